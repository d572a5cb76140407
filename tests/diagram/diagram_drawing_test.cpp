#include "diagram/diagram_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/canvas.h"

namespace voq {
namespace {

class DiagramDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { ModelState.Preferences.ShowSubscripts = 1; }

  // Draws one text item and returns the recorded texts.
  std::vector<const TCanvasOperation*> Draw(const std::string& text) {
    canvas.Operations.clear();
    item = NewDiagramText(text, kDiagramTextItem, 0);
    item->Pending = 0;
    TDiagramDrawContext context(canvas);
    DrawTextItem(context, *item);
    return canvas.Texts();
  }

  const TCanvasOperation* Find(const std::vector<const TCanvasOperation*>& texts, const std::string& s) {
    for (const TCanvasOperation* t : texts)
      if (t->Text == s) return t;
    return nullptr;
  }

  RecordingCanvas canvas;
  TDiagramItemRecord* item = nullptr;
};

TEST_F(DiagramDrawingTest, SubAndSuperscriptsStackAtOneX) {
  for (const char* text : {"x_1^2", "x^2_1"}) {
    const auto texts = Draw(text);
    const TCanvasOperation* one = Find(texts, "1");
    const TCanvasOperation* two = Find(texts, "2");
    ASSERT_NE(one, nullptr) << text;
    ASSERT_NE(two, nullptr) << text;
    EXPECT_EQ(one->X, two->X) << text;
    EXPECT_GT(one->Y, two->Y) << text << ": 1 below, 2 above";
    EXPECT_LT(one->Font.Height, 12) << "scripts are smaller";
    const TCanvasOperation* x = Find(texts, "x");
    ASSERT_NE(x, nullptr);
    EXPECT_GT(one->Y, x->Y);
    EXPECT_LT(two->Y, x->Y);
  }
}

TEST_F(DiagramDrawingTest, ASecondUnderscoreSeparatesTheSubscript) {
  const auto texts = Draw("x_1_2");
  std::string drawn;
  for (const TCanvasOperation* t : texts) drawn += t->Text;
  EXPECT_EQ(drawn, "x1,2");
  const TCanvasOperation* one = Find(texts, "1");
  const TCanvasOperation* two = Find(texts, "2");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one->Y, two->Y);
  EXPECT_GT(two->X, one->X);
}

TEST_F(DiagramDrawingTest, InfinityAndGreekComeFromTheSymbolFace) {
  auto texts = Draw("T_INFINITY");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, "T");
  EXPECT_EQ(texts[1]->Text, std::string(1, char(165)));
  EXPECT_EQ(texts[1]->Font.Face, "Symbol");
  EXPECT_GT(texts[1]->Y, texts[0]->Y) << "a subscript";

  texts = Draw("alpha = 3");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0]->Font.Face, "Symbol");
  EXPECT_EQ(texts[0]->Text, "a");
  EXPECT_EQ(texts[0]->X, item->Bounds.Left);
  std::string rest;
  for (size_t k = 1; k < texts.size(); ++k) rest += texts[k]->Text;
  EXPECT_EQ(rest, " = 3");
}

TEST_F(DiagramDrawingTest, AMinusAfterEqualsOrBlankIsAnEnDash) {
  struct Case {
    const char* text;
    const char* drawn;
  };
  const std::string dash(1, char(150));
  const Case cases[] = {{"y_1=-5", "y1=\x96" "5"}, {"y_1 -5", "y1 \x96" "5"}, {"y_1=a-5", "y1=a-5"}};
  for (const Case& c : cases) {
    std::string drawn;
    for (const TCanvasOperation* t : Draw(c.text)) drawn += t->Text;
    EXPECT_EQ(drawn, c.drawn) << c.text;
  }
}

TEST_F(DiagramDrawingTest, WithThePreferenceOffOnlyTheGreyMarkerActs) {
  ModelState.Preferences.ShowSubscripts = 0;
  auto texts = Draw("x_1^2");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Text, "x_1^2");
  texts = Draw(std::string("a") + char(1) + "b" + char(1));
  std::string drawn;
  for (const TCanvasOperation* t : texts) drawn += t->Text;
  EXPECT_EQ(drawn, "ab");
  const TCanvasOperation* b = Find(texts, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Colour, 0x808080u) << "grey between the markers";
  EXPECT_EQ(Find(texts, "a")->Colour, 0u);
}

TEST_F(DiagramDrawingTest, ANewItemIsMeasuredAtItsFirstDrawing) {
  ModelState.Preferences.ShowSubscripts = 0;
  Draw("Pressure");
  // RecordingCanvas: 6 pixels a character at size 12, 12 high.
  const int32_t w = 8 * RecordingCanvas::CharWidth(canvas.Font());
  EXPECT_EQ(item->Bounds.Right, 25 + w + 2);
  EXPECT_EQ(item->Bounds.Bottom, 50 + 12 + 2);
  // Opaque: the white fill 2 pixels round the measured rectangle.
  bool filled = false;
  for (const TCanvasOperation& op : canvas.Operations)
    filled = filled || (op.Operation == TCanvasOperation::kFillRect && op.X == 23 && op.X2 == 25 + w + 4 &&
                        op.Colour == kRgbWhite);
  EXPECT_TRUE(filled);
}

// Vertical text runs upwards from the bottom of its box, inside it, and
// keeps an upright box when it is drawn again: plain and formatted alike.
// RecordingCanvas: 6 pixels a character at size 12, 12 high; the item's
// box starts at (25, 50).
TEST_F(DiagramDrawingTest, VerticalTextRunsUpInsideItsUprightBox) {
  struct Case {
    const char* text;
    int32_t showSubscripts;
    const char* first;  // the first piece drawn (formatted text: a character)
    int32_t measured;   // its measure before drawing: every character normal
    int32_t length;     // the text's length along its line as drawn
  };
  // "Flow_in": "Flow" at 6 pixels a character, the subscript "in" at 5.
  for (const Case k : {Case{"Pressure", 0, "Pressure", 8 * 6, 8 * 6}, Case{"Flow_in", 1, "F", 6 * 6, 4 * 6 + 2 * 5}}) {
    SCOPED_TRACE(k.text);
    ModelState.Preferences.ShowSubscripts = k.showSubscripts;
    canvas.Operations.clear();
    item = NewDiagramText(k.text, kDiagramTextItem, 0);
    item->Pending = 0;
    item->Orientation = 1;
    TDiagramDrawContext context(canvas);
    const int32_t top = item->Bounds.Top;
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      canvas.Operations.clear();
      DrawTextItem(context, *item);
      const TSmallRect b = item->Bounds;
      EXPECT_EQ(b.Left, 25);
      EXPECT_GT(b.Bottom - b.Top, b.Right - b.Left) << "an upright box";
      if (pass == 0) {
        // Measured at the first drawing: the text's height across, its
        // length down, each with 2 pixels to spare.
        EXPECT_EQ(b.Top, top);
        EXPECT_EQ(b.Right, 25 + 12 + 2);
        EXPECT_EQ(b.Bottom, top + k.measured + 2);
      } else {
        // Drawn again: the box is the text's, from its bottom up.
        EXPECT_EQ(b.Bottom - b.Top, k.length);
        EXPECT_EQ(b.Right, 25 + 12);
      }
      const auto texts = canvas.Texts();
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts[0]->Text, k.first);
      EXPECT_EQ(texts[0]->X, b.Left);
      EXPECT_EQ(texts[0]->Y, b.Bottom) << "starts at the bottom";
      for (const TCanvasOperation* t : texts) {
        EXPECT_EQ(t->Font.Escapement, 900);
        // A turned cell covers x .. x + height and y - width .. y.
        canvas.SetFont(t->Font);
        const int32_t width = canvas.TextWidth(t->Text);
        EXPECT_GE(t->X, b.Left - 2) << t->Text;
        // A subscript reaches below its line as in horizontal text.
        EXPECT_LE(t->X + t->Font.Height, b.Right + 6) << t->Text;
        EXPECT_GE(t->Y - width, b.Top) << t->Text;
        EXPECT_LE(t->Y, b.Bottom) << t->Text;
      }
      if (texts.size() > 1) {
        // The subscript's last letter: on up the line, lowered (to the right).
        EXPECT_LT(texts.back()->Y, texts[0]->Y);
        EXPECT_GT(texts.back()->X, texts[0]->X);
      }
    }
  }
}

// Until the drop-down control exists, a drop-down input shows its label and
// the shown part of its selected entry in a framed box.
TEST_F(DiagramDrawingTest, ADropDownShowsItsSelectedEntry) {
  ModelState.Preferences.ShowSubscripts = 0;
  item = NewDiagramText("1", kDiagramInputItem, 0);
  item->Pending = 0;
  item->ShowName = 0;
  item->Control = std::make_shared<TDiagramDropDown>();
  item->Control->Entries = {"Steel//k = 45", "Copper//k = 390"};
  item->ChoiceIndex = 1;
  TDiagramDrawContext context(canvas);
  DrawTextItem(context, *item);
  const auto texts = canvas.Texts();
  const TCanvasOperation* entry = Find(texts, "Copper");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(canvas.AllText().find("//"), std::string::npos);
  bool framed = false;
  for (const TCanvasOperation& op : canvas.Operations)
    framed = framed || (op.Operation == TCanvasOperation::kFrameRect && op.X < entry->X && op.X2 > entry->X);
  EXPECT_TRUE(framed);
  EXPECT_GE(item->Bounds.Right, entry->X + 6 * RecordingCanvas::CharWidth(entry->Font));
}

TEST_F(DiagramDrawingTest, AnEmptyMainDiagramShowsTheHelpLines) {
  TDiagramDrawContext context(canvas);
  DiagramState.DiagramRedrawPending = true;
  PaintDiagram(context, 0);
  const auto texts = canvas.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->Text, "See the on-line help under topic Diagram Window ");
  EXPECT_EQ(texts[1]->Y, 20);
  EXPECT_EQ(texts[2]->Y, 40);
  EXPECT_EQ(texts[2]->X, 5);
  canvas.Operations.clear();
  CoreState.DistributableMode = true;
  PaintDiagram(context, 0);
  CoreState.DistributableMode = false;
  EXPECT_TRUE(canvas.Operations.empty()) << "a distributable program shows a blank window";
}

TEST_F(DiagramDrawingTest, ObjectsAndTheirHandles) {
  TGraphicObjectRecord box;
  box.ObjectKind = 1;
  box.ObjectRect = {10, 20, 110, 70};
  box.FillStyle = 1;
  box.FillColor = 0x00FFFF;  // 00BBGGRR: yellow
  box.LineStyle = 2;
  box.ShapeSize = 12;
  box.Selected = 1;
  TDiagramDrawContext context(canvas);
  DrawObject(context, box, true);
  ASSERT_FALSE(canvas.Operations.empty());
  const TCanvasOperation& shape = canvas.Operations[0];
  EXPECT_EQ(shape.Operation, TCanvasOperation::kRoundRect);
  EXPECT_EQ(shape.Corner.X, 12) << "the corner follows ShapeSize";
  EXPECT_FALSE(shape.NotXor);
  EXPECT_EQ(shape.PenWidth, 2) << "thick: twice the normal width";
  EXPECT_EQ(shape.Brush.Style, TBrushStyle::Solid);
  EXPECT_EQ(shape.Brush.Colour, 0xFFFF00u);
  int handles = 0;
  for (const TCanvasOperation& op : canvas.Operations)
    handles += op.Operation == TCanvasOperation::kFillRect && op.X2 - op.X == 6 && op.Y2 - op.Y == 6 ? 1 : 0;
  EXPECT_EQ(handles, 8);
  // A line gets two handles, and none while printing.
  canvas.Operations.clear();
  TGraphicObjectRecord line;
  line.ObjectRect = {0, 0, 50, 50};
  line.Selected = 1;
  line.LineStyle = 3;
  DrawObject(context, line, true);
  EXPECT_EQ(canvas.Operations[0].Style, TPenStyle::Dot);
  handles = 0;
  for (const TCanvasOperation& op : canvas.Operations) handles += op.Operation == TCanvasOperation::kFillRect ? 1 : 0;
  EXPECT_EQ(handles, 2);
  canvas.Operations.clear();
  context.printing = true;
  DrawObject(context, line, true);
  for (const TCanvasOperation& op : canvas.Operations) EXPECT_NE(op.Operation, TCanvasOperation::kFillRect);
}

// Fill styles 6 and 7 hatch vertically and horizontally, a transparent shape
// combines with what lies beneath, and a picture object draws its picture.
TEST_F(DiagramDrawingTest, HatchesTransparencyAndPictures) {
  TDiagramDrawContext context(canvas);
  const struct {
    int32_t fill;
    TBrushStyle style;
  } hatches[] = {{4, TBrushStyle::Cross}, {6, TBrushStyle::Vertical}, {7, TBrushStyle::Horizontal}};
  for (const auto& h : hatches) {
    canvas.Operations.clear();
    TGraphicObjectRecord ellipse;
    ellipse.ObjectKind = 2;
    ellipse.ObjectRect = {60, 40, 10, 10};  // drawn from bottom right to top left
    ellipse.FillStyle = h.fill;
    ellipse.Transparent = 1;
    DrawObject(context, ellipse, false);
    ASSERT_FALSE(canvas.Operations.empty());
    EXPECT_EQ(canvas.Operations[0].Brush.Style, h.style) << "fill " << h.fill;
    EXPECT_TRUE(canvas.Operations[0].NotXor);
    EXPECT_EQ(canvas.Operations[0].X, 10);
    EXPECT_EQ(canvas.Operations[0].Y2, 40);
  }
  canvas.Operations.clear();
  TGraphicObjectRecord picture;
  picture.ObjectKind = kPictureObjectKind;
  picture.ObjectRect = {0, 0, 40, 30};
  DrawObject(context, picture, false);
  ASSERT_FALSE(canvas.Operations.empty());
  EXPECT_EQ(canvas.Operations[0].Operation, TCanvasOperation::kPicture);
}

}  // namespace
}  // namespace voq
