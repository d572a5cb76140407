/*
 * Checks how a diagram window finds, selects, drags, resizes and nudges its items, graphic
 * objects, hot areas and buttons. The records live in the global DiagramState and carry their own
 * Selected flags, while the local TDiagramSelection holds the window number, the anchor, the drag
 * flag and the content extent. A test fills the global lists, calls the selection functions and
 * then reads back both places, because one call often changes both. Most coordinates sit on a
 * border or a pixel or so beyond it, so a small shift in a tolerance shows up.
 */
#include "diagram/diagram_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "diagram/diagram_state.h"
#include "plots/plot_hit.h"

namespace voq {
namespace {

// DiagramState outlives a single test, so it is reset on both sides: records left behind would
// shift the list indices and hit results that the next test expects. The test framework builds a
// new fixture for each test, so s starts afresh too and looks at window 0 until a test changes its
// WindowNumber.
class DiagramSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDiagramState(); }
  void TearDown() override { ResetDiagramState(); }

  // Replaces the bounds that NewDiagramText gave the item, since hits and drags are worked out
  // from Bounds. Callers keep the returned pointer while they add further items; that works
  // because the list holds pointers to the records and not the records themselves.
  TDiagramItemRecord* Item(TSmallRect bounds, uint8_t kind = kDiagramTextItem, int32_t window = 0) {
    TDiagramItemRecord* item = NewDiagramText("x", kind, window);
    item->Bounds = bounds;
    return item;
  }
  // Returns an index and not a reference, because the next push_back may move the whole list in
  // memory. The same index is what hits and anchors report, so tests can compare it directly.
  int32_t Object(uint8_t kind, TSmallRect r, int32_t window = 0) {
    TGraphicObjectRecord o;
    o.ObjectKind = kind;
    o.ObjectRect = r;
    o.OwnerNumber = int16_t(window);
    DiagramState.MainDiagram.ObjectList.push_back(o);
    return int32_t(DiagramState.MainDiagram.ObjectList.size() - 1);
  }
  // Looks the object up anew at each call; the reference is good only until the list next grows.
  TGraphicObjectRecord& Obj(int32_t k) { return DiagramState.MainDiagram.ObjectList[size_t(k)]; }

  TDiagramSelection s;
};

// The diagram's line tolerances: 4 px beside a sloped line, 2 px beside
// a near-vertical one; inside a steep line's box but farther off, a beep.
TEST_F(DiagramSelectionTest, LineBodyTolerances) {
  // hit is the function's return value and beep is the flag it hands out through its pointer
  // argument. A point can give neither, but no case expects both.
  struct Case {
    TSmallRect line;
    int32_t x, y;
    bool hit, beep;
    const char* why;
  };
  // At x = 50 the diagonal runs through y = 50, so y = 54 is 4 off and hits while y = 55 is 5 off
  // and misses. The flat line's box grows to -2..2 with its bottom edge excluded, so y = 1 is the
  // last hit. In the last case the box 10..12 widens to 8..14, which takes in x = 13, but that is
  // 3 px from x1 = 10 and only raises the flag.
  const Case cases[] = {
      {{0, 0, 100, 100}, 50, 54, true, false, "4 below the diagonal's y = 50"},
      {{0, 0, 100, 100}, 50, 55, false, false, "5 below: outside the plot's wider 6"},
      {{0, 0, 100, 0}, 50, -2, true, false, "flat line grown by 2 up"},
      {{0, 0, 100, 0}, 50, 1, true, false, "and down"},
      {{0, 0, 100, 0}, 50, 2, false, false, "the grown box's bottom edge lies outside it"},
      {{10, 0, 11, 100}, 12, 50, true, false, "near-vertical: 2 px beside x1 (box widened by 2)"},
      {{10, 0, 11, 100}, 7, 50, false, false, "3 px left: outside the widened box"},
      {{10, 0, 12, 100}, 13, 50, false, true, "inside the box, 3 px from x1: a beep"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a flag set by one case cannot carry over into the next.
    bool miss = false;
    EXPECT_EQ(NearDiagramLine(c.line, c.x, c.y, &miss), c.hit) << c.why;
    EXPECT_EQ(miss, c.beep) << c.why;
  }
}

// A hit gives the object's index and a mode that tells a handle from the body. The handles are
// probed a pixel off their exact place, such as (150, 99) for the middle of a top edge at y = 100,
// so they reach outside the box and win over the body inside it.
TEST_F(DiagramSelectionTest, OnObjectGivesHandlesModesAndOnlyThisWindow) {
  const int32_t box = Object(1, {100, 100, 200, 160});
  Object(2, {300, 300, 340, 340}, 1);  // another window's ellipse
  const int32_t text = Object(kFormattedTextObjectKind, {400, 10, 500, 60});
  struct Case {
    int32_t x, y, index;
    uint8_t mode;
  };
  const Case cases[] = {
      {101, 101, box, kTopLeftHandle},  {150, 99, box, kTopMiddleHandle}, {200, 130, box, kRightMiddleHandle},
      {199, 161, box, kBottomRightHandle}, {150, 130, box, kMoveBox},     {320, 320, -1, 0},
      {450, 30, text, kMoveFormattedText},
  };
  for (const Case& c : cases) {
    const TDiagramObjectHit hit = DiagramOnObject(s, c.x, c.y);
    EXPECT_EQ(hit.Index, c.index) << c.x << "," << c.y;
    // Mode is compared only for a hit; nothing is promised about it when Index is -1.
    if (c.index >= 0) {
      EXPECT_EQ(hit.Mode, c.mode) << c.x << "," << c.y;
    }
  }
  EXPECT_TRUE(DiagramOnObject(s, 450, 30).ClearsSelection) << "a formatted text's body clears the selection";
  EXPECT_FALSE(DiagramOnObject(s, 150, 130).ClearsSelection);
  // The same point gave -1 while the selection looked at window 0. The ellipse was the second
  // object added, hence index 1.
  s.WindowNumber = 1;
  EXPECT_EQ(DiagramOnObject(s, 320, 320).Index, 1);
}

// A plain click selects the object and stores it as the anchor. The Ctrl click then leaves nothing
// selected, so the call returns false, and index and kind go back to their empty values together;
// a kind without a valid index would point at no record.
TEST_F(DiagramSelectionTest, CtrlClickOnTheLastSelectedObjectClearsTheAnchor) {
  const int32_t a = Object(1, {0, 0, 10, 10});
  EXPECT_TRUE(ClickObject(s, a, false));
  EXPECT_EQ(s.AnchorIndex, a);
  EXPECT_EQ(s.AnchorKind, kAnchorObject);
  EXPECT_FALSE(ClickObject(s, a, true)) << "Ctrl toggles it off";
  EXPECT_EQ(Obj(a).Selected, 0);
  EXPECT_EQ(s.AnchorIndex, -1);
  EXPECT_EQ(s.AnchorKind, kAnchorNone);
}

TEST_F(DiagramSelectionTest, CtrlClickKeepsTheAnchorWhileAnotherObjectStaysSelected) {
  const int32_t a = Object(1, {0, 0, 10, 10});
  const int32_t b = Object(1, {20, 0, 30, 10});
  ClickObject(s, a, false);
  ClickObject(s, b, true);
  // b is already selected, so this second Ctrl click takes it off again. The call still returns
  // true, unlike in the test above, because a remains selected and stays the anchor.
  EXPECT_TRUE(ClickObject(s, b, true));
  EXPECT_EQ(s.AnchorIndex, a);
}

// The three flags of HitItem are Ctrl, Shift and edit mode, in that order. The plain click selects
// the first item, and the Shift click adds the second without moving the anchor or
// FirstSelectedItem away from the first.
TEST_F(DiagramSelectionTest, ClickThenShiftClickMakesTheFirstItemTheReference) {
  Item({0, 0, 40, 14});
  Item({0, 50, 40, 64});
  ASSERT_NE(HitItem(s, 5, 5, false, false, true), nullptr);
  ASSERT_NE(HitItem(s, 5, 55, false, true, true), nullptr);
  EXPECT_EQ(NTextSelected(s), 2);
  EXPECT_EQ(s.AnchorKind, kAnchorItem);
  EXPECT_EQ(s.AnchorIndex, 0);
  EXPECT_EQ(DiagramState.MainDiagram.FirstSelectedItem, DiagramState.MainDiagram.ItemList[0].get())
      << "the item selected first stays the first selected item";
}

// The box and the item both have index 0, each in its own list, so AnchorKind is what tells them
// apart. After the Shift click AnchorIndex must be read as a position in ItemList, although the
// box is still selected.
TEST_F(DiagramSelectionTest, AnItemShiftClickedAfterAnObjectTakesTheAnchorOver) {
  const int32_t box = Object(1, {100, 100, 150, 150});
  Item({0, 0, 40, 14});
  ClickObject(s, box, false);
  EXPECT_EQ(s.AnchorKind, kAnchorObject);
  ASSERT_NE(HitItem(s, 5, 5, false, true, true), nullptr);
  EXPECT_EQ(Obj(box).Selected, 1) << "Shift keeps the object";
  EXPECT_EQ(s.AnchorKind, kAnchorItem);
  EXPECT_EQ(s.AnchorIndex, 0);
}

// The steps share one selection, so their order matters: each expectation depends on what the
// earlier clicks left selected. The point (20, 10) lies in both lower and upper, while (5, 2) lies
// in lower alone because upper starts at x = 10.
TEST_F(DiagramSelectionTest, HitItemRules) {
  TDiagramItemRecord* lower = Item({0, 0, 40, 14});
  TDiagramItemRecord* upper = Item({10, 5, 50, 19});
  TDiagramItemRecord* other = Item({0, 100, 40, 114});
  // The last item in list order wins an overlap.
  EXPECT_EQ(HitItem(s, 20, 10, false, false, true), upper);
  EXPECT_TRUE(s.DraggingText);
  EXPECT_EQ(HitItem(s, 5, 105, false, false, true), other);
  EXPECT_EQ(upper->Selected, 0) << "a plain click on an unselected item clears the rest";
  EXPECT_EQ(HitItem(s, 5, 2, true, false, true), lower);
  EXPECT_EQ(other->Selected, 1) << "Ctrl adds";
  EXPECT_EQ(HitItem(s, 5, 2, true, false, true), lower);
  EXPECT_EQ(lower->Selected, 0) << "Ctrl toggles off";
  // A click on empty ground must also end the text drag and clear CurrentItem, or a following
  // mouse move could still act on the item hit before.
  EXPECT_EQ(HitItem(s, 300, 300, false, false, true), nullptr);
  EXPECT_FALSE(s.DraggingText);
  EXPECT_EQ(DiagramState.MainDiagram.CurrentItem, nullptr);
  // Outside edit mode the hit clears every selection.
  EXPECT_EQ(HitItem(s, 5, 105, false, false, false), other);
  EXPECT_EQ(other->Selected, 0);
}

// The three areas share one rectangle, so only list order, Enabled and ParentWindow decide.
// Results count from 1 and -1 means none: a normal click skips the disabled b and gives 1, while
// Ctrl and Shift let the later b win with 2. c belongs to window 2 and is found as 3 only once the
// selection looks at that window.
TEST_F(DiagramSelectionTest, HotAreaTestTakesTheLastEnabledOrAnyWithCtrlShift) {
  THotAreaRecord a;
  a.Area = {0, 0, 100, 100};
  THotAreaRecord b = a;
  b.Enabled = false;
  THotAreaRecord c = a;
  c.ParentWindow = 2;
  DiagramState.MainDiagram.HotAreaList = {a, b, c};
  EXPECT_EQ(inHotArea(s, 50, 50, false, false), 1);
  EXPECT_EQ(inHotArea(s, 50, 50, true, false), 2) << "a disabled one counts while Ctrl and Shift are held";
  EXPECT_EQ(inHotArea(s, 100, 50, false, false), -1) << "right edge is outside";
  EXPECT_EQ(inHotArea(s, 50, 50, false, true), -1) << "printing";
  s.WindowNumber = 2;
  EXPECT_EQ(inHotArea(s, 50, 50, false, false), 3);
}

// The dragged rectangle normalises to 10..80 both ways. The first item starts exactly at 10 and
// the box and the line end exactly at 80, so touching the border counts as inside. The second item
// runs on to x = 90 and is left out.
TEST_F(DiagramSelectionTest, SelectionRectangleTakesWhatLiesEntirelyInside) {
  Item({10, 10, 50, 24});  // inside
  Item({10, 30, 90, 44});  // reaches out
  Item({20, 40, 60, 54}, kDiagramTextItem, 1);
  const int32_t box = Object(1, {60, 10, 80, 20});
  const int32_t line = Object(0, {80, 80, 20, 20});  // reversed ends, inside when normalised
  SelectInRect(s, TRect{80, 80, 10, 10});            // dragged up-left: normalised, borders included
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Selected, 1);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Selected, 0);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[2]->Selected, 0) << "another window";
  EXPECT_EQ(Obj(box).Selected, 1);
  EXPECT_EQ(Obj(line).Selected, 1);
  EXPECT_EQ(s.AnchorKind, kAnchorItem) << "items before objects";
  EXPECT_EQ(s.AnchorIndex, 0);
}

// NObjectItemsSelected also refreshes SelectedObjectIndex, so the index is checked only after a
// call. With b selected it is b; when a joins, b is kept although a comes first in the list; when
// b drops out it moves to a.
TEST_F(DiagramSelectionTest, CountsAndSelectedObjectFollowTheSelection) {
  const int32_t a = Object(1, {0, 0, 10, 10});
  const int32_t b = Object(2, {0, 0, 10, 10});
  Object(1, {0, 0, 10, 10}, 3);
  Obj(2).Selected = 1;  // another window's selection does not count
  EXPECT_EQ(NObjectItemsSelected(s), 0);
  EXPECT_EQ(s.SelectedObjectIndex, -1);
  Obj(b).Selected = 1;
  EXPECT_EQ(NObjectItemsSelected(s), 1);
  EXPECT_EQ(s.SelectedObjectIndex, b);
  Obj(a).Selected = 1;
  EXPECT_EQ(NObjectItemsSelected(s), 2);
  EXPECT_EQ(s.SelectedObjectIndex, b) << "kept while still selected";
  Obj(b).Selected = 0;
  EXPECT_EQ(NObjectItemsSelected(s), 1);
  EXPECT_EQ(s.SelectedObjectIndex, a);
  UnselectAll(s);
  EXPECT_EQ(Obj(2).Selected, 0) << "every window's objects are deselected";
}

// Aligning takes two selected elements, items and objects counted together: 1 + 1 enables it, a
// single one does not. Grouping also depends on the item kind, so the same 1 + 1 enables it for a
// text item but not for an output item. Ungrouping appears for a single selected group.
TEST_F(DiagramSelectionTest, ToolbarStates) {
  struct Case {
    int items, objects;
    uint8_t itemKind;
    bool group;  // the one object is a group
    bool align, groupBtn, ungroup;
  };
  const Case cases[] = {
      {0, 0, kDiagramTextItem, false, false, false, false},
      {1, 0, kDiagramTextItem, false, false, false, false},
      {0, 1, kDiagramTextItem, false, false, false, false},
      {0, 1, kDiagramTextItem, true, false, false, true},
      {1, 1, kDiagramTextItem, false, true, true, false},
      {2, 1, kDiagramInputItem, false, true, false, false},
      {1, 1, kDiagramOutputItem, false, true, false, false},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty diagram and a new selection; records of the previous case
    // would still be selected and add to the counts.
    ResetDiagramState();
    TDiagramSelection sel;
    for (int i = 0; i < c.items; ++i) Item({0, 0, 10, 10}, c.itemKind)->Selected = 1;
    for (int i = 0; i < c.objects; ++i) {
      const int32_t k = Object(c.group ? kPictureObjectKind : 1, {0, 0, 10, 10});
      Obj(k).Selected = 1;
      if (c.group) Obj(k).GroupItems = std::make_shared<TDiagramGroup>();
    }
    const TDiagramToolbarState t = UpdateToolbarButtons(sel);
    EXPECT_EQ(t.AlignButton, c.align) << c.items << " " << c.objects;
    EXPECT_EQ(t.GroupBtn, c.groupBtn) << c.items << " " << c.objects << " kind " << int(c.itemKind);
    EXPECT_EQ(t.UnGroupBtn, c.ungroup) << c.items << " " << c.objects;
  }
}

// The clamp acts on the position and not on the size. Left 10 - 25 = -15 and top 40 - 50 = -10
// both become 0, and the other two edges then follow from the width 60 and the height 14.
TEST_F(DiagramSelectionTest, ItemDraggedPastTheLeftEdgeStopsAtZeroKeepingItsWidth) {
  TDiagramItemRecord* item = Item({10, 40, 70, 54});
  item->Selected = 1;
  TDiagramItemRecord* fixed = Item({10, 80, 70, 94});
  // Selected like the other item, so that Movable alone can hold it back.
  fixed->Selected = 1;
  fixed->Movable = 0;
  DragDiagramItems(s, -25, -50);
  EXPECT_EQ(item->Bounds, (TSmallRect{0, 0, 60, 14}));
  EXPECT_EQ(fixed->Bounds, (TSmallRect{10, 80, 70, 94})) << "not movable";
  EXPECT_GE(s.ContentExtent.Right, 60);
}

// Shift keeps the stored aspect ratio r = height / width: a 100 x 50 box
// (r = 0.5) dragged at its bottom-right handle to 120 wide gets 60 high.
TEST_F(DiagramSelectionTest, AspectRatioResize) {
  struct Case {
    uint8_t mode;
    float r;
    TSmallRect before, after;
  };
  // Height divided by width gives infinity for a box without width and NaN for one without either.
  // Neither can size a box, so the rectangle must come back just as it was dragged.
  const float inf = std::numeric_limits<float>::infinity();
  // A corner handle lets the height follow the width, and the opposite corner stays put: from the
  // top left, a width of 100 gives a height of 50, so the top moves to 100 - 50 = 50. The bottom
  // middle handle sets the height, so the width follows as 80 / 0.5 = 160.
  const Case cases[] = {
      {kBottomRightHandle, 0.5f, {0, 0, 120, 70}, {0, 0, 120, 60}},
      {kTopLeftHandle, 0.5f, {20, 10, 120, 100}, {20, 50, 120, 100}},
      {kBottomMiddleHandle, 0.5f, {0, 0, 100, 80}, {0, 0, 160, 80}},
      {kLeftMiddleHandle, 0.25f, {0, 0, 10, 10}, {0, 0, 10, 3}},  // 2.5: a half rounds away from zero
      {kBottomRightHandle, inf, {0, 0, 120, 70}, {0, 0, 120, 70}},
      {kBottomRightHandle, std::nanf(""), {0, 0, 120, 70}, {0, 0, 120, 70}},
      {kMoveBox, 0.5f, {0, 0, 120, 70}, {0, 0, 120, 70}},
  };
  for (const Case& c : cases) {
    // KeepAspect changes the rectangle in place, so it works on a copy of the case.
    TSmallRect r = c.before;
    KeepAspect(r, c.mode, c.r);
    EXPECT_EQ(r, c.after) << int(c.mode) << " r " << c.r;
  }
}

// Without Shift the drag by (20, 3) would give 120 x 53; with it the height follows the new width,
// 120 x 0.5 = 60. The second drag moves the whole box, so all four edges shift by 5 and the size
// stays 120 x 60.
TEST_F(DiagramSelectionTest, HandleDragWithShiftUsesTheStoredRatio) {
  const int32_t k = Object(1, {0, 0, 100, 50});
  Obj(k).AspectRatio = 0.5f;
  ClickObject(s, k, false);
  DragDiagramObjects(s, 20, 3, kBottomRightHandle, true);
  EXPECT_EQ(Obj(k).ObjectRect, (TSmallRect{0, 0, 120, 60}));
  DragDiagramObjects(s, 5, 5, kMoveBox, false);
  EXPECT_EQ(Obj(k).ObjectRect, (TSmallRect{5, 5, 125, 65}));
}

// Flags and anchor are set by hand to the state that clicks would leave. The locked object is
// selected too, so only Locked can keep it in place while the others move by (-10, 3).
TEST_F(DiagramSelectionTest, SeveralObjectsMoveTogetherExceptLockedOnes) {
  const int32_t a = Object(1, {0, 0, 10, 10});
  const int32_t b = Object(2, {5, 5, 15, 15});
  const int32_t locked = Object(1, {20, 20, 30, 30});
  for (int32_t k : {a, b, locked}) Obj(k).Selected = 1;
  Obj(locked).Locked = 1;
  s.AnchorIndex = a;
  s.AnchorKind = kAnchorObject;
  DragDiagramObjects(s, -10, 3, kMoveBox, false);
  EXPECT_EQ(Obj(a).ObjectRect, (TSmallRect{-10, 3, 0, 13})) << "objects have no clamp at 0";
  EXPECT_EQ(Obj(b).ObjectRect, (TSmallRect{-5, 8, 5, 18}));
  EXPECT_EQ(Obj(locked).ObjectRect, (TSmallRect{20, 20, 30, 30}));
}

// The last argument says whether a formatted text has the focus. The text is selected in both
// calls, so that argument alone decides: with true only the item moves, from 10 to 11, and with
// false both go up by 1.
TEST_F(DiagramSelectionTest, ArrowKeysSpareAFocusedFormattedText) {
  TDiagramItemRecord* item = Item({10, 10, 20, 20});
  item->Selected = 1;
  const int32_t text = Object(kFormattedTextObjectKind, {50, 50, 90, 90});
  Obj(text).Selected = 1;
  NudgeSelection(s, 1, 0, true);
  EXPECT_EQ(item->Bounds.Left, 11);
  EXPECT_EQ(Obj(text).ObjectRect.Left, 50);
  NudgeSelection(s, 0, -1, false);
  EXPECT_EQ(item->Bounds.Top, 9);
  EXPECT_EQ(Obj(text).ObjectRect.Top, 49);
}

TEST_F(DiagramSelectionTest, BackgroundDragMovesTheWindowOrOnlyThePicture) {
  TDiagramItemRecord* mine = Item({10, 10, 50, 24});
  TDiagramItemRecord* theirs = Item({10, 10, 50, 24}, kDiagramTextItem, 1);
  const int32_t box = Object(1, {100, 100, 140, 130});
  THotAreaRecord area;
  area.Area = {200, 200, 260, 240};
  DiagramState.MainDiagram.HotAreaList = {area};
  DiagramState.MainDiagram.PictureOriginX = 5;
  s.ContentExtent = TRect{0, 0, 300, 300};
  // Buttons: the visible Calculate and Save follow, the hidden Load stays;
  // a placed button at top 2 stops at 0; another window's placed button stays.
  DiagramState.MainDiagram.CalcButton.Visible = true;
  DiagramState.MainDiagram.SaveButton.Visible = true;
  DiagramState.MainDiagram.SaveButton.Bounds = {60, 120, 75, kButtonHeight};
  DiagramState.MainDiagram.LoadButton.Visible = false;
  DiagramState.MainDiagram.LoadButton.Bounds = {140, 120, 75, kButtonHeight};
  TPlotButtonRecord placed;
  placed.Bounds = {30, 2, 75, kButtonHeight};
  // A copy that differs only in its window, so its owner alone can keep it from moving.
  TPlotButtonRecord elsewhere = placed;
  elsewhere.WindowNumber = 1;
  DiagramState.MainDiagram.ButtonList = {placed, elsewhere};
  // The picture-only pass must come first, because its expectations are the starting coordinates.
  // The full move then runs on the same diagram: a placed button at top 2 would reach 2 - 4 = -2
  // and stops at 0, while the picture origin adds up over both passes, 5 + 10 + 10 = 25.
  for (const bool pictureOnly : {true, false}) {
    MoveWindowContent(s, 10, -4, pictureOnly);
    EXPECT_EQ(mine->Bounds.Left, pictureOnly ? 10 : 20) << pictureOnly;
    EXPECT_EQ(Obj(box).ObjectRect.Top, pictureOnly ? 100 : 96) << pictureOnly;
    EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Area.Left, pictureOnly ? 200 : 210) << pictureOnly;
    // No bounds are set for this button above; 140 is the place the reset gives it.
    EXPECT_EQ(DiagramState.MainDiagram.CalcButton.Bounds.Left, pictureOnly ? 140 : 150) << pictureOnly;
    EXPECT_EQ(DiagramState.MainDiagram.SaveButton.Bounds.Top, pictureOnly ? 120 : 116) << pictureOnly;
    EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Bounds.Left, pictureOnly ? 30 : 40) << pictureOnly;
    EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].Bounds.Top, pictureOnly ? 2 : 0) << pictureOnly;
  }
  EXPECT_EQ(DiagramState.MainDiagram.LoadButton.Bounds.Left, 140) << "a hidden Load button stays";
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[1].Bounds.Left, 30) << "another window's button stays";
  EXPECT_EQ(DiagramState.MainDiagram.PictureOriginX, 25) << "the picture moved both times";
  // The extent follows in both passes, 0 - 4 - 4 = -8, even when the items stay where they are.
  EXPECT_EQ(s.ContentExtent.Top, -8);
  EXPECT_EQ(theirs->Bounds.Left, 10) << "another window's item stays";
  MoveWindowContent(s, 0, 0, false);
  EXPECT_EQ(DiagramState.MainDiagram.PictureOriginX, 25);
}

}  // namespace
}  // namespace voq
