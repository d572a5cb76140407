// The Plot window's 3-D view. On the offscreen platform (no OpenGL there):
// the message in the viewer's place, the panel's handlers, the 3-D keys and
// the write-back round trip over a tab change, each kept as a PNG. Under
// Xvfb with Mesa's software renderer (a display this test starts itself, the
// xcb platform in a child run of this binary): the lit surface of
// z = x^2 + y^2 with axes and the three grid planes, the orbit drag, the
// right click, and RenderToBitmap against the window's own frame.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStyleHints>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "../../shell/qt_app.h"
#include "core/number_format.h"
#include "plotcalc/xyz_contour.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_3d_view.h"
#include "plots/qt/plot_form.h"
#include "view3d/qt/scene_viewer.h"

namespace voq {
namespace {

class View3DTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

std::string View3DOutputPath(const std::string& name) {
  const std::string dir = std::string(VOQ_TEST_OUTPUT_DIR) + "/plot_3d_view";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

// z = x^2 + y^2 over -1..1 on a 20-interval grid, stored as the X-Y-Z plot
// stores a surface (heights normalised to the levels 0..2) with the view
// settings of a new surface plot.
TPlotRecord* MakeParaboloidPlot() {
  TPlotRecord* p = CreateMPRPtr();
  p->Axes.FrameRect = {40, 40, 440, 340};
  p->FrameLeft = 40;
  p->FrameTop = 40;
  p->FrameRight = 440;
  p->FrameBottom = 340;
  auto* c = new TPlotLineRecord;
  c->CurveKind = kSurfaceCurveKind;
  c->XMin = -1;
  c->XMax = 1;
  c->YMin = -1;
  c->YMax = 1;
  c->XName = "x";
  c->YName = "y";
  c->ZName = "z";
  c->ColorName = "z";
  const int n = 20;
  TXyzGrid grid(n + 1, std::vector<Extended>(n + 1));
  for (int r = 0; r <= n; ++r)
    for (int k = 0; k <= n; ++k) {
      const Extended x = -1 + 2.0L * k / n, y = -1 + 2.0L * r / n;
      grid[size_t(r)][size_t(k)] = x * x + y * y;
    }
  StoreSurfaceGrid(*c, grid, nullptr, n, TContourLevels{0, 2, 0.2L}, 0, 2);
  p->Axes.FirstCurve = c;
  SetNewSurfaceView(p->Axes);
  return p;
}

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
    savedDigits_ = SignificantDigits;
    SignificantDigits = 4;
    form_ = std::make_unique<TPlotForm>(dialog_);
  }
  void TearDown() override {
    form_.reset();
    ResetPlotsState();
    SignificantDigits = savedDigits_;
    TGLSceneViewer::ForceContextFailure = false;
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
  TGLSceneViewer::ForceContextFailure = true;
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
  // The message fills the frame's place, 400 wide.
  EXPECT_EQ(message->width(), 400);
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

// ------------------------------------------------------------ under Xvfb

// Runs in the child only (VOQ_XVFB_CHILD set), on the xcb platform.
TEST(Plot3DUnderX, LitParaboloidWithAxesAndGridPlanes) {
  if (std::getenv("VOQ_XVFB_CHILD") == nullptr) GTEST_SKIP() << "runs in the Xvfb child of Plot3DXvfb";
  testing::EnsureApplication();
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ResetPlotsState();
  View3DTabDialog dialog;
  auto form = std::make_unique<TPlotForm>(dialog);
  MakeParaboloidPlot();
  ShowPlot(1);
  form->SyncTabs();
  form->Show();
  form->resize(560, 560);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  TPlot3DView& v = *form->View3D();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v.GLSceneViewer1() != nullptr && v.GLSceneViewer1()->isVisible(); }, 10000));
  TGLSceneViewer& viewer = *v.GLSceneViewer1();
  v.LightingCB->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.FrameCount() >= 2; }, 20000)) << "no frames rendered";
  ASSERT_TRUE(viewer.OpenGLAvailable());

  const QImage frame = viewer.grabFramebuffer().convertToFormat(QImage::Format_RGB888);
  ASSERT_FALSE(frame.isNull());
  EXPECT_TRUE(frame.save(QString::fromStdString(View3DOutputPath("paraboloid_xvfb.png"))));
  // The surface: many shades (coarse buckets of red and blue); the grid
  // planes: pure red, green and blue line pixels.
  std::set<int> shades;
  bool red = false, green = false, blue = false;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QColor c = frame.pixelColor(x, y);
      red |= c.red() == 255 && c.green() == 0 && c.blue() == 0;
      green |= c.red() == 0 && c.green() == 255 && c.blue() == 0;
      blue |= c.red() == 0 && c.green() == 0 && c.blue() == 255;
      if (c != Qt::white && c.saturation() > 40) shades.insert(c.red() / 32 * 8 + c.blue() / 32);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(green);
  EXPECT_TRUE(blue);
  EXPECT_GE(shades.size(), 6u);

  // The picture for copies and prints: the same at the client size.
  const QImage bitmap = v.RenderToBitmap();
  ASSERT_EQ(bitmap.size(), viewer.size());
  EXPECT_TRUE(bitmap.save(QString::fromStdString(View3DOutputPath("paraboloid_bitmap.png"))));
  const QImage window = viewer.grabFramebuffer().convertToFormat(QImage::Format_RGB888);
  int64_t differing = 0;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) {
      const QColor a = bitmap.pixelColor(x, y), b = window.pixelColor(x, y);
      differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
    }
  EXPECT_LT(differing, int64_t(bitmap.width()) * bitmap.height() / 100);

  // A left drag orbits; the first move after the press only records.
  const TVector start = v.Scene().GLCamera1->Position.Coords;
  QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QMouseEvent first(QEvent::MouseMove, QPointF(130, 100), viewer.mapToGlobal(QPointF(130, 100)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&viewer, &first);
  EXPECT_EQ(v.Scene().GLCamera1->Position.Coords, start);
  QMouseEvent second(QEvent::MouseMove, QPointF(160, 100), viewer.mapToGlobal(QPointF(160, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&viewer, &second);
  EXPECT_NE(v.Scene().GLCamera1->Position.Coords, start);
  QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(160, 100));
  // A right click goes to the window's item editing at that point.
  QPoint clicked(-1, -1);
  v.DoubleClickAt = [&](QPoint p) { clicked = p; };
  QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  QTest::mousePress(&viewer, Qt::RightButton, Qt::NoModifier, QPoint(70, 80));
  EXPECT_EQ(clicked, QPoint(70, 80));
  form.reset();
  ResetPlotsState();
}

// Starts Xvfb on a display of its own and runs the test above in a child
// of this binary on the xcb platform with Mesa's software renderer.
TEST(Plot3DXvfb, SurfaceRendersUnderMesaSoftware) {
  if (std::getenv("VOQ_XVFB_CHILD") != nullptr) GTEST_SKIP();
  if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  testing::EnsureApplication();
  const int display = 140 + int(::getpid() % 400);
  QProcess xvfb;
  xvfb.start(QStringLiteral("/usr/bin/Xvfb"), {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  ASSERT_TRUE(xvfb.waitForStarted(10000));
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(socket); }, 10000)) << "Xvfb did not come up";
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VOQ_XVFB_CHILD"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
  env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
  env.insert(QStringLiteral("GALLIUM_DRIVER"), QStringLiteral("llvmpipe"));
  // The GL driver's own allocations (llvmpipe's shader cache) outlive the
  // child by design; our code's leaks are checked by every other test.
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {QStringLiteral("--gtest_filter=Plot3DUnderX.*")});
  ASSERT_TRUE(child.waitForStarted(10000));
  const bool finished = child.waitForFinished(100000);
  const QString output = QString::fromLocal8Bit(child.readAll());
  if (!finished) child.kill(), child.waitForFinished(5000);
  xvfb.terminate();
  if (!xvfb.waitForFinished(5000)) xvfb.kill(), xvfb.waitForFinished(5000);
  ASSERT_TRUE(finished) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
}  // namespace voq
