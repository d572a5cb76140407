/*
 * Checks the byte format of stored tables: a section is written from the live table state or built
 * by hand, then read back and compared. A typical test makes a table, takes its bytes with Write,
 * clears the state with DropTables and calls Read, so that what it then finds came from the bytes.
 * The tag picks the table: 4, 6 and 8 go with TableForms[1], [2] and [3], -4 reads a parametric
 * section whose columns are matched by variable name, and 0 fills a lookup record instead. Tables
 * live in global state, so form pointers taken before DropTables must be fetched again.
 */
#include "tables/table_section.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/string_constants.h"
#include "model/document_settings.h"
#include "session/engine.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "table_fixture.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

class TableSectionTest : public testing::TableTest {
 protected:
  // The bytes describe the table open at the time of the call, so they must be taken before
  // DropTables. The false leaves variable numbers as they are; the test of a purged document calls
  // WriteTableSection itself.
  std::vector<uint8_t> Write(int32_t tag) {
    std::vector<uint8_t> out;
    WriteTableSection(out, tag, false);
    return out;
  }
  bool Read(const std::vector<uint8_t>& bytes, int32_t tag, double version = 10.0,
            TLookupFileRecord* lookup = nullptr) {
    size_t pos = 0;
    const bool ok = ReadTableSection(bytes.data(), bytes.size(), pos, tag, lookup, version);
    // A successful read must consume the input exactly, so a reader that stops early fails the
    // test even when the table looks right. After a failed read the position is not checked.
    if (ok) {
      EXPECT_EQ(pos, bytes.size());
    }
    return ok;
  }
  // Closes every table window and list, as a new document does.
  void DropTables() { ResetTablesState(); }
};

// A missing table is stored as a zero column count with nothing behind it. Reading that succeeds
// but makes no form, and the row count is -10, not 0.
TEST_F(TableSectionTest, NoWindowGivesTwoBytesThatReadAsNothing) {
  const std::vector<uint8_t> bytes = Write(4);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(Read(bytes, 4));
  EXPECT_FALSE(TablesState.TableForms[1]);
  EXPECT_EQ(TablesState.TableRowCounts[1], -10);
}

// The bytes of a one-column lookup table, built by hand from the layout.
TEST_F(TableSectionTest, LookupColumnBytesByHand) {
  TTableForm* form = MakeLookup(1, 2, "Data");
  TTableColumnRecord* c = form->Columns;
  c->Name = "Q\r[kW]";
  c->ColourIndex = 3;
  c->Format = {kStyleFixed, 2};
  form->SetGridColWidth(1, 100);
  c->SetCell(1, 1.5L);
  std::vector<uint8_t> expected{1, 0, 2, 0};
  // The name field carries more than the name: name and units parted by a carriage return, a line
  // feed, then width and colour as one character each. Here that is 7 + 2 = 9 characters, so the
  // length byte is 9 and 21 zeros fill the field up to 30.
  const std::string name = std::string("Q\r[kW]\n") + char(100) + char(3);
  expected.push_back(uint8_t(name.size()));
  expected.insert(expected.end(), name.begin(), name.end());
  expected.insert(expected.end(), 30 - name.size(), 0);
  uint8_t real[10];
  PackExtended(real, 1.5L);
  expected.insert(expected.end(), real, real + 10);
  // Row 2 was not set, and a blank cell still takes its full ten bytes.
  PackExtended(real, BlankValue);
  expected.insert(expected.end(), real, real + 10);
  // The tail starts with one 1 per row, two here and three in the three-row string column further
  // down. The format follows: the style, 2 digits and a closing 0.
  expected.insert(expected.end(), {1, 1, 1, 2, 0});
  EXPECT_EQ(Write(6), expected);
  // Read into a new document and written again: the same bytes.
  DropTables();
  ASSERT_TRUE(Read(expected, 6));
  EXPECT_EQ(TablesState.TableForms[2]->Columns->Name, "Q\r[kW]");
  EXPECT_EQ(TablesState.TableForms[2]->Columns->Format.Digits, 2);
  EXPECT_EQ(Write(6), expected);
}

TEST_F(TableSectionTest, ParametricTableReadsBackCellFlagAndFormat) {
  CompileOnly("T = 10\ny = 2*T\nlabel$ = 'x'\nvery_long_variable_name_of_29 = 1");
  TTableForm* form = MakeParametric({"T", "y", "label$", "very_long_variable_name_of_29"}, 3);
  ASSERT_NE(form, nullptr);
  TTableColumnRecord* t = form->Columns;
  TTableColumnRecord* y = t->Next;
  TTableColumnRecord* s = y->Next;
  TTableColumnRecord* longName = s->Next;
  // Cells set this way count as entered, which is why their flags are expected to be 1 after
  // reading, while y's cells, set with SetCell, come back with flag 0.
  for (int32_t r = 1; r <= 3; ++r) form->SetmyCell(0, 1, 10.0L * r, r, 1, 1);
  y->SetCell(1, 20);
  y->SetCell(3, 1.0L / 3);
  s->SetCell(2, StringConstIndex("hello"));
  s->SetFlag(2, 1);
  s->SetCell(3, -1);  // no string constant: stored as ""
  t->ColourIndex = 5;
  form->SetGridColWidth(1, 120);
  form->SetGridColWidth(2, 300);  // stored as 90
  form->SetGridColWidth(4, 150);  // a 29-character name keeps no width
  // A row record that differs from the default makes the writer store row records, which it marks
  // with a negative row count.
  form->RowInfo[2] = {1, 0, 4};
  form->MultipleTableRefresh();

  const std::vector<uint8_t> bytes = Write(4);
  ASSERT_GE(bytes.size(), 20u);
  // Counts are 16-bit, low byte first, and the sign carries a flag: four columns with stored texts
  // give -4, three rows with row records give -3.
  EXPECT_EQ(int16_t(bytes[0] | bytes[1] << 8), -4);  // strings
  // Then "T" and the writing program's version, a string of 15.
  const std::string header = "T" + SessionState.ProgramVersion;
  // The length byte at 2 and a fixed 15 characters at 3 to 17 put the row count at offset 18,
  // whatever the header's own length.
  EXPECT_EQ(bytes[2], header.size());
  EXPECT_EQ(std::string(bytes.begin() + 3, bytes.begin() + 3 + std::ptrdiff_t(header.size())), header);
  EXPECT_EQ(int16_t(bytes[18] | bytes[19] << 8), -3);  // row records

  DropTables();
  ASSERT_TRUE(Read(bytes, 4));
  form = TablesState.TableForms[1].get();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TablesState.TableRowCounts[1], 3);
  EXPECT_EQ(TablesState.TableColumnCounts[1], 4);
  EXPECT_EQ(TablesState.LastRun, 3);
  // The reset closed the old form, so the column pointers are walked again from the new one.
  t = form->Columns;
  y = t->Next;
  s = y->Next;
  longName = s->Next;
  for (int32_t r = 1; r <= 3; ++r) {
    EXPECT_EQ(t->Cell(r), 10.0L * r);
    EXPECT_EQ(t->Flag(r), 1);
  }
  EXPECT_EQ(y->Cell(1), 20);
  EXPECT_TRUE(IsBlank(y->Cell(2)));
  // Ten bytes hold the value in full precision, so even 1/3 can be compared for equality.
  EXPECT_EQ(y->Cell(3), 1.0L / 3);
  EXPECT_EQ(y->Flag(3), 0);
  EXPECT_EQ(s->Cell(2), StringConstIndex("hello"));
  EXPECT_EQ(s->Flag(2), 1);
  EXPECT_EQ(s->Cell(3), StringConstIndex(""));
  EXPECT_EQ(s->Format.Style, kStyleStringConstant);
  EXPECT_EQ(t->Name, "T");
  EXPECT_EQ(t->ColourIndex, 5);
  EXPECT_EQ(form->GridColWidth(1), 120);
  EXPECT_EQ(form->GridColWidth(2), 90);
  // The name takes 29 of the 30 characters, which leaves no room for both a line feed and a width,
  // so the default of 90 is read instead of 150.
  EXPECT_EQ(form->GridColWidth(4), 90);
  EXPECT_EQ(longName->Name, "very_long_variable_name_of_29");
  EXPECT_EQ(form->RowInfo[2], (TableRowInfo{1, 0, 4}));
  EXPECT_EQ(form->RowInfo[1], TableRowInfo{});

  // An empty string cell comes back as the empty string's constant: its
  // text is the same.
  std::string text;
  uint8_t entered = 0;
  // The second argument is the row and the third the column: this asks for row 1 of label$, a cell
  // the test did not set.
  form->GetMyCell(0, 1, 3, text, 255, entered, 1);
  EXPECT_EQ(text, "");
}

TEST_F(TableSectionTest, SumCellIsNotStoredAndIsRecomputedOnReading) {
  ModelState.Preferences.TableSumRow = 1;
  CompileOnly("a = 1");
  TTableForm* form = MakeParametric({"a"}, 2);
  form->Columns->SetCell(1, 1);
  form->Columns->SetCell(2, 2);
  // Row 3 lies below the two runs and holds the sum. The wrong 99 shows where the value comes from
  // after reading: 1 + 2 = 3 can only be a new sum.
  form->Columns->SetCell(3, 99);  // a stale sum
  const std::vector<uint8_t> bytes = Write(4);
  // Column count, row count and column order take 2 bytes each, the name field 31, the two run
  // values 20, and 2 bytes close the section. A stored sum would add ten more.
  EXPECT_EQ(bytes.size(), 2u + 2 + 2 + 31 + 20 + 2);
  DropTables();
  ASSERT_TRUE(Read(bytes, 4));
  EXPECT_EQ(TablesState.TableForms[1]->Columns->Cell(3), 3);
}

TEST_F(TableSectionTest, StoredWidthsOutsideTheirRangeReadAsNinety) {
  TTableForm* form = MakeLookup(1, 1, "Data");
  form->SetGridColWidth(1, 100);
  std::vector<uint8_t> bytes = Write(6);
  // Name "Column1", a line feed, then the width character at offset 4 + 1 + 8.
  ASSERT_EQ(bytes[4 + 8], '\n');
  // A width of 10 is below the accepted range. The name in front of it must survive the
  // replacement of the width.
  bytes[4 + 9] = 10;
  DropTables();
  ASSERT_TRUE(Read(bytes, 6));
  EXPECT_EQ(TablesState.TableForms[2]->GridColWidth(1), 90);
  EXPECT_EQ(TablesState.TableForms[2]->Columns->Name, "Column1");
}

// A stored name that no writer made (zero bytes, bytes 1 to 7, a name too
// long for its width) is read as a name the writer writes and reads back
// the same: what is read once is what every later save keeps.
TEST_F(TableSectionTest, StoredNamesReadAsNamesThatReadBackTheSame) {
  struct Case {
    const char* what;
    std::string stored;  // the 30 characters after the length byte
    std::string name;    // as read
  };
  const std::string long28(28, 'n');
  // Lengths are given explicitly because a zero byte would otherwise end the literal. Zeros at the
  // end of a name are dropped, and without a line feed so are colour bytes. Before a line feed a
  // short name keeps its bytes 3 and 4, but the 27-character name loses its zero and 5. That last
  // case has 31 characters, so the cut to 30 drops its width and leaves the line feed at the end.
  const Case cases[] = {
      {"the writer's form", std::string("Flow\n\x64\x03", 7), "Flow"},
      {"zeros before the line feed", std::string("Flow\x03\x04\0\0\0\0\n\x64", 12), "Flow\x03\x04"},
      {"zeros and a colour, no line feed", std::string("Flow\x05\0\0", 7), "Flow"},
      {"28 characters, a colour and a zero, no line feed", long28 + std::string("\x04\0", 2), long28},
      {"29 characters ending in colour bytes, no line feed", long28 + "\x03\x04", long28},
      {"colour bytes of a long name before zeros, no line feed",
       std::string(25, 'n') + std::string("\0\0\x01\0\x01", 5), std::string(25, 'n')},
      {"a long name ending in a zero and a colour byte before its line feed",
       std::string(27, 'n') + std::string("\0\x05\n\x64", 4), std::string(27, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTableForm* form = MakeLookup(1, 1, "Data");
    ASSERT_NE(form, nullptr);
    std::vector<uint8_t> bytes = Write(6);
    // The name's string[30] begins at offset 4.
    const std::string stored = c.stored.substr(0, 30);
    bytes[4] = uint8_t(stored.size());
    // The field is cleared first so that nothing of the default name remains behind a shorter
    // stored one.
    std::fill(bytes.begin() + 5, bytes.begin() + 35, uint8_t{0});
    std::copy(stored.begin(), stored.end(), bytes.begin() + 5);
    DropTables();
    ASSERT_TRUE(Read(bytes, 6));
    EXPECT_EQ(TablesState.TableForms[2]->Columns->Name, c.name);
    const std::vector<uint8_t> again = Write(6);
    DropTables();
    ASSERT_TRUE(Read(again, 6));
    EXPECT_EQ(TablesState.TableForms[2]->Columns->Name, c.name);
    // The second save must equal the first, which shows that the name has settled after one
    // reading.
    EXPECT_EQ(Write(6), again);
    DropTables();
  }
}

// A string column in a section that stores no texts (a column count that
// is not negative): each number is read as the constant it names, the
// empty text when it names none, so that the texts the next save stores
// read back to the same numbers and that save is written again unchanged.
TEST_F(TableSectionTest, AStringColumnWithoutStoredTextsReadsAsTheTextsItsNumbersName) {
  const Extended steam = Extended(StringConstIndex("Steam"));
  // One column, three rows. The positive column count says that no texts are stored.
  std::vector<uint8_t> bytes{1, 0, 3, 0};
  const std::string name = std::string("S\n") + char(90);
  bytes.push_back(uint8_t(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.insert(bytes.end(), 30 - name.size(), 0);
  // 0 and 7500 name no string constant and must become the empty text, while the middle number
  // names "Steam" and must keep it.
  for (const Extended v : {Extended(0), steam, Extended(7.5e3L)}) {
    uint8_t real[10];
    PackExtended(real, v);
    bytes.insert(bytes.end(), real, real + 10);
  }
  bytes.insert(bytes.end(), {1, 1, 1, kStyleStringConstant, 0, 0});
  ASSERT_TRUE(Read(bytes, 6));
  const TTableColumnRecord* c = TablesState.TableForms[2]->Columns;
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->IsString, 1);
  const std::string texts[] = {"", "Steam", ""};
  for (int32_t r = 1; r <= 3; ++r) {
    const Extended v = c->Cell(r);
    // String constants are numbered from 1, so this range check must come before the lookup at v -
    // 1.
    ASSERT_TRUE(v >= 1 && v <= Extended(CoreState.StringConstants.size())) << r;
    EXPECT_EQ(CoreState.StringConstants[size_t(v) - 1], texts[r - 1]) << r;
  }
  const std::vector<uint8_t> written = Write(6);
  ASSERT_LT(int16_t(written[0] | written[1] << 8), 0) << "the texts are stored";
  DropTables();
  ASSERT_TRUE(Read(written, 6));
  EXPECT_EQ(Write(6), written);
}

TEST_F(TableSectionTest, CtrlHeldResetsWidthsAndParametricRowRecords) {
  CompileOnly("a = 1");
  TTableForm* form = MakeParametric({"a"}, 2);
  form->SetGridColWidth(1, 140);
  form->RowInfo[1] = {1, 0, 3};
  const std::vector<uint8_t> bytes = Write(4);
  DropTables();
  // The key is pressed after the bytes are written, so the reset to width 90 and to an empty row
  // record happens in the reading.
  platform.ctrlDown = true;
  ASSERT_TRUE(Read(bytes, 4));
  EXPECT_EQ(TablesState.TableForms[1]->GridColWidth(1), 90);
  EXPECT_EQ(TablesState.TableForms[1]->RowInfo[1], (TableRowInfo{0, 0, 0}));
}

TEST_F(TableSectionTest, OldFilesStoredBlankAsNineNineNineE98) {
  TTableForm* form = MakeLookup(1, 1, "Old");
  form->Columns->SetCell(1, 9.99E+98L);
  const std::vector<uint8_t> bytes = Write(6);
  DropTables();
  // The same bytes are read twice and the version alone decides: at 4.5 the value 9.99E+98 means a
  // blank, at 4.72 it is an ordinary number.
  ASSERT_TRUE(Read(bytes, 6, 4.5));
  EXPECT_TRUE(IsBlank(TablesState.TableForms[2]->Columns->Cell(1)));
  DropTables();
  ASSERT_TRUE(Read(bytes, 6, 4.72));
  EXPECT_EQ(TablesState.TableForms[2]->Columns->Cell(1), 9.99E+98L);
}

TEST_F(TableSectionTest, ParFileMatchesColumnsToVariablesByName) {
  CompileOnly("a = 1\nb = 2");
  TTableForm* form = MakeParametric({"b", "a"}, 1);
  form->Columns->SetCell(1, 2);
  form->Columns->Next->SetCell(1, 1);
  const std::vector<uint8_t> bytes = Write(4);
  DropTables();
  // The negative tag has the columns find their variables by name, and the column order is then
  // filled with the variables found.
  ASSERT_TRUE(Read(bytes, -4));
  TTableColumnRecord* first = TablesState.TableForms[1]->Columns;
  EXPECT_EQ(first->VariableIndex, VariableIndex("b"));
  EXPECT_EQ(first->Next->VariableIndex, VariableIndex("a"));
  EXPECT_EQ(first->Cell(1), 2);
  EXPECT_EQ(TablesState.ParametricColumnOrder[1], VariableIndex("b"));
}

TEST_F(TableSectionTest, ParFileMakesTheVariablesItNeeds) {
  CompileOnly("a = 1\nb = 2\nc = 3");
  TTableForm* form = MakeParametric({"a", "b", "c"}, 1);
  form->Columns->Next->Next->SetCell(1, 7);
  const std::vector<uint8_t> bytes = Write(4);
  // A new start: the main program knows a alone.
  ResetEngineState();
  SetEquationsEditor(&editor);
  CompileOnly("a = 1");
  // Makes sure that b and c are really absent, otherwise the read would have nothing to create.
  ASSERT_EQ(ModelState.MainProgramUnit->VariableCount, 1);
  ASSERT_TRUE(Read(bytes, -4));
  // The columns first take placeholder variables "!1", "!2", then the
  // variables their names give.
  EXPECT_GT(VariableIndex("!1"), 0);
  TTableColumnRecord* third = TablesState.TableForms[1]->Columns->Next->Next;
  EXPECT_EQ(third->VariableIndex, VariableIndex("c"));
  EXPECT_EQ(third->Cell(1), 7);
  EXPECT_EQ(TablesState.TableForms[1]->Columns->VariableIndex, VariableIndex("a"));
}

TEST_F(TableSectionTest, PurgedDocumentStoresTheNewVariableNumbers) {
  CompileOnly("a = 1\nb = 2");
  MakeParametric({"b", "a"}, 1);
  const int32_t a = VariableIndex("a"), b = VariableIndex("b");
  // Indexed by the old variable number and holding the new one, with 0 for unchanged. The size is
  // the larger number plus one, so both variables have an entry.
  std::vector<int32_t> purged(size_t(std::max(a, b)) + 1, 0);
  purged[size_t(b)] = 1;
  std::vector<uint8_t> bytes;
  WriteTableSection(bytes, 4, true, &purged);
  // Column order after the counts: b's new number, a's unchanged one.
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 1);
  EXPECT_EQ(bytes[6] | bytes[7] << 8, a);
  // The renumbering goes into the bytes alone; the open table keeps b's old number.
  EXPECT_EQ(TablesState.ParametricColumnOrder[1], b);
}

TEST_F(TableSectionTest, ArraysTableKeepsItsRunOffset) {
  TablesState.TableRowCounts[3] = 2;
  TablesState.TableColumnCounts[3] = 1;
  CreateTableForm(kArraysTableKind);
  TablesState.TableRunOffset = 0;
  TablesState.TableForms[3]->Columns->SetCell(1, 7);
  const std::vector<uint8_t> bytes = Write(8);
  // The section was written with offset 0, so changing it to 5 shows that reading restores the
  // stored value. The table stays open here, and the read works over it.
  TablesState.TableRunOffset = 5;
  ASSERT_TRUE(Read(bytes, 8));
  EXPECT_EQ(TablesState.TableRunOffset, 0);
  EXPECT_EQ(TablesState.TableForms[3]->Columns->Cell(1), 7);
}

TEST_F(TableSectionTest, LookupFileRecordTakesNamesUnitsAndStrings) {
  TTableForm* form = MakeLookup(2, 2, "Data");
  form->Columns->Name = "Q\r[kW]";
  form->Columns->SetCell(1, 4);
  // The style is what marks the column as text; the cell itself holds just the number of a string
  // constant.
  form->Columns->Next->Format.Style = kStyleStringConstant;
  form->Columns->Next->SetCell(2, StringConstIndex("steam"));
  const std::vector<uint8_t> bytes = Write(6);
  TLookupFileRecord lookup;
  // With a record and tag 0 the data goes to the record, where name and units are split at the
  // carriage return. Its values count from 0, so row 1 is Values[0].
  ASSERT_TRUE(Read(bytes, 0, 1.0, &lookup));
  EXPECT_EQ(lookup.RowCount, 2);
  ASSERT_EQ(lookup.Columns.size(), 2u);
  EXPECT_EQ(lookup.Columns[0].Name, "Q");
  EXPECT_EQ(lookup.Columns[0].Units, "[kW]");
  EXPECT_EQ(lookup.Columns[0].Values[0], 4);
  EXPECT_EQ(lookup.Columns[1].IsString, 1);
  EXPECT_EQ(lookup.Columns[1].Values[1], StringConstIndex("steam"));
}

TEST_F(TableSectionTest, ShortSectionsFailWithoutMakingATable) {
  TTableForm* form = MakeLookup(2, 3, "Data");
  form->Columns->SetCell(1, 1);
  const std::vector<uint8_t> bytes = Write(6);
  DropTables();
  // The cuts fall inside the column count, inside the row count, within the first name field and
  // one byte before the end.
  for (size_t cut : {size_t(1), size_t(3), size_t(10), bytes.size() - 1}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    // Cleared on each pass so that the error seen belongs to this cut and not to the one before.
    CoreState.CalcErrorCode = 0;
    EXPECT_FALSE(Read(part, 6)) << cut;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnexpectedIOError) << cut;
    EXPECT_FALSE(TablesState.TableForms[2]) << cut;
  }
  // A count far beyond the data allocates nothing.
  std::vector<uint8_t> huge{0xFF, 0x7F, 0xFF, 0x7F};
  // Both counts are 32767 with no data behind them.
  EXPECT_FALSE(Read(huge, 6));
}

// A hand-made stored table whose section claims 12,000 columns is refused
// before a placeholder variable is made.
TEST_F(TableSectionTest, ParFileWithMoreColumnsThanVariablesIsRefused) {
  CompileOnly("a = 1");
  const int32_t before = ModelState.MainProgramUnit->VariableCount;
  // The column count is stored low byte first: 0x2EE0 is 12000, above the limit of 10000 that the
  // message reports.
  const std::vector<uint8_t> bytes{0xE0, 0x2E, 1, 0};  // 12000 columns, 1 row
  EXPECT_FALSE(Read(bytes, -4));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTooManyVariables);
  EXPECT_EQ(CoreState.MessageArgs[1], "10000");
  // An unchanged count shows that the refusal comes before any placeholder such as "!1" is added.
  EXPECT_EQ(ModelState.MainProgramUnit->VariableCount, before);
  EXPECT_FALSE(TablesState.TableForms[1]);
}

}  // namespace
}  // namespace voq
