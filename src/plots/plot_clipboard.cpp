#include "plots/plot_clipboard.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/byte_layout.h"
#include "plots/plot_objects.h"
#include "plots/plot_working_copy.h"
#include "plots/plots_state.h"

namespace voq {

namespace {

void ShiftRect(TSmallRect& r, int16_t by) {
  r.Left = static_cast<int16_t>(r.Left + by);
  r.Top = static_cast<int16_t>(r.Top + by);
  r.Right = static_cast<int16_t>(r.Right + by);
  r.Bottom = static_cast<int16_t>(r.Bottom + by);
}

void ClearSelection() { PlotsState.PlotWorkingCopy.UnselectAll(); }

}  // namespace

// ---------------------------------------------------------------- the memory clipboard

void MemoryPlotClipboard::Clear() {
  Blocks.clear();
  Picture.clear();
  PictureWidth = PictureHeight = 0;
  ++Clears;
}

void MemoryPlotClipboard::SetBlock(uint32_t format, const std::vector<uint8_t>& bytes) { Blocks[format] = bytes; }

bool MemoryPlotClipboard::GetBlock(uint32_t format, std::vector<uint8_t>& bytes) {
  const auto it = Blocks.find(format);
  if (it == Blocks.end()) return false;
  bytes = it->second;
  return true;
}

bool MemoryPlotClipboard::GetPicture(std::vector<uint8_t>& png, int32_t& width, int32_t& height) {
  if (Picture.empty()) return false;
  png = Picture;
  width = PictureWidth;
  height = PictureHeight;
  return true;
}

void MemoryPlotClipboard::SetPicture(const std::vector<uint8_t>& png, int32_t width, int32_t height) {
  Picture = png;
  PictureWidth = width;
  PictureHeight = height;
}

// ---------------------------------------------------------------- the blocks

std::vector<uint8_t> PackTextBlock(const std::vector<TPlotTextRecord>& items) {
  std::vector<uint8_t> out;
  out.reserve(4 + items.size() * kPlotTextRecordSize);
  AppendInt32LE(out, static_cast<int32_t>(items.size()));
  for (const TPlotTextRecord& t : items) {
    const size_t at = out.size();
    out.resize(at + kPlotTextRecordSize);
    PackPlotTextRecord(t, out.data() + at);
  }
  return out;
}

std::vector<uint8_t> PackObjectBlock(const std::vector<TGraphicObjectRecord>& objects) {
  std::vector<uint8_t> out;
  AppendInt32LE(out, static_cast<int32_t>(objects.size()));
  for (const TGraphicObjectRecord& g : objects) {
    // A plot's objects never carry a diagram group: the group slot stays 0
    // so that a reader does not look for members.
    TGraphicObjectRecord record = g;
    record.GroupItems.reset();
    record.RichText.reset();
    const size_t at = out.size();
    out.resize(at + kGraphicObjectRecordSize);
    PackGraphicObjectRecord(record, out.data() + at);
    if (ObjectPictureFollows(record)) out.insert(out.end(), record.Picture.begin(), record.Picture.end());
  }
  return out;
}

bool UnpackTextBlock(const std::vector<uint8_t>& bytes, std::vector<TPlotTextRecord>& items) {
  items.clear();
  if (bytes.size() < 4) return false;
  const int32_t count = GetInt32LE(bytes.data());
  if (count < 0 || static_cast<uint64_t>(count) * kPlotTextRecordSize > bytes.size() - 4) return false;
  items.resize(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k)
    UnpackPlotTextRecord(bytes.data() + 4 + static_cast<size_t>(k) * kPlotTextRecordSize, items[size_t(k)]);
  return true;
}

bool UnpackObjectBlock(const std::vector<uint8_t>& bytes, std::vector<TGraphicObjectRecord>& objects) {
  namespace o = graphic_object_offsets;
  objects.clear();
  if (bytes.size() < 4) return false;
  const int32_t count = GetInt32LE(bytes.data());
  if (count < 0 || static_cast<uint64_t>(count) * kGraphicObjectRecordSize > bytes.size() - 4) return false;
  size_t at = 4;
  for (int32_t k = 0; k < count; ++k) {
    if (bytes.size() - at < kGraphicObjectRecordSize) break;
    const uint8_t* record = bytes.data() + at;
    // The Diagram window writes a group's members (a nested count, member
    // objects, a separator, diagram items) between the group's record and
    // its picture; their length is nowhere in the record.
    if (GetInt32LE(record + o::GroupItems) != 0 || record[o::ObjectKind] == 4) {
      objects.clear();
      return false;
    }
    TGraphicObjectRecord g;
    UnpackGraphicObjectRecord(record, g);
    at += kGraphicObjectRecordSize;
    if (GetInt32LE(record + o::Picture) != 0) {
      const int32_t size = GetInt32LE(record + o::PictureSize);
      if (size < 0 || static_cast<size_t>(size) > bytes.size() - at) {
        objects.clear();
        return false;
      }
      g.Picture.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(size)));
      at += static_cast<size_t>(size);
    }
    objects.push_back(std::move(g));
  }
  if (objects.size() != static_cast<size_t>(count)) {
    objects.clear();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- export and cuts

void ExportPlotClipboards(PlotClipboard& clipboard, bool freePictures) {
  clipboard.Clear();
  if (PlotsState.PlotObjectClipboard && !PlotsState.PlotObjectClipboard->empty()) {
    clipboard.SetBlock(kPlotObjectsFormat, PackObjectBlock(*PlotsState.PlotObjectClipboard));
    // The records and (for a cut) their pictures are the clipboard's now;
    // an undo copy holds pictures of its own, so nothing it shows is freed.
    if (freePictures)
      for (TGraphicObjectRecord& g : *PlotsState.PlotObjectClipboard) g.Picture.clear();
    PlotsState.PlotObjectClipboard->clear();
  }
  if (PlotsState.PlotTextClipboard && !PlotsState.PlotTextClipboard->empty()) {
    clipboard.SetBlock(kPlotTextFormat, PackTextBlock(*PlotsState.PlotTextClipboard));
    PlotsState.PlotTextClipboard->clear();
  }
}

void CutText(PlotClipboard& clipboard) {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record != nullptr && PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0 && PlotsState.LastSelectedKind == 1) {
    if (!PlotsState.PlotTextClipboard) PlotsState.PlotTextClipboard.emplace();
    PlotsState.PlotTextClipboard->clear();
    auto& items = record->TextItems;
    for (auto it = items.begin(); it != items.end();) {
      if ((*it)->Selected != 0) {
        if (record->FirstSelectedText == it->get()) record->FirstSelectedText = nullptr;
        PlotsState.PlotTextClipboard->push_back(**it);
        it = items.erase(it);
      } else {
        ++it;
      }
    }
  }
  ExportPlotClipboards(clipboard, false);
  ClearSelection();
}

void CutObject(PlotClipboard& clipboard) {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record != nullptr && PlotsState.PlotWorkingCopy.NObjectItemsSelected() > 0) {
    if (!PlotsState.PlotObjectClipboard) PlotsState.PlotObjectClipboard.emplace();
    PlotsState.PlotObjectClipboard->clear();
    auto& objects = record->Objects;
    for (auto it = objects.begin(); it != objects.end();) {
      if ((*it)->Selected != 0) {
        PlotsState.PlotObjectClipboard->push_back(std::move(**it));
        it = objects.erase(it);
      } else {
        ++it;
      }
    }
  }
  ExportPlotClipboards(clipboard, true);
  ClearSelection();
}

void CuttoClip(PlotClipboard& clipboard) {
  if (PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0) CutText(clipboard);
  if (PlotsState.PlotWorkingCopy.NObjectItemsSelected() > 0) CutObject(clipboard);
}

void CutWithUndo(PlotClipboard& clipboard, int32_t what) {
  if (what == 1 && PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0) {
    PlotsState.PlotWorkingCopy.ClearUndo();
    PlotsState.PlotWorkingCopy.MakeUndo(1);
    CutText(clipboard);
  } else if (what == 2 && PlotsState.PlotWorkingCopy.NObjectItemsSelected() > 0) {
    PlotsState.PlotWorkingCopy.ClearUndo();
    PlotsState.PlotWorkingCopy.MakeUndo(2);
    CutObject(clipboard);
  }
}

// ---------------------------------------------------------------- paste

void PasteText(PlotClipboard& clipboard) {
  std::vector<uint8_t> block;
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record != nullptr && clipboard.GetBlock(kPlotTextFormat, block)) {
    std::vector<TPlotTextRecord> items;
    if (!UnpackTextBlock(block, items)) return;
    for (TPlotTextRecord& t : items) {
      ShiftRect(t.TextRect, 10);
      record->TextItems.push_back(std::make_unique<TPlotTextRecord>(std::move(t)));
    }
  }
  ClearSelection();
}

void PasteObject(PlotClipboard& clipboard, int32_t clientWidth, int32_t clientHeight, bool ctrl) {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record == nullptr) return;
  std::vector<uint8_t> png;
  int32_t width = 0;
  int32_t height = 0;
  if (clipboard.GetPicture(png, width, height)) {
    TGraphicObjectRecord* made = NewPlotObject(record->Objects, kPictureObjectKind);
    made->ObjectKind = kPictureObjectKind;
    made->OwnerNumber = static_cast<int16_t>(PlotsState.PlotWorkingCopy.ShownPlotNumber);
    made->Locked = 0;
    made->Selected = 0;
    made->Picture = std::move(png);
    // A picture larger than the window is shrunk by the larger ratio so
    // that all of it shows.
    const double fx = clientWidth > 0 ? double(width) / clientWidth : 0;
    const double fy = clientHeight > 0 ? double(height) / clientHeight : 0;
    const double f = std::max(fx, fy);
    if (f > 1 && !ctrl) {
      width = static_cast<int32_t>(std::lround(width / f));
      height = static_cast<int32_t>(std::lround(height / f));
    }
    width = std::min(width, 32767 - 20);
    height = std::min(height, 32767 - 20);
    made->ObjectRect = TSmallRect{20, 20, static_cast<int16_t>(20 + width), static_cast<int16_t>(20 + height)};
    clipboard.Clear();
    ClearSelection();
    return;
  }
  std::vector<uint8_t> block;
  if (!clipboard.GetBlock(kPlotObjectsFormat, block)) return;
  std::vector<TGraphicObjectRecord> objects;
  if (!UnpackObjectBlock(block, objects)) return;
  for (TGraphicObjectRecord& g : objects) {
    ShiftRect(g.ObjectRect, 10);
    record->Objects.push_back(std::make_unique<TGraphicObjectRecord>(std::move(g)));
  }
  ClearSelection();
}

// ---------------------------------------------------------------- copy

bool CopySelectionToClip(PlotClipboard& clipboard) {
  TPlotRecord* record = PlotsState.PlotWorkingCopy.Record();
  if (record == nullptr) return false;
  if (PlotsState.PlotWorkingCopy.NTextItemsSelected() > 0) {
    if (!PlotsState.PlotTextClipboard) PlotsState.PlotTextClipboard.emplace();
    PlotsState.PlotTextClipboard->clear();
    for (const auto& t : record->TextItems)
      if (t->Selected != 0) PlotsState.PlotTextClipboard->push_back(*t);
    if (!PlotsState.PlotTextClipboard->empty()) {
      PlotsState.PlotObjectClipboard.reset();
    } else {
      PlotsState.PlotTextClipboard.reset();
    }
    ExportPlotClipboards(clipboard, false);
    return true;
  }
  if (PlotsState.PlotWorkingCopy.NObjectItemsSelected() > 0) {
    clipboard.Clear();
    PlotsState.PlotTextClipboard.reset();
    if (!PlotsState.PlotObjectClipboard) PlotsState.PlotObjectClipboard.emplace();
    PlotsState.PlotObjectClipboard->clear();
    for (const auto& g : record->Objects)
      if (g->Selected != 0) {
        PlotsState.PlotObjectClipboard->push_back(*g);
        PlotsState.PlotObjectClipboard->back().Locked = 0;
      }
    ExportPlotClipboards(clipboard, false);
    return true;
  }
  return false;
}

}  // namespace voq
