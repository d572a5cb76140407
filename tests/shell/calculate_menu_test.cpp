/*
 * Drives the Calculate menu through the actions of a real main window and checks what its commands
 * leave behind. A test puts text in the equations window, triggers an action by name, and reads
 * the outcome from the shared CoreState, ModelState, TablesState and ShellState once the command
 * has returned. Message boxes take the scripted answer, which therefore has to be set before the
 * trigger. Dialogs are either replaced by scripted objects or, where the real one is under test,
 * answered from a timer, because the test itself is blocked while they are up.
 */
#include "shell/calculate_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/program_flags.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/scripted_platform.h"
#include "qt_app.h"
#include "qtbase/gform.h"
#include "results/solution_form.h"
#include "session/min_max.h"
#include "shell/add_help_dlg.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "tables/qt/save_append_dlg.h"
#include "tables/table_model.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Says that a macro is being recorded, so the commands hand over their macro lines, which are kept
// in order for comparison.
class MenuFakeRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return true; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// Answers the results-file question without a window: the name results.txt with append chosen,
// which the recorder should receive as "SaveSolution results.txt  /APPEND". The caption is kept so
// that the test can check what was asked.
class MenuScriptedSaveDialog : public SaveAppendDialog {
 public:
  bool Execute(const std::string& caption, std::string& fileName, bool& append) override {
    shownCaption = caption;
    fileName = "results.txt";
    append = true;
    return true;
  }
  std::string shownCaption;
};

// Finds a variable of the main program by its exact name. Indices start at 1, so 0 is free to mean
// not found; callers here use the result unchecked and must name a variable that the compiled
// equations have.
int16_t VariableNamed(const std::string& name) {
  for (int32_t i = 1; i <= ModelState.MainProgramUnit->VariableCount; ++i) {
    if (ModelState.MainProgramUnit->Variable(i)->Name == name) return int16_t(i);
  }
  return 0;
}

// Minimise y over x in [0, 5] by golden section, tolerance 1E-4.
class MenuScriptedMinMax : public MinMaxDialogView {
 public:
  bool Choose(const TMinMaxDlg& /*dialog*/, TMinMaxChoices& choices) override {
    // The indices are looked up here, during the command, because the test compiles nothing before
    // it triggers MinMax1.
    choices.ObjectiveVariable = VariableNamed("y");
    choices.Independent = {VariableNamed("x")};
    choices.Maximise = false;
    choices.FirstAlgorithm = true;
    choices.ToleranceText = "1E-4";
    return true;
  }
  void EditBounds(const std::vector<int16_t>& variables) override {
    for (int16_t v : variables) {
      // The limits go straight into the variable's record. The vertex x = 2 lies well inside 0 to
      // 5, so the search does not end at a bound.
      ModelState.MainProgramUnit->Variable(v)->LowerLimit = 0;
      ModelState.MainProgramUnit->Variable(v)->UpperLimit = 5;
    }
  }
};

// Makes a main window in a temporary folder for each test, with alerts answered by script and a
// progress view that waits for nobody.
class CalculateMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_calc");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    // The progress window's final display would wait for Continue.
    SetProgressView(&quietProgress_);
    window_->show();
    // Borrowed from window_, so it must not be used once TearDown has reset the window.
    menu_ = window_->CalculateMenu();
  }
  void TearDown() override {
    // The Min/Max test leaves its dialog installed, and that object was local to the test and is
    // gone by now.
    SetMinMaxDialogView(nullptr);
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  // Returns when the command is over, so results can be read on the next line. A disabled action
  // would do nothing.
  void Trigger(const char* name) { window_->Action(name)->trigger(); }
  void SetEquations(const std::string& text) { window_->EquationForm()->SetText(text); }
  TGForm* Solution() const { return ShellState.WindowList[kSolutionWindow]; }

  std::string dir_;
  QtPlatform platform_;
  ProgressView quietProgress_;
  std::unique_ptr<TVOQ_D> window_;
  TCalculateMenu* menu_ = nullptr;
};

// Adding the equations gives 2x = 4, so x = 2 and y = 1. One solve is followed through the window,
// the listing and the macro lines, and then the two guess commands run on the same solution.
TEST_F(CalculateMenuTest, SolveShowsTheSolutionWindowAndRecordsItsMacroLines) {
  ASSERT_NE(menu_, nullptr);
  MenuFakeRecorder recorder;
  MenuScriptedSaveDialog save;
  menu_->SetMacroRecorder(&recorder);
  menu_->Commands().SetSaveAppendDialog(&save);
  SetEquations("x+y=3\r\nx-y=1");
  Trigger("Solve1");
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << platform_.LastAlertText();
  ASSERT_NE(Solution(), nullptr);
  EXPECT_EQ(Solution()->windowTitle().toStdString(), "Solution");
  EXPECT_TRUE(Solution()->IsShown);
  EXPECT_EQ(Solution()->Tag, kSolutionWindow);
  EXPECT_FALSE(window_->Calculating);
  EXPECT_EQ(save.shownCaption, "Save Solution Results in File");
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Solve", "SaveSolution results.txt  /APPEND"}));
  // The window lists the solved values: x = 2, y = 1 (by hand).
  auto* form = dynamic_cast<TSolutionForm*>(Solution());
  ASSERT_NE(form, nullptr);
  // repaint() paints at once, where update() would wait for the event loop, so the listing read
  // next belongs to a finished paint.
  form->View()->viewport()->repaint();
  std::vector<std::string> listed;
  for (const TSolutionItem* e : form->LastListing().Entries()) listed.push_back(e->Text);
  EXPECT_EQ(listed, (std::vector<std::string>{"x = 2", "y = 1"}));
  QImage picture = window_->grab().toImage();
  testing::SaveTestPicture(picture, "calculate_solve.png");

  // Update Guesses asks 241 and records its line.
  platform_.SetScriptedAnswer(kResultYes);
  // Alerts are counted from here, so any raised by the solve do not matter.
  const int before = platform_.AlertCount();
  Trigger("UpdateGuesses1");
  EXPECT_EQ(platform_.AlertCount(), before + 1);
  EXPECT_EQ(platform_.LastAlertText(),
            "This command will set the guess values of all variables to the most recent calculated values.  Continue?");
  EXPECT_EQ(recorder.lines.back(), "UpdateGuesses");
  // Reset Guesses in a batch macro asks nothing and records nothing.
  CoreState.PlayingMacroFile = true;
  Trigger("ResetGuesses1");
  CoreState.PlayingMacroFile = false;
  EXPECT_EQ(platform_.AlertCount(), before + 1);
  EXPECT_EQ(recorder.lines.back(), "UpdateGuesses");
  // The recorder and the dialog are locals while the menu lives until TearDown, so both are taken
  // out before they go.
  menu_->SetMacroRecorder(nullptr);
  menu_->Commands().SetSaveAppendDialog(nullptr);
}

// The program's own results-file dialog: while recording, Solve asks for
// the file in TSaveAppendDlg; OK with the append box records the line with
// "  /APPEND", Cancel records none.
TEST_F(CalculateMenuTest, SolveWhileRecordingAsksForTheResultsFile) {
  MenuFakeRecorder recorder;
  menu_->SetMacroRecorder(&recorder);
  SetEquations("x = 3");
  // Arms a timer that answers the next results-file dialog and must be called before the trigger,
  // which does not return while the dialog is up. The timer is on the heap because it outlives
  // this call.
  auto answer = [](bool ok, QString* caption) {
    auto* poll = new QTimer(testing::TestScope());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ok, caption, tries = 0]() mutable {
      if (auto* dialog = dynamic_cast<TSaveAppendDlg*>(QApplication::activeModalWidget())) {
        // Stopped before the clicks, so that it cannot fire again on the dialog it is answering.
        poll->stop();
        *caption = dialog->windowTitle();
        if (ok) {
          QTest::keyClicks(dialog->FileNameEdit(), "out.txt");
          QTest::mouseClick(dialog->doAppendCB(), Qt::LeftButton);
          QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
        } else {
          QTest::mouseClick(dialog->CancelBtn(), Qt::LeftButton);
        }
        poll->deleteLater();
      } else if (++tries >= 500) {
        // Gives up after 500 tries of 10 ms, about 5 seconds. The caption then stays empty and the
        // check on it fails.
        poll->stop();
        poll->deleteLater();
      }
    });
    poll->start(10);
  };
  QString caption;
  answer(true, &caption);
  Trigger("Solve1");
  EXPECT_EQ(caption, "Save Solution Results in File");
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Solve", "SaveSolution out.txt  /APPEND"}));
  // Cleared so that the second check cannot pass on the caption of the first dialog.
  caption.clear();
  answer(false, &caption);
  Trigger("Solve1");
  EXPECT_EQ(caption, "Save Solution Results in File");
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Solve", "SaveSolution out.txt  /APPEND", "Solve"}));
  menu_->SetMacroRecorder(nullptr);
}

// Every run releases the Debug window; the solver makes a new one when it
// needs one.
TEST_F(CalculateMenuTest, SolveReleasesTheDebugWindow) {
  // On the heap because the run deletes it; the QPointer turns null when that happens.
  QPointer<TGForm> debug = new TGForm;
  window_->MdiArea()->addSubWindow(debug);
  ShellState.WindowList[kDebugWindow] = debug;
  SetEquations("x = 3");
  Trigger("Solve1");
  EXPECT_EQ(ShellState.WindowList[kDebugWindow], nullptr);
  // A deleteLater() is carried out by an event loop, and the test runs none here, so the pending
  // deletions are delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(debug.isNull());
}

// The two equations contradict each other. The window is still made, titled for the last
// iteration, but it is not brought up.
TEST_F(CalculateMenuTest, AFailedSolveShowsNoSolutionWindow) {
  SetEquations("x+y=3\r\nx+y=4");
  Trigger("SolveButton1");
  EXPECT_GT(CoreState.CalcErrorCode, 0);
  ASSERT_NE(Solution(), nullptr);
  EXPECT_EQ(Solution()->windowTitle().toStdString(), "Last Iteration Values");
  EXPECT_FALSE(Solution()->IsShown);
  EXPECT_FALSE(Solution()->isVisible());
}

TEST_F(CalculateMenuTest, SolveDoesNothingWhileCalculating) {
  SetEquations("x = 3");
  // Set by hand to look like a running calculation. Both ways in are tried, the command itself and
  // the menu action, and neither may leave a window or a solution.
  window_->Calculating = true;
  menu_->Commands().Solve1Click();
  Trigger("Solve1");
  window_->Calculating = false;
  EXPECT_EQ(Solution(), nullptr);
  EXPECT_FALSE(ModelState.SolutionAvailable);
}

TEST_F(CalculateMenuTest, SolveTableWithoutAParametricTableIs304) {
  platform_.SetScriptedAnswer(kResultOk);
  Trigger("SolveTable1");
  EXPECT_EQ(platform_.LastAlertText(), "A Parametric table must exist to use this command.");
  EXPECT_EQ(platform_.LastAlertKind(), kAlertErrorOk);
}

TEST_F(CalculateMenuTest, MinMaxFromTheMenuFindsTheVertex) {
  MenuScriptedMinMax dialog;
  SetMinMaxDialogView(&dialog);
  platform_.SetScriptedAnswer(kResultYes);  // "Set bounds?"
  // y = (x-2)^2 + 1 is smallest at its vertex x = 2.
  SetEquations("y = (x-2)^2 + 1");
  Trigger("MinMax1");
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << platform_.LastAlertText();
  // One equation in two unknowns leaves x free for the search. The check allows 1e-3, wider than
  // the 1E-4 tolerance the dialog asked for.
  EXPECT_NEAR(double(ModelState.MainProgramUnit->Variable(VariableNamed("x"))->Value), 2.0, 1e-3);
  ASSERT_NE(Solution(), nullptr);
  EXPECT_EQ(Solution()->windowTitle().toStdString(), "Solution");
  EXPECT_TRUE(Solution()->IsShown);
}

// A column of a variable the equations no longer have is named "??", with
// one beep for all such columns.
TEST_F(CalculateMenuTest, CheckFormatRenamesStaleParametricColumns) {
  // Takes the place of the Qt platform for this test because it counts beeps.
  ScriptedPlatform scripted;
  scripted.ticks = 5000;
  SetPlatform(&scripted);
  SetEquations("a = 1\r\nb = 2*a");
  Trigger("ChecKFormat1");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // Variable indices exist only after the format check above has compiled the text. Entry 0 is
  // unused, since columns count from 1; this order and the two counts have to be set before the
  // table is created.
  TablesState.ParametricColumnOrder = {0, VariableNamed("a"), VariableNamed("b")};
  TablesState.TableRowCounts[kParametricTableKind] = 2;
  TablesState.TableColumnCounts[kParametricTableKind] = 2;
  TTableForm* table = CreateTableForm(kParametricTableKind);
  ASSERT_NE(table, nullptr);
  TGForm standIn;  // the Parametric table window over the table model
  ShellState.WindowList[kParametricTableWindow] = &standIn;
  // The second column now points at index 42, while the next text has the single variable a, so no
  // variable matches it.
  table->Columns->Next->VariableIndex = 42;
  SetEquations("a = 1");
  Trigger("CheckButton1");
  // standIn and scripted are locals, so the window slot and the platform are set back before the
  // test ends.
  ShellState.WindowList[kParametricTableWindow] = nullptr;
  SetPlatform(&platform_);
  EXPECT_EQ(table->Columns->Name, "a");
  EXPECT_EQ(table->Columns->Next->Name, "??");
  EXPECT_EQ(scripted.beeps, 1);
}

// The warnings window after a solve whose procedure warns twice.
TEST_F(CalculateMenuTest, WarningsWindowScreenshot) {
  CoreState.ShowWarningMessages = true;
  // The warning's XXXF1 is replaced by the argument with one decimal, so a = 3 reads "a is 3.0" in
  // the window.
  SetEquations(
      "PROCEDURE Two(a : b)\r\n"
      "  CALL WARNING('First warning: a is XXXF1', a)\r\n"
      "  CALL WARNING('Second warning: check the pump')\r\n"
      "  b := 2*a\r\n"
      "END\r\n"
      "CALL Two(3 : z)\r\n");
  platform_.SetScriptedAnswer(kResultYes);  // "see the list of warnings?"
  TAddHelpDlg* dlg = menu_->AddHelpDlg();
  ASSERT_NE(dlg, nullptr);
  QString shownText, shownTitle;
  QImage picture;
  bool copyEnabledBeforeSelection = true;
  bool calculatingWhileShown = false;
  bool closedByClick = false;
  QTimer poll;
  poll.setInterval(20);
  // Runs inside the solve, while the warnings window is up. Everything to be checked is copied out
  // here, because the window is closed again by the time Trigger returns.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!dlg->isVisible()) return;
    poll.stop();
    shownTitle = dlg->windowTitle();
    shownText = dlg->HelpMemo()->toPlainText();
    // Read before selectAll(), since Copy is expected to be disabled until something is selected.
    // The picture is also taken first, so that it shows the text without selection colours.
    copyEnabledBeforeSelection = dlg->CopyB()->isEnabled();
    picture = dlg->grab().toImage();
    dlg->HelpMemo()->selectAll();
    calculatingWhileShown = window_->Calculating;
    // The user's clicks reach the window although the solve is running.
    QTest::mouseClick(dlg->CopyB(), Qt::LeftButton);
    QTest::mouseClick(dlg->OKButton(), Qt::LeftButton);
    closedByClick = !dlg->isVisible();
    // If the click on OK did not close the window, it is closed here so that the solve can end;
    // closedByClick still reports the failure.
    if (!closedByClick) dlg->done(QDialog::Rejected);
  });
  poll.start();
  Trigger("Solve1");
  // Needed when the window never came up and the timer is still running.
  poll.stop();
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << platform_.LastAlertText();
  EXPECT_EQ(shownTitle.toStdString(), "Warnings");
  EXPECT_EQ(shownText.toStdString(), "First warning: a is 3.0\n\nSecond warning: check the pump\n");
  EXPECT_FALSE(copyEnabledBeforeSelection);
  EXPECT_TRUE(calculatingWhileShown);
  EXPECT_TRUE(closedByClick);
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Second warning")));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(493, 306));
  testing::SaveTestPicture(picture, "warnings_window.png");
  // The memo's text is dark on light, with the first line near the top left.
  bool darkText = false;
  // Looks for one dark pixel in the top left 120 by 30 pixels, where the first warning should
  // start.
  for (int y = 0; y < 30 && !darkText; ++y)
    for (int x = 0; x < 120 && !darkText; ++x) darkText = qGray(picture.pixel(x, y)) < 80;
  EXPECT_TRUE(darkText);
  // Copy's right edge is 50 pixels from the window's.
  EXPECT_EQ(dlg->CopyB()->geometry().right() + 1, dlg->width() - 50);
  // The Solution window follows the warnings.
  ASSERT_NE(Solution(), nullptr);
  EXPECT_TRUE(Solution()->IsShown);
}

TEST_F(CalculateMenuTest, HelpWindowShowsABlockOfALibraryFile) {
  const std::string lib = dir_ + "/pump.lib";
  {
    // Binary mode keeps the line ends as written, and the enclosing block closes the file before
    // the dialog reads it.
    std::ofstream out(lib, std::ios::binary);
    out << "{$PUMPWORK\r\nThe work of an ideal pump.\r\nUnits: kJ/kg\r\n}\r\n";
  }
  TAddHelpDlg* dlg = menu_->AddHelpDlg();
  dlg->HelpFileName = lib;
  dlg->ItemName = "PUMPWORK";
  dlg->SearchText.clear();
  dlg->BlockMode = true;
  dlg->JoinLines = true;
  dlg->ListingMode = false;
  // Uses the fields set above, so they come first. The title and the memo are filled without the
  // window being shown.
  ASSERT_TRUE(dlg->SetupWindow());
  EXPECT_FALSE(dlg->ShownExternally);
  EXPECT_EQ(dlg->windowTitle().toStdString(), "Help for PUMPWORK");
  // The braces and the $PUMPWORK line are left out and the lines are run together, with two blanks
  // after "pump." and one after the last line.
  EXPECT_EQ(dlg->HelpMemo()->toPlainText().toStdString(), "The work of an ideal pump.  Units: kJ/kg ");
}

}  // namespace
}  // namespace voq
