// A differential equation written as an integral gives the same answer
// however it is written and whatever the size of its state: y' = -k y with
// the derivative named as a variable, written inline, returned by a
// FUNCTION or a PROCEDURE, as arrays of states in a DUPLICATE, and as a run
// of a Parametric table, for y(0) from 1E-20 to 1E10, through voq-solve as
// a user runs it.
//
// Reference (closed form of the method, by hand): the trapezoid rule with
// the fixed step h on y' = -k y takes y(t + h) = y(t) + h/2 (-k y(t) - k
// y(t + h)), so y(n h) = y(0) ((1 - k h/2)/(1 + k h/2))^n, whatever y(0).
// Once the named derivative stalled at y = 1E-4 (1E-5 of its guess scale)
// while the inline one decayed to the right 1.1254E-7.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::RunVoqSolve;
using voq::testing::SolverRun;
using voq::testing::WriteTempFile;

constexpr long double kRate = 0.1L;
constexpr long double kStep = 0.1L;
constexpr int kSteps = 1600;  // to t = 160, where y is exp(-16) = 1.1E-7 of y(0)
// The step's own rounding over 1,600 steps and the solve's tolerance (1E-6
// of each equation's terms) leave far less than this.
constexpr long double kTolerance = 1E-6L;

long double Trapezoid(long double y0, long double k) {
  return y0 * std::pow((1 - k * kStep / 2) / (1 + k * kStep / 2), static_cast<long double>(kSteps));
}

std::string Number(long double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17Lg", x);
  return text;
}

std::map<std::string, long double> Values(const std::string& out) {
  std::map<std::string, long double> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    values[line.substr(0, eq)] = std::stold(line.substr(eq + 1));
  }
  return values;
}

struct TWriting {
  const char* name;
  const char* equations;  // Y0 stands for y(0); the state is y (or y[1], y[2])
};

const TWriting kWritings[] = {
    {"named derivative", "y = Y0 + INTEGRAL(dydt, t, 0, 160, 0.1)\ndydt = -0.1*y\n"},
    {"inline", "y = Y0 + INTEGRAL(-0.1*y, t, 0, 160, 0.1)\n"},
    {"named, statements reversed", "dydt = -0.1*y\ny = Y0 + INTEGRAL(dydt, t, 0, 160, 0.1)\n"},
    {"FUNCTION", "FUNCTION rate(y)\n  rate := -0.1*y\nEND\ny = Y0 + INTEGRAL(rate(y), t, 0, 160, 0.1)\n"},
    {"PROCEDURE",
     "PROCEDURE rate(y : d)\n  d := -0.1*y\nEND\nCALL rate(y : dydt)\ny = Y0 + INTEGRAL(dydt, t, 0, 160, 0.1)\n"},
    {"intermediate state", "y = Y0 + z\nz = INTEGRAL(dydt, t, 0, 160, 0.1)\ndydt = -0.1*y\n"},
    {"DUPLICATE", "DUPLICATE i=1,2\n  y[i] = Y0*i + INTEGRAL(dydt[i], t, 0, 160, 0.1)\n  dydt[i] = -0.1*y[i]\nEND\n"},
};

std::string WithStart(std::string text, long double y0) {
  for (size_t at; (at = text.find("Y0")) != std::string::npos;) text.replace(at, 2, "(" + Number(y0) + ")");
  return text;
}

TEST(VoqSolveIntegralWritingsTest, DecayIsTheSameInEveryWritingAndSize) {
  const long double sizes[] = {1, 1E-10L, 1E-20L, 1E5L, 1E10L};
  for (const TWriting& w : kWritings) {
    for (const long double y0 : sizes) {
      SCOPED_TRACE(std::string(w.name) + ", y(0) = " + Number(y0));
      const SolverRun r = RunVoqSolve({"--digits", "17", WriteTempFile("decay.txt", WithStart(w.equations, y0))});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      std::map<std::string, long double> v = Values(r.out);
      if (v.count("y[1]") != 0) {
        EXPECT_NEAR(v["y[1]"], Trapezoid(y0, kRate), kTolerance * Trapezoid(y0, kRate));
        EXPECT_NEAR(v["y[2]"], Trapezoid(2 * y0, kRate), kTolerance * Trapezoid(2 * y0, kRate));
      } else {
        EXPECT_NEAR(v["y"], Trapezoid(y0, kRate), kTolerance * Trapezoid(y0, kRate));
      }
      EXPECT_NEAR(v["t"], 160, 1E-12L);
    }
  }
}

// The runs of a table, sizes swept down and back up: each run is the
// integration of its own y(0), whatever the runs before it left.
TEST(VoqSolveIntegralWritingsTest, TableRunsSweepTheSizeDownAndUp) {
  const long double sweep[] = {1, 1E-10L, 1E-20L, 1E-10L, 1, 1E5L, 1E10L, 1E5L, 1};
  for (const char* equations :
       {"y = y0 + INTEGRAL(dydt, t, 0, 160, 0.1)\ndydt = -0.1*y\n", "y = y0 + INTEGRAL(-0.1*y, t, 0, 160, 0.1)\n"}) {
    SCOPED_TRACE(equations);
    std::string csv = "y0,y\n";
    for (const long double y0 : sweep) csv += Number(y0) + ",\n";
    const SolverRun r = RunVoqSolve(
        {"--table", WriteTempFile("decay.csv", csv), "--digits", "17", WriteTempFile("decay_table.txt", equations)});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    for (const long double y0 : sweep) {
      ASSERT_TRUE(std::getline(lines, line));
      const size_t comma = line.find(',');
      ASSERT_NE(comma, std::string::npos) << line;
      const long double y = std::stold(line.substr(comma + 1));
      EXPECT_NEAR(y, Trapezoid(y0, kRate), kTolerance * Trapezoid(y0, kRate)) << "y(0) = " << Number(y0);
    }
  }
}

}  // namespace
