#pragma once
// The Plot window's share of the Print dialog: the plots' print flags and
// the printing of one plot into the running job.
#include <cstdint>
#include <vector>

namespace voq {

// One flag per plot, in tab order (PrintSelected).
std::vector<bool> PlotPrintFlags();
void SetPlotPrintFlags(const std::vector<bool>& flags);
// The tab of the plot shown (0-based), -1 without one.
int32_t ShownPlotIndex();
// Prints plot (0-based) through the Plot window into the running job; the
// plot shown before is shown again afterwards. Nothing without the window.
void PrintPlotOfWindow(int32_t plot);

}  // namespace voq
