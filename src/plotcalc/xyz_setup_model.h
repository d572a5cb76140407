#pragma once
// The Qt-free rules of the X-Y-Z plot set-up dialog: the rows it offers
// for a table, and the checks its OK button makes of the rows and of the
// block of table columns.
#include <cstdint>
#include <string>

namespace voq {

// The rows offered for a table kind: the parametric table's run range, all
// rows of the lookup and integral tables, the arrays table in its own
// numbering (from TableRunOffset). Rows typed in the dialog plus RowOffset
// are table rows; the spin edits accept 1 - RowOffset .. rows - RowOffset.
struct TXyzRows {
  int32_t First = 1;
  int32_t Last = 1;
  int32_t RowOffset = 0;
  int32_t SpinMin = 1;
  int32_t SpinMax = 1;
};
TXyzRows XyzSetupRows(int32_t tableKind);
// Rows of the table the window of tableKind shows (0 without one).
int32_t XyzTableRows(int32_t tableKind);

// What OK makes of the typed rows (in the dialog's numbering).
enum class TXyzRowCheck {
  Accepted,
  FirstOutside,  // the first row is not in the table: the first box is refused
  LastBelow,     // the last row is below the first: the last box is refused
  NotAbove,      // the last row (cut to the table) is not above the first
};
// firstRow and lastRow become table rows (the last cut to the table).
TXyzRowCheck CheckXyzRows(int32_t first, int32_t last, int32_t rows, int32_t rowOffset, int32_t& firstRow,
                          int32_t& lastRow);

// The block of columns of 2-D table data from the texts of the First and
// Last boxes: whole numbers only; the first at least 1; a last beyond the
// table is cut to its column count; a last at or below the first is
// refused. 0 accepted, 1 the first box refused, 2 the last box refused.
int32_t CheckXyzColumns(const std::string& firstText, const std::string& lastText, int32_t columnCount,
                        int32_t& firstColumn, int32_t& lastColumn);

// A whole number typed in a box (blanks around it allowed); false when the
// text is none.
bool ReadWholeNumber(const std::string& text, int32_t& value);

}  // namespace voq
