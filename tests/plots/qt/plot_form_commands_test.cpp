// The Plot window's clipboard, picture and print commands on the offscreen
// platform: copies of a selection as the program's MIME blocks, the whole
// plot as SVG and PNG with the plot on screen unchanged, a JPEG file read
// back through libjpeg (kept in the test output), the macro line, a PDF
// print rendered with pdftoppm (kept as a PNG), the Alignment dialog (kept
// as a PNG) run from the Align tool, the close box, the wheel and the
// return button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>


#include "../../pdf_text.h"
#include "../../shell/pdf_devices.h"
#include "../../shell/picture_files.h"
#include "../../shell/qt_app.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "output/output_state.h"
#include "output/print_engine.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_align.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/allign_dlg.h"
#include "plots/qt/plot_export_qt.h"
#include "plots/qt/plot_3d_view.h"
#include "plots/qt/plot_form.h"
#include "session/equation_editor.h"
#include "shell/print_surfaces.h"

namespace voq {
namespace {

class CommandsTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

class CommandsCopyRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return On; }
  void AppendLine(const std::string& line) override { Lines.push_back(line); }
  bool On = true;
  std::vector<std::string> Lines;
};

class PlotCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetPlotsState();
    saved_ = ModelState.Preferences;
    QGuiApplication::clipboard()->clear();
    form_ = std::make_unique<TPlotForm>(dialog_);
  }
  void TearDown() override {
    form_.reset();
    ModelState.Preferences = saved_;
    QGuiApplication::clipboard()->clear();
    ResetPlotsState();
  }
  // A plot with axes 0..10 by 2 on the frame (50, 40)-(450, 340), a title
  // above it and a filled box inside.
  TPlotRecord* MakePlot() {
    TPlotRecord* p = CreateMPRPtr();
    p->Axes.FrameRect = {50, 40, 450, 340};
    p->FrameLeft = 50;
    p->FrameTop = 40;
    p->FrameRight = 450;
    p->FrameBottom = 340;
    p->Axes.MajorTickSize = 8;
    p->Axes.MinorTickSize = 4;
    p->Axes.LabelSize = {12, 12, 12, 12};
    p->Axes.WhiteBackground = 1;
    auto* c = new TPlotLineRecord;
    c->CurveNumber = 1;
    c->XMax = 10;
    c->XInterval = 2;
    c->YMax = 10;
    c->YInterval = 2;
    p->Axes.FirstCurve = c;
    auto title = std::make_unique<TPlotTextRecord>();
    title->Text = "Pump curve";
    title->TextRect = {200, 10, kTextNotMeasured, kTextNotMeasured};
    title->TextSize = 14;
    p->TextItems.push_back(std::move(title));
    auto box = std::make_unique<TGraphicObjectRecord>();
    box->ObjectKind = 1;
    box->ObjectRect = {300, 100, 400, 160};
    box->FillStyle = 1;
    box->FillColor = 0x0000FF;
    p->Objects.push_back(std::move(box));
    return p;
  }
  void ShowForm(int plot = 1) {
    ShowPlot(plot);
    form_->SyncTabs();
    form_->Show();
    form_->resize(560, 460);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form_->View()->viewport()->height() > 350; }, 5000));
  }
  std::string OutputPath(const std::string& name) {
    const std::string dir = voq::testing::TestOutputFolder("plot_commands").string();
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
  }

  CommandsTabDialog dialog_;
  std::unique_ptr<TPlotForm> form_;
  TPreferencesRecord saved_;
};

TEST_F(PlotCommandsTest, JpegFileHasTheBitmapSizeAndIsGreyWithoutCopyInColour) {
  MakePlot();
  ShowForm();
  // Extent: from (0, 0) over the frame (50, 340) and (450 + 25, 40 - 25);
  // the title's and the box's bottom-right corners lie inside; top 25
  // higher: (0, -25)-(475, 340). Resolution 0: bitmap scale 3, so
  // 3 x (475 + 50) by 3 x (365 + 25).
  form_->View()->viewport()->repaint();  // the title measured on screen
  ASSERT_LT(PlotsState.PlotWorkingCopy.Record()->TextItems[0]->TextRect.Right, 475);
  struct Case {
    uint8_t colour;
    int components;
    const char* name;
  };
  for (const Case c : {Case{0, 1, "plot_grey.jpg"}, Case{1, 3, "plot_colour.jpg"}}) {
    ModelState.Preferences.PlotCopyInColor = c.colour;
    ModelState.Preferences.ClipboardResolution = 0;
    const std::string path = OutputPath(c.name);
    std::filesystem::remove(path);
    form_->CopyToClip(true, path, 75);
    const testing::TJpegRead jpeg = testing::ReadJpegFile(path);
    EXPECT_EQ(jpeg.Width, 3 * (475 + 50)) << c.name;
    EXPECT_EQ(jpeg.Height, 3 * (365 + 25)) << c.name;
    EXPECT_EQ(jpeg.Components, c.components) << c.name;
    // The frame, ticks and numbers are drawn: dark samples, but far fewer
    // than the white paper.
    size_t dark = 0;
    for (size_t i = 0; i < jpeg.Samples.size(); i += size_t(c.components)) dark += jpeg.Samples[i] < 100 ? 1 : 0;
    EXPECT_GT(dark, 2000u) << c.name;
    EXPECT_LT(dark, jpeg.Samples.size() / size_t(c.components) / 4) << c.name;
    // The decoded file kept beside it as a PNG, to be looked at.
    const QImage decoded(jpeg.Samples.data(), jpeg.Width, jpeg.Height, jpeg.Width * c.components,
                         c.components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    EXPECT_TRUE(decoded.save(QString::fromStdString(path + ".png")));
  }
}

class PlotCommandsRealPlatformTest : public PlotCommandsTest {
 protected:
  QtPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

TEST_F(PlotCommandsRealPlatformTest, UnwritableFileAndTooLargeABitmapAreReported) {
  TPlotRecord* p = MakePlot();
  ShowForm();
  // A file that cannot be written is reported by name.
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  form_->CopyToClip(true, "/nonexistent-folder/p.jpg", 75);
  EXPECT_NE(text.find("p.jpg"), std::string::npos) << text;
  // An object far out at the finest resolution: 12 x 32050 pixels square
  // is refused; the picture is on the clipboard before message 199 says so.
  p->Objects[0]->ObjectRect = {100, 100, 32000, 32000};
  ModelState.Preferences.ClipboardResolution = 4;
  ModelState.Preferences.PlotCopyFormat = 2;  // Both
  text.clear();
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  form_->CopyToClip(false, std::string(), 1);
  EXPECT_EQ(
      text,
      "There is not enough resource memory to copy the plot as a bitmap.  The plot has been copied as a picture.");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(kPlotSvgMimeType));
  EXPECT_FALSE(data->hasImage());
}

TEST_F(PlotCommandsTest, CopyOfTwoTextItemsPutsOnlyTheTextType) {
  TPlotRecord* p = MakePlot();
  auto second = std::make_unique<TPlotTextRecord>();
  second->Text = "Flow";
  second->TextRect = {60, 360, 120, 376};
  p->TextItems.push_back(std::move(second));
  for (auto& t : p->TextItems) t->Selected = 1;
  ShowForm();
  form_->CopyCommand();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->formats(), QStringList{PlotBlockMimeType(kPlotTextFormat)});
  const QByteArray block = data->data(PlotBlockMimeType(kPlotTextFormat));
  ASSERT_EQ(block.size(), qsizetype(4 + 2 * kPlotTextRecordSize));
  EXPECT_EQ(block[0], 2);
  // Pasted back through the system clipboard: two more items, 10 px off.
  form_->PasteCommand(false);
  ASSERT_EQ(p->TextItems.size(), 4u);
  EXPECT_EQ(p->TextItems[3]->TextRect.Left, 70);
  EXPECT_EQ(p->TextItems[3]->TextRect.Top, 370);
}

TEST_F(PlotCommandsTest, WholePlotCopyLeavesTheScreenPlotAsItWas) {
  MakePlot();
  ShowForm();
  QTest::qWait(50);
  const QImage before = form_->Picture();
  const TSmallRect frame = PlotsState.PlotWorkingCopy.Axes.FrameRect;
  const TPlotRecord& p = *PlotsState.PlotWorkingCopy.Record();
  const TPlotTextRecord title = *p.TextItems[0];
  const TSmallRect box = p.Objects[0]->ObjectRect;
  ModelState.Preferences.PlotCopyFormat = 0;  // Picture
  CommandsCopyRecorder recorder;
  form_->Recorder = &recorder;
  form_->CopyToClip(false, std::string(), 1);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(kPlotSvgMimeType));
  EXPECT_TRUE(data->hasImage());
  EXPECT_FALSE(data->hasFormat(PlotBlockMimeType(kPlotObjectsFormat)));
  const QByteArray svg = data->data(kPlotSvgMimeType);
  EXPECT_TRUE(svg.contains("<svg"));
  EXPECT_TRUE(svg.contains("Pump curve"));  // the plot's title drawn as text
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, frame);
  EXPECT_EQ(p.TextItems[0]->TextRect, title.TextRect);
  EXPECT_EQ(p.TextItems[0]->TextSize, title.TextSize);
  EXPECT_EQ(p.TextItems[0]->TextFont, title.TextFont);
  EXPECT_EQ(p.Objects[0]->ObjectRect, box);
  EXPECT_EQ(PlotsState.PlotDrawScale, 1);
  form_->View()->viewport()->repaint();
  EXPECT_EQ(form_->Picture(), before);
  EXPECT_EQ(recorder.Lines, std::vector<std::string>{"Copy PlotWindow 1"});
  // A selection copy records nothing.
  PlotsState.PlotWorkingCopy.Record()->Objects[0]->Selected = 1;
  form_->CopyToClip(false, std::string(), 1);
  EXPECT_EQ(recorder.Lines.size(), 1u);
}

TEST_F(PlotCommandsTest, CopyOfPlotTwoRecordsItsNumberAndBitmapOnlyHasNoPicture) {
  MakePlot();
  MakePlot();
  ShowForm(2);
  ModelState.Preferences.PlotCopyFormat = 1;  // Bitmap
  CommandsCopyRecorder recorder;
  form_->Recorder = &recorder;
  form_->CopyToClip(false, std::string(), 1);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());
  EXPECT_FALSE(data->hasFormat(kPlotSvgMimeType));
  EXPECT_EQ(recorder.Lines, std::vector<std::string>{"Copy PlotWindow 2"});
  recorder.On = false;
  form_->CopyToClip(false, std::string(), 1);
  EXPECT_EQ(recorder.Lines.size(), 1u);
}

TEST_F(PlotCommandsTest, SurfacePlotIsCopiedAsABitmapWhateverCopyAsSays) {
  TPlotRecord* p = MakePlot();
  p->Axes.FirstCurve->CurveKind = kSurfaceCurveKind;
  ShowForm();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->SceneViewer()->isVisible(); }, 5000));
  ModelState.Preferences.PlotCopyFormat = 0;  // Picture
  form_->CopyToClip(false, std::string(), 1);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasFormat(kPlotSvgMimeType));
  ASSERT_TRUE(data->hasImage());
  // The bitmap is the 3-D view's picture: the viewer's size on screen.
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_EQ(image.size(), form_->View3D()->ViewerArea()->size());
  EXPECT_GT(image.width(), 400);  // the viewer fills the window, wider than the frame it started from
}

TEST_F(PlotCommandsTest, CutPictureComesBackWithUndoAndPaints) {
  TPlotRecord* p = MakePlot();
  QImage green(60, 40, QImage::Format_RGB32);
  green.fill(QColor(0, 200, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(green.save(&buffer, "PNG"));
  auto picture = std::make_unique<TGraphicObjectRecord>();
  picture->ObjectKind = kPictureObjectKind;
  picture->ObjectRect = {100, 200, 160, 240};
  picture->Picture.assign(png.begin(), png.end());
  picture->Selected = 1;
  p->Objects.push_back(std::move(picture));
  ShowForm();
  form_->CutCommand(2);
  ASSERT_EQ(p->Objects.size(), 1u);  // the box stays, the picture is cut
  form_->View()->viewport()->repaint();
  EXPECT_NE(form_->Picture().pixelColor(130, 220), QColor(0, 200, 0));
  PlotsState.PlotWorkingCopy.doUndo();
  ASSERT_EQ(p->Objects.size(), 2u);
  form_->View()->viewport()->repaint();
  // The undo copy's own bytes are drawn (AddressSanitizer watches them).
  EXPECT_EQ(form_->Picture().pixelColor(130, 220), QColor(0, 200, 0));
}

TEST_F(PlotCommandsTest, PrintedPlotIsCentredAndNotBlank) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  ASSERT_TRUE(testing::HavePoppler()) << "pdftoppm is missing: install poppler-utils";
  MakePlot();
  ShowForm();
  const std::string pdf = OutputPath("plot_print.pdf");
  std::filesystem::remove(pdf);
  testing::PdfDevices devices(pdf);
  SetPrintDevices(&devices);
  OutputState.PrintPageState = 0;
  OutputState.Printing = true;
  ASSERT_TRUE(BeginPrintJob("PLOT.VOQ", 1));
  const int32_t page = OutputState.PrintState.PageWidth;
  form_->Print();
  EndPrintJob();
  OutputState.Printing = false;
  SetPrintDevices(nullptr);
  EXPECT_EQ(PlotsState.PlotDrawScale, 1);
  const std::string png = testing::RenderPdfPage(pdf, 1, 50, OutputPath("plot_print"));
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  // The page at 50 dpi: the plot's frame lies within the middle of the
  // page's width; left and right quarters hold less ink than the middle.
  const int w = image.width();
  const int h = image.height();
  const int middle = testing::PixelsDarkerThan(image, QRect(w / 4, 0, w / 2, h / 2), 128);
  EXPECT_GT(middle, 200);
  EXPECT_GT(page, 0);
  const int left = testing::PixelsDarkerThan(image, QRect(0, h / 8, w / 10, h / 3), 128);
  EXPECT_LT(left, middle / 4);
}

// A 3-D plot goes on paper as its picture: without Print in color the PDF
// holds it in grey, as the preview shows the page; with it, in colour. (The
// offscreen platform has no OpenGL: the viewer's area, red here, stands in
// for the scene.)
TEST_F(PlotCommandsTest, PrintedSurfacePlotIsGreyWithoutPrintInColor) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: no PDF";
  ASSERT_TRUE(testing::HavePoppler()) << "pdftoppm is missing: install poppler-utils";
  TPlotRecord* p = MakePlot();
  p->Axes.FirstCurve->CurveKind = kSurfaceCurveKind;
  ShowForm();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->SceneViewer()->isVisible(); }, 5000));
  form_->View3D()->ViewerArea()->setStyleSheet(QStringLiteral("background: rgb(220, 20, 20)"));
  // Coloured: a pixel whose channels differ by more than a grey's rounding.
  const auto coloured = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24 ? 1 : 0;
      }
    return n;
  };
  for (const uint8_t inColour : {uint8_t(1), uint8_t(0)}) {
    SCOPED_TRACE(int(inColour));
    ModelState.Preferences.PrintInColor = inColour;
    const std::string name = "surface_print_" + std::to_string(inColour);
    const std::string pdf = OutputPath(name + ".pdf");
    std::filesystem::remove(pdf);
    testing::PdfDevices devices(pdf);
    SetPrintDevices(&devices);
    OutputState.PrintPageState = 0;
    OutputState.Printing = true;
    ASSERT_TRUE(BeginPrintJob("PLOT.VOQ", 1));
    form_->Print();
    EndPrintJob();
    OutputState.Printing = false;
    SetPrintDevices(nullptr);
    QImage image(QString::fromStdString(testing::RenderPdfPage(pdf, 1, 50, OutputPath(name))));
    ASSERT_FALSE(image.isNull());
    // The viewer is over 400 pixels wide on screen, some 200 on a 50-dpi page.
    if (inColour != 0) {
      EXPECT_GT(coloured(image), 100 * 100) << "the 3-D picture holds no colour to lose";
    } else {
      EXPECT_EQ(coloured(image), 0);
      EXPECT_GT(testing::PixelsDarkerThan(image, image.rect(), 160), 100 * 100) << "the picture is not there";
    }
  }
}

TEST_F(PlotCommandsTest, AlignToolRunsTheDialogAndKeepsAnUndoCopy) {
  TPlotRecord* p = MakePlot();
  for (int16_t left : {10, 50, 200}) {
    auto t = std::make_unique<TPlotTextRecord>();
    t->Text = "x";
    t->TextRect = {left, 400, static_cast<int16_t>(left + 20), 416};
    p->TextItems.push_back(std::move(t));
  }
  p->TextItems[3]->TextRect.Right = 300;  // the last one reaches farthest right
  ShowForm();
  // The items are picked with the mouse, the later ones with Shift (the
  // first paint measured "x" from each left edge); the tool is offered
  // only from the second pick on.
  QWidget* viewport = form_->View()->viewport();
  EXPECT_FALSE(form_->AlignButton()->isEnabled());
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(11, 408));
  EXPECT_FALSE(form_->AlignButton()->isEnabled()) << "one item picked";
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(51, 408));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(201, 408));
  ASSERT_EQ(PlotsState.PlotWorkingCopy.NTextItemsSelected(), 3);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoAnchorKind, 1);
  EXPECT_TRUE(form_->AlignButton()->isEnabled());
  bool seen = false;
  testing::ActOnNextDialog("TAllignDlg", [&](QDialog* d) {
    auto* dialog = static_cast<TAllignDlg*>(d);
    seen = dialog->HorzButton(kAlignSpaceEqually)->isEnabled();
    QTest::mouseClick(dialog->HorzButton(kAlignSpaceEqually), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
  });
  QTest::mouseClick(form_->AlignButton(), Qt::LeftButton);
  EXPECT_TRUE(seen) << "three items: Space Equally offered";
  EXPECT_EQ(p->TextItems[1]->TextRect.Left, 10);
  EXPECT_EQ(p->TextItems[2]->TextRect.Left, 105);
  EXPECT_EQ(p->TextItems[3]->TextRect.Left, 200);
  EXPECT_FALSE(form_->AlignButton()->isChecked());
  EXPECT_EQ(PlotsState.PlotWorkingCopy.NTextItemsSelected(), 0);
  ASSERT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 1 | 2);
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_EQ(p->TextItems[2]->TextRect.Left, 50);
  // Nothing picked: the tool is not offered, and run anyway it does
  // nothing and opens no dialog.
  EXPECT_FALSE(form_->AlignButton()->isEnabled());
  PlotsState.PlotWorkingCopy.UndoAnchorIndex = -1;
  form_->AlignButtonClick();
  EXPECT_FALSE(form_->AlignButton()->isChecked());
}

TEST(AllignDlgView, OffersSpaceEquallyFromThreeItemsAndReturnsTheTags) {
  testing::EnsureApplication();
  PlotsState.AlignTags = {3, 3};
  TAllignDlg two(2);
  two.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&two));
  EXPECT_EQ(two.windowTitle(), QStringLiteral("Alignment"));
  EXPECT_EQ(two.property("HelpContext").toInt(), 240);
  EXPECT_EQ(PlotsState.AlignTags, (std::array<int32_t, 2>{0, 0}));
  EXPECT_TRUE(two.HorzButton(kAlignNoChange)->isChecked());
  EXPECT_TRUE(two.VertButton(kAlignNoChange)->isChecked());
  EXPECT_FALSE(two.HorzButton(kAlignSpaceEqually)->isEnabled());
  EXPECT_FALSE(two.VertButton(kAlignSpaceEqually)->isEnabled());
  EXPECT_EQ(two.HorzBox()->title(), QStringLiteral("Horizontal"));
  EXPECT_EQ(two.VertButton(kAlignLeftOrTop)->text(), QStringLiteral("Tops"));
  EXPECT_EQ(two.HorzButton(kAlignRightOrBottom)->text(), QStringLiteral("Right sides"));
  const QImage image = two.grab().toImage();
  // Both groups are drawn side by side with their captions: ink in each
  // half, and the Vertical box lies right of the Horizontal one.
  EXPECT_GT(two.VertBox()->geometry().left(), two.HorzBox()->geometry().right());
  EXPECT_GT(testing::PixelsDarkerThan(image, two.HorzBox()->geometry(), 128), 100);
  EXPECT_GT(testing::PixelsDarkerThan(image, two.VertBox()->geometry(), 128), 100);
  EXPECT_LE(two.VertBox()->geometry().right(), image.width());
  EXPECT_FALSE(testing::SaveTestPicture(image, "allign_dlg.png").empty());
  QTest::mouseClick(two.VertButton(kAlignCenters), Qt::LeftButton);
  QTest::mouseClick(two.HorzButton(kAlignRightOrBottom), Qt::LeftButton);
  QTest::mouseClick(two.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
  EXPECT_EQ(two.result(), QDialog::Accepted);
  EXPECT_EQ(PlotsState.AlignTags, (std::array<int32_t, 2>{kAlignRightOrBottom, kAlignCenters}));

  TAllignDlg three(3);
  three.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&three));
  EXPECT_TRUE(three.HorzButton(kAlignSpaceEqually)->isEnabled());
  EXPECT_TRUE(three.VertButton(kAlignSpaceEqually)->isEnabled());
  QTest::mouseClick(three.VertButton(kAlignSpaceEqually), Qt::LeftButton);
  QTest::mouseClick(three.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
  EXPECT_EQ(three.result(), QDialog::Rejected);
  EXPECT_EQ(PlotsState.AlignTags, (std::array<int32_t, 2>{0, 0}));  // Cancel returns no choice
}

TEST_F(PlotCommandsTest, ToolBarCloseBoxWheelAndReturnButton) {
  TPlotRecord* p = MakePlot();
  p->Axes.ToolBarVisible = 1;
  p->Axes.ToolBarLeft = 60;
  p->Axes.ToolBarTop = 60;
  p->Axes.FrameRect.Bottom = 1800;  // taller than the window: it scrolls
  p->FrameBottom = 1800;
  ShowForm();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->ToolBarPanel()->isVisible(); }, 5000));
  EXPECT_EQ(form_->AlignButton()->toolTip(), QStringLiteral("Align"));
  EXPECT_FALSE(testing::SaveTestPicture(form_->grab().toImage(), "plot_tool_bar.png").empty());
  QTest::mouseClick(form_->CloseToolBar(), Qt::LeftButton);
  EXPECT_FALSE(form_->ToolBarPanel()->isVisible());
  form_->View()->viewport()->repaint();
  EXPECT_FALSE(form_->ToolBarPanel()->isVisible()) << "a repaint keeps it closed";
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.ToolBarVisible, 0);

  QScrollBar* v = form_->View()->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v->maximum() > 400; }, 5000));
  v->setValue(0);
  // One notch toward the user (delta -120) scrolls 120 pixels down, two
  // notches away scroll back up and stop at the top.
  const auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form_->View()->viewport(), &event);
  };
  wheel(-120);
  EXPECT_EQ(v->value(), 120);
  wheel(240);
  EXPECT_EQ(v->value(), 0);

  QWidget diagram;
  diagram.resize(200, 100);
  EXPECT_FALSE(form_->ReturntoDiagramBtn()->isVisible());
  form_->SetReturnWindow(&diagram);
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->ReturntoDiagramBtn()->isVisible(); }, 5000));
  form_->resize(600, 500);
  ASSERT_TRUE(QTest::qWaitFor(
      [this] {
        const QRect b = form_->ReturntoDiagramBtn()->geometry();
        const QWidget* client = form_->View()->viewport();
        return b.right() == client->width() - 1 && b.bottom() == client->height() - 1;
      },
      5000))
      << "the button sits in the bottom-right corner";
  QTest::mouseClick(form_->ReturntoDiagramBtn(), Qt::LeftButton);
  EXPECT_FALSE(form_->ReturntoDiagramBtn()->isVisible());
  EXPECT_FALSE(form_->IsShown);
  EXPECT_TRUE(diagram.isVisible());
  EXPECT_EQ(form_->ReturnWindow(), nullptr);
}

}  // namespace
}  // namespace voq
