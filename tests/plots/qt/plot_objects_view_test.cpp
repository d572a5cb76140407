// The plot's text items and graphic objects in the Plot window on the
// offscreen platform: a plot with a legend entry, a rotated text, an arrow
// and a filled rounded box (kept as a PNG, and drawn once more on a
// recording canvas); the Add line tool with Shift; the object dialog on the
// box (a PNG), the Type lists of a new box (a PNG), with two rectangles,
// with a bad number answered in a real
// message box; the shared colour dialog's custom colours and a real colour
// choice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../shell/qt_app.h"
#include "kept_record.h"
#include "output/custom_colors.h"
#include "documents/document_sections.h"
#include "documents/documents_state.h"
#include "output/canvas.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_objects.h"
#include "plots/plot_text.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_box_dlg.h"
#include "plots/qt/plot_form.h"
#include "qtbase/color_dialog.h"
#include "qtbase/qtbase_state.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class NoTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

bool IsRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

int CountObjectPixels(const QImage& image, bool (*test)(QColor)) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (test(image.pixelColor(x, y))) ++n;
  return n;
}

constexpr int32_t kRedValue = 0x0000FF;   // stored colour values: blue-green-red
constexpr int32_t kBlueValue = 0xFF0000;
constexpr int kListItemWidth = 90;  // the object dialog's list entries

class PlotObjectsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    InstallFontSubstitutions();
    ResetPlotsState();
    form_ = std::make_unique<TPlotForm>(dialog_);
  }
  void TearDown() override {
    form_.reset();
    ResetPlotsState();
  }
  // A plot on the frame (100, 60)-(420, 360) with one red curve, a framed
  // legend entry for it, a text at 30 degrees, a blue arrow and a red
  // rounded box.
  TPlotRecord* DecoratedPlot() {
    TPlotRecord* p = CreateMPRPtr();
    p->Axes.FrameRect = {100, 60, 420, 360};
    p->FrameLeft = 100;
    p->FrameTop = 60;
    p->FrameRight = 420;
    p->FrameBottom = 360;
    p->Axes.LabelSize = {12, 12, 12, 12};
    p->Axes.WhiteBackground = 1;
    auto* c = new TPlotLineRecord;
    c->CurveNumber = 1;
    c->NPoints = 3;
    c->XValues = {0, 5, 10};
    c->YValues = {0, 8, 4};
    c->XMax = 10;
    c->XInterval = 5;
    c->YMax = 10;
    c->YInterval = 5;
    c->LineType = 1;
    c->Color = 2;  // red
    c->Symbol = 2;
    c->SymbolSize = 6;
    c->SymbolStep = 1;
    p->Axes.FirstCurve = c;
    TPlotTextRecord* legend = NewText(1, "Series 1", 0, 1, 1, 12, 0, 0, 1);
    SetSmallRect(legend->TextRect, 330, 80, 999, 999);
    legend->Framed = 1;
    TPlotTextRecord* turned = NewText(1, "Rotated text", 2, 0, 1, 12, 0, 1, 0);
    turned->Angle = 30;
    SetSmallRect(turned->TextRect, 130, 330, 999, 999);
    auto arrow = std::make_unique<TGraphicObjectRecord>();
    arrow->ObjectKind = 0;
    arrow->LineColor = kBlueValue;
    arrow->ArrowHead = 1;
    arrow->ShapeSize = 3;
    arrow->LineStyle = 2;
    SetSmallRect(arrow->ObjectRect, 130, 100, 230, 140);
    p->Objects.push_back(std::move(arrow));
    auto box = std::make_unique<TGraphicObjectRecord>();
    box->ObjectKind = 1;
    box->LineColor = 0;
    box->FillColor = kRedValue;
    box->FillStyle = 1;
    box->ShapeSize = 20;
    SetSmallRect(box->ObjectRect, 250, 180, 370, 260);
    p->Objects.push_back(std::move(box));
    return p;
  }
  void ShowForm() {
    ShowPlot(1);
    form_->SyncTabs();
    form_->Show();
    form_->resize(540, 460);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form_->View()->viewport()->height() > 400; }, 5000));
  }
  QImage Painted(const std::function<bool(const QImage&)>& ready) {
    QImage image;
    const bool painted = QTest::qWaitFor(
        [&] {
          image = form_->Picture();
          return ready(image);
        },
        5000);
    EXPECT_TRUE(painted);
    return image;
  }

  NoTabDialog dialog_;
  std::unique_ptr<TPlotForm> form_;
};

TEST_F(PlotObjectsViewTest, PlotWithLegendRotatedTextArrowAndBox) {
  DecoratedPlot();
  ShowForm();
  const QImage image = Painted([](const QImage& i) { return i.width() > 400 && IsRed(i.pixelColor(310, 220)); });
  testing::SaveTestPicture(image, "plot_objects_and_text.png");
  // The box's fill inside the box, the white plot around it.
  EXPECT_TRUE(IsRed(image.pixelColor(310, 220)));
  EXPECT_TRUE(IsRed(image.pixelColor(260, 190))) << "inside the rounded corner";
  EXPECT_FALSE(IsRed(image.pixelColor(251, 181))) << "the corner itself is rounded off";
  EXPECT_EQ(image.pixelColor(240, 220), QColor(Qt::white));
  // The thick blue arrow's shaft half way.
  const QColor shaft = image.pixelColor(180, 120);
  EXPECT_TRUE(shaft.blue() > 200 && shaft.red() < 80) << shaft.name().toStdString();

  // The same plot on a recording canvas: the arrow's head at its end and
  // the legend's sample before its text.
  RecordingCanvas canvas;
  TPlotPainter painter(canvas, PlotsState.PlotWorkingCopy.Axes);
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  ASSERT_NE(record, nullptr);
  DrawObjects(painter, record->Objects);
  TPlotTextContext context;
  DrawText(painter, context, record->TextItems);
  bool head = false, sample = false;
  for (const TCanvasOperation& op : canvas.Operations) {
    if (op.Operation == TCanvasOperation::kPolygon && !op.Points.empty() && op.Points[0] == TCanvasPoint{230, 140})
      head = true;
    if (op.Operation == TCanvasOperation::kLine && op.X == 330 - 25 && op.X2 == 330 - 2 && op.Y == op.Y2)
      sample = true;
  }
  EXPECT_TRUE(head);
  EXPECT_TRUE(sample);
}

TEST_F(PlotObjectsViewTest, TransparentShapeCombinesWithWhatLiesBeneath) {
  // A solid blue box over the frame's left edge: NOT (blue XOR white) is
  // blue over the white plot, NOT (blue XOR black) = yellow over the black
  // frame line; an opaque box would hide the line.
  TPlotRecord* p = DecoratedPlot();
  auto box = std::make_unique<TGraphicObjectRecord>();
  box->ObjectKind = 1;
  box->LineColor = kBlueValue;
  box->FillColor = kBlueValue;
  box->FillStyle = 1;
  box->ShapeSize = 0;
  box->Transparent = 1;
  SetSmallRect(box->ObjectRect, 80, 280, 140, 320);
  p->Objects.push_back(std::move(box));
  ShowForm();
  const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
  const QImage image = Painted([&](const QImage& i) { return i.width() > 400 && blue(i.pixelColor(120, 300)); });
  testing::SaveTestPicture(image, "plot_transparent_box.png");
  EXPECT_TRUE(blue(image.pixelColor(120, 300)));
  EXPECT_TRUE(blue(image.pixelColor(90, 300)));
  const QColor onLine = image.pixelColor(100, 300);
  EXPECT_TRUE(onLine.red() > 200 && onLine.green() > 200 && onLine.blue() < 60) << onLine.name().toStdString();
}

TEST_F(PlotObjectsViewTest, AddLineWithShiftDrawsAt45Degrees) {
  DecoratedPlot();
  ShowForm();
  QWidget* viewport = form_->View()->viewport();
  QTest::mouseClick(form_->LineButton(), Qt::LeftButton);
  EXPECT_EQ(form_->AddingKind(), 0);
  EXPECT_TRUE(form_->LineButton()->isChecked());
  EXPECT_NE(PlotsState.PlotWorkingCopy.UndoFlags & 2, 0) << "the undo copy of the objects is renewed";
  const size_t before = PlotsState.PlotWorkingCopy.Record()->Objects.size();
  MarkDocumentUnchanged();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(viewport, QPoint(130, 110));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(150, 160));
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  ASSERT_EQ(record->Objects.size(), before + 1);
  const TGraphicObjectRecord& line = *record->Objects.back();
  EXPECT_EQ(line.ObjectKind, 0);
  EXPECT_EQ(line.ObjectRect, (TSmallRect{100, 100, 150, 150}));
  // The earlier arrow is the pattern: its colour, style, head and size.
  EXPECT_EQ(line.LineColor, kBlueValue);
  EXPECT_EQ(line.LineStyle, 2);
  EXPECT_EQ(line.ArrowHead, 1);
  EXPECT_EQ(line.ShapeSize, 3);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_EQ(form_->AddingKind(), -1);
  EXPECT_FALSE(form_->LineButton()->isChecked());
  // Undo takes the new line away again.
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Record()->Objects.size(), before);
}

TEST_F(PlotObjectsViewTest, AddEllipseIgnoresOtherClicksUntilTheLeftPress) {
  DecoratedPlot();
  ShowForm();
  QWidget* viewport = form_->View()->viewport();
  QTest::mouseClick(form_->CircleButton(), Qt::LeftButton);
  ASSERT_EQ(form_->AddingKind(), 2);
  QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_EQ(form_->AddingKind(), 2) << "a right click does not end the tool";
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(260, 220));
  const TGraphicObjectRecord& ellipse = *PlotsState.PlotWorkingCopy.Record()->Objects.back();
  EXPECT_EQ(ellipse.ObjectKind, 2);
  EXPECT_EQ(ellipse.ObjectRect, (TSmallRect{300, 300, 260, 260})) << "a circle up and to the left";
  EXPECT_EQ(ellipse.FillColor, 0xFFFFFF) << "no ellipse before it: the defaults";
}

TEST_F(PlotObjectsViewTest, ObjectDialogOnTheBox) {
  TPlotRecord* p = DecoratedPlot();
  p->Objects[1]->Selected = 1;
  // Drawn from bottom right to top left.
  SetSmallRect(p->Objects[1]->ObjectRect, 370, 260, 250, 180);
  TPlotBoxModel model(p->Objects);
  ASSERT_TRUE(model.Activate());
  EXPECT_EQ(p->Objects[1]->ObjectRect, (TSmallRect{250, 180, 370, 260}));
  TPlotBoxDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "Plot Object Characteristics");
  EXPECT_EQ(dialog.property("HelpContext").toInt(), 238);
  EXPECT_TRUE(dialog.BoundsG()->isEnabled());
  EXPECT_EQ(dialog.LeftE()->text(), "250");
  EXPECT_EQ(dialog.WidthE()->text(), "120");
  EXPECT_EQ(dialog.CurveBar()->value(), 20);
  EXPECT_EQ(dialog.FillStyleBox()->currentIndex(), 1);
  EXPECT_TRUE(dialog.DeleteBtn()->isVisible());
  EXPECT_FALSE(dialog.AlignBtn()->isVisible());
  EXPECT_TRUE(dialog.LockedBox()->isVisible());
  QImage picture;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        picture = dialog.grab().toImage();
        return picture.width() > 200 && CountObjectPixels(picture, IsRed) > 100;
      },
      5000));
  testing::SaveTestPicture(picture, "plot_object_dialog.png");
  EXPECT_GT(CountObjectPixels(dialog.Facsimile(), IsRed), 600) << "the preview shows the red fill";
  // A hatch in the preview keeps white between its lines.
  dialog.FillStyleBox()->setCurrentIndex(5);
  const int hatched = CountObjectPixels(dialog.Facsimile(), IsRed);
  EXPECT_GT(hatched, 50);
  EXPECT_LT(hatched, 600);
  // None makes the fill white.
  dialog.FillStyleBox()->setCurrentIndex(0);
  EXPECT_EQ(model.fields.FillColor, 0xFFFFFF);
  EXPECT_EQ(CountObjectPixels(dialog.Facsimile(), IsRed), 0);
  dialog.CurveBar()->setValue(0);
  dialog.WidthE()->setText("60");
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(p->Objects[1]->ObjectRect, (TSmallRect{250, 180, 310, 260}));
  EXPECT_EQ(p->Objects[1]->ShapeSize, 0);
  EXPECT_EQ(p->Objects[1]->FillStyle, 0);
  EXPECT_EQ(p->Objects[1]->Selected, 0);
}

TEST_F(PlotObjectsViewTest, TwoSelectedRectanglesDisableTheLocation) {
  TPlotRecord* p = DecoratedPlot();
  auto second = std::make_unique<TGraphicObjectRecord>();
  second->ObjectKind = 1;
  SetSmallRect(second->ObjectRect, 10, 10, 40, 40);
  p->Objects.push_back(std::move(second));
  p->Objects[1]->Selected = p->Objects[2]->Selected = 1;
  TPlotBoxModel model(p->Objects);
  ASSERT_TRUE(model.Activate());
  TPlotBoxDlg dialog(model);
  EXPECT_FALSE(dialog.BoundsG()->isEnabled());
  EXPECT_FALSE(dialog.LeftE()->isEnabled());
  EXPECT_FALSE(dialog.HeightE()->isEnabled());
  dialog.LineBox()->setCurrentIndex(2);
  dialog.OKBtnClick();
  EXPECT_EQ(p->Objects[2]->LineStyle, 3);
  EXPECT_EQ(p->Objects[2]->FillColor, kRedValue);
  EXPECT_EQ(p->Objects[2]->ObjectRect, (TSmallRect{10, 10, 40, 40}));
}

// A new box has no fill (style None, white): the Type list must still say
// so, and its hatch entries must be visible on the list's white ground.
TEST_F(PlotObjectsViewTest, FillTypeListOfANewBoxIsReadable) {
  TPlotRecord* p = DecoratedPlot();
  auto box = std::make_unique<TGraphicObjectRecord>();
  box->ObjectKind = 1;
  box->FillColor = 0xFFFFFF;
  box->FillStyle = 0;
  box->LineStyle = 1;
  box->Selected = 1;
  SetSmallRect(box->ObjectRect, 20, 30, 120, 90);
  p->Objects.push_back(std::move(box));
  TPlotBoxModel model(p->Objects);
  ASSERT_TRUE(model.Activate());
  TPlotBoxDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.FillStyleBox()->currentIndex(), 0);
  testing::SaveTestPicture(dialog.grab().toImage(), "plot_object_dialog_new_box.png");
  const auto isDark = [](QColor c) { return c.lightness() < 100; };
  QImage strip(kListItemWidth, 16 * dialog.FillStyleBox()->count(), QImage::Format_RGB32);
  strip.fill(Qt::gray);
  QPainter painter(&strip);
  for (int k = 0; k < dialog.FillStyleBox()->count(); ++k) {
    const QImage item = dialog.FillStyleBox()->itemIcon(k).pixmap(QSize(kListItemWidth, 16)).toImage();
    painter.drawImage(0, 16 * k, item);
    int dark = 0;
    for (int y = 0; y < item.height(); ++y)
      for (int x = 0; x < item.width(); ++x)
        if (isDark(item.pixelColor(x, y))) ++dark;
    EXPECT_GT(dark, 20) << "fill type " << k << " shows nothing on the list's white ground";
  }
  painter.end();
  testing::SaveTestPicture(strip, "plot_object_fill_type_list.png");
}

TEST_F(PlotObjectsViewTest, DeleteRemovesTheSelectedBox) {
  TPlotRecord* p = DecoratedPlot();
  p->Objects[0]->Selected = p->Objects[1]->Selected = 1;
  TPlotBoxModel model(p->Objects);
  ASSERT_TRUE(model.Activate());
  TPlotBoxDlg dialog(model);
  QTest::mouseClick(dialog.DeleteBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(p->Objects.size(), 1u);
  EXPECT_EQ(p->Objects[0]->ObjectKind, 0) << "the selected line is no object of this dialog";
}

TEST_F(PlotObjectsViewTest, PictureShowsOnlyItsPlaceAndSize) {
  TPlotRecord* p = DecoratedPlot();
  auto picture = std::make_unique<TGraphicObjectRecord>();
  picture->ObjectKind = 3;
  picture->Selected = 1;
  picture->Picture = {1, 0, 0, 0};  // a metafile kept from an old document
  SetSmallRect(picture->ObjectRect, 20, 30, 120, 90);
  p->Objects.push_back(std::move(picture));
  TPlotBoxModel model(p->Objects);
  ASSERT_TRUE(model.Activate());
  TPlotBoxDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_FALSE(dialog.Image2()->isVisible());
  EXPECT_FALSE(dialog.LineBox()->isVisible());
  EXPECT_FALSE(dialog.FillStyleBox()->isVisible());
  EXPECT_TRUE(dialog.LeftE()->isVisible());
  EXPECT_EQ(dialog.HeightE()->text(), "60");
  testing::SaveTestPicture(dialog.grab().toImage(), "plot_object_dialog_picture.png");
  dialog.TopE()->setText("40");
  dialog.OKBtnClick();
  EXPECT_EQ(p->Objects.back()->ObjectRect, (TSmallRect{20, 40, 120, 100}));
  EXPECT_EQ(p->Objects.back()->Picture.size(), 4u) << "the picture's bytes stay";
}

TEST_F(PlotObjectsViewTest, DiagramModeEditsOneWindowsObjects) {
  TObjectList objects;
  for (const int16_t owner : {2, 3}) {
    auto o = std::make_unique<TGraphicObjectRecord>();
    o->ObjectKind = 2;
    o->OwnerNumber = owner;
    o->Selected = 1;
    SetSmallRect(o->ObjectRect, 10 * owner, 10, 10 * owner + 30, 40);
    objects.push_back(std::move(o));
  }
  TPlotBoxModel model(objects, true, 3);
  ASSERT_TRUE(model.Activate());
  EXPECT_EQ(model.EditedObject(), objects[1].get()) << "the other window's ellipse is not edited";
  EXPECT_EQ(model.SelectedCount(), 1);
  TPlotBoxDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "Diagram Object Characteristics");
  EXPECT_FALSE(dialog.LockedBox()->isVisible());
  EXPECT_TRUE(dialog.BoundsG()->isEnabled());
  EXPECT_FALSE(dialog.CurveBar()->isVisible()) << "an ellipse has no corners";
  EXPECT_EQ(dialog.Image2()->height(), 80);
  dialog.OKBtnClick();
  EXPECT_EQ(objects[0]->Selected, 1) << "the other window keeps its selection";
  EXPECT_EQ(objects[1]->Selected, 0);
}

TEST_F(PlotObjectsViewTest, ATabChangeEndsAWaitingTool) {
  DecoratedPlot();
  DecoratedPlot();
  ShowForm();
  QTest::mouseClick(form_->BoxButton(), Qt::LeftButton);
  ASSERT_EQ(form_->AddingKind(), 1);
  form_->PlotTabControl()->setCurrentIndex(1);
  EXPECT_EQ(form_->AddingKind(), -1);
  EXPECT_FALSE(form_->BoxButton()->isChecked());
  const size_t objects = PlotsState.PlotList[1]->Objects.size();
  QTest::mousePress(form_->View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  QTest::mouseRelease(form_->View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(240, 240));
  EXPECT_EQ(PlotsState.PlotList[1]->Objects.size(), objects) << "no rectangle on the other plot";
}

class PlotObjectsRealPlatformTest : public PlotObjectsViewTest {
 protected:
  QtPlatform platform_;
  ScopedPlatform scoped_{platform_};
};

TEST_F(PlotObjectsRealPlatformTest, BadNumberKeepsTheDialogOpen) {
  TPlotRecord* p = DecoratedPlot();
  p->Objects[1]->Selected = 1;
  TPlotBoxModel model(p->Objects);
  ASSERT_TRUE(model.Activate());
  TPlotBoxDlg dialog(model);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.LeftE()->setText("260");
  dialog.HeightE()->setText("tall");
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(text, "'tall' is not a valid integer value");
  EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
  EXPECT_EQ(p->Objects[1]->ObjectRect.Left, 260) << "the fields before the bad one are applied";
  dialog.HeightE()->setText("50");
  QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(p->Objects[1]->ObjectRect, (TSmallRect{260, 180, 380, 230}));
}

// Picks colour on the next colour dialog that comes up (or cancels it with
// an invalid colour), polled like the message boxes; with customSlot2 the
// user first sets the dialog's custom slot 2 to it.
void AnswerNextColorDialog(QColor colour, int* customSlot1 = nullptr, QColor customSlot2 = QColor()) {
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [poll, colour, customSlot1, customSlot2, tries = 0]() mutable {
    if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
      poll->stop();
      if (customSlot1 != nullptr) *customSlot1 = static_cast<int>(QColorDialog::customColor(1).rgb() & 0xFFFFFF);
      if (customSlot2.isValid()) QColorDialog::setCustomColor(2, customSlot2);
      if (colour.isValid()) {
        d->setCurrentColor(colour);
        d->accept();
      } else {
        d->reject();
      }
      poll->deleteLater();
    } else if (++tries >= 500) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start(10);
}

TEST_F(PlotObjectsRealPlatformTest, SharedColourDialogAndItsCustomColours) {
  // The seam goes back to what was there once the dialog went with main.
  testing::KeptRecord kept(QtBaseState);
  QWidget main;
  // The program's start: the document's list is the start colours, and the
  // dialog is made showing them and working on that list.
  DocumentsState.CustomColors = DefaultCustomColors();
  CreateColorDialog(&main, {[] { return DocumentsState.CustomColors; },
                            [](std::vector<std::string> colors) { DocumentsState.CustomColors = std::move(colors); }});
  ASSERT_NE(ColorDialog(), nullptr);
  // "ColorB=FF0000" is a colour value: blue; "ColorP=4080FF" orange.
  EXPECT_EQ(QColorDialog::customColor(1), QColor(0, 0, 255));
  EXPECT_EQ(QColorDialog::customColor(15), QColor(255, 128, 64));
  // A new document saved now writes the sixteen: count 16, then int32 14,
  // the length 13 and the text.
  std::vector<uint8_t> bytes;
  WriteCustomColors(bytes);
  ASSERT_GE(bytes.size(), 4u + 4 + 14);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9),
            (std::vector<uint8_t>{16, 0, 0, 0, 14, 0, 0, 0, 13}));
  EXPECT_EQ(std::string(bytes.begin() + 9, bytes.begin() + 22), "ColorA=000000");
  EXPECT_EQ(bytes.size(), 4u + 16 * (4 + 14));

  // The object dialog's fill panel opens it; a colour other than white
  // makes the fill solid.
  TPlotRecord* p = DecoratedPlot();
  p->Objects[1]->Selected = 1;
  p->Objects[1]->FillStyle = 0;
  p->Objects[1]->FillColor = 0xFFFFFF;
  TPlotBoxModel model(p->Objects);
  ASSERT_TRUE(model.Activate());
  TPlotBoxDlg dialog(model);
  int slot1 = 0;
  AnswerNextColorDialog(QColor(0, 255, 0), &slot1);
  QTest::mouseClick(dialog.FillColorBox(), Qt::LeftButton);
  EXPECT_EQ(slot1, 0x0000FF) << "the dialog offered the start colours";
  EXPECT_EQ(model.fields.FillColor, 0x00FF00);
  EXPECT_EQ(model.fields.FillStyle, 1);
  EXPECT_EQ(dialog.FillStyleBox()->currentIndex(), 1);

  // The plot dialogs hand the document's list to the colour dialog and keep
  // what it closes with: a custom colour the user sets there is the
  // document's (blue-green-red text), and is offered again from the list
  // even after the dialog's own slots were changed behind its back.
  AnswerNextColorDialog(QColor(0, 0, 0), nullptr, QColor(0x12, 0x34, 0x56));
  QTest::mouseClick(dialog.LineColorBox(), Qt::LeftButton);
  ASSERT_EQ(DocumentsState.CustomColors.size(), 16u);
  EXPECT_EQ(DocumentsState.CustomColors[2], "ColorC=563412");
  EXPECT_EQ(DocumentsState.CustomColors[1], "ColorB=FF0000");
  QColorDialog::setCustomColor(1, QColor(1, 2, 3));
  slot1 = 0;
  AnswerNextColorDialog(QColor(), &slot1);
  QTest::mouseClick(dialog.FillColorBox(), Qt::LeftButton);
  EXPECT_EQ(slot1, 0x0000FF) << "the slots came from the document's list";
  EXPECT_EQ(model.fields.FillColor, 0x00FF00) << "Cancel keeps the colour";
  EXPECT_EQ(DocumentsState.CustomColors[2], "ColorC=563412") << "kept through Cancel";

  // A document whose list differs replaces the dialog's: its first colour
  // is offered next time, and a save writes it.
  std::vector<uint8_t> document{1, 0, 0, 0, 14, 0, 0, 0, 13};
  for (const char c : std::string("ColorA=123456")) document.push_back(static_cast<uint8_t>(c));
  size_t pos = 0;
  ASSERT_TRUE(ReadCustomColors(document.data(), document.size(), pos));
  uint32_t chosen = 0;
  AnswerNextColorDialog(QColor());
  EXPECT_FALSE(ExecuteColorDialog(&main, 0, chosen));
  EXPECT_EQ(QColorDialog::customColor(0), QColor(0x56, 0x34, 0x12));
  ASSERT_EQ(DocumentsState.CustomColors.size(), 16u);
  EXPECT_EQ(DocumentsState.CustomColors[0], "ColorA=123456");
  EXPECT_EQ(DocumentsState.CustomColors[1], "ColorB=FF0000");
  DocumentsState.CustomColors.clear();
}

}  // namespace
}  // namespace voq
