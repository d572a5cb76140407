// The print canvas against the screen's: the same drawing calls made on the
// screen canvas (a QImage) and on the print canvas over a PDF printer at 96
// dots per inch, the page read back with pdftoppm (Debian poppler-utils) at
// the same resolution, and each primitive's ink compared place by place.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "output/canvas.h"
#include "output/solution_print.h"
#include "pdf_text.h"
#include "qt_app.h"
#include "qtbase/qt_canvas.h"
#include "shell/print_surfaces.h"

namespace voq {
namespace {

constexpr int kDpi = 96;

// One of each shape the plots and diagrams draw, each in its own cell.
void DrawPrimitives(Canvas& c) {
  // An arrow head and a marker dot: filled polygon and filled ellipse.
  c.FillPolygon({{40, 40}, {110, 60}, {40, 80}}, kRgbBlack);
  c.FillEllipse(TRect{150, 30, 210, 90}, kRgbBlack);
  // A solid-filled outlined triangle and a hollow outlined ellipse.
  c.SetPen(kRgbBlack, 2);
  c.DrawPolygon({{250, 30}, {320, 30}, {285, 90}}, TCanvasBrush{TBrushStyle::Solid, kRgbBlue});
  c.DrawEllipse(TRect{360, 30, 460, 90}, TCanvasBrush{});
  // A rounded box filled red.
  c.DrawRoundRect(TRect{500, 30, 600, 90}, 30, 30, TCanvasBrush{TBrushStyle::Solid, kRgbRed});
  // A dashed line and a solid one.
  c.SetPen(kRgbBlack, 2, TPenStyle::Dash);
  c.MoveTo(40, 140);
  c.LineTo(600, 140);
  c.SetPen(kRgbBlack, 2);
  c.MoveTo(40, 170);
  c.LineTo(600, 170);
  // A filled and a framed rectangle.
  c.FillRect(TRect{40, 200, 140, 240}, kRgbGreen);
  c.FrameRect(TRect{180, 200, 280, 240}, kRgbBlack);
  // A vertical text, drawn upwards from (330, 330).
  TCanvasFont font;
  font.Face = "Arial";
  font.Height = 24;
  font.Escapement = 900;
  c.SetFont(font);
  c.SetTextColor(kRgbBlack);
  c.TextOut(330, 330, "Upwards");
}

struct Cell {
  const char* name;
  QRect area;
};

const std::vector<Cell>& Cells() {
  static const std::vector<Cell> cells{
      {"filled polygon", QRect(30, 25, 90, 65)},   {"filled ellipse", QRect(145, 25, 70, 70)},
      {"outlined polygon", QRect(245, 25, 80, 70)}, {"outlined ellipse", QRect(355, 25, 110, 70)},
      {"round rectangle", QRect(495, 25, 110, 70)}, {"dashed line", QRect(30, 130, 580, 20)},
      {"solid line", QRect(30, 160, 580, 20)},      {"filled rectangle", QRect(35, 195, 110, 50)},
      {"framed rectangle", QRect(175, 195, 110, 50)},
  };
  return cells;
}

bool Ink(QColor c) { return c.red() < 200 || c.green() < 200 || c.blue() < 200; }

int InkCount(const QImage& image, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += Ink(image.pixelColor(x, y));
  return n;
}

// Pixels inked in one picture and not within a pixel of ink in the other.
int Unmatched(const QImage& a, const QImage& b, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      if (!Ink(a.pixelColor(x, y))) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = Ink(b.pixelColor(x + dx, y + dy));
      n += !near;
    }
  return n;
}

QRect InkBounds(const QImage& image, const QRect& r) {
  QRect bounds;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Ink(image.pixelColor(x, y))) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

class PrintShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ASSERT_TRUE(testing::HavePoppler()) << "pdftoppm is missing: install poppler-utils";
    dir_ = testing::MakeTempFolder("voq_print_shapes");
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // The page printed through the print canvas, read back.
  QImage PrintedPage(const std::function<void(Canvas&)>& draw, const std::string& name) {
    const std::string pdf = dir_ + "/" + name + ".pdf";
    {
      QtPrinterSurface surface(pdf, kDpi, true);
      EXPECT_TRUE(surface.StartDocument(name, 1));
      {
        PrintSurfaceCanvas canvas(surface);
        draw(canvas);
      }
      surface.EndDocument();
    }
    return QImage(QString::fromStdString(testing::RenderPdfPage(pdf, 1, kDpi, dir_ + "/" + name)))
        .convertToFormat(QImage::Format_RGB32);
  }
  std::string dir_;
};

TEST_F(PrintShapesTest, EachPrimitivePrintsAsTheScreenDrawsIt) {
  QImage screen(700, 400, QImage::Format_RGB32);
  screen.fill(Qt::white);
  {
    QPainter painter(&screen);
    QtCanvas canvas(painter);
    DrawPrimitives(canvas);
  }
  const QImage page = PrintedPage(DrawPrimitives, "primitives");
  ASSERT_FALSE(page.isNull());
  ASSERT_GE(page.width(), 700);
  const QImage printed = page.copy(0, 0, 700, 400);
  // Side by side for a person to look at: screen left, paper right.
  QImage both(1400, 400, QImage::Format_RGB32);
  {
    QPainter p(&both);
    p.drawImage(0, 0, screen);
    p.drawImage(700, 0, printed);
    p.setPen(Qt::gray);
    p.drawLine(700, 0, 700, 399);
  }
  testing::SaveTestPicture(both, "print_shapes_screen_and_paper.png");

  for (const Cell& cell : Cells()) {
    SCOPED_TRACE(cell.name);
    const int onScreen = InkCount(screen, cell.area), onPaper = InkCount(printed, cell.area);
    ASSERT_GT(onScreen, 20);
    // The same ink within a quarter, and no stroke of one picture missing
    // from the other.
    EXPECT_NEAR(onPaper, onScreen, onScreen / 4 + 10);
    EXPECT_LT(Unmatched(printed, screen, cell.area), onScreen / 10 + 5);
    EXPECT_LT(Unmatched(screen, printed, cell.area), onScreen / 10 + 5);
  }
  // The arrow head is filled (its middle inked), the ellipse is round (its
  // bounding box's corner blank).
  EXPECT_TRUE(Ink(printed.pixelColor(60, 60)));
  EXPECT_TRUE(Ink(printed.pixelColor(180, 60)));
  EXPECT_FALSE(Ink(printed.pixelColor(154, 34)));
  // The dashed line is dashed on paper too: gaps along it.
  int gaps = 0;
  for (int x = 40; x < 600; ++x) gaps += !Ink(printed.pixelColor(x, 140));
  EXPECT_GT(gaps, 60);
  // The vertical text runs upwards from (330, 330) on both: a tall, narrow
  // run of ink right of x = 330 and above y = 330.
  for (const QImage* image : {static_cast<const QImage*>(&screen), &printed}) {
    const QRect text = InkBounds(*image, QRect(300, 180, 100, 160));
    EXPECT_GT(text.height(), 2 * text.width());
    EXPECT_GE(text.left(), 328);
    EXPECT_LE(text.bottom(), 332);
  }
}

}  // namespace
}  // namespace voq
