#include "plots/qt/plot_view_state.h"

namespace voq {

TPlotViewState PlotViewState;

// Declared in mod_axis_dlg.h.
MacroRecorder*& AxisMacroRecorder = PlotViewState.Seams.AxisMacroRecorder;

}  // namespace voq
