// The Solution window's listing, selection, format changes and text output,
// on fixed-width metrics (8 pixels a character, lines of 14 + 2 pixels).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/solution_format.h"
#include "output/solution_listing.h"
#include "output/solution_text.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/compile_driver.h"
#include "session/min_max.h"
#include "session/session_state.h"
#include "session/uncertainty.h"

namespace voq {
namespace {

// Compiles and solves short equation texts, then checks what the Solution window makes of the
// results: the listed items, selection by click, format changes with undo, and the text copied or
// saved. A test usually calls Solve, may adjust variable records or preferences, and calls List to
// lay the window out again. Listing also has a side effect the click tests need: it stores the
// drawn rectangle in the variable's record, where ClickOn looks for it. The model, session and
// window state are global, so changes made directly to ModelState, SessionState or SolutionState()
// are seen by the next call.
class SolutionListingTest : public ::testing::Test {
 protected:
  // A CalcErrorCode above 0 counts as failure. The ASSERT leaves only this helper, so the test
  // body that called it still runs on. Activation comes last because it needs the compiled
  // program.
  void Solve(const std::string& text) {
    Equations().SetText(text);
    ModelState.CheckOnlyMode = false;
    CompileEquations(false, true);
    ASSERT_LE(CoreState.CalcErrorCode, 0) << text;
    ActivateSolution(SolutionState(), 0);
  }
  // The width is in characters, not pixels. Keep the result in a local while using pointers from
  // Entries() or FindText(), since they may refer to its items.
  TSolutionListing List(int32_t width = 80) { return DisplaySolution(SolutionState(), width, metrics); }
  // Variables are numbered from 1 to VariableCount inclusive, and a slot may be null. An unknown
  // name gives null, which most callers dereference unchecked, so pass only names that occur in
  // the solved text.
  TVariableRecord* Var(const std::string& name) {
    TProgramUnitRecord* u = ModelState.MainProgramUnit;
    for (int32_t k = 1; k <= u->VariableCount; ++k)
      if (u->Variable(k) != nullptr && u->Variable(k)->Name == name) return u->Variable(k);
    return nullptr;
  }
  // Indices start at 1, so 0 can stand for "not found". LastSelected uses 0 in the same way for
  // "nothing selected".
  int32_t IndexOf(const std::string& name) {
    TProgramUnitRecord* u = ModelState.MainProgramUnit;
    for (int32_t k = 1; k <= u->VariableCount; ++k)
      if (u->Variable(k) != nullptr && u->Variable(k)->Name == name) return k;
    return 0;
  }
  // Clicks the middle of an entry's rectangle well after activation.
  void ClickOn(TVariableRecord* v) {
    // The rectangle is the one stored by the latest List, so a listing must come before the click.
    // For "x = 2" in the first column it spans 13 to 59, and the click lands at x = 36.
    const TScreenRect r = v->ScreenRect;
    ClickSolution(SolutionState(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, 1000, true);
  }
  // Builds a path without creating the file. The counter makes two calls with the same stem
  // differ, so keep the returned name if it is needed again. The process id separates test
  // processes running side by side, and the stem separates tests within one process, because each
  // test gets a new fixture whose counter starts at 0.
  std::string TempFile(const std::string& stem) {
    return (std::filesystem::temp_directory_path() /
            (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".txt"))
        .string();
  }
  // Binary mode keeps "\r\n" as written, so line ends can be compared exactly. A file that cannot
  // be opened reads as an empty string.
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TFixedEntryMetrics metrics{8, 14};
  int counter = 0;
};

TEST_F(SolutionListingTest, TwoEquationsListBothValuesInColumns) {
  Solve("x+y=3\r\nx-y=1");
  const TSolutionListing listing = List(80);
  const auto entries = listing.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->Text, "x = 2");
  EXPECT_EQ(entries[1]->Text, "y = 1");
  // W = 5 characters (40 px); C = (40 + 10) div 8 = 6; N = 80 div 6 = 13,
  // at most the 2 entries; S = 80 div 2 = 40.
  EXPECT_EQ(listing.ColumnWidth, 6);
  EXPECT_EQ(listing.Columns, 2);
  EXPECT_EQ(listing.ColumnStep, 40);
  EXPECT_EQ(entries[0]->Line, entries[1]->Line);
  // Entries start after a margin of 2 characters, then one step apart: 2 + 0 x 40 = 2 and 2 + 1 x
  // 40 = 42.
  EXPECT_EQ(entries[0]->Column, 2);
  EXPECT_EQ(entries[1]->Column, 42);
  // The rectangle: left = column x 8 - 3, right = left + text + 6, top =
  // line x 16 + 5 - 2, bottom = top + 16.
  const TScreenRect r = Var("x")->ScreenRect;
  // With 8 pixels a character the text runs from 16 to 56, and the rectangle from 13 to 59, which
  // leaves 3 pixels on either side.
  EXPECT_EQ(r.Left, 2 * 8 - 3);
  EXPECT_EQ(r.Right, r.Left + 5 * 8 + 6);
  EXPECT_EQ(r.Top, entries[0]->Line * 16 + 5 - 2);
  EXPECT_EQ(r.Bottom, r.Top + 16);
}

TEST_F(SolutionListingTest, NarrowWindowListsOneEntryPerLine) {
  Solve("x+y=3\r\nx-y=1");
  // A column needs 6 characters, so 3 div 6 gives 0; the count is held at 1 and the entries go
  // below each other. The step is then 1, not 3 div 1 = 3.
  const TSolutionListing listing = List(3);
  const auto entries = listing.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(listing.Columns, 1);
  EXPECT_EQ(listing.ColumnStep, 1);
  EXPECT_EQ(entries[1]->Line, entries[0]->Line + 1);
  EXPECT_EQ(entries[1]->Column, 2);
}

TEST_F(SolutionListingTest, CalculationTimeTexts) {
  struct Case {
    int32_t ms;
    // Tenths are cut off, not rounded: 99 ms gives ".0", where rounding would give ".1". Below one
    // second there is no leading zero, and a negative time shows as zero.
    const char* text;
  } cases[] = {{12345, "12.3 sec"}, {500, ".5 sec"}, {99, ".0 sec"}, {1000, "1.0 sec"}, {-5, ".0 sec"}};
  for (const Case& c : cases) EXPECT_EQ(CalculationTimeText(c.ms), c.text) << c.ms;
}

TEST_F(SolutionListingTest, TimeLineHiddenVariableAndArraysNote) {
  Solve("x[1]=4\r\nx[2]=5\r\na=1\r\nb=2");
  // The time shown is the difference of the two tick values, 12345 ms. They are set after Solve so
  // that the listing reads these and not values left by the run.
  ModelState.RunStartTicks = 1000;
  ModelState.SolveStartTicks = 1000 + 12345;
  // The units digit of a display code is the style and the tens digit the background. 10 is
  // therefore hidden although it is not zero.
  Var("b")->DisplayCode = 10;  // Hidden, background 1
  ModelState.Preferences.UseArraysWindow = 1;
  TSolutionListing listing = List(80);
  ASSERT_NE(listing.FindText("Calculation time = 12.3 sec"), nullptr);
  EXPECT_EQ(listing.FindText("Calculation time")->Kind, kTextGreen);
  const TSolutionItem* note = listing.FindText("Array variables are in the Arrays window");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Kind, kTextBlue);
  ASSERT_EQ(listing.Entries().size(), 1u);  // only a: b is hidden, the elements are left out
  EXPECT_EQ(listing.Entries()[0]->Name, "a");
  // A hidden variable has an empty rectangle, so no area is left for a click to hit.
  EXPECT_EQ(Var("b")->ScreenRect, TScreenRect{});

  // The preference is read at each listing, so no new Solve is needed. Of the four variables only
  // b stays out, which leaves a, x[1] and x[2].
  ModelState.Preferences.UseArraysWindow = 0;
  listing = List(80);
  EXPECT_EQ(listing.FindText("Array variables"), nullptr);
  EXPECT_EQ(listing.Entries().size(), 3u);
}

TEST_F(SolutionListingTest, ModuleCalledThreeTimesShowsThreeBlocks) {
  // Set before Solve, so that it already holds when the program is compiled and the window
  // activated.
  ModelState.Preferences.ShowLocalVariables = 1;
  Solve("MODULE M(a : b)\r\nb = 2*a\r\nEND\r\nCALL M(1 : p)\r\nCALL M(2 : q)\r\nCALL M(3 : r)");
  TSolutionState& state = SolutionState();
  ASSERT_GE(state.Tabs.size(), 2u);
  EXPECT_EQ(state.Tabs[0].Name, "Main");
  // -1 marks a missing tab; the assertion after the loop stops the test before it could be used as
  // an index.
  int32_t tab = -1;
  for (size_t t = 0; t < state.Tabs.size(); ++t)
    if (state.Tabs[t].Name == "M") tab = int32_t(t);
  ASSERT_GE(tab, 0);
  state.SelectedTab = tab;
  const TSolutionListing listing = List(80);
  std::vector<std::string> headers;
  // Only the block headers are expected in bold on this tab, so another bold item would change the
  // count below. The three calls share one tab and are told apart by the number after the
  // backslash.
  for (const TSolutionItem& item : listing.Items)
    if (item.Kind == kTextBold) headers.push_back(item.Text);
  ASSERT_EQ(headers.size(), 3u);
  // The module keeps each call's text as its description.
  EXPECT_EQ(headers[0], "Local variables in Module M\\1  (CALL M(1:p))");
  EXPECT_EQ(headers[1], "Local variables in Module M\\2  (CALL M(2:q))");
  EXPECT_EQ(headers[2], "Local variables in Module M\\3  (CALL M(3:r))");
  // Each block lists the call's a and b under their plain names.
  std::vector<std::string> texts;
  for (const TSolutionItem* e : listing.Entries()) texts.push_back(e->Text);
  // b = 2*a is solved once for each call, so the inputs 1, 2 and 3 give 2, 4 and 6, in call order.
  EXPECT_EQ(texts, (std::vector<std::string>{"a = 1", "b = 2", "a = 2", "b = 4", "a = 3", "b = 6"}));
}

TEST_F(SolutionListingTest, SubprogramTabListsItsOwnVariables) {
  ModelState.Preferences.ShowLocalVariables = 1;
  Solve("SUBPROGRAM S(a : b)\r\nb = 2*a\r\nEND\r\nCALL S(1 : p)\r\nCALL S(2 : q)");
  TSolutionState& state = SolutionState();
  int32_t tab = -1;
  for (size_t t = 0; t < state.Tabs.size(); ++t)
    if (state.Tabs[t].Name == "S") tab = int32_t(t);
  ASSERT_GE(tab, 0);
  // The sign of Object tells the kinds of tab apart: positive for a subprogram, negative for a
  // function.
  EXPECT_GT(state.Tabs[size_t(tab)].Object, 0);
  state.SelectedTab = tab;
  const TSolutionListing listing = List(80);
  const TSolutionItem* header = listing.FindText("Local variables in Subprogram S (");
  ASSERT_NE(header, nullptr);
  // Only the start and the last six characters of the header are checked, so the number of calls
  // between them is left open.
  EXPECT_EQ(header->Text.substr(header->Text.size() - 6), "calls)");
  EXPECT_FALSE(listing.Entries().empty());
  // The Main tab lists p and q, and no block of the subprogram.
  state.SelectedTab = 0;
  std::vector<std::string> texts;
  const TSolutionListing mainListing = List(80);
  for (const TSolutionItem* e : mainListing.Entries()) texts.push_back(e->Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"p = 2", "q = 4"}));
}

TEST_F(SolutionListingTest, FunctionTabListsItsLocals) {
  ModelState.Preferences.ShowLocalVariables = 1;
  Solve("FUNCTION f(a)\r\nb := 2*a\r\nf := b + 1\r\nEND\r\ny = f(3)");
  TSolutionState& state = SolutionState();
  int32_t tab = -1;
  for (size_t t = 0; t < state.Tabs.size(); ++t)
    if (state.Tabs[t].Name == "f") tab = int32_t(t);
  ASSERT_GE(tab, 0);
  EXPECT_LT(state.Tabs[size_t(tab)].Object, 0);
  state.SelectedTab = tab;
  const TSolutionListing listing = List(80);
  const TSolutionItem* header = listing.FindText("Local variables in Function f (");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Kind, kTextBold);
  std::vector<std::string> texts;
  // The function's own name is listed as a local holding its result: a = 3 gives b = 6 and f = 6 +
  // 1 = 7.
  for (const TSolutionItem* e : listing.Entries()) texts.push_back(e->Text);
  // Sorted by name; the main program's y is on the Main tab only.
  EXPECT_EQ(texts, (std::vector<std::string>{"a = 3", "b = 6", "f = 7"}));
  EXPECT_EQ(listing.FindText("Calculation time"), nullptr);

  // A click on a local toggles its selected flag.
  const TSolutionItem* b = listing.Entries()[1];
  // A local's rectangle is taken from the listing item, not from a variable record of the main
  // program. The click changes the local that the item points to, so its flag can be read without
  // listing again.
  const TScreenRect r = b->Rect;
  EXPECT_TRUE(ClickSolution(state, r.Left + 2, r.Top + 2, 1000, true));
  EXPECT_TRUE(LocalSelected(*b->Local));
  const std::string copied = SolutionClipboardText(state);
  // The copied heading spells FUNCTION in capitals, unlike the window's header. The 30 characters
  // compared include the carriage return.
  EXPECT_EQ(copied.substr(0, 30), "Local variables in FUNCTION f\r");
}

TEST_F(SolutionListingTest, AutomaticUnitCheckMessages) {
  ModelState.Preferences.CheckUnitsAutomatically = 1;
  Solve("L = 2 \"[m]\"\r\nT = L*3 \"[m]\"");
  Var("L")->Units = "m";
  Var("T")->Units = "m";
  // Called after the units are changed, so that the next listing judges the new units and not an
  // earlier check.
  ClearUnitsCheck();
  TSolutionListing listing = List(80);
  const TSolutionItem* ok = listing.FindText("No unit consistency or conversion problems were detected.");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Kind, kTextGreen);
  EXPECT_FALSE(listing.ShowUnitsButton);
  // UnitsMessageLine is one less than the line of the message itself, whereas ButtonLine below
  // equals the message's line.
  EXPECT_EQ(listing.UnitsMessageLine + 1, ok->Line);

  // T in seconds: the second equation mixes s and m.
  Var("T")->Units = "s";
  ClearUnitsCheck();
  listing = List(80);
  const TSolutionItem* problem = listing.FindText("1 potential unit problem was detected.");
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->Kind, kTextRed);
  EXPECT_TRUE(listing.ShowUnitsButton);
  EXPECT_EQ(listing.ButtonLine, problem->Line);
  // 25 pixels right of the message's end.
  EXPECT_EQ(listing.ButtonLeft, 2 * 8 + int32_t(problem->Text.size()) * 8 + 25);
}

// The unit settings stand above the list once a property function was
// evaluated; without one there is no such line.
TEST_F(SolutionListingTest, UnitSettingsLineAfterAPropertyCall) {
  Solve("a=1");
  EXPECT_EQ(List(80).FindText("Unit Settings:"), nullptr);
  Solve("T1 = 25\r\nP1 = 101.3\r\nh = Enthalpy(Water, T=T1, P=P1)");
  const TSolutionListing listing = List(80);
  const TSolutionItem* line = listing.FindText("Unit Settings: ");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Kind, kTextRed);
  EXPECT_EQ(line->Line, 0);
  ASSERT_FALSE(listing.Entries().empty());
  EXPECT_GT(listing.Entries()[0]->Line, line->Line);
  // The line keeps the entries' left margin instead of touching the border.
  EXPECT_EQ(line->Column, listing.Entries()[0]->Column);
  EXPECT_EQ(line->Column, 2);
}

TEST_F(SolutionListingTest, OptimisationLineInGreen) {
  Solve("x=2\r\ny=x^2");
  // The optimisation state is filled in by hand, without running an optimiser, because the listing
  // takes its text from the setup. IndependentVariables is filled from index 1, so a count of 1
  // means slot 1.
  ModelState.MinMaxMode = true;
  SessionState.MinMaxSetup.ObjectiveVariable = int16_t(IndexOf("y"));
  SessionState.MinMaxSetup.IndependentCount = 1;
  SessionState.MinMaxSetup.IndependentVariables[1] = int16_t(IndexOf("x"));
  const TSolutionListing listing = List(80);
  const TSolutionItem* line = listing.FindText("Minimization of y(x)");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Kind, kTextGreen);
  EXPECT_EQ(line->Column, 2);
}

// Only the calculated and the measured variables, in one column.
TEST_F(SolutionListingTest, UncertaintyModeListsTheUncertaintyVariables) {
  Solve("a=1\r\nb=2\r\nc=a+b\r\nd=4");
  ModelState.UncertaintyMode = true;
  // Position 0 belongs to the calculated variable and positions from 1 to the measured ones,
  // matching the slots filled here. d has no role and must not be listed.
  SessionState.UncertaintySettings.CalculatedVariable = IndexOf("c");
  SessionState.UncertaintySettings.MeasuredCount = 2;
  SessionState.UncertaintySettings.MeasuredVariables[1] = IndexOf("a");
  SessionState.UncertaintySettings.MeasuredVariables[2] = IndexOf("b");
  const TSolutionListing listing = List(200);
  std::vector<std::string> names;
  for (const TSolutionItem* e : listing.Entries()) names.push_back(e->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  // At a width of 200, entries as short as "a = 1" would fit side by side, so the single column
  // comes from the mode and not from lack of room.
  EXPECT_EQ(listing.Columns, 1);
  for (const TSolutionItem* e : listing.Entries())
    EXPECT_EQ(e->UncertaintyPosition, e->Name == "c" ? 0 : (e->Name == "a" ? 1 : 2)) << e->Name;
}

// Selection is kept in the sign of DisplayCode: negative means selected, and the magnitude still
// holds the format. With activation at 1000, a click after 50 ticks is ignored and one after 100
// is accepted, so the limit lies between them.
TEST_F(SolutionListingTest, ClickWithinActivationTimeSelectsNothing) {
  Solve("x+y=3\r\nx-y=1");
  SolutionState().ActivationTicks = 1000;
  List(80);
  const TScreenRect r = Var("x")->ScreenRect;
  EXPECT_FALSE(ClickSolution(SolutionState(), r.Left + 2, r.Top + 2, 1050, true));
  EXPECT_GT(Var("x")->DisplayCode, 0);
  EXPECT_FALSE(ClickSolution(SolutionState(), r.Left + 2, r.Top + 2, 1200, false));  // not the active child
  EXPECT_TRUE(ClickSolution(SolutionState(), r.Left + 2, r.Top + 2, 1100, true));
  EXPECT_LT(Var("x")->DisplayCode, 0);
  EXPECT_EQ(SolutionState().LastSelected, IndexOf("x"));
  // A second click deselects; a click on empty space clears everything.
  EXPECT_TRUE(ClickSolution(SolutionState(), r.Left + 2, r.Top + 2, 1300, true));
  EXPECT_GT(Var("x")->DisplayCode, 0);
  EXPECT_EQ(SolutionState().LastSelected, 0);
  // Selects x again, so that the click on empty space has something to clear. That click returns
  // false even though it changes the selection.
  ClickSolution(SolutionState(), r.Left + 2, r.Top + 2, 1400, true);
  EXPECT_FALSE(ClickSolution(SolutionState(), 5000, 5000, 1500, true));
  EXPECT_GT(Var("x")->DisplayCode, 0);
}

TEST_F(SolutionListingTest, SelectAllSelectsEveryDrawnEntry) {
  Solve("a=1\r\nb=2\r\nc=3");
  // While this flag is set, the listing pass itself selects the entries it draws. It is reset
  // straight afterwards so that later listings leave the selection alone.
  SolutionState().SelectAllPaint = true;
  List(80);
  SolutionState().SelectAllPaint = false;
  for (const char* name : {"a", "b", "c"}) EXPECT_LT(Var(name)->DisplayCode, 0) << name;
  UnselectSolution(SolutionState());
  for (const char* name : {"a", "b", "c"}) EXPECT_GT(Var(name)->DisplayCode, 0) << name;
}

TEST_F(SolutionListingTest, ApplyGivesOtherSelectedOnlyTheChangedFieldsAndUndoSwaps) {
  Solve("a=1\r\nb=2\r\nc=3");
  // Supplies the rectangles for the clicks below. The units and codes changed after it do not move
  // them, because nothing is listed again before the clicks.
  List(80);
  Var("b")->Units = "kg";
  Var("c")->Units = "s";
  Var("c")->DisplayCode = 23;  // Bold, background 2
  Var("c")->Style = 1;
  Var("c")->Digits = 2;
  // Clicks add to the selection instead of replacing it, so all three are selected at the end.
  for (const char* name : {"a", "b", "c"}) ClickOn(Var(name));
  for (const char* name : {"a", "b", "c"}) ASSERT_LT(Var(name)->DisplayCode, 0) << name;

  // The dialog opens on a; only the digits change.
  TVariableRecord opening;
  // The format functions receive only an index, so the program unit it belongs to has to be
  // current first.
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  // Fills opening with the format the dialog starts from and takes the edited variable out of the
  // selection. Applying compares the choice with opening, and only the fields that differ reach
  // the other selected variables.
  TFormatChoice choice = OpenFormatOfVariable(IndexOf("a"), opening);
  EXPECT_GT(Var("a")->DisplayCode, 0);
  choice.Digits = 7;
  ApplyVariableFormat(IndexOf("a"), opening, choice);
  EXPECT_EQ(Var("a")->Digits, 7);
  EXPECT_EQ(Var("b")->Digits, 7);
  EXPECT_EQ(Var("b")->Units, "kg");
  EXPECT_EQ(Var("c")->Digits, 7);
  EXPECT_EQ(Var("c")->Units, "s");
  EXPECT_EQ(Var("c")->Style, opening.Style);  // style and digits go together
  // The code was not changed in the dialog, so c keeps 23. The absolute value ignores whether c is
  // still selected.
  EXPECT_EQ(std::abs(Var("c")->DisplayCode), 23);
  // One undo entry for each variable touched: a, b and c.
  EXPECT_EQ(FormatUndoList().size(), 3u);

  // Undo gives the old formats back; a second undo the change again.
  const TVariableRecord changedC = *Var("c");
  // Undo exchanges the stored formats with the current ones, so the list then holds the change and
  // the second call brings it back. For c the digits go 7, 2, 7.
  doUndo();
  EXPECT_EQ(Var("c")->Digits, 2);
  EXPECT_EQ(Var("c")->Style, 1);
  EXPECT_EQ(Var("a")->Digits, opening.Digits);
  doUndo();
  EXPECT_EQ(Var("c")->Digits, changedC.Digits);
  EXPECT_EQ(Var("c")->Style, changedC.Style);
  EXPECT_EQ(Var("a")->Digits, 7);
}

TEST_F(SolutionListingTest, ApplyOfCodeAndUnitsReachesTheOtherSelected) {
  Solve("a=1\r\nb=2");
  List(80);
  // Only b is selected; a is edited through its index and needs no click.
  ClickOn(Var("b"));
  TVariableRecord opening;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  TFormatChoice choice = OpenFormatOfVariable(IndexOf("a"), opening);
  choice.Code = 0;  // Hidden
  choice.Units = "m";
  ApplyVariableFormat(IndexOf("a"), opening, choice);
  // Zero has no negative form, so a variable given code 0 cannot stay marked as selected.
  EXPECT_EQ(Var("b")->DisplayCode, 0);  // replaced code: no longer selected
  EXPECT_EQ(Var("b")->Units, "m");
  const TSolutionListing listing = List(80);
  EXPECT_TRUE(listing.Entries().empty());
}

TEST_F(SolutionListingTest, CopyTextLeavesHiddenOutAndKeepsArrayElements) {
  Solve("x[1]=4\r\nd=2\r\nh=5");
  Var("d")->Units = "m";
  Var("h")->DisplayCode = 0 * 10 + 0;  // a code of 0 is not even listed
  Var("h")->DisplayCode = 10;          // Hidden with a background
  ModelState.Preferences.UseArraysWindow = 1;
  const std::string text = SolutionClipboardText(SolutionState());
  // With nothing selected, the whole tab is copied. Array elements are included although the
  // window leaves them to the Arrays window, and the equals sign has no spaces around it as it has
  // in the list.
  EXPECT_EQ(text, "Variables in Main\r\nd=2 [m]\r\nx[1]=4\r\n");
}

TEST_F(SolutionListingTest, SaveSolutionAppendsLinesAndOneEmptyLine) {
  Solve("d=2\r\ne=3");
  Var("d")->Units = "m";
  const std::string file = TempFile("solution_save");
  {
    // The enclosing block closes the stream, so the text is on disk before SaveSolution opens the
    // file.
    std::ofstream out(file, std::ios::binary);
    out << "before\r\n";
  }
  EXPECT_TRUE(SaveSolution(file, true));
  EXPECT_EQ(Read(file), "before\r\nd=2 [m]\r\ne=3\r\n\r\n");
  // With false the file is replaced, so "before" and the first copy are gone; with true the text
  // goes after what is there.
  EXPECT_TRUE(SaveSolution(file, false));
  EXPECT_EQ(Read(file), "d=2 [m]\r\ne=3\r\n\r\n");
  std::filesystem::remove(file);
}

// A folder in place of the file fails for every user, root included.
TEST_F(SolutionListingTest, SaveSolutionToAFolderReportsTheError) {
  Solve("d=2");
  // The cast to a reference throws if the tests run on another platform object. Alerts are counted
  // from the present size, so earlier ones do not matter.
  auto& platform = dynamic_cast<ScriptedPlatform&>(Platform());
  const size_t alertsBefore = platform.alerts.size();
  EXPECT_FALSE(SaveSolution(std::filesystem::temp_directory_path().string(), true));
  EXPECT_EQ(platform.alerts.size(), alertsBefore + 1);
}

// Paths no one can append to, root included (CI runs as root, which writes
// read-only files): a folder, and a file in a folder that does not exist. A
// read-only file joins them where the tests do not run as root. Each gets
// its alert and is left as it was.
TEST_F(SolutionListingTest, SaveSolutionWhereItCannotBeWrittenReportsTheError) {
  Solve("d=2");
  const std::string folder = TempFile("solution_folder");
  std::filesystem::create_directories(folder);
  // The second path fails because its parent folder is never created; TempFile only makes up the
  // name.
  std::vector<std::string> paths = {folder, TempFile("solution_no_folder") + "/solution.txt"};
  const std::string readOnly = TempFile("solution_readonly");
  if (::geteuid() != 0) {
    // The temporary stream closes at the end of this statement, before the write permission is
    // taken away.
    std::ofstream(readOnly, std::ios::binary) << "kept\r\n";
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    paths.push_back(readOnly);
  }
  auto& platform = dynamic_cast<ScriptedPlatform&>(Platform());
  for (const std::string& path : paths) {
    const size_t alertsBefore = platform.alerts.size();
    EXPECT_FALSE(SaveSolution(path, true)) << path;
    EXPECT_EQ(platform.alerts.size(), alertsBefore + 1) << path;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_FALSE(std::filesystem::exists(TempFile("solution_no_folder")));
  // The file exists only when the tests do not run as root, so the same condition guards its check
  // and removal.
  if (::geteuid() != 0) {
    EXPECT_EQ(Read(readOnly), "kept\r\n");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
    std::filesystem::remove(readOnly);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(SolutionListingTest, SaveSolutionToAFullDiskReportsTheError) {
  // On Linux this device can be opened but reports a full disk on writing. The error therefore
  // appears only when data is written out, unlike the folder cases, which fail on opening.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Solve("d=2");
  auto& platform = dynamic_cast<ScriptedPlatform&>(Platform());
  const size_t alertsBefore = platform.alerts.size();
  EXPECT_FALSE(SaveSolution("/dev/full", false));
  EXPECT_EQ(platform.alerts.size(), alertsBefore + 1);
}

TEST_F(SolutionListingTest, VarinSolutionNeedsAListedVariable) {
  Solve("a=1");
  EXPECT_TRUE(VarinSolution());
  // Hides the only variable: the units digit of 10 is 0, so nothing is left to list.
  Var("a")->DisplayCode = 10;
  EXPECT_FALSE(VarinSolution());
}

}  // namespace
}  // namespace voq
