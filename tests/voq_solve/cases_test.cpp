// Every end-to-end case in tests/cases, found when the tests start: the
// equations go through the voq-solve binary and what it prints is compared
// with NAME.expected. tests/cases/README.md describes the expected files; a
// new case is two data files and no code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "case_files.h"
#include "solver_process.h"

namespace {

namespace fs = std::filesystem;
using voq::testing::CaseLines;
using voq::testing::ExpectedRun;
using voq::testing::FindCases;
using voq::testing::ParseCaseNumber;
using voq::testing::ParseExpected;
using voq::testing::ReadFileText;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;

const fs::path kCasesDir = VOQ_CASES_DIR;

// One value line of the output against the expected one: the same name and
// units, and the value within the tolerance or, without one, the same text.
void CompareValueLine(const ExpectedRun& run, const std::string& want, const std::string& got) {
  if (!run.hasTolerance) {
    EXPECT_EQ(got, want);
    return;
  }
  const size_t wantEq = want.find('=');
  const size_t gotEq = got.find('=');
  ASSERT_NE(gotEq, std::string::npos) << got;
  EXPECT_EQ(got.substr(0, gotEq), want.substr(0, wantEq)) << "name of " << got;
  const std::string wantRest = want.substr(wantEq + 1);
  const std::string gotRest = got.substr(gotEq + 1);
  const size_t wantSpace = std::min(wantRest.find(' '), wantRest.size());
  const size_t gotSpace = std::min(gotRest.find(' '), gotRest.size());
  EXPECT_EQ(gotRest.substr(gotSpace), wantRest.substr(wantSpace)) << "units of " << got;
  long double ref = 0;
  long double value = 0;
  ASSERT_TRUE(ParseCaseNumber(wantRest.substr(0, wantSpace), ref)) << "expected value of " << want;
  ASSERT_TRUE(ParseCaseNumber(gotRest.substr(0, gotSpace), value)) << "value of " << got;
  const long double allowed = ref == 0 ? run.tolerance : run.tolerance * std::fabs(ref);
  EXPECT_LE(std::fabs(value - ref), allowed) << got << " against " << want;
}

// Test names allow letters, digits and '_' only.
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class EquationCaseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(EquationCaseTest, OutputMatchesExpected) {
  const std::string& name = GetParam();
  ExpectedRun expected;
  std::string error;
  ASSERT_TRUE(ParseExpected(name, expected, error)) << name << ".expected: " << error;
  const fs::path equations = kCasesDir / expected.file;
  ASSERT_TRUE(fs::is_regular_file(equations)) << "no equations file " << equations;

  std::vector<std::string> args = expected.args;
  args.push_back(equations.string());
  const SolverRun run = RunVoqSolve(args);
  SCOPED_TRACE("stdout:\n" + run.out + "stderr:\n" + run.err);
  EXPECT_EQ(run.status, expected.exit);

  // The value lines run to the first blank line; only --residuals prints
  // anything after it.
  std::vector<std::string> got = CaseLines(run.out);
  const auto blank = std::find(got.begin(), got.end(), "");
  if (blank != got.end()) {
    EXPECT_NE(std::find(expected.args.begin(), expected.args.end(), "--residuals"), expected.args.end())
        << "output after the value lines";
    got.erase(blank, got.end());
  }
  ASSERT_EQ(got.size(), expected.valueLines.size()) << "number of value lines";
  for (size_t i = 0; i < got.size(); ++i) CompareValueLine(expected, expected.valueLines[i], got[i]);

  if (expected.stderrParts.empty()) {
    EXPECT_EQ(run.err, "");
  }
  size_t from = 0;
  for (const std::string& part : expected.stderrParts) {
    const size_t at = run.err.find(part, from);
    EXPECT_TRUE(at != std::string::npos) << "stderr lacks, after the earlier parts: " << part;
    if (at != std::string::npos) from = at + part.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EquationCaseTest, ::testing::ValuesIn(FindCases()), TestName);

}  // namespace
