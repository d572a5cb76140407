// A formatted-text object in the diagram's drawing: the renderer the
// desktop program installs draws it in its rectangle (the console program
// has none and frames it); selected in edit mode it is framed, and framed
// again 4 pixels in, without the eight handles of a box.
#include <gtest/gtest.h>

#include <vector>

#include "diagram/diagram_drawing.h"
#include "diagram/diagram_items.h"
#include "diagram/diagram_state.h"
#include "diagram/formatted_text.h"
#include "output/canvas.h"

namespace voq {
namespace {

TEST(FormattedTextDrawing, RendererFrameAndSelection) {
  TGraphicObjectRecord o;
  o.ObjectKind = kFormattedTextObjectKind;
  o.ObjectRect = {10, 20, 110, 70};
  RecordingCanvas canvas;
  TDiagramDrawContext context(canvas);

  // No renderer: the object's frame.
  const auto saved = DiagramState.Seams.DrawRichTextObject;
  DiagramState.Seams.DrawRichTextObject = nullptr;
  DrawObject(context, o, true);
  ASSERT_EQ(canvas.Operations.size(), 1u);
  EXPECT_EQ(canvas.Operations[0].Operation, TCanvasOperation::kFrameRect);

  // The renderer gets the object and its rectangle.
  std::vector<TRect> drawn;
  DiagramState.Seams.DrawRichTextObject = [&](TDiagramDrawContext&, const TGraphicObjectRecord& object,
                                              const TRect& r) {
    EXPECT_EQ(&object, &o);
    drawn.push_back(r);
  };
  canvas.Operations.clear();
  DrawObject(context, o, true);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].Left, 10);
  EXPECT_EQ(drawn[0].Bottom, 70);
  EXPECT_TRUE(canvas.Operations.empty());

  // Selected: two frames, (10, 20)-(110, 70) and 4 pixels in; no handles.
  o.Selected = 1;
  DrawObject(context, o, true);
  ASSERT_EQ(canvas.Operations.size(), 2u);
  for (const TCanvasOperation& op : canvas.Operations) EXPECT_EQ(op.Operation, TCanvasOperation::kFrameRect);
  EXPECT_EQ(canvas.Operations[0].X, 10);
  EXPECT_EQ(canvas.Operations[0].Y2, 70);
  EXPECT_EQ(canvas.Operations[1].X, 14);
  EXPECT_EQ(canvas.Operations[1].Y, 24);
  EXPECT_EQ(canvas.Operations[1].X2, 106);
  EXPECT_EQ(canvas.Operations[1].Y2, 66);
  // Not while printing.
  canvas.Operations.clear();
  context.printing = true;
  DrawObject(context, o, true);
  EXPECT_TRUE(canvas.Operations.empty());
  DiagramState.Seams.DrawRichTextObject = saved;
}

}  // namespace
}  // namespace voq
