#include "shell/arrays_window.h"

#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "shell/table_windows.h"
#include "tables/qt/save_append_dlg.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"

namespace voq {

namespace {

TTableWindow* ArraysSlot() {
  return WindowAs<TTableWindow>(TableKindToWindowTag(kArraysTableKind));
}

}  // namespace

TArraysWindow::TArraysWindow(TTableWindows& tables, QWidget* dialogParent)
    : tables_(tables), dialogParent_(dialogParent) {
  SetArraysTableWindow(this);
}

TArraysWindow::~TArraysWindow() {
  if (&ArraysWindow() == this) SetArraysTableWindow(nullptr);
}

bool TArraysWindow::Place(int32_t& left, int32_t& top) {
  const TTableWindow* table = ArraysSlot();
  if (table == nullptr) return false;
  // The sub-window's frame position is already in the client area's
  // coordinates.
  const QRect frame = table->isMaximized() ? table->normalGeometry() : table->geometry();
  left = frame.x();
  top = frame.y();
  return true;
}

void TArraysWindow::Release() {
  TTableWindow* table = ArraysSlot();
  if (table == nullptr) return;
  ShellState.WindowList[size_t(TableKindToWindowTag(kArraysTableKind))] = nullptr;
  delete table;
}

void TArraysWindow::Rebuilt(int32_t left, int32_t top) {
  TTableWindow* table = tables_.Window(kArraysTableKind);
  if (table == nullptr) return;
  table->Refresh();
  if (!table->isMaximized()) table->move(left, top);
}

void TArraysWindow::Show() { tables_.ShowTableWindow(kArraysTableKind); }

bool TArraysWindow::AskResultsFile(const std::string& caption, std::string& fileName, bool& append) {
  TSaveAppendDlg dialog(dialogParent_);
  dialog.setWindowTitle(ToQt(caption));
  if (dialog.exec() != 1) return false;
  fileName = dialog.FileName();
  append = dialog.Append();
  return true;
}

}  // namespace voq
