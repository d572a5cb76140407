// Alignment of the selected text items and objects of the shown plot, and
// the Alignment dialog's model. Expected positions are worked by hand from
// the rules: edges move to the reference's; a centre is (left + right) / 2
// truncated toward zero; equal spacing steps (high - low) / (n - 1).
#include "plots/plot_align.h"

#include <gtest/gtest.h>

#include <memory>

#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

class PlotAlignTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    ASSERT_NE(CreateMPRPtr(), nullptr);
    ShowPlot(1);
  }
  void TearDown() override { ResetPlotsState(); }

  TPlotRecord& Plot() { return *PlotsState.PlotWorkingCopy.Record(); }
  TSmallRect& Text(TSmallRect rect) {
    auto t = std::make_unique<TPlotTextRecord>();
    t->TextRect = rect;
    t->Selected = 1;
    Plot().TextItems.push_back(std::move(t));
    return Plot().TextItems.back()->TextRect;
  }
  TGraphicObjectRecord& Object(uint8_t kind, TSmallRect rect, bool locked = false) {
    auto g = std::make_unique<TGraphicObjectRecord>();
    g->ObjectKind = kind;
    g->ObjectRect = rect;
    g->Selected = 1;
    g->Locked = locked ? 1 : 0;
    Plot().Objects.push_back(std::move(g));
    return *Plot().Objects.back();
  }
  void Anchor(uint8_t kind, int32_t index) {
    PlotsState.PlotWorkingCopy.UndoAnchorKind = kind;
    PlotsState.PlotWorkingCopy.UndoAnchorIndex = index;
  }
};

TEST_F(PlotAlignTest, SpaceEquallyRunsFromTheLowestEdgeToTheFarthestItem) {
  // Left edges 10, 50 and 200, the last reaching farthest right: step
  // (200 - 10) / 2 = 95.
  TSmallRect& a = Text({50, 0, 90, 10});
  TSmallRect& b = Text({200, 0, 260, 10});
  TGraphicObjectRecord& c = Object(1, {10, 0, 30, 10});
  Anchor(1, 0);
  DoAlign(kAlignSpaceEqually, kAlignNoChange);
  EXPECT_EQ(c.ObjectRect.Left, 10);
  EXPECT_EQ(a, (TSmallRect{105, 0, 145, 10}));
  EXPECT_EQ(b.Left, 200);
}

TEST_F(PlotAlignTest, VerticalSpacingStepsTruncateTowardZero) {
  // Tops 0, 7, 10; the item with the lowest bottom has top 10: step 10 / 2 = 5.
  TSmallRect& a = Text({0, 7, 5, 8});
  TSmallRect& b = Text({0, 10, 5, 40});
  TSmallRect& c = Text({0, 0, 5, 3});
  Anchor(1, 2);
  DoAlign(kAlignNoChange, kAlignSpaceEqually);
  EXPECT_EQ(c.Top, 0);
  EXPECT_EQ(a.Top, 5);
  EXPECT_EQ(b.Top, 10);
  EXPECT_EQ(a.Left, 0);  // the other axis is left alone
}

TEST_F(PlotAlignTest, EdgesAndCentresFollowTheReferenceButLockedObjectsStay) {
  struct Case {
    int32_t h, v;
    TSmallRect moved;  // the free item {100, 100, 121, 131} afterwards
  };
  // Reference {-5, 20, 0, 60}: centre x (-5 + 0) / 2 = -2, centre y 40.
  // The free item's centres: (100 + 121) / 2 = 110, (100 + 131) / 2 = 115.
  const Case cases[] = {
      {kAlignLeftOrTop, kAlignNoChange, {-5, 100, 16, 131}},
      {kAlignRightOrBottom, kAlignNoChange, {-21, 100, 0, 131}},
      {kAlignCenters, kAlignNoChange, {-12, 100, 9, 131}},
      {kAlignNoChange, kAlignLeftOrTop, {100, 20, 121, 51}},
      {kAlignNoChange, kAlignRightOrBottom, {100, 29, 121, 60}},
      {kAlignCenters, kAlignCenters, {-12, 25, 9, 56}},
      {kAlignNoChange, kAlignNoChange, {100, 100, 121, 131}},
  };
  for (const Case& c : cases) {
    SetUp();
    Text({-5, 20, 0, 60});
    TSmallRect& free = Text({100, 100, 121, 131});
    TGraphicObjectRecord& locked = Object(2, {300, 300, 310, 310}, true);
    Anchor(1, 0);
    DoAlign(c.h, c.v);
    EXPECT_EQ(free, c.moved) << c.h << "," << c.v;
    EXPECT_EQ(locked.ObjectRect, (TSmallRect{300, 300, 310, 310})) << c.h << "," << c.v;
  }
}

TEST_F(PlotAlignTest, SpaceEquallyMovesALockedObject) {
  Text({0, 0, 10, 10});
  TGraphicObjectRecord& locked = Object(1, {20, 0, 30, 10}, true);
  Text({100, 0, 110, 10});
  Anchor(1, 0);
  DoAlign(kAlignSpaceEqually, kAlignNoChange);
  EXPECT_EQ(locked.ObjectRect.Left, 50);
}

TEST_F(PlotAlignTest, ALineAlignsByItsNormalisedBoxAndKeepsItsDirection) {
  Object(1, {5, 0, 15, 10});  // the reference box
  TGraphicObjectRecord& line = Object(0, {100, 50, 20, 10});  // drawn right to left, bottom to top
  Anchor(2, 0);
  DoAlign(kAlignLeftOrTop, kAlignLeftOrTop);
  // Its box {20, 10, 100, 50} moves by (-15, -10); the ends swap back.
  EXPECT_EQ(line.ObjectRect, (TSmallRect{85, 40, 5, 0}));
  EXPECT_EQ(line.Reserved75[0], 0);
  EXPECT_EQ(line.Reserved75[1], 0);
}

TEST_F(PlotAlignTest, NothingPickedOrAReferenceGoneDoesNothing) {
  TSmallRect& a = Text({0, 0, 10, 10});
  TSmallRect& b = Text({50, 50, 60, 60});
  for (auto [kind, index] : {std::pair<uint8_t, int32_t>{0, -1}, {1, -1}, {1, 7}, {2, 0}}) {
    Anchor(kind, index);
    DoAlign(kAlignLeftOrTop, kAlignLeftOrTop);
    EXPECT_EQ(b, (TSmallRect{50, 50, 60, 60})) << int(kind) << "," << index;
  }
  EXPECT_EQ(a, (TSmallRect{0, 0, 10, 10}));
}

TEST_F(PlotAlignTest, OneItemSpacedEquallyStaysPut) {
  TSmallRect& a = Text({40, 40, 50, 50});
  Anchor(1, 0);
  DoAlign(kAlignSpaceEqually, kAlignSpaceEqually);
  EXPECT_EQ(a, (TSmallRect{40, 40, 50, 50}));
}

TEST(AllignDlgModel, SpaceEquallyNeedsThreeItemsAndActivationResetsTheChoice) {
  struct Case {
    int32_t items;
    bool enabled;
  };
  for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{40, true}}) {
    TAllignDlgModel model;
    model.ItemCount = c.items;
    EXPECT_EQ(model.SpaceEquallyEnabled(), c.enabled) << c.items;
  }
  PlotsState.AlignTags = {3, 4};
  TAllignDlgModel model;
  model.ItemCount = 2;
  model.FormActivate();
  EXPECT_EQ(PlotsState.AlignTags, (std::array<int32_t, 2>{0, 0}));
  model.OKBtnClick(kAlignCenters, kAlignSpaceEqually);  // not offered for two items
  EXPECT_EQ(PlotsState.AlignTags, (std::array<int32_t, 2>{kAlignCenters, kAlignNoChange}));
  model.ItemCount = 3;
  model.OKBtnClick(kAlignSpaceEqually, 9);
  EXPECT_EQ(PlotsState.AlignTags, (std::array<int32_t, 2>{kAlignSpaceEqually, kAlignNoChange}));
}

}  // namespace
}  // namespace voq
