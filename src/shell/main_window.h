#pragma once
// TVOQ_D: the main window. A menu bar of nine menus, the 30-button tool bar,
// the multiple-document area that holds the child windows, and the two
// process-wide hooks: CheckMessage (an application event filter that sees
// every event before it is delivered) and Idle (run once after every burst
// of events, it keeps the tool bar, the active window and the caption in
// step with the program).
//
// While a calculation runs (Calculating) there is no second thread: the
// calculation's own poll lets the event loop run now and then. The filter
// then turns Esc into an abort request and drops every other user input,
// and the idle pass and the command timers do nothing, so no command can
// start inside a calculation and Calculating stays set until the command
// that set it clears it.
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/edit_commands.h"
#include "platform/host.h"
#include "platform/qt/qt_font_factory.h"
#include "shell/window_list.h"

class QAction;
class QSize;
class QWidget;
class QMdiArea;
class QMenu;
class QToolBar;

namespace voq {

class QtPlatform;
class TGForm;
class TEquationForm;
class TCompiling;
class TProgressView;
class TCalculateMenu;
class CalculateWindows;

class TVOQ_D : public QMainWindow, public WindowServices {
 public:
  explicit TVOQ_D(QWidget* parent = nullptr);
  ~TVOQ_D() override;

  // The program initialisation; programDir is the program file's folder.
  void FormCreate(const std::string& programDir);

  // Swaps the engine's window services, editor and platform for this
  // window's (a test does this on an engine already started).
  void InstallHostServices(QtPlatform& platform);
  // This window's part of a host record.
  void FillHost(THost& host);

  // The hooks.
  bool CheckMessage(QObject* target, QEvent* event);
  // What Esc does inside a calculation, for every window that offers it:
  // error 58 (cancelled) and the abort request the solvers poll.
  void RequestCalculationAbort();
  void Idle();
  // Ctrl is held over a command chosen with the mouse (a menu item or a
  // tool button clicked with Ctrl down). A command chosen by its key
  // (Ctrl+C) has the key's own Ctrl, which does not count.
  bool CtrlHeldForCommand() const;
  // Chooses the manual's folder (HelpFile) by the user locale and tells the
  // help viewer.
  void SetHelpFile();
  void setCaption(const std::string& name);

  // WindowServices.
  bool WindowExists(int window) override;
  void ShowWindow(int window) override;
  void ShowAndFocus(int window) override;
  // Windows > Cascade: the shown child windows stepped down and right,
  // keeping their sizes.
  void CascadeChildWindows();
  void SetEquationsHideSelection(bool hide) override;
  void SelectEquationsText(int32_t start, int32_t end, int32_t line) override;

  // A menu item or tool button by its component name (nullptr when none).
  QAction* Action(const std::string& name) const;
  QMenu* Menu(const std::string& name) const;
  QToolBar* Speedbar() const { return speedbar_; }
  QMdiArea* MdiArea() const { return mdi_; }
  TEquationForm* EquationForm() const { return equations_; }
  TCompiling* CompilingForm() const { return compiling_; }
  TProgressView* ProgressForm() const { return progress_; }
  // The Calculate menu's commands and the warnings window.
  TCalculateMenu* CalculateMenu() const { return calculateMenu_; }
  // The same menu as the two engine interfaces it serves, for the windows
  // that the menu's own dialogs open (Variable Information), which cannot
  // include the menu.
  CalculateWindows* CalculateMenuWindows() const;
  SolveSequenceServices* CalculateMenuServices() const;
  // The command a menu item or tool button runs; later parts set theirs.
  void SetHandler(const std::string& name, std::function<void()> handler);
  // The handler of a command (empty when none), so that a later part can
  // route the command and hand the rest on.
  std::function<void()> Handler(const std::string& name) const;
  // The same for the Edit menu's items, by their command.
  QAction* Action(TEditCommand command) const { return Action(EditCommandItemName(command)); }
  void SetHandler(TEditCommand command, std::function<void()> handler) {
    SetHandler(EditCommandItemName(command), std::move(handler));
  }
  std::function<void()> Handler(TEditCommand command) const { return Handler(EditCommandItemName(command)); }

  // Fields the shell's commands share.
  std::string FileName;
  std::string AutoSaveFileName;
  std::vector<std::string> RecentFiles;
  // Set by the Calculate menu's commands around their dialogs and their
  // calculation (a Solve never runs inside another).
  bool Calculating = false;
  // A calculation runs, whichever road started it: Calculating, or one the
  // engine runs (core's CalculationRuns: a table's own Run, the Diagram
  // window's buttons, a macro, a client's command, a compile). No command
  // of the menus, keys, buttons, clients or the autosave starts inside it,
  // and Esc stops it.
  bool InCalculation() const;
  // Closing the main window waits for the calculation: the person's close
  // (the title bar, the window manager) waits for any, the program's own
  // (a macro's QUIT) for a Calculate command's.
  bool CloseRefused(const QEvent& close) const;
  bool Exiting = false;
  bool DdeBusy = false;
  std::string CaptionText;
  std::string HelpFile;  // the manual's folder
  QTimer AutoSaveTimer;
  // What the autosave timer runs (the autosave command).
  std::function<void()> AutoSaveCommand;
  // What closing the main window runs first (the Exit command); the window
  // stays open unless it sets Exiting.
  std::function<void()> ExitCommand;
  // Builds the File menu's recent-file items again (the File commands).
  std::function<void()> FixFileNameListCommand;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildSpeedbar();
  void BuildShortcuts();
  // The help contexts of the menus and items (F1 on a highlighted item).
  void SetMenuHelpContexts();
  void BuildEditCommands();
  void RunCommand(const std::string& name, const std::string& caption);
  void ScheduleIdle();
  void UpdateEditButtons();
  void UpdateUnitSystemButton();
  void UpdateCalculateButtons();
  void UpdatePlotButtons();
  void UpdateWindowButtons();
  void SetEnabled(const char* name, bool enabled);
  bool ToolBarHidden() const;

  // The members that make or reach the child windows, in
  // main_window_children.cpp; the frame's own file includes no window.
  // The Equations window, the Compiling and progress windows, the Calculate
  // menu, the edit commands and WindowList's first slot.
  void MakeChildWindows();
  // Each window family's commands and menu updates.
  void InstallChildWindowCommands();
  // FormCreate's part: the hooks the engine's start put back.
  void ConnectChildWindows();
  bool EquationsSelection() const;
  // Enter in the shown Plot window commits the focused control's edit.
  bool PlotWindowTakesEnter(QObject* target);

  QMdiArea* mdi_;
  QToolBar* speedbar_;
  TEquationForm* equations_;
  TCompiling* compiling_;
  TProgressView* progress_;
  // The screen fonts the result windows measure and draw with.
  QtFontFactory fonts_;
  TCalculateMenu* calculateMenu_ = nullptr;
  QTimer idleTimer_;
  std::map<std::string, QAction*> actions_;
  // Set while a command runs that its key (a shortcut) chose.
  bool commandByKey_ = false;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, std::function<void()>> handlers_;
  int unitSystemImage_ = 0;
  QtPlatform* platform_ = nullptr;
};

// The main window while the program runs (nullptr before and after).
TVOQ_D* MainWindow();

// Shrinks window to the client area's size when it is larger and moves it
// so that it lies wholly inside the area (a client area of client's size
// with its origin at 0,0).
void FitInsideClientArea(QWidget& window, const QSize& client);

}  // namespace voq
