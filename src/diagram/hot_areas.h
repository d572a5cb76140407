#pragma once
// Hot areas and the numbering of the diagram's windows: the hot-area entry
// of a document, the creation of a hot area from a dragged rectangle, the
// deletion of a hot area with everything its child window holds (its own
// hot areas first) and the renumbering of every record that carries a
// window number, the retargeting of child-window link buttons by name, and
// the set-up and OK step of the "Modify Hot Area Information" dialog.
// Placed buttons are their document entries here; the accessors below read
// and write the fields a renumbering needs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagram/diagram_model.h"

namespace voq {

// A hot area's document entry (75-byte head and its name).
TDiagramKeptEntry PackHotAreaEntry(const THotAreaRecord& area);
// The record of a hot-area entry (head and text); the entry is kept whole
// in Head. False when the entry is shorter than its head and text.
bool UnpackHotAreaEntry(const TDiagramKeptEntry& entry, THotAreaRecord& area);
// Every document entry of hot area number n (from 1): the hot-area entry,
// then the kept entries with their parent (+1) brought up to date, then
// the child window's Calculate button with window number n.
std::vector<TDiagramKeptEntry> HotAreaEntries(const THotAreaRecord& area, int32_t n);
// A child-window entry read after the hot-area entry: a Calculate entry
// becomes the window's Calculate button, any other entry is kept. False
// when a Calculate entry is damaged.
bool TakeChildWindowEntry(THotAreaRecord& area, TDiagramKeptEntry entry);

// A link button's LinkKind that opens a child window.
inline constexpr int32_t kChildWindowLink = 4;

// A new placed link button at (10, 10), 75 x 25 (tests and the link
// dialog's OK).
TPlotButtonRecord MakeLinkButton(int32_t window, int32_t linkKind, const std::string& caption,
                                 const std::string& target);

// What the view does when the model frees a child window: the window of
// the given number goes; the windows after it are renumbered down by one.
using HotAreaWindowFreed = std::function<void(int32_t windowNumber)>;

// The outcome of a drag that would create a hot area.
enum class THotAreaCreation { Created, TooSmall, Refused, Cancelled };
// A hot area from the rectangle r dragged in window w: a rectangle under
// 50 square pixels is ignored; overlapping another hot area of w asks
// message 401 (No cancels); askName asks with message 444 for the name
// (false or an empty name cancels). The new area is enabled, its window
// number is the new count; the window gets a hidden Help button record.
THotAreaCreation CreateHotArea(int32_t w, THotAreaRect r,
                               const std::function<bool(const std::string& prompt, std::string& name)>& askName);

// Frees the items of window n (their fonts and controls), its graphic
// objects and its background picture; the document is changed.
void DisposeHotAreaContents(THotAreaRecord& area, int32_t n);

// Deletes hot area index (from 0) with its subtree and renumbers: the
// placed buttons of its window go, the hot areas whose parent is its
// window are deleted first, every item, object, placed button, Help
// button and parent number above the window's number moves down by one.
// freed is told of every window that goes.
void DeleteHotArea(size_t index, const HotAreaWindowFreed& freed = {});
// The dialog's Delete: child-window link buttons are remembered by the
// name of the hot area they open, the hot area is deleted, and each link
// is retargeted to the first hot area of that name, or removed when none
// has it (also a link whose number named no hot area).
void DeleteHotAreaAndRetarget(size_t index, const HotAreaWindowFreed& freed = {});

// The "Modify Hot Area Information" dialog's fields.
struct TModifyHotAreaFields {
  std::string Name;
  bool Enabled = true;
  std::string Left, Top, Width, Height;
  // "Accessed from": captions and window numbers, and the chosen entry.
  std::vector<std::string> AccessedFromCaptions;
  std::vector<int32_t> AccessedFromValues;
  int32_t AccessedFromIndex = 0;
};
inline constexpr int32_t kModifyHotAreaHelpContext = 222;
// The fields of hot area index at the dialog's activation.
TModifyHotAreaFields ModifyHotAreaFields(size_t index);
// Which box refused its text on OK.
enum class THotAreaField { None, Left, Top, Width, Height };
// OK: every numeric box must hold a whole number (else nothing changes and
// the box is named); then Enabled, Name, the area and the parent window.
// parentChanged tells whether "Accessed from" named another window.
THotAreaField ApplyModifyHotArea(size_t index, const TModifyHotAreaFields& fields, bool* parentChanged = nullptr);

}  // namespace voq
