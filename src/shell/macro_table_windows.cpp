#include "shell/macro_table_windows.h"

#include "shell/table_windows.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {
TTableWindows* macroTableWindows = nullptr;
}  // namespace

void SetMacroTableWindows(TTableWindows* tables) { macroTableWindows = tables; }

void FollowMacroTables(int32_t kind, bool show) {
  if (macroTableWindows == nullptr || kind < 1 || kind > 4 || !TableForms[size_t(kind)]) return;
  if (show) {
    macroTableWindows->ShowTableWindow(kind);
  } else if (TTableWindow* table = macroTableWindows->Window(kind)) {
    table->Refresh();
  }
}

}  // namespace voq
