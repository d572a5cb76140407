#include "shell/diagram_button_hosts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTextDocument>
#include <QUrl>

#include <filesystem>

#include "core/calc_state.h"
#include "core/file_replace.h"
#include "core/help_text.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/text_utils.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/help_button_action.h"
#include "diagram/print_from_button.h"
#include "diagram/qt/diagram_button_clicks.h"
#include "diagram/qt/diagram_form.h"
#include "documents/diagram_inputs_file.h"
#include "documents/distributable_file.h"
#include "documents/document_files.h"
#include "documents/documents_state.h"
#include "documents/shell_commands.h"
#include "macros/macro_interpreter.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"
#include "plots/qt/plot_form.h"
#include "qtbase/qt_text.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "shell/add_help_dlg.h"
#include "shell/calculate_menu.h"
#include "shell/diagram_show_plot.h"
#include "shell/diagram_window.h"
#include "shell/distributable_program.h"
#include "shell/equations_form.h"
#include "shell/file_menu.h"
#include "shell/main_window.h"
#include "shell/plot_window.h"
#include "shell/shell_state.h"
#include "tables/calculate_commands.h"
#include "tables/qt/table_window.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace voq {

// --- Calculate -------------------------------------------------------------------

namespace {

TTableForm* ParametricTableForm() { return TablesState.TableForms[size_t(kParametricTableKind)].get(); }

}  // namespace

void TDiagramCalcHost::Solve() {
  if (TCalculateMenu* m = window_.CalculateMenu()) m->Commands().Solve1Click();
}
void TDiagramCalcHost::SolveTable() {
  if (TCalculateMenu* m = window_.CalculateMenu()) m->Commands().SolveTable1Click();
}
void TDiagramCalcHost::MinMax() {
  if (TCalculateMenu* m = window_.CalculateMenu()) m->Commands().MinMax1Click();
}
void TDiagramCalcHost::MinMaxTable() {
  if (TCalculateMenu* m = window_.CalculateMenu()) m->Commands().MinMaxTable1Click();
}

bool TDiagramCalcHost::TableWindowExists() {
  return ParametricTableForm() != nullptr && ShellState.WindowList[kParametricTableWindow] != nullptr;
}

int32_t TDiagramCalcHost::TableTabCount() {
  const TTableForm* table = ParametricTableForm();
  return table != nullptr ? int32_t(table->TabCaptions.size()) : 0;
}

void TDiagramCalcHost::SelectTableTab(int32_t tab) {
  TTableForm* table = ParametricTableForm();
  // The shown tab stays as it is (its edits are in the window, not yet in
  // the table's list).
  if (table == nullptr || table->TabIndex == tab - 1 || !table->SwitchToTab(tab - 1)) return;
  // The window's tab bar follows the model.
  if (auto* view = WindowAs<TTableWindow>(kParametricTableWindow)) view->Refresh();
}

bool TDiagramCalcHost::CommitTableEdit() {
  TCalculateMenu* m = window_.CalculateMenu();
  return m == nullptr || m->CommitTableEdit();
}

void TDiagramCalcHost::CloseFormattedEquations() {
  if (TCalculateMenu* m = window_.CalculateMenu()) m->CloseFormattedEquations();
}

void TDiagramCalcHost::RunSelectedRuns() { RunSolveTable(); }

void TDiagramCalcHost::RepaintTable() {
  if (TCalculateMenu* m = window_.CalculateMenu()) m->RepaintParametricTable();
}

// --- Links -----------------------------------------------------------------------

TDiagramLinkHost::TDiagramLinkHost(TVOQ_D& window, TFileMenu& files) : window_(window), files_(files) {
  OpenWithDesktop = [](const std::string& target) {
    // A path that exists is opened as a file; anything else (an address)
    // as the desktop reads it.
    const QString text = ToQt(target);
    const QUrl url = QFileInfo::exists(text) ? QUrl::fromLocalFile(text) : QUrl::fromUserInput(text);
    return QDesktopServices::openUrl(url);
  };
  StartProgram = [](const std::string& program) { return QProcess::startDetached(ToQt(program), {}); };
  ReadDocument = [](const std::string& programFile) { return ReadDocumentFile(programFile, false); };
}

void TDiagramLinkHost::OpenWithShell(const std::string& target) {
  std::string resolved = target;
  FileExistsOnPath(target, &resolved);
  const QFileInfo info(ToQt(resolved));
  // An executable is started on its own; the desktop would open it as a
  // document (or refuse).
  const bool ok = info.isFile() && info.isExecutable() ? StartProgram(resolved) : OpenWithDesktop(resolved);
  if (!ok) {
    SetMessageArg(1, target);
    ShowAlert(GetMessageText(374), kAlertWarningOk, true);
  }
}

bool TDiagramLinkHost::CanClear() { return files_.CanClear(); }

void TDiagramLinkHost::OpenFileName(const std::string& path) {
  std::string resolved = path;
  FileExistsOnPath(path, &resolved);
  ModelState.SolutionAvailable = false;
  files_.OpenFileName(resolved);
}

bool TDiagramLinkHost::ReadDistributableModel(int32_t model, TDistributableModelOptions& options) {
  if (model < 1 || model > DocumentsState.DistributableInfo.FileCount) return false;
  const int16_t previous = ShellState.DistributableFileIndex;
  ShellState.DistributableFileIndex = static_cast<int16_t>(model);
  ModelState.SolutionAvailable = false;
  if (!ReadDocument(DocumentsState.DistributableProgramFile)) {
    ShellState.DistributableFileIndex = previous;
    return false;
  }
  DiagramUpdateAfterRead();
  MarkDocumentUnchanged();
  // The same menus, caption and windows as the File menu's model items.
  ApplyDistributableModel(window_);
  if (TEquationForm* form = window_.EquationForm()) form->Editor()->document()->clearUndoRedoStacks();
  options.AllowTables = CurrentModelOption(kOptTableMenu);
  options.AllowPlots = CurrentModelOption(kOptPlotMenu);
  options.AllowLookup = CurrentModelOption(kOptLookupTable);
  return true;
}

void TDiagramLinkHost::EnableTablesAndPlotsMenus(bool tables, bool plots) {
  if (QMenu* menu = window_.Menu("Tables1")) menu->menuAction()->setEnabled(tables);
  if (QMenu* menu = window_.Menu("Plot1")) menu->menuAction()->setEnabled(plots);
}

void TDiagramLinkHost::CloseWindow(int32_t windowListSlot) {
  if (windowListSlot < 1 || windowListSlot >= int32_t(ShellState.WindowList.size())) return;
  if (TGForm* form = ShellState.WindowList[size_t(windowListSlot)]) form->close();
}

void TDiagramLinkHost::EnsureCompiled() {
  if (Platform().CtrlKeyDown()) return;
  ClearCalcError();
  voq::EnsureCompiled(true);
}

void TDiagramLinkHost::ShowChildWindow(int32_t n) {
  TDiagramForm* from = ClickedWindow;
  if (from == nullptr) from = WindowAs<TDiagramForm>(kDiagramWindow);
  if (from == nullptr) return;
  if (TDiagramForm* main = from->MainForm()) main->ShowDiagramWindow(n);
}

void TDiagramLinkHost::RunMacro(const std::string& fileName,
                                const std::optional<std::vector<std::string>>& parameters) {
  if (!ShellCommands().RunMacro) return;
  // The parameters hold while this macro runs only.
  struct Parameters {
    explicit Parameters(const std::optional<std::vector<std::string>>& p) : saved(MacrosState.MacroParameters) {
      MacrosState.MacroParameters = p;
    }
    ~Parameters() { MacrosState.MacroParameters = saved; }
    std::optional<std::vector<std::string>> saved;
  } scope(parameters);
  ShellCommands().RunMacro(fileName, false);
}

// --- Inputs ----------------------------------------------------------------------

void DiagramInputsButtonClick(bool save, const std::string& documentPath) {
  std::string path = ProposedInputsFileName(documentPath);
  if (save) {
    if (!Platform().AskSaveFileName(kSaveInputsTitle, kSaveInputsFilter, 1, path) || path.empty()) return;
    if (std::filesystem::path(path).extension().empty()) path += std::string(".") + kInputsExtension;
    if (const int32_t code = SaveDiagramInputs(path, documentPath); code != 0) ReportFileWriteError(path, code);
    return;
  }
  if (!Platform().AskOpenFileName(kLoadInputsTitle, kLoadInputsFilter, 1, path) || path.empty()) return;
  if (!LoadDiagramInputs(path, documentPath)) {
    SetMessageArg(1, path);
    ShowAlert(GetMessageText(374), kAlertWarningOk, true);
    return;
  }
  if (auto* diagram = WindowAs<TDiagramForm>(kDiagramWindow)) {
    diagram->UpdateInputs();
    diagram->InvalidateAllWindows();
  }
}

// --- Plots -----------------------------------------------------------------------

std::vector<std::string> PlotNamesForButtons() {
  std::vector<std::string> names;
  for (size_t k = 0; k < PlotsState.PlotList.size(); ++k) {
    // The shown plot's name lives in the working copy while it is shown.
    const bool shown = PlotsState.PlotWorkingCopy.ShownPlotNumber == int32_t(k + 1);
    names.push_back(shown ? PlotsState.PlotWorkingCopy.PlotName : PlotsState.PlotList[k]->PlotName);
  }
  return names;
}

// --- Help ------------------------------------------------------------------------

void ShowHelpFileFromButton(const std::string& path) {
  std::string ext = UpperCaseByLocale(std::filesystem::path(path).extension().string());
  if (ext == ".HLP") {
    ShowAlert("Help files of the .HLP form cannot be shown on this system: " + path, kAlertInfoOk, false);
    return;
  }
  DesktopHelpLauncher desktop;
  HelpLauncher* launcher =
      ShellState.DistributableHelpLauncher != nullptr ? ShellState.DistributableHelpLauncher : &desktop;
  launcher->OpenInBrowser(path);
}

// --- Installation ----------------------------------------------------------------

TDiagramButtonHosts::TDiagramButtonHosts(TVOQ_D& window, TFileMenu& files)
    : Calc(window), Link(window, files), window_(window) {
  DiagramViewState.Seams.DiagramButtonClicks.Calculate = [this](const TCalcButtonRecord& calc) {
    if (window_.InCalculation()) return;
    CalcButtonAction(calc.Action, calc.CalcTableIndex, calc.CalcSkipConfirmations, Calc);
  };
  DiagramViewState.Seams.DiagramButtonClicks.Inputs = [this](bool save) {
    if (window_.InCalculation()) return;
    DiagramInputsButtonClick(save, window_.FileName);
  };
  DiagramViewState.Seams.DiagramButtonClicks.Placed = [this](TDiagramForm& form, const TPlotButtonRecord& clicked) {
    if (window_.InCalculation()) return;
    // A copy: the action may rebuild the window's buttons.
    const TPlotButtonRecord button = clicked;
    switch (button.ButtonKind) {
      case kShowPlotButton:
        if (TPlotForm* plot = PlotWindow())
          ShowPlotFromButton(*plot, button, &form, [this] { window_.ShowAndFocus(kPlotWindow); });
        break;
      case kLinkButton:
        Link.ClickedWindow = &form;
        LinkButtonAction(button, Link);
        Link.ClickedWindow = nullptr;
        break;
      case kPrintButton:
        PrintFromButton(form.Model.WindowNumber, window_.FileName);
        break;
      default:
        break;
    }
  };
  DiagramViewState.Seams.DiagramButtonClicks.PlotNames = [] { return PlotNamesForButtons(); };
  DiagramState.Seams.DiagramShowHelpFile = [](const std::string& path, const std::string& /*subject*/) {
    ShowHelpFileFromButton(path);
  };
  DiagramState.Seams.DiagramDocumentFolder = [this] {
    if (window_.FileName.empty()) return std::string();
    return std::filesystem::path(window_.FileName).parent_path().string();
  };
}

TDiagramButtonHosts::~TDiagramButtonHosts() {
  DiagramViewState.Seams.DiagramButtonClicks = TDiagramButtonClicks();
  DiagramState.Seams.DiagramShowHelpFile = nullptr;
  DiagramState.Seams.DiagramDocumentFolder = nullptr;
}

}  // namespace voq
