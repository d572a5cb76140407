#pragma once
// The cursor read-out of the Plot window's 2-D plots: while Ctrl and Shift
// are held a cross-hair follows the mouse inside the plot frame and the
// caption shows the coordinates under it (X and Y, the upper X axis X2 and
// the right Y axis Y2 when curves use them, the z of a colour-band X-Y-Z
// plot) and, on a property plot, the other properties of the state at that
// point. This file holds the texts and their arithmetic, free of Qt; the
// cross-hair itself is plotcalc/qt/plot_readout_view.h.
//
// Axis mapping: value = pixel distance from the frame's left (or bottom)
// edge * scale + offset, in decades on a logarithmic axis.
#include <array>
#include <cstdint>
#include <string>

#include "core/extended.h"
#include "core/number_format.h"
#include "plotcalc/property_plot.h"
#include "plots/plot_records.h"

namespace voq {

struct TReadoutAxis {
  Extended Scale = 0;
  Extended Offset = 0;
  bool Linear = true;
  TDisplayFormat Format{kStyleFixed, 2};
};

// The frame in the plot's (document) pixels: top above bottom, so top <
// bottom.
struct TReadoutFrame {
  int32_t Left = 0, Right = 0, Bottom = 0, Top = 0;
};

// The display format of a linear axis read-out with d significant places
// up to the axis maximum m: fixed with trunc(d - ln|m| / 2.3025) decimals,
// so 2 up to 100, 3 up to 10, 5 up to 1; exponential with d - 1 digits
// for |m| <= 0.0001 or a decimal count outside 0..d.
TDisplayFormat ReadoutAxisFormat(int32_t d, Extended m);

// A slot from the curve's X axis (axis 1) or Y axis (axis 2) over the frame.
void PrepareReadoutAxis(TReadoutAxis& slot, int32_t axis, const TPlotLineRecord& curve, const TReadoutFrame& frame);

// The text of a read-out value in its format (automatic formats with the
// format's digits as significant digits), without leading blanks.
std::string ReadoutValueText(const TDisplayFormat& format, Extended value);

// A property plot's labels of axis 1 (X) or 2 (Y) by the first curve's
// code: "s=", "T=" and so on, and the units of the document (" kJ/kg-K");
// cut to n and 30 characters. Codes of 0 and above, and codes of no chart,
// change nothing.
void PropertyAxisLabels(int32_t code, int32_t axis, std::string& label, std::string& units, size_t n);

// Appends the properties of the state at (x, y) of a property chart of
// fluid (catalogue row) to text, kept within n characters; a psychrometric
// chart (-51, -59) replaces the text by T, w and its properties when the
// point lies inside the chart. plotUnits: the plot's unit flags, under
// which the document settings are switched for the call and then restored
// whatever happens; pressure: the psychrometric chart's pressure (its
// first curve's value). Failed properties are left out; nothing is shown.
void PropertyReadout(int32_t fluid, int32_t code, std::string& text, size_t n, Extended y, Extended x,
                     uint8_t plotUnits, Extended pressure, const TPropertyObjectFactory& factory = {});

// The z of a colour-band plot at (x, y): the plane through the nearest grid
// node and its neighbours towards the point along x and y; at the grid's
// edge the neighbour is taken inward. BlankValue on a degenerate grid.
Extended BandZValue(const TPlotLineRecord& bands, Extended y, Extended x);

// One read-out of the working plot: the axis slots prepared when it starts,
// then the caption text for each cursor position.
class TPlotReadout {
 public:
  // Prepares the slots from the shown plot's first curve and the curves on
  // the upper X and right Y axes; false without a 2-D plot to read.
  bool Prepare();
  // The cursor point (client pixels, the view scrolled by scrollX, scrollY)
  // moved onto the frame's nearest edge when outside.
  void ClampToFrame(int32_t& x, int32_t& y, int32_t scrollX, int32_t scrollY) const;
  // The caption at document pixel (px, py); empty for a blank z.
  std::string CursorText(int32_t px, int32_t py) const;

  std::array<TReadoutAxis, 4> Slots;  // 0 upper X, 1 lower X, 2 left Y, 3 right Y
  bool UpperXPresent = false;
  bool RightYPresent = false;
  TReadoutFrame Frame;
  // Where PropertyReadout's substance objects come from (tests).
  TPropertyObjectFactory ObjectFactory;
};

}  // namespace voq
