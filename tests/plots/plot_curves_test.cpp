// The curve painters on a recording canvas: the drawn spline, the dash
// engine, symbols and bars, error bars and the Plot window's entry. Every
// expected pixel is worked out here by hand from the frame and the axis
// ranges (x = L + (R - L)(v - min)/(max - min), y from the bottom up).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "output/canvas.h"
#include "output/palette.h"
#include "plots/plot_curves.h"
#include "plots/plot_drawing.h"

namespace voq {
namespace {

using Op = TCanvasOperation;

std::vector<Op> OpsOfKind(const RecordingCanvas& canvas, Op::Kind kind) {
  std::vector<Op> ops;
  for (const Op& op : canvas.Operations)
    if (op.Operation == kind) ops.push_back(op);
  return ops;
}

struct PixelSegment {
  int32_t X1, Y1, X2, Y2;
  bool operator==(const PixelSegment&) const = default;
};
std::vector<PixelSegment> Lines(const RecordingCanvas& canvas) {
  std::vector<PixelSegment> lines;
  for (const Op& op : OpsOfKind(canvas, Op::kLine)) lines.push_back({op.X, op.Y, op.X2, op.Y2});
  return lines;
}

// A curve on X 0..xMax and Y yMin..yMax with no axis decorations.
TPlotLineRecord Curve(std::vector<Extended> x, std::vector<Extended> y, Extended xMax = 10, Extended yMin = 0,
                      Extended yMax = 10) {
  TPlotLineRecord c;
  c.CurveNumber = 1;
  c.NPoints = static_cast<int16_t>(x.size());
  c.XValues = std::move(x);
  c.YValues = std::move(y);
  c.XMax = xMax;
  c.YMin = yMin;
  c.YMax = yMax;
  c.LineType = 1;
  c.Color = 1;
  c.SymbolStep = 1;
  c.SymbolSize = 6;
  return c;
}

struct CurveFixture {
  explicit CurveFixture(TSmallRect frame = {100, 50, 400, 350}) {
    axes.FrameRect = frame;
    painter = std::make_unique<TPlotPainter>(canvas, axes);
  }
  void Draw(const TPlotLineRecord& curve) {
    painter->SetCurve(&curve);
    DrawCurveParts(*painter, curve);
  }
  RecordingCanvas canvas;
  TPlotAxesRecord axes;
  std::unique_ptr<TPlotPainter> painter;
};

TEST(PlotCurves, SplineOfFourPointsIsDrawnThroughItsCubic) {
  // Through (0,0), (1,1), (2,0), (3,1) the spline is the cubic
  // (2/3)x^3 - 3x^2 + (10/3)x (worked by hand); drawn at 200 places u_j =
  // 3 (j - 1) / 199 on X 0..3 and Y -1..2 of the frame (100,50)-(400,350).
  CurveFixture f;
  TPlotLineRecord curve = Curve({0, 1, 2, 3}, {0, 1, 0, 1}, 3, -1, 2);
  curve.Smooth = 1;
  f.Draw(curve);
  const std::vector<Op> lines = OpsOfKind(f.canvas, Op::kLine);
  ASSERT_EQ(lines.size(), 199u);
  const auto cubic = [](long double u) { return (2.0L / 3) * u * u * u - 3 * u * u + (10.0L / 3) * u; };
  EXPECT_EQ(lines[0].X, 100);
  EXPECT_EQ(lines[0].Y, 250);  // y = 0: 350 - 300 (0 + 1) / 3
  for (int j = 2; j <= 200; ++j) {
    const long double u = 3.0L * (j - 1) / 199;
    const Op& line = lines[j - 2];
    EXPECT_EQ(line.X2, std::lround(100 + 100 * u)) << j;
    EXPECT_EQ(line.Y2, std::lround(350 - 100 * (cubic(u) + 1))) << j;
    EXPECT_EQ(line.Colour, PaletteColorRGB(1));
    EXPECT_EQ(line.Style, TPenStyle::Solid);
    if (j > 2) {
      EXPECT_EQ(line.X, lines[j - 3].X2);
      EXPECT_EQ(line.Y, lines[j - 3].Y2);
    }
  }
  // A dotted spline keeps the odd places only: 100 pieces of path.
  CurveFixture dotted;
  curve.LineType = 2;
  dotted.Draw(curve);
  const std::vector<Op> dots = OpsOfKind(dotted.canvas, Op::kLine);
  ASSERT_FALSE(dots.empty());
  for (const Op& op : dots) {
    EXPECT_EQ(op.Style, TPenStyle::Solid);  // dots drawn as solid pieces
    EXPECT_LE(op.X2, 398);                  // the last place kept is j = 199, x = 100 + 300 (198/199)
  }
}

TEST(PlotCurves, PrintedSplineTakesMorePlacesAndStillEndsAtItsLastPoint) {
  // 205 places while printing, spread over the same X range: the last is
  // the last point (3, 1) at (400, 150), not extrapolated past it.
  CurveFixture f;
  f.painter->ColourRule.Printing = true;
  TPlotLineRecord curve = Curve({0, 1, 2, 3}, {0, 1, 0, 1}, 3, -1, 2);
  curve.Smooth = 1;
  f.Draw(curve);
  const std::vector<PixelSegment> lines = Lines(f.canvas);
  ASSERT_EQ(lines.size(), 204u);
  EXPECT_EQ(lines.back().X2, 400);
  EXPECT_EQ(lines.back().Y2, 150);
}

TEST(PlotCurves, RepeatedAbscissasOfASplineAreJoinedStraight) {
  CurveFixture f;
  TPlotLineRecord curve = Curve({2, 2, 6}, {1, 5, 3});
  curve.Smooth = 1;
  f.Draw(curve);
  EXPECT_EQ(Lines(f.canvas), (std::vector<PixelSegment>{{160, 320, 160, 200}, {160, 200, 280, 260}}));
}

TEST(PlotCurves, DashEngineCarriesThePatternAcrossVertices) {
  struct Case {
    TPenStyle style;
    double scale;
    std::vector<TCanvasPoint> path;
    std::vector<PixelSegment> pieces;
  };
  const std::vector<Case> cases = {
      // Dots of 5 with gaps of 3: the second dash 8..13 runs 2 past the
      // vertex, then 3 into the next segment, which skips the gap to 6.
      {TPenStyle::Dot, 1, {{0, 0}, {10, 0}, {10, 10}}, {{0, 0, 5, 0}, {8, 0, 10, 0}, {10, 0, 10, 3}, {10, 6, 10, 10}}},
      // Dashes of 24 and gaps of 8 at scale 2; a gap that ends past the
      // vertex (24..32 of 28) leaves 4 of it for the next segment.
      {TPenStyle::Dash, 2, {{0, 0}, {28, 0}, {28, 30}}, {{0, 0, 24, 0}, {28, 4, 28, 28}}},
      // A segment of length 0 draws nothing and keeps the phase.
      {TPenStyle::Dot, 1, {{0, 0}, {4, 0}, {4, 0}, {4, 6}}, {{0, 0, 4, 0}, {4, 0, 4, 1}, {4, 4, 4, 6}}},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    canvas.SetPen(kRgbRed, 2, c.style);
    TDashState state{c.path[0], true, 0};
    for (size_t i = 1; i < c.path.size(); ++i) DrawDottedLine(canvas, state, c.path[i], c.scale);
    EXPECT_EQ(Lines(canvas), c.pieces) << static_cast<int>(c.style);
    for (const Op& op : canvas.Operations) {
      EXPECT_EQ(op.Style, TPenStyle::Solid);
      EXPECT_EQ(op.PenWidth, 2);
      EXPECT_EQ(op.Colour, kRgbRed);
    }
    EXPECT_EQ(canvas.PenStyle(), c.style);  // restored
  }
  EXPECT_EQ(DashPatternOf(TPenStyle::Dot, 1.5).Dash, 8);  // nearest(7.5), ties to even
  EXPECT_EQ(DashPatternOf(TPenStyle::Dash, 1.5).Gap, 6);
}

TEST(PlotCurves, LineTypeZeroDrawsSymbolsOnlyAndOnePointNoLine) {
  CurveFixture f;
  TPlotLineRecord curve = Curve({0, 5, 10}, {0, 5, 10});
  curve.LineType = 0;
  curve.Symbol = 2;
  f.Draw(curve);
  EXPECT_TRUE(Lines(f.canvas).empty());
  const std::vector<Op> squares = OpsOfKind(f.canvas, Op::kOutlinedPolygon);
  ASSERT_EQ(squares.size(), 3u);  // (100,350) and (400,50) on the edges still show on screen
  EXPECT_EQ(squares[1].Points, (std::vector<TCanvasPoint>{{247, 197}, {253, 197}, {253, 203}, {247, 203}}));
  EXPECT_EQ(squares[1].Colour, PaletteColorRGB(1));
  EXPECT_EQ(squares[1].Brush, (TCanvasBrush{TBrushStyle::Solid, kRgbWhite}));

  // Drawn externally the symbols on the left and right edges are left out.
  CurveFixture external;
  external.painter->DrawingExternal = true;
  external.Draw(curve);
  EXPECT_EQ(OpsOfKind(external.canvas, Op::kOutlinedPolygon).size(), 1u);

  CurveFixture one;
  one.Draw(Curve({5}, {5}));
  EXPECT_TRUE(one.canvas.Operations.empty());
}

TEST(PlotCurves, SymbolShapes) {
  const TRect frame{0, 0, 100, 100};
  struct Case {
    int32_t kind;
    std::vector<Op::Kind> ops;
    std::vector<TCanvasPoint> lastPoints;  // of the last polygon, when one
  };
  const std::vector<Case> cases = {
      {3, {Op::kOutlinedPolygon}, {{50, 47}, {47, 53}, {53, 53}}},
      {5, {Op::kOutlinedPolygon}, {{50, 53}, {47, 47}, {53, 47}}},
      {7, {Op::kOutlinedPolygon}, {{50, 53}, {47, 50}, {50, 47}, {53, 50}}},
      {9, {Op::kOutlinedPolygon, Op::kOutlinedPolygon}, {{47, 47}, {53, 47}, {53, 53}, {47, 53}}},
      {11, {Op::kOutlinedPolygon}, {{47, 53}, {53, 47}, {53, 53}, {47, 47}}},
      {15, {Op::kLine, Op::kLine}, {}},
      {22, {Op::kOutlinedEllipse}, {}},  // wraps to 1
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    DrawPlotSymbol(canvas, 50, 50, c.kind, frame, 10, 6, 2);
    std::vector<Op::Kind> kinds;
    for (const Op& op : canvas.Operations) kinds.push_back(op.Operation);
    EXPECT_EQ(kinds, c.ops) << c.kind;
    if (!c.lastPoints.empty()) {
      EXPECT_EQ(canvas.Operations.back().Points, c.lastPoints) << c.kind;
    }
  }
  // Filled kinds: a white shape of half-size r + nearest(s) under the
  // shape filled with the colour.
  RecordingCanvas filled;
  DrawPlotSymbol(filled, 50, 50, 9, frame, 10, 6, 2);
  EXPECT_EQ(filled.Operations[0].Points, (std::vector<TCanvasPoint>{{46, 46}, {54, 46}, {54, 54}, {46, 54}}));
  EXPECT_EQ(filled.Operations[0].Colour, kRgbWhite);
  EXPECT_EQ(filled.Operations[1].Brush, (TCanvasBrush{TBrushStyle::Solid, PaletteColorRGB(2)}));
  EXPECT_EQ(filled.Operations[1].Colour, PaletteColorRGB(2));
  // The circle sits one pixel low; the cross reaches one pixel further.
  RecordingCanvas circle;
  DrawPlotSymbol(circle, 50, 50, 1, frame, 10, 6, 2);
  const Op& ellipse = circle.Operations[0];
  EXPECT_EQ((PixelSegment{ellipse.X, ellipse.Y, ellipse.X2, ellipse.Y2}), (PixelSegment{47, 48, 53, 54}));
  RecordingCanvas cross;
  DrawPlotSymbol(cross, 50, 50, 15, frame, 10, 6, 2);
  EXPECT_EQ(Lines(cross), (std::vector<PixelSegment>{{47, 47, 54, 54}, {53, 47, 46, 54}}));
  // A point count of -1 fills the given box (legend samples, list items);
  // the colour rule draws black.
  RecordingCanvas box;
  TPlotColourRule rule;
  rule.Printing = true;
  rule.PrintInColor = false;
  EXPECT_EQ(DrawPlotSymbol(box, 0, 0, 21, TRect{10, 20, 40, 30}, -1, 6, 2, 1.0, rule), kRgbBlack);
  EXPECT_EQ(box.Operations[0].Points, (std::vector<TCanvasPoint>{{10, 21}, {40, 21}, {40, 29}, {10, 29}}));
  EXPECT_EQ(box.Operations[0].Brush.Style, TBrushStyle::Hollow);
  EXPECT_EQ(box.Operations[0].Colour, kRgbBlack);
}

TEST(PlotCurves, BarsStartAtTheFramesBottom) {
  // 10 points on a 400-pixel frame: half-width nearest(400 x 0.75 / 20) =
  // 15; the Y axis runs 5..15, yet the bars reach the bottom edge 350.
  CurveFixture f({100, 50, 500, 350});
  std::vector<Extended> x, y;
  for (int i = 1; i <= 10; ++i) {
    x.push_back(i);
    y.push_back(5 + i);
  }
  TPlotLineRecord curve = Curve(x, y, 11, 5, 15);
  curve.LineType = 0;
  curve.Symbol = 18;
  f.Draw(curve);
  const std::vector<Op> bars = OpsOfKind(f.canvas, Op::kOutlinedPolygon);
  ASSERT_EQ(bars.size(), 10u);
  // Point 1: x = 100 + nearest(400/11) = 136, y = 350 - 300/10 = 320.
  EXPECT_EQ(bars[0].Points, (std::vector<TCanvasPoint>{{121, 320}, {151, 320}, {151, 350}, {121, 350}}));
  EXPECT_EQ(bars[0].Brush, (TCanvasBrush{TBrushStyle::BackwardDiagonal, PaletteColorRGB(1)}));
  // Point 10: x = 100 + nearest(4000/11) = 464, at the top y = 50.
  EXPECT_EQ(bars[9].Points, (std::vector<TCanvasPoint>{{449, 50}, {479, 50}, {479, 350}, {449, 350}}));
}

TEST(PlotCurves, ErrorBarsOnlyForParametricCurvesWithUncertainties) {
  TPlotLineRecord curve = Curve({5}, {5});
  curve.LineType = 0;
  curve.XErrorBars = curve.YErrorBars = 1;
  curve.XErrors = {1};
  curve.YErrors = {2};
  curve.TableKind = 1;
  CurveFixture f;
  f.Draw(curve);
  // (5, 5) at (250, 200); X 4..6 at 220..280 with caps of 2; Y 3..7 at
  // 260..140 with caps 2 pixels each side.
  EXPECT_EQ(Lines(f.canvas), (std::vector<PixelSegment>{{280, 200, 220, 200},
                                                   {280, 198, 280, 202},
                                                   {220, 198, 220, 202},
                                                   {250, 140, 250, 260},
                                                   {248, 140, 252, 140},
                                                   {248, 260, 252, 260}}));
  for (const Op& op : f.canvas.Operations) EXPECT_EQ(op.Colour, PaletteColorRGB(1));

  TPlotLineRecord lookup = curve;
  lookup.TableKind = 2;
  TPlotLineRecord noArrays = curve;
  noArrays.XErrors.clear();
  noArrays.YErrorBars = 0;
  for (const TPlotLineRecord* c : {&lookup, &noArrays}) {
    CurveFixture none;
    none.Draw(*c);
    EXPECT_TRUE(none.canvas.Operations.empty());
  }
}

TEST(PlotCurves, DisplayPlotWithCurvesDrawsEachCurveBeforeItsFrameBox) {
  RecordingCanvas canvas;
  TPlotAxesRecord axes;
  axes.FrameRect = {100, 50, 400, 350};
  TPlotLineRecord curve = Curve({0, 10}, {0, 10});
  curve.Color = 2;
  axes.FirstCurve = &curve;
  TPlotPainter painter(canvas, axes);
  DisplayPlotWithCurves(painter);
  const std::vector<PixelSegment> lines = Lines(canvas);
  size_t data = lines.size(), box = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == PixelSegment{100, 350, 400, 50}) data = i;
    if (lines[i] == PixelSegment{100, 350, 400, 350} && box == lines.size()) box = i;
  }
  ASSERT_LT(data, lines.size());
  ASSERT_LT(box, lines.size());
  EXPECT_LT(data, box);
  EXPECT_EQ(canvas.Operations[0].Operation, Op::kFillRect);  // the white frame first
}

TEST(PlotCurves, PolylineSegmentsAreClippedToTheFrame) {
  CurveFixture f;
  f.Draw(Curve({0, 20, 20}, {5, 5, 0}));
  // (0,5)-(20,5) ends at the right edge; (20,5)-(20,0) lies wholly outside.
  EXPECT_EQ(Lines(f.canvas), (std::vector<PixelSegment>{{100, 200, 400, 200}}));
}

}  // namespace
}  // namespace voq
