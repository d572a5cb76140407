// The captions and enabled states of the Edit, Search, Windows, Options,
// Tables and Plots menus, from snapshots of the program; and the macro
// lines of the Windows menu and Print Setup.
#include "session/menu_states.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/help_text.h"
#include "core/program_flags.h"
#include "core/window_registry.h"

namespace voq {
namespace {

// A table window of 3 data columns and 6 data rows: grid column 0 and row
// 0 are the labels and headers, so the last grid column is 3 and the last
// grid row is 6.
TEditMenuInput MenuTestTable(int32_t tag, TMenuGridSelection sel) {
  // Inputs not set here keep the struct's defaults, so a test that needs clipboard text, an undo
  // source, Shift or the distributable flag sets it on the copy it gets back. Each call builds a
  // fresh input, so no test sees another's changes.
  TEditMenuInput in;
  in.HasActiveChild = true;
  in.Tag = tag;
  in.Selection = sel;
  // Focus matters to Copy: with it, rows in order are enough even when the columns are inverted,
  // as AnInvertedSelectionLeavesNothingToCopy checks.
  in.GridFocused = true;
  in.GridColCount = 4;
  in.GridRowCount = 7;
  return in;
}

// The captions are checked along with the disabled states: without a window they must be the plain
// ones, not a caption that belongs to some window, such as "&Copy Table".
TEST(EditMenuState, NoActiveWindowDisablesEverything) {
  const TEditMenuState s = EditMenuState(TEditMenuInput{});
  for (const TMenuItemState* item : {&s.Undo, &s.Cut, &s.Copy, &s.Paste, &s.Clear, &s.SelectAll,
                                      &s.InsertModifyArray})
    EXPECT_FALSE(item->Enabled);
  EXPECT_EQ(s.Copy.Caption, "&Copy");
  EXPECT_EQ(s.Clear.Caption, "&Delete");
  EXPECT_EQ(s.SelectAll.Caption, "&Select All");
}

// Which of Copy, Cut, Paste, Select All and Delete each window offers, and
// with which Copy caption: the clipboard holds text and the Equations
// editor has a selection throughout.
TEST(EditMenuState, ItemsByWindow) {
  struct TCase {
    int32_t tag;
    bool copy, cut, paste, selectAll, clear, undo;
    const char* copyCaption;
    const char* selectAllCaption;
  };
  // The flags in a row run copy, cut, paste, selectAll, clear, undo, which is not the order of the
  // expectations below. A new row must follow the struct's order, since swapped bools still
  // compile.
  const TCase cases[] = {
      {kEquationsWindow, true, true, true, true, true, true, "&Copy", "&Select All"},
      {kSolutionWindow, true, false, false, true, false, true, "Copy Solution", "&Select Display"},
      {kResidualsWindow, true, false, false, true, false, false, "&Copy Residual Window", "&Select Display"},
      {kParametricTableWindow, true, true, true, true, false, true, "&Copy Table", "&Select All"},
      {kLookupTableWindow, true, true, true, true, false, true, "&Copy Table", "&Select All"},
      {kArraysTableWindow, true, false, false, true, false, false, "&Copy Table", "&Select All"},
      {kIntegralTableWindow, true, false, false, true, false, false, "&Copy Table", "&Select All"},
      {kFormattedEquationsWindow, false, false, false, true, false, false, "&Copy", "&Select Display"},
  };
  for (const TCase& c : cases) {
    // The selection is Left, Top, Right, Bottom: columns 1 to 2 and rows 2 to 3 of a grid that
    // ends at column 3 and row 6. It covers neither a whole row nor a whole column, so Delete
    // stays off for the tables, and of these windows only Equations offers it.
    TEditMenuInput in = MenuTestTable(c.tag, {1, 2, 2, 3});
    in.ClipboardText = true;
    in.EditorSelection = true;
    // Both undo sources are set at once, so a false in the undo column means that the window
    // offers no Undo even though there is something to undo.
    in.EditorCanUndo = true;
    in.TableHasUndo = true;
    const TEditMenuState s = EditMenuState(in);
    EXPECT_EQ(s.Copy.Enabled, c.copy) << c.tag;
    EXPECT_EQ(s.Cut.Enabled, c.cut) << c.tag;
    EXPECT_EQ(s.Paste.Enabled, c.paste) << c.tag;
    EXPECT_EQ(s.SelectAll.Enabled, c.selectAll) << c.tag;
    EXPECT_EQ(s.Clear.Enabled, c.clear) << c.tag;
    EXPECT_EQ(s.Undo.Enabled, c.undo) << c.tag;
    EXPECT_EQ(s.Copy.Caption, c.copyCaption) << c.tag;
    EXPECT_EQ(s.SelectAll.Caption, c.selectAllCaption) << c.tag;
    // The tags are plain numbers here, so this expectation does not follow if a window constant is
    // renumbered.
    EXPECT_EQ(s.ButtonsFollow, c.tag == 4 || c.tag == 6 || c.tag == 8 || c.tag == 10) << c.tag;
  }
}

// Paste needs only clipboard text, while Copy, Cut and Delete also need a selection in the editor.
// In a distributable program the selection is no longer enough for Copy, and the clipboard text no
// longer enough for Paste.
TEST(EditMenuState, EquationsWithoutSelectionOrInADistributableProgram) {
  TEditMenuInput in;
  in.HasActiveChild = true;
  in.Tag = kEquationsWindow;
  in.ClipboardText = true;
  TEditMenuState s = EditMenuState(in);
  EXPECT_FALSE(s.Copy.Enabled);
  EXPECT_FALSE(s.Cut.Enabled);
  EXPECT_FALSE(s.Clear.Enabled);
  EXPECT_TRUE(s.Paste.Enabled);
  EXPECT_TRUE(s.InsertModifyArray.Enabled);
  // The selection is added together with the distributable flag so that Copy can be off only
  // because of the flag. Cut being on confirms that the selection was seen.
  in.EditorSelection = true;
  in.Distributable = true;
  s = EditMenuState(in);
  EXPECT_FALSE(s.Copy.Enabled);
  EXPECT_FALSE(s.Paste.Enabled);
  EXPECT_TRUE(s.Cut.Enabled);
  EXPECT_FALSE(s.InsertModifyArray.Enabled);
}

// Left equal to Right and Top equal to Bottom is a selection of one cell, not an empty one, so
// Copy and Cut stay on.
TEST(EditMenuState, OneCellOfTheParametricTableStillCopiesAndCuts) {
  const TEditMenuState s = EditMenuState(MenuTestTable(kParametricTableWindow, {2, 3, 2, 3}));
  EXPECT_TRUE(s.Copy.Enabled);
  EXPECT_TRUE(s.Cut.Enabled);
  EXPECT_FALSE(s.Clear.Enabled) << "one cell is neither a whole row nor a whole column";
  EXPECT_EQ(s.Clear.Caption, "&Delete");
}

TEST(EditMenuState, AnInvertedSelectionLeavesNothingToCopy) {
  // Here both directions are inverted: Left 3 is beyond Right 2 and Top 4 is below Bottom 3, so
  // even a focused grid offers no Copy.
  TEditMenuInput in = MenuTestTable(kLookupTableWindow, {3, 4, 2, 3});
  EXPECT_FALSE(EditMenuState(in).Copy.Enabled);
  // Only the columns are inverted now (3 to 2), while rows 2 to 4 are in order. The same selection
  // is then tried without the focus, where the inverted columns count again.
  in.Selection = {3, 2, 2, 4};
  EXPECT_TRUE(EditMenuState(in).Copy.Enabled) << "rows in order while the grid has the focus";
  in.GridFocused = false;
  EXPECT_FALSE(EditMenuState(in).Copy.Enabled);
}

// A selection spans whole rows when it starts at column 0 or 1 and ends at the last column, 3, and
// whole columns when it starts at row 0 or 1 and ends at the last row, 6. The caption is singular
// when the first and last row or column are the same.
TEST(EditMenuState, WholeRowsAndColumnsOfATableAreDeleted) {
  struct TCase {
    TMenuGridSelection sel;
    const char* caption;
    bool enabled;
  };
  // In {2, 1, 3, 6}, Left 2 rules out whole rows, rows 1 to 6 are all the data rows, and columns 2
  // to 3 are more than one, hence "&Delete Columns". {1, 3, 2, 5} ends at column 2 and row 5,
  // short both ways, and keeps the plain disabled item.
  const TCase cases[] = {
      {{1, 3, 3, 5}, "&Delete Rows", true},     // rows 3 to 5 across all columns
      {{0, 4, 3, 4}, "&Delete Row", true},      // from the label column
      {{2, 1, 3, 6}, "&Delete Columns", true},  // columns 2 to 3 across all rows
      {{2, 0, 2, 6}, "&Delete Column", true},   // from the header row
      {{1, 3, 2, 5}, "&Delete", false},         // short of the last column
      {{1, 1, 3, 6}, "&Delete Rows", true},     // everything: rows win
  };
  for (int32_t tag : {kLookupTableWindow, kParametricTableWindow}) {
    for (const TCase& c : cases) {
      const TEditMenuState s = EditMenuState(MenuTestTable(tag, c.sel));
      EXPECT_EQ(s.Clear.Caption, c.caption) << tag << " " << c.sel.Left << "," << c.sel.Top;
      EXPECT_EQ(s.Clear.Enabled, c.enabled) << tag << " " << c.sel.Left << "," << c.sel.Top;
    }
  }
  // The Arrays table deletes nothing.
  const TEditMenuState arrays = EditMenuState(MenuTestTable(kArraysTableWindow, {1, 3, 3, 5}));
  // This selection gives "&Delete Rows" in the other two tables, so it is the window and not the
  // selection that turns the item off.
  EXPECT_FALSE(arrays.Clear.Enabled);
  EXPECT_EQ(arrays.Clear.Caption, "&Delete");
}

// Shift stays held for both expectations, so the second caption loses "with Headers" only because
// its selection is inverted.
TEST(EditMenuState, ShiftOverATableCopiesWithHeaders) {
  TEditMenuInput in = MenuTestTable(kLookupTableWindow, {1, 3, 3, 5});
  in.ShiftHeld = true;
  EXPECT_EQ(EditMenuState(in).Copy.Caption, "&Copy Table with Headers");
  in.Selection = {3, 4, 2, 3};
  EXPECT_EQ(EditMenuState(in).Copy.Caption, "&Copy Table") << "nothing selected: no copy at all";
}

// Copy and Cut take their captions from what is selected in the plot, Paste from what its own
// clipboards hold. ClipboardText is not set in this test, yet Paste comes on once text items are
// held.
TEST(EditMenuState, PlotCaptionsTakeAnSForMoreThanOne) {
  TEditMenuInput in;
  in.HasActiveChild = true;
  in.Tag = kPlotWindow;
  TEditMenuState s = EditMenuState(in);
  EXPECT_EQ(s.Copy.Caption, "&Copy Plot");
  EXPECT_FALSE(s.Cut.Enabled);
  EXPECT_FALSE(s.Paste.Enabled);
  // The counts differ on purpose: 2 selected and 3 held are both more than one, so all three
  // captions get the s.
  in.PlotSelectedTexts = 2;
  in.PlotTextClipboardCount = 3;
  s = EditMenuState(in);
  EXPECT_EQ(s.Copy.Caption, "&Copy Text Items");
  EXPECT_EQ(s.Cut.Caption, "Cu&t Text Items");
  EXPECT_TRUE(s.Cut.Enabled);
  EXPECT_EQ(s.Paste.Caption, "&Paste Text Items");
  EXPECT_TRUE(s.Paste.Enabled);
  // The same input is reused, so the text counts must go back to 0 to leave objects alone in play.
  // One selected and one held give the singular captions.
  in.PlotSelectedTexts = 0;
  in.PlotSelectedObjects = 1;
  in.PlotTextClipboardCount = 0;
  in.PlotObjectClipboardCount = 1;
  s = EditMenuState(in);
  EXPECT_EQ(s.Copy.Caption, "&Copy Object");
  // The position of the ampersand is part of the expected text: the access key is u here but t in
  // the caption for text items.
  EXPECT_EQ(s.Cut.Caption, "C&ut Object");
  EXPECT_EQ(s.Paste.Caption, "&Paste Object");
  EXPECT_FALSE(s.Clear.Enabled);
  EXPECT_FALSE(s.SelectAll.Enabled);
}

TEST(EditMenuState, DiagramCopiesItemsTextOrTheWholeDiagram) {
  TEditMenuInput in;
  in.HasActiveChild = true;
  in.Tag = kDiagramWindow;
  in.DiagramHasItems = true;
  in.ClipboardText = true;
  TEditMenuState s = EditMenuState(in);
  EXPECT_EQ(s.Copy.Caption, "&Copy Diagram");
  EXPECT_TRUE(s.Copy.Enabled);
  EXPECT_FALSE(s.Paste.Enabled) << "outside edit mode";
  EXPECT_FALSE(s.SelectAll.Enabled);
  // The clipboard has held text since the start, so Paste comes on because of the flags set here
  // and not because of new clipboard content.
  in.DiagramToolBarVisible = true;
  in.DiagramSelectedObjects = 1;
  in.DiagramEditableObjectSelected = true;
  in.DiagramTextSelectedInObject = true;
  s = EditMenuState(in);
  EXPECT_EQ(s.Copy.Caption, "Copy Text");
  EXPECT_TRUE(s.Paste.Enabled) << "edit mode pastes text";
  EXPECT_TRUE(s.SelectAll.Enabled);
  // One object is still selected, and the caption changes from the whole diagram or its text to
  // plain "Copy". The count alone does not enable Copy or Cut for this editable object.
  in.DiagramTextSelectedInObject = false;
  s = EditMenuState(in);
  EXPECT_EQ(s.Copy.Caption, "Copy");
  EXPECT_FALSE(s.Copy.Enabled);
  EXPECT_FALSE(s.Cut.Enabled);
  in.Distributable = true;
  s = EditMenuState(in);
  EXPECT_FALSE(s.Clear.Enabled);
}

// Neither EditorSelection nor a selection of the memo is given, yet Copy, Cut and Delete are on:
// this window's items do not wait for one.
TEST(EditMenuState, MacroWindowEditsItsMemo) {
  TEditMenuInput in;
  in.HasActiveChild = true;
  in.Tag = 99;
  // This flag is what marks the Macro window; the tag above is none of the named window constants.
  in.MacroActiveForm = true;
  in.ClipboardText = true;
  in.Distributable = true;  // the Macro window's row stops before the distributable rule
  const TEditMenuState s = EditMenuState(in);
  EXPECT_TRUE(s.Copy.Enabled);
  EXPECT_TRUE(s.Cut.Enabled);
  EXPECT_TRUE(s.Clear.Enabled);
  EXPECT_TRUE(s.Paste.Enabled);
}

// Next is expected to match Find in each row, so there is no column for it. A running calculation
// turns off all three commands, even in the windows that otherwise offer them.
TEST(SearchMenuState, FindInEquationsAndResidualsReplaceInEquations) {
  struct TCase {
    int32_t tag;
    bool calculating;
    bool find, replace;
  };
  const TCase cases[] = {
      {kEquationsWindow, false, true, true},   {kResidualsWindow, false, true, false},
      {kSolutionWindow, false, false, false},  {kParametricTableWindow, false, false, false},
      {kEquationsWindow, true, false, false},  {kResidualsWindow, true, false, false},
  };
  for (const TCase& c : cases) {
    const TSearchMenuState s = SearchMenuState(true, c.tag, c.calculating);
    EXPECT_EQ(s.Find, c.find) << c.tag << c.calculating;
    EXPECT_EQ(s.Next, c.find) << c.tag << c.calculating;
    EXPECT_EQ(s.Replace, c.replace) << c.tag << c.calculating;
  }
  EXPECT_FALSE(SearchMenuState(false, 0, false).Find);
}

// An item's Tag is the area's place in the list counted from 1, with 0 for the main window, and
// not its place in the menu. B is third in the list, so it keeps Tag 3 although it is shown before
// C, which has Tag 2. Each level adds four spaces, so B, one level below A, gets eight.
TEST(DiagramSubmenu, HotAreasIndentedByLevelDepthFirst) {
  // A (child B) and C: B lies in A's window, which is hot area 1.
  const std::vector<TDiagramHotArea> areas = {{"A", 0}, {"C", 0}, {"B", 1}};
  const std::vector<TDiagramMenuItem> items = DiagramSubmenu(areas);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Caption, "Main Diagram Window");
  EXPECT_EQ(items[0].Tag, 0);
  EXPECT_EQ(items[1].Caption, "    A");
  EXPECT_EQ(items[1].Tag, 1);
  EXPECT_EQ(items[2].Caption, "        B");
  EXPECT_EQ(items[2].Tag, 3);
  EXPECT_EQ(items[3].Caption, "    C");
  EXPECT_EQ(items[3].Tag, 2);
  // Without hot areas the submenu has no items at all, not even the one for the main window.
  EXPECT_TRUE(DiagramSubmenu({}).empty());
}

// Only areas whose chain of parents leads back to the main window, 0, are listed. X (2) and Y (3)
// lead only to each other, and Z names area 9 of five, which leaves the main item, A, and D below
// A.
TEST(DiagramSubmenu, LoopsAndBadParentsAreLeftOut) {
  // 2 and 3 name each other; 4's parent does not exist.
  const std::vector<TDiagramHotArea> areas = {{"A", 0}, {"X", 3}, {"Y", 2}, {"Z", 9}, {"D", 1}};
  const std::vector<TDiagramMenuItem> items = DiagramSubmenu(areas);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].Caption, "    A");
  EXPECT_EQ(items[2].Caption, "        D");
}

// One input is built up step by step, so flags set in an earlier step still hold in the later
// ones.
TEST(WindowMenuState, WindowsFollowWhatExists) {
  TWindowMenuInput in;
  TWindowMenuState s = WindowMenuState(in);
  EXPECT_FALSE(s.Solution.Enabled);
  EXPECT_FALSE(s.Residuals.Enabled);
  EXPECT_FALSE(s.DebugWindow.Enabled);
  EXPECT_EQ(s.DebugWindow.Caption, "Debug Window");
  EXPECT_FALSE(s.Warnings.Enabled);
  EXPECT_FALSE(s.EquationsTouched);
  // A check gives residuals but no solution, so this flag must enable Residuals and leave Solution
  // off.
  in.CheckOnlyStarted = true;
  in.LookupExists = true;
  in.PlotCount = 1;
  in.DebugExists = true;
  in.DebugCaption = "Debug: 3 equations";
  in.WarningsPending = true;
  s = WindowMenuState(in);
  EXPECT_FALSE(s.Solution.Enabled);
  EXPECT_TRUE(s.Residuals.Enabled) << "after Check";
  EXPECT_TRUE(s.LookupTable.Enabled);
  EXPECT_FALSE(s.ParametricTable.Enabled);
  EXPECT_TRUE(s.PlotWindows.Enabled);
  EXPECT_EQ(s.DebugWindow.Caption, "Debug: 3 equations");
  EXPECT_TRUE(s.DebugWindow.Enabled);
  EXPECT_TRUE(s.Warnings.Enabled);
  // LookupExists is still true from the step before, so the Lookup item goes off because of the
  // distributable program and not for want of a table.
  in.Distributable = true;
  in.ModelShowsFormatted = false;
  s = WindowMenuState(in);
  EXPECT_TRUE(s.EquationsTouched);
  // Registered pairs a window's number with its enabled state. A window without a decision is
  // missing from the list rather than listed as false, so that its item can be told apart from one
  // to be disabled.
  EXPECT_EQ(s.Registered, (std::vector<std::pair<int32_t, bool>>{{kFormattedEquationsWindow, false}}))
      << "the model hides its formatted equations; the Diagram window's item is left as it is";
  EXPECT_FALSE(s.LookupTable.Enabled) << "the model offers no lookup tables";
  in.ModelShowsFormatted = true;
  EXPECT_EQ(WindowMenuState(in).Registered, (std::vector<std::pair<int32_t, bool>>{{kFormattedEquationsWindow, true}}));
  in.Distributable = false;
  EXPECT_TRUE(WindowMenuState(in).Registered.empty()) << "outside a distributable program nothing decides";
}

// A registered family says what enables its item: its function reads the
// same input as the menu's own items, and one that gives no value, or has
// no function, leaves its item alone.
TEST(WindowMenuState, ARegisteredFamilysEntrySaysWhatEnablesItsItem) {
  TWindowRegistration sketch = WindowRegistration(kNoWindow);
  sketch.Number = 12;
  sketch.MenuItem = "SketchWindow1";
  sketch.MenuEnabled = [](const TWindowMenuInput& in) -> std::optional<bool> { return in.PlotCount > 0; };
  // The copy takes over sketch's function too, so draft and bare must each replace it. The
  // separate numbers show in the result which registration answered.
  TWindowRegistration draft = sketch;
  draft.Number = 13;
  draft.MenuEnabled = [](const TWindowMenuInput& in) -> std::optional<bool> {
    // An empty optional is a third answer beside true and false: until warnings are pending,
    // window 13 must not appear in the result.
    if (!in.WarningsPending) return std::nullopt;
    return in.SolutionAvailable;
  };
  TWindowRegistration bare = sketch;
  bare.Number = 14;
  bare.MenuEnabled = nullptr;
  const TWindowRegistration windows[] = {sketch, draft, bare};
  TWindowMenuInput in;
  using Decided = std::vector<std::pair<int32_t, bool>>;
  // With the defaults PlotCount is 0, so 12 answers false, 13 gives no value and 14 has no
  // function. After the next step 13 answers false, because warnings are pending but there is no
  // solution; it turns true once SolutionAvailable is set.
  EXPECT_EQ(WindowMenuState(in, windows).Registered, (Decided{{12, false}}));
  in.PlotCount = 2;
  in.WarningsPending = true;
  EXPECT_EQ(WindowMenuState(in, windows).Registered, (Decided{{12, true}, {13, false}}));
  in.SolutionAvailable = true;
  EXPECT_EQ(WindowMenuState(in, windows).Registered, (Decided{{12, true}, {13, true}}));
  // The flags are still set, so the empty result shows that the decisions come only from the
  // registrations passed in.
  EXPECT_TRUE(WindowMenuState(in, {}).Registered.empty());
}

// The macro names do not follow from the item names ("Equations1" gives "EquationWindow",
// "ParametricTable1" gives "Parametric"), so each line is spelled out in full. Commands without a
// macro line give an empty string.
TEST(WindowCommandMacroLine, EachShownWindowHasItsLine) {
  EXPECT_EQ(WindowCommandMacroLine("Equations1"), "Show EquationWindow");
  EXPECT_EQ(WindowCommandMacroLine("Solution1"), "Show Solution");
  EXPECT_EQ(WindowCommandMacroLine("Residuals1"), "Show Residuals");
  EXPECT_EQ(WindowCommandMacroLine("ParametricTable1"), "Show Parametric");
  EXPECT_EQ(WindowCommandMacroLine("LookupTable1"), "Show LookupTable");
  EXPECT_EQ(WindowCommandMacroLine("Arrays1"), "Show Arrays");
  EXPECT_EQ(WindowCommandMacroLine("DiagramWindow1"), "Show Diagram");
  EXPECT_EQ(WindowCommandMacroLine("FormattedEquations1"), "");
  EXPECT_EQ(WindowCommandMacroLine("Tile1"), "");
}

// The first argument must be true for the item to be enabled, the second switches the caption
// between Show and Hide, and the third disables the item together with the others, whatever the
// first two say.
TEST(OptionsMenuState, DiagramToolBarCaptionAndDistributableProgram) {
  EXPECT_FALSE(OptionsMenuState(false, false, false).ShowDiagramToolBar.Enabled);
  EXPECT_EQ(OptionsMenuState(true, false, false).ShowDiagramToolBar.Caption, "Show Diagram &Tool Bar");
  EXPECT_EQ(OptionsMenuState(true, true, false).ShowDiagramToolBar.Caption, "Hide Diagram &Tool Bar");
  const TOptionsMenuState d = OptionsMenuState(true, true, true);
  EXPECT_FALSE(d.ShowDiagramToolBar.Enabled);
  EXPECT_FALSE(d.OthersEnabled);
}

// Finds an item's state by its exact name in the list a menu function returns; the first match
// counts. The Tables, Plots and Calculate tests share it.
bool MenuItemEnabledIn(const std::vector<std::pair<std::string, bool>>& items, const std::string& name) {
  for (const auto& [n, e] : items)
    if (n == name) return e;
  // A missing name is recorded as a failure of its own. The false returned below would otherwise
  // let EXPECT_FALSE pass for a misspelled or dropped item.
  ADD_FAILURE() << name << " missing";
  return false;
}

TEST(TablesMenuState, ItemsFollowTheTableWindows) {
  TTablesMenuInput in;
  auto s = TablesMenuState(in);
  EXPECT_TRUE(MenuItemEnabledIn(s, "NewParametricTable1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "AlterValues1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "SaveLookupTable1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "LinearRegression1"));
  in.ParametricExists = true;
  in.LookupExists = true;
  // The input does not derive this from the two flags above; whoever fills it in must keep the
  // three consistent.
  in.AnyTableExists = true;
  s = TablesMenuState(in);
  for (const char* name : {"AlterValues1", "InsertDeleteRuns1", "InsertDeleteVars1", "DeleteParametricTable1",
                           "StoreParametricTable1", "SaveLookupTable1", "InsertDeleteLookupRows1",
                           "InsertDeleteLookupCols1", "DeleteLookupTable1", "LinearRegression1"})
    EXPECT_TRUE(MenuItemEnabledIn(s, name)) << name;
  // The tables still exist, so what goes off here is due to the distributable program. Altering
  // values in the parametric table stays possible, but making a new one does not.
  in.Distributable = true;
  s = TablesMenuState(in);
  EXPECT_FALSE(MenuItemEnabledIn(s, "NewParametricTable1"));
  EXPECT_TRUE(MenuItemEnabledIn(s, "AlterValues1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "OpenLookupTable1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "SaveLookupTable1"));
  // The model's own permission brings back opening and saving lookup tables while the program
  // stays distributable.
  in.ModelLookup = true;
  s = TablesMenuState(in);
  EXPECT_TRUE(MenuItemEnabledIn(s, "OpenLookupTable1"));
  EXPECT_TRUE(MenuItemEnabledIn(s, "SaveLookupTable1"));
}

// A property plot needs neither a table nor an existing plot, so it is on with the default input,
// while Modify waits for a plot.
TEST(PlotsMenuState, PlotItemsNeedAPlotAndCurveFitNeedsXY) {
  TPlotsMenuInput in;
  TPlotsMenuState s = PlotsMenuState(in);
  EXPECT_TRUE(MenuItemEnabledIn(s.Enabled, "PropertyPlot1"));
  EXPECT_FALSE(MenuItemEnabledIn(s.Enabled, "ModifyPlot1"));
  EXPECT_FALSE(MenuItemEnabledIn(s.Enabled, "NewPlotWindow1"));
  EXPECT_EQ(s.ShowToolBarCaption, "Show &Tool Bar");
  in.AnyTableExists = true;
  in.PlotCount = 2;
  in.PlotActive = true;
  in.ShownPlotIsXYZ = true;
  in.PlotToolBarVisible = true;
  s = PlotsMenuState(in);
  EXPECT_TRUE(MenuItemEnabledIn(s.Enabled, "OverlayPlot1"));
  EXPECT_TRUE(MenuItemEnabledIn(s.Enabled, "ModifyPlot1"));
  EXPECT_FALSE(MenuItemEnabledIn(s.Enabled, "CurveFit1")) << "an X-Y-Z plot is shown";
  EXPECT_EQ(s.ShowToolBarCaption, "Hide &Tool Bar");
  // The X-Y-Z and tool bar flags stay true, so Curve Fit coming back and the caption returning to
  // Show prove that both flags count only while a plot window is active.
  in.PlotActive = false;
  s = PlotsMenuState(in);
  EXPECT_TRUE(MenuItemEnabledIn(s.Enabled, "CurveFit1"));
  EXPECT_EQ(s.ShowToolBarCaption, "Show &Tool Bar");
}

// The double spaces between the fields are part of the recorded line. Copies of 0 and -4 are both
// raised to 1, while 3 is kept as it is.
TEST(PrintSetupMacroLine, CopiesOfOneOrFewerAreRecordedAsOne) {
  EXPECT_EQ(PrintSetupMacroLine("Office", true, 0), "PRINTSETUP  PRINTER='Office'  ORIENTATION=LANDSCAPE  COPIES=1");
  EXPECT_EQ(PrintSetupMacroLine("Lab 2", false, 3), "PRINTSETUP  PRINTER='Lab 2'  ORIENTATION=PORTRAIT  COPIES=3");
  EXPECT_EQ(PrintSetupMacroLine("P", false, -4), "PRINTSETUP  PRINTER='P'  ORIENTATION=PORTRAIT  COPIES=1");
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// The table commands depend on the parametric table, the guesses on there being variables, and
// updating the guesses also on a solution. The item name "ChecKUnits1" has to keep its odd
// capital, since the lookup compares exactly.
TEST(CalculateMenuState, TableRunsNeedTheTableAndGuessesTheVariables) {
  TCalculateMenuInput in;
  auto s = CalculateMenuState(in);
  EXPECT_TRUE(MenuItemEnabledIn(s, "ChecKUnits1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "SolveTable1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "MinMaxTable1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "UncertaintyPropagationTable1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "ResetGuesses1"));
  in.ParametricExists = true;
  in.HasVariables = true;
  s = CalculateMenuState(in);
  EXPECT_TRUE(MenuItemEnabledIn(s, "SolveTable1"));
  EXPECT_TRUE(MenuItemEnabledIn(s, "UncertaintyPropagationTable1"));
  EXPECT_TRUE(MenuItemEnabledIn(s, "ResetGuesses1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "UpdateGuesses1")) << "no solution to take guesses from";
  in.SolutionAvailable = true;
  in.ComplexMode = true;
  s = CalculateMenuState(in);
  EXPECT_TRUE(MenuItemEnabledIn(s, "UpdateGuesses1"));
  EXPECT_FALSE(MenuItemEnabledIn(s, "ChecKUnits1"));
  // Complex mode is switched off again first, since it disables the unit check by itself and would
  // hide the effect of the distributable flag.
  in.ComplexMode = false;
  in.Distributable = true;
  EXPECT_FALSE(MenuItemEnabledIn(CalculateMenuState(in), "ChecKUnits1"));
}

}  // namespace
}  // namespace voq
