#pragma once
// Seeded dependent sets in complex mode: a^2 = K1, b + p*a = K2, and a last
// line m1(c)*(a^2 - K1) + m2(c)*(b + p*a - K2) = 0 whose multipliers vary
// with c, so that every c solves it once a and b are solved. A complex
// equation's derivative gives its real and imaginary rows a perfectly
// conditioned Jacobian however small it is, so the dependence shows only
// beside the values the line is given. The independent twin adds
// eps*(c - C0): its root C0 is known by construction (K1 = A^2 and
// K2 = B + p*A worked out here for roots A, B). Shared by the solver's
// in-process tests and those of the voq-solve binary.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace voq::testing {

// A uniform generator of its own over mt19937_64, whose stream the
// standard fixes: the sets are the same on every library.
class ComplexSetDraw {
 public:
  explicit ComplexSetDraw(uint64_t seed) : engine_(seed) {}
  long double Uniform(long double a, long double b) {
    return a + (b - a) * static_cast<long double>(engine_() >> 11) * 0x1p-53L;
  }
  int Integer(int a, int b) { return a + static_cast<int>(engine_() % static_cast<uint64_t>(b - a + 1)); }
  long double Signed() { return (Integer(0, 1) == 0 ? -1 : 1) * Uniform(0.5L, 2); }

 private:
  std::mt19937_64 engine_;
};

// A number as written in the equations.
inline std::string ComplexSetNumber(long double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, v);
  std::string s = buffer;
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

struct ComplexSet {
  // The lines, to be read in complex mode.
  std::vector<std::string> statements;
  // The roots; c only for an independent set.
  std::complex<long double> a, b, c;
  // Each part's guess, 1 % off its root (a^2 = K1 has two).
  std::vector<std::pair<std::string, long double>> guesses;
};

inline ComplexSet MakeComplexSet(uint64_t seed, bool dependent) {
  using Complex = std::complex<long double>;
  ComplexSetDraw draw(seed);
  auto written = [](long double v) { return std::strtold(ComplexSetNumber(v, 5).c_str(), nullptr); };
  auto complexText = [](Complex z) {
    return "(" + ComplexSetNumber(z.real(), 21) + "+(" + ComplexSetNumber(z.imag(), 21) + ")*i)";
  };
  ComplexSet set;
  set.a = Complex(written(draw.Signed()), written(draw.Signed()));
  set.b = Complex(written(draw.Signed()), written(draw.Signed()));
  set.c = Complex(written(draw.Signed()), written(draw.Signed()));
  const long double p = written(draw.Signed());
  const Complex k1 = set.a * set.a, k2 = set.b + p * set.a;
  const std::string f1 = "(a^2-" + complexText(k1) + ")";
  const std::string f2 = "(b+" + ComplexSetNumber(p, 5) + "*a-" + complexText(k2) + ")";
  const std::string multipliers[] = {"(1+c^2)", "exp(0.3*c)", "(2+sin(c))", ComplexSetNumber(draw.Signed(), 5)};
  // The first multiplier always varies with c, so the last line reads it.
  const int m1 = draw.Integer(0, 2), m2 = draw.Integer(0, 3);
  std::string last = multipliers[m1] + "*" + f1 + "+" + multipliers[m2] + "*" + f2;
  const long double eps = written(std::pow(10.0L, -draw.Integer(0, 2)));
  if (!dependent) last += "+" + ComplexSetNumber(eps, 5) + "*(c-" + complexText(set.c) + ")";
  set.statements = {"a^2=" + complexText(k1), "b+" + ComplexSetNumber(p, 5) + "*a=" + complexText(k2), last + "=0"};
  auto guess = [&](const std::string& name, Complex z) {
    set.guesses.emplace_back(name + "_r", z.real() * 1.01L);
    set.guesses.emplace_back(name + "_i", z.imag() * 0.99L);
  };
  guess("a", set.a);
  guess("b", set.b);
  guess("c", set.c);
  return set;
}

}  // namespace voq::testing
