// Seeded sets of nonlinear equations, dependent and independent, at several
// scales, through the block Newton solver. A dependent set is F1 .. F(n-1)
// and a last equation sum(m_k(x) * F_k) whose multipliers vary with the
// unknowns: every point where F1 .. F(n-1) vanish solves it, so it must end
// in the singular-set error (55) on one of its lines, whatever the
// difference step's error makes of its Jacobian. An independent set adds
// eps * (x_j - x_j*) to that last equation: its root x* is known by
// construction (the constants of F_k are their values at x*, worked out
// here), and it must be found with no error. Every set, whatever its seed,
// and on every maths library: a verdict that the last bits of exp or sin
// could turn is a fault of the solver, not of the set.
//
// So every set drawn is well posed, by a measure taken here from its own
// derivatives at x*, independently of the solver: the set is drawn again
// when residuals of the tolerance (1E-6 of each line's terms) could move
// its root by more than 1E-3 of its size (kWellPosed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "language/compile_pass.h"
#include "language/statement_compiler.h"
#include "language/store_fixture.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "solver/blocking.h"
#include "solver/complex_dependent_sets.h"
#include "solver/dependent_sets.h"
#include "solver/newton_solver.h"
#include "solver/one_unknown.h"
#include "session/solve_after_compile.h"
#include "solver/solver_state.h"

namespace voq {
namespace {

using namespace voq::testing;

constexpr const auto& kNames = kSetUnknownNames;

std::string Listed(const GeneratedSet& set) {
  std::string text;
  for (const std::string& s : set.statements) text += "\n  " + s;
  for (size_t j = 0; j < set.guess.size(); ++j)
    text += "\n  guess " + std::string(kNames[j]) + "=" + SetNumberText(set.guess[j], 21);
  return text;
}

class DependentSetsTest : public LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    ModelState.StopCriteria = TStopCriteriaRecord{};
    ModelState.DocumentSettings.AngleUnit = 1;
    ModelState.DocumentSettings.AngleFactor = 1;
    CoreState.AbortRequested = false;
    ClearWarningsAfter(0);
  }
  void TearDown() override {
    FreeOccurrenceLists();
    LanguageStoreTest::TearDown();
  }

  // Compiles and solves the set from its guesses; the error it ended with.
  int32_t Solve(const GeneratedSet& set, bool split = false) {
    std::vector<std::pair<std::string, long double>> guesses;
    for (size_t j = 0; j < set.guess.size(); ++j) guesses.emplace_back(kNames[j], set.guess[j]);
    return Solve(set.statements, guesses, split);
  }
  int32_t Solve(const std::vector<std::string>& statements,
                const std::vector<std::pair<std::string, long double>>& guesses, bool split) {
    CoreState.CalcErrorCode = 0;
    ModelState.SolutionAvailable = false;
    ClearWarningsAfter(0);
    BeginTestPass();
    const bool complexMode = ModelState.MainProgramUnit->UnitComplexMode != 0;
    for (const std::string& s : statements) {
      // In complex mode, as a read goes, each line again for its imaginary part.
      for (int part = 0; part < (complexMode ? 2 : 1); ++part) {
        TEquationRecord* const before = ModelState.CurrentEquation;
        std::string text = s;
        CompileStatement(text, 255, TStatementPosition{});
        if (CoreState.CalcErrorCode != 0) {
          ADD_FAILURE() << s;
          EndTestPass();
          return -1;
        }
        if (part == 1 && ModelState.CurrentEquation != before) ModelState.CurrentEquation->EquationKind = 1;
      }
    }
    EndTestPass();
    for (const auto& [name, guess] : guesses) {
      TVariableRecord* v = VarNamed(name);
      if (v == nullptr) {
        ADD_FAILURE() << name;
        return -1;
      }
      v->Guess = guess;
      v->Value = guess;
    }
    if (split) {
      // As a solve goes: the lines with one unknown first, then the blocks.
      const bool blockingHolds = SolveOneUnknownEquations(true);
      if (CoreState.CalcErrorCode == 0 && !blockingHolds) BlockAllUnits();
    } else {
      BlockAllUnits();
    }
    if (CoreState.CalcErrorCode == 0) SolveEquationBlocks();
    // A solve that stalled outside the tolerance is no solution (54).
    if (split && CoreState.CalcErrorCode == 0) CheckResidualsAfterSolve(true);
    return CoreState.CalcErrorCode;
  }

  // Each independent set ends with no error at the root it was built on
  // (the tolerance leaves it within 1E-3 of it, kWellPosed).
  void ExpectRootFound(const GeneratedSet& set, int32_t error, const std::string& what) {
    EXPECT_EQ(error, 0) << what << Listed(set);
    for (size_t j = 0; j < set.root.size(); ++j) {
      EXPECT_LE(std::fabs(VarNamed(kNames[j])->Value - set.root[j]), 1e-2L * std::fabs(set.root[j]))
          << what << " " << kNames[j] << Listed(set);
    }
  }

  // Each dependent set of several blocks ends in the singular-set error on
  // one of its lines (each line takes part in its dependence).
  void ExpectSingularOnOneOfItsLines(const GeneratedSet& set, int32_t error, const std::string& what) {
    EXPECT_EQ(error, 55) << what << Listed(set);
    if (error != 55) return;
    const TEquationRecord* named = ModelState.MainProgramUnit->LastEquation;
    ASSERT_NE(named, nullptr) << what;
    const std::string text = named->Text.value_or("");
    EXPECT_NE(std::find(set.statements.begin(), set.statements.end(), text), set.statements.end())
        << what << " names " << text;
  }

  ScriptedPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

constexpr uint64_t kFirstSeed = 1000;
constexpr uint64_t kSets = 600;

// In one block, the factorisation's judgement names the line of the
// dependence written last.
TEST_F(DependentSetsTest, EveryDependentSetIsTheSingularErrorOnItsLastLine) {
  for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kSets; ++seed) {
    const GeneratedSet set = MakeDependentSet(seed, true);
    const int32_t error = Solve(set);
    EXPECT_EQ(error, 55) << "seed " << seed << Listed(set);
    if (error == 55) {
      ASSERT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
      EXPECT_EQ(ModelState.MainProgramUnit->LastEquation->Text.value_or(""), set.statements.back()) << "seed " << seed;
    }
  }
}

TEST_F(DependentSetsTest, EveryIndependentSetFindsItsRoot) {
  for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kSets; ++seed) {
    const GeneratedSet set = MakeDependentSet(seed, false);
    ExpectRootFound(set, Solve(set), "seed " + std::to_string(seed));
  }
}

// Sets split by the blocking: the lines of the first g unknowns are solved
// alone or as a block before the rest, and stop within the tolerance, which
// the rest must not take for a slope of their own. The seeds' sets are
// from 3000 on, apart from those above.
constexpr uint64_t kFirstSplitSeed = 3000;
constexpr uint64_t kSplitSets = 600;

TEST_F(DependentSetsTest, EveryDependentSetSplitByTheBlockingIsTheSingularErrorOnOneOfItsLines) {
  for (uint64_t seed = kFirstSplitSeed; seed < kFirstSplitSeed + kSplitSets; ++seed) {
    const GeneratedSet set = MakeDependentSet(seed, true, true);
    ExpectSingularOnOneOfItsLines(set, Solve(set, true), "seed " + std::to_string(seed));
  }
}

TEST_F(DependentSetsTest, EveryIndependentSetSplitByTheBlockingFindsItsRoot) {
  for (uint64_t seed = kFirstSplitSeed; seed < kFirstSplitSeed + kSplitSets; ++seed) {
    const GeneratedSet set = MakeDependentSet(seed, false, true);
    ExpectRootFound(set, Solve(set, true), "seed " + std::to_string(seed));
  }
}

// Split sets from beyond the 600 above whose last line is solved alone
// after a block of x and y that stopped within the tolerance, and finds a
// root only in those residuals: (1 + z^2)*F1 + (2 + sin(y))*F2 = 0 (3687)
// holds at z = -5.5E5, where the multiplier lifts the rounding of x and y,
// once exact, up to 1E12 times, so polishing them lowers the line's
// residual by less than its own measure asks (by 45, 994 and 1 times,
// where 1,000 is asked). It is
// dependent all the same: at z and a step of z's size either side it is
// then within the rounding its given values bring it. Their independent
// twins, whose last line has a term of its own in the unknown, find their
// roots.
TEST_F(DependentSetsTest, LastLineRunOffWithItsMultiplierIsJudgedWithItsGivenValuesExact) {
  for (const uint64_t seed : {3687, 4195, 5333}) {
    const GeneratedSet dependent = MakeDependentSet(seed, true, true);
    EXPECT_EQ(Solve(dependent, true), 55) << "seed " << seed << Listed(dependent);
    const TEquationRecord* named = ModelState.MainProgramUnit->LastEquation;
    ASSERT_NE(named, nullptr) << "seed " << seed;
    EXPECT_EQ(named->Text.value_or(""), dependent.statements.back()) << "seed " << seed;
    const GeneratedSet independent = MakeDependentSet(seed, false, true);
    ExpectRootFound(independent, Solve(independent, true), "seed " + std::to_string(seed));
  }
}

// The split sets with their constants given otherwise than as literals: by
// assignment, by computed line, or as literals under multipliers 1E8 and
// 1E-8. Among the last, after x was solved alone: blocks of two whose last
// line is 1E8 * exp(0.1*y) times a line solved alone, converged where that
// multiplier or the other line's exponentials vanish (3076, 3099, 3227,
// 3316, 3475), are regular once equilibrated, yet their rows are multiples
// of each other beside the size of their terms; 1E8*exp(0.1*x)*F1 +
// 1E-8*(3 + cos(y*z))*F2 = 0 beside F2 (3009) has no root for the residual
// the tolerance left on F1 and runs off to y, z of -7E11, where the point
// of smallest residual says nothing, and is judged from where it started;
// with x exact, a last line keeps 1E12 times the last place of F1 (3248),
// or a constant beside 6.7E-7 times F2's row (3283), which the judgement
// with the given values exact measures beside the size of its terms.
TEST_F(DependentSetsTest, SplitSetsWithTheirConstantsGivenOtherwise) {
  for (const SetGiven given : {SetGiven::kAssignment, SetGiven::kComputed, SetGiven::kLargeMultiplier}) {
    for (uint64_t seed = kFirstSplitSeed; seed < kFirstSplitSeed + kSplitSets; ++seed) {
      const std::string what = "form " + std::to_string(static_cast<int>(given)) + " seed " + std::to_string(seed);
      const GeneratedSet dependent = MakeDependentSet(seed, true, true, given);
      ExpectSingularOnOneOfItsLines(dependent, Solve(dependent, true), what);
      const GeneratedSet independent = MakeDependentSet(seed, false, true, given);
      ExpectRootFound(independent, Solve(independent, true), what);
    }
  }
}

// The complex sets the voq-solve binary is given (complex_dependent_sets.h),
// read in complex mode and solved as a solve goes, over more seeds: each
// dependent set ends in the singular error on one of its lines, each
// independent twin finds its root.
constexpr uint64_t kFirstComplexSeed = 7000;
constexpr uint64_t kComplexSets = 600;

TEST_F(DependentSetsTest, ComplexSetsSolvedInComplexMode) {
  for (uint64_t seed = kFirstComplexSeed; seed < kFirstComplexSeed + kComplexSets; ++seed) {
    for (const bool dependent : {true, false}) {
      const ComplexSet set = MakeComplexSet(seed, dependent);
      ModelState.MainProgramUnit->UnitComplexMode = 1;
      const int32_t error = Solve(set.statements, set.guesses, true);
      ModelState.MainProgramUnit->UnitComplexMode = 0;
      std::string listed;
      for (const std::string& s : set.statements) listed += "\n  " + s;
      if (dependent) {
        EXPECT_EQ(error, 55) << "seed " << seed << listed;
        const TEquationRecord* named = ModelState.MainProgramUnit->LastEquation;
        if (error == 55 && named != nullptr) {
          EXPECT_NE(std::find(set.statements.begin(), set.statements.end(), named->Text.value_or("")),
                    set.statements.end())
              << "seed " << seed << " names " << named->Text.value_or("");
        }
        continue;
      }
      ASSERT_EQ(error, 0) << "seed " << seed << listed;
      const std::complex<long double> c(VarNamed("c_r")->Value, VarNamed("c_i")->Value);
      EXPECT_LE(std::abs(c - set.c), 1e-2L * std::abs(set.c)) << "seed " << seed << listed;
    }
  }
}

}  // namespace
}  // namespace voq

