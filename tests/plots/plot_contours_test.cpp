// Contour curves on a recording canvas: segment pairs, the band colours,
// the strips of a band triangle and the colour legend, all worked by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/core_state.h"
#include "core/number_format.h"
#include "output/canvas.h"
#include "output/palette.h"
#include "plots/plot_contours.h"
#include "plots/plot_curves.h"
#include "plots/plot_drawing.h"

namespace voq {
namespace {

using Op = TCanvasOperation;

struct BandFixture {
  BandFixture() {
    axes.FrameRect = {100, 50, 400, 350};
    axes.BandLegend = 0;
    painter = std::make_unique<TPlotPainter>(canvas, axes);
  }
  RecordingCanvas canvas;
  TPlotAxesRecord axes;
  std::unique_ptr<TPlotPainter> painter;
};

TEST(PlotContours, SegmentPairsIgnoreAnOddLastPoint) {
  BandFixture f;
  TPlotLineRecord curve;
  curve.CurveKind = 4;
  curve.LineType = 1;
  curve.Color = 3;
  curve.NPoints = 5;
  curve.XValues = {0, 10, 5, 5, 2};
  curve.YValues = {0, 10, 0, 10, 2};
  curve.XMax = curve.YMax = 10;
  f.painter->SetCurve(&curve);
  DrawCurveParts(*f.painter, curve);
  ASSERT_EQ(f.canvas.Operations.size(), 2u);
  const Op& a = f.canvas.Operations[0];
  const Op& b = f.canvas.Operations[1];
  EXPECT_EQ((std::vector<int32_t>{a.X, a.Y, a.X2, a.Y2}), (std::vector<int32_t>{100, 350, 400, 50}));
  EXPECT_EQ((std::vector<int32_t>{b.X, b.Y, b.X2, b.Y2}), (std::vector<int32_t>{250, 350, 250, 50}));
  EXPECT_EQ(a.Colour, PaletteColorRGB(3));
}

TEST(PlotContours, BandColours) {
  struct Case {
    int32_t k, levels;
    bool greys;
    TRgb colour;
  };
  // g = 254 (k - 1) div L + 1; colour RGB(g, 0, (256 - g) mod 256).
  for (const Case& c : {Case{0, 4, false, MakeRgb(0, 0, 128)}, Case{-1, 4, false, MakeRgb(0, 0, 128)},
                        Case{1, 4, false, MakeRgb(1, 0, 255)}, Case{3, 4, false, MakeRgb(128, 0, 128)},
                        Case{5, 4, false, MakeRgb(255, 0, 1)}, Case{0, 4, true, kRgbBlack},
                        Case{1, 4, true, MakeRgb(1, 1, 1)}, Case{2, 4, true, MakeRgb(64, 64, 64)},
                        Case{5, 4, true, MakeRgb(255, 255, 255)},
                        // No whole interval: the one band above zmin is the top band.
                        Case{1, 0, false, MakeRgb(255, 0, 1)}, Case{0, 0, false, MakeRgb(0, 0, 128)}})
    EXPECT_EQ(BandColour(c.k, c.levels, c.greys), c.colour) << c.k << " of " << c.levels << " " << c.greys;
  EXPECT_EQ(BandLevelCount(0, 2, 1), 2);
  EXPECT_EQ(BandLevelCount(0, 2, 0.3L), 6);
  EXPECT_EQ(BandLevelCount(0.4L, 1.6L, 0.2L), 6);  // not lost to rounding
  EXPECT_EQ(BandLevelCount(2, 0, 1), 2);
  EXPECT_EQ(BandLevelCount(0, 0.5L, 1), 0);
  EXPECT_EQ(BandLevelCount(0, 2, 0), 0);
}

TEST(PlotContours, InterpolateBandEdge) {
  const TBandVertex a{0, 0, 1}, b{4, 8, 3};
  const TBandEdgePoint half = InterpolateBandEdge(a, b, 2);
  EXPECT_EQ(half.T, 0.5L);
  EXPECT_EQ(half.X, 2);
  EXPECT_EQ(half.Y, 4);
  EXPECT_EQ(InterpolateBandEdge(a, b, -5).T, 0);
  EXPECT_EQ(InterpolateBandEdge(a, b, 9).T, 1);
  const TBandVertex flat{4, 8, 1};
  EXPECT_EQ(InterpolateBandEdge(a, flat, 1).T, 0);
  EXPECT_EQ(InterpolateBandEdge(a, flat, 1.5L).T, 1);
}

// One grid cell on X 0..1, Y 0..1 (frame (100,50)-(400,350)): z = -1 at
// x = 0 and 3 at x = 1, levels zmin 0, zmax 2, interval 1 (L = 2).
TPlotLineRecord OneCell(Extended zLeft, Extended zRight, Extended zmin = 0, Extended zmax = 2,
                        Extended interval = 1) {
  TPlotLineRecord curve;
  curve.CurveKind = 5;
  curve.LineType = 1;
  curve.NPoints = 7;
  // N, x range, then z of (r, c) = (0,0), (0,1), (1,0), (1,1).
  curve.XValues = {1, 0, 1, zLeft, zLeft, zRight, zRight};
  curve.YValues = {1, 0, 1, zmin, zmax, interval, 0};
  curve.XMax = curve.YMax = 1;
  return curve;
}

TEST(PlotContours, StripsOfATriangleFromBelowZminToAboveZmax) {
  BandFixture f;
  const TPlotLineRecord curve = OneCell(-1, 3);
  f.painter->SetCurve(&curve);
  DrawColourBands(*f.painter, curve);
  // Triangle (0,0,-1), (1,1,3), (1,0,3): low (0,0), middle (1,1), high
  // (1,0). It reaches above zmax, so it is first filled with band 3; then
  // the levels 0, 1, 2, 3 cross the long edge (0,0)-(1,0) at x = 1/4, 1/2,
  // 3/4, 1 and the short side (0,0)-(1,1) at the same fractions.
  struct Strip {
    std::vector<TCanvasPoint> points;
    TRgb colour;
  };
  const std::vector<Strip> first = {
      {{{100, 350}, {400, 50}, {400, 350}}, MakeRgb(255, 0, 1)},
      {{{100, 350}, {175, 275}, {175, 350}}, MakeRgb(0, 0, 128)},  // below zmin: band 0
      {{{175, 350}, {175, 275}, {250, 200}, {250, 350}}, MakeRgb(1, 0, 255)},
      {{{250, 350}, {250, 200}, {325, 125}, {325, 350}}, MakeRgb(128, 0, 128)},
      {{{325, 350}, {325, 125}, {400, 50}, {400, 350}}, MakeRgb(255, 0, 1)},
  };
  ASSERT_EQ(f.canvas.Operations.size(), 10u);
  for (size_t i = 0; i < first.size(); ++i) {
    const Op& op = f.canvas.Operations[i];
    EXPECT_EQ(op.Operation, Op::kOutlinedPolygon);
    EXPECT_EQ(op.Points, first[i].points) << i;
    EXPECT_EQ(op.Brush, (TCanvasBrush{TBrushStyle::Solid, first[i].colour})) << i;
    EXPECT_EQ(op.Colour, first[i].colour) << i;
    EXPECT_EQ(op.PenWidth, 1);
  }
  // Triangle (0,0,-1), (1,1,3), (0,1,-1): its low and middle vertices are
  // equal, so band 0 is the quadrilateral with both of them.
  EXPECT_EQ(f.canvas.Operations[6].Points, (std::vector<TCanvasPoint>{{100, 350}, {100, 50}, {175, 50}, {175, 275}}));
  EXPECT_EQ(f.canvas.Operations[6].Brush.Colour, MakeRgb(0, 0, 128));
  EXPECT_EQ(f.canvas.PenColor(), MakeRgb(255, 0, 1));  // the pen keeps the last band's colour
}

TEST(PlotContours, WholeTrianglesAndOneBandWithoutWholeIntervals) {
  struct Case {
    Extended zLeft, zRight, zmin, zmax, interval;
    TRgb colour;  // of every polygon
  };
  for (const Case& c : {Case{-2, -1, 0, 2, 1, MakeRgb(0, 0, 128)},   // at or below zmin: band 0
                        Case{2, 2, 0, 2, 1, MakeRgb(128, 0, 128)},   // all at zmax: band L
                        Case{5, 7, 0, 2, 1, MakeRgb(255, 0, 1)},     // above zmax: band L + 1
                        Case{2, 3, 0, 2, 1, MakeRgb(255, 0, 1)},     // touching zmax from above: L + 1
                        Case{0.5L, 0.5L, 0, 2, 1, MakeRgb(1, 0, 255)},
                        // L = 0: the interval exceeds the range; one band, no division by zero.
                        Case{0.2L, 0.4L, 0, 0.5L, 1, MakeRgb(255, 0, 1)}}) {
    BandFixture f;
    const TPlotLineRecord curve = OneCell(c.zLeft, c.zRight, c.zmin, c.zmax, c.interval);
    f.painter->SetCurve(&curve);
    DrawColourBands(*f.painter, curve);
    ASSERT_FALSE(f.canvas.Operations.empty());
    for (const Op& op : f.canvas.Operations) EXPECT_EQ(op.Brush.Colour, c.colour) << double(c.zLeft);
  }
  // Printed without colour: black below zmin, greys above.
  BandFixture grey;
  grey.painter->ColourRule.Printing = true;
  grey.painter->ColourRule.PrintInColor = false;
  const TPlotLineRecord curve = OneCell(-2, -1);
  grey.painter->SetCurve(&curve);
  DrawColourBands(*grey.painter, curve);
  for (const Op& op : grey.canvas.Operations) EXPECT_EQ(op.Brush.Colour, kRgbBlack);
  // A grid wider than the axes is cut at the frame: X 0..1 on an axis of
  // 0..0.5 fills only up to the right edge 400.
  BandFixture wide;
  TPlotLineRecord half = OneCell(0.5L, 0.5L);
  half.XMax = 0.5L;
  wide.painter->SetCurve(&half);
  DrawColourBands(*wide.painter, half);
  ASSERT_EQ(wide.canvas.Operations.size(), 2u);
  EXPECT_EQ(wide.canvas.Operations[0].Points, (std::vector<TCanvasPoint>{{100, 350}, {400, 200}, {400, 350}}));
  for (const Op& op : wide.canvas.Operations)
    for (const TCanvasPoint& p : op.Points) EXPECT_LE(p.X, 400);
  // A grid too short for its cell count draws nothing.
  BandFixture cut;
  TPlotLineRecord shortGrid = OneCell(0, 1);
  shortGrid.XValues.resize(5);
  cut.painter->SetCurve(&shortGrid);
  DrawColourBands(*cut.painter, shortGrid);
  EXPECT_TRUE(cut.canvas.Operations.empty());
}

TEST(PlotContours, LegendShrinksItsBoxesAndLabelsThreeBoundaries) {
  // L = 30: 32 boxes of 20 x 0.95 = 19 pixels do not fit 300 pixels, so
  // they shrink to nearest(0.95 x 300 / 32) = 9 and only the boundaries of
  // boxes 1, 16 and 31 are labelled.
  const TDisplayFormat saved = CoreState.DefaultDisplayFormat;
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleFixed, 2};
  BandFixture f;
  f.axes.LabelSize = {12, 12, 12, 12};
  DrawBandLegend(*f.painter, 30, 30, 1);
  std::vector<const Op*> boxes;
  for (const Op& op : f.canvas.Operations)
    if (op.Operation == Op::kOutlinedPolygon) boxes.push_back(&op);
  ASSERT_EQ(boxes.size(), 32u);
  // Drawn from band 31 at the bottom up to band 0 at the top; x 420..440.
  EXPECT_EQ(boxes[0]->Points, (std::vector<TCanvasPoint>{{420, 329}, {440, 329}, {440, 338}, {420, 338}}));
  EXPECT_EQ(boxes[0]->Brush.Colour, MakeRgb(255, 0, 1));
  EXPECT_EQ(boxes[31]->Points, (std::vector<TCanvasPoint>{{420, 50}, {440, 50}, {440, 59}, {420, 59}}));
  EXPECT_EQ(boxes[31]->Brush.Colour, MakeRgb(0, 0, 128));
  const std::vector<const Op*> texts = f.canvas.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->Text, "30");  // box 31's upper boundary, y = 50 + 31 x 9
  EXPECT_EQ(texts[1]->Text, "15");
  EXPECT_EQ(texts[2]->Text, "0");  // box 1's: 30 - 30 intervals
  EXPECT_EQ(texts[0]->X, 450);
  EXPECT_EQ(texts[0]->Y, 50 + 31 * 9 - 6);  // centred on the boundary: cell height 12
  EXPECT_EQ(CoreState.DefaultDisplayFormat.Style, kStyleAutomatic);
  EXPECT_EQ(CoreState.DefaultDisplayFormat.Digits, 4);
  CoreState.DefaultDisplayFormat = saved;

  // Boxes that fit keep 20 pixels and every boundary is labelled.
  BandFixture few;
  DrawBandLegend(*few.painter, 4, 4, 1);
  EXPECT_EQ(few.canvas.Texts().size(), 5u);
  EXPECT_EQ(few.canvas.Operations[0].Points[0], (TCanvasPoint{420, 150}));  // band 5 at 50 + 5 x 20
  CoreState.DefaultDisplayFormat = saved;
}

}  // namespace
}  // namespace voq
