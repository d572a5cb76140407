#pragma once
// The text items of a plot, free of Qt: titles, captions, notes, variable
// read-outs and legend entries, drawn last over curves and objects. A text
// may carry formatting codes (shown when the "Display subscripts and Greek
// symbols" preference is on):
//   "_"   starts a subscript that the next " ", "=" or ending code ends; a
//         second "_" inside it is the argument separator ("," or ";")
//   "\d"  down (subscript), "\u" up (superscript), until the next ending code
//   "\s"  Greek letters (the Symbol face), "\n" the item's own face again
//   "\."  a dot, "\^" a hat, "\_" a bar over the text from the mark (or the
//         start) to here; "\" and the character 1 sets the mark
//   "\"   and any other character: the ending code; the character is drawn
// Drawing an item also measures it: its right and bottom edges become the
// drawn extent, which the editing code hit-tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plots/plot_drawing.h"
#include "plots/plot_records.h"

namespace voq {

// The environment of text drawing besides the painter.
struct TPlotTextContext {
  bool ShowSubscripts = false;  // the preference
  char ArgumentSeparator = ',';
  int32_t TabHeight = 0;        // items are kept below the tab strip
  int32_t LineHeight = 16;      // the screen font's line height (angled extents)
  int32_t CharWidth = 8;        // the screen font's character width (angled extents)
  // The selection frame of a selected item on screen (the item editing's);
  // empty: none.
  std::function<void(Canvas&, const TPlotTextRecord&)> FrameText;
};

// The context of the running program: the preference, the separator, the
// tab strip and the screen font.
TPlotTextContext CurrentPlotTextContext();

// "name=value [units]" of variable index of the main program unit by the
// item's switches; false, text unchanged, for an index outside its
// variables.
bool VariableItemText(const TPlotTextRecord& item, std::string& text);

// Measures (pass 0) or draws (pass 1) the item's text at its rectangle,
// setting Right and Bottom (Top for vertical text) to the extent.
void DrawFormattedText(TPlotPainter& painter, const TPlotTextContext& context, int32_t pass, TPlotTextRecord& item);

// One item: the variable read-out rebuilt, the opaque fill, the text, the
// legend sample of curve LegendCurve of the painter's plot, the frame.
void DrawTextItem(TPlotPainter& painter, const TPlotTextContext& context, TPlotTextRecord& item);

// Every item of the list in order: drawn unless its ShowState is negative
// (an item the text dialog is still making), framed when selected on
// screen, and widening the painter's drawn extent in any case.
void DrawText(TPlotPainter& painter, const TPlotTextContext& context,
              std::vector<std::unique_ptr<TPlotTextRecord>>& items);

}  // namespace voq
