/*
 * Connects the main window's table commands to the parametric, lookup, arrays and integral table
 * windows, and creates those windows when first needed. A table's data lives in TablesState and
 * its window in ShellState.WindowList; a window is made only for a table that exists, and the list
 * entry is cleared when the window goes. Dialog commands commit a pending cell edit first and
 * afterwards either refresh the window or discard it if its table was deleted. The same object
 * also stands in for the document's file windows, adding the table and plot windows and forwarding
 * the rest to the object given to FollowDocumentFiles.
 */
#include "shell/table_windows.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "core/calc_state.h"
#include "core/edit_commands.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/gform.h"
#include "qtbase/qt_text.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/insert_array_model.h"
#include "shell/equations_form.h"
#include "shell/macro_table_windows.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/result_windows.h"
#include "shell/shell_state.h"
#include "shell/window_parts.h"
#include "tables/arrays_table.h"
#include "tables/lookup_table_files.h"
#include "tables/qt/alter_values_dlg.h"
#include "tables/qt/linear_regression_dlg.h"
#include "tables/qt/new_table_dlg.h"
#include "tables/qt/tab_info_dlg.h"
#include "tables/qt/table_edit_dlgs.h"
#include "tables/qt/table_window.h"
#include "tables/table_edits.h"
#include "tables/table_files.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// Finds a window that is already open and returns null otherwise; TTableWindows::Window is the
// variant that creates one.
TTableWindow* TableWindowOfKind(int32_t kind) { return WindowAs<TTableWindow>(TableKindToWindowTag(kind)); }

// The Edit menu's command on the active table window's grid.
void GridEditCommand(TTableGrid& grid, TEditCommand command) {
  switch (command) {
    case TEditCommand::Undo:
      grid.Form()->Undo();
      return;
    case TEditCommand::Cut:
    case TEditCommand::Copy:
    case TEditCommand::Paste:
      RunTableEdit(grid, command);
      return;
    case TEditCommand::Clear:
      Clear(grid);
      grid.ClearSelection();
      return;
    case TEditCommand::SelectAll:
      grid.SelectAll();
      return;
  }
}

// Accepts both kinds of slash and cuts at the last: "C:\work\runs.par" gives "C:\work". A bare
// file name gives an empty string.
std::string TableFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// On entry path is the proposed file, on success the chosen one; after a cancel it is left as it
// was. Saving allows a new name, while opening demands an existing file. The suffix is added only
// when the user typed none.
bool RunParametricTableDialog(QWidget* owner, const std::string& title, std::string& path, bool save) {
  QFileDialog dialog(owner, QString::fromStdString(title));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("Parametric table files (*.par)"));
  dialog.setDefaultSuffix(QStringLiteral("PAR"));
  if (!path.empty()) dialog.selectFile(ToQt(path));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = FromQt(dialog.selectedFiles().first());
  return true;
}

}  // namespace

// Handlers already present for the Edit commands are kept as fallbacks, so whoever installs those
// must do so before this object is constructed.
TTableWindows::TTableWindows(TVOQ_D& window) : window_(window) {
  const struct {
    const char* item;
    int32_t kind;
  } items[] = {{"ParametricTable1", kParametricTableKind}, {"ParametricWindowButton1", kParametricTableKind},
               {"LookupTable1", kLookupTableKind},         {"LookupButton", kLookupTableKind},
               {"Arrays1", kArraysTableKind},              {"ArraysButton", kArraysTableKind},
               {"IntegralButton", kIntegralTableKind}};
  for (const auto& i : items) {
    // The handler runs long after the constructor has returned, so it captures its own copy of the
    // kind and not the loop reference into the local array.
    const int32_t kind = i.kind;
    window_.SetHandler(i.item, [this, kind] { ShowTableWindow(kind); });
  }
  // Linear Regression fits columns of any table window that exists.
  window_.SetHandler("LinearRegression1", [this] { LinearRegression1Click(&window_); });
  window_.SetHandler("StoreParametricTable1", [this] { StoreParametricTable1Click(); });
  window_.SetHandler("RetrieveParametricTable1", [this] { RetrieveParametricTable1Click(); });
  // The Tables menu's row, column and table dialogs.
  // The row and column dialogs count as a change whatever their answer;
  // deleting a parametric table does when it is confirmed.
  window_.SetHandler("InsertDeleteRuns1", [this] {
    TableDialogCommand(kParametricTableKind, [this] {
      TInsertRunsDlg(kParametricTableKind, &window_).exec();
      MarkDocumentChanged();
    });
  });
  window_.SetHandler("InsertDeleteLookupRows1", [this] {
    TableDialogCommand(kLookupTableKind, [this] {
      TInsertRunsDlg(kLookupTableKind, &window_).exec();
      MarkDocumentChanged();
    });
  });
  window_.SetHandler("InsertDeleteLookupCols1", [this] {
    TableDialogCommand(kLookupTableKind, [this] {
      TInsertColsDlg(&window_).exec();
      MarkDocumentChanged();
    });
  });
  window_.SetHandler("DeleteParametricTable1", [this] {
    TableDialogCommand(kParametricTableKind, [this] {
      if (TDeleteTableDlg(kParametricTableKind, &window_).Execute() == 1) MarkDocumentChanged();
    });
  });
  window_.SetHandler("DeleteLookupTable1", [this] {
    TableDialogCommand(kLookupTableKind, [this] { TDeleteTableDlg(kLookupTableKind, &window_).Execute(); });
  });
  // New parametric tables, their variables and their values.
  window_.SetHandler("NewParametricTable1", [this] { NewParametricTable1Click(); });
  window_.SetHandler("NewTableButton1", [this] { NewParametricTable1Click(); });
  // The menu names no position and passes -1. The hook below passes the position it was called
  // with and false for tableChoice.
  window_.SetHandler("InsertDeleteVars1", [this] { InsertDeleteVars(-1, true); });
  window_.SetHandler("AlterValues1", [this] {
    TableDialogCommand(kParametricTableKind, [this] { ExecuteAlterValuesDlg(&window_); });
  });
  TableViewState.InsertVariables = [this](int32_t position) { InsertDeleteVars(position, false); };
  // New, Open and Save Lookup Table.
  window_.SetHandler("NewLookupTable1", [this] {
    TNewLookupDlg dialog(&window_);
    if (dialog.exec() == 1) {
      // After an accepted dialog the undo state is dropped and the command is added to a macro
      // being recorded; both precede showing the window. The document is marked changed below even
      // when the dialog was cancelled.
      dialog.Model().DiscardUndo();
      if (TablesState.MacroRecording) TablesState.MacroText += dialog.Model().MacroLine() + "\r\n";
      ShowTableWindow(kLookupTableKind);
    }
    MarkDocumentChanged();
  });
  window_.SetHandler("OpenLookupTable1", [this] {
    QFileDialog dialog(&window_, QStringLiteral("Open Lookup Table"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("VOQ Lookup files (*.LKT *.lkt)"),
                           QStringLiteral("Text Lookup files (*.TXT *.txt)"),
                           QStringLiteral("CSV data files (*.CSV *.csv)"), QStringLiteral("All types (*)")});
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<std::string> files;
    for (const QString& f : dialog.selectedFiles()) files.push_back(FromQt(f));
    // The error code is global, so it is cleared before the read to hide an older error and again
    // afterwards so that none from this read reaches a later command.
    CoreState.CalcErrorCode = 0;
    // OpenLookupFiles reports macro lines through this callback. Recording is tested for each
    // line, so nothing is collected unless a macro is being recorded.
    const int32_t read = OpenLookupFiles(files, [](const std::string& line) {
      if (TablesState.MacroRecording) TablesState.MacroText += line + "\r\n";
    });
    // With no file read, the solution flags and windows stay as they are.
    if (read > 0) {
      // The equations were discarded with the tables they read: the
      // solution no longer stands, and its windows go as after Load
      // Library (left up, they would list headings without values).
      ModelState.SolutionAvailable = false;
      ModelState.SolutionStarted = false;
      HideResidualsWindow();
      if (TGForm* solution = ShellState.WindowList[kSolutionWindow]) solution->Hide();
      ShowTableWindow(kLookupTableKind);
    }
    CoreState.CalcErrorCode = 0;
  });
  window_.SetHandler("SaveLookupTable1", [this] {
    QFileDialog dialog(&window_, QStringLiteral("Save Lookup Table"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("VOQ Lookup files (*.LKT *.lkt)"),
                           QStringLiteral("Text Lookup files (*.TXT *.txt)"),
                           QStringLiteral("CSV data files (*.CSV *.csv)"), QStringLiteral("All types (*)")});
    dialog.setDefaultSuffix(QStringLiteral("LKT"));
    const std::string current = CurrentLookupFileName();
    if (!current.empty()) dialog.selectFile(ToQt(current));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    CoreState.CalcErrorCode = 0;
    // Since the code was cleared just above, kMsgNoLookupTable here can only come from this save.
    // It is the one failure this handler itself turns into an alert.
    if (!SaveLookupTableAs(FromQt(dialog.selectedFiles().first())) && CoreState.CalcErrorCode == kMsgNoLookupTable)
      ShowAlert(GetMessageText(CoreState.CalcErrorCode), kAlertErrorOk, true);
    CoreState.CalcErrorCode = 0;
  });
  // The Edit menu's commands act on the active table window's grid; other
  // windows keep their own.
  for (const TEditCommand command : kEditCommands) {
    // Taken before SetHandler replaces it, and copied into the new handler, so each command still
    // reaches its former target when no table window is active.
    std::function<void()> previous = window_.Handler(command);
    window_.SetHandler(command, [this, previous, command] {
      // WindowTagToTableKind gives 0 for a window that holds no table, which sends the command to
      // the previous handler.
      const int32_t kind = WindowTagToTableKind(CoreState.ActiveChildWindow);
      TTableWindow* table = kind != 0 ? TableWindowOfKind(kind) : nullptr;
      if (table == nullptr || table->Grid().Form() == nullptr) {
        if (previous) previous();
        return;
      }
      // An open cell editor holds text the table does not have yet. It is committed first, and if
      // the commit is refused the command is dropped, leaving the editor open for correction.
      if (table->View()->Editor()->isVisible() && !table->View()->CommitEditor()) return;
      GridEditCommand(table->Grid(), command);
      AfterTableCommand(table, kind);
    });
  }
  // The file question is a replaceable function, so the store and retrieve commands can run with
  // another source for the path. Both treat an empty function as a cancel.
  AskParametricTableFile = [this](const std::string& title, std::string& path, bool save) {
    return RunParametricTableDialog(&window_, title, path, save);
  };
  // Store needs the parametric table window; a distributable program
  // neither stores nor retrieves tables.
  if (QMenu* tables = window_.Menu("Tables1")) {
    // The items are set each time the menu is about to open, so table commands need not update
    // them. Linear Regression asks for any table's data, whereas Store asks for the parametric
    // window itself.
    QObject::connect(tables, &QMenu::aboutToShow, tables, [this] {
      bool any = false;
      for (int32_t kind = 1; kind <= 4; ++kind) any = any || TablesState.TableForms[size_t(kind)] != nullptr;
      if (QAction* item = window_.Action("LinearRegression1")) item->setEnabled(any);
      if (QAction* store = window_.Action("StoreParametricTable1"))
        store->setEnabled(!CoreState.DistributableMode && ShellState.WindowList[kParametricTableWindow] != nullptr);
      if (QAction* retrieve = window_.Action("RetrieveParametricTable1"))
        retrieve->setEnabled(!CoreState.DistributableMode);
    });
  }
  // The main window routes no wheel or keys elsewhere while a table
  // dialog is open.
  TableViewState.DialogOpenChanged = [](bool open) { ShellState.DialogOpen = open; };
  SetMacroTableWindows(this);
}

// The hooks are global and InsertVariables captures this object, so they must not outlive it. The
// document file registration is withdrawn only if it still names this object; a successor that has
// registered meanwhile is left in place.
TTableWindows::~TTableWindows() {
  SetMacroTableWindows(nullptr);
  TableViewState.DialogOpenChanged = nullptr;
  TableViewState.InsertVariables = nullptr;
  if (files_ != nullptr && &DocumentFiles() == this) SetDocumentFileWindows(nullptr);
}

// Runs a dialog on a table of the given kind, or beeps when there is no such table. Both the cell
// editor and the grid's pending entry must be accepted before run is called. run may delete the
// table, so its form must be looked up again afterwards, which AfterTableCommand does.
void TTableWindows::TableDialogCommand(int32_t kind, const std::function<void()>& run) {
  TTableWindow* table = Window(kind);
  if (table == nullptr) {
    Platform().Beep();
    return;
  }
  if (table->View()->Editor()->isVisible() && !table->View()->CommitEditor()) return;
  if (table->Grid().RegisterEdit() == 0) return;
  run();
  AfterTableCommand(table, kind);
}

// Compiles the equations if needed and returns true only when that succeeded and the program unit
// uses at least one variable, since the table dialogs that follow choose among variables.
bool TTableWindows::CheckedWithVariables() {
  // A check that leaves the program's modes as a solve command expects.
  const bool checkOnly = ModelState.CheckOnlyMode;
  const bool withoutSolving = ModelState.CompileWithoutSolving;
  EnsureCompiled(false);
  ModelState.CheckOnlyMode = checkOnly;
  ModelState.CompileWithoutSolving = withoutSolving;
  // This empties the equation editor's undo history, so the user cannot undo back past the check.
  if (TEquationForm* equations = window_.EquationForm()) equations->Editor()->document()->clearUndoRedoStacks();
  if (CoreState.CalcErrorCode != 0 || !ModelState.EquationsCompiled) return false;
  // The current unit is preferred and the main unit is the fallback; with neither, the answer is
  // false.
  const TProgramUnitRecord* unit =
      ModelState.CurrentProgramUnit != nullptr ? ModelState.CurrentProgramUnit : ModelState.MainProgramUnit;
  return unit != nullptr && unit->UsedVariableCount > 0;
}

// A parametric table need not exist yet, so this does not go through TableDialogCommand, which
// would beep. Only a window already open has its cell editor committed.
void TTableWindows::NewParametricTable1Click() {
  if (!CheckedWithVariables()) return;
  if (TTableWindow* table = TableWindowOfKind(kParametricTableKind))
    if (table->View()->Editor()->isVisible() && !table->View()->CommitEditor()) return;
  if (ExecuteNewTableDlg(false, false, -1, &window_)) ShowTableWindow(kParametricTableKind);
  MarkDocumentChanged();
}

// The check comes before TableDialogCommand, so a failed compile ends the command before any
// window is created or cell edit committed.
void TTableWindows::InsertDeleteVars(int32_t position, bool tableChoice) {
  if (!CheckedWithVariables()) return;
  TableDialogCommand(kParametricTableKind, [this, position, tableChoice] {
    if (ExecuteNewTableDlg(true, tableChoice, position, &window_)) MarkDocumentChanged();
  });
}

// If the command deleted the table, its form is gone and the window has nothing to show. OnFreed
// empties the window list entry at once, while deleteLater keeps the object alive until control
// returns to the event loop, so callers still holding the pointer can finish.
void TTableWindows::AfterTableCommand(TTableWindow* table, int32_t kind) {
  if (TablesState.TableForms[size_t(kind)] != nullptr) {
    table->Refresh();
    return;
  }
  if (table->OnFreed) table->OnFreed();
  table->deleteLater();
}

// Registers this object in place of files and keeps only a pointer, so files must stay alive as
// long as calls are forwarded to it.
void TTableWindows::FollowDocumentFiles(DocumentFileWindows& files) {
  files_ = &files;
  SetDocumentFileWindows(this);
}

// Window creates whatever is missing, hidden, for each of the four kinds that has data. Kinds
// without a table are skipped.
void TTableWindows::OpenDocumentTableWindows() {
  for (int32_t kind = 1; kind <= 4; ++kind) {
    if (!TablesState.TableForms[size_t(kind)]) continue;
    if (TTableWindow* table = Window(kind)) {
      // A document read with Ctrl held reset the column widths; the
      // window takes them with its font.
      table->Grid().SetFont(table->logicalDpiX() > 0 ? table->logicalDpiX() : 96);
      table->Refresh();
    }
  }
}

void TTableWindows::RestoreMaximizedChild() {
  if (files_ != nullptr) files_->RestoreMaximizedChild();
}
void TTableWindows::HideEquations() {
  if (files_ != nullptr) files_->HideEquations();
}
void TTableWindows::ShowEquations() {
  if (files_ != nullptr) files_->ShowEquations();
}
void TTableWindows::SetDocumentCaption(const std::string& fileName) {
  if (files_ != nullptr) files_->SetDocumentCaption(fileName);
}
// The table and plot windows are opened before the plan is passed on, so that they exist when it
// is carried out.
void TTableWindows::ArrangeWindows(const TWindowArrangement& plan) {
  OpenDocumentTableWindows();
  OpenDocumentPlotWindow();
  if (files_ != nullptr) files_->ArrangeWindows(plan);
}

// Without a followed object there is no layout to report: this returns false and leaves info
// untouched, and ActiveLayoutWindow returns 0.
bool TTableWindows::WindowLayout(int32_t window, TWindowLayoutInfo& info) {
  return files_ != nullptr && files_->WindowLayout(window, info);
}

int32_t TTableWindows::ActiveLayoutWindow() {
  return files_ != nullptr ? files_->ActiveLayoutWindow() : 0;
}

// Returns the open window or makes a hidden one for a table that has data, and null if there is
// none. The range of kind is tested before it is used as an index. addSubWindow hands ownership to
// the work area, so the list entry is only a reference.
TTableWindow* TTableWindows::Window(int32_t kind) {
  if (TTableWindow* existing = TableWindowOfKind(kind)) return existing;
  if (kind < 1 || kind > 4 || !TablesState.TableForms[size_t(kind)]) return nullptr;
  const int32_t tag = TableKindToWindowTag(kind);
  auto* table = new TTableWindow(kind, nullptr);
  window_.MdiArea()->addSubWindow(table);
  table->Hide();
  ShellState.WindowList[size_t(tag)] = table;
  // The entry is cleared only while it still names this window. After a table is deleted, the old
  // window waits for deleteLater and a new one of the same kind may already be listed; the old
  // window's destroyed signal must not remove it.
  table->OnFreed = [table, tag] {
    if (ShellState.WindowList[size_t(tag)] == table) ShellState.WindowList[size_t(tag)] = nullptr;
  };
  QObject::connect(table, &QObject::destroyed, [table, tag] {
    if (ShellState.WindowList[size_t(tag)] == table) ShellState.WindowList[size_t(tag)] = nullptr;
  });
  return table;
}

// Does nothing when the table does not exist. The contents are refreshed before the window is
// shown, so it never comes up with outdated cells.
void TTableWindows::ShowTableWindow(int32_t kind) {
  TTableWindow* table = Window(kind);
  if (table == nullptr) return;
  table->Refresh();
  window_.ShowAndFocus(TableKindToWindowTag(kind));
}

void TTableWindows::ResetWindow(int32_t number) { ResetWindowParts(number); }

void TTableWindows::ResetResultWindows() {
  ClosePlotWindow();
  HideResidualsWindow();
  FreeDebugWindow();
  // The values it lists belong to the document that goes; the next
  // document's solve shows them again.
  if (TGForm* form = ShellState.WindowList[size_t(kSolutionWindow)]) form->Hide();
}

void TTableWindows::ResetOtherSettings() { ResetInsertArrayState(); }

// The order matters: the window goes first because its grid refers to the form, then the form
// disposes of its contents while its list still exists, then the form is destroyed and last the
// list. The entry is emptied before the delete, so no lookup can return a window being destroyed.
void TTableWindows::CloseTableWindows() {
  for (int32_t kind = 1; kind <= 4; ++kind) {
    if (TTableWindow* table = TableWindowOfKind(kind)) {
      ShellState.WindowList[size_t(TableKindToWindowTag(kind))] = nullptr;
      delete table;
    }
    if (TablesState.TableForms[size_t(kind)] && TablesState.TableLists[size_t(kind)])
      TablesState.TableForms[size_t(kind)]->DisposeAll();
    DestroyTableForm(kind);
    TablesState.TableLists[size_t(kind)].reset();
  }
}

void TTableWindows::FreeArraysWindow() { FreeArraysTable(ArraysWindow()); }

// Switches the extra row of sums on or off. With 10 rows in the table the grid has 10 + 1 + 0 = 11
// rows without it and 12 with it. The row count and row information are brought up to date before
// the columns are filled.
void TTableWindows::ApplyTableSumRow(bool on) {
  TTableForm* f = TablesState.TableForms[1].get();
  if (f == nullptr) return;
  f->SumRowShown = on ? 1 : 0;
  f->GridRowCount = TablesState.TableRowCounts[1] + 1 + f->SumRowShown;
  f->ManageRowInfo();
  if (on)
    for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next) f->FillSumAvg(c->ColumnNumber);
  if (TTableWindow* table = TableWindowOfKind(kParametricTableKind)) table->Refresh();
}

int32_t TTableWindows::ScreenPixelsPerInch() { return Fonts().ScreenPixelsPerInch(); }

void TTableWindows::ApplyEquationFontSettings() {
  if (TEquationForm* equations = window_.EquationForm()) equations->FormResize();
}

void TTableWindows::ApplyEquationsFont() {
  if (TEquationForm* equations = window_.EquationForm()) equations->SetFontInfo();
}

void TTableWindows::StoreParametricTable1Click() {
  TTableWindow* table = TableWindowOfKind(kParametricTableKind);
  TTableForm* form = TablesState.TableForms[size_t(kParametricTableKind)].get();
  if (table == nullptr || form == nullptr) return;
  // The proposed name is the form's TableName unless TabIndex picks a valid caption. With captions
  // "Runs A" and "Runs B" and TabIndex 1, the dialog opens with "Runs B.par"; an index outside the
  // list keeps TableName.
  std::string path = form->TableName;
  if (form->TabIndex >= 0 && size_t(form->TabIndex) < form->TabCaptions.size())
    path = form->TabCaptions[size_t(form->TabIndex)];
  path += ".par";
  if (!AskParametricTableFile || !AskParametricTableFile("Store Parametric Table in File", path, true)) return;
  // The table window is itself the work area's child window: its geometry
  // is the outer rectangle the file keeps (its parent is the work area's
  // viewport, which must neither be stored nor moved).
  form->WindowTop = table->y();
  form->WindowLeft = table->x();
  form->WindowWidth = table->width();
  form->WindowHeight = table->height();
  StoreTable(*form, path, window_.FileName);
  // The chosen folder joins the search path, so files beside the stored table can be found later
  // by name.
  AddSearchDirectory(TableFolderOf(path));
}

// The folder is added to the search path before the file is read, and stays there even if the read
// fails. MarkDocumentChanged is handed over as a function for RetrieveStoredTable to call.
void TTableWindows::RetrieveParametricTable1Click() {
  std::string path;
  if (!AskParametricTableFile || !AskParametricTableFile("Retrieve Parametric Table from File", path, false)) return;
  AddSearchDirectory(TableFolderOf(path));
  if (!RetrieveStoredTable(path, window_.FileName, MarkDocumentChanged)) return;
  // The form is looked up only after the read, because retrieving can create or replace the
  // parametric table and an earlier pointer might be stale.
  TTableForm* form = TablesState.TableForms[size_t(kParametricTableKind)].get();
  ShowTableWindow(kParametricTableKind);
  TTableWindow* table = TableWindowOfKind(kParametricTableKind);
  // Only a positive stored width and height are applied; otherwise the window keeps its present
  // place and size. The coordinates are relative to the work area, matching those that the store
  // command writes.
  if (form != nullptr && table != nullptr && form->WindowWidth > 0 && form->WindowHeight > 0) {
    table->setGeometry(form->WindowLeft, form->WindowTop, form->WindowWidth, form->WindowHeight);
  }
  if (table != nullptr) table->Refresh();
}

// Returns true when there is nothing to commit, that is, with no parametric window or no form
// behind it. False means the grid refused the pending entry, and the caller should not go on to
// use the table.
bool CommitParametricTableEdit() {
  TTableWindow* table = TableWindowOfKind(kParametricTableKind);
  if (table == nullptr || table->Grid().Form() == nullptr) return true;
  return table->Grid().RegisterEdit() != 0;
}

// The table windows the macro commands and the Calculate commands reach
// (shell/macro_table_windows.h), kept here with the windows they follow.

void SetMacroTableWindows(TTableWindows* tables) { ShellState.Seams.MacroTableWindows = tables; }

// Brings a table window in line after a macro or Calculate command. With show it is refreshed and
// focused; without it the window is only refreshed, and if it had to be created it stays hidden.
// Nothing happens for an unknown kind, a table without data, or while no TTableWindows is
// registered.
void FollowMacroTables(int32_t kind, bool show) {
  if (ShellState.Seams.MacroTableWindows == nullptr || kind < 1 || kind > 4 || !TablesState.TableForms[size_t(kind)])
    return;
  if (show) {
    ShellState.Seams.MacroTableWindows->ShowTableWindow(kind);
  } else if (TTableWindow* table = ShellState.Seams.MacroTableWindows->Window(kind)) {
    table->Refresh();
  }
}

}  // namespace voq
