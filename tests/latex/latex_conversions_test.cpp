// The report's text and expression rewrites: every input of the table below
// is rewritten by one step (or the short chain the equation writer runs) and
// compared with the LaTeX written out by hand; the same outputs are then
// typeset by pdflatex, so a rewrite that produces LaTeX that does not compile
// is caught too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "language/property_calls.h"
#include "language/statement_preparation.h"
#include "latex/latex_expressions.h"
#include "latex/latex_text.h"
#include "model/external_routines.h"
#include "model/model_state.h"
#include "model/routines.h"

namespace voq {
namespace {

// What the end of a line translation does with the placeholders the steps
// under test leave: argument braces, subscript commas, infinity, brackets.
std::string Finish(std::string text) {
  // A single pass copies characters one by one, so text put in for a placeholder is not scanned
  // again and characters without a case go through unchanged. Ordinary LaTeX therefore survives,
  // which lets the same function be applied to expected strings that may or may not hold
  // placeholders.
  std::string out;
  for (char c : text) {
    switch (c) {
      case kLatexArgumentOpen: out += '{'; break;
      case kLatexArgumentClose: out += '}'; break;
      // The separator is read when Finish runs, so the setting in force at that moment decides the
      // output: two subscript parts join as "1,2" under a decimal point and as "1;2" under a
      // decimal comma.
      case kLatexSubscriptComma: out += CoreState.ArgumentSeparator; break;
      case kLatexInfinity: out += "\\infty"; break;
      case kLatexBracket: out += '['; break;
      default: out += c;
    }
  }
  return out;
}

// The equation writer turns every parenthesis into \left( and \right) before
// the property, integral and sum rewrites run.
std::string LeftRight(const std::string& text) {
  // The blanks put around each delimiter are part of the result: "f(x)" becomes "f \left( x
  // \right) ". That is why expected strings built on this form carry blanks beside their
  // parentheses, some of them at the very end.
  std::string out;
  for (char c : text) {
    if (c == '(') {
      out += " \\left( ";
    } else if (c == ')') {
      out += " \\right) ";
    } else {
      out += c;
    }
  }
  return out;
}

using Rewrite = std::function<void(std::string&)>;

// One row of the example table. Step edits its argument in place, so callers hand it a copy of
// Input. Typesets has a default and stands last, so a row names it only to keep its output away
// from pdflatex.
struct TRewriteCase {
  const char* Label;
  Rewrite Step;
  std::string Input;
  std::string Expected;
  bool Typesets = true;  // the output is valid LaTeX math on its own
};

// Fixes the flag to true, the form for text that is already inside math: the rewrite adds no "$"
// of its own, as in "x_1_2" to "x_{1,2}".
Rewrite Math(void (*f)(std::string&, bool)) {
  return [f](std::string& t) { f(t, true); };
}
// Fixes the flag to false, the form for running comment text. The rewrite then has to open and
// close math itself, so "T_in is hot" becomes "T$_{in}$ is hot".
Rewrite Text(void (*f)(std::string&, bool)) {
  return [f](std::string& t) { f(t, false); };
}

// Every example input and output of the text and expression rewrites.
std::vector<TRewriteCase> RewriteCases() {
  const Rewrite greek = Math(LatexGreekLetters);
  const Rewrite powers = [](std::string& t) { LatexSuperscripts(t, true, false); };
  // The last flag also turns on superscripts written with a bar, so "X|star" becomes "X^{star}";
  // the powers step above leaves it off.
  const Rewrite named = [](std::string& t) { LatexSuperscripts(t, true, true); };
  const Rewrite subscripts = Math(LatexSubscripts);
  const Rewrite exponents = [](std::string& t) { LatexExponents(t, false); };
  // With the flag set the exponent is kept as typed inside a box, "3.2E-05" to "3.2\mbox{E-05}",
  // where the plain step writes a power of ten.
  const Rewrite boxed = [](std::string& t) { LatexExponents(t, true); };
  const Rewrite calls = LatexFunctionCalls;
  const Rewrite property = [](std::string& t) {
    t = LeftRight(t);
    LatexPropertyCalls(t);
  };
  const Rewrite integral = [](std::string& t) {
    t = LeftRight(t);
    // The second call runs only if the first reports success, so a line gets at most two calls.
    // The row with two integrals joined by "+" depends on it.
    if (LatexIntegral(t)) LatexIntegral(t);
  };
  // The order matters. Function calls go first and wrap the name, so "Sum(x, 3)" becomes
  // "\F{Sum}{(x, 3)}" and then gets its \left and \right. The sum step finds no index range there
  // and leaves that form standing, while "i=1, 10" supplies the limits of a real sum sign.
  const Rewrite sum = [](std::string& t) {
    LatexFunctionCalls(t);
    t = LeftRight(t);
    LatexSumProduct(t, "SUM");
    LatexSumProduct(t, "PRODUCT");
  };
  // Each row is label, step, input, expected and, optionally, Typesets. Both the comparison test
  // and the pdflatex test run these rows, so a new one must also compile or be marked false. In
  // the Convert(ft,m) row the literal is split after "\x1e" because a hex escape would otherwise
  // take in the "0" of 0.3048.
  return {
      {"name with a Greek prefix", greek, "alphabet", "alphabet"},
      {"lower-case Greek", greek, "alpha + beta = mu", "\\alpha + \\beta = \\mu"},
      {"Delta typed mixed case", greek, "Delta = 1", "{\\delta } = 1"},
      {"delta", greek, "delta = 1", "{\\delta } = 1"},
      {"DELTA capital", greek, "DELTA=1", "{\\Delta }=1"},
      {"Delta takes the word", greek, "DeltaP = 1", "{\\delta P} = 1"},
      {"DELTA at the end", greek, "y = DELTAT", "y = \\Delta T"},
      {"capital only where LaTeX has one", greek, "ETA + OMEGA", "\\eta + \\Omega"},
      {"gamma function", greek, "GAMMA_(x)", "\\Gamma(x)"},
      {"Greek inside a word", greek, "betabeta + thetas", "betabeta + thetas"},
      {"comment DELTAT", Text(LatexGreekLetters), "the DELTAT rise", "the ${\\Delta T}$ rise"},
      {"power with parentheses", powers, "a^(b+1)", "a^{b+1}"},
      {"repeated power", powers, "x^2^3", "x^{2}^{3}", false},  // LaTeX: double superscript
      {"power then operator", powers, "y = x^2 + 1", "y = x^{2} + 1"},
      {"named superscript", named, "X|star + X|plus_1", "X^{star} + X^{plus}_1"},
      {"comment power", [](std::string& t) { LatexSuperscripts(t, false, false); }, "area in m^2",
       "area in m$^{2}$"},
      {"two subscript parts", subscripts, "x_1_2", "x_{1,2}"},
      {"infinity", subscripts, "T_infinity", "T_{\\infty}"},
      {"underscore and blank removed", subscripts, "T_ 1", "T1"},
      {"subscript ends at an operator", subscripts, "T_in_1 = T_a[3]", "T_{in,1} = T_{a,3}"},
      {"comment subscript", Text(LatexSubscripts), "T_in is hot", "T$_{in}$ is hot"},
      {"array index", LatexArrayIndices, "x[i] + y[2]", "x_{i} + y_{2}"},
      {"two array indices", LatexArrayIndices, "x[1][2]", "x_{1,2}"},
      {"index in a string literal", LatexArrayIndices, "s = 'a[1]'", "s = 'a[1]'"},
      {"unit bracket", LatexArrayIndices, std::string("5 \\left") + kLatexBracket + "m \\right]",
       "5 \\left[m \\right]"},
      {"negative exponent", exponents, "2.5E-03", "2.5\\times 10^{-3}"},
      {"positive exponent", exponents, "1E+05", "1\\times 10^{5}"},
      {"lower-case e", exponents, "1e2", "1\\times 10^{2}"},
      {"two numbers", exponents, "Tube = 1E5 + 2E-2", "Tube = 1\\times 10^{5} + 2\\times 10^{-2}"},
      {"boxed", boxed, "3.2E-05", "3.2\\mbox{E-05}"},
      {"a name holding E", exponents, "x1E3", "x1E3"},
      {"a lone E", exponents, "E", "E"},
      {"accent", [](std::string& t) { LatexAccents(t, "_dot", "\\dot ", true); }, "m_dot = 2",
       "\\dot {m} = 2"},
      {"comment accent", [](std::string& t) { LatexAccents(t, "_bar", "\\bar", false); }, "v_bar is",
       "$\\bar{v}$ is"},
      {"italic names", LatexItalicNames, "mass_{in}", "\\V{mass} _{in}"},
      {"single letters stay", LatexItalicNames, "a + mass", "a + \\V{mass} "},
      {"commands stay", LatexItalicNames, "\\alpha + beta", "\\alpha + \\V{beta} "},
      {"ring a", Math(LatexRingA), "\xE5ngstr", "\\mbox{\\aa}ngstr"},
      {"quotient in parentheses", LatexFractions, "(a+b)/2", "\\frac {a+b}{ 2 }"},
      {"single letters", LatexFractions, "a/b", "a/b"},
      {"names", LatexFractions, "mass/vol", "\\V{mass}/\\V{vol}"},
      {"number over a sum", LatexFractions, "y = 2/(x+1)", "y = \\frac {2}{ x+1 }"},
      {"square root", calls, "sqrt(x+1)", "\\sqrt{(x+1)}"},
      {"sin after a letter", calls, "xsin(a)+sin(b)", "xsin(a)+\\sin{(b)}"},
      {"sinh not sin", calls, "sinh(x)", "\\sinh{(x)}"},
      {"arcsin not sin", calls, "arcsin(x)", "\\arcsin{(x)}"},
      {"nested calls", calls, "sqrt(exp(x))", "\\sqrt{(\\exp{(x)})}"},
      {"Bessel", calls, "BESSEL_J0(x)", "J_0 {(x)}"},
      {"built-in by name", calls, "Average(a,b)", "\\F{Average}{(a,b)}"},
      {"unit conversion", LatexUnitConversion, "Convert(ft,m)", " \\left\x1e" "0.3048\\ \\frac {m}{ft}\\right]"},
      {"a variable named Converted", LatexUnitConversion, "y = Converted + 1", "y = Converted + 1"},
      {"ConvertTemp is no Convert", LatexUnitConversion, "T = ConvertTemp(C,K,T1)", "T = ConvertTemp(C,K,T1)"},
      {"integral with limits", integral, "y = Integral(f, x, 0, 1)", "y = \\int_{0}^{1} f\\ dx "},
      {"integral without limits", integral, "y = Integral(f, x)", "y = \\int f\\ dx "},
      {"step count not shown", integral, "y = Integral(f, x, 0, 1, 0.1)", "y = \\int_{0}^{1} f\\ dx "},
      {"two integrals", integral, "y = Integral(f,x,0,1) + Integral(g,t,0,2)",
       "y = \\int_{0}^{1} f\\ dx  + \\int_{0}^{2} g\\ dt "},
      {"sum with limits", sum, "Sum(x[i], i=1, 10)", "{\\sum \\limits_{i=1}^{10} x[i] }"},
      {"sum without an index range", sum, "Sum(x, 3)", "\\F{Sum}{ \\left( x, 3 \\right) }"},
      {"product", sum, "Product(a[k], k=1, n)", "{\\prod \\limits_{k=1}^{n} a[k] }"},
      {"property call", property, "Enthalpy(Water, T=100, P=101.3)",
       "\\enthalpy \\left(\\F{Water}, T=100, P=101.3 \\right) "},
      {"property with an underscore", property, "T_crit(R134a_mh)", "\\tcrit \\left(\\F{R134a}_mh \\right) "},
      {"argument spacing", LatexSeparatorSpacing, "f(a,b,c)", "f(a,\\ b,\\ c)"},
  };
}

TEST(LatexRewritesTest, EachExampleGivesItsLatex) {
  for (const TRewriteCase& c : RewriteCases()) {
    // The step overwrites its argument; working on a copy leaves the original input for the
    // failure message.
    std::string text = c.Input;
    c.Step(text);
    // Both sides go through Finish, so an expected string may spell a placeholder either as the
    // raw character or as its final text.
    EXPECT_EQ(Finish(text), Finish(c.Expected)) << c.Label << ": " << c.Input;
  }
}

TEST(LatexRewritesTest, UserAndExternalFunctions) {
  auto* factorial = new TRoutineRecord;  // freed by the engine reset of the next test
  factorial->Name = "Factorial";
  auto* area = new TRoutineRecord;
  area->Name = "Area";
  // The function table is filled from index 1, and FunctionCount is the last index in use, not one
  // past it.
  ModelState.FunctionTable[1] = factorial;
  ModelState.FunctionTable[2] = area;
  ModelState.FunctionCount = 2;
  // This record lives on the stack and the global list only borrows its address, so the list has
  // to be emptied before the test returns.
  TExternalFunctionRecord external;
  external.Name = "CPMIX_SI";
  ModelState.ExternalFunctionList = &external;

  // Factorial is written as a postfix "!": a lone name loses its parentheses, but "n+1" keeps
  // them, since "n+1!" would mean something else. The external routine is stored as CPMIX_SI yet
  // called as CPMIX, and its name comes out with only the first letter in upper case.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"y = Factorial(n)", "y = n!"},
      {"y = Factorial(n+1)", "y = (n+1)!"},
      {"y = Area(r)", "y = \\F{Area}{(r)}"},
      {"y = CPMIX(a, b)", "y = \\F{Cpmix}{(a, b)}"},
  };
  for (const auto& [input, expected] : cases) {
    std::string text = input;
    LatexFunctionCalls(text);
    EXPECT_EQ(Finish(text), expected) << input;
  }
  // Drops the pointer to the local record before that record goes out of scope. The expectations
  // above do not return on failure, so this line is reached even when a case fails.
  ModelState.ExternalFunctionList = nullptr;
  ResetRoutineStore();
}

TEST(LatexRewritesTest, ConvertWithoutAFromUnitShowsTheFactorAndTheUnit) {
  std::string text = "x = Convert(,m)";
  LatexUnitConversion(text);
  text = Finish(text);
  // "x = " is four characters long, so position 4 means the bracket with the factor 1 directly
  // replaces the call.
  EXPECT_EQ(text.find(" \\left[1"), 4u) << text;
  EXPECT_NE(text.find("m \\right]"), std::string::npos) << text;
  // An empty source unit is accepted input here and must leave no error code behind.
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST(LatexRewritesTest, ConversionFactorsInExponentFormAndUnitsWithHyphens) {
  // 1 Btu/lb-R = 4186.8 J/kg-K (NIST SP 811, table B.9), shown as written
  // with the hyphens set upright; 1 mm = 1E-03 m needs the exponent form.
  std::string text = "cp = c*Convert(Btu/lbm-R, kJ/kg-K)";
  LatexUnitConversion(text);
  // 4186.8 J is 4.1868 kJ, so asking for kJ/kg-K moves the decimal point three places.
  EXPECT_NE(text.find("4.1868"), std::string::npos) << text;
  EXPECT_NE(text.find(" \\mbox{-} "), std::string::npos) << text;
  std::string small = "L = Convert(mm, km)";
  LatexUnitConversion(small);
  // One millimetre is 1E-06 km. Finish is not applied, so the exponent is checked as the
  // conversion leaves it, in "^( )" form with an upright minus.
  EXPECT_NE(small.find("\\times 10^( \\mbox{-} 6)"), std::string::npos) << small;
}

TEST(LatexRewritesTest, ProtectedSpecialsAndStringLiterals) {
  std::string text = "a$b%c#d{e}f&";
  // The flag picks the direction: true swaps each special for a one-character marker, false turns
  // the markers into escaped LaTeX. "&" takes no part in this and stays as it is.
  LatexProtectSpecials(text, true);
  EXPECT_EQ(text, std::string("a") + kLatexDollar + "b" + kLatexPercent + "c" + kLatexHash + "d" +
                      kLatexOpenBrace + "e" + kLatexCloseBrace + "f&");
  // Takes off the "&", so that the second half checks only the characters that were swapped for
  // markers.
  text.pop_back();
  LatexProtectSpecials(text, false);
  EXPECT_EQ(text, "a\\$b\\%c\\#d\\{e\\}f");

  std::vector<std::string> literals;
  std::string line = "s$ = 'a_b%' & 'c|d'";
  // The first pass moves each quoted string into the vector and leaves one marker in its place, so
  // rewrites in between cannot touch the contents. The second pass needs the same vector to fill
  // the markers again, and empties it. The "&" between the strings is outside the quotes and
  // stays.
  LatexStringLiterals(line, true, literals);
  EXPECT_EQ(line, std::string("s$ = ") + kLatexLiteral + " & " + kLatexLiteral);
  ASSERT_EQ(literals.size(), 2u);
  LatexStringLiterals(line, false, literals);
  // Underscore and percent sign are escaped inside the literal, while the bar in 'c|d' is dropped.
  EXPECT_EQ(line, "s$ = \\SC{a\\_b\\%} & \\SC{cd}");
  EXPECT_TRUE(literals.empty());

  // A quote without a partner is no literal: nothing is stored, and the text comes out of both
  // passes unchanged.
  std::string unpaired = "s$ = 'abc";
  LatexStringLiterals(unpaired, true, literals);
  EXPECT_TRUE(literals.empty());
  LatexStringLiterals(unpaired, false, literals);
  EXPECT_EQ(unpaired, "s$ = 'abc");
}

TEST(LatexRewritesTest, CaptionsColoursAndGreekNames) {
  std::string caption = "T_in & T_out";
  LatexEscapeCaption(caption);
  EXPECT_EQ(caption, "T{$_in$} \\& T{$_out$}");

  // The columns are index, text colour, highlight colour and cell colour. The values 17 and -1 lie
  // outside the palette on either side and give the same colours as index 0.
  const std::vector<std::tuple<int, const char*, const char*, const char*>> colours = {
      {0, "black", "white", "white"}, {1, "blue", "yellow", "aqua"},  {7, "green", "green", "buff"},
      {9, "cyan", "navy", "white"},   {15, "orange", "white", "white"}, {16, "white", "white", "white"},
      {17, "black", "white", "white"}, {-1, "black", "white", "white"},
  };
  for (const auto& [index, text, highlight, cell] : colours) {
    EXPECT_EQ(LatexColourName(index), text) << index;
    EXPECT_EQ(LatexHighlightColour(index), highlight) << index;
    EXPECT_EQ(LatexCellColour(index), cell) << index;
  }
  EXPECT_TRUE(IsGreekName("alpha"));
  // A Greek name still counts with a "J" in front, but not as the start of a longer word such as
  // "Alphabet".
  EXPECT_TRUE(IsGreekName("JTheta"));
  EXPECT_FALSE(IsGreekName("Alphabet"));
  EXPECT_FALSE(IsGreekName(""));
}

TEST(LatexRewritesTest, PropertyCommandsOfEveryPropertyFunction) {
  // The property functions in the order of the language's table, with the
  // command each is written as in the report.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"MOLARMASS", "\\molarmass"}, {"TEMPERATURE", "\\temperature"}, {"PRESSURE", "\\pressure"},
      {"DENSITY", "\\density"}, {"VOLUME", "\\volume"}, {"ENTHALPY", "\\enthalpy"},
      {"INTENERGY", "\\intenergy"}, {"ENTROPY", "\\entropy"}, {"QUALITY", "\\quality"},
      {"CONDUCTIVITY", "\\conductivity"}, {"SPECHEAT", "\\specheat"}, {"VISCOSITY", "\\viscosity"},
      {"WETBULB", "\\wetbulb"}, {"DEWPOINT", "\\dewpoint"}, {"HUMRAT", "\\humrat"},
      {"RELHUM", "\\relhum"}, {"T_CRIT", "\\tcrit"}, {"P_CRIT", "\\pcrit"}, {"V_CRIT", "\\vcrit"},
      {"ISIDEALGAS", "\\isidealgas"}, {"PRANDTL", "\\prandtl"}, {"SOUNDSPEED", "\\soundspeed"},
      {"SURFACETENSION", "\\surfacetension"}, {"VOLEXPCOEF", "\\volexpcoef"}, {"CP", "\\cp"},
      {"CV", "\\cv"}, {"ACENTRICFACTOR", "\\acentricfactor"}, {"FUGACITY", "\\fugacity"},
  };
  std::vector<std::string> names;
  for (const auto& [name, command] : expected) {
    names.push_back(name);
    EXPECT_EQ(LatexPropertyCommand(name), command);
  }
  std::vector<std::string> table;
  for (const auto& record : LanguageState.Catalogues.PropertyFunctionTable) {
    // Empty slots of the catalogue are skipped, so only real records are compared.
    if (record) table.push_back(record->Name);
  }
  std::sort(names.begin(), names.end());
  std::sort(table.begin(), table.end());
  // Both lists are sorted first, so the check is on which names exist and not on their order. A
  // property function added to the catalogue fails here until it gets a row with its command
  // above.
  EXPECT_EQ(table, names);
}

TEST(LatexRewritesTest, IsCallAtTellsWholeCalledWords) {
  // The two numbers are the start of the word and the position just past it. "xSum(x)" fails
  // because a letter stands before the word and "Sums(x)" because one follows; the end of the text
  // counts as a valid end, so a bare "Sum" passes.
  const std::vector<std::tuple<std::string, size_t, size_t, bool>> cases = {
      {"Sum(x)", 0, 3, true}, {"y=Sum(x)", 2, 5, true}, {"xSum(x)", 1, 4, false},
      {"Sum", 0, 3, true},    {"Sums(x)", 0, 3, false},
  };
  for (const auto& [text, p, q, expected] : cases) EXPECT_EQ(IsCallAt(text, p, q), expected) << text;
}

TEST(LatexRewritesTest, ADecimalCommaSeparatesArgumentsWithSemicolons) {
  SetDecimalSeparator(',');
  // The scanner's character sets are rebuilt after each change of separator, here and when it is
  // put back, so that they match the new setting.
  BuildScannerCharacterSets();
  std::string text = "x_1_2 + f(a;b)";
  LatexSubscripts(text, true);
  LatexSeparatorSpacing(text);
  EXPECT_EQ(Finish(text), "x_{1;2} + f(a;\\ b)");
  // The separator is shared state that outlives this test body. Left at a comma, it would make
  // Finish write "x_{1;2}" where the table expects "x_{1,2}".
  SetDecimalSeparator('.');
  BuildScannerCharacterSets();
}

// pdflatex from Debian's texlive-latex-base, when the machine has it.
bool HavePdfLatex() { return std::system("pdflatex --version > /dev/null 2>&1") == 0; }

// Puts the table's outputs into one document and compiles it once. The preamble defines only the
// report commands the rows use, so a row with another property function needs its \newcommand
// added there, or pdflatex stops at an undefined command.
TEST(LatexRewritesTest, EveryOutputTypesets) {
  if (!HavePdfLatex()) GTEST_SKIP() << "pdflatex is not installed (Debian texlive-latex-base)";
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("voq_latex_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream tex(dir / "cases.tex", std::ios::binary);
  // The packages and commands of the report's preamble.
  tex << "\\documentclass{article}\n\\usepackage[ansinew]{inputenc}\n\\usepackage{times}\n"
         "\\usepackage{graphicx}\n\\usepackage{color}\n\\usepackage{longtable}\n"
         "\\newcommand{\\F}[1]{\\mbox{#1}}\n\\newcommand{\\SC}[1]{\\mbox{`#1'}\\  }\n"
         "\\newcommand{\\V}[1]{\\mbox{\\it #1}}\n\\newcommand{\\enthalpy}{\\mathrm{h}}\n"
         "\\newcommand{\\tcrit}{\\mathrm{T_{crit}}}\n\\begin{document}\n";
  int count = 0;
  for (const TRewriteCase& c : RewriteCases()) {
    if (!c.Typesets) continue;
    std::string text = c.Input;
    c.Step(text);
    text = Finish(text);
    // Text-mode outputs carry their own "$"; the others are math.
    if (text.find('$') != std::string::npos) {
      // The blank line ends the paragraph, so each text output is set on its own.
      tex << text << "\n\n";
    } else {
      tex << "\\begin{displaymath}" << text << "\\end{displaymath}\n";
    }
    ++count;
  }
  tex << "\\end{document}\n";
  // Closing flushes the stream; pdflatex is a separate process and must find the whole document on
  // disk.
  tex.close();
  // A document with no cases in it would prove nothing, so an empty table counts as a failure.
  ASSERT_GT(count, 0);
  // The change of directory keeps pdflatex's log and other output in the temporary directory.
  // Nonstop mode keeps it from waiting for keyboard input, and halting on the first error gives a
  // nonzero exit status.
  const std::string command = "cd '" + dir.string() +
                              "' && pdflatex -interaction=nonstopmode -halt-on-error cases.tex > run.log 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream log(dir / "cases.log");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // Shows at most the last 3000 characters of the log. The size is compared first because the
  // subtraction is unsigned and would wrap round for a shorter log.
  EXPECT_EQ(status, 0) << logText.substr(logText.size() > 3000 ? logText.size() - 3000 : 0);
  // TeX starts its error messages with "! ", so this checks the log itself as well as the exit
  // status.
  EXPECT_EQ(logText.find("! "), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace voq
