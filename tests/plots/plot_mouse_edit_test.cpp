// The Plot window's editing state machine without a window: frame moves
// and resizes with what follows them, the locked object alone and in a
// group, line ends under Shift, the double and right click's dialogs and
// tool bar, and the keys (nudges with and without undo, the upper and right
// axis numbers, Delete, the read-out keys). Expected places are worked by
// hand beside each case.
#include "plots/plot_mouse_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

class PlotMouseEditTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    PlotsState.LastSelectedKind = 0;
    plot_ = CreateMPRPtr();
    plot_->Axes.FrameRect = {100, 50, 400, 350};
    plot_->FrameLeft = 100;
    plot_->FrameTop = 50;
    plot_->FrameRight = 400;
    plot_->FrameBottom = 350;
    plot_->Axes.LabelSize = {10, 10, 10, 10};
    auto* curve = new TPlotLineRecord;
    curve->SymbolSize = 3;
    plot_->Axes.FirstCurve = curve;
    ShowPlot(1);
    editor_.Areas.ResizeCorner = {395, 345, 405, 355};
    editor_.Areas.XAxisStrip = {100, 350, 400, 375};
    editor_.Areas.X2AxisStrip = {100, 25, 400, 50};
    editor_.Areas.YAxisStrip = {60, 50, 100, 350};
    editor_.Areas.Y2AxisStrip = {400, 50, 440, 350};
    editor_.TabStripHeight = 20;
    dialogs_.EditText = [this](int32_t i) {
      calls_.push_back("text " + std::to_string(i));
      return textOk_;
    };
    dialogs_.EditLine = [this] { calls_.push_back("line"); };
    dialogs_.EditObject = [this] { calls_.push_back("object"); };
    dialogs_.EditAxis = [this](int32_t a) {
      calls_.push_back("axis " + std::to_string(a));
      return true;
    };
    dialogs_.ModifyPlot = [this] { calls_.push_back("plot"); };
    dialogs_.CheckHotWire = [this] { calls_.push_back("hot wire"); };
  }
  void TearDown() override { ResetPlotsState(); }

  TPlotTextRecord& AddText(TSmallRect r) {
    auto t = std::make_unique<TPlotTextRecord>();
    t->TextRect = r;
    t->TextSize = 12;
    plot_->TextItems.push_back(std::move(t));
    return *plot_->TextItems.back();
  }
  TGraphicObjectRecord& AddObject(uint8_t kind, TSmallRect r) {
    auto o = std::make_unique<TGraphicObjectRecord>();
    o->ObjectKind = kind;
    o->ObjectRect = r;
    plot_->Objects.push_back(std::move(o));
    return *plot_->Objects.back();
  }
  // A left drag from a to b in one move (no scrolling: document and client
  // points agree).
  bool Drag(TCanvasPoint a, TCanvasPoint b, bool shift = false, bool ctrl = false) {
    // The corner square of the frame as the last paint left it.
    const TSmallRect& f = PlotsState.PlotWorkingCopy.Axes.FrameRect;
    editor_.Areas.ResizeCorner = {f.Right - 5, f.Bottom - 5, f.Right + 5, f.Bottom + 5};
    editor_.MouseDown(a, a, shift);
    editor_.MouseMove(b, b, shift);
    return editor_.MouseUp(b, shift, ctrl);
  }
  void DoubleClick(TCanvasPoint p) {
    editor_.MouseDown(p, p, false);
    editor_.MouseUp(p, false, false);
    editor_.DoubleClick(dialogs_);
    // The press that comes with the double click, swallowed.
    editor_.MouseDown(p, p, false);
    editor_.MouseUp(p, false, false);
  }

  ScriptedPlatform platform_;
  ScopedPlatform scoped_{platform_};
  TPlotRecord* plot_ = nullptr;
  TPlotMouseEditor editor_;
  TPlotEditDialogs dialogs_;
  std::vector<std::string> calls_;
  bool textOk_ = true;
};

TEST_F(PlotMouseEditTest, FrameMoveOfOnePixelVerticallyIsDropped) {
  TPlotTextRecord& t = AddText({200, 200, 250, 215});
  // Down by one pixel: dropped, nothing written back.
  EXPECT_FALSE(Drag({200, 100}, {200, 101}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{100, 50, 400, 350}));
  EXPECT_EQ(t.TextRect.Top, 200);
  // One pixel to the right moves the plot and writes it back.
  EXPECT_TRUE(Drag({200, 100}, {201, 100}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{101, 50, 401, 350}));
  EXPECT_EQ(t.TextRect.Left, 201);
  EXPECT_EQ(plot_->Axes.FrameRect.Left, 101) << "written back";
  // Up past the tab strip: the top stops at 20 + 15.
  EXPECT_TRUE(Drag({200, 100}, {200, 0}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Top, 35);
}

TEST_F(PlotMouseEditTest, ResizeByTheCornerDoublesAndMapsEverything) {
  TPlotTextRecord& t = AddText({250, 200, 300, 215});
  TGraphicObjectRecord& line = AddObject(0, {110, 60, 150, 60});
  line.ShapeSize = 7;
  // The corner (400, 350) dragged to (700, 650): 300 x 300 becomes 600 x 600.
  EXPECT_TRUE(Drag({400, 350}, {700, 650}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{100, 50, 700, 650}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.LabelSize[1], 20);
  EXPECT_EQ(t.TextSize, 24);
  EXPECT_EQ(t.TextRect, (TSmallRect{400, 350, kTextNotMeasured, kTextNotMeasured}));
  EXPECT_EQ(line.ShapeSize, 10);
  EXPECT_EQ(line.ObjectRect, (TSmallRect{120, 70, 200, 70}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->SymbolSize, 6);
  // Undo restores the frame, the text and the symbol size.
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{100, 50, 400, 350}));
  EXPECT_EQ(plot_->TextItems[0]->TextSize, 12);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve->SymbolSize, 3);
}

TEST_F(PlotMouseEditTest, ResizeWithCtrlKeepsFontsAndToZeroStopsAtTheMinimum) {
  TPlotTextRecord& t = AddText({250, 200, 300, 215});
  EXPECT_TRUE(Drag({400, 350}, {700, 650}, false, true));
  EXPECT_EQ(t.TextSize, 12);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.LabelSize[1], 10);
  // Dragged onto its left edge and above its top: the smallest frame.
  EXPECT_TRUE(Drag({700, 650}, {100, 0}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{100, 50, 148, 98}));
  // And back out: the mapping divides by the small frame, not by zero.
  EXPECT_TRUE(Drag({148, 98}, {400, 350}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect, (TSmallRect{100, 50, 400, 350}));
}

TEST_F(PlotMouseEditTest, LockedObjectStaysAloneButMovesInAGroup) {
  TGraphicObjectRecord& locked = AddObject(1, {200, 200, 260, 240});
  locked.Locked = 1;
  TGraphicObjectRecord& other = AddObject(1, {300, 200, 340, 240});
  Drag({230, 220}, {250, 230});
  EXPECT_EQ(locked.ObjectRect, (TSmallRect{200, 200, 260, 240})) << "not moved";
  Drag({260, 240}, {280, 260});  // its bottom-right handle
  EXPECT_EQ(locked.ObjectRect, (TSmallRect{200, 200, 260, 240})) << "not reshaped";
  // Shift adds the other: the two move together.
  editor_.MouseDown({320, 220}, {320, 220}, true);
  editor_.MouseUp({320, 220}, true, false);
  ASSERT_EQ(PlotsState.PlotWorkingCopy.NObjectItemsSelected(), 2);
  Drag({230, 220}, {240, 225});
  EXPECT_EQ(locked.ObjectRect, (TSmallRect{210, 205, 270, 245}));
  EXPECT_EQ(other.ObjectRect, (TSmallRect{310, 205, 350, 245}));
}

TEST_F(PlotMouseEditTest, HandlesAndLineEndsReshape) {
  TGraphicObjectRecord& box = AddObject(1, {200, 200, 300, 250});
  // The bottom-right handle with Shift keeps 100 x 50: width 150 gives
  // height nearest(150 * 50 / 100) = 75.
  Drag({300, 250}, {350, 290}, true);
  EXPECT_EQ(box.ObjectRect, (TSmallRect{200, 200, 350, 275}));
  TGraphicObjectRecord& line = AddObject(0, {150, 100, 170, 100});
  struct Case {
    TCanvasPoint to;
    TSmallRect expected;
    const char* what;
  } cases[] = {
      {{230, 110}, {150, 100, 230, 100}, "|dx| 60 > 2 |dy| 20: horizontal"},
      {{160, 160}, {150, 100, 150, 160}, "|dy| 60 > 2 |dx| 20: vertical"},
      {{190, 70}, {150, 100, 190, 60}, "40 right, 30 up: 45 degrees up and right"},
      {{110, 135}, {150, 100, 110, 140}, "40 left, 35 down: 45 degrees down and left"},
  };
  TCanvasPoint end{170, 100};
  for (const Case& c : cases) {
    Drag(end, c.to, true);
    EXPECT_EQ(line.ObjectRect, c.expected) << c.what;
    end = {line.ObjectRect.Right, line.ObjectRect.Bottom};
  }
}

TEST_F(PlotMouseEditTest, ShiftOnTheSideHandlesKeepsProportions) {
  TGraphicObjectRecord& box = AddObject(1, {200, 200, 300, 250});
  // The top-middle handle up to y 150: height 100, so the width becomes
  // nearest(100 / 50 x 100) = 200.
  Drag({250, 200}, {250, 150}, true);
  EXPECT_EQ(box.ObjectRect, (TSmallRect{200, 150, 400, 250}));
  // The top-left handle to (300, 150) on 200 x 100: width 100, so the top
  // becomes 250 - nearest(100 x 100 / 200) = 200.
  Drag({200, 150}, {300, 150}, true);
  EXPECT_EQ(box.ObjectRect, (TSmallRect{300, 200, 400, 250}));
  EXPECT_EQ(box.SavedRect, (TSmallRect{200, 150, 400, 250})) << "the rectangle before the step";
}

TEST_F(PlotMouseEditTest, TextSelectionFrames) {
  struct Case {
    TSmallRect item;
    TRect frame;
    const char* what;
  } cases[] = {
      {{100, 100, 160, 115}, {100, 100, 160, 115}, "as measured"},
      {{100, 140, 115, 80}, {100, 86, 115, 146}, "drawn upwards: swapped and 6 down"},
      {{100, 100, 102, 115}, {97, 100, 105, 115}, "narrower than 4: 3 wider each side"},
      {{100, 100, 160, 103}, {100, 97, 160, 106}, "lower than 5: 3 up and down"},
  };
  for (const Case& c : cases) {
    TPlotTextRecord t;
    t.TextRect = c.item;
    const TRect r = TextSelectionFrame(t);
    EXPECT_EQ(r.Left, c.frame.Left) << c.what;
    EXPECT_EQ(r.Top, c.frame.Top) << c.what;
    EXPECT_EQ(r.Right, c.frame.Right) << c.what;
    EXPECT_EQ(r.Bottom, c.frame.Bottom) << c.what;
  }
}

TEST_F(PlotMouseEditTest, TextDragMovesSelectedItemsAndObjects) {
  TPlotTextRecord& a = AddText({200, 100, 240, 115});
  TPlotTextRecord& b = AddText({200, 300, kTextNotMeasured, kTextNotMeasured});
  b.Selected = 1;
  TGraphicObjectRecord& o = AddObject(1, {300, 300, 320, 320});
  o.Selected = 1;
  // A Shift click on a keeps b and the object: all three move.
  editor_.MouseDown({210, 105}, {210, 105}, true);
  editor_.MouseMove({190, 95}, {190, 95}, true);
  editor_.MouseUp({190, 95}, true, false);
  EXPECT_EQ(a.TextRect, (TSmallRect{180, 90, 220, 105}));
  EXPECT_EQ(b.TextRect, (TSmallRect{180, 290, kTextNotMeasured, kTextNotMeasured}));
  EXPECT_EQ(o.ObjectRect, (TSmallRect{280, 290, 300, 310}));
  EXPECT_TRUE(editor_.AlignEnabled);
}

TEST_F(PlotMouseEditTest, DoubleClickOpensTheDialogUnderThePoint) {
  AddText({200, 100, 240, 115});
  AddObject(0, {150, 200, 250, 200});
  AddObject(2, {300, 200, 350, 250});
  editor_.Areas.HasX2 = false;
  struct Case {
    TCanvasPoint at;
    std::vector<std::string> calls;
    const char* what;
  } cases[] = {
      {{210, 105}, {"text 0"}, "a text item"},
      {{200, 201}, {"line"}, "a line"},
      {{325, 225}, {"object"}, "an ellipse"},
      {{200, 360}, {"axis 1", "hot wire"}, "the lower X axis strip"},
      {{80, 200}, {"axis 2", "hot wire"}, "the left Y axis strip"},
      {{200, 30}, {}, "the upper strip without an upper X axis: the tool bar"},
      {{200, 300}, {"plot", "hot wire"}, "empty space in the frame"},
  };
  for (const Case& c : cases) {
    calls_.clear();
    DoubleClick(c.at);
    EXPECT_EQ(calls_, c.calls) << c.what;
    EXPECT_EQ(PlotsState.PlotWorkingCopy.NTextItemsSelected() + PlotsState.PlotWorkingCopy.NObjectItemsSelected(), 0)
        << c.what;
  }
}

TEST_F(PlotMouseEditTest, DoubleClickOnNothingTogglesTheToolBar) {
  ASSERT_EQ(PlotsState.PlotWorkingCopy.Axes.ToolBarVisible, 1);
  DoubleClick({600, 600});
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.ToolBarVisible, 0);
  EXPECT_TRUE(calls_.empty());
  // The press that came with the double click was swallowed; the next one
  // is not.
  EXPECT_FALSE(editor_.JustDoubleClicked);
  EXPECT_TRUE(editor_.MouseDown({600, 600}, {600, 600}, false));
  editor_.MouseUp({600, 600}, false, false);
  // A right click toggles it back and swallows nothing.
  editor_.RightDown({600, 600}, dialogs_);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.ToolBarVisible, 1);
  EXPECT_FALSE(editor_.JustDoubleClicked);
}

TEST_F(PlotMouseEditTest, TextDialogCancelDropsTheUndoCopy) {
  AddText({200, 100, 240, 115});
  textOk_ = false;
  DoubleClick({210, 105});
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 0);
  textOk_ = true;
  DoubleClick({210, 105});
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 1);
}

TEST_F(PlotMouseEditTest, ArrowKeysNudgeTextWithUndoAndObjectsWithout) {
  TPlotTextRecord& t = AddText({200, 100, 240, 115});
  t.Selected = 1;
  EXPECT_TRUE(editor_.KeyDown(TPlotKey::Right, false, false, false).Repaint);
  editor_.KeyDown(TPlotKey::Up, false, false, false);
  EXPECT_EQ(t.TextRect, (TSmallRect{201, 99, 241, 114}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 1);
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_EQ(plot_->TextItems[0]->TextRect, (TSmallRect{200, 100, 240, 115})) << "both nudges undone";

  PlotsState.PlotWorkingCopy.ClearUndo();
  TGraphicObjectRecord& o = AddObject(1, {300, 300, 320, 320});
  o.Selected = 1;
  editor_.KeyDown(TPlotKey::Left, false, false, false);
  EXPECT_EQ(o.ObjectRect, (TSmallRect{299, 300, 319, 320}));
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 0) << "no undo copy for objects";
  // A 3-D surface keeps its arrows for its own view.
  editor_.KeyDown(TPlotKey::Left, false, false, true);
  EXPECT_EQ(o.ObjectRect.Left, 299);
}

TEST_F(PlotMouseEditTest, CtrlArrowsMoveTheUpperAndRightAxisNumbers) {
  editor_.Areas.HasX2 = false;
  editor_.Areas.HasY2 = true;
  EXPECT_FALSE(editor_.KeyDown(TPlotKey::Up, true, false, false).Repaint) << "no upper X axis";
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.X2LabelOffset, 0);
  editor_.KeyDown(TPlotKey::Right, true, false, false);
  editor_.KeyDown(TPlotKey::Right, true, false, false);
  editor_.KeyDown(TPlotKey::Left, true, false, false);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.Y2LabelOffset, 1);
  EXPECT_EQ(plot_->Axes.Y2LabelOffset, 1) << "written back";
  editor_.Areas.HasX2 = true;
  editor_.KeyDown(TPlotKey::Down, true, false, false);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.X2LabelOffset, 1);
  EXPECT_FALSE(editor_.KeyDown(TPlotKey::Down, false, false, false).Repaint) << "without Ctrl nothing";
}

TEST_F(PlotMouseEditTest, DeleteAndTheReadoutKeys) {
  TGraphicObjectRecord& o = AddObject(1, {300, 300, 320, 320});
  EXPECT_EQ(editor_.KeyDown(TPlotKey::Delete, false, false, false).Cut, 0);
  o.Selected = 1;
  EXPECT_EQ(editor_.KeyDown(TPlotKey::Delete, false, false, false).Cut, 2);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 2);
  AddText({200, 100, 240, 115}).Selected = 1;
  EXPECT_EQ(editor_.KeyDown(TPlotKey::Delete, false, false, false).Cut, 1);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.UndoFlags, 1);

  EXPECT_TRUE(editor_.KeyDown(TPlotKey::Shift, true, true, false).StartReadout);
  EXPECT_FALSE(editor_.KeyDown(TPlotKey::Shift, true, true, true).StartReadout) << "3-D has its own";
  EXPECT_FALSE(editor_.KeyUp(TPlotKey::Other).RestoreCaption);
  EXPECT_TRUE(editor_.KeyUp(TPlotKey::Shift).RestoreCaption);
  EXPECT_FALSE(editor_.KeyUp(TPlotKey::Shift).RestoreCaption) << "only while the read-out is shown";
  EXPECT_TRUE(editor_.KeyUp(TPlotKey::Control).RestoreCaption) << "Ctrl always restores";
}

}  // namespace
}  // namespace voq
