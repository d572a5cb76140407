#pragma once
// What a front end tells the command it starts, as a value: the limits it
// solves to in place of the document's stop criteria, whether a client
// plays it with nobody at the window, whether it is a data-exchange
// command, and whether it is a step of the macro the user records. The
// Solve menu starts with the default context (the document's own limits,
// the modes as they stand, recorded); the data-exchange server and
// voq-solve fill in theirs. TCommandScope applies it for the command's
// length through the scopes of the folders that own each setting.
#include <optional>

#include "core/command_modes.h"
#include "model/command_limits.h"

namespace voq {

struct TCommandContext {
  TCommandLimits Limits;
  // Played by a client: nobody answers a question (PlayingMacroFile).
  bool PlayedByClient = false;
  // A data-exchange command runs (DdeCommandActive).
  bool DdeCommand = false;
  // The command is a step of the macro the user records.
  bool Recorded = true;
};

class TCommandScope {
 public:
  explicit TCommandScope(const TCommandContext& context) : limits_(context.Limits) {
    if (context.PlayedByClient) playing_.emplace(true);
    if (context.DdeCommand) dde_.emplace(true);
  }
  TCommandScope(const TCommandScope&) = delete;
  TCommandScope& operator=(const TCommandScope&) = delete;

 private:
  TCommandLimitsScope limits_;
  std::optional<TPlayingMacroFileScope> playing_;
  std::optional<TDdeCommandScope> dde_;
};

}  // namespace voq
