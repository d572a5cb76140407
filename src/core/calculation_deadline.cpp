#include "core/calculation_deadline.h"

#include <algorithm>
#include <chrono>

#include "core/core_state.h"
#include "platform/foreign_calls.h"

namespace voq {

namespace {

// Arms the watchdog a grace period after deadline, or disarms it.
void ArmWatchdogFor(TDeadline deadline) {
  if (deadline == kNoDeadline) {
    ArmCalculationWatchdog(0);
    return;
  }
  const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - std::chrono::steady_clock::now()).count();
  const int64_t seconds = std::clamp<int64_t>(left, 0, int64_t(86400) * 366);
  ArmCalculationWatchdog(unsigned(seconds) + kWatchdogGraceSeconds);
}

}  // namespace

TDeadline DeadlineAfterSeconds(int32_t seconds) {
  if (seconds <= 0) return kNoDeadline;
  return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

TDeadline EarlierDeadline(TDeadline a, TDeadline b) {
  if (a == kNoDeadline) return b;
  if (b == kNoDeadline) return a;
  return std::min(a, b);
}

TRunningCommandScope::TRunningCommandScope(const TRunningCommand& command) : saved_(CoreState.RunningCommand) {
  const TDeadline before = CalculationDeadline();
  if (Outermost()) CoreState.DeadlineReached = false;
  CoreState.RunningCommand = command;
  // The first poll under a new deadline reads the clock.
  CoreState.DeadlinePollCountdown = 0;
  if (command.Options.Deadline != before) ArmWatchdogFor(command.Options.Deadline);
}

TRunningCommandScope::~TRunningCommandScope() {
  const TDeadline ending = CalculationDeadline();
  CoreState.RunningCommand = saved_;
  if (CalculationDeadline() != ending) ArmWatchdogFor(CalculationDeadline());
  CoreState.DeadlinePollCountdown = 0;
}

const TRunningCommand* RunningCommand() {
  return CoreState.RunningCommand.has_value() ? &*CoreState.RunningCommand : nullptr;
}

TDeadline CalculationDeadline() {
  return CoreState.RunningCommand.has_value() ? CoreState.RunningCommand->Options.Deadline : kNoDeadline;
}

bool CalculationDeadlineReached() { return CoreState.DeadlineReached; }

bool CalculationRuns() { return CoreState.RunningCommand.has_value() || CoreState.CalculationScopeOpen; }

TCalculationScope::TCalculationScope() : saved_(CoreState.CalculationScopeOpen) {
  CoreState.CalculationScopeOpen = true;
}

TCalculationScope::~TCalculationScope() { CoreState.CalculationScopeOpen = saved_; }

}  // namespace voq
