#pragma once
// Drawing the Diagram window on the shared canvas: its items with the
// diagram's own formatting codes, its graphic objects, and the whole
// window's content (the help lines of an empty main diagram included).
#include <cstdint>
#include <string>

#include "diagram/diagram_model.h"
#include "output/canvas.h"

namespace voq {

struct TDiagramDrawContext {
  explicit TDiagramDrawContext(Canvas& c) : canvas(c) {}
  Canvas& canvas;
  double scale = 1.0;
  bool printing = false;
  bool recording = false;  // a picture of the window is being made
  bool measureOnly = false;
  bool dragging = false;   // objects are being dragged: no handles
  bool editMode = false;
  // Left, top, right, bottom of everything drawn (document coordinates).
  TRect extent{0, 0, 0, 0};
  bool extentSet = false;
};

// The width of a text of a diagram item: with "Display subscripts and
// Greek symbols" on, the accent codes "\^", "\_", "\." and every "_" are
// left out first.
int32_t DiagramTextWidthP(Canvas& canvas, const std::string& text);
int32_t DiagramTextHeightP(Canvas& canvas, const std::string& text);

// Draws one item; a new item (Right and Bottom 9999) gets its size here:
// the text's width + 2 and height + 2.
void DrawTextItem(TDiagramDrawContext& context, TDiagramItemRecord& item);
// Draws one graphic object; with handles, a selected one gets its handles.
void DrawObject(TDiagramDrawContext& context, const TGraphicObjectRecord& object, bool handles);
// The content of diagram window w: the three help lines on an empty main
// diagram (none in a distributable program), the objects, the items.
void PaintDiagram(TDiagramDrawContext& context, int32_t w);

}  // namespace voq
