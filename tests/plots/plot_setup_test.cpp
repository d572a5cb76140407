#include "plots/plot_setup.h"

#include <gtest/gtest.h>


#include "core/calc_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

// --- Curves ----------------------------------------------------------------------

class NewPlotLineTest : public ::testing::Test {
 protected:
  NewPlotLineTest() {
    setup.Prepared.FirstRow = 2;
    setup.Prepared.LastRow = 5;
    setup.Prepared.XColumn = 1;
    setup.Prepared.YColumn = 2;
    x.Values = {1, 2, 3, 4, 5, 6};
    y.Values = {1, 4, 9, 16, 25, 36};
  }
  ~NewPlotLineTest() override { DisposeCurveChain(plot.Axes.FirstCurve); }

  bool Make() { return NewPlotLine(plot, setup, &x, &y, result); }

  ScriptedPlatform platform;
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
  EXPECT_FALSE(Make());
  EXPECT_EQ(platform.alerts.back().text, "Missing data in row 3");
}

TEST_F(NewPlotLineTest, ZeroOnALogAxisIsRefused) {
  setup.Prepared.YLog = 1;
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
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
  EXPECT_NE(platform.alerts[0].text.find("1001"), std::string::npos);
}

TEST_F(NewPlotLineTest, StringColumnGivesRowNumbers) {
  x.IsString = true;
  setup.Prepared.XLog = 1;
  ASSERT_TRUE(Make());
  const TPlotLineRecord* c = plot.Axes.FirstCurve;
  EXPECT_TRUE(result.XIsString);
  EXPECT_EQ(c->XValues, (std::vector<Extended>{2, 3, 4, 5}));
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
  EXPECT_EQ(FormatTitleUnits(std::string(300, 'a')).size(), 255u);
}

TEST(TitleUnits, InfinitySignAfterUnderscoreSwitchesFont) {
  EXPECT_EQ(ApplyInfinityRule("T_\xA5"), "T_\\s\xA5");
  EXPECT_EQ(ApplyInfinityRule("T_a"), "T_a");
}

}  // namespace
}  // namespace voq
