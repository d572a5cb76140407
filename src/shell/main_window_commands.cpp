#include "shell/main_window_commands.h"

#include "core/help_pages.h"

#include <QAction>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QUrl>

#include <filesystem>
#include <fstream>

#include "core/calc_state.h"
#include "core/edit_commands.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "documents/document_files.h"
#include "documents/library_manager.h"
#include "model/document_settings.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/qt/qt_platform.h"
#include "plots/plots_state.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/menu_states.h"
#include "shell/equations_form.h"
#include "shell/macro_host_shell.h"
#include "shell/main_window.h"
#include "shell/result_windows.h"
#include "shell/shell_state.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

#include "core/message_ids.h"
#include "core/window_registry.h"
#include "model/model_state.h"
#include "session/session_state.h"

namespace voq {

namespace main_window_commands {
namespace {

// The name a menu item or tool button answers "not yet available" with.
void NotAvailable(const std::string& caption) {
  ShowAlert("\"" + caption + "\" is not yet available.", kAlertInfoOk, false);
}

// Runs the command of another item as its own menu item would, its macro
// line included; a command not built yet says so with this item's caption.
void Forward(TVOQ_D& window, const std::string& target, const std::string& caption) {
  std::function<void()> handler = window.Handler(target);
  if (!handler) {
    NotAvailable(caption);
    return;
  }
  if (TablesState.MacroRecording) {
    const std::string line = WindowCommandMacroLine(target);
    if (!line.empty()) TablesState.MacroText += line + "\r\n";
  }
  handler();
}

// A table window exists once its table has been made (its view may come
// later, when it is first shown).
bool TableWindowMade(int32_t kind) {
  const auto slot = static_cast<size_t>(TableKindToWindowTag(kind));
  return TablesState.TableForms[static_cast<size_t>(kind)] != nullptr ||
         (slot > 0 && ShellState.WindowList[slot] != nullptr);
}

void ClearEditorUndo(TVOQ_D& window) {
  if (TEquationForm* form = window.EquationForm()) form->Editor()->document()->clearUndoRedoStacks();
}

TDiagramForm* ActiveDiagram(TVOQ_D& window) {
  auto* form = dynamic_cast<TGForm*>(window.MdiArea()->activeSubWindow());
  if (form == nullptr || form->Tag != kDiagramWindow) return nullptr;
  return dynamic_cast<TDiagramForm*>(form);
}

}  // namespace
}  // namespace main_window_commands

using namespace main_window_commands;

std::function<void(TVOQ_D&)>& LatexReportDialog() { return ShellState.Seams.LatexReportDialog; }

std::string& WebPageAddress() { return ShellState.WebPageAddress; }

std::string ReadWebPageAddress(const std::string& programDir) {
  std::ifstream in(programDir + "/VOQ_WEB.ini", std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return std::string();
  // Blanks around the address (and a CR LF line end) are not part of it.
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  const size_t last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

void CheckUnitsClick(TVOQ_D& window) {
  if (window.Calculating || ModelState.Preferences.ComplexMode != 0) return;
  CoreState.CalcErrorCode = 0;
  if (ModelState.SolutionAvailable && ModelState.EquationsCompiled) {
    // The solution's equations are compiled as they stand: the check reads
    // them with the solved values, and the solution stays as it is shown.
    ClearEditorUndo(window);
  } else {
    SessionState.LenientCompile = true;
    ModelState.EquationsCompiled = false;
    EnsureCompiled(true);
    ClearEditorUndo(window);
    SessionState.LenientCompile = false;
    window.Calculating = false;
    // The compile put the guesses back in the variables: what the result
    // windows showed is no solution of these equations any more.
    ModelState.SolutionAvailable = false;
    ModelState.SolutionStarted = false;
    for (int slot : {kSolutionWindow, kResidualsWindow, kArraysTableWindow})
      if (TGForm* form = ShellState.WindowList[size_t(slot)]) form->Hide();
    // The compiler has shown its error.
    if (CoreState.CalcErrorCode != 0) return;
  }
  OpenDebugWindow(ModelState.MainProgramUnit, 2);
  if (TGForm* form = ShellState.WindowList[kDebugWindow]) form->repaint();
}

void DiagramWindowButton1Click(TVOQ_D& window) {
  if (TDiagramForm* diagram = ActiveDiagram(window)) {
    if (!CoreState.DistributableMode) diagram->Editing().HideorShowToolBar();
    return;
  }
  // The window shows values of the compiled equations, so it compiles
  // first; a solution of the equations as compiled stays (a compile that
  // happens puts the guesses back).
  const bool solution = ModelState.SolutionAvailable && ModelState.EquationsCompiled;
  EnsureCompiled(false);
  ClearEditorUndo(window);
  ModelState.SolutionAvailable = solution;
  // The Windows menu's command without its macro line.
  if (std::function<void()> show = window.Handler(WindowRegistration(kDiagramWindow).MenuItem)) show();
}

void CreateLaTEXreport1Click(TVOQ_D& window) {
  // A compile that happens puts the guesses back: the report lists a
  // solution only when the equations were compiled as it was solved.
  const bool solution = ModelState.SolutionAvailable && ModelState.EquationsCompiled;
  CoreState.AbortRequested = false;
  EnsureCompiled(false);
  if (CoreState.CalcErrorCode == 0) {
    // The report may take a while and run the typesetter: the document is
    // saved aside first, exactly as the autosave timer does.
    if (!window.FileName.empty()) {
      window.AutoSaveFileName = AutoSaveCopyName(window.FileName);
      SaveDocumentFile(window.AutoSaveFileName, false, false, true);
    }
    ModelState.SolutionAvailable = solution;
    if (LatexReportDialog()) LatexReportDialog()(window);
  }
  ClearEditorUndo(window);
}

void File1Click(TVOQ_D& window) {
  auto enable = [&window](const char* name, bool on) {
    if (QAction* a = window.Action(name)) a->setEnabled(on);
  };
  enable("StandAlone1", true);
  if (QAction* save = window.Action("Save1")) {
    // The mark says "nothing to save"; a changed document's Save is a plain
    // command, not a check box that a click would toggle.
    save->setCheckable(SessionState.DocumentUnchanged);
    save->setChecked(SessionState.DocumentUnchanged);
  }
  if (CoreState.DistributableMode) {
    for (const char* name : {"CreateLaTEXreport1", "Open1", "New1", "Merge1", "StandAlone1", "Save1", "SaveAs1",
                             "LoadLibrary1", "MakeMacro1"})
      enable(name, false);
  }
  // The macro item's caption, Make Distributable and Load Textbook follow
  // the recording state, after the steps above.
  UpdateMacroMenuItems(window);
}

void VOQManualAcrobat1Click(TVOQ_D& window) {
  // The manual is the program's own help, shown from its first page.
  window.SetHelpFile();
  VOQManualClick(CurrentHelpViewer());
}

void ShowHideToolbars1Click(TVOQ_D& /*window*/) {
  TDiagramForm* diagram = DiagramFormWindow();
  if (diagram == nullptr) return;
  diagram->doToolBars(!diagram->Edit.EditMode);
}

void FormDestroy(TVOQ_D& window) {
  // Only memory goes: the recent-file list was written by Exit, and
  // nothing else of the run is kept.
  window.RecentFiles.clear();
  ShellState.DirectorySettings.clear();
  DocumentsState.LibraryHelpFiles.clear();
}

void InstallMainWindowCommands(TVOQ_D& window) {
  TVOQ_D* w = &window;
  // Tool buttons that run a menu command; a command still without its
  // handler answers with the button's hint.
  static const struct {
    const char* Button;
    const char* Target;
    const char* Hint;
  } forwards[] = {
      {"OpenButton", "Open1", "Open"},
      {"SaveButton1", "Save1", "Save file"},
      {"Cutbutton1", EditCommandItemName(TEditCommand::Cut), "Cut"},
      {"CopyButton1", EditCommandItemName(TEditCommand::Copy), "Copy"},
      {"PasteButton1", EditCommandItemName(TEditCommand::Paste), "Paste"},
      {"SolnWindowButton1", "Solution1", "Solution Window"},
      {"AddPlotTextButton1", "ShowToolBar1", "Show/Hide Tool Bar"},
  };
  for (const auto& f : forwards) {
    if (window.Handler(f.Button)) continue;
    const std::string target = f.Target;
    const std::string hint = f.Hint;
    window.SetHandler(f.Button, [w, target, hint] { Forward(*w, target, hint); });
  }
  // The table buttons: Arrays and Integral only show a window that exists;
  // Parametric and Lookup start a new table otherwise.
  window.SetHandler("ArraysButton", [w] {
    if (TableWindowMade(kArraysTableKind)) Forward(*w, "Arrays1", "Arrays Table");
  });
  window.SetHandler("ParametricWindowButton1", [w] {
    if (TableWindowMade(kParametricTableKind)) {
      Forward(*w, "ParametricTable1", "Parametric Table");
    } else {
      Forward(*w, "NewParametricTable1", "Parametric Table");
    }
  });
  window.SetHandler("LookupButton", [w] {
    if (TableWindowMade(kLookupTableKind)) {
      Forward(*w, "LookupTable1", "Lookup Tables");
    } else {
      Forward(*w, "NewLookupTable1", "Lookup Tables");
    }
  });
  // Windows > Integral Tables shows the window the table windows made; it
  // is the one command of the menu whose macro line it writes itself.
  std::function<void()> showIntegral = window.Handler("IntegralButton");
  auto integral = [w, showIntegral] {
    if (!TableWindowMade(kIntegralTableKind)) return;
    if (showIntegral) {
      showIntegral();
    } else {
      w->ShowAndFocus(kIntegralTableWindow);
    }
    if (TablesState.MacroRecording) TablesState.MacroText += "Show IntegralTable\r\n";
  };
  window.SetHandler("IntegralTable1", integral);
  window.SetHandler("IntegralButton", integral);
  // Windows > Plot Windows and its button: only with a plot to show.
  std::function<void()> showPlots = window.Handler("PlotWindowButton");
  auto plots = [showPlots] {
    if (!PlotsState.PlotList.empty() && showPlots) showPlots();
  };
  window.SetHandler("PlotWindows1", plots);
  window.SetHandler("PlotWindowButton", plots);
  // Windows > Warnings shows the waiting warnings, modally.
  std::function<void()> warnings = window.Handler("Warnings1");
  window.SetHandler("Warnings1", [warnings] {
    if (ModelState.WarningsPending && warnings) warnings();
  });
  window.SetHandler(WindowRegistration(kDiagramWindow).Button, [w] { DiagramWindowButton1Click(*w); });
  window.SetHandler("CheckUnits1", [w] { CheckUnitsClick(*w); });
  window.SetHandler("CreateLaTEXreport1", [w] { CreateLaTEXreport1Click(*w); });
  window.SetHandler("XYPlot1", [w] { Forward(*w, "NewPlotWindow1", "X-Y Plot"); });
  window.SetHandler("ShowHideToolbars1", [w] { ShowHideToolbars1Click(*w); });
  window.SetHandler("VOQManualAcrobat1", [w] { VOQManualAcrobat1Click(*w); });
  window.SetHandler("VOQwebsite1", [] {
    if (!WebPageAddress().empty()) QDesktopServices::openUrl(QUrl(QString::fromStdString(WebPageAddress())));
  });

  // The New Plot Window item is a submenu of the three plot kinds.
  QAction* newPlot = window.Action("NewPlotWindow1");
  QMenu* plotMenu = window.Menu("Plot1");
  if (newPlot != nullptr && plotMenu != nullptr && newPlot->menu() == nullptr) {
    auto* kinds = new QMenu(plotMenu);
    kinds->setObjectName(QStringLiteral("NewPlotWindow1Menu"));
    for (const char* name : {"XYPlot1", "BarPlot1", "ContourPlot1"}) {
      if (QAction* a = window.Action(name)) {
        plotMenu->removeAction(a);
        kinds->addAction(a);
      }
    }
    newPlot->setMenu(kinds);
    // X-Y Plot needs a table as New Plot Window does; the menu's own
    // opening handler has set the item's state by now.
    QObject::connect(plotMenu, &QMenu::aboutToShow, w, [w] {
      if (QAction* xy = w->Action("XYPlot1")) xy->setEnabled(w->Action("NewPlotWindow1")->isEnabled());
    });
  }
  // The Diagram tool-bar switch has no menu entry, only its key: an action
  // of the main window outside the menus.
  if (QAction* hidden = window.Action("ShowHideToolbars1")) {
    if (QMenu* windows = window.Menu("Window1")) windows->removeAction(hidden);
    window.addAction(hidden);
  }

  WebPageAddress() = ReadWebPageAddress(CoreState.ProgramDirectory);
  if (QMenu* file = window.Menu("File1")) QObject::connect(file, &QMenu::aboutToShow, w, [w] { File1Click(*w); });
  if (QMenu* help = window.Menu("Help1")) {
    QObject::connect(help, &QMenu::aboutToShow, w, [w] {
      if (QAction* web = w->Action("VOQwebsite1")) web->setEnabled(!WebPageAddress().empty());
    });
  }
  if (QAction* web = window.Action("VOQwebsite1")) web->setEnabled(!WebPageAddress().empty());
}

}  // namespace voq
