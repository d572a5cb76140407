// The print selection dialog's check list: captions by mode, All and None,
// the click rule for an item's text, and the state OK and Cancel return.
#include "output/print_select_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace voq {
namespace {

TEST(PrintSelectModel, CaptionAndHelpContextByMode) {
  struct Case {
    int32_t mode;
    std::string caption;
    int32_t help;
  } cases[] = {
      {2, "Select Solution Windows to print", 0},
      {4, "Select Parametric Tables to print", 0},
      {6, "Select Lookup Tables to print", 174},
      {7, "Select Diagram Windows to print", 0},
      {9, "Select Plots to print", 0},
      {10, "Select Integral Tables to print", 0},
      {999, "Indicate files in \\USERLIB that automatically load", -1},
      {3, "", 0},
  };
  for (const Case& c : cases) {
    const TPrintSelectModeInfo info = PrintSelectModeInfo(c.mode);
    EXPECT_EQ(info.Caption, c.caption) << c.mode;
    EXPECT_EQ(info.HelpContext, c.help) << c.mode;
  }
  EXPECT_EQ(PlotSelectItemName("", 3), "Plot 3");
  EXPECT_EQ(PlotSelectItemName("T-s", 3), "T-s");
}

TEST(PrintSelectModel, ResultStateCountsChecks) {
  struct Case {
    int32_t checked, items;
    uint8_t state;
  } cases[] = {{0, 0, 0}, {0, 3, 0}, {1, 3, 2}, {2, 3, 2}, {3, 3, 1}, {1, 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(PrintSelectResultState(c.checked, c.items), c.state) << c.checked << " of " << c.items;
}

TEST(PrintSelectModel, DiagramWindowsWithOnlyTheSecondChildChecked) {
  // Mode 7: the main diagram first, then three child windows.
  TPrintSelectList list;
  list.Fill({"Main Diagram Window", "A", "B", "C"}, {true, true, true, true});
  list.None();
  list.SetChecked(2, true);
  EXPECT_EQ(list.OkResultState(), 2);
  EXPECT_EQ(list.Checks(), (std::vector<bool>{false, false, true, false}));
}

TEST(PrintSelectModel, AllAndNone) {
  TPrintSelectList list;
  list.Fill({"PAR1", "PAR2"}, {false, true});
  list.All();
  EXPECT_EQ(list.OkResultState(), 1);
  list.None();
  EXPECT_EQ(list.OkResultState(), 0);
}

TEST(PrintSelectModel, CancelRestoresTheChecksAndTheStateAtOpening) {
  struct Case {
    std::vector<bool> atOpen;
    uint8_t state;
  } cases[] = {
      {{true, false, true}, 2},
      {{true, true, true}, 1},
      {{false, false, false}, 0},
  };
  for (const Case& c : cases) {
    TPrintSelectList list;
    list.Fill({"a", "b", "c"}, c.atOpen);
    EXPECT_EQ(list.CheckedAtOpen(), std::count(c.atOpen.begin(), c.atOpen.end(), true));
    list.None();
    list.SetChecked(1, true);
    EXPECT_EQ(list.Cancel(), c.state);
    EXPECT_EQ(list.Checks(), c.atOpen);
  }
}

TEST(PrintSelectModel, TextClickTogglesOnlyAwayFromACheckMarkClick) {
  struct Case {
    int64_t sinceCheck;
    int32_t x;
    bool toggles;
  } cases[] = {
      {101, 17, true},
      {100, 17, false},  // the same click as the check mark's
      {101, 16, false},  // on the check mark
      {5000, 40, true},
  };
  for (const Case& c : cases) {
    TPrintSelectList list;
    list.Fill({"a"}, {false});
    list.CheckMarkClicked(1000);
    list.MousePressed(c.x);
    EXPECT_EQ(list.TextClicked(0, 1000 + c.sinceCheck), c.toggles) << c.sinceCheck << " ms, x " << c.x;
    EXPECT_EQ(list.Checks()[0], c.toggles);
  }
  // Right after filling the list no check mark was clicked.
  TPrintSelectList fresh;
  fresh.Fill({"a", "b"}, {});
  fresh.MousePressed(30);
  EXPECT_TRUE(fresh.TextClicked(1, 200));
  EXPECT_FALSE(fresh.TextClicked(5, 400));  // no such item
  EXPECT_EQ(fresh.Checks(), (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace voq
