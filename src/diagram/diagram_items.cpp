/*
 * Converts diagram items to and from two little-endian byte layouts, the whole record and the
 * shorter document head. PackHead and UnpackHead handle the 75 bytes common to both; the public
 * functions then add the record's remaining fields, or put the colours where the head has no use
 * for SpareBounds. Pointers are stored only as 1 or 0, so unpacking yields null pointers and
 * reports the flags for the caller to act on. The offsets are a storage format: moving one breaks
 * data already written.
 */
#include "diagram/diagram_items.h"

#include <cstring>

#include "core/byte_layout.h"

namespace voq {

namespace {

// Fills exactly eight bytes, the room that the document head reuses for two 32-bit colours.
void PutRect(uint8_t* dst, const TSmallRect& r) {
  PutInt16LE(dst + 0, r.Left);
  PutInt16LE(dst + 2, r.Top);
  PutInt16LE(dst + 4, r.Right);
  PutInt16LE(dst + 6, r.Bottom);
}

TSmallRect GetRect(const uint8_t* src) {
  return TSmallRect{GetInt16LE(src), GetInt16LE(src + 2), GetInt16LE(src + 4), GetInt16LE(src + 6)};
}

// A string[capacity] field: the length byte (cut at capacity), the
// characters, zeros to the end of the field.
void PutShortString(uint8_t* dst, const std::string& s, size_t capacity) {
  // The field takes capacity + 1 bytes: Text at 75 with capacity 255 ends at 330, just before
  // VarName at 331. The capacity must not exceed 255, or the length would not fit its byte.
  const size_t n = s.size() < capacity ? s.size() : capacity;
  std::memset(dst, 0, capacity + 1);
  dst[0] = static_cast<uint8_t>(n);
  std::memcpy(dst + 1, s.data(), n);
}

// The length byte is capped as well: a stored 200 in a field of capacity 30 reads 30 characters
// instead of running on into the next fields.
std::string GetShortString(const uint8_t* src, size_t capacity) {
  const size_t n = src[0] < capacity ? src[0] : capacity;
  return std::string(reinterpret_cast<const char*>(src + 1), n);
}

// The head's 75 bytes, shared by the record and the document head.
void PackHead(const TDiagramItemRecord& item, uint8_t* dst) {
  namespace o = diagram_item_offsets;
  // The caller has already zeroed dst.
  dst[o::Kind] = item.Kind;
  PutInt16LE(dst + o::VarIndex, item.VarIndex);
  PutInt16LE(dst + o::ChoiceIndex, item.ChoiceIndex);
  PutInt32LE(dst + o::Control, item.Control != nullptr ? 1 : 0);
  PackExtended(dst + o::Value, item.Value);
  PutRect(dst + o::Bounds, item.Bounds);
  PutRect(dst + o::SpareBounds, item.SpareBounds);
  PutInt32LE(dst + o::FontHandle, 0);
  PutInt16LE(dst + o::ColorIndex, item.ColorIndex);
  PutInt16LE(dst + o::FontSize, item.FontSize);
  PutInt16LE(dst + o::FontIndex, item.FontIndex);
  PutInt16LE(dst + o::FontStyle, item.FontStyle);
  PutInt16LE(dst + o::FormatDisplay, item.FormatDisplay);
  dst[o::Opaque] = item.Opaque;
  dst[o::Framed] = item.Framed;
  dst[o::Movable] = item.Movable;
  dst[o::ShowUnits] = item.ShowUnits;
  dst[o::ShowName] = item.ShowName;
  dst[o::Orientation] = item.Orientation;
  PutInt16LE(dst + o::LabelWidth, item.LabelWidth);
  PutInt16LE(dst + o::UnitsWidth, item.UnitsWidth);
  PutInt16LE(dst + o::Angle, item.Angle);
  PutInt16LE(dst + o::WindowNumber, item.WindowNumber);
  PutInt16LE(dst + o::AlignMark, item.AlignMark);
  PutInt16LE(dst + o::Reserved65, item.Reserved65);
  dst[o::Pending] = item.Pending;
  dst[o::Selected] = item.Selected;
  PutInt16LE(dst + o::ChoicesFile, item.ChoicesFile);
  PutInt16LE(dst + o::Reserved71, item.Reserved71);
  // Copied from the field, not taken from Text.size(), so it is right only if the caller keeps it
  // in step with Text.
  PutInt16LE(dst + o::TextLength, item.TextLength);
}

void UnpackHead(const uint8_t* src, TDiagramItemRecord& item) {
  namespace o = diagram_item_offsets;
  item.Kind = src[o::Kind];
  item.VarIndex = GetInt16LE(src + o::VarIndex);
  item.ChoiceIndex = GetInt16LE(src + o::ChoiceIndex);
  // Drops any drop-down the item had before; the stored flag has to be read from src separately.
  item.Control.reset();
  item.Value = UnpackExtended(src + o::Value);
  item.Bounds = GetRect(src + o::Bounds);
  item.SpareBounds = GetRect(src + o::SpareBounds);
  item.FontHandle = 0;
  item.ColorIndex = GetInt16LE(src + o::ColorIndex);
  item.FontSize = GetInt16LE(src + o::FontSize);
  item.FontIndex = GetInt16LE(src + o::FontIndex);
  item.FontStyle = GetInt16LE(src + o::FontStyle);
  item.FormatDisplay = GetInt16LE(src + o::FormatDisplay);
  item.Opaque = src[o::Opaque];
  item.Framed = src[o::Framed];
  item.Movable = src[o::Movable];
  item.ShowUnits = src[o::ShowUnits];
  item.ShowName = src[o::ShowName];
  item.Orientation = src[o::Orientation];
  item.LabelWidth = GetInt16LE(src + o::LabelWidth);
  item.UnitsWidth = GetInt16LE(src + o::UnitsWidth);
  item.Angle = GetInt16LE(src + o::Angle);
  item.WindowNumber = GetInt16LE(src + o::WindowNumber);
  item.AlignMark = GetInt16LE(src + o::AlignMark);
  item.Reserved65 = GetInt16LE(src + o::Reserved65);
  item.Pending = src[o::Pending];
  item.Selected = src[o::Selected];
  item.ChoicesFile = GetInt16LE(src + o::ChoicesFile);
  item.Reserved71 = GetInt16LE(src + o::Reserved71);
  item.TextLength = GetInt16LE(src + o::TextLength);
}

}  // namespace

void PackDiagramItemRecord(const TDiagramItemRecord& item, uint8_t* dst) {
  namespace o = diagram_item_offsets;
  // Also clears bytes 362 to 365, which lie between VarName and TextColor and belong to no field.
  std::memset(dst, 0, kDiagramItemRecordSize);
  PackHead(item, dst);
  PutShortString(dst + o::Text, item.Text, 255);
  PutShortString(dst + o::VarName, item.VarName, kDiagramVarNameLength);
  PutInt32LE(dst + o::TextColor, item.TextColor);
  PutInt32LE(dst + o::FillColor, item.FillColor);
  PutInt32LE(dst + o::ChoiceList, item.ChoiceList != nullptr ? 1 : 0);
  PutInt32LE(dst + o::ControlWidth, item.ControlWidth);
}

void UnpackDiagramItemRecord(const uint8_t* src, TDiagramItemRecord& item, TDiagramItemSlots* slots) {
  namespace o = diagram_item_offsets;
  UnpackHead(src, item);
  item.Text = GetShortString(src + o::Text, 255);
  item.VarName = GetShortString(src + o::VarName, kDiagramVarNameLength);
  item.TextColor = GetInt32LE(src + o::TextColor);
  item.FillColor = GetInt32LE(src + o::FillColor);
  item.ChoiceList.reset();
  item.ControlWidth = GetInt32LE(src + o::ControlWidth);
  // Read from the raw bytes, because the item's own pointers have just been reset.
  if (slots != nullptr) {
    slots->ControlFollows = GetInt32LE(src + o::Control) != 0;
    slots->ChoiceListFollows = GetInt32LE(src + o::ChoiceList) != 0;
  }
}

// The colours must be written after PackHead, which first puts SpareBounds in the same eight
// bytes. Storing a colour as one little-endian int32 gives the same bytes as two int16, low half
// first: 0xFFFFFF becomes FF FF FF 00.
void PackDiagramItemHead(const TDiagramItemRecord& item, uint8_t* dst) {
  namespace o = diagram_item_offsets;
  std::memset(dst, 0, kDiagramEntryHeadSize);
  PackHead(item, dst);
  // The colours travel as two int16 each, low half first.
  PutInt32LE(dst + o::SpareBounds, item.FillColor);
  PutInt32LE(dst + o::SpareBounds + 4, item.TextColor);
}

bool UnpackDiagramItemHead(const uint8_t* src, TDiagramItemRecord& item) {
  namespace o = diagram_item_offsets;
  // Leaves the colour bytes in SpareBounds as if they were a rectangle; they are decoded from src
  // below, and SpareBounds is then replaced by a copy of Bounds.
  UnpackHead(src, item);
  const int32_t fill = GetInt32LE(src + o::SpareBounds);
  // A colour is 00BBGGRR: a negative value is no colour at all (the "none"
  // of the colour pickers), shown as white.
  item.FillColor = fill < 0 ? 0xFFFFFF : fill;
  // Taken as stored: the replacement of negative values applies to the fill colour alone.
  item.TextColor = GetInt32LE(src + o::SpareBounds + 4);
  item.SpareBounds = item.Bounds;
  return GetInt32LE(src + o::Control) != 0;
}

// Gives every new group a separator that already carries its kind, which tells it apart from the
// grouped objects stored before it.
TDiagramGroup::TDiagramGroup() { Separator.ObjectKind = kGroupSeparatorKind; }

}  // namespace voq
