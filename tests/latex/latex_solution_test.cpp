// The Solution section of the LaTeX report, from models solved by the
// engine: the cells, their layout in rows, colours, highlights and units,
// the module, routine and uncertainty tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/calc_state.h"
#include "latex/latex_solution.h"
#include "latex/latex_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "output/format_codes.h"
#include "output/solution_listing.h"
#include "platform/host.h"
#include "session/compile_driver.h"
#include "session/session_state.h"
#include "session/uncertainty.h"

namespace voq {
namespace {

class LatexSolution : public testing::Test {
 protected:
  void TearDown() override {
    ModelState.Preferences = TPreferencesRecord();
    ModelState.UncertaintyMode = false;
    SessionState.UncertaintySettings = TUncertaintySettingsRecord();
  }
  void Solve(const std::string& text) {
    Equations().SetText(text);
    ModelState.CheckOnlyMode = false;
    CompileEquations(false, true);
    ASSERT_LE(CoreState.CalcErrorCode, 0) << text;
    ActivateSolution(SolutionState(), 0);
  }
  TVariableRecord* Var(const std::string& name) {
    TProgramUnitRecord* u = ModelState.MainProgramUnit;
    for (int32_t k = 1; k <= u->VariableCount; ++k)
      if (u->Variable(k) != nullptr && u->Variable(k)->Name == name) return u->Variable(k);
    return nullptr;
  }
  int32_t IndexOf(const std::string& name) {
    for (int32_t k = 1; k <= ModelState.MainProgramUnit->VariableCount; ++k)
      if (ModelState.MainProgramUnit->Variable(k)->Name == name) return k;
    return 0;
  }
  std::string Section() {
    std::ostringstream out;
    LatexReportContext context(out, options);
    context.Color = options.Color;
    WriteSolutionSection(context);
    return out.str();
  }
  TLatexReportOptions options;
};

// Five shown variables in two columns: two full rows and a last row of one
// cell; a cell is followed by " & " inside a row, by " \\" at a row's end,
// and by nothing after the last.
TEST_F(LatexSolution, CellsFillRowsOfTheColumnCount) {
  ModelState.Preferences.ShowLocalVariables = 0;
  Solve("a=1\r\nb=2\r\nc=3\r\nd=4\r\ne=5\r\n");
  EXPECT_EQ(Section(),
            "\\subsection*{Solution}\n"
            "\\setlength\\LTleft{0pt}\n"
            "\\setlength\\LTright{0pt}\n"
            "\\begin{longtable}{ll}\n"
            "${a=1 \\rm}$ & \n"
            "${b=2 \\rm}$ \\\\\n"
            "${c=3 \\rm}$ & \n"
            "${d=4 \\rm}$ \\\\\n"
            "${e=5 \\rm}$\n"
            "\\end{longtable}\n");
  options.SolutionColumns = 3;
  const std::string three = Section();
  EXPECT_NE(
      three.find("{lll}\n${a=1 \\rm}$ & \n${b=2 \\rm}$ & \n${c=3 \\rm}$ \\\\\n${d=4 \\rm}$ & \n${e=5 \\rm}$\n\\end"),
      std::string::npos)
      << three;
}

TEST_F(LatexSolution, HiddenAndArrayVariablesAreLeftOut) {
  ModelState.Preferences.ShowLocalVariables = 0;
  Solve("X[1]=1\r\nX[2]=2\r\nh=3\r\nk=4\r\n");
  Var("k")->DisplayCode = 0;
  std::string out = Section();
  EXPECT_NE(out.find("X[1]=1"), std::string::npos) << out;
  EXPECT_EQ(out.find("k="), std::string::npos) << out;
  ModelState.Preferences.UseArraysWindow = 1;
  out = Section();
  EXPECT_EQ(out.find("X["), std::string::npos) << out;
  EXPECT_NE(out.find("{l}\n${h=3 \\rm}$\n\\end{longtable}") == std::string::npos ? out.find("${h=3 \\rm}$\n\\end")
                                                                                 : 0,
            std::string::npos)
      << out;
}

struct CellCase {
  const char* name;
  int32_t code;  // display code: text colour x 100 + highlight colour x 10 + style
  const char* units;
  bool color;
  std::string expected;
};

class LatexCells : public testing::TestWithParam<CellCase> {};

// The cells worked out by hand from the cell rules: the opening and closing
// by highlight style, the colour box only with Color, units in brackets
// with an upright hyphen, in blue with Color.
TEST_P(LatexCells, Cell) {
  const CellCase& c = GetParam();
  TLatexReportOptions options;
  std::ostringstream out;
  LatexReportContext context(out, options);
  context.Color = c.color;
  WriteVariableCell("h", c.code, false, 0, c.units, TDisplayFormat{kStyleFixed, 1}, 3, context);
  EXPECT_EQ(out.str(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, LatexCells,
    testing::Values(CellCase{"Plain", 1, "", false, "${h=3.0 \\rm}$"},
                    CellCase{"BoldOnYellowWithoutColor", 13, "", false, "$\\bf{h=3.0 \\rm}$"},
                    CellCase{"BoldOnYellowInColor", 13, "", true,
                             "\\colorbox{" + LatexHighlightColour(1) + "}{$\\bf{h=3.0 \\rm}$}"},
                    CellCase{"Underline", 2, "", false, "$\\underline{h=3.0 \\rm}$"},
                    CellCase{"Box", 4, "", false, "\\fbox{$h=3.0 \\rm$}"},
                    CellCase{"BoxOnSilverInColor", 24, "", true,
                             "\\colorbox{" + LatexHighlightColour(2) + "}{\\fbox{$h=3.0 \\rm$}}"},
                    CellCase{"RedText", 201, "", true, "${h={\\color{red}3.0} \\rm}$"},
                    CellCase{"RedTextWithoutColor", 201, "", false, "${h=3.0 \\rm}$"},
                    CellCase{"HyphenatedUnits", 1, "kJ/kg-K", false, "${h=3.0 \\rm\\left[kJ/kg \\mbox{-} K\\right]}$"},
                    CellCase{"UnitsInBlue", 1, "kJ/kg-K", true,
                             "${h=3.0 \\rm\\ {\\color{blue} \\left[kJ/kg \\mbox{-} K\\right]}}$"},
                    CellCase{"PowerInUnits", 1, "m^(2)", false, "${h=3.0 \\rm\\left[m^{(2)}\\right]}$"},
                    CellCase{"PercentUnits", 1, "%", false, "${h=3.0 \\rm\\left[\\%\\right]}$"}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// A string value is quoted text with "_" escaped; the "$" of its name too.
TEST_F(LatexSolution, StringVariable) {
  ModelState.Preferences.ShowLocalVariables = 0;
  Solve("s$ = 'a_b 50%'\r\n");
  const std::string out = Section();
  EXPECT_NE(out.find("${s\\$=\\SC{a\\_b 50\\%} \\rm}$"), std::string::npos) << out;
}

TEST(LatexVariableNames, MathForms) {
  // Subscripts and Greek letters as the rewrites give them; braces typed in
  // a name are dropped, $ % # & escaped.
  EXPECT_EQ(LatexVariableName("x"), "x");
  EXPECT_EQ(LatexVariableName("a{b}"), LatexVariableName("ab"));
  EXPECT_NE(LatexVariableName("p%").find("\\%"), std::string::npos);
  EXPECT_NE(LatexVariableName("alpha").find("\\alpha"), std::string::npos);
  EXPECT_NE(LatexVariableName("T_1").find("_{1}"), std::string::npos) << LatexVariableName("T_1");
}

TEST_F(LatexSolution, ModuleCalledTwiceGivesATablePerCall) {
  Solve("MODULE m(x : y)\r\ny = 2*x\r\nEND\r\nCALL m(1 : a)\r\nCALL m(2 : b)\r\n");
  TSolutionState& state = SolutionState();
  ASSERT_EQ(state.Tabs.size(), 2u);
  SetSolutionTabPrints(state, 1, true);
  const std::string out = Section();
  const size_t main = out.find("\\subsubsection*{Variables in Main program}");
  const size_t first = out.find("\\subsubsection*{Variables in Module m:1  (CALL m(1:a))}");
  const size_t second = out.find("\\subsubsection*{Variables in Module m:2  (CALL m(2:b))}");
  ASSERT_NE(main, std::string::npos) << out;
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(main, first);
  EXPECT_LT(first, second);
  // The main table holds a and b only; each call its own x and y.
  EXPECT_EQ(out.substr(main, first - main).find("x="), std::string::npos);
  EXPECT_NE(out.find("${x=1 \\rm}$ & \n${y=2 \\rm}$\n", first), std::string::npos) << out;
  EXPECT_NE(out.find("${x=2 \\rm}$ & \n${y=4 \\rm}$\n", second), std::string::npos) << out;
  // Without the tab's print flag only the main program is written.
  SetSolutionTabPrints(state, 1, false);
  EXPECT_EQ(Section().find("Module"), std::string::npos);
}

TEST_F(LatexSolution, RoutineTables) {
  Solve("PROCEDURE p(x : y, z)\r\ny := 2*x\r\nz := x + 1\r\nEND\r\nFUNCTION f(t)\r\nf := t*t\r\nEND\r\n"
        "CALL p(3 : a, b)\r\nc = f(4)\r\n");
  TSolutionState& state = SolutionState();
  ASSERT_GE(state.Tabs.size(), 3u);
  for (size_t t = 0; t < state.Tabs.size(); ++t) SetSolutionTabPrints(state, t, state.Tabs[t].Object < 0);
  const std::string out = Section();
  EXPECT_EQ(out.find("Main program"), std::string::npos) << out;
  EXPECT_NE(out.find("\\subsubsection*{Variables in Procedure p}"), std::string::npos) << out;
  EXPECT_NE(out.find("\\subsubsection*{Variables in Function f}"), std::string::npos) << out;
  EXPECT_NE(out.find("${y=6 \\rm}$"), std::string::npos) << out;
  EXPECT_NE(out.find("${z=4 \\rm}$"), std::string::npos) << out;
  EXPECT_NE(out.find("${f=16 \\rm}$"), std::string::npos) << out;
}

// y = 2 x with u(x) = 0.1 and u(y) = 0.2: the share of x is
// 100 (2 x 0.1)^2 / 0.2^2 = 100 %. With U = 0 every share is 0.00 %.
TEST_F(LatexSolution, UncertaintyTable) {
  Solve("x = 3\r\nw = 5\r\ny = 2*x + w\r\n");
  ModelState.UncertaintyMode = true;
  SessionState.UncertaintySettings.CalculatedVariable = IndexOf("y");
  SessionState.UncertaintySettings.MeasuredCount = 2;
  SessionState.UncertaintySettings.MeasuredVariables[1] = IndexOf("x");
  SessionState.UncertaintySettings.MeasuredVariables[2] = IndexOf("w");
  SessionState.UncertaintySettings.PartialDerivatives[1] = 2;
  SessionState.UncertaintySettings.PartialDerivatives[2] = 1;
  Var("x")->Uncertainty = 0.1L;
  Var("w")->Uncertainty = 0;
  Var("y")->Uncertainty = 0.2L;
  std::ostringstream out;
  LatexReportContext context(out, options);
  WriteUncertaintyTable(context);
  const std::string text = out.str();
  EXPECT_NE(text.find("\\begin{longtable}{lll}\n"
                      "Variable+Uncertainty & \\hspace{0.5in} Partial Derivative & \\hspace{0.5in} \\% of "
                      "Uncertainty \\\\\n${y=11\\pm 0.2 \\rm}$ \\\\\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("${x=3\\pm 0.1 \\rm}$ & \n\\hspace{0.5in}\n${{\\partial} y / {\\partial }x = 2 \\rm}$ & "
                      "\\hspace{0.5in}\n100.00 \\% \\\\\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("{\\partial }w = 1 \\rm}$ & \\hspace{0.5in}\n0.00 \\% \\\\\n"), std::string::npos) << text;
  // A relative uncertainty is a fraction of the value: 0.1 of 3 is 0.3.
  Var("x")->UncertaintyIsRelative = 1;
  Var("y")->Uncertainty = 0.6L;
  std::ostringstream relative;
  LatexReportContext relativeContext(relative, options);
  WriteUncertaintyTable(relativeContext);
  EXPECT_NE(relative.str().find("${x=3\\pm 0.3 \\rm}$"), std::string::npos) << relative.str();
  EXPECT_NE(relative.str().find("\n100.00 \\% \\\\\n"), std::string::npos) << relative.str();
  // No calculated uncertainty: 0.00 % for every measured variable.
  Var("y")->Uncertainty = 0;
  std::ostringstream zero;
  LatexReportContext zeroContext(zero, options);
  WriteUncertaintyTable(zeroContext);
  size_t shares = 0;
  for (size_t p = zero.str().find("0.00 \\%"); p != std::string::npos; p = zero.str().find("0.00 \\%", p + 1))
    ++shares;
  EXPECT_EQ(shares, 2u) << zero.str();
}

}  // namespace
}  // namespace voq
