// F1 in a window brought up for the first time by its key: the help of that
// window, not the Help Index. The program made as it starts, with the real
// QtPlatform and the program's own F1 filter; the help requests recorded.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include <fstream>
#include <string>

#include "core/calc_state.h"
#include "core/help_pages.h"
#include "core/program_flags.h"
#include "documents/shell_commands.h"
#include "platform/help_map.h"
#include "platform/help_viewer.h"
#include "platform/platform_state.h"
#include "platform/qt/help_window.h"
#include "qt_app.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "tables/qt/table_window.h"
#include "whole_program.h"

namespace voq {
namespace {

class WindowHelpKeyTest : public testing::WholeProgramTest<> {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    before_ = PlatformState.Seams.Help;
    SetHelpViewer(&help_);
    InstallHelpKey();
  }
  void TearDown() override {
    SetHelpViewer(before_);
    WholeProgramTest::TearDown();
  }
  void RunMacro(const std::string& lines) {
    std::ofstream(Path("step.vmf"), std::ios::binary) << lines;
    ShellCommands().RunMacro(Path("step.vmf"), false);
    ASSERT_LE(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  }
  ScriptedHelpViewer help_;
  HelpViewer* before_ = nullptr;
};

// Each window made on its first use, shown by its key pressed in the
// Equations window, then F1 where the keyboard is.
TEST_F(WindowHelpKeyTest, FirstF1InAWindowShownByItsKeyIsThatWindowsHelp) {
  // The window's own section of the manual (data/help/manual.html), by the
  // program's map of contexts.
  const struct {
    const char* window;
    Qt::Key key;
    int32_t tag;
    const char* section;
  } windows[] = {
      {"Residuals", Qt::Key_R, kResidualsWindow, "win-residuals"},
      {"Solution", Qt::Key_U, kSolutionWindow, "win-solution"},
      {"Arrays", Qt::Key_Y, kArraysTableWindow, "win-arrays"},
      {"Parametric Table", Qt::Key_T, kParametricTableWindow, "win-parametric"},
      {"Integral Table", Qt::Key_I, kIntegralTableWindow, "win-integral"},
  };
  THelpMap manual;
  ASSERT_TRUE(LoadHelpMap(std::string(VOQ_DATA_DIR) + "/help", manual));
  Equations().SetText("$IntegralTable t:0.5 y\r\ny = INTEGRAL(2*t, t, 0, 1)\r\nx[1] = 1\r\nx[2] = 2");
  RunMacro("NEWTABLE 'Table 1' 2 x[1] y\r\nSOLVE\r\n");
  // The solve showed the Solution window: it starts hidden again, as an
  // unopened window is.
  for (int32_t tag : {kSolutionWindow, kArraysTableWindow, kIntegralTableWindow, kParametricTableWindow}) {
    if (TGForm* form = ShellState.WindowList[size_t(tag)]) form->Hide();
  }
  ASSERT_EQ(ShellState.WindowList[kResidualsWindow], nullptr) << "the Residuals window was made before its key";
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    window_->ShowAndFocus(kEquationsWindow);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Editor()->hasFocus(); }, 5000));
    QTest::keyClick(Editor(), w.key, Qt::ControlModifier);
    TGForm* form = ShellState.WindowList[size_t(w.tag)];
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    help_.Shown.clear();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window_.get(), Qt::Key_F1);
    ASSERT_EQ(help_.Shown.size(), 1u) << "F1 went to " << (focus ? focus->metaObject()->className() : "nothing");
    const THelpSection* section = FindHelpSection(manual, help_.Shown.front());
    ASSERT_NE(section, nullptr) << help_.Shown.front();
    EXPECT_EQ(section->Anchor, w.section) << "context " << help_.Shown.front();
  }
}

}  // namespace
}  // namespace voq
