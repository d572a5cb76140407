// How close the controlled step comes to the integral, against exact
// values: oscillating integrands, integrable singularities and integrals
// that feed one another (a differential equation written as integrals).
// Each result is right within what is stated for it: with no warning,
// within 1E-3 of the integral of |integrand| (what the README promises of
// the default control); with a warning, within the accuracy the warning
// states. Where no number can be given the integral is an error that says
// the integrand is singular, never a number with status 0.
//
// Exact values are closed forms, in radians:
//   int_0^10 exp(-x) sin(20x) dx = (20 - exp(-10)(sin 200 + 20 cos 200))/401
//   int_0^100 sin x dx = 1 - cos 100;  int_0^1 cos 100x dx = sin(100)/100
//   int_0.01^1 sin(1/x) dx = sin 1 - sin(100)/100 + Ci(100) - Ci(1)
//     (u = 1/x and a partial integration; Ci(1) = 0.3374039229009681,
//     Ci(100) = -0.005148825142610492, Abramowitz and Stegun 5.2)
//   int_0^3 sin(3v) exp(-v) dv = (3 - exp(-3)(sin 9 + 3 cos 9))/10
//   int_0^2 |1 - x|^(-1/2) dx = 4;  int_0^1 |x - 0.3|^(-1/2) dx = 2(sqrt 0.3 + sqrt 0.7)
//   int_0^2 |1 - x|^(-0.6) dx = 2/0.4 = 5;  int_0^2 |1 - x|^(-1/4) dx = 2 (4/3)
//   int_0^(pi/2) tan(x)^p dx = pi/(2 cos(p pi/2)): pi/sqrt(2) for p = 1/2,
//     10.041242039539879 for p = 0.9 (Gradshteyn and Ryzhik 3.622.1); the
//     same with tan(pi/2 - x), and the range reversed
//   int_0^0.5 1/(x |ln x|^q) dx = (ln 2)^(1 - q)/(q - 1): 1/ln 2 for q = 2,
//     2/sqrt(ln 2) for q = 1.5, and of 1/(x ln(x)^3), -1/(2 (ln 2)^2);
//     1/(x ln x) and 1/(x |ln x|^(1/2)) have no integral at 0
//   y' = -2y, y(0) = 1: y(1) = exp(-2)
//   m x'' + c x' + k x = 0 with m = 1, c = 2, k = 400, x(0) = 0.1, x'(0) = 0:
//     zeta = c/(2 sqrt(k m)) = 0.05, w0 = 20, wd = w0 sqrt(1 - zeta^2),
//     x = exp(-zeta w0 t)(x0 cos wd t + zeta w0 x0/wd sin wd t)
// evaluated with mpmath at 20 digits; the integrals of |integrand| with
// mpmath's quad split at the sign changes.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "language/store_fixture.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "solver/integral_solve_fixture.h"

namespace voq {
namespace {

class IntegralAccuracyTest : public testing::IntegralSolveTest {};

struct TIntegralCase {
  const char* integral;  // INTEGRAL(...) over x
  long double exact;
  long double absoluteIntegral;  // of |integrand| over the range
  bool warned;
};

TEST_F(IntegralAccuracyTest, EachResultIsWithinWhatIsStatedForIt) {
  const TIntegralCase cases[] = {
      // Oscillating: the step follows the sign changes.
      {"INTEGRAL(exp(-x)*sin(20*x), x, 0, 10)", 0.049874307436188095L, 0.63630884914603891L, false},
      {"INTEGRAL(sin(x), x, 0, 100)", 0.13768112771231607L, 63.862318872287684L, false},
      {"INTEGRAL(sin(3*x)*exp(-x), x, 0, 3)", 0.31155693427210547L, 0.59599564522123193L, false},
      {"INTEGRAL(cos(100*x), x, 0, 1)", -0.0050636564110975879L, 0.63493634358890241L, false},
      // Faster than 1/2,000 of the range can follow near 0.01: warned.
      {"INTEGRAL(sin(1/x), x, 0.01, 1)", 0.50398189317541547L, 0.76808383669700036L, true},
      // Integrable singularities inside the range that no position falls
      // on: the steps end beside the point where |integrand| grows without
      // bound, and each stretch to it is closed by the power measured there.
      {"INTEGRAL(1/sqrt(abs(1 - x)), x, 0, 2)", 4, 4, false},
      {"INTEGRAL(abs(x - 0.3)^(-0.5), x, 0, 1)", 2.7687651680784827L, 2.7687651680784827L, false},
      {"INTEGRAL(abs(1 - x)^(-0.6), x, 0, 2)", 5, 5, false},
      // Next to a pole but integrable: 2/0.01, what the measured power may
      // be off by warned.
      {"INTEGRAL(abs(x)^(-0.99), x, -1, 1)", 200, 200, true},
      // A position on the singular point itself is stepped over.
      {"INTEGRAL(abs(1 - x)^(-0.25), x, 0, 2)", 8.0L / 3, 8.0L / 3, false},
      // Unbounded toward a limit but finite there in 10-byte reals (tan at
      // the rounded pi/2 is a number): the growth is what is seen.
      {"INTEGRAL(sqrt(tan(x)), x, 0, pi/2)", 2.2214414690791831L, 2.2214414690791831L, false},
      {"INTEGRAL(tan(x)^0.9, x, 0, pi/2)", 10.041242039539879L, 10.041242039539879L, true},
      {"INTEGRAL(sqrt(tan(pi/2 - x)), x, 0, pi/2)", 2.2214414690791831L, 2.2214414690791831L, false},
      {"INTEGRAL(tan(pi/2 - x)^0.9, x, 0, pi/2)", 10.041242039539879L, 10.041242039539879L, true},
      {"INTEGRAL(sqrt(tan(x)), x, pi/2, 0)", -2.2214414690791831L, 2.2214414690791831L, false},
      // The same growth at the ends of the sizes: it is seen in the ratios
      // of the integrand, whatever its size.
      {"INTEGRAL(1E30*sqrt(tan(x)), x, 0, pi/2)", 2.2214414690791831E30L, 2.2214414690791831E30L, false},
      {"INTEGRAL(1E-30*tan(x)^0.9, x, 0, pi/2)", 10.041242039539879E-30L, 10.041242039539879E-30L, true},
      // Faster than any power below 1 measured beside it: the border of
      // the powers and the poles.
      {"INTEGRAL(1/(x*ln(x)^2), x, 0, 0.5)", 1.4426950408889634L, 1.4426950408889634L, true},
      {"INTEGRAL(1/(x*abs(ln(x))^1.5), x, 0, 0.5)", 2.4022448175728932L, 2.4022448175728932L, true},
      {"INTEGRAL(1/(x*ln(x)^3), x, 0, 0.5)", -1.0406844905028039L, 1.0406844905028039L, false},
      {"INTEGRAL(1/((1 - x)*ln(1 - x)^2), x, 0.5, 1)", 1.4426950408889634L, 1.4426950408889634L, false},
      {"INTEGRAL(1E-30/(x*ln(x)^2), x, 0, 0.5)", 1.4426950408889634E-30L, 1.4426950408889634E-30L, true},
      {"INTEGRAL(1E30/(x*ln(x)^2), x, 0, 0.5)", 1.4426950408889634E30L, 1.4426950408889634E30L, true},
  };
  for (const TIntegralCase& c : cases) {
    SCOPED_TRACE(c.integral);
    ASSERT_EQ(Solve("$UnitSystem RADIAN\ny = " + std::string(c.integral) + "\n"), 0);
    const long double y = Value("y");
    const long double made = std::fabs(y - c.exact);
    const long double stated = StatedError(y);
    EXPECT_EQ(stated >= 0, c.warned);
    if (stated >= 0) {
      EXPECT_GE(stated, made);
      EXPECT_LT(stated, 0.05L * std::fabs(c.exact));  // a warning that still says something
    } else {
      EXPECT_LE(made, 1E-3L * c.absoluteIntegral);
    }
  }
}

// Where the trapezoids cannot give a number the solve fails, and says why:
// a singularity the smallest step cannot meet (a pole the steps pass by,
// one a position fell on and a step of another length stepped over, or
// one at a limit whose power, measured beside it, is 1 or more).
TEST_F(IntegralAccuracyTest, SingularIntegrandsFailWithTheirReason) {
  const struct {
    const char* equations;
    int32_t error;
  } cases[] = {
      {"y = INTEGRAL(1/(1 - x), x, 0, 1)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(1/x, x, 0, 1)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(1/(1 - x), x, 0, 2)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(abs(x)^(-1), x, -1, 1)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(abs(x - 0.37)^(-1.2), x, 0, 1)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(1/(x - 0.3), x, 0, 1)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(1/(1 - x)^2, x, 0, 2)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(1/(x*ln(x)), x, 0, 0.5)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(1/(x*sqrt(abs(ln(x)))), x, 0, 0.5)", kMsgIntegralNotConverging},
      {"$UnitSystem RADIAN\ny = INTEGRAL(tan(x), x, 0, pi/2)", kMsgIntegralNotConverging},
      {"y = INTEGRAL(1/(1 - x), x, b, 0.5)\nb = y/10", kMsgIntegralLimitFromItself},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equations);
    EXPECT_EQ(Solve(std::string(c.equations) + "\n"), c.error);
  }
}

// A nested integral is looked at over its range once for each integration
// of the one around it: the narrow peak it found at the first outer
// position keeps its steps small at every later one, and its mean of
// |integrand|, which changes with the outer variable, is not kept.
//   int_0^1 x w dx with w = int_0^1 (0.1 + sech(8000 (s - 0.6))) ds
//     = 0.1 + (2/8000)(atan(e^3200) - atan(e^-4800)) = 0.1 + pi/8000: w/2
//   int_0^1 x g dx with g = int_-20^1 exp(-(5 (s - 0.5))^2) ds
//     = sqrt(pi)/10 (erf(2.5) + erf(102.5)) = 0.35441863981405800: g/2
//     (erf(2.5) = 0.99959304798255504, Abramowitz and Stegun 7.1)
TEST_F(IntegralAccuracyTest, NestedIntegralsLookedAtOnceStayRight) {
  ASSERT_EQ(Solve("Z = INTEGRAL(w*x, x, 0, 1)\nw = INTEGRAL(0.1 + 1/cosh(8000*(s - 0.6)), s, 0, 1)\n"), 0);
  const long double w = 0.1L + 3.14159265358979323846L / 8000;
  EXPECT_NEAR(Value("Z"), w / 2, 1E-3L * w / 2);
  ASSERT_EQ(Solve("tail = INTEGRAL(x*g, x, 0, 1)\ng = INTEGRAL(exp(-(5*(s - 0.5))^2), s, -20, 1)\n"), 0);
  EXPECT_NEAR(Value("tail"), 0.35441863981405800L / 2, 1E-3L * 0.35441863981405800L / 2);
}

// A differential equation as two integrals: the default control drifts in
// phase by about 1E-3 radian per radian (the README), so after wd T = 9.99
// radians x and v are within 1E-2 of their amplitudes 0.060729 and 1.21458
// (x0 exp(-zeta w0 T)/sqrt(1 - zeta^2), and w0 times it); a fixed step of
// 0.0005 (628 to the period) gives four digits. y' = -2y keeps its sign:
// within 1E-3.
TEST_F(IntegralAccuracyTest, IntegralsThatFeedOneAnother) {
  const std::string spring = "m = 1\nc = 2\nk = 400\na = -(c*v + k*x)/m\n";
  const long double x = -0.052920881890701978L;
  const long double v = 0.64795910620071005L;
  ASSERT_EQ(Solve(spring + "v = INTEGRAL(a, t, 0, 0.5)\nx = 0.1 + INTEGRAL(v, t, 0, 0.5)\n"), 0);
  EXPECT_NEAR(Value("x"), x, 1E-2L * 0.060729L);
  EXPECT_NEAR(Value("v"), v, 1E-2L * 1.21458L);
  // The fixed step is the trapezoid rule itself, each step solved to the
  // tolerance: (I - hA/2)^-1 (I + hA/2) to the power 1,000 on (0.1, 0),
  // A = [[0, 1], [-400, -2]], h = 0.0005 (mpmath, 30 digits):
  // x = -0.05292399553195377, v = 0.6478825299074508. Those steps stay within
  // 2E-4 of the closed form.
  ASSERT_EQ(Solve(spring + "v = INTEGRAL(a, t, 0, 0.5, 0.0005)\nx = 0.1 + INTEGRAL(v, t, 0, 0.5, 0.0005)\n"), 0);
  EXPECT_NEAR(Value("x"), -0.05292399553195377L, 1E-8L * std::fabs(x));
  EXPECT_NEAR(Value("v"), 0.6478825299074508L, 1E-8L * v);
  EXPECT_NEAR(Value("x"), x, 2E-4L * std::fabs(x));
  EXPECT_NEAR(Value("v"), v, 2E-4L * v);
  ASSERT_EQ(Solve("dydt = -2*y\ny = 1 + INTEGRAL(dydt, t, 0, 1)\n"), 0);
  EXPECT_NEAR(Value("y"), 0.13533528323661270L, 1E-3L * 0.13533528323661270L);
}

}  // namespace
}  // namespace voq
