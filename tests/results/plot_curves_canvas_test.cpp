// The curve painters through the Qt canvas: a plot of a solid, a dashed and
// a spline curve with symbols, and a colour-band plot of a synthetic grid
// that reaches below zmin and above zmax, each drawn into an image that the
// test keeps as a PNG and inspects pixel by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "../shell/qt_app.h"
#include "output/palette.h"
#include "plots/plot_curves.h"
#include "plots/plot_drawing.h"
#include "qtbase/qt_canvas.h"

namespace voq {
namespace {

QColor PaletteQColor(TRgb c) { return QColor(int(RedOf(c)), int(GreenOf(c)), int(BlueOf(c))); }

// Whether the colour appears anywhere inside rect.
bool ImageHolds(const QImage& image, const QRect& rect, const QColor& colour) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

TPlotLineRecord AxisCurve(int16_t number) {
  TPlotLineRecord c;
  c.CurveNumber = number;
  c.XMax = 10;
  c.XInterval = 2;
  c.XStyle = 1;
  c.YMax = 10;
  c.YInterval = 2;
  c.YStyle = 1;
  c.SymbolStep = 1;
  c.SymbolSize = 8;
  return c;
}

TEST(PlotCurvesCanvasTest, SolidDashedAndSplineCurvesWithSymbols) {
  testing::EnsureApplication();
  TPlotAxesRecord axes;
  axes.FrameRect = {100, 50, 400, 350};
  axes.MajorTickSize = 8;
  axes.LabelSize = {12, 12, 12, 12};
  TPlotLineRecord solid = AxisCurve(1), dashed = AxisCurve(2), spline = AxisCurve(3);
  solid.XValues = {0.5L, 2, 4, 6, 8, 9.5L};
  solid.YValues = {1, 2, 1.5L, 3, 2.5L, 2};
  solid.LineType = 3;  // thick solid
  solid.Color = 1;     // blue
  solid.Symbol = 2;    // open squares
  dashed.XValues = {0.5L, 3, 5, 7, 9.5L};
  dashed.YValues = {5, 6.5L, 4.5L, 6, 5};
  dashed.LineType = 4;  // dashed
  dashed.Color = 2;     // red
  dashed.Symbol = 3;    // open triangles
  spline.XValues = {0.5L, 2.5L, 4.5L, 6.5L, 8.5L};
  spline.YValues = {7, 9, 7.5L, 9.2L, 8};
  spline.LineType = 1;
  spline.Smooth = 1;
  spline.Color = 3;   // green
  spline.Symbol = 9;  // filled squares
  for (TPlotLineRecord* c : {&solid, &dashed, &spline}) c->NPoints = static_cast<int16_t>(c->XValues.size());
  axes.FirstCurve = &solid;
  solid.Next = &dashed;
  dashed.Next = &spline;

  QImage image(480, 420, QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    TPlotPainter plot(canvas, axes);
    DisplayPlotWithCurves(plot);
  }
  testing::SaveTestPicture(image, "plot_curves.png");
  const QRect inside(101, 51, 298, 298);
  EXPECT_TRUE(ImageHolds(image, inside, PaletteQColor(PaletteColorRGB(1))));
  EXPECT_TRUE(ImageHolds(image, inside, PaletteQColor(PaletteColorRGB(2))));
  EXPECT_TRUE(ImageHolds(image, inside, PaletteQColor(PaletteColorRGB(3))));
  // The dashed curve has gaps: along its first piece (0.5,5)-(3,6.5),
  // y = 200 - 0.6 (x - 115), red and not red pixels alternate.
  int red = 0, white = 0;
  for (int x = 125; x < 180; ++x) {
    const int y = static_cast<int>(std::lround(200 - 0.6 * (x - 115)));
    bool hit = false;
    for (int dy = -2; dy <= 2; ++dy) hit = hit || image.pixelColor(x, y + dy) == PaletteQColor(PaletteColorRGB(2));
    (hit ? red : white) += 1;
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(white, 5);
  // The frame box lies over the curves; its inside stays white elsewhere.
  EXPECT_EQ(image.pixelColor(250, 350), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(390, 60), QColor(Qt::white));
}

TEST(PlotCurvesCanvasTest, ColourBandsOfAGridBeyondItsLevels) {
  testing::EnsureApplication();
  TPlotAxesRecord axes;
  axes.FrameRect = {80, 40, 380, 340};
  axes.MajorTickSize = 8;
  axes.LabelSize = {12, 12, 12, 12};
  axes.BandLegend = 1;
  // z = x + y on a 20 x 20 grid over 0..1, levels 0.5 .. 1.5 by 0.25 (L =
  // 4): the corner x = y = 0 lies below zmin, the corner x = y = 1 above
  // zmax.
  const int n = 20;
  TPlotLineRecord bands;
  bands.CurveNumber = 1;
  bands.CurveKind = 5;
  bands.LineType = 1;
  bands.XMax = bands.YMax = 1;
  bands.XInterval = bands.YInterval = 0.2L;
  bands.XStyle = bands.YStyle = 3;
  bands.XDigits = bands.YDigits = 2;
  bands.XValues = {Extended(n), 0, 1};
  bands.YValues = {Extended(n), 0, 1, 0.5L, 1.5L, 0.25L};
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) bands.XValues.push_back(Extended(r) / n + Extended(c) / n);
  bands.YValues.resize(bands.XValues.size(), 0);
  bands.NPoints = static_cast<int16_t>(bands.XValues.size());
  axes.FirstCurve = &bands;

  QImage image(520, 400, QImage::Format_RGB32);
  image.fill(QColor(240, 240, 240));
  {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    TPlotPainter plot(canvas, axes);
    DisplayPlotWithCurves(plot);
  }
  testing::SaveTestPicture(image, "plot_colour_bands.png");
  const QRect inside(81, 41, 298, 298);
  EXPECT_TRUE(ImageHolds(image, inside, QColor(0, 0, 128)));  // band 0, below zmin
  EXPECT_TRUE(ImageHolds(image, inside, QColor(255, 0, 1)));  // band L + 1, above zmax
  EXPECT_EQ(image.pixelColor(85, 335), QColor(0, 0, 128));   // the corner x = y = 0
  EXPECT_EQ(image.pixelColor(375, 45), QColor(255, 0, 1));   // the corner x = y = 1
  // The legend right of the frame, boxes 20 pixels high from x = 400:
  // band 0 at its top, band 5 at its bottom.
  EXPECT_EQ(image.pixelColor(410, 45), QColor(0, 0, 128));
  EXPECT_EQ(image.pixelColor(410, 40 + 5 * 20 + 10), QColor(255, 0, 1));
}

}  // namespace
}  // namespace voq
