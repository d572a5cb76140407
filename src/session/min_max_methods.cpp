#include "session/min_max_methods.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "session/min_max_shared.h"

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

Extended F(TMinMaxSearch& s, Extended t) { return s.Problem->LineFunction(t); }

// A sweep or step that lowers f by less than kRelativeDecrease of |f|, or
// than this part of |f| at the start (for a minimum of 0), gains nothing
// more.
constexpr Extended kStartDecrease = 1E-20L;

void Evaluate(TMinMaxSearch& s, TBracketPoint& point) {
  point.f = F(s, point.x);
  point.HasValue = true;
}

}  // namespace

Extended VariableRange(const TMinMaxSearch& s, int32_t i) {
  const Extended width = s.Problem->UpperLimit(i) - s.Problem->LowerLimit(i);
  if (std::isfinite(width) && width > 0 && width < 1E30L) return width;
  return std::fmax(std::fabs(s.p[i]), 1);
}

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
    const Extended allowed = std::fabs(s.Tolerance) * std::fmax(std::fabs(s.p[i]), 1E-6L * VariableRange(s, i));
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
  if (SearchStopped()) return;
  Extended x2 = a + h;
  Extended f2 = F(s, x2);
  abscissa = x2;
  value = f2;
  while (!SearchStopped()) {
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
  while (!SearchStopped()) {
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
    if (SearchStopped()) break;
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
    if (SearchStopped() || StepConverged(s, d)) break;
  }
  // The interior minimum against the ends of the starting interval; the
  // model is left evaluated at the point returned.
  Extended result = F(s, x);
  if (!SearchStopped()) {
    const Extended fa = F(s, a0);
    if (!SearchStopped() && fa < result) {
      x = a0;
      result = fa;
    }
  }
  if (!SearchStopped()) {
    const Extended fb = F(s, b0);
    if (!SearchStopped() && fb < result) {
      x = b0;
      result = fb;
    }
  }
  if (!SearchStopped()) F(s, x);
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
  if (SearchStopped()) return;
  Evaluate(s, B);
  if (SearchStopped()) return;
  if (B.f > A.f) std::swap(A, B);
  C.x = ClampStep(s, B.x, kGoldenGrowth * (B.x - A.x));
  Evaluate(s, C);
  while (C.f <= B.f && !SearchStopped()) {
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
      if (SearchStopped()) break;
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
      if (!SearchStopped() && U.f < C.f) {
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
    if (found || SearchStopped()) break;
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
  for (int32_t i = 1; i <= s.n; ++i) scaled += Squared(s.xi[i] / VariableRange(s, i));
  s.Bracket = TBracketRecord{};
  s.Bracket.A.x = 0;
  s.Bracket.B.x = (scaled > 0 ? 0.1L / std::sqrt(scaled) : 1 / std::sqrt(sum));
  BracketMinimum(s);
  if (SearchStopped()) return;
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

}  // namespace

void FinishAtBestPoint(TMinMaxSearch& s) {
  const TMinMaxVector best = s.Problem->BestPoint();
  for (int32_t i = 1; i <= s.n; ++i) s.Problem->SetIndependentValue(i, best[i]);
  s.Problem->ObjectiveAtPoint(best);
}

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
  Extended fStart = FiniteValue(s.fret) ? std::fabs(s.fret) : 0;
  int32_t iteration = 0;
  while (!SearchStopped()) {
    const Extended fSweep = s.fret;
    if (++iteration > n + 1) {
      iteration = 1;
      CoordinateAxes(d, n);
    }
    const TMinMaxVector pt = s.p;
    for (int32_t k = 1; k <= n && !SearchStopped(); ++k) {
      s.xi = d[n + 1 - k];
      LineMinimize(s);
    }
    if (SearchStopped()) break;
    s.xi = d[n];
    LineMinimize(s);
    if (SearchStopped()) break;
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
    if (fStart == 0 && FiniteValue(s.fret)) fStart = std::fabs(s.fret);
    if (FiniteValue(s.fret) && gained <= kRelativeDecrease * std::fabs(s.fret) + kStartDecrease * fStart) {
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
    // Steps relative to the variable's size, and near 0 to a thousandth of
    // its range (a variable of size 1E-9 between bounds 0 and 1E-8 gets
    // steps of 1E-17, not 1E-6); a step beyond a limit stays just inside it.
    const Extended size = std::fmax(std::fabs(x), 1E-3L * VariableRange(s, i));
    auto stepPoint = [&](Extended c) {
      Extended t = x + c * size;
      if (t < m.LowerLimit(i)) t = m.LowerLimit(i) + kTiny;
      if (t > m.UpperLimit(i)) t = m.UpperLimit(i) - kTiny;
      return t;
    };
    const Extended x1 = stepPoint(-kGradientStep);
    const Extended x2 = stepPoint(kGradientStep);
    m.SetIndependentValue(i, x1);
    Extended f1 = m.SolvedObjective();
    m.SetIndependentValue(i, x2);
    Extended f2 = m.SolvedObjective();
    Extended from = x1, to = x2;
    if (!FiniteValue(f1) || !FiniteValue(f2)) {
      // One side cannot be solved (the equations fail there): a one-sided
      // difference from the point itself; none where neither side can.
      m.SetIndependentValue(i, x);
      const Extended f0 = SearchStopped() ? BlankValue : m.SolvedObjective();
      if (FiniteValue(f1)) {
        to = x, f2 = f0;
      } else {
        from = x, f1 = f0;
      }
    }
    g[i] = from == to || !FiniteValue(f1) || !FiniteValue(f2) ? 0 : (f1 - f2) / (from - to);
    m.SetIndependentValue(i, x);
    if (SearchStopped()) return;
  }
}


}  // namespace voq
