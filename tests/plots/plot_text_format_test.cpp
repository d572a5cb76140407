// The Format Text Item dialog's engine half on a shown plot: new-item mode
// with Apply and the untouched fresh item, edit mode, several selected
// items, variable items, the angle rule, the size check, the markup and
// symbol grid insertions, and the preview.
#include "plots/plot_text_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/canvas.h"
#include "output/palette.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "plots/plot_list.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_reset.h"
#include "plots/plots_state.h"

namespace voq {
namespace {

// Each test starts with one shown plot holding one curve and no text items. The items are read
// from the working copy's record, since that is what the dialog model edits.
class PlotTextModelTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetPlotsState();
    TPlotRecord* r = CreateMPRPtr();
    ASSERT_NE(r, nullptr);
    r->Axes.FrameRect = {100, 60, 420, 360};
    r->FrameLeft = 100, r->FrameTop = 60, r->FrameRight = 420, r->FrameBottom = 360;
    auto* c = new TPlotLineRecord;
    c->XMax = 10, c->YMax = 10;
    r->Axes.FirstCurve = c;
    // Comes after the frame and the curve are filled in, so that the plot is complete when it is
    // shown.
    ShowPlot(1);
    // Pairs of variable number and name. This list belongs to the fixture's model alone; a test
    // that builds its own TPlotTextModel and needs variables has to set it there too.
    model.ListVariables = [] { return std::vector<TTextVariable>{{3, "P"}, {7, "T"}}; };
  }
  void TearDown() override { ResetPlotsState(); }
  std::vector<std::unique_ptr<TPlotTextRecord>>& Items() { return PlotsState.PlotWorkingCopy.Record()->TextItems; }
  // Items are appended, so the order of Add calls gives the index to pass to Open. The list owns
  // the item; the returned pointer must not be used once the item is deleted or the plots are
  // reset.
  TPlotTextRecord* Add(const std::string& text, int16_t left, int16_t top) {
    TPlotTextRecord* t = NewText(1, text, 0, 0, 1, 12, 0, 0, 0);
    SetSmallRect(t->TextRect, left, top, 999, 999);
    return t;
  }

  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  TPlotTextModel model;
};

TEST_F(PlotTextModelTest, NewItemIsMadeAtOnceAndNotDrawnUntilOk) {
  ASSERT_TRUE(model.Open(true));
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0]->Text, "New Text");
  // A negative ShowState marks an item that exists but is not to be drawn yet; OK brings it to 0.
  EXPECT_LT(Items()[0]->ShowState, 0);
  EXPECT_EQ(model.Caption(), "Format Text Item");
  EXPECT_TRUE(model.ApplyShown());
  // The two buttons exclude each other here: a new item can be applied but not deleted, while
  // editing a single existing item offers Delete and no Apply.
  EXPECT_FALSE(model.DeleteShown());
  model.TextChanged("Flow rate");
  ASSERT_TRUE(model.Ok());
  EXPECT_EQ(Items()[0]->Text, "Flow rate");
  EXPECT_EQ(Items()[0]->ShowState, 0);
  EXPECT_TRUE(model.DocumentChanged);
}

TEST_F(PlotTextModelTest, ApplyThenOkWithoutTypingKeepsOnlyTheAppliedItem) {
  ASSERT_TRUE(model.Open(true));
  model.TextChanged("first");
  // Read before Apply, as the reference for the position of the next item.
  const int16_t top = Items()[0]->TextRect.Top;
  ASSERT_TRUE(model.Apply());
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_EQ(Items()[1]->TextRect.Top, top + 20) << "the next item 20 pixels lower";
  // Nothing was typed since Apply, so the waiting second item is dropped rather than left as a
  // stray "New Text".
  ASSERT_TRUE(model.Ok());
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0]->Text, "first");
}

TEST_F(PlotTextModelTest, ApplyTwiceUpdatesThePreviousItemAndKeepsOneFreshItem) {
  ASSERT_TRUE(model.Open(true));
  model.TextChanged("first");
  ASSERT_TRUE(model.Apply());
  // Size and style changed after an Apply go to the item just applied, because the fresh one has
  // not been typed in. Only typing moves the work on to the fresh item.
  model.fields.Size = "20";
  model.fields.Bold = true;
  ASSERT_TRUE(model.Apply());
  ASSERT_EQ(Items().size(), 2u) << "one fresh item, not two";
  EXPECT_EQ(Items()[0]->TextSize, 20);
  EXPECT_NE(Items()[0]->TextStyle, 0);
  EXPECT_EQ(Items()[0]->Text, "first");
  EXPECT_LT(Items()[1]->ShowState, 0) << "the fresh item is still untouched";
  // Typing makes the fresh item count: OK keeps it.
  model.TextChanged("second");
  ASSERT_TRUE(model.Ok());
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_EQ(Items()[1]->Text, "second");
}

TEST_F(PlotTextModelTest, CancelInNewItemModeRemovesEveryItemMadeHere) {
  Add("kept", 10, 10);
  ASSERT_TRUE(model.Open(true));
  model.TextChanged("applied");
  ASSERT_TRUE(model.Apply());
  // Two items go, the applied one and the fresh one waiting behind it. The item that was there
  // before opening stays.
  model.Cancel();
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0]->Text, "kept");
}

TEST_F(PlotTextModelTest, SizeCheck) {
  // The preview falls back to 12 for anything it cannot use; OK refuses
  // only what is no whole number.
  struct Case {
    const char* size;
    bool accepted;
    int32_t preview;
  };
  // "3" shows the difference: it is a whole number, so OK accepts it, yet the preview uses 12.
  for (const Case& c : {Case{"abc", false, 12}, Case{"", false, 12}, Case{"3", true, 12}, Case{"14", true, 14}}) {
    ResetPlotsState();
    // The fixture is set up once per test, not per case, so the plot is rebuilt by hand for each
    // round.
    SetUp();
    TPlotTextModel m;
    ASSERT_TRUE(m.Open(true));
    m.fields.Size = c.size;
    EXPECT_EQ(m.PreviewSize(), c.preview) << c.size;
    EXPECT_EQ(m.Ok(), c.accepted) << c.size;
    // Set by the Ok call on the line before, so it has to be read after it.
    EXPECT_EQ(m.SizeRefused, !c.accepted) << c.size;
    if (!c.accepted) {
      EXPECT_FALSE(m.Apply()) << "no new item after a refused size";
    }
    // One item in either outcome: a refusal adds none, and an accepted OK keeps the first new item
    // even though its text was not typed. Only a fresh item left over from Apply is dropped.
    EXPECT_EQ(Items().size(), 1u);
    m.Cancel();
  }
}

TEST_F(PlotTextModelTest, AngleRule) {
  TPlotTextRecord* stored = Add("tilted", 10, 10);
  stored->Orientation = 2;
  stored->Angle = 100;
  ASSERT_TRUE(model.Open(false, 0));
  EXPECT_EQ(model.fields.Orientation, 2);
  EXPECT_EQ(model.fields.Angle, 0) << "beyond +-90 shows as 0";
  EXPECT_TRUE(model.AngleEnabled());
  struct Case {
    const char* text;
    bool angle;
  };
  for (const Case& c : {Case{"H\\d2\\O", false}, Case{"x_1", false}, Case{"plain", true}}) {
    // Set again in each round, because a text with markup pushes the orientation from 2 back to 1
    // and would spoil the next case.
    model.fields.Orientation = 2;
    model.TextChanged(c.text);
    EXPECT_EQ(model.AngleEnabled(), c.angle) << c.text;
    EXPECT_EQ(model.fields.Orientation, c.angle ? 2 : 1) << c.text;
  }
}

TEST_F(PlotTextModelTest, EditModeDeleteAndCancel) {
  Add("one", 10, 10);
  Add("two", 10, 40);
  // Index 1 is the item "two"; the index counts from 0 in the order the items were added.
  ASSERT_TRUE(model.Open(false, 1));
  EXPECT_TRUE(model.DeleteShown());
  EXPECT_FALSE(model.ApplyShown());
  model.TextChanged("changed");
  model.fields.Size = "30";
  ASSERT_TRUE(model.Ok());
  EXPECT_EQ(Items()[1]->Text, "changed");
  TPlotTextModel again;
  ASSERT_TRUE(again.Open(false, 1));
  again.fields.Color = 5;
  ASSERT_TRUE(again.Ok());
  TPlotTextModel cancelled;
  ASSERT_TRUE(cancelled.Open(false, 1));
  cancelled.TextChanged("never");
  // OK is what runs on this model, so "never" is stored, and the steps below rely on finding it.
  ASSERT_TRUE(cancelled.Ok());
  EXPECT_EQ(Items()[1]->Text, "never");
  TPlotTextModel deleting;
  ASSERT_TRUE(deleting.Open(false, 0));
  deleting.Delete();
  // With item 0 gone the other moves down, so the next model opens it as index 0.
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0]->Text, "never");
  TPlotTextModel restoring;
  ASSERT_TRUE(restoring.Open(false, 0));
  // A copy by value, since OK changes the stored record itself.
  const TPlotTextRecord before = *Items()[0];
  restoring.TextChanged("typed, then cancelled");
  ASSERT_TRUE(restoring.Ok());
  // The model keeps the item's opening state past OK, so Cancel can still undo what OK has stored.
  restoring.Cancel();
  EXPECT_EQ(Items()[0]->Text, before.Text) << "Cancel puts the item back as it was at opening";
}

TEST_F(PlotTextModelTest, SeveralSelectedItemsTakeOnlyWhatWasChanged) {
  TPlotTextRecord* a = Add("a", 10, 10);
  TPlotTextRecord* b = Add("b", 10, 40);
  TPlotTextRecord* c = Add("c", 10, 70);
  // Two of the three items are selected; opening either one edits the whole selection, and the
  // third serves as the control.
  a->Selected = b->Selected = 1;
  a->TextColor = 1;
  b->TextColor = 4;
  b->TextSize = 18;
  ASSERT_TRUE(model.Open(false, 0));
  EXPECT_EQ(model.Caption(), "Format Selected Text Items");
  EXPECT_TRUE(model.fields.Text.empty());
  EXPECT_FALSE(model.SymbolButtonsShown());
  EXPECT_FALSE(model.DeleteShown());
  EXPECT_FALSE(model.ApplyShown());
  // The only field touched. The colours 1 and 4 differ between the items, so writing back every
  // field would flatten one of them.
  model.fields.Size = "24";
  ASSERT_TRUE(model.Ok());
  EXPECT_EQ(a->Text, "a") << "the text is not edited for several items";
  EXPECT_EQ(a->TextSize, 24);
  EXPECT_EQ(b->TextSize, 24);
  EXPECT_EQ(b->TextColor, 4) << "the colour was not changed here";
  EXPECT_EQ(c->TextSize, 12) << "not selected";
}

TEST_F(PlotTextModelTest, VariableItems) {
  TPlotTextRecord* gone = Add("~", 10, 10);
  gone->VariableIndex = 9;  // no longer listed
  gone->ShowVarName = 0;
  gone->ShowVarUnits = 0;
  ASSERT_TRUE(model.Open(false, 0));
  EXPECT_TRUE(model.VariablePanelShown());
  EXPECT_FALSE(model.SymbolButtonsShown());
  EXPECT_EQ(model.fields.VariableEntry, 0) << "the first listed variable";
  EXPECT_TRUE(model.fields.ShowName);
  EXPECT_TRUE(model.fields.ShowUnits);
  // The entry is an index into the list, not a variable number: entry 1 is the pair {7, "T"}, so
  // OK stores 7.
  model.fields.VariableEntry = 1;
  ASSERT_TRUE(model.Ok());
  EXPECT_EQ(gone->VariableIndex, 7);
  EXPECT_EQ(gone->Text, "~");
  // A listed variable keeps its entry and switches; back to a text item.
  TPlotTextModel listed;
  ASSERT_TRUE(listed.Open(false, 0));
  listed.ListVariables = [] { return std::vector<TTextVariable>{{3, "P"}, {7, "T"}}; };
  // The list was set only after Open, so the entry has to be worked out again: variable 7 is found
  // at index 1.
  listed.HandleTextVar();
  EXPECT_EQ(listed.fields.VariableEntry, 1);
  // Back in text mode the item ends up with VariableIndex 0, the value for an item that shows no
  // variable.
  listed.VariableModeClicked(false);
  listed.TextChanged("plain again");
  ASSERT_TRUE(listed.Ok());
  EXPECT_EQ(gone->VariableIndex, 0);
  // A plain text item switched to "VOQ variable": no entry is its own, so
  // the first listed one with name and units, and the text becomes "~".
  TPlotTextModel switched;
  switched.ListVariables = [] { return std::vector<TTextVariable>{{3, "P"}, {7, "T"}}; };
  ASSERT_TRUE(switched.Open(false, 0));
  // Both are switched off first, so the checks below prove that the click turns them on.
  switched.fields.ShowName = switched.fields.ShowUnits = false;
  switched.VariableModeClicked(true);
  EXPECT_EQ(switched.fields.VariableEntry, 0);
  EXPECT_TRUE(switched.fields.ShowName);
  EXPECT_TRUE(switched.fields.ShowUnits);
  EXPECT_FALSE(switched.fields.AutoUpdate);
  EXPECT_EQ(switched.fields.Text, "~");
  ASSERT_TRUE(switched.Ok());
  EXPECT_EQ(gone->VariableIndex, 3);
}

TEST_F(PlotTextModelTest, MarkupButtonsAndSymbolGrid) {
  ASSERT_TRUE(model.Open(true));
  model.TextChanged("H2O");
  // Start 1 and length 1 pick the 2 out of H2O; the opening mark goes before it and a closing
  // backslash after it.
  model.WrapSelection("\\d", 1, 1);
  EXPECT_EQ(model.fields.Text, "H\\d2\\O");
  model.WrapSelection("\\u", 0, 0);
  EXPECT_EQ(model.fields.Text, "H\\d2\\O") << "nothing without a selection";
  struct Case {
    const char* before;
    int32_t table, cell, start, length;
    std::string after;
    int32_t caret;
  };
  const Case cases[] = {
      {"dP", 1, 4, 0, 0, "\\sd\\dP", 3},         // delta before the text
      {"=5", 2, 24, 0, 0, "\\sW\\=5", 3},        // Omega
      {"T=20", 3, 7, 4, 0, "T=20\xB0", 5},       // a plain degree sign
      {"ab", 3, 1, 1, 1, "a\\s\xB1\\b", 4},      // kept selection, caret after the symbol
      {"xvy", 3, 22, 1, 1, "x\\\x01v\\.y", 6},   // dot over v
      {"xvy", 3, 23, 1, 1, "x\\\x01v\\_y", 6},   // bar
      {"xvy", 3, 24, 1, 1, "x\\\x01v\\^y", 6},   // hat
  };
  for (const Case& c : cases) {
    model.TextChanged(c.before);
    // Starts at -1, which no case expects, so a call that failed to set the caret would be
    // noticed.
    int32_t caret = -1;
    EXPECT_EQ(model.InsertSymbol(c.table, c.cell, c.start, c.length, caret), 0);
    EXPECT_EQ(model.fields.Text, c.after) << c.before << " " << c.table << "/" << c.cell;
    EXPECT_EQ(caret, c.caret) << c.before << " " << c.table << "/" << c.cell;
  }
  model.TextChanged("xvy");
  int32_t caret = 0;
  // The same bar as above but with length 0: there is no letter to put it on, so the call returns
  // a nonzero code, alerts and leaves the text as it was.
  EXPECT_EQ(model.InsertSymbol(3, 23, 1, 0, caret), 498);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Please first select the text that is to receive the bar.");
  EXPECT_EQ(model.fields.Text, "xvy");
}

TEST_F(PlotTextModelTest, LegendItemsShowTheCurvesSample) {
  TPlotLineRecord& curve = *PlotsState.PlotWorkingCopy.Axes.FirstCurve;
  curve.LineType = 1;
  curve.Color = 2;
  RecordingCanvas canvas;
  DrawLegendItem(canvas, TRect{0, 0, 50, 16}, 1);
  bool line = false;
  // In a box 50 wide and 16 high the sample runs from 5 to 45, five pixels in from each side, at
  // half the height, 8.
  for (const TCanvasOperation& op : canvas.Operations)
    if (op.Operation == TCanvasOperation::kLine && op.X == 5 && op.X2 == 45 && op.Y == 8)
      line = op.Colour == PaletteColorRGB(2);
  EXPECT_TRUE(line) << "the sample in the curve's own colour";
  RecordingCanvas none;
  // Curves count from 1 here, so 0 stands for no curve.
  DrawLegendItem(none, TRect{0, 0, 50, 16}, 0);
  ASSERT_FALSE(none.Operations.empty());
  EXPECT_EQ(none.Operations.back().Text, "None");
  RecordingCanvas beyond;
  DrawLegendItem(beyond, TRect{0, 0, 50, 16}, 5);
  EXPECT_EQ(beyond.Operations.back().Text, "None") << "no such curve";
}

TEST(SymbolGridTest, CellsFromTheReleasePoint) {
  // Cells of 18 pixels; column (x - 1) div 18, row (y - 1) div 18.
  struct Case {
    // Cells run in four rows of six, numbered from 1, with 0 for outside. Point (108, 72) has
    // column 107 div 18 = 5 and row 71 div 18 = 3, so 3 x 6 + 5 + 1 = 24. Division towards zero
    // would put x = -1 in column 0 as well, so the negative cases check that such points still
    // give 0.
    int32_t x, y, cell;
  };
  const Case cases[] = {{1, 1, 1},    {18, 18, 1},   {19, 1, 2},  {108, 1, 6}, {1, 19, 7},
                        {108, 72, 24}, {109, 1, 0},  {1, 73, 0},  {-40, 5, 0}, {5, -40, 0},
                        {0, 0, 1},    {-1, 5, 0},    {5, -1, 0},  {-17, 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(SymbolGridCell(c.x, c.y, 18), c.cell) << c.x << "," << c.y;
  EXPECT_EQ(SymbolTable(1)[23], 'w');
  EXPECT_EQ(SymbolTable(2)[0], 'A');
  // The index is the cell number less one: 176 is 0xB0, the degree sign inserted from table 3,
  // cell 7 in the test above.
  EXPECT_EQ(SymbolTable(3)[6], 176);
  EXPECT_EQ(SymbolTable(3).size(), 24u);
}

TEST_F(PlotTextModelTest, CtrlWithAFontGivesItToEveryItem) {
  Add("a", 10, 10);
  Add("b", 10, 40);
  ASSERT_TRUE(model.Open(false, 0));
  // Without Ctrl the choice stays with the item being edited, so the second item keeps the font it
  // was added with.
  model.FontChosen(2, false);
  EXPECT_EQ(Items()[1]->TextFont, 1);
  // With Ctrl the stored items change at once, with no OK needed.
  model.FontChosen(3, true);
  EXPECT_EQ(Items()[0]->TextFont, 3);
  EXPECT_EQ(Items()[1]->TextFont, 3);
}

TEST_F(PlotTextModelTest, PreviewIsDrawnOnTheFace) {
  ASSERT_TRUE(model.Open(true));
  model.TextChanged("Preview");
  RecordingCanvas canvas;
  model.DrawPreview(canvas, 200, 60, MakeRgb(240, 240, 240));
  bool filled = false, text = false;
  for (const TCanvasOperation& op : canvas.Operations) {
    if (op.Operation == TCanvasOperation::kFillRect && op.X2 == 200 && op.Y2 == 60) filled = true;
    // The position is checked on the drawing call itself, so text drawn too close to the corner
    // leaves the flag false.
    if (op.Operation == TCanvasOperation::kTextOut && op.Text == "Preview") text = op.X >= 7 && op.Y >= 7;
  }
  EXPECT_TRUE(filled);
  EXPECT_TRUE(text) << "the text at least 5 + 2 pixels from the corner";
}

}  // namespace
}  // namespace voq
