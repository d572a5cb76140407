// A T-s chart of steam built by the property-plot construction and shown in
// the Plot window on the offscreen platform (kept as a PNG): its tab and
// caption, the thick black dome and the quality lines in the picture, and,
// on the recording canvas, the saturated-liquid curve drawn through the
// window positions of the points steam answers for it.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <utility>

#include "../../shell/qt_app.h"
#include "property_chart_form.h"
#include "model/document_settings.h"
#include "output/canvas.h"
#include "output/palette.h"
#include "plotcalc/property_plot.h"
#include "plots/plot_curves.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "properties/fluid_catalog.h"
#include "properties/substance_factory.h"

namespace voq {
namespace {

// Pixel of v on an axis from origin o spanning d, range min..max, by the
// linear map o + round(d (v - min)/(max - min)); worked out here, not by
// the code under test.
int32_t PropertyPlotPixel(double o, double d, double v, double min, double max) {
  return static_cast<int32_t>(std::lround(o + d * (v - min) / (max - min)));
}

TEST(PropertyPlotWindowTest, SteamTsChartInThePlotWindow) {
  testing::EnsureApplication();
  testing::UsePropertyChartSettings();
  testing::CancelledTabDialog dialog;
  auto form = std::make_unique<TPlotForm>(dialog);
  form->resize(680, 520);

  TPropertyPlotBuilder builder;
  TPropertyPlotChoices c;
  c.CatalogRow = FindSubstanceRow("Steam");
  c.PlotKind = 0;  // T-s
  c.Checked1[0] = c.Checked1[1] = c.Checked1[2] = true;
  c.Texts1 = {"10", "100", "1000", "", "", ""};
  c.Checked2[0] = true;
  c.Texts2[0] = "1";
  int32_t shown = 0;
  const TPropertyPlotOutcome out = builder.OKBtnClick(c, nullptr, [&](int32_t n) {
    shown = n;
    form->SyncTabs();
    form->Show();
  });
  ASSERT_TRUE(out.Made);
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->View()->viewport()->height() > 450; }, 5000));
  ASSERT_EQ(form->PlotTabControl()->count(), 1);
  EXPECT_EQ(form->PlotTabControl()->tabText(0), QStringLiteral("T-s: Steam"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("T-s: Steam"));

  // The dome: saturated liquid then vapour, thick (line type 3) and black.
  const TPlotLineRecord* liquid = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  ASSERT_NE(liquid, nullptr);
  ASSERT_NE(liquid->Next, nullptr);
  EXPECT_EQ(liquid->TableKind, -11);
  EXPECT_EQ(liquid->Next->TableKind, -12);
  for (const TPlotLineRecord* k : std::initializer_list<const TPlotLineRecord*>{liquid, liquid->Next}) {
    EXPECT_EQ(k->LineType, 3);
    EXPECT_EQ(k->Color, 0);
    EXPECT_EQ(k->Smooth, 0);
  }

  const TSmallRect frame = PlotsState.PlotWorkingCopy.Axes.FrameRect;
  QImage image;
  const bool painted = QTest::qWaitFor(
      [&] {
        image = form->Picture();
        image = form->Picture();
        return image.width() > frame.Right && image.height() > frame.Bottom &&
               image.pixelColor(frame.Left, (frame.Top + frame.Bottom) / 2) == QColor(Qt::black);
      },
      5000);
  ASSERT_TRUE(painted);
  ASSERT_FALSE(testing::SaveTestPicture(image, "property_plot_steam_ts.png").empty());
  // Inside the frame: black dome pixels, and quality lines in colour 14.
  const TRgb quality = PaletteColorRGB(14);
  const QColor qualityColor((quality >> 16) & 0xFF, (quality >> 8) & 0xFF, quality & 0xFF);
  int black = 0, yellowish = 0;
  for (int y = frame.Top + 3; y < frame.Bottom - 3; ++y) {
    for (int x = frame.Left + 3; x < frame.Right - 3; ++x) {
      const QColor p = image.pixelColor(x, y);
      if (p == QColor(Qt::black)) ++black;
      if (p == qualityColor) ++yellowish;
    }
  }
  EXPECT_GT(black, 200);
  EXPECT_GT(yellowish, 50);

  // On the recording canvas the liquid curve runs through the positions of
  // steam's own answer for it, mapped by the plot's scale.
  TSubstanceBase* steam = CreatePropertyObject(c.CatalogRow);
  ASSERT_NE(steam, nullptr);
  TPlotLinesRequest prep;
  steam->PlotLines(1, prep);
  TPlotLinesRequest answer;
  answer.IsolineCount = prep.IsolineCount;
  answer.IsolineValues[0] = 10;
  answer.IsolineValues[1] = 100;
  answer.IsolineValues[2] = 1000;
  steam->PlotLines(11, answer);
  steam->Done();
  delete steam;
  ASSERT_GT(answer.PointCount, 4);

  RecordingCanvas canvas;
  TPlotPainter painter(canvas, PlotsState.PlotWorkingCopy.Axes);
  DisplayPlotWithCurves(painter);
  std::set<std::pair<int32_t, int32_t>> ends;
  for (const TCanvasOperation& op : canvas.Operations) {
    if (op.Operation != TCanvasOperation::kLine || op.Colour != kRgbBlack) continue;
    ends.insert({op.X, op.Y});
    ends.insert({op.X2, op.Y2});
  }
  for (int32_t i = 0; i < answer.PointCount; ++i) {
    const double x = static_cast<double>(answer.CurveX[size_t(i)]);
    const double y = static_cast<double>(answer.CurveY[size_t(i)]);
    const int32_t px =
        PropertyPlotPixel(frame.Left, frame.Right - frame.Left, x, double(liquid->XMin), double(liquid->XMax));
    const int32_t py =
        PropertyPlotPixel(frame.Bottom, frame.Top - frame.Bottom, y, double(liquid->YMin), double(liquid->YMax));
    EXPECT_TRUE(ends.count({px, py}) == 1) << i << ": (" << x << ", " << y << ") at " << px << ", " << py;
  }
  form.reset();
}


TEST(PropertyPlotWindowTest, SteamPhChartOnALogarithmicPressureAxis) {
  testing::EnsureApplication();
  testing::UsePropertyChartSettings();
  testing::CancelledTabDialog dialog;
  auto form = std::make_unique<TPlotForm>(dialog);
  form->resize(680, 520);
  TPropertyPlotBuilder builder;
  TPropertyPlotChoices c;
  c.CatalogRow = FindSubstanceRow("Steam");
  c.PlotKind = 3;  // P-h
  c.Checked1[0] = c.Checked1[1] = true;
  c.Texts1 = {"100", "300", "", "", "", ""};
  c.Checked2[0] = true;
  c.Texts2[0] = "7";
  ASSERT_TRUE(builder.OKBtnClick(c, nullptr, [&](int32_t) {
                       form->SyncTabs();
                       form->Show();
                     }).Made);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->View()->viewport()->height() > 450; }, 5000));
  EXPECT_EQ(form->PlotTabControl()->tabText(0), QStringLiteral("P-h: Steam"));
  // The pressure axis runs over whole decades.
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->YLog, 1);
  const double decades = std::log10(double(first->YMax)) - std::log10(double(first->YMin));
  EXPECT_NEAR(decades, std::round(decades), 1e-9);
  const TSmallRect frame = PlotsState.PlotWorkingCopy.Axes.FrameRect;
  QImage image;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        image = form->Picture();
        image = form->Picture();
        return image.width() > frame.Right && image.height() > frame.Bottom &&
               image.pixelColor(frame.Left, (frame.Top + frame.Bottom) / 2) == QColor(Qt::black);
      },
      5000));
  ASSERT_FALSE(testing::SaveTestPicture(image, "property_plot_steam_ph.png").empty());
  int black = 0;
  for (int y = frame.Top + 3; y < frame.Bottom - 3; ++y)
    for (int x = frame.Left + 3; x < frame.Right - 3; ++x)
      if (image.pixelColor(x, y) == QColor(Qt::black)) ++black;
  EXPECT_GT(black, 200);
  form.reset();
}

}  // namespace
}  // namespace voq
