// The fixed buttons' records: a child window's Calculate entry kept with
// its hot area, the go-to and up-a-level buttons in the navigation entry,
// the outline of a fixed button dragged in edit mode, and the Calculate
// button's show/hide toggle.
#include "diagram/fixed_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/hot_areas.h"

namespace voq {
namespace fixed_buttons_test {

// A face 7 pixels a character: a caption's width is 7 x (length + 4).
int32_t Width(const std::string& s) { return int32_t(s.size()) * 7; }

void Put16(TDiagramKeptEntry& e, size_t at, int32_t v) {
  e[at] = uint8_t(v & 0xFF);
  e[at + 1] = uint8_t((v >> 8) & 0xFF);
}
int32_t Get16(const TDiagramKeptEntry& e, size_t at) { return int16_t(uint16_t(e[at] | e[at + 1] << 8)); }

TDiagramKeptEntry WithText(TDiagramKeptEntry e, const std::string& text) {
  e[73] = uint8_t(text.size());
  e.push_back(uint8_t(text.size()));
  e.insert(e.end(), text.begin(), text.end());
  return e;
}

// A child window's Calculate entry as a document holds it, byte by byte.
TDiagramKeptEntry CalcEntry(int32_t window, int32_t action, int32_t table, bool glyph, bool hidden, bool skip,
                            const std::string& caption) {
  TDiagramKeptEntry e(kDiagramEntryHeadSize, 0);
  e[0] = 3;
  Put16(e, 1, action);
  Put16(e, 3, table);
  Put16(e, 19, 30);  // left, top, right, bottom
  Put16(e, 21, 40);
  Put16(e, 23, 130);
  Put16(e, 25, 65);
  Put16(e, 27, 300);  // the child's tool bar
  Put16(e, 29, 15);
  Put16(e, 31, 330);
  Put16(e, 33, 40);
  e[50] = 1;
  e[51] = glyph ? 0 : 1;
  Put16(e, 61, window);
  e[67] = hidden ? 1 : 0;
  e[68] = skip ? 0 : 1;
  return WithText(e, caption);
}

TDiagramKeptEntry NavigationEntry(const std::string& text) {
  TDiagramKeptEntry e(kDiagramEntryHeadSize, 0);
  Put16(e, 3, -1);
  Put16(e, 19, 200);
  Put16(e, 21, 150);
  Put16(e, 23, 260);
  Put16(e, 25, 175);
  e[50] = 1;     // the child's tool bar shown
  Put16(e, 55, 321);  // and its place
  Put16(e, 61, -3);
  return WithText(e, text);
}

TDiagramKeptEntry PictureEntry() {
  TDiagramKeptEntry e(kDiagramEntryHeadSize, 0);
  Put16(e, 61, -2);
  e = WithText(e, "DOC_1.WMF");
  for (uint8_t b : {16, 0, 0, 0}) e.push_back(b);
  return e;
}

TEST(ChildCalculateButton, ItsEntryBecomesTheRecordAndIsWrittenBackByteForByte) {
  struct Case {
    int32_t action, table;
    bool glyph, hidden, skip;
    const char* caption;
  };
  const Case cases[] = {
      {3, 2, false, true, true, "Run"},         // Min/Max Table over tab 2, no glyph, hidden
      {0, 0, true, false, false, "Calculate"},  // Solve with its glyph, shown, confirmations asked
      {1, 0, true, false, true, ""},            // no caption
  };
  for (const Case& c : cases) {
    const TDiagramKeptEntry stored = CalcEntry(2, c.action, c.table, c.glyph, c.hidden, c.skip, c.caption);
    THotAreaRecord area;
    ASSERT_TRUE(TakeChildWindowEntry(area, stored)) << c.caption;
    EXPECT_TRUE(area.Stored.empty()) << "the Calculate entry is no kept entry";
    const TCalcButtonRecord& r = area.CalcButton;
    EXPECT_EQ(r.Action, c.action);
    EXPECT_EQ(r.CalcTableIndex, c.table);
    EXPECT_EQ(r.HasGlyph, c.glyph);
    EXPECT_EQ(r.Visible, !c.hidden);
    EXPECT_EQ(r.CalcSkipConfirmations, c.skip);
    EXPECT_EQ(r.Caption, c.caption);
    EXPECT_EQ(r.Bounds.Left, 30);
    EXPECT_EQ(r.Bounds.Top, 40);
    EXPECT_EQ(r.Bounds.Width, 100);
    EXPECT_EQ(r.Bounds.Height, 25);
    // Written back as hot area 2 it is the very same entry, after the
    // hot-area entry.
    const std::vector<TDiagramKeptEntry> written = HotAreaEntries(area, 2);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1], stored) << c.caption;
    // Renumbered, only its window number (+61) changes.
    TDiagramKeptEntry moved = stored;
    Put16(moved, 61, 1);
    EXPECT_EQ(HotAreaEntries(area, 1)[1], moved) << c.caption;
  }
}

TEST(ChildCalculateButton, EntriesOfTheChildWindowKeepTheirOrderAndANewHotAreaGetsAHiddenButton) {
  THotAreaRecord area;
  area.Name = "Pump";
  const TDiagramKeptEntry navigation = NavigationEntry(std::string("Down") + char(1) + "Up");
  const TDiagramKeptEntry picture = PictureEntry();
  ASSERT_TRUE(TakeChildWindowEntry(area, navigation));
  ASSERT_TRUE(TakeChildWindowEntry(area, picture));
  ASSERT_TRUE(TakeChildWindowEntry(area, CalcEntry(1, 0, 0, true, false, false, "Go")));
  const std::vector<TDiagramKeptEntry> written = HotAreaEntries(area, 1);
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[1], navigation);
  EXPECT_EQ(written[2], picture);
  EXPECT_EQ(written[3][0], 3) << "the Calculate entry comes last";

  // A damaged Calculate entry (its text cut short) is refused.
  TDiagramKeptEntry cut = CalcEntry(1, 0, 0, true, false, false, "Calculate");
  cut.resize(cut.size() - 3);
  THotAreaRecord damaged;
  EXPECT_FALSE(TakeChildWindowEntry(damaged, cut));

  // A hot area made in the window has a hidden Calculate button at its
  // default place, stored with its window number.
  THotAreaRecord made;
  const std::vector<TDiagramKeptEntry> fresh = HotAreaEntries(made, 3);
  ASSERT_EQ(fresh.size(), 2u);
  const TDiagramKeptEntry& calc = fresh[1];
  EXPECT_EQ(calc[0], 3);
  EXPECT_EQ(Get16(calc, 19), 140);
  EXPECT_EQ(Get16(calc, 21), 80);
  EXPECT_EQ(Get16(calc, 61), 3);
  EXPECT_EQ(calc[67], 1) << "hidden";
  EXPECT_EQ(std::string(calc.begin() + 76, calc.end()), "Calculate");
}

TEST(NavigationButtons, CaptionsAndPlacesInTheNavigationEntry) {
  THotAreaRecord area;
  area.Stored = {NavigationEntry(std::string("Down") + char(1) + "Up"), PictureEntry()};
  TNavigationButtons nav = NavigationButtons(area);
  EXPECT_EQ(nav.GotoCaption, "Down");
  EXPECT_EQ(nav.UpCaption, "Up");
  EXPECT_EQ(nav.GotoButtonPos.Left, 200);
  EXPECT_EQ(nav.GotoButtonPos.Bottom, 175);
  EXPECT_EQ(nav.UpButtonPos.Left, 0) << "the up-a-level button was never placed";

  nav.UpCaption = "Back";
  nav.UpButtonPos = {40, 160, 120, 185};
  SetNavigationButtons(area, nav);
  ASSERT_EQ(area.Stored.size(), 2u);
  const TDiagramKeptEntry& e = area.Stored[0];
  EXPECT_EQ(Get16(e, 27), 40);
  EXPECT_EQ(Get16(e, 29), 160);
  EXPECT_EQ(Get16(e, 31), 120);
  EXPECT_EQ(Get16(e, 33), 185);
  EXPECT_EQ(Get16(e, 19), 200) << "the go-to button stays";
  EXPECT_EQ(e[50], 1) << "bytes the buttons do not name are kept";
  EXPECT_EQ(Get16(e, 55), 321);
  EXPECT_EQ(Get16(e, 73), 9);
  EXPECT_EQ(std::string(e.begin() + 76, e.end()), std::string("Down") + char(1) + "Back");
  EXPECT_EQ(area.Stored[1], PictureEntry());
}

TEST(NavigationButtons, AHotAreaWithoutTheEntryGetsOneBeforeItsPicture) {
  THotAreaRecord area;
  area.ParentWindow = 2;
  area.ToolBarVisible = true;
  area.ToolBarLeft = 280;
  area.ToolBarTop = 12;
  area.Stored = {PictureEntry()};
  const TNavigationButtons defaults = NavigationButtons(area);
  EXPECT_EQ(defaults.GotoCaption, "Home");
  EXPECT_EQ(defaults.UpCaption, "Up a Level");
  TNavigationButtons nav = defaults;
  nav.GotoCaption = "Main";
  SetNavigationButtons(area, nav);
  ASSERT_EQ(area.Stored.size(), 2u);
  const TDiagramKeptEntry& e = area.Stored[0];
  EXPECT_EQ(Get16(e, 61), -3);
  EXPECT_EQ(Get16(e, 1), 2);
  EXPECT_EQ(Get16(e, 3), -1);
  EXPECT_EQ(e[50], 1);
  EXPECT_EQ(Get16(e, 55), 280);
  EXPECT_EQ(Get16(e, 57), 12);
  EXPECT_EQ(Get16(e, 19), 0) << "not placed: the default corner";
  EXPECT_EQ(NavigationButtons(area).GotoCaption, "Main");
  EXPECT_EQ(area.Stored[1], PictureEntry());
  // An empty stored caption reads as the default one.
  area.Stored = {NavigationEntry(std::string(1, char(1)))};
  EXPECT_EQ(NavigationButtons(area).GotoCaption, "Home");
  EXPECT_EQ(NavigationButtons(area).UpCaption, "Up a Level");
}

TEST(FixedButtonDrag, TheFrameFollowsTheMouseOnlyInEditMode) {
  const TButtonBounds bounds{140, 80, 90, 25};
  TFixedButtonDrag drag;
  StartFixedButtonDrag(drag, bounds, 150, 90, true);
  MoveFixedButtonDrag(drag, 160, 95);
  MoveFixedButtonDrag(drag, 175, 70);  // (+25, -20) in all
  EXPECT_EQ(drag.Frame.Left, 165);
  EXPECT_EQ(drag.Frame.Top, 60);
  TButtonBounds moved = bounds;
  EXPECT_TRUE(FinishFixedButtonDrag(drag, true, moved));
  EXPECT_EQ(moved.Left, 165);
  EXPECT_EQ(moved.Top, 60);
  EXPECT_EQ(moved.Width, 90) << "the size stays";
  EXPECT_FALSE(drag.Dragging);

  // Outside edit mode nothing moves; edit mode left before the release
  // leaves the button where it was.
  TFixedButtonDrag idle;
  StartFixedButtonDrag(idle, bounds, 150, 90, false);
  MoveFixedButtonDrag(idle, 200, 200);
  TButtonBounds same = bounds;
  EXPECT_FALSE(FinishFixedButtonDrag(idle, false, same));
  EXPECT_EQ(same.Left, 140);
  TFixedButtonDrag left;
  StartFixedButtonDrag(left, bounds, 150, 90, true);
  MoveFixedButtonDrag(left, 200, 200);
  EXPECT_FALSE(FinishFixedButtonDrag(left, false, same));
  EXPECT_EQ(same.Left, 140);
}

TEST(FixedButtonDrag, TheOutline) {
  struct Case {
    TButtonBounds frame;
    int32_t scrollX, scrollY;
    THotAreaRect outline;
  };
  const Case cases[] = {
      {{140, 80, 90, 25}, 0, 0, {140, 80, 230, 105}},
      {{140, 80, 90, 25}, 30, 50, {110, 30, 200, 55}},  // the scroll position taken off
      {{140, 80, 2, 25}, 0, 0, {137, 80, 145, 105}},    // narrower than 4: 3 more each side
      {{140, 80, 90, 4}, 0, 0, {140, 77, 230, 87}},     // lower than 5: 3 more each side
      {{140, 80, -20, -10}, 0, 0, {120, 70, 140, 80}},  // normalised
  };
  for (const Case& c : cases) {
    const THotAreaRect r = DragOutline(c.frame, c.scrollX, c.scrollY);
    EXPECT_EQ(r.Left, c.outline.Left) << c.frame.Width << "x" << c.frame.Height;
    EXPECT_EQ(r.Top, c.outline.Top) << c.frame.Width << "x" << c.frame.Height;
    EXPECT_EQ(r.Right, c.outline.Right) << c.frame.Width << "x" << c.frame.Height;
    EXPECT_EQ(r.Bottom, c.outline.Bottom) << c.frame.Width << "x" << c.frame.Height;
  }
}

TEST(CalcButtonToggle, ShownInsideTheClientArea) {
  struct Case {
    TButtonBounds before;
    bool visible;
    TButtonBounds after;
  };
  // Client area 400 x 200; "Calculate" with its glyph is 7 x 13 + 20 = 111.
  const Case cases[] = {
      {{140, 80, 90, 30}, false, {140, 80, 90, 25}},    // inside: the height becomes 25
      {{350, 80, 90, 25}, false, {289, 80, 111, 25}},   // beyond the right edge: to it, at the caption's width
      {{140, 190, 90, 25}, false, {140, 175, 90, 25}},  // below the bottom: up to it
      {{-15, -4, 90, 25}, true, {0, 0, 90, 25}},        // negative coordinates become 0
  };
  for (const Case& c : cases) {
    TCalcButtonRecord calc;
    calc.Bounds = c.before;
    calc.Visible = c.visible;
    ToggleCalcButton(calc, 400, 200, Width);
    EXPECT_EQ(calc.Visible, !c.visible);
    EXPECT_EQ(calc.Bounds.Left, c.after.Left) << c.before.Left << "," << c.before.Top;
    EXPECT_EQ(calc.Bounds.Top, c.after.Top) << c.before.Left << "," << c.before.Top;
    EXPECT_EQ(calc.Bounds.Width, c.after.Width) << c.before.Left << "," << c.before.Top;
    EXPECT_EQ(calc.Bounds.Height, c.after.Height) << c.before.Left << "," << c.before.Top;
  }
}

}  // namespace fixed_buttons_test
}  // namespace voq
