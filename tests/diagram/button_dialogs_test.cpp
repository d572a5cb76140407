// What the link and Calculate dialogs show when they open and what OK
// returns.
#include "diagram/button_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/diagram_buttons.h"
#include "diagram/hot_areas.h"

namespace voq {
namespace {

// None of the three kinds is a valid link kind, and Activate treats each as a button not yet set
// up: it replaces the kind with a program link, fills in the proposals and hides Delete. With two
// hot areas the first is preselected.
TEST(LinkDialogModel, NewLinkProposesLinkProgramAndImageTwo) {
  for (int32_t kind : {-1, 11, -5}) {
    TLinkDialogModel m;
    m.LinkKind = kind;
    m.Activate({"Pump", "Valve"});
    EXPECT_EQ(m.Caption, "Link");
    EXPECT_EQ(m.LinkKind, kProgramLink);
    EXPECT_EQ(m.ImageIndex, 2);
    EXPECT_FALSE(m.DeleteShown);
    EXPECT_TRUE(m.ChildWindowEnabled);
    EXPECT_EQ(m.ChildSelection, 0);
    EXPECT_EQ(m.ModelFileText, "*.VOQ");
    EXPECT_EQ(m.MacroText, "*.VMF : Par1, Par2, ....");
  }
}

TEST(LinkDialogModel, ReopenedButtonsFillTheirKindsField) {
  struct Case {
    int32_t kind;
    std::string target;
    std::vector<std::string> areas;
    // Counts from 0 while the stored target counts from 1: target "2" of three areas selects index
    // 1 and is returned as "2" again. -1 means nothing is selected.
    int32_t childSelection;
    // Differs from kind in one row: a child window link with no hot areas left falls back to a
    // program link.
    int32_t kindAfter;
    std::string targetAfterOk;
  };
  const Case cases[] = {
      {kProgramLink, "/usr/bin/xterm", {}, -1, 1, "/usr/bin/xterm"},
      {kModelFileLink, "pump.voq", {}, -1, 2, "pump.voq"},
      {kDistributableModelLink, "3", {}, -1, 3, "3"},
      {kDistributableModelLink, "9", {}, -1, 3, "1"},  // outside 1..5
      {kChildWindowLink, "2", {"A", "B", "C"}, 1, 4, "2"},
      // Its window is gone, or no hot area is left: nothing is selected
      // and nothing indexed past the list.
      {kChildWindowLink, "5", {"A", "B"}, -1, 4, ""},
      {kChildWindowLink, "x", {"A"}, -1, 4, ""},
      {kChildWindowLink, "1", {}, -1, kProgramLink, ""},
      {kMacroLink, "RUN.VMF : A", {}, -1, 5, "RUN.VMF : A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SCOPED_TRACE(c.target);
    TLinkDialogModel m;
    m.LinkKind = c.kind;
    m.LinkTarget = c.target;
    m.Caption = "Go";
    // Caption and image differ from the "Link" and 2 proposed for a new link, so a reopened button
    // that lost its own values would be noticed.
    m.ImageIndex = 7;
    m.Activate(c.areas);
    EXPECT_TRUE(m.DeleteShown);
    EXPECT_EQ(m.Caption, "Go");
    EXPECT_EQ(m.ImageIndex, 7);
    EXPECT_EQ(m.ChildSelection, c.childSelection);
    EXPECT_EQ(m.LinkKind, c.kindAfter);
    EXPECT_EQ(m.MacroBrowseEnabled, c.kind == kMacroLink);
    // After the fallback TargetOfKind would answer for the program link, so the row's target is
    // compared only when the kind was kept.
    if (c.kindAfter == c.kind) {
      EXPECT_EQ(m.TargetOfKind(), c.targetAfterOk);
    }
  }
}

TEST(LinkDialogModel, BrowseFilters) {
  EXPECT_EQ(LinkBrowseFilter(kModelFileLink).Filter, "VOQ files (.VOQ)|*.VOQ");
  EXPECT_EQ(LinkBrowseFilter(kMacroLink).DefaultExtension, "VMF");
  // Programs here carry no extension: any file may be chosen.
  EXPECT_EQ(LinkBrowseFilter(kProgramLink).Filter.find(".EXE"), std::string::npos);
  // These two kinds store a number, not a file name, so there is nothing to browse for and the
  // filter is empty.
  EXPECT_TRUE(LinkBrowseFilter(kDistributableModelLink).Filter.empty());
  EXPECT_TRUE(LinkBrowseFilter(kChildWindowLink).Filter.empty());
}

// The first entry stands for no table or for all of them, which puts each table one place lower in
// the list: current table 2, counted from 0, is entry 3 of the four. The list is enabled for three
// tables but not for none or one, and a single table is selected itself, not the "All" entry.
TEST(CalcTableList, EntriesAndEnabledState) {
  const TCalcTableList none = CalcTableEntries({}, 0);
  EXPECT_EQ(none.Entries, std::vector<std::string>{"No Parametric Table"});
  EXPECT_EQ(none.Selected, 0);
  EXPECT_FALSE(none.Enabled);

  const TCalcTableList one = CalcTableEntries({"Table 1"}, 0);
  EXPECT_EQ(one.Entries, (std::vector<std::string>{"All Parametric Tables", "Table 1"}));
  EXPECT_EQ(one.Selected, 1);
  EXPECT_FALSE(one.Enabled);

  const TCalcTableList three = CalcTableEntries({"A", "B", "C"}, 2);
  EXPECT_EQ(three.Entries.size(), 4u);
  EXPECT_EQ(three.Selected, 3);
  EXPECT_TRUE(three.Enabled);
}

}  // namespace
}  // namespace voq
