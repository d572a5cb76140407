// The Residuals window in Qt on the offscreen platform: slot 3, the Windows
// menu and tool button, the pop-up menu's jump and unit check with the real
// message boxes, Find, the copy text, the resize repaint rule shared with
// the Solution window and a picture of the bundled example.
#include "results/residual_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/calc_state.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/output_state.h"
#include "output/var_info.h"
#include "platform/qt/qt_platform.h"
#include "../shell/qt_app.h"
#include "session/compile_driver.h"
#include "shell/equations_form.h"
#include "shell/main_window.h"
#include "shell/result_windows.h"

namespace voq {
namespace {

// Drives the Residuals window inside a real main window: tests solve a small model or the bundled
// example, open the window by its command and read back rows, message texts, the clipboard or
// pixels. Solve is the usual entry; it compiles, marks a solution as available and hands over a
// painted form. Results travel through process-wide state such as ModelState and ShellState, and
// the dialog hook that a test replaces is put back in TearDown. A real message box blocks the
// command that raises it, so its answer is armed before the command is triggered.
class ResidualWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    dir_ = testing::MakeTempFolder("voq_residuals");
    window_ = std::make_unique<TVOQ_D>();
    window_->InstallHostServices(platform_);
    platform_.SetScriptedAnswer(kResultOk);
    window_->FormCreate(dir_);
    window_->resize(1000, 640);
    window_->show();
  }
  // The hook goes back first, since a test's replacement captures that test's locals by reference.
  // The window is destroyed before the host is restored and the folder deleted, as it was set up
  // with both.
  void TearDown() override {
    ResultsState.Seams.RunVarInfoDialog = saved_;
    window_.reset();
    RestoreInstalledHost();
    std::filesystem::remove_all(dir_);
  }
  // Solves the text and returns the Residuals form at a fixed place and size, or null when the
  // command opened no such form. HiddenMode is raised only around the compile, so that no progress
  // window waits for Continue.
  TResidualForm* Solve(const std::string& text) {
    Equations().SetText(text);
    ModelState.CheckOnlyMode = false;
    CoreState.HiddenMode = true;
    CompileEquations(false, true);
    CoreState.HiddenMode = false;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return void and cannot stand in
    // a function with a result. A code of zero or below counts as solved.
    EXPECT_LE(CoreState.CalcErrorCode, 0);
    ModelState.SolutionAvailable = true;
    window_->Action("Residuals1")->trigger();
    auto* form = dynamic_cast<TResidualForm*>(ShellState.WindowList[kResidualsWindow]);
    EXPECT_NE(form, nullptr);
    if (form == nullptr) return nullptr;
    form->move(0, 0);
    form->resize(600, 300);
    Paint(form);
    return form;
  }
  static void Paint(TResidualForm* form) {
    // Past the resize rule's interval, then a synchronous paint.
    QTest::qWait(25);
    form->ResidualView()->viewport()->repaint();
    QApplication::processEvents();
  }
  static int32_t ContentY(TResidualForm* form, const TEquationRecord* e) {
    return ResidualState().RowLine[e] * form->ResidualView()->LineHeight() + 5 + 2;
  }

  std::string dir_;
  QtPlatform platform_;
  std::unique_ptr<TVOQ_D> window_;
  // Read when the fixture is constructed, before SetUp and the test body, so it holds the hook as
  // it was ahead of any replacement.
  std::function<bool(QWidget*)> saved_ = ResultsState.Seams.RunVarInfoDialog;
};

TEST_F(ResidualWindowTest, OpensFromTheWindowsMenuInSlotThree) {
  TResidualForm* form = Solve("x + y = 3\r\nx - y = 1");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Tag, kResidualsWindow);
  EXPECT_EQ(form->property("helpContext").toInt(), 5);
  EXPECT_EQ(form->windowTitle().toStdString(), "Residuals");
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->TabControl()->isVisible());
  EXPECT_EQ(form->ResidualView()->LastDisplay().RowsDrawn, 2);
  // Closing hides it; the tool button shows the same window again.
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ShellState.WindowList[kResidualsWindow], form);
  window_->Action("ResButton")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }));
  EXPECT_EQ(ShellState.WindowList[kResidualsWindow], form);
}

TEST_F(ResidualWindowTest, NoSolutionSaysSo) {
  ModelState.SolutionAvailable = false;
  ModelState.SolutionStarted = false;
  // Takes back the scripted OK of SetUp, so the command raises a real box whose text can be read.
  platform_.SetScriptedAnswer(0);
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  window_->Action("Residuals1")->trigger();
  EXPECT_EQ(text, "\"Residuals\" is not yet available.");
  EXPECT_EQ(ShellState.WindowList[kResidualsWindow], nullptr);
}

// The Solution window's ResButtonClick runs the main window's Residuals
// command: the window opens while a solution exists, else the user is told.
TEST_F(ResidualWindowTest, SolutionWindowOpensTheResidualsWindow) {
  ModelState.SolutionAvailable = false;
  ModelState.SolutionStarted = false;
  platform_.SetScriptedAnswer(0);
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  EnsureSolutionForm()->ResButtonClick();
  EXPECT_EQ(text, "\"Residuals\" is not yet available.");
  EXPECT_EQ(ShellState.WindowList[kResidualsWindow], nullptr);

  // Solve opens the Residuals window itself, so it is closed again first; only then does a visible
  // form prove that the button's command showed it.
  TResidualForm* form = Solve("x + y = 3\r\nx - y = 1");
  ASSERT_NE(form, nullptr);
  form->close();
  ASSERT_FALSE(form->isVisible());
  EnsureSolutionForm()->ResButtonClick();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }));
  EXPECT_EQ(ShellState.WindowList[kResidualsWindow], form);
  EXPECT_EQ(CoreState.ActiveChildWindow, kResidualsWindow);
}

TEST_F(ResidualWindowTest, ClickChoosesTheRowAndJumpsToTheEquation) {
  TResidualForm* form = Solve("x = 3\r\ny = 2*x");
  const TEquationRecord* second = ModelState.MainProgramUnit->FirstEquation->Next;
  form->Press(QPoint(40, ContentY(form, second)), QPoint(), false);
  ASSERT_EQ(form->Chosen(), second);
  form->Comment1()->trigger();
  TEquationForm* equations = window_->EquationForm();
  EXPECT_EQ(equations->Memo->EngineSelStart(), second->TextStart);
  // The whole equation is selected without its line break; selectedText would show a break as a
  // paragraph separator and fail the comparison.
  EXPECT_EQ(equations->Editor()->textCursor().selectedText().toStdString(), "y = 2*x");
}

TEST_F(ResidualWindowTest, CheckUnitsWithRealMessageBoxes) {
  TResidualForm* form = Solve("L = 2\r\nT = L*3");
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  // Variables are numbered from 1 to VariableCount inclusive. Both get metres here, which T = L*3
  // satisfies because 3 carries no unit.
  for (int32_t k = 1; k <= main->VariableCount; ++k) {
    if (main->Variable(k)->Name == "L") main->Variable(k)->Units = "m";
    if (main->Variable(k)->Name == "T") main->Variable(k)->Units = "m";
  }
  TEquationRecord* second = main->FirstEquation->Next;
  form->Press(QPoint(40, ContentY(form, second)), QPoint(), false);
  ASSERT_EQ(form->Chosen(), second);
  // No problem: message 461.
  platform_.SetScriptedAnswer(0);
  std::string text;
  testing::AnswerNextMessageBox(QMessageBox::Ok, &text);
  form->CheckUnits1()->trigger();
  EXPECT_EQ(text, GetMessageText(461));
  // A problem: its message and the question; Yes opens the Variable
  // Information dialog over the equation's two variables only.
  for (int32_t k = 1; k <= main->VariableCount; ++k)
    if (main->Variable(k)->Name == "T") main->Variable(k)->Units = "s";
  std::vector<std::string> listed;
  // Stands in for the Variable Information dialog and records what it would list. The list must be
  // read while the hook runs, since the restriction to one equation's variables is lifted once the
  // command returns.
  ResultsState.Seams.RunVarInfoDialog = [&](QWidget*) {
    EXPECT_TRUE(OutputState.VarInfoRestricted);
    for (int32_t k = 1; k <= ModelState.CurrentProgramUnit->UsedVariableCount; ++k)
      listed.push_back(
          ModelState.CurrentProgramUnit->Variable(ModelState.CurrentProgramUnit->UsedVariableList[size_t(k)])->Name);
    return true;
  };
  // Kept to prove that the command restores the list: inside the hook it names just two variables,
  // and afterwards the count has to be the old one.
  const int16_t used = main->UsedVariableCount;
  testing::AnswerNextMessageBox(QMessageBox::Yes, &text);
  form->CheckUnits1()->trigger();
  EXPECT_NE(text.find("  Show Variable Information?"), std::string::npos) << text;
  EXPECT_EQ(listed, (std::vector<std::string>{"T", "L"}));
  EXPECT_EQ(main->UsedVariableCount, used);
  EXPECT_FALSE(OutputState.VarInfoRestricted);
}

TEST_F(ResidualWindowTest, FindScrollsAndCopyPutsTheTextOnTheClipboard) {
  std::string model;
  // Eighty rows do not fit a form 300 pixels high, so finding v70 has to move the scroll bar.
  for (int k = 1; k <= 80; ++k) model += "v" + std::to_string(k) + " = " + std::to_string(k) + "\r\n";
  TResidualForm* form = Solve(model);
  bool notFound = true;
  form->Find("v70", false, notFound, true, false);
  EXPECT_FALSE(notFound);
  EXPECT_GT(form->ResidualView()->verticalScrollBar()->value(), 0);
  form->Find("v7", false, notFound, true, false);
  EXPECT_FALSE(notFound);
  form->Find("nothing", false, notFound, true, false);
  EXPECT_TRUE(notFound);
  const std::string copy = form->CopyResiduals();
  EXPECT_EQ(copy.rfind("0 \t", 0), 0u);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copy);
}

// Resize steps 5 ms apart on the rule's clock repaint at most once per
// 20 ms, in both windows that share the rule.
TEST_F(ResidualWindowTest, ResizeRepaintsAtMostEvery20Milliseconds) {
  TResizeRepaintRule rule;
  int32_t now = 1000;
  rule.Clock = [&] { return now; };
  EXPECT_TRUE(rule.Resized());  // nothing painted yet
  rule.Painted();
  int repaints = 0;
  for (int step = 0; step < 20; ++step) {
    // The last paint is at 1000, so 1005 to 1020 are refused, 1020 being exactly 20 ms and not
    // more. 1025 passes and becomes the new base, then 1050, 1075 and 1100: four repaints in 20
    // steps.
    now += 5;
    if (rule.Resized()) {
      ++repaints;
      rule.Painted();
    }
  }
  // 100 ms of resizing: a repaint only when more than 20 ms passed.
  EXPECT_EQ(repaints, 4);

  TResidualForm* residuals = Solve("x = 3\r\ny = 2*x");
  ShowSolutionWindow();
  TSolutionForm* solution = EnsureSolutionForm();
  for (auto [view, ruleOf] :
       {std::pair<QAbstractScrollArea*, TResizeRepaintRule*>{residuals->ResidualView(),
                                                             &residuals->ResidualView()->ResizeRule()},
        std::pair<QAbstractScrollArea*, TResizeRepaintRule*>{solution->View(), &solution->View()->ResizeRule()}}) {
    // The window in front (a covered view is not painted at all).
    TSolutionForm* form = view == residuals->ResidualView() ? residuals : solution;
    window_->MdiArea()->setActiveSubWindow(form);
    form->raise();
    form->move(0, 0);
    // A minute's delay keeps the view's deferred repaint out of the loop below, so only paints
    // that the rule lets through are counted.
    if (view == residuals->ResidualView()) residuals->ResidualView()->DeferredRepaintMs = 60000;
    else solution->View()->DeferredRepaintMs = 60000;
    int32_t clock = 5000;
    ruleOf->Clock = [&] { return clock; };
    // The last paint at 5000 on this clock.
    ruleOf->Painted();
    const int before = ruleOf->Paints();
    for (int step = 0; step < 8; ++step) {
      clock += 5;
      view->resize(300 + 10 * step, 200 + 5 * step);
      view->viewport()->repaint();
    }
    // Steps at +5 ... +40: only the one at +25 comes more than 20 ms after
    // the last paint.
    EXPECT_EQ(ruleOf->Paints() - before, 1);
    // The clock function refers to a local of this loop pass, so the rule must let go of it before
    // that variable ends; the window lives on after the loop.
    ruleOf->Clock = nullptr;
  }
}

TEST_F(ResidualWindowTest, ScreenshotOfTheBundledExample) {
  std::ifstream in(std::string(VOQ_EXAMPLES_DIR) + "/wall_heat_loss.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  ModelState.Preferences.CheckUnitsAutomatically = 1;
  TResidualForm* form = Solve(text.str());
  form->resize(760, 420);
  Paint(form);
  int32_t equations = 0;
  for (const TEquationRecord* e = ModelState.MainProgramUnit->FirstEquation; e != nullptr; e = e->Next) ++equations;
  EXPECT_EQ(ResidualTotalsLine(*ModelState.MainProgramUnit).rfind("There are a total of " + std::to_string(equations) +
                                                            " equations in ",
                                                        0),
            0u);
  const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const std::string path = testing::SaveTestPicture(image, "residuals_window.png");
  // Totals and titles stand at the top of the listing, so the colour counts below rely on a view
  // that has not scrolled.
  EXPECT_EQ(form->ResidualView()->verticalScrollBar()->value(), 0);
  ASSERT_FALSE(image.isNull()) << path;
  // Pixels of the totals line's blue and of the titles' red.
  int blue = 0, red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Counts strong colour only: pure blue (0, 0, 255) passes, while a smoothed edge such as
      // (128, 128, 255) does not.
      if (qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 80) ++blue;
      if (qRed(p) > 180 && qBlue(p) < 80 && qGreen(p) < 80) ++red;
    }
  EXPECT_GT(blue, 20);
  EXPECT_GT(red, 20);
}

}  // namespace
}  // namespace voq
