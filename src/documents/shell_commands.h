#pragma once
// Commands of the shell that other parts of the program provide: reading a
// document into the Equations window, saving one, running a macro file, and
// loading the user libraries behind the splash box. Each is a hook the
// provider sets when the program starts; until then a call says the command
// is not yet available (the library loader does nothing: no library is
// loaded is what the user sees then). Only the desktop program's windows
// set and call them; the shell's reset puts the defaults back.
#include <functional>
#include <string>

namespace voq {

struct TShellCommands {
  // Opens a document (the start document, "HELLO.VOQ"): false when it was
  // not read (the reading told the user why).
  std::function<bool(const std::string& fileName)> ReadaFile;
  // Saves the current document: name, then the three mode arguments.
  std::function<void(const std::string& fileName, int mode, int second, int third)> SaveDocumentFile;
  // Runs a macro file; terminate asks the application to end afterwards.
  std::function<void(const std::string& fileName, bool terminate)> RunMacro;
  // Whether the current document may be replaced: the user saved or
  // discarded it, or it had no changes (true without a File menu).
  std::function<bool()> CanClear;
  // Loads the user libraries while the splash box is up.
  std::function<void()> ReadExternals;
  // Builds the Help menu's items of the libraries that bring their own
  // help again (after Load Library); empty: nothing to build.
  std::function<void()> BuildLibraryHelpMenu;
};

// The hooks in force; ResetShellCommands puts the defaults back.
TShellCommands& ShellCommands();
void ResetShellCommands();

}  // namespace voq
