#pragma once
// The hooks of the fatal-exit handler (fatal_exit.h), kept in the shell's
// record (shell_state.h).
#include <functional>
#include <string>

#include "qtbase/same_hook.h"

namespace voq {

// The handler's own message box (a critical box with OK), and its end of
// the process (std::_Exit, nothing run after it).
void ShowFatalExitBox(const std::string& caption, const std::string& text);
void EndProcessAtOnce(int exitCode);

// The message box of the handler (caption, text), and how the process then
// ends; tests replace both. A member of ShellState's seams.
struct TFatalExitHooks {
  std::function<void(const std::string& caption, const std::string& text)> ShowMessage = ShowFatalExitBox;
  std::function<void(int exitCode)> EndProcess = EndProcessAtOnce;
  bool operator==(const TFatalExitHooks& other) const {
    return SameHook(ShowMessage, other.ShowMessage) && SameHook(EndProcess, other.EndProcess);
  }
};

}  // namespace voq
