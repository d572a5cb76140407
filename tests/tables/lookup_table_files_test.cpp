// Lookup tables written to files and read back into tabs, and the
// $SAVELOOKUP and $OPENLOOKUP directives that do so around a solve.
#include "tables/lookup_table_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "model/lookup_table_access.h"
#include "model/program_units.h"
#include "output/solution_text.h"
#include "session/document_reset.h"
#include "session/session_state.h"
#include "tables/lookup_files.h"
#include "tables/table_dialogs.h"
#include "tables/table_fixture.h"
#include "tables/tables_state.h"

namespace voq {
namespace {

// Writes lookup tables to text, CSV and .LKT files and reads them back, both into a tab of the
// lookup window (ReadLookupFile) and into a record for the equations (ReadTextLookupFile). Tests
// start from MakeSteam or from file bytes written by hand, then check the window's form, the
// counts in TablesState, the error code and the alerts the platform recorded. Solve runs whole
// equation texts, which brings in the directives and the LOOKUP functions. The steps of a test
// share this state, so tables are reset before a read-back and CalcErrorCode is zeroed after an
// expected error. The closing tests drive the New Lookup, Open and Save commands over the same
// fixture.
class LookupTableFilesTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("voq_lookup_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    TableTest::TearDown();
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  // Reads in binary so that \r\n pairs can be compared byte for byte. A file that cannot be opened
  // gives an empty string, which then fails the comparison.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Steam: T [C] in fixed style with 1 digit, h [kJ/kg] automatic, 3 rows.
  TTableForm* MakeSteam() {
    TTableForm* form = MakeLookup(2, 3, "Steam");
    // In a window title a \r stands between the name and the bracketed units; the text form writes
    // a space there, as in "T [C]".
    form->Columns->Name = "T\r[C]";
    form->Columns->Format = {kStyleFixed, 1};
    form->Columns->Next->Name = "h\r[kJ/kg]";
    form->Columns->Next->Format = {kStyleAutomatic, 4};
    // Cells are numbered from 1, so row 2 holds 200 and 2.5. Whole and half numbers are exact in
    // binary, which lets the tests compare with EXPECT_EQ.
    for (int32_t r = 1; r <= 3; ++r) {
      form->Columns->SetCell(r, 100.0L * r);
      form->Columns->Next->SetCell(r, 0.5L + r);
    }
    form->MultipleTableRefresh();
    return form;
  }
  // Puts the text in the editor, runs a full solve rather than a check, and returns the named
  // variable's value. EquationsCompiled is cleared first so that an earlier compilation does not
  // count for the new text. Solve does not reset CalcErrorCode itself; callers do that between
  // runs that expect different errors.
  long double Solve(const std::string& text, const std::string& name) {
    editor.SetText(text);
    ModelState.EquationsCompiled = false;
    ModelState.CheckOnlyMode = false;
    CompileEquations(false, false);
    const TVariableRecord* v = ModelState.MainProgramUnit->Variable(VariableIndex(name));
    // A variable that does not exist gives -12345, which matches no expected result and so fails
    // the caller's comparison.
    return v != nullptr ? v->Value : -12345;
  }
  std::filesystem::path dir;
};

TEST_F(LookupTableFilesTest, TextFormsAsWritten) {
  MakeSteam();
  std::ostringstream text;
  // The minus in "3 -2" announces two format lines: F1 is fixed with 1 digit, A4 automatic with 4.
  // Values carry eight decimals whatever the display digits are, so T's single digit costs no
  // precision.
  WriteLookupText(text, true, false);
  EXPECT_EQ(text.str(),
            "3 -2\r\nF1 T [C]\r\nA4 h [kJ/kg]\r\n"
            "1.00000000E+02\t1.50000000E+00\t\r\n"
            "2.00000000E+02\t2.50000000E+00\t\r\n"
            "3.00000000E+02\t3.50000000E+00\t\r\n");
  std::ostringstream csv;
  WriteLookupText(csv, false, true);
  // Two values of 14 characters, a comma after each and \r\n make 32 characters. The CSV form has
  // no count or format lines, so the first data row starts the file.
  EXPECT_EQ(csv.str().substr(0, 32), "1.00000000E+02,1.50000000E+00,\r\n");
}

// Written and read back, a table keeps its titles, units, styles and
// digits (text, ".LKT") or its values only (CSV); the tab is named after
// the file.
TEST_F(LookupTableFilesTest, RoundTrips) {
  for (const char* name : {"steam.txt", "steam.lkt", "steam.csv"}) {
    ResetTablesState();
    MakeSteam();
    ASSERT_TRUE(WriteLookupFile(Path(name))) << name;
    // Dropping the window proves that what is checked below came from the file and not from the
    // table just built.
    ResetTablesState();
    ASSERT_EQ(ReadLookupFile(Path(name)), 0) << name;
    TTableForm* form = TablesState.TableForms[size_t(kLookupTableKind)].get();
    ASSERT_NE(form, nullptr);
    // The table was built as "Steam"; the lower-case name shows that the caption comes from the
    // file name.
    EXPECT_EQ(form->TableName, "steam") << name;
    ASSERT_EQ(TablesState.TableRowCounts[size_t(kLookupTableKind)], 3) << name;
    const TTableColumnRecord* t = form->Columns;
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->Next, nullptr);
    EXPECT_EQ(t->Cell(2), 200.0L) << name;
    EXPECT_EQ(t->Next->Cell(3), 3.5L) << name;
    if (std::string(name) != "steam.csv") {
      EXPECT_EQ(t->Name, "T\r[C]") << name;
      EXPECT_EQ(t->Format.Style, kStyleFixed) << name;
      EXPECT_EQ(t->Format.Digits, 1) << name;
      EXPECT_EQ(t->Next->Name, "h\r[kJ/kg]") << name;
      // Identifier -1 is the window's first tab. The units are taken out of the brackets in the
      // column title.
      EXPECT_EQ(LookupTables().ColumnUnits(-1, 2), "kJ/kg") << name;
    } else {
      EXPECT_EQ(t->Name, "Column1");
    }
  }
}

// The ".LKT" file ends with the window's outer bounds (left, top, right,
// bottom as int16); reading it gives the window that outer size, and a
// rectangle that is empty or inverted leaves the window's size alone.
TEST_F(LookupTableFilesTest, LktKeepsTheWindowsOuterBounds) {
  TTableForm* form = MakeSteam();
  // The file stores edges, not sizes: right is 30 + 420 = 450 (0x01C2) and bottom is -4 + 250 =
  // 246 (0x00F6). The negative top checks that the values are signed, since -4 is stored as
  // 0xFFFC.
  form->WindowLeft = 30;
  form->WindowTop = -4;
  form->WindowWidth = 420;
  form->WindowHeight = 250;
  const std::string path = Path("bounds.lkt");
  ASSERT_TRUE(WriteLookupFile(path));
  const std::string bytes = Read(path);
  // The offset size() - 8 is unsigned and would wrap for a shorter string, making substr throw.
  // This check stops the test first.
  ASSERT_GE(bytes.size(), 24u);
  // 30, -4, 450, 246 little-endian.
  EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\x1E\x00\xFC\xFF\xC2\x01\xF6\x00", 8));
  ResetTablesState();
  ASSERT_EQ(ReadLookupFile(path), 0);
  form = TablesState.TableForms[size_t(kLookupTableKind)].get();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->WindowWidth, 420);
  EXPECT_EQ(form->WindowHeight, 250);
  // The flag marks a size that came from a file; the inverted rectangle further down must leave it
  // false.
  EXPECT_TRUE(form->WindowSizeRead);
  // Written again unchanged, the rectangle's size is kept.
  form->WindowSizeRead = false;
  // Only the last four bytes, right and bottom, are compared: 0x01A4 is 420 and 0x00FA is 250.
  ASSERT_TRUE(WriteLookupFile(Path("again.lkt")));
  const std::string again = Read(Path("again.lkt"));
  EXPECT_EQ(again.substr(again.size() - 4), std::string("\xA4\x01\xFA\x00", 4)) << "right 420, bottom 250 from 0, 0";

  std::string inverted = bytes;
  // The new bounds are left 100, top 100, right 10 and bottom 10, so width and height would both
  // be -90.
  inverted.replace(inverted.size() - 8, 8, std::string("\x64\x00\x64\x00\x0A\x00\x0A\x00", 8));
  std::ofstream(Path("inverted.lkt"), std::ios::binary) << inverted;
  ResetTablesState();
  MakeSteam();
  // Taken before the read, because the file's table goes into this same window and the width must
  // come out unchanged.
  const int32_t width = TablesState.TableForms[size_t(kLookupTableKind)]->WindowWidth;
  ASSERT_EQ(ReadLookupFile(Path("inverted.lkt")), 0);
  form = TablesState.TableForms[size_t(kLookupTableKind)].get();
  EXPECT_EQ(form->WindowWidth, width);
  EXPECT_FALSE(form->WindowSizeRead);
  CoreState.CalcErrorCode = 0;
}

TEST_F(LookupTableFilesTest, SaveLookupAfterASolve) {
  MakeSteam();
  const std::string out = Path("saved.csv");
  // LOOKUP takes the row and then the column, so (2, 2) is h in the second row, 2.5. The
  // directive's file is written by the same run.
  EXPECT_NEAR(double(Solve("$SAVELOOKUP 'Steam' '" + out + "'\r\nx = LOOKUP('Steam', 2, 2)", "x")), 2.5, 1E-12);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Read(out), "1.00000000E+02,1.50000000E+00,\r\n2.00000000E+02,2.50000000E+00,\r\n"
                       "3.00000000E+02,3.50000000E+00,\r\n");
  // Each case departs from the accepted directive in one place: a file name without quotes, an
  // unsupported extension, an unknown table, no file name, and a table name without quotes, which
  // is taken for a variable. Each has its own message, so the test also shows which check caught
  // it.
  struct Bad {
    std::string directive;
    int32_t error;
  } bad[] = {
      {"$SAVELOOKUP 'Steam' out.csv", kMsgFileNameArgument},
      {"$SAVELOOKUP 'Steam' 'out.dat'", kMsgSaveLookupExtension},
      {"$SAVELOOKUP 'Nope' 'out.csv'", kMsgLookupTableMissing},
      {"$SAVELOOKUP 'Steam'", kMsgSaveLookupError},
      {"$SAVELOOKUP Steam 'out.csv'", kMsgSaveLookupVariable},
  };
  for (const Bad& b : bad) {
    // Solve leaves the code alone, so without this a directive that raised nothing could still
    // show the previous case's error.
    CoreState.CalcErrorCode = 0;
    Solve(b.directive + "\r\nx = 1", "x");
    EXPECT_EQ(CoreState.CalcErrorCode, b.error) << b.directive;
  }
  CoreState.CalcErrorCode = 0;
}

TEST_F(LookupTableFilesTest, OpenLookupNamesTheTable) {
  const std::string path = Path("Water.txt");
  // Here the row count is given outright as 3. Plain \n line ends and blanks between values are
  // accepted as well as the \r\n and tabs the writer produces, and "A4 v" shows that units may be
  // left out.
  std::ofstream(path, std::ios::binary) << "3 -2\nF1 T [C]\nA4 v\n10 1.5\n20 2.5\n30 3.5\n";
  // The directive gives W$ the name of the opened table, and LOOKUP then finds the tab through
  // that variable. Row 3 of column v is 3.5.
  EXPECT_NEAR(double(Solve("$OPENLOOKUP '" + path + "' W$\r\nx = LOOKUP(W$, 3, 'v')", "x")), 3.5, 1E-12);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // A string variable's Value is the index of a string constant, so it has to go through
  // StringConstText. The text is the file name without directory and extension.
  EXPECT_EQ(StringConstText(int32_t(ModelState.MainProgramUnit->Variable(VariableIndex("W$"))->Value)), "Water");
  // Opening the unchanged file again reuses its tab.
  Solve("$OPENLOOKUP '" + path + "' W$\r\nx = LOOKUP(W$, 1, 1)", "x");
  EXPECT_EQ(TablesState.TableForms[size_t(kLookupTableKind)]->TabCaptions.size(), 1u);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// The text form as a user writes it: counts -1 -2 (rows counted from the
// lines), two format lines, five rows; an "S" column of quoted strings.
TEST_F(LookupTableFilesTest, TextFileWithFormatsAndStrings) {
  const std::string path = Path("Steam.txt");
  std::ofstream(path, std::ios::binary) << "-1 -2\r\nF2 Temp [C]\r\nS0 Phase\r\n"
                                           "10\t'liquid'\t\r\n20\t'liquid'\t\r\n100\t'two phase'\t\r\n"
                                           "150\t' '\t\r\n200\t'vapour'\t\r\n\r\n";
  ASSERT_EQ(ReadLookupFile(path), 0);
  TTableForm* form = TablesState.TableForms[size_t(kLookupTableKind)].get();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->TableName, "Steam");
  // The empty line at the end of the file is not counted as a sixth row.
  EXPECT_EQ(TablesState.TableRowCounts[size_t(kLookupTableKind)], 5);
  EXPECT_EQ(TablesState.TableColumnCounts[size_t(kLookupTableKind)], 2);
  const TTableColumnRecord* t = form->Columns;
  ASSERT_NE(t->Next, nullptr);
  // The blank before the bracket in the file becomes the \r of a window title. The equations'
  // record below keeps name and units in separate fields instead.
  EXPECT_EQ(t->Name, "Temp\r[C]");
  EXPECT_EQ(t->Format.Style, kStyleFixed);
  EXPECT_EQ(t->Format.Digits, 2);
  EXPECT_EQ(t->Cell(3), 100.0L);
  EXPECT_EQ(t->Flag(5), 1);
  EXPECT_EQ(t->Next->Name, "Phase");
  EXPECT_EQ(t->Next->Format.Style, kStyleStringConstant);
  // Cells of a string column hold string constant indexes as numbers, hence the conversion before
  // the text is compared.
  EXPECT_EQ(StringConstText(int32_t(t->Next->Cell(3))), "two phase");

  // The equations' reader gives the same table.
  TLookupFileRecord record;
  ASSERT_TRUE(ReadTextLookupFile(path, record));
  ASSERT_EQ(record.RowCount, 5);
  ASSERT_EQ(record.ColumnCount, 2);
  EXPECT_EQ(record.Columns[0].Name, "Temp");
  EXPECT_EQ(record.Columns[0].Units, "C");
  EXPECT_EQ(record.Columns[1].IsString, 1);
  // The record's arrays count from 0, so Values[4] is row 5, the same row a window column reaches
  // with Cell(5).
  EXPECT_EQ(StringConstText(int32_t(record.Columns[1].Values[4])), "vapour");
  // The quoted blank of row 4 is stored as a blank value, not as the index of a one-space string.
  EXPECT_TRUE(IsBlank(record.Columns[1].Values[3]));
}

// The "S" column of a text lookup file solved through LOOKUP$ and
// LOOKUP$ROW: by the file's name (the equations' reader) and by the tab the
// window read it into, with the string the Solution shows.
TEST_F(LookupTableFilesTest, StringColumnSolvedThroughLookupDollar) {
  const std::string path = Path("Phases.txt");
  std::ofstream(path, std::ios::binary) << "-1 -2\r\nF2 Temp [C]\r\nS0 Phase\r\n"
                                           "10\t'liquid'\t\r\n20\t'liquid'\t\r\n100\t'two phase'\t\r\n"
                                           "150\t' '\t\r\n200\t'vapour'\t\r\n";
  // Fetches a string variable's text. "(none)" stands for a variable that does not exist, so the
  // comparison fails with a readable message instead of a null access.
  auto text = [this](const std::string& name) {
    const TVariableRecord* v = ModelState.MainProgramUnit->Variable(VariableIndex(name));
    return v != nullptr ? StringConstText(int32_t(v->Value)) : std::string("(none)");
  };
  // F$ holds the path, so the table reaches the functions through a string variable. The column is
  // given once by name and once by number: row 3 gives "two phase", row 5 "vapour". LOOKUP$ROW
  // goes the other way, from the string back to row 3.
  Solve("F$ = '" + path + "'\r\nP$ = LOOKUP$(F$, 3, 'Phase')\r\nQ$ = LOOKUP$(F$, 5, 2)\r\n"
        "r = LOOKUP$ROW(F$, 'Phase', 'two phase')\r\nt = LOOKUP(F$, 3, 'Temp')",
        "r");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(text("P$"), "two phase");
  EXPECT_EQ(text("Q$"), "vapour");
  const TVariableRecord* p = ModelState.MainProgramUnit->Variable(VariableIndex("P$"));
  ASSERT_NE(p, nullptr);
  // Searching for the string, rather than comparing the whole text, leaves open how the Solution
  // frames it.
  EXPECT_NE(SolutionValueText(*p).find("two phase"), std::string::npos) << SolutionValueText(*p);
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(VariableIndex("r"))->Value, 3.0L);
  EXPECT_NEAR(double(ModelState.MainProgramUnit->Variable(VariableIndex("t"))->Value), 100.0, 1E-9);

  // The same file read into the window: the tab "Phases" answers alike,
  // and the string search ignores case.
  ASSERT_EQ(ReadLookupFile(path), 0);
  // Rows 1 and 2 both hold "liquid", so the expected result 1 also shows that the first match is
  // the one returned.
  Solve("P$ = LOOKUP$('Phases', 3, 'Phase')\r\nQ$ = LOOKUP$('Phases', 1, 2)\r\n"
        "r = LOOKUP$ROW('Phases', 'Phase', 'LIQUID')",
        "r");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(text("P$"), "two phase");
  EXPECT_EQ(text("Q$"), "liquid") << "the cell's own spelling, whatever the search was given";
  EXPECT_EQ(ModelState.MainProgramUnit->Variable(VariableIndex("r"))->Value, 1.0L);
  EXPECT_TRUE(IsBlank(FindColumn(TablesState.TableForms[size_t(kLookupTableKind)]->Columns, 2)->Cell(4)))
      << "\"' '\" is a blank cell in the window as for the equations";
  // The blank string of row 4 is no value: reading it, or a search that
  // passes it, is error 67 on that cell.
  for (const char* equation : {"S$ = LOOKUP$('Phases', 4, 'Phase')", "r = LOOKUP$ROW('Phases', 'Phase', 'vapour')",
                               "S$ = LOOKUP$(F$, 4, 2)\r\nF$ = '" }) {
    // This string hides the lambda of the same name inside the loop. The last case ends in an open
    // quote, and the path with its closing quote is added below to complete F$. There F$ is
    // defined after the line that uses it.
    std::string text = equation;
    if (text.back() == '\'') text += path + "'";
    platform.alerts.clear();
    Solve(text, "r");
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgNonNumericTableValue) << equation;
    ASSERT_FALSE(platform.alerts.empty()) << equation;
    EXPECT_NE(platform.alerts.back().text.find("row 4, column 2"), std::string::npos) << platform.alerts.back().text;
    CoreState.CalcErrorCode = 0;
  }
}

// Every display style through the text form: E, F and automatic come back
// as written with their digits; style 2 (written "N") reads back as
// automatic; a string column stays a string column.
TEST_F(LookupTableFilesTest, TextFormKeepsStylesAndDigits) {
  TTableForm* form = MakeLookup(5, 2, "Styles");
  // The loop below gives the columns 2 to 6 digits and first cells of 0.5 to 4.5. No two columns
  // agree, so a digit or value landing in the wrong column shows up.
  const uint8_t styles[5] = {kStyleExponential, kStyleFixed, kStyleExponentialSet, kStyleAutomatic,
                             kStyleStringConstant};
  int32_t k = 0;
  for (TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next, ++k) {
    c->Format = {styles[k], uint8_t(k + 2)};
    c->Name = "c" + std::to_string(k + 1);
    c->SetCell(1, k + 0.5L);
  }
  TTableColumnRecord* last = FindColumn(form->Columns, 5);
  // A string column needs both the mark and cells that hold string constant indexes. These cells
  // replace the 4.5 the loop stored in column 5.
  last->IsString = 1;
  last->SetCell(1, Extended(StringConstIndex("steel")));
  last->SetCell(2, Extended(StringConstIndex("copper")));
  form->MultipleTableRefresh();
  ASSERT_TRUE(WriteLookupFile(Path("styles.txt")));
  // The 41 characters are the count line of 6 and five format lines of 7 each, line ends included.
  EXPECT_EQ(Read(Path("styles.txt")).substr(0, 41), "2 -5\r\nE2 c1\r\nF3 c2\r\nN4 c3\r\nA5 c4\r\nS6 c5\r\n");
  ResetTablesState();
  ASSERT_EQ(ReadLookupFile(Path("styles.txt")), 0);
  form = TablesState.TableForms[size_t(kLookupTableKind)].get();
  ASSERT_NE(form, nullptr);
  const uint8_t expected[5] = {kStyleExponential, kStyleFixed, kStyleAutomatic, kStyleAutomatic, kStyleStringConstant};
  k = 0;
  for (const TTableColumnRecord* c = form->Columns; c != nullptr; c = c->Next, ++k) {
    EXPECT_EQ(c->Format.Style, expected[k]) << "column " << k + 1;
    EXPECT_EQ(c->Format.Digits, k + 2) << "column " << k + 1;
    EXPECT_EQ(c->Name, "c" + std::to_string(k + 1));
  }
  // The loop checks the columns it meets, so a lost one would go unnoticed without this count.
  EXPECT_EQ(k, 5);
  EXPECT_EQ(FindColumn(form->Columns, 2)->Cell(1), 1.5L);
  EXPECT_EQ(StringConstText(int32_t(FindColumn(form->Columns, 5)->Cell(2))), "copper");
}

TEST_F(LookupTableFilesTest, CsvColumnsFromTheFirstLine) {
  for (const char* body : {"1,2,3\r\n4,5,6\r\n", "1,2,3,\r\n4,5,6,\r\n"}) {
    ResetTablesState();
    const std::string path = Path("three.csv");
    // Both passes write the same path, so the previous body has to be truncated away.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
    ASSERT_EQ(ReadLookupFile(path), 0) << body;
    EXPECT_EQ(TablesState.TableColumnCounts[size_t(kLookupTableKind)], 3) << body;
    EXPECT_EQ(TablesState.TableRowCounts[size_t(kLookupTableKind)], 2) << body;
    EXPECT_EQ(TablesState.TableForms[size_t(kLookupTableKind)]->Columns->Next->Next->Cell(2), 6.0L) << body;
    TLookupFileRecord record;
    ASSERT_TRUE(ReadTextLookupFile(path, record)) << body;
    EXPECT_EQ(record.ColumnCount, 3) << body;
    EXPECT_EQ(record.Columns[2].Values[1], 6.0L) << body;
    // An equation reads the third column by the file's name.
    TablesState.LookupFileList.clear();
    // LOOKUP counts from 1, so (2, 3) is the value checked above as Columns[2].Values[1], 6 in
    // both bodies.
    EXPECT_EQ(Solve("x = LOOKUP('" + path + "', 2, 3)", "x"), 6.0L) << body;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << body;
    // A fourth column does not exist: the last one is read, with a warning.
    platform.alerts.clear();
    EXPECT_EQ(Solve("x = LOOKUP('" + path + "', 2, 4)", "x"), 6.0L) << body;
    EXPECT_EQ(platform.alerts.size(), 1u) << body << ": the warnings prompt";
    CoreState.CalcErrorCode = 0;
  }
}

TEST_F(LookupTableFilesTest, CsvUnderADecimalComma) {
  SetDecimalSeparator(',');
  MakeSteam();
  const std::string path = Path("comma.csv");
  ASSERT_TRUE(WriteLookupFile(path));
  // With a comma inside the numbers the values are parted by semicolons; otherwise
  // "1,00000000E+02,1,50000000E+00" could not be told apart into two fields.
  EXPECT_EQ(Read(path).substr(0, 32), "1,00000000E+02;1,50000000E+00;\r\n");
  ResetTablesState();
  ASSERT_EQ(ReadLookupFile(path), 0);
  // A reader that still split at commas would find more than 2 columns here.
  EXPECT_EQ(TablesState.TableColumnCounts[size_t(kLookupTableKind)], 2);
  EXPECT_EQ(TablesState.TableForms[size_t(kLookupTableKind)]->Columns->Next->Cell(3), 3.5L);
  TLookupFileRecord record;
  ASSERT_TRUE(ReadTextLookupFile(path, record));
  EXPECT_EQ(record.ColumnCount, 2);
  EXPECT_EQ(record.Columns[1].Values[2], 3.5L);
  // The other tests expect a decimal point, so the separator is put back.
  SetDecimalSeparator('.');
}

// Counts are untrusted: a refused file adds no tab and leaves the shown
// table as it was.
TEST_F(LookupTableFilesTest, HostileFilesLeaveTheWindowAlone) {
  MakeSteam();
  // The first two files ask for 1001 columns, one without and one with format lines. short.txt
  // promises 5 x 2 = 10 values and holds 4, and huge.txt promises two billion rows and holds one.
  // The others have no counts, a field that is not a number, and a quote that is never closed. The
  // error is both returned and left in CalcErrorCode.
  struct Case {
    const char* name;
    std::string body;
    int32_t error;
  } cases[] = {
      {"wide.txt", "1 1001\r\n1\r\n", kMsgColumnLimit},
      {"wideformats.txt", "1 -1001\r\nF1 a\r\n", kMsgColumnLimit},
      {"short.txt", "5 2\r\n1 2\r\n3 4\r\n", kMsgLookupReadError},
      {"huge.txt", "2000000000 2\r\n1 2\r\n", kMsgLookupReadError},
      {"nocounts.txt", "abc\r\n", kMsgLookupReadError},
      {"badvalue.txt", "2 2\r\n1 2\r\n3 x4\r\n", kMsgFileReadIOError},
      {"quote.txt", "1 1\r\n'open\r\n", kMsgMissingQuoteOrSyntax},
  };
  for (const Case& c : cases) {
    std::ofstream(Path(c.name), std::ios::binary | std::ios::trunc) << c.body;
    // Cleared for each file so that the count of one below belongs to this file alone.
    platform.alerts.clear();
    EXPECT_EQ(ReadLookupFile(Path(c.name)), c.error) << c.name;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.name;
    ASSERT_EQ(platform.alerts.size(), 1u) << c.name;
    if (c.error == kMsgColumnLimit) {
      EXPECT_EQ(platform.alerts[0].text, "There is an upper limit of 1000 columns.");
    }
    TTableForm* form = TablesState.TableForms[size_t(kLookupTableKind)].get();
    ASSERT_NE(form, nullptr) << c.name;
    EXPECT_EQ(form->TabCaptions.size(), 1u) << c.name;
    EXPECT_EQ(form->TableName, "Steam") << c.name;
    // Row 2 of T is still 200, so the shown table kept its data as well as its name.
    EXPECT_EQ(form->Columns->Cell(2), 200.0L) << c.name;
    CoreState.CalcErrorCode = 0;
  }
  // Without a window none is left behind.
  ResetTablesState();
  // badvalue.txt is still on disk from the loop, so the same refusal is tried with no lookup
  // window to fall back on.
  EXPECT_EQ(ReadLookupFile(Path("badvalue.txt")), kMsgFileReadIOError);
  EXPECT_EQ(TablesState.TableForms[size_t(kLookupTableKind)].get(), nullptr);
  CoreState.CalcErrorCode = 0;
}

TEST_F(LookupTableFilesTest, NameClashAsksAndCancelRemovesTheNewTab) {
  const std::string path = Path("Steam.txt");
  std::ofstream(path, std::ios::binary) << "2 2\r\n1 2\r\n3 4\r\n";
  ASSERT_EQ(ReadLookupFile(path), 0);
  // Queues Cancel for the prompt that the second read raises, since the first read has already
  // made a tab named Steam.
  platform.alertAnswers.push_back(kResultCancel);
  // Cancelling counts as an error code of its own, and the tab count below stays at 1.
  EXPECT_EQ(ReadLookupFile(path), kMsgCancelled);
  ASSERT_FALSE(platform.alerts.empty());
  EXPECT_NE(platform.alerts.back().text.find("name Steam exists"), std::string::npos);
  EXPECT_EQ(TablesState.TableForms[size_t(kLookupTableKind)]->TabCaptions.size(), 1u);
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(ReadLookupFile(Path("missing.lkt")), kMsgFileNotFound);
  CoreState.CalcErrorCode = 0;
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

using LookupTableCommandsTest = LookupTableFilesTest;

TEST_F(LookupTableCommandsTest, NewLookupTable) {
  // A new model proposes a title, 20 rows and 2 columns; nothing is created until Ok succeeds. The
  // macro line repeats the accepted values.
  TNewLookupModel first;
  EXPECT_EQ(first.Title, "Lookup 1");
  EXPECT_EQ(first.Rows, 20);
  EXPECT_EQ(first.Columns, 2);
  ASSERT_TRUE(first.Ok());
  first.DiscardUndo();
  EXPECT_EQ(first.MacroLine(), "NewLookup 'Lookup 1'  Rows=20  Cols=2");
  TTableForm* form = TablesState.TableForms[size_t(kLookupTableKind)].get();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TablesState.TableRowCounts[size_t(kLookupTableKind)], 20);
  EXPECT_FALSE(SessionState.DocumentUnchanged);

  TNewLookupModel second;
  // The proposed number moves on because "Lookup 1" now exists.
  EXPECT_EQ(second.Title, "Lookup 2");
  // Blanks around a title are dropped, so the tab is called "Flow".
  second.Title = "  Flow  ";
  second.Rows = 5;
  second.Columns = 3;
  ASSERT_TRUE(second.Ok());
  second.DiscardUndo();
  // The pointer was taken before the second table was made and still holds: the new table is a
  // further tab of the same form, which now shows it.
  EXPECT_EQ(form->TableName, "Flow");
  EXPECT_EQ(form->TabCaptions.back(), "Flow");
  EXPECT_EQ(TablesState.TableColumnCounts[size_t(kLookupTableKind)], 3);

  // "flow" clashes with "Flow" because case is ignored, and a title of blanks is empty once
  // trimmed; both raise the name alert. The sizes, 0 or 9001 rows and 1001 columns, are refused
  // without one.
  struct Refused {
    std::string title;
    int32_t rows, columns;
    size_t alerts;
  } refused[] = {{"flow", 5, 3, 1}, {"   ", 5, 3, 1}, {"Other", 0, 3, 0}, {"Other", 9001, 3, 0}, {"Other", 5, 1001, 0}};
  for (const Refused& r : refused) {
    platform.alerts.clear();
    TNewLookupModel model;
    model.Title = r.title;
    model.Rows = r.rows;
    model.Columns = r.columns;
    EXPECT_FALSE(model.Ok()) << r.title;
    model.DiscardUndo();
    ASSERT_EQ(platform.alerts.size(), r.alerts) << r.title;
    if (r.alerts > 0) {
      EXPECT_EQ(platform.alerts[0].text,
                "The table name provided is either illegal or it duplicates an existing Lookup Table name.");
    }
    // The two tabs are still "Lookup 1" and "Flow"; a refused model adds nothing.
    EXPECT_EQ(form->TabCaptions.size(), 2u);
  }
}

TEST_F(LookupTableCommandsTest, QuestionMarkFileNamesAreWrittenIntoTheEquations) {
  const std::string in = Path("Asked.txt");
  std::ofstream(in, std::ios::binary) << "1 1\r\n5\r\n";
  // Answers the file dialog that the "?" opens during the solve.
  platform.openFileAnswers.push_back(in);
  EXPECT_NEAR(double(Solve("$OPENLOOKUP ?\r\nx = LOOKUP('Asked', 1, 1)", "x")), 5.0, 1E-12);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // The chosen path takes the place of the "?", here without quotes, while $SAVELOOKUP further
  // down gets it in quotes. The rest of the text stays as it was.
  EXPECT_EQ(editor.GetText(), "$OPENLOOKUP " + in + "\r\nx = LOOKUP('Asked', 1, 1)");
  EXPECT_EQ(platform.fileDialogTitles.size(), 1u);
  Solve(editor.GetText(), "x");
  EXPECT_EQ(platform.fileDialogTitles.size(), 1u) << "the next solve asks nothing";

  const std::string out = Path("out.csv");
  // The save dialog draws its answer from the same queue as the open dialog. Its title is recorded
  // in both lists, which is why fileDialogTitles reaches 2 while saveDialogTitles has one entry.
  platform.openFileAnswers.push_back(out);
  Solve("$SAVELOOKUP 'Asked' ?\r\nx = 1", "x");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(platform.fileDialogTitles.size(), 2u);
  EXPECT_EQ(platform.saveDialogTitles, std::vector<std::string>{"Save Lookup File"});
  EXPECT_EQ(editor.GetText(), "$SAVELOOKUP 'Asked' '" + out + "'\r\nx = 1");
  EXPECT_EQ(Read(out), "5.00000000E+00,\r\n");
}

TEST_F(LookupTableCommandsTest, OpenRecordsEachFileReadAndStopsAtTheFirstError) {
  std::ofstream(Path("a.txt"), std::ios::binary) << "1 1\r\n5\r\n";
  // This file promises 3 rows and holds one, so it fails. The valid c.txt behind it shows that
  // reading stops at the error instead of skipping the bad file.
  std::ofstream(Path("b.txt"), std::ios::binary) << "3 1\r\n5\r\n";
  std::ofstream(Path("c.txt"), std::ios::binary) << "1 1\r\n7\r\n";
  std::vector<std::string> macro;
  // Saved beforehand so that the check below measures the change made by this call, not clears
  // from earlier work.
  const int64_t clears = ModelState.CompiledEquationsClears;
  // Returns how many files were read and passes one macro line to the callback for each of them.
  // The failing b.txt leaves neither a line nor a tab.
  const int32_t read = OpenLookupFiles({Path("a.txt"), Path("b.txt"), Path("c.txt")},
                                       [&](const std::string& line) { macro.push_back(line); });
  EXPECT_EQ(read, 1);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgLookupReadError);
  EXPECT_EQ(ModelState.CompiledEquationsClears, clears + 1) << "equations compiled against the old tabs go";
  ASSERT_EQ(macro.size(), 1u);
  EXPECT_EQ(macro[0], "OpenLookup " + Path("a.txt"));
  EXPECT_EQ(TablesState.TableForms[size_t(kLookupTableKind)]->TabCaptions.size(), 1u);
  CoreState.CalcErrorCode = 0;
  // The current name stays with a.txt, the last file read successfully, and is given as an
  // absolute path.
  EXPECT_EQ(CurrentLookupFileName(), std::filesystem::absolute(Path("a.txt")).string());
  // The .csv extension selects the values-only form, so the one-cell table becomes a single line.
  ASSERT_TRUE(SaveLookupTableAs(Path("a2.csv")));
  EXPECT_EQ(Read(Path("a2.csv")), "5.00000000E+00,\r\n");
}

}  // namespace
}  // namespace voq
