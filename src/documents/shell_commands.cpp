#include "documents/shell_commands.h"

#include "core/messages.h"
#include "documents/document_files.h"
#include "documents/documents_state.h"
#include "platform/platform.h"

namespace voq {

namespace {

void NotYetAvailable(const std::string& command) {
  ShowAlert("\"" + command + "\" is not yet available.", kAlertInfoOk, false);
}

}  // namespace

TShellCommands DefaultShellCommands() {
  TShellCommands c;
  c.ReadaFile = [](const std::string&) {
    NotYetAvailable("Open");
    return false;
  };
  // The rescue save after a fatal error needs no window: the document
  // writer is called directly.
  c.SaveDocumentFile = [](const std::string& fileName, int oldLayout, int purge, int copy) {
    SaveDocumentFile(fileName, oldLayout != 0, purge != 0, copy != 0);
  };
  c.CanClear = [] { return true; };
  c.RunMacro = [](const std::string&, bool) { NotYetAvailable("Run macro"); };
  // The library loader is wired at start-up when the program has one.
  c.ReadExternals = [] {};
  return c;
}

TShellCommands& ShellCommands() { return DocumentsState.Seams.ShellCommands; }
void ResetShellCommands() { DocumentsState.Seams.ShellCommands = DefaultShellCommands(); }

}  // namespace voq
