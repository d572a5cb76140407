// The plot's text items on a recording canvas, whose fixed metrics make
// every position a hand calculation: a font of size n is n pixels high and
// each character (n + 1) div 2 wide; h = height x 96 div 72 (16 for 12).
#include "plots/plot_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "output/canvas.h"
#include "output/palette.h"
#include "plots/plot_drawing.h"
#include "session/engine.h"

namespace voq {
namespace {

using Op = TCanvasOperation;

// Each fixture owns its own recording canvas, so a test that needs two independent drawings makes
// two fixtures rather than sorting one canvas's operations apart.
struct TextFixture {
  TextFixture() : painter(canvas, axes) {
    context.ShowSubscripts = true;
    context.LineHeight = 16;
    context.CharWidth = 8;
  }
  TPlotTextRecord Item(const std::string& text, int16_t size = 12) {
    TPlotTextRecord t;
    t.Text = text;
    t.TextSize = size;
    t.TextColor = 2;  // red
    // Only Left and Top matter going in. Right and Bottom are 999 so that a test can tell when
    // drawing has replaced them with the measured extent: "ab" at size 12, opaque, ends at (113,
    // 67).
    SetSmallRect(t.TextRect, 100, 50, 999, 999);
    return t;
  }
  std::vector<const Op*> Texts() const { return canvas.Texts(); }
  // The order of these members matters: they are constructed as declared, so canvas and axes exist
  // before painter is built from them. Painter must also see later changes to axes, as the framed
  // legend test links its curve only after construction.
  RecordingCanvas canvas;
  TPlotAxesRecord axes;
  TPlotPainter painter;
  TPlotTextContext context;
};

TEST(PlotTextTest, SubscriptIsLoweredAndSmaller) {
  TextFixture f;
  TPlotTextRecord item = f.Item("T_1");
  DrawTextItem(f.painter, f.context, item);
  const auto texts = f.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, "T");
  EXPECT_EQ(texts[0]->X, 100);
  EXPECT_EQ(texts[0]->Y, 50);
  EXPECT_EQ(texts[0]->Font.Height, 12);
  EXPECT_EQ(texts[0]->Colour, kRgbRed);
  EXPECT_EQ(texts[1]->Text, "1");
  EXPECT_EQ(texts[1]->X, 106) << "after T, 6 wide";
  EXPECT_EQ(texts[1]->Y, 56) << "lowered by 3 x 16 div 8 = 6";
  EXPECT_EQ(texts[1]->Font.Height, 10) << "size 12 - 2";
  // The measured extent ends where the drawing ended: 6 + 5.
  EXPECT_EQ(item.TextRect.Right, 111);
  // Bottom is Top plus the line height 12 x 96 div 72 = 16 plus one pixel. The subscript's
  // lowering by 6 adds nothing to it.
  EXPECT_EQ(item.TextRect.Bottom, 50 + 16 + 1);
}

TEST(PlotTextTest, SecondUnderscoreIsTheArgumentSeparator) {
  for (const char separator : {',', ';'}) {
    TextFixture f;
    f.context.ArgumentSeparator = separator;
    TPlotTextRecord item = f.Item("x_1_2");
    DrawTextItem(f.painter, f.context, item);
    // Joins everything drawn on the lowered line, 50 + 6 = 56. That leaves out the x at 50 and
    // keeps the test independent of how many calls the subscript is split into.
    std::string sub;
    for (const Op* t : f.Texts())
      if (t->Y == 56) sub += t->Text;
    EXPECT_EQ(sub, std::string("1") + separator + "2");
  }
}

TEST(PlotTextTest, SmallFontSizes) {
  // Subscripts: size - 2 up to 15, else 3/4; superscripts: size - 2 below
  // 15, else 3/4 (15 itself gives 11).
  struct Case {
    int16_t size;
    int32_t sub, super;
  };
  // Size 15 is where the two rules part: the subscript still gets 15 - 2 = 13, the superscript 3 x
  // 15 div 4 = 11. At 16 both take three quarters, 12, where subtracting 2 would give 14.
  const Case cases[] = {{12, 10, 10}, {15, 13, 11}, {16, 12, 12}, {20, 15, 15}};
  for (const Case& c : cases) {
    TextFixture f;
    TPlotTextRecord down = f.Item("a\\db", c.size);
    DrawTextItem(f.painter, f.context, down);
    TPlotTextRecord up = f.Item("a\\ub", c.size);
    DrawTextItem(f.painter, f.context, up);
    // Both items went to the same canvas, so the operations follow each other: 0 and 1 are the a
    // and the subscript b, 2 and 3 the a and the superscript b.
    const auto texts = f.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1]->Font.Height, c.sub) << c.size;
    EXPECT_EQ(texts[3]->Font.Height, c.super) << c.size;
  }
}

TEST(PlotTextTest, SuperscriptLastsUntilTheEndingCode) {
  TextFixture f;
  TPlotTextRecord item = f.Item("x\\u23\\ y");
  DrawTextItem(f.painter, f.context, item);
  const auto texts = f.Texts();
  ASSERT_EQ(texts.size(), 5u);
  // Raised by 3 x 16 div 12 = 4.
  EXPECT_EQ(texts[1]->Text, "2");
  EXPECT_EQ(texts[1]->Y, 46);
  EXPECT_EQ(texts[2]->Text, "3");
  EXPECT_EQ(texts[2]->Y, 46);
  EXPECT_EQ(texts[3]->Text, " ") << "the character after the ending code is drawn";
  EXPECT_EQ(texts[3]->Y, 50);
  EXPECT_EQ(texts[3]->Font.Height, 12);
  EXPECT_EQ(texts[4]->Y, 50);
}

TEST(PlotTextTest, GreekAndBackToTheFace) {
  TextFixture f;
  // The doubled backslashes make this \sa\nb: \s switches to the Symbol face and \n back to the
  // item's own, so no newline is involved. The recorded text stays "a"; only the face turns it
  // into alpha.
  TPlotTextRecord item = f.Item("\\sa\\nb");
  DrawTextItem(f.painter, f.context, item);
  const auto texts = f.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, "a");
  EXPECT_TRUE(IsSymbolFace(texts[0]->Font)) << "drawn as alpha from the Symbol face";
  EXPECT_FALSE(IsSymbolFace(texts[1]->Font));
}

TEST(PlotTextTest, AccentsOverTheText) {
  TextFixture f;
  // "m\." : a dot of radius nearest(12 / 12) = 1 centred over m (6 wide):
  // x = 100 + 3, on the top of the characters one lower (m is small).
  TPlotTextRecord dot = f.Item("m\\.");
  DrawTextItem(f.painter, f.context, dot);
  std::vector<Op> ellipses;
  for (const Op& op : f.canvas.Operations)
    if (op.Operation == Op::kEllipse) ellipses.push_back(op);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ((TRect{ellipses[0].X, ellipses[0].Y, ellipses[0].X2, ellipses[0].Y2}).Left, 102);
  EXPECT_EQ(ellipses[0].X2, 104);
  // The centre lies at 50 + 1 = 51 because m is a small letter, and the radius of 1 brings the
  // ellipse's top back to 50. Across, 103 - 1 and 103 + 1 give 102 and 104.
  EXPECT_EQ(ellipses[0].Y, 50);
  EXPECT_EQ(ellipses[0].Colour, kRgbRed);

  // "x\^": a hat over x, drawn in the text colour above the text's top.
  TextFixture h;
  TPlotTextRecord hat = h.Item("x\\^");
  DrawTextItem(h.painter, h.context, hat);
  // The hat's lines are held to bounds instead of exact positions: across the 6 pixels of x with
  // one to spare, and with at least one end no lower than 51, the top of a small letter.
  int hatLines = 0;
  for (const Op& op : h.canvas.Operations)
    if (op.Operation == Op::kLine) {
      ++hatLines;
      EXPECT_GE(op.X, 100);
      EXPECT_LE(op.X2, 106 + 1);
      EXPECT_LE(std::min(op.Y, op.Y2), 51);
      EXPECT_EQ(op.Colour, kRgbRed);
    }
  // Without this the checks in the loop would pass even if no hat had been drawn.
  EXPECT_GT(hatLines, 0);
  ASSERT_EQ(h.Texts().size(), 1u) << "the code itself is not drawn";

  // "a\x01bc\_": the bar runs from the mark after a to the end, at the top.
  TextFixture g;
  // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
  // and b and c are hex digits; joined up, they would be read as part of the number.
  TPlotTextRecord bar = g.Item(std::string("Xa\\\x01" "bc\\_"));
  DrawTextItem(g.painter, g.context, bar);
  std::vector<Op> lines;
  for (const Op& op : g.canvas.Operations)
    if (op.Operation == Op::kLine) lines.push_back(op);
  ASSERT_EQ(lines.size(), 1u);
  // X and a, each 6 wide, put the mark at 100 + 12 = 112; b and c carry the bar on to 124. The
  // codes themselves take up no width.
  EXPECT_EQ(lines[0].X, 112);
  EXPECT_EQ(lines[0].X2, 124);
  EXPECT_EQ(lines[0].Y, 50) << "the text starts with a capital: no extra pixel";
}

TEST(PlotTextTest, PreferenceOffDrawsTheCodes) {
  TextFixture f;
  f.context.ShowSubscripts = false;
  TPlotTextRecord item = f.Item("T_1\\sa");
  DrawTextItem(f.painter, f.context, item);
  const auto texts = f.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text, "T_1\\sa");
  // With the preference off the underscore and the backslash count as characters too: T, _, 1, \,
  // s and a are 6 x 6 = 36 wide, so Right is 100 + 36 + 1 = 137.
  EXPECT_EQ(item.TextRect.Right, 100 + 6 * 6 + 1);
}

TEST(PlotTextTest, AngledAndVerticalExtents) {
  // 30 degrees, "abc" at size 12: w = 18, W = 18 + 16 = 34;
  // height = nearest(0.5 x 34 x 1.01) = 17, so Bottom = 50 + (2 - 17) + 1.
  // width = nearest(0.866 x 34 x 1.01) = 30.
  TextFixture f;
  TPlotTextRecord up = f.Item("abc");
  // Orientation 2 makes the item follow Angle, given in degrees; orientation 1, used further down,
  // is vertical and needs no angle.
  up.Orientation = 2;
  up.Angle = 30;
  DrawTextItem(f.painter, f.context, up);
  EXPECT_LT(up.TextRect.Bottom, up.TextRect.Top) << "the rectangle starts above Top";
  EXPECT_EQ(up.TextRect.Bottom, 36);
  EXPECT_EQ(up.TextRect.Right, 100 + 30 + 1);
  ASSERT_EQ(f.Texts().size(), 1u);
  EXPECT_EQ(f.Texts()[0]->X, 100);
  // The escapement is in tenths of a degree, so 30 degrees becomes 300.
  EXPECT_EQ(f.Texts()[0]->Font.Escapement, 300);

  TextFixture g;
  TPlotTextRecord down = g.Item("abc");
  down.Orientation = 2;
  down.Angle = -30;
  DrawTextItem(g.painter, g.context, down);
  ASSERT_EQ(g.Texts().size(), 1u);
  EXPECT_EQ(g.Texts()[0]->X, 116) << "one text height (16) right of Left";
  EXPECT_EQ(g.Texts()[0]->Y, 50);

  // Vertical "a_1": 12 wide (the line height), first measured as high as
  // "a1" (12), then as drawn: a (6) and the size-10 subscript 1 (5), so
  // the rectangle, Top kept at 50, ends at 61.
  TextFixture v;
  TPlotTextRecord vertical = v.Item("a_1");
  vertical.Orientation = 1;
  DrawTextItem(v.painter, v.context, vertical);
  const auto texts = v.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->X, 100);
  EXPECT_EQ(vertical.TextRect.Bottom, 61);
  // The start depends on the corrected Bottom of 61, not on the first measurement of 12, which
  // would have ended a pixel lower. An error in the second measurement would therefore shift the
  // text as well as the rectangle.
  EXPECT_EQ(texts[0]->Y, 61) << "written up from the bottom";
  // Integer division gives 36 div 8 = 4, so X is 104. It is the rule that lowers a horizontal
  // subscript by 3 x 16 div 8 = 6, with the vertical item's 12 in place of 16.
  EXPECT_EQ(texts[1]->X, 100 + (3 * 12) / 8) << "the subscript moves right";
  EXPECT_EQ(texts[1]->Y, 61 - 6);
  EXPECT_EQ(vertical.TextRect.Right, 100 + 12 + 1);
}

TEST(PlotTextTest, KeptInsideTheWindow) {
  TextFixture f;
  f.context.TabHeight = 24;
  TPlotTextRecord item = f.Item("ab");
  // Out of bounds both ways: Left is below 0, and Top 5 lies within the 24 pixels the tabs take,
  // so the item has to move right and down.
  SetSmallRect(item.TextRect, -30, 5, 999, 999);
  DrawTextItem(f.painter, f.context, item);
  EXPECT_EQ(item.TextRect.Left, 0) << "a transparent item is drawn inside too";
  EXPECT_EQ(item.TextRect.Top, 24);
  TPlotTextRecord opaque = f.Item("ab");
  opaque.Opaque = 1;
  SetSmallRect(opaque.TextRect, -30, 5, 999, 999);
  DrawTextItem(f.painter, f.context, opaque);
  EXPECT_EQ(opaque.TextRect.Left, 0);
  EXPECT_EQ(opaque.TextRect.Top, 24);
  // Right follows the moved Left: 0 + 2 x 6 + 1 = 13. Measured from the old Left of -30 it would
  // be negative.
  EXPECT_EQ(opaque.TextRect.Right, 13);
}

TEST(PlotTextTest, OpaqueItemsFillTheirRectangle) {
  TextFixture f;
  TPlotTextRecord item = f.Item("ab");
  item.Opaque = 1;
  DrawTextItem(f.painter, f.context, item);
  ASSERT_GE(f.canvas.Operations.size(), 2u);
  // The fill has to be the very first operation, since painted after the text it would cover it.
  const Op& fill = f.canvas.Operations[0];
  EXPECT_EQ(fill.Operation, Op::kFillRect);
  EXPECT_EQ(fill.Colour, kRgbWhite);
  // TextRect (100, 50)-(113, 67) grown by 2 and 1.
  EXPECT_EQ((TRect{fill.X, fill.Y, fill.X2, fill.Y2}).Left, 98);
  EXPECT_EQ(fill.Y, 49);
  EXPECT_EQ(fill.X2, 115);
  EXPECT_EQ(fill.Y2, 68);
  EXPECT_FALSE(f.Texts()[0]->Transparent);
}

TEST(PlotTextTest, FramedLegendEntryIncludesItsSample) {
  TextFixture f;
  TPlotLineRecord curve;
  curve.CurveNumber = 2;
  curve.LineType = 1;
  curve.Color = 1;  // blue
  curve.Symbol = 1;
  curve.SymbolSize = 6;
  f.axes.FirstCurve = &curve;
  TPlotTextRecord item = f.Item("Curve");
  // The legend entry refers to the curve by its CurveNumber, not its place in the chain: this
  // curve is the first one, yet is found as 2.
  item.LegendCurve = 2;
  item.Framed = 1;
  DrawTextItem(f.painter, f.context, item);
  // The curve lives on the stack and is destroyed before the fixture, so it is unlinked here to
  // leave no dangling pointer in axes.
  f.axes.FirstCurve = nullptr;
  // TextRect (100, 50)-(131, 67); ym = (50 + 67) div 2 - 1 = 57; the line
  // from 100 - 25 to 100 - 2.
  bool sample = false;
  for (const Op& op : f.canvas.Operations)
    if (op.Operation == Op::kLine && op.X == 75 && op.X2 == 98 && op.Y == 57 && op.Y2 == 57) {
      sample = true;
      EXPECT_EQ(op.Colour, kRgbBlue);
    }
  EXPECT_TRUE(sample);
  // The frame comes last and encloses both parts: from 100 - 25 - 3 = 72, left of the sample, to
  // 131 + 3 = 134, right of the text.
  const Op& frame = f.canvas.Operations.back();
  ASSERT_EQ(frame.Operation, Op::kFrameRect);
  EXPECT_EQ(frame.X, 100 - 3 - 25) << "the frame reaches past the sample";
  EXPECT_EQ(frame.X2, 131 + 3);
  EXPECT_EQ(frame.Y, 49);
}

TEST(PlotTextTest, VariableItemsShowNameValueAndUnits) {
  ResetEngineState();
  EnsureMainProgramUnit();
  AddVariable("T1");
  // Variables count from 1 here, matching VariableIndex: index 1 is T1, while 0 and 2 name no
  // variable and leave the item's text as it was.
  TVariableRecord* v = ModelState.MainProgramUnit->VariableHandles[1];
  ASSERT_NE(v, nullptr);
  v->Value = 2.5;
  v->Units = "K";
  struct Case {
    const char* text;
    uint8_t autoUpdate, name, units;
    int16_t index;
    const char* shown;
  };
  const Case cases[] = {
      {"~", 0, 1, 1, 1, "T1=2.5 [K]"},
      {"old", 1, 0, 1, 1, "2.5 [K]"},
      {"old", 0, 1, 1, 1, "old"},  // without AutoUpdate only "~" is rebuilt
      {"~", 0, 1, 0, 1, "T1=2.5"},
      {"~", 0, 1, 1, 2, "~"},      // beyond the variables
      {"~", 0, 1, 1, 0, "~"},
  };
  for (const Case& c : cases) {
    TextFixture f;
    TPlotTextRecord item = f.Item(c.text);
    item.AutoUpdate = c.autoUpdate;
    item.ShowVarName = c.name;
    item.ShowVarUnits = c.units;
    item.VariableIndex = c.index;
    DrawTextItem(f.painter, f.context, item);
    // Drawing stores the rebuilt text in the item itself. A "~" is therefore gone after the first
    // draw, and without AutoUpdate the text then stays fixed, as the "old" case shows.
    EXPECT_EQ(item.Text, c.shown) << c.text << " " << c.index;
  }
  v->Units.clear();
  // A plain record is used on purpose: both the name and the brackets are expected below, so the
  // test also relies on the record's defaults for showing them.
  TPlotTextRecord item;
  item.Text = "~";
  item.VariableIndex = 1;
  std::string text;
  ASSERT_TRUE(VariableItemText(item, text));
  EXPECT_EQ(text, "T1=2.5 [ ]") << "no units: a blank in the brackets";
  ResetEngineState();
}

TEST(PlotTextTest, ItemsBeingMadeAreNotDrawnButWidenTheExtent) {
  TextFixture f;
  std::vector<std::unique_ptr<TPlotTextRecord>> items;
  items.push_back(std::make_unique<TPlotTextRecord>(f.Item("new")));
  items.back()->ShowState = -1;
  // The item being made reaches to 700, far beyond the few characters of "shown", so a DrawnExtent
  // of 700 can only come from it.
  SetSmallRect(items.back()->TextRect, 100, 50, 700, 90);
  items.push_back(std::make_unique<TPlotTextRecord>(f.Item("shown")));
  items.back()->Selected = 1;
  int frames = 0;
  // The callback stands in for the real selection frame and just counts. Only the second item is
  // selected, so one call is expected.
  f.context.FrameText = [&](Canvas&, const TPlotTextRecord&) { ++frames; };
  DrawText(f.painter, f.context, items);
  ASSERT_EQ(f.Texts().size(), 1u);
  EXPECT_EQ(f.Texts()[0]->Text, "shown");
  EXPECT_EQ(f.painter.DrawnExtent.Right, 700);
  EXPECT_EQ(frames, 1);
  f.painter.DrawingExternal = true;
  DrawText(f.painter, f.context, items);
  EXPECT_EQ(frames, 1) << "copies carry no selection frames";
}

}  // namespace
}  // namespace voq
