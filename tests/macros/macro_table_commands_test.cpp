// The macro commands of tables and result files, run headless through the
// interpreter: tables made, filled and altered, cells set, lookup tables made
// and opened, and the Solution window and tables written as text. The
// windows' side is the host's TablesChanged, recorded here.
#include "macros/macro_table_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "language/language_state.h"
#include "macro_fixture.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/solve_session.h"
#include "session/compile_driver.h"
#include "tables/arrays_table.h"
#include "tables/lookup_table_files.h"
#include "tables/table_model.h"
#include "tables/table_runs.h"
#include "tables/tables_state.h"

namespace voq::testing {
namespace {

class TableMacroHost : public FakeMacroHost {
 public:
  void TablesChanged(int32_t kind, bool show) override { Changes.emplace_back(kind, show); }
  std::vector<std::pair<int32_t, bool>> Changes;
};

// The Arrays table is rebuilt by the solve sequence into a window the tests
// need not show.
class QuietArraysWindow : public ArraysTableWindow {
 public:
  bool Place(int32_t&, int32_t&) override { return false; }
  void Release() override {}
  void Rebuilt(int32_t, int32_t) override {}
  void Show() override {}
  bool AskResultsFile(const std::string&, std::string&, bool&) override { return false; }
};

class MacroTableCommandsTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    tables.LogFile = host.LogFile;
    SetMacroHost(&tables);
  }
  void TearDown() override {
    CoreState.ArgumentSeparator = ',';
    MacroTest::TearDown();
  }
  // Runs the lines as one macro file; the log's lines between the start and
  // stop lines.
  std::vector<std::string> Run(const std::string& text) {
    RunMacro(Write("run.vmf", text), false);
    std::vector<std::string> lines = LogLines();
    if (lines.size() < 2) return {};
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
  }
  static TTableForm* Form(int32_t kind) { return TablesState.TableForms[size_t(kind)].get(); }
  // A cell of the shown table of kind: column position, row.
  static Extended Cell(int32_t kind, int32_t column, int32_t row) {
    const TTableColumnRecord* c = ColumnAtPosition(Form(kind)->Columns, column);
    return c != nullptr ? c->Cell(row) : -1.0L;
  }
  static std::vector<std::string> Titles(int32_t kind) {
    std::vector<std::string> titles;
    for (const TTableColumnRecord* c = Form(kind)->Columns; c != nullptr; c = c->Next) titles.push_back(c->Title());
    return titles;
  }
  // "y = 2*P" with a ten-run table 'Table 1' over P and y.
  void TenRunTable() {
    CompileOnly("y = 2*P");
    ASSERT_EQ(Line("NEWTABLE 'Table 1' 10 P y"), 0);
    ASSERT_NE(Form(kParametricTableKind), nullptr);
  }
  std::vector<Extended> Column(int32_t column, int32_t rows) {
    std::vector<Extended> values;
    for (int32_t r = 1; r <= rows; ++r) values.push_back(Cell(kParametricTableKind, column, r));
    return values;
  }
  std::string Message(int32_t id, std::vector<std::string> args) {
    for (size_t i = 0; i < args.size(); ++i) SetMessageArg(int32_t(i + 1), args[i]);
    return GetMessageText(id);
  }

  TableMacroHost tables;
};

// --- NEWTABLE ---------------------------------------------------------------------------

TEST_F(MacroTableCommandsTest, NewTableUpperCasesTheLineAndTakesTheRunCountInEveryForm) {
  CompileOnly("y = 2*x");
  EXPECT_EQ(Run("NEWTABLE 'My Table' 10 X Y\r\n"),
            std::vector<std::string>{"Creating Parametric Table 'MY TABLE' with 10 rows and variables X Y"});
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  TTableForm* form = Form(kParametricTableKind);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->TabCaptions, std::vector<std::string>{"MY TABLE"});
  EXPECT_EQ(TablesState.TableRowCounts[kParametricTableKind], 10);
  // The columns are the compiled variables, x and y, in the order listed.
  ASSERT_EQ(TablesState.TableColumnCounts[kParametricTableKind], 2);
  EXPECT_EQ(form->Columns->VariableIndex, FindVariableInMain("x"));
  EXPECT_EQ(form->Columns->Next->VariableIndex, FindVariableInMain("y"));
  EXPECT_TRUE(form->Visible);
  EXPECT_EQ(tables.Changes, (std::vector<std::pair<int32_t, bool>>{{kParametricTableKind, true}}));

  // RUNS= (or ROWS) before the count; a second table becomes a second tab
  // and brings a new variable into the main program.
  EXPECT_EQ(Run("NEWTABLE T RUNS=5 A B\r\n"),
            std::vector<std::string>{"Creating Parametric Table 'T' with 5 rows and variables A B"});
  EXPECT_EQ(form->TabCaptions, (std::vector<std::string>{"MY TABLE", "T"}));
  EXPECT_EQ(TablesState.TableRowCounts[kParametricTableKind], 5);
  EXPECT_EQ(Titles(kParametricTableKind), (std::vector<std::string>{"A", "B"}));
  EXPECT_GT(FindVariableInMain("B"), 0);
  // The first table kept its ten runs.
  EXPECT_EQ((*TablesState.TableLists[kParametricTableKind])[0]->RowCount, 10);
}

TEST_F(MacroTableCommandsTest, NewTableLinesThatMakeNoTable) {
  CompileOnly("y = 2*x");
  struct Case {
    const char* line;
    int32_t error;
    const char* message;  // MessageText after a conversion error
  };
  const Case cases[] = {
      {"NEWTABLE", kMsgNewTableFormat, ""},
      // A count of 0, or none, makes nothing and is no error.
      {"NEWTABLE T 0 X", 0, ""},
      {"NEWTABLE T", 0, ""},
      {"NEWTABLE '' 5 X", 0, ""},
      // The count is read after the line is upper-cased.
      {"NEWTABLE T ten X", 100, "'TEN' is not a valid integer value"},
      // No variables: the log line, but no table.
      {"NEWTABLE T 5", 0, ""},
      // A table cannot have fewer than no runs, nor more than the new-table
      // dialog allows.
      {"NEWTABLE T -3 X", kMsgNewTableFormat, ""},
      {"NEWTABLE T 100000 X", kMsgNewTableFormat, ""},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageText.clear();
    EXPECT_EQ(Line(c.line), c.error) << c.line;
    if (c.error == 100) {
      EXPECT_EQ(CoreState.MessageText, c.message) << c.line;
    }
    EXPECT_EQ(Form(kParametricTableKind), nullptr) << c.line;
  }
  EXPECT_TRUE(tables.Changes.empty());
}

TEST_F(MacroTableCommandsTest, NewTableBeforeAnyCompileAddsItsVariables) {
  // The main program has no variables yet: the table's are added to it.
  ASSERT_EQ(FindVariableInMain("A"), 0);
  ASSERT_EQ(Line("NEWTABLE T 4 A B"), 0);
  ASSERT_NE(Form(kParametricTableKind), nullptr);
  EXPECT_EQ(Titles(kParametricTableKind), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Form(kParametricTableKind)->Columns->VariableIndex, FindVariableInMain("A"));
  EXPECT_EQ(TablesState.TableRowCounts[kParametricTableKind], 4);
}

TEST_F(MacroTableCommandsTest, NewTableListsAVariableNamedTwiceOnce) {
  CompileOnly("y = 2*x");
  TablesState.ParametricColumnOrder = {0, 7};
  ASSERT_EQ(Line("NEWTABLE T 3 X Y X"), 0);
  // The titles take the spelling of the equations.
  EXPECT_EQ(Titles(kParametricTableKind), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(TablesState.ParametricColumnOrder,
            (std::vector<int32_t>{0, FindVariableInMain("x"), FindVariableInMain("y")}));
}

// --- ALTERVAL ---------------------------------------------------------------------------

TEST_F(MacroTableCommandsTest, AlterValFillsARangeLinearlyGeometricallyOrWithBlanks) {
  TenRunTable();
  const Extended blank = BlankValue;
  struct Case {
    const char* line;
    const char* log;
    std::vector<Extended> values;  // column P, rows 1..10, from blank
  };
  // Values by hand: a ramp from 100 to 1000 over ten rows steps by
  // (1000 - 100) / 9 = 100. With LAST before FIRST the step is taken from
  // the default first value 1: (1000 - 1) / 9 = 111, then the ramp starts
  // at 100: 100 + 111 k. MULT 2 from 1: powers of two.
  const Case cases[] = {
      {"ALTERVAL 'Table 1' P ROWS=1..10 FIRST=100 LAST=1000", "Altering values for P  1..10  First=100  Last=1000  ",
       {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
      {"ALTERVAL 'Table 1' P ROWS=1..10 LAST=1000 FIRST=100", "Altering values for P  1..10  Last=1000  First=100  ",
       {100, 211, 322, 433, 544, 655, 766, 877, 988, 1099}},
      {"ALTERVAL 'Table 1' P ROWS 1..5 FIRST 1 MULT 2", "Altering values for P  1..5  First=1  Mult=2  ",
       {1, 2, 4, 8, 16, blank, blank, blank, blank, blank}},
      {"alterval 'table 1' P rows 3..5 first 2 inc 0.5", "Altering values for P  3..5  First=2  Inc=0.5  ",
       {blank, blank, 2, 2.5, 3, blank, blank, blank, blank, blank}},
      // No range: every row, from the default first value 1.
      {"ALTERVAL 'Table 1' P INC=-1", "Altering values for P  Inc=-1  ", {1, 0, -1, -2, -3, -4, -5, -6, -7, -8}},
      // The last mode named wins.
      {"ALTERVAL 'Table 1' P 9..10 FIRST 3 INC 1 MULT 3", "Altering values for P  9..10  First=3  Inc=1  Mult=3  ",
       {blank, blank, blank, blank, blank, blank, blank, blank, 3, 9}},
      // No mode: only the log line.
      {"ALTERVAL 'Table 1' P 1..3 FIRST 5", "Altering values for P  1..3  First=5  ",
       {blank, blank, blank, blank, blank, blank, blank, blank, blank, blank}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run("ALTERVAL 'Table 1' P CLEAR\r\n" + std::string(c.line) + "\r\n").size(), 2u) << c.line;
    EXPECT_EQ(LogLines()[2], c.log) << c.line;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.line;
    EXPECT_EQ(Column(1, 10), c.values) << c.line;
  }
  // Entered values are inputs of their runs.
  ASSERT_EQ(Line("ALTERVAL 'Table 1' P 9..10 FIRST 3 MULT 3"), 0);
  EXPECT_EQ(ColumnAtPosition(Form(kParametricTableKind)->Columns, 1)->Flag(9), 1);
  // CLEAR blanks the range and says so.
  EXPECT_EQ(Run("ALTERVAL 'Table 1' P 9..9 CLEAR\r\n"),
            std::vector<std::string>{"Altering values for P  9..9  Clear "});
  EXPECT_TRUE(IsBlank(Cell(kParametricTableKind, 1, 9)));
  EXPECT_EQ(Cell(kParametricTableKind, 1, 10), 9);
  EXPECT_EQ(tables.Changes.back(), std::make_pair(kParametricTableKind, false));
}

TEST_F(MacroTableCommandsTest, AlterValOverOneRowOrBeyondTheTableNeverDividesOrWritesOutside) {
  TenRunTable();
  // One row with LAST: the ramp has no length, the row takes the first value.
  EXPECT_EQ(Line("ALTERVAL 'Table 1' P ROWS=4..4 FIRST=7 LAST=1000"), 0);
  EXPECT_EQ(Cell(kParametricTableKind, 1, 4), 7);
  EXPECT_EQ(Line("ALTERVAL 'Table 1' P ROWS=1..1 LAST=50"), 0);
  EXPECT_EQ(Cell(kParametricTableKind, 1, 1), 1);

  // Rows outside 1..10 are refused before any cell changes: logged in a
  // file run, which goes on.
  const std::vector<Extended> before = Column(1, 10);
  const auto lines = Run("ALTERVAL 'Table 1' P ROWS=1..99 FIRST=1 INC=1\r\nALTERVAL 'Table 1' P ROWS=0..3 CLEAR\r\n"
                         "ALTERVAL 'Table 1' P ROWS=2..2 FIRST=5 INC=1\r\n");
  const std::string row99 = Message(kMsgTableRowRange, {"99", "Parametric"});
  EXPECT_EQ(row99, "Row 99 is outside the range of the Parametric table.");
  EXPECT_EQ(lines, (std::vector<std::string>{"Altering values for P  1..99  First=1  Inc=1  ", row99,
                                             "Altering values for P  0..3  Clear ",
                                             Message(kMsgTableRowRange, {"0", "Parametric"}),
                                             "Altering values for P  2..2  First=5  Inc=1  "}));
  std::vector<Extended> after = before;
  after[1] = 5;
  EXPECT_EQ(Column(1, 10), after);
  // From the Macro window the problem stops the run.
  tables.WindowLines = {"ALTERVAL 'Table 1' P ROWS=1..99 FIRST=1 INC=1",
                        "ALTERVAL 'Table 1' P ROWS=3..3 FIRST=8 INC=1"};
  RunMacro(kMacroWindowSource, false);
  EXPECT_EQ(CoreState.CalcErrorCode, 100);
  EXPECT_EQ(CoreState.MessageText, row99);
  EXPECT_EQ(Column(1, 10), after);
  EXPECT_EQ(platform.alerts.size(), 1u);

  // The row named in the message is the first one outside; rows at the
  // ends of the integers do not overflow the ramp's step.
  struct Case {
    const char* rows;
    const char* row;
  };
  const Case cases[] = {
      {"3..0", "0"}, {"11..5", "11"}, {"2147483647..-2147483647", "2147483647"}, {"-5..-5", "-5"}};
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    tables.WindowLines = {"ALTERVAL 'Table 1' P ROWS=" + std::string(c.rows) + " FIRST=1 LAST=5"};
    RunMacro(kMacroWindowSource, false);
    EXPECT_EQ(CoreState.MessageText, Message(kMsgTableRowRange, {c.row, "Parametric"})) << c.rows;
    EXPECT_EQ(Column(1, 10), after) << c.rows;
  }
}

TEST_F(MacroTableCommandsTest, AlterValErrors) {
  CompileOnly("y = 2*P");
  EXPECT_EQ(Line("ALTERVAL 'Table 1' P ROWS=1..10 FIRST=1 INC=1"), kMsgAlterValWithoutTable);
  ASSERT_EQ(Line("NEWTABLE 'Table 1' 10 P y"), 0);
  struct Case {
    const char* line;
    int32_t error;
  };
  const Case cases[] = {
      {"ALTERVAL 'No such table' P FIRST=1 INC=1", kMsgAlterValWithoutTable},
      {"ALTERVAL 'Table 1' P ROWS=1..x FIRST=1 INC=1", kMsgUnknownCommand},
      {"ALTERVAL 'Table 1' P ROWS=a..3 FIRST=1 INC=1", kMsgUnknownCommand},
      {"ALTERVAL 'Table 1' P FIRST=abc INC=1", kMsgUnknownCommand},
      {"ALTERVAL 'Table 1' P FIRST=1 INC", kMsgUnknownCommand},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(Line(c.line), c.error) << c.line;
    if (c.error == kMsgUnknownCommand) {
      EXPECT_EQ(GetMessageText(kMsgUnknownCommand), "Unrecognized command: " + std::string(c.line) + ".");
    }
  }
  for (int32_t r = 1; r <= 10; ++r) EXPECT_TRUE(IsBlank(Cell(kParametricTableKind, 1, r)));
}

TEST_F(MacroTableCommandsTest, AlterValOfAVariableThatIsNoColumnIsLoggedAndTheRunGoesOn) {
  TenRunTable();
  const auto lines =
      Run("ALTERVAL 'Table 1' Q ROWS=1..3 FIRST=1 INC=1\r\nALTERVAL 'Table 1' P ROWS=1..2 FIRST=4 INC=1\r\n");
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Variable Q is not in the Parametric table. ALTERVAL 'Table 1' Q ROWS=1..3 FIRST=1 INC=1",
                       "Altering values for P  1..2  First=4  Inc=1  "}));
  EXPECT_EQ(Cell(kParametricTableKind, 1, 2), 5);
}

TEST_F(MacroTableCommandsTest, AlterValShowsTheNamedTab) {
  TenRunTable();
  ASSERT_EQ(Line("NEWTABLE Second 3 P"), 0);
  ASSERT_EQ(Form(kParametricTableKind)->CurrentTable, 2);
  EXPECT_EQ(Line("ALTERVAL 'TABLE 1' P 1..2 FIRST 6 INC 1"), 0);
  EXPECT_EQ(Form(kParametricTableKind)->CurrentTable, 1);
  EXPECT_EQ(TablesState.TableRowCounts[kParametricTableKind], 10);
  EXPECT_EQ(Cell(kParametricTableKind, 1, 2), 7);
}

// SOLVETABLE run again solves again, and a table whose last run tried
// was not kept leaves no solution standing: its variables hold what a
// failed run left (or the guesses of a run never solved), which a SAVESOL
// after it (a data-exchange client sends each line on its own) refuses to
// write. y = 1/(P - 2): run 1 (P = 1) gives y = -1, run 3 (P = 3) y = 1
// (by hand); run 2 divides by zero; run 4 has no P.
TEST_F(MacroTableCommandsTest, ATableRunThatFailedLeavesNoSolutionToSave) {
  CompileOnly("y = 1/(P - 2)");
  ASSERT_EQ(Line("NEWTABLE 'Table 1' 4 P y"), 0);
  ASSERT_EQ(Line("ALTERVAL 'Table 1' P 1..3 FIRST 1 INC 1"), 0);
  struct TStep {
    const char* Range;
    bool Failed;      // CalcErrorCode set
    const char* Saved;  // the solution saved after it; "" when refused
  };
  const TStep steps[] = {
      {"1..1", false, "P=1\r\ny=-1\r\n\r\n"},
      {"1..1", false, "P=1\r\ny=-1\r\n\r\n"},
      {"1..3", true, ""},
      {"3..3", false, "P=3\r\ny=1\r\n\r\n"},
      {"4..4", false, ""},  // unbalanced: the question answered No
      {"3..3", false, "P=3\r\ny=1\r\n\r\n"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Range);
    platform.alertAnswers = {kResultNo};  // "Show Debug information?"
    const int32_t error = Line(std::string("SOLVETABLE 'Table 1' ") + step.Range);
    EXPECT_EQ(error > 0, step.Failed) << CoreState.MessageText;
    const std::string file = Path("saved.txt");
    fs::remove(file);
    const bool refused = Line("SAVESOL " + file) > 0;
    EXPECT_EQ(refused, *step.Saved == '\0');
    EXPECT_EQ(ModelState.SolutionAvailable, !refused);
    if (!refused) {
      std::ifstream in(file, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), step.Saved);
    } else {
      EXPECT_FALSE(fs::exists(file));
    }
  }
}

// A table solved once holds computed values; ALTERVAL and a cell
// assignment over them make inputs of every cell they set, also where the
// value set equals the one computed there. Solved again with other
// equations, each run has its input: x = 3 in run 3 equals the x = 2*y =
// 3 computed before, yet y = 2*x = 6 there (by hand, as in runs 1 and 2).
TEST_F(MacroTableCommandsTest, ValuesSetOverEqualComputedOnesAreInputsOfTheirRuns) {
  CompileOnly("x = 2*y\ny = 3/2");
  ASSERT_EQ(Line("NEWTABLE 'Table 1' 4 x y"), 0);
  ASSERT_EQ(Line("SOLVETABLE 'Table 1' 1..4"), 0);
  ASSERT_EQ(Column(1, 4), (std::vector<Extended>(4, 3)));
  TTableColumnRecord* x = ColumnAtPosition(Form(kParametricTableKind)->Columns, 1);
  for (int32_t r = 1; r <= 4; ++r) ASSERT_EQ(x->Flag(r), 0) << r;

  editor.SetText("y = 2*x");
  const auto lines = Run("ALTERVAL 'Table 1' x ROWS=1..3 FIRST=1 LAST=3\r\nPARAMETRIC['Table 1',4,1]=3\r\n"
                         "SOLVETABLE 'Table 1' 1..4\r\n");
  EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
  // No run lacks its input: no box such as "Error in Run 3: There is one
  // equation and 2 variables." comes up.
  for (const RecordedAlert& alert : platform.alerts) ADD_FAILURE() << alert.text;
  EXPECT_EQ(lines.back(), "Solving Table 'TABLE 1'  Runs 1..4");
  for (int32_t r = 1; r <= 4; ++r) EXPECT_EQ(x->Flag(r), 1) << r;
  EXPECT_EQ(Column(1, 4), (std::vector<Extended>{1, 2, 3, 3}));
  EXPECT_EQ(Column(2, 4), (std::vector<Extended>{2, 4, 6, 6}));
}

// --- PARAMETRIC[...]= and LOOKUP[...]= ----------------------------------------------------

TEST_F(MacroTableCommandsTest, ParametricCellIsSetBlankedAndLogged) {
  TenRunTable();
  EXPECT_EQ(Run("PARAMETRIC['Table 1',3,2]=7.5\r\n"), std::vector<std::string>{"PARAMETRIC['Table 1',3,2]=7.5"});
  EXPECT_EQ(Cell(kParametricTableKind, 2, 3), 7.5L);
  EXPECT_EQ(ColumnAtPosition(Form(kParametricTableKind)->Columns, 2)->Flag(3), 1);
  // An empty value blanks the cell.
  EXPECT_EQ(Run("PARAMETRIC['Table 1',3,2]=\r\n"), std::vector<std::string>{"PARAMETRIC['Table 1',3,2]="});
  EXPECT_TRUE(IsBlank(Cell(kParametricTableKind, 2, 3)));
  // Any case; blanks around the items and the value.
  EXPECT_EQ(Line("parametric[ 'table 1' , 1 , 1 ] =  -2E3 "), 0);
  EXPECT_EQ(Cell(kParametricTableKind, 1, 1), -2000);
  EXPECT_EQ(tables.Changes.back(), std::make_pair(kParametricTableKind, false));
}

TEST_F(MacroTableCommandsTest, CellAssignmentsTakeTheArgumentSeparatorAndReplayRecordedLines) {
  TenRunTable();
  SetDecimalSeparator(',');
  ASSERT_EQ(CoreState.ArgumentSeparator, ';');
  EXPECT_EQ(Line("PARAMETRIC['Table 1';4;1]=2,5"), 0);
  EXPECT_EQ(Cell(kParametricTableKind, 1, 4), 2.5L);
  // What the table records for a typed cell: a comma after the name, then
  // the separator.
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  Form(kParametricTableKind)->SetmyCell(1, 1, 6, 5, 1, 1);
  TablesState.MacroRecording = false;
  ASSERT_EQ(TablesState.MacroText, "Parametric['TABLE 1',5;1]=6\r\n");
  Form(kParametricTableKind)->SetmyCell(1, 1, BlankValue, 5, 1, 1);
  EXPECT_EQ(Line(TablesState.MacroText.substr(0, TablesState.MacroText.size() - 2)), 0);
  EXPECT_EQ(Cell(kParametricTableKind, 1, 5), 6);
  // A comma between row and column is not the separator now.
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Line("PARAMETRIC['Table 1';4,1]=3"), kMsgUnknownCommand);
  SetDecimalSeparator('.');
}

TEST_F(MacroTableCommandsTest, CellAssignmentProblems) {
  TenRunTable();
  ASSERT_EQ(Line("NEWTABLE Short 3 P y"), 0);
  struct Case {
    const char* line;
    int32_t error;     // CalcErrorCode from a file run
    std::string log;   // the problem logged ("" none)
  };
  const Case cases[] = {
      // Rows and columns of the named table, not of the one shown: Short
      // has three runs, Table 1 ten.
      {"PARAMETRIC['Table 1',10,1]=1", 0, ""},
      {"PARAMETRIC['Short',4,1]=1", 0, "Row 4 is outside the range of the Parametric table."},
      {"PARAMETRIC['Table 1',0,1]=1", 0, "Row 0 is outside the range of the Parametric table."},
      {"PARAMETRIC['Table 1',1,3]=1", 0, "Column 3 is outside the range of the Parametric table."},
      {"PARAMETRIC['Table 1',2,1]=one", 0,
       "A non-numeric value was encountered in row 2, column 1 of the Parametric table."},
      // Lines that do not parse are not understood.
      {"PARAMETRIC['Nope',1,1]=1", kMsgUnknownCommand, ""},
      {"PARAMETRIC['Table 1',x,1]=1", kMsgUnknownCommand, ""},
      {"PARAMETRIC['Table 1',1]=1", kMsgUnknownCommand, ""},
      {"PARAMETRIC['Table 1,1,1]=1", kMsgUnknownCommand, ""},
      {"LOOKUP['Table 1',1,1]=1", kMsgUnknownCommand, ""},
  };
  for (const Case& c : cases) {
    const auto lines = Run(std::string(c.line) + "\r\n");
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.line;
    if (c.error == kMsgUnknownCommand) {
      const std::string text = "Unrecognized command: " + std::string(c.line) + ".";
      EXPECT_EQ(lines, (std::vector<std::string>{text, "*** Error *** " + text})) << c.line;
    } else if (!c.log.empty()) {
      EXPECT_EQ(lines, std::vector<std::string>{c.log}) << c.line;
    } else {
      EXPECT_EQ(lines, std::vector<std::string>{c.line});
    }
  }
  EXPECT_EQ((*TablesState.TableLists[kParametricTableKind])[0]->Columns->Cell(10), 1);
  // From the Macro window a problem stops the run with its text.
  tables.WindowLines = {"PARAMETRIC['Short',4,1]=1", "PARAMETRIC['Short',1,1]=1"};
  RunMacro(kMacroWindowSource, false);
  EXPECT_EQ(CoreState.CalcErrorCode, 100);
  EXPECT_EQ(CoreState.MessageText, "Row 4 is outside the range of the Parametric table.");
  EXPECT_TRUE(IsBlank(Cell(kParametricTableKind, 1, 1)));
}

TEST_F(MacroTableCommandsTest, StringColumnsStoreTheStringConstantAsTyped) {
  CompileOnly("S$ = 'a'\r\nL = 1");
  ASSERT_EQ(Line("NEWTABLE 'Table 1' 3 S$ L"), 0);
  ASSERT_EQ(Line("PARAMETRIC['Table 1',2,1]='Hot Water'"), 0);
  const Extended index = Cell(kParametricTableKind, 1, 2);
  EXPECT_EQ(StringConstText(int32_t(index)), "Hot Water");
  // A number in a string column is a string too.
  ASSERT_EQ(Line("PARAMETRIC['Table 1',3,1]=12"), 0);
  EXPECT_EQ(StringConstText(int32_t(Cell(kParametricTableKind, 1, 3))), "12");
}

TEST_F(MacroTableCommandsTest, LookupCellsAndNewLookupTables) {
  EXPECT_EQ(Run("NEWLOOK 'Steam' COLS 3 ROWS 4\r\n"),
            std::vector<std::string>{"New Lookup Table 'STEAM' with 4 rows and 3 columns."});
  TTableForm* form = Form(kLookupTableKind);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->TabCaptions, std::vector<std::string>{"STEAM"});
  EXPECT_EQ(TablesState.TableRowCounts[kLookupTableKind], 4);
  EXPECT_EQ(TablesState.TableColumnCounts[kLookupTableKind], 3);
  EXPECT_EQ(tables.Changes, (std::vector<std::pair<int32_t, bool>>{{kLookupTableKind, true}}));
  // The line the New Lookup Table dialog records.
  EXPECT_EQ(Run("NewLookup 'Two'  Rows=2  Cols=5\r\n"),
            std::vector<std::string>{"New Lookup Table 'TWO' with 2 rows and 5 columns."});
  EXPECT_EQ(form->TabCaptions, (std::vector<std::string>{"STEAM", "TWO"}));

  EXPECT_EQ(Run("LOOKUP['steam',4,3]=0.25\r\n"), std::vector<std::string>{"LOOKUP['steam',4,3]=0.25"});
  EXPECT_EQ((*TablesState.TableLists[kLookupTableKind])[0]->Columns->Next->Next->Cell(4), 0.25L);
  EXPECT_EQ(Run("LOOKUP['Steam',5,1]=1\r\n"),
            std::vector<std::string>{"Row 5 is outside the range of the Lookup table."});
  EXPECT_EQ(Run("LOOKUP['Two',1,6]=1\r\n"),
            std::vector<std::string>{"Column 6 is outside the range of the Lookup table."});
}

TEST_F(MacroTableCommandsTest, NewLookupNeedsRowsAndColumns) {
  struct Case {
    const char* line;
    int32_t error;
  };
  const Case cases[] = {
      {"NEWLOOK X ROWS 5", kMsgUnknownCommand},
      {"NEWLOOK X COLS 2", kMsgUnknownCommand},
      {"NEWLOOK X ROWS 0 COLS 2", kMsgUnknownCommand},
      {"NEWLOOK X ROWS 9001 COLS 2", kMsgUnknownCommand},
      {"NEWLOOK X ROWS 5 COLS 1001", kMsgUnknownCommand},
      {"NEWLOOK X ROWS five COLS 2", 100},
      // No name: nothing, and no error.
      {"NEWLOOK", 0},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(Line(c.line), c.error) << c.line;
    if (c.error == kMsgUnknownCommand) {
      EXPECT_EQ(GetMessageText(c.error), "Unrecognized command: " + std::string(c.line) + ".");
    }
    EXPECT_EQ(Form(kLookupTableKind), nullptr) << c.line;
  }
}

// --- OPENLOOK -------------------------------------------------------------------------------

TEST_F(MacroTableCommandsTest, OpenLookReadsTheFileByItsNameAsTyped) {
  ASSERT_EQ(Line("NEWLOOK Steel ROWS 2 COLS 2"), 0);
  ASSERT_EQ(Line("LOOKUP['Steel',2,2]=42"), 0);
  const std::string file = Path("Steel Data.lkt");
  ASSERT_TRUE(WriteLookupFile(file));
  ResetTablesState();
  tables.Changes.clear();
  EXPECT_EQ(Run("OPENLOOK " + file + "\r\n"), std::vector<std::string>{"Opening Lookup File " + file});
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_NE(Form(kLookupTableKind), nullptr);
  EXPECT_EQ(Form(kLookupTableKind)->TabCaptions, std::vector<std::string>{"Steel Data"});
  EXPECT_EQ(Cell(kLookupTableKind, 2, 2), 42);
  EXPECT_EQ(tables.Changes, (std::vector<std::pair<int32_t, bool>>{{kLookupTableKind, true}}));
}

TEST_F(MacroTableCommandsTest, OpenLookOfAMissingFileIs354) {
  const std::string file = Path("none.lkt");
  const std::string text = Message(kMsgLookupNotFound, {file});
  EXPECT_EQ(text, "A Lookup table or file with name " + file + " was not found.");
  EXPECT_EQ(Run("OPENLOOK " + file + "\r\nNEWLOOK X ROWS 1 COLS 1\r\n"),
            (std::vector<std::string>{"Opening Lookup File " + file, text, "*** Error *** " + text}));
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgLookupNotFound);
  EXPECT_EQ(Form(kLookupTableKind), nullptr);
}

// --- Result files ---------------------------------------------------------------------------

TEST_F(MacroTableCommandsTest, SaveTableWritesTheNamedTabAndAppendsOnRequest) {
  TenRunTable();
  ASSERT_EQ(Line("ALTERVAL 'Table 1' P 1..10 FIRST 100 INC 100"), 0);
  ASSERT_EQ(Line("NEWTABLE Small 2 y"), 0);
  ASSERT_EQ(Line("PARAMETRIC['Small',2,1]=-0.00125"), 0);
  const std::string file = Path("t.txt");
  // The named tab is shown and written: a title line, then each run's
  // values in 14 characters, blanks as the blank value (the writer's own
  // layout, one line per run).
  EXPECT_EQ(Run("SAVETABLE 'Table 1' " + file + "\r\n"),
            std::vector<std::string>{"Saving Parametric Table to file " + file});
  EXPECT_EQ(Form(kParametricTableKind)->CurrentTable, 1);
  const std::string table1 = Read(file);
  ASSERT_EQ(table1.size(), 5u + 10u * 31u);
  EXPECT_EQ(table1.substr(0, 36), "P\ty\r\n 1.00000E+0002\t 9.99000E+3998\r\n");
  EXPECT_EQ(table1.substr(table1.size() - 31), " 1.00000E+0003\t 9.99000E+3998\r\n");
  // APPEND anywhere after the name, any case; a name that is no table is
  // an error and writes nothing.
  EXPECT_EQ(Run("SAVETABLE Small " + file + " append\r\n"),
            std::vector<std::string>{"Saving Parametric Table to file " + file});
  const std::string small = "y\r\n 9.99000E+3998\r\n-1.25000E-0003\r\n";
  EXPECT_EQ(Read(file), table1 + small);
  EXPECT_EQ(Line("SAVETABLE Unknown " + file), kMsgParametricTableMissing);
  EXPECT_EQ(GetMessageText(kMsgParametricTableMissing), "Parametric table Unknown does not exist.");
  EXPECT_EQ(Read(file), table1 + small);
}

// Solve Table while recording leaves a SaveTable line for the file the
// user names (here in a folder with a blank); played back, the line writes
// the solved table there, appending as asked.
TEST_F(MacroTableCommandsTest, TheRecordedSaveTableLineReplays) {
  TenRunTable();
  ASSERT_EQ(Line("ALTERVAL 'Table 1' P 1..10 FIRST 1 INC 1"), 0);
  struct Question : SaveTableResultsDialog {
    bool Execute(const std::string&, std::string& fileName, bool& append) override {
      fileName = name;
      append = appendIt;
      return true;
    }
    std::string name;
    bool appendIt = false;
  } question;
  const std::string file = Path("my runs") + "/out.txt";
  std::filesystem::create_directories(Path("my runs"));
  question.name = file;
  SetSaveTableResultsDialog(&question);
  TablesState.MacroRecording = true;
  TablesState.MacroText.clear();
  LanguageState.FirstRun = 1;
  TablesState.LastRun = 10;
  RunSolveTable();
  question.appendIt = true;
  RunSolveTable();
  TablesState.MacroRecording = false;
  SetSaveTableResultsDialog(nullptr);
  // (NEWTABLE upper-cased the table's name.)
  EXPECT_EQ(TablesState.MacroText,
            "SaveTable 'TABLE 1' '" + file + "'\r\nSaveTable 'TABLE 1' '" + file + "'  /APPEND\r\n");
  EXPECT_EQ(Run(TablesState.MacroText), (std::vector<std::string>(2, "Saving Parametric Table to file " + file)));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const std::string once = "P\ty\r\n";
  const std::string written = Read(file);
  ASSERT_EQ(written.size(), 2 * (5u + 10u * 31u));
  EXPECT_EQ(written.substr(0, 5), once);
  // Run 10 by hand: P = 10, y = 2*P = 20.
  EXPECT_EQ(written.substr(written.size() - 31), " 1.00000E+0001\t 2.00000E+0001\r\n");
}

TEST_F(MacroTableCommandsTest, ShortFileNamesWriteNothingAndMissingWindowsAreNotUnderstood) {
  TenRunTable();
  struct Case {
    std::string line;
    int32_t error;
  };
  const Case cases[] = {
      {"SAVETABLE 'Table 1' a.t", 0},
      {"SAVETABLE 'Table 1'", 0},
      {"SAVESOL a.t", 0},
      {"SAVESOL", 0},
      // The lookup and Arrays windows do not exist.
      {"SAVELOOK 'Steam' " + Path("l.txt"), kMsgUnknownCommand},
      {"SAVEARR " + Path("a.txt"), kMsgUnknownCommand},
  };
  for (const Case& c : cases) {
    // A line not understood is logged, then ends the run.
    EXPECT_EQ(Run(c.line + "\r\n").size(), c.error == 0 ? 0u : 2u) << c.line;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.line;
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"VOQMacro.log", "run.vmf"}));
}

TEST_F(MacroTableCommandsTest, SaveLookAndSaveArrWriteTheirTables) {
  CompileOnly("X[1] = 11\r\nX[2] = 12.5\r\nq = 5");
  ASSERT_EQ(Line("NEWLOOK Steam ROWS 2 COLS 1"), 0);
  ASSERT_EQ(Line("LOOKUP['Steam',1,1]=3"), 0);
  const std::string look = Path("look.txt");
  EXPECT_EQ(Run("SAVELOOK Steam " + look + "\r\n"), std::vector<std::string>{"Saving Lookup Table to file " + look});
  // The Lookup window's text form, which LOOKUP and OPENLOOK read: counts,
  // one format line per column, tab-separated values.
  EXPECT_EQ(Read(look), "2 -1\r\nA4 Column1\r\n3.00000000E+00\t\r\n9.99000000E+3998\t\r\n");

  const uint8_t savedPreference = ModelState.Preferences.UseArraysWindow;
  ModelState.Preferences.UseArraysWindow = 1;
  editor.SetText("X[1] = 11\r\nX[2] = 12.5\r\nq = 5");
  ModelState.EquationsCompiled = false;
  CompileEquations(false, true);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  QuietArraysWindow arrays;
  ShowArraysTable(false, arrays);
  ASSERT_NE(Form(kArraysTableKind), nullptr);
  const std::string arr = Path("arr.txt");
  EXPECT_EQ(Run("SAVEARR " + arr + "\r\n"), std::vector<std::string>{"Saving Arrays Table to file " + arr});
  EXPECT_EQ(Read(arr), "X[i]\r\n 1.10000E+0001\r\n 1.25000E+0001\r\n");
  FreeArraysTable(arrays);
  ModelState.Preferences.UseArraysWindow = savedPreference;
}

// What SAVELOOK writes, the program reads: the text form and the ".LKT"
// form chosen by the name (both were once the table's plain text, which
// LOOKUP refused as "Error reading Lookup file"), by the equations' LOOKUP
// and by OPENLOOK; APPEND adds rows as text.
TEST_F(MacroTableCommandsTest, WhatSaveLookWritesLookupAndOpenLookRead) {
  ASSERT_EQ(Line("NEWLOOK Steam ROWS 2 COLS 2"), 0);
  ASSERT_EQ(Line("LOOKUP['Steam',1,1]=3"), 0);
  ASSERT_EQ(Line("LOOKUP['Steam',2,2]=4.25"), 0);
  for (const char* name : {"round.txt", "round.lkt", "ROUND.LKT", "round.csv"}) {
    SCOPED_TRACE(name);
    const std::string file = Path(name);
    CoreState.CalcErrorCode = 0;
    ASSERT_EQ(Line("SAVELOOK Steam " + file), 0);
    editor.SetText("a = Lookup('" + file + "', 1, 1)\r\nb = Lookup('" + file + "', 2, 2)");
    ModelState.EquationsCompiled = false;
    CompileEquations(false, false);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
    EXPECT_EQ(ModelState.MainProgramUnit->Variable(FindVariable("a"))->Value, 3.0L);
    EXPECT_EQ(ModelState.MainProgramUnit->Variable(FindVariable("b"))->Value, 4.25L);
    ASSERT_EQ(Line("OPENLOOK " + file), 0) << CoreState.MessageText;
    EXPECT_EQ(Cell(kLookupTableKind, 2, 2), 4.25L);
  }
}

// SAVELOOK's text and CSV forms keep every digit: a value that nine
// significant digits do not tell exactly (a third, a tenth, pi, values far
// from 1) reads back as the very 10-byte real it was, under a decimal
// point or comma, while a value nine digits tell keeps the files' form.
TEST_F(MacroTableCommandsTest, SaveLookKeepsTheValuesExactly) {
  const std::vector<Extended> values = {1.0L / 3.0L, 0.1L, 3.14159265358979323846264L, -2.0L / 3.0L * 1E-300L,
                                        9.87654321012345678E+250L, 2.5L, 1.0L + 0x1p-63L, -7.0L / 9.0L * 1E+4000L};
  int n = 0;
  for (const char separator : {'.', ','}) {
    SetDecimalSeparator(separator);
    for (const char* extension : {".txt", ".csv"}) {
      const std::string table = "Exact" + std::to_string(++n);
      const std::string name = "file" + std::to_string(n) + extension;
      SCOPED_TRACE(name + " " + separator);
      CoreState.CalcErrorCode = 0;
      ASSERT_EQ(Line("NEWLOOK " + table + " ROWS 8 COLS 1"), 0);
      TTableColumnRecord* column = ColumnAtPosition(Form(kLookupTableKind)->Columns, 1);
      ASSERT_NE(column, nullptr);
      for (size_t r = 0; r < values.size(); ++r) column->SetCell(int32_t(r + 1), values[r]);
      const std::string file = Path(name);
      ASSERT_EQ(Line("SAVELOOK " + table + " " + file), 0);
      std::ifstream in(file, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find(separator == '.' ? "2.50000000E+00" : "2,50000000E+00"), std::string::npos) << text;
      ASSERT_EQ(Line("OPENLOOK " + file), 0) << CoreState.MessageText;
      for (size_t r = 0; r < values.size(); ++r) EXPECT_EQ(Cell(kLookupTableKind, 1, int32_t(r + 1)), values[r]) << r;
    }
  }
  SetDecimalSeparator('.');
}

TEST_F(MacroTableCommandsTest, SaveSolWritesTheSolutionAndAppends) {
  const std::string file = Path("sol.txt");
  editor.SetText("x = 3\r\ny = 2*x");
  EXPECT_EQ(Run("SOLVE\r\nSAVESOL " + file + "\r\nSAVESOL " + file + " APPEND\r\n"),
            (std::vector<std::string>{"Solving ", "Saving Solution Window to file " + file,
                                      "Saving Solution Window to file " + file}));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // Each save: one line per variable and one empty line; y = 2 x = 6.
  EXPECT_EQ(Read(file), "x=3\r\ny=6\r\n\r\nx=3\r\ny=6\r\n\r\n");
  // Without APPEND the file is replaced.
  EXPECT_EQ(Line("SAVESOL " + file), 0);
  EXPECT_EQ(Read(file), "x=3\r\ny=6\r\n\r\n");
}


// A writer that cannot write its file stops the run with the message it
// showed, so nothing after it runs and the run's caller (the data exchange
// that answers for it) sees the failure; the Macro window's run selects the
// line without showing the message again.
TEST_F(MacroTableCommandsTest, AWriterThatCannotWriteStopsTheRunWithItsMessage) {
  TenRunTable();
  ASSERT_EQ(Line("NEWLOOK Steam ROWS 2 COLS 1"), 0);
  editor.SetText("y = 2*P\r\nP = 3");
  ASSERT_EQ(Line("SOLVE"), 0);
  // A folder that does not exist: no writer can put its file there.
  const std::string missing = Path("missing_folder") + "/out.txt";
  const std::string after = Path("after.txt");
  const std::string lines[] = {
      "SAVESOL " + missing,
      "SAVETABLE 'Table 1' " + missing,
      "SAVELOOK Steam " + missing,
      "SAVE " + Path("missing_folder") + "/doc.voq",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    platform.alerts.clear();
    const std::vector<std::string> log = Run(line + "\r\nSAVESOL " + after + "\r\n");
    // The document writer stops with its own error number, the others with
    // the text they showed.
    EXPECT_GT(CoreState.CalcErrorCode, 0);
    // The writer said why; the run stopped with those words.
    ASSERT_EQ(platform.alerts.size(), 1u);
    ASSERT_FALSE(log.empty());
    std::string logged;
    for (const std::string& entry : log) logged += entry + "\n";
    const std::string& shown = platform.alerts[0].text;
    EXPECT_NE(logged.find("*** Error *** " + shown.substr(0, shown.find('\n'))), std::string::npos) << logged;
    EXPECT_FALSE(fs::exists(after)) << "the line after the failure ran";

    // From the Macro window: the line is selected, the message shown once.
    tables.WindowLines = {line, "SAVESOL " + after};
    tables.Selected.clear();
    platform.alerts.clear();
    RunMacro(kMacroWindowSource, false);
    CoreState.MacroPlayingFromWindow = false;
    EXPECT_GT(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(tables.Selected, std::vector<int32_t>{0});
    EXPECT_EQ(platform.alerts.size(), 1u);
    EXPECT_FALSE(fs::exists(after));
  }
  // A single line, as the data exchange runs one: its error is left set.
  platform.alerts.clear();
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Line("SAVESOL " + missing), 100);
  EXPECT_EQ(CoreState.MessageText, platform.alerts.at(0).text);
}

}  // namespace
}  // namespace voq::testing
