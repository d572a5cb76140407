#include "shell/diagram_show_plot.h"

#include <QTabBar>

#include "diagram/button_editing.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"

namespace voq {

bool ShowPlotFromButton(TPlotForm& plot, const TPlotButtonRecord& button, QWidget* diagramWindow,
                        const std::function<void()>& showWindow) {
  const int32_t tab = ShowPlotTab(button, int32_t(PlotsState.PlotList.size()));
  if (tab < 0) return false;
  PlotsState.CurrentPlotNumber = tab + 1;
  plot.SyncTabs();
  if (plot.PlotTabControl()->currentIndex() != tab) plot.PlotTabControl()->setCurrentIndex(tab);
  plot.PlotTabControlChange();
  if (showWindow) showWindow();
  plot.SetReturnWindow(diagramWindow);
  return true;
}

}  // namespace voq
