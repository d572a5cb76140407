// The Plot window's mouse and key editing on the offscreen platform, driven
// by QTest events: a text item dragged and the frame resized by its corner
// (kept as a PNG showing the frame at its new place), a locked box that a
// drag leaves alone, double clicks reaching the dialog seams and toggling
// the tool bar, and the keys (arrow nudge and undo, Delete through the cut
// seam, the read-out keys and the caption).
#include <gtest/gtest.h>

#include <QFrame>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "../../shell/qt_app.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_mouse_edit.h"
#include "plots/plot_text.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"

namespace voq {
namespace {

class NoTabs : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

bool IsDark(QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }

class PlotMouseViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    InstallFontSubstitutions();
    ResetPlotsState();
    PlotsState.LastSelectedKind = 0;
    form_ = std::make_unique<TPlotForm>(dialog_);
  }
  void TearDown() override {
    form_.reset();
    ResetPlotsState();
  }
  // A plot on the frame (100, 60)-(420, 360) with one curve low in the
  // frame (so the frame's right edge has no curve near it), a text item and
  // a box.
  TPlotRecord* MakePlot() {
    TPlotRecord* p = CreateMPRPtr();
    p->Axes.FrameRect = {100, 60, 420, 360};
    p->FrameLeft = 100;
    p->FrameTop = 60;
    p->FrameRight = 420;
    p->FrameBottom = 360;
    p->Axes.LabelSize = {12, 12, 12, 12};
    p->Axes.WhiteBackground = 1;
    p->Axes.ToolBarLeft = 520;
    p->Axes.ToolBarTop = 30;
    auto* c = new TPlotLineRecord;
    c->CurveNumber = 1;
    c->NPoints = 2;
    c->XValues = {0, 10};
    c->YValues = {1, 1};
    c->XMax = 10;
    c->XInterval = 5;
    c->YMax = 10;
    c->YInterval = 5;
    c->LineType = 1;
    c->SymbolSize = 6;
    c->XStyle = c->YStyle = 1;  // fixed, no decimals
    p->Axes.FirstCurve = c;
    TPlotTextRecord* t = NewText(1, "Label", 0, 0, 1, 12, 0, 0, 0);
    SetSmallRect(t->TextRect, 180, 120, 999, 999);
    auto box = std::make_unique<TGraphicObjectRecord>();
    box->ObjectKind = 1;
    box->FillStyle = 0;
    SetSmallRect(box->ObjectRect, 250, 200, 330, 260);
    p->Objects.push_back(std::move(box));
    return p;
  }
  void ShowForm() {
    ShowPlot(1);
    form_->SyncTabs();
    form_->Show();
    form_->resize(620, 520);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form_->View()->viewport()->height() > 440; }, 5000));
    // The first paint measures the text item and lays out the hit areas.
    ASSERT_TRUE(QTest::qWaitFor([] { return Text().TextRect.Right != kTextNotMeasured; }, 5000));
  }
  static TPlotTextRecord& Text() { return *PlotsState.PlotWorkingCopy.Record()->TextItems[0]; }
  static TGraphicObjectRecord& Box() { return *PlotsState.PlotWorkingCopy.Record()->Objects[0]; }
  QWidget* Viewport() { return form_->View()->viewport(); }
  // A left drag in steps, as a hand makes it.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(Viewport(), Qt::LeftButton, mods, from);
    for (int k = 1; k <= 4; ++k) QTest::mouseMove(Viewport(), from + (to - from) * k / 4);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, mods, to);
  }

  NoTabs dialog_;
  std::unique_ptr<TPlotForm> form_;
};

TEST_F(PlotMouseViewTest, TextDragAndCornerResizeShowTheNewFrame) {
  MakePlot();
  ShowForm();
  const TSmallRect before = Text().TextRect;
  const QPoint inText((before.Left + before.Right) / 2, (before.Top + before.Bottom) / 2);
  Drag(inText, inText + QPoint(40, 30));
  EXPECT_EQ(Text().TextRect.Left, before.Left + 40);
  EXPECT_EQ(Text().TextRect.Top, before.Top + 30);
  EXPECT_EQ(PlotsState.PlotList[0]->TextItems[0]->TextRect.Left, before.Left + 40) << "written back";
  // The corner (420, 360) to (500, 420): 320 x 300 becomes 400 x 360.
  Drag(QPoint(420, 360), QPoint(500, 420));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{100, 60, 500, 420}));
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FrameRect, (TSmallRect{100, 60, 500, 420}));
  // The item keeps its place in the frame: left 220 of 100..420 goes to
  // 100 + 120 x 400 / 320 = 250; top 150 of 60..360 to 60 + 90 x 360 / 300
  // = 168.
  EXPECT_EQ(Text().TextRect.Left, 100 + (before.Left + 40 - 100) * 400 / 320);
  EXPECT_EQ(Text().TextRect.Top, 60 + (before.Top + 30 - 60) * 360 / 300);
  // Area factor sqrt(400 x 360 / (320 x 300)) = 1.2247: 12 points become 15.
  EXPECT_EQ(Text().TextSize, 15);
  QImage image;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        image = form_->Picture();
        return image.width() > 500 && IsDark(image.pixelColor(500, 200));
      },
      5000));
  testing::SaveTestPicture(image, "plot_mouse_resized.png");
  // The frame's right edge at 500 and its bottom at 420; nothing left at the
  // old right edge 420 halfway down.
  EXPECT_TRUE(IsDark(image.pixelColor(500, 200)));
  EXPECT_TRUE(IsDark(image.pixelColor(300, 420)));
  EXPECT_FALSE(IsDark(image.pixelColor(420, 200)));
  // The text item's selection frame: dotted red around it.
  int red = 0;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  EXPECT_EQ(red, 0) << "the resize cleared the selection";
}

TEST_F(PlotMouseViewTest, FrameMoveCarriesEverythingAndALockedBoxStaysAlone) {
  MakePlot();
  ShowForm();
  Box().Locked = 1;
  Drag(QPoint(290, 230), QPoint(330, 250));
  EXPECT_EQ(Box().ObjectRect, (TSmallRect{250, 200, 330, 260}));
  // A press in empty frame space moves the frame with the items.
  const TSmallRect text = Text().TextRect;
  Drag(QPoint(150, 300), QPoint(170, 310));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{120, 70, 440, 370}));
  EXPECT_EQ(Box().ObjectRect, (TSmallRect{270, 210, 350, 270}));
  EXPECT_EQ(Text().TextRect.Left, text.Left + 20);
}

// While the frame is sized the plot is drawn once, at the gesture's start;
// each move draws only the dotted outline over that picture (which shows the
// frame where it was and the outline where the pointer is). The release
// draws the plot anew.
TEST_F(PlotMouseViewTest, AFrameGestureDrawsThePlotOnceAndThenOnlyItsOutline) {
  MakePlot();
  ShowForm();
  Viewport()->repaint();
  const int64_t before = form_->PlotPaints;
  const QPoint from(420, 360), to(500, 420);
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, from);
  Viewport()->repaint();
  for (int k = 1; k <= 4; ++k) {
    QTest::mouseMove(Viewport(), from + (to - from) * k / 4);
    Viewport()->repaint();
  }
  EXPECT_TRUE(form_->OutlineGesture());
  EXPECT_EQ(form_->PlotPaints, before + 1) << "one drawing of the plot for the whole gesture";
  const QImage during = Viewport()->grab().toImage();
  testing::SaveTestPicture(during, "plot_mouse_resize_outline.png");
  // The frame still at its old right edge 420, the outline at 500 (dots:
  // some of the column is dark), the plot's box still drawn inside.
  EXPECT_TRUE(IsDark(during.pixelColor(420, 200)));
  int dots = 0;
  for (int y = 100; y < 400; ++y) dots += IsDark(during.pixelColor(500, y));
  EXPECT_GT(dots, 40);
  EXPECT_LT(dots, 300);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, to);
  Viewport()->repaint();
  EXPECT_FALSE(form_->OutlineGesture());
  EXPECT_EQ(form_->PlotPaints, before + 2);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{100, 60, 500, 420}));
}

TEST_F(PlotMouseViewTest, DoubleClicksReachTheDialogsAndToggleTheToolBar) {
  MakePlot();
  ShowForm();
  std::vector<std::string> calls;
  form_->EditTextCommand = [&](int32_t i) {
    calls.push_back("text " + std::to_string(i));
    return false;
  };
  form_->EditAxisCommand = [&](int32_t a) {
    calls.push_back("axis " + std::to_string(a));
    return false;
  };
  form_->ModifyPlotCommand = [&] { calls.push_back("plot"); };
  const TSmallRect t = Text().TextRect;
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(t.Left + 5, t.Top + 5));
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 200));  // left Y strip
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));
  EXPECT_EQ(calls, (std::vector<std::string>{"text 0", "axis 2", "plot"}));
  // Empty space outside the frame and its strips: the tool bar comes and
  // goes.
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->ToolBarPanel()->isVisible(); }, 5000));
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(560, 200));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.ToolBarVisible, 0);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form_->ToolBarPanel()->isVisible(); }, 5000));
  // A right click there brings it back.
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, QPoint(560, 200));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.ToolBarVisible, 1);
}

TEST_F(PlotMouseViewTest, TheToolBarIsDraggedByItsOwnEdge) {
  MakePlot();
  ShowForm();
  QFrame* bar = form_->ToolBarPanel();
  ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 5000));
  // Its one-pixel edge, beside the buttons.
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
  QTest::mouseMove(bar, QPoint(-29, 11));
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(-29, 11));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.ToolBarLeft, 520 - 30);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.ToolBarTop, 30 + 10);
  EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->x() == 490 && bar->y() == 40; }, 5000));
  // Hovering over the frame's corner shows the resize cursor.
  QTest::mouseMove(Viewport(), QPoint(420, 360));
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::SizeFDiagCursor);
  QTest::mouseMove(Viewport(), QPoint(300, 300));
  EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlotMouseViewTest, KeysNudgeCutAndStartTheReadout) {
  MakePlot();
  ShowForm();
  const TSmallRect t = Text().TextRect;
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(t.Left + 5, t.Top + 5));
  ASSERT_EQ(Text().Selected, 1);
  // The selected item framed in dotted red: red pixels on the frame's
  // left side, 0 to 3 pixels left of the item.
  QImage image;
  const auto redLeftOfText = [&] {
    image = form_->Picture();
    for (int x = t.Left - 4; x <= t.Left; ++x)
      for (int y = t.Top; y < t.Bottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) return true;
      }
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor(redLeftOfText, 5000));
  testing::SaveTestPicture(image, "plot_mouse_selected_text.png");
  form_->View()->setFocus();
  QTest::keyClick(form_->View(), Qt::Key_Right);
  QTest::keyClick(form_->View(), Qt::Key_Down);
  EXPECT_EQ(Text().TextRect.Left, t.Left + 1);
  EXPECT_EQ(Text().TextRect.Top, t.Top + 1);
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_EQ(Text().TextRect.Left, t.Left);
  std::vector<int32_t> cuts;
  form_->CutCommand = [&](int32_t what) { cuts.push_back(what); };
  Text().Selected = 1;
  QTest::keyClick(form_->View(), Qt::Key_Delete);
  EXPECT_EQ(cuts, (std::vector<int32_t>{1}));
  // Ctrl, then Shift: the read-out starts and may change the caption;
  // releasing Ctrl puts the caption back.
  const QString caption = form_->windowTitle();
  int readouts = 0;
  form_->StartReadoutCommand = [&] {
    ++readouts;
    form_->setWindowTitle(QStringLiteral("X=1.5  Y=2.5"));
  };
  QTest::keyPress(form_->View(), Qt::Key_Control, Qt::ControlModifier);
  QTest::keyPress(form_->View(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(readouts, 1);
  EXPECT_EQ(form_->windowTitle(), "X=1.5  Y=2.5");
  QTest::keyRelease(form_->View(), Qt::Key_Shift, Qt::ControlModifier);
  QTest::keyRelease(form_->View(), Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(form_->windowTitle(), caption);
}

}  // namespace
}  // namespace voq
