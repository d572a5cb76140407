// The Arrays table rebuilt from the array variables after a solution: its
// columns (name patterns), rows (first indices), the kept place, format and
// colour of old columns, string arrays, and the results-file macro line.
#include "tables/arrays_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/number_format.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "table_fixture.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Stands in for the screen: it counts the calls and keeps the place it is given, so tests can
// follow a rebuild without a real window.
class FakeArraysWindow : public ArraysTableWindow {
 public:
  // Off screen it returns false and leaves both arguments alone, so the caller's own default place
  // stands.
  bool Place(int32_t& left, int32_t& top) override {
    if (!onScreen) return false;
    left = placeLeft;
    top = placeTop;
    return true;
  }
  // After this Place answers false, so a rebuild that wants to keep the window's position has to
  // ask for it before releasing.
  void Release() override {
    ++released;
    onScreen = false;
  }
  void Rebuilt(int32_t left, int32_t top) override {
    onScreen = true;
    placeLeft = left;
    placeTop = top;
  }
  void Show() override { ++shown; }
  // An empty answer plays the user's Cancel. The caption is stored either way, which lets tests
  // tell a cancelled question from one that was not asked.
  bool AskResultsFile(const std::string& caption, std::string& fileName, bool& append) override {
    captions.push_back(caption);
    fileName = answer;
    append = appendAnswer;
    return !answer.empty();
  }
  bool onScreen = false;
  int32_t placeLeft = 0, placeTop = 0;
  int released = 0, shown = 0;
  std::vector<std::string> captions;
  std::string answer;
  bool appendAnswer = false;
};

class ArraysTableTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The preference is global, so the old value is kept for TearDown and the window is switched
    // on for each test.
    savedPreference = ModelState.Preferences.UseArraysWindow;
    ModelState.Preferences.UseArraysWindow = 1;
  }
  void TearDown() override {
    ModelState.Preferences.UseArraysWindow = savedPreference;
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    // The table is freed while the fake window still exists, and before the base fixture takes
    // down the shared state.
    FreeArraysTable(window);
    TableTest::TearDown();
  }
  // The Solve command followed by the rebuild the solve sequence asks for.
  void Solve(const std::string& text, bool show = false) {
    editor.SetText(text);
    // Clearing the flag marks the new text as not yet compiled, so an earlier Solve in the same
    // test does not count for it.
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = false;
    CompileEquations(false, true);
    // A failed ASSERT leaves only this helper and not the calling test, so callers check Form()
    // themselves before using it.
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << text;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    ShowArraysTable(show, window);
  }
  // The form stays owned by TablesState and is null when there are no arrays. Fetch it again after
  // each Solve, as a rebuild can replace or free it.
  TTableForm* Form() { return TablesState.TableForms[kArraysTableKind].get(); }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const TTableColumnRecord* c = Form()->Columns; c != nullptr; c = c->Next) titles.push_back(c->Name);
    return titles;
  }
  // The column is counted by position and the row is a table row, not an array index; the two
  // differ by the run offset.
  Extended Cell(int32_t column, int32_t row) { return ColumnAtPosition(Form()->Columns, column)->Cell(row); }

  FakeArraysWindow window;
  uint8_t savedPreference = 0;
};

TEST_F(ArraysTableTest, RowsRunFromTheSmallestToTheLargestFirstIndex) {
  Solve("X[1] = 11\r\nX[2] = 12\r\nX[3] = 13\r\nY[0] = 20\r\nY[1] = 21\r\nY[2] = 22\r\nq = 5");
  ASSERT_NE(Form(), nullptr);
  // The offset is the smallest first index. Indices 0 to 3 over both arrays give 3 - 0 + 1 = 4
  // rows, and X[1] lands in row 1 - 0 + 1 = 2.
  EXPECT_EQ(TablesState.TableRunOffset, 0);
  EXPECT_EQ(TablesState.TableRowCounts[kArraysTableKind], 4);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"X[i]", "Y[i]"}));
  // Row r holds index r - 1: X has no [0], Y no [3].
  EXPECT_TRUE(IsBlank(Cell(1, 1)));
  EXPECT_EQ(Cell(1, 2), 11.0L);
  EXPECT_EQ(Cell(1, 4), 13.0L);
  EXPECT_EQ(Cell(2, 1), 20.0L);
  EXPECT_EQ(Cell(2, 3), 22.0L);
  EXPECT_TRUE(IsBlank(Cell(2, 4)));
  EXPECT_EQ(Form()->Caption, "Arrays Table");
  // The first index is read once and kept; plain variables have no column.
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(VariableIndex("Y[0]"))->ArrayRow, 0);
  // ArrayRow holds the first index itself, not the table row; ArrayColumn counts from 1, so 0 can
  // mean no column.
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(VariableIndex("X[3]"))->ArrayRow, 3);
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(VariableIndex("X[3]"))->ArrayColumn, 1);
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(VariableIndex("q"))->ArrayColumn, 0);
  // Not shown without being asked.
  EXPECT_EQ(window.shown, 0);
  EXPECT_FALSE(Form()->Visible);
  // With no earlier window to ask, the build uses its default place.
  EXPECT_EQ(window.placeLeft, 40);
  EXPECT_EQ(window.placeTop, 20);
}

TEST_F(ArraysTableTest, TwoDimensionalArraysGiveAColumnPerSecondIndex) {
  Solve("Z[1,1] = 1\r\nZ[2,1] = 2\r\nZ[1,2] = 3\r\nZ[2,2] = 4");
  ASSERT_NE(Form(), nullptr);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Z[i,1]", "Z[i,2]"}));
  EXPECT_EQ(TablesState.TableRowCounts[kArraysTableKind], 2);
  // The smallest first index is 1 here, so index and row agree: Z[1,2] = 3 is row 1 of the second
  // column.
  EXPECT_EQ(TablesState.TableRunOffset, 1);
  EXPECT_EQ(Cell(1, 1), 1.0L);
  EXPECT_EQ(Cell(1, 2), 2.0L);
  EXPECT_EQ(Cell(2, 1), 3.0L);
  EXPECT_EQ(Cell(2, 2), 4.0L);
}

TEST_F(ArraysTableTest, StringArraysAndUnits) {
  Solve("S$[1] = 'one'\r\nS$[2] = 'two'\r\nL[1] = 2 \"[m]\"");
  ASSERT_NE(Form(), nullptr);
  // The unit is set by hand and the table rebuilt without solving, which shows that titles are
  // read from the variables at each rebuild; the unit follows the name after a carriage return.
  ModelState.MainProgramUnit->Variable(VariableIndex("L[1]"))->Units = "m";
  ShowArraysTable(false, window);
  // New columns are in name order, not text order, so L comes before S$.
  const TTableColumnRecord* s = FindColumn(Form()->Columns, 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name, "S$[i]");
  EXPECT_EQ(s->Format.Style, kStyleStringConstant);
  EXPECT_EQ(s->IsString, 1);
  std::string text;
  uint8_t entered = 0;
  // String cells are read as text through the form. Row 2 is index 2, as the smallest index is 1.
  Form()->GetMyCell(Form()->CurrentTable, 2, 2, text, 255, entered, 2);
  EXPECT_EQ(text, "two");
  EXPECT_EQ(FindColumn(Form()->Columns, 1)->Name, "L[i]\r[m]");
}

TEST_F(ArraysTableTest, OldColumnsKeepPlaceFormatAndColourNewOnesFollowByName) {
  Solve("X[1] = 1\r\nX[2] = 2\r\nY[1] = 3");
  ASSERT_NE(Form(), nullptr);
  TTableColumnRecord* x = FindColumn(Form()->Columns, 1);
  x->Format = {kStyleFixed, 3};
  x->ColourIndex = 5;
  // Moves the window as a user would; the rebuild must pick this place up through Place.
  window.placeLeft = 120;
  window.placeTop = 80;
  // Resets the changed mark, so the check below can only be met by the second Solve.
  MarkDocumentUnchanged();
  // W and A are new: after X and Y, in name order.
  Solve("W[1] = 7\r\nY[1] = 3\r\nA[1] = 6\r\nX[1] = 1\r\nX[2] = 2");
  ASSERT_NE(Form(), nullptr);
  EXPECT_EQ(window.released, 1);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"X[i]", "Y[i]", "A[i]", "W[i]"}));
  // The column is looked up again, because the pointer from before the rebuild belongs to the old
  // table.
  x = FindColumn(Form()->Columns, 1);
  EXPECT_EQ(x->Format.Style, kStyleFixed);
  EXPECT_EQ(x->Format.Digits, 3);
  EXPECT_EQ(x->ColourIndex, 5);
  EXPECT_EQ(Cell(3, 1), 6.0L);
  EXPECT_EQ(Cell(4, 1), 7.0L);
  EXPECT_EQ(window.placeLeft, 120);
  EXPECT_EQ(window.placeTop, 80);
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  uint8_t found = 0;
  EXPECT_EQ(FindArraysColumn(*ModelState.MainProgramUnit->Variable(VariableIndex("W[1]")), found), 4);
  EXPECT_EQ(found, 1);
  TVariableRecord other;
  other.Name = "Q[1]";
  // With no match the function still returns a usable-looking 1, so callers must test found before
  // trusting the column number.
  EXPECT_EQ(FindArraysColumn(other, found), 1);
  EXPECT_EQ(found, 0);
}

TEST_F(ArraysTableTest, NoArraysNoWindowAndFreeingAnOpenOne) {
  Solve("a = 1\r\nb = a + 1");
  EXPECT_EQ(Form(), nullptr);
  EXPECT_FALSE(window.onScreen);
  Solve("X[1] = 1", true);
  ASSERT_NE(Form(), nullptr);
  EXPECT_TRUE(window.onScreen);
  EXPECT_EQ(window.shown, 1);
  EXPECT_TRUE(Form()->Visible);
  // A solve without arrays takes the window away.
  Solve("a = 1");
  EXPECT_EQ(Form(), nullptr);
  EXPECT_FALSE(window.onScreen);
  // $ARRAY OFF's freeing of an open window.
  Solve("X[1] = 1");
  ASSERT_NE(Form(), nullptr);
  FreeArraysTable(window);
  EXPECT_EQ(Form(), nullptr);
  EXPECT_FALSE(window.onScreen);
  // Freeing also replaces the count of one row, with -10 and not 0.
  EXPECT_EQ(TablesState.TableRowCounts[kArraysTableKind], -10);
}

TEST_F(ArraysTableTest, ShowingWhileRecordingAsksForTheResultsFile) {
  struct Case {
    std::string answer;
    bool append;
    std::string line;
  } cases[] = {
      {"C:\\out\\arrays.txt", false, "SaveArrays C:\\out\\arrays.txt\r\n"},
      {"r.txt", true, "SaveArrays r.txt  /APPEND\r\n"},
      {"", false, ""},  // Cancel records nothing
  };
  for (const Case& c : cases) {
    // Recording, text and captions are reset for each case, so every comparison sees the output of
    // one Solve.
    TablesState.MacroRecording = true;
    TablesState.MacroText.clear();
    window.captions.clear();
    window.answer = c.answer;
    window.appendAnswer = c.append;
    Solve("X[1] = 1", true);
    EXPECT_EQ(window.captions, std::vector<std::string>{"Save Arrays Table Results in File"});
    // Appending adds two spaces and /APPEND after the file name; a cancelled question leaves the
    // text empty.
    EXPECT_EQ(TablesState.MacroText, c.line);
  }
  // Without the preference the window is built but neither shown nor asked about.
  ModelState.Preferences.UseArraysWindow = 0;
  // Recording is still on from the loop and show is still asked for, so the preference alone
  // accounts for the silence.
  window.captions.clear();
  window.shown = 0;
  Solve("X[1] = 1", true);
  EXPECT_TRUE(window.captions.empty());
  EXPECT_EQ(window.shown, 0);
}

}  // namespace
}  // namespace voq
