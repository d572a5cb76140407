/*
 * Merges a command's context with the stop criteria and any enclosing command, publishes the
 * result for the scope's lifetime, and afterwards can turn a deadline's cancel into an error.
 */
#include "session/command_context.h"

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/model_state.h"

namespace voq {

TRunningCommand SolveOptionsFrom(const TStopCriteriaRecord& criteria, const TCommandContext& context,
                                 const TRunningCommand* enclosing) {
  TRunningCommand command;
  command.Limits = enclosing != nullptr ? WithCommandLimits(enclosing->Limits, context.Limits) : context.Limits;
  const TStopCriteriaRecord limited = WithCommandLimits(criteria, command.Limits);
  TDeadline deadline =
      context.Deadline != kNoDeadline ? context.Deadline : DeadlineAfterSeconds(limited.MaxElapsedSeconds);
  // With 10 seconds left outside, an inner limit of 60 still ends after 10.
  if (enclosing != nullptr) deadline = EarlierDeadline(enclosing->Options.Deadline, deadline);
  command.Options = SolveOptionsFrom(limited, deadline);
  return command;
}

// RunningCommand() is read before running_ publishes command_, so it still gives the enclosing
// command; this relies on command_ being declared first.
TCommandScope::TCommandScope(const TCommandContext& context)
    : command_(SolveOptionsFrom(ModelState.StopCriteria, context, RunningCommand())), running_(command_) {
  if (context.PlayedByClient) playing_.emplace(true);
  if (context.DdeCommand) dde_.emplace(true);
}

bool TCommandScope::TakeItsDeadlineStop() const {
  if (!StoppedByItsDeadline()) return false;
  // Zero, negative warning codes and the cancel itself give way to the time limit.
  if (CoreState.CalcErrorCode > 0 && CoreState.CalcErrorCode != kMsgCancelled) return false;
  CoreState.AbortRequested = false;
  CoreState.CalcErrorCode = kMsgTimeLimit;
  return true;
}

}  // namespace voq
