#include "shell/macro_host_shell.h"

#include <QAction>
#include <QLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QDir>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/calc_state.h"
#include "core/help_pages.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/user_runtime_folder.h"
#include "documents/library_commands.h"
#include "documents/shell_commands.h"
#include "documents/user_libraries.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "macros/qt/macro_form.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "plots/plots_state.h"
#include "plotcalc/qt/contour_setup_dlg.h"
#include "plots/qt/plot_form.h"
#include "session/command_context.h"
#include "shell/calculate_menu.h"
#include "shell/equations_form.h"
#include "shell/macro_print_windows.h"
#include "shell/macro_table_windows.h"
#include "shell/main_window.h"
#include "shell/menu_updates.h"
#include "shell/shell_state.h"
#include "tables/tables_state.h"

namespace voq {

TShellMacroHost::TShellMacroHost(TVOQ_D& window) : QObject(&window), window_(window) {
  SetMacroHost(this);
  window.installEventFilter(this);
  ShellCommands().RunMacro = [](const std::string& fileName, bool terminate) { RunMacro(fileName, terminate); };
}

TShellMacroHost::~TShellMacroHost() {
  // The RunMacro hook stays: without this host it runs on the engine's.
  if (&Macros() == this) SetMacroHost(nullptr);
}

bool TShellMacroHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::Close && MacrosState.MacroWindow != nullptr &&
      !window_.CloseRefused(*event) && !MacrosState.MacroWindow->close()) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void TShellMacroHost::Run(const std::string& name) {
  if (auto handler = window_.Handler(name)) handler();
}

void TShellMacroHost::PlotsChanged(bool bringToFront) {
  auto* form = static_cast<TPlotForm*>(ShellState.WindowList[kPlotWindow]);
  if (form == nullptr) return;
  form->SyncTabs();
  if (PlotsState.PlotList.empty()) return;
  if (bringToFront) window_.ShowAndFocus(kPlotWindow);
  form->SInvalidate();
}

int32_t TShellMacroHost::NewContourPlot(int32_t kind, int32_t tab, const std::string& x, const std::string& y,
                                        const std::string& z, std::string& why) {
  // The dialog the Plots menu opens, made hidden, given the line's choices
  // and confirmed; it records no line of its own.
  ShellState.DialogOpen = true;
  int32_t made = 0;
  const int64_t alertsBefore = CoreState.ShownAlertCount;
  {
    TContourSetup dialog(nullptr, &window_);
    dialog.MacroPlaying = true;
    std::string missing;
    if (!dialog.ChooseForMacro(kind, tab, {x, y, z}, missing)) {
      constexpr const char* kKindNames[] = {"", "Parametric", "Lookup", "Arrays", "Integral"};
      const std::string kindName = kKindNames[std::clamp(kind, 0, 4)];
      SetMessageArg(1, missing.empty() ? kindName : missing);
      SetMessageArg(2, kindName);
      why = !missing.empty() ? GetMessageText(kMsgNotInTable) : GetMessageText(kMsgPlotTableMissing);
    } else {
      dialog.OKBtnClick();
      made = dialog.MadePlot();
    }
  }
  ShellState.DialogOpen = false;
  if (made != 0) {
    PlotsState.CurrentPlotNumber = made;
  } else if (why.empty()) {
    // The dialog told the user why (a refused range, missing data).
    why = CoreState.ShownAlertCount > alertsBefore ? CoreState.LastAlertText : "No X-Y-Z plot was made.";
  }
  return made;
}

// As Calculate > Min/Max around its solve: the window of the values before
// goes, the caption says whether the values are a solution, and a solution
// with variables comes up in front, drawn afresh.
void TShellMacroHost::SolutionChanged() {
  TCalculateMenu* windows = window_.CalculateMenu();
  if (windows == nullptr) return;
  windows->CloseWindow(kSolutionWindow);
  windows->SetSolutionCaption(ModelState.SolutionAvailable ? std::string("Solution")
                                                           : GetMessageText(kMsgLastIterationValues));
  if (!ModelState.SolutionAvailable || !windows->SolutionHasVariables()) return;
  windows->ShowWindow(kSolutionWindow);
  windows->BringToFront(kSolutionWindow);
}

void TShellMacroHost::TablesChanged(int32_t kind, bool show) { FollowMacroTables(kind, show); }

int32_t TShellMacroHost::LogicalDpi() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? int32_t(std::lround(screen->logicalDotsPerInch())) : 96;
}

bool TShellMacroHost::ReadaFile(const std::string& fileName) { return ShellCommands().ReadaFile(fileName); }
void TShellMacroHost::NewDocument() { Run("New1"); }
void TShellMacroHost::ExitProgram() { Run("Exit1"); }
// As File > Load Library: a fluid file registered, any other library kind
// loaded with the Equations window's text and changed state kept, and the
// loading state ended.
void TShellMacroHost::LoadLibrary(const std::string& fileName) {
  LoadLibraryFiles({fileName}, *MakeLibraryWindows(window_), false);
}

// As the Unit System dialog's OK: the Formatted Equations window shows the
// old units' values, so it closes.
void TShellMacroHost::UnitSettingsChanged() {
  TCalculateMenu* windows = window_.CalculateMenu();
  if (windows != nullptr && windows->IsShown(kFormattedEquationsWindow))
    windows->CloseWindow(kFormattedEquationsWindow);
}
std::string TShellMacroHost::DocumentFileName() const { return window_.FileName; }
void TShellMacroHost::DocumentSaved(const std::string& fileName) {
  window_.FileName = fileName;
  // The caption and File > Save name the file, as after Save As.
  window_.setCaption(fileName);
  if (QAction* save = window_.Action("Save1"))
    save->setText(QString::fromLatin1((GetMessageText(kMsgSaveCaption) + fileName).c_str()));
}
void TShellMacroHost::SetEquationsCaret(int32_t position) { window_.SelectEquationsText(position, position, 0); }
// The Solve command itself with the macro line's context, not its menu
// item's name: no step the user records, within the line's deadline.
void TShellMacroHost::Solve(const TCommandContext& context) {
  if (TCalculateMenu* menu = window_.CalculateMenu()) menu->Commands().Solve(context);
}
void TShellMacroHost::ResetGuesses() { Run("ResetGuesses1"); }
void TShellMacroHost::ProcessEvents() { QCoreApplication::processEvents(); }

int32_t TShellMacroHost::MacroWindowLineCount() const {
  return MacrosState.MacroWindow != nullptr ? MacrosState.MacroWindow->LineCount() : 0;
}
std::string TShellMacroHost::MacroWindowLine(int32_t index) const {
  return MacrosState.MacroWindow != nullptr ? MacrosState.MacroWindow->Line(index) : std::string();
}
void TShellMacroHost::SelectMacroLine(int32_t index) {
  if (MacrosState.MacroWindow != nullptr) MacrosState.MacroWindow->SelectLine(index);
}

void TShellMacroHost::TerminateApplication() {
  // The main window ends as File > Exit ends it, and then the event loop
  // ends even when the window was closed already (by the macro's QUIT,
  // before the loop ran, so its closing could not end the loop).
  QMetaObject::invokeMethod(&window_, "close", Qt::QueuedConnection);
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TShellMacroHost::NobodyAnswers() const { return NoDisplay(); }

std::string TShellMacroHost::MacroLogFile() const {
  const std::string folder = UserRuntimeFolder(CurrentUserRuntimePlace(QDir::tempPath().toStdString()));
  if (folder.empty()) return std::string();
  // The copy's number, which the single-copy check gave its title too
  // ("VOQ(2)").
  const std::string& title = ShellState.InstanceTitle;
  const size_t open = title.find('(');
  const int copy = open == std::string::npos ? 1 : std::atoi(title.c_str() + open + 1);
  return folder + "/" + MacroLogNameOf(copy);
}

void CreateMacroWindow(TVOQ_D& window) {
  delete MacrosState.MacroWindow;
  auto* form = new TMacroWindow;
  // Its page of the program's help, as the other windows' Help buttons.
  form->OnHelp = [&window] {
    window.SetHelpFile();
    CurrentHelpViewer().ShowHelp(kMacroWindowHelpContext);
  };
  window.MdiArea()->addSubWindow(form);
  form->setWindowTitle(QString::fromLatin1(MacroWindowCaption(MacrosState.MacroFileName).c_str()));
  const QSize client = window.MdiArea()->viewport()->size();
  // The frame around the client area (title bar and borders) is known once
  // the window is laid out.
  form->show();
  if (form->layout() != nullptr) form->layout()->activate();
  const QSize frame = form->size() - form->widget()->size();
  form->resize(client.width() - 4, kMacroWindowClientHeight + frame.height());
  const int top = client.height() - form->height();
  form->move(0, top);
  if (TEquationForm* equations = window.EquationForm()) {
    const QRect r = equations->geometry();
    if (top - r.top() < r.height() && top > r.top()) equations->resize(r.width(), top - r.top());
  }
  form->Show();
  form->raise();
  form->MacroMemo()->setFocus();
}

void MakeMacro1Click(TVOQ_D& window) {
  if (TablesState.MacroRecording || MacrosState.MacroWindow != nullptr) {
    // Closing asks whether to save a changed macro; a save that fails keeps
    // the window, and recording, as they were.
    if (MacrosState.MacroWindow != nullptr && !MacrosState.MacroWindow->close()) return;
    TablesState.MacroRecording = false;
    return;
  }
  std::string name = ShellState.DirectorySettings.size() > 2 && !ShellState.DirectorySettings[2].empty()
                         ? ShellState.DirectorySettings[2] + "/"
                         : "";
  // A file opened when it exists and made when not: an open dialog that
  // takes a new name too, never asking to replace the file it opens.
  if (!Platform().AskNewOrExistingFileName("Enter filename of new or existing macro file",
                                           "VOQ Macro Files (*.vmf)|*.vmf|Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
                                           1, name) ||
      name.empty())
    return;
  MacrosState.MacroFileName = MacroFileNameFor(name);
  const std::string folder = std::filesystem::path(MacrosState.MacroFileName).parent_path().string();
  if (!folder.empty()) AddSearchDirectory(folder);
  CreateMacroWindow(window);
  std::string resolved;
  if (FileExistsOnPath(MacrosState.MacroFileName, &resolved))
    MacrosState.MacroWindow->SetLines(ReadMacroFileLines(resolved));
  TablesState.MacroText.clear();
  TablesState.MacroRecording = true;
}

void UpdateMacroMenuItems(TVOQ_D& window) {
  QAction* item = window.Action("MakeMacro1");
  if (item == nullptr) return;
  const bool recording = TablesState.MacroRecording;
  item->setText(QString::fromLatin1(GetMessageText(recording ? kMsgCloseMacroCaption : kMsgOpenMacroCaption).c_str()));
  if (QAction* a = window.Action("StandAlone1"); a != nullptr && recording) a->setEnabled(false);
  if (QAction* a = window.Action("LoadTextbook1")) a->setEnabled(!recording);
}

void InstallMacroCommands(TVOQ_D& window) {
  new TShellMacroHost(window);
  InstallMacroPrintWindows(window);
  window.SetHandler("MakeMacro1", [&window] { MakeMacro1Click(window); });
  if (QMenu* file = window.Menu("File1"))
    QObject::connect(file, &QMenu::aboutToShow, &window, [&window] { UpdateMacroMenuItems(window); });
}

}  // namespace voq
