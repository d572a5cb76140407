/*
 * Checks the calculations behind setting up a plot without drawing one: which rows and scale
 * intervals are accepted, how curves get their looks, how the macro lines read, and where titles,
 * legends and string labels land. Table fixtures compile a small program and build a parametric
 * table over its variables; settings and column choices then pass through the curve builder into a
 * plot record, whose curve chain and text items are inspected. Scale and label tests build their
 * records by hand. Tables, variables and screen metrics are global, so set-up and tear-down order
 * matters.
 */
#include "plotcalc/plot_setup_model.h"

#include <gtest/gtest.h>

#include "core/string_constants.h"
#include "language/language_state.h"
#include "model/display_fonts.h"
#include "plotcalc/plot_table_source.h"
#include "session/equation_editor.h"
#include "tables/table_fixture.h"

namespace voq {
namespace {

class PlotSetupModelTest : public voq::testing::TableTest {
 protected:
  // The program must be compiled before the table is made, because the columns are found by the
  // variables x and y. Six runs with only four filled give the tests a table whose end and whose
  // last data row differ.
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
  LanguageState.FirstRun = 1;
  TablesState.LastRun = 6;
  // The proposal starts from the last run, 6, and steps back over the blank rows 6 and 5 to row 4.
  // The spin limits still span the whole table, so the user may choose the blank rows.
  const TPlotSetupRows rows = PlotSetupRows(kParametricTableKind);
  EXPECT_EQ(rows.First, 1);
  EXPECT_EQ(rows.Last, 4);
  EXPECT_EQ(rows.SpinMin, 1);
  EXPECT_EQ(rows.SpinMax, 6);
}

TEST_F(PlotSetupModelTest, RunsOutsideTheTableAreRefused) {
  int16_t first = 0, last = 0;
  // The result is 1 when the first run lies outside the table, 2 when the last run comes before
  // the first, and 0 when the range is accepted. Only a last run that is too large is cut instead
  // of refused.
  EXPECT_EQ(CheckPlotRuns(kParametricTableKind, 0, 4, 0, first, last), 1);
  EXPECT_EQ(CheckPlotRuns(kParametricTableKind, 7, 7, 0, first, last), 1);
  EXPECT_EQ(CheckPlotRuns(kParametricTableKind, 4, 3, 0, first, last), 2);
  ASSERT_EQ(CheckPlotRuns(kParametricTableKind, 2, 99, 0, first, last), 0);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 6);  // cut to the table
  // Arrays numbering from 0: run 0 is row 1.
  TablesState.TableRowCounts[kArraysTableKind] = 3;
  // The fourth argument is added to both runs to get rows: runs 0 to 2 become rows 1 to 3, which
  // just fit the three rows set above. No arrays form is needed, since the row count is enough.
  ASSERT_EQ(CheckPlotRuns(kArraysTableKind, 0, 2, 1, first, last), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
}

TEST(PlotSetupModel, IntervalMustLieAboveZeroAndWithinTheRange) {
  // Both results start at -1, a value no case expects, so a call that left them unwritten would
  // fail. A refused interval must give 0 with five intervals.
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
  // A spline through y as a function of x needs distinct x values in one direction, rising or
  // falling. Equal neighbours therefore fail at the start of the column as well as in the middle.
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
  // Colours run through 0 when they wrap, symbols do not: both symbol functions go back to 1.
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
  // Table positions count from 0 and the numbers in the identifier from 1, so position 0 is PAR1
  // and position 1 of the lookup tables is LOOK2. The arrays table carries no number.
  const std::string id = PlotMacroTableId(kParametricTableKind, 0);
  // A new plot writes its colour as a number and an overlay writes it as a name, so Color=0 here
  // corresponds to Color=Black in an overlay line.
  EXPECT_EQ(NewPlotMacroLine(id, curve), "NewPlot  Table=PAR1  X=x  Y=y  Rows=1..10  Line=1  Symbol=1  Color=0");
  curve.YName = "z";
  curve.Symbol = 2;
  curve.Color = 1;
  EXPECT_EQ(OverlayPlotMacroLine(1, id, curve),
            "OverlayPlot 1 Table=PAR1  X=x  Y=z  Rows=1..10  Line=1  Symbol=2  Color=Blue");
  // The second Y axis adds RIGHT at the end of the line. Colour 16 still has a name, White, while
  // 17 is past the names and falls back to Black.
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

// Reports that recording is on, so the curve builder writes its lines, and keeps them in the order
// in which they arrive.
class LineRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return true; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class PlotSetupCurvesTest : public voq::testing::TableTest {
 protected:
  // Fills every cell of all four columns, so a curve fails only where a test blanks a cell itself.
  // The settings below are shared by the curves, and only the Y column changes from one to the
  // next.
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
  // The curves hang on the plot as a chain of raw pointers and are disposed of here, before the
  // base class takes the tables down.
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
  // The return value is the number of curves made. Only the first one starts a plot; the later
  // ones are recorded as overlays on plot 1, the number given in the settings.
  ASSERT_EQ(MakePlotSetupCurves(plot, s, ys, &recorder), 3);
  std::vector<int16_t> symbols, colors, numbers;
  for (const TPlotLineRecord* c = plot.Axes.FirstCurve; c != nullptr; c = c->Next) {
    symbols.push_back(c->Symbol);
    colors.push_back(c->Color);
    numbers.push_back(c->CurveNumber);
  }
  // Automatic symbols start at 1 and automatic colours at 0, so curve n gets symbol n and colour n
  // - 1.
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
  // The first call gives the plot a lower and a left scale with their titles. The overlay shares
  // that X scale, so only the right scale is new and only its title is added.
  ASSERT_EQ(MakePlotSetupCurves(plot, s, {ys[0]}, &recorder), 1);
  const size_t texts = plot.TextItems.size();
  s.Setup.Overlay = true;
  s.Setup.Prepared.YAxis = 2;
  ASSERT_EQ(MakePlotSetupCurves(plot, s, {ys[1]}, &recorder), 1);
  ASSERT_EQ(recorder.lines.size(), 2u);
  // Automatic looks are off here, so symbol 0 and black come straight from the prepared settings.
  EXPECT_EQ(recorder.lines[1], "OverlayPlot 1 Table=PAR1  X=x  Y=b  Rows=1..4  Line=1  Symbol=0  Color=Black  RIGHT");
  // Only a Y title, vertical and right of the frame.
  ASSERT_EQ(plot.TextItems.size(), texts + 1);
  EXPECT_EQ(plot.TextItems.back()->Orientation, 1);
  EXPECT_GT(plot.TextItems.back()->TextRect.Left, plot.FrameRight);
}

TEST_F(PlotSetupCurvesTest, AFailingColumnStopsButKeepsTheCurvesMade) {
  // Blanks row 3 of b, the second of the three columns. Column c stays complete, so a result of 1
  // shows that the work stops at the failure and does not go on to the next column.
  for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
    if (c->VariableIndex == ys[1].Column) c->SetCell(3, BlankValue);
  }
  EXPECT_EQ(MakePlotSetupCurves(plot, s, ys, &recorder), 1);
  EXPECT_EQ(recorder.lines.size(), 1u);
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_EQ(platform.alerts.back().text, "Missing data in row 3");
  // The curve that failed must not be left in the chain, or the plot would draw one with missing
  // data.
  EXPECT_EQ(plot.Axes.FirstCurve->Next, nullptr);
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// --- The scales of a plot being overlaid ------------------------------------------

TPlotLineRecord* AddScaledCurve(TPlotRecord& plot, int16_t xAxis, int16_t yAxis, Extended yMin, Extended yMax,
                                int16_t intervals, int16_t tableKind) {
  // The X limits are derived from the axis number, 10 to 15 for axis 1 and 20 to 25 for axis 2, so
  // a test can tell from the value which axis it was read from. The chain takes the new curve; the
  // pointer returned is only for looking at it.
  auto* c = new TPlotLineRecord;
  c->XAxis = xAxis;
  c->YAxis = yAxis;
  c->XMin = xAxis * 10;
  c->XMax = xAxis * 10 + 5;
  c->YMin = yMin;
  c->YMax = yMax;
  c->YIntervals = intervals;
  c->YInterval = (yMax - yMin) / intervals;
  c->TableKind = tableKind;
  // The tail points at the link and not at a curve, so an empty chain needs no case of its own and
  // curves stay in the order of the calls.
  TPlotLineRecord** tail = &plot.Axes.FirstCurve;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = c;
  return c;
}

TEST(PlotSetupScales, TheFirstCurveOfAnUpperOrRightScaleGivesItsSettingsToTheLaterOnes) {
  TPlotRecord plot;
  AddScaledCurve(plot, 1, 1, 0, 100, 5, 1);
  AddScaledCurve(plot, 2, 2, 0, 50, 5, 1);
  AddScaledCurve(plot, 1, 1, -10, 10, 4, 1);
  TPlotLineRecord* late = AddScaledCurve(plot, 2, 2, 1, 9, 8, 2);
  // Reading the scales also writes to the plot: the late curve came with 1 to 9 in eight intervals
  // and leaves with the 0 to 50 in five of the first right curve.
  const TPlotSetupScales s = ReadPlotScales(plot);
  EXPECT_EQ(s.CurveCount, 4);
  EXPECT_TRUE(s.HasUpperX);
  EXPECT_TRUE(s.HasRightY);
  // The lower and left scales: the last curve on them wins.
  EXPECT_EQ(s.Y1.Min, -10);
  EXPECT_EQ(s.Y1.Intervals, 4);
  EXPECT_EQ(s.X1.Min, 10);
  // The right scale is the first right curve's, and the later right curve
  // now agrees with it.
  EXPECT_EQ(s.Y2.Max, 50);
  EXPECT_EQ(s.X2.Min, 20);
  EXPECT_EQ(late->YMin, 0);
  EXPECT_EQ(late->YMax, 50);
  EXPECT_EQ(late->YIntervals, 5);
  // The table kind is the last curve's, 2, although the three curves before it have kind 1.
  EXPECT_EQ(s.TableKind, 2);
  EXPECT_EQ(s.Last, late);
}

TEST(PlotSetupScales, APlotWithoutCurvesOrANegativeKindReadsTheParametricTable) {
  TPlotRecord empty;
  const TPlotSetupScales none = ReadPlotScales(empty);
  EXPECT_EQ(none.CurveCount, 0);
  EXPECT_EQ(none.TableKind, 1);
  EXPECT_EQ(none.Last, nullptr);
  EXPECT_FALSE(none.HasRightY);
  TPlotRecord plot;
  AddScaledCurve(plot, 1, 1, 0, 1, 5, -1);  // a curve of no table (a property plot)
  EXPECT_EQ(ReadPlotScales(plot).TableKind, 1);
}

// --- String labels ----------------------------------------------------------------

class StringLabelsTest : public ::testing::Test {
 protected:
  // The screen metrics are global and this fixture has no table fixture beneath it to restore
  // them, so they are saved here and put back in TearDown. A frame of 400 by 300 pixels and four
  // points keep the label positions easy to work out.
  void SetUp() override {
    savedChar = ModelState.ScreenCharWidth;
    savedLine = ModelState.ScreenLineHeight;
    ModelState.ScreenCharWidth = 8;
    ModelState.ScreenLineHeight = 20;
    plot.FrameLeft = 100;
    plot.FrameRight = 500;
    plot.FrameTop = 50;
    plot.FrameBottom = 350;
    curve.FirstRow = 2;
    curve.LastRow = 5;
    curve.NPoints = 4;
  }
  void TearDown() override {
    ModelState.ScreenCharWidth = savedChar;
    ModelState.ScreenLineHeight = savedLine;
  }
  // Six pixels a character.
  static int32_t Width(const std::string& t) { return int32_t(t.size()) * 6; }
  // Left and top of each text item in the order of placement; blank labels make no item and so
  // leave no entry.
  std::vector<std::pair<int, int>> Places() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& item : plot.TextItems) out.emplace_back(item->TextRect.Left, item->TextRect.Top);
    return out;
  }
  int32_t savedChar = 0;
  int32_t savedLine = 0;
  TPlotRecord plot;
  TPlotLineRecord curve;
  // Element 0 belongs to the curve's first row, 2, so the texts cover rows 2 to 5.
  const std::vector<std::string> texts{"a", "bb", "", "dddd"};  // row 4 blank
};

TEST(StringLabelSkip, RowsTimesWidthOverTheFrame) {
  const struct {
    int32_t rows, width, frame, skip;
  } cases[] = {
      {10, 50, 400, 1},           // 500 px of labels on 400: every other one
      {8, 50, 400, 1},            // exactly full still skips one
      {7, 50, 400, 0},            // 350 px fit
      {0, 50, 400, 0},            // no rows
      {10, 50, 0, 0},             // a frame without width skips nothing
      {10000, 1000, 300, 33333},  // no overflow of rows × width
  };
  // Whole-number division gives the skip: 10 × 50 / 400 = 1.25 becomes 1 and 7 × 50 / 400 = 0.875
  // becomes 0. A frame of width 0 has to be dealt with before the division.
  for (const auto& c : cases) {
    EXPECT_EQ(StringLabelsNeededSkip(c.rows, c.width, c.frame), c.skip) << c.rows << " " << c.width << " " << c.frame;
  }
}

TEST_F(StringLabelsTest, AHorizontalSlotIsTheWidestLabelAndATurnedOneACharacterAndAHalf) {
  // "dddd" 24 px × 9 / 10 = 21, plus a character of 8.
  EXPECT_EQ(StringLabelSlot(texts, TLabelOrientation::Horizontal, Width), 29);
  // Turned labels need the same slot however long they are: 8 × 3 / 2 = 12. When all texts are
  // blank, the horizontal slot is just the one character of spacing, 8.
  EXPECT_EQ(StringLabelSlot(texts, TLabelOrientation::Vertical, Width), 12);
  EXPECT_EQ(StringLabelSlot(texts, TLabelOrientation::Diagonal, Width), 12);
  EXPECT_EQ(StringLabelSlot({"", ""}, TLabelOrientation::Horizontal, Width), 8);
}

TEST_F(StringLabelsTest, LabelsSitUnderTheirPointsAndSkipBlanksAndSkippedRows) {
  // Row r on the scale 1.5 .. 5.5 of a 400 px frame: p = 100 + 400 (i + 0.5) / 4
  // = 150, 250, (350), 450; a horizontal label centred, 20 / 5 = 4 px below.
  TStringLabelLook look;
  // Half the label width is taken from p: 150 - 3 = 147, 250 - 6 = 244 and 450 - 12 = 438. The
  // blank third label keeps its place on the scale, so "dddd" stays at 450. The null title means
  // there is nothing to push down.
  PlaceStringLabels(plot, curve, texts, 0, look, false, nullptr, Width);
  EXPECT_EQ(Places(), (std::vector<std::pair<int, int>>{{147, 354}, {244, 354}, {438, 354}}));
  EXPECT_EQ(plot.TextItems[2]->Text, "dddd");
  EXPECT_EQ(plot.TextItems[0]->Opaque, 0);
  EXPECT_EQ(plot.TextItems[0]->TextRect.Right, kTextNotMeasured);
  EXPECT_EQ(curve.XIntervals, 1);
  EXPECT_EQ(curve.XMinorTicks, 0);
  // Skipping one: the 2nd and 4th rows, one tick between labels.
  plot.TextItems.clear();
  // Placement appends to the text items, which is why they are cleared before each new call. With
  // a skip of 1 the interval becomes 1 + 1 = 2 rows, with one minor tick for the row passed over.
  PlaceStringLabels(plot, curve, texts, 1, look, false, nullptr, Width);
  EXPECT_EQ(Places(), (std::vector<std::pair<int, int>>{{244, 354}, {438, 354}}));
  EXPECT_EQ(curve.XIntervals, 2);
  EXPECT_EQ(curve.XInterval, 2);
  EXPECT_EQ(curve.XMinorTicks, 1);
}

TEST_F(StringLabelsTest, TurnedLabelsPushTheAxisTitleBelowThem) {
  TStringLabelLook look;
  look.Orientation = TLabelOrientation::Vertical;
  look.Size = 10;
  look.Style = 2;
  TPlotTextRecord title;
  title.TextRect.Top = 370;
  // Vertical: left p - 10, top 354 + 5; the lowest bottom 359 + 24 + 6.
  PlaceStringLabels(plot, curve, texts, 0, look, false, &title, Width);
  // The left edge depends only on p, not on the text, since a vertical label has the same
  // thickness whatever its length. The title starts at 370 and has to move to 359 + 24 + 6 = 389
  // to clear the longest label.
  EXPECT_EQ(Places(), (std::vector<std::pair<int, int>>{{140, 359}, {240, 359}, {440, 359}}));
  EXPECT_EQ(plot.TextItems[0]->Orientation, 1);
  EXPECT_EQ(plot.TextItems[0]->TextSize, 10);
  EXPECT_EQ(plot.TextItems[0]->TextStyle, 2);
  EXPECT_EQ(title.TextRect.Top, 389);
  // 45 degrees: left p - round(w cos 45), top 354 + round(w cos 45); w cos 45
  // = 4.24, 8.49, 16.97.
  plot.TextItems.clear();
  look.Orientation = TLabelOrientation::Diagonal;
  title.TextRect.Top = 300;
  // The title starts at 300, above the labels, so that a move can be seen.
  PlaceStringLabels(plot, curve, texts, 0, look, false, &title, Width);
  EXPECT_EQ(Places(), (std::vector<std::pair<int, int>>{{146, 358}, {242, 362}, {433, 371}}));
  EXPECT_EQ(plot.TextItems[0]->Angle, 45);
  // 371 + 6 = 377: the slant of the longest label is already part of its top, so its width is not
  // added a second time as it is for a vertical one.
  EXPECT_EQ(title.TextRect.Top, 377);
  // A title already lower stays.
  plot.TextItems.clear();
  title.TextRect.Top = 400;
  // The longest label would again ask for 377, but the title is only ever pushed down, so 400
  // stands.
  PlaceStringLabels(plot, curve, texts, 0, look, false, &title, Width);
  EXPECT_EQ(title.TextRect.Top, 400);
}

TEST_F(StringLabelsTest, AnUpperScaleLabelsAboveTheFrame) {
  // 50 - 20 × 3 / 4 = 35; a vertical label 10 higher, both turned ones at p - 10.
  const struct {
    TLabelOrientation orientation;
    std::pair<int, int> first;
  } cases[] = {{TLabelOrientation::Horizontal, {147, 35}},
               {TLabelOrientation::Vertical, {140, 25}},
               {TLabelOrientation::Diagonal, {140, 35}}};
  for (const auto& c : cases) {
    plot.TextItems.clear();
    TStringLabelLook look;
    look.Orientation = c.orientation;
    TPlotTextRecord title;
    // At 10 the title lies above where the lower scale would push it, so it would move if that
    // rule ran for an upper scale too.
    title.TextRect.Top = 10;
    PlaceStringLabels(plot, curve, texts, 0, look, true, &title, Width);
    ASSERT_EQ(plot.TextItems.size(), 3u);
    // The first label is enough to tell the three cases apart: its point is at 150, which gives
    // 150 - 3 = 147 when centred and 150 - 10 = 140 when turned.
    EXPECT_EQ(Places()[0], c.first) << int(c.orientation);
    EXPECT_EQ(title.TextRect.Top, 10) << "an upper scale leaves the lower title";
  }
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

class PlotSourceExtrasTest : public voq::testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    CompileOnly("y = x^2\n");
    form = MakeParametric({"x", "y"}, 4);
    ASSERT_NE(form, nullptr);
  }
  // Gives the variable record of the compiled program itself, so what a test sets through it is
  // what the plot functions read.
  TVariableRecord* Var(const char* name) { return ModelState.MainProgramUnit->Variable(VariableIndex(name)); }
  TTableForm* form = nullptr;
};

TEST_F(PlotSourceExtrasTest, ErrorBarsNeedRunUncertaintiesAndAnUncertainVariable) {
  const int32_t x = VariableIndex("x");
  const int32_t y = VariableIndex("y");
  // Each step adds one condition and checks again: uncertainties kept for the runs, a kind set for
  // the variable, then a value that is not blank. Only with all three are error bars offered.
  EXPECT_FALSE(PlotErrorBarsAvailable(kParametricTableKind, x, y)) << "no uncertainties kept";
  form->HasRunUncertainties = true;
  EXPECT_FALSE(PlotErrorBarsAvailable(kParametricTableKind, x, y)) << "no variable uncertain";
  Var("y")->UncertaintyKind = 0;
  EXPECT_FALSE(PlotErrorBarsAvailable(kParametricTableKind, x, y)) << "a blank uncertainty";
  Var("y")->Uncertainty = 0.1L;
  EXPECT_TRUE(PlotErrorBarsAvailable(kParametricTableKind, x, y));
  // Column 0 stands for no Y chosen, which leaves X to decide: x has no uncertainty, y has one.
  EXPECT_FALSE(PlotErrorBarsAvailable(kParametricTableKind, x, 0)) << "no Y chosen, X certain";
  EXPECT_TRUE(PlotErrorBarsAvailable(kParametricTableKind, y, 0)) << "an uncertain X";
  EXPECT_FALSE(PlotErrorBarsAvailable(kLookupTableKind, 1, 2));
}

TEST_F(PlotSourceExtrasTest, StringCellsGiveTheirConstantsAndBlanksEmptyTexts) {
  const size_t saved = CoreState.StringConstants.size();
  CoreState.StringConstants.push_back("steel");
  CoreState.StringConstants.push_back("copper");
  const int32_t y = VariableIndex("y");
  for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
    if (c->VariableIndex != y) continue;
    // A string cell holds the position of its constant counted from 1, so the first text added
    // after the saved ones is saved + 1. Row 3 is left blank on purpose.
    c->SetCell(1, Extended(saved + 1));
    c->SetCell(2, Extended(saved + 2));
    c->SetCell(4, 9999);  // a number naming no constant
  }
  EXPECT_EQ(StringColumnTexts(kParametricTableKind, y, 1, 4),
            (std::vector<std::string>{"steel", "copper", "", ""}));
  // Both row limits are included, so 2 to 2 gives one text.
  EXPECT_EQ(StringColumnTexts(kParametricTableKind, y, 2, 2), (std::vector<std::string>{"copper"}));
  // A missing column still gives one empty text for each row asked for, so the result always
  // matches the rows of the curve.
  EXPECT_EQ(StringColumnTexts(kParametricTableKind, 12345, 1, 2), (std::vector<std::string>{"", ""}))
      << "a missing column";
  // The list of constants is global and is cut back to its old length, which removes exactly the
  // two texts added here.
  CoreState.StringConstants.resize(saved);
}

}  // namespace
}  // namespace voq
