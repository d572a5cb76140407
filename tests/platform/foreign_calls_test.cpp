// The guard around foreign code: a crash or an exit() inside a guarded call
// reaches the rescue, which saves and reports before the process ends with
// a failure; outside a call, and for C++ exceptions, nothing changes. Each
// case runs in a child process (a death test), as the fault ends it.
#include "platform/foreign_buffer.h"
#include "platform/foreign_calls.h"
#include "voq/external.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace voq {
namespace {

const std::string kLibrary = "/opt/lib/FAULTY.DLL";
const std::string kRoutine = "CRASH";
const std::string kNoFolder;

// The rescue of these tests: what it was given, on stderr, for the parent
// to match.
// The number shows the locale the save runs in: the program's, with a
// decimal point, whatever the routine set before it failed.
bool SaveForTest(const TForeignFault& fault) {
  std::fprintf(stderr, "saved after %s (%.1f)\n", ForeignFaultText(fault).c_str(), 1.5);
  return true;
}
void ReportForTest(const TForeignFault& fault, bool saved) {
  std::fprintf(stderr, "reported: %s ended with %s (saved %d)\n", ForeignCallName(fault).c_str(),
               ForeignFaultText(fault).c_str(), saved ? 1 : 0);
}

void Guarded(void (*body)()) {
  SetForeignFaultRescue(TForeignFaultRescue{&SaveForTest, &ReportForTest});
  CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [&] { body(); });
  // Never reached when the body faults.
  std::fprintf(stderr, "returned\n");
  std::_Exit(0);
}

// The faults are the processor's, as in code built without checks: a
// checking build's own report of them would end the process first.
__attribute__((no_sanitize("undefined"))) void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}
void ExitZero() { std::exit(0); }
void Abort() { std::abort(); }
void QuickExit() { std::quick_exit(0); }
__attribute__((no_sanitize("undefined"))) void DivideByZero() {
  volatile int zero = 0;
  volatile int one = 1;
  std::printf("%d\n", one / zero);
}
// A stack that runs out: the handler needs a stack of its own.
int Recurse(int depth) {
  if (depth < 0) return 0;
  volatile char block[4096];
  block[0] = char(depth);
  return Recurse(depth + 1) + block[0];
}
void Overflow() { std::printf("%d\n", Recurse(0)); }
// Runs of writes longer than a guard zone, past the end of a room and
// before its start: they meet the pages without access inside the call.
// Byte by byte, as a routine's own loop writes: a checking build's memset
// looks at the whole run first, memory beyond the pages included, and may
// stop with its own report before any byte is written.
void FloodPastTheZone() {
  TForeignBuffer room(256);
  for (size_t i = 0; i < 256 + TForeignBuffer::kGuardSize + 2 * 65536; ++i)
    static_cast<volatile char*>(room.Data())[i] = 'x';
}
void FloodBeforeTheZone() {
  TForeignBuffer room(256);
  for (size_t i = 1; i <= TForeignBuffer::kGuardSize + 2 * 65536; ++i)
    static_cast<volatile char*>(room.Data())[-static_cast<std::ptrdiff_t>(i)] = 'x';
}
// A routine that set a comma locale and another rounding, then crashed.
void CommaThenCrash() {
  std::setlocale(LC_ALL, "de_DE.utf8");
  WriteThroughNull();
}

TEST(ForeignCallsDeathTest, EveryFaultAndEveryExitReachesTheRescue) {
  struct TCase {
    const char* What;
    void (*Body)();
    const char* Text;
  };
  const TCase cases[] = {
      {"a null pointer", &WriteThroughNull, "a segmentation fault"},
      {"exit(0)", &ExitZero, "an exit with status 0"},
      {"abort()", &Abort, "an abort"},
      // quick_exit() gives its handlers no status: none is made up.
      {"quick_exit(0)", &QuickExit, "a call of quick_exit"},
      {"an integer division by zero", &DivideByZero, "an arithmetic fault"},
      {"a stack overflow", &Overflow, "a segmentation fault"},
      {"writes far past a room", &FloodPastTheZone, "a segmentation fault"},
      {"writes far before a room", &FloodBeforeTheZone, "a segmentation fault"},
      {"a comma locale, then a crash", &CommaThenCrash, "a segmentation fault"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string expected =
        std::string("saved after ") + c.Text +
        " \\(1\\.5\\)\nreported: the external routine CRASH of /opt/lib/FAULTY.DLL ended with " + c.Text +
        " \\(saved 1\\)";
    EXPECT_EXIT(Guarded(c.Body), ::testing::ExitedWithCode(kForeignFaultExitCode), expected);
  }
}

// Without a rescue of the front end's, the fault is still named on stderr.
TEST(ForeignCallsDeathTest, TheDefaultRescueNamesTheLibraryWhileItLoads) {
  const std::string loading;
  EXPECT_EXIT(
      {
        SetForeignFaultRescue(TForeignFaultRescue{});
        CallForeign(TForeignCallSite{kLibrary, loading, kNoFolder}, [] { WriteThroughNull(); });
      },
      ::testing::ExitedWithCode(kForeignFaultExitCode),
      "voq: the external library /opt/lib/FAULTY.DLL while it loaded ended with a segmentation fault");
}

// Outside a guarded call a fault is what it always was; an exit() is an
// ordinary end.
TEST(ForeignCallsDeathTest, FaultsAndExitsOutsideACallAreLeftAlone) {
  EXPECT_EXIT(
      {
        SetForeignFaultRescue(TForeignFaultRescue{&SaveForTest, &ReportForTest});
        CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] {});
        WriteThroughNull();
      },
      // Killed by the signal (a sanitizer's own handler may end it instead),
      // never by the rescue.
      [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == kForeignFaultExitCode); }, "");
  EXPECT_EXIT(
      {
        SetForeignFaultRescue(TForeignFaultRescue{&SaveForTest, &ReportForTest});
        CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] {});
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
}

// Routines that try to keep the watchdog off, then never return.
void SpinForever() {
  volatile double x = 0;
  for (;;) x = x + 1;
}
void BlockTheAlarm() {
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  sigprocmask(SIG_BLOCK, &alarm, nullptr);
  SpinForever();
}
void IgnoreTheAlarm() {
  std::signal(SIGALRM, SIG_IGN);
  SpinForever();
}
void CancelTheAlarm() {
  ::alarm(0);
  SpinForever();
}
void PutTheTimerOff() {
  itimerval hour{};
  hour.it_value.tv_sec = 3600;
  ::setitimer(ITIMER_REAL, &hour, nullptr);
  SpinForever();
}

void ReportStillRunningForTest(const TForeignFault& fault, bool saved) {
  std::fprintf(stderr, "reported: %s (saved %d, still running %d)\n", ForeignFaultSentence(fault).c_str(),
               saved ? 1 : 0, fault.CallStillRunning ? 1 : 0);
}

// The watchdog's own thread keeps the time: whatever the routine does to
// the signal or the timers, the call is ended a second after the deadline
// at most (kWatchdogSignalSeconds), through the rescue. The routine that
// keeps the signal blocked is rescued from the watchdog's thread while it
// runs on. The cases run at once, each in a child process of its own.
TEST(ForeignCallsTest, NoRoutineCanSwitchTheWatchdogOff) {
  struct TCase {
    const char* What;
    void (*Body)();
    bool StillRunning;
  };
  const TCase cases[] = {
      {"spins", &SpinForever, false},
      {"blocks SIGALRM", &BlockTheAlarm, true},
      {"ignores SIGALRM", &IgnoreTheAlarm, false},
      {"calls alarm(0)", &CancelTheAlarm, false},
      {"sets the real-time timer an hour off", &PutTheTimerOff, false},
  };
  constexpr unsigned kSeconds = 1;
  struct TChild {
    pid_t Pid = -1;
    int Errors = -1;
  };
  std::vector<TChild> children;
  const auto start = std::chrono::steady_clock::now();
  for (const TCase& c : cases) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(pipeEnds[1], STDERR_FILENO);
      ::close(pipeEnds[0]);
      SetForeignFaultRescue(TForeignFaultRescue{&SaveForTest, &ReportStillRunningForTest});
      ArmCalculationWatchdog(kSeconds);
      CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [&] { c.Body(); });
      std::_Exit(0);
    }
    ::close(pipeEnds[1]);
    children.push_back(TChild{pid, pipeEnds[0]});
  }
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(cases[i].What);
    std::string errors;
    char block[512];
    for (ssize_t n; (n = ::read(children[i].Errors, block, sizeof block)) > 0;) errors.append(block, size_t(n));
    ::close(children[i].Errors);
    int status = 0;
    ASSERT_EQ(::waitpid(children[i].Pid, &status, 0), children[i].Pid);
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), kForeignFaultExitCode) << errors;
    EXPECT_NE(errors.find(std::string("reported: the external routine CRASH of /opt/lib/FAULTY.DLL did not return "
                                      "within the calculation's time limit (saved 1, still running ") +
                          (cases[i].StillRunning ? "1" : "0") + ")"),
              std::string::npos)
        << errors;
  }
  // The deadline, the signal's wait, and room for a loaded machine.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LE(seconds.count(), kSeconds + kWatchdogSignalSeconds + 3);
}

// Where the program serves others (TLeaveOverdueCallsScope), a call still
// under way at its deadline ends its command, not the program: a routine
// busy in its own library's code is left, and everything it changed is put
// back (the signal's mask and handler as before the call, so the next
// call is guarded and watched as ever). It is left only where its caller
// takes nothing of a left call (MayBeLeft) and only within the scope; a
// routine that keeps the signal blocked, or one busy in the program's own
// code (whose locks a call left there could keep taken), is rescued as
// before, ending the process. One that sleeps in the C library is woken
// by the signal and returns long before its sleep would have ended, and
// is told its caller as one that outlived its deadline. The
// library routines are FAULTY.DLL's (SPIN, SPINBLOCK) and SLOW.DLL's
// (SLOWSLEEP); each case runs in a child process of its own, all at once.
TEST(ForeignCallsTest, AnOverdueCallIsLeftOnlyWhereTheProgramGoesOn) {
  struct TCase {
    const char* What;
    const char* Library;  // "" for the test's own SpinForever
    const char* Routine;
    bool Scope;
    bool MayBeLeft;
    const char* Said;  // on stderr
    int Status;
  };
  const std::string dir = VOQ_TEST_LIBRARY_DIR;
  const TCase cases[] = {
      {"spins in its library", "FAULTY.DLL", "SPIN", true, true, "outlived its deadline; the next call returned", 0},
      {"its caller takes nothing of a left call", "FAULTY.DLL", "SPIN", true, false, "did not return within", 4},
      {"no other is served", "FAULTY.DLL", "SPIN", false, true, "did not return within", 4},
      {"keeps the signal blocked", "FAULTY.DLL", "SPINBLOCK", true, true, "still running 1", 4},
      {"spins in the program's own code", "", "", true, true, "did not return within", 4},
      {"sleeps in the C library", "SLOW.DLL", "SLOWSLEEP", true, true, "outlived its deadline; the next call returned",
       0},
  };
  constexpr unsigned kSeconds = 1;
  struct TChild {
    pid_t Pid = -1;
    int Errors = -1;
  };
  std::vector<TChild> children;
  const auto start = std::chrono::steady_clock::now();
  for (const TCase& c : cases) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(pipeEnds[1], STDERR_FILENO);
      ::close(pipeEnds[0]);
      SetForeignFaultRescue(TForeignFaultRescue{&SaveForTest, &ReportStillRunningForTest});
      VoqExternalFunction routine = nullptr;
      if (*c.Library != '\0') {
        void* library = ::dlopen((dir + "/" + c.Library).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) routine = reinterpret_cast<VoqExternalFunction>(::dlsym(library, c.Routine));
        if (routine == nullptr) std::_Exit(9);
      }
      std::optional<TLeaveOverdueCallsScope> scope;
      if (c.Scope) scope.emplace();
      sigset_t maskBefore;
      sigprocmask(SIG_BLOCK, nullptr, &maskBefore);
      ArmCalculationWatchdog(kSeconds);
      const TForeignCallSite site{kLibrary, kRoutine, kNoFolder, TForeignStage::Call, c.MayBeLeft};
      // A long sleep: 30 s, far past the deadline.
      VoqParamNode thirty{};
      thirty.value = 30;
      CallForeign(site, [&] {
        if (routine != nullptr) {
          char text[256] = "";
          routine(text, VOQ_MODE_EVALUATE, &thirty);
        } else {
          SpinForever();
        }
      });
      if (!ForeignCallLeftAtDeadline()) {
        std::fprintf(stderr, "returned\n");
        std::_Exit(0);
      }
      ArmCalculationWatchdog(0);
      sigset_t maskAfter;
      sigprocmask(SIG_BLOCK, nullptr, &maskAfter);
      struct sigaction alarmAfter {};
      sigaction(SIGALRM, nullptr, &alarmAfter);
      int calls = 0;
      CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [&] { ++calls; });
      const bool same = sigismember(&maskAfter, SIGALRM) == sigismember(&maskBefore, SIGALRM);
      std::fprintf(stderr, "outlived its deadline; the next call %s%s\n",
                   calls == 1 && !ForeignCallLeftAtDeadline() ? "returned" : "failed",
                   same ? "" : ", the alarm's mask changed");
      std::_Exit(0);
    }
    ::close(pipeEnds[1]);
    children.push_back(TChild{pid, pipeEnds[0]});
  }
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(cases[i].What);
    std::string errors;
    char block[512];
    for (ssize_t n; (n = ::read(children[i].Errors, block, sizeof block)) > 0;) errors.append(block, size_t(n));
    ::close(children[i].Errors);
    int status = 0;
    ASSERT_EQ(::waitpid(children[i].Pid, &status, 0), children[i].Pid);
    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), cases[i].Status) << errors;
    EXPECT_NE(errors.find(cases[i].Said), std::string::npos) << errors;
  }
  // The deadline, the signal's tries, and room for a loaded machine: far
  // below the sleep's 30 s.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LE(seconds.count(), kSeconds + kWatchdogSignalSeconds + 5);
}

TEST(ForeignCallsTest, ACallThatReturnsOrThrowsLeavesNoGuardBehind) {
  int calls = 0;
  CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] { throw std::runtime_error("x"); }),
               std::runtime_error);
}

// A routine of the tests' own library that returns with a timer of its
// own armed (alarm(1), a library's time-out) or its signal pending (it
// went off while the routine kept it blocked): the call says so, and
// nothing is left to end the program after it: no timer armed, no
// SIGALRM pending (were one left, the restored mask would deliver it and
// end this test's process).
TEST(ForeignCallsTest, ATimerARoutineLeftIsCancelledAndSaid) {
  using TRoutine = double (*)(char*, int32_t, const void*);
  const std::string path = std::string(VOQ_TEST_LIBRARY_DIR) + "/FAULTY.DLL";
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  for (const char* name : {"ALARM", "ALARMBLOCKED"}) {
    SCOPED_TRACE(name);
    auto routine = reinterpret_cast<TRoutine>(::dlsym(handle, name));
    ASSERT_NE(routine, nullptr);
    char text[256] = "";
    EXPECT_TRUE(CallForeign(TForeignCallSite{path, name, kNoFolder}, [&] { routine(text, 0, nullptr); }));
    itimerval timer{};
    ASSERT_EQ(::getitimer(ITIMER_REAL, &timer), 0);
    EXPECT_EQ(timer.it_value.tv_sec, 0);
    EXPECT_EQ(timer.it_value.tv_usec, 0);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGALRM), 0);
  }
  // A timer the program armed before the call is not the routine's.
  itimerval hour{};
  hour.it_value.tv_sec = 3600;
  ASSERT_EQ(::setitimer(ITIMER_REAL, &hour, nullptr), 0);
  EXPECT_FALSE(CallForeign(TForeignCallSite{path, "NONE", kNoFolder}, [] {}));
  itimerval timer{};
  ::getitimer(ITIMER_REAL, &timer);
  EXPECT_GT(timer.it_value.tv_sec, 0);
  const itimerval off{};
  ::setitimer(ITIMER_REAL, &off, nullptr);
  EXPECT_EQ(ForeignTimerWarning("ALARM", path).find("ALARM of " + path + " returned with a timer"),
            std::string("The external routine ").size());
  ::dlclose(handle);
}

// A routine may change how the process takes signals and return normally:
// ignore Ctrl+C, take a fault for itself (the guard would then never see
// one), block a signal. After the call the program's own handling is back.
void OwnHandler(int) {}
void OtherHandler(int) {}

TEST(ForeignCallsTest, TheSignalHandlingIsPutBackAfterEveryCall) {
  struct Case {
    const char* What;
    void (*Body)();
  };
  const Case cases[] = {
      {"SIGINT ignored", [] { std::signal(SIGINT, SIG_IGN); }},
      {"SIGINT taken", [] { std::signal(SIGINT, OtherHandler); }},
      {"SIGTERM ignored", [] { std::signal(SIGTERM, SIG_IGN); }},
      {"SIGPIPE ignored", [] { std::signal(SIGPIPE, SIG_IGN); }},
      {"SIGSEGV taken", [] { std::signal(SIGSEGV, OtherHandler); }},
      {"SIGABRT to the default", [] { std::signal(SIGABRT, SIG_DFL); }},
      {"SIGINT blocked",
       [] {
         sigset_t block;
         sigemptyset(&block);
         sigaddset(&block, SIGINT);
         sigaddset(&block, SIGTERM);
         sigprocmask(SIG_BLOCK, &block, nullptr);
       }},
  };
  // The program's own Ctrl+C handler, as voq-solve sets one.
  struct sigaction own {};
  own.sa_handler = OwnHandler;
  sigemptyset(&own.sa_mask);
  struct sigaction programInt {};
  ASSERT_EQ(sigaction(SIGINT, &own, &programInt), 0);
  // The first call installs the guard's own fault handlers.
  CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    struct sigaction before[5] {};
    const int signals[5] = {SIGINT, SIGTERM, SIGSEGV, SIGABRT, SIGPIPE};
    for (int i = 0; i < 5; ++i) sigaction(signals[i], nullptr, &before[i]);
    sigset_t maskBefore;
    sigprocmask(SIG_BLOCK, nullptr, &maskBefore);
    CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [&] { c.Body(); });
    for (int i = 0; i < 5; ++i) {
      struct sigaction after {};
      sigaction(signals[i], nullptr, &after);
      EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(before[i].sa_handler))
          << "signal " << signals[i];
      EXPECT_EQ(after.sa_flags, before[i].sa_flags) << "signal " << signals[i];
    }
    sigset_t maskAfter;
    sigprocmask(SIG_BLOCK, nullptr, &maskAfter);
    EXPECT_EQ(sigismember(&maskAfter, SIGINT), sigismember(&maskBefore, SIGINT));
    EXPECT_EQ(sigismember(&maskAfter, SIGTERM), sigismember(&maskBefore, SIGTERM));
  }
  // A routine that throws leaves the handling as it found it too.
  EXPECT_THROW(CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder},
                           [] {
                             std::signal(SIGINT, SIG_IGN);
                             throw std::runtime_error("x");
                           }),
               std::runtime_error);
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(&OwnHandler));
  sigaction(SIGINT, &programInt, nullptr);
}

// The tests' library of what routines leave behind, loaded as the program
// loads a library, its imports guarded; a routine of it by name.
struct TLingering {
  std::string Path = std::string(VOQ_TEST_LIBRARY_DIR) + "/LINGERING.DLL";
  void* Handle = nullptr;
  TLingering() {
    CallForeign(TForeignCallSite{Path, kNoFolder, kNoFolder}, [this] { Handle = ::dlopen(Path.c_str(), RTLD_NOW); });
    GuardLibraryImports(Handle);
  }
  void Call(const char* name) {
    using TRoutine = double (*)(char*, int32_t, const void*);
    auto routine = reinterpret_cast<TRoutine>(::dlsym(Handle, name));
    ASSERT_NE(routine, nullptr) << name;
    char text[256] = "";
    CallForeign(TForeignCallSite{Path, name, kNoFolder}, [&] { routine(text, 1, nullptr); });
  }
};

// A routine that takes a signal the guard does not put back by itself
// (SIGUSR1 for a handler of its own, SIGRTMIN ignored) through its
// library's signal and sigaction: after the call the program's handling is
// back, so the signal meets the guard's late rescue, not the library's code
// after its call nor nothing at all.
TEST(ForeignCallsTest, TheDispositionsARoutineChangesThroughItsImportsArePutBack) {
  TLingering library;
  ASSERT_NE(library.Handle, nullptr) << ::dlerror();
  const int signals[] = {SIGUSR1, SIGRTMIN};
  struct sigaction before[2] {};
  for (int i = 0; i < 2; ++i) sigaction(signals[i], nullptr, &before[i]);
  library.Call("HANDLER");
  for (int i = 0; i < 2; ++i) {
    struct sigaction after {};
    sigaction(signals[i], nullptr, &after);
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before[i].sa_sigaction))
        << "signal " << signals[i];
    EXPECT_EQ(after.sa_flags, before[i].sa_flags) << "signal " << signals[i];
  }
}

void ReportWholeForTest(const TForeignFault& fault, bool saved) {
  std::fprintf(stderr, "reported: %s (saved %d)\n", ForeignFaultSentence(fault).c_str(), saved ? 1 : 0);
}

// An exit handler a routine registered runs, guarded, when its library is
// let go (as its registration asked), not as the process ends: one that
// calls _exit is rescued and named. One for quick_exit never runs: the
// release and the program's end go on.
TEST(ForeignCallsDeathTest, ARoutinesExitHandlerRunsGuardedWhenItsLibraryIsLetGo) {
  EXPECT_EXIT(
      {
        SetForeignFaultRescue(TForeignFaultRescue{&SaveForTest, &ReportWholeForTest});
        TLingering library;
        library.Call("ATEXIT13");
        ReleaseGuardedLibrary(library.Handle);
        std::fprintf(stderr, "released\n");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(kForeignFaultExitCode),
      "reported: the exit handler that the external routine ATEXIT13 of .*LINGERING.DLL registered ended with an "
      "exit with status 13 \\(saved 1\\)");
  EXPECT_EXIT(
      {
        SetForeignFaultRescue(TForeignFaultRescue{&SaveForTest, &ReportWholeForTest});
        TLingering library;
        library.Call("QUICKHANDLER");
        ReleaseGuardedLibrary(library.Handle);
        RunForeignExitHandlers(0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The guard zones around a routine's room: untouched, written at the
// first byte behind the room (a closing zero one past the end), far into
// the checked part, at the last byte before the room or far before it.
TEST(ForeignCallsTest, AWriteIntoTheGuardZoneIsSeen) {
  struct Case {
    std::ptrdiff_t Offset;
    char Byte;
    bool Overrun;
    bool Underrun;
  };
  const Case cases[] = {
      {0, 'x', false, false},  {255, '\0', false, false},    {256, '\0', true, false},
      {256 + 4095, 'y', true, false}, {-1, '\0', false, true}, {-4096, 'z', false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Offset);
    TForeignBuffer buffer(256);
    EXPECT_EQ(buffer.Size(), 256u);
    EXPECT_EQ(buffer.Data()[0], '\0');
    EXPECT_FALSE(buffer.Overrun());
    EXPECT_FALSE(buffer.Underrun());
    buffer.Data()[c.Offset] = c.Byte;
    EXPECT_EQ(buffer.Overrun(), c.Overrun);
    EXPECT_EQ(buffer.Underrun(), c.Underrun);
  }
}

}  // namespace
}  // namespace voq
