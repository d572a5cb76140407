#pragma once
// The Qt-free rules of the Plot Setup dialog: the runs it proposes and
// accepts, the interval check of a scale, whether a spline fit is offered,
// the automatic symbols and colours of several Y columns, and the macro
// lines recorded for each new curve.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/number_format.h"
#include "plots/plot_records.h"
#include "plots/plot_setup.h"

namespace voq {

// The runs the dialog proposes for a table kind and the limits of its two
// spin edits: the parametric table's run range, all rows of the lookup and
// integral tables, the arrays table in its own numbering. The last row moves
// up past rows where any column of the shown table is blank (not below 2;
// not for the arrays table).
struct TPlotSetupRows {
  int32_t First = 1;
  int32_t Last = 1;
  int32_t SpinMin = 1;
  int32_t SpinMax = 1;
};
TPlotSetupRows PlotSetupRows(int32_t tableKind);

// OK's check of the two run edits (in the table's own numbering; rowOffset
// turns them into rows). 0 accepted, with firstRow and lastRow the rows (a
// last run beyond the table cut to the last row); 1 the first run is outside
// the table; 2 the last run is before the first. The refused edit takes the
// focus.
int32_t CheckPlotRuns(int32_t tableKind, int32_t firstRun, int32_t lastRun, int32_t rowOffset, int16_t& firstRow,
                      int16_t& lastRow);

// OK's check of an interval edit: a number above 0 and, while the edit is
// enabled, not above max - min. Accepted: interval and the rounded count of
// intervals; refused: interval 0 and 5 intervals.
bool CheckScaleInterval(bool isNumber, Extended value, Extended min, Extended max, bool editEnabled,
                        Extended& interval, int16_t& intervals);

// Whether a spline fit may be offered for an X column holding values (rows
// 1..n at [0..n-1]) over rowCount rows: strictly increasing or strictly
// decreasing throughout. Bar plots never offer it.
bool OktoSmooth(const std::vector<Extended>& values, int32_t rowCount, bool barPlot);

// The next automatic colour (after 15 back to 0) and symbol (after 15 back
// to 1) of the Y columns of one OK.
int16_t NextAutoColor(int16_t color);
int16_t NextAutoSymbol(int16_t symbol);
// The look an overlay proposes after the plot's last curve.
int16_t OverlaySymbolAfter(int16_t lastSymbol);
int16_t OverlayColorAfter(int16_t lastColor);

// The macro name of a colour: the palette's names for 1 to 16, "Black" for
// every other index.
std::string MacroColorName(int32_t color);
// The table of a macro line: "PAR" n, "LOOK" n, "ARR", "INT" n, with n the
// shown tab (0-based) + 1.
std::string PlotMacroTableId(int32_t tableKind, int32_t shownTab);
// The line recorded for the first curve of a new plot, and for every curve
// overlaid on plot plotNumber (the further Y columns of a new plot too).
std::string NewPlotMacroLine(const std::string& tableId, const TPlotLineRecord& curve);
std::string OverlayPlotMacroLine(int32_t plotNumber, const std::string& tableId, const TPlotLineRecord& curve);

class MacroRecorder;

// One Y column chosen in the Y list: its variable (parametric, integral) or
// column number (lookup, arrays) and its list text.
struct TPlotSetupYColumn {
  int32_t Column = 0;
  std::string Name;
};

// What OK turns into curves: the prepared curve (X column and name, rows,
// scales, line, symbol, colour) and the choices around it.
struct TPlotSetupCurves {
  int32_t TableKind = 1;
  int32_t ShownTab = 0;    // the shown tab of the table's window, from 0
  int32_t PlotNumber = 1;  // the plot's number, for the overlay lines
  TNewCurveSetup Setup;
  bool AutoSymbol = false;  // "Auto": symbols and colours number on
  bool AutoColor = false;
  int16_t AutoBase = 1;  // the plot's number of curves + 1
  bool AddLegend = false;
};

// Makes one curve per Y column, in list order, into plot: the first one as
// chosen (a new plot's first curve, or an overlay), every later one
// overlaid on the same plot, automatic symbols and colours numbering on.
// While recording, each curve made adds its macro line. With AddLegend
// each curve gets its legend item. Stops at the first curve that fails
// (its message shown); the curves made before stay. Returns the number
// of curves made.
int32_t MakePlotSetupCurves(TPlotRecord& plot, TPlotSetupCurves& s, const std::vector<TPlotSetupYColumn>& yColumns,
                            MacroRecorder* recorder);

// The Y axis title proposed when a new plot has several Y columns.
std::string JoinYTitleProposal(const std::vector<TPlotSetupYColumn>& yColumns);

}  // namespace voq

namespace voq {

// --- The scales of a plot being overlaid ------------------------------------------

// The stored settings of one scale of the plot the dialog works on.
struct TPlotSetupScale {
  Extended Min = 0;
  Extended Max = 0;
  Extended Interval = 0;
  int32_t Intervals = 0;
  uint8_t Style = kStyleAutomatic;
  int16_t Digits = 0;
  bool Log = false;
};

// What opening the dialog reads from the plot's curves.
struct TPlotSetupScales {
  TPlotSetupScale X1, X2, Y1, Y2;  // lower and upper X, left and right Y
  bool HasUpperX = false;
  bool HasRightY = false;
  int32_t CurveCount = 0;
  int32_t TableKind = 1;  // the last curve's table kind (1 without curves)
  const TPlotLineRecord* Last = nullptr;
};

// Walks the plot's curves: the first curve on the upper X (right Y) scale
// gives that scale's settings, and every later curve on it is given them
// again, so the curves of one scale agree; every other curve stores its
// settings as the lower X (left Y) scale's, the last one winning.
TPlotSetupScales ReadPlotScales(TPlotRecord& plot);

// The settings of one axis of a curve as a scale.
TPlotSetupScale CurveScale(const TPlotLineRecord& curve, bool xAxis);

// --- String labels of an X axis ---------------------------------------------------

enum class TLabelOrientation { Horizontal = 0, Vertical = 1, Diagonal = 2 };

// The look the "Axis Labels" group chose.
struct TStringLabelLook {
  int16_t Font = 0;
  int16_t Size = 12;
  int16_t Style = 0;
  TLabelOrientation Orientation = TLabelOrientation::Horizontal;
};

// How many labels must be skipped between two shown ones so that labels of
// width labelWidth do not collide on a frame frameWidth wide: rows × width
// div frame width (0: none collide). A frame without width skips nothing.
int32_t StringLabelsNeededSkip(int32_t rows, int32_t labelWidth, int32_t frameWidth);

// The width one label takes along the axis: a horizontal label the widest
// text (its measured width × 9 / 10) plus a character; a turned label a
// character and a half.
int32_t StringLabelSlot(const std::vector<std::string>& texts, TLabelOrientation orientation,
                        const std::function<int32_t(const std::string&)>& textWidth);

// Places the labels of curve's rows (texts[i] the text of row FirstRow + i,
// empty for a blank cell) as text items of plot: every (skip + 1)-th row,
// counted from 1, that is not blank; below the frame, or above it for a new
// upper scale. Below, a turned label pushes the X axis title xTitle (when
// given) down to begin under the lowest label. Sets the curve's interval
// and tick counts for the skip.
void PlaceStringLabels(TPlotRecord& plot, TPlotLineRecord& curve, const std::vector<std::string>& texts,
                       int32_t skip, const TStringLabelLook& look, bool above, TPlotTextRecord* xTitle,
                       const std::function<int32_t(const std::string&)>& textWidth);

// The Y title of a new plot with several Y columns gets the text the user
// typed (at most 80 characters) and is centred again on the frame's height,
// by the width the title was first placed with.
void RetitleYAxis(const TPlotRecord& plot, TPlotTextRecord& yTitle, const std::string& text);

}  // namespace voq
