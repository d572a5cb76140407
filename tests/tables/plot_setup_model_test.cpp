#include "plotcalc/plot_setup_model.h"

#include <gtest/gtest.h>

#include "session/equation_editor.h"
#include "tables/table_fixture.h"

namespace voq {
namespace {

class PlotSetupModelTest : public voq::testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    CompileOnly("y = x^2\n");
    form = MakeParametric({"x", "y"}, 6);
    ASSERT_NE(form, nullptr);
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
      for (int32_t r = 1; r <= 4; ++r) c->SetCell(r, r);  // rows 5 and 6 stay blank
    }
  }
  TTableForm* form = nullptr;
};

TEST_F(PlotSetupModelTest, ProposedRunsStopAboveBlankRows) {
  FirstRun = 1;
  LastRun = 6;
  const TPlotSetupRows rows = PlotSetupRows(kParametricTableKind);
  EXPECT_EQ(rows.First, 1);
  EXPECT_EQ(rows.Last, 4);
  EXPECT_EQ(rows.SpinMin, 1);
  EXPECT_EQ(rows.SpinMax, 6);
}

TEST_F(PlotSetupModelTest, RunsOutsideTheTableAreRefused) {
  int16_t first = 0, last = 0;
  EXPECT_EQ(CheckPlotRuns(kParametricTableKind, 0, 4, 0, first, last), 1);
  EXPECT_EQ(CheckPlotRuns(kParametricTableKind, 7, 7, 0, first, last), 1);
  EXPECT_EQ(CheckPlotRuns(kParametricTableKind, 4, 3, 0, first, last), 2);
  ASSERT_EQ(CheckPlotRuns(kParametricTableKind, 2, 99, 0, first, last), 0);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 6);  // cut to the table
  // Arrays numbering from 0: run 0 is row 1.
  TableRowCounts[kArraysTableKind] = 3;
  ASSERT_EQ(CheckPlotRuns(kArraysTableKind, 0, 2, 1, first, last), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
}

TEST(PlotSetupModel, IntervalMustLieAboveZeroAndWithinTheRange) {
  Extended interval = -1;
  int16_t intervals = -1;
  const struct {
    bool isNumber;
    Extended value;
    bool enabled;
    bool ok;
    int16_t intervals;
  } cases[] = {
      {true, 20, true, true, 5},      // 0..100 in fives
      {true, 100, true, true, 1},     // equal to max - min: accepted
      {true, 100.5L, true, false, 5}, // above the range
      {true, 100.5L, false, true, 1}, // a locked edit is not checked against the range
      {true, 0, true, false, 5},
      {true, -5, true, false, 5},
      {false, 20, true, false, 5},    // "No data" is no number
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckScaleInterval(c.isNumber, c.value, 0, 100, c.enabled, interval, intervals), c.ok);
    EXPECT_EQ(intervals, c.intervals);
    EXPECT_EQ(interval, c.ok ? c.value : 0);
  }
}

TEST(PlotSetupModel, SplineFitNeedsAStrictlyMonotonicX) {
  EXPECT_TRUE(OktoSmooth({1, 2, 3, 4}, 4, false));
  EXPECT_TRUE(OktoSmooth({4, 3, 2, 1}, 4, false));
  EXPECT_FALSE(OktoSmooth({1, 2, 3, 4}, 4, true));  // bar plot
  EXPECT_FALSE(OktoSmooth({1, 2, 2, 4}, 4, false));
  EXPECT_FALSE(OktoSmooth({1, 1, 2, 3}, 4, false));
  EXPECT_FALSE(OktoSmooth({1, 3, 2, 4}, 4, false));
  EXPECT_FALSE(OktoSmooth({1, 2, 3, 0}, 4, false));  // the last row counts too
  EXPECT_TRUE(OktoSmooth({1, 2, 3, 0}, 3, false));   // rows past the table do not
}

TEST(PlotSetupModel, AutomaticLooksWrapAround) {
  EXPECT_EQ(NextAutoColor(0), 1);
  EXPECT_EQ(NextAutoColor(15), 0);
  EXPECT_EQ(NextAutoSymbol(1), 2);
  EXPECT_EQ(NextAutoSymbol(15), 1);
  EXPECT_EQ(OverlaySymbolAfter(3), 4);
  EXPECT_EQ(OverlaySymbolAfter(14), 1);
  EXPECT_EQ(OverlaySymbolAfter(17), 17);  // a bar keeps its fill
  EXPECT_EQ(OverlayColorAfter(14), 15);
  EXPECT_EQ(OverlayColorAfter(15), 0);
}

TEST(PlotSetupModel, MacroLines) {
  TPlotLineRecord curve;
  curve.XName = "x";
  curve.YName = "y";
  curve.FirstRow = 1;
  curve.LastRow = 10;
  curve.LineType = 1;
  curve.Symbol = 1;
  curve.Color = 0;
  const std::string id = PlotMacroTableId(kParametricTableKind, 0);
  EXPECT_EQ(NewPlotMacroLine(id, curve), "NewPlot  Table=PAR1  X=x  Y=y  Rows=1..10  Line=1  Symbol=1  Color=0");
  curve.YName = "z";
  curve.Symbol = 2;
  curve.Color = 1;
  EXPECT_EQ(OverlayPlotMacroLine(1, id, curve),
            "OverlayPlot 1 Table=PAR1  X=x  Y=z  Rows=1..10  Line=1  Symbol=2  Color=Blue");
  curve.YAxis = 2;
  curve.Color = 16;
  EXPECT_EQ(OverlayPlotMacroLine(3, PlotMacroTableId(kArraysTableKind, 0), curve),
            "OverlayPlot 3 Table=ARR  X=x  Y=z  Rows=1..10  Line=1  Symbol=2  Color=White  RIGHT");
  EXPECT_EQ(PlotMacroTableId(kLookupTableKind, 1), "LOOK2");
  EXPECT_EQ(PlotMacroTableId(kIntegralTableKind, 0), "INT1");
  EXPECT_EQ(MacroColorName(0), "Black");
  EXPECT_EQ(MacroColorName(17), "Black");
  EXPECT_EQ(MacroColorName(2), "Red");
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

class LineRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return true; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class PlotSetupCurvesTest : public voq::testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    CompileOnly("a = x\nb = 2*x\nc = 3*x\n");
    form = MakeParametric({"x", "a", "b", "c"}, 4);
    ASSERT_NE(form, nullptr);
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
      for (int32_t r = 1; r <= 4; ++r) c->SetCell(r, r);
    }
    s.TableKind = kParametricTableKind;
    s.PlotNumber = 1;
    s.Setup.Prepared.XColumn = int16_t(VariableIndex("x"));
    s.Setup.Prepared.XName = "x";
    s.Setup.Prepared.FirstRow = 1;
    s.Setup.Prepared.LastRow = 4;
    s.Setup.Prepared.LineType = 1;
    for (const char* name : {"a", "b", "c"}) ys.push_back({VariableIndex(name), name});
  }
  void TearDown() override {
    DisposeCurveChain(plot.Axes.FirstCurve);
    TableTest::TearDown();
  }
  TTableForm* form = nullptr;
  TPlotSetupCurves s;
  std::vector<TPlotSetupYColumn> ys;
  TPlotRecord plot;
  LineRecorder recorder;
};

TEST_F(PlotSetupCurvesTest, ThreeAutoColumnsNumberTheirLooksAndRecordOneNewPlotLine) {
  s.AutoSymbol = s.AutoColor = true;
  s.AddLegend = true;
  ASSERT_EQ(MakePlotSetupCurves(plot, s, ys, &recorder), 3);
  std::vector<int16_t> symbols, colors, numbers;
  for (const TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next) {
    symbols.push_back(c->Symbol);
    colors.push_back(c->Color);
    numbers.push_back(c->CurveNumber);
  }
  EXPECT_EQ(symbols, (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(colors, (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(recorder.lines,
            (std::vector<std::string>{"NewPlot  Table=PAR1  X=x  Y=a  Rows=1..4  Line=1  Symbol=1  Color=0",
                                      "OverlayPlot 1 Table=PAR1  X=x  Y=b  Rows=1..4  Line=1  Symbol=2  Color=Blue",
                                      "OverlayPlot 1 Table=PAR1  X=x  Y=c  Rows=1..4  Line=1  Symbol=3  Color=Red"}));
  // Two titles of the first curve, then three legend items.
  ASSERT_EQ(plot.TextItems.size(), 5u);
  EXPECT_EQ(plot.TextItems[4]->Text, "c");
  EXPECT_EQ(plot.TextItems[4]->LegendCurve, 3);
  EXPECT_EQ(plot.TextItems[4]->TextRect.Top, plot.FrameTop + 36);
  EXPECT_EQ(JoinYTitleProposal(ys), "a,  b,  c");
}

TEST_F(PlotSetupCurvesTest, OverlayOnANewRightScaleEndsItsLineWithRight) {
  ASSERT_EQ(MakePlotSetupCurves(plot, s, {ys[0]}, &recorder), 1);
  const size_t texts = plot.TextItems.size();
  s.Setup.Overlay = true;
  s.Setup.Prepared.YAxis = 2;
  ASSERT_EQ(MakePlotSetupCurves(plot, s, {ys[1]}, &recorder), 1);
  ASSERT_EQ(recorder.lines.size(), 2u);
  EXPECT_EQ(recorder.lines[1], "OverlayPlot 1 Table=PAR1  X=x  Y=b  Rows=1..4  Line=1  Symbol=0  Color=Black  RIGHT");
  // Only a Y title, vertical and right of the frame.
  ASSERT_EQ(plot.TextItems.size(), texts + 1);
  EXPECT_EQ(plot.TextItems.back()->Orientation, 1);
  EXPECT_GT(plot.TextItems.back()->TextRect.Left, plot.FrameRight);
}

TEST_F(PlotSetupCurvesTest, AFailingColumnStopsButKeepsTheCurvesMade) {
  for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
    if (c->VariableIndex == ys[1].Column) c->SetCell(3, BlankValue);
  }
  EXPECT_EQ(MakePlotSetupCurves(plot, s, ys, &recorder), 1);
  EXPECT_EQ(recorder.lines.size(), 1u);
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_EQ(platform.alerts.back().text, "Missing data in row 3");
  EXPECT_EQ(plot.Axes.FirstCurve->Next, nullptr);
}

}  // namespace
}  // namespace voq
