// File > Load Library in the main window: files load in order until one
// fails, whose message the real box shows; a ".LIB" leaves the Equations
// window's text, selection and changed state exactly as they were.
#include "documents/library_commands.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "model/routines.h"
#include "platform/qt/qt_platform.h"
#include "qt_app.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/menu_updates.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Runs library loading against a real main window in a temporary folder. The tests call the load
// functions directly with windows from MakeLibraryWindows, so no menu or file dialog is involved.
class LibraryCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_loadlib");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->show();
    window_->ShowAndFocus(kEquationsWindow);
  }
  void TearDown() override {
    window_.reset();
    RestoreInstalledHost();
    // The working directory leaves dir_ before the folder is deleted, so the process never stands
    // in a removed folder.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    // Binary mode keeps the CR LF ends as given, and the temporary stream closes at the end of
    // this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The editor's text, a selection made backwards (anchor after the caret)
  // and the changed state.
  void SetEditor(const QString& text, int anchor, int position, bool unchanged) {
    QPlainTextEdit* editor = window_->EquationForm()->Editor();
    editor->setPlainText(text);
    QTextCursor cursor = editor->textCursor();
    // This moves anchor and caret together; the KeepAnchor call then moves the caret alone. With 9
    // and 2 the selection covers characters 2 to 8, caret at its front.
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    // textCursor() handed out a copy, so the selection reaches the editor only here.
    editor->setTextCursor(cursor);
    // Set last, so it overrides whatever replacing the text did to the changed state.
    RestoreDocumentUnchanged(unchanged);
  }

  std::string dir_;
  QtPlatform platform_;
  // Declared after platform_, so it is destroyed first even if TearDown did not reset it.
  std::unique_ptr<TVOQ_D> window_;
};

TEST_F(LibraryCommandsTest, TheSecondOfThreeFailsAndTheThirdIsNotLoaded) {
  const std::string a = Write("first.LIB", "FUNCTION FirstLib(x)\r\n  FirstLib := x\r\nEND\r\n");
  // Never written to disk, which is what makes the second load fail.
  const std::string b = dir_ + "/missing.LIB";
  const std::string c = Write("third.LIB", "FUNCTION ThirdLib(x)\r\n  ThirdLib := x\r\nEND\r\n");
  SetEditor(QStringLiteral("x = 1\ny = 2"), 9, 2, true);
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  std::string shown;
  // Armed before the load, because the message box waits for an answer inside LoadLibraryFiles.
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  LoadLibraryFiles({a, b, c}, *MakeLibraryWindows(*window_));
  TablesState.MacroRecording = false;
  EXPECT_NE(shown.find("missing.LIB"), std::string::npos) << shown;
  EXPECT_GT(FindRoutineSlot("FIRSTLIB"), 0);
  EXPECT_EQ(FindRoutineSlot("THIRDLIB"), 0) << "loading stopped at the failure";
  // The failed file is recorded too; only the third, never attempted, has no line.
  EXPECT_EQ(TablesState.MacroText, "LoadLib " + a + "\r\nLoadLib " + b + "\r\n");
  QPlainTextEdit* editor = window_->EquationForm()->Editor();
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("x = 1\ny = 2"));
  EXPECT_EQ(editor->textCursor().anchor(), 9);
  EXPECT_EQ(editor->textCursor().position(), 2);
  EXPECT_TRUE(SessionState.DocumentUnchanged);
  EXPECT_FALSE(CoreState.LoadingLibrary);
}

TEST_F(LibraryCommandsTest, ALibKeepsTextSelectionAndChangedStateExactly) {
  const std::string lib = Write("kept.LIB", "FUNCTION KeptLib(x)\r\n  KeptLib := 2*x\r\nEND\r\n");
  // Here the selection runs forwards, from the 3 across the line break to before the closing
  // quote, and the document starts as changed, the opposite of the test above.
  SetEditor(QStringLiteral("a = 3\n\"note\"\nb = a + 1"), 4, 11, false);
  LoadOneLibraryFile(lib, *MakeLibraryWindows(*window_));
  EXPECT_GT(FindRoutineSlot("KEPTLIB"), 0);
  QPlainTextEdit* editor = window_->EquationForm()->Editor();
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("a = 3\n\"note\"\nb = a + 1"));
  EXPECT_EQ(editor->textCursor().anchor(), 4);
  EXPECT_EQ(editor->textCursor().position(), 11);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

}  // namespace
}  // namespace voq
