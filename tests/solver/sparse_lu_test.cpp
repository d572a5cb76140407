#include "solver/sparse_lu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/host.h"
#include "solver/blocking.h"
#include "solver/progress.h"
#include "sparse_test_support.h"

namespace voq {
namespace {

using test::ResetCalcState;
using test::SparseMatrixUnit;

class SparseLuTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCalcState(); }
  void TearDown() override { ResetCalcState(); }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

// Fills a dense pattern: zero entries of the table are left out of the structure.
void FillDense(SparseMatrixUnit& m, const std::vector<std::vector<long double>>& a) {
  for (size_t r = 0; r < a.size(); ++r) {
    for (size_t c = 0; c < a[r].size(); ++c) {
      if (a[r][c] != 0) m.Set(static_cast<int>(r + 1), static_cast<int>(c + 1), a[r][c]);
    }
  }
}

struct SmallSystemCase {
  const char* name;
  std::vector<std::vector<long double>> a;
  std::vector<long double> b;
  std::vector<long double> x;  // solved by hand
};
// Test lists show the case's name, not its bytes.
void PrintTo(const SmallSystemCase& c, std::ostream* os) { *os << c.name; }

// Each right-hand side is worked out by hand from the chosen solution (or
// the system solved by substitution), so the expected values do not come
// from the code under test.
class SmallSystems : public SparseLuTest, public ::testing::WithParamInterface<SmallSystemCase> {};

// Each set also in other units: equation i multiplied by 10^rows[i % 2],
// unknown j replaced by 10^columns[j % 2] times the one solved for, so the
// entries are a(i, j)·10^(rows + columns), the right side b(i)·10^rows and
// the solution x(j)·10^-columns. 10-byte reals reach 1E±4932: a set in
// units 1E2000 apart is as regular as the set itself, with no warning.
// (Equilibrating by the rows' and then the columns' largest entries undoes
// any scaling of the rows, and of the columns where each row keeps its
// largest entry in its column, as these do.)
TEST_P(SmallSystems, SolveGivesTheHandSolution) {
  const SmallSystemCase& c = GetParam();
  const int n = static_cast<int>(c.b.size());
  struct Units {
    int rows[2], columns[2];
  };
  for (const Units& s : {Units{{0, 0}, {0, 0}}, Units{{-300, -300}, {0, 0}}, Units{{0, 0}, {-300, -300}},
                         Units{{300, -300}, {300, -300}}, Units{{-2000, -2000}, {-2000, -2000}},
                         Units{{2000, 2000}, {2000, 2000}}, Units{{-2000, 2000}, {2000, -2000}}}) {
    SCOPED_TRACE(::testing::Message() << "rows 1E" << s.rows[0] << ", 1E" << s.rows[1] << "; columns 1E"
                                      << s.columns[0] << ", 1E" << s.columns[1]);
    ResetCalcState();
    auto power = [](int k) { return std::pow(10.0L, static_cast<long double>(k)); };
    std::vector<std::vector<long double>> a = c.a;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) a[i][j] *= power(s.rows[i % 2]) * power(s.columns[j % 2]);
    }
    SparseMatrixUnit m(n);
    FillDense(m, a);
    std::vector<long double> v(n + 1, 0);
    for (int i = 0; i < n; ++i) v[i + 1] = c.b[i] * power(s.rows[i % 2]);
    SolveSparseSystem(m.unit, v.data());
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    for (int j = 0; j < n; ++j) {
      EXPECT_NEAR(static_cast<double>(v[j + 1] * power(s.columns[j % 2])), static_cast<double>(c.x[j]), 1e-15) << j;
    }
    EXPECT_TRUE(WarningLines().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    HandSolved, SmallSystems,
    ::testing::Values(
        // 4 d = 8.
        SmallSystemCase{"OneByOne", {{4}}, {8}, {2}},
        // 2x + y = 3, x + 3y = 5: y = 3 - 2x, x + 9 - 6x = 5, x = 4/5, y = 7/5.
        SmallSystemCase{"TwoByTwo", {{2, 1}, {1, 3}}, {3, 5}, {0.8L, 1.4L}},
        // y = 2, x = 3: a zero diagonal needs a row exchange.
        SmallSystemCase{"CrossedPair", {{0, 1}, {1, 0}}, {2, 3}, {3, 2}},
        // x = (1, 2, 3): 2*2+3 = 7, 1 = 1, 3*1+2 = 5; no entry on the first diagonal.
        SmallSystemCase{"NeedsPivoting", {{0, 2, 1}, {1, 0, 0}, {3, 1, 0}}, {7, 1, 5}, {1, 2, 3}},
        // x = (1, 2, 3) with fill-in at (2, 2): 4+2 = 6, 1+9 = 10, 4+15 = 19.
        SmallSystemCase{"FillIn", {{4, 1, 0}, {1, 0, 3}, {0, 2, 5}}, {6, 10, 19}, {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SparseLuTest, OneByOneLeavesTheReciprocalPivotInTheEntry) {
  SparseMatrixUnit m(1);
  TOccurrenceRecord* e = m.Set(1, 1, 4);
  long double v[2] = {0, 8};
  SolveSparseSystem(m.unit, v);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(v[1], 2.0L);
  EXPECT_EQ(e->Value, 0.25L);
  // Equilibrated, [4] is [4/2^2] = [1].
  EXPECT_EQ(SolverState.LastPivotMagnitude, 1.0L);
}

// [[1, 2], [3, 4]]: both rows have two entries, so row 2 (the higher row) is
// taken first; its candidates 3 and 4 have columns of equal length and the
// later one, 4, is the pivot. Then l = 2/4 = 0.5 and a(1,1) = 1 - 0.5*3 = -0.5.
// Factors by hand: (2,2) = 1/4, (2,1) = 3/4 (U scaled by the pivot),
// (1,2) = 0.5 (multiplier), (1,1) = 1/(-0.5) = -2. Equilibrated, row 1 is
// divided by 2 (its largest entry 2) and column 1 then multiplied by 2
// (its largest entry 1/2, row 1's): the last pivot's size stays 0.5.
TEST_F(SparseLuTest, TiesGoToTheLaterEntryAndFactorsStayInTheEntries) {
  SparseMatrixUnit m(2);
  FillDense(m, {{1, 2}, {3, 4}});
  long double v[3] = {0, 5, 11};  // x = (1, 2)
  SolveSparseSystem(m.unit, v);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(v[1], 1.0L);
  EXPECT_EQ(v[2], 2.0L);
  EXPECT_EQ(m.Find(1, 1)->Value, -2.0L);
  EXPECT_EQ(m.Find(1, 2)->Value, 0.5L);
  EXPECT_EQ(m.Find(2, 1)->Value, 0.75L);
  EXPECT_EQ(m.Find(2, 2)->Value, 0.25L);
  EXPECT_EQ(SolverState.LastPivotMagnitude, 0.5L);
  // Rows and columns are back at their positions.
  for (int r = 1; r <= 2; ++r) {
    for (TOccurrenceRecord* e = m.unit.RowHeads[r]; e; e = e->NextInRow) {
      EXPECT_EQ(e->Row, r);
      EXPECT_EQ(e->Equation, &m.equations[r]);
      EXPECT_EQ(e->Column, e->Variable);
    }
  }
}

// Tridiagonal second-difference matrix (-2 on the diagonal, 1 beside it) with
// a chosen integer solution; b = A·x is exact, so the solve must give x back.
TEST_F(SparseLuTest, TridiagonalSystemReturnsTheChosenSolution) {
  const int n = 1000;
  SparseMatrixUnit m(n);
  std::vector<long double> x(n + 2, 0), v(n + 1, 0);
  for (int i = 1; i <= n; ++i) x[i] = 1 + (i * 7) % 11;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) m.Set(i, i - 1, 1);
    m.Set(i, i, -2);
    if (i < n) m.Set(i, i + 1, 1);
    v[i] = x[i - 1] - 2 * x[i] + x[i + 1];
  }
  SolveSparseSystem(m.unit, v.data());
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (int i = 1; i <= n; ++i) ASSERT_NEAR(static_cast<double>(v[i]), static_cast<double>(x[i]), 1e-9) << i;
  // The fill-reducing row order breaks the band at one place: one fill-in at
  // most, never a column that grows by a row per step.
  EXPECT_LE(m.EntryCount(), 3 * n - 1);
}

// The same second-difference chain as the solver meets it: entered as the
// compiled equations 2*xi - x(i-1) - x(i+1) = ... enter their variables
// (xi, x(i-1), x(i+1)), then matched and blocked. The blocking leaves the
// chain running backwards: positions 3..n hold equations and variables
// n..3, with both ends of that run joined to positions 1 and 2 (equations 2
// and 1). Eliminating from an end of a chain needs no fill-in in any order:
// measured by its entries in rows not yet pivoted, the column of an end
// row's own variable is always the shorter one. (Counting the rows already
// pivoted as well made it tie with the next column of the chain; the tie
// went to the later, off-diagonal entry, and then every step added fill-in
// to one growing column: hundreds of fill-ins at n = 1,000.)
TEST_F(SparseLuTest, ChainInTheBlockingsOrderFactorisesWithoutFillIn) {
  for (int n : {8, 1000}) {
    SCOPED_TRACE(n);
    SparseMatrixUnit m(n);
    m.unit.EquationCount = static_cast<int16_t>(n);
    // Chosen integer solution; b = A·x is exact.
    std::vector<long double> x(n + 2, 0), b(n + 1, 0);
    for (int i = 1; i <= n; ++i) x[i] = 1 + (i * 5) % 13;
    std::map<const TEquationRecord*, int> equationIndex;
    for (int i = 1; i <= n; ++i) {
      m.Set(i, i, -2);
      if (i > 1) m.Set(i, i - 1, 1);
      if (i < n) m.Set(i, i + 1, 1);
      b[i] = x[i - 1] - 2 * x[i] + x[i + 1];
      equationIndex[&m.equations[i]] = i;
    }
    BlockOccurrenceStructure(m.unit);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ASSERT_EQ(m.unit.BlockCount, 1);
    // Row position p holds equation E[p], column position p variable V[p].
    std::vector<int> E(n + 1), V(n + 1);
    for (int p = 1; p <= n; ++p) {
      E[p] = equationIndex[m.unit.RowHeads[p]->Equation];
      ASSERT_NE(m.Find(p, p), nullptr) << p;
      V[p] = m.Find(p, p)->Variable;
    }
    for (int p = 3; p <= n; ++p) {
      ASSERT_EQ(E[p], n + 3 - p) << p;
      ASSERT_EQ(V[p], n + 3 - p) << p;
    }

    std::vector<long double> v(n + 1, 0);
    for (int p = 1; p <= n; ++p) v[p] = b[E[p]];
    SolveSparseSystem(m.unit, v.data());
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(m.EntryCount(), 3 * n - 2);
    for (int p = 1; p <= n; ++p) {
      ASSERT_NEAR(static_cast<double>(v[p]), static_cast<double>(x[V[p]]), 1e-9) << p;
    }
  }
}

TEST_F(SparseLuTest, FillInIsCreatedOnceAndReusedByLaterSolves) {
  const std::vector<std::vector<long double>> a = {{4, 1, 0}, {1, 0, 3}, {0, 2, 5}};
  SparseMatrixUnit m(3);
  FillDense(m, a);
  auto values = [&](int r, int c) { return a[r - 1][c - 1]; };
  int entriesAfterFirst = 0;
  for (int pass = 0; pass < 3; ++pass) {
    m.Refill(values);
    long double v[4] = {0, 6, 10, 19};
    SolveSparseSystem(m.unit, v);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(static_cast<double>(v[1]), 1, 1e-15);
    EXPECT_NEAR(static_cast<double>(v[2]), 2, 1e-15);
    EXPECT_NEAR(static_cast<double>(v[3]), 3, 1e-15);
    if (pass == 0) entriesAfterFirst = m.EntryCount();
    EXPECT_EQ(m.EntryCount(), entriesAfterFirst);
  }
  // Every pivot order of this pattern (a cycle of three rows of two entries)
  // makes exactly one fill-in entry: no variable, no equation.
  EXPECT_EQ(entriesAfterFirst, 7);
  int fills = 0;
  for (int r = 1; r <= 3; ++r) {
    for (TOccurrenceRecord* e = m.unit.RowHeads[r]; e; e = e->NextInRow) {
      if (e->Variable != 0) continue;
      ++fills;
      EXPECT_EQ(e->Equation, nullptr);
    }
  }
  EXPECT_EQ(fills, 1);
}

// With a memory, later solves of the same block replay the first one's
// pivots. The systems share the cyclic pattern of the test above and the
// solution x = (1, 2, 3), each b worked out by hand. The third makes one
// entry of each row tiny, so only one pivot order passes the threshold;
// the fourth swaps the tiny entries, so that order fails it and the
// factorisation has to search afresh. The fifth adds an entry outside the
// remembered pattern. The factors stay in the memory: no fill-in entry is
// added to the lists.
TEST_F(SparseLuTest, MemoryReplaysThePivotsAndSearchesAgainWhenTheyNoLongerHold) {
  struct Pass {
    std::vector<std::vector<long double>> a;
    std::vector<long double> b;
    int entries;
  };
  const std::vector<Pass> passes = {
      {{{4, 1, 0}, {1, 0, 3}, {0, 2, 5}}, {6, 10, 19}, 6},
      {{{2, 1, 0}, {1, 0, 1}, {0, 3, 1}}, {4, 4, 9}, 6},
      {{{5, 1e-6L, 0}, {1e-6L, 0, 7}, {0, 3, 1e-6L}}, {5 + 2e-6L, 21 + 1e-6L, 6 + 3e-6L}, 6},
      {{{1e-6L, 5, 0}, {7, 0, 1e-6L}, {0, 1e-6L, 3}}, {10 + 1e-6L, 7 + 3e-6L, 9 + 2e-6L}, 6},
      {{{4, 1, 0}, {1, 2, 3}, {0, 2, 5}}, {6, 14, 19}, 7},
  };
  SparseMatrixUnit m(3);
  FillDense(m, passes[0].a);
  SparseLuMemory memory;
  for (size_t i = 0; i < passes.size(); ++i) {
    const Pass& pass = passes[i];
    if (i == 4) m.Set(2, 2, 2);
    m.Refill([&](int r, int c) { return pass.a[r - 1][c - 1]; });
    long double v[4] = {0, pass.b[0], pass.b[1], pass.b[2]};
    SolveSparseSystem(m.unit, v, &memory);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << i;
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(static_cast<double>(v[c]), c, 1e-12) << i << " x" << c;
    EXPECT_EQ(m.EntryCount(), pass.entries) << i;
    EXPECT_NE(memory.factors, nullptr) << i;
  }
  EXPECT_TRUE(WarningLines().empty());
}

// The pivots a replay keeps: row 2 first (the later of two equal rows),
// its pivot in column 2 (equal column counts, the later entry). With
// a(2,2) = 0.05 that pivot is a twentieth of its row's largest entry: too
// small for a fresh search, which would pivot on a(2,1) = 1 and leave
// 1 - 2*0.05 = 0.9 as the last pivot, but within the replay's hundredth,
// so the order is kept and the last pivot is 2 - (1/0.05)*1 = -18. At
// 0.005 the replay gives up and the search pivots on a(2,1), leaving
// 1 - 2*0.005 = 0.99. The right sides are A times x = (1, 2). The last
// pivot's size is taken equilibrated: row 1 is divided by its largest
// entry's 2; column 1 keeps its largest entry 1 (2/2, and row 2's 1),
// column 2 at 4 its 1 (4/4) and below 1/2 its 1/2 (1/2), doubled: 1.75/2,
// 18/2 and 0.99·2/2.
TEST_F(SparseLuTest, ReplayKeepsTheOrderThroughADriftBelowTheSearchThreshold) {
  struct Pass {
    long double a22;
    long double lastPivot;
  };
  SparseMatrixUnit m(2);
  FillDense(m, {{2, 1}, {1, 4}});
  SparseLuMemory memory;
  for (const Pass& pass : {Pass{4, 0.875L}, Pass{0.05L, 9}, Pass{0.005L, 0.99L}}) {
    m.Refill([&](int r, int c) -> long double {
      if (r == 1) return c == 1 ? 2 : 1;
      return c == 1 ? 1 : pass.a22;
    });
    long double v[3] = {0, 4, 1 + 2 * pass.a22};
    SolveSparseSystem(m.unit, v, &memory);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << pass.a22;
    EXPECT_NEAR(static_cast<double>(v[1]), 1, 1e-15) << pass.a22;
    EXPECT_NEAR(static_cast<double>(v[2]), 2, 1e-15) << pass.a22;
    EXPECT_NEAR(static_cast<double>(SolverState.LastPivotMagnitude), static_cast<double>(pass.lastPivot), 1e-15)
        << pass.a22;
  }
}

// A 5-point grid (a Laplacian with a varied diagonal): every neighbour is a
// quarter of the diagonal, within the search's threshold. The pattern is
// symmetric, so the pivots stay on the diagonal and the fill-in with them:
// every fill entry (r, c) has its mirror (c, r). The right side is A times
// x(c) = c, so the solution is known without the code under test.
TEST_F(SparseLuTest, GridKeepsItsPivotsOnTheDiagonalAndItsFillSymmetric) {
  constexpr int n = 8;
  SparseMatrixUnit m(n * n);
  auto at = [](int i, int j) { return (i - 1) * n + j; };
  auto value = [](int r, int c) -> long double { return r == c ? -4.0L - 0.01L * (r % 5) : 1.0L; };
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const int r = at(i, j);
      if (i > 1) m.Set(r, at(i - 1, j), value(r, at(i - 1, j)));
      if (j > 1) m.Set(r, at(i, j - 1), value(r, at(i, j - 1)));
      m.Set(r, r, value(r, r));
      if (j < n) m.Set(r, at(i, j + 1), value(r, at(i, j + 1)));
      if (i < n) m.Set(r, at(i + 1, j), value(r, at(i + 1, j)));
    }
  }
  std::vector<long double> v(n * n + 1, 0);
  for (int r = 1; r <= n * n; ++r) {
    for (TOccurrenceRecord* e = m.unit.RowHeads[r]; e; e = e->NextInRow) v[r] += e->Value * e->Column;
  }
  SolveSparseSystem(m.unit, v.data());
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (int c = 1; c <= n * n; ++c) EXPECT_NEAR(static_cast<double>(v[c]), c, 1e-12 * c) << c;
  int fill = 0;
  for (int r = 1; r <= n * n; ++r) {
    for (TOccurrenceRecord* e = m.unit.RowHeads[r]; e; e = e->NextInRow) {
      if (e->Variable != 0) continue;
      ++fill;
      EXPECT_NE(m.Find(e->Column, r), nullptr) << "fill (" << r << ", " << e->Column << ") has no mirror";
    }
  }
  EXPECT_GT(fill, 0);
}

// The same kind of grid solved with a memory, as a Newton iteration does:
// the first factorisation puts every pivot on the diagonal from a pattern
// worked out beforehand, the later ones replay it on a refilled Jacobian.
// A 12 x 12 grid stays sparse throughout; a 40 x 40 one is finished on a
// dense part. The third pass zeroes every seventh neighbour entry, so some
// multipliers are zero within the runs of steps a replay applies together.
// Each right side is A times x(c) = c, so the solution is known without the
// code under test; the lists never gain an entry.
TEST_F(SparseLuTest, GridWithAMemoryPivotsOnTheDiagonalFromTheFirstSolve) {
  for (const int n : {12, 40}) {
    SparseMatrixUnit m(n * n);
    auto at = [n](int i, int j) { return (i - 1) * n + j; };
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        const int r = at(i, j);
        if (i > 1) m.Set(r, at(i - 1, j), 0);
        if (j > 1) m.Set(r, at(i, j - 1), 0);
        m.Set(r, r, 0);
        if (j < n) m.Set(r, at(i, j + 1), 0);
        if (i < n) m.Set(r, at(i + 1, j), 0);
      }
    }
    const int entries = m.EntryCount();
    SparseLuMemory memory;
    for (int pass = 0; pass < 3; ++pass) {
      auto value = [pass](int r, int c) -> long double {
        if (r == c) return -4.0L - 0.01L * ((r + pass) % 5);
        return pass == 2 && (r + c) % 7 == 0 ? 0.0L : 1.0L + 0.001L * pass;
      };
      m.Refill(value);
      std::vector<long double> v(n * n + 1, 0);
      for (int r = 1; r <= n * n; ++r) {
        for (TOccurrenceRecord* e = m.unit.RowHeads[r]; e; e = e->NextInRow) v[r] += e->Value * e->Column;
      }
      SolveSparseSystem(m.unit, v.data(), &memory);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << n << " pass " << pass;
      for (int c = 1; c <= n * n; ++c) {
        ASSERT_NEAR(static_cast<double>(v[c]), c, 1e-12 * c) << n << " pass " << pass << " x" << c;
      }
      EXPECT_EQ(m.EntryCount(), entries) << n;
      EXPECT_NE(memory.factors, nullptr) << n;
    }
  }
  EXPECT_TRUE(WarningLines().empty());
}

// A grid whose equations also reach two rows ahead, as a one-sided
// difference term does: a fifth of the off-diagonal entries lack their
// mirror, so the pattern is unsymmetric, but with each pivot on the
// diagonal the factors stay within those of the symmetric pattern A + A^T,
// under twice those of the plain grid (SuperLU's MMD_AT_PLUS_A route). A
// search in the transpose's column order fills more and scatters its
// pivots: on this 30 x 30 grid it kept 45,436 entries against 34,494 (the
// plain grid 18,284) and lost two digits of the solution. Each right side
// is A times x(c) = c; the replays on refilled values must keep the same
// fill, and the lists gain no entry.
TEST_F(SparseLuTest, GridWithAOneSidedTermKeepsTheFillOfTheSymmetrisedPattern) {
  constexpr int n = 30;
  auto at = [](int i, int j) { return (i - 1) * n + j; };
  auto build = [&](SparseMatrixUnit& m, bool oneSided) {
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        const int r = at(i, j);
        if (i > 1) m.Set(r, at(i - 1, j), 0);
        if (j > 1) m.Set(r, at(i, j - 1), 0);
        m.Set(r, r, 0);
        if (j < n) m.Set(r, at(i, j + 1), 0);
        if (i < n) m.Set(r, at(i + 1, j), 0);
        if (oneSided && i + 2 <= n) m.Set(r, at(i + 2, j), 0);
      }
    }
  };
  auto solve = [&](SparseMatrixUnit& m, SparseLuMemory& memory, int pass) {
    // The term 0.3 (u(i+2,j) - u(i,j)) on top of the Laplacian.
    auto value = [&](int r, int c) -> long double {
      if (r == c) return -4.0L - 0.01L * ((r + pass) % 5) - (r <= (n - 2) * n ? 0.3L : 0.0L);
      return c == r + 2 * n ? 0.3L : 1.0L + 0.001L * pass;
    };
    m.Refill(value);
    std::vector<long double> v(n * n + 1, 0);
    for (int r = 1; r <= n * n; ++r) {
      for (TOccurrenceRecord* e = m.unit.RowHeads[r]; e; e = e->NextInRow) v[r] += e->Value * e->Column;
    }
    SolveSparseSystem(m.unit, v.data(), &memory);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << pass;
    for (int c = 1; c <= n * n; ++c) ASSERT_NEAR(static_cast<double>(v[c]), c, 1e-12 * c) << pass << " x" << c;
  };
  SparseMatrixUnit symmetric(n * n);
  build(symmetric, false);
  SparseLuMemory symmetricMemory;
  solve(symmetric, symmetricMemory, 0);
  const size_t symmetricFill = KeptFactorEntries(symmetricMemory);
  ASSERT_GT(symmetricFill, 0u);

  SparseMatrixUnit m(n * n);
  build(m, true);
  const int entries = m.EntryCount();
  SparseLuMemory memory;
  size_t firstFill = 0;
  for (int pass = 0; pass < 3; ++pass) {
    solve(m, memory, pass);
    if (pass == 0) firstFill = KeptFactorEntries(memory);
    EXPECT_EQ(KeptFactorEntries(memory), firstFill) << pass;
    EXPECT_EQ(m.EntryCount(), entries);
  }
  EXPECT_LE(firstFill, symmetricFill * 2) << "plain grid: " << symmetricFill;
  EXPECT_TRUE(WarningLines().empty());
}

// A platform that counts the clock's reads.
class ClockCountingPlatform : public ScriptedPlatform {
 public:
  int32_t TickCount() override {
    ++reads;
    return ScriptedPlatform::TickCount();
  }
  int reads = 0;
};

// A table run factorises its small blocks tens of times per run: a Newton
// step's solve of such a block, replayed or searched, with the progress
// window up, must not read the clock at every step of the factorisation
// nor at every solve (Esc is polled through the evaluator's countdown).
// Before, each solve read it five times or more. The block is the 5 x 5
// ring 3 x(i) + x(i+1) + x(i-1); its right side is A times x(c) = c.
TEST_F(SparseLuTest, NewtonStepsOfASmallBlockReadTheClockOnlyNowAndThen) {
  ClockCountingPlatform clock;
  ScopedPlatform scopedClock(clock);
  std::unique_ptr<TProgressDlg> progress = CreateProgressDialog();
  SolverState.ProgressDlg = progress.get();
  SolverState.ProgressDlg->FormActivate();
  SolverState.ProgressDlg->Draw();
  constexpr int n = 5;
  SparseMatrixUnit m(n);
  auto a = [](int r, int c) -> long double { return r == c ? 3.0L : 1.0L; };
  for (int r = 1; r <= n; ++r) {
    for (int c : {r % n + 1, r, (r + n - 2) % n + 1}) m.Set(r, c, a(r, c));
  }
  constexpr int kSolves = 64;
  clock.reads = 0;
  for (bool withMemory : {true, false}) {
    SparseLuMemory memory;
    for (int pass = 0; pass < kSolves / 2; ++pass) {
      m.Refill(a);
      std::vector<long double> v(n + 1, 0);
      for (int r = 1; r <= n; ++r) v[r] = 5.0L * r + (r % n + 1) + (r + n - 2) % n + 1 - 2.0L * r;
      SolveSparseSystem(m.unit, v.data(), withMemory ? &memory : nullptr);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      for (int c = 1; c <= n; ++c) ASSERT_NEAR(static_cast<double>(v[c]), c, 1e-12) << withMemory << " x" << c;
    }
  }
  SolverState.ProgressDlg = nullptr;
  // The countdown reads the clock once in kAbortPollStride polls, and a
  // solve polls at most five times.
  EXPECT_LE(clock.reads, kSolves * 5 / kAbortPollStride + 1);
}

// A full 6 x 6 block with 1.05 on the diagonal and -1 elsewhere: symmetric,
// each row's diagonal its largest entry, and every row alike, so whichever
// row goes first the rest is the same. The first pivot is 1.05; it leaves
// 1.05 - 1/1.05 = 0.0976 on the diagonal and -1 - 1/1.05 = -1.952 beside
// it, a twentieth: the diagonal fails the threshold at the second step, and
// the search pivots off it. The solve must come out right all the same, and
// again on the pivots the memory kept. The right side is A times x(c) = c:
// b(r) = 1.05 r - (21 - r) = 2.05 r - 21.
TEST_F(SparseLuTest, SymmetricBlockGivesWayToTheSearchWhereADiagonalPivotFailsTheThreshold) {
  constexpr int n = 6;
  SparseMatrixUnit m(n);
  auto a = [](int r, int c) -> long double { return r == c ? 1.05L : -1.0L; };
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) m.Set(r, c, a(r, c));
  }
  SparseLuMemory memory;
  for (int pass = 0; pass < 2; ++pass) {
    m.Refill(a);
    std::vector<long double> v(n + 1, 0);
    for (int r = 1; r <= n; ++r) v[r] = 2.05L * r - 21;
    SolveSparseSystem(m.unit, v.data(), &memory);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << pass;
    for (int c = 1; c <= n; ++c) EXPECT_NEAR(static_cast<double>(v[c]), c, 1e-12) << pass << " x" << c;
    EXPECT_NE(memory.factors, nullptr) << pass;
  }
  EXPECT_TRUE(WarningLines().empty());
}

struct SingularCase {
  const char* name;
  std::vector<std::vector<long double>> a;
  bool withEquations;
  bool warningsPending;
  int32_t error;
  int markedPosition;  // 0: no equation marked
};
void PrintTo(const SingularCase& c, std::ostream* os) { *os << c.name; }

class SingularSystems : public SparseLuTest, public ::testing::WithParamInterface<SingularCase> {};

// Two equal rows: row 2 pivots on column 2, row 1 is left with 0 in column 1
// and that zero pivot stops step 2, which names the equation at position 2.
// A row whose only column is already taken is pushed back until nothing
// else remains; the step that runs out names position 2 as well.
TEST_P(SingularSystems, GiveTheSingularErrorAndMarkThePosition) {
  const SingularCase& c = GetParam();
  const int n = static_cast<int>(c.a.size());
  SparseMatrixUnit m(n, c.withEquations);
  FillDense(m, c.a);
  ModelState.WarningsPending = c.warningsPending;
  std::vector<long double> v(n + 1, 1);
  SolveSparseSystem(m.unit, v.data());
  EXPECT_EQ(CoreState.CalcErrorCode, c.error);
  EXPECT_EQ(CoreState.MessageHelpContext, 362);
  if (c.markedPosition > 0) {
    EXPECT_EQ(m.unit.LastEquation, &m.equations[c.markedPosition]);
  } else {
    EXPECT_EQ(m.unit.LastEquation, nullptr);
    if (c.warningsPending) {
      EXPECT_EQ(CoreState.MessageArgs[1], GetMessageText(179));
    } else {
      EXPECT_EQ(CoreState.MessageArgs[1], "");
    }
  }
  // The structure is left in its positions: every entry still where it was.
  for (int r = 1; r <= n; ++r) {
    for (TOccurrenceRecord* e = m.unit.RowHeads[r]; e; e = e->NextInRow) EXPECT_EQ(e->Row, r);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingularSystems,
    ::testing::Values(SingularCase{"EqualRows", {{1, 1}, {1, 1}}, true, false, 55, 2},
                      SingularCase{"EmptyColumn", {{1, 0}, {1, 0}}, true, false, 55, 2},
                      SingularCase{"DependentThirdRow", {{1, 2, 0}, {0, 1, 1}, {1, 3, 1}}, true, false, 55, 3},
                      SingularCase{"NoEquationThere", {{1, 1}, {1, 1}}, false, false, 19, 0},
                      SingularCase{"NoEquationWithWarnings", {{1, 1}, {1, 1}}, false, true, 19, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// [[1, 1, 0], [1, 1, t], [0, 1, 1]] with t = 1E-40: every row and column
// has its largest entry 1, so the matrix is its own equilibration, and its
// determinant is -t: nearly singular however it is scaled. With the right
// side (0, t, 1), row 2 - row 1 gives t·x3 = t, so x = (0, 0, 1) by hand.
// Whatever the order, the pivot of the difference of rows 1 and 2 is t:
// it is set aside while another row offers a pivot, then used, with
// warning 53 naming the block.
TEST_F(SparseLuTest, TinyPivotIsPostponedThenUsedWithWarning53) {
  SparseMatrixUnit m(3);
  FillDense(m, {{1, 1, 0}, {1, 1, 1e-40L}, {0, 1, 1}});
  SolverState.FactorBlockNumber = 7;
  long double v[4] = {0, 0, 1e-40L, 1};
  SolveSparseSystem(m.unit, v);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(v[1]), 0.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(v[2]), 0.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(v[3]), 1.0, 1e-15);
  EXPECT_EQ(SolverState.LastPivotMagnitude, 1e-40L);
  ASSERT_EQ(WarningLines().size(), 1u);
  EXPECT_EQ(WarningLines()[0],
            "The equations in block 7 are nearly singular.  These equations can be viewed in the "
            "Residuals window.  Check to ensure that the problem is formulated correctly.");
  EXPECT_TRUE(ModelState.WarningsPending);
}

TEST_F(SparseLuTest, PivotsAboveTheTinyLimitGiveNoWarning) {
  SparseMatrixUnit m(1);
  m.Set(1, 1, 1e-34L);
  long double v[2] = {0, 1e-34L};
  SolveSparseSystem(m.unit, v);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(v[1]), 1.0, 1e-15);
  EXPECT_TRUE(WarningLines().empty());
}

// Blocks whose rows fill up are finished on a dense copy. A full 150-by-150
// matrix with small integer entries and a strong diagonal, b = A·x exact for
// a chosen integer x: the solve gives x back, again after a refill, with no
// entry added the second time. Two equal rows in the same matrix stop with
// the singular error.
TEST_F(SparseLuTest, FullBlocksAreSolvedOnADenseCopy) {
  const int n = 150;
  auto a = [](int r, int c) -> long double { return r == c ? 400 + r : ((r * 7 + c * 3) % 11) - 5; };
  std::vector<long double> x(n + 1);
  for (int i = 1; i <= n; ++i) x[i] = 1 + (i * 5) % 13;
  SparseMatrixUnit m(n);
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) m.Set(r, c, a(r, c));
  }
  int entries = 0;
  for (int pass = 0; pass < 2; ++pass) {
    m.Refill(a);
    std::vector<long double> v(n + 1, 0);
    for (int r = 1; r <= n; ++r) {
      for (int c = 1; c <= n; ++c) v[r] += a(r, c) * x[c];
    }
    SolveSparseSystem(m.unit, v.data());
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    for (int i = 1; i <= n; ++i) ASSERT_NEAR(static_cast<double>(v[i]), static_cast<double>(x[i]), 1e-12) << i;
    if (pass == 0) entries = m.EntryCount();
    EXPECT_EQ(m.EntryCount(), entries);
  }
  EXPECT_EQ(entries, n * n);
  EXPECT_TRUE(WarningLines().empty());

  auto twin = [&](int r, int c) { return a(r == n ? n - 1 : r, c); };
  m.Refill(twin);
  std::vector<long double> v(n + 1, 1);
  SolveSparseSystem(m.unit, v.data());
  EXPECT_EQ(CoreState.CalcErrorCode, 55);
}

// A full block finished on the dense copy, solved three times with a
// memory: the later solves replay the dense part's pivots on values that
// differ from the first ones (each b = A·x exact for an integer x), and no
// entry is added to the lists.
TEST_F(SparseLuTest, DensePartIsReplayedFromTheMemory) {
  const int n = 150;
  std::vector<long double> x(n + 1);
  for (int i = 1; i <= n; ++i) x[i] = 1 + (i * 5) % 13;
  SparseMatrixUnit m(n);
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) m.Set(r, c, 1);
  }
  SparseLuMemory memory;
  for (int pass = 0; pass < 3; ++pass) {
    auto a = [pass](int r, int c) -> long double {
      return r == c ? 400 + r + 10 * pass : ((r * 7 + c * (3 + pass)) % 11) - 5;
    };
    m.Refill(a);
    std::vector<long double> v(n + 1, 0);
    for (int r = 1; r <= n; ++r) {
      for (int c = 1; c <= n; ++c) v[r] += a(r, c) * x[c];
    }
    SolveSparseSystem(m.unit, v.data(), &memory);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << pass;
    for (int i = 1; i <= n; ++i)
      ASSERT_NEAR(static_cast<double>(v[i]), static_cast<double>(x[i]), 1e-12) << pass << " " << i;
    EXPECT_EQ(m.EntryCount(), n * n);
    ASSERT_NE(memory.factors, nullptr);
  }
}

// A replay reads the U values of its factors as two doubles each where
// their sum is the value exactly, and as whole 10-byte values where it is
// not (beyond the range of a double). Multiplying a system by 2^1400 (about
// 1e421) multiplies every pivot, U value and right side by it exactly and
// leaves the multipliers as they are, so the scaled replays, which read the
// values whole, must give the unscaled replays' solution to the bit. Each
// b = A·x for x(c) = c, so both also give x. The blocks: a 20 x 20 grid
// (factorised on its pairs' pattern), the grid with a one-sided term two
// rows ahead, and a full block finished on the dense copy (the dense
// part's rows are replayed in panels).
TEST_F(SparseLuTest, ReplayGivesTheSameBitsWhetherItReadsUValuesSplitOrWhole) {
  constexpr int g = 20;
  auto at = [](int i, int j) { return (i - 1) * g + j; };
  struct Case {
    const char* name;
    int n;
    std::function<bool(int, int)> entry;
    std::function<long double(int, int, int)> value;  // (r, c, pass)
  };
  auto neighbours = [&](int r, int c, bool oneSided) {
    const int i = (r - 1) / g + 1, j = (r - 1) % g + 1;
    return c == r || (i > 1 && c == at(i - 1, j)) || (i < g && c == at(i + 1, j)) || (j > 1 && c == at(i, j - 1)) ||
           (j < g && c == at(i, j + 1)) || (oneSided && i + 2 <= g && c == at(i + 2, j));
  };
  auto gridValue = [](int r, int c, int pass) -> long double {
    if (r == c) return -4.3L - 0.01L * ((r + pass) % 5);
    return c == r + 2 * g ? 0.3L : 1.0L + 0.001L * pass + 0.0001L * (r % 3);
  };
  const std::vector<Case> cases = {
      {"Grid", g * g, [&](int r, int c) { return neighbours(r, c, false); }, gridValue},
      {"GridOneSided", g * g, [&](int r, int c) { return neighbours(r, c, true); }, gridValue},
      {"FullBlock", 150, [](int, int) { return true; },
       [](int r, int c, int pass) -> long double {
         return r == c ? 400 + r + 10 * pass : ((r * 7 + c * (3 + pass)) % 11) - 5;
       }},
  };
  const long double scale = std::ldexp(1.0L, 1400);
  for (const Case& k : cases) {
    SparseMatrixUnit plain(k.n), scaled(k.n);
    for (int r = 1; r <= k.n; ++r) {
      for (int c = 1; c <= k.n; ++c) {
        if (!k.entry(r, c)) continue;
        plain.Set(r, c, 1);
        scaled.Set(r, c, 1);
      }
    }
    SparseLuMemory plainMemory, scaledMemory;
    auto solve = [&](SparseMatrixUnit& m, SparseLuMemory& memory, long double factor, int pass) {
      m.Refill([&](int r, int c) { return factor * k.value(r, c, pass); });
      std::vector<long double> v(static_cast<size_t>(k.n) + 1, 0);
      for (int r = 1; r <= k.n; ++r) {
        for (TOccurrenceRecord* e = m.unit.RowHeads[r]; e; e = e->NextInRow) v[r] += e->Value * e->Column;
      }
      SolveSparseSystem(m.unit, v.data(), &memory);
      return v;
    };
    for (int pass = 0; pass < 3; ++pass) {
      const std::vector<long double> x = solve(plain, plainMemory, 1, pass);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << k.name << " " << pass;
      const std::vector<long double> y = solve(scaled, scaledMemory, scale, pass);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << k.name << " " << pass;
      ASSERT_NE(plainMemory.factors, nullptr) << k.name;
      for (int c = 1; c <= k.n; ++c) {
        ASSERT_NEAR(static_cast<double>(x[c]), c, 1e-12 * c) << k.name << " " << pass << " x" << c;
        ASSERT_EQ(y[c], x[c]) << k.name << " " << pass << " x" << c;
      }
    }
  }
  EXPECT_TRUE(WarningLines().empty());
}

// The factors a memory keeps solve the plain and the transposed system of
// the Jacobian left in the entries. Each b = A·x and c = A^T·x is worked
// out exactly from a chosen integer x: a block with fill-in, one that needs
// row exchanges, one within a larger unit's range, and a full block
// finished on the dense copy.
TEST_F(SparseLuTest, KeptFactorsSolveThePlainAndTheTransposedSystem) {
  struct Case {
    const char* name;
    int n, first, last;
    std::function<long double(int, int)> a;  // zero: no entry
  };
  auto dense = [](int r, int c) -> long double { return r == c ? 400 + r : ((r * 7 + c * 3) % 11) - 5; };
  auto table = [](std::vector<std::vector<long double>> t) {
    return [t](int r, int c) { return t[r - 1][c - 1]; };
  };
  const std::vector<Case> cases = {
      {"FillIn", 3, 1, 3, table({{4, 1, 0}, {1, 0, 3}, {0, 2, 5}})},
      {"NeedsPivoting", 3, 1, 3, table({{0, 2, 1}, {1, 0, 0}, {3, 1, 0}})},
      {"RangeOfALargerUnit", 4, 2, 3, table({{5, 0, 0, 0}, {0, 2, 1, 0}, {0, 4, 3, 0}, {0, 0, 0, 7}})},
      {"DenseCopy", 150, 1, 150, dense},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SparseMatrixUnit m(c.n);
    for (int r = 1; r <= c.n; ++r) {
      for (int k = 1; k <= c.n; ++k) {
        if (c.a(r, k) != 0) m.Set(r, k, c.a(r, k));
      }
    }
    m.unit.RangeFirst = static_cast<int16_t>(c.first);
    m.unit.RangeLast = static_cast<int16_t>(c.last);
    std::vector<long double> x(c.n + 1), b(c.n + 1, 0), t(c.n + 1, 0);
    for (int i = 1; i <= c.n; ++i) x[i] = 1 + (i * 5) % 13;
    for (int r = c.first; r <= c.last; ++r) {
      for (int k = c.first; k <= c.last; ++k) {
        b[r] += c.a(r, k) * x[k];
        t[k] += c.a(r, k) * x[r];
      }
    }
    SparseLuMemory memory;
    SolveSparseSystem(m.unit, b.data(), &memory);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    for (int r = c.first; r <= c.last; ++r) {
      for (int k = c.first; k <= c.last; ++k) {
        if (c.a(r, k) != 0) {
          ASSERT_EQ(m.Find(r, k)->Value, c.a(r, k)) << "the entries keep the Jacobian";
        }
      }
    }
    ASSERT_TRUE(SolveWithKeptFactors(m.unit, memory, t.data() + c.first, true));
    for (int i = c.first; i <= c.last; ++i) {
      EXPECT_NEAR(static_cast<double>(b[i]), static_cast<double>(x[i]), 1e-12) << i;
      EXPECT_NEAR(static_cast<double>(t[i]), static_cast<double>(x[i]), 1e-12) << i;
    }
    // The kept factors give the plain solve too.
    std::vector<long double> again(c.n + 1, 0);
    for (int r = c.first; r <= c.last; ++r) {
      for (int k = c.first; k <= c.last; ++k) again[r] += c.a(r, k) * x[k];
    }
    ASSERT_TRUE(SolveWithKeptFactors(m.unit, memory, again.data() + c.first, false));
    for (int i = c.first; i <= c.last; ++i) EXPECT_EQ(again[i], b[i]) << i;
  }
}

// Nothing to solve with: no memory kept, or one of another range.
TEST_F(SparseLuTest, KeptFactorsOfAnotherRangeAreRefused) {
  SparseMatrixUnit m(2);
  FillDense(m, {{2, 0}, {0, 3}});
  SparseLuMemory memory;
  long double v[3] = {0, 2, 3};
  EXPECT_FALSE(SolveWithKeptFactors(m.unit, memory, v + 1, false));
  SolveSparseSystem(m.unit, v, &memory);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  m.unit.RangeFirst = 2;
  long double w[2] = {7, 9};
  EXPECT_FALSE(SolveWithKeptFactors(m.unit, memory, w, true));
  EXPECT_EQ(w[0], 7.0L);
  EXPECT_EQ(w[1], 9.0L);
}

// A factorisation that had to use a tiny pivot is kept for solves on its
// factors but never replayed: the next one searches again, and warns again.
// The nearly singular set of TinyPivotIsPostponedThenUsedWithWarning53.
TEST_F(SparseLuTest, TinyPivotFactorsAreKeptButNotReplayed) {
  SparseMatrixUnit m(3);
  FillDense(m, {{1, 1, 0}, {1, 1, 1e-40L}, {0, 1, 1}});
  SparseLuMemory memory;
  for (int pass = 1; pass <= 2; ++pass) {
    ClearWarningsAfter(0);
    long double v[4] = {0, 0, 1e-40L, 1};
    SolveSparseSystem(m.unit, v, &memory);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(static_cast<double>(v[3]), 1.0, 1e-15);
    EXPECT_EQ(WarningLines().size(), 1u) << pass;
  }
  // The transpose's third column is (0, 1, 1): that right side gives
  // (0, 0, 1).
  long double t[3] = {0, 1, 1};
  ASSERT_TRUE(SolveWithKeptFactors(m.unit, memory, t, true));
  EXPECT_NEAR(static_cast<double>(t[0]), 0.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(t[1]), 0.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(t[2]), 1.0, 1e-15);
  EXPECT_EQ(m.EntryCount(), 7);
}

// Only the block's range is touched: rows and columns outside it keep
// their values and positions.
TEST_F(SparseLuTest, WorksOnTheRangeOnly) {
  SparseMatrixUnit m(4);
  m.Set(1, 1, 5);
  m.Set(2, 2, 2);
  m.Set(2, 3, 1);
  m.Set(3, 2, 1);
  m.Set(3, 3, 3);
  m.Set(4, 4, 7);
  m.unit.RangeFirst = 2;
  m.unit.RangeLast = 3;
  // 2y + z = 4, y + 3z = 7: y = 1, z = 2.
  long double v[5] = {0, 99, 4, 7, 99};
  SolveSparseSystem(m.unit, v);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(v[2]), 1, 1e-15);
  EXPECT_NEAR(static_cast<double>(v[3]), 2, 1e-15);
  EXPECT_EQ(v[1], 99.0L);
  EXPECT_EQ(v[4], 99.0L);
  EXPECT_EQ(m.Find(1, 1)->Value, 5.0L);
  EXPECT_EQ(m.Find(4, 4)->Value, 7.0L);
}

}  // namespace
}  // namespace voq
