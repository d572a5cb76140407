/*
 * Builds the main window's command tables: the menus, the tool bar buttons, the shortcut keys and
 * the help contexts. Each function starts from a fixed list, adds what the given window
 * registrations supply and returns a fresh vector, so no state is shared and the functions can be
 * called in any order. What ties the tables together is the menu item name: shortcuts and help
 * contexts refer to an item by that text alone. Menus and buttons place registered entries by the
 * name of a neighbour, while keys and help contexts simply append them.
 */
#include "session/window_tables.h"

#include "core/edit_commands.h"
#include "session/menu_help_contexts.h"

namespace voq {

// The menus hold plain character pointers, also for the items taken from registrations, so the
// text behind a registration must outlive the returned vector. Changing the returned menus affects
// no later call, since the list is built anew each time.
std::vector<TMenuDef> MenuDefinitions(std::span<const TWindowRegistration> windows) {
  // Rows of two null pointers are separators, so code that reads an item's Name has to allow for
  // null. The edit items take their names from EditCommandItemName, as MenuShortcuts does, which
  // keeps the two tables in step. The other names are written out in both places and must match to
  // the letter, odd capitals included, as in ChecKFormat1.
  std::vector<TMenuDef> menus = {
      {"File1", "&File",
       {{"New1", "&New"}, {"Open1", "&Open..."}, {"Merge1", "&Merge..."}, {"Save1", "&Save"},
        {"SaveAs1", "Save &As..."}, {nullptr, nullptr}, {"LoadLibrary1", "&Load Library..."},
        {"LoadTextbook1", "Load &Textbook..."}, {"StandAlone1", "Make &Distributable Program..."},
        {"CreateLaTEXreport1", "&Create LaTeX/PDF Report..."}, {"MakeMacro1", "Open or Create Macro File"},
        {nullptr, nullptr}, {"Print1", "&Print..."}, {"PrintSetup1", "P&rint Setup..."},
        {nullptr, nullptr}, {"Exit1", "E&xit"}}},
      {"Edit1", "&Edit",
       {{EditCommandItemName(TEditCommand::Undo), "&Undo"}, {nullptr, nullptr},
        {EditCommandItemName(TEditCommand::Cut), "Cu&t"}, {EditCommandItemName(TEditCommand::Copy), "&Copy"},
        {EditCommandItemName(TEditCommand::Paste), "&Paste"}, {EditCommandItemName(TEditCommand::Clear), "&Delete"},
        {EditCommandItemName(TEditCommand::SelectAll), "Select &All"},
        {"InsertModifyArray1", "Insert/Modify Array"}}},
      {"Search1", "&Search",
       {{"Find1", "&Find..."}, {"Replace1", "&Replace..."}, {"Next1", "Find &Next"}}},
      {"Options1", "&Options",
       {{"VariableInformation1", "&Variable Info..."}, {"FunctionInfo1", "&Function Info..."},
        {"UnitSystem1", "&Unit System..."}, {"StopCriteria1", "&Stop Criteria..."},
        {"DefaultInfo1", "&Default Info..."}, {"Constants1", "Co&nstants..."},
        {"UnitConversionInfo1", "Unit &Conversion Info..."},
        {"ShowDiagramToolBar", "Show Diagram &Tool Bar"}, {nullptr, nullptr},
        {"Preferences1", "&Preferences..."}}},
      {"Calculate1", "&Calculate",
       {{"ChecKFormat1", "&Check/Format"}, {"Solve1", "&Solve"}, {"SolveTable1", "Solve &Table..."},
        {"CheckUnits1", "Check U&nits"}, {nullptr, nullptr}, {"UncertaintyPropagation1", "Uncertainty &Propagation..."},
        {"UncertaintyPropagationTable1", "Uncertainty Propagation T&able..."}, {nullptr, nullptr},
        {"MinMax1", "&Min/Max..."}, {"MinMaxTable1", "Min/Max Ta&ble..."}, {nullptr, nullptr},
        {"UpdateGuesses1", "&Update Guesses"}, {"ResetGuesses1", "&Reset Guesses..."}}},
      {"Tables1", "&Tables",
       {{"NewParametricTable1", "&New Parametric Table..."}, {"AlterValues1", "&Alter Values..."},
        {"InsertDeleteRuns1", "Insert/Delete &Runs..."}, {"InsertDeleteVars1", "Insert/Delete &Vars..."},
        {"DeleteParametricTable1", "&Delete Parametric Table..."},
        {"StoreParametricTable1", "Store Parametric Table"},
        {"RetrieveParametricTable1", "Retrieve Parametic Table"}, {nullptr, nullptr},
        {"NewLookupTable1", "New &Lookup Table..."}, {"OpenLookupTable1", "&Open Lookup Table..."},
        {"SaveLookupTable1", "&Save Lookup Table..."},
        {"InsertDeleteLookupRows1", "Insert/Delete Lookup Ro&ws..."},
        {"InsertDeleteLookupCols1", "Insert/Delete Lookup &Cols..."},
        {"DeleteLookupTable1", "Delete Loo&kup Table..."}, {nullptr, nullptr},
        {"LinearRegression1", "Linear &Regression..."}}},
      {"Plot1", "&Plots",
       {{"NewPlotWindow1", "&New Plot Window"}, {"XYPlot1", "&X-Y Plot..."}, {"ContourPlot1", "X-Y-&Z Plot..."},
        {"OverlayPlot1", "&Overlay Plot..."}, {"BarPlot1", "&Bar Plot..."},
        {"ModifyPlot1", "&Modify Plot..."}, {"ModifyAxes1", "Modify &Axes..."},
        {"ShowToolBar1", "Show/Hide Plot &Tool Bar"}, {"DeletePlotWindow1", "&Delete Plot Window..."},
        {nullptr, nullptr}, {"PropertyPlot1", "&Property Plot..."}, {"CurveFit1", "&Curve Fit..."}}},
      // The window families' items come from their entries, in front of
      // these.
      {"Window1", "&Windows",
       {{"Warnings1", "Warnings"},
        {"ShowHideToolbars1", "Show/Hide Diagram Tool Bars"},
        {nullptr, nullptr}, {"Tile1", "&Tile"}, {"Cascade1", "&Cascade"}}},
      {"Help1", "&Help",
       {{"HelpIndex1", "Help &Index"}, {"HelpforLibraryRoutines1", "Help for External Libraries"},
        {"UsingHelp1", "&Using Help"}, {"VOQManualAcrobat1", "VOQ &Manual"},
        {"VOQwebsite1", "VOQ &Web Site"},
        {nullptr, nullptr}, {"AboutVOQ1", "&About VOQ..."}}},
  };
  // The loop takes each menu by reference because the insertion must change the menu in this
  // vector and not a copy.
  for (TMenuDef& menu : menus) {
    // Converting to std::string compares the text; comparing the bare pointer with the literal
    // would compare addresses. Renaming the menu in the list above without changing this test
    // would leave the registered windows out, with no error.
    if (std::string(menu.Name) != "Window1") continue;
    // The three lambdas give an existing item's name, the name a registration wants as its
    // neighbour, and the new item itself. The first turns a separator's null name into an empty
    // string, because building a std::string from a null pointer is undefined.
    InsertRegistered(
        menu.Items, windows, [](const TMenuItem& item) { return std::string(item.Name != nullptr ? item.Name : ""); },
        [](const TWindowRegistration& w) { return std::string(w.MenuAfter); },
        [](const TWindowRegistration& w) { return TMenuItem{w.MenuItem, w.MenuCaption}; });
  }
  return menus;
}

// Left to right; the badge colours group files, editing, options,
// calculation, tables and plots, and windows.
std::vector<TButtonDef> ButtonDefinitions(std::span<const TWindowRegistration> windows) {
  // Button names are separate from menu item names: VariableInfo1 here, VariableInformation1 in
  // the menu. Every colour starts with FF, fully opaque; 0xFF3A6EA5, for example, is red 3A (58),
  // green 6E (110) and blue A5 (165).
  std::vector<TButtonDef> buttons = {
      {"OpenButton", "Open", "document-open", "Op", 0xFF3A6EA5},
      {"SaveButton1", "Save file", "document-save", "Sv", 0xFF3A6EA5},
      {"Printbutton1", "Print", "document-print", "Pr", 0xFF3A6EA5},
      {"Cutbutton1", "Cut", "edit-cut", "Ct", 0xFF6A6A6A},
      {"CopyButton1", "Copy", "edit-copy", "Cp", 0xFF6A6A6A},
      {"PasteButton1", "Paste", "edit-paste", "Ps", 0xFF6A6A6A},
      {"VariableInfo1", "Variable Info", "document-properties", "VI", 0xFF7A4FA0},
      {"FunctionInfo", "Function Info", "accessories-dictionary", "FI", 0xFF7A4FA0},
      {"UnitSystemButton1", "Unit System", "preferences-desktop-locale", "SI", 0xFF7A4FA0},
      {"CheckButton1", "Check Equations", "tools-check-spelling", "Ck", 0xFF2E8B57},
      {"SolveButton1", "Solve", "system-run", "=", 0xFF2E8B57},
      {"SolveTableButton1", "Solve Table", "media-seek-forward", "ST", 0xFF2E8B57},
      {"MinMaxButton1", "Min/Max", "zoom-fit-best", "Mx", 0xFF2E8B57},
      {"UpdateGuessesButton1", "Update Guesses", "view-refresh", "UG", 0xFF2E8B57},
      {"NewTableButton1", "New Parametric Table", "x-office-spreadsheet-template", "NT", 0xFFB8860B},
      {"NewPlotButton1", "New Plot Window", "x-office-presentation-template", "NP", 0xFFB8860B},
      {"OverlayPlotButton1", "Overlay Plot", "insert-object", "OP", 0xFFB8860B},
      {"AddPlotTextButton1", "Show/Hide Tool Bar", "insert-text", "TB", 0xFFB8860B},
      {"PropertyPlotButton1", "Property Plot", "applications-science", "PP", 0xFFB8860B},
      // The window families' buttons come from their entries, here.
      {"HelpButton1", "Help Index", "help-browser", "?", 0xFF3A6EA5},
  };
  // Registrations without a button are filtered out first, so that none of them is turned into a
  // button with an empty name. The remaining ones keep their relative order.
  std::vector<TWindowRegistration> withButton;
  for (const TWindowRegistration& w : windows) {
    // An empty string means no button. The first character is read directly, so Button must not be
    // null.
    if (*w.Button != '\0') withButton.push_back(w);
  }
  // No null test is needed for the names here, unlike in the menus, because the fixed button list
  // has no separators.
  InsertRegistered(
      buttons, withButton, [](const TButtonDef& b) { return std::string(b.Name); },
      [](const TWindowRegistration& w) { return std::string(w.ButtonAfter); },
      [](const TWindowRegistration& w) {
        // The fields are filled by position, and the first four are all text, so swapping two of
        // them would still compile.
        return TButtonDef{w.Button, w.ButtonHint, w.ButtonIcon, w.ButtonGlyph, w.ButtonColour};
      });
  return buttons;
}

// The pairs own their strings, so this result does not depend on the registrations' lifetime. The
// fixed list already uses F1 to F12, and keys are not compared for duplicates, so a registration
// has to bring a combination that is still free.
std::vector<std::pair<std::string, std::string>> MenuShortcuts(std::span<const TWindowRegistration> windows) {
  // The keys of the menu items, shown beside their captions; a key whose
  // command is not built yet says so as its menu item does. The window
  // families' keys are their entries'.
  std::vector<std::pair<std::string, std::string>> keys = {
      {"New1", "Ctrl+N"},          {"Open1", "Ctrl+O"},          {"Save1", "Ctrl+S"},
      {"Print1", "Ctrl+P"},
      {EditCommandItemName(TEditCommand::Undo), "Ctrl+Z"},
      {EditCommandItemName(TEditCommand::Cut), "Ctrl+X"},
      {EditCommandItemName(TEditCommand::Copy), "Ctrl+C"},
      {EditCommandItemName(TEditCommand::Paste), "Ctrl+V"},
      {EditCommandItemName(TEditCommand::SelectAll), "Ctrl+A"},
      {"Find1", "F10"},            {"Replace1", "F11"},          {"Next1", "F12"},
      {"VariableInformation1", "F9"}, {"ChecKFormat1", "Ctrl+K"}, {"Solve1", "F2"},
      {"SolveTable1", "F3"},       {"MinMax1", "F4"},            {"MinMaxTable1", "F5"},
      {"UncertaintyPropagation1", "F6"}, {"UncertaintyPropagationTable1", "F7"},
      {"UpdateGuesses1", "Ctrl+G"},
      {"HelpIndex1", "F1"},        {"CheckUnits1", "F8"},        {"ShowHideToolbars1", "Ctrl+Shift+D"},
  };
  for (const TWindowRegistration& w : windows) {
    // An empty Shortcut adds no pair, so the item is simply absent from the result; null is not
    // allowed here.
    if (*w.Shortcut != '\0') keys.emplace_back(w.MenuItem, w.Shortcut);
  }
  return keys;
}

// The fixed contexts are copied first and the registered ones follow, so a search from the front
// meets a fixed entry before a registered one of the same name.
std::vector<std::pair<std::string, int32_t>> MenuHelpContexts(std::span<const TWindowRegistration> windows) {
  std::vector<std::pair<std::string, int32_t>> contexts(kMenuHelpContexts.begin(), kMenuHelpContexts.end());
  for (const TWindowRegistration& w : windows) {
    // Zero or a negative number means the window has no help context: 203 would be appended, 0
    // skipped.
    if (w.HelpContext > 0) contexts.emplace_back(w.MenuItem, w.HelpContext);
  }
  return contexts;
}

}  // namespace voq
