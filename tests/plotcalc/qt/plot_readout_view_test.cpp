// The cursor read-out's cross-hair in the Plot window on the offscreen
// platform: started through its entry point, it follows mouse moves inside
// the frame, sticks to the frame's edge outside it, shows the values in the
// caption (and a property chart's state), swallows the view's clicks, and a
// key release ends it with the caption given back. The cross-hair is kept
// as a PNG.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "../../shell/qt_app.h"
#include "property_chart_form.h"
#include "model/document_settings.h"
#include "plotcalc/property_plot.h"
#include "plotcalc/qt/plot_readout_view.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "properties/fluid_catalog.h"

namespace voq {
namespace {

class PlotReadoutViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    testing::UsePropertyChartSettings();
    form_ = std::make_unique<TPlotForm>(tabs_);
    form_->resize(700, 540);
  }
  void TearDown() override { form_.reset(); }
  void ShowForm() {
    form_->SyncTabs();
    form_->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form_->View()->viewport()->height() > 420; }, 5000));
  }
  // A mouse move to a client point of the view.
  void MoveMouse(QPoint at) {
    QWidget* viewport = form_->View()->viewport();
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::ShiftModifier | Qt::ControlModifier);
    QApplication::sendEvent(viewport, &move);
  }
  TReadoutFrame Frame() const {
    return {PlotsState.PlotWorkingCopy.FrameLeft, PlotsState.PlotWorkingCopy.FrameRight,
            PlotsState.PlotWorkingCopy.FrameBottom, PlotsState.PlotWorkingCopy.FrameTop};
  }
  testing::CancelledTabDialog tabs_;
  std::unique_ptr<TPlotForm> form_;
};

TEST_F(PlotReadoutViewTest, CrossHairFollowsTheMouseAndAKeyReleaseEndsIt) {
  // A plot of one line over 0..100 and 0..10, drawn in the window.
  TPlotRecord* plot = CreateMPRPtr();
  plot->PlotName = "Readout";
  plot->Axes.FirstCurve = new TPlotLineRecord;
  TPlotLineRecord& c = *plot->Axes.FirstCurve;
  c.CurveKind = 1;
  c.NPoints = 2;
  c.XValues = {0, 100};
  c.YValues = {0, 10};
  c.XMin = 0, c.XMax = 100, c.YMin = 0, c.YMax = 10;
  c.XIntervals = c.YIntervals = 5;
  c.LineType = 1;
  c.XStyle = c.YStyle = 1;
  ShowPlot(1);
  ShowForm();
  const QString caption = form_->windowTitle();
  const TReadoutFrame f = Frame();
  ASSERT_GT(f.Right - f.Left, 100);

  TPlotReadoutSession* session = StartPlotReadout(*form_, *form_->View());
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(StartPlotReadout(*form_, *form_->View()), nullptr);  // one at a time
  // The middle of the frame: half of each range.
  const QPoint middle((f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2);
  MoveMouse(middle);
  EXPECT_EQ(session->Point(), middle);
  const double x = 100.0 * (middle.x() - f.Left) / (f.Right - f.Left);
  const double y = 10.0 * (middle.y() - f.Bottom) / (f.Top - f.Bottom);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("X=%1   Y=%2").arg(x, 0, 'f', 2).arg(y, 0, 'f', 3));
  EXPECT_EQ(form_->View()->viewport()->cursor().shape(), Qt::BlankCursor);

  // Red lines across the frame through the point.
  QImage image;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        image = form_->View()->viewport()->grab().toImage();
        return image.pixelColor(f.Left + 5, middle.y()) == QColor(255, 0, 0) &&
               image.pixelColor(middle.x(), f.Top + 5) == QColor(255, 0, 0);
      },
      5000));
  ASSERT_FALSE(testing::SaveTestPicture(form_->grab().toImage(), "plot_readout_cross_hair.png").empty());
  EXPECT_NE(image.pixelColor(f.Left - 5, middle.y()), QColor(255, 0, 0));  // not outside the frame

  // Outside the frame the cross-hair stays on its nearest edge: the top
  // left corner reads the axes' minimum and maximum.
  MoveMouse(QPoint(f.Left - 40, f.Top - 30));
  EXPECT_EQ(session->Point(), QPoint(f.Left, f.Top));
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("X=0.00   Y=10.000"));

  // A click on the view belongs to the read-out: nothing is selected.
  QTest::mouseClick(form_->View()->viewport(), Qt::LeftButton, {}, middle);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.NTextItemsSelected(), 0);

  // A key release ends it.
  QPointer<TPlotReadoutSession> guard(session);
  QTest::keyRelease(form_.get(), Qt::Key_Shift, Qt::ControlModifier);
  EXPECT_EQ(form_->windowTitle(), caption);
  EXPECT_NE(form_->View()->viewport()->cursor().shape(), Qt::BlankCursor);
  ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 3000));
  EXPECT_EQ(form_->View()->viewport()->findChild<QWidget*>(QStringLiteral("ReadoutCrossHair")), nullptr);
  // And a new one may start at once.
  TPlotReadoutSession* again = StartPlotReadout(*form_, *form_->View());
  ASSERT_NE(again, nullptr);
  again->End();
}

TEST_F(PlotReadoutViewTest, SteamTsChartShowsTheStateInTheCaption) {
  TPropertyPlotBuilder builder;
  TPropertyPlotChoices c;
  c.CatalogRow = FindSubstanceRow("Steam");
  c.PlotKind = 0;
  c.Checked1[0] = true;
  c.Texts1[0] = "100";
  ASSERT_TRUE(builder.OKBtnClick(c, nullptr, [&](int32_t) { ShowForm(); }).Made);
  const TReadoutFrame f = Frame();
  TPlotReadoutSession* session = StartPlotReadout(*form_, *form_->View());
  ASSERT_NE(session, nullptr);
  // A point a little right of the frame's middle lies inside the dome.
  const TPlotLineRecord& first = *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  const double s = 4, t = 100;
  const int px = f.Left + static_cast<int>(std::lround((s - double(first.XMin)) / double(first.XMax - first.XMin) *
                                                       (f.Right - f.Left)));
  const int py = f.Bottom + static_cast<int>(std::lround((t - double(first.YMin)) / double(first.YMax - first.YMin) *
                                                         (f.Top - f.Bottom)));
  MoveMouse(QPoint(px, py));
  const std::string caption = form_->windowTitle().toStdString();
  EXPECT_EQ(caption.rfind("s=", 0), 0u) << caption;
  EXPECT_NE(caption.find(" kJ/kg-K   T="), std::string::npos) << caption;
  EXPECT_NE(caption.find("   P="), std::string::npos) << caption;
  EXPECT_NE(caption.find("   x="), std::string::npos) << caption;
  EXPECT_NE(caption.find("   v="), std::string::npos) << caption;
  session->End();
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("T-s: Steam"));
}

}  // namespace
}  // namespace voq
