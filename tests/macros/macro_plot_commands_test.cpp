// The plot commands of the macro language, run headless: the plots and
// curve records they leave, and the reports of bad lines.
#include "macros/macro_plot_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/text_utils.h"
#include "core/calc_state.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "model/model_state.h"
#include "output/palette.h"
#include "macros/macro_host.h"
#include "macros/macro_interpreter.h"
#include "plotcalc/plot_setup_model.h"
#include "model/document_settings.h"
#include "model/substance_base.h"
#include "plotcalc/property_plot_axes.h"
#include "plots/plot_delete.h"
#include "plots/plot_list.h"
#include "plots/plot_mod_axis.h"
#include "plots/plot_modify.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "properties/fluid_catalog.h"
#include "session/equation_editor.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/table_fixture.h"

namespace voq {
namespace {

// Macro host without windows. It counts the redraw requests and lets a test choose the screen
// resolution, so that frame sizes in pixels can be worked out by hand.
class PlotHost : public EngineMacroHost {
 public:
  void PlotsChanged(bool bringToFront) override {
    ++changes;
    if (bringToFront) ++broughtToFront;
  }
  int32_t LogicalDpi() const override { return dpi; }
  // The lines run one by one, outside any run: no log is opened.
  std::string MacroLogFile() const override { return std::string(); }
  int changes = 0;
  int broughtToFront = 0;
  // Pixels per inch handed to the commands that size a frame. A test may set it before running a
  // line; 96 holds until then.
  int32_t dpi = 96;
};

// Recorder that keeps the lines in memory. It reports that recording is on, so a dialog's engine
// half given a pointer to it writes down its command. The lines are open to the test, which can
// put earlier commands in front or play them back.
class LineRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return true; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// A parametric table of ten runs: T = 10, 20 .. 100, P = T/10 and V = 100 T,
// so each curve's range is known by hand.
class MacroPlotTest : public voq::testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The host is a member of the fixture and is registered by address, so TearDown must
    // unregister it before the fixture is destroyed.
    SetMacroHost(&host);
    CoreState.MacroPlayingFromWindow = false;
    // W is a variable of the equations but no column of the table.
    CompileOnly("P = T/10\nV = 100*T\nT = 10\nW = 2*T\n");
    form = MakeParametric({"T", "P", "V"}, 10);
    ASSERT_NE(form, nullptr);
    // Cells are filled by the column's variable and not by its place in the list, so the order of
    // the columns does not matter. Row 3, for example, holds T = 30, P = 3 and V = 3000.
    for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next) {
      for (int32_t r = 1; r <= 10; ++r) {
        const Extended t = 10.0L * r;
        const Extended v = c->VariableIndex == VariableIndex("T")   ? t
                           : c->VariableIndex == VariableIndex("P") ? t / 10
                                                                    : 100 * t;
        c->SetCell(r, v);
      }
    }
    // An error code left by the compile or the table setup would otherwise look like the result of
    // the first command under test.
    CoreState.CalcErrorCode = 0;
  }
  void TearDown() override {
    SetMacroHost(nullptr);
    CoreState.MacroPlayingFromWindow = false;
    TableTest::TearDown();
  }
  // Runs one line as the interpreter does.
  bool Run(const std::string& line) {
    // The result says that the line was taken as a command, not that it succeeded: refused lines
    // give true as well. A test must read CoreState.CalcErrorCode to learn of an error.
    bool handled = false;
    ExecuteMacroCommand(line, handled, true);
    return handled;
  }
  // Plot numbers count from 1, and the plot must exist because the list is indexed without a
  // check. The pointers are borrowed from the plot and end with it, so copy a record that has to
  // outlive a deletion.
  static std::vector<const TPlotLineRecord*> Curves(int32_t plot) {
    std::vector<const TPlotLineRecord*> out;
    for (const TPlotLineRecord* c = PlotsState.PlotList[size_t(plot - 1)]->Axes.FirstCurve; c != nullptr; c = c->Next)
      out.push_back(c);
    return out;
  }

  PlotHost host;
  TTableForm* form = nullptr;
};

TEST_F(MacroPlotTest, RecordedNewPlotLineDrawsTheChosenRows) {
  // This is the form the recorder writes, with mixed case, double blanks and equal signs; the
  // tests below mostly use blanks and capitals. Both must be understood. Rows 2..9 include both
  // ends, giving eight points from T = 20, P = 2 to T = 90, P = 9.
  ASSERT_TRUE(Run("NewPlot  Table=PAR1  X=T  Y=P  Rows=2..9  Line=1  Symbol=2  Color=Red"));
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
  const auto curves = Curves(1);
  ASSERT_EQ(curves.size(), 1u);
  const TPlotLineRecord& c = *curves[0];
  EXPECT_EQ(c.XName, "T");
  EXPECT_EQ(c.YName, "P");
  EXPECT_EQ(c.XColumn, VariableIndex("T"));
  EXPECT_EQ(c.FirstRow, 2);
  EXPECT_EQ(c.LastRow, 9);
  // The count stops the test when it is wrong, since front() and back() below may not be called on
  // empty vectors.
  ASSERT_EQ(c.NPoints, 8);
  EXPECT_EQ(c.XValues.front(), 20);
  EXPECT_EQ(c.YValues.back(), 9);
  EXPECT_EQ(c.LineType, 1);
  EXPECT_EQ(c.Symbol, 2);
  // The word Red is stored as colour number 2. The symbol size, Y axis, number style and digits
  // checked next are not on the line, so these are the defaults of a new curve.
  EXPECT_EQ(c.Color, 2);
  EXPECT_EQ(c.SymbolSize, 6);
  EXPECT_EQ(c.YAxis, 1);
  EXPECT_EQ(c.XStyle, kStyleAutomatic);
  EXPECT_EQ(c.XDigits, 3);
  // The axes cover the whole column (T 10..100, P 1..10), not only the rows drawn.
  EXPECT_LE(c.XMin, 10);
  EXPECT_GE(c.XMax, 100);
  EXPECT_LE(c.YMin, 1);
  EXPECT_GE(c.YMax, 10);
  EXPECT_GT(c.XIntervals, 0);
}

TEST_F(MacroPlotTest, ItemsOfTheCurveTakeTheirValuesOnlyWhenValid) {
  // SYMBOLSIZE outside 4..18 and a LINE that is not a number are ignored.
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X T Y P LINE X SYMBOLSIZE 30 SYMBOL 5 COLOR 25"));
  const TPlotLineRecord& a = *Curves(1)[0];
  // The X after LINE is taken as the bad value of LINE, so the line type keeps its default of 1.
  // Likewise SYMBOLSIZE 30 leaves the default size of 6, while the items after a bad value are
  // still read.
  EXPECT_EQ(a.LineType, 1);
  EXPECT_EQ(a.SymbolSize, 6);
  EXPECT_EQ(a.Symbol, 5);
  EXPECT_EQ(a.Color, 25);
  EXPECT_EQ(a.FirstRow, 1);
  EXPECT_EQ(a.LastRow, 10);
  // 18 is the upper end of the allowed sizes and is accepted. Of the range 0..12, both limits lie
  // outside the table's rows 1..10.
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X T Y P SYMBOLSIZE 18 ROWS 0..12"));
  const TPlotLineRecord& b = *Curves(2)[0];
  EXPECT_EQ(b.SymbolSize, 18);
  // Row limits outside the table keep the whole table.
  EXPECT_EQ(b.FirstRow, 1);
  EXPECT_EQ(b.LastRow, 10);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
}

TEST_F(MacroPlotTest, OverlayOnTheRightTakesTheDataRangeUntilARightCurveExists) {
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=P"));
  // Taken as a value before the overlays, so the later comparisons can show that curves added to
  // the plot did not stretch the left scale.
  const Extended leftMax = Curves(1)[0]->YMax;
  // With the number 0 the curve goes to the current plot, here plot 1.
  ASSERT_TRUE(Run("OVERLAYPLOT 0 TABLE PAR1 X=T Y=V RIGHT"));
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  auto curves = Curves(1);
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[1]->YAxis, 2);
  EXPECT_GE(curves[1]->YMax, 10000);  // V reaches 100 * 100
  EXPECT_EQ(curves[0]->YMax, leftMax);
  // A second right curve shares the first one's scale; a left overlay the
  // plot's first curve's.
  ASSERT_TRUE(Run("OVERLAYPLOT 1 TABLE PAR1 X=T Y=P RIGHT"));
  ASSERT_TRUE(Run("OVERLAYPLOT 1 TABLE PAR1 X=T Y=V"));
  curves = Curves(1);
  ASSERT_EQ(curves.size(), 4u);
  EXPECT_EQ(curves[2]->YAxis, 2);
  // P ends at 10, but the new curve takes the scale already set for V on the right. In the same
  // way the left overlay of V keeps the scale made for P, although V runs up to 10000.
  EXPECT_EQ(curves[2]->YMax, curves[1]->YMax);
  EXPECT_EQ(curves[3]->YAxis, 1);
  EXPECT_EQ(curves[3]->YMax, leftMax);
}

TEST_F(MacroPlotTest, RightOnANewPlotIsIgnored) {
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=P RIGHT"));
  EXPECT_EQ(Curves(1)[0]->YAxis, 1);
}

TEST_F(MacroPlotTest, OverlayOfAPlotThatDoesNotExistStopsTheRun) {
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=P"));
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=V"));
  ASSERT_TRUE(Run("OVERLAYPLOT 5 TABLE PAR1 X=T Y=V"));
  // Code 100 carries its text in CoreState.MessageText, while the numbered messages 371 to 373 in
  // the next test are fetched with GetMessageText.
  EXPECT_EQ(CoreState.CalcErrorCode, 100);
  EXPECT_EQ(CoreState.MessageText, "Plot Window 5 does not currently exist.");
  EXPECT_EQ(Curves(1).size(), 1u);
  EXPECT_EQ(Curves(2).size(), 1u);
}

TEST_F(MacroPlotTest, BadCurveLinesReportTheirMessage) {
  struct Case {
    const char* line;
    int32_t code;
    const char* message;
  };
  const Case cases[] = {
      {"NEWPLOT TABLE FOO1 X=T Y=P", 371, "Unrecognized plot option: NEWPLOT TABLE FOO1 X=T Y=P."},
      // Only one parametric table exists.
      {"NEWPLOT TABLE PAR3 X=T Y=P", 371, "Unrecognized plot option: NEWPLOT TABLE PAR3 X=T Y=P."},
      {"NEWPLOT TABLE PAR1 X=Q Y=P", 372, "Q is not in the Parametric table."},
      // A variable that is no column has nothing to plot either.
      {"NEWPLOT TABLE PAR1 X=T Y=W", 372, "W is not in the Parametric table."},
      {"NEWXYPLOT X=W Y=P", 372, "W is not in the Parametric table."},
      // No name after X: the line is shown, never an empty column name.
      {"NEWXYPLOT X", 371, "Unrecognized plot option: NEWXYPLOT X."},
      {"NEWXYPLOT TABLE PAR1 X=T Y", 371, "Unrecognized plot option: NEWXYPLOT TABLE PAR1 X=T Y."},
      {"NEWPLOT TABLE LOOK1 X=A Y=B", 372, "A is not in the Lookup table."},
      {"NEWPLOT TABLE INT1 X=T Y=P", 373, "Can not plot because Integral table does not exist."},
  };
  for (const Case& c : cases) {
    // Cleared for every case, since a code left by the previous line would hide a line that
    // reports nothing.
    CoreState.CalcErrorCode = 0;
    ASSERT_TRUE(Run(c.line)) << c.line;
    EXPECT_EQ(CoreState.CalcErrorCode, c.code) << c.line;
    // For LOOK1 the missing X column is named first, although B does not exist either. The texts
    // with code 371 repeat the whole line, followed by a full stop.
    EXPECT_EQ(GetMessageText(c.code), c.message) << c.line;
  }
  // Each is refused with its message alone: no internal error is shown.
  for (const RecordedAlert& alert : platform.alerts) {
    EXPECT_EQ(alert.text.find("Error 1001"), std::string::npos);
    EXPECT_EQ(alert.text.find(" is not in"), alert.text.find("  is not in")) << alert.text;
    EXPECT_EQ(alert.text.find("  is not in"), std::string::npos) << alert.text;
  }
  // Each new plot stays, empty.
  ASSERT_EQ(PlotsState.PlotList.size(), std::size(cases));
  for (int32_t n = 1; n <= int32_t(PlotsState.PlotList.size()); ++n) EXPECT_TRUE(Curves(n).empty());
}

TEST_F(MacroPlotTest, ARowRangeThatIsNotANumberStillMakesTheCurveThenStops) {
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=P ROWS A..3 COLOR RED"));
  EXPECT_EQ(CoreState.CalcErrorCode, 371);
  // The loop ended at the range: COLOR was not read.
  ASSERT_EQ(Curves(1).size(), 1u);
  // 1 is the default colour; RED would have stored 2.
  EXPECT_EQ(Curves(1)[0]->Color, 1);
}

// A plot with a left curve (P, 1..10) and a right one (V, 1000..10000).
class MacroAxisTest : public MacroPlotTest {
 protected:
  void SetUp() override {
    MacroPlotTest::SetUp();
    ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=P"));
    ASSERT_TRUE(Run("OVERLAYPLOT 0 TABLE PAR1 X=T Y=V RIGHT"));
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
  }
  // The curve is looked up again at each call, so the result shows the state after the latest
  // command. Both helpers read plot 1, whichever plot is current, and Right needs the second curve
  // to exist.
  const TPlotLineRecord& Left() { return *Curves(1)[0]; }
  const TPlotLineRecord& Right() { return *Curves(1)[1]; }
};

TEST_F(MacroAxisTest, MinorLogTicksCountOnlyAfterLog) {
  // Items take effect from left to right: TICKS239 comes while the axis is still linear and is
  // dropped, then LOG switches the scale. The second line has them in the order that works.
  ASSERT_TRUE(Run("MODIFYAX X TICKS239 LOG"));
  EXPECT_EQ(Left().XLog, 1);
  EXPECT_EQ(Left().XLogTicks, 0);
  ASSERT_TRUE(Run("MODIFYAXIS X LOG TICKS239"));
  // The curves of a plot share the X axis but each record holds its own copy of the settings, so a
  // change has to reach both the left and the right curve.
  for (const TPlotLineRecord* c : Curves(1)) {
    EXPECT_EQ(c->XLog, 1);
    EXPECT_EQ(c->XLogTicks, 1);
  }
  ASSERT_TRUE(Run("MODIFYAX X LINEAR"));
  EXPECT_EQ(Left().XLog, 0);
}

TEST_F(MacroAxisTest, EachYAxisChangesOnlyItsOwnCurvesUnlessAutoscaled) {
  const Extended rightMin = Right().YMin;
  // INT gives the distance between ticks and the record keeps the number of intervals: (20 - 0) /
  // 4 = 5.
  ASSERT_TRUE(Run("MODIFYAX Y MIN 0 MAX 20 INT 4"));
  EXPECT_EQ(Left().YMin, 0);
  EXPECT_EQ(Left().YMax, 20);
  EXPECT_EQ(Left().YIntervals, 5);
  EXPECT_EQ(Right().YMin, rightMin);
  ASSERT_TRUE(Run("MODIFYAX Y2 MIN 500 MAX 20000"));
  EXPECT_EQ(Right().YMax, 20000);
  EXPECT_EQ(Left().YMax, 20);
  // With the right axis's autoscale flag set, every curve follows.
  ASSERT_TRUE(Run("MODIFYAX Y2 AUTOSCALE MIN 1 MAX 2"));
  EXPECT_EQ(Left().YMax, 2);
  EXPECT_EQ(Right().YMax, 2);
  // The axis arrays of the plot are indexed by axis: element 3 belongs to Y2, as element 2 belongs
  // to Y in the label settings tested below.
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.AutoScale[3], 1);
}

TEST_F(MacroAxisTest, Y2OnAPlotWithoutRightCurvesChangesNothing) {
  // The new plot becomes the current one, so the MODIFYAX line without a PLOT item works on plot
  // 2, which has a left curve alone.
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=P"));
  const Extended max = Curves(2)[0]->YMax;
  ASSERT_TRUE(Run("MODIFYAX Y2 MIN 0 MAX 10"));
  EXPECT_EQ(Curves(2)[0]->YMax, max);
}

TEST_F(MacroAxisTest, FormatWinsOverShowScaleInEitherOrder) {
  for (const char* line : {"MODIFYAX Y FORMAT F2 SHOWSCALE OFF", "MODIFYAX Y SHOWSCALE OFF FORMAT F2"}) {
    ASSERT_TRUE(Run(line));
    EXPECT_EQ(Left().YStyle, kStyleFixed) << line;
    EXPECT_EQ(Left().YDigits, 2) << line;
  }
  ASSERT_TRUE(Run("MODIFYAX Y SHOWSCALE OFF"));
  // With no FORMAT on the line, SHOWSCALE OFF stores style 2, replacing the fixed style left by
  // the lines above.
  EXPECT_EQ(Left().YStyle, 2);
  // "E" exponential; a letter without digits gives 3; an unknown letter automatic.
  ASSERT_TRUE(Run("MODIFYAX X FORMAT E"));
  EXPECT_EQ(Left().XStyle, kStyleExponential);
  EXPECT_EQ(Left().XDigits, 3);
  ASSERT_TRUE(Run("MODIFYAX X FORMAT Q5"));
  EXPECT_EQ(Left().XStyle, kStyleAutomatic);
  // The digits after the unknown letter are still used: Q5 gives the automatic style with 5
  // digits.
  EXPECT_EQ(Left().XDigits, 5);
}

TEST_F(MacroAxisTest, DisplaySettingsGoToTheAxesBlock) {
  ASSERT_TRUE(Run("MODIFYAX Y SIZE 14 COLOR NAVY STYLE BOLDITALIC GRIDS ON"));
  // Label size, colour and style belong to the plot's axes block and are shared by its curves,
  // while the grid setting is kept in the curve record.
  const TPlotAxesRecord& axes = PlotsState.PlotList[0]->Axes;
  EXPECT_EQ(axes.LabelSize[2], 14);
  EXPECT_EQ(axes.LabelColor[2], 12);
  int16_t boldItalic = 0;
  // The expected value is packed by the program's own function, so the test does not depend on how
  // the flags are laid out.
  PackTextStyle(boldItalic, true, true, false);
  EXPECT_EQ(axes.LabelStyle[2], boldItalic);
  EXPECT_EQ(Left().YGrid, 1);
  ASSERT_TRUE(Run("MODIFYAX Y GRIDS OFF STYLE UNDERLINE"));
  EXPECT_EQ(Left().YGrid, 0);
  // The dialog records grid lines that are on as "Gridlines".
  ASSERT_TRUE(Run("ModifyAxis Y Plot=1 Gridlines Format=A3"));
  EXPECT_EQ(Left().YGrid, 1);
  // The style is still bold italic although STYLE UNDERLINE was given in between: that word left
  // the stored style as it was.
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.LabelStyle[2], boldItalic);
}

TEST_F(MacroAxisTest, BadAxisLinesAreReportedAndChangeNothing) {
  struct Case {
    const char* line;
    const char* message;
  };
  // INT 0 would divide the range by zero.
  const Case cases[] = {{"MODIFYAX Z MIN 0", "Unrecognized AXIS=Z"},
                        {"MODIFYAX Y PLOT 7 MIN 0", "PLOT 7 is not defined."},
                        {"MODIFYAX Y MIN ABC", "Illegal MIN=ABC"},
                        {"MODIFYAX Y MIN 0 MAX Z", "Illegal MAX=Z"},
                        {"MODIFYAX Y MIN 0 MAX 5 INT 0", "Illegal INT=0"},
                        {"MODIFYAX Y INT NAN", "Illegal INT=NAN"}};
  // A copy, not a reference, because Left() returns the live record that the lines below could
  // change.
  const TPlotLineRecord before = Left();
  CoreState.MacroPlayingFromWindow = true;
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    ASSERT_TRUE(Run(c.line)) << c.line;
    EXPECT_EQ(CoreState.CalcErrorCode, 100) << c.line;
    EXPECT_EQ(CoreState.MessageText, c.message) << c.line;
    // "MIN 0 MAX Z" has a good MIN before the bad MAX, and the minimum still must not change. The
    // values therefore have to be put in place after the whole line has been read without an
    // error.
    EXPECT_EQ(Left().YMin, before.YMin) << c.line;
    EXPECT_EQ(Left().YMax, before.YMax) << c.line;
    EXPECT_EQ(Left().YIntervals, before.YIntervals) << c.line;
  }
}

TEST_F(MacroAxisTest, PlotItemWorksOnThatPlot) {
  ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=P"));
  ASSERT_EQ(PlotsState.CurrentPlotNumber, 2);
  ASSERT_TRUE(Run("MODIFYAX X PLOT 1 MIN 5 MAX 50"));
  // The PLOT item also makes that plot the current one, so later lines without a plot number work
  // on plot 1.
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
  EXPECT_EQ(Left().XMax, 50);
  // Plot 2 has the same T axis, whose maximum is at least 100, so 50 could appear here only if the
  // command had changed the wrong plot.
  EXPECT_NE(Curves(2)[0]->XMax, 50);
}

TEST_F(MacroAxisTest, ModifyPlotSizesTheFrameAtTheScreensDpi) {
  // Hand calculation: 10 cm = 3.937 in; 3.937 x 0.875 x 96 = 330.7 -> 331;
  // 8 cm: 264.6 -> 265; at 120 dpi 10 cm: 413.4 -> 413, 3 in: 315.
  struct Case {
    int32_t dpi;
    const char* line;
    int32_t width, height;  // -1: unchanged
  };
  const Case cases[] = {{96, "MODIFYPLOT WIDTH 10 CM HEIGHT 8 CM", 331, 265},
                        {120, "MODIFYPLOT 1 WIDTH 10 CM HEIGHT 3 IN", 413, 315},
                        {96, "MODIFYPLOT WIDTH 10 CM", 331, -1},
                        {96, "MODIFYPLOT HEIGHT 2 X", -1, 168}};
  for (const Case& c : cases) {
    host.dpi = c.dpi;
    // Read again for each case because the cases build on one another: the third line keeps the
    // height of 315 set by the second, and the fourth keeps the width of 331 set by the third.
    const TSmallRect before = PlotsState.PlotWorkingCopy.Axes.FrameRect;
    ASSERT_TRUE(Run(c.line)) << c.line;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.line;
    const TSmallRect r = PlotsState.PlotList[0]->Axes.FrameRect;
    EXPECT_EQ(r.Left, before.Left) << c.line;
    EXPECT_EQ(r.Top, before.Top) << c.line;
    EXPECT_EQ(r.Right - r.Left, c.width >= 0 ? c.width : before.Right - before.Left) << c.line;
    // The unknown unit X in the last case is taken as inches: 2 x 0.875 x 96 = 168.
    EXPECT_EQ(r.Bottom - r.Top, c.height >= 0 ? c.height : before.Bottom - before.Top) << c.line;
    // The plot record holds the right edge a second time, and the two must stay equal.
    EXPECT_EQ(PlotsState.PlotList[0]->FrameRight, r.Right) << c.line;
  }
}

TEST_F(MacroAxisTest, ModifyPlotTextItemsFollowTheFrame) {
  const TPlotRecord& plot = *PlotsState.PlotList[0];
  ASSERT_FALSE(plot.TextItems.empty());
  const int32_t leftBefore = plot.TextItems[0]->TextRect.Left;
  const int32_t frameLeft = plot.Axes.FrameRect.Left;
  const int32_t oldWidth = plot.Axes.FrameRect.Right - frameLeft;
  // At the default 96 dpi the frame becomes 2 x 0.875 x 96 = 168 pixels wide.
  ASSERT_TRUE(Run("MODIFYPLOT WIDTH 2 IN"));
  const int32_t newWidth = plot.Axes.FrameRect.Right - frameLeft;
  ASSERT_NE(newWidth, oldWidth);
  // A text keeps its relative place: its distance from the frame's left edge is scaled by new
  // width over old width. In a frame 400 wide, a text 40 pixels in would move to 40 x 168 / 400 =
  // 16.8, so 17. One pixel is allowed for rounding.
  const long expected = frameLeft + std::lround(double(leftBefore - frameLeft) * newWidth / oldWidth);
  EXPECT_NEAR(plot.TextItems[0]->TextRect.Left, expected, 1);
}

TEST_F(MacroAxisTest, BadModifyPlotLinesAreReported) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {{"MODIFYPLOT 4 WIDTH 3", "PLOT 4 is not defined"},
                        {"MODIFYPLOT WIDTH ABC CM", "Unrecognized Width ABC"},
                        {"MODIFYPLOT WIDTH 3 IN HEIGHT ?", "Unrecognized Height ?"}};
  const TSmallRect before = PlotsState.PlotList[0]->Axes.FrameRect;
  CoreState.MacroPlayingFromWindow = true;
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    ASSERT_TRUE(Run(c.line)) << c.line;
    EXPECT_EQ(CoreState.CalcErrorCode, 100) << c.line;
    EXPECT_EQ(CoreState.MessageText, c.message) << c.line;
  }
  // The last case gives a good width before the bad height. The frame as a whole is unchanged, so
  // the width may not be applied ahead of the error.
  EXPECT_TRUE(PlotsState.PlotList[0]->Axes.FrameRect == before);
}

TEST_F(MacroPlotTest, DeletePlotTakesANumberOrTheCurrentPlot) {
  // The symbol number marks each plot, so the survivors can be told apart after the plots are
  // renumbered.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Run("NEWPLOT TABLE PAR1 X=T Y=P SYMBOL " + std::to_string(i + 1)));
  ASSERT_EQ(PlotsState.PlotList.size(), 3u);
  ASSERT_TRUE(Run("DELETEPLOT 9"));
  EXPECT_EQ(PlotsState.PlotList.size(), 3u);
  ASSERT_TRUE(Run("DELETEPLOT 2"));
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  // Deleting plot 2 moves the third plot down to number 2, which its symbol 3 shows. A number past
  // the list, like the 9 above, deletes nothing.
  EXPECT_EQ(Curves(2)[0]->Symbol, 3);
  // Plot 1 is shown after a deletion; a word is a beep and the current plot.
  platform.ticks = 5000;
  ASSERT_EQ(PlotsState.CurrentPlotNumber, 1);
  ASSERT_TRUE(Run("DELETEPLOT X"));
  EXPECT_EQ(platform.beeps, 1);
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(Curves(1)[0]->Symbol, 3);
  // Leading blanks and small letters are accepted, and a missing number means the current plot,
  // here the last one left.
  ASSERT_TRUE(Run("  deleteplot"));
  EXPECT_TRUE(PlotsState.PlotList.empty());
}

// Plots changed through the Modify Axis, Modify Plot and Delete Plot
// dialogs' engine halves while recording, then rebuilt from the recorded
// lines alone into equal curve records and frames.
TEST_F(MacroPlotTest, RecordedDialogLinesRebuildTheChangedPlots) {
  LineRecorder recorder;
  const std::vector<std::string> made = {"NEWPLOT TABLE PAR1 X=T Y=P SYMBOL 3 COLOR NAVY",
                                         "NEWPLOT TABLE PAR1 X=T Y=V", "NEWPLOT TABLE PAR1 X=P Y=V"};
  for (const std::string& line : made) ASSERT_TRUE(Run(line));
  // Typed lines do not pass through the recorder. They are put in by hand so that the list holds
  // the whole history that the replay needs.
  recorder.lines = made;
  // Plot 2: its left Y scale through Modify Axis.
  ShowPlot(2);
  {
    TModAxisModel axis;
    ASSERT_TRUE(axis.Open(2));
    axis.fields.AutoScale = false;
    axis.fields.Min = "0";
    axis.fields.Max = "12000";
    axis.fields.MinModified = axis.fields.MaxModified = true;
    // The recorded line carries the interval, while the curve record also keeps the count: 12000 /
    // 3000 = 4, checked at the end.
    axis.fields.Interval = "3000";
    axis.fields.StyleLetter = 'F';
    axis.fields.Digits = 1;
    axis.fields.Size = "14";
    axis.fields.Color = 5;
    axis.fields.Bold = true;
    axis.fields.Log = false;
    // None means that no field was refused; any other value would name the field at fault.
    ASSERT_EQ(axis.Ok(&recorder), TModAxisField::None);
  }
  MPRFreshen(2);
  // Plot 2: its frame through Modify Plot, in centimetres.
  {
    TModPlotModel modify;
    ASSERT_TRUE(modify.Open(false));
    modify.Controls.Width = "12.0";
    modify.Controls.Height = "7.5";
    modify.OkBtnClick(&recorder);
  }
  MPRFreshen(2);
  // Plot 1 deleted through the Delete Plot list.
  DeleteSelectedPlots({true, false, false}, &recorder);
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  MPRFreshen(PlotsState.CurrentPlotNumber);

  // The state is kept as packed bytes because the records themselves are released by DisposeAll
  // below. Each plot here has one curve, so the first curve is enough.
  std::vector<std::vector<uint8_t>> curves, axes;
  for (const auto& plot : PlotsState.PlotList) {
    std::vector<uint8_t> c(kPlotLineRecordSize), a(kPlotAxesRecordSize);
    PackPlotLineRecord(*plot->Axes.FirstCurve, c.data());
    PackPlotAxesRecord(plot->Axes, a.data());
    curves.push_back(c);
    axes.push_back(a);
  }
  // Three typed lines, then one each for the axis, the frame and the deletion.
  ASSERT_EQ(recorder.lines.size(), 6u);
  // rfind with start position 0 can match only at the beginning, so this tests the start of the
  // line and leaves its remaining items open.
  EXPECT_EQ(recorder.lines[3].rfind("ModifyAxis Y Plot=2 Min=0 Max=12000 Int=3000 Size=14 Style=Bold Color=Maroon", 0),
            0u)
      << recorder.lines[3];
  EXPECT_EQ(recorder.lines[4].rfind("ModifyPlot 2 Width=12.0 cm Height=7.5 cm", 0), 0u) << recorder.lines[4];
  EXPECT_EQ(recorder.lines[5], "DeletePlot 1");

  // Plots, working copy and current number are all reset, so the replay starts from nothing and
  // its first plot is number 1 again, as the recorded numbers expect.
  DisposeAll();
  DropWorkingCopy();
  PlotsState.CurrentPlotNumber = 0;
  for (const std::string& line : recorder.lines) {
    ASSERT_TRUE(Run(line)) << line;
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << line << ": " << CoreState.MessageText;
  }
  MPRFreshen(PlotsState.CurrentPlotNumber);
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  for (size_t i = 0; i < PlotsState.PlotList.size(); ++i) {
    std::vector<uint8_t> c(kPlotLineRecordSize), a(kPlotAxesRecordSize);
    PackPlotLineRecord(*PlotsState.PlotList[i]->Axes.FirstCurve, c.data());
    PackPlotAxesRecord(PlotsState.PlotList[i]->Axes, a.data());
    // Collects the positions of the differing bytes, so a failure points to the field of the
    // record and not merely to the plot.
    std::string differ;
    for (size_t k = 0; k < c.size(); ++k)
      if (c[k] != curves[i][k]) differ += " " + std::to_string(k);
    EXPECT_EQ(differ, "") << "plot " << i + 1 << ": offsets of the curve record that differ";
    EXPECT_EQ(a, axes[i]) << "plot " << i + 1;
  }
  // The changed scale survived: 0..12000 in four intervals, fixed with one digit.
  const TPlotLineRecord& changed = *PlotsState.PlotList[0]->Axes.FirstCurve;
  EXPECT_EQ(changed.YMax, 12000);
  EXPECT_EQ(changed.YIntervals, 4);
  EXPECT_EQ(changed.YInterval, 3000);
  EXPECT_EQ(changed.YStyle, kStyleFixed);
  EXPECT_EQ(changed.YDigits, 1);
}

// Plots made through the dialogs' engine halves, recorded, then rebuilt
// from the recorded lines alone.
TEST_F(MacroPlotTest, RecordedSetupLinesRebuildTheSameCurves) {
  LineRecorder recorder;
  TPlotRecord* plot = CreateMPRPtr();
  ASSERT_NE(plot, nullptr);
  TPlotSetupCurves s;
  s.TableKind = kParametricTableKind;
  s.PlotNumber = 1;
  // A reference into the setup, so the assignments below fill the curve settings that
  // MakePlotSetupCurves uses.
  TPlotLineRecord& c = s.Setup.Prepared;
  c.XColumn = int16_t(VariableIndex("T"));
  c.XName = "T";
  c.FirstRow = 3;
  c.LastRow = 8;
  c.LineType = 2;
  c.Symbol = 4;
  c.Color = 13;
  // The result is the number of curves made, one for the single Y column in the list.
  ASSERT_EQ(MakePlotSetupCurves(*plot, s, {{VariableIndex("V"), "V"}}, &recorder), 1);
  ASSERT_EQ(recorder.lines.size(), 1u);
  // Copied before the plot is disposed of, because the record ends with its plot.
  const TPlotLineRecord original = *plot->Axes.FirstCurve;
  DisposePlot(1);
  ASSERT_TRUE(PlotsState.PlotList.empty());
  ASSERT_TRUE(Run(recorder.lines[0])) << recorder.lines[0];
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  const TPlotLineRecord& replayed = *Curves(1)[0];
  EXPECT_EQ(replayed.XName, original.XName);
  EXPECT_EQ(replayed.YName, original.YName);
  EXPECT_EQ(replayed.FirstRow, original.FirstRow);
  EXPECT_EQ(replayed.LastRow, original.LastRow);
  EXPECT_EQ(replayed.LineType, original.LineType);
  EXPECT_EQ(replayed.Symbol, original.Symbol);
  EXPECT_EQ(replayed.Color, original.Color);
  // Rows 3 to 8 give six points, T = 30 to 80 and V = 3000 to 8000. Comparing the values as well
  // shows that the replay read the same cells and not just the same settings.
  EXPECT_EQ(replayed.XValues, original.XValues);
  EXPECT_EQ(replayed.YValues, original.YValues);
}

// A fluid whose property-plot lines are short straight runs, so PROPPLOT is
// tested without computing a real chart.
class StraightFluid : public TSubstanceBase {
 public:
  // The list of requests belongs to the fixture and is held by reference, so it can still be read
  // when the fluid object is gone.
  explicit StraightFluid(std::vector<int32_t>& requests) : requests_(requests) {}
  void Done() override {}
  void PlotLines(int32_t request, TPlotLinesRequest& q) override {
    requests_.push_back(request);
    // Request 1 is answered with the values of two isolines and no points. Other requests get a
    // five-point line.
    if (request == 1) {
      q.IsolineCount = 2;
      q.IsolineValues[0] = 1;
      q.IsolineValues[1] = 2;
      return;
    }
    q.CurveX.clear();
    q.CurveY.clear();
    for (int32_t k = 1; k <= 5; ++k) {
      q.CurveX.push_back(100 * k);
      // The last digit of the request shifts the line, so curves from different requests can be
      // told apart: request 23 starts at 13, request 24 at 14.
      q.CurveY.push_back(10 * k + request % 10);
    }
    q.PointCount = 5;
  }

 private:
  std::vector<int32_t>& requests_;
};

class MacroPropPlotTest : public MacroPlotTest {
 protected:
  void SetUp() override {
    MacroPlotTest::SetUp();
    // Units and plot kind are global state. Fixing them gives each test the same start, whatever
    // ran before.
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
    SessionState.PropertyPlotKind = kPropertyPlotTs;
    // The factory captures the fixture, so TearDown clears it before the fixture goes. Each call
    // hands out a new fluid that writes into the same list of requests.
    MacrosState.Seams.PropPlotObjectFactory = [this](int32_t) { return new StraightFluid(requests); };
  }
  void TearDown() override {
    MacrosState.Seams.PropPlotObjectFactory = nullptr;
    MacroPlotTest::TearDown();
  }
  std::vector<int32_t> requests;
};

TEST_F(MacroPropPlotTest, TypeWordsChooseThePlotAndFillBothFamilies) {
  ASSERT_TRUE(Run("PROPPLOT R134a TH 2 100 300 1 0.5 DOQLINES"));
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  EXPECT_EQ(SessionState.PropertyPlotKind, kPropertyPlotTh);
  EXPECT_EQ(SessionState.PropertyPlotLineTexts[0], "100");
  EXPECT_EQ(SessionState.PropertyPlotLineTexts[1], "300");
  // Both families share one array: the first fills the slots from 0, the second the slots from 10.
  // The 0.5 of the second family is therefore in slot 10.
  EXPECT_EQ(SessionState.PropertyPlotLineTexts[10], "0.5");
  EXPECT_TRUE(SessionState.PropertyPlotLineChecks[0]);
  EXPECT_TRUE(SessionState.PropertyPlotLineChecks[1]);
  EXPECT_FALSE(SessionState.PropertyPlotLineChecks[2]);
  EXPECT_TRUE(SessionState.PropertyPlotLineChecks[10]);
  EXPECT_FALSE(SessionState.PropertyPlotLineChecks[11]);
  EXPECT_EQ(SessionState.PropertyPlotQualityLines, 1);
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.PlotList[0]->PlotName.rfind("T-h", 0), 0u) << PlotsState.PlotList[0]->PlotName;
  EXPECT_FALSE(requests.empty());
  // An unknown type keeps T-h; the tail that is not DOQLINES clears the
  // quality lines.
  ASSERT_TRUE(Run("PROPPLOT R134A XY 1 200 0 NONE"));
  EXPECT_EQ(SessionState.PropertyPlotKind, kPropertyPlotTh);
  EXPECT_EQ(SessionState.PropertyPlotQualityLines, 0);
  // The second line gives one value, so the check left in slot 1 by the first line must be
  // cleared, or an old 300 would be drawn again.
  EXPECT_FALSE(SessionState.PropertyPlotLineChecks[1]);
  ASSERT_EQ(PlotsState.PlotList.size(), 2u);
  EXPECT_EQ(PlotsState.PlotList[1]->PlotName.rfind("T-h", 0), 0u) << PlotsState.PlotList[1]->PlotName;
}

TEST_F(MacroPropPlotTest, CountsTheSlotsCannotHoldAreRefused) {
  ASSERT_TRUE(Run("PROPPLOT R134A TS 1 100 0 "));
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  const auto texts = SessionState.PropertyPlotLineTexts;
  const auto checks = SessionState.PropertyPlotLineChecks;
  CoreState.MacroPlayingFromWindow = true;
  // The first line has eleven values in the first family, the second line in the second. Without
  // the limit, the eleventh value of the first family would land in slot 10, which belongs to the
  // second.
  for (const char* line : {"PROPPLOT R134A TS 11 1 2 3 4 5 6 7 8 9 10 11 0 ",
                           "PROPPLOT R134A TS 1 150 11 1 2 3 4 5 6 7 8 9 10 11 "}) {
    CoreState.CalcErrorCode = 0;
    ASSERT_TRUE(Run(line));
    EXPECT_EQ(CoreState.CalcErrorCode, 100) << line;
    EXPECT_EQ(CoreState.MessageText, "PROPPLOT: 11 lines of one kind; at most 10 are kept.") << line;
    EXPECT_EQ(SessionState.PropertyPlotLineTexts, texts) << line;
    EXPECT_EQ(SessionState.PropertyPlotLineChecks, checks) << line;
  }
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
}

// The line's end ends its last part as a blank does: a line typed without
// its trailing blank is played (it was dropped, the run going on as if it
// had drawn). A line that ends before every part is given draws nothing
// and is an error naming it, which stops the run; the remembered lines
// stay as they were.
TEST_F(MacroPropPlotTest, TheLinesEndEndsItsLastPartAndALineCutShortIsAnError) {
  struct TCase {
    const char* Line;
    bool Plotted;
  };
  const TCase cases[] = {
      {"PROPPLOT R134A TS 0 0", true},
      {"PROPPLOT R134A TS 1 100 0", true},
      {"PROPPLOT R134A TS 1 100 1 0.5", true},
      {"PROPPLOT R134A TS 0 0 ", true},
      {"PROPPLOT R134A TS 1 100 0 DOQLINES", true},
      {"PROPPLOT", false},
      {"PROPPLOT R134A", false},
      {"PROPPLOT R134A TS", false},
      {"PROPPLOT R134A TS 1 100", false},
      {"PROPPLOT R134A TS 1 100 ", false},
      {"PROPPLOT R134A TS 2 100", false},
      {"PROPPLOT R134A TS 0 2 0.5", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    CoreState.CalcErrorCode = 0;
    const size_t before = PlotsState.PlotList.size();
    // Remembered for each case, since a played line replaces the texts and a refused one must
    // leave them alone.
    const auto texts = SessionState.PropertyPlotLineTexts;
    ASSERT_TRUE(Run(c.Line));
    EXPECT_EQ(PlotsState.PlotList.size(), before + (c.Plotted ? 1 : 0));
    if (c.Plotted) {
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    } else {
      EXPECT_EQ(CoreState.CalcErrorCode, 100);
      // The message quotes the line without its outer blanks, so the case with a trailing blank is
      // compared with the trimmed text.
      EXPECT_EQ(CoreState.MessageText,
                "PROPPLOT: the line ends before the fluid, the plot type and both counts with their values are "
                "given: " +
                    TrimBlanksAndTabs(c.Line));
      EXPECT_EQ(SessionState.PropertyPlotLineTexts, texts);
    }
  }
}

// A property plot made through the Property Plot dialog's command while
// recording is made again, curve for curve, by its recorded line.
TEST_F(MacroPropPlotTest, RecordedPropertyPlotLineRebuildsTheSameCurves) {
  LineRecorder recorder;
  TPropertyPlotChoices c;
  c.CatalogRow = FindSubstanceRow("R134a");
  ASSERT_GT(c.CatalogRow, 0);
  c.PlotKind = kPropertyPlotTs;
  c.Checked1[0] = true;
  c.Texts1[0] = "100";
  c.Checked1[1] = true;
  c.Texts1[1] = "500";
  c.Checked2[0] = true;
  c.Texts2[0] = "0.9";
  c.QualityChecked = true;
  TPropertyPlotBuilder builder;
  // The dialog and the replayed line must draw with the same artificial fluid, or their curves
  // could not be compared.
  builder.ObjectFactory = MacrosState.Seams.PropPlotObjectFactory;
  ASSERT_TRUE(builder.OKBtnClick(c, &recorder).Made);
  ASSERT_EQ(recorder.lines.size(), 1u);
  std::vector<std::vector<uint8_t>> original;
  // All curves are packed in list order before the plots are disposed of, so their number and
  // order are compared along with their contents.
  for (const TPlotLineRecord* k = PlotsState.PlotList[0]->Axes.FirstCurve; k != nullptr; k = k->Next) {
    std::vector<uint8_t> bytes(kPlotLineRecordSize);
    PackPlotLineRecord(*k, bytes.data());
    original.push_back(bytes);
  }
  DisposeAll();
  DropWorkingCopy();
  SessionState.PropertyPlotKind = kPropertyPlotPv;  // the line must choose T-s itself
  ASSERT_TRUE(Run(recorder.lines[0])) << recorder.lines[0];
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  ASSERT_EQ(PlotsState.PlotList.size(), 1u);
  std::vector<std::vector<uint8_t>> replayed;
  for (const TPlotLineRecord* k = PlotsState.PlotList[0]->Axes.FirstCurve; k != nullptr; k = k->Next) {
    std::vector<uint8_t> bytes(kPlotLineRecordSize);
    PackPlotLineRecord(*k, bytes.data());
    replayed.push_back(bytes);
  }
  EXPECT_EQ(replayed, original) << recorder.lines[0];
}

}  // namespace
}  // namespace voq
