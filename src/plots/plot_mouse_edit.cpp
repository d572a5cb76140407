/*
 * Turns pointer and key events into edits of the plot working copy shared through PlotsState. A
 * press picks one target and raises at most one gesture flag. Moves then change selected items and
 * the tool bar at once, but a moved or resized frame only as a rubber outline. The release applies
 * that outline to the frame and its contents and writes back through MPRFreshen. A double or right
 * click instead picks a dialog from DownPoint, which the press handlers record beforehand. The
 * selection, the hit text index and the undo anchor live in the working copy and carry over
 * between calls.
 */
#include "plots/plot_mouse_edit.h"

#include <algorithm>
#include <cstdlib>

#include "output/output_state.h"
#include "output/print_engine.h"
#include "plots/plot_mapping.h"

namespace voq {

namespace {

// Limits a coordinate to the 16-bit range of the stored rectangles: 40000 becomes 32767 rather
// than wrapping to -25536. Callers widen to 64 bits first so that the sum itself cannot overflow.
int16_t MouseInt16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// The four edges are limited separately, so a rectangle pushed against the 16-bit limit loses size
// there: Right 32760 moved by 10 stops at 32767 while Left still moves the full 10.
void Offset(TSmallRect& r, int32_t dx, int32_t dy) {
  r.Left = MouseInt16(int64_t(r.Left) + dx);
  r.Right = MouseInt16(int64_t(r.Right) + dx);
  r.Top = MouseInt16(int64_t(r.Top) + dy);
  r.Bottom = MouseInt16(int64_t(r.Bottom) + dy);
}

// A text item's rectangle moved; an edge still marked "not measured" keeps
// the mark.
void OffsetText(TSmallRect& r, int32_t dx, int32_t dy) {
  // The marks are read before the move because they are ordinary coordinate values that Offset
  // would shift, after which they could no longer be recognised.
  const bool rightMark = r.Right == kTextNotMeasured, bottomMark = r.Bottom == kTextNotMeasured;
  Offset(r, dx, dy);
  if (rightMark) r.Right = kTextNotMeasured;
  if (bottomMark) r.Bottom = kTextNotMeasured;
}

// The first curve alone decides; a plot without curves does not count as a surface.
bool SurfacePlot(const TPlotWorkingCopy& w) {
  return w.Axes.FirstCurve != nullptr && w.Axes.FirstCurve->CurveKind == kSurfaceCurveKind;
}

int32_t Sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

bool Contains(const TRect& r, TCanvasPoint p) { return RectContains(r, p.X, p.Y); }

}  // namespace

// The swaps come first so that width and height are not negative when tested against the minimum.
// Left 10 and Right 12 widen to 7 and 15; Top 50 and Bottom 20 become 26 and 56.
TRect TextSelectionFrame(const TPlotTextRecord& item) {
  TRect r = SmallRectToRect(item.TextRect);
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) {
    std::swap(r.Top, r.Bottom);
    r.Top += 6;
    r.Bottom += 6;
  }
  if (r.Right - r.Left < 4) {
    r.Left -= 3;
    r.Right += 3;
  }
  if (r.Bottom - r.Top < 5) {
    r.Top -= 3;
    r.Bottom += 3;
  }
  return r;
}

void DrawTextSelectionFrame(Canvas& canvas, const TPlotTextRecord& item) {
  // The pen is read before it is changed and put back at the end, so the caller goes on drawing
  // with its own pen.
  const TRgb colour = canvas.PenColor();
  const int32_t width = canvas.PenWidth();
  const TPenStyle style = canvas.PenStyle();
  canvas.SetPen(kRgbRed, 1, TPenStyle::Dot);
  DrawFrameOutline(canvas, TextSelectionFrame(item));
  canvas.SetPen(colour, width, style);
}

void DrawFrameOutline(Canvas& canvas, const TRect& r) {
  canvas.DrawPolygon({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}},
                     TCanvasBrush{TBrushStyle::Hollow, kRgbWhite});
}

// The parts are bits that may be combined: here 1 goes with text items, 2 with objects, and 4 is
// added when the frame itself is moved or resized.
void RenewUndo(TPlotWorkingCopy& w, uint8_t what) {
  w.ClearUndo();
  w.MakeUndo(what);
}

// The order of the tests is the order of precedence where targets overlap: tool bar, resize
// corner, text, objects, then the frame, which would otherwise catch presses meant for the items
// on it.
bool TPlotMouseEditor::MouseDown(TCanvasPoint doc, TCanvasPoint client, bool shift) {
  if (OutputState.Printing) return false;
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  TPlotRecord* plot = w.Record();
  // The flag swallows a single press: it is cleared here, so the next one is handled normally.
  if (JustDoubleClicked || plot == nullptr) {
    JustDoubleClicked = false;
    return false;
  }
  DownPoint = doc;
  w.FrameRightAtDown = w.Axes.FrameRect.Right;
  w.FrameBottomAtDown = w.Axes.FrameRect.Bottom;
  // This test also applies the click, with Shift, to the text selection, and it runs before the
  // branches below. The tool bar and corner branches therefore clear the selection again.
  w.HitTextIndex = InTextRect(w, doc.X, doc.Y, shift);
  LastMousePos = client;
  const TRect frame = SmallRectToRect(w.Axes.FrameRect);
  if (ToolBarShown && Contains(ToolBarBounds, doc)) {
    w.UnselectAll();
    DraggingToolBar = true;
    Cursor = TPlotCursor::Drag;
  } else if (Contains(Areas.ResizeCorner, doc)) {
    w.UnselectAll();
    // MouseUp needs the frame as it was before the resize to map text, objects and symbol sizes
    // from the old frame to the new one.
    FrameAtDown = frame;
    ResizingFrame = true;
    RenewUndo(w, 1 | 2 | 4);
    Cursor = TPlotCursor::SizeNWSE;
  } else if (w.HitTextIndex >= 0) {
    // The first item picked becomes the anchor and gets the undo copy. While an anchor is set,
    // further presses leave both alone, so a selection built up click by click keeps its first
    // copy.
    if (w.UndoAnchorIndex < 0) {
      w.UndoAnchorIndex = w.HitTextIndex;
      w.UndoAnchorKind = 1;
      RenewUndo(w, 1 | 2);
    }
    // A Shift click that took the last item out of the selection ends here.
    if (w.NTextItemsSelected() == 0) return true;
    PlotsState.LastSelectedKind = 1;
    w.SetFirstSelectedText();
    DraggingText = true;
    TextOutline = TextHitRect(*plot->TextItems[size_t(w.HitTextIndex)]);
    Cursor = TPlotCursor::Drag;
  } else if (const TObjectHit hit = OnObject(w, doc.X, doc.Y, shift); hit.Index >= 0) {
    SelectedObjectIndex = hit.Index;
    ObjectEditMode = hit.Mode;
    if (w.UndoAnchorIndex < 0) {
      w.UndoAnchorIndex = hit.Index;
      w.UndoAnchorKind = 2;
      RenewUndo(w, 1 | 2);
    }
    const TGraphicObjectRecord& o = *plot->Objects[size_t(hit.Index)];
    // Object kinds 0, 1 and 2 are stored as 2, 3 and 4, since 1 stands for text. DoubleClick
    // compares against the same numbers.
    PlotsState.LastSelectedKind = static_cast<uint8_t>(2 + o.ObjectKind);
    DraggingObjects = true;
    Cursor = CursorOfEditMode(hit.Mode);
    ObjectRectAtDown = SmallRectToRect(o.ObjectRect);
    // A locked object cannot be dragged alone.
    if (o.Locked != 0 && w.NObjectItemsSelected() == 1) DraggingObjects = false;
  } else if (Contains(frame, doc)) {
    w.UnselectAll();
    RenewUndo(w, 1 | 2 | 4);
    MovingFrame = true;
    Cursor = TPlotCursor::SizeAll;
  } else {
    w.UnselectAll();
    Cursor = TPlotCursor::Arrow;
  }
  // Both frame gestures start from this outline, and the moves change it step by step.
  FrameOutline = frame;
  JustDoubleClicked = false;
  AlignEnabled = w.NTextItemsSelected() + w.NObjectItemsSelected() > 1;
  return true;
}

// Works in two ways. With several objects selected, or with a text item as the anchor, every
// selected object shifts by dx and dy. Otherwise the one object at the anchor index is moved by dx
// and dy or reshaped towards the point p, as ObjectEditMode says.
void TPlotMouseEditor::DragObjects(TCanvasPoint p, int32_t dx, int32_t dy, bool shift) {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  TPlotRecord* plot = w.Record();
  if (plot == nullptr) return;
  if (w.NObjectItemsSelected() > 1 || w.UndoAnchorKind == 1) {
    for (const auto& o : plot->Objects) {
      if (o->Selected == 0) continue;
      TSmallRect& r = o->ObjectRect;
      Offset(r, dx, dy);
      // The opposite edge takes the same correction, so the size is kept: Left -5 and Right 45
      // become 0 and 50.
      if (r.Left < 0) {
        r.Right = MouseInt16(int64_t(r.Right) - r.Left);
        r.Left = 0;
      }
      if (r.Top < 0) {
        r.Bottom = MouseInt16(int64_t(r.Bottom) - r.Top);
        r.Top = 0;
      }
      // Each outline is drawn as its kind moves.
      ObjectEditMode = o->ObjectKind == 0   ? kMoveLine
                       : o->ObjectKind == 1 ? kMoveBox
                       : o->ObjectKind == 2 ? kMoveEllipse
                                            : kMovePicture;
    }
    return;
  }
  const int32_t index = w.UndoAnchorIndex;
  // The anchor may be unset (-1) or lie beyond the current list; then nothing moves.
  if (index < 0 || index >= int32_t(plot->Objects.size())) return;
  TGraphicObjectRecord& o = *plot->Objects[size_t(index)];
  if (o.ObjectKind > kPictureObjectKind) return;
  TSmallRect& r = o.ObjectRect;
  switch (ObjectEditMode) {
    case kMoveLine:
    case kMoveBox:
    case kMoveEllipse:
    case kMovePicture:
      Offset(r, dx, dy);
      return;
    case kLineFirstEnd:
    case kLineSecondEnd: {
      const bool first = ObjectEditMode == kLineFirstEnd;
      // The end that stays fixed; the dragged end is placed relative to it.
      const int32_t ex = first ? r.Right : r.Left, ey = first ? r.Bottom : r.Top;
      int32_t x = p.X, y = p.Y;
      if (shift) {
        // Shift snaps the line by comparing the two distances. With the fixed end at (100,100) and
        // the pointer at (150,110), 50 exceeds twice 10, so y becomes 100 and the line is
        // horizontal.
        const int64_t ax = std::abs(int64_t(p.X) - ex), ay = std::abs(int64_t(p.Y) - ey);
        if (ax > 2 * ay) {
          y = ey;  // horizontal
        } else if (ay > 2 * ax) {
          x = ex;  // vertical
        } else {
          // 45 degrees, in the pointer's quadrant around the other end.
          const int32_t s = Sign((int64_t(p.X) - ex) * (int64_t(ey) - p.Y));
          // The horizontal distance sets the length. With the fixed end at (100,100) and the
          // pointer at (140,130), s is -1 and y becomes 140. A pointer exactly on the fixed end
          // gives s = 0 and leaves y there.
          y = ey - s * (p.X - ex);
        }
      }
      (first ? r.Left : r.Right) = MouseInt16(x);
      (first ? r.Top : r.Bottom) = MouseInt16(y);
      return;
    }
    default:
      break;
  }
  // The range test relies on the eight handle modes being consecutive, from top left to left
  // middle.
  if (ObjectEditMode < kTopLeftHandle || ObjectEditMode > kLeftMiddleHandle) return;
  // Taken anew on every move, so with Shift the proportions kept are those of the previous step,
  // not those at the press.
  o.SavedRect = r;
  const int16_t px = MouseInt16(p.X), py = MouseInt16(p.Y);
  switch (ObjectEditMode) {
    case kTopLeftHandle: r.Left = px; r.Top = py; break;
    case kTopMiddleHandle: r.Top = py; break;
    case kTopRightHandle: r.Right = px; r.Top = py; break;
    case kRightMiddleHandle: r.Right = px; break;
    case kBottomRightHandle: r.Right = px; r.Bottom = py; break;
    case kBottomMiddleHandle: r.Bottom = py; break;
    case kBottomLeftHandle: r.Left = px; r.Bottom = py; break;
    default: r.Left = px; break;  // left middle
  }
  if (!shift) return;
  // The saved rectangle's proportions kept.
  const TSmallRect& s = o.SavedRect;
  const double oldW = s.Right - s.Left, oldH = s.Bottom - s.Top;
  const double wNew = r.Right - r.Left, hNew = r.Bottom - r.Top;
  // The edge that is recomputed depends on the handle. Top corners derive Top from the width so
  // that Bottom stays put, the top and bottom middles derive Right from the height, and the others
  // derive Bottom. A 100 by 50 box widened to 200 by its bottom right corner becomes 100 high. An
  // old size of zero has no ratio and skips the correction.
  switch (ObjectEditMode) {
    case kTopLeftHandle:
    case kTopRightHandle:
      if (oldW != 0) r.Top = MouseInt16(int64_t(r.Bottom) - NearestInt(wNew * oldH / oldW));
      break;
    case kTopMiddleHandle:
    case kBottomMiddleHandle:
      if (oldH != 0) r.Right = MouseInt16(int64_t(r.Left) + NearestInt(hNew / oldH * oldW));
      break;
    default:
      if (oldW != 0) r.Bottom = MouseInt16(int64_t(r.Top) + NearestInt(wNew * oldH / oldW));
      break;
  }
}

bool TPlotMouseEditor::MouseMove(TCanvasPoint doc, TCanvasPoint client, bool shift) {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  // The distance since the last handled move, not since the press. Each gesture branch must
  // therefore store the new client point before it returns, or the same distance would be applied
  // twice.
  const int32_t dx = client.X - LastMousePos.X, dy = client.Y - LastMousePos.Y;
  if (DraggingToolBar) {
    w.Axes.ToolBarLeft = MouseInt16(std::max<int64_t>(0, int64_t(w.Axes.ToolBarLeft) + dx));
    w.Axes.ToolBarTop = MouseInt16(std::max<int64_t>(0, int64_t(w.Axes.ToolBarTop) + dy));
    LastMousePos = client;
    return true;
  }
  if (DraggingText || DraggingObjects) {
    DocumentChanged = true;
    // Selected text and objects travel together whichever of the two was pressed, so both are
    // handled here under either flag.
    DragObjects(doc, dx, dy, shift);
    if (TPlotRecord* plot = w.Record(); plot != nullptr)
      for (const auto& t : plot->TextItems) {
        if (t->Selected == 0) continue;
        TSmallRect& r = t->TextRect;
        OffsetText(r, dx, dy);
        // Text is held at the left and top edges of the document like grouped objects, but an edge
        // that is not measured keeps its mark instead of being corrected.
        if (r.Left < 0) {
          if (r.Right != kTextNotMeasured) r.Right = MouseInt16(int64_t(r.Right) - r.Left);
          r.Left = 0;
        }
        if (r.Top < 0) {
          if (r.Bottom != kTextNotMeasured) r.Bottom = MouseInt16(int64_t(r.Bottom) - r.Top);
          r.Top = 0;
        }
      }
    LastMousePos = client;
    return true;
  }
  if (MovingFrame) {
    // Only the outline moves; FrameRect stays as it was until the release, which takes the total
    // distance from the difference of the two.
    FrameOutline = MoveFrameOutline(FrameOutline, dx, dy, TabStripHeight);
    DocumentChanged = true;
    LastMousePos = client;
    return true;
  }
  if (ResizingFrame) {
    // Resizing follows the document point itself rather than the step distance.
    FrameOutline = ResizeFrameOutline(FrameOutline, doc.X, doc.Y, shift);
    DocumentChanged = true;
    LastMousePos = client;
    return true;
  }
  Cursor = Contains(Areas.ResizeCorner, doc) ? TPlotCursor::SizeNWSE : TPlotCursor::Arrow;
  return false;
}

// A release without a frame or tool bar gesture goes straight to the common end, which drops the
// drag flags and writes the working copy back.
bool TPlotMouseEditor::MouseUp(TCanvasPoint doc, bool shift, bool ctrl) {
  RightClickOpen = false;
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  if (DraggingToolBar) {
    DraggingToolBar = false;
    Cursor = TPlotCursor::Arrow;
    return false;
  }
  if (MovingFrame) {
    const int32_t dx = FrameOutline.Left - w.Axes.FrameRect.Left, dy = FrameOutline.Top - w.Axes.FrameRect.Top;
    MovingFrame = false;
    Cursor = TPlotCursor::Arrow;
    // A click, or a tremble of one pixel up or down, is no move.
    if (dx == 0 && std::abs(dy) <= 1) return false;
    MovePlot(w, dx, dy);
  }
  if (ResizingFrame) {
    FrameOutline = ResizeFrameOutline(FrameOutline, doc.X, doc.Y, shift);
    // The new frame must be in the working copy before the three mapping calls, since they are
    // handed only the old frame.
    w.Axes.FrameRect.Right = MouseInt16(FrameOutline.Right);
    w.Axes.FrameRect.Bottom = MouseInt16(FrameOutline.Bottom);
    w.FrameRight = w.Axes.FrameRect.Right;
    w.FrameBottom = w.Axes.FrameRect.Bottom;
    MapPlotText(w, FrameAtDown, ctrl);
    MapObjects(w, FrameAtDown);
    ScaleSymbolSizes(w, FrameAtDown);
    ResizingFrame = false;
    DocumentChanged = true;
    // A frame whose left edge ended up outside the document is shifted back with its contents:
    // Left -8 gives a move of 8 to the right.
    if (w.Axes.FrameRect.Left < 0) MovePlot(w, -w.Axes.FrameRect.Left, 0);
  }
  DraggingObjects = false;
  DraggingText = false;
  Cursor = TPlotCursor::Arrow;
  // The outline is brought back in line with the frame, which MovePlot may just have shifted.
  FrameOutline = SmallRectToRect(w.Axes.FrameRect);
  MPRFreshen(w.ShownPlotNumber);
  return true;
}

void TPlotMouseEditor::RightDown(TCanvasPoint doc, TPlotEditDialogs& dialogs) {
  if (OutputState.Printing) return;
  DownPoint = doc;
  // Must stay set while DoubleClick runs, because EndDoubleClick reads it to tell a right click
  // from a double click.
  RightClickOpen = true;
  DoubleClick(dialogs);
  RightClickOpen = false;
}

void TPlotMouseEditor::EndDoubleClick() {
  // A right click never swallows the next press.
  if (RightClickOpen) JustDoubleClicked = false;
}

// Tries the targets from the most specific to the least: text, objects, axis strips, the frame,
// and finally the tool bar toggle. Every way out passes through EndDoubleClick.
void TPlotMouseEditor::DoubleClick(TPlotEditDialogs& dialogs) {
  JustDoubleClicked = true;
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  TPlotRecord* plot = w.Record();
  if (plot == nullptr || OutputState.Printing) return EndDoubleClick();
  const TCanvasPoint p = DownPoint;
  // With both text and objects selected no single dialog fits, so nothing opens.
  if (w.NTextItemsSelected() > 0 && w.NObjectItemsSelected() > 0) return EndDoubleClick();
  if (const int32_t t = TextAtPoint(*plot, p.X, p.Y); t >= 0) {
    // Selected text is kept if the last pick was text, so the dialog can serve the whole
    // selection; after any other pick the old selection is dropped first.
    if (PlotsState.LastSelectedKind != 1) w.UnselectAll();
    plot->TextItems[size_t(t)]->Selected = 1;
    w.HitTextIndex = t;
    Repaint = true;
  }
  w.ClearUndo();
  if (w.NTextItemsSelected() > 0 && w.HitTextIndex >= 0 && w.HitTextIndex < int32_t(plot->TextItems.size())) {
    w.MakeUndo(1);
    // An unset dialog counts as cancelled, so the undo copy just made is discarded again.
    const bool ok = dialogs.EditText && dialogs.EditText(w.HitTextIndex);
    // OK leaves the copy to Edit Undo.
    if (!ok) w.ClearUndo();
    w.UnselectAll();
    Repaint = true;
    return EndDoubleClick();
  }
  w.MakeUndo(2);
  if (const int32_t k = ObjectAtPoint(*plot, p.X, p.Y); k >= 0) {
    TGraphicObjectRecord& o = *plot->Objects[size_t(k)];
    const uint8_t kind = o.ObjectKind == 0 ? 2 : o.ObjectKind == 1 ? 3 : o.ObjectKind == 2 ? 4 : 0;
    if (kind != PlotsState.LastSelectedKind) w.UnselectAll();
    // An existing selection keeps its earlier pick as the object that decides the dialog.
    if (w.NObjectItemsSelected() == 0) SelectedObjectIndex = k;
    o.Selected = 1;
    Repaint = true;
  }
  if (w.NObjectItemsSelected() > 0) {
    // The dialog of the object the click picked, or of the selection.
    const TGraphicObjectRecord* chosen = nullptr;
    // The remembered index can be out of date, so it is used only if it is in the list and still
    // selected. Otherwise the loop below takes the first selected object; the count above zero
    // means there is one, so chosen is set when it is read.
    if (SelectedObjectIndex >= 0 && SelectedObjectIndex < int32_t(plot->Objects.size()) &&
        plot->Objects[size_t(SelectedObjectIndex)]->Selected != 0)
      chosen = plot->Objects[size_t(SelectedObjectIndex)].get();
    for (size_t i = 0; chosen == nullptr && i < plot->Objects.size(); ++i)
      if (plot->Objects[i]->Selected != 0) chosen = plot->Objects[i].get();
    if (chosen->ObjectKind == 0) {
      if (dialogs.EditLine) dialogs.EditLine();
    } else if (chosen->ObjectKind <= kPictureObjectKind) {
      if (dialogs.EditObject) dialogs.EditObject();
    }
    w.UnselectAll();
    Repaint = true;
    return EndDoubleClick();
  }
  const bool surface = SurfacePlot(w);
  int32_t axis = -1;
  // A surface plot skips the lower X strip here and the frame test further down; the other strips
  // are tested for it too.
  if (!surface && Contains(Areas.XAxisStrip, p)) axis = 1;
  else if (Contains(Areas.YAxisStrip, p)) axis = 2;
  else if (Contains(Areas.X2AxisStrip, p) && Areas.HasX2) axis = 0;
  else if (Contains(Areas.Y2AxisStrip, p) && Areas.HasY2) axis = 3;
  if (axis >= 0) {
    w.UnselectAll();
    // The data is refreshed only when the axis dialog closed with OK.
    if (dialogs.EditAxis && dialogs.EditAxis(axis) && dialogs.CheckHotWire) dialogs.CheckHotWire();
    Repaint = true;
    return EndDoubleClick();
  }
  if (!surface && Contains(SmallRectToRect(w.Axes.FrameRect), p)) {
    w.UnselectAll();
    if (dialogs.ModifyPlot) dialogs.ModifyPlot();
    // The Modify Plot dialog can leave the window without tabs, and then there is nothing to
    // refresh. An unset HasTabs counts as tabs being left.
    if ((!dialogs.HasTabs || dialogs.HasTabs()) && dialogs.CheckHotWire) dialogs.CheckHotWire();
    Repaint = true;
    return EndDoubleClick();
  }
  // Nothing under the point: the tool bar comes or goes.
  w.Axes.ToolBarVisible = w.Axes.ToolBarVisible != 0 ? 0 : 1;
  w.UnselectAll();
  Repaint = true;
  EndDoubleClick();
}

TPlotKeyOutcome TPlotMouseEditor::KeyDown(TPlotKey key, bool ctrl, bool shift, bool surface) {
  TPlotKeyOutcome out;
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  TPlotRecord* plot = w.Record();
  if (OutputState.Printing || plot == nullptr) return out;
  const bool arrow = key == TPlotKey::Left || key == TPlotKey::Up || key == TPlotKey::Right || key == TPlotKey::Down;
  if (arrow) {
    // Up and down zoom the 3-D view, which has keys of its own.
    if (surface) return out;
    // One key press moves by one unit; of the two distances one is always zero.
    const int32_t dx = key == TPlotKey::Left ? -1 : key == TPlotKey::Right ? 1 : 0;
    const int32_t dy = key == TPlotKey::Up ? -1 : key == TPlotKey::Down ? 1 : 0;
    if (w.NTextItemsSelected() > 0) {
      // One undo copy for a run of nudges.
      if (w.UndoFlags != 1) RenewUndo(w, 1);
      for (const auto& t : plot->TextItems)
        if (t->Selected != 0) OffsetText(t->TextRect, dx, dy);
    } else if (w.NObjectItemsSelected() == 0) {
      // With nothing selected, Ctrl and an arrow shift axis labels: up and down those of the upper
      // X axis, left and right those of the right Y axis, if the plot has them.
      if (!ctrl) return out;
      if (dy != 0 && Areas.HasX2) {
        w.Axes.X2LabelOffset = MouseInt16(int64_t(w.Axes.X2LabelOffset) + dy);
      } else if (dx != 0 && Areas.HasY2) {
        w.Axes.Y2LabelOffset = MouseInt16(int64_t(w.Axes.Y2LabelOffset) + dx);
      } else {
        return out;
      }
    } else {
      for (const auto& o : plot->Objects)
        if (o->Selected != 0) Offset(o->ObjectRect, dx, dy);
    }
    DocumentChanged = true;
    // A nudge has no release to follow it, so the working copy is written back at once.
    MPRFreshen(w.ShownPlotNumber);
    out.Repaint = true;
    return out;
  }
  // Only the undo copy is made here; the window does the cutting that Cut asks for. If text and
  // objects are both selected, text goes first and the objects stay.
  if (key == TPlotKey::Delete) {
    if (w.NTextItemsSelected() > 0) {
      RenewUndo(w, 1);
      out.Cut = 1;
    } else if (w.NObjectItemsSelected() > 0) {
      RenewUndo(w, 2);
      out.Cut = 2;
    }
    return out;
  }
  // Ctrl and Shift together (and nothing else) start the read-out of the
  // coordinates under the pointer; the 3-D view has its own.
  if (ctrl && shift && !surface) {
    ReadoutShown = true;
    out.StartReadout = true;
  }
  return out;
}

TPlotKeyOutcome TPlotMouseEditor::KeyUp(TPlotKey key) {
  TPlotKeyOutcome out;
  // Releasing Control asks for the caption even when no read-out was running, while Shift does so
  // only during one, so ordinary Shift clicks leave the caption alone.
  if (key == TPlotKey::Control || (key == TPlotKey::Shift && ReadoutShown)) {
    ReadoutShown = false;
    out.RestoreCaption = true;
  }
  return out;
}

}  // namespace voq
