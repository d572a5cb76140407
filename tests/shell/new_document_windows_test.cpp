// File > New and the Diagram window's edit mode: the new document's Diagram
// window is empty and out of edit mode, its tool bar down, by every road to
// a new document. The program made as it starts, with the real QtPlatform.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <fstream>
#include <functional>
#include <string>

#include "core/calc_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_tool_bar.h"
#include "documents/shell_commands.h"
#include "qt_app.h"
#include "shell/diagram_window.h"
#include "shell/main_window.h"
#include "whole_program.h"

namespace voq {
namespace {

class NewDocumentWindowsTest : public testing::WholeProgramTest<> {};

TEST_F(NewDocumentWindowsTest, NewLeavesTheDiagramsEditMode) {
  const struct {
    const char* road;
    std::function<void()> renew;
  } roads[] = {
      {"File > New", [this] { window_->Action("New1")->trigger(); }},
      {"Ctrl+N", [this] {
         window_->ShowAndFocus(kEquationsWindow);
         QTest::keyClick(Editor(), Qt::Key_N, Qt::ControlModifier);
       }},
      {"a macro's NEW", [this] {
         std::ofstream(Path("new.vmf"), std::ios::binary) << "NEW\r\n";
         ShellCommands().RunMacro(Path("new.vmf"), false);
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    diagrams_->ShowDiagramWindow();
    TDiagramForm* form = diagrams_->Form();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    form->doToolBars(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ToolBar() != nullptr && form->ToolBar()->isVisible(); }, 5000));
    window_->ShowAndFocus(kEquationsWindow);
    r.renew();
    EXPECT_FALSE(form->Model.ToolBarVisible);
    EXPECT_FALSE(form->Edit.EditMode);
    // Shown again, the new document's Diagram window is out of edit mode.
    diagrams_->ShowDiagramWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    EXPECT_FALSE(form->ToolBar() != nullptr && form->ToolBar()->isVisible()) << "the edit tool bar is up";
  }
}

}  // namespace
}  // namespace voq
