#pragma once
// The shell's command hooks (shell_commands.h), apart from their functions
// so that the documents' state record can hold them.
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

  // A hook's target cannot be compared, only whether it is installed.
  bool operator==(const TShellCommands& other) const {
    return bool(ReadaFile) == bool(other.ReadaFile) && bool(SaveDocumentFile) == bool(other.SaveDocumentFile) &&
           bool(RunMacro) == bool(other.RunMacro) && bool(CanClear) == bool(other.CanClear) &&
           bool(ReadExternals) == bool(other.ReadExternals) &&
           bool(BuildLibraryHelpMenu) == bool(other.BuildLibraryHelpMenu);
  }
};

// The hooks until the providers set theirs.
TShellCommands DefaultShellCommands();

}  // namespace voq
