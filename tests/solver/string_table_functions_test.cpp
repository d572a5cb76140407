// The string functions, TABLEVALUE and UNCERTAINTYOF, through the statement
// compiler and the evaluator: each statement "x = f(...)" is compiled from
// text and evaluated with x = 0, so the residual is minus the function's
// value. The compile forms are checked by their postfix code.
#include "solver/string_table_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "language/function_catalog.h"
#include "language/statement_compiler.h"
#include "language/store_fixture.h"
#include "model/parametric_table_access.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "solver/code_builder.h"
#include "solver/evaluator.h"
#include "solver/numeric_opcodes.h"

namespace voq {
namespace {

using namespace voq::testing;

// One Parametric table "Table 1" with columns X and Y (3 rows), and a
// second tab "Run B".
class FakeParametricTable : public ParametricTableAccess {
 public:
  // Tests set exists to false to reach the paths without a table: the two-argument call then fails
  // while compiling, the three-argument call only when it is evaluated.
  bool WindowExists() const override { return exists; }
  int32_t TableCount() const override { return 2; }
  std::string TableName(int32_t t) const override { return t == 1 ? "Table 1" : "Run B"; }
  int32_t RowCount() const override { return 3; }
  int32_t ColumnCount() const override { return 2; }
  int32_t TableColumnCount(int32_t) const override { return 2; }
  // Both tables share one layout: column 1 is X and every other number gives Y. The index is
  // looked up on each call, so it follows the variables the test has compiled so far.
  int32_t ColumnVariable(int32_t, int32_t c) const override {
    // Whatever the name lookup does to the error code is undone, so asking about a column cannot
    // show up as an error of the statement being evaluated.
    const int32_t saved = CoreState.CalcErrorCode;
    const int32_t i = FindVariable(c == 1 ? "X" : "Y");
    CoreState.CalcErrorCode = saved;
    return i;
  }
  // Table and row share one key, t * 100 + row, so row 2 of table 1 is 102; keys stay distinct
  // while rows are below 100. A cell that was never entered reads as BlankValue, which TABLEVALUE
  // reports as an empty cell.
  Extended CellValue(int32_t t, int32_t row, int32_t c) const override {
    auto it = cells.find({t * 100 + row, c});
    return it == cells.end() ? BlankValue : it->second;
  }
  bool exists = true;
  std::map<std::pair<int32_t, int32_t>, Extended> cells;
};

// CompileValue leaves its statement in ModelState.CurrentEquation and Evaluate runs whatever is
// there, so a compile must come first and a later one replaces the statement. Value and Text do
// both steps in that order.
class StringTableFunctionsTest : public LanguageStoreTest {
 protected:
  void SetUp() override {
    LanguageStoreTest::SetUp();
    InstallBuiltinFunctionCatalog();
    InstallNumericOpcodes();
    InstallStringTableFunctions();
    SetParametricTableAccess(&table);
  }
  void TearDown() override {
    // The table is a member of the fixture, so the program-wide pointer to it has to go before the
    // fixture does.
    SetParametricTableAccess(nullptr);
    ModelState.UncertaintyMode = false;
    LanguageStoreTest::TearDown();
  }
  bool CompileValue(const std::string& expression, const std::string& left = "x") {
    BeginTestPass();
    std::string text = left + " = " + expression;
    CompileStatement(text, kMaxStatementLength, TStatementPosition{});
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << "compiling " << expression;
    return CoreState.CalcErrorCode == 0;
  }
  // Holds only while the left variable is 0: with f = 5 the residual is 0 - 5 and the result 5,
  // but x = 2 would give 3. A failing evaluation comes back negated too, so the error tests call
  // EvaluateEquation themselves.
  long double Evaluate() { return -EvaluateEquation(ModelState.CurrentEquation, 0); }
  long double Value(const std::string& expression) {
    // NAN equals nothing, so a comparison with the result fails as well when the statement did not
    // compile.
    if (!CompileValue(expression)) return NAN;
    VarNamed("x")->Value = 0;
    return Evaluate();
  }
  // A string result, assigned to a string variable: its string index.
  std::string Text(const std::string& expression) {
    if (!CompileValue(expression, "s$")) return "(not compiled)";
    VarNamed("s$")->Value = 0;
    return StringConstText(static_cast<int32_t>(Evaluate()));
  }

  FakeParametricTable table;
};

TEST_F(StringTableFunctionsTest, StringFunctions) {
  EXPECT_EQ(Value("STRINGVAL(' 12.5 ')"), 12.5L);
  EXPECT_EQ(Text("STRING$(1/3)"), "0.3333");
  EXPECT_EQ(Text("CONCAT$('ab', 'cd')"), "abcd");
  EXPECT_EQ(Value("STRINGPOS('c', 'abcd')"), 3.0L);
  EXPECT_EQ(Value("STRINGPOS('x', 'abcd')"), 0.0L);
  // A start of 0 acts as 1 and does not shorten the count: both characters come back, not just
  // "a".
  EXPECT_EQ(Text("COPY$('abcdef', 0, 2)"), "ab");
  // Only two characters remain from position 5, so the count of 10 is cut to 2.
  EXPECT_EQ(Text("COPY$('abcdef', 5, 10)"), "ef");
  // Position 7 is just past the six characters: the result is empty.
  EXPECT_EQ(Text("COPY$('abcdef', 7, 1)"), "");
  EXPECT_EQ(Text("COPY$('abcdef', 2, -1)"), "");
  EXPECT_EQ(Value("STRINGLEN('hello')"), 5.0L);
  EXPECT_EQ(Value("STRINGLEN(500)"), 0.0L);  // outside the table: 0, no error
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Text("LOWERCASE$('MiXed')"), "mixed");
  EXPECT_EQ(Text("LOWERCASE$(900)"), "??");
}

// A result that differs from its argument only in case is a value of its
// own: the argument's entry keeps its text.
TEST_F(StringTableFunctionsTest, UpperCaseLeavesTheEntryOfItsArgumentAlone) {
  const int32_t abc = StringConstIndex("abc");
  ASSERT_TRUE(CompileValue("UPPERCASE$('abc')", "s$"));
  VarNamed("s$")->Value = 0;
  const long double upper = Evaluate();
  EXPECT_NE(upper, static_cast<long double>(abc));
  EXPECT_EQ(StringConstText(int32_t(upper)), "ABC");
  EXPECT_EQ(StringConstText(abc), "abc");
  // Looking up "ABC" must lead to the entry the function returned, so upper and lower case are
  // kept apart and no second "ABC" is made.
  EXPECT_EQ(upper, static_cast<long double>(StringConstIndex("ABC")));
}

TEST_F(StringTableFunctionsTest, StringValErrors) {
  CompileValue("STRINGVAL('12a')");
  EXPECT_EQ(EvaluateEquation(ModelState.CurrentEquation, 0), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgStringValConversion);
  EXPECT_EQ(GetMessageText(CoreState.CalcErrorCode), "The STRINGVAL function was unable to convert 12a into a number.");
  CoreState.CalcErrorCode = 0;
  // 700 is no string index, which gives a different error from a string that exists but is not a
  // number.
  CompileValue("STRINGVAL(700)");
  EXPECT_EQ(EvaluateEquation(ModelState.CurrentEquation, 0), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgStringValSyntax);
}

TEST_F(StringTableFunctionsTest, UncertaintyOf) {
  ASSERT_TRUE(CompileValue("UNCERTAINTYOF(c)"));
  // The variable's index follows its name as a hidden argument.
  EXPECT_EQ(Listing(), "x 6 c , 2 , #249 =");
  TVariableRecord* c = Var(2);
  c->Value = 200;
  c->Uncertainty = 0.01L;
  c->UncertaintyIsRelative = 1;
  Var(1)->Value = 0;
  EXPECT_EQ(Evaluate(), 0.0L);  // outside an uncertainty calculation
  ModelState.UncertaintyMode = true;
  // 0.01 * 200 is compared with a tolerance because 0.01 has no exact binary form. The absolute
  // case below returns the stored number itself and can be compared exactly.
  EXPECT_NEAR(static_cast<double>(Evaluate()), 2.0, 1E-15);  // 1 % of 200
  c->UncertaintyIsRelative = 0;
  EXPECT_EQ(Evaluate(), 0.01L);
  c->Uncertainty = BlankValue;
  EXPECT_EQ(Evaluate(), 0.0L);
  EXPECT_EQ(Compile("x = UNCERTAINTYOF(c, d)"), kMsgBuiltinArgumentCount);
}

TEST_F(StringTableFunctionsTest, TableValueCompileForms) {
  ASSERT_TRUE(CompileValue("TABLEVALUE('Table 1', 2, 'X')"));
  const int32_t tableName = StringConstIndex("Table 1");
  const int32_t columnName = StringConstIndex("X");
  // A column name is coded as 9000 plus its string index, so index 12 would be listed as 9012,
  // while a column number stands as written.
  EXPECT_EQ(Listing(), "x 'Table 1' 2 , " + std::to_string(9000 + columnName) + " , #252 =");
  // A column by number stays a number; #Y is a name.
  ASSERT_TRUE(CompileValue("TABLEVALUE('Table 1', 1, 2)"));
  EXPECT_EQ(Listing(), "x 'Table 1' 1 , 2 , #252 =");
  ASSERT_TRUE(CompileValue("TABLEVALUE('Run B', 3, #Y)"));
  EXPECT_EQ(Listing(), "x 'Run B' 3 , " + std::to_string(9000 + StringConstIndex("Y")) + " , #252 =");
  // Two arguments read the first table when the window exists.
  ASSERT_TRUE(CompileValue("TABLEVALUE(2, 'X')"));
  EXPECT_EQ(Listing(), "x 'Table 1' 2 , " + std::to_string(9000 + columnName) + " , #252 =");
  EXPECT_EQ(StringConstText(tableName), "Table 1");
  // Without the window there is no first table to fill in, so two arguments are too few.
  table.exists = false;
  EXPECT_EQ(Compile("x = TABLEVALUE(2, 'X')"), kMsgBuiltinArgumentCount);
}

TEST_F(StringTableFunctionsTest, TableValueReadsCells) {
  // Columns are named after variables of the main program.
  ASSERT_EQ(Compile("X = 1"), 0);
  ASSERT_EQ(Compile("Y = 2"), 0);
  // Row 2 of "Table 1", column X; the next line fills row 3 of "Run B", column Y.
  table.cells[{102, 1}] = 7.5L;
  table.cells[{203, 2}] = -4;
  struct Case {
    const char* call;
    long double value;
    int32_t error;
    const char* text;
  };
  // Valid rows are 1 to 3 and valid columns 1 to 2, so rows 0 and 4 and column 3 lie just outside.
  // 'table 1' and 'y' check that names match in either case.
  const Case cases[] = {
      {"TABLEVALUE('Table 1', 2, 'X')", 7.5L, 0, ""},
      {"TABLEVALUE('table 1', 2, 1)", 7.5L, 0, ""},
      {"TABLEVALUE('Run B', 3, 'y')", -4, 0, ""},
      {"TABLEVALUE('Table 1', 3, 'X')", 0, kMsgTableValueEmpty,
       "The cell referenced by the TableValue function does not have a value."},
      {"TABLEVALUE('Table 1', 4, 'X')", 0, kMsgTableValueRow, nullptr},
      {"TABLEVALUE('Table 1', 0, 1)", 0, kMsgTableValueRow, nullptr},
      {"TABLEVALUE('Table 1', 1, 'Z')", 0, kMsgTableValueColumn,
       "The last argument (Z) for the TableValue function must be a column number or the name of a variable in "
       "the Parametric table enclosed within single quotes."},
      {"TABLEVALUE('Table 1', 1, 3)", 0, kMsgTableValueColumn, nullptr},
      {"TABLEVALUE('Nope', 1, 1)", 0, kMsgParametricTableMissing, "Parametric table Nope does not exist."},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that an error expected in one does not count against the next.
    CoreState.CalcErrorCode = 0;
    const long double v = Value(c.call);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.call;
    if (c.error == 0) {
      EXPECT_EQ(v, c.value) << c.call;
    }
    if (c.text != nullptr && c.error != 0) {
      EXPECT_EQ(GetMessageText(c.error), c.text) << c.call;
    }
  }
  EXPECT_EQ(CoreState.MessageHelpContext, 6);
  // Code with only two values for the call is a syntax error.
  CoreState.CalcErrorCode = 0;
  TEquationRecord eq;
  // Built by hand because the compiler never emits this: it either fills in the table name or
  // refuses two arguments.
  CodeBuilder().Const(1).Const(1).Word(OpSeparator).Word(252).Word(OpEqual).Into(eq);
  EXPECT_EQ(EvaluateEquation(&eq, 0), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSyntaxError);
  table.exists = false;
  CoreState.CalcErrorCode = 0;
  // Three arguments still compile without a window; the error comes from the evaluation, so the
  // returned value is ignored.
  Value("TABLEVALUE('Table 1', 1, 1)");
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTableRequired);
  EXPECT_EQ(GetMessageText(CoreState.CalcErrorCode), "A Parametric table must exist to use this command.");
}

}  // namespace
}  // namespace voq
