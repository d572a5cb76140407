// The units a variable shows do not depend on how the document is written:
// a units comment in a DUPLICATE body reaches every copy of its own line
// and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;

// The units of each printed name=value [units] line ("" without units).
std::map<std::string, std::string> PrintedUnits(const std::string& out) {
  std::map<std::string, std::string> units;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const size_t open = line.find(" [", eq);
    units[line.substr(0, eq)] =
        open == std::string::npos || line.back() != ']' ? "" : line.substr(open + 2, line.size() - open - 3);
  }
  return units;
}

std::map<std::string, std::string> SolvedUnits(const std::string& name, const std::string& document) {
  const SolverRun r = RunVoqSolve({WriteTempFile(name + ".txt", document)});
  EXPECT_EQ(r.status, 0) << name << "\n" << document << r.err << r.out;
  return PrintedUnits(r.out);
}

struct TUnitsCase {
  const char* what;
  const char* document;
  const char* variable;
  const char* units;
};

const TUnitsCase kUnitsCases[] = {
    // Every units comment of a DUPLICATE body reaches its own line's copies.
    {"first units line of a body", "DUPLICATE k=1,1\nA[k] = 12 {[m^2]}\nB[k] = 3 {[m]}\nEND\n", "A[1]", "m^2"},
    {"last units line of a body", "DUPLICATE k=1,1\nA[k] = 12 {[m^2]}\nB[k] = 3 {[m]}\nEND\n", "B[1]", "m"},
    {"last copy of a line", "DUPLICATE k=1,3\nA[k] = 12*k {[m^2]}\nEND\n", "A[3]", "m^2"},
    {"units of the second statement of a line", "DUPLICATE k=1,2\nD[k] = 2; E[k] = 3 {[s]}\nEND\n", "E[2]", "s"},
    {"no units for the first statement of that line", "DUPLICATE k=1,2\nD[k] = 2; E[k] = 3 {[s]}\nEND\n", "D[2]",
     ""},
    {"no units for a line without a comment", "DUPLICATE k=1,2\nC[k] = k\nB[k] = 3 {[m]}\nEND\nF = 1\n", "C[2]",
     ""},
    {"no units after the END", "DUPLICATE k=1,2\nC[k] = k\nB[k] = 3 {[m]}\nEND\nF = 1\n", "F", ""},
};

TEST(UnitsWritings, EachStatementSetsTheUnitsItsWritingGives) {
  int n = 0;
  for (const TUnitsCase& c : kUnitsCases) {
    const std::map<std::string, std::string> units = SolvedUnits("case" + std::to_string(++n), c.document);
    const auto found = units.find(c.variable);
    ASSERT_NE(found, units.end()) << c.what << ": " << c.variable << " is not printed";
    EXPECT_EQ(found->second, c.units) << c.what << "\n" << c.document;
  }
}

}  // namespace
