// The Plot window's 3-D view under Xvfb with Mesa's software renderer (a
// display the test starts itself, the xcb platform in a child run of this
// binary): the lit surface of z = x^2 + y^2 with axes and the three grid
// planes, points on a line made a surface, the greys of a surface without
// colour, the objects dragged on the viewer, and the child run itself.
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

// Points on a line of the x-y plane (y = x, z = x^2, ten rows) make a
// surface like any other: the gridding solves for them, and the viewer
// draws a coloured surface besides the three grid planes.
TEST(Plot3DUnderX, PointsOnALineMakeASurface) {
  if (std::getenv("VOQ_XVFB_CHILD") == nullptr) GTEST_SKIP() << "runs in the Xvfb child of Plot3DXvfb";
  testing::EnsureApplication();
  ResetPlotsState();
  View3DTabDialog dialog;
  auto form = std::make_unique<TPlotForm>(dialog);
  TXyzTable table;
  table.Kind = 2;
  table.Rows = 10;
  const char* names[3] = {"x", "y", "z"};
  for (int j = 0; j < 3; ++j) {
    TXyzColumn c;
    c.ColumnNumber = j + 1;
    c.Name = names[j];
    table.Columns.push_back(c);
  }
  for (int i = 0; i < 10; ++i) {
    table.Columns[0].Values.push_back(i);
    table.Columns[1].Values.push_back(i);
    table.Columns[2].Values.push_back(i * i);
  }
  TXyzPlotJob job;
  job.TableKind = 2;
  job.Template.CurveKind = kSurfaceCurveKind;
  job.Template.LineType = 1;
  job.Template.FirstRow = 1;
  job.Template.LastRow = 10;
  job.Template.XMax = 10;
  job.Template.YMax = 10;
  job.Template.XName = "x";
  job.Template.YName = "y";
  job.Template.ZName = "z";
  job.Template.ColorName = "z";
  job.Read.XSource = 1;
  job.Read.YSource = 2;
  job.Read.ZSource = 3;
  job.Read.ColourSource = 3;
  job.ResolutionPosition = 20;
  job.Read.ThinPosition = 20;
  job.SmoothingPosition = 1;
  job.DataMin[3] = 0;
  job.DataMax[3] = 90;
  job.Levels = {0, 90, 10};
  job.PlotTitle = "Line";
  ASSERT_TRUE(BeginXyzPlot(job));
  ASSERT_EQ(RunXyzPlot(job, table, nullptr), TXyzOutcome::Made);
  ShowPlot(job.MadePlot);
  form->SyncTabs();
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  TPlot3DView& v = *form->View3D();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v.GLSceneViewer1() != nullptr && v.GLSceneViewer1()->isVisible(); }, 10000));
  TGLSceneViewer& viewer = *v.GLSceneViewer1();
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.FrameCount() >= 2; }, 20000)) << "no frames rendered";
  const QImage frame = viewer.grabFramebuffer().convertToFormat(QImage::Format_RGB888);
  ASSERT_FALSE(frame.isNull());
  EXPECT_TRUE(frame.save(QString::fromStdString(View3DOutputPath("line_surface_xvfb.png"))));
  std::set<int> shades;
  int64_t surface = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QColor c = frame.pixelColor(x, y);
      const bool pure = (c.red() == 255 || c.red() == 0) && (c.green() == 255 || c.green() == 0) &&
                        (c.blue() == 255 || c.blue() == 0);
      if (!pure && c.saturation() > 40) {
        shades.insert(c.red() / 32 * 8 + c.blue() / 32);
        ++surface;
      }
    }
  EXPECT_GE(shades.size(), 4u);
  EXPECT_GT(surface, int64_t(frame.width()) * frame.height() / 40);
  form.reset();
  ResetPlotsState();
}

// A lit surface with colour off is one grey, shaded by the light: a new
// window lights it by its vertex colour in the ambient and the diffuse
// term (the diffuse term was the material's pink before), so the faces
// turned from the light are darker. Many grey levels, not one or two.
TEST(Plot3DUnderX, ColourOffSurfaceIsShadedInGreys) {
  if (std::getenv("VOQ_XVFB_CHILD") == nullptr) GTEST_SKIP() << "runs in the Xvfb child of Plot3DXvfb";
  testing::EnsureApplication();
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
  EXPECT_EQ(v.LightingBox->currentText(), QStringLiteral("ambient and diffuse"));
  EXPECT_EQ(v.Scene().HeightField1->ColorMode, THeightFieldColorMode::AmbientAndDiffuse);
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.FrameCount() >= 2; }, 20000)) << "no frames rendered";
  // Lit (a document's stored view turns the hidden box on), colour off.
  v.LightingCB->setChecked(true);
  v.ColorCB->setCheckState(Qt::Unchecked);
  const int64_t frames = viewer.FrameCount();
  viewer.Invalidate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.FrameCount() > frames; }, 20000)) << "no frame after colour off";
  const QImage frame = viewer.grabFramebuffer().convertToFormat(QImage::Format_RGB888);
  ASSERT_FALSE(frame.isNull());
  EXPECT_TRUE(frame.save(QString::fromStdString(View3DOutputPath("paraboloid_grey_xvfb.png"))));
  // Grey pixels (no colour to speak of) that are neither the white
  // background nor the black of the axes, by value in steps of 8.
  std::set<int> greys;
  int64_t greyPixels = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QColor c = frame.pixelColor(x, y);
      if (c.saturation() > 24 || c.value() > 245 || c.value() < 24) continue;
      greys.insert(c.value() / 8);
      ++greyPixels;
    }
  EXPECT_GT(greyPixels, 500) << "the surface is drawn in greys";
  EXPECT_GE(greys.size(), 6u) << "shaded, not flat";
  // The list's items choose the modes by their names.
  v.LightingBox->setCurrentIndex(2);
  EXPECT_EQ(v.Scene().HeightField1->ColorMode, THeightFieldColorMode::Diffuse);
  v.LightingBox->setCurrentIndex(3);
  EXPECT_EQ(v.Scene().HeightField1->ColorMode, THeightFieldColorMode::Ambient);
  form.reset();
  ResetPlotsState();
}

// A press on an object drawn over the viewer drags the object (the window's
// editing), not the camera; the release leaves the arrow cursor.
TEST(Plot3DUnderX, ObjectsAreDraggedOnTheViewer) {
  if (std::getenv("VOQ_XVFB_CHILD") == nullptr) GTEST_SKIP() << "runs in the Xvfb child of Plot3DXvfb";
  testing::EnsureApplication();
  ResetPlotsState();
  View3DTabDialog dialog;
  auto form = std::make_unique<TPlotForm>(dialog);
  TPlotRecord* plot = MakeParaboloidPlot();
  TGraphicObjectRecord* box = NewPlotObject(plot->Objects, 1);
  box->ObjectRect = {100, 100, 160, 140};  // the viewer's (60, 60)..(120, 100)
  ShowPlot(1);
  form->SyncTabs();
  form->Show();
  form->resize(560, 560);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  TPlot3DView& v = *form->View3D();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v.GLSceneViewer1() != nullptr && v.GLSceneViewer1()->isVisible(); }, 10000));
  TGLSceneViewer& viewer = *v.GLSceneViewer1();
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.FrameCount() >= 1; }, 20000));
  const TVector camera = v.Scene().GLCamera1->Position.Coords;
  QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
  EXPECT_TRUE(v.DraggingItems());
  for (int x : {90, 100, 110}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 90), viewer.mapToGlobal(QPointF(x, 90)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&viewer, &move);
  }
  QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(110, 90));
  EXPECT_FALSE(v.DraggingItems());
  EXPECT_EQ(v.Scene().GLCamera1->Position.Coords, camera);
  const TGraphicObjectRecord& moved = *PlotsState.PlotWorkingCopy.Record()->Objects.front();
  EXPECT_EQ(moved.ObjectRect.Left, 130);
  EXPECT_EQ(moved.ObjectRect.Top, 110);
  EXPECT_EQ(viewer.cursor().shape(), Qt::ArrowCursor);
  // The picture with the items drawn over it: the rectangle's left edge at
  // its new place, viewer x = 130 - 40 = 90.
  const QImage picture = v.RenderToBitmap().convertToFormat(QImage::Format_RGB888);
  EXPECT_TRUE(picture.save(QString::fromStdString(View3DOutputPath("object_dragged_xvfb.png"))));
  int dark = 0;
  for (int y = 75; y <= 105; ++y) dark += QColor(picture.pixel(90, y)).value() < 96;
  EXPECT_GE(dark, 20);
  // The panel's Add rectangle tool places its object by a drag on the
  // viewer: viewer (200, 200)..(240, 230) is the plot's (240, 240)..(280, 270).
  const size_t before = PlotsState.PlotWorkingCopy.Record()->Objects.size();
  v.Box3DBtn->click();
  ASSERT_EQ(form->AddingKind(), 1);
  // Not a second press within the double-click time (that one edits).
  QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  QMouseEvent drag(QEvent::MouseMove, QPointF(240, 230), viewer.mapToGlobal(QPointF(240, 230)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&viewer, &drag);
  QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(240, 230));
  ASSERT_EQ(PlotsState.PlotWorkingCopy.Record()->Objects.size(), before + 1);
  const TSmallRect& placed = PlotsState.PlotWorkingCopy.Record()->Objects.back()->ObjectRect;
  EXPECT_EQ(placed.Left, 240);
  EXPECT_EQ(placed.Top, 240);
  EXPECT_EQ(placed.Right, 280);
  EXPECT_EQ(placed.Bottom, 270);
  EXPECT_EQ(v.Scene().GLCamera1->Position.Coords, camera);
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
  // Every case of the child ran and passed (none skipped there).
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]"))) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("[  FAILED  ]"))) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << output.toStdString();
}

}  // namespace
}  // namespace voq
