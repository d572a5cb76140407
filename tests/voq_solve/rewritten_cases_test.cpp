// Every end-to-end case of tests/cases written other ways that mean the same
// (document_rewriter.h): each writing must give the case's answer, scaled
// back where it scales, or the same refusal. A case is one test, its
// writings its checks; the differences main still has are listed below,
// each with what differs, and the list may only shrink: a listed writing
// that agrees fails as well, so that its line is taken off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "case_files.h"
#include "document_reader.h"
#include "document_rewriter.h"
#include "document_writings.h"
#include "language/language_state.h"
#include "solver_process.h"
#include "writing_checks.h"
#include "writing_runs.h"

namespace voq::rewritten_cases_test {
namespace {

using namespace voq::testing;
namespace fs = std::filesystem;

// The calls whose first arguments are names, units, tables or texts: the
// property functions of the language and the table, unit and string ones.
TCallNames CallNamesOfTheLanguage() {
  std::vector<std::string> properties;
  for (const auto& record : LanguageState.Catalogues.PropertyFunctionTable) {
    if (record) properties.push_back(record->Name);
  }
  return CallNamesOf(properties);
}

// Under the sanitizers, whose runs take ten times as long, every twelfth
// case.
#if defined(VOQ_ADDRESS_SANITIZER)
constexpr size_t kCaseStride = 12;
#else
constexpr size_t kCaseStride = 1;
#endif

// The cases a writing can run: those without a time limit, whose runs
// depend on the machine's speed and not only on the equations.
std::vector<std::string> RewritableCases() {
  std::vector<std::string> cases;
  size_t k = 0;
  for (const std::string& name : FindCases()) {
    ExpectedRun expected;
    std::string error;
    if (!ParseExpected(name, expected, error)) continue;
    bool timed = false;
    for (const std::string& a : expected.args) timed = timed || a == "--time-limit";
    if (!timed && k++ % kCaseStride == 0) cases.push_back(name);
  }
  return cases;
}

// The writings are solved in a folder of their own, beside copies of the
// files the cases read (lookup tables, libraries, variable information);
// included equation files are named by their place.
std::string WritingsFolder() {
  const fs::path folder = TempPath("writings");
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const fs::directory_entry& entry : fs::directory_iterator(VOQ_CASES_DIR, ec)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && ext != ".txt" && ext != ".expected" && ext != ".py") {
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    }
  }
  return folder.string();
}

void AnchorIncludes(std::vector<TItem>& items, const fs::path& folder) {
  for (TItem& item : items) {
    if (item.kind != TItemKind::kInclude) continue;
    std::string file = TrimBlanks(item.head.text.substr(9));
    file.erase(std::remove(file.begin(), file.end(), '\''), file.end());
    file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
    if (fs::path(file).extension() == ".txt" && fs::is_regular_file(folder / file)) {
      item.head.text = "$INCLUDE " + (folder / file).string();
    }
  }
}

std::vector<TOption> OptionsOf(const std::vector<std::string>& args) {
  std::vector<TOption> options;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    const bool takesValue = a == "--guess" || a == "--limits" || a == "--tolerance" || a == "--digits";
    const std::string value = takesValue && k + 1 < args.size() ? args[++k] : "";
    if (a != "--digits") options.push_back({a, value});
  }
  return options;
}

// What the case states of each value: its tolerance against its expected
// values, or the digits of its expected text.
TAllowances StatedAllowances(const ExpectedRun& expected) {
  TAllowances stated;
  for (const std::string& line : expected.valueLines) {
    const size_t eq = line.find('=');
    std::string rest = line.substr(eq + 1);
    rest = rest.substr(0, rest.find(' '));
    long double value = 0;
    if (!ParseCaseNumber(rest, value)) continue;
    const std::string name = UpperText(line.substr(0, eq));
    if (expected.hasTolerance) {
      stated[name] = value == 0 ? expected.tolerance : expected.tolerance * std::fabs(value);
    } else {
      stated[name] = HalfUnitOfText(rest);
    }
  }
  return stated;
}

// Writings that do not mean the same for a case, in the arithmetic of
// 10-byte reals.
struct TNotEquivalent {
  const char* name;
  TWriting writing;
  const char* why;
};
const TNotEquivalent kNotEquivalent[] = {
    {"stalled_block", TWriting::kNamed,
     "the case is that no 10-byte x makes 1e25*(x - 0.1) vanish; named, (x - 0.1) is an unknown that can"},
    {"integral_stiff_fixed_step", TWriting::kQuantitiesHuge,
     "the case is a state at the rounding of 1 + a sum of -1; times 1E12 that rounding is 1E-7, the size of the "
     "difference step of the iteration from the values the fixed steps reach, and it meets no slope (error 57, as "
     "before this case was answered)"},
};

// The differences main has today, one line each: the case, the writing, and
// what differs (its class, then the reference's answer -> the writing's).
// The list may only shrink. What is left are two true refusals of a flawed
// set, each the message of how its search ended, not wrong answers:
// R1 a line with no root: named, the line is searched from its own default
//    guess of 1 and runs to its limit (23, as x^2 = -1 from 1 does); as
//    written, guessed at its minimum, it stalls there (54). The written
//    line from the guess 1 is 23 too: the number follows the guess, which
//    a named value does not inherit.
// O1 two lines fix the same unknown of an over-determined set (names ignore
//    case): whichever the pass meets first refuses, 137 on the property
//    call that cannot reach a capacity of 0, 55 on the line it leaves
//    inconsistent.
const std::vector<TKnownDifference> kKnownDifferences = {
    {"zero_sided_minimum_no_root", TWriting::kNamed, "R1: Error 54 -> Error 23"},
    {"case_forms_property_call", TWriting::kReversed, "O1: Error 137 -> Error 55"},
};

class RewrittenCaseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RewrittenCaseTest, EveryWritingGivesTheSameAnswer) {
  TWritingCase c;
  c.name = GetParam();
  ExpectedRun expected;
  std::string error;
  ASSERT_TRUE(ParseExpected(c.name, expected, error)) << error;
  const fs::path file = fs::path(VOQ_CASES_DIR) / expected.file;
  c.doc = ReadDocument(ReadFileText(file.string()));
  AnchorIncludes(c.doc.items, file.parent_path());
  c.options = OptionsOf(expected.args);
  c.referenceFile = file.string();
  c.stated = StatedAllowances(expected);
  c.calls = CallNamesOfTheLanguage();
  for (const TNotEquivalent& n : kNotEquivalent) {
    if (c.name == n.name) c.notEquivalent.emplace_back(n.writing, n.why);
  }
  TSolveOutcome reference;
  const std::vector<TWritingResult> results = RunEveryWriting(c, WritingsFolder(), reference);
  ASSERT_EQ(reference.status, expected.exit) << reference.err;
  ExpectKnownDifferencesOnly(c.name, results, kKnownDifferences);
}

std::string CaseTestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(RewrittenCases, RewrittenCaseTest, ::testing::ValuesIn(RewritableCases()), CaseTestName);

}  // namespace
}  // namespace voq::rewritten_cases_test
