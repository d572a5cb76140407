#pragma once
// The fixed buttons of a diagram window, free of Qt: the child windows'
// go-to and up-a-level buttons as their hot area's navigation entry keeps
// them, the outline a fixed button is dragged by, and the tool bar's
// show/hide toggles of the Calculate, Save, Load and Help buttons.
#include <cstdint>
#include <string>

#include "diagram/button_editing.h"
#include "diagram/diagram_buttons.h"
#include "diagram/diagram_items.h"
#include "diagram/hot_area_record.h"

namespace voq {

// A child window's navigation buttons: captions, and the rectangles
// (left, top, right, bottom) the user dragged them to; a left of 0 means
// the default place in the bottom-right corner.
struct TNavigationButtons {
  std::string GotoCaption = "Home";
  std::string UpCaption = "Up a Level";
  THotAreaRect GotoButtonPos;
  THotAreaRect UpButtonPos;
};

// What the hot area's navigation entry holds (the defaults when it has
// none, or when a caption is stored empty).
TNavigationButtons NavigationButtons(const THotAreaRecord& area);
// Writes the fields into the navigation entry; a hot area without one gets
// a new entry in front of its picture entry. The bytes the fields do not
// name are kept.
void SetNavigationButtons(THotAreaRecord& area, const TNavigationButtons& buttons);

// A fixed button dragged in edit mode: the frame is the button's bounds
// moved with the mouse since the press.
struct TFixedButtonDrag {
  bool Dragging = false;
  TButtonBounds Frame;
  int32_t LastX = 0;
  int32_t LastY = 0;
};
// The press: the flag is set only in edit mode; the frame starts at the
// button's bounds.
void StartFixedButtonDrag(TFixedButtonDrag& drag, const TButtonBounds& bounds, int32_t x, int32_t y,
                          bool editMode);
// A move while dragging shifts the frame by the mouse's step.
void MoveFixedButtonDrag(TFixedButtonDrag& drag, int32_t x, int32_t y);
// The release: the flag is cleared; true (the button goes to the frame's
// left and top) when it was dragging in edit mode.
bool FinishFixedButtonDrag(TFixedButtonDrag& drag, bool editMode, TButtonBounds& bounds);

// The outline drawn for a frame: normalised, widened by 3 on each side
// when narrower than 4, heightened by 3 on each side when lower than 5,
// and shifted by the scroll position.
THotAreaRect DragOutline(const TButtonBounds& frame, int32_t scrollX, int32_t scrollY);

// "Show/Hide Calculate Button": the visibility toggled; a button whose
// right edge lies beyond the client width gets its caption's width and
// goes to the right edge, one below the client height goes up to the
// bottom edge; negative coordinates become 0; the height becomes 25.
void ToggleCalcButton(TCalcButtonRecord& calc, int32_t clientWidth, int32_t clientHeight,
                      const ButtonTextWidth& textWidth);

}  // namespace voq
