#include "documents/diagram_section.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/search_path.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "diagram/diagram_model.h"
#include "diagram/diagram_state.h"
#include "diagram/formatted_text.h"
#include "diagram/hot_areas.h"
#include "documents/document_bytes.h"
#include "documents/document_version.h"
#include "documents/documents_state.h"
#include "documents/older_navigation_buttons.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "output/palette.h"
#include "model/store_state.h"

namespace voq {

using namespace docbytes;

namespace {

// Nested groups deeper than this are taken as a damaged file rather than
// followed (each level costs a frame of the reader).
constexpr int kMaxGroupDepth = 64;
constexpr int32_t kPictureFollows = 16;
// An item's text is a string[255]; a choice entry's word 73 counts one
// byte more.
constexpr int32_t kMaxTextLength = 255;
constexpr int32_t kMaxEntryLength = 256;
// The graphic object record of files before 5.5.
constexpr size_t kOldDiagramObjectSize = 67;

// The entry also holds the variable (offset 1), the choice (3) and the
// number of choices (65), which this file passes on unread.
namespace entry {
constexpr size_t Kind = 0;
constexpr size_t Rect = 19;
constexpr size_t Spare = 27;
constexpr size_t Window = 61;
constexpr size_t Hidden = 67;
constexpr size_t TextLength = 73;
}  // namespace entry

bool Damaged() {
  SetCalcError(kMsgUnexpectedIOError, "100");
  return false;
}

bool OutOfMemory() {
  SetCalcError(kMsgUnexpectedIOError, "777");
  return false;
}

// --- Writing -----------------------------------------------------------------------

int16_t Renumbered(int32_t number, const std::vector<int16_t>& newNumbers) {
  return number >= 1 && size_t(number) < newNumbers.size() ? newNumbers[size_t(number)] : int16_t(0);
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
  out.push_back(uint8_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// The drop-down's entries after its item: kind 0 at left -100, hidden,
// word 73 one more than the text, and one byte more after it.
void PutChoiceEntry(std::vector<uint8_t>& out, const std::string& choice) {
  const std::string text = choice.substr(0, kMaxTextLength);
  uint8_t head[kDiagramEntryHeadSize] = {};
  Set16(head + entry::Rect, -100);
  Set16(head + entry::Spare, -100);
  head[entry::Hidden] = 1;
  Set16(head + entry::TextLength, int32_t(text.size()) + 1);
  out.insert(out.end(), head, head + kDiagramEntryHeadSize);
  PutText(out, text);
  out.push_back(0);
}

// An item and its choices; returns the number of entries written.
int32_t PutItemEntry(std::vector<uint8_t>& out, const TDiagramItemRecord& original,
                     const std::vector<int16_t>* newNumbers, size_t* lastEntryAt = nullptr) {
  TDiagramItemRecord item = original;
  if (newNumbers != nullptr && (item.Kind == kDiagramInputItem || item.Kind == kDiagramOutputItem)) {
    const int16_t renumbered = Renumbered(item.VarIndex, *newNumbers);
    if (renumbered > 0) {
      item.VarIndex = renumbered;
    } else {
      item.Kind = kDiagramTextItem;  // shows no variable any more
    }
  }
  const TDiagramDropDown* dropDown = item.Control.get();
  // A drop-down item's own text is "1": its choices follow.
  const std::string text = dropDown != nullptr ? std::string(1, '1') : item.Text.substr(0, kMaxTextLength);
  if (dropDown != nullptr) {
    item.Reserved65 = int16_t(dropDown->Entries.size());
  }
  item.TextLength = int16_t(text.size());
  uint8_t head[kDiagramEntryHeadSize];
  PackDiagramItemHead(item, head);
  if (lastEntryAt != nullptr) *lastEntryAt = out.size();
  out.insert(out.end(), head, head + kDiagramEntryHeadSize);
  PutText(out, text);
  if (dropDown == nullptr) return 1;
  for (const std::string& choice : dropDown->Entries) {
    if (lastEntryAt != nullptr) *lastEntryAt = out.size();
    PutChoiceEntry(out, choice);
  }
  return 1 + int32_t(dropDown->Entries.size());
}

void PutObjectList(std::vector<uint8_t>& out, const std::vector<TGraphicObjectRecord>& objects,
                   const TDiagramGroup* group, const std::vector<int16_t>* newNumbers) {
  const size_t countAt = out.size();
  Put16(out, 0);
  int32_t count = 0;
  for (const TGraphicObjectRecord& object : objects) {
    uint8_t b[kGraphicObjectRecordSize];
    PackGraphicObjectRecord(object, b);
    out.insert(out.end(), b, b + kGraphicObjectRecordSize);
    ++count;
    if (object.GroupItems != nullptr)
      PutObjectList(out, object.GroupItems->Objects, object.GroupItems.get(), newNumbers);
    if (object.ObjectKind == kPictureObjectKind) {
      Put32(out, int32_t(object.Picture.size()));
      out.insert(out.end(), object.Picture.begin(), object.Picture.end());
    } else if (object.ObjectKind == kFormattedTextObjectKind) {
      const std::vector<uint8_t> none;
      const std::vector<uint8_t>& stream = object.RichText != nullptr ? object.RichText->Stream : none;
      Put32(out, int32_t(stream.size()));
      out.insert(out.end(), stream.begin(), stream.end());
    }
  }
  if (group != nullptr) {
    uint8_t b[kGraphicObjectRecordSize];
    PackGraphicObjectRecord(group->Separator, b);
    b[graphic_object_offsets::ObjectKind] = kGroupSeparatorKind;
    out.insert(out.end(), b, b + kGraphicObjectRecordSize);
    ++count;
    for (const auto& item : group->Items) count += PutItemEntry(out, *item, newNumbers);
  }
  Set16(out.data() + countAt, count);
}

// --- Reading -----------------------------------------------------------------------

// A kept entry: its head, text and, for a hot-area picture, the picture
// block after the text.
bool SkipPictureBlock(Cursor& in) {
  if (!in.Has(4)) return false;
  const int32_t marker = Get32(in.Here());
  in.pos += 4;
  if (marker == 0) return true;
  if (marker != kPictureFollows || !in.Has(12)) return false;
  const int32_t s = Get32(in.Here() + 8);
  in.pos += 12;
  if (s < 0 || !in.Has(size_t(s))) return false;
  in.pos += size_t(s);
  return true;
}

// The picture block of hot area n from the file files before 5.5 kept it
// in, beside the document; no picture (int32 0) when there is no such file
// or it holds no block.
std::vector<uint8_t> SeparatePictureBlock(int32_t n) {
  std::vector<uint8_t> none(4, 0);
  const std::string& document = ReadingFileName();
  if (document.empty()) return none;
  const size_t slash = document.find_last_of("/\\");
  std::string name = slash == std::string::npos ? document : document.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  name = UpperCaseByLocale(name);
  const std::string folder = slash == std::string::npos ? std::string() : document.substr(0, slash + 1);
  std::vector<uint8_t> block;
  if (ReadFileBytes(folder + name + "_" + std::to_string(n) + ".WMF", block) != 0) return none;
  Cursor check{block.data(), block.size(), 0};
  if (!SkipPictureBlock(check) || check.pos != block.size()) return none;
  return block;
}

void KeptTextToShortString(TDiagramKeptEntry& kept);

// hotArea: the number of the hot area whose entries are being read.
bool ReadKeptEntry(Cursor& in, TDiagramKeptEntry& kept, int32_t hotArea = 0) {
  const size_t start = in.pos;
  if (!in.Has(kDiagramEntryHeadSize)) return false;
  const int32_t length = Get16(in.Here() + entry::TextLength);
  const int32_t window = Get16(in.Here() + entry::Window);
  if (length < 0 || length > kMaxEntryLength) return false;
  in.pos += kDiagramEntryHeadSize;
  if (!in.Has(size_t(length) + 1)) return false;
  in.pos += size_t(length) + 1;
  const bool separatePicture = window == -2 && ReadingBefore("5.5");
  if (window == -2 && !separatePicture && !SkipPictureBlock(in)) return false;
  kept.assign(in.data + start, in.data + in.pos);
  KeptTextToShortString(kept);
  if (separatePicture) {
    const std::vector<uint8_t> block = SeparatePictureBlock(hotArea);
    kept.insert(kept.end(), block.begin(), block.end());
  }
  return true;
}

// The text after a head whose word 73 is length: a short string of at
// most length characters in length + 1 bytes.
std::string TextAfterHead(const Cursor& in, int32_t length) {
  const uint8_t* s = in.Here();
  if (ReadingBefore("4.202")) {
    // Files before 4.202 kept the text zero-terminated in the same bytes.
    const size_t room = size_t(length) + 1;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(s, 0, room));
    return std::string(reinterpret_cast<const char*>(s), zero != nullptr ? size_t(zero - s) : room);
  }
  const size_t n = std::min<size_t>(s[0], size_t(length));
  return std::string(reinterpret_cast<const char*>(s + 1), n);
}

// A kept entry of a file before 4.202: its zero-terminated text in today's
// form, a length byte and the characters, in the same bytes.
void KeptTextToShortString(TDiagramKeptEntry& kept) {
  if (!ReadingBefore("4.202") || kept.size() < kDiagramEntryHeadSize + 1) return;
  const int32_t length = Get16(kept.data() + entry::TextLength);
  const size_t room = std::min(size_t(std::max(length, 0)) + 1, kept.size() - kDiagramEntryHeadSize);
  uint8_t* text = kept.data() + kDiagramEntryHeadSize;
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(text, 0, room));
  const size_t n = std::min(zero != nullptr ? size_t(zero - text) : room, room - 1);
  std::memmove(text + 1, text, n);
  text[0] = uint8_t(n);
}

// An item entry and, for a drop-down, its choice entries; entriesLeft is
// what the count still allows and is lowered by every entry read.
bool ReadItemEntry(Cursor& in, int32_t& entriesLeft, std::unique_ptr<TDiagramItemRecord>& out,
                   bool oldTextEscapes) {
  if (!in.Has(kDiagramEntryHeadSize)) return false;
  auto item = std::make_unique<TDiagramItemRecord>();
  const bool hasDropDown = UnpackDiagramItemHead(in.Here(), *item);
  const int32_t length = item->TextLength;
  if (length < 0 || length > kMaxTextLength) return false;
  in.pos += kDiagramEntryHeadSize;
  if (!in.Has(size_t(length) + 1)) return false;
  item->Text = TextAfterHead(in, length);
  in.pos += size_t(length) + 1;
  --entriesLeft;
  const int32_t choices = item->Reserved65;
  item->Reserved65 = 0;
  // Measured at the first drawing.
  item->Bounds.Right = 9999;
  item->Bounds.Bottom = 9999;
  item->Pending = 0;
  item->Selected = 0;
  if (item->Kind == kDiagramTextItem && oldTextEscapes) {
    for (size_t at = item->Text.find("\\n"); at != std::string::npos; at = item->Text.find("\\n", at + 1))
      item->Text.erase(at + 1, 1);
  }
  if (hasDropDown) {
    if (choices < 0 || choices > entriesLeft) return false;
    auto dropDown = std::make_shared<TDiagramDropDown>();
    for (int32_t k = 0; k < choices; ++k) {
      if (!in.Has(kDiagramEntryHeadSize)) return false;
      const int32_t choiceLength = Get16(in.Here() + entry::TextLength);
      if (choiceLength < 0 || choiceLength > kMaxEntryLength) return false;
      in.pos += kDiagramEntryHeadSize;
      if (!in.Has(size_t(choiceLength) + 1)) return false;
      std::string choice = TextAfterHead(in, choiceLength);
      in.pos += size_t(choiceLength) + 1;
      const size_t slashes = choice.find("//");
      if (slashes != std::string::npos) {
        std::string value = choice.substr(slashes + 2);
        LocalizeDecimalSeparator(value);
        choice.resize(slashes + 2);
        choice.append(value);
      }
      dropDown->Entries.push_back(std::move(choice));
      --entriesLeft;
    }
    item->Control = std::move(dropDown);
  }
  out = std::move(item);
  return true;
}

bool ReadPictureBlock(Cursor& in, std::unique_ptr<TDiagramPicture>& picture) {
  if (!in.Has(4)) return Damaged();
  const int32_t marker = Get32(in.Here());
  in.pos += 4;
  if (marker == 0) return true;
  if (marker != kPictureFollows || !in.Has(12)) return Damaged();
  const uint8_t* d = in.Here();
  const int32_t s = Get32(d + 8);
  if (s < 0 || !in.Has(12 + size_t(s))) return Damaged();
  // The descriptor and the bits: without memory for either the section
  // ends with 777, so that no later section is read from the wrong place.
  if (DocumentsState.Seams.PictureProbe != nullptr && !DocumentsState.Seams.PictureProbe(size_t(s)))
    return OutOfMemory();
  try {
    picture = std::make_unique<TDiagramPicture>();
    picture->MappingMode = Get16(d);
    picture->XExtent = Get16(d + 2);
    picture->YExtent = Get16(d + 4);
    picture->Reserved = Get16(d + 6);
    picture->Bits.assign(d + 12, d + 12 + s);
  } catch (const std::bad_alloc&) {
    picture.reset();
    return OutOfMemory();
  }
  in.pos += 12 + size_t(s);
  return true;
}

enum class TEntryPlace { Fixed, Item, HotArea, Button, Help };

TEntryPlace PlaceOf(const uint8_t* head) {
  const uint8_t kind = head[entry::Kind];
  const int32_t window = Get16(head + entry::Window);
  if (window <= -1 && window >= -3) return TEntryPlace::HotArea;
  switch (kind) {
    case 3:
      return window == 0 ? TEntryPlace::Fixed : TEntryPlace::HotArea;
    case 5:
    case 8:
      return TEntryPlace::Fixed;
    case 4:
    case 7:
    case 9:
      return TEntryPlace::Button;
    case 6:
      return TEntryPlace::Help;
    default:
      return TEntryPlace::Item;
  }
}

struct TReadObjects {
  std::vector<TGraphicObjectRecord> objects;
  std::vector<std::unique_ptr<TDiagramItemRecord>> items;
};

bool ReadObjectList(Cursor& in, std::vector<TGraphicObjectRecord>& objects,
                    std::vector<std::unique_ptr<TDiagramItemRecord>>& items, TGraphicObjectRecord* separator,
                    int depth) {
  if (depth > kMaxGroupDepth || !in.Has(2)) return false;
  int32_t g = Get16(in.Here());
  in.pos += 2;
  // Each element takes at least an old object record or an item's head.
  const size_t least = std::min<size_t>(kDiagramEntryHeadSize + 1, kOldDiagramObjectSize);
  if (g < 0 || size_t(g) > in.Remaining() / least) return false;
  bool separated = false;
  while (g > 0) {
    if (separated) {
      std::unique_ptr<TDiagramItemRecord> item;
      if (!ReadItemEntry(in, g, item, false)) return false;
      items.push_back(std::move(item));
      continue;
    }
    --g;
    // Files before 5.5 stored 67-byte objects; up to 6.12 groups kept no
    // members and no items.
    const size_t recordSize = ReadingBefore("5.5") ? kOldDiagramObjectSize : kGraphicObjectRecordSize;
    const bool groups = !ReadingUpTo("6.12");
    if (!in.Has(recordSize)) return false;
    uint8_t raw[kGraphicObjectRecordSize] = {};
    std::memcpy(raw, in.Here(), recordSize);
    TGraphicObjectRecord object;
    UnpackGraphicObjectRecord(raw, object);
    const bool hasMembers = groups && Get32(raw + graphic_object_offsets::GroupItems) != 0;
    in.pos += recordSize;
    // Before groups no object had the separator's kind and nothing draws
    // one; kept, it would be written where the reader takes it for a
    // group's separator and reads the objects after it as items.
    if (!groups && object.ObjectKind == kGroupSeparatorKind) continue;
    if (groups && object.ObjectKind == kGroupSeparatorKind) {
      separated = true;
      if (separator != nullptr) *separator = object;
      continue;
    }
    if (hasMembers) {
      auto group = std::make_shared<TDiagramGroup>();
      if (!ReadObjectList(in, group->Objects, group->Items, &group->Separator, depth + 1)) return false;
      object.GroupItems = std::move(group);
    }
    if (object.ObjectKind == kPictureObjectKind || object.ObjectKind == kFormattedTextObjectKind) {
      if (!in.Has(4)) return false;
      const int32_t s = Get32(in.Here());
      in.pos += 4;
      if (s < 0 || !in.Has(size_t(s))) return false;
      std::vector<uint8_t> stream(in.Here(), in.Here() + s);
      in.pos += size_t(s);
      if (object.ObjectKind == kPictureObjectKind) {
        object.Picture = std::move(stream);
      } else {
        object.RichText = std::make_shared<TDiagramRichText>();
        object.RichText->Stream = std::move(stream);
      }
    }
    objects.push_back(std::move(object));
  }
  return true;
}

// A placeable metafile header before the stored 16-bit metafile bits, so
// that the picture object carries a stream that says its own size: the
// bounding box is the picture's extents in units of 1/2438 inch (25.4 x 96:
// an extent of 25.4 units is one pixel at 96 dots per inch), and the
// checksum is the XOR of the header's first ten words.
std::vector<uint8_t> PlaceableMetafile(const TDiagramPicture& picture, int32_t width, int32_t height) {
  std::vector<uint8_t> out;
  Put32(out, int32_t(0x9AC6CDD7u));
  Put16(out, 0);  // handle
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, std::abs(int32_t(picture.XExtent)) > 0 ? std::abs(int32_t(picture.XExtent)) : width);
  Put16(out, std::abs(int32_t(picture.YExtent)) > 0 ? std::abs(int32_t(picture.YExtent)) : height);
  Put16(out, 2438);
  Put32(out, 0);
  uint16_t sum = 0;
  for (size_t k = 0; k < 20; k += 2) sum ^= uint16_t(out[k] | out[k + 1] << 8);
  Put16(out, sum);
  out.insert(out.end(), picture.Bits.begin(), picture.Bits.end());
  return out;
}

}  // namespace

void SetDiagramPictureAllocationProbe(DiagramPictureAllocationProbe probe) {
  DocumentsState.Seams.PictureProbe = probe;
}

void WriteDiagramEntrySection(std::vector<uint8_t>& out, const std::vector<int16_t>* newNumbers) {
  const TDiagramPicture* picture = DiagramState.MainDiagram.BackgroundPicture.get();
  if (picture == nullptr || DiagramState.DiagramRedrawPending) {
    Put32(out, 0);
  } else {
    Put32(out, kPictureFollows);
    Put16(out, picture->MappingMode);
    Put16(out, picture->XExtent);
    Put16(out, picture->YExtent);
    Put16(out, picture->Reserved);
    Put32(out, int32_t(picture->Bits.size()));
    out.insert(out.end(), picture->Bits.begin(), picture->Bits.end());
  }
  const size_t countAt = out.size();
  Put16(out, 0);
  int32_t count = 0;
  size_t lastEntryAt = out.size();
  auto put = [&](const TDiagramKeptEntry& e) {
    lastEntryAt = out.size();
    out.insert(out.end(), e.begin(), e.end());
    ++count;
  };
  // The main window's fixed buttons first; Save and Load are made from
  // the Calculate entry.
  const TDiagramKeptEntry calc = PackCalcButtonEntry(DiagramState.MainDiagram.CalcButton);
  put(calc);
  put(PackInputsButtonEntry(kSaveButtonEntry, DiagramState.MainDiagram.SaveButton, calc));
  put(PackInputsButtonEntry(kLoadButtonEntry, DiagramState.MainDiagram.LoadButton, calc));
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    count += PutItemEntry(out, *item, newNumbers, &lastEntryAt);
  for (size_t i = 0; i < DiagramState.MainDiagram.HotAreaList.size(); ++i)
    for (const TDiagramKeptEntry& e : HotAreaEntries(DiagramState.MainDiagram.HotAreaList[i], int32_t(i + 1))) put(e);
  for (const TPlotButtonRecord& b : DiagramState.MainDiagram.ButtonList) put(PackPlotButtonEntry(b));
  // Every Help entry is made from the entry written before the first one.
  const TDiagramKeptEntry copied(
      out.begin() + std::ptrdiff_t(lastEntryAt),
      out.begin() + std::ptrdiff_t(std::min(out.size(), lastEntryAt + kDiagramEntryHeadSize)));
  for (const THelpButtonRecord& b : DiagramState.MainDiagram.HelpButtons) put(PackHelpButtonEntry(b, copied));
  Set16(out.data() + countAt, count);
}

bool ReadDiagramEntrySection(const uint8_t* data, size_t size, size_t& pos, bool oldTextEscapes,
                             bool noParentWindows) {
  Cursor in{data, size, pos};
  std::unique_ptr<TDiagramPicture> picture;
  if (!ReadPictureBlock(in, picture)) return false;
  // Files before 4.07 held the picture alone.
  int32_t e = 0;
  if (!ReadingBefore("4.07")) {
    if (!in.Has(2)) return Damaged();
    e = Get16(in.Here());
    in.pos += 2;
    if (e < 0 || size_t(e) > in.Remaining() / (kDiagramEntryHeadSize + 1)) return Damaged();
  }
  TDiagramContent read;
  // A file without a fixed button's entry keeps that button's defaults.
  ResetDiagramFixedButtons(read);
  read.HelpButtons.clear();
  try {
    while (e > 0) {
      if (!in.Has(kDiagramEntryHeadSize)) return Damaged();
      const TEntryPlace place = PlaceOf(in.Here());
      if (place == TEntryPlace::Item) {
        std::unique_ptr<TDiagramItemRecord> item;
        if (!ReadItemEntry(in, e, item, oldTextEscapes)) return Damaged();
        read.ItemList.push_back(std::move(item));
        continue;
      }
      TDiagramKeptEntry kept;
      if (!ReadKeptEntry(in, kept, int32_t(read.HotAreaList.size()))) return Damaged();
      --e;
      switch (place) {
        case TEntryPlace::Fixed: {
          const uint8_t kind = kept[entry::Kind];
          const bool ok =
              kind == kCalcButtonEntry
                  ? UnpackCalcButtonEntry(kept, read.CalcButton)
                  : UnpackInputsButtonEntry(kept, kind == kSaveButtonEntry ? read.SaveButton : read.LoadButton);
          if (!ok) return Damaged();
          break;
        }
        case TEntryPlace::HotArea:
          // A hot-area entry starts a hot area; the child window's other
          // entries follow it. Entries before any hot area name no window
          // and are dropped.
          if (Get16(kept.data() + entry::Window) == -1) {
            THotAreaRecord area;
            if (!UnpackHotAreaEntry(kept, area)) return Damaged();
            read.HotAreaList.push_back(std::move(area));
          } else if (!read.HotAreaList.empty()) {
            if (!TakeChildWindowEntry(read.HotAreaList.back(), std::move(kept))) return Damaged();
          }
          break;
        case TEntryPlace::Button: {
          // The hot areas come before the buttons: a button of a window not
          // read goes to the main window, or is dropped if it prints it.
          TPlotButtonRecord b;
          if (UnpackPlotButtonEntry(kept, int32_t(read.HotAreaList.size()), b)) read.ButtonList.push_back(std::move(b));
          break;
        }
        default: {
          THelpButtonRecord b;
          if (!UnpackHelpButtonEntry(kept, b)) return Damaged();
          read.HelpButtons.push_back(std::move(b));
          break;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
  // A hot area must lie in a window of this file, or it could never be
  // opened.
  for (THotAreaRecord& area : read.HotAreaList) {
    if (noParentWindows || area.ParentWindow < 0 || size_t(area.ParentWindow) > read.HotAreaList.size())
      area.ParentWindow = 0;
    // The child windows' tool bars came with 4.884.
    if (ReadingBefore("4.884")) {
      area.ToolBarVisible = false;
      area.ToolBarLeft = 15;
      area.ToolBarTop = 15;
    }
    PlaceOlderNavigationButtons(area);
  }
  // Up to 5.15 items were drawn on white in a palette colour.
  if (ReadingUpTo("5.15")) {
    for (auto& item : read.ItemList) {
      item->FillColor = 0xFFFFFF;
      item->TextColor = int32_t(PaletteColor(item->ColorIndex));
    }
  }
  DisposeDiagramText(DiagramState.MainDiagram.ItemList);
  DiagramState.MainDiagram.ItemList = std::move(read.ItemList);
  DiagramState.MainDiagram.CalcButton = std::move(read.CalcButton);
  DiagramState.MainDiagram.SaveButton = std::move(read.SaveButton);
  DiagramState.MainDiagram.LoadButton = std::move(read.LoadButton);
  DiagramState.MainDiagram.HotAreaList = std::move(read.HotAreaList);
  DiagramState.MainDiagram.ButtonList = std::move(read.ButtonList);
  DiagramState.MainDiagram.HelpButtons = std::move(read.HelpButtons);
  DiagramState.MainDiagram.BackgroundPicture = std::move(picture);
  if (DiagramState.MainDiagram.BackgroundPicture != nullptr) DiagramState.DiagramRedrawPending = false;
  pos = in.pos;
  return true;
}

void WriteDiagramObjectSection(std::vector<uint8_t>& out, const std::vector<int16_t>* newNumbers) {
  if (DiagramState.Seams.StoreFormattedTextEdits) DiagramState.Seams.StoreFormattedTextEdits();
  PutObjectList(out, DiagramState.MainDiagram.ObjectList, nullptr, newNumbers);
}

bool ReadDiagramObjectSection(const uint8_t* data, size_t size, size_t& pos) {
  Cursor in{data, size, pos};
  TReadObjects read;
  try {
    if (!ReadObjectList(in, read.objects, read.items, nullptr, 0)) return Damaged();
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
  DiagramState.MainDiagram.ObjectList = std::move(read.objects);
  // Items after a separator at the top level belong to no group: they are
  // items of the main list.
  for (auto& item : read.items) DiagramState.MainDiagram.ItemList.push_back(std::move(item));
  pos = in.pos;
  return true;
}

void FinishDiagramRead() {
  if (std::unique_ptr<TDiagramPicture> picture = std::move(DiagramState.MainDiagram.BackgroundPicture)) {
    TGraphicObjectRecord object;
    object.ObjectKind = kPictureObjectKind;
    const int32_t width = int32_t(std::lround(std::abs(double(picture->XExtent)) / 25.4));
    const int32_t height = int32_t(std::lround(std::abs(double(picture->YExtent)) / 25.4));
    object.ObjectRect = {DiagramState.MainDiagram.PictureOriginX, DiagramState.MainDiagram.PictureOriginY,
                         int16_t(DiagramState.MainDiagram.PictureOriginX + width),
                         int16_t(DiagramState.MainDiagram.PictureOriginY + height)};
    object.OwnerNumber = 0;
    object.Picture = PlaceableMetafile(*picture, width, height);
    DiagramState.MainDiagram.ObjectList.push_back(std::move(object));
  }
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  if (main == nullptr) return;
  for (const auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->Kind != kDiagramInputItem || item->VarIndex < 1 || item->VarIndex > main->VariableCount) continue;
    TVariableRecord* v = main->Variable(item->VarIndex);
    if (v == nullptr) continue;
    if (v->IsString != 0) {
      if (item->Control != nullptr) continue;  // the selected entry is its value
      item->Value = Extended(StringConstIndex(item->Text));
      v->Value = item->Value;
    } else if (!IsBlank(v->Value)) {
      // The item keeps the value it was stored with: that is what the next
      // calculation takes from it.
      item->Text = FormatValue(TDisplayFormat{v->Style, v->Digits}, v->Value).substr(0, kMaxTextLength);
    }
  }
}

}  // namespace voq
