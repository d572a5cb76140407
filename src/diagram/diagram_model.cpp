/*
 * Keeps the content of all diagram windows in the shared lists of DiagramState.MainDiagram: it
 * creates windows and text items, clears and disposes content, pastes clipboard streams and
 * gathers the variables in use. A paste is parsed into local lists through a bounds-checked cursor
 * and moved into the shared lists only once the whole stream has been read, so a damaged one
 * leaves the diagram as it was. Items are held by unique_ptr, so their addresses survive growth of
 * the list. The edit and selection pointers refer to items without owning them and must be cleared
 * when items are freed.
 */
#include "diagram/diagram_model.h"

#include <algorithm>
#include <new>

#include "core/byte_layout.h"
#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "diagram/diagram_state.h"
#include "platform/platform.h"
#include "session/document_reset.h"
#include "session/engine.h"
#include "tables/tables_state.h"

namespace voq {

namespace {

// Pasted groups nested deeper than this are taken as a damaged stream
// rather than followed (each level costs a frame of the reader).
constexpr int kMaxGroupDepth = 64;
// A pasted thing lands this far right and below the copied one.
constexpr int16_t kPasteOffset = 10;

// A read cursor over bytes it does not own, so the buffer must outlive it. The readers below test
// Has before touching data + pos, and a failed Int32 moves neither pos nor the value.
struct TStream {
  const uint8_t* data;
  size_t size;
  size_t pos;
  // The start position comes from the caller and may lie past the end; giving 0 then keeps the
  // unsigned subtraction from wrapping to a huge count.
  size_t Remaining() const { return pos <= size ? size - pos : 0; }
  bool Has(size_t n) const { return n <= Remaining(); }
  bool Int32(int32_t& v) {
    if (!Has(4)) return false;
    v = GetInt32LE(data + pos);
    pos += 4;
    return true;
  }
};

// An item not yet drawn has 9999 at right and bottom and leaves here with 10009.
// MeasureDiagramExtent still takes that as unmeasured, because it tests for anything above 9998.
void Shift(TSmallRect& r) {
  r.Left = int16_t(r.Left + kPasteOffset);
  r.Top = int16_t(r.Top + kPasteOffset);
  r.Right = int16_t(r.Right + kPasteOffset);
  r.Bottom = int16_t(r.Bottom + kPasteOffset);
}

// The drop-down that follows a pasted item whose Control slot was set: an
// int32 entry count, the int32 width and the entries, each an int32 length
// L and L + 1 bytes holding a short string (length byte first).
bool ReadDropDown(TStream& in, TDiagramItemRecord& item) {
  int32_t count = 0;
  int32_t width = 0;
  if (!in.Int32(count) || !in.Int32(width)) return false;
  // An entry takes at least 5 bytes, its int32 length and the string's length byte, so 14 bytes
  // left allow no more than 2 entries. A false count is refused before the loop allocates
  // anything.
  if (count < 0 || size_t(count) > in.Remaining() / 5) return false;
  auto dropDown = std::make_shared<TDiagramDropDown>();
  dropDown->Width = width;
  for (int32_t k = 0; k < count; ++k) {
    int32_t length = 0;
    if (!in.Int32(length)) return false;
    // A short string holds at most 255 characters, and the bytes must be there.
    if (length < 0 || length > 255 || !in.Has(size_t(length) + 1)) return false;
    const uint8_t* s = in.data + in.pos;
    // The string's own length byte may be smaller than the stored length and then decides the
    // text. With L = 10 and a length byte of 4, four characters are kept, yet the cursor still
    // moves 11 bytes to reach the next entry.
    const size_t n = std::min<size_t>(s[0], size_t(length));
    dropDown->Entries.emplace_back(reinterpret_cast<const char*>(s + 1), n);
    in.pos += size_t(length) + 1;
  }
  item.Control = std::move(dropDown);
  item.ControlWidth = width;
  return true;
}

// Reads one record and the drop-down that may follow it. The item is handed to out only when both
// were read whole; on failure the cursor may already have moved, which does no harm since the
// callers then drop it.
bool ReadPastedItem(TStream& in, std::unique_ptr<TDiagramItemRecord>& out) {
  if (!in.Has(kDiagramItemRecordSize)) return false;
  auto item = std::make_unique<TDiagramItemRecord>();
  TDiagramItemSlots slots;
  UnpackDiagramItemRecord(in.data + in.pos, *item, &slots);
  in.pos += kDiagramItemRecordSize;
  Shift(item->Bounds);
  if (slots.ControlFollows && !ReadDropDown(in, *item)) return false;
  out = std::move(item);
  return true;
}

// One level of the objects format into target (a nested level is a
// group's member list).
bool ReadObjectLevel(TStream& in, std::vector<TGraphicObjectRecord>& objects,
                     std::vector<std::unique_ptr<TDiagramItemRecord>>& items, TGraphicObjectRecord* separator,
                     int32_t w, int depth) {
  // Top-level objects are at depth 0 and a group's members one deeper. A failure at any depth
  // returns false through every level, so the whole paste is given up.
  if (depth > kMaxGroupDepth) return false;
  int32_t n = 0;
  if (!in.Int32(n) || n < 0 || size_t(n) > in.Remaining() / kGraphicObjectRecordSize) return false;
  int32_t k = 0;
  bool separated = false;
  // The separator counts as one of the n entries. With n = 5 and two objects, it is met at k = 2,
  // the continue raises k to 3 and the loop ends, leaving entries 3 and 4 to be read as items.
  // Without a separator all n entries are objects.
  for (; k < n && !separated; ++k) {
    if (!in.Has(kGraphicObjectRecordSize)) return false;
    const uint8_t* raw = in.data + in.pos;
    TGraphicObjectRecord object;
    UnpackGraphicObjectRecord(raw, object);
    // These fields of the copied record serve only as flags: a value other than 0 says that the
    // data follows in the stream. The order is fixed as members, picture, formatted text, and
    // reading them in another order would lose the place in the stream.
    const bool hasMembers = GetInt32LE(raw + graphic_object_offsets::GroupItems) != 0;
    const bool hasPicture = GetInt32LE(raw + graphic_object_offsets::Picture) != 0;
    in.pos += kGraphicObjectRecordSize;
    if (object.ObjectKind == kGroupSeparatorKind) {
      separated = true;
      // A group keeps its separator record, unshifted, while the top level passes nullptr and
      // drops it.
      if (separator != nullptr) *separator = object;
      continue;
    }
    Shift(object.ObjectRect);
    if (hasMembers) {
      auto group = std::make_shared<TDiagramGroup>();
      // The nested call moves the cursor past the members, but raw still points at this object's
      // own record, so the picture and text fields can be read from it afterwards.
      if (!ReadObjectLevel(in, group->Objects, group->Items, &group->Separator, w, depth + 1)) return false;
      object.GroupItems = std::move(group);
    }
    if (hasPicture) {
      // The stream follows the members; its length is the record's.
      const int32_t s = GetInt32LE(raw + graphic_object_offsets::PictureSize);
      if (s < 0 || !in.Has(size_t(s))) return false;
      object.Picture.assign(in.data + in.pos, in.data + in.pos + s);
      in.pos += size_t(s);
    }
    if (object.ObjectKind == kFormattedTextObjectKind && GetInt32LE(raw + graphic_object_offsets::RichText) != 0) {
      // The text of a formatted-text member of a copied group.
      int32_t s = 0;
      if (!in.Int32(s) || s < 0 || !in.Has(size_t(s))) return false;
      object.RichText = std::make_shared<TDiagramRichText>();
      object.RichText->Stream.assign(in.data + in.pos, in.data + in.pos + s);
      in.pos += size_t(s);
    }
    // Objects get the target window's number at every depth, but only top-level ones are selected:
    // a pasted group is selected as a whole, not by its members.
    object.OwnerNumber = int16_t(w);
    if (depth == 0) object.Selected = 1;
    objects.push_back(std::move(object));
  }
  for (; k < n; ++k) {
    std::unique_ptr<TDiagramItemRecord> item;
    if (!ReadPastedItem(in, item)) return false;
    // Items inside a group keep the window number and selection their record was unpacked with;
    // only loose items are put into window w.
    if (depth == 0) {
      item->WindowNumber = int16_t(w);
      item->Selected = 1;
    }
    items.push_back(std::move(item));
  }
  return true;
}

// These pointers lead into the item list, and any of them may refer to an item about to go. All
// four are cleared without checking which item they refer to, so an edit or selection in another
// window is dropped too.
void ClearItemPointers() {
  DiagramState.MainDiagram.EditItem = nullptr;
  DiagramState.MainDiagram.LastEditItem = nullptr;
  DiagramState.MainDiagram.CurrentItem = nullptr;
  DiagramState.MainDiagram.FirstSelectedItem = nullptr;
}

// Numbers are appended as they come, so a variable shown by two items appears twice.
void CollectVariables(const std::vector<std::unique_ptr<TDiagramItemRecord>>& items, std::vector<int32_t>& out) {
  for (const auto& item : items)
    if (item->Kind == kDiagramInputItem || item->Kind == kDiagramOutputItem) out.push_back(item->VarIndex);
}

// Walks the groups depth first: the variables of nested groups come before those of the group's
// own items. Objects without members add nothing.
void CollectGroupVariables(const std::vector<TGraphicObjectRecord>& objects, std::vector<int32_t>& out) {
  for (const TGraphicObjectRecord& object : objects) {
    if (object.GroupItems == nullptr) continue;
    CollectGroupVariables(object.GroupItems->Objects, out);
    CollectVariables(object.GroupItems->Items, out);
  }
}

}  // namespace

TDiagramWindowModel DiagramFormCreate(bool child) {
  TDiagramWindowModel window;
  if (child) {
    window.WindowNumber = -1;
    window.GoToButtonVisible = true;
    window.Caption = GetMessageText(kMsgInputParameters);
  } else {
    // The main window starts from an empty diagram, so creating it discards the content of the
    // child windows as well. Creating a child window must leave the lists alone, since they hold
    // the other windows' content.
    DisposeDiagramDocument();
    DiagramState.DiagramRedrawPending = true;
  }
  window.ToolBarVisible = !CoreState.DistributableMode;
  return window;
}

TDiagramItemRecord* NewDiagramText(const std::string& text, uint8_t kind, int32_t w) {
  const TDiagramItemRecord* last =
      DiagramState.MainDiagram.ItemList.empty() ? nullptr : DiagramState.MainDiagram.ItemList.back().get();
  // The loop does not stop at the first match, so the last item of that kind in w wins. A negative
  // w, a child window not yet numbered, skips the search.
  const TDiagramItemRecord* sameKind = nullptr;
  if (w >= 0)
    for (const auto& item : DiagramState.MainDiagram.ItemList)
      if (item->Kind == kind && item->WindowNumber == w) sameKind = item.get();
  auto created = std::make_unique<TDiagramItemRecord>();
  TDiagramItemRecord& item = *created;
  if (last != nullptr) {
    // The last item of the whole list, whatever its window, serves as the first template. If it
    // lies in w at top 50 with font size 10, the new item starts at top 70.
    item = *last;
    if (last->WindowNumber == w) {
      item.Bounds.Top = int16_t(item.Bounds.Top + 2 * item.FontSize);
    } else {
      item.Bounds.Left = 25;
      item.Bounds.Top = 50;
    }
  }
  if (sameKind != nullptr) {
    // The copy overwrites the position set above, so left and top are worked out again from the
    // last item. That pointer cannot be null here, because sameKind was found in the same list.
    item = *sameKind;
    item.Bounds.Left = last->Bounds.Left;
    item.Bounds.Top = int16_t(last->Bounds.Top + 2 * sameKind->FontSize);
  }
  // The copied size belongs to another text, so it is replaced by the mark for an item not yet
  // measured. This has to precede the SpareBounds line, which copies the finished rectangle.
  item.Bounds.Right = 9999;
  item.Bounds.Bottom = 9999;
  if (last == nullptr) item.SpareBounds = item.Bounds;
  item.Text = text.substr(0, 255);
  item.Kind = kind;
  item.VarIndex = 0;
  item.ChoicesFile = 0;
  item.Reserved71 = 0;
  item.WindowNumber = int16_t(w);
  // The copy brought along the template's control, choice list and font handle; they are dropped
  // so that the new item does not share them.
  item.Control.reset();
  item.ChoiceList.reset();
  item.FontHandle = 0;
  item.Selected = 0;
  // While this is set, the print, JPEG and measuring code passes over the item.
  item.Pending = 1;
  MarkDocumentChanged();
  DiagramState.MainDiagram.ItemList.push_back(std::move(created));
  // The reference stays good after the move, since only the unique_ptr went into the list and not
  // the record. The list owns the item, so the caller must not free it or keep the pointer once
  // the item is removed.
  return &item;
}

// Nothing is touched before the user answers Yes. For w above 0 only entries with that number go;
// otherwise the shared lists are emptied, and with them the content of all child windows.
bool ClearDiagramWindow(int32_t w) {
  if (ShowAlert(GetMessageText(kMsgConfirmClear), kAlertWarningYesNo, true) != kResultYes) return false;
  if (w > 0) {
    auto& items = DiagramState.MainDiagram.ItemList;
    const auto gone = [w](const std::unique_ptr<TDiagramItemRecord>& item) { return item->WindowNumber == w; };
    // Comes before the erase, so that no pointer refers to a freed item at any time.
    ClearItemPointers();
    items.erase(std::remove_if(items.begin(), items.end(), gone), items.end());
    auto& objects = DiagramState.MainDiagram.ObjectList;
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [w](const TGraphicObjectRecord& o) { return o.OwnerNumber == w; }),
                  objects.end());
  } else {
    DiagramState.MainDiagram.BackgroundPicture.reset();
    DisposeDiagramText(DiagramState.MainDiagram.ItemList);
    DisposeObjects(DiagramState.MainDiagram.ObjectList);
    DisposeHotAreas();
    DiagramState.DiagramRedrawPending = true;
    DiagramState.MainDiagram.BackupPicture.reset();
  }
  MarkDocumentChanged();
  return true;
}

void DisposeDiagramText(std::vector<std::unique_ptr<TDiagramItemRecord>>& list) {
  for (auto& item : list) DisposeMyFont(item->FontHandle);
  list.clear();
  ClearItemPointers();
}

void DisposeObjects(std::vector<TGraphicObjectRecord>& list) {
  // The records own their pictures, rich text and group members; a group's
  // member list goes with the last object that shares it.
  list.clear();
}

void DisposeHotAreas() { DiagramState.MainDiagram.HotAreaList.clear(); }

void DisposeButtons() { DiagramState.MainDiagram.ButtonList.clear(); }

void DisposeMyFont(int32_t& fontHandle) { fontHandle = 0; }

// Parses into local lists and adds them at the end, keeping the stream's order. On a damaged
// stream or when memory runs out during parsing, both the diagram and the caller's pos stay as
// they were.
bool ReadObjectStream(const uint8_t* data, size_t size, size_t& pos, int32_t w) {
  TStream in{data, size, pos};
  std::vector<TGraphicObjectRecord> objects;
  std::vector<std::unique_ptr<TDiagramItemRecord>> items;
  try {
    if (!ReadObjectLevel(in, objects, items, nullptr, w, 0)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (auto& object : objects) DiagramState.MainDiagram.ObjectList.push_back(std::move(object));
  for (auto& item : items) DiagramState.MainDiagram.ItemList.push_back(std::move(item));
  pos = in.pos;
  return true;
}

bool ReadItemStream(const uint8_t* data, size_t size, size_t& pos, int32_t w) {
  TStream in{data, size, pos};
  int32_t n = 0;
  // Drop-downs only add to the fixed record size, so this bound never refuses a whole stream: with
  // 1000 bytes left and records of 382, a count above 2 cannot be true.
  if (!in.Int32(n) || n < 0 || size_t(n) > in.Remaining() / kDiagramItemRecordSize) return false;
  std::vector<std::unique_ptr<TDiagramItemRecord>> items;
  try {
    for (int32_t k = 0; k < n; ++k) {
      std::unique_ptr<TDiagramItemRecord> item;
      if (!ReadPastedItem(in, item)) return false;
      item->WindowNumber = int16_t(w);
      item->Selected = 1;
      items.push_back(std::move(item));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (auto& item : items) DiagramState.MainDiagram.ItemList.push_back(std::move(item));
  pos = in.pos;
  return true;
}

std::vector<int32_t> DiagramItemVariables() {
  std::vector<int32_t> numbers;
  CollectVariables(DiagramState.MainDiagram.ItemList, numbers);
  CollectGroupVariables(DiagramState.MainDiagram.ObjectList, numbers);
  return numbers;
}

// Also empties the backup lists, which ClearDiagramWindow leaves alone. It works inside the
// existing record, so DiagramRedrawPending keeps its value and DiagramFormCreate sets it after
// this call.
void DisposeDiagramDocument() {
  DiagramState.MainDiagram.BackgroundPicture.reset();
  DiagramState.MainDiagram.BackupPicture.reset();
  DisposeDiagramText(DiagramState.MainDiagram.ItemList);
  DisposeDiagramText(DiagramState.MainDiagram.BackupItemList);
  DisposeObjects(DiagramState.MainDiagram.ObjectList);
  DisposeObjects(DiagramState.MainDiagram.BackupObjectList);
  DisposeHotAreas();
  DisposeButtons();
  ResetDiagramFixedButtons(DiagramState.MainDiagram);
  DiagramState.MainDiagram.PictureOriginX = 0;
  DiagramState.MainDiagram.PictureOriginY = 0;
  DiagramState.MainDiagram.PictureExtentX = 0;
  DiagramState.MainDiagram.PictureExtentY = 0;
}

void ResetDiagramState() {
  // The lists own their items, pictures, formatted text and groups, and an
  // item's font handle holds nothing to release: the record put back by
  // value frees all of it, with the fixed buttons hidden at their places.
  DiagramState = {};
}

// A document reset empties the diagram through the documents layer's
// ClearDocumentCarriedState, which every document read runs too: a disposal
// of its own registered here would only do it twice.
void InstallDiagram() { RegisterEngineReset(&ResetDiagramState); }

}  // namespace voq
