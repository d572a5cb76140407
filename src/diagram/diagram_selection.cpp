/*
 * Keeps the selection of one diagram window and turns clicks, drags and arrow keys into changes of
 * it. The Selected flags sit on the records in DiagramState.MainDiagram, while TDiagramSelection
 * holds what is derived from them or remembered between calls: the anchor, the single-object index
 * and the drag flags. The counting functions are therefore not plain queries, since they also
 * bring CurrentItem and SelectedObjectIndex back in step with the flags. The hit tests yield the
 * anchor and the edit mode from which the drag steps work. Rectangles of items and objects are
 * 16-bit, so each move is computed in 32 bits and then clamped.
 */
#include "diagram/diagram_selection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "diagram/diagram_state.h"
#include "plots/plot_hit.h"

namespace voq {

namespace {

// Saturates instead of wrapping: 32760 moved by 20 gives 32767, where a bare cast would give a
// large negative coordinate.
int16_t ClampToInt16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

void MoveSmallRect(TSmallRect& r, int32_t dx, int32_t dy) {
  r.Left = ClampToInt16(r.Left + dx);
  r.Right = ClampToInt16(r.Right + dx);
  r.Top = ClampToInt16(r.Top + dy);
  r.Bottom = ClampToInt16(r.Bottom + dy);
}

bool OnDiagramHandle(int32_t px, int32_t py, int32_t x, int32_t y) {
  return RectContains(TRect{px - 3, py - 3, px + 3, py + 3}, x, y);
}

}  // namespace

// The extent only grows here. With {0, 0, 100, 50} and a rectangle stored as {90, 60, 40, 20}, the
// edges are first put in order as {40, 20, 90, 60}, and the result is {0, 0, 100, 60}. Without
// that ordering a rectangle dragged inside out would be measured by the wrong edges.
void WidenExtent(TRect& extent, const TSmallRect& r) {
  const TRect n = NormalizedRect(SmallRectToRect(r));
  extent.Left = std::min(extent.Left, n.Left);
  extent.Top = std::min(extent.Top, n.Top);
  extent.Right = std::max(extent.Right, n.Right);
  extent.Bottom = std::max(extent.Bottom, n.Bottom);
}

namespace {

bool Inside(const TSmallRect& what, const TRect& r) {
  const TRect n = NormalizedRect(SmallRectToRect(what));
  return n.Left >= r.Left && n.Right <= r.Right && n.Top >= r.Top && n.Bottom <= r.Bottom;
}

}  // namespace

bool IsInWindow(const TDiagramSelection& s, const TDiagramItemRecord& item) {
  return item.WindowNumber == s.WindowNumber;
}

// An object names its window in OwnerNumber, an item in WindowNumber; both are compared with the
// same window number.
bool IsInWindow(const TDiagramSelection& s, const TGraphicObjectRecord& object) {
  return object.OwnerNumber == s.WindowNumber;
}

int32_t NTextSelected(TDiagramSelection& s) {
  int32_t n = 0;
  TDiagramItemRecord* last = nullptr;
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (IsInWindow(s, *item) && item->Selected != 0) {
      ++n;
      last = item.get();
    }
  // With none or several selected, CurrentItem keeps its former value, so callers must not take it
  // as proof of a selection.
  if (n == 1) DiagramState.MainDiagram.CurrentItem = last;
  return n;
}

int32_t NObjectItemsSelected(TDiagramSelection& s) {
  auto& objects = DiagramState.MainDiagram.ObjectList;
  int32_t n = 0;
  int32_t last = -1;
  for (size_t k = 0; k < objects.size(); ++k)
    if (IsInWindow(s, objects[k]) && objects[k].Selected != 0) {
      ++n;
      last = int32_t(k);
    }
  // The index may be stale: the list can have shrunk, or the object may have lost its selection or
  // belong to another window. The bounds are tested first because the later conditions index the
  // list.
  const bool held = s.SelectedObjectIndex >= 0 && size_t(s.SelectedObjectIndex) < objects.size() &&
                    objects[size_t(s.SelectedObjectIndex)].Selected != 0 &&
                    IsInWindow(s, objects[size_t(s.SelectedObjectIndex)]);
  // With objects 2 and 5 selected, an index of 2 stays at 2; once object 2 is deselected the index
  // becomes 5, and once both are, it becomes -1, the starting value of last.
  if (!held || n <= 1) s.SelectedObjectIndex = last;
  return n;
}

bool InputOutputSelected(const TDiagramSelection& s) {
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (IsInWindow(s, *item) && item->Selected != 0 && item->Kind != kDiagramTextItem) return true;
  return false;
}

void SetFirstSelectedText(TDiagramSelection& s) {
  // A reference to the shared pointer, so the assignments below change the diagram's state
  // directly.
  TDiagramItemRecord*& first = DiagramState.MainDiagram.FirstSelectedItem;
  const int32_t n = NTextSelected(s);
  // One selected item also passes through here: the old pointer is dropped, and the scan below
  // then finds that single item and makes it both first item and anchor.
  if (n <= 1 || (first != nullptr && first->Selected == 0)) {
    first = nullptr;
    if (s.AnchorKind == kAnchorItem) s.AnchorIndex = -1;
  }
  if (first != nullptr) return;
  const auto& items = DiagramState.MainDiagram.ItemList;
  // Scanning from the end picks the item with the highest index. This takes over the anchor even
  // from an object.
  for (size_t i = items.size(); i-- > 0;)
    if (IsInWindow(s, *items[i]) && items[i]->Selected != 0) {
      first = items[i].get();
      s.AnchorIndex = int32_t(i);
      s.AnchorKind = kAnchorItem;
      return;
    }
}

// CurrentItem, DraggingText and ContentExtent are left as they are. The anchor and
// SelectedObjectIndex must go together with the flags, or a later drag step would act on an object
// that is no longer selected.
void UnselectAll(TDiagramSelection& s) {
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) o.Selected = 0;
  for (auto& item : DiagramState.MainDiagram.ItemList)
    if (IsInWindow(s, *item)) item->Selected = 0;
  DiagramState.MainDiagram.FirstSelectedItem = nullptr;
  DiagramState.MainDiagram.EditItem = nullptr;
  s.JustDoubleClicked = false;
  s.DraggingBackground = false;
  s.AnchorIndex = -1;
  s.AnchorKind = kAnchorNone;
  s.SelectedObjectIndex = -1;
}

TDiagramToolbarState UpdateToolbarButtons(TDiagramSelection& s) {
  TDiagramToolbarState t;
  // Both counts run before any button is decided, because NObjectItemsSelected also refreshes the
  // SelectedObjectIndex that the ungroup test reads.
  const int32_t items = NTextSelected(s);
  const int32_t objects = NObjectItemsSelected(s);
  if (items + objects > 1) {
    t.AlignButton = true;
    // Grouping needs at least two selected records and no input or output among them; aligning has
    // no such restriction.
    t.GroupBtn = !InputOutputSelected(s);
  } else if (objects == 1 && items == 0 && s.SelectedObjectIndex >= 0) {
    t.UnGroupBtn = DiagramState.MainDiagram.ObjectList[size_t(s.SelectedObjectIndex)].GroupItems != nullptr;
  }
  return t;
}

// Only the index tells whether an anchor exists; index and kind are written together, since the
// same number means a different record in each list.
void SetAnchorIfNone(TDiagramSelection& s, int32_t index, uint8_t kind) {
  if (s.AnchorIndex >= 0) return;
  s.AnchorIndex = index;
  s.AnchorKind = kind;
}

bool NearDiagramLine(const TSmallRect& line, int32_t x, int32_t y, bool* nearMiss) {
  if (nearMiss != nullptr) *nearMiss = false;
  const int32_t x1 = line.Left, y1 = line.Top, x2 = line.Right, y2 = line.Bottom;
  TRect box = NormalizedRect(TRect{x1, y1, x2, y2});
  // A thin box is widened so that a near-vertical or flat line can be
  // caught at all.
  if (box.Right - box.Left < 4) {
    box.Left -= 2;
    box.Right += 2;
  }
  // The box test runs before the distance test, so for a perfectly flat line this widening by 2,
  // not the tolerance of 4 below, limits how far off a click may be.
  if (box.Bottom == box.Top) {
    box.Top -= 2;
    box.Bottom += 2;
  }
  if (!RectContains(box, x, y)) return false;
  if (std::abs(x2 - x1) > 2) {
    // y on the line at x: y1 + (x - x1)(y2 - y1)/(x2 - x1), truncated.
    const int32_t yl = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
    return std::abs(y - yl) <= 4;
  }
  // For a line from x = 10 to x = 12 the widened box runs from 8 to 14; a point at x = 12 is a
  // hit, and one at x = 13 is a near miss.
  if (std::abs(x - x1) <= 2) return true;
  if (nearMiss != nullptr) *nearMiss = true;
  return false;
}

TDiagramObjectHit DiagramOnObject(const TDiagramSelection& s, int32_t x, int32_t y) {
  TDiagramObjectHit hit;
  auto& objects = DiagramState.MainDiagram.ObjectList;
  // Backwards, so that the object later in the list wins where two overlap.
  for (size_t k = objects.size(); k-- > 0;) {
    TGraphicObjectRecord& o = objects[k];
    if (!IsInWindow(s, o) || o.ObjectKind == kGroupSeparatorKind || o.ObjectKind > kFormattedTextObjectKind) continue;
    bool found = false;
    uint8_t mode = 0;
    if (o.ObjectKind == 0) {
      // The rectangle is used as stored, not normalised: Left/Top is the first end and
      // Right/Bottom the second, and swapping them would make a drag move the wrong end.
      const TSmallRect& r = o.ObjectRect;
      if (OnDiagramHandle(r.Left, r.Top, x, y)) {
        found = true;
        mode = kLineFirstEnd;
      } else if (OnDiagramHandle(r.Right, r.Bottom, x, y)) {
        found = true;
        mode = kLineSecondEnd;
      } else {
        bool miss = false;
        found = NearDiagramLine(r, x, y, &miss);
        // The flag is not taken back when the search goes on, so it can be set together with a hit
        // on an object further down the list.
        if (miss) hit.Beep = true;
        mode = kMoveLine;
      }
    } else {
      const TRect r = NormalizedRect(SmallRectToRect(o.ObjectRect));
      const int32_t mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
      // Handle positions run clockwise from the top left corner. The order has to match the
      // numbering of the handle modes from kTopLeftHandle to kLeftMiddleHandle, because the mode
      // is computed from the position i. Handles come before the body test, so a point on a corner
      // resizes and does not move.
      const int32_t hx[8] = {r.Left, mx, r.Right, r.Right, r.Right, mx, r.Left, r.Left};
      const int32_t hy[8] = {r.Top, r.Top, r.Top, my, r.Bottom, r.Bottom, r.Bottom, my};
      for (int i = 0; i < 8 && !found; ++i)
        if (OnDiagramHandle(hx[i], hy[i], x, y)) {
          found = true;
          mode = uint8_t(kTopLeftHandle + i);
        }
      if (!found) {
        switch (o.ObjectKind) {
          case 1:
            found = InRoundRectRegion(r, o.ShapeSize, x, y);
            mode = kMoveBox;
            break;
          case 2:
            found = InEllipseRegion(r, x, y);
            mode = kMoveEllipse;
            break;
          case 3:
            found = RectContains(r, x, y);
            mode = kMovePicture;
            break;
          default:
            found = RectContains(r, x, y);
            mode = kMoveFormattedText;
            // Set for the body only; a hit on one of the handles leaves the selection alone.
            hit.ClearsSelection = found;
            break;
        }
      }
    }
    if (!found) continue;
    hit.Index = int32_t(k);
    hit.Mode = mode;
    return hit;
  }
  hit.ClearsSelection = false;
  return hit;
}

bool ClickObject(TDiagramSelection& s, int32_t index, bool ctrl) {
  auto& objects = DiagramState.MainDiagram.ObjectList;
  if (index < 0 || size_t(index) >= objects.size()) return false;
  SetAnchorIfNone(s, index, kAnchorObject);
  TGraphicObjectRecord& o = objects[size_t(index)];
  o.Selected = ctrl ? (o.Selected != 0 ? 0 : 1) : 1;
  // The count runs after the flag has changed, and also moves SelectedObjectIndex to an object
  // that is still selected.
  if (NObjectItemsSelected(s) == 0) {
    s.AnchorIndex = -1;
    s.AnchorKind = kAnchorNone;
    return false;
  }
  return true;
}

TDiagramItemRecord* HitItem(TDiagramSelection& s, int32_t x, int32_t y, bool ctrl, bool shift, bool editMode) {
  DiagramState.MainDiagram.CurrentItem = nullptr;
  s.DraggingText = false;
  auto& items = DiagramState.MainDiagram.ItemList;
  // Backwards, like the object test, so the item later in the list is taken where bounds overlap.
  for (size_t i = items.size(); i-- > 0;) {
    TDiagramItemRecord& item = *items[i];
    if (!IsInWindow(s, item)) continue;
    if (!RectContains(NormalizedRect(SmallRectToRect(item.Bounds)), x, y)) continue;
    SetAnchorIfNone(s, int32_t(i), kAnchorItem);
    s.DraggingText = true;
    DiagramState.MainDiagram.CurrentItem = &item;
    // Outside edit mode the item is returned as the current one but not marked selected, and
    // UnselectAll also removes the anchor set just above.
    if (!editMode) {
      UnselectAll(s);
      DiagramState.MainDiagram.CurrentItem = &item;
      return &item;
    }
    if (ctrl) {
      item.Selected = item.Selected != 0 ? 0 : 1;
    } else {
      // A click on an item that is already selected keeps the others selected, so that the whole
      // selection can be dragged by any of its members.
      if (item.Selected == 0 && !shift) {
        UnselectAll(s);
        // Clearing the selection dropped the anchor: the clicked item
        // is the reference again.
        SetAnchorIfNone(s, int32_t(i), kAnchorItem);
      }
      item.Selected = 1;
    }
    DiagramState.MainDiagram.CurrentItem = &item;
    // This recounts the selection: if a Ctrl click has just deselected one of two items,
    // CurrentItem becomes the remaining one while the clicked item is still returned.
    SetFirstSelectedText(s);
    return &item;
  }
  return nullptr;
}

int32_t inHotArea(const TDiagramSelection& s, int32_t x, int32_t y, bool ctrlShift, bool printing) {
  if (printing) return -1;
  const auto& areas = DiagramState.MainDiagram.HotAreaList;
  for (size_t i = areas.size(); i-- > 0;) {
    const THotAreaRecord& h = areas[i];
    if (h.ParentWindow != s.WindowNumber || (!h.Enabled && !ctrlShift)) continue;
    // The right and bottom edges do not belong to the area. The result is the list position plus
    // one, the same numbering by which MoveWindowContent finds a window's hot area.
    if (x >= h.Area.Left && x < h.Area.Right && y >= h.Area.Top && y < h.Area.Bottom) return int32_t(i + 1);
  }
  return -1;
}

// Adds to the selection: what was selected before stays selected, and an existing anchor is kept.
void SelectInRect(TDiagramSelection& s, const TRect& rect) {
  const TRect r = NormalizedRect(rect);
  auto& items = DiagramState.MainDiagram.ItemList;
  for (size_t i = 0; i < items.size(); ++i)
    if (IsInWindow(s, *items[i]) && Inside(items[i]->Bounds, r)) {
      items[i]->Selected = 1;
      SetAnchorIfNone(s, int32_t(i), kAnchorItem);
    }
  auto& objects = DiagramState.MainDiagram.ObjectList;
  for (size_t k = 0; k < objects.size(); ++k)
    if (IsInWindow(s, objects[k]) && objects[k].ObjectKind != kGroupSeparatorKind && Inside(objects[k].ObjectRect, r)) {
      objects[k].Selected = 1;
      SetAnchorIfNone(s, int32_t(k), kAnchorObject);
    }
}

void DragDiagramItems(TDiagramSelection& s, int32_t dx, int32_t dy) {
  for (auto& item : DiagramState.MainDiagram.ItemList) {
    if (!IsInWindow(s, *item) || item->Selected == 0 || item->Movable == 0) continue;
    TSmallRect& b = item->Bounds;
    MoveSmallRect(b, dx, dy);
    // Past the left or top edge the item stops at 0, keeping its size.
    if (b.Left < 0) {
      // Left is negative, so subtracting it moves Right by the same amount: an item from 5 to 45
      // dragged by -12 lands at -7 to 33 and is put back at 0 to 40. Right must be changed before
      // Left is set to 0.
      b.Right = ClampToInt16(b.Right - b.Left);
      b.Left = 0;
    }
    if (b.Top < 0) {
      b.Bottom = ClampToInt16(b.Bottom - b.Top);
      b.Top = 0;
    }
    WidenExtent(s.ContentExtent, b);
  }
}

// Goes down through nested groups. The group's own ObjectRect is not touched; callers move it
// themselves, next to this call. An object without GroupItems is left unchanged, so callers need
// not test for groups.
void MoveGroupMembers(TGraphicObjectRecord& group, int32_t dx, int32_t dy) {
  if (group.GroupItems == nullptr) return;
  for (TGraphicObjectRecord& m : group.GroupItems->Objects) {
    MoveSmallRect(m.ObjectRect, dx, dy);
    MoveGroupMembers(m, dx, dy);
  }
  MoveSmallRect(group.GroupItems->Separator.ObjectRect, dx, dy);
  for (auto& item : group.GroupItems->Items) MoveSmallRect(item->Bounds, dx, dy);
}

void KeepAspect(TSmallRect& rect, uint8_t mode, float r) {
  if (!std::isfinite(r)) return;
  const int32_t w = rect.Right - rect.Left;
  const int32_t h = rect.Bottom - rect.Top;
  switch (mode) {
    case kTopLeftHandle:
    case kTopRightHandle:
      // The dragged horizontal edge stays where the mouse put it and the height follows from the
      // width; for the top handles the bottom edge is the fixed one. With a width of 100 and r =
      // 0.5 the height becomes 50.
      rect.Top = ClampToInt16(rect.Bottom - std::lround(double(w) * r));
      break;
    case kRightMiddleHandle:
    case kBottomRightHandle:
    case kBottomLeftHandle:
    case kLeftMiddleHandle:
      rect.Bottom = ClampToInt16(rect.Top + std::lround(double(w) * r));
      break;
    case kTopMiddleHandle:
    case kBottomMiddleHandle:
      // The top and bottom middle handles change the height, so here the width follows: a height
      // of 50 with r = 0.5 gives 100, measured from the left edge. A ratio of 0 would divide by
      // zero.
      if (r != 0.0f) rect.Right = ClampToInt16(rect.Left + std::lround(double(h) / r));
      break;
    default:
      break;
  }
}

void DragDiagramObjects(TDiagramSelection& s, int32_t dx, int32_t dy, uint8_t mode, bool shift) {
  auto& objects = DiagramState.MainDiagram.ObjectList;
  int32_t selected = 0;
  for (const TGraphicObjectRecord& o : objects)
    if (IsInWindow(s, o) && o.Selected != 0) ++selected;
  // In this branch the mode is ignored: a handle picked on one of several selected objects moves
  // them all instead of resizing one.
  if (selected > 1 || s.AnchorKind == kAnchorItem) {
    for (TGraphicObjectRecord& o : objects) {
      if (!IsInWindow(s, o) || o.Selected == 0 || o.Locked != 0) continue;
      MoveSmallRect(o.ObjectRect, dx, dy);
      MoveGroupMembers(o, dx, dy);
      WidenExtent(s.ContentExtent, o.ObjectRect);
    }
    return;
  }
  if (s.AnchorKind != kAnchorObject || s.AnchorIndex < 0 || size_t(s.AnchorIndex) >= objects.size()) return;
  TGraphicObjectRecord& o = objects[size_t(s.AnchorIndex)];
  TSmallRect& r = o.ObjectRect;
  const auto add = [](int16_t& v, int32_t d) { v = ClampToInt16(v + d); };
  switch (mode) {
    case kMoveLine:
    case kMoveBox:
    case kMoveEllipse:
    case kMovePicture:
    case kMoveFormattedText:
      MoveSmallRect(r, dx, dy);
      // Groups are hit as pictures, kind 3 in DiagramOnObject, so only this mode has members to
      // carry along.
      if (mode == kMovePicture) MoveGroupMembers(o, dx, dy);
      break;
    case kLineFirstEnd:
      add(r.Left, dx);
      add(r.Top, dy);
      break;
    case kLineSecondEnd:
      add(r.Right, dx);
      add(r.Bottom, dy);
      break;
    case kTopLeftHandle:
      add(r.Left, dx);
      add(r.Top, dy);
      break;
    case kTopMiddleHandle:
      add(r.Top, dy);
      break;
    case kTopRightHandle:
      add(r.Right, dx);
      add(r.Top, dy);
      break;
    case kRightMiddleHandle:
      add(r.Right, dx);
      break;
    case kBottomRightHandle:
      add(r.Right, dx);
      add(r.Bottom, dy);
      break;
    case kBottomMiddleHandle:
      add(r.Bottom, dy);
      break;
    case kBottomLeftHandle:
      add(r.Left, dx);
      add(r.Bottom, dy);
      break;
    case kLeftMiddleHandle:
      add(r.Left, dx);
      break;
    default:
      break;
  }
  // Runs after the edge has moved, since KeepAspect derives one side from the new length of the
  // other. The range test relies on the handle modes being consecutive.
  if (shift && mode >= kTopLeftHandle && mode <= kLeftMiddleHandle) KeepAspect(r, mode, o.AspectRatio);
  WidenExtent(s.ContentExtent, r);
}

void NudgeSelection(TDiagramSelection& s, int32_t dx, int32_t dy, bool richEditFocused) {
  for (auto& item : DiagramState.MainDiagram.ItemList)
    if (IsInWindow(s, *item) && item->Selected != 0) MoveSmallRect(item->Bounds, dx, dy);
  // The arrow keys then belong to the text editor, so the object stays put. Items have already
  // moved at this point.
  if (richEditFocused && NObjectItemsSelected(s) == 1) return;
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (IsInWindow(s, o) && o.Selected != 0) {
      MoveSmallRect(o.ObjectRect, dx, dy);
      MoveGroupMembers(o, dx, dy);
    }
}

void FrameSelectedText(Canvas& canvas, const TDiagramSelection& s) {
  const TRgb red = 0xFF0000;
  canvas.SetPen(red, 1, TPenStyle::Dot);
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    if (!IsInWindow(s, *item) || item->Selected == 0) continue;
    const TRect b = NormalizedRect(SmallRectToRect(item->Bounds));
    const TRect r{b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1};
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.LineTo(r.Right, r.Bottom);
    canvas.LineTo(r.Left, r.Bottom);
    canvas.LineTo(r.Left, r.Top);
  }
  // The pen stays set on the canvas, so without this later drawing would come out red and dotted.
  canvas.SetPen(kRgbBlack, 1);
}

void MoveWindowContent(TDiagramSelection& s, int32_t dx, int32_t dy, bool pictureOnly) {
  if (dx == 0 && dy == 0) return;
  DiagramState.MainDiagram.PictureOriginX = ClampToInt16(DiagramState.MainDiagram.PictureOriginX + dx);
  DiagramState.MainDiagram.PictureOriginY = ClampToInt16(DiagramState.MainDiagram.PictureOriginY + dy);
  s.ContentExtent = TRect{s.ContentExtent.Left + dx, s.ContentExtent.Top + dy, s.ContentExtent.Right + dx,
                          s.ContentExtent.Bottom + dy};
  // Origin and extent have moved by now; the window's records stay where they are.
  if (pictureOnly) return;
  for (auto& item : DiagramState.MainDiagram.ItemList)
    if (IsInWindow(s, *item)) MoveSmallRect(item->Bounds, dx, dy);
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (IsInWindow(s, o)) {
      MoveSmallRect(o.ObjectRect, dx, dy);
      MoveGroupMembers(o, dx, dy);
    }
  for (THotAreaRecord& h : DiagramState.MainDiagram.HotAreaList)
    if (h.ParentWindow == s.WindowNumber) {
      h.Area.Left += dx;
      h.Area.Right += dx;
      h.Area.Top += dy;
      h.Area.Bottom += dy;
    }
  // The window's buttons follow as well: the front panel keeps its layout
  // over the moved picture.
  const auto move = [dx, dy](TButtonBounds& b) {
    b.Left += dx;
    b.Top += dy;
  };
  const int32_t w = s.WindowNumber;
  TCalcButtonRecord* calc = nullptr;
  if (w == 0)
    calc = &DiagramState.MainDiagram.CalcButton;
  else if (w > 0 && size_t(w) <= DiagramState.MainDiagram.HotAreaList.size())
    calc = &DiagramState.MainDiagram.HotAreaList[size_t(w - 1)].CalcButton;
  if (calc != nullptr && calc->Visible) move(calc->Bounds);
  for (THelpButtonRecord& help : DiagramState.MainDiagram.HelpButtons)
    if (help.WindowNumber == w && help.Visible) move(help.Bounds);
  for (TPlotButtonRecord& b : DiagramState.MainDiagram.ButtonList)
    if (b.WindowNumber == w) {
      // Each coordinate stops at 0 on its own: a button at left 10 moved by -25 ends at 0, not at
      // -15.
      b.Bounds.Left = std::max(0, b.Bounds.Left + dx);
      b.Bounds.Top = std::max(0, b.Bounds.Top + dy);
    }
  if (w == 0) {
    if (DiagramState.MainDiagram.SaveButton.Visible) move(DiagramState.MainDiagram.SaveButton.Bounds);
    if (DiagramState.MainDiagram.LoadButton.Visible) move(DiagramState.MainDiagram.LoadButton.Bounds);
  }
}

}  // namespace voq
