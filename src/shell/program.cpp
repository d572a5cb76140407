#include "shell/program.h"

#include <QDir>
#include <QFileInfo>
#include <QToolBar>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assembly/engine_assembly.h"
#include "core/calc_state.h"
#include "core/command_line.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/single_copy.h"
#include "core/user_runtime_folder.h"
#include "diagram/qt/diagram_form.h"
#include "documents/library_manager.h"
#include "documents/shell_commands.h"
#include "documents/user_libraries.h"
#include "macros/macro_interpreter.h"
#include "model/document_settings.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "output/print_engine.h"
#include "output/solution_listing.h"
#include "platform/foreign_calls.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_platform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/engine.h"
#include "shell/about_box.h"
#include "shell/arrays_window.h"
#include "shell/dde_server.h"
#include "shell/diagram_button_hosts.h"
#include "shell/diagram_window.h"
#include "shell/distributable_program.h"
#include "shell/equations_form.h"
#include "shell/fatal_exit.h"
#include "shell/file_menu.h"
#include "shell/latex_report_command.h"
#include "shell/library_menus.h"
#include "shell/main_window.h"
#include "shell/main_window_commands.h"
#include "shell/plot_window.h"
#include "shell/print_select_dlg.h"
#include "shell/shell_state.h"
#include "shell/stand_alone_dlg.h"
#include "shell/table_windows.h"
#include "shell/warn_mult_copy.h"
#include "tables/tables_state.h"

namespace voq {

TVoqApplication::TVoqApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVoqApplication::notify(QObject* receiver, QEvent* event) {
  bool result = false;
  GuardEventHandler([&] { result = QApplication::notify(receiver, event); });
  return result;
}


namespace {

// The data-exchange socket and its lock, for the end signals' handler: a
// handler may touch only plain data made ready before it can run.
char endSignalSocket[512] = {};
char endSignalLock[512] = {};

// SIGTERM (a logout, a service manager, kill), SIGHUP and SIGINT end the
// program at once, as they always did, but not before the socket and its
// lock are gone: a client would otherwise find a name nobody serves. The
// handler removes them (unlink may be called from a handler) and ends the
// program by the signal's own default action.
void RemoveSocketFilesNow() {
  if (endSignalSocket[0] != '\0') ::unlink(endSignalSocket);
  if (endSignalLock[0] != '\0') ::unlink(endSignalLock);
}

// One raised within the program once a routine has run is no request to
// end: the guard rescues it as any other signal a routine raises.
extern "C" void OnEndSignal(int number, siginfo_t* info, void* context) {
  if (PassSignalToForeignGuard(number, info, context)) return;
  RemoveSocketFilesNow();
  std::signal(number, SIG_DFL);
  ::raise(number);
}

void RemoveSocketOnEndSignals(const std::string& socketName) {
  const std::string lock = socketName + ".lock";
  if (socketName.empty() || lock.size() >= sizeof endSignalLock) return;
  std::snprintf(endSignalSocket, sizeof endSignalSocket, "%s", socketName.c_str());
  std::snprintf(endSignalLock, sizeof endSignalLock, "%s", lock.c_str());
  struct sigaction action {};
  action.sa_sigaction = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // The handler puts the default action back before its raise ends the
  // program, so a second signal ends it too.
  action.sa_flags = SA_SIGINFO;
  for (const int number : {SIGTERM, SIGHUP, SIGINT}) sigaction(number, &action, nullptr);
}

// The server closes its name itself from here on; the handler stays for
// what a routine raises while its library is let go.
void KeepSocketOnEndSignals() {
  endSignalSocket[0] = '\0';
  endSignalLock[0] = '\0';
}

// Qt's offscreen platform says on stderr, for every window shown, that it
// cannot do what a screen does (an OpenGL context, size hints, raising a
// window); a run without a display expects exactly that, and the lines
// would bury the program's own. Every other message is written as Qt
// writes it.
void QuietOffscreenMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
  const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit();
  std::fprintf(stderr, "%s\n", line.constData());
  std::fflush(stderr);
  if (type == QtFatalMsg) std::abort();
}

// With no display server named (neither X's DISPLAY nor WAYLAND_DISPLAY)
// and no platform chosen, a macro named on the command line plays on the
// offscreen platform, as it would on a display nobody watches; the windows
// alone cannot be used, and the program says so instead of ending in
// Qt's abort. False when the program cannot start.
bool ChooseDisplay(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return true;
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "-platform") return true;
    params.emplace_back(argv[i]);
  }
  if (!ParseStartMode(params).PlayingMacroFile) {
    std::fprintf(stderr, "voq: needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                         "a macro named on the command line runs without one\n");
    return false;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}

// Before the application exists: the platform it starts on, and what that
// platform may say on stderr. False when the program cannot start.
bool PrepareDisplay(int argc, char** argv) {
  if (!ChooseDisplay(argc, argv)) return false;
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") qInstallMessageHandler(QuietOffscreenMessages);
  // Without a display the offscreen platform still opens the X display it
  // finds in DISPLAY for OpenGL, and drawing the windows through it ends
  // the run with a crash; a run that shows nobody anything needs none.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && !qEnvironmentVariableIsSet("QT_QPA_OFFSCREEN_NO_GLX"))
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
  return true;
}

// The command line's parameters, read after the application has taken out
// the ones that are its own.
std::vector<std::string> CommandLineParameters(int argc, char** argv) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
  return params;
}

// 1. Nothing exists yet.
void StartWithNothing() {
  CoreState.DistributableMode = false;
  ShellState.DistributableFileIndex = 1;
  std::fill(ShellState.WindowList.begin(), ShellState.WindowList.end(), nullptr);
}

// Reading the external routines and the user libraries, for the splash box
// and for the menu command that reads them again.
void InstallReadExternals(const std::string& programDir) {
  ShellCommands().ReadExternals = [programDir] {
    ReadExternals(programDir, std::string());
    RegisterPropertyDllProc();
    AfterUserLibrariesLoaded();
  };
}

// Nobody sees the start of a program that plays a macro named on the
// command line, starts hidden (/HIDE) or has no display: a box raised
// while it starts (a missing units or defaults file, a library that does
// not load, a distributable program's start-up message) would wait for
// ever behind a minimised window or on no screen at all. Its text goes to
// stderr instead and the start goes on, or ends with its status where it
// cannot.
bool NobodySeesTheStart(const TStartMode& mode) { return NoDisplay() || mode.PlayingMacroFile || mode.HiddenMode; }

// A fatal error's box becomes its text on stderr, and the program ends.
void FatalErrorsToStderr() {
  FatalExitHooks().ShowMessage = [](const std::string& caption, const std::string& text) {
    std::string said = caption + ": " + text;
    for (char& c : said) {
      if (c == '\r') c = '\n';
    }
    std::fprintf(stderr, "voq: %s\n", said.c_str());
    std::fflush(stderr);
  };
}

// While the program starts: where nobody sees it, its boxes and a fatal
// error's go to stderr. Returns the fatal error's hooks that were in force.
TFatalExitHooks NobodyWaitsWhileStarting(QtPlatform& platform, const TStartMode& mode) {
  const TFatalExitHooks before = FatalExitHooks();
  platform.SetNobodyAnswers(NobodySeesTheStart(mode));
  if (NobodySeesTheStart(mode)) FatalErrorsToStderr();
  return before;
}

// Once started. A macro named on the command line with no display to show
// a box on: nobody can answer a question, so none may wait for an answer.
// Boxes tell stderr instead, questions take the answer a script wants, and
// a fatal error's box becomes its text on stderr. A program started hidden
// on a display has nobody at its window either: its fatal error says why
// on stderr, as its clients' commands do. On a display with a person at
// it boxes wait for an answer again.
void NobodyWaitsWithoutADisplay(QtPlatform& platform, const TStartMode& mode, const TFatalExitHooks& attended) {
  platform.SetNobodyAnswers(mode.PlayingMacroFile && NoDisplay());
  if (!NoDisplay() && !mode.HiddenMode) {
    FatalExitHooks() = attended;
    return;
  }
  // Nor can anybody wait for a calculation that outlives its time limit
  // (STOPCRIT TIME) in a loop that polls nothing: the program ends a
  // little after it, saying why.
  SetCalculationWatchdog(
      TCalculationWatchdog{"voq: Error " + std::to_string(kMsgTimeLimit) + ": " + GetMessageText(kMsgTimeLimit) +
                               "\nvoq: the command did not stop in time and the program was ended\n",
                           2, true});
  FatalErrorsToStderr();
}

// 3 to 5. The single-copy check.
void CheckSingleCopy(TVOQ_D& window, const std::string& programDir, const std::vector<std::string>& params) {
  TCopyCheck check;
  check.ProgramDir = programDir;
  // Each user's copies are counted in a folder of the user's own, the one
  // the data-exchange socket uses: another user's copy of the same
  // installation is no copy of this user's.
  std::string why;
  check.LockDir = UserRuntimeFolder(CurrentUserRuntimePlace(QDir::tempPath().toStdString()), &why);
  if (check.LockDir.empty())
    std::fprintf(stderr, "voq: the check for another running copy was skipped: %s\n", why.c_str());
  check.Params = params;
  check.AskStartAnother = [&window, params](bool& noMoreWarn) {
    // Where nobody sees the start (no display, a macro named on the command
    // line, "/HIDE") nobody can answer the question: the copy starts, as
    // with "/MULT" (a named macro plays, "/HIDE" serves its clients),
    // instead of waiting for ever on a box.
    if (NobodySeesTheStart(ParseStartMode(params))) return true;
    TWarnMultCopy dialog(&window);
    const bool yes = dialog.exec() == QDialog::Accepted;
    noMoreWarn = dialog.NoMoreWarn();
    return yes;
  };
  check.EndProcess = [] { std::_Exit(0); };
  ShellState.InstanceTitle = InstanceTitleOf(CheckRunningCopies(check));
  QApplication::setApplicationName(QString::fromStdString(ShellState.InstanceTitle));
}

// 7 to 9. The command line: a macro to play, or hidden for the clients.
void TakeStartMode(TVOQ_D& window, const TStartMode& mode) {
  CoreState.PlayingMacroFile = false;
  CoreState.MacroPlayingFromWindow = false;
  CoreState.DdeCommandActive = false;
  CoreState.HiddenMode = false;
  CoreState.PlayingMacroFile = mode.PlayingMacroFile;
  CoreState.HiddenMode = mode.HiddenMode;
  ShellState.StartupMacroFile = mode.MacroFile;
  if (CoreState.PlayingMacroFile || CoreState.HiddenMode) {
    window.showMinimized();
  } else {
    window.showMaximized();
  }
  if (ModelState.Preferences.SpeedBarHidden != 0 || CoreState.DistributableMode) window.Speedbar()->hide();
}

// 11 to 13. The splash box while the user libraries load; none where
// nobody sees the start (it would wait for a key nobody presses).
void ShowSplashWhileLibrariesLoad(TVOQ_D& window, const TStartMode& mode) {
  TAboutBox splash(&window);
  const bool interactive = !CoreState.PlayingMacroFile && !CoreState.HiddenMode && !NobodySeesTheStart(mode);
  if (interactive) splash.show();
  const bool distributable = CoreState.DistributableMode;
  CoreState.DistributableMode = false;
  ShellCommands().ReadExternals();
  // Auto Load of the Function Information dialog ticks the start-up
  // library files in the selection dialog (the engine reset forgets it,
  // so it is installed after the start).
  SetLibraryManagerEditor(
      [&window](std::vector<TLibraryListItem>& items) { return RunLibrarySelectDialog(items, &window); });
  if (interactive) splash.WaitEvent();
  splash.close();
  CoreState.DistributableMode = distributable;
}

// 15 to 17. An empty document in the Equations window.
void StartEmptyDocument(TVOQ_D& window) {
  ResetDocument();
  window.SetHelpFile();
  Equations().SetText(std::string());
  if (!CoreState.PlayingMacroFile) window.ShowAndFocus(kEquationsWindow);
  MarkDocumentUnchanged();
  window.setCaption(window.FileName);
}

// 18 to 20. The start document or the welcome document, and the start-up
// compile.
void ReadStartDocument(TVOQ_D& window, TFileMenu& fileMenu, const TStartMode& mode,
                       const std::vector<std::string>& params) {
  if (!CoreState.PlayingMacroFile && !mode.FirstParameter.empty() && !CoreState.HiddenMode &&
      !CoreState.DistributableMode) {
    ShellCommands().ReadaFile(mode.FirstParameter);
  }
  if (mode.FirstParameter.empty() && !CoreState.DistributableMode && !Platform().ShiftKeyDown() &&
      !Platform().EscKeyDown() && std::filesystem::exists(CoreState.ProgramDirectory + "/HELLO.VOQ")) {
    ShellCommands().ReadaFile(CoreState.ProgramDirectory + "/HELLO.VOQ");
  }
  // The distributable program's model, chosen by the command line.
  if (CoreState.DistributableMode) StartDistributableProgram(window, fileMenu, params);
  // 20. The start-up compile; its result is left for the first command.
  if (!Platform().CtrlKeyDown()) {
    CoreState.CalcErrorCode = 0;
    EnsureCompiled(true);
  }
  if (CoreState.ActiveChildWindow == kEquationsWindow) window.EquationForm()->Editor()->setFocus();
}

// The data-exchange server: the first copy of the user's session serves
// the session's name; a later copy of the session says why it serves none.
void ServeClients(TDdeServer& dde) {
  // Without a display, or with the window hidden (/HIDE), nobody answers a
  // box a client's command raises: one behind the hidden window would hold
  // every client while nobody sees it.
  dde.NobodyAnswers = NoDisplay() || CoreState.HiddenMode;
  std::string ddeWhy;
  // An end signal that comes between the socket's making and the handler
  // that removes it waits for the handler (a script may signal as soon as
  // the socket appears).
  sigset_t endSignals;
  sigset_t maskBefore;
  sigemptyset(&endSignals);
  for (const int number : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&endSignals, number);
  pthread_sigmask(SIG_BLOCK, &endSignals, &maskBefore);
  if (!dde.Listen(&ddeWhy)) std::fprintf(stderr, "voq: no data exchange: %s\n", ddeWhy.c_str());
  RemoveSocketOnEndSignals(dde.Name());
  pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

// A fatal error (a routine that crashed, or never returned within the
// time limit) ends the program at once: every client is answered first.
// Returns the hooks that were in force, to put back once the server is
// about to go.
TFatalExitHooks AnswerClientsBeforeAFatalEnd(TDdeServer& dde) {
  const TFatalExitHooks fatalHooks = FatalExitHooks();
  FatalExitHooks().ShowMessage = [&dde, fatalHooks](const std::string& caption, const std::string& text) {
    dde.AnswerAllBeforeTheEnd();
    if (fatalHooks.ShowMessage) fatalHooks.ShowMessage(caption, text);
  };
  FatalExitHooks().EndProcess = [&dde, fatalHooks](int exitCode) {
    dde.AnswerAllBeforeTheEnd();
    RemoveSocketFilesNow();
    if (fatalHooks.EndProcess) fatalHooks.EndProcess(exitCode);
  };
  return fatalHooks;
}

// A macro that stopped on an error ends the program with a failure, and
// says why on stderr (the log has it too). True when it stopped.
bool PlayCommandLineMacro() {
  if (!CoreState.PlayingMacroFile) return false;
  const TMacroRunResult run = RunMacro(ShellState.StartupMacroFile, true);
  if (!run.Stopped) return false;
  std::fprintf(stderr, "voq: the macro %s stopped: %s\n", ShellState.StartupMacroFile.c_str(), run.Message.c_str());
  std::fflush(stderr);
  return true;
}

// The event loop until the program ends, then the end: the fatal error's
// hooks lose the server before it goes, and the exit status says whether
// a command-line macro stopped.
int RunUntilTheEnd(TVOQ_D& window, const TFatalExitHooks& fatalHooks, bool macroStopped) {
  window.EquationForm()->Editor()->document()->clearUndoRedoStacks();
  NoteStartupDone();
  int result = QApplication::exec();
  if (macroStopped && result == 0) result = 1;
  // The exit handlers routines registered run now, each guarded as a
  // routine is, with the document and the windows still here and the
  // clients still answered: one that crashes, ends the process itself or
  // never returns is rescued and named, and cannot decide how the program
  // ends.
  std::fflush(nullptr);
  RunForeignExitHandlers(result);
  FatalExitHooks() = fatalHooks;
  KeepSocketOnEndSignals();
  FormDestroy(window);
  ReleaseCopyLocks();
  return result;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  if (!PrepareDisplay(argc, argv)) return 2;
  TVoqApplication app(argc, argv);
  const std::vector<std::string> params = CommandLineParameters(argc, argv);
  StartWithNothing();

  // 2. The program initialisation, before the windows: the program's folder
  // first, since the engine's start reads the units, constants and
  // defaults files there and looks for user fluids in its USERLIB; then the
  // engine, whose reset puts every hook back to its default, so that the
  // hooks the windows install below (a command-line macro's RunMacro among
  // them) are the ones in force.
  // Made before every window below, they outlive them all; nothing runs
  // the engine once RunProgram has returned.
  QtPlatform platform;
  QuietHostWindows quiet;
  const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
  SetProgramDirectory(programDir);
  InstallShell();
  // A distributable program takes its units and defaults from its own file:
  // known before the engine's start reads them.
  if (!RecognizeRunningProgram(QCoreApplication::applicationFilePath().toStdString())) return 1;
  const TStartMode mode = ParseStartMode(params);
  platform.SetNobodyAnswers(NobodySeesTheStart(mode));
  std::string missing;
  if (!AssembleEngine(quiet.Record(platform), &missing)) {
    // An empty name: the start stopped after its message (no readable
    // "VOQ.DFT"), which a box or stderr has given.
    if (!missing.empty()) std::fprintf(stderr, "voq: no %s\n", missing.c_str());
    std::fprintf(stderr, "voq: the program could not start\n");
    return 2;
  }
  // The help window over the manual, and F1 in dialogs and open menus;
  // the main window tells it where the manual is (SetHelpFile).
  QtHelpViewer help;
  SetHelpViewer(&help);
  InstallHelpKey();
  InstallBoxWaitWatch();
  // The main window and the windows the engine reports to, then the host
  // that reaches them.
  TVOQ_D window;
  THost host = quiet.Record(platform);
  window.FillHost(host);
  // The table windows: their menu items, and the document reset's and
  // $SUMROW's way to them.
  TTableWindows tableWindows(window);
  // The Plot window, made hidden; the Plot Window tool button shows it.
  TPlotWindows plotWindows(window);
  host.Documents = &tableWindows;
  // The Diagram window, made hidden: the equation reader's inputs and the
  // problem summary's count come from it.
  TDiagramWindows diagramWindows(window);
  host.Diagram = &diagramWindows.Form()->Inputs();
  host.Summary = &diagramWindows.Form()->Summary();
  host.Directives = &tableWindows;
  // The solve sequence's Arrays table reaches its window through this.
  TArraysWindow arraysWindow(tableWindows, &window);
  InstallHost(host);
  window.InstallHostServices(platform);
  // The File commands; the start document and "HELLO.VOQ" open through them.
  TFileMenu fileMenu(window);
  // A read document's tables get their windows before the File menu
  // arranges the windows.
  tableWindows.FollowDocumentFiles(fileMenu);
  // What the Diagram window's buttons do.
  TDiagramButtonHosts diagramButtons(window, fileMenu);
  InstallReadExternals(programDir);
  window.FormCreate(programDir);
  InstallStandAloneCommand(window);
  // The commands that route to every window family's own, set above.
  InstallMainWindowCommands(window);
  InstallLatexReportDialog();
  fileMenu.FixFileNameList();

  const TFatalExitHooks attended = NobodyWaitsWhileStarting(platform, mode);
  CheckSingleCopy(window, programDir, params);
  TakeStartMode(window, mode);
  InstallStartupGrab(window);
  ShowSplashWhileLibrariesLoad(window, mode);
  StartEmptyDocument(window);
  ReadStartDocument(window, fileMenu, mode, params);
  // Started: from here boxes wait for the person at the window, where there
  // is one.
  NobodyWaitsWithoutADisplay(platform, mode, attended);
  TDdeServer dde(window);
  ServeClients(dde);
  const TFatalExitHooks fatalHooks = AnswerClientsBeforeAFatalEnd(dde);
  const bool macroStopped = PlayCommandLineMacro();
  return RunUntilTheEnd(window, fatalHooks, macroStopped);
}

}  // namespace voq
