/*
 * Copies, cuts, deletes and pastes a diagram window's selected objects and items through two
 * clipboard blocks, working on the lists in DiagramState.MainDiagram. CopyDiagramSelectionToClip
 * duplicates the selection, hands the copies to the picture callback, packs them into blocks and,
 * for a cut, removes the originals. PasteDiagramData reads the blocks in through
 * PasteDiagramBlocks, then packs what landed as the blocks of the next paste. The Selected flag
 * links the steps: a paste first clears it in the window, so that afterwards the selection is the
 * pasted material.
 */
#include "diagram/diagram_clipboard.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/byte_layout.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "model/program_units.h"
#include "core/text_utils.h"

namespace voq {

namespace {

// Groups nested deeper than this are not followed by the writer either, so
// that whatever it writes the reader accepts.
constexpr int kMaxCopyDepth = 64;
// A pasted picture's top-left corner.
constexpr int32_t kPastedPictureCorner = 20;

// ChoiceList goes before Control when both are set. A null result means the item has no drop-down,
// and then nothing follows its record.
const TDiagramDropDown* DropDownOf(const TDiagramItemRecord& item) {
  if (item.ChoiceList != nullptr) return item.ChoiceList.get();
  return item.Control.get();
}

// Writes an item's fixed-size record and, when it has a drop-down, the entry list behind it. The
// Control slot is adjusted in a local copy, so the item passed in stays as it is.
void PutItem(std::vector<uint8_t>& out, const TDiagramItemRecord& item) {
  const TDiagramDropDown* dropDown = DropDownOf(item);
  TDiagramItemRecord record = item;
  // The reader looks for entries exactly when the Control slot is set.
  if (dropDown != nullptr && record.Control == nullptr) record.Control = item.ChoiceList;
  if (dropDown == nullptr) record.Control.reset();
  // The place is kept as an offset, since resize may move the buffer and leave an earlier pointer
  // dangling.
  const size_t at = out.size();
  out.resize(at + kDiagramItemRecordSize);
  PackDiagramItemRecord(record, out.data() + at);
  if (dropDown == nullptr) return;
  AppendInt32LE(out, static_cast<int32_t>(dropDown->Entries.size()));
  // The item's own ControlWidth goes first; 0 falls back to the drop-down's width.
  AppendInt32LE(out, item.ControlWidth != 0 ? item.ControlWidth : dropDown->Width);
  for (const std::string& entry : dropDown->Entries) {
    // A short string: at most 255 characters behind its length byte.
    const size_t n = std::min<size_t>(entry.size(), 255);
    // The length is written twice, as the int32 and as the string's first byte. An entry of 300
    // characters gives 255 in both and loses its last 45; an empty one gives 0 and 0 with no
    // characters behind them.
    AppendInt32LE(out, static_cast<int32_t>(n));
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

// Declared ahead because PutObject and PutObjects call one another for nested groups.
void PutObjects(std::vector<uint8_t>& out, const std::vector<TGraphicObjectRecord>& objects,
                const TDiagramGroup* members, int depth);

// Writes one object: its fixed record, then a group's nested list, then a picture's bytes, then a
// formatted text's length and stream. The order is part of the format, as nothing in the stream
// marks where one part ends and the next begins.
void PutObject(std::vector<uint8_t>& out, const TGraphicObjectRecord& object, int depth) {
  TGraphicObjectRecord record = object;
  // The rich-text slot is packed empty and set below just when a stream really follows, so a
  // formatted text without RichText announces none.
  record.RichText.reset();
  // Dropping the group before packing keeps the record and the data behind it in step. Groups at
  // depths 0 to 63 are followed; one at depth 64 goes out without a nested list.
  if (depth >= kMaxCopyDepth) record.GroupItems.reset();
  const size_t at = out.size();
  out.resize(at + kGraphicObjectRecordSize);
  PackGraphicObjectRecord(record, out.data() + at);
  // A formatted-text member of a group carries its text: its rich-text
  // slot is set and its stream follows the record's other data.
  const bool richTextFollows = object.ObjectKind == kFormattedTextObjectKind && object.RichText != nullptr;
  if (richTextFollows) out[at + graphic_object_offsets::RichText] = 1;  // int32 1, little-endian
  if (record.GroupItems != nullptr) PutObjects(out, record.GroupItems->Objects, record.GroupItems.get(), depth + 1);
  // The picture's length is the record's PictureSize, as in the Plot
  // window's blocks of the same format; a formatted text's stream has no
  // length in the record, so its own comes first.
  if (ObjectPictureFollows(record)) out.insert(out.end(), record.Picture.begin(), record.Picture.end());
  if (richTextFollows) {
    AppendInt32LE(out, static_cast<int32_t>(object.RichText->Stream.size()));
    out.insert(out.end(), object.RichText->Stream.begin(), object.RichText->Stream.end());
  }
}

// One list: the objects, and for a group's member list the separator and
// the member items after them, all under one count.
void PutObjects(std::vector<uint8_t>& out, const std::vector<TGraphicObjectRecord>& objects,
                const TDiagramGroup* members, int depth) {
  // The count takes in the separator too: a group of 2 objects and 3 items writes 2 + 4 = 6, while
  // a top-level list of 2 objects writes 2.
  const size_t items = members != nullptr ? members->Items.size() + 1 : 0;
  AppendInt32LE(out, static_cast<int32_t>(objects.size() + items));
  for (const TGraphicObjectRecord& object : objects) PutObject(out, object, depth);
  if (members == nullptr) return;
  // The separator goes out through PutObject like an ordinary object, so its group and picture are
  // emptied to keep nested data from following its record.
  TGraphicObjectRecord separator = members->Separator;
  separator.ObjectKind = kGroupSeparatorKind;
  separator.GroupItems.reset();
  separator.Picture.clear();
  PutObject(out, separator, depth);
  for (const auto& item : members->Items) PutItem(out, *item);
}

std::unique_ptr<TDiagramItemRecord> CopyItem(const TDiagramItemRecord& item, const std::string& name) {
  auto copy = std::make_unique<TDiagramItemRecord>(item);
  // The font handle stays with the original, which DeleteDiagramSelection disposes of; a copy with
  // the same handle would refer to a font already gone.
  copy->FontHandle = 0;
  copy->VarName = UpperCaseText(name.substr(0, kDiagramVarNameLength));
  // Both slots of the copy point to one new drop-down, so later changes to the original's entries
  // don't reach it.
  if (item.Control != nullptr) {
    copy->ChoiceList = std::make_shared<TDiagramDropDown>(*item.Control);
    copy->Control = copy->ChoiceList;
    copy->ControlWidth = item.ControlWidth != 0 ? item.ControlWidth : item.Control->Width;
  }
  return copy;
}

// A group's members are duplicated deeply: the copy shares nothing with
// the window's lists, so a cut that frees the originals leaves it whole.
std::shared_ptr<TDiagramGroup> CopyGroup(const TDiagramGroup& group, const TDiagramVarNameOf& varName);

// Copying the record alone would leave GroupItems and RichText pointing at the original's data, so
// both are replaced by duplicates.
TGraphicObjectRecord CopyObject(const TGraphicObjectRecord& object, const TDiagramVarNameOf& varName) {
  TGraphicObjectRecord copy = object;
  if (object.GroupItems != nullptr) copy.GroupItems = CopyGroup(*object.GroupItems, varName);
  // A formatted-text copy has a text of its own.
  if (object.RichText != nullptr) copy.RichText = std::make_shared<TDiagramRichText>(*object.RichText);
  return copy;
}

// Members are taken whole, without a look at their own Selected flags, and nested groups come
// along through CopyObject.
std::shared_ptr<TDiagramGroup> CopyGroup(const TDiagramGroup& group, const TDiagramVarNameOf& varName) {
  auto copy = std::make_shared<TDiagramGroup>();
  for (const TGraphicObjectRecord& member : group.Objects) copy->Objects.push_back(CopyObject(member, varName));
  copy->Separator = group.Separator;
  for (const auto& item : group.Items) copy->Items.push_back(CopyItem(*item, varName(item->VarIndex)));
  return copy;
}

// A blank item with its index set serves as the key for DiagramItemVariable; when that finds no
// variable the name is empty.
std::string VariableName(int16_t varIndex) {
  TDiagramItemRecord probe;
  probe.VarIndex = varIndex;
  const TVariableRecord* v = DiagramItemVariable(probe);
  return v != nullptr ? v->Name : std::string();
}

// Both corners of s are tried at both ends of r, so s may have its corners in either order.
// Growing (32766, 32766, 0, 0) by Left 50, Top 10, Right 20, Bottom 40 gives (20, 10, 50, 40).
void Grow(TRect& r, const TSmallRect& s) {
  r.Left = std::min({r.Left, int32_t(s.Left), int32_t(s.Right)});
  r.Top = std::min({r.Top, int32_t(s.Top), int32_t(s.Bottom)});
  r.Right = std::max({r.Right, int32_t(s.Left), int32_t(s.Right)});
  r.Bottom = std::max({r.Bottom, int32_t(s.Top), int32_t(s.Bottom)});
}

}  // namespace

// The null member group marks a top-level list, which has no separator. An empty vector still
// yields the 4-byte count of 0.
std::vector<uint8_t> PackDiagramObjectBlock(const std::vector<TGraphicObjectRecord>& objects) {
  std::vector<uint8_t> out;
  PutObjects(out, objects, nullptr, 0);
  return out;
}

std::vector<uint8_t> PackDiagramItemBlock(const std::vector<std::unique_ptr<TDiagramItemRecord>>& items) {
  std::vector<uint8_t> out;
  AppendInt32LE(out, static_cast<int32_t>(items.size()));
  for (const auto& item : items) PutItem(out, *item);
  return out;
}

bool DiagramSelectionExists(int32_t w) {
  for (const TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber == w && o.Selected != 0) return true;
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == w && item->Selected != 0) return true;
  return false;
}

// The result points into ObjectList, so adding or removing objects may invalidate it.
TGraphicObjectRecord* SelectedFormattedText(int32_t w) {
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber == w && o.Selected != 0 && o.ObjectKind == kFormattedTextObjectKind) return &o;
  return nullptr;
}

TDiagramClipCopy CopyDiagramSelection(int32_t w, const TDiagramVarNameOf& varName) {
  const TDiagramVarNameOf name = varName ? varName : TDiagramVarNameOf(VariableName);
  TDiagramClipCopy copy;
  for (const TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber == w && o.Selected != 0) copy.Objects.push_back(CopyObject(o, name));
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == w && item->Selected != 0)
      copy.Items.push_back(CopyItem(*item, item->Kind == kDiagramTextItem ? std::string() : name(item->VarIndex)));
  return copy;
}

TRect DiagramCopyBounds(const TDiagramClipCopy& copy) {
  // Right and Bottom start at 0 and don't drop below it, even for copies lying wholly at negative
  // coordinates.
  TRect r{32766, 32766, 0, 0};
  for (const TGraphicObjectRecord& o : copy.Objects) Grow(r, o.ObjectRect);
  for (const auto& item : copy.Items) {
    // A frame is drawn 2 pixels outside the text and an input's value box
    // 3 pixels: the picture takes them in whole.
    TSmallRect s = item->Bounds;
    // The corners are put in order before growing, since moving the ends of a reversed rectangle
    // outwards by name would shrink it. Left 50 and Right 10 become 7 and 53.
    if (item->Framed != 0 || item->Kind == kDiagramInputItem) {
      constexpr int16_t kOutside = 3;
      s = TSmallRect{int16_t(std::min(s.Left, s.Right) - kOutside), int16_t(std::min(s.Top, s.Bottom) - kOutside),
                     int16_t(std::max(s.Left, s.Right) + kOutside), int16_t(std::max(s.Top, s.Bottom) + kOutside)};
    }
    Grow(r, s);
  }
  return r;
}

// The order matters: the window's pointers are tested and cleared while their items still exist,
// the fonts are disposed of while the items still hold the handles, and the items are freed last.
void DeleteDiagramSelection(int32_t w) {
  auto& objects = DiagramState.MainDiagram.ObjectList;
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [w](const TGraphicObjectRecord& o) { return o.OwnerNumber == w && o.Selected != 0; }),
                objects.end());
  auto& items = DiagramState.MainDiagram.ItemList;
  const auto gone = [w](const std::unique_ptr<TDiagramItemRecord>& item) {
    return item->WindowNumber == w && item->Selected != 0;
  };
  // The window's pointers may name a freed item.
  for (TDiagramItemRecord** p : {&DiagramState.MainDiagram.EditItem, &DiagramState.MainDiagram.LastEditItem,
                                 &DiagramState.MainDiagram.CurrentItem, &DiagramState.MainDiagram.FirstSelectedItem})
    if (*p != nullptr && (*p)->WindowNumber == w && (*p)->Selected != 0) *p = nullptr;
  for (auto& item : items)
    if (gone(item)) DisposeMyFont(item->FontHandle);
  // The font pass can't be moved behind remove_if, which may leave empty pointers in the tail that
  // gone would dereference.
  items.erase(std::remove_if(items.begin(), items.end(), gone), items.end());
}

void UnselectDiagramWindow(int32_t w) {
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber == w) o.Selected = 0;
  for (auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == w) item->Selected = 0;
}

// The list sizes are noted before reading so that a refused item block can be undone. Cutting the
// lists back to them relies on the readers adding at the end. The deselection isn't undone.
bool PasteDiagramBlocks(const std::vector<uint8_t>* objects, const std::vector<uint8_t>* items, int32_t w) {
  const size_t objectCount = DiagramState.MainDiagram.ObjectList.size();
  const size_t itemCount = DiagramState.MainDiagram.ItemList.size();
  UnselectDiagramWindow(w);
  if (objects != nullptr) {
    size_t pos = 0;
    if (!ReadObjectStream(objects->data(), objects->size(), pos, w)) return false;
  }
  if (items != nullptr) {
    size_t pos = 0;
    if (!ReadItemStream(items->data(), items->size(), pos, w)) {
      // Both blocks or neither: the objects already added go again.
      DiagramState.MainDiagram.ObjectList.resize(objectCount);
      DiagramState.MainDiagram.ItemList.resize(itemCount);
      return false;
    }
  }
  return true;
}

TRect PastedPictureRect(int32_t width, int32_t height, int32_t clientWidth, int32_t clientHeight, bool ctrl) {
  // The larger ratio makes the picture fit both ways. For 800 x 600 in a client area of 400 x 400
  // the ratios are 2 and 1.5, so it becomes 400 x 300 and lands at (20, 20, 420, 320). A client
  // size of 0 or less leaves it unscaled and so stays out of the division.
  if (!ctrl && clientWidth > 0 && clientHeight > 0 && (width > clientWidth || height > clientHeight)) {
    const double ratio = std::max(double(width) / clientWidth, double(height) / clientHeight);
    width = static_cast<int32_t>(std::lround(width / ratio));
    height = static_cast<int32_t>(std::lround(height / ratio));
  }
  return TRect{kPastedPictureCorner, kPastedPictureCorner, width + kPastedPictureCorner,
               height + kPastedPictureCorner};
}

// The two switches are separate: deleteOnly just leaves the clipboard alone, and the removal
// itself depends on cutting, so a plain delete needs both set.
bool CopyDiagramSelectionToClip(PlotClipboard& clipboard, int32_t w, bool cutting, bool deleteOnly,
                                const TDiagramPicturePlacer& placePicture, const TDiagramVarNameOf& varName) {
  if (!DiagramSelectionExists(w)) return false;
  TDiagramClipCopy copy = CopyDiagramSelection(w, varName);
  if (!deleteOnly) {
    // Clearing comes first, as it would otherwise take away the picture and the blocks set below.
    clipboard.Clear();
    // The callback gets the copies by reference before they are packed, so whatever it changes in
    // them and doesn't put back ends up in the blocks.
    if (placePicture) placePicture(copy, DiagramCopyBounds(copy));
    if (!copy.Objects.empty()) clipboard.SetBlock(kPlotObjectsFormat, PackDiagramObjectBlock(copy.Objects));
    if (!copy.Items.empty()) clipboard.SetBlock(kDiagramItemsFormat, PackDiagramItemBlock(copy.Items));
  }
  if (cutting) DeleteDiagramSelection(w);
  UnselectDiagramWindow(w);
  return true;
}

// The clipboard's blocks are replaced after the paste has succeeded, so a failed one leaves them
// as they were.
bool PasteDiagramData(PlotClipboard& clipboard, int32_t w) {
  std::vector<uint8_t> objects;
  std::vector<uint8_t> items;
  const bool hasObjects = clipboard.GetBlock(kPlotObjectsFormat, objects);
  const bool hasItems = clipboard.GetBlock(kDiagramItemsFormat, items);
  if (!hasObjects && !hasItems) return false;
  if (!PasteDiagramBlocks(hasObjects ? &objects : nullptr, hasItems ? &items : nullptr, w)) return false;
  // The pasted things are the window's selection now: as blocks they are
  // where the next paste starts from.
  const TDiagramClipCopy pasted = CopyDiagramSelection(w, [](int16_t) { return std::string(); });
  // A block is rewritten just when it was there to be read, so an objects-only clipboard doesn't
  // gain an empty item block.
  if (hasObjects) clipboard.SetBlock(kPlotObjectsFormat, PackDiagramObjectBlock(pasted.Objects));
  if (hasItems) {
    // The pasted items keep the names their copies carried.
    std::vector<std::unique_ptr<TDiagramItemRecord>> kept;
    for (const auto& item : DiagramState.MainDiagram.ItemList)
      if (item->WindowNumber == w && item->Selected != 0) kept.push_back(CopyItem(*item, item->VarName));
    clipboard.SetBlock(kDiagramItemsFormat, PackDiagramItemBlock(kept));
  }
  return true;
}

bool PasteDiagramPicture(PlotClipboard& clipboard, int32_t w, int32_t clientWidth, int32_t clientHeight, bool ctrl) {
  std::vector<uint8_t> png;
  int32_t width = 0;
  int32_t height = 0;
  // The picture is fetched before anything is deselected, so that without one the window keeps its
  // selection.
  if (!clipboard.GetPicture(png, width, height)) return false;
  UnselectDiagramWindow(w);
  TGraphicObjectRecord object;
  object.ObjectKind = kPictureObjectKind;
  const TRect r = PastedPictureRect(width, height, clientWidth, clientHeight, ctrl);
  object.ObjectRect = TSmallRect{int16_t(r.Left), int16_t(r.Top), int16_t(r.Right), int16_t(r.Bottom)};
  // Height over width of the picture before scaling: 200 x 100 gives 0.5. A width of 0 can't be
  // divided by and takes 1.
  object.AspectRatio = width > 0 ? float(height) / float(width) : 1.0f;
  object.OwnerNumber = int16_t(w);
  object.Selected = 1;
  object.Picture = std::move(png);
  DiagramState.MainDiagram.ObjectList.push_back(std::move(object));
  return true;
}

}  // namespace voq
