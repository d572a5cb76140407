#pragma once
// The Qt-free halves of two small plot dialogs: deleting plots chosen from
// a list (the Diagram's show-plot buttons follow, the deletions are
// recorded as macro lines), and the question how many colliding string
// labels of an X axis to skip.
#include <cstdint>
#include <string>
#include <vector>

#include "plots/plot_tabs.h"

namespace voq {

class MacroRecorder;

// The delete list: a blank and the tab caption of each plot, in tab order.
std::vector<std::string> DeletePlotListItems();

// Deletes the plots whose items are selected (selected[i] for plot i + 1),
// visiting them from the last to the first so that the numbers still to be
// deleted stay valid and the recorded lines ("DeletePlot n") replay in the
// same order. Each deleted plot's show-plot buttons are dropped. Afterwards
// the first plot is shown, or, with none left, the window closes.
TPlotTabOutcome DeleteSelectedPlots(const std::vector<bool>& selected, MacroRecorder* recorder);

// The skip question's first line with the proposed count in place of "XX".
std::string SkipLabelsCaption(int32_t proposed);
// The spin edit's range of a skip count.
inline constexpr int32_t kMaxSkipLabels = 10000;

}  // namespace voq
