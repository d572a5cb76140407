#pragma once
// Commands on a diagram window's selection, free of Qt: grouping and
// ungrouping, the stacking order, the new objects of the line, rectangle
// and ellipse tools, and alignment to the anchor.
#include <cstdint>
#include <functional>
#include <vector>

#include "diagram/diagram_selection.h"

namespace voq {

// Draws the members of a group, shifted so that extent's top-left is the
// picture's origin, and returns the picture's stream (empty when no
// picture can be made). The window supplies it; headless callers may pass
// nothing.
using TGroupPictureMaker = std::function<std::vector<uint8_t>(const TDiagramGroup& members, const TRect& extent)>;

// Groups the selected objects and items of the window into one picture
// object appended to ObjectList: its members are the objects (list order),
// a separator holding their bounding rectangle, and the items; the group's
// rectangle is the bounding rectangle of all members, also left in
// ContentExtent. The group alone is selected afterwards. Returns its index,
// -1 when nothing was selected.
int32_t GroupSelection(TDiagramSelection& s, const TGroupPictureMaker& makePicture = nullptr);

// Every selected group of the window gives its members back to the lists
// (objects to ObjectList, items to ItemList, all in this window) and goes.
// Returns how many groups were dissolved.
int32_t UngroupSelection(TDiagramSelection& s);

enum class TStackCommand : uint8_t { MoveForward, MovetoFront, MoveBackward, MovetoBack };
// Moves the one selected object within ObjectList, else the one selected
// item (CurrentItem) within ItemList; the anchor and SelectedObjectIndex
// follow the records. False when nothing moved.
bool MoveInStack(TDiagramSelection& s, TStackCommand command);

// A new line (kind 0), box (1) or ellipse (2) for the window, appended to
// ObjectList: a line copies the last line of any window, a box or ellipse
// the last of its kind in this window; without one, a new plot object's
// defaults with a white fill. Unselected, at rect. Returns its index.
int32_t AddDiagramObject(TDiagramSelection& s, uint8_t kind, const TSmallRect& rect);

// Aligns the selection of the window to the anchor: horizontal option h
// and vertical option v of the Alignment dialog. The anchor moves to a
// selected item when no object is selected (or to a selected object when
// no item is); without a reference nothing moves. Selected objects are
// compared by their normalised rectangles and lines keep their direction.
// True when the alignment ran.
bool AlignDiagramSelection(TDiagramSelection& s, int32_t h, int32_t v);

// The number of selected items and objects the Alignment dialog is told.
int32_t AlignItemCount(TDiagramSelection& s);

}  // namespace voq
