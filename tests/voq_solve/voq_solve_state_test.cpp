// The console front end's record across the engine reset: voq-solve starts
// its run's time limit after the engine's start, and no engine reset may
// touch it (the run's report names it until the run ends).
#include "voq_solve/voq_solve_state.h"

#include <gtest/gtest.h>

#include "core/core_state.h"
#include "core/message_ids.h"
#include "record_members.h"
#include "session/engine.h"
#include "voq_solve/time_limit.h"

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

// --time-limit's end is told as such ("--time-limit N ended the
// calculation") when the abort poll found the command's deadline passed,
// whether the calculation still says the cancel the poll made or error 50,
// which a command makes of it. The run keeps no clock of its own: a
// moment past the limit that the poll has not met is no end.
TEST(VoqSolveStateTest, OnlyTheDeadlineThePollMetIsTheTimeLimitsEnd) {
  const bool savedReached = CoreState.DeadlineReached;
  struct TCase {
    const char* What;
    bool PollMetIt;
    int Error;
    bool TimeLimitsEnd;
  };
  const TCase cases[] = {
      {"a cancel the poll made at the deadline", true, kMsgCancelled, true},
      {"error 50 a command made of it", true, kMsgTimeLimit, true},
      {"another error after the deadline", true, kMsgNoConvergence, false},
      {"Ctrl+C, no deadline met", false, kMsgCancelled, false},
      {"error 50 the poll did not make", false, kMsgTimeLimit, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    CoreState.DeadlineReached = c.PollMetIt;
    EXPECT_EQ(StoppedByTimeLimit(c.Error), c.TimeLimitsEnd);
  }
  CoreState.DeadlineReached = savedReached;
}

}  // namespace
}  // namespace voq
