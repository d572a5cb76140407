// The relinks Modify Plot keeps per curve, over a scripted table read: when
// a curve is re-read, what a re-read changes, and what Cancel and a change
// of the selected curve put back.
#include "plots/plot_data_edit.h"

#include <gtest/gtest.h>

#include <vector>

#include "plots/plots_state.h"

namespace voq {
namespace {

// The scripted table: `points` rows of x = k, y = 2 k, or the given outcome.
TLinkedColumnsRead scriptedRead = TLinkedColumnsRead::kRead;
size_t scriptedPoints = 3;
int reads = 0;

TLinkedColumnsRead ScriptedColumns(int32_t, int32_t, int32_t, int32_t, int32_t, std::vector<Extended>& xs,
                                   std::vector<Extended>& ys) {
  ++reads;
  xs.clear();
  ys.clear();
  for (size_t k = 1; k <= scriptedPoints; ++k) {
    xs.push_back(Extended(k));
    ys.push_back(2 * Extended(k));
  }
  return scriptedRead;
}

class PlotDataEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = PlotsState.Seams.ReadLinkedColumns;
    PlotsState.Seams.ReadLinkedColumns = ScriptedColumns;
    scriptedRead = TLinkedColumnsRead::kRead;
    scriptedPoints = 3;
    reads = 0;
    for (TPlotLineRecord* c : {&a, &b}) {
      c->TableKind = 2;
      c->XColumn = 1;
      c->YColumn = 2;
      c->XName = "x";
      c->YName = "y";
      c->FirstRow = 1;
      c->LastRow = 5;
      c->NPoints = 5;
      c->AutoUpdate = 1;
      c->XValues = {1, 2, 3, 4, 5};
      c->YValues = {5, 4, 3, 2, 1};
    }
    link.TableKind = 2;
    link.FirstRow = 2;
    link.LastRow = 4;
    link.XColumn = 1;
    link.YColumn = 3;
    link.XName = "x";
    link.YName = "z";
  }
  void TearDown() override { PlotsState.Seams.ReadLinkedColumns = previous_; }
  TPlotLineRecord a, b;
  THotWireLink link;
  TPlotDataEdits edits;

 private:
  TLinkedColumnsReader previous_ = nullptr;
};

TEST_F(PlotDataEditTest, WhichCurvesAreReRead) {
  // A curve is re-read when one item is selected, when it is the model, or
  // when the model's table kind is the relink's.
  struct Case {
    int32_t selected;
    bool isModel;
    int16_t modelKind;
    bool reRead;
  };
  const Case cases[] = {
      {1, false, 1, true},
      {2, true, 1, true},
      {2, false, 2, true},
      {2, false, 1, false},
      {3, false, 4, false},
  };
  for (const Case& c : cases) {
    TPlotLineRecord curve = a, model = b;
    model.TableKind = c.modelKind;
    TPlotDataEdits e;
    e.RecordDataEdit(curve, c.isModel ? curve : model, link);
    const THotWireFix fix = e.FixHotWireUpdate(curve, c.isModel ? curve : model, c.selected);
    EXPECT_EQ(fix == THotWireFix::kReRead, c.reRead) << c.selected << " " << c.isModel << " " << c.modelKind;
    EXPECT_EQ(curve.NPoints, c.reRead ? 3 : 5);
  }
}

TEST_F(PlotDataEditTest, TheModelTakesTheNewColumnsTheOthersKeepTheirs) {
  edits.RecordDataEdit(a, a, link);
  edits.RecordDataEdit(b, a, link);
  ASSERT_EQ(edits.FixHotWireUpdate(a, a, 2), THotWireFix::kReRead);
  ASSERT_EQ(edits.FixHotWireUpdate(b, a, 2), THotWireFix::kReRead);
  EXPECT_EQ(a.YColumn, 3);
  EXPECT_EQ(a.YName, "z");
  EXPECT_EQ(b.YColumn, 2);
  EXPECT_EQ(b.YName, "y");
  EXPECT_EQ(b.FirstRow, 2);
  EXPECT_EQ(b.LastRow, 4);
}

TEST_F(PlotDataEditTest, ErrorValuesOfOtherPointsAreDropped) {
  a.YErrors = {0.1L, 0.1L, 0.1L, 0.1L, 0.1L};
  a.YErrorBars = 1;
  b.YErrors = {0.2L, 0.2L, 0.2L};
  b.YErrorBars = 1;
  edits.RecordDataEdit(a, a, link);
  edits.RecordDataEdit(b, b, link);
  edits.FixHotWireUpdate(a, a, 1);
  edits.FixHotWireUpdate(b, b, 1);
  // Five error values cannot belong to three new points.
  EXPECT_TRUE(a.YErrors.empty());
  EXPECT_EQ(a.YErrorBars, 0);
  EXPECT_EQ(b.YErrors.size(), 3u);
  EXPECT_EQ(b.YErrorBars, 1);
}

TEST_F(PlotDataEditTest, AReReadHoldsAtMostTheLargestPointCount) {
  scriptedPoints = 40000;
  edits.RecordDataEdit(a, a, link);
  ASSERT_EQ(edits.FixHotWireUpdate(a, a, 1), THotWireFix::kReRead);
  EXPECT_EQ(a.NPoints, 32767);
  EXPECT_EQ(a.XValues.size(), 32767u);
  EXPECT_EQ(a.YValues.size(), 32767u);
}

TEST_F(PlotDataEditTest, NoTableWindowKeepsTheValues) {
  scriptedRead = TLinkedColumnsRead::kNoWindow;
  edits.RecordDataEdit(a, a, link);
  EXPECT_EQ(edits.FixHotWireUpdate(a, a, 1), THotWireFix::kNothing);
  EXPECT_EQ(a.NPoints, 5);
  EXPECT_EQ(a.YValues.front(), 5);
  EXPECT_EQ(a.AutoUpdate, 1);
}

TEST_F(PlotDataEditTest, DroppingUndoesOnlyTheEditsNotYetRead) {
  edits.RecordDataEdit(a, a, link);
  edits.RecordDataEdit(b, b, link);
  edits.FixHotWireUpdate(b, b, 1);
  edits.DropPendingDataEdits();
  EXPECT_EQ(edits.Count(), 0u);
  EXPECT_EQ(a.FirstRow, 1);
  EXPECT_EQ(a.YColumn, 2);
  EXPECT_EQ(b.FirstRow, 2);
  EXPECT_EQ(b.YColumn, 3);
  EXPECT_EQ(b.NPoints, 3);
}

TEST_F(PlotDataEditTest, RestoreAllPutsBackTheFirstSavedState) {
  edits.RecordDataEdit(a, a, link);
  edits.FixHotWireUpdate(a, a, 1);
  // A second relink of the same curve keeps the state saved the first time.
  link.FirstRow = 3;
  edits.RecordDataEdit(a, a, link);
  edits.FixHotWireUpdate(a, a, 1);
  EXPECT_EQ(edits.Count(), 1u);
  EXPECT_EQ(reads, 2);
  edits.RestoreAll();
  EXPECT_EQ(a.FirstRow, 1);
  EXPECT_EQ(a.LastRow, 5);
  EXPECT_EQ(a.YColumn, 2);
  EXPECT_EQ(a.YName, "y");
  EXPECT_EQ(a.NPoints, 5);
  EXPECT_EQ(a.YValues, (std::vector<Extended>{5, 4, 3, 2, 1}));
}

}  // namespace
}  // namespace voq
