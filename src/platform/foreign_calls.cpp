#include "platform/foreign_calls.h"
#include "platform/foreign_guard_state.h"
#include "platform/foreign_leftovers.h"
#include "platform/foreign_memory_room.h"
#include "platform/library_imports.h"

#include <dlfcn.h>
#include <link.h>
#include <locale.h>
#include <pthread.h>
#include <semaphore.h>
#include <setjmp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/auxv.h>
#include <sys/time.h>
#include <ucontext.h>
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
#include <exception>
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
  // Set when the jump came for a late event (something an earlier routine
  // left behind), forwarded to this thread while the call ran: the rescue
  // names that event, from the call's frame rather than a handler.
  volatile sig_atomic_t Late;
  // The watchdog left the call at its deadline: no fault, the program goes
  // on (TLeaveOverdueCallsScope).
  volatile sig_atomic_t Left;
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

// Overdue calls are left, not rescued (TLeaveOverdueCallsScope): read by
// the watchdog's thread and by its signal's handler.
std::atomic<bool> leaveOverdueCalls{false};
// The watchdog's signal found the call where it cannot be left: its thread
// signals again a moment later.
std::atomic<bool> overdueCallUnsafe{false};
// The last call on this thread was left at its deadline.
thread_local bool lastCallLeft = false;
// The executable code a call must not be left in (the C library, the
// dynamic loader, the C++ library, the program's own code: each may hold a
// lock the program takes again), found once, read by the handler.
struct TCodeRange {
  uintptr_t Start;
  uintptr_t End;
};
TCodeRange lockingCode[64];
size_t lockingCodeCount = 0;
std::once_flag lockingCodeFound;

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

// The process the guard serves. A child that foreign code forks (a
// routine's fork, with or without exec, on its call's thread or on one of
// its own) is none of the program's: the guard stands aside there. A fork
// of the program's own thread outside any call (a test's child, a helper
// the program starts) is a program of its own, and serves itself.
std::atomic<pid_t> guardedProcess{0};

// Late events rescued from the program's event loop (DeferLateRescues):
// the descriptor the loop watches, and the guard's own thread that rescues
// when the loop does not get there.
int lateRescueDescriptor = -1;
sem_t lateRescueWaiting;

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

// The one rescue's: the room kept against a routine that takes the memory
// is let go, so the save and the report have it.
bool TakeRescue() {
  bool expected = false;
  if (!rescueTaken.compare_exchange_strong(expected, true)) return false;
  ReleaseMemoryRoom();
  return true;
}

bool InForeignChild() {
  const pid_t guarded = guardedProcess.load();
  return guarded != 0 && ::getpid() != guarded;
}

// A child of foreign code ends as it would without the guard: by the
// signal's own default, or with the status it asked for (its output
// written first where the end it asked for writes it).
[[noreturn]] void EndForeignChild(int signal, int status, bool flush) {
  if (signal != 0) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    status = 128 + signal;
  }
  if (flush) std::fflush(nullptr);
  ::_exit(status);
}

// Hands a signal on to the handling to: a fault of an instruction comes
// again when the handler returns; any other signal is sent again, and
// meets that handling once the handler returns.
void PassOn(int signal, const struct sigaction& to, const siginfo_t* info) {
  sigaction(signal, &to, nullptr);
  const bool instruction = info != nullptr && info->si_code > 0 &&
                           (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL);
  if (!instruction) raise(signal);
}

void PassOnToDefault(int signal, const siginfo_t* info) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  PassOn(signal, fallback, info);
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

// What went wrong at site, as the rescue names it.
TForeignFault FaultAt(const TForeignCallSite& site, int signal, int exitStatus) {
  TForeignFault fault;
  fault.Library = site.Library;
  fault.Routine = site.Routine;
  fault.Signal = signal;
  fault.ExitStatus = exitStatus;
  fault.Stage = site.Stage;
  return fault;
}

[[noreturn]] void Rescue(const TForeignCallSite& site, const TForeignFault& fault) {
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
  // The system sends SIGPIPE to the thread that wrote, as if the program had
  // sent it itself.
  if (signal == SIGPIPE && info->si_code == SI_USER && info->si_pid == ::getpid())
    return "from a write into a pipe nobody reads any more";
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
// call is. inHandler: from the handler of a signal, the thread stopped
// wherever it was (a call of another routine's under way there, frame, has
// its environment put back), where the report may not wait for anybody;
// else from the call's frame or the program's event loop, where it may.
[[noreturn]] void LateRescue(const TForeignFrame* frame, bool inHandler) {
  activeFrame = nullptr;
  if (!TakeRescue()) {
    for (;;) ::pause();
  }
  // This may be SIGALRM's handler: the rescue's own watchdog needs it.
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
  TForeignFault fault = LateFault();
  fault.InSignalHandler = inHandler;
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
  // A report from a handler may not wait: the watchdog stays armed through
  // it. One from the program's own frames may wait for a person.
  if (!inHandler) ::alarm(0);
  ReportAndEnd(fault, saved);
}

// Tells the program's event loop, and the guard's thread that rescues when
// the loop does not get there, that a late event waits. Signal-safe.
void WakeLateRescue() {
  const uint64_t one = 1;
  const ssize_t written = ::write(lateRescueDescriptor, &one, sizeof one);
  (void)written;
  sem_post(&lateRescueWaiting);
}

// Whether SIGALRM reaches a handler of the guard's, which takes a late
// event forwarded to the program's thread.
bool AlarmReachesTheGuard() {
  struct sigaction current {};
  if (sigaction(SIGALRM, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) == 0) return false;
  return current.sa_sigaction == OnLateSignal || current.sa_sigaction == OnCalculationWatchdog;
}

// A late event met on the program's own thread, in a handler. A call that
// was under way there when the event was forwarded from another thread is
// left as a fault leaves it, and the event rescued from its frame; outside
// any call the event loop rescues it, where the program has one; else the
// rescue runs here.
void LateOnProgramThread(bool forwarded) {
  if (exitWindowOpen.load()) EndInExitWindow("a signal that would have ended it reached the program");
  TForeignFrame* frame = activeFrame;
  if (forwarded && frame != nullptr) {
    frame->Late = 1;
    siglongjmp(frame->Jump, 1);
  }
  if (lateRescueDescriptor >= 0) {
    WakeLateRescue();
    return;
  }
  LateRescue(frame, true);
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
// kWatchdogSignalSeconds; where the event loop rescues, the guard's own
// thread waits for it instead.
[[noreturn]] void ForwardLateEvent() {
  if (!rescueTaken.load() && programThreadKnown.load() && AlarmReachesTheGuard()) {
    sigval tag{};
    tag.sival_int = kForwardTag;
    pthread_sigqueue(programThread.load(), SIGALRM, tag);
    if (lateRescueDescriptor >= 0) {
      WakeLateRescue();
      for (;;) ::pause();
    }
    const timespec pause{0, 20 * 1000 * 1000};
    for (unsigned waited = 0; waited < kWatchdogSignalSeconds * 50 && !rescueTaken.load(); ++waited)
      ::nanosleep(&pause, nullptr);
  }
  if (TakeRescue()) RescueOnThisThread(LateFault());
  for (;;) ::pause();
}

bool IsEndRequest(int signal) {
  for (const int request : kEndRequestSignals)
    if (signal == request) return true;
  return false;
}

// A signal whose default would end the program. Inside a call it is that
// call's (its own timer went off, it raised the signal): rescued as a
// fault of the routine. Outside any call it is late: something a routine
// left behind sent it (a timer, a thread), or another process did, and the
// program would have ended without a word. A request to end from outside
// keeps its meaning, and so does a broken pipe of the program's own thread
// outside any call (its own write, as when a pipeline's reader closes):
// both end the program by the signal's default, as before any foreign code
// ran.
extern "C" void OnLateSignal(int signal, siginfo_t* info, void*) {
  if (InForeignChild()) {
    PassOnToDefault(signal, info);
    return;
  }
  const bool tagged = signal == SIGALRM && info != nullptr && info->si_code == SI_QUEUE && info->si_pid == ::getpid();
  // The watchdog's signal for a call that returned meanwhile.
  if (tagged && info->si_value.sival_int == kWatchdogTag) return;
  if (tagged && info->si_value.sival_int == kForwardTag) {
    if (latePosted.load() && IsProgramThread() && !rescueTaken.load()) LateOnProgramThread(true);
    return;
  }
  TForeignFrame* frame = activeFrame;
  if ((IsEndRequest(signal) && SignalFromOutside(info)) ||
      (signal == SIGPIPE && frame == nullptr && IsProgramThread())) {
    PassOnToDefault(signal, info);
    return;
  }
  if (frame != nullptr) {
    frame->Signal = signal;
    frame->Origin = OriginOf(signal, info);
    siglongjmp(frame->Jump, 1);
  }
  if (rescueTaken.load()) {
    // The program's thread rescues already, perhaps with a box up: it goes
    // on. Any other thread stops here.
    if (IsProgramThread()) return;
    for (;;) ::pause();
  }
  PostLateEvent(TLateKind::Signal, signal, info, 0, nullptr);
  if (!programThreadKnown.load() || IsProgramThread()) {
    LateOnProgramThread(false);
    return;
  }
  ForwardLateEvent();
}

extern "C" void OnForeignFaultSignal(int signal, siginfo_t* info, void*) {
  if (InForeignChild()) {
    PassOnToDefault(signal, info);
    return;
  }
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
  // Sent to the process with kill() from within it: the program never does
  // that (its own crash is a fault of an instruction, its abort a signal to
  // its own thread), a routine's thread left running did.
  if (programThreadKnown.load() && info != nullptr && info->si_code == SI_USER && info->si_pid == ::getpid()) {
    OnLateSignal(signal, info, nullptr);
    return;
  }
  // Not a foreign call's: the handling there was before ours takes it.
  PassOn(signal, previousActions[SignalSlot(signal)], info);
}

// The executable segments of every loaded object that holds one of the
// probes: the C library (malloc), the C++ library (std::terminate), the
// program's own code (this function) and the dynamic loader (its base).
int NoteLockingCode(dl_phdr_info* info, size_t, void* probes) {
  const auto* addresses = static_cast<const uintptr_t*>(probes);
  bool holds = false;
  for (int i = 0; i < info->dlpi_phnum && !holds; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    for (int k = 0; k < 4; ++k)
      if (addresses[k] != 0 && addresses[k] >= start && addresses[k] < start + segment.p_memsz) holds = true;
  }
  if (!holds) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    if (lockingCodeCount == sizeof lockingCode / sizeof lockingCode[0]) break;
    const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    lockingCode[lockingCodeCount++] = TCodeRange{start, start + segment.p_memsz};
  }
  return 0;
}

void FindLockingCode() {
  std::call_once(lockingCodeFound, [] {
    uintptr_t probes[4] = {reinterpret_cast<uintptr_t>(&std::malloc),
                           reinterpret_cast<uintptr_t>(&std::terminate),
                           reinterpret_cast<uintptr_t>(&FindLockingCode), uintptr_t(::getauxval(AT_BASE))};
    ::dl_iterate_phdr(NoteLockingCode, probes);
  });
}

// Whether the code the signal interrupted may be left: it lies in none of
// the locking code (an address unknown on this processor may not).
bool MayLeaveAt(const void* context) {
  uintptr_t pc = 0;
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  if (uc != nullptr) pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (uc != nullptr) pc = uintptr_t(uc->uc_mcontext.pc);
#else
  (void)uc;
#endif
  if (pc == 0) return false;
  for (size_t i = 0; i < lockingCodeCount; ++i)
    if (pc >= lockingCode[i].Start && pc < lockingCode[i].End) return false;
  return true;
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
  const bool leave = leaveOverdueCalls.load() && frame->Site->MayBeLeft;
  // A call inside code that may hold a lock goes on for now: the
  // watchdog's thread signals again.
  if (leave && !MayLeaveAt(context)) {
    overdueCallUnsafe.store(true);
    return;
  }
  calculationWatchdogArmed = 0;
  frame->Signal = signal;
  frame->Left = leave ? 1 : 0;
  siglongjmp(frame->Jump, 1);
}

// exit() from inside a foreign call: the process is ending, with the
// document unsaved and nothing said.
void OnExit(int status, void*) {
  // A child of foreign code: nothing of the program's runs in it (the
  // program's own exit handlers would tear down what its parent still
  // uses, or wait for threads the child does not have).
  if (InForeignChild()) EndForeignChild(0, status, true);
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
  Rescue(*frame->Site, FaultAt(*frame->Site, 0, status));
}

// quick_exit() tells its handlers no status: the rescue names the call
// instead of a number it does not know.
void OnQuickExit() {
  TForeignFrame* frame = activeFrame;
  if (frame == nullptr || InForeignChild()) return;
  RestoreEnvironment(*frame->Environment);
  Rescue(*frame->Site, FaultAt(*frame->Site, 0, -1));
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
  // A child of foreign code (a fork whose exec failed ends so) ends as it
  // asked; only exit() writes what it printed.
  if (InForeignChild()) EndForeignChild(0, status, kind == TExitKind::Plain);
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) {
    RestoreEnvironment(*frame->Environment);
    Rescue(*frame->Site, FaultAt(*frame->Site, 0, status));
  }
  RescueFromAnotherThread(status);
  if (programThreadKnown.load()) {
    if (rescueTaken.load()) {
      for (;;) ::pause();
    }
    if (exitWindowOpen.load() && IsProgramThread())
      EndInExitWindow("an exit handler of an external library asked to end");
    PostLateEvent(TLateKind::Exit, 0, nullptr, status, caller);
    // In the program's own frames, no handler's: the report may wait.
    if (IsProgramThread()) LateRescue(nullptr, false);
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
    if (activeFrame != nullptr || InForeignChild()) {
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

// Before a fork of foreign code's (in a call, or on a thread that is not
// the program's): what the program printed is written now, so the child
// does not write it a second time when it ends.
void FlushBeforeForeignFork() {
  if (activeFrame != nullptr || !IsProgramThread()) std::fflush(nullptr);
}

// In the child, first thing after a fork. The program's own fork (its
// thread, outside any call) makes a program the guard serves; a child of
// foreign code has its end watched first of all its exit handlers
// (OnExit, registered last), so nothing of the program's runs there.
void NoteChildOfFork() {
  if (activeFrame == nullptr && IsProgramThread()) {
    guardedProcess.store(::getpid());
    return;
  }
  on_exit(OnExit, nullptr);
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
  guardedProcess.store(::getpid());
  pthread_atfork(FlushBeforeForeignFork, nullptr, NoteChildOfFork);
  HoldMemoryRoom();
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
  if (frame.Late != 0) LateRescue(&frame, false);
  TForeignFault fault = FaultAt(*frame.Site, frame.Signal, 0);
  if (frame.Origin != nullptr) fault.Origin = frame.Origin;
  Rescue(*frame.Site, fault);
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
    // A read or a write the signal interrupts in a call that is not left
    // (it is in code that may hold a lock) goes on as if not interrupted.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    signalledCallNumber.store(call);
    // Tagged: a guard's handler that meets it after the call returned
    // knows it for the watchdog's, no timer's.
    sigval tag{};
    tag.sival_int = kWatchdogTag;
    overdueCallUnsafe.store(false);
    pthread_sigqueue(watchedThread.load(), SIGALRM, tag);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kWatchdogSignalSeconds);
    const bool leaving = leaveOverdueCalls.load();
    auto callGone = [&] { return watchedFrame.load() != frame || watchedCallNumber.load() != call; };
    while (!rescueTaken.load() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(leaving ? kOverdueCallTryMilliseconds : 20));
      // Left at the deadline, or returned: the command goes on, and ends
      // at the deadline by its own poll.
      if (leaving && callGone()) return;
      // Inside code it could not be left from: once more.
      if (leaving && overdueCallUnsafe.exchange(false)) pthread_sigqueue(watchedThread.load(), SIGALRM, tag);
    }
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

namespace {

// The guard's own thread for late events the program's event loop should
// rescue: when the loop has not taken one within kLateRescueWaitSeconds
// (its thread busy or stuck), the rescue runs here, its report on stderr.
void RescueWhatTheLoopLeaves() {
  for (;;) {
    while (sem_wait(&lateRescueWaiting) != 0) {
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kLateRescueWaitSeconds);
    while (!rescueTaken.load() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (rescueTaken.load() || !latePosted.load()) continue;
    if (exitWindowOpen.load()) EndInExitWindow("a late event of an external library's");
    if (TakeRescue()) RescueOnThisThread(LateFault());
  }
}

}  // namespace

int DeferLateRescues() {
  if (lateRescueDescriptor >= 0) return lateRescueDescriptor;
  const int descriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (descriptor < 0) return -1;
  if (sem_init(&lateRescueWaiting, 0, 0) != 0) {
    ::close(descriptor);
    return -1;
  }
  // The thread takes no signal meant for the process.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  bool started = false;
  try {
    std::thread(RescueWhatTheLoopLeaves).detach();
    started = true;
  } catch (...) {
    // No thread to be had: the rescue stays in the handler.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!started) {
    ::close(descriptor);
    return -1;
  }
  lateRescueDescriptor = descriptor;
  return descriptor;
}

void RescueWaitingLateEvent() {
  if (lateRescueDescriptor < 0) return;
  uint64_t count = 0;
  const ssize_t taken = ::read(lateRescueDescriptor, &count, sizeof count);
  (void)taken;
  if (!latePosted.load() || rescueTaken.load() || !IsProgramThread()) return;
  LateRescue(activeFrame, false);
}

bool PassSignalToForeignGuard(int signal, siginfo_t* info, void* context) {
  if (!handlersInstalled || SignalFromOutside(info)) return false;
  OnLateSignal(signal, info, context);
  return true;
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

TLeaveOverdueCallsScope::TLeaveOverdueCallsScope() : previous_(leaveOverdueCalls.exchange(true)) {
  FindLockingCode();
}

TLeaveOverdueCallsScope::~TLeaveOverdueCallsScope() { leaveOverdueCalls.store(previous_); }

bool ForeignCallLeftAtDeadline() { return lastCallLeft; }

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

namespace {

// After a call: a routine that returns having taken the memory the program
// needs to go on is rescued now, the room the guard kept let go for the
// save and the report, before a later step of the program's fails for
// want of memory where nothing can be said.
void CheckMemoryLeft(const TForeignCallSite& site) {
  if (MemoryRoomLeft()) return;
  TForeignFault fault = FaultAt(site, 0, 0);
  fault.MemoryTaken = true;
  Rescue(site, fault);
}

}  // namespace

bool RunForeignCall(const TForeignCallSite& site, void (*call)(void*), void* context) {
  EnsureHandlers();
  TForeignFrame frame;
  frame.Site = &site;
  frame.Call = call;
  frame.Context = context;
  frame.Outer = activeFrame;
  frame.Signal = 0;
  frame.Origin = nullptr;
  frame.Late = 0;
  frame.Left = 0;
  lastCallLeft = false;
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
  // Set after the jump point and read after a jump back: volatile.
  TForeignLeftovers* volatile outerLeftovers = nullptr;
  volatile bool watched = false;
  if (sigsetjmp(frame.Jump, 0) != 0) {
    if (frame.Left == 0) FaultCaught(frame);
    // Left at its deadline: the program goes on, as after a call that
    // returned; the signal's mask and handling go back with the rest.
    SwapCurrentLeftovers(outerLeftovers);
    activeFrame = frame.Outer;
    if (watched) LeaveWatchedFrame(frame.Outer);
    PutLeftoversAway(leftovers);
    RestoreEnvironment(environment);
    CancelLeftTimers(timers);
    RestoreSignalHandling(saved);
    lastCallLeft = true;
    // The program goes on here too: a call that took its memory is rescued
    // now, as one that returned.
    CheckMemoryLeft(site);
    return false;
  }
  activeFrame = &frame;
  outerLeftovers = SwapCurrentLeftovers(&leftovers);
  watched = pthread_equal(pthread_self(), watchedThread.load()) != 0;
  uint64_t number = 0;
  if (watched) {
    number = watchedCallNumber.fetch_add(1) + 1;
    watchedFrame.store(&frame);
  }
  try {
    frame.Call(frame.Context);
  } catch (...) {
    if (InForeignChild()) EndForeignChild(0, 0, true);
    SwapCurrentLeftovers(outerLeftovers);
    activeFrame = frame.Outer;
    if (watched) LeaveWatchedFrame(frame.Outer);
    PutLeftoversAway(leftovers);
    RestoreEnvironment(environment);
    CancelLeftTimers(timers);
    RestoreSignalHandling(saved);
    CheckMemoryLeft(site);
    throw;
  }
  // A child the routine forked that returns here would run on as a second
  // copy of the program (serving its clients, solving its document): it
  // ends at once, as a child that returns from main does.
  if (InForeignChild()) EndForeignChild(0, 0, true);
  SwapCurrentLeftovers(outerLeftovers);
  activeFrame = frame.Outer;
  if (watched) LeaveWatchedFrame(frame.Outer);
  // A call the watchdog's signal met past its deadline, in code it could
  // not be left from, that returned afterwards (the signal woke it from a
  // sleep or a wait): it outlived its command, and what it gave may be what
  // the interruption made of it.
  if (watched && leaveOverdueCalls.load() && frame.Site->MayBeLeft && signalledCallNumber.load() == number)
    lastCallLeft = true;
  // The timers first: one that went off meanwhile leaves its signal
  // pending, which the next step takes.
  const bool timerArmed = PutLeftoversAway(leftovers);
  RestoreEnvironment(environment);
  const bool timerLeft = CancelLeftTimers(timers);
  RestoreSignalHandling(saved);
  CheckMemoryLeft(site);
  return timerLeft || timerArmed;
}

}  // namespace voq
