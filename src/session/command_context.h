#pragma once
// What a front end tells the command it starts, as a value: the limits it
// solves to in place of the document's stop criteria, the moment it must
// end by, whether a client
// plays it with nobody at the window, whether it is a data-exchange
// command, and whether it is a step of the macro the user records. The
// Solve menu starts with the default context (the document's own limits,
// the modes as they stand, recorded); the data-exchange server and
// voq-solve fill in theirs. TCommandScope applies it for the command's
// length through the scopes of the folders that own each setting.
//
// The deadline holds for everything the command runs, not only the
// solver's iterations: a FUNCTION's loop, a routine, DUPLICATE, the runs of
// a table, integrals, Min/Max and Uncertainty stop at the same moment on
// every road. A command given none ends by the Elapsed Time of the
// criteria it solves to, counted from its start.
#include <optional>

#include "core/calculation_deadline.h"
#include "core/command_modes.h"
#include "model/command_limits.h"
#include "model/model_state.h"

namespace voq {

struct TCommandContext {
  TCommandLimits Limits;
  // The moment the command must end by; kNoDeadline: the Elapsed Time of
  // its criteria from its start. A command inside another keeps the outer
  // one's when that comes first.
  TDeadline Deadline = kNoDeadline;
  // Played by a client: nobody answers a question (PlayingMacroFile).
  bool PlayedByClient = false;
  // A data-exchange command runs (DdeCommandActive).
  bool DdeCommand = false;
  // The command is a step of the macro the user records.
  bool Recorded = true;
};

class TCommandScope {
 public:
  explicit TCommandScope(const TCommandContext& context)
      : limits_(context.Limits),
        deadline_(context.Deadline != kNoDeadline ? context.Deadline
                                                  : DeadlineAfterSeconds(EffectiveStopCriteria().MaxElapsedSeconds)) {
    if (context.PlayedByClient) playing_.emplace(true);
    if (context.DdeCommand) dde_.emplace(true);
  }
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;
  // The command's own deadline (none around it) stopped it: a key did
  // not, and no enclosing command (a macro line, a client's command) will
  // say so.
  bool StoppedByItsDeadline() const { return deadline_.Outermost() && CalculationDeadlineReached(); }

 private:
  // After limits_: the deadline reads the criteria they make.
  TCommandLimitsScope limits_;
  TCalculationDeadlineScope deadline_;
  std::optional<TPlayingMacroFileScope> playing_;
  std::optional<TDdeCommandScope> dde_;
};

}  // namespace voq
