// The hit tests of the Plot window's mouse editing: text items with and
// without Shift, objects topmost first, line ends and bodies (the narrow
// line's beep), the eight handles, and the curved regions of rounded
// rectangles and ellipses. Expected values are worked out by hand from
// the geometry beside each case.
#include "plots/plot_hit.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/calc_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

class PlotHitTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    CoreState.LastBeepTicks = 0;
    platform_.ticks = 100000;  // long after any earlier beep
    plot_ = CreateMPRPtr();
    plot_->Axes.FrameRect = {100, 50, 400, 350};
    ShowPlot(1);
  }
  void TearDown() override { ResetPlotsState(); }

  TPlotTextRecord& AddText(TSmallRect r, int16_t size = 12) {
    auto t = std::make_unique<TPlotTextRecord>();
    t->TextRect = r;
    t->TextSize = size;
    plot_->TextItems.push_back(std::move(t));
    return *plot_->TextItems.back();
  }
  TGraphicObjectRecord& AddObject(uint8_t kind, TSmallRect r, int16_t shape = 0) {
    auto o = std::make_unique<TGraphicObjectRecord>();
    o->ObjectKind = kind;
    o->ObjectRect = r;
    o->ShapeSize = shape;
    plot_->Objects.push_back(std::move(o));
    return *plot_->Objects.back();
  }

  ScriptedPlatform platform_;
  ScopedPlatform scoped_{platform_};
  TPlotRecord* plot_ = nullptr;
};

TEST_F(PlotHitTest, OverlappingTextItemsWithAndWithoutShift) {
  TPlotTextRecord& a = AddText({100, 100, 200, 120});
  TPlotTextRecord& b = AddText({150, 110, 250, 130});
  // Without Shift both are examined: a is selected, then b clears it.
  EXPECT_EQ(InTextRect(PlotsState.PlotWorkingCopy, 160, 115, false), 1);
  EXPECT_EQ(a.Selected, 0);
  EXPECT_EQ(b.Selected, 1);
  // With Shift both toggle.
  EXPECT_EQ(InTextRect(PlotsState.PlotWorkingCopy, 160, 115, true), 1);
  EXPECT_EQ(a.Selected, 1);
  EXPECT_EQ(b.Selected, 0);
  // A click on an already selected item keeps the other selection.
  b.Selected = 1;
  EXPECT_EQ(InTextRect(PlotsState.PlotWorkingCopy, 230, 125, false), 1);
  EXPECT_EQ(a.Selected, 1);
  EXPECT_EQ(InTextRect(PlotsState.PlotWorkingCopy, 300, 300, false), -1);
}

TEST_F(PlotHitTest, TextRectangleEdgesAndUpwardText) {
  AddText({100, 100, 200, 120});
  // Vertical text stored with its top below its bottom (reference point at
  // the bottom): swapped to 40..140 and moved down by the size 12: 52..152.
  AddText({300, 140, 320, 40}, 12);
  struct Case {
    int32_t x, y, index;
  } cases[] = {
      {100, 100, 0},   // left and top edges belong to the rectangle
      {199, 119, 0},   //
      {200, 110, -1},  // the right edge does not
      {150, 120, -1},  // nor the bottom edge
      {310, 45, -1},   // above the moved rectangle
      {310, 151, 1},   // moved down by the size
      {310, 152, -1},
  };
  for (const Case& c : cases) {
    PlotsState.PlotWorkingCopy.UnselectAll();
    EXPECT_EQ(InTextRect(PlotsState.PlotWorkingCopy, c.x, c.y, false), c.index) << c.x << "," << c.y;
  }
}

TEST_F(PlotHitTest, NoPlotShownFindsNothing) {
  ResetPlotsState();
  EXPECT_EQ(InTextRect(PlotsState.PlotWorkingCopy, 0, 0, false), -1);
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 0, 0, false).Index, -1);
}

TEST_F(PlotHitTest, OverlappingObjectsTheLaterWins) {
  TGraphicObjectRecord& first = AddObject(1, {100, 100, 200, 200});
  TGraphicObjectRecord& second = AddObject(2, {120, 120, 220, 220});
  const TObjectHit hit = OnObject(PlotsState.PlotWorkingCopy, 170, 170, false);
  EXPECT_EQ(hit.Index, 1);
  EXPECT_EQ(hit.Mode, kMoveEllipse);
  EXPECT_EQ(first.Selected, 0);
  EXPECT_EQ(second.Selected, 1);
  // A body click with Shift toggles and keeps the rest.
  first.Selected = 1;
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 170, 170, true).Index, 1);
  EXPECT_EQ(first.Selected, 1);
  EXPECT_EQ(second.Selected, 0);
}

TEST_F(PlotHitTest, RoundedCornerAndEllipseRegions) {
  // A box 100 wide and 60 high with corner ellipses 40 across: the top-left
  // one is centred on (120, 120) with radius 20. Pixel (104, 104) has its
  // centre 15.5 sqrt(2) = 21.9 from it: in the bounding box, outside the
  // region. Pixel (108, 108): 11.5 sqrt(2) = 16.3, inside.
  TGraphicObjectRecord& box = AddObject(1, {100, 100, 200, 160}, 40);
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 104, 104, false).Index, -1);
  EXPECT_EQ(box.Selected, 0);
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 108, 108, false).Index, 0);
  EXPECT_EQ(box.Selected, 1);
  // The same rectangle with square corners has its corner pixel.
  EXPECT_TRUE(InRoundRectRegion({100, 100, 200, 160}, 0, 104, 104));
  // The ellipse inscribed in (0, 0)-(100, 50): centre (50, 25), radii 50
  // and 25. Pixel (14, 10): ((14.5-50)/50)^2 + ((10.5-25)/25)^2 = 0.84,
  // inside; pixel (10, 8): 0.63 + 0.44 = 1.07, outside.
  EXPECT_TRUE(InEllipseRegion({0, 0, 100, 50}, 14, 10));
  EXPECT_FALSE(InEllipseRegion({0, 0, 100, 50}, 10, 8));
}

TEST_F(PlotHitTest, NearVerticalLineHitsBeepsOrMisses) {
  // Ends differ by 2 px in x: the box 100..102 is widened to 97..105.
  AddObject(0, {100, 100, 102, 200});
  struct Case {
    int32_t x;
    int32_t index;
    int beeps;
    const char* what;
  } cases[] = {
      {97, 0, 0, "3 px left of the first end: hits"},
      {104, -1, 1, "4 px right: in the widened box, only beeps"},
      {96, -1, 0, "4 px left: outside the box, no beep"},
  };
  for (const Case& c : cases) {
    platform_.beeps = 0;
    platform_.ticks += 2000;  // the beep is throttled to once a second
    const TObjectHit hit = OnObject(PlotsState.PlotWorkingCopy, c.x, 150, false);
    EXPECT_EQ(hit.Index, c.index) << c.what;
    EXPECT_EQ(platform_.beeps, c.beeps) << c.what;
    if (hit.Index == 0) {
      EXPECT_EQ(hit.Mode, kMoveLine);
    }
  }
}

TEST_F(PlotHitTest, SlopedLineBodyWithinSixPixelsOfItsY) {
  // From (100, 100) to (200, 150): at x 160 the line's y is
  // 100 + 60 * 50 / 100 = 130.
  AddObject(0, {100, 100, 200, 150});
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 160, 136, false).Index, 0);
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 160, 124, false).Index, 0);
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 160, 137, false).Index, -1);
  // A horizontal line's flat box is grown 3 up and down.
  AddObject(0, {300, 300, 380, 300});
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 340, 302, false).Index, 1);
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 340, 303, false).Index, -1);
  EXPECT_TRUE(NearLine({300, 300, 380, 300}, 340, 297));
}

TEST_F(PlotHitTest, LineEndsAndHandlesGiveTheirModes) {
  AddObject(0, {10, 10, 60, 60});
  AddObject(1, {200, 200, 100, 100});  // stored reversed: normalised in place
  struct Case {
    int32_t x, y, index;
    uint8_t mode;
  } cases[] = {
      {7, 7, 0, kLineFirstEnd},  // the 6 x 6 square from (x-3, y-3)
      {12, 12, 0, kLineFirstEnd},
      {62, 62, 0, kLineSecondEnd},
      {63, 63, -1, 0},  // right and bottom borders excluded, and off the line
      {100, 100, 1, kTopLeftHandle},
      {150, 98, 1, kTopMiddleHandle},
      {201, 100, 1, kTopRightHandle},
      {200, 150, 1, kRightMiddleHandle},
      {200, 200, 1, kBottomRightHandle},
      {150, 200, 1, kBottomMiddleHandle},
      {100, 200, 1, kBottomLeftHandle},
      {98, 150, 1, kLeftMiddleHandle},
      {150, 150, 1, kMoveBox},
  };
  for (const Case& c : cases) {
    const TObjectHit hit = OnObject(PlotsState.PlotWorkingCopy, c.x, c.y, false);
    EXPECT_EQ(hit.Index, c.index) << c.x << "," << c.y;
    if (c.index >= 0) {
      EXPECT_EQ(hit.Mode, c.mode) << c.x << "," << c.y;
    }
  }
  EXPECT_EQ(plot_->Objects[1]->ObjectRect, (TSmallRect{100, 100, 200, 200}));
}

TEST_F(PlotHitTest, HandleHitClearsOtherSelectionEvenWithShift) {
  TGraphicObjectRecord& a = AddObject(1, {0, 0, 50, 50});
  TGraphicObjectRecord& b = AddObject(1, {100, 100, 200, 200});
  a.Selected = 1;
  const TObjectHit hit = OnObject(PlotsState.PlotWorkingCopy, 200, 200, true);
  EXPECT_EQ(hit.Mode, kBottomRightHandle);
  EXPECT_EQ(a.Selected, 0);
  EXPECT_EQ(b.Selected, 1);
}

TEST_F(PlotHitTest, OtherKindsAndPicturesAndCursors) {
  AddObject(5, {0, 0, 300, 300});  // a diagram's formatted text: ignored
  AddObject(kPictureObjectKind, {100, 100, 150, 150});
  EXPECT_EQ(OnObject(PlotsState.PlotWorkingCopy, 20, 20, false).Index, -1);
  const TObjectHit hit = OnObject(PlotsState.PlotWorkingCopy, 110, 140, false);
  EXPECT_EQ(hit.Index, 1);
  EXPECT_EQ(hit.Mode, kMovePicture);
  struct Case {
    uint8_t mode;
    TPlotCursor cursor;
  } cursors[] = {{kMoveLine, TPlotCursor::Drag},           {kLineFirstEnd, TPlotCursor::SizeAll},
                 {kLineSecondEnd, TPlotCursor::SizeAll},   {kMoveBox, TPlotCursor::Drag},
                 {kTopLeftHandle, TPlotCursor::SizeNWSE},  {kTopMiddleHandle, TPlotCursor::SizeNS},
                 {kTopRightHandle, TPlotCursor::SizeNESW}, {kRightMiddleHandle, TPlotCursor::SizeWE},
                 {kBottomRightHandle, TPlotCursor::SizeNWSE}, {kBottomMiddleHandle, TPlotCursor::SizeNS},
                 {kBottomLeftHandle, TPlotCursor::SizeNESW},  {kLeftMiddleHandle, TPlotCursor::SizeWE},
                 {kMoveEllipse, TPlotCursor::Drag},        {kMovePicture, TPlotCursor::Drag}};
  for (const Case& c : cursors) EXPECT_EQ(CursorOfEditMode(c.mode), c.cursor) << int(c.mode);
}

TEST_F(PlotHitTest, DoubleClickSearchesInListOrderWithoutSelecting) {
  AddObject(1, {100, 100, 200, 200});
  AddObject(2, {120, 120, 220, 220});
  AddObject(0, {300, 50, 300, 150});  // no width: grown by 1
  EXPECT_EQ(ObjectAtPoint(*plot_, 170, 170), 0);
  EXPECT_EQ(ObjectAtPoint(*plot_, 300, 100), 2);
  EXPECT_EQ(ObjectAtPoint(*plot_, 303, 100), -1);  // outside the 1-pixel growth
  EXPECT_EQ(plot_->Objects[0]->Selected, 0);
  AddText({10, 10, 50, 30});
  AddText({20, 20, 60, 40});
  EXPECT_EQ(TextAtPoint(*plot_, 25, 25), 0);
  EXPECT_EQ(plot_->TextItems[0]->Selected, 0);
}

}  // namespace
}  // namespace voq
