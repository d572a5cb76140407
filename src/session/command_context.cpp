#include "session/command_context.h"

#include "model/model_state.h"

namespace voq {

TRunningCommand SolveOptionsFrom(const TStopCriteriaRecord& criteria, const TCommandContext& context,
                                 const TRunningCommand* enclosing) {
  TRunningCommand command;
  command.Limits = enclosing != nullptr ? WithCommandLimits(enclosing->Limits, context.Limits) : context.Limits;
  const TStopCriteriaRecord limited = WithCommandLimits(criteria, command.Limits);
  TDeadline deadline =
      context.Deadline != kNoDeadline ? context.Deadline : DeadlineAfterSeconds(limited.MaxElapsedSeconds);
  if (enclosing != nullptr) deadline = EarlierDeadline(enclosing->Options.Deadline, deadline);
  command.Options = SolveOptionsFrom(limited, deadline);
  return command;
}

TCommandScope::TCommandScope(const TCommandContext& context)
    : command_(SolveOptionsFrom(ModelState.StopCriteria, context, RunningCommand())), running_(command_) {
  if (context.PlayedByClient) playing_.emplace(true);
  if (context.DdeCommand) dde_.emplace(true);
}

}  // namespace voq
