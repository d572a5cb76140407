/*
 * Runs a Calculate button's action through the host, either as the ordinary command or directly,
 * tab by tab. CalcButtonAction picks the path, and SolveTableFromDiagram handles one table on the
 * direct path. They pass settings to the host's work through flags in CoreState and ModelState, so
 * each flag has to be set before the host call it is meant for.
 */
#include "diagram/calc_button_action.h"

#include "core/calc_state.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "session/solve_after_compile.h"

namespace voq {

void SolveTableFromDiagram(bool minMax, CalcButtonHost& host) {
  ClearCalcError();
  CoreState.MessageHelpContext = 0;
  CoreState.AbortRequested = false;
  if (!host.CommitTableEdit()) return;
  host.CloseFormattedEquations();
  // Set before the runs start, as RunSelectedRuns takes no argument for the mode.
  ModelState.MinMaxMode = minMax;
  host.RunSelectedRuns();
  host.RepaintTable();
}

void CalcButtonAction(int32_t action, int32_t tableIndex, bool skipConfirmations, CalcButtonHost& host) {
  ClearCalcError();
  CoreState.MessageHelpContext = 0;
  switch (action) {
    case kCalcSolve:
    case kCalcMinMax:
      CoreState.SolveFromDiagram = skipConfirmations;
      if (action == kCalcSolve) {
        host.Solve();
      } else {
        host.MinMax();
      }
      CoreState.SolveFromDiagram = false;
      break;
    case kCalcSolveTable:
    case kCalcMinMaxTable: {
      const bool minMax = action == kCalcMinMaxTable;
      // Without a table window the ordinary command runs, even when confirmations are to be
      // skipped.
      if (skipConfirmations && host.TableWindowExists()) {
        CoreState.SolveFromDiagram = true;
        // Tab by tab, in order, until one leaves an error pending.
        for (int32_t tab = 1; tab <= host.TableTabCount() && CoreState.CalcErrorCode == 0; ++tab) {
          if (tableIndex != 0 && tableIndex != tab) continue;
          host.SelectTableTab(tab);
          if (minMax) {
            SolveTableFromDiagram(true, host);
          } else {
            // Put back after each tab, so the forced setting lasts for that run only.
            const bool saved = ModelState.UseDiagramInput;
            ModelState.UseDiagramInput = true;
            SolveTableFromDiagram(false, host);
            ModelState.UseDiagramInput = saved;
          }
        }
        // Cleared again, or a later Solve from the menu would skip its
        // confirmations too.
        CoreState.SolveFromDiagram = false;
      } else {
        CoreState.SolveFromDiagram = false;
        if (minMax) {
          host.MinMaxTable();
        } else {
          host.SolveTable();
        }
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace voq
