#pragma once
// The record of a window family's entry and what its Windows menu item is
// enabled by (window_registry.h holds the table and its look-ups), apart so
// that the core's state record can hold the table it reads without the
// look-ups that read that record.
#include <cstdint>
#include <optional>
#include <string>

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

}  // namespace voq
