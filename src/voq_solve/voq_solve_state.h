#pragma once
// The console front end's state in one record with one instance: the time
// limit of the run (time_limit.h). It lives as long as the process, which
// runs one calculation: StartTimeLimit sets it, and no engine reset touches
// it. The deadline it makes goes to the command (its context), which alone
// keeps it; what the watchdog's signal handler reads stays outside, in
// plain globals a handler may touch.

namespace voq {

struct TVoqSolveState {
  // --time-limit in seconds; 0: no limit.
  int TimeLimitSeconds = 0;
  bool operator==(const TVoqSolveState&) const = default;
};
extern TVoqSolveState VoqSolveState;

}  // namespace voq
