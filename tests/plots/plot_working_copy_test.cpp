// The working copy of the shown plot, its write-back, the selection
// bookkeeping and the one-step undo copy.
#include "plots/plot_working_copy.h"

#include <gtest/gtest.h>

#include <memory>

#include "output/canvas.h"
#include "plots/plot_drawing.h"
#include "plots/plot_list.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

class WorkingCopyTest : public testing::Test {
 protected:
  // PlotsState is global, so it is reset on both sides: no test sees the plots of an earlier one,
  // and none are left behind.
  void SetUp() override { ResetPlotsState(); }
  void TearDown() override { ResetPlotsState(); }

  // n plots, each with one curve, the first shown.
  void MakePlots(int n) {
    for (int k = 0; k < n; ++k) {
      // The new record also joins PlotsState.PlotList, which is why the tests reach it by index.
      // Plot numbers start at 1, list positions at 0: plot 1 is PlotList[0].
      TPlotRecord* p = CreateMPRPtr();
      ASSERT_NE(p, nullptr);
      auto* c = new TPlotLineRecord;
      c->CurveNumber = 1;
      c->XMax = 10;
      c->YMax = 10;
      c->XValues = {1, 2};
      c->YValues = {3, 4};
      c->NPoints = 2;
      // The plot takes over the curve allocated above; no test deletes one itself.
      p->Axes.FirstCurve = c;
    }
    ShowPlot(1);
  }
};

TEST_F(WorkingCopyTest, EditsLiveInTheWorkingCopyUntilWrittenBack) {
  MakePlots(2);
  PlotsState.PlotWorkingCopy.Axes.FrameRect.Left = 77;
  PlotsState.PlotWorkingCopy.FrameLeft = 77;
  EXPECT_NE(PlotsState.PlotList[0]->Axes.FrameRect.Left, 77);  // the record is stale
  // This has to come before ShowPlot(2), which loads plot 2 over the working copy; an edit not yet
  // written back has no other place to survive.
  MPRFreshen(1);                                      // the tab change's write-back
  ShowPlot(2);
  EXPECT_EQ(PlotsState.CurrentPlotNumber, 2);
  EXPECT_NE(PlotsState.PlotWorkingCopy.Axes.FrameRect.Left, 77);
  ShowPlot(1);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FrameRect.Left, 77);
  EXPECT_EQ(PlotsState.PlotList[0]->FrameLeft, 77);
  EXPECT_EQ(PlotCaption("", 1), "Plot Window 1");
  EXPECT_EQ(PlotCaption("Pressure", 1), "Pressure");
}

TEST_F(WorkingCopyTest, WriteBackGoesOnlyToTheShownPlot) {
  MakePlots(2);
  PlotsState.PlotWorkingCopy.Axes.FrameRect.Left = 55;
  MPRFreshen(2);  // another plot's record: untouched
  EXPECT_NE(PlotsState.PlotList[1]->Axes.FrameRect.Left, 55);
  // Neither 0 nor 3 names one of the two plots, and both calls must pass without effect. The shown
  // plot's record stays stale as well, since only its own number writes it back.
  MPRFreshen(0);
  MPRFreshen(3);
  EXPECT_NE(PlotsState.PlotList[0]->Axes.FrameRect.Left, 55);
}

TEST_F(WorkingCopyTest, DisposingKeepsUnsavedEditsOfTheOtherPlots) {
  MakePlots(3);
  ShowPlot(3);
  PlotsState.PlotWorkingCopy.Axes.FrameRect.Top = 99;
  DisposePlot(1);  // plot 3 becomes plot 2; its edit is written back first
  EXPECT_EQ(PlotsState.PlotList[1]->Axes.FrameRect.Top, 99);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 1);  // plot 1 shown afterwards
  // The working copy holds the same chain as the record, not a copy of it, so a change to a
  // curve's fields reaches both at once, unlike a change to the frame.
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Axes.FirstCurve, PlotsState.PlotList[0]->Axes.FirstCurve);
  DisposeAll();
  EXPECT_EQ(PlotsState.PlotWorkingCopy.ShownPlotNumber, 0);
  EXPECT_EQ(PlotsState.PlotWorkingCopy.Record(), nullptr);
}

TEST_F(WorkingCopyTest, TextUndoPutsBackAndASecondUndoRedoes) {
  MakePlots(1);
  TPlotTextRecord* t = NewText(1, "Title", 0, 0, 0, 12, 0, 0, 0);
  ASSERT_NE(t, nullptr);
  t->TextRect.Left = 10;
  t->ShowState = -1;  // hidden: the undo copy shows it again
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  EXPECT_FALSE(w.UndoEnabled());
  // The argument says what to save: 1 the texts, 2 the objects, 4 the axes and curves. UndoFlags
  // remembers it for doUndo.
  w.MakeUndo(1);
  EXPECT_EQ(w.UndoFlags, 1);
  EXPECT_EQ(t->ShowState, 0);
  t->TextRect.Left = 200;  // moved
  w.doUndo();
  const TPlotRecord& r = *PlotsState.PlotList[0];
  // Read through the list rather than through t, because after the swap the list need not hold the
  // item t points to.
  EXPECT_EQ(r.TextItems[0]->TextRect.Left, 10);
  EXPECT_EQ(r.UndoFlags, 1);  // written back, unchanged
  // Undo exchanges the live and the saved state instead of using up the copy, so a second call
  // brings back the moved item at 200.
  w.doUndo();
  EXPECT_EQ(r.TextItems[0]->TextRect.Left, 200);
  w.ClearUndo();
  EXPECT_EQ(w.UndoFlags, 0);
  EXPECT_EQ(r.UndoFlags, 0);
  EXPECT_TRUE(r.UndoTexts.empty());
  EXPECT_FALSE(w.UndoEnabled());
}

TEST_F(WorkingCopyTest, AxesUndoSwapsTheFrameAndADeepCopyOfTheCurves) {
  MakePlots(1);
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  const int16_t oldLeft = w.Axes.FrameRect.Left;
  w.MakeUndo(4);
  const TPlotRecord& r = *PlotsState.PlotList[0];
  ASSERT_NE(r.UndoCurves, nullptr);
  EXPECT_NE(r.UndoCurves, w.Axes.FirstCurve);  // a copy, not the live chain
  w.Axes.FrameRect.Left = 150;
  // This changes the live curve in place. Had MakeUndo copied only the pointer, the saved state
  // would now read 99 too and the undo could not return 10.
  w.Axes.FirstCurve->XMax = 99;
  w.doUndo();
  EXPECT_EQ(w.Axes.FrameRect.Left, oldLeft);
  EXPECT_EQ(w.Axes.FirstCurve->XMax, 10);
  // The swap changes the head of the chain, so the record must get the new pointer; otherwise it
  // would go on pointing at the chain now kept for undo.
  EXPECT_EQ(r.Axes.FirstCurve, w.Axes.FirstCurve);  // written back
  w.doUndo();
  EXPECT_EQ(w.Axes.FrameRect.Left, 150);
  EXPECT_EQ(w.Axes.FirstCurve->XMax, 99);
  w.MakeUndo(4);  // again without ClearUndo: the first copy is freed, not leaked
  w.ClearUndo();
  EXPECT_EQ(r.UndoCurves, nullptr);
}

TEST_F(WorkingCopyTest, UndoCopyOfAPictureOwnsItsBytes) {
  MakePlots(1);
  TPlotRecord& r = *PlotsState.PlotList[0];
  auto picture = std::make_unique<TGraphicObjectRecord>();
  picture->ObjectKind = kPictureObjectKind;
  picture->Picture = {0x89, 'P', 'N', 'G', 1, 2, 3};
  r.Objects.push_back(std::move(picture));
  PlotsState.PlotWorkingCopy.MakeUndo(2);
  // Destroying the original first shows that the copy does not lean on its bytes: all 7 must still
  // be there.
  r.Objects.clear();  // the live object disposed
  ASSERT_EQ(r.UndoObjects.size(), 1u);
  EXPECT_EQ(r.UndoObjects[0]->Picture.size(), 7u);
  EXPECT_EQ(PictureFormatOf(r.UndoObjects[0]->Picture), PictureFormatOf({0x89, 'P', 'N', 'G', 1, 2, 3}));
  // The live list is empty by now, so the undo has to put the object back and not merely change
  // one in place.
  PlotsState.PlotWorkingCopy.doUndo();
  EXPECT_EQ(r.Objects.size(), 1u);
}

TEST_F(WorkingCopyTest, SelectionBookkeeping) {
  MakePlots(1);
  TPlotRecord& r = *PlotsState.PlotList[0];
  TPlotTextRecord* a = NewText(1, "a", 0, 0, 0, 12, 0, 0, 0);
  TPlotTextRecord* b = NewText(1, "b", 0, 0, 0, 12, 0, 0, 0);
  r.Objects.push_back(std::make_unique<TGraphicObjectRecord>());
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  a->Selected = 1;
  w.SetFirstSelectedText();
  EXPECT_EQ(r.FirstSelectedText, a);
  b->Selected = 1;
  w.SetFirstSelectedText();  // still held and selected: kept
  EXPECT_EQ(r.FirstSelectedText, a);
  // The held item is dropped only once it is no longer selected; the search then finds b, the next
  // selected one.
  a->Selected = 0;
  w.SetFirstSelectedText();
  EXPECT_EQ(r.FirstSelectedText, b);
  r.Objects[0]->Selected = 1;
  EXPECT_EQ(w.NTextItemsSelected(), 1);
  EXPECT_EQ(w.NObjectItemsSelected(), 1);
  // Any value but -1 would do: it lets the check below show that UnselectAll also resets the
  // anchor.
  w.UndoAnchorIndex = 3;
  w.UnselectAll();
  EXPECT_EQ(w.NTextItemsSelected() + w.NObjectItemsSelected(), 0);
  EXPECT_EQ(r.FirstSelectedText, nullptr);
  EXPECT_EQ(w.UndoAnchorIndex, -1);
}

TEST_F(WorkingCopyTest, PlotWithoutCurvesPaintsNothingNotEvenText) {
  // This plot is made without MakePlots, so its curve chain is empty. That alone keeps DisplayPlot
  // from drawing, although the plot has a title.
  CreateMPRPtr();
  ShowPlot(1);
  NewText(1, "Title", 0, 0, 0, 12, 0, 0, 0);
  RecordingCanvas canvas;
  TPlotPainter(canvas, PlotsState.PlotWorkingCopy.Axes).DisplayPlot();
  EXPECT_TRUE(canvas.Operations.empty());
}

}  // namespace
}  // namespace voq
