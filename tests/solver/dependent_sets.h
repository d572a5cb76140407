#pragma once
// Seeded sets of nonlinear equations, dependent and independent, at several
// scales (described at MakeDependentSet). Shared by the solver's in-process
// tests and those of the voq-solve binary.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace voq::testing {

constexpr const char* kSetUnknownNames[] = {"x", "y", "z", "w"};

// A uniform generator of its own over mt19937_64, whose stream the
// standard fixes: the sets are the same on every library.
class DependentSetDraw {
 public:
  explicit DependentSetDraw(uint64_t seed) : engine_(seed) {}
  long double Uniform(long double a, long double b) {
    return a + (b - a) * static_cast<long double>(engine_() >> 11) * 0x1p-53L;
  }
  int Integer(int a, int b) { return a + static_cast<int>(engine_() % static_cast<uint64_t>(b - a + 1)); }
  long double Sign() { return Integer(0, 1) == 0 ? -1 : 1; }

 private:
  std::mt19937_64 engine_;
};

// 10^k by multiplication and one division, which every machine rounds
// alike: the maths library's powl may be a unit off in its last place,
// and a scale of 1 that is not exactly 1 writes x*1 for x, lengthens a
// line, and draws another set.
inline long double SetPowerOfTen(int k) {
  long double p = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) p *= 10;
  return k < 0 ? 1 / p : p;
}

// A number as written in the equations, and the value the text stands for.
inline std::string SetNumberText(long double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, v);
  std::string s = buffer;
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}
inline long double SetNumberWritten(long double v, int digits) {
  return std::strtold(SetNumberText(v, digits).c_str(), nullptr);
}

struct GeneratedSet {
  std::vector<std::string> statements;
  std::vector<long double> root, guess;
};

// |M^-1|_inf of M = Dt^-1 A, the rows of A divided by their terms' sizes,
// by Gauss-Jordan elimination with partial pivoting (n <= 5); infinite when
// M is singular. With A_kj = u_j dF_k/du_j, the derivatives of line k in
// the unknowns taken relative to their sizes, a residual r_k of each line
// moves the root by du_j/u_j = -(M^-1 (r/t))_j: at most |M^-1|_inf times
// the largest r_k/t_k.
inline long double EquilibratedInverseNorm(std::vector<std::vector<long double>> a,
                                           const std::vector<long double>& terms) {
  const size_t n = a.size();
  std::vector<std::vector<long double>> inv(n, std::vector<long double>(n, 0));
  for (size_t i = 0; i < n; ++i) {
    for (long double& v : a[i]) v /= terms[i];
    inv[i][i] = 1;
  }
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    }
    if (a[p][c] == 0) return std::numeric_limits<long double>::infinity();
    std::swap(a[p], a[c]);
    std::swap(inv[p], inv[c]);
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const long double f = a[r][c] / a[c][c];
      for (size_t k = 0; k < n; ++k) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  long double norm = 0;
  for (size_t i = 0; i < n; ++i) {
    long double sum = 0;
    for (size_t k = 0; k < n; ++k) sum += std::fabs(inv[i][k] / a[i][i]);
    norm = std::max(norm, sum);
  }
  return norm;
}

// Scale class 0: every unknown and equation of size 1. Class 1: unknowns
// and equations of sizes 1E-4 .. 1E4, a term of an equation 1E-4 of its
// others now and then. Class 2: sizes 1E-8 .. 1E8, such a term 1E-8.
//
// A split set (split true) leaves unknowns out of equations, so that the
// blocking splits it: its first g equations (1 <= g < n) read only the
// first g unknowns, and are solved alone (g = 1) or as a block of their own
// before the rest; the rest, and the last equation's multipliers, read
// every unknown. The independent part of the last equation then takes an
// unknown the first g leave free.
//
// How a split set's constants (the values F_k takes at the root) are given:
// as literals in the lines; by assignments c1 = value read by the lines; by
// computed lines c1*d1 = 2*value beside d1 = 2, solved alone; or as
// literals with the last equation's first multipliers 1E8 and 1E-8 times
// their size.
enum class SetGiven { kLiteral, kAssignment, kComputed, kLargeMultiplier };

// The bound on |M^-1|_inf (EquilibratedInverseNorm) of a set drawn: the
// tolerance's residuals, 1E-6 of a line's terms, then move its root by at
// most 1E-3 of its size, a tenth of the 1E-2 the tests allow. The margin is
// for the measure the solver stops on, which takes a line's residual
// relative to its right side, or without one absolutely, not to its terms
// (an independent part 1E-3 of its line beside a z that enters 1E-9 of it,
// and the last line's terms 1E-5 in all, once ended 2 % off at 9.4E3).
constexpr long double kWellPosed = 1e3L;

inline GeneratedSet MakeDependentSet(uint64_t seed, bool dependent, bool split = false,
                                     SetGiven given = SetGiven::kLiteral) {
  DependentSetDraw draw(seed);
  const int scaleClass = static_cast<int>(seed % 3);
  const int span = scaleClass * 4;
  for (;;) {
    GeneratedSet set;
    const int n = draw.Integer(3, 4);
    const int g = split ? draw.Integer(1, n - 1) : 0;
    std::vector<long double> scale(n), u(n);
    for (int j = 0; j < n; ++j) {
      scale[j] = SetPowerOfTen(draw.Integer(-span, span));
      u[j] = SetNumberWritten(draw.Sign() * draw.Uniform(0.5L, 2), 5);
      set.root.push_back(scale[j] * u[j]);
      set.guess.push_back(set.root.back() * (1 + 0.01L * draw.Uniform(-1, 1)));
    }
    // x/S as written: the unknown in units of its size.
    auto unit = [&](int j) {
      const std::string name = kSetUnknownNames[j];
      return scale[j] == 1 ? name : name + "*" + SetNumberText(1 / scale[j], 5);
    };
    // Monotonic terms: t, t^3/3 + t, sin(t) + 2t, exp(0.2t).
    auto term = [&](int kind, const std::string& t) {
      switch (kind) {
        case 0: return t;
        case 1: return "((" + t + ")^3/3+" + t + ")";
        case 2: return "(sin(" + t + ")+2*" + t + ")";
        default: return "exp(0.2*" + t + ")";
      }
    };
    auto value = [](int kind, long double t) {
      switch (kind) {
        case 0: return t;
        case 1: return t * t * t / 3 + t;
        case 2: return std::sin(t) + 2 * t;
        default: return std::exp(0.2L * t);
      }
    };
    auto slope = [](int kind, long double t) {
      switch (kind) {
        case 0: return 1.0L;
        case 1: return t * t + 1;
        case 2: return std::cos(t) + 2;
        default: return 0.2L * std::exp(0.2L * t);
      }
    };
    // Each line's derivatives in its unknowns, in units of their sizes
    // (u_j dF/du_j), and the sum of its terms' sizes, at the root.
    std::vector<std::vector<long double>> rows;
    std::vector<long double> termSizes;
    std::vector<std::string> f;  // F_k - c_k, bracketed
    std::vector<std::string> givenLines;
    long double largest = 0;
    for (int k = 0; k + 1 < n; ++k) {
      const long double size = SetPowerOfTen(draw.Integer(-span, span));
      std::string text;
      long double at = 0, sizes = 0;
      std::vector<long double> row(static_cast<size_t>(n), 0);
      for (int j = 0; j < n; ++j) {
        // Each equation has every unknown, so the set is one block, but
        // for the first g of a split set.
        if (k < g && j >= g) continue;
        const long double spread = (scaleClass > 0 && draw.Integer(0, 4) == 0) ? SetPowerOfTen(-span) : 1;
        const long double c = SetNumberWritten(draw.Sign() * draw.Uniform(0.5L, 2) * size * spread, 5);
        const int kind = draw.Integer(0, 3);
        text += (text.empty() ? "" : "+") + SetNumberText(c, 5) + "*" + term(kind, unit(j));
        at += c * value(kind, u[j]);
        sizes += std::fabs(c * value(kind, u[j]));
        row[static_cast<size_t>(j)] = c * slope(kind, u[j]) * u[j];
        largest = std::max(largest, std::fabs(c * value(kind, u[j])));
      }
      rows.push_back(row);
      termSizes.push_back(sizes + std::fabs(at));
      std::string constant = SetNumberText(at, 21);
      if (given == SetGiven::kAssignment || given == SetGiven::kComputed) {
        const std::string c = "c" + std::to_string(k + 1), d = "d" + std::to_string(k + 1);
        if (given == SetGiven::kAssignment) {
          givenLines.push_back(c + "=" + constant);
        } else {
          givenLines.push_back(d + "=2");
          givenLines.push_back(c + "*" + d + "=" + SetNumberText(2 * at, 21));
        }
        constant = c;
      }
      set.statements.push_back("(" + text + ")=" + constant);
      f.push_back("((" + text + ")-(" + constant + "))");
    }
    std::string last;
    std::vector<long double> lastRow(static_cast<size_t>(n), 0);
    long double lastSize = 0, inverseNorm = std::numeric_limits<long double>::infinity();
    for (int k = 0; k + 1 < n; ++k) {
      // With every equation but the last in the first g unknowns, the
      // first multiplier brings in the last unknown.
      const bool lastUnknown = split && g == n - 1 && k == 0;
      const int a = lastUnknown ? n - 1 : draw.Integer(0, n - 1), b = draw.Integer(0, n - 1);
      const std::string multipliers[] = {"(2+sin(" + unit(a) + "))", "exp(0.1*" + unit(a) + ")",
                                         "(1+(" + unit(a) + ")^2)", "(3+cos(" + unit(a) + "*" + unit(b) + "))",
                                         SetNumberText(draw.Sign() * draw.Uniform(0.5L, 2), 5)};
      const int kind = lastUnknown ? draw.Integer(0, 3) : draw.Integer(0, 4);
      const std::string large = given != SetGiven::kLargeMultiplier || k > 1 ? "" : k == 0 ? "1E8*(" : "1E-8*(";
      const std::string multiplier = large.empty() ? multipliers[kind] : large + multipliers[kind] + ")";
      last += (last.empty() ? "" : "+") + multiplier + "*" + f[static_cast<size_t>(k)];
      const long double ua = u[static_cast<size_t>(a)], ub = u[static_cast<size_t>(b)];
      const long double values[] = {2 + std::sin(ua), std::exp(0.1L * ua), 1 + ua * ua, 3 + std::cos(ua * ub),
                                    std::strtold(multipliers[4].c_str(), nullptr)};
      const long double lift = large.empty() ? 1 : k == 0 ? 1e8L : 1e-8L;
      const long double m = lift * values[kind];
      for (size_t j = 0; j < static_cast<size_t>(n); ++j) lastRow[j] += m * rows[static_cast<size_t>(k)][j];
      lastSize += std::fabs(m) * termSizes[static_cast<size_t>(k)];
    }
    if (!dependent) {
      // The independent part, 1 to 1E-3 of the largest term.
      const int j = draw.Integer(g, n - 1);
      // Beside a multiplier of 1E8 the independent part is as large as
      // the term it multiplies, or the tolerance left on F1 moves the root.
      const long double lifted = given == SetGiven::kLargeMultiplier ? 1e8L : 1;
      const long double eps = SetNumberWritten(SetPowerOfTen(-draw.Integer(0, 3)) * largest * lifted, 5);
      last += "+" + SetNumberText(eps, 5) + "*(" + unit(j) + "-(" + SetNumberText(u[j], 5) + "))";
      lastRow[static_cast<size_t>(j)] += eps * u[j];
      lastSize += 2 * std::fabs(eps * u[j]);
      rows.push_back(lastRow);
      termSizes.push_back(lastSize);
      inverseNorm = EquilibratedInverseNorm(rows, termSizes);
    } else {
      // The family of roots through x*, cut where an unknown the last line
      // could take for its independent part is held: at a regular point,
      // or the lines it is built on are nearly dependent beyond the
      // dependence drawn (a first block whose unknown enters its lines at
      // 1E-9 of their terms has no root to the tolerance of its own).
      for (int j = g; j < n; ++j) {
        std::vector<std::vector<long double>> cut = rows;
        std::vector<long double> cutSizes = termSizes;
        cut.emplace_back(static_cast<size_t>(n), 0);
        cut.back()[static_cast<size_t>(j)] = 1;
        cutSizes.push_back(1);
        inverseNorm = std::min(inverseNorm, EquilibratedInverseNorm(cut, cutSizes));
      }
    }
    set.statements.push_back(SetNumberText(SetPowerOfTen(draw.Integer(-span, span)), 5) + "*(" + last + ")=0");
    set.statements.insert(set.statements.begin(), givenLines.begin(), givenLines.end());
    bool fits = inverseNorm <= kWellPosed;
    for (const std::string& s : set.statements) fits = fits && s.size() <= 250;
    if (fits) return set;
  }
}

}  // namespace voq::testing
