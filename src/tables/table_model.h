#pragma once
// The table model: the records of tables and columns, the cells with their
// entered flags and the sum row, the row records, and the table window's
// engine half (TTableForm) with the list of tables of its kind (one per
// tab). The Qt table window draws a TTableForm and forwards input to it;
// table runs, documents and the equations' table functions read and write
// cells through it.
//
// Cells: a table of n rows has, in every column, values 1..n for the rows and
// value n + 1 for the column's sum. BlankValue marks an empty cell. A string
// cell holds the number of a string constant. The entered flag of a cell is 1
// for an input (typed, pasted, read from a file) and 0 for a computed or
// empty cell.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/number_format.h"
#include "tables/table_model_types.h"

namespace voq {

// Table kinds; each has one window with a fixed window number.
inline constexpr int32_t kParametricTableKind = 1;
inline constexpr int32_t kLookupTableKind = 2;
inline constexpr int32_t kArraysTableKind = 3;
inline constexpr int32_t kIntegralTableKind = 4;

// Kind 1..4 to window number 4, 6, 8, 10; anything else 0.
int32_t TableKindToWindowTag(int32_t kind);
// The help context of the table window of a kind (1 parametric, 2 lookup,
// 3 arrays, 4 integral); 0 for another kind.
int32_t TableWindowHelpContext(int32_t kind);
// The Arrays window's own section of the manual. Context 4 is the
// language's arrays, which a subscript's error asks for: F1 in the window
// asks for the window.
inline constexpr int32_t kArraysWindowHelpContext = 414;
// Window number 4, 6, 8, 10 to kind 1..4; anything else 0.
int32_t WindowTagToTableKind(int32_t tag);

// The column of the chain whose ColumnNumber is number; nullptr when none.
TTableColumnRecord* FindColumn(TTableColumnRecord* head, int32_t number);
// The count-th column of the chain in chain order (1-based); nullptr when none.
TTableColumnRecord* ColumnAtPosition(TTableColumnRecord* head, int32_t position);

// A stored table header (PackTableHeader): its size and its fields' offsets.
inline constexpr size_t kTableHeaderSize = 643;
namespace table_header_offsets {
inline constexpr size_t TableNumber = 0;
inline constexpr size_t RowCount = 4;
inline constexpr size_t ColumnCount = 8;
inline constexpr size_t GridRowCount = 12;
inline constexpr size_t GridColCount = 16;
inline constexpr size_t SumRowShown = 20;
inline constexpr size_t LeftCol = 24;
inline constexpr size_t TopRow = 28;
inline constexpr size_t WindowHeight = 32;
inline constexpr size_t WindowWidth = 36;
inline constexpr size_t Columns = 40;
inline constexpr size_t Name = 48;
inline constexpr size_t FileName = 304;
inline constexpr size_t RowInfoCount = 560;
inline constexpr size_t RowInfo = 564;
inline constexpr size_t Selection = 568;
inline constexpr size_t EditCol = 584;
inline constexpr size_t EditRow = 588;
inline constexpr size_t PrintSelected = 592;
inline constexpr size_t PrintSelectedSaved = 593;
inline constexpr size_t FirstRun = 603;
inline constexpr size_t LastRun = 607;
inline constexpr size_t FileDate = 611;
}  // namespace table_header_offsets

// The 643 stored bytes of h; the pointer fields are written as 0 and the
// reserved bytes 601..602 (never set) as 0 too.
void PackTableHeader(const TTableHeaderRecord& h, uint8_t* dst);
// Reads the stored fields; columns and row records are not read (the
// pointers mean nothing in a file) and RowInfo keeps its records.
void UnpackTableHeader(const uint8_t* src, TTableHeaderRecord& h);

// The kind's table list holds its header tableNumber; nullptr otherwise.
TTableHeaderRecord* TableHeader(int32_t kind, int32_t tableNumber);

// What SwitchToTab gives the window from a tab's header, for a reader that
// needs the tab's table without showing it (a document save): the grid's
// column widths by grid column, and (parametric) the variable of each
// column in column order, [0] unused.
std::vector<int32_t> TabGridColWidths(const TTableHeaderRecord& h);
std::vector<int32_t> TabColumnOrder(const TTableHeaderRecord& h);

// Allocates a column whose Values and EnteredFlags hold count + 1 entries,
// all blank; the flags 0 for the parametric window (4), else 1. On memory
// failure CalcErrorCode is 75, the message is shown and column is nullptr.
void NewTableColumn(TTableColumnRecord*& column, int32_t count, int32_t windowTag);

// Creates the window of kind (NewTableKind := kind) and builds its first
// table from TableRowCounts[kind], TableColumnCounts[kind] and, for the
// parametric kind, ParametricColumnOrder. Replaces an existing window of
// the kind. The new window, or nullptr when the set-up failed.
TTableForm* CreateTableForm(int32_t kind);
// The window of kind destroyed (its tables too when they have no list).
void DestroyTableForm(int32_t kind);

// Whether variable index v of the main program has a column in the
// parametric table (the column number, 0 when none). The solver asks it
// through its IsParametricColumnVariable, which the tables install.
int32_t ParametricColumnOfVariable(int32_t variableIndex);

}  // namespace voq
