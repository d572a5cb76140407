// Outlined shapes on the recording canvas and on a print surface: the pen
// and brush they are drawn with, the closing edge of a polygon, and the
// rows a solid fill becomes on a surface of lines and rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "output/canvas.h"
#include "output/print_surface.h"
#include "output/solution_print.h"

namespace voq {
namespace {

TEST(CanvasShapes, RecordingCanvasKeepsPenAndBrush) {
  RecordingCanvas canvas;
  canvas.SetPen(kRgbRed, 3, TPenStyle::Dash);
  canvas.MoveTo(7, 8);
  const std::vector<TCanvasPoint> triangle{{0, 0}, {10, 0}, {5, 8}};
  canvas.DrawPolygon(triangle, TCanvasBrush{TBrushStyle::Cross, kRgbBlue});
  canvas.DrawEllipse(TRect{1, 2, 11, 12}, TCanvasBrush{});
  ASSERT_EQ(canvas.Operations.size(), 2u);
  const TCanvasOperation& polygon = canvas.Operations[0];
  EXPECT_EQ(polygon.Operation, TCanvasOperation::kOutlinedPolygon);
  EXPECT_EQ(polygon.Points, triangle);
  EXPECT_EQ(polygon.Colour, kRgbRed);
  EXPECT_EQ(polygon.PenWidth, 3);
  EXPECT_EQ(polygon.Style, TPenStyle::Dash);
  EXPECT_EQ(polygon.Brush, (TCanvasBrush{TBrushStyle::Cross, kRgbBlue}));
  const TCanvasOperation& ellipse = canvas.Operations[1];
  EXPECT_EQ(ellipse.Operation, TCanvasOperation::kOutlinedEllipse);
  EXPECT_EQ((std::vector<int32_t>{ellipse.X, ellipse.Y, ellipse.X2, ellipse.Y2}), (std::vector<int32_t>{1, 2, 11, 12}));
  EXPECT_EQ(ellipse.Brush.Style, TBrushStyle::Hollow);
  EXPECT_EQ(canvas.Position(), (TCanvasPoint{7, 8}));  // shapes leave the position
}

// A print surface that also keeps its filled rectangles.
class FillNotingSurface : public RecordingPrintSurface {
 public:
  struct Fill {
    int32_t Left, Top, Right, Bottom;
    uint32_t Rgb;
  };
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) override {
    Fills.push_back({left, top, right, bottom, rgb});
  }
  std::vector<Fill> Fills;
};

TEST(CanvasShapes, PrintSurfaceFillsRowsAndClosesTheOutline) {
  FillNotingSurface surface;
  {
    PrintSurfaceCanvas canvas(surface);
    canvas.SetPen(kRgbBlack, 2);
    // A 10 x 4 rectangle as a polygon: four rows from x 0 to 10, then the
    // four edges, the last back to the first point.
    canvas.DrawPolygon({{0, 0}, {10, 0}, {10, 4}, {0, 4}}, TCanvasBrush{TBrushStyle::Solid, kRgbRed});
  }
  ASSERT_EQ(surface.Fills.size(), 4u);
  for (int32_t y = 0; y < 4; ++y) {
    EXPECT_EQ(surface.Fills[y].Top, y);
    EXPECT_EQ(surface.Fills[y].Left, 0);
    EXPECT_EQ(surface.Fills[y].Right, 10);
    EXPECT_EQ(surface.Fills[y].Rgb, kRgbRed);
  }
  ASSERT_EQ(surface.Lines.size(), 4u);
  EXPECT_EQ(surface.Lines[3].X1, 0);
  EXPECT_EQ(surface.Lines[3].Y1, 4);
  EXPECT_EQ(surface.Lines[3].X2, 0);
  EXPECT_EQ(surface.Lines[3].Y2, 0);
  EXPECT_EQ(surface.Lines[3].Width, 2);

  // A hollow ellipse is its outline only, closed.
  FillNotingSurface hollow;
  {
    PrintSurfaceCanvas canvas(hollow);
    canvas.DrawEllipse(TRect{0, 0, 20, 10}, TCanvasBrush{});
  }
  EXPECT_TRUE(hollow.Fills.empty());
  ASSERT_FALSE(hollow.Lines.empty());
  EXPECT_EQ(hollow.Lines.back().X2, hollow.Lines.front().X1);
  EXPECT_EQ(hollow.Lines.back().Y2, hollow.Lines.front().Y1);
}

}  // namespace
}  // namespace voq
