// The judgement of a converged block's Jacobian: the reciprocal 1-norm
// condition of the equilibrated matrix, estimated from the kept factors.
// Expected values are worked out by hand from the matrices' inverses.
#include "solver/block_condition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "solver/sparse_lu.h"
#include "sparse_test_support.h"

namespace voq {
namespace {

using test::ResetCalcState;
using test::SparseMatrixUnit;

struct ConditionCase {
  const char* name;
  std::vector<std::vector<long double>> a;
  long double reciprocalCondition;
    double tolerance;
  std::vector<int32_t> dependentRows;  // only checked when not empty
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class BlockConditionTest : public ::testing::TestWithParam<ConditionCase> {
 protected:
  void SetUp() override { ResetCalcState(); }
  void TearDown() override { ResetCalcState(); }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

// K = tridiag(-1, 2, -1) of order 4 has the inverse min(i,j)(5 - max(i,j))/5,
// whose largest column sum is 3; its rows' largest entries are all 2, so the
// equilibrated matrix is K/2 with |K/2|_1 = 2 and |(K/2)^-1|_1 = 6: 1/12.
// The same with its rows in other units (multiplied by 1e20, 1, 1e-20, 3),
// and diag(1e-30, 1e30), are the same after equilibration. Of order 7 the
// inverse's middle column sums to (4 + 8 + 12 + 16 + 12 + 8 + 4)/8 = 8, its
// largest: 1/(2 * 16) = 1/32, found by the estimate (the exact column sums
// serve blocks of up to four equations, a closed form those of two).
// [[1, 1], [1, 1 + d]] equilibrates to [[1, 1], [1/(1 + d), 1]], whose
// inverse (1 + d)/d [[1, -1], [-1/(1 + d), 1]] has the column sum
// 2(1 + d)/d: d/(4(1 + d)). With d = 1e-11 that is nearly singular, with
// d = 1e-14 singular to working precision. The dependent balances are the
// Jacobian of a + b = 2, a u = 1, b v = 1, a u + b v = 2 at a = 3, b = -1,
// u = 1/3, v = -1, the last row off by 1e-15: rows 2 + 3 - 4 vanish, row 1
// takes no part. 1 + d holds d only to about 1e-19/d (10-byte reals).
const ConditionCase kCases[] = {
    {"SecondDifference", {{2, -1, 0, 0}, {-1, 2, -1, 0}, {0, -1, 2, -1}, {0, 0, -1, 2}}, 1.0L / 12, 1e-15, {}},
    {"SecondDifferenceInOtherUnits",
     {{2e20L, -1e20L, 0, 0}, {-1, 2, -1, 0}, {0, -1e-20L, 2e-20L, -1e-20L}, {0, 0, -3, 6}},
     1.0L / 12,
     1e-15,
     {}},
    {"SecondDifferenceOfSeven",
     {{2, -1, 0, 0, 0, 0, 0},
      {-1, 2, -1, 0, 0, 0, 0},
      {0, -1, 2, -1, 0, 0, 0},
      {0, 0, -1, 2, -1, 0, 0},
      {0, 0, 0, -1, 2, -1, 0},
      {0, 0, 0, 0, -1, 2, -1},
      {0, 0, 0, 0, 0, -1, 2}},
     1.0L / 32,
     1e-15,
     {}},
    {"DiagonalOfAnyScale", {{1e-30L, 0}, {0, 1e30L}}, 1, 1e-15, {}},
    {"NearlyDependentPair", {{1, 1}, {1, 1 + 1e-11L}}, 1e-11L / (4 * (1 + 1e-11L)), 1e-7, {}},
    {"DependentPair", {{1, 1}, {1, 1 + 1e-14L}}, 1e-14L / (4 * (1 + 1e-14L)), 1e-4, {1, 2}},
    {"DependentBalances",
     {{1, 1, 0, 0}, {1.0L / 3, 0, 3, 0}, {0, -1, 0, -1}, {1.0L / 3, -1, 3, -1 - 1e-15L}},
     0,
     0,
     {2, 3, 4}},
};

TEST_P(BlockConditionTest, EquilibratedReciprocalCondition) {
  const ConditionCase& c = GetParam();
  const int n = static_cast<int>(c.a.size());
  SparseMatrixUnit m(n);
  for (int r = 0; r < n; ++r) {
    for (int k = 0; k < n; ++k) {
      if (c.a[r][k] != 0) m.Set(r + 1, k + 1, c.a[r][k]);
    }
  }
  SparseLuMemory memory;
  std::vector<long double> v(n + 1, 1);
  SolveSparseSystem(m.unit, v.data(), &memory);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const TBlockCondition judged = EstimateBlockCondition(m.unit, memory);
  if (c.reciprocalCondition > 0) {
    EXPECT_NEAR(static_cast<double>(judged.ReciprocalCondition / c.reciprocalCondition), 1.0, c.tolerance);
  } else {
    EXPECT_GE(judged.ReciprocalCondition, 0);
    EXPECT_LT(judged.ReciprocalCondition, kSingularReciprocalCondition);
  }
  if (!c.dependentRows.empty()) {
    EXPECT_EQ(judged.DependentRows, c.dependentRows);
  }
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

INSTANTIATE_TEST_SUITE_P(HandWorked, BlockConditionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// theta = |A0^-1 (A - A0)|_1 between the factored Jacobian J0 and a new
// one J, both equilibrated by J0's scales. By hand: K4 = tridiag(-1, 2, -1)
// equilibrates to K4/2 with unit column scales, so theta = |K4^-1 E|_1; a
// change eps of a(1,1) gives eps times K4^-1's first column, (4, 3, 2, 1)/5,
// whose sum is 2. Rows in other units (times 1e20, 1, 1e-20, 3, the change
// with its row) give the same theta. Of order 7, a change eps of a(4,4)
// gives eps times the middle column of the inverse, whose sum is 8 (found by
// the estimate). J0 = I and J = I with row 3 made the sum of rows 1 and 2
// (a singular J): E has the one row (1, 1, -1), theta = 1, no negligible
// change. A J with a NaN entry is infinitely far. Given |A0^-1|_1 (6 for
// K4/2, 16 for K7/2, 1 for I), the bound |A0^-1|_1 |A - A0|_1 stands for
// theta when it is negligible: 6 eps/2, 16 eps/2 (the change eps lies in a
// row of scale 2); for I its 1 is not, and theta is estimated.
struct ChangeCase {
  const char* name;
  std::vector<std::vector<long double>> before;
  std::vector<std::vector<long double>> after;
  long double theta;
  long double withBound;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class JacobianChangeTest : public ::testing::TestWithParam<ChangeCase> {
 protected:
  void SetUp() override { ResetCalcState(); }
  void TearDown() override { ResetCalcState(); }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

constexpr long double kEps = 1e-6L;
const std::vector<std::vector<long double>> kK4 = {{2, -1, 0, 0}, {-1, 2, -1, 0}, {0, -1, 2, -1}, {0, 0, -1, 2}};
const std::vector<std::vector<long double>> kK4Units = {
    {2e20L, -1e20L, 0, 0}, {-1, 2, -1, 0}, {0, -1e-20L, 2e-20L, -1e-20L}, {0, 0, -3, 6}};
std::vector<std::vector<long double>> SecondDifference(int n) {
  std::vector<std::vector<long double>> a(n, std::vector<long double>(n, 0));
  for (int i = 0; i < n; ++i) {
    a[i][i] = 2;
    if (i > 0) a[i][i - 1] = -1;
    if (i + 1 < n) a[i][i + 1] = -1;
  }
  return a;
}
std::vector<std::vector<long double>> Changed(std::vector<std::vector<long double>> a, int r, int c, long double by) {
  a[r][c] += by;
  return a;
}
const std::vector<std::vector<long double>> kIdentity3 = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

const ChangeCase kChangeCases[] = {
    {"Unchanged", kK4, kK4, 0, 0},
    {"FirstEntryOfSecondDifference", kK4, Changed(kK4, 0, 0, kEps), 2 * kEps, 3 * kEps},
    {"SameInOtherUnits", kK4Units, Changed(kK4Units, 0, 0, 1e20L * kEps), 2 * kEps, 3 * kEps},
    {"MiddleEntryOfSeven", SecondDifference(7), Changed(SecondDifference(7), 3, 3, kEps), 8 * kEps, 8 * kEps},
    {"MadeSingular", kIdentity3, {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 1, 1},
    {"NotANumber",
     kIdentity3,
     Changed(kIdentity3, 1, 1, std::numeric_limits<long double>::quiet_NaN()),
     std::numeric_limits<long double>::infinity(),
     std::numeric_limits<long double>::infinity()},
};

TEST_P(JacobianChangeTest, TheChangeRelativeToTheFactoredJacobian) {
  const ChangeCase& c = GetParam();
  const int n = static_cast<int>(c.before.size());
  SparseMatrixUnit m(n);
  for (int r = 0; r < n; ++r) {
    for (int k = 0; k < n; ++k) {
      if (c.before[r][k] != 0 || c.after[r][k] != 0) m.Set(r + 1, k + 1, c.before[r][k]);
    }
  }
  SparseLuMemory memory;
  std::vector<long double> v(n + 1, 1);
  SolveSparseSystem(m.unit, v.data(), &memory);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const TBlockCondition judged = EstimateBlockCondition(m.unit, memory);
  std::vector<long double> factored;
  CopyRangeJacobian(m.unit, factored);
  EXPECT_TRUE(RangeJacobianEquals(m.unit, factored));
  m.Refill([&](int r, int k) { return c.after[r - 1][k - 1]; });
  EXPECT_EQ(RangeJacobianEquals(m.unit, factored), c.theta == 0);
  auto expectNear = [](long double got, long double expected) {
    if (expected == 0 || std::isinf(expected)) {
      EXPECT_EQ(got, expected);
    } else {
      EXPECT_NEAR(static_cast<double>(got / expected), 1.0, 1e-9);
    }
  };
  const long double theta = EstimateJacobianChange(m.unit, memory, factored);
  expectNear(theta, c.theta);
  EXPECT_EQ(theta <= kNegligibleJacobianChange, c.theta <= kNegligibleJacobianChange);
  expectNear(EstimateJacobianChange(m.unit, memory, factored, judged.InverseNorm), c.withBound);
  // The entries hold the factored Jacobian again.
  RestoreRangeJacobian(m.unit, factored);
  EXPECT_TRUE(RangeJacobianEquals(m.unit, factored));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

INSTANTIATE_TEST_SUITE_P(HandWorked, JacobianChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without factors of the range, or with entries that are not those copied,
// nothing is measured.
TEST(JacobianChangeWithoutFactors, MeasuresNothing) {
  SparseMatrixUnit m(3);
  for (int i = 1; i <= 3; ++i) m.Set(i, i, 1);
  std::vector<long double> copied;
  CopyRangeJacobian(m.unit, copied);
  SparseLuMemory memory;
  EXPECT_EQ(EstimateJacobianChange(m.unit, memory, copied), -1);
  std::vector<long double> v(4, 1);
  SolveSparseSystem(m.unit, v.data(), &memory);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(EstimateJacobianChange(m.unit, memory, copied), 0);
  copied.pop_back();
  EXPECT_EQ(EstimateJacobianChange(m.unit, memory, copied), -1);
  EXPECT_FALSE(RangeJacobianEquals(m.unit, copied));
}

TEST(BlockConditionWithoutFactors, JudgesNothing) {
  SparseMatrixUnit m(2);
  m.Set(1, 1, 1);
  m.Set(2, 2, 1);
  SparseLuMemory memory;
  EXPECT_EQ(EstimateBlockCondition(m.unit, memory).ReciprocalCondition, -1);
}

// The verdict of the last factors stands for the Jacobian at a point the
// block moved to when the predicted theta is within the negligible change,
// or within 1/2 with rcond(A0) at least three times the nearly singular
// one; otherwise the Jacobian there must be judged.
TEST(LastVerdictAfterMove, DecidesOnlyWhenThePredictionDoes) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  struct Case {
    const char* name;
    long double reciprocal, theta;
    bool stands;
  };
  const Case cases[] = {
      {"no move", 1e-6L, 0, true},
      {"a negligible change of a nearly singular block", 2e-11L, 5e-4L, true},
      {"theta 0.4 far from singular", 1e-3L, 0.4L, true},
      {"theta beyond 0.5", 1e-3L, 0.6L, false},
      {"theta 0.1 near the nearly singular band", 2e-10L, 0.1L, false},
      {"no prediction", 0.5L, -1, false},
      {"an infinite prediction", 0.5L, kInf, false},
      {"the last factors not judged", -1, 0, false},
      {"the last factors singular", 0, 0, false},
  };
  for (const Case& c : cases) {
    TBlockCondition last;
    last.ReciprocalCondition = c.reciprocal;
    EXPECT_EQ(LastVerdictStandsAfterMove(last, c.theta), c.stands) << c.name;
  }
}

// |A0^-1|_1 |A0 - Ap|_1 in J0's equilibration, by hand: J0 = [[2, 1, 0],
// [0, 4, 0], [0, 0, 1]] has row scales 2, 4, 1 and column scales 1; Jp
// differs by 0.5 at (1, 2) and by 1 at (2, 2), which is 0.25 + 0.25 in
// column 2 of the scaled difference; times |A0^-1|_1 = 3, 1.5.
TEST(JacobianMoveBound, ScaledByTheLastJacobian) {
  SparseMatrixUnit m(3);
  m.Set(1, 1, 2);
  m.Set(1, 2, 0.5L);
  m.Set(2, 2, 3);
  m.Set(3, 3, 1);
  std::vector<long double> previous;
  CopyRangeJacobian(m.unit, previous);
  m.Find(1, 2)->Value = 1;
  m.Find(2, 2)->Value = 4;
  EXPECT_NEAR(static_cast<double>(JacobianMoveBound(m.unit, previous, 3)), 1.5, 1e-15);
  std::vector<long double> same;
  CopyRangeJacobian(m.unit, same);
  EXPECT_EQ(JacobianMoveBound(m.unit, same, 3), 0);
  // Nothing to scale by, or values that are not the range's.
  EXPECT_EQ(JacobianMoveBound(m.unit, previous, -1), -1);
  previous.pop_back();
  EXPECT_EQ(JacobianMoveBound(m.unit, previous, 3), -1);
  // A row of zeros in J0.
  m.Find(3, 3)->Value = 0;
  EXPECT_TRUE(std::isinf(JacobianMoveBound(m.unit, same, 3)));
}

}  // namespace
}  // namespace voq
