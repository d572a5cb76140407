#pragma once
// What the guard of a foreign call (foreign_calls.cpp) saves before the call
// and puts back after it: the handling of the signals a routine may change
// for good, the floating-point environment and the locale, and the interval
// timers; and the signals it treats as a fault or as one a routine left
// behind.
#include <locale.h>
#include <signal.h>
#include <sys/time.h>

#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace voq {

// The signals a fault in foreign code raises.
inline constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
inline constexpr size_t kFaultSignalCount = sizeof kFaultSignals / sizeof kFaultSignals[0];

// The signals whose handling a routine may change for good: the faults the
// guard catches (a routine's own handler would take them from the rescue),
// Ctrl+C and the other requests to stop, and the ones the program and Qt
// rely on (SIGXFSZ ignored, so a file size limit fails a write instead of
// ending the program). Each call's dispositions and signal mask are put
// back after it.
inline constexpr int kRestoredSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGINT, SIGTERM,
                                           SIGHUP,  SIGQUIT, SIGPIPE, SIGCHLD, SIGALRM, SIGXFSZ};
inline constexpr size_t kRestoredSignalCount = sizeof kRestoredSignals / sizeof kRestoredSignals[0];

// The handling in force before a call.
struct TSignalHandling {
  struct sigaction Actions[kRestoredSignalCount];
  sigset_t Mask;
};

// Every other signal whose default ends the program (SIGKILL aside, which
// nothing catches, and SIGXFSZ, which the program ignores): a timer's
// (SIGALRM, SIGVTALRM, SIGPROF, a POSIX timer's of any number), a user's
// (SIGUSR1, SIGUSR2), SIGIO, the processor time limit's, a trap's and a
// refused system call's (SIGTRAP, SIGSYS), a write's into a pipe nobody
// reads (SIGPIPE), the requests to end (kEndRequestSignals), the real-time
// ones. From the first foreign call on, each that is still at its default
// is caught: one a routine raises inside its call is rescued as a fault of
// the call, and one that arrives outside any call came from what a routine
// left behind (or from outside), and is rescued rather than ending the
// program without a word.
inline constexpr int kLateFixedSignals[] = {SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGIO,  SIGXCPU, SIGSTKFLT,
                                            SIGPWR,  SIGTRAP,   SIGSYS,  SIGPIPE, SIGHUP,  SIGINT, SIGQUIT, SIGTERM};

// The requests to end the program a person or the system sends (a
// terminal's Ctrl+C, Ctrl+\ and hang-up, a logout, kill from another
// process): from outside they keep their meaning and end it as they always
// did. Raised within the program (a routine, a thread or timer it left)
// they are no request of anybody's and are rescued as any other.
inline constexpr int kEndRequestSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Whether a signal came from outside the program: sent by another process,
// or by the system for a person (a terminal's keys, its hang-up).
bool SignalFromOutside(const siginfo_t* info);

// Adds the signals above and the real-time ones to set.
void AddLateSignals(sigset_t& set);
void SaveSignalHandling(TSignalHandling& saved);
void RestoreSignalHandling(const TSignalHandling& saved);

// What a routine may change for every later calculation without a word:
// the rounding mode and exception masks (the floating-point environment),
// the x87 precision (the control word, whose precision bits fesetenv does
// not restore), the SSE control and status register (flush to zero), and
// the locale, whose decimal comma would reach every number the program
// prints or reads.
struct TForeignEnvironment {
  std::fenv_t FloatingPoint;
#if defined(__x86_64__) || defined(__i386__)
  uint16_t X87Control = 0;
  uint32_t SseControl = 0;
#endif
  locale_t ThreadLocale = nullptr;
  std::string GlobalLocale;
};

void SaveEnvironment(TForeignEnvironment& saved);
// The environment as it was before the call. The exceptions the routine
// raised stay raised (feupdateenv), as a calculation of the program's own
// would leave them: only the modes go back.
void RestoreEnvironment(const TForeignEnvironment& saved);

// The interval timers a routine may arm and return with (alarm() is the
// real-time one). Their signals end the process by default, and the
// handlers are put back after the call: a library's own time-out left
// armed would end the program a moment after the routine returned, with
// nothing said and the document lost. A timer armed before the call (an
// outer routine's) is left alone.
inline constexpr int kIntervalTimers[] = {ITIMER_REAL, ITIMER_VIRTUAL, ITIMER_PROF};
inline constexpr size_t kIntervalTimerCount = sizeof kIntervalTimers / sizeof kIntervalTimers[0];

struct TForeignTimers {
  bool Armed[kIntervalTimerCount] = {};
  // The signals pending before the call.
  sigset_t Pending;
};

void SaveTimers(TForeignTimers& timers);
// Cancels what the call left: an interval timer it armed, and the signal
// of any timer that went off while the routine kept it blocked, or one it
// raised so (the mask put back would deliver it, and it would end the
// program). True when there was any.
bool CancelLeftTimers(const TForeignTimers& before);

}  // namespace voq
