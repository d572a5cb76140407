// The variable metric method over the problems 1-18 of Moré, Garbow and
// Hillstrom, "Testing unconstrained optimization software", ACM TOMS 7
// (1981) 17-41: their functions (sums of squares f = sum r_i^2), standard
// starts x0 and minima, each run from x0 and from 10*x0, in a wide box and
// in a box that cuts the minimum off.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "formula_problem.h"
#include "mgh_problems.h"
#include "session/min_max_methods.h"

namespace voq {
namespace mgh_runs {

// The runs that reach the least value of their box, in the order problem,
// box (wide, cut), start (x0, 10*x0): R reaches it; - ends honestly
// elsewhere (a local minimum: Freudenstein and Roth's 48.98, minima on a
// bound of the wide and cut boxes, Kowalik and Osborne's valley; or the
// call limit). Measured with 2000 calls (STOPCRIT IT 2000); Biggs' cut box
// from 10*x0 reaches it in some 1970, too close to the limit to require.
constexpr const char* kReaches =
    "RRRR" "--R-" "RRRR" "RRRR" "R-R-" "RRRR" "RRRR" "RRRR" "RRRR"
    "--R-" "RRRR" "RRRR" "RRRR" "RR-R" "R-RR" "RRRR" "RRR-" "RRR-";

// The variable metric method over the 72 runs with a limit of `limit`
// calls: every one ends honestly, at the least value of its box (within
// 1E-5 of it, or 1E-8 where it is below 1E-3), at a point a Newton step
// shows to be a minimum within its box (the decrease it would still make
// below 1E-8 of f), or at the call limit (error 65), never with status 0
// short of a minimum; those marked R in `reaches` (when given) reach it.
// Returns how many reach it.
int RunTheBoxes(int32_t limit, const char* reaches) {
  int reached = 0;
  size_t row = 0;
  for (const TMghProblem& p : kProblems) {
    for (int box = 0; box < 2; ++box) {
      for (int scale : {1, 10}) {
        const bool mustReach = reaches != nullptr && reaches[row] == 'R';
        ++row;
        std::vector<Extended> lower, upper;
        WideBox(p, lower, upper);
        if (box == 1) {
          for (const auto& c : p.cuts) (c.upper ? upper : lower)[size_t(c.i - 1)] = c.at;
        }
        CoreState.CalcErrorCode = 0;
        CoreState.AbortRequested = false;
        TMinMaxSearch s;
        s.n = int32_t(p.start.size());
        const int k = p.k;
        FormulaProblem problem(s, [k](const TPoint& x) { return MghValue(k, x); }, 0, 0);
        problem.limit = limit;
        TPoint x0{};
        for (int32_t i = 1; i <= s.n; ++i) {
          problem.SetLimits(i, lower[size_t(i - 1)], upper[size_t(i - 1)]);
          x0[i] = std::clamp(scale * p.start[size_t(i - 1)], lower[size_t(i - 1)], upper[size_t(i - 1)]);
          problem.values_[i] = x0[i];
        }
        VariableMetricMinimize(s);
        const Extended f = MghValue(k, problem.values_);
        const Extended least = box == 0 ? kLeast[k - 1].wide : kLeast[k - 1].cut;
        const bool atLeast = f - least <= 1E-5L * std::max(std::fabs(least), 1E-3L);
        const std::string run = "problem " + std::to_string(k) + (box == 0 ? ", wide box" : ", cut box") +
                                (scale == 1 ? ", from x0" : ", from 10*x0") + ", " + std::to_string(limit) +
                                " calls";
        if (CoreState.CalcErrorCode == 0 && atLeast) ++reached;
        if (mustReach) {
          EXPECT_EQ(CoreState.CalcErrorCode, 0) << run;
          EXPECT_TRUE(atLeast) << run << ": f = " << double(f) << ", least " << double(least);
        }
        if (CoreState.CalcErrorCode == 0 && !atLeast) {
          const Extended left = NewtonDecreaseLeft(k, problem.values_, lower, upper);
          EXPECT_LE(left, 1E-8L * std::max(std::fabs(f), 1E-12L * MghValue(k, x0)))
              << run << ": status 0 at f = " << double(f) << ", where a Newton step still gains " << double(left);
        } else if (CoreState.CalcErrorCode != 0) {
          EXPECT_EQ(CoreState.CalcErrorCode, kMsgCallLimit) << run;
        }
      }
    }
  }
  return reached;
}

// With 2000 calls the runs marked R reach the least value of their box
// (60; 61 with Biggs' cut box from 10*x0). With the program's default of
// 400 calls 48 do; SciPy's L-BFGS-B, under its own limit of 15,000 values,
// reaches 43 of the 72 (tests/data/min_max_mgh/scipy_runs.py), and the
// search must do as well within the default.
TEST(MinMaxMgh, VariableMetricReachesTheMinimaOfTheBoxes) {
  RunTheBoxes(2000, kReaches);
  EXPECT_GE(RunTheBoxes(400, nullptr), 43);
}

}  // namespace mgh_runs
}  // namespace voq
