#include "plots/plot_align.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"

namespace voq {

namespace {

void MoveBy(TSmallRect& r, int32_t dx, int32_t dy) {
  r.Left = static_cast<int16_t>(r.Left + dx);
  r.Right = static_cast<int16_t>(r.Right + dx);
  r.Top = static_cast<int16_t>(r.Top + dy);
  r.Bottom = static_cast<int16_t>(r.Bottom + dy);
}

// The edges one axis aligns: left and right (horizontal) or top and bottom.
int32_t Low(const TSmallRect& r, bool horizontal) { return horizontal ? r.Left : r.Top; }
int32_t High(const TSmallRect& r, bool horizontal) { return horizontal ? r.Right : r.Bottom; }

void Shift(TSmallRect& r, bool horizontal, int32_t d) {
  if (horizontal) {
    MoveBy(r, d, 0);
  } else {
    MoveBy(r, 0, d);
  }
}

}  // namespace

void AlignAxis(std::vector<TAlignItem>& items, const TSmallRect& reference, int32_t option, bool horizontal) {
  if (option == kAlignLeftOrTop || option == kAlignRightOrBottom || option == kAlignCenters) {
    for (TAlignItem& item : items) {
      if (item.Locked) continue;
      TSmallRect& r = *item.Rect;
      int32_t d = 0;
      if (option == kAlignLeftOrTop) d = Low(reference, horizontal) - Low(r, horizontal);
      if (option == kAlignRightOrBottom) d = High(reference, horizontal) - High(r, horizontal);
      // A centre is the sum of the edges halved, truncated toward zero.
      if (option == kAlignCenters)
        d = (Low(reference, horizontal) + High(reference, horizontal)) / 2 -
            (Low(r, horizontal) + High(r, horizontal)) / 2;
      Shift(r, horizontal, d);
    }
    return;
  }
  if (option != kAlignSpaceEqually) return;
  const auto n = static_cast<int32_t>(items.size());
  // One item has no spacing to share.
  if (n < 2) return;
  // The run goes from the smallest leading edge to the leading edge of the
  // item that reaches farthest (the first of equals wins).
  int32_t low = 32766;
  int32_t farthest = -32766;
  int32_t high = 0;
  for (const TAlignItem& item : items) {
    low = std::min(low, Low(*item.Rect, horizontal));
    if (High(*item.Rect, horizontal) > farthest) {
      farthest = High(*item.Rect, horizontal);
      high = Low(*item.Rect, horizontal);
    }
  }
  const int32_t step = (high - low) / (n - 1);
  for (TAlignItem& item : items) *item.Mark = 0;
  int32_t pos = low;
  for (int32_t k = 0; k < n; ++k, pos += step) {
    TAlignItem* best = nullptr;
    int32_t bestEdge = 32766;
    for (TAlignItem& item : items)
      if (*item.Mark == 0 && Low(*item.Rect, horizontal) < bestEdge) {
        best = &item;
        bestEdge = Low(*item.Rect, horizontal);
      }
    if (best == nullptr) break;
    Shift(*best->Rect, horizontal, pos - bestEdge);
    *best->Mark = 1;
  }
}

void DoAlign(int32_t h, int32_t v) {
  TPlotWorkingCopy& w = PlotsState.PlotWorkingCopy;
  TPlotRecord* record = w.Record();
  if (record == nullptr || w.UndoAnchorIndex < 0) return;
  const bool objectReference = w.UndoAnchorKind == 2;
  const size_t anchor = static_cast<size_t>(w.UndoAnchorIndex);
  if (objectReference ? anchor >= record->Objects.size() : anchor >= record->TextItems.size()) return;

  // Objects are aligned by their normalised rectangles; a line's swapped
  // ends are noted in its alignment bytes and swapped back at the end, so
  // that an arrow keeps pointing the way it did.
  for (const auto& g : record->Objects) {
    if (g->Selected == 0) continue;
    TSmallRect& r = g->ObjectRect;
    g->SavedRect = r;
    g->Reserved75 = {0, 0};
    if (r.Left > r.Right) {
      std::swap(r.Left, r.Right);
      if (g->ObjectKind == 0) g->Reserved75[0] = 1;
    }
    if (r.Top > r.Bottom) {
      std::swap(r.Top, r.Bottom);
      if (g->ObjectKind == 0) g->Reserved75[1] = 1;
    }
  }
  const TSmallRect reference =
      objectReference ? record->Objects[anchor]->ObjectRect : record->TextItems[anchor]->TextRect;

  // Text items first, then objects: the order of ties.
  std::vector<TAlignItem> items;
  for (const auto& t : record->TextItems)
    if (t->Selected != 0) items.push_back({&t->TextRect, &t->AlignMark, false});
  for (const auto& g : record->Objects)
    if (g->Selected != 0) items.push_back({&g->ObjectRect, &g->AlignMark, g->Locked != 0});

  AlignAxis(items, reference, h, true);
  AlignAxis(items, reference, v, false);

  for (const auto& g : record->Objects) {
    if (g->Selected == 0) continue;
    TSmallRect& r = g->ObjectRect;
    if (g->Reserved75[0] != 0) std::swap(r.Left, r.Right);
    if (g->Reserved75[1] != 0) std::swap(r.Top, r.Bottom);
    g->Reserved75 = {0, 0};
  }
}

void TAllignDlgModel::FormActivate() { PlotsState.AlignTags = {kAlignNoChange, kAlignNoChange}; }

void TAllignDlgModel::OKBtnClick(int32_t horizontal, int32_t vertical) {
  const auto valid = [](int32_t o) { return o >= kAlignNoChange && o <= kAlignSpaceEqually ? o : kAlignNoChange; };
  PlotsState.AlignTags = {valid(horizontal), valid(vertical)};
  // Equal spacing is not offered for two items or fewer.
  if (!SpaceEquallyEnabled()) {
    if (PlotsState.AlignTags[0] == kAlignSpaceEqually) PlotsState.AlignTags[0] = kAlignNoChange;
    if (PlotsState.AlignTags[1] == kAlignSpaceEqually) PlotsState.AlignTags[1] = kAlignNoChange;
  }
}

}  // namespace voq
