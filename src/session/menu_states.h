#pragma once
// What the main window's Edit, Search, Windows, Options, Tables and Plots
// menus show when they drop down: each item's caption and enabled state,
// computed from a snapshot of the program (the active child window, its
// selection, the clipboard, which windows exist). Free of Qt: the main
// window fills the snapshot from its windows and applies the result, so
// the rules are tested headless. Also the macro lines of the Windows menu
// and of Print Setup.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/window_registry.h"

namespace voq {

struct TMenuItemState {
  std::string Caption;  // empty: the caption stays as it is
  bool Enabled = false;
};

// A grid selection: left column, top row, right column, bottom row (grid
// row 0 the header, grid column 0 the run labels).
struct TMenuGridSelection {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

struct TEditMenuInput {
  bool HasActiveChild = false;
  int32_t Tag = 0;  // the active child window's number; 99 the Macro window
  bool Distributable = false;
  bool ClipboardText = false;
  // Equations window (and the Macro window's memo).
  bool EditorSelection = false;
  bool EditorCanUndo = false;
  // Table windows.
  TMenuGridSelection Selection;
  bool GridFocused = false;
  int32_t GridColCount = 0;
  int32_t GridRowCount = 0;
  bool TableHasUndo = false;
  bool ShiftHeld = false;
  // Formatted Equations window.
  bool FormattedSelected = false;
  // Diagram window.
  int32_t DiagramSelectedTexts = 0;
  int32_t DiagramSelectedObjects = 0;
  bool DiagramEditableObjectSelected = false;  // exactly one object, of the text kind
  bool DiagramTextSelectedInObject = false;
  bool DiagramHasItems = false;
  bool DiagramClipboardData = false;  // the Diagram's own clipboard formats
  bool MetafileOnClipboard = false;
  bool DiagramToolBarVisible = false;
  // Plot window.
  bool PlotHasUndo = false;
  int32_t PlotSelectedTexts = 0;
  int32_t PlotSelectedObjects = 0;
  int32_t PlotTextClipboardCount = 0;    // 0: no plot-text clipboard
  int32_t PlotObjectClipboardCount = 0;  // 0: no plot-object clipboard
  // Macro window: it is the screen's active form.
  bool MacroActiveForm = false;
  bool MacroCanUndo = false;
};

struct TEditMenuState {
  TMenuItemState Undo, Cut, Copy, Paste, Clear, SelectAll, InsertModifyArray;
  // The Cut, Copy and Paste tool buttons follow the items (table windows).
  bool ButtonsFollow = false;
};

// Edit1Click: the Edit menu's items for the active child window.
TEditMenuState EditMenuState(const TEditMenuInput& in);

struct TSearchMenuState {
  bool Find = false;
  bool Replace = false;
  bool Next = false;
};
// Search1Click: Find and Next in the Equations and Residuals windows,
// Replace only in the Equations window, nothing while a calculation runs.
TSearchMenuState SearchMenuState(bool hasActiveChild, int32_t tag, bool calculating);

// One hot area of the Diagram window: its name and the window it lies in
// (0 the main diagram, k the child window of hot area k, counted from 1).
struct TDiagramHotArea {
  std::string Name;
  int32_t Parent = 0;
};
// One item of the Diagram Window submenu: its caption and tag (0 the main
// diagram, k hot area k).
struct TDiagramMenuItem {
  std::string Caption;
  int32_t Tag = 0;
};
// The submenu when the Diagram window has child windows: "Main Diagram
// Window", then the hot areas depth first, four blanks per level. Empty
// without hot areas. A hot area whose parent chain never reaches the main
// diagram (a loop, a parent out of range) is left out, and each is listed
// once.
std::vector<TDiagramMenuItem> DiagramSubmenu(const std::vector<TDiagramHotArea>& areas);

// TWindowMenuInput, what the items are enabled by, is core/window_registry.h's.
struct TWindowMenuState {
  TMenuItemState Equations, Solution, Residuals, ParametricTable, Arrays, LookupTable, IntegralTable, PlotWindows,
      DebugWindow, Warnings;
  bool EquationsTouched = false;  // only a distributable program sets the Equations window's
  // The registered families whose entries decided: window number and
  // whether its item and tool button are enabled, in the table's order.
  std::vector<std::pair<int32_t, bool>> Registered;
};
// Window1Click, steps 1 to 5 (the Diagram submenu is DiagramSubmenu).
TWindowMenuState WindowMenuState(const TWindowMenuInput& in,
                                 std::span<const TWindowRegistration> windows = WindowRegistrations());

// The macro line a Windows menu command records: its family's entry's ("" for
// none, and for an item no family has).
std::string WindowCommandMacroLine(const std::string& itemName,
                                   std::span<const TWindowRegistration> windows = WindowRegistrations());

// Options1Click: the Diagram tool bar item and the items a distributable
// program disables.
struct TOptionsMenuState {
  TMenuItemState ShowDiagramToolBar;
  bool OthersEnabled = true;  // Unit System, Unit Conversion, Tolerances, Preferences, Default Info
};
TOptionsMenuState OptionsMenuState(bool diagramActive, bool diagramToolBarVisible, bool distributable);

struct TCalculateMenuInput {
  bool ComplexMode = false;
  bool Distributable = false;
  bool ParametricExists = false;
  bool HasVariables = false;  // the current program unit has variables
  bool SolutionAvailable = false;
};
// Calculate1Click: item name and enabled state.
std::vector<std::pair<std::string, bool>> CalculateMenuState(const TCalculateMenuInput& in);

struct TTablesMenuInput {
  bool ParametricExists = false;
  bool LookupExists = false;
  bool AnyTableExists = false;
  bool Distributable = false;
  bool ModelLookup = false;
};
// Tables1Click: item name and enabled state, in menu order.
std::vector<std::pair<std::string, bool>> TablesMenuState(const TTablesMenuInput& in);

struct TPlotsMenuInput {
  bool AnyTableExists = false;
  int32_t PlotCount = 0;
  bool PlotActive = false;
  bool ShownPlotIsXYZ = false;
  bool PlotToolBarVisible = false;
};
struct TPlotsMenuState {
  std::vector<std::pair<std::string, bool>> Enabled;
  std::string ShowToolBarCaption;
};
// Plot1Click.
TPlotsMenuState PlotsMenuState(const TPlotsMenuInput& in);

// Print Setup's macro line: printer, orientation and copies (1 or fewer
// recorded as 1).
std::string PrintSetupMacroLine(const std::string& printer, bool landscape, int32_t copies);

}  // namespace voq
