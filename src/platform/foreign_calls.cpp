#include "platform/foreign_calls.h"
#include "platform/library_imports.h"

#include <dlfcn.h>
#include <locale.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace voq {

namespace {

// The signals a fault in foreign code raises.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kFaultSignalCount = sizeof kFaultSignals / sizeof kFaultSignals[0];

// The signals whose handling a routine may change for good: the faults the
// guard catches (a routine's own handler would take them from the rescue),
// Ctrl+C and the other requests to stop, and the ones the program and Qt
// rely on. Each call's dispositions and signal mask are put back after it.
constexpr int kRestoredSignals[] = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGABRT, SIGINT,
                                    SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGALRM};
constexpr size_t kRestoredSignalCount = sizeof kRestoredSignals / sizeof kRestoredSignals[0];

// The handling in force before a call.
struct TSignalHandling {
  struct sigaction Actions[kRestoredSignalCount];
  sigset_t Mask;
};

void SaveSignalHandling(TSignalHandling& saved) {
  for (size_t i = 0; i < kRestoredSignalCount; ++i) sigaction(kRestoredSignals[i], nullptr, &saved.Actions[i]);
  sigprocmask(SIG_BLOCK, nullptr, &saved.Mask);
}

void RestoreSignalHandling(const TSignalHandling& saved) {
  for (size_t i = 0; i < kRestoredSignalCount; ++i) sigaction(kRestoredSignals[i], &saved.Actions[i], nullptr);
  sigprocmask(SIG_SETMASK, &saved.Mask, nullptr);
}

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

#if defined(__x86_64__) || defined(__i386__)
uint16_t X87ControlWord() {
  uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}
void SetX87ControlWord(uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }
// The exception flags of MXCSR; the rest is control.
constexpr uint32_t kSseFlags = 0x3F;
#endif

void SaveEnvironment(TForeignEnvironment& saved) {
  std::fegetenv(&saved.FloatingPoint);
#if defined(__x86_64__) || defined(__i386__)
  saved.X87Control = X87ControlWord();
  saved.SseControl = _mm_getcsr();
#endif
  saved.ThreadLocale = ::uselocale(static_cast<locale_t>(nullptr));
  const char* global = ::setlocale(LC_ALL, nullptr);
  saved.GlobalLocale = global != nullptr ? global : "";
}

// The environment as it was before the call. The exceptions the routine
// raised stay raised (feupdateenv), as a calculation of the program's own
// would leave them: only the modes go back.
void RestoreEnvironment(const TForeignEnvironment& saved) {
  std::feupdateenv(&saved.FloatingPoint);
#if defined(__x86_64__) || defined(__i386__)
  if (X87ControlWord() != saved.X87Control) SetX87ControlWord(saved.X87Control);
  const uint32_t sse = _mm_getcsr();
  if ((sse & ~kSseFlags) != (saved.SseControl & ~kSseFlags))
    _mm_setcsr((saved.SseControl & ~kSseFlags) | (sse & kSseFlags));
#endif
  if (::uselocale(static_cast<locale_t>(nullptr)) != saved.ThreadLocale) ::uselocale(saved.ThreadLocale);
  const char* global = ::setlocale(LC_ALL, nullptr);
  if (!saved.GlobalLocale.empty() && (global == nullptr || saved.GlobalLocale != global))
    ::setlocale(LC_ALL, saved.GlobalLocale.c_str());
}

// The interval timers a routine may arm and return with (alarm() is the
// real-time one). Their signals end the process by default, and the
// handlers are put back after the call: a library's own time-out left
// armed would end the program a moment after the routine returned, with
// nothing said and the document lost. A timer armed before the call (an
// outer routine's) is left alone.
constexpr int kIntervalTimers[] = {ITIMER_REAL, ITIMER_VIRTUAL, ITIMER_PROF};
constexpr int kTimerSignals[] = {SIGALRM, SIGVTALRM, SIGPROF};
constexpr size_t kIntervalTimerCount = sizeof kIntervalTimers / sizeof kIntervalTimers[0];

struct TForeignTimers {
  bool Armed[kIntervalTimerCount] = {};
  bool Pending[kIntervalTimerCount] = {};
};

bool TimerArmed(const itimerval& timer) { return timer.it_value.tv_sec != 0 || timer.it_value.tv_usec != 0; }

void SaveTimers(TForeignTimers& timers) {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (size_t i = 0; i < kIntervalTimerCount; ++i) {
    itimerval timer{};
    timers.Armed[i] = ::getitimer(kIntervalTimers[i], &timer) == 0 && TimerArmed(timer);
    timers.Pending[i] = sigismember(&pending, kTimerSignals[i]) == 1;
  }
}

// Cancels what the call left: a timer it armed, and the signal of one that
// went off while the routine kept it blocked (the mask put back would
// deliver it). True when there was any.
bool CancelLeftTimers(const TForeignTimers& before) {
  bool left = false;
  sigset_t signals;
  sigemptyset(&signals);
  for (size_t i = 0; i < kIntervalTimerCount; ++i) {
    if (before.Armed[i]) continue;
    itimerval timer{};
    if (::getitimer(kIntervalTimers[i], &timer) == 0 && TimerArmed(timer)) {
      const itimerval off{};
      ::setitimer(kIntervalTimers[i], &off, nullptr);
      left = true;
    }
    if (!before.Pending[i]) sigaddset(&signals, kTimerSignals[i]);
  }
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  bool anyPending = false;
  for (size_t i = 0; i < kIntervalTimerCount; ++i)
    anyPending |= sigismember(&signals, kTimerSignals[i]) == 1 && sigismember(&pending, kTimerSignals[i]) == 1;
  if (anyPending) {
    // Taken while blocked, so no handler (nor the default end) sees it.
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &signals, &old);
    const timespec now{0, 0};
    while (::sigtimedwait(&signals, nullptr, &now) > 0) left = true;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  return left;
}

// One armed call. Trivially destructible: a fault leaves its frame by a
// jump, which runs no destructor.
struct TForeignFrame {
  sigjmp_buf Jump;
  const TForeignCallSite* Site;
  void (*Call)(void*);
  void* Context;
  TForeignFrame* Outer;
  // What the call found; the rescue puts it back before it saves, so the
  // recovery file is written as the program writes files.
  const TForeignEnvironment* Environment;
  volatile sig_atomic_t Signal;
};

// The call under way on this thread; the handlers look only at their own
// thread's, so a fault elsewhere is never taken for a foreign one.
thread_local TForeignFrame* activeFrame = nullptr;
thread_local bool alternateStackSet = false;

struct sigaction previousActions[kFaultSignalCount];
bool handlersInstalled = false;
TForeignFaultRescue installedRescue;

// The calculation watchdog's choice, made before it is armed (the handler
// of its signal may only read plain data): the line, the exit code, and
// whether it ends the process outside a foreign call.
char calculationWatchdogLine[1024];
size_t calculationWatchdogLineSize = 0;
int calculationWatchdogExitCode = 2;
bool calculationWatchdogEnds = false;
volatile sig_atomic_t calculationWatchdogArmed = 0;
// The thread the watchdog watches, and the foreign call under way there
// (published for the watchdog's thread, which cannot read another
// thread's thread_local frame).
std::atomic<pthread_t> watchedThread{};
std::atomic<TForeignFrame*> watchedFrame{nullptr};
// Counts the watched thread's calls: a later call's frame may lie where
// the one the watchdog saw lay.
std::atomic<uint64_t> watchedCallNumber{0};
// The call the watchdog's signal is meant for.
std::atomic<uint64_t> signalledCallNumber{0};
// Set while the watchdog's thread reads the published frame: the watched
// thread does not leave that call meanwhile, so the frame stays.
std::atomic<bool> watchdogHoldsFrame{false};
// One rescue only: a fault of the watched thread and the watchdog's own
// rescue never both save and report.
std::atomic<bool> rescueTaken{false};

// The watchdog's clock, kept by a thread of its own.
struct TWatchdogClock {
  std::mutex Lock;
  std::condition_variable Wake;
  bool Started = false;
  bool Armed = false;
  // Each arming and disarming; a wait of an older one is over.
  uint64_t Generation = 0;
  std::chrono::steady_clock::time_point Deadline;
};
// Never destroyed: the watchdog's thread waits on it until the process
// ends, and destroying a condition variable a thread waits on blocks exit().
union TLastingWatchdogClock {
  TWatchdogClock Clock;
  TLastingWatchdogClock() : Clock() {}
  ~TLastingWatchdogClock() {}
};
TLastingWatchdogClock watchdogClock;

// The watchdog's line is made before the save starts, without the heap
// (the fault may have broken it): a signal handler may only write and end.
char watchdogLine[1024];
size_t watchdogLineSize = 0;

void Append(char* buffer, size_t size, size_t& used, const char* text) {
  while (*text != '\0' && used + 1 < size) buffer[used++] = *text++;
  buffer[used] = '\0';
}

extern "C" void OnForeignRescueWatchdog(int) {
  if (watchdogLineSize > 0) {
    const ssize_t written = ::write(STDERR_FILENO, watchdogLine, watchdogLineSize);
    (void)written;
  }
  ::_exit(kForeignFaultExitCode);
}

// The line the rescue's own watchdog writes, made before the save starts.
void PrepareRescueLine(const std::string& library, const std::string& routine) {
  watchdogLineSize = 0;
  const bool loading = routine.empty();
  Append(watchdogLine, sizeof watchdogLine, watchdogLineSize,
         loading ? "voq: the external library " : "voq: the external routine ");
  Append(watchdogLine, sizeof watchdogLine, watchdogLineSize, loading ? library.c_str() : routine.c_str());
  if (!loading) {
    Append(watchdogLine, sizeof watchdogLine, watchdogLineSize, " of ");
    Append(watchdogLine, sizeof watchdogLine, watchdogLineSize, library.c_str());
  }
  Append(watchdogLine, sizeof watchdogLine, watchdogLineSize,
         " failed, and the program ended before the document could be saved.\n");
}

bool TakeRescue() {
  bool expected = false;
  return rescueTaken.compare_exchange_strong(expected, true);
}

// The front end's report, or the default line; then the end.
[[noreturn]] void ReportAndEnd(const TForeignFault& fault, bool saved) {
  if (installedRescue.Report != nullptr) {
    installedRescue.Report(fault, saved);
  } else {
    const std::string line = "voq: " + ForeignFaultSentence(fault) + "\n";
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
  }
  ::_exit(kForeignFaultExitCode);
}

[[noreturn]] void Rescue(const TForeignCallSite& site, int signal, int exitStatus) {
  // A fault inside the rescue itself is not taken for the routine's.
  activeFrame = nullptr;
  // The watchdog's thread rescues already: the process ends there.
  if (!TakeRescue()) {
    for (;;) ::pause();
  }
  PrepareRescueLine(site.Library, site.Routine);
  struct sigaction watchdog {};
  watchdog.sa_handler = OnForeignRescueWatchdog;
  sigemptyset(&watchdog.sa_mask);
  sigaction(SIGALRM, &watchdog, nullptr);
  ::alarm(kForeignRescueSeconds);
  if (!site.UserDirectory.empty() && ::chdir(site.UserDirectory.c_str()) != 0) {
    // The recovery file then goes to the library's folder.
  }
  TForeignFault fault;
  fault.Library = site.Library;
  fault.Routine = site.Routine;
  fault.Signal = signal;
  fault.ExitStatus = exitStatus;
  bool saved = false;
  if (installedRescue.Save != nullptr) saved = installedRescue.Save(fault);
  // The report may wait for a person.
  ::alarm(0);
  ReportAndEnd(fault, saved);
}

size_t SignalSlot(int signal) {
  for (size_t i = 0; i < kFaultSignalCount; ++i)
    if (kFaultSignals[i] == signal) return i;
  return 0;
}

extern "C" void OnForeignFaultSignal(int signal, siginfo_t* info, void*) {
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) {
    frame->Signal = signal;
    siglongjmp(frame->Jump, 1);
  }
  // Not a foreign call's: the handling there was before ours takes it. A
  // fault of an instruction comes again on return; a signal that was sent
  // (kill, raise, abort) is sent again.
  sigaction(signal, &previousActions[SignalSlot(signal)], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

// The watchdog's signal, sent by its thread to the watched one: a foreign
// call under way is left as a fault leaves it. Outside a call the
// watchdog's thread decides alone.
extern "C" void OnCalculationWatchdog(int signal) {
  if (calculationWatchdogArmed == 0 || !pthread_equal(pthread_self(), watchedThread.load())) return;
  TForeignFrame* frame = activeFrame;
  // Not the call that outlived the deadline: it returned meanwhile.
  if (frame == nullptr || watchedCallNumber.load() != signalledCallNumber.load()) return;
  calculationWatchdogArmed = 0;
  frame->Signal = signal;
  siglongjmp(frame->Jump, 1);
}

// exit() from inside a foreign call: the process is ending, with the
// document unsaved and nothing said.
void OnExit(int status, void*) {
  TForeignFrame* frame = activeFrame;
  if (frame == nullptr) return;
  RestoreEnvironment(*frame->Environment);
  Rescue(*frame->Site, 0, status);
}

// quick_exit() tells its handlers no status: the rescue names the call
// instead of a number it does not know.
void OnQuickExit() {
  TForeignFrame* frame = activeFrame;
  if (frame == nullptr) return;
  RestoreEnvironment(*frame->Environment);
  Rescue(*frame->Site, 0, -1);
}

// An end of the process asked for on another thread while a call runs on
// the watched thread: a thread the routine started ends the program while
// the routine is still inside its call. The call is rescued from here, as
// the watchdog's thread rescues a call that keeps its signal blocked, the
// routine left running until the process ends. Returns when no call of the
// watched thread is under way.
void RescueFromAnotherThread(int exitStatus) {
  TForeignFrame* frame = watchedFrame.load();
  if (frame == nullptr || pthread_equal(pthread_self(), watchedThread.load()) != 0) return;
  // The watched thread does not leave that call meanwhile, so the frame stays.
  watchdogHoldsFrame.store(true);
  if (watchedFrame.load() != frame) {
    watchdogHoldsFrame.store(false);
    return;
  }
  if (!TakeRescue()) {
    for (;;) ::pause();
  }
  TForeignFault fault;
  fault.Library = frame->Site->Library;
  fault.Routine = frame->Site->Routine;
  fault.ExitStatus = exitStatus;
  fault.CallStillRunning = true;
  PrepareRescueLine(fault.Library, fault.Routine);
  struct sigaction watchdog {};
  watchdog.sa_handler = OnForeignRescueWatchdog;
  sigemptyset(&watchdog.sa_mask);
  sigaction(SIGALRM, &watchdog, nullptr);
  ::alarm(kForeignRescueSeconds);
  // The routine's locale is the process's: the document is written with
  // the program's own, in the folder the user works in.
  if (!frame->Environment->GlobalLocale.empty()) ::setlocale(LC_ALL, frame->Environment->GlobalLocale.c_str());
  if (!frame->Site->UserDirectory.empty() && ::chdir(frame->Site->UserDirectory.c_str()) != 0) {
    // The recovery file then goes to the library's folder.
  }
  bool saved = false;
  if (installedRescue.Save != nullptr) saved = installedRescue.Save(fault);
  ::alarm(0);
  ReportAndEnd(fault, saved);
}

// A library's exit(), _exit(), _Exit() and quick_exit(), redirected here:
// inside a guarded call the rescue, with the status, before any handler of
// the process runs; on a thread of the routine's own while the call runs,
// the same from that thread; elsewhere the call itself.
enum class TExitKind { Plain, Underscore, Quick };
[[noreturn]] void ForeignExit(int status, TExitKind kind) {
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) {
    RestoreEnvironment(*frame->Environment);
    Rescue(*frame->Site, 0, status);
  }
  RescueFromAnotherThread(status);
  if (kind == TExitKind::Quick) std::quick_exit(status);
  if (kind == TExitKind::Plain) std::exit(status);
  ::_exit(status);
}
extern "C" [[noreturn]] void OnForeignPlainExit(int status) { ForeignExit(status, TExitKind::Plain); }
extern "C" [[noreturn]] void OnForeignUnderscoreExit(int status) { ForeignExit(status, TExitKind::Underscore); }
extern "C" [[noreturn]] void OnForeignQuickExit(int status) { ForeignExit(status, TExitKind::Quick); }

// exit() runs its handlers last registered first, so the destructors of
// statics made after the first foreign call would run before OnExit and the
// rescue would save with them gone. exit() destroys the calling thread's
// thread_local objects before any of its handlers: this one's destructor
// registers OnExit once more when the thread is inside a foreign call,
// which puts it at the head of the handlers still to run.
struct TExitSentinel {
  TExitSentinel() = default;
  TExitSentinel(const TExitSentinel&) = delete;
  TExitSentinel& operator=(const TExitSentinel&) = delete;
  ~TExitSentinel() {
    if (activeFrame != nullptr) on_exit(OnExit, nullptr);
  }
};

// A stack overflow in foreign code leaves no stack for the handler: each
// thread that calls gets a stack of its own for it (one it has is kept).
void EnsureAlternateStack() {
  if (alternateStackSet) return;
  alternateStackSet = true;
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  constexpr size_t kStackSize = 256 * 1024;
  stack_t stack{};
  stack.ss_sp = std::malloc(kStackSize);
  if (stack.ss_sp == nullptr) return;
  stack.ss_size = kStackSize;
  stack.ss_flags = 0;
  sigaltstack(&stack, nullptr);
}

void EnsureHandlers() {
  static thread_local TExitSentinel exitSentinel;
  (void)exitSentinel;
  EnsureAlternateStack();
  if (handlersInstalled) return;
  handlersInstalled = true;
  struct sigaction action {};
  action.sa_sigaction = OnForeignFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kFaultSignalCount; ++i) sigaction(kFaultSignals[i], &action, &previousActions[i]);
  // Registered once; they act only while a foreign call is under way.
  on_exit(OnExit, nullptr);
  at_quick_exit(OnQuickExit);
}

// After a jump back from the handler: frame is the one the fault left. The
// jump keeps the handler's mask (saving the mask at every call would cost
// a system call each), so the signal is let through again here: a fault of
// the rescue itself then ends the process as faults did before.
[[noreturn]] void FaultCaught(TForeignFrame& frame) {
  sigset_t faults;
  sigemptyset(&faults);
  for (const int signal : kFaultSignals) sigaddset(&faults, signal);
  // The watchdog's alarm left the same way; the rescue's own watchdog
  // needs it.
  sigaddset(&faults, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
  RestoreEnvironment(*frame.Environment);
  Rescue(*frame.Site, frame.Signal, 0);
}

// The rescue of a call that kept the watchdog's signal blocked, on the
// watchdog's thread while the routine runs on: the save and the report on
// a thread of their own, watched from here as the rescue's own watchdog
// watches a save on the call's thread.
[[noreturn]] void RescueStillRunningCall(const TForeignFrame& frame) {
  TForeignFault fault;
  fault.Library = frame.Site->Library;
  fault.Routine = frame.Site->Routine;
  fault.Signal = SIGALRM;
  fault.CallStillRunning = true;
  const std::string folder = frame.Site->UserDirectory;
  const std::string locale = frame.Environment->GlobalLocale;
  PrepareRescueLine(fault.Library, fault.Routine);
  std::thread([fault, folder, locale] {
    // The routine's locale is the process's: the document is written with
    // the program's own.
    if (!locale.empty()) ::setlocale(LC_ALL, locale.c_str());
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
      // The recovery file then goes to the library's folder.
    }
    bool saved = false;
    if (installedRescue.Save != nullptr) saved = installedRescue.Save(fault);
    ReportAndEnd(fault, saved);
  }).detach();
  std::this_thread::sleep_for(std::chrono::seconds(kForeignRescueSeconds));
  OnForeignRescueWatchdog(0);
  ::_exit(kForeignFaultExitCode);
}

// Whether the watchdog is still armed as it was for the deadline that
// passed (the calculation did not end meanwhile).
bool StillArmed(uint64_t generation) {
  const std::lock_guard<std::mutex> lock(watchdogClock.Clock.Lock);
  return watchdogClock.Clock.Armed && watchdogClock.Clock.Generation == generation;
}

// The deadline passed. Returns when nothing ended (the watchdog looks
// again a second later).
void WatchdogDeadlinePassed(uint64_t generation) {
  const uint64_t call = watchedCallNumber.load();
  TForeignFrame* frame = watchedFrame.load();
  if (frame != nullptr) {
    // The routine may have ignored the signal or taken it for itself: the
    // handler is put back (dispositions are the process's), and each call
    // puts the one before it back when it returns.
    struct sigaction action {};
    action.sa_handler = OnCalculationWatchdog;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    signalledCallNumber.store(call);
    pthread_kill(watchedThread.load(), SIGALRM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kWatchdogSignalSeconds);
    while (!rescueTaken.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The watched thread rescues; the process ends there.
    if (rescueTaken.load()) {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    // The signal is blocked: this thread rescues, unless the call returned
    // or the calculation ended.
    watchdogHoldsFrame.store(true);
    if (watchedFrame.load() == frame && watchedCallNumber.load() == call && StillArmed(generation) && TakeRescue())
      RescueStillRunningCall(*frame);
    watchdogHoldsFrame.store(false);
    if (rescueTaken.load()) {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
  }
  if (calculationWatchdogEnds && StillArmed(generation)) {
    const ssize_t written = ::write(STDERR_FILENO, calculationWatchdogLine, calculationWatchdogLineSize);
    (void)written;
    ::_exit(calculationWatchdogExitCode);
  }
}

void WatchdogLoop() {
  TWatchdogClock& clock = watchdogClock.Clock;
  std::unique_lock<std::mutex> lock(clock.Lock);
  for (;;) {
    clock.Wake.wait(lock, [&] { return clock.Armed; });
    const uint64_t generation = clock.Generation;
    if (clock.Wake.wait_until(lock, clock.Deadline, [&] { return clock.Generation != generation; }))
      continue;
    lock.unlock();
    WatchdogDeadlinePassed(generation);
    lock.lock();
    if (clock.Generation == generation) clock.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  }
}

// The watchdog's thread takes no signal meant for the process (Ctrl+C, an
// end signal): those stay with the threads that handle them.
void StartWatchdogThread() {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  std::thread(WatchdogLoop).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Leaving a call on the watched thread: the watchdog's thread may be
// reading its frame, which then stays until the process ends.
void LeaveWatchedFrame(TForeignFrame* outer) {
  watchedFrame.store(outer);
  while (watchdogHoldsFrame.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

std::string ForeignFaultText(const TForeignFault& fault) {
  switch (fault.Signal) {
    case 0:
      if (fault.ExitStatus < 0) return "a call of quick_exit";
      return "an exit with status " + std::to_string(fault.ExitStatus);
    case SIGSEGV:
      return "a segmentation fault";
    case SIGBUS:
      return "a bus error";
    case SIGFPE:
      return "an arithmetic fault";
    case SIGILL:
      return "an illegal instruction";
    case SIGABRT:
      return "an abort";
    default:
      return "signal " + std::to_string(fault.Signal);
  }
}

std::string ForeignFaultSentence(const TForeignFault& fault) {
  if (fault.Signal == SIGALRM) return ForeignCallName(fault) + " did not return within the calculation's time limit";
  return ForeignCallName(fault) + " ended with " + ForeignFaultText(fault);
}

void SetCalculationWatchdog(const TCalculationWatchdog& watchdog) {
  ArmCalculationWatchdog(0);
  calculationWatchdogLineSize = std::min(watchdog.Line.size(), sizeof calculationWatchdogLine);
  std::memcpy(calculationWatchdogLine, watchdog.Line.data(), calculationWatchdogLineSize);
  calculationWatchdogExitCode = watchdog.ExitCode;
  calculationWatchdogEnds = watchdog.EndOutsideForeignCall;
}

void ArmCalculationWatchdog(unsigned seconds) {
  TWatchdogClock& clock = watchdogClock.Clock;
  const std::lock_guard<std::mutex> lock(clock.Lock);
  if (seconds == 0 && !clock.Armed) return;
  ++clock.Generation;
  clock.Armed = seconds > 0;
  calculationWatchdogArmed = seconds > 0 ? 1 : 0;
  if (seconds > 0) {
    watchedThread.store(pthread_self());
    clock.Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (!clock.Started) {
      clock.Started = true;
      StartWatchdogThread();
    }
  }
  clock.Wake.notify_all();
}

std::string ForeignTimerWarning(const std::string& routine, const std::string& library) {
  return "The external routine " + routine + " of " + library +
         " returned with a timer of its own still armed (alarm or setitimer). The timer was cancelled: its signal "
         "would have ended the program.";
}

std::string ForeignCallName(const TForeignFault& fault) {
  if (fault.Routine.empty()) return "the external library " + fault.Library + " while it loaded";
  return "the external routine " + fault.Routine + " of " + fault.Library;
}

void SetForeignFaultRescue(const TForeignFaultRescue& rescue) { installedRescue = rescue; }

void GuardLibraryExits(void* handle) {
  const TImportRedirect redirects[] = {
      {"exit", reinterpret_cast<void*>(&OnForeignPlainExit)},
      {"_exit", reinterpret_cast<void*>(&OnForeignUnderscoreExit)},
      {"_Exit", reinterpret_cast<void*>(&OnForeignUnderscoreExit)},
      {"quick_exit", reinterpret_cast<void*>(&OnForeignQuickExit)},
  };
  RedirectLibraryImports(handle, redirects, sizeof redirects / sizeof redirects[0]);
}

bool RunForeignCall(const TForeignCallSite& site, void (*call)(void*), void* context) {
  EnsureHandlers();
  TForeignFrame frame;
  frame.Site = &site;
  frame.Call = call;
  frame.Context = context;
  frame.Outer = activeFrame;
  frame.Signal = 0;
  // A routine that ignores Ctrl+C, takes a fault signal for itself or
  // blocks signals must not leave the program so after it returns.
  TSignalHandling saved;
  SaveSignalHandling(saved);
  TForeignEnvironment environment;
  SaveEnvironment(environment);
  frame.Environment = &environment;
  TForeignTimers timers;
  SaveTimers(timers);
  if (sigsetjmp(frame.Jump, 0) != 0) FaultCaught(frame);
  activeFrame = &frame;
  const bool watched = pthread_equal(pthread_self(), watchedThread.load()) != 0;
  if (watched) {
    watchedCallNumber.fetch_add(1);
    watchedFrame.store(&frame);
  }
  try {
    frame.Call(frame.Context);
  } catch (...) {
    activeFrame = frame.Outer;
    if (watched) LeaveWatchedFrame(frame.Outer);
    RestoreEnvironment(environment);
    CancelLeftTimers(timers);
    RestoreSignalHandling(saved);
    throw;
  }
  activeFrame = frame.Outer;
  if (watched) LeaveWatchedFrame(frame.Outer);
  RestoreEnvironment(environment);
  const bool timerLeft = CancelLeftTimers(timers);
  RestoreSignalHandling(saved);
  return timerLeft;
}

}  // namespace voq
