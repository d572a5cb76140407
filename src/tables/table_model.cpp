/*
 * Holds the data behind the four kinds of table window, each table being a linked chain of columns
 * with cell values and a flag per cell. A window shows one table at a time; parametric and lookup
 * tables also have a header per tab in TablesState.TableLists, which MultipleTableRefresh fills
 * from the window and SwitchToTab loads back. A chain listed in a header belongs to that header,
 * any other to the window, and freeing depends on that distinction. The row and column counts of
 * the shown table live in TablesState, so they must be set before a table is set up. SetmyCell and
 * GetMyCell are the access by cell, keeping flags, computed cells and sums in step.
 */
#include "tables/table_model.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/byte_layout.h"
#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "session/document_reset.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr int32_t kDefaultColumnWidth = 90;

// The limit counts bytes, and a negative one gives an empty text instead of wrapping round to a
// huge size_t.
std::string Cut(const std::string& s, int32_t maxLength) {
  if (maxLength < 0) return "";
  return s.size() > size_t(maxLength) ? s.substr(0, size_t(maxLength)) : s;
}

const TVariableRecord* ModelMainVariable(int32_t index) {
  return ModelState.MainProgramUnit != nullptr ? ModelState.MainProgramUnit->Variable(index) : nullptr;
}

bool SumRowPreference() { return ModelState.Preferences.TableSumRow != 0; }

// The text of a cell in format: a string constant's text for a string
// column, the formatted number otherwise; empty for a blank cell.
std::string CellText(Extended value, const TDisplayFormat& format, bool isString) {
  // Blank is tested by ratio and not by equality, so a value within 0.001 % of the sentinel, or
  // beyond it, still shows as empty. Infinite and NaN ratios are caught first, since a NaN would
  // pass the comparison.
  const Extended ratio = value / BlankValue;
  if (!std::isfinite(double(ratio)) || ratio > 0.99999L) return "";
  if (isString || format.Style == kStyleStringConstant) {
    // A string cell stores a number counted from 1 into CoreState.StringConstants, so 3 reads
    // element 2. Rounding absorbs small numeric error, and a number outside the list gives an
    // empty text.
    const Extended rounded = std::round(value);
    if (rounded < 1 || rounded > Extended(CoreState.StringConstants.size())) return "";
    return CoreState.StringConstants[size_t(rounded) - 1];
  }
  return FormatValue(format, value);
}

// Counts the allocated cells, which go beyond the table's own rows: a column set up for 10 rows
// has 12, so row 11, the sum row, passes this bound.
int32_t MaxRow(const TTableColumnRecord* c) { return int32_t(c->Values.size()); }

// Blanks the cells of one run whose flag is 0, the computed ones, and leaves flagged inputs alone.
// A column that loses its cell also loses its sum, kept in row rows + 1 at index rows, because
// that sum included the old value.
void ClearRunOf(TTableColumnRecord* chain, int32_t columnCount, int32_t rows, int32_t row,
                bool sumShown) {
  for (int32_t i = 1; i <= columnCount; ++i) {
    TTableColumnRecord* c = FindColumn(chain, i);
    if (c == nullptr || c->Flag(row) != 0) continue;
    if (row >= 1 && row <= MaxRow(c)) c->Values[size_t(row - 1)] = BlankValue;
    if (sumShown && rows + 1 <= MaxRow(c)) c->Values[size_t(rows)] = BlankValue;
  }
}

}  // namespace

// Inverse of WindowTagToTableKind for kinds 1 to 4; 0 stands for no match in both directions. A
// kind added to one switch must be added to the other.
int32_t TableKindToWindowTag(int32_t kind) {
  switch (kind) {
    case 1: return 4;
    case 2: return 6;
    case 3: return 8;
    case 4: return 10;
    default: return 0;
  }
}

int32_t WindowTagToTableKind(int32_t tag) {
  switch (tag) {
    case 4: return 1;
    case 6: return 2;
    case 8: return 3;
    case 10: return 4;
    default: return 0;
  }
}

// --- Columns ------------------------------------------------------------------------

std::string TTableColumnRecord::Title() const {
  // Only the part of Name before the first carriage return is the title; lookups by title in
  // GetMyCell compare this part alone.
  const size_t cr = Name.find('\r');
  return cr == std::string::npos ? Name : Name.substr(0, cr);
}

Extended TTableColumnRecord::Cell(int32_t row) const {
  // Rows count from 1. Reading outside the stored cells gives a blank instead of an error, so
  // callers may ask for rows a column never received.
  if (row < 1 || row > int32_t(Values.size())) return BlankValue;
  return Values[size_t(row - 1)];
}

uint8_t TTableColumnRecord::Flag(int32_t row) const {
  if (row < 1 || row > int32_t(EnteredFlags.size())) return 0;
  return EnteredFlags[size_t(row - 1)];
}

void TTableColumnRecord::SetCell(int32_t row, Extended value) {
  if (row < 1) return;
  // Writing past the end extends the column, filling the gap with blanks. EnteredFlags grows
  // separately in SetFlag, so the two lengths can differ and each needs its own bounds check.
  if (row > int32_t(Values.size())) Values.resize(size_t(row), BlankValue);
  Values[size_t(row - 1)] = value;
}

void TTableColumnRecord::SetFlag(int32_t row, uint8_t flag) {
  if (row < 1) return;
  if (row > int32_t(EnteredFlags.size())) EnteredFlags.resize(size_t(row), 0);
  EnteredFlags[size_t(row - 1)] = flag;
}

void FreeColumnChain(TTableColumnRecord* head) {
  while (head != nullptr) {
    // Next has to be read before the record that holds it is deleted.
    TTableColumnRecord* next = head->Next;
    delete head;
    head = next;
  }
}

// Matches the stored ColumnNumber, whereas ColumnAtPosition counts records along the chain. The
// two agree only while the numbers follow the chain order, as they do after MultipleTableSetup.
TTableColumnRecord* FindColumn(TTableColumnRecord* head, int32_t number) {
  for (TTableColumnRecord* c = head; c != nullptr; c = c->Next)
    if (c->ColumnNumber == number) return c;
  return nullptr;
}

TTableColumnRecord* ColumnAtPosition(TTableColumnRecord* head, int32_t position) {
  int32_t k = 1;
  for (TTableColumnRecord* c = head; c != nullptr; c = c->Next, ++k)
    if (k == position) return c;
  return nullptr;
}

// Failure is reported twice: column is null and CalcErrorCode holds the out-of-memory message.
// Success leaves the code at 0, which also wipes an earlier error, so callers must read any older
// code first.
void NewTableColumn(TTableColumnRecord*& column, int32_t count, int32_t windowTag) {
  CoreState.CalcErrorCode = 0;
  column = nullptr;
  if (count < 0) count = 0;
  try {
    // The unique_ptr keeps the record until both arrays are allocated; if either throws, the
    // half-made column is freed.
    auto made = std::make_unique<TTableColumnRecord>();
    made->Values.assign(size_t(count) + 1, BlankValue);
    // Tag 4 is the parametric window, whose cells start as computed (0) until a value is entered.
    // Cells of the other kinds start as entered (1). The size is one more than count.
    made->EnteredFlags.assign(size_t(count) + 1, windowTag == 4 ? 0 : 1);
    column = made.release();
  } catch (const std::bad_alloc&) {
    CoreState.CalcErrorCode = kMsgOutOfMemory;
    ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertErrorOk, true);
  }
}

// --- Header layout ------------------------------------------------------------------

namespace {

// Writes a length byte followed by the text, cutting what exceeds capacity. The capacity may be at
// most 255 for the length to fit its byte, and p needs capacity + 1 bytes of room.
void ModelPutShortString(uint8_t* p, const std::string& s, size_t capacity) {
  const size_t n = std::min(s.size(), capacity);
  p[0] = uint8_t(n);
  std::copy(s.begin(), s.begin() + std::ptrdiff_t(n), p + 1);
}
std::string GetShortString(const uint8_t* p) { return std::string(p + 1, p + 1 + p[0]); }

}  // namespace

void PackTableHeader(const TTableHeaderRecord& h, uint8_t* dst) {
  namespace o = table_header_offsets;
  // Clearing the whole block first gives the gaps and the unused tails of the strings a fixed
  // content, so equal headers pack to equal bytes. The buffer must hold kTableHeaderSize bytes.
  std::fill(dst, dst + kTableHeaderSize, uint8_t(0));
  PutInt32LE(dst + o::TableNumber, h.TableNumber);
  PutInt32LE(dst + o::RowCount, h.RowCount);
  PutInt32LE(dst + o::ColumnCount, h.ColumnCount);
  PutInt32LE(dst + o::GridRowCount, h.GridRowCount);
  PutInt32LE(dst + o::GridColCount, h.GridColCount);
  PutInt32LE(dst + o::SumRowShown, h.SumRowShown);
  PutInt32LE(dst + o::LeftCol, h.LeftCol);
  PutInt32LE(dst + o::TopRow, h.TopRow);
  PutInt32LE(dst + o::WindowHeight, h.WindowHeight);
  PutInt32LE(dst + o::WindowWidth, h.WindowWidth);
  ModelPutShortString(dst + o::Name, h.Name, 255);
  ModelPutShortString(dst + o::FileName, h.FileName, 255);
  // Only the number of row entries is packed. The entries themselves and the column chain are not
  // part of this block.
  PutInt32LE(dst + o::RowInfoCount, h.RowInfoCount());
  PutInt32LE(dst + o::Selection, h.Selection.Left);
  PutInt32LE(dst + o::Selection + 4, h.Selection.Top);
  PutInt32LE(dst + o::Selection + 8, h.Selection.Right);
  PutInt32LE(dst + o::Selection + 12, h.Selection.Bottom);
  PutInt32LE(dst + o::EditCol, h.EditCol);
  PutInt32LE(dst + o::EditRow, h.EditRow);
  dst[o::PrintSelected] = h.PrintSelected;
  dst[o::PrintSelectedSaved] = h.PrintSelectedSaved;
  PutInt32LE(dst + o::FirstRun, h.FirstRun);
  PutInt32LE(dst + o::LastRun, h.LastRun);
  // The double is stored as its bit pattern, lowest byte first, so the layout does not depend on
  // the machine's byte order. UnpackTableHeader reassembles it in the same order.
  const uint64_t bits = std::bit_cast<uint64_t>(h.FileDate);
  for (int i = 0; i < 8; ++i) dst[o::FileDate + size_t(i)] = uint8_t(bits >> (8 * i));
}

void UnpackTableHeader(const uint8_t* src, TTableHeaderRecord& h) {
  namespace o = table_header_offsets;
  // Fills only the packed fields: Columns and RowInfo of h keep what they had, and the packed row
  // entry count is not handed back. Each field must be read at the offset and width
  // PackTableHeader used.
  h.TableNumber = GetInt32LE(src + o::TableNumber);
  h.RowCount = GetInt32LE(src + o::RowCount);
  h.ColumnCount = GetInt32LE(src + o::ColumnCount);
  h.GridRowCount = GetInt32LE(src + o::GridRowCount);
  h.GridColCount = GetInt32LE(src + o::GridColCount);
  h.SumRowShown = GetInt32LE(src + o::SumRowShown);
  h.LeftCol = GetInt32LE(src + o::LeftCol);
  h.TopRow = GetInt32LE(src + o::TopRow);
  h.WindowHeight = GetInt32LE(src + o::WindowHeight);
  h.WindowWidth = GetInt32LE(src + o::WindowWidth);
  h.Name = GetShortString(src + o::Name);
  h.FileName = GetShortString(src + o::FileName);
  h.Selection = {GetInt32LE(src + o::Selection), GetInt32LE(src + o::Selection + 4),
                 GetInt32LE(src + o::Selection + 8), GetInt32LE(src + o::Selection + 12)};
  h.EditCol = GetInt32LE(src + o::EditCol);
  h.EditRow = GetInt32LE(src + o::EditRow);
  h.PrintSelected = src[o::PrintSelected];
  h.PrintSelectedSaved = src[o::PrintSelectedSaved];
  h.FirstRun = GetInt32LE(src + o::FirstRun);
  h.LastRun = GetInt32LE(src + o::LastRun);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(src[o::FileDate + size_t(i)]) << (8 * i);
  h.FileDate = std::bit_cast<double>(bits);
}

// --- The window ------------------------------------------------------------------------

TTableHeaderRecord* TableHeader(int32_t kind, int32_t tableNumber) {
  // Table numbers count from 1 while the list counts from 0. Null covers a bad kind, a kind
  // without a list and a number outside the list.
  if (kind < 1 || kind > 4 || !TablesState.TableLists[size_t(kind)]) return nullptr;
  auto& list = *TablesState.TableLists[size_t(kind)];
  if (tableNumber < 1 || tableNumber > int32_t(list.size())) return nullptr;
  return list[size_t(tableNumber - 1)].get();
}

namespace {

// Whether a header of the kind's list owns chain.
bool HeaderOwns(int32_t kind, const TTableColumnRecord* chain) {
  if (chain == nullptr || kind < 1 || kind > 4 || !TablesState.TableLists[size_t(kind)]) return false;
  for (const auto& h : *TablesState.TableLists[size_t(kind)])
    if (h->Columns == chain) return true;
  return false;
}

}  // namespace

int32_t TableWindowHelpContext(int32_t kind) {
  static constexpr int32_t kHelp[5] = {0, 6, 8, kArraysWindowHelpContext, 319};
  return (kind >= 1 && kind <= 4) ? kHelp[kind] : 0;
}

TTableForm::TTableForm(int32_t kind) : TableKind(kind), Tag(TableKindToWindowTag(kind)) {
  HelpContext = TableWindowHelpContext(kind);
}

TTableForm::~TTableForm() {
  DisposeUndo();
  // A chain that a header lists outlives the window, so closing the window does not lose the tabs;
  // freeing it here would leave that header with a dangling pointer.
  if (!HeaderOwns(TableKind, Columns)) FreeColumnChain(Columns);
  Columns = nullptr;
  if (TableKind >= 1 && TableKind <= 4) {
    // A negative count marks the kind as having no window. Code that sizes anything from these
    // counts has to raise them to 0 first, as MultipleTableSetup does.
    TablesState.TableRowCounts[size_t(TableKind)] = -10;
    TablesState.TableColumnCounts[size_t(TableKind)] = 0;
  }
}

int32_t TTableForm::GridColWidth(int32_t gridColumn) const {
  if (gridColumn < 0 || gridColumn >= int32_t(GridColWidths.size())) return kDefaultColumnWidth;
  return GridColWidths[size_t(gridColumn)];
}

// Columns skipped while the list grows get the default width, the same one GridColWidth reports
// for columns beyond its end. A negative column is ignored.
void TTableForm::SetGridColWidth(int32_t gridColumn, int32_t width) {
  if (gridColumn < 0) return;
  if (gridColumn >= int32_t(GridColWidths.size()))
    GridColWidths.resize(size_t(gridColumn) + 1, kDefaultColumnWidth);
  GridColWidths[size_t(gridColumn)] = width;
}

void TTableForm::MultipleTableSetup() {
  // Builds a blank table from the counts in TablesState and, for parametric and lookup windows,
  // appends it as a new tab. The old chain is let go before the new one is built. An early return
  // skips the header, so a partly built chain still belongs to the window.
  const size_t kind = size_t(TableKind);
  SumRowShown = (TableKind == kParametricTableKind && SumRowPreference()) ? 1 : 0;
  const int32_t rows = std::max<int32_t>(TablesState.TableRowCounts[kind], 0);
  const int32_t columns = std::max<int32_t>(TablesState.TableColumnCounts[kind], 0);
  // One row for the header and one for the sum if shown: 10 rows with a sum give 12 grid rows. The
  // extra column is the one with the row labels.
  GridRowCount = rows + 1 + SumRowShown;
  GridColCount = columns + 1;
  GridColWidths.assign(size_t(GridColCount), kDefaultColumnWidth);
  DisposeUndo();
  CoreState.CalcErrorCode = 0;
  // The chain of a header stays with its header; one the window alone owns
  // (an arrays or integral table, a set-up that stopped) goes now.
  if (!HeaderOwns(TableKind, Columns)) FreeColumnChain(Columns);
  Columns = nullptr;
  RunUncertainties.clear();
  HasRunUncertainties = false;
  RowInfo.clear();

  TTableColumnRecord* last = nullptr;
  for (int32_t i = 1; i <= columns; ++i) {
    TTableColumnRecord* c = nullptr;
    // NewTableColumn adds one more cell to the count it is given, so 10 rows make 12 cells. The
    // sum cell in row 11 therefore exists even while the sum row is hidden.
    NewTableColumn(c, rows + 1, Tag);
    if (c == nullptr) {
      ShowAlert(GetMessageText(kMsgOperationOutOfMemory), kAlertErrorOk, true);
      CoreState.CalcErrorCode = kMsgOperationOutOfMemory;
      return;
    }
    (last == nullptr ? Columns : last->Next) = c;
    last = c;
    c->ColumnNumber = i;
    switch (TableKind) {
      case kParametricTableKind: {
        // ParametricColumnOrder is used from index 1, entry i belonging to column i. A list that
        // is too short gives variable 0 instead of reading past its end.
        c->VariableIndex =
            i < int32_t(TablesState.ParametricColumnOrder.size()) ? TablesState.ParametricColumnOrder[size_t(i)] : 0;
        const TVariableRecord* v = ModelMainVariable(c->VariableIndex);
        if (v == nullptr) {
          ThrottledBeep();
          return;
        }
        c->Name = v->Name.substr(0, 30);
        c->Format = {v->Style, v->Digits};
        c->IsString = v->IsString;
        Caption = "Parametric Table";
        break;
      }
      case kLookupTableKind:
        c->Name = "Column" + std::to_string(i);
        c->Format = TablesState.DefaultColumnFormat;
        c->VariableIndex = i;
        c->IsString = 0;
        Caption = "Lookup Table";
        break;
      case kArraysTableKind:
        c->VariableIndex = i;
        c->IsString = c->Format.Style == kStyleStringConstant ? 1 : 0;
        Caption = "Arrays Table";
        break;
      default:
        c->IsString = 0;
        Caption = "Integral Table";
        break;
    }
  }
  // -1 in both fields means that no cell is being edited.
  EditRow = -1;
  EditCol = -1;
  EditText.clear();
  EditIsString = 0;
  EditValue = BlankValue;
  EditRejected = 0;
  Visible = false;
  ManageRowInfo();
  std::fill(RowInfo.begin(), RowInfo.end(), TableRowInfo{});
  // Comes last because the header copies the finished fields and takes over the chain. Arrays and
  // integral tables get no header, so their chain stays with the window.
  if (TableKind == kParametricTableKind || TableKind == kLookupTableKind) SetMultipleTableList();
}

void TTableForm::SetMultipleTableList() {
  const size_t kind = size_t(TableKind);
  auto h = std::make_unique<TTableHeaderRecord>();
  h->RowCount = TablesState.TableRowCounts[kind];
  h->ColumnCount = TablesState.TableColumnCounts[kind];
  h->GridRowCount = GridRowCount;
  h->GridColCount = GridColCount;
  h->SumRowShown = SumRowShown;
  h->LeftCol = 1;
  h->TopRow = 1;
  h->WindowHeight = WindowHeight;
  h->WindowWidth = WindowWidth;
  // The pointer is shared, not the columns copied: from here on the header owns the chain and the
  // window merely shows it.
  h->Columns = Columns;
  h->Name = TableName;
  h->RowInfo = RowInfo;
  h->FileName.clear();
  h->FirstRun = 1;
  h->LastRun = h->RowCount;
  if (!TablesState.TableLists[kind])
    TablesState.TableLists[kind] = std::make_unique<std::vector<std::unique_ptr<TTableHeaderRecord>>>();
  auto& list = *TablesState.TableLists[kind];
  list.push_back(std::move(h));
  // The number is the list size after the append, which keeps the rule that a header's TableNumber
  // is its position plus 1. The new table also becomes the current one.
  list.back()->TableNumber = int32_t(list.size());
  CurrentTable = int32_t(list.size());
  TabCaptions.clear();
  for (const auto& header : list) TabCaptions.push_back(header->Name);
  TabIndex = int32_t(TabCaptions.size()) - 1;
}

void TTableForm::MultipleTableRefresh() {
  TTableHeaderRecord* h = TableHeader(TableKind, CurrentTable);
  // Without a header for the current table, as with arrays and integral tables, there is nothing
  // to save into and the call does nothing.
  if (h == nullptr || h->TableNumber != CurrentTable) return;
  const size_t kind = size_t(TableKind);
  h->RowCount = TablesState.TableRowCounts[kind];
  h->ColumnCount = TablesState.TableColumnCounts[kind];
  h->GridRowCount = GridRowCount;
  h->GridColCount = GridColCount;
  h->SumRowShown = SumRowShown;
  h->LeftCol = LeftCol;
  h->TopRow = TopRow;
  h->WindowHeight = WindowHeight;
  h->WindowWidth = WindowWidth;
  // A header owns its chain. A set-up that stopped before making its own
  // table (a column's variable missing) left a new chain in the window for
  // the current table: the chain it replaces goes, or it would be lost.
  if (h->Columns != Columns) FreeColumnChain(h->Columns);
  h->Columns = Columns;
  // The header has no width list, so widths travel in the column records, where TabGridColWidths
  // picks them up when the tab is shown again.
  for (TTableColumnRecord* c = Columns; c != nullptr; c = c->Next) c->Width = GridColWidth(c->ColumnNumber);
  h->Name = TableName;
  if (CurrentTable - 1 < int32_t(TabCaptions.size())) TabCaptions[size_t(CurrentTable - 1)] = TableName;
  h->RowInfo = RowInfo;
  h->Selection = Selection;
  h->EditCol = EditCol;
  h->EditRow = EditRow;
  if (TableKind == kParametricTableKind) {
    // The run range of the shown parametric table lives in global state, so it is saved here
    // before another tab overwrites it.
    h->FirstRun = LanguageState.FirstRun;
    h->LastRun = TablesState.LastRun;
  }
}

std::vector<int32_t> TabGridColWidths(const TTableHeaderRecord& h) {
  // Columns without a record keep the default width. The list grows if a column number exceeds the
  // saved grid size, so a too small GridColCount cannot cause a write past its end.
  std::vector<int32_t> widths(size_t(std::max<int32_t>(h.GridColCount, 1)), kDefaultColumnWidth);
  for (const TTableColumnRecord* c = h.Columns; c != nullptr; c = c->Next) {
    if (c->ColumnNumber < 0) continue;
    if (c->ColumnNumber >= int32_t(widths.size())) widths.resize(size_t(c->ColumnNumber) + 1, kDefaultColumnWidth);
    widths[size_t(c->ColumnNumber)] = c->Width;
  }
  return widths;
}

std::vector<int32_t> TabColumnOrder(const TTableHeaderRecord& h) {
  // Index 0 stays 0 so that entry i matches the i-th column of the chain, the form
  // MultipleTableSetup reads: columns of variables 7 and 3 give {0, 7, 3}.
  std::vector<int32_t> order(size_t(std::max<int32_t>(h.ColumnCount, 0)) + 1, 0);
  int32_t i = 1;
  for (const TTableColumnRecord* c = h.Columns; c != nullptr && i <= h.ColumnCount; c = c->Next, ++i)
    order[size_t(i)] = c->VariableIndex;
  return order;
}

bool TTableForm::SwitchToTab(int32_t tabIndex) {
  if (TableKind == kArraysTableKind) {
    RepaintGrid();
    return false;
  }
  if (TableKind == kIntegralTableKind) {
    // One value set per parametric run: the tab's block becomes the shown
    // values of every column that keeps sets; a column without a block for
    // the tab ends the copying.
    if (tabIndex < 0 || tabIndex >= int32_t(TabCaptions.size())) return false;
    for (TTableColumnRecord* c = Columns; c != nullptr; c = c->Next) {
      if (c->ValueSets.empty()) continue;
      if (tabIndex >= int32_t(c->ValueSets.size())) break;
      c->Values = c->ValueSets[size_t(tabIndex)];
      // The block may have more rows than the column had so far; the added rows are flagged as
      // entered, as in any table that is not parametric.
      if (c->EnteredFlags.size() < c->Values.size()) c->EnteredFlags.resize(c->Values.size(), 1);
    }
    TabIndex = tabIndex;
    RepaintGrid();
    return true;
  }
  // The shown table must be saved before its fields are overwritten below, or edits to widths,
  // selection and run range since the last save would be lost.
  MultipleTableRefresh();
  // The copy belongs to the table shown until now.
  DisposeUndo();
  const int32_t editRow = EditRow;
  const int32_t editCol = EditCol;
  if (!TablesState.TableLists[size_t(TableKind)]) return false;
  auto& list = *TablesState.TableLists[size_t(TableKind)];
  // A wrong index leaves the shown table in place, although it has been saved and its undo copy
  // dropped by now.
  if (tabIndex < 0 || tabIndex >= int32_t(list.size())) return false;
  TTableHeaderRecord& h = *list[size_t(tabIndex)];
  const size_t kind = size_t(TableKind);
  CurrentTable = h.TableNumber;
  TabIndex = tabIndex;
  TablesState.TableRowCounts[kind] = h.RowCount;
  TablesState.TableColumnCounts[kind] = h.ColumnCount;
  GridColCount = h.GridColCount;
  // The sum row follows the present preference and not the saved header, since the preference may
  // have changed while the tab was hidden. That is why GridRowCount is worked out again.
  SumRowShown = (TableKind == kParametricTableKind && SumRowPreference()) ? 1 : 0;
  GridRowCount = h.RowCount + SumRowShown + 1;
  Columns = h.Columns;
  GridColWidths = TabGridColWidths(h);
  if (SumRowShown != 0) {
    // FillSumAvg reads the window's Columns and the row count in TablesState, so both have to be
    // switched to the new table before this loop.
    for (TTableColumnRecord* c = Columns; c != nullptr; c = c->Next) FillSumAvg(c->ColumnNumber);
  }
  Selection = h.Selection;
  EditRow = -1;
  EditCol = -1;
  // An edit that was open continues in the same cell of the new table if that column exists there.
  // The text is read again, because the old one belongs to the other table.
  if (editRow > 0 && editCol > 0 && FindColumn(Columns, editCol) != nullptr) {
    EditRow = editRow;
    EditCol = editCol;
    uint8_t entered = 0;
    std::string text;
    GetMyCell(CurrentTable, editRow, editCol, text, 255, entered, 2);
    EditText = text;
  }
  TableName = h.Name;
  RowInfo = h.RowInfo;
  // A maximized window keeps its present size; the saved size of the tab is not applied.
  if (!Maximized) {
    WindowHeight = h.WindowHeight;
    WindowWidth = h.WindowWidth;
  }
  TopRow = h.TopRow;
  LeftCol = h.LeftCol;
  if (TableKind == kParametricTableKind) {
    LanguageState.FirstRun = h.FirstRun;
    TablesState.LastRun = h.LastRun;
    TablesState.ParametricColumnOrder = TabColumnOrder(h);
  }
  RepaintGrid();
  return true;
}

void TTableForm::MultipleTableRowsCols(int32_t tableNumber, int32_t& rows, int32_t& columns) const {
  // Number 0 and the current table use the live counts, because the header is only brought up to
  // date by MultipleTableRefresh. An unknown number also falls back to the shown table.
  rows = TablesState.TableRowCounts[size_t(TableKind)];
  columns = TablesState.TableColumnCounts[size_t(TableKind)];
  if (tableNumber != 0 && tableNumber != CurrentTable) {
    if (const TTableHeaderRecord* h = TableHeader(TableKind, tableNumber)) {
      rows = h->RowCount;
      columns = h->ColumnCount;
    }
  }
}

uint8_t TTableForm::ExistingName(const std::string& name, int32_t& index) const {
  // The comparison ignores case. The index handed back counts from 1 and is left untouched when no
  // tab matches, so the result has to be checked first.
  const std::string wanted = UpperCaseByLocale(name);
  for (size_t i = 0; i < TabCaptions.size(); ++i) {
    if (UpperCaseByLocale(TabCaptions[i]) == wanted) {
      index = int32_t(i) + 1;
      return 1;
    }
  }
  return 0;
}

uint8_t TTableForm::StrVarType(int32_t column) {
  TTableColumnRecord* c = FindColumn(Columns, column);
  if (c == nullptr) return 0;
  // A lookup column's type follows its format, which may have changed since, so the stored
  // IsString is renewed here before it is returned.
  if (TableKind == kLookupTableKind) c->IsString = c->Format.Style == kStyleStringConstant ? 1 : 0;
  return c->IsString;
}

void TTableForm::ManageRowInfo() {
  const int32_t count = std::max<int32_t>(GridRowCount, 0);
  // Resizing keeps the entries of the remaining rows and gives new rows default ones. Code that
  // indexes RowInfo after the grid changed should call this first.
  if (int32_t(RowInfo.size()) != count) RowInfo.resize(size_t(count), TableRowInfo{});
}

void TTableForm::SetmyCell(int32_t tableNumber, int32_t updateSum, Extended value, int32_t row,
                           int32_t column, int32_t mode) {
  TTableColumnRecord* chain = Columns;
  int32_t rows = TablesState.TableRowCounts[size_t(TableKind)];
  int32_t columnCount = TablesState.TableColumnCounts[size_t(TableKind)];
  // A table without a header is taken to be the shown one, which is how arrays and integral
  // windows get here; the chain and both counts must come from the same source.
  if (TTableHeaderRecord* h = TableHeader(TableKind, tableNumber)) {
    chain = h->Columns;
    rows = h->RowCount;
    columnCount = h->ColumnCount;
  } else {
    tableNumber = CurrentTable;
  }
  if (chain == nullptr) return;
  TTableColumnRecord* c = FindColumn(chain, column);
  // A row outside the column's cells is refused like a missing column.
  if (c == nullptr || row < 1 || row > MaxRow(c)) {
    ThrottledBeep();
    return;
  }
  const Extended old = c->Values[size_t(row - 1)];
  c->Values[size_t(row - 1)] = value;
  const bool filled = !IsBlank(value);
  // A value the user sets (mode 1) over the equal value a run computed
  // still makes the cell an input of its run: the next run reads it instead
  // of clearing it, and the run's other computed cells no longer belong to
  // its inputs. Otherwise the same value again changes nothing.
  const bool flagChanges = TableKind == kParametricTableKind && mode != 0 && c->Flag(row) != (filled ? 1 : 0);
  // The bit patterns are compared, not the values, so a NaN equals itself and 0 differs from -0.
  // Reading mantissa and exponent separately keeps padding bytes of the type out of the
  // comparison.
  if (std::bit_cast<ExtendedBits>(value).mantissa == std::bit_cast<ExtendedBits>(old).mantissa &&
      std::bit_cast<ExtendedBits>(value).exponentWord == std::bit_cast<ExtendedBits>(old).exponentWord &&
      !flagChanges)
    return;
  if (TableKind != kParametricTableKind) {
    c->SetFlag(row, 1);
  } else {
    // The flag has to be set before ClearRunOf, which blanks cells with flag 0: in the other order
    // the value just entered would be wiped. Mode 0 leaves the flag alone, so a stored result
    // remains a computed cell.
    if (mode != 0) c->SetFlag(row, filled ? 1 : 0);
    // The other computed cells of the run no longer belong to its inputs.
    if ((filled && mode > 0) || !filled)
      ClearRunOf(chain, columnCount, rows, row, SumRowShown > 0);
  }
  if (updateSum > 0 && TableKind == kParametricTableKind && SumRowPreference() && rows >= row &&
      rows + 1 <= MaxRow(c)) {
    // The sum is adjusted and not added up again: with a sum of 60, replacing 20 by 25 gives 65.
    // If the old value, the new value or the sum is blank, the difference is unknown and the sum
    // becomes blank.
    Extended& sum = c->Values[size_t(rows)];
    if (IsBlank(old) || IsBlank(value) || IsBlank(sum))
      sum = BlankValue;
    else
      sum = sum - old + value;
    RepaintGrid();
  }
  MarkDocumentChanged();
  if (TablesState.MacroRecording && (TableKind == kParametricTableKind || TableKind == kLookupTableKind)) {
    TDisplayFormat format = c->Format;
    if (TableKind == kParametricTableKind) {
      if (const TVariableRecord* v = ModelMainVariable(c->VariableIndex)) format = {v->Style, v->Digits};
    }
    std::string caption;
    if (tableNumber >= 1 && tableNumber <= int32_t(TabCaptions.size())) caption = TabCaptions[size_t(tableNumber - 1)];
    const std::string line = std::string(TableKind == kParametricTableKind ? "Parametric['" : "Lookup['") +
                             caption + "'," + std::to_string(row) + CoreState.ArgumentSeparator +
                             std::to_string(column) + "]=" + FormatValue(format, value);
    // Lookup changes are recorded in any mode, parametric ones only for mode above 0, so values
    // stored by a run do not fill the macro.
    if (TableKind == kLookupTableKind || mode > 0) TablesState.MacroText += line + "\r\n";
  }
}

// Rows below 1 are requests: -3 finds the column whose title is in text and returns its number or
// -1, -1 fetches the title and -2 the table name. The last two still need an existing column. For
// row 1 and up the value is returned, with its formatted text if wanted.
Extended TTableForm::GetMyCell(int32_t tableNumber, int32_t row, int32_t column, std::string& text,
                               int32_t maxLength, uint8_t& entered, uint8_t mode, bool withText) {
  TTableColumnRecord* chain = Columns;
  // The name only row -2 asks for: pointed at, not copied for every cell.
  const std::string* name = &TableName;
  int32_t rows = TablesState.TableRowCounts[size_t(TableKind)];
  // The shown table is read from the window and another one from its header. A number without a
  // header silently falls back to the shown table.
  if (tableNumber >= 1 && tableNumber != CurrentTable) {
    if (TTableHeaderRecord* h = TableHeader(TableKind, tableNumber)) {
      chain = h->Columns;
      name = &h->Name;
      rows = h->RowCount;
    }
  }
  if (chain == nullptr) return BlankValue;
  if (row == -3) {
    const std::string wanted = UpperCaseByLocale(Cut(text, maxLength));
    for (TTableColumnRecord* c = chain; c != nullptr; c = c->Next)
      if (UpperCaseByLocale(c->Title()) == wanted) return Extended(c->ColumnNumber);
    return -1.0L;
  }
  TTableColumnRecord* c = FindColumn(chain, column);
  if (c == nullptr) return BlankValue;
  if (row == -1) {
    text = Cut(c->Title(), maxLength);
    return -1.0L;
  }
  if (row == -2) {
    text = Cut(*name, maxLength);
    return -2.0L;
  }
  if (row < 1) return BlankValue;
  TDisplayFormat format = c->Format;
  const TVariableRecord* v = nullptr;
  switch (TableKind) {
    case kParametricTableKind:
      v = ModelMainVariable(c->VariableIndex);
      if (v != nullptr) format = {v->Style, v->Digits};
      entered = c->Flag(row);
      break;
    case kLookupTableKind:
      entered = 1;
      break;
    default:
      entered = 0;
      break;
  }
  // Mode 1 accepts only string columns and mode 0 only numeric ones; any other mode, such as the 2
  // used inside this file, takes both. A mismatch is signalled by the error code as well as by the
  // returned value.
  if ((mode == 1 && c->IsString == 0) || (mode == 0 && c->IsString != 0)) {
    CoreState.CalcErrorCode = kMsgTableFormatMismatch;
    return ErrorResultValue;
  }
  const Extended value = c->Cell(row);
  if (!withText) return value;
  text = Cut(CellText(value, format, c->IsString != 0), maxLength);
  if (TableKind == kParametricTableKind && HasRunUncertainties && ModelState.UncertaintyTableMode && !text.empty() &&
      v != nullptr && v->UncertaintyKind >= 0 && !IsBlank(v->Uncertainty)) {
    Extended u = v->Uncertainty;
    // A kind above 0 takes the variable's own uncertainty, or the cell of the same run in the
    // column the seam names; kind 0 takes the value stored per run.
    if (v->UncertaintyKind > 0) {
      const int32_t e =
          TablesState.Seams.UncertaintyColumn != nullptr ? TablesState.Seams.UncertaintyColumn(c->VariableIndex) : 0;
      if (e > 0) {
        for (TTableColumnRecord* other = chain; other != nullptr; other = other->Next) {
          if (other->VariableIndex != e) continue;
          std::string ignored;
          uint8_t flag = 0;
          u = GetMyCell(tableNumber, row, other->ColumnNumber, ignored, 255, flag, 2);
          break;
        }
      }
    } else {
      u = row >= 1 && row <= int32_t(RunUncertainties.size()) ? RunUncertainties[size_t(row - 1)] : BlankValue;
    }
    // A relative uncertainty is scaled by the value, so 0.05 of 200 becomes 10. The sum row then
    // replaces the result by SumUncertainty, which FillSumAvg already built from scaled parts and
    // which must not be scaled again.
    if (v->UncertaintyIsRelative) u = u * value;
    if (row == rows + 1) u = c->SumUncertainty;
    text = Cut(text + "\xB1" + FormatValue(format, u), maxLength);
  }
  return value;
}

void TTableForm::ClearTableRun(int32_t row) {
  // Uses the counts of kind 1, so it is meant for the parametric window. Entered inputs of the run
  // stay, since ClearRunOf passes over flagged cells.
  ClearRunOf(Columns, TablesState.TableColumnCounts[1], TablesState.TableRowCounts[1], row, SumRowShown > 0);
  MarkDocumentChanged();
  RepaintGrid();
}

void TTableForm::FillSumAvg(int32_t column) {
  // Works on the parametric window's chain whichever form it is called on, and does nothing while
  // the sum row preference is off.
  TTableForm* parametric = TablesState.TableForms[1].get();
  if (parametric == nullptr || !SumRowPreference()) return;
  TTableColumnRecord* c = FindColumn(parametric->Columns, column);
  if (c == nullptr) return;
  const int32_t rows = TablesState.TableRowCounts[1];
  Extended sum = BlankValue;
  Extended squares = 0;
  const TVariableRecord* v = ModelMainVariable(c->VariableIndex);
  if (c->IsString == 0) {
    sum = 0;
    int32_t count = 0;
    for (int32_t r = 1; r <= rows; ++r) {
      const Extended x = c->Cell(r);
      if (IsBlank(x)) continue;
      sum += x;
      ++count;
      if (HasRunUncertainties && ModelState.UncertaintyTableMode && v != nullptr && v->UncertaintyKind >= 0 &&
          !IsBlank(v->Uncertainty)) {
        Extended u = v->UncertaintyKind > 0
                         ? v->Uncertainty
                         : (r <= int32_t(RunUncertainties.size()) ? RunUncertainties[size_t(r - 1)] : 0);
        if (v->UncertaintyIsRelative) u *= x;
        // Uncertainties combine as the root of the sum of squares, so 3 and 4 give 5. Relative
        // ones are turned into absolute ones first, because shares of different values cannot be
        // added.
        squares += u * u;
      }
    }
    // A column with nothing but blanks gets a blank sum and not 0; string columns keep the blank
    // set at the start.
    if (count == 0) sum = BlankValue;
  }
  if (rows >= 0) {
    c->SetCell(rows + 1, sum);
    // Flag 0 marks the sum as computed, so it is not mistaken for an input.
    c->SetFlag(rows + 1, 0);
  }
  c->SumUncertainty = std::sqrt(squares);
}

void TTableForm::DeleteSingleTable(int32_t tableNumber) {
  auto* list = TablesState.TableLists[size_t(TableKind)].get();
  if (list == nullptr || list->empty()) return;
  if (tableNumber < 1 || tableNumber > int32_t(list->size())) return;
  // The window must stop showing the table before its chain goes. Deleting table 1 moves to the
  // second tab, any other to the first; with a single table there is nothing to move to.
  if (tableNumber == CurrentTable && list->size() > 1) SwitchToTab(tableNumber == 1 ? 1 : 0);
  // The header is held locally until the function ends, so its chain pointer can still be compared
  // below after the list entry is gone.
  std::unique_ptr<TTableHeaderRecord> h = std::move((*list)[size_t(tableNumber - 1)]);
  list->erase(list->begin() + (tableNumber - 1));
  if (Columns == h->Columns) Columns = nullptr;
  if (tableNumber - 1 < int32_t(TabCaptions.size())) TabCaptions.erase(TabCaptions.begin() + (tableNumber - 1));
  // Tables after the removed one move down: with table 3 shown, deleting table 2 makes it number
  // 2. Removing the only table leaves CurrentTable 0 and TabIndex -1.
  if (CurrentTable >= tableNumber) --CurrentTable;
  TabIndex = CurrentTable - 1;
  RenumberTables();
}

void TTableForm::DisposeAll() {
  const int32_t kind = TableKind;
  if (kind < 1 || kind > 4 || !TablesState.TableLists[size_t(kind)]) return;
  Visible = false;
  // Going from the last table to the first keeps the numbers still to be visited valid, since each
  // deletion renumbers the tables behind it.
  for (int32_t k = int32_t(TablesState.TableLists[size_t(kind)]->size()); k >= 1; --k) DeleteSingleTable(k);
  TablesState.TableLists[size_t(kind)].reset();
  Columns = nullptr;
  RowInfo.clear();
  // The window goes last: nothing of it is touched afterwards.
  if (TablesState.TableForms[size_t(kind)].get() == this) TablesState.TableForms[size_t(kind)].reset();
}

void TTableForm::DuplicateTable() {
  // Saves the original first, because the set-up reuses the window's fields for the copy. The
  // table needs a header: the set-up frees a chain that no header lists, and oldColumns would then
  // dangle.
  MultipleTableRefresh();
  const int32_t savedHeight = WindowHeight;
  const int32_t savedWidth = WindowWidth;
  TTableColumnRecord* const oldColumns = Columns;
  const std::vector<TableRowInfo> oldRowInfo = RowInfo;
  const std::string oldName = TableName;
  const int32_t rows = TablesState.TableRowCounts[size_t(TableKind)];
  if (TableKind == kParametricTableKind) {
    // The copy starts with the full run range. This must follow the refresh above, or the
    // original's header would receive that range instead of its own.
    LanguageState.FirstRun = 1;
    TablesState.LastRun = rows;
  }
  TablesState.NewTableKind = TableKind;
  MultipleTableSetup();
  if (CoreState.CalcErrorCode != 0) return;
  TableName = oldName + " (copy)";
  TTableColumnRecord* from = oldColumns;
  // Both chains are walked in step; the set-up used the same column count, and the second null
  // test covers chains of unequal length.
  for (TTableColumnRecord* to = Columns; to != nullptr && from != nullptr; to = to->Next, from = from->Next) {
    to->Width = from->Width;
    SetGridColWidth(to->ColumnNumber, from->Width);
    to->Name = from->Name;
    for (int32_t r = 1; r <= rows; ++r) {
      to->SetCell(r, from->Cell(r));
      to->SetFlag(r, from->Flag(r));
    }
    to->Format = from->Format;
    to->ColourIndex = from->ColourIndex;
    to->IsString = from->IsString;
    to->MaxTextWidth = from->MaxTextWidth;
    to->AlterMode = from->AlterMode;
    to->PatternFlag = from->PatternFlag;
    to->PatternKind = from->PatternKind;
    to->PatternRows = from->PatternRows;
    to->PatternFirst = from->PatternFirst;
    to->PatternSecond = from->PatternSecond;
    to->SumUncertainty = from->SumUncertainty;
  }
  for (int32_t r = 1; r <= rows && r < int32_t(oldRowInfo.size()) && r < int32_t(RowInfo.size()); ++r)
    RowInfo[size_t(r)] = oldRowInfo[size_t(r)];
  WindowHeight = savedHeight;
  WindowWidth = savedWidth;
  // The set-up created the header while the window still had the old name, so this second save
  // gives it the new name and the copied widths and row settings.
  MultipleTableRefresh();
  MarkDocumentChanged();
  Visible = true;
}

void TTableForm::RenumberTables() {
  auto* list = TablesState.TableLists[size_t(TableKind)].get();
  if (list == nullptr) return;
  // Restores TableNumber as position plus 1. TableHeader finds tables by position and
  // MultipleTableRefresh refuses a header whose number disagrees, so any removal from the list has
  // to end here.
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->TableNumber = int32_t(i) + 1;
}

// --- Windows ------------------------------------------------------------------------

TTableForm* CreateTableForm(int32_t kind) {
  if (kind < 1 || kind > 4) return nullptr;
  // Both counts must be read before DestroyTableForm, whose destructor call overwrites them.
  const int32_t rows = TablesState.TableRowCounts[size_t(kind)];
  const int32_t columns = TablesState.TableColumnCounts[size_t(kind)];
  DestroyTableForm(kind);
  TablesState.NewTableKind = kind;
  TablesState.TableForms[size_t(kind)] = std::make_unique<TTableForm>(kind);
  // The destroyed window's counts were put back to "no window".
  TablesState.TableRowCounts[size_t(kind)] = rows;
  TablesState.TableColumnCounts[size_t(kind)] = columns;
  TTableForm* form = TablesState.TableForms[size_t(kind)].get();
  form->MultipleTableSetup();
  // After a failed set-up the caller gets null, but the form object stays registered in TableForms
  // until it is destroyed or replaced.
  return CoreState.CalcErrorCode == 0 ? form : nullptr;
}

void DestroyTableForm(int32_t kind) {
  if (kind < 1 || kind > 4) return;
  TablesState.TableForms[size_t(kind)].reset();
}

int32_t ParametricColumnOfVariable(int32_t variableIndex) {
  const TTableForm* form = TablesState.TableForms[1].get();
  // Looks only at the table the parametric window shows now, not at its other tabs. 0 means no
  // window, no valid variable or no such column, which is unambiguous as columns are numbered from
  // 1.
  if (form == nullptr || variableIndex < 1) return 0;
  for (const TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next)
    if (c->VariableIndex == variableIndex) return c->ColumnNumber;
  return 0;
}

}  // namespace voq
