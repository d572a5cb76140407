#include "tables/tables_state.h"

#include "language/export_after_run.h"

namespace voq {

TTablesState TablesState;

std::array<std::unique_ptr<std::vector<std::unique_ptr<TTableHeaderRecord>>>, 5>& TableLists = TablesState.TableLists;
std::array<std::unique_ptr<TTableForm>, 5>& TableForms = TablesState.TableForms;
int32_t& NewTableKind = TablesState.NewTableKind;
std::array<int32_t, 5>& TableRowCounts = TablesState.TableRowCounts;
std::array<int32_t, 5>& TableColumnCounts = TablesState.TableColumnCounts;
std::vector<int32_t>& ParametricColumnOrder = TablesState.ParametricColumnOrder;
int32_t& NewTableColumnCount = TablesState.NewTableColumnCount;
int32_t& LastRun = TablesState.LastRun;
int32_t& TableRunOffset = TablesState.TableRunOffset;
TDisplayFormat& DefaultColumnFormat = TablesState.DefaultColumnFormat;
bool& MacroRecording = TablesState.MacroRecording;
std::string& MacroText = TablesState.MacroText;
bool& UpdateGuesses = TablesState.UpdateGuesses;
bool& StopOnWarning = TablesState.StopOnWarning;
bool& TableCompileFailed = TablesState.TableCompileFailed;
std::vector<std::unique_ptr<TLookupFileRecord>>& LookupFileList = TablesState.LookupFileList;
int32_t& NextLookupFileId = TablesState.NextLookupFileId;
std::string& WarnedRunsText = TablesState.WarnedRunsText;
std::string& ConstrainedRunsText = TablesState.ConstrainedRunsText;
int32_t& TableBlockAllocationBudget = TablesState.TableBlockAllocationBudget;

void DisposeDocumentTables() {
  for (int32_t kind = 1; kind <= 4; ++kind) {
    if (TableForms[size_t(kind)] && TableLists[size_t(kind)]) TableForms[size_t(kind)]->DisposeAll();
    TableForms[size_t(kind)].reset();
    TableLists[size_t(kind)].reset();
  }
  TableRowCounts.fill(-10);
  TableColumnCounts.fill(0);
  NewTableKind = 0;
  ParametricColumnOrder.clear();
  NewTableColumnCount = 0;
}

void ResetTablesState() {
  // The windows free their columns through their own disposal, not through
  // the records' destructors.
  DisposeDocumentTables();
  // The first run of the range lives with the export but starts over with
  // the tables.
  FirstRun = 1;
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
