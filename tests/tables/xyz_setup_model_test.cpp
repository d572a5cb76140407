#include "plotcalc/xyz_setup_model.h"

#include <gtest/gtest.h>

#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

TEST(XyzSetupModel, TypedRowsBecomeTableRows) {
  int32_t first = 0, last = 0;
  const struct {
    int32_t first, last, rows, offset;
    TXyzRowCheck outcome;
    int32_t firstRow, lastRow;
  } cases[] = {
      {1, 10, 10, 0, TXyzRowCheck::Accepted, 1, 10},
      {2, 99, 10, 0, TXyzRowCheck::Accepted, 2, 10},      // the last cut to the table
      {0, 5, 10, 0, TXyzRowCheck::FirstOutside, 0, 0},
      {11, 12, 10, 0, TXyzRowCheck::FirstOutside, 0, 0},
      {5, 4, 10, 0, TXyzRowCheck::LastBelow, 5, 0},
      {5, 5, 10, 0, TXyzRowCheck::NotAbove, 5, 5},        // one row is no surface
      {10, 20, 10, 0, TXyzRowCheck::NotAbove, 10, 10},
      // The Arrays table numbered from 0: rows 0 .. 9 are table rows 1 .. 10.
      {0, 9, 10, 1, TXyzRowCheck::Accepted, 1, 10},
      {-1, 9, 10, 1, TXyzRowCheck::FirstOutside, 0, 0},
      {0, 10, 10, 1, TXyzRowCheck::Accepted, 1, 10},
  };
  for (const auto& c : cases) {
    first = last = 0;
    EXPECT_EQ(CheckXyzRows(c.first, c.last, c.rows, c.offset, first, last), c.outcome) << c.first << ".." << c.last;
    if (c.outcome == TXyzRowCheck::FirstOutside) continue;
    EXPECT_EQ(first, c.firstRow);
    if (c.outcome != TXyzRowCheck::LastBelow) {
      EXPECT_EQ(last, c.lastRow);
    }
  }
}

TEST(XyzSetupModel, ColumnBlockNeedsWholeNumbersAndALastAboveTheFirst) {
  const struct {
    const char* first;
    const char* last;
    int32_t result, firstColumn, lastColumn;
  } cases[] = {
      {"1", "5", 0, 1, 5},
      {" 2 ", "99", 0, 2, 8},  // cut to the 8 columns
      {"0", "3", 0, 1, 3},     // at least 1
      {"3", "3", 2, 3, 3},     // at the first
      {"4", "2", 2, 4, 2},     // below the first
      {"9", "99", 2, 9, 8},    // beyond the table
      {"1.5", "3", 1, 0, 0},
      {"1", "x", 2, 1, 0},
      {"", "3", 1, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t first = 0, last = 0;
    EXPECT_EQ(CheckXyzColumns(c.first, c.last, 8, first, last), c.result) << c.first << " " << c.last;
    if (c.result == 0) {
      EXPECT_EQ(first, c.firstColumn);
      EXPECT_EQ(last, c.lastColumn);
    }
  }
}

TEST(XyzSetupModel, OfferedRowsFollowTheTableNumbering) {
  ResetTablesState();
  TablesState.TableRowCounts[kArraysTableKind] = 10;
  TablesState.TableColumnCounts[kArraysTableKind] = 2;
  ASSERT_NE(CreateTableForm(kArraysTableKind), nullptr);
  TablesState.TableRowCounts[kArraysTableKind] = 10;
  TablesState.TableRunOffset = 0;
  const TXyzRows zero = XyzSetupRows(kArraysTableKind);
  EXPECT_EQ(zero.First, 0);
  EXPECT_EQ(zero.Last, 9);
  EXPECT_EQ(zero.RowOffset, 1);
  EXPECT_EQ(zero.SpinMin, 0);
  EXPECT_EQ(zero.SpinMax, 9);
  TablesState.TableRunOffset = 1;
  const TXyzRows one = XyzSetupRows(kArraysTableKind);
  EXPECT_EQ(one.First, 1);
  EXPECT_EQ(one.Last, 10);
  EXPECT_EQ(one.SpinMax, 10);
  EXPECT_EQ(XyzTableRows(kLookupTableKind), 0) << "no lookup window";
  ResetTablesState();
}

}  // namespace
}  // namespace voq
