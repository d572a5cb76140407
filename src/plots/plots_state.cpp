#include "plots/plots_state.h"

#include "plots/plot_list.h"
#include "session/document_reset.h"
#include "session/engine.h"

namespace voq {

TPlotsState PlotsState;

std::vector<std::unique_ptr<TPlotRecord>>& PlotList = PlotsState.PlotList;
int32_t& CurrentPlotNumber = PlotsState.CurrentPlotNumber;
std::optional<std::vector<TPlotTextRecord>>& PlotTextClipboard = PlotsState.PlotTextClipboard;
std::optional<std::vector<TGraphicObjectRecord>>& PlotObjectClipboard = PlotsState.PlotObjectClipboard;
Extended& PlotDrawScale = PlotsState.PlotDrawScale;
int16_t& PlotTabStripHeight = PlotsState.PlotTabStripHeight;
uint8_t& LastSelectedKind = PlotsState.LastSelectedKind;
std::array<int32_t, 2>& AlignTags = PlotsState.AlignTags;

void ResetPlotsState() {
  // The plots' curve chains are freed by their own disposal, not by the
  // records' destructors.
  DisposeAll();
  PlotsState = {};
}

// A document reset frees every plot, whichever host runs: plots of one
// document are never saved into the next.
void InstallPlots() {
  RegisterEngineReset(&ResetPlotsState);
  RegisterDocumentDisposal(&DisposeAll);
}

}  // namespace voq
