#pragma once
// The main window's commands around user libraries and textbooks: the
// Function Information dialog (Options > Function Info and its tool
// button), the Help menu's "Help for External Libraries" submenu of the
// loaded libraries' help files, and the textbook menu: File > Load
// Textbook, one menu item per chapter of the loaded textbook file, the
// Select Problem dialog and the "Help for" item of the problem opened last.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace voq {

class HelpLauncher;
class LibraryManagerWindows;
class TFuncInfoDlg;
class TVOQ_D;

class TLibraryMenus : public QObject {
 public:
  explicit TLibraryMenus(TVOQ_D& window);
  ~TLibraryMenus() override;

  // Help menu.
  void BuildLibraryHelpMenu();
  void doHelpforLibraryRoutines(int index);
  void Help1Click();
  // Textbooks.
  void LoadTextbook1Click();
  void AddTextBookMenu();
  void RemoveTextbookMenu();
  void TextBookItemClick(int tag);
  void doTextBookHelp();
  // Options > Function Info.
  void FunctionInfo1Click();
  // ApplyLibraryManager with this window's windows.
  void ApplyManager();

  QMenu* LibraryHelpMenu() const { return libraryHelpMenu_; }
  QMenu* TextbookMenu() const { return textbookMenu_; }
  TFuncInfoDlg* FuncInfo() const { return funcInfo_; }
  // The Help menu's items of the problem opened last (a separator and the
  // "Help for" item), none when it has no help.
  const std::vector<QAction*>& ProblemHelpItems() const { return problemHelpItems_; }
  std::string TextbookHelpFile;
  std::string TextbookHelpTitle;

  // The textbook open dialog: the chosen file, "" on cancel. The program's
  // is a file dialog; tests put their own.
  std::function<std::string()> ChooseTextbookFile;
  // Where help pages go (not owned); nullptr: the desktop's browser.
  void SetLauncher(HelpLauncher* launcher);
  // Takes the problem's "Help for" item (and its separator) out of the
  // Help menu; a new or opened document has no textbook problem.
  void RemoveProblemHelpItems();

 private:

  TVOQ_D& window_;
  QMenu* libraryHelpMenu_;
  QMenu* textbookMenu_ = nullptr;
  TFuncInfoDlg* funcInfo_;
  std::vector<QAction*> problemHelpItems_;
  HelpLauncher* launcher_ = nullptr;
};

// The main window's library menus (nullptr before InstallLibraryMenus).
TLibraryMenus* LibraryMenus();
// Builds them into the window: the submenu under the Help menu's "Help for
// External Libraries" item, the commands of the items, the dialog.
void InstallLibraryMenus(TVOQ_D& window);
// The engine's hooks into these menus, set again once the engine has
// started (its reset puts the hooks back to their defaults).
void ConnectLibraryMenuCommands();
// After the start-up loading: the textbook menu of the textbook found and
// the library help submenu.
void AfterUserLibrariesLoaded();

}  // namespace voq
