#include "platform/foreign_calls.h"
#include "platform/foreign_guard_state.h"
#include "platform/foreign_leftovers.h"
#include "platform/library_imports.h"

#include <dlfcn.h>
#include <link.h>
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
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace voq {

namespace {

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
  // Where a signal that is no fault came from ("from a timer"), or nullptr:
  // SIGALRM without it is the watchdog's, the call outliving its time.
  const char* volatile Origin;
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

// The program's own thread: the one that installed the front end's rescue
// (the first to make a foreign call where none did). A late signal, exit or
// crash met on another thread is rescued there, where the windows and the
// document live, never beside it.
std::atomic<pthread_t> programThread{};
std::atomic<bool> programThreadKnown{false};

// The last routine called on the program's thread, which a late rescue
// names: plain buffers a signal handler may read.
char lastLibrary[512];
char lastRoutine[256];

// A late event, posted by the thread that met it for the program's thread;
// the first one wins.
enum class TLateKind : int { Signal, Exit, Fault };
std::atomic<bool> latePosted{false};
TLateKind lateKind = TLateKind::Signal;
int lateSignal = 0;
int lateCode = 0;
int lateStatus = 0;
pid_t lateSender = 0;
char lateLibrary[512];

// The values SIGALRM carries when it is the watchdog's (sent to a call
// that outlived its time) or a late event forwarded to the program's
// thread: every other SIGALRM is a timer's or a routine's.
constexpr int kWatchdogTag = 0x564f5101;
constexpr int kForwardTag = 0x564f5102;

// From the moment exit() starts on the program's thread until the handlers
// registered before the first foreign call run: a library's own exit
// handlers (those it registered while it loaded) run unguarded then.
std::atomic<bool> exitWindowOpen{false};

// The watchdog's clock, kept by a thread of its own.
struct TWatchdogClock {
  std::mutex Lock;
  std::condition_variable Wake;
  bool Started = false;
  bool Armed = false;
  // Each arming and disarming; a wait of an older one is over.
  uint64_t Generation = 0;
  std::chrono::steady_clock::time_point Deadline;
  // Boxes waiting for their person (HoldCalculationWatchdog), and since
  // when the first of them waits.
  int Holds = 0;
  std::chrono::steady_clock::time_point HeldSince;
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

bool IsProgramThread() {
  return programThreadKnown.load() && pthread_equal(pthread_self(), programThread.load()) != 0;
}

void CopyText(char* buffer, size_t size, const char* text) {
  size_t used = 0;
  buffer[0] = '\0';
  Append(buffer, size, used, text);
}

void WriteError(const char* text) {
  const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)written;
}

// The file of the library whose code lies at address, into buffer ("" when
// none).
void LibraryAt(const void* address, char* buffer, size_t size) {
  buffer[0] = '\0';
  Dl_info where{};
  if (address != nullptr && ::dladdr(address, &where) != 0 && where.dli_fname != nullptr)
    CopyText(buffer, size, where.dli_fname);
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

[[noreturn]] void Rescue(const TForeignCallSite& site, int signal, int exitStatus, const char* origin = nullptr) {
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
  fault.Stage = site.Stage;
  if (origin != nullptr) fault.Origin = origin;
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

// --- Late events: what a routine left behind, met outside any call ----------------

extern "C" void OnLateSignal(int signal, siginfo_t* info, void* context);
extern "C" void OnCalculationWatchdog(int signal, siginfo_t* info, void* context);

void PostLateEvent(TLateKind kind, int signal, const siginfo_t* info, int status, const void* where) {
  bool expected = false;
  if (!latePosted.compare_exchange_strong(expected, true)) return;
  lateKind = kind;
  lateSignal = signal;
  lateCode = info != nullptr ? info->si_code : 0;
  lateSender = info != nullptr ? info->si_pid : 0;
  lateStatus = status;
  LibraryAt(where, lateLibrary, sizeof lateLibrary);
}

bool SentFromOutside(int code) { return code == SI_USER || code == SI_QUEUE || code == SI_TKILL; }

// Where a signal that is no fault came from, in words a handler may keep.
const char* OriginOf(int signal, const siginfo_t* info) {
  if (info == nullptr) return "";
  const bool timerSignal = signal == SIGALRM || signal == SIGVTALRM || signal == SIGPROF;
  if (info->si_code == SI_TIMER || (info->si_code == SI_KERNEL && timerSignal)) return "from a timer";
  if (SentFromOutside(info->si_code))
    return info->si_pid == ::getpid() ? "sent within the program" : "from another process";
  return "from the system";
}

// The late event as the fault the rescue names: the last routine called,
// and where the event came from.
TForeignFault LateFault() {
  TForeignFault fault;
  fault.Stage = TForeignStage::Late;
  fault.Library = lastLibrary;
  fault.Routine = lastRoutine;
  switch (lateKind) {
    case TLateKind::Exit:
      fault.ExitStatus = lateStatus;
      // The library whose code asked for the end, where it is known.
      if (lateLibrary[0] != '\0' && fault.Library != lateLibrary) {
        fault.Library = lateLibrary;
        fault.Routine.clear();
      }
      break;
    case TLateKind::Fault:
      fault.Signal = lateSignal;
      break;
    case TLateKind::Signal: {
      fault.Signal = lateSignal;
      siginfo_t info{};
      info.si_code = lateCode;
      info.si_pid = lateSender;
      fault.Origin = OriginOf(lateSignal, &info);
      if (SentFromOutside(lateCode) && lateSender != ::getpid())
        fault.Origin += " (" + std::to_string(lateSender) + ")";
      break;
    }
  }
  return fault;
}

// A late event while the program ends, its document and windows gone:
// what happened goes to stderr, the output was written before, and the
// program's status says it failed.
[[noreturn]] void EndInExitWindow(const char* what) {
  WriteError("voq: ");
  WriteError(what);
  WriteError(" as the program ended, after its output was written\n");
  ::_exit(installedRescue.EndStatus);
}

// On the program's thread: the late event is rescued as a fault inside a
// call is, from wherever the thread was (a call of another routine's
// under way there is left, its environment put back).
[[noreturn]] void LateRescue() {
  TForeignFrame* frame = activeFrame;
  activeFrame = nullptr;
  if (!TakeRescue()) {
    for (;;) ::pause();
  }
  // This may be SIGALRM's handler: the rescue's own watchdog needs it.
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
  const TForeignFault fault = LateFault();
  PrepareRescueLine(fault.Library, fault.Routine);
  struct sigaction watchdog {};
  watchdog.sa_handler = OnForeignRescueWatchdog;
  sigemptyset(&watchdog.sa_mask);
  sigaction(SIGALRM, &watchdog, nullptr);
  ::alarm(kForeignRescueSeconds);
  if (frame != nullptr) {
    RestoreEnvironment(*frame->Environment);
    if (!frame->Site->UserDirectory.empty() && ::chdir(frame->Site->UserDirectory.c_str()) != 0) {
      // The recovery file then goes to the library's folder.
    }
  }
  bool saved = false;
  if (installedRescue.Save != nullptr) saved = installedRescue.Save(fault);
  // Nobody waits for a late report: the watchdog stays armed through it.
  ReportAndEnd(fault, saved);
}

// Whether SIGALRM reaches a handler of the guard's, which takes a late
// event forwarded to the program's thread.
bool AlarmReachesTheGuard() {
  struct sigaction current {};
  if (sigaction(SIGALRM, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) == 0) return false;
  return current.sa_sigaction == OnLateSignal || current.sa_sigaction == OnCalculationWatchdog;
}

// The rescue of a late event on the thread that met it, the program's own
// running on meanwhile (it did not take the event): the report may not use
// the windows of that thread.
[[noreturn]] void RescueOnThisThread(TForeignFault fault) {
  fault.CallStillRunning = true;
  PrepareRescueLine(fault.Library, fault.Routine);
  struct sigaction watchdog {};
  watchdog.sa_handler = OnForeignRescueWatchdog;
  sigemptyset(&watchdog.sa_mask);
  sigaction(SIGALRM, &watchdog, nullptr);
  ::alarm(kForeignRescueSeconds);
  bool saved = false;
  if (installedRescue.Save != nullptr) saved = installedRescue.Save(fault);
  ReportAndEnd(fault, saved);
}

// On another thread (a routine's thread left running, a thread of the
// program's): the late event goes to the program's thread, which rescues;
// this thread stops here. When that thread does not take it (it keeps the
// signal blocked, inside another routine's call), this one rescues after
// kWatchdogSignalSeconds.
[[noreturn]] void ForwardLateEvent() {
  if (!rescueTaken.load() && programThreadKnown.load() && AlarmReachesTheGuard()) {
    sigval tag{};
    tag.sival_int = kForwardTag;
    pthread_sigqueue(programThread.load(), SIGALRM, tag);
    const timespec pause{0, 20 * 1000 * 1000};
    for (unsigned waited = 0; waited < kWatchdogSignalSeconds * 50 && !rescueTaken.load(); ++waited)
      ::nanosleep(&pause, nullptr);
  }
  if (TakeRescue()) RescueOnThisThread(LateFault());
  for (;;) ::pause();
}

// A signal whose default would end the program. Inside a call it is that
// call's (its own timer went off, it raised the signal): rescued as a
// fault of the routine. Outside any call it is late: something a routine
// left behind sent it (a timer, a thread), or another process did, and the
// program would have ended without a word.
extern "C" void OnLateSignal(int signal, siginfo_t* info, void*) {
  const bool tagged = signal == SIGALRM && info != nullptr && info->si_code == SI_QUEUE && info->si_pid == ::getpid();
  // The watchdog's signal for a call that returned meanwhile.
  if (tagged && info->si_value.sival_int == kWatchdogTag) return;
  if (tagged && info->si_value.sival_int == kForwardTag) {
    if (latePosted.load() && IsProgramThread()) LateRescue();
    return;
  }
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) {
    frame->Signal = signal;
    frame->Origin = OriginOf(signal, info);
    siglongjmp(frame->Jump, 1);
  }
  if (rescueTaken.load()) {
    for (;;) ::pause();
  }
  PostLateEvent(TLateKind::Signal, signal, info, 0, nullptr);
  if (exitWindowOpen.load() && IsProgramThread())
    EndInExitWindow("a signal that would have ended it reached the program");
  if (!programThreadKnown.load() || IsProgramThread()) LateRescue();
  ForwardLateEvent();
}

extern "C" void OnForeignFaultSignal(int signal, siginfo_t* info, void*) {
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) {
    frame->Signal = signal;
    siglongjmp(frame->Jump, 1);
  }
  if (exitWindowOpen.load() && IsProgramThread()) EndInExitWindow("an exit handler of an external library crashed");
  // A fault on another thread once foreign code has run: a routine's thread
  // left running (or a thread of the program's own). The program's thread
  // rescues; this one stops here.
  if (programThreadKnown.load() && !IsProgramThread()) {
    if (rescueTaken.load()) {
      for (;;) ::pause();
    }
    PostLateEvent(TLateKind::Fault, signal, info, 0, nullptr);
    ForwardLateEvent();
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
extern "C" void OnCalculationWatchdog(int signal, siginfo_t* info, void* context) {
  // A late event forwarded to the program's thread at the deadline's moment.
  if (info != nullptr && info->si_code == SI_QUEUE && info->si_pid == ::getpid() &&
      info->si_value.sival_int == kForwardTag) {
    OnLateSignal(signal, info, context);
    return;
  }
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
  if (frame == nullptr) {
    // exit() outside any call on a thread that is not the program's: a
    // routine's thread left running (through a way the guard does not
    // see), after its call returned.
    if (programThreadKnown.load() && !IsProgramThread() && !exitWindowOpen.load()) {
      if (rescueTaken.load()) {
        for (;;) ::pause();
      }
      PostLateEvent(TLateKind::Exit, 0, nullptr, status, nullptr);
      ForwardLateEvent();
    }
    return;
  }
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
  fault.Stage = frame->Site->Stage;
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
// the same from that thread; outside any call a late end the library asks
// for (a thread of its own, after its routines returned), rescued on the
// program's thread; before the first foreign call the call itself. caller
// lies in the library's code.
enum class TExitKind { Plain, Underscore, Quick };
[[noreturn]] void ForeignExit(int status, TExitKind kind, const void* caller) {
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) {
    RestoreEnvironment(*frame->Environment);
    Rescue(*frame->Site, 0, status);
  }
  RescueFromAnotherThread(status);
  if (programThreadKnown.load()) {
    if (rescueTaken.load()) {
      for (;;) ::pause();
    }
    if (exitWindowOpen.load() && IsProgramThread())
      EndInExitWindow("an exit handler of an external library asked to end");
    PostLateEvent(TLateKind::Exit, 0, nullptr, status, caller);
    if (IsProgramThread()) LateRescue();
    ForwardLateEvent();
  }
  if (kind == TExitKind::Quick) std::quick_exit(status);
  if (kind == TExitKind::Plain) std::exit(status);
  ::_exit(status);
}
extern "C" [[noreturn]] void OnForeignPlainExit(int status) {
  ForeignExit(status, TExitKind::Plain, __builtin_return_address(0));
}
extern "C" [[noreturn]] void OnForeignUnderscoreExit(int status) {
  ForeignExit(status, TExitKind::Underscore, __builtin_return_address(0));
}
extern "C" [[noreturn]] void OnForeignQuickExit(int status) {
  ForeignExit(status, TExitKind::Quick, __builtin_return_address(0));
}

// The program's end has begun on its own thread: what it printed is
// written now, whatever an exit handler of a library's does after, and a
// handler that never returns is ended kExitHandlerSeconds later.
void OpenExitWindow() {
  std::fflush(nullptr);
  exitWindowOpen.store(true);
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::seconds(kExitHandlerSeconds));
      if (exitWindowOpen.load()) EndInExitWindow("an exit handler of an external library did not return");
    }).detach();
  } catch (...) {
    // No thread to be had: the end goes on unwatched.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Registered before any library's, so it runs after all of theirs.
void CloseExitWindow(int, void*) { exitWindowOpen.store(false); }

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
    if (activeFrame != nullptr) {
      on_exit(OnExit, nullptr);
      return;
    }
    // The program's own thread ends, and with it the process: its end is
    // watched from here.
    if (IsProgramThread() && ::gettid() == ::getpid()) OpenExitWindow();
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
  if (!programThreadKnown.load()) {
    programThread.store(pthread_self());
    programThreadKnown.store(true);
  }
  struct sigaction action {};
  action.sa_sigaction = OnForeignFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kFaultSignalCount; ++i) sigaction(kFaultSignals[i], &action, &previousActions[i]);
  // Registered once; they act only while a foreign call is under way, or
  // for a late exit.
  on_exit(OnExit, nullptr);
  on_exit(CloseExitWindow, nullptr);
  at_quick_exit(OnQuickExit);
  // The signals that would end the program without a word, where nothing
  // of the program's own handles them.
  struct sigaction late {};
  late.sa_sigaction = OnLateSignal;
  late.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&late.sa_mask);
  const auto takeLate = [&late](int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) sigaction(signal, &late, nullptr);
  };
  for (const int signal : kLateFixedSignals) takeLate(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) takeLate(signal);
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
  Rescue(*frame.Site, frame.Signal, 0, frame.Origin);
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
  fault.Stage = frame.Site->Stage;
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
    action.sa_sigaction = OnCalculationWatchdog;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    signalledCallNumber.store(call);
    // Tagged: a guard's handler that meets it after the call returned
    // knows it for the watchdog's, no timer's.
    sigval tag{};
    tag.sival_int = kWatchdogTag;
    pthread_sigqueue(watchedThread.load(), SIGALRM, tag);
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
    // While a box waits for its person the clock stands: the deadline moves
    // on by the wait when the last box goes.
    clock.Wake.wait(lock, [&] { return clock.Armed && clock.Holds == 0; });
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

void HoldCalculationWatchdog() {
  TWatchdogClock& clock = watchdogClock.Clock;
  const std::lock_guard<std::mutex> lock(clock.Lock);
  if (clock.Holds++ > 0) return;
  clock.HeldSince = std::chrono::steady_clock::now();
  ++clock.Generation;
  clock.Wake.notify_all();
}

void ReleaseCalculationWatchdog() {
  TWatchdogClock& clock = watchdogClock.Clock;
  const std::lock_guard<std::mutex> lock(clock.Lock);
  if (clock.Holds == 0 || --clock.Holds > 0) return;
  clock.Deadline += std::chrono::steady_clock::now() - clock.HeldSince;
  ++clock.Generation;
  clock.Wake.notify_all();
}

bool CalculationWatchdogHeld() {
  TWatchdogClock& clock = watchdogClock.Clock;
  const std::lock_guard<std::mutex> lock(clock.Lock);
  return clock.Holds > 0;
}

void SetForeignFaultRescue(const TForeignFaultRescue& rescue) {
  installedRescue = rescue;
  if (rescue.Save != nullptr || rescue.Report != nullptr) {
    programThread.store(pthread_self());
    programThreadKnown.store(true);
  }
}

void GuardLibraryImports(void* handle) {
  TImportRedirect redirects[32] = {
      {"exit", reinterpret_cast<void*>(&OnForeignPlainExit)},
      {"_exit", reinterpret_cast<void*>(&OnForeignUnderscoreExit)},
      {"_Exit", reinterpret_cast<void*>(&OnForeignUnderscoreExit)},
      {"quick_exit", reinterpret_cast<void*>(&OnForeignQuickExit)},
  };
  constexpr size_t kExits = 4;
  const size_t count =
      kExits + LeftoverImportRedirects(redirects + kExits, sizeof redirects / sizeof redirects[0] - kExits);
  RedirectLibraryImports(handle, redirects, count);
}

namespace {

// Runs, each as a guarded call under the watchdog, the exit handlers
// registered by code of the library loaded at base (all of them for base
// 0), the last first.
void RunRecordedExitHandlers(int status, uintptr_t base) {
  TRecordedExitHandler handler;
  while (TakeLastExitHandler(base, handler)) {
    if (handler.Kind == TRecordedExitHandler::TKind::QuickExit) continue;
    const std::string folder;
    const TForeignCallSite site{handler.Library, handler.Routine, folder, TForeignStage::ExitHandler};
    // A handler that never returns is ended as a routine that outlives its
    // time is.
    const TWatchdogScope watchdog(kExitHandlerSeconds);
    CallForeign(site, [&handler, status] { handler.Run(status); });
  }
}

}  // namespace

void RunForeignExitHandlers(int status) { RunRecordedExitHandlers(status, 0); }

void ReleaseGuardedLibrary(void* handle) {
  if (handle == nullptr) return;
  link_map* map = nullptr;
  std::string library;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
    if (map->l_name != nullptr) library = map->l_name;
    if (map->l_addr != 0) RunRecordedExitHandlers(0, uintptr_t(map->l_addr));
  }
  // The library's own end code (its destructors, the exit handlers it
  // registered while it loaded) runs as it unloads.
  const std::string routine;
  CallForeign(TForeignCallSite{library, routine, routine, TForeignStage::Unload}, [handle] { ::dlclose(handle); });
}

TWatchdogScope::TWatchdogScope(unsigned seconds) {
  TWatchdogClock& clock = watchdogClock.Clock;
  const std::lock_guard<std::mutex> lock(clock.Lock);
  const auto wanted = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // An earlier deadline of this thread's holds on.
  if (clock.Armed && clock.Deadline <= wanted && pthread_equal(watchedThread.load(), pthread_self()) != 0) return;
  changed_ = true;
  wasArmed_ = clock.Armed;
  deadline_ = clock.Deadline;
  thread_ = watchedThread.load();
  ++clock.Generation;
  clock.Armed = true;
  calculationWatchdogArmed = 1;
  watchedThread.store(pthread_self());
  clock.Deadline = wanted;
  if (!clock.Started) {
    clock.Started = true;
    StartWatchdogThread();
  }
  clock.Wake.notify_all();
}

TWatchdogScope::~TWatchdogScope() {
  if (!changed_) return;
  TWatchdogClock& clock = watchdogClock.Clock;
  const std::lock_guard<std::mutex> lock(clock.Lock);
  ++clock.Generation;
  clock.Armed = wasArmed_;
  calculationWatchdogArmed = wasArmed_ ? 1 : 0;
  clock.Deadline = deadline_;
  watchedThread.store(thread_);
  clock.Wake.notify_all();
}

bool RunForeignCall(const TForeignCallSite& site, void (*call)(void*), void* context) {
  EnsureHandlers();
  TForeignFrame frame;
  frame.Site = &site;
  frame.Call = call;
  frame.Context = context;
  frame.Outer = activeFrame;
  frame.Signal = 0;
  frame.Origin = nullptr;
  // What a late event names, should the routine leave something behind.
  if (site.Stage == TForeignStage::Call && IsProgramThread()) {
    CopyText(lastLibrary, sizeof lastLibrary, site.Library.c_str());
    CopyText(lastRoutine, sizeof lastRoutine, site.Routine.c_str());
  }
  // The timers it arms and the dispositions it changes through its imports.
  TForeignLeftovers leftovers;
  leftovers.Library = &site.Library;
  leftovers.Routine = &site.Routine;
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
  TForeignLeftovers* const outerLeftovers = SwapCurrentLeftovers(&leftovers);
  const bool watched = pthread_equal(pthread_self(), watchedThread.load()) != 0;
  if (watched) {
    watchedCallNumber.fetch_add(1);
    watchedFrame.store(&frame);
  }
  try {
    frame.Call(frame.Context);
  } catch (...) {
    SwapCurrentLeftovers(outerLeftovers);
    activeFrame = frame.Outer;
    if (watched) LeaveWatchedFrame(frame.Outer);
    PutLeftoversAway(leftovers);
    RestoreEnvironment(environment);
    CancelLeftTimers(timers);
    RestoreSignalHandling(saved);
    throw;
  }
  SwapCurrentLeftovers(outerLeftovers);
  activeFrame = frame.Outer;
  if (watched) LeaveWatchedFrame(frame.Outer);
  // The timers first: one that went off meanwhile leaves its signal
  // pending, which the next step takes.
  const bool timerArmed = PutLeftoversAway(leftovers);
  RestoreEnvironment(environment);
  const bool timerLeft = CancelLeftTimers(timers);
  RestoreSignalHandling(saved);
  return timerLeft || timerArmed;
}

}  // namespace voq
