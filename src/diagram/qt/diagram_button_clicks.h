#pragma once
// The Diagram window's button clicks that reach past the diagram: the
// Calculate button, the Save and Load inputs buttons and the placed
// show-plot, link and print buttons. The diagram knows nothing of the main
// window, so the program fills DiagramButtonClicks when it starts; a click
// whose entry is unset does nothing.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "diagram/diagram_buttons.h"
#include "diagram/qt/diagram_view_state.h"

namespace voq {

class TDiagramForm;

// A right click in edit mode on placed show-plot button index: the "Show
// Plot Window Button" dialog over the Plot window's plots. OK takes the
// plot, caption and glyph (widened to the caption), Delete removes the
// button; both mark the document changed.
void EditShowPlotButton(TDiagramForm& window, size_t index);

}  // namespace voq
