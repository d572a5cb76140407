// Every signal whose default action ends a process, raised by a routine
// inside its call, raised later on a thread it left running, or sent later
// to the process by such a thread: each reaches the rescue (the document
// saved, what happened named) instead of ending the program without a word.
// A request to end from outside keeps its meaning. A child process a
// routine forks is none of the program's: the guard stands aside in it. A
// routine that returns having taken the memory, or is left at its deadline
// having taken it, is rescued then.
// Each case runs in a child process of its own, as a rescue ends it; the
// children of a test run at once.
#include "platform/foreign_calls.h"
#include "platform/foreign_memory_room.h"
#include "platform/process_heap.h"
#include "platform/process_signals.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A namespace of its own: the folder's tests build as one unit.
namespace voq::leftover_signals_test {
namespace {

const std::string kLibrary = "/opt/lib/FAULTY.DLL";
const std::string kRoutine = "CRASH";
const std::string kNoFolder;

bool SaveForTest(const TForeignFault&) {
  std::fprintf(stderr, "saved\n");
  return true;
}
void ReportForTest(const TForeignFault& fault, bool saved) {
  std::fprintf(stderr, "reported: %s (saved %d)\n", ForeignFaultSentence(fault).c_str(), saved ? 1 : 0);
}

// How a child ended: its exit status, or 128 + the signal that ended it,
// and what it wrote to stderr and stdout.
struct TChildEnd {
  int Status = -1;
  std::string Errors;
  std::string Output;
};

// Runs each body in a child process of its own, all at once; the child's
// stdout and stderr go to files the parent reads once it ended. A body
// that returns ends its child with status 0. ready, when given, is called
// in the parent with each child's pid once the child has said it is ready
// (by writing a byte to the descriptor its body is given).
std::vector<TChildEnd> RunChildren(const std::vector<std::function<void(int)>>& bodies,
                                   const std::function<void(pid_t)>& ready = {}) {
  struct TRunning {
    pid_t Pid = -1;
    int Ready = -1;
    std::string Out, Err;
  };
  std::vector<TRunning> running;
  const std::string folder = ::testing::TempDir() + "/foreign_leftover_signals_" + std::to_string(::getpid());
  ::mkdir(folder.c_str(), 0700);
  for (size_t i = 0; i < bodies.size(); ++i) {
    TRunning r;
    r.Out = folder + "/out" + std::to_string(i);
    r.Err = folder + "/err" + std::to_string(i);
    int readyPipe[2];
    EXPECT_EQ(::pipe(readyPipe), 0);
    std::fflush(nullptr);
    r.Pid = ::fork();
    if (r.Pid == 0) {
      const int out = ::open(r.Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(r.Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      ::close(readyPipe[0]);
      // As every program does first.
      TuneProcessHeap();
      IgnoreFileSizeLimitSignal();
      bodies[i](readyPipe[1]);
      std::fflush(nullptr);
      std::_Exit(0);
    }
    ::close(readyPipe[1]);
    r.Ready = readyPipe[0];
    running.push_back(r);
  }
  std::vector<TChildEnd> ends;
  for (TRunning& r : running) {
    char byte = 0;
    if (ready && ::read(r.Ready, &byte, 1) == 1) ready(r.Pid);
    ::close(r.Ready);
    int raw = 0;
    TChildEnd end;
    if (::waitpid(r.Pid, &raw, 0) == r.Pid) end.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::ifstream err(r.Err, std::ios::binary), out(r.Out, std::ios::binary);
    end.Errors.assign(std::istreambuf_iterator<char>(err), {});
    end.Output.assign(std::istreambuf_iterator<char>(out), {});
    ends.push_back(end);
  }
  std::system(("rm -rf '" + folder + "'").c_str());
  return ends;
}

// Waits up to 5 s for a late event to end the process.
void WaitForTheLateEvent() {
  for (int i = 0; i < 500; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::fprintf(stderr, "nothing happened\n");
}

// The default action of each standard signal, from signal(7) (Linux
// man-pages 6.03, "Standard signals"): Term or Core ends the process, Ign
// and Stop do not. Real-time signals end the process by default (same
// page, "Real-time signals"). The words are those the rescue names them by.
struct TSignalRow {
  int Number;
  const char* Name;
  bool Ends;
  const char* FaultWords;  // how a fault's signal is named, or nullptr
};
const TSignalRow kStandardSignals[] = {
    {SIGHUP, "SIGHUP", true, nullptr},
    {SIGINT, "SIGINT", true, nullptr},
    {SIGQUIT, "SIGQUIT", true, nullptr},
    {SIGILL, "SIGILL", true, "an illegal instruction"},
    {SIGTRAP, "SIGTRAP", true, nullptr},
    {SIGABRT, "SIGABRT", true, "an abort"},
    {SIGBUS, "SIGBUS", true, "a bus error"},
    {SIGFPE, "SIGFPE", true, "an arithmetic fault"},
    {SIGKILL, "SIGKILL", true, nullptr},
    {SIGUSR1, "SIGUSR1", true, nullptr},
    {SIGSEGV, "SIGSEGV", true, "a segmentation fault"},
    {SIGUSR2, "SIGUSR2", true, nullptr},
    {SIGPIPE, "SIGPIPE", true, nullptr},
    {SIGALRM, "SIGALRM", true, nullptr},
    {SIGTERM, "SIGTERM", true, nullptr},
    {SIGSTKFLT, "SIGSTKFLT", true, nullptr},
    {SIGCHLD, "SIGCHLD", false, nullptr},
    {SIGCONT, "SIGCONT", false, nullptr},
    {SIGSTOP, "SIGSTOP", false, nullptr},
    {SIGTSTP, "SIGTSTP", false, nullptr},
    {SIGTTIN, "SIGTTIN", false, nullptr},
    {SIGTTOU, "SIGTTOU", false, nullptr},
    {SIGURG, "SIGURG", false, nullptr},
    {SIGXCPU, "SIGXCPU", true, nullptr},
    {SIGXFSZ, "SIGXFSZ", true, nullptr},
    {SIGVTALRM, "SIGVTALRM", true, nullptr},
    {SIGPROF, "SIGPROF", true, nullptr},
    {SIGWINCH, "SIGWINCH", false, nullptr},
    // SIGIO, named by its other name as the C library names it.
    {SIGIO, "SIGPOLL", true, nullptr},
    {SIGPWR, "SIGPWR", true, nullptr},
    {SIGSYS, "SIGSYS", true, nullptr},
};

// The class: every signal whose default ends the process and that a
// handler can take. SIGKILL nothing catches; 32 and 33 belong to the C
// library's threads, which refuses them to raise() and sigaction(). A
// signal the program handles itself is its own (this test binary dumps its
// stack on one when a test hangs).
struct TEnding {
  int Number;
  std::string Name;
  const char* FaultWords;
};
bool AtItsDefault(int number) {
  struct sigaction now {};
  return sigaction(number, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL;
}
std::vector<TEnding> EndingSignals() {
  std::vector<TEnding> signals;
  for (const TSignalRow& row : kStandardSignals) {
    if (row.Ends && row.Number != SIGKILL) signals.push_back({row.Number, row.Name, row.FaultWords});
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    signals.push_back(
        {number, "SIGRTMIN" + (number > SIGRTMIN ? "+" + std::to_string(number - SIGRTMIN) : std::string()), nullptr});
  }
  std::erase_if(signals, [](const TEnding& s) { return !AtItsDefault(s.Number); });
  return signals;
}

void Armed() { SetForeignFaultRescue(TForeignFaultRescue{&SaveForTest, &ReportForTest}); }

// How the signal comes: raised inside the call; raised by a thread the
// call left, on itself; sent by that thread to the process (kill).
enum class TWay { InsideTheCall, LaterOnItsThread, LaterToTheProcess };

void Raise(TWay way, int number) {
  Armed();
  CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [way, number] {
    if (way == TWay::InsideTheCall) {
      std::raise(number);
      return;
    }
    std::thread([way, number] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (way == TWay::LaterOnItsThread) {
        std::raise(number);
        std::this_thread::sleep_for(std::chrono::seconds(10));
      } else {
        ::kill(::getpid(), number);
      }
    }).detach();
  });
  WaitForTheLateEvent();
}

// Each signal of the class, each way: the rescue saves and names the
// signal, inside the call as the routine's end, later as a signal that
// reached the program after the routine had returned. Two are left to
// their meaning: SIGXFSZ, which the program ignores (a write beyond the
// file size limit fails instead), ends nothing; SIGPIPE sent to the whole
// process is taken by the program's own thread as its own write into a
// closed pipe (the system sends a write's SIGPIPE just so), which ends it
// as a pipeline's writer ends.
// The guard takes the signals at a program's first foreign call; the test
// binary's other tests have called routines and set handlers of their own
// before, so the children start from a fresh copy of the binary.
void CheckEverySignalThatWouldEndTheProgramIsRescued() {
  const std::vector<TEnding> signals = EndingSignals();
  const TWay ways[] = {TWay::InsideTheCall, TWay::LaterOnItsThread, TWay::LaterToTheProcess};
  std::vector<std::function<void(int)>> bodies;
  for (const TWay way : ways) {
    for (const TEnding& s : signals) bodies.push_back([way, s](int) { Raise(way, s.Number); });
  }
  const std::vector<TChildEnd> ends = RunChildren(bodies);
  size_t i = 0;
  for (const TWay way : ways) {
    for (const TEnding& s : signals) {
      const TChildEnd& end = ends[i++];
      SCOPED_TRACE(s.Name + (way == TWay::InsideTheCall      ? " inside the call"
                             : way == TWay::LaterOnItsThread ? " later on its thread"
                                                             : " later to the process"));
      if (s.Number == SIGXFSZ) {
        EXPECT_EQ(end.Status, 0) << end.Errors;
        continue;
      }
      if (s.Number == SIGPIPE && way == TWay::LaterToTheProcess) {
        EXPECT_EQ(end.Status, 128 + SIGPIPE) << end.Errors;
        EXPECT_EQ(end.Errors.find("saved"), std::string::npos) << end.Errors;
        continue;
      }
      EXPECT_EQ(end.Status, kForeignFaultExitCode) << end.Errors;
      const std::string named = s.FaultWords != nullptr ? std::string(s.FaultWords)
                                                        : "signal " + std::to_string(s.Number) + " (" + s.Name + ")";
      EXPECT_NE(end.Errors.find(named), std::string::npos) << end.Errors;
      const std::string call = "the external routine CRASH of /opt/lib/FAULTY.DLL";
      if (way == TWay::InsideTheCall) {
        EXPECT_NE(end.Errors.find("reported: " + call + " ended with " + named), std::string::npos) << end.Errors;
      } else {
        EXPECT_NE(end.Errors.find(" after " + call + " had returned (saved 1)"), std::string::npos) << end.Errors;
      }
      EXPECT_EQ(end.Errors.rfind("saved\n", 0), 0u) << end.Errors;
    }
  }
}

TEST(ForeignLeftoverSignalsDeathTest, EverySignalThatWouldEndTheProgramIsRescued) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CheckEverySignalThatWouldEndTheProgramIsRescued();
        std::fflush(nullptr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The same signals from another process, once a routine has run, the
// program's thread outside any call: a request to end (a terminal's
// hang-up, Ctrl+C, Ctrl+\, a logout's SIGTERM) ends the program by its
// default, as it did before any routine ran, nothing rescued; so do a
// fault's signal and SIGPIPE, which the program's own thread takes for
// its own crash and its own write. Any other is rescued and its sender
// named.
TEST(ForeignLeftoverSignalsTest, ARequestToEndFromOutsideKeepsItsMeaning) {
  std::vector<TEnding> signals = EndingSignals();
  std::erase_if(signals, [](const TEnding& s) { return s.Number == SIGXFSZ; });
  std::vector<std::function<void(int)>> bodies;
  for (size_t k = 0; k < signals.size(); ++k) {
    bodies.push_back([](int ready) {
      Armed();
      CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] {});
      const ssize_t written = ::write(ready, "r", 1);
      (void)written;
      WaitForTheLateEvent();
    });
  }
  size_t next = 0;
  const std::vector<TChildEnd> ends = RunChildren(bodies, [&](pid_t pid) { ::kill(pid, signals[next++].Number); });
  for (size_t k = 0; k < signals.size(); ++k) {
    const TEnding& s = signals[k];
    SCOPED_TRACE(s.Name);
    const bool request = s.Number == SIGHUP || s.Number == SIGINT || s.Number == SIGQUIT || s.Number == SIGTERM;
    if (request || s.FaultWords != nullptr || s.Number == SIGPIPE) {
      EXPECT_EQ(ends[k].Status, 128 + s.Number) << ends[k].Errors;
      EXPECT_EQ(ends[k].Errors, "");
    } else {
      EXPECT_EQ(ends[k].Status, kForeignFaultExitCode) << ends[k].Errors;
      EXPECT_NE(ends[k].Errors.find("from another process (" + std::to_string(::getpid()) + ")"), std::string::npos)
          << ends[k].Errors;
    }
  }
}

// A write of the program's own into a pipe nobody reads, on its own thread
// outside any call, once a routine has run: the program ends as a
// pipeline's writer does (a reader such as head closed early), not with a
// rescue that blames the routine.
TEST(ForeignLeftoverSignalsTest, TheProgramsOwnBrokenPipeEndsItAsBefore) {
  const std::vector<TChildEnd> ends = RunChildren({[](int) {
    Armed();
    CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] {});
    int ends[2];
    if (::pipe(ends) != 0) return;
    ::close(ends[0]);
    const ssize_t written = ::write(ends[1], "x", 1);
    std::fprintf(stderr, "wrote %zd\n", written);
  }});
  EXPECT_EQ(ends[0].Status, 128 + SIGPIPE) << ends[0].Errors;
  EXPECT_EQ(ends[0].Errors, "");
}

// A handler of the program's own (Ctrl+C as voq-solve's Esc, the end
// signals of a server) passes what a routine raises to the guard, and
// keeps a request from outside, and everything before the first foreign
// call, for itself.
extern "C" void OwnTermHandler(int number, siginfo_t* info, void* context) {
  if (PassSignalToForeignGuard(number, info, context)) return;
  const ssize_t written = ::write(STDERR_FILENO, "own handler\n", 12);
  (void)written;
  std::_Exit(7);
}

void TakeTerm() {
  struct sigaction own {};
  own.sa_sigaction = OwnTermHandler;
  own.sa_flags = SA_SIGINFO;
  sigemptyset(&own.sa_mask);
  sigaction(SIGTERM, &own, nullptr);
}

TEST(ForeignLeftoverSignalsTest, AHandlerOfTheProgramsOwnPassesARoutinesSignalToTheGuard) {
  const std::vector<TChildEnd> ends =
      RunChildren({// Raised inside a call: the routine's.
                   [](int) {
                     Armed();
                     CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] {});
                     TakeTerm();
                     CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] { std::raise(SIGTERM); });
                   },
                   // Sent by a thread a routine left: late.
                   [](int) {
                     Armed();
                     TakeTerm();
                     CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] {
                       std::thread([] {
                         std::this_thread::sleep_for(std::chrono::milliseconds(50));
                         ::kill(::getpid(), SIGTERM);
                       }).detach();
                     });
                     WaitForTheLateEvent();
                   },
                   // From outside: the program's own.
                   [](int ready) {
                     Armed();
                     CallForeign(TForeignCallSite{kLibrary, kRoutine, kNoFolder}, [] {});
                     TakeTerm();
                     const ssize_t written = ::write(ready, "r", 1);
                     (void)written;
                     WaitForTheLateEvent();
                   }},
                  [](pid_t pid) { ::kill(pid, SIGTERM); });
  EXPECT_EQ(ends[0].Status, kForeignFaultExitCode) << ends[0].Errors;
  EXPECT_NE(ends[0].Errors.find("reported: the external routine CRASH of /opt/lib/FAULTY.DLL ended with signal " +
                                std::to_string(SIGTERM) + " (SIGTERM) sent within the program (saved 1)"),
            std::string::npos)
      << ends[0].Errors;
  EXPECT_EQ(ends[1].Status, kForeignFaultExitCode) << ends[1].Errors;
  EXPECT_NE(ends[1].Errors.find("(SIGTERM) sent within the program reached the program after the external routine"),
            std::string::npos)
      << ends[1].Errors;
  EXPECT_EQ(ends[2].Status, 7) << ends[2].Errors;
  EXPECT_EQ(ends[2].Errors, "own handler\n");
}

// Before any foreign call nothing is a routine's: the program's own
// handler keeps even what is raised within the program. The test binary
// starts again for it (its other tests have called routines).
TEST(ForeignLeftoverSignalsDeathTest, BeforeAnyForeignCallTheProgramsHandlerKeepsItsSignals) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Armed();
        TakeTerm();
        std::raise(SIGTERM);
      },
      ::testing::ExitedWithCode(7), "own handler");
}

// The tests' library of unruly routines (tests/external/unruly.c), loaded
// as the program loads a library, its imports guarded.
struct TUnruly {
  std::string Path = std::string(VOQ_TEST_LIBRARY_DIR) + "/UNRULY.DLL";
  void* Handle = nullptr;
  TUnruly() {
    CallForeign(TForeignCallSite{Path, kNoFolder, kNoFolder}, [this] { Handle = ::dlopen(Path.c_str(), RTLD_NOW); });
    GuardLibraryImports(Handle);
  }
  double Call(const char* name, double x = 0, bool mayBeLeft = false) {
    using TRoutine = double (*)(char*, int32_t, const void*);
    auto routine = reinterpret_cast<TRoutine>(::dlsym(Handle, name));
    if (routine == nullptr) return -1000;
    struct {
      double Value;
      void* Next;
    } input{x, nullptr};
    char text[256] = "";
    double y = 0;
    CallForeign(TForeignCallSite{Path, name, kNoFolder, TForeignStage::Call, mayBeLeft},
                [&] { y = routine(text, 1, &input); });
    return y;
  }
};

// A routine's child process ends as it would without the guard: a failed
// exec's _exit(127), a return from the routine (which would run on as a
// second copy of the program), exit(3), a crash, a child forked on a
// thread of the routine's whose thread returns. None is rescued, saves or
// reports; the routine gets the child's end, and the program goes on
// (status 0). What the program printed before the call is written once,
// not once more by the child's exit.
TEST(ForeignLeftoverSignalsTest, ARoutinesChildIsNoneOfTheProgramsAndEndsAsItWould) {
  const struct {
    const char* Routine;
    double End;  // as a shell gives it: the status, or 128 + the signal
  } cases[] = {
      {"FORKEXEC", 127}, {"FORKRETURN", 0}, {"FORKEXIT", 3}, {"FORKCRASH", 128 + SIGSEGV}, {"FORKTHREAD", 0},
  };
  std::vector<std::function<void(int)>> bodies;
  for (const auto& c : cases) {
    bodies.push_back([&c](int) {
      Armed();
      std::printf("before the call\n");
      TUnruly library;
      const double end = library.Call(c.Routine, 2);
      std::printf("after the call: %g\n", end);
    });
  }
  const std::vector<TChildEnd> ends = RunChildren(bodies);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Routine);
    EXPECT_EQ(ends[i].Status, 0) << ends[i].Errors;
    EXPECT_EQ(ends[i].Errors, "");
    char expected[64];
    std::snprintf(expected, sizeof expected, "before the call\nafter the call: %g\n", cases[i].End);
    EXPECT_EQ(ends[i].Output, expected);
  }
}

#if !defined(VOQ_ADDRESS_SANITIZER)
// The process's address space now, in bytes (/proc/self/statm, proc(5):
// the first field, pages).
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0;
  statm >> pages;
  return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

// Under a limit on the process's memory (address space as ulimit -v sets
// it, data as ulimit -d does), a routine that takes all the memory and
// keeps it is rescued as it returns: the room the guard kept is let go, so
// the save runs; one that frees what it took before it returns leaves the
// program as it was, though the freed blocks may stay with the heap. Where
// the program serves others, one that takes it all and is then left at its
// deadline is rescued so too, for the program would go on without memory.
TEST(ForeignLeftoverSignalsTest, ARoutineThatTakesTheMemoryIsRescuedAsItReturns) {
  const struct {
    int Limit;
    const char* What;
  } limits[] = {{RLIMIT_AS, "address space"}, {RLIMIT_DATA, "data"}};
  const char* const routines[] = {"GREEDY", "GREEDYFREE", "GREEDYSPIN"};
  std::vector<std::function<void(int)>> bodies;
  for (const auto& l : limits) {
    for (const char* routine : routines) {
      bodies.push_back([&l, routine](int) {
        Armed();
        TUnruly library;
        const bool left = std::string(routine) == "GREEDYSPIN";
        // Armed before the limit: its thread needs a stack.
        std::optional<TLeaveOverdueCallsScope> scope;
        if (left) {
          scope.emplace();
          ArmCalculationWatchdog(1);
        }
        // Room for the test itself, and 256 MB for the routine to take.
        const rlim_t limit = AddressSpaceInUse() + (rlim_t(256) << 20);
        const rlimit memory{limit, limit};
        if (::setrlimit(l.Limit, &memory) != 0) return;
        const double taken = library.Call(routine, 0, left);
        std::fprintf(stderr, "returned after taking %g MB\n", taken);
      });
    }
  }
  const std::vector<TChildEnd> ends = RunChildren(bodies);
  size_t i = 0;
  for (const auto& l : limits) {
    for (const char* routine : routines) {
      const TChildEnd& end = ends[i++];
      SCOPED_TRACE(std::string(routine) + " under a limit of " + l.What);
      if (std::string(routine) != "GREEDYFREE") {
        EXPECT_EQ(end.Status, kForeignFaultExitCode) << end.Errors;
        EXPECT_NE(end.Errors.find("reported: the external routine " + std::string(routine) + " of " +
                                  std::string(VOQ_TEST_LIBRARY_DIR) +
                                  "/UNRULY.DLL returned with nearly all the memory the program may use taken (less "
                                  "than " +
                                  std::to_string(kMemoryRoomMegabytes) + " MB left) (saved 1)"),
                  std::string::npos)
            << end.Errors;
      } else {
        EXPECT_EQ(end.Status, 0) << end.Errors;
        EXPECT_NE(end.Errors.find("returned after taking"), std::string::npos) << end.Errors;
      }
    }
  }
}
#endif

}  // namespace
}  // namespace voq::leftover_signals_test
