/*
 * Checks the life of a diagram's hot areas: how one is packed into its stored entry and read back,
 * created from a dragged rectangle, deleted with what lies inside it, and changed through the
 * modify dialog. The tests fill the global DiagramState.MainDiagram, call one operation and then
 * look at the same lists again. Hot areas, text items, graphic objects and buttons refer to each
 * other by window number: 0 is the main diagram and n is the hot area at list index n - 1.
 * Removing a list entry therefore shifts the later numbers, and most of the deletion tests are
 * about keeping those references in step.
 */
#include "diagram/hot_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_ids.h"
#include "diagram/diagram_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// DiagramState is global, so it is reset both before and after each test; otherwise areas left by
// one test would shift the window numbers of the next.
class HotAreasTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDiagramState(); }
  void TearDown() override { ResetDiagramState(); }

  // Appends the record directly, without the size, overlap and name checks of CreateHotArea. The
  // new area's window number is the list size after the call, so the order of calls decides the
  // numbers. Areas given no rectangle share the same one, which does not matter to the deletion
  // tests.
  void AddArea(const std::string& name, int32_t parent, THotAreaRect r = {10, 10, 60, 60}) {
    THotAreaRecord h;
    h.Name = name;
    h.ParentWindow = parent;
    h.Area = r;
    DiagramState.MainDiagram.HotAreaList.push_back(std::move(h));
  }
  // The tests find the item again in ItemList by the order of these calls. The window number is
  // free: no hot area has to exist for it.
  TDiagramItemRecord* Item(const std::string& text, int32_t window) {
    TDiagramItemRecord* item = NewDiagramText(text, kDiagramTextItem, window);
    item->Pending = 0;
    return item;
  }
  void Object(int32_t window) {
    TGraphicObjectRecord o;
    o.ObjectKind = 1;
    o.OwnerNumber = int16_t(window);
    DiagramState.MainDiagram.ObjectList.push_back(o);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) out.push_back(h.Name);
    return out;
  }
  std::vector<int32_t> Parents() const {
    std::vector<int32_t> out;
    for (const THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList) out.push_back(h.ParentWindow);
    return out;
  }
  // A button's text: "caption" 01h "target".
  static std::string ButtonText(const TPlotButtonRecord& b) { return b.Caption + char(1) + b.LinkTarget; }

  // The platform must be declared before the scope that refers to it: members are built in this
  // order and destroyed in reverse, so the scope ends while the platform still exists.
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
};

// The stored hot-area entry: words at their offsets, marker -1 at +61 and
// -1 at +3, the name after the 75-byte head; and back.
TEST_F(HotAreasTest, TheHotAreaEntryHasItsStoredLayout) {
  // Nearly all the numbers differ from each other, so two fields written at each other's offsets
  // would show up below.
  THotAreaRecord h;
  h.Name = "Pump";
  h.Area = {10, 20, 110, 220};
  h.ParentWindow = 2;
  h.Enabled = false;
  h.WindowLeft = 5;
  h.WindowTop = 6;
  h.WindowWidth = 300;
  h.WindowHeight = 150;
  h.ToolBarVisible = true;
  h.ToolBarLeft = 325;
  h.ToolBarTop = 15;
  const TDiagramKeptEntry e = PackHotAreaEntry(h);
  ASSERT_EQ(e.size(), kDiagramEntryHeadSize + 1 + 4);
  // Reads a little-endian word as signed, so the bytes FFh FFh at +3 and +61 come out as -1.
  const auto word = [&e](size_t at) { return int16_t(uint16_t(e[at] | e[at + 1] << 8)); };
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(word(1), 2);
  EXPECT_EQ(word(3), -1);
  EXPECT_EQ(word(19), 10);
  EXPECT_EQ(word(21), 20);
  EXPECT_EQ(word(23), 110);
  EXPECT_EQ(word(25), 220);
  EXPECT_EQ(word(27), 5);
  EXPECT_EQ(word(29), 6);
  EXPECT_EQ(word(31), 300);
  EXPECT_EQ(word(33), 150);
  EXPECT_EQ(e[50], 1);
  EXPECT_EQ(word(55), 325);
  EXPECT_EQ(word(57), 15);
  EXPECT_EQ(word(59), 0);
  EXPECT_EQ(word(61), -1);
  EXPECT_EQ(e[68], 0) << "not enabled";
  // The length stands as a word at +73 and the characters start at +76, after the 75-byte head and
  // one more byte: 75 + 1 + 4 = 80 bytes for "Pump".
  EXPECT_EQ(word(73), 4);
  EXPECT_EQ(std::string(e.begin() + 76, e.end()), "Pump");

  THotAreaRecord back;
  ASSERT_TRUE(UnpackHotAreaEntry(e, back));
  EXPECT_EQ(back.Name, "Pump");
  EXPECT_EQ(back.Area.Right, 110);
  EXPECT_EQ(back.ParentWindow, 2);
  EXPECT_FALSE(back.Enabled);
  // Packing the unpacked record again compares every byte, which also covers the window and tool
  // bar fields not checked one by one above.
  EXPECT_EQ(PackHotAreaEntry(back), e);
  // With 40 bytes even the marker at +61 lies past the end, so the length has to be checked before
  // anything is read.
  EXPECT_FALSE(UnpackHotAreaEntry(TDiagramKeptEntry(40, 0), back)) << "shorter than a head";
}

TEST_F(HotAreasTest, CreationChecksSizeOverlapAndName) {
  AddArea("A", 0, {100, 100, 200, 200});
  struct Case {
    const char* what;
    THotAreaRect r;
    std::vector<int> alertAnswers;
    std::string name;  // "" declines the name box
    THotAreaCreation expected;
    bool asked401;
  };
  // The rows build on each other, since a created area stays in the list for the rows after it.
  // The refused "C" leaves nothing behind, so "D" with the same rectangle again overlaps A alone.
  // "E" then meets D just at the corner (250, 150).
  const Case cases[] = {
      {"5 x 9 is 45 square pixels", {0, 0, 5, 9}, {}, "x", THotAreaCreation::TooSmall, false},
      {"dragged up-left, 4 x 12", {4, 12, 0, 0}, {}, "x", THotAreaCreation::TooSmall, false},
      {"5 x 10 is 50: kept", {0, 0, 5, 10}, {}, "B", THotAreaCreation::Created, false},
      {"overlap refused", {150, 150, 250, 250}, {kResultNo}, "C", THotAreaCreation::Refused, true},
      {"overlap accepted", {150, 150, 250, 250}, {kResultYes}, "D", THotAreaCreation::Created, true},
      {"touching edges do not overlap", {250, 100, 350, 150}, {}, "E", THotAreaCreation::Created, false},
      {"empty name cancels", {400, 400, 500, 500}, {}, "", THotAreaCreation::Cancelled, false},
  };
  for (const Case& c : cases) {
    platform.alerts.clear();
    // Assigning replaces the whole queue, so an answer left unused by one row cannot reach the
    // next.
    platform.alertAnswers.assign(c.alertAnswers.begin(), c.alertAnswers.end());
    std::string prompt;
    // The box reports true in every row, so the cancelled case comes from the empty name and not
    // from the return value.
    const auto ask = [&](const std::string& p, std::string& name) {
      prompt = p;
      name = c.name;
      return true;
    };
    const size_t before = DiagramState.MainDiagram.HotAreaList.size();
    EXPECT_EQ(CreateHotArea(0, c.r, ask), c.expected) << c.what;
    EXPECT_EQ(DiagramState.MainDiagram.HotAreaList.size(), before + (c.expected == THotAreaCreation::Created ? 1 : 0))
        << c.what;
    ASSERT_EQ(platform.alerts.size(), c.asked401 ? 1u : 0u) << c.what;
    if (c.asked401) {
      EXPECT_EQ(platform.alerts[0].text, "The area you have defined overlaps the area created for A.  Continue?");
    }
    if (c.expected == THotAreaCreation::Created || c.expected == THotAreaCreation::Cancelled) {
      EXPECT_EQ(prompt, "Enter a name for this hot area") << c.what;
    }
  }
  // Index 2 is D: the list holds A, B, D and E, because the refused, too small and cancelled rows
  // added nothing.
  const THotAreaRecord& d = DiagramState.MainDiagram.HotAreaList[2];
  EXPECT_EQ(d.Name, "D");
  EXPECT_TRUE(d.Enabled);
  EXPECT_EQ(d.ParentWindow, 0);
  EXPECT_EQ(d.Area.Left, 150);

  // An overlap is only with hot areas of the same window.
  platform.alerts.clear();
  const auto named = [](const std::string&, std::string& name) {
    name = "in child";
    return true;
  };
  const size_t helpBefore = DiagramState.MainDiagram.HelpButtons.size();
  // This is exactly A's rectangle, but with parent window 1 instead of 0, so no question may come
  // up.
  EXPECT_EQ(CreateHotArea(1, {100, 100, 200, 200}, named), THotAreaCreation::Created);
  EXPECT_TRUE(platform.alerts.empty());
  // The new window has its own Help button record, hidden.
  ASSERT_EQ(DiagramState.MainDiagram.HelpButtons.size(), helpBefore + 1);
  // The new area is last in the list, so its window number equals the list size, here 5.
  EXPECT_EQ(DiagramState.MainDiagram.HelpButtons.back().WindowNumber,
            int32_t(DiagramState.MainDiagram.HotAreaList.size()));
  EXPECT_FALSE(DiagramState.MainDiagram.HelpButtons.back().Visible);
}

// Hot areas 1, 2 and 3 in the main diagram; deleting hot area 2.
TEST_F(HotAreasTest, DeletingRenumbersEverythingAboveTheWindow) {
  AddArea("one", 0);
  AddArea("two", 0);
  AddArea("three", 0);
  Item("main", 0);
  Item("in two", 2);
  Item("in three", 3);
  Object(2);
  Object(3);
  // Two numbers in a button can need changing: the window it sits on (first argument) and, for a
  // child-window link, the target in its text. The five buttons cover a window that goes, a window
  // that moves down, and links to a later, the deleted and an earlier area.
  DiagramState.MainDiagram.ButtonList = {MakeLinkButton(2, 2, "file", "x.voq"), MakeLinkButton(3, 2, "file", "y.voq"),
                            MakeLinkButton(0, kChildWindowLink, "to three", "3"),
                            MakeLinkButton(0, kChildWindowLink, "to two", "2"),
                            MakeLinkButton(1, kChildWindowLink, "to one", "1")};
  std::vector<int32_t> freed;
  // Clears the changed state first, so that the last check shows the deletion itself set it.
  MarkDocumentUnchanged();
  // Takes the list index, 1, while the callback is given the window number, 2.
  DeleteHotAreaAndRetarget(1, [&freed](int32_t w) { freed.push_back(w); });

  EXPECT_EQ(Names(), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(freed, std::vector<int32_t>{2});
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Text, "in three");
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->WindowNumber, 2) << "window 3 became 2";
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].OwnerNumber, 2);
  // The button on window 2 went with it; the one on 3 is on 2 now; the
  // link to 3 targets 2, the link to 2 is gone, the link to 1 stays.
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 3u);
  EXPECT_EQ(DiagramState.MainDiagram.ButtonList[0].WindowNumber, 2);
  EXPECT_EQ(ButtonText(DiagramState.MainDiagram.ButtonList[0]), std::string("file") + char(1) + "y.voq");
  EXPECT_EQ(ButtonText(DiagramState.MainDiagram.ButtonList[1]), std::string("to three") + char(1) + "2");
  EXPECT_EQ(ButtonText(DiagramState.MainDiagram.ButtonList[2]), std::string("to one") + char(1) + "1");
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

TEST_F(HotAreasTest, ASubtreeGoesWithItsArea) {
  // 1 "A" in main, 2 "B" in A, 3 "C" in main, 4 "D" in B, 5 "E" in C.
  AddArea("A", 0);
  AddArea("B", 1);
  AddArea("C", 0);
  AddArea("D", 2);
  AddArea("E", 3);
  Item("in D", 4);
  Item("in E", 5);
  std::vector<int32_t> freed;
  // Windows 1, 2 and 4 go, so C moves from 3 to 1 and E from 5 to 2. The callback must report the
  // numbers the windows had before the deletion; with the highest going first, the lower ones are
  // still unchanged when their turn comes.
  DeleteHotArea(0, [&freed](int32_t w) { freed.push_back(w); });
  EXPECT_EQ(Names(), (std::vector<std::string>{"C", "E"}));
  EXPECT_EQ(Parents(), (std::vector<int32_t>{0, 1})) << "E lies in C, now window 1";
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "in E");
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->WindowNumber, 2);
  // D (4) went first, then B (2), then A (1).
  EXPECT_EQ(freed, (std::vector<int32_t>{4, 2, 1}));
}

TEST_F(HotAreasTest, AChildBeforeItsParentInTheListIsDeletedToo) {
  // "Accessed from" can put a hot area into a window made after it.
  AddArea("inner", 2);
  AddArea("outer", 0);
  AddArea("other", 0);
  Item("in other", 3);
  // Deleting inner first moves outer from index 1 to index 0. An index kept from the start would
  // then point at "other" and delete the wrong area.
  DeleteHotArea(1);
  EXPECT_EQ(Names(), std::vector<std::string>{"other"});
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->WindowNumber, 1);
}

TEST_F(HotAreasTest, LinksAreRetargetedByNameToTheFirstOfThatName) {
  AddArea("gone", 0);
  AddArea("twin", 0);
  AddArea("twin", 0);
  DiagramState.MainDiagram.ButtonList = {MakeLinkButton(0, kChildWindowLink, "second twin", "3"),
                            MakeLinkButton(0, kChildWindowLink, "first twin", "2")};
  // After the deletion the twins are windows 1 and 2. The link to old window 3 would be 2 by plain
  // renumbering, but the lookup by name stops at the first "twin", so both links end at 1.
  DeleteHotAreaAndRetarget(0);
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 2u);
  EXPECT_EQ(ButtonText(DiagramState.MainDiagram.ButtonList[0]), std::string("second twin") + char(1) + "1");
  EXPECT_EQ(ButtonText(DiagramState.MainDiagram.ButtonList[1]), std::string("first twin") + char(1) + "1");
}

// Link targets that name no hot area cannot be looked up by name: they go
// like links to the deleted area, and nothing indexes past the list (the
// sanitizer build checks the reads).
TEST_F(HotAreasTest, LinksToNoHotAreaAreDropped) {
  AddArea("one", 0);
  AddArea("two", 0);
  // "words" holds the name of an existing area, yet a target must be a number. "huge" does not fit
  // in 32 bits. The model file button has the same target text as "far" but another link kind, so
  // its 7 is not a window number.
  DiagramState.MainDiagram.ButtonList = {MakeLinkButton(0, kChildWindowLink, "far", "7"),
                            MakeLinkButton(0, kChildWindowLink, "zero", "0"),
                            MakeLinkButton(0, kChildWindowLink, "negative", "-1"),
                            MakeLinkButton(0, kChildWindowLink, "words", "two"),
                            MakeLinkButton(0, kChildWindowLink, "empty", ""),
                            MakeLinkButton(0, kChildWindowLink, "huge", "99999999999"),
                            MakeLinkButton(0, 2, "a model file", "7"),
                            MakeLinkButton(0, kChildWindowLink, "good", "2")};
  DeleteHotAreaAndRetarget(0);
  ASSERT_EQ(DiagramState.MainDiagram.ButtonList.size(), 2u);
  EXPECT_EQ(ButtonText(DiagramState.MainDiagram.ButtonList[0]), std::string("a model file") + char(1) + "7")
      << "other link kinds keep their targets";
  EXPECT_EQ(ButtonText(DiagramState.MainDiagram.ButtonList[1]), std::string("good") + char(1) + "1");
}

TEST_F(HotAreasTest, DisposingContentsKeepsOtherWindows) {
  AddArea("one", 0);
  THotAreaRecord& h = DiagramState.MainDiagram.HotAreaList[0];
  // A head plus one zero byte is an entry with an empty text; the marker at +61 tells the two
  // entries apart.
  TDiagramKeptEntry picture(kDiagramEntryHeadSize + 1, 0);
  picture[61] = 0xFE;  // -2
  picture[62] = 0xFF;
  TDiagramKeptEntry navigation(kDiagramEntryHeadSize + 1, 0);
  navigation[61] = 0xFD;  // -3
  navigation[62] = 0xFF;
  h.Stored = {navigation, picture};
  TDiagramItemRecord* inOne = Item("in one", 1);
  Item("main", 0);
  Object(1);
  Object(0);
  // Both pointers refer to the item about to be removed, so they must be cleared with it or they
  // would dangle.
  DiagramState.MainDiagram.EditItem = inOne;
  DiagramState.MainDiagram.CurrentItem = inOne;
  DisposeHotAreaContents(h, 1);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, "main");
  EXPECT_EQ(DiagramState.MainDiagram.EditItem, nullptr);
  EXPECT_EQ(DiagramState.MainDiagram.CurrentItem, nullptr);
  ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
  EXPECT_EQ(DiagramState.MainDiagram.ObjectList[0].OwnerNumber, 0);
  ASSERT_EQ(h.Stored.size(), 1u) << "the picture went, the navigation buttons stay";
  EXPECT_EQ(h.Stored[0][61], 0xFD);
}

TEST_F(HotAreasTest, TheModifyDialogOffersWindowsOutsideItsOwnSubtree) {
  AddArea("A", 0, {1, 2, 11, 22});
  AddArea("B", 1);
  AddArea("C", 0);
  // Takes a list index, so 0 is window 1. The boxes show a size instead of the far corner: 11 - 1
  // = 10 and 22 - 2 = 20.
  const TModifyHotAreaFields f = ModifyHotAreaFields(0);
  EXPECT_EQ(f.Name, "A");
  EXPECT_EQ(f.Left, "1");
  EXPECT_EQ(f.Top, "2");
  EXPECT_EQ(f.Width, "10");
  EXPECT_EQ(f.Height, "20");
  // A in its own window or in B (inside A) could never be reached again.
  EXPECT_EQ(f.AccessedFromCaptions, (std::vector<std::string>{"Main Diagram Window", "C"}));
  // The index in the box is not a window number: C is second in the list but stands for window 3,
  // because A and B are left out.
  EXPECT_EQ(f.AccessedFromValues, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(f.AccessedFromIndex, 0);
  EXPECT_EQ(ModifyHotAreaFields(1).AccessedFromIndex, 1) << "B is accessed from A";
}

TEST_F(HotAreasTest, TheModifyDialogRefusesBoxesWithoutWholeNumbers) {
  AddArea("A", 0, {1, 2, 11, 22});
  AddArea("C", 0);
  struct Case {
    const char* left;
    const char* top;
    const char* width;
    const char* height;
    THotAreaField refused;
  };
  // "2e1" is refused although it equals 20. 30000 and 5000 each fit a signed 16-bit word, but the
  // right edge, 35000, does not, and the width is blamed. A trailing space is accepted. That row
  // must stay last, since it renames the area and the refused rows expect the name "A".
  const Case cases[] = {
      {"1.5", "2", "10", "20", THotAreaField::Left}, {"", "2", "10", "20", THotAreaField::Left},
      {"1", "2e1", "10", "20", THotAreaField::Top},  {"1", "2", "ten", "20", THotAreaField::Width},
      {"1", "2", "10", "40000", THotAreaField::Height}, {"30000", "2", "5000", "20", THotAreaField::Width},
      {"1", "2", "10", "20 ", THotAreaField::None},
  };
  for (const Case& c : cases) {
    TModifyHotAreaFields f = ModifyHotAreaFields(0);
    f.Name = "renamed";
    f.Left = c.left;
    f.Top = c.top;
    f.Width = c.width;
    f.Height = c.height;
    EXPECT_EQ(ApplyModifyHotArea(0, f), c.refused) << c.left << "," << c.top << "," << c.width << "," << c.height;
    if (c.refused != THotAreaField::None) {
      EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].Name, "A") << "nothing changes";
    }
  }
  const THotAreaRecord& h = DiagramState.MainDiagram.HotAreaList[0];
  EXPECT_EQ(h.Name, "renamed");
  EXPECT_EQ(h.Area.Right, 11);
  EXPECT_EQ(h.Area.Bottom, 22);

  // "Accessed from" C moves A into window 2.
  TModifyHotAreaFields f = ModifyHotAreaFields(0);
  // A itself is not offered, so the choices are windows 0 and 2, and index 1 means window 2.
  f.AccessedFromIndex = 1;
  f.Enabled = false;
  bool moved = false;
  EXPECT_EQ(ApplyModifyHotArea(0, f, &moved), THotAreaField::None);
  EXPECT_TRUE(moved);
  EXPECT_EQ(DiagramState.MainDiagram.HotAreaList[0].ParentWindow, 2);
  EXPECT_FALSE(DiagramState.MainDiagram.HotAreaList[0].Enabled);
}

}  // namespace
}  // namespace voq
