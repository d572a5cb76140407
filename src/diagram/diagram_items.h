#pragma once
// The Diagram window's item record (text, input and output items), the
// members of a diagram group, and their stored layouts: the 382-byte record
// the clipboard holds whole, and the 75-byte head a document stores before
// the item's text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/extended.h"
#include "model/small_rect.h"
#include "plots/plot_records.h"

namespace voq {

inline constexpr size_t kDiagramItemRecordSize = 382;
inline constexpr size_t kDiagramEntryHeadSize = 75;
inline constexpr size_t kDiagramVarNameLength = 30;

inline constexpr uint8_t kDiagramTextItem = 0;
inline constexpr uint8_t kDiagramInputItem = 1;
inline constexpr uint8_t kDiagramOutputItem = 2;
inline constexpr uint8_t kGroupSeparatorKind = 4;
inline constexpr uint8_t kFormattedTextObjectKind = 5;

// The drop-down list of a string input item: its entries ("shown//value"),
// the selected one is the item's ChoiceIndex, and its width in pixels.
struct TDiagramDropDown {
  std::vector<std::string> Entries;
  int32_t Width = 0;
  // The modification time of the entries file when it was last read (file
  // clock ticks); 0 never read.
  int64_t FileTime = 0;
};

struct TDiagramItemRecord {
  uint8_t Kind = kDiagramTextItem;  // 0 text, 1 input, 2 output
  int16_t VarIndex = 0;             // 1-based variable of the main program unit
  int16_t ChoiceIndex = 0;
  std::shared_ptr<TDiagramDropDown> Control;  // string inputs that use a list
  Extended Value = 0;
  TSmallRect Bounds{25, 50, 9999, 9999};
  TSmallRect SpareBounds{25, 50, 9999, 9999};
  int32_t FontHandle = 0;  // only while the item is drawn
  int16_t ColorIndex = 0;
  int16_t FontSize = 12;
  int16_t FontIndex = 0;
  int16_t FontStyle = 0;  // 1 bold, 2 italic, 4 underline
  int16_t FormatDisplay = 0;
  uint8_t Opaque = 1;
  uint8_t Framed = 0;
  uint8_t Movable = 1;
  uint8_t ShowUnits = 1;
  uint8_t ShowName = 1;
  uint8_t Orientation = 0;  // 0 horizontal, 1 vertical, 2 at Angle
  int16_t LabelWidth = 0;
  int16_t UnitsWidth = 0;
  int16_t Angle = 0;
  int16_t WindowNumber = 0;
  int16_t AlignMark = 0;
  int16_t Reserved65 = 0;
  uint8_t Pending = 0;
  uint8_t Selected = 0;
  int16_t ChoicesFile = 0;
  int16_t Reserved71 = 0;
  int16_t TextLength = 0;
  std::string Text;     // at most 255 characters
  std::string VarName;  // clipboard copies only; at most 30 characters
  int32_t TextColor = 0;
  int32_t FillColor = 0xFFFFFF;
  // Clipboard copies: the drop-down's entries and width.
  std::shared_ptr<TDiagramDropDown> ChoiceList;
  int32_t ControlWidth = 0;
};

namespace diagram_item_offsets {
inline constexpr size_t Kind = 0;
inline constexpr size_t VarIndex = 1;
inline constexpr size_t ChoiceIndex = 3;
inline constexpr size_t Control = 5;
inline constexpr size_t Value = 9;
inline constexpr size_t Bounds = 19;
inline constexpr size_t SpareBounds = 27;
inline constexpr size_t FontHandle = 35;
inline constexpr size_t ColorIndex = 39;
inline constexpr size_t FontSize = 41;
inline constexpr size_t FontIndex = 43;
inline constexpr size_t FontStyle = 45;
inline constexpr size_t FormatDisplay = 47;
inline constexpr size_t Opaque = 49;
inline constexpr size_t Framed = 50;
inline constexpr size_t Movable = 51;
inline constexpr size_t ShowUnits = 52;
inline constexpr size_t ShowName = 53;
inline constexpr size_t Orientation = 54;
inline constexpr size_t LabelWidth = 55;
inline constexpr size_t UnitsWidth = 57;
inline constexpr size_t Angle = 59;
inline constexpr size_t WindowNumber = 61;
inline constexpr size_t AlignMark = 63;
inline constexpr size_t Reserved65 = 65;
inline constexpr size_t Pending = 67;
inline constexpr size_t Selected = 68;
inline constexpr size_t ChoicesFile = 69;
inline constexpr size_t Reserved71 = 71;
inline constexpr size_t TextLength = 73;
inline constexpr size_t Text = 75;
inline constexpr size_t VarName = 331;
inline constexpr size_t TextColor = 366;
inline constexpr size_t FillColor = 370;
inline constexpr size_t ChoiceList = 374;
inline constexpr size_t ControlWidth = 378;
}  // namespace diagram_item_offsets

// What the pointer slots of a stored record said: only whether something
// followed, never an address (a record from a file or another process
// carries values that mean nothing here).
struct TDiagramItemSlots {
  bool ControlFollows = false;
  bool ChoiceListFollows = false;
};

// dst receives kDiagramItemRecordSize bytes; the Control and ChoiceList
// slots hold 1 when present, FontHandle 0.
void PackDiagramItemRecord(const TDiagramItemRecord& item, uint8_t* dst);
// Every field from src; Control, ChoiceList null and FontHandle 0 whatever
// the bytes say; slots (when given) tells which pointers were set.
void UnpackDiagramItemRecord(const uint8_t* src, TDiagramItemRecord& item, TDiagramItemSlots* slots = nullptr);

// The 75-byte head a document stores for an item: the record's first 75
// bytes with the fill colour (27, as two int16) and the text colour (31) in
// place of SpareBounds, the drop-down flag at 5, FontHandle 0.
void PackDiagramItemHead(const TDiagramItemRecord& item, uint8_t* dst);
// The head's fields into item (Text and the fields after it untouched).
// A fill colour read as a negative number is white. Returns whether the
// drop-down flag is set.
bool UnpackDiagramItemHead(const uint8_t* src, TDiagramItemRecord& item);

// The members of a diagram group, in the order they are stored: the grouped
// graphic objects, one separator record (kind 4), then the grouped items.
struct TDiagramGroup {
  std::vector<TGraphicObjectRecord> Objects;
  TGraphicObjectRecord Separator;
  std::vector<std::unique_ptr<TDiagramItemRecord>> Items;
  TDiagramGroup();
};

// A formatted-text object's content as stored: the rich-text stream, kept
// until the object's editor reads it.
struct TDiagramRichText {
  std::vector<uint8_t> Stream;
};

}  // namespace voq
