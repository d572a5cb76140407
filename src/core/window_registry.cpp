#include "core/window_registry.h"

#include "core/core_state.h"
#include "core/program_flags.h"

namespace voq {

namespace {

// A distributable program's model says whether its formatted equations are
// shown; elsewhere the item stays enabled.
std::optional<bool> FormattedEquationsEnabled(const TWindowMenuInput& in) {
  if (!in.Distributable) return std::nullopt;
  return in.ModelShowsFormatted;
}

// Every window family, by number. Each entry names the item it follows, so
// the table's order is free; the Windows menu, the tool bar and the Print
// dialog come out in the order stored files, macros and users know.
// SHOW's words of the windows before the Diagram window are the macro
// interpreter's own (they test the window's item or its table, and PLOT
// takes a number), so their entries leave ShowWord empty.
constexpr TWindowRegistration kWindowRegistrations[] = {
    {.Number = kEquationsWindow,
     .MenuItem = "Equations1",
     .MenuCaption = "&Equations",
     .MenuAfter = "",
     .Shortcut = "Ctrl+E",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "EqnWindowButton1",
     .ButtonHint = "Equations Window",
     .ButtonIcon = "accessories-text-editor",
     .ButtonGlyph = "Eq",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "PropertyPlotButton1",
     .MacroLine = "Show EquationWindow",
     .ShowWord = "",
     .PrintCaption = "Equations",
     .PrintGrayable = false,
     .PrintAfter = kDiagramWindow},
    {.Number = kSolutionWindow,
     .MenuItem = "Solution1",
     .MenuCaption = "Sol&ution",
     .MenuAfter = "FormattedEquations1",
     .Shortcut = "Ctrl+U",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "SolnWindowButton1",
     .ButtonHint = "Solution Window",
     .ButtonIcon = "text-x-generic",
     .ButtonGlyph = "So",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "FmtEqnsWindowButton1",
     .MacroLine = "Show Solution",
     .ShowWord = "",
     .PrintCaption = "Solution",
     .PrintGrayable = true,
     .PrintAfter = kFormattedEquationsWindow},
    {.Number = kResidualsWindow,
     .MenuItem = "Residuals1",
     .MenuCaption = "&Residuals",
     .MenuAfter = "Arrays1",
     .Shortcut = "Ctrl+R",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "ResButton",
     .ButtonHint = "Residuals Window",
     .ButtonIcon = "edit-find",
     .ButtonGlyph = "Rs",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "SolnWindowButton1",
     .MacroLine = "Show Residuals",
     .ShowWord = "",
     .PrintCaption = "Residuals",
     .PrintGrayable = false,
     .PrintAfter = kArraysTableWindow},
    {.Number = kParametricTableWindow,
     .MenuItem = "ParametricTable1",
     .MenuCaption = "Parametric &Tables",
     .MenuAfter = "Residuals1",
     .Shortcut = "Ctrl+T",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "ParametricWindowButton1",
     .ButtonHint = "Parametric Table",
     .ButtonIcon = "x-office-spreadsheet",
     .ButtonGlyph = "Pa",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "ArraysButton",
     .MacroLine = "Show Parametric",
     .ShowWord = "",
     .PrintCaption = "Parametric Tables",
     .PrintGrayable = true,
     .PrintAfter = kResidualsWindow},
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
    {.Number = kLookupTableWindow,
     .MenuItem = "LookupTable1",
     .MenuCaption = "&Lookup Tables",
     .MenuAfter = "PlotWindows1",
     .Shortcut = "Ctrl+L",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "LookupButton",
     .ButtonHint = "Lookup Tables",
     .ButtonIcon = "x-office-address-book",
     .ButtonGlyph = "Lk",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "PlotWindowButton",
     .MacroLine = "Show LookupTable",
     .ShowWord = "",
     .PrintCaption = "Lookup Tables",
     .PrintGrayable = true,
     .PrintAfter = kParametricTableWindow},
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
    {.Number = kArraysTableWindow,
     .MenuItem = "Arrays1",
     .MenuCaption = "Arra&ys",
     .MenuAfter = "Solution1",
     .Shortcut = "Ctrl+Y",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "ArraysButton",
     .ButtonHint = "Arrays Table",
     .ButtonIcon = "accessories-character-map",
     .ButtonGlyph = "Ar",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "ResButton",
     .MacroLine = "Show Arrays",
     .ShowWord = "",
     .PrintCaption = "Arrays",
     .PrintGrayable = false,
     .PrintAfter = kSolutionWindow},
    {.Number = kPlotWindow,
     .MenuItem = "PlotWindows1",
     .MenuCaption = "&Plot Windows",
     .MenuAfter = "IntegralTable1",
     .Shortcut = "Ctrl+Alt+P",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "PlotWindowButton",
     .ButtonHint = "Plot Window",
     .ButtonIcon = "x-office-presentation",
     .ButtonGlyph = "Pl",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "IntegralButton",
     .MacroLine = "",
     .ShowWord = "",
     .PrintCaption = "Plots",
     .PrintGrayable = true,
     .PrintAfter = kIntegralTableWindow},
    {.Number = kIntegralTableWindow,
     .MenuItem = "IntegralTable1",
     .MenuCaption = "&Integral Tables",
     .MenuAfter = "ParametricTable1",
     .Shortcut = "Ctrl+I",
     .HelpContext = 0,
     .MenuEnabled = nullptr,
     .Button = "IntegralButton",
     .ButtonHint = "Integral Table",
     .ButtonIcon = "accessories-calculator",
     .ButtonGlyph = "In",
     .ButtonColour = 0xFFB03A2E,
     .ButtonAfter = "ParametricWindowButton1",
     .MacroLine = "",
     .ShowWord = "",
     .PrintCaption = "Integral Tables",
     .PrintGrayable = false,
     .PrintAfter = kLookupTableWindow},
    {.Number = kDebugWindow,
     .MenuItem = "DebugWindow1",
     .MenuCaption = "De&bug Window",
     .MenuAfter = "DiagramWindow1",
     .Shortcut = "Ctrl+B",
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

std::span<const TWindowRegistration> WindowRegistrations() {
  const std::span<const TWindowRegistration> installed = CoreState.Seams.WindowFamilies;
  return installed.empty() ? ProgramWindowRegistrations() : installed;
}

std::span<const TWindowRegistration> ProgramWindowRegistrations() { return kWindowRegistrations; }

void SetWindowRegistrations(std::span<const TWindowRegistration> windows) {
  CoreState.Seams.WindowFamilies = windows;
}

size_t WindowSlotCount(std::span<const TWindowRegistration> windows) {
  int32_t highest = 0;
  for (const TWindowRegistration& entry : windows) highest = std::max(highest, entry.Number);
  return static_cast<size_t>(highest) + 1;
}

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
