#pragma once
// What a double click in a diagram window's edit mode opens, free of Qt:
// the item's dialog, the selected objects' dialog, a hot area's dialog
// (Ctrl and Shift held), the dialog of the selected items, or the question
// whether to fit the diagram to the screen.
#include <cstdint>

#include "diagram/diagram_selection.h"

namespace voq {

enum class TDiagramDblClickAction {
  ItemDialog,     // Index: the item (ItemList) under the point, now selected
  ObjectDialog,   // Index: the object (ObjectList), now selected
  HotAreaDialog,  // Index: the hot area (0-based, HotAreaList)
  SelectedItems,  // the dialog of the selected items
  AskFitToScreen,
};

struct TDiagramDblClick {
  TDiagramDblClickAction Action = TDiagramDblClickAction::AskFitToScreen;
  int32_t Index = -1;
};

// The first item of window s.WindowNumber whose rectangle holds (x, y)
// (unless ctrlShift), else the first object whose normalised rectangle
// (a flat one grown by 1 up and down) holds it and that is selected or
// under the point; else the hot area under the point with ctrlShift; else
// the selected items; else the fit question. An item or object found is
// selected (an object becomes the anchor when there is none).
TDiagramDblClick DiagramDoubleClick(TDiagramSelection& s, int32_t x, int32_t y, bool ctrlShift);

}  // namespace voq
