#include "session/min_max_methods.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"

namespace voq {

namespace {

// The golden section: (sqrt(5) - 1)/2 to eight digits, and its inverse + 1
// for the bracketing steps.
constexpr Extended kGolden = 0.61803399L;
constexpr Extended kGoldenGrowth = 1.618034L;
constexpr Extended kTiny = 1E-20L;
constexpr Extended kBracketGrowthLimit = 100;
// Relative step of the central differences. Their error, h^2 f'''/6,
// moves the point where the gradient vanishes: at 1E-4 a three-coefficient
// fit ended off in its fourth digit; the values are 10-byte reals, so a
// millionth still leaves the rounding of f far below the difference.
constexpr Extended kGradientStep = 1E-6L;

bool Stopped() { return CoreState.CalcErrorCode > 0 || CoreState.AbortRequested; }

Extended F(TMinMaxSearch& s, Extended t) { return s.Problem->LineFunction(t); }

Extended Sq(Extended v) { return v * v; }

bool Finite(Extended v) { return std::isfinite(v) && !IsBlank(v); }

// The length a variable is measured in: the width of its bounds, or its
// own size where they are open.
Extended RangeOf(const TMinMaxSearch& s, int32_t i) {
  const Extended width = s.Problem->UpperLimit(i) - s.Problem->LowerLimit(i);
  if (std::isfinite(width) && width > 0 && width < 1E30L) return width;
  return std::fmax(std::fabs(s.p[i]), 1);
}

// A sweep or step that lowers f by less than this part of |f|, or than
// this part of |f| at the start (for a minimum of 0), gains nothing more.
constexpr Extended kRelativeDecrease = 1E-12L;
constexpr Extended kStartDecrease = 1E-20L;

void Evaluate(TMinMaxSearch& s, TBracketPoint& point) {
  point.f = F(s, point.x);
  point.HasValue = true;
}

}  // namespace

Extended Sign(Extended a, Extended b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }

// One variable: the step is small against the start point x0 (a start of 0
// only accepts a zero step; the interval test ends the search then). Several:
// every component of the step d*xi is small against its coordinate, or the
// coordinate is (nearly) 0.
bool StepConverged(const TMinMaxSearch& s, Extended d) {
  if (s.n <= 1) return std::fabs(s.Tolerance * s.x0) >= std::fabs(d);
  // A coordinate at or near 0 is measured against a millionth of its range:
  // against 0 itself every step passed, and a line along it ended at its
  // first trial, never leaving 0.
  for (int32_t i = 1; i <= s.n; ++i) {
    const Extended allowed = std::fabs(s.Tolerance) * std::fmax(std::fabs(s.p[i]), 1E-6L * RangeOf(s, i));
    if (!(std::fabs(d * s.xi[i]) <= allowed || allowed <= 1E-30L)) return false;
  }
  return true;
}

Extended ClampStep(TMinMaxSearch& s, Extended t0, Extended dt) {
  Extended t = t0 + dt;
  for (int32_t i = 1; i <= s.n; ++i) {
    const Extended lower = s.Problem->LowerLimit(i);
    const Extended upper = s.Problem->UpperLimit(i);
    const Extended at = s.p[i] + t * s.xi[i];
    if (at < lower) {
      t = (lower - s.p[i]) / s.xi[i];
      break;
    }
    if (at > upper) {
      t = (upper - s.p[i]) / s.xi[i];
      break;
    }
  }
  return t;
}

// Each step keeps the interior point with the lower value and places a new
// one symmetrically, shrinking the interval by the golden ratio.
void GoldenSectionSearch(TMinMaxSearch& s, Extended& value, Extended& abscissa) {
  const Extended a = s.Bracket.A.x;
  const Extended b = s.Bracket.B.x;
  Extended h = std::fabs(a - b) * kGolden;
  Extended x1 = b - h;
  Extended f1 = F(s, x1);
  abscissa = x1;
  value = f1;
  if (Stopped()) return;
  Extended x2 = a + h;
  Extended f2 = F(s, x2);
  abscissa = x2;
  value = f2;
  while (!Stopped()) {
    h *= kGolden;
    if (f2 < f1) {
      const Extended oldX1 = x1;
      x1 = x2;
      f1 = f2;
      x2 = oldX1 + h;
      f2 = F(s, x2);
      abscissa = x2;
      value = f2;
    } else {
      const Extended oldX2 = x2;
      x2 = x1;
      f2 = f1;
      x1 = oldX2 - h;
      f1 = F(s, x1);
      abscissa = x1;
      value = f1;
    }
    if (h < s.Tolerance) break;
  }
}

// Brent's parabolic interpolation through the three best points (x the best,
// w the second, v the previous w), a golden step into the larger part of
// the interval when the parabola's step is not acceptable.
void BrentQuadraticSearch(TMinMaxSearch& s, Extended& value, Extended& abscissa) {
  Extended a = s.Bracket.A.x;
  Extended b = s.Bracket.B.x;
  const Extended a0 = a;
  const Extended b0 = b;
  Extended x = s.Bracket.X.x;
  if (!s.Bracket.X.HasValue) Evaluate(s, s.Bracket.X);
  Extended fx = s.Bracket.X.f;
  Extended w = x, v = x, fw = fx, fv = fx;
  Extended d = 0;
  Extended e = 0;
  while (!Stopped()) {
    const Extended xm = (a + b) / 2;
    const Extended tol1 = std::fabs(x) * s.Tolerance + kTiny;
    const Extended tol2 = 2 * tol1;
    if (std::fabs(x - xm) <= tol2 - (b - a) / 2) break;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      const Extended r = (x - w) * (fx - fv);
      Extended q = (x - v) * (fx - fw);
      Extended p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      if (!(std::fabs(p) >= std::fabs(q * e / 2) || p <= q * (a - x) || p >= q * (b - x))) {
        golden = false;
        d = p / q;
        const Extended u = x + d;
        if (u - a < tol2 || b - u < tol2) d = Sign(tol1, xm - x);
      }
    }
    if (golden) {
      e = x >= xm ? a - x : b - x;
      d = kGolden * e;
    }
    const Extended u = std::fabs(d) >= tol1 ? x + d : x + Sign(tol1, d);
    const Extended fu = F(s, u);
    if (Stopped()) break;
    if (fu < fx) {
      if (u >= x) {
        a = x;
      } else {
        b = x;
      }
      v = w, fv = fw;
      w = x, fw = fx;
      x = u, fx = fu;
    } else {
      if (u < x) {
        a = u;
      } else {
        b = u;
      }
      if (fu <= fw || w == x) {
        v = w, fv = fw;
        w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
    if (Stopped() || StepConverged(s, d)) break;
  }
  // The interior minimum against the ends of the starting interval; the
  // model is left evaluated at the point returned.
  Extended result = F(s, x);
  if (!Stopped()) {
    const Extended fa = F(s, a0);
    if (!Stopped() && fa < result) {
      x = a0;
      result = fa;
    }
  }
  if (!Stopped()) {
    const Extended fb = F(s, b0);
    if (!Stopped() && fb < result) {
      x = b0;
      result = fb;
    }
  }
  if (!Stopped()) F(s, x);
  value = result;
  abscissa = x;
}

void BracketMinimum(TMinMaxSearch& s) {
  TBracketRecord& r = s.Bracket;
  TBracketPoint& A = r.A;
  TBracketPoint& B = r.B;
  TBracketPoint& C = r.C;
  A.x = ClampStep(s, 0, A.x);
  B.x = ClampStep(s, 0, B.x);
  Evaluate(s, A);
  if (Stopped()) return;
  Evaluate(s, B);
  if (Stopped()) return;
  if (B.f > A.f) std::swap(A, B);
  C.x = ClampStep(s, B.x, kGoldenGrowth * (B.x - A.x));
  Evaluate(s, C);
  while (C.f <= B.f && !Stopped()) {
    const Extended a = A.x, b = B.x, c = C.x;
    const Extended rr = (b - a) * (B.f - C.f);
    const Extended q = (b - c) * (B.f - A.f);
    const Extended diff = q - rr;
    const Extended denom = std::fmax(std::fabs(diff), kTiny) * (diff < 0 ? -1 : 1);
    TBracketPoint U;
    U.x = ClampStep(s, b, -((b - c) * q - (b - a) * rr) / (2 * denom));
    const Extended ulim = ClampStep(s, b, kBracketGrowthLimit * (c - b));
    bool found = false;
    if ((b - U.x) * (U.x - c) > 0) {
      Evaluate(s, U);
      if (Stopped()) break;
      if (U.f < C.f) {
        A = B;
        B = U;
        found = true;
      } else if (U.f > B.f) {
        C = U;
        found = true;
      } else {
        U.x = ClampStep(s, c, kGoldenGrowth * (c - b));
        Evaluate(s, U);
      }
    } else if ((c - U.x) * (U.x - ulim) > 0) {
      Evaluate(s, U);
      if (!Stopped() && U.f < C.f) {
        B = C;
        C = U;
        U.x = ClampStep(s, C.x, kGoldenGrowth * (C.x - B.x));
        Evaluate(s, U);
      }
    } else if ((U.x - ulim) * (ulim - c) >= 0) {
      // At a bound the bracket cannot grow further.
      if (ulim == b || ulim == c) {
        found = true;
      } else {
        U.x = ulim;
        Evaluate(s, U);
      }
    } else {
      U.x = ClampStep(s, c, kGoldenGrowth * (c - b));
      Evaluate(s, U);
    }
    if (found || Stopped()) break;
    A = B;
    B = C;
    C = U;
  }
  if (B.x < A.x) std::swap(A, B);
  if (B.x < C.x) std::swap(B, C);
  if (A.x > C.x) std::swap(A, C);
  // Brent starts from the current point when the bracket holds it: its value
  // is the best so far and costs no solve.
  if (A.x < 0 && 0 < B.x) {
    r.X.x = 0;
    r.X.f = s.Problem->BestValue();
    r.X.HasValue = true;
  } else {
    r.X.x = (A.x + B.x) / 2;
    r.X.HasValue = false;
  }
}

void LineMinimize(TMinMaxSearch& s) {
  Extended sum = 0;
  for (int32_t i = 1; i <= s.n; ++i) sum += s.xi[i] * s.xi[i];
  if (sum <= 0) {
    CoreState.CalcErrorCode = kMsgDiverged;
    return;
  }
  // The first step moves a tenth of the variables' ranges along xi: a
  // step of length 1 is nothing to a coefficient of 4000 and a leap for one
  // of 0.001.
  Extended scaled = 0;
  for (int32_t i = 1; i <= s.n; ++i) scaled += Sq(s.xi[i] / RangeOf(s, i));
  s.Bracket = TBracketRecord{};
  s.Bracket.A.x = 0;
  s.Bracket.B.x = (scaled > 0 ? 0.1L / std::sqrt(scaled) : 1 / std::sqrt(sum));
  BracketMinimum(s);
  if (Stopped()) return;
  Extended xmin = 0;
  BrentQuadraticSearch(s, s.fret, xmin);
  for (int32_t i = 1; i <= s.n; ++i) {
    s.xi[i] *= xmin;
    Extended moved = s.p[i] + s.xi[i];
    moved = std::fmax(moved, s.Problem->LowerLimit(i));
    moved = std::fmin(moved, s.Problem->UpperLimit(i));
    s.p[i] = moved;
  }
}

namespace {

using TDirections = std::array<TMinMaxVector, kMaxIndependentVariables + 1>;

void CoordinateAxes(TDirections& d, int32_t n) {
  for (int32_t k = 1; k <= n; ++k) {
    d[k] = TMinMaxVector{};
    d[k][k] = 1;
  }
}

// The model left at the best point found.
void FinishAtBestPoint(TMinMaxSearch& s) {
  const TMinMaxVector best = s.Problem->BestPoint();
  for (int32_t i = 1; i <= s.n; ++i) s.Problem->SetIndependentValue(i, best[i]);
  s.Problem->ObjectiveAtPoint(best);
}

}  // namespace

// Line minimisations along n directions, then along the average direction
// of the whole sweep, which replaces the oldest direction; the set returns
// to the coordinate axes every n + 1 sweeps. The search ends when a whole
// sweep gains nothing: a sweep of small steps (the old test) is no sign of
// a minimum in a curved valley, where every line is short.
void DirectionSetMinimize(TMinMaxSearch& s) {
  const int32_t n = s.n;
  for (int32_t i = 1; i <= n; ++i) s.p[i] = s.Problem->IndependentValue(i);
  TDirections d{};
  CoordinateAxes(d, n);
  s.xi = d[n];
  s.fret = F(s, 0);
  // The first value the equations give (a start where they cannot be
  // solved has the penalty value, no measure of the objective's size).
  Extended fStart = Finite(s.fret) ? std::fabs(s.fret) : 0;
  int32_t iteration = 0;
  while (!Stopped()) {
    const Extended fSweep = s.fret;
    if (++iteration > n + 1) {
      iteration = 1;
      CoordinateAxes(d, n);
    }
    const TMinMaxVector pt = s.p;
    for (int32_t k = 1; k <= n && !Stopped(); ++k) {
      s.xi = d[n + 1 - k];
      LineMinimize(s);
    }
    if (Stopped()) break;
    s.xi = d[n];
    LineMinimize(s);
    if (Stopped()) break;
    TMinMaxVector u{};
    Extended len = 0;
    for (int32_t i = 1; i <= n; ++i) {
      u[i] = s.p[i] - pt[i];
      len += u[i] * u[i];
    }
    len = std::sqrt(len);
    if (len == 0) len = 1;
    for (int32_t i = 1; i <= n; ++i) u[i] /= len;
    for (int32_t k = 1; k < n; ++k) d[k] = d[k + 1];
    d[n] = u;
    const Extended gained = fSweep - s.fret;
    if (fStart == 0 && Finite(s.fret)) fStart = std::fabs(s.fret);
    if (Finite(s.fret) && gained <= kRelativeDecrease * std::fabs(s.fret) + kStartDecrease * fStart) {
      s.fret = s.Problem->ObjectiveAtPoint(s.p);
      break;
    }
  }
  FinishAtBestPoint(s);
}

void NumericalGradient(TMinMaxSearch& s, TMinMaxVector& g) {
  TMinMaxProblem& m = *s.Problem;
  for (int32_t i = 1; i <= s.n; ++i) {
    Extended x = s.p[i];
    x = std::fmax(x, m.LowerLimit(i));
    x = std::fmin(x, m.UpperLimit(i));
    m.SetIndependentValue(i, x);
  }
  for (int32_t i = 1; i <= s.n; ++i) {
    const Extended x = m.IndependentValue(i);
    // Relative steps, absolute at 0; a step beyond a limit stays just inside it.
    auto stepPoint = [&](Extended c) {
      Extended t = x != 0 ? (1 + c) * x : c;
      if (t < m.LowerLimit(i)) t = m.LowerLimit(i) + kTiny;
      if (t > m.UpperLimit(i)) t = m.UpperLimit(i) - kTiny;
      return t;
    };
    const Extended x1 = stepPoint(-kGradientStep);
    const Extended x2 = stepPoint(kGradientStep);
    m.SetIndependentValue(i, x1);
    const Extended f1 = m.SolvedObjective();
    m.SetIndependentValue(i, x2);
    const Extended f2 = m.SolvedObjective();
    g[i] = x1 == x2 ? 0 : (f1 - f2) / (x1 - x2);
    m.SetIndependentValue(i, x);
    if (Stopped()) return;
  }
}

namespace {

using TInverseHessian = std::array<TMinMaxVector, kMaxIndependentVariables + 1>;
using THeldMask = std::array<bool, kMaxIndependentVariables + 1>;

// Sufficient decrease of a line step (Armijo): f(x + t d) <= f + c1 t g.d.
constexpr Extended kSufficientDecrease = 1E-4L;
// Trials of one line search before it gives up; each halves the step at
// least and cuts it to a tenth at most.
constexpr int32_t kLineTrials = 12;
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
    if (Stopped() || !Finite(ft) || !(ft < s.fret)) break;
    for (int32_t i = 1; i <= s.n; ++i) s.p[i] = last[i] + s.xi[i];
    s.fret = ft;
  }
  for (int32_t i = 1; i <= s.n; ++i) s.xi[i] = s.p[i] - start[i];
}

// The line search along the projected path x(t) = clamp(p + t*d) (d in x
// units): the first t from t0 down whose value falls enough below f,
// backtracking by the parabola through f, its slope and the value refused.
// On success p is the new point, xi the step taken and fret its value.
bool ProjectedLineSearch(TMinMaxSearch& s, const TMinMaxVector& d, const TMinMaxVector& g, Extended f,
                         Extended t0) {
  const TMinMaxVector start = s.p;
  Extended t = t0;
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
    if (!moves || !(slope < 0)) return false;
    const Extended ft = s.Problem->LineFunction(1);
    if (Stopped()) return false;
    if (Finite(ft) && ft <= f + kSufficientDecrease * slope) {
      for (int32_t i = 1; i <= s.n; ++i) s.p[i] = start[i] + s.xi[i];
      s.fret = ft;
      // Where the first step falls almost as its slope says (a quadratic
      // with the curvature H assumes falls half as much), the valley is far
      // flatter than H knows: longer steps, while they go on falling.
      if (trial == 0 && f - ft > kLinearDecrease * -slope) ExtendStep(s, d, start, t);
      return true;
    }
    Extended next = 0.25L * t;
    if (Finite(ft)) {
      // f(t) ~ f + slope*tau + c*tau^2 through f(t) = ft, least at
      // tau = -slope*t^2 / (2 (ft - f - slope)) with slope per unit t.
      const Extended rise = ft - f - slope;
      if (rise > 0) next = -slope * t / (2 * rise);
      next = std::clamp(next, 0.1L * t, 0.5L * t);
    }
    t = next;
  }
  return false;
}

}  // namespace

// Quasi-Newton steps with the BFGS update of the inverse Hessian estimate H,
// in variables scaled by their ranges, from a gradient of central
// differences.
//
// Each step goes along d = -H g over the free variables as far as a line
// search finds the value falling enough (Armijo's test), trying the full
// quasi-Newton step first: near the minimum that step is right and costs
// one solve. H learns the curvature from every step (the update is skipped
// where a step shows none) and is started afresh only where its direction
// gains nothing; a search from a fresh H that gains nothing is at the floor
// of what the function's values can tell, and ends there. The search ends
// as converged when the quadratic model's remaining decrease, g'Hg/2, is
// negligible against the value, or when the quasi-Newton step moves no
// variable by more than a thousandth of the tolerance of its size.
//
// Bounds: a coordinate on its bound with the downhill side beyond it is
// held there and the steps go on in the others (g, d and the update
// restricted to them); a step that would cross a bound is pulled back onto
// it along the way (the projected path). A gradient of zero over the free
// variables is the minimum, not a divergence.
void VariableMetricMinimize(TMinMaxSearch& s) {
  const int32_t n = s.n;
  for (int32_t i = 1; i <= n; ++i) {
    s.p[i] = std::clamp(s.Problem->IndependentValue(i), s.Problem->LowerLimit(i), s.Problem->UpperLimit(i));
  }
  TMinMaxVector scale{};
  for (int32_t i = 1; i <= n; ++i) scale[i] = RangeOf(s, i);
  Extended f = s.Problem->ObjectiveAtPoint(s.p);
  // The first value the equations give, as in the direct search.
  Extended fStart = Finite(f) ? std::fabs(f) : 0;
  TMinMaxVector g{};
  if (!Stopped()) NumericalGradient(s, g);
  TInverseHessian H{};
  SetDiagonal(H, n, 1);
  bool fresh = true;   // H is a multiple of the identity
  bool first = true;   // no step taken yet: H has no curvature to scale by
  while (!Stopped()) {
    const THeldMask held = HeldAtBounds(s, g);
    auto free = [&](int32_t i) { return !held[static_cast<size_t>(i)]; };
    // The scaled gradient gz = g*scale, the scaled step dz = -H gz, and the
    // model's decrease g'Hg/2 over the free variables.
    TMinMaxVector gz{}, d{};
    for (int32_t i = 1; i <= n; ++i) gz[i] = free(i) ? g[i] * scale[i] : 0;
    Extended decrease = 0;
    Extended largest = 0;
    bool tiny = true;
    for (int32_t i = 1; i <= n; ++i) {
      if (!free(i)) continue;
      Extended dz = 0;
      for (int32_t j = 1; j <= n; ++j) dz -= H[static_cast<size_t>(i)][j] * gz[j];
      decrease -= gz[i] * dz / 2;
      largest = std::fmax(largest, std::fabs(dz));
      d[i] = dz * scale[i];
      const Extended size = std::fmax(std::fabs(s.p[i]), 1E-6L * scale[i]);
      if (std::fabs(d[i]) > 1E-3L * s.Tolerance * size) tiny = false;
    }
    if (largest == 0) break;  // every free component of the gradient is 0
    if (!fresh && (decrease <= kRelativeDecrease * std::fabs(f) || decrease <= kStartDecrease * fStart || tiny))
      break;
    // The first step of a fresh H moves at most a tenth of a range.
    const Extended t0 = fresh ? std::fmin(1, kFirstStep / largest) : 1;
    const TMinMaxVector before = s.p;
    if (!ProjectedLineSearch(s, d, g, f, t0)) {
      if (Stopped() || fresh) break;
      SetDiagonal(H, n, 1);
      fresh = first = true;
      continue;
    }
    f = s.fret;
    if (fStart == 0) fStart = std::fabs(f);
    const TMinMaxVector gBefore = g;
    NumericalGradient(s, g);
    if (Stopped()) break;
    // BFGS on the free variables in scaled units: sz the step, y the change
    // of the gradient; H+ = (I - r sz y')H(I - r y sz') + r sz sz', r = 1/(y'sz).
    TMinMaxVector sz{}, y{};
    Extended sy = 0, yy = 0, ss = 0;
    for (int32_t i = 1; i <= n; ++i) {
      if (!free(i)) continue;
      sz[i] = (s.p[i] - before[i]) / scale[i];
      y[i] = (g[i] - gBefore[i]) * scale[i];
      sy += sz[i] * y[i];
      yy += y[i] * y[i];
      ss += sz[i] * sz[i];
    }
    if (!(sy > 1E-12L * std::sqrt(ss * yy))) continue;  // no curvature seen: keep H
    if (first) {
      // The first curvature sets H's size (Shanno and Phua).
      SetDiagonal(H, n, sy / yy);
      first = false;
    }
    TMinMaxVector hy{};
    Extended yhy = 0;
    for (int32_t i = 1; i <= n; ++i) {
      for (int32_t j = 1; j <= n; ++j) hy[i] += H[static_cast<size_t>(i)][j] * y[j];
      yhy += y[i] * hy[i];
    }
    const Extended r = 1 / sy;
    for (int32_t i = 1; i <= n; ++i) {
      for (int32_t j = 1; j <= n; ++j) {
        H[static_cast<size_t>(i)][j] +=
            (1 + r * yhy) * r * sz[i] * sz[j] - r * (hy[i] * sz[j] + sz[i] * hy[j]);
      }
    }
    fresh = false;
  }
  if (!Stopped()) OfferBestOnBounds(s);
  FinishAtBestPoint(s);
}

}  // namespace voq
