/*
 * Checks which action a double click yields for a point of the main diagram, and which record
 * index goes with it. The fixture fills the global DiagramState with a text item, a flat line, a
 * box and a hot area that do not overlap, so a point can hit one of them at most. The tests pass a
 * TDiagramSelection and a point to DiagramDoubleClick and read Action and Index from the result.
 * Because the state is global, it is reset before and after a test.
 */
#include "diagram/diagram_double_click.h"

#include <gtest/gtest.h>

#include <memory>

#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"

namespace voq {
namespace {

class DiagramDoubleClickTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetDiagramState();
    auto item = std::make_unique<TDiagramItemRecord>();
    item->Bounds = {10, 10, 60, 30};
    item->Pending = 0;
    DiagramState.MainDiagram.ItemList.push_back(std::move(item));
    TGraphicObjectRecord line;  // a flat line: hit one pixel above and below
    line.ObjectKind = 0;
    line.ObjectRect = {100, 50, 200, 50};
    DiagramState.MainDiagram.ObjectList.push_back(line);
    TGraphicObjectRecord box;
    box.ObjectKind = 1;
    // Left 250 lies beyond Right 150 and Top 120 below Bottom 80; the box covers x 150..250, y
    // 80..120, so the click at (200, 100) lands in its centre.
    box.ObjectRect = {250, 120, 150, 80};  // drawn leftwards and upwards
    DiagramState.MainDiagram.ObjectList.push_back(box);
    THotAreaRecord hot;
    hot.Area = {300, 150, 380, 190};
    DiagramState.MainDiagram.HotAreaList.push_back(hot);
  }
  void TearDown() override { ResetDiagramState(); }
};

TEST_F(DiagramDoubleClickTest, DispatchByWhatLiesUnderThePoint) {
  using A = TDiagramDblClickAction;
  struct Case {
    const char* what;
    int32_t x, y;
    bool ctrlShift;
    A action;
    // Position in the list that belongs to the action (items, objects or hot areas); -1 with the
    // fit question.
    int32_t index;
  };
  const Case cases[] = {
      {"item", 20, 20, false, A::ItemDialog, 0},
      {"item ignored with Ctrl+Shift", 20, 20, true, A::AskFitToScreen, -1},
      {"flat line, row above", 150, 49, false, A::ObjectDialog, 0},
      {"flat line, two rows below", 150, 52, false, A::AskFitToScreen, -1},
      {"box drawn backwards", 200, 100, false, A::ObjectDialog, 1},
      {"hot area with Ctrl+Shift", 350, 170, true, A::HotAreaDialog, 0},
      {"hot area without them", 350, 170, false, A::AskFitToScreen, -1},
      {"empty space", 390, 10, false, A::AskFitToScreen, -1},
  };
  for (const Case& c : cases) {
    // A mark left by an earlier case would change a later one: with a selected item, an
    // empty-space click gives SelectedItems instead of AskFitToScreen.
    for (auto& item : DiagramState.MainDiagram.ItemList) item->Selected = 0;
    for (auto& o : DiagramState.MainDiagram.ObjectList) o.Selected = 0;
    TDiagramSelection s;
    const TDiagramDblClick r = DiagramDoubleClick(s, c.x, c.y, c.ctrlShift);
    EXPECT_EQ(r.Action, c.action) << c.what;
    EXPECT_EQ(r.Index, c.index) << c.what;
    if (c.action == A::ObjectDialog) {
      EXPECT_EQ(DiagramState.MainDiagram.ObjectList[size_t(c.index)].Selected, 1) << c.what;
      EXPECT_EQ(s.SelectedObjectIndex, c.index) << c.what;
    }
  }
}

// Empty space with text items selected opens their dialog instead of the
// fit question; another window's items do not count.
TEST_F(DiagramDoubleClickTest, SelectedItemsOfThisWindowTakeTheEmptySpaceClick) {
  TDiagramSelection s;
  s.WindowNumber = 2;
  DiagramState.MainDiagram.ItemList[0]->Selected = 1;  // window 0
  // The point lies inside the item, yet window 2 neither hits it nor counts its mark.
  EXPECT_EQ(DiagramDoubleClick(s, 20, 20, false).Action, TDiagramDblClickAction::AskFitToScreen);
  DiagramState.MainDiagram.ItemList[0]->WindowNumber = 2;
  EXPECT_EQ(DiagramDoubleClick(s, 390, 10, false).Action, TDiagramDblClickAction::SelectedItems);
}

}  // namespace
}  // namespace voq
