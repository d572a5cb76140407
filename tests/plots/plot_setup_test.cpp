/*
 * Exercises NewPlotLine, which turns a row range of two table columns into a curve hung on a plot,
 * together with the axis titles made alongside it and three helpers that format names and units. A
 * fixture owns the plot, the setup and two six-row columns; a test alters a few of these, calls
 * Make, then reads the curve chain, the result record and the alerts caught by the scripted
 * platform. The title tests extend that fixture with fixed screen metrics held in global state,
 * which they put back afterwards. Overlay cases need a first curve made before the overlay flag is
 * set.
 */
#include "plots/plot_setup.h"

#include <gtest/gtest.h>


#include "core/calc_state.h"
#include "core/number_format.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "plots/plots_state.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

// --- Curves ----------------------------------------------------------------------

class NewPlotLineTest : public ::testing::Test {
 protected:
  // Rows count from 1 and both ends are included, so rows 2 to 5 pick indexes 1 to 4. Y is the
  // square of X, so a shifted row shows up at once in the expected numbers.
  NewPlotLineTest() {
    setup.Prepared.FirstRow = 2;
    setup.Prepared.LastRow = 5;
    setup.Prepared.XColumn = 1;
    setup.Prepared.YColumn = 2;
    x.Values = {1, 2, 3, 4, 5, 6};
    y.Values = {1, 4, 9, 16, 25, 36};
  }
  // The curves form a chain of raw pointers, freed here. The head is still null after a test in
  // which each call was refused.
  ~NewPlotLineTest() override { DisposeCurveChain(plot.Axes.FirstCurve); }

  // The same result record is passed each time, so after a second call it describes that call
  // alone.
  bool Make() { return NewPlotLine(plot, setup, &x, &y, result); }

  ScriptedPlatform platform;
  // Refers to platform and so must be declared after it: members are destroyed in reverse order,
  // which ends the scope while the platform still exists.
  ScopedPlatform scoped{platform};
  TPlotRecord plot;
  TNewCurveSetup setup;
  TPlotSourceColumn x, y;
  TNewCurveResult result;
};

TEST_F(NewPlotLineTest, ChosenRowsBecomeThePoints) {
  ASSERT_TRUE(Make());
  const TPlotLineRecord* c = plot.Axes.FirstCurve;
  ASSERT_EQ(c, result.Curve);
  EXPECT_EQ(c->NPoints, 4);
  EXPECT_EQ(c->XValues, (std::vector<Extended>{2, 3, 4, 5}));
  EXPECT_EQ(c->YValues, (std::vector<Extended>{4, 9, 16, 25}));
  EXPECT_EQ(c->CurveNumber, 1);
  EXPECT_EQ(c->IsolineValue, -999);
  EXPECT_EQ(c->ColorSource, -1);
  EXPECT_EQ(c->Reserved234, -1);
  EXPECT_TRUE(c->XErrors.empty());
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(NewPlotLineTest, BlankCellIsRefusedNamingTheRow) {
  y.Values[3] = BlankValue;  // row 4
  EXPECT_FALSE(Make());
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Missing data in row 4");
  EXPECT_EQ(plot.Axes.FirstCurve, nullptr);

  // The Arrays table numbers its rows from TableRunOffset: with offset 0
  // the row offset is 1 - 0, and table row 4 is shown as 3.
  setup.RowOffset = 1;
  // The blank cell is still in place, so the same row is refused again. Alerts accumulate, which
  // is why the new one is read with back().
  EXPECT_FALSE(Make());
  EXPECT_EQ(platform.alerts.back().text, "Missing data in row 3");
}

TEST_F(NewPlotLineTest, ZeroOnALogAxisIsRefused) {
  setup.Prepared.YLog = 1;
  // Row 3 lies inside the range 2 to 5. The refusal leaves no half-made curve behind, as the null
  // chain below checks.
  y.Values[2] = 0;  // row 3
  EXPECT_FALSE(Make());
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Log of zero or negative number in row 3");
  EXPECT_EQ(platform.alerts[0].kind, kAlertErrorOk);
  EXPECT_EQ(plot.Axes.FirstCurve, nullptr);
}

TEST_F(NewPlotLineTest, MissingColumnIsAnInternalError) {
  EXPECT_FALSE(NewPlotLine(plot, setup, &x, nullptr, result));
  ASSERT_EQ(platform.alerts.size(), 1u);
  // The alert kind separates the two failures: bad data in a cell gives kAlertErrorOk, a null
  // column kAlertWarningOk.
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
  EXPECT_NE(platform.alerts[0].text.find("1001"), std::string::npos);
}

TEST_F(NewPlotLineTest, StringColumnGivesRowNumbers) {
  x.IsString = true;
  // Asked for on purpose: row numbers are drawn on a linear axis, so the request has to come back
  // as XLog 0.
  setup.Prepared.XLog = 1;
  ASSERT_TRUE(Make());
  const TPlotLineRecord* c = plot.Axes.FirstCurve;
  EXPECT_TRUE(result.XIsString);
  EXPECT_EQ(c->XValues, (std::vector<Extended>{2, 3, 4, 5}));
  // The scale reaches half a row beyond the points at each end: 2 - 0.5 = 1.5 and 5 + 0.5 = 5.5.
  EXPECT_EQ(c->XMin, 1.5L);
  EXPECT_EQ(c->XMax, 5.5L);
  EXPECT_EQ(c->XInterval, 1.0L);
  EXPECT_EQ(c->XStyle, 2);
  EXPECT_EQ(c->XLog, 0);
  EXPECT_EQ(c->XMinorTicks, 0);
}

TEST_F(NewPlotLineTest, SingleRowGivesOnePoint) {
  setup.Prepared.FirstRow = setup.Prepared.LastRow = 6;
  ASSERT_TRUE(Make());
  EXPECT_EQ(plot.Axes.FirstCurve->NPoints, 1);
  EXPECT_EQ(plot.Axes.FirstCurve->YValues, (std::vector<Extended>{36}));
}

TEST_F(NewPlotLineTest, ErrorValuesFollowTheUncertainties) {
  setup.Prepared.YErrorBars = 1;
  // Indexed by table row like the values, not by point: the blank at index 3 is row 4, which is
  // the third point, YErrors[2]. Being relative, each uncertainty is multiplied by its value, so
  // 0.1 x 4 gives 0.4.
  y.Uncertainties = {0.1L, 0.1L, 0.1L, BlankValue, 0.1L, 0.1L};
  y.RelativeUncertainty = true;
  ASSERT_TRUE(Make());
  const TPlotLineRecord* c = plot.Axes.FirstCurve;
  ASSERT_EQ(c->YErrors.size(), 4u);
  EXPECT_NEAR(double(c->YErrors[0]), 0.4, 1E-15);  // 0.1 of 4
  EXPECT_NEAR(double(c->YErrors[1]), 0.9, 1E-15);
  EXPECT_EQ(c->YErrors[2], 0);  // no uncertainty in row 4
  EXPECT_TRUE(c->XErrors.empty());
}

TEST_F(NewPlotLineTest, OverlayAppendsAndANewPlotStartsAgain) {
  ASSERT_TRUE(Make());
  setup.Overlay = true;
  setup.Prepared.CurveNumber = 2;
  ASSERT_TRUE(Make());
  ASSERT_NE(plot.Axes.FirstCurve->Next, nullptr);
  EXPECT_EQ(plot.Axes.FirstCurve->Next->CurveNumber, 2);
  // The setup still says curve number 2, yet the curve that starts the plot again is expected to
  // carry number 1.
  setup.Overlay = false;
  ASSERT_TRUE(Make());
  EXPECT_EQ(plot.Axes.FirstCurve->Next, nullptr);
  EXPECT_EQ(plot.Axes.FirstCurve->CurveNumber, 1);
}

TEST(TitleUnits, RaisedAndLoweredPartsAreClosed) {
  const struct {
    const char* units;
    const char* text;
  } cases[] = {
      {"[m^2]", "[m\\u2\\]"},
      {"m^2", "m\\u2"},
      {"kg_a/s", "kg\\da\\/s"},
      {"[m^3/kg]", "[m\\u3\\/kg]"},
      {"J/kg-K", "J/kg-K"},
      {"m^2^3", "m\\u2\\\\u3"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTitleUnits(c.units), c.text) << c.units;
  // Long units are cut at 255 characters.
  EXPECT_EQ(FormatTitleUnits(std::string(300, 'a')).size(), 255u);
}

TEST(TitleUnits, InfinitySignAfterUnderscoreSwitchesFont) {
  EXPECT_EQ(ApplyInfinityRule("T_\xA5"), "T_\\s\xA5");
  EXPECT_EQ(ApplyInfinityRule("T_a"), "T_a");
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// Titles: set the screen metrics and the default frame they are placed by.
class AxisTitleTest : public NewPlotLineTest {
 protected:
  // The old values are saved before the first one is overwritten. The frame comes out as 90 + 300
  // = 390 at the right and 30 + 200 = 230 at the bottom, the numbers the tests below build on.
  AxisTitleTest() {
    savedPrefs = ModelState.Preferences;
    savedLine = ModelState.ScreenLineHeight;
    savedChar = ModelState.ScreenCharWidth;
    savedStrip = PlotsState.PlotTabStripHeight;
    ModelState.ScreenLineHeight = 15;
    ModelState.ScreenCharWidth = 7;
    PlotsState.PlotTabStripHeight = 0;
    ModelState.Preferences.PlotLeft = 90;
    ModelState.Preferences.PlotTop = 30;
    ModelState.Preferences.PlotWidth = 300;
    ModelState.Preferences.PlotHeight = 200;
    setup.Prepared.XName = "x";
    setup.Prepared.YName = "y";
    setup.Prepared.YStyle = kStyleFixed;
    setup.Prepared.YDigits = 0;
    setup.Prepared.YMin = 0;
    setup.Prepared.YMax = 100;
    y.Units = "[m^2]";
  }
  // ModelState and PlotsState outlive the fixture, so without this the metrics would leak into
  // later tests.
  ~AxisTitleTest() override {
    ModelState.Preferences = savedPrefs;
    ModelState.ScreenLineHeight = savedLine;
    ModelState.ScreenCharWidth = savedChar;
    PlotsState.PlotTabStripHeight = savedStrip;
  }
  TPreferencesRecord savedPrefs;
  int32_t savedLine = 0, savedChar = 0;
  int16_t savedStrip = 0;
};

TEST_F(AxisTitleTest, FirstCurveGetsBothTitlesAroundTheDefaultFrame) {
  ASSERT_TRUE(Make());
  EXPECT_EQ(plot.Axes.FrameRect, (TSmallRect{90, 30, 390, 230}));
  ASSERT_EQ(plot.TextItems.size(), 2u);
  const TPlotTextRecord* xt = result.XTitle;
  const TPlotTextRecord* yt = result.YTitle;
  ASSERT_NE(xt, nullptr);
  ASSERT_NE(yt, nullptr);
  EXPECT_EQ(xt->Text, "x  \\");
  EXPECT_EQ(yt->Text, "y  [m\\u2\\]");
  EXPECT_EQ(xt->Orientation, 0);
  EXPECT_EQ(yt->Orientation, 1);
  EXPECT_EQ(xt->TextStyle, 1);
  EXPECT_EQ(xt->TextSize, ModelState.Preferences.PlotTextSize[1] * 5 / 4);
  // Below the frame by 6/5 of a line: 230 + 18.
  EXPECT_EQ(xt->TextRect.Top, 248);
  EXPECT_EQ(xt->TextRect.Right, kTextNotMeasured);
  // Left of the frame by the numbers' width ("100": 3 x 7 + 20) and a line.
  EXPECT_EQ(yt->TextRect.Left, 90 - 41 - 15);
}

TEST_F(AxisTitleTest, OverlayOnTheSameScalesMakesNoTitles) {
  ASSERT_TRUE(Make());
  setup.Overlay = true;
  setup.Prepared.CurveNumber = 2;
  ASSERT_TRUE(Make());
  EXPECT_EQ(plot.TextItems.size(), 2u);
  // The result pointers name only titles made by the latest call; those of the first curve must
  // not linger here.
  EXPECT_EQ(result.XTitle, nullptr);
  EXPECT_EQ(result.YTitle, nullptr);
}

TEST_F(AxisTitleTest, FirstCurveOnTheRightScaleGetsOnlyAYTitleAtTheRight) {
  ASSERT_TRUE(Make());
  setup.Overlay = true;
  setup.Prepared.CurveNumber = 2;
  setup.Prepared.YAxis = 2;
  ASSERT_TRUE(Make());
  EXPECT_EQ(result.XTitle, nullptr);
  ASSERT_NE(result.YTitle, nullptr);
  // Measured outward from the right edge of the frame at 390, with the same 41 pixels for the
  // numbers as on the left.
  EXPECT_EQ(result.YTitle->TextRect.Left, 390 + 41 - 5);
}

TEST_F(AxisTitleTest, UpperTitleAboveThirtyMovesThePlotDown) {
  ASSERT_TRUE(Make());
  setup.Overlay = true;
  setup.Prepared.CurveNumber = 2;
  setup.Prepared.XAxis = 2;
  ASSERT_TRUE(Make());
  ASSERT_NE(result.XTitle, nullptr);
  // 30 - 15 x 9/5 = 3 lies above 30: everything moves down by 27.
  EXPECT_EQ(result.XTitle->TextRect.Top, 30);
  EXPECT_EQ(plot.FrameTop, 57);
  EXPECT_EQ(plot.Axes.FrameRect.Bottom, 257);
  EXPECT_EQ(plot.TextItems[0]->TextRect.Top, 248 + 27);  // the lower title moved too
  // The marker is not a coordinate, so the shift of 27 must pass it by; otherwise it would no
  // longer compare equal and would look like a measured edge.
  EXPECT_EQ(plot.TextItems[0]->TextRect.Right, kTextNotMeasured);
}

TEST(FixedVarNameTest, NamesAreUnchangedWithoutFormatting) {
  EXPECT_EQ(FixedVarName("T_in", false), "T_in");
  EXPECT_EQ(FixedVarName("alpha", false), "alpha");
}

}  // namespace
}  // namespace voq
