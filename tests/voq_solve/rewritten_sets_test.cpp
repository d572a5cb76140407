// The generators' seeded sets (solver/dependent_sets.h and
// solver/complex_dependent_sets.h) written other ways that mean the same,
// through voq-solve: a dependent set stays the singular error however it is
// written, and an independent twin finds the root it was built on. One
// test per family and seed; the differences main has today are listed.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "document_reader.h"
#include "document_rewriter.h"
#include "language/language_state.h"
#include "solver/complex_dependent_sets.h"
#include "solver/dependent_sets.h"
#include "solver_process.h"
#include "writing_checks.h"
#include "writing_runs.h"

namespace voq::rewritten_sets_test {
namespace {

using namespace voq::testing;

enum TFamily {
  kWhole,            // one block of every unknown (seeds from 1000)
  kSplit,            // split by the blocking (seeds from 3000)
  kSplitAssigned,    // split, constants given by assignments
  kSplitComputed,    // split, constants given by lines solved alone
  kSplitMultiplied,  // split, under multipliers 1E8 and 1E-8
  kComplex,          // complex mode (seeds from 7000)
};

struct TSetParam {
  TFamily family;
  bool dependent;
  uint64_t seed;
};

const char* FamilyName(TFamily f) {
  switch (f) {
    case kWhole:
      return "whole";
    case kSplit:
      return "split";
    case kSplitAssigned:
      return "split_assigned";
    case kSplitComputed:
      return "split_computed";
    case kSplitMultiplied:
      return "split_multiplied";
    case kComplex:
      return "complex";
  }
  return "";
}

std::string SetName(const TSetParam& p) {
  return std::string(FamilyName(p.family)) + (p.dependent ? "_dependent_" : "_independent_") + std::to_string(p.seed);
}

void PrintTo(const TSetParam& p, std::ostream* os) { *os << SetName(p); }

// Three seeds of each family (the scale classes 0, 1 and 2 of the real
// sets), one under the sanitizers, whose runs take ten times as long.
#if defined(VOQ_ADDRESS_SANITIZER)
constexpr uint64_t kSeedsPerFamily = 1;
#else
constexpr uint64_t kSeedsPerFamily = 3;
#endif

std::vector<TSetParam> SetParams() {
  std::vector<TSetParam> params;
  for (const TFamily f : {kWhole, kSplit, kSplitAssigned, kSplitComputed, kSplitMultiplied, kComplex}) {
    const uint64_t first = f == kWhole ? 1000 : f == kComplex ? 7000 : 3000;
    for (const bool dependent : {true, false}) {
      for (uint64_t k = 0; k < kSeedsPerFamily; ++k) params.push_back({f, dependent, first + k});
    }
  }
  return params;
}

// The differences main has today, one line each: the set, the writing, and
// what differs (its class, as listed in rewritten_cases_test.cpp, then the
// reference's answer -> the writing's). The list may only shrink.
const std::vector<TKnownDifference> kKnownDifferences = {
    {"complex_independent_7000", TWriting::kSizesDrawn, "FR: solved -> Error 57", TSteadiness::kEitherWay},
    {"split_assigned_independent_3000", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"split_computed_independent_3001", TWriting::kSizesDrawn, "FR: solved -> Error 54"},
    {"split_independent_3000", TWriting::kSizesDrawn, "FR: solved -> Error 57", TSteadiness::kEitherWay},
    {"split_independent_3001", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"split_multiplied_independent_3000", TWriting::kSizesDrawn, "FR: solved -> Error 55"},
    {"split_multiplied_independent_3001", TWriting::kSizesDrawn, "FR: solved -> Error 323"},
    {"whole_dependent_1001", TWriting::kSizesDrawn, "RN: Error 55 -> Error 57", TSteadiness::kEitherWay},
    {"whole_independent_1001", TWriting::kSizesDrawn, "FR: solved -> Error 57", TSteadiness::kEitherWay},
    {"whole_independent_1002", TWriting::kSizesDrawn, "FR: solved -> Error 54"},
    {"split_assigned_dependent_3001", TWriting::kSizesExtreme, "RN: Error 55 -> Error 23", TSteadiness::kEitherWay},
    {"split_assigned_independent_3001", TWriting::kSizesExtreme, "FR: solved -> Error 23"},
    {"split_assigned_independent_3002", TWriting::kSizesExtreme, "FR: solved -> Error 55 [start]"},
    {"split_computed_independent_3000", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"split_computed_independent_3001", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"split_computed_independent_3002", TWriting::kSizesExtreme, "FR: solved -> Error 57"},
    {"split_dependent_3001", TWriting::kSizesExtreme, "RN: Error 55 -> Error 23", TSteadiness::kEitherWay},
    {"split_independent_3000", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"split_independent_3001", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"split_independent_3002", TWriting::kSizesExtreme, "FR: solved -> Error 57", TSteadiness::kEitherWay},
    {"split_multiplied_dependent_3001", TWriting::kSizesExtreme, "RN: Error 55 -> Error 323"},
    {"split_multiplied_independent_3001", TWriting::kSizesExtreme, "FR: solved -> Error 55"},
    {"whole_dependent_1001", TWriting::kSizesExtreme, "RN: Error 55 -> Error 57", TSteadiness::kEitherWay},
    {"whole_independent_1000", TWriting::kSizesExtreme, "FR: solved -> Error 57", TSteadiness::kEitherWay},
    {"whole_independent_1001", TWriting::kSizesExtreme, "FR: solved -> Error 57"},
    {"whole_independent_1002", TWriting::kSizesExtreme, "FR: solved -> Error 57", TSteadiness::kEitherWay},
    {"whole_independent_1001", TWriting::kOtherUnits, "FR: solved -> Error 54", TSteadiness::kEitherWay},
};

std::vector<std::string> PropertyNames() {
  std::vector<std::string> names;
  for (const auto& record : LanguageState.Catalogues.PropertyFunctionTable) {
    if (record) names.push_back(record->Name);
  }
  return names;
}

class RewrittenSetTest : public ::testing::TestWithParam<TSetParam> {};

TEST_P(RewrittenSetTest, EveryWritingGivesTheSameAnswer) {
  const TSetParam& p = GetParam();
  TWritingCase c;
  c.name = SetName(p);
  c.calls = CallNamesOf(PropertyNames());
  // The sets' sines take radians, as the solver's own tests read them.
  std::string text = "$UNITSYSTEM RADIAN\n";
  std::vector<std::pair<std::string, long double>> roots;
  if (p.family == kComplex) {
    const ComplexSet set = MakeComplexSet(p.seed, p.dependent);
    text = "$COMPLEX ON\n";
    for (const std::string& s : set.statements) text += s + "\n";
    for (const auto& [name, guess] : set.guesses)
      c.options.push_back({"--guess", name + "=" + ComplexSetNumber(guess, 21)});
    roots = {{"C_R", set.c.real()}, {"C_I", set.c.imag()}};
  } else {
    const SetGiven given = p.family == kSplitAssigned     ? SetGiven::kAssignment
                           : p.family == kSplitComputed   ? SetGiven::kComputed
                           : p.family == kSplitMultiplied ? SetGiven::kLargeMultiplier
                                                          : SetGiven::kLiteral;
    const GeneratedSet set = MakeDependentSet(p.seed, p.dependent, p.family != kWhole, given);
    for (const std::string& s : set.statements) text += s + "\n";
    for (size_t j = 0; j < set.guess.size(); ++j) {
      c.options.push_back({"--guess", std::string(kSetUnknownNames[j]) + "=" + SetNumberText(set.guess[j], 21)});
      roots.emplace_back(UpperText(kSetUnknownNames[j]), set.root[j]);
    }
  }
  // What the sets' own tests ask of a root: 1E-2 of it (the root was built
  // from values written to five digits, and its block may be ill
  // conditioned).
  if (!p.dependent) {
    for (const auto& [name, root] : roots) c.stated[name] = 1e-2L * std::fabs(root);
  }
  c.doc = ReadDocument(text);
  const std::string folder = TempPath("sets");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  c.referenceFile = folder + "/set.txt";
  WriteTextFile(c.referenceFile, text);
  TSolveOutcome reference;
  const std::vector<TWritingResult> results = RunEveryWriting(c, folder, reference);
  ExpectKnownDifferencesOnly(c.name, results, kKnownDifferences);
}

std::string SetTestName(const ::testing::TestParamInfo<TSetParam>& info) { return SetName(info.param); }

INSTANTIATE_TEST_SUITE_P(RewrittenSets, RewrittenSetTest, ::testing::ValuesIn(SetParams()), SetTestName);

}  // namespace
}  // namespace voq::rewritten_sets_test
