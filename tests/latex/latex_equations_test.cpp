// The Equations section of the LaTeX report: Equations texts in, the
// section's lines out.
#include <gtest/gtest.h>

#include <sstream>
#include <new>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "latex/latex_equations.h"
#include "latex/latex_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

class LatexEquations : public testing::Test {
 protected:
  void SetUp() override { SetEquationsEditor(&editor_); }
  void TearDown() override { SetEquationsEditor(nullptr); }

  // The section written for text (lines joined by CR LF, as the editor holds them).
  std::string Section(const std::string& text) {
    editor_.SetText(text);
    std::ostringstream out;
    LatexReportContext context(out, options);
    context.Color = options.Color;
    WriteEquationsSection(context);
    return out.str();
  }

  TLatexReportOptions options;
  InMemoryEquationsEditor editor_;
};

// The indentation steps of each numbered equation, in order: the "\I "
// between "\begin{equation}" and its label.
std::vector<int> Steps(const std::string& section) {
  std::vector<int> steps;
  std::istringstream in(section);
  std::string line;
  bool opened = false;
  while (std::getline(in, line)) {
    if (opened) {
      int n = 0;
      for (size_t p = 0; line.compare(p, 3, "\\I ") == 0; p += 3) ++n;
      steps.push_back(n);
    }
    opened = line == "\\begin{equation}";
  }
  return steps;
}

// A comment after an equation stays in its environment; its units bracket
// joins the equation. The expected lines are worked out by hand from the
// reading rules: " \rm " + " \   \left[" + "m/s" + " \right]" behind "x = 5 ".
TEST_F(LatexEquations, CommentAfterAnEquation) {
  const std::string text = "x = 5 \"[m/s]  velocity\"\r\n";
  EXPECT_EQ(Section(text),
            "\\subsection*{Equations}\n"
            "\\begin{equation}\n"
            "\\label{VOQ Eqn:1}x = 5  \\rm  \\   \\left[m/s \\right]\n"
            "\\mbox{\\I   velocity}\n"
            "\\end{equation}\n"
            "\n");
  options.CommentsOnNewLine = true;
  EXPECT_EQ(Section(text),
            "\\subsection*{Equations}\n"
            "\\begin{equation}\n"
            "\\label{VOQ Eqn:1}x = 5  \\rm  \\   \\left[m/s \\right]\n"
            "\\end{equation}\n"
            "\\rm   velocity\n"
            "\n");
  // Units with a hyphen keep it upright outside the math; an emphasised
  // comment is bold and, with Color, in the second comment colour.
  options.CommentsOnNewLine = false;
  options.Color = true;
  ModelState.Preferences.CommentColor2 = 4;
  const std::string coloured = Section("h = 3 \"[kJ/kg-K]!hot\"\r\n");
  EXPECT_NE(coloured.find("\\left[kJ/kg \\mbox{-}K \\right]"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("{\\color{" + LatexColourName(4) + "} \\mbox{\\I \\bf hot}}"), std::string::npos)
      << coloured;
  ModelState.Preferences = TPreferencesRecord();
}

TEST_F(LatexEquations, StatementSeparator) {
  options.OneEquationPerLine = false;
  const std::string joined = Section("a = 1; b = 2\r\n");
  EXPECT_NE(joined.find("\\label{VOQ Eqn:1}a = 1; \\I  b = 2\n"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("Eqn:2"), std::string::npos);
  options.OneEquationPerLine = true;
  const std::string split = Section("a = 1; b = 2\r\n");
  EXPECT_NE(split.find("\\label{VOQ Eqn:1}a = 1\n"), std::string::npos) << split;
  EXPECT_NE(split.find("\\label{VOQ Eqn:2}b = 2\n"), std::string::npos) << split;
}

TEST_F(LatexEquations, ContinuationDirectiveAndComments) {
  const std::string out = Section(
      "a = b + &\r\n c\r\n$TabStops 0.5 in\r\n\"!Important note\"\r\n{skipped {nested} too}d=3\r\n"
      "\"two\r\nlines\"\r\n");
  EXPECT_EQ(out,
            "\\subsection*{Equations}\n"
            "\\begin{displaymath} a = b + \n"
            "\\end{displaymath}\n"
            "\\begin{equation}\n"
            "\\I \\label{VOQ Eqn:2}c\n"
            "\\end{equation}\n"
            "\\begin{verbatim}\n"
            "$TabStops 0.5 in\n"
            "\\end{verbatim}  \n"
            "\\vspace{0.10in}\n"
            "\\noindent\n"
            "\\bf Important note\n"
            "\\begin{equation}\n"
            "\\label{VOQ Eqn:3}d=3\n"
            "\\end{equation}\n"
            "\n"
            "\\vspace{0.10in}\n"
            "\\noindent\n"
            "\\rm two\\newline lines\n"
            "\n");
  // Without line numbers every equation is unnumbered; the third still counts.
  options.LineNumbers = false;
  const std::string plain = Section("a=1\r\nb=2\r\n");
  EXPECT_EQ(plain.find("\\begin{equation}"), std::string::npos);
  EXPECT_NE(plain.find("\\begin{displaymath} b=2\n\\end{displaymath}"), std::string::npos) << plain;
}

// An unterminated brace comment swallows the rest; an unterminated quoted
// comment runs to the end of the text and is still written.
TEST_F(LatexEquations, UnterminatedComments) {
  EXPECT_EQ(Section("a=1\r\n{open\r\nb=2\r\n"),
            "\\subsection*{Equations}\n\\begin{equation}\n\\label{VOQ Eqn:1}a=1\n\\end{equation}\n\n");
  const std::string quoted = Section("\"open\r\nb=2");
  EXPECT_NE(quoted.find("\\rm open\\newline b=2\n"), std::string::npos) << quoted;
  EXPECT_EQ(quoted.find("Eqn:"), std::string::npos);
  // A backslash in a comment is a symbol, never a LaTeX command.
  const std::string slash = Section("\"a\\b\"\r\n");
  EXPECT_NE(slash.find("\\rm a $\\backslash$ b\n"), std::string::npos) << slash;
}

struct IndentCase {
  const char* name;
  std::string text;
  std::vector<int> steps;  // of each equation, by hand from the blocks open around it
};

class LatexIndentation : public LatexEquations, public testing::WithParamInterface<IndentCase> {};

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string NestedIfs(int depth, bool withElse) {
  std::string text = "FUNCTION f(x)\r\n";
  for (int k = 1; k <= depth; ++k) text += "IF (x > " + std::to_string(k) + ") THEN\r\n";
  text += "f = 1\r\n";
  if (withElse) text += "ELSE\r\nf = 2\r\n";
  for (int k = 1; k <= depth; ++k) text += "ENDIF\r\n";
  return text + "END\r\n";
}

std::vector<int> NestedSteps(int depth, bool withElse) {
  std::vector<int> steps{0};
  for (int k = 1; k <= depth; ++k) steps.push_back(k);  // body step + open THENs
  steps.push_back(depth + 1);
  if (withElse) {
    steps.push_back(depth);  // ELSE stands at its IF's depth
    steps.push_back(depth + 1);
  }
  for (int k = depth; k >= 1; --k) steps.push_back(k);  // each ENDIF at its IF's depth
  steps.push_back(0);
  return steps;
}

TEST_P(LatexIndentation, StepsFollowTheBlocks) {
  EXPECT_EQ(Steps(Section(GetParam().text)), GetParam().steps) << Section(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, LatexIndentation,
    testing::Values(
        IndentCase{"RepeatInProcedure",
                   Lines({"PROCEDURE p(x : y)", "i = 0", "REPEAT", "i = i + 1", "y = x", "UNTIL (i > 3)", "END",
                          "z = 1"}),
                   {0, 1, 1, 2, 2, 1, 0, 0}},
        IndentCase{"IfElseInFunction",
                   Lines({"FUNCTION f(x)", "IF (x < 0) THEN", "f = 0", "ELSE", "f = x", "ENDIF", "END"}),
                   {0, 1, 2, 1, 2, 1, 0}},
        // ENDIF alone is not END: the routine stays open after it.
        IndentCase{"EndIfIsNotEnd", Lines({"FUNCTION f(x)", "IF (x < 0) THEN", "f = 0", "ENDIF", "g = 1", "END"}),
                   {0, 1, 2, 1, 1, 0}},
        // A THEN with its statement on the same line opens no block.
        IndentCase{"OneLineIf", Lines({"FUNCTION f(x)", "IF (x < 0) THEN f = 0", "f = x", "END"}), {0, 1, 1, 0}},
        IndentCase{"Duplicate", Lines({"DUPLICATE i = 1,3", "x[i] = i", "END", "y = 1"}), {0, 1, 0, 0}},
        // Deeper than twelve IF levels each level keeps its own branch flag.
        IndentCase{"Nested14", NestedIfs(14, false), NestedSteps(14, false)},
        IndentCase{"Nested14WithElse", NestedIfs(14, true), NestedSteps(14, true)},
        // An ELSE with no open THEN belongs to nothing and changes nothing.
        IndentCase{"StrayElse", Lines({"PROCEDURE p(x : y)", "y = 1", "ELSE", "y = 2", "ENDIF", "y = 3", "END"}),
                   {0, 1, 1, 1, 1, 1, 0}}),
    [](const testing::TestParamInfo<IndentCase>& info) { return std::string(info.param.name); });

TEST_F(LatexEquations, BlankLineAfterRoutineAndLabels) {
  const std::string out = Section(Lines({"PROCEDURE p(x : y)", "y = x", "END", "a = 1", "b = 2"}));
  EXPECT_NE(out.find("\\K{end}\n\\end{equation}\n\\vspace{0.1 in}\n\\begin{equation}\n\\label{VOQ Eqn:4}a = 1"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\\K{procedure}"), std::string::npos);
  EXPECT_NE(out.find("\\label{VOQ Eqn:3}"), std::string::npos);
}

class ThrowingEditor : public InMemoryEquationsEditor {
 public:
  std::string GetText() const override { throw std::bad_alloc(); }
};

TEST_F(LatexEquations, NoMemoryForTheText) {
  ThrowingEditor editor;
  SetEquationsEditor(&editor);
  ScriptedPlatform platform;
  ScopedPlatform scoped{platform};
  CoreState.CalcErrorCode = 0;
  std::ostringstream out;
  LatexReportContext context(out, options);
  WriteEquationsSection(context);
  EXPECT_EQ(out.str(), "\\subsection*{Equations}\n");
  EXPECT_EQ(CoreState.CalcErrorCode, 75);
  ASSERT_EQ(platform.alerts.size(), 1u);
  EXPECT_EQ(platform.alerts[0].text, "There is not enough memory to complete this operation.  Sorry...");
  CoreState.CalcErrorCode = 0;
}

}  // namespace
}  // namespace voq
