// The console front end's record across the engine reset: voq-solve starts
// its run's time limit after the engine's start, and no engine reset may
// touch it (the run's report names it until the run ends).
#include "voq_solve/voq_solve_state.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/core_state.h"
#include "core/message_ids.h"
#include "record_members.h"
#include "session/engine.h"
#include "voq_solve/time_limit.h"

namespace voq {
namespace {

// Every member, counted from the record's type, is changed below.
static_assert(testing::MemberCount<TVoqSolveState>() == 2);

TEST(VoqSolveStateTest, TheEngineResetKeepsTheRunsTimeLimit) {
  const TVoqSolveState saved = VoqSolveState;
  VoqSolveState.TimeLimitSeconds = 30;
  VoqSolveState.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const TVoqSolveState changed = VoqSolveState;
  ASSERT_FALSE(changed == TVoqSolveState{});
  ResetEngineState();
  EXPECT_TRUE(VoqSolveState == changed);
  VoqSolveState = saved;
}

// --time-limit's end is told as such ("--time-limit N ended the
// calculation") whichever look at the clock came first: the abort poll's,
// which reads it only every so many polls and cancels, or the solver's own
// between two iterations, which ends with error 50 while the poll has not
// yet marked the deadline met. Under load either may win.
TEST(VoqSolveStateTest, ACancelOrErrorFiftyPastTheDeadlineIsTheTimeLimitsEnd) {
  const TVoqSolveState saved = VoqSolveState;
  const bool savedReached = CoreState.DeadlineReached;
  const auto now = std::chrono::steady_clock::now();
  struct TCase {
    const char* What;
    TDeadline Deadline;
    bool PollSawIt;
    int Error;
    bool TimeLimitsEnd;
  };
  const TCase cases[] = {
      {"error 50 past the deadline, the poll not yet", now - std::chrono::seconds(1), false, kMsgTimeLimit, true},
      {"a cancel the poll made at the deadline", now - std::chrono::seconds(1), true, kMsgCancelled, true},
      {"a cancel past the deadline", now - std::chrono::seconds(1), false, kMsgCancelled, true},
      {"another error past the deadline", now - std::chrono::seconds(1), false, kMsgNoConvergence, false},
      {"Ctrl+C before the deadline", now + std::chrono::seconds(60), false, kMsgCancelled, false},
      {"the document's own time limit before the deadline", now + std::chrono::seconds(60), false, kMsgTimeLimit,
       false},
      {"error 50 without --time-limit", kNoDeadline, false, kMsgTimeLimit, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    VoqSolveState.TimeLimitSeconds = c.Deadline == kNoDeadline ? 0 : 1;
    VoqSolveState.Deadline = c.Deadline;
    CoreState.DeadlineReached = c.PollSawIt;
    EXPECT_EQ(StoppedByTimeLimit(c.Error), c.TimeLimitsEnd);
  }
  CoreState.DeadlineReached = savedReached;
  VoqSolveState = saved;
}

}  // namespace
}  // namespace voq
