// Seeded sets of nonlinear equations, dependent and independent, at several
// scales, through the block Newton solver. A dependent set is F1 .. F(n-1)
// and a last equation sum(m_k(x) * F_k) whose multipliers vary with the
// unknowns: every point where F1 .. F(n-1) vanish solves it, so it must end
// in the singular-set error (55) on its last line, whatever the difference
// step's error makes of its Jacobian. An independent set adds eps * (x_j -
// x_j*) to that last equation: its root x* is known by construction (the
// constants of F_k are their values at x*, worked out here), and it must be
// found with no error.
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

  ScriptedPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

constexpr uint64_t kFirstSeed = 1000;
constexpr uint64_t kSets = 600;

std::string Listed(const GeneratedSet& set) {
  std::string text;
  for (const std::string& s : set.statements) text += "\n  " + s;
  for (size_t j = 0; j < set.guess.size(); ++j)
    text += "\n  guess " + std::string(kNames[j]) + "=" + SetNumberText(set.guess[j], 21);
  return text;
}

// The dependent sets of these seeds end otherwise. 1333: the
// factorisation meets its zero pivot on the first line, and names that one.
// (1559, whose z enters its equations 1E-9 of their size, runs off where an
// exponential of z vanishes and then overflows; resumed from its guesses it
// converges into the family, singular there.)
struct Leftover {
  uint64_t seed;
  int32_t error;
  bool lastLine;
};
constexpr Leftover kLeftovers[] = {{1333, 55, false}};

TEST_F(DependentSetsTest, EveryDependentSetIsTheSingularErrorOnItsLastLine) {
  for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kSets; ++seed) {
    const GeneratedSet set = MakeDependentSet(seed, true);
    const int32_t error = Solve(set);
    int32_t expected = 55;
    bool lastLine = true;
    for (const Leftover& l : kLeftovers) {
      if (l.seed == seed) {
        expected = l.error;
        lastLine = l.lastLine;
      }
    }
    EXPECT_EQ(error, expected) << "seed " << seed << Listed(set);
    if (error == 55 && lastLine) {
      ASSERT_NE(ModelState.MainProgramUnit->LastEquation, nullptr);
      EXPECT_EQ(ModelState.MainProgramUnit->LastEquation->Text.value_or(""), set.statements.back()) << "seed " << seed;
    }
  }
}

// Each independent set finds its root, or ends as it did before the
// dependence was judged apart from the step (the same errors): from
// guesses 1E-2 off, 1028 and 1429 do not converge (57) and 1223 runs off
// until an exponential overflows (323); 1379's Jacobian has a
// reciprocal condition of 7E-14, singular to its difference quotients
// (55). A nearly singular block (warning 53) carries few of its digits,
// and may end anywhere within the tolerance; so may seed 1052, whose
// independent term is 1E-3 of its equation's size beside a z that enters
// 1E-9 of it (z ends 2 % off). (1195 did not converge either while a
// refused trial point ended its iteration; shortened back from there, its
// steps reach the root.) The listed ends sit at the edge of convergence,
// where the last bits of the C library's exp and sin decide; a listed seed
// that converges instead must find its root like any other.
struct IndependentEnd {
  uint64_t seed;
  int32_t error;
};
constexpr IndependentEnd kIndependentEnds[] = {{1028, 57}, {1223, 323}, {1379, 55}, {1429, 57}};

TEST_F(DependentSetsTest, EveryIndependentSetFindsItsRoot) {
  for (uint64_t seed = kFirstSeed; seed < kFirstSeed + kSets; ++seed) {
    const GeneratedSet set = MakeDependentSet(seed, false);
    const int32_t error = Solve(set);
    int32_t expected = 0;
    for (const IndependentEnd& end : kIndependentEnds) {
      if (end.seed == seed) expected = end.error;
    }
    if (error != 0 || expected == 0) {
      EXPECT_EQ(error, expected) << "seed " << seed << Listed(set);
    }
    if (error != 0 || !WarningLines().empty() || seed == 1052) continue;
    for (size_t j = 0; j < set.root.size(); ++j) {
      const long double found = VarNamed(kNames[j])->Value;
      EXPECT_LE(std::fabs(found - set.root[j]), 1e-2L * std::fabs(set.root[j]))
          << "seed " << seed << " " << kNames[j] << Listed(set);
    }
  }
}

// Sets split by the blocking: the lines of the first g unknowns are solved
// alone or as a block before the rest, and stop within the tolerance, which
// the rest must not take for a slope of their own. The seeds' sets are
// from 3000 on, apart from those above.
constexpr uint64_t kFirstSplitSeed = 3000;
constexpr uint64_t kSplitSets = 600;

// Of the dependent split sets, at least this many end in error 55 (599
// measured).
// - 3155, 3280 and 3392 converge once their given values are exact, with a
//   reciprocal condition of 6.4E-4, 1.6E-4 and 1.1E-4, lifted by the
//   residuals the tolerance left (3392: 1.2E-3 as it converged) and the
//   step's error: measured apart from the step there, their pivots fall to
//   8E-4, 1.6E-3 and 5E-4 of the step's.
// - 3308 (a block of two after x is solved alone) runs off to |z| of 1.6E5,
//   where the iteration's relative step moves sin(z)'s argument by 1.6
//   radians and no quotient in z's column is a derivative; taken at a step
//   1024 times smaller, where it is one, the column gives the measure apart
//   from the step a pivot that falls to 4E-5 of the step's.
// - A block of several lines fed values left off by the tolerance often has
//   no root (3236, 3533: the later lines ask a multiplier times that
//   residual to vanish) and runs along the family to where its smallest
//   residual is far from the guesses; resumed from the guesses with those
//   values exact it converges into the family (3533's last line is then a
//   constant multiple of its second at every point, and is stepped over).
// - 3299: z enters line 2 3E-9 of its size, and line 3 through its
//   multiplier (1 + (z/10)^2) times line 2. With x exact the block's
//   equilibrated Jacobian is regular (reciprocal condition 0.25), but
//   beside the size of its rows' terms z's column is rounding: singular.
// One keeps an error of its own:
// - 3455: lines 1 and 2 form a block of x and y, where y enters 1E-8 of
//   their size; its first step throws y to -1604, where its terms vanish,
//   and that block, identical in the independent twin, ends in a Jacobian
//   without a y column and no row to name (19) before line 3 is reached.
constexpr int kSplitSingularAtLeast = 591;

// Every dependent split set ends in an error, mostly 55 naming one of its
// lines (each line takes part in its dependence).
TEST_F(DependentSetsTest, EveryDependentSetSplitByTheBlockingEndsInAnError) {
  int singular = 0;
  for (uint64_t seed = kFirstSplitSeed; seed < kFirstSplitSeed + kSplitSets; ++seed) {
    const GeneratedSet set = MakeDependentSet(seed, true, true);
    const int32_t error = Solve(set, true);
    EXPECT_NE(error, 0) << "seed " << seed << Listed(set);
    if (error != 55) continue;
    ++singular;
    const TEquationRecord* named = ModelState.MainProgramUnit->LastEquation;
    ASSERT_NE(named, nullptr) << "seed " << seed;
    const std::string text = named->Text.value_or("");
    EXPECT_NE(std::find(set.statements.begin(), set.statements.end(), text), set.statements.end())
        << "seed " << seed << " names " << text;
  }
  EXPECT_GE(singular, kSplitSingularAtLeast);
}

// Each independent split set finds its root, or ends as it did before the
// measure across blocks (values and errors alike, compared bit for bit
// with that build): 3158 runs away (51), and 3248 and 3455 meet a zero
// pivot (19: a row the factorisation found without an equation). 3107 and
// 3140 end within the tolerance away from the root they were built on (z
// and x 2 % and more off), as before. 3290 runs off from z = 5716 to
// -5.4E8, where exp(2E-5*z) has vanished from its only line: there every z
// below -1.3E6 meets the set to its rounding (z's column is 1E-18 of its
// rows' terms), so it is the singular error, not a root. 3005, 3050, 3056, 3116, 3335 and 3356, whose last line
// has no right side and terms of 1E13 to 1E14, end at their roots: their
// residual there, above the tolerance taken absolutely, is within the
// rounding of those terms.
struct SplitEnd {
  uint64_t seed;
  int32_t error;
};
constexpr SplitEnd kSplitIndependentEnds[] = {{3158, 51}, {3248, 19}, {3290, 55}, {3455, 19}};

TEST_F(DependentSetsTest, EveryIndependentSetSplitByTheBlockingFindsItsRoot) {
  for (uint64_t seed = kFirstSplitSeed; seed < kFirstSplitSeed + kSplitSets; ++seed) {
    const GeneratedSet set = MakeDependentSet(seed, false, true);
    const int32_t error = Solve(set, true);
    int32_t expected = 0;
    for (const SplitEnd& end : kSplitIndependentEnds) {
      if (end.seed == seed) expected = end.error;
    }
    EXPECT_EQ(error, expected) << "seed " << seed << Listed(set);
    if (error != 0 || !WarningLines().empty() || seed == 3107 || seed == 3140) continue;
    for (size_t j = 0; j < set.root.size(); ++j) {
      const long double found = VarNamed(kNames[j])->Value;
      EXPECT_LE(std::fabs(found - set.root[j]), 1e-2L * std::fabs(set.root[j]))
          << "seed " << seed << " " << kNames[j] << Listed(set);
    }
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
// twins, whose last line has a term of its own in the unknown, find the
// roots they were built on.
TEST_F(DependentSetsTest, LastLineRunOffWithItsMultiplierIsJudgedWithItsGivenValuesExact) {
  for (const uint64_t seed : {3687, 4195, 5333}) {
    const GeneratedSet dependent = MakeDependentSet(seed, true, true);
    EXPECT_EQ(Solve(dependent, true), 55) << "seed " << seed << Listed(dependent);
    const TEquationRecord* named = ModelState.MainProgramUnit->LastEquation;
    ASSERT_NE(named, nullptr) << "seed " << seed;
    EXPECT_EQ(named->Text.value_or(""), dependent.statements.back()) << "seed " << seed;
    const GeneratedSet independent = MakeDependentSet(seed, false, true);
    EXPECT_EQ(Solve(independent, true), 0) << "seed " << seed << Listed(independent);
    for (size_t j = 0; j < independent.root.size(); ++j) {
      EXPECT_LE(std::fabs(VarNamed(kNames[j])->Value - independent.root[j]), 1e-2L * std::fabs(independent.root[j]))
          << "seed " << seed << " " << kNames[j] << Listed(independent);
    }
  }
}

// The split sets with their constants given otherwise than as literals:
// the dependent ones end in an error, and at least as many as measured in
// 55 on one of their lines; at least as many independent ones as measured
// find their root. By assignment or computed line, all 600 dependent sets
// end in an error (599 in 55: 3455 meets a zero pivot as its literal twin
// does), and 577 independent ones find their root (3008, 3032, 3035, 3236
// and 3578, whose first block reads an unknown 1E-8 of its lines' size or
// less, end within the tolerance away from it, as the literal 3107 and
// 3140 do).
//
// Under multipliers 1E8 and 1E-8, every dependent set ends in an error,
// 587 in 55, and 582 independent ones find their root. Among them, blocks
// of two whose last line is 1E8 * exp(0.1*y) times a line solved alone,
// converged where that multiplier or the other line's exponentials vanish
// (3076, 3099, 3152, 3227, 3316, 3475): regular once equilibrated, their
// rows are multiples of each other beside the size of their terms.
struct GivenForm {
  SetGiven given;
  int singularAtLeast;
  int rootsAtLeast;
};
constexpr GivenForm kGivenForms[] = {
    {SetGiven::kAssignment, 599, 577}, {SetGiven::kComputed, 599, 577}, {SetGiven::kLargeMultiplier, 587, 582}};

TEST_F(DependentSetsTest, SplitSetsWithTheirConstantsGivenOtherwise) {
  for (const GivenForm& form : kGivenForms) {
    int singular = 0, rootsFound = 0;
    for (uint64_t seed = kFirstSplitSeed; seed < kFirstSplitSeed + kSplitSets; ++seed) {
      const GeneratedSet set = MakeDependentSet(seed, true, true, form.given);
      const int32_t error = Solve(set, true);
      EXPECT_NE(error, 0) << "form " << static_cast<int>(form.given) << " seed " << seed << Listed(set);
      if (error == 55) ++singular;
      const GeneratedSet independent = MakeDependentSet(seed, false, true, form.given);
      bool found = Solve(independent, true) == 0;
      for (size_t j = 0; j < independent.root.size() && found; ++j) {
        found = std::fabs(VarNamed(kNames[j])->Value - independent.root[j]) <= 1e-2L * std::fabs(independent.root[j]);
      }
      rootsFound += found ? 1 : 0;
    }
    EXPECT_GE(singular, form.singularAtLeast) << "form " << static_cast<int>(form.given);
    EXPECT_GE(rootsFound, form.rootsAtLeast) << "form " << static_cast<int>(form.given);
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
