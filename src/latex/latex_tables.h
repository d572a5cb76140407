#pragma once
// The report's table sections: the chosen parametric and lookup tables,
// the integral table's chosen tabs and the Arrays table as long tables, a
// column of run (or row) numbers, the columns' names and units as two
// heading rows, then the cells in each column's format, entered values
// styled and coloured as the table windows show them. A table wider than
// the dialog's column count for its kind is split into several long tables.
#include <cstdint>
#include <string>

#include "latex/latex_report_context.h"

namespace voq {

struct TTableColumnRecord;

// Every included table of one kind (1 parametric, 2 lookup, 3 arrays, 4
// integral). Afterwards each window shows the table (and the integral
// table the tab) it showed before.
void WriteTables(int32_t kind, LatexReportContext& context);
// Makes table tableIndex (0-based in TableLists[kind]) the window's shown
// table, whose columns and counts the writer reads.
void SelectTableForReport(int32_t kind, int32_t tableIndex);
// The shown table of kind as one subsection of long tables of at most
// columnCount columns.
void WriteLatexTableSection(int32_t kind, int32_t columnCount, const std::string& caption,
                            LatexReportContext& context);
// One long table of columns first..last; moves the range on by columnCount.
// False when no column has the number first (nothing is written).
bool WriteTableChunk(int32_t kind, int32_t columnCount, int32_t& first, int32_t& last, LatexReportContext& context);
// The text of one cell and whether it counts as entered.
std::string LatexTableCellText(int32_t kind, const TTableColumnRecord& column, int32_t row, bool& entered);

}  // namespace voq
