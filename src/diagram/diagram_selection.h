#pragma once
// The selection of one diagram window, free of Qt: the counts the menus
// and the tool bar read, the reference of alignment (the anchor), the hit
// tests of the mouse, and the drag steps of items and objects. A window
// acts only on the records of the main diagram's lists that carry its
// window number.
#include <cstdint>

#include "diagram/diagram_model.h"
#include "output/canvas.h"
#include "output/palette.h"

namespace voq {

inline constexpr uint8_t kAnchorNone = 0;
inline constexpr uint8_t kAnchorItem = 1;
inline constexpr uint8_t kAnchorObject = 2;

// Moving a formatted-text object: the edit mode the plot's modes lack.
inline constexpr uint8_t kMoveFormattedText = 14;

struct TDiagramSelection {
  int32_t WindowNumber = 0;
  // The reference of alignment: an index into ItemList (kind 1) or
  // ObjectList (kind 2); -1 and 0 when none.
  int32_t AnchorIndex = -1;
  uint8_t AnchorKind = kAnchorNone;
  // The object single-object commands act on (index into ObjectList), -1.
  int32_t SelectedObjectIndex = -1;
  bool JustDoubleClicked = false;
  bool DraggingBackground = false;
  bool DraggingText = false;
  // Bounding rectangle of the window's content; drags widen it.
  TRect ContentExtent{0, 0, 0, 0};
};

// Widens extent to hold the normalised rectangle r.
void WidenExtent(TRect& extent, const TSmallRect& r);

bool IsInWindow(const TDiagramSelection& s, const TDiagramItemRecord& item);
bool IsInWindow(const TDiagramSelection& s, const TGraphicObjectRecord& object);

// The selected items of the window; with exactly one it becomes
// CurrentItem.
int32_t NTextSelected(TDiagramSelection& s);
// The selected objects of the window; SelectedObjectIndex stays on a
// selected object (the last one found when it lost its selection), -1
// when none is selected.
int32_t NObjectItemsSelected(TDiagramSelection& s);
// A selected item of the window is an input or output.
bool InputOutputSelected(const TDiagramSelection& s);
// FirstSelectedItem kept on a selected item: dropped when at most one item
// is selected or it lost its selection (an item anchor going with it),
// then the last selected item of the window, which becomes the anchor.
void SetFirstSelectedText(TDiagramSelection& s);
// Every object of every window and every item of this window deselected;
// no first item, no anchor, no edited input.
void UnselectAll(TDiagramSelection& s);

struct TDiagramToolbarState {
  bool AlignButton = false;
  bool GroupBtn = false;
  bool UnGroupBtn = false;
};
TDiagramToolbarState UpdateToolbarButtons(TDiagramSelection& s);

// The anchor takes index/kind when there is none yet.
void SetAnchorIfNone(TDiagramSelection& s, int32_t index, uint8_t kind);

// Object hit test: the topmost object of the window at (x, y) with its
// edit mode (the plot's modes, 14 for the body of a formatted text); Index
// -1 when none. A line's body is hit within 4 pixels of its height at x
// when it spans more than 2 pixels across, else within 2 pixels of its x;
// a point inside the line's box but off a steep line sets Beep.
struct TDiagramObjectHit {
  int32_t Index = -1;
  uint8_t Mode = 0;
  bool Beep = false;
  bool ClearsSelection = false;  // a formatted text's body clears all selection
};
TDiagramObjectHit DiagramOnObject(const TDiagramSelection& s, int32_t x, int32_t y);
// The diagram's narrower tolerance beside a line's body.
bool NearDiagramLine(const TSmallRect& line, int32_t x, int32_t y, bool* nearMiss = nullptr);

// A left click on object index in edit mode: it becomes the anchor when
// there is none; Ctrl toggles its selection, else it is selected. False,
// with the anchor cleared, when no object of the window stays selected.
bool ClickObject(TDiagramSelection& s, int32_t index, bool ctrl);

// Item hit test of a left click in edit mode or any right click: the last
// item of the window whose bounds hold the point, selected by the click's
// rules (Ctrl toggles; a click without Shift on an unselected item clears
// the rest first). Outside edit mode all selection is cleared. nullptr
// when no item is hit (DraggingText then false).
TDiagramItemRecord* HitItem(TDiagramSelection& s, int32_t x, int32_t y, bool ctrl, bool shift, bool editMode);

// The 1-based number of the last enabled hot area of the window holding
// the point (a disabled one too while Ctrl and Shift are held), -1 none.
int32_t inHotArea(const TDiagramSelection& s, int32_t x, int32_t y, bool ctrlShift, bool printing);

// Items and objects of the window lying entirely inside r (borders
// included) are selected; the first becomes the anchor when there is
// none (items before objects).
void SelectInRect(TDiagramSelection& s, const TRect& r);

// One drag step of the selected movable items: a negative left or top
// becomes 0 with the width and height kept; ContentExtent widens.
void DragDiagramItems(TDiagramSelection& s, int32_t dx, int32_t dy);
// One drag step of the objects: several selected, or an item anchor, move
// every selected unlocked object; otherwise the anchor object changes by
// mode (Shift keeps its aspect ratio). A group moves its members along.
void DragDiagramObjects(TDiagramSelection& s, int32_t dx, int32_t dy, uint8_t mode, bool shift);
// The handle step's aspect constraint on a normalised rectangle: r is the
// stored height over width; nothing changes while r is infinite or NaN.
void KeepAspect(TSmallRect& rect, uint8_t mode, float r);
// Moves a group's members by (dx, dy).
void MoveGroupMembers(TGraphicObjectRecord& group, int32_t dx, int32_t dy);

// The arrow keys: selected items move, and selected objects unless the
// focus is in a formatted text's editor with one object selected.
void NudgeSelection(TDiagramSelection& s, int32_t dx, int32_t dy, bool richEditFocused);

// The red dotted frame around every selected item of the window, one
// pixel outside its bounds.
void FrameSelectedText(Canvas& canvas, const TDiagramSelection& s);

// The background drag's end: the picture's origin and ContentExtent move
// by (dx, dy); unless pictureOnly, so do the window's items, objects (with
// their groups' members), hot areas and buttons (the visible Calculate,
// Help, Save and Load buttons; placed buttons kept at left and top >= 0).
void MoveWindowContent(TDiagramSelection& s, int32_t dx, int32_t dy, bool pictureOnly);

}  // namespace voq
