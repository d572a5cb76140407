// The Diagram window's button tools in the program, with the real
// platform: in edit mode the window shows its button section; a print
// button made there is named in its caption box and goes with a new
// document (the main window kept as a PNG).
#include <gtest/gtest.h>

#include "../../shell/shown_main_window.h"

#include <QInputDialog>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "../../shell/qt_app.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_tool_bar.h"
#include "diagram/qt/plot_button.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "shell/diagram_window.h"
#include "shell/main_window.h"
#include "tables/tables_state.h"

namespace voq {
namespace button_tools_program_test {

TEST(DiagramButtonToolsInTheProgram, APrintButtonMadeNamedAndGoneWithTheDocument) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_diagram_tools");
  {
    testing::ShownMainWindow program(dir);
    ASSERT_TRUE(program.Exposed());
    TVOQ_D& window = program.window;
    TDiagramWindows diagrams(window);
    diagrams.ShowDiagramWindow();
    TDiagramForm* form = diagrams.Form();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    form->doToolBars(true);
    ASSERT_NE(form->ToolBar(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ToolBar()->isVisible(); }, 5000));

    auto* print = form->ToolBar()->findChild<QToolButton*>(QStringLiteral("MakePrintButton"));
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Buttons()->Placed.size() == 1u; }, 5000));
    testing::ActOnNextDialog("ButtonCaptionBox", [](QDialog* d) {
      auto* box = static_cast<QInputDialog*>(d);
      box->setTextValue(QStringLiteral("Print results"));
      box->accept();
    });
    QTest::mouseClick(form->Buttons()->Placed[0], Qt::RightButton);
    EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Caption, "Print results");
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return form->Buttons()->Placed.size() == 1u && form->Buttons()->Placed[0]->text() == "Print results";
    }, 5000));
    QTest::qWait(20);
    const QImage picture = window.grab().toImage();
    testing::SaveTestPicture(picture, "diagram_button_tools_program.png");
    TPlotButton* placed = form->Buttons()->Placed[0];
    // The printer glyph is grey and black, left of the caption.
    const QRect glyph(placed->mapTo(&window, QPoint(3, 3)), QSize(20, placed->height() - 6));
    int dark = 0;
    for (int y = glyph.top(); y <= glyph.bottom(); ++y)
      for (int x = glyph.left(); x <= glyph.right(); ++x) dark += qGray(picture.pixel(x, y)) < 110 ? 1 : 0;
    EXPECT_GT(dark, 20) << "the print glyph is drawn";

    // A new document takes the button and the tools' state with it.
    form->doToolBars(false);
    EXPECT_FALSE(form->ToolBar()->isVisible());
    form->ResetWindow();
    EXPECT_TRUE(DiagramState.MainDiagram.ButtonList.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Buttons()->Placed.empty(); }, 5000));
  }
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

}  // namespace button_tools_program_test
}  // namespace voq
