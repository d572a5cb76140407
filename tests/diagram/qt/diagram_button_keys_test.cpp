// Enter and the arrows on the Diagram window's buttons in the program: the
// main window's key hook hands them to the active Diagram window.
#include <gtest/gtest.h>

#include "../../shell/shown_main_window.h"

#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "../../shell/qt_app.h"
#include "diagram/button_editing.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/plot_button.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "shell/diagram_window.h"
#include "shell/main_window.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

TEST(DiagramButtonKeys, EnterActsInUseModeAndArrowsMoveInEditMode) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram_keys");
  {
    testing::ShownMainWindow program(dir);
    ASSERT_TRUE(program.Exposed());
    TVOQ_D& window = program.window;
    TDiagramWindows diagrams(window);
    diagrams.ShowDiagramWindow();
    TDiagramForm* form = diagrams.Form();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    {
      TDiagramButtons buttons(form->View());
      TPlotButton* link =
          buttons.AddPlaced(NewLinkButton(0, kProgramLink, "x", 3, "Go", DiagramButtonTextWidth()));
      int acted = 0;
      link->Action = [&](TPlotButton&) { ++acted; };
      TCalcButtonRecord calc;
      calc.Visible = true;
      buttons.ApplyCalc(calc);
      int solved = 0;
      QObject::connect(buttons.CalcButton, &QPushButton::clicked, [&] { ++solved; });
      buttons.CalcButton->setFocusPolicy(Qt::StrongFocus);

      // Use mode: Enter presses the focused button; the arrows do nothing.
      form->doToolBars(false);
      ASSERT_FALSE(form->Model.ToolBarVisible);
      buttons.CalcButton->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return buttons.CalcButton->hasFocus(); }, 5000));
      QTest::keyClick(buttons.CalcButton, Qt::Key_Return);
      EXPECT_EQ(solved, 1);
      link->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return link->hasFocus(); }, 5000));
      QTest::keyClick(link, Qt::Key_Enter);
      EXPECT_EQ(acted, 1);
      const QRect before = link->geometry();
      MarkDocumentUnchanged();
      QTest::keyClick(link, Qt::Key_Right);
      EXPECT_EQ(link->geometry().left(), before.left());
      EXPECT_TRUE(SessionState.DocumentUnchanged);

      // Edit mode: Right moves one pixel, Ctrl+Right widens by one; Enter
      // does not act.
      form->doToolBars(true);
      ASSERT_TRUE(form->Model.ToolBarVisible);
      link->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return link->hasFocus(); }, 5000));
      QTest::keyClick(link, Qt::Key_Right);
      EXPECT_EQ(link->geometry().left(), before.left() + 1);
      EXPECT_EQ(link->geometry().width(), before.width());
      EXPECT_EQ(link->Record.Bounds.Left, before.left() + 1);
      EXPECT_FALSE(SessionState.DocumentUnchanged);
      MarkDocumentUnchanged();
      QTest::keyClick(link, Qt::Key_Right, Qt::ControlModifier);
      EXPECT_EQ(link->geometry().left(), before.left() + 1);
      EXPECT_EQ(link->geometry().width(), before.width() + 1);
      EXPECT_FALSE(SessionState.DocumentUnchanged);
      QTest::keyClick(link, Qt::Key_Down);
      EXPECT_EQ(link->geometry().top(), before.top() + 1);
      QTest::keyClick(link, Qt::Key_Return);
      EXPECT_EQ(acted, 1);
      form->doToolBars(false);
    }
    form->ResetWindow();
  }
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
