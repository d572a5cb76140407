#pragma once
// The modes a front end sets around a command that nobody at the window
// follows: a macro file or a client's command plays (no alerts, no
// questions, no progress window) and a data-exchange command runs (the
// progress display, the Compiling window and autosave stay quiet). Engine
// code deep below the front ends reads them from the core's record; the
// front ends set them only through these scopes, which put back what was
// there when they end, also when the command throws.
#include "core/core_state.h"

namespace voq {

class TPlayingMacroFileScope {
 public:
  explicit TPlayingMacroFileScope(bool playing) : saved_(CoreState.PlayingMacroFile) {
    CoreState.PlayingMacroFile = playing;
  }
  ~TPlayingMacroFileScope() { CoreState.PlayingMacroFile = saved_; }
  TPlayingMacroFileScope(const TPlayingMacroFileScope&) = delete;
  TPlayingMacroFileScope& operator=(const TPlayingMacroFileScope&) = delete;

 private:
  bool saved_;
};

class TDdeCommandScope {
 public:
  explicit TDdeCommandScope(bool active) : saved_(CoreState.DdeCommandActive) { CoreState.DdeCommandActive = active; }
  ~TDdeCommandScope() { CoreState.DdeCommandActive = saved_; }
  TDdeCommandScope(const TDdeCommandScope&) = delete;
  TDdeCommandScope& operator=(const TDdeCommandScope&) = delete;

 private:
  bool saved_;
};

}  // namespace voq
