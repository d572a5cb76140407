#include "shell/calculate_menu.h"

#include <QAbstractScrollArea>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "core/core_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "diagram/qt/diagram_form.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/solution_listing.h"
#include "platform/qt/qt_platform.h"
#include "plots/qt/plot_form.h"
#include "qtbase/gform.h"
#include "qtbase/qt_text.h"
#include "shell/add_help_dlg.h"
#include "shell/equations_form.h"
#include "shell/formatted_equations_window.h"
#include "shell/macro_table_windows.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/result_windows.h"
#include "shell/shell_state.h"
#include "shell/solution_window.h"
#include "shell/table_windows.h"
#include "tables/arrays_table.h"
#include "tables/qt/save_append_dlg.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {
TGForm* WindowInSlot(int window) {
  return window >= 1 && static_cast<size_t>(window) < ShellState.WindowList.size()
             ? ShellState.WindowList[static_cast<size_t>(window)]
             : nullptr;
}
}  // namespace

TCalculateMenu::TCalculateMenu(TVOQ_D& window)
    : QObject(&window),
      window_(window),
      minMaxDialog_(&window),
      uncertaintyDialog_(&window),
      commands_(*this, recorder_, window.Calculating),
      addHelpDlg_(new TAddHelpDlg(&window)) {
  setObjectName(QStringLiteral("CalculateMenu"));
  recorder_.target = &textRecorder_;
  saveDialog_.parent = &window;
  commands_.SetSaveAppendDialog(&saveDialog_);
  SetSaveTableResultsDialog(&saveDialog_);
  solveTableDialog_.parent = &window;
  solveTableDialog_.OpenChanged = [](bool open) { ShellState.DialogOpen = open; };
  commands_.SetSolveTableDialog(&solveTableDialog_);
  SetMinMaxDialogView(&minMaxDialog_);
  SetUncertaintyDialogView(&uncertaintyDialog_);
  addHelpDlg_->hide();
  const struct {
    const char* name;
    void (TCalculateCommands::*command)();
  } items[] = {
      {"Solve1", &TCalculateCommands::Solve1Click},
      {"SolveButton1", &TCalculateCommands::Solve1Click},
      {"ChecKFormat1", &TCalculateCommands::CheckFormat1Click},
      {"CheckButton1", &TCalculateCommands::CheckFormat1Click},
      {"SolveTable1", &TCalculateCommands::SolveTable1Click},
      {"SolveTableButton1", &TCalculateCommands::SolveTable1Click},
      {"MinMax1", &TCalculateCommands::MinMax1Click},
      {"MinMaxButton1", &TCalculateCommands::MinMax1Click},
      {"MinMaxTable1", &TCalculateCommands::MinMaxTable1Click},
      {"UncertaintyPropagation1", &TCalculateCommands::UncertaintyPropagation1Click},
      {"UncertaintyPropagationTable1", &TCalculateCommands::UncertaintyPropagationTable1Click},
      {"UpdateGuesses1", &TCalculateCommands::UpdateGuesses1Click},
      {"UpdateGuessesButton1", &TCalculateCommands::UpdateGuesses1Click},
      {"ResetGuesses1", &TCalculateCommands::ResetGuesses1Click},
  };
  for (const auto& item : items) {
    auto command = item.command;
    window.SetHandler(item.name, [this, command] { (commands_.*command)(); });
  }
  // The Residuals window from the Windows menu and its tool button, while
  // a solution (or the last iteration's values) exists.
  for (const char* name : {"Residuals1", "ResButton"}) {
    window.SetHandler(name, [] { ResidualsCommand(); });
  }
}

TCalculateMenu::~TCalculateMenu() {
  if (SaveTableResultsQuestion() == &saveDialog_) SetSaveTableResultsDialog(nullptr);
  SetMinMaxDialogView(nullptr);
  SetUncertaintyDialogView(nullptr);
}

void TCalculateMenu::SetMacroRecorder(MacroRecorder* recorder) {
  recorder_.target = recorder != nullptr ? recorder : &textRecorder_;
}

TGForm* TCalculateMenu::SolutionWindow() {
  if (ShellState.WindowList[kSolutionWindow] == nullptr) {
    TGForm* form = CreateSolutionWindow();
    window_.MdiArea()->addSubWindow(form);
    form->Hide();
    ShellState.WindowList[kSolutionWindow] = form;
    // The slot empties when the window goes.
    connect(form, &QObject::destroyed, this, [form] {
      if (ShellState.WindowList[kSolutionWindow] == form) ShellState.WindowList[kSolutionWindow] = nullptr;
    });
  }
  return ShellState.WindowList[kSolutionWindow];
}

bool TCalculateMenu::WindowExists(int window) {
  // A table window exists once its table is made ($IntegralTable makes the
  // Integral table while compiling); its view comes when it is first shown.
  const int32_t kind = WindowTagToTableKind(window);
  return WindowInSlot(window) != nullptr || (kind != 0 && TablesState.TableForms[size_t(kind)] != nullptr);
}

bool TCalculateMenu::IsShown(int window) {
  TGForm* form = WindowInSlot(window);
  return form != nullptr && form->IsShown;
}

void TCalculateMenu::CloseWindow(int window) {
  if (TGForm* form = WindowInSlot(window)) form->Hide();
}

void TCalculateMenu::ScrollToTopLeft(int window) {
  TGForm* form = WindowInSlot(window);
  auto* area = form != nullptr ? qobject_cast<QAbstractScrollArea*>(form->widget()) : nullptr;
  if (area == nullptr) return;
  area->verticalScrollBar()->setValue(0);
  area->horizontalScrollBar()->setValue(0);
}

void TCalculateMenu::CloseFormattedEquations() { CloseWindow(kFormattedEquationsWindow); }

void TCalculateMenu::StatementsRead() { RedrawFormattedEquations(); }

void TCalculateMenu::ShowWindow(int window) {
  if (window == kSolutionWindow) SolutionWindow();
  // A table made by the calculation gets its view, showing its rows.
  if (const int32_t kind = WindowTagToTableKind(window); kind != 0) FollowMacroTables(kind, false);
  window_.ShowWindow(window);
}

void TCalculateMenu::BringToFront(int window) {
  TGForm* form = WindowInSlot(window);
  if (form == nullptr) return;
  form->raise();
  window_.MdiArea()->setActiveSubWindow(form);
  CoreState.ActiveChildWindow = window;
}

void TCalculateMenu::ReleaseDebugWindow() {
  TGForm* debug = ShellState.WindowList[kDebugWindow];
  if (debug == nullptr) return;
  ShellState.WindowList[kDebugWindow] = nullptr;
  debug->deleteLater();
}

void TCalculateMenu::SetSolutionCaption(const std::string& caption) {
  SolutionWindow()->setWindowTitle(QString::fromStdString(caption));
}

bool TCalculateMenu::SolutionHasVariables() { return VarinSolution(); }

bool TCalculateMenu::CommitTableEdit() { return CommitParametricTableEdit(); }

bool TCalculateMenu::SaveDialog::Execute(const std::string& caption, std::string& fileName, bool& append) {
  TSaveAppendDlg dialog(parent);
  dialog.setWindowTitle(ToQt(caption));
  if (dialog.exec() != 1) return false;
  fileName = dialog.FileName();
  append = dialog.Append();
  return true;
}

void TCalculateMenu::ShowArraysTable(bool bringToFront) { voq::ShowArraysTable(bringToFront, ArraysWindow()); }

void TCalculateMenu::DisposeTableUndo() {
  if (TTableForm* parametric = TablesState.TableForms[size_t(kParametricTableKind)].get()) parametric->DisposeUndo();
}

void TCalculateMenu::RepaintParametricTable() {
  // The grid is painted by the window's view, which an update of the
  // window itself does not reach.
  if (auto* table = dynamic_cast<TTableWindow*>(WindowInSlot(kParametricTableWindow))) {
    table->Refresh();
  } else if (TGForm* form = WindowInSlot(kParametricTableWindow)) {
    form->update();
  }
  // Curves linked to the table follow its new values.
  if (TPlotForm* plot = PlotWindow()) plot->CheckHotWire();
}

void TCalculateMenu::SetUncertColWidths() {
  if (auto* table = dynamic_cast<TTableWindow*>(WindowInSlot(kParametricTableWindow))) {
    table->Grid().SetUncertColWidths();
    table->Refresh();
  }
}

bool TCalculateMenu::CommitDiagramInput() {
  TDiagramForm* form = DiagramFormWindow();
  return form == nullptr || form->UnloadHide();
}

bool TCalculateMenu::DiagramHasInput() {
  TDiagramForm* form = DiagramFormWindow();
  return form != nullptr && form->HasInput();
}

bool TCalculateMenu::DiagramHasInputOrOutput() {
  TDiagramForm* form = DiagramFormWindow();
  return form != nullptr && form->HasInputorOutput();
}

void TCalculateMenu::ActivateDiagram() {
  if (TDiagramForm* form = DiagramFormWindow()) form->FormActivate();
}

void TCalculateMenu::RepaintDiagram() {
  if (TDiagramForm* form = DiagramFormWindow()) form->Repaint();
}

void TCalculateMenu::RepaintEquations() {
  if (window_.EquationForm() != nullptr) window_.EquationForm()->Editor()->viewport()->update();
}

void TCalculateMenu::ShowDebugWindow(TProgramUnitRecord* unit, int mode) { OpenDebugWindow(unit, mode); }

void TCalculateMenu::BringDebugWindowToFront() { RaiseDebugWindow(); }

void TCalculateMenu::ShowWarningsList() {
  addHelpDlg_->ShowWarnings();
  addHelpDlg_->exec();
}

}  // namespace voq
