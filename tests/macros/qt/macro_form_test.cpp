// The Macro window: its layout, Play with a failing line, recording, the
// save question on closing, and its picture.
#include "macros/qt/macro_form.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/calc_state.h"
#include "core/help_pages.h"
#include "core/program_flags.h"
#include "documents/shell_commands.h"
#include "macros/macro_interpreter.h"
#include "macros/macro_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "shell/macro_host_shell.h"
#include "shell/main_window.h"
#include "shell/menu_updates.h"
#include "shell/qt_app.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

namespace fs = std::filesystem;

class MacroFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_macroform");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    window_->FormCreate(dir_);
    window_->resize(900, 600);
    window_->show();
    CoreState.ProgramDirectory = dir_;
    MacrosState.MacroFileName = dir_ + "/m.vmf";
    CreateMacroWindow(*window_);
    TablesState.MacroRecording = true;
    form_ = MacrosState.MacroWindow;
    ASSERT_NE(form_, nullptr);
  }
  void TearDown() override {
    delete MacrosState.MacroWindow;
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    window_.reset();
    ResetShellCommands();
    RestoreInstalledHost();
    fs::remove_all(dir_);
  }
  // Sizes the window so that its client area is width x height.
  void ClientSize(int width, int height) {
    const QSize frame = form_->size() - form_->widget()->size();
    form_->resize(width + frame.width(), height + frame.height());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form_->widget()->width() == width && form_->widget()->height() == height; }, 3000))
        << form_->widget()->width() << "x" << form_->widget()->height();
  }
  std::string SelectedText() const {
    return form_->MacroMemo()->textCursor().selectedText().toStdString();
  }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  QPointer<TMacroWindow> form_;
};

TEST_F(MacroFormTest, TheMemoAndButtonsFollowTheClientWidth) {
  ClientSize(400, 86);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->MacroMemo()->width() == 319; }, 3000));
  EXPECT_EQ(form_->PlayB()->x(), 329);
  EXPECT_EQ(form_->PlayB()->y(), (86 - 25) / 4);
  EXPECT_EQ(form_->HelpB()->x(), 329);
  EXPECT_EQ(form_->HelpB()->y(), (86 - 25) / 4 + 40);
  EXPECT_EQ(form_->MacroMemo()->height(), 86);
  EXPECT_EQ(form_->Tag, 99);
  EXPECT_EQ(form_->windowTitle().toStdString(), "Building Macro Command List in " + MacrosState.MacroFileName);
}

// The real message box of a failing line, answered as a user would; the line
// is selected, nothing after it runs, and recording goes on afterwards.
// Help opens the Macro window's page of the program's help.
TEST_F(MacroFormTest, HelpOpensTheMacroWindowsPage) {
  ScriptedHelpViewer help;
  SetHelpViewer(&help);
  QTest::mouseClick(form_->HelpB(), Qt::LeftButton);
  SetHelpViewer(nullptr);
  EXPECT_EQ(help.Shown, std::vector<int32_t>{kMacroWindowHelpContext});
}

TEST_F(MacroFormTest, PlayStopsAtTheFailingLineSelectsItAndRecordingGoesOn) {
  form_->SetLines({"UNITS K", "; a note", "BOGUS line", "QUIT"});
  std::string shown;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(form_->PlayB(), Qt::LeftButton);
  EXPECT_EQ(shown, "Unrecognized command: BOGUS line.");
  EXPECT_EQ(SelectedText(), "BOGUS line");
  EXPECT_FALSE(CoreState.MacroPlayingFromWindow);
  EXPECT_TRUE(TablesState.MacroRecording);
  EXPECT_TRUE(form_->isVisible());  // QUIT never ran
  TablesState.MacroText += "Solve\r\n";
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->LineCount() == 5; }, 3000));
  EXPECT_EQ(form_->Line(4), "Solve");
}

TEST_F(MacroFormTest, ClosingWithoutAChangeAsksNothing) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  form_->SetLines({"SOLVE"});
  EXPECT_TRUE(form_->close());
  EXPECT_TRUE(scripted.alerts.empty());
  EXPECT_FALSE(TablesState.MacroRecording);
  EXPECT_EQ(MacrosState.MacroWindow, nullptr);
  EXPECT_FALSE(fs::exists(MacrosState.MacroFileName));
}

TEST_F(MacroFormTest, ClosingAfterRecordingSavesTheLinesOnYes) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  scripted.alertAnswers.push_back(kResultYes);
  TablesState.MacroText += "Solve\r\n";
  form_->TakeRecordedLines();
  EXPECT_TRUE(form_->close());
  ASSERT_EQ(scripted.alerts.size(), 1u);
  EXPECT_EQ(scripted.alerts[0].text, "Save macro in file " + MacrosState.MacroFileName + "?");
  EXPECT_EQ(ReadMacroFileLines(MacrosState.MacroFileName), std::vector<std::string>{"Solve"});
}

// A save that fails is reported and the window, with its text, stays.
TEST_F(MacroFormTest, AFailedSaveIsReportedAndTheWindowStays) {
  fs::create_directories(MacrosState.MacroFileName);  // a folder where the file should go
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  scripted.alertAnswers.push_back(kResultYes);
  TablesState.MacroText += "Solve\r\n";
  form_->TakeRecordedLines();
  EXPECT_FALSE(form_->close());
  ASSERT_EQ(scripted.alerts.size(), 2u);
  EXPECT_NE(scripted.alerts[1].text.find("it is a folder"), std::string::npos) << scripted.alerts[1].text;
  EXPECT_NE(scripted.alerts[1].text.find(MacrosState.MacroFileName), std::string::npos) << scripted.alerts[1].text;
  EXPECT_EQ(MacrosState.MacroWindow, form_.data());
  EXPECT_TRUE(TablesState.MacroRecording);
  EXPECT_EQ(form_->Line(0), "Solve");
}

// Ending the program offers to save a changed macro; a failed save keeps
// the program and the macro.
TEST_F(MacroFormTest, ClosingTheMainWindowOffersToSaveTheMacro) {
  ScriptedPlatform scripted;
  ScopedPlatform scoped(scripted);
  TablesState.MacroText += "Solve\r\n";
  form_->TakeRecordedLines();
  fs::create_directories(MacrosState.MacroFileName);
  scripted.alertAnswers.push_back(kResultYes);
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(MacrosState.MacroWindow, form_.data());
  fs::remove_all(MacrosState.MacroFileName);
  scripted.alertAnswers.push_back(kResultYes);
  EXPECT_TRUE(window_->close());
  EXPECT_EQ(MacrosState.MacroWindow, nullptr);
  EXPECT_EQ(ReadMacroFileLines(MacrosState.MacroFileName), std::vector<std::string>{"Solve"});
}

TEST_F(MacroFormTest, TheFileMenuItemFollowsTheRecording) {
  QAction* item = window_->Action("MakeMacro1");
  ASSERT_NE(item, nullptr);
  UpdateMacroMenuItems(*window_);
  EXPECT_EQ(item->text().toStdString(), "Close Macro");
  EXPECT_FALSE(window_->Action("LoadTextbook1")->isEnabled());
  MakeMacro1Click(*window_);  // closes the unchanged window
  EXPECT_EQ(MacrosState.MacroWindow, nullptr);
  UpdateMacroMenuItems(*window_);
  EXPECT_EQ(item->text().toStdString(), "Open or Create Macro");
  EXPECT_TRUE(window_->Action("LoadTextbook1")->isEnabled());
}

// File > Open or Create Macro with the real file dialog:
// an existing macro file opens into the window without a question about
// replacing it, and a new name is taken too.
TEST_F(MacroFormTest, TheMacroFileDialogOpensAnExistingFileWithoutAskingToReplaceIt) {
  MakeMacro1Click(*window_);  // closes the fixture's unchanged window
  ASSERT_EQ(MacrosState.MacroWindow, nullptr);
  std::ofstream(dir_ + "/old.vmf", std::ios::binary) << "Solve\r\n";
  for (const std::string name : {"old.vmf", "new.vmf"}) {
    SCOPED_TRACE(name);
    bool asked = false;
    bool typed = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        asked = true;
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr || !dialog->isVisible()) return;
      if (typed) {
        // Still open after the question: the test has failed already.
        dialog->reject();
        return;
      }
      typed = true;
      mode = dialog->acceptMode();
      // The dialog's own accept, which is where a save dialog asks about
      // replacing an existing file.
      // The name as typed into the dialog's name field (a new file is in
      // no listing to select).
      dialog->setDirectory(QString::fromStdString(dir_));
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(QString::fromStdString(name));
      static_cast<QDialog*>(dialog)->accept();
    });
    poll.start(20);
    MakeMacro1Click(*window_);
    poll.stop();
    EXPECT_EQ(mode, QFileDialog::AcceptOpen);
    EXPECT_FALSE(asked) << "no question about replacing the file";
    ASSERT_NE(MacrosState.MacroWindow, nullptr);
    EXPECT_EQ(MacrosState.MacroFileName, dir_ + "/" + name);
    EXPECT_EQ(MacrosState.MacroWindow->Lines(),
              name == "old.vmf" ? std::vector<std::string>{"Solve"} : std::vector<std::string>{});
    EXPECT_TRUE(TablesState.MacroRecording);
    MakeMacro1Click(*window_);
    ASSERT_EQ(MacrosState.MacroWindow, nullptr);
  }
}

// Macro files are Windows-1252 text like every other file of the program:
// the euro sign and the typographic quotes and dashes (bytes 0x80-0x9F)
// show as themselves, and what a user types comes back as those bytes
// instead of '?'.
TEST_F(MacroFormTest, WindowsTextShowsAsItsCharactersAndComesBackAsItsBytes) {
  const std::string line = "LABEL \x93" "5 \x80\x94 \x96\x94";
  form_->SetLines({line});
  EXPECT_EQ(form_->MacroMemo()->toPlainText(), QString::fromUtf8("LABEL \u201C5 \u20AC\u201D \u2013\u201D"));
  EXPECT_EQ(form_->Line(0), line);
  form_->MacroMemo()->setPlainText(QString::fromUtf8("A \u2013 \u20AC"));
  EXPECT_EQ(form_->Line(0), "A \x96 \x80");
}

TEST(MacroWindowModelTest, NamesWithoutAnExtensionGetVmf) {
  EXPECT_EQ(MacroFileNameFor("/d/run"), "/d/run.vmf");
  EXPECT_EQ(MacroFileNameFor("/d/run.txt"), "/d/run.txt");
  EXPECT_EQ(MacroFileNameFor("/d.x/run"), "/d.x/run.vmf");
}

// The picture after recording a solve and a unit change: both lines are in
// the memo and drawn.
TEST_F(MacroFormTest, PictureAfterRecordingASolveAndAUnitChange) {
  ClientSize(600, 86);
  TablesState.MacroText += "Solve\r\nUNITS K kPa MASS DEG KJ\r\n";
  ASSERT_TRUE(QTest::qWaitFor([&] { return form_->LineCount() == 2; }, 3000));
  EXPECT_EQ(form_->Lines(), (std::vector<std::string>{"Solve", "UNITS K kPa MASS DEG KJ"}));
  QTest::qWait(50);
  const QImage picture = form_->grab().toImage();
  testing::SaveTestPicture(picture, "macro_window.png");
  // The memo's first two text lines hold dark text pixels.
  QPlainTextEdit* memo = form_->MacroMemo();
  const QPoint origin = memo->viewport()->mapTo(form_, QPoint(0, 0));
  const int lineHeight = memo->fontMetrics().lineSpacing();
  for (int line = 0; line < 2; ++line) {
    int dark = 0;
    for (int y = origin.y() + line * lineHeight; y < origin.y() + (line + 1) * lineHeight + 4; ++y)
      for (int x = origin.x(); x < origin.x() + 200 && x < picture.width(); ++x)
        if (y < picture.height() && qGray(picture.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 10) << "line " << line;
  }
}

}  // namespace
}  // namespace voq
