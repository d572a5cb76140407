#include "shell/plot_print.h"

#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "shell/plot_window.h"

namespace voq {

std::vector<bool> PlotPrintFlags() {
  std::vector<bool> flags;
  for (const auto& p : PlotsState.PlotList) flags.push_back(p->PrintSelected);
  return flags;
}

void SetPlotPrintFlags(const std::vector<bool>& flags) {
  for (size_t i = 0; i < flags.size() && i < PlotsState.PlotList.size(); ++i)
    PlotsState.PlotList[i]->PrintSelected = flags[i];
}

int32_t ShownPlotIndex() { return PlotsState.CurrentPlotNumber >= 1 ? PlotsState.CurrentPlotNumber - 1 : -1; }

void PrintPlotOfWindow(int32_t plot) {
  TPlotForm* form = PlotWindow();
  if (form == nullptr || plot < 0 || plot >= static_cast<int32_t>(PlotsState.PlotList.size())) return;
  const int32_t shown = PlotsState.PlotWorkingCopy.ShownPlotNumber;
  // Each plot prints from its own working copy; the shown one is written
  // back first and shown again after.
  MPRFreshen(shown);
  ShowPlot(plot + 1);
  form->Print();
  MPRFreshen(plot + 1);
  if (shown >= 1 && shown <= static_cast<int32_t>(PlotsState.PlotList.size())) ShowPlot(shown);
}

}  // namespace voq
