// The hot-area windows in the program: the Windows menu's Diagram submenu
// lists the main diagram and the hot-area tree, and its items open the
// windows in the main window's work area.
#include <gtest/gtest.h>

#include "../../shell/shown_main_window.h"

#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "../../shell/qt_app.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "shell/diagram_window.h"
#include "shell/main_window.h"

namespace voq {
namespace {

TEST(HotAreasInTheProgram, TheWindowsMenuListsTheHotAreaTree) {
  testing::EnsureApplication();
  const std::string dir = testing::MakeTempFolder("voq_hot_areas");
  {
    testing::ShownMainWindow program(dir);
    ASSERT_TRUE(program.Exposed());
    TVOQ_D& window = program.window;
    TDiagramWindows diagrams(window);
    TDiagramForm* form = diagrams.Form();
    // A (with child B) and C.
    for (const auto& [name, parent] : std::vector<std::pair<std::string, int32_t>>{{"A", 0}, {"B", 1}, {"C", 0}}) {
      THotAreaRecord h;
      h.Name = name;
      h.ParentWindow = parent;
      h.Area = {10, 10, 100, 60};
      DiagramState.MainDiagram.HotAreaList.push_back(h);
    }
    QMenu* windows = window.Menu("Window1");
    emit windows->aboutToShow();
    QMenu* submenu = window.Action("DiagramWindow1")->menu();
    ASSERT_NE(submenu, nullptr);
    std::vector<std::string> captions;
    for (QAction* a : submenu->actions()) captions.push_back(a->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Main Diagram Window", "    A", "        B", "    C"}));

    // "B" opens window 2 in the work area, with its way up to A.
    submenu->actions()[2]->trigger();
    TDiagramForm* b = form->DiagramWindow(2);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->isVisible(); }, 5000));
    EXPECT_EQ(b->mdiArea(), window.MdiArea());
    EXPECT_EQ(b->windowTitle(), QStringLiteral("B"));
    EXPECT_TRUE(b->UpaLevelBtn()->isVisible());
    submenu->actions()[0]->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }, 5000));
    form->ResetWindow();
  }
  RestoreInstalledHost();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace voq
