#pragma once
// The table columns a new curve reads: a column of the shown table of a
// table window, handed to the plot engine (plots/plot_setup.h) with its
// values, string flag, uncertainties and the units of its axis title.
#include <cstdint>

#include <string>
#include <vector>

#include "plots/plot_scaling.h"
#include "plots/plot_setup.h"

namespace voq {

struct TTableHeaderRecord;

// The column of the table window of tableKind (1 parametric, 2 lookup,
// 3 arrays, 4 integral) whose variable (parametric, integral) or column
// number (lookup, arrays) is columnField, read over the rows the window
// shows. tableNumber and header name the source table: the shown tab of a
// parametric or lookup table with its entry of the table list, 1 and null
// for the integral table, 0 and null for the arrays table. False, out
// untouched, when the window or the column does not exist.
bool PlotSourceColumnFromTable(int32_t tableKind, int32_t columnField, TPlotSourceColumn& out,
                               int32_t& tableNumber, TTableHeaderRecord*& header);

// The scale proposed for an axis drawn from the given columns of the table
// window of tableKind (same coding as above): the range over all rows of
// the shown table and the format of the first column (a parametric
// column's variable's, else the column's own). Columns that do not exist
// are left out; none at all gives "No data".
TAxisScale ScaleTableColumns(int32_t tableKind, const std::vector<int32_t>& columnFields, bool logarithmic);

// Whether a new curve offers error bars: a parametric table that keeps
// per-run uncertainties, with the X variable or the first chosen Y
// variable (0: none) carrying an uncertainty.
bool PlotErrorBarsAvailable(int32_t tableKind, int32_t xField, int32_t firstYField);

// The texts of a string column's rows firstRow..lastRow, an empty text for
// a blank cell (a cell holds the number of its string constant).
std::vector<std::string> StringColumnTexts(int32_t tableKind, int32_t columnField, int32_t firstRow,
                                           int32_t lastRow);

// The row offset messages about the rows of tableKind subtract: the Arrays
// table numbers its rows from TableRunOffset, every other table from 1.
int32_t PlotRowOffset(int32_t tableKind);

}  // namespace voq
