/*
 * Exercises grouping, stacking order, creation and alignment of diagram objects and text items.
 * The fixture's helpers put records straight into the global DiagramState, and the tests mark them
 * through Selected, a simulated hit or click, or a hand-set anchor before calling the command.
 * Results are read back from ObjectList and ItemList, whose order is the stacking order, and from
 * the TDiagramSelection, which carries the window number and the anchor. The lists are shared
 * global state, so they are reset around a test and inside loops that run several cases.
 */
#include "diagram/diagram_groups.h"

#include <gtest/gtest.h>

#include <vector>

#include "diagram/diagram_state.h"
#include "plots/plot_align.h"
#include "plots/plot_hit.h"

namespace voq {
namespace {

class DiagramGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDiagramState(); }
  void TearDown() override { ResetDiagramState(); }

  // The list owns the record and the caller gets a plain pointer. It outlives a reordering of
  // ItemList and also grouping, which moves the record itself into the group.
  TDiagramItemRecord* Item(TSmallRect bounds, uint8_t kind = kDiagramTextItem, int32_t window = 0) {
    TDiagramItemRecord* item = NewDiagramText("x", kind, window);
    item->Bounds = bounds;
    return item;
  }
  // Returns an index rather than a reference, because a later push_back may reallocate ObjectList.
  // The index in turn goes stale once objects are grouped or restacked.
  int32_t Object(uint8_t kind, TSmallRect r, int32_t window = 0) {
    TGraphicObjectRecord o;
    o.ObjectKind = kind;
    o.ObjectRect = r;
    o.OwnerNumber = int16_t(window);
    DiagramState.MainDiagram.ObjectList.push_back(o);
    return int32_t(DiagramState.MainDiagram.ObjectList.size() - 1);
  }
  // The reference holds only until ObjectList grows, shrinks or is reordered, so look the object
  // up again after such a command.
  TGraphicObjectRecord& Obj(int32_t k) { return DiagramState.MainDiagram.ObjectList[size_t(k)]; }

  TDiagramSelection s;
};

TEST_F(DiagramGroupsTest, GroupMoveUngroupBringsTheMembersBackMoved) {
  const int32_t a = Object(1, {10, 10, 50, 40});
  const int32_t b = Object(2, {60, 20, 90, 70});
  const int32_t other = Object(1, {200, 200, 210, 210});  // not selected: stays out
  TDiagramItemRecord* text = Item({30, 80, 70, 94});
  text->Selected = 1;
  Obj(a).Selected = 1;
  Obj(b).Selected = 1;
  (void)other;
  TRect pictureExtent{};
  // The callback returns one byte per member, 2 objects + 1 item = 3, so the size of the stored
  // picture shows that the members had been collected before it was called.
  const int32_t g = GroupSelection(s, [&](const TDiagramGroup& members, const TRect& extent) {
    pictureExtent = extent;
    return std::vector<uint8_t>(members.Objects.size() + members.Items.size(), 7);
  });
  ASSERT_GE(g, 0);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 2u) << "the unselected box and the group";
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
  const TGraphicObjectRecord& group = Obj(g);
  EXPECT_EQ(group.ObjectKind, kPictureObjectKind);
  EXPECT_EQ(group.Selected, 1);
  // Bounding rectangle of the members: x 10..90, y 10..94.
  EXPECT_EQ(group.ObjectRect, (TSmallRect{10, 10, 90, 94}));
  EXPECT_EQ(pictureExtent.Right, 90);
  EXPECT_EQ(group.Picture.size(), 3u) << "the snapshot from the window's drawing";
  ASSERT_NE(group.GroupItems, nullptr);
  EXPECT_EQ(group.GroupItems->Objects.size(), 2u);
  EXPECT_EQ(group.GroupItems->Separator.ObjectKind, kGroupSeparatorKind);
  // The text reaches down to 94 but the lower object only to 70, which tells this rectangle apart
  // from the group's own.
  EXPECT_EQ(group.GroupItems->Separator.ObjectRect, (TSmallRect{10, 10, 90, 70})) << "the objects only";
  ASSERT_EQ(group.GroupItems->Items.size(), 1u);
  EXPECT_EQ(group.GroupItems->Items[0].get(), text) << "the item record itself is the member";
  EXPECT_EQ(s.ContentExtent.Bottom, 94);
  EXPECT_TRUE(UpdateToolbarButtons(s).UnGroupBtn);

  // The drag is given the group as its anchor by hand, since no click has set one here.
  s.AnchorIndex = g;
  s.AnchorKind = kAnchorObject;
  DragDiagramObjects(s, 30, 20, kMovePicture, false);
  EXPECT_EQ(Obj(g).ObjectRect, (TSmallRect{40, 30, 120, 114}));

  EXPECT_EQ(UngroupSelection(s), 1);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 3u);
  // The unselected box keeps index 0 and the members follow in their old order. They carry the
  // group's displacement of (30, 20): the first goes from {10, 10, 50, 40} to {40, 30, 80, 60}.
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[1].ObjectRect, (TSmallRect{40, 30, 80, 60}));
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[2].ObjectRect, (TSmallRect{90, 40, 120, 90}));
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[2].ObjectKind, 2);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Bounds, (TSmallRect{60, 100, 100, 114}));
}

TEST_F(DiagramGroupsTest, GroupingNothingDoesNothing) {
  Object(1, {0, 0, 10, 10});
  Item({0, 0, 10, 10}, kDiagramTextItem, 1)->Selected = 1;  // another window
  // The object is unmarked and the marked item belongs to window 1 while the selection is for
  // window 0, so there is no member to group and both lists stay as they were.
  EXPECT_EQ(GroupSelection(s), -1);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
}

TEST_F(DiagramGroupsTest, UngroupedMembersJoinThisWindow) {
  s.WindowNumber = 2;
  const int32_t a = Object(1, {0, 0, 10, 10}, 2);
  Obj(a).Selected = 1;
  TDiagramItemRecord* item = Item({0, 0, 10, 10}, kDiagramTextItem, 2);
  item->Selected = 1;
  const int32_t g = GroupSelection(s);
  // A group pasted into another window keeps members of the old number.
  Obj(g).GroupItems->Objects[0].OwnerNumber = 5;
  Obj(g).GroupItems->Items[0]->WindowNumber = 5;
  // The group and its member get different bytes, so the check below can tell whose picture the
  // ungrouped object ends up with.
  Obj(g).Picture = {1, 2, 3};
  Obj(g).GroupItems->Objects[0].Picture = {9, 9};
  UngroupSelection(s);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].OwnerNumber, 2);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].Picture, (std::vector<uint8_t>{9, 9}))
      << "a member's picture is copied";
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->WindowNumber, 2);
}

TEST_F(DiagramGroupsTest, StackingCommands) {
  struct Case {
    TStackCommand command;
    int32_t from;
    // Left starts equal to the index, so the list reads as a permutation: moving object 1 forward
    // swaps it with 2 and gives {0, 2, 1, 3}. The end of the list is the front.
    std::vector<int16_t> order;  // the boxes' Left after the move
    bool moved;
  };
  const Case cases[] = {
      {TStackCommand::MoveForward, 3, {0, 1, 2, 3}, false},  // the last object: unchanged
      {TStackCommand::MoveForward, 1, {0, 2, 1, 3}, true},
      {TStackCommand::MovetoFront, 0, {1, 2, 3, 0}, true},
      {TStackCommand::MoveBackward, 0, {0, 1, 2, 3}, false},
      {TStackCommand::MoveBackward, 2, {0, 2, 1, 3}, true},
      {TStackCommand::MovetoBack, 3, {3, 0, 1, 2}, true},
  };
  for (const Case& c : cases) {
    ResetDiagramState();
    TDiagramSelection sel;
    for (int16_t i = 0; i < 4; ++i) Object(1, {i, 0, int16_t(i + 10), 10});
    ClickObject(sel, c.from, false);
    EXPECT_EQ(MoveInStack(sel, c.command), c.moved) << int(c.command) << " from " << c.from;
    std::vector<int16_t> order;
    for (const TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) order.push_back(o.ObjectRect.Left);
    EXPECT_EQ(order, c.order) << int(c.command) << " from " << c.from;
    // Left never changes in a move, so it still identifies the clicked box after its index has
    // changed.
    EXPECT_EQ(DiagramState.MainDiagram.ObjectList[size_t(sel.SelectedObjectIndex)].ObjectRect.Left, c.from)
        << "follows";
    EXPECT_EQ(sel.AnchorIndex, sel.SelectedObjectIndex) << "the anchor follows its record";
  }
}

TEST_F(DiagramGroupsTest, MoveToBackOnAnItemPutsItFirstInItemList) {
  Item({0, 0, 10, 10});
  Item({0, 20, 10, 30}, kDiagramTextItem, 1);
  TDiagramItemRecord* last = Item({0, 40, 10, 50});
  HitItem(s, 5, 45, false, false, true);
  EXPECT_TRUE(MoveInStack(s, TStackCommand::MovetoBack));
  // Back means index 0 of the whole ItemList, which also holds an item of window 1.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0].get(), last);
  EXPECT_EQ(s.AnchorIndex, 0);
  // Two selected items: nothing moves.
  DiagramState.MainDiagram.ItemList[1]->Selected = 1;
  EXPECT_FALSE(MoveInStack(s, TStackCommand::MovetoFront));
}

TEST_F(DiagramGroupsTest, NewObjectsCopyTheLastOfTheirKind) {
  // Both patterns belong to window 3 while the new objects go into window 0, which separates the
  // rule for lines from the one for boxes.
  const int32_t otherLine = Object(0, {0, 0, 5, 5}, 3);
  Obj(otherLine).LineColor = 0x0000FF;
  Obj(otherLine).ArrowHead = 2;
  const int32_t otherBox = Object(1, {0, 0, 5, 5}, 3);
  Obj(otherBox).FillColor = 0x00FF00;
  Obj(otherBox).Selected = 1;
  const TSmallRect where{10, 10, 40, 30};
  // Copied by value, as the next AddDiagramObject may reallocate ObjectList and leave a reference
  // dangling.
  const TGraphicObjectRecord line = Obj(AddDiagramObject(s, 0, where));
  EXPECT_EQ(line.LineColor, 0x0000FF) << "a line copies the last line of any window";
  EXPECT_EQ(line.ArrowHead, 2);
  EXPECT_EQ(line.OwnerNumber, 0);
  const TGraphicObjectRecord box = Obj(AddDiagramObject(s, 1, where));
  EXPECT_EQ(box.FillColor, int32_t(RgbToColorRef(kRgbWhite))) << "another window's box is no pattern";
  EXPECT_EQ(box.Selected, 0);
  EXPECT_EQ(box.ObjectRect, where);
  // Recolours the box just added, which now is the last box of this window and so the pattern for
  // the next one. The ellipse after it has no predecessor of its kind and gets white.
  Obj(int32_t(DiagramState.MainDiagram.ObjectList.size() - 1)).FillColor = 0x123456;
  EXPECT_EQ(Obj(AddDiagramObject(s, 1, where)).FillColor, 0x123456);
  EXPECT_EQ(Obj(AddDiagramObject(s, 2, where)).FillColor, int32_t(RgbToColorRef(kRgbWhite)));
}

// Hand-worked alignments to the anchor A = (10, 10, 50, 30).
TEST_F(DiagramGroupsTest, AlignmentToTheAnchor) {
  struct Case {
    int32_t h, v;
    TSmallRect b;
    const char* what;
  };
  // The box is 20 wide and 40 high, and keeps that size. Right sides: 50 - 20 gives Left 30.
  // Centres: 30 - 10 gives Left 20 and 20 - 20 gives Top 0. Bottoms: 30 - 40 gives Top -10, so a
  // negative coordinate is allowed.
  const Case cases[] = {
      {kAlignLeftOrTop, kAlignNoChange, {10, 100, 30, 140}, "left sides"},
      {kAlignRightOrBottom, kAlignNoChange, {30, 100, 50, 140}, "right sides"},
      {kAlignCenters, kAlignCenters, {20, 0, 40, 40}, "centres (30, 20)"},
      {kAlignNoChange, kAlignRightOrBottom, {100, -10, 120, 30}, "bottoms"},
  };
  for (const Case& c : cases) {
    ResetDiagramState();
    TDiagramSelection sel;
    Item({10, 10, 50, 30})->Selected = 1;
    const int32_t b = Object(1, {100, 100, 120, 140});
    // The hit at (20, 20) makes the item the anchor; the box is then marked directly, which leaves
    // the anchor alone.
    HitItem(sel, 20, 20, false, true, true);
    Obj(b).Selected = 1;
    ASSERT_TRUE(AlignDiagramSelection(sel, c.h, c.v)) << c.what;
    EXPECT_EQ(Obj(b).ObjectRect, c.b) << c.what;
    EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Bounds, (TSmallRect{10, 10, 50, 30})) << c.what;
  }
}

TEST_F(DiagramGroupsTest, AlignmentAnchorReplacementAndLines) {
  // An object anchor with no object selected passes to the first item.
  Item({10, 10, 50, 30})->Selected = 1;
  Item({100, 50, 120, 70})->Selected = 1;
  Object(1, {0, 0, 5, 5});
  // Index 0 with the object kind names the unselected box. After the replacement, index 0 means
  // the first item, whose Left of 10 the second one takes over.
  s.AnchorIndex = 0;
  s.AnchorKind = kAnchorObject;
  ASSERT_TRUE(AlignDiagramSelection(s, kAlignLeftOrTop, kAlignNoChange));
  EXPECT_EQ(s.AnchorKind, kAnchorItem);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Bounds.Left, 10);

  // A line drawn right to left keeps its direction after aligning.
  ResetDiagramState();
  TDiagramSelection sel;
  const int32_t box = Object(1, {10, 10, 50, 30});
  // Left 200 exceeds Right 150, so the visible left side is 150. Aligning it to 10 shifts both
  // ends by -140, to 60 and 10, and the start stays on the right.
  const int32_t line = Object(0, {200, 100, 150, 120});
  Obj(box).Selected = 1;
  Obj(line).Selected = 1;
  sel.AnchorIndex = box;
  sel.AnchorKind = kAnchorObject;
  ASSERT_TRUE(AlignDiagramSelection(sel, kAlignLeftOrTop, kAlignNoChange));
  EXPECT_EQ(Obj(line).ObjectRect, (TSmallRect{60, 100, 10, 120}));

  // No anchor: nothing moves.
  TDiagramSelection none;
  // The box and the line are still selected, so it is the missing anchor alone that stops the
  // command.
  EXPECT_FALSE(AlignDiagramSelection(none, kAlignLeftOrTop, kAlignNoChange));
}

// Space Equally over three items: leading edges 0, 10 and 100 (the
// farthest reaching); step (100 - 0) / 2 = 50, so the middle goes to 50.
TEST_F(DiagramGroupsTest, SpaceEquallyOverThreeItems) {
  Item({0, 0, 20, 10})->Selected = 1;
  Item({10, 20, 30, 30})->Selected = 1;
  Item({100, 40, 120, 50})->Selected = 1;
  s.AnchorIndex = 0;
  s.AnchorKind = kAnchorItem;
  EXPECT_EQ(AlignItemCount(s), 3);
  ASSERT_TRUE(AlignDiagramSelection(s, kAlignSpaceEqually, kAlignNoChange));
  // The middle item moves from 10 to 50, while the farthest keeps its place at 100.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Bounds.Left, 50);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[2]->Bounds.Left, 100);
}

}  // namespace
}  // namespace voq
