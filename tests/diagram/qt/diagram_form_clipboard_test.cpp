// A diagram window's clipboard, JPEG, print and double-click commands on
// the offscreen platform: a selection through the system clipboard as the
// program's MIME blocks and a picture, the whole window as a picture with
// and without its items, a framed text's picture with its frame (a PNG),
// the Delete key past the clipboard, a pasted
// picture fitted at (20, 20), a JPEG file read back through libjpeg (kept in
// the test output), a PDF print through the print button rendered with
// pdftoppm (kept as a PNG), and the fit question of a double click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinterInfo>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>


#include "../../pdf_text.h"
#include "../../shell/pdf_devices.h"
#include "../../shell/picture_files.h"
#include "../../output/print_test_support.h"
#include "../../shell/qt_app.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_output.h"
#include "diagram/diagram_state.h"
#include "diagram/print_from_button.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_clipboard.h"
#include "diagram/qt/diagram_form_editing.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/print_engine.h"
#include "output/print_surface.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "plots/qt/plot_export_qt.h"
#include "shell/print_surfaces.h"

namespace voq {
namespace {

class DiagramClipboardFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetDiagramState();
    saved_ = ModelState.Preferences;
    QGuiApplication::clipboard()->clear();
  }
  void TearDown() override {
    ModelState.Preferences = saved_;
    QGuiApplication::clipboard()->clear();
    ResetDiagramState();
  }
  static TDiagramItemRecord* Item(TSmallRect bounds, const char* text) {
    TDiagramItemRecord* item = NewDiagramText(text, kDiagramTextItem, 0);
    item->Bounds = bounds;
    item->Pending = 0;
    item->FontSize = 14;
    return item;
  }
  static TGraphicObjectRecord& Box(TSmallRect r) {
    TGraphicObjectRecord o;
    o.ObjectKind = 1;
    o.ObjectRect = r;
    o.LineStyle = 2;
    DiagramState.MainDiagram.ObjectList.push_back(o);
    return DiagramState.MainDiagram.ObjectList.back();
  }
  void Open(TDiagramForm& form, bool editMode) {
    form.Show();
    form.resize(520, 360);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    if (editMode) form.Editing().HideorShowToolBar();
    form.View()->repaint();  // the items are measured
  }
  static std::string OutputPath(const std::string& name) {
    const std::string dir = voq::testing::TestOutputFolder("diagram_clipboard").string();
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
  }
  static QImage ClipboardImage() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasImage()) return QImage();
    return qvariant_cast<QImage>(data->imageData());
  }
  TPreferencesRecord saved_;
};

// A selected box and item go to the system clipboard as blocks 768 and 769
// beside an SVG and a bitmap of the selection's size; pasted twice they
// land 10 and 20 pixels right and down, selected.
TEST_F(DiagramClipboardFormTest, SelectionCopiesAsBlocksAndPictureAndPastesShifted) {
  TDiagramForm form;
  TDiagramItemRecord* item = Item({40, 30, 9999, 9999}, "Flow");
  Box({30, 20, 130, 90});
  Open(form, true);
  const TSmallRect measured = item->Bounds;
  ASSERT_LT(measured.Right, 9999);
  item->Selected = 1;
  DiagramState.MainDiagram.ObjectList[0].Selected = 1;
  ASSERT_TRUE(DiagramViewState.Seams.Editing.CopytoClip);
  DiagramViewState.Seams.Editing.CopytoClip(form);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(PlotBlockMimeType(768)));
  EXPECT_TRUE(data->hasFormat(PlotBlockMimeType(769)));
  EXPECT_TRUE(data->data(kPlotSvgMimeType).startsWith("<?xml"));
  const QImage picture = ClipboardImage();
  ASSERT_FALSE(picture.isNull());
  // Bounds (30, 20)-(130, 90), both edges drawn.
  EXPECT_EQ(picture.width(), 101);
  EXPECT_EQ(picture.height(), 71);
  EXPECT_GT(testing::PixelsDarkerThan(picture, QRect(measured.Left - 30, measured.Top - 20, 20, 10), 160), 5);
  EXPECT_EQ(item->Selected, 0);

  DiagramPaste(form, false);
  DiagramPaste(form, false);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 3u);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 3u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Bounds.Left, 50);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[2]->Bounds.Left, 60);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[2]->Bounds.Top, 50);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[2].ObjectRect.Left, 50);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[2]->Selected, 1);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Selected, 0);
  form.ResetWindow();
}

// The picture of a framed text holds its whole frame, which lies 2 pixels
// outside the text: dark on all four edges of the picture.
TEST_F(DiagramClipboardFormTest, FramedTextCopiesWithItsFrame) {
  TDiagramForm form;
  TDiagramItemRecord* item = Item({60, 50, 9999, 9999}, "Framed");
  item->Framed = 1;
  Open(form, true);
  ASSERT_LT(item->Bounds.Right, 9999);
  item->Selected = 1;
  DiagramViewState.Seams.Editing.CopytoClip(form);
  const QImage picture = ClipboardImage();
  ASSERT_FALSE(picture.isNull());
  testing::SaveTestPicture(picture, "diagram_framed_text_copy.png");
  const int w = picture.width(), h = picture.height();
  const struct {
    const char* edge;
    QRect strip;
  } edges[] = {
      {"left", QRect(0, 0, 3, h)},
      {"top", QRect(0, 0, w, 3)},
      {"right", QRect(w - 3, 0, 3, h)},
      {"bottom", QRect(0, h - 3, w, 3)},
  };
  for (const auto& e : edges)
    EXPECT_GT(testing::PixelsDarkerThan(picture, e.strip, 160), std::min(w, h) / 2) << e.edge << " " << w << "x" << h;
  form.ResetWindow();
}

// With nothing selected the whole window is copied; with no items the
// picture holds the objects only, and with Ctrl the items are left out.
TEST_F(DiagramClipboardFormTest, WholeWindowPictureWithAndWithoutItems) {
  TDiagramForm form;
  Box({20, 20, 120, 80});
  Open(form, true);
  DiagramCopytoClip(form, false, false);
  QImage objectsOnly = ClipboardImage();
  ASSERT_FALSE(objectsOnly.isNull());
  EXPECT_EQ(objectsOnly.width(), 140);  // the content from the origin + 20
  EXPECT_GT(testing::PixelsDarkerThan(objectsOnly, QRect(20, 20, 101, 61), 160), 100);

  Item({150, 100, 9999, 9999}, "Head");
  form.View()->repaint();
  const TSmallRect text = DiagramState.MainDiagram.ItemList[0]->Bounds;
  const QRect textArea(text.Left, text.Top, text.Right - text.Left, text.Bottom - text.Top);
  DiagramCopytoClip(form, false, false);
  const QImage withItems = ClipboardImage();
  testing::SaveTestPicture(withItems, "diagram_whole_window_copy.png");
  EXPECT_GT(testing::PixelsDarkerThan(withItems, textArea, 160), 10);
  DiagramCopytoClip(form, false, true);
  const QImage ctrl = ClipboardImage();
  EXPECT_EQ(testing::PixelsDarkerThan(ctrl, textArea, 160), 0);
  EXPECT_GT(testing::PixelsDarkerThan(ctrl, QRect(20, 20, 101, 61), 160), 100);
  form.ResetWindow();
}

// The Delete key cuts the selection without touching the clipboard.
TEST_F(DiagramClipboardFormTest, DeleteKeyLeavesTheClipboardUnchanged) {
  TDiagramForm form;
  Item({40, 30, 9999, 9999}, "Flow")->Selected = 0;
  Open(form, true);
  DiagramState.MainDiagram.ItemList[0]->Selected = 1;
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  form.View()->setFocus();
  QTest::keyClick(form.View(), Qt::Key_Delete);
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_FALSE(data->hasFormat(PlotBlockMimeType(769)));
  form.ResetWindow();
}

// A picture larger than the client area is shrunk to fit at (20, 20);
// with Ctrl it keeps its size.
TEST_F(DiagramClipboardFormTest, PastedPictureIsFittedUnlessCtrl) {
  TDiagramForm form;
  Open(form, true);
  QImage big(2000, 1000, QImage::Format_RGB32);
  big.fill(Qt::darkBlue);
  QGuiApplication::clipboard()->setImage(big);
  const QWidget* client = form.View()->parentWidget();
  DiagramPaste(form, false);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  const TSmallRect r = DiagramState.MainDiagram.ObjectList[0].ObjectRect;
  EXPECT_EQ(r.Left, 20);
  EXPECT_EQ(r.Top, 20);
  const double ratio = std::max(2000.0 / client->width(), 1000.0 / client->height());
  EXPECT_EQ(r.Right - r.Left, std::lround(2000 / ratio));
  EXPECT_EQ(r.Bottom - r.Top, std::lround(1000 / ratio));
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].Selected, 1);
  DiagramPaste(form, true);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].ObjectRect.Right, 2020);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].Selected, 0);
  form.ResetWindow();
}

// The JPEG file: libjpeg reads back 3 x (extent width + 50) by
// 3 x (extent height + 25), one grey channel while copies are not in
// colour, with ink where the items' texts are.
TEST_F(DiagramClipboardFormTest, JpegFileHasTheBitmapSizeAndTheItemsText) {
  ModelState.Preferences.PlotCopyInColor = 0;
  TDiagramForm form;
  Item({40, 30, 9999, 9999}, "Flow rate");
  Item({200, 120, 9999, 9999}, "Pressure");
  Box({30, 20, 150, 70});
  Open(form, false);
  const TRect extent = form.ContentExtent;
  const std::string path = OutputPath("diagram.jpg");
  std::filesystem::remove(path);
  ASSERT_TRUE(DiagramMakeJPG(form, path, 90));
  const testing::TJpegRead jpeg = testing::ReadJpegFile(path);
  EXPECT_EQ(jpeg.Width, 3 * (extent.Right - extent.Left + 50));
  EXPECT_EQ(jpeg.Height, 3 * (extent.Bottom - extent.Top + 25));
  EXPECT_EQ(jpeg.Components, 1);
  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  // The decoded file kept beside it as PNG, for looking at.
  image.save(QString::fromStdString(OutputPath("diagram_jpeg_decoded.png")), "PNG");
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    const TSmallRect b = item->Bounds;
    const QRect area(3 * (b.Left - extent.Left + kDiagramJpegMarginX), 3 * (b.Top - extent.Top + kDiagramJpegMarginY),
                     3 * (b.Right - b.Left),
                     3 * (b.Bottom - b.Top));
    EXPECT_GT(testing::PixelsDarkerThan(image, area, 160), 100) << item->Text;
  }
  // The box's left edge, the extent's left, lies inside the bitmap's
  // margin and is drawn whole (its thick pen is 6 pixels wide at scale 3).
  EXPECT_EQ(extent.Left, 30);
  const int edge = 3 * kDiagramJpegMarginX;
  EXPECT_GT(testing::PixelsDarkerThan(image, QRect(edge - 3, 3 * (30 - extent.Top + kDiagramJpegMarginY), 6, 60), 160),
            300);
  EXPECT_EQ(testing::PixelsDarkerThan(image, QRect(0, 0, edge - 4, image.height()), 160), 0);
  // The screen's layout is untouched.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Bounds.Left, 40);
  // The file cannot be written: a message, no file.
  ModelState.Preferences.PlotCopyInColor = 1;
  ScriptedPlatform scripted;
  ScopedPlatform scope{scripted};
  const std::string missing = OutputPath("missing/dir/x.jpg");
  EXPECT_FALSE(DiagramMakeJPG(form, missing, 90));
  ASSERT_EQ(scripted.alerts.size(), 1u);
  EXPECT_EQ(scripted.alerts[0].text, "Unable to write the file \"" + missing + "\".");
  EXPECT_FALSE(std::filesystem::exists(missing));
  // A bitmap that cannot be made (wider than any picture this program
  // makes): message 199 as a warning, no file.
  form.ContentExtent = TRect{0, 0, 40000, 100};
  const std::string huge = OutputPath("huge.jpg");
  std::filesystem::remove(huge);
  EXPECT_FALSE(DiagramMakeJPG(form, huge, 90));
  ASSERT_EQ(scripted.alerts.size(), 2u);
  EXPECT_EQ(scripted.alerts[1].text,
            "There is not enough resource memory to copy the plot as a bitmap.  The plot has been copied as a "
            "picture.");
  EXPECT_EQ(scripted.alerts[1].kind, kAlertWarningOk);
  EXPECT_FALSE(std::filesystem::exists(huge));
  form.ResetWindow();
}

// The print button's job prints the window into a PDF: a diagram wider
// than the printable width is scaled to fit and centred, the visible
// Calculate button is a silver box, and the items' texts leave ink.
TEST_F(DiagramClipboardFormTest, PrintButtonPrintsTheWindowFittedWithSilverButtons) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  ASSERT_TRUE(testing::HavePoppler()) << "pdftoppm is missing: install poppler-utils";
  TDiagramForm form;
  Item({20, 30, 9999, 9999}, "Inlet temperature");
  Item({1100, 30, 9999, 9999}, "Outlet");
  Box({10, 20, 1200, 200});
  DiagramState.MainDiagram.CalcButton.Visible = true;
  DiagramState.MainDiagram.CalcButton.Bounds = {500, 100, 120, 40};
  Open(form, false);
  form.SyncButtons();
  const std::string pdf = OutputPath("diagram_print.pdf");
  std::filesystem::remove(pdf);
  testing::PdfDevices devices(pdf);
  SetPrintDevices(&devices);
  OutputState.PrintPageState = 0;
  PrintFromButton(0, "PUMP.VOQ");
  SetPrintDevices(nullptr);
  EXPECT_FALSE(OutputState.Printing);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Bounds.Left, 1100);
  const std::string png = testing::RenderPdfPage(pdf, 1, 50, OutputPath("diagram_print"));
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  const int w = image.width();
  // The box spans the printable width: ink near both margins, centred.
  int leftInk = -1;
  int rightInk = -1;
  int silver = 0;
  for (int y = 0; y < image.height() / 2; ++y)
    for (int x = 0; x < w; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.lightness() < 100) {
        if (leftInk < 0 || x < leftInk) leftInk = x;
        rightInk = std::max(rightInk, x);
      }
      if (std::abs(c.red() - 192) <= 4 && std::abs(c.green() - 192) <= 4 && std::abs(c.blue() - 192) <= 4) ++silver;
    }
  ASSERT_GE(leftInk, 0);
  EXPECT_LT(leftInk, w / 8);
  EXPECT_GT(rightInk, w - w / 8);
  EXPECT_LE(std::abs(leftInk - (w - 1 - rightInk)), w / 40) << "centred";
  EXPECT_GT(silver, 50) << "the Calculate button is a silver box";
  // Its glyph (the calculator's blue keys) is drawn, not a grey placeholder.
  const std::string fine = testing::RenderPdfPage(pdf, 1, 150, OutputPath("diagram_print_fine"));
  QImage page(QString::fromStdString(fine));
  ASSERT_FALSE(page.isNull());
  int blue = 0;
  for (int y = 0; y < page.height() / 2; ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.blue() > c.red() + 60 && c.blue() > c.green() + 20) ++blue;
    }
  EXPECT_GT(blue, 10) << "the button's glyph is printed";
  form.ResetWindow();
}

// A double click on empty space in edit mode with nothing selected asks
// message 445 in a real message box; Cancel leaves the diagram as it was.
TEST_F(DiagramClipboardFormTest, DoubleClickOnEmptySpaceAsksToFitTheScreen) {
  QtPlatform real;
  ScopedPlatform scoped{real};
  TDiagramForm form;
  Item({40, 30, 9999, 9999}, "Flow");
  Open(form, true);
  const TSmallRect before = DiagramState.MainDiagram.ItemList[0]->Bounds;
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Cancel, &text);
  QTest::mouseDClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
  EXPECT_EQ(text, "Resize diagram to fit screen?");
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Bounds.Left, before.Left);
  // Outside edit mode a double click asks nothing.
  form.Editing().HideorShowToolBar();
  text.clear();
  QTest::mouseDClick(form.View(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
  EXPECT_TRUE(text.empty());
  form.ResetWindow();
}

// The print button's printer outlives the window it was made with: once
// that window is gone a print job prints nothing of it, and does not fail.
TEST_F(DiagramClipboardFormTest, PrintButtonAfterTheWindowIsGoneDrawsNothing) {
  Item({20, 30, 9999, 9999}, "Inlet");
  { TDiagramForm form; }
  test::RecordingPrintDevices devices;
  devices.havePreview = false;
  SetPrintDevices(&devices);
  OutputState.PrintPageState = 0;
  PrintFromButton(0, "PUMP.VOQ");
  SetPrintDevices(nullptr);
  for (const auto& t : devices.printer.Texts) EXPECT_NE(t.Text, "Inlet");
  EXPECT_FALSE(OutputState.Printing);
}

}  // namespace
}  // namespace voq
