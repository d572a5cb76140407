// voq-solve on equations and tables that try to become something else:
// typed bytes the compiler uses for its own codes, chains of units calling
// units deeper than the call stack holds, lookup cells that are no numbers,
// and a subprogram whose header hides an unknown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Every Windows-1252 letter from À to ÿ, typed where an operand begins,
// is refused as a character that starts no name, never run as the
// function or operator of the same code (231 took the square root, 225
// the exponential, 255 broke the compiler's stack). The same letters
// inside a name are letters of that name.
TEST(HostileEquationsTest, CodeBytesAtAnOperandStartAreRefused) {
  const std::string illegalName = "Error 16: Illegal variable name:  Variable names must begin with a letter";
  // The compiler's own test goes through every byte of the range; here
  // the ones the program once ran as code, and the ends of the range.
  for (const int b : {0xC0, 0xC1, 0xC2, 0xC3, 0xE1, 0xE7, 0xFF}) {
    const std::string letter(1, static_cast<char>(b));
    for (const std::string& text :
         {"P = " + letter + "5\n", "P = 2*" + letter + "00\n", "x = 2\nP = x+" + letter + "\n"}) {
      const SolverRun r = RunVoqSolve({WriteTempFile("code_byte.txt", text)});
      EXPECT_EQ(r.status, 2) << b << ": " << r.out;
      EXPECT_EQ(r.out, "") << b;
      EXPECT_EQ(Count(r.err, illegalName), 1u) << b << ": " << r.err;
    }
  }
  // Bytes 192 to 194 end a name; after a name they are still refused.
  for (int b = 0xC0; b <= 0xC2; ++b) {
    const SolverRun r = RunVoqSolve({WriteTempFile("mark_byte.txt", "x = 2\nP = x" + std::string(1, char(b)) + "\n")});
    EXPECT_EQ(r.status, 2) << b << ": " << r.out;
    EXPECT_NE(r.err.find(illegalName), std::string::npos) << b << ": " << r.err;
  }
  // A number that runs into such a letter names the letter and the number.
  const SolverRun number = RunVoqSolve({WriteTempFile("number_byte.txt", "P = 5\xE7\n")});
  EXPECT_EQ(number.status, 2);
  EXPECT_NE(number.err.find("Error 376: Illegal character \xE7 was encountered while evaluating 5"), std::string::npos)
      << number.err;
  // Names and string constants keep such letters.
  const SolverRun names = RunVoqSolve(
      {WriteTempFile("letters.txt", "caf\xE9 = 3\nP = 2*caf\xE9 + x\xE7\xFF\nx\xE7\xFF = 1\ns$ = '\xE7\xE1\xFF'\n")});
  EXPECT_EQ(names.status, 0) << names.err;
  EXPECT_EQ(names.out, "caf\xE9=3\nP=7\ns$=\xE7\xE1\xFF\nx\xE7\xFF=1\n");
}

// U1 adds one to its input; every other unit passes its input to the one
// below it: a chain of n units gives z = 2 for the input 1.
std::string UnitChain(const std::string& kind, int n) {
  std::string text = kind + " U1(x : y)\ny = x + 1\nEND\n";
  for (int i = 2; i <= n; ++i)
    text += kind + " U" + std::to_string(i) + "(x : y)\nCALL U" + std::to_string(i - 1) + "(x : y)\nEND\n";
  return text + "CALL U" + std::to_string(n) + "(1 : z)\n";
}

// Each unit solved inside its caller's solve holds an evaluation on the
// call stack: 250 of them ended the program with a segmentation fault. 100
// units deep are solved, modules and subprograms alike; one more, or 1,000
// units, end the calculation with an error (also in the sanitizer build,
// whose frames are larger).
TEST(HostileEquationsTest, DeeplyNestedUnitCallsEndWithAnError) {
  const std::string tooDeep = "Error 1260: Modules and subprograms are nested more than 100 calls deep.";
  for (const std::string kind : {"MODULE", "SUBPROGRAM"}) {
    const SolverRun deepest = RunVoqSolve({WriteTempFile("units_100.txt", UnitChain(kind, 100))});
    EXPECT_EQ(deepest.status, 0) << kind << deepest.err;
    EXPECT_NE(deepest.out.find("z=2\n"), std::string::npos) << kind << deepest.out;
    // The main program's CALL of a MODULE merges the first unit into it,
    // which still counts as a level: one limit for both kinds.
    for (const int n : {101, 1000}) {
      const SolverRun r = RunVoqSolve({WriteTempFile("units_deep.txt", UnitChain(kind, n))});
      EXPECT_EQ(r.status, 2) << kind << " " << n << ": " << r.err;
      EXPECT_EQ(Count(r.err, tooDeep), 1u) << kind << " " << n << ": " << r.err;
    }
  }
}

// A lookup cell that is no finite number (a NaN, an infinity, a number
// beyond the range of the reals) is refused when the file is read, naming
// the file, the row and the column; interpolating over it gave error 325
// or undefined behaviour in the row search.
TEST(HostileEquationsTest, LookupCellsThatAreNoNumbersAreRefusedWhenRead) {
  struct Case {
    std::string name;
    std::string content;
    std::string cell;  // "row R, column C"
  };
  const Case cases[] = {
      {"nan.csv", "1,2\n2,nan\n3,4\n", "row 2, column 2"},
      {"inf.csv", "1,2\ninf,3\n3,4\n", "row 2, column 1"},
      {"minus_inf.csv", "1,2\n2,3\n-inf,4\n", "row 3, column 1"},
      {"huge.csv", "1e5000,2\n2,3\n3,4\n", "row 1, column 1"},
      {"marker.csv", "1,2\n2,3\n3,INF\n", "row 3, column 2"},
      {"nan.txt", "3 2\n1 2\n2 3\nnan 4\n", "row 3, column 1"},
      {"minus_inf.txt", "3 2\n1 2\n2 -inf\n3 4\n", "row 2, column 2"},
      {"huge.txt", "-3 -2\nF2 a\nF2 b\n1 2\n2 -1e5000\n3 4\n", "row 2, column 2"},
      // As large as the infinity marker: no number to look up either.
      {"at_marker.txt", "2 2\n1 2\n3 1E3999\n", "row 2, column 2"},
      {"at_marker.csv", "1,2\n-1E3999,4\n", "row 2, column 1"},
  };
  for (const Case& c : cases) {
    const std::string file = WriteTempFile(c.name, c.content);
    const std::string expected =
        "Error 67: A non-numeric value was encountered in " + c.cell + " of the " + file + " table.";
    // The whole file is refused, whichever cell the equation reads.
    const SolverRun r = RunVoqSolve({WriteTempFile("lookup_cell.txt", "y = Lookup('" + file + "', 1, 1)\n")});
    EXPECT_EQ(r.status, 2) << c.name << ": " << r.out;
    EXPECT_EQ(Count(r.err, expected), 1u) << c.name << ": " << r.err;
  }
  // A cell that is no number at all is reported once, not as an alert and
  // again as the equation's error.
  const std::string letters = WriteTempFile("letters_cell.txt", "2 2\n1 2\n3 zz\n");
  const SolverRun r = RunVoqSolve({WriteTempFile("lookup_letters.txt", "y = Lookup('" + letters + "', 1, 1)\n")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Count(r.err, "Unexpected error 106 occurred while reading row 2, column 2 of " + letters + "."), 1u)
      << r.err;
}

// Inputs named twice or never used made the header's count balance while
// the body left an unknown undetermined: the solve of the call then found
// a block with no equation (error 322, "block 0"). The unit is reported as
// an underspecified unit, with its equations and unknowns, as the main
// program's count is.
TEST(HostileEquationsTest, SubprogramWithMoreUnknownsThanEquationsIsNamed) {
  const std::string underspecified =
      "There is one equation and 2 variables.  Module S is underspecified and cannot be solved.";
  for (const std::string text : {"SUBPROGRAM S(x, a : y)\ny = x + w\nEND\nCALL S(1, 2 : z)\n",
                                 "SUBPROGRAM S(x, x : y)\ny = x + w\nEND\nCALL S(1, 1 : z)\n",
                                 "SUBPROGRAM S(x : y)\ny = x + w\nEND\nCALL S(1 : z)\n"}) {
    const SolverRun r = RunVoqSolve({WriteTempFile("ill_posed.txt", text)});
    EXPECT_EQ(r.status, 2) << text;
    EXPECT_NE(r.err.find(underspecified), std::string::npos) << text << r.err;
    EXPECT_EQ(r.err.find("Error 322"), std::string::npos) << text << r.err;
  }
}

}  // namespace

namespace {

// A SUM or PRODUCT over more terms than the compiler writes out says the
// limit, with the count and the name as typed, not "not enough memory"
// (which it said at once, at 7.6 MB).
TEST(HostileEquationsTest, ASeriesBeyondItsTermLimitSaysTheLimit) {
  struct Case {
    const char* Text;
    int Status;
    const char* Out;
    const char* Err;
  };
  const Case cases[] = {
      {"y = SUM(1/i^2, i=1,10000000)\n", 2, "",
       "Error 100: SUM of 10000000 terms: a SUM or PRODUCT takes at most 1000000 terms.\n"
       "  line 1: y = SUM(1/i^2, i=1,10000000)\n"},
      {"y = Product(1+1/i^2, i=0,1000000)\n", 2, "",
       "Error 100: Product of 1000001 terms: a SUM or PRODUCT takes at most 1000000 terms.\n"
       "  line 1: y = Product(1+1/i^2, i=0,1000000)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const SolverRun r = RunVoqSolve({WriteTempFile("series_limit.txt", c.Text)});
    EXPECT_EQ(r.status, c.Status) << r.err;
    EXPECT_EQ(r.out, c.Out);
    EXPECT_EQ(r.err, c.Err);
  }
}

}  // namespace
