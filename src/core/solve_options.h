#pragma once
// What one command solves to, as a value: the limits it was given in place
// of the document's stop criteria and the options built from them once, as
// the command starts (session/command_context.h, SolveOptionsFrom). The
// options go down by const reference to every loop that solves; the one
// deadline in them is met by the abort poll (core/messages.h), which every
// loop passes.
#include <cstdint>

#include "core/deadline_types.h"
#include "core/extended.h"

namespace voq {

// The limits a command solves to in place of the document's stop criteria:
// a data-exchange client's time, voq-solve's --tolerance and --time-limit.
// They travel beside the document's criteria, never inside them, so what
// the document saves or shows stays its own.
struct TCommandLimits {
  // Largest relative residual of a converged block; 0: the document's own.
  Extended RelativeResidualTolerance = 0;
  // Seconds the command may take; 0: the document's own.
  int32_t MaxElapsedSeconds = 0;
  bool operator==(const TCommandLimits&) const = default;
};
// The document's criteria, or the limits of the command this one runs
// within, with what limits set in their place; a limit left at 0 keeps the
// one it would replace.
template <class TLimited>
TLimited WithCommandLimits(TLimited limited, const TCommandLimits& limits) {
  if (limits.RelativeResidualTolerance > 0) limited.RelativeResidualTolerance = limits.RelativeResidualTolerance;
  if (limits.MaxElapsedSeconds > 0) limited.MaxElapsedSeconds = limits.MaxElapsedSeconds;
  return limited;
}

// What a solve must meet. The Elapsed Time of the criteria is no option: it
// became the deadline when the command started.
struct TSolveOptions {
  Extended RelativeResidualTolerance = 1E-6L;
  Extended ChangeTolerance = 1E-9L;
  int32_t MaxIterations = 250;
  // The moment the command must end by; kNoDeadline for none.
  TDeadline Deadline = kNoDeadline;
  bool operator==(const TSolveOptions&) const = default;
};

// The command that runs now, as its scope built it: its options, and the
// limits it was given (with those of the command around it), which a
// command inside it keeps where it is given none.
struct TRunningCommand {
  TCommandLimits Limits;
  TSolveOptions Options;
  bool operator==(const TRunningCommand&) const = default;
};

}  // namespace voq
