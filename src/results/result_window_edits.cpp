// The Edit menu's commands on the result windows: the Solution window
// copies, selects and undoes its last format change, the Residuals window
// copies, the Formatted Equations window copies and selects.
#include "shell/result_windows.h"

#include "core/program_flags.h"
#include "results/formatted_equations_form.h"
#include "results/residual_form.h"
#include "results/solution_form.h"
#include "shell/main_window.h"

namespace voq {

namespace {

// The Solution window (solution is true) or the Residuals window, which
// shares its listing. ctrlHeld: Ctrl held over a command chosen with the
// mouse, which leaves the picture out (Ctrl+C copies both).
void SolutionListingEdit(TSolutionForm& form, bool solution, TEditCommand command, bool ctrlHeld) {
  switch (command) {
    case TEditCommand::Copy:
      form.CopytoClip(ctrlHeld);
      return;
    case TEditCommand::SelectAll:
      if (solution) form.SelectAll();
      return;
    case TEditCommand::Undo:
      if (solution) form.Undo();
      return;
    case TEditCommand::Cut:
    case TEditCommand::Paste:
    case TEditCommand::Clear:
      return;
  }
}

void FormattedEquationsEdit(TFormattedEquationsForm& form, TEditCommand command) {
  switch (command) {
    case TEditCommand::Copy:
      form.CopytoClip();
      return;
    case TEditCommand::SelectAll:
      form.SelectAll();
      return;
    case TEditCommand::Undo:
    case TEditCommand::Cut:
    case TEditCommand::Paste:
    case TEditCommand::Clear:
      return;
  }
}

}  // namespace

bool ResultWindowEdit(int32_t window, TEditCommand command, bool ctrlHeld) {
  // The Residuals window copies its own listing, not the solution it
  // shares its form with.
  if (window == kResidualsWindow && command == TEditCommand::Copy) {
    if (auto* residuals = WindowAs<TResidualForm>(window)) residuals->CopyResidualsToClip(ctrlHeld);
    return true;
  }
  if (window == kSolutionWindow || window == kResidualsWindow) {
    if (auto* result = WindowAs<TSolutionForm>(window))
      SolutionListingEdit(*result, window == kSolutionWindow, command, ctrlHeld);
    return true;
  }
  if (window == kFormattedEquationsWindow) {
    if (auto* formatted = WindowAs<TFormattedEquationsForm>(window)) FormattedEquationsEdit(*formatted, command);
    return true;
  }
  return false;
}

}  // namespace voq
