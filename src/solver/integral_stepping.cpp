// The stepping of one integration slot from its lower to its upper limit:
// the first solve, the first position at the lower limit or beside it, the
// compared steps with their halves, the singular points passed by an open
// stretch, and the judgement at the end.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "model/integral_records.h"
#include "model/model_state.h"
#include "model/program_unit_records.h"
#include "model/solve_session.h"
#include "solver/integral_open_end.h"
#include "solver/integral_start.h"
#include "solver/integral_states.h"
#include "solver/integral_terms.h"
#include "solver/integrals.h"
#include "solver/integrals_accuracy.h"
#include "solver/integrals_scan.h"
#include "solver/newton_solver.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// Searches for a singular point inside the range in one integration.
constexpr int32_t kMostSingularSearches = 8;
// Where a step on an oscillation is probed between its samples: off the
// grid of its halves and of any step a multiple of them.
constexpr Extended kProbeFraction = 0.3819660112501051518L;  // 2 - golden ratio

// An integration starts again from its lower limit with a step that
// follows the oscillation seen: the steps before were too long for it. The
// Integral table is written again from its first row, and INTEGRALVALUE
// reads none of the rows the first attempt left.
void StartAgain(TIntegralRecord& s) {
  ResetIntegralTerms(s.IntegrationVariable);
  ForgetOscillation(s);
  ForEachTermOf(s.IntegrationVariable, [](TIntegralTermRecord& t) { t.HalvingPhase = 0; });
  s.Restarts += 1;
  s.Retake = 0;
  s.HalvingActive = 0;
  s.RelativeStep = OscillationStepLimit(s);
  s.Position = s.LowerLimit;
  s.PreviousPosition = s.LowerLimit;
  s.LastTableRow = 0;
}

// What a term holds at an accepted position: a compared step that fails
// its test is taken back to it whole, halves and all.
struct TTermAtPosition {
  TIntegralTermRecord* Term = nullptr;
  Extended Accumulated = 0;
  Extended PreviousIntegrand = 0;
  Extended PreviousPosition = 0;
  Extended StepWidth = 0;
  Extended AbsoluteArea = 0;
  int32_t StepCount = 0;
};

std::vector<TTermAtPosition> TermsAtPosition(int32_t variableIndex) {
  std::vector<TTermAtPosition> saved;
  for (TEquationRecord* e = IntegrationUnit().FirstEquation; e != nullptr; e = e->Next) {
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased != 0 || t->IntegrationVariable != variableIndex) continue;
      saved.push_back(
          {t, t->Accumulated, t->PreviousIntegrand, t->PreviousPosition, t->StepWidth, t->AbsoluteArea, t->StepCount});
    }
  }
  return saved;
}

void RestoreTerms(const std::vector<TTermAtPosition>& saved) {
  for (const TTermAtPosition& at : saved) {
    TIntegralTermRecord& t = *at.Term;
    t.Accumulated = at.Accumulated;
    t.PreviousIntegrand = at.PreviousIntegrand;
    t.PreviousPosition = at.PreviousPosition;
    t.StepWidth = at.StepWidth;
    t.AbsoluteArea = at.AbsoluteArea;
    t.StepCount = at.StepCount;
  }
}

// The looks over the range of the integrals nested in one integration,
// by slot: each taken at the first position of the integration around it
// and kept for the rest of that integration. Looked at again at every
// position, they were most of the cost of a nested integral.
using TNestedScans = std::map<int32_t, TIntegrandScan>;

// What one step of the loop decided: the loop goes on (a step accepted or
// taken back), the steps stop (what follows them still runs: the stretch
// to a singular upper limit, the judgement of the tolerance), or the
// integration ends at once with the error it met. Undecided: the step's
// later parts decide.
enum class TStepOutcome { Undecided, GoOn, Stop, End };

// One integration of slot k from its lower to its upper limit. Its steps
// share what the integration has found so far (how the first solve went,
// where a singular point lies, the half of a step that was taken back, how
// far the range was searched), which the members hold between them.
class TIntegration {
 public:
  TIntegration(int32_t k, TIntegralRecord& slot, const TSolveOptions& options, TSolveSummary& summary,
               TNestedScans* nested)
      : k_(k), s_(slot), unit_(IntegrationUnit()), options_(options), summary_(summary), nested_(nested) {}

  void Run();

 private:
  void TakeTheStartingStep();
  bool SolveFirst();
  bool TakeLimitsBeforeStart(int32_t& firstOfSolve);
  bool SolveAt(Extended t);
  void ExplainFailure();
  bool StartAtLowerLimit();
  bool IntegrandsAt(Extended t, std::vector<Extended>& f);
  bool OpenEnd(Extended end, Extended inward, Extended delta);
  bool StartBesideLowerLimit();
  bool ExplainFailureBesideLowerLimit(Extended low);
  void PrepareSteps();
  Extended SmallestStep() const { return s_.HalfPeriod > 0 ? nominal_ : nominal_ / 1024; }
  // Where a step from `from` ends: the last one, the whole distance left,
  // on the end itself. from + (end - from) lands an ulp beside the end
  // wherever the difference was rounded (from -10 to -0.857143), and a
  // step of that ulp could not move the position on.
  Extended StepEnd(Extended from, Extended step) const { return step == end_ - from ? end_ : from + step; }
  Extended Allowed(Extended h) const;
  Extended StepScale(size_t i, const TTermAtPosition& at, Extended travelled, Extended step) const;
  bool MagnitudeAt(Extended t, Extended& m);
  bool LocateSingularPoint(Extended a, Extended b, Extended& at, bool& found);
  bool GrowsToward(Extended point, Extended side, Extended delta, bool& grows);
  bool GrowsTowardLowerLimit(const std::vector<TTermAtPosition>& saved, bool& singular);
  TStepOutcome RestartBesideLowerLimit();
  TStepOutcome NextStep();
  TStepOutcome PassSingularPoint();
  TStepOutcome PlainStep(Extended from, Extended step);
  TStepOutcome ComparedStep(Extended from, Extended step);
  bool SolveStepAndHalves(Extended from, Extended step, const std::vector<TTermAtPosition>& saved);
  TStepOutcome StepFailed(Extended from, Extended step, const std::vector<TTermAtPosition>& saved);
  void MeasureProbe(Extended step, const std::vector<TTermAtPosition>& saved);
  static Extended SumRounding(const TTermAtPosition& at);
  Extended WorstComparison(Extended step, Extended travelled, const std::vector<TTermAtPosition>& saved) const;
  std::vector<Extended> StateValues() const;
  void KeepStatesAtPosition();
  void ForgetStates();
  Extended StateComparison(Extended step, bool keepUnmet);
  TStepOutcome SearchSingularPointAhead(Extended from, Extended step, Extended worst,
                                        const std::vector<TTermAtPosition>& saved);
  void AcceptHalves(Extended step, Extended travelled, const std::vector<TTermAtPosition>& saved);
  TStepOutcome AfterAcceptedStep(Extended step, Extended worst);
  bool CloseAtSingularUpperLimit();
  void Finish();

  const int32_t k_;
  TIntegralRecord& s_;
  TProgramUnitRecord& unit_;
  const TSolveOptions& options_;
  TSolveSummary& summary_;
  const TIntegrationSettings& settings_ = ModelState.IntegrationSettings;
  // Where the looks over the range of nested integrals are kept: the
  // outermost integration's own, handed down to those inside it.
  TNestedScans* nested_ = nullptr;
  TNestedScans ownNested_;

  // The first solve: the equation whose term's lower limit was found, and
  // whether the limit was worked out before it.
  TEquationRecord* limitEquation_ = nullptr;
  TLowerLimitCode limitCode_;
  bool lowerKnown_ = false;
  Extended upperBeforeStart_ = 0;
  std::vector<Extended> started_;
  // What failed at the lower limit, told as it was when the integration
  // cannot start beside it either.
  struct {
    int32_t code = 0;
    int32_t help = 0;
    decltype(CoreState.MessageArgs) args{};
    TEquationRecord* equation = nullptr;
  } atLimit_;
  // The integrands at 1, 2, 4 and 8 of the shortest step from a singular
  // end.
  std::vector<Extended> f1_, f2_, f4_, f8_;

  // The steps: the range, whether they are controlled or extrapolated, and
  // their lengths.
  Extended span_ = 0;
  Extended direction_ = 0;
  bool controlled_ = false;
  bool richardson_ = false;
  Extended nominal_ = 0;
  Extended largest_ = 0;
  Extended h_ = 0;
  TIntegrandScan scan_;
  TSolveSummary inputsSummary_;
  int32_t nudges_ = 0;
  std::vector<Extended> fullAreas_;
  // The first half of a step taken back is the whole of the next, from the
  // same start with the same sums: its areas are kept, not solved again.
  std::vector<Extended> firstHalves_;
  bool firstHalfKept_ = false;
  Extended keptFrom_ = 0;
  Extended keptStep_ = 0;
  // Where the integrand is singular at the upper limit the steps end just
  // short of it, and the last stretch is closed by the power of the
  // singularity.
  Extended end_ = 0;
  Extended openDelta_ = 0;
  // A singular point inside the range that a position fell on: the steps
  // end beside it, and go on beside it on its other side, each stretch to
  // it closed by the power of the singularity.
  bool splitPending_ = false;
  Extended singularAt_ = 0;
  Extended splitDelta_ = 0;
  // A singular point inside the range that no position falls on is looked
  // for where the smallest step cannot meet the tolerance and the integrand
  // grows along the step; a stretch searched in vain is not searched again,
  // and an integration searches a few times at most.
  Extended searchedTo_ = 0;
  int32_t searches_ = 0;
  bool lowerSearched_ = false;
  // The warnings before the step's solves.
  size_t stepWarnings_ = 0;
  std::vector<Extended> midIntegrands_;
  std::vector<Extended> probeIntegrands_;
  // The states of a differential equation written as integrals: their
  // values at the last accepted position, after the whole step and after
  // its first half (the whole of the next step when a step is taken back),
  // and what the smallest step left unmet of each, as the sum of its
  // relative errors, with the position of the largest.
  std::vector<int32_t> states_;
  std::vector<TStateEnvelope> envelopes_;
  std::vector<Extended> statesFull_;
  std::vector<Extended> statesHalf_;
  std::vector<Extended> stateUnmet_;
  std::vector<Extended> stateLargestUnmet_;
  std::vector<Extended> stateUnmetAt_;
  // The variables of the slot's blocks and their values at the last
  // accepted position, where states are carried: a step whose end has no
  // state is tried again shorter from them.
  std::vector<int32_t> slotVariables_;
  std::vector<Extended> slotValues_;
};

// The integration: the first solve fixes the limits and the step, the
// first position starts the sums (at the lower limit, or beside it where
// the integrand is singular there), the steps run to the upper limit, and
// what they accepted is judged against the tolerance.
void TIntegration::Run() {
  TIntegralRecord& s = s_;
  s.PositionsSolved = 0;
  ResetIntegralTerms(s.IntegrationVariable);
  TakeTheStartingStep();
  s.Position = s.LowerLimit;
  if (!SolveFirst()) return;
  s.HalfPeriod = 0;
  s.Restarts = 0;
  ForgetOscillation(s);
  if (s.OpenLower != 0 ? !StartBesideLowerLimit() : !StartAtLowerLimit()) return;
  PrepareSteps();
  if (IntegrationErrorSet()) return;
  if (scan_.SingularLower && s.OpenLower == 0 && RestartBesideLowerLimit() == TStepOutcome::End) return;
  while (span_ != 0 && h_ != 0 && !IntegrationErrorSet()) {
    const TStepOutcome outcome = NextStep();
    if (outcome == TStepOutcome::Stop) break;
    if (outcome == TStepOutcome::End) return;
  }
  if (!CloseAtSingularUpperLimit()) return;
  Finish();
}

// Every integration starts from the same step: the step an integration
// before it ended with (another run of a table, another point of a
// minimisation) would give the same integral another value.
void TIntegration::TakeTheStartingStep() {
  TIntegralRecord& s = s_;
  if (s.AutoStep == 0) return;
  bool controlled = false;
  ForEachTermOf(s.IntegrationVariable, [&](const TIntegralTermRecord& t) { controlled |= t.AutoStep != 0; });
  const TIntegrationSettings& g = settings_;
  s.RelativeStep = !controlled && g.StepFraction > 0 ? g.StepFraction : g.MinStepsReciprocal / 2;
}

// The first solve evaluates the terms at their first position, which
// fixes the limits and the step. Until then the variable holds its guess
// (or where an enclosing integration left it), which may lie outside the
// range, where the integrand need not exist (1/(1 - x) at the default
// guess 1). So the blocks before the integral's own are solved first and,
// when the lower limit does not depend on the integral, the variable
// starts at that limit: the integrand is evaluated only inside its range.
// A failed solve ends the stepping at once: solving again would evaluate
// other statements and the error would name the last of them instead of
// the one that failed. False where the integration cannot start.
bool TIntegration::SolveFirst() {
  TIntegralRecord& s = s_;
  int32_t firstOfSolve = SolverState.FirstBlockToSolve;
  if (!TakeLimitsBeforeStart(firstOfSolve)) return false;
  const Extended startValue = IntegrationValue(s.IntegrationVariable);
  s.OpenLower = 0;
  started_ = UnitValues(unit_);
  SolveBlockRange(firstOfSolve, s.LastBlock, options_, summary_);
  if (IntegrationErrorSet() && lowerKnown_) ApproachedArithmeticFailure(s, started_);
  if (!IntegrationErrorSet()) return true;
  // The integrand fails at the lower limit itself: singular there. The
  // integration starts beside it (an open first step), inside the range.
  if (lowerKnown_ && upperBeforeStart_ != s.LowerLimit && IntegrandArithmeticFailure(CoreState.CalcErrorCode) &&
      FailedInOwnIntegral(s) && !CoreState.AbortRequested) {
    atLimit_ = {CoreState.CalcErrorCode, CoreState.MessageHelpContext, CoreState.MessageArgs, unit_.LastEquation};
    CoreState.CalcErrorCode = 0;
    s.OpenLower = 1;
    return true;
  }
  if (!lowerKnown_ && !ExplainLimitFromItself(s, limitEquation_, limitCode_)) ExplainFailedStart(s, startValue);
  return false;
}

// The lower limit, where a term's code gives it before the first solve:
// the blocks before the integral's own solved first (firstOfSolve moves
// past them), and the variable set to it. False where those blocks failed.
bool TIntegration::TakeLimitsBeforeStart(int32_t& firstOfSolve) {
  TIntegralRecord& s = s_;
  for (TEquationRecord* e = unit_.FirstEquation; e != nullptr && limitEquation_ == nullptr; e = e->Next) {
    for (const TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable &&
          FindLowerLimitCode(*e, *t, limitCode_)) {
        limitEquation_ = e;
        break;
      }
    }
  }
  if (limitEquation_ == nullptr) return true;
  if (s.FirstBlock > std::max(firstOfSolve, 1)) {
    SolveBlockRange(firstOfSolve, s.FirstBlock - 1, options_, summary_);
    if (IntegrationErrorSet() || CoreState.AbortRequested) return false;
    firstOfSolve = s.FirstBlock;
  }
  Extended lower = 0;
  if (LimitsBeforeStart(*limitEquation_, limitCode_, s, lower, upperBeforeStart_)) {
    lowerKnown_ = true;
    s.LowerLimit = lower;
    s.Position = lower;
    SetIntegrationValue(s.IntegrationVariable, lower);
  }
  return true;
}

// The equations solved at a position of t: a nested integral first, from
// its own lower limit.
bool TIntegration::SolveAt(Extended t) {
  TIntegralRecord& s = s_;
  s.PositionsSolved += 1;
  s.Position = t;
  SetIntegrationValue(s.IntegrationVariable, t);
  const TIntegralRecord* inner = IntegrationSlot(unit_, k_ + 1);
  if (inner != nullptr && inner->FirstBlock <= s.LastBlock) {
    TIntegralRecord& innerSlot = unit_.IntegralSlots[size_t(k_ + 1)];
    TIntegration(k_ + 1, innerSlot, options_, summary_, nested_ != nullptr ? nested_ : &ownNested_).Run();
  }
  if (!IntegrationErrorSet()) SolveBlockRange(SolverState.FirstBlockToSolve, s.LastBlock, options_, summary_);
  if (!IntegrationErrorSet()) {
    TakeIntegrandsAtSolvedValues(unit_, [&](const TIntegralTermRecord& term) {
      return term.TableBased == 0 && term.IntegrationVariable == s.IntegrationVariable;
    });
  }
  return !IntegrationErrorSet();
}

void TIntegration::ExplainFailure() {
  ExplainFailedStep(s_);
  if (CoreState.CalcErrorCode == kMsgIntegralLimits && !lowerKnown_)
    ExplainLimitFromItself(s_, limitEquation_, limitCode_);
}

// The first position, the lower limit: its integrands start the sums.
bool TIntegration::StartAtLowerLimit() {
  TIntegralRecord& s = s_;
  CheckAbortRequested();
  if (CoreState.AbortRequested) return false;
  if (!SolveAt(s.Position)) {
    // The integral has not gone on from its limit: the integrand's own
    // failure there is told as the statement met it, as where the first
    // solve failed at the limit and beside it.
    ApproachedArithmeticFailure(s, started_);
    if (!IntegrandArithmeticFailure(CoreState.CalcErrorCode) || !FailedInOwnIntegral(s)) ExplainFailure();
    return false;
  }
  StoreIntegralTableRows(k_);
  AdvanceIntegralsOf(s.IntegrationVariable);
  s.PreviousPosition = s.Position;
  return true;
}

// The integrands at positions beside a limit, each term's in turn.
bool TIntegration::IntegrandsAt(Extended t, std::vector<Extended>& f) {
  f.clear();
  if (!SolveAt(t)) return false;
  ForEachTermOf(s_.IntegrationVariable, [&](const TIntegralTermRecord& term) { f.push_back(term.CurrentIntegrand); });
  return true;
}

// The stretch next to a singular limit is closed by the power of the
// singularity, measured at 1, 2, 4 and 8 of the shortest step from it
// (never at the limit itself).
bool TIntegration::OpenEnd(Extended end, Extended inward, Extended delta) {
  TIntegralRecord& s = s_;
  if (!IntegrandsAt(end + 8 * inward * delta, f8_) || !IntegrandsAt(end + 4 * inward * delta, f4_) ||
      !IntegrandsAt(end + 2 * inward * delta, f2_) || !IntegrandsAt(end + inward * delta, f1_))
    return false;
  size_t i = 0;
  TEquationRecord* pole = nullptr;
  std::vector<TOpenEnd> areas;
  for (TEquationRecord* e = unit_.FirstEquation; e != nullptr; e = e->Next) {
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased != 0 || t->IntegrationVariable != s.IntegrationVariable) continue;
      areas.push_back(OpenEndArea(delta, f1_[i], f2_[i], f4_[i], f8_[i]));
      if (!areas.back().Exists && pole == nullptr) pole = e;
      ++i;
    }
  }
  if (pole != nullptr) {
    ReportPoleAtLimit(s, pole, end);
    return false;
  }
  i = 0;
  // Added as the stretch is passed: from the lower limit it counts
  // forward, to the upper limit too (the direction of the range).
  const Extended sign = SignReal(s.UpperLimit - s.LowerLimit);
  ForEachTermOf(s.IntegrationVariable, [&](TIntegralTermRecord& t) {
    t.Accumulated += sign * areas[i].Area;
    t.AbsoluteArea += std::fabs(areas[i].Area);
    t.OpenArea += std::fabs(areas[i].Area);
    KeepOpenEndError(t, areas[i].Error, end);
    if (areas[i].Exponent > 0)
      t.OpenEndFactor = std::max(t.OpenEndFactor, 1 / (std::exp2(1 - areas[i].Exponent) - 1));
    ++i;
  });
  return true;
}

// The first position beside a lower limit where the integrand is singular.
// The limits come with the first evaluation: a solve just beside the lower
// limit, toward the upper one, never outside the range. The stretch to the
// limit is closed by the power of the singularity. False where the
// integration cannot start.
bool TIntegration::StartBesideLowerLimit() {
  TIntegralRecord& s = s_;
  const Extended low = s.LowerLimit;
  const Extended nudge = std::min(1E-9L * std::max(std::fabs(low), 1.0L), std::fabs(upperBeforeStart_ - low) / 4096);
  if (!SolveAt(low + SignReal(upperBeforeStart_ - low) * nudge)) return ExplainFailureBesideLowerLimit(low);
  const Extended span = s.UpperLimit - low;
  const Extended delta = 2 * std::fabs(span) * settings_.MaxStepsReciprocal / 1024;
  if (span == 0 || low + SignReal(span) * delta == low) {
    ExplainFailure();
    return false;
  }
  ResetIntegralTerms(s.IntegrationVariable);
  if (!OpenEnd(low, SignReal(span), delta)) {
    if (!IntegrationErrorSet()) ExplainFailure();
    return false;
  }
  // Row 1 of the Integral table holds the values beside the limit.
  const Extended beside = s.Position;
  s.Position = s.LowerLimit;
  StoreIntegralTableRows(k_);
  s.Position = beside;
  // The first position: the open stretch's area is added to what the
  // first advance leaves (nothing: its width is 0).
  std::vector<Extended> areas;
  ForEachTermOf(s.IntegrationVariable, [&](TIntegralTermRecord& t) {
    areas.push_back(t.Accumulated);
    t.StepCount = 0;
    t.Accumulated = 0;
  });
  AdvanceIntegralsOf(s.IntegrationVariable);
  size_t i = 0;
  ForEachTermOf(s.IntegrationVariable, [&](TIntegralTermRecord& t) { t.Accumulated += areas[i++]; });
  s.PreviousPosition = s.Position;
  return true;
}

// The equations fail beside the lower limit too: the limit is no singular
// point of the integrand, and its own failure is told, at the limit.
// Always false.
bool TIntegration::ExplainFailureBesideLowerLimit(Extended low) {
  TIntegralRecord& s = s_;
  ApproachedArithmeticFailure(s, started_);
  if (atLimit_.code == kMsgSingular && CoreState.CalcErrorCode == kMsgSingular && FailedInOwnIntegral(s)) {
    // Singular wherever it starts: the set of equations, not the
    // integrand, has no solution position by position.
    const TVariableRecord* t = unit_.Variable(s.IntegrationVariable);
    SetMessageArg(1, t != nullptr ? t->Name : "");
    SetMessageArg(2, FormatValue(TDisplayFormat{}, low));
    CoreState.MessageHelpContext = 0;
    CoreState.CalcErrorCode = kMsgIntegralStartSingular;
    unit_.LastEquation = atLimit_.equation;
    s.Position = low;
    SetIntegrationValue(s.IntegrationVariable, low);
    return false;
  }
  if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && FailedInOwnIntegral(s)) {
    // Told as the statement met it, whichever statement holds the
    // failing division: the integral never went on from its limit, and
    // a failure written inside the INTEGRAL is no other than one named
    // as a variable of its own.
    CoreState.CalcErrorCode = atLimit_.code;
    CoreState.MessageHelpContext = atLimit_.help;
    CoreState.MessageArgs = atLimit_.args;
    unit_.LastEquation = atLimit_.equation;
    s.Position = low;
    SetIntegrationValue(s.IntegrationVariable, low);
    return false;
  }
  ExplainFailure();
  return false;
}

// The steps' lengths and how they are judged. The compared step h is
// taken whole and again as two halves, and the halves are what is
// accepted: they lie within 1/2,000 and 1/50 of the range (the maximum and
// minimum numbers of steps). An oscillation keeps to that smallest step
// (its many sign changes would otherwise ask for many times the maximum
// number of steps), and its error is judged at the end; a fast decay, a
// narrow peak or a singularity is a short stretch, where the step may
// shrink 1,024 times further so the tolerance is met there.
void TIntegration::PrepareSteps() {
  TIntegralRecord& s = s_;
  const TIntegrationSettings& g = settings_;
  span_ = s.UpperLimit - s.LowerLimit;
  direction_ = SignReal(span_);
  bool controlled = false;
  ForEachTermOf(s.IntegrationVariable, [&](const TIntegralTermRecord& t) { controlled |= t.AutoStep != 0; });
  controlled_ = controlled && s.AutoStep != 0;
  richardson_ = g.UseRichardson != 0 && !controlled_;
  nominal_ = 2 * std::fabs(span_) * g.MaxStepsReciprocal;
  largest_ = std::max(2 * std::fabs(span_) * g.MinStepsReciprocal, nominal_);
  h_ = s.AutoStep != 0 ? std::fabs(span_ * s.RelativeStep) : std::fabs(s.Step);
  if (controlled_) h_ = Allowed(h_);
  // The whole range sampled first where the integrands stand alone: the
  // stretches a step would be fooled on keep to the smallest ordinary step,
  // and no step is measured below its share of the mean of |integrand|.
  // A named integrand's own blocks are solved at each sample; with a
  // nested integral inside the range they are not of t alone.
  auto inputs = [&](int32_t lastBlock) {
    const TIntegralRecord* inner = IntegrationSlot(unit_, k_ + 1);
    if (inner != nullptr && inner->FirstBlock <= s.LastBlock) return false;
    SolveBlockRange(s.FirstBlock, lastBlock, options_, inputsSummary_);
    return !IntegrationErrorSet();
  };
  // A nested integral is looked at once in the integration around it: its
  // stretches that keep to the smallest step stand for the rest of it, and
  // its mean of |integrand| moves with the integrand's size at 17 points
  // (x*g(s) at every x); where that size cannot be told the mean is none,
  // as a mean too large would let its steps err above their share. Its
  // singular limits the stepping finds where they are.
  const bool kept = nested_ != nullptr && nested_->count(k_) != 0;
  if (controlled_ && !richardson_ && kept) {
    scan_ = nested_->at(k_);
    std::vector<Extended> sums;
    const bool probed = ProbeIntegrandSizes(s, inputs, sums) && sums.size() == scan_.ProbeSums.size() &&
                        sums.size() == scan_.MeanAbsolute.size();
    for (size_t i = 0; i < scan_.MeanAbsolute.size(); ++i) {
      const bool scales = probed && scan_.ProbeSums[i] > 0 && std::isfinite(sums[i] / scan_.ProbeSums[i]);
      scan_.MeanAbsolute[i] = scales ? scan_.MeanAbsolute[i] * (sums[i] / scan_.ProbeSums[i]) : 0;
    }
  } else if (controlled_ && !richardson_) {
    scan_ = ScanIntegrands(s, inputs);
    if (nested_ != nullptr && !IntegrationErrorSet()) {
      TIntegrandScan stands = scan_;
      stands.SingularLower = false;
      stands.SingularUpper = false;
      if (!ProbeIntegrandSizes(s, inputs, stands.ProbeSums)) stands.MeanAbsolute.clear();
      (*nested_)[k_] = stands;
    }
  }
  if (IntegrationErrorSet()) return;
  openDelta_ = 2 * std::fabs(span_) * g.MaxStepsReciprocal / 1024;
  // Singular at the upper limit though finite there: the steps end beside
  // it, and the last stretch is closed by the power of the singularity.
  end_ = scan_.SingularUpper ? s.UpperLimit - direction_ * openDelta_ : s.UpperLimit;
  splitDelta_ = openDelta_;
  searchedTo_ = s.LowerLimit;
  // A differential equation written as integrals: each state is measured
  // against its own size as the steps go.
  if (controlled_ && !richardson_) states_ = FindIntegralStates(s);
  slotVariables_.clear();
  for (int32_t i = 1; i <= unit_.VariableCount && !states_.empty(); ++i) {
    const TVariableRecord* v = unit_.Variable(i);
    if (v != nullptr && v->UnknownPosition > 0 && v->Block >= s.FirstBlock && v->Block <= s.LastBlock)
      slotVariables_.push_back(i);
  }
  ForgetStates();
}

// The states' sizes and errors start again with the integration.
void TIntegration::ForgetStates() {
  envelopes_.assign(states_.size(), {});
  stateUnmet_.assign(states_.size(), 0);
  stateLargestUnmet_.assign(states_.size(), 0);
  stateUnmetAt_.assign(states_.size(), 0);
  KeepStatesAtPosition();
}

Extended TIntegration::Allowed(Extended h) const {
  const Extended oscillation = 2 * OscillationStepLimit(s_) * std::fabs(span_);
  return std::clamp(std::fabs(h), SmallestStep(), std::max(std::min(largest_, oscillation), nominal_));
}

// What a step's comparison is measured against: the larger of the
// halves' own |area|, the step's share of the integral of |integrand| so
// far (where an integrand has decayed to nothing, its steps need hold no
// digits of their own), and its share of that over the whole range.
Extended TIntegration::StepScale(size_t i, const TTermAtPosition& at, Extended travelled, Extended step) const {
  const TIntegralTermRecord& t = *at.Term;
  const Extended soFar = travelled > 0 ? (at.AbsoluteArea - t.OpenArea) * std::fabs(step) / travelled : 0;
  const Extended whole = scan_.Done && i < scan_.MeanAbsolute.size() ? scan_.MeanAbsolute[i] * std::fabs(step) : 0;
  return std::max({t.AbsoluteArea - at.AbsoluteArea, soFar, whole});
}

// The sum of |integrand| of the slot's terms at t; an arithmetic failure
// there (the point itself) counts as infinite.
bool TIntegration::MagnitudeAt(Extended t, Extended& m) {
  TIntegralRecord& s = s_;
  if (!SolveAt(t)) {
    if (!IntegrandArithmeticFailure(CoreState.CalcErrorCode) || !FailedInOwnIntegral(s) || CoreState.AbortRequested)
      return false;
    CoreState.CalcErrorCode = 0;
    m = std::numeric_limits<Extended>::infinity();
    return true;
  }
  m = 0;
  ForEachTermOf(s.IntegrationVariable, [&](const TIntegralTermRecord& term) { m += std::fabs(term.CurrentIntegrand); });
  return true;
}

// Where |integrand| is largest between a and b, by golden sections down
// to the resolution of the position: a singular point there, when the
// integrand grows toward it as a power of the distance on one side at
// least (a smooth peak, a kink or a jump is no singular point). False
// with an error set when the integrand failed otherwise.
bool TIntegration::LocateSingularPoint(Extended a, Extended b, Extended& at, bool& found) {
  found = false;
  const Extended from = a;
  if (a > b) std::swap(a, b);  // a range stepped downward
  constexpr Extended kGolden = 0.6180339887498948482L;
  Extended x1 = b - kGolden * (b - a);
  Extended x2 = a + kGolden * (b - a);
  Extended m1 = 0;
  Extended m2 = 0;
  if (!MagnitudeAt(x1, m1) || !MagnitudeAt(x2, m2)) return false;
  for (int32_t i = 0; i < 200 && std::isfinite(m1) && std::isfinite(m2); ++i) {
    if (m1 >= m2) {
      b = x2;
      x2 = x1;
      m2 = m1;
      x1 = b - kGolden * (b - a);
      if (!(x1 > a && x1 < x2)) break;
      if (!MagnitudeAt(x1, m1)) return false;
    } else {
      a = x1;
      x1 = x2;
      m1 = m2;
      x2 = a + kGolden * (b - a);
      if (!(x2 > x1 && x2 < b)) break;
      if (!MagnitudeAt(x2, m2)) return false;
    }
  }
  at = m1 >= m2 ? x1 : x2;
  const Extended delta = std::min(openDelta_, std::min(std::fabs(at - from), std::fabs(s_.UpperLimit - at)) / 8);
  if (!(delta > openDelta_ / 1024)) return true;
  for (const Extended side : {-1.0L, 1.0L}) {
    bool grows = false;
    if (!GrowsToward(at, side, delta, grows)) return false;
    found = found || grows;
  }
  if (found) splitDelta_ = delta;
  return true;
}

// Whether |integrand| grows toward the point as a power of the distance,
// measured over 4, 2 and 1 delta from it on the given side: a singular
// point, which a smooth peak, a kink or a jump is not. False with an error
// set when the integrand failed otherwise than by its arithmetic.
bool TIntegration::GrowsToward(Extended point, Extended side, Extended delta, bool& grows) {
  grows = false;
  Extended f4 = 0;
  Extended f2 = 0;
  Extended f1 = 0;
  if (!MagnitudeAt(point + side * 4 * delta, f4) || !MagnitudeAt(point + side * 2 * delta, f2) ||
      !MagnitudeAt(point + side * delta, f1))
    return false;
  if (!std::isfinite(f1) || !(f4 > 0)) return true;
  const Extended p1 = std::log2(f1 / f2);
  const Extended p2 = std::log2(f2 / f4);
  grows = p1 > 0.05L && p2 > 0.05L && std::fabs(p1 - p2) < 0.1L * std::max(p1, p2);
  return true;
}

// One step of the loop from the last accepted position toward the end of
// the stretch: past a singular point found inside the range, plain, or
// compared with its halves.
TStepOutcome TIntegration::NextStep() {
  TIntegralRecord& s = s_;
  if (s.PreviousPosition == end_) return PassSingularPoint();
  CheckAbortRequested();
  if (CoreState.AbortRequested) return TStepOutcome::Stop;
  const Extended from = s.PreviousPosition;
  const Extended remaining = end_ - from;
  const Extended stretchLimit =
      controlled_ ? FineStretchStepLimit(scan_, from, direction_, nominal_, std::fabs(remaining) + h_) : h_;
  const Extended hz = std::min(h_, stretchLimit);
  const Extended step = 1.01L * hz >= std::fabs(remaining) ? remaining : direction_ * hz;
  s.Step = step;
  if (from + step / 2 == from || from + step == from) {
    // A step below the resolution of the position would never get on.
    const TVariableRecord* t = unit_.Variable(s.IntegrationVariable);
    SetMessageArg(1, t != nullptr ? t->Name : "");
    SetMessageArg(2, FormatValue(TDisplayFormat{}, from));
    CoreState.CalcErrorCode = kMsgIntegralStepTooSmall;
    return TStepOutcome::Stop;
  }
  if (!controlled_ && !richardson_) return PlainStep(from, step);
  return ComparedStep(from, step);
}

// The steps reached a singular point inside the range: each stretch to it
// is closed by the power of the singularity, and the steps go on beside it
// on its far side. Without one the end of the range is reached.
TStepOutcome TIntegration::PassSingularPoint() {
  TIntegralRecord& s = s_;
  if (!splitPending_) return TStepOutcome::Stop;
  splitPending_ = false;
  end_ = s.UpperLimit;
  if (!OpenEnd(singularAt_, -direction_, splitDelta_) || !OpenEnd(singularAt_, direction_, splitDelta_)) {
    if (!IntegrationErrorSet()) ExplainFailure();
    return TStepOutcome::End;
  }
  // The last solve was beside the point, on the far side: the terms go
  // on from there.
  const Extended beside = singularAt_ + direction_ * splitDelta_;
  ForEachTermOf(s.IntegrationVariable, [&](TIntegralTermRecord& t) {
    t.PreviousPosition = beside;
    t.PreviousIntegrand = t.CurrentIntegrand;
  });
  s.PreviousPosition = beside;
  KeepStatesAtPosition();
  h_ = Allowed(openDelta_);
  return TStepOutcome::GoOn;
}

// A step of the given length, neither compared nor extrapolated: where
// the integrand fails at the upper limit itself, the steps end short of
// it.
TStepOutcome TIntegration::PlainStep(Extended from, Extended step) {
  TIntegralRecord& s = s_;
  if (!SolveAt(StepEnd(from, step))) {
    if (s.Position == s.UpperLimit && end_ == s.UpperLimit && IntegrandArithmeticFailure(CoreState.CalcErrorCode) &&
        FailedInOwnIntegral(s) && !CoreState.AbortRequested && from != s.UpperLimit - direction_ * openDelta_) {
      CoreState.CalcErrorCode = 0;
      end_ = s.UpperLimit - direction_ * openDelta_;
      return TStepOutcome::GoOn;
    }
    ExplainFailure();
    return TStepOutcome::Stop;
  }
  StoreIntegralTableRows(k_);
  AdvanceIntegralsOf(s.IntegrationVariable);
  s.PreviousPosition = s.Position;
  return TStepOutcome::GoOn;
}

// Every step is compared, from the first: the whole step, then its two
// halves from the same start. A step that fails the comparison is taken
// back whole, so no accepted step was ever left unmeasured.
TStepOutcome TIntegration::ComparedStep(Extended from, Extended step) {
  stepWarnings_ = WarningLineCount();
  const std::vector<TTermAtPosition> saved = TermsAtPosition(s_.IntegrationVariable);
  if (!SolveStepAndHalves(from, step, saved)) return StepFailed(from, step, saved);
  AdvanceIntegralsOf(s_.IntegrationVariable);
  if (probeIntegrands_.size() == saved.size()) MeasureProbe(step, saved);
  const Extended travelled = std::fabs(from - s_.LowerLimit);
  const Extended termWorst = WorstComparison(step, travelled, saved);
  const Extended worst = std::max(termWorst, StateComparison(step, false));
  // The last step to the end may be up to 1 % longer than h: at the
  // smallest h it is the smallest step still, never taken back (half of
  // it would be below the smallest, and the same step would come again).
  if (controlled_ && worst > settings_.ReduceThreshold && std::fabs(step) > 1.011L * SmallestStep()) {
    for (size_t i = 0; i < saved.size(); ++i) {
      TIntegralTermRecord& t = *saved[i].Term;
      KeepRejectedComparison(t, t.Accumulated - saved[i].Accumulated - fullAreas_[i]);
    }
    RestoreTerms(saved);
    h_ = std::max(std::fabs(step) / 2, SmallestStep());
    firstHalfKept_ = true;
    keptFrom_ = from;
    keptStep_ = step / 2;
    return TStepOutcome::GoOn;
  }
  const TStepOutcome search = SearchSingularPointAhead(from, step, termWorst, saved);
  if (search != TStepOutcome::Undecided) return search;
  AcceptHalves(step, travelled, saved);
  StateComparison(step, true);
  return AfterAcceptedStep(step, worst);
}

// The whole step (or the first half of the step taken back before it,
// kept), its midpoint with the halves' sums advanced to it, a probe
// between the samples on an oscillation, and the end of the step again.
// False where a solve failed.
bool TIntegration::SolveStepAndHalves(Extended from, Extended step, const std::vector<TTermAtPosition>& saved) {
  TIntegralRecord& s = s_;
  bool solved = true;
  if (firstHalfKept_ && keptFrom_ == from && keptStep_ == step && firstHalves_.size() == saved.size()) {
    fullAreas_ = firstHalves_;
    statesFull_ = statesHalf_;
  } else {
    fullAreas_.clear();
    solved = SolveAt(StepEnd(from, step));
    for (const TTermAtPosition& at : saved) {
      const TIntegralTermRecord& t = *at.Term;
      fullAreas_.push_back((t.PreviousIntegrand + t.CurrentIntegrand) * t.StepWidth / 2);
    }
    statesFull_ = StateValues();
  }
  firstHalfKept_ = false;
  if (solved) solved = SolveAt(from + step / 2);
  if (!solved) return false;
  statesHalf_ = StateValues();
  midIntegrands_.clear();
  ForEachTermOf(s.IntegrationVariable,
                [&](const TIntegralTermRecord& t) { midIntegrands_.push_back(t.CurrentIntegrand); });
  AdvanceIntegralsOf(s.IntegrationVariable);
  firstHalves_.clear();
  for (const TTermAtPosition& at : saved) firstHalves_.push_back(at.Term->Accumulated - at.Accumulated);
  // On an oscillation at the smallest step, a sample off the halves'
  // grid (a golden section of the step) tells whether they follow it.
  probeIntegrands_.clear();
  if (controlled_ && s.HalfPeriod > 0 && std::fabs(step) <= 1.011L * SmallestStep()) {
    solved = SolveAt(from + kProbeFraction * step);
    ForEachTermOf(s.IntegrationVariable,
                  [&](const TIntegralTermRecord& t) { probeIntegrands_.push_back(t.CurrentIntegrand); });
  }
  if (solved) solved = SolveAt(StepEnd(from, step));
  return solved;
}

// A solve of the compared step failed: at a singular point it landed on
// inside the range, or at the upper limit, the steps end beside it; on
// another failure a step of another length steps over it.
TStepOutcome TIntegration::StepFailed(Extended from, Extended step, const std::vector<TTermAtPosition>& saved) {
  TIntegralRecord& s = s_;
  // A failure the steps get past leaves no word of the position that met
  // it (a derivative lost at the singular point, say).
  auto recovered = [&](TStepOutcome outcome) {
    if (outcome != TStepOutcome::End) ClearWarningsAfter(stepWarnings_);
    return outcome;
  };
  const Extended at = s.Position;
  // The first step from a lower limit where the integrand is finite but
  // so large that its trapezoid fails: singular there when it grows
  // toward the limit as a power.
  if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && from == s.LowerLimit && s.OpenLower == 0 &&
      !lowerSearched_ && !CoreState.AbortRequested && FailedInOwnIntegral(s)) {
    lowerSearched_ = true;
    const TKeptCalcError failed;
    TEquationRecord* const failedIn = unit_.LastEquation;
    CoreState.CalcErrorCode = 0;
    bool singular = false;
    if (!GrowsTowardLowerLimit(saved, singular)) {
      ExplainFailure();
      return TStepOutcome::Stop;
    }
    if (singular) return recovered(RestartBesideLowerLimit());
    failed.PutBack();
    unit_.LastEquation = failedIn;
    s.Position = at;
    SetIntegrationValue(s.IntegrationVariable, at);
  }
  // A differential equation: the trapezoid that closes a step is solved
  // for the states at its end, and a step too long has no such state
  // (y' = -y^2 from y = 1 over 5: y + 2.5 y^2 = -1.5 has no root), or one
  // the iteration does not reach from the last. A shorter step from the
  // values of the last accepted position has.
  const int32_t code = CoreState.CalcErrorCode;
  const bool noRoot = code == kMsgNoConvergence || code == kMsgDiverged || code == kMsgEquationNoConvergence ||
                      code == kMsgSingular || code == kMsgNearlySingular;
  if (!states_.empty() && noRoot && std::fabs(step) > 1.011L * SmallestStep() && !CoreState.AbortRequested) {
    CoreState.CalcErrorCode = 0;
    RestoreTerms(saved);
    for (size_t i = 0; i < slotVariables_.size(); ++i) SetIntegrationValue(slotVariables_[i], slotValues_[i]);
    firstHalfKept_ = false;
    h_ = std::max(std::fabs(step) / 2, SmallestStep());
    return recovered(TStepOutcome::GoOn);
  }
  // A singular point of the integrand the step landed on inside the
  // range: the steps end beside it and go on beside it.
  if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && at != s.UpperLimit && end_ == s.UpperLimit &&
      FailedInOwnIntegral(s) && !CoreState.AbortRequested && (at - from) * direction_ > 8 * openDelta_ &&
      (s.UpperLimit - at) * direction_ > 8 * openDelta_) {
    CoreState.CalcErrorCode = 0;
    RestoreTerms(saved);
    splitPending_ = true;
    singularAt_ = at;
    splitDelta_ = openDelta_;
    end_ = at - direction_ * openDelta_;
    return recovered(TStepOutcome::GoOn);
  }
  // Any other failure there: a step of another length steps over it.
  if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && s.Position != s.UpperLimit && nudges_ < 3 &&
      !CoreState.AbortRequested) {
    CoreState.CalcErrorCode = 0;
    RestoreTerms(saved);
    nudges_ += 1;
    h_ = std::fabs(step) * 2 / 3;
    return recovered(TStepOutcome::GoOn);
  }
  // Singular at the upper limit itself: the steps end short of it.
  if (IntegrandArithmeticFailure(CoreState.CalcErrorCode) && s.Position == s.UpperLimit && end_ == s.UpperLimit &&
      FailedInOwnIntegral(s) && !CoreState.AbortRequested) {
    CoreState.CalcErrorCode = 0;
    RestoreTerms(saved);
    end_ = s.UpperLimit - direction_ * openDelta_;
    if (from * direction_ >= end_ * direction_) {
      ExplainFailure();
      return TStepOutcome::Stop;
    }
    return recovered(TStepOutcome::GoOn);
  }
  ExplainFailure();
  return TStepOutcome::Stop;
}

// The parabola through the step's three samples at the probe: weights
// 2(x - 1/2)(x - 1), -4x(x - 1) and 2x(x - 1/2) at x = the fraction.
void TIntegration::MeasureProbe(Extended step, const std::vector<TTermAtPosition>& saved) {
  constexpr Extended x = kProbeFraction;
  for (size_t i = 0; i < saved.size(); ++i) {
    TIntegralTermRecord& t = *saved[i].Term;
    const Extended f0 = saved[i].PreviousIntegrand;
    const Extended f1 = midIntegrands_[i];
    const Extended f2 = t.CurrentIntegrand;
    const Extended parabola = 2 * (x - 0.5L) * (x - 1) * f0 - 4 * x * (x - 1) * f1 + 2 * x * (x - 0.5L) * f2;
    t.ProbeMiss += std::fabs(probeIntegrands_[i] - parabola) * std::fabs(step);
    t.ProbeScale += std::max({std::fabs(f0), std::fabs(f1), std::fabs(f2)}) * std::fabs(step);
  }
}

// The halves' area is the difference of the sum after them and before: a
// comparison within the rounding of that sum tells nothing (beside a sum
// of 1E16, the halves of a step are multiples of 2^-8), and no shorter
// step makes it smaller.
Extended TIntegration::SumRounding(const TTermAtPosition& at) {
  constexpr Extended kSumRoundingUnits = 64;
  return kSumRoundingUnits * std::numeric_limits<Extended>::epsilon() *
         std::max(std::fabs(at.Accumulated), std::fabs(at.Term->Accumulated));
}

// Each term's halves against its whole step, measured against the
// step's share of the integral of |integrand|: the larger of the
// halves' own and the mean so far over the step's length (where an
// integrand has decayed to nothing, its steps need hold no digits of
// their own). The worst term's relative difference.
Extended TIntegration::WorstComparison(Extended step, Extended travelled,
                                       const std::vector<TTermAtPosition>& saved) const {
  Extended worst = 0;
  for (size_t i = 0; i < saved.size(); ++i) {
    const TIntegralTermRecord& t = *saved[i].Term;
    const Extended halves = t.Accumulated - saved[i].Accumulated;
    const Extended scale = StepScale(i, saved[i], travelled, step);
    const Extended d = std::fabs(halves - fullAreas_[i]);
    const Extended e = d <= SumRounding(saved[i]) ? 0 : scale > 0 ? d / scale : 1;
    worst = std::max(worst, e);
  }
  return worst;
}

std::vector<Extended> TIntegration::StateValues() const {
  std::vector<Extended> values;
  for (const int32_t state : states_) values.push_back(IntegrationValue(state));
  return values;
}

void TIntegration::KeepStatesAtPosition() {
  for (size_t i = 0; i < states_.size(); ++i) envelopes_[i].Accept(s_.PreviousPosition, IntegrationValue(states_[i]));
  slotValues_.clear();
  for (const int32_t v : slotVariables_) slotValues_.push_back(IntegrationValue(v));
}

// Each state's difference between the whole step and its halves against
// its size over the step (TStateEnvelope), times the step's share of the
// range: the
// errors of the steps, each carried on with its state (a decay shrinks
// them as it shrinks the state, a growth grows them with it), then add up
// to the tolerance of the state at the end of the range. A difference
// within the rounding of the state's equation is none. The worst state's
// relative difference; with keepUnmet, what the smallest step left above
// the tolerance is kept, as the state's relative error.
Extended TIntegration::StateComparison(Extended step, bool keepUnmet) {
  Extended worst = 0;
  const Extended share = std::fabs(step / span_);
  for (size_t i = 0; i < states_.size(); ++i) {
    const Extended now = IntegrationValue(states_[i]);
    const Extended d = std::fabs(statesFull_[i] - now);
    if (!(d > envelopes_[i].Rounding())) continue;
    const Extended size = envelopes_[i].Size(now);
    const Extended e = size * share > 0 ? d / (size * share) : std::numeric_limits<Extended>::max();
    worst = std::max(worst, e);
    if (!keepUnmet || !(e > settings_.ReduceThreshold)) continue;
    const Extended relative = size > 0 ? d / size : 1;
    stateUnmet_[i] += relative;
    if (relative > stateLargestUnmet_[i]) {
      stateLargestUnmet_[i] = relative;
      stateUnmetAt_[i] = s_.Position;
    }
  }
  return worst;
}

// The smallest step cannot meet the tolerance where the integrand grows
// along it: a singular point ahead, which no position may fall on. The
// steps end beside it and go on beside it, each stretch to it closed by
// the power of the singularity. Undecided where no point is looked for or
// found: the step stands, the equations holding its end's values again.
TStepOutcome TIntegration::SearchSingularPointAhead(Extended from, Extended step, Extended worst,
                                                    const std::vector<TTermAtPosition>& saved) {
  TIntegralRecord& s = s_;
  if (!(controlled_ && worst > settings_.ReduceThreshold && !richardson_ && end_ == s.UpperLimit && s.HalfPeriod == 0 &&
        searches_ < kMostSingularSearches))
    return TStepOutcome::Undecided;
  bool grows = false;
  bool shrinks = false;
  for (size_t i = 0; i < saved.size(); ++i) {
    const Extended before = std::fabs(saved[i].PreviousIntegrand);
    const Extended along = std::max(std::fabs(midIntegrands_[i]), std::fabs(saved[i].Term->CurrentIntegrand));
    grows = grows || along > before;
    shrinks = shrinks || along < before;
  }
  // The first step from a lower limit where the integrand is largest:
  // finite there (tan at the rounded pi/2 is InfinityValue, a number), but
  // maybe growing toward it without bound.
  const bool behind = shrinks && from == s.LowerLimit && s.OpenLower == 0 && !lowerSearched_;
  const bool ahead = grows && (from + step - searchedTo_) * direction_ > 0;
  if (!behind && !ahead) return TStepOutcome::Undecided;
  searches_ += 1;
  std::vector<std::pair<Extended, Extended>> at;
  for (const TTermAtPosition& t : saved) at.emplace_back(t.Term->StepWidth, t.Term->CurrentIntegrand);
  bool singular = false;
  if (behind) {
    lowerSearched_ = true;
    if (!GrowsTowardLowerLimit(saved, singular)) {
      ExplainFailure();
      return TStepOutcome::Stop;
    }
    if (singular) return RestartBesideLowerLimit();
  } else {
    const bool toTheEnd = 16 * std::fabs(step) >= std::fabs(end_ - from);
    const Extended window = toTheEnd ? end_ : from + direction_ * 16 * std::fabs(step);
    Extended point = 0;
    if (!LocateSingularPoint(from, window, point, singular)) {
      ExplainFailure();
      return TStepOutcome::Stop;
    }
    if (singular) {
      RestoreTerms(saved);
      splitPending_ = true;
      singularAt_ = point;
      end_ = point - direction_ * splitDelta_;
      h_ = Allowed(h_);
      return TStepOutcome::GoOn;
    }
    // Largest at the upper limit itself, and growing toward it as a
    // power: the steps end beside it, and the last stretch is closed by
    // that power.
    if (toTheEnd && std::fabs(s.UpperLimit - point) <= 8 * openDelta_) {
      if (!GrowsToward(s.UpperLimit, -direction_, openDelta_, singular)) {
        ExplainFailure();
        return TStepOutcome::Stop;
      }
      if (singular) {
        RestoreTerms(saved);
        end_ = s.UpperLimit - direction_ * openDelta_;
        h_ = Allowed(h_);
        return TStepOutcome::GoOn;
      }
    }
    searchedTo_ = window;
  }
  // Back to the end of the step: the equations hold its values again.
  if (!SolveAt(StepEnd(from, step))) {
    ExplainFailure();
    return TStepOutcome::Stop;
  }
  for (size_t i = 0; i < saved.size(); ++i) {
    saved[i].Term->StepWidth = at[i].first;
    saved[i].Term->CurrentIntegrand = at[i].second;
  }
  return TStepOutcome::Undecided;
}

// Whether |integrand| grows toward the lower limit as a power, measured
// beside it with the sums as they were at the limit but for its own
// integrand there, which may be so large (3E1999) that every value solved
// with it would be too. The terms are put back as they were.
bool TIntegration::GrowsTowardLowerLimit(const std::vector<TTermAtPosition>& saved, bool& singular) {
  RestoreTerms(saved);
  ForEachTermOf(s_.IntegrationVariable, [](TIntegralTermRecord& t) { t.PreviousIntegrand = 0; });
  const bool measured = GrowsToward(s_.LowerLimit, direction_, openDelta_, singular);
  RestoreTerms(saved);
  return measured;
}

// The integrand at the lower limit is finite but grows toward it without
// bound: the integration starts again beside it, as where it fails there,
// the stretch to the limit closed by the power of the singularity.
TStepOutcome TIntegration::RestartBesideLowerLimit() {
  TIntegralRecord& s = s_;
  ResetIntegralTerms(s.IntegrationVariable);
  ForgetOscillation(s);
  s.OpenLower = 1;
  upperBeforeStart_ = s.UpperLimit;
  firstHalfKept_ = false;
  if (!StartBesideLowerLimit()) return TStepOutcome::End;
  ForgetStates();
  h_ = Allowed(h_);
  return TStepOutcome::GoOn;
}

// The halves are accepted, extrapolated under Richardson's rule; what a
// comparison at the smallest step left unmet is kept for the judgement at
// the end.
void TIntegration::AcceptHalves(Extended step, Extended travelled, const std::vector<TTermAtPosition>& saved) {
  TIntegralRecord& s = s_;
  for (size_t i = 0; i < saved.size(); ++i) {
    TIntegralTermRecord& t = *saved[i].Term;
    const Extended halves = t.Accumulated - saved[i].Accumulated;
    t.HalfStepsArea = halves;
    t.FullStepArea = fullAreas_[i];
    t.ErrorEstimate = halves - fullAreas_[i];
    if (richardson_) {
      // Trapezoids err by O(h^2): (4 T(h/2) - T(h)) / 3 removes that term.
      t.Accumulated = saved[i].Accumulated + (4.0L / 3) * halves - (1.0L / 3) * fullAreas_[i];
      continue;
    }
    const Extended scale = StepScale(i, saved[i], travelled, step);
    if (std::fabs(t.ErrorEstimate) <= std::max(settings_.ReduceThreshold * scale, SumRounding(saved[i]))) {
      t.RejectedError = 0;
      continue;
    }
    // The smallest step cannot meet the tolerance here: the halves are
    // taken as they are, and what they may be off by is kept for the
    // judgement at the end of the integration.
    const bool singular =
        !(travelled > 0) || std::fabs(halves) * travelled >= std::fabs(step) * (saved[i].AbsoluteArea - t.OpenArea);
    KeepUnmetComparison(t, t.ErrorEstimate, singular, s.Position);
  }
}

// The position accepted: its table rows, a start again when the steps were
// too long for the oscillation now seen, and the next step's length.
TStepOutcome TIntegration::AfterAcceptedStep(Extended step, Extended worst) {
  TIntegralRecord& s = s_;
  const TIntegrationSettings& g = settings_;
  s.PreviousPosition = s.Position;
  nudges_ = 0;
  KeepStatesAtPosition();
  StoreIntegralTableRows(k_);
  if (WatchOscillation(s, s.Position) && s.OpenLower == 0) {
    StartAgain(s);
    if (!StartAtLowerLimit()) return TStepOutcome::End;
    ForgetStates();
    h_ = Allowed(2 * s.RelativeStep * std::fabs(span_));
    return TStepOutcome::GoOn;
  }
  if (controlled_) {
    // The halves err by O(h^3) a step, about the step's area times O(h^2):
    // the next step is the one that would just meet the tolerance, at
    // most 2.5 times this one (when the difference was below the
    // threshold of increase), never shorter.
    const Extended grow = worst < g.IncreaseThreshold ? 2.5L : 0.8L * std::sqrt(g.ReduceThreshold / worst);
    h_ = Allowed(std::max(h_, std::fabs(step) * std::clamp(grow, 1.0L, 2.5L)));
    s.RelativeStep = h_ / std::fabs(span_);
  }
  return TStepOutcome::GoOn;
}

// The last stretch, to a singular upper limit; then the equations are
// solved once more beside it (a zero-width step) so the variables hold the
// whole integral, and t holds the limit. False where the integration ends
// there.
bool TIntegration::CloseAtSingularUpperLimit() {
  TIntegralRecord& s = s_;
  if (IntegrationErrorSet() || CoreState.AbortRequested || end_ == s.UpperLimit) return true;
  if (!OpenEnd(s.UpperLimit, -direction_, openDelta_)) {
    if (!IntegrationErrorSet()) ExplainFailure();
    return false;
  }
  if (!SolveAt(end_)) {
    ExplainFailure();
    return false;
  }
  s.Position = s.UpperLimit;
  s.PreviousPosition = s.UpperLimit;
  SetIntegrationValue(s.IntegrationVariable, s.UpperLimit);
  return true;
}

// Whether the integral met its tolerance, and the last table rows.
void TIntegration::Finish() {
  TIntegralRecord& s = s_;
  if (IntegrationErrorSet() || CoreState.AbortRequested || !MetItsTolerance(s)) return;
  // A state the smallest step could not keep within the tolerance: its
  // relative errors, with the tolerance the other steps met, of its size
  // at the end.
  for (size_t i = 0; i < states_.size(); ++i) {
    if (!(stateUnmet_[i] > settings_.ReduceThreshold)) continue;
    const Extended value = IntegrationValue(states_[i]);
    const Extended error = (stateUnmet_[i] + settings_.ReduceThreshold) * envelopes_[i].Size(value);
    WarnOfStateAccuracy(s, states_[i], value, error, stateUnmetAt_[i]);
  }
  if (richardson_) {
    // The last solve saw the trapezoids before the extrapolation replaced
    // their sum: solve once more at the end (a zero-width step) so the
    // variables hold the extrapolated integral.
    SetIntegrationValue(s.IntegrationVariable, s.PreviousPosition);
    SolveBlockRange(SolverState.FirstBlockToSolve, s.LastBlock, options_, summary_);
    if (IntegrationErrorSet()) return;
  }
  StoreIntegralTableRows(k_);
}

}  // namespace

void StepIntegral(int32_t k, const TSolveOptions& options, TSolveSummary& summary) {
  TIntegralRecord* s = IntegrationSlot(IntegrationUnit(), k);
  if (s == nullptr) return;
  TIntegration(k, *s, options, summary, nullptr).Run();
}

}  // namespace voq
