#pragma once
// What a front end tells the command it starts, as a value: the limits it
// solves to in place of the document's stop criteria, the moment it must
// end by, whether a client plays it with nobody at the window, whether it
// is a data-exchange command, and whether it is a step of the macro the
// user records. The Solve menu starts with the default context (the
// document's own limits, the modes as they stand, recorded); the
// data-exchange server, a macro's lines and voq-solve fill in theirs.
//
// TCommandScope builds the command's solve options once from the
// document's criteria and the context (SolveOptionsFrom) and publishes
// them for the command's length; the commands hand them down by const
// reference, and the deadline in them holds for everything the command
// runs, not only the solver's iterations: a FUNCTION's loop, a routine,
// DUPLICATE, the runs of a table, integrals, Min/Max and Uncertainty stop
// at the same moment on every road, at the one look the abort poll takes.
// A command given none ends by the Elapsed Time of the criteria it solves
// to, counted from its start.
#include <optional>

#include "core/calculation_deadline.h"
#include "core/command_modes.h"
#include "core/solve_options.h"
#include "model/solve_session.h"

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

// The command's limits and options as it starts, within enclosing (the
// command it runs inside, or null): the limits it is given, the enclosing
// command's where it is given none; the criteria with those limits in their
// place; the deadline given, else the Elapsed Time of those criteria from
// now, and never later than the enclosing command's.
TRunningCommand SolveOptionsFrom(const TStopCriteriaRecord& criteria, const TCommandContext& context,
                                 const TRunningCommand* enclosing);

class TCommandScope {
 public:
  explicit TCommandScope(const TCommandContext& context);
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;
  // What the command solves to, for the loops it starts.
  const TSolveOptions& Options() const { return command_.Options; }
  // The command's own deadline (none around it) stopped it: a key did
  // not, and no enclosing command (a macro line, a client's command) will
  // say so.
  bool StoppedByItsDeadline() const { return running_.Outermost() && CalculationDeadlineReached(); }
  // The command's own deadline stopped it: the cancel the abort poll made
  // of it becomes the time limit's error (an error of the calculation's
  // own stands). True when it did, for a command that shows the message.
  bool TakeItsDeadlineStop() const;

 private:
  const TRunningCommand command_;
  TRunningCommandScope running_;
  std::optional<TPlayingMacroFileScope> playing_;
  std::optional<TDdeCommandScope> dde_;
};

}  // namespace voq
