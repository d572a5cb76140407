#pragma once
// Cut, copy and paste of a plot's text items and graphic objects, free of
// Qt. The records travel as the program's own clipboard blocks:
//   770  text items: int32 count, then that many 152-byte text records
//   768  graphic objects: int32 count, then that many 115-byte object
//        records, a picture object's record followed by its picture stream
//        (PictureSize bytes)
// both exactly as documents store them. The Plot window reaches the
// system clipboard through PlotClipboard; MemoryPlotClipboard keeps the
// blocks in memory (tests and hosts without a desktop clipboard).
#include <cstdint>
#include <map>
#include <vector>

#include "plots/plot_records.h"
#include "plots/plots_state.h"

namespace voq {

inline constexpr uint32_t kPlotObjectsFormat = 768;
inline constexpr uint32_t kDiagramItemsFormat = 769;
inline constexpr uint32_t kPlotTextFormat = 770;

class PlotClipboard {
 public:
  virtual ~PlotClipboard() = default;
  // Empties the clipboard (every format).
  virtual void Clear() = 0;
  // Adds a block of one of the program's formats beside what is there.
  virtual void SetBlock(uint32_t format, const std::vector<uint8_t>& bytes) = 0;
  // The block of format; false when absent or when it cannot be obtained.
  virtual bool GetBlock(uint32_t format, std::vector<uint8_t>& bytes) = 0;
  // A picture on the clipboard, as PNG bytes and its size in pixels; false
  // when there is none.
  virtual bool GetPicture(std::vector<uint8_t>& png, int32_t& width, int32_t& height) = 0;
};

class MemoryPlotClipboard : public PlotClipboard {
 public:
  void Clear() override;
  void SetBlock(uint32_t format, const std::vector<uint8_t>& bytes) override;
  bool GetBlock(uint32_t format, std::vector<uint8_t>& bytes) override;
  bool GetPicture(std::vector<uint8_t>& png, int32_t& width, int32_t& height) override;
  // A picture put by another program.
  void SetPicture(const std::vector<uint8_t>& png, int32_t width, int32_t height);
  bool Empty() const { return Blocks.empty() && Picture.empty(); }

  std::map<uint32_t, std::vector<uint8_t>> Blocks;
  std::vector<uint8_t> Picture;
  int32_t PictureWidth = 0;
  int32_t PictureHeight = 0;
  int32_t Clears = 0;
};

// The blocks of format 770 and 768. The object block carries each picture
// object's stream after its record.
std::vector<uint8_t> PackTextBlock(const std::vector<TPlotTextRecord>& items);
std::vector<uint8_t> PackObjectBlock(const std::vector<TGraphicObjectRecord>& objects);
// Reads a block back; false, out empty, when the block is short, its count
// negative or larger than the bytes can hold, or a picture stream runs past
// the end. An object record that carries a diagram group (members nested
// before its picture) makes the whole object block refused: this reader
// keeps no group members and will not guess where they end. Every record
// comes out with its pointer fields empty (no font handle, rich text or
// group of the process that wrote it).
bool UnpackTextBlock(const std::vector<uint8_t>& bytes, std::vector<TPlotTextRecord>& items);
bool UnpackObjectBlock(const std::vector<uint8_t>& bytes, std::vector<TGraphicObjectRecord>& objects);

// Writes PlotObjectClipboard and PlotTextClipboard to the clipboard, which
// is emptied first, and empties both lists. freePictures: the records are
// cut ones whose pictures go with them once written.
void ExportPlotClipboards(PlotClipboard& clipboard, bool freePictures);

// The cuts on the shown plot (PlotWorkingCopy): the selected text items or
// objects moved into the internal clipboard and exported, the selection
// cleared. CuttoClip cuts text items when any are selected, then objects
// when any are still selected.
void CutText(PlotClipboard& clipboard);
void CutObject(PlotClipboard& clipboard);
void CuttoClip(PlotClipboard& clipboard);
// The pop-up menu's Cut and the Delete key: the undo copy renewed for the
// kind that is cut (what 1 text items, 2 objects) before the cut.
void CutWithUndo(PlotClipboard& clipboard, int32_t what);

// Pastes format 770: every item 10 pixels right of and below where it was
// copied, appended to the shown plot's text list; the selection cleared.
void PasteText(PlotClipboard& clipboard);
// Pastes a picture, else format 768. A picture becomes a picture object at
// (20, 20), shrunk to fit the client area unless ctrl is held, and the
// clipboard is emptied; objects of format 768 come 10 pixels right and down.
void PasteObject(PlotClipboard& clipboard, int32_t clientWidth, int32_t clientHeight, bool ctrl);

// Copy with a selection: the selected text items as 770, else the selected
// objects as 768 (Locked cleared in the copies). False when nothing is
// selected: the whole plot is to be copied as a picture.
bool CopySelectionToClip(PlotClipboard& clipboard);

}  // namespace voq
