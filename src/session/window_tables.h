#pragma once
// The main window's tables: its menus and their items, the keys of the
// items, the tool bar's buttons and the items' help contexts. The window
// families registered in core/window_registry.h join them from their
// entries, so a test can pass a registration of its own and see where it
// lands.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/window_registry.h"

namespace voq {

struct TMenuItem {
  const char* Name;
  const char* Caption;  // nullptr: a separator
};

struct TMenuDef {
  const char* Name;
  const char* Caption;
  std::vector<TMenuItem> Items;
};

struct TButtonDef {
  const char* Name;
  const char* Hint;
  const char* Icon;   // the picture in data/icons (Adwaita, see its README)
  const char* Glyph;  // the short text drawn when the picture is missing
  uint32_t Colour;    // the badge's colour, 0xAARRGGBB
};

// The menu bar, left to right, each menu's items top to bottom.
std::vector<TMenuDef> MenuDefinitions(std::span<const TWindowRegistration> windows = WindowRegistrations());
// The tool bar, left to right.
std::vector<TButtonDef> ButtonDefinitions(std::span<const TWindowRegistration> windows = WindowRegistrations());
// Menu item name and its key ("Ctrl+D").
std::vector<std::pair<std::string, std::string>> MenuShortcuts(
    std::span<const TWindowRegistration> windows = WindowRegistrations());
// Menu or item name and its help context (menu_help_contexts.h, then the
// registered windows' items that have one).
std::vector<std::pair<std::string, int32_t>> MenuHelpContexts(
    std::span<const TWindowRegistration> windows = WindowRegistrations());

}  // namespace voq
