// Outlined shapes on the recording canvas and on a print surface: the pen
// and brush they are drawn with, the closing edge of a polygon, and the
// rows a solid fill becomes on a surface of lines and rectangles.
#include <gtest/gtest.h>

#include <algorithm>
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

// On paper a PNG is drawn by the surface; bytes that are no PNG (or a
// surface without pictures) print the grey crossed placeholder instead.
TEST(CanvasShapes, PrintSurfaceDrawsPicturesOrThePlaceholder) {
  const std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
  FillNotingSurface surface;
  {
    PrintSurfaceCanvas canvas(surface);
    canvas.DrawPicture(TRect{10, 20, 110, 70}, png);
  }
  ASSERT_EQ(surface.Pictures.size(), 1u);
  EXPECT_EQ(surface.Pictures[0].Left, 10);
  EXPECT_EQ(surface.Pictures[0].Top, 20);
  EXPECT_EQ(surface.Pictures[0].Right, 110);
  EXPECT_EQ(surface.Pictures[0].Bottom, 70);
  EXPECT_EQ(surface.Pictures[0].Bytes, png.size());
  EXPECT_TRUE(surface.Fills.empty());
  EXPECT_TRUE(surface.Lines.empty());

  FillNotingSurface cut;
  {
    PrintSurfaceCanvas canvas(cut);
    canvas.DrawPicture(TRect{10, 20, 110, 70}, std::vector<uint8_t>(png.begin(), png.begin() + 7));
  }
  EXPECT_TRUE(cut.Pictures.empty());
  ASSERT_FALSE(cut.Fills.empty());
  EXPECT_EQ(cut.Fills[0].Rgb, MakeRgb(0xE0, 0xE0, 0xE0));
  // The frame's four edges and the two diagonals.
  EXPECT_EQ(cut.Lines.size(), 6u);
}

TEST(CanvasShapes, RoundRectanglesPicturesAndComposition) {
  RecordingCanvas canvas;
  canvas.SetPen(kRgbBlue, 2);
  canvas.SetNotXor(true);
  canvas.DrawRoundRect(TRect{0, 0, 40, 20}, 8, 6, TCanvasBrush{TBrushStyle::Vertical, kRgbRed});
  canvas.SetNotXor(false);
  canvas.DrawEllipse(TRect{0, 0, 4, 4}, TCanvasBrush{});
  const std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
  canvas.DrawPicture(TRect{1, 2, 3, 4}, png);
  canvas.DrawPicture(TRect{1, 2, 3, 4}, std::vector<uint8_t>(png.begin(), png.begin() + 7));
  ASSERT_EQ(canvas.Operations.size(), 4u);
  const TCanvasOperation& box = canvas.Operations[0];
  EXPECT_EQ(box.Operation, TCanvasOperation::kRoundRect);
  EXPECT_EQ(box.Corner, (TCanvasPoint{8, 6}));
  EXPECT_EQ(box.Brush.Style, TBrushStyle::Vertical);
  EXPECT_EQ(box.PenWidth, 2);
  EXPECT_TRUE(box.NotXor);
  EXPECT_FALSE(canvas.Operations[1].NotXor);
  EXPECT_TRUE(canvas.Operations[2].Transparent) << "a PNG";
  EXPECT_FALSE(canvas.Operations[3].Transparent) << "a cut signature is no PNG";
}

// Hatches print as lines 8 dots apart cut to the shape (those on its bounds
// are the outline's): the vertical hatch of a 20 x 10 rectangle at x = 8
// and 16, each from the top edge to the bottom edge; a horizontal one at
// y = 8; the backward diagonal x - y = -8, 0, 8 and 16.
TEST(CanvasShapes, PrintSurfaceHatchesInsideTheShape) {
  struct Case {
    TBrushStyle style;
    std::vector<std::vector<int32_t>> lines;  // x1, y1, x2, y2
  };
  const Case cases[] = {
      {TBrushStyle::Vertical, {{8, 0, 8, 10}, {16, 0, 16, 10}}},
      {TBrushStyle::Horizontal, {{0, 8, 20, 8}}},
      {TBrushStyle::BackwardDiagonal, {{0, 8, 2, 10}, {0, 0, 10, 10}, {8, 0, 18, 10}, {16, 0, 20, 4}}},
  };
  for (const Case& c : cases) {
    FillNotingSurface surface;
    {
      PrintSurfaceCanvas canvas(surface);
      canvas.SetPen(kRgbBlack, 1, TPenStyle::None);
      canvas.DrawRoundRect(TRect{0, 0, 20, 10}, 0, 0, TCanvasBrush{c.style, kRgbRed});
    }
    std::vector<std::vector<int32_t>> lines;
    for (const auto& l : surface.Lines) {
      std::vector<int32_t> line{l.X1, l.Y1, l.X2, l.Y2};
      // The direction of a cut is the family's; compare as segments.
      if (line[0] > line[2] || line[1] > line[3]) line = {l.X2, l.Y2, l.X1, l.Y1};
      lines.push_back(line);
      EXPECT_EQ(l.Color, kRgbRed);
    }
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a[0] - a[1] < b[0] - b[1]; });
    EXPECT_EQ(lines, c.lines) << int(c.style);
    EXPECT_TRUE(surface.Fills.empty());
  }
  // A rounded rectangle prints inside its bounds, its corners cut.
  FillNotingSurface rounded;
  {
    PrintSurfaceCanvas canvas(rounded);
    canvas.DrawRoundRect(TRect{0, 0, 40, 20}, 10, 10, TCanvasBrush{TBrushStyle::Solid, kRgbRed});
  }
  ASSERT_FALSE(rounded.Fills.empty());
  EXPECT_GT(rounded.Fills.front().Left, 0) << "the top row starts right of the corner";
  for (const auto& f : rounded.Fills) {
    EXPECT_GE(f.Left, 0);
    EXPECT_LE(f.Right, 40);
  }
}

}  // namespace
}  // namespace voq
