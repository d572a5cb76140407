#pragma once
// The one deadline a command runs to. Each front end hands its command a
// moment of the steady clock (a client's or voq-solve's time limit, or the
// document's Elapsed Time from the moment the command starts); every loop
// of the calculation meets it at the abort poll (CheckUserAbort), which
// asks the calculation to stop as Esc does once it has passed. A foreign
// routine that never returns reaches no poll: the watchdog
// (platform/foreign_calls.h) ends it a little after the deadline.
#include <cstdint>

#include "core/deadline_types.h"

namespace voq {

// seconds from now; kNoDeadline for seconds <= 0.
TDeadline DeadlineAfterSeconds(int32_t seconds);
// The earlier of two deadlines, either of which may be none.
TDeadline EarlierDeadline(TDeadline a, TDeadline b);

// Makes deadline the running command's for the scope's length, or keeps
// the one in force when that comes first (a command inside another ends
// no later than the outer one). The outermost scope starts with the
// deadline not yet reached; the one before is put back at the end, the
// watchdog armed for it again.
class TCalculationDeadlineScope {
 public:
  explicit TCalculationDeadlineScope(TDeadline deadline);
  ~TCalculationDeadlineScope();
  TCalculationDeadlineScope(const TCalculationDeadlineScope&) = delete;
  TCalculationDeadlineScope& operator=(const TCalculationDeadlineScope&) = delete;
  // No command around this one had a deadline: this command reports its
  // own stop.
  bool Outermost() const { return saved_ == kNoDeadline; }

 private:
  TDeadline saved_;
};

// The deadline in force (kNoDeadline for none).
TDeadline CalculationDeadline();
// Whether the deadline, not a key, asked the calculation to stop.
bool CalculationDeadlineReached();

}  // namespace voq
