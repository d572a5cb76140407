// Seeded dependent sets in complex mode through the voq-solve binary:
// a^2 = K1, b + p*a = K2, and a last line m1(c)*(a^2 - K1) + m2(c)*(b +
// p*a - K2) = 0 whose multipliers vary with c, so that every c solves it
// once a and b are solved. A complex equation's derivative gives its real
// and imaginary rows a perfectly conditioned Jacobian however small it is,
// so the dependence shows only beside the values the line is given. The
// independent twin adds eps*(c - C0): its root C0 is known by
// construction (K1 = A^2 and K2 = B + p*A worked out here for roots A, B).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;
using Complex = std::complex<long double>;

class Draw {
 public:
  explicit Draw(uint64_t seed) : engine_(seed) {}
  long double Uniform(long double a, long double b) {
    return a + (b - a) * static_cast<long double>(engine_() >> 11) * 0x1p-53L;
  }
  int Integer(int a, int b) { return a + static_cast<int>(engine_() % static_cast<uint64_t>(b - a + 1)); }
  long double Signed() { return (Integer(0, 1) == 0 ? -1 : 1) * Uniform(0.5L, 2); }

 private:
  std::mt19937_64 engine_;
};

std::string Text(long double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, v);
  std::string s = buffer;
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}
long double Written(long double v) { return std::strtold(Text(v, 5).c_str(), nullptr); }
std::string ComplexText(Complex z) { return "(" + Text(z.real(), 21) + "+(" + Text(z.imag(), 21) + ")*i)"; }

struct ComplexSet {
  std::string text;
  Complex a, b, c;  // the roots; c only for an independent set
  std::vector<std::string> guesses;
};

ComplexSet MakeComplexSet(uint64_t seed, bool dependent) {
  Draw draw(seed);
  ComplexSet set;
  set.a = Complex(Written(draw.Signed()), Written(draw.Signed()));
  set.b = Complex(Written(draw.Signed()), Written(draw.Signed()));
  set.c = Complex(Written(draw.Signed()), Written(draw.Signed()));
  const long double p = Written(draw.Signed());
  const Complex k1 = set.a * set.a, k2 = set.b + p * set.a;
  const std::string f1 = "(a^2-" + ComplexText(k1) + ")", f2 = "(b+" + Text(p, 5) + "*a-" + ComplexText(k2) + ")";
  const std::string multipliers[] = {"(1+c^2)", "exp(0.3*c)", "(2+sin(c))", Text(draw.Signed(), 5)};
  // The first multiplier always varies with c, so the last line reads it.
  const int m1 = draw.Integer(0, 2), m2 = draw.Integer(0, 3);
  std::string last = multipliers[m1] + "*" + f1 + "+" + multipliers[m2] + "*" + f2;
  const long double eps = Written(std::pow(10.0L, -draw.Integer(0, 2)));
  if (!dependent) last += "+" + Text(eps, 5) + "*(c-" + ComplexText(set.c) + ")";
  set.text = "$COMPLEX ON\r\na^2=" + ComplexText(k1) + "\r\nb+" + Text(p, 5) + "*a=" + ComplexText(k2) + "\r\n" +
             last + "=0\r\n";
  // Guesses 1 % off the roots (a^2 = K1 has two).
  auto guess = [&](const std::string& name, Complex z) {
    set.guesses.push_back("--guess");
    set.guesses.push_back(name + "_r=" + Text(z.real() * 1.01L, 21));
    set.guesses.push_back("--guess");
    set.guesses.push_back(name + "_i=" + Text(z.imag() * 0.99L, 21));
  };
  guess("a", set.a);
  guess("b", set.b);
  guess("c", set.c);
  return set;
}

// The value voq-solve printed for name, or NaN.
long double Printed(const std::string& out, const std::string& name) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name + "=", 0) == 0) return std::strtold(line.c_str() + name.size() + 1, nullptr);
  }
  return NAN;
}

constexpr uint64_t kFirstSeed = 7000;
constexpr uint64_t kSets = 60;

TEST(ComplexDependentSetsTest, EveryDependentSetIsTheSingularErrorAndEveryTwinFindsItsRoot) {
  for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kSets; ++seed) {
    for (const bool dependent : {true, false}) {
      const ComplexSet set = MakeComplexSet(seed, dependent);
      std::vector<std::string> args = set.guesses;
      args.push_back("--digits");
      args.push_back("15");
      args.push_back(WriteTempFile("complex_set.txt", set.text));
      const SolverRun r = RunVoqSolve(args);
      if (dependent) {
        EXPECT_EQ(r.status, 2) << "seed " << seed << "\n" << set.text << r.out;
        EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << "seed " << seed << "\n" << set.text << r.err;
        continue;
      }
      ASSERT_EQ(r.status, 0) << "seed " << seed << "\n" << set.text << r.err;
      const Complex c(Printed(r.out, "c_r"), Printed(r.out, "c_i"));
      EXPECT_LE(std::abs(c - set.c), 1e-2L * std::abs(set.c)) << "seed " << seed << "\n" << set.text << r.out;
    }
  }
}

}  // namespace
