#include "platform/foreign_calls.h"
#include "platform/platform_state.h"

#include <locale.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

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

// The calculation watchdog's choice, made before it is armed (its handler
// may only read plain data): the line, the exit code, whether it ends the
// process outside a foreign call, and the thread it watches.
char calculationWatchdogLine[1024];
size_t calculationWatchdogLineSize = 0;
int calculationWatchdogExitCode = 2;
bool calculationWatchdogEnds = false;
pthread_t watchedThread{};
volatile sig_atomic_t calculationWatchdogArmed = 0;
// The alarm's handling before the watchdog was armed, put back when it is
// disarmed (an alarm of someone else's then acts as it did).
struct sigaction alarmBeforeWatchdog;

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
    const std::string line = "voq: " + ForeignFaultSentence(fault) + "\n";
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

// The calculation watchdog's alarm. The alarm goes to any thread of the
// process: it is passed on to the watched one, where a foreign call under
// way is left as a fault leaves it.
extern "C" void OnCalculationWatchdog(int signal) {
  if (calculationWatchdogArmed == 0) return;
  if (!pthread_equal(pthread_self(), watchedThread)) {
    pthread_kill(watchedThread, signal);
    return;
  }
  TForeignFrame* frame = activeFrame;
  if (frame != nullptr) {
    calculationWatchdogArmed = 0;
    frame->Signal = signal;
    siglongjmp(frame->Jump, 1);
  }
  if (calculationWatchdogEnds) {
    const ssize_t written = ::write(STDERR_FILENO, calculationWatchdogLine, calculationWatchdogLineSize);
    (void)written;
    ::_exit(calculationWatchdogExitCode);
  }
  ::alarm(1);
}

// exit() from inside a foreign call: the process is ending, with the
// document unsaved and nothing said.
void OnExit(int status, void*) {
  TForeignFrame* frame = activeFrame;
  if (frame == nullptr) return;
  RestoreEnvironment(*frame->Environment);
  Rescue(*frame->Site, 0, status);
}

void OnQuickExit() {
  TForeignFrame* frame = activeFrame;
  if (frame == nullptr) return;
  RestoreEnvironment(*frame->Environment);
  Rescue(*frame->Site, 0, 0);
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
  // The watchdog's alarm left the same way; the rescue's own watchdog
  // needs it.
  sigaddset(&faults, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &faults, nullptr);
  RestoreEnvironment(*frame.Environment);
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
  if (seconds == 0) {
    if (calculationWatchdogArmed == 0) return;
    ::alarm(0);
    calculationWatchdogArmed = 0;
    sigaction(SIGALRM, &alarmBeforeWatchdog, nullptr);
    return;
  }
  watchedThread = pthread_self();
  if (calculationWatchdogArmed == 0) {
    struct sigaction action {};
    action.sa_handler = OnCalculationWatchdog;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &alarmBeforeWatchdog);
  }
  calculationWatchdogArmed = 1;
  ::alarm(seconds);
}

std::string ForeignCallName(const TForeignFault& fault) {
  if (fault.Routine.empty()) return "the external library " + fault.Library + " while it loaded";
  return "the external routine " + fault.Routine + " of " + fault.Library;
}

namespace {

size_t PageSize() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }


TRoomMapping TakeRoomMapping(size_t size) {
  TForeignRooms& rooms = PlatformState.Rooms;
  for (size_t i = 0; i < rooms.Count; ++i) {
    if (rooms.Free[i].Capacity < size) continue;
    const TRoomMapping found = rooms.Free[i];
    rooms.Free[i] = rooms.Free[--rooms.Count];
    return found;
  }
  const size_t page = PageSize();
  const size_t zone = RoundUp(TForeignBuffer::kGuardSize, page);
  const size_t capacity = RoundUp(std::max<size_t>(size, 1), page);
  const size_t total = page + zone + capacity + zone + page;
  void* mapped = ::mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return TRoomMapping{};
  char* base = static_cast<char*>(mapped);
  if (::mprotect(base + page, total - 2 * page, PROT_READ | PROT_WRITE) != 0) {
    ::munmap(mapped, total);
    return TRoomMapping{};
  }
  return TRoomMapping{base, total, capacity};
}

void GiveRoomMappingBack(const TRoomMapping& mapping) {
  TForeignRooms& rooms = PlatformState.Rooms;
  if (rooms.Count < TForeignRooms::kKept) {
    rooms.Free[rooms.Count++] = mapping;
  } else {
    ::munmap(mapping.Base, mapping.Total);
  }
}

}  // namespace

TForeignBuffer::TForeignBuffer(size_t size) : size_(size) {
  // [no access][guard zone][room ... guard zone][no access]: the room
  // starts on a page, each zone is kGuardSize or more, and only the bytes
  // next to the room (kCheckedSize on each side) are filled and checked. A
  // stray run of writes that starts in the room (or ends there, running
  // backwards) goes through them; one longer than a zone meets the pages
  // without access and faults inside the call, where the guard names it.
  const TRoomMapping mapping = TakeRoomMapping(size);
  if (mapping.Base != nullptr) {
    block_ = mapping.Base;
    blockSize_ = mapping.Total;
    capacity_ = mapping.Capacity;
    mapped_ = true;
    data_ = mapping.Base + PageSize() + RoundUp(kGuardSize, PageSize());
  } else {
    // No mapping to be had: the zones next to the room alone, on the heap.
    blockSize_ = kCheckedSize + size + kCheckedSize;
    block_ = new char[blockSize_];
    data_ = block_ + kCheckedSize;
  }
  std::memset(data_ - kCheckedSize, kGuardByte, kCheckedSize);
  std::memset(data_, 0, size);
  std::memset(data_ + size, kGuardByte, kCheckedSize);
}

TForeignBuffer::~TForeignBuffer() {
  if (mapped_) {
    GiveRoomMappingBack(TRoomMapping{block_, blockSize_, capacity_});
  } else {
    delete[] block_;
  }
}

namespace {

// Whether every byte of [from, from + size) is the guard byte, a word at a
// time (checked at every call, the zones must cost little).
bool AllGuardBytes(const char* from, size_t size) {
  uint64_t pattern = 0;
  std::memset(&pattern, TForeignBuffer::kGuardByte, sizeof pattern);
  uint64_t differ = 0;
  size_t i = 0;
  for (; i + sizeof pattern <= size; i += sizeof pattern) {
    uint64_t word = 0;
    std::memcpy(&word, from + i, sizeof word);
    differ |= word ^ pattern;
  }
  for (; i < size; ++i) differ |= static_cast<uint64_t>(from[i] != TForeignBuffer::kGuardByte);
  return differ == 0;
}

}  // namespace

bool TForeignBuffer::Overrun() const { return !AllGuardBytes(data_ + size_, kCheckedSize); }

bool TForeignBuffer::Underrun() const { return !AllGuardBytes(data_ - kCheckedSize, kCheckedSize); }

std::string ForeignStrayWriteText(const TForeignBuffer& room, const std::string& routine, const std::string& library,
                                  const std::string& what, const std::string& extent) {
  const std::string who = "The external routine " + routine + " of " + library;
  if (room.Underrun()) return who + " wrote before the start of its " + what + ".";
  if (room.Overrun()) return who + " wrote past the end of its " + what + " of " + extent + ".";
  return std::string();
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
  TForeignEnvironment environment;
  SaveEnvironment(environment);
  frame.Environment = &environment;
  if (sigsetjmp(frame.Jump, 0) != 0) FaultCaught(frame);
  activeFrame = &frame;
  try {
    frame.Call(frame.Context);
  } catch (...) {
    activeFrame = frame.Outer;
    RestoreEnvironment(environment);
    RestoreSignalHandling(saved);
    throw;
  }
  activeFrame = frame.Outer;
  RestoreEnvironment(environment);
  RestoreSignalHandling(saved);
}

}  // namespace voq
