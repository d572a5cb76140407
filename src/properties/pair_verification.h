#pragma once
// One way for every property family to close a bracketed root and to
// accept the state a pair solver found: the Illinois regula falsi that the
// pair checks, the searches and the saturation solvers share, the range a
// state must lie in, and the check that an answer, evaluated forward from
// the full model, gives back both values asked for, with one bracketed
// search on the right branch when it does not.
//
// Contract of a pair road: a solver leaves a candidate state; it is an
// answer only when (a) it lies inside the fluid's range, (b) the forward
// evaluation from its own T and P (or T and x, T and v) succeeds and gives
// back both inputs within the family's tolerance; otherwise (c) the
// family's bracketed search is asked once and its state must pass (a) and
// (b) in turn; what is left is the family's failure code (210 unless the
// family has its own).
#include <cmath>
#include <cstdint>
#include <functional>

#include "core/calc_state.h"
#include "core/extended.h"

namespace voq {

// Where the Illinois search tests the width of its bracket and what it
// answers. Some solvers were tuned against their own forms of the loop, and
// their answers are kept bit for bit by these.
enum class TIllinoisStop : int8_t {
  // A zero at an end answers it. Before each step, stop once |b - a| <=
  // RelativeWidth * |b| (or * WidthScale); when the width or the steps run
  // out, answer the end with the smaller |f|.
  BetterEnd,
  // b is answered at once when |fb| < ResidualTolerance or fb is not a
  // number; an end at 0 is not otherwise special. After each step's update of the bracket, stop once
  // |b - a| < RelativeWidth * |c| (or * WidthScale), c the point just
  // evaluated. However it stops, answer c, the last point evaluated (b
  // before the first step).
  LastPointAfterUpdate,
  // Nothing is answered before the first step. Right after c is evaluated,
  // before the update, stop once |b - a| < RelativeWidth * |b| (or *
  // WidthScale) for the bracket c was drawn from. However it stops, answer
  // c, the last point evaluated.
  LastPointBeforeUpdate,
};

// When the Illinois search stops, besides an exact zero.
struct TIllinoisLimits {
  int32_t MaxSteps = 100;
  // Stop once |b - a| <= RelativeWidth * |b| (the end b as it moves), or
  // RelativeWidth * WidthScale when WidthScale is above 0.
  Extended RelativeWidth = 1e-13L;
  Extended WidthScale = 0;
  // Stop once |f(c)| < ResidualTolerance and answer c (0: only at a zero).
  Extended ResidualTolerance = 0;
  // A secant point not strictly inside (a, b) is replaced by the midpoint.
  bool KeepInside = false;
  // The secant point as a step back from b, c = b - fb (b - a)/(fb - fa),
  // rather than as the weighted mean (a fb - b fa)/(fb - fa): the two round
  // differently in the last bits, and a search tuned with the step keeps
  // its answers with it.
  bool StepFromB = false;
  TIllinoisStop Stop = TIllinoisStop::BetterEnd;
};

// The search's answer. Failed: f set an error (CalcErrorCode above 0) or
// gave a value that is not finite; X is then the point it failed at.
// Otherwise X is the point of an exact zero or within ResidualTolerance, or
// when the steps or the width ran out the end of the bracket with the
// smaller |f|, and FX its value.
struct TIllinoisRoot {
  Extended X = 0;
  Extended FX = 0;
  bool Failed = false;
  // The steps ran out before the width or the residual stopped the search.
  bool StepsRanOut = false;
};

// The root of f on [a, b] where fa = f(a) and fb = f(b) differ in sign (or
// one is 0): regula falsi with the Illinois halving of the end that stays.
// f is evaluated only strictly between the ends it has seen.
template <typename F>
TIllinoisRoot IllinoisRoot(F&& f, Extended a, Extended fa, Extended b, Extended fb, const TIllinoisLimits& limits) {
  const bool betterEnd = limits.Stop == TIllinoisStop::BetterEnd;
  const bool afterUpdate = limits.Stop == TIllinoisStop::LastPointAfterUpdate;
  if (betterEnd && fa == 0) return {a, fa, false};
  if (betterEnd && fb == 0) return {b, fb, false};
  if (afterUpdate && !(std::fabs(fb) >= limits.ResidualTolerance)) return {b, fb, false};
  auto narrow = [&](Extended width, Extended at) {
    return width < limits.RelativeWidth * (limits.WidthScale > 0 ? limits.WidthScale : std::fabs(at));
  };
  Extended c = b, fc = fb;
  int32_t side = 0;
  int32_t n = 0;
  for (; n < limits.MaxSteps; ++n) {
    const Extended scale = limits.WidthScale > 0 ? limits.WidthScale : std::fabs(b);
    if (betterEnd && !(std::fabs(b - a) > limits.RelativeWidth * scale)) break;
    c = limits.StepFromB ? b - fb * (b - a) / (fb - fa) : (a * fb - b * fa) / (fb - fa);
    if (limits.KeepInside && !(c > std::fmin(a, b) && c < std::fmax(a, b))) c = (a + b) / 2;
    fc = f(c);
    if (CoreState.CalcErrorCode > 0 || !std::isfinite(fc)) return {c, fc, true};
    if (fc == 0 || std::fabs(fc) < limits.ResidualTolerance) return {c, fc, false};
    if (limits.Stop == TIllinoisStop::LastPointBeforeUpdate && narrow(std::fabs(b - a), b)) return {c, fc, false};
    if ((fc > 0) == (fb > 0)) {
      b = c;
      fb = fc;
      if (side == -1) fa /= 2;
      side = -1;
    } else {
      a = c;
      fa = fc;
      if (side == 1) fb /= 2;
      side = 1;
    }
    if (afterUpdate && narrow(std::fabs(b - a), c)) return {c, fc, false};
  }
  const bool ranOut = n == limits.MaxSteps;
  if (!betterEnd) return {c, fc, false, ranOut};
  return std::fabs(fa) < std::fabs(fb) ? TIllinoisRoot{a, fa, false, ranOut} : TIllinoisRoot{b, fb, false, ranOut};
}

// The first change of sign of f scanning from `from` towards `to` in
// `steps` equal steps, closed by IllinoisRoot. False when f keeps its sign,
// fails (an error or a value that is not finite) or the search fails.
template <typename F>
bool FirstBracketedRoot(F&& f, Extended from, Extended to, int32_t steps, const TIllinoisLimits& limits,
                        Extended& root) {
  Extended a = from;
  Extended fa = f(a);
  if (CoreState.CalcErrorCode > 0 || !std::isfinite(fa)) return false;
  for (int32_t i = 1; i <= steps; ++i) {
    const Extended b = from + (to - from) * i / steps;
    const Extended fb = f(b);
    if (CoreState.CalcErrorCode > 0 || !std::isfinite(fb)) return false;
    if (fa == 0) {
      root = a;
      return true;
    }
    if ((fa > 0) != (fb > 0)) {
      const TIllinoisRoot r = IllinoisRoot(f, a, fa, b, fb, limits);
      root = r.X;
      return !r.Failed;
    }
    a = b;
    fa = fb;
  }
  return false;
}

// A state as every family's check sees it, in the family's own units;
// kinds 1 T, 2 P, 3 h, 4 u, 5 s, 6 v, 7 x.
struct TPairState {
  Extended T = 0;
  Extended P = 0;
  Extended h = 0;
  Extended u = 0;
  Extended s = 0;
  Extended v = 0;
  Extended x = 0;
};
Extended PairStateValue(const TPairState& st, int32_t kind);

// The range a fluid's answers lie in. A bound that is not finite is not
// checked; quality is checked only on the saturation line, 0 <= x <= 1 (the
// families mark single-phase states with x outside it).
struct TFluidRange {
  Extended TMin = -INFINITY;
  Extended TMax = INFINITY;
  Extended PMax = INFINITY;
};
// Whether T and P lie inside the range, with P above 0, and a quality on
// the saturation line (twoPhase) between 0 and 1.
bool StateInsideRange(const TFluidRange& range, Extended T, Extended P, bool twoPhase, Extended x);
// Moist air: relative humidity 0 <= R <= 1 and humidity ratio W >= 0, each
// with a margin of `slack` for the iterations' rounding.
bool MoistAirInsideRange(Extended R, Extended W, Extended slack);

// Whether found has the value given within tolerance * scale.
inline bool PairValueAgrees(Extended found, Extended given, Extended tolerance, Extended scale) {
  return std::isfinite(found) && std::fabs(found - given) <= tolerance * scale;
}

// A family's pair road as the check drives it.
struct TPairRoad {
  int32_t Kind1 = 0;
  Extended Value1 = 0;
  int32_t Kind2 = 0;
  Extended Value2 = 0;
  // (a) The state lies inside the fluid's range.
  std::function<bool(const TPairState&)> InRange;
  // (b) The state's own values from the full model, or false when that
  // evaluation fails; and whether they give back the pair.
  std::function<bool(const TPairState&, TPairState&)> Evaluate;
  std::function<bool(const TPairState& own)> HasPair;
  // (c) One bracketed search on the right branch: true with a state.
  std::function<bool(TPairState&)> Search;
  int32_t FailureCode = 210;
};

// Runs (a) and (b) on `state` (when solved), else (c) and (a), (b) on its
// state. Returns 0 with `state` the answer, or the failure code (state as
// the search left it). CalcErrorCode is left as it was on entry.
int32_t VerifyPairState(const TPairRoad& road, bool solved, TPairState& state);

}  // namespace voq
