// The line and arrow dialog's engine half: what it loads from the selected
// line, what OK gives the other selected objects, Delete, and the arrow
// samples.
#include "plots/plot_line_format.h"

#include <gtest/gtest.h>

#include <memory>

#include "output/canvas.h"

namespace voq {
namespace {

// Kind 0 is a line, 1 a box and 2 an ellipse. The owner is the window number, which the model uses
// only in diagram mode. Fields not set here keep the record's defaults, and later cases rely on
// some of them: LineStyle 1, LineColor 0 and Locked 0.
std::unique_ptr<TGraphicObjectRecord> Object(uint8_t kind, bool selected, TSmallRect rect, int16_t owner = 0) {
  auto o = std::make_unique<TGraphicObjectRecord>();
  o->ObjectKind = kind;
  o->Selected = selected ? 1 : 0;
  o->ObjectRect = rect;
  o->OwnerNumber = owner;
  return o;
}

TEST(PlotLineModelTest, StoredLineTypeIsLimitedToTheThreeTypes) {
  struct Case {
    int16_t stored;
    int32_t index;
    int16_t kept;
  };
  // The list index is the kept type less one: 0 and -3 are raised to type 1, index 0, and 5 is
  // lowered to type 3, index 2.
  const Case cases[] = {{0, 0, 1}, {-3, 0, 1}, {1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {5, 2, 3}};
  for (const Case& c : cases) {
    TObjectList objects;
    objects.push_back(Object(0, true, {10, 10, 50, 50}));
    objects[0]->LineStyle = c.stored;
    TPlotLineModel model(objects);
    // Activate loads the fields and also corrects the stored style, so the object is checked once
    // before Apply and once after it.
    ASSERT_TRUE(model.Activate());
    EXPECT_EQ(model.fields.LineTypeIndex, c.index) << c.stored;
    EXPECT_EQ(objects[0]->LineStyle, c.kept) << "limited in the object itself: " << c.stored;
    ASSERT_EQ(model.Apply(), TPlotLineField::None);
    EXPECT_EQ(objects[0]->LineStyle, c.kept) << "saved as shown: " << c.stored;
  }
}

TEST(PlotLineModelTest, NothingSelectedOrOnlyBoxesHasNoLineToEdit) {
  TObjectList objects;
  objects.push_back(Object(0, false, {10, 10, 50, 50}));
  objects.push_back(Object(1, true, {10, 10, 50, 50}));
  TPlotLineModel model(objects);
  EXPECT_FALSE(model.Activate());
  // Apply must stay harmless after a failed Activate. None is also what a successful Apply
  // returns, so the result alone does not show that anything was written.
  EXPECT_EQ(model.Apply(), TPlotLineField::None) << "nothing to write";
}

TEST(PlotLineModelTest, TwoSelectedLinesShareTheStyleButNotTheHeadsOrPlace) {
  TObjectList objects;
  objects.push_back(Object(0, true, {10, 20, 110, 20}));
  objects.push_back(Object(0, true, {30, 40, 90, 140}));
  objects.push_back(Object(0, false, {0, 0, 5, 5}));
  // The second line starts out different from the first in its arrow flag and second style word,
  // so a copied value can be told from one left alone.
  objects[1]->SingleArrow = 1;
  objects[1]->Reserved3 = 0;
  objects[0]->Reserved3 = 7;
  TPlotLineModel model(objects);
  ASSERT_TRUE(model.Activate());
  // With several lines selected, the first in list order is the one edited.
  EXPECT_EQ(model.EditedObject(), objects[0].get());
  EXPECT_EQ(model.SelectedCount(), 2);
  EXPECT_FALSE(model.PositionEnabled());
  EXPECT_EQ(model.Caption(), "Plot Line Characteristics");
  // Index 2 is stored as line type 3. Moveable false is stored inverted as Locked 1, and ArrowSize
  // goes into ShapeSize.
  model.fields.LineTypeIndex = 2;
  model.fields.Color = 0x00FF00;
  model.fields.ArrowType = 4;
  model.fields.Moveable = false;
  model.fields.ArrowSize = 7;
  model.fields.DoubleArrow = true;
  ASSERT_EQ(model.Apply(), TPlotLineField::None);
  const TGraphicObjectRecord& second = *objects[1];
  EXPECT_EQ(second.LineStyle, 3);
  EXPECT_EQ(second.Reserved3, 7) << "the second style word goes along";
  EXPECT_EQ(second.LineColor, 0x00FF00);
  EXPECT_EQ(second.ArrowHead, 4);
  EXPECT_EQ(second.Locked, 1);
  EXPECT_EQ(second.ShapeSize, 7);
  EXPECT_EQ(second.SingleArrow, 1) << "not the double arrow";
  EXPECT_EQ(second.ObjectRect, (TSmallRect{30, 40, 90, 140})) << "not the position";
  // DoubleArrow true leaves SingleArrow 0 on the edited line, while the second line above keeps
  // its 1.
  EXPECT_EQ(objects[0]->SingleArrow, 0);
  EXPECT_EQ(objects[2]->LineStyle, 1) << "an unselected line keeps its own";
  EXPECT_EQ(objects[0]->Selected + objects[1]->Selected, 0) << "all deselected";
  EXPECT_TRUE(model.DocumentChanged);
}

TEST(PlotLineModelTest, PositionFieldsMustBeWholeNumbers) {
  struct Case {
    const char* sx;
    const char* sy;
    const char* ex;
    const char* ey;
    TPlotLineField refused;
  };
  // Each refused row has a single bad field, so the rows do not settle which field is reported
  // when several are bad.
  const Case cases[] = {
      {" 12 ", "20", "30", "40", TPlotLineField::None},  // blanks trimmed
      {"    ", "20", "30", "40", TPlotLineField::StartX},  // four blanks
      {"12", "2.5", "30", "40", TPlotLineField::StartY},
      {"12", "20", "x", "40", TPlotLineField::EndX},
      {"12", "20", "30", "99999", TPlotLineField::EndY},  // beyond a 16-bit coordinate
      {"-12", "20", "30", "40", TPlotLineField::None},
  };
  for (const Case& c : cases) {
    TObjectList objects;
    objects.push_back(Object(0, true, {1, 2, 3, 4}));
    TPlotLineModel model(objects);
    ASSERT_TRUE(model.Activate());
    model.fields.StartX = c.sx, model.fields.StartY = c.sy, model.fields.EndX = c.ex, model.fields.EndY = c.ey;
    // A valid colour goes along with the coordinates. If it were written before all four were
    // checked, a bad EndY would leave the line half changed.
    model.fields.Color = 0x123456;
    EXPECT_EQ(model.Apply(), c.refused) << c.sx << "," << c.sy << "," << c.ex << "," << c.ey;
    if (c.refused != TPlotLineField::None) {
      EXPECT_EQ(objects[0]->ObjectRect, (TSmallRect{1, 2, 3, 4})) << "nothing changes before the refusal";
      EXPECT_EQ(objects[0]->LineColor, 0);
    }
  }
}

TEST(PlotLineModelTest, DeleteRemovesEverySelectedLineOnly) {
  TObjectList objects;
  objects.push_back(Object(1, true, {0, 0, 9, 9}));   // a selected box stays
  objects.push_back(Object(0, true, {0, 0, 9, 9}));
  objects.push_back(Object(2, true, {0, 0, 9, 9}));   // a selected ellipse stays
  objects.push_back(Object(0, false, {1, 1, 9, 9}));  // an unselected line stays
  objects.push_back(Object(0, true, {2, 2, 9, 9}));
  TPlotLineModel model(objects);
  ASSERT_TRUE(model.Activate());
  model.DeleteSelected();
  // The survivors close up in their old order: 0, 2 and 3 become 0, 1 and 2. The last is
  // recognised by its rectangle, which no other object shares.
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0]->ObjectKind, 1);
  EXPECT_EQ(objects[1]->ObjectKind, 2);
  EXPECT_EQ(objects[2]->ObjectRect, (TSmallRect{1, 1, 9, 9}));
}

TEST(PlotLineModelTest, DiagramModeLocksTheWholeWindow) {
  // Window 2's line is edited: its hidden "Moveable" keeps the line's lock
  // (locked), which every object of window 2 takes; window 3 is another
  // window's and keeps its own, selected or not.
  TObjectList objects;
  // Window 3's selected line stands first, so a search that ignored the owner would edit it
  // instead of window 2's line.
  objects.push_back(Object(0, true, {5, 5, 9, 9}, 3));
  // This box is not selected, yet it must take the lock because it belongs to window 2.
  objects.push_back(Object(1, false, {0, 0, 9, 9}, 2));
  objects.push_back(Object(0, true, {1, 1, 9, 9}, 2));
  objects[2]->Locked = 1;
  TPlotLineModel model(objects, true, 2);
  ASSERT_TRUE(model.Activate());
  EXPECT_EQ(model.EditedObject(), objects[2].get());
  EXPECT_EQ(model.Caption(), "Diagram Line Characteristics");
  EXPECT_FALSE(model.MoveableShown());
  EXPECT_EQ(model.SelectedCount(), 1);
  ASSERT_EQ(model.Apply(), TPlotLineField::None);
  EXPECT_EQ(objects[1]->Locked, 1);
  EXPECT_EQ(objects[0]->Locked, 0);
  // Delete runs after Apply on the same model and must still remove window 2's line.
  model.DeleteSelected();
  ASSERT_EQ(objects.size(), 2u) << "only window 2's selected line";
  EXPECT_EQ(objects[0]->OwnerNumber, 3);
}

TEST(ArrowSamplesTest, FiveLinesAtTheirRowsAndPressRows) {
  RecordingCanvas canvas;
  DrawArrowHeads(canvas, 3, false);
  int lines = 0;
  // Only the shafts run from x 2 to x 76, so other strokes are not counted. They must come in
  // order from the top, at y 10, 32, 54, 76 and 98.
  for (const TCanvasOperation& op : canvas.Operations)
    if (op.Operation == TCanvasOperation::kLine && op.X == 2 && op.X2 == 76) {
      EXPECT_EQ(op.Y, 10 + 22 * lines);
      ++lines;
    }
  EXPECT_EQ(lines, 5);
  struct Case {
    int32_t y, type;
  };
  // Each sample takes 22 rows: 21 / 22 gives type 0, 54 / 22 gives 2 and 109 / 22 gives 4. A press
  // above the samples, at -5, counts as the first one.
  for (const Case& c : {Case{0, 0}, Case{21, 0}, Case{22, 1}, Case{54, 2}, Case{88, 4}, Case{109, 4}, Case{-5, 0}})
    EXPECT_EQ(ArrowTypeAtRow(c.y), c.type) << c.y;
}

}  // namespace
}  // namespace voq
