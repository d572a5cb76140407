#include "plotcalc/xyz_contour.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "platform/font_factory.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

class XyzContourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    ClearCalcError();
    plot = CreateMPRPtr();
    ASSERT_NE(plot, nullptr);
    PlotsState.CurrentPlotNumber = 1;
  }
  void TearDown() override {
    ResetPlotsState();
    ClearCalcError();
  }
  // A curve over x, y in 0..range with grid z[r][c] = f(r, c).
  template <typename F>
  TXyzGrid Grid(int32_t n, F f) {
    TXyzGrid g(size_t(n + 1), std::vector<Extended>(size_t(n + 1)));
    for (int32_t r = 0; r <= n; ++r) {
      for (int32_t c = 0; c <= n; ++c) g[size_t(r)][size_t(c)] = f(r, c);
    }
    return g;
  }
  static TPlotLineRecord Curve(Extended range) {
    TPlotLineRecord c;
    c.XMax = range;
    c.YMax = range;
    c.CurveKind = 4;
    return c;
  }
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  TPlotRecord* plot = nullptr;
};

TEST_F(XyzContourTest, LevelCountIsCheckedBeforeAnyData) {
  Extended suggested = 0;
  const struct {
    TContourLevels levels;
    bool bands, surface;
    TLevelCheck outcome;
  } cases[] = {
      {{0, 1, 0.25L}, false, false, TLevelCheck::Accepted},
      {{0, 2.4L, 0.1L}, false, false, TLevelCheck::Accepted},  // 25 levels
      {{0, 2.5L, 0.1L}, false, false, TLevelCheck::TooMany},   // 26 levels
      {{0, 2.5L, 0.1L}, true, false, TLevelCheck::Accepted},
      {{0, 24.9L, 0.1L}, true, false, TLevelCheck::Accepted},  // 250 levels
      {{0, 25, 0.1L}, true, false, TLevelCheck::TooMany},
      {{0, 1000, 0.1L}, false, true, TLevelCheck::Accepted},   // 3-D: no limit
      {{0, 1, 0}, false, false, TLevelCheck::BadInterval},
      {{0, 1, -0.25L}, true, false, TLevelCheck::BadInterval},  // would never end
      {{0, 1, -0.25L}, false, true, TLevelCheck::BadInterval},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckContourLevels(c.levels, c.bands, c.surface, suggested), c.outcome)
        << double(c.levels.Max) << " " << double(c.levels.Interval);
  }
  // The refusal names the smallest interval: 2.5 / 24 for lines.
  platform.alerts.clear();
  ASSERT_EQ(CheckContourLevels({0, 2.5L, 0.1L}, false, false, suggested), TLevelCheck::TooMany);
  EXPECT_EQ(suggested, 2.5L / 24);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
  EXPECT_EQ(platform.alerts[0].text,
            "The interval is too small.  For the specifed range, the lower limit for the interval is 0.1042.");
}

TEST_F(XyzContourTest, OneLevelGivesTheHandTracedSegments) {
  // z = r + c on N = 2 over 0..2, level 1.5 (traced by hand, two triangles
  // per cell, cells r outer).
  TPlotLineRecord curve = Curve(2);
  const TXyzGrid g = Grid(2, [](int r, int c) { return Extended(r + c); });
  ASSERT_EQ(ContourLevel(curve, g, 2, 1.5L), 12);
  const Extended expected[12][2] = {{0.75L, 0.75L}, {1, 0.5L},  {0.75L, 0.75L}, {0.5L, 1},
                                    {0.25L, 1.25L}, {0.5L, 1},  {0.25L, 1.25L}, {0, 1.5L},
                                    {1.25L, 0.25L}, {1.5L, 0},  {1.25L, 0.25L}, {1, 0.5L}};
  EXPECT_EQ(curve.NPoints, 12);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(curve.XValues[i], expected[i][0]) << i;
    EXPECT_EQ(curve.YValues[i], expected[i][1]) << i;
  }
}

TEST_F(XyzContourTest, FlatCellsMiddleValuesAndInfinities) {
  TPlotLineRecord curve = Curve(1);
  // A cell whose four nodes equal the level: (r, c)-(r+1, c) and (r, c)-(r, c+1).
  ASSERT_EQ(ContourLevel(curve, Grid(1, [](int, int) { return Extended(2); }), 1, 2), 4);
  EXPECT_EQ(curve.XValues, (std::vector<Extended>{0, 1, 0, 0}));
  EXPECT_EQ(curve.YValues, (std::vector<Extended>{0, 0, 0, 1}));
  // A level equal to a triangle's middle value ends at the middle vertex:
  // node (1, 0) holds 1 in the first triangle (0, 1, 2).
  const TXyzGrid g = Grid(1, [](int r, int c) { return Extended(r + c); });
  ASSERT_EQ(ContourLevel(curve, g, 1, 1), 4);
  EXPECT_EQ(curve.XValues[0], 0.5L);
  EXPECT_EQ(curve.YValues[0], 0.5L);
  EXPECT_EQ(curve.XValues[1], 1);
  EXPECT_EQ(curve.YValues[1], 0);
  // A node holding the infinity value leaves out both triangles that use it.
  TXyzGrid holed = g;
  holed[1][1] = InfinityValue;
  EXPECT_EQ(ContourLevel(curve, holed, 1, 1), 0);
  EXPECT_EQ(curve.NPoints, 0);
  EXPECT_TRUE(curve.XValues.empty());
  // Edge interpolation clamps and handles equal ends.
  EXPECT_EQ(InterpolateEdge({0, 0, 1}, {2, 0, 1}, 1).X, 0);
  EXPECT_EQ(InterpolateEdge({0, 0, 1}, {2, 0, 1}, 3).X, 2);
  EXPECT_EQ(InterpolateEdge({0, 0, 0}, {2, 0, 4}, 1).X, 0.5L);
}

TEST_F(XyzContourTest, LevelsFromMinimumToMaximumEachMakeOneCurve) {
  // z = x on N = 4 over 0..1: levels 0, 0.25, 0.5, 0.75 and 1 all cross.
  TPlotLineRecord* first = new TPlotLineRecord(Curve(1));
  plot->Axes.FirstCurve = first;
  const TXyzGrid g = Grid(4, [](int r, int) { return Extended(r) / 4; });
  ModelState.Preferences.PlotTextSize[1] = 10;
  const TXyzFrame frame{100, 50, 300, 250};
  ASSERT_EQ(TraceContourLines(1, *first, g, 4, {0, 1, 0.25L}, true, frame), 5);
  std::vector<Extended> levels;
  int16_t number = 0;
  for (const TPlotLineRecord* c = first; c != nullptr; c = c->Next) {
    EXPECT_EQ(c->CurveNumber, ++number);
    EXPECT_EQ(c->NPoints % 2, 0);
    levels.push_back(c->XValues[0]);  // on z = x every point lies at x = level
  }
  EXPECT_EQ(levels, (std::vector<Extended>{0, 0.25L, 0.5L, 0.75L, 1}));
  // Labels: automatic with 3 digits, the middle point mapped into the frame
  // (x 0.5 of 0..1 -> 200), lifted by half the font size + 1.
  ASSERT_EQ(plot->TextItems.size(), 5u);
  const TPlotTextRecord& label = *plot->TextItems[2];
  EXPECT_EQ(label.Text, "0.5");
  EXPECT_EQ(plot->TextItems[1]->Text, "0.25");
  EXPECT_EQ(label.Opaque, 1);
  EXPECT_EQ(label.TextSize, 9);
  EXPECT_EQ(label.TextRect.Left, 200);
  const int32_t m = first->Next->Next->NPoints / 2;
  const Extended ym = first->Next->Next->YValues[size_t(m - 1)];
  EXPECT_EQ(label.TextRect.Top, int16_t(std::nearbyintl(ym * (50 - 250)) + 250 - 6));
  EXPECT_EQ(label.TextRect.Right, kTextNotMeasured);
}

TEST_F(XyzContourTest, LevelsThatCrossNothingMakeNoCurve) {
  TPlotLineRecord* first = new TPlotLineRecord(Curve(1));
  plot->Axes.FirstCurve = first;
  const TXyzGrid g = Grid(4, [](int r, int) { return Extended(r) / 4; });
  // Only the level 0.5 crosses: the empty curve before it is reused, the
  // one prepared after it is not made, and labels are off.
  EXPECT_EQ(TraceContourLines(1, *first, g, 4, {-1, 0.5L, 1.5L}, false, {}), 1);
  EXPECT_EQ(first->Next, nullptr);
  EXPECT_EQ(first->CurveNumber, 1);
  EXPECT_TRUE(plot->TextItems.empty());
  // Nothing crosses at all.
  EXPECT_EQ(TraceContourLines(1, *first, g, 4, {2, 3, 0.5L}, false, {}), 0);
  EXPECT_EQ(first->Next, nullptr);
}

TEST_F(XyzContourTest, BandAndSurfaceArraysHaveTheirStoredLayout) {
  TPlotLineRecord curve = Curve(2);
  curve.XMin = -1;
  curve.YMin = 10;
  curve.YMax = 20;
  const int32_t n = 3;
  const TXyzGrid g = Grid(n, [](int r, int c) { return Extended(10 * r + c); });
  StoreBandGrid(curve, g, n, {0, 30, 5});
  ASSERT_EQ(curve.NPoints, 16 + 3);
  ASSERT_EQ(curve.XValues.size(), 19u);
  EXPECT_EQ(curve.CurveKind, 5);
  // Elements 1..6 (1-based): N, ranges, levels.
  EXPECT_EQ((std::vector<Extended>(curve.XValues.begin(), curve.XValues.begin() + 3)),
            (std::vector<Extended>{3, -1, 2}));
  EXPECT_EQ((std::vector<Extended>(curve.YValues.begin(), curve.YValues.begin() + 6)),
            (std::vector<Extended>{3, 10, 20, 0, 30, 5}));
  // Element 4 + r (N + 1) + c holds node (r, c): (2, 1) is element 13.
  EXPECT_EQ(curve.XValues[12], 21);
  EXPECT_EQ(curve.XValues[18], 33);

  TXyzGrid colours = Grid(n, [](int r, int) { return Extended(r) / 3; });
  StoreSurfaceGrid(curve, g, &colours, n, {0, 30, 5}, 2, 7);
  ASSERT_EQ(curve.NPoints, 16 + 20);
  EXPECT_EQ(curve.CurveKind, 6);
  EXPECT_EQ(curve.CurveNumber, 1);
  TSurfaceViewState view;
  ASSERT_TRUE(GetSurfaceViewState(curve, view));
  EXPECT_EQ(view.CameraX, 3);
  EXPECT_EQ(view.CameraY, 4);
  EXPECT_EQ(view.CameraZ, 8);
  EXPECT_EQ(view.ScaleX, 1);
  EXPECT_EQ(view.XSampleMin, -1);
  EXPECT_EQ(view.YSampleMax, 1);
  EXPECT_EQ(curve.XValues[10], 2);  // element 11: the colour range
  EXPECT_EQ(curve.YValues[10], 7);
  EXPECT_EQ(curve.XValues[3], 0);   // element 4: the levels
  EXPECT_EQ(curve.YValues[3], 30);
  EXPECT_EQ(curve.YValues[4], 5);
  for (int k = 11; k < 20; ++k) EXPECT_EQ(curve.XValues[size_t(k)], 0) << k;
  // Element 21 + r (N + 1) + c: the height over the level range, the colour.
  EXPECT_EQ(curve.XValues[20 + 2 * 4 + 1], 21.0L / 30);
  EXPECT_EQ(curve.YValues[20 + 2 * 4 + 1], 2.0L / 3);
  // Coloured by height: both arrays alike.
  StoreSurfaceGrid(curve, g, nullptr, n, {0, 30, 5}, 2, 7);
  ASSERT_EQ(curve.XValues.size(), curve.YValues.size());
  for (size_t k = 20; k < curve.XValues.size(); ++k) EXPECT_EQ(curve.XValues[k], curve.YValues[k]);
}

TEST_F(XyzContourTest, AxisTitlesAreBoldTextItemsBesideTheFrame) {
  ModelState.ScreenCharWidth = 7;
  ModelState.ScreenLineHeight = 15;
  ModelState.Preferences.ShowSubscripts = 0;
  TPlotLineRecord curve = Curve(2);
  curve.YStyle = kStyleFixed;
  curve.YDigits = 1;
  curve.YAxis = 1;
  TXyzTitles t;
  t.XName = "x";
  t.YName = "y";
  t.YUnits = "m";
  const TXyzFrame frame{90, 30, 390, 230};
  MakeXyzAxisTitles(1, curve, t, frame);
  ASSERT_EQ(plot->TextItems.size(), 2u);
  const TPlotTextRecord& x = *plot->TextItems[0];
  const TPlotTextRecord& y = *plot->TextItems[1];
  EXPECT_EQ(x.Text, "x");
  EXPECT_EQ(x.TextStyle, 1);
  EXPECT_EQ(x.Orientation, 0);
  EXPECT_EQ(x.TextRect.Top, 230 + 15 * 6 / 5);
  EXPECT_EQ(x.TextRect.Left, 240 - 7 / 2);
  EXPECT_EQ(y.Text, "y  [m]");
  EXPECT_EQ(y.Orientation, 1);
  // "2.0" is 3 characters: w = 3 * 7 + 20 = 41, left = 90 - 41 - 5.
  EXPECT_EQ(TickLabelWidth(curve, 2), 41);
  EXPECT_EQ(y.TextRect.Left, 44);

  // 2-D table data: fixed texts.
  plot->TextItems.clear();
  t.TwoD = true;
  MakeXyzAxisTitles(1, curve, t, frame);
  ASSERT_EQ(plot->TextItems.size(), 2u);
  EXPECT_EQ(plot->TextItems[0]->Text, "Column");
  EXPECT_EQ(plot->TextItems[1]->Text, "Row");

  // 3-D, 2-D table data: no titles, coloured by height.
  plot->TextItems.clear();
  t.Surface = true;
  MakeXyzAxisTitles(1, curve, t, frame);
  EXPECT_TRUE(plot->TextItems.empty());
  EXPECT_EQ(curve.ZName, "Z");
  EXPECT_EQ(curve.ColorName, "Z");
  EXPECT_EQ(curve.ColorSource, 1);

  // 3-D, three columns with a legend: the lines stand 10 pixels from the
  // left and from 5 pixels below the tab strip (the viewer's top) downwards,
  // 15 pixels apart while the bold plot font is no taller (the default
  // 10-pixel face), else by the font's own height with its leading, so that
  // no line is drawn over another.
  t.TwoD = false;
  t.Legend = true;
  t.ZName = "z";
  t.ColourName = "T";
  t.ColourDiffers = true;
  t.MinX = "0";
  t.MaxX = "2";
  t.MinY = "0";
  t.MaxY = "2";
  t.MinZ = "0";
  t.MaxZ = "8";
  t.ColourMin = 1;
  t.ColourMax = 300;
  FontFactory& savedFonts = Fonts();
  struct Case {
    int16_t tabStrip;
    int32_t fontHeight, leading;
    std::array<int16_t, 4> tops;
  };
  for (const Case& c : {Case{0, 13, 0, {5, 20, 35, 50}}, Case{26, 15, 0, {31, 46, 61, 76}},
                        Case{26, 16, 0, {31, 47, 63, 79}}, Case{26, 22, 2, {31, 55, 79, 103}}}) {
    SCOPED_TRACE(c.fontHeight);
    RecordingFontFactory fonts;
    fonts.FixedMetrics = TFontMetrics{c.fontHeight, 7, c.leading, 3};
    SetFontFactory(&fonts);
    PlotsState.PlotTabStripHeight = c.tabStrip;
    plot->TextItems.clear();
    MakeXyzAxisTitles(1, curve, t, frame);
    SetFontFactory(&savedFonts);
    ASSERT_EQ(plot->TextItems.size(), 4u);
    EXPECT_EQ(plot->TextItems[0]->Text, "x-axis: 0 < x < 2");
    EXPECT_EQ(plot->TextItems[1]->Text, "y-axis: 0 < y < 2  [m]");
    EXPECT_EQ(plot->TextItems[2]->Text, "z-axis: 0 < z < 8");
    EXPECT_EQ(plot->TextItems[3]->Text, "color: 1 < T < 300");
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(plot->TextItems[k]->TextRect.Left, 10);
      EXPECT_EQ(plot->TextItems[k]->TextRect.Top, c.tops[k]) << k;
      EXPECT_EQ(plot->TextItems[k]->TextRect.Bottom, kTextNotMeasured);
    }
    // Each line measured in its own font, bold at its size (the
    // preferences' 10), every font given back.
    ASSERT_EQ(fonts.Requests.size(), 4u);
    EXPECT_EQ(fonts.Requests[0].Face, "Arial");
    EXPECT_EQ(fonts.Requests[0].Height, -10);
    EXPECT_EQ(fonts.Requests[0].Weight, 700);
    EXPECT_EQ(fonts.LiveFonts(), 0u);
  }
}

}  // namespace
}  // namespace voq
