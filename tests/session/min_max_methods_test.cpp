#include "session/min_max_methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "formula_problem.h"

namespace voq {
namespace {

Extended Parabola(const TMinMaxVector& v) { return (v[1] - 2) * (v[1] - 2) + 1; }

// z = (x-1)^2 + (y+2)^2 + x*y/10. Its minimum solves the gradient
// conditions 2(x-1) + y/10 = 0 and 2(y+2) + x/10 = 0, a linear system:
// x = 1 - y/20 and y = -2 - x/20 give x = 1.1 * 400/399 = 1.1027569 and
// y = -2 - x/20 = -2.0551378 (hand elimination; checked in Python by
// Cramer's rule on [[2, 0.1], [0.1, 2]] (x, y) = (2, -4): 1.1027568922,
// -2.0551378446).
Extended Bowl(const TMinMaxVector& v) {
  const Extended x = v[1], y = v[2];
  return (x - 1) * (x - 1) + (y + 2) * (y + 2) + x * y / 10;
}
constexpr Extended kBowlX = 1.1027569L;
constexpr Extended kBowlY = -2.0551378L;

TEST(MinMaxMethods, OneVariableSearchesFindTheParabolaMinimum) {
  // y = (x-2)^2 + 1 on [0, 5] from the start point 1; and from 0, where
  // Brent's step test only accepts a zero step and the interval test ends
  // the search.
  struct Case {
    int method;
    Extended x0;
  };
  for (const Case c : {Case{1, 1}, Case{2, 1}, Case{2, 0}}) {
    const int method = c.method;
    CoreState.CalcErrorCode = 0;
    TMinMaxSearch s;
    s.n = 1;
    s.x0 = c.x0;
    FormulaProblem problem(s, Parabola, 0, 5);
    s.Bracket.A.x = 0;
    s.Bracket.B.x = 5;
    Extended value = 0, x = 0;
    if (method == 1) {
      GoldenSectionSearch(s, value, x);
    } else {
      s.Bracket.X.x = s.x0;
      BrentQuadraticSearch(s, value, x);
    }
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_LT(std::fabs(x - 2), 1E-4L) << "method " << method << " from " << static_cast<double>(c.x0);
    EXPECT_NEAR(static_cast<double>(value), 1.0, 1E-8) << "method " << method;
  }
}

TEST(MinMaxMethods, GoldenSectionWithAWideToleranceEvaluatesThreePoints) {
  TMinMaxSearch s;
  s.n = 1;
  s.Tolerance = 0.618034L * 0.618034L * 5 + 0.01L;
  FormulaProblem problem(s, Parabola, 0, 5);
  s.Bracket.A.x = 0;
  s.Bracket.B.x = 5;
  Extended value = 0, x = 0;
  GoldenSectionSearch(s, value, x);
  ASSERT_EQ(problem.calls, 3);
  // x1 = 5 - 5g, x2 = 5g; f(x2) < f(x1) is false ((1.09-2)^2 < (3.09-2)^2),
  // so the new left point 5g - 5g^2 is the point returned.
  const Extended g = 0.61803399L;
  EXPECT_NEAR(static_cast<double>(problem.evaluated[2]), static_cast<double>(5 * g - 5 * g * g), 1E-12);
  EXPECT_EQ(x, problem.evaluated[2]);
}

TEST(MinMaxMethods, BrentReturnsAnIntervalEndThatIsLower) {
  // f = -x on [0, 5] falls toward the right end: the interior search stops
  // short of it, the end check returns 5 itself.
  TMinMaxSearch s;
  s.n = 1;
  s.x0 = 1;
  FormulaProblem problem(s, [](const TMinMaxVector& v) { return -v[1]; }, 0, 5);
  s.Bracket.A.x = 0;
  s.Bracket.B.x = 5;
  s.Bracket.X.x = 1;
  Extended value = 0, x = 0;
  BrentQuadraticSearch(s, value, x);
  EXPECT_EQ(x, 5.0L);
  EXPECT_EQ(value, -5.0L);
  EXPECT_EQ(problem.values_[1], 5.0L);  // the model is left at the point returned
}

struct SeveralCase {
  const char* name;
  void (*method)(TMinMaxSearch&);
  Extended tolerance;
  double within;
};

TEST(MinMaxMethods, SeveralVariablesReachTheBowlMinimum) {
  // The stop tests are relative (the step against the coordinates, or 1E-7
  // on the function value), so the default tolerance lands within 1E-3. The
  // direction set's test multiplies the sweep's length by the last line
  // step, which is small early: tolerances 1E-4 to 1E-8 all stop 2.6E-4 off
  // in x, 1E-12 reaches 1E-9. The variable metric method's own test on the
  // function value ends it within 1E-6 at any tolerance.
  const SeveralCase cases[] = {
      {"direction set", DirectionSetMinimize, 1E-4L, 1E-3},
      {"variable metric", VariableMetricMinimize, 1E-4L, 1E-3},
      {"direction set", DirectionSetMinimize, 1E-8L, 1E-3},
      {"direction set", DirectionSetMinimize, 1E-12L, 1E-6},
      {"variable metric", VariableMetricMinimize, 1E-4L, 1E-6},
      {"variable metric", VariableMetricMinimize, 1E-12L, 1E-6},
  };
  for (const SeveralCase& c : cases) {
    CoreState.CalcErrorCode = 0;
    TMinMaxSearch s;
    s.n = 2;
    s.Tolerance = c.tolerance;
    FormulaProblem problem(s, Bowl, -5, 5);
    problem.values_[1] = 1;
    problem.values_[2] = 1;
    c.method(s);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.name;
    EXPECT_NEAR(static_cast<double>(problem.values_[1]), static_cast<double>(kBowlX), c.within)
        << c.name << " tolerance " << static_cast<double>(c.tolerance);
    EXPECT_NEAR(static_cast<double>(problem.values_[2]), static_cast<double>(kBowlY), c.within)
        << c.name << " tolerance " << static_cast<double>(c.tolerance);
    EXPECT_LT(problem.calls, 400) << c.name;
  }
}

// Minima on the bounds, from starts whose first steps run into a bound.
// Reference values by hand, from the conditions at a bound: the derivative
// along each free variable is 0, and along each variable held on a bound it
// points out of the box.
//  - (x-2)^2 + (y-3)^2, y <= 2: separable, y's own minimum 3 lies above its
//    bound, so y = 2, x = 2, w = 1.
//  - + 0.5*x*y: on y = 2, dw/dx = 2(x-2) + 1 = 0 gives x = 1.5, and there
//    dw/dy = 2(2-3) + 0.75 = -1.25 < 0 (the bound holds); w = 0.25 + 1 +
//    1.5 = 2.75. The free stationary point (4/3, 8/3) lies outside the box.
//  - (x-2)^2 + (y-3)^2 + (z+1)^2 + 0.2*x*z, y <= 2, z >= 0: two bounds
//    held (dw/dy = -2, dw/dz = 2 + 0.2*2 = 2.4 at z = 0), x = 2, w = 2.
//  - x + y on [0, 4]^2: the corner (0, 0), w = 0.
TEST(MinMaxMethods, VariableMetricMovesAlongTheBoundsItReaches) {
  auto separable = [](const TMinMaxVector& v) { return (v[1] - 2) * (v[1] - 2) + (v[2] - 3) * (v[2] - 3); };
  auto coupled = [&](const TMinMaxVector& v) { return separable(v) + 0.5L * v[1] * v[2]; };
  auto three = [](const TMinMaxVector& v) {
    return (v[1] - 2) * (v[1] - 2) + (v[2] - 3) * (v[2] - 3) + (v[3] + 1) * (v[3] + 1) + 0.2L * v[1] * v[3];
  };
  auto plane = [](const TMinMaxVector& v) { return v[1] + v[2]; };
  struct Case {
    const char* name;
    std::function<Extended(const TMinMaxVector&)> f;
    std::vector<Extended> start, lower, upper, minimum;
    Extended value;
  };
  const Case cases[] = {
      {"separable from (0, 0)", separable, {0, 0}, {-10, -10}, {10, 2}, {2, 2}, 1},
      {"separable from (0, 1)", separable, {0, 1}, {-10, -10}, {10, 2}, {2, 2}, 1},
      {"separable from (5, 0)", separable, {5, 0}, {-10, -10}, {10, 2}, {2, 2}, 1},
      {"coupled from (0, 0)", coupled, {0, 0}, {-10, -10}, {10, 2}, {1.5L, 2}, 2.75L},
      {"three, two bounds", three, {1, 1, 1}, {-10, -10, 0}, {10, 2, 10}, {2, 2, 0}, 2},
      {"plane to a corner", plane, {1, 2}, {0, 0}, {4, 4}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    TMinMaxSearch s;
    s.n = static_cast<int32_t>(c.start.size());
    FormulaProblem problem(s, c.f, 0, 0);
    for (int32_t i = 1; i <= s.n; ++i) {
      problem.SetLimits(i, c.lower[static_cast<size_t>(i - 1)], c.upper[static_cast<size_t>(i - 1)]);
      problem.values_[i] = c.start[static_cast<size_t>(i - 1)];
    }
    VariableMetricMinimize(s);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.name;
    for (int32_t i = 1; i <= s.n; ++i) {
      EXPECT_NEAR(static_cast<double>(problem.values_[i]), static_cast<double>(c.minimum[static_cast<size_t>(i - 1)]),
                  1E-6)
          << c.name << ", variable " << i;
    }
    EXPECT_NEAR(static_cast<double>(c.f(problem.values_)), static_cast<double>(c.value), 1E-9) << c.name;
    EXPECT_LT(problem.calls, 400) << c.name;
  }
}

// A coordinate held on its bound is reported on it exactly, not within the
// rounding of the step that reached it.
TEST(MinMaxMethods, VariableMetricLeavesABoundMinimumOnTheBound) {
  CoreState.CalcErrorCode = 0;
  TMinMaxSearch s;
  s.n = 2;
  FormulaProblem problem(
      s, [](const TMinMaxVector& v) { return (v[1] - 2) * (v[1] - 2) + (v[2] - 3) * (v[2] - 3); }, -10, 10);
  problem.SetLimits(2, -10, 2);
  VariableMetricMinimize(s);
  EXPECT_EQ(problem.values_[2], 2.0L);
}

// A start at the minimum has a gradient of exactly 0 (the central
// differences of x^2 + y^2 at 0 are equal): the search stays there and
// calls it the minimum; a zero direction is no divergence here.
TEST(MinMaxMethods, VariableMetricStartedAtTheMinimumStaysThere) {
  CoreState.CalcErrorCode = 0;
  TMinMaxSearch s;
  s.n = 2;
  FormulaProblem problem(s, [](const TMinMaxVector& v) { return v[1] * v[1] + v[2] * v[2]; }, -5, 5);
  VariableMetricMinimize(s);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(problem.values_[1], 0.0L);
  EXPECT_EQ(problem.values_[2], 0.0L);
}

// A start where the equations are not satisfied has the penalty value
// (BlankValue), which says nothing of the objective's size: the searches
// measure their progress from the first value the equations give. Here
// the points with x > 4 are penalised; from (4.5, 1) both methods must go
// on to the bowl's minimum (see Bowl) instead of stopping after the first
// step as if a value of 1E3998 had been reduced to nothing.
class PenalisedProblem : public FormulaProblem {
 public:
  using FormulaProblem::FormulaProblem;
  Extended ObjectiveAtPoint(const TMinMaxVector& p) override {
    if (p[1] > 4) {
      values_[1] = p[1];
      values_[2] = p[2];
      ++calls;
      return BlankValue;
    }
    return FormulaProblem::ObjectiveAtPoint(p);
  }
};

TEST(MinMaxMethods, APenalisedStartIsNoMeasureOfProgress) {
  for (const auto method : {VariableMetricMinimize, DirectionSetMinimize}) {
    CoreState.CalcErrorCode = 0;
    TMinMaxSearch s;
    s.n = 2;
    PenalisedProblem problem(s, Bowl, -5, 5);
    problem.values_[1] = 4.5L;
    problem.values_[2] = 1;
    method(s);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(static_cast<double>(problem.values_[1]), static_cast<double>(kBowlX), 1E-5);
    EXPECT_NEAR(static_cast<double>(problem.values_[2]), static_cast<double>(kBowlY), 1E-5);
  }
}

TEST(MinMaxMethods, ZeroDirectionIsDivergence) {
  TMinMaxSearch s;
  s.n = 2;
  FormulaProblem problem(s, Bowl, -5, 5);
  LineMinimize(s);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgDiverged);
  EXPECT_EQ(problem.calls, 0);
}

TEST(MinMaxMethods, ClampStepCorrectsTheFirstViolatedLimit) {
  TMinMaxSearch s;
  s.n = 2;
  FormulaProblem problem(s, Bowl, -5, 5);
  s.p[1] = 4;
  s.p[2] = 0;
  s.xi[1] = 1;
  s.xi[2] = -1;
  EXPECT_EQ(ClampStep(s, 0, 0.5L), 0.5L);
  EXPECT_EQ(ClampStep(s, 0, 3), 1.0L);   // x reaches its upper limit 5 first
  EXPECT_EQ(ClampStep(s, 0, -20), -9.0L);  // x below -5 at t = -9
  EXPECT_EQ(Sign(2, -0.0L), 2.0L);
  EXPECT_EQ(Sign(-2, -1), -2.0L);
}

TEST(MinMaxMethods, GradientStepsAtZeroAndAtABound) {
  // Steps of 1E-6 of the variable's size, near 0 of a thousandth of its
  // range: a variable at 0 in [-5, 5] gets steps of -1E-8 and +1E-8; one at
  // its upper bound 5 steps 5E-6 below it and a step point 1E-20 inside it.
  TMinMaxSearch s;
  s.n = 2;
  std::vector<TMinMaxVector> probes;
  FormulaProblem problem(
      s, [&](const TMinMaxVector& v) { probes.push_back(v); return v[1] + 3 * v[2]; }, -5, 5);
  s.p[1] = 0;
  s.p[2] = 5;
  TMinMaxVector g{};
  NumericalGradient(s, g);
  ASSERT_EQ(probes.size(), 4u);
  EXPECT_EQ(probes[0][1], -1E-8L);
  EXPECT_EQ(probes[1][1], 1E-8L);
  EXPECT_NEAR(static_cast<double>(probes[2][2]), 5 - 5E-6, 1E-15);
  EXPECT_EQ(probes[3][2], 5 - 1E-20L);
  EXPECT_NEAR(static_cast<double>(g[1]), 1.0, 1E-9);
  EXPECT_NEAR(static_cast<double>(g[2]), 3.0, 1E-9);
  EXPECT_EQ(problem.values_[2], 5.0L);  // each value put back
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// The unconstrained problems of Moré, Garbow and Hillstrom, "Testing
// unconstrained optimization software", ACM TOMS 7 (1981) 17-41, with
// their standard starts and published minima (problem numbers theirs).
Extended Sq(Extended v) { return v * v; }
Extended Rosenbrock(const TMinMaxVector& x) { return 100 * Sq(x[2] - x[1] * x[1]) + Sq(1 - x[1]); }  // 1
Extended FreudensteinRoth(const TMinMaxVector& x) {                                                     // 2
  return Sq(-13 + x[1] + ((5 - x[2]) * x[2] - 2) * x[2]) + Sq(-29 + x[1] + ((x[2] + 1) * x[2] - 14) * x[2]);
}
Extended BrownBadlyScaled(const TMinMaxVector& x) {  // 4
  return Sq(x[1] - 1E6L) + Sq(x[2] - 2E-6L) + Sq(x[1] * x[2] - 2);
}
Extended Beale(const TMinMaxVector& x) {  // 5
  return Sq(1.5L - x[1] * (1 - x[2])) + Sq(2.25L - x[1] * (1 - x[2] * x[2])) +
         Sq(2.625L - x[1] * (1 - x[2] * x[2] * x[2]));
}
Extended HelicalValley(const TMinMaxVector& x) {  // 7
  const Extended pi = 3.141592653589793238462643383279503L;
  Extended theta = std::atan(x[2] / x[1]) / (2 * pi);
  if (x[1] < 0) theta += 0.5L;
  return 100 * (Sq(x[3] - 10 * theta) + Sq(std::sqrt(x[1] * x[1] + x[2] * x[2]) - 1)) + Sq(x[3]);
}
Extended Box3(const TMinMaxVector& x) {  // 12, m = 10
  Extended f = 0;
  for (int i = 1; i <= 10; ++i) {
    const Extended t = 0.1L * i;
    f += Sq(std::exp(-t * x[1]) - std::exp(-t * x[2]) - x[3] * (std::exp(-t) - std::exp(-10 * t)));
  }
  return f;
}
Extended PowellSingular(const TMinMaxVector& x) {  // 13
  return Sq(x[1] + 10 * x[2]) + 5 * Sq(x[3] - x[4]) + Sq(Sq(x[2] - 2 * x[3])) + 10 * Sq(Sq(x[1] - x[4]));
}
Extended Wood(const TMinMaxVector& x) {  // 14
  return 100 * Sq(x[2] - x[1] * x[1]) + Sq(1 - x[1]) + 90 * Sq(x[4] - x[3] * x[3]) + Sq(1 - x[3]) +
         10.1L * (Sq(x[2] - 1) + Sq(x[4] - 1)) + 19.8L * (x[2] - 1) * (x[4] - 1);
}

// Antoine's equation ln(P) = A - B/(T + C) fitted by least squares to eight
// points: P = exp(16.52138 - 3956.677/(T - 40.68165)) at T = 300..370 K,
// rounded to four digits as a table gives them. The least-squares
// coefficients by Levenberg-Marquardt in Python (mpmath, 40 digits), the
// same from (15, 4000, 0) and (20, 5000, -20): A = 16.513972151,
// B = 3952.24949888, C = -40.8475784496, SSE = 5.29917735877E-8.
Extended Antoine(const TMinMaxVector& v) {
  const Extended T[] = {300, 310, 320, 330, 340, 350, 360, 370};
  const Extended P[] = {3.537L, 6.233L, 10.55L, 17.21L, 27.18L, 41.67L, 62.2L, 90.62L};
  Extended f = 0;
  for (int k = 0; k < 8; ++k) f += Sq(std::log(P[k]) - (v[1] - v[2] / (T[k] + v[3])));
  return f;
}

// The variable metric method reaches the published minimum of each problem
// from its standard start: the variables within `within` (relative to
// max(1, |x*|)), the value within `fWithin` of f*, in fewer calls than
// `calls` (the dialog's default limit of 400 for most; the check that the
// point is a minimum, two short runs from it, costs some 50 more on three
// variables; Powell's singular function, whose Hessian vanishes at the
// minimum, closes in linearly and takes more). Boxes that
// hold no minimum on a bound leave the problem unconstrained; the bounded
// cases by hand:
//  - Rosenbrock with x1 <= 0.5: on x1 = 0.5, f = 100 (x2 - 0.25)^2 + 0.25 is
//    least at x2 = 0.25, where df/dx1 = -2 (1 - 0.5) = -1 < 0 presses x1 on
//    its bound: (0.5, 0.25), f = 0.25.
//  - Brown badly scaled with x1 <= 1E5: on x1 = 1E5, df/dx2 = 2 (x2 - 2E-6) +
//    2E5 (1E5 x2 - 2) = 0 gives x2 = (2E5 + 2E-6)/(1E10 + 1) = 1.99999999982E-5,
//    f = (9E5)^2 + (x2 - 2E-6)^2 + (1E5 x2 - 2)^2 = 8.1E11 + 3.2E-10 + 3.2E-16;
//    df/dx1 = 2 (1E5 - 1E6) + ... < 0 presses x1 on its bound.
//  - Beale with x1 >= 3.5 (the free minimum at x1 = 3 is cut off): the
//    stationary point on the bound, found by a 1-D Newton iteration on
//    df/dx2 = 0 in Python (mpmath, 30 digits): x2 = 0.6013476814,
//    f = 0.02418298355, where df/dx1 = 0.0748 > 0 holds x1 on its bound.
// Freudenstein and Roth's standard start leads to the local minimum their
// paper gives, f = 48.9842 at (11.41, -0.8968).
TEST(MinMaxMethods, VariableMetricReachesThePublishedMinima) {
  struct Case {
    const char* name;
    Extended (*f)(const TMinMaxVector&);
    std::vector<Extended> start, lower, upper, minimum;
    Extended value;
    double within, fWithin;
    int32_t calls;
  };
  const std::vector<Extended> kAntoine = {16.513972151L, 3952.24949888L, -40.8475784496L};
  const Case cases[] = {
      {"Rosenbrock", Rosenbrock, {-1.2L, 1}, {-2, -2}, {2, 2}, {1, 1}, 0, 1E-6, 1E-12, 400},
      {"Rosenbrock, wide box", Rosenbrock, {-1.2L, 1}, {-100, -100}, {100, 100}, {1, 1}, 0, 1E-6, 1E-12, 400},
      {"Rosenbrock, x1 <= 0.5", Rosenbrock, {-1.2L, 1}, {-2, -2}, {0.5L, 2}, {0.5L, 0.25L}, 0.25L, 1E-6, 1E-12, 400},
      {"Freudenstein and Roth", FreudensteinRoth, {0.5L, -2}, {-20, -20}, {20, 20}, {11.41L, -0.8968L}, 48.9842L,
       1E-3, 1E-4, 400},
      {"Brown badly scaled", BrownBadlyScaled, {1, 1}, {-1E7L, -1}, {1E7L, 1}, {1E6L, 2E-6L}, 0, 1E-4, 1E-7, 400},
      {"Brown badly scaled, x1 <= 1E5", BrownBadlyScaled, {1, 1}, {-1E7L, -1}, {1E5L, 1}, {1E5L, 1.99999999982E-5L},
       8.1E11L, 1E-6, 1E-3, 400},
      {"Beale", Beale, {1, 1}, {-5, -5}, {5, 5}, {3, 0.5L}, 0, 1E-6, 1E-12, 400},
      {"Beale, x1 >= 3.5", Beale, {4, 1}, {3.5L, -5}, {10, 5}, {3.5L, 0.6013476814L}, 0.02418298355L, 1E-6, 1E-9,
       400},
      {"Helical valley", HelicalValley, {-1, 0, 0}, {-5, -5, -5}, {5, 5, 5}, {1, 0, 0}, 0, 1E-6, 1E-12, 400},
      {"Box three-dimensional", Box3, {0, 10, 20}, {-30, -30, -30}, {30, 30, 30}, {1, 10, 1}, 0, 1E-6, 1E-12, 400},
      {"Powell singular", PowellSingular, {3, -1, 0, 1}, {-5, -5, -5, -5}, {5, 5, 5, 5}, {0, 0, 0, 0}, 0, 1E-4,
       1E-12, 1600},
      {"Wood", Wood, {-3, -1, -3, -1}, {-5, -5, -5, -5}, {5, 5, 5, 5}, {1, 1, 1, 1}, 0, 1E-6, 1E-12, 400},
      {"Antoine fit from (15, 4000, 0)", Antoine, {15, 4000, 0}, {10, 1000, -100}, {25, 8000, 50}, kAntoine,
       5.29917735877E-8L, 1E-6, 1E-14, 400},
      {"Antoine fit from (20, 5000, -20)", Antoine, {20, 5000, -20}, {10, 1000, -100}, {25, 8000, 50}, kAntoine,
       5.29917735877E-8L, 1E-6, 1E-14, 500},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    TMinMaxSearch s;
    s.n = static_cast<int32_t>(c.start.size());
    FormulaProblem problem(s, c.f, 0, 0);
    for (int32_t i = 1; i <= s.n; ++i) {
      problem.SetLimits(i, c.lower[static_cast<size_t>(i - 1)], c.upper[static_cast<size_t>(i - 1)]);
      problem.values_[i] = c.start[static_cast<size_t>(i - 1)];
    }
    VariableMetricMinimize(s);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.name;
    for (int32_t i = 1; i <= s.n; ++i) {
      const double want = static_cast<double>(c.minimum[static_cast<size_t>(i - 1)]);
      EXPECT_NEAR(static_cast<double>(problem.values_[i]), want, c.within * std::max(1.0, std::fabs(want)))
          << c.name << ", variable " << i;
    }
    EXPECT_NEAR(static_cast<double>(c.f(problem.values_)), static_cast<double>(c.value), c.fWithin) << c.name;
    EXPECT_LT(problem.calls, c.calls) << c.name;
  }
}

}  // namespace
}  // namespace voq
