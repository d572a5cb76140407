// Metafile pictures on screen and on paper: a small enhanced metafile and a
// small placeable Windows metafile, each written here record by record
// from the published record layouts (a red square in the left half, a
// blue ellipse in the right half), drawn through the screen canvas and
// through the print canvas into a PDF read back with pdftoppm, and a
// damaged one that draws the placeholder.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../../pdf_text.h"
#include "../../shell/qt_app.h"
#include "output/canvas.h"
#include "output/solution_print.h"
#include "platform/qt/metafile_picture.h"
#include "qtbase/qt_canvas.h"
#include "shell/print_surfaces.h"

namespace voq {
namespace {

class Bytes {
 public:
  Bytes& U16(uint32_t v) {
    data.push_back(uint8_t(v));
    data.push_back(uint8_t(v >> 8));
    return *this;
  }
  Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  std::vector<uint8_t> data;
};

constexpr uint32_t kRed = 0x000000FF;   // COLORREF 0x00BBGGRR
constexpr uint32_t kBlue = 0x00FF0000;

// An enhanced metafile of 200 x 100 device units: EMR_HEADER (88 bytes),
// two solid brushes, a rectangle and an ellipse, EMR_EOF.
std::vector<uint8_t> EnhancedMetafile() {
  Bytes b;
  b.U32(1).U32(88);                    // EMR_HEADER, its size
  b.U32(0).U32(0).U32(199).U32(99);    // bounds, inclusive device units
  b.U32(0).U32(0).U32(5292).U32(2646); // frame in 0.01 mm (200 x 100 at 96 dpi)
  b.U32(0x464D4520).U32(0x10000);      // " EMF", version
  const size_t totalAt = b.data.size();
  b.U32(0).U32(8).U16(3).U16(0);       // bytes (below), records, handles, reserved
  b.U32(0).U32(0).U32(0);              // no description, no palette
  b.U32(1024).U32(768).U32(270).U32(203);  // reference device in pixels and mm
  auto brush = [&](uint32_t handle, uint32_t colour) {
    b.U32(39).U32(24).U32(handle).U32(0).U32(colour).U32(0);  // EMR_CREATEBRUSHINDIRECT, BS_SOLID
    b.U32(37).U32(12).U32(handle);                             // EMR_SELECTOBJECT
  };
  brush(1, kRed);
  b.U32(43).U32(24).U32(0).U32(0).U32(100).U32(100);   // EMR_RECTANGLE
  brush(2, kBlue);
  b.U32(42).U32(24).U32(100).U32(0).U32(200).U32(100); // EMR_ELLIPSE
  b.U32(14).U32(20).U32(0).U32(16).U32(20);            // EMR_EOF
  const uint32_t total = uint32_t(b.data.size());
  for (int k = 0; k < 4; ++k) b.data[totalAt + size_t(k)] = uint8_t(total >> (8 * k));
  return b.data;
}

// A placeable Windows metafile: the placeable header (bounding box 200 x
// 100 at 96 units an inch, checksum the XOR of its first ten words), the
// metafile header, window origin and extent, the same two shapes, META_EOF.
std::vector<uint8_t> PlaceableMetafile() {
  Bytes records;
  records.U32(5).U16(0x020B).U16(0).U16(0);      // META_SETWINDOWORG y, x
  records.U32(5).U16(0x020C).U16(100).U16(200);  // META_SETWINDOWEXT y, x
  auto brush = [&](uint32_t colour, uint16_t index) {
    records.U32(7).U16(0x02FC).U16(0).U32(colour).U16(0);  // META_CREATEBRUSHINDIRECT, BS_SOLID
    records.U32(4).U16(0x012D).U16(index);                  // META_SELECTOBJECT
  };
  brush(kRed, 0);
  records.U32(7).U16(0x041B).U16(100).U16(100).U16(0).U16(0);  // META_RECTANGLE bottom, right, top, left
  brush(kBlue, 1);
  records.U32(7).U16(0x0418).U16(100).U16(200).U16(0).U16(100);  // META_ELLIPSE
  records.U32(3).U16(0x0000);                                     // META_EOF
  Bytes b;
  b.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(200).U16(100).U16(96).U32(0);
  uint16_t sum = 0;
  for (size_t k = 0; k < 20; k += 2) sum ^= uint16_t(b.data[k] | b.data[k + 1] << 8);
  b.U16(sum);
  const uint32_t words = uint32_t((18 + records.data.size()) / 2);
  b.U16(1).U16(9).U16(0x0300).U32(words).U16(2).U32(7).U16(0);  // META_HEADER
  b.data.insert(b.data.end(), records.data.begin(), records.data.end());
  return b.data;
}

bool Reddish(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
bool Bluish(QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }
bool Whitish(QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; }

// The picture drawn into (0, 0)-(400, 200): red left half, blue ellipse in
// the right half whose bounding box's corners stay white.
void ExpectTheShapes(const QImage& image) {
  EXPECT_TRUE(Reddish(image.pixelColor(100, 100))) << image.pixelColor(100, 100).name().toStdString();
  EXPECT_TRUE(Bluish(image.pixelColor(300, 100))) << image.pixelColor(300, 100).name().toStdString();
  EXPECT_TRUE(Whitish(image.pixelColor(210, 10))) << "the ellipse is round";
  EXPECT_TRUE(Whitish(image.pixelColor(390, 190)));
}

TEST(MetafilePicture, KindsAreToldByTheirHeaders) {
  EXPECT_EQ(MetafileKindOf(EnhancedMetafile()), TMetafileKind::Enhanced);
  EXPECT_EQ(MetafileKindOf(PlaceableMetafile()), TMetafileKind::Placeable);
  std::vector<uint8_t> plain = PlaceableMetafile();
  plain.erase(plain.begin(), plain.begin() + 22);
  EXPECT_EQ(MetafileKindOf(plain), TMetafileKind::Plain);
  const std::vector<uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
  EXPECT_EQ(MetafileKindOf(png), TMetafileKind::None);
  EXPECT_EQ(MetafileKindOf({}), TMetafileKind::None);
}

TEST(MetafilePicture, BothKindsDrawOnScreenAndOnPaper) {
  testing::EnsureApplication();
  ASSERT_TRUE(testing::HavePoppler()) << "pdftoppm is missing: install poppler-utils";
  const std::string dir = testing::MakeTempFolder("voq_metafile");
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{"enhanced", EnhancedMetafile()}, Case{"placeable", PlaceableMetafile()}}) {
    SCOPED_TRACE(c.name);
    QImage screen(420, 220, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
      QPainter painter(&screen);
      QtCanvas canvas(painter);
      canvas.DrawPicture(TRect{0, 0, 400, 200}, c.bytes);
    }
    testing::SaveTestPicture(screen, std::string("metafile_") + c.name + "_screen.png");
    ExpectTheShapes(screen);

    const std::string pdf = dir + "/" + c.name + ".pdf";
    {
      QtPrinterSurface surface(pdf, 96, true);
      ASSERT_TRUE(surface.StartDocument(c.name, 1));
      {
        PrintSurfaceCanvas canvas(surface);
        canvas.DrawPicture(TRect{0, 0, 400, 200}, c.bytes);
      }
      surface.EndDocument();
    }
    const QImage paper(QString::fromStdString(testing::RenderPdfPage(pdf, 1, 96, dir + "/" + c.name)));
    ASSERT_FALSE(paper.isNull());
    testing::SaveTestPicture(paper.copy(0, 0, 420, 220), std::string("metafile_") + c.name + "_paper.png");
    ExpectTheShapes(paper.convertToFormat(QImage::Format_RGB32));
  }
  std::filesystem::remove_all(dir);
}

// A metafile cut inside its header, or one whose record sizes no longer
// walk to its end record, is no picture: the grey crossed placeholder (the
// players trust those sizes, so such bytes never reach them).
TEST(MetafilePicture, ADamagedMetafileDrawsThePlaceholder) {
  testing::EnsureApplication();
  for (std::vector<uint8_t> bytes : {EnhancedMetafile(), PlaceableMetafile()}) {
    std::vector<uint8_t> scrambled = bytes;
    for (size_t k = 110; k < scrambled.size(); ++k) scrambled[k] = uint8_t(0xFF - k);
    bytes.resize(30);
    QImage screen(100, 60, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
      QPainter painter(&screen);
      QtCanvas canvas(painter);
      canvas.DrawPicture(TRect{0, 0, 100, 60}, bytes);
    }
    EXPECT_EQ(screen.pixelColor(50, 10), QColor(0xE0, 0xE0, 0xE0));
    QImage other(100, 60, QImage::Format_RGB32);
    other.fill(Qt::white);
    {
      QPainter painter(&other);
      QtCanvas canvas(painter);
      canvas.DrawPicture(TRect{0, 0, 100, 60}, scrambled);
    }
    EXPECT_EQ(other.pixelColor(50, 10), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_TRUE(MetafileToSvg(scrambled).isEmpty());
  }
}

}  // namespace
}  // namespace voq
