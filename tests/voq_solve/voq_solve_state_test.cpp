// The console front end's record across the engine reset: voq-solve starts
// its run's time limit after the engine's start, and no engine reset may
// touch it (the run's report names it until the run ends).
#include "voq_solve/voq_solve_state.h"

#include <gtest/gtest.h>

#include "record_members.h"
#include "session/engine.h"

namespace voq {
namespace {

// Every member, counted from the record's type, is changed below.
static_assert(testing::MemberCount<TVoqSolveState>() == 1);

TEST(VoqSolveStateTest, TheEngineResetKeepsTheRunsTimeLimit) {
  const TVoqSolveState saved = VoqSolveState;
  VoqSolveState.TimeLimitSeconds = 30;
  const TVoqSolveState changed = VoqSolveState;
  ASSERT_FALSE(changed == TVoqSolveState{});
  ResetEngineState();
  EXPECT_TRUE(VoqSolveState == changed);
  VoqSolveState = saved;
}

}  // namespace
}  // namespace voq
