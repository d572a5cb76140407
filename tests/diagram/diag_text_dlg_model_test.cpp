/*
 * Drives the model behind the diagram text dialog without a real window, from opening to closing.
 * A test puts items into the global DiagramState, and compiles equations into ModelState where it
 * needs variables. It then builds the model for one item, or for nullptr, and calls Activate.
 * Clicks and typing are calls on the model, and the dialog ends with Ok, Cancel or Delete followed
 * by Finish. Results are read from the model's Controls and from the global state, because the
 * dialog works on the live items. That state outlives a model, so the fixture resets the diagram
 * around each test, and tests that open several dialogs reset it in between.
 */
#include "diagram/diag_text_dlg_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/string_constants.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Fixture with a scripted platform, an in-memory equations editor and a plain window. SetUp does
// not reset the program unit, so a test that opens the dialog first calls NoVariables or
// CompileOnly to say which variables exist.
class DiagTextDlgModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEquationsEditor(&editor);
    ResetDiagramState();
    // A string variable's Value is the number of a string constant, so the table is reset to keep
    // constants of an earlier test from shifting those numbers.
    ResetStringConstants();
  }
  void TearDown() override {
    ResetDiagramState();
    // The registered pointer is to a member of this fixture, so it has to be taken back before the
    // fixture is destroyed.
    SetEquationsEditor(nullptr);
  }
  // Compiles text as the Check command does: the main program unit gets
  // its variables.
  void CompileOnly(const std::string& text) {
    editor.SetText(text);
    ModelState.EquationsCompiled = false;
    // Check-only mode is on for this one call. Left on, it would still apply while the dialog
    // under test runs.
    ModelState.CheckOnlyMode = true;
    CompileEquations(false, false);
    ModelState.CheckOnlyMode = false;
    // A failed ASSERT in a helper leaves the helper but not the test that called it, so later
    // failures of that test may only follow from this one.
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << text;
  }
  // FindVariable takes just a name and looks in the current program unit, so the main unit is made
  // current for the lookup and the former one is put back afterwards.
  int32_t VariableIndex(const std::string& name) {
    TProgramUnitRecord* saved = ModelState.CurrentProgramUnit;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    const int32_t i = FindVariable(name);
    ModelState.CurrentProgramUnit = saved;
    return i;
  }
  // The equations are not compiled: no variables in use.
  void NoVariables() {
    // The main unit may hold variables of an earlier test. With the count at 0 they are out of
    // use, and a unit that does not exist yet needs nothing.
    if (ModelState.MainProgramUnit != nullptr) ModelState.MainProgramUnit->UsedVariableCount = 0;
  }
  // Puts an item into window w as if placed earlier. The diagram's ItemList owns it, so the
  // returned pointer is good only while the item stays in that list.
  TDiagramItemRecord* Item(const std::string& text, uint8_t kind, const std::string& var = "", int32_t w = 0) {
    TDiagramItemRecord* item = NewDiagramText(text, kind, w);
    // Pending is cleared because a pending item counts as one whose dialog is still open and is
    // not drawn.
    item->Pending = 0;
    // The index is looked up here, so the equations defining var must be compiled before Item is
    // called.
    if (!var.empty()) item->VarIndex = int16_t(VariableIndex(var));
    return item;
  }
  std::vector<std::string> ListNames(const TDiagTextDlgModel& m) {
    std::vector<std::string> names;
    for (const TDiagTextVarEntry& e : m.Controls.List) names.push_back(e.Name);
    return names;
  }
  // Finds the row of a name in the list as it stands now. InputClick and OutputClick set up the
  // list, so the row is looked up after them and not kept across them. A name that is not listed
  // gives -1, the value that also means no choice.
  int32_t ListEntryOf(const TDiagTextDlgModel& m, const std::string& name) {
    for (size_t k = 0; k < m.Controls.List.size(); ++k)
      if (m.Controls.List[k].Name == name) return int32_t(k);
    return -1;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& item : DiagramState.MainDiagram.ItemList) texts.push_back(item->Text);
    return texts;
  }

  ScriptedPlatform platform;
  // Declared after platform because it refers to it. Members are destroyed in reverse order, so
  // the scope ends while the platform still exists.
  ScopedPlatform scoped{platform};
  InMemoryEquationsEditor editor;
  // The tests count on its defaults: window number 0 and a client width of 400.
  TDiagTextWindow window;
};

// A nullptr item with nothing selected means adding. The new item is in the list from Activate on,
// marked pending, so Cancel has to remove it again.
TEST_F(DiagTextDlgModelTest, AddingToAnEmptyDiagramMakesNewTextAndCancelTakesItAway) {
  NoVariables();
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  const TDiagramItemRecord& item = *DiagramState.MainDiagram.ItemList[0];
  EXPECT_EQ(item.Text, "new text");
  EXPECT_EQ(item.Bounds.Left, 25);
  EXPECT_EQ(item.Bounds.Top, 50);
  EXPECT_EQ(item.Pending, 1) << "not drawn while the dialog is open";
  EXPECT_EQ(m.Controls.Caption, "Add Diagram Text Item");
  EXPECT_TRUE(m.Controls.ApplyVisible);
  EXPECT_FALSE(m.Controls.DeleteVisible);
  EXPECT_EQ(m.Controls.Left, 25);
  EXPECT_EQ(m.Controls.LeftMax, 380) << "client width 400 - 20";
  m.Cancel();
  m.Finish(nullptr);
  EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
}

TEST_F(DiagTextDlgModelTest, WithoutCompiledVariablesOnlyTextKindsCanBeChosen) {
  NoVariables();
  for (const bool formatted : {false, true}) {
    ResetDiagramState();
    TDiagTextDlgModel m(nullptr, window);
    // Set before Activate, since the enabled state of the choices is checked right after it.
    m.FormattedTextAvailable = formatted;
    m.Activate();
    EXPECT_FALSE(m.Controls.InputEnabled);
    EXPECT_FALSE(m.Controls.OutputEnabled);
    // The formatted-text choice needs the editor that composes it.
    EXPECT_EQ(m.Controls.FormattedTextEnabled, formatted);
    EXPECT_EQ(m.Controls.Type, TDiagTextType::Text);
    m.Cancel();
    m.Finish(nullptr);
  }
}

// Apply keeps the typed item and opens another one at once. The list goes from 1 item to 2 at the
// first Apply and stays at 2 at the second. It drops back to 1 after Ok, because the untouched
// "new text" item is discarded.
TEST_F(DiagTextDlgModelTest, OkAfterApplyWithoutEditsAddsNothingMore) {
  NoVariables();
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.TextChanged("first");
  EXPECT_EQ(m.Apply(), TDiagTextResult::StayOpen);
  EXPECT_EQ(m.Controls.Text, "new text");
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u) << "the applied item and the next new one";
  // A second Apply with nothing typed makes no further item.
  m.Apply();
  EXPECT_EQ(DiagramState.MainDiagram.ItemList.size(), 2u);
  EXPECT_EQ(m.Ok(), TDiagTextResult::Close);
  m.Finish(nullptr);
  EXPECT_EQ(Texts(), std::vector<std::string>{"first"});
  // The applied item is no longer pending, so it is drawn from now on.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Pending, 0);
}

TEST_F(DiagTextDlgModelTest, ApplyPlacesTheNextItemBelowTheLast) {
  NoVariables();
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.TextChanged("a");
  m.Apply();
  // After Apply the model edits the next item, so this text goes to the second one. Having been
  // typed into, that item is kept by Ok, unlike an untouched one.
  m.TextChanged("b");
  m.Ok();
  m.Finish(nullptr);
  ASSERT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
  // 2 x the font size (12) below the item before it.
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[1]->Bounds.Top, 50 + 24);
}

TEST_F(DiagTextDlgModelTest, CancelPutsBackEveryItemAsItWasAtOpening) {
  CompileOnly("s$ = 'x'\ny = 2");
  TDiagramItemRecord* s = Item("x", kDiagramInputItem, "s$");
  s->Control = std::make_shared<TDiagramDropDown>();
  s->Control->Entries = {"one", "two"};
  // The item is passed to the model explicitly, so this selection does not decide what is edited.
  s->Selected = 1;
  TDiagTextDlgModel m(s, window);
  m.Activate();
  // The dialog edits live items: entries and the item itself.
  s->Control->Entries.push_back("three");
  // Control is a shared pointer, so a snapshot that copied only the record would still point at
  // the list that just gained "three". The entries and the record both need a copy of their own
  // for Cancel to undo the two edits.
  s->FontSize = 30;
  m.Cancel();
  m.Finish(nullptr);
  ASSERT_EQ(DiagramState.MainDiagram.ItemList.size(), 1u);
  // Taken from the list again and not through s, because what counts is the item the list holds
  // after the restore.
  const TDiagramItemRecord& back = *DiagramState.MainDiagram.ItemList[0];
  EXPECT_EQ(back.FontSize, 12);
  ASSERT_NE(back.Control, nullptr);
  EXPECT_EQ(back.Control->Entries, (std::vector<std::string>{"one", "two"})) << "a copy, not the shared list";
  EXPECT_EQ(DiagramState.MainDiagram.EditItem, nullptr);
}

// A word after | becomes the plain character, and a word after _ becomes a backslash code. In
// "v_hat_Dot" the first word gives \^ and the second \. , so v\^\. is stored. The accent flag
// comes back true for the bar and for the hat with a dot, but false for a dot alone.
TEST_F(DiagTextDlgModelTest, TextShorthandBecomesFormattingCodes) {
  const struct {
    const char* typed;
    const char* stored;
    bool accent;
  } cases[] = {
      {"x_dot", "x\\.", false},          // any case
      {"a|STARb", "a*b", false},         //
      {"a|plusb|PLUS", "a+b|PLUS", false},  // only the first of each word
      {"T_BAR", "T\\_", true},           // an accent: measured again
      {"v_hat_Dot", "v\\^\\.", true},    //
      {"plain", "plain", false},
  };
  for (const auto& c : cases) {
    // Starts at false for each row, so that a true left by the row before cannot pass for this
    // row's answer.
    bool accent = false;
    EXPECT_EQ(ReplaceTextShorthand(c.typed, &accent), c.stored) << c.typed;
    EXPECT_EQ(accent, c.accent) << c.typed;
  }
}

TEST_F(DiagTextDlgModelTest, ATypedSizeOutsideSixToNinetyNineIsRefused) {
  NoVariables();
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  TDiagramItemRecord* item = m.EditedItem;
  // The rows depend on their order, because a refused text leaves the size of the last accepted
  // one: "5" and "100" still expect 99, and those after " 14 " expect 14. Blanks around the number
  // are allowed. "1e1" is refused although its value 10 is in range, so only plain whole numbers
  // count.
  const struct {
    const char* text;
    bool accepted;
    int16_t size;
  } cases[] = {{"6", true, 6},     {"99", true, 99}, {"5", false, 99},   {"100", false, 99}, {"12.5", false, 99},
               {" 14 ", true, 14}, {"", false, 14},  {"abc", false, 14}, {"-8", false, 14},  {"1e1", false, 14}};
  for (const auto& c : cases) {
    // The platform's count runs on over the rows, so each row compares against the count before
    // its own call.
    const int beeps = platform.beeps;
    // A real edge is put in first, because 9999 is the mark for a width still to be measured and
    // would otherwise be there already from the row before.
    item->Bounds.Right = 100;
    EXPECT_EQ(m.SizeExit(c.text), c.accepted) << c.text;
    EXPECT_EQ(item->FontSize, c.size) << c.text;
    EXPECT_EQ(platform.beeps - beeps, c.accepted ? 0 : 1) << c.text;
    EXPECT_EQ(item->Bounds.Right, 9999) << "measured again either way: " << c.text;
  }
  m.Cancel();
  m.Finish(nullptr);
}

TEST_F(DiagTextDlgModelTest, SubscriptSuperscriptAndSymbolsEditTheText) {
  NoVariables();
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.TextChanged("T1");
  m.WrapSelection("\\d", 1, 1);
  EXPECT_EQ(m.Controls.Text, "T\\d1\\");
  m.WrapSelection("\\u", 0, 0);  // no selection: nothing
  EXPECT_EQ(m.Controls.Text, "T\\d1\\");
  // table, cell, text inserted at the caret (2), caret after it.
  const struct {
    // Cells count from 1, so cell 1 of table 1 is alpha and cell 24 is omega. Cell 0 stands for no
    // cell and changes neither text nor caret.
    int32_t table, cell;
    const char* text;
    int32_t caret;
  } cases[] = {
      {1, 1, "ab\\sa\\c", 6},   // alpha
      {1, 24, "ab\\sw\\c", 6},  // omega
      {2, 4, "ab\\sD\\c", 6},   // capital Delta
      {3, 2, "ab\\s\xA5\\c", 6},  // infinity, Symbol code 165
      {3, 7, "ab\xB0" "c", 3},    // the degree sign itself
      {3, 22, "ab\\.c", 4},     // dot, bar and hat accents
      {3, 23, "ab\\_c", 4},
      {3, 24, "ab\\^c", 4},
      {3, 0, "abc", 2},         // released outside the grid
  };
  for (const auto& c : cases) {
    m.TextChanged("abc");
    // Starts at a value no row expects, so a call that left the caret unset would show.
    int32_t caret = -1;
    m.InsertSymbol(c.table, c.cell, 2, caret);
    EXPECT_EQ(m.Controls.Text, c.text) << c.table << "/" << c.cell;
    EXPECT_EQ(caret, c.caret) << c.table << "/" << c.cell;
  }
  m.Cancel();
  m.Finish(nullptr);
}

// The scalar A shares its name with the array, so the filter has to go by the element index and
// not by the name before the bracket.
TEST_F(DiagTextDlgModelTest, HidingArrayVariablesKeepsTheScalars) {
  CompileOnly("A[1] = 1\nA[2] = 2\nA = 3");
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.InputClick();
  EXPECT_THAT(ListNames(m), ::testing::UnorderedElementsAre("A[1]", "A[2]", "A"));
  m.HideArrayVarsClick(true);
  EXPECT_EQ(ListNames(m), std::vector<std::string>{"A"});
  EXPECT_TRUE(m.Controls.HideArrayVarsEnabled);
  m.Cancel();
  m.Finish(nullptr);
}

// Hiding the arrays here would leave nothing to choose from. The model then lists them after all,
// clears the check mark and disables the box.
TEST_F(DiagTextDlgModelTest, OnlyArraysWithHideCheckedListsThemAllAndDisablesTheBox) {
  CompileOnly("A[1] = 1\nA[2] = 2");
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.InputClick();
  m.HideArrayVarsClick(true);
  EXPECT_THAT(ListNames(m), ::testing::UnorderedElementsAre("A[1]", "A[2]"));
  EXPECT_FALSE(m.Controls.HideArrayVars);
  EXPECT_FALSE(m.Controls.HideArrayVarsEnabled);
  m.Cancel();
  m.Finish(nullptr);
}

// One check box serves two purposes. For a numeric output it switches the units, for a string
// input it offers a list of strings, and for a string output it is hidden. Its caption and
// visibility must therefore follow both the type chosen and the variable clicked.
TEST_F(DiagTextDlgModelTest, StringVariablesChangeTheUnitsBox) {
  CompileOnly("s$ = 'steel'\nx = 2");
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.OutputClick();
  m.ListClick(ListEntryOf(m, "s$"));
  EXPECT_FALSE(m.Controls.ShowUnitsVisible) << "a string output has no units";
  m.ListClick(ListEntryOf(m, "x"));
  EXPECT_TRUE(m.Controls.ShowUnitsVisible);
  EXPECT_EQ(m.Controls.UnitsCaption, "Include units");
  m.InputClick();
  // The row is looked up again because the click on Input may have rebuilt the list.
  m.ListClick(ListEntryOf(m, "s$"));
  EXPECT_TRUE(m.Controls.ShowUnitsVisible);
  EXPECT_EQ(m.Controls.UnitsCaption, "Use string list");
  m.UnitsClick(false);
  EXPECT_FALSE(m.Controls.EditVisible);
  EXPECT_FALSE(m.Controls.FormatDisplayVisible);
  m.UnitsClick(true);
  EXPECT_TRUE(m.Controls.EditVisible);
  EXPECT_TRUE(m.Controls.FormatDisplayVisible);
  // With the string list in use, the format control is shown too, so the Tab position has to move
  // below it.
  EXPECT_TRUE(m.Controls.TabBelowFormat);
  m.Cancel();
  m.Finish(nullptr);
}

TEST_F(DiagTextDlgModelTest, AStringInputWithAListGetsItsEntriesEditedAndTakesTheChoice) {
  CompileOnly("s$ = 'steel'\nx = 2");
  TDiagTextDlgModel m(nullptr, window);
  int edits = 0;
  // Stands in for the window that edits the entries. It writes through item.Control without a
  // check, so the model must have made the drop-down before it calls this.
  m.EditStrings = [&edits](TDiagramItemRecord& item) {
    ++edits;
    item.Control->Entries = {"copper", "iron"};
    // Choices count from 0, so 1 picks "iron".
    item.ChoiceIndex = 1;
  };
  m.Activate();
  m.InputClick();
  m.ListClick(ListEntryOf(m, "s$"));
  m.UnitsClick(true);
  ASSERT_EQ(m.Ok(), TDiagTextResult::Close);
  m.Finish(nullptr);
  EXPECT_EQ(edits, 1);
  const TDiagramItemRecord& item = *DiagramState.MainDiagram.ItemList[0];
  ASSERT_NE(item.Control, nullptr);
  // Ok carries the choice on to the variable. The chosen text becomes a string constant, and the
  // variable and the item both hold that constant's number.
  const TVariableRecord& s = *ModelState.MainProgramUnit->Variable(VariableIndex("s$"));
  EXPECT_EQ(StringConstText(int32_t(s.Value)), "iron");
  EXPECT_EQ(item.Value, s.Value);
  EXPECT_EQ(item.Kind, kDiagramInputItem);
}

TEST_F(DiagTextDlgModelTest, AnOutputTakesItsVariablesValueInItsDisplayFormat) {
  CompileOnly("x = 2.5\ny = 3");
  // Set by hand, so the test does not depend on whether a check-only compile leaves a value in the
  // variable.
  ModelState.MainProgramUnit->Variable(VariableIndex("x"))->Value = 2.5L;
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.OutputClick();
  m.ListClick(ListEntryOf(m, "x"));
  m.Controls.ShowName = false;
  ASSERT_EQ(m.Ok(), TDiagTextResult::Close);
  m.Finish(nullptr);
  const TDiagramItemRecord& item = *DiagramState.MainDiagram.ItemList[0];
  EXPECT_EQ(item.Kind, kDiagramOutputItem);
  EXPECT_EQ(item.VarIndex, VariableIndex("x"));
  EXPECT_EQ(item.Value, 2.5L);
  EXPECT_EQ(item.ShowName, 0);
  // The expected text comes from the same formatting function the diagram uses, so this test pins
  // the value and the variable passed to it, not the digits it produces.
  EXPECT_EQ(item.Text, DiagramValueText(*ModelState.MainProgramUnit->Variable(VariableIndex("x")), 2.5L));
}

TEST_F(DiagTextDlgModelTest, NoVariableChosenWarnsAndKeepsTheDialogOpen) {
  CompileOnly("x = 2");
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.InputClick();
  // -1 means that no row is chosen. It is set by hand so that the test does not depend on a row
  // InputClick may have selected.
  m.Controls.ListIndex = -1;
  EXPECT_EQ(m.Ok(), TDiagTextResult::StayOpen);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Please select a variable from the list.");
  EXPECT_EQ(platform.alerts[0].kind, kAlertWarningOk);
  // Ok has refused to close, so the dialog is still open and has to be ended in the usual way.
  m.Cancel();
  m.Finish(nullptr);
}

TEST_F(DiagTextDlgModelTest, TabPositionMovesAnInputAmongTheWindowsInputs) {
  CompileOnly("a = 1\nb = 2\nc = 3");
  // Each row: the input edited, the Tab position chosen, the order after OK.
  const struct {
    const char* edited;
    int32_t position;
    // Positions count the window's inputs from 1 and skip texts and outputs. Moving "a" to 3 takes
    // it out of t a o b c, and it goes behind c, the last input left: t o b c a. Moving "c" to 1
    // puts it right before a, not before the text t.
    std::vector<std::string> order;
  } cases[] = {
      {"c", 1, {"t", "c", "a", "o", "b"}},  // before the window's first input
      {"a", 3, {"t", "o", "b", "c", "a"}},  // after the last
      {"b", 2, {"t", "a", "o", "b", "c"}},  // unchanged: stays
  };
  for (const auto& c : cases) {
    ResetDiagramState();
    Item("t", kDiagramTextItem);
    Item("a", kDiagramInputItem, "a");
    Item("o", kDiagramOutputItem, "a");
    Item("b", kDiagramInputItem, "b");
    Item("c", kDiagramInputItem, "c");
    // An input of window 1 that uses the same variable. It must count neither in TabMax nor in the
    // positions.
    Item("elsewhere", kDiagramInputItem, "a", 1);
    TDiagramItemRecord* edited = nullptr;
    for (const auto& item : DiagramState.MainDiagram.ItemList)
      if (item->Text == c.edited) edited = item.get();
    TDiagTextDlgModel m(edited, window);
    m.Activate();
    EXPECT_EQ(m.Controls.TabMax, 3) << "the inputs of window 0 only";
    m.Controls.TabPosition = c.position;
    ASSERT_EQ(m.Ok(), TDiagTextResult::Close);
    m.Finish(nullptr);
    // Inputs are named by their variable, so the check does not depend on what Ok writes into
    // their Text. Items of other windows are left out.
    std::vector<std::string> order;
    for (const auto& item : DiagramState.MainDiagram.ItemList)
      if (item->WindowNumber == 0)
        order.push_back(item->Kind == kDiagramInputItem ? ModelState.MainProgramUnit->Variable(item->VarIndex)->Name
                                                        : item->Text);
    EXPECT_EQ(order, c.order) << c.edited << " to " << c.position;
  }
}

// With nullptr and selected items, the model changes the selection and adds nothing. Ok writes the
// font, size and style, which were altered, and leaves the colour, which was not.
TEST_F(DiagTextDlgModelTest, AMultiItemChangeTouchesOnlyWhatChanged) {
  CompileOnly("s$ = 'x'\nx = 1");
  TDiagramItemRecord* text = Item("label", kDiagramTextItem);
  TDiagramItemRecord* input = Item("x", kDiagramInputItem, "s$");
  TDiagramItemRecord* other = Item("other", kDiagramTextItem);
  text->Control = std::make_shared<TDiagramDropDown>();  // a stray list on a text item
  input->Control = std::make_shared<TDiagramDropDown>();
  input->TextColor = 0x0000FF;
  // Selection decides which items are edited here, so it must be set before the model is
  // activated.
  text->Selected = 1;
  input->Selected = 1;
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  EXPECT_TRUE(m.MultiEdit);
  EXPECT_EQ(m.Controls.Caption, "Change Selected Diagram Text Items");
  EXPECT_FALSE(m.Controls.TypeGroupVisible);
  EXPECT_FALSE(m.Controls.PositionVisible);
  EXPECT_TRUE(m.Controls.FontGroupAtTop);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList.size(), 3u) << "no new item";
  m.Controls.FontIndex = 2;
  EXPECT_TRUE(m.SizeExit("20"));
  m.Controls.Bold = true;
  ASSERT_EQ(m.Ok(), TDiagTextResult::Close);
  m.Finish(nullptr);
  // Both pointers are still good, since Ok changes the selected items in place.
  for (TDiagramItemRecord* item : {text, input}) {
    EXPECT_EQ(item->FontIndex, 2);
    EXPECT_EQ(item->FontSize, 20);
    EXPECT_EQ(item->FontStyle, 1);
  }
  EXPECT_EQ(text->Control, nullptr) << "a new face frees a non-input's list";
  EXPECT_NE(input->Control, nullptr);
  EXPECT_EQ(input->TextColor, 0x0000FF) << "the colour was not changed";
  EXPECT_EQ(other->FontSize, 12) << "not selected";
  EXPECT_EQ(text->Selected, 0);
}

TEST_F(DiagTextDlgModelTest, DeleteRemovesTheEditedItem) {
  NoVariables();
  TDiagramItemRecord* a = Item("a", kDiagramTextItem);
  Item("b", kDiagramTextItem);
  TDiagTextDlgModel m(a, window);
  m.Activate();
  EXPECT_EQ(m.Controls.Caption, "Modify Diagram Text Item");
  EXPECT_TRUE(m.Controls.DeleteVisible);
  EXPECT_FALSE(m.Controls.ApplyVisible) << "Apply shares Delete's place";
  // The items added above may already have marked the document as changed. Clearing that first
  // makes the last check prove that Delete itself marks it.
  MarkDocumentUnchanged();
  m.Delete();
  m.Finish(nullptr);
  EXPECT_EQ(Texts(), std::vector<std::string>{"b"});
  EXPECT_FALSE(SessionState.DocumentUnchanged);
}

// Finish does this after Cancel too, so moving items inside is no part of the edit that Cancel
// undoes. An edge outside goes to 5 and the opposite edge moves by the same amount: left -10 to 5
// is 15, so right 40 becomes 55, and top -4 to 5 is 9, so bottom 16 becomes 25.
TEST_F(DiagTextDlgModelTest, ClosingMovesItemsInsideAndStretchesTheExtent) {
  NoVariables();
  TDiagramItemRecord* a = Item("a", kDiagramTextItem);
  a->Bounds = {-10, 300, 40, 9999};
  TDiagramItemRecord* b = Item("b", kDiagramTextItem);
  b->Bounds = {30, -4, 9999, 16};
  TDiagTextDlgModel m(a, window);
  m.Activate();
  m.Cancel();
  // The bottom starts at 100 and must grow to 300 + 15 = 315. It goes by the top of an item, since
  // a bottom of 9999 is not measured yet.
  TRect extent{0, 0, 100, 100};
  m.Finish(&extent);
  const TDiagramItemRecord& a2 = *DiagramState.MainDiagram.ItemList[0];
  const TDiagramItemRecord& b2 = *DiagramState.MainDiagram.ItemList[1];
  EXPECT_EQ(a2.Bounds.Left, 5);
  EXPECT_EQ(a2.Bounds.Right, 55) << "shifted with its left";
  EXPECT_EQ(b2.Bounds.Top, 5);
  EXPECT_EQ(b2.Bounds.Bottom, 25);
  EXPECT_EQ(b2.Bounds.Right, 9999) << "still to be measured";
  EXPECT_EQ(extent.Bottom, 315) << "the lowest top + 15";
}

TEST_F(DiagTextDlgModelTest, FormattedTextBecomesAnObjectAndItsPlaceholderGoes) {
  NoVariables();
  // (client width, client height) -> the object's rectangle.
  const struct {
    int32_t width, height;
    // The right edge is 20 less than the client width: 380 for 400 and 580 for 600. The bottom is
    // 160 in a window 200 high but only 200 in one 500 high, so it does not grow along with the
    // window.
    TSmallRect rect;
  } cases[] = {{400, 200, {10, 20, 380, 160}}, {600, 500, {10, 20, 580, 200}}};
  for (const auto& c : cases) {
    ResetDiagramState();
    window.ClientWidth = c.width;
    window.ClientHeight = c.height;
    window.WindowNumber = 2;
    TDiagTextDlgModel m(nullptr, window);
    m.FormattedTextAvailable = true;
    m.Activate();
    m.FormattedTextClick();
    EXPECT_TRUE(m.Controls.RichEditVisible);
    EXPECT_FALSE(m.Controls.FontGroupVisible);
    EXPECT_FALSE(m.Controls.ApplyVisible);
    EXPECT_TRUE(m.Controls.ShowUnitsVisible);
    ASSERT_EQ(m.Ok(), TDiagTextResult::Close);
    m.Finish(nullptr);
    // Activate had put a pending text item into the list. It only held the place and must not stay
    // beside the object.
    EXPECT_TRUE(DiagramState.MainDiagram.ItemList.empty());
    ASSERT_EQ(DiagramState.MainDiagram.ObjectList.size(), 1u);
    const TGraphicObjectRecord& o = DiagramState.MainDiagram.ObjectList[0];
    EXPECT_EQ(o.ObjectKind, kFormattedTextObjectKind);
    EXPECT_EQ(o.OwnerNumber, 2);
    EXPECT_EQ(o.AspectRatio, 1.0f);
    EXPECT_EQ(o.ObjectRect.Left, c.rect.Left);
    EXPECT_EQ(o.ObjectRect.Top, c.rect.Top);
    EXPECT_EQ(o.ObjectRect.Right, c.rect.Right);
    EXPECT_EQ(o.ObjectRect.Bottom, c.rect.Bottom);
    EXPECT_EQ(m.AddedObjectIndex, 0);
  }
}

TEST_F(DiagTextDlgModelTest, AStringValueBeyondTheConstantsBecomesTheFirst) {
  CompileOnly("s$ = 'x'");
  TVariableRecord& s = *ModelState.MainProgramUnit->Variable(VariableIndex("s$"));
  // Constants are numbered from 1, so size + 5 lies past the end of the table and names no text.
  s.Value = Extended(CoreState.StringConstants.size() + 5);
  TDiagTextDlgModel m(nullptr, window);
  m.Activate();
  m.OutputClick();
  m.ListClick(ListEntryOf(m, "s$"));
  ASSERT_EQ(m.Ok(), TDiagTextResult::Close);
  m.Finish(nullptr);
  // The variable is corrected along with the item. If only the item were, the two would name
  // different strings.
  EXPECT_EQ(s.Value, 1);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Value, 1);
  EXPECT_EQ(DiagramState.MainDiagram.ItemList[0]->Text, StringConstText(1));
}

}  // namespace
}  // namespace voq
