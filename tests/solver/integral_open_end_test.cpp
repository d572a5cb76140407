// The area of the stretch next to a singular end, from the integrand at 1,
// 2, 4 and 8 of its width from the end, against closed forms of the tails:
//   int_0^d r^-1/2 + 3 = 2 sqrt(d) + 3 d;  int_0^d ln r = d (ln d - 1)
//   int_0^d 1/(r ln(r)^2) = 1/|ln d|;  int_0^d 1/(r |ln r|^(3/2)) = 2/sqrt|ln d|
//   int_0^d 1/(r |ln r|^4) = 1/(3 |ln d|^3)
// and the ends that have no integral: 1/r, r^-0.9995, 1/(r ln r),
// 1/(r |ln r|^1.0005). Each area is within the error it states.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "solver/integral_open_end.h"

namespace voq {
namespace {

struct TTail {
  std::string name;
  std::function<long double(long double)> f;
  long double exact;  // over [0, d]; NaN where there is no integral
};

TEST(IntegralOpenEndTest, EachFormWithinItsStatedErrorAndThePolesRefused) {
  const long double d = 1E-6L;
  const long double l = -std::log(d);
  const TTail tails[] = {
      {"r^-1/2 + 3", [](long double r) { return 1 / std::sqrt(r) + 3; }, 2 * std::sqrt(d) + 3 * d},
      {"ln r", [](long double r) { return std::log(r); }, d * (std::log(d) - 1)},
      {"1/(r ln^2 r)", [](long double r) { return 1 / (r * std::log(r) * std::log(r)); }, 1 / l},
      {"1/(r |ln r|^1.5)", [](long double r) { return 1 / (r * std::pow(-std::log(r), 1.5L)); }, 2 / std::sqrt(l)},
      {"1/(r ln^4 r)", [](long double r) { return 1 / (r * std::pow(std::log(r), 4)); }, 1 / (3 * l * l * l)},
      {"1/r", [](long double r) { return 1 / r; }, NAN},
      {"r^-0.9995", [](long double r) { return std::pow(r, -0.9995L); }, NAN},
      {"1/(r ln r)", [](long double r) { return 1 / (r * std::log(r)); }, NAN},
      {"1/(r |ln r|^1.0005)", [](long double r) { return 1 / (r * std::pow(-std::log(r), 1.0005L)); }, NAN},
  };
  for (const TTail& t : tails) {
    SCOPED_TRACE(t.name);
    const TOpenEnd end = OpenEndArea(d, t.f(d), t.f(2 * d), t.f(4 * d), t.f(8 * d));
    if (std::isnan(t.exact)) {
      EXPECT_FALSE(end.Exists);
      continue;
    }
    ASSERT_TRUE(end.Exists);
    EXPECT_LE(std::fabs(end.Area - t.exact), std::max(end.Error, 1E-12L * std::fabs(t.exact)));
    EXPECT_LT(end.Error, 0.05L * std::fabs(t.exact));
  }
}

}  // namespace
}  // namespace voq
