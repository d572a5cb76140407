#pragma once
// The axes, value labels and titles of a property plot (a thermodynamic
// chart of one substance). Every routine here works on the plot being built,
// which is the plot shown in the Plot window's working copy
// (plots/plot_working_copy.h): its frame, and its curve chain whose last
// curve carries the scale the routines compute and copy to every curve.
//
// The text items made here are records of the shown plot (NewText); their
// right and bottom edges are 999 until the drawing code measures them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "plots/plot_records.h"

namespace voq {

// The property-plot kinds as the Property Plot dialog numbers them.
enum TPropertyPlotKind : uint8_t {
  kPropertyPlotTs = 0,
  kPropertyPlotTv = 1,
  kPropertyPlotPv = 2,
  kPropertyPlotPh = 3,
  kPropertyPlotPsychrometric = 4,
  kPropertyPlothS = 5,
  kPropertyPlotTh = 6,
};

// Anchor coordinates that mean "no label" (X1 = Y1) and "horizontal text"
// (X2 = Y2), and the X2 of vertical text; an X2 below 9000 turns the text
// along the segment from the anchor to (X2, Y2).
inline constexpr Extended kNoLabelAnchor = 9999;
inline constexpr Extended kVerticalLabel = 9900;

// The unit text of a quantity in the document's units, with the display
// format the value labels of that quantity use: DefaultDisplayFormat gets
// the fixed-point style and the quantity's digit count. Kinds: 1
// temperature, 2 pressure, 3 enthalpy, 5 entropy, 6 specific volume with
// the plot text's superscript and subscript codes, -6 specific volume in
// plain text, 7 no unit (digits unchanged). Any other kind gives an empty
// text. Texts are Windows-1252 bytes ("\xB0" the degree sign).
void SUnits(int32_t kind, std::string& text);
std::string SUnits(int32_t kind);

// The last curve of the shown plot, nullptr without one.
TPlotLineRecord* LastPropertyPlotCurve();

// Scales axis 1 (X) or 2 (Y) of the shown plot from the values of every
// curve (a psychrometric chart: of its first curve, the saturation line),
// rounds the range to tidy values, and gives every curve the same scale.
// dryBulbAxis names the axis of a psychrometric chart's dry-bulb
// temperature (1, or 2 in the Mollier format), which keeps its exact data
// range; 0 for every other chart. An axis whose data span no positive range
// gets one division around its value and no numbers (style 2).
void ScalePropertyAxis(int32_t axis, int32_t dryBulbAxis = 0);

// The division count of a linear range lo..hi scaled in steps of step: the
// first of 9, 8, ..., 3 that divides the range (scaled up to at least 10
// steps) into whole steps; 5 when none does.
int16_t ChoosePropertyAxisIntervals(Extended lo, Extended hi, Extended step);
// Digits and style of the labels of a linear axis lo..hi in divisions
// divisions whose step was 10^p: fixed-point with the decimals of one
// division for |p| < 5, else exponential (0 digits; 1 in SI units with
// the energy unit J).
void SetPropertyAxisDigits(Extended lo, Extended hi, int32_t divisions, int32_t p, int16_t& digits, uint8_t& style);
// Cuts whole divisions off either end of lo..hi while the data range
// lo0..hi0 still fits, with the division count and digits kept in step.
void TrimPropertyAxisRange(Extended& lo, Extended& hi, Extended lo0, Extended hi0, int32_t p, int16_t& divisions,
                           int16_t& digits, uint8_t& style);

// The window coordinate of value on axis 1 (X) or 2 (Y) of the shown plot,
// by the last curve's range (log10 on a logarithmic axis), clamped to
// -32766..32766; -999 when it cannot be computed (a non-positive value or
// range end on a logarithmic axis, an empty range, no curve, a value that
// is not a number).
int32_t PropertyValueToPixel(int32_t axis, Extended value);

// One value label of a line: " " + the value + the unit text without its
// brackets + " ", placed at the anchor (x1, y1) as above; nothing when the
// anchor is "no label" or falls outside the frame. psychrometric: a label of
// colour 12 is not opaque there. Returns the text item, or nullptr.
TPlotTextRecord* AddPropertyLineLabel(int32_t unitKind, int16_t color, Extended value, Extended x1, Extended y1,
                                      Extended x2, Extended y2, bool psychrometric = false);

// Moves level labels that would cover an earlier label of the list down
// below it, a line at a time, inside the frame (labels of crowded lines,
// such as the last specific volumes of a small T-s chart).
void SeparatePropertyLineLabels(const std::vector<TPlotTextRecord*>& labels);

// The axis titles of a plot kind: "s [kJ/kg-K]" and the like below the X
// axis and turned up left of the Y axis. mollier exchanges the two titles
// of the psychrometric chart.
std::string PropertyAxisTitle(uint8_t plotKind, int32_t axis, bool mollier = false);
void AddPropertyAxisTitles(uint8_t plotKind, bool mollier = false);

// The fluid's name as a title text item above the frame, and the plot's
// name (the kind's prefix and the name, "T-s: Steam"; the psychrometric
// chart "Psychrometric Plot"), cut to 80 characters, in the working copy
// and the plot's record.
void AddPropertyPlotTitle(uint8_t plotKind, const std::string& fluidName);

}  // namespace voq
