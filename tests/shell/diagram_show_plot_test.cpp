// A show-plot button's click on the Plot window: a Tag that names no plot
// does nothing; a valid one selects its tab, shows the window and its
// return button, which goes back to the diagram window.
#include "shell/diagram_show_plot.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "qt_app.h"
#include "diagram/button_editing.h"
#include "plots/plot_list.h"
#include "plots/plot_tabs.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"

namespace voq {
namespace {

class NoTabDialog : public PlotTabDialog {
 public:
  int32_t TabInfo(const std::string&, std::string&, int32_t&, int32_t) override { return 0; }
};

TEST(ShowPlotFromButton, OnlyExistingPlotsAreShown) {
  testing::EnsureApplication();
  ResetPlotsState();
  {
    NoTabDialog dialog;
    TPlotForm plot(dialog);
    CreateMPRPtr()->PlotName = "Pressure";
    CreateMPRPtr()->PlotName = "Temperature";
    PlotsState.CurrentPlotNumber = 1;
    plot.SyncTabs();
    QWidget diagram;
    diagram.resize(200, 100);
    int shown = 0;
    const auto show = [&] {
      ++shown;
      plot.Show();
    };
    const auto width = [](const std::string& s) { return int32_t(s.size()); };

    for (int32_t tag : {3, 0, -1}) {
      EXPECT_FALSE(ShowPlotFromButton(plot, NewShowPlotButton(0, tag, "P", true, width), &diagram, show)) << tag;
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(plot.ReturnWindow(), nullptr);
    EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);

    ASSERT_TRUE(ShowPlotFromButton(plot, NewShowPlotButton(0, 2, "P", true, width), &diagram, show));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
    EXPECT_EQ(plot.PlotTabControl()->currentIndex(), 1);
    EXPECT_EQ(plot.ReturnWindow(), &diagram);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot.ReturntoDiagramBtn()->isVisible(); }, 5000));
    QTest::mouseClick(plot.ReturntoDiagramBtn(), Qt::LeftButton);
    EXPECT_TRUE(diagram.isVisible());
    EXPECT_EQ(plot.ReturnWindow(), nullptr);
  }
  ResetPlotsState();
}

}  // namespace
}  // namespace voq
