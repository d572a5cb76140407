// Outlined shapes through the Qt canvas: the outline in the pen, the inside
// in the brush, nothing inside a hollow one, and both colours in a hatch.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "../shell/qt_app.h"
#include "qtbase/qt_canvas.h"

namespace voq {
namespace {

TEST(QtCanvasShapes, OutlinedAndFilledPolygonsAndEllipses) {
  testing::EnsureApplication();
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    canvas.SetPen(kRgbRed, 1);
    canvas.DrawPolygon({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, TCanvasBrush{TBrushStyle::Solid, kRgbBlue});
    canvas.DrawPolygon({{60, 10}, {100, 10}, {100, 50}, {60, 50}}, TCanvasBrush{});
    canvas.DrawPolygon({{110, 10}, {150, 10}, {150, 50}, {110, 50}}, TCanvasBrush{TBrushStyle::Cross, kRgbBlue});
    canvas.DrawEllipse(TRect{160, 10, 200, 50}, TCanvasBrush{TBrushStyle::Solid, kRgbBlue});
  }
  testing::SaveTestPicture(image, "canvas_shapes.png");
  EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::red));   // outline
  EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::blue));  // solid inside
  EXPECT_EQ(image.pixelColor(10, 30), QColor(Qt::red));   // the closing edge
  EXPECT_EQ(image.pixelColor(80, 10), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(80, 30), QColor(Qt::white));  // hollow
  int blue = 0, white = 0;
  for (int x = 112; x < 149; ++x) {
    for (int y = 12; y < 49; ++y) {
      const QColor c = image.pixelColor(x, y);
      blue += c == QColor(Qt::blue);
      white += c == QColor(Qt::white);
    }
  }
  EXPECT_GT(blue, 50);  // a hatch: lines of the colour
  EXPECT_GT(white, 500);
  EXPECT_EQ(image.pixelColor(180, 30), QColor(Qt::blue));  // the ellipse's middle
  EXPECT_EQ(image.pixelColor(161, 11), QColor(Qt::white)); // its corner stays outside
}

}  // namespace
}  // namespace voq
