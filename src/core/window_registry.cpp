#include "core/window_registry.h"

#include "core/program_flags.h"

namespace voq {

namespace {

// A distributable program's model says whether its formatted equations are
// shown; elsewhere the item stays enabled.
std::optional<bool> FormattedEquationsEnabled(const TWindowMenuInput& in) {
  if (!in.Distributable) return std::nullopt;
  return in.ModelShowsFormatted;
}

// The window families registered so far; the others are still wired into
// the menus, macros and printing by hand (src/README.md, §Adding a window).
constexpr TWindowRegistration kWindowRegistrations[] = {
    {.Number = kFormattedEquationsWindow,
     .MenuItem = "FormattedEquations1",
     .MenuCaption = "&Formatted Equations",
     .MenuAfter = "Equations1",
     .Shortcut = "Ctrl+F",
     .HelpContext = 0,
     .MenuEnabled = FormattedEquationsEnabled,
     .Button = "FmtEqnsWindowButton1",
     .ButtonHint = "Formatted Equations",
     .ButtonIcon = "x-office-document",
     .ButtonGlyph = "FE",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "EqnWindowButton1",
     .MacroLine = "",
     .ShowWord = "FORMAT",
     .PrintCaption = "Formatted Equations",
     .PrintGrayable = false,
     .PrintAfter = kEquationsWindow},
    {.Number = kDiagramWindow,
     .MenuItem = "DiagramWindow1",
     .MenuCaption = "&Diagram Window",
     .MenuAfter = "LookupTable1",
     .Shortcut = "Ctrl+D",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "DiagramWindowButton1",
     .ButtonHint = "Diagram Window",
     .ButtonIcon = "x-office-drawing",
     .ButtonGlyph = "Dg",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "LookupButton",
     .MacroLine = "Show Diagram",
     .ShowWord = "DIAG",
     .PrintCaption = "Diagram",
     .PrintGrayable = true,
     .PrintAfter = 0},
};

constexpr TWindowRegistration kNoRegistration = {
    .Number = 0,
    .MenuItem = "",
    .MenuCaption = "",
    .MenuAfter = "",
    .Shortcut = "",
    .HelpContext = 0,
    .MenuEnabled = nullptr,
    .Button = "",
    .ButtonHint = "",
    .ButtonIcon = "",
    .ButtonGlyph = "",
    .ButtonColour = 0,
    .ButtonAfter = "",
    .MacroLine = "",
    .ShowWord = "",
    .PrintCaption = nullptr,
    .PrintGrayable = false,
    .PrintAfter = 0};

}  // namespace

std::span<const TWindowRegistration> WindowRegistrations() { return kWindowRegistrations; }

const TWindowRegistration* RegisteredWindow(int32_t number, std::span<const TWindowRegistration> from) {
  for (const TWindowRegistration& entry : from) {
    if (entry.Number == number) return &entry;
  }
  return nullptr;
}

const TWindowRegistration& WindowRegistration(int32_t number) {
  const TWindowRegistration* entry = RegisteredWindow(number);
  return entry != nullptr ? *entry : kNoRegistration;
}

const TWindowRegistration* RegisteredWindowItem(const std::string& menuItem,
                                                std::span<const TWindowRegistration> from) {
  for (const TWindowRegistration& entry : from) {
    if (menuItem == entry.MenuItem) return &entry;
  }
  return nullptr;
}

}  // namespace voq
