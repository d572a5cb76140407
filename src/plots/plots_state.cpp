#include "plots/plots_state.h"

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
// Declared with their users.
decltype(TPlotsSeams::TableWindowExists)& TableWindowExists = PlotsState.Seams.TableWindowExists;
decltype(TPlotsSeams::PlotWindowGeometry)& PlotWindowGeometry = PlotsState.Seams.PlotWindowGeometry;

}  // namespace voq
