#pragma once
// What a routine's own code leaves behind when its call returns, as the
// guard sees it through the library's imports (GuardLibraryImports): the
// timers it arms (timer_create, timer_settime), the signal dispositions it
// changes (signal, sigaction, sysv_signal and their other names), and the
// exit handlers it registers (atexit, on_exit, at_quick_exit). The guard
// puts the first two away after each call (RunForeignCall) and runs the
// exit handlers, guarded, when the program or the library ends. Calls made
// another way (a library the routine loads itself, a pointer from dlsym, a
// raw system call) pass unseen here; what they leave meets the late rescue
// instead (foreign_calls.h).
#include <signal.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/library_imports.h"

namespace voq {

// What one call left, kept on the stack of the guard that runs it.
struct TForeignLeftovers {
  static constexpr size_t kTimers = 16;
  timer_t Timers[kTimers];
  size_t TimerCount = 0;
  // Each signal whose disposition the call changed, with the disposition it
  // had before the call's first change.
  static constexpr size_t kSignals = 32;
  int Signals[kSignals];
  struct sigaction Saved[kSignals];
  size_t SignalCount = 0;
  // The call's library and routine, for the exit handlers it registers.
  const std::string* Library = nullptr;
  const std::string* Routine = nullptr;
};

// Makes leftovers the record of the call under way on this thread (nullptr
// outside one) and gives the one it replaces (an outer call's).
TForeignLeftovers* SwapCurrentLeftovers(TForeignLeftovers* leftovers);

// Puts back each disposition the call changed, and disarms each timer it
// armed that is still armed; true when there was such a timer.
bool PutLeftoversAway(const TForeignLeftovers& leftovers);

// The imports the records are kept through: each name and its replacement
// into out (room entries at most); the count.
size_t LeftoverImportRedirects(TImportRedirect* out, size_t room);

// An exit handler a routine's library registered, kept from libc for the
// guard to run.
struct TRecordedExitHandler {
  enum class TKind { Plain, WithArgument, WithStatus, QuickExit };
  TKind Kind = TKind::Plain;
  void* Function = nullptr;
  void* Argument = nullptr;
  // The load address of the library the handler lies in.
  uintptr_t Base = 0;
  std::string Library;
  std::string Routine;
  // Calls it as it was registered; status goes to an on_exit handler. A
  // handler for quick_exit is never called: the program never calls
  // quick_exit, and a library's own call of it is rescued first.
  void Run(int status) const;
};

// Takes the last handler registered by code of the library loaded at base
// (of any library for base 0) off the list; false when there is none.
bool TakeLastExitHandler(uintptr_t base, TRecordedExitHandler& handler);

}  // namespace voq
