#pragma once
// voq-solve --time-limit: the whole run, compile and solve, within a number
// of seconds. The limit is the command's deadline (core/calculation_deadline.h),
// which every loop of the engine meets at its abort poll, the solver's
// iterations too. A loop that polls nothing ends with the program: a
// watchdog a little after the limit.
#include "core/calculation_deadline.h"

namespace voq {

// Sets the watchdog's line and gives the run's deadline, for the command's
// context to hand over; seconds <= 0 leaves the run without a limit
// (kNoDeadline).
TDeadline StartTimeLimit(int seconds);
int TimeLimitSeconds();
// Whether the calculation was stopped by the deadline rather than by Ctrl+C.
bool TimeLimitReached();
// Whether error (a calculation's CalcErrorCode) is the time limit's end:
// cancelled at the deadline's poll, or error 50 that a command made of
// that cancel; either is reported by ReportTimeLimit.
bool StoppedByTimeLimit(int error);
// Error 50 on stderr, as voq-solve reports errors.
void ReportTimeLimit();
// The run is over (its output is about to be printed): no watchdog.
void StopTimeLimitWatchdog();

}  // namespace voq
