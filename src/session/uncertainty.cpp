#include "session/uncertainty.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/byte_layout.h"
#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "model/model_state.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "model/running_options.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/command_context.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/problem_summary.h"
#include "session/solve_after_compile.h"
#include "session/session_hooks.h"
#include "session/session_state.h"
#include "solver/blocking.h"
#include "solver/evaluator.h"
#include "solver/guesses_limits.h"
#include "solver/newton_solver.h"
#include "solver/one_unknown.h"
#include "solver/progress.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// The relative step of the central differences. Each side is a solve,
// whose values are good to its convergence (about 1E-13 to 1E-15 of their
// size), not to the rounding of 10-byte reals. A central difference then
// errs by about h^2 |y'''| / 6 + e |y| / h, least at a relative step near
// e^(1/3) (W. H. Press et al., Numerical Recipes, 2nd ed., 1992, sec. 5.7,
// eq. 5.7.8): 1E-5 for e = 1E-15, with a truncation error of about 1E-10
// of the derivative. The forward difference's sqrt(eps) (3E-10 in 10-byte
// reals) assumes values exact to their rounding: a solve's error divided
// by it is the derivative's error, 3E4 times that of 1E-5.
constexpr Extended kPerturbation = 1E-5L;

TVariableRecord* UncertaintyMainVariable(int32_t i) {
  return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(i) : nullptr;
}

int32_t MeasuredCount() {
  return std::clamp<int32_t>(SessionState.UncertaintySettings.MeasuredCount, 0, kMaxMeasuredVariables);
}

// The measured uncertainty as a number; an unspecified one (the user chose
// to go on without it) contributes nothing, since its square is beyond the
// range of the reals.
Extended NumericUncertainty(const TVariableRecord& v) { return IsBlank(v.Uncertainty) ? 0 : v.Uncertainty; }

// The base solution's values of every main-program variable. The perturbed
// solves move every variable that depends on a measured one, not only the
// calculated variable; putting all of them back leaves the Solution window
// and the run's cells with a set that satisfies the equations at the
// measured values shown.
std::vector<Extended> SaveMainValues() {
  std::vector<Extended> values;
  if (ModelState.MainProgramUnit == nullptr) return values;
  values.resize(static_cast<size_t>(ModelState.MainProgramUnit->VariableCount) + 1, BlankValue);
  for (int32_t i = 1; i <= ModelState.MainProgramUnit->VariableCount; ++i) {
    if (const TVariableRecord* v = ModelState.MainProgramUnit->Variable(i)) values[static_cast<size_t>(i)] = v->Value;
  }
  return values;
}

void RestoreMainValues(const std::vector<Extended>& values) {
  if (ModelState.MainProgramUnit == nullptr) return;
  const int32_t n =
      std::min<int32_t>(ModelState.MainProgramUnit->VariableCount, static_cast<int32_t>(values.size()) - 1);
  for (int32_t i = 1; i <= n; ++i) {
    if (TVariableRecord* v = ModelState.MainProgramUnit->Variable(i)) v->Value = values[static_cast<size_t>(i)];
  }
}

// MeasuredMark of every measured variable of the stored choice.
void SetMeasuredMarks(int16_t mark) {
  for (int32_t k = 1; k <= MeasuredCount(); ++k) {
    if (TVariableRecord* m =
            UncertaintyMainVariable(SessionState.UncertaintySettings.MeasuredVariables[static_cast<size_t>(k)]))
      m->MeasuredMark = mark;
  }
}

// One solve of the analysis; its error is shown.
bool SolveForUncertainty() {
  SolverState.CurrentRun = 0;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  if (SolveEquationBlocks(RunningSolveOptions()).ErrorCode > 0) {
    ShowLastEquationError();
    return false;
  }
  ModelState.SolutionAvailable = true;
  return true;
}

}  // namespace

// --- The stored record ---------------------------------------------------------------

void PackUncertaintySettings(const TUncertaintySettingsRecord& s, uint8_t* dst) {
  using namespace uncertainty_offsets;
  dst[0] = s.Unused0[0];
  dst[1] = s.Unused0[1];
  PutInt32LE(dst + CalculatedVariable, s.CalculatedVariable);
  PutInt32LE(dst + uncertainty_offsets::MeasuredCount, s.MeasuredCount);
  PutInt32LE(dst + Unused10, s.Unused10[0]);
  PutInt32LE(dst + Unused10 + 4, s.Unused10[1]);
  for (size_t k = 0; k <= kMaxMeasuredVariables; ++k) {
    PutInt32LE(dst + MeasuredVariables + 4 * k, s.MeasuredVariables[k]);
    PackExtended(dst + PartialDerivatives + 10 * k, s.PartialDerivatives[k]);
    PutInt16LE(dst + UncertaintyVariables + 2 * k, s.UncertaintyVariables[k]);
    PutInt16LE(dst + Unused514 + 2 * k, s.Unused514[k]);
    dst[Unused576 + k] = s.Unused576[k];
  }
}

void UnpackUncertaintySettings(const uint8_t* src, TUncertaintySettingsRecord& s) {
  using namespace uncertainty_offsets;
  s.Unused0 = {src[0], src[1]};
  s.CalculatedVariable = GetInt32LE(src + CalculatedVariable);
  // A count read from a file is not trusted.
  s.MeasuredCount = std::clamp<int32_t>(GetInt32LE(src + uncertainty_offsets::MeasuredCount), 0, kMaxMeasuredVariables);
  s.Unused10 = {GetInt32LE(src + Unused10), GetInt32LE(src + Unused10 + 4)};
  for (size_t k = 0; k <= kMaxMeasuredVariables; ++k) {
    s.MeasuredVariables[k] = GetInt32LE(src + MeasuredVariables + 4 * k);
    s.PartialDerivatives[k] = UnpackExtended(src + PartialDerivatives + 10 * k);
    s.UncertaintyVariables[k] = GetInt16LE(src + UncertaintyVariables + 2 * k);
    s.Unused514[k] = GetInt16LE(src + Unused514 + 2 * k);
    s.Unused576[k] = src[Unused576 + k];
  }
}


// --- The calculation ---------------------------------------------------------------------

Extended PerturbedValue(Extended x0, Extended uncertainty, bool up) {
  if (x0 != 0) return x0 * (up ? 1 + kPerturbation : 1 - kPerturbation);
  // No size of its own: the uncertainty's, else that of a value of 1 (as
  // MINPACK's fdjac2 steps a variable at 0).
  const Extended scale = uncertainty != 0 && std::isfinite(uncertainty) ? std::fabs(uncertainty) : 1;
  return up ? scale * kPerturbation : -scale * kPerturbation;
}

void CalculateUncertainty(bool repeatPass) {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  ModelState.CurrentProgramUnit = main;
  if (repeatPass) {
    // A variable moved to the measured list is fixed by the equation the
    // pass solves it from, which the pass does only for a marked variable.
    // The marks are those of exactly the variables measured now: the
    // dialog clears every mark when it goes, and a variable moved, given
    // an uncertainty through "Set uncertainties" (whose pass already fixed
    // it) and then deselected is measured no more. A pass keeps what an
    // earlier one solved, so it starts from a fresh compile: left fixed,
    // such a variable ignored the perturbations of the measured ones and
    // took its share of the result with it.
    CompileEquations(false, false);
    main = ModelState.MainProgramUnit;
    if (main == nullptr || CoreState.CalcErrorCode > 0) return;
    ModelState.CurrentProgramUnit = main;
    SetMeasuredMarks(1);
    SolveOneUnknownEquations(true);
    SetMeasuredMarks(0);
    ModelState.CurrentProgramUnit = main;
    if (CoreState.CalcErrorCode <= 0) CheckAllGuessLimits();
    if (CoreState.CalcErrorCode <= 0) BlockAllUnits();
    if (CoreState.CalcErrorCode > 0) {
      ModelState.CurrentProgramUnit = main;
      ShowLastEquationError();
      return;
    }
  }
  std::unique_ptr<TProgressDlg> progress = CreateProgressDialog();
  TProgressDlg* const outerProgress = SolverState.ProgressDlg;
  SolverState.ProgressDlg = progress.get();
  if (SolverState.ProgressDlg->Shown) {
    SolverState.ProgressDlg->ForceRedraw = 1;
    SolverState.ProgressDlg->FormActivate();
  }

  TVariableRecord* calculated = UncertaintyMainVariable(SessionState.UncertaintySettings.CalculatedVariable);
  bool solved = calculated != nullptr && CoreState.CalcErrorCode <= 0 && SolveForUncertainty();
  if (solved) {
    const std::vector<Extended> base = SaveMainValues();
    calculated->Guess = calculated->Value;
    for (int32_t k = 1; k <= MeasuredCount(); ++k) {
      if (TVariableRecord* m =
              UncertaintyMainVariable(SessionState.UncertaintySettings.MeasuredVariables[static_cast<size_t>(k)]))
        m->Guess = m->Value;
    }
    Extended sum = 0;
    for (int32_t k = 1; k <= MeasuredCount() && solved && CoreState.CalcErrorCode <= 0; ++k) {
      const int32_t index = SessionState.UncertaintySettings.MeasuredVariables[static_cast<size_t>(k)];
      TVariableRecord* m = UncertaintyMainVariable(index);
      if (m == nullptr) continue;
      const Extended x0 = m->Value;
      // The uncertainty is known before the steps, which it sizes at 0; an
      // uncertainty variable without a value is reported after them.
      const int16_t named = SessionState.UncertaintySettings.UncertaintyVariables[static_cast<size_t>(k)];
      const TVariableRecord* uv = UncertaintyMainVariable(named);
      const bool unset = named != 0 && (uv == nullptr || uv->UnknownPosition != kDeterminedVariable);
      Extended u = named == 0 ? NumericUncertainty(*m) : unset ? 0 : uv->Value;
      if (m->UncertaintyIsRelative != 0) u *= x0;
      bool clamped = false;
      Extended x1 = PerturbedValue(x0, u, true);
      ClampToLimits(index, x1, clamped);
      m->Value = x1;
      solved = SolveForUncertainty();
      const Extended y1 = calculated->Value;
      Extended x2 = PerturbedValue(x0, u, false);
      if (solved) {
        ClampToLimits(index, x2, clamped);
        m->Value = x2;
        solved = SolveForUncertainty();
      }
      const Extended y2 = calculated->Value;
      RestoreMainValues(base);
      if (!solved) break;
      const Extended d = x1 == x2 ? 0 : (y1 - y2) / (x1 - x2);
      SessionState.UncertaintySettings.PartialDerivatives[static_cast<size_t>(k)] = d;
      if (unset) {
        SetMessageArg(1, uv != nullptr ? uv->Name : std::string());
        CoreState.CalcErrorCode = kMsgUncertaintyValueUnset;
        ShowAlert(GetMessageText(kMsgUncertaintyValueUnset), kAlertWarningOk, true);
        break;
      }
      sum += (d * u) * (d * u);
    }
    // Every variable goes back to the base solution, also after an error
    // (then the sum misses terms and no uncertainty is reported).
    RestoreMainValues(base);
    if (solved && CoreState.CalcErrorCode <= 0) {
      calculated->Uncertainty = std::sqrt(sum);
      calculated->UncertaintyIsRelative = 0;
    }
    // The guesses now hold the base solution and the calculated variable
    // its uncertainty: both are saved with the document, which has changed.
    MarkDocumentChanged();
  }
  ModelState.SolveStartTicks = Platform().TickCount();
  SolverState.ProgressDlg = outerProgress;
  progress.reset();
  FreeOccurrenceLists();
}

void PropagateUncertaintyForRun() {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  TVariableRecord* calculated = UncertaintyMainVariable(SessionState.UncertaintySettings.CalculatedVariable);
  if (main == nullptr || calculated == nullptr) return;
  const int32_t run = SolverState.CurrentRun;
  const ParametricTableAccess& table = ParametricTable();
  const std::vector<Extended> base = SaveMainValues();
  Extended sum = 0;
  auto solve = [&]() {
    ModelState.CurrentProgramUnit = main;
    return SolveEquationBlocks(RunningSolveOptions()).ErrorCode == 0;
  };
  for (int32_t k = 1; k <= MeasuredCount(); ++k) {
    const int32_t index = SessionState.UncertaintySettings.MeasuredVariables[static_cast<size_t>(k)];
    TVariableRecord* m = UncertaintyMainVariable(index);
    if (m == nullptr) continue;
    const Extended x0 = m->Value;
    // The run's uncertainty is known before the steps, which it sizes at
    // 0; a run without its value is reported after them.
    Extended u = NumericUncertainty(*m);
    const int16_t named = SessionState.UncertaintySettings.UncertaintyVariables[static_cast<size_t>(k)];
    const TVariableRecord* uv = UncertaintyMainVariable(named);
    const int32_t column = uv != nullptr ? ParametricTable().ColumnOfVariable(named) : 0;
    const bool missing = uv != nullptr && (column == 0 || !table.CellEntered(run, column));
    if (uv != nullptr && !missing) {
      u = table.CellValue(table.CurrentTable(), run, column);
      if (IsBlank(u)) u = 0;
    }
    if (m->UncertaintyIsRelative != 0) u *= x0;
    // A perturbation that a bound would move is an error here: the run's
    // derivative would silently be one-sided.
    auto perturb = [&](bool up, Extended& x) {
      x = PerturbedValue(x0, u, up);
      bool clamped = false;
      ModelState.CurrentProgramUnit = main;
      ClampToLimits(index, x, clamped);
      if (clamped) {
        SetMessageArg(1, m->Name);
        CoreState.CalcErrorCode = kMsgUncertaintyCrossesBounds;
        return false;
      }
      m->Value = x;
      return true;
    };
    Extended x1 = 0, x2 = 0;
    if (!perturb(true, x1) || !solve()) {
      RestoreMainValues(base);
      return;
    }
    const Extended y1 = calculated->Value;
    if (!perturb(false, x2) || !solve()) {
      RestoreMainValues(base);
      return;
    }
    const Extended y2 = calculated->Value;
    RestoreMainValues(base);
    const Extended d = x1 == x2 ? 0 : (y1 - y2) / (x1 - x2);
    SessionState.UncertaintySettings.PartialDerivatives[static_cast<size_t>(k)] = d;
    if (missing) {
      SetMessageArg(1, uv->Name);
      SetMessageArg(2, std::to_string(run));
      CoreState.CalcErrorCode = kMsgUncertaintyRunValue;
      return;
    }
    sum += (d * u) * (d * u);
  }
  RestoreMainValues(base);
  calculated->Uncertainty = std::sqrt(sum);
  calculated->UncertaintyIsRelative = 0;
  table.SetRunUncertainty(run, calculated->Uncertainty);
}

int32_t UncertaintyColumnVariable(int32_t v) {
  for (int32_t k = 1; k <= MeasuredCount(); ++k) {
    if (SessionState.UncertaintySettings.MeasuredVariables[static_cast<size_t>(k)] == v)
      return SessionState.UncertaintySettings.UncertaintyVariables[static_cast<size_t>(k)];
  }
  return 0;
}

// --- "Determine Propagation of Uncertainty" --------------------------------------------

void TUncert::FormActivate() {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  CalculatedList.clear();
  MeasuredList.clear();
  MeasuredSelection.clear();
  if (main == nullptr) return;
  ModelState.CurrentProgramUnit = main;
  if (TableMode) {
    HelpContext = 204;
    const ParametricTableAccess& table = ParametricTable();
    for (int32_t c = 1; c <= table.ColumnCount(); ++c) {
      const int32_t var = table.ColumnVariable(table.CurrentTable(), c);
      if (main->Variable(var) == nullptr) continue;
      (table.CellEntered(table.FirstRunOfRange(), c) ? MeasuredList : CalculatedList)
          .push_back(static_cast<int16_t>(var));
    }
  } else {
    HelpContext = 203;
    SolveOneUnknownEquations(true);
    ModelState.CurrentProgramUnit = main;
    for (int32_t k = 1; k <= main->UsedVariableCount; ++k) {
      const int16_t var = main->UsedVariableList[static_cast<size_t>(k)];
      const TVariableRecord* v = main->Variable(var);
      if (v == nullptr) continue;
      (v->UnknownPosition != kDeterminedVariable ? CalculatedList : MeasuredList).push_back(var);
    }
  }
  CalculatedChoice = CalculatedList.empty() ? int16_t{0} : CalculatedList.front();
  for (int16_t var : CalculatedList) {
    if (main->Variable(var)->UncertaintyKind == 0) {
      CalculatedChoice = var;
      break;
    }
  }
  for (int16_t var : MeasuredList) {
    const int16_t kind = main->Variable(var)->UncertaintyKind;
    if (kind >= 1 && kind <= kMaxMeasuredVariables) MeasuredSelection.push_back(var);
  }
  MovableLabelsShown = false;
  if (!TableMode) {
    for (int16_t var : CalculatedList) {
      if (main->Variable(var)->MeasuredMark < 0) MovableLabelsShown = true;
    }
  }
}

bool TUncert::Include(int16_t variable) {
  const TVariableRecord* v = UncertaintyMainVariable(variable);
  auto at = std::find(CalculatedList.begin(), CalculatedList.end(), variable);
  if (v == nullptr || v->MeasuredMark >= 0 || at == CalculatedList.end() || CalculatedList.size() < 2) return false;
  CalculatedList.erase(at);
  MeasuredList.push_back(variable);
  MeasuredSelection.push_back(variable);
  CalculatedChoice = CalculatedList.front();
  return true;
}

void TUncert::StoreChoice(const TUncertChoices& choices, bool check, bool& repeatPass, bool& staysOpen) {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  staysOpen = false;
  LimitExceeded = false;
  for (int16_t var : choices.Included) Include(var);
  for (int32_t i = 1; i <= main->VariableCount; ++i) main->Variable(i)->UncertaintyKind = kNoUncertaintyKind;
  SessionState.UncertaintySettings.MeasuredCount = 0;
  SessionState.UncertaintySettings.CalculatedVariable = choices.CalculatedVariable;
  if (TVariableRecord* c = main->Variable(choices.CalculatedVariable)) c->UncertaintyKind = 0;
  for (size_t i = 0; i < MeasuredList.size(); ++i) {
    const int16_t var = MeasuredList[i];
    if (std::find(choices.Measured.begin(), choices.Measured.end(), var) == choices.Measured.end()) continue;
    TVariableRecord* v = main->Variable(var);
    if (v == nullptr) continue;
    if (SessionState.UncertaintySettings.MeasuredCount >= kMaxMeasuredVariables) {
      // The record holds 30. Cutting the choice silently before the grid
      // would leave the user entering uncertainties for a set that is not
      // the one chosen: both buttons say so and the dialog stays.
      ShowAlert("Uncertainty analysis is limited to a maximum of " + std::to_string(kMaxMeasuredVariables) +
                    " measured variables.",
                kAlertInfoOk, true);
      staysOpen = true;
      LimitExceeded = true;
      return;
    }
    const int32_t k = ++SessionState.UncertaintySettings.MeasuredCount;
    SessionState.UncertaintySettings.MeasuredVariables[static_cast<size_t>(k)] = var;
    if (check && IsBlank(v->Uncertainty)) {
      if (ShowAlert("The uncertainty for each measured variable must be specified.  Do you wish to do that now?",
                    kAlertInfoYesNo, true) == kResultYes) {
        staysOpen = true;
        return;
      }
    }
    v->UncertaintyKind = static_cast<int16_t>(i + 1);
    if (v->MeasuredMark == -1) repeatPass = true;
    v->MeasuredMark = 1;
  }
  if (TableMode) {
    const ParametricTableAccess& table = ParametricTable();
    const int32_t first = std::max(choices.FirstRun, 1);
    const int32_t last = std::min(std::max(choices.LastRun, first), table.RowCount());
    table.SetRunRange(first, last);
  }
}

bool TUncert::OKClick(const TUncertChoices& choices, bool& repeatPass) {
  bool staysOpen = false;
  StoreChoice(choices, true, repeatPass, staysOpen);
  if (passRun_) repeatPass = true;
  return !staysOpen;
}

bool TUncert::SetUncertBClick(const TUncertChoices& choices) {
  bool repeatPass = false;
  bool staysOpen = false;
  StoreChoice(choices, false, repeatPass, staysOpen);
  if (staysOpen) return false;
  // A variable moved from the calculated list was only marked by the pass
  // and still holds its guess. As a measured variable its equation fixes it
  // now: the grid shows that value, and switching its uncertainty between
  // absolute and relative divides or multiplies by it. An error of the pass
  // is left to OK, which repeats it.
  if (repeatPass && !TableMode && ModelState.MainProgramUnit != nullptr) {
    const int32_t savedError = CoreState.CalcErrorCode;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    SolveOneUnknownEquations(true);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    CoreState.CalcErrorCode = savedError;
    passRun_ = true;
  }
  return true;
}

void TUncert::FormDestroy() {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  for (int32_t i = 1; i <= main->VariableCount; ++i) main->Variable(i)->MeasuredMark = 0;
}

// --- "Uncertainties of Measured Variables" ---------------------------------------------

namespace {

TVariableRecord* RowVariable(int32_t row) {
  if (row < 1 || row > MeasuredCount()) return nullptr;
  return UncertaintyMainVariable(SessionState.UncertaintySettings.MeasuredVariables[static_cast<size_t>(row)]);
}

TDisplayFormat FormatOf(const TVariableRecord& v) { return TDisplayFormat{v.Style, v.Digits}; }

int32_t FindMainVariable(const std::string& name) {
  const int32_t saved = CoreState.CalcErrorCode;
  TProgramUnitRecord* savedUnit = ModelState.CurrentProgramUnit;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  const int32_t i = FindVariable(name);
  ModelState.CurrentProgramUnit = savedUnit;
  CoreState.CalcErrorCode = saved;
  return i;
}

bool IsNumberEntry(const std::string& text) {
  return !text.empty() && std::string("0123456789.").find(text[0]) != std::string::npos;
}

}  // namespace

void TMeasuredUncertainties::FormActivate() {
  HelpContext = TableMode ? 204 : 203;
  RowCount = MeasuredCount();
  savedUncertainty_.clear();
  savedRelative_.clear();
  for (int32_t k = 1; k <= RowCount; ++k) {
    const TVariableRecord* v = RowVariable(k);
    savedUncertainty_.push_back(v != nullptr ? v->Uncertainty : BlankValue);
    savedRelative_.push_back(v != nullptr ? v->UncertaintyIsRelative : 0);
  }
  StartRow = 1;
  const TVariableRecord* first = RowVariable(1);
  StartColumn = first != nullptr && first->UncertaintyIsRelative != 0 ? 4 : 3;
  pending_.clear();
}

std::string TMeasuredUncertainties::CellText(int32_t row, int32_t column) const {
  const TVariableRecord* v = RowVariable(row);
  if (v == nullptr) return "";
  switch (column) {
    case 0: return v->Name;
    case 1: return FormatValue(FormatOf(*v), v->Value);
    case 2: return v->Units;
    case 3:
    case 4: {
      const bool relative = v->UncertaintyIsRelative != 0;
      if ((column == 3) == relative) return "";
      for (const Pending& p : pending_) {
        if (p.row == row && p.column == column) return p.text;
      }
      if (IsBlank(v->Uncertainty)) return "unspecified";
      const int16_t named = SessionState.UncertaintySettings.UncertaintyVariables[static_cast<size_t>(row)];
      if (const TVariableRecord* uv = UncertaintyMainVariable(named)) return uv->Name;
      return column == 3 ? FormatValue(FormatOf(*v), v->Uncertainty)
                         : FormatValue(TDisplayFormat{3, 3}, v->Uncertainty);
    }
    default: return "";
  }
}

std::string TMeasuredUncertainties::EditText(int32_t row, int32_t column) const {
  const TVariableRecord* v = RowVariable(row);
  if (v == nullptr) return "";
  if (column == 2) return v->Units;
  const int16_t named = SessionState.UncertaintySettings.UncertaintyVariables[static_cast<size_t>(row)];
  if (const TVariableRecord* uv = UncertaintyMainVariable(named)) return uv->Name;
  if (IsBlank(v->Uncertainty)) return "unspecified";
  return FormatValue(FormatOf(*v), v->Uncertainty);
}

void TMeasuredUncertainties::StoreEdit(int32_t row, int32_t column, const std::string& text, bool allBelow) {
  const int32_t last = allBelow ? RowCount : row;
  std::string entry = text;
  if (column == 3 || column == 4) {
    RemoveBlanks(entry);
    if (entry.empty()) return;
    pending_.clear();
    pending_.push_back(Pending{row, column, entry});
  }
  for (int32_t r = row; r <= last; ++r) {
    TVariableRecord* v = RowVariable(r);
    if (v == nullptr) continue;
    if (column == 2) {
      v->Units = text.substr(0, 30);
      v->UnitsInferred = 0;
      continue;
    }
    if (column != 3 && column != 4) continue;
    int16_t& named = SessionState.UncertaintySettings.UncertaintyVariables[static_cast<size_t>(r)];
    Extended value = 0;
    if (IsNumberEntry(entry) && TryStrToReal(entry, value)) {
      v->Uncertainty = value;
      named = 0;
    } else {
      const int32_t i = FindMainVariable(entry);
      named = static_cast<int16_t>(i);
      const TVariableRecord* uv = UncertaintyMainVariable(i);
      v->Uncertainty = uv != nullptr && uv->UnknownPosition == kDeterminedVariable ? uv->Value : 0;
    }
    v->UncertaintyIsRelative = column == 4 ? 1 : 0;
  }
}

bool TMeasuredUncertainties::CheckPendingEntry() {
  if (pending_.empty()) return true;
  const Pending p = pending_.front();
  std::string text = p.text;
  TrimShort(text);
  int32_t error = 0;
  if (!text.empty() && !IsNumberEntry(text)) {
    const int32_t i = FindMainVariable(text);
    const TVariableRecord* uv = UncertaintyMainVariable(i);
    if (uv == nullptr) {
      SetMessageArg(1, text);
      error = kMsgUnknownVariable;
    } else if (TableMode) {
      const ParametricTableAccess& table = ParametricTable();
      const int32_t column = ParametricTable().ColumnOfVariable(i);
      if (column == 0 || !table.CellEntered(table.FirstRunOfRange(), column)) {
        const TVariableRecord* measured = RowVariable(p.row);
        SetMessageArg(1, uv->Name);
        SetMessageArg(2, measured != nullptr ? measured->Name : std::string());
        error = kMsgUncertaintyNotInTable;
      }
    } else if (uv->UnknownPosition != kDeterminedVariable) {
      SetMessageArg(1, uv->Name);
      error = kMsgUncertaintyValueUnset;
    }
  } else if (!text.empty()) {
    Extended value = 0;
    if (!TryStrToReal(text, value)) {
      SetMessageArg(1, text);
      error = kMsgUnknownVariable;
    }
  }
  if (error == 0) {
    pending_.clear();
    return true;
  }
  ShowAlert(GetMessageText(error), kAlertErrorOk, true);
  FocusRow = p.row;
  return false;
}

void TMeasuredUncertainties::ClickCell(int32_t row, int32_t column) {
  TVariableRecord* v = RowVariable(row);
  if (v == nullptr) return;
  if (column == 4 && v->UncertaintyIsRelative == 0) {
    if (!IsBlank(v->Uncertainty) && v->Value != 0) v->Uncertainty /= v->Value;
    v->UncertaintyIsRelative = 1;
  } else if (column == 3 && v->UncertaintyIsRelative != 0) {
    if (!IsBlank(v->Uncertainty)) v->Uncertainty *= v->Value;
    v->UncertaintyIsRelative = 0;
  }
}

bool TMeasuredUncertainties::OKClick() {
  if (!CheckPendingEntry()) return false;
  for (int32_t k = 1; k <= RowCount; ++k) {
    const TVariableRecord* v = RowVariable(k);
    if (v != nullptr && IsBlank(v->Uncertainty)) {
      ThrottledBeep();
      FocusRow = k;
      return false;
    }
  }
  return true;
}

void TMeasuredUncertainties::Cancel() {
  for (int32_t k = 1; k <= RowCount && static_cast<size_t>(k) <= savedUncertainty_.size(); ++k) {
    if (TVariableRecord* v = RowVariable(k)) {
      v->Uncertainty = savedUncertainty_[static_cast<size_t>(k) - 1];
      v->UncertaintyIsRelative = savedRelative_[static_cast<size_t>(k) - 1];
    }
  }
  pending_.clear();
}

// --- The command -----------------------------------------------------------------------

void SetUncertaintyDialogView(UncertaintyDialogView* view) { SessionState.Seams.UncertaintyDialog = view; }

bool ShowUncertaintyDialog(bool tableMode, bool& repeatPass) {
  repeatPass = false;
  TUncert dialog(tableMode);
  dialog.FormActivate();
  TUncertChoices choices;
  choices.CalculatedVariable = dialog.CalculatedChoice;
  choices.Measured = dialog.MeasuredSelection;
  choices.FirstRun = ParametricTable().FirstRunOfRange();
  choices.LastRun = ParametricTable().LastRunOfRange();
  bool accepted = false;
  if (SessionState.Seams.UncertaintyDialog == nullptr) {
    accepted = !choices.Measured.empty() && dialog.OKClick(choices, repeatPass);
  } else {
    // The user may go back and forth between the two dialogs; a view that
    // keeps asking for the grid ends after many rounds.
    for (int round = 0; round < 1000 && !accepted; ++round) {
      bool setUncertainties = false;
      if (!SessionState.Seams.UncertaintyDialog->Choose(dialog, choices, setUncertainties)) break;
      if (!setUncertainties && dialog.OKClick(choices, repeatPass)) {
        accepted = true;
        break;
      }
      // Refused for the limit: the dialog stays, no grid.
      if (dialog.LimitExceeded) {
        choices.Included.clear();
        continue;
      }
      if (!dialog.SetUncertBClick(choices)) {
        choices.Included.clear();
        continue;
      }
      TMeasuredUncertainties grid(tableMode);
      grid.FormActivate();
      if (!SessionState.Seams.UncertaintyDialog->EditUncertainties(grid)) grid.Cancel();
      choices.Included.clear();
    }
  }
  dialog.FormDestroy();
  return accepted;
}

bool RunUncertaintyPropagation() {
  ModelState.UncertaintyMode = true;
  CompileEquations(false, false);
  // The analysis needs as many equations as variables; the compile has
  // said what is wrong.
  if (CoreState.CalcErrorCode > 0 || !ModelState.EquationsCompiled || SessionState.DegreesOfFreedom != 0) {
    ModelState.UncertaintyMode = false;
    return false;
  }
  bool repeatPass = false;
  if (!ShowUncertaintyDialog(false, repeatPass)) {
    ModelState.UncertaintyMode = false;
    return false;
  }
  {
    // The analysis is a command of its own, its Elapsed Time counted from
    // the dialog's OK, as Min/Max's is: its solves and its perturbed runs
    // stop at the one deadline, with the time limit's error.
    const TCommandScope command(TCommandContext{});
    CalculateUncertainty(repeatPass);
    if (command.TakeItsDeadlineStop()) ShowAlert(GetMessageText(kMsgTimeLimit), kAlertErrorOk, true);
  }
  // While the mode stays set the Solution window lists the analysis and
  // UNCERTAINTYOF gives the uncertainties; the next calculate command
  // clears it.
  if (CoreState.CalcErrorCode > 0 || !ModelState.SolutionAvailable) {
    ModelState.UncertaintyMode = false;
    return false;
  }
  return true;
}

}  // namespace voq
