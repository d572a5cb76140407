// The headless front end's own behaviour through the voq-solve binary:
// output forms, directives that act after the solve, questions, usage and
// files that are not equations. Equation cases compared with their
// reference values are data in tests/cases, run by cases_test.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "documents/equations_text.h"
#include "properties/martin_hou_user_file.h"
#include "solver_process.h"

namespace {

using voq::testing::PrintedValues;
using voq::testing::ReadFileText;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::TempPath;
using voq::testing::WriteTempFile;

// The version is the program's one version, the one the desktop program's
// About box and printed pages name and its documents carry.
TEST(VoqSolveTest, VersionIsTheProgramsOne) {
  const SolverRun r = RunVoqSolve({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "voq-solve 6.462\n");
}

TEST(VoqSolveTest, SolutionLinesAsTheSolutionWindowSavesThem) {
  const std::string units = WriteTempFile("units.txt", "L = 2.5 {[m]}\r\nA = L^2\r\n");
  const SolverRun u = RunVoqSolve({units});
  ASSERT_EQ(u.status, 0) << u.err;
  EXPECT_EQ(u.out, "A=6.25\nL=2.5 [m]\n");

  const SolverRun d = RunVoqSolve({"--digits", "4", units});
  EXPECT_EQ(d.out, "A=6.250E+00\nL=2.500E+00 [m]\n");

  // Units that name a string variable show its text, as the saved text does.
  const SolverRun s = RunVoqSolve({WriteTempFile("string_units.txt", "u$ = 'kPa'\r\nP = 100 {[u$]}\r\n")});
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, "P=100 [kPa]\nu$=kPa\n");
}

// A new document measures angles in degrees: sin 30 deg = sin(pi/6 rad) =
// 1/2 (by hand). The degree factor is the stored 0.017453293, so the value
// is 0.5 to the eight digits shown.
TEST(VoqSolveTest, TrigonometryFollowsTheAngleUnit) {
  struct Case {
    const char* text;
    const char* output;
  };
  const Case cases[] = {
      {"x = SIN(30)\n", "x=0.5\n"},
      {"$UNITSYSTEM RAD\nx = SIN(PI/6)\n", "x=0.5\n"},
  };
  for (const Case& c : cases) {
    const SolverRun r = RunVoqSolve({WriteTempFile("angle.txt", c.text)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.output) << c.text;
  }
}

TEST(VoqSolveTest, ResidualsListEveryEquation) {
  const std::string file = WriteTempFile("block.txt", "x^2 + y^2 = 25\nx - y = 1\n");
  const SolverRun r = RunVoqSolve({"--residuals", file});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("x=4\ny=3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Block  Relative residual  Equation\n1  "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  x-y=1\n"), std::string::npos) << r.out;
}

// Statements that call a routine are marked never to be reused; the mark
// is no part of the text shown.
TEST(VoqSolveTest, EquationTextsShowNoReuseMark) {
  const std::string calls = WriteTempFile("calls.txt",
                                      "FUNCTION One(x)\n  One := 1\nEND\n"
                                      "x + y = 3\ny = One(x)*x\n");
  const SolverRun r = RunVoqSolve({"--residuals", calls});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  y=One(x)*x\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('~'), std::string::npos) << r.out;
  // One(x) does not change with x: the warning names the equation as written.
  const SolverRun flat =
      RunVoqSolve({WriteTempFile("flat_call.txt", "FUNCTION One(x)\n  One := 1\nEND\n2 = One(x)\n")});
  EXPECT_EQ(flat.status, 2);
  EXPECT_NE(flat.err.find("with respect to x in equation 2=One(x).\n"), std::string::npos) << flat.err;
}

// A string is a value: texts that differ only in the case of their letters
// are two values, each shown as written, however they were made (a literal,
// an assignment, a string function, a FUNCTION, a PROCEDURE, a SUBPROGRAM, a
// MODULE, a Parametric table's cell). A later spelling once rewrote an
// earlier value: x$ = 'aBc' showed "ABC" beside UPPERCASE$(x$).
TEST(VoqSolveTest, StringsThatDifferOnlyInCaseAreTwoValues) {
  const struct {
    const char* what;
    const char* text;
    const char* lines;  // the printed lines of a$ and b$, and of x$ where there is one
  } cases[] = {
      {"literals", "a$ = 'abc'\nb$ = 'ABC'\n", "a$=abc\nb$=ABC\n"},
      {"literals, upper first", "b$ = 'ABC'\na$ = 'abc'\n", "a$=abc\nb$=ABC\n"},
      {"string functions", "b$ = UPPERCASE$('abc')\na$ = LOWERCASE$('ABC')\n", "a$=abc\nb$=ABC\n"},
      {"assigned through functions",
       "x$ = 'aBc'\na$ = CONCAT$(LOWERCASE$(x$), '')\nb$ = COPY$(UPPERCASE$(x$), 1, 3)\n",
       "a$=abc\nb$=ABC\nx$=aBc\n"},
      {"FUNCTION", "FUNCTION Up$(x$)\n  Up$ := UPPERCASE$(x$)\nEND\na$ = LOWERCASE$('ABC')\nb$ = Up$('abc')\n",
       "a$=abc\nb$=ABC\n"},
      {"PROCEDURE",
       "PROCEDURE Both(x$ : lo$, up$)\n  lo$ := LOWERCASE$(x$)\n  up$ := UPPERCASE$(x$)\nEND\n"
       "CALL Both('aBc' : a$, b$)\n",
       "a$=abc\nb$=ABC\n"},
      {"SUBPROGRAM",
       "SUBPROGRAM Both(x$ : lo$, up$)\n  lo$ = LOWERCASE$(x$)\n  up$ = UPPERCASE$(x$)\nEND\n"
       "CALL Both('aBc' : a$, b$)\n",
       "a$=abc\nb$=ABC\n"},
  };
  for (const auto& c : cases) {
    const SolverRun r = RunVoqSolve({WriteTempFile("cases.txt", c.text)});
    EXPECT_EQ(r.status, 0) << c.what << r.err;
    EXPECT_EQ(r.out, c.lines) << c.what;
  }
  // A MODULE prints its own variables too; its outputs keep their case.
  const SolverRun m = RunVoqSolve({WriteTempFile(
      "module.txt",
      "MODULE Both(x$ : lo$, up$)\n  lo$ = LOWERCASE$(x$)\n  up$ = UPPERCASE$(x$)\nEND\nCALL Both('aBc' : a$, b$)\n")});
  EXPECT_EQ(m.status, 0) << m.err;
  EXPECT_NE(m.out.find("\na$=abc\nb$=ABC\n"), std::string::npos) << m.out;
  EXPECT_NE(m.out.find(".x$=aBc\n"), std::string::npos) << m.out;
  // Cells of a Parametric table's string column.
  const SolverRun t = RunVoqSolve({"--table", WriteTempFile("case_table.csv", "n$,m$\nabc,\nABC,\n"),
                                   WriteTempFile("case_table.txt", "m$ = CONCAT$(n$, '!')\n")});
  EXPECT_EQ(t.status, 0) << t.err;
  EXPECT_EQ(t.out, "n$,m$\nabc,abc!\nABC,ABC!\n");
}

// $EXPORT after the solve: x + y = 3 and x - y = 1 give x = 2, y = 1 (by
// hand). The file name keeps its case unquoted; a missing variable is
// reported, the rest of the line is still written, and the run fails: the
// file is not what the text asked for.
TEST(VoqSolveTest, ExportWritesOneLineAfterTheSolve) {
  const std::string csv = TempPath("Export.csv");
  std::remove(csv.c_str());
  const std::string file =
      WriteTempFile("export.txt", "$EXPORT " + csv + " x, q, y\nx + y = 3\nx - y = 1\n");
  const SolverRun r = RunVoqSolve({file});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "x=2\ny=1\n");
  EXPECT_EQ(ReadFileText(csv), "2.00000000E+00,1.00000000E+00\r\n");
  EXPECT_NE(r.err.find("Error 564: Variable Q in the $Export directive was not found."), std::string::npos)
      << r.err;
  std::remove(csv.c_str());
}

// Every error the run shows fails it, even when the values are printed:
// an $EXPORT into a folder that does not exist writes nothing, and says so
// with the file (it was once called "not a valid filename").
TEST(VoqSolveTest, ExportErrorsFailTheRun) {
  const std::string file = WriteTempFile("export_nodir.txt",
                                     "x = 2\n$EXPORT '" + TempPath("nodir") + "/a.csv' x\n");
  const SolverRun r = RunVoqSolve({file});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "x=2\n");
  EXPECT_NE(r.err.find("Error 100: The file " + TempPath("nodir") + "/a.csv could not be written: "
                       "its folder does not exist."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("not a valid filename"), std::string::npos) << r.err;
}

// An $EXPORT .TXT file is a lookup file: its header (counts and format
// lines) and its values, parted by the argument separator, are read back by
// LOOKUP by column number and by name (the reader once took only blanks
// between values and refused the line at row 1, column 1).
TEST(VoqSolveTest, AnExportedTextFileIsReadAsALookupFile) {
  const std::string out = TempPath("exported.txt");
  std::remove(out.c_str());
  const SolverRun write =
      RunVoqSolve({WriteTempFile("export_txt.txt", "x = 2\ny = 3.5\n$EXPORT '" + out + "' x, y\n")});
  ASSERT_EQ(write.status, 0) << write.err;
  const SolverRun read = RunVoqSolve({WriteTempFile(
      "lookup_export.txt", "a = Lookup('" + out + "', 1, 1)\nb = Lookup('" + out + "', 1, 'Y')\n")});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "a=2\nb=3.5\n");
}

// No real x and y satisfy x^2 + y^2 = -1: the iteration runs out. voq-solve
// answers No to going on, and says so as error 57 with what to do about it,
// not as a cancellation by the user.
TEST(VoqSolveTest, NoConvergenceIsError57WithAHint) {
  const std::string file = WriteTempFile("no_root.txt", "x^2 + y^2 = -1\nx - y = 0.5\n");
  const SolverRun r = RunVoqSolve({file});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Error 57: The problem failed to converge in the allowable number of "
                       "iterations  while solving equations in Block 1.\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("--continue"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--guess"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Error 58"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("cancelled"), std::string::npos) << r.err;
}

// --guess and --limits set a variable's guess and limits before the solve.
// x^2 + y^2 = 25 with x - y = 1 has the roots (4, 3) and (-3, -4) (by hand):
// the default guesses of 1 find the first, a guess near the second finds it.
TEST(VoqSolveTest, GuessesAndLimitsFromTheCommandLine) {
  const std::string file = WriteTempFile("two_roots.txt", "x^2 + y^2 = 25\nx - y = 1\n");
  EXPECT_EQ(RunVoqSolve({file}).out, "x=4\ny=3\n");
  const SolverRun g = RunVoqSolve({"--guess", "x=-2", "--guess", "Y=-5", file});
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_EQ(g.out, "x=-3\ny=-4\n");
  // An open upper limit below the default guess: the guess is outside.
  const SolverRun l = RunVoqSolve({"--limits", "x=:0", file});
  EXPECT_EQ(l.status, 2);
  EXPECT_NE(l.err.find("Error 52: The guess value for x (1) is not within"), std::string::npos) << l.err;
  const SolverRun both = RunVoqSolve({"--limits", "x=:0", "--guess", "x=-1", "--limits", "y=-10:", file});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, "x=-3\ny=-4\n");
  // Array elements by their names.
  const std::string array = WriteTempFile("array_roots.txt", "a[1]^2 = 4\na[2] = a[1] + 1\n");
  const SolverRun a = RunVoqSolve({"--guess", "a[1]=-5", array});
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, "a[1]=-2\na[2]=-1\n");
}

TEST(VoqSolveTest, BadGuessesAndLimitsAreRefused) {
  const std::string file = WriteTempFile("plain.txt", "x^2 = 4\n");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--guess", "nosuch=1"}, "--guess nosuch=1: the equations have no variable nosuch"},
      {{"--limits", "x=5:1"}, "--limits x=5:1: the lower limit 5 is above the upper limit 1"},
      {{"--guess", "x=abc"}, "--guess x=abc: 'abc' is not a number"},
      {{"--guess", "x"}, "--guess x: expected --guess NAME=VALUE"},
      {{"--limits", "x=3"}, "--limits x=3: expected --limits NAME=LO:HI"},
      {{"--limits", "x=1:z"}, "--limits x=1:z: 'z' is not a number"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(file);
    const SolverRun r = RunVoqSolve(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// The drag case of tests/cases solved without options: whatever branch the
// default guesses find, exit status 0 means every residual is within the
// tolerance.
TEST(VoqSolveTest, DragProjectileWithoutOptionsExitsZeroOnlyWhenSolved) {
  const SolverRun r = RunVoqSolve({"--residuals", std::string(VOQ_CASES_DIR) + "/drag_projectile.txt"});
  if (r.status != 0) {
    EXPECT_EQ(r.status, 2);
    return;
  }
  const size_t table = r.out.find("Block  Relative residual  Equation\n");
  ASSERT_NE(table, std::string::npos) << r.out;
  std::string rest = r.out.substr(table);
  size_t at = rest.find('\n') + 1;
  int rows = 0;
  while (at < rest.size()) {
    const size_t end = rest.find('\n', at);
    const std::string line = rest.substr(at, end - at);
    at = end == std::string::npos ? rest.size() : end + 1;
    if (line.empty()) continue;
    const size_t first = line.find("  ");
    ASSERT_NE(first, std::string::npos) << line;
    const double residual = std::stod(line.substr(first + 2));
    EXPECT_LE(residual, 1e-6) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 6);
}

// Texts as editors and users write them. Expected values by hand.
TEST(VoqSolveTest, ByteOrderMarksBlanksAfterContinuationsAndNumberRange) {
  struct Case {
    std::string text;
    int status;
    const char* out;
    const char* err;  // text stderr must contain
  };
  const std::string included = WriteTempFile("bom_include.txt", "\xEF\xBB\xBFw = 5\n");
  const Case cases[] = {
      {"\xEF\xBB\xBFx = 2\n", 0, "x=2\n", ""},
      {"$INCLUDE " + included + "\nx = w + 1\n", 0, "x=6\n", ""},
      // 1 + 2, the blanks after "&" notwithstanding.
      {"x = 1 &  \n  + 2\n", 0, "x=3\n", ""},
      {"x = 1 & \t\n + 2 &\n + 3\n", 0, "x=6\n", ""},
      // 10-byte reals reach about 1.19E4932: 1E4000 is a number, 1E5000
      // and a product of 1E6000 are not.
      {"x = 1e4000\n", 0, "x=1.000E+4000\n", ""},
      {"x = 1e5000\n", 2, "", "Error 2: Error encountered in interpreting 1E5000."},
      {"x = 1e3000*1e3000\n", 2, "", "Error 319: This statement produced a numerical overflow"},
  };
  for (const Case& c : cases) {
    const SolverRun r = RunVoqSolve({WriteTempFile("mend.txt", c.text)});
    EXPECT_EQ(r.status, c.status) << c.text << r.err;
    EXPECT_EQ(r.out, c.out) << c.text;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.text << r.err;
  }
}

// An included file that includes another is refused, naming both files.
TEST(VoqSolveTest, IncludeInsideAnIncludedFileIsRefused) {
  const std::string inner = WriteTempFile("inner.txt", "z = 3\n");
  const std::string outer = WriteTempFile("outer.txt", "$INCLUDE " + inner + "\ny = 2\n");
  const SolverRun r = RunVoqSolve({WriteTempFile("nest.txt", "$INCLUDE " + outer + "\nx = 1\n")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Error 1201: " + outer + " holds an $INCLUDE of " + inner +
                       ": a file read by $INCLUDE cannot include another file."),
            std::string::npos)
      << r.err;
}

// Nobody can browse for a missing include: the run fails naming the file
// and the statement, not with a partial solution or a bare status.
TEST(VoqSolveTest, MissingIncludeIsAnErrorNamingTheFile) {
  const SolverRun r = RunVoqSolve({WriteTempFile("inc_missing.txt", "x = 3\r\n$INCLUDE nolib.lib\r\ny = x + 1\r\n")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Error 374: File nolib.lib referenced in a $Include statement was not found.\n"
                       "  line 2: $INCLUDE nolib.lib"),
            std::string::npos)
      << r.err;
}

// A variable information file saved by the Variable Information dialog
// (a "//" line naming the document, then the name, guess, limits, display
// and code, TAB-separated, CR LF line ends) gives x^2 = 4 the guess -1, so
// the root is -2 (by hand), wherever the $INCLUDE stands: after the
// equation, the reader had solved it from the guess 1 before the file was
// read, and the answer was 2.
TEST(VoqSolveTest, IncludedVariableInformationHoldsWhereverItStands) {
  const std::string var = WriteTempFile("guess.VAR", "//DOC.VOQ\r\nX\t-1\t-infinity\tinfinity\tA4\t1\r\n");
  for (const std::string& text : {"x^2=4\r\n$INCLUDE " + var + "\r\n", "$INCLUDE " + var + "\r\nx^2=4\r\n"}) {
    const SolverRun r = RunVoqSolve({WriteTempFile("var_include.txt", text)});
    EXPECT_EQ(r.status, 0) << text << r.err;
    EXPECT_EQ(r.out, "x=-2\n") << text;
  }
}

TEST(VoqSolveTest, ArgumentsThatCannotBeMet) {
  const std::string file = WriteTempFile("args.txt", "x = 2\n");
  const SolverRun tight = RunVoqSolve({"--tolerance", "1e-25", file});
  EXPECT_EQ(tight.status, 2);
  EXPECT_EQ(tight.out, "");
  EXPECT_NE(tight.err.find("--tolerance 1e-25 is below what 10-byte reals can reach"), std::string::npos)
      << tight.err;
  EXPECT_EQ(RunVoqSolve({"--tolerance", "1e-18", file}).status, 0);
  const SolverRun two = RunVoqSolve({file, file});
  EXPECT_EQ(two.status, 2);
  EXPECT_NE(two.err.find("two files given"), std::string::npos) << two.err;
  EXPECT_EQ(two.err.find("usage:"), std::string::npos) << two.err;
  for (const char* limit : {"0", "-5", "1.5", "86401", "x"}) {
    const SolverRun bad = RunVoqSolve({"--time-limit", limit, file});
    EXPECT_EQ(bad.status, 2) << limit;
    EXPECT_NE(bad.err.find("--time-limit takes a whole number of seconds from 1 to 86400"), std::string::npos)
        << limit << ": " << bad.err;
  }
  const SolverRun limited = RunVoqSolve({"--time-limit", "30", file});
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.out, "x=2\n");
}

// The warnings window's lines go to stderr after the solve, unless the
// equations turned warnings off.
TEST(VoqSolveTest, WarningsArePrintedAfterTheSolve) {
  const std::string name = "abcdefghijklmnopqrstuvwxyz_1234";  // 31 characters
  const SolverRun r = RunVoqSolve({WriteTempFile("warn.txt", name + " = 2\n")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, name.substr(0, 30) + "=2\n");
  EXPECT_EQ(r.err,
            "Question: One or more warning messages were generated during the calculations.  Would "
            "you like to see the list of warnings? [Yes]\n"
            "Warning: The maximum length of a variable name is 30 characters.  Variable " +
                name + " has been truncated.\n");
  const SolverRun off = RunVoqSolve({WriteTempFile("warn_off.txt", "$WARNINGS OFF\n" + name + " = 2\n")});
  EXPECT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.err, "");
}

// Ctrl+C is the console's Esc: a REPEAT that never ends stops with error 58
// and the program ends, printing no values.
TEST(VoqSolveTest, InterruptStopsAnEndlessRoutine) {
  const std::string file = WriteTempFile("endless.txt",
                                     "FUNCTION F(x)\n"
                                     "  REPEAT\n"
                                     "    x := x + 1\n"
                                     "  UNTIL x < 0\n"
                                     "  F := x\n"
                                     "END\n"
                                     "y = F(1)\n");
  const SolverRun r = RunVoqSolve({file}, 1000);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Error 58: Calculations cancelled by user.\n");
}

// The question is the whole report: no error line with an empty text
// follows it (a module's imbalance has no message text of its own). An
// overspecified problem or module gets the Debug information as the
// desktop's Debug window lists it: the variables the extraneous equation
// likely involves (x + y = 3 and x - y = 1 fix both; x*y = 2 on line 3 is
// one too many), or those that occur once where it finds no candidates.
TEST(VoqSolveTest, UnbalancedProblemIsAskedAboutAndFails) {
  const struct {
    const char* name;
    const char* equations;
    const char* err;
  } cases[] = {
      {"under.txt", "a + b = c\na - b = 1\nc = d*2\n",
       "Question: There are 3 equations and 4 variables.  The problem is underspecified and "
       "cannot be solved. Show Debug information? [No]\n"},
      {"under_module.txt", "MODULE M(a, b : c)\nc = a + b + d\nEND\nCALL M(1, 2 : x)\n",
       "Question: There is one equation and 2 variables.  Module M is underspecified and "
       "cannot be solved. Show Debug information? [No]\n  line 3: END\n"},
      {"over.txt", "x + y = 3\nx - y = 1\nx*y = 2\n",
       "Question: There are 3 equations and 2 variables.  The problem is overspecified and "
       "cannot be solved. Show Debug information? [Yes]\n"
       "Debug information:\n"
       "  Your problem definition contains 1 too many equations.  The extraneous\n"
       "  equation likely involves the following variables.\n"
       "   Variable                      Line\n"
       "   x                             3\n"
       "   y                             3\n"},
      {"over_module.txt", "MODULE M(a : b)\nb = 2*a\nb = a + 1\nEND\nCALL M(1 : y)\n",
       "Question: There are 2 equations and one variable.  Module M is overspecified and "
       "cannot be solved. Show Debug information? [Yes]\n  line 4: END\n"
       "Debug information:\n"
       "  Your problem definition contains 1 too many equations.  The extraneous\n"
       "  equation likely involves the following variables.\n"
       "   Variable                      Line\n"
       "   a                             2\n"
       "   b                             2\n"},
      {"over_once.txt", "x + y = 3\nx - y = 1\nx*y = 2\nz = w + 1\nw = 2\nq = 7\n",
       "Question: There are 6 equations and 5 variables.  The problem is overspecified and "
       "cannot be solved. Show Debug information? [Yes]\n"
       "Debug information:\n"
       "  The following variables only appear once and may be mistyped.\n"
       "   Variable                      Line\n"
       "   q                             6\n"
       "   z                             4\n"
       "  Additional debug information is not available.  Sorry...\n"},
  };
  for (const auto& c : cases) {
    const SolverRun r = RunVoqSolve({WriteTempFile(c.name, c.equations)});
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST(VoqSolveTest, FilesThatAreNotEquations) {
  struct Case {
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {TempPath("no_such_file.txt"), "cannot open"},
      {WriteTempFile("empty.txt", " \r\n\t\n"), "is empty"},
      {WriteTempFile("binary.bin", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0", 12) + "x=1"), "not a text file"},
      {::testing::TempDir(), "is a directory"},
      // A NUL inside the text, not only after it, is binary data.
      {WriteTempFile("inner_nul.txt", std::string("x = 1\r\n\0y = 2\r\n", 15)), "not a text file"},
  };
  for (const Case& c : cases) {
    const SolverRun r = RunVoqSolve({c.path});
    EXPECT_EQ(r.status, 2) << c.path;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(RunVoqSolve({}).status, 2);
  EXPECT_EQ(RunVoqSolve({"--digits", "0", "x.txt"}).status, 2);
}

// The desktop program saves its equations text ending with a zero byte;
// voq-solve solves that file as the program reads it.
TEST(VoqSolveTest, EquationsTextSavedByTheDesktopProgramIsSolved) {
  const std::string file = WriteTempFile("saved.txt", voq::EquationsTextBytes("x = 2\r\ny = x + 1\r\n"));
  ASSERT_EQ(file.empty(), false);
  const SolverRun r = RunVoqSolve({file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("y=3"), std::string::npos) << r.out;
}

// Sources that never end or hold nothing to solve end with a message and
// status 2, at once.
TEST(VoqSolveTest, EndlessSourcesAndTextsWithoutEquations) {
  struct Case {
    std::string path;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"/dev/zero", "not a text file"},
      {WriteTempFile("comments_only.txt", "{nothing but a comment}\r\n\"and another\"\r\n"),
       "holds no equations to solve"},
      {WriteTempFile("directive_only.txt", "$WARNINGS OFF\r\n"), "holds no equations to solve"},
  };
  for (const Case& c : cases) {
    const SolverRun r = RunVoqSolve({c.path});
    EXPECT_EQ(r.status, 2) << c.path;
    EXPECT_TRUE(r.out.empty()) << c.path;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// An error whose selection runs over several lines (an open comment selects
// to the end of the text) shows the line where it begins, and only that one.
TEST(VoqSolveTest, MultiLineSelectionShowsWhereItBegins) {
  const SolverRun r = RunVoqSolve({WriteTempFile("open_comment.txt", "x = 1\ny = 2 {open\nz = 3\nw = 4\n")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Error 17: Unmatched comment delimeters. \n  line 2: {open ...\n");
}

}  // namespace

namespace {

// voq-solve reads its defaults file from the "data" folder beside it, as it
// reads UNITS.TXT: a copy of the program whose folder lacks "VOQ.DFT" stops
// at the start with message 560 and exit status 2.
TEST(VoqSolveTest, MissingDefaultsFileStopsTheStart) {
  namespace fs = std::filesystem;
  const fs::path folder = TempPath("no_defaults");
  fs::remove_all(folder);
  fs::create_directories(folder / "data");
  const fs::path data = fs::path(VOQ_SOLVE_BINARY).parent_path() / "data";
  for (const char* name : {"UNITS.TXT", "Constants.txt"}) fs::copy_file(data / name, folder / "data" / name);
  const fs::path copy = folder / "voq-solve";
  fs::copy_file(VOQ_SOLVE_BINARY, copy);
  const std::string equations = WriteTempFile("defaults.txt", "x = 2\r\n");

  const SolverRun missing = voq::testing::RunSolverBinary(copy.string(), {equations});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "The VOQ.DFT file is either missing or corrupted.  Copy the VOQ.DFT file from your original disk "
            "into the VOQ program directory. \n");

  // With the shipped file beside it the same copy solves.
  fs::copy_file(data / "VOQ.DFT", folder / "data" / "VOQ.DFT");
  const SolverRun present = voq::testing::RunSolverBinary(copy.string(), {equations});
  EXPECT_EQ(present.status, 0) << present.err;
  EXPECT_EQ(present.out, "x=2\n");
  fs::remove_all(folder);
}

// The user fluid files of the USERLIB folder beside voq-solve join the
// substance names at the start, as in the desktop program, ideal gases and
// Martin-Hou fluids alike; each fluid's molar mass is the file's second line
// (nitrogen 28.013 g/mol, R134a 102.03 g/mol). The R134a file's normal
// boiling point is that of R134a: -26.07 C at 101.325 kPa (NIST Chemistry
// WebBook), within the Martin-Hou equation's accuracy.
TEST(VoqSolveTest, UserFluidFilesBesideTheProgramAreKnown) {
  namespace fs = std::filesystem;
  const fs::path folder = TempPath("userlib_copy");
  fs::remove_all(folder);
  fs::create_directories(folder / "USERLIB");
  fs::copy(fs::path(VOQ_SOLVE_BINARY).parent_path() / "data", folder / "data");
  fs::copy_file(VOQ_SOLVE_BINARY, folder / "voq-solve");
  fs::copy_file(fs::path(VOQ_TEST_DATA_DIR) / "userlib" / "MyN2.IDG", folder / "USERLIB" / "MyN2.IDG");
  std::ofstream(folder / "USERLIB" / "MyR134a.MHE", std::ios::binary)
      << voq::testing::MartinHouR134aFile("MyR134a|R134a of a user file");
  const SolverRun r = voq::testing::RunSolverBinary(
      (folder / "voq-solve").string(),
      {"--digits", "6",
       WriteTempFile("user_fluid.txt", "M = MolarMass(MyN2)\r\nM_r = MolarMass(MyR134a)\r\n"
                                       "T_nb = Temperature(MyR134a, P=101.325, x=0)\r\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, long double> values = PrintedValues(r.out);
  EXPECT_NEAR(values["M"], 28.013, 1e-9) << r.out;
  EXPECT_NEAR(values["M_r"], 102.03, 1e-9) << r.out;
  EXPECT_NEAR(values["T_nb"], -26.07, 0.5) << r.out;
  fs::remove_all(folder);
}

// A copy of voq-solve whose VOQ.DFT carries the stop criteria given (the
// block's 28 bytes at offset 15: two 10-byte reals, two int32).
std::filesystem::path CopyWithStopCriteria(const std::string& name, long double residual, long double change,
                                           int32_t iterations) {
  namespace fs = std::filesystem;
  const fs::path folder = TempPath(name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(fs::path(VOQ_SOLVE_BINARY).parent_path() / "data", folder / "data");
  fs::copy_file(VOQ_SOLVE_BINARY, folder / "voq-solve");
  std::fstream dft(folder / "data" / "VOQ.DFT", std::ios::binary | std::ios::in | std::ios::out);
  uint8_t block[28] = {};
  std::memcpy(block, &residual, 10);  // x87 extended, little-endian, as stored
  std::memcpy(block + 10, &change, 10);
  std::memcpy(block + 20, &iterations, 4);
  const int32_t seconds = 3600;
  std::memcpy(block + 24, &seconds, 4);
  dft.seekp(15);
  dft.write(reinterpret_cast<const char*>(block), sizeof block);
  return folder;
}

// A NaN tolerance and 1.6e9 iterations in VOQ.DFT once made every solve
// spin: they are reset at the start with a message, and the equation solves
// (x^3 + x = 10 at x = 2, by hand).
TEST(VoqSolveTest, OutOfRangeStopCriteriaInTheDefaultsAreReset) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const std::filesystem::path folder = CopyWithStopCriteria("nan_defaults", nan, nan, 1600000000);
  const auto start = std::chrono::steady_clock::now();
  const SolverRun r = voq::testing::RunSolverBinary(
      (folder / "voq-solve").string(), {"--time-limit", "20", WriteTempFile("nan.txt", "x^3 + x = 10\r\n")});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "x=2\n");
  EXPECT_NE(r.err.find("VOQ.DFT holds stop criteria or integration settings out of their range; they were reset:"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("No. of Iterations > 1600000000 is now 250"), std::string::npos) << r.err;
  std::filesystem::remove_all(folder);
}

// Tolerances of 0 (in range: only the iteration limit ends the search) and
// a million iterations of an equation whose every evaluation loops a
// thousand times: --time-limit ends the one-unknown search with error 50
// itself, before its watchdog has to end the program.
TEST(VoqSolveTest, TheTimeLimitEndsAOneUnknownSearch) {
  const std::filesystem::path folder = CopyWithStopCriteria("zero_tolerance", 0, 0, 1000000);
  const std::string equations = WriteTempFile("slow.txt",
                                              "FUNCTION slow(x)\r\n  s := 0\r\n  i := 0\r\n  REPEAT\r\n"
                                              "    i := i + 1\r\n    s := s + x/1000\r\n  UNTIL (i >= 1000)\r\n"
                                              "  slow := s\r\nEND\r\nslow(x) = 3\r\n");
  const SolverRun r = voq::testing::RunSolverBinary((folder / "voq-solve").string(), {"--time-limit", "1", equations});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Error 50: The maximum time specified in the Stop Criteria has been exceeded."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("--time-limit 1 ended the calculation"), std::string::npos) << r.err;
  std::filesystem::remove_all(folder);
}

}  // namespace
