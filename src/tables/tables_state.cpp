#include "tables/tables_state.h"

#include "language/export_after_run.h"
#include "language/language_state.h"

namespace voq {

TTablesState TablesState;

void DisposeDocumentTables() {
  for (int32_t kind = 1; kind <= 4; ++kind) {
    if (TablesState.TableForms[size_t(kind)] && TablesState.TableLists[size_t(kind)]) TablesState.TableForms[size_t(kind)]->DisposeAll();
    TablesState.TableForms[size_t(kind)].reset();
    TablesState.TableLists[size_t(kind)].reset();
  }
  TablesState.TableRowCounts.fill(-10);
  TablesState.TableColumnCounts.fill(0);
  TablesState.NewTableKind = 0;
  TablesState.ParametricColumnOrder.clear();
  TablesState.NewTableColumnCount = 0;
}

void ResetTablesState() {
  // The windows free their columns through their own disposal, not through
  // the records' destructors.
  DisposeDocumentTables();
  // The first run of the range lives with the export but starts over with
  // the tables.
  LanguageState.FirstRun = 1;
  // The front end's windows stay installed while they live.
  ArraysTableWindow* const arraysWindow = TablesState.Seams.ArraysWindow;
  SaveTableResultsDialog* const saveTableResults = TablesState.Seams.SaveTableResults;
  const ColumnMoveHook columnMove = TablesState.Seams.ColumnMove;
  TablesState = {};
  TablesState.Seams.ArraysWindow = arraysWindow;
  TablesState.Seams.SaveTableResults = saveTableResults;
  TablesState.Seams.ColumnMove = columnMove;
}

}  // namespace voq
