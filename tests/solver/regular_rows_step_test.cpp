// The Newton step on the rows of a block that keep a pivot, against steps
// worked by hand (J d = F on those rows, the other unknowns left where
// they are).
#include "solver/regular_rows_step.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sparse_test_support.h"

namespace voq {
namespace {

using test::SparseMatrixUnit;

struct StepCase {
  std::string name;
  long double a11, a12, a21, a22;
  std::vector<long double> sizes, residuals;
  bool stepped;
  std::vector<long double> step;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

const StepCase kStepCases[] = {
    // [2 1; 1 3] d = (3, 4): d = (1, 1), the Newton step itself.
    {"Regular", 2, 1, 1, 3, {1, 1}, {3, 4}, true, {1, 1}},
    // Row 2 is 3 times row 1 and so is its residual: on the sizes' scale
    // y moves the rows most, takes the pivot and meets row 1 (2 = 2*dy);
    // x stays; row 2 follows (6 = 6*dy).
    {"ProportionalRows", 1, 2, 3, 6, {1, 1}, {2, 6}, true, {0, 1}},
    // The same rows with x ten times larger: x moves them most (10 against
    // 2 in row 1), so x takes the step (2 = 1*dx), y stays.
    {"SizesChooseTheUnknown", 1, 2, 3, 6, {10, 1}, {2, 6}, true, {2, 0}},
    // y moves no row by a pivot's worth (1E-30 beside 1): it has left the
    // block, and the step is refused.
    {"UnknownWithoutDerivative", 1, 1e-30L, 2, 1e-30L, {1, 1}, {1, 2}, false, {}},
    // No derivative at all: no pivot, no step.
    {"NoPivot", 0, 0, 0, 0, {1, 1}, {1, 2}, false, {}},
};

class RegularRowsStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(RegularRowsStepTest, StepOnTheRowsThatKeepAPivot) {
  const StepCase& c = GetParam();
  SparseMatrixUnit m(2);
  m.Set(1, 1, c.a11);
  m.Set(1, 2, c.a12);
  m.Set(2, 1, c.a21);
  m.Set(2, 2, c.a22);
  std::vector<long double> vector = {0, c.residuals[0], c.residuals[1]};
  if (!c.stepped) {
    // A refused step leaves the residuals as they were.
    EXPECT_FALSE(StepOnRegularRows(m.unit, c.sizes, vector.data()));
    EXPECT_EQ(vector[1], c.residuals[0]);
    EXPECT_EQ(vector[2], c.residuals[1]);
    return;
  }
  ASSERT_TRUE(StepOnRegularRows(m.unit, c.sizes, vector.data()));
  EXPECT_NEAR(static_cast<double>(vector[1]), static_cast<double>(c.step[0]), 1e-15);
  EXPECT_NEAR(static_cast<double>(vector[2]), static_cast<double>(c.step[1]), 1e-15);
}

INSTANTIATE_TEST_SUITE_P(HandWorked, RegularRowsStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// The step beside rows at the rounding of their own terms, worked by hand:
// each row divided by its terms' size (rowTerms), a pivot below 1E-12 none.
struct RoundingCase {
  std::string name;
  long double a11, a12, a21, a22;
  std::vector<long double> terms, residuals;
  bool stepped;
  std::vector<long double> step;
};

std::ostream& operator<<(std::ostream& os, const RoundingCase& c) { return os << c.name; }

const RoundingCase kRoundingCases[] = {
    // Row 2's derivatives, 1E-6 of row 1's, beside terms of 5.6E13: 2.4E-20
    // of them, rounding, whatever their direction. Row 1 alone: y moves it
    // most (2 against 1) and takes the step, 2*dy = 2, dy = 1; x stays;
    // row 2's 4.5E-6 is left to it.
    {"RowAtTheRoundingOfItsTerms", 1, 2, 6.7e-7L, -1.34e-6L, {3, 5.6e13L}, {2, 4.5e-6L}, true, {0, 1}},
    // The same derivatives beside terms as small (2E-6): the row's own, with
    // a pivot of 0.67 of them, and both rows keep one.
    {"SmallRowOfItsOwnSize", 1, 2, 6.7e-7L, -1.34e-6L, {3, 2e-6L}, {2, 4.5e-6L}, false, {}},
    // Rows of their terms' size: every row keeps a pivot, nothing written.
    {"EveryRowKeepsAPivot", 2, 1, 1, 3, {3, 4}, {3, 4}, false, {}},
};

class RowsAtRoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RowsAtRoundingTest, StepLeavesOutTheRowsAtTheRoundingOfTheirTerms) {
  const RoundingCase& c = GetParam();
  SparseMatrixUnit m(2);
  m.Set(1, 1, c.a11);
  m.Set(1, 2, c.a12);
  m.Set(2, 1, c.a21);
  m.Set(2, 2, c.a22);
  std::vector<long double> vector = {0, c.residuals[0], c.residuals[1]};
  ASSERT_EQ(StepBesideRowsAtRounding(m.unit, {1, 1}, c.terms, vector.data()), c.stepped);
  if (!c.stepped) {
    EXPECT_EQ(vector[1], c.residuals[0]);
    EXPECT_EQ(vector[2], c.residuals[1]);
    return;
  }
  EXPECT_NEAR(static_cast<double>(vector[1]), static_cast<double>(c.step[0]), 1e-15);
  EXPECT_NEAR(static_cast<double>(vector[2]), static_cast<double>(c.step[1]), 1e-15);
}

INSTANTIATE_TEST_SUITE_P(HandWorked, RowsAtRoundingTest, ::testing::ValuesIn(kRoundingCases),
                         [](const ::testing::TestParamInfo<RoundingCase>& info) { return info.param.name; });

TEST(RegularRowsStep, SizesOfAnotherOrderAreRefused) {
  SparseMatrixUnit m(2);
  m.Set(1, 1, 1);
  m.Set(2, 2, 1);
  std::vector<long double> vector = {0, 1, 1};
  EXPECT_FALSE(StepOnRegularRows(m.unit, {1}, vector.data()));
}

}  // namespace
}  // namespace voq
