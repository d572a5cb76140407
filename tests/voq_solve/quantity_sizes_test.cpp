// Quantities of every size through the binary: an equation's residual is
// judged against the size of its own terms, so a root of 1E-15 is found as
// one of 1 is, and a coefficient of 1E30 does not hide its unknown; the
// given value behind it may be written as a literal, an assignment, or the
// output of a FUNCTION, a PROCEDURE, a SUBPROGRAM or a MODULE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::PrintedValues;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;

enum class Writing { kLiteral, kAssigned, kFunction, kProcedure, kSubprogram, kModule };

const char* WritingName(Writing w) {
  switch (w) {
    case Writing::kLiteral: return "literal";
    case Writing::kAssigned: return "assigned";
    case Writing::kFunction: return "FUNCTION";
    case Writing::kProcedure: return "PROCEDURE";
    case Writing::kSubprogram: return "SUBPROGRAM";
    case Writing::kModule: return "MODULE";
  }
  return "";
}

// Lines that give c the value written in value.
std::string GivenC(Writing w, const std::string& value) {
  switch (w) {
    case Writing::kLiteral: return "c = " + value + "\n";
    case Writing::kAssigned: return "c0 = " + value + "\nc = c0\n";
    case Writing::kFunction: return "FUNCTION Given(a)\n  Given := a\nEND\nc = Given(" + value + ")\n";
    case Writing::kProcedure: return "PROCEDURE Given(a : b)\n  b := a\nEND\nCALL Given(" + value + " : c)\n";
    case Writing::kSubprogram: return "SUBPROGRAM Given(a : b)\n  b = a\nEND\nCALL Given(" + value + " : c)\n";
    case Writing::kModule: return "MODULE Given(a : b)\n  b = a\nEND\nCALL Given(" + value + " : c)\n";
  }
  return "";
}

// Solves the text and expects name within a millionth of expected (the
// default tolerance asks for no less), exit 0.
void ExpectSolved(const std::string& text, const std::vector<std::string>& extra, const std::string& name,
                  long double expected, const std::string& what) {
  std::vector<std::string> args = {"--digits", "12"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(WriteTempFile("sizes.txt", text));
  const SolverRun r = RunVoqSolve(args);
  EXPECT_EQ(r.status, 0) << what << "\n" << text << r.err;
  const auto values = PrintedValues(r.out);
  const auto it = values.find(name);
  ASSERT_NE(it, values.end()) << what << "\n" << r.out;
  EXPECT_LE(std::fabs(it->second - expected), 1e-6L * std::fabs(expected))
      << what << ": " << name << " = " << static_cast<double>(it->second) << ", expected "
      << static_cast<double>(expected);
}

const Writing kEveryWriting[] = {Writing::kLiteral,   Writing::kAssigned,   Writing::kFunction,
                                 Writing::kProcedure, Writing::kSubprogram, Writing::kModule};

bool ThroughARoutine(Writing w) { return w != Writing::kLiteral && w != Writing::kAssigned; }

// x^2 = c has the root x = sqrt(c); s*(2*s)^2 = c, the solubility product
// of a salt AB2 (4 s^3 = c), has s = (c/4)^(1/3) (hand calculation). From
// the default guess 1 and from a guess of 1E-14 each is solved to the
// tolerance, however small or large c is: x^2 = 1E-30 stopped at
// x = 6.3E-4 with status 0, its terms judged against 1, and from 1E-14 it
// was refused as singular. A value a routine gives is the unknown of a
// block of its own, stepped from the guess 1: those are asked down to 1E-6
// (the root 1E-3).
TEST(QuantitySizesTest, SmallAndLargeRootsAreFoundWhateverTheirSize) {
  for (const Writing w : kEveryWriting) {
    for (const char* c : {"1E-60", "1E-30", "2E-30", "1E-20", "1E-12", "1E-6", "1", "1E12", "1E30", "1E60"}) {
      const long double value = std::strtold(c, nullptr);
      if (ThroughARoutine(w) && value < 1e-6L) continue;
      const std::string what = std::string(WritingName(w)) + " c = " + c;
      const std::string given = GivenC(w, c);
      ExpectSolved(given + "x^2 = c\n", {}, "x", std::sqrt(value), what + ", x^2 = c");
      ExpectSolved(given + "s*(2*s)^2 = c\n", {}, "s", std::cbrt(value / 4), what + ", s*(2*s)^2 = c");
      if (w == Writing::kLiteral || w == Writing::kAssigned) {
        ExpectSolved(given + "x^2 = c\n", {"--guess", "x=1E-14"}, "x", std::sqrt(value), what + " from 1E-14");
        ExpectSolved(given + "s*(2*s)^2 = c\n", {"--guess", "s=1E-14"}, "s", std::cbrt(value / 4),
                     what + ", s*(2*s)^2 = c from 1E-14");
      }
    }
  }
}

// A value below 1E-6 given through a routine: the link from the routine's
// output to c landed on c = 0 (1 - (1 - 1E-30) rounds to 0) and passed,
// its residual of 1E-30 judged against its terms at the guess 1: c = 0 and
// x = 9.8E-4 with status 0 for a MODULE. Every routine gives c as written;
// x is sqrt(c) (hand calculation) or the run is refused, never a wrong x
// with status 0.
TEST(QuantitySizesTest, SmallValueThroughARoutineIsKeptOrRefused) {
  for (const Writing w : kEveryWriting) {
    if (!ThroughARoutine(w)) continue;
    for (const char* c : {"1E-30", "1E-20", "1E-12"}) {
      const long double value = std::strtold(c, nullptr);
      const std::string what = std::string(WritingName(w)) + " c = " + c;
      const std::string text = GivenC(w, c) + "x^2 = c\n";
      const SolverRun r = RunVoqSolve({"--digits", "12", WriteTempFile("small_given.txt", text)});
      const auto values = PrintedValues(r.out);
      ASSERT_EQ(values.count("c"), 1u) << what << "\n" << r.out << r.err;
      EXPECT_LE(std::fabs(values.at("c") - value), 1e-6L * value) << what << ": c = " << values.at("c");
      if (r.status != 0) {
        EXPECT_NE(r.err.find("Error 54:"), std::string::npos) << what << r.err;
        continue;
      }
      EXPECT_LE(std::fabs(values.at("x") - std::sqrt(value)), 1e-6L * std::sqrt(value))
          << what << ": x = " << static_cast<double>(values.at("x"));
    }
  }
}

// A line with no root that stalls at a minimum of its residual ends with
// error 54, however the value it reads is given: solved alone (a literal or
// an assignment) or as a block of one after a routine's output. (A search
// alone that runs to its limit without stalling, x^2 + 1 = 0 from 1, ends
// in error 23, a block's in 54: both refuse.) A line
// whose Newton iteration cycles (x^3 - 2x + 2 from 0 and 1) has a root
// elsewhere and finds it: the real root of x^3 - 2x + 2 = 0 is
// -1.769292354238631 (Cardano: -(1 + sqrt(19/27))^(1/3) - (1 - sqrt(19/27))^(1/3)).
TEST(QuantitySizesTest, NoRootEndsAsAStallWhicheverWayItsValueIsGiven) {
  struct Case {
    const char* line;
    const char* c;
    std::vector<std::string> args;
  };
  const Case stalls[] = {
      {"0.5 - x - ABS(x) = c", "7", {}},                      // flat for every negative x
      {"(x - 1E10)^2 + 1 = c", "0", {"--guess", "x=1E10"}},  // a minimum of 1 at x = 1E10
  };
  for (const Writing w : kEveryWriting) {
    for (const Case& k : stalls) {
      const std::string what = std::string(WritingName(w)) + ": " + k.line;
      std::vector<std::string> args = k.args;
      args.push_back(WriteTempFile("no_root.txt", GivenC(w, k.c) + k.line + "\n"));
      const SolverRun r = RunVoqSolve(args);
      EXPECT_EQ(r.status, 2) << what;
      EXPECT_NE(r.err.find("Error 54:"), std::string::npos) << what << "\n" << r.err;
    }
    const std::string what = std::string(WritingName(w)) + ": x^3 - 2*x + 2 = c";
    const SolverRun r =
        RunVoqSolve({"--digits", "15", WriteTempFile("cycle.txt", GivenC(w, "0") + "x^3 - 2*x + 2 = c\n")});
    ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
    EXPECT_NEAR(static_cast<double>(PrintedValues(r.out).at("x")), -1.769292354238631, 1e-6) << what;
  }
}

// An identity fixes no value: x*(1/x) = 1 and sin(x)^2 + cos(x)^2 = 1 hold
// for every x (a guess of 1 or 3), as Z*(1/Z) = 1 holds for every complex
// Z, so each is refused as the singular line it is (error 55), as its
// written-out pair x*y = 1, y = 1/x is, however the 1 is given. x*(1/x) = 1
// was solved at the guess 1 with status 0 (a refused probe at 0 read as a
// slope) and Z*(1/Z) = 1 with only a warning. Lines that are flat but fix
// their unknown still solve: x^1E-9 = 1 at 1, MAX(x, 5) = 5 and TRUNC(x) =
// 1 at the guess 1, which lies on their flat stretch.
TEST(QuantitySizesTest, AnIdentityIsRefusedHoweverItsValueIsGiven) {
  for (const Writing w : kEveryWriting) {
    for (const char* line : {"x*(1/x) = c", "sin(x)^2 + cos(x)^2 = c"}) {
      for (const char* guess : {"x=1", "x=3"}) {
        const std::string what = std::string(WritingName(w)) + ": " + line + " from " + guess;
        const std::string file = WriteTempFile("identity.txt", GivenC(w, "1") + line + "\n");
        const SolverRun r = RunVoqSolve({"--guess", guess, file});
        EXPECT_EQ(r.status, 2) << what << "\n" << r.out;
        EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << what << "\n" << r.err;
      }
    }
  }
  for (const char* text : {"$COMPLEX ON\nZ*(1/Z) = 1\n", "$COMPLEX ON\nZ*Y = 1\nY = 1/Z\n", "x*y = 1\ny = 1/x\n"}) {
    const SolverRun r = RunVoqSolve({WriteTempFile("identity.txt", text)});
    EXPECT_EQ(r.status, 2) << text << r.out;
    EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << text << r.err;
  }
  for (const char* line : {"x^1E-9 = 1", "MAX(x, 5) = 5", "TRUNC(x) = 1"}) {
    const SolverRun r = RunVoqSolve({WriteTempFile("flat_root.txt", std::string(line) + "\n")});
    EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
    EXPECT_EQ(PrintedValues(r.out).count("x"), 1u) << line << "\n" << r.out;
  }
}

// An identity is judged against the size of its own terms, not against its
// right side: written with a side of zero, moved to the other side, scaled
// by 1E-30 or 1E30, through a FUNCTION that is one of its factors or that
// returns the whole residual, through a PROCEDURE's output or a MODULE, or
// as a row of a block, it fixes no value (error 55). x*(1/x) - 1 = 0 printed x = 1 and
// sin(x)^2 + cos(x)^2 - 1 = 0 printed x = 1.001, each with status 0. The
// regular lines beside them are as flat or as small, and solve (roots by
// hand: x = 1, t = ln(1E9)/0.05 = 414.465, x = 1E-10).
TEST(QuantitySizesTest, AnIdentityIsRefusedWithOrWithoutARightSideAtEverySize) {
  const std::string kIdf = "FUNCTION idf(x)\n  idf := x*(1/x)\nEND\n";
  const std::string kRes = "FUNCTION res(x, a)\n  t := x*(1/x)\n  res := t*a - a\nEND\n";
  const std::string kIdp = "PROCEDURE idp(x, a : r)\n  r := x*(1/x)*a - a\nEND\n";
  const std::string kOne = "PROCEDURE one(x : r)\n  r := x*(1/x)\nEND\n";
  const std::string kModule = "MODULE m(x, a : r)\n  r = x*(1/x)*a - a\nEND\n";
  // S stands for the scale.
  const std::vector<std::string> identities = {
      "S*x*(1/x) - S = 0",
      "0 = S - S*x*(1/x)",
      "S*x*(1/x) = S",
      "S*(sin(x)^2 + cos(x)^2) - S = 0",
      "(sin(x)^2 + cos(x)^2 - 1)*S = 0",
      kIdf + "a = S\nidf(x)*a - a = 0",
      kIdf + "a = S\n0 = a - a*idf(x)",
      kIdf + "a = S\nidf(x)*a = a",
      kRes + "a = S\nres(x, a) = 0",
      kIdp + "a = S\nCALL idp(x, a : 0)",
      kOne + "a = S\nCALL one(x : q)\nq*a - a = 0",
      kModule + "a = S\nCALL m(x, a : 0)",
      "y*(x*(1/x) - 1)*S = 0\ny + x = 3",
  };
  const auto scaled = [](std::string text, const std::string& scale) {
    for (size_t at = text.find('S'); at != std::string::npos; at = text.find('S', at + scale.size())) {
      // Only the lone capital S is the scale.
      const bool lone = (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))) &&
                        (at + 1 == text.size() || !std::isalnum(static_cast<unsigned char>(text[at + 1])));
      if (lone) text.replace(at, 1, scale);
    }
    return text + "\n";
  };
  for (const std::string& identity : identities) {
    for (const char* scale : {"1", "1E-30", "1E30"}) {
      const std::string text = scaled(identity, scale);
      const SolverRun r = RunVoqSolve({WriteTempFile("identity.txt", text)});
      EXPECT_EQ(r.status, 2) << text << r.out;
      EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << text << r.err;
    }
  }
  const std::vector<std::tuple<std::string, std::string, long double>> regular = {
      {"S*x*(1/x) = S*x", "x", 1},
      {"kd = 0.05\n0 = S*exp(-kd*t) - S*1E-9", "t", 414.465316738928L},
      {"S*x^3 - S*1E-30 = 0", "x", 1e-10L},
      {kIdf + "a = S\nidf(x)*a = a*x", "x", 1},
  };
  for (const auto& [line, name, root] : regular) {
    for (const char* scale : {"1", "1E-30", "1E30"}) {
      const std::string text = scaled(line, scale);
      const SolverRun r = RunVoqSolve({"--digits", "12", WriteTempFile("regular.txt", text)});
      ASSERT_EQ(r.status, 0) << text << r.err;
      EXPECT_NEAR(static_cast<double>(PrintedValues(r.out).at(name) / root), 1, 1e-6) << text << r.out;
    }
  }
}

// a*u + b*v = 2 is the sum of a*u = 1 and b*v = 1, and the guesses 1 solve
// all four lines: the set is dependent there whatever the order of its
// rows, which decides only the pivots its singular Jacobian meets first.
TEST(QuantitySizesTest, DependentSetGuessedAtARootIsRefusedInEveryOrder) {
  std::vector<std::string> lines = {"a + b = 2", "a*u = 1", "b*v = 1", "a*u + b*v = 2"};
  std::sort(lines.begin(), lines.end());
  do {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const SolverRun r = RunVoqSolve({WriteTempFile("dependent_order.txt", text)});
    EXPECT_EQ(r.status, 2) << text;
    EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << text << r.err;
  } while (std::next_permutation(lines.begin(), lines.end()));
}

// Bratu's problem u'' + exp(u) = 0, u(0) = u(1) = 0, on 99 interior points
// (h = 1/100) with no right side, each row multiplied by F. Its middle value
// is u[50] = 0.140540637467941 (the 99 equations solved with mpmath's
// findroot at 30 digits). At F = 1E-20 the rows' terms at the guess 0 were
// nothing, each row was judged against 1, and the block stopped at
// u[50] = 0.1395 with status 0.
TEST(QuantitySizesTest, BratuRowsWithoutRightSideSolveAtEverySize) {
  for (const char* f : {"1E-30", "1E-20", "1E-10", "1", "1E10", "1E20", "1E30"}) {
    const std::string text = std::string("u[0] = 0\nu[100] = 0\nh = 1/100\nDUPLICATE i=1,99\n  ") + f +
                             "*((u[i-1] - 2*u[i] + u[i+1])/h^2 + exp(u[i])) = 0\nEND\n";
    ExpectSolved(text, {}, "u[50]", 0.140540637467941L, std::string("times ") + f);
  }
}

// The same problem as a user writes it on 2,000 points, each row times
// h^2 = 2.5E-7: u[1000] = 0.140539182024967 (the 2,000 equations solved by
// Newton's method with mpmath at 30 digits). Every term of a row was below
// the absolute 1 its residual was judged against at the guess 0, so the
// block passed at once: u[1000] = -2.4E-6 with status 0. Judged beside its
// terms, a row's tolerance of 1E-6 of about 0.28 lets its second
// difference, itself 2.5E-7, be met to about a half: the answer is as close
// as the tolerance asked makes it (0.7 % at the default, 1E-10 brings it
// within 1E-6).
TEST(QuantitySizesTest, BratuAsWrittenOnTwoThousandPointsHoldsItsTolerance) {
  const std::string file = WriteTempFile("bratu_2000.txt",
                                         "N = 2000\nhh = 1/(N+1)\nDUPLICATE i=1,N\n"
                                         "  u[i-1] - 2*u[i] + u[i+1] + hh^2*exp(u[i]) = 0\nEND\n"
                                         "u[0] = 0\nu[N+1] = 0\n");
  const long double expected = 0.140539182024967L;
  for (const auto& [tolerance, bound] : {std::pair{"1E-6", 1e-2L}, std::pair{"1E-10", 1e-6L}}) {
    const SolverRun r = RunVoqSolve({"--digits", "12", "--tolerance", tolerance, file});
    EXPECT_EQ(r.status, 0) << tolerance << r.err;
    const auto values = PrintedValues(r.out);
    ASSERT_EQ(values.count("u[1000]"), 1u) << r.out;
    EXPECT_LE(std::fabs(values.at("u[1000]") - expected), bound * expected)
        << "tolerance " << tolerance << ": u[1000] = " << static_cast<double>(values.at("u[1000]"));
  }
}

// (x - 2E-7)*(x - 3E-7)*(x - 5E-7) = 0 expanded: x^3 - 1E-6 x^2 + 3.1E-13 x
// - 3E-20 = 0, every term below 1E-18 near its roots. From every guess it
// ends at one of its roots with status 0; it was refused as singular.
TEST(QuantitySizesTest, CubicWithRootsOfTenthsOfAMicronFindsOne) {
  const std::string file = WriteTempFile("small_cubic.txt", "x^3 - 1E-6*x^2 + 3.1E-13*x - 3E-20 = 0\n");
  for (const char* guess : {"1", "1E-3", "1E-6", "4E-7", "2.5E-7", "1E-7", "1E-14", "-1"}) {
    const SolverRun r = RunVoqSolve({"--digits", "12", "--guess", std::string("x=") + guess, file});
    EXPECT_EQ(r.status, 0) << guess << r.err;
    const long double x = PrintedValues(r.out)["x"];
    bool atARoot = false;
    for (const long double root : {2e-7L, 3e-7L, 5e-7L}) atARoot = atARoot || std::fabs(x - root) <= 1e-6L * root;
    EXPECT_TRUE(atARoot) << "from " << guess << ": x = " << static_cast<double>(x);
  }
}

// w = K*c and w/K = c with c = 2 have w = 2K: a step of 1e-5 in w = 1 moves
// w/6.02E23 by nothing its rounding shows, and the difference quotient came
// out 0, error 55 for a value a routine gave; with K = 1E-30 the step from
// the guess 1 landed on w = 0 (1 - (1 - 2E-30) is 0), where the side of 0
// was judged absolutely: w = 0 with status 0. Every writing, every K.
TEST(QuantitySizesTest, LargeAndSmallCoefficientsDoNotHideTheirUnknown) {
  for (const Writing w : kEveryWriting) {
    for (const char* k : {"1E-30", "1E-20", "1E-12", "1E-6", "1", "1E6", "6.02E23", "1E30"}) {
      const long double size = std::strtold(k, nullptr);
      const std::string what = std::string(WritingName(w)) + " K = " + k;
      const std::string given = GivenC(w, "2");
      ExpectSolved(given + "w = " + k + "*c\n", {}, "w", 2 * size, what + ", w = K*c");
      ExpectSolved(given + "w/" + k + " = c\n", {}, "w", 2 * size, what + ", w/K = c");
    }
  }
}

// x^2 = a and y + x = 3 make the last line vanish for every z:
// (1 + z^2)*(x^2 - a) + exp(z)*(y + x - 3) = 0 is dependent (hand
// calculation). With x from a SUBPROGRAM, solved to the tolerance inside
// its call, the last line kept the subprogram's rounding and found a "root"
// z = 5E-6 with status 0 in 17 of 20 runs; it is refused as its MODULE twin
// is, for every a.
TEST(QuantitySizesTest, DependentSetThroughASubprogramIsRefusedAsItsModuleTwin) {
  for (const char* kind : {"SUBPROGRAM", "MODULE"}) {
    for (int a = 1; a <= 20; ++a) {
      const std::string text = std::string(kind) + " Sq(a : x)\n  x^2 = a\nEND\na = " + std::to_string(a) +
                               "\nCALL Sq(a : x)\ny + x = 3\n(1 + z^2)*(x^2 - a) + exp(z)*(y + x - 3) = 0\n";
      const SolverRun r = RunVoqSolve({WriteTempFile("through_unit.txt", text)});
      EXPECT_EQ(r.status, 2) << kind << " a = " << a << r.out;
      EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << kind << " a = " << a << r.err;
    }
  }
}

// A multiple of an equation is the same equation: f*(lhs) = f*(rhs) gets
// the verdict and the answer lhs = rhs gets, for f from 1E-30 to 1E30. A
// line that fixes its unknown at zero, z = c^3 and z*(1 + c^2) = 0 with
// c = 0, has z = 0 (hand calculation); at f = 1E-20 its slope of 1E-20 was
// taken for a flat line beside a stand-in scale of 1 and refused as
// singular (55). x + y = c beside 2x + 2y = 2c stays the singular-set
// error at every f: a refusal does not become a pass either. So does the
// last of x^2 = c, y + x = 3, (1 + z^2)*(x^2 - c) + exp(z)*(y + x - 3) = 0,
// which every z solves (hand calculation): at f = 1E20 the rounding x and y
// were left with, times 1E20, was above the tolerance for every z, and the
// search for z ended in error 23 as if the line had a root it missed.
TEST(QuantitySizesTest, AMultipleOfAnEquationGetsItsVerdict) {
  struct TScaledCase {
    const char* c;
    const char* lines;  // F stands for the factor
    const char* name;   // empty: refused as singular
    long double value;
    bool throughRoutines = true;  // whether c may come through a routine
  };
  const TScaledCase cases[] = {
      {"0", "F*(z) = F*(c^3)\n", "z", 0},
      {"2", "F*(z) = F*(c^3)\n", "z", 8},
      {"0", "F*(z*(1 + c^2)) = 0\n", "z", 0},
      {"1", "F*(x + y) = F*(c)\nF*(2*x + 2*y) = F*(2*c)\n", "", 0},
      // A routine's value is an unknown solved to the tolerance, not a
      // given one: the dependence on it is judged otherwise.
      {"2", "F*(x^2) = F*(c)\nF*(y + x) = F*(3)\nF*((1 + z^2)*(x^2 - c) + exp(z)*(y + x - 3)) = F*(0)\n", "", 0,
       false},
  };
  for (const Writing w : kEveryWriting) {
    for (const char* f : {"1E-30", "1E-20", "1E-10", "1", "1E10", "1E20", "1E30"}) {
      for (const TScaledCase& c : cases) {
        if (ThroughARoutine(w) && !c.throughRoutines) continue;
        std::string lines = c.lines;
        for (size_t at = lines.find('F'); at != std::string::npos; at = lines.find('F', at)) lines.replace(at, 1, f);
        const std::string text = GivenC(w, c.c) + lines;
        const std::string what = std::string(WritingName(w)) + " c = " + c.c + ", times " + f;
        const SolverRun r = RunVoqSolve({"--digits", "12", WriteTempFile("scaled.txt", text)});
        if (*c.name != 0) {
          // z's terms are measured where its solve starts, at the guess 1:
          // a root of 0 is met to the tolerance of that size (a value a
          // routine gives leaves it at about 2E-15).
          EXPECT_EQ(r.status, 0) << what << "\n" << text << r.err;
          const auto values = PrintedValues(r.out);
          const auto it = values.find(c.name);
          ASSERT_NE(it, values.end()) << what << "\n" << r.out;
          EXPECT_LE(std::fabs(it->second - c.value), 1e-6L * std::max<long double>(1, std::fabs(c.value)))
              << what << ": " << c.name << " = " << static_cast<double>(it->second);
          continue;
        }
        EXPECT_EQ(r.status, 2) << what << "\n" << text << r.out;
        EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << what << "\n" << text << r.err;
      }
    }
  }
}

// The characteristic determinant of a three-storey shear frame (storey
// stiffnesses 4E6, 3E6, 2E6, masses 3000, 2500, 2000): its roots are
// 288.594159779569, 1617.808590825915 and 3426.930582727849 (the cubic's
// roots by bisection in exact rational arithmetic, tests/cases/
// zero_sided_large_terms.expected). On one line, through its diagonal
// entries named, and with its bracketed terms named (a block of L and the
// names, the names at their default of 1 and L guessed), each multiplied by
// 1, 1E-20 or 1E20, every guess ends with status 0 at the root nearest it,
// as the one line does: the terms reach 1E20 and their rounding was taken
// for a constraint (54), the scaled line for a singular one (55), and the
// named block, started from names of 1 beside L of 3000, stepped into the
// middle root's basin.
TEST(QuantitySizesTest, FrameDeterminantEndsAtTheRootNearestItsGuessHoweverWritten) {
  const std::string oneLine = "(7E6 - L*3000)*((5E6 - L*2500)*(2E6 - L*2000) - 4E12) - 9E12*(2E6 - L*2000)";
  const std::string diagonal = "k1 = 7E6 - L*3000\nk2 = 5E6 - L*2500\nk3 = 2E6 - L*2000\n";
  const std::string diagonalLine = "k1*(k2*k3 - 4E12) - 9E12*k3";
  const std::string terms = "n1 = 7E6 - L*3000\nn2 = (5E6 - L*2500)*(2E6 - L*2000) - 4E12\nn3 = 2E6 - L*2000\n";
  const std::string termsLine = "n1*n2 - 9E12*n3";
  // Each guess and the root nearest it (by the roots above).
  const struct {
    const char* guess;
    long double root;
  } cases[] = {{"100", 288.594159779569L},   {"300", 288.594159779569L},   {"1000", 1617.808590825915L},
               {"1500", 1617.808590825915L}, {"2000", 1617.808590825915L}, {"2500", 1617.808590825915L},
               {"3000", 3426.930582727849L}, {"4000", 3426.930582727849L}, {"5000", 3426.930582727849L}};
  for (const char* factor : {"1", "1E-20", "1E20"}) {
    const std::string texts[] = {std::string(factor) + "*(" + oneLine + ") = 0\n",
                                 diagonal + factor + "*(" + diagonalLine + ") = 0\n",
                                 terms + factor + "*(" + termsLine + ") = 0\n"};
    for (const std::string& text : texts) {
      const std::string file = WriteTempFile("frame.txt", text);
      for (const auto& c : cases) {
        const SolverRun r = RunVoqSolve({"--digits", "12", "--guess", std::string("L=") + c.guess, file});
        EXPECT_EQ(r.status, 0) << text << " from " << c.guess << r.err;
        const long double value = PrintedValues(r.out)["L"];
        EXPECT_LE(std::fabs(value - c.root), 1e-5L * c.root)
            << text << " from " << c.guess << ": L = " << static_cast<double>(value);
      }
    }
  }
}

}  // namespace

// 1E8*(3 + y*z)*(x^3 + x - 1) + 1E-8*(2*y + exp(0.3*x) - 2) = 0 beside the
// lines x^3 + x = 1 and 2*y + exp(0.3*x) = 2 is solved by every z: written
// inline or with its sub-expressions named, it is refused as singular. Its
// twin with x^3 + x - 0.5 fixes 3 + y*z = 0: z = -3/y = -7.76352134900009
// (mpmath, y = (2 - exp(0.3*x))/2 at the root x = 0.682327803828019).
TEST(QuantitySizesTest, DependentSetGetsItsVerdictWithItsSubExpressionsNamed) {
  const char* givens = "x^3 + x = 1\n2*y + exp(0.3*x) = 2\n";
  for (const char* c : {"1", "0.5"}) {
    const std::string inlined = std::string(givens) + "1E8*(3 + y*z)*(x^3 + x - " + c +
                                ") + 1E-8*(2*y + exp(0.3*x) - 2) = 0\n";
    const std::string named = std::string(givens) + "s1 = 3 + y*z\ns2 = x^3 + x - " + c +
                              "\ns3 = 2*y + exp(0.3*x) - 2\n1E8*s1*s2 + 1E-8*s3 = 0\n";
    for (const std::string& text : {inlined, named}) {
      const SolverRun r = RunVoqSolve({"--digits", "12", WriteTempFile("named_dependence.txt", text)});
      if (std::string(c) == "1") {
        EXPECT_EQ(r.status, 2) << text << r.out;
        EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << text << r.err;
        continue;
      }
      ASSERT_EQ(r.status, 0) << text << r.err;
      const auto values = PrintedValues(r.out);
      ASSERT_EQ(values.count("z"), 1u) << r.out;
      EXPECT_NEAR(static_cast<double>(values.at("z")), -7.76352134900009, 1e-5) << text;
    }
  }
}

// A residual within the tolerance is no root where the step to the root
// from it is not: exp(-kd*t) - 1E-9 is 3.6E-7 at t = 297, a millionth of
// the terms it started from. By hand, t = ln(1E9)/kd = 414.4653167 for kd =
// 0.05, from every guess and in every writing: solved alone with its side
// of zero on either side, through a FUNCTION (a block of one line), and in
// a block of two.
TEST(QuantitySizesTest, RootIsProvenWhereItIsAccepted) {
  const long double root = std::log(1e9L) / 0.05L;
  const std::vector<std::pair<const char*, const char*>> writings = {
      {"alone, zero on the left", "kd = 0.05\n0 = exp(-kd*t) - 1E-9\n"},
      {"alone, zero on the right", "kd = 0.05\nexp(-kd*t) - 1E-9 = 0\n"},
      {"through a FUNCTION", "FUNCTION f(t, k)\n  f := exp(-k*t) - 1E-9\nEND\nkd = 0.05\nf(t, kd) = 0\n"},
      {"in a block of two", "kd = 0.05\n0 = exp(-kd*t) - 1E-9 + 0*u\nu - t = 1\n"},
  };
  for (const auto& [what, text] : writings) {
    for (const char* guess : {"1", "10", "100", "300", "414", "500"}) {
      ExpectSolved(text, {"--guess", std::string("t=") + guess}, "t", root, std::string(what) + ", guess " + guess);
    }
  }
}

// x^2 - c = 0 has the root x = sqrt(c) (hand calculation): 1E-150 for c =
// 1E-300, 1E-100 for 1E-200, 1E-15 for 1E-30. Searched alone from guesses
// above the root and below it, a point is taken only where the residual is
// within the tolerance of the terms there: x = 0 is no root beside a c of
// 1E-300, whose residual at 0 is its whole term (it was printed with
// status 0 from the guess 1E-100, judged against 1). Each run gives the
// root or an error, never status 0 with another value.
TEST(QuantitySizesTest, ZeroIsNoRootBesideASmallTerm) {
  const struct {
    const char* c;
    long double root;
  } cases[] = {{"1E-300", 1e-150L}, {"1E-200", 1e-100L}, {"1E-30", 1e-15L}};
  for (const auto& c : cases) {
    const std::string text = std::string("x^2 - ") + c.c + " = 0\n";
    const std::string file = WriteTempFile("zero_beside_small.txt", text);
    for (const long double factor : {1e50L, 1e10L, 1.0L, 1e-10L, 1e-50L}) {
      char guess[40];
      std::snprintf(guess, sizeof guess, "x=%.3Lg", c.root * factor);
      const SolverRun r = RunVoqSolve({"--digits", "17", "--guess", guess, file});
      const std::string what = text + " from " + guess;
      if (r.status != 0) {
        EXPECT_NE(r.err.find("Error "), std::string::npos) << what << r.err;
        continue;
      }
      const auto values = PrintedValues(r.out);
      ASSERT_EQ(values.count("x"), 1u) << what << r.out;
      EXPECT_LE(std::fabs(std::fabs(values.at("x")) - c.root), 1e-6L * c.root)
          << what << ": x = " << static_cast<double>(values.at("x"));
    }
  }
}

// exp(-kd*t) beside 1E-9, the side of zero on the left, is solved alone
// from every guess 1..2000, each guess given to a line of its own. From
// t = 1500 the exponential (3E-33) is lost in the rounding of 1E-9 and the
// residual is the whole of the line's terms: t = 1500 was printed with
// status 0, its residual judged against 1. By hand the root is
// t = ln(1E9)/kd = 414.4653167389282 for kd = 0.05; 2E-6 of t allows for
// the stop criterion's step by the last secant's slope.
TEST(QuantitySizesTest, DecayLineIsNoRootWhereItsTermIsLostFromEveryGuessToTwoThousand) {
  constexpr int kGuesses = 2000;
  const long double root = std::log(1e9L) / 0.05L;
  std::vector<std::string> args = {"--digits", "12"};
  for (int g = 1; g <= kGuesses; ++g) {
    args.push_back("--guess");
    args.push_back("t[" + std::to_string(g) + "]=" + std::to_string(g));
  }
  args.push_back(WriteTempFile("decay_lost_term.txt",
                               "kd = 0.05\nDUPLICATE i = 1, 2000\n  0 = exp(-kd*t[i]) - 1E-9\nEND\n"));
  const SolverRun r = RunVoqSolve(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto values = PrintedValues(r.out);
  for (int g = 1; g <= kGuesses; ++g) {
    const auto it = values.find("t[" + std::to_string(g) + "]");
    ASSERT_NE(it, values.end()) << "guess " << g << "\n" << r.out;
    EXPECT_LE(std::fabs(it->second - root), 2e-6L * root)
        << "guess " << g << ": t = " << static_cast<double>(it->second);
  }
}

// x^2 - c = 0 for c = 1E-30 and 1E-300, written inline and as the residual
// a FUNCTION, a PROCEDURE or a MODULE returns, from the default guess 1.
// The routine's residual was judged against 1: x = 3.952E-6 with status 0,
// where its residual is a third of its terms. Each writing gives the root
// sqrt(c) (hand calculation: 1E-15, 1E-150) or an error, never status 0 at
// another value.
TEST(QuantitySizesTest, ResidualThroughARoutineIsJudgedAgainstItsTermsAtThePoint) {
  const struct {
    const char* what;
    const char* before;
    const char* after;
  } writings[] = {
      {"inline", "", " = 0\n"},
      {"FUNCTION", "FUNCTION r(x)\n  r := ", "\nEND\nr(x) = 0\n"},
      {"PROCEDURE", "PROCEDURE p(x : r)\n  r := ", "\nEND\nCALL p(x : s)\ns = 0\n"},
      {"MODULE", "MODULE m(x : r)\n  r = ", "\nEND\nCALL m(x : s)\ns = 0\n"},
  };
  const struct {
    const char* c;
    long double root;
  } sizes[] = {{"1E-30", 1e-15L}, {"1E-300", 1e-150L}};
  for (const auto& w : writings) {
    for (const auto& c : sizes) {
      const std::string text = std::string(w.before) + "x^2 - " + c.c + w.after;
      const SolverRun r = RunVoqSolve({"--digits", "17", WriteTempFile("routine_residual.txt", text)});
      const std::string what = std::string(w.what) + ", c = " + c.c;
      if (r.status != 0) {
        EXPECT_NE(r.err.find("Error "), std::string::npos) << what << r.err;
        continue;
      }
      const auto values = PrintedValues(r.out);
      ASSERT_EQ(values.count("x"), 1u) << what << r.out;
      EXPECT_LE(std::fabs(std::fabs(values.at("x")) - c.root), 1e-6L * c.root)
          << what << ": x = " << static_cast<double>(values.at("x"));
    }
  }
}

// x + c*y = 3 beside x - c*y = q, q = 1: adding and subtracting gives
// x = (3 + q)/2 = 2 and y = (3 - q)/(2c) = 1/c (hand calculation). A
// coefficient only rescales y, so no size of it makes the set singular:
// with q given, computed by a line of its own, or the root given as the
// guess, and with x and y measured in mm and micron (or micron and mm)
// through CONVERT, where they are 2E3 and 1E6/c, or 2E6 and 1E3/c. Every
// coefficient above 1E2 or below 1E-2 was refused as singular.
TEST(QuantitySizesTest, CoefficientThatRescalesAnUnknownLeavesTheSetRegular) {
  for (const char* c : {"1E-6", "1E-5", "1E-4", "1E-3", "1E-2", "0.1", "1", "10", "1E2", "1E3", "1E4", "1E5",
                        "1E6"}) {
    const long double value = std::strtold(c, nullptr);
    const std::string set = std::string("x + y*") + c + " = 3\nx - y*" + c + " = q\n";
    const std::string what = std::string("coefficient ") + c;
    ExpectSolved("q = 1\n" + set, {}, "y", 1 / value, what + ", q given");
    ExpectSolved("q = 1\n" + set, {}, "x", 2, what + ", q given");
    ExpectSolved("3*q - 1 = 2\n" + set, {}, "y", 1 / value, what + ", q computed");
    const std::string guess = "y=" + std::to_string(static_cast<double>(1 / value));
    ExpectSolved("q = 1\n" + set, {"--guess", "x=2", "--guess", guess}, "y", 1 / value, what + ", root as guess");
    for (const auto& [xUnit, xFactor, yUnit, yFactor] :
         {std::tuple{"mm", 1e3L, "micron", 1e6L}, std::tuple{"micron", 1e6L, "mm", 1e3L}}) {
      const std::string units = std::string("ux = CONVERT(") + xUnit + ", m)\nuy = CONVERT(" + yUnit +
                                ", m)\nq = (1)/ux\nx*ux + y*uy*" + c + " = 3\nx*ux - y*uy*" + c + " = q*ux\n";
      const std::string in = what + ", x in " + xUnit + ", y in " + yUnit;
      ExpectSolved(units, {}, "x", 2 * xFactor, in);
      ExpectSolved(units, {}, "y", yFactor / value, in);
    }
  }
}
