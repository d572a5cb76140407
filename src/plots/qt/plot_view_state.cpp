#include "plots/qt/plot_view_state.h"

namespace voq {

TPlotViewState PlotViewState;

}  // namespace voq
