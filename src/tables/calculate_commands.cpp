#include "tables/calculate_commands.h"

#include <algorithm>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "language/comments.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "session/compile_driver.h"
#include "session/equation_editor.h"  // MacroRecorder
#include "session/min_max.h"
#include "session/problem_summary.h"
#include "session/session_state.h"
#include "session/uncertainty.h"
#include "solver/evaluator.h"
#include "solver/solver_state.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr const char* kNoEquationsText = "There are no equations to solve.";

// Error 304 for the table commands: "A Parametric table must exist ...".
void ShowTableRequired() {
  SetMessageArg(1, "Parametric");
  ShowAlert(GetMessageText(kMsgTableRequired), kAlertErrorOk, true);
}

// The compiled document holds no equation in its main program or any of its
// own units (library units do not count).
bool NothingToSolve() {
  if (ModelState.MainProgramUnit == nullptr) return true;
  if (ModelState.MainProgramUnit->UsedVariableCount != 0) return false;
  for (const TProgramUnitRecord* unit : ModelState.ProgramUnitList)
    if (unit != nullptr && unit->IsLibraryUnit == 0 && CountModuleEquations(unit) != 0) return false;
  return true;
}

// A calculation the command's deadline stopped (its iterations, a
// FUNCTION's loop, the runs of a table: the abort poll cancels each as Esc
// does) ends with the time limit's error; the stop was the limit's, not a
// key's.
void ReportItsDeadline(const TCommandScope& scope) {
  if (scope.TakeItsDeadlineStop()) ShowAlert(GetMessageText(kMsgTimeLimit), kAlertErrorOk, true);
}

}  // namespace

void TCalculateCommands::CloseResultWindows() {
  windows_.CloseWindow(kSolutionWindow);
  windows_.CloseWindow(kResidualsWindow);
  if (windows_.WindowExists(kArraysTableWindow)) windows_.CloseWindow(kArraysTableWindow);
  if (windows_.WindowExists(kIntegralTableWindow)) windows_.CloseWindow(kIntegralTableWindow);
}

bool TCalculateCommands::ParametricTableRequired() {
  if (windows_.WindowExists(kParametricTableWindow)) return true;
  ShowTableRequired();
  return false;
}

void TCalculateCommands::Solve1Click() { Solve(TCommandContext{}); }

void TCalculateCommands::Solve(const TCommandContext& context) {
  const TCommandScope scope(context);
  CoreState.CalcErrorCode = 0;
  // A Solve never runs inside another.
  if (calculating_) return;
  SolverState.CurrentRun = 0;
  ModelState.UncertaintyMode = false;
  ModelState.UncertaintyTableMode = false;
  ModelState.UseDiagramInput = true;
  windows_.ReleaseDebugWindow();
  const int active = CoreState.ActiveChildWindow;
  if (!windows_.CommitDiagramInput()) {
    calculating_ = false;
    return;
  }
  // The Diagram window reads its input items when it is activated.
  if (active == kDiagramWindow && windows_.DiagramHasInput()) windows_.ActivateDiagram();
  calculating_ = true;
  ModelState.MinMaxMode = false;
  CloseResultWindows();
  ModelState.CheckOnlyMode = false;
  SessionState.LenientCompile = false;
  if (context.Recorded && recorder_.Recording()) recorder_.AppendLine("Solve");

  CompileEquations(false, true);
  ReportItsDeadline(scope);

  // An empty document, or one of comments only, compiles without an error
  // and has nothing to show: say so instead of leaving the user to wonder
  // whether Solve ran.
  if (CoreState.CalcErrorCode == 0 && !CoreState.AbortRequested && ModelState.SolutionAvailable && NothingToSolve()) {
    ShowAlert(kNoEquationsText, kAlertInfoOk, false);
    calculating_ = false;
    return;
  }

  if (ModelState.SolutionAvailable) {
    windows_.SetSolutionCaption("Solution");
    if (windows_.IsShown(kDiagramWindow)) windows_.RepaintDiagram();
    if (active == kDiagramWindow && windows_.DiagramHasInputOrOutput()) {
      // The diagram shows the results itself.
      windows_.BringToFront(kDiagramWindow);
    } else if (windows_.SolutionHasVariables()) {
      if (windows_.WindowExists(kIntegralTableWindow)) windows_.ShowWindow(kIntegralTableWindow);
      windows_.ShowWindow(kSolutionWindow);
      windows_.BringToFront(kSolutionWindow);
      if (context.Recorded && recorder_.Recording() && saveDialog_ != nullptr) {
        std::string fileName;
        bool append = false;
        if (saveDialog_->Execute(GetMessageText(kMsgSaveResultsCaption), fileName, append)) {
          if (append) fileName += "  /APPEND";
          recorder_.AppendLine("SaveSolution " + fileName);
        }
      }
    }
  } else {
    windows_.SetSolutionCaption(GetMessageText(kMsgLastIterationValues));
  }
  calculating_ = false;
}

void TCalculateCommands::CheckFormat1Click() {
  calculating_ = true;
  ModelState.UncertaintyMode = false;
  ModelState.UncertaintyTableMode = false;
  ModelState.UseDiagramInput = true;
  windows_.ReleaseDebugWindow();
  PruneLineInfoList();
  windows_.InvalidateEquationResults();
  windows_.ScrollToTopLeft(kFormattedEquationsWindow);
  windows_.CloseWindow(kFormattedEquationsWindow);
  CoreState.ActiveChildWindow = kNoWindow;
  ClearCompiledEquations();
  ModelState.CheckOnlyMode = true;
  CompileEquations(true, false);
  calculating_ = false;
  // The check put the guesses back in the variables: a solution shown
  // before would now list them as if solved.
  CloseResultWindows();
  if (windows_.WindowExists(kParametricTableWindow)) RelabelParametricColumns();
}

// The columns follow their variables' names again; a column whose variable
// the equations no longer have is named "??".
void TCalculateCommands::RelabelParametricColumns() {
  TTableForm* form = TablesState.TableForms[kParametricTableKind].get();
  if (form == nullptr) return;
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  const int32_t count = main != nullptr ? main->VariableCount : 0;
  for (TTableColumnRecord* column = form->Columns; column != nullptr; column = column->Next) {
    const TVariableRecord* var =
        column->VariableIndex >= 1 && column->VariableIndex <= count ? main->Variable(column->VariableIndex) : nullptr;
    if (var == nullptr) {
      column->Name = "??";
      ThrottledBeep();
    } else {
      column->Name = var->Name.substr(0, 30);
    }
  }
  windows_.RepaintParametricTable();
}

void TCalculateCommands::SolveTable1Click() {
  const int active = CoreState.ActiveChildWindow;
  if (!ParametricTableRequired()) return;
  windows_.DisposeTableUndo();
  ModelState.UncertaintyMode = false;
  ModelState.UncertaintyTableMode = false;
  windows_.ReleaseDebugWindow();
  if (!windows_.CommitDiagramInput()) return;
  if (windows_.CommitTableEdit()) {
    windows_.ScrollToTopLeft(kFormattedEquationsWindow);
    windows_.CloseWindow(kFormattedEquationsWindow);
    ModelState.MinMaxMode = false;
    calculating_ = true;
    TSolveTableChoices choices = SolveTableDialogDefaults();
    // The dialog's OK runs the table.
    if (solveTableDialog_ == nullptr || solveTableDialog_->Execute(choices)) {
      // The time runs from the dialog's OK: the runs, not the choosing.
      const TCommandScope scope(TCommandContext{});
      SolveTableWithChoices(choices);
      ReportItsDeadline(scope);
    }
    calculating_ = false;
    windows_.RepaintParametricTable();
    if (windows_.IsShown(kDiagramWindow) || active == kDiagramWindow) windows_.RepaintDiagram();
  }
  if (active != kDiagramWindow) windows_.RepaintEquations();
}

// What both Min/Max commands do first: the optimisation mode without
// uncertainties, the Diagram's input committed (false when that fails) and
// the result windows closed.
bool TCalculateCommands::BeginMinMaxCommand() {
  windows_.CloseWindow(kFormattedEquationsWindow);
  ModelState.UncertaintyMode = false;
  ModelState.UncertaintyTableMode = false;
  ModelState.UseDiagramInput = true;
  ModelState.MinMaxMode = true;
  windows_.ReleaseDebugWindow();
  if (!windows_.CommitDiagramInput()) return false;
  CloseResultWindows();
  return true;
}

void TCalculateCommands::MinMax1Click() {
  // A Min/Max is a calculation: it never runs inside another, and while it
  // runs Esc stops it and no other command starts (the optimisation meets
  // its Elapsed Time from the dialog's OK, RunMinMax).
  if (calculating_) return;
  SolverState.CurrentRun = 0;
  const int active = CoreState.ActiveChildWindow;
  if (!BeginMinMaxCommand()) return;
  ModelState.CheckOnlyMode = false;
  SolverState.CurrentRun = 0;
  // The solve optimises because MinMaxMode is set.
  calculating_ = true;
  CompileEquations(false, true);
  calculating_ = false;
  windows_.SetSolutionCaption(ModelState.SolutionAvailable ? std::string("Solution")
                                                : GetMessageText(kMsgLastIterationValues));
  if (!ModelState.SolutionAvailable) return;
  if (windows_.IsShown(kDiagramWindow)) windows_.RepaintDiagram();
  if (active == kDiagramWindow) {
    windows_.BringToFront(kDiagramWindow);
  } else if (windows_.SolutionHasVariables()) {
    windows_.ShowWindow(kSolutionWindow);
    windows_.BringToFront(kSolutionWindow);
  }
}

void TCalculateCommands::MinMaxTable1Click() {
  if (calculating_) return;
  if (!ParametricTableRequired()) return;
  windows_.DisposeTableUndo();
  if (!BeginMinMaxCommand()) return;
  calculating_ = true;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  if (CoreState.CalcErrorCode == 0) {
    SolverState.CurrentRun = 1;
    if (CheckMinMaxDegreesOfFreedom(true) && ShowMinMaxDialog(true)) {
      // The time runs from the dialog's OK, as for Solve Table.
      const TCommandScope scope(TCommandContext{});
      RunSolveTable();
      ReportItsDeadline(scope);
      windows_.RepaintParametricTable();
    }
  }
  calculating_ = false;
  windows_.RepaintEquations();
}

void TCalculateCommands::UncertaintyPropagation1Click() {
  SolverState.CurrentRun = 0;
  ModelState.UseDiagramInput = true;
  windows_.ReleaseDebugWindow();
  if (!windows_.CommitDiagramInput()) return;
  ModelState.MinMaxMode = false;
  windows_.CloseWindow(kFormattedEquationsWindow);
  CloseResultWindows();
  ModelState.CheckOnlyMode = false;
  ModelState.UncertaintyTableMode = false;
  // The marks of the last analysis go; the one-unknown pass sets them again.
  if (TProgramUnitRecord* main = ModelState.MainProgramUnit) {
    for (int32_t i = 1; i <= main->VariableCount; ++i)
      if (TVariableRecord* v = main->Variable(i)) v->MeasuredMark = 0;
  }
  calculating_ = true;
  const bool done = RunUncertaintyPropagation();
  calculating_ = false;
  if (!done || CoreState.CalcErrorCode > 0 || !ModelState.SolutionAvailable) return;
  windows_.ShowWindow(kSolutionWindow);
  windows_.BringToFront(kSolutionWindow);
  std::string name;
  if (const TVariableRecord* v =
          ModelState.MainProgramUnit != nullptr
              ? ModelState.MainProgramUnit->Variable(SessionState.UncertaintySettings.CalculatedVariable)
              : nullptr)
    name = v->Name;
  windows_.SetSolutionCaption(GetMessageText(kMsgUncertaintyResultsFor) + name);
}

void TCalculateCommands::UncertaintyPropagationTable1Click() {
  TTableForm* table = TablesState.TableForms[kParametricTableKind].get();
  if (!windows_.WindowExists(kParametricTableWindow) || table == nullptr) return;
  windows_.DisposeTableUndo();
  ModelState.UncertaintyMode = true;
  ModelState.UncertaintyTableMode = true;
  ModelState.UseDiagramInput = windows_.IsShown(kDiagramWindow);
  windows_.ReleaseDebugWindow();
  if (!windows_.CommitDiagramInput()) return;
  windows_.CloseWindow(kFormattedEquationsWindow);
  CloseResultWindows();
  SolverState.CurrentRun = 1;
  ModelState.CheckOnlyMode = true;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  bool accepted = false;
  if (CoreState.CalcErrorCode == 0) {
    bool repeatPass = false;
    accepted = ShowUncertaintyDialog(true, repeatPass);
  }
  if (CoreState.CalcErrorCode > 0) {
    ModelState.UncertaintyMode = false;
    ModelState.UncertaintyTableMode = false;
    windows_.RepaintEquations();
    return;
  }
  if (accepted) {
    // Every run starts without an uncertainty, so runs outside the chosen
    // range show none; the block matches a column's values with its sum.
    const int32_t rows = std::max<int32_t>(TablesState.TableRowCounts[kParametricTableKind], 0);
    table->RunUncertainties.assign(size_t(rows) + 1, BlankValue);
    table->HasRunUncertainties = true;
    calculating_ = true;
    {
      // The time runs from the dialog's OK, as for Solve Table.
      const TCommandScope scope(TCommandContext{});
      RunSolveTable();
      ReportItsDeadline(scope);
    }
    calculating_ = false;
    if (CoreState.CalcErrorCode > 0) {
      ModelState.UncertaintyMode = false;
      ModelState.UncertaintyTableMode = false;
    }
    windows_.RepaintParametricTable();
    windows_.SetUncertColWidths();
  } else {
    // Cancel: the previous run uncertainties stay as they are.
    ModelState.UncertaintyMode = false;
    ModelState.UncertaintyTableMode = false;
  }
  windows_.RepaintParametricTable();
  windows_.RepaintEquations();
}

void TCalculateCommands::UpdateGuesses1Click() {
  // Asked even while a batch macro plays.
  if (ShowAlert(GetMessageText(kMsgUpdateGuessesQuestion), kAlertInfoYesNo, false) != kResultYes) return;
  UpdateGuessesFromSolution(-1);
  if (recorder_.Recording()) recorder_.AppendLine("UpdateGuesses");
}

void TCalculateCommands::ResetGuesses1Click() {
  if (CoreState.PlayingMacroFile) {
    ResetAllGuesses(0);
    return;
  }
  if (ShowAlert(GetMessageText(kMsgResetGuessesQuestion), kAlertInfoYesNo, false) != kResultYes) return;
  ResetAllGuesses(0);
  if (recorder_.Recording()) recorder_.AppendLine("ResetGuesses");
}

}  // namespace voq
