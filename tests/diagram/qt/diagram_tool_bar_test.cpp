// The Diagram window's tool bar panel on the offscreen platform: edit mode
// is the panel's visibility, the panel comes back inside a small client
// area, Align/Group/Ungroup follow the selection, the object tools stay
// pressed until their object is drawn, a drag of the panel stops at the
// client area's corner; a picture of the window in edit mode; and the
// Options menu's entry in the program with the real platform.
#include "diagram/qt/diagram_tool_bar.h"

#include <gtest/gtest.h>

#include "../../shell/shown_main_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "../../shell/qt_app.h"
#include "core/core_state.h"
#include "core/program_flags.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/qt/diagram_form.h"
#include "diagram/qt/diagram_form_editing.h"
#include "platform/host.h"
#include "platform/qt/qt_platform.h"
#include "shell/diagram_window.h"
#include "shell/main_window.h"

namespace voq {
namespace tool_bar_test {

bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

// Entering edit mode pulls the panel back: right edge to the client width,
// bottom to the client height, then left and top to 0 at least. Expected
// values worked by hand from those three rules.
TEST(KeepToolBarInside, RightBottomThenTopLeft) {
  struct Case {
    const char* what;
    QPoint at;
    int width, height, clientWidth, clientHeight;
    QPoint expected;
  };
  const Case cases[] = {
      {"inside stays", {325, 15}, 105, 121, 640, 480, {325, 15}},
      {"exactly touching the corner stays", {535, 359}, 105, 121, 640, 480, {535, 359}},
      {"past the right edge", {325, 15}, 105, 121, 400, 300, {295, 15}},
      {"past the bottom", {10, 250}, 105, 121, 400, 300, {10, 179}},
      {"larger than the client keeps its top-left in view", {325, 15}, 105, 121, 80, 100, {0, 0}},
      {"a stored negative place", {-20, -5}, 105, 121, 640, 480, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepToolBarInside(c.at, c.width, c.height, c.clientWidth, c.clientHeight), c.expected) << c.what;
}

class DiagramToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    ResetDiagramState();
  }
  void TearDown() override {
    CoreState.DistributableMode = false;
    ResetDiagramState();
  }

  static QSize Client(TDiagramForm& form) { return form.ToolBar()->parentWidget()->size(); }

  // A shown window whose client area is at least w x h.
  static void Open(TDiagramForm& form, int w, int h) {
    form.resize(w + 40, h + 60);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(WaitFor([&] { return Client(form).width() >= w && Client(form).height() >= h; }));
  }
  static int32_t Box(TSmallRect r, uint8_t kind = 1) {
    TGraphicObjectRecord o;
    o.ObjectKind = kind;
    o.ObjectRect = r;
    o.FillColor = 0xFFFFFF;
    DiagramState.MainDiagram.ObjectList.push_back(o);
    return int32_t(DiagramState.MainDiagram.ObjectList.size() - 1);
  }
};

TEST_F(DiagramToolBarTest, EditModeIsThePanelAndTheCloseBoxLeavesIt) {
  TDiagramForm form;
  Open(form, 600, 400);
  TDiagramToolBar* bar = form.ToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible()) << "the window opens in use mode";
  // Every tool with its hint; the close box too.
  const std::pair<const char*, const char*> tools[] = {
      {"TextButton", "Add text"},
      {"lineButton", "Add line"},
      {"BoxButton", "Add rectangle"},
      {"CircleButton", "Add ellipse"},
      {"AlignButton", "Align"},
      {"GroupBtn", "Group"},
      {"UnGroupBtn", "Ungroup"},
      {"MakeCalcButton", "Show/Hide Calculate Button"},
      {"MakeSaveButton", "Show/Hide Save Inputs Button"},
      {"MakeLoadButton", "Show/Hide Load Inputs Button"},
      {"AddHelpBtn", "Add Help button"},
      {"MakePrintButton", "Show/Hide Print Button"},
      {"PlotButton", "Add plot access button"},
      {"VOQLink", "Add file link button"},
  };
  for (const auto& [name, hint] : tools) {
    QToolButton* b = bar->Tool(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->toolTip().toStdString(), hint) << name;
  }
  ASSERT_NE(bar->Tool("CloseToolBar"), nullptr);

  form.Editing().HideorShowToolBar();
  EXPECT_TRUE(form.Edit.EditMode);
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
  EXPECT_EQ(bar->pos(), QPoint(325, 15)) << "the place it was made with";
  // The panel floats over the client area, inside it.
  EXPECT_TRUE(QRect(QPoint(0, 0), Client(form)).contains(bar->geometry()));
  EXPECT_FALSE(form.EditBox()->isEnabled()) << "input controls are off in edit mode";

  QTest::mouseClick(bar->Tool("CloseToolBar"), Qt::LeftButton);
  EXPECT_FALSE(form.Edit.EditMode);
  EXPECT_FALSE(form.Model.ToolBarVisible);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(form.EditBox()->isEnabled());

  // doToolBars switches the same way.
  form.doToolBars(true);
  EXPECT_TRUE(form.Edit.EditMode);
  EXPECT_TRUE(bar->isVisible());
  form.doToolBars(false);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(DiagramToolBarTest, ADistributableProgramNeverShowsIt) {
  TDiagramForm form;
  Open(form, 600, 400);
  CoreState.DistributableMode = true;
  form.doToolBars(true);
  EXPECT_FALSE(form.Edit.EditMode);
  EXPECT_FALSE(form.ToolBar()->isVisible());
  form.Editing().HideorShowToolBar();
  EXPECT_FALSE(form.Edit.EditMode);
  EXPECT_FALSE(form.ToolBar()->isVisible());
}

TEST_F(DiagramToolBarTest, EnteringEditModeBringsThePanelInsideASmallClientArea) {
  TDiagramForm form;
  form.resize(260, 170);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QSize client = Client(form);
  TDiagramToolBar* bar = form.ToolBar();
  ASSERT_LT(client.width(), 325 + bar->width()) << "the stored place lies past the right edge";
  form.Model.ToolBarLeft = 325;
  form.Model.ToolBarTop = 150;
  form.Editing().HideorShowToolBar();
  ASSERT_TRUE(bar->isVisible());
  const QRect g = bar->geometry();
  EXPECT_GE(g.left(), 0);
  EXPECT_GE(g.top(), 0);
  if (bar->width() <= client.width()) {
    EXPECT_EQ(g.right() + 1, client.width()) << "right edge on the client's";
  }
  if (bar->height() <= client.height()) {
    EXPECT_EQ(g.bottom() + 1, client.height()) << "bottom on the client's";
  }
  // The window keeps the new place.
  EXPECT_EQ(QPoint(form.Model.ToolBarLeft, form.Model.ToolBarTop), g.topLeft());
}

TEST_F(DiagramToolBarTest, AlignGroupAndUngroupFollowTheSelection) {
  TDiagramForm form;
  Box({20, 20, 60, 50});
  Box({80, 20, 120, 50}, 2);
  TDiagramItemRecord* input = NewDiagramText("x", kDiagramInputItem, 0);
  input->Bounds = {20, 100, 80, 116};
  input->Pending = 0;
  Open(form, 600, 400);
  form.Editing().HideorShowToolBar();
  TDiagramToolBar* bar = form.ToolBar();
  TDiagramEditing& e = form.Editing();
  const auto state = [&] {
    return std::string(bar->Tool("AlignButton")->isEnabled() ? "A" : "-") +
           (bar->Tool("GroupBtn")->isEnabled() ? "G" : "-") + (bar->Tool("UnGroupBtn")->isEnabled() ? "U" : "-");
  };
  EXPECT_EQ(state(), "---") << "nothing selected";
  DiagramState.MainDiagram.ObjectList[0].Selected = 1;
  e.UpdateToolbarButtons();
  EXPECT_EQ(state(), "---") << "one plain box";
  DiagramState.MainDiagram.ObjectList[1].Selected = 1;
  e.UpdateToolbarButtons();
  EXPECT_EQ(state(), "AG-") << "two boxes";
  input->Selected = 1;
  e.UpdateToolbarButtons();
  EXPECT_EQ(state(), "A--") << "an input never goes into a group";
  input->Selected = 0;
  e.UpdateToolbarButtons();
  QTest::mouseClick(bar->Tool("GroupBtn"), Qt::LeftButton);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(state(), "--U") << "the one group made is selected";
  QTest::mouseClick(bar->Tool("UnGroupBtn"), Qt::LeftButton);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u);
  e.UnselectAll();
  EXPECT_EQ(state(), "---");
  // Select All updates the tools too.
  form.doSelectAll();
  EXPECT_EQ(state(), "A--") << "everything, with the input";
}

TEST_F(DiagramToolBarTest, AnObjectToolStaysPressedUntilItsObjectIsDrawn) {
  struct Case {
    const char* tool;
    uint8_t kind;
  };
  for (const Case c : {Case{"lineButton", 0}, Case{"BoxButton", 1}, Case{"CircleButton", 2}}) {
    ResetDiagramState();
    TDiagramForm form;
    Open(form, 600, 400);
    form.Editing().HideorShowToolBar();
    QToolButton* tool = form.ToolBar()->Tool(c.tool);
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_TRUE(tool->isChecked()) << c.tool;
    EXPECT_EQ(form.Editing().AddingKind, c.kind) << c.tool;
    QWidget* view = form.View();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseMove(view, QPoint(60, 60));
    QTest::mouseMove(view, QPoint(90, 80));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(90, 80));
    ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u) << c.tool;
    EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].ObjectKind, c.kind) << c.tool;
    EXPECT_FALSE(tool->isChecked()) << c.tool << " released";
    EXPECT_EQ(form.Editing().AddingKind, -1) << c.tool;
  }
}

TEST_F(DiagramToolBarTest, ADragMovesThePanelClearsTheSelectionAndStopsAtTheCorner) {
  TDiagramForm form;
  Box({20, 20, 60, 50});
  Open(form, 600, 400);
  form.Editing().HideorShowToolBar();
  DiagramState.MainDiagram.ObjectList[0].Selected = 1;
  TDiagramToolBar* bar = form.ToolBar();
  QWidget* client = bar->parentWidget();
  // The top strip, left of the close box, is the panel's own surface.
  const QPoint grip(6, 5);
  ASSERT_EQ(bar->childAt(grip), nullptr);
  const QPoint start = bar->mapToParent(grip);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, grip);
  EXPECT_TRUE(form.Editing().DraggingToolBar);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].Selected, 0) << "a press on the panel clears the selection";
  const auto moveTo = [&](QPoint inClient) { QTest::mouseMove(bar, bar->mapFromParent(inClient)); };
  moveTo(start + QPoint(-40, 30));
  EXPECT_EQ(bar->pos(), QPoint(325 - 40, 15 + 30));
  moveTo(start + QPoint(-100, 50));
  EXPECT_EQ(bar->pos(), QPoint(325 - 100, 15 + 50));
  // Far past the top-left corner: the panel stops at 0.
  moveTo(QPoint(start.x() - 400, start.y() - 200));
  EXPECT_EQ(bar->pos(), QPoint(0, 0));
  EXPECT_EQ(QPoint(form.Model.ToolBarLeft, form.Model.ToolBarTop), QPoint(0, 0));
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromParent(client->rect().topLeft()));
  EXPECT_FALSE(form.Editing().DraggingToolBar);
  // After the release the panel no longer follows the pointer.
  QTest::mouseMove(bar, grip + QPoint(30, 30));
  EXPECT_EQ(bar->pos(), QPoint(0, 0));
}

TEST_F(DiagramToolBarTest, PictureOfTheWindowInEditModeWithASelection) {
  TDiagramForm form;
  Box({30, 40, 150, 110});
  Box({170, 60, 270, 140}, 2);
  TDiagramItemRecord* text = NewDiagramText("Flow rate", kDiagramTextItem, 0);
  text->Bounds = {40, 160, 120, 176};
  text->Pending = 0;
  Open(form, 520, 320);
  form.Editing().HideorShowToolBar();
  form.View()->repaint();
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) o.Selected = 1;
  text->Selected = 1;
  form.Editing().UpdateToolbarButtons();
  form.Repaint();
  TDiagramToolBar* bar = form.ToolBar();
  ASSERT_TRUE(bar->isVisible());
  QTest::qWait(20);
  const QImage picture = form.grab().toImage();
  testing::SaveTestPicture(picture, "diagram_tool_bar.png");
  // Whole in the picture.
  const QRect panel(bar->mapTo(&form, QPoint(0, 0)), bar->size());
  EXPECT_TRUE(picture.rect().contains(panel));
  // The group glyph's green and the align glyph's navy are drawn where
  // their tools are; the selection's red frames around the text.
  const auto count = [&](const char* name, QRgb colour) {
    QToolButton* b = bar->Tool(name);
    const QRect r(b->mapTo(&form, QPoint(0, 0)), b->size());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += picture.pixel(x, y) == colour ? 1 : 0;
    return n;
  };
  EXPECT_GT(count("GroupBtn", qRgb(0, 128, 0)), 5);
  EXPECT_GT(count("AlignButton", qRgb(0, 0, 128)), 5);
  EXPECT_TRUE(bar->Tool("AlignButton")->isEnabled());
  EXPECT_TRUE(bar->Tool("GroupBtn")->isEnabled());
  int red = 0;
  const QRect around(form.View()->mapTo(&form, QPoint(30, 150)), QSize(110, 40));
  for (int y = around.top(); y <= around.bottom(); ++y)
    for (int x = around.left(); x <= around.right(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
    }
  EXPECT_GT(red, 10) << "the text's red dotted frame";
}

// In the program, with the real platform: Options > Show Diagram Tool Bar
// enters edit mode of the Diagram window (the menu then offers to hide
// it), and the panel's close box leaves it again.
TEST(DiagramToolBarInTheProgram, TheOptionsEntryAndTheCloseBox) {
  testing::EnsureApplication();
  ResetDiagramState();
  const std::string dir = testing::MakeTempFolder("voq_diagram_tool_bar");
  {
    testing::ShownMainWindow program(dir);
    ASSERT_TRUE(program.Exposed());
    TVOQ_D& window = program.window;
    TDiagramWindows diagrams(window);
    diagrams.ShowDiagramWindow();
    TDiagramForm* form = diagrams.Form();
    ASSERT_TRUE(WaitFor([&] { return form->isVisible(); }));
    ASSERT_FALSE(form->Edit.EditMode);
    QAction* entry = window.Action("ShowDiagramToolBar");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_TRUE(form->Edit.EditMode);
    ASSERT_TRUE(WaitFor([&] { return form->ToolBar()->isVisible(); }));
    // The Options menu now offers to hide it.
    QMenu* options = window.Menu("Options1");
    ASSERT_NE(options, nullptr);
    emit options->aboutToShow();
    EXPECT_EQ(entry->text().toStdString(), "Hide Diagram &Tool Bar");
    QTest::qWait(20);
    testing::SaveTestPicture(window.grab().toImage(), "diagram_tool_bar_program.png");
    QTest::mouseClick(form->ToolBar()->Tool("CloseToolBar"), Qt::LeftButton);
    EXPECT_FALSE(form->Edit.EditMode);
    EXPECT_FALSE(form->ToolBar()->isVisible());
    emit options->aboutToShow();
    EXPECT_EQ(entry->text().toStdString(), "Show Diagram &Tool Bar");
    // From the menu again, and off again.
    entry->trigger();
    EXPECT_TRUE(form->ToolBar()->isVisible());
    entry->trigger();
    EXPECT_FALSE(form->ToolBar()->isVisible());
  }
  RestoreInstalledHost();
  ResetDiagramState();
  std::filesystem::remove_all(dir);
}

}  // namespace tool_bar_test
}  // namespace voq
