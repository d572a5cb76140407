#include "voq_solve/time_limit.h"

#include <iostream>
#include <string>

#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/foreign_calls.h"
#include "voq_solve/voq_solve_state.h"

namespace voq {

TDeadline StartTimeLimit(int seconds) {
  VoqSolveState.TimeLimitSeconds = seconds > 0 ? seconds : 0;
  if (VoqSolveState.TimeLimitSeconds == 0) return kNoDeadline;
  const std::string text = "Error " + std::to_string(kMsgTimeLimit) + ": " + GetMessageText(kMsgTimeLimit) +
                           "\n  voq-solve: --time-limit " + std::to_string(VoqSolveState.TimeLimitSeconds) +
                           ": the calculation did not stop in time and was ended\n";
  // The calculation's own watchdog, armed by the command's deadline: a
  // routine that never returns is ended through the rescue (the document
  // saved), anything else that polls nothing ends the run with this line.
  SetCalculationWatchdog(TCalculationWatchdog{text, 2, true});
  return DeadlineAfterSeconds(VoqSolveState.TimeLimitSeconds);
}

int TimeLimitSeconds() { return VoqSolveState.TimeLimitSeconds; }

// The abort poll's one look at the command's deadline: no clock of its own.
bool TimeLimitReached() { return CalculationDeadlineReached(); }

bool StoppedByTimeLimit(int error) { return (error == kMsgCancelled || error == kMsgTimeLimit) && TimeLimitReached(); }

void ReportTimeLimit() {
  std::cerr << "Error " << kMsgTimeLimit << ": " << GetMessageText(kMsgTimeLimit) << "\n";
  if (VoqSolveState.TimeLimitSeconds > 0)
    std::cerr << "  voq-solve: --time-limit " << VoqSolveState.TimeLimitSeconds << " ended the calculation\n";
}

void StopTimeLimitWatchdog() { ArmCalculationWatchdog(0); }

}  // namespace voq
