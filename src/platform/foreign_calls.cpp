#include "platform/foreign_calls.h"

#include <setjmp.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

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

// One armed call. Trivially destructible: a fault leaves its frame by a
// jump, which runs no destructor.
struct TForeignFrame {
  sigjmp_buf Jump;
  const TForeignCallSite* Site;
  void (*Call)(void*);
  void* Context;
  TForeignFrame* Outer;
  volatile sig_atomic_t Signal;
};

// The call under way on this thread; the handlers look only at their own
// thread's, so a fault elsewhere is never taken for a foreign one.
thread_local TForeignFrame* activeFrame = nullptr;
thread_local bool alternateStackSet = false;

struct sigaction previousActions[kFaultSignalCount];
bool handlersInstalled = false;
TForeignFaultRescue installedRescue;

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

[[noreturn]] void Rescue(const TForeignCallSite& site, int signal, int exitStatus) {
  // A fault inside the rescue itself is not taken for the routine's.
  activeFrame = nullptr;
  watchdogLineSize = 0;
  const bool loading = site.Routine.empty();
  Append(watchdogLine, sizeof watchdogLine, watchdogLineSize,
         loading ? "voq: the external library " : "voq: the external routine ");
  Append(watchdogLine, sizeof watchdogLine, watchdogLineSize, loading ? site.Library.c_str() : site.Routine.c_str());
  if (!loading) {
    Append(watchdogLine, sizeof watchdogLine, watchdogLineSize, " of ");
    Append(watchdogLine, sizeof watchdogLine, watchdogLineSize, site.Library.c_str());
  }
  Append(watchdogLine, sizeof watchdogLine, watchdogLineSize,
         " failed, and the program ended before the document could be saved.\n");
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
  ::alarm(0);
  if (installedRescue.Report != nullptr) {
    installedRescue.Report(fault, saved);
  } else {
    const std::string line = "voq: " + ForeignCallName(fault) + " ended with " + ForeignFaultText(fault) + "\n";
    const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    (void)written;
  }
  ::_exit(kForeignFaultExitCode);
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

// exit() from inside a foreign call: the process is ending, with the
// document unsaved and nothing said.
void OnExit(int status, void*) {
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) Rescue(*frame->Site, 0, status);
}

void OnQuickExit() {
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) Rescue(*frame->Site, 0, 0);
}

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
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
  Rescue(*frame.Site, frame.Signal, 0);
}

}  // namespace

std::string ForeignFaultText(const TForeignFault& fault) {
  switch (fault.Signal) {
    case 0:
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

std::string ForeignCallName(const TForeignFault& fault) {
  if (fault.Routine.empty()) return "the external library " + fault.Library + " while it loaded";
  return "the external routine " + fault.Routine + " of " + fault.Library;
}

TForeignBuffer::TForeignBuffer(size_t size) : size_(size), bytes_(size + kGuardSize, kGuardByte) {
  std::memset(bytes_.data(), 0, size);
}

bool TForeignBuffer::Overrun() const {
  for (size_t i = size_; i < bytes_.size(); ++i)
    if (bytes_[i] != kGuardByte) return true;
  return false;
}

void SetForeignFaultRescue(const TForeignFaultRescue& rescue) { installedRescue = rescue; }

void RunForeignCall(const TForeignCallSite& site, void (*call)(void*), void* context) {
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
  if (sigsetjmp(frame.Jump, 0) != 0) FaultCaught(frame);
  activeFrame = &frame;
  try {
    frame.Call(frame.Context);
  } catch (...) {
    activeFrame = frame.Outer;
    RestoreSignalHandling(saved);
    throw;
  }
  activeFrame = frame.Outer;
  RestoreSignalHandling(saved);
}

}  // namespace voq
