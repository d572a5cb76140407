#include "shell/library_menus.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "core/calc_state.h"
#include "core/help_pages.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "documents/library_manager.h"
#include "documents/shell_commands.h"
#include "documents/textbook_file.h"
#include "documents/user_libraries.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/dynamic_library.h"
#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/add_help_dlg.h"
#include "shell/equations_form.h"
#include "shell/func_info_dlg.h"
#include "shell/index_dlg.h"
#include "shell/main_window.h"
#include "shell/menu_updates.h"
#include "shell/shell_state.h"

namespace voq {

namespace {

// A caption shown as it is written: "&" is no accelerator mark there.
QString MenuText(const std::string& bytes) { return ToQt(bytes).replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The library manager's view of the main window: the Equations window as
// File > Load Library reaches it, and the textbook menu.
class TManagerWindows : public LibraryManagerWindows {
 public:
  TManagerWindows(TVOQ_D& window, TLibraryMenus& menus)
      : inner_(MakeLibraryWindows(window)), menus_(menus) {}
  void HideResultWindows() override { inner_->HideResultWindows(); }
  void SetBusyCursor(bool busy) override { inner_->SetBusyCursor(busy); }
  void GetEquationsSelection(int32_t& start, int32_t& length) override { inner_->GetEquationsSelection(start, length); }
  void SetEquationsSelection(int32_t start, int32_t length) override { inner_->SetEquationsSelection(start, length); }
  void ShowEquations() override { inner_->ShowEquations(); }
  void RebuildLibraryHelpMenu() override { menus_.BuildLibraryHelpMenu(); }
  void RemoveTextbookMenu() override { menus_.RemoveTextbookMenu(); }
  void AddTextBookMenu() override { menus_.AddTextBookMenu(); }

 private:
  std::unique_ptr<LibraryCommandWindows> inner_;
  TLibraryMenus& menus_;
};

bool ShowHelpWindow(QWidget* parent, HelpLauncher* launcher, const std::string& file, const std::string& item) {
  TAddHelpDlg help(parent);
  if (launcher != nullptr) help.SetLauncher(launcher);
  help.HelpFileName = file;
  help.ItemName = item;
  help.SearchText.clear();
  help.BlockMode = false;
  help.JoinLines = false;
  help.ListingMode = false;
  if (!help.SetupWindow()) return false;
  if (!help.ShownExternally) help.exec();
  return true;
}

}  // namespace

TLibraryMenus* LibraryMenus() { return ShellState.Seams.LibraryMenus; }

TLibraryMenus::TLibraryMenus(TVOQ_D& window) : QObject(&window), window_(window) {
  ShellState.Seams.LibraryMenus = this;
  libraryHelpMenu_ = new QMenu(QStringLiteral("Help for External Libraries"), &window);
  libraryHelpMenu_->setObjectName(QStringLiteral("HelpforLibraryRoutinesMenu"));
  if (QAction* item = window.Action("HelpforLibraryRoutines1")) item->setMenu(libraryHelpMenu_);
  funcInfo_ = new TFuncInfoDlg(&window);
  funcInfo_->InsertAtCaret = [&window](const std::string& text) {
    if (window.EquationForm() != nullptr) window.EquationForm()->InsertAtCaret(text);
  };
  funcInfo_->ShowHelpContext = [this](int32_t context) {
    window_.SetHelpFile();
    CurrentHelpViewer().ShowHelp(context);
  };
  funcInfo_->ApplyManager = [this] { ApplyManager(); };
  ChooseTextbookFile = [&window]() -> std::string {
    QFileDialog dialog(&window, QStringLiteral("Load Textbook (.TXB) File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Textbook file (*.TXB *.txb)")});
    dialog.setDefaultSuffix(QStringLiteral("TXB"));
    dialog.setProperty("helpContext", 192);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return FromQt(dialog.selectedFiles().front());
  };
  for (const char* name : {"FunctionInfo1", "FunctionInfo"}) window.SetHandler(name, [this] { FunctionInfo1Click(); });
  window.SetHandler("LoadTextbook1", [this] { LoadTextbook1Click(); });
  if (QMenu* help = window.Menu("Help1")) {
    connect(help, &QMenu::aboutToShow, this, [this] { Help1Click(); });
  }
  Help1Click();
}

TLibraryMenus::~TLibraryMenus() {
  if (ShellState.Seams.LibraryMenus == this) ShellState.Seams.LibraryMenus = nullptr;
}

void TLibraryMenus::SetLauncher(HelpLauncher* launcher) {
  launcher_ = launcher;
  funcInfo_->Launcher = launcher;
}

void TLibraryMenus::Help1Click() {
  if (QAction* item = window_.Action("HelpforLibraryRoutines1"))
    item->setEnabled(!DocumentsState.LibraryHelpFiles.empty());
}

void TLibraryMenus::BuildLibraryHelpMenu() {
  BuildLibraryHelpFiles();
  libraryHelpMenu_->clear();
  for (size_t i = 0; i < DocumentsState.LibraryHelpFiles.size(); ++i) {
    QAction* item = libraryHelpMenu_->addAction(MenuText(LibraryHelpCaption(DocumentsState.LibraryHelpFiles[i])));
    item->setData(static_cast<int>(i));
    const int tag = static_cast<int>(i);
    connect(item, &QAction::triggered, this, [this, tag] { doHelpforLibraryRoutines(tag); });
  }
  Help1Click();
}

void TLibraryMenus::doHelpforLibraryRoutines(int index) {
  if (index < 0 || index >= static_cast<int>(DocumentsState.LibraryHelpFiles.size())) return;
  ShowHelpWindow(&window_, launcher_, DocumentsState.LibraryHelpFiles[static_cast<size_t>(index)], std::string());
}

void TLibraryMenus::FunctionInfo1Click() { funcInfo_->exec(); }

void TLibraryMenus::ApplyManager() {
  TManagerWindows windows(window_, *this);
  ApplyLibraryManager(LibraryManagerPath(CoreState.ProgramDirectory), windows);
}

void TLibraryMenus::LoadTextbook1Click() {
  const std::string name = ChooseTextbookFile ? ChooseTextbookFile() : std::string();
  if (name.empty()) return;
  DocumentsState.TextbookFile = name;
  AddSearchDirectory(TextbookFolderOf(name));
  AddTextBookMenu();
}

void TLibraryMenus::RemoveProblemHelpItems() {
  QMenu* help = window_.Menu("Help1");
  // Last first.
  for (auto it = problemHelpItems_.rbegin(); it != problemHelpItems_.rend(); ++it) {
    if (help != nullptr) help->removeAction(*it);
    (*it)->deleteLater();
  }
  problemHelpItems_.clear();
}

void TLibraryMenus::RemoveTextbookMenu() {
  if (textbookMenu_ == nullptr) return;
  window_.menuBar()->removeAction(textbookMenu_->menuAction());
  textbookMenu_->deleteLater();
  textbookMenu_ = nullptr;
}

void TLibraryMenus::AddTextBookMenu() {
  RemoveTextbookMenu();
  RemoveProblemHelpItems();
  std::ifstream in(DocumentsState.TextbookFile, std::ios::binary);
  if (!in) {
    SetMessageArg(1, DocumentsState.TextbookFile);
    ShowAlert(GetMessageText(kMsgFileNotFound), kAlertWarningOk, true);
    return;
  }
  std::ostringstream all;
  all << in.rdbuf();
  const TTextbookMenuText text = ParseTextbookMenu(all.str());
  if (!text.FormatOk) {
    ShowAlert(GetMessageText(kMsgTextbookFormat), kAlertErrorOk, true);
    return;
  }
  auto* menu = new QMenu(MenuText(text.Title), &window_);
  menu->setObjectName(QStringLiteral("TextbookMenu"));
  menu->menuAction()->setCheckable(true);
  menu->menuAction()->setChecked(true);
  for (size_t k = 0; k < text.Chapters.size(); ++k) {
    QAction* item = menu->addAction(MenuText(text.Chapters[k]));
    const int tag = static_cast<int>(k) + 1;
    item->setData(tag);
    connect(item, &QAction::triggered, this, [this, tag] {
      if (!window_.InCalculation()) TextBookItemClick(tag);
    });
  }
  window_.menuBar()->addMenu(menu);
  textbookMenu_ = menu;
}

void TLibraryMenus::TextBookItemClick(int tag) {
  std::string path;
  std::string problemHelp;
  std::string problemName;
  {
    TIndexDlg dialog(&window_);
    dialog.ChapterNumber = tag;
    dialog.TextbookFileName = DocumentsState.TextbookFile;
    dialog.Launcher = launcher_;
    if (dialog.exec() != QDialog::Accepted) return;
    if (ShellCommands().CanClear && !ShellCommands().CanClear()) return;
    path = dialog.ProblemFile;
    problemHelp = dialog.ProblemHelpFile;
    problemName = dialog.ProblemName;
  }
  ModelState.SolutionAvailable = false;
  const std::string folder = TextbookFolderOf(DocumentsState.TextbookFile);
  path = ResolveTextbookPath(folder, path);
  TextbookHelpFile = problemHelp.empty() ? std::string() : ResolveTextbookPath(folder, problemHelp);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    SetMessageArg(1, path.substr(0, 120));
    ShowAlert(GetMessageText(kMsgFileNotFound), kAlertWarningOk, true);
    return;
  }
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos && slash > 0) SetCurrentDirectoryPath(path.substr(0, slash));
  if (ShellCommands().ReadaFile) ShellCommands().ReadaFile(path);
  if (!CtrlKeyDown()) {
    CoreState.CalcErrorCode = 0;
    SessionState.LenientCompile = true;
    EnsureCompiled(true);
    SessionState.LenientCompile = false;
    if (window_.EquationForm() != nullptr) window_.EquationForm()->Editor()->document()->clearUndoRedoStacks();
  }
  RemoveProblemHelpItems();
  if (!problemHelp.empty()) {
    TextbookHelpTitle = problemName;
    if (QMenu* help = window_.Menu("Help1")) {
      problemHelpItems_.push_back(help->addSeparator());
      QAction* item = help->addAction(MenuText(GetMessageText(kMsgHelpFor) + TextbookHelpTitle));
      item->setObjectName(QStringLiteral("TextbookHelpItem"));
      connect(item, &QAction::triggered, this, [this] { doTextBookHelp(); });
      problemHelpItems_.push_back(item);
    }
  }
}

void TLibraryMenus::doTextBookHelp() {
  std::error_code ec;
  if (TextbookHelpFile.empty() || !std::filesystem::is_regular_file(TextbookHelpFile, ec)) {
    ThrottledBeep();
    return;
  }
  ShowHelpWindow(&window_, launcher_, TextbookHelpFile, TextbookHelpTitle);
}

void InstallLibraryMenus(TVOQ_D& window) {
  new TLibraryMenus(window);
  ConnectLibraryMenuCommands();
  // The "Help for" item belongs to the textbook problem: a new or another
  // document takes it away.
  RegisterDocumentDisposal([] {
    if (ShellState.Seams.LibraryMenus != nullptr) ShellState.Seams.LibraryMenus->RemoveProblemHelpItems();
  });
}

void ConnectLibraryMenuCommands() {
  if (ShellState.Seams.LibraryMenus != nullptr) ShellState.Seams.LibraryMenus->FuncInfo()->FormCreate();
  ShellCommands().BuildLibraryHelpMenu = [] {
    if (ShellState.Seams.LibraryMenus != nullptr) ShellState.Seams.LibraryMenus->BuildLibraryHelpMenu();
  };
}

void AfterUserLibrariesLoaded() {
  if (ShellState.Seams.LibraryMenus == nullptr) return;
  if (!DocumentsState.TextbookFile.empty()) ShellState.Seams.LibraryMenus->AddTextBookMenu();
  ShellState.Seams.LibraryMenus->BuildLibraryHelpMenu();
}

}  // namespace voq
