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

TCalculationDeadlineScope::TCalculationDeadlineScope(TDeadline deadline) : saved_(CoreState.Deadline) {
  if (saved_ == kNoDeadline) CoreState.DeadlineReached = false;
  CoreState.Deadline = EarlierDeadline(saved_, deadline);
  // The first poll under a new deadline reads the clock.
  CoreState.DeadlinePollCountdown = 0;
  if (CoreState.Deadline != saved_) ArmWatchdogFor(CoreState.Deadline);
}

TCalculationDeadlineScope::~TCalculationDeadlineScope() {
  if (CoreState.Deadline != saved_) ArmWatchdogFor(saved_);
  CoreState.Deadline = saved_;
  CoreState.DeadlinePollCountdown = 0;
}

TDeadline CalculationDeadline() { return CoreState.Deadline; }

bool CalculationDeadlineReached() { return CoreState.DeadlineReached; }

}  // namespace voq
