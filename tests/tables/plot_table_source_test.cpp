/*
 * Turns table columns into plot data, then into a curve and into proposed axis limits, and checks
 * each stage. The fixture compiles y = x^2 and fills a five-row parametric table, so the expected
 * numbers can be worked out by hand. PlotSourceColumnFromTable fills a column together with the
 * table number and header, and the curve test passes these on to NewPlotLine through the setup.
 * Tables and variables are shared state, so the program must be compiled before a table is made
 * from its names.
 */
#include "plotcalc/plot_table_source.h"

#include <gtest/gtest.h>

#include "tables/table_fixture.h"

namespace voq {
namespace {

class PlotTableSourceTest : public voq::testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    CompileOnly("y = x^2\n");
    form = MakeParametric({"x", "y"}, 5);
    // A fatal failure in SetUp makes the framework skip the test body, so no test follows a null
    // form.
    ASSERT_NE(form, nullptr);
    xIndex = VariableIndex("x");
    yIndex = VariableIndex("y");
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
      // Rows count from 1: row 4, for instance, holds 4 in x and 16 in y.
      for (int32_t r = 1; r <= 5; ++r) c->SetCell(r, c->VariableIndex == xIndex ? r : r * r);
    }
  }
  TTableForm* form = nullptr;
  int32_t xIndex = 0, yIndex = 0;
};

TEST_F(PlotTableSourceTest, ParametricColumnsByVariable) {
  ModelState.MainProgramUnit->Variable(yIndex)->Units = "m^2";
  TPlotSourceColumn column;
  // Starts at a value other than the expected 1, so the check below proves that the call wrote it.
  int32_t number = -1;
  TTableHeaderRecord* header = nullptr;
  ASSERT_TRUE(PlotSourceColumnFromTable(kParametricTableKind, yIndex, column, number, header));
  EXPECT_EQ(column.Values, (std::vector<Extended>{1, 4, 9, 16, 25}));
  EXPECT_FALSE(column.IsString);
  EXPECT_EQ(column.Units, "[m^2]");
  EXPECT_EQ(FormatTitleUnits(column.Units), "[m\\u2\\]");
  EXPECT_EQ(number, 1);
  EXPECT_EQ(header, TableHeader(kParametricTableKind, 1));
  EXPECT_TRUE(column.Uncertainties.empty());

  // A variable nobody tabulates is no column of the table.
  EXPECT_FALSE(PlotSourceColumnFromTable(kParametricTableKind, 999, column, number, header));
  EXPECT_FALSE(PlotSourceColumnFromTable(kLookupTableKind, 1, column, number, header));
}

TEST_F(PlotTableSourceTest, FixedUncertaintyGivesErrorValues) {
  TVariableRecord* v = ModelState.MainProgramUnit->Variable(yIndex);
  // Kind 1 with 0.5 gives the same 0.5 for each of the five rows, whatever the value in the row.
  v->UncertaintyKind = 1;
  v->Uncertainty = 0.5L;
  TPlotSourceColumn column;
  int32_t number = 0;
  TTableHeaderRecord* header = nullptr;
  ASSERT_TRUE(PlotSourceColumnFromTable(kParametricTableKind, yIndex, column, number, header));
  EXPECT_EQ(column.Uncertainties, (std::vector<Extended>(5, 0.5L)));
}

// From the table to a curve: rows 2..5 of x and y, then a blank in row 4.
TEST_F(PlotTableSourceTest, CurveFromTheTable) {
  TPlotSourceColumn x, y;
  TNewCurveSetup setup;
  ASSERT_TRUE(PlotSourceColumnFromTable(kParametricTableKind, xIndex, x, setup.TableNumber, setup.TableHeader));
  // Both calls write the same two setup fields; x and y come from one table, so the second call
  // leaves them equal.
  ASSERT_TRUE(PlotSourceColumnFromTable(kParametricTableKind, yIndex, y, setup.TableNumber, setup.TableHeader));
  // Both ends are included: rows 2 to 5 give 5 - 2 + 1 = 4 points, and y = 1 from row 1 is left
  // out.
  setup.Prepared.FirstRow = 2;
  setup.Prepared.LastRow = 5;
  setup.RowOffset = PlotRowOffset(kParametricTableKind);
  TPlotRecord plot;
  TNewCurveResult result;
  ASSERT_TRUE(NewPlotLine(plot, setup, &x, &y, result));
  EXPECT_EQ(plot.Axes.FirstCurve->NPoints, 4);
  EXPECT_EQ(plot.Axes.FirstCurve->YValues, (std::vector<Extended>{4, 9, 16, 25}));
  EXPECT_EQ(plot.Axes.FirstCurve->TableNumber, 1);
  // Empties the plot before the refused attempt, so that the null check at the end shows that the
  // second call added no curve.
  DisposeCurveChain(plot.Axes.FirstCurve);
  plot.TextItems.clear();

  for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
    if (c->VariableIndex == yIndex) c->SetCell(4, BlankValue);
  }
  // Values is a vector filled when the column was read, so y has to be read again to pick up the
  // blank.
  ASSERT_TRUE(PlotSourceColumnFromTable(kParametricTableKind, yIndex, y, setup.TableNumber, setup.TableHeader));
  EXPECT_FALSE(NewPlotLine(plot, setup, &x, &y, result));
  ASSERT_FALSE(platform.alerts.empty());
  // The message gives the table row, 4, not the third place within rows 2 to 5.
  EXPECT_EQ(platform.alerts.back().text, "Missing data in row 4");
  EXPECT_EQ(plot.Axes.FirstCurve, nullptr);
}

// The screenshot's table: y = x^2 over x = 1..10. By hand: X has range 9,
// step 1, 1..10, x = 90 -> 9 intervals; Y has range 99, step 10, 0..100,
// x = 10 -> 5 intervals of 20.
TEST_F(PlotTableSourceTest, ProposedScalesOfASquareTable) {
  form = MakeParametric({"x", "y"}, 10);
  ASSERT_NE(form, nullptr);
  for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
    for (int32_t r = 1; r <= 10; ++r) c->SetCell(r, c->VariableIndex == xIndex ? r : r * r);
  }
  const TAxisScale xs = ScaleTableColumns(kParametricTableKind, {xIndex}, false);
  EXPECT_EQ(xs.Min, 1);
  EXPECT_EQ(xs.Max, 10);
  EXPECT_EQ(xs.Intervals, 9);
  const TAxisScale ys = ScaleTableColumns(kParametricTableKind, {yIndex}, false);
  EXPECT_EQ(ys.Min, 0);
  EXPECT_EQ(ys.Max, 100);
  EXPECT_EQ(ys.Intervals, 5);
  EXPECT_EQ(ys.Digits, 0);
  // Several Y columns share one range: 1..100 over x and y.
  const TAxisScale both = ScaleTableColumns(kParametricTableKind, {xIndex, yIndex}, false);
  EXPECT_EQ(both.Max, 100);
  // No column has index 999, so the scale is flagged as having no data.
  EXPECT_TRUE(ScaleTableColumns(kParametricTableKind, {999}, false).NoData);
}

TEST(PlotRowOffsetTest, ArraysTableCountsFromItsRunOffset) {
  // Put back at the end because this test has no fixture to reset the shared state.
  const int32_t saved = TablesState.TableRunOffset;
  TablesState.TableRunOffset = 0;
  EXPECT_EQ(PlotRowOffset(kArraysTableKind), 1);
  EXPECT_EQ(PlotRowOffset(kParametricTableKind), 0);
  TablesState.TableRunOffset = saved;
}

}  // namespace
}  // namespace voq
