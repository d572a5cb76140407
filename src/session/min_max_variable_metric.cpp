// The variable metric method: quasi-Newton steps with the BFGS update of
// the inverse Hessian estimate, forward and central difference gradients,
// the bounds held and the projected path, and the run that confirms a
// minimum.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "session/min_max_methods.h"
#include "session/min_max_shared.h"

namespace voq {

namespace {

// Forward differences g_i = (f(x + h e_i) - f(x))/h from the value f the
// point already has: n solves a gradient where central differences take 2n.
// Their error, h f''/2, is first order in h (Nocedal and Wright, Numerical
// Optimization, 2nd ed., sec. 8.1): plenty to steer a descent far from the
// minimum, too coarse to find it, so the search changes to central
// differences where a forward gradient stops leading down (TQuasiNewton).
// The step, a hundred-millionth of the variable's size (near 0 of its
// range as for the central differences), lies a little above the optimum
// sqrt(eps) = 3E-10 of 10-byte reals, leaving room for the rounding of a
// solve; it points into the box at an upper bound.
constexpr Extended kForwardStep = 1E-8L;
Extended ForwardStepOf(const TMinMaxSearch& s, int32_t i, Extended x) {
  return kForwardStep * std::fmax(std::fabs(x), 1E-3L * VariableRange(s, i));
}
void ForwardGradient(TMinMaxSearch& s, Extended f, TMinMaxVector& g) {
  TMinMaxProblem& m = *s.Problem;
  for (int32_t i = 1; i <= s.n; ++i) m.SetIndependentValue(i, std::clamp(s.p[i], m.LowerLimit(i), m.UpperLimit(i)));
  for (int32_t i = 1; i <= s.n; ++i) {
    const Extended x = m.IndependentValue(i);
    const Extended h = ForwardStepOf(s, i, x);
    Extended to = x + h;
    if (to > m.UpperLimit(i)) to = x - h;
    if (to < m.LowerLimit(i)) to = m.LowerLimit(i);
    m.SetIndependentValue(i, to);
    Extended ft = m.SolvedObjective();
    if (!FiniteValue(ft) && to > x && !SearchStopped()) {
      // No value on that side (the equations fail there): the other.
      to = std::fmax(x - h, m.LowerLimit(i));
      m.SetIndependentValue(i, to);
      ft = m.SolvedObjective();
    }
    g[i] = to == x || !FiniteValue(ft) ? 0 : (ft - f) / (to - x);
    m.SetIndependentValue(i, x);
    if (SearchStopped()) return;
  }
}

using TInverseHessian = std::array<TMinMaxVector, kMaxIndependentVariables + 1>;
using THeldMask = std::array<bool, kMaxIndependentVariables + 1>;

// Sufficient decrease of a line step (Armijo): f(x + t d) <= f + c1 t g.d.
constexpr Extended kSufficientDecrease = 1E-4L;
// Trials of one line search before it gives up; each halves the step at
// least and cuts it to a fiftieth at most. A badly scaled valley (Powell's
// x1*x2 = 1E-4, its x1 near 1E-5 in a range of 20) takes steps 1E-15 of the
// first; the search stops sooner where the fall its slope promises is lost
// in the rounding of f (kRoundingOfValue).
constexpr int32_t kLineTrials = 40;
constexpr Extended kLeastCut = 0.02L;
constexpr Extended kRoundingOfValue = 1E-17L;
// A first step whose fall exceeds this part of its slope's promise is
// extended, at most this many times.
constexpr Extended kLinearDecrease = 0.8L;
constexpr int32_t kExtensions = 6;
// The first step of a fresh search moves no variable by more than this
// fraction of its range.
constexpr Extended kFirstStep = 0.1L;


// -1 where p[i] sits on its lower bound, +1 on its upper bound, 0 between.
// A step pulled back to a bound leaves a coordinate on it within the
// rounding of the arithmetic, so "on" allows a ten-billionth of the range.
int32_t BoundSide(TMinMaxSearch& s, int32_t i) {
  const Extended lower = s.Problem->LowerLimit(i);
  const Extended upper = s.Problem->UpperLimit(i);
  const Extended slack =
      std::fmax(1E-10L * (upper - lower), 1E-15L * std::fmax(std::fabs(lower), std::fabs(upper)));
  if (s.p[i] <= lower + slack) return -1;
  if (s.p[i] >= upper - slack) return 1;
  return 0;
}

// The variables a descent must leave where they are: on a bound with the
// downhill side beyond it (or between equal bounds). Each is put on its
// bound exactly, where the steps along the others keep it.
THeldMask HeldAtBounds(TMinMaxSearch& s, const TMinMaxVector& g) {
  THeldMask held{};
  for (int32_t i = 1; i <= s.n; ++i) {
    const int32_t side = BoundSide(s, i);
    const bool fixed = s.Problem->LowerLimit(i) >= s.Problem->UpperLimit(i);
    const bool hold = side != 0 && (fixed || (side < 0 && g[i] > 0) || (side > 0 && g[i] < 0));
    held[static_cast<size_t>(i)] = hold;
    if (hold) s.p[i] = side < 0 ? s.Problem->LowerLimit(i) : s.Problem->UpperLimit(i);
  }
  return held;
}

// The best point with its coordinates that lie within rounding of a bound
// put exactly on it, offered as the best.
void OfferBestOnBounds(TMinMaxSearch& s) {
  TMinMaxVector best = s.Problem->BestPoint();
  const TMinMaxVector p = s.p;
  bool moved = false;
  for (int32_t i = 1; i <= s.n; ++i) {
    s.p[i] = best[i];
    const int32_t side = BoundSide(s, i);
    const Extended bound = side < 0 ? s.Problem->LowerLimit(i) : s.Problem->UpperLimit(i);
    if (side == 0 || best[i] == bound) continue;
    best[i] = bound;
    moved = true;
  }
  s.p = p;
  if (moved) s.Problem->ObjectiveAtPoint(best);
}

void SetDiagonal(TInverseHessian& H, int32_t n, Extended d) {
  for (int32_t i = 1; i <= n; ++i) {
    H[static_cast<size_t>(i)] = TMinMaxVector{};
    H[static_cast<size_t>(i)][i] = d;
  }
}

// Steps of 4t, 16t, ... from start along d while each is lower than the
// last; p, xi and fret follow the lowest.
void ExtendStep(TMinMaxSearch& s, const TMinMaxVector& d, const TMinMaxVector& start, Extended t) {
  for (int32_t k = 0; k < kExtensions; ++k) {
    t *= 4;
    const TMinMaxVector last = s.p;
    bool moves = false;
    for (int32_t i = 1; i <= s.n; ++i) {
      const Extended at = std::clamp(start[i] + t * d[i], s.Problem->LowerLimit(i), s.Problem->UpperLimit(i));
      s.xi[i] = at - last[i];
      if (at != last[i]) moves = true;
    }
    if (!moves) break;
    const Extended ft = s.Problem->LineFunction(1);
    if (SearchStopped() || !FiniteValue(ft) || !(ft < s.fret)) break;
    for (int32_t i = 1; i <= s.n; ++i) s.p[i] = last[i] + s.xi[i];
    s.fret = ft;
  }
  for (int32_t i = 1; i <= s.n; ++i) s.xi[i] = s.p[i] - start[i];
}

// How a line search ended: a lower point; nothing below that the values
// can tell (the path no longer falls, or its promised fall is lost in the
// rounding of f); or unresolved, the first step's slope promising a fall of
// a thousandth of f that no step down to the rounding of the variables
// found.
enum class TLineResult { kLower, kNothingBelow, kUnresolved };
constexpr Extended kPromisedFall = 1E-3L;

// The line search along the projected path x(t) = clamp(p + t*d) (d in x
// units): the first t from t0 down whose value falls enough below f,
// backtracking by the parabola through f, its slope and the value refused.
// On success p is the new point, xi the step taken and fret its value.
// starved: the step found was cut back to less than kStarvedCut of the
// first while the first promised a fall of a thousandth of f.
constexpr Extended kStarvedCut = 1E-6L;
// How far beside a point the run that tells a saddle from a minimum starts
// (this part of each variable's size), and how many saddles a search leaves.
constexpr Extended kSaddleStep = 1E-3L;
constexpr int32_t kSaddleEscapes = 3;
constexpr int32_t kConfirmingSteps = 3;
constexpr Extended kStarvedGain = 1E-3L;
constexpr Extended kCrawlGain = 1E-3L;
TLineResult ProjectedLineSearch(TMinMaxSearch& s, const TMinMaxVector& d, const TMinMaxVector& g, Extended f,
                                Extended t0, bool& starved) {
  const TMinMaxVector start = s.p;
  Extended t = t0;
  bool promised = false;
  starved = false;
  for (int32_t trial = 0; trial < kLineTrials; ++trial) {
    Extended slope = 0;  // g.(x(t) - p)
    bool moves = false;
    for (int32_t i = 1; i <= s.n; ++i) {
      const Extended at = std::clamp(start[i] + t * d[i], s.Problem->LowerLimit(i), s.Problem->UpperLimit(i));
      s.xi[i] = at - start[i];
      slope += g[i] * s.xi[i];
      if (at != start[i]) moves = true;
    }
    // A path that no longer moves, or that the bounds have turned uphill,
    // offers nothing more below.
    if (!(slope < 0)) return TLineResult::kNothingBelow;
    if (!moves) break;
    if (FiniteValue(f) && -slope * kSufficientDecrease <= kRoundingOfValue * std::fabs(f))
      return TLineResult::kNothingBelow;
    if (trial == 0) promised = FiniteValue(f) && -slope > kPromisedFall * std::fabs(f);
    const Extended ft = s.Problem->LineFunction(1);
    if (SearchStopped()) return TLineResult::kNothingBelow;
    if (FiniteValue(ft) && ft <= f + kSufficientDecrease * slope) {
      for (int32_t i = 1; i <= s.n; ++i) s.p[i] = start[i] + s.xi[i];
      s.fret = ft;
      // Where the first step falls almost as its slope says (a quadratic
      // with the curvature H assumes falls half as much), the valley is far
      // flatter than H knows: longer steps, while they go on falling.
      if (trial == 0 && f - ft > kLinearDecrease * -slope) ExtendStep(s, d, start, t);
      starved = promised && t < kStarvedCut * t0;
      return TLineResult::kLower;
    }
    Extended next = 0.25L * t;
    if (FiniteValue(ft)) {
      // f(t) ~ f + slope*tau + c*tau^2 through f(t) = ft, least at
      // tau = -slope*t^2 / (2 (ft - f - slope)) with slope per unit t.
      const Extended rise = ft - f - slope;
      if (rise > 0) next = -slope * t / (2 * rise);
      next = std::clamp(next, kLeastCut * t, 0.5L * t);
    }
    t = next;
  }
  return promised ? TLineResult::kUnresolved : TLineResult::kNothingBelow;
}

}  // namespace

namespace {

// The largest error of a forward-difference gradient, as a part of the
// gradient, that the search goes on with.
constexpr Extended kForwardErrorShare = 1E-2L;

// The curvature condition of Wolfe: a step is long enough when the slope
// at its end has risen to this part of the slope at its start.
constexpr Extended kCurvatureCondition = 0.9L;

// The quasi-Newton search's state: the point's value f and gradient g, the
// inverse Hessian estimate H in variables scaled by their ranges.
class TQuasiNewton {
 public:
  enum class TStep { kMoved, kModelConverged, kNoDescent, kUnresolved };

  explicit TQuasiNewton(TMinMaxSearch& search) : s_(search), n_(search.n) {
    for (int32_t i = 1; i <= n_; ++i) {
      s_.p[i] = std::clamp(Problem().IndependentValue(i), Problem().LowerLimit(i), Problem().UpperLimit(i));
      scale_[i] = VariableRange(s_, i);
    }
    f_ = Problem().ObjectiveAtPoint(s_.p);
    if (!SearchStopped()) Gradient();
    Reset();
  }

  // H back to the identity: the next step goes down the scaled gradient.
  // With scaleByFirstCurvature the first update also sets H's size from the
  // curvature of that step (Shanno and Phua): fewer steps cut back where
  // the ranges are far from the curvature's scale, but every direction not
  // yet stepped along then takes that size too, and in a badly scaled
  // valley (its steep side a million times the curvature along it) the
  // step along the valley comes out too short to see.
  void Reset(bool scaleByFirstCurvature = true) {
    SetDiagonal(H_, n_, 1);
    fresh_ = true;
    first_ = scaleByFirstCurvature;
  }
  bool Fresh() const { return fresh_; }
  // The last step was one a starved line search found (ProjectedLineSearch).
  bool Starved() const { return starved_; }

  // The search moved to the point `to` (inside the box): its value and
  // gradient there, H fresh.
  void MoveTo(const TMinMaxVector& to) {
    s_.p = to;
    f_ = Problem().ObjectiveAtPoint(s_.p);
    if (!SearchStopped()) Gradient();
    Reset(false);
  }
  Extended Value() const { return f_; }

  // One quasi-Newton step: kMoved when the point moved lower, kModelConverged
  // when the step's model leaves nothing worth a step (H has seen the
  // curvature; asked only with trustModel), kNoDescent when the line search
  // found no lower value.
  TStep Step(bool trustModel) {
    const TStep step = StepAlongModel(trustModel);
    if (step == TStep::kMoved || central_ || SearchStopped()) return step;
    // Where a forward gradient leads nowhere (no fall along it, or a model
    // step too small to take), its error may be all that is left of it:
    // the step again from central differences, used from here on.
    UseCentralDifferences();
    if (SearchStopped()) return step;
    return StepAlongModel(trustModel);
  }

  // Central differences from here on (the runs that confirm a minimum
  // judge the point by them), the gradient at the point taken again.
  void UseCentralDifferences() {
    if (central_) return;
    central_ = true;
    Gradient();
  }

  // Forward differences again, from the next gradient on.
  void UseForwardDifferences() { central_ = false; }

 private:
  // The gradient at p, whose value is f_.
  void Gradient() {
    if (central_ || !FiniteValue(f_)) {
      NumericalGradient(s_, g_);
    } else {
      ForwardGradient(s_, f_, g_);
    }
  }

  TStep StepAlongModel(bool trustModel) {
    const THeldMask held = HeldAtBounds(s_, g_);
    auto free = [&](int32_t i) { return !held[static_cast<size_t>(i)]; };
    // The scaled gradient gz = g*scale, the scaled step dz = -H gz, and the
    // model's decrease g'Hg/2 over the free variables.
    TMinMaxVector gz{}, d{};
    for (int32_t i = 1; i <= n_; ++i) gz[i] = free(i) ? g_[i] * scale_[i] : 0;
    Extended decrease = 0;
    Extended largest = 0;
    bool tiny = true;
    for (int32_t i = 1; i <= n_; ++i) {
      if (!free(i)) continue;
      Extended dz = 0;
      for (int32_t j = 1; j <= n_; ++j) dz -= H_[static_cast<size_t>(i)][j] * gz[j];
      decrease -= gz[i] * dz / 2;
      largest = std::fmax(largest, std::fabs(dz));
      d[i] = dz * scale_[i];
      const Extended size = std::fmax(std::fabs(s_.p[i]), 1E-6L * scale_[i]);
      if (std::fabs(d[i]) > 1E-3L * s_.Tolerance * size) tiny = false;
    }
    if (largest == 0) return TStep::kModelConverged;  // every free component of the gradient is 0
    // (Not against the value at the start: from a start of 1E6, a fall of
    // 1E-14 is no less worth having at 1E-16.)
    if (trustModel && !fresh_ && (decrease <= kRelativeDecrease * std::fabs(f_) || tiny))
      return TStep::kModelConverged;
    // The first step of a fresh H moves at most a tenth of a range. Its
    // other cap, the step of H = I itself, is measured against the
    // objective's size: the gradient carries that size, and for an objective
    // of 1E-20 a step of 1 along it moved no variable by a single bit.
    const Extended own = std::fabs(f_) > 0 && std::fabs(f_) < 1 ? 1 / std::fabs(f_) : 1;
    const Extended t0 = fresh_ ? std::fmin(own, kFirstStep / largest) : 1;
    const TMinMaxVector before = s_.p;
    const TMinMaxVector gBefore = g_;
    const TLineResult line = ProjectedLineSearch(s_, d, g_, f_, t0, starved_);
    if (line == TLineResult::kUnresolved) return TStep::kUnresolved;
    if (line != TLineResult::kLower) return TStep::kNoDescent;
    f_ = s_.fret;
    Gradient();
    if (SearchStopped()) return TStep::kMoved;
    LengthenShortStep(before, gBefore, held);
    if (SearchStopped()) return TStep::kMoved;
    Update(before, gBefore, held);
    if (!central_ && ForwardErrorMatters()) UseCentralDifferences();
    return TStep::kMoved;
  }

  TMinMaxProblem& Problem() { return *s_.Problem; }

  // Wolfe's curvature condition on the step from before: where the slope
  // along it is still almost as steep at its end, the line search stopped
  // short (its first step was cut back, or the valley runs on). Longer steps
  // along the same line while they go on falling, and the gradient at the
  // last of them; the update then sees the curvature of a proper step.
  void LengthenShortStep(const TMinMaxVector& before, const TMinMaxVector& gBefore, const THeldMask& held) {
    Extended slopeStart = 0, slopeEnd = 0;
    TMinMaxVector d{};
    bool moves = false;
    for (int32_t i = 1; i <= n_; ++i) {
      if (held[static_cast<size_t>(i)]) continue;
      d[i] = s_.p[i] - before[i];
      slopeStart += gBefore[i] * d[i];
      slopeEnd += g_[i] * d[i];
      if (d[i] != 0) moves = true;
    }
    if (!moves || !(slopeStart < 0) || slopeEnd >= kCurvatureCondition * slopeStart) return;
    const TMinMaxVector reached = s_.p;
    s_.fret = f_;
    ExtendStep(s_, d, before, 1);
    if (s_.p == reached) return;
    f_ = s_.fret;
    Gradient();
  }

  // The error of a forward difference, h f_ii/2 (f_ii the curvature along
  // the variable), against the gradient itself, with the curvature read
  // from B = H^-1 once H has learnt some: past a hundredth of the gradient
  // the forward differences no longer lead to the minimum (and an error
  // of h f_ii/2 moves their zero by about h/2 times the conditioning), the
  // point where central differences earn their second solve (Gill, Murray
  // and Wright, Practical Optimization, 1981, sec. 8.6).
  bool ForwardErrorMatters() {
    if (fresh_) return false;
    // B by Gauss-Jordan elimination with partial pivoting on [H | I].
    std::array<std::array<Extended, 2 * kMaxIndependentVariables + 1>, kMaxIndependentVariables + 1> a{};
    auto at = [&a](int32_t r, int32_t c) -> Extended& { return a[static_cast<size_t>(r)][static_cast<size_t>(c)]; };
    for (int32_t i = 1; i <= n_; ++i) {
      for (int32_t j = 1; j <= n_; ++j) at(i, j) = H_[static_cast<size_t>(i)][j];
      at(i, n_ + i) = 1;
    }
    for (int32_t c = 1; c <= n_; ++c) {
      int32_t pivot = c;
      for (int32_t r = c + 1; r <= n_; ++r) {
        if (std::fabs(at(r, c)) > std::fabs(at(pivot, c))) pivot = r;
      }
      std::swap(a[static_cast<size_t>(c)], a[static_cast<size_t>(pivot)]);
      const Extended diagonal = at(c, c);
      if (!(std::fabs(diagonal) > 0)) return false;
      for (int32_t j = 1; j <= 2 * n_; ++j) at(c, j) /= diagonal;
      for (int32_t r = 1; r <= n_; ++r) {
        const Extended factor = at(r, c);
        if (r == c || factor == 0) continue;
        for (int32_t j = 1; j <= 2 * n_; ++j) at(r, j) -= factor * at(c, j);
      }
    }
    // In scaled units the error of g_i*scale_i is h_i B_ii / (2 scale_i).
    Extended error = 0, gradient = 0;
    for (int32_t i = 1; i <= n_; ++i) {
      const Extended bii = at(i, n_ + i);
      const Extended h = ForwardStepOf(s_, i, s_.p[i]);
      error += Squared(h * std::fabs(bii) / (2 * scale_[i]));
      gradient += Squared(g_[i] * scale_[i]);
    }
    return !(error < kForwardErrorShare * kForwardErrorShare * gradient);
  }

  // BFGS on the free variables in scaled units: sz the step, y the change
  // of the gradient; H+ = (I - r sz y')H(I - r y sz') + r sz sz', r = 1/(y'sz).
  void Update(const TMinMaxVector& before, const TMinMaxVector& gBefore, const THeldMask& held) {
    TMinMaxVector sz{}, y{};
    Extended sy = 0, yy = 0, ss = 0;
    for (int32_t i = 1; i <= n_; ++i) {
      if (held[static_cast<size_t>(i)]) continue;
      sz[i] = (s_.p[i] - before[i]) / scale_[i];
      y[i] = (g_[i] - gBefore[i]) * scale_[i];
      sy += sz[i] * y[i];
      yy += y[i] * y[i];
      ss += sz[i] * sz[i];
    }
    if (!(sy > 1E-12L * std::sqrt(ss * yy))) return;  // no curvature seen: keep H
    if (first_) {
      // The first curvature sets H's size (Shanno and Phua).
      SetDiagonal(H_, n_, sy / yy);
      first_ = false;
    }
    TMinMaxVector hy{};
    Extended yhy = 0;
    for (int32_t i = 1; i <= n_; ++i) {
      for (int32_t j = 1; j <= n_; ++j) hy[i] += H_[static_cast<size_t>(i)][j] * y[j];
      yhy += y[i] * hy[i];
    }
    const Extended r = 1 / sy;
    for (int32_t i = 1; i <= n_; ++i) {
      for (int32_t j = 1; j <= n_; ++j) {
        H_[static_cast<size_t>(i)][j] += (1 + r * yhy) * r * sz[i] * sz[j] - r * (hy[i] * sz[j] + sz[i] * hy[j]);
      }
    }
    fresh_ = false;
  }

  TMinMaxSearch& s_;
  const int32_t n_;
  TMinMaxVector scale_{}, g_{};
  TInverseHessian H_{};
  Extended f_ = 0;
  bool starved_ = false;
  bool fresh_ = true;    // H is a multiple of the identity
  bool first_ = true;    // no curvature seen yet to scale H by
  bool central_ = false;  // the gradient by central differences
};

// The quasi-Newton search from the point the problem holds, until a
// confirming run from a fresh H (see VariableMetricMinimize) leaves it
// where it is. True when it ended so (false: stopped by an error, the call
// limit or an abort).
bool SearchToConfirmedMinimum(TMinMaxSearch& s) {
  const int32_t n = s.n;
  // The steps of a confirming run: n + 1 teach a fresh H the curvature of
  // every direction; three already show a badly scaled valley the first
  // step down the gradient cannot (Powell's), and cost a solve a step less.
  const int32_t runSteps = std::min(n + 1, kConfirmingSteps);
  s.Unresolved = false;
  TQuasiNewton q(s);
  bool confirming = false;
  int32_t steps = 0;
  TMinMaxVector from{};
  Extended fFrom = 0;
  bool starved = false;  // a step of the confirming run was a starved one
  auto startConfirming = [&]() {
    confirming = true;
    starved = false;
    steps = 0;
    from = s.p;
    fFrom = q.Value();
    q.UseCentralDifferences();
    q.Reset(false);
  };
  // The run from `from` moved no variable beyond the tolerance of its size,
  // or gained nothing the values can tell. (Not measured against the value
  // at the start: a start of 1E26 far from a minimum of 124 would make a
  // fall of 100 nothing.)
  // A run whose steps stayed short only because its line searches starved
  // (cut back a million times where the slope promised a real fall) and
  // gained less than a thousandth of f proves nothing (a valley too
  // ill-conditioned for the steps): the search goes on.
  auto confirmed = [&]() {
    const Extended gained = fFrom - q.Value();
    if (FiniteValue(gained) && gained <= kRelativeDecrease * std::fabs(q.Value())) return true;
    for (int32_t i = 1; i <= n; ++i) {
      const Extended size = std::fmax(std::fabs(from[i]), 1E-6L * VariableRange(s, i));
      if (std::fabs(s.p[i] - from[i]) > std::fabs(s.Tolerance) * size) return false;
    }
    // (Near a minimum of 0 every run starves, its slope promising more
    // than the little left, yet it gains a good part of f.)
    return !(starved && !(gained > kStarvedGain * std::fabs(q.Value())));
  };
  // A point where the gradient vanishes may be a saddle, not a minimum: a
  // search that starts on a line of symmetry (Biggs' EXP6 from its standard
  // start keeps x1 = x5 and x3 = x6) stays on it and stops where the slope
  // across it is exactly 0 and the curvature negative. A run from beside the
  // point, out of every such line, comes back to it at a minimum and goes
  // away downhill from a saddle; then the search goes on from there.
  int32_t escapes = 0;
  int32_t crawl = 0;
  Extended fCrawl = q.Value();
  auto saddle = [&]() {
    if (escapes >= kSaddleEscapes) return false;
    const TMinMaxVector at = s.p;
    const Extended fAt = q.Value();
    TMinMaxVector beside = at;
    Extended away = 0;
    for (int32_t i = 1; i <= n; ++i) {
      const Extended range = VariableRange(s, i);
      const Extended size = std::fmax(std::fabs(at[i]), 1E-3L * range);
      // Steps of unequal sizes and signs, so no symmetry keeps them.
      const Extended step = kSaddleStep * size * std::sin(2.399963229728653L * i + 0.5L);
      beside[i] = std::clamp(at[i] + step, s.Problem->LowerLimit(i), s.Problem->UpperLimit(i));
      away += Squared((beside[i] - at[i]) / range);
    }
    // Beside the point the gradient is far above the error of forward
    // differences: the run takes them, half the solves a step.
    q.UseForwardDifferences();
    q.MoveTo(beside);
    // n + 1 steps: away from a saddle the fall grows along its one
    // direction of negative curvature, which the first steps barely see.
    for (int32_t k = 0; k <= n && !SearchStopped(); ++k) {
      if (q.Step(false) != TQuasiNewton::TStep::kMoved) break;
    }
    if (SearchStopped()) return false;
    Extended gone = 0;
    for (int32_t i = 1; i <= n; ++i) gone += Squared((s.p[i] - at[i]) / VariableRange(s, i));
    if (q.Value() < fAt && gone > 4 * away) {
      ++escapes;
      return true;
    }
    return false;
  };
  while (!SearchStopped()) {
    // The confirming run takes its steps whatever the model says.
    const TQuasiNewton::TStep step = q.Step(!confirming);
    if (SearchStopped()) break;
    if (step == TQuasiNewton::TStep::kMoved) {
      if (confirming && q.Starved()) starved = true;
      if (confirming && ++steps >= runSteps) {
        confirming = false;
        if (confirmed() && !saddle()) return true;
        crawl = 0;
        fCrawl = q.Value();
      }
      if (confirming) continue;
      // A crawl: n + 1 steps that together gained less than a thousandth
      // of f (where the Hessian vanishes at the minimum, as for Powell's
      // singular function, the steps close in ever more slowly). The model
      // cannot tell it is done; a confirming run can.
      if (++crawl <= n) continue;
      const bool crawling = FiniteValue(fCrawl) && fCrawl - q.Value() <= kCrawlGain * std::fabs(q.Value());
      crawl = 0;
      fCrawl = q.Value();
      if (!crawling) continue;
    } else {
      if (step != TQuasiNewton::TStep::kModelConverged && !q.Fresh()) {
        // A stall of the quasi-Newton direction: start again down the gradient.
        q.Reset(!confirming);
        continue;
      }
      if (step == TQuasiNewton::TStep::kUnresolved) {
        // Down the gradient itself no step found the fall its slope promised.
        s.Unresolved = true;
        return false;
      }
    }
    if (confirming && confirmed()) {
      confirming = false;
      if (!saddle()) return true;
      continue;
    }
    startConfirming();
    crawl = 0;
    fCrawl = q.Value();
  }
  return false;
}

}  // namespace

// Quasi-Newton steps with the BFGS update of the inverse Hessian estimate H,
// in variables scaled by their ranges, from a gradient of forward
// differences (n solves) while they lead down and central differences (2n)
// once their error tells (see TQuasiNewton::ForwardErrorMatters) and in
// every run that confirms a minimum.
//
// Each step goes along d = -H g over the free variables as far as a line
// search finds the value falling enough (Armijo's test), trying the full
// quasi-Newton step first: near the minimum that step is right and costs
// one solve; a step whose end still slopes down almost as steeply as its
// start (Wolfe's curvature condition) is lengthened. H learns the curvature
// from every step (the update is skipped where a step shows none) and is
// started afresh where its direction gains nothing.
//
// A small model step proves nothing where H is wrong (its curvature learnt
// in another part of the box, or at a bend of a curved valley): where the
// model says the search is done, it goes on from a fresh H, down the
// gradient, for n + 1 steps (enough to learn the curvature again). Only
// when that run leaves the point where it is (no variable moved beyond the
// tolerance of its size) or gains nothing the values can tell is the point
// the minimum; otherwise the search goes on from where the run took it.
//
// Bounds: a coordinate on its bound with the downhill side beyond it is
// held there and the steps go on in the others (g, d and the update
// restricted to them); a step that would cross a bound is pulled back onto
// it along the way (the projected path). A gradient of zero over the free
// variables is the minimum, not a divergence.
void VariableMetricMinimize(TMinMaxSearch& s) {
  SearchToConfirmedMinimum(s);
  if (!SearchStopped()) OfferBestOnBounds(s);
  FinishAtBestPoint(s);
}

bool ConfirmMinimum(TMinMaxSearch& s) {
  const TMinMaxVector best = s.Problem->BestPoint();
  for (int32_t i = 1; i <= s.n; ++i) s.Problem->SetIndependentValue(i, best[i]);
  const bool confirmed = SearchToConfirmedMinimum(s);
  if (!SearchStopped()) OfferBestOnBounds(s);
  FinishAtBestPoint(s);
  return confirmed && !SearchStopped();
}

}  // namespace voq
