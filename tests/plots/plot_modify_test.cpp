// The Modify Plot dialog's engine half on the working copy of a shown plot.
#include "plots/plot_modify.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/display_fonts.h"
#include "model/model_state.h"
#include "plots/plot_document.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"
#include "session/equation_editor.h"

namespace voq {
namespace {

// AppendLine stores whatever it is given and does not look at `on`, so an empty `lines` with `on`
// false shows that the model itself asked Recording() and held the line back.
class RecordingMacro : public MacroRecorder {
 public:
  bool Recording() const override { return on; }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  bool on = true;
  std::vector<std::string> lines;
};

TEST(CanSmoothItTest, NeedsThreeStrictlyMonotonicXValues) {
  struct Case {
    std::vector<Extended> x;
    bool smooth;
  };
  const Case cases[] = {
      {{1, 2}, false},        // two points
      {{1, 2, 2}, false},     // a repeated X
      {{5, 4, 3}, true},      // decreasing throughout
      {{1, 2, 3, 4}, true},
      {{1, 3, 2}, false},     // turns back
      {{3, 2, 2.5L}, false},
      {{}, false},
  };
  // The Y values are all zero, so the answer rests on the X values and the count alone.
  for (const Case& c : cases) {
    TPlotLineRecord curve;
    curve.XValues = c.x;
    curve.YValues.assign(c.x.size(), 0);
    curve.NPoints = int16_t(c.x.size());
    EXPECT_EQ(CanSmoothIt(curve), c.smooth) << c.x.size();
  }
  TPlotLineRecord shortCount;  // the count, not the array, limits the points
  // By the array these X values would pass, as 1, 2, 3, 4 does above; the count of 2 makes it the
  // two-point case.
  shortCount.XValues = {1, 2, 3};
  shortCount.NPoints = 2;
  EXPECT_FALSE(CanSmoothIt(shortCount));
}

// Plot 2 of two, with three curves on a frame of 6 by 4 nominal inches at
// 96 pixels per inch (504 by 336 pixels), and legend items for each curve.
class ModifyPlotTest : public testing::Test {
 protected:
  // Builds plot 1 with one curve, no name and no text items, and plot 2 (p == 1) with the name,
  // three curves and three legends. ShowPlot comes last, once both records are filled, and the
  // tests then work through PlotWorkingCopy.
  void SetUp() override {
    ResetPlotsState();
    for (int p = 0; p < 2; ++p) {
      TPlotRecord* r = CreateMPRPtr();
      ASSERT_NE(r, nullptr);
      r->Axes.PixelsPerInchX = r->Axes.PixelsPerInchY = 96;
      // The frame takes 0.875 of the nominal size: 6 x 96 x 0.875 = 504 gives right 604, and 4 x
      // 96 x 0.875 = 336 gives bottom 386. One nominal inch is therefore 84 pixels in the tests
      // below.
      r->Axes.FrameRect = {100, 50, 604, 386};
      r->FrameLeft = 100;
      r->FrameTop = 50;
      r->FrameRight = 604;
      r->FrameBottom = 386;
      // `at` points to the link to fill next, first FirstCurve and then each curve's Next, so the
      // curves are chained in the order 1, 2, 3 with no special case for the first.
      TPlotLineRecord** at = &r->Axes.FirstCurve;
      for (int k = 1; k <= (p == 1 ? 3 : 1); ++k) {
        auto* c = new TPlotLineRecord;
        c->TableKind = 1;
        c->XName = "s";
        c->YName = "T" + std::to_string(k);
        c->XValues = {1, 2, 3};
        c->YValues = {k * 1.0L, k * 2.0L, k * 3.0L};
        c->NPoints = 3;
        // The same Y range on each curve is what lets the dialog offer the exchange; XMax is left
        // at its default, so a 10 found there later must have come from here.
        c->YMax = 10;
        c->LineType = 1;
        // A different symbol for each curve lets a test tell which curve the dialog is showing.
        c->Symbol = int16_t(k);
        *at = c;
        at = &c->Next;
      }
      r->PlotName = p == 1 ? "Cycle" : "";
      for (int k = 1; k <= 3 && p == 1; ++k) {
        auto t = std::make_unique<TPlotTextRecord>();
        t->Text = "legend " + std::to_string(k);
        // LegendCurve ties the item to a curve by its number from 1, so it has to be adjusted when
        // an earlier curve is deleted.
        t->LegendCurve = int16_t(k);
        r->TextItems.push_back(std::move(t));
      }
    }
    ShowPlot(2);
  }
  void TearDown() override { ResetPlotsState(); }
  // Joins each text with its curve number, so one comparison checks which items remain, their
  // order and their link: "legend 3/2" is the third legend, now tied to curve 2.
  std::vector<std::string> LegendTexts() const {
    std::vector<std::string> out;
    for (const auto& t : PlotsState.PlotWorkingCopy.Record()->TextItems)
      out.push_back(t->Text + "/" + std::to_string(t->LegendCurve));
    return out;
  }
};

TEST_F(ModifyPlotTest, OpeningListsTheCurvesAndShowsTheLastOne) {
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  EXPECT_EQ(m.Caption, "Modify Plot 2: Cycle");
  EXPECT_EQ(m.Items, (std::vector<std::string>{"1.  T1 vs s", "2.  T2 vs s", "3.  T3 vs s"}));
  // FocusedItem counts from 0, so 2 is the third curve, whose symbol is 3.
  EXPECT_EQ(m.FocusedItem, 2);
  EXPECT_EQ(m.SelectedCount(), 1);
  EXPECT_EQ(m.Current->Symbol, 3);
  // Worked back from the pixels: 504 / 84 = 6.00 and 336 / 84 = 4.00.
  EXPECT_EQ(m.Controls.Width, "6.00");
  EXPECT_EQ(m.Controls.Height, "4.00");
  EXPECT_EQ(m.Controls.Title, "Cycle");
  EXPECT_TRUE(m.Controls.ExchangeShown);
  EXPECT_TRUE(m.Controls.SmoothEnabled);
  m.CancelBtnClick();
}

TEST_F(ModifyPlotTest, ExchangeIsNotOfferedForDifferentYRanges) {
  // Set before Open, which decides whether the exchange is shown. One curve reaching 20 while the
  // others stay at 10 is enough to withhold it.
  PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next->YMax = 20;
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  EXPECT_FALSE(m.Controls.ExchangeShown);
  m.CancelBtnClick();
}

TEST_F(ModifyPlotTest, FrameSizeIsCheckedInInchesAndCentimetres) {
  struct Case {
    bool english;
    const char* width;
    TModPlotApply result;
    int16_t right;  // FrameLeft 100 + round(96 x width x 0.875 [/ 2.54])
  };
  // The limit is tested before rounding: 1.4514 cm gives 1.4514 / 2.54 x 84 = 47.999 pixels and is
  // refused although it would round to 48, while 1.4515 cm gives 48.002 and passes. A refused
  // width must leave the right edge at 604.
  const Case cases[] = {
      {true, "0.5", TModPlotApply::kWidthRefused, 604},
      {true, "0.5715", TModPlotApply::kApplied, 148},  // 96 x 0.50006 = 48.01
      {false, "1.4514", TModPlotApply::kWidthRefused, 604},
      {false, "1.4515", TModPlotApply::kApplied, 148},
      {true, "abc", TModPlotApply::kWidthRefused, 604},
      {true, "", TModPlotApply::kWidthRefused, 604},
      {true, "8", TModPlotApply::kApplied, 772},  // 96 x 7 = 672
  };
  for (const Case& c : cases) {
    TModPlotModel m;
    ASSERT_TRUE(m.Open(c.english));
    m.Controls.Width = c.width;
    EXPECT_EQ(m.ApplyChanges(), c.result) << c.width;
    EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Right, c.right) << c.width;
    m.CancelBtnClick();
    EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Right, 604) << "Cancel restores the frame";
  }
  TModPlotModel m;
  ASSERT_TRUE(m.Open(false));
  EXPECT_EQ(m.UnitLabel, "cm");
  // Centimetres are shown with one decimal, inches with two: 6 x 2.54 = 15.24 becomes 15.2.
  EXPECT_EQ(m.Controls.Width, "15.2");  // 6 in
  // Only the height is bad here, so the result has to name the height and not the width.
  m.Controls.Height = "0";
  EXPECT_EQ(m.ApplyChanges(), TModPlotApply::kHeightRefused);
  m.CancelBtnClick();
}

TEST_F(ModifyPlotTest, ANewFrameSizeCarriesTextItemsAndObjectsAlong) {
  // The frame 504 x 336 (6 x 4 in at 96 dpi x 0.875) made 12 x 4 in: 1008
  // wide. Area factor sqrt(1008 x 336 / (504 x 336)) = sqrt(2), so a label
  // size 10 becomes nearest(14.14) = 14 and a text size 12 nearest(16.97)
  // = 17; the item at left 352 (halfway across 100..604) ends halfway
  // across 100..1108 at 604; an arrow of 3 becomes nearest(4.24) = 4.
  TPlotRecord* r = PlotsState.PlotWorkingCopy.Record();
  PlotsState.PlotWorkingCopy.Axes.LabelSize = {10, 10, 10, 10};
  TPlotTextRecord& t = *r->TextItems[0];
  t.TextRect = {352, 100, 400, 115};
  t.TextSize = 12;
  auto line = std::make_unique<TGraphicObjectRecord>();
  // The right edge lies on the frame's right edge and must stay on it: 100 + 504 x 1008 / 504 =
  // 1108. The height is unchanged, so top and bottom stay at 100 and 218.
  line->ObjectRect = {352, 100, 604, 218};
  line->ShapeSize = 3;
  r->Objects.push_back(std::move(line));
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  m.Controls.Width = "12";
  ASSERT_EQ(m.ApplyChanges(), TModPlotApply::kApplied);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Right, 1108);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.LabelSize[0], 14);
  EXPECT_EQ(t.TextSize, 17);
  // Only the left and top are mapped; the right and bottom take the not-measured mark, since the
  // old extent no longer fits the new font size.
  EXPECT_EQ(t.TextRect, (TSmallRect{604, 100, kTextNotMeasured, kTextNotMeasured}));
  EXPECT_EQ(r->Objects[0]->ObjectRect, (TSmallRect{604, 100, 1108, 218}));
  EXPECT_EQ(r->Objects[0]->ShapeSize, 4);
  // A second Apply with the same size moves nothing again.
  ASSERT_EQ(m.ApplyChanges(), TModPlotApply::kApplied);
  // Mapping again from the old 504-pixel frame would give nearest(17 x 1.414) = 24 here and a left
  // of 1108.
  EXPECT_EQ(t.TextSize, 17);
  EXPECT_EQ(t.TextRect.Left, 604);
  m.CancelBtnClick();
  // The item is fetched again through the record and not through `t`, so the check does not depend
  // on Cancel keeping the same item object.
  EXPECT_EQ(r->TextItems[0]->TextRect, (TSmallRect{352, 100, 400, 115})) << "Cancel restores the items";
}

TEST_F(ModifyPlotTest, OkRecordsTheMacroLine) {
  RecordingMacro macro;
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  m.Controls.Title = "Renamed";
  const TModPlotOk ok = m.OkBtnClick(&macro);
  EXPECT_TRUE(ok.Closed);
  ASSERT_EQ(macro.lines.size(), 1u);
  // The line carries the plot number and the size, even though only the title was changed; the
  // title is not recorded.
  EXPECT_EQ(macro.lines[0], "ModifyPlot 2 Width=6.00 in Height=4.00 in");
  EXPECT_EQ(PlotsState.PlotList[1]->PlotName, "Renamed");
  EXPECT_NE(PlotsState.PlotWorkingCopy.UndoFlags, 0) << "Undo in the Plot window reverts the dialog";

  RecordingMacro off;
  off.on = false;
  TModPlotModel again;
  ASSERT_TRUE(again.Open(true));
  // 0.1 x 84 = 8.4 pixels, far below the smallest frame. The same model then takes the corrected
  // width without being opened again.
  again.Controls.Width = "0.1";
  const TModPlotOk refused = again.OkBtnClick(&off);
  EXPECT_FALSE(refused.Closed) << "a refused width keeps the dialog open";
  again.Controls.Width = "6";
  EXPECT_TRUE(again.OkBtnClick(&off).Closed);
  EXPECT_TRUE(off.lines.empty());
}

TEST_F(ModifyPlotTest, DeleteRenumbersLegendsAndCancelBringsTheCurveBack) {
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  // The first argument is the focused item, counted from 0; the flags say which items are
  // selected.
  m.SelectItems(1, {false, true, false});
  m.DeleteClick();
  EXPECT_EQ(m.Items, (std::vector<std::string>{"1.  T1 vs s", "2.  T3 vs s"}));
  // The deleted curve's legend goes with it, and the third keeps its text but now points to curve
  // 2.
  EXPECT_EQ(LegendTexts(), (std::vector<std::string>{"legend 1/1", "legend 3/2"}));
  m.CancelBtnClick();
  std::vector<std::string> names;
  // The names are read from the curve chain itself, so this checks the restored data and not just
  // the dialog's list.
  for (const TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve; c != nullptr; c = c->Next)
    names.push_back(c->YName);
  EXPECT_EQ(names, (std::vector<std::string>{"T1", "T2", "T3"}));
  EXPECT_EQ(LegendTexts(), (std::vector<std::string>{"legend 1/1", "legend 2/2", "legend 3/3"}));
  EXPECT_EQ(PlotsState.PlotList[1]->Axes.FirstCurve, PlotsState.PlotWorkingCopy.Axes.FirstCurve) << "written back";
}

TEST_F(ModifyPlotTest, DeletingEveryCurveAndOkDisposesThePlot) {
  RecordingMacro macro;
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  m.SelectItems(2, {true, true, true});
  m.DeleteClick();
  EXPECT_TRUE(m.Items.empty());
  // With no curve left, OK removes plot 2 from the list, makes plot 1 current and records no macro
  // line although the recorder is on.
  const TModPlotOk ok = m.OkBtnClick(&macro);
  EXPECT_TRUE(ok.PlotDisposed);
  EXPECT_FALSE(ok.NoPlotLeft);
  EXPECT_EQ(PlotsState.PlotList.size(), 1u);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 1);
  EXPECT_TRUE(macro.lines.empty());

  // The only plot left: the window is to close.
  TModPlotModel last;
  // No ShowPlot call is needed: the OK above has already brought up plot 1, with its single curve.
  ASSERT_TRUE(last.Open(true));
  last.SelectItems(0, {true});
  last.DeleteClick();
  const TModPlotOk gone = last.OkBtnClick(&macro);
  EXPECT_TRUE(gone.NoPlotLeft);
  EXPECT_TRUE(PlotsState.PlotList.empty());
  EXPECT_TRUE(macro.lines.empty());
}

TEST_F(ModifyPlotTest, ApplyCopiesChangedLooksToTheOtherSelectedCurves) {
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  // Changed after Open, when the curve still held 1, 2, 3. That its Smooth stays 0 below shows
  // that the X values are judged later than at opening.
  PlotsState.PlotWorkingCopy.Axes.FirstCurve->XValues = {3, 2, 2};  // curve 1 cannot be smoothed
  // Curve 3 has the focus and takes the controls' values; curve 1 is selected along with it and
  // curve 2 is left out.
  m.SelectItems(2, {true, false, true});
  m.Controls.Color = 4;
  m.Controls.Smooth = true;
  ASSERT_EQ(m.ApplyChanges(), TModPlotApply::kApplied);
  const std::vector<TPlotLineRecord*> c = m.Curves();
  EXPECT_EQ(c[2]->Color, 4);
  EXPECT_EQ(c[2]->Smooth, 1);
  EXPECT_EQ(c[0]->Color, 4);
  EXPECT_EQ(c[0]->Smooth, 0);
  EXPECT_EQ(c[1]->Color, 0) << "not selected";
  EXPECT_EQ(c[0]->Symbol, 1) << "an unchanged look is not copied";
  m.CancelBtnClick();
}

TEST_F(ModifyPlotTest, ExchangeSwapsAxesAndTheTwoAxisTitles) {
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  m.Controls.ExchangeXY = true;
  ASSERT_EQ(m.ApplyChanges(), TModPlotApply::kApplied);
  const TPlotLineRecord* first = PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  EXPECT_EQ(first->XName, "T1");
  EXPECT_EQ(first->YName, "s");
  // This is the former YMax.
  EXPECT_EQ(first->XMax, 10);
  EXPECT_EQ(first->XValues, (std::vector<Extended>{1, 2, 3}));
  EXPECT_EQ(first->YValues, (std::vector<Extended>{1, 2, 3}));
  // The two axis titles are found by position, as the first two text items, and not by content, so
  // here it is the legends of curves 1 and 2 that trade texts.
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Record()->TextItems[0]->Text, "legend 2");
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Record()->TextItems[1]->Text, "legend 1");
  m.CancelBtnClick();

  // A further item inside the frame (100, 50)-(604, 386) is mirrored and
  // turned; one outside stays. Worked by hand: fx = fy = 0.25 gives
  // left 100 + 0.75 x 504 = 478, top 50 + 0.75 x 336 = 302; a horizontal
  // "abc" of size 12 at 8 by 16 pixels per character moves up by
  // 8 x 3 x 12 div 16 = 18 and left by 16 x 12 div 16 = 12.
  const int32_t savedWidth = ModelState.ScreenCharWidth, savedHeight = ModelState.ScreenLineHeight;
  ModelState.ScreenCharWidth = 8;
  ModelState.ScreenLineHeight = 16;
  auto& texts = PlotsState.PlotWorkingCopy.Record()->TextItems;
  texts[2]->Text = "abc";
  texts[2]->TextSize = 12;
  // fx = (226 - 100) / 504 and fy = (134 - 50) / 336, both 0.25. Measured from the lower left
  // corner the item is 0.25 across and 0.75 up; exchanged, it is 0.75 across and 0.25 up, which is
  // 0.75 down from the top.
  texts[2]->TextRect = {226, 134, 250, 150};
  auto outside = std::make_unique<TPlotTextRecord>();
  outside->Text = "title";
  outside->TextRect = {90, 20, 140, 36};
  texts.push_back(std::move(outside));
  TModPlotModel turn;
  ASSERT_TRUE(turn.Open(true));
  turn.ExchangeXY();
  EXPECT_EQ(texts[2]->Orientation, 1);
  // 478 - 12 = 466 and 302 - 18 = 284; the rectangle keeps its 24 by 16 size, so right is 490 and
  // bottom 300.
  EXPECT_EQ(texts[2]->TextRect, (TSmallRect{466, 284, 490, 300}));
  EXPECT_EQ(texts[3]->TextRect, (TSmallRect{90, 20, 140, 36}));
  EXPECT_EQ(texts[3]->Orientation, 0);
  turn.ExchangeXY();  // a vertical item turns back to horizontal
  EXPECT_EQ(texts[2]->Orientation, 0);
  turn.CancelBtnClick();
  ModelState.ScreenCharWidth = savedWidth;
  ModelState.ScreenLineHeight = savedHeight;
  // Takes off the outside item added above.
  texts.pop_back();

  // One text item: nothing to swap it with.
  PlotsState.PlotWorkingCopy.Record()->TextItems.resize(1);
  TModPlotModel one;
  ASSERT_TRUE(one.Open(true));
  one.Controls.ExchangeXY = true;
  ASSERT_EQ(one.ApplyChanges(), TModPlotApply::kApplied);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Record()->TextItems[0]->Text, "legend 1");
  one.CancelBtnClick();
}

TEST_F(ModifyPlotTest, ClearedErrorBarsStillSaveWhileTheArraysRemain) {
  TPlotLineRecord* c = PlotsState.PlotWorkingCopy.Axes.FirstCurve->Next->Next;
  // The third curve is the one the dialog shows on opening. Having Y uncertainties but none for X,
  // it enables only the Y check box.
  c->YErrors = {0.1L, 0.2L, 0.3L};
  c->YErrorBars = 1;
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  EXPECT_TRUE(m.Controls.YErrorBars);
  EXPECT_TRUE(m.Controls.YErrorBarsEnabled);
  EXPECT_FALSE(m.Controls.XErrorBarsEnabled);
  m.Controls.YErrorBars = false;
  ASSERT_TRUE(m.OkBtnClick(nullptr).Closed);
  EXPECT_EQ(c->YErrorBars, 0);
  EXPECT_FALSE(CurveErrorsFollow(*c)) << "no uncertainty entry announced for cleared bars";
  std::vector<uint8_t> bytes(kPlotLineRecordSize);
  PackPlotLineRecord(*c, bytes.data());
  // The stored record must not announce uncertainties, even though the array is still in memory;
  // otherwise a reader would look for an entry that was never written.
  EXPECT_EQ(bytes[plot_line_offsets::YErrors], 0);
  EXPECT_EQ(bytes[plot_line_offsets::YErrorBars], 0);

  // The plot and a second one after it save and read back intact: the
  // reader does not take the kept arrays for an uncertainty entry.
  std::vector<uint8_t> doc;
  WritePlotEntry(*PlotsState.PlotList[1], doc);
  // The second plot guards the boundary: if the first were read too long or too short, this one
  // would start at the wrong byte.
  WritePlotEntry(*PlotsState.PlotList[0], doc);
  size_t pos = 0;
  TPlotRecord* first = nullptr;
  TPlotRecord* second = nullptr;
  ASSERT_EQ(ReadPlotEntry(doc.data(), doc.size(), pos, &first), TPlotEntryResult::Read);
  ASSERT_EQ(ReadPlotEntry(doc.data(), doc.size(), pos, &second), TPlotEntryResult::Read);
  // Both entries together use up the bytes exactly.
  EXPECT_EQ(pos, doc.size());
  int curves = 0;
  for (const TPlotLineRecord* k = first->Axes.FirstCurve; k != nullptr; k = k->Next) ++curves;
  EXPECT_EQ(curves, 3);
  EXPECT_EQ(first->Axes.FirstCurve->Next->Next->YValues, (std::vector<Extended>{3, 6, 9}));
  ASSERT_NE(second->Axes.FirstCurve, nullptr);
  EXPECT_EQ(second->Axes.FirstCurve->YName, "T1");
  EXPECT_EQ(second->Axes.FirstCurve->Next, nullptr);
}

TEST_F(ModifyPlotTest, CheckX2Y2ScalesMovesCurvesBackToTheMainAxes) {
  TModPlotModel m;
  ASSERT_TRUE(m.Open(true));
  std::vector<TPlotLineRecord*> c = m.Curves();
  for (TPlotLineRecord* k : c) k->YAxis = 2;  // nobody on the left axis
  // The other two curves are still on the lower axis. The check makes the first curve's axis the
  // main one by swapping: curve 1 goes from 2 to 1, and curve 2 from 1 to 2.
  c[0]->XAxis = 2;                            // the first curve on the upper axis
  PlotsState.PlotWorkingCopy.Axes.Y2LabelOffset = 7;
  m.CheckX2Y2Scales();
  EXPECT_EQ(c[0]->XAxis, 1);
  EXPECT_EQ(c[1]->XAxis, 2);
  // For Y there is nothing to swap with, as the left axis is empty; the curves move over from the
  // right one and its label offset is cleared.
  EXPECT_EQ(c[2]->YAxis, 1);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.Y2LabelOffset, 0);
  m.CancelBtnClick();
}

}  // namespace
}  // namespace voq
