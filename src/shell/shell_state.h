#pragma once
// The application shell's own state: how the program was started, the copy
// number it took, the search-directory list, the flags the main window's
// hooks test and the child windows by number. Reset by ResetShellState,
// which InstallShell registers with the engine reset.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "macros/macro_interpreter.h"

namespace voq {

class HelpLauncher;
class TGForm;

// The Constants dialog's size and its first three column widths as the
// user left them (in pixels), kept while the program runs.
struct TConstantDlgGeometry {
  bool Saved = false;
  int Width = 0;
  int Height = 0;
  int ColumnWidths[3] = {0, 0, 0};
  bool operator==(const TConstantDlgGeometry&) const = default;
};

// The shell's state, in one record with one instance: the engine reset puts
// it back by value (the open child windows kept), and a test compares it
// with a fresh record.
struct TShellState {
  // The first command-line parameter names a macro file that runs in batch
  // mode; its name, cut to 255 characters.
  std::string StartupMacroFile;
  // MacroPlayingFromWindow (a macro is played from the Macro window) is the
  // macro layer's, macros/macro_interpreter.h.
  bool DdeCommandActive = false;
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
  // The child windows by number (slots 1 to 11; slot 0 unused), as the main
  // window made them (shell/main_window.h). Not owned: the main window is
  // their parent; the engine reset keeps them.
  std::array<TGForm*, 12> WindowList{};
  // 1 when not zoomed; the shown page's height over the page's height in
  // dots when zoomed (shell/print_preview_dlg.h).
  double PreviewZoomFactor = 1;
  // Opens a model's help file; nullptr: the desktop's browser. Set only by
  // tests (shell/distributable_program.h).
  HelpLauncher* DistributableHelpLauncher = nullptr;

  bool operator==(const TShellState&) const = default;
};
extern TShellState ShellState;

// The names the rest of the program uses, each a member of ShellState.
extern std::string& StartupMacroFile;
extern bool& DdeCommandActive;
extern std::string& InstanceTitle;
extern int16_t& DistributableFileIndex;
extern std::vector<std::string>& DirectorySettings;
extern bool& KeyDialogOpen;
extern bool& DialogOpen;
extern TConstantDlgGeometry& ConstantDlgGeometry;
// Opens a model's help file; the desktop's browser unless a test sets it
// (shell/distributable_program.h).
extern HelpLauncher*& DistributableHelpLauncher;

// The whole record back to a fresh one, the open child windows kept; also
// puts the command hooks and the fatal-exit hooks back to their defaults.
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
