#pragma once
// The Diagram window's model: every window's content lives in the main
// diagram's lists, each entry carrying the number of the window it lies in
// (0 the main diagram, n the child window of hot area n). The Qt window
// draws and edits the entries of its own number.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagram/diagram_content.h"
#include "diagram/diagram_items.h"

namespace voq {

// The Diagram window's slot in the window list and its help context.
inline constexpr int32_t kDiagramWindowTag = 7;
inline constexpr int32_t kDiagramHelpContext = 9;

// One diagram window's own state (the view keeps one per window).
struct TDiagramWindowModel {
  int32_t WindowNumber = 0;  // -1 in a child window until its hot area assigns it
  int32_t ParentWindow = 0;
  int32_t Tag = kDiagramWindowTag;
  int32_t HelpContext = kDiagramHelpContext;
  int32_t ClientWidth = 400;
  int32_t ClientHeight = 200;
  int32_t ToolBarLeft = 325;
  int32_t ToolBarTop = 15;
  bool ToolBarVisible = true;
  bool HelpButtonVisible = false;
  bool GoToButtonVisible = false;
  bool UpLevelButtonVisible = false;
  bool EditBoxVisible = false;
  std::string Caption;
};

// The state of a newly created main diagram (child false) or child window
// (child true, titled with message 442); the main diagram's lists are
// emptied and DiagramRedrawPending set. A distributable program hides the
// tool bar.
TDiagramWindowModel DiagramFormCreate(bool child);

// A new item of the given kind for window w, appended to ItemList: it
// copies the last item of its kind in w (font, colours, flags) and sits
// 2 x its font size below the last item of the list when that lies in w,
// else at (25, 50); the first item of an empty diagram takes the record's
// defaults. Right and Bottom are 9999 until the item is first drawn.
TDiagramItemRecord* NewDiagramText(const std::string& text, uint8_t kind, int32_t w);

// After the user confirms message 400: the content of window w goes (a
// child window: its own items and objects; the main diagram: everything but
// the buttons). False when the user did not answer Yes.
bool ClearDiagramWindow(int32_t w);

// Frees every item of the list and the window's pointers into it.
void DisposeDiagramText(std::vector<std::unique_ptr<TDiagramItemRecord>>& list);
// Frees the objects of the list with their pictures, rich text and groups.
void DisposeObjects(std::vector<TGraphicObjectRecord>& list);
void DisposeHotAreas();
void DisposeButtons();
// A font made for drawing an item is released: the handle becomes 0.
void DisposeMyFont(int32_t& fontHandle);

// Reads the clipboard's objects format at pos into the main diagram's
// object list for window w: an int32 count, then objects (a group's members
// nested after it, a picture's int32 size and bytes after it) until a
// separator; the rest of the count are items (382 bytes, then for a
// drop-down its int32 entry count, int32 width and entries of an int32
// length L and L + 1 bytes of a short string). Pasted things move 10 pixels
// right and down and are selected. False, with nothing added, when the
// stream is damaged.
bool ReadObjectStream(const uint8_t* data, size_t size, size_t& pos, int32_t w);
// Reads the clipboard's items format: an int32 count and items as above,
// each moved by 10, put in window w and selected.
bool ReadItemStream(const uint8_t* data, size_t size, size_t& pos, int32_t w);

// The items of the diagram whose variables the document's purge keeps:
// the variable numbers of the input and output items, in list order
// (groups' items included).
std::vector<int32_t> DiagramItemVariables();

// Calls every function above on the whole diagram: the empty diagram of a
// new document (its fixed buttons back at their places).
void DisposeDiagramDocument();
// The diagram's state back to the program's start: the whole record fresh,
// which frees what the lists own.
void ResetDiagramState();
// Registers the reset with the engine reset (a document reset empties the
// diagram through the documents layer's ClearDocumentCarriedState).
void InstallDiagram();

}  // namespace voq
