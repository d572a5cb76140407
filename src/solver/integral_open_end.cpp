#include "solver/integral_open_end.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voq {

namespace {

constexpr Extended kLn2 = 0.6931471805599453094172321L;
constexpr Extended kPoleRate = 0.999L;
// The same border for a power of the logarithm: beside 1/(x ln(x)^q) with
// q this near 1 the area of the stretch is a thousand times larger than
// the integrand there times the stretch and the logarithm, whatever its
// rounding makes of q - 1.
constexpr Extended kPoleLogarithmRate = 1.001L;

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

// r^-1 ln(r0/r)^-q, the border between the integrable powers and the
// poles (1/(x ln(x)^2) at 0, whose power measured beside the point keeps
// rising toward 1 as the point nears): r f(r) = C L(r)^-q with L(r) =
// ln(r0/r), so the logarithms of g = r f at r, 2r, 4r differ by q ln(L/(L -
// ln 2)) and q ln((L - ln 2)/(L - 2 ln 2)), whose ratio gives L and then
// q. Its integral over [0, delta] is C L^(1 - q)/(q - 1) = delta f1 L/(q -
// 1); q of 1 or less has none (1/(x ln(x))). Measured on f1, f2, f4 and
// again on f2, f4, f8. false where it does not fit (a plain power: the
// ratio is 1), with the value it gives f8 from the first three.
bool PowerOfLogarithm(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8, TOpenEnd& end,
                      Extended& predicted8) {
  // L and q from g at r, 2r, 4r (L at r).
  auto fit = [](Extended a, Extended b, Extended c, Extended& l, Extended& q) {
    if (!(a != 0) || (a > 0) != (b > 0) || (b > 0) != (c > 0)) return false;
    const Extended d1 = std::log(std::fabs(b / a));
    const Extended d2 = std::log(std::fabs(c / b));
    if (!std::isfinite(d1) || !std::isfinite(d2) || !(d2 != 0)) return false;
    const Extended ratio = d1 / d2;
    auto ratioAt = [](Extended x) { return std::log(x / (x - kLn2)) / std::log((x - kLn2) / (x - 2 * kLn2)); };
    // The ratio rises from 0 to 1 as L goes from 2 ln 2 to infinity.
    Extended lo = 2 * kLn2 * (1 + 1E-12L);
    Extended hi = 1E6L;
    if (!(ratio > ratioAt(lo)) || !(ratio < ratioAt(hi))) return false;
    for (int32_t i = 0; i < 200; ++i) {
      const Extended mid = (lo + hi) / 2;
      (ratioAt(mid) < ratio ? lo : hi) = mid;
    }
    l = (lo + hi) / 2;
    q = d1 / std::log(l / (l - kLn2));
    return std::isfinite(q) && q > 0;
  };
  Extended l1 = 0;
  Extended q1 = 0;
  Extended l2 = 0;
  Extended q2 = 0;
  if (!fit(delta * f1, 2 * delta * f2, 4 * delta * f4, l1, q1)) return false;
  if (!(l1 > 3 * kLn2)) return false;
  predicted8 = f4 / 2 * std::pow((l1 - 2 * kLn2) / (l1 - 3 * kLn2), q1);
  if (!fit(2 * delta * f2, 4 * delta * f4, 8 * delta * f8, l2, q2)) return false;
  end.Exponent = 1 - q1 / l1;
  end.Exists = q1 > kPoleLogarithmRate && q2 > kPoleLogarithmRate;
  if (!end.Exists) return true;
  end.Area = delta * f1 * l1 / (q1 - 1);
  // The second fit's L is one doubling further out.
  end.Error = 2 * std::fabs(end.Area - delta * f1 * (l2 + kLn2) / (q2 - 1));
  return std::isfinite(end.Area) && std::isfinite(end.Error);
}

}  // namespace

namespace {

// The form of a power and a logarithm that fits the four integrands.
bool PowerForms(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8, TOpenEnd& end) {
  TOpenEnd power;
  TOpenEnd logarithm;
  const bool powerFits = PowerPlusConstant(delta, f1, f2, f4, f8, power);
  const bool logarithmFits = PowerTimesLogarithm(delta, f1, f2, f4, f8, logarithm);
  if (powerFits && logarithmFits) {
    // A pole by either measure where the other fits no better; otherwise
    // the form whose two values agree better.
    if (!power.Exists || !logarithm.Exists) {
      end = !power.Exists ? power : logarithm;
    } else {
      end = power.Error <= logarithm.Error ? power : logarithm;
    }
    return true;
  }
  if (powerFits) end = power;
  if (logarithmFits) end = logarithm;
  return powerFits || logarithmFits;
}

}  // namespace

TOpenEnd OpenEndArea(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8) {
  TOpenEnd powers;
  const bool powersFit = PowerForms(delta, f1, f2, f4, f8, powers);
  // Where the power measured beside the point keeps rising toward it, no
  // power closes the stretch: the form of a power of the logarithm is
  // taken where it tells f8 from f1, f2 and f4 several times better than
  // a power does (beside 1/(x ln(x)^2) a power closed the stretch with half
  // its area, and its two values agreed).
  TOpenEnd border;
  Extended predicted = 0;
  if (PowerOfLogarithm(delta, f1, f2, f4, f8, border, predicted)) {
    const Extended missed = std::fabs(predicted - f8);
    const Extended d1 = f1 - f2;
    const Extended d2 = f2 - f4;
    // A power plus a constant from f1, f2 and f4: f8 = f4 - d2^2/d1.
    const Extended powerMissed = d1 != 0 ? std::fabs(f4 - d2 * d2 / d1 - f8) : std::fabs(f8);
    if (!powersFit || 4 * missed < powerMissed) return border;
  }
  if (powersFit) return powers;
  // Flat beside the end (a removable failure such as sin(x)/x at 0), or no
  // form fits: the integrand's size there bounds the stretch.
  const Extended size = std::max({std::fabs(f1), std::fabs(f2), std::fabs(f4)});
  return {delta * f1, 2 * delta * size, true, 0};
}

}  // namespace voq
