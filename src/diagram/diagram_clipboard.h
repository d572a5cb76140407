#pragma once
// Cut, copy and paste of a diagram window's selection, free of Qt. The
// records travel as the program's two clipboard blocks of the diagram:
//   768  graphic objects: an int32 count, then per object its 115-byte
//        record; a group's members follow its record as a nested list of
//        the same layout (member objects, a separator record, then member
//        items as in 769), and a picture object's int32 size and stream
//        follow last;
//   769  diagram items: an int32 count, then per item its 382-byte record
//        with VarName filled, and after an item with a drop-down the int32
//        entry count, the int32 width and per entry an int32 length L and
//        L + 1 bytes of a short string (length byte first).
// ReadObjectStream and ReadItemStream (diagram_model.h) read them back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diagram/diagram_model.h"
#include "model/small_rect.h"
#include "output/canvas.h"
#include "plots/plot_clipboard.h"

namespace voq {

// The name of variable VarIndex of the main program unit, as the user wrote
// it; empty when there is none.
using TDiagramVarNameOf = std::function<std::string(int16_t varIndex)>;

// Deep copies of a window's selected objects and items.
struct TDiagramClipCopy {
  std::vector<TGraphicObjectRecord> Objects;
  std::vector<std::unique_ptr<TDiagramItemRecord>> Items;
  bool Empty() const { return Objects.empty() && Items.empty(); }
};

// The blocks of formats 768 and 769.
std::vector<uint8_t> PackDiagramObjectBlock(const std::vector<TGraphicObjectRecord>& objects);
std::vector<uint8_t> PackDiagramItemBlock(const std::vector<std::unique_ptr<TDiagramItemRecord>>& items);

// Whether window w has a selected item or object.
bool DiagramSelectionExists(int32_t w);
// The first selected formatted-text object of window w, or nullptr: a copy
// then takes that object's text instead of the selection.
TGraphicObjectRecord* SelectedFormattedText(int32_t w);

// The selected objects (in list order, groups with their members) and the
// selected items of window w, copied: every item's VarName is the upper-case
// name of its variable (at most 30 characters; empty for text items) and a
// drop-down's entries are copied with it.
TDiagramClipCopy CopyDiagramSelection(int32_t w, const TDiagramVarNameOf& varName);
// The bounding rectangle of the copies' rectangles, grown from
// (32766, 32766, 0, 0); that start when there is nothing.
TRect DiagramCopyBounds(const TDiagramClipCopy& copy);
// The selected objects and items of window w freed and taken out of the
// lists (the window's item pointers into them cleared).
void DeleteDiagramSelection(int32_t w);

// Everything of window w deselected.
void UnselectDiagramWindow(int32_t w);

// Pastes the blocks present (nullptr: absent) into window w: objects first,
// then items, each 10 pixels right of and below where it was copied and
// selected; the rest of the window is deselected first. False, with
// nothing added, when a block is damaged.
bool PasteDiagramBlocks(const std::vector<uint8_t>* objects, const std::vector<uint8_t>* items, int32_t w);

// Where a pasted picture of width x height lands in a client area of
// clientWidth x clientHeight: at (20, 20); a picture wider or taller than
// the client area is divided by the larger of the two ratios (rounded)
// unless ctrl is held.
TRect PastedPictureRect(int32_t width, int32_t height, int32_t clientWidth, int32_t clientHeight, bool ctrl);

// Puts the picture of a copied selection on the clipboard beside the
// blocks: the copies drawn moved by minus the bounds' left and top.
using TDiagramPicturePlacer = std::function<void(TDiagramClipCopy& copy, const TRect& bounds)>;

// Copy (or cut) of window w's selection: unless deleteOnly, the clipboard
// is emptied and gets the selection's picture, then block 768 when objects
// were copied and 769 when items were; when cutting the selection is
// freed. Everything of the window ends deselected. False when nothing of
// w is selected (nothing is done).
bool CopyDiagramSelectionToClip(PlotClipboard& clipboard, int32_t w, bool cutting, bool deleteOnly,
                                const TDiagramPicturePlacer& placePicture, const TDiagramVarNameOf& varName = {});

// Paste of blocks 768 and 769 into window w (PasteDiagramBlocks); the
// clipboard's blocks then hold the pasted things where they landed, so
// that the next paste lands 10 pixels further. False when neither block
// is there or a block is damaged.
bool PasteDiagramData(PlotClipboard& clipboard, int32_t w);
// Paste of the clipboard's picture as a selected picture object of window
// w (PastedPictureRect); false when there is no picture.
bool PasteDiagramPicture(PlotClipboard& clipboard, int32_t w, int32_t clientWidth, int32_t clientHeight, bool ctrl);

}  // namespace voq
