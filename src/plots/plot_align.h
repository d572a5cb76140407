#pragma once
// Alignment of the selected text items and graphic objects of the shown
// plot, and the model of the Alignment dialog, free of Qt. The Diagram
// window shares the dialog.
#include <cstdint>
#include <vector>

#include "model/small_rect.h"

namespace voq {

// The Alignment dialog's options (the returned AlignTags values).
inline constexpr int32_t kAlignNoChange = 0;
inline constexpr int32_t kAlignLeftOrTop = 1;
inline constexpr int32_t kAlignRightOrBottom = 2;
inline constexpr int32_t kAlignCenters = 3;
inline constexpr int32_t kAlignSpaceEqually = 4;
inline constexpr int32_t kAlignHelpContext = 240;

// One selected item: its rectangle, its work mark and whether options 1
// to 3 leave it in place.
struct TAlignItem {
  TSmallRect* Rect;
  uint8_t* Mark;
  bool Locked;
};

// One axis of an alignment to the reference rectangle: options 1 to 3 move
// the unlocked items' edges or centres onto the reference's; Space Equally
// spreads every item's leading edge evenly from the smallest to that of the
// item reaching farthest.
void AlignAxis(std::vector<TAlignItem>& items, const TSmallRect& reference, int32_t option, bool horizontal);

// Aligns the selection of the shown plot (PlotWorkingCopy) to the item
// picked first since the selection was last cleared (UndoAnchorIndex and
// UndoAnchorKind): horizontal h and vertical v, each an option above.
// Options 1 to 3 leave Locked objects where they are; Space Equally moves
// them too. Nothing happens without a reference item.
void DoAlign(int32_t h, int32_t v);

// The dialog's state: ItemCount is set by the caller to the number of
// selected items before it is shown.
struct TAllignDlgModel {
  int32_t ItemCount = 0;
  // Equal spacing needs an item between the two that fix the ends.
  bool SpaceEquallyEnabled() const { return ItemCount > 2; }
  // FormActivate: both options "No change", AlignTags (0, 0).
  void FormActivate();
  // OKBtnClick: the chosen options into AlignTags.
  void OKBtnClick(int32_t horizontal, int32_t vertical);
};

}  // namespace voq
