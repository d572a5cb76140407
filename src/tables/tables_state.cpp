#include "tables/tables_state.h"

namespace voq {

TTablesState TablesState;

void DisposeDocumentTables() {
  for (int32_t kind = 1; kind <= 4; ++kind) {
    if (TablesState.TableForms[size_t(kind)] && TablesState.TableLists[size_t(kind)])
      TablesState.TableForms[size_t(kind)]->DisposeAll();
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
  // A table window frees the column chain no header owns, asking the
  // record's lists which chains are the headers': the windows go first,
  // while the lists stand, or the value reset would free a header's chain
  // twice.
  DisposeDocumentTables();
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
