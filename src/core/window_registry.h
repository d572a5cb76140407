#pragma once
// The window families, one entry each: what the menus, the tool bar, the
// help, the macro recorder and interpreter and the Print dialog know of a
// window comes from its entry, so a new family adds its own files and one
// line of this table. Free of Qt, so the engine's menu states, macros and
// print order read it as the desktop program does; a window's code (its
// form, its handlers, what enables it) stays in its own files.
//
// The lists the entries join are ordered: each entry names the item it
// follows in the Windows menu, on the tool bar and among the print boxes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace voq {

// What the Windows menu's items are enabled by, read as the menu drops down
// (session/menu_states.h); here so that an entry can say what enables its
// item.
struct TWindowMenuInput {
  bool SolutionAvailable = false;
  bool SolutionStarted = false;
  bool CheckOnlyStarted = false;
  bool ParametricExists = false;
  bool LookupExists = false;
  bool ArraysExists = false;
  bool IntegralExists = false;
  int32_t PlotCount = 0;
  bool Distributable = false;
  // A distributable program's model flags.
  bool ModelShowsEquations = true;
  bool ModelShowsFormatted = true;
  bool ModelLookup = false;
  bool DebugExists = false;
  std::string DebugCaption;
  bool WarningsPending = false;
};

struct TWindowRegistration {
  int32_t Number;               // its `WindowList` slot (`kDiagramWindow`)
  // --- The Windows menu: its item is also its command's handler name ---------------
  const char* MenuItem;         // "DiagramWindow1"
  const char* MenuCaption;      // "&Diagram Window"
  const char* MenuAfter;        // the Windows menu item it follows
  const char* Shortcut;         // its key, "" none
  int32_t HelpContext;          // F1 on its item; 0 takes the Windows menu's
  // Whether its item and tool button are enabled as the Windows menu drops
  // down; no value (or no function) leaves them as they are.
  std::optional<bool> (*MenuEnabled)(const TWindowMenuInput& in);
  // --- Its tool button ---------------------------------------------------------------
  const char* Button;           // the button's name, also its handler's; "" none
  const char* ButtonHint;
  const char* ButtonIcon;       // the picture in data/icons
  const char* ButtonGlyph;      // the badge's text when the picture is missing
  uint32_t ButtonColour;        // the badge's colour, 0xAARRGGBB
  const char* ButtonAfter;      // the tool button it follows
  // --- Macros ------------------------------------------------------------------------
  const char* MacroLine;        // what its Windows command records; "" nothing
  const char* ShowWord;         // SHOW's word for it (its first letters); "" none
  // --- The Print dialog --------------------------------------------------------------
  const char* PrintCaption;     // its box; nullptr: no box
  bool PrintGrayable;           // several items: the selection dialog decides
  int32_t PrintAfter;           // the window whose box it follows; 0: the first box
};

// The program's window families registered this way.
std::span<const TWindowRegistration> WindowRegistrations();

// The entry of a window number or a Windows menu item; nullptr if none.
const TWindowRegistration* RegisteredWindow(int32_t number,
                                            std::span<const TWindowRegistration> from = WindowRegistrations());
const TWindowRegistration* RegisteredWindowItem(const std::string& menuItem,
                                                std::span<const TWindowRegistration> from = WindowRegistrations());

// The entry of a window family the program registers; an entry with empty
// names (no item, no button) for a number that has none.
const TWindowRegistration& WindowRegistration(int32_t number);

// Puts each entry's element into list after the element whose key is the
// entry's anchor, at the front for an empty anchor. An entry may follow one
// listed later in entries: the entries whose anchor is not in the list yet
// wait for a later pass, and those whose anchor never comes go at the end in
// their order. Key reads an element's key, Anchor and Element an entry's;
// keys are compared by value (names as std::string, not as pointers).
template <typename T, typename KeyOf, typename AnchorOf, typename ElementOf>
void InsertRegistered(std::vector<T>& list, std::span<const TWindowRegistration> entries, KeyOf key,
                      AnchorOf anchor, ElementOf element) {
  std::vector<const TWindowRegistration*> waiting;
  for (const TWindowRegistration& entry : entries) waiting.push_back(&entry);
  for (bool placed = true; placed && !waiting.empty();) {
    placed = false;
    std::vector<const TWindowRegistration*> still;
    for (const TWindowRegistration* entry : waiting) {
      auto at = list.begin();
      if (const auto after = anchor(*entry); after != std::remove_cvref_t<decltype(after)>{}) {
        at = std::find_if(list.begin(), list.end(), [&](const T& item) { return key(item) == after; });
        if (at == list.end()) {
          still.push_back(entry);
          continue;
        }
        ++at;
      }
      list.insert(at, element(*entry));
      placed = true;
    }
    waiting = std::move(still);
  }
  for (const TWindowRegistration* entry : waiting) list.push_back(element(*entry));
}

}  // namespace voq
