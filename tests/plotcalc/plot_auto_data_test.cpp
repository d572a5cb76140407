// Automatic plot data: the rounded scale of an automatic axis and the
// refresh of curves linked to table columns.
#include "plotcalc/plot_auto_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "../tables/table_fixture.h"
#include "plots/plot_records.h"
#include "session/document_reset.h"
#include "session/engine.h"
#include "session/session_state.h"

namespace voq {
namespace {

// Reference values: hand calculations of the rounding steps (step = power
// of ten below the range, outward rounding, the first of 9..4 intervals that
// divides the range, then the trimming of empty end intervals), worked
// through on paper for each row.
TEST(HotWireNiceScaleTest, LinearAndLogarithmicScales) {
  struct Case {
    bool log;
    Extended m0, M0;
    Extended min, max;
    int32_t intervals;
  };
  const Case cases[] = {
      {false, 0, 7.3L, 0, 8, 8},         // step 1, 0..8: 8 intervals of 1
      {false, 5, 5, 4.5L, 5.5L, 5},      // flat: widened by 0.9 and 1.1
      {false, 0, 100, 0, 100, 10},       // 5 intervals doubled, nothing to trim
      {false, 0, 0, -1, 1, 5},           // flat at zero: widened by 1 each way
      {false, -5, -5, -5.5L, -4.5L, 5},  // flat and negative: minimum stays below
      {false, -3.7L, 12.2L, -5, 12.5L, 7},  // -10..20 in 6, trimmed at both ends
      {false, 0.2L, 0.9L, 0.2L, 0.9L, 7},   // 0..1 in 10 trimmed to the data
      {true, 3, 450, 1, 1000, 5},
      {true, 0.02L, 0.5L, 0.01L, 1, 5},
  };
  for (const Case& c : cases) {
    const THotWireScale s = HotWireNiceScale(c.log, c.m0, c.M0);
    EXPECT_NEAR(double(s.Min), double(c.min), 1E-9 * std::max(1.0, std::fabs(double(c.min)))) << c.m0 << " " << c.M0;
    EXPECT_NEAR(double(s.Max), double(c.max), 1E-9 * std::max(1.0, std::fabs(double(c.max)))) << c.m0 << " " << c.M0;
    EXPECT_EQ(s.Intervals, c.intervals) << c.m0 << " " << c.M0;
    EXPECT_LT(s.Min, s.Max);
  }
}

TEST(HotWireNiceScaleTest, HugeValuesOneStepApartEndWithoutHanging) {
  // The step is far below the spacing of representable values at 1E40: the
  // outward rounding cannot move the ends and must still stop.
  const Extended a = 1E40L;
  const Extended b = std::nextafter(a, 2 * a);
  const auto start = std::chrono::steady_clock::now();
  const THotWireScale s = HotWireNiceScale(false, a, b);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_GT(s.Intervals, 0);
  EXPECT_LE(s.Min, s.Max);
  const THotWireScale flat = HotWireNiceScale(false, -BlankValue, BlankValue);
  EXPECT_GT(flat.Intervals, 0);
  // A non-positive minimum of a logarithmic axis is taken as 1E-6.
  const THotWireScale log = HotWireNiceScale(true, -4, 20);
  EXPECT_GT(log.Min, 0);
  EXPECT_LE(log.Min, 1E-6L * 1.000001L);
  EXPECT_NEAR(double(log.Max), 100, 1E-9);
}

// A lookup table of two columns (X, Y) shown in its window, and a curve
// linked to it.
class AutomaticPlotDataTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ResetEngineState();
    form = MakeLookup(2, 5, "Data");
    ASSERT_NE(form, nullptr);
    for (int32_t r = 1; r <= 5; ++r) SetRow(r, r - 1, 10.0L * r);
  }
  void TearDown() override {
    DisposeCurveChain(axes.FirstCurve);
    ResetEngineState();
    TableTest::TearDown();
  }
  void SetRow(int32_t r, Extended x, Extended y) {
    FindColumn(form->Columns, 1)->SetCell(r, x);
    FindColumn(form->Columns, 2)->SetCell(r, y);
  }
  void GrowTo(int32_t rows) {
    for (int32_t r = TablesState.TableRowCounts[2] + 1; r <= rows; ++r) SetRow(r, r - 1, 10.0L * r);
    TablesState.TableRowCounts[2] = rows;
  }
  TPlotLineRecord* AddCurve(bool allRows, bool automatic, int16_t points) {
    auto* c = new TPlotLineRecord;
    c->TableKind = kLookupTableKind;
    c->TableHeader = (*TablesState.TableLists[2])[0].get();
    c->XColumn = 1;
    c->YColumn = 2;
    c->AllRows = allRows;
    c->AutoUpdate = automatic;
    c->FirstRow = 1;
    c->LastRow = points;
    c->NPoints = points;
    c->XValues.assign(size_t(points), 0);
    c->YValues.assign(size_t(points), 0);
    c->XMin = -1;
    c->XMax = 1;
    TPlotLineRecord** at = &axes.FirstCurve;
    while (*at != nullptr) at = &(*at)->Next;
    *at = c;
    return c;
  }
  TTableForm* form = nullptr;
  TPlotAxesRecord axes;
};

TEST_F(AutomaticPlotDataTest, AllRowsFollowTheTableAFixedRangeKeepsItsCount) {
  TPlotLineRecord* all = AddCurve(true, true, 5);
  TPlotLineRecord* fixed = AddCurve(false, true, 5);
  EXPECT_TRUE(UpdateAutomaticPlotData(axes).Changed);
  EXPECT_EQ(all->YValues[4], 50);
  EXPECT_EQ(fixed->YValues[4], 50);

  GrowTo(8);
  EXPECT_TRUE(UpdateAutomaticPlotData(axes).Changed);
  ASSERT_EQ(all->NPoints, 8);
  ASSERT_EQ(all->XValues.size(), 8u);
  EXPECT_EQ(all->LastRow, 8);
  EXPECT_EQ(all->XValues[7], 7);
  EXPECT_EQ(all->YValues[7], 80);
  EXPECT_EQ(fixed->NPoints, 5);
  EXPECT_EQ(fixed->XValues.size(), 5u);

  // A changed cell inside the fixed range reaches both curves.
  SetRow(3, 2, 99);
  EXPECT_TRUE(UpdateAutomaticPlotData(axes).Changed);
  EXPECT_EQ(all->YValues[2], 99);
  EXPECT_EQ(fixed->YValues[2], 99);
  // Nothing moved since: no repaint or write-back is asked for.
  EXPECT_FALSE(UpdateAutomaticPlotData(axes).Changed);
}

TEST_F(AutomaticPlotDataTest, BlankCellsAreSkippedAndDoNotCountAsPoints) {
  SetRow(2, BlankValue, 20);
  SetRow(4, 3, BlankValue);
  TPlotLineRecord* all = AddCurve(true, true, 2);
  all->LastRow = 0;  // the table changed size since the curve was made
  UpdateAutomaticPlotData(axes);
  ASSERT_EQ(all->NPoints, 3);
  EXPECT_EQ(all->XValues, (std::vector<Extended>{0, 2, 4}));
  EXPECT_EQ(all->YValues, (std::vector<Extended>{10, 30, 50}));

  // A fixed range of 5 rows with two blank rows fills only its 3 points.
  TPlotLineRecord* fixed = AddCurve(false, true, 3);
  fixed->LastRow = 5;
  UpdateAutomaticPlotData(axes);
  EXPECT_EQ(fixed->YValues, (std::vector<Extended>{10, 30, 50}));
}

TEST_F(AutomaticPlotDataTest, FewerThanTwoCompleteRowsKeepTheOldValues) {
  for (int32_t r = 2; r <= 5; ++r) SetRow(r, BlankValue, BlankValue);
  TPlotLineRecord* all = AddCurve(true, true, 3);
  all->LastRow = 0;
  all->XValues = {7, 8, 9};
  UpdateAutomaticPlotData(axes);
  EXPECT_EQ(all->NPoints, 3);
  EXPECT_EQ(all->XValues, (std::vector<Extended>{7, 8, 9}));
}

TEST_F(AutomaticPlotDataTest, AutomaticAxesGetTheRoundedScaleAndShareIt) {
  for (int32_t r = 1; r <= 5; ++r) SetRow(r, 7.3L * (r - 1) / 4, 5);
  TPlotLineRecord* first = AddCurve(false, true, 5);
  // A curve that is not automatic keeps its values, and they count in the
  // axis's range.
  TPlotLineRecord* second = AddCurve(false, false, 5);
  second->XValues = {1, 2, 3, 4, 5};
  second->YValues.assign(5, 5);
  axes.AutoScale[1] = 1;
  axes.AutoScale[2] = 1;
  MarkDocumentUnchanged();
  EXPECT_TRUE(UpdateAutomaticPlotData(axes).Changed);
  EXPECT_EQ(first->XMin, 0);
  EXPECT_EQ(first->XMax, 8);
  EXPECT_EQ(first->XIntervals, 8);
  EXPECT_EQ(first->XInterval, 1);
  EXPECT_EQ(first->XStyle, kStyleAutomatic);
  EXPECT_NEAR(double(first->YMin), 4.5, 1E-12);
  EXPECT_NEAR(double(first->YMax), 5.5, 1E-12);
  EXPECT_EQ(first->YIntervals, 5);
  // The second curve takes the first's scale on both axes.
  EXPECT_EQ(second->XMin, 0);
  EXPECT_EQ(second->XMax, 8);
  EXPECT_EQ(second->YMin, first->YMin);
  EXPECT_EQ(second->YIntervals, 5);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

TEST_F(AutomaticPlotDataTest, LogarithmicAxisGetsWholeDecades) {
  const Extended ys[] = {3, 10, 50, 200, 450};
  for (int32_t r = 1; r <= 5; ++r) SetRow(r, r, ys[r - 1]);
  TPlotLineRecord* c = AddCurve(false, true, 5);
  c->YLog = 1;
  c->YDigits = 4;
  axes.AutoScale[2] = 1;
  UpdateAutomaticPlotData(axes);
  EXPECT_NEAR(double(c->YMin), 1, 1E-12);
  EXPECT_NEAR(double(c->YMax), 1000, 1E-9);
  EXPECT_EQ(c->YStyle, kStyleExponential);
  EXPECT_EQ(c->YDigits, 0);
}

TEST_F(AutomaticPlotDataTest, HugeColumnRescalesWithoutHanging) {
  const Extended big = 1E40L;
  for (int32_t r = 1; r <= 5; ++r) SetRow(r, r, r % 2 ? big : std::nextafter(big, 2 * big));
  TPlotLineRecord* c = AddCurve(false, true, 5);
  axes.AutoScale[2] = 1;
  EXPECT_TRUE(UpdateAutomaticPlotData(axes).Changed);
  EXPECT_LE(c->YMin, big);
  EXPECT_GT(c->YIntervals, 0);
}

TEST_F(AutomaticPlotDataTest, PlotWithoutAutomaticCurvesOrAxesIsLeftAlone) {
  TPlotLineRecord* c = AddCurve(true, false, 5);
  c->LastRow = 0;
  MarkDocumentUnchanged();
  EXPECT_FALSE(UpdateAutomaticPlotData(axes).Changed);
  EXPECT_EQ(c->XValues, std::vector<Extended>(5, 0));
  EXPECT_EQ(c->XMin, -1);
  EXPECT_TRUE(SessionState.DocumentUnchanged);
}

TEST_F(AutomaticPlotDataTest, RightAxisValuesLeaveTheLeftAxisUnscaled) {
  TPlotLineRecord* c = AddCurve(false, true, 5);
  c->YAxis = 2;
  c->YMin = -7;
  c->YMax = 7;
  axes.AutoScale[2] = 1;  // the left axis only
  UpdateAutomaticPlotData(axes);
  EXPECT_EQ(c->YMin, -7);
  EXPECT_EQ(c->YMax, 7);
  axes.AutoScale[3] = 1;
  SetRow(1, 0, 12);
  UpdateAutomaticPlotData(axes);
  EXPECT_EQ(c->YMin, 10);
  EXPECT_EQ(c->YMax, 50);
}

TEST_F(AutomaticPlotDataTest, DeletedTableUnlinksAClosedWindowOrMissingColumnSkips) {
  TPlotLineRecord* c = AddCurve(false, true, 5);
  c->XColumn = 9;  // no such column: the curve keeps its values
  EXPECT_FALSE(UpdateAutomaticPlotData(axes).Changed);
  EXPECT_EQ(c->XValues, std::vector<Extended>(5, 0));
  c->XColumn = 1;
  TTableHeaderRecord other;
  c->TableHeader = &other;  // not in the list any more
  EXPECT_FALSE(UpdateAutomaticPlotData(axes).Changed);
  EXPECT_EQ(c->TableHeader, nullptr);
}

// A parametric curve keys its columns by variable: a table whose columns
// hold the variables in another order than they were declared still
// refreshes the right column.
class ParametricAutoDataTest : public testing::TableTest {
 protected:
  void TearDown() override {
    ResetEngineState();
    TableTest::TearDown();
  }
};

TEST_F(ParametricAutoDataTest, ColumnsAreFoundByTheirVariable) {
  CompileOnly("a = 1\nb = 2\nc = 3\n");
  // Columns c, a: column 1 holds variable c, column 2 variable a.
  TTableForm* form = MakeParametric({"c", "a"}, 3);
  ASSERT_NE(form, nullptr);
  const int32_t a = VariableIndex("a"), c = VariableIndex("c");
  ASSERT_NE(a, 2);  // neither variable sits at its column number
  ASSERT_NE(c, 1);
  for (int32_t r = 1; r <= 3; ++r) {
    ColumnAtPosition(form->Columns, 1)->SetCell(r, 100 + r);  // c
    ColumnAtPosition(form->Columns, 2)->SetCell(r, r);        // a
  }
  TPlotAxesRecord axes;
  auto* curve = new TPlotLineRecord;
  axes.FirstCurve = curve;
  curve->TableKind = kParametricTableKind;
  curve->TableHeader = (*TablesState.TableLists[1])[0].get();
  curve->XColumn = int16_t(a);
  curve->YColumn = int16_t(c);
  curve->AutoUpdate = 1;
  curve->FirstRow = 1;
  curve->LastRow = 3;
  curve->NPoints = 3;
  curve->XValues.assign(3, 0);
  curve->YValues.assign(3, 0);
  EXPECT_TRUE(UpdateAutomaticPlotData(axes).Changed);
  EXPECT_EQ(curve->XValues, (std::vector<Extended>{1, 2, 3}));
  EXPECT_EQ(curve->YValues, (std::vector<Extended>{101, 102, 103}));
  DisposeCurveChain(axes.FirstCurve);
}

}  // namespace
}  // namespace voq
