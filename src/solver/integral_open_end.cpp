#include "solver/integral_open_end.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voq {

namespace {

constexpr Extended kLn2 = 0.6931471805599453094172321L;
constexpr Extended kPoleRate = 0.999L;

// A + C r^-p: false where no power of r fits (the differences change sign
// or vanish).
bool PowerPlusConstant(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8, TOpenEnd& end) {
  auto exponent = [](Extended a, Extended b, Extended c, Extended& p) {
    const Extended d1 = a - b;
    const Extended d2 = b - c;
    if (d1 == 0 || d2 == 0 || (d1 > 0) != (d2 > 0) || !std::isfinite(d1 / d2)) return false;
    p = std::log2(d1 / d2);
    return std::isfinite(p);
  };
  auto area = [&](Extended p) {
    const Extended x = p * kLn2;
    const Extended factor = std::fabs(x) < 1E-12L ? 1 / kLn2 : p / -std::expm1(-x);
    return delta * (f1 + (f1 - f2) * factor / (1 - p));
  };
  Extended p1 = 0;
  Extended p2 = 0;
  if (!exponent(f1, f2, f4, p1) || !exponent(f2, f4, f8, p2)) return false;
  end.Exponent = std::max(p1, p2);
  end.Exists = end.Exponent < kPoleRate;
  if (!end.Exists) return true;
  end.Area = area(p1);
  end.Error = 2 * std::fabs(end.Area - area(p2));
  return true;
}

// r^-p (a + b ln r): false where the quadratics have no real root.
bool PowerTimesLogarithm(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8, TOpenEnd& end) {
  // The roots of a u^2 - 2 b u + c = 0.
  auto roots = [](Extended a, Extended b, Extended c, Extended& u1, Extended& u2) {
    if (a == 0) return false;
    const Extended disc = b * b - a * c;
    if (disc < -1E-12L * b * b || !std::isfinite(disc)) return false;
    const Extended root = std::sqrt(std::max(disc, 0.0L));
    u1 = (b + root) / a;
    u2 = (b - root) / a;
    return std::isfinite(u1) && std::isfinite(u2);
  };
  Extended n1 = 0;
  Extended n2 = 0;
  Extended m1 = 0;
  Extended m2 = 0;
  if (!roots(f4, f2, f1, n1, n2) || !roots(f8, f4, f2, m1, m2)) return false;
  // The root the two share, each form's nearest.
  Extended best = std::numeric_limits<Extended>::infinity();
  Extended u = 0;
  Extended v = 0;
  for (const Extended a : {n1, n2}) {
    for (const Extended b : {m1, m2}) {
      if (!(a > 0) || !(b > 0) || std::fabs(a - b) >= best) continue;
      best = std::fabs(a - b);
      u = a;
      v = b;
    }
  }
  if (!(u > 0)) return false;
  auto area = [&](Extended root) {
    const Extended p = std::log2(root);
    return delta * (f1 / (1 - p) - (root * f2 - f1) / (kLn2 * (1 - p) * (1 - p)));
  };
  end.Exponent = std::max(std::log2(u), std::log2(v));
  end.Exists = end.Exponent < kPoleRate;
  if (!end.Exists) return true;
  end.Area = area(u);
  end.Error = 2 * std::fabs(end.Area - area(v));
  return std::isfinite(end.Area) && std::isfinite(end.Error);
}

}  // namespace

TOpenEnd OpenEndArea(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8) {
  TOpenEnd power;
  TOpenEnd logarithm;
  const bool powerFits = PowerPlusConstant(delta, f1, f2, f4, f8, power);
  const bool logarithmFits = PowerTimesLogarithm(delta, f1, f2, f4, f8, logarithm);
  if (powerFits && logarithmFits) {
    // A pole by either measure where the other fits no better; otherwise
    // the form whose two values agree better.
    if (!power.Exists || !logarithm.Exists) return !power.Exists ? power : logarithm;
    return power.Error <= logarithm.Error ? power : logarithm;
  }
  if (powerFits) return power;
  if (logarithmFits) return logarithm;
  // Flat beside the end (a removable failure such as sin(x)/x at 0), or no
  // form fits: the integrand's size there bounds the stretch.
  const Extended size = std::max({std::fabs(f1), std::fabs(f2), std::fabs(f4)});
  return {delta * f1, 2 * delta * size, true, 0};
}

}  // namespace voq
