// A step of the iteration whose trial point leaves a function's domain (exp
// beyond its range, ln or log10 of a number <= 0, sqrt or a fractional
// power of a negative number, arcsin beyond 1) is shortened back toward the
// point it started from until the point is answered, however far it
// overshot: the error ends the solve only where no shorter step is answered.
// An error at the guess itself is the user's, and stands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::PrintedValues;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;

// t with exp(-0.05 t) = 1E-9, by hand: ln(1E9)/0.05.
constexpr long double kDecayRoot = 414.4653167389282L;

// exp(-t/20) = 1E-9 from t = 900 takes a first step to t = -7E11, where exp
// of 3.5E10 is refused: after 19 halvings the step still reached exp of
// 68097, and every guess from about 860 to 1000 ended in error 323. Each
// guess 1..1000 is given to a line of its own in one document, each line
// solved alone. The stop criterion puts the step to the root within 1E-6 of
// t by the slope of the last secant, not of the tangent there: 2E-6 allows
// for the difference between the two.
TEST(ShortenedStepsTest, DecayLineSolvesFromEveryGuessUpToAThousand) {
  constexpr int kGuesses = 1000;
  std::vector<std::string> args = {"--digits", "12"};
  for (int g = 1; g <= kGuesses; ++g) {
    args.push_back("--guess");
    args.push_back("t[" + std::to_string(g) + "]=" + std::to_string(g));
  }
  args.push_back(WriteTempFile("decay_guesses.txt",
                               "kd = 0.05\nDUPLICATE i = 1, 1000\n  0 = exp(-kd*t[i]) - 1E-9\nEND\n"));
  const SolverRun r = RunVoqSolve(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto values = PrintedValues(r.out);
  for (int g = 1; g <= kGuesses; ++g) {
    const auto it = values.find("t[" + std::to_string(g) + "]");
    ASSERT_NE(it, values.end()) << "guess " << g << "\n" << r.out;
    EXPECT_LE(std::fabs(it->second - kDecayRoot), 2e-6L * kDecayRoot)
        << "guess " << g << ": t = " << static_cast<double>(it->second);
  }
}

struct DomainCase {
  const char* what;
  const char* text;
  std::vector<std::string> guesses;
  std::vector<std::pair<const char*, long double>> roots;
};

// Each guess sends the full first step out of the domain (the Newton step
// by hand in brackets). Roots by hand; solved to a tolerance of 1E-10, so
// each is within 1E-7 of its root.
TEST(ShortenedStepsTest, StepOutOfTheDomainIsShortenedToOneInside) {
  const DomainCase cases[] = {
      // exp(0.05 t) = 1E-9 at t = -ln(1E9)/0.05 (to t = 1E14 and back)
      {"exp, growing side", "kd = 0.05\n0 = exp(kd*t) - 1E-9\n", {"t=-1000"}, {{"t", -kDecayRoot}}},
      {"exp, decaying side, zero on the right", "kd = 0.05\nexp(-kd*t) - 1E-9 = 0\n", {"t=1000"},
       {{"t", kDecayRoot}}},
      // 1/sqrt(x) = 1E-3 at x = 1E6 (to x = -2E42)
      {"1/sqrt alone", "1/sqrt(x) = 1E-3\n", {"x=1E30"}, {{"x", 1e6L}}},
      {"1/sqrt through a FUNCTION, a block of one line", "FUNCTION g(x)\n  g := 1/sqrt(x)\nEND\ng(x) = 1E-3\n",
       {"x=1E30"}, {{"x", 1e6L}}},
      // sqrt(x) = 0.1 at x = 0.01 (to x = -98)
      {"sqrt", "sqrt(x) = 0.1\n", {"x=100"}, {{"x", 0.01L}}},
      {"fractional power", "x^0.5 = 0.1\n", {"x=100"}, {{"x", 0.01L}}},
      // ln(x) = 5 at x = exp(5) = 148.4131591025766 (to x = -3.2E4)
      {"ln", "ln(x) = 5\n", {"x=1E4"}, {{"x", 148.4131591025766L}}},
      // log10(x) = -3 at x = 1E-3 (to x = 1 - 3 ln 10 = -5.9)
      {"log10", "log10(x) = -3\n", {"x=1"}, {{"x", 1e-3L}}},
      // arcsin(x) = 1.5 at x = sin(1.5) = 0.9974949866040544 (to x = 1.5)
      {"arcsin", "$UnitSystem Radian\narcsin(x) = 1.5\n", {"x=0"}, {{"x", 0.9974949866040544L}}},
      // x = exp(y), x y = 2 exp(2): x = exp(2) = 7.38905609893065, y = 2, the
      // only root (x ln x rises from 1/e on) (to x = -2.57)
      {"two unknowns, ln", "ln(x) = y\nx*y = 2*exp(2)\n", {"x=20", "y=1"}, {{"x", 7.38905609893065L}, {"y", 2}}},
      // 1/sqrt(x) falls and the second line rises in x: x = 1E6, y = 1E-3
      // is the only root (to x of about -1E9)
      {"two unknowns, 1/sqrt", "1/sqrt(x) = y\ny = 1E-3 + 1E-9*(x - 1E6)\n", {"x=1E30", "y=1"},
       {{"x", 1e6L}, {"y", 1e-3L}}},
  };
  for (const DomainCase& c : cases) {
    std::vector<std::string> args = {"--digits", "12", "--tolerance", "1E-10"};
    for (const std::string& g : c.guesses) {
      args.push_back("--guess");
      args.push_back(g);
    }
    args.push_back(WriteTempFile("domain_step.txt", c.text));
    const SolverRun r = RunVoqSolve(args);
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    const auto values = PrintedValues(r.out);
    for (const auto& [name, root] : c.roots) {
      const auto it = values.find(name);
      ASSERT_NE(it, values.end()) << c.what << "\n" << r.out << r.err;
      EXPECT_LE(std::fabs(it->second - root), 1e-7L * std::fabs(root))
          << c.what << ": " << name << " = " << static_cast<double>(it->second);
    }
  }
}

// A guess outside the domain is no trial point of the iteration: its error
// is reported as it was met, alone and in a block.
TEST(ShortenedStepsTest, GuessOutsideTheDomainStillGivesItsError) {
  const struct {
    const char* text;
    std::vector<std::string> guesses;
    const char* error;
  } cases[] = {
      {"ln(x) = 5\n", {"x=-1"}, "Error 6:"},
      {"ln(x) = y\nx*y = 2*exp(2)\n", {"x=-1", "y=1"}, "Error 6:"},
      {"sqrt(x) = 0.1\n", {"x=-4"}, "Error 8:"},
      {"FUNCTION g(x)\n  g := 1/sqrt(x)\nEND\ng(x) = 1E-3\n", {"x=-1"}, "Error 8:"},
      {"x^0.5 = 0.1\n", {"x=-4"}, "Error 5:"},
      {"$UnitSystem Radian\narcsin(x) = 1.5\n", {"x=2"}, "Error 11:"},
      {"kd = 0.05\n0 = exp(-kd*t) - 1E-9\n", {"t=-300000"}, "Error 323:"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const std::string& g : c.guesses) {
      args.push_back("--guess");
      args.push_back(g);
    }
    args.push_back(WriteTempFile("domain_guess.txt", c.text));
    const SolverRun r = RunVoqSolve(args);
    EXPECT_EQ(r.status, 2) << c.text << r.out;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.text << r.err;
  }
}

}  // namespace
