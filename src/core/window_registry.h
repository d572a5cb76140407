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
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/window_registry_types.h"

namespace voq {

// The window families the program reads: its own table, or the table a
// test has put in its place.
std::span<const TWindowRegistration> WindowRegistrations();
// The program's own table, whatever a test has put in.
std::span<const TWindowRegistration> ProgramWindowRegistrations();
// Puts windows in the program's table's place until the next engine reset,
// so that a test can add a fixture family beside the program's and see it
// reach every list; an empty table puts the program's back. windows must
// outlive its use.
void SetWindowRegistrations(std::span<const TWindowRegistration> windows);

// The slots `WindowList` and the print arrays need for these families:
// their highest number and one (slot 0 is unused).
size_t WindowSlotCount(std::span<const TWindowRegistration> windows = WindowRegistrations());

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
