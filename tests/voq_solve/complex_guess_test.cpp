// Complex mode through the voq-solve binary: a real unknown guessed near
// one of its roots ends at the root nearest its guess (on a logarithmic
// scale), however the circuit's quantities are written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::ValueIn;

// The root of roots nearest guess on a logarithmic scale.
double NearestRoot(const std::vector<double>& roots, double guess) {
  double best = roots.front();
  for (const double r : roots) {
    if (std::fabs(std::log(r / guess)) < std::fabs(std::log(best / guess))) best = r;
  }
  return best;
}

std::string CaseFile(const std::string& name) { return std::string(VOQ_CASES_DIR) + "/" + name; }

// A circuit of tests/cases with a real unknown that several values solve,
// every one of them (each reference script finds them as the sign changes
// of its condition on a logarithmic grid over many decades, and all but
// the two power-factor networks check them against a closed form).
struct TCircuit {
  const char* file;
  const char* unknown;  // the real part guessed
  std::vector<double> roots;
};

const TCircuit kCircuits[] = {
    // rlc_parallel_tank_reference.py: |Zp| = 66 ohm.
    {"rlc_parallel_tank.txt", "C_r", {1.2684890453E-07, 4.9392102776E-06}},
    // rlc_series_current_reference.py: |I| = 0.3 A.
    {"rlc_series_current.txt", "C_r", {1.6818686989E-06, 5.1284256005E-06}},
    // band_pass_cutoff_reference.py: |H| = 1/sqrt(2), in rad/s.
    {"band_pass_cutoff.txt", "w_r", {9.0498756211E+03, 1.1049875621E+04}},
    // power_factor_capacitor_bank_reference.py: S_r/|S| = 0.95.
    {"power_factor_capacitor_bank.txt",
     "C_r",
     {7.3588072812E-05, 1.7890378193E-04, 1.4356676379E-02, 3.5023901579E-02}},
    // power_factor_motor_star_reference.py: S_r/|S| = 0.95.
    {"power_factor_motor_star.txt", "C_r", {5.500365081E-05, 1.586073856E-04, 1.433809648E-02, 3.500376581E-02}},
};

// The circuit's unknown guessed at guess must end, status 0, at the root
// nearest the guess.
void ExpectNearestRoot(const TCircuit& circuit, double guess) {
  const double nearest = NearestRoot(circuit.roots, guess);
  char option[64], limits[64];
  std::snprintf(option, sizeof option, "%s=%.6E", circuit.unknown, guess);
  std::snprintf(limits, sizeof limits, "%s=0:", circuit.unknown);
  SCOPED_TRACE(std::string(circuit.file) + " --guess " + option);
  const SolverRun run = RunVoqSolve({"--digits", "10", "--guess", option, "--limits", limits, CaseFile(circuit.file)});
  ASSERT_EQ(run.status, 0) << run.err;
  // The solver's tolerance (1E-6 of each equation) bounds how far the
  // unknown may lie from the root; the other roots lie 20 % away or more.
  EXPECT_NEAR(ValueIn(run.out, circuit.unknown), nearest, 1E-5 * nearest) << run.out;
}

// Each root guessed at half, at and at twice itself ends at the root nearest
// the guess. Before, 5 of these 42 runs ended with status 0 at a farther
// root (the tank at half its upper root at the lower one, 20 times away;
// the series circuit at half its upper root at that root; the band-pass at
// twice its lower cutoff at that cutoff; the star motor at twice its
// lagging or its leading root at 3.5E-2 F) and one in error 54.
TEST(ComplexGuessTest, EachRootGuessedAtHalfAtAndAtTwiceItselfIsTheRootReached) {
  for (const TCircuit& circuit : kCircuits) {
    for (const double root : circuit.roots) {
      for (const double factor : {0.5, 1.0, 2.0}) ExpectNearestRoot(circuit, factor * root);
    }
  }
}

// Twenty guesses a circuit, spread evenly on a logarithmic scale from 0.1
// to 10 times each of its roots, must each end at the root nearest the
// guess. Before, 11 of these 100 runs ended with status 0 at a farther
// root (the tank guessed at 0.2 to 0.5 times its upper root at the lower
// one, 17 to 20 times away; the star motor guessed at 2.2 to 6.3 times its
// leading root at 3.5E-2 F) and 23 ended in an error.
TEST(ComplexGuessTest, EveryGuessEndsAtTheNearestRootOfFiveCircuits) {
  for (const TCircuit& circuit : kCircuits) {
    const int perRoot = 20 / static_cast<int>(circuit.roots.size());
    for (const double root : circuit.roots) {
      for (int k = 0; k < perRoot; ++k) ExpectNearestRoot(circuit, root * std::pow(10.0, -1 + 2 * (k + 0.5) / perRoot));
    }
  }
}

// The transformer-coupled load behind a series capacitor has two
// capacitances that make its input impedance resistive:
// 2.6726216033E-05 F and 1.0457109911E-04 F (tests/cases/
// transformer_series_capacitor_reference.py, the impedance in Python's
// complex arithmetic bisected on C). Between them the imaginary part turns
// twice, and a plain Newton step from beside a turn (0.8 or 1.25 times the
// smaller root) leaps to the larger one. Guesses from 0.5 to 1.5 times each
// root, the edges and a seeded draw between them, must end at the root
// nearest them: half the larger root lies nearer the smaller one.
TEST(ComplexGuessTest, ARealUnknownGuessedNearARootEndsAtTheNearestRoot) {
  const std::string file = CaseFile("transformer_series_capacitor.txt");
  const std::vector<double> roots = {2.6726216033E-05, 1.0457109911E-04};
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
      const double nearest = NearestRoot(roots, root * f);
      EXPECT_NEAR(ValueIn(run.out, "C_r"), nearest, 1E-6 * nearest) << run.out;
    }
  }
}

// The case file name with its statement from replaced by to.
std::string CaseWith(const std::string& name, const std::string& from, const std::string& to) {
  std::string doc = voq::testing::ReadFileText(CaseFile(name));
  doc.replace(doc.find(from), from.size(), to);
  return doc;
}

// The tank's capacitor quantity written every way that means the same: the
// start the quantities take from the guessed C, and with it the root the
// guess ends at, must not depend on the writing. Before, the quantity
// multiplied through (Z_C*(i*w*C) = 1) kept its default 1 + i and every
// guess ended in error 51, and scaled by 1E-20 three of the four did; the
// other writings ended at the lower root from half the upper one.
// Roots: tests/cases/rlc_parallel_tank_reference.py.
TEST(ComplexGuessTest, TheStartFromAStatementDoesNotDependOnItsWriting) {
  const std::vector<double> roots = {1.2684890453E-07, 4.9392102776E-06};
  const char* const writings[] = {
      "Z_C = 1/(i*w*C)",
      "1/(i*w*C) = Z_C",
      "Z_C*(i*w*C) = 1",
      "1E-20*Z_C = 1E-20/(i*w*C)",
      "1E20*(Z_C) = 1E20*(1/(i*w*C))",
      "Y_C = i*w*C\nZ_C = 1/Y_C",
      "Z_C - 1/(i*w*C) = 0",
  };
  const double guesses[] = {2.4696E-06, 9.8784E-06, 2.5370E-07, 6.3E-08};
  int n = 0;
  for (const char* writing : writings) {
    const std::string path = voq::testing::WriteTempFile("tank_writing" + std::to_string(n++) + ".txt",
                                                         CaseWith("rlc_parallel_tank.txt", "Z_C = 1/(i*w*C)", writing));
    for (const double g : guesses) {
      char guess[64];
      std::snprintf(guess, sizeof guess, "C_r=%.6E", g);
      SCOPED_TRACE(std::string(writing) + " --guess " + guess);
      const SolverRun run = RunVoqSolve({"--digits", "10", "--guess", guess, "--limits", "C_r=0:", path});
      ASSERT_EQ(run.status, 0) << run.err;
      const double nearest = NearestRoot(roots, g);
      EXPECT_NEAR(ValueIn(run.out, "C_r"), nearest, 1E-5 * nearest) << run.out;
    }
  }
}

// A condition no capacitance meets (a power factor of 1.2) is followed
// three decades each way and then refused, never solved: the star motor
// from guesses at and far from where its real roots lie.
TEST(ComplexGuessTest, AConditionNoValueMeetsIsRefused) {
  const std::string path = voq::testing::WriteTempFile(
      "motor_no_root.txt", CaseWith("power_factor_motor_star.txt", "pf_r = 0.95", "pf_r = 1.2"));
  for (const char* guess : {"C_r=5E-5", "C_r=1E-3", "C_r=2E-7"}) {
    SCOPED_TRACE(guess);
    const SolverRun run = RunVoqSolve({"--guess", guess, "--limits", "C_r=0:", path});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Error "), std::string::npos) << run.err;
  }
}

// A root decades past its guess: the search for a nearer root between them
// scans the way in logarithmic steps, and the way's length came from the
// quotient of root and guess, which overflows past the real's range (root
// 4E2000 from a guess of 1E-4000) and which, thousands of decades long,
// cost a Newton solve every 2 % of it (the sanitizer build sees the
// overflow as a cast of infinity to an integer). By hand: |x*1E-2000| = 4
// with x real and positive is x = 4E2000.
TEST(ComplexGuessTest, ARootFarBeyondItsGuessIsReachedFromEveryDistance) {
  const std::string path = voq::testing::WriteTempFile(
      "far_root.txt", "$COMPLEX ON\nx_i = 0\nz = x*1E-2000\na_r = abs(z)\na_r = 4\n");
  for (const char* guess : {"x_r=1E-4000", "x_r=1E-2500", "x_r=1E-1000", "x_r=1", "x_r=1E2005"}) {
    SCOPED_TRACE(guess);
    const SolverRun run = RunVoqSolve({"--digits", "9", "--guess", guess, path});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::map<std::string, long double> values = voq::testing::PrintedValues(run.out);
    ASSERT_EQ(values.count("x_r"), 1u) << run.out;
    EXPECT_NEAR(static_cast<double>(values.at("x_r") / 4E2000L), 1.0, 1E-8) << run.out;
  }
}

// abs(x*1E-20) = 4 has the real roots 4E20 and -4E20 (by hand). Guessed
// anywhere above 4E20, up to the largest guess the default limits allow
// (below 1E3999), x ends at 4E20, never at -4E20 across 0 and never with
// an error: every decade where Newton's steps may land on either side,
// then far guesses from which the block fails and the root is found by
// following x down its range.
TEST(ComplexGuessTest, ARealUnknownGuessedFarAboveItsRootEndsAtThatRoot) {
  const std::string path = voq::testing::WriteTempFile(
      "far_above_root.txt", "$COMPLEX ON\nx_i = 0\nz = x*1E-20\na_r = abs(z)\na_r = 4\n");
  std::vector<int> decades;
  for (int k = 21; k <= 80; ++k) decades.push_back(k);
  for (int k : {100, 200, 300, 500, 1000, 2000, 3000, 3614, 3644, 3900, 3998}) decades.push_back(k);
  for (const int k : decades) {
    const std::string guess = "x_r=1E" + std::to_string(k);
    SCOPED_TRACE(guess);
    const SolverRun run = RunVoqSolve({"--digits", "9", "--guess", guess, path});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::map<std::string, long double> values = voq::testing::PrintedValues(run.out);
    ASSERT_EQ(values.count("x_r"), 1u) << run.out;
    // The root within the residual tolerance of 1E-6.
    EXPECT_NEAR(static_cast<double>(values.at("x_r") / 4E20L), 1.0, 1E-6) << run.out;
  }
}

}  // namespace
