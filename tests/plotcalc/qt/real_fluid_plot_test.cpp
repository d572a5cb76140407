// T-s and P-h charts of a Martin-Hou fluid (R134a_mh) and a high-accuracy
// fluid (Nitrogen) made through the Property Plot dialog and shown in the
// Plot window on the offscreen platform (kept as PNGs): each chart has its
// two saturation curves, they meet at the top of the dome, and the picture
// has lines on both sides of the dome's top.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "../../shell/qt_app.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plotcalc/property_plot_axes.h"
#include "plotcalc/qt/prop_plot_dlg.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"

namespace voq {
namespace real_fluid_plot_test {

class TabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 2; }
};

int ListRow(const QListWidget* list, const char* name) {
  for (int k = 0; k < list->count(); ++k)
    if (list->item(k)->text() == QString::fromLatin1(name)) return k;
  return -1;
}

const TPlotLineRecord* Curve(int16_t code) {
  for (const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve; c != nullptr; c = c->Next)
    if (c->TableKind == code) return c;
  return nullptr;
}

double D(Extended x) { return static_cast<double>(x); }

struct Chart {
  const char* fluid;
  int32_t kind;     // kPropertyPlotTs or kPropertyPlotPh
  double topY;      // Tc (K) or Pc (kPa) of the fluid
  double tolerance; // how close the curves' ends come to it
  bool sameState;   // the liquid's last point is the vapour's first
  const char* png;
};

TEST(RealFluidPlotTest, DomesOfMartinHouAndHelmholtzFluids) {
  testing::EnsureApplication();
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  ModelState.Preferences.PlotLeft = 90;
  ModelState.Preferences.PlotTop = 40;
  ModelState.Preferences.PlotWidth = 480;
  ModelState.Preferences.PlotHeight = 340;
  TabDialog tabs;
  auto form = std::make_unique<TPlotForm>(tabs);
  form->resize(700, 540);

  // R134a_mh: Tc 673.65 R = 374.25 K, Pc 589.8 psia = 4066.5 kPa; its
  // liquid curve ends 0.001 R below Tc (T-s) or at 0.995 Pc (P-h): 1 %.
  // Nitrogen: its formulation's critical point, TCrit 126.193 K and PCrit
  // 3397.8 kPa (NIST's 126.192 K and 3395.8 kPa are of a later equation);
  // both curves end in one state 1e-6 K (or kPa) below it.
  const Chart charts[] = {
      {"R134a_mh", kPropertyPlotTs, 374.25, 0.01 * 374.25, false, "property_plot_r134a_mh_ts.png"},
      {"R134a_mh", kPropertyPlotPh, 4066.5, 0.01 * 4066.5, false, "property_plot_r134a_mh_ph.png"},
      {"Nitrogen", kPropertyPlotTs, 126.193, 1e-5, true, "property_plot_nitrogen_ts.png"},
      {"Nitrogen", kPropertyPlotPh, 3397.8, 1e-5, true, "property_plot_nitrogen_ph.png"},
  };
  for (const Chart& chart : charts) {
    SCOPED_TRACE(chart.png);
    TPropPlotDlg dialog;
    dialog.ShowPlot = [&](int32_t) {
      form->SyncTabs();
      form->Show();
    };
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const int row = ListRow(dialog.ListBox1(), chart.fluid);
    ASSERT_GE(row, 0);
    dialog.ListBox1()->setCurrentRow(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.PlotTypeGB()->isVisible(); }, 3000));
    QTest::mouseClick(dialog.KindButton(chart.kind), Qt::LeftButton);
    ASSERT_EQ(dialog.Model().PlotKind, chart.kind);
    QTest::mouseClick(dialog.OKBtn(), Qt::LeftButton);
    ASSERT_TRUE(dialog.Outcome().Made);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    const int16_t base = static_cast<int16_t>(chart.kind == kPropertyPlotTs ? -10 : -40);
    const TPlotLineRecord* liquid = Curve(static_cast<int16_t>(base - 1));
    const TPlotLineRecord* vapour = Curve(static_cast<int16_t>(base - 2));
    ASSERT_NE(liquid, nullptr);
    ASSERT_NE(vapour, nullptr);
    ASSERT_GT(liquid->NPoints, 20);
    ASSERT_GT(vapour->NPoints, 20);
    const size_t last = static_cast<size_t>(liquid->NPoints - 1);
    EXPECT_NEAR(D(liquid->YValues[last]), chart.topY, chart.tolerance);
    EXPECT_NEAR(D(vapour->YValues[0]), chart.topY, chart.tolerance);
    if (chart.sameState) {
      EXPECT_EQ(liquid->XValues[last], vapour->XValues[0]);
      EXPECT_EQ(liquid->YValues[last], vapour->YValues[0]);
    }

    const TSmallRect f = PlotsState.PlotWorkingCopy.Axes.FrameRect;
    QImage image;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          image = form->Picture();
          return image.width() > f.Right && image.height() > f.Bottom &&
                 image.pixelColor(f.Left, (f.Top + f.Bottom) / 2) == QColor(Qt::black);
        },
        5000));
    ASSERT_FALSE(testing::SaveTestPicture(image, chart.png).empty());
    // The dome's top in pixels, by the linear map of the curve's axis range.
    const double xTop = D(vapour->XValues[0]);
    const int px = static_cast<int>(
        std::lround(f.Left + (f.Right - f.Left) * (xTop - D(liquid->XMin)) / (D(liquid->XMax) - D(liquid->XMin))));
    ASSERT_GT(px, f.Left + 10);
    ASSERT_LT(px, f.Right - 10);
    const QColor background = image.pixelColor(f.Left + 2, f.Top + 2);
    auto inked = [&](int x0, int x1) {
      int n = 0;
      for (int y = f.Top + 3; y < f.Bottom - 3; ++y)
        for (int x = x0; x < x1; ++x) n += image.pixelColor(x, y) != background;
      return n;
    };
    EXPECT_GT(inked(f.Left + 3, px - 2), 100);
    EXPECT_GT(inked(px + 2, f.Right - 3), 100);
    dialog.close();
  }
  form.reset();
}

}  // namespace real_fluid_plot_test
}  // namespace voq
