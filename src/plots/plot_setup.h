#pragma once
// The Qt-free core of making a plot from table data: the making of a curve
// from two table columns (NewPlotLine) and the texts of its axis titles.
//
// This folder sits below the table model, so a caller above both hands the
// columns over as TPlotSourceColumn: the values of every row of the shown
// table, the string flag, the format and the units text of the title.
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "plots/plot_records.h"

namespace voq {

// --- Curves from table columns ----------------------------------------------------

// A table column as a curve reads it.
struct TPlotSourceColumn {
  std::vector<Extended> Values;  // rows 1..n at [0..n-1]
  bool IsString = false;
  // Uncertainty of each row (same indexing) when the column's variable has
  // one; empty: none (the error bars are 0). Relative: each is a fraction
  // of the point's value.
  std::vector<Extended> Uncertainties;
  bool RelativeUncertainty = false;
  // The units part of the axis title as the table kind gives it: "[m^2]"
  // for parametric and integral columns, the bare units of lookup and
  // arrays columns; empty when there are none.
  std::string Units;
};

// What NewPlotLine reads besides the two columns.
struct TNewCurveSetup {
  TPlotLineRecord Prepared;  // the fields the dialog set
  bool Overlay = false;      // add to the plot's curves instead of starting them
  int32_t RowOffset = 0;     // subtracted from a row number shown in a message
  bool HasUpperXScale = false;
  bool HasRightYScale = false;
  // The table the columns came from (parametric and lookup tables).
  int32_t TableNumber = 0;
  TTableHeaderRecord* TableHeader = nullptr;
  // Axis titles and legends show names in display form (Greek letters,
  // accents).
  bool FormatNames = false;
};

// What NewPlotLine made besides the curve.
struct TNewCurveResult {
  TPlotLineRecord* Curve = nullptr;  // owned by the plot
  bool XIsString = false;
  bool YIsString = false;
  TPlotTextRecord* XTitle = nullptr;
  TPlotTextRecord* YTitle = nullptr;
};

// Fills a fresh curve's value (and error) arrays from rows FirstRow..LastRow
// of the columns. A string column gives the row numbers, a linear scale
// from FirstRow - 0.5 to LastRow + 0.5 with interval 1 and string labels.
// False with message 429 (a blank cell) or 430 (a value <= 0 on a
// logarithmic axis), the row shown less rowOffset, shown in an error alert;
// 414 when a column is missing (null). The curve's arrays are then empty.
bool FillCurveFromColumns(TPlotLineRecord& curve, const TPlotSourceColumn* xColumn,
                          const TPlotSourceColumn* yColumn, int32_t rowOffset, TNewCurveResult* result = nullptr);

// Makes one curve of plot from the prepared record and the two columns:
// appends it (overlay) or makes it the plot's only curve, fills it, sets the
// frame (an overlay keeps the plot's, a new plot takes the default frame
// below the tab strip), and makes the axis titles of a first curve or of
// the first curve on a new upper or right scale as bold text items of the
// plot. An upper title that would lie above y = 30 moves the whole plot
// down until it starts there. False, with the message shown and the plot
// holding nothing of the curve, when the curve cannot be made.
bool NewPlotLine(TPlotRecord& plot, const TNewCurveSetup& setup, const TPlotSourceColumn* xColumn,
                 const TPlotSourceColumn* yColumn, TNewCurveResult& result);

// The display form of a column name in an axis title or a legend: with
// formatNames, DisplayVarName's form, a Symbol-font name wrapped as
// "\s" + name + "\", and the first "_@" made a line break "\n".
std::string FixedVarName(const std::string& name, bool formatNames);

// Shifts the frame, the text items and the graphic objects of plot by dx, dy.
void ShiftPlotContents(TPlotRecord& plot, int32_t dx, int32_t dy);

// The units part of an axis title: "^" becomes "\u" (superscript) and "_"
// becomes "\d" (subscript), and after each a "\" (back to the normal line)
// goes before the next blank or one of * / ^ - [ ]. At most 255 characters.
std::string FormatTitleUnits(const std::string& units);

// The symbol font's infinity sign (code 165) after "_" in a title's name
// part needs the font switch "\s" between them.
std::string ApplyInfinityRule(const std::string& name);

}  // namespace voq
