// The geometry of plot copies, JPEG files and printed plots: the scales of
// the resolution setting, the measured extent, the output mapping and the
// plot's place on a page. Expected values are worked by hand beside each
// case.
#include "plots/plot_export.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

TEST(PlotExport, ResolutionSettingGivesThePictureAndBitmapScales) {
  struct Case {
    int16_t setting;
    int picture, bitmap;
  };
  // 0 is the default; out-of-range settings fall to the default scales.
  for (const Case c : {Case{0, 6, 3}, Case{1, 1, 1}, Case{2, 3, 3}, Case{3, 6, 6}, Case{4, 12, 12}, Case{9, 6, 3}}) {
    EXPECT_EQ(PictureScaleOf(c.setting), c.picture) << c.setting;
    EXPECT_EQ(BitmapScaleOf(c.setting), c.bitmap) << c.setting;
  }
}

TEST(PlotExport, ExtentRunsFromTheOriginOverFrameTextAndObjects) {
  TPlotAxesRecord axes;
  axes.FrameRect = {50, 40, 450, 340};
  std::vector<std::unique_ptr<TPlotTextRecord>> texts;
  TObjectList objects;
  // Frame only: (0, 0) .. (450 + 25, 340), top 40 - 25 = 15 within the
  // origin's 0, then 25 higher: -25.
  TRect e = MeasureCopyExtent(axes, texts, objects);
  EXPECT_EQ(e.Left, 0);
  EXPECT_EQ(e.Top, -25);
  EXPECT_EQ(e.Right, 475);
  EXPECT_EQ(e.Bottom, 340);
  // A text item's bottom-right and an object's second point widen it; an
  // object's first point does not.
  texts.push_back(std::make_unique<TPlotTextRecord>());
  texts.back()->TextRect = {400, 350, 520, 366};
  objects.push_back(std::make_unique<TGraphicObjectRecord>());
  objects.back()->ObjectRect = {-30, -80, 100, 390};
  e = MeasureCopyExtent(axes, texts, objects);
  EXPECT_EQ(e.Left, 0);
  EXPECT_EQ(e.Top, -25);
  EXPECT_EQ(e.Right, 520);
  EXPECT_EQ(e.Bottom, 390);
  int32_t w = 0, h = 0;
  BitmapSizeOf(e, 3, w, h);
  EXPECT_EQ(w, 3 * (520 + 50));
  EXPECT_EQ(h, 3 * (415 + 25));
  BitmapSizeOf(e, 2.5L, w, h);  // round(2.5) = 3, away from zero
  EXPECT_EQ(w, 3 * 570);
}

TEST(PlotExport, MappingTruncatesTowardZeroAndAddsMarginAndTop) {
  TOutputMapping m;
  m.Extent = {10, -25, 500, 400};
  m.Scale = 0.3L;
  m.LeftMargin = 150;  // x adds 150 + 75
  m.Top = 5;
  // (17 - 10) * 0.3 = 2.1 -> 2; (-30 + 25) * 0.3 = -1.5 -> -1 (toward zero).
  TCanvasPoint p = m.Map(17, -30);
  EXPECT_EQ(p.X, 2 + 225);
  EXPECT_EQ(p.Y, -1 + 5);
  m.ShiftX = 40;
  EXPECT_EQ(m.Map(17, -30).X, 267);
}

TEST(PlotExport, SceneIsAMappedCopyAndTheScreenPlotStaysPut) {
  TPlotAxesRecord axes;
  axes.FrameRect = {50, 40, 450, 340};
  std::vector<std::unique_ptr<TPlotTextRecord>> texts;
  texts.push_back(std::make_unique<TPlotTextRecord>());
  texts.back()->TextRect = {60, 20, 200, 36};
  texts.back()->FontHandle = 77;
  texts.back()->Selected = 1;
  TObjectList objects;
  objects.push_back(std::make_unique<TGraphicObjectRecord>());
  objects.back()->ObjectRect = {100, 300, 20, 60};
  TOutputMapping m;
  m.Extent = {0, -25, 475, 340};
  m.Scale = 3;
  TPlotExportScene s = MakeExportScene(axes, texts, objects, m);
  EXPECT_EQ(s.Axes.FrameRect, (TSmallRect{150, 200, 1350, 1100}));  // (x - 0) * 3, (y + 25) * 3 + 5
  EXPECT_EQ(s.TextItems[0]->TextRect, (TSmallRect{180, 140, kTextNotMeasured, kTextNotMeasured}));
  EXPECT_EQ(s.TextItems[0]->FontHandle, 0);
  EXPECT_EQ(s.TextItems[0]->Selected, 0);
  EXPECT_EQ(s.Objects[0]->ObjectRect, (TSmallRect{300, 980, 60, 260}));  // a line keeps its direction
  EXPECT_EQ(axes.FrameRect, (TSmallRect{50, 40, 450, 340}));
  EXPECT_EQ(texts[0]->TextRect, (TSmallRect{60, 20, 200, 36}));
  EXPECT_EQ(texts[0]->FontHandle, 77);
}

TEST(PlotExport, PrintedPlotFitsTheWidthButGrowsAtMostEightSevenths) {
  // A Letter page at 300 dpi: 2550 dots wide, margins 150 and 75; the
  // printable width 2550 - 75 - 2 x 150 = 2175. The cap is
  // 300 x 8 / 7 / 96 = 3.5714.
  struct Case {
    int32_t width;
    double scale;
  };
  const Case cases[] = {
      {5000, 2175.0 / 5000 * 0.95},  // much wider than the page: 95 % of the printable width
      {2000, 2175.0 / 2000 * 0.95},  // 1.033: still fitted
      {400, 300.0 * 8 / 7 / 96},     // small: 5.17 would fit, the cap holds
  };
  for (const Case& c : cases) {
    const TPrintPlacement p = PlacePrintedPlot({0, 0, c.width, 300}, 2550, 150, 75, 300, 50);
    EXPECT_NEAR(static_cast<double>(p.Scale), c.scale, 1e-9) << c.width;
    EXPECT_NEAR(c.width * c.scale, std::min(2175 * 0.95, c.width * 300.0 * 8 / 7 / 96), 1e-6);
  }
  // Lines: round(300 x 3.5714 / 50 + 2) = round(23.43) = 23.
  EXPECT_EQ(PlacePrintedPlot({0, 0, 400, 300}, 2550, 150, 75, 300, 50).Lines, 23);
}

TEST(PlotExport, PrintedPlotIsCentredBelowTheCurrentLine) {
  TPlotAxesRecord axes;
  axes.FrameRect = {100, 50, 500, 350};
  TPrintPlacement p = PlacePrintedPlot({100, 50, 500, 350}, 2550, 150, 75, 300, 50);
  ASSERT_EQ(p.Lines, 23);
  CentrePrintedPlot(p, axes, 30, 50, 2550, 75);
  // Top: 50 x (30 - 23 + 2) = 450. Mapped left 0 + 150 + 75 = 225; the
  // scaled width trunc(400 x 3.5714) = 1428; the new left
  // (2550 + 225 - 1428) div 2 - 75 div 4 = 673 - 18 = 655.
  EXPECT_EQ(p.Mapping.Top, 450);
  EXPECT_EQ(p.Mapping.Map(100, 50).X, 655);
  EXPECT_EQ(p.Mapping.Map(100, 50).Y, 450);
}

}  // namespace
}  // namespace voq
