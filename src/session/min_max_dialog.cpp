// The Min/Max dialog's side of the optimisation: the variables it may offer,
// the checks of a selection a document or a macro made, and the dialog's
// model. The search itself is in min_max.cpp.
#include "session/min_max.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "session/problem_summary.h"
#include "session/session_state.h"
#include "solver/blocking.h"

namespace voq {

namespace {

// The stored field of the call limit holds 16 bits.
constexpr int32_t kMaxDialogCalls = std::numeric_limits<int16_t>::max();

// Gives null both when there is no main program unit and when the lookup in it finds nothing.
// FormActivate and ListItems use the result unchecked for entries of Candidates, which holds only
// indices whose lookup succeeded in MinMaxCandidates.
TVariableRecord* DialogVariable(int32_t i) {
  return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(i) : nullptr;
}

}  // namespace

// Returns the indices of the variables the dialog may offer, sorted by UpperName. It works from
// the block ends and row lists of the main unit, so blocking has to be done before the call, and
// it uses the Block field of the variables as its own mark, overwriting what was there.
std::vector<int16_t> MinMaxCandidates(bool tableMode) {
  std::vector<int16_t> result;
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return result;
  // A variable that a block of two or more equations determines by itself
  // (as many distinct variables as rows) cannot be moved.
  for (int32_t k = 1; k <= main->UnknownCount; ++k) {
    // Clears the marks first, or a variable ruled out by an earlier call would stay ruled out
    // after the equations changed. Entry 0 of UnknownList is not used.
    if (TVariableRecord* v = main->Variable(main->UnknownList[static_cast<size_t>(k)])) v->Block = 0;
  }
  // BlockEnds has an entry 0 ahead of the first block, so the highest usable block number is its
  // size less one. An empty table gives -1 and the loop below does not run.
  const int32_t blocks = std::min<int32_t>(main->BlockCount, static_cast<int32_t>(main->BlockEnds.size()) - 1);
  const int32_t rowLimit = static_cast<int32_t>(main->RowHeads.size()) - 1;
  for (int32_t b = 1; b <= blocks; ++b) {
    // A block starts one row after the end of the block before it: with ends 0, 1, 4 the second
    // block is rows 2 to 4.
    const int32_t first = main->BlockEnds[static_cast<size_t>(b - 1)] + 1;
    const int32_t last = main->BlockEnds[static_cast<size_t>(b)];
    // A block of a single row marks nothing, so its variables stay on offer unless a larger block
    // marks them.
    if (last - first + 1 < 2) continue;
    std::vector<int32_t> vars;
    for (int32_t r = first; r <= last && r <= rowLimit; ++r) {
      for (TOccurrenceRecord* o = main->RowHeads[static_cast<size_t>(r)]; o != nullptr; o = o->NextInRow) {
        const int32_t var = o->Variable;
        if (var == 0) continue;
        // Each variable counts once however often it occurs in the block, since the test below
        // compares distinct variables with rows.
        if (std::find(vars.begin(), vars.end(), var) == vars.end()) vars.push_back(var);
      }
    }
    // Three rows that hold only variables 5, 7 and 9 determine them, and all three are marked.
    // With a variable 11 as well there are four for three rows, and this block marks none of them.
    if (static_cast<int32_t>(vars.size()) != last - first + 1) continue;
    for (int32_t var : vars) {
      if (TVariableRecord* v = main->Variable(var)) v->Block = 1;
    }
  }
  if (tableMode) {
    const ParametricTableAccess& table = ParametricTable();
    for (int32_t c = 1; c <= table.ColumnCount(); ++c) {
      const int32_t var = table.ColumnVariable(table.CurrentTable(), c);
      const TVariableRecord* v = main->Variable(var);
      // In a table the candidates are its columns. A column with a value entered in the first run
      // of the range is an input there and is left out; the later runs are not looked at.
      if (v == nullptr || v->Block != 0 || table.CellEntered(table.FirstRunOfRange(), c)) continue;
      result.push_back(static_cast<int16_t>(var));
    }
  } else {
    for (int32_t k = 1; k <= main->UnknownCount; ++k) {
      const int32_t var = main->UnknownList[static_cast<size_t>(k)];
      const TVariableRecord* v = main->Variable(var);
      if (v != nullptr && v->Block == 0) result.push_back(static_cast<int16_t>(var));
    }
  }
  // The comparison uses the looked-up variables without a null check, which holds because both
  // branches above add only indices that were found. Equal names keep the order in which they were
  // added.
  std::stable_sort(result.begin(), result.end(), [main](int16_t a, int16_t b) {
    return main->Variable(a)->UpperName < main->Variable(b)->UpperName;
  });
  return result;
}

namespace {

// Always returns false, so that a check can store its text and refuse in one return statement.
// Text beyond kMessageTextLength is cut off.
bool RefuseSelection(const std::string& text) {
  CoreState.CalcErrorCode = kMsgPreparedText;
  CoreState.MessageText = text.substr(0, kMessageTextLength);
  return false;
}

}  // namespace

// Checks the stored selection without a dialog. The bounds come first because they need no
// preparation; the tests against the candidates and the degrees of freedom follow once the unit is
// prepared. Except when there is no main unit, a refusal leaves its reason in
// CoreState.CalcErrorCode.
bool CheckMinMaxSelection() {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return false;
  const TMinMaxSettingsRecord& setup = SessionState.MinMaxSetup;
  const std::string command = setup.Maximise != 0 ? "MAXIMIZE" : "MINIMIZE";
  // The stored count is used as an index limit below, so it is held to the entries the setup can
  // have.
  const int32_t n = std::clamp<int32_t>(setup.IndependentCount, 0, kMaxIndependentVariables);
  // The search moves each independent variable between its bounds: without
  // them it steps to overflow, and with them crossed it has no range.
  for (int32_t i = 1; i <= n; ++i) {
    const TVariableRecord* v = DialogVariable(setup.IndependentVariables[static_cast<size_t>(i)]);
    if (v == nullptr) continue;
    const bool finite = v->LowerLimit > -BlankValue && v->UpperLimit < BlankValue && !IsInfinityValue(v->LowerLimit) &&
                        !IsInfinityValue(v->UpperLimit);
    if (!finite)
      return RefuseSelection(command + " varies " + v->Name + " between its bounds: set both, VAR " + v->Name +
                             " LOWER=... UPPER=...");
    // Equal bounds pass: 5 and 5 are accepted, 6 and 5 are refused. The message shows both in the
    // variable's own display format.
    if (v->LowerLimit > v->UpperLimit) {
      const TDisplayFormat format{v->Style, v->Digits};
      return RefuseSelection("The lower bound of " + v->Name + " (" + FormatValue(format, v->LowerLimit) +
                             ") is above its upper bound (" + FormatValue(format, v->UpperLimit) + ").");
    }
  }
  // The dialog's own preparation: the degrees of freedom and the blocks
  // its lists are made from.
  ModelState.CurrentProgramUnit = main;
  SolveServices().AssignIntegrationVars(main);
  std::string text;
  // The text is not read afterwards; the call is part of the preparation, not a message to the
  // user.
  ProblemSizeMessage(main, 0, text);
  BlockAllUnits();
  // An error from the preparation keeps its own code and ends the check before candidates are
  // drawn from the blocks.
  if (CoreState.CalcErrorCode > 0) return false;
  // The dialog lists only variables the equations leave free: a variable
  // they fix would keep its guess while the rest is solved from its fixed
  // value, and the "optimum" would be no solution at all.
  const std::vector<int16_t> candidates = MinMaxCandidates(false);
  auto offered = [&candidates](int16_t var) {
    return std::find(candidates.begin(), candidates.end(), var) != candidates.end();
  };
  for (int32_t i = 1; i <= n; ++i) {
    const int16_t var = setup.IndependentVariables[static_cast<size_t>(i)];
    const TVariableRecord* v = DialogVariable(var);
    if (v != nullptr && !offered(var))
      return RefuseSelection(v->Name + " is fixed by the equations: " + command +
                             " can vary only a variable they leave free.");
  }
  if (const TVariableRecord* objective = DialogVariable(setup.ObjectiveVariable);
      objective != nullptr && !offered(setup.ObjectiveVariable))
    return RefuseSelection(objective->Name + " is fixed by the equations: " + command + " cannot change it.");
  if (SessionState.DegreesOfFreedom < 1) {
    SetMessageArg(1, std::to_string(SessionState.DegreesOfFreedom));
    CoreState.CalcErrorCode = kMsgOptimizationImpossible;
    return false;
  }
  if (SessionState.DegreesOfFreedom > kMaxIndependentVariables) {
    SetMessageArg(1, std::to_string(SessionState.DegreesOfFreedom));
    SetMessageArg(2, std::to_string(kMaxIndependentVariables));
    CoreState.CalcErrorCode = kMsgFreedomLimit;
    return false;
  }
  // The count has to match exactly, so naming too many is refused like naming too few. With one
  // name and two degrees of freedom the text reads "MINIMIZE names 1 independent variable; the
  // equations leave 2 degrees of freedom: name 2."
  if (n != SessionState.DegreesOfFreedom) {
    const int32_t dof = SessionState.DegreesOfFreedom;
    return RefuseSelection(command + " names " + std::to_string(n) + " independent variable" + (n == 1 ? "" : "s") +
                           "; the equations leave " + std::to_string(dof) + " degree" + (dof == 1 ? "" : "s") +
                           " of freedom: name " + std::to_string(dof) + ".");
  }
  return true;
}

// Fills the labels, the candidates and Initial from the stored settings. It reads the degrees of
// freedom but does not compute them, so they must be current before the call. ListItems depends on
// the Candidates set here.
void TMinMaxDlg::FormActivate() {
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  if (TableMode) {
    const ParametricTableAccess& table = ParametricTable();
    HelpContext = 47;
    Caption = "Minimize or Maximize Table  " + table.TableName(table.CurrentTable());
    Initial.FirstRun = table.FirstRunOfRange();
    Initial.LastRun = table.LastRunOfRange();
    Initial.UpdateGuesses = table.UpdateGuessesOption();
  } else {
    HelpContext = 46;
  }
  if (SessionState.DegreesOfFreedom == 1) {
    Method1Text = "Golden Section search";
    Method2Text = "Quadratic approximations";
    IndependentLabel = "independent variable";
  } else {
    Method1Text = "Direct search method";
    Method2Text = "Variable metric method";
    IndependentLabel = "independent variables";
  }
  SelectLabel = "Select " + std::to_string(SessionState.DegreesOfFreedom);
  Candidates = MinMaxCandidates(TableMode);
  CandidateNames.clear();
  for (int16_t c : Candidates) CandidateNames.push_back(DialogVariable(c)->Name);
  Initial.ShowArrays = {SessionState.MinMaxListOptions[0], SessionState.MinMaxListOptions[0]};
  Initial.Maximise = SessionState.MinMaxSetup.Maximise != 0;
  Initial.FirstAlgorithm = SessionState.MinMaxSetup.Method == 1;
  Initial.MaxCallsText = std::to_string(std::min<int32_t>(SessionState.MinMaxSetup.MaxFunctionCalls, kMaxDialogCalls));
  // The call limit and the tolerance travel as text in both directions: OKBtnClick parses them
  // again even when no window has shown them.
  Initial.ToleranceText = RealToStr(TDisplayFormat{0, 3}, SessionState.MinMaxSetup.Tolerance);
  const bool objectiveListed =
      std::find(Candidates.begin(), Candidates.end(), SessionState.MinMaxSetup.ObjectiveVariable) != Candidates.end();
  // A stored objective that is no longer a candidate gives way to the first one in the sorted
  // list, or to 0 when the list is empty.
  Initial.ObjectiveVariable = objectiveListed ? SessionState.MinMaxSetup.ObjectiveVariable
                                              : (Candidates.empty() ? int16_t{0} : Candidates.front());
  // The count is cut in the stored setup itself, before the loop below uses it as its limit. A
  // stored 4 with two degrees of freedom becomes 2; with -1 degrees of freedom it becomes 0.
  SessionState.MinMaxSetup.IndependentCount = static_cast<int16_t>(
      std::clamp<int32_t>(std::min<int32_t>(SessionState.MinMaxSetup.IndependentCount, SessionState.DegreesOfFreedom),
                          0, kMaxIndependentVariables));
  Initial.Independent.clear();
  for (int32_t i = 1; i <= SessionState.MinMaxSetup.IndependentCount; ++i) {
    const int16_t var = SessionState.MinMaxSetup.IndependentVariables[static_cast<size_t>(i)];
    // Stored variables that are not candidates now are dropped, so fewer may be preselected than
    // IndependentCount says.
    if (std::find(Candidates.begin(), Candidates.end(), var) != Candidates.end()) Initial.Independent.push_back(var);
  }
}

std::vector<int16_t> TMinMaxDlg::ListItems(bool showArrays) const {
  std::vector<int16_t> items;
  for (int16_t c : Candidates) {
    const std::string& name = DialogVariable(c)->Name;
    // A name that ends in a bracket, such as X[3], is taken for an array element and hidden on
    // request. Candidates itself is unchanged, so the element returns when arrays are shown again.
    if (!showArrays && !name.empty() && name.back() == ']') continue;
    items.push_back(c);
  }
  return items;
}

// A variable cannot be objective and independent at once. The objective just clicked wins and
// leaves the independent list, with a beep to point out the change.
void TMinMaxDlg::ListBox1Click(int16_t objective, std::vector<int16_t>& independent) const {
  auto at = std::find(independent.begin(), independent.end(), objective);
  if (at == independent.end()) return;
  ThrottledBeep();
  independent.erase(at);
}

void TMinMaxDlg::ListBox2Click(int16_t objective, int16_t focused, std::vector<int16_t>& independent) const {
  // The list already contains the new click. With two degrees of freedom, a selection of 3, 5, 8
  // and the focus on 8, the first entry other than 8 goes and 5, 8 remain. One call removes one
  // surplus entry.
  if (static_cast<int32_t>(independent.size()) > SessionState.DegreesOfFreedom) {
    auto other = std::find_if(independent.begin(), independent.end(), [focused](int16_t v) { return v != focused; });
    if (other != independent.end()) independent.erase(other);
  }
  // Here too the objective wins: clicking it in the independent list takes it out again.
  auto at = std::find(independent.begin(), independent.end(), objective);
  if (at != independent.end()) {
    ThrottledBeep();
    independent.erase(at);
  }
}

namespace {

// Every independent variable needs finite bounds, lower <= upper; a guess
// outside them moves to the middle.
bool BoundsValid() {
  bool valid = true;
  for (int32_t i = 1; i <= SessionState.MinMaxSetup.IndependentCount; ++i) {
    TVariableRecord* v = DialogVariable(SessionState.MinMaxSetup.IndependentVariables[static_cast<size_t>(i)]);
    if (v == nullptr) return false;
    const bool ok = v->LowerLimit > -BlankValue && v->UpperLimit < BlankValue && v->LowerLimit <= v->UpperLimit &&
                    !IsInfinityValue(v->LowerLimit) && !IsInfinityValue(v->UpperLimit);
    if (!ok) valid = false;
    // A guess is moved only while no bad bounds have been met so far; later ones wait for the next
    // check, after the bounds are edited. With bounds 2 and 10 a guess of 50 becomes 6.
    if (valid && (v->Guess < v->LowerLimit || v->Guess > v->UpperLimit))
      v->Guess = (v->LowerLimit + v->UpperLimit) / 2;
  }
  return valid;
}

}  // namespace

// Takes the choices into the stored settings step by step and returns whether the optimisation may
// run. A refusal names the field in RefusedField, and settings written before it stay written.
bool TMinMaxDlg::OKBtnClick(const TMinMaxChoices& choices) {
  RefusedField.clear();
  // Switched off at the start so that every refusal leaves it off; it is set again only at the
  // end, when all was accepted.
  ModelState.MinMaxMode = false;
  const ParametricTableAccess& table = ParametricTable();
  if (TableMode) {
    table.SetUpdateGuessesOption(choices.UpdateGuesses);
    const int32_t rows = table.RowCount();
    // With 10 rows, runs 0 to 25 become 1 to 10, and runs 7 to 3 become 7 to 7. The last run is
    // compared with the corrected first run, so the first has to be settled before it.
    const int32_t first = choices.FirstRun >= 1 && choices.FirstRun <= rows ? choices.FirstRun : 1;
    const int32_t last = choices.LastRun < first ? first : std::min(choices.LastRun, rows);
    table.SetRunRange(first, last);
  }
  SessionState.MinMaxSetup.Maximise = choices.Maximise ? 1 : 0;
  SessionState.MinMaxSetup.Method = choices.FirstAlgorithm ? 1 : 2;
  int32_t calls = 0;
  bool ok = false;
  StrToLongSafe(choices.MaxCallsText, calls, ok);
  if (!ok) {
    RefusedField = "MaxItV";
    ThrottledBeep();
    return false;
  }
  // Both numbers are parsed before either is stored, so a bad tolerance leaves the old call limit
  // in place as well.
  const Extended tolerance = ParseReal(choices.ToleranceText, ok);
  if (!ok) {
    RefusedField = "TolV";
    ThrottledBeep();
    return false;
  }
  // The stored field holds 16 bits.
  SessionState.MinMaxSetup.MaxFunctionCalls = std::clamp<int32_t>(calls, 0, kMaxDialogCalls);
  SessionState.MinMaxSetup.Tolerance = tolerance;
  SessionState.MinMaxSetup.ObjectiveVariable = choices.ObjectiveVariable;
  std::vector<int16_t> independent;
  // Drops the objective and repeated entries and keeps the order of the rest: with objective 4,
  // the choices 7, 4, 7, 9 become 7, 9. The count below therefore measures distinct variables.
  for (int16_t v : choices.Independent) {
    if (v != choices.ObjectiveVariable && std::find(independent.begin(), independent.end(), v) == independent.end())
      independent.push_back(v);
  }
  bool accepted = false;
  if (static_cast<int32_t>(independent.size()) < SessionState.DegreesOfFreedom) {
    std::string text = "Select " + std::to_string(SessionState.DegreesOfFreedom) + " independent variable";
    if (SessionState.DegreesOfFreedom > 1) text += "s";
    ShowAlert(text, kAlertErrorOk, true);
    RefusedField = "ListBox2";
  } else {
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(independent.size()), kMaxIndependentVariables);
    SessionState.MinMaxSetup.IndependentCount = static_cast<int16_t>(count);
    // Entries beyond the count are set to 0, so no variable of an earlier, longer selection
    // remains in the setup.
    for (int32_t i = 1; i <= kMaxIndependentVariables; ++i)
      SessionState.MinMaxSetup.IndependentVariables[static_cast<size_t>(i)] =
          i <= count ? independent[static_cast<size_t>(i - 1)] : 0;
    // Each answer Yes opens the bounds once more; the user ends it with No.
    for (;;) {
      if (BoundsValid()) {
        accepted = true;
        break;
      }
      if (ShowAlert(GetMessageText(kMsgSetBoundsQuestion), kAlertInfoYesNo, true) != kResultYes) break;
      // Without a view the bounds cannot be edited, and answering Yes would only bring the same
      // question back.
      if (SessionState.Seams.MinMaxDialog == nullptr) break;
      // The stored variables start at entry 1, hence the offset; exactly the count stored above is
      // passed on. After the edit the loop checks all the bounds again.
      std::vector<int16_t> vars(SessionState.MinMaxSetup.IndependentVariables.begin() + 1,
                                SessionState.MinMaxSetup.IndependentVariables.begin() + 1 + count);
      SessionState.Seams.MinMaxDialog->EditBounds(vars);
    }
    if (!accepted) RefusedField = "Bounds";
  }
  if (accepted) ModelState.MinMaxMode = true;
  SessionState.MinMaxListOptions = choices.ShowArrays;
  return accepted;
}

// Only the pointer is kept, so the view must live as long as it is set here. Null makes
// ShowMinMaxDialog work without a window.
void SetMinMaxDialogView(MinMaxDialogView* view) { SessionState.Seams.MinMaxDialog = view; }

// Returns true only when OKBtnClick accepted the choices, and MinMaxMode is then set. FormActivate
// has to come first, since it prepares the candidates and the Initial choices that are shown or
// accepted.
bool ShowMinMaxDialog(bool tableMode) {
  TMinMaxDlg dialog(tableMode);
  dialog.FormActivate();
  if (SessionState.Seams.MinMaxDialog == nullptr) {
    // No window: the stored settings as the dialog would accept them.
    return dialog.OKBtnClick(dialog.Initial);
  }
  for (;;) {
    TMinMaxChoices choices = dialog.Initial;
    if (!SessionState.Seams.MinMaxDialog->Choose(dialog, choices)) {
      ModelState.MinMaxMode = false;
      return false;
    }
    if (dialog.OKBtnClick(choices)) return true;
    // Refused choices become the next starting values, so the user corrects the entries instead of
    // making them again. RefusedField still holds the refused field when the view is called again.
    dialog.Initial = choices;
  }
}

}  // namespace voq
