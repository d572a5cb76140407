// The plot's graphic objects on a recording canvas: pen widths, fills,
// colours without colour output, arrow heads and handles; the new objects
// of the Add line, Add rectangle and Add ellipse tools with their Shift
// constraints; the object dialog's model. Expected values are worked out
// by hand beside each case.
#include "plots/plot_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "output/canvas.h"
#include "output/palette.h"
#include "plots/plot_drawing.h"

namespace voq {
namespace {

using Op = TCanvasOperation;

// Copies the matching operations in the order they were recorded, so an index into the result
// follows paint order. The copies stay usable after the canvas is gone, which the handles test
// needs because its canvas is local to a lambda.
std::vector<Op> ObjectOpsOfKind(const RecordingCanvas& canvas, Op::Kind kind) {
  std::vector<Op> ops;
  for (const Op& op : canvas.Operations)
    if (op.Operation == kind) ops.push_back(op);
  return ops;
}

// Sets only the kind and the rectangle; other fields keep the defaults of a new record, and a case
// sets those it depends on. The corners are stored as given, so a rectangle passed from bottom
// right to top left stays reversed.
std::unique_ptr<TGraphicObjectRecord> MakeObject(uint8_t kind, TSmallRect rect) {
  auto o = std::make_unique<TGraphicObjectRecord>();
  o->ObjectKind = kind;
  o->ObjectRect = rect;
  return o;
}

// Members are constructed in the order they are declared, and the painter's constructor takes the
// canvas and the axes. Both must therefore stay above it.
struct ObjectsFixture {
  explicit ObjectsFixture(double scale = 1.0) : painter(canvas, axes, scale) {}
  RecordingCanvas canvas;
  TPlotAxesRecord axes;
  TPlotPainter painter;
  TObjectList objects;
};

TEST(PlotObjectsTest, PenWidthsByStyleAndScale) {
  // nearest() rounds halves to even: s = 3 gives nearest(1.5) = 2.
  struct Case {
    int32_t style;
    double s;
    int32_t width;
  };
  // Styles 0 and 1 fit nearest(s / 2) with a floor of 1: s = 1 gives nearest(0.5) = 0, raised to
  // 1, and s = 12 gives 6. Thick fits the scale itself with a floor of 2, so s = 1 and s = 2 both
  // give 2 and s = 3 gives 3.
  const Case cases[] = {
      {1, 1, 1}, {1, 2, 1}, {1, 3, 2}, {1, 12, 6}, {0, 12, 6},  // below 2 counts as normal
      {2, 1, 2}, {2, 2, 2}, {2, 3, 3}, {2, 12, 12},              // thick
      {3, 1, 1}, {3, 12, 1},                                     // dotted stays 1
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectPenWidth(c.style, c.s), c.width) << c.style << " at " << c.s;
  // At scale 12 a normal pen would be 6 wide and a thick one 12. A width of 1 in the recorded line
  // thus shows that the dotted style reaches the canvas unscaled.
  ObjectsFixture f(12);
  f.objects.push_back(MakeObject(0, {10, 10, 100, 10}));
  f.objects.back()->LineStyle = 3;
  DrawObjects(f.painter, f.objects);
  const auto lines = ObjectOpsOfKind(f.canvas, Op::kLine);
  // Indexing an empty vector is undefined, so the test has to stop here if no line was drawn.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].PenWidth, 1);
  EXPECT_EQ(lines[0].Style, TPenStyle::Dot);
}

TEST(PlotObjectsTest, RedRectangleWithoutColourIsGreyNotBlack) {
  // Red 0x0000FF as a stored colour value (blue-green-red); its grey level
  // 0.3 x 255 = 76.5, rounded 77 (0x4D).
  struct Case {
    const char* what;
    TPlotColourRule rule;
    TRgb fill;
  };
  // Two of the cases print, one in colour and one without, so printing alone must not turn the
  // fill grey. The expected grey has three equal bytes and reads the same in either byte order.
  const Case cases[] = {
      {"screen", {}, kRgbRed},
      {"printed in colour", {true, true, false, true}, kRgbRed},
      {"printed without colour", {true, false, false, true}, 0x4D4D4D},
      {"copied without colour", {false, true, true, false}, 0x4D4D4D},
  };
  for (const Case& c : cases) {
    ObjectsFixture f;
    f.painter.ColourRule = c.rule;
    f.objects.push_back(MakeObject(1, {10, 20, 110, 80}));
    // The fill must be solid for the brush colour to be comparable; the style check below confirms
    // that the colour rule leaves it solid.
    f.objects.back()->FillStyle = 1;
    f.objects.back()->FillColor = 0x0000FF;
    DrawObjects(f.painter, f.objects);
    const auto boxes = ObjectOpsOfKind(f.canvas, Op::kRoundRect);
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].Brush.Colour, c.fill) << c.what;
    EXPECT_EQ(boxes[0].Brush.Style, TBrushStyle::Solid) << c.what;
  }
}

TEST(PlotObjectsTest, ShapesTakeTheirFillCornersAndComposition) {
  ObjectsFixture f;
  // The stored corners run from (110, 80) to (10, 20). The recorded box must have left 10 and
  // bottom 80, so the corners are put in order on the way to the canvas.
  f.objects.push_back(MakeObject(1, {110, 80, 10, 20}));  // drawn from bottom right
  f.objects.back()->ShapeSize = 0;
  f.objects.back()->FillStyle = 7;
  f.objects.push_back(MakeObject(1, {0, 0, 50, 50}));
  f.objects.back()->ShapeSize = 12;
  // The transparent shape stands between two opaque ones. Its combining mode must neither be there
  // for the box before it nor leak into the ellipse after it.
  f.objects.back()->Transparent = 1;
  f.objects.back()->FillStyle = 5;
  f.objects.push_back(MakeObject(2, {5, 6, 25, 16}));
  f.objects.back()->FillStyle = 9;  // unknown fill: none
  f.objects.push_back(MakeObject(4, {0, 0, 9, 9}));  // a group mark: not drawn
  DrawObjects(f.painter, f.objects);
  const auto boxes = ObjectOpsOfKind(f.canvas, Op::kRoundRect);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ((TRect{boxes[0].X, boxes[0].Y, boxes[0].X2, boxes[0].Y2}).Left, 10);
  EXPECT_EQ(boxes[0].Y2, 80);
  EXPECT_EQ(boxes[0].Corner, (TCanvasPoint{0, 0})) << "square corners";
  EXPECT_EQ(boxes[0].Brush.Style, TBrushStyle::Horizontal);
  EXPECT_FALSE(boxes[0].NotXor);
  EXPECT_EQ(boxes[1].Corner, (TCanvasPoint{12, 12}));
  EXPECT_EQ(boxes[1].Brush.Style, TBrushStyle::DiagonalCross);
  EXPECT_TRUE(boxes[1].NotXor) << "transparent shapes combine with what lies beneath";
  const auto ellipses = ObjectOpsOfKind(f.canvas, Op::kOutlinedEllipse);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ(ellipses[0].Brush.Style, TBrushStyle::Hollow);
  EXPECT_FALSE(ellipses[0].NotXor);
  EXPECT_FALSE(f.canvas.NotXor()) << "the composition is restored";
  // Counts all operations, not just one kind: two boxes and one ellipse. A stray handle or a mark
  // for the group object would raise the total.
  EXPECT_EQ(f.canvas.Operations.size(), 3u) << "kind 4 draws nothing";
}

TEST(PlotObjectsTest, ArrowHeadsAtOneOrBothEnds) {
  // A line from (10, 50) to (110, 50) with a filled head of size 3: the
  // head is 3 x 3 = 9 long, so the end head's back lies at x = 101 and the
  // start head's at x = 19.
  struct Case {
    uint8_t single;
    uint8_t head;
    size_t heads;
  };
  // ArrowHead 0 suppresses the heads whatever SingleArrow says. With a head style set, SingleArrow
  // 1 leaves the one at the line's end and 0 draws both.
  const Case cases[] = {{1, 1, 1}, {0, 1, 2}, {0, 0, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    ObjectsFixture f;
    // ShapeSize is left at the record's default, and the head length worked out above rests on
    // that.
    f.objects.push_back(MakeObject(0, {10, 50, 110, 50}));
    f.objects.back()->SingleArrow = c.single;
    f.objects.back()->ArrowHead = c.head;
    f.objects.back()->LineColor = 0x00FF00;  // green
    DrawObjects(f.painter, f.objects);
    const auto heads = ObjectOpsOfKind(f.canvas, Op::kPolygon);
    ASSERT_EQ(heads.size(), c.heads) << int(c.single) << int(c.head);
    if (c.heads >= 1) {
      // Point 0 is the tip, on the line's own end point, and point 1 is a back corner: 110 - 9 =
      // 101. The end head is recorded before the start head, whose back is at 10 + 9 = 19.
      EXPECT_EQ(heads[0].Points[0], (TCanvasPoint{110, 50}));
      EXPECT_EQ(heads[0].Points[1].X, 101);
      EXPECT_EQ(heads[0].Colour, MakeRgb(0, 0xFF, 0));
    }
    if (c.heads == 2) {
      EXPECT_EQ(heads[1].Points[0], (TCanvasPoint{10, 50}));
      EXPECT_EQ(heads[1].Points[1].X, 19);
    }
  }
}

TEST(PlotObjectsTest, HandlesOnScreenOnly) {
  // Builds the same three objects for each pair of flags, so the results differ only by printing
  // and external copying. Handles are found as filled rectangles.
  const auto handles = [](bool printing, bool external) {
    ObjectsFixture f;
    f.painter.ColourRule.Printing = printing;
    f.painter.DrawingExternal = external;
    // The right edge is odd on purpose: the middle is 41 div 2 = 20, and its handle starts at 20 -
    // 3 = 17. Rounding 20.5 up would give 18.
    f.objects.push_back(MakeObject(1, {10, 20, 31, 40}));
    f.objects.back()->Selected = 1;
    f.objects.push_back(MakeObject(0, {0, 0, 5, 5}));
    f.objects.back()->Selected = 1;
    f.objects.push_back(MakeObject(2, {0, 0, 5, 5}));  // not selected
    DrawObjects(f.painter, f.objects);
    return ObjectOpsOfKind(f.canvas, Op::kFillRect);
  };
  const auto shown = handles(false, false);
  // The rectangle comes first in the list, so its eight handles take indexes 0 to 7 and the line's
  // two follow. Index 3 is centred on (31, 30), giving X 28 and Y 27; index 7 is back on the left
  // edge.
  ASSERT_EQ(shown.size(), 10u) << "eight on the rectangle, two on the line";
  // Top-left, top-middle ((10 + 31) div 2 = 20), top-right, right-middle,
  // clockwise; each 6 x 6 around its point.
  EXPECT_EQ((TRect{shown[0].X, shown[0].Y, shown[0].X2, shown[0].Y2}).Left, 7);
  EXPECT_EQ(shown[0].Y, 17);
  EXPECT_EQ(shown[0].X2, 13);
  EXPECT_EQ(shown[1].X, 17);
  EXPECT_EQ(shown[3].X, 28);
  EXPECT_EQ(shown[3].Y, 27);
  EXPECT_EQ(shown[7].X, 7);
  EXPECT_TRUE(handles(true, false).empty()) << "prints";
  EXPECT_TRUE(handles(false, true).empty()) << "copies";
}

// At scale 3 the 40 x 20 picture is drawn 120 x 60 from an unmoved corner at (10, 20). The stored
// rectangle and the painter's drawn extent must both stay in unscaled units, with their right edge
// at 50.
TEST(PlotObjectsTest, PictureScaledWithTheCopyKeepsItsRecord) {
  ObjectsFixture f(3);
  f.objects.push_back(MakeObject(3, {10, 20, 50, 40}));
  f.objects.back()->Picture = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  f.objects.push_back(MakeObject(3, {0, 0, 10, 10}));
  f.objects.back()->Picture = {1, 0, 0, 0};  // a metafile of an old document
  DrawObjects(f.painter, f.objects);
  const auto pictures = ObjectOpsOfKind(f.canvas, Op::kPicture);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].X, 10);
  EXPECT_EQ(pictures[0].X2, 10 + 120);
  EXPECT_EQ(pictures[0].Y2, 20 + 60);
  EXPECT_TRUE(pictures[0].Transparent) << "the PNG is recognised";
  EXPECT_FALSE(pictures[1].Transparent) << "a metafile draws the placeholder";
  EXPECT_EQ(f.objects[0]->ObjectRect.Right, 50);
  EXPECT_EQ(f.painter.DrawnExtent.Right, 50);
}

TEST(PlotObjectsTest, ShiftConstrainsTheRubberLine) {
  struct Case {
    TCanvasPoint pointer, end;
  };
  const TCanvasPoint start{100, 100};
  // The two ratio tests are strict, so a pointer exactly on the 2 to 1 limit goes to 45 degrees.
  // With no movement both compare 0 with 0 and fail, and the diagonal branch has to return the
  // start point.
  const Case cases[] = {
      {{180, 130}, {180, 100}},  // 2 x 30 < 80: horizontal
      {{120, 180}, {100, 180}},  // 2 x 20 < 80: vertical
      {{150, 160}, {150, 150}},  // 45 degrees by dx
      {{140, 180}, {140, 140}},  // 2 x 40 is not below 80: still 45 degrees
      {{60, 140}, {60, 140}},    // down-left: y = 100 + (-40) sign(-40 x 40) = 140
      {{50, 50}, {50, 50}},
      {{100, 100}, {100, 100}},  // no movement
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConstrainLineEnd(start, c.pointer), c.end) << c.pointer.X << "," << c.pointer.Y;
}

TEST(PlotObjectsTest, ShiftMakesSquares) {
  struct Case {
    TCanvasPoint pointer, end;
  };
  const TCanvasPoint start{100, 100};
  // The shorter side sets the square, and each direction keeps its own sign. For (60, 150), dx is
  // -40 and dy is 50, so the height shrinks to 40 but still runs down: 100 + 40 = 140.
  const Case cases[] = {
      {{130, 180}, {130, 130}},  // |dx| < |dy|: the height follows dx
      {{180, 130}, {130, 130}},  // else the width follows dy
      {{70, 20}, {70, 70}},      // up and to the left stays there
      {{60, 150}, {60, 140}},    // down-left: the height follows |dx|
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConstrainBoxEnd(start, c.pointer), c.end) << c.pointer.X << "," << c.pointer.Y;
}

TEST(PlotObjectsTest, NewObjectsCopyTheNewestOfTheirKind) {
  TObjectList objects;
  // The list owns the new object and the returned pointer only refers to it. The pointer stays
  // valid while the list grows, because the list holds pointers to the records, not the records
  // themselves.
  TGraphicObjectRecord* first = NewPlotObject(objects, 0);
  EXPECT_EQ(first->ShapeSize, 3) << "arrow size 3";
  EXPECT_EQ(first->SingleArrow, 1) << "one head";
  EXPECT_EQ(first->LineStyle, 1);
  first->LineColor = 0x0000FF;
  first->LineStyle = 2;
  first->ArrowHead = 2;
  first->SingleArrow = 0;
  first->ShapeSize = 7;
  // Selected is set on the pattern so that a plain copy of the whole record would be caught: style
  // fields carry over, the selection must not.
  first->Selected = 1;
  TGraphicObjectRecord* ellipse = NewPlotObject(objects, 2);
  EXPECT_EQ(ellipse->ShapeSize, 0);
  EXPECT_EQ(ellipse->FillColor, 0xFFFFFF) << "a white fill";
  ellipse->FillStyle = 3;
  ellipse->LineColor = 0x00FF00;
  // The ellipse is now the newest object in the list, so getting the first line's style here means
  // that the search passes over other kinds.
  TGraphicObjectRecord* second = NewPlotObject(objects, 0);
  EXPECT_EQ(second->LineColor, 0x0000FF);
  EXPECT_EQ(second->LineStyle, 2);
  EXPECT_EQ(second->ArrowHead, 2);
  EXPECT_EQ(second->SingleArrow, 0);
  EXPECT_EQ(second->ShapeSize, 7);
  EXPECT_EQ(second->Selected, 0) << "a new object is not selected";
  // No rectangle exists yet, so this one must start from defaults although a styled ellipse and
  // two styled lines are in the list.
  TGraphicObjectRecord* box = NewPlotObject(objects, 1);
  EXPECT_EQ(box->ObjectKind, 1);
  EXPECT_EQ(box->FillStyle, 0) << "the ellipse is no pattern for a rectangle";
  EXPECT_EQ(box->LineColor, 0);
  EXPECT_EQ(box->ShapeSize, 0);
  EXPECT_EQ(objects.size(), 4u);
}

TEST(PlotBoxModelTest, OpensOnTheFirstSelectedShapeAndNormalisesIt) {
  TObjectList objects;
  objects.push_back(MakeObject(0, {0, 0, 10, 10}));
  objects.back()->Selected = 1;  // lines are edited elsewhere
  objects.push_back(MakeObject(1, {200, 150, 120, 100}));  // drawn from bottom right
  objects.back()->Selected = 1;
  objects.back()->LineStyle = 9;
  objects.back()->ShapeSize = 14;
  // The model works on the caller's list: Activate changes the records themselves, as the checks
  // on objects[1] show. The list must therefore outlive the model.
  TPlotBoxModel model(objects);
  ASSERT_TRUE(model.Activate());
  EXPECT_EQ(model.Caption(), "Plot Object Characteristics");
  EXPECT_EQ(model.EditedObject(), objects[1].get());
  // The reversed corners are swapped in the record before the fields are filled, so the sizes come
  // out positive: 200 - 120 = 80 and 150 - 100 = 50.
  EXPECT_EQ(objects[1]->ObjectRect, (TSmallRect{120, 100, 200, 150}));
  EXPECT_EQ(model.fields.Left, "120");
  EXPECT_EQ(model.fields.Top, "100");
  EXPECT_EQ(model.fields.Width, "80");
  EXPECT_EQ(model.fields.Height, "50");
  EXPECT_EQ(objects[1]->LineStyle, 3) << "clamped and stored back";
  // The index counts from 0 and the stored style from 1, so style 3 is entry 2.
  EXPECT_EQ(model.fields.LineTypeIndex, 2);
  EXPECT_EQ(model.fields.CurveBar, 14);
  // The selected line is counted although this dialog does not edit it. That makes two, and the
  // location fields are disabled even with a single shape to edit.
  EXPECT_EQ(model.SelectedCount(), 2);
  EXPECT_FALSE(model.LocationEnabled());
  TObjectList none;
  none.push_back(MakeObject(1, {0, 0, 5, 5}));
  TPlotBoxModel empty(none);
  EXPECT_FALSE(empty.Activate()) << "nothing selected";
  TPlotBoxModel diagram(objects, true, 3);
  EXPECT_EQ(diagram.Caption(), "Diagram Object Characteristics");
  EXPECT_FALSE(diagram.LockedShown());
}

TEST(PlotBoxModelTest, TwoSelectedRectanglesShareOnlyTheStyle) {
  TObjectList objects;
  objects.push_back(MakeObject(1, {10, 10, 50, 50}));
  objects.push_back(MakeObject(1, {100, 100, 150, 130}));
  objects.push_back(MakeObject(2, {0, 0, 30, 30}));  // not selected
  objects[0]->Selected = objects[1]->Selected = 1;
  // A rectangle has no arrow, yet the record has the field. Apply must reset this leftover to 0.
  objects[1]->ArrowHead = 4;
  TPlotBoxModel model(objects);
  ASSERT_TRUE(model.Activate());
  EXPECT_FALSE(model.LocationEnabled());
  model.fields.Left = "999";  // ignored while the location group is disabled
  model.fields.LineColor = 0x0000FF;
  // Entry 1 is stored as line style 2.
  model.fields.LineTypeIndex = 1;
  model.fields.FillColor = 0x00FFFF;
  model.fields.FillStyle = 4;
  model.fields.CurveBar = 20;
  model.fields.Locked = true;
  std::string message;
  // Apply also clears the selection of the objects it changed, so a later change to them through
  // the dialog needs a new selection.
  ASSERT_TRUE(model.Apply(message));
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(objects[k]->LineColor, 0x0000FF) << k;
    EXPECT_EQ(objects[k]->LineStyle, 2) << k;
    EXPECT_EQ(objects[k]->FillColor, 0x00FFFF) << k;
    EXPECT_EQ(objects[k]->FillStyle, 4) << k;
    EXPECT_EQ(objects[k]->ShapeSize, 20) << k;
    EXPECT_EQ(objects[k]->Locked, 1) << k;
    EXPECT_EQ(objects[k]->ArrowHead, 0) << k;
    EXPECT_EQ(objects[k]->Selected, 0) << k;
  }
  EXPECT_EQ(objects[0]->ObjectRect, (TSmallRect{10, 10, 50, 50})) << "positions stay";
  EXPECT_EQ(objects[1]->ObjectRect, (TSmallRect{100, 100, 150, 130}));
  EXPECT_EQ(objects[2]->FillStyle, 0) << "the unselected ellipse keeps its style";
}

TEST(PlotBoxModelTest, LocationFieldsAndABadNumber) {
  TObjectList objects;
  objects.push_back(MakeObject(2, {10, 10, 50, 50}));
  objects[0]->Selected = 1;
  TPlotBoxModel model(objects);
  ASSERT_TRUE(model.Activate());
  EXPECT_FALSE(model.CornerBarShown());
  // The leading blank is deliberate: it is accepted and the value read as 20, whereas trailing
  // text, as in the width below, is refused.
  model.fields.Left = " 20";
  model.fields.Top = "30";
  model.fields.Width = "4x";
  model.fields.Height = "5";
  model.fields.CurveBar = 40;
  std::string message;
  // Apply is not all or nothing. It stops at the first bad field and leaves the earlier ones
  // written, so the right and bottom edges here still hold their old 50 until a width and a height
  // are read.
  EXPECT_FALSE(model.Apply(message));
  EXPECT_EQ(message, "'4x' is not a valid integer value");
  // Left and Top were applied before the width failed; an ellipse keeps
  // no corner size.
  EXPECT_EQ(objects[0]->ObjectRect, (TSmallRect{20, 30, 50, 50}));
  EXPECT_EQ(objects[0]->ShapeSize, 0);
  // Correcting the one field and applying again is enough, without a new Activate. The edges now
  // follow from the sizes: 20 + 100 = 120 and 30 + 5 = 35.
  model.fields.Width = "100";
  ASSERT_TRUE(model.Apply(message));
  EXPECT_EQ(objects[0]->ObjectRect, (TSmallRect{20, 30, 120, 35}));
}

TEST(PlotBoxModelTest, FillColourAndTypeFollowEachOther) {
  TObjectList objects;
  // The list is empty and Activate is not called: the two handlers under test only need the dialog
  // fields.
  TPlotBoxModel model(objects);
  model.fields.FillStyle = 0;
  model.FillColorChosen(0xFFFFFF);
  EXPECT_EQ(model.fields.FillStyle, 0) << "white keeps None";
  model.FillColorChosen(0x0000FF);
  EXPECT_EQ(model.fields.FillStyle, 1) << "a colour makes the fill solid";
  model.FillStyleChosen(3);
  model.FillColorChosen(0x00FF00);
  EXPECT_EQ(model.fields.FillStyle, 3) << "a hatch stays";
  // Choosing None also turns the colour back to white. Otherwise a fill type of None would stand
  // beside the green chosen just before.
  model.FillStyleChosen(0);
  EXPECT_EQ(model.fields.FillColor, 0xFFFFFF);
}

TEST(PlotBoxModelTest, DeleteRemovesOnlySelectedShapesAndPictures) {
  TObjectList objects;
  // Read the two tables as columns: objects 1, 2 and 3 are to go. They are neighbours, so a loop
  // that steps past the next item after removing one would leave object 2 behind.
  const uint8_t kinds[] = {0, 1, 2, 3, 3, 1};
  const uint8_t selected[] = {1, 1, 1, 1, 0, 0};
  for (int k = 0; k < 6; ++k) {
    // Left carries the index, which identifies a survivor after the others have moved up. The cast
    // is needed because braces do not allow narrowing from a non-constant int.
    objects.push_back(MakeObject(kinds[k], {int16_t(k), 0, 10, 10}));
    objects.back()->Selected = selected[k];
  }
  TPlotBoxModel model(objects);
  ASSERT_TRUE(model.Activate());
  model.DeleteSelected();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]->ObjectKind, 0) << "the selected line stays";
  EXPECT_EQ(objects[1]->ObjectKind, 3) << "the unselected picture stays";
  // Left 5 marks the unselected rectangle that was last in the list.
  EXPECT_EQ(objects[2]->ObjectRect.Left, 5);
}

TEST(PlotBoxModelTest, PreviewShapes) {
  // A rectangle: 80 x 45 with the shape from (10, 10) to (70, 40). An
  // ellipse 100 wide and 50 high: 60 wide, round(0.5 x 60) = 30 high,
  // centred in the 60 x 60 box at (10, 10): top 10 + 15 = 25.
  TObjectList objects;
  objects.push_back(MakeObject(2, {0, 0, 100, 50}));
  objects[0]->Selected = 1;
  TPlotBoxModel model(objects);
  ASSERT_TRUE(model.Activate());
  // The 60 high box plus a margin of 10 above and below.
  EXPECT_EQ(model.PreviewHeight(), 80);
  RecordingCanvas canvas;
  model.DrawFacsimile(canvas, 0xF0F0F0);
  const auto ellipses = ObjectOpsOfKind(canvas, Op::kOutlinedEllipse);
  ASSERT_EQ(ellipses.size(), 1u);
  EXPECT_EQ((TRect{ellipses[0].X, ellipses[0].Y, ellipses[0].X2, ellipses[0].Y2}).Left, 10);
  EXPECT_EQ(ellipses[0].Y, 25);
  EXPECT_EQ(ellipses[0].X2, 70);
  // Top 25 plus the height of 30.
  EXPECT_EQ(ellipses[0].Y2, 55);
  objects[0]->ObjectKind = 1;
  objects[0]->ShapeSize = 9;
  // The kind and size were changed behind the model's back, so it is activated again to take them
  // up before drawing.
  ASSERT_TRUE(model.Activate());
  RecordingCanvas boxCanvas;
  model.DrawFacsimile(boxCanvas, 0xF0F0F0);
  // The background comes first and the shape after it; in the other order the background would
  // cover the shape.
  ASSERT_EQ(boxCanvas.Operations.size(), 2u);
  EXPECT_EQ(boxCanvas.Operations[0].X2, 80);
  EXPECT_EQ(boxCanvas.Operations[0].Y2, 45);
  EXPECT_EQ(boxCanvas.Operations[1].Operation, Op::kRoundRect);
  EXPECT_EQ(boxCanvas.Operations[1].Corner, (TCanvasPoint{9, 9}));
}

}  // namespace
}  // namespace voq
