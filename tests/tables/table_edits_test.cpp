// The table edits without a screen: the clipboard texts, pasting, cutting,
// deleting and inserting rows and columns, moving a column, the one-step
// undo, sorting, and the models of the row, column, table, sort and column
// format dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/edit_commands.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "language/export_after_run.h"
#include "model/document_settings.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/table_dialogs.h"
#include "tables/table_edits.h"
#include "tables/table_fixture.h"
#include "tables/table_grid.h"

namespace voq {
namespace {

// Builds small lookup and parametric tables in global state, drives the edit functions and dialog
// models on them, and checks the cells, flags, counts, column names and messages that result.
// Edits reach a table through a TTableGrid made for a table kind, or directly through its form or
// a dialog model. A fake platform supplies the clipboard, the Shift key and the alert answers, so
// answers have to be queued before the call that asks. Cells hold two-digit row and column numbers
// in most tests, which shows where a moved cell came from.
class TableEditsTest : public testing::TableTest {
 protected:
  // The separator, the allocation budget and the macro state are global, so they would carry over
  // into the next test. The base TearDown runs last, once these are back at their defaults.
  void TearDown() override {
    SetDecimalSeparator('.');
    TablesState.TableBlockAllocationBudget = -1;
    TablesState.MacroRecording = false;
    TablesState.MacroText.clear();
    TableTest::TearDown();
  }
  // A lookup table whose cell (row r, column c) holds 10 * r + c.
  TTableForm* Lookup(int32_t columns, int32_t rows, const std::string& name = "L") {
    // The format is fixed with no decimals, so that a copied cell reads as plain digits: row 2,
    // column 1 gives "21". The first digit names the row only while there are fewer than ten
    // columns.
    TTableForm* f = MakeLookup(columns, rows, name);
    for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next) {
      c->Format = TDisplayFormat{kStyleFixed, 0};
      for (int32_t r = 1; r <= rows; ++r) c->SetCell(r, 10 * r + c->ColumnNumber);
    }
    return f;
  }
  // A parametric table over x and y, x entered as 1..rows.
  TTableForm* Parametric(int32_t rows) {
    // The equation is compiled first so that x and y exist as variables before the table takes
    // them as columns. Flag 1 marks a cell as entered; only x gets it here, in rows 1 to rows.
    CompileOnly("y = 2*x");
    TTableForm* f = MakeParametric({"x", "y"}, rows);
    for (int32_t r = 1; r <= rows; ++r) {
      FindColumn(f->Columns, 1)->SetCell(r, r);
      FindColumn(f->Columns, 1)->SetFlag(r, 1);
    }
    return f;
  }
  // Columns are found by their number, counted from 1, not by a position in memory. The column
  // must exist, because the result is used directly.
  static Extended Cell(TTableForm* f, int32_t column, int32_t row) {
    return FindColumn(f->Columns, column)->Cell(row);
  }
  static uint8_t Flag(TTableForm* f, int32_t column, int32_t row) {
    return FindColumn(f->Columns, column)->Flag(row);
  }
  static std::vector<std::string> Names(TTableForm* f) {
    std::vector<std::string> names;
    for (TTableColumnRecord* c = f->Columns; c != nullptr; c = c->Next) names.push_back(c->Title());
    return names;
  }
  // The text and the flag that says there is text are separate on the fake platform, so both are
  // set together.
  void Clipboard(const std::string& text) {
    platform.clipboard = text;
    platform.hasClipboardText = true;
  }
};

// ---------------------------------------------------------------- clipboard

TEST_F(TableEditsTest, CopyGivesTabsBetweenCellsAndCrLfBetweenRows) {
  TTableForm* f = Lookup(2, 3);
  TTableGrid grid(kLookupTableKind);
  // The rectangle reads left column, top row, right column, bottom row, as the one-row selection
  // {1, 2, 2, 2} further down shows. No line end follows the last row of the copied text.
  f->Selection = TGridRect{1, 1, 2, 2};
  CopytoClip(grid);
  EXPECT_EQ(platform.clipboard, "11\t12\r\n21\t22");
  EXPECT_EQ(f->Selection, (TGridRect{1, 1, 1, 1})) << "the selection collapses to its first cell";

  // Shift: the title line and the units line come first, each ended.
  FindColumn(f->Columns, 1)->Name = "Speed\r[m/s]";
  platform.shiftDown = true;
  f->Selection = TGridRect{1, 2, 2, 2};
  CopytoClip(grid);
  EXPECT_EQ(platform.clipboard, "Speed\tColumn2\r\n[m/s]\t\r\n21\t22");
}

TEST_F(TableEditsTest, CopyTakesTheDisplayedTextAndRecordsAMacroLine) {
  TTableForm* f = Parametric(2);
  FindColumn(f->Columns, 2)->SetCell(1, 3.14159L);
  // A parametric column is displayed with the format of its variable, so the style and digits are
  // set on y itself and not on the column. 3.14159 with two fixed digits is then copied as 3.14.
  ModelState.MainProgramUnit->Variable(VariableIndex("y"))->Style = kStyleFixed;
  ModelState.MainProgramUnit->Variable(VariableIndex("y"))->Digits = 2;
  TTableGrid grid(kParametricTableKind);
  TablesState.MacroRecording = true;
  f->Selection = TGridRect{1, 1, 2, 2};
  CopytoClip(grid);
  const std::string text = platform.clipboard;
  ASSERT_NE(text.find("\r\n"), std::string::npos);
  const std::string first = text.substr(0, text.find("\r\n"));
  // Only the text after the tab is compared, since no format was set for x in the first column.
  EXPECT_EQ(first.substr(first.find('\t') + 1), "3.14") << text;
  EXPECT_EQ(TablesState.MacroText, "Copy ParametricTable 'Table 1' R1 C1:R2 C2\r\n");
}

TEST_F(TableEditsTest, PasteFillsFromTheCurrentCellAndStopsAtTheLastRow) {
  TTableForm* f = Lookup(2, 4);
  TTableGrid grid(kLookupTableKind);
  // Pasting starts at row 3 of 4, so the lines "1 2" and "3 4" land in rows 3 and 4 and "5 6" is
  // dropped. The table does not grow to take it.
  f->Selection = TGridRect{1, 3, 1, 3};
  Clipboard("1\t2\r\n3\t4\r\n5\t6");
  Paste(grid);
  EXPECT_EQ(Cell(f, 1, 3), 1.0L);
  EXPECT_EQ(Cell(f, 2, 4), 4.0L);
  EXPECT_EQ(TablesState.TableRowCounts[2], 4) << "the third line has no row";
  EXPECT_EQ(Cell(f, 1, 2), 21.0L);

  // Fields past the last column are skipped; the next line goes on.
  f->Selection = TGridRect{2, 1, 2, 1};
  // Each line starts again at the column where the paste began. 7 goes to column 2, 8 and 9 have
  // no column, and 10 goes to column 2 of the next row. A lone line feed also ends a line.
  Clipboard("7\t8\t9\n10");
  Paste(grid);
  EXPECT_EQ(Cell(f, 2, 1), 7.0L);
  EXPECT_EQ(Cell(f, 1, 1), 11.0L) << "column 1 is left of the start";
  EXPECT_EQ(Cell(f, 2, 2), 10.0L);
}

TEST_F(TableEditsTest, PasteReadsACommaUnderACommaLocaleAndStopsAtText) {
  TTableForm* f = Lookup(2, 3);
  TTableGrid grid(kLookupTableKind);
  SetDecimalSeparator(',');
  f->Selection = TGridRect{1, 1, 1, 1};
  // The first line holds 1,5 and an empty field, and the second starts with text. The cell meant
  // for abc is left blank, and the 9 after it is never read, so 22 stays in row 2, column 2.
  Clipboard("1,5\t\r\nabc\t9");
  Paste(grid);
  EXPECT_EQ(Cell(f, 1, 1), 1.5L);
  EXPECT_TRUE(IsBlank(Cell(f, 2, 1))) << "an empty field is a blank cell";
  EXPECT_EQ(Flag(f, 2, 1), 0);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPasteNonNumeric);
  EXPECT_NE(platform.alerts[0].text.find("paste 'abc' in row 2 column 1."), std::string::npos)
      << platform.alerts[0].text;
  EXPECT_TRUE(IsBlank(Cell(f, 1, 2)));
  EXPECT_EQ(Cell(f, 2, 2), 22.0L) << "pasting stopped at the bad field";
}

TEST_F(TableEditsTest, PasteMarksTheDocumentAndUpdatesTheSumRow) {
  // The preference is set before the table is made, because the form is expected to show its sum
  // row from the start. The sum is kept one row below the last run, here in row 4.
  ModelState.Preferences.TableSumRow = 1;
  TTableForm* f = Parametric(3);
  ASSERT_EQ(f->SumRowShown, 1);
  TTableGrid grid(kParametricTableKind);
  f->FillSumAvg(1);
  EXPECT_EQ(Cell(f, 1, 4), 6.0L);
  // Called after the setup, so that a changed document below can only come from the paste.
  MarkDocumentUnchanged();
  TablesState.MacroRecording = true;
  f->Selection = TGridRect{1, 2, 1, 2};
  // The text ends with a line end, as text copied from other programs often does. Rows 2 and 3
  // become 10 and 20, and the sum goes from 1 + 2 + 3 = 6 to 31.
  Clipboard("10\r\n20\r\n");
  Paste(grid);
  ModelState.Preferences.TableSumRow = 0;
  EXPECT_FALSE(SessionState.DocumentUnchanged);
  EXPECT_EQ(Cell(f, 1, 4), 31.0L) << "1 + 10 + 20";
  EXPECT_EQ(Flag(f, 1, 3), 1);
  EXPECT_EQ(TablesState.MacroText, "Paste Parametric 'Table 1' R2 C1\r\n");
}

TEST_F(TableEditsTest, CutCopiesThenBlanksTheCells) {
  TTableForm* f = Lookup(2, 3);
  TTableGrid grid(kLookupTableKind);
  f->Selection = TGridRect{1, 1, 2, 1};
  Cut1Click(grid);
  EXPECT_EQ(platform.clipboard, "11\t12");
  EXPECT_TRUE(IsBlank(Cell(f, 1, 1)));
  EXPECT_EQ(Flag(f, 2, 1), 0);
  EXPECT_EQ(Cell(f, 1, 2), 21.0L);
  // Cutting keeps an undo copy, so one Undo brings back the values it blanked.
  f->Undo();
  EXPECT_EQ(Cell(f, 1, 1), 11.0L);
}

// The Edit menu's Cut, Copy and Paste reach the grid by their command and,
// from the cells' pop-up menu, by their item name; the grid leaves Undo,
// Delete and Select All to its window.
TEST_F(TableEditsTest, EditMenuClipboardCommandsRunByCommandAndByItemName) {
  TTableForm* f = Lookup(2, 3);
  TTableGrid grid(kLookupTableKind);
  struct Case {
    TEditCommand command;
    bool runs;
    const char* clipboard;  // afterwards
    double first;           // cell (row 1, column 1) afterwards; -1 blank
  } const cases[] = {{TEditCommand::Undo, false, "99", 11},  {TEditCommand::Cut, true, "11\t12", -1},
                     {TEditCommand::Copy, true, "11\t12", 11}, {TEditCommand::Paste, true, "99", 99},
                     {TEditCommand::Clear, false, "99", 11}, {TEditCommand::SelectAll, false, "99", 11}};
  for (const Case& c : cases) {
    for (const bool byName : {false, true}) {
      const std::string what = std::string(EditCommandItemName(c.command)) + (byName ? " by name" : "");
      // Cut and Paste change row 1 and the clipboard, so both are refilled before every run;
      // otherwise one case would decide the outcome of the next.
      FindColumn(f->Columns, 1)->SetCell(1, 11);
      FindColumn(f->Columns, 2)->SetCell(1, 12);
      Clipboard("99");
      f->Selection = TGridRect{1, 1, 2, 1};
      // Both overloads have to agree on whether the command was taken. False tells the caller that
      // the grid left the command alone, and then neither the cells nor the clipboard may have
      // changed.
      const bool ran = byName ? RunTableEdit(grid, EditCommandItemName(c.command)) : RunTableEdit(grid, c.command);
      EXPECT_EQ(ran, c.runs) << what;
      EXPECT_EQ(platform.clipboard, c.clipboard) << what;
      if (c.first < 0) {
        EXPECT_TRUE(IsBlank(Cell(f, 1, 1))) << what;
      } else {
        EXPECT_EQ(Cell(f, 1, 1), Extended(c.first)) << what;
      }
      EXPECT_EQ(Cell(f, 2, 2), 22.0L) << what << ": the row below stays";
    }
  }
}

// ---------------------------------------------------------------- rows and columns

TEST_F(TableEditsTest, DeletedColumnLowersTheCountAndUndoSwaps) {
  TTableForm* f = Lookup(3, 2);
  TTableGrid grid(kLookupTableKind);
  grid.ClickedColumn = 2;
  f->Selection = TGridRect{2, 1, 2, 1};
  Deletecolumn1Click(grid);
  EXPECT_EQ(TablesState.TableColumnCounts[2], 2) << "one fewer, not -1";
  // The grid has one column more than the table, so two table columns give a count of 3.
  EXPECT_EQ(f->GridColCount, 3);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"Column1", "Column3"}));
  EXPECT_EQ(Cell(f, 2, 1), 13.0L);
  // The form and the table header each hold a pointer to the first column. They must point to the
  // same list after the deletion and again after Undo, which exchanges the current columns with
  // the saved ones.
  EXPECT_EQ(TableHeader(2, 1)->Columns, f->Columns);

  f->Undo();
  EXPECT_EQ(TablesState.TableColumnCounts[2], 3);
  EXPECT_EQ(f->GridColCount, 4);
  EXPECT_EQ(Cell(f, 2, 2), 22.0L);
  EXPECT_EQ(TableHeader(2, 1)->Columns, f->Columns);
  f->Undo();
  EXPECT_EQ(TablesState.TableColumnCounts[2], 2) << "a second Undo deletes it again";
  EXPECT_EQ(Names(f), (std::vector<std::string>{"Column1", "Column3"}));
}

TEST_F(TableEditsTest, DeletingEveryRowAsksAndTakesTheTableOrTheWindow) {
  Lookup(2, 3, "A");
  TTableForm* f = Lookup(2, 3, "B");
  TTableGrid grid(kLookupTableKind);
  f->Selection = TGridRect{1, 1, 2, 3};
  // Selecting rows 1 to 3 of a three-row table would leave no rows, so the question comes before
  // anything is deleted.
  platform.alertAnswers = {kResultYes};
  DeleteRows1Click(grid);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "This action will delete the entire table.  Continue?");
  ASSERT_NE(grid.Form(), nullptr) << "with two tabs only the current table goes";
  EXPECT_EQ(grid.Form()->TabCaptions, std::vector<std::string>{"A"});

  // The form is asked for again through the grid, because the deletion changed which table is
  // current.
  grid.Form()->Selection = TGridRect{1, 1, 2, 3};
  platform.alertAnswers = {kResultNo};
  DeleteRows1Click(grid);
  ASSERT_NE(grid.Form(), nullptr) << "No keeps it";
  platform.alertAnswers = {kResultYes};
  DeleteRows1Click(grid);
  EXPECT_EQ(grid.Form(), nullptr) << "the only table takes its window";
  // Once the last table of a kind is gone, its row count is -10 and not 0. The count arrays are
  // indexed by kind, and 2 is the lookup table.
  EXPECT_EQ(TablesState.TableRowCounts[2], -10);
  EXPECT_FALSE(TablesState.TableLists[2]);
}

TEST_F(TableEditsTest, ClearDeletesSelectedRowsOrAsksForTheWholeTable) {
  TTableForm* f = Lookup(2, 5);
  TTableGrid grid(kLookupTableKind);
  f->Selection = TGridRect{1, 2, 2, 3};
  // Rows 2 and 3 of 5 go without a question, so the old rows 4 and 5 move up to 2 and 3. The alert
  // count below covers both calls and shows that only the second one asked.
  Clear(grid);
  EXPECT_EQ(TablesState.TableRowCounts[2], 3);
  EXPECT_EQ(f->GridRowCount, 4);
  EXPECT_EQ(Cell(f, 1, 2), 41.0L);
  EXPECT_EQ(Cell(f, 2, 3), 52.0L);
  f->Selection = TGridRect{1, 1, 2, 3};
  platform.alertAnswers = {kResultCancel};
  Clear(grid);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "Delete existing Lookup table?");
  EXPECT_EQ(TablesState.TableRowCounts[2], 3);
}

TEST_F(TableEditsTest, InsertedRowsAreBlankAndLastRunFollows) {
  TTableForm* f = Parametric(5);
  TInsertRunsModel dialog(kParametricTableKind);
  EXPECT_EQ(dialog.Caption(), "Insert or Delete Parametric Table Runs");
  EXPECT_EQ(dialog.HelpContext(), 54);
  // Three rows after row 2 make the new rows 3 to 5. The old row 3 moves to 6 and the old row 5 to
  // 8, each taking its entered flag along, while the new cells have flag 0.
  dialog.Place = TTablePlace::After;
  dialog.AfterRow = 2;
  dialog.Count = 3;
  EXPECT_TRUE(dialog.Ok());
  EXPECT_EQ(TablesState.TableRowCounts[1], 8);
  // The last run was at the end of the table, so it has to grow with the row count from 5 to 8.
  EXPECT_EQ(TablesState.LastRun, 8);
  EXPECT_EQ(f->GridRowCount, 9);
  for (int32_t r = 3; r <= 5; ++r) {
    EXPECT_TRUE(IsBlank(Cell(f, 1, r))) << r;
    EXPECT_EQ(Flag(f, 1, r), 0) << r;
  }
  EXPECT_EQ(Cell(f, 1, 6), 3.0L);
  EXPECT_EQ(Flag(f, 1, 8), 1);
  EXPECT_EQ(Cell(f, 1, 8), 5.0L);

  // A position past the table means its last row.
  dialog.AfterRow = 50;
  dialog.Count = 1;
  // 50 is taken as row 8, so the new row is row 9 and the 5 in row 8 does not move.
  EXPECT_TRUE(dialog.Ok());
  EXPECT_EQ(TablesState.TableRowCounts[1], 9);
  EXPECT_EQ(Cell(f, 1, 8), 5.0L);
}

TEST_F(TableEditsTest, RowDeletionIsLimitedToTheTableAndAllRowsAsk416) {
  TTableForm* f = Lookup(2, 5);
  {
    TInsertRunsModel dialog(kLookupTableKind);
    EXPECT_EQ(dialog.AfterCaption(), "After row");
    dialog.InsertMode = false;
    EXPECT_EQ(dialog.EndCaption(), "From the bottom");
    dialog.Place = TTablePlace::After;
    // Deleting two rows after row 4 would mean rows 5 and 6, but the table ends at 5. The number
    // is cut to what exists, and no question is asked because four rows remain.
    dialog.AfterRow = 4;
    dialog.Count = 2;
    EXPECT_TRUE(dialog.Ok());
    EXPECT_EQ(TablesState.TableRowCounts[2], 4) << "only row 5 goes";
    EXPECT_EQ(Cell(f, 1, 4), 41.0L);
  }
  TInsertRunsModel dialog(kLookupTableKind);
  dialog.InsertMode = false;
  dialog.Place = TTablePlace::End;
  // Ten rows from the bottom of a four-row table means all of them. Cancel makes Ok return false
  // and keeps the table; OK deletes it along with its form.
  dialog.Count = 10;
  platform.alertAnswers = {kResultCancel};
  EXPECT_FALSE(dialog.Ok());
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "This action will delete the table.  Continue?");
  EXPECT_EQ(TablesState.TableRowCounts[2], 4);
  platform.alertAnswers = {kResultOk};
  EXPECT_TRUE(dialog.Ok());
  EXPECT_EQ(TablesState.TableForms[2], nullptr);
}

TEST_F(TableEditsTest, AFailedAllocationLeavesTheTableAsItWas) {
  // Both directions are tried, since removing rows needs new blocks as well.
  for (const int32_t count : {3, -2}) {
    TTableForm* f = Parametric(5);
    TablesState.LastRun = 5;
    f->MakeUndo();  // the undo copy is not what the test counts
    TablesState.TableBlockAllocationBudget = 1;  // the second column's blocks are refused
    EXPECT_FALSE(ResizeTableRows(*f, 2, count)) << count;
    TablesState.TableBlockAllocationBudget = -1;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgOutOfMemory);
    EXPECT_EQ(TablesState.TableRowCounts[1], 5);
    EXPECT_EQ(TablesState.LastRun, 5);
    EXPECT_EQ(f->GridRowCount, 6);
    for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(Cell(f, 1, r), Extended(r)) << count;
    // The first column's blocks were granted before the second's were refused. Equal sizes show
    // that the first column was not resized on its own, so the change is made for all columns or
    // for none.
    EXPECT_EQ(FindColumn(f->Columns, 1)->Values.size(), FindColumn(f->Columns, 2)->Values.size());
    platform.alerts.clear();
  }
}

TEST_F(TableEditsTest, LookupColumnsAreLimitedTo1000AndNewOnesAreNamedByNumber) {
  TTableForm* f = Lookup(4, 2);
  // 4 + 997 = 1001 is one too many, so nothing is inserted and the result is 0.
  EXPECT_EQ(ChangeLookupColumns(2, 997), 0);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "There is an upper limit of 1000 columns.");
  EXPECT_EQ(TablesState.TableColumnCounts[2], 4);

  // The two columns go in after column 2 and are named by their new positions, 3 and 4. The old
  // Column3 keeps its name although it is now the fifth, and its index follows the position.
  EXPECT_EQ(ChangeLookupColumns(2, 2), 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"Column1", "Column2", "New 3", "New 4", "Column3", "Column4"}));
  EXPECT_EQ(FindColumn(f->Columns, 5)->VariableIndex, 5);
  EXPECT_EQ(FindColumn(f->Columns, 3)->Format.Style, kStyleAutomatic);
  EXPECT_EQ(FindColumn(f->Columns, 3)->Format.Digits, 3);
  EXPECT_EQ(Cell(f, 6, 1), 14.0L);
  EXPECT_EQ(f->GridColCount, 7);

  EXPECT_EQ(ChangeLookupColumns(6, 994), 1) << "exactly 1000";
  EXPECT_EQ(TablesState.TableColumnCounts[2], 1000);
  // A negative number deletes columns after the given position. Removing 998 from position 0
  // leaves the last two, whose names still carry the numbers they got when inserted.
  EXPECT_EQ(ChangeLookupColumns(0, -998), 1);
  EXPECT_EQ(Names(f), (std::vector<std::string>{"New 999", "New 1000"}));
}

TEST_F(TableEditsTest, InsertColumnsDialogAsks416WhenEveryColumnGoes) {
  Lookup(3, 2);
  TInsertColsModel dialog;
  dialog.SetInsertMode(true);
  // At the end is a choice only while inserting, so the switch to delete mode must move the place
  // back to the start. Five columns of three then means every column, which needs the question.
  dialog.Place = TTablePlace::End;
  dialog.SetInsertMode(false);
  EXPECT_EQ(dialog.Place, TTablePlace::Start) << "delete mode leaves At right";
  dialog.Count = 5;
  platform.alertAnswers = {kResultCancel};
  EXPECT_FALSE(dialog.Ok());
  EXPECT_EQ(platform.alerts.back().text, "This action will delete the table.  Continue?");
  EXPECT_EQ(TablesState.TableColumnCounts[2], 3);
}

TEST_F(TableEditsTest, MovedColumnLandsAtTheNumberAsked) {
  struct Case {
    int32_t from, to;
    std::vector<std::string> order;
  } const cases[] = {
      {2, 4, {"Column1", "Column3", "Column4", "Column2"}},
      {4, 2, {"Column1", "Column4", "Column2", "Column3"}},
      {1, 1, {"Column1", "Column2", "Column3", "Column4"}},
      {3, 9, {"Column1", "Column2", "Column4", "Column3"}},
  };
  for (const Case& c : cases) {
    TTableForm* f = Lookup(4, 1);
    MoveColumn(*f, c.from, c.to);
    EXPECT_EQ(Names(f), c.order) << c.from << " to " << c.to;
    int32_t n = 1;
    for (TTableColumnRecord* col = f->Columns; col != nullptr; col = col->Next, ++n) {
      // Both numbers must match the position in the list after a move, since columns are looked up
      // by number.
      EXPECT_EQ(col->ColumnNumber, n);
      EXPECT_EQ(col->VariableIndex, n);
    }
  }
}

TEST_F(TableEditsTest, InsertedRowAboveAndBelowTheSelection) {
  TTableForm* f = Lookup(1, 3);
  TTableGrid grid(kLookupTableKind);
  f->Selection = TGridRect{1, 2, 1, 2};
  InsertRowAbove1Click(grid);
  EXPECT_EQ(TablesState.TableRowCounts[2], 4);
  EXPECT_TRUE(IsBlank(Cell(f, 1, 2)));
  EXPECT_EQ(Flag(f, 1, 2), 1) << "lookup cells are entered";
  // The first insertion pushed the old row 3 down to row 4. The second goes below it, so 31 stays
  // in row 4 and the new row 5 is blank.
  f->Selection = TGridRect{1, 4, 1, 4};
  InsertRow1Click(grid);
  EXPECT_EQ(TablesState.TableRowCounts[2], 5);
  EXPECT_EQ(Cell(f, 1, 4), 31.0L);
  EXPECT_TRUE(IsBlank(Cell(f, 1, 5)));
}

// ---------------------------------------------------------------- sort

TEST_F(TableEditsTest, SortMovesValuesWithTheirEnteredFlags) {
  struct Case {
    bool descending;
    std::vector<Extended> sorted;
    std::vector<uint8_t> flags;
    std::vector<Extended> other;  // column 2 with "All Columns"
  } const cases[] = {
      {false, {1, 3, BlankValue}, {1, 1, 0}, {30, 10, 20}},
      {true, {BlankValue, 3, 1}, {0, 1, 1}, {20, 10, 30}},
  };
  for (const Case& c : cases) {
    TTableForm* f = Parametric(3);
    TTableColumnRecord* x = FindColumn(f->Columns, 1);
    x->SetCell(1, 3);
    x->SetCell(2, BlankValue);
    x->SetFlag(2, 0);
    x->SetCell(3, 1);
    TTableColumnRecord* y = FindColumn(f->Columns, 2);
    for (int32_t r = 1; r <= 3; ++r) y->SetCell(r, 10 * r);
    TSortModel dialog(*f, 1);
    EXPECT_EQ(dialog.Caption, "Sort x in Table 1");
    EXPECT_EQ(dialog.Bottom, 3);
    dialog.Ascending = !c.descending;
    // With this off, whole rows are moved, so y is reordered by the values of x and not by its
    // own.
    dialog.ThisColumnOnly = false;
    EXPECT_TRUE(dialog.Ok());
    for (int32_t r = 1; r <= 3; ++r) {
      EXPECT_EQ(x->Cell(r), c.sorted[size_t(r - 1)]) << r;
      EXPECT_EQ(x->Flag(r), c.flags[size_t(r - 1)]) << r;
      EXPECT_EQ(y->Cell(r), c.other[size_t(r - 1)]) << r;
    }
  }
}

TEST_F(TableEditsTest, SortOfOneRowChangesNothingAndLongRangesSort) {
  TTableForm* f = Lookup(1, 40000);
  TTableColumnRecord* c = f->Columns;
  // A range of one row has nothing to sort, and false reports that nothing was done.
  EXPECT_FALSE(SortTableColumn(*f, 1, 7, 7, true, false));
  EXPECT_EQ(c->Cell(7), 71.0L);
  // More rows than a 16-bit index holds; the range is limited to the table.
  EXPECT_TRUE(SortTableColumn(*f, 1, 1, 999999, true, false));
  // The largest value was in row 40000, 10 * 40000 + 1 = 400001, and the descending sort brings it
  // to row 1. The 11 from row 1 ends up in row 40000.
  EXPECT_EQ(c->Cell(1), 400001.0L);
  EXPECT_EQ(c->Cell(40000), 11.0L);
  EXPECT_EQ(TablesState.TableRowCounts[2], 40000);
}

TEST_F(TableEditsTest, SortKeepsFullPrecision) {
  TTableForm* f = Lookup(1, 2);
  const Extended precise = 1.0L + 1e-18L;  // not a double
  f->Columns->SetCell(1, 5);
  f->Columns->SetCell(2, precise);
  // A sort that passed the values through a double would round the smaller one to exactly 1, and
  // the comparison below would fail.
  EXPECT_TRUE(SortTableColumn(*f, 1, 1, 2, false, false));
  EXPECT_EQ(f->Columns->Cell(1), precise);
}

// ---------------------------------------------------------------- dialogs

TEST_F(TableEditsTest, DeleteTablesCaptionCountsTheSelection) {
  Lookup(2, 2, "A");
  Lookup(2, 2, "B");
  TDeleteTableModel dialog(kLookupTableKind);
  EXPECT_EQ(dialog.Lines, (std::vector<std::string>{"1. A", "2. B"}));
  // A new model starts with one table selected, which is why the last dialog below can delete
  // without choosing. The two spaces are part of the expected text, and only a count of 1 takes
  // the singular.
  EXPECT_EQ(dialog.Caption(), "Delete 1 Lookup  table");
  dialog.Selected = {true, true};
  EXPECT_EQ(dialog.Caption(), "Delete 2 Lookup  tables");
  dialog.Selected = {false, false};
  EXPECT_EQ(dialog.Caption(), "Delete 0 Lookup  tables");
  EXPECT_FALSE(dialog.DeleteEnabled());
  dialog.Selected = {true, false};
  dialog.Delete();
  ASSERT_NE(TablesState.TableForms[2], nullptr);
  EXPECT_EQ(TablesState.TableForms[2]->TabCaptions, std::vector<std::string>{"B"});
  TDeleteTableModel last(kLookupTableKind);
  last.Delete();
  EXPECT_EQ(TablesState.TableForms[2], nullptr);
  EXPECT_EQ(TablesState.TableColumnCounts[2], 0);
}

TEST_F(TableEditsTest, FormatDialogAsks578WhenTheNameCannotHoldTheUnits) {
  struct Case {
    size_t title, units;
    // The brackets count as two characters when there are units: 18 + 10 + 2 = 30 asks and 17 + 10
    // + 2 = 29 does not. Without units only the title counts, so 29 passes and 30 asks.
    bool asks;
  } const cases[] = {{18, 10, true}, {17, 10, false}, {19, 10, true}, {29, 0, false}, {30, 0, true}};
  for (const Case& c : cases) {
    TFormatTableModel dialog;
    dialog.Kind = kLookupTableKind;
    dialog.Title = std::string(c.title, 't');
    dialog.Units = std::string(c.units, 'u');
    EXPECT_EQ(dialog.NameTooLong(), c.asks) << c.title << " + " << c.units;
    platform.alerts.clear();
    platform.alertAnswers = {kResultNo};
    // No accepts the long name and lets the dialog close, so Ok is true whether or not the
    // question was asked.
    EXPECT_TRUE(dialog.Ok());
    EXPECT_EQ(platform.alerts.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(platform.alerts[0].text,
                "The combined length of the column name and units must be less than 30 characters.  Modify?");
      platform.alertAnswers = {kResultYes};
      EXPECT_FALSE(dialog.Ok()) << "Yes keeps the dialog open";
    }
  }
}

TEST_F(TableEditsTest, FormatDialogTextsByKindAndSelection) {
  TFormatTableModel dialog;
  dialog.Kind = kParametricTableKind;
  dialog.Position = 3;
  EXPECT_EQ(dialog.Caption(), "Format Parametric Table Column 3");
  EXPECT_FALSE(dialog.StringItemEnabled());
  EXPECT_FALSE(dialog.TitleEnabled());
  // Item 3 of the style list is String, which is refused here because a parametric column cannot
  // hold it.
  dialog.ChooseStyle(3);
  EXPECT_NE(dialog.Format.Style, kStyleStringConstant) << "no String for a parametric column";
  dialog.Selection = TGridRect{2, 1, 5, 4};
  // A selection over several columns replaces the column number in the caption, and the parts that
  // concern one column, its header and Delete, are hidden.
  EXPECT_EQ(dialog.Caption(), "Format Columns 2 to 5");
  EXPECT_FALSE(dialog.HeaderShown());
  EXPECT_FALSE(dialog.DeleteShown());

  dialog.Format = TDisplayFormat{kStyleFixed, 2};
  // With no value in the cell to show, a sample number is formatted instead, and two fixed digits
  // give 987.65.
  dialog.Example = BlankValue;
  EXPECT_EQ(dialog.GroupCaption(), "Format: 987.65");
  dialog.ChooseStyle(2);
  dialog.ChooseDigits(3);
  EXPECT_EQ(dialog.StyleText(), "Exponential");
  EXPECT_TRUE(dialog.DigitsEnabled());
  dialog.ChooseStyle(0);
  EXPECT_FALSE(dialog.DigitsEnabled());

  TFormatTableModel arrays;
  arrays.Kind = kArraysTableKind;
  arrays.Format.Style = kStyleStringConstant;
  EXPECT_FALSE(arrays.StyleEnabled());
  EXPECT_EQ(arrays.GroupCaption(), "Format");

  TFormatTableModel lookup;
  lookup.Kind = kLookupTableKind;
  lookup.ColumnCount = 4;
  lookup.Position = 4;
  // The position is held between 1 and the number of columns. Steps past either end and a typed 0
  // leave it as it was.
  lookup.PositionUp();
  EXPECT_EQ(lookup.Position, 4);
  lookup.SetPositionText("0");
  EXPECT_EQ(lookup.Position, 4);
  lookup.SetPositionText("2");
  EXPECT_EQ(lookup.Position, 2);
  lookup.Position = 1;
  lookup.PositionDown();
  EXPECT_EQ(lookup.Position, 1);
  EXPECT_TRUE(lookup.StringItemEnabled());
}

TEST_F(TableEditsTest, FormatAppliedToALookupColumnKeepsTheWholeUnits) {
  TTableForm* f = Lookup(4, 2);
  TTableGrid grid(kLookupTableKind);
  f->Selection = TGridRect{2, 1, 2, 1};
  TFormatTableModel dialog = FormatModelOf(grid, 2);
  EXPECT_EQ(dialog.Title, "Column2");
  EXPECT_EQ(dialog.Position, 2);
  EXPECT_EQ(dialog.ColumnCount, 4);
  // This is the longest title that goes with ten characters of units without a question, 17 + 10 +
  // 2 = 29, so Ok succeeds with no answer queued.
  dialog.Title = std::string(17, 't');
  dialog.Units = "0123456789";
  dialog.Position = 4;
  dialog.Colour = 5;
  ASSERT_TRUE(dialog.Ok());
  // Applying writes the name and colour to column 2 and also moves it to position 4, so the result
  // has to be looked up there.
  ApplyColumnFormat(grid, 2, dialog, f->GridColWidth(2));
  TTableColumnRecord* moved = FindColumn(f->Columns, 4);
  // The stored name has 17 + 1 + 12 = 30 characters with the carriage return and the brackets.
  // Reading the header back shows that the end of the units was not cut off.
  EXPECT_EQ(moved->Name, std::string(17, 't') + "\r[0123456789]");
  EXPECT_EQ(moved->ColourIndex, 5);
  std::string title, units;
  grid.HeaderInfo(4, title, units);
  EXPECT_EQ(units, "0123456789");
}

}  // namespace
}  // namespace voq
