// Complex mode through the voq-solve binary: a real unknown guessed near
// one of its roots ends at that root.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;

// The value of name in voq-solve's "name=value" lines; NaN when absent.
double ValueIn(const std::string& out, const std::string& name) {
  const std::string key = "\n" + name + "=";
  const std::string text = "\n" + out;
  const size_t at = text.find(key);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

// The transformer-coupled load behind a series capacitor has two
// capacitances that make its input impedance resistive:
// 2.6726216033E-05 F and 1.0457109911E-04 F (tests/cases/
// transformer_series_capacitor_reference.py, the impedance in Python's
// complex arithmetic bisected on C). Between them the imaginary part turns
// twice, and a plain Newton step from beside a turn (0.8 or 1.25 times the
// smaller root) leaps to the larger one. Guesses from 0.5 to 1.5 times each
// root, the edges and a seeded draw between them, must end at that root.
TEST(ComplexGuessTest, ARealUnknownGuessedNearARootEndsAtThatRoot) {
  const std::string file = std::string(VOQ_CASES_DIR) + "/transformer_series_capacitor.txt";
  const double roots[] = {2.6726216033E-05, 1.0457109911E-04};
  std::mt19937 random(171);
  std::uniform_real_distribution<double> factor(0.5, 1.5);
  for (const double root : roots) {
    std::vector<double> factors = {0.5, 0.8, 0.9, 1.1, 1.25, 1.5};
    for (int k = 0; k < 6; ++k) factors.push_back(factor(random));
    for (const double f : factors) {
      char guess[64];
      std::snprintf(guess, sizeof guess, "C_r=%.6E", root * f);
      SCOPED_TRACE(guess);
      const SolverRun run = RunVoqSolve({"--digits", "9", "--guess", guess, "--limits", "C_r=0:", file});
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_NEAR(ValueIn(run.out, "C_r"), root, 1E-6 * root) << run.out;
    }
  }
}

}  // namespace
