/*
 * Exercises drop-down inputs of a diagram, from choosing an entry to solving with it, and the
 * lists behind them, whether typed or read from a file. The chosen entry is stored in the item as
 * index, text and value, and the statements after its "//" join the equations of the next solve. A
 * test builds a small model with three items, calls ChoiceChanged and usually Solve, then looks at
 * the items, the variables and the recorded dialogs. Model, diagram and input reader are reached
 * through globals, so the fixture has to install and remove them around each test.
 */
#include "diagram/drop_down.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/calc_state.h"
#include "core/string_constants.h"
#include "diagram/diagram_inputs.h"
#include "diagram/diagram_state.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "platform/host.h"
#include "session/compile_driver.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/table_fixture.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// k has no equation here, so its value must come from an entry such as "k=45" or from an input
// item. y makes that value visible as its double, and U$ shows which string reached the solve.
constexpr const char* kModel = "y = 2*k\nU$ = UpperCase$(Mat$)";

class DropDownTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ResetDiagramState();
    edit.Shown = true;
    SetDiagramInputs(&reader);
  }
  // The reader is a member of this fixture and a global keeps its address, so that link is cut
  // before the fixture goes away. The base class is set up first and torn down last, so the
  // diagram lives within its state.
  void TearDown() override {
    SetDiagramInputs(nullptr);
    ResetDiagramState();
    // One test raises this global flag itself, so it is lowered here even if that test fails.
    ModelState.DiagramUpdatingInputs = false;
    TableTest::TearDown();
  }

  // Mat$ as a drop-down input, k and y as outputs.
  void BuildModel(std::vector<std::string> entries, const std::string& text = kModel) {
    // Compiling comes first because the items refer to variables by index, and the names must
    // exist before VariableIndex can find them.
    CompileOnly(text);
    mat = NewDiagramText("", kDiagramInputItem, 0);
    mat->VarIndex = int16_t(VariableIndex("Mat$"));
    mat->Pending = 0;
    mat->Control = std::make_shared<TDiagramDropDown>();
    mat->Control->Entries = std::move(entries);
    // No entry is chosen yet, so choosing entry 0 is a real change.
    mat->ChoiceIndex = -1;
    k = NewDiagramText("", kDiagramOutputItem, 0);
    k->VarIndex = int16_t(VariableIndex("k"));
    k->Pending = 0;
    y = NewDiagramText("", kDiagramOutputItem, 1);
    y->VarIndex = int16_t(VariableIndex("y"));
    y->Pending = 0;
  }

  // Runs a full calculation with the diagram's inputs. EquationsCompiled is cleared because an
  // entry can add statements, so an earlier compilation no longer fits; the error code is cleared
  // so that a check afterwards sees this run alone.
  void Solve() {
    ModelState.UseDiagramInput = true;
    ModelState.EquationsCompiled = false;
    CoreState.CalcErrorCode = 0;
    ModelState.CheckOnlyMode = false;
    CompileEquations(false, false);
  }
  // Looks the name up at each call, so no index is kept across a new compilation. For a string
  // variable the number returned is the index of its text among the string constants.
  Extended ValueOf(const std::string& name) { return ModelState.MainProgramUnit->Variable(VariableIndex(name))->Value; }

  TDiagramEditState edit;
  // Built from edit, which must therefore stay declared above it: members are initialised in the
  // order of their declaration.
  TDiagramInputReader reader{edit};
  // BuildModel sets these three pointers. The diagram owns the records, so the pointers are good
  // only until it is reset.
  TDiagramItemRecord* mat = nullptr;
  TDiagramItemRecord* k = nullptr;
  TDiagramItemRecord* y = nullptr;
};

TEST_F(DropDownTest, AnEntrysStatementsJoinTheNextSolve) {
  BuildModel({"Steel // k=45", "Iron"});
  // Both flags start in the opposite state, so the checks below prove that the choice itself drops
  // the solution and marks the document as changed.
  ModelState.SolutionAvailable = true;
  MarkDocumentUnchanged();
  const TChoiceOutcome outcome = ChoiceChanged(*mat, 0);
  EXPECT_TRUE(outcome.Updated);
  EXPECT_TRUE(outcome.Repaint);
  EXPECT_FALSE(ModelState.SolutionAvailable) << "the outputs turn grey";
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_EQ(mat->ChoiceIndex, 0);
  EXPECT_EQ(mat->Text, "Steel // k=45");
  EXPECT_EQ(mat->Value, Extended(StringConstIndex("Steel // k=45")));
  EXPECT_EQ(DiagramState.MainDiagram.EditItem, mat);
  // The update already solved the one-unknown equations: y = 2 k = 90.
  EXPECT_EQ(ValueOf("y"), 90);
  // The values so far came from the update inside ChoiceChanged; a full solve must reach the same
  // ones without an error.
  Solve();
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << (platform.alerts.empty() ? "" : platform.alerts.back().text);
  EXPECT_EQ(ValueOf("k"), 45);
  EXPECT_EQ(ValueOf("y"), 90);
  EXPECT_EQ(StringConstText(int32_t(ValueOf("U$"))), "STEEL // K=45") << "the value is the whole entry";
  // The owner-drawn list shows the part before "//", a plain list all of it.
  EXPECT_EQ(DropDownEntryPlain(mat->Text), "Steel ");
  EXPECT_EQ(DropDownEntryShown("Iron"), "Iron");
}

// An entry with "k =?" makes the output item of k an input, filled with the value last solved so
// that the user starts from it. y is not named in the entry and stays an output. An entry without
// such a statement turns k back.
TEST_F(DropDownTest, AQuestionMarkTurnsAnOutputIntoAnInputAndBack) {
  BuildModel({"Steel // k=45", "Custom // k =?", "Iron"});
  ChoiceChanged(*mat, 0);
  Solve();
  ASSERT_EQ(ValueOf("k"), 45);
  ChoiceChanged(*mat, 1);
  EXPECT_EQ(k->Kind, kDiagramInputItem);
  EXPECT_EQ(k->Text, DiagramValueText(*ModelState.MainProgramUnit->Variable(k->VarIndex), 45));
  EXPECT_EQ(k->Value, 45) << "the next calculation takes the value shown";
  EXPECT_EQ(y->Kind, kDiagramOutputItem);
  // The input k takes a typed value; the solve uses it.
  k->Value = 7;
  // The chosen entry no longer defines k, so the 7 can reach the solve only through the input
  // item: y = 2 * 7 = 14.
  Solve();
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << (platform.alerts.empty() ? "" : platform.alerts.back().text);
  EXPECT_EQ(ValueOf("y"), 14);
  ChoiceChanged(*mat, 2);
  EXPECT_EQ(k->Kind, kDiagramOutputItem) << "another entry turns it back";
}

// These entries carry no statements, so there is nothing to bring up to date. A repaint is needed
// only to show that a displayed solution has become invalid; with none on show the call reports no
// repaint.
TEST_F(DropDownTest, PlainEntriesOnlyRepaintWhenASolutionWasShown) {
  BuildModel({"Steel", "Iron"});
  struct Case {
    bool solution;
    bool repaint;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    ModelState.SolutionAvailable = c.solution;
    const TChoiceOutcome outcome = ChoiceChanged(*mat, 1);
    EXPECT_FALSE(outcome.Updated);
    EXPECT_EQ(outcome.Repaint, c.repaint);
    EXPECT_FALSE(ModelState.SolutionAvailable);
  }
  // An index outside the list changes nothing.
  EXPECT_FALSE(ChoiceChanged(*mat, 5).Repaint);
  EXPECT_EQ(mat->ChoiceIndex, 1);
  EXPECT_EQ(mat->Text, "Iron");
}

// No item shows q, so "q=?" finds nothing to turn into an input. "k=2" names a shown variable but
// has no question mark, so k stays an output.
TEST_F(DropDownTest, ANameNoItemShowsChangesNothing) {
  BuildModel({"Odd // q=?; k=2", "Iron"});
  ChoiceChanged(*mat, 0);
  EXPECT_EQ(k->Kind, kDiagramOutputItem);
  EXPECT_EQ(y->Kind, kDiagramOutputItem);
}

// The count runs over all windows: three entries in window 0 and two in window 2 make 5. Items
// without a Control add nothing.
TEST_F(DropDownTest, CountsCoverEveryList) {
  BuildModel({"a", "b", "c"});
  EXPECT_TRUE(HasDropDownStrings());
  TDiagramItemRecord* second = NewDiagramText("", kDiagramInputItem, 2);
  second->Control = std::make_shared<TDiagramDropDown>();
  second->Control->Entries = {"d", "e"};
  EXPECT_EQ(CountDropDownStrings(), 5);
  mat->Control.reset();
  second->Control.reset();
  EXPECT_FALSE(HasDropDownStrings());
  EXPECT_EQ(CountDropDownStrings(), 0);
}

TEST_F(DropDownTest, AChangedEntriesFileIsReadAgain) {
  BuildModel({"old"});
  // The process id keeps test runs going on at the same time from writing to one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("voq_drop_down_entries_" + std::to_string(::getpid()) + ".txt");
  // The write time decides whether the file is read again. It is set explicitly because two writes
  // in quick succession could otherwise carry the same time, and the second would go unnoticed.
  const auto write = [&path](const std::string& text, int seconds) {
    std::ofstream(path, std::ios::binary) << text;
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
  };
  write("Steel\r\nCopper\r\n\r\nIron\n", 0);
  // The item stores the path as a string constant's index, and 0 stands for no file.
  mat->ChoicesFile = int16_t(StringConstIndex(path.string()));
  mat->ChoiceIndex = 1;
  EXPECT_TRUE(ReloadChoices(*mat));
  EXPECT_EQ(mat->Control->Entries, (std::vector<std::string>{"Steel", "Copper", "Iron"})) << "empty lines skipped";
  EXPECT_EQ(mat->ChoiceIndex, 1);
  EXPECT_FALSE(ReloadChoices(*mat)) << "same time: not read again";
  // The new list has one entry, so the old index 1 no longer fits. It falls back to 0 and the
  // item's text follows to the new entry.
  write("Gold\n", 5);
  EXPECT_TRUE(ReloadChoices(*mat));
  EXPECT_EQ(mat->Control->Entries, std::vector<std::string>{"Gold"});
  EXPECT_EQ(mat->ChoiceIndex, 0) << "the old index is past the new list";
  EXPECT_EQ(mat->Text, "Gold");
  std::filesystem::remove(path);
  EXPECT_FALSE(ReloadChoices(*mat));
  EXPECT_EQ(mat->ChoicesFile, 0) << "a vanished file is forgotten silently";
  EXPECT_EQ(mat->Control->Entries, std::vector<std::string>{"Gold"});
  EXPECT_TRUE(platform.alerts.empty());
}

TEST_F(DropDownTest, EditingStringsFromAFileOrATypedList) {
  BuildModel({"a", "b"});
  mat->ChoiceIndex = 1;
  TDiagramStringsFields fields;
  ASSERT_TRUE(BeginEditStrings(*mat, fields));
  EXPECT_EQ(fields.Caption, "Enter allowable strings for Mat$");
  EXPECT_FALSE(fields.ReadFromFile);
  EXPECT_EQ(fields.Lines, (std::vector<std::string>{"a", "b"}));
  // Empty lines are dropped when the list is applied, so five lines leave x, y and z. The index
  // stays 1 but now names "y", so the item's text has to be refreshed from the new list.
  fields.Lines = {"", "x", "", "y", "z"};
  ApplyEditStrings(*mat, fields);
  EXPECT_EQ(mat->Control->Entries, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(mat->ChoiceIndex, 1);
  EXPECT_EQ(mat->Text, "y");

  // A missing entries file: 374, the file forgotten, no dialog.
  mat->ChoicesFile = int16_t(StringConstIndex("/nonexistent/voq_choices.txt"));
  EXPECT_FALSE(BeginEditStrings(*mat, fields));
  // Stops the test if there is no alert, since the next line reads the first one.
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "File /nonexistent/voq_choices.txt was not found.");
  EXPECT_EQ(mat->ChoicesFile, 0);
}

// k has its own equation in this model, because the entries bring only a lookup directive and no
// value for it.
TEST_F(DropDownTest, ALookupFileChosenForAnEntryIsWrittenIntoIt) {
  BuildModel({"Steel // $OPENLOOKUP ?", "Twice // $OPENLOOKUP ??", "Iron"}, "y = 2*k\nk = 3\nU$ = UpperCase$(Mat$)");
  // While a choice brings the diagram up to date, no file is asked for.
  ChoiceChanged(*mat, 0);
  EXPECT_TRUE(platform.fileDialogTitles.empty());
  EXPECT_FALSE(ModelState.DiagramUpdatingInputs);
  EXPECT_EQ(mat->Text, "Steel // $OPENLOOKUP ?");

  // A solve asks; the chosen name replaces the "?" and the entry stays
  // selected (the file itself does not exist: the read then fails).
  platform.openFileAnswers = {"steel.lkt"};
  Solve();
  ASSERT_EQ(platform.fileDialogTitles, std::vector<std::string>{"Open Lookup File"});
  EXPECT_EQ(mat->Control->Entries[0], "Steel // $OPENLOOKUP steel.lkt");
  EXPECT_EQ(mat->ChoiceIndex, 0);
  EXPECT_EQ(mat->Text, "Steel // $OPENLOOKUP steel.lkt");
  EXPECT_EQ(editor.GetText(), "y = 2*k\nk = 3\nU$ = UpperCase$(Mat$)") << "the Equations text is left alone";

  // "??" is asked for but never rewritten.
  ChoiceChanged(*mat, 1);
  // Cleared so that the count below covers the next solve alone.
  platform.fileDialogTitles.clear();
  platform.openFileAnswers = {"other.lkt"};
  Solve();
  EXPECT_EQ(platform.fileDialogTitles.size(), 1u);
  EXPECT_EQ(mat->Control->Entries[1], "Twice // $OPENLOOKUP ??");
}

// Set by hand, as if an update had been cut short, to show that the flag does not outlive the
// document.
TEST_F(DropDownTest, ADocumentResetClearsTheUpdateFlag) {
  ModelState.DiagramUpdatingInputs = true;
  ResetDocument();
  EXPECT_FALSE(ModelState.DiagramUpdatingInputs);
}

}  // namespace
}  // namespace voq
