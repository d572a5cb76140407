#include "shell/file_menu.h"

#include "documents/defaults_file.h"
#include "documents/distributable_file.h"
#include "documents/distributable_options.h"
#include "qtbase/qt_text.h"
#include "shell/distributable_program.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <array>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "documents/documents_state.h"
#include "documents/file_commands.h"
#include "documents/shell_commands.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/gform.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/diagram_window.h"
#include "shell/equations_form.h"
#include "shell/formatted_equations_window.h"
#include "shell/main_window.h"
#include "shell/save_dialogs.h"
#include "shell/shell_state.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

constexpr const char* kOpenFilter =
    "VOQ (*.VOQ)|*.VOQ;*.voq|Text (*.TXT)|*.TXT;*.txt|Import (*.XPT)|*.XPT;*.xpt|Library files (*.LIB)|*.LIB;*.lib|"
    "All types (*.*)|*";
constexpr const char* kMergeFilter =
    "VOQ (*.VOQ)|*.VOQ;*.voq|Text (*.TXT)|*.TXT;*.txt|Import (*.XPT)|*.XPT;*.xpt|All types (*.*)|*";

std::string FolderOf(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash);
}

void RecordMacro(const std::string& line) {
  if (TablesState.MacroRecording) TablesState.MacroText += line + "\r\n";
}

// What the open document shows of its last compile and solve. A file found
// damaged only after the open document was reset brings that document back
// from its own image, which holds neither its values nor its compiled
// equations (whose read colours the comments).
struct TShownResults {
  bool Compiled = false;
  bool Solution = false;
  bool Started = false;
  std::vector<std::pair<std::string, Extended>> Values;
  std::vector<int> ShownWindows;
};

TShownResults KeepShownResults() {
  TShownResults kept;
  kept.Compiled = ModelState.EquationsCompiled;
  kept.Solution = ModelState.SolutionAvailable;
  kept.Started = ModelState.SolutionStarted;
  const TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if ((kept.Solution || kept.Started) && main != nullptr) {
    for (int32_t i = 1; i <= main->VariableCount; ++i)
      if (const TVariableRecord* v = main->Variable(i)) kept.Values.emplace_back(v->Name, v->Value);
  }
  for (int slot : {kSolutionWindow, kResidualsWindow, kFormattedEquationsWindow})
    if (TGForm* form = ShellState.WindowList[size_t(slot)]; form != nullptr && form->isVisible())
      kept.ShownWindows.push_back(slot);
  return kept;
}

// After a failed read: a document that came back from its image is compiled
// again and gets its values and result windows back. One the read left
// alone still has them, and nothing happens.
void RestoreShownResults(const TShownResults& kept, TVOQ_D& window) {
  const bool reset = (kept.Solution && !ModelState.SolutionAvailable) ||
                     (kept.Started && !ModelState.SolutionStarted) || (kept.Compiled && !ModelState.EquationsCompiled);
  if (!kept.Compiled || !reset) return;
  // The read's error stays the command's result.
  const int32_t error = CoreState.CalcErrorCode;
  const std::array<std::string, 5> args = CoreState.MessageArgs;
  EnsureCompiled(false);
  if (CoreState.CalcErrorCode <= 0 && (kept.Solution || kept.Started) && ModelState.MainProgramUnit != nullptr) {
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    for (const auto& [name, value] : kept.Values) {
      const int32_t i = FindVariable(name);
      if (TVariableRecord* v = i > 0 ? ModelState.MainProgramUnit->Variable(i) : nullptr) v->Value = value;
    }
    ModelState.SolutionAvailable = kept.Solution;
    ModelState.SolutionStarted = kept.Started;
    for (int slot : kept.ShownWindows) window.ShowWindow(slot);
  }
  CoreState.CalcErrorCode = error;
  CoreState.MessageArgs = args;
}

// While a document is read, the boxes that only report (OK alone) wait
// until the open document is back after a failed read: the error is shown
// over the document as it was, not over a half-read one with its text
// uncoloured and its Solution window gone. Questions pass at once.
class THeldAlerts : public PlatformServices {
 public:
  THeldAlerts() : inner_(Platform()) { SetPlatform(this); }
  ~THeldAlerts() override { Release(); }
  THeldAlerts(const THeldAlerts&) = delete;
  THeldAlerts& operator=(const THeldAlerts&) = delete;

  // The platform back in place, and the held boxes shown in their order.
  void Release() {
    if (&Platform() == this) SetPlatform(&inner_);
    std::vector<THeld> held = std::move(held_);
    held_.clear();
    for (const THeld& h : held) inner_.ShowAlertBox(h.Text, h.Kind, h.HelpContext);
  }

  int32_t TickCount() override { return inner_.TickCount(); }
  int ShowAlertBox(const std::string& text, int kind, int32_t helpContext) override {
    if (kind != kAlertErrorOk && kind != kAlertInfoOk && kind != kAlertWarningOk)
      return inner_.ShowAlertBox(text, kind, helpContext);
    held_.push_back({text, kind, helpContext});
    return kResultOk;
  }
  int ShowQuestionBox(const std::string& caption, const std::string& text, int kind) override {
    return inner_.ShowQuestionBox(caption, text, kind);
  }
  bool TakeEscKeyDown() override { return inner_.TakeEscKeyDown(); }
  bool CtrlKeyDown() override { return inner_.CtrlKeyDown(); }
  bool ShiftKeyDown() override { return inner_.ShiftKeyDown(); }
  bool EscKeyDown() override { return inner_.EscKeyDown(); }
  bool AltKeyDown() override { return inner_.AltKeyDown(); }
  void Beep() override { inner_.Beep(); }
  bool GetClipboardText(std::string& text) override { return inner_.GetClipboardText(text); }
  bool SetClipboardText(const std::string& text) override { return inner_.SetClipboardText(text); }
  bool AskOpenFileName(const std::string& title, const std::string& filter, int filterIndex,
                       std::string& path) override {
    return inner_.AskOpenFileName(title, filter, filterIndex, path);
  }
  bool AskSaveFileName(const std::string& title, const std::string& filter, int filterIndex,
                       std::string& path) override {
    return inner_.AskSaveFileName(title, filter, filterIndex, path);
  }
  void SetBusyCursor(int cursor) override { inner_.SetBusyCursor(cursor); }
  void ProcessPendingMessages() override { inner_.ProcessPendingMessages(); }
  void WaitForMessages(int32_t milliseconds) override { inner_.WaitForMessages(milliseconds); }
  double RandomUniform() override { return inner_.RandomUniform(); }

 private:
  struct THeld {
    std::string Text;
    int Kind;
    int32_t HelpContext;
  };
  PlatformServices& inner_;
  std::vector<THeld> held_;
};

}  // namespace

TFileMenu::TFileMenu(TVOQ_D& window) : window_(window) {
  RunOpenDialog = [](const std::string& title, const std::string& filter, std::string& name) {
    return Platform().AskOpenFileName(title, filter, 1, name);
  };
  RunSaveDialog = [](TMySaveDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  RunAutoSaveDialog = [](TAutoSaveDlg& dialog) {
    return dialog.exec() == QDialog::Accepted ? kResultOk : kResultCancel;
  };
  window_.SetHandler("New1", [this] { New1Click(); });
  window_.SetHandler("Open1", [this] { Open1Click(); });
  window_.SetHandler("Merge1", [this] { Merge1Click(); });
  window_.SetHandler("Save1", [this] { Save1Click(); });
  window_.SetHandler("SaveAs1", [this] { SaveAs1Click(); });
  window_.SetHandler("Exit1", [this] { Exit1Click(); });
  window_.AutoSaveCommand = [this] { AutoSaveTimerTimer(); };
  window_.ExitCommand = [this] { Exit1Click(true); };
  window_.FixFileNameListCommand = [this] { FixFileNameList(); };
  ShellCommands().ReadaFile = [this](const std::string& name) { return ReadaFile(name); };
  ShellCommands().CanClear = [this] { return CanClear(); };
  SetDocumentFileWindows(this);
  FixFileNameList();
}

TFileMenu::~TFileMenu() {
  if (&DocumentFiles() == this) SetDocumentFileWindows(nullptr);
  window_.AutoSaveCommand = nullptr;
  window_.ExitCommand = nullptr;
  window_.FixFileNameListCommand = nullptr;
}

void TFileMenu::DeleteAutoSaveCopy() {
  if (!window_.AutoSaveFileName.empty()) {
    std::error_code ec;
    std::filesystem::remove(window_.AutoSaveFileName, ec);
  }
  window_.AutoSaveFileName.clear();
}

void TFileMenu::ClearUndo() {
  if (TEquationForm* form = window_.EquationForm()) form->Editor()->document()->clearUndoRedoStacks();
}

bool TFileMenu::CanClear() {
  if (CoreState.LoadingLibrary) return true;
  const TSaveChangesQuestion q = SaveChangesQuestion(window_.FileName, SessionState.DocumentUnchanged);
  if (!q.Ask) return true;
  const int answer = Platform().ShowQuestionBox(GetMessageText(kMsgFileChangedCaption), q.Text, kAlertInfoYesNoCancel);
  if (answer == kResultYes) {
    // The command goes on only when the changes are safe: a Save As the
    // user cancels, or a write that fails, keeps the document and its name.
    const std::string name = window_.FileName;
    if (!q.SaveName.empty()) window_.FileName = q.SaveName;
    if (Save1Click()) return true;
    window_.FileName = name;
    return false;
  }
  return answer == kResultNo;
}

void TFileMenu::New1Click() {
  if (!CanClear() && !CoreState.PlayingMacroFile) return;
  ResetDocument();
  DeleteAutoSaveCopy();
  window_.FileName.clear();
  // The new document has no solution yet: the previous one's window goes.
  ModelState.SolutionAvailable = false;
  if (kSolutionWindow < int(ShellState.WindowList.size()) && ShellState.WindowList[kSolutionWindow] != nullptr)
    ShellState.WindowList[kSolutionWindow]->Hide();
  window_.ShowAndFocus(kEquationsWindow);
  if (TEquationForm* form = window_.EquationForm()) {
    form->Memo->ResetContent();
  } else {
    Equations().SetText(std::string());
  }
  ClearUndo();
  MarkDocumentUnchanged();
  // The caption and the File menu's Save item no longer name the old file.
  SetDocumentCaption(window_.FileName);
  RecordMacro("NEW");
}

void TFileMenu::Open1Click() {
  if (!CanClear()) return;
  // The solution stays until another document is read: a cancelled dialog
  // or a file that cannot be read leaves the open document as it was.
  std::string name = ShellState.DirectorySettings.empty() ? std::string() : ShellState.DirectorySettings[0];
  if (!RunOpenDialog("Open VOQ file", kOpenFilter, name) || name.empty()) return;
  AddSearchDirectory(FolderOf(name));
  // The name and the autosave copy change only when the file is read.
  OpenFileName(name);
}

void TFileMenu::CompileAfterOpen(bool keepSolution) {
  if (Platform().CtrlKeyDown()) return;
  ClearCalcError();
  const int active = CoreState.ActiveChildWindow;
  const bool solution = ModelState.SolutionAvailable;
  EnsureCompiled(true);
  if (keepSolution) ModelState.SolutionAvailable = solution;
  CoreState.ActiveChildWindow = active;
  if (active != kNoWindow) window_.ShowWindow(active);
}

void TFileMenu::OpenFileName(const std::string& name) {
  if (!ReadaFile(name)) return;
  CompileAfterOpen(false);
  ClearUndo();
}

bool TFileMenu::ReadaFile(const std::string& given) {
  // A name given relative to the current folder (the command line's, a
  // macro's) is the document's full name from here on: in the caption, the
  // recent files and every later Save.
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(given, ec);
  const std::string name = !ec && std::filesystem::path(given).is_relative() && std::filesystem::exists(full, ec)
                               ? full.lexically_normal().string()
                               : given;
  RecordMacro(GetMessageText(kMsgOpenCaption) + name);
  if (CoreState.DistributableMode) {
    // Only this program's models can be opened. Any other name (a macro's
    // OPEN, the data-exchange server) is refused and the open model stays.
    const int model = DistributableModelNumber(DocumentsState.DistributableInfo, name);
    if (model == 0) {
      SetCalcError(kMsgFileNotFound, name);
      ShowAlert(GetMessageText(kMsgFileNotFound), kAlertWarningOk, true);
      return false;
    }
    return ReadDistributableModel(model);
  }
  // A file that could not be read leaves the open document, its name and
  // its changes as they were: a later Save writes that document, not over
  // the file that failed.
  const TShownResults kept = KeepShownResults();
  THeldAlerts held;
  if (!ReadDocumentFile(name, false)) {
    RestoreShownResults(kept, window_);
    held.Release();
    return false;
  }
  held.Release();
  // The Diagram window's values are brought up to date at once.
  DiagramUpdateAfterRead();
  DeleteAutoSaveCopy();
  window_.FileName = name;
  MarkDocumentUnchanged();
  window_.setCaption(window_.FileName);
  NoteRecentFileRead(window_.RecentFiles, window_.FileName, ModelState.Preferences.RecentFileCount);
  FixFileNameList();
  ClearUndo();
  return true;
}

bool TFileMenu::ReadDistributableModel(int model) {
  const int16_t previous = ShellState.DistributableFileIndex;
  ShellState.DistributableFileIndex = static_cast<int16_t>(model);
  if (!ReadDocumentFile(DocumentsState.DistributableProgramFile, false)) {
    ShellState.DistributableFileIndex = previous;
    return false;
  }
  DiagramUpdateAfterRead();
  MarkDocumentUnchanged();
  ApplyDistributableModel(window_);
  ClearUndo();
  return true;
}

void TFileMenu::OpenFileItem(int32_t tag) {
  if (CoreState.DistributableMode) {
    // The menu's items are the models in order: tag + 1 is the model.
    if (tag < 0 || tag >= DocumentsState.DistributableInfo.FileCount) return;
    ModelState.SolutionAvailable = false;
    if (!ReadDistributableModel(tag + 1)) return;
    CompileAfterOpen(true);
    return;
  }
  if (tag < 0 || tag >= int32_t(window_.RecentFiles.size()) || !CanClear()) return;
  ModelState.SolutionAvailable = false;
  const std::string name = window_.RecentFiles[size_t(tag)];
  std::string resolved;
  if (!FileExistsOnPath(name, &resolved)) {
    SetMessageArg(1, name);
    ShowAlert(GetMessageText(kMsgNoLongerExists), kAlertWarningOk, true);
    window_.RecentFiles.erase(window_.RecentFiles.begin() + tag);
    FixFileNameList();
    return;
  }
  if (DocumentExtension(name) == ".LIB") {
    for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
      if (unit != nullptr && unit != ModelState.MainProgramUnit) unit->IsLibraryUnit = 0;
    }
  }
  if (!ReadaFile(name)) return;
  CompileAfterOpen(true);
  ClearUndo();
}

void TFileMenu::FixFileNameList() {
  QMenu* file = window_.Menu("File1");
  if (file == nullptr) return;
  for (QAction* a : recentActions_) {
    file->removeAction(a);
    a->deleteLater();
  }
  recentActions_.clear();
  const std::vector<TRecentFileItem> items = RecentFileItems(window_.RecentFiles, CoreState.DistributableMode);
  if (ModelState.Preferences.RecentFileCount == 0 || items.empty()) {
    if (recentSeparator_ != nullptr) {
      file->removeAction(recentSeparator_);
      recentSeparator_->deleteLater();
      recentSeparator_ = nullptr;
    }
    return;
  }
  if (recentSeparator_ == nullptr) recentSeparator_ = file->addSeparator();
  for (const TRecentFileItem& item : items) {
    QAction* a = file->addAction(ToQt(item.Caption));
    const int32_t tag = item.Tag;
    a->setData(tag);
    connect(a, &QAction::triggered, this, [this, tag] { OpenFileItem(tag); });
    recentActions_.push_back(a);
  }
}

void TFileMenu::Merge1Click() {
  ModelState.SolutionAvailable = false;
  std::string name = ShellState.DirectorySettings.empty() ? std::string() : ShellState.DirectorySettings[0];
  if (RunOpenDialog("Merge VOQ file at cursor position", kMergeFilter, name) && !name.empty()) {
    RecordMacro(GetMessageText(kMsgMergeCaption) + name + "  /" + std::to_string(Equations().CaretPosition()));
    AddSearchDirectory(FolderOf(name));
    ReadDocumentFile(name, true);
  }
  // Chosen or not, the document counts as changed.
  MarkDocumentChanged();
}

bool TFileMenu::Save1Click() {
  if (window_.FileName.empty()) return SaveAs1Click();
  return SaveDocumentFile(window_.FileName, false, false, false);
}

bool TFileMenu::SaveAs1Click() {
  const int32_t unused = CountUnusedVariables();
  const TSaveAsSetup setup =
      SaveAsDialogSetup(window_.FileName, unused, ModelState.EquationsCompiled, CoreState.CalcErrorCode);
  TMySaveDialog dialog(&window_, setup.UnusedCount, setup.Template);
  dialog.PurgeVars = false;
  dialog.SaveOldFormat = false;
  if (!ShellState.DirectorySettings.empty() && !ShellState.DirectorySettings[0].empty()) {
    dialog.setDirectory(ToQt(ShellState.DirectorySettings[0]));
  }
  dialog.SelectFilterIndex(setup.FilterIndex);
  if (!setup.ProposedName.empty()) dialog.selectFile(ToQt(setup.ProposedName));
  if (!RunSaveDialog(dialog)) return false;
  const std::string name = dialog.ChosenName();
  if (name.empty()) return false;
  if (dialog.SaveOldFormat &&
      ShowAlert(GetMessageText(kMsgOlderVersionLimits), kAlertWarningOkCancel, true) != kResultOk) {
    return false;
  }
  const std::string previous = window_.FileName;
  window_.FileName = name;
  AddSearchDirectory(FolderOf(name));
  // A document the writer could not write keeps the name it had: a later
  // Save must not take the failed file for the document's.
  if (!SaveDocumentFile(window_.FileName, dialog.SaveOldFormat, dialog.PurgeVars, false)) {
    window_.FileName = previous;
    return false;
  }
  SetDocumentCaption(window_.FileName);
  NoteRecentFileSavedAs(window_.RecentFiles, window_.FileName);
  FixFileNameList();
  return true;
}

void TFileMenu::Exit1Click(bool fromClose) {
  if (!CoreState.DistributableMode && !CoreState.PlayingMacroFile && !CanClear()) return;
  window_.Exiting = true;
  ModelState.ShuttingDown = true;
  ResetDocument();
  ModelState.ShuttingDown = false;
  if (!CoreState.DistributableMode && !CoreState.PlayingMacroFile) {
    // The lists are a convenience: failing to write them never stops the exit.
    try {
      const std::string folder = DefaultsFileDirectory();
      if (ModelState.Preferences.RecentFileCount > 0) WriteRecentFileList(folder + "/VOQ.FNL", window_.RecentFiles);
      WriteDirectoryList(folder + "/VOQ.DIR", ShellState.DirectorySettings);
    } catch (...) {
    }
  }
  for (TGForm* form : ShellState.WindowList) {
    if (form != nullptr && form->IsShown) form->Hide();
  }
  DeleteAutoSaveCopy();
  if (!fromClose) window_.close();
}

void TFileMenu::MarkChanged() { MarkDocumentChanged(); }

void TFileMenu::ApplyAutoSavePreference() {
  const int32_t interval = CoreState.DistributableMode ? 0 : AutoSaveInterval(ModelState.Preferences.AutosaveMinutes);
  window_.AutoSaveTimer.setInterval(interval);
  if (interval > 0) {
    window_.AutoSaveTimer.start();
  } else {
    window_.AutoSaveTimer.stop();
  }
}

void TFileMenu::AutoSaveTimerTimer() {
  TAutoSaveConditions now;
  now.PlayingMacro = CoreState.PlayingMacroFile;
  now.MacroRecording = TablesState.MacroRecording;
  now.PlayingFromMacroWindow = CoreState.MacroPlayingFromWindow;
  now.DdeCommand = CoreState.DdeCommandActive;
  now.Distributable = CoreState.DistributableMode;
  switch (AutoSaveTickAction(window_.FileName, now)) {
    case TAutoSaveAction::Nothing:
      return;
    case TAutoSaveAction::WriteCopy:
      window_.AutoSaveFileName = AutoSaveCopyName(window_.FileName);
      SaveDocumentFile(window_.AutoSaveFileName, false, false, true);
      return;
    case TAutoSaveAction::AskForName:
      break;
  }
  window_.AutoSaveTimer.stop();
  for (;;) {
    TAutoSaveDlg dialog(&window_);
    if (RunAutoSaveDialog(dialog) != kResultOk) return;  // autosave stays off
    SaveAs1Click();
    if (!window_.FileName.empty()) {
      window_.AutoSaveTimer.start();
      return;
    }
  }
}

// --- The reader's windows -----------------------------------------------------------

void TFileMenu::RestoreMaximizedChild() {
  QMdiSubWindow* active = window_.MdiArea()->activeSubWindow();
  if (active != nullptr && active->isMaximized()) active->showNormal();
}

void TFileMenu::HideEquations() {
  if (TEquationForm* form = window_.EquationForm()) form->hide();
}

void TFileMenu::ShowEquations() { window_.ShowAndFocus(kEquationsWindow); }

void TFileMenu::SetDocumentCaption(const std::string& fileName) {
  window_.setCaption(fileName);
  if (QAction* save = window_.Action("Save1")) {
    save->setText(ToQt(GetMessageText(kMsgSaveCaption) + fileName));
  }
}

bool TFileMenu::WindowLayout(int32_t window, TWindowLayoutInfo& info) {
  info = TWindowLayoutInfo{};
  TGForm* form =
      window >= 1 && window < int32_t(ShellState.WindowList.size()) ? ShellState.WindowList[size_t(window)] : nullptr;
  if (form == nullptr) return true;  // written as absent
  info.Exists = true;
  // A maximised window keeps the place it goes back to.
  const QRect place = form->isMaximized() ? form->normalGeometry() : form->geometry();
  info.Left = place.x();
  info.Top = place.y();
  info.Width = place.width();
  info.Height = place.height();
  info.Shown = form->IsShown;
  info.Visible = form->isVisible();
  // Front first, counted over every child window.
  const QList<QMdiSubWindow*> order = window_.MdiArea()->subWindowList(QMdiArea::StackingOrder);
  for (qsizetype k = 0; k < order.size(); ++k) {
    if (order[k] == form) info.StackPosition = int32_t(order.size() - k);
  }
  return true;
}

int32_t TFileMenu::ActiveLayoutWindow() {
  auto* form = dynamic_cast<TGForm*>(window_.MdiArea()->activeSubWindow());
  if (form == nullptr || form->Tag < 1) return 1;
  return form->isMaximized() ? -form->Tag : form->Tag;
}

void TFileMenu::ArrangeWindows(const TWindowArrangement& read) {
  // A distributable model's options decide which windows it opens on.
  TWindowArrangement plan = read;
  if (CoreState.DistributableMode)
    ApplyModelOptionsToPlan(plan, DocumentsState.DistributableInfo, ShellState.DistributableFileIndex);
  if (plan.CloseAll) {
    for (size_t w = 1; w < ShellState.WindowList.size(); ++w) {
      if (ShellState.WindowList[w] != nullptr) ShellState.WindowList[w]->Hide();
    }
  }
  bool maximized = plan.Maximized;
  bool cascade = false;
  const QSize area = window_.MdiArea()->viewport()->size();
  for (int32_t w : plan.ShowOrder) {
    // The Formatted Equations window is made on first use; a document
    // saved with it open shows it also before that.
    if (w == kFormattedEquationsWindow) MakeFormattedEquationsWindow();
    TGForm* form = w >= 1 && w < int32_t(ShellState.WindowList.size()) ? ShellState.WindowList[size_t(w)] : nullptr;
    if (form == nullptr) continue;
    const TWindowPlacement& place = plan.Placement[size_t(w)];
    if (place.Placed) form->setGeometry(place.Left, place.Top, place.Width, place.Height);
    window_.ShowWindow(w);
    // A window larger than the area it lives in (a document from a larger
    // screen) is brought back into view by cascading, not maximised.
    if (form->width() > area.width() || form->height() > area.height()) {
      maximized = false;
      cascade = true;
    }
  }
  // The equations are shown from their start.
  if (TEquationForm* equations = window_.EquationForm()) {
    QTextCursor start = equations->Editor()->textCursor();
    start.setPosition(0);
    equations->Editor()->setTextCursor(start);
  }
  if (cascade) window_.MdiArea()->cascadeSubWindows();
  const int32_t front = plan.ShowOrder.empty() ? kEquationsWindow : plan.ShowOrder.back();
  const int32_t last = int32_t(ShellState.WindowList.size()) - 1;
  TGForm* form = ShellState.WindowList[size_t(std::clamp<int32_t>(front, 1, last))];
  if (maximized && form != nullptr && form->isVisible()) form->showMaximized();
}

void StartDistributableProgram(TVOQ_D& window, TFileMenu& fileMenu, const std::vector<std::string>& params) {
  if (!CoreState.DistributableMode) return;
  // The reader finds the chosen model inside the program file.
  DocumentFormatHooks().DistributableModelOffset = [](const std::string&) {
    return DistributableModelPosition(DocumentsState.DistributableInfo, ShellState.DistributableFileIndex);
  };
  if (DocumentsState.DistributableInfo.ForceUSSettings != 0) ForceDecimalPointSettings();
  // The File menu lists the models where the recent files would be: the
  // list is kept newest last, so model 1 goes last to be listed first.
  window.RecentFiles.clear();
  for (int n = DocumentsState.DistributableInfo.FileCount; n >= 1; --n)
    window.RecentFiles.push_back(DocumentsState.DistributableInfo.MenuTexts[n]);
  ModelState.Preferences.RecentFileCount = DocumentsState.DistributableInfo.FileCount;
  for (const char* name : {"NewTableButton1", "UnitSystemButton1"})
    if (QAction* a = window.Action(name)) a->setEnabled(false);
  // Until a model is open the Help menu offers the start-up message after a
  // separator; the model's own items take its place once one is read.
  if (QMenu* help = window.Menu("Help1")) {
    help->addSeparator();
    QAction* message = help->addAction(ToQt(GetMessageText(kMsgDisplayStartupMessage)));
    message->setObjectName(QStringLiteral("DisplayStartupMessage1"));
    QObject::connect(message, &QAction::triggered, &window, [&window] { ShowStartupMessage(&window); });
  }
  fileMenu.FixFileNameList();
  if (QMenu* options = window.Menu("Options1")) options->menuAction()->setEnabled(false);
  const int n = DistributableModelFromParams(params, DocumentsState.DistributableInfo);
  if (DocumentsState.DistributableInfo.FileCount >= 1)
    fileMenu.ReadaFile(DocumentsState.DistributableInfo.FileNames[n]);
  ShowStartupMessage(&window);
}

}  // namespace voq
