// The members of the main window that make the child windows or reach
// into them. The frame itself (main_window.cpp: menus, tool bar, hooks)
// includes no child window, so a window may include main_window.h without
// closing a circle through the frame.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "core/calc_state.h"
#include "core/edit_commands.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/window_registry.h"
#include "model/display_fonts.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "plots/qt/plot_form.h"
#include "shell/calculate_menu.h"
#include "shell/compiling_window.h"
#include "shell/equations_form.h"
#include "shell/insert_array_dlg.h"
#include "shell/library_menus.h"
#include "shell/macro_host_shell.h"
#include "shell/main_window.h"
#include "shell/menu_updates.h"
#include "shell/options_dialogs.h"
#include "shell/plot_window.h"
#include "shell/print_command.h"
#include "shell/progress_view.h"
#include "shell/search_dialogs.h"
#include "shell/unit_dialogs.h"
#include "shell/var_info_dlg.h"

namespace voq {

namespace {

// The Edit menu's commands on the Equations window's editor.
void EditorCommand(QPlainTextEdit& editor, TEditCommand command) {
  switch (command) {
    case TEditCommand::Undo:
      editor.undo();
      return;
    case TEditCommand::Cut:
      editor.cut();
      return;
    case TEditCommand::Copy:
      editor.copy();
      return;
    case TEditCommand::Paste:
      editor.paste();
      return;
    case TEditCommand::Clear:
      editor.textCursor().removeSelectedText();
      return;
    case TEditCommand::SelectAll:
      editor.selectAll();
      return;
  }
}

}  // namespace

void TVOQ_D::MakeChildWindows() {
  equations_ = new TEquationForm;
  mdi_->addSubWindow(equations_);
  equations_->resize(620, 420);
  equations_->Hide();
  BuildEditCommands();
  compiling_ = new TCompiling(this);
  progress_ = new TProgressView(this);
  calculateMenu_ = new TCalculateMenu(*this);
  ShellState.WindowList.assign(WindowSlotCount(), nullptr);
  ShellState.WindowList[kEquationsWindow] = equations_;
}

void TVOQ_D::InstallChildWindowCommands() {
  InstallPrintCommand(*this);
  InstallUnitCommands(*this);
  InstallOptionsDialogs(*this);
  InstallVarInfoCommand(*this);
  InstallSearchCommands(*this);
  InstallInsertArrayCommand(*this);
  InstallMacroCommands(*this);
  InstallMenuUpdates(*this);
  InstallLibraryMenus(*this);
}

void TVOQ_D::ConnectChildWindows() {
  // The library menus' hooks and the Function Information dialog's start.
  ConnectLibraryMenuCommands();
}

void TVOQ_D::BuildEditCommands() {
  // Undo, Cut, Copy, Paste, Clear and Select All act on the Equations
  // window when it is the active window; Cut, Copy and Clear need a
  // selection there.
  auto editor = [this]() -> QPlainTextEdit* {
    return CoreState.ActiveChildWindow == kEquationsWindow || mdi_->activeSubWindow() == equations_
               ? equations_->Editor()
               : nullptr;
  };
  for (const TEditCommand command : kEditCommands) {
    SetHandler(command, [editor, command] {
      if (QPlainTextEdit* e = editor()) {
        EditorCommand(*e, command);
        return;
      }
      // No window took the command: the alert names it by its item's name
      // without the trailing "1".
      const std::string name = EditCommandItemName(command);
      ShowAlert("\"" + name.substr(0, name.size() - 1) + "\" is not yet available.", kAlertInfoOk, false);
    });
  }
  // The Edit menu's captions and enabling by the active window are the
  // menu updates' (InstallMenuUpdates).
  // Windows > Solution shows the window while a solution (or the last
  // iteration's values) exists, also after it was closed.
  SetHandler("Solution1", [this] {
    if (WindowExists(kSolutionWindow) && (ModelState.SolutionAvailable || ModelState.SolutionStarted)) {
      ShowAndFocus(kSolutionWindow);
    } else {
      ShowAlert("\"Solution\" is not yet available.", kAlertInfoOk, false);
    }
  });
}

void TVOQ_D::InstallHostServices(QtPlatform& platform) {
  platform_ = &platform;
  SetPlatform(&platform);
  SetWindows(this);
  SetEquationsEditor(equations_);
  SetCommentPainter(equations_);
  SetCompilingWindow(compiling_);
  SetProgressView(progress_);
  SetSolveSequenceServices(calculateMenu_);
  SetFontFactory(&fonts_);
  CreateDisplayFonts();
}

void TVOQ_D::FillHost(THost& host) {
  host.Windows = this;
  host.Equations = equations_;
  host.Comments = equations_;
  host.Compiling = compiling_;
  host.Progress = progress_;
  host.SolveWindows = calculateMenu_;
  host.Fonts = &fonts_;
}

CalculateWindows* TVOQ_D::CalculateMenuWindows() const { return calculateMenu_; }

SolveSequenceServices* TVOQ_D::CalculateMenuServices() const { return calculateMenu_; }

bool TVOQ_D::EquationsSelection() const { return equations_->Editor()->textCursor().hasSelection(); }

bool TVOQ_D::PlotWindowTakesEnter(QObject* target) {
  TPlotForm* plot = PlotWindow();
  auto* widget = qobject_cast<QWidget*>(target);
  if (plot != nullptr && plot->isVisible() && mdi_->activeSubWindow() == plot && widget != nullptr &&
      (widget == plot || plot->isAncestorOf(widget))) {
    plot->CommitFocusedEdit();
    return true;
  }
  return false;
}

void TVOQ_D::SelectEquationsText(int32_t start, int32_t end, int32_t line) {
  equations_->Memo->ScrollToRange(start, end, line);
}

}  // namespace voq
