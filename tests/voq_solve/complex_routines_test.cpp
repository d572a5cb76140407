// Complex mode through the voq-solve binary: a circuit's given values
// written as literals, assigned, through a FUNCTION, a PROCEDURE, a
// SUBPROGRAM or a library's function or procedure give one answer, read
// once or read twice (a --guess compiles the text first and then solves it
// again, taking over the records of the first read) or solved as table
// runs; a MODULE is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "solver_process.h"

namespace voq::complex_routines_test {
namespace {

using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::ValueIn;
using voq::testing::WriteTempFile;

// A series R-L branch across V = 10 V at w = 1000 rad/s, L = 4 mH, with the
// resistance that makes the current's magnitude 2 A unknown. By hand:
// wL = 4 ohm, |Z| = 10/2 = 5 ohm, R = sqrt(5^2 - 4^2) = 3 ohm (the positive
// root), J = 10/(3 + 4i) = (30 - 40i)/25 = 1.2 - 1.6i A.
const std::vector<std::pair<const char*, double>> kAnswer = {{"R_r", 3},  {"R_i", 0}, {"J_r", 1.2}, {"J_i", -1.6},
                                                             {"V_r", 10}, {"V_i", 0}, {"m_r", 2}};

// The circuit with its givens V, w and L each written by given(name, value);
// without magnitude, the current's magnitude m_r comes from a table.
std::string Circuit(const std::string& head, std::string (*given)(const std::string&, const std::string&),
                    bool magnitude = true) {
  return "$COMPLEX ON\n" + head + given("V", "10") + given("w", "1000") + given("L", "4E-3") +
         "R_i = 0\nJ = V/(R + i*w*L)\nm_r = abs(J)\n" + (magnitude ? "m_r = 2\n" : "");
}

std::string Literal(const std::string& name, const std::string& value) { return name + " = " + value + "\n"; }
std::string Assigned(const std::string& name, const std::string& value) {
  return "g" + name + " = " + value + "\n" + name + " = g" + name + "\n";
}
std::string ThroughFunction(const std::string& name, const std::string& value) {
  return name + " = given(" + value + ")\n";
}
// A CALL's output is the real part of its variable: the imaginary part is
// given beside it.
std::string ThroughCall(const std::string& name, const std::string& value) {
  return "CALL given(" + value + " : " + name + ")\n" + name + "_i = 0\n";
}
// TWICE(x) = 2x (tests/external/twice.c).
std::string ThroughLibraryFunction(const std::string& name, const std::string& value) {
  return name + " = TWICE(" + value + "/2)\n";
}
// PAIR(a, b : s, p) gives s = a + b and p = a*b (tests/external/pair.c).
std::string ThroughLibraryProcedure(const std::string& name, const std::string& value) {
  return "CALL PAIR(" + value + ", 0 : " + name + ", p" + name + ")\n" + name + "_i = 0\np" + name + "_i = 0\n";
}

std::string Library(const char* file) { return "$INCLUDE " + std::string(VOQ_TEST_LIBRARY_DIR) + "/" + file + "\n"; }

struct TWritingCase {
  const char* writing;
  std::string text;
};

std::vector<TWritingCase> Writings(bool magnitude) {
  return {
      {"literal", Circuit("", Literal, magnitude)},
      {"assigned", Circuit("", Assigned, magnitude)},
      {"FUNCTION", Circuit("FUNCTION given(a)\ngiven := a\nEND\n", ThroughFunction, magnitude)},
      {"PROCEDURE", Circuit("PROCEDURE given(a : b)\nb := a\nEND\n", ThroughCall, magnitude)},
      {"SUBPROGRAM", Circuit("SUBPROGRAM given(a : b)\nb = a\nEND\n", ThroughCall, magnitude)},
      {"library function", Circuit(Library("TWICE.DLF"), ThroughLibraryFunction, magnitude)},
      {"library procedure", Circuit(Library("PAIR.DLP"), ThroughLibraryProcedure, magnitude)},
  };
}

TEST(ComplexRoutines, EveryWritingOfTheGivenValuesGivesTheHandAnswer) {
  const std::vector<TWritingCase> writings = Writings(true);
  // Without options the text is read once; a guess reads it twice.
  const std::vector<std::vector<std::string>> optionSets = {{}, {"--guess", "R_r=2"}, {"--guess", "R_r=5"}};
  for (const TWritingCase& w : writings) {
    const std::string file = WriteTempFile("complex_routines.txt", w.text);
    for (const std::vector<std::string>& options : optionSets) {
      std::vector<std::string> arguments = options;
      arguments.insert(arguments.end(), {"--digits", "10", file});
      SCOPED_TRACE(std::string(w.writing) + (options.empty() ? "" : " " + options[1]) + "\n" + w.text);
      const SolverRun run = RunVoqSolve(arguments);
      ASSERT_EQ(run.status, 0) << run.err;
      // The solver's tolerance (1E-6 of each equation) bounds the error.
      for (const auto& [name, expected] : kAnswer) {
        EXPECT_NEAR(ValueIn(run.out, name), expected, 1E-5 * (std::fabs(expected) + 1)) << name << "\n" << run.out;
      }
    }
  }
}

// The same circuits solved as a table, whose runs take over the records of
// the first: the magnitude 2 A gives R = 3 ohm as above, 1 A gives
// |Z| = 10 ohm and R = sqrt(10^2 - 4^2) = sqrt(84) = 9.16515139 ohm.
TEST(ComplexRoutines, EveryWritingSolvesTheTableRuns) {
  const std::string table = WriteTempFile("complex_routines.csv", "m_r,R_r\n2,\n1,\n");
  const double expected[] = {3, std::sqrt(84.0)};
  for (const TWritingCase& w : Writings(false)) {
    const std::string file = WriteTempFile("complex_routines_table.txt", w.text);
    SCOPED_TRACE(std::string(w.writing) + "\n" + w.text);
    const SolverRun run = RunVoqSolve({"--digits", "10", "--table", table, file});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream rows(run.out);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "m_r,R_r");
    for (const double r : expected) {
      ASSERT_TRUE(std::getline(rows, row)) << run.out;
      EXPECT_NEAR(std::strtod(row.c_str() + row.find(',') + 1, nullptr), r, 1E-5 * r) << row;
    }
  }
}

// A MODULE is merged into the program that calls it, which complex mode
// does not allow: refused by its own number, read once or twice.
TEST(ComplexRoutines, ModuleIsRefused) {
  const std::string file =
      WriteTempFile("complex_module.txt", Circuit("MODULE given(a : b)\nb = a\nEND\n", ThroughCall));
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{}, {"--guess", "R_r=2"}}) {
    std::vector<std::string> arguments = options;
    arguments.push_back(file);
    const SolverRun run = RunVoqSolve(arguments);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("Error 313: The current implementation does not allow modules in complex mode"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace voq::complex_routines_test
