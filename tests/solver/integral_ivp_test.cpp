// Initial-value problems written as integrals, through the default step
// control, against references: decays to 1E-12 of their start at sizes
// from 1E-30 to 1E30, growth, a logistic curve, algebraic and Gaussian
// decays, oscillators (harmonic, a spring and damper, a pendulum, Airy's
// equation, a rotation that decays), Lotka-Volterra, a stiff pair and a
// stiff tracking problem, van der Pol, a decay chain, a forced and a
// modulated decay. Each state ends within 1E-3 of its size (|value| where
// it keeps its sign, its amplitude over its last period where it
// oscillates: TStateEnvelope), or with a warning that states an error no
// smaller than the one made. The relative errors and the positions solved
// are printed, to set beside SciPy's solve_ivp.
//
// References: integral_ivp_reference.py beside this file prints each value
// and size (closed forms where there are some, mpmath.odefun at 25 digits
// otherwise; closed forms: y0 e^(-k t), y0 e^(k t), 1/(1 + 99 e^(-t)),
// 1/(1 + t), e^(-t^2), e^(t^2/2), cos t and -sin t, the damped oscillator
// x = e^(-zeta w0 t)(x0 cos wd t + zeta w0 x0/wd sin wd t), the stiff pair
// (1 - 1/999) e^(-1000 t) + e^(-t)/999 and e^(-t), 20 + 80 e^(-t/200), the
// Bateman chain e^(-t/2) and (0.5/0.45)(e^(-t/20) - e^(-t/2)), (sin t - cos
// t + e^(-t))/2, e^(sin t), (2500 cos t + 50 sin t - 2500 e^(-50 t))/2501,
// e^(-t/10) cos 2t and e^(-t/10) sin 2t).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "model/model_state.h"
#include "model/warnings_window.h"
#include "solver/integral_solve_fixture.h"

namespace voq {
namespace {

class IntegralIvpTest : public testing::IntegralSolveTest {
 protected:
  // The error the warning of a state states, or -1 without one.
  static long double StatedStateError(const std::string& state, long double value) {
    for (const std::string& line : WarningLines()) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex("^(\\S+), carried .* accurate to about ([-+0-9.E]+)(%?) only")) ||
          m[1].str() != state)
        continue;
      const long double stated = std::stold(m[2].str());
      return m[3].length() > 0 ? stated / 100 * std::fabs(value) : stated;
    }
    return -1;
  }
  int32_t PositionsSolved() const { return ModelState.MainProgramUnit->IntegralSlots[1].PositionsSolved; }
};

struct TState {
  const char* name;
  long double value;  // at the end of the range
  long double size;   // |value|, or the amplitude over the last period
};

struct TProblem {
  const char* name;
  const char* equations;
  std::vector<TState> states;
};

const TProblem kProblems[] = {
    {"decay to 1.8E-2", "y = 1 + INTEGRAL(-0.1*y, t, 0, 40)", {{"y", 0.01831563888873418L, 0.01831563888873418L}}},
    {"decay to 1.1E-7", "y = 1 + INTEGRAL(-0.1*y, t, 0, 160)", {{"y", 1.1253517471925911e-7L, 1.1253517471925911e-7L}}},
    {"decay to 9.4E-14",
     "y = 1 + INTEGRAL(-0.1*y, t, 0, 300)",
     {{"y", 9.3576229688401746e-14L, 9.3576229688401746e-14L}}},
    {"decay from 1E-12",
     "y = 1E-12 + INTEGRAL(-0.1*y, t, 0, 300)",
     {{"y", 9.3576229688401746e-26L, 9.3576229688401746e-26L}}},
    {"decay from 1E30, named",
     "dydt = -0.1*y\ny = y0 + INTEGRAL(dydt, t, 0, 276.31021115928548)\ny0 = 1E30",
     {{"y", 1.0000000000000002e+18L, 1.0000000000000002e+18L}}},
    {"decay from 1E-30",
     "y = 1E-30 + INTEGRAL(-y, t, 0, 27.631021115928548)",
     {{"y", 1.0000000000000002e-42L, 1.0000000000000002e-42L}}},
    {"decay through an intermediate",
     "y = 1 + z\nz = INTEGRAL(dydt, t, 0, 300)\ndydt = -0.1*y",
     {{"y", 9.3576229688401746e-14L, 9.3576229688401746e-14L}}},
    {"growth", "y = 1 + INTEGRAL(0.5*y, t, 0, 20)", {{"y", 22026.465794806717L, 22026.465794806717L}}},
    {"growth from 1E-20",
     "y = 1E-20 + INTEGRAL(y, t, 0, 10)",
     {{"y", 2.2026465794806717e-16L, 2.2026465794806717e-16L}}},
    {"logistic", "y = 0.01 + INTEGRAL(y*(1 - y), t, 0, 15)", {{"y", 0.99996971658738317L, 0.99996971658738317L}}},
    {"algebraic decay", "y = 1 + INTEGRAL(-y^2, t, 0, 1000)", {{"y", 0.000999000999000999L, 0.000999000999000999L}}},
    {"Gaussian decay", "y = 1 + INTEGRAL(-2*t*y, t, 0, 5)", {{"y", 1.3887943864964021e-11L, 1.3887943864964021e-11L}}},
    {"Gaussian growth", "y = 1 + INTEGRAL(t*y, t, 0, 6)", {{"y", 65659969.137330511L, 65659969.137330511L}}},
    {"harmonic oscillator",
     "x = 1 + INTEGRAL(v, t, 0, 10)\nv = INTEGRAL(-x, t, 0, 10)",
     {{"x", -0.83907152907645245L, 1}, {"v", 0.54402111088936981L, 1}}},
    {"spring and damper",
     "m = 1\nc = 2\nk = 400\na = -(c*v + k*x)/m\nv = 0 + INTEGRAL(a, t, 0, 0.5)\nx = 0.1 + INTEGRAL(v, t, 0, 0.5)",
     {{"x", -0.052920881890701978L, 0.0730115L}, {"v", 0.64795910620071005L, 1.58366L}}},
    {"pendulum",
     "th = 1 + INTEGRAL(w, t, 0, 10)\nw = 0 + INTEGRAL(-9.81*sin(th), t, 0, 10)",
     {{"th", -0.46325276873178731L, 1}, {"w", 2.6365495135496293L, 3.00321L}}},
    {"Lotka-Volterra",
     "x = 10 + INTEGRAL(1.1*x - 0.4*x*y, t, 0, 20)\ny = 10 + INTEGRAL(0.1*x*y - 0.4*y, t, 0, 20)",
     {{"x", 0.032114279899178597L, 0.032114279899178597L}, {"y", 1.4605400298224748L, 1.4605400298224748L}}},
    {"stiff pair",
     "y1 = 1 + INTEGRAL(-1000*y1 + y2, t, 0, 10)\ny2 = 1 + INTEGRAL(-y2, t, 0, 10)",
     {{"y1", 4.5445375137622474e-8L, 4.5445375137622474e-8L}, {"y2", 4.5399929762484852e-5L, 4.5399929762484852e-5L}}},
    {"van der Pol",
     "u = 2 + INTEGRAL(v, t, 0, 20)\nv = 0 + INTEGRAL(mu*(1 - u^2)*v - u, t, 0, 20)\nmu = 1",
     {{"u", 2.0081497621749486L, 2.00862L}, {"v", -0.042508875273202147L, 2.67844L}}},
    {"cooling", "T = 100 + INTEGRAL(-(T - 20)/200, time, 0, 3000)", {{"T", 20.00002447218564L, 20.00002447218564L}}},
    {"decay chain",
     "N1 = 1 + INTEGRAL(-0.5*N1, t, 0, 40)\nN2 = INTEGRAL(0.5*N1 - 0.05*N2, t, 0, 40)",
     {{"N1", 2.0611536224385578e-9L, 2.0611536224385578e-9L}, {"N2", 0.15037253463939897L, 0.15037253463939897L}}},
    {"forced decay", "y = 0 + INTEGRAL(-y + sin(t), t, 0, 20)", {{"y", 0.25243159548769465L, 0.707107L}}},
    {"modulated", "y = 1 + INTEGRAL(cos(t)*y, t, 0, 30)", {{"y", 0.37230881393847811L, 0.37230881393847811L}}},
    {"stiff tracking",
     "y = 0 + INTEGRAL(-50*(y - cos(t)), t, 0, 1.5)",
     {{"y", 0.090650841063358655L, 0.090650841063358655L}}},
    {"Airy",
     "y = 1 + INTEGRAL(p, t, 0, 10)\np = INTEGRAL(-t*y, t, 0, 10)",
     {{"y", -0.19919446409672317L, 0.540317L}, {"p", -1.5001755537125185L, 1.62653L}}},
    {"decaying rotation",
     "x = 1 + INTEGRAL(-0.1*x - 2*y, t, 0, 30)\ny = INTEGRAL(2*x - 0.1*y, t, 0, 30)",
     {{"x", -0.047417850170370449L, 0.0649636L}, {"y", -0.015175627232067135L, 0.0640786L}}},
};

TEST_F(IntegralIvpTest, EachStateWithinItsToleranceOrWarnedOfItsError) {
  for (const TProblem& p : kProblems) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(Solve(std::string("$UnitSystem RADIAN\n") + p.equations + "\n"), 0);
    std::string figures;
    for (const TState& s : p.states) {
      SCOPED_TRACE(s.name);
      const long double value = Value(s.name);
      const long double made = std::fabs(value - s.value);
      const long double stated = StatedStateError(s.name, value);
      if (stated >= 0) {
        EXPECT_GE(stated, made);
        EXPECT_LT(stated, 0.05L * s.size);  // a warning that still says something
      } else {
        EXPECT_LE(made, 1E-3L * s.size);
      }
      char text[96];
      std::snprintf(text, sizeof text, " %s %.2Le%s", s.name, made / s.size, stated >= 0 ? " (warned)" : "");
      figures += text;
    }
    std::printf("%-30s%s, %d positions\n", p.name, figures.c_str(), PositionsSolved());
  }
}

// A state's accuracy is its own: beside another state of its slot, one
// that decays a thousand times faster to the rounding of its start, or an
// unrelated variable its Integral table lists, a parent of a decay chain
// keeps within 1E-3 of e^(-20) = 2.0611536224385578E-9.
TEST_F(IntegralIvpTest, AStateKeepsItsAccuracyBesideOthers) {
  const std::string parent = "N1 = 1 + INTEGRAL(-0.5*N1, t, 0, 40)\n";
  const long double exact = 2.0611536224385578e-9L;
  const std::string besides[] = {"", "N2 = INTEGRAL(0.5*N1 - 0.05*N2, t, 0, 40)\n",
                                 "q = 1 + INTEGRAL(-500*q, t, 0, 40)\n", "$INTEGRALTABLE t:5, N1, z\nz = 3*w\nw = 2\n"};
  for (const std::string& beside : besides) {
    SCOPED_TRACE(beside);
    ASSERT_EQ(Solve(parent + beside), 0);
    EXPECT_NEAR(Value("N1"), exact, 1E-3L * exact);
    EXPECT_TRUE(WarningLines().empty());
  }
}

}  // namespace
}  // namespace voq
