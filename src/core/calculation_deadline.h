#pragma once
// The running command's options, published for the length of the command
// by the one scope that builds them (TCommandScope,
// session/command_context.h), and read where no caller can hand them down:
// the abort poll (CheckUserAbort) meets their deadline in every loop of the
// calculation and asks it to stop as Esc does once it has passed; a solve
// started deep inside an evaluation (a SUBPROGRAM's equations) solves to
// them. A foreign routine that never returns reaches no poll: the watchdog
// (platform/foreign_calls.h) ends it a little after the deadline.
#include <cstdint>
#include <optional>

#include "core/solve_options.h"

namespace voq {

// seconds from now; kNoDeadline for seconds <= 0.
TDeadline DeadlineAfterSeconds(int32_t seconds);
// The earlier of two deadlines, either of which may be none.
TDeadline EarlierDeadline(TDeadline a, TDeadline b);

// Publishes command as the running one for the scope's length and puts the
// one before back at the end, the watchdog armed for its deadline again.
// Only TCommandScope makes one: it builds command within the one before
// (a command inside another ends no later than the outer one). The
// outermost scope starts with the deadline not yet reached.
class TRunningCommandScope {
 public:
  explicit TRunningCommandScope(const TRunningCommand& command);
  ~TRunningCommandScope();
  TRunningCommandScope(const TRunningCommandScope&) = delete;
  TRunningCommandScope& operator=(const TRunningCommandScope&) = delete;
  // No command runs around this one: it reports its own stop.
  bool Outermost() const { return !saved_.has_value(); }

 private:
  std::optional<TRunningCommand> saved_;
};

// The running command, null when none runs.
const TRunningCommand* RunningCommand();
// The running command's deadline (kNoDeadline for none).
TDeadline CalculationDeadline();
// Whether the deadline, not a key, asked the calculation to stop.
bool CalculationDeadlineReached();

// A calculation runs, whichever road started it: a command's scope is open
// (every road that solves passes one: the Calculate menu's commands, a
// table's own Run, the Diagram window's buttons, a macro's line, a
// client's command), or a calculation's own scope (TCalculationScope: a
// compile, a macro's whole run). A front end starts no command of its own
// inside one, its clients wait, and Esc asks it to stop.
bool CalculationRuns();

// A calculation from here to the scope's end, for CalculationRuns: a
// compile (it evaluates routines and polls for Esc as it reads) and a
// macro's run, between its lines too. Nests; puts back what was there.
class TCalculationScope {
 public:
  TCalculationScope();
  ~TCalculationScope();
  TCalculationScope(const TCalculationScope&) = delete;
  TCalculationScope& operator=(const TCalculationScope&) = delete;

 private:
  bool saved_;
};

}  // namespace voq
