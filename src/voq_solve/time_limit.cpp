#include "voq_solve/time_limit.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include "core/message_ids.h"
#include "core/messages.h"
#include "platform/foreign_calls.h"
#include "voq_solve/voq_solve_state.h"

namespace voq {

void StartTimeLimit(int seconds) {
  VoqSolveState.TimeLimitSeconds = seconds > 0 ? seconds : 0;
  VoqSolveState.TimeLimitReached = false;
  if (VoqSolveState.TimeLimitSeconds == 0) return;
  VoqSolveState.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(VoqSolveState.TimeLimitSeconds);
  const std::string text = "Error " + std::to_string(kMsgTimeLimit) + ": " + GetMessageText(kMsgTimeLimit) +
                           "\n  voq-solve: --time-limit " + std::to_string(VoqSolveState.TimeLimitSeconds) +
                           ": the calculation did not stop in time and was ended\n";
  // The calculation's own watchdog: a routine that never returns is ended
  // through the rescue (the document saved), anything else that polls
  // nothing ends the run with this line.
  SetCalculationWatchdog(TCalculationWatchdog{text, 2, true});
  ArmCalculationWatchdog(unsigned(VoqSolveState.TimeLimitSeconds) + kWatchdogGraceSeconds);
}

int TimeLimitSeconds() { return VoqSolveState.TimeLimitSeconds; }

bool TimeLimitPassed() {
  if (VoqSolveState.TimeLimitSeconds == 0) return false;
  if (!VoqSolveState.TimeLimitReached && std::chrono::steady_clock::now() >= VoqSolveState.Deadline)
    VoqSolveState.TimeLimitReached = true;
  return VoqSolveState.TimeLimitReached;
}

bool TimeLimitReached() { return VoqSolveState.TimeLimitReached; }

void ReportTimeLimit() {
  std::cerr << "Error " << kMsgTimeLimit << ": " << GetMessageText(kMsgTimeLimit) << "\n"
            << "  voq-solve: --time-limit " << VoqSolveState.TimeLimitSeconds << " ended the calculation\n";
}

void StopTimeLimitWatchdog() {
  if (VoqSolveState.TimeLimitSeconds > 0) ArmCalculationWatchdog(0);
}

}  // namespace voq
