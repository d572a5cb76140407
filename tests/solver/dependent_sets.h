#pragma once
// Seeded sets of nonlinear equations, dependent and independent, at several
// scales (described at MakeDependentSet). Shared by the solver's in-process
// tests and those of the voq-solve binary.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
      scale[j] = std::pow(10.0L, draw.Integer(-span, span));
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
        case 0:
          return t;
        case 1:
          return "((" + t + ")^3/3+" + t + ")";
        case 2:
          return "(sin(" + t + ")+2*" + t + ")";
        default:
          return "exp(0.2*" + t + ")";
      }
    };
    auto value = [](int kind, long double t) {
      switch (kind) {
        case 0:
          return t;
        case 1:
          return t * t * t / 3 + t;
        case 2:
          return std::sin(t) + 2 * t;
        default:
          return std::exp(0.2L * t);
      }
    };
    std::vector<std::string> f;  // F_k - c_k, bracketed
    std::vector<std::string> givenLines;
    long double largest = 0;
    for (int k = 0; k + 1 < n; ++k) {
      const long double size = std::pow(10.0L, draw.Integer(-span, span));
      std::string text;
      long double at = 0;
      for (int j = 0; j < n; ++j) {
        // Each equation has every unknown, so the set is one block, but
        // for the first g of a split set.
        if (k < g && j >= g) continue;
        const long double spread = (scaleClass > 0 && draw.Integer(0, 4) == 0) ? std::pow(10.0L, -span) : 1;
        const long double c = SetNumberWritten(draw.Sign() * draw.Uniform(0.5L, 2) * size * spread, 5);
        const int kind = draw.Integer(0, 3);
        text += (text.empty() ? "" : "+") + SetNumberText(c, 5) + "*" + term(kind, unit(j));
        at += c * value(kind, u[j]);
        largest = std::max(largest, std::fabs(c * value(kind, u[j])));
      }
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
    }
    if (!dependent) {
      // The independent part, 1 to 1E-3 of the largest term.
      const int j = draw.Integer(g, n - 1);
      // Beside a multiplier of 1E8 the independent part is as large as
      // the term it multiplies, or the tolerance left on F1 moves the root.
      const long double lifted = given == SetGiven::kLargeMultiplier ? 1e8L : 1;
      const long double eps = SetNumberWritten(std::pow(10.0L, -draw.Integer(0, 3)) * largest * lifted, 5);
      last += "+" + SetNumberText(eps, 5) + "*(" + unit(j) + "-(" + SetNumberText(u[j], 5) + "))";
    }
    set.statements.push_back(SetNumberText(std::pow(10.0L, draw.Integer(-span, span)), 5) + "*(" + last + ")=0");
    set.statements.insert(set.statements.begin(), givenLines.begin(), givenLines.end());
    bool fits = true;
    for (const std::string& s : set.statements) fits = fits && s.size() <= 250;
    if (fits) return set;
  }
}

}  // namespace voq::testing
