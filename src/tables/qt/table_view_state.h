#pragma once
// The state of the tables' Qt half: the hooks the program's windows install
// into the table windows and dialogs, in one record with one instance. The
// windows that install them take them out again when they go, so no reset
// touches the record: it lives as long as the windows Qt owns.
#include <cstdint>
#include <functional>

namespace voq {

struct TTableViewState {
  // Called with true before a table dialog opens and false after it closed
  // (tab_info_dlg.h).
  void (*DialogOpenChanged)(bool open) = nullptr;
  // The parametric window's Insert Column commands: the program's
  // Insert/Delete Variables at a 0-based column position (installed by the
  // program; without it the command is not yet available).
  std::function<void(int32_t position)> InsertVariables;
  // Runs after the user changed a table in any window (a value typed, a
  // cell deleted, a command of the cells menu): curves that follow their
  // tables are brought up to date at once. Set by the Plot window's owner.
  std::function<void()> AfterTableChange;
};
extern TTableViewState TableViewState;

}  // namespace voq
