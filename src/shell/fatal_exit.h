#pragma once
// The last line of defence: an exception that escapes an event handler (or
// reaches std::terminate) saves the user's document as "VOQERROR.VOQ" in the
// current folder and says so, naming the equation that was being worked on.
// A distributable program saves nothing and says nothing.
#include <functional>
#include <string>

#include "shell/fatal_exit_hooks.h"

namespace voq {

// The exit code shown for an exception that escaped an event handler, and
// for std::terminate.
inline constexpr int kFatalExceptionCode = 1;
inline constexpr int kFatalTerminateCode = 3;
// The exit code after an external routine crashed or called exit().
inline constexpr int kFatalForeignCallCode = 4;

// Saves the document and shows "Unexpected fatal error #code".
void FatalExitHandler(int exitCode);

TFatalExitHooks& FatalExitHooks();
// Both hooks back to the handler's own.
void ResetFatalExitHooks();

// Chains the handler into std::terminate (once), and makes it the rescue
// of a crash or an exit() inside an external routine: the document saved as
// after any fatal error, the routine and its library named, the process
// ended with kFatalForeignCallCode.
void InstallFatalExitHandler();

// Runs handler; an exception escaping it goes to FatalExitHandler and ends
// the process.
void GuardEventHandler(const std::function<void()>& handler);

}  // namespace voq
