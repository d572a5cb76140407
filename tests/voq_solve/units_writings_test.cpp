// The units a variable shows do not depend on how the document is written:
// a property call's result takes the units of its property whether the
// value it reads was given as a literal, by an assignment or through a
// FUNCTION, PROCEDURE, SUBPROGRAM or MODULE, in whatever order the
// statements stand; a units comment in a DUPLICATE body reaches every copy
// of its own line and no other; a unit conversion gives its target unit
// whether its unit texts were known when the statement was read or only
// later. The units are the labels the program gives a property in the SI
// unit system (J/kg for enthalpy, C for temperature, kg/m-s for viscosity).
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

struct TGivenWriting {
  const char* name;
  const char* routine;  // stands before the statements
  const char* line;     // gives T1 the value 300
};

const TGivenWriting kGivenWritings[] = {
    {"literal", "", "T1 = 300"},
    {"assigned", "", "T0 = 300\nT1 = T0"},
    {"FUNCTION", "FUNCTION Given(a)\n  Given := a\nEND\n", "T1 = Given(300)"},
    {"PROCEDURE", "PROCEDURE Given(a : b)\n  b := a\nEND\n", "CALL Given(300 : T1)"},
    {"SUBPROGRAM", "SUBPROGRAM Given(a : b)\n  b = a\nEND\n", "CALL Given(300 : T1)"},
    {"MODULE", "MODULE Given(a : b)\n  b = a\nEND\n", "CALL Given(300 : T1)"},
};

// Each statement that sets units from a property call or from another
// variable, fed by T1 however T1 is given, with the statements in their
// order and reversed.
TEST(UnitsWritings, PropertyResultsTakeTheirUnitsHoweverTheirInputIsGiven) {
  const std::vector<std::string> statements = {"h = Enthalpy(Air, T=T1)", "T = Temperature(Air, h=h)",
                                               "mu = Viscosity(Air, T=T1)", "y = h"};
  const std::map<std::string, std::string> expected = {{"h", "J/kg"}, {"T", "C"}, {"mu", "kg/m-s"}, {"y", "J/kg"}};
  for (const TGivenWriting& w : kGivenWritings) {
    for (const bool reversed : {false, true}) {
      std::vector<std::string> lines = {w.line};
      lines.insert(lines.end(), statements.begin(), statements.end());
      if (reversed) std::reverse(lines.begin(), lines.end());
      std::string document = w.routine;
      for (const std::string& line : lines) document += line + "\n";
      const std::string name = std::string(w.name) + (reversed ? "_reversed" : "");
      const std::map<std::string, std::string> units = SolvedUnits(name, document);
      for (const auto& [variable, label] : expected) {
        const auto found = units.find(variable);
        ASSERT_NE(found, units.end()) << name << ": " << variable << " is not printed";
        EXPECT_EQ(found->second, label) << name << ": " << variable << "\n" << document;
      }
    }
  }
}

struct TUnitsCase {
  const char* what;
  const char* document;
  const char* variable;
  const char* units;
};

const TUnitsCase kUnitsCases[] = {
    // A FUNCTION inside the property call's own argument.
    {"function in the argument", "FUNCTION g(a)\ng := a\nEND\nh = Enthalpy(Air, T=g(300))\n", "h", "J/kg"},
    // Units the user wrote are never replaced by the property's.
    {"own units kept", "FUNCTION g(a)\ng := a\nEND\nh = Enthalpy(Air, T=g(300)) {[kJ/kg]}\n", "h", "kJ/kg"},
    // A property call solved together with other equations is not solved
    // alone and sets no units.
    {"property call in a block of three", "x + y = 3\nhh = Enthalpy(Air, T=x)\ny = hh/1E6\n", "hh", ""},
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
    // A unit conversion's target, its texts known when read or later.
    {"CONVERT from a text set before", "U$ = 'ft'\nx = 10*CONVERT(U$, m)\n", "x", "m"},
    {"CONVERT from a text set after", "x = 10*CONVERT(U$, m)\nU$ = 'ft'\n", "x", "m"},
    {"CONVERT to a text set before", "V$ = 'in'\ny = 10*CONVERT(ft, V$)\n", "y", "in"},
    {"CONVERT to a text set after", "y = 10*CONVERT(ft, V$)\nV$ = 'in'\n", "y", "in"},
    {"CONVERT between texts set after", "w = 2*CONVERT(U$, V$)\nU$ = 'm'\nV$ = 'in'\n", "w", "in"},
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
