#pragma once
// The table subsystem's state and its reset: the window of each table
// kind, the list of tables of the kinds with tabs, the counts of the table
// each window shows, the parametric table's column order and run range, and
// the options of table runs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "tables/table_model_types.h"
#include "tables/table_section_types.h"

namespace voq {

class ArraysTableWindow;
class SaveTableResultsDialog;
class TableRunHooks;

// What the front end and the table services install into the tables. The
// run hooks and the uncertainty column lookup are wired by the record's
// initialiser alone (EngineTablesSeams): every fresh record holds them, the
// one the engine reset assigns too, so no install after the reset writes
// them again. The front end's Arrays window and results question are
// installed by their windows for the windows' lifetime, so the reset keeps
// them.
struct TTablesSeams {
  // The Arrays window on the screen (arrays_table.h); null: one that does
  // nothing. Kept by the reset.
  ArraysTableWindow* ArraysWindow = nullptr;
  // The question "Save ... Table Results in File" of a macro's table run
  // (table_runs.h); null: none. Kept by the reset.
  SaveTableResultsDialog* SaveTableResults = nullptr;
  // The hooks of a table run (table_runs.h); null: ones that do nothing.
  TableRunHooks* RunHooks = nullptr;
  // How a measured variable's uncertainty column is found: the VariableIndex
  // of the column that holds its uncertainty, or 0; null: none is.
  UncertaintyColumnLookup UncertaintyColumn = nullptr;
  // The plots' part of moving a lookup or Arrays table's columns
  // (table_edits.h); null: none. The documents layer installs it once:
  // kept by the reset.
  ColumnMoveHook ColumnMove = nullptr;
  bool operator==(const TTablesSeams&) const = default;
};
// The table services' hooks (table_services.cpp).
TTablesSeams EngineTablesSeams();

// The table subsystem's state, in one record with one instance: the engine
// reset puts it back by value, and a test compares it with a fresh record.
struct TTablesState {
  // The tables of the parametric (1) and lookup (2) kinds in tab order; null
  // until the first table of the kind is made. Declared before the windows
  // so that the lists outlive them at exit: a window asks them whether it
  // owns its columns.
  std::array<std::unique_ptr<std::vector<std::unique_ptr<TTableHeaderRecord>>>, 5> TableLists;
  // The window of each kind, [1..4]; nullptr while it does not exist.
  std::array<std::unique_ptr<TTableForm>, 5> TableForms;
  // The kind the next window creation builds.
  int32_t NewTableKind = 0;
  // Rows and columns of the table each kind's window shows; -10 and 0 while
  // the kind has no window.
  std::array<int32_t, 5> TableRowCounts{-10, -10, -10, -10, -10};
  std::array<int32_t, 5> TableColumnCounts{};
  // The parametric table's variable of each column in column order, [1..].
  std::vector<int32_t> ParametricColumnOrder;
  // The number of columns the next CreateParametricTable makes (0 until a
  // table is made).
  int32_t NewTableColumnCount = 0;
  // The last run of the parametric table's run range (FirstRun is with the
  // export, language/export_after_run.h).
  int32_t LastRun = 1;
  // The smallest first array index the Arrays table shows.
  int32_t TableRunOffset = 1;
  // The format new lookup columns take.
  TDisplayFormat DefaultColumnFormat{kStyleAutomatic, 4};
  // Macro recording is on; the lines recorded are appended to MacroText.
  bool MacroRecording = false;
  std::string MacroText;
  // Table-run options kept with the document (UseDiagramInput is with the
  // solve session's flags, model/solve_session.h).
  bool UpdateGuesses = false;
  bool StopOnWarning = false;
  // The compile of the last table run failed (the compiler reported it).
  bool TableCompileFailed = false;
  // The lookup files the equations have loaded, in loading order, and the
  // identifier the next one gets (identifiers are never reused).
  std::vector<std::unique_ptr<TLookupFileRecord>> LookupFileList;
  int32_t NextLookupFileId = 1;
  // The runs that ended with a warning and those whose residuals stayed
  // above the tolerance, as the messages show them ("2 5 ")
  // (table_runs.h).
  std::string WarnedRunsText;
  std::string ConstrainedRunsText;
  // Tests only: the number of column blocks a structural change may still
  // allocate before the allocation is refused as if memory ran out; -1 never
  // refuses (table_edits.h).
  int32_t TableBlockAllocationBudget = -1;

  TTablesSeams Seams = EngineTablesSeams();

  bool operator==(const TTablesState&) const = default;
};
extern TTablesState TablesState;

// Every table freed, then the whole record back to a fresh one but for the
// front end's windows in its seams.
void ResetTablesState();
// The tables of a document freed (every kind's window model and list, their
// row and column counts and the parametric column order), as a document
// reset leaves them whatever the host: one document's tables are never
// saved into the next.
void DisposeDocumentTables();

}  // namespace voq
