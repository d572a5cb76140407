#pragma once
// The library manager after start-up: the Function Information dialog's
// Auto Load button lets the user tick which user library files load
// ("LibraryManager.txt" in USERLIB, edited in the library selection
// dialog), and ApplyLibraryManager then makes what is loaded follow the
// file: an "N" unloads a loaded file, a "Y" loads one that is not loaded.
// Also the help files of the loaded libraries, which make up the Help
// menu's "Help for External Libraries" submenu. Free of Qt: the windows are
// reached through LibraryManagerWindows, the editor through
// LibraryManagerEditor.
#include <functional>
#include <string>
#include <vector>

#include "documents/documents_state.h"
#include "documents/library_commands.h"
#include "documents/library_manager_list.h"

namespace voq {

// The library selection dialog in its library mode: shows items, lets the
// user change their ticks in place and gives true when it was closed with
// OK. The program installs it; while none is installed, Auto Load says so.
using LibraryManagerEditor = std::function<bool(std::vector<TLibraryListItem>& items)>;
void SetLibraryManagerEditor(LibraryManagerEditor editor);
bool LibraryManagerEditorInstalled();

// "LibraryManager.txt" in the USERLIB folder of programDirectory.
std::string LibraryManagerPath(const std::string& programDirectory);

// Opens the editor on the manager file's items; on OK writes them back and
// gives true. Without an installed editor an information alert says the
// editor is not available and nothing changes.
bool EditLibraryManager(const std::string& programDirectory);

// The windows ApplyLibraryManager changes besides the Equations window: the
// textbook menu of the main window.
class LibraryManagerWindows : public LibraryCommandWindows {
 public:
  // The textbook menu taken off the main menu (the textbook file is
  // cleared by the caller).
  virtual void RemoveTextbookMenu() {}
  // The textbook menu built again from TextbookFile.
  virtual void AddTextBookMenu() {}
};

// Re-applies the manager file at managerPath to what is loaded; nothing
// when the file does not exist. Afterwards the routines that lost their
// library flag are disposed and the library help menu is rebuilt.
void ApplyLibraryManager(const std::string& managerPath, LibraryManagerWindows& windows);
// The members, one per kind of file; path is the line's path, choice 'Y'
// or 'N'. Each gives true when an "N" removed something.
bool ApplyManagerLib(const std::string& path, char choice, LibraryManagerWindows& windows);
bool ApplyManagerProcedure(const std::string& path, char choice, LibraryManagerWindows& windows);
bool ApplyManagerFunction(const std::string& path, char choice, LibraryManagerWindows& windows);
bool ApplyManagerTextbook(const std::string& path, char choice, LibraryManagerWindows& windows);
// Appends "~" to every LibraryFileList entry of path (compared in upper
// case, the help part left out) that has none yet.
void MarkLibraryFileUnloaded(const std::string& path);

// LibraryHelpFiles (documents_state.h): the help files of the loaded
// libraries and external routines, sorted without regard to case, each
// once; item i of the help submenu opens entry i.
// Builds LibraryHelpFiles afresh from the routines loaded now.
void BuildLibraryHelpFiles();
// A submenu caption: the file name without folder, cut before ".HLP" or
// ".HTM" in any case.
std::string LibraryHelpCaption(const std::string& helpFile);

}  // namespace voq
