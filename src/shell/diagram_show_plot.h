#pragma once
// A show-plot button's click: the plot its Tag names is selected in the
// Plot window, which is shown and given the button's diagram window to
// return to.
#include <functional>

#include "diagram/diagram_buttons.h"

class QWidget;

namespace voq {

class TPlotForm;

// False, doing nothing, when Tag names no plot of PlotList. showWindow
// shows the Plot window in the main window and brings it forward.
bool ShowPlotFromButton(TPlotForm& plot, const TPlotButtonRecord& button, QWidget* diagramWindow,
                        const std::function<void()>& showWindow);

}  // namespace voq
