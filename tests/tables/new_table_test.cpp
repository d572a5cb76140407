// New parametric tables without a screen: the dialog's lists (array and
// "@" names, Shift ranges, dragging, moves within the table list), the
// name rules, the macro line, and the change of a table's variables that
// keeps each kept column whole and survives a failed allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "language/export_after_run.h"
#include "core/calc_state.h"
#include "core/message_ids.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/new_table.h"
#include "tables/table_edits.h"
#include "tables/table_fixture.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Tables and dialog lists are both compared as vectors of names, so one expected value checks
// membership and order together.
class NewTableTest : public testing::TableTest {
 protected:
  // TablesState outlives a single test, so what a test switches on is put back here before the
  // base class clears up. An allocation budget left at 1 would make table allocations fail in the
  // tests that follow.
  void TearDown() override {
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    TablesState.TableBlockAllocationBudget = -1;
    TableTest::TearDown();
  }
  static std::vector<std::string> Names(const std::vector<TNewTableItem>& items) {
    std::vector<std::string> names;
    for (const TNewTableItem& t : items) names.push_back(t.Name);
    return names;
  }
  // Follows the Next chain, so the names come out in the order in which the columns are linked,
  // not by their ColumnNumber.
  static std::vector<std::string> Columns(TTableForm* f) {
    std::vector<std::string> names;
    for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next) names.push_back(c->Title());
    return names;
  }
  // Sets the flag directly and not through Click, so no range is extended and the other list keeps
  // its selection. A name that is not in the list selects nothing.
  static void Select(std::vector<TNewTableItem>& items, const std::string& name) {
    for (TNewTableItem& t : items)
      if (t.Name == name) t.Selected = true;
  }
};

TEST_F(NewTableTest, VariableListLeavesOutArraysOnRequestAndAtNamesAlways) {
  CompileOnly("y = 2*x\nT[1] = 1\nT[2] = y\nz = 3");
  // A module's local as the merged program names it.
  ModelState.MainProgramUnit->Variable(VariableIndex("z"))->Name = "@z";
  TNewTableModel m(false, false, -1);
  EXPECT_EQ(Names(m.VarList), (std::vector<std::string>{"T[1]", "T[2]", "x", "y"}));
  // The same model filters its list again: both elements of T go, and x and y keep their order.
  m.SetShowArrayVars(false);
  EXPECT_EQ(Names(m.VarList), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(m.Caption(), "New Parametric Table");
  EXPECT_EQ(m.Name, "Table 1");
  EXPECT_EQ(m.Runs, 10);
  EXPECT_EQ(m.HelpContext(), 51);
}

TEST_F(NewTableTest, ShiftClickSelectsTheRangeToTheNearestSelectedItem) {
  CompileOnly("a = 1\nb = 2\nc = 3\nd = 4\ne = 5");
  TNewTableModel m(false, false, -1);
  m.Click(TNewTableList::Variables, 2, true);  // nothing else selected: only c
  EXPECT_EQ(m.VarList[2].Selected, true);
  EXPECT_EQ(int(std::count_if(m.VarList.begin(), m.VarList.end(), [](auto& t) { return t.Selected; })), 1);
  // By the time of the Shift click only e may be selected. Were c still selected, the range from b
  // would end at c and leave d out, and the loop below would fail at k = 3.
  m.Click(TNewTableList::Variables, 2, false);
  m.Click(TNewTableList::Variables, 4, false);  // e
  m.Click(TNewTableList::Variables, 1, true);   // b: none above, so to e below
  for (int k = 0; k < 5; ++k) EXPECT_EQ(m.VarList[size_t(k)].Selected, k >= 1) << k;
  // A click in the table list deselects the variable list.
  m.Add();
  EXPECT_EQ(Names(m.TableList), (std::vector<std::string>{"b", "c", "d", "e"}));
  // Item a lay outside the range, so it is still in the variable list. Selecting it gives the
  // click in the table list something to clear, and Add and Remove then follow the list that holds
  // the selection.
  Select(m.VarList, "a");
  m.Click(TNewTableList::Table, 0, false);
  EXPECT_FALSE(m.VarList[0].Selected);
  EXPECT_TRUE(m.RemoveEnabled());
  EXPECT_FALSE(m.AddEnabled());
}

TEST_F(NewTableTest, DraggingStartsPastFivePixelsAndMovesWithinTheTableList) {
  CompileOnly("a = 1\nb = 2\nc = 3");
  TNewTableModel m(false, false, -1);
  for (auto& t : m.VarList) t.Selected = true;
  m.MouseDown(TNewTableList::Variables, 10, 10);
  // The distance is the sum of both offsets: 3 + 2 = 5 is not enough, 3 + 3 = 6 is, although the
  // straight line to the second point is only about 4.2 pixels long.
  m.MouseMove(13, 12);  // 5 pixels: not yet
  EXPECT_EQ(m.Dragging(), TNewTableList::None);
  m.MouseMove(13, 13);
  EXPECT_EQ(m.Dragging(), TNewTableList::Variables);
  // Dropping on the other list transfers the selected items as Add does, and it ends the drag.
  m.Drop(TNewTableList::Table, 0, 16, 0, 0);
  EXPECT_EQ(Names(m.TableList), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(m.Dragging(), TNewTableList::None);
  // "a" dragged to the row under y = 40 (row 2).
  m.TableList[0].Selected = true;
  // The row is the drop height divided by the row height of 16, rounded down: 40 / 16 gives row 2,
  // counted from 0. The button must go down and the mouse must move far enough first, or there is
  // no drag to drop.
  m.MouseDown(TNewTableList::Table, 5, 5);
  m.MouseMove(5, 40);
  m.Drop(TNewTableList::Table, 40, 16, 0, 0);
  EXPECT_EQ(Names(m.TableList), (std::vector<std::string>{"b", "c", "a"}));
  // Beyond the last row: the last row.
  m.MouseDown(TNewTableList::Table, 5, 5);
  m.MouseMove(5, 400);
  // 400 / 16 = 25 is cut to the last row, where a already stands, so the order does not change.
  m.Drop(TNewTableList::Table, 400, 16, 0, 0);
  EXPECT_EQ(Names(m.TableList), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(NewTableTest, OkMakesTheTableRecordsTheMacroAndNamesACopy) {
  CompileOnly("y = 2*x");
  TablesState.MacroRecording = true;
  TNewTableModel first(false, false, -1);
  for (auto& t : first.VarList) t.Selected = true;
  first.Add();
  // The blanks around the name must be gone both in the table and between the quotes of the macro
  // line.
  first.Name = "  Table 1 ";
  ASSERT_TRUE(first.Ok());
  ASSERT_NE(TablesState.TableForms[1], nullptr);
  EXPECT_EQ(TablesState.MacroText, "NewTable 'Table 1'  Runs=10 x y \r\n");
  EXPECT_EQ(TablesState.TableRowCounts[1], 10);
  EXPECT_EQ(Columns(TablesState.TableForms[1].get()), (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  // The proposed number is one more than the count of tables, hence Table 2 and then Table 3. The
  // typed name is compared without regard to case, so "table 1" meets "Table 1" and gets the
  // suffix in both rounds.
  for (int round = 0; round < 2; ++round) {
    TNewTableModel next(false, false, -1);
    EXPECT_EQ(next.Name, "Table " + std::to_string(2 + round));
    Select(next.VarList, "x");
    next.Add();
    next.Name = "table 1";
    next.Runs = 3;
    ASSERT_TRUE(next.Ok());
    EXPECT_EQ(TablesState.TableForms[1]->TableName, "table 1(copy)");
  }
  // The form and the row count at index 1 belong to the table made last, which has 3 runs, while
  // the list keeps all three tables.
  EXPECT_EQ(TablesState.TableLists[1]->size(), 3u);
  EXPECT_EQ(TablesState.TableRowCounts[1], 3);
}

TEST_F(NewTableTest, AnEmptyNameBeepsAndKeepsTheDialogOpen) {
  CompileOnly("y = 2*x");
  TNewTableModel m(false, false, -1);
  for (auto& t : m.VarList) t.Selected = true;
  m.Add();
  m.Name = "   ";
  platform.ticks += 2000;
  // A name of blanks alone counts as empty. Ok must refuse before it makes anything, so there is
  // still no form afterwards.
  EXPECT_FALSE(m.Ok());
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(TablesState.TableForms[1], nullptr);
}

TEST_F(NewTableTest, CreateParametricTableForMacros) {
  CompileOnly("y = 2*x");
  // The order list is read from element 1; element 0 is a filler that the column count of 2 leaves
  // out. With y before x, the result shows that the columns follow this list and not the alphabet.
  TablesState.ParametricColumnOrder = {0, VariableIndex("y"), VariableIndex("x")};
  TablesState.NewTableColumnCount = 2;
  CreateParametricTable(4, "M");
  ASSERT_NE(TablesState.TableForms[1], nullptr);
  EXPECT_EQ(TablesState.TableForms[1]->TableName, "M");
  EXPECT_EQ(Columns(TablesState.TableForms[1].get()), (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(TablesState.LastRun, 4);
}

class InsertVariablesTest : public NewTableTest {
 protected:
  // "Table 1" over x and y (5 runs), x entered 1..5 in fixed format 3.
  TTableForm* Table() {
    CompileOnly("y = 2*x\nz = y + 1");
    TTableForm* f = MakeParametric({"x", "y"}, 5);
    TTableColumnRecord* x = FindColumn(f->Columns, 1);
    // Format, pattern rows, values and flags are all given settings of their own, so that a column
    // rebuilt from its variable could not pass for the kept one.
    x->Format = TDisplayFormat{kStyleFixed, 3};
    x->PatternRows = 7;
    for (int32_t r = 1; r <= 5; ++r) {
      x->SetCell(r, r);
      x->SetFlag(r, 1);
    }
    return f;
  }
  // Returns null when no column has the title; the tests use it only for columns they expect to
  // exist.
  static TTableColumnRecord* Column(TTableForm* f, const std::string& name) {
    for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next)
      if (c->Title() == name) return c;
    return nullptr;
  }
};

TEST_F(InsertVariablesTest, KeptVariablesKeepTheirColumnsAlsoWhenRemovedAndAddedBack) {
  TTableForm* f = Table();
  // The last argument is the insertion position in the receiving list, and -1 appends.
  TNewTableModel m(true, true, -1);
  EXPECT_EQ(m.Caption(), "Insert/Delete Variables");
  EXPECT_EQ(Names(m.TableList), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Names(m.VarList), (std::vector<std::string>{"z"}));
  // Taking x out and adding it again after z moves it from first to last place. The table itself
  // changes only in Ok, which must find the old column of x by its variable and carry it over
  // whole.
  Select(m.TableList, "x");
  m.Remove();
  Select(m.VarList, "z");
  m.Add();
  Select(m.VarList, "x");
  m.Add();
  ASSERT_TRUE(m.Ok());
  EXPECT_EQ(Columns(f), (std::vector<std::string>{"y", "z", "x"}));
  TTableColumnRecord* x = Column(f, "x");
  EXPECT_EQ(x->ColumnNumber, 3);
  EXPECT_EQ(x->Format.Style, kStyleFixed);
  EXPECT_EQ(x->Format.Digits, 3);
  EXPECT_EQ(x->PatternRows, 7);
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_DOUBLE_EQ(double(x->Cell(r)), r);
    EXPECT_EQ(x->Flag(r), 1);
  }
  // A variable new to the table has no column to carry over, so its format comes from the variable
  // and its cells start blank.
  TTableColumnRecord* z = Column(f, "z");
  const TVariableRecord* zv = ModelState.MainProgramUnit->Variable(VariableIndex("z"));
  EXPECT_EQ(z->Format.Style, zv->Style);
  EXPECT_EQ(z->Format.Digits, zv->Digits);
  for (int32_t r = 1; r <= 5; ++r) EXPECT_TRUE(IsBlank(z->Cell(r)));
  EXPECT_EQ(TablesState.TableColumnCounts[1], 3);
  // The grid has one column more than the table, 3 + 1.
  EXPECT_EQ(f->GridColCount, 4);
  EXPECT_EQ(TablesState.ParametricColumnOrder,
            (std::vector<int32_t>{0, VariableIndex("y"), VariableIndex("z"), VariableIndex("x")}));
}

TEST_F(InsertVariablesTest, InsertingAtPositionZeroGoesBeforeTheFirstColumnInReverseOrder) {
  CompileOnly("y = 2*x\nz = y + 1\nw = z");
  TTableForm* f = MakeParametric({"x", "y"}, 3);
  TNewTableModel m(true, false, 0);
  // The list order counts here, not the order of these two calls: w is inserted at position 0
  // first, then z at position 0 in front of it.
  Select(m.VarList, "w");
  Select(m.VarList, "z");
  m.Add();
  EXPECT_EQ(Names(m.TableList), (std::vector<std::string>{"z", "w", "x", "y"}));
  // A position past the end of the receiving list: its end.
  TNewTableModel beyond(true, false, 9);
  Select(beyond.VarList, "w");
  beyond.Add();
  EXPECT_EQ(Names(beyond.TableList), (std::vector<std::string>{"x", "y", "w"}));
  ASSERT_TRUE(m.Ok());
  EXPECT_EQ(Columns(f), (std::vector<std::string>{"z", "w", "x", "y"}));
}

TEST_F(InsertVariablesTest, AFailedAllocationOnTheSecondNewColumnLeavesTheColumnsAsTheyWere) {
  TTableForm* f = Table();
  TNewTableModel m(true, true, -1);
  Select(m.VarList, "z");
  m.Add();
  // One block may still be allocated and the next one fails, which stops Ok after it has begun to
  // build. The new columns therefore have to be complete before the old chain is replaced.
  TablesState.TableBlockAllocationBudget = 1;
  EXPECT_FALSE(m.Ok());
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgOutOfMemory);
  // The error code is global and has to be cleared so that it does not reach later work.
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Columns(f), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(TablesState.TableColumnCounts[1], 2);
  for (int32_t r = 1; r <= 5; ++r) EXPECT_DOUBLE_EQ(double(Column(f, "x")->Cell(r)), r);
  EXPECT_EQ(platform.alerts.size(), 1u);
}

}  // namespace
}  // namespace voq
