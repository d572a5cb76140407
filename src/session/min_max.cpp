#include "session/min_max.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "core/byte_layout.h"
#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/program_flags.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/parametric_table_access.h"
#include "model/program_units.h"
#include "model/running_options.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/command_context.h"
#include "session/problem_summary.h"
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

constexpr int32_t kMaxStoredCalls = std::numeric_limits<int16_t>::max();
// How often a search of several variables starts again from a lower point
// its look around found, before it says where it stopped short.
constexpr int32_t kSearchRestarts = 2;

TProgramUnitRecord& Main() { return *ModelState.MainProgramUnit; }

TVariableRecord* MainVariable(int32_t i) {
  return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(i) : nullptr;
}

// Errors 385 and 386: the text with the Debug window offered.
void OfferDebugWindow() {
  CoreState.MessageText = GetMessageText(CoreState.CalcErrorCode) + GetMessageText(kMsgShowDebugQuestion);
  if (ShowAlert(CoreState.MessageText, kAlertErrorYesNo, true) == kResultYes) {
    SessionState.DebugProgramUnit = ModelState.MainProgramUnit;
    SolveServices().ShowDebugWindow(ModelState.MainProgramUnit, 0);
  }
  ModelState.MinMaxMode = false;
}

// The objective evaluation over the model: the independent variables of
// MinMaxSetup in the main program, each trial point a solve of the rest.
class ModelProblem : public TMinMaxProblem {
 public:
  // Every point is solved to the options of the optimisation's solve.
  ModelProblem(TMinMaxSearch& search, const TSolveOptions& options) : s_(search), options_(options) {}

  TVariableRecord* Independent(int32_t i) {
    return MainVariable(SessionState.MinMaxSetup.IndependentVariables[static_cast<size_t>(i)]);
  }
  TVariableRecord* Objective() { return MainVariable(SessionState.MinMaxSetup.ObjectiveVariable); }

  Extended LowerLimit(int32_t i) override {
    const TVariableRecord* v = Independent(i);
    return v != nullptr ? v->LowerLimit : 0;
  }
  Extended UpperLimit(int32_t i) override {
    const TVariableRecord* v = Independent(i);
    return v != nullptr ? v->UpperLimit : 0;
  }
  void SetIndependentValue(int32_t i, Extended x) override {
    if (TVariableRecord* v = Independent(i)) v->Value = x;
  }
  Extended IndependentValue(int32_t i) override {
    const TVariableRecord* v = Independent(i);
    return v != nullptr ? v->Value : 0;
  }
  Extended BestValue() override { return SessionState.MinMaxBestValue; }
  const TMinMaxVector& BestPoint() override { return SessionState.MinMaxBestPoint; }

  // The objective at the current values for a gradient's difference: a
  // call like a line search's, checked against the limit as LineFunction
  // checks its own (a search that went on past it unnoticed would end
  // without an error and without a solution).
  Extended SolvedObjective() override {
    const Extended f = Solved();
    if (SessionState.MinMaxCallCount > SessionState.MinMaxSetup.MaxFunctionCalls && CoreState.CalcErrorCode <= 0)
      CoreState.CalcErrorCode = kMsgCallLimit;
    return f;
  }

  // From here on a point that cannot be solved is a trial refused, the
  // start too (see RejectedTrial).
  void AcceptFailedTrials() { started_ = true; }

  // The point the search ended at could not be solved, or none it tried
  // could: that failure is the answer, said as it was raised.
  bool LastFailed() const { return lastFailed_; }
  bool EndedOnFailure() const {
    return failure_.Kept.Code > 0 && (lastFailed_ || IsBlank(SessionState.MinMaxBestValue));
  }
  void PutBackFailure() const {
    failure_.Kept.PutBack();
    CoreState.MessageText = failure_.Text;
  }

  Extended ObjectiveAtPoint(const TMinMaxVector& p) override {
    for (int32_t i = 1; i <= s_.n; ++i) {
      TVariableRecord* v = Independent(i);
      if (v == nullptr) continue;
      v->Value = std::clamp(p[i], v->LowerLimit, v->UpperLimit);
    }
    const Extended f = Penalised(Solved());
    if (f < SessionState.MinMaxBestValue) {
      SessionState.MinMaxBestValue = f;
      SessionState.MinMaxBestPoint = p;
    }
    return f;
  }

  Extended ObjectiveAtValue(Extended x) {
    SetIndependentValue(1, x);
    const Extended f = Penalised(Solved());
    if (f < SessionState.MinMaxBestValue) {
      SessionState.MinMaxBestValue = f;
      SessionState.MinMaxBestPoint[1] = x;
    }
    return f;
  }

  // The objective at x for a look around the point a search found: no
  // call counted and no question after a failure to converge; BlankValue
  // where the equations cannot be solved.
  Extended Probe(Extended x) {
    SetIndependentValue(1, x);
    return ProbeHere();
  }
  // The same at a point of every independent variable.
  Extended ProbeAt(const TMinMaxVector& p) {
    for (int32_t i = 1; i <= s_.n; ++i) SetIndependentValue(i, p[i]);
    return ProbeHere();
  }
  Extended ProbeHere() {
    Main().IterationCount = 1;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    if (Main().UnknownCount > 0) {
      const TSolveSummary solve = SolveEquationBlocks(options_);
      if (CoreState.CalcErrorCode > 0 || !solve.Converged) {
        CoreState.CalcErrorCode = 0;
        return BlankValue;
      }
    }
    const TVariableRecord* obj = Objective();
    return obj != nullptr ? Penalised(obj->Value * SessionState.MinMaxSign) : BlankValue;
  }

  Extended LineFunction(Extended t) override {
    CheckUserAbort();
    Extended f;
    if (s_.n <= 1) {
      f = ObjectiveAtValue(t);
    } else {
      TMinMaxVector point{};
      for (int32_t i = 1; i <= s_.n; ++i) point[i] = s_.p[i] + t * s_.xi[i];
      f = ObjectiveAtPoint(point);
    }
    if (SessionState.MinMaxCallCount > SessionState.MinMaxSetup.MaxFunctionCalls && CoreState.CalcErrorCode <= 0)
      CoreState.CalcErrorCode = kMsgCallLimit;
    return f;
  }

 private:
  // The objective at the current values, the equations solved first;
  // BlankValue at a trial point where they cannot be (RejectedTrial).
  Extended Solved() {
    Main().IterationCount = 1;
    SolveIfNeeded();
    if (RejectedTrial()) return BlankValue;
    const TVariableRecord* obj = Objective();
    return obj != nullptr ? obj->Value * SessionState.MinMaxSign : 0;
  }
  // Every point counts as a call, also one without equations left to solve,
  // so that the call limit ends every search.
  void SolveIfNeeded() {
    if (CoreState.CalcErrorCode > 0) return;
    if (Main().UnknownCount > 0) {
      SolveAtPoint(options_);
    } else {
      ++SessionState.MinMaxCallCount;
    }
  }
  // The search chooses its trial points itself: one where the equations
  // fail (a logarithm of a negative number, a division by zero, a set
  // singular there) says nothing of the objective elsewhere, so it is a
  // trial refused, as a point whose equations are not satisfied is, and the
  // search steps back from it. Only the user's start (the first point
  // evaluated, where a search of several variables takes its first
  // gradient) and the point the search ends at answer with their error
  // (EndedOnFailure), and the errors that end any calculation (the call
  // and time limits, a cancelled question, memory, Esc) end the search.
  bool RejectedTrial() {
    lastFailed_ = false;
    const int32_t code = CoreState.CalcErrorCode;
    if (code <= 0) {
      started_ = true;
      return false;
    }
    if (!started_ || CoreState.AbortRequested || code == kMsgCallLimit || code == kMsgCancelled ||
        code == kMsgTimeLimit || code == kMsgOutOfMemory)
      return false;
    failure_ = {TKeptCalcError{}, CoreState.MessageText};
    lastFailed_ = true;
    CoreState.CalcErrorCode = 0;
    return true;
  }

  // A point whose equations are not satisfied is never the optimum.
  Extended Penalised(Extended f) const {
    if (std::fabs(Main().MaxResidual) > options_.RelativeResidualTolerance) return BlankValue;
    return f;
  }

  TMinMaxSearch& s_;
  const TSolveOptions& options_;
  // A point has been solved (the search's own trials may fail from here on).
  bool started_ = false;
  // The last trial refused for an error, and whether the last evaluation was.
  struct {
    TKeptCalcError Kept{0, 0, {}};
    std::string Text;
  } failure_;
  bool lastFailed_ = false;
};

// What a solve writes, kept aside while the point a search found is looked
// around, so the values shown are those of the point itself.
class TSolvedValues {
 public:
  TSolvedValues() {
    for (const TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
      if (unit == nullptr) continue;
      for (int32_t i = 1; i <= unit->VariableCount; ++i)
        if (const TVariableRecord* v = unit->Variable(i)) values_.push_back(v->Value);
      for (const TEquationRecord* e = unit->FirstEquation; e != nullptr; e = e->Next) {
        values_.push_back(e->Residual);
        values_.push_back(e->RelativeResidual);
      }
      values_.push_back(unit->MaxResidual);
    }
  }
  void Restore() const {
    size_t k = 0;
    for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
      if (unit == nullptr) continue;
      for (int32_t i = 1; i <= unit->VariableCount; ++i)
        if (TVariableRecord* v = unit->Variable(i)) v->Value = values_[k++];
      for (TEquationRecord* e = unit->FirstEquation; e != nullptr; e = e->Next) {
        e->Residual = values_[k++];
        e->RelativeResidual = values_[k++];
      }
      unit->MaxResidual = values_[k++];
    }
  }

 private:
  std::vector<Extended> values_;
};

// What the look around the point a one-variable search stopped at found.
struct TPointCheck {
  // The objective rises as much one step away as ten, or drops: a pole or
  // a jump, not a minimum.
  bool Jump = false;
  // A lower value beside the point (the minimised quantity, at LowerAt).
  bool LowerBeside = false;
  Extended LowerAt = 0;
  Extended LowerValue = 0;
};

// The look around the point x (minimised quantity f) where a one-variable
// search over [a, b] from x0 stopped. Beside a pole (w = 1/(x-2)) or a jump
// the search closes in on the point where the objective falls without end
// and stops there at its tolerance, with a value that means nothing; and a
// search may stop where the objective still falls. Near a minimum the
// objective rises from it as the square of the step h (or, at a kink or a
// bound, as the step): ten steps rise at least twice as much as one. Beside
// a pole or a jump one step and ten rise alike. h is ten times what the
// searches resolve (golden section: the tolerance itself; quadratic
// approximations: the tolerance times |x| or |x0|); a side beyond a bound
// is not looked at, nor one where the rise is below the solves' noise.
TPointCheck CheckPointFound(ModelProblem& problem, Extended x, Extended f, Extended a, Extended b, Extended x0,
                            Extended tolerance) {
  TPointCheck check;
  if (IsBlank(f) || !(b > a)) return check;
  const Extended h = 10 * std::fabs(tolerance) * std::max({Extended(1), std::fabs(x), std::fabs(x0)});
  if (!(h > 0)) return check;
  const TSolvedValues solved;
  for (const Extended side : {Extended(1), Extended(-1)}) {
    const Extended near = x + side * h;
    const Extended far = x + side * 10 * h;
    if (far < a || far > b) continue;
    const Extended fNear = problem.Probe(near);
    const Extended fFar = problem.Probe(far);
    if (IsBlank(fNear) || IsBlank(fFar)) continue;
    const Extended noise = 1E-6L * std::max({std::fabs(f), std::fabs(fNear), std::fabs(fFar)});
    const Extended riseNear = fNear - f;
    const Extended riseFar = fFar - f;
    if (riseNear >= -noise && riseFar > noise && riseNear > riseFar / 2) check.Jump = true;
    for (const auto& [at, value] : {std::pair{near, fNear}, std::pair{far, fFar}}) {
      if (value - f >= -noise || (check.LowerBeside && value >= check.LowerValue)) continue;
      check.LowerBeside = true;
      check.LowerAt = at;
      check.LowerValue = value;
    }
  }
  solved.Restore();
  return check;
}

// What the look around the point a search of several variables stopped at
// found: a lower value (of the minimised quantity) at LowerAt.
struct TPointCheckSeveral {
  bool LowerBeside = false;
  TMinMaxVector LowerAt{};
  Extended LowerValue = 0;
};

// In a curved valley no single variable leads lower, yet the point is no
// minimum: a search whose line steps all came out short stops there (the
// direct search at the tolerance of its lines). The central-difference
// gradient shows the way down: steps along its steepest descent, measured
// in each variable's range, from a tenth of the box down to 1E-8 of it.
void LookDownhill(ModelProblem& problem, int32_t n, const TMinMaxVector& x, Extended f, TPointCheckSeveral& check) {
  TMinMaxVector d{};
  Extended largest = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const Extended range = problem.UpperLimit(i) - problem.LowerLimit(i);
    if (!(range > 0) || !std::isfinite(range)) continue;
    const Extended h = 1E-6L * std::max(std::fabs(x[i]), 1E-3L * range);
    TMinMaxVector at = x;
    at[i] = std::clamp(x[i] - h, problem.LowerLimit(i), problem.UpperLimit(i));
    const Extended below = problem.ProbeAt(at);
    const Extended xBelow = at[i];
    at[i] = std::clamp(x[i] + h, problem.LowerLimit(i), problem.UpperLimit(i));
    const Extended above = problem.ProbeAt(at);
    if (IsBlank(below) || IsBlank(above) || at[i] == xBelow) continue;
    // Scaled steepest descent: dz = -g*range, dx = dz*range.
    d[i] = -(above - below) / (at[i] - xBelow) * range * range;
    largest = std::max(largest, std::fabs(d[i]) / range);
  }
  if (!(largest > 0) || !std::isfinite(largest)) return;
  for (Extended step = 0.1L; step >= 1E-8L; step /= 10) {
    TMinMaxVector at = x;
    for (int32_t i = 1; i <= n; ++i)
      at[i] = std::clamp(x[i] + step / largest * d[i], problem.LowerLimit(i), problem.UpperLimit(i));
    const Extended value = problem.ProbeAt(at);
    if (IsBlank(value)) continue;
    const Extended noise = 1E-6L * std::max(std::fabs(f), std::fabs(value));
    if (value - f >= -noise || (check.LowerBeside && value >= check.LowerValue)) continue;
    check.LowerBeside = true;
    check.LowerAt = at;
    check.LowerValue = value;
  }
}

// The look around the point where a search of several variables stopped,
// one variable at a time, as CheckPointFound looks around one: near and
// ten times as far, inside the bounds. Its stop tests (a step small against
// the coordinates, or the minimised quantity changing by less than 1E-7 of
// itself) can pass short of the minimum, on a bound or beside one.
TPointCheckSeveral CheckPointFoundSeveral(ModelProblem& problem, int32_t n, Extended tolerance) {
  TPointCheckSeveral check;
  const Extended f = SessionState.MinMaxBestValue;
  if (IsBlank(f)) return check;
  TMinMaxVector x{};
  for (int32_t i = 1; i <= n; ++i) x[i] = problem.IndependentValue(i);
  const TSolvedValues solved;
  for (int32_t i = 1; i <= n; ++i) {
    const Extended h = 10 * std::fabs(tolerance) * std::max(Extended(1), std::fabs(x[i]));
    if (!(h > 0)) continue;
    for (const Extended step : {h, -h, 10 * h, -10 * h}) {
      TMinMaxVector at = x;
      at[i] = x[i] + step;
      if (at[i] < problem.LowerLimit(i) || at[i] > problem.UpperLimit(i)) continue;
      const Extended value = problem.ProbeAt(at);
      if (IsBlank(value)) continue;
      const Extended noise = 1E-6L * std::max(std::fabs(f), std::fabs(value));
      if (value - f >= -noise || (check.LowerBeside && value >= check.LowerValue)) continue;
      check.LowerBeside = true;
      check.LowerAt = at;
      check.LowerValue = value;
    }
  }
  if (!check.LowerBeside) LookDownhill(problem, n, x, f, check);
  for (int32_t i = 1; i <= n; ++i) problem.SetIndependentValue(i, x[i]);
  solved.Restore();
  return check;
}

// "x = 1, y = 2" in each variable's display format.
std::string PointText(ModelProblem& problem, int32_t n, const TMinMaxVector& p) {
  std::string text;
  for (int32_t i = 1; i <= n; ++i) {
    const TVariableRecord* v = problem.Independent(i);
    if (v == nullptr) continue;
    if (!text.empty()) text += ", ";
    text += v->Name + " = " + FormatValue(TDisplayFormat{v->Style, v->Digits}, p[i]);
  }
  return text;
}

// The error of a search the call limit ended: where it stopped, in words.
void SayCallLimitReached(ModelProblem& problem, int32_t n) {
  const TVariableRecord* obj = problem.Objective();
  if (obj == nullptr) return;
  const bool maximise = SessionState.MinMaxSign < 0;
  const TDisplayFormat wFormat{obj->Style, obj->Digits};
  TMinMaxVector here{};
  for (int32_t i = 1; i <= n; ++i) here[i] = problem.IndependentValue(i);
  const std::string value = IsBlank(SessionState.MinMaxBestValue)
                                ? std::string()
                                : " (" + obj->Name + " = " +
                                      FormatValue(wFormat, SessionState.MinMaxBestValue * SessionState.MinMaxSign) +
                                      ")";
  const std::string text = "The search for the " + std::string(maximise ? "maximum" : "minimum") + " of " +
                           obj->Name + " reached its limit of " +
                           std::to_string(SessionState.MinMaxSetup.MaxFunctionCalls) +
                           " function calls before it converged: it stopped at " + PointText(problem, n, here) +
                           value + ".";
  CoreState.CalcErrorCode = kMsgPreparedText;
  CoreState.MessageText = text.substr(0, kMessageTextLength);
}

// The call limit was reached: double it and go on, or keep the best point.
bool ContinueAfterCallLimit(bool& stop) {
  Platform().SetBusyCursor(0);
  if (ShowAlert(GetMessageText(kMsgIterationLimitQuestion), kAlertInfoYesNo, true) == kResultYes) {
    stop = false;
    const int64_t doubled = static_cast<int64_t>(SessionState.MinMaxSetup.MaxFunctionCalls) * 2;
    SessionState.MinMaxSetup.MaxFunctionCalls =
        static_cast<int32_t>(std::min<int64_t>(doubled, std::numeric_limits<int32_t>::max()));
    Platform().SetBusyCursor(1);
    return true;
  }
  stop = true;
  CoreState.CalcErrorCode = 0;
  SessionState.MinMaxCallCount -= 1;
  return false;
}

// One independent variable: a line search between its bounds, from its
// guess; a point the check around it refutes is said in words.
void SearchOneIndependent(ModelProblem& problem, TMinMaxSearch& search, bool& stop) {
  TVariableRecord* x = problem.Independent(1);
  const Extended a = x->LowerLimit;
  const Extended b = x->UpperLimit;
  search.x0 = x->Guess;
  Extended value = 0;
  Extended abscissa = 0;
  // Both methods try points across the whole range (its ends, golden
  // sections of it), each a trial: the range may reach where the equations
  // fail (an end at sqrt(x - 1) = sqrt(-1)) with the minimum inside.
  problem.AcceptFailedTrials();
  do {
    CoreState.CalcErrorCode = 0;
    stop = false;
    search.Bracket = TBracketRecord{};
    value = 0;
    abscissa = 0;
    if (SessionState.MinMaxSetup.Method == 2) {
      problem.LineFunction(a);
      if (CoreState.CalcErrorCode <= 0) problem.LineFunction(b);
      if (CoreState.CalcErrorCode <= 0) {
        search.Bracket.A.x = a;
        search.Bracket.B.x = b;
        search.Bracket.X.x = search.x0;
        search.Bracket.X.f = problem.LineFunction(search.x0);
        search.Bracket.X.HasValue = true;
        if (CoreState.CalcErrorCode <= 0) BrentQuadraticSearch(search, value, abscissa);
      }
    } else {
      search.Bracket.A.x = a;
      search.Bracket.B.x = b;
      GoldenSectionSearch(search, value, abscissa);
    }
    if (CoreState.CalcErrorCode == kMsgCallLimit) ContinueAfterCallLimit(stop);
  } while (CoreState.CalcErrorCode == kMsgCallLimit && !stop);
  // The golden section ends at the point it tried last, which may be one
  // refused: the best point it found is its answer.
  if (!stop && CoreState.CalcErrorCode <= 0 && problem.LastFailed() && !IsBlank(SessionState.MinMaxBestValue)) {
    abscissa = SessionState.MinMaxBestPoint[1];
    value = problem.ObjectiveAtValue(abscissa);
  }
  if (!stop && CoreState.CalcErrorCode <= 0 && problem.EndedOnFailure()) problem.PutBackFailure();
  if (!stop && CoreState.CalcErrorCode <= 0) {
    const TPointCheck check =
        CheckPointFound(problem, abscissa, value, a, b, search.x0, SessionState.MinMaxSetup.Tolerance);
    if (check.Jump || check.LowerBeside) {
      const TVariableRecord* obj = problem.Objective();
      const bool maximise = SessionState.MinMaxSign < 0;
      const TDisplayFormat xFormat{x->Style, x->Digits};
      const TDisplayFormat wFormat{obj->Style, obj->Digits};
      const std::string found = obj->Name + " = " + FormatValue(wFormat, value * SessionState.MinMaxSign);
      std::string text;
      if (check.Jump) {
        text = obj->Name + (maximise ? " has no maximum" : " has no minimum") + " between the bounds of " + x->Name +
               ": near " + x->Name + " = " + FormatValue(xFormat, abscissa) + " it " +
               (maximise ? "rises" : "falls") + " without end or jumps (" + found + " where the search stopped).";
      } else {
        text = "The search for the " + std::string(maximise ? "maximum" : "minimum") + " of " + obj->Name +
               " stopped at " + x->Name + " = " + FormatValue(xFormat, abscissa) + " (" + found + "), where " +
               obj->Name + " is not " + (maximise ? "greatest" : "least") + ": it is " +
               FormatValue(wFormat, check.LowerValue * SessionState.MinMaxSign) + " at " + x->Name + " = " +
               FormatValue(xFormat, check.LowerAt) + ".";
      }
      CoreState.CalcErrorCode = kMsgPreparedText;
      CoreState.MessageText = text.substr(0, kMessageTextLength);
    }
  }
}

// Several independent variables: a search in their space, started again
// from a lower point the look around finds.
void SearchSeveralIndependents(ModelProblem& problem, TMinMaxSearch& search, int32_t n, bool& stop) {
  // A point where the look around finds a lower value is no minimum: the
  // search starts again from the lower point, and says so when it stops
  // short once more.
  for (int32_t restart = 0;; ++restart) {
    do {
      CoreState.CalcErrorCode = 0;
      stop = false;
      if (SessionState.MinMaxSetup.Method == 2) {
        VariableMetricMinimize(search);
      } else {
        // The direct search ends where a sweep along its directions gains
        // nothing, which in a curved valley or against a bound is far from
        // the minimum: the point is checked (and the search goes on from
        // it) until quasi-Newton steps from it leave it where it is.
        DirectionSetMinimize(search);
        if (CoreState.CalcErrorCode <= 0 && !CoreState.AbortRequested) ConfirmMinimum(search);
      }
      if (TVariableRecord* obj = problem.Objective())
        obj->Value = SessionState.MinMaxBestValue * SessionState.MinMaxSign;
      if (CoreState.CalcErrorCode == kMsgCallLimit) ContinueAfterCallLimit(stop);
    } while (CoreState.CalcErrorCode == kMsgCallLimit && !stop);
    if (!stop && CoreState.CalcErrorCode <= 0 && problem.EndedOnFailure()) problem.PutBackFailure();
    if (stop || CoreState.CalcErrorCode > 0 || CoreState.AbortRequested) break;
    const TPointCheckSeveral check = CheckPointFoundSeveral(problem, n, SessionState.MinMaxSetup.Tolerance);
    if (!check.LowerBeside) break;
    if (restart == kSearchRestarts) {
      const TVariableRecord* obj = problem.Objective();
      const bool maximise = SessionState.MinMaxSign < 0;
      const TDisplayFormat wFormat{obj->Style, obj->Digits};
      TMinMaxVector here{};
      for (int32_t i = 1; i <= n; ++i) here[i] = problem.IndependentValue(i);
      const std::string text =
          "The search for the " + std::string(maximise ? "maximum" : "minimum") + " of " + obj->Name +
          " stopped at " + PointText(problem, n, here) + " (" + obj->Name + " = " +
          FormatValue(wFormat, SessionState.MinMaxBestValue * SessionState.MinMaxSign) + "), where " + obj->Name +
          " is not " + (maximise ? "greatest" : "least") + ": it is " +
          FormatValue(wFormat, check.LowerValue * SessionState.MinMaxSign) + " at " +
          PointText(problem, n, check.LowerAt) + ".";
      CoreState.CalcErrorCode = kMsgPreparedText;
      CoreState.MessageText = text.substr(0, kMessageTextLength);
      break;
    }
    for (int32_t i = 1; i <= n; ++i) problem.SetIndependentValue(i, check.LowerAt[i]);
  }
}

}  // namespace

// --- The stored record -------------------------------------------------------------

void PackMinMaxSettings(const TMinMaxSettingsRecord& s, uint8_t* dst) {
  using namespace min_max_offsets;
  dst[Maximise] = s.Maximise;
  PutInt16LE(dst + ObjectiveVariable, s.ObjectiveVariable);
  PutInt16LE(dst + MaxFunctionCalls, std::clamp<int32_t>(s.MaxFunctionCalls, 0, kMaxStoredCalls));
  PackExtended(dst + Tolerance, s.Tolerance);
  PutInt16LE(dst + IndependentCount, s.IndependentCount);
  for (size_t k = 1; k <= kMaxIndependentVariables; ++k)
    PutInt16LE(dst + IndependentVariables + 2 * (k - 1), s.IndependentVariables[k]);
  PutInt16LE(dst + Method, s.Method);
  for (size_t k = 0; k < s.Unused.size(); ++k) dst[Unused + k] = s.Unused[k];
}

void UnpackMinMaxSettings(const uint8_t* src, TMinMaxSettingsRecord& s) {
  using namespace min_max_offsets;
  s.Maximise = src[Maximise];
  s.ObjectiveVariable = GetInt16LE(src + ObjectiveVariable);
  s.MaxFunctionCalls = GetInt16LE(src + MaxFunctionCalls);
  s.Tolerance = UnpackExtended(src + Tolerance);
  s.IndependentCount = GetInt16LE(src + IndependentCount);
  for (size_t k = 1; k <= kMaxIndependentVariables; ++k)
    s.IndependentVariables[k] = GetInt16LE(src + IndependentVariables + 2 * (k - 1));
  s.Method = GetInt16LE(src + Method);
  for (size_t k = 0; k < s.Unused.size(); ++k) s.Unused[k] = src[Unused + k];
}

void FillIndependentGrid(TProgressFigures& f) {
  f.GridLabel1 = "Independent Variable";
  f.GridLabel2 = "Value";
  f.Grid.clear();
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  if (const TVariableRecord* objective = main->Variable(SessionState.MinMaxSetup.ObjectiveVariable)) {
    const std::string title = (SessionState.MinMaxSign < 0 ? "Maximization of " : "Minimization of ") + objective->Name;
    f.Caption = SolverState.CurrentRun > 0 ? title + " in Run " + std::to_string(SolverState.CurrentRun) : title;
    f.MinMaxVar = objective->Name + " = ";
    f.MinMaxVal = IsBlank(SessionState.MinMaxBestValue)
                      ? std::string()
                      : FormatValue(TDisplayFormat{objective->Style, objective->Digits},
                                    SessionState.MinMaxBestValue * SessionState.MinMaxSign) +
                            " ";
  }
  f.FuncCalls = std::to_string(SessionState.MinMaxCallCount) + " ";
  const int32_t n = std::clamp<int32_t>(SessionState.MinMaxSetup.IndependentCount, 0, kMaxIndependentVariables);
  for (int32_t k = 1; k <= n; ++k) {
    TProgressFigures::TGridRow row;
    if (const TVariableRecord* v =
            main->Variable(SessionState.MinMaxSetup.IndependentVariables[static_cast<size_t>(k)])) {
      row.Name = v->Name;
      row.Value = FormatValue(TDisplayFormat{v->Style, v->Digits}, v->Value);
    }
    f.Grid.push_back(std::move(row));
  }
}

// --- Degrees of freedom ----------------------------------------------------------------

bool CheckMinMaxDegreesOfFreedom(bool tableMode) {
  bool ok = true;
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return false;
  ModelState.CurrentProgramUnit = main;
  SolveServices().AssignIntegrationVars(main);
  int32_t inputs = 0;
  if (tableMode) {
    const ParametricTableAccess& table = ParametricTable();
    const int32_t run = table.FirstRunOfRange();
    for (int32_t c = 1; c <= table.ColumnCount(); ++c) {
      if (!table.CellEntered(run, c)) continue;
      const TVariableRecord* v = main->Variable(table.ColumnVariable(table.CurrentTable(), c));
      if (v != nullptr && v->UnknownPosition != kNotUnknown) ++inputs;
    }
  }
  std::string text;
  ProblemSizeMessage(main, inputs, text);
  if (SessionState.DegreesOfFreedom < 1) {
    SetMessageArg(1, std::to_string(SessionState.DegreesOfFreedom));
    CoreState.CalcErrorCode = kMsgOptimizationImpossible;
    ok = false;
    OfferDebugWindow();
  } else if (SessionState.DegreesOfFreedom > kMaxIndependentVariables) {
    SetMessageArg(1, std::to_string(SessionState.DegreesOfFreedom));
    SetMessageArg(2, std::to_string(kMaxIndependentVariables));
    CoreState.CalcErrorCode = kMsgFreedomLimit;
    ok = false;
    OfferDebugWindow();
  }
  const int32_t keptError = CoreState.CalcErrorCode;
  BlockAllUnits();
  if (keptError > 0) {
    CoreState.CalcErrorCode = keptError;
  } else if (CoreState.CalcErrorCode > 0) {
    // A problem that cannot be blocked cannot be optimised either.
    ok = false;
  }
  return ok;
}

// --- The driver --------------------------------------------------------------------------

void SolveAtPoint(const TSolveOptions& options) {
  ++SessionState.MinMaxCallCount;
  // The optimiser's figures (its calls, the best value) at the progress
  // window's own pace: a point's solve of small blocks may never offer a
  // draw of its own.
  if (SolverState.ProgressDlg != nullptr) SolverState.ProgressDlg->Draw();
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  for (;;) {
    const TSolveSummary solve = SolveEquationBlocks(options);
    if (solve.ErrorCode != kMsgNoConvergence) return;
    std::string text = GetMessageText(kMsgNoConvergence);
    if (SolverState.CurrentRun > 0)
      text = "Run " + std::to_string(SolverState.CurrentRun).substr(0, 5) + text.substr(11);
    CoreState.CalcErrorCode = 0;
    if (ShowAlert(text, kAlertWarningOkCancel, true) != kResultOk) {
      CoreState.CalcErrorCode = kMsgCancelled;
      return;
    }
    UpdateGuessesFromSolution(-1);
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  }
}

void PrepareMinMaxForTableRun() {
  SessionState.MinMaxCallCount = 0;
  SessionState.MinMaxSign = SessionState.MinMaxSetup.Maximise != 0 ? -1.0L : 1.0L;
  SessionState.MinMaxBestValue = BlankValue;
}

void RunMinMax() { RunMinMax(RunningSolveOptions()); }

void RunMinMax(const TSolveOptions& given) {
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  const int32_t n = std::clamp<int32_t>(SessionState.MinMaxSetup.IndependentCount, 0, kMaxIndependentVariables);
  SessionState.MinMaxCallCount = 0;
  SessionState.MinMaxSign = SessionState.MinMaxSetup.Maximise != 0 ? -1.0L : 1.0L;
  const bool ownProgress = SolverState.CurrentRun <= 0;
  // The search is a command of its own, its Elapsed Time counted from the
  // dialog's OK here (a table run's from the table's start): each point's
  // solve converges long before it, so only the abort poll of every point
  // can end the search at it. A command around it with an earlier end keeps
  // its own.
  std::optional<TCommandScope> command;
  if (ownProgress) command.emplace(TCommandContext{});
  const TSolveOptions& options = command ? command->Options() : given;
  std::unique_ptr<TProgressDlg> progress;
  TProgressDlg* const outerProgress = SolverState.ProgressDlg;
  if (ownProgress) {
    ModelState.RunStartTicks = Platform().TickCount();
    progress = CreateProgressDialog();
    progress->FillGrid = FillIndependentGrid;
    SolverState.ProgressDlg = progress.get();
    if (SolverState.ProgressDlg->Shown) SolverState.ProgressDlg->FormActivate();
  }

  bool stop = false;
  SessionState.MinMaxBestValue = BlankValue;
  std::array<int16_t, kMaxIndependentVariables + 1> savedPositions{};
  ModelState.CurrentProgramUnit = main;
  TMinMaxSearch search;
  search.n = n;
  search.Tolerance = SessionState.MinMaxSetup.Tolerance;
  ModelProblem problem(search, options);
  search.Problem = &problem;
  for (int32_t i = 1; i <= n; ++i) {
    if (const TVariableRecord* v = problem.Independent(i)) savedPositions[static_cast<size_t>(i)] = v->UnknownPosition;
  }

  SolveOneUnknownEquations(true, options);
  ModelState.CurrentProgramUnit = main;
  // The independent variables are given now, not solved.
  for (int32_t i = 1; i <= n; ++i) {
    TVariableRecord* v = problem.Independent(i);
    if (v == nullptr) continue;
    if (v->UnknownPosition > 0)
      RemoveFromVarOrder(SessionState.MinMaxSetup.IndependentVariables[static_cast<size_t>(i)]);
    v->UnknownPosition = kDeterminedVariable;
  }
  if (CoreState.CalcErrorCode <= 0) BlockAllUnits();
  ModelState.CurrentProgramUnit = main;

  // Settings from a document or a macro may name variables the equations
  // no longer have.
  int32_t missing = problem.Objective() == nullptr ? SessionState.MinMaxSetup.ObjectiveVariable : 0;
  for (int32_t i = 1; i <= n && missing == 0; ++i) {
    if (problem.Independent(i) == nullptr)
      missing = SessionState.MinMaxSetup.IndependentVariables[static_cast<size_t>(i)];
  }
  if (n < 1) {
    if (CoreState.CalcErrorCode <= 0) {
      SetMessageArg(1, std::to_string(n));
      CoreState.CalcErrorCode = kMsgOptimizationImpossible;
    }
  } else if (missing != 0 || problem.Objective() == nullptr) {
    if (CoreState.CalcErrorCode <= 0) {
      SetMessageArg(1, "#" + std::to_string(missing));
      CoreState.CalcErrorCode = kMsgUnknownVariable;
    }
  } else if (CoreState.CalcErrorCode <= 0 && n == 1) {
    SearchOneIndependent(problem, search, stop);
  } else if (CoreState.CalcErrorCode <= 0) {
    SearchSeveralIndependents(problem, search, n, stop);
  }
  // A search the call limit ended, not continued, stopped short of its
  // extremum: its point is said in words and is no solution.
  if (stop) SayCallLimitReached(problem, n);
  // The time limit, not a key, stopped it: the time limit's error (a
  // command around it says its own).
  if (command) command->TakeItsDeadlineStop();

  if (ownProgress) {
    if (!CoreState.AbortRequested && CoreState.CalcErrorCode <= 0 && SolverState.ProgressDlg != nullptr) {
      if (std::fabs(main->MaxResidual) > options.RelativeResidualTolerance) ThrottledBeep();
      SolverState.ProgressDlg->ForceRedraw = 1;
      SolverState.ProgressDlg->FinalDisplay = 1;
      SolverState.ProgressDlg->Draw();
      SolverState.ProgressDlg->MinMaxCalls = SessionState.MinMaxCallCount;
      SolverState.ProgressDlg->WaitEvent();
    }
    SolverState.ProgressDlg = outerProgress;
    progress.reset();
  }

  FreeOccurrenceLists();
  for (int32_t i = 1; i <= n; ++i) {
    if (TVariableRecord* v = problem.Independent(i)) v->UnknownPosition = savedPositions[static_cast<size_t>(i)];
  }
  // Every trial past the limit of calls ends the search with its error; a
  // search that converged may still count one more, the solve that leaves
  // the model at its best point, and its point is the solution all the same.
  if (CoreState.CalcErrorCode <= 0) {
    ModelState.SolutionAvailable = true;
  } else {
    ModelState.SolutionAvailable = false;
    ModelState.SolutionStarted = true;
  }
}

bool MinMaxAfterRead(const TSolveOptions& options) {
  if (!CheckMinMaxDegreesOfFreedom(false)) {
    // 385 and 386 were shown with the Debug window offered; a blocking
    // error is shown here.
    if (CoreState.CalcErrorCode > 0 && CoreState.CalcErrorCode != kMsgOptimizationImpossible &&
        CoreState.CalcErrorCode != kMsgFreedomLimit)
      ShowLastEquationError();
    return false;
  }
  if (!(CoreState.DistributableMode || CoreState.SolveFromDiagram)) {
    if (!ShowMinMaxDialog(false)) return false;
    CheckAllGuessLimits();
    if (CoreState.CalcErrorCode > 0) return true;
  }
  RunMinMax(options);
  return true;
}

}  // namespace voq
