// The Modify Axis dialog's engine half: the scale mapping that keeps text
// items and objects at their data coordinates, the field checks in their
// order, the copy to the curves that share a scale, the macro line and
// Cancel.
#include "plots/plot_mod_axis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/equation_editor.h"

namespace voq {
namespace {

class AxisMacroRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return true; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// Hand calculations on the frame (100, 60)-(420, 360): 320 pixels across,
// 300 pixels up. Linear: p = origin + round(extent (v - min) / (max - min));
// log: the same in decimal logarithms.
TEST(ScaleToPixelTest, HandCalculatedPixels) {
  const TPlotFrame frame{100, 60, 420, 360};
  struct Case {
    bool log;
    int32_t axis;
    Extended value, min, max;
    int32_t pixel;
  };
  const Case cases[] = {
      {false, 1, 5, 0, 10, 260},      // 100 + 320 * 0.5
      {false, 1, 0, 0, 10, 100},      // the minimum is the frame's left
      {false, 1, 10, 0, 10, 420},
      {false, 2, 50, 0, 100, 210},    // 360 - 300 * 0.5
      {false, 2, 100, 0, 100, 60},    // the maximum is the frame's top
      {false, 1, -1, 0, 10, 68},      // 100 - 32: left of the frame
      {true, 1, 10, 1, 1000, 207},    // 100 + round(320 / 3) = 100 + 107
      {true, 2, 100, 1, 10000, 210},  // 360 - 300 * 2 / 4
      {false, 1, 1e6L, 0, 10, 32600}, // limited to the 16-bit range
      {false, 1, -1e6L, 0, 10, -32600},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleToPixel(frame, c.log, c.axis, c.value, c.min, c.max), c.pixel)
        << c.log << " " << c.axis << " " << static_cast<double>(c.value);
}

TEST(ScaleToPixelTest, PixelToScaleIsTheInverse) {
  const TPlotFrame frame{100, 60, 420, 360};
  EXPECT_NEAR(static_cast<double>(PixelToScale(frame, false, 1, 260, 0, 10)), 5.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(PixelToScale(frame, false, 2, 210, 0, 100)), 50.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(PixelToScale(frame, false, 1, 68, 0, 10)), -1.0, 1e-12);
  // 100 + 320 * 2/3 of three decades: 10^2 at pixel 313.33; pixel 313 is
  // 10^(3 * 213 / 320) = 10^1.996875 = 99.283.
  EXPECT_NEAR(static_cast<double>(PixelToScale(frame, true, 1, 313, 1, 1000)), 99.283, 1e-3);
  // A frame of no width cannot be inverted: the minimum, not a NaN.
  EXPECT_EQ(PixelToScale(TPlotFrame{100, 60, 100, 360}, false, 1, 150, 2, 9), 2);
}

// Plot 1 on the frame (100, 60)-(420, 360): curve 1 on the lower X and left
// Y scales 0..10 and 0..100, curve 2 on the upper X (20..40) and right Y
// (0..1.5, three intervals) scales, curve 3 on the lower X and left Y scales.
class ModAxisTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    TPlotRecord* r = CreateMPRPtr();
    ASSERT_NE(r, nullptr);
    r->PlotName = "Pressure drop";
    r->Axes.FrameRect = {100, 60, 420, 360};
    r->FrameLeft = 100, r->FrameTop = 60, r->FrameRight = 420, r->FrameBottom = 360;
    r->Axes.LabelSize = {10, 11, 12, 13};
    TPlotLineRecord** at = &r->Axes.FirstCurve;
    for (int k = 1; k <= 3; ++k) {
      auto* c = new TPlotLineRecord;
      c->CurveNumber = static_cast<int16_t>(k);
      c->XMax = 10, c->XInterval = 2, c->XIntervals = 5;
      c->YMax = 100, c->YInterval = 20, c->YIntervals = 5;
      c->XStyle = c->YStyle = 1;
      c->XDigits = c->YDigits = 1;
      if (k == 2) {
        c->XAxis = 2, c->XMin = 20, c->XMax = 40, c->XStyle = 0, c->XDigits = 2;
        c->YAxis = 2, c->YMin = 0, c->YMax = 1.5L, c->YInterval = 0, c->YIntervals = 3;
      }
      *at = c;
      at = &c->Next;
    }
    ShowPlot(1);
    ASSERT_EQ(PlotsState.CurrentPlotNumber, 1);
  }
  void TearDown() override { ResetPlotsState(); }
  TPlotLineRecord& Curve(int k) {
    TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
    for (int i = 1; i < k; ++i) c = c->Next;
    return *c;
  }
  TModAxisModel model;
};

TEST_F(ModAxisTest, OpeningLoadsTheChosenScale) {
  ASSERT_TRUE(model.Open(1));
  EXPECT_EQ(model.Caption(), "Modify Axis for Pressure drop");
  EXPECT_TRUE(model.UpperXEnabled());
  EXPECT_TRUE(model.RightYEnabled());
  EXPECT_EQ(model.fields.Min, "0.0");
  EXPECT_EQ(model.fields.Max, "10.0");
  EXPECT_EQ(model.fields.Interval, "2.0");
  EXPECT_EQ(model.fields.StyleLetter, 'F');
  EXPECT_EQ(model.fields.Size, "11");
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 1 | 2 | 4) << "Undo in the Plot window reverts the dialog";
  ASSERT_EQ(model.ChooseScale(0), TModAxisField::None);
  EXPECT_EQ(model.fields.Min, "2.00E+01");
  EXPECT_EQ(model.fields.StyleLetter, 'E');
  EXPECT_EQ(model.fields.Size, "10");
  ASSERT_EQ(model.ChooseScale(3), TModAxisField::None);
  EXPECT_EQ(model.fields.Interval, "0.5") << "no interval stored: the range over the count";
}

TEST_F(ModAxisTest, CaptionIsCutTo96Characters) {
  PlotsState.PlotWorkingCopy.PlotName = std::string(120, 'p');
  ASSERT_TRUE(model.Open(1));
  EXPECT_EQ(model.Caption().size(), 96u);
}

TEST_F(ModAxisTest, NoPlotShownCannotOpen) {
  ResetPlotsState();
  EXPECT_FALSE(model.Open(1));
}

TEST_F(ModAxisTest, ScaleWithoutACurveLeavesTheFieldsAsTheyAre) {
  Curve(2).XAxis = 1;
  Curve(2).YAxis = 1;
  ASSERT_TRUE(model.Open(1));
  EXPECT_FALSE(model.UpperXEnabled());
  EXPECT_FALSE(model.RightYEnabled());
  model.fields.Min = "kept";
  model.fields.MinModified = true;
  EXPECT_EQ(model.ChooseScale(0), TModAxisField::Min) << "the lower scale is applied first";
  model.fields.Min = "0.0";
  EXPECT_EQ(model.ChooseScale(0), TModAxisField::None);
  EXPECT_EQ(model.Scale(), 1) << "no upper X scale: the lower one stays";
  EXPECT_EQ(model.fields.Max, "10.0");
}

// The checks in their order, each with the field that takes the focus.
TEST_F(ModAxisTest, FieldChecksInOrder) {
  struct Case {
    const char* what;
    const char* min;
    const char* max;
    const char* interval;
    bool log;
    const char* minor;
    const char* size;
    TModAxisField refused;
  };
  const Case cases[] = {
      {"maximum equal to the minimum", nullptr, "0", "2", false, "0", "11", TModAxisField::Max},
      {"maximum below the minimum", nullptr, "-1", "2", false, "0", "11", TModAxisField::Max},
      {"minimum not a number", "x", nullptr, "2", false, "0", "11", TModAxisField::Min},
      {"maximum not a number", nullptr, "ten", "2", false, "0", "11", TModAxisField::Max},
      // The maximum's test runs only on a typed maximum: a minimum above
      // the unchanged maximum reaches the interval's test.
      {"minimum above an unchanged maximum", "20", nullptr, "2", false, "0", "11", TModAxisField::Interval},
      {"interval equal to the range", nullptr, nullptr, "10", false, "0", "11", TModAxisField::Interval},
      {"interval zero", nullptr, nullptr, "0", false, "0", "11", TModAxisField::Interval},
      {"interval negative", nullptr, nullptr, "-2", false, "0", "11", TModAxisField::Interval},
      {"log scale from 0", nullptr, nullptr, "2", true, "0", "11", TModAxisField::Min},
      {"minor count negative", nullptr, nullptr, "2", false, "-1", "11", TModAxisField::Minor},
      {"minor count a word", nullptr, nullptr, "2", false, "two", "11", TModAxisField::Minor},
      {"size 0", nullptr, nullptr, "2", false, "0", "0", TModAxisField::Size},
      {"size a word", nullptr, nullptr, "2", false, "0", "abc", TModAxisField::Size},
      {"empty minor count is 0", nullptr, nullptr, "2", false, "", "11", TModAxisField::None},
  };
  for (const Case& c : cases) {
    TModAxisModel m;
    ASSERT_TRUE(m.Open(1));
    if (c.min != nullptr) m.fields.Min = c.min, m.fields.MinModified = true;
    if (c.max != nullptr) m.fields.Max = c.max, m.fields.MaxModified = true;
    m.fields.Interval = c.interval;
    m.LogClicked(c.log);
    m.fields.Minor = c.minor;
    m.fields.Size = c.size;
    EXPECT_EQ(m.Apply(nullptr), c.refused) << c.what;
    EXPECT_EQ(m.DocumentChanged, c.refused == TModAxisField::None) << c.what;
    m.Cancel();
  }
}

TEST_F(ModAxisTest, MinimumAboveUnchangedMaximumPassesOnALogScale) {
  // No interval on a log scale, so nothing refuses 20 .. 10.
  ASSERT_TRUE(model.Open(1));
  model.fields.Min = "20";
  model.fields.MinModified = true;
  model.LogClicked(true);
  EXPECT_EQ(model.Apply(nullptr), TModAxisField::None);
  EXPECT_EQ(Curve(1).XMin, 20);
  EXPECT_EQ(Curve(1).XLog, 1);
}

TEST_F(ModAxisTest, HalfTheRangeGivesTwoIntervalsAndEmptyMinorIsZero) {
  ASSERT_TRUE(model.Open(2));
  model.fields.Interval = "50";
  model.fields.Minor = "";
  model.GridClicked(true);
  model.MinorPanelClicked();  // grid lines per division
  ASSERT_EQ(model.Apply(nullptr), TModAxisField::None);
  EXPECT_EQ(Curve(1).YInterval, 50);
  EXPECT_EQ(Curve(1).YIntervals, 2);
  EXPECT_EQ(Curve(1).YMinorTicks, 0);
  model.fields.Minor = "4";
  ASSERT_EQ(model.Apply(nullptr), TModAxisField::None);
  EXPECT_EQ(Curve(1).YMinorTicks, -4) << "grid lines are stored negated";
  // Loading it again shows grid mode with the count made positive.
  ASSERT_TRUE(model.SetDefaults());
  EXPECT_TRUE(model.fields.MinorGrids);
  EXPECT_EQ(model.fields.Minor, "4");
  EXPECT_EQ(model.MinorCaption(), "# Grids/Division");
  model.GridClicked(false);
  EXPECT_EQ(model.MinorCaption(), "# Ticks/Division");
}

TEST_F(ModAxisTest, HiddenNumbersAreShownInTheFirstCurvesFormat) {
  // Lower X without numbers: its own (and the first curve's) style is 2,
  // so the range is written automatically. Upper X without numbers: the
  // first curve's fixed format with one decimal.
  Curve(1).XStyle = 2;
  Curve(1).XMax = 12.5L;
  Curve(2).XStyle = 2;
  Curve(2).XDigits = 4;
  Curve(1).XStyle = 2;
  ASSERT_TRUE(model.Open(1));
  EXPECT_EQ(model.fields.Max, "12.5");
  EXPECT_EQ(model.fields.Interval, "2");
  EXPECT_FALSE(model.fields.ShowScale);
  EXPECT_EQ(model.fields.StyleLetter, 'A');
  Curve(1).XStyle = 1;
  ASSERT_TRUE(model.SetDefaults());
  model.fields.Interval = "2.5";
  ASSERT_EQ(model.ChooseScale(0), TModAxisField::None);
  EXPECT_EQ(model.fields.Min, "20.0");
  EXPECT_EQ(model.fields.Max, "40.0");
}

TEST_F(ModAxisTest, TheRangeIsCopiedToTheCurvesSharingTheScale) {
  ASSERT_TRUE(model.Open(1));
  model.fields.Max = "20";
  model.fields.MaxModified = true;
  ASSERT_EQ(model.Apply(nullptr), TModAxisField::None);
  EXPECT_EQ(Curve(3).XMax, 20);
  EXPECT_EQ(Curve(2).XMax, 40) << "the upper scale keeps its own";
  ASSERT_EQ(model.ChooseScale(3), TModAxisField::None);
  model.fields.Max = "2";
  model.fields.MaxModified = true;
  model.fields.Interval = "0.5";
  ASSERT_EQ(model.Apply(nullptr), TModAxisField::None);
  EXPECT_EQ(Curve(2).YMax, 2);
  EXPECT_EQ(Curve(2).YIntervals, 4);
  EXPECT_EQ(Curve(2).YInterval, 0.5L);
  EXPECT_EQ(Curve(1).YMax, 100) << "the left scale keeps its own";
  EXPECT_EQ(Curve(3).YMax, 100);
}

TEST_F(ModAxisTest, MacroLines) {
  AxisMacroRecorder macro;
  ASSERT_TRUE(model.Open(1));
  model.fields.Bold = true;
  model.fields.Color = 2;
  model.fields.Digits = 3;
  model.GridClicked(true);
  ASSERT_EQ(model.Apply(&macro), TModAxisField::None);
  ASSERT_EQ(model.ChooseScale(0), TModAxisField::None);
  model.fields.AutoScale = true;
  model.LogClicked(true);
  model.fields.LogTicks = true;
  model.ShowScaleClicked(false);
  ASSERT_EQ(model.Apply(&macro), TModAxisField::None);
  ASSERT_EQ(macro.lines.size(), 2u) << "switching scales records nothing";
  EXPECT_EQ(macro.lines[0],
            "ModifyAxis X Plot=1 Min=0.0 Max=10.0 Int=2.0 Size=11 Style=Bold Color=Red Linear Gridlines Format=F3");
  EXPECT_EQ(macro.lines[1], "ModifyAxis  Plot=1 AutoScale Size=10 Style=None Color=Black Log Ticks239 ShowScale=OFF");
}

TEST_F(ModAxisTest, TextAtDataCoordinatesStaysThereAfterRescaling) {
  // A text item at data (5, 50): pixel (260, 210). After the X scale
  // becomes 0..20 and the Y scale 0..200, (5, 50) lies at pixel
  // (100 + 320 / 4, 360 - 300 / 4) = (180, 285). An item outside the frame
  // stays; an object moves by its start point, both corners alike.
  TPlotRecord* r = PlotsState.PlotWorkingCopy.Record();
  TPlotTextRecord* inside = NewText(1, "at (5, 50)", 0, 0, 0, 10, 0, 0, 0);
  SetSmallRect(inside->TextRect, 260, 210, 999, 999);
  TPlotTextRecord* outside = NewText(1, "title", 0, 0, 0, 10, 0, 0, 0);
  SetSmallRect(outside->TextRect, 150, 20, 250, 40);
  auto arrow = std::make_unique<TGraphicObjectRecord>();
  SetSmallRect(arrow->ObjectRect, 260, 210, 300, 250);
  r->Objects.push_back(std::move(arrow));
  ASSERT_TRUE(model.Open(1));
  model.fields.Max = "20";
  model.fields.MaxModified = true;
  model.fields.Interval = "5";
  ASSERT_EQ(model.ChooseScale(2), TModAxisField::None);
  model.fields.Max = "200";
  model.fields.MaxModified = true;
  model.fields.Interval = "50";
  ASSERT_EQ(model.Ok(nullptr), TModAxisField::None);
  EXPECT_EQ(inside->TextRect, (TSmallRect{180, 285, 999, 999}));
  EXPECT_EQ(outside->TextRect, (TSmallRect{150, 20, 250, 40}));
  EXPECT_EQ(r->Objects[0]->ObjectRect, (TSmallRect{180, 285, 220, 325}));
}

TEST_F(ModAxisTest, CancelRestoresTheCurvesAndSettings) {
  ASSERT_TRUE(model.Open(1));
  model.fields.Max = "20";
  model.fields.MaxModified = true;
  model.fields.Size = "30";
  model.fields.AutoScale = true;
  ASSERT_EQ(model.ChooseScale(2), TModAxisField::None);
  model.LogClicked(true);
  model.fields.Min = "1";
  model.fields.MinModified = true;
  ASSERT_EQ(model.Apply(nullptr), TModAxisField::None);
  ASSERT_EQ(Curve(3).XMax, 20);
  ASSERT_EQ(Curve(1).YLog, 1);
  model.Cancel();
  for (int k : {1, 3}) {
    EXPECT_EQ(Curve(k).XMax, 10) << k;
    EXPECT_EQ(Curve(k).YMin, 0) << k;
    EXPECT_EQ(Curve(k).YLog, 0) << k;
  }
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.LabelSize[1], 11);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.AutoScale[1], 0);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 0);
}

TEST_F(ModAxisTest, ColourBandPlotHidesTheScaleKind) {
  Curve(1).CurveKind = 5;
  ASSERT_TRUE(model.Open(1));
  EXPECT_FALSE(model.LinearLogShown());
  EXPECT_FALSE(model.IntervalShown());
  EXPECT_FALSE(model.MinorShown());
  model.fields.Interval = "garbage";  // hidden, so not read
  EXPECT_EQ(model.Apply(nullptr), TModAxisField::None);
}

}  // namespace
}  // namespace voq
