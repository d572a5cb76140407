/*
 * Builds the texts of two plot dialogs and deletes the chosen plots. The selection flags are
 * matched to plots by position, so the plot list must not change between DeletePlotListItems and
 * DeleteSelectedPlots.
 */
#include "plots/plot_delete.h"

#include <algorithm>

#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "session/equation_editor.h"

namespace voq {

std::vector<std::string> DeletePlotListItems() {
  std::vector<std::string> items;
  for (size_t i = 0; i < PlotsState.PlotList.size(); ++i) {
    items.push_back(" " + PlotCaption(PlotsState.PlotList[i]->PlotName, int32_t(i + 1)));
  }
  return items;
}

TPlotTabOutcome DeleteSelectedPlots(const std::vector<bool>& selected, MacroRecorder* recorder) {
  TPlotTabOutcome outcome;
  const int32_t count = int32_t(std::min(selected.size(), PlotsState.PlotList.size()));
  for (int32_t n = count; n >= 1; --n) {
    if (!selected[size_t(n - 1)]) continue;
    DisposePlot(n);
    DiagramLinks().DropDiagramPlotLinks(n);
    if (recorder != nullptr && recorder->Recording()) recorder->AppendLine("DeletePlot " + std::to_string(n));
    outcome.DocumentChanged = true;
  }
  // With nothing deleted, the plot on show stays; switching to plot 1 is kept for a real deletion.
  if (!outcome.DocumentChanged) return outcome;
  if (PlotsState.PlotList.empty()) {
    outcome.CloseWindow = true;
  } else {
    ShowPlot(1);
  }
  return outcome;
}

std::string SkipLabelsCaption(int32_t proposed) {
  std::string caption = "String labels will collide unless you skip at least XX between each one";
  // The caption must contain XX: without it find gives npos and replace throws.
  caption.replace(caption.find("XX"), 2, std::to_string(proposed));
  return caption;
}

}  // namespace voq
