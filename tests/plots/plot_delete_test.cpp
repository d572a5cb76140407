/*
 * Exercises deletion of flagged plots against the global plot list, with fakes standing in for the
 * Diagram and the macro recorder. The fixture resets the global state and installs the diagram
 * fake, so DeleteSelectedPlots has buttons to renumber and its effects can be read back from the
 * fakes and the list. Another test replays the recorded numbers through DisposePlot to show that a
 * macro ends with the same plots.
 */
#include "plots/plot_delete.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/equation_editor.h"

namespace voq {
namespace {

// Show-plot buttons that drop and renumber themselves as the Diagram's do.
class ButtonDiagram : public DiagramPlotLinks {
 public:
  // The erase comes before the renumbering, or a button for n + 1 would become n and be erased
  // too. With {5, 2}, dropping 4 gives {4, 2}, and dropping 2 then gives {3}.
  void DropDiagramPlotLinks(int32_t n) override {
    Buttons.erase(std::remove(Buttons.begin(), Buttons.end(), n), Buttons.end());
    for (int32_t& b : Buttons) {
      if (b > n) --b;
    }
  }
  std::vector<int32_t> Buttons;
};

class LineRecorder : public MacroRecorder {
 public:
  bool Recording() const override { return on; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  bool on = true;
  std::vector<std::string> lines;
};

class DeletePlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    SetDiagramPlotLinks(&diagram);
  }
  // Unhooks the diagram first, because it is a member that dies with the fixture while the link to
  // it is global.
  void TearDown() override {
    SetDiagramPlotLinks(nullptr);
    ResetPlotsState();
  }
  void MakePlots(int n) {
    for (int k = 0; k < n; ++k) ASSERT_NE(CreateMPRPtr(), nullptr);
    ShowPlot(1);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& p : PlotsState.PlotList) names.push_back(p->PlotName);
    return names;
  }
  ButtonDiagram diagram;
  LineRecorder recorder;
};

TEST_F(DeletePlotsTest, DeletesFromTheLastSelectedAndRecordsEach) {
  MakePlots(5);
  EXPECT_EQ(DeletePlotListItems(),
            (std::vector<std::string>{" Plot 1", " Plot 2", " Plot 3", " Plot 4", " Plot 5"}));
  diagram.Buttons = {5, 2};
  const TPlotTabOutcome outcome = DeleteSelectedPlots({false, true, false, true, false}, &recorder);
  EXPECT_TRUE(outcome.DocumentChanged);
  EXPECT_FALSE(outcome.CloseWindow);
  // Descending order keeps the lower numbers valid: deleting 2 first would turn plot 4 into plot
  // 3.
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"DeletePlot 4", "DeletePlot 2"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Plot 1", "Plot 3", "Plot 5"}));
  // The button of plot 5 now opens plot 3; plot 2's went with it.
  EXPECT_EQ(diagram.Buttons, (std::vector<int32_t>{3}));
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
}

// The recorded lines replayed: disposing 4 and then 2 leaves the same plots.
TEST_F(DeletePlotsTest, ReplayingTheLinesLeavesTheSamePlots) {
  MakePlots(5);
  DisposePlot(4);
  DisposePlot(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Plot 1", "Plot 3", "Plot 5"}));
}

TEST_F(DeletePlotsTest, DeletingEveryPlotClosesTheWindow) {
  MakePlots(2);
  // The recorder is still passed in below, so the empty line list shows that Recording() is
  // respected.
  recorder.on = false;
  const TPlotTabOutcome outcome = DeleteSelectedPlots({true, true}, &recorder);
  EXPECT_TRUE(outcome.CloseWindow);
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_TRUE(recorder.lines.empty());
  // Nothing selected changes nothing.
  EXPECT_FALSE(DeleteSelectedPlots({}, nullptr).DocumentChanged);
}

TEST(SkipLabels, CaptionShowsTheProposedCount) {
  EXPECT_EQ(SkipLabelsCaption(3), "String labels will collide unless you skip at least 3 between each one");
}

}  // namespace
}  // namespace voq
