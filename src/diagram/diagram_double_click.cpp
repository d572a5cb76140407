/*
 * Decides what a double click opens by trying targets in a fixed order and returning at the first
 * match. Items and objects are tried without Ctrl and Shift, hot areas with them, and both ways
 * end at the selected items or the fit question. A matched item or object is marked selected;
 * other selections stay.
 */
#include "diagram/diagram_double_click.h"

#include "diagram/diagram_state.h"

#include <algorithm>

namespace voq {

namespace {

bool Holds(const TSmallRect& r, int32_t x, int32_t y) {
  int32_t top = std::min(r.Top, r.Bottom);
  int32_t bottom = std::max(r.Top, r.Bottom);
  // A horizontal line is hit on its own row too.
  if (top == bottom) {
    // A flat line at y 10 is hit from 9 to 11.
    --top;
    ++bottom;
  }
  return x >= std::min(r.Left, r.Right) && x <= std::max(r.Left, r.Right) && y >= top && y <= bottom;
}

}  // namespace

TDiagramDblClick DiagramDoubleClick(TDiagramSelection& s, int32_t x, int32_t y, bool ctrlShift) {
  const int32_t w = s.WindowNumber;
  auto& items = DiagramState.MainDiagram.ItemList;
  auto& objects = DiagramState.MainDiagram.ObjectList;
  if (!ctrlShift) {
    for (size_t k = 0; k < items.size(); ++k) {
      TDiagramItemRecord& item = *items[k];
      if (item.WindowNumber != w || !Holds(item.Bounds, x, y)) continue;
      item.Selected = 1;
      return {TDiagramDblClickAction::ItemDialog, int32_t(k)};
    }
    const TDiagramObjectHit hit = DiagramOnObject(s, x, y);
    for (size_t k = 0; k < objects.size(); ++k) {
      TGraphicObjectRecord& o = objects[k];
      if (o.OwnerNumber != w || !Holds(o.ObjectRect, x, y)) continue;
      // For an unselected object the rectangle isn't enough: DiagramOnObject must name it too.
      if (o.Selected == 0 && hit.Index != int32_t(k)) continue;
      o.Selected = 1;
      SetAnchorIfNone(s, int32_t(k), kAnchorObject);
      s.SelectedObjectIndex = int32_t(k);
      return {TDiagramDblClickAction::ObjectDialog, int32_t(k)};
    }
  }
  if (ctrlShift) {
    const int32_t hot = inHotArea(s, x, y, true, false);
    // inHotArea counts from 1, the list from 0.
    if (hot >= 1) return {TDiagramDblClickAction::HotAreaDialog, hot - 1};
  }
  for (const auto& item : items)
    if (item->WindowNumber == w && item->Selected != 0) return {TDiagramDblClickAction::SelectedItems, -1};
  return {TDiagramDblClickAction::AskFitToScreen, -1};
}

}  // namespace voq
