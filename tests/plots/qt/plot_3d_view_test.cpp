// The Plot window's 3-D view. On the offscreen platform (no OpenGL there):
// the message in the viewer's place, the panel's handlers, the 3-D keys and
// the write-back round trip over a tab change, the legend lines of a new
// plot (the session's first among them) drawn as the viewer draws its
// items, each kept as a PNG. The view under Xvfb is tested in
// plot_3d_view_xvfb_test.cpp.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QOpenGLWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStyleHints>
#include <QTabBar>
#include <QTest>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

#include "../../shell/qt_app.h"
#include "plot_3d_view_fixture.h"
#include "core/core_state.h"
#include "core/number_format.h"
#include "model/model_state.h"
#include "plotcalc/xyz_contour.h"
#include "plotcalc/xyz_plot.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_3d_view.h"
#include "plots/qt/plot_form.h"
#include "model/document_settings.h"
#include "platform/host.h"
#include "platform/qt/qt_font_factory.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "plots/plot_objects.h"
#include "plots/qt/scale_min_max_dlg.h"
#include "view3d/qt/scene_viewer.h"

namespace voq {
namespace {

using namespace plot_3d_view_fixture;

TPlotRecord* MakeFlatPlot() {
  TPlotRecord* p = CreateMPRPtr();
  p->Axes.FrameRect = {40, 40, 440, 340};
  auto* c = new TPlotLineRecord;
  c->CurveNumber = 1;
  c->XMax = 10;
  c->XInterval = 2;
  c->YMax = 10;
  c->YInterval = 2;
  p->Axes.FirstCurve = c;
  return p;
}

class Plot3DViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetPlotsState();
    savedDigits_ = CoreState.SignificantDigits;
    CoreState.SignificantDigits = 4;
    form_ = std::make_unique<TPlotForm>(dialog_);
  }
  void TearDown() override {
    form_.reset();
    ResetPlotsState();
    CoreState.SignificantDigits = savedDigits_;
    View3dViewState.ForceContextFailure = false;
  }
  void ShowForm(int plot = 1) {
    ShowPlot(plot);
    form_->SyncTabs();
    form_->Show();
    form_->resize(560, 560);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form_->View3D()->isVisible(); }, 5000));
  }
  TPlot3DView& View() { return *form_->View3D(); }

  View3DTabDialog dialog_;
  std::unique_ptr<TPlotForm> form_;
  int32_t savedDigits_ = 0;
};

TEST_F(Plot3DViewTest, WithoutAContextTheMessageStandsInTheViewersPlace) {
  View3dViewState.ForceContextFailure = true;
  MakeParaboloidPlot();
  MakeFlatPlot();
  ShowForm();
  auto* message = View().findChild<QLabel*>(QStringLiteral("NoOpenGLMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), QStringLiteral("Need at least OpenGL version 1.1"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 5000));
  EXPECT_EQ(View().GLSceneViewer1(), nullptr);
  EXPECT_TRUE(View().Panel3D()->isVisible());
  const QImage picture = form_->grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(View3DOutputPath("no_opengl.png"))));
  // The message fills the viewer's place: from the frame's left edge (40)
  // to the window's right edge.
  EXPECT_EQ(message->width(), View().parentWidget()->width() - 40);
  // The window stays usable: the 2-D plot's tab draws its axes.
  form_->PlotTabControl()->setCurrentIndex(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View().isVisible(); }, 5000));
  form_->PlotTabControl()->setCurrentIndex(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return View().isVisible(); }, 5000));
}

TEST_F(Plot3DViewTest, PanelControlsDriveTheScene) {
  MakeParaboloidPlot();
  ShowForm();
  TPlot3DView& v = View();
  TPlotScene& scene = v.Scene();
  // A new surface plot: planes, axes and colour shown, no lighting.
  EXPECT_EQ(v.ShowAxesCB->checkState(), Qt::Checked);
  EXPECT_FALSE(v.LightingCB->isChecked());
  EXPECT_EQ(v.FocalLengthTB->value(), 100);
  // Resolution 60: step 60 / 100 * -0.02 + 0.025 = 0.013.
  v.ResolutionTB->setValue(20);
  v.ResolutionTB->setValue(60);
  EXPECT_FLOAT_EQ(scene.HeightField1->XSamplingScale.Step, 0.013f);
  // Scale -10 gives 0.1, 10 gives 10.
  v.ZscaleTB->setValue(-10);
  EXPECT_FLOAT_EQ(scene.HeightField1->Scale.Coords[2], 0.1f);
  v.ZscaleTB->setValue(10);
  EXPECT_FLOAT_EQ(scene.HeightField1->Scale.Coords[2], 10.0f);
  v.ZscaleTB->setValue(0);
  // The tri-state axes box: grayed keeps the axes, without their letters.
  v.ShowAxesCB->setCheckState(Qt::PartiallyChecked);
  EXPECT_TRUE(scene.HeightField1->ShowAxes);
  EXPECT_FALSE(scene.GLCamera1->ShowAxisLabels);
  v.ShowAxesCB->setCheckState(Qt::Checked);
  EXPECT_TRUE(scene.GLCamera1->ShowAxisLabels);
  // The presets.
  v.FrontBtn->click();
  EXPECT_EQ(scene.GLCamera1->Position.Coords, (TVector{8.6f, 0, 1.008608f, 1}));
  v.TopBtn->click();
  EXPECT_EQ(scene.GLCamera1->Position.Coords, (TVector{0, 8.608521f, 1.008608f, 1}));
  // A plane switched off takes its track bar and value field with it.
  v.XGridCB->setChecked(false);
  EXPECT_FALSE(scene.YZGrid->Visible);
  EXPECT_FALSE(v.XGridPosition->isEnabled());
  EXPECT_FALSE(v.XValue->isEnabled());
  v.XGridCB->setChecked(true);
  // x runs -1..1: position 250 stands for (250 + 500) / 1000 * 2 - 1 = 0.5.
  v.XGridPosition->setValue(250);
  EXPECT_EQ(v.XValue->text(), QStringLiteral("0.5"));
  EXPECT_FLOAT_EQ(scene.YZGrid->XSamplingScale.Origin, 0.5f);
  // A typed -0.5 moves the bar to round(0.25 * 1000) - 500 = -250.
  v.XValue->setText(QStringLiteral("-0.5"));
  v.XValue->setModified(true);
  emit v.XValue->editingFinished();
  EXPECT_EQ(v.XGridPosition->value(), -250);
  // Text that is no number leaves the bar and selects the text.
  v.XValue->setText(QStringLiteral("abc"));
  v.XValue->setModified(true);
  emit v.XValue->editingFinished();
  EXPECT_EQ(v.XGridPosition->value(), -250);
  EXPECT_EQ(v.XValue->selectedText(), QStringLiteral("abc"));

  QImage panel = v.Panel3D()->grab().toImage();
  EXPECT_TRUE(panel.save(QString::fromStdString(View3DOutputPath("panel.png"))));
  // Never squeezed below what its controls need, at least the frame's width.
  EXPECT_GE(panel.width(), 400);
  EXPECT_GE(panel.width(), v.Panel3D()->minimumSizeHint().width());
  EXPECT_EQ(v.XGridPosition->width() >= 110, true);
}

// The window at its first size is shorter than frame plus panel: the
// panel's own scroll area must bring every control into the window's sight.
// A window far too small still shows a strip of the panel with its bar.
TEST_F(Plot3DViewTest, EveryPanelControlCanBeScrolledIntoTheWindow) {
  // The frame where a new plot puts it, as the X-Y-Z set-up makes it.
  TPlotRecord* p = MakeParaboloidPlot();
  p->Axes.FrameRect.Left = ModelState.Preferences.PlotLeft;
  p->Axes.FrameRect.Top = ModelState.Preferences.PlotTop;
  p->Axes.FrameRect.Right = static_cast<int16_t>(ModelState.Preferences.PlotLeft + ModelState.Preferences.PlotWidth);
  p->Axes.FrameRect.Bottom = static_cast<int16_t>(ModelState.Preferences.PlotTop + ModelState.Preferences.PlotHeight);
  ShowPlot(1);
  form_->SyncTabs();
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->View3D()->isVisible(); }, 5000));
  TPlot3DView& v = View();
  QScrollArea* area = v.Panel3DScroll();
  ASSERT_NE(area, nullptr);
  QWidget* client = v.parentWidget();  // the plot view's viewport
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->isVisible() && area->height() > 0; }, 5000));
  const QRect window = client->rect();
  // The panel's area itself ends inside the window.
  const QRect areaRect(area->mapTo(client, QPoint(0, 0)), area->size());
  EXPECT_TRUE(window.contains(areaRect.bottomRight()))
      << areaRect.right() << "," << areaRect.bottom() << " " << window.right() << "," << window.bottom() << " view "
      << v.width() << " scroll " << area->horizontalScrollBar()->maximum();
  int checked = 0;
  for (QWidget* control : v.Panel3D()->findChildren<QWidget*>()) {
    const bool isControl = qobject_cast<QAbstractButton*>(control) != nullptr ||
                           qobject_cast<QAbstractSlider*>(control) != nullptr ||
                           qobject_cast<QLineEdit*>(control) != nullptr;
    if (control->isHidden() || !isControl) continue;
    // Scrolled as a person would with the bars: the control's far corner
    // brought to the area's far corner (a line edit's own "visible" is
    // its cursor only).
    const QPoint at = control->mapTo(v.Panel3D(), QPoint(0, 0));
    area->horizontalScrollBar()->setValue(at.x() + control->width() - area->viewport()->width());
    area->verticalScrollBar()->setValue(at.y() + control->height() - area->viewport()->height());
    QApplication::processEvents();
    const QRect shown(control->mapTo(client, QPoint(0, 0)), control->size());
    const QRect seen = shown.intersected(areaRect).intersected(window);
    EXPECT_EQ(seen, shown) << control->objectName().toStdString() << " " << control->metaObject()->className()
                           << " h " << area->horizontalScrollBar()->value() << "/"
                           << area->horizontalScrollBar()->maximum() << " panel " << v.Panel3D()->width() << " at "
                           << control->mapTo(v.Panel3D(), QPoint(0, 0)).x() << " area " << areaRect.left() << ".."
                           << areaRect.right() << " vp " << area->viewport()->width();
    ++checked;
  }
  EXPECT_GT(checked, 20);  // the check boxes, track bars, fields and buttons
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  const QImage picture = form_->grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(View3DOutputPath("panel_scrolled.png"))));
  // Shrunk to a sliver, the panel keeps a strip and its scroll bar.
  form_->resize(300, 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return area->height() >= 48 && area->height() < 150; }, 5000))
      << area->height();
  EXPECT_TRUE(QTest::qWaitFor([&] { return area->verticalScrollBar()->isVisible(); }, 5000)) << area->height();
}

// Dark pixels (the message's text) inside rect of picture.
int DarkPixels(const QImage& picture, const QRect& rect) {
  int dark = 0;
  const QRect r = rect.intersected(picture.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(picture.pixel(x, y)) < 100) ++dark;
  return dark;
}

// A new 3-D plot opens the window at the client area of a 3-D plot,
// 634 x 511 at 96 dpi (the window had been left at 455 x 310), with the
// viewer across the whole width below the tab strip.
TEST_F(Plot3DViewTest, ANewSurfacePlotOpensItsWindowAtItsOwnSize) {
  View3dViewState.ForceContextFailure = true;
  TPlotRecord* p = MakeParaboloidPlot();
  PlaceNewSurfaceFrame(*p);
  form_->resize(455, 310);
  ShowPlot(1);
  form_->SyncTabs();
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  ASSERT_TRUE(QTest::qWaitFor([this] { return form_->View3D()->isVisible(); }, 5000));
  const double k = form_->screen()->logicalDotsPerInch() / 96.0;
  QWidget* client = form_->View()->viewport();
  EXPECT_EQ(client->size(), QSize(int(std::lround(634 * k)), int(std::lround(511 * k))));
  auto* message = View().findChild<QLabel*>(QStringLiteral("NoOpenGLMessage"));
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return message->width() == client->width(); }, 5000)) << message->width();
  const QRect viewer(message->mapTo(client, QPoint(0, 0)), message->size());
  EXPECT_EQ(viewer.left(), 0);
  EXPECT_EQ(viewer.top(), form_->PlotTabControl()->height());
  // The panel takes the rest of the height; the frame keeps the viewer's bounds.
  EXPECT_EQ(View().geometry().bottom(), client->height() - 1);
  const TSmallRect& frame = PlotsState.PlotWorkingCopy.Axes.FrameRect;
  EXPECT_EQ(frame.Right - frame.Left, viewer.width());
  EXPECT_EQ(frame.Bottom - frame.Top, viewer.height());
  // The whole panel shows, with no scroll bar of its own.
  QScrollArea* area = View().Panel3DScroll();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return !area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible();
  }, 5000));
  const QImage picture = client->grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(View3DOutputPath("new_surface_window.png"))));
  EXPECT_EQ(picture.size(), client->size() * picture.devicePixelRatio());
  // The message stands in the middle of the 634-pixel viewer, right of
  // where the old 300-pixel viewer ended.
  EXPECT_GT(DarkPixels(picture, QRect(viewer.center().x() - 120, viewer.center().y() - 20, 240, 40)), 50);
}

// Maximised, the viewer fills the window with its panel below, and shrinks
// back with the window.
TEST_F(Plot3DViewTest, TheViewerFollowsTheWindowsSize) {
  View3dViewState.ForceContextFailure = true;
  MakeParaboloidPlot();  // frame corner at (40, 40)
  ShowForm();
  QWidget* client = form_->View()->viewport();
  auto* message = View().findChild<QLabel*>(QStringLiteral("NoOpenGLMessage"));
  ASSERT_NE(message, nullptr);
  const auto followed = [&] {
    return message->width() == client->width() - 40 && View().geometry().bottom() == client->height() - 1;
  };
  ASSERT_TRUE(QTest::qWaitFor(followed, 5000));
  const QSize normal = message->size();
  form_->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->isMaximized() && client->width() > normal.width() + 40; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor(followed, 5000))
      << message->width() << "x" << message->height() << " in " << client->width() << "x" << client->height();
  EXPECT_GT(message->height(), normal.height());
  const QRect viewer(message->mapTo(client, QPoint(0, 0)), message->size());
  EXPECT_EQ(viewer.topLeft(), QPoint(40, 40));
  const TSmallRect& frame = PlotsState.PlotWorkingCopy.Axes.FrameRect;
  EXPECT_EQ(frame.Right, 40 + viewer.width());
  EXPECT_EQ(frame.Bottom, 40 + viewer.height());
  // No scroll bar: everything lies inside the window.
  EXPECT_EQ(form_->View()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(form_->View()->verticalScrollBar()->maximum(), 0);
  const QImage picture = client->grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(View3DOutputPath("maximised.png"))));
  EXPECT_GT(DarkPixels(picture, QRect(viewer.center().x() - 120, viewer.center().y() - 20, 240, 40)), 50);
  form_->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->isMaximized(); }, 5000));
  form_->resize(560, 560);
  ASSERT_TRUE(QTest::qWaitFor([&] { return followed() && message->width() < viewer.width(); }, 5000))
      << message->width();
}

// The missing OpenGL is said once as a real message box a person answers;
// showing the surface again says nothing more.
TEST_F(Plot3DViewTest, WithoutAContextTheMessageBoxComesOnce) {
  View3dViewState.ForceContextFailure = true;
  PlotViewState.NoOpenGLTold = false;
  QtPlatform real;
  ScopedPlatform scoped{real};
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  MakeParaboloidPlot();
  MakeFlatPlot();
  ShowForm();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !text.empty(); }, 5000));
  EXPECT_EQ(text, "Need at least OpenGL version 1.1");
  ScriptedPlatform scripted;
  ScopedPlatform quiet{scripted};
  form_->PlotTabControl()->setCurrentIndex(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View().isVisible(); }, 5000));
  form_->PlotTabControl()->setCurrentIndex(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return View().isVisible(); }, 5000));
  QTest::qWait(50);
  EXPECT_TRUE(scripted.alerts.empty());
}

// The right-click limit dialogs. The paraboloid's x runs -1..1 (hi - lo =
// 2). Scale: typed -0.5 and 0.5 give the sampling bounds
// (-0.5 + 1) * 2 / 2 - 1 = -0.5 and 0.5. Grid (x plane, sampled -1..1):
// shown lo + 0 = -1 and hi + 0 = 1; a typed maximum 0 gives
// (0 - 1) / 2 + 1 = 0.5. A field that is no number keeps the dialog open.
TEST_F(Plot3DViewTest, RightClickLimitDialogsSetTheSampling) {
  MakeParaboloidPlot();
  ShowForm();
  TPlot3DView& v = View();
  TPlotScene& scene = v.Scene();
  scene.HeightField1->XSamplingScale.SetMin(-1);
  scene.HeightField1->XSamplingScale.SetMax(1);
  QString caption, shownMin, shownMax;
  bool keptOpen = false;
  QString selected;
  testing::ActOnNextDialog("ScaleMinMax", [&](QDialog* d) {
    auto* dialog = static_cast<TScaleMinMax*>(d);
    caption = dialog->windowTitle();
    shownMin = dialog->MinEdit->text();
    shownMax = dialog->MaxEdit->text();
    EXPECT_TRUE(dialog->grab().toImage().save(QString::fromStdString(View3DOutputPath("scale_limits.png"))));
    dialog->MinEdit->setText(QStringLiteral("-0.5"));
    dialog->MaxEdit->setText(QStringLiteral("half"));
    dialog->OKBtn->click();
    keptOpen = dialog->isVisible();
    selected = dialog->MaxEdit->selectedText();
    dialog->MaxEdit->setText(QStringLiteral("0.5"));
    dialog->OKBtn->click();
  });
  emit v.XScaleTB->customContextMenuRequested(QPoint(2, 2));
  EXPECT_EQ(caption, QStringLiteral("Scale limits for x (X-axis)"));
  EXPECT_EQ(shownMin, QStringLiteral("-1"));
  EXPECT_EQ(shownMax, QStringLiteral("1"));
  EXPECT_TRUE(keptOpen);
  EXPECT_EQ(selected, QStringLiteral("half"));
  EXPECT_FLOAT_EQ(scene.HeightField1->XSamplingScale.Min, -0.5f);
  EXPECT_FLOAT_EQ(scene.HeightField1->XSamplingScale.Max, 0.5f);

  scene.YZGrid->XSamplingScale.SetMin(-1);
  scene.YZGrid->XSamplingScale.SetMax(1);
  testing::ActOnNextDialog("ScaleMinMax", [&](QDialog* d) {
    auto* dialog = static_cast<TScaleMinMax*>(d);
    caption = dialog->windowTitle();
    shownMin = dialog->MinEdit->text();
    shownMax = dialog->MaxEdit->text();
    dialog->MaxEdit->setText(QStringLiteral("0"));
    dialog->OKBtn->click();
  });
  emit v.XGridPosition->customContextMenuRequested(QPoint(2, 2));
  EXPECT_EQ(caption, QStringLiteral("Grid limits for x (X-axis)"));
  EXPECT_EQ(shownMin, QStringLiteral("-1"));
  EXPECT_EQ(shownMax, QStringLiteral("1"));
  EXPECT_FLOAT_EQ(scene.YZGrid->XSamplingScale.Min, -1.0f);
  EXPECT_FLOAT_EQ(scene.YZGrid->XSamplingScale.Max, 0.5f);

  // Cancel changes nothing.
  testing::ActOnNextDialog("ScaleMinMax", [&](QDialog* d) {
    static_cast<TScaleMinMax*>(d)->MinEdit->setText(QStringLiteral("0.9"));
    static_cast<TScaleMinMax*>(d)->CancelBtn->click();
  });
  emit v.YScaleTB->customContextMenuRequested(QPoint(2, 2));
  EXPECT_FLOAT_EQ(scene.HeightField1->YSamplingScale.Min, -1.0f);
}

// The panel's tool group starts the window's own object tools; its help
// button asks for the panel's help; the two unbound handlers.
TEST_F(Plot3DViewTest, ToolGroupRunsTheWindowsTools) {
  MakeParaboloidPlot();
  ShowForm();
  TPlot3DView& v = View();
  struct Case {
    QToolButton* button;
    int kind;  // 0 line, 1 rectangle, 2 ellipse
  } cases[] = {{v.Line3DBtn, 0}, {v.Box3DBtn, 1}, {v.Circle3DBtn, 2}};
  for (const Case& t : cases) {
    t.button->click();
    EXPECT_EQ(form_->AddingKind(), t.kind) << t.button->objectName().toStdString();
  }
  int32_t context = 0;
  v.OpenHelp = [&](int32_t c) { context = c; };
  v.HelpButton->click();
  EXPECT_EQ(context, 385);
  // Align with nothing picked does nothing and opens nothing.
  v.Align3DBtn->click();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  const bool letters = v.Scene().GLCamera1->ShowAxisLabels;
  v.LegendCBClick();
  EXPECT_EQ(v.Scene().GLCamera1->ShowAxisLabels, !letters);
  v.LegendCBClick();
  EXPECT_EQ(v.Scene().GLCamera1->ShowAxisLabels, letters);
  const float step = v.Scene().HeightField1->XSamplingScale.Step;
  v.GridLinesCBClick();
  EXPECT_FLOAT_EQ(v.Scene().HeightField1->XSamplingScale.Step, step);  // x 0.95 then x 20/19
}

TEST_F(Plot3DViewTest, KeysZoomAndReadOutInTheCaption) {
  MakeParaboloidPlot();
  ShowForm();
  TPlot3DView& v = View();
  v.PerspectiveCB->setChecked(true);
  EXPECT_EQ(v.Scene().GLCamera1->FocalLength, 100.0f);
  EXPECT_TRUE(form_->FormKeyDown(Qt::Key_Up, Qt::NoModifier));
  EXPECT_EQ(v.Scene().GLCamera1->FocalLength, 105.0f);
  EXPECT_TRUE(form_->FormKeyDown(Qt::Key_Down, Qt::NoModifier));
  EXPECT_EQ(v.Scene().GLCamera1->FocalLength, 100.0f);
  // Ctrl+Shift with the X and Y planes at their middles: node (10, 10) of
  // the 20-interval grid, x = y = 0, z = 0 (the paraboloid's bottom).
  const QString caption = form_->windowTitle();
  EXPECT_TRUE(form_->FormKeyDown(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("at x=0 and y=0,   z=0"));
  EXPECT_TRUE(form_->FormKeyUp(Qt::Key_Control));
  EXPECT_EQ(form_->windowTitle(), caption);
  // With the Y plane hidden there is no crossing to read.
  v.YGridCB->setChecked(false);
  form_->FormKeyDown(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form_->windowTitle(), caption);
}

TEST_F(Plot3DViewTest, TabChangeRestoresCameraAndPanel) {
  MakeParaboloidPlot();
  MakeFlatPlot();
  ShowForm();
  TPlot3DView& v = View();
  v.SideBtn->click();
  v.ColorCB->setCheckState(Qt::PartiallyChecked);
  v.ColorBar1->setValue(800);
  v.ZGridPosition->setValue(-300);
  v.YGridLinesCB->setChecked(false);
  v.WriteBack();  // what every render does
  const TSurfacePanelState before = v.PanelState();
  form_->PlotTabControl()->setCurrentIndex(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !v.isVisible(); }, 5000));
  // Something else moves the shared scene while the 2-D plot is shown.
  v.FrontBtn->click();
  form_->PlotTabControl()->setCurrentIndex(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return v.isVisible(); }, 5000));
  EXPECT_EQ(v.PanelState(), before);
  EXPECT_EQ(v.Scene().GLCamera1->Position.Coords, (TVector{0.00029f, 0, 9.608f, 1}));
  EXPECT_EQ(v.ColorCB->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(v.ColorBar1->value(), 800);
  EXPECT_EQ(v.ZGridPosition->value(), -300);
  EXPECT_FALSE(v.YGridLinesCB->isChecked());
}

// A 3-D plot of z = x^2 + y^2 over a 5 x 5 lattice (x, y = 0..4), coloured
// by x, made as the X-Y-Z dialog's OK makes it with "Include legend"
// checked: four legend lines (x, y, z and colour).
int32_t MakeLegendSurfacePlot() {
  TXyzTable table;
  table.Kind = 2;
  table.Rows = 25;
  const char* names[3] = {"x", "y", "z"};
  for (int j = 0; j < 3; ++j) {
    TXyzColumn c;
    c.ColumnNumber = j + 1;
    c.Name = names[j];
    table.Columns.push_back(c);
  }
  for (int i = 0; i < 25; ++i) {
    const int x = i / 5, y = i % 5;
    table.Columns[0].Values.push_back(x);
    table.Columns[1].Values.push_back(y);
    table.Columns[2].Values.push_back(x * x + y * y);
  }
  TXyzPlotJob job;
  job.TableKind = 2;
  job.Template.CurveKind = kSurfaceCurveKind;
  job.Template.LineType = 1;
  job.Template.FirstRow = 1;
  job.Template.LastRow = 25;
  job.Template.XMax = 4;
  job.Template.YMax = 4;
  job.Template.XName = "x";
  job.Template.YName = "y";
  job.Template.ZName = "z";
  job.Template.ColorName = "x";
  job.Read.XSource = 1;
  job.Read.YSource = 2;
  job.Read.ZSource = 3;
  job.Read.ColourSource = 1;
  job.ResolutionPosition = 10;
  job.Read.ThinPosition = 20;
  job.SmoothingPosition = 1;
  job.DataMin[3] = 0;
  job.DataMax[3] = 32;
  job.DataMin[4] = 0;
  job.DataMax[4] = 4;
  job.Levels = {0, 32, 4};
  job.PlotTitle = "Legend";
  TXyzTitles& t = job.Titles;
  t.Surface = true;
  t.Legend = true;
  t.XName = "x";
  t.YName = "y";
  t.ZName = "z";
  t.ColourName = "x";
  t.ColourDiffers = true;
  t.MinX = "0";
  t.MaxX = "4";
  t.MinY = "0";
  t.MaxY = "4";
  t.MinZ = "0";
  t.MaxZ = "32";
  t.ColourMin = 0;
  t.ColourMax = 4;
  if (!BeginXyzPlot(job) || RunXyzPlot(job, table, nullptr) != TXyzOutcome::Made) return 0;
  return job.MadePlot;
}

// The rows of picture that hold ink (dark pixels), as runs [first, last].
std::vector<std::pair<int, int>> InkedRowRuns(const QImage& picture) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < picture.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < picture.width() && !ink; ++x) ink = QColor(picture.pixel(x, y)).value() < 128;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == y - 1)
      runs.back().second = y;
    else
      runs.emplace_back(y, y);
  }
  return runs;
}

// Draws the shown plot's items as the viewer draws them over its scene,
// keeps the picture, and checks the four legend lines: the first 5 pixels
// into the viewer (below the tab strip), each in a band of ink of its own
// that lies between its line's top and the next line's top.
void ExpectLegendLinesApart(TPlot3DView& view, int tabHeight, const char* pictureName) {
  const TSmallRect& frame = PlotsState.PlotWorkingCopy.Axes.FrameRect;
  ASSERT_EQ(frame.Top, tabHeight) << "the viewer right below the tab strip";
  QImage picture(frame.Right - frame.Left, frame.Bottom - frame.Top, QImage::Format_RGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    view.DrawItems(painter);
  }
  EXPECT_TRUE(picture.save(QString::fromStdString(View3DOutputPath(pictureName))));
  const auto& items = PlotsState.PlotWorkingCopy.Record()->TextItems;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0]->TextRect.Top, tabHeight + 5);
  const auto runs = InkedRowRuns(picture);
  ASSERT_EQ(runs.size(), 4u) << "one band of ink a legend line";
  for (size_t k = 0; k < 4; ++k) {
    const int top = items[k]->TextRect.Top - frame.Top;
    EXPECT_GE(runs[k].first, top) << k;
    if (k + 1 < 4) {
      EXPECT_LT(runs[k].second, items[k + 1]->TextRect.Top - frame.Top) << k;
    }
  }
}

// The legend lines of a new 3-D plot, drawn as the viewer draws them over
// its scene, each in a band of ink of its own at the preferences' plot font
// sizes 10 (the default), 14 and 24, with the screen's real font metrics.
// (A Plot window is up with its tab strip, as it is when a plot is made
// after the first.)
TEST_F(Plot3DViewTest, LegendLinesStandApart) {
  View3dViewState.ForceContextFailure = true;
  FontFactory& savedFonts = Fonts();
  QtFontFactory screenFonts;
  SetFontFactory(&screenFonts);
  const auto savedSizes = ModelState.Preferences.PlotTextSize;
  MakeParaboloidPlot();
  ShowForm(1);
  const int tabHeight = PlotsState.PlotTabStripHeight;
  ASSERT_GT(tabHeight, 5);
  struct Case {
    int16_t size;
    const char* picture;
  };
  for (const Case& c : {Case{10, "legend_size10.png"}, Case{14, "legend_size14.png"}, Case{24, "legend_size24.png"}}) {
    SCOPED_TRACE(c.size);
    ModelState.Preferences.PlotTextSize = {c.size, c.size, c.size, c.size};
    const int32_t plot = MakeLegendSurfacePlot();
    ASSERT_GT(plot, 0);
    ShowForm(plot);
    ExpectLegendLinesApart(View(), tabHeight, c.picture);
    // The next lines 15 pixels apart while the font fits in that.
    const auto& items = PlotsState.PlotWorkingCopy.Record()->TextItems;
    ASSERT_EQ(items.size(), 4u);
    const int step = items[1]->TextRect.Top - items[0]->TextRect.Top;
    if (c.size == 10) {
      EXPECT_EQ(step, 15);
    } else if (c.size == 24) {
      EXPECT_GT(step, 15);
    }
  }
  ModelState.Preferences.PlotTextSize = savedSizes;
  SetFontFactory(&savedFonts);
}

// The first plot of a session: the Plot window stands as the program
// creates it at start (hidden, no tab yet, never shown) when the first 3-D
// plot is made. Its frame and legend lines must already know the tab strip
// that showing it brings: the viewer right below the strip, as the window
// places it, the lines below it and apart, and a second plot's legend laid
// out exactly as the first's.
TEST_F(Plot3DViewTest, FirstPlotOfASessionPlacesItsLegendBelowTheTabStrip) {
  View3dViewState.ForceContextFailure = true;
  FontFactory& savedFonts = Fonts();
  QtFontFactory screenFonts;
  SetFontFactory(&screenFonts);
  ASSERT_EQ(form_->PlotTabControl()->count(), 0);
  ASSERT_FALSE(form_->isVisible());
  const int32_t first = MakeLegendSurfacePlot();
  ASSERT_EQ(first, 1);
  const TPlotRecord& made = *PlotsState.PlotList[0];
  std::vector<TSmallRect> firstRects;
  for (const auto& t : made.TextItems) firstRects.push_back(t->TextRect);
  const TSmallRect firstFrame = made.Axes.FrameRect;
  ShowForm(first);
  // The strip the shown window has is the one the plot was laid out for.
  const int tabHeight = form_->PlotTabControl()->height();
  ASSERT_GT(tabHeight, 5);
  EXPECT_EQ(PlotsState.PlotTabStripHeight, tabHeight);
  EXPECT_EQ(firstFrame.Top, tabHeight);
  ExpectLegendLinesApart(View(), tabHeight, "legend_first_plot.png");
  // A second plot, made with the window up, lays its legend out the same.
  const int32_t second = MakeLegendSurfacePlot();
  ASSERT_EQ(second, 2);
  const TPlotRecord& next = *PlotsState.PlotList[1];
  EXPECT_EQ(next.Axes.FrameRect.Top, firstFrame.Top);
  ASSERT_EQ(next.TextItems.size(), firstRects.size());
  for (size_t k = 0; k < firstRects.size(); ++k) {
    EXPECT_EQ(next.TextItems[k]->TextRect.Left, firstRects[k].Left) << k;
    EXPECT_EQ(next.TextItems[k]->TextRect.Top, firstRects[k].Top) << k;
  }
  SetFontFactory(&savedFonts);
}

}  // namespace
}  // namespace voq
