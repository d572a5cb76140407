#include "plotcalc/xyz_setup_model.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/text_utils.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

int32_t XyzTableRows(int32_t tableKind) {
  if (tableKind < 1 || tableKind > 4 || TablesState.TableForms[size_t(tableKind)] == nullptr) return 0;
  return std::max(TablesState.TableRowCounts[size_t(tableKind)], 0);
}

TXyzRows XyzSetupRows(int32_t tableKind) {
  TXyzRows r;
  const int32_t rows = XyzTableRows(tableKind);
  switch (tableKind) {
    case kParametricTableKind:
      r.First = LanguageState.FirstRun;
      r.Last = TablesState.LastRun;
      break;
    case kArraysTableKind:
      r.First = TablesState.TableRunOffset;
      r.Last = rows + TablesState.TableRunOffset - 1;
      r.RowOffset = 1 - TablesState.TableRunOffset;
      break;
    default:
      r.First = 1;
      r.Last = rows;
      break;
  }
  r.SpinMin = 1 - r.RowOffset;
  r.SpinMax = std::max(rows - r.RowOffset, r.SpinMin);
  return r;
}

TXyzRowCheck CheckXyzRows(int32_t first, int32_t last, int32_t rows, int32_t rowOffset, int32_t& firstRow,
                          int32_t& lastRow) {
  if (first + rowOffset < 1 || first + rowOffset > rows) return TXyzRowCheck::FirstOutside;
  firstRow = first + rowOffset;
  if (last < first) return TXyzRowCheck::LastBelow;
  lastRow = std::min(last, rows - rowOffset) + rowOffset;
  if (firstRow >= lastRow) return TXyzRowCheck::NotAbove;
  return TXyzRowCheck::Accepted;
}

bool ReadWholeNumber(const std::string& text, int32_t& value) {
  const std::string number = TrimSpace(text);
  if (number.empty() || number.size() > 9) return false;
  size_t i = 0;
  if (number[i] == '-' || number[i] == '+') ++i;
  if (i == number.size()) return false;
  for (size_t k = i; k < number.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(number[k]))) return false;
  }
  value = int32_t(std::strtol(number.c_str(), nullptr, 10));
  return true;
}

int32_t CheckXyzColumns(const std::string& firstText, const std::string& lastText, int32_t columnCount,
                        int32_t& firstColumn, int32_t& lastColumn) {
  if (!ReadWholeNumber(firstText, firstColumn)) return 1;
  firstColumn = std::max(firstColumn, 1);
  if (!ReadWholeNumber(lastText, lastColumn)) return 2;
  if (lastColumn > columnCount) lastColumn = columnCount;
  if (firstColumn >= lastColumn) return 2;
  return 0;
}

}  // namespace voq
