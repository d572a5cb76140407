/*
 * Runs the File menu against real files in a temporary folder: open, new, save, merge, recent
 * files, exit, autosave and the rescue after a fatal error. Commands are triggered through the
 * main window's actions. Alerts take the platform's scripted answer, and file dialogs are replaced
 * by the menu's Run... hooks, so a test decides in advance what the user would choose. Results are
 * read from the files on disk, the equations text and the SessionState, ModelState and
 * DocumentsState globals. The hooks have to be set before the action is triggered, since the
 * command runs to its end inside trigger().
 */
#include "shell/file_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "diagram/diagram_model.h"
#include "documents/diagram_section.h"
#include "documents/document_file.h"
#include "documents/document_files.h"
#include "documents/document_image.h"
#include "documents/document_sections.h"
#include "documents/documents_state.h"
#include "documents/file_commands.h"
#include "documents/shell_commands.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/equations_form.h"
#include "shell/fatal_exit.h"
#include "shell/main_window.h"
#include "shell/save_dialogs.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" and zero bytes as they are on disk. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces an existing file. The stream is closed when the function returns, so the bytes can be
// read back straight away.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

void ArrangeWindows(TFileMenu& menu, const TWindowArrangement& plan) { menu.ArrangeWindows(plan); }

class FileMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_filemenu");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    // The default answer for alerts; a test changes it before the command whose question it wants
    // to answer differently.
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    // The menu works on *window_, so it is built after the window and released before it in
    // TearDown.
    menu_ = std::make_unique<TFileMenu>(*window_);
    // No real file dialog ever opens in a test.
    menu_->RunOpenDialog = [this](const std::string& title, const std::string&, std::string& name) {
      dialogTitles_.push_back(title);
      if (openAnswers_.empty()) return false;
      name = openAnswers_.front();
      openAnswers_.erase(openAnswers_.begin());
      return !name.empty();
    };
    // Save As counts as cancelled unless a test installs its own answer.
    menu_->RunSaveDialog = [](TMySaveDialog&) { return false; };
  }
  void TearDown() override {
    menu_.reset();
    window_.reset();
    // These hooks are global and may hold lambdas that refer to a finished test's locals or to the
    // window, so they are put back before the next test.
    ResetShellCommands();
    ResetFatalExitHooks();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  QPlainTextEdit* Editor() const { return window_->EquationForm()->Editor(); }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  std::unique_ptr<TFileMenu> menu_;
  std::vector<std::string> openAnswers_;
  std::vector<std::string> dialogTitles_;
};

TEST_F(FileMenuTest, OpenAfterATextFileOffersToSaveItAsAProblemFile) {
  // The leading "{$DS.}" and the closing zero byte belong to the file only; the equations text
  // checked below has neither.
  WriteBytes(Path("model.txt"), std::string("{$DS.}x = 1\r\ny = x + 2") + '\0');
  menu_->ReadaFile(Path("model.txt"));
  EXPECT_EQ(Equations().GetText(), "x = 1\r\ny = x + 2");
  EXPECT_TRUE(SessionState.DocumentUnchanged);
  // Yes to the question saves model.VOQ first. The open dialog that follows finds openAnswers_
  // empty and is cancelled, so the saved document stays open.
  platform_.SetScriptedAnswer(kResultYes);
  const int before = platform_.AlertCount();
  window_->Action("Open1")->trigger();  // the file dialog is then cancelled
  EXPECT_EQ(platform_.AlertCount(), before + 1);
  // A message and its arguments keep their first characters only: the
  // test's folder may be deep.
  const std::string asked = "This file has been saved as " + Path("model.txt").substr(0, kMessageArgLength) +
                            ".  Do you wish to save it as " + Path("model.VOQ").substr(0, kMessageArgLength) + "?";
  EXPECT_EQ(platform_.LastAlertText(), asked.substr(0, kMessageTextLength));
  EXPECT_EQ(platform_.LastAlertKind(), kAlertInfoYesNoCancel);
  ASSERT_TRUE(fs::exists(Path("model.VOQ")));
  // The marker is compared from the second byte of the file on, so the first byte is left out.
  EXPECT_EQ(ReadFileBytes(Path("model.VOQ")).substr(1, 6), "X6.462");
  EXPECT_EQ(window_->FileName, Path("model.VOQ"));
  EXPECT_EQ(dialogTitles_, std::vector<std::string>{"Open VOQ file"});
  // Now unchanged and a problem file: nothing is asked.
  window_->Action("Open1")->trigger();
  EXPECT_EQ(platform_.AlertCount(), before + 1);
}

TEST_F(FileMenuTest, CancelInTheQuestionKeepsTheDocument) {
  Equations().SetText("a = 1");
  window_->FileName = Path("m.voq");
  MarkDocumentChanged();
  // Cancel stops the whole command: text and name stay. No, further down, lets New go on without
  // saving, so m.voq must not appear on disk.
  platform_.SetScriptedAnswer(kResultCancel);
  window_->Action("New1")->trigger();
  EXPECT_EQ(platform_.LastAlertText(), "File " + Path("m.voq") + " has changed.  Save?");
  EXPECT_EQ(Equations().GetText(), "a = 1");
  EXPECT_EQ(window_->FileName, Path("m.voq"));
  platform_.SetScriptedAnswer(kResultNo);
  window_->Action("New1")->trigger();
  EXPECT_EQ(Equations().GetText(), "");
  EXPECT_TRUE(window_->FileName.empty());
  EXPECT_TRUE(SessionState.DocumentUnchanged);
  EXPECT_FALSE(fs::exists(Path("m.voq")));
}

// A file that is not a document, or one cut short inside its text: the open
// document keeps its text, name, caption and changes, the message names the
// file, and Save afterwards writes the open document, not over the bad file.
TEST_F(FileMenuTest, AFailedReadLeavesTheOpenDocumentAsItWas) {
  Equations().SetText("b = 2");
  ASSERT_TRUE(SaveDocumentFile(Path("good.VOQ"), false, false, false));
  const std::string saved = ReadFileBytes(Path("good.VOQ"));
  // Makes sure that a cut at the header size plus 6 bytes really removes something from the saved
  // document.
  ASSERT_GT(saved.size(), kDocumentHeaderSize + 8);
  // The first bytes of a PNG picture, then pixels.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(300, '\x7f');
  struct Case {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"picture.VOQ", png},
      {"cut.VOQ", saved.substr(0, kDocumentHeaderSize + 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(Path(c.Name), c.Bytes);
    Equations().SetText("a = 1");
    window_->FileName = Path("mine.VOQ");
    window_->setCaption(window_->FileName);
    MarkDocumentChanged();
    const int before = platform_.AlertCount();
    menu_->OpenFileName(Path(c.Name));
    EXPECT_EQ(platform_.AlertCount(), before + 1);
    EXPECT_NE(platform_.LastAlertText().find(Path(c.Name)), std::string::npos) << platform_.LastAlertText();
    EXPECT_EQ(Equations().GetText(), "a = 1");
    EXPECT_EQ(window_->FileName, Path("mine.VOQ"));
    EXPECT_NE(window_->windowTitle().toStdString().find("mine.VOQ"), std::string::npos);
    EXPECT_FALSE(SessionState.DocumentUnchanged);
    // A child widget is not visible while its main window is hidden, so visibility is demanded
    // only when the main window is shown.
    EXPECT_TRUE(window_->EquationForm()->isVisible() || !window_->isVisible());
    // File > Open with the same file keeps everything too.
    openAnswers_ = {Path(c.Name)};
    // The document is marked changed, so Open first asks about saving. No skips the save and lets
    // the command go on to the dialog, which returns the bad file.
    platform_.SetScriptedAnswer(kResultNo);  // the save-changes question
    window_->Action("Open1")->trigger();
    platform_.SetScriptedAnswer(kResultOk);
    EXPECT_EQ(Equations().GetText(), "a = 1");
    EXPECT_EQ(window_->FileName, Path("mine.VOQ"));
    window_->Action("Save1")->trigger();
    // Save must go to mine.VOQ. The bad file's bytes are compared to show that it was not written
    // over.
    EXPECT_EQ(ReadFileBytes(Path(c.Name)), c.Bytes);
    ASSERT_TRUE(fs::exists(Path("mine.VOQ")));
    // Removed so that the next case proves its own save and does not find this one's file.
    fs::remove(Path("mine.VOQ"));
  }
}

// File > New: the caption and the File menu's Save item no longer name the
// previous file.
TEST_F(FileMenuTest, NewForgetsThePreviousFileName) {
  Equations().SetText("a = 1");
  ASSERT_TRUE(SaveDocumentFile(Path("old.VOQ"), false, false, false));
  menu_->OpenFileName(Path("old.VOQ"));
  ASSERT_NE(window_->Action("Save1")->text().toStdString().find("old.VOQ"), std::string::npos);
  window_->Action("New1")->trigger();
  EXPECT_TRUE(window_->FileName.empty());
  EXPECT_EQ(window_->Action("Save1")->text().toStdString().find("old.VOQ"), std::string::npos);
  EXPECT_EQ(window_->windowTitle().toStdString().find("old.VOQ"), std::string::npos);
}

// A document opened with tolerances of its own, then File > New: the new
// document has the stored defaults again, stop criteria and integration
// settings alike.
TEST_F(FileMenuTest, NewGivesTheStoredTolerances) {
  const TStopCriteriaRecord stored = ModelState.StoredStopCriteria;
  Equations().SetText("a = 1");
  // Four values chosen for the document alone, so they can be told apart from the defaults once
  // New has run.
  ModelState.StopCriteria.MaxIterations = 17;
  ModelState.StopCriteria.RelativeResidualTolerance = 1E-3L;
  ModelState.IntegrationSettings.CheckInterval = 9;
  ModelState.IntegrationSettings.StepFraction = 0.25L;
  ASSERT_TRUE(SaveDocumentFile(Path("own.VOQ"), false, false, false));
  // Clears the values set by hand; the 17 and the 9 checked after the read can then come only from
  // own.VOQ.
  window_->Action("New1")->trigger();
  ASSERT_TRUE(menu_->ReadaFile(Path("own.VOQ")));
  EXPECT_EQ(ModelState.StopCriteria.MaxIterations, 17) << "the document's own criteria are read";
  EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, 9);
  window_->Action("New1")->trigger();
  EXPECT_EQ(ModelState.StopCriteria, stored);
  EXPECT_EQ(ModelState.IntegrationSettings.CheckInterval, ModelState.StoredPreferences.IntegrationCheckInterval);
  EXPECT_EQ(ModelState.IntegrationSettings.StepFraction, ModelState.StoredPreferences.IntegrationStepFraction);
  // Reading a document changes the working criteria only. If it wrote into the stored ones, every
  // later New would hand out the document's values.
  EXPECT_EQ(ModelState.StoredStopCriteria, stored) << "the defaults stay as stored";
}

TEST_F(FileMenuTest, RecentFilesKeepTheLimitAndDropMissingOnes) {
  // Every read resets the document's preferences to the stored ones.
  ModelState.Preferences.RecentFileCount = ModelState.StoredPreferences.RecentFileCount = 3;
  for (int k = 1; k <= 5; ++k) {
    const std::string name = Path("f" + std::to_string(k) + ".txt");
    WriteBytes(name, "x = " + std::to_string(k));
    menu_->ReadaFile(name);
  }
  // Five files are read with a limit of 3, so f1 and f2 have dropped out and the order is f5, f4,
  // f3, newest first.
  ASSERT_EQ(menu_->RecentFileActions().size(), 3u);
  EXPECT_EQ(menu_->RecentFileActions()[0]->text().toStdString(), "1. " + Path("f5.txt"));
  EXPECT_EQ(menu_->RecentFileActions()[2]->text().toStdString(), "3. " + Path("f3.txt"));
  // Reading a listed one moves it to the top.
  menu_->ReadaFile(Path("f3.txt"));
  EXPECT_EQ(menu_->RecentFileActions()[0]->text().toStdString(), "1. " + Path("f3.txt"));
  EXPECT_EQ(menu_->RecentFileActions().size(), 3u);
  // A listed file that is gone: 515, and it leaves the list.
  fs::remove(Path("f4.txt"));
  // With no name and no changes there is nothing to save, so no save question comes before the
  // message about the missing file.
  MarkDocumentUnchanged();
  window_->FileName.clear();
  menu_->RecentFileActions()[2]->trigger();  // "3. f4.txt"
  EXPECT_EQ(platform_.LastAlertText(), Path("f4.txt") + " no longer exists");
  EXPECT_EQ(menu_->RecentFileActions().size(), 2u);
  // An existing one opens.
  menu_->RecentFileActions()[1]->trigger();  // "2. f5.txt"
  EXPECT_EQ(window_->FileName, Path("f5.txt"));
  EXPECT_EQ(Equations().GetText(), "x = 5");
}

TEST_F(FileMenuTest, ExitWritesTheRecentFilesAndTheFolders) {
  ModelState.Preferences.RecentFileCount = ModelState.StoredPreferences.RecentFileCount = 8;
  window_->RecentFiles = {"/a/One.voq", "/b/Two.txt"};
  window_->FileName.clear();
  MarkDocumentUnchanged();
  window_->show();
  window_->Action("Exit1")->trigger();
  EXPECT_TRUE(window_->Exiting);
  EXPECT_FALSE(window_->isVisible());
  // The names are written in list order, one per line with "\r\n", though neither file was created
  // by the test.
  EXPECT_EQ(ReadFileBytes(Path("VOQ.FNL")), "/a/One.voq\r\n/b/Two.txt\r\n");
  const std::string dirs = ReadFileBytes(Path("VOQ.DIR"));
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), '\n'), 3) << dirs;
}

TEST_F(FileMenuTest, ClosingTheWindowAsksFirstAndCancelKeepsItOpen) {
  window_->show();
  Equations().SetText("a = 1");
  MarkDocumentChanged();
  platform_.SetScriptedAnswer(kResultCancel);
  // close() returns false when the window refuses its close event. That is how Cancel keeps the
  // program running, and Exiting must stay false with it.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(window_->Exiting);
  EXPECT_EQ(platform_.LastAlertText(), "Untitled file has changed. Save?");
  platform_.SetScriptedAnswer(kResultNo);
  EXPECT_TRUE(window_->close());
  EXPECT_TRUE(window_->Exiting);
}

TEST_F(FileMenuTest, MergeInsertsAtTheCaretAndAlwaysMarksTheDocumentChanged) {
  WriteBytes(Path("piece.txt"), std::string("{$DS.}b = 2\r\n") + '\0');
  Equations().SetText("a = 1\r\nc = 3");
  QTextCursor cursor = Editor()->textCursor();
  cursor.setPosition(6);  // the start of the second line
  Editor()->setTextCursor(cursor);
  // The same caret in two counts: position 6 in the editor is offset 7 in the engine text, because
  // the break after "a = 1" takes two characters there.
  EXPECT_EQ(Equations().CaretPosition(), 7);
  MarkDocumentUnchanged();
  openAnswers_ = {Path("piece.txt")};
  window_->Action("Merge1")->trigger();
  // The piece brings its own line break, so "c = 3" stays on a line of its own. Its "{$DS.}" and
  // zero byte are not inserted.
  EXPECT_EQ(Equations().GetText(), "a = 1\r\nb = 2\r\nc = 3");
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_EQ(dialogTitles_.back(), "Merge VOQ file at cursor position");
  MarkDocumentUnchanged();
  // The one prepared answer is used up, so this dialog is cancelled. The text stays the same, yet
  // the document still counts as changed.
  window_->Action("Merge1")->trigger();  // cancelled
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_EQ(Equations().GetText(), "a = 1\r\nb = 2\r\nc = 3");
}

TEST_F(FileMenuTest, TheStartDocumentOpensThroughTheShellHook) {
  Equations().SetText("p = 4");
  ASSERT_TRUE(SaveDocumentFile(Path("HELLO.VOQ"), false, false, false));
  // Emptied first, so that the text found afterwards must come from the file.
  Equations().SetText("");
  ShellCommands().ReadaFile(Path("HELLO.VOQ"));
  EXPECT_EQ(Equations().GetText(), "p = 4");
  EXPECT_EQ(window_->FileName, Path("HELLO.VOQ"));
  EXPECT_EQ(window_->Action("Save1")->text().toStdString(), "Save " + Path("HELLO.VOQ"));
}

TEST_F(FileMenuTest, AProblemFileShowsItsWindowsAsSaved) {
  window_->show();
  Equations().SetText("w = 1\r\nv = 2");
  ASSERT_TRUE(SaveDocumentFile(Path("w.voq"), false, false, false));
  // The file was saved with the window visible; it is hidden and the caret moved to 5, so that
  // both results below must come from the read.
  window_->EquationForm()->Hide();
  QTextCursor end = Editor()->textCursor();
  end.setPosition(5);
  Editor()->setTextCursor(end);
  menu_->ReadaFile(Path("w.voq"));
  EXPECT_TRUE(window_->EquationForm()->isVisible());
  EXPECT_EQ(Editor()->textCursor().position(), 0);
  // A layout that asks for the Equations window maximised, at a size larger
  // than the main window: cascaded instead.
  DocumentsState.WindowLayoutEntries.assign(9, std::vector<uint8_t>(kWindowLayoutEntrySize, 0));
  // Numbers in an entry are stored low byte first: 5000 is 0x1388, so 0x88 goes into byte 4 and
  // 0x13 into byte 5, and likewise into bytes 6 and 7.
  std::vector<uint8_t>& e = DocumentsState.WindowLayoutEntries[0];
  e[4] = uint8_t(5000 & 0xFF);
  e[5] = uint8_t(5000 >> 8);
  e[6] = uint8_t(5000 & 0xFF);
  e[7] = uint8_t(5000 >> 8);
  e[13] = 1;
  DocumentsState.WindowLayoutActive = -1;
  ArrangeWindows(*menu_, PlanDocumentWindows(true, true));
  EXPECT_TRUE(window_->EquationForm()->isVisible());
  EXPECT_FALSE(window_->EquationForm()->isMaximized());
}

TEST_F(FileMenuTest, TheFatalErrorRescueLeavesADocumentThatReadsBack) {
  const fs::path saved = fs::current_path();
  // The rescue file is read below by its bare name, so the test's folder becomes the current one.
  // The old folder is restored at the end, before TearDown deletes this one.
  fs::current_path(dir_);
  Equations().SetText("x = 2\r\ny = x + 1\r\n");
  FatalExitHooks().ShowMessage = [](const std::string&, const std::string&) {};
  int ended = -1;
  // Replaces the real end of the process, which would take the test program with it. The -1 in
  // ended means that the hook was not reached.
  FatalExitHooks().EndProcess = [&](int code) { ended = code; };
  // An exception leaving a command's handler is what sets off the rescue; the trigger itself
  // returns normally here.
  window_->SetHandler("Solve1", [] { throw std::runtime_error("fault in a command"); });
  window_->Action("Solve1")->trigger();
  EXPECT_NE(ended, -1);
  ASSERT_TRUE(fs::exists(Path("VOQERROR.VOQ")));
  // Empties the document, so the text compared below can come only from the rescue file.
  ResetDocument();
  EXPECT_TRUE(ReadDocumentFile("VOQERROR.VOQ", false));
  EXPECT_EQ(Equations().GetText(), "x = 2\r\ny = x + 1\r\n");
  fs::current_path(saved);
}

TEST_F(FileMenuTest, AutosaveWritesACopyBesideANamedDocument) {
  ModelState.Preferences.AutosaveMinutes = 10;
  menu_->ApplyAutoSavePreference();
  // 10 minutes are 10 * 60 * 1000 = 600000 milliseconds.
  EXPECT_EQ(window_->AutoSaveTimer.interval(), 600000);
  EXPECT_TRUE(window_->AutoSaveTimer.isActive());
  Equations().SetText("m = 1");
  window_->FileName = Path("m.voq");
  window_->Action("Save1")->trigger();
  ASSERT_TRUE(fs::exists(Path("m.voq")));
  Equations().SetText("m = 2");
  MarkDocumentChanged();
  // The macro recorder is on: no copy.
  TablesState.MacroRecording = true;
  window_->AutoSaveCommand();
  EXPECT_FALSE(fs::exists(Path("~m.voq")));
  TablesState.MacroRecording = false;
  window_->AutoSaveCommand();
  ASSERT_TRUE(fs::exists(Path("~m.voq")));
  EXPECT_EQ(window_->AutoSaveFileName, Path("~m.voq"));
  // The copy is no save: m.voq still holds "m = 1", so the document has to go on counting as
  // changed.
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  // The copy reads back as the document.
  EXPECT_TRUE(ReadDocumentFile(Path("~m.voq"), false));
  EXPECT_EQ(Equations().GetText(), "m = 2");
  // A normal save leaves no copy behind.
  window_->Action("Save1")->trigger();
  EXPECT_FALSE(fs::exists(Path("~m.voq")));
  EXPECT_TRUE(SessionState.DocumentUnchanged);
}

TEST_F(FileMenuTest, AutosaveOfAnUntitledDocumentAsksForAName) {
  ModelState.Preferences.AutosaveMinutes = 5;
  menu_->ApplyAutoSavePreference();
  window_->FileName.clear();
  std::vector<std::string> captions;
  int saveDialogs = 0;
  menu_->RunAutoSaveDialog = [&](TAutoSaveDlg& dialog) {
    captions.push_back(dialog.windowTitle().toStdString());
    // The caption is added before the test of the size: prompts 1 and 2 answer OK and lead to the
    // save dialog, and prompt 3 answers Cancel. That makes three prompts and two save dialogs.
    return captions.size() < 3 ? kResultOk : kResultCancel;
  };
  menu_->RunSaveDialog = [&](TMySaveDialog&) {
    ++saveDialogs;
    return false;  // Save As cancelled: the prompt comes back
  };
  window_->AutoSaveCommand();
  EXPECT_EQ(captions, (std::vector<std::string>{"Message from  AutoSave", "Message from  AutoSave",
                                                "Message from  AutoSave"}));
  EXPECT_EQ(saveDialogs, 2);
  EXPECT_FALSE(window_->AutoSaveTimer.isActive());  // "Disable Autosave"
  // "Save File As..." with a name: saved, and autosave goes on.
  Equations().SetText("u = 1");
  menu_->RunAutoSaveDialog = [](TAutoSaveDlg&) { return int(kResultOk); };
  menu_->RunSaveDialog = [this](TMySaveDialog& dialog) {
    dialog.selectFile(QString::fromStdString(Path("named.voq")));
    return true;
  };
  // The timer was stopped by the Cancel above; a successful save starts it again with 5 * 60 *
  // 1000 = 300000 milliseconds.
  window_->AutoSaveCommand();
  EXPECT_EQ(window_->FileName, Path("named.voq"));
  EXPECT_TRUE(fs::exists(Path("named.voq")));
  EXPECT_TRUE(window_->AutoSaveTimer.isActive());
  EXPECT_EQ(window_->AutoSaveTimer.interval(), 300000);
}

// A main program with n variables that no equation uses, compiled.
void UnusedVariables(int n) {
  for (int k = 1; k <= n; ++k) AddVariable("V" + std::to_string(k));
  // Variables are numbered from 1. The loop runs to VariableCount, not to n, so variables that
  // were there before would be covered too.
  for (int i = 1; i <= ModelState.MainProgramUnit->VariableCount; ++i)
    ModelState.MainProgramUnit->Variable(i)->UnknownPosition = 0;
  ModelState.EquationsCompiled = true;
}

TEST_F(FileMenuTest, SaveAsDialogOffersThePurgeBoxForManyUnusedVariables) {
  UnusedVariables(150);
  ASSERT_EQ(CountUnusedVariables(), 150);
  window_->FileName = Path("big.voq");
  window_->show();
  std::string picture;
  std::vector<std::string> boxes;
  bool purgeBox = false;
  // The hook stands where the dialog would run modally, so it shows the dialog itself, looks at it
  // and then returns true for Save or false for Cancel.
  menu_->RunSaveDialog = [&](TMySaveDialog& dialog) {
    dialog.resize(720, 480);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(50);
    picture = testing::SaveTestPicture(dialog.grab().toImage(), "save_as_purge.png");
    const QImage image = dialog.grab().toImage();
    EXPECT_GT(image.width(), 300);
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) boxes.push_back(box->text().toStdString());
    // The pointer is tested first because the dialog has no purge box when only a few variables
    // are unused.
    purgeBox = dialog.PurgeBox() != nullptr && dialog.PurgeBox()->isVisible();
    EXPECT_TRUE(dialog.OldFormatBox()->isEnabled());  // the older layout's writer is installed
    EXPECT_TRUE(dialog.OldFormatBox()->isVisible());
    EXPECT_EQ(dialog.objectName().toStdString(), "PURGEVARS");
    dialog.PurgeBox()->setChecked(true);
    EXPECT_TRUE(dialog.PurgeVars);
    // The user types the name.
    QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // EXPECT and an if instead of ASSERT: the ASSERT macros return without a value, which a lambda
    // returning bool cannot do.
    EXPECT_NE(name, nullptr);
    if (name != nullptr) name->setText(QString::fromStdString(Path("purged.voq")));
    return true;
  };
  window_->Action("SaveAs1")->trigger();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Save in older format for backward compatibility",
                                              "Purge 150 unused variables"}));
  EXPECT_TRUE(purgeBox);
  EXPECT_FALSE(picture.empty());
  // Saved with purging: the variables are gone from the file.
  EXPECT_EQ(window_->FileName, Path("purged.voq")) << platform_.LastAlertText();
  ASSERT_TRUE(fs::exists(Path("purged.voq")));
  EXPECT_EQ(window_->FileName, Path("purged.voq"));
  EXPECT_EQ(window_->RecentFiles.back(), Path("purged.voq"));
  // Drops the 150 variables still in memory before the saved file is read.
  ResetDocument();
  ASSERT_TRUE(ReadDocumentFile(Path("purged.voq"), false));
  EXPECT_EQ(ModelState.MainProgramUnit->VariableCount, 0);
}

// The older-format box checked: the question about what the older version
// cannot hold (a real message box, answered OK) and a file that reads back
// as version 5.182.
TEST_F(FileMenuTest, SaveAsInTheOlderFormatWritesVersion5182) {
  Equations().SetText("q = 3");
  window_->show();
  std::string picture;
  menu_->RunSaveDialog = [&](TMySaveDialog& dialog) {
    dialog.resize(720, 480);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.OldFormatBox()->isEnabled());
    dialog.OldFormatBox()->setChecked(true);
    EXPECT_TRUE(dialog.SaveOldFormat);
    QTest::qWait(50);
    const QImage image = dialog.grab().toImage();
    picture = testing::SaveTestPicture(image, "save_as_old_format.png");
    // The enabled box's label is drawn in black, a disabled one's in grey.
    const QRect box(dialog.OldFormatBox()->mapTo(&dialog, QPoint(0, 0)), dialog.OldFormatBox()->size());
    // Starts at the lightest value and keeps the darkest pixel found. Black text goes well below
    // 60, while a grey label would stay above it.
    int darkest = 255;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    EXPECT_LT(darkest, 60);
    QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(name, nullptr);
    if (name != nullptr) name->setText(QString::fromStdString(Path("older.voq")));
    return true;
  };
  // With 0 no scripted answer applies and a real message box opens. The answer to it is arranged
  // before the trigger, because the trigger does not return while the box is open.
  platform_.SetScriptedAnswer(0);  // the user answers the question
  std::string question;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &question);
  window_->Action("SaveAs1")->trigger();
  EXPECT_NE(question.find("ten plots"), std::string::npos) << question;
  EXPECT_FALSE(picture.empty());
  ASSERT_TRUE(fs::exists(Path("older.voq")));
  TDocumentReadResult read;
  ResetDocument();
  // Reads the binary layout directly, so that the version and the failed section can be checked
  // along with the text.
  ASSERT_TRUE(ReadDocumentBinary(Path("older.voq"), read));
  EXPECT_EQ(read.Version, "5.182");
  EXPECT_EQ(read.FailedSection, 0);
  EXPECT_EQ(read.Text, "q = 3");
}

// A hot area whose picture this program made (PNG): the older layout has
// no form for it. The user answers the question before the save and is then
// told which window lost its picture (real message boxes, answered in turn).
TEST_F(FileMenuTest, SaveAsInTheOlderFormatTellsWhichWindowLostItsPicture) {
  std::vector<uint8_t> entries = {0, 0, 0, 0, 2, 0};  // no main picture, two entries
  // Appends one entry: a head of fixed size, a length byte and the characters. The window number
  // is stored low byte first, so -1 becomes FF FF and -2 becomes FE FF; the text length also
  // stands in the head at byte 73.
  auto entry = [&](int32_t window, const std::string& text) {
    std::vector<uint8_t> head(kDiagramEntryHeadSize, 0);
    head[61] = uint8_t(window);
    head[62] = uint8_t(window >> 8);
    head[73] = uint8_t(text.size());
    entries.insert(entries.end(), head.begin(), head.end());
    entries.push_back(uint8_t(text.size()));
    entries.insert(entries.end(), text.begin(), text.end());
  };
  entry(-1, "Detail");
  entry(-2, "picture");
  // Picture block: int32 16, four words, int32 8 and a PNG signature.
  const std::vector<uint8_t> block = {16, 0, 0, 0, 8, 0, 1, 0, 1, 0, 0, 0, 8, 0, 0, 0,
                                      0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  // The picture block comes directly after the entry with the text "picture", the last one added.
  entries.insert(entries.end(), block.begin(), block.end());
  size_t pos = 0;
  ASSERT_TRUE(ReadDiagramEntrySection(entries.data(), entries.size(), pos));
  Equations().SetText("q = 3");
  window_->show();
  menu_->RunSaveDialog = [&](TMySaveDialog& dialog) {
    dialog.OldFormatBox()->setChecked(true);
    dialog.selectFile(QString::fromStdString(Path("lost.voq")));
    return true;
  };
  platform_.SetScriptedAnswer(0);
  std::vector<std::string> texts;
  std::string picture;
  QMessageBox* answered = nullptr;
  // Two boxes open one after the other inside the trigger, so a timer that also runs in their
  // modal loops answers them.
  auto* poll = new QTimer(testing::TestScope());
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll, tries = 0]() mutable {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box can still be the active one at the next tick; comparing it with the last answered box
    // keeps its text from being noted twice.
    if (box != nullptr && box != answered && box->isVisible()) {
      answered = box;
      texts.push_back(box->text().toStdString());
      if (texts.size() == 2) picture = testing::SaveTestPicture(box->grab().toImage(), "old_format_lost_picture.png");
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
      else box->reject();
    }
    // Stops after the second box or after 500 ticks of 10 ms, about 5 seconds, so a missing box
    // does not leave the timer running on.
    if (texts.size() == 2 || ++tries >= 500) poll->stop();
  });
  poll->start(10);
  window_->Action("SaveAs1")->trigger();
  // The timer's lambda refers to locals of this test, so it must not fire after they are gone.
  poll->stop();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("ten plots"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1],
            "The picture of Diagram window 1 was made by this version and has no form in the older format: "
            "it was not saved.");
  EXPECT_FALSE(picture.empty());
  EXPECT_TRUE(fs::exists(Path("lost.voq")));
  // The older format writes no picture file beside the document for this window either.
  EXPECT_FALSE(fs::exists(Path("LOST_1.WMF")));
}

TEST_F(FileMenuTest, SaveAsDialogOfAFewUnusedVariablesHasOnlyTheOlderFormatBox) {
  // 20 unused variables do not bring up the purge box, while 150 do in the test above. The dialog
  // then carries another object name and PurgeBox() is null.
  UnusedVariables(20);
  std::vector<std::string> boxes;
  menu_->RunSaveDialog = [&](TMySaveDialog& dialog) {
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) boxes.push_back(box->text().toStdString());
    EXPECT_EQ(dialog.objectName().toStdString(), "SAVEASOLD");
    EXPECT_EQ(dialog.PurgeBox(), nullptr);
    // Cancelled, as only the dialog's contents matter here; nothing is saved.
    return false;
  };
  window_->Action("SaveAs1")->trigger();
  EXPECT_EQ(boxes, std::vector<std::string>{"Save in older format for backward compatibility"});
}

}  // namespace
}  // namespace voq
