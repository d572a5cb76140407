// The Plot window's tab rules without the window: the tab dialog's rename,
// move, duplicate and delete, the renumbering of the Diagram's show-plot
// buttons, the caption.
#include "plots/plot_tabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

// The Diagram's show-plot buttons: one plot number per button.
class FakeDiagram : public DiagramPlotLinks {
 public:
  // Buttons are indexed from 0, while the targets they hold are plot numbers counted from 1.
  int32_t ShowPlotButtonCount() override { return static_cast<int32_t>(Buttons.size()); }
  int32_t ShowPlotButtonTarget(int32_t i) override { return Buttons[static_cast<size_t>(i)]; }
  // Writes are counted as well as stored, so a test can tell an untouched button from one
  // rewritten with the same number.
  void SetShowPlotButtonTarget(int32_t i, int32_t plot) override {
    Buttons[static_cast<size_t>(i)] = plot;
    ++Sets;
  }
  // Only records the number and leaves Buttons alone, so tests of deletion read Dropped instead.
  void DropDiagramPlotLinks(int32_t n) override { Dropped.push_back(n); }
  std::vector<int32_t> Buttons;
  std::vector<int32_t> Dropped;
  int Sets = 0;
};

// The dialog's answer, and what it was shown.
class FakeTabDialog : public PlotTabDialog {
 public:
  // Title and position go both ways. What was passed in is recorded first, because the answer 1
  // overwrites both; with other answers they go back unchanged. The tests use 1 to accept, 2 to
  // cancel, 4 to duplicate and 6 to delete.
  int32_t TabInfo(const std::string& caption, std::string& title, int32_t& position, int32_t tabCount) override {
    Caption = caption;
    ShownTitle = title;
    ShownPosition = position;
    ShownCount = tabCount;
    if (Result == 1) {
      title = NewTitle;
      position = NewPosition;
    }
    return Result;
  }
  // Cancel unless a test says otherwise, so a press with an unprepared dialog only shows what it
  // was given.
  int32_t Result = 2;
  std::string NewTitle;
  int32_t NewPosition = 1;
  std::string Caption, ShownTitle;
  int32_t ShownPosition = 0, ShownCount = 0;
};

// The plots under test live in the global PlotsState, so it is reset on both sides of each test.
class PlotTabsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    SetDiagramPlotLinks(&diagram_);
  }
  void TearDown() override {
    // The global link points at a member of this fixture and has to be cleared before the fixture
    // is destroyed.
    SetDiagramPlotLinks(nullptr);
    ResetPlotsState();
  }
  // n plots "Plot 1" ... each with one curve and one text item, plot 1 shown.
  void MakePlots(int n) {
    // An ASSERT in a helper returns from the helper only, so a failed creation ends this loop but
    // not the calling test.
    for (int k = 0; k < n; ++k) {
      TPlotRecord* p = CreateMPRPtr();
      ASSERT_NE(p, nullptr);
      auto* c = new TPlotLineRecord;
      c->CurveNumber = 1;
      c->XMax = 10;
      c->YMax = 10;
      c->XValues = {1, 2};
      c->YValues = {3, 4};
      c->NPoints = 2;
      p->Axes.FirstCurve = c;
      auto t = std::make_unique<TPlotTextRecord>();
      t->Text = "label " + std::to_string(k + 1);
      p->TextItems.push_back(std::move(t));
    }
    // The tests start from plot 1 as the shown one; a press writes the working copy back to the
    // shown plot.
    ShowPlot(1);
  }
  // Read from the stored list rather than the working copy, so the result gives both the names and
  // their order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& p : PlotsState.PlotList) names.push_back(p->PlotName);
    return names;
  }
  FakeDiagram diagram_;
  FakeTabDialog dialog_;
};

TEST_F(PlotTabsTest, DialogShowsThePressedTabAfterWritingBackTheShownOne) {
  MakePlots(3);
  PlotsState.PlotWorkingCopy.Axes.FrameRect.Left = 61;  // an edit of plot 1 not yet written back
  // Tabs are pressed by index from 0, so 1 is plot 2. The order matters: the edit goes back to
  // plot 1 before plot 2 replaces it in the working copy. Plot 2 stays current even though the
  // dialog was cancelled.
  const TPlotTabOutcome outcome = PlotTabRightPress(1, dialog_);  // Cancel
  EXPECT_FALSE(outcome.DocumentChanged);
  EXPECT_EQ(PlotsState.PlotList[0]->Axes.FrameRect.Left, 61);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_EQ(dialog_.Caption, "Information for Plot 2");
  EXPECT_EQ(dialog_.ShownTitle, "Plot 2");
  EXPECT_EQ(dialog_.ShownPosition, 2);
  EXPECT_EQ(dialog_.ShownCount, 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Plot 1", "Plot 2", "Plot 3"}));
}

TEST_F(PlotTabsTest, RenameToEmptyTitleCaptionsWithThePlotNumber) {
  MakePlots(2);
  dialog_.Result = 1;
  dialog_.NewTitle = "";
  dialog_.NewPosition = 1;
  EXPECT_TRUE(PlotTabRightPress(0, dialog_).DocumentChanged);
  // The empty title is stored as it is; the number appears only in the caption built from it.
  EXPECT_EQ(PlotsState.PlotList[0]->PlotName, "");
  EXPECT_EQ(PlotWindowCaption(), "Plot Window 1");
  dialog_.NewTitle = std::string(90, 'p');  // cut to 80 characters
  PlotTabRightPress(0, dialog_);
  EXPECT_EQ(PlotsState.PlotList[0]->PlotName, std::string(80, 'p'));
  EXPECT_EQ(PlotWindowCaption(), std::string(80, 'p'));
}

TEST_F(PlotTabsTest, MovingTheLastPlotFirstRenumbersPlotsAndShowPlotButtons) {
  MakePlots(3);
  // Buttons on plots 3, 1, 2 and 3: each renumbered once in the pass.
  diagram_.Buttons = {3, 1, 2, 3};
  dialog_.Result = 1;
  dialog_.NewTitle = "Plot 3";
  dialog_.NewPosition = 1;
  PlotTabRightPress(2, dialog_);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Plot 3", "Plot 1", "Plot 2"}));
  // The old numbers map as 3 to 1, 1 to 2 and 2 to 3. Replacing them one mapping after another
  // would carry a button from 3 to 1 and on to 2, so each must be mapped from its old number.
  EXPECT_EQ(diagram_.Buttons, (std::vector<int32_t>{1, 2, 3, 1}));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(PlotsState.PlotList[static_cast<size_t>(k)]->PlotNumber, k + 1);
  // The moved plot stays the shown one, now under its new number.
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 1);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.PlotName, "Plot 3");
  EXPECT_EQ(PlotWindowCaption(), "Plot 3");
}

TEST_F(PlotTabsTest, PositionOutsideTheListMovesNothing) {
  MakePlots(2);
  diagram_.Buttons = {1, 2};
  dialog_.Result = 1;
  // The title equals the present one, so the position alone could cause a change. With two plots
  // only 1 and 2 are valid.
  dialog_.NewTitle = "Plot 2";
  for (int32_t position : {0, 3, -5}) {
    dialog_.NewPosition = position;
    PlotTabRightPress(1, dialog_);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Plot 1", "Plot 2"})) << position;
  }
  EXPECT_EQ(diagram_.Buttons, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(diagram_.Sets, 0);
}

TEST_F(PlotTabsTest, DuplicateIsADeepCopyNamedWithCopy) {
  MakePlots(2);
  auto picture = std::make_unique<TGraphicObjectRecord>();
  picture->ObjectKind = kPictureObjectKind;
  picture->Picture = {1, 2, 3, 4};
  PlotsState.PlotList[1]->Objects.push_back(std::move(picture));
  // A selection mark on the source, so that the check below proves it is not carried into the
  // copy.
  PlotsState.PlotList[1]->TextItems[0]->Selected = 1;
  dialog_.Result = 4;
  EXPECT_TRUE(PlotTabRightPress(1, dialog_).DocumentChanged);
  ASSERT_EQ(PlotsState.PlotList.size(), 3u);
  TPlotRecord& copy = *PlotsState.PlotList[2];
  const TPlotRecord& source = *PlotsState.PlotList[1];
  EXPECT_EQ(copy.PlotName, "Plot 2(copy)");
  EXPECT_EQ(copy.PlotNumber, 3);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 3);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.PlotName, "Plot 2(copy)");
  EXPECT_EQ(copy.UndoFlags, 0);
  EXPECT_EQ(copy.FirstSelectedText, nullptr);
  EXPECT_EQ(copy.TextItems[0]->Selected, 0);
  // Its own text items, pictures and curves: editing them leaves the source.
  copy.TextItems[0]->Text = "edited";
  copy.Objects[0]->Picture[0] = 9;
  ASSERT_NE(copy.Axes.FirstCurve, nullptr);
  EXPECT_NE(copy.Axes.FirstCurve, source.Axes.FirstCurve);
  copy.Axes.FirstCurve->XValues[0] = 42;
  EXPECT_EQ(source.TextItems[0]->Text, "label 2");
  EXPECT_EQ(source.Objects[0]->Picture[0], 1);
  EXPECT_EQ(source.Axes.FirstCurve->XValues[0], 1);
  // A long name keeps 80 characters.
  PlotsState.PlotList[0]->PlotName = std::string(78, 'n');
  // 78 characters plus "(copy)" would be 84, and the cut at 80 leaves "(c". DuplicatePlot returns
  // the new plot's number, so one is taken off for the index. A number with no plot, such as 9
  // below, returns 0.
  EXPECT_EQ(PlotsState.PlotList[DuplicatePlot(1) - 1]->PlotName, std::string(78, 'n') + "(c");
  EXPECT_EQ(DuplicatePlot(9), 0);
}

TEST_F(PlotTabsTest, DeleteDropsTheButtonsAndTheLastDeleteClosesTheWindow) {
  MakePlots(2);
  dialog_.Result = 6;
  TPlotTabOutcome outcome = PlotTabRightPress(0, dialog_);
  EXPECT_TRUE(outcome.DocumentChanged);
  EXPECT_FALSE(outcome.CloseWindow);
  EXPECT_EQ(diagram_.Dropped, (std::vector<int32_t>{1}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Plot 2"}));
  // The remaining plot moves up from number 2 to 1, so the next press on tab 0 reaches it.
  EXPECT_EQ(PlotsState.PlotList[0]->PlotNumber, 1);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 1);
  outcome = PlotTabRightPress(0, dialog_);
  EXPECT_TRUE(outcome.CloseWindow);
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 0);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 0);
  // A press beyond the tabs opens no dialog.
  dialog_.Caption.clear();
  // The dialog would still answer 6, so an unchanged document and an empty caption together show
  // that it was never asked.
  EXPECT_FALSE(PlotTabRightPress(0, dialog_).DocumentChanged);
  EXPECT_TRUE(dialog_.Caption.empty());
}

}  // namespace
}  // namespace voq
