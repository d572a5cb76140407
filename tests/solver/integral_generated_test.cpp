// A seeded generator of integrands with closed forms, in the families where
// a controlled trapezoid step can be fooled: x^a ln(x)^k at a limit,
// ln|x - c| at a random point inside (the range stepped either way), a
// sech peak of random width and place on a flat part, a Gaussian whose
// range starts deep in its tail, and a damped oscillation. Every answer is
// within 1E-3 of the integral of |integrand| (what the README promises),
// or comes with a warning whose stated accuracy is not below the error
// made, or is refused with an error of the integral: never a silent wrong
// answer, with the integrand written inline or named as a variable. The
// figures of each family are printed.
//
// Closed forms (long double here):
//   int_0^1 x^a ln(x)^k = (-1)^k k!/(a + 1)^(k + 1)            (a > -1)
//   int_0^1 ln|x - c| = c ln c + (1 - c) ln(1 - c) - 1
//   int_0^1 sech(K (x - c)) = (2/K)(atan(e^(K(1 - c))) - atan(e^(-K c)))
//   int_A^B exp(-(C (x - w))^2) = sqrt(pi)/(2C) (erf(C (B - w)) - erf(C (A - w)))
//   int_0^L e^(-d x) sin(w x) = (w - e^(-d L)(d sin wL + w cos wL))/(d^2 + w^2)
// The integral of |e^(-d x) sin(w x)| (the scale of the tolerance, not a
// reference value) is summed here by Simpson's rule over each half period.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/message_ids.h"
#include "solver/integral_solve_fixture.h"

namespace voq {
namespace {

class IntegralGeneratedTest : public testing::IntegralSolveTest {};

struct TGenerated {
  std::string family;
  std::string integral;  // INTEGRAL(...) over x
  long double exact;
  long double absoluteIntegral;  // of |integrand| over the range
};

std::string Number(long double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17Lg", x);
  return text;
}

// Uniform on [low, high) from the standard engine's own output, the same
// on every library.
struct TDraw {
  std::mt19937 engine;
  long double operator()(long double low, long double high) {
    const long double u = (static_cast<long double>(engine()) + 0.5L) / 4294967296.0L;
    return low + (high - low) * u;
  }
};

// The integral of |e^(-d x) sin(w x)| over [0, L]: Simpson's rule on each
// stretch between zeros of the sine, where the integrand keeps its sign.
long double AbsoluteDampedSine(long double d, long double w, long double length) {
  const long double half = std::numbers::pi_v<long double> / w;
  long double sum = 0;
  for (long double a = 0; a < length; a += half) {
    const long double b = std::min(a + half, length);
    constexpr int kPanels = 64;
    const long double h = (b - a) / kPanels;
    long double s = 0;
    for (int j = 0; j <= kPanels; ++j) {
      const long double x = a + j * h;
      const long double f = std::fabs(std::exp(-d * x) * std::sin(w * x));
      s += (j == 0 || j == kPanels ? 1 : j % 2 == 1 ? 4 : 2) * f;
    }
    sum += s * h / 3;
  }
  return sum;
}

std::vector<TGenerated> Generate(uint32_t seed, int perFamily) {
  TDraw draw{std::mt19937(seed)};
  std::vector<TGenerated> cases;
  const long double pi = std::numbers::pi_v<long double>;
  for (int n = 0; n < perFamily; ++n) {
    const long double a = draw(-0.8L, 1.5L);
    const int k = n % 2 + 1;
    const long double exact = (k == 1 ? -1 : 2) / std::pow(a + 1, k + 1);
    cases.push_back({"x^a ln(x)^k", "INTEGRAL(x^(" + Number(a) + ")*ln(x)^" + std::to_string(k) + ", x, 0, 1)", exact,
                     std::fabs(exact)});
  }
  for (int n = 0; n < perFamily; ++n) {
    const long double c = draw(0.05L, 0.95L);
    const long double exact = c * std::log(c) + (1 - c) * std::log(1 - c) - 1;
    const bool down = n % 2 == 1;
    cases.push_back({"ln|x - c| inside", "INTEGRAL(ln(abs(x - " + Number(c) + ")), x, " + (down ? "1, 0)" : "0, 1)"),
                     down ? -exact : exact, std::fabs(exact)});
  }
  for (int n = 0; n < perFamily; ++n) {
    const long double width = std::pow(10.0L, draw(1, 3.9L));
    const long double c = draw(0.05L, 0.95L);
    const long double exact =
        0.1L + 2 / width * (std::atan(std::exp(width * (1 - c))) - std::atan(std::exp(-width * c)));
    cases.push_back(
        {"sech peak", "INTEGRAL(0.1 + 1/cosh(" + Number(width) + "*(x - " + Number(c) + ")), x, 0, 1)", exact, exact});
  }
  for (int n = 0; n < perFamily; ++n) {
    const long double c = std::pow(10.0L, draw(0, 1.3L));
    const long double w = draw(0, 1);
    const long double low = w - draw(5, 30) / c;
    const long double high = w + draw(-1, 2) / c;
    const long double exact = std::sqrt(pi) / (2 * c) * (std::erf(c * (high - w)) - std::erf(c * (low - w)));
    cases.push_back(
        {"Gaussian from its tail",
         "INTEGRAL(exp(-(" + Number(c) + "*(x - " + Number(w) + "))^2), x, " + Number(low) + ", " + Number(high) + ")",
         exact, exact});
  }
  for (int n = 0; n < perFamily; ++n) {
    const long double d = draw(0.1L, 5);
    const long double w = std::pow(10.0L, draw(0, 2.3L));
    const long double length = draw(1, 10);
    const long double exact =
        (w - std::exp(-d * length) * (d * std::sin(w * length) + w * std::cos(w * length))) / (d * d + w * w);
    cases.push_back({"damped oscillation",
                     "INTEGRAL(exp(-" + Number(d) + "*x)*sin(" + Number(w) + "*x), x, 0, " + Number(length) + ")",
                     exact, AbsoluteDampedSine(d, w, length)});
  }
  return cases;
}

// The document of a case, its integrand written inline or named as a
// variable of its own (f = integrand beside INTEGRAL(f, x, ...)): the
// same answer either way.
std::string Document(const TGenerated& g, bool named) {
  if (!named) return "$UnitSystem RADIAN\ny = " + g.integral + "\n";
  const size_t open = g.integral.find('(');
  const size_t variable = g.integral.rfind(", x, ");
  return "$UnitSystem RADIAN\nf = " + g.integral.substr(open + 1, variable - open - 1) + "\ny = INTEGRAL(f" +
         g.integral.substr(variable) + "\n";
}

bool IntegralError(int32_t code) {
  return code == kMsgIntegralNotConverging || code == kMsgIntegralOscillationTooFast ||
         code == kMsgIntegralDividesByZero || code == kMsgIntegralFailsAt;
}

TEST_F(IntegralGeneratedTest, NeverASilentWrongAnswer) {
  struct TFigures {
    int cases = 0;
    int within = 0;
    int warned = 0;
    int refused = 0;
    long double worstShare = 0;  // of the tolerance, among the unwarned
  };
  std::vector<std::pair<std::string, TFigures>> figures;
  for (const TGenerated& g : Generate(180, 10)) {
    for (const bool named : {false, true}) {
      const std::string document = Document(g, named);
      SCOPED_TRACE(document);
      const std::string family = g.family + (named ? ", named" : "");
      auto entry = std::find_if(figures.begin(), figures.end(), [&](const auto& e) { return e.first == family; });
      if (entry == figures.end()) entry = figures.insert(figures.end(), {family, {}});
      TFigures& f = entry->second;
      f.cases += 1;
      const int32_t error = Solve(document);
      if (error != 0) {
        EXPECT_TRUE(IntegralError(error)) << "error " << error;
        f.refused += 1;
        continue;
      }
      const long double y = Value("y");
      const long double made = std::fabs(y - g.exact);
      const long double stated = StatedError(y);
      if (stated >= 0) {
        EXPECT_GE(stated, made);
        f.warned += 1;
      } else {
        EXPECT_LE(made, 1E-3L * g.absoluteIntegral) << "y = " << Number(y) << ", exact " << Number(g.exact);
        f.within += 1;
        f.worstShare = std::max(f.worstShare, made / (1E-3L * g.absoluteIntegral));
      }
    }
  }
  for (const auto& [family, f] : figures) {
    std::printf("%-30s %2d cases: %2d within 1E-3 (worst %.2Lf of it), %2d warned, %2d refused\n", family.c_str(),
                f.cases, f.within, f.worstShare, f.warned, f.refused);
  }
}

}  // namespace
}  // namespace voq
