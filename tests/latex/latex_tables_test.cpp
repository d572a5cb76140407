// The table sections of the LaTeX report over table windows built as the
// program builds them: chunks of the column count, the name and units rows,
// blank and entered cells, the Sum row, the integral table's chosen tabs,
// and the windows showing again what they showed before the report.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "latex/latex_tables.h"
#include "latex/latex_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "session/program_start.h"
#include "session/session_state.h"
#include "tables/arrays_table.h"
#include "tables/table_fixture.h"
#include "tables/table_runs.h"

namespace voq {
namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

class LatexTables : public testing::TableTest {
 protected:
  void TearDown() override {
    ModelState.Preferences = TPreferencesRecord();
    SessionState.PrintSelection.fill(false);
    TableTest::TearDown();
  }
  std::string Write(int32_t kind) {
    std::ostringstream out;
    LatexReportContext context(out, options);
    context.Color = options.Color;
    WriteTables(kind, context);
    return out.str();
  }
  // Ten variables a..j and a parametric table over them of two runs; cell
  // (r, c) holds 10 c + r, entered in column 1.
  TTableForm* TenColumns() {
    CompileOnly("a=b+c+d+e+f+g+h+i+j\r\n");
    TTableForm* form = MakeParametric({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 2);
    for (int32_t c = 1; c <= 10; ++c)
      for (int32_t r = 1; r <= 2; ++r) form->SetmyCell(0, 1, 10.0L * c + r, r, c, c == 1 ? 1 : 0);
    (*TablesState.TableLists[1])[0]->PrintSelected = 1;
    return form;
  }
  TLatexReportOptions options;
};

TEST_F(LatexTables, WideTableSplitsIntoChunksOfTheColumnCount) {
  TenColumns();
  const std::string out = Write(1);
  EXPECT_EQ(Count(out, "\\subsection*{"), 1u) << out;
  EXPECT_EQ(Count(out, "\\begin{longtable}"), 2u);
  EXPECT_NE(out.find("\\begin{longtable}{c|cccccccc}\nRun & $a$ & $b$ & $c$ & $d$ & $e$ & $f$ & $g$ & $h$ \\\\\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\\cline{1-9}\n1 & 11 & 21"), std::string::npos) << out;
  // The second chunk: columns 9 and 10, rows ending in " \\" except the last.
  EXPECT_NE(out.find("\\begin{longtable}{c|cc}\nRun & $i$ & $j$ \\\\\n & $\\rm $ & $\\rm $ \\\\\n\\cline{1-3}\n"
                     "1 & 91 & 101 \\\\\n2 & 92 & 102\n\\end{longtable}\n"),
            std::string::npos)
      << out;
  // The saved copy of the print flag follows the flag.
  EXPECT_EQ((*TablesState.TableLists[1])[0]->PrintSelectedSaved, 1);
}

TEST_F(LatexTables, BlankCellsSumRowAndEnteredStyle) {
  TTableForm* form = TenColumns();
  FindColumn(form->Columns, 3)->SetCell(2, BlankValue);
  options.ParametricColumns = 4;
  ModelState.Preferences.TableSumRow = 1;
  for (int32_t c = 1; c <= 10; ++c) form->FillSumAvg(c);
  ModelState.Preferences.EnteredTableStyle = 1;  // bold
  std::string out = Write(1);
  // A blank cell is one blank between its separators.
  EXPECT_NE(out.find("2 & \\bf 12 \\rm & 22 &   & 42 \\\\\n"), std::string::npos) << out;
  // The Sum row closes each chunk, without a row end after it.
  // Column 1 sums 11 + 12, column 3 holds 31 alone.
  EXPECT_NE(out.find("\nSum &23 & 43 & 31 & 83\n\\end{longtable}"), std::string::npos) << out;
  EXPECT_NE(out.find(" \\\\\nSum &" ), std::string::npos);
  EXPECT_EQ(Count(out, "Sum &"), 3u);  // chunks of 4, 4 and 2 columns
  EXPECT_EQ(out.find("Sum & \\bf"), std::string::npos) << "the Sum row is not styled";
  // With Color the entered cells take the entered colour too.
  options.Color = true;
  ModelState.Preferences.EnteredTableColor = 2;
  out = Write(1);
  EXPECT_NE(out.find("1 & {\\color{" + LatexColourName(2) + "} \\bf 11 \\rm} & "), std::string::npos) << out;
}

TEST_F(LatexTables, LookupColumnUnitsFromTheTitle) {
  TTableForm* form = MakeLookup(2, 2, "Speeds");
  FindColumn(form->Columns, 1)->Name = "v\r[m/s]";
  FindColumn(form->Columns, 2)->Name = "p";
  form->SetmyCell(0, kLookupTableKind, 3.5L, 1, 1, 1);
  form->MultipleTableRefresh();
  (*TablesState.TableLists[2])[0]->PrintSelected = 1;
  const std::string out = Write(2);
  EXPECT_NE(out.find("\\subsection*{Speeds}\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Row & $v$ & $p$ \\\\\n & $\\rm m/s$ & $\\rm  $ \\\\\n"), std::string::npos) << out;
  // Lookup cells are never entered cells: no style even with it set.
  EXPECT_NE(out.find("1 & 3.5 &   \\\\\n"), std::string::npos) << out;
  // A table whose print flag is clear is not written.
  (*TablesState.TableLists[2])[0]->PrintSelected = 0;
  EXPECT_EQ(Write(2), "");
}

TEST_F(LatexTables, TheShownParametricTableIsShownAgain) {
  TTableForm* form = TenColumns();
  form->DuplicateTable();
  ASSERT_EQ(TablesState.TableLists[1]->size(), 2u);
  ASSERT_TRUE(form->SwitchToTab(1));
  (*TablesState.TableLists[1])[1]->Name = "Second";
  form->SetmyCell(0, 1, 555, 1, 1, 1);
  form->TableName = "Second";
  (*TablesState.TableLists[1])[0]->PrintSelected = 1;
  (*TablesState.TableLists[1])[1]->PrintSelected = 0;
  const std::string out = Write(1);
  EXPECT_NE(out.find("1 & 11 &"), std::string::npos) << out;
  EXPECT_EQ(out.find("555"), std::string::npos);
  EXPECT_EQ(form->TabIndex, 1);
  EXPECT_EQ(form->TableName, "Second");
  EXPECT_EQ(FindColumn(form->Columns, 1)->Cell(1), 555);
}

// k t integrated over [0, 1] in three runs k = 1, 2, 3: at t = 0.5 the
// integral is k 0.5^2 / 2 = 0.125 k.
TEST_F(LatexTables, OnlyTheChosenIntegralTabs) {
  CompileOnly("$IntegralTable t:0.5 y\r\ny = INTEGRAL(k*t, t, 0, 1, 0.1)");
  TTableForm* parametric = MakeParametric({"k", "y"}, 3);
  for (int32_t r = 1; r <= 3; ++r) parametric->SetmyCell(0, 1, r, r, 1, 1);
  RunSolveTable();
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TTableForm* integral = TablesState.TableForms[kIntegralTableKind].get();
  ASSERT_NE(integral, nullptr);
  ASSERT_TRUE(integral->SwitchToTab(1));
  SessionState.PrintSelection[1] = true;
  SessionState.PrintSelection[3] = true;
  const std::string out = Write(kIntegralTableKind);
  EXPECT_NE(out.find("\\subsection*{Integral Table: Run 1}"), std::string::npos) << out;
  EXPECT_NE(out.find("\\subsection*{Integral Table: Run 3}"), std::string::npos) << out;
  EXPECT_EQ(out.find("Run 2"), std::string::npos) << out;
  EXPECT_NE(out.find("2 & 0.5 & 0.125"), std::string::npos) << out;
  EXPECT_NE(out.find("2 & 0.5 & 0.375"), std::string::npos) << out;
  // The window still shows run 2.
  EXPECT_EQ(integral->TabIndex, 1);
  EXPECT_NEAR(double(ColumnAtPosition(integral->Columns, 2)->Cell(2)), 0.25, 1e-12);
}

// The Arrays table: rows by first index, units from the column titles, a
// string column's texts with LaTeX's specials escaped, and "$" of a string
// array's name escaped in its heading.
TEST_F(LatexTables, ArraysTable) {
  const uint8_t saved = ModelState.Preferences.UseArraysWindow;
  ModelState.Preferences.UseArraysWindow = 1;
  editor.SetText("S$[1] = 'a_1 & b'\r\nS$[2] = 'two'\r\nL[1] = 2\r\nL[2] = 3.5\r\n");
  ModelState.EquationsCompiled = false;
  ModelState.CheckOnlyMode = false;
  CompileEquations(false, true);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  ModelState.MainProgramUnit->Variable(VariableIndex("L[1]"))->Units = "m";
  ArraysTableWindow window;
  ShowArraysTable(false, window);
  ASSERT_NE(TablesState.TableForms[kArraysTableKind], nullptr);
  const std::string out = Write(kArraysTableKind);
  FreeArraysTable(window);
  ModelState.Preferences.UseArraysWindow = saved;
  EXPECT_NE(out.find("\\subsection*{Arrays}\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Row & $L_{i}$ & $S\\$_{i}$ \\\\\n & $\\rm m$ & $\\rm  $ \\\\\n\\cline{1-3}\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("1 & 2 & a\\_1 \\& b \\\\\n2 & 3.5 & two\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace voq
