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

namespace voq {

class TDiagramForm;

struct TDiagramButtonClicks {
  // A window's Calculate button outside edit mode, with that window's own
  // record (a child window has its own Calculate button).
  std::function<void(const TCalcButtonRecord& button)> Calculate;
  // The Save (save true) or Load inputs button outside edit mode.
  std::function<void(bool save)> Inputs;
  // A placed button of window outside edit mode.
  std::function<void(TDiagramForm& window, const TPlotButtonRecord& button)> Placed;
  // The Plot window's plots in tab order, offered by the show-plot
  // button's properties.
  std::function<std::vector<std::string>()> PlotNames;
};
inline TDiagramButtonClicks DiagramButtonClicks;

// A right click in edit mode on placed show-plot button index: the "Show
// Plot Window Button" dialog over the Plot window's plots. OK takes the
// plot, caption and glyph (widened to the caption), Delete removes the
// button; both mark the document changed.
void EditShowPlotButton(TDiagramForm& window, size_t index);

}  // namespace voq
