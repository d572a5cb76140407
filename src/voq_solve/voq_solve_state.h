#pragma once
// The console front end's state in one record with one instance: the time
// limit of the run (time_limit.h). It lives as long as the process, which
// runs one calculation: StartTimeLimit sets every member, and no engine
// reset touches it. What the watchdog's signal handler reads stays outside
// it, in plain globals a handler may touch.
#include <chrono>

namespace voq {

struct TVoqSolveState {
  // --time-limit in seconds; 0: no limit.
  int TimeLimitSeconds = 0;
  // The limit has passed (and the abort poll answered so from then on).
  bool TimeLimitReached = false;
  std::chrono::steady_clock::time_point Deadline{};
  bool operator==(const TVoqSolveState&) const = default;
};
extern TVoqSolveState VoqSolveState;

}  // namespace voq
