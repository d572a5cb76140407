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
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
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
#include "solver/newton_solver.h"
#include "solver/one_unknown.h"
#include "session/solve_after_compile.h"
#include "solver/solver_state.h"

namespace voq {
namespace {

using namespace voq::testing;

constexpr const char* kNames[] = {"x", "y", "z", "w"};

// A uniform generator of its own over mt19937_64, whose stream the
// standard fixes: the sets are the same on every library.
class Draw {
 public:
  explicit Draw(uint64_t seed) : engine_(seed) {}
  long double Uniform(long double a, long double b) {
    return a + (b - a) * static_cast<long double>(engine_() >> 11) * 0x1p-53L;
  }
  int Integer(int a, int b) { return a + static_cast<int>(engine_() % static_cast<uint64_t>(b - a + 1)); }
  long double Sign() { return Integer(0, 1) == 0 ? -1 : 1; }

 private:
  std::mt19937_64 engine_;
};

// 10^k by multiplication and one division, which every machine rounds
// alike: the maths library's powl may be a unit off in its last place,
// and a scale of 1 that is not exactly 1 writes x*1 for x, lengthens a
// line, and draws another set.
long double PowerOfTen(int k) {
  long double p = 1;
  for (int i = 0; i < (k < 0 ? -k : k); ++i) p *= 10;
  return k < 0 ? 1 / p : p;
}

// A number as written in the equations, and the value the text stands for.
std::string Text(long double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, v);
  std::string s = buffer;
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}
long double Written(long double v, int digits) { return std::strtold(Text(v, digits).c_str(), nullptr); }

struct GeneratedSet {
  std::vector<std::string> statements;
  std::vector<long double> root, guess;
};

// |M^-1|_inf of M = Dt^-1 A, the rows of A divided by their terms' sizes,
// by Gauss-Jordan elimination with partial pivoting (n <= 5); infinite when
// M is singular. With A_kj = u_j dF_k/du_j, the derivatives of line k in
// the unknowns taken relative to their sizes, a residual r_k of each line
// moves the root by du_j/u_j = -(M^-1 (r/t))_j: at most |M^-1|_inf times
// the largest r_k/t_k.
long double EquilibratedInverseNorm(std::vector<std::vector<long double>> a, const std::vector<long double>& terms) {
  const size_t n = a.size();
  std::vector<std::vector<long double>> inv(n, std::vector<long double>(n, 0));
  for (size_t i = 0; i < n; ++i) {
    for (long double& v : a[i]) v /= terms[i];
    inv[i][i] = 1;
  }
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    }
    if (a[p][c] == 0) return std::numeric_limits<long double>::infinity();
    std::swap(a[p], a[c]);
    std::swap(inv[p], inv[c]);
    for (size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const long double f = a[r][c] / a[c][c];
      for (size_t k = 0; k < n; ++k) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  long double norm = 0;
  for (size_t i = 0; i < n; ++i) {
    long double sum = 0;
    for (size_t k = 0; k < n; ++k) sum += std::fabs(inv[i][k] / a[i][i]);
    norm = std::max(norm, sum);
  }
  return norm;
}

// Scale class 0: every unknown and equation of size 1. Class 1: unknowns
// and equations of sizes 1E-4 .. 1E4, a term of an equation 1E-4 of its
// others now and then. Class 2: sizes 1E-8 .. 1E8, such a term 1E-8.
//
// A split set (split true) leaves unknowns out of equations, so that the
// blocking splits it: its first g equations (1 <= g < n) read only the
// first g unknowns, and are solved alone (g = 1) or as a block of their own
// before the rest; the rest, and the last equation's multipliers, read
// every unknown. The independent part of the last equation then takes an
// unknown the first g leave free.
//
// How a split set's constants (the values F_k takes at the root) are given:
// as literals in the lines; by assignments c1 = value read by the lines; by
// computed lines c1*d1 = 2*value beside d1 = 2, solved alone; or as
// literals with the last equation's first multipliers 1E8 and 1E-8 times
// their size.
enum class Given { kLiteral, kAssignment, kComputed, kLargeMultiplier };

// The bound on |M^-1|_inf (EquilibratedInverseNorm) of a set drawn: the
// tolerance's residuals, 1E-6 of a line's terms, then move its root by at
// most 1E-3 of its size, a tenth of the 1E-2 the tests allow. The margin is
// for the measure the solver stops on, which takes a line's residual
// relative to its right side, or without one absolutely, not to its terms
// (an independent part 1E-3 of its line beside a z that enters 1E-9 of it,
// and the last line's terms 1E-5 in all, once ended 2 % off at 9.4E3).
constexpr long double kWellPosed = 1e3L;

GeneratedSet MakeSet(uint64_t seed, bool dependent, bool split = false, Given given = Given::kLiteral) {
  Draw draw(seed);
  const int scaleClass = static_cast<int>(seed % 3);
  const int span = scaleClass * 4;
  for (;;) {
    GeneratedSet set;
    const int n = draw.Integer(3, 4);
    const int g = split ? draw.Integer(1, n - 1) : 0;
    std::vector<long double> scale(n), u(n);
    for (int j = 0; j < n; ++j) {
      scale[j] = PowerOfTen(draw.Integer(-span, span));
      u[j] = Written(draw.Sign() * draw.Uniform(0.5L, 2), 5);
      set.root.push_back(scale[j] * u[j]);
      set.guess.push_back(set.root.back() * (1 + 0.01L * draw.Uniform(-1, 1)));
    }
    // x/S as written: the unknown in units of its size.
    auto unit = [&](int j) {
      return scale[j] == 1 ? std::string(kNames[j]) : std::string(kNames[j]) + "*" + Text(1 / scale[j], 5);
    };
    // Monotonic terms: t, t^3/3 + t, sin(t) + 2t, exp(0.2t).
    auto term = [&](int kind, const std::string& t) {
      switch (kind) {
        case 0: return t;
        case 1: return "((" + t + ")^3/3+" + t + ")";
        case 2: return "(sin(" + t + ")+2*" + t + ")";
        default: return "exp(0.2*" + t + ")";
      }
    };
    auto value = [](int kind, long double t) {
      switch (kind) {
        case 0: return t;
        case 1: return t * t * t / 3 + t;
        case 2: return std::sin(t) + 2 * t;
        default: return std::exp(0.2L * t);
      }
    };
    auto slope = [](int kind, long double t) {
      switch (kind) {
        case 0: return 1.0L;
        case 1: return t * t + 1;
        case 2: return std::cos(t) + 2;
        default: return 0.2L * std::exp(0.2L * t);
      }
    };
    // Each line's derivatives in its unknowns, in units of their sizes
    // (u_j dF/du_j), and the sum of its terms' sizes, at the root.
    std::vector<std::vector<long double>> rows;
    std::vector<long double> termSizes;
    std::vector<std::string> f;  // F_k - c_k, bracketed
    std::vector<std::string> givenLines;
    long double largest = 0;
    for (int k = 0; k + 1 < n; ++k) {
      const long double size = PowerOfTen(draw.Integer(-span, span));
      std::string text;
      long double at = 0, sizes = 0;
      std::vector<long double> row(static_cast<size_t>(n), 0);
      for (int j = 0; j < n; ++j) {
        // Each equation has every unknown, so the set is one block, but
        // for the first g of a split set.
        if (k < g && j >= g) continue;
        const long double spread = (scaleClass > 0 && draw.Integer(0, 4) == 0) ? PowerOfTen(-span) : 1;
        const long double c = Written(draw.Sign() * draw.Uniform(0.5L, 2) * size * spread, 5);
        const int kind = draw.Integer(0, 3);
        text += (text.empty() ? "" : "+") + Text(c, 5) + "*" + term(kind, unit(j));
        at += c * value(kind, u[j]);
        sizes += std::fabs(c * value(kind, u[j]));
        row[static_cast<size_t>(j)] = c * slope(kind, u[j]) * u[j];
        largest = std::max(largest, std::fabs(c * value(kind, u[j])));
      }
      rows.push_back(row);
      termSizes.push_back(sizes + std::fabs(at));
      std::string constant = Text(at, 21);
      if (given == Given::kAssignment || given == Given::kComputed) {
        const std::string c = "c" + std::to_string(k + 1), d = "d" + std::to_string(k + 1);
        if (given == Given::kAssignment) {
          givenLines.push_back(c + "=" + constant);
        } else {
          givenLines.push_back(d + "=2");
          givenLines.push_back(c + "*" + d + "=" + Text(2 * at, 21));
        }
        constant = c;
      }
      set.statements.push_back("(" + text + ")=" + constant);
      f.push_back("((" + text + ")-(" + constant + "))");
    }
    std::string last;
    std::vector<long double> lastRow(static_cast<size_t>(n), 0);
    long double lastSize = 0, inverseNorm = std::numeric_limits<long double>::infinity();
    for (int k = 0; k + 1 < n; ++k) {
      // With every equation but the last in the first g unknowns, the
      // first multiplier brings in the last unknown.
      const bool lastUnknown = split && g == n - 1 && k == 0;
      const int a = lastUnknown ? n - 1 : draw.Integer(0, n - 1), b = draw.Integer(0, n - 1);
      const std::string multipliers[] = {"(2+sin(" + unit(a) + "))", "exp(0.1*" + unit(a) + ")",
                                         "(1+(" + unit(a) + ")^2)", "(3+cos(" + unit(a) + "*" + unit(b) + "))",
                                         Text(draw.Sign() * draw.Uniform(0.5L, 2), 5)};
      const int kind = lastUnknown ? draw.Integer(0, 3) : draw.Integer(0, 4);
      const std::string large = given != Given::kLargeMultiplier || k > 1 ? "" : k == 0 ? "1E8*(" : "1E-8*(";
      const std::string multiplier = large.empty() ? multipliers[kind] : large + multipliers[kind] + ")";
      last += (last.empty() ? "" : "+") + multiplier + "*" + f[static_cast<size_t>(k)];
      const long double ua = u[static_cast<size_t>(a)], ub = u[static_cast<size_t>(b)];
      const long double values[] = {2 + std::sin(ua), std::exp(0.1L * ua), 1 + ua * ua, 3 + std::cos(ua * ub),
                                    std::strtold(multipliers[4].c_str(), nullptr)};
      const long double lift = large.empty() ? 1 : k == 0 ? 1e8L : 1e-8L;
      const long double m = lift * values[kind];
      for (size_t j = 0; j < static_cast<size_t>(n); ++j) lastRow[j] += m * rows[static_cast<size_t>(k)][j];
      lastSize += std::fabs(m) * termSizes[static_cast<size_t>(k)];
    }
    if (!dependent) {
      // The independent part, 1 to 1E-3 of the largest term.
      const int j = draw.Integer(g, n - 1);
      // Beside a multiplier of 1E8 the independent part is as large as
      // the term it multiplies, or the tolerance left on F1 moves the root.
      const long double lifted = given == Given::kLargeMultiplier ? 1e8L : 1;
      const long double eps = Written(PowerOfTen(-draw.Integer(0, 3)) * largest * lifted, 5);
      last += "+" + Text(eps, 5) + "*(" + unit(j) + "-(" + Text(u[j], 5) + "))";
      lastRow[static_cast<size_t>(j)] += eps * u[j];
      lastSize += 2 * std::fabs(eps * u[j]);
      rows.push_back(lastRow);
      termSizes.push_back(lastSize);
      inverseNorm = EquilibratedInverseNorm(rows, termSizes);
    } else {
      // The family of roots through x*, cut where an unknown the last line
      // could take for its independent part is held: at a regular point,
      // or the lines it is built on are nearly dependent beyond the
      // dependence drawn (a first block whose unknown enters its lines at
      // 1E-9 of their terms has no root to the tolerance of its own).
      for (int j = g; j < n; ++j) {
        std::vector<std::vector<long double>> cut = rows;
        std::vector<long double> cutSizes = termSizes;
        cut.emplace_back(static_cast<size_t>(n), 0);
        cut.back()[static_cast<size_t>(j)] = 1;
        cutSizes.push_back(1);
        inverseNorm = std::min(inverseNorm, EquilibratedInverseNorm(cut, cutSizes));
      }
    }
    set.statements.push_back(Text(PowerOfTen(draw.Integer(-span, span)), 5) + "*(" + last + ")=0");
    set.statements.insert(set.statements.begin(), givenLines.begin(), givenLines.end());
    bool fits = inverseNorm <= kWellPosed;
    for (const std::string& s : set.statements) fits = fits && s.size() <= 250;
    if (fits) return set;
  }
}

std::string Listed(const GeneratedSet& set) {
  std::string text;
  for (const std::string& s : set.statements) text += "\n  " + s;
  for (size_t j = 0; j < set.guess.size(); ++j)
    text += "\n  guess " + std::string(kNames[j]) + "=" + Text(set.guess[j], 21);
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
    const GeneratedSet set = MakeSet(seed, true);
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
    const GeneratedSet set = MakeSet(seed, false);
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
    const GeneratedSet set = MakeSet(seed, true, true);
    ExpectSingularOnOneOfItsLines(set, Solve(set, true), "seed " + std::to_string(seed));
  }
}

TEST_F(DependentSetsTest, EveryIndependentSetSplitByTheBlockingFindsItsRoot) {
  for (uint64_t seed = kFirstSplitSeed; seed < kFirstSplitSeed + kSplitSets; ++seed) {
    const GeneratedSet set = MakeSet(seed, false, true);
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
    const GeneratedSet dependent = MakeSet(seed, true, true);
    EXPECT_EQ(Solve(dependent, true), 55) << "seed " << seed << Listed(dependent);
    const TEquationRecord* named = ModelState.MainProgramUnit->LastEquation;
    ASSERT_NE(named, nullptr) << "seed " << seed;
    EXPECT_EQ(named->Text.value_or(""), dependent.statements.back()) << "seed " << seed;
    const GeneratedSet independent = MakeSet(seed, false, true);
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
  for (const Given given : {Given::kAssignment, Given::kComputed, Given::kLargeMultiplier}) {
    for (uint64_t seed = kFirstSplitSeed; seed < kFirstSplitSeed + kSplitSets; ++seed) {
      const std::string what = "form " + std::to_string(static_cast<int>(given)) + " seed " + std::to_string(seed);
      const GeneratedSet dependent = MakeSet(seed, true, true, given);
      ExpectSingularOnOneOfItsLines(dependent, Solve(dependent, true), what);
      const GeneratedSet independent = MakeSet(seed, false, true, given);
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

