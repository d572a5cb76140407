// voq-solve --table through the binary: the Parametric table read from a
// CSV file, solved run by run and printed filled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::ReadFileText;
using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::TempPath;
using voq::testing::WriteTempFile;

const std::string kExamples = std::string(VOQ_CASES_DIR) + "/../../examples/";

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream fields(line);
    while (std::getline(fields, cell, ',')) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.push_back("");
    rows.push_back(cells);
  }
  return rows;
}

TEST(VoqSolveTableTest, ProjectileStudyMatchesTheClosedForm) {
  const SolverRun r = RunVoqSolve({"--digits", "17", "--table", kExamples + "projectile_runs.csv",
                                   kExamples + "projectile.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // theta, R, t_f, H of a drag-free projectile, v0 = 20 m/s, h0 = 5 m,
  // g = 9.80665 m/s^2: the closed form t_f = (vy + sqrt(vy^2 + 2 g h0))/g,
  // R = vx t_f, H = h0 + vy^2/(2 g) for vy > 0, else h0, computed by
  // tests/voq_solve/projectile_reference.py.
  const double expected[5][4] = {
      {-10, 14.101769701498116, 0.7159656114792643, 5.0},
      {15, 32.20955380162041, 1.6672891916227321, 6.366160678881792},
      {30, 42.51881706605169, 2.4548250478709392, 10.09858106488964},
      {45, 45.291547088613314, 3.2025960076788307, 15.197162129779281},
      {60, 38.00697691998452, 3.800697691998451, 20.295743194668923},
  };
  const auto rows = CsvRows(r.out);
  ASSERT_EQ(rows.size(), 6u) << r.out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"theta [deg]", "R [m]", "t_f [s]", "H [m]"}));
  for (size_t run = 0; run < 5; ++run) {
    ASSERT_EQ(rows[run + 1].size(), 4u) << r.out;
    for (size_t k = 0; k < 4; ++k) {
      const double value = std::strtod(rows[run + 1][k].c_str(), nullptr);
      EXPECT_NEAR(value, expected[run][k], 1e-9 * std::fabs(expected[run][k])) << "run " << run + 1 << " column " << k;
    }
  }
}

TEST(VoqSolveTableTest, ColumnsPrintInTheirVariablesFormat) {
  const std::string equations = WriteTempFile("double.txt", "y = 2*T\n");
  const std::string table = WriteTempFile("double.csv", "T,y\n10,\n20,\n30,\n40,\n50,\n");
  const SolverRun r = RunVoqSolve({"--table", table, equations});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "T,y\n10,20\n20,40\n30,60\n40,80\n50,100\n");
}

TEST(VoqSolveTableTest, TableValueReadsTheTableBeingSolved) {
  // T of run 5 in every run, so z = 2*T + 50.
  const std::string equations = WriteTempFile("tablevalue.txt", "y = 2*T\nz = y + TABLEVALUE('Table 1', 5, 1)\n");
  const std::string table = WriteTempFile("tablevalue.csv", "T,y,z\n10,,\n20,,\n30,,\n40,,\n50,,\n");
  const SolverRun r = RunVoqSolve({"--table", table, equations});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "T,y,z\n10,20,70\n20,40,90\n30,60,110\n40,80,130\n50,100,150\n");
}

// A dependent set whose given value is the table's: every z solves the
// last line where x^2 = a and y + x = 3 hold (hand calculation), for any
// a, and its input is exact. A run that fails stops the table, so each a
// of 2 .. 20 is a table of its own. At a = 13 and 14 the search for z runs
// off along the family without converging, and ended in error 23 as if the
// line had a root it missed: it is measured as the dependent line it is.
TEST(VoqSolveTableTest, DependentSetGivenByTheTableIsTheSingularErrorInEveryRun) {
  const std::string equations =
      WriteTempFile("dependent.txt", "x^2 = a\ny + x = 3\n(1 + z^2)*(x^2 - a) + exp(z)*(y + x - 3) = 0\n");
  for (int a = 2; a <= 20; ++a) {
    const std::string table = WriteTempFile("dependent.csv", "a,x,y,z\n" + std::to_string(a) + ",,,\n");
    const SolverRun r = RunVoqSolve({"--table", table, equations});
    EXPECT_EQ(r.status, 2) << "a = " << a;
    EXPECT_NE(r.err.find("Error 55:"), std::string::npos) << "a = " << a << r.err;
  }
}

TEST(VoqSolveTableTest, NonNumericCellIsRefusedWithItsRun) {
  const std::string equations = WriteTempFile("double.txt", "y = 2*T\n");
  const std::string table = WriteTempFile("bad.csv", "T,y\n1,\n2,\nabc,\n");
  const SolverRun r = RunVoqSolve({"--table", table, equations});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Error 45: Illegal table entry in run 3 column 1."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("run 3"), std::string::npos) << r.err;
}

TEST(VoqSolveTableTest, EnteredVariableFixedByTheEquations) {
  const std::string equations = WriteTempFile("fixed.txt", "x = 3\ny = x + T\n");
  const std::string table = WriteTempFile("fixed.csv", "T,x,y\n1,,\n2,5,\n");
  const SolverRun r = RunVoqSolve({"--table", table, equations});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Error 44: Run 2: x is set to a value in the worksheet"), std::string::npos) << r.err;
}

TEST(VoqSolveTableTest, ExportAddsALinePerRun) {
  const std::string csv = TempPath("export_runs.csv");
  std::remove(csv.c_str());
  const std::string equations = WriteTempFile("export.txt", "$EXPORT '" + csv + "' T, y\ny = 2*T\n");
  const std::string table = WriteTempFile("export_table.csv", "T,y\n1,\n2,\n3,\n4,\n5,\n");
  const SolverRun r = RunVoqSolve({"--table", table, equations});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFileText(csv),
            "1.00000000E+00,2.00000000E+00\r\n2.00000000E+00,4.00000000E+00\r\n3.00000000E+00,6.00000000E+00\r\n"
            "4.00000000E+00,8.00000000E+00\r\n5.00000000E+00,1.00000000E+01\r\n");
}

// 0.5 - x - |x| is 0.5 for every x <= 0 and smaller above, so it never
// reaches 7 (hand calculation); at k = 0.1 its root is x = 0.2. The
// constrained run keeps its row, and the status says the table holds one,
// whether or not another run warned.
TEST(VoqSolveTableTest, ARunNotSolvedToTheToleranceEndsTheTableWithStatus2) {
  const std::string equations = WriteTempFile("no_root.txt", "0.5 - x - ABS(x) = k\n");
  struct Case {
    const char* csv;
    int status;
  };
  const Case cases[] = {{"k,x\n0.1,\n", 0}, {"k,x\n7,\n", 2}, {"k,x\n0.1,\n7,\n0.3,\n", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    const SolverRun r = RunVoqSolve({"--table", WriteTempFile("no_root.csv", c.csv), equations});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out.rfind("k,x\n", 0), 0u) << r.out;
    if (c.status != 0) {
      EXPECT_NE(r.err.find("were constrained"), std::string::npos) << r.err;
    }
  }
}

TEST(VoqSolveTableTest, RunThatNeverConvergesIsCancelledOrContinuedABoundedNumberOfTimes) {
  // x^2 + y^2 = -T has no real solution for T > 0.
  const std::string equations = WriteTempFile("never.txt", "x^2 + y^2 = -T\nx = y\n");
  const std::string table = WriteTempFile("never.csv", "T,x\n1,\n2,\n");
  const SolverRun r = RunVoqSolve({"--table", table, equations});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Question: Run 1 failed to converge"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[Cancel]"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Error 58: Calculations cancelled by user."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("run 1"), std::string::npos) << r.err;

  const SolverRun continued = RunVoqSolve({"--continue", "--table", table, equations});
  EXPECT_EQ(continued.status, 2);
  EXPECT_NE(continued.err.find("[OK]"), std::string::npos);
  EXPECT_NE(continued.err.find("Error 58"), std::string::npos);
}

TEST(VoqSolveTableTest, BadTablesAreReported) {
  const std::string equations = WriteTempFile("double.txt", "y = 2*T\n");
  struct Case {
    const char* csv;
    const char* message;
  };
  const Case cases[] = {
      {"T,z\n1,\n", "names no variable"},
      {"T,T\n1,\n", "has two columns"},
      {"T,y\n", "has no runs"},
      {"", "has no header row"},
      {"T,y\n1,2,3\n", "has 3 cells"},
  };
  for (const Case& c : cases) {
    const SolverRun r = RunVoqSolve({"--table", WriteTempFile("case.csv", c.csv), equations});
    EXPECT_EQ(r.status, 2) << c.csv;
    EXPECT_EQ(r.out, "") << c.csv;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.csv << r.err;
  }
  const SolverRun missing = RunVoqSolve({"--table", TempPath("none.csv"), equations});
  EXPECT_EQ(missing.status, 2);
}

}  // namespace

TEST(VoqSolveTableTest, TimeLimitEndsALongTableRunWithError50) {
  // Each run counts to a million in a routine body; ten thousand runs take
  // far longer than the second allowed.
  const std::string exported = TempPath("slow_export.csv");
  std::remove(exported.c_str());
  const std::string equations = WriteTempFile("slow.txt", "$EXPORT '" + exported + "' T, y\n" +
                                                              "FUNCTION Slow(a)\n  x := 0\n  REPEAT\n"
                                                              "    x := x + 1\n  UNTIL x > 1000000\n"
                                                              "  Slow := a + x\nEND\ny = Slow(T)\n");
  std::string csv = "T,y\n";
  for (int r = 1; r <= 10000; ++r) csv += std::to_string(r) + ",\n";
  const std::string table = WriteTempFile("slow.csv", csv);
  const SolverRun r = RunVoqSolve({"--time-limit", "1", "--digits", "10", "--table", table, equations});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Error 50: The maximum time specified in the Stop Criteria has been exceeded."),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Error 58"), std::string::npos) << r.err;
  // The limit, not the watchdog after it, ended the run.
  EXPECT_EQ(r.err.find("did not stop in time"), std::string::npos) << r.err;
  // The runs it finished are printed, as a table that ends before the run
  // it stopped in, which stderr names: each y is its T plus the count of
  // a million and one.
  const std::string where = "voq-solve: the table run stopped in run ";
  const size_t at = r.err.find(where);
  ASSERT_NE(at, std::string::npos) << r.err;
  const int stopped = std::atoi(r.err.c_str() + at + where.size());
  ASSERT_GE(stopped, 1);
  std::istringstream out(r.out);
  std::string line;
  ASSERT_TRUE(std::getline(out, line));
  EXPECT_EQ(line, "T,y");
  int printed = 0;
  while (std::getline(out, line)) {
    ++printed;
    const size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    EXPECT_EQ(std::strtod(line.c_str(), nullptr), double(printed)) << line;
    EXPECT_NEAR(std::strtod(line.c_str() + comma + 1, nullptr), printed + 1000001.0, 2.0) << line;
  }
  EXPECT_EQ(printed, stopped - 1);
  // The export holds the same finished runs, and not the one cut off.
  std::istringstream lines(ReadFileText(exported));
  int written = 0;
  while (std::getline(lines, line)) {
    ++written;
    const size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    EXPECT_EQ(std::strtod(line.c_str(), nullptr), double(written)) << line;
    EXPECT_NEAR(std::strtod(line.c_str() + comma + 1, nullptr), written + 1000001.0, 2.0) << line;
  }
  EXPECT_EQ(written, printed);
}

// An integral is the same in every run of a table, whatever the runs before
// it: y(30) was 0.033385 with the runs up and 0.055239 with them down (the
// step the run before ended with started the next). Exact: (1 - e^(-10k))/k.
TEST(VoqSolveTableTest, IntegralIsTheSameInEitherOrderOfTheRuns) {
  const std::string equations = WriteTempFile("decay.txt", "y = INTEGRAL(exp(-k*x), x, 0, 10)\n");
  const std::string up = WriteTempFile("decay_up.csv", "k,y\n1,\n5,\n15,\n30,\n");
  const std::string down = WriteTempFile("decay_down.csv", "k,y\n30,\n15,\n5,\n1,\n");
  const SolverRun a = RunVoqSolve({"--digits", "20", "--table", up, equations});
  const SolverRun b = RunVoqSolve({"--digits", "20", "--table", down, equations});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  const auto rowsUp = CsvRows(a.out);
  const auto rowsDown = CsvRows(b.out);
  ASSERT_EQ(rowsUp.size(), 5u) << a.out;
  ASSERT_EQ(rowsDown.size(), 5u) << b.out;
  const double k[4] = {1, 5, 15, 30};
  for (size_t run = 1; run <= 4; ++run) {
    ASSERT_EQ(rowsUp[run].size(), 2u);
    EXPECT_EQ(rowsUp[run], rowsDown[5 - run]) << "k = " << k[run - 1];
    const double exact = -std::expm1(-10 * k[run - 1]) / k[run - 1];
    EXPECT_NEAR(std::strtod(rowsUp[run][1].c_str(), nullptr), exact, 1E-3 * exact) << "k = " << k[run - 1];
  }
}

// Compressed water asked back from its (T, P) values by (h, v), (u, v) and
// (s, v) under each name of the NBS formulation and by IAPWS-95, in runs
// going up and back down: each run answers as it does alone (a search that
// left a floating-point flag raised only when solved afresh ended a run in
// error 317 once an earlier run had kept its state). The temperatures
// asked back are the runs' own within the searches' 1e-7 (some 1e-5 K).
TEST(VoqSolveTableTest, WaterStatesAskedBackAnswerInEveryRunOrder) {
  const std::string equations = WriteTempFile("water_back.txt",
                                              "$UNITSYSTEM SI MASS KPA K KJ\n"
                                              "h = Enthalpy(Steam, T=T, P=P)\n"
                                              "v = Volume(Steam, T=T, P=P)\n"
                                              "u = IntEnergy(Water, T=T, P=P)\n"
                                              "s = Entropy(Steam_NBS, T=T, P=P)\n"
                                              "T_hv = Temperature(Steam, h=h, v=v)\n"
                                              "T_uv = Temperature(Water, u=u, v=v)\n"
                                              "T_sv = Temperature(Steam_NBS, s=s, v=v)\n"
                                              "h_I = Enthalpy(Steam_IAPWS, T=T, P=P)\n"
                                              "v_I = Volume(Steam_IAPWS, T=T, P=P)\n"
                                              "T_I = Temperature(Steam_IAPWS, h=h_I, v=v_I)\n");
  const std::vector<double> temperatures = {313.567, 323.567, 333.567, 343.567, 333.567, 323.567, 313.567};
  std::string csv = "T,P,h,v,u,s,T_hv,T_uv,T_sv,h_I,v_I,T_I\n";
  for (const double P : {50000.0, 5000.0}) {
    for (const double T : temperatures) csv += std::to_string(T) + "," + std::to_string(P) + ",,,,,,,,,,\n";
  }
  const SolverRun r = RunVoqSolve({"--table", WriteTempFile("water_back.csv", csv), "--digits", "12", equations});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::vector<std::string>> rows = CsvRows(r.out);
  ASSERT_EQ(rows.size(), 1 + 2 * temperatures.size()) << r.out;
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 12U) << r.out;
    const double T = std::atof(rows[i][0].c_str());
    for (const size_t column : {6, 7, 8, 11}) {
      EXPECT_NEAR(std::atof(rows[i][column].c_str()), T, 1e-6 * T) << "run " << i << " " << rows[0][column];
    }
  }
}
