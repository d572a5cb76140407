#pragma once
// What the Diagram window's Calculate button does outside edit mode: Solve,
// Solve Table, Min/Max or Min/Max Table. With "Skip confirmations" a table
// action solves the chosen tab (or every tab in order) straight away;
// otherwise the main window's command runs with its dialog.
#include <cstdint>

namespace voq {

inline constexpr int32_t kCalcSolve = 0;
inline constexpr int32_t kCalcSolveTable = 1;
inline constexpr int32_t kCalcMinMax = 2;
inline constexpr int32_t kCalcMinMaxTable = 3;

// The windows and commands the action reaches.
class CalcButtonHost {
 public:
  virtual ~CalcButtonHost() = default;
  // The main window's Calculate commands (with their dialogs).
  virtual void Solve() = 0;
  virtual void SolveTable() = 0;
  virtual void MinMax() = 0;
  virtual void MinMaxTable() = 0;
  // The Parametric table window and its tabs (1-based).
  virtual bool TableWindowExists() = 0;
  virtual int32_t TableTabCount() = 0;
  virtual void SelectTableTab(int32_t tab) = 0;
  // Commits the table's pending cell edit; false when it is refused.
  virtual bool CommitTableEdit() = 0;
  virtual void CloseFormattedEquations() = 0;
  // Solves the selected runs of the shown table.
  virtual void RunSelectedRuns() = 0;
  virtual void RepaintTable() = 0;
};

// The Calculate button's release: action is CalcButton.Tag, tableIndex 0
// for every tab or n for tab n. The calculation error is cleared first.
void CalcButtonAction(int32_t action, int32_t tableIndex, bool skipConfirmations, CalcButtonHost& host);

// Solves the shown table's selected runs for the button (as a min/max table
// with minMax): nothing when the pending cell edit is refused.
void SolveTableFromDiagram(bool minMax, CalcButtonHost& host);

}  // namespace voq
