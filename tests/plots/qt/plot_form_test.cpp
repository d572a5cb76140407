// The Plot window on the offscreen platform: the picture of a plot with a
// linear X and a logarithmic Y axis (kept as a PNG), the curves' call point
// clipped to the frame, the working copy across tab changes, the caption,
// the tab dialog's move, duplicate and delete through a scripted dialog,
// closing, and a plot without curves.
#include "plots/qt/plot_form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "../../shell/qt_app.h"
#include "output/canvas.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class ScriptedTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string& caption, std::string& title, int32_t& position, int32_t) override {
    Caption = caption;
    if (Result == 1) {
      title = Title.empty() ? title : Title;
      position = Position;
    }
    return Result;
  }
  int32_t Result = 2;
  std::string Title;
  int32_t Position = 1;
  std::string Caption;
};

class FormDiagram : public DiagramPlotLinks {
 public:
  int32_t ShowPlotButtonCount() override { return static_cast<int32_t>(Buttons.size()); }
  int32_t ShowPlotButtonTarget(int32_t i) override { return Buttons[static_cast<size_t>(i)]; }
  void SetShowPlotButtonTarget(int32_t i, int32_t plot) override { Buttons[static_cast<size_t>(i)] = plot; }
  std::vector<int32_t> Buttons;
};

// Pixel of value v on the axis from o spanning d, min..max: the mapping
// rule p = o + round(d (f(v) - f(min)) / (f(max) - f(min))), f the
// identity or log10. Worked out here, not by the code under test.
int32_t Expected(double o, double d, double v, double min, double max, bool log) {
  const double f = log ? std::log10(v) : v, fmin = log ? std::log10(min) : min, fmax = log ? std::log10(max) : max;
  return static_cast<int32_t>(std::lround(o + d * (f - fmin) / (fmax - fmin)));
}

class PlotFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetPlotsState();
    SetDiagramPlotLinks(&diagram_);
    form_ = std::make_unique<TPlotForm>(dialog_);
  }
  void TearDown() override {
    form_.reset();
    SetDiagramPlotLinks(nullptr);
    ResetPlotsState();
  }
  // A plot with a linear X axis 0..10 by 2 and a log Y axis 1..1000 on the
  // frame (100, 50)-(400, 350).
  TPlotRecord* AxesPlot() {
    TPlotRecord* p = CreateMPRPtr();
    p->Axes.FrameRect = {100, 50, 400, 350};
    p->FrameLeft = 100;
    p->FrameTop = 50;
    p->FrameRight = 400;
    p->FrameBottom = 350;
    p->Axes.MajorTickSize = 8;
    p->Axes.MinorTickSize = 4;
    p->Axes.LabelSize = {12, 12, 12, 12};
    p->Axes.WhiteBackground = 1;
    p->Axes.WindowWidth = 520;
    p->Axes.WindowHeight = 460;
    auto* c = new TPlotLineRecord;
    c->CurveNumber = 1;
    c->XMax = 10;
    c->XInterval = 2;
    c->XMinorTicks = 1;
    c->XStyle = 1;
    c->YMin = 1;
    c->YMax = 1000;
    c->YLog = 1;
    p->Axes.FirstCurve = c;
    return p;
  }
  void ShowForm() {
    ShowPlot(1);
    form_->SyncTabs();
    form_->Show();
    form_->resize(520, 460);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    // The scroll area lays its viewport out after the resize.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form_->View()->viewport()->height() > 400; }, 5000));
  }
  // The view's picture once a paint has drawn the frame.
  QImage PaintedPicture() {
    QImage image;
    const bool painted = QTest::qWaitFor(
        [&] {
          // A paint that changed the scroll range shows its scroll bars
          // only on the next one.
          image = form_->Picture();
          image = form_->Picture();
          return image.width() > 400 && image.height() > 350 && image.pixelColor(250, 350) == QColor(Qt::black);
        },
        5000);
    EXPECT_TRUE(painted);
    return image;
  }
  std::vector<QString> Tabs() const {
    std::vector<QString> tabs;
    for (int k = 0; k < form_->PlotTabControl()->count(); ++k) tabs.push_back(form_->PlotTabControl()->tabText(k));
    return tabs;
  }
  void RightPressTab(int index) {
    QTabBar* tabs = form_->PlotTabControl();
    QTest::mousePress(tabs, Qt::RightButton, {}, tabs->tabRect(index).center());
    QTest::mouseRelease(tabs, Qt::RightButton, {}, tabs->tabRect(index).center());
  }

  ScriptedTabDialog dialog_;
  FormDiagram diagram_;
  std::unique_ptr<TPlotForm> form_;
};

TEST_F(PlotFormTest, AxesPlotPictureTicksAndFrameClippedCurve) {
  AxesPlot();
  // The curves' call point: a red line across the whole window, which the
  // frame clip must cut at the frame's edges.
  form_->CurvePainter = [](TPlotPainter& painter, const TPlotLineRecord&) {
    Canvas& canvas = painter.DrawCanvas();
    canvas.SetPen(0xFF0000, 3);
    canvas.MoveTo(10, 200);
    canvas.LineTo(500, 200);
  };
  ShowForm();
  const QImage image = PaintedPicture();
  const std::string path = testing::SaveTestPicture(image, "plot_window_axes.png");
  ASSERT_FALSE(path.empty());
  // Frame-coloured (black) edges; white inside with the clipped curve.
  for (int x : {150, 250, 390}) {
    EXPECT_EQ(image.pixelColor(x, 350), QColor(Qt::black)) << x;
    EXPECT_EQ(image.pixelColor(x, 50), QColor(Qt::black)) << x;
  }
  for (int y : {100, 200 - 5, 300}) {
    EXPECT_EQ(image.pixelColor(100, y), QColor(Qt::black)) << y;
    EXPECT_EQ(image.pixelColor(400, y), QColor(Qt::black)) << y;
  }
  EXPECT_EQ(image.pixelColor(250, 120), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(250, 200), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(60, 200), QColor(Qt::red));   // left of the frame: clipped
  EXPECT_NE(image.pixelColor(450, 200), QColor(Qt::red));  // right of it
  // The tab strip lies over the top of the client area, above the frame.
  EXPECT_EQ(form_->PlotTabControl()->count(), 1);
  EXPECT_LE(form_->PlotTabControl()->geometry().bottom(), 50);
  EXPECT_GT(PlotsState.PlotTabStripHeight, 0);

  // On the recording canvas: X ticks at 0, 2, ..., 10 and Y decade ticks.
  RecordingCanvas canvas;
  TPlotPainter painter(canvas, PlotsState.PlotWorkingCopy.Axes);
  painter.DisplayPlot();
  auto hasVertical = [&](int32_t x) {
    for (const TCanvasOperation& op : canvas.Operations)
      if (op.Operation == TCanvasOperation::kLine && op.X == x && op.X2 == x && (op.Y == 350 || op.Y2 == 350) &&
          op.Y != op.Y2 && std::abs(op.Y - op.Y2) < 20)
        return true;
    return false;
  };
  auto hasHorizontal = [&](int32_t y) {
    for (const TCanvasOperation& op : canvas.Operations)
      if (op.Operation == TCanvasOperation::kLine && op.Y == y && op.Y2 == y && (op.X == 100 || op.X2 == 100) &&
          op.X != op.X2 && std::abs(op.X - op.X2) < 20)
        return true;
    return false;
  };
  std::vector<int32_t> xs, ys;
  for (double v : {0.0, 2.0, 4.0, 6.0, 8.0, 10.0}) xs.push_back(Expected(100, 300, v, 0, 10, false));
  for (double v : {1.0, 10.0, 100.0, 1000.0}) ys.push_back(Expected(350, -300, v, 1, 1000, true));
  EXPECT_EQ(xs, (std::vector<int32_t>{100, 160, 220, 280, 340, 400}));
  EXPECT_EQ(ys, (std::vector<int32_t>{350, 250, 150, 50}));
  for (int32_t x : xs) EXPECT_TRUE(hasVertical(x)) << x;
  for (int32_t y : ys) EXPECT_TRUE(hasHorizontal(y)) << y;
}

TEST_F(PlotFormTest, FrameEditSurvivesATabChangeAndCloseWritesBack) {
  AxesPlot();
  AxesPlot();
  ShowForm();
  ASSERT_EQ(Tabs(), (std::vector<QString>{"Plot 1", "Plot 2"}));
  // An edit of plot 1's frame, as the mouse leaves it in the working copy.
  PlotsState.PlotWorkingCopy.Axes.FrameRect.Right = 333;
  form_->PlotTabControl()->setCurrentIndex(1);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Right, 400);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Plot 2"));
  form_->PlotTabControl()->setCurrentIndex(0);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Right, 333);
  // Closing writes the shown plot back and only hides the window.
  PlotsState.PlotWorkingCopy.Axes.FrameRect.Bottom = 300;
  form_->close();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_FALSE(form_->IsShown);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FrameRect.Bottom, 300);
  EXPECT_EQ(PlotsState.PlotList.size(), 2u);
}

TEST_F(PlotFormTest, EmptyTitleGivesPlotWindowAndNumber) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Plot Window 0"));
  AxesPlot()->PlotName.clear();
  ShowForm();
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Plot Window 1"));
  EXPECT_EQ(form_->PlotTabControl()->tabText(0), QString());
}

TEST_F(PlotFormTest, TabDialogMovesDuplicatesAndDeletes) {
  AxesPlot();
  AxesPlot();
  AxesPlot();
  diagram_.Buttons = {3, 1};
  ShowForm();
  MarkDocumentUnchanged();
  dialog_.Result = 1;
  dialog_.Position = 1;
  RightPressTab(2);
  EXPECT_EQ(dialog_.Caption, "Information for Plot 3");
  EXPECT_EQ(Tabs(), (std::vector<QString>{"Plot 3", "Plot 1", "Plot 2"}));
  EXPECT_EQ(form_->PlotTabControl()->currentIndex(), 0);
  EXPECT_EQ(diagram_.Buttons, (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  // Duplicate: a new last tab whose text items are its own.
  auto text = std::make_unique<TPlotTextRecord>();
  text->Text = "T";
  PlotsState.PlotList[1]->TextItems.push_back(std::move(text));
  dialog_.Result = 4;
  RightPressTab(1);
  EXPECT_EQ(Tabs().back(), QStringLiteral("Plot 1(copy)"));
  EXPECT_EQ(form_->PlotTabControl()->currentIndex(), 3);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Plot 1(copy)"));
  PlotsState.PlotList[3]->TextItems[0]->Text = "changed";
  EXPECT_EQ(PlotsState.PlotList[1]->TextItems[0]->Text, "T");

  // Delete every plot: the last delete hides the window.
  dialog_.Result = 6;
  for (int k = 0; k < 3; ++k) RightPressTab(0);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(Tabs().size(), 1u);
  RightPressTab(0);
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_EQ(form_->PlotTabControl()->count(), 0);
  EXPECT_FALSE(form_->isVisible());
}

TEST_F(PlotFormTest, PlotWithoutCurvesPaintsNothingNotEvenItsText) {
  TPlotRecord* p = AxesPlot();
  DisposeCurveChain(p->Axes.FirstCurve);
  NewText(1, "a label", 0, 0, 0, 12, 0, 0, 0);
  ShowForm();
  QImage image;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        image = form_->Picture();
        return image.width() > 400;
      },
      5000));
  testing::SaveTestPicture(image, "plot_window_no_curves.png");
  const int top = form_->PlotTabControl()->geometry().bottom() + 2;
  int ink = 0;
  for (int y = top; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_EQ(ink, 0);
}

TEST_F(PlotFormTest, PopupMenuEntriesAndCutOfSelectedText) {
  AxesPlot();
  NewText(1, "a label", 0, 0, 0, 12, 0, 0, 0);
  ShowForm();
  const QList<QAction*> items = form_->PopupmyMenu()->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), QStringLiteral("Properties"));
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), QStringLiteral("Cut"));
  EXPECT_EQ(items[3]->text(), QStringLiteral("Copy"));
  std::vector<int32_t> cuts;
  form_->CutCommand = [&](int32_t what) { cuts.push_back(what); };
  items[2]->trigger();  // nothing selected: nothing cut
  PlotsState.PlotList[0]->TextItems[0]->Selected = 1;
  items[2]->trigger();
  EXPECT_EQ(cuts, (std::vector<int32_t>{1}));
  int properties = 0;
  form_->PropertiesCommand = [&] { ++properties; };
  items[0]->trigger();
  EXPECT_EQ(properties, 1);
  EXPECT_EQ(PlotsState.PlotList[0]->TextItems[0]->Selected, 0);  // unselected afterwards
}

TEST_F(PlotFormTest, ResizeRepaintsOnceForABurst) {
  AxesPlot();
  ShowForm();
  PaintedPicture();
  // A clock that never moves: every resize comes too soon after the last
  // paint, so a burst leaves one deferred repaint.
  form_->View()->ResizeRule().Clock = [] { return int32_t{1000}; };
  form_->View()->ResizeRule().Painted();
  for (int k = 0; k < 5; ++k) form_->resize(500 + k * 10, 440);
  EXPECT_TRUE(form_->View()->ResizeRule().Pending());
  const int32_t before = form_->View()->ResizeRule().Paints();
  form_->View()->ResizeRule().Clock = [] { return int32_t{5000}; };
  EXPECT_TRUE(QTest::qWaitFor([&] { return form_->View()->ResizeRule().Paints() > before; }, 5000));
}

}  // namespace
}  // namespace voq
