// Seeded dependent sets in complex mode (solver/complex_dependent_sets.h)
// through the voq-solve binary: each dependent set is the singular error,
// each independent twin finds its root.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "solver/complex_dependent_sets.h"
#include "solver_process.h"

namespace {

using voq::testing::ComplexSet;
using voq::testing::ComplexSetNumber;
using voq::testing::MakeComplexSet;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;
using Complex = std::complex<long double>;

// The document voq-solve reads.
std::string DocumentText(const ComplexSet& set) {
  std::string text = "$COMPLEX ON\r\n";
  for (const std::string& s : set.statements) text += s + "\r\n";
  return text;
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
      std::vector<std::string> args;
      for (const auto& [name, value] : set.guesses) {
        args.push_back("--guess");
        args.push_back(name + "=" + ComplexSetNumber(value, 21));
      }
      args.push_back("--digits");
      args.push_back("15");
      args.push_back(WriteTempFile("complex_set.txt", DocumentText(set)));
      const SolverRun r = RunVoqSolve(args);
      if (dependent) {
        EXPECT_EQ(r.status, 2) << "seed " << seed << "\n" << DocumentText(set) << r.out;
        EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << "seed " << seed << "\n" << DocumentText(set) << r.err;
        continue;
      }
      ASSERT_EQ(r.status, 0) << "seed " << seed << "\n" << DocumentText(set) << r.err;
      const Complex c(Printed(r.out, "c_r"), Printed(r.out, "c_i"));
      EXPECT_LE(std::abs(c - set.c), 1e-2L * std::abs(set.c)) << "seed " << seed << "\n" << DocumentText(set) << r.out;
    }
  }
}

}  // namespace
