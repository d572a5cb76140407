#include "tables/table_runs.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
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
#include "session/command_context.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/problem_summary.h"
#include "session/session_state.h"
#include "session/solve_after_compile.h"
#include "solver/blocking.h"
#include "solver/evaluator.h"
#include "solver/guesses_limits.h"
#include "solver/newton_solver.h"
#include "solver/one_unknown.h"
#include "solver/progress.h"
#include "solver/solver_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The hooks when none are installed; the installed ones are in the tables'
// seams.
TableRunHooks defaultHooks;
static_assert(sizeof(TableRunHooks) == sizeof(void*), "hooks without data members: nothing in them can change");

// The texts of the run lists hold at most this many characters.
constexpr size_t kRunListLength = 255;

// The main program's unknowns and equations after the one-unknown pass on
// the constants: every run starts from them.
struct TRunState {
  int16_t UnknownCount = 0;
  int16_t EquationCount = 0;
  std::vector<int16_t> Unknowns;   // [1..UnknownCount]
  std::vector<int16_t> Positions;  // their UnknownPosition
  std::vector<uint8_t> SolvedAlone;
};

void SaveRunState(const TProgramUnitRecord& unit, TRunState& state) {
  state.UnknownCount = unit.UnknownCount;
  state.EquationCount = unit.EquationCount;
  state.Unknowns.assign(size_t(unit.UnknownCount) + 1, 0);
  state.Positions.assign(size_t(unit.UnknownCount) + 1, 0);
  for (int32_t k = 1; k <= unit.UnknownCount && size_t(k) < unit.UnknownList.size(); ++k) {
    state.Unknowns[size_t(k)] = unit.UnknownList[size_t(k)];
    if (const TVariableRecord* v = unit.Variable(unit.UnknownList[size_t(k)]))
      state.Positions[size_t(k)] = v->UnknownPosition;
  }
  state.SolvedAlone.clear();
  for (const TEquationRecord* e = unit.FirstEquation; e != nullptr; e = e->Next)
    state.SolvedAlone.push_back(e->SolvedAlone);
}

void RestoreRunState(TProgramUnitRecord& unit, const TRunState& state) {
  unit.UnknownCount = state.UnknownCount;
  unit.EquationCount = state.EquationCount;
  for (int32_t k = 1; k <= state.UnknownCount && size_t(k) < unit.UnknownList.size(); ++k) {
    const int16_t index = state.Unknowns[size_t(k)];
    unit.UnknownList[size_t(k)] = index;
    if (TVariableRecord* v = unit.Variable(index)) v->UnknownPosition = state.Positions[size_t(k)];
  }
  size_t i = 0;
  for (TEquationRecord* e = unit.FirstEquation; e != nullptr && i < state.SolvedAlone.size(); e = e->Next, ++i)
    e->SolvedAlone = state.SolvedAlone[i];
}

// Every unit's guesses of its used variables, kept from before the table
// run until after it.
void SaveGuesses() {
  for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
    if (unit == nullptr) continue;
    unit->SavedGuesses.clear();
    for (int32_t k = 1; k <= unit->UsedVariableCount && size_t(k) < unit->UsedVariableList.size(); ++k) {
      const TVariableRecord* v = unit->Variable(unit->UsedVariableList[size_t(k)]);
      unit->SavedGuesses.push_back(v != nullptr ? v->Guess : 1);
    }
  }
}

void RestoreGuesses() {
  for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
    if (unit == nullptr) continue;
    for (size_t k = 1; k <= unit->SavedGuesses.size() && k < unit->UsedVariableList.size(); ++k) {
      if (TVariableRecord* v = unit->Variable(unit->UsedVariableList[k])) v->Guess = unit->SavedGuesses[k - 1];
    }
    unit->SavedGuesses.clear();
    unit->SavedGuesses.shrink_to_fit();
  }
}

void GuessesFromValues() {
  for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
    if (unit == nullptr) continue;
    for (int32_t k = 1; k <= unit->UsedVariableCount && size_t(k) < unit->UsedVariableList.size(); ++k) {
      TVariableRecord* v = unit->Variable(unit->UsedVariableList[size_t(k)]);
      if (v != nullptr && !v->IsString && !IsBlank(v->Value)) v->Guess = v->Value;
    }
  }
}

// Whether the pattern of entered cells changes between the first run and a
// later one: the blocking of the first run then does not serve them.
bool DecideReblocking(const TTableForm& form) {
  for (int32_t c = 1; c <= TablesState.TableColumnCounts[1]; ++c) {
    const TTableColumnRecord* column = FindColumn(form.Columns, c);
    if (column == nullptr) continue;
    for (int32_t r = LanguageState.FirstRun + 1; r <= TablesState.LastRun; ++r)
      if (column->Flag(r) != column->Flag(LanguageState.FirstRun)) return true;
  }
  return CtrlKeyDown();
}

void AppendRun(std::string& list, int32_t run) {
  const std::string text = std::to_string(run) + " ";
  if (list.size() + text.size() <= kRunListLength) list += text;
}

// The export of a run whose results were kept: a run cut off (by Esc, the
// time limit or an error) leaves its row blank, and its line would hold
// the values of an unfinished iteration or integral as if they were
// answers. The run's own error stays the one reported.
void ExportRun(int32_t run, bool kept) {
  if (LanguageState.ExportDirectives.empty() || !kept) return;
  const int32_t error = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  ExportAfterRun(run);
  if (CoreState.CalcErrorCode <= 0 || error > 0) CoreState.CalcErrorCode = error;
}

// Solves the blocks of a run, asking after a failure to converge. False
// when the blocking failed.
bool SolveRunBlocks(TProgramUnitRecord* main, int32_t run, bool reblock) {
  if (reblock) {
    BlockAllUnits();
    if (CoreState.CalcErrorCode > 0) return false;
  }
  for (;;) {
    ModelState.CurrentProgramUnit = main;
    const TSolveSummary solve = SolveEquationBlocks(RunningSolveOptions());
    if (ModelState.UncertaintyTableMode && solve.ErrorCode == 0) TableHooks().PropagateUncertaintyForRun(run);
    if (CoreState.CalcErrorCode != kMsgNoConvergence) break;
    std::string text = GetMessageText(kMsgNoConvergence);
    text = "Run " + std::to_string(run) + (text.size() > 11 ? text.substr(11) : std::string());
    CoreState.CalcErrorCode = 0;
    const bool showing = SolverState.ProgressDlg != nullptr && SolverState.ProgressDlg->Shown;
    if (showing) Progress().Close();
    Platform().SetBusyCursor(0);
    if (ShowAlert(text, kAlertWarningOkCancel, true) != kResultOk) {
      CoreState.CalcErrorCode = kMsgCancelled;
      break;
    }
    UpdateGuessesFromSolution(-1);
    if (showing) Progress().Open();
  }
  return true;
}

}  // namespace

TableRunHooks& TableHooks() {
  return TablesState.Seams.RunHooks != nullptr ? *TablesState.Seams.RunHooks : defaultHooks;
}

int32_t ColumnOfVariable(int32_t variableIndex) { return ParametricColumnOfVariable(variableIndex); }

int32_t SetRunInputs(int32_t run) {
  TProgramUnitRecord* const unit = ModelState.CurrentProgramUnit;
  TTableForm* const form = TablesState.TableForms[1].get();
  if (unit == nullptr || form == nullptr) return 0;
  for (int32_t i = 1; i <= unit->IntegralCount && i <= kIntegralSlotCount; ++i) {
    if (TVariableRecord* v = unit->Variable(unit->IntegralSlots[size_t(i)].IntegrationVariable))
      v->UnknownPosition = kIntegrationVariable;
  }
  CoreState.CalcErrorCode = 0;
  CoreState.MessageHelpContext = 0;
  int32_t fixed = 0;
  int32_t j = 1;
  for (TTableColumnRecord* c = form->Columns;
       c != nullptr && j <= TablesState.TableColumnCounts[1] && CoreState.CalcErrorCode <= 0; c = c->Next, ++j) {
    if (c->Flag(run) == 0) continue;
    std::string text;
    uint8_t entered = 0;
    Extended value = form->GetMyCell(form->CurrentTable, run, c->ColumnNumber, text, 255, entered, c->IsString, false);
    if (CoreState.CalcErrorCode > 0 || !IsValidReal(value)) {
      CoreState.CalcErrorCode = kMsgIllegalTableEntry;
      SetMessageArg(1, std::to_string(run));
      SetMessageArg(2, std::to_string(j));
      unit->LastEquation = nullptr;
      break;
    }
    TVariableRecord* v = unit->Variable(c->VariableIndex);
    if (v == nullptr) continue;
    if (v->UnknownPosition == kIntegrationVariable) {
      CoreState.CalcErrorCode = kMsgIntegrationVariableSet;
      SetMessageArg(1, v->Name);
      unit->LastEquation = nullptr;
    } else if (v->UnknownPosition == kDeterminedVariable) {
      CoreState.CalcErrorCode = kMsgSetInWorksheet;
      SetMessageArg(1, "Run " + std::to_string(run) + ": " + v->Name);
      unit->LastEquation = nullptr;
    } else {
      v->Value = value;
      if (v->UnknownPosition != kNotUnknown) {
        v->UnknownPosition = kSetFromParametricTable;
        RemoveFromVarOrder(c->VariableIndex);
        ++fixed;
      }
    }
  }
  return fixed;
}

void WriteRunResults(int32_t run) {
  TTableForm* const form = TablesState.TableForms[1].get();
  const TProgramUnitRecord* const unit = ModelState.MainProgramUnit;
  if (form == nullptr || unit == nullptr) return;
  for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
    const TVariableRecord* v = unit->Variable(c->VariableIndex);
    if (v == nullptr || v->UnknownPosition == kNotUnknown) continue;
    form->SetmyCell(form->CurrentTable, -1, v->Value, run, c->ColumnNumber, 0);
  }
}

bool SolveTableRuns() {
  CoreState.WarningEquation = nullptr;
  int32_t run = LanguageState.FirstRun - 1;
  SolverState.CurrentRun = LanguageState.FirstRun;
  TableRunHooks& hooks = TableHooks();

  ModelState.CheckOnlyMode = true;
  ModelState.EquationsCompiled = false;
  CompileEquations(false, false);
  ModelState.CheckOnlyMode = false;
  TProgramUnitRecord* const main = ModelState.MainProgramUnit;
  if (CoreState.CalcErrorCode > 0 || main == nullptr) {
    if (main != nullptr) main->LastEquation = nullptr;
    TablesState.TableCompileFailed = true;
    SolverState.CurrentRun = 0;
    return false;
  }
  ModelState.CurrentProgramUnit = main;
  TTableForm* const form = TablesState.TableForms[1].get();
  if (form == nullptr) {
    SolverState.CurrentRun = 0;
    return false;
  }
  hooks.BindTableIntegrals();
  if (CoreState.CalcErrorCode > 0) {
    SolverState.CurrentRun = 0;
    return false;
  }
  SaveGuesses();
  // From here on every way out puts the user's guesses back.
  struct GuessKeeper {
    ~GuessKeeper() { RestoreGuesses(); }
  } keeper;

  TRunState state;
  try {
    SolveOneUnknownEquations(true);
    ModelState.CurrentProgramUnit = main;
    SaveRunState(*main, state);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
  }
  if (CoreState.CalcErrorCode > 0) return false;
  CoreState.AbortRequested = false;
  for (int32_t j = LanguageState.FirstRun; j <= TablesState.LastRun; ++j) form->ClearTableRun(j);

  ModelState.RunStartTicks = Platform().TickCount();
  TablesState.WarnedRunsText.clear();
  TablesState.ConstrainedRunsText.clear();
  bool warned = false;
  bool constrained = false;
  main->BlockCount = 0;
  bool reblock = true;
  MarkDocumentChanged();

  if (ModelState.MinMaxMode) {
    hooks.MinMaxTableStart();
  } else if (!ModelState.UncertaintyTableMode) {
    // The integral table keeps one value set per run from here on.
    if (hooks.SetUpIntegralTable() && TablesState.TableForms[4]) {
      int32_t k = 1;
      for (TTableColumnRecord* c = TablesState.TableForms[4]->Columns;
           c != nullptr && k <= TablesState.TableColumnCounts[4]; c = c->Next, ++k)
        c->ValueSets.clear();
    }
  }
  std::unique_ptr<TProgressDlg> progress = CreateProgressDialog();
  SolverState.ProgressDlg = progress.get();
  SolverState.ProgressDlg->TableRuns = 1;
  // The blocks' pivots carry from run to run; freed when the runs end (by
  // the outermost table run, should one run inside another).
  struct LuMemoryKeeper {
    bool outer = SolverState.KeepBlockLuMemories;
    LuMemoryKeeper() { KeepBlockLuMemories(true); }
    ~LuMemoryKeeper() {
      if (!outer) KeepBlockLuMemories(false);
    }
    LuMemoryKeeper(const LuMemoryKeeper&) = delete;
    LuMemoryKeeper& operator=(const LuMemoryKeeper&) = delete;
  } luMemoryKeeper;
  if (SolverState.ProgressDlg->Shown) SolverState.ProgressDlg->FormActivate();
  struct ProgressKeeper {
    std::unique_ptr<TProgressDlg>& dialog;
    ~ProgressKeeper() {
      SolverState.ProgressDlg = nullptr;
      dialog.reset();
    }
  } progressKeeper{progress};

  // The last run whose results the table kept.
  int32_t lastKept = run;
  while (TablesState.LastRun > run && !CoreState.AbortRequested && CoreState.CalcErrorCode <= 0) {
    ++run;
    SolverState.CurrentRun = run;
    SolverState.ProgressDlg->ForceRedraw = 1;
    SolverState.ProgressDlg->Draw();
    SolverState.ProgressDlg->ForceRedraw = 0;
    // Polled, as the evaluations are: a clock read at every run cost a
    // tenth of a small model's run.
    PollUserAbort();
    ModelState.CurrentProgramUnit = main;

    RestoreRunState(*main, state);
    const int32_t fixed = SetRunInputs(run);
    for (int32_t k = 1; k <= main->UnknownCount && CoreState.CalcErrorCode <= 0; ++k)
      CheckGuessLimits(main->UnknownList[size_t(k)]);
    if (CoreState.CalcErrorCode <= 0) {
      hooks.AssignIntegrationVars(main);
      SolveServices().AssignIntegrationVars(main);
      if (!ModelState.MinMaxMode && main->EquationCount != main->UnknownCount) {
        std::string text;
        ProblemSizeMessage(main, fixed, text);
        CoreState.CalcErrorCode = kMsgTableRunUnbalanced;
        CoreState.MessageText = "Error in Run " + std::to_string(run) + ": " + text;
        main->LastEquation = nullptr;
      }
      if (CoreState.CalcErrorCode <= 0 && ModelState.CurrentProgramUnit == main) SolveOneUnknownEquations(false);
    }
    ModelState.CurrentProgramUnit = main;
    if (CoreState.CalcErrorCode <= 0 && main->UnknownCount > 0) {
      CheckAllGuessLimits();
      if (CoreState.CalcErrorCode <= 0) {
        if (ModelState.MinMaxMode) {
          hooks.RunMinMax();
        } else if (!SolveRunBlocks(main, run, reblock)) {
          // A failed blocking ends the table run at once (the guesses are
          // put back all the same).
          return false;
        }
      }
    }
    ModelState.CurrentProgramUnit = main;
    bool written = false;
    if (CoreState.CalcErrorCode < 0 && TablesState.StopOnWarning) {
      CoreState.AbortRequested = true;
      CoreState.CalcErrorCode = -CoreState.CalcErrorCode;
      WriteRunResults(run);
      written = true;
    }
    if (!CoreState.AbortRequested && CoreState.CalcErrorCode <= 0) {
      if (CoreState.CalcErrorCode < 0) {
        AppendRun(TablesState.WarnedRunsText, run);
        warned = true;
      } else {
        CheckResidualsAfterSolve(true);
        if (CoreState.CalcErrorCode > 0) {
          AppendRun(TablesState.ConstrainedRunsText, run);
          constrained = true;
          CoreState.CalcErrorCode = 0;
        }
      }
      WriteRunResults(run);
      written = true;
      hooks.AdvanceTableIntegrals();
      if (TablesState.UpdateGuesses) GuessesFromValues();
    }
    if (CoreState.CalcErrorCode > 0) CoreState.AbortRequested = true;
    if (written) lastKept = run;
    if (run == LanguageState.FirstRun) reblock = DecideReblocking(*form);
    ExportRun(run, written);
  }

  // The host knows whether the equations hold $SaveLookup directives.
  if (CoreState.CalcErrorCode <= 0) SolveServices().SaveLookupFilesAfterRun();
  if (CoreState.CalcErrorCode <= 0) SaveLookupFilesAfterRun();
  // One tab of the integral table per run the table kept, the last one
  // shown. A run cut off (by Esc, the time limit or an error) keeps no row,
  // and the rows its integration wrote are no answer either: the grid shows
  // the last kept run's again, or nothing when no run was kept.
  if (TTableForm* integral = TablesState.TableForms[4].get()) {
    integral->IntegralRunOffset = LanguageState.FirstRun;
    integral->TabCaptions.clear();
    for (int32_t j = LanguageState.FirstRun; j <= lastKept; ++j)
      integral->TabCaptions.push_back("Run " + std::to_string(j));
    integral->TabIndex = int32_t(integral->TabCaptions.size()) - 1;
    if (lastKept < run) {
      const size_t shown = size_t(std::max(integral->TabIndex, 0));
      for (TTableColumnRecord* c = integral->Columns; c != nullptr; c = c->Next) {
        if (integral->TabIndex >= 0 && shown < c->ValueSets.size()) {
          c->Values = c->ValueSets[shown];
        } else {
          std::fill(c->Values.begin(), c->Values.end(), BlankValue);
        }
      }
    }
  }
  RestoreGuesses();
  for (int32_t c = 1; c <= TablesState.TableColumnCounts[1]; ++c) form->FillSumAvg(c);
  Platform().SetBusyCursor(0);
  if (CoreState.CalcErrorCode <= 0) SolveServices().ShowArraysTable(false);

  if (warned && CoreState.ShowWarningMessages) {
    CoreState.CalcErrorCode = kMsgRunWarnings;
    SetMessageArg(1, TablesState.WarnedRunsText);
  } else if (CoreState.CalcErrorCode <= 0 && constrained) {
    const TEquationRecord* e = main->LastEquation;
    SetMessageArg(1, TablesState.ConstrainedRunsText);
    if (e != nullptr)
      ShowEquationError(kMsgRunsConstrained, e->TextStart, e->TextEnd, e->LineNumber);
    else
      ShowEquationError(kMsgRunsConstrained, 0, 0, -4);
    CoreState.CalcErrorCode = 0;
  }
  // The variables hold the last run tried: a solution only when the table
  // kept that run.
  return run >= LanguageState.FirstRun && lastKept == run;
}

void RunSolveTable() {
  Platform().SetBusyCursor(1);
  TablesState.TableCompileFailed = false;
  bool solved = false;
  {
    // The runs are one command: started where no command runs (the table's
    // own Run, the Diagram's button), their Elapsed Time counts from here
    // and its end is the time limit's error; within a command they keep
    // its deadline, and it says its own.
    const TCommandScope command(TCommandContext{});
    solved = SolveTableRuns();
    command.TakeItsDeadlineStop();
  }
  // The variables hold the solution of the last run only when the table
  // kept it: after a run that failed, was stopped or was never solved (an
  // unbalanced run whose question was answered) they hold what the solver
  // left, which a saved or printed solution must not pass off as one.
  ModelState.SolutionAvailable = solved;
  FreeOccurrenceLists();
  ModelState.SolveStartTicks = Platform().TickCount();
  const TProgramUnitRecord* const main = ModelState.MainProgramUnit;
  const TEquationRecord* const e = main != nullptr ? main->LastEquation : nullptr;
  const int32_t start = e != nullptr ? e->TextStart : 0;
  const int32_t end = e != nullptr ? e->TextEnd : 0;
  const int32_t line = e != nullptr ? e->LineNumber : -4;
  if (CoreState.CalcErrorCode != 0 && !TablesState.TableCompileFailed) {
    if (CoreState.CalcErrorCode == kMsgTableRunUnbalanced) {
      if (CoreState.PlayingMacroFile) {
        CoreState.CalcErrorCode = kMsgPreparedText;
        return;
      }
      Platform().SetBusyCursor(0);
      if (ShowAlert(CoreState.MessageText + GetMessageText(kMsgShowDebugQuestion), kAlertErrorYesNo, true) ==
          kResultYes) {
        CoreState.CalcErrorCode = 0;
        CoreState.AbortRequested = false;
        BlockAllUnits();
        if (CoreState.CalcErrorCode > 0) {
          Platform().SetBusyCursor(0);
          return;
        }
        SessionState.CheckOnlyStarted = true;
        SessionState.DebugProgramUnit = ModelState.MainProgramUnit;
        SolveServices().ShowDebugWindow(ModelState.MainProgramUnit, 0);
      } else {
        CoreState.CalcErrorCode = 0;
      }
    } else if (CoreState.CalcErrorCode > 0) {
      ShowEquationError(CoreState.CalcErrorCode, start, end, line);
    }
  }
  ModelState.SolutionStarted = true;
  if (CoreState.CalcErrorCode == 0) {
    if (TTableForm* form = TablesState.TableForms[1].get()) form->Visible = true;
    SolveServices().BringDebugWindowToFront();
    // A recorded macro saves the table where the user says, each time it
    // replays this run.
    if (TablesState.MacroRecording && TablesState.Seams.SaveTableResults != nullptr) {
      Platform().SetBusyCursor(0);
      std::string fileName;
      bool append = false;
      if (TablesState.Seams.SaveTableResults->Execute("Save Parametric Table Results in File", fileName, append)) {
        // The line replays as it reads: the table's name first, then the
        // file, quoted when blanks or separators would split it.
        const TTableForm* form = TablesState.TableForms[1].get();
        std::string table = form != nullptr ? form->TableName : std::string();
        if (form != nullptr && form->CurrentTable >= 1 && size_t(form->CurrentTable) <= form->TabCaptions.size())
          table = form->TabCaptions[size_t(form->CurrentTable) - 1];
        const bool split =
            fileName.find_first_of(std::string(" \t=") + CoreState.ArgumentSeparator) != std::string::npos;
        std::string line = "SaveTable '" + table + "' " + (split ? "'" + fileName + "'" : fileName) +
                           (append ? "  /APPEND" : "");
        if (line.size() > 255) line.resize(255);
        TablesState.MacroText += line + "\r\n";
      }
    }
  }
  Platform().SetBusyCursor(0);
}

void SetSaveTableResultsDialog(SaveTableResultsDialog* dialog) { TablesState.Seams.SaveTableResults = dialog; }
SaveTableResultsDialog* SaveTableResultsQuestion() { return TablesState.Seams.SaveTableResults; }

TSolveTableChoices SolveTableDialogDefaults() {
  TSolveTableChoices choices;
  const TTableForm* form = TablesState.TableForms[1].get();
  choices.Table = form != nullptr && form->CurrentTable > 0 ? form->CurrentTable : 1;
  choices.FirstRun = LanguageState.FirstRun;
  choices.LastRun = TablesState.LastRun;
  choices.UpdateGuesses = TablesState.UpdateGuesses;
  choices.StopOnWarning = CoreState.ShowWarningMessages && TablesState.StopOnWarning;
  choices.UseDiagramInput = Diagram().UseInputs() && !Diagram().InputItems().empty() && ModelState.UseDiagramInput;
  return choices;
}

void SolveTableWithChoices(const TSolveTableChoices& choices) {
  TTableForm* form = TablesState.TableForms[1].get();
  if (form == nullptr) return;
  TablesState.UpdateGuesses = choices.UpdateGuesses;
  TablesState.StopOnWarning = choices.StopOnWarning;
  ModelState.UseDiagramInput = choices.UseDiagramInput;
  const std::vector<std::string>& tabs = form->TabCaptions;
  if (choices.Table > 0) {
    if (TablesState.MacroRecording && choices.Table <= int32_t(tabs.size()))
      TablesState.MacroText += "SolveTable '" + tabs[size_t(choices.Table - 1)] +
                               "' Rows=" + std::to_string(choices.FirstRun) + ".." + std::to_string(choices.LastRun) +
                               "\r\n";
    form->SwitchToTab(choices.Table - 1);
    const int32_t rows = TablesState.TableRowCounts[1];
    LanguageState.FirstRun = (choices.FirstRun >= 1 && choices.FirstRun <= rows) ? choices.FirstRun : 1;
    TablesState.LastRun =
        choices.LastRun < LanguageState.FirstRun ? LanguageState.FirstRun : std::min(choices.LastRun, rows);
    RunSolveTable();
    if (TablesState.TableForms[1]) TablesState.TableForms[1]->MultipleTableRefresh();
  } else {
    CoreState.CalcErrorCode = 0;
    for (int32_t t = 1; t <= int32_t(form->TabCaptions.size()) && CoreState.CalcErrorCode <= 0; ++t) {
      form->SwitchToTab(t - 1);
      if (TablesState.MacroRecording)
        TablesState.MacroText += "SolveTable '" + form->TabCaptions[size_t(t - 1)] +
                                 "' Rows=" + std::to_string(LanguageState.FirstRun) + ".." +
                                 std::to_string(TablesState.LastRun) + "\r\n";
      RunSolveTable();
      form->MultipleTableRefresh();
    }
  }
  if (CoreState.CalcErrorCode <= 0 && ModelState.WarningsPending && CoreState.ShowWarningMessages) {
    if (ShowAlert(GetMessageText(kMsgSeeWarningsQuestion), kAlertWarningYesNo, true) == kResultYes)
      SolveServices().ShowWarningsList();
  }
  MarkDocumentChanged();
}

}  // namespace voq
