/*
 * Groups, ungroups, restacks, adds and aligns the records of a diagram window. The functions work
 * on the two shared lists in DiagramState.MainDiagram, one of graphic objects and one of text
 * items, and use the caller's TDiagramSelection to tell which records belong to its window. List
 * position is stacking order, with the end of a list at the front, so whatever inserts, removes or
 * moves records must also keep the selection's indices in step. Objects are held by value and
 * items through owning pointers, so an item keeps its address when it moves between a list and a
 * group.
 */
#include "diagram/diagram_groups.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "diagram/diagram_state.h"
#include "plots/plot_align.h"
#include "plots/plot_hit.h"

namespace voq {

namespace {

// The record's new index after one record moved from `from` to `to`.
int32_t FollowStackMove(int32_t index, int32_t from, int32_t to) {
  // A negative index means no record and stays as it is. With a move from 1 to 3, index 1 becomes
  // 3, 2 becomes 1 and 3 becomes 2; with a move from 3 to 1, index 1 becomes 2 and 2 becomes 3.
  if (index < 0) return index;
  if (index == from) return to;
  if (from < to && index > from && index <= to) return index - 1;
  if (to < from && index >= to && index < from) return index + 1;
  return index;
}

// Works for both lists, and returns false when the index is out of range or the record is already
// where the command would put it. Only after a true result does `to` hold a new position.
template <typename List>
bool MoveStackRecord(List& list, int32_t from, TStackCommand command, int32_t& to) {
  const auto n = int32_t(list.size());
  if (from < 0 || from >= n) return false;
  switch (command) {
    case TStackCommand::MoveForward:
      to = std::min(from + 1, n - 1);
      break;
    case TStackCommand::MovetoFront:
      to = n - 1;
      break;
    case TStackCommand::MoveBackward:
      to = std::max(from - 1, 0);
      break;
    case TStackCommand::MovetoBack:
      to = 0;
      break;
  }
  if (to == from) return false;
  auto record = std::move(list[size_t(from)]);
  list.erase(list.begin() + from);
  // `to` counts positions in the finished list, so it needs no correction after the erase: with
  // four records, moving 1 to the front gives 3, which is the end of the three that are left.
  list.insert(list.begin() + to, std::move(record));
  return true;
}

}  // namespace

// Replaces the selected objects and items of the window by one picture object that owns them, and
// returns its index, or -1 when nothing is selected. Objects are copied first and erased later,
// while items are moved out at once.
int32_t GroupSelection(TDiagramSelection& s, const TGroupPictureMaker& makePicture) {
  auto& objects = DiagramState.MainDiagram.ObjectList;
  auto& items = DiagramState.MainDiagram.ItemList;
  auto members = std::make_shared<TDiagramGroup>();
  // Starts inside out, left and top high and right and bottom zero, so that the first rectangle
  // merged in sets the edges.
  TRect extent{32766, 32766, 0, 0};
  for (const TGraphicObjectRecord& o : objects)
    if (IsInWindow(s, o) && o.Selected != 0) {
      members->Objects.push_back(o);
      members->Objects.back().Selected = 0;
      WidenExtent(extent, o.ObjectRect);
    }
  // The separator holds the bounding rectangle of the grouped objects
  // alone, taken before the items widen it.
  TGraphicObjectRecord separator;
  separator.ObjectKind = kGroupSeparatorKind;
  separator.ObjectRect = RectToSmallRect(extent);
  separator.OwnerNumber = int16_t(s.WindowNumber);
  members->Separator = separator;
  for (auto it = items.begin(); it != items.end();) {
    if (IsInWindow(s, **it) && (*it)->Selected != 0) {
      WidenExtent(extent, (*it)->Bounds);
      members->Items.push_back(std::move(*it));
      members->Items.back()->Selected = 0;
      it = items.erase(it);
    } else {
      ++it;
    }
  }
  // Nothing has been taken out of either list at this point, so an empty selection leaves the
  // diagram unchanged.
  if (members->Objects.empty() && members->Items.empty()) return -1;
  std::erase_if(objects, [&](const TGraphicObjectRecord& o) { return IsInWindow(s, o) && o.Selected != 0; });
  // The removed items may be pointed at by the window's single-item state.
  for (const auto& item : members->Items) {
    if (DiagramState.MainDiagram.CurrentItem == item.get()) DiagramState.MainDiagram.CurrentItem = nullptr;
    if (DiagramState.MainDiagram.FirstSelectedItem == item.get()) DiagramState.MainDiagram.FirstSelectedItem = nullptr;
    if (DiagramState.MainDiagram.EditItem == item.get()) DiagramState.MainDiagram.EditItem = nullptr;
    if (DiagramState.MainDiagram.LastEditItem == item.get()) DiagramState.MainDiagram.LastEditItem = nullptr;
  }
  TGraphicObjectRecord group;
  group.ObjectKind = kPictureObjectKind;
  group.ObjectRect = RectToSmallRect(extent);
  group.OwnerNumber = int16_t(s.WindowNumber);
  // The picture must be made before the members are moved into the record on the next line. The
  // callback is optional; without it the group has no picture of its own.
  if (makePicture) group.Picture = makePicture(*members, extent);
  group.GroupItems = std::move(members);
  objects.push_back(std::move(group));
  // Unselecting comes first so that it cannot undo the selection of the new group.
  UnselectAll(s);
  objects.back().Selected = 1;
  s.SelectedObjectIndex = int32_t(objects.size() - 1);
  s.ContentExtent = extent;
  return s.SelectedObjectIndex;
}

// Dissolves the selected groups of the window and returns how many there were. Members are
// collected aside and appended after the loop, so they land at the front of the stack, and a group
// nested inside another stays a group.
int32_t UngroupSelection(TDiagramSelection& s) {
  auto& objects = DiagramState.MainDiagram.ObjectList;
  std::vector<TGraphicObjectRecord> released;
  std::vector<std::unique_ptr<TDiagramItemRecord>> releasedItems;
  int32_t groups = 0;
  for (auto it = objects.begin(); it != objects.end();) {
    if (!IsInWindow(s, *it) || it->Selected == 0 || it->GroupItems == nullptr) {
      ++it;
      continue;
    }
    // Takes hold of the group before its record is erased, which keeps the members alive while
    // they are handed over.
    const std::shared_ptr<TDiagramGroup> members = std::move(it->GroupItems);
    for (const TGraphicObjectRecord& m : members->Objects) {
      released.push_back(m);
      released.back().OwnerNumber = int16_t(s.WindowNumber);
    }
    for (auto& item : members->Items) {
      if (item == nullptr) continue;
      item->WindowNumber = int16_t(s.WindowNumber);
      releasedItems.push_back(std::move(item));
    }
    // The item pointers were moved out and are now null; clearing them keeps any other holder of
    // this shared group from meeting null entries.
    members->Items.clear();
    it = objects.erase(it);
    ++groups;
  }
  for (TGraphicObjectRecord& o : released) objects.push_back(std::move(o));
  for (auto& item : releasedItems) DiagramState.MainDiagram.ItemList.push_back(std::move(item));
  if (groups > 0) {
    // Indices into the object list no longer hold.
    s.SelectedObjectIndex = -1;
    if (s.AnchorKind == kAnchorObject) {
      s.AnchorIndex = -1;
      s.AnchorKind = kAnchorNone;
    }
  }
  return groups;
}

// Restacks a single selected record. One selected object takes precedence, whatever text is
// selected; otherwise exactly one item must be selected. The anchor index is adjusted so that it
// still names the same record.
bool MoveInStack(TDiagramSelection& s, TStackCommand command) {
  const int32_t nObjects = NObjectItemsSelected(s);
  const int32_t nItems = NTextSelected(s);
  int32_t from = -1;
  int32_t to = -1;
  if (nObjects == 1) {
    from = s.SelectedObjectIndex;
    if (!MoveStackRecord(DiagramState.MainDiagram.ObjectList, from, command, to)) return false;
    s.SelectedObjectIndex = to;
    if (s.AnchorKind == kAnchorObject) s.AnchorIndex = FollowStackMove(s.AnchorIndex, from, to);
    return true;
  }
  if (nItems != 1 || DiagramState.MainDiagram.CurrentItem == nullptr) return false;
  auto& items = DiagramState.MainDiagram.ItemList;
  // If the current item is not in the list, `from` stays -1 and the move is refused.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == DiagramState.MainDiagram.CurrentItem) from = int32_t(i);
  if (!MoveStackRecord(items, from, command, to)) return false;
  if (s.AnchorKind == kAnchorItem) s.AnchorIndex = FollowStackMove(s.AnchorIndex, from, to);
  return true;
}

// Appends a new object and returns its index. Settings come from the frontmost object of the same
// kind: for kind 0 from any window, for other kinds only from this one.
int32_t AddDiagramObject(TDiagramSelection& s, uint8_t kind, const TSmallRect& rect) {
  auto& objects = DiagramState.MainDiagram.ObjectList;
  const TGraphicObjectRecord* pattern = nullptr;
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (it->ObjectKind == kind && (kind == 0 || IsInWindow(s, *it))) {
      pattern = &*it;
      break;
    }
  TGraphicObjectRecord made;
  if (pattern != nullptr) {
    // The pattern's settings; what it owns (a picture, rich text, a group)
    // stays its own.
    made = *pattern;
    made.RichText.reset();
    made.GroupItems.reset();
    made.Picture.clear();
  } else {
    made.ObjectKind = kind;
    made.LineStyle = 1;
    made.ArrowHead = 0;
    made.LineColor = 0;
    made.ShapeSize = kind == 0 ? 3 : 0;
    made.FillStyle = 0;
    made.SingleArrow = 1;
    made.FillColor = static_cast<int32_t>(RgbToColorRef(kRgbWhite));
  }
  made.Selected = 0;
  made.Locked = 0;
  made.OwnerNumber = int16_t(s.WindowNumber);
  made.ObjectRect = rect;
  objects.push_back(std::move(made));
  return int32_t(objects.size() - 1);
}

int32_t AlignItemCount(TDiagramSelection& s) { return NTextSelected(s) + NObjectItemsSelected(s); }

bool AlignDiagramSelection(TDiagramSelection& s, int32_t h, int32_t v) {
  auto& objects = DiagramState.MainDiagram.ObjectList;
  auto& items = DiagramState.MainDiagram.ItemList;
  // Selected objects are aligned by their normalised rectangles; a line's
  // swapped ends are noted and swapped back at the end, so that an arrow
  // keeps pointing the way it did.
  for (TGraphicObjectRecord& g : objects) {
    // There is no window test here or in restoreLines; the two loops must select the same records,
    // or a line's ends would stay swapped.
    if (g.Selected == 0) continue;
    TSmallRect& r = g.ObjectRect;
    g.SavedRect = r;
    g.Reserved75 = {0, 0};
    if (r.Left > r.Right) {
      std::swap(r.Left, r.Right);
      // Only kind 0 records a swap; other shapes stay normalised. A line from 90 to 40 is aligned
      // as 40 to 90, and if that moves it to 10 to 60, it ends as 60 to 10.
      if (g.ObjectKind == 0) g.Reserved75[0] = 1;
    }
    if (r.Top > r.Bottom) {
      std::swap(r.Top, r.Bottom);
      if (g.ObjectKind == 0) g.Reserved75[1] = 1;
    }
  }
  const auto restoreLines = [&] {
    for (TGraphicObjectRecord& g : objects) {
      if (g.Selected == 0) continue;
      if (g.Reserved75[0] != 0) std::swap(g.ObjectRect.Left, g.ObjectRect.Right);
      if (g.Reserved75[1] != 0) std::swap(g.ObjectRect.Top, g.ObjectRect.Bottom);
      g.Reserved75 = {0, 0};
    }
  };
  int32_t firstItem = -1;
  for (size_t i = 0; i < items.size() && firstItem < 0; ++i)
    if (IsInWindow(s, *items[i]) && items[i]->Selected != 0) firstItem = int32_t(i);
  int32_t firstObject = -1;
  for (size_t k = 0; k < objects.size() && firstObject < 0; ++k)
    if (IsInWindow(s, objects[k]) && objects[k].Selected != 0) firstObject = int32_t(k);
  // When the anchor's kind has no selected record, the anchor passes to the first selected record
  // of the other kind. With nothing selected at all the index becomes -1 and the check below
  // fails.
  if (firstObject < 0 && s.AnchorKind == kAnchorObject) {
    s.AnchorIndex = firstItem;
    s.AnchorKind = kAnchorItem;
  } else if (firstItem < 0 && s.AnchorKind == kAnchorItem) {
    s.AnchorIndex = firstObject;
    s.AnchorKind = kAnchorObject;
  }
  const bool valid = s.AnchorIndex >= 0 && (s.AnchorKind == kAnchorItem ? size_t(s.AnchorIndex) < items.size()
                                                                        : s.AnchorKind == kAnchorObject &&
                                                                              size_t(s.AnchorIndex) < objects.size());
  // A stop here leaves the normalised lines as they are.
  if (!valid || (firstItem < 0 && firstObject < 0)) return false;
  // A copy, because the anchor's own rectangle may be among those being aligned and must not shift
  // the reference between the two axes.
  const TSmallRect reference =
      s.AnchorKind == kAnchorItem ? items[size_t(s.AnchorIndex)]->Bounds : objects[size_t(s.AnchorIndex)].ObjectRect;

  // Items first, then objects: the order of ties.
  std::vector<uint8_t> itemMarks(items.size(), 0);
  std::vector<TAlignItem> aligned;
  for (size_t i = 0; i < items.size(); ++i)
    if (IsInWindow(s, *items[i]) && items[i]->Selected != 0)
      aligned.push_back({&items[i]->Bounds, &itemMarks[i], false});
  for (TGraphicObjectRecord& g : objects)
    if (IsInWindow(s, g) && g.Selected != 0) aligned.push_back({&g.ObjectRect, &g.AlignMark, g.Locked != 0});
  AlignAxis(aligned, reference, h, true);
  AlignAxis(aligned, reference, v, false);
  for (size_t i = 0; i < items.size(); ++i)
    if (IsInWindow(s, *items[i]) && items[i]->Selected != 0) items[i]->AlignMark = itemMarks[i];
  restoreLines();
  return true;
}

}  // namespace voq
