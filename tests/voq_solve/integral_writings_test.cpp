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
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "solver_process.h"

namespace {

using voq::testing::DoubleText;
using voq::testing::PrintedValues;
using voq::testing::RunVoqSolve;
using voq::testing::SecondColumn;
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
  for (size_t at; (at = text.find("Y0")) != std::string::npos;) text.replace(at, 2, "(" + DoubleText(y0) + ")");
  return text;
}

TEST(VoqSolveIntegralWritingsTest, DecayIsTheSameInEveryWritingAndSize) {
  const long double sizes[] = {1, 1E-10L, 1E-20L, 1E5L, 1E10L};
  for (const TWriting& w : kWritings) {
    for (const long double y0 : sizes) {
      SCOPED_TRACE(std::string(w.name) + ", y(0) = " + DoubleText(y0));
      const SolverRun r = RunVoqSolve({"--digits", "17", WriteTempFile("decay.txt", WithStart(w.equations, y0))});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      std::map<std::string, long double> v = PrintedValues(r.out);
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
    for (const long double y0 : sweep) csv += DoubleText(y0) + ",\n";
    const SolverRun r = RunVoqSolve(
        {"--table", WriteTempFile("decay.csv", csv), "--digits", "17", WriteTempFile("decay_table.txt", equations)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<long double> y = SecondColumn(r.out);
    ASSERT_EQ(y.size(), std::size(sweep)) << r.out;
    for (size_t k = 0; k < y.size(); ++k) {
      const long double y0 = sweep[k];
      EXPECT_NEAR(y[k], Trapezoid(y0, kRate), kTolerance * Trapezoid(y0, kRate)) << "y(0) = " << DoubleText(y0);
    }
  }
}

// Under the sanitizers, whose runs take ten times as long, the ends and the
// middle of the sizes.
#if defined(VOQ_ADDRESS_SANITIZER)
constexpr long double kControlledSizes[] = {1E-30L, 1, 1E30L};
#else
constexpr long double kControlledSizes[] = {1E-30L, 1E-20L, 1E-10L, 1, 1E10L, 1E20L, 1E30L};
#endif

// The same writings with the step left to the control, at sizes from 1E-30
// to 1E30: each state is measured against its own size (not against the
// integral of |y'| so far, which once left y(160) 9.7 % low), so every
// writing ends within 1E-3 of y(0) exp(-16) (the closed form), with no
// warning. Beside them an integral of t alone, y(0) + INTEGRAL(exp(-x), x,
// 0, 10), at each size: once every start from 3E18 on was refused as
// singular at the lower limit, the guess 1 lost in the rounding of the start.
TEST(VoqSolveIntegralWritingsTest, ControlledDecayHoldsItsOwnAccuracyInEveryWritingAndSize) {
  const auto& sizes = kControlledSizes;
  const long double decayed = 1.1253517471925912E-7L;  // exp(-16)
  for (const TWriting& w : kWritings) {
    std::string controlled = w.equations;
    for (size_t at; (at = controlled.find(", 0.1)")) != std::string::npos;) controlled.replace(at, 6, ")");
    for (const long double y0 : sizes) {
      SCOPED_TRACE(std::string(w.name) + ", controlled, y(0) = " + DoubleText(y0));
      const SolverRun r = RunVoqSolve({"--digits", "17", WriteTempFile("decay.txt", WithStart(controlled, y0))});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      std::map<std::string, long double> v = PrintedValues(r.out);
      if (v.count("y[1]") != 0) {
        EXPECT_NEAR(v["y[1]"], y0 * decayed, 1E-3L * y0 * decayed);
        EXPECT_NEAR(v["y[2]"], 2 * y0 * decayed, 1E-3L * 2 * y0 * decayed);
      } else {
        EXPECT_NEAR(v["y"], y0 * decayed, 1E-3L * y0 * decayed);
      }
    }
  }
  for (const long double y0 : sizes) {
    SCOPED_TRACE("y(0) + INTEGRAL(exp(-x), x, 0, 10), y(0) = " + DoubleText(y0));
    const SolverRun r = RunVoqSolve(
        {"--digits", "17", WriteTempFile("plain.txt", WithStart("y = Y0 + INTEGRAL(exp(-x), x, 0, 10)\n", y0))});
    ASSERT_EQ(r.status, 0) << r.err;
    const long double exact = y0 + 0.99995460007023752L;  // 1 - exp(-10)
    EXPECT_NEAR(PrintedValues(r.out)["y"], exact, 1E-3L * std::fabs(exact));
  }
}

// Table runs of the controlled decay, the size swept down to 1E-30, up to
// 1E30 and back: each run holds its own accuracy, whatever the run before
// left. And the decay nested in an integral around it, Z = INTEGRAL(y, s,
// 0, 1) with y = y(0) exp(-5 s) at t = 5: Z = y(0) (1 - exp(-5))/5.
TEST(VoqSolveIntegralWritingsTest, ControlledDecayInTableRunsAndNested) {
  const long double sweep[] = {1, 1E-15L, 1E-30L, 1E-15L, 1, 1E15L, 1E30L, 1E15L, 1};
  const long double decayed = 1.1253517471925912E-7L;  // exp(-16)
  std::string csv = "y0,y\n";
  for (const long double y0 : sweep) csv += DoubleText(y0) + ",\n";
  const SolverRun r = RunVoqSolve({"--table", WriteTempFile("decay.csv", csv), "--digits", "17",
                                   WriteTempFile("decay_table.txt", "y = y0 + INTEGRAL(-0.1*y, t, 0, 160)\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<long double> y = SecondColumn(r.out);
  ASSERT_EQ(y.size(), std::size(sweep)) << r.out;
  for (size_t k = 0; k < y.size(); ++k) {
    const long double y0 = sweep[k];
    EXPECT_NEAR(y[k], y0 * decayed, 1E-3L * y0 * decayed) << "y(0) = " << DoubleText(y0);
  }
  for (const long double y0 : {1E-30L, 1.0L, 1E30L}) {
    SCOPED_TRACE("nested, y(0) = " + DoubleText(y0));
    const SolverRun n = RunVoqSolve(
        {"--digits", "17",
         WriteTempFile("nested.txt", WithStart("Z = INTEGRAL(y, s, 0, 1)\ny = Y0 + INTEGRAL(-s*y, t, 0, 5)\n", y0))});
    ASSERT_EQ(n.status, 0) << n.err;
    EXPECT_EQ(n.err, "");
    const long double exact = y0 * 0.19865241060018290L;  // (1 - exp(-5))/5
    EXPECT_NEAR(PrintedValues(n.out)["Z"], exact, 1E-3L * exact);
  }
}

// Systems whose states fall many decades below their start: each stays on
// the trapezoids' own path (the steps solved to the values' own size), not
// at the level where the derivatives reach the guess scale's difference
// step (a spring stopped at 5E-8 of its 0.1 start, an infected fraction
// went below 0).
//
// References, each step solved exactly at 40 digits in mpmath:
// - the spring and damper of the README (m = 1, c = 2, k = 400, x(0) = 0.1)
//   to t = 20 with h = 0.002: (I - hA/2)^-1 (I + hA/2) to the power 10,000 on
//   (0.1, 0), A = [[0, 1], [-400, -2]]: x = -1.9039399919779748E-10,
//   v = 1.8645409857865919E-9. The closed form of the oscillator,
//   x = e^-t (0.1 cos wt + 0.1/w sin wt), w = sqrt(399), is -1.84238513E-10,
//   its amplitude 2.06373E-10: the trapezoids' phase error is within 5 % of it.
// - the SIR epidemic s' = -b s i, i' = b s i - g i (b = 0.5, g = 0.1,
//   s(0) = 0.999, i(0) = 0.001), h = 0.1, each step's pair solved by Newton's
//   method; SciPy's solve_ivp (Radau, rtol 1E-12) gives the exact i, which
//   the trapezoids keep within 5E-4.
// The solve's tolerance, 1E-6 of each equation's terms at every step, moves
// the states by less than 1E-5 of their size over these runs.
TEST(VoqSolveIntegralWritingsTest, SmallStatesKeepToTheTrapezoids) {
  const SolverRun spring = RunVoqSolve(
      {"--digits", "17",
       WriteTempFile("spring.txt",
                     "m = 1\nc = 2\nk = 400\na = -(c*v + k*x)/m\nv = 0 + INTEGRAL(a, t, 0, 20, 0.002)\n"
                     "x = 0.1 + INTEGRAL(v, t, 0, 20, 0.002)\n")});
  ASSERT_EQ(spring.status, 0) << spring.err;
  std::map<std::string, long double> v = PrintedValues(spring.out);
  EXPECT_NEAR(v["x"], -1.9039399919779748E-10L, 1E-5L * 2.06373E-10L);
  EXPECT_NEAR(v["v"], 1.8645409857865919E-9L, 1E-5L * 20 * 2.06373E-10L);
  EXPECT_NEAR(v["x"], -1.84238513E-10L, 5E-2L * 2.06373E-10L);

  struct TRow {
    long double end;
    long double trapezoids;  // mpmath, each step solved exactly
    long double exact;       // solve_ivp
  };
  const TRow rows[] = {{50, 0.04597992860479377L, 0.045985268471230974L},
                       {100, 3.7214664682402074E-4L, 3.72212408932863E-4L},
                       {150, 2.9848410423119594E-6L, 2.985543781079359E-6L},
                       {200, 2.3938588643820796E-8L, 2.3945630113766665E-8L},
                       {300, 1.5397589293941632E-12L, 1.540392663233351E-12L}};
  std::string csv = "tEnd,i\n";
  for (const TRow& row : rows) csv += DoubleText(row.end) + ",\n";
  const SolverRun sir = RunVoqSolve({"--table", WriteTempFile("sir.csv", csv), "--digits", "17",
                                     WriteTempFile("sir.txt",
                                                   "b = 0.5\ng = 0.1\ns = 0.999 + INTEGRAL(-b*s*i, t, 0, tEnd, 0.1)\n"
                                                   "i = 0.001 + INTEGRAL(b*s*i - g*i, t, 0, tEnd, 0.1)\n")});
  ASSERT_EQ(sir.status, 0) << sir.err;
  const std::vector<long double> infected = SecondColumn(sir.out);
  ASSERT_EQ(infected.size(), std::size(rows)) << sir.out;
  for (size_t k = 0; k < infected.size(); ++k) {
    const TRow& row = rows[k];
    const long double i = infected[k];
    EXPECT_NEAR(i, row.trapezoids, 1E-5L * row.trapezoids) << "t = " << DoubleText(row.end);
    EXPECT_NEAR(i, row.exact, 5E-4L * row.exact) << "t = " << DoubleText(row.end);
  }
}

// An integrand that divides by the integral itself, F = 2/v beside
// v = INTEGRAL((F - 1)/3, t, 0, 1): the integral is 0 at its lower limit,
// so 2/v divides by zero there (by hand), and every writing is refused with
// that division, error 4, naming the statement that divides. Once the
// answer turned on where the division stood and on how the equations were
// scaled: inline it was error 1221, through a FUNCTION times 1E20 error
// 1222, times 1E-20 error 1226 (a start singular at the limit, as if the
// integral were shot at a condition), as the solve at the limit either
// landed on v = 0 or was judged singular on its way there.
TEST(VoqSolveIntegralWritingsTest, DivisionByTheIntegralAtItsLowerLimitIsRefusedAlike) {
  const char* const kInverse = "FUNCTION inv2(x)\n  inv2 := 2/x\nEND\n";
  struct TRefused {
    std::string name;
    std::string equations;
    std::string statement;  // the statement the refusal names
  };
  const std::vector<TRefused> writings = {
      {"named", "F = 2/v\na = (F - 1)/3\nv = INTEGRAL(a, t, 0, 1)\n", "F = 2/v"},
      {"inline", "v = INTEGRAL((2/v - 1)/3, t, 0, 1)\n", "v = INTEGRAL((2/v - 1)/3, t, 0, 1)"},
      {"times 1E20", "1E20*F = 1E20*(2/v)\n1E20*a = 1E20*((F - 1)/3)\n1E20*v = 1E20*INTEGRAL(a, t, 0, 1)\n",
       "1E20*F = 1E20*(2/v)"},
      {"times 1E-20", "1E-20*F = 1E-20*(2/v)\n1E-20*a = 1E-20*((F - 1)/3)\n1E-20*v = 1E-20*INTEGRAL(a, t, 0, 1)\n",
       "1E-20*F = 1E-20*(2/v)"},
      {"FUNCTION", std::string(kInverse) + "F = inv2(v)\na = (F - 1)/3\nv = INTEGRAL(a, t, 0, 1)\n", "inv2 := 2/x"},
      {"FUNCTION inline", std::string(kInverse) + "v = INTEGRAL((inv2(v) - 1)/3, t, 0, 1)\n", "inv2 := 2/x"},
      {"FUNCTION times 1E20",
       std::string(kInverse) + "1E20*F = 1E20*inv2(v)\n1E20*a = 1E20*((F - 1)/3)\n1E20*v = 1E20*INTEGRAL(a, t, 0, 1)\n",
       "inv2 := 2/x"},
      {"intermediate variable", "w = 3*v\nF = 6/w\na = (F - 1)/3\nv = INTEGRAL(a, t, 0, 1)\n", "F = 6/w"},
      {"intermediate variable inline", "v = INTEGRAL((6/w - 1)/3, t, 0, 1)\nw = 3*v\n",
       "v = INTEGRAL((6/w - 1)/3, t, 0, 1)"},
      {"intermediate variable times 1E20", "1E20*w = 1E20*3*v\n1E20*v = 1E20*INTEGRAL((6/w - 1)/3, t, 0, 1)\n",
       "1E20*v = 1E20*INTEGRAL((6/w - 1)/3, t, 0, 1)"},
  };
  for (const TRefused& w : writings) {
    SCOPED_TRACE(w.name);
    const SolverRun r = RunVoqSolve({WriteTempFile("divides.txt", w.equations)});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("Error 4: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(w.statement + "\n"), std::string::npos) << r.err;
  }
  // A run of a table that divides by zero so after one that does not: the
  // run before leaves its integration no state the refusal depends on.
  for (const TRefused& w : std::vector<TRefused>{
           {"table", "F = 2/(v + c)\na = (F - 1)/3\nv = INTEGRAL(a, t, 0, 1)\n", "F = 2/(v + c)"},
           {"table inline", "v = INTEGRAL((2/(v + c) - 1)/3, t, 0, 1)\n", "v = INTEGRAL((2/(v + c) - 1)/3, t, 0, 1)"},
           {"table times 1E-20",
            "1E-20*F = 1E-20*(2/(v + c))\n1E-20*a = 1E-20*((F - 1)/3)\n1E-20*v = 1E-20*INTEGRAL(a, t, 0, 1)\n",
            "1E-20*F = 1E-20*(2/(v + c))"},
       }) {
    SCOPED_TRACE(w.name);
    const SolverRun r = RunVoqSolve(
        {"--table", WriteTempFile("divides.csv", "c\n1\n0\n"), WriteTempFile("divides_table.txt", w.equations)});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("Error 4: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(w.statement + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stopped in run 2"), std::string::npos) << r.err;
  }
}

}  // namespace
