#include "diagram/calc_button_action.h"

#include "core/calc_state.h"
#include "model/solve_session.h"
#include "session/solve_after_compile.h"

namespace voq {

void SolveTableFromDiagram(bool minMax, CalcButtonHost& host) {
  ClearCalcError();
  MessageHelpContext = 0;
  AbortRequested = false;
  if (!host.CommitTableEdit()) return;
  host.CloseFormattedEquations();
  MinMaxMode = minMax;
  host.RunSelectedRuns();
  host.RepaintTable();
}

void CalcButtonAction(int32_t action, int32_t tableIndex, bool skipConfirmations, CalcButtonHost& host) {
  ClearCalcError();
  MessageHelpContext = 0;
  switch (action) {
    case kCalcSolve:
    case kCalcMinMax:
      SolveFromDiagram = skipConfirmations;
      if (action == kCalcSolve) {
        host.Solve();
      } else {
        host.MinMax();
      }
      SolveFromDiagram = false;
      break;
    case kCalcSolveTable:
    case kCalcMinMaxTable: {
      const bool minMax = action == kCalcMinMaxTable;
      if (skipConfirmations && host.TableWindowExists()) {
        SolveFromDiagram = true;
        // Tab by tab, in order, until one leaves an error pending.
        for (int32_t tab = 1; tab <= host.TableTabCount() && CalcErrorCode == 0; ++tab) {
          if (tableIndex != 0 && tableIndex != tab) continue;
          host.SelectTableTab(tab);
          if (minMax) {
            SolveTableFromDiagram(true, host);
          } else {
            const bool saved = UseDiagramInput;
            UseDiagramInput = true;
            SolveTableFromDiagram(false, host);
            UseDiagramInput = saved;
          }
        }
        // Cleared again, or a later Solve from the menu would skip its
        // confirmations too.
        SolveFromDiagram = false;
      } else {
        SolveFromDiagram = false;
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
