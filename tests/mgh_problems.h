#pragma once
// The problems 1-18 of Moré, Garbow and Hillstrom, "Testing unconstrained
// optimization software", ACM TOMS 7 (1981) 17-41, as sums of squares f =
// sum r_i^2: their functions, standard starts x0 and minima, the wide box
// and the box that cuts the minimum off, the least value of each box, and
// an independent check that a point is a minimum. Shared by the searches'
// own test (the formulas in C++) and the macro road's (the same functions
// written as a user writes them in the equations, MghEquations).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/extended.h"
#include "session/min_max_methods.h"

namespace voq {
namespace mgh_runs {

using TPoint = TMinMaxVector;  // [1..n]

inline Extended Sq(Extended v) { return v * v; }

// The residuals r_i of problem k at x (x[1..n]), summed as squares.
inline Extended MghValue(int k, const TPoint& x) {
  Extended f = 0;
  auto add = [&](Extended r) { f += r * r; };
  switch (k) {
    case 1:  // Rosenbrock
      add(10 * (x[2] - x[1] * x[1]));
      add(1 - x[1]);
      break;
    case 2:  // Freudenstein and Roth
      add(-13 + x[1] + ((5 - x[2]) * x[2] - 2) * x[2]);
      add(-29 + x[1] + ((x[2] + 1) * x[2] - 14) * x[2]);
      break;
    case 3:  // Powell badly scaled
      add(1E4L * x[1] * x[2] - 1);
      add(std::exp(-x[1]) + std::exp(-x[2]) - 1.0001L);
      break;
    case 4:  // Brown badly scaled
      add(x[1] - 1E6L);
      add(x[2] - 2E-6L);
      add(x[1] * x[2] - 2);
      break;
    case 5: {  // Beale
      const Extended y[] = {1.5L, 2.25L, 2.625L};
      for (int i = 1; i <= 3; ++i) add(y[i - 1] - x[1] * (1 - std::pow(x[2], Extended(i))));
      break;
    }
    case 6:  // Jennrich and Sampson, m = 10
      for (int i = 1; i <= 10; ++i) add(2 + 2 * i - (std::exp(i * x[1]) + std::exp(i * x[2])));
      break;
    case 7: {  // helical valley
      const Extended pi = 3.141592653589793238462643383279503L;
      Extended theta = x[1] != 0 ? std::atan(x[2] / x[1]) / (2 * pi) : (x[2] > 0 ? 0.25L : -0.25L);
      if (x[1] < 0) theta += 0.5L;
      add(10 * (x[3] - 10 * theta));
      add(10 * (std::sqrt(x[1] * x[1] + x[2] * x[2]) - 1));
      add(x[3]);
      break;
    }
    case 8: {  // Bard
      const Extended y[] = {0.14L, 0.18L, 0.22L, 0.25L, 0.29L, 0.32L, 0.35L, 0.39L,
                            0.37L, 0.58L, 0.73L, 0.96L, 1.34L, 2.10L, 4.39L};
      for (int i = 1; i <= 15; ++i) {
        const Extended u = i, v = 16 - i, w = std::min(u, v);
        add(y[i - 1] - (x[1] + u / (v * x[2] + w * x[3])));
      }
      break;
    }
    case 9: {  // Gaussian
      const Extended y[] = {0.0009L, 0.0044L, 0.0175L, 0.0540L, 0.1295L, 0.2420L, 0.3521L, 0.3989L,
                            0.3521L, 0.2420L, 0.1295L, 0.0540L, 0.0175L, 0.0044L, 0.0009L};
      for (int i = 1; i <= 15; ++i) {
        const Extended t = (8 - i) / 2.0L;
        add(x[1] * std::exp(-x[2] * Sq(t - x[3]) / 2) - y[i - 1]);
      }
      break;
    }
    case 10: {  // Meyer
      const Extended y[] = {34780, 28610, 23650, 19630, 16370, 13720, 11540, 9744,
                            8261,  7030,  6005,  5147,  4427,  3820,  3307,  2872};
      for (int i = 1; i <= 16; ++i) add(x[1] * std::exp(x[2] / (45 + 5 * i + x[3])) - y[i - 1]);
      break;
    }
    case 11:  // Gulf research and development, m = 99
      for (int i = 1; i <= 99; ++i) {
        const Extended t = i / 100.0L;
        const Extended y = 25 + std::pow(-50 * std::log(t), 2.0L / 3);
        add(std::exp(-std::pow(std::fabs(y - x[2]), x[3]) / x[1]) - t);
      }
      break;
    case 12:  // Box three-dimensional, m = 10
      for (int i = 1; i <= 10; ++i) {
        const Extended t = i / 10.0L;
        add(std::exp(-t * x[1]) - std::exp(-t * x[2]) - x[3] * (std::exp(-t) - std::exp(-10 * t)));
      }
      break;
    case 13:  // Powell singular
      add(x[1] + 10 * x[2]);
      add(std::sqrt(5.0L) * (x[3] - x[4]));
      add(Sq(x[2] - 2 * x[3]));
      add(std::sqrt(10.0L) * Sq(x[1] - x[4]));
      break;
    case 14:  // Wood
      add(10 * (x[2] - x[1] * x[1]));
      add(1 - x[1]);
      add(std::sqrt(90.0L) * (x[4] - x[3] * x[3]));
      add(1 - x[3]);
      add(std::sqrt(10.0L) * (x[2] + x[4] - 2));
      add((x[2] - x[4]) / std::sqrt(10.0L));
      break;
    case 15: {  // Kowalik and Osborne
      const Extended y[] = {0.1957L, 0.1947L, 0.1735L, 0.1600L, 0.0844L, 0.0627L,
                            0.0456L, 0.0342L, 0.0323L, 0.0235L, 0.0246L};
      const Extended u[] = {4, 2, 1, 0.5L, 0.25L, 0.167L, 0.125L, 0.1L, 0.0833L, 0.0714L, 0.0625L};
      for (int i = 0; i < 11; ++i)
        add(y[i] - x[1] * (u[i] * u[i] + u[i] * x[2]) / (u[i] * u[i] + u[i] * x[3] + x[4]));
      break;
    }
    case 16:  // Brown and Dennis, m = 20
      for (int i = 1; i <= 20; ++i) {
        const Extended t = i / 5.0L;
        add(Sq(x[1] + t * x[2] - std::exp(t)) + Sq(x[3] + x[4] * std::sin(t) - std::cos(t)));
      }
      break;
    case 17: {  // Osborne 1
      const Extended y[] = {0.844L, 0.908L, 0.932L, 0.936L, 0.925L, 0.908L, 0.881L, 0.850L, 0.818L,
                            0.784L, 0.751L, 0.718L, 0.685L, 0.658L, 0.628L, 0.603L, 0.580L, 0.558L,
                            0.538L, 0.522L, 0.506L, 0.490L, 0.478L, 0.467L, 0.457L, 0.448L, 0.438L,
                            0.431L, 0.424L, 0.420L, 0.414L, 0.411L, 0.406L};
      for (int i = 1; i <= 33; ++i) {
        const Extended t = 10 * (i - 1);
        add(y[i - 1] - (x[1] + x[2] * std::exp(-t * x[4]) + x[3] * std::exp(-t * x[5])));
      }
      break;
    }
    case 18:  // Biggs EXP6, m = 13
      for (int i = 1; i <= 13; ++i) {
        const Extended t = i / 10.0L;
        const Extended y = std::exp(-t) - 5 * std::exp(-10 * t) + 3 * std::exp(-4 * t);
        add(x[3] * std::exp(-t * x[1]) - x[4] * std::exp(-t * x[2]) + x[6] * std::exp(-t * x[5]) - y);
      }
      break;
    default:
      break;
  }
  return f;
}

struct TMghProblem {
  int k;
  std::vector<Extended> start;  // x0
  std::vector<Extended> known;  // a published minimiser, for the wide box
  // The bounds that cut it off: variable (1-based), lower or upper, value.
  struct TCut {
    int i;
    bool upper;
    Extended at;
  };
  std::vector<TCut> cuts;
};

inline const TMghProblem kProblems[] = {
    {1, {-1.2L, 1}, {1, 1}, {{1, true, 0.5L}}},
    {2, {0.5L, -2}, {5, 4}, {{2, true, 3}}},
    {3, {0, 1}, {1.098159E-5L, 9.106146L}, {{2, true, 5}}},
    {4, {1, 1}, {1E6L, 2E-6L}, {{1, true, 1E5L}}},
    {5, {1, 1}, {3, 0.5L}, {{2, false, 0.7L}}},
    {6, {0.3L, 0.4L}, {0.2578L, 0.2578L}, {{1, false, 0.28L}}},
    {7, {-1, 0, 0}, {1, 0, 0}, {{1, true, 0.5L}}},
    {8, {1, 1, 1}, {0.08241L, 1.133L, 2.344L}, {{1, false, 0.5L}}},
    {9, {0.4L, 1, 0}, {0.3989L, 1, 0}, {{1, false, 0.4L}}},
    {10, {0.02L, 4000, 250}, {0.0056096L, 6181.35L, 345.224L}, {{1, false, 0.01L}}},
    {11, {5, 2.5L, 0.15L}, {50, 25, 1.5L}, {{1, true, 40}}},
    {12, {0, 10, 20}, {1, 10, 1}, {{3, false, 2}}},
    {13, {3, -1, 0, 1}, {0, 0, 0, 0}, {{1, false, 1}}},
    {14, {-3, -1, -3, -1}, {1, 1, 1, 1}, {{1, true, 0}}},
    {15, {0.25L, 0.39L, 0.415L, 0.39L}, {0.1928L, 0.1913L, 0.1231L, 0.1361L}, {{1, false, 0.2L}}},
    {16, {25, 5, -5, -1}, {-11.594L, 13.204L, -0.4034L, 0.2368L}, {{1, false, 0}}},
    {17, {0.5L, 1.5L, -1, 0.01L, 0.02L}, {0.3754L, 1.9358L, -1.4647L, 0.01287L, 0.02212L},
     {{4, true, 0.02L}, {5, true, 0.02L}}},
    {18, {1, 2, 1, 1, 1, 1}, {1, 10, 1, 5, 4, 3}, {{4, false, 0}, {4, true, 4}}},
};

// The wide box: each variable from the least of x0_i, 10*x0_i and the
// minimiser's x*_i less w_i to the largest plus w_i, w_i = 10*max(1,
// |10*x0_i|, |x*_i|) (Rosenbrock's x1 from -132 to 121, x2 from -99 to 110).
inline void WideBox(const TMghProblem& p, std::vector<Extended>& lower, std::vector<Extended>& upper) {
  lower.clear();
  upper.clear();
  for (size_t i = 0; i < p.start.size(); ++i) {
    const Extended a = p.start[i], s = p.known[i];
    const Extended w = 10 * std::max({Extended(1), std::fabs(10 * a), std::fabs(s)});
    lower.push_back(std::min({a, 10 * a, s}) - w);
    upper.push_back(std::max({a, 10 * a, s}) + w);
  }
}

// The decrease a Newton step on the variables off their bounds (or on a
// bound with the downhill side inside the box) would still make, from
// central differences of the formula here, independent of the search: at a
// minimum it is at the rounding of the differences; a Hessian that is not
// positive definite there is no minimum at all (returned as infinity).
inline Extended NewtonDecreaseLeft(int k, TPoint x, const std::vector<Extended>& lower,
                                   const std::vector<Extended>& upper) {
  const int n = int(lower.size());
  auto value = [&](const TPoint& at) { return MghValue(k, at); };
  std::vector<Extended> h(size_t(n + 1));
  for (int i = 1; i <= n; ++i) {
    h[size_t(i)] = 1E-5L * std::max(std::fabs(x[i]), 1E-3L * (upper[size_t(i - 1)] - lower[size_t(i - 1)]));
  }
  auto shifted = [&](int i, Extended by) {
    TPoint at = x;
    at[i] += by;
    return at;
  };
  std::vector<int> free;
  std::vector<Extended> g(size_t(n + 1));
  for (int i = 1; i <= n; ++i) {
    const Extended hi = h[size_t(i)];
    g[size_t(i)] = (value(shifted(i, hi)) - value(shifted(i, -hi))) / (2 * hi);
    const bool onLower = x[i] <= lower[size_t(i - 1)] + hi, onUpper = x[i] >= upper[size_t(i - 1)] - hi;
    if ((onLower && g[size_t(i)] >= 0) || (onUpper && g[size_t(i)] <= 0)) continue;
    free.push_back(i);
  }
  const size_t m = free.size();
  if (m == 0) return 0;
  // H by central differences, then H d = g by Cholesky (failing: not a minimum).
  std::vector<std::vector<Extended>> H(m, std::vector<Extended>(m));
  for (size_t a = 0; a < m; ++a) {
    for (size_t b = a; b < m; ++b) {
      const int i = free[a], j = free[b];
      const Extended hi = h[size_t(i)], hj = h[size_t(j)];
      auto at = [&](Extended si, Extended sj) {
        TPoint p = x;
        p[i] += si;
        p[j] += sj;
        return value(p);
      };
      H[a][b] = H[b][a] = (at(hi, hj) - at(hi, -hj) - at(-hi, hj) + at(-hi, -hj)) / (4 * hi * hj);
    }
  }
  // Directions of no curvature (a valley floor that runs to a bound or to
  // infinity, two exponentials that have merged) count only with the slope
  // along them: H + lambda I, lambda a millionth of its largest diagonal.
  Extended lambda = 0;
  for (size_t a = 0; a < m; ++a) lambda = std::max(lambda, std::fabs(H[a][a]));
  lambda = std::max(1E-6L * lambda, std::numeric_limits<Extended>::min());
  std::vector<std::vector<Extended>> L(m, std::vector<Extended>(m));
  for (size_t a = 0; a < m; ++a) {
    for (size_t b = 0; b <= a; ++b) {
      Extended sum = H[a][b] + (a == b ? lambda : 0);
      for (size_t c = 0; c < b; ++c) sum -= L[a][c] * L[b][c];
      if (a == b) {
        if (!(sum > 0)) return std::numeric_limits<Extended>::infinity();
        L[a][a] = std::sqrt(sum);
      } else {
        L[a][b] = sum / L[b][b];
      }
    }
  }
  // g'H^-1 g / 2 = |L^-1 g|^2 / 2.
  Extended left = 0;
  std::vector<Extended> y(m);
  for (size_t a = 0; a < m; ++a) {
    Extended sum = g[size_t(free[a])];
    for (size_t c = 0; c < a; ++c) sum -= L[a][c] * y[c];
    y[a] = sum / L[a][a];
    left += y[a] * y[a] / 2;
  }
  return left;
}

// The least value in each box, wide and cut (problem k at [k - 1]). The
// wide boxes hold the unconstrained minima of Moré, Garbow and Hillstrom
// (their Table values; more digits from Newton's method on the gradient in
// Python, mpmath, 40 digits: tests/data/min_max_mgh/reference_minima.py).
// The cut boxes' minima: Rosenbrock's (0.5, 0.25), 0.25, by hand (see
// min_max_methods_test.cpp); the others from the same script, Nelder-Mead
// from 15 starts in the box, then Newton's method on the variables off
// their bounds with the conditions at the bounds checked. In Freudenstein
// and Roth's cut box the least value is their local minimum 48.98 (the
// bound x2 <= 3 cuts off the zero at (5, 4)).
struct TMghReference {
  Extended wide, cut;
};
inline const TMghReference kLeast[] = {
    {0, 0.25L},
    {0, 48.98425367924L},
    {0, 4.37972251123473E-5L},
    {0, 8.1E11L},
    {0, 0.0854036909545135L},
    {124.362182355615L, 127.005547927043L},
    {0, 2.72663534191578L},
    {8.21487730657897E-3L, 1.19985429187686L},
    {1.12793276961865E-8L, 2.5842768324654E-6L},
    {87.9458551708511L, 3215.73695679876L},
    {0, 9.58851298556049E-4L},
    {0, 0.541615151940014L},
    {0, 0.937674194869922L},
    {0, 1.55670080043857L},
    {3.07505603849237E-4L, 3.30247506971093E-4L},
    {85822.2016263563L, 210961.493645698L},
    {5.46489469748291E-5L, 6.29741233358906E-5L},
    {0, 3.67870145875219E-4L},
};


// Problem k as a user writes it in the equations: the data as array
// elements, the sum of squares f through SUM, angles in radians.
inline std::string MghEquations(int k) {
  auto data = [](const char* name, std::initializer_list<const char*> values) {
    std::string text;
    int i = 0;
    for (const char* v : values) text += std::string(name) + "[" + std::to_string(++i) + "] = " + v + "\r\n";
    return text;
  };
  switch (k) {
    case 1:
      return "f = (10*(x2 - x1^2))^2 + (1 - x1)^2";
    case 2:
      return "f = (-13 + x1 + ((5 - x2)*x2 - 2)*x2)^2 + (-29 + x1 + ((x2 + 1)*x2 - 14)*x2)^2";
    case 3:
      return "f = (1E4*x1*x2 - 1)^2 + (exp(-x1) + exp(-x2) - 1.0001)^2";
    case 4:
      return "f = (x1 - 1E6)^2 + (x2 - 2E-6)^2 + (x1*x2 - 2)^2";
    case 5:
      return data("y", {"1.5", "2.25", "2.625"}) + "f = SUM((y[i] - x1*(1 - x2^i))^2, i=1,3)";
    case 6:
      return "f = SUM((2 + 2*i - (exp(i*x1) + exp(i*x2)))^2, i=1,10)";
    case 7:
      // theta = arctan(x2/x1)/(2 pi), a half turn more where x1 < 0.
      return "$UNITSYSTEM RADIAN\r\n"
             "theta = arctan(x2/x1)/(2*pi) + IF(x1, 0, 0.5, 0, 0)\r\n"
             "f = (10*(x3 - 10*theta))^2 + (10*(sqrt(x1^2 + x2^2) - 1))^2 + x3^2";
    case 8:
      return data("y", {"0.14", "0.18", "0.22", "0.25", "0.29", "0.32", "0.35", "0.39", "0.37", "0.58", "0.73",
                        "0.96", "1.34", "2.10", "4.39"}) +
             "f = SUM((y[i] - (x1 + i/((16 - i)*x2 + MIN(i, 16 - i)*x3)))^2, i=1,15)";
    case 9:
      return data("y", {"0.0009", "0.0044", "0.0175", "0.0540", "0.1295", "0.2420", "0.3521", "0.3989",
                        "0.3521", "0.2420", "0.1295", "0.0540", "0.0175", "0.0044", "0.0009"}) +
             "f = SUM((x1*exp(-x2*((8 - i)/2 - x3)^2/2) - y[i])^2, i=1,15)";
    case 10:
      return data("y", {"34780", "28610", "23650", "19630", "16370", "13720", "11540", "9744", "8261", "7030",
                        "6005", "5147", "4427", "3820", "3307", "2872"}) +
             "f = SUM((x1*exp(x2/(45 + 5*i + x3)) - y[i])^2, i=1,16)";
    case 11:
      return "f = SUM((exp(-(abs(25 + (-50*ln(i/100))^(2/3) - x2)^x3)/x1) - i/100)^2, i=1,99)";
    case 12:
      return "f = SUM((exp(-i/10*x1) - exp(-i/10*x2) - x3*(exp(-i/10) - exp(-i)))^2, i=1,10)";
    case 13:
      return "f = (x1 + 10*x2)^2 + 5*(x3 - x4)^2 + (x2 - 2*x3)^4 + 10*(x1 - x4)^4";
    case 14:
      return "f = (10*(x2 - x1^2))^2 + (1 - x1)^2 + 90*(x4 - x3^2)^2 + (1 - x3)^2 + 10*(x2 + x4 - 2)^2 + "
             "(x2 - x4)^2/10";
    case 15:
      return data("y", {"0.1957", "0.1947", "0.1735", "0.1600", "0.0844", "0.0627", "0.0456", "0.0342", "0.0323",
                        "0.0235", "0.0246"}) +
             data("u", {"4", "2", "1", "0.5", "0.25", "0.167", "0.125", "0.1", "0.0833", "0.0714", "0.0625"}) +
             "f = SUM((y[i] - x1*(u[i]^2 + u[i]*x2)/(u[i]^2 + u[i]*x3 + x4))^2, i=1,11)";
    case 16:
      return "$UNITSYSTEM RADIAN\r\n"
             "f = SUM(((x1 + i/5*x2 - exp(i/5))^2 + (x3 + x4*sin(i/5) - cos(i/5))^2)^2, i=1,20)";
    case 17:
      return data("y", {"0.844", "0.908", "0.932", "0.936", "0.925", "0.908", "0.881", "0.850", "0.818", "0.784",
                        "0.751", "0.718", "0.685", "0.658", "0.628", "0.603", "0.580", "0.558", "0.538", "0.522",
                        "0.506", "0.490", "0.478", "0.467", "0.457", "0.448", "0.438", "0.431", "0.424", "0.420",
                        "0.414", "0.411", "0.406"}) +
             "f = SUM((y[i] - (x1 + x2*exp(-10*(i - 1)*x4) + x3*exp(-10*(i - 1)*x5)))^2, i=1,33)";
    case 18:
      return "f = SUM((x3*exp(-i/10*x1) - x4*exp(-i/10*x2) + x6*exp(-i/10*x5) - (exp(-i/10) - 5*exp(-i) + "
             "3*exp(-4*i/10)))^2, i=1,13)";
    default:
      return "";
  }
}

}  // namespace mgh_runs
}  // namespace voq
