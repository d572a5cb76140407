#pragma once
// The application shell's own state: how the program was started, the copy
// number it took, the search-directory list, the flags the main window's
// hooks test and the child windows by number. Reset by ResetShellState,
// which InstallShell registers with the engine reset.
#include <QPixmap>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/window_registry.h"
#include "documents/diagram_print_windows.h"
#include "macros/macro_interpreter.h"
#include "qtbase/same_hook.h"
#include "shell/window_parts_types.h"
#include "shell/fatal_exit_hooks.h"

namespace voq {

class DiagramMenuWindow;
class HelpLauncher;
class TGForm;
class TLibraryMenus;
class TPlotForm;
class TTableWindows;
class TVOQ_D;

// The Constants dialog's size and its first three column widths as the
// user left them (in pixels), kept while the program runs.
struct TConstantDlgGeometry {
  bool Saved = false;
  int Width = 0;
  int Height = 0;
  int ColumnWidths[3] = {0, 0, 0};
  bool operator==(const TConstantDlgGeometry&) const = default;
};

// The pictures of the tool bar's icons read from the data folder, by name:
// each is read once, when the tool bar is made, and the Unit System button
// draws its letters over its picture again later (main_window.cpp). Two
// caches are the same when they hold the same names with the same pixels.
struct TDataIcons {
  std::map<std::string, QPixmap> Read;
  bool operator==(const TDataIcons& other) const;
};

// What the main window and its window families install, the objects they
// make for the run among them, and the hooks tests replace. The engine
// reset keeps them, as it keeps the child windows: the program installs
// them once, after the engine's start, and they go with the windows that
// installed them. Only the fatal-exit hooks go back to their defaults.
struct TShellSeams {
  // The program's main window (main_window.h, MainWindow).
  TVOQ_D* MainWindow = nullptr;
  // The textbook and library menus of the main window (library_menus.h).
  TLibraryMenus* LibraryMenus = nullptr;
  // The Diagram window as the Windows menu lists it (menu_updates.h).
  DiagramMenuWindow* DiagramMenu = nullptr;
  // The table windows the macro and Calculate commands reach
  // (macro_table_windows.h).
  TTableWindows* MacroTableWindows = nullptr;
  // The Plot window the program made (plot_window.h); null once freed.
  TPlotForm* ProgramPlotForm = nullptr;
  // The main window whose document the installed print devices name
  // (print_command.h); the devices go with it.
  const TVOQ_D* PrintDevicesOwner = nullptr;
  // The print selection dialog's marks of the diagram's windows, installed
  // into the print selection (diagram_print_windows.h).
  TDiagramPrintWindows DiagramPrint;
  // The fatal-exit handler's message box and end of the process
  // (fatal_exit_hooks.h); the engine reset puts the handler's own back.
  TFatalExitHooks FatalExit;
  // The printers the Print dialog offers; empty: QPrinterInfo's.
  std::function<QStringList()> PrinterNames;
  // Opens the report dialog (main_window_commands.h, LatexReportDialog);
  // empty until the program installs it.
  std::function<void(TVOQ_D&)> LatexReportDialog;
  // Opens the report's PDF; null: the desktop's viewer. Set only by tests
  // (latex_report_command.h, LatexReportLauncher).
  HelpLauncher* LatexReportLauncher = nullptr;
  // The Qt halves of the window families (window_parts.h); empty: the
  // program's own. Set only by a test that registers a fixture family.
  std::span<const TWindowParts> WindowParts;
  bool operator==(const TShellSeams& other) const {
    return MainWindow == other.MainWindow && LibraryMenus == other.LibraryMenus &&
           DiagramMenu == other.DiagramMenu && MacroTableWindows == other.MacroTableWindows &&
           ProgramPlotForm == other.ProgramPlotForm && PrintDevicesOwner == other.PrintDevicesOwner &&
           DiagramPrint == other.DiagramPrint && FatalExit == other.FatalExit &&
           SameHook(PrinterNames, other.PrinterNames) && SameHook(LatexReportDialog, other.LatexReportDialog) &&
           LatexReportLauncher == other.LatexReportLauncher && WindowParts.data() == other.WindowParts.data() &&
           WindowParts.size() == other.WindowParts.size();
  }
};

// The shell's state, in one record with one instance: the engine reset puts
// it back by value (the open child windows and the seams kept), and a test
// compares it with a fresh record.
struct TShellState {
  // The first command-line parameter names a macro file that runs in batch
  // mode; its name, cut to 255 characters.
  std::string StartupMacroFile;
  // MacroPlayingFromWindow (a macro is played from the Macro window) is the
  // macro layer's, macros/macro_interpreter.h; DdeCommandActive the core's,
  // core/program_flags.h (the progress window reads it).
  // "VOQ" for the first copy, "VOQ(n)" for copy number n.
  std::string InstanceTitle = "VOQ";
  // The model a distributable program opens (1 to 5).
  int16_t DistributableFileIndex = 1;
  // The search-directory list: three entries, the third the macro folder.
  std::vector<std::string> DirectorySettings = std::vector<std::string>(3);
  // Set while a dialog that wants every key for itself is open (Print
  // Preview, the uncertainty and Variable Information dialogs).
  bool KeyDialogOpen = false;
  // A modal dialog of the program is open.
  bool DialogOpen = false;
  TConstantDlgGeometry ConstantDlgGeometry;
  // The child windows by number (slot 0 unused), a slot for every window
  // family's number: the main window sizes it from the registry as it makes
  // its windows (shell/main_window.h). Not owned: the main window is their
  // parent; the engine reset keeps them.
  std::vector<TGForm*> WindowList = std::vector<TGForm*>(WindowSlotCount(ProgramWindowRegistrations()));
  // 1 when not zoomed; the shown page's height over the page's height in
  // dots when zoomed (shell/print_preview_dlg.h).
  double PreviewZoomFactor = 1;
  // Opens a model's help file; nullptr: the desktop's browser. Set only by
  // tests (shell/distributable_program.h).
  HelpLauncher* DistributableHelpLauncher = nullptr;
  // The program's start-up has run up to its event loop (the start-up grab
  // of distributable_program.h waits for it).
  bool StartupDone = false;
  // The page of the Tolerances dialog shown when it last closed, 0 or 1,
  // for this run of the program.
  int StopCritPage = 0;
  // The address "VOQ_WEB.ini" gives the Web page command; empty: none
  // (main_window_commands.h, WebPageAddress).
  std::string WebPageAddress;
  TDataIcons DataIcons;
  TShellSeams Seams;

  bool operator==(const TShellState&) const = default;
};
extern TShellState ShellState;

// The whole record back to a fresh one, the open child windows and the
// seams kept, the fatal-exit hooks back to their defaults; also puts the
// command hooks back to theirs.
void ResetShellState();
// Registers ResetShellState with the engine reset; once, before StartEngine.
void InstallShell();

// Option j of the open model (DistributableFileIndex); false outside a
// distributable program.
bool CurrentModelOption(int j);

// Reads "VOQ.DIR" from directory into DirectorySettings: one entry a line;
// missing, unreadable or of fewer than two lines gives three empty entries,
// and a list shorter than three is padded with empty entries, since the
// commands that read the macro folder expect the third.
void ReadDirectorySettings(const std::string& directory);

}  // namespace voq
