#include "solver/integrals_accuracy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/warnings_window.h"

namespace voq {

namespace {

constexpr Extended kHalfTurn = 3.14159265358979323846264338327950288L;  // pi
// A restart shortens the step at least by half, so a few restarts reach the
// smallest step from the largest; the bound only guards against a loop.
constexpr int32_t kMostRestarts = 8;
// Next to a singularity |x - c|^-p a trapezoid errs by O(h^(1 - p)): two
// halves are off by d / (2^(1 - p) - 1) when they differ from the full step
// by d. The factor of p = 0.7 stands at least: beyond it the smallest step
// leaves more than 10 % (an error), and below it the factor bounds the
// error made (p = 0.5, 0.6, 0.65 need 1.9, 2.7 and 3.2 times the summed
// differences). A rate measured slower raises it; a rate too slow to
// measure (a pole) gives the largest factor.
constexpr Extended kSingularityFactor = 4.326299673562901694378L;  // 1 / (2^0.3 - 1)
constexpr Extended kLargestFactor = 50;
// At the end of an integration, an error of the halves the step control
// had to accept that is more than this share of the integral of |integrand|
// means there is no integral to state.
constexpr Extended kNoIntegralShare = 0.1L;
// A sample between the smallest steps on an oscillation off the parabola
// through their samples by more than this share of their size: the steps
// do not follow it (a sine sampled k h = 2 radians apart misses by 4 %,
// 4 radians apart by 30 %; an aliased one by about as much as it is
// large), and the comparisons of their areas bound nothing.
constexpr Extended kAliasedShare = 0.25L;

TProgramUnitRecord& AccuracyUnit() { return *ModelState.CurrentProgramUnit; }

std::string VariableName(int32_t index) {
  const TVariableRecord* v = AccuracyUnit().Variable(index);
  return v != nullptr ? v->Name : "";
}

template <typename Visit>
void ForEachTermOfSlot(const TIntegralRecord& s, Visit visit) {
  for (TEquationRecord* e = AccuracyUnit().FirstEquation; e != nullptr; e = e->Next) {
    for (TIntegralTermRecord* t = e->IntegralTerms; t != nullptr; t = t->Next) {
      if (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable) visit(*e, *t);
    }
  }
}

// Steps per half period that keep the trapezoids within the step control's
// tolerance: over a half period of a sine in n steps of h = P/n they sum to
// (h/2) cot(h/2) of its area, short by (pi/n)^2 / 12.
Extended StepsPerHalfPeriod() {
  const Extended tolerance = ModelState.IntegrationSettings.ReduceThreshold;
  if (!(tolerance > 0)) return 1000;
  return std::clamp(std::ceil(kHalfTurn / std::sqrt(12 * tolerance)), 4.0L, 1000.0L);
}

// The smallest step on an oscillation: 1/1,000 of the range, taken as two
// halves.
Extended SmallestStepOf(const TIntegralRecord& s) {
  return 2 * std::fabs(s.UpperLimit - s.LowerLimit) * ModelState.IntegrationSettings.MaxStepsReciprocal;
}

void AddUnmetError(TIntegralTermRecord& term, Extended error, Extended position) {
  term.UnmetError += error;
  if (error > term.LargestUnmetError) {
    term.LargestUnmetError = error;
    term.UnmetPosition = position;
  }
}

// The sign change of one integrand between its last watched position and
// this one, where the integrand is a visible part of its mean over the way
// so far (rounding noise about a zero is no oscillation).
void WatchSign(TIntegralRecord& s, TIntegralTermRecord& t, Extended position, Extended travelled) {
  const Extended f = t.PreviousIntegrand;
  const Extended w = t.WatchedIntegrand;
  const Extended mean = travelled > 0 ? t.AbsoluteArea / travelled : 0;
  if (f != 0 && w != 0 && (f > 0) != (w > 0) && std::max(std::fabs(f), std::fabs(w)) > 1E-6L * mean) {
    const Extended at = t.WatchedPosition + (position - t.WatchedPosition) * (w / (w - f));
    if (t.SignChanges > 0) {
      t.SignChangeGap = std::fabs(at - t.LastSignChange);
      if (t.SignChangeGap > 0 && (s.HalfPeriod == 0 || t.SignChangeGap < s.HalfPeriod)) s.HalfPeriod = t.SignChangeGap;
    }
    t.LastSignChange = at;
    t.SignChanges += 1;
  }
}

}  // namespace

// A failure of the integrand's arithmetic at a position: a singular point
// the step landed on, which a position beside it may step over. A
// logarithm of 0, a root or a fractional power of a number a rounding
// below 0, an arcsine a rounding beyond 1 fail at such a point as a
// division by zero does (ln(x) at 0, ln(1 - x) at 1, ln(abs(x - c)) at c).
bool IntegrandArithmeticFailure(int32_t code) {
  return code == kMsgDivisionByZero || code == kMsgSingular || code == kMsgInvalidOperationException ||
         code == kMsgDivisionByZeroException || code == kMsgOverflowException || code == kMsgIntegrandNotFinite ||
         code == kMsgLogOfNonPositive || code == kMsgNegativeBasePower || code == kMsgSqrtOfNegative ||
         code == kMsgArcSinRange;
}

void ForgetOscillation(TIntegralRecord& s) {
  s.LargestStep = 0;
  ForEachTermOfSlot(s, [](TEquationRecord&, TIntegralTermRecord& t) {
    t.WatchedIntegrand = 0;
    t.WatchedPosition = 0;
    t.LastSignChange = 0;
    t.SignChanges = 0;
    t.SignChangeGap = 0;
    t.RejectedError = 0;
    t.UnmetFactor = 0;
  });
}

Extended OscillationStepLimit(const TIntegralRecord& s) {
  const Extended range = std::fabs(s.UpperLimit - s.LowerLimit);
  if (s.HalfPeriod <= 0 || range == 0) return 1;
  return std::max(s.HalfPeriod / StepsPerHalfPeriod() / range, ModelState.IntegrationSettings.MaxStepsReciprocal);
}

bool WatchOscillation(TIntegralRecord& s, Extended position) {
  Extended step = 0;
  bool controlled = false;
  ForEachTermOfSlot(s, [&](TEquationRecord&, TIntegralTermRecord& t) {
    if (t.OrdinalInSlot != s.TermCount) return;
    step = std::fabs(t.StepWidth);
    controlled = t.AutoStep != 0;
  });
  // A step the user fixed is taken as given.
  if (!controlled || s.AutoStep == 0 || s.UpperLimit == s.LowerLimit) return false;
  s.LargestStep = std::max(s.LargestStep, step);
  const Extended travelled = std::fabs(position - s.LowerLimit);
  ForEachTermOfSlot(s, [&](TEquationRecord&, TIntegralTermRecord& t) {
    const Extended last = t.WatchedIntegrand;
    WatchSign(s, t, position, travelled);
    // A step longer than a half period of the oscillation about it: its
    // samples alias, and its comparison may agree with itself. It may be
    // off by all its area could hold.
    if (t.SignChanges > 1 && step > 0 && 2 * step > std::max(t.SignChangeGap, std::fabs(position - t.LastSignChange)))
      t.AliasedError += 2 * step * std::max(std::fabs(last), std::fabs(t.PreviousIntegrand));
    if (t.PreviousIntegrand != 0) {
      t.WatchedIntegrand = t.PreviousIntegrand;
      t.WatchedPosition = position;
    }
  });
  if (s.HalfPeriod == 0) return false;
  const Extended limit = OscillationStepLimit(s) * std::fabs(s.UpperLimit - s.LowerLimit);
  return s.LargestStep > 2 * limit && s.Restarts < kMostRestarts;
}

void KeepUnmetComparison(TIntegralTermRecord& term, Extended difference, bool singular, Extended position) {
  const Extended d = std::fabs(difference);
  if (term.RejectedError > 0 && d > 0) {
    // The comparison before, rejected, took twice this step over a stretch
    // ending where this one ends: with an error of order h^q the two differ
    // by r = 2^q, and the halves are off by d / (r - 1) (Aitken).
    const Extended r = term.RejectedError / d;
    term.UnmetFactor = std::clamp(r > 1 ? 1 / (r - 1) : kLargestFactor, kSingularityFactor, kLargestFactor);
  }
  term.RejectedError = 0;
  term.UnmetSigned += difference;
  const Extended factor = std::max({term.UnmetFactor, kSingularityFactor, term.OpenEndFactor});
  AddUnmetError(term, singular || term.OpenEndFactor > 0 ? d * factor : d, position);
}

void KeepRejectedComparison(TIntegralTermRecord& term, Extended difference) {
  term.RejectedError = std::fabs(difference);
}

void KeepOpenEndError(TIntegralTermRecord& term, Extended error, Extended position) {
  AddUnmetError(term, std::fabs(error), position);
}

void ReportPoleAtLimit(const TIntegralRecord& s, TEquationRecord* equation, Extended position) {
  SetMessageArg(1, VariableName(s.IntegrationVariable));
  SetMessageArg(2, FormatValue(TDisplayFormat{}, position));
  SetMessageArg(3, "100%");
  if (equation != nullptr) AccuracyUnit().LastEquation = equation;
  CoreState.MessageHelpContext = 0;
  CoreState.CalcErrorCode = kMsgIntegralNotConverging;
}

// Near an integrable singularity the error the step control had to accept
// shrinks with the smallest step (as h^(1 - p) for |x|^-p): 1/sqrt|1 - x|
// leaves 0.64 % at the default 1/2000 of the range, and the result stands
// with a warning that states the upper estimate, 1.45 %. At a pole the
// trapezoids step over it does not shrink: 1/(1 - x), 1/(1 - x)^2 and even
// 1/|1 - x|^1.2 leave 13 % and more of the integral of |integrand|, and the
// sum is then no integral at all.
bool MetItsTolerance(const TIntegralRecord& s) {
  const Extended threshold = ModelState.IntegrationSettings.ReduceThreshold;
  bool met = true;
  ForEachTermOfSlot(s, [&](TEquationRecord& e, TIntegralTermRecord& term) {
    if (!met) return;
    const Extended result = std::fabs(term.Accumulated);
    const std::string name = VariableName(s.IntegrationVariable);
    const std::string where = FormatValue(TDisplayFormat{}, term.UnmetPosition);
    // An oscillation the smallest step can follow only coarsely: the
    // differences of its comparisons alternate in sign as its areas do, and
    // their sum is about three times the error of the halves accepted (the
    // trapezoids err by O(h^2)): the sum stands as the error stated, with
    // all that the steps longer than a half period (aliasing) could hold.
    const bool oscillating = term.SignChanges >= 4;
    if (oscillating && term.ProbeMiss > kAliasedShare * term.ProbeScale) {
      // Faster than the smallest step follows: a half period below about
      // pi/2 of its half step.
      SetMessageArg(1, name);
      SetMessageArg(2, FormatValue(TDisplayFormat{}, kHalfTurn / 4 * SmallestStepOf(s)));
      AccuracyUnit().LastEquation = &e;
      met = false;
      CoreState.CalcErrorCode = kMsgIntegralOscillationTooFast;
      return;
    }
    const Extended error = oscillating ? std::fabs(term.UnmetSigned) + term.AliasedError : term.UnmetError;
    if (error <= threshold * term.AbsoluteArea) return;
    const Extended share = term.AbsoluteArea > 0 ? error / term.AbsoluteArea : 1;
    if (share <= kNoIntegralShare) {
      // The accuracy is stated against the result; of a result the error
      // may exceed (positive and negative areas that cancel), as the error
      // itself.
      const std::string accuracy = result > error ? FormatValue(TDisplayFormat{}, 100 * error / result) + "%"
                                                  : FormatValue(TDisplayFormat{}, error);
      SetMessageArg(1, name);
      SetMessageArg(2, accuracy);
      SetMessageArg(3, where);
      AddWarning(GetMessageText(oscillating ? kMsgIntegralOscillationAccuracy : kMsgIntegralAccuracy));
      return;
    }
    SetMessageArg(1, name);
    AccuracyUnit().LastEquation = &e;
    met = false;
    if (oscillating) {
      SetMessageArg(2, FormatValue(TDisplayFormat{}, s.HalfPeriod));
      CoreState.CalcErrorCode = kMsgIntegralOscillationTooFast;
      return;
    }
    SetMessageArg(2, where);
    SetMessageArg(3, FormatValue(TDisplayFormat{}, 100 * share) + "%");
    CoreState.CalcErrorCode = kMsgIntegralNotConverging;
  });
  return met;
}

void WarnOfStateAccuracy(const TIntegralRecord& s, int32_t variable, Extended value, Extended error,
                         Extended position) {
  SetMessageArg(1, VariableName(variable));
  SetMessageArg(2, VariableName(s.IntegrationVariable));
  SetMessageArg(3, std::fabs(value) > error ? FormatValue(TDisplayFormat{}, 100 * error / std::fabs(value)) + "%"
                                            : FormatValue(TDisplayFormat{}, error));
  SetMessageArg(4, FormatValue(TDisplayFormat{}, position));
  AddWarning(GetMessageText(kMsgIntegralStateAccuracy));
}

// The first solve of an integration failed in an equation of the integral
// before its INTEGRAL was ever evaluated (the limits were never taken):
// the integrand failed at where t stood, its guess, since the lower limit
// could not be worked out beforehand. The error says what to do instead of
// naming an arithmetic failure the user cannot place.
void ExplainFailedStart(const TIntegralRecord& s, Extended startValue) {
  const int32_t code = CoreState.CalcErrorCode;
  if (CoreState.AbortRequested || !IsBlank(s.LowerAtStart) || code == kMsgIntegralLimitsNotFinite ||
      code == kMsgIntegralNesting || code == kMsgIntegralLimits || code == kMsgIntegrandNotFinite)
    return;
  const TEquationRecord* failed = AccuracyUnit().LastEquation;
  bool holdsTerm = false;
  for (const TIntegralTermRecord* t = failed != nullptr ? failed->IntegralTerms : nullptr; t != nullptr; t = t->Next) {
    holdsTerm = holdsTerm || (t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable);
  }
  if (!holdsTerm) return;
  SetMessageArg(1, VariableName(s.IntegrationVariable));
  SetMessageArg(2, FormatValue(TDisplayFormat{}, startValue));
  CoreState.MessageHelpContext = 0;
  CoreState.CalcErrorCode = kMsgIntegralStartOutsideRange;
}

// The solve at a position after the first failed in an equation of the
// integral by an arithmetic failure or a singular block: next to a pole the
// integrand overflows, divides by zero or is so large that a change of the
// integral's variable no longer shows in the residual. The error says which
// integral stopped where; a division by zero, or an integrand grown there
// by ten orders of magnitude in one step (a position within rounding of a
// zero of its denominator), is named as such, any other failure by its
// number.
void ExplainFailedStep(const TIntegralRecord& s) {
  const int32_t code = CoreState.CalcErrorCode;
  if (code != kMsgDivisionByZero && code != kMsgSingular && code != kMsgInvalidOperationException &&
      code != kMsgDivisionByZeroException && code != kMsgOverflowException)
    return;
  const TEquationRecord* failed = AccuracyUnit().LastEquation;
  const TIntegralTermRecord* term = nullptr;
  for (const TIntegralTermRecord* t = failed != nullptr ? failed->IntegralTerms : nullptr; t != nullptr; t = t->Next) {
    if (term == nullptr && t->TableBased == 0 && t->IntegrationVariable == s.IntegrationVariable) term = t;
  }
  if (term == nullptr) return;
  const bool grown = std::fabs(term->CurrentIntegrand) > 1E10L * std::fabs(term->PreviousIntegrand);
  const bool dividesByZero = code == kMsgDivisionByZero || code == kMsgDivisionByZeroException ||
                             (code == kMsgSingular && term->StepCount > 0 && grown);
  SetMessageArg(1, VariableName(s.IntegrationVariable));
  SetMessageArg(2, FormatValue(TDisplayFormat{}, s.Position));
  SetMessageArg(3, std::to_string(code));
  CoreState.MessageHelpContext = 0;
  CoreState.CalcErrorCode = dividesByZero ? kMsgIntegralDividesByZero : kMsgIntegralFailsAt;
}

}  // namespace voq
