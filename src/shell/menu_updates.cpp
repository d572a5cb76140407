#include "shell/menu_updates.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>

#include "core/calc_state.h"
#include "core/edit_commands.h"
#include "core/help_pages.h"
#include "core/program_flags.h"
#include "core/window_registry.h"
#include "diagram/qt/diagram_form.h"
#include "documents/distributable_info.h"
#include "documents/library_commands.h"
#include "documents/print_setup.h"
#include "documents/shell_commands.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "plotcalc/xyz_grid.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "qtbase/gform.h"
#include "qtbase/qt_text.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/menu_states.h"
#include "session/session_state.h"
#include "shell/add_help_dlg.h"
#include "shell/calculate_menu.h"
#include "shell/diagram_edit_input.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/plot_edit_commands.h"
#include "shell/plot_window.h"
#include "shell/print_surfaces.h"
#include "shell/result_windows.h"
#include "shell/shell_state.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// The Diagram Window item: a plain item with Ctrl+D while the diagram has
// no child windows, else a submenu of the main diagram and its hot areas,
// built again only when their number changed.
void UpdateDiagramSubmenu(TVOQ_D& window) {
  QAction* item = window.Action(WindowRegistration(kDiagramWindow).MenuItem);
  if (item == nullptr) return;
  const std::vector<TDiagramMenuItem> items =
      DiagramSubmenu(ShellState.Seams.DiagramMenu != nullptr ? ShellState.Seams.DiagramMenu->HotAreas()
                                                             : std::vector<TDiagramHotArea>{});
  QMenu* submenu = item->menu();
  if (items.empty()) {
    if (submenu != nullptr) {
      item->setMenu(nullptr);
      delete submenu;
      item->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    }
    return;
  }
  if (submenu != nullptr && submenu->actions().size() == qsizetype(items.size())) return;
  if (submenu == nullptr) {
    submenu = new QMenu(&window);
    submenu->setObjectName(QStringLiteral("DiagramWindowMenu"));
    item->setMenu(submenu);
  }
  submenu->clear();
  item->setShortcut(QKeySequence());
  for (const TDiagramMenuItem& entry : items) {
    QAction* action = submenu->addAction(ToQt(entry.Caption));
    if (entry.Tag == 0) {
      action->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
      action->setShortcutContext(Qt::WindowShortcut);
    }
    const int32_t tag = entry.Tag;
    QObject::connect(action, &QAction::triggered, &window, [tag] {
      if (ShellState.Seams.DiagramMenu != nullptr) ShellState.Seams.DiagramMenu->ShowDiagramWindow(tag);
    });
  }
}

void Apply(TVOQ_D& window, const char* name, const TMenuItemState& state) {
  QAction* action = window.Action(name);
  if (action == nullptr) return;
  if (!state.Caption.empty()) action->setText(ToQt(state.Caption));
  action->setEnabled(state.Enabled);
}

void Enable(TVOQ_D& window, const std::string& name, bool enabled) {
  if (QAction* action = window.Action(name)) action->setEnabled(enabled);
}

// The active child window's number: the multiple-document area's active
// window, else the one the idle hook noted; 0 when none exists.
int32_t ActiveTag(TVOQ_D& window) {
  if (auto* form = dynamic_cast<TGForm*>(window.MdiArea()->activeSubWindow())) return form->Tag;
  const int32_t tag = CoreState.ActiveChildWindow;
  return tag >= 1 && size_t(tag) < ShellState.WindowList.size() && ShellState.WindowList[size_t(tag)] != nullptr ? tag
                                                                                                                 : 0;
}

// A table window exists once its table is made: the Integral table of a
// solve has no view until it is first shown.
bool TableExists(int32_t tag) {
  const int32_t kind = WindowTagToTableKind(tag);
  return ShellState.WindowList[size_t(tag)] != nullptr ||
         (kind != 0 && TablesState.TableForms[size_t(kind)] != nullptr);
}

TEditMenuInput EditInput(TVOQ_D& window) {
  TEditMenuInput in;
  in.Tag = ActiveTag(window);
  in.HasActiveChild = in.Tag != 0;
  in.Distributable = CoreState.DistributableMode;
  in.ClipboardText = !QApplication::clipboard()->text().isEmpty();
  if (in.Tag == kEquationsWindow) {
    QPlainTextEdit* editor = window.EquationForm()->Editor();
    in.EditorSelection = editor->textCursor().hasSelection();
    in.EditorCanUndo = editor->document()->isUndoAvailable();
  }
  if (in.Tag == kPlotWindow) FillPlotEditInput(in);
  if (auto* diagram = dynamic_cast<TDiagramForm*>(window.MdiArea()->activeSubWindow()))
    FillDiagramEditInput(in, *diagram);
  if (auto* table = WindowAs<TTableWindow>(in.Tag)) {
    if (TTableForm* form = table->Grid().Form()) {
      in.Selection = {form->Selection.Left, form->Selection.Top, form->Selection.Right, form->Selection.Bottom};
      in.GridColCount = form->GridColCount;
      in.GridRowCount = form->GridRowCount;
      in.TableHasUndo = form->HasUndo();
      in.GridFocused = table->View() != nullptr && table->View()->hasFocus();
      in.ShiftHeld = table->Grid().ShiftHeld || Platform().ShiftKeyDown();
    }
  }
  return in;
}

const TMenuItemState& EditItemState(const TEditMenuState& s, TEditCommand command) {
  switch (command) {
    case TEditCommand::Undo:
      return s.Undo;
    case TEditCommand::Cut:
      return s.Cut;
    case TEditCommand::Copy:
      return s.Copy;
    case TEditCommand::Paste:
      return s.Paste;
    case TEditCommand::Clear:
      return s.Clear;
    case TEditCommand::SelectAll:
      return s.SelectAll;
  }
  return s.Undo;
}

void ApplyEdit(TVOQ_D& window, const TEditMenuState& s) {
  for (const TEditCommand command : kEditCommands)
    Apply(window, EditCommandItemName(command), EditItemState(s, command));
  Apply(window, "InsertModifyArray1", s.InsertModifyArray);
  if (s.ButtonsFollow) {
    Enable(window, "Cutbutton1", s.Cut.Enabled);
    Enable(window, "CopyButton1", s.Copy.Enabled);
    Enable(window, "PasteButton1", s.Paste.Enabled);
  }
}

bool AnyTableWindow() {
  return TableExists(kParametricTableWindow) || TableExists(kLookupTableWindow) || TableExists(kArraysTableWindow) ||
         TableExists(kIntegralTableWindow);
}

int32_t PlotCount() { return ShellState.WindowList[kPlotWindow] != nullptr ? int32_t(PlotsState.PlotList.size()) : 0; }

// The system's page set-up dialog over the printer Print Setup chose last.
class TQtPrintSetupDialog : public PrintSetupDialog {
 public:
  explicit TQtPrintSetupDialog(QWidget* owner) : owner_(owner) {}
  bool PrinterExists() override { return !QPrinterInfo::availablePrinters().isEmpty(); }
  bool Execute(TPrintSetupChoice& choice) override {
    QPrinterInfo info = QPrinterInfo::printerInfo(ToQt(choice.Printer));
    if (info.isNull()) info = QPrinterInfo::defaultPrinter();
    QPrinter printer(info, QPrinter::HighResolution);
    ApplyPrintSetupPage(printer, choice);
    printer.setCopyCount(std::max(choice.Copies, 1));
    QPageSetupDialog dialog(&printer, owner_);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice.Printer = FromQt(printer.printerName());
    choice.Copies = printer.copyCount();
    TakePrintSetupPage(printer.pageLayout(), choice);
    return true;
  }

 private:
  QWidget* owner_;
};

// The main window's side of Load Library.
class TQtLibraryWindows : public LibraryCommandWindows {
 public:
  explicit TQtLibraryWindows(TVOQ_D& window) : window_(window) {}
  ~TQtLibraryWindows() override {
    while (busy_ > 0) SetBusyCursor(false);
  }
  void HideResultWindows() override {
    for (int32_t tag : {kSolutionWindow, kResidualsWindow})
      if (ShellState.WindowList[size_t(tag)] != nullptr) ShellState.WindowList[size_t(tag)]->Hide();
  }
  void SetBusyCursor(bool busy) override {
    if (busy) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      ++busy_;
    } else if (busy_ > 0) {
      QApplication::restoreOverrideCursor();
      --busy_;
    }
  }
  void GetEquationsSelection(int32_t& start, int32_t& length) override {
    const QTextCursor cursor = window_.EquationForm()->Editor()->textCursor();
    start = cursor.anchor();
    length = cursor.position() - cursor.anchor();
  }
  void SetEquationsSelection(int32_t start, int32_t length) override {
    QPlainTextEdit* editor = window_.EquationForm()->Editor();
    QTextCursor cursor = editor->textCursor();
    const int end = editor->document()->characterCount() - 1;
    cursor.setPosition(std::clamp(start, 0, end));
    cursor.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
  }
  void ShowEquations() override {
    window_.EquationForm()->Editor()->setVisible(true);
    window_.EquationForm()->Editor()->viewport()->update();
  }
  void RebuildLibraryHelpMenu() override {
    if (ShellCommands().BuildLibraryHelpMenu) ShellCommands().BuildLibraryHelpMenu();
  }

 private:
  TVOQ_D& window_;
  int busy_ = 0;
};

// A menu item's key works only while its item is enabled, and the items
// are set when their menu opens. Before a key that may be a menu item's
// (Ctrl or Alt held, or a function key) reaches the main window's
// shortcuts, the menus without side effects on opening are brought up to
// date, so a key follows the program as the opened menu would.
class TShortcutMenuRefresh : public QObject {
 public:
  explicit TShortcutMenuRefresh(TVOQ_D& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || window_.InCalculation() || !target->isWidgetType()) return false;
    if (static_cast<QWidget*>(target)->window() != &window_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
    if (!functionKey && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) return false;
    for (const char* name : {"Edit1", "Search1", "Calculate1", "Window1", "Tables1", "Plot1"}) {
      if (QMenu* menu = window_.Menu(name)) emit menu->aboutToShow();
    }
    return false;
  }

 private:
  TVOQ_D& window_;
};

}  // namespace

void InstallMenuUpdates(TVOQ_D& window) {
  TVOQ_D* w = &window;
  qApp->installEventFilter(new TShortcutMenuRefresh(window));
  QObject::connect(window.Menu("Edit1"), &QMenu::aboutToShow, w, [w] { ApplyEdit(*w, EditMenuState(EditInput(*w))); });
  // The Search menu's opening handler is the search commands' own
  // (TSearchCommands::Search1Click, over SearchMenuState).
  QObject::connect(window.Menu("Window1"), &QMenu::aboutToShow, w, [w] {
    TWindowMenuInput in;
    in.SolutionAvailable = ModelState.SolutionAvailable;
    in.SolutionStarted = ModelState.SolutionStarted;
    in.CheckOnlyStarted = SessionState.CheckOnlyStarted;
    in.ParametricExists = TableExists(kParametricTableWindow);
    in.LookupExists = TableExists(kLookupTableWindow);
    in.ArraysExists = TableExists(kArraysTableWindow);
    in.IntegralExists = TableExists(kIntegralTableWindow);
    in.PlotCount = PlotCount();
    in.Distributable = CoreState.DistributableMode;
    // The open model's options, which hid its editor windows or offered its
    // lookup tables: the menu must not undo what the model chose.
    if (in.Distributable) {
      in.ModelShowsEquations = CurrentModelOption(kOptEquationsVisible);
      in.ModelShowsFormatted = CurrentModelOption(kOptFormattedVisible);
      in.ModelLookup = CurrentModelOption(kOptLookupTable);
    }
    in.DebugExists = ShellState.WindowList[kDebugWindow] != nullptr;
    if (in.DebugExists) in.DebugCaption = FromQt(ShellState.WindowList[kDebugWindow]->windowTitle());
    in.WarningsPending = ModelState.WarningsPending;
    const TWindowMenuState s = WindowMenuState(in);
    if (s.EquationsTouched) {
      Apply(*w, "Equations1", s.Equations);
      Enable(*w, "EqnWindowButton1", s.Equations.Enabled);
    }
    for (const auto& [number, enabled] : s.Registered) {
      const TWindowRegistration& entry = WindowRegistration(number);
      Enable(*w, entry.MenuItem, enabled);
      if (*entry.Button != '\0') Enable(*w, entry.Button, enabled);
    }
    Apply(*w, "Solution1", s.Solution);
    Apply(*w, "Residuals1", s.Residuals);
    Enable(*w, "ResButton", s.Residuals.Enabled);
    Apply(*w, "ParametricTable1", s.ParametricTable);
    Apply(*w, "Arrays1", s.Arrays);
    Apply(*w, "LookupTable1", s.LookupTable);
    Apply(*w, "IntegralTable1", s.IntegralTable);
    Apply(*w, "PlotWindows1", s.PlotWindows);
    Apply(*w, "DebugWindow1", s.DebugWindow);
    Apply(*w, "Warnings1", s.Warnings);
    UpdateDiagramSubmenu(*w);
  });
  QObject::connect(window.Menu("Options1"), &QMenu::aboutToShow, w, [w] {
    // Opening the Options menu counts as a change: its dialogs change the
    // document's settings without passing through the editor.
    MarkDocumentChanged();
    const bool diagram = ActiveTag(*w) == kDiagramWindow;
    TDiagramForm* shown = dynamic_cast<TDiagramForm*>(w->MdiArea()->activeSubWindow());
    if (shown == nullptr) shown = DiagramFormWindow();
    const bool toolBar = shown != nullptr && shown->Edit.EditMode;
    const TOptionsMenuState s = OptionsMenuState(diagram, toolBar, CoreState.DistributableMode);
    Apply(*w, "ShowDiagramToolBar", s.ShowDiagramToolBar);
    for (const char* name : {"UnitSystem1", "UnitConversionInfo1", "StopCriteria1", "Preferences1", "DefaultInfo1"})
      Enable(*w, name, s.OthersEnabled);
  });
  QObject::connect(window.Menu("Calculate1"), &QMenu::aboutToShow, w, [w] {
    TCalculateMenuInput in;
    in.ComplexMode = ModelState.Preferences.ComplexMode != 0;
    in.Distributable = CoreState.DistributableMode;
    in.ParametricExists = TableExists(kParametricTableWindow);
    in.HasVariables = ModelState.MainProgramUnit != nullptr && ModelState.CurrentProgramUnit != nullptr &&
                      ModelState.CurrentProgramUnit->UsedVariableCount > 0;
    in.SolutionAvailable = ModelState.SolutionAvailable;
    for (const auto& [name, enabled] : CalculateMenuState(in)) Enable(*w, name, enabled);
  });
  QObject::connect(window.Menu("Tables1"), &QMenu::aboutToShow, w, [w] {
    TTablesMenuInput in;
    in.ParametricExists = TableExists(kParametricTableWindow);
    in.LookupExists = TableExists(kLookupTableWindow);
    in.AnyTableExists = AnyTableWindow();
    in.Distributable = CoreState.DistributableMode;
    for (const auto& [name, enabled] : TablesMenuState(in)) Enable(*w, name, enabled);
  });
  QObject::connect(window.Menu("Plot1"), &QMenu::aboutToShow, w, [w] {
    TPlotsMenuInput in;
    in.AnyTableExists = AnyTableWindow();
    in.PlotCount = PlotCount();
    in.PlotActive = ActiveTag(*w) == kPlotWindow;
    // The shown plot is an X-Y-Z plot when its curve is contour lines,
    // colour bands or a surface (or one being computed).
    const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
    in.ShownPlotIsXYZ =
        first != nullptr && first->CurveKind >= kContourLinesKind && first->CurveKind <= kHiddenCurveKind;
    in.PlotToolBarVisible = PlotWindow() != nullptr && PlotWindow()->ToolBarPanel()->isVisible();
    const TPlotsMenuState s = PlotsMenuState(in);
    for (const auto& [name, enabled] : s.Enabled) Enable(*w, name, enabled);
    if (QAction* item = w->Action("ShowToolBar1")) item->setText(ToQt(s.ShowToolBarCaption));
  });
  window.SetHandler("PrintSetup1", [w] {
    TQtPrintSetupDialog dialog(w);
    PrintSetup1Click(dialog);
  });
  window.SetHandler("LoadLibrary1", [w] {
    QFileDialog dialog(w, QStringLiteral("Load Library"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(
        {QStringLiteral("VOQ library files (*.LIB *.lib)"), QStringLiteral("Fortran DLL files (*.FDL *.fdl)"),
         QStringLiteral("C/Pascal functions (*.DLF *.dlf)"), QStringLiteral("C/Pascal procs (*.DLP *.dlp)"),
         QStringLiteral("External library (*.DLL *.dll)"), QStringLiteral("Real fluid property files (*.MHE *.mhe)"),
         QStringLiteral("Ideal gas property files (*.IDG *.idg)"), QStringLiteral("All Types (*)")});
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<std::string> names;
    for (const QString& file : dialog.selectedFiles()) names.push_back(FromQt(file));
    LoadLibraryFiles(names, *MakeLibraryWindows(*w));
  });
  // Help > Help Index (and the tool bar's Help button) and Using Help.
  for (const char* name : {"HelpIndex1", "HelpButton1"}) {
    window.SetHandler(name, [w] {
      // A distributable program shows its own model's help, which it does
      // not have yet.
      if (CoreState.DistributableMode) return;
      w->SetHelpFile();
      HelpIndex1Click(CurrentHelpViewer());
    });
  }
  window.SetHandler("UsingHelp1", [w] {
    w->SetHelpFile();
    UsingHelp1Click(CurrentHelpViewer());
  });
  // The Edit menu's commands on the result windows; the other windows keep
  // the commands set before (the Equations window's, and the table
  // windows' routed in front of these).
  for (const TEditCommand command : kEditCommands) {
    std::function<void()> previous = window.Handler(command);
    window.SetHandler(command, [w, previous, command] {
      if (ResultWindowEdit(ActiveTag(*w), command, w->CtrlHeldForCommand())) return;
      if (previous) previous();
    });
  }
  // Windows menu commands of windows this window knows.
  window.SetHandler("IntegralTable1", [w] {
    if (std::function<void()> show = w->Handler("IntegralButton")) show();
  });
  window.SetHandler("DebugWindow1", [w] {
    if (ShellState.WindowList[kDebugWindow] != nullptr) w->ShowAndFocus(kDebugWindow);
  });
  window.SetHandler("Warnings1", [w] {
    if (w->CalculateMenu() != nullptr) w->CalculateMenu()->ShowWarningsList();
  });
}

void SetDiagramMenuWindow(DiagramMenuWindow* diagram) { ShellState.Seams.DiagramMenu = diagram; }

std::unique_ptr<LibraryCommandWindows> MakeLibraryWindows(TVOQ_D& window) {
  return std::make_unique<TQtLibraryWindows>(window);
}

}  // namespace voq
