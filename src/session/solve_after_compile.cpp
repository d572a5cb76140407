#include "session/solve_after_compile.h"

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/running_options.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "session/determined_inputs.h"
#include "session/min_max.h"
#include "session/problem_summary.h"
#include "session/session_state.h"
#include "solver/blocking.h"
#include "solver/evaluator.h"
#include "solver/fed_values.h"
#include "solver/guesses_limits.h"
#include "solver/newton_solver.h"
#include "solver/one_unknown.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// The count check failed: the summary, and the Debug window when the user
// wants it. False when the sequence must end at once.
bool ReportUnbalancedProblem(TProgramUnitRecord* main, const TSolveOptions& options) {
  SolveSequenceServices& services = SolveServices();
  ModelState.CurrentProgramUnit = main;
  SolverState.CurrentRun = 0;
  SolveOneUnknownEquations(true, options);
  if (CoreState.CalcErrorCode > 0) {
    ShowLastEquationError();
    return true;
  }
  // More equations than unknowns, where the equations determine a Diagram
  // input (a function's result, a module's output): the input is named.
  if (SessionState.DegreesOfFreedom < 0 && ReportDeterminedDiagramInput(true, true)) return true;
  std::string text;
  ProblemSizeMessage(main, 0, text);
  if (CoreState.PlayingMacroFile) {
    CoreState.CalcErrorCode = kMsgPreparedText;
    CoreState.MessageText = text;
    return true;
  }
  if (ShowAlert(text + GetMessageText(kMsgShowDebugQuestion), kAlertErrorYesNo, true) == kResultYes) {
    services.CloseFormattedEquations();
    BlockAllUnits();
    if (CoreState.CalcErrorCode > 0) return false;
    SessionState.CheckOnlyStarted = true;
    SessionState.DebugProgramUnit = main;
    services.ShowDebugWindow(main, 0);
  } else {
    services.CloseFormattedEquations();
    ClearCompiledEquations();
  }
  return true;
}

// The plain solve of a balanced problem: guesses, blocking, block solve, and
// the question after a failure to converge. False when the sequence must
// end at once (an error of the blocking).
bool SolveBalancedProblem(TProgramUnitRecord* main, bool blockingHolds, const TSolveOptions& options) {
  ModelState.SolveStartTicks = Platform().TickCount();
  if (main->UnknownCount == 0) {
    ModelState.SolutionAvailable = true;
  } else {
    CheckAllGuessLimits();
    if (CoreState.CalcErrorCode == 0) {
      for (;;) {
        // Right after a one-unknown pass that solved nothing, its blocking
        // is what blocking again would give: on a large set that is a
        // noticeable part of the solve.
        if (!blockingHolds) BlockAllUnits();
        blockingHolds = false;
        if (CoreState.CalcErrorCode > 0) return false;
        SolverState.CurrentRun = 0;
        const TSolveSummary solve = SolveEquationBlocks(options);
        if (solve.ErrorCode != kMsgNoConvergence) break;
        const std::string question = GetMessageText(kMsgNoConvergence);
        CoreState.CalcErrorCode = 0;
        if (ShowAlert(question, kAlertWarningYesNo, true) != kResultYes) {
          CoreState.CalcErrorCode = kMsgCancelled;
          break;
        }
        // Continue from where the iteration stopped.
        UpdateGuessesFromSolution(-1);
        ModelState.CurrentProgramUnit = main;
      }
    }
  }
  if (CoreState.CalcErrorCode == 0) CheckResidualsAfterSolve(false, options);
  if (CoreState.CalcErrorCode > 0) ShowLastEquationError();
  return true;
}

}  // namespace

void SolveCompiledEquations() {
  SolveSequenceServices& services = SolveServices();
  PlatformServices& platform = Platform();
  CoreState.MessageHelpContext = 0;
  platform.SetBusyCursor(1);
  ModelState.RunStartTicks = platform.TickCount();
  CoreState.LastAbortPollTicks = ModelState.RunStartTicks;
  CoreState.BusyCursorSwitchTicks = ModelState.RunStartTicks;
  CoreState.BusyCursorAlternate = false;

  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  ModelState.CurrentProgramUnit = main;
  services.AssignIntegrationVars(main);
  SessionState.DegreesOfFreedom = main->UnknownCount - main->EquationCount;
  ModelState.SolutionAvailable = false;
  // Every step of this solve meets the same limits: the stop criteria as
  // the solve starts.
  const TSolveOptions options = RunningSolveOptions();

  // An unbalanced problem is told to the user and not solved: its values are
  // guesses, which no export may write as a solution.
  const bool unbalanced = SessionState.DegreesOfFreedom != 0 && !(ModelState.MinMaxMode && !ModelState.UncertaintyMode);
  if (unbalanced) {
    if (!ReportUnbalancedProblem(main, options)) return;
  } else {
    CoreState.AbortRequested = false;
    main->BlockCount = 0;
    bool blockingHolds = false;
    if (CoreState.CalcErrorCode == 0) {
      SolverState.CurrentRun = 0;
      // The uncertainty propagation takes over after the one-unknown pass.
      if (ModelState.UncertaintyMode || ModelState.UncertaintyTableMode) return;
      blockingHolds = SolveOneUnknownEquations(true, options);
      ModelState.SolutionStarted = true;
    }
    if (CoreState.CalcErrorCode == 0 && !CoreState.AbortRequested) {
      if (ModelState.MinMaxMode) {
        ModelState.SolutionAvailable = true;
        ModelState.SolutionStarted = true;
        SolverState.CurrentRun = 0;
        if (!MinMaxAfterRead(options)) {
          ModelState.SolutionAvailable = false;
          ModelState.SolutionStarted = false;
          return;
        }
        if (CoreState.CalcErrorCode == 0) CheckResidualsAfterSolve(false, options);
        if (CoreState.CalcErrorCode > 0) ShowLastEquationError();
      } else if (!SolveBalancedProblem(main, blockingHolds, options)) {
        return;
      }
    } else if (CoreState.CalcErrorCode > 0) {
      ShowLastEquationError();
    }
  }

  // After the run; the error number survives these steps.
  const int32_t keptError = CoreState.CalcErrorCode;
  services.SaveLookupFilesAfterRun();
  if (CoreState.CalcErrorCode == 0) SaveLookupFilesAfterRun();
  if (CoreState.CalcErrorCode == 0 && ModelState.WarningsPending && CoreState.ShowWarningMessages) {
    if (ShowAlert(GetMessageText(kMsgSeeWarningsQuestion), kAlertWarningYesNo, true) == kResultYes)
      services.ShowWarningsList();
  }
  if (!LanguageState.ExportDirectives.empty() && CoreState.CalcErrorCode == 0 && !unbalanced) {
    ExportAfterRun(0);
    // The kept error number is restored below and would hide a failed
    // export: the user is told here.
    // A file that could not be written is named in a text made for it.
    if (CoreState.CalcErrorCode > 0)
      ShowAlert(
          CoreState.CalcErrorCode == kMsgPreparedText ? CoreState.MessageText : GetMessageText(CoreState.CalcErrorCode),
          kAlertErrorOk, true);
  }
  if ((SessionState.DegreesOfFreedom == 0 && !ModelState.MinMaxMode) ||
      (SessionState.DegreesOfFreedom > 0 && ModelState.MinMaxMode))
    services.ShowArraysTable(CoreState.ActiveChildWindow != kDiagramWindow && CoreState.CalcErrorCode == 0);
  services.BringDebugWindowToFront();
  CoreState.CalcErrorCode = keptError;
}

void CheckResidualsAfterSolve(bool quiet) {
  CheckResidualsAfterSolve(quiet, RunningSolveOptions());
}

void CheckResidualsAfterSolve(bool quiet, const TSolveOptions& options) {
  TProgramUnitRecord* const savedUnit = ModelState.CurrentProgramUnit;
  for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
    if (unit == nullptr || CoreState.AbortRequested) break;
    const bool inUse = unit == ModelState.MainProgramUnit ||
                       (unit->IsSubprogram && unit->Defined && unit->CompiledThisPass && !unit->IsPrivate);
    if (!inUse) continue;
    int32_t guard = 0;
    for (TEquationRecord* e = unit->FirstEquation; e != nullptr && guard < 10000000; e = e->Next, ++guard) {
      if (CoreState.AbortRequested) break;
      unit->LastEquation = e;
      if (IsBlank(e->Residual) || IsBlank(e->RelativeResidual)) continue;
      // An equation holds where its relative residual is within the
      // tolerance and its residual within the tolerance of its terms at the
      // values found (BackwardError), or where that residual is at their
      // rounding, whatever its relative residual. With a right side, the
      // relative residual is measured against that side, one of the terms:
      // within the tolerance there, it is within it of them all.
      const Extended relative = e->RelativeResidual < 0 ? -e->RelativeResidual : e->RelativeResidual;
      const bool withinRelative = relative <= options.RelativeResidualTolerance;
      if (withinRelative && e->RightSide != 0 && e->ResidualScale == e->RightSide) continue;
      ModelState.CurrentProgramUnit = unit;
      const Extended backward = BackwardError(e, e->Residual, options.RelativeResidualTolerance,
                                              UnknownsSolvedBy(*unit, *e), EvalResidualChecked);
      ModelState.CurrentProgramUnit = savedUnit;
      if (withinRelative ? !(backward > options.RelativeResidualTolerance)
                         : backward >= 0 && backward <= kTermRoundingError)
        continue;
      CoreState.CalcErrorCode = kMsgConstrained;
      if (quiet) return;
      if (ShowAlert(GetMessageText(kMsgConstrained), kAlertErrorYesNo, true) == kResultYes) {
        SessionState.DebugProgramUnit = unit;
        SolveServices().ShowDebugWindow(unit, 1);
        ModelState.SolutionAvailable = false;
      }
      CoreState.CalcErrorCode = 0;
      CoreState.MessageHelpContext = 0;
      ModelState.CurrentProgramUnit = savedUnit;
      return;
    }
  }
  ModelState.CurrentProgramUnit = savedUnit;
}

}  // namespace voq
