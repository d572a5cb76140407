// The Moré-Garbow-Hillstrom problems 1-18 on the road a user takes: each
// written in the equations (tests/mgh_problems.h), its variables' guesses
// and bounds given with VAR lines and the search run by MINIMIZE in a macro,
// from the standard start x0 and from 10*x0, in the wide box and in the box
// that cuts the minimum off, by both methods, with the default limit of
// 400 calls and with STOPCRIT IT 2000.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "macro_fixture.h"
#include "mgh_problems.h"
#include "model/model_state.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/scripted_platform.h"
#include "session/document_reset.h"
#include "session/session_state.h"

namespace voq::testing {
namespace {

using mgh_runs::kLeast;
using mgh_runs::kProblems;
using mgh_runs::TMghProblem;
using mgh_runs::TPoint;

std::string Number(Extended v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.21Lg", v);
  return text;
}

// How the runs of one method and limit ended.
struct TTally {
  int Reached = 0;       // status 0 at the least value of the box
  int Elsewhere = 0;     // status 0 at a minimum the Newton check confirms, not the least
  int CallLimit = 0;     // the search said it reached its limit of calls
  int Errors = 0;        // any other error
  std::string Failures;  // the runs that ended in an error other than the call limit
};

// The command line's platform without a display: every question is
// answered No (or Cancel), so a search at its limit of calls ends with its
// error instead of doubling the limit.
class NobodyAnswering : public ScriptedPlatform {
 public:
  int ShowAlertBox(const std::string& text, int kind, int32_t helpContext) override {
    const std::vector<int> buttons = AlertKindButtons(kind);
    for (const int answer : {kResultNo, kResultCancel}) {
      if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end()) alertAnswers.push_back(answer);
    }
    const int result = ScriptedPlatform::ShowAlertBox(text, kind, helpContext);
    alertAnswers.clear();
    return result;
  }
  bool NobodyAnswers() const override { return true; }
};

class MinMaxMghMacroTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    host.Nobody = true;
  }
  NobodyAnswering nobody;
  ScopedPlatform scopedNobody{nobody};

  // The 72 runs of one method with a limit of `limit` calls. Every run ends
  // honestly: at the least value of its box (within 1E-5 of it, or 1E-8
  // where it is below 1E-3), at a point a Newton step shows to be a minimum
  // within its box, or with an error; never with status 0 short of a minimum.
  TTally RunTheBoxes(int16_t method, int32_t limit) {
    TTally tally;
    for (const TMghProblem& p : kProblems) {
      for (int box = 0; box < 2; ++box) {
        for (int scale : {1, 10}) {
          std::vector<Extended> lower, upper;
          mgh_runs::WideBox(p, lower, upper);
          if (box == 1) {
            for (const auto& c : p.cuts) (c.upper ? upper : lower)[size_t(c.i - 1)] = c.at;
          }
          const std::string run = "problem " + std::to_string(p.k) + (box == 0 ? ", wide box" : ", cut box") +
                                  (scale == 1 ? ", from x0" : ", from 10*x0") + ", method " + std::to_string(method) +
                                  ", " + std::to_string(limit) + " calls";
          ResetDocument();
          SessionState.MinMaxSetup.Method = method;
          CompileOnly(mgh_runs::MghEquations(p.k));
          std::string macro = "STOPCRIT IT " + std::to_string(limit) + "\r\n";
          std::string line = "MINIMIZE f";
          const int n = int(p.start.size());
          for (int i = 1; i <= n; ++i) {
            const Extended x0 = std::clamp(scale * p.start[size_t(i - 1)], lower[size_t(i - 1)], upper[size_t(i - 1)]);
            const std::string name = "x" + std::to_string(i);
            macro += "VAR " + name + " GUESS=" + Number(x0) + " LOWER=" + Number(lower[size_t(i - 1)]) +
                     " UPPER=" + Number(upper[size_t(i - 1)]) + "\r\n";
            line += " " + name;
          }
          CoreState.CalcErrorCode = 0;
          RunMacro(Write("mgh.vmf", macro + line + "\r\n"), false);
          const int32_t error = CoreState.CalcErrorCode;
          // A search that ends without an error has its point as the solution.
          EXPECT_TRUE(error != 0 || ModelState.SolutionAvailable) << run;
          TPoint x{};
          for (int i = 1; i <= n; ++i) x[i] = Solved("x" + std::to_string(i));
          const Extended f = mgh_runs::MghValue(p.k, x);
          const Extended least = box == 0 ? kLeast[p.k - 1].wide : kLeast[p.k - 1].cut;
          const bool atLeast = f - least <= 1E-5L * std::max(std::fabs(least), 1E-3L);
          if (error == 0 && atLeast) {
            ++tally.Reached;
          } else if (error == 0) {
            ++tally.Elsewhere;
            TPoint start{};
            for (int i = 1; i <= n; ++i)
              start[i] = std::clamp(scale * p.start[size_t(i - 1)], lower[size_t(i - 1)], upper[size_t(i - 1)]);
            const Extended left = mgh_runs::NewtonDecreaseLeft(p.k, x, lower, upper);
            EXPECT_LE(left, 1E-8L * std::max(std::fabs(f), 1E-12L * mgh_runs::MghValue(p.k, start)))
                << run << ": status 0 at f = " << double(f) << ", where a Newton step still gains " << double(left);
          } else if (CoreState.MessageText.find("limit of " + std::to_string(limit) + " function calls") !=
                     std::string::npos) {
            ++tally.CallLimit;
          } else {
            ++tally.Errors;
            tally.Failures += run + ": error " + std::to_string(error) + " " + CoreState.MessageText + "\n";
          }
        }
      }
    }
    return tally;
  }
};

// SciPy's L-BFGS-B (1.10.1) over the same 72 runs reaches 43 under its own
// limit of 15,000 values, 41 within 400 and 43 within 2000
// (tests/data/min_max_mgh/scipy_runs.py): the variable metric method must
// do as well on the road a user takes, where it reaches 49 and 63. Every
// run of both methods ends honestly, none in an error but the call limit:
// a point the search tries where the equations fail (Jennrich and
// Sampson's exp(10*x2) at x2 = 44, an objective of 1E382) is a trial
// refused, not the end of the search.
TEST_F(MinMaxMghMacroTest, TheVariableMetricMethodReachesAsManyAsLbfgsb) {
  for (const auto& [limit, lbfgsb] : {std::pair{400, 41}, std::pair{2000, 43}}) {
    const TTally t = RunTheBoxes(2, limit);
    EXPECT_GE(t.Reached, lbfgsb) << limit << " calls";
    EXPECT_EQ(t.Errors, 0) << t.Failures;
  }
}

// The direct search (no gradient) reaches 18 within 400 calls and 41
// within 2000 (SciPy's Nelder-Mead: 39 and 52), the rest at the call limit.
TEST_F(MinMaxMghMacroTest, TheDirectSearchEndsHonestly) {
  for (const int32_t limit : {400, 2000}) {
    const TTally t = RunTheBoxes(1, limit);
    EXPECT_EQ(t.Errors, 0) << t.Failures;
  }
}

}  // namespace
}  // namespace voq::testing
