// What the judgement of a block's dependence traces of the lines it reads
// from is kept while an integration runs, and only then.
//
// Reference: the spring-damper pair x'' + 2x' + 400x = 0, x(0) = 0.1,
// x'(0) = 0, has the closed form x = e^-t (0.1 cos(wt) + (0.1/w) sin(wt)),
// w = sqrt(399); at t = 4 its velocity is 0.0358662185 (mpmath).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/calc_state.h"
#include "integral_solve_fixture.h"
#include "model/model_state.h"
#include "solver/evaluator.h"
#include "solver/feeding_traces.h"
#include "solver/solver_state.h"

namespace voq {
namespace {

// What an evaluation inside the integration saw of the kept traces.
struct TSeenTraces {
  bool MainIntegrating = false;
  size_t Traces = 0;
  size_t Reads = 0;
  size_t Ranks = 0;
};
TSeenTraces seen;

// WARNING(t) (compiled as "20 0 , t , #198", its value 0) looks at the
// solver's record from inside the integrand.
bool LookAtTraces(TEvaluationState& s, int32_t) {
  s.Height -= 2;
  s.Values[s.Height] = 0;
  const TFeedingTraces& traces = SolverState.FeedingTraces;
  const auto& integrating = traces.Integrating;
  seen.MainIntegrating = seen.MainIntegrating || std::find(integrating.begin(), integrating.end(),
                                                           ModelState.MainProgramUnit) != integrating.end();
  seen.Traces = std::max(seen.Traces, traces.Traces.size());
  seen.Reads = std::max(seen.Reads, traces.Reads.size());
  seen.Ranks = std::max(seen.Ranks, traces.Ranks.size());
  return true;
}

class FeedingTracesTest : public testing::IntegralSolveTest {
 protected:
  void TearDown() override {
    SetOpcodeHandler(kWarningOpcode, nullptr);
    IntegralSolveTest::TearDown();
  }
  static constexpr int32_t kWarningOpcode = 198;
};

// The blocks of acc, v and x, and of a and b, read the given m, c and k_s
// at every position; k_s, a root of a cubic, is left within its tolerance,
// and the pair a, b is nearly singular beside it, so it is judged again
// with k_s exact: what it reads from is traced once and kept while the
// integration runs, with the rank of the block of acc, v and x measured
// where it is first met, and nothing of it is left once the integration
// ends.
TEST_F(FeedingTracesTest, KeptWhileTheIntegrationRunsAndEmptiedAfter) {
  seen = {};
  SetOpcodeHandler(kWarningOpcode, LookAtTraces);
  ASSERT_EQ(Solve("$UnitSystem RADIAN\r\nm = 1\r\nc = 2\r\nk_s^3 + k_s = 64000400.1\r\n"
                  "a + b = k_s*x\r\na + 1.001*b = k_s*x + 0.001\r\n"
                  "acc = -(c*v + k_s*x)/m + WARNING(t)\r\n"
                  "v = 0 + INTEGRAL(acc, t, 0, 4)\r\nx = 0.1 + INTEGRAL(v, t, 0, 4)"),
            0);
  EXPECT_TRUE(seen.MainIntegrating);
  EXPECT_GE(seen.Traces, 1u);
  EXPECT_GE(seen.Reads, 1u);
  EXPECT_GE(seen.Ranks, 1u);
  EXPECT_EQ(SolverState.FeedingTraces, TFeedingTraces{});
  EXPECT_NEAR(double(Value("v")), 0.0358662185, 0.01 * 0.0358662185);
}

// A solve without an integral keeps nothing.
TEST_F(FeedingTracesTest, NothingKeptWithoutAnIntegration) {
  seen = {};
  SetOpcodeHandler(kWarningOpcode, LookAtTraces);
  ASSERT_EQ(Solve("c = 2\r\nk = 3\r\nx + y = c + WARNING(k)\r\nx - y = k*c"), 0);
  EXPECT_FALSE(seen.MainIntegrating);
  EXPECT_EQ(seen.Traces, 0u);
  EXPECT_EQ(seen.Ranks, 0u);
  EXPECT_EQ(SolverState.FeedingTraces, TFeedingTraces{});
  EXPECT_NEAR(double(Value("x")), 4, 1e-9);
}

}  // namespace
}  // namespace voq
