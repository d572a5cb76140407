// The plot's items following its frame: the move by (dx, dy), the mapping
// of text items and objects into a resized frame with the area factor on
// font, arrow and symbol sizes, and the frame outline's steps with their
// stops and the smallest frame. Expected values are worked by hand beside
// each case.
#include "plots/plot_mapping.h"

#include <gtest/gtest.h>

#include <memory>

#include "plots/plot_list.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

class PlotMappingTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    plot_ = CreateMPRPtr();
    plot_->Axes.FrameRect = {100, 50, 400, 350};  // 300 x 300
    plot_->Axes.LabelSize = {10, 12, 14, 9};
    auto* curve = new TPlotLineRecord;
    curve->SymbolSize = 6;
    auto* second = new TPlotLineRecord;
    second->SymbolSize = 12;
    curve->Next = second;
    auto* third = new TPlotLineRecord;
    third->SymbolSize = 3;
    second->Next = third;
    plot_->Axes.FirstCurve = curve;
    auto t = std::make_unique<TPlotTextRecord>();
    t->TextRect = {250, 200, 300, 215};  // halfway across and down the frame
    t->TextSize = 12;
    t->FontHandle = 7;
    plot_->TextItems.push_back(std::move(t));
    for (int16_t arrow : {3, 7}) {
      auto line = std::make_unique<TGraphicObjectRecord>();
      line->ObjectKind = 0;
      line->ObjectRect = {100, 50, 250, 200};
      line->ShapeSize = arrow;
      plot_->Objects.push_back(std::move(line));
    }
    auto box = std::make_unique<TGraphicObjectRecord>();
    box->ObjectKind = 1;
    box->ObjectRect = {130, 80, 160, 110};
    box->ShapeSize = 20;  // a corner size: never scaled
    plot_->Objects.push_back(std::move(box));
    ShowPlot(1);
    old_ = SmallRectToRect(PlotsState.PlotWorkingCopy.Axes.FrameRect);
    PlotsState.PlotWorkingCopy.FrameRightAtDown = old_.Right;
    PlotsState.PlotWorkingCopy.FrameBottomAtDown = old_.Bottom;
  }
  void TearDown() override { ResetPlotsState(); }

  // The frame's right and bottom edges changed, as a resize does.
  void Resize(int16_t right, int16_t bottom) {
    PlotsState.PlotWorkingCopy.Axes.FrameRect.Right = right;
    PlotsState.PlotWorkingCopy.Axes.FrameRect.Bottom = bottom;
  }
  TPlotTextRecord& Text() { return *plot_->TextItems[0]; }
  TGraphicObjectRecord& Object(size_t k) { return *plot_->Objects[k]; }

  TPlotRecord* plot_ = nullptr;
  TRect old_;
};

TEST_F(PlotMappingTest, MovePlotShiftsFrameTextAndObjectsAlike) {
  MovePlot(PlotsState.PlotWorkingCopy, 5, -3);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{105, 47, 405, 347}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.FrameLeft, 105);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.FrameTop, 47);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.FrameRight, 405);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.FrameBottom, 347);
  EXPECT_EQ(Text().TextRect, (TSmallRect{255, 197, 305, 212}));
  EXPECT_EQ(Object(0).ObjectRect, (TSmallRect{105, 47, 255, 197}));
  EXPECT_EQ(Object(2).ObjectRect, (TSmallRect{135, 77, 165, 107}));
}

TEST_F(PlotMappingTest, MovePlotKeepsTheNotMeasuredMark) {
  Text().TextRect = {250, 200, kTextNotMeasured, kTextNotMeasured};
  MovePlot(PlotsState.PlotWorkingCopy, 5, -3);
  EXPECT_EQ(Text().TextRect, (TSmallRect{255, 197, kTextNotMeasured, kTextNotMeasured}));
}

TEST_F(PlotMappingTest, DoublingTheFrameDoublesSizesWithinTheirLimits) {
  // 300 x 300 to 600 x 600: area factor sqrt(4) = 2.
  Resize(700, 650);
  MapPlotText(PlotsState.PlotWorkingCopy, old_, false);
  MapObjects(PlotsState.PlotWorkingCopy, old_);
  ScaleSymbolSizes(PlotsState.PlotWorkingCopy, old_);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.LabelSize, (std::array<int16_t, 4>{20, 24, 28, 18}));
  EXPECT_EQ(Text().TextSize, 24);
  EXPECT_EQ(Text().FontHandle, 0);
  // Left 250 is halfway across 100..400, so 100 + 150 * 600 / 300 = 400 is
  // halfway across 100..700; top 200 halfway down 50..350 goes to 350.
  EXPECT_EQ(Text().TextRect, (TSmallRect{400, 350, kTextNotMeasured, kTextNotMeasured}));
  // Arrows 3 and 7 doubled: 6, and 14 held at 10.
  EXPECT_EQ(Object(0).ShapeSize, 6);
  EXPECT_EQ(Object(1).ShapeSize, 10);
  EXPECT_EQ(Object(0).ObjectRect, (TSmallRect{100, 50, 400, 350}));
  EXPECT_EQ(Object(2).ObjectRect, (TSmallRect{160, 110, 220, 170}));
  EXPECT_EQ(Object(2).ShapeSize, 20);
  // Symbols 6, 12 and 3 doubled: 12, 24 held at 18, and 6.
  const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  EXPECT_EQ(c->SymbolSize, 12);
  EXPECT_EQ(c->Next->SymbolSize, 18);
  EXPECT_EQ(c->Next->Next->SymbolSize, 6);
}

TEST_F(PlotMappingTest, CtrlKeepsFontSizesButNotPlaces) {
  Resize(700, 650);
  MapPlotText(PlotsState.PlotWorkingCopy, old_, true);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.LabelSize, (std::array<int16_t, 4>{10, 12, 14, 9}));
  EXPECT_EQ(Text().TextSize, 12);
  EXPECT_EQ(Text().FontHandle, 7);
  EXPECT_EQ(Text().TextRect.Left, 400);
}

TEST_F(PlotMappingTest, SmallSymbolsReachFourAfterAnyResize) {
  // 300 x 300 to 301 x 300: factor sqrt(301/300) = 1.0017; 3 x 1.0017
  // rounds to 3 and the lower limit makes it 4; 6 stays 6.
  Resize(401, 350);
  ScaleSymbolSizes(PlotsState.PlotWorkingCopy, old_);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->SymbolSize, 6);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next->Next->SymbolSize, 4);
}

TEST_F(PlotMappingTest, HalvingRoundsTiesToEven) {
  // 300 x 300 to 150 x 150: factor 0.5. Label sizes 10, 12, 14, 9 become
  // 5, 6, 7 and 4.5 -> 4 (tie to even); the arrow 3 gives 1.5 -> 2 and 7
  // gives 3.5 -> 4.
  Resize(250, 200);
  MapPlotText(PlotsState.PlotWorkingCopy, old_, false);
  MapObjects(PlotsState.PlotWorkingCopy, old_);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.LabelSize, (std::array<int16_t, 4>{5, 6, 7, 4}));
  EXPECT_EQ(Object(0).ShapeSize, 2);
  EXPECT_EQ(Object(1).ShapeSize, 4);
}

TEST_F(PlotMappingTest, DegenerateFramesDivideByNothing) {
  // The old frame without width or height: positions stay, factors are 1,
  // and the symbol limits still apply.
  const TRect flat{100, 50, 100, 50};
  PlotsState.PlotWorkingCopy.FrameRightAtDown = 100;
  PlotsState.PlotWorkingCopy.FrameBottomAtDown = 50;
  Resize(700, 650);
  MapPlotText(PlotsState.PlotWorkingCopy, flat, false);
  MapObjects(PlotsState.PlotWorkingCopy, flat);
  ScaleSymbolSizes(PlotsState.PlotWorkingCopy, flat);
  EXPECT_EQ(Text().TextRect.Left, 250);
  EXPECT_EQ(Text().TextRect.Top, 200);
  EXPECT_EQ(Text().TextSize, 12);
  EXPECT_EQ(Object(0).ObjectRect, (TSmallRect{100, 50, 250, 200}));
  EXPECT_EQ(Object(1).ShapeSize, 7);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next->Next->SymbolSize, 4);
}

TEST_F(PlotMappingTest, ResizeOutlineKeepsTheSmallestFrame) {
  const TRect frame{100, 50, 400, 350};
  struct Case {
    int32_t px, py;
    bool shift;
    TRect expected;
    const char* what;
  } cases[] = {
      {700, 650, false, {100, 50, 700, 650}, "the pointer's place"},
      {100, 400, false, {100, 50, 100 + kSmallestFrameSide, 400}, "zero width stopped at the minimum"},
      {20, 10, false, {100, 50, 148, 98}, "past the left and top edges"},
      // Shift: 50 + nearest((250 - 100) * 300 / 300) = 200.
      {250, 999, true, {100, 50, 250, 200}, "Shift keeps the proportions"},
  };
  for (const Case& c : cases) {
    const TRect r = ResizeFrameOutline(frame, c.px, c.py, c.shift);
    EXPECT_EQ(r.Left, c.expected.Left) << c.what;
    EXPECT_EQ(r.Top, c.expected.Top) << c.what;
    EXPECT_EQ(r.Right, c.expected.Right) << c.what;
    EXPECT_EQ(r.Bottom, c.expected.Bottom) << c.what;
  }
  // An outline without width: Shift cannot keep a proportion; the pointer's
  // y stays, and the minimum applies.
  const TRect r = ResizeFrameOutline(TRect{100, 50, 100, 350}, 300, 200, true);
  EXPECT_EQ(r.Right, 300);
  EXPECT_EQ(r.Bottom, 200);
}

TEST_F(PlotMappingTest, MoveOutlineStopsAtTheLeftAndBelowTheTabs) {
  const TRect frame{60, 50, 360, 350};
  // Tab strip 25 high: the top stops at 40.
  TRect r = MoveFrameOutline(frame, -30, -30, 25);
  EXPECT_EQ(r.Left, 50);
  EXPECT_EQ(r.Top, 40);
  EXPECT_EQ(r.Right, 350);
  EXPECT_EQ(r.Bottom, 340);
  // An outline already left of the stop moves right freely and is not
  // pushed further left.
  r = MoveFrameOutline(TRect{10, 50, 310, 350}, 1, 0, 25);
  EXPECT_EQ(r.Left, 11);
  r = MoveFrameOutline(TRect{10, 50, 310, 350}, -5, 0, 25);
  EXPECT_EQ(r.Left, 10);
}

}  // namespace
}  // namespace voq
