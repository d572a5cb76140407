// The controlled step against the standard families of quadrature test
// suites, each with its exact value from a closed form: decays exp(-k x)
// for k from 1 to 1E3 over ranges up to 100, x^m exp(-k x), narrow
// Gaussian and Lorentzian peaks, corner peaks, a kink and a cusp, a jump
// inside a FUNCTION with IF, |x - c|^-p at a limit and inside, and sin(k x)
// for k up to 1E3. Each answer is within 1E-3 of the integral of
// |integrand| (what the README promises) or comes with a warning whose
// stated accuracy is not below the error made; the few the steps cannot
// follow end in an error that names why. Then the same table is asked
// again in shuffled order: each integral must be the same bit for bit.
//
// Closed forms (long double here):
//   int_0^L exp(-k x) = (1 - e^(-kL))/k
//   int_0^L x^m e^(-kx) = m!/k^(m+1) (1 - e^(-kL) sum_{j<=m} (kL)^j/j!)
//   int_0^1 exp(-((x - w)/s)^2) = s sqrt(pi)/2 (erf((1 - w)/s) + erf(w/s))
//   int_0^1 1/(e^2 + (x - w)^2) = (atan((1 - w)/e) + atan(w/e))/e
//   int_0^1 (1 + c x)^-2 = 1/(1 + c)           (Genz's corner peak, d = 1)
//   int_0^1 |x - w| = (w^2 + (1 - w)^2)/2
//   int_0^1 exp(-10|x - w|) = (2 - e^(-10w) - e^(-10(1 - w)))/10   (Genz's continuous)
//   int_0^1 (1 below 0.3713, 2 above) = 0.3713 + 2 (1 - 0.3713) = 1.6287
//   int_0^1 x^-p = 1/(1 - p);  int_0^1 |x - c|^-p = (c^(1-p) + (1-c)^(1-p))/(1 - p)
//   int_0^L sin(kx) = (1 - cos kL)/k;  int_0^L |sin kx| = 2n/k + (1 - cos r)/k,
//     n = floor(kL/pi), r = kL - n pi
//   int_0^L x sin(kx) = sin(kL)/k^2 - L cos(kL)/k
// Genz, "Testing multidimensional integration routines" (1984), for the
// peak, corner-peak and continuous families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <regex>
#include <string>
#include <vector>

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

class IntegralFamiliesTest : public testing::IntegralSolveTest {};

struct TFamilyCase {
  std::string equations;  // y = INTEGRAL(...) over x, with what it needs
  long double exact;
  long double absoluteIntegral;  // of |integrand| over the range
  int32_t allowedError;          // 0: must be answered
};

std::string FamilyNumber(long double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17Lg", x);
  return text;
}

std::vector<TFamilyCase> FamilyCases() {
  std::vector<TFamilyCase> cases;
  auto add = [&](const std::string& integrand, long double low, long double high, long double exact,
                 long double absolute, int32_t allowed = 0, const std::string& before = "") {
    cases.push_back({"$UnitSystem RADIAN\n" + before + "y = INTEGRAL(" + integrand + ", x, " + FamilyNumber(low) +
                         ", " + FamilyNumber(high) + ")\n",
                     exact, absolute, allowed});
  };
  for (long double k : {1.0L, 3.0L, 10.0L, 30.0L, 100.0L, 300.0L, 1000.0L}) {
    for (long double length : {1.0L, 10.0L, 100.0L}) {
      const long double exact = -std::expm1(-k * length) / k;
      add("exp(-" + FamilyNumber(k) + "*x)", 0, length, exact, exact);
    }
  }
  // A capacitor's discharge, as a user writes it.
  add("100*exp(-x/0.2)", 0, 60, 100 * 0.2L * -std::expm1(-300.0L), 100 * 0.2L * -std::expm1(-300.0L));
  for (int m = 1; m <= 3; ++m) {
    for (long double k : {2.0L, 20.0L, 200.0L}) {
      const long double length = 5;
      long double sum = 0;
      long double term = 1;
      long double factorial = 1;
      for (int j = 0; j <= m; ++j) {
        if (j > 0) {
          term *= k * length / j;
          factorial *= j;
        }
        sum += term;
      }
      const long double exact = factorial / std::pow(k, m + 1) * (1 - std::exp(-k * length) * sum);
      add("x^" + std::to_string(m) + "*exp(-" + FamilyNumber(k) + "*x)", 0, length, exact, exact);
    }
  }
  const long double w = 0.37L;
  for (long double s : {0.1L, 0.03L, 0.01L, 0.003L}) {
    const long double exact =
        s * std::sqrt(std::numbers::pi_v<long double>) / 2 * (std::erf((1 - w) / s) + std::erf(w / s));
    add("exp(-((x - 0.37)/" + FamilyNumber(s) + ")^2)", 0, 1, exact, exact);
  }
  for (long double e : {0.1L, 0.03L, 0.01L, 0.003L}) {
    const long double exact = (std::atan((1 - w) / e) + std::atan(w / e)) / e;
    add("1/(" + FamilyNumber(e) + "^2 + (x - 0.37)^2)", 0, 1, exact, exact);
  }
  for (long double c : {10.0L, 100.0L, 1000.0L})
    add("(1 + " + FamilyNumber(c) + "*x)^(-2)", 0, 1, 1 / (1 + c), 1 / (1 + c));
  add("abs(x - 0.37)", 0, 1, (w * w + (1 - w) * (1 - w)) / 2, (w * w + (1 - w) * (1 - w)) / 2);
  const long double cusp = (2 - std::exp(-10 * w) - std::exp(-10 * (1 - w))) / 10;
  add("exp(-10*abs(x - 0.37))", 0, 1, cusp, cusp);
  // A jump inside a FUNCTION with IF: every step about it is compared, so
  // the step shrinks onto it.
  add("f(x)", 0, 1, 1.6287L, 1.6287L, 0, "FUNCTION f(x)\n  IF (x < 0.3713) THEN f := 1 ELSE f := 2\nEND\n");
  for (long double p : {0.1L, 0.3L, 0.5L, 0.7L, 0.9L}) {
    const std::string q = FamilyNumber(p);
    add("x^(-" + q + ")", 0, 1, 1 / (1 - p), 1 / (1 - p));
    add("(1 - x)^(-" + q + ")", 0, 1, 1 / (1 - p), 1 / (1 - p));
    for (long double c : {0.3L, 0.37L}) {
      const long double exact = (std::pow(c, 1 - p) + std::pow(1 - c, 1 - p)) / (1 - p);
      // Inside the range, whether a position falls on the point or not,
      // and stepped downward.
      add("abs(x - " + FamilyNumber(c) + ")^(-" + q + ")", 0, 1, exact, exact);
      if (p > 0.8L) add("abs(x - " + FamilyNumber(c) + ")^(-" + q + ")", 1, 0, -exact, exact);
    }
  }
  // The smallest step is 1/1,000 of the range, taken as two halves: up to
  // k L = 2,000 (a radian between samples) it follows the oscillation and
  // must answer; beyond, it may refuse as too fast (never as singular).
  for (long double k : {1.0L, 10.0L, 100.0L, 300.0L, 1000.0L}) {
    for (long double length : {1.0L, 10.0L, 100.0L}) {
      const long double n = std::floor(k * length / std::numbers::pi_v<long double>);
      const long double r = k * length - n * std::numbers::pi_v<long double>;
      add("sin(" + FamilyNumber(k) + "*x)", 0, length, (1 - std::cos(k * length)) / k,
          2 * n / k + (1 - std::cos(r)) / k, k * length > 2000 ? kMsgIntegralOscillationTooFast : 0);
    }
  }
  // x sin(kx): sin(kL)/k^2 - L cos(kL)/k; of |x sin kx| over n whole half
  // periods n^2 pi/k^2, and over the rest r = kL - n pi
  // (sin r - r cos r + n pi (1 - cos r))/k^2. Once the last step to the
  // end, a hair longer than the smallest, was taken back for ever.
  {
    const long double k = 300;
    const long double length = 7;
    const long double pi = std::numbers::pi_v<long double>;
    const long double n = std::floor(k * length / pi);
    const long double r = k * length - n * pi;
    add("x*sin(300*x)", 0, length, std::sin(k * length) / (k * k) - length * std::cos(k * length) / k,
        (n * n * pi + std::sin(r) - r * std::cos(r) + n * pi * (1 - std::cos(r))) / (k * k));
  }
  return cases;
}

struct TFamilyOutcome {
  int32_t error = 0;
  long double value = 0;
};

TEST_F(IntegralFamiliesTest, EachIsWithinWhatIsStatedAndTheSameInAnyOrder) {
  const std::vector<TFamilyCase> cases = FamilyCases();
  std::vector<TFamilyOutcome> first(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const TFamilyCase& c = cases[i];
    SCOPED_TRACE(c.equations);
    first[i].error = Solve(c.equations);
    if (first[i].error != 0) {
      EXPECT_EQ(first[i].error, c.allowedError);
      continue;
    }
    const long double y = first[i].value = Value("y");
    const long double made = std::fabs(y - c.exact);
    const long double stated = StatedError(y);
    if (stated >= 0) {
      EXPECT_GE(stated, made);
    } else {
      EXPECT_LE(made, 1E-3L * c.absoluteIntegral);
    }
  }
  // Shuffled, each is the same: no integral starts from what the one
  // before it left.
  std::vector<size_t> order(cases.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 random(171);
  std::shuffle(order.begin(), order.end(), random);
  for (size_t i : order) {
    SCOPED_TRACE(cases[i].equations);
    EXPECT_EQ(Solve(cases[i].equations), first[i].error);
    if (first[i].error == 0) {
      EXPECT_EQ(Value("y"), first[i].value);
    }
  }
}

// The reproductions as they were found: fast decays wrong with status 0,
// well-posed integrals refused.
TEST_F(IntegralFamiliesTest, ReproductionsAreAnswered) {
  const struct {
    const char* integral;
    long double exact;
  } cases[] = {
      {"INTEGRAL(exp(-30*x), x, 0, 10)", 1 / 30.0L},                    // once 0.05524
      {"INTEGRAL(exp(-30*x), x, 0, 100)", 1 / 30.0L},                   // once 0.5
      {"INTEGRAL(exp(-300*x), x, 0, 10)", 1 / 300.0L},                  // once 0.05
      {"INTEGRAL(exp(-x), x, 0, 100)", 1},                              // once 1.0806
      {"INTEGRAL(100*exp(-t/0.2), t, 0, 60)", 20},                      // once 33.14
      {"INTEGRAL(x*exp(-20*x), x, 0, 5)", 0.0025L},                     // once 0.002291
      {"INTEGRAL(abs(x - 0.3)^(-0.3), x, 0, 1)", 1.7279536184576905L},  // once error 1221
      {"INTEGRAL(x^(-0.5), x, 0, 1)", 2},                               // once error 4
      {"INTEGRAL(1/sqrt(1 - x), x, 0, 1)", 2},                          // once error 1221
      // (1 - cos 2000)/200: once error 1218, "singular"; the README allows
      // 1E-3 of the integral of |sin 200x| (6.366).
      {"INTEGRAL(sin(200*x), x, 0, 10)", 0.006837297745504156L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.integral);
    ASSERT_EQ(Solve("$UnitSystem RADIAN\ny = " + std::string(c.integral) + "\n"), 0);
    const long double y = Value("y");
    const long double stated = StatedError(y);
    const long double allowed = stated >= 0                                                ? stated
                                : std::string(c.integral).find("sin") != std::string::npos ? 1E-3L * 6.366L
                                                                                           : 1E-3L * std::fabs(c.exact);
    EXPECT_NEAR(y, c.exact, allowed);
  }
}

}  // namespace
}  // namespace voq
