#include "diagram/diagram_items.h"

#include <cstring>

namespace voq {

namespace {

void PutInt16(uint8_t* dst, int32_t v) {
  const auto u = static_cast<uint16_t>(v);
  dst[0] = static_cast<uint8_t>(u & 0xFF);
  dst[1] = static_cast<uint8_t>(u >> 8);
}

int16_t GetInt16(const uint8_t* src) { return static_cast<int16_t>(uint16_t(src[0]) | uint16_t(src[1]) << 8); }

void PutInt32(uint8_t* dst, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) dst[k] = static_cast<uint8_t>((u >> (8 * k)) & 0xFF);
}

int32_t GetInt32(const uint8_t* src) {
  uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(src[k]) << (8 * k);
  return static_cast<int32_t>(u);
}

void PutRect(uint8_t* dst, const TSmallRect& r) {
  PutInt16(dst + 0, r.Left);
  PutInt16(dst + 2, r.Top);
  PutInt16(dst + 4, r.Right);
  PutInt16(dst + 6, r.Bottom);
}

TSmallRect GetRect(const uint8_t* src) {
  return TSmallRect{GetInt16(src), GetInt16(src + 2), GetInt16(src + 4), GetInt16(src + 6)};
}

// A string[capacity] field: the length byte (cut at capacity), the
// characters, zeros to the end of the field.
void PutShortString(uint8_t* dst, const std::string& s, size_t capacity) {
  const size_t n = s.size() < capacity ? s.size() : capacity;
  std::memset(dst, 0, capacity + 1);
  dst[0] = static_cast<uint8_t>(n);
  std::memcpy(dst + 1, s.data(), n);
}

std::string GetShortString(const uint8_t* src, size_t capacity) {
  const size_t n = src[0] < capacity ? src[0] : capacity;
  return std::string(reinterpret_cast<const char*>(src + 1), n);
}

// The head's 75 bytes, shared by the record and the document head.
void PackHead(const TDiagramItemRecord& item, uint8_t* dst) {
  namespace o = diagram_item_offsets;
  dst[o::Kind] = item.Kind;
  PutInt16(dst + o::VarIndex, item.VarIndex);
  PutInt16(dst + o::ChoiceIndex, item.ChoiceIndex);
  PutInt32(dst + o::Control, item.Control != nullptr ? 1 : 0);
  PackExtended(dst + o::Value, item.Value);
  PutRect(dst + o::Bounds, item.Bounds);
  PutRect(dst + o::SpareBounds, item.SpareBounds);
  PutInt32(dst + o::FontHandle, 0);
  PutInt16(dst + o::ColorIndex, item.ColorIndex);
  PutInt16(dst + o::FontSize, item.FontSize);
  PutInt16(dst + o::FontIndex, item.FontIndex);
  PutInt16(dst + o::FontStyle, item.FontStyle);
  PutInt16(dst + o::FormatDisplay, item.FormatDisplay);
  dst[o::Opaque] = item.Opaque;
  dst[o::Framed] = item.Framed;
  dst[o::Movable] = item.Movable;
  dst[o::ShowUnits] = item.ShowUnits;
  dst[o::ShowName] = item.ShowName;
  dst[o::Orientation] = item.Orientation;
  PutInt16(dst + o::LabelWidth, item.LabelWidth);
  PutInt16(dst + o::UnitsWidth, item.UnitsWidth);
  PutInt16(dst + o::Angle, item.Angle);
  PutInt16(dst + o::WindowNumber, item.WindowNumber);
  PutInt16(dst + o::AlignMark, item.AlignMark);
  PutInt16(dst + o::Reserved65, item.Reserved65);
  dst[o::Pending] = item.Pending;
  dst[o::Selected] = item.Selected;
  PutInt16(dst + o::ChoicesFile, item.ChoicesFile);
  PutInt16(dst + o::Reserved71, item.Reserved71);
  PutInt16(dst + o::TextLength, item.TextLength);
}

void UnpackHead(const uint8_t* src, TDiagramItemRecord& item) {
  namespace o = diagram_item_offsets;
  item.Kind = src[o::Kind];
  item.VarIndex = GetInt16(src + o::VarIndex);
  item.ChoiceIndex = GetInt16(src + o::ChoiceIndex);
  item.Control.reset();
  item.Value = UnpackExtended(src + o::Value);
  item.Bounds = GetRect(src + o::Bounds);
  item.SpareBounds = GetRect(src + o::SpareBounds);
  item.FontHandle = 0;
  item.ColorIndex = GetInt16(src + o::ColorIndex);
  item.FontSize = GetInt16(src + o::FontSize);
  item.FontIndex = GetInt16(src + o::FontIndex);
  item.FontStyle = GetInt16(src + o::FontStyle);
  item.FormatDisplay = GetInt16(src + o::FormatDisplay);
  item.Opaque = src[o::Opaque];
  item.Framed = src[o::Framed];
  item.Movable = src[o::Movable];
  item.ShowUnits = src[o::ShowUnits];
  item.ShowName = src[o::ShowName];
  item.Orientation = src[o::Orientation];
  item.LabelWidth = GetInt16(src + o::LabelWidth);
  item.UnitsWidth = GetInt16(src + o::UnitsWidth);
  item.Angle = GetInt16(src + o::Angle);
  item.WindowNumber = GetInt16(src + o::WindowNumber);
  item.AlignMark = GetInt16(src + o::AlignMark);
  item.Reserved65 = GetInt16(src + o::Reserved65);
  item.Pending = src[o::Pending];
  item.Selected = src[o::Selected];
  item.ChoicesFile = GetInt16(src + o::ChoicesFile);
  item.Reserved71 = GetInt16(src + o::Reserved71);
  item.TextLength = GetInt16(src + o::TextLength);
}

}  // namespace

void PackDiagramItemRecord(const TDiagramItemRecord& item, uint8_t* dst) {
  namespace o = diagram_item_offsets;
  std::memset(dst, 0, kDiagramItemRecordSize);
  PackHead(item, dst);
  PutShortString(dst + o::Text, item.Text, 255);
  PutShortString(dst + o::VarName, item.VarName, kDiagramVarNameLength);
  PutInt32(dst + o::TextColor, item.TextColor);
  PutInt32(dst + o::FillColor, item.FillColor);
  PutInt32(dst + o::ChoiceList, item.ChoiceList != nullptr ? 1 : 0);
  PutInt32(dst + o::ControlWidth, item.ControlWidth);
}

void UnpackDiagramItemRecord(const uint8_t* src, TDiagramItemRecord& item, TDiagramItemSlots* slots) {
  namespace o = diagram_item_offsets;
  UnpackHead(src, item);
  item.Text = GetShortString(src + o::Text, 255);
  item.VarName = GetShortString(src + o::VarName, kDiagramVarNameLength);
  item.TextColor = GetInt32(src + o::TextColor);
  item.FillColor = GetInt32(src + o::FillColor);
  item.ChoiceList.reset();
  item.ControlWidth = GetInt32(src + o::ControlWidth);
  if (slots != nullptr) {
    slots->ControlFollows = GetInt32(src + o::Control) != 0;
    slots->ChoiceListFollows = GetInt32(src + o::ChoiceList) != 0;
  }
}

void PackDiagramItemHead(const TDiagramItemRecord& item, uint8_t* dst) {
  namespace o = diagram_item_offsets;
  std::memset(dst, 0, kDiagramEntryHeadSize);
  PackHead(item, dst);
  // The colours travel as two int16 each, low half first.
  PutInt32(dst + o::SpareBounds, item.FillColor);
  PutInt32(dst + o::SpareBounds + 4, item.TextColor);
}

bool UnpackDiagramItemHead(const uint8_t* src, TDiagramItemRecord& item) {
  namespace o = diagram_item_offsets;
  UnpackHead(src, item);
  const int32_t fill = GetInt32(src + o::SpareBounds);
  // A colour is 00BBGGRR: a negative value is no colour at all (the "none"
  // of the colour pickers), shown as white.
  item.FillColor = fill < 0 ? 0xFFFFFF : fill;
  item.TextColor = GetInt32(src + o::SpareBounds + 4);
  item.SpareBounds = item.Bounds;
  return GetInt32(src + o::Control) != 0;
}

TDiagramGroup::TDiagramGroup() { Separator.ObjectKind = kGroupSeparatorKind; }

}  // namespace voq
