// An external routine that crashes, aborts or calls exit() inside voq-solve:
// the run ends with a failure status, names the routine and its library,
// and leaves the document as the recovery file in the folder it was started
// from.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>

#include "platform/foreign_calls.h"
#include "platform/foreign_memory_room.h"
#include "solver_process.h"

namespace {

namespace fs = std::filesystem;
using voq::testing::ReadFileText;
using voq::testing::SolverRun;
using voq::testing::TempPath;

// Starts binary with the arguments in folder, as a user starting it there,
// in a process group of its own, its address space limited to
// addressSpace bytes as ulimit -v limits it (0: as inherited); Finish waits
// for it, with a limit for at most that long (WaitWithin). Runs started
// together run at once.
pid_t StartIn(const fs::path& folder, const std::string& binary, const std::vector<std::string>& arguments,
              rlim_t addressSpace = 0) {
  const std::string outPath = (folder / "run.out").string();
  const std::string errPath = (folder / "run.err").string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
    const rlimit memory{addressSpace, addressSpace};
    if (addressSpace > 0 && ::setrlimit(RLIMIT_AS, &memory) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid > 0) ::setpgid(pid, pid);
  return pid;
}

SolverRun Finish(const fs::path& folder, pid_t pid,
                 std::chrono::milliseconds limit = std::chrono::milliseconds::zero()) {
  SolverRun run;
  if (pid < 0) return run;
  int raw = 0;
  if (limit > std::chrono::milliseconds::zero()) {
    run.status = voq::testing::WaitWithin(pid, limit, run.outlived);
  } else if (::waitpid(pid, &raw, 0) == pid) {
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  run.out = ReadFileText((folder / "run.out").string());
  run.err = ReadFileText((folder / "run.err").string());
  return run;
}

SolverRun RunIn(const fs::path& folder, const std::string& binary, const std::vector<std::string>& arguments,
                std::chrono::milliseconds limit = std::chrono::milliseconds::zero()) {
  return Finish(folder, StartIn(folder, binary, arguments), limit);
}

TEST(VoqSolveForeignFaultTest, ACrashOrAnExitInAnExternalRoutineIsNamedAndTheDocumentSaved) {
  struct TCase {
    const char* Routine;
    const char* What;
  };
  const TCase cases[] = {
      {"CRASH", "a segmentation fault"},
      {"QUIT", "an exit with status 0"},
      // Calls that end the process at once, running none of its handlers.
      {"QEXIT", "an exit with status 5"},
      {"UEXIT", "an exit with status 6"},
      {"STOP", "an abort"},
      // exit() from a thread the routine started, while it waits.
      {"THREADEXIT", "an exit with status 7"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Routine);
    // The user's folder, where the run starts, with the equations and the
    // function's library (a library of one routine is found by its name:
    // the test library exports every routine).
    const fs::path work = TempPath(std::string("foreign_") + c.Routine);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = work / (std::string(c.Routine) + ".DLF");
    fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "FAULTY.DLL", library);
    const fs::path equations = work / "eq.txt";
    std::ofstream(equations, std::ios::binary)
        << "$INCLUDE " << library.string() << "\r\nx = 3\r\ny = " << c.Routine << "(x)\r\n";
    const SolverRun run = RunIn(work, VOQ_SOLVE_BINARY, {equations.string()});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("voq-solve: the external routine ") + c.Routine + " of " + library.string() +
                           " ended with " + c.What + "; the document was saved in VOQERROR.VOQ\n");
    // The recovery file is a document holding the equations.
    const std::string saved = ReadFileText((work / "VOQERROR.VOQ").string());
    EXPECT_NE(saved.find(std::string("y = ") + c.Routine + "(x)"), std::string::npos) << saved.size();
    fs::remove_all(work);
  }
}

// A routine that returns with its own timer armed (alarm(1)) or its signal
// pending: the run is not ended by SIGALRM after the routine returned; the
// timer is cancelled and a warning names the routine.
TEST(VoqSolveForeignFaultTest, ATimerARoutineLeftDoesNotEndTheRun) {
  for (const char* routine : {"ALARM", "ALARMBLOCKED"}) {
    SCOPED_TRACE(routine);
    const fs::path work = TempPath(std::string("foreign_") + routine);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = work / (std::string(routine) + ".DLF");
    fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "FAULTY.DLL", library);
    const fs::path equations = work / "eq.txt";
    std::ofstream(equations, std::ios::binary)
        << "$INCLUDE " << library.string() << "\r\nx = 1\r\ny = " << routine << "(x)\r\n";
    const SolverRun run = RunIn(work, VOQ_SOLVE_BINARY, {equations.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("y"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(voq::ForeignTimerWarning(routine, library.string())), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(work / "VOQERROR.VOQ"));
    fs::remove_all(work);
  }
}

// The routines' own library of what a routine may leave behind, each of
// its cases a copy of it named as its routine (a library of one routine is
// found by its name), with WAIT beside it.
fs::path LingeringCopy(const fs::path& work, const std::string& routine) {
  const fs::path library = work / (routine + ".DLF");
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "LINGERING.DLL", library);
  return library;
}

// A timer of every kind that a routine returns with armed: a POSIX timer
// sending SIGALRM, SIGUSR1, SIGRTMIN (real and monotonic clocks) or
// SIGVTALRM (processor time), one whose notification runs a thread that
// calls exit, one sent to the calling thread, the virtual and profiling
// interval timers. Each ended the run the moment it went off (status 142,
// 138, 162, 154, 11, 140), the solution lost and nothing said. Each is
// cancelled as the call returns, a warning names the routine, and the run
// (WAIT, a span in which every one of them would have gone off) ends with
// its solution.
TEST(VoqSolveForeignFaultTest, ATimerOfEveryKindARoutineLeftIsCancelled) {
  const char* routines[] = {"TIMERALRM", "TIMERUSR1",  "TIMERRT",    "TIMERVTALRM",
                            "TIMERTHREAD", "TIMERTID", "ITIMERVIRT", "ITIMERPROF"};
  std::vector<fs::path> folders;
  std::vector<pid_t> runs;
  for (const std::string routine : routines) {
    const fs::path work = TempPath("timer_" + routine);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = LingeringCopy(work, routine);
    const fs::path wait = LingeringCopy(work, "WAIT");
    std::ofstream(work / "eq.txt", std::ios::binary) << "$INCLUDE " << library.string() << "\r\n$INCLUDE "
                                                      << wait.string() << "\r\nx = 3\r\ny = " << routine
                                                      << "(x)\r\nz = WAIT(y)\r\n";
    folders.push_back(work);
    runs.push_back(StartIn(work, VOQ_SOLVE_BINARY, {(work / "eq.txt").string()}));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(routines[i]);
    const SolverRun run = Finish(folders[i], runs[i]);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "x=3\ny=3\nz=3\n");
    const std::string library = (folders[i] / (std::string(routines[i]) + ".DLF")).string();
    EXPECT_NE(run.err.find(voq::ForeignTimerWarning(routines[i], library)), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folders[i] / "VOQERROR.VOQ"));
    fs::remove_all(folders[i]);
  }
}

// What a routine leaves behind that acts after its call returned: a thread
// that arms alarm(), the virtual timer or a POSIX timer, raises a
// real-time signal, calls exit or crashes; an exit handler (atexit,
// on_exit) that calls _exit or exit with a status of its own or never
// returns. Each ended the run with the signal's status or the routine's
// (142, 154, 138, 162, 9, 139, 13, 14) or hung it, the solution printed
// lost, nothing said. Each is rescued now: the document saved in
// VOQERROR.VOQ, the routine and what happened named, status 2; the exit
// handlers run once the solution is printed. A handler for quick_exit
// never runs (the program never calls it). The loop after a thread's
// routine (Forever) keeps the run going until its thread acts; the time
// limit only stops a run that would hang. The runs go at once.
TEST(VoqSolveForeignFaultTest, WhatARoutineLeavesBehindIsRescuedWhenItActs) {
  struct TCase {
    const char* Routine;
    bool Thread;  // its thread acts while the run loops
    std::vector<std::string> Said;
    int Status;
  };
  const std::vector<TCase> cases = {
      {"LATEALARM", true, {"signal " + std::to_string(SIGALRM) + " (SIGALRM)"}, 2},
      {"LATEITIMER", true, {"signal " + std::to_string(SIGVTALRM) + " (SIGVTALRM)"}, 2},
      {"LATETIMER", true, {"signal " + std::to_string(SIGUSR1) + " (SIGUSR1)"}, 2},
      {"LATERAISE", true, {"(SIGRTMIN)"}, 2},
      {"LATEEXIT", true, {"an exit with status 9"}, 2},
      {"LATECRASH", true, {"a segmentation fault"}, 2},
      {"ATEXIT13", false, {"the exit handler that the external routine", "an exit with status 13"}, 2},
      {"ATEXITPAUSE", false, {"the exit handler that the external routine", "did not return within 5 s"}, 2},
      {"ONEXIT14", false, {"the exit handler that the external routine", "an exit with status 14"}, 2},
      {"QUICKHANDLER", false, {}, 0},
  };
  const std::string forever =
      "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n  Forever := x\r\nEND\r\n";
  std::vector<fs::path> folders;
  std::vector<pid_t> runs;
  for (const TCase& c : cases) {
    const fs::path work = TempPath(std::string("late_") + c.Routine);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = LingeringCopy(work, c.Routine);
    std::ofstream(work / "eq.txt", std::ios::binary)
        << (c.Thread ? forever : std::string()) << "$INCLUDE " << library.string() << "\r\nx = 3\r\ny = " << c.Routine
        << "(x)\r\n" << (c.Thread ? "z = Forever(y)\r\n" : "");
    folders.push_back(work);
    runs.push_back(StartIn(work, VOQ_SOLVE_BINARY, {"--time-limit", "60", (work / "eq.txt").string()}));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Routine);
    const SolverRun run = Finish(folders[i], runs[i]);
    EXPECT_EQ(run.status, c.Status) << run.err;
    // The exit handlers run once the solution is printed, and cannot lose it.
    if (!c.Thread) {
      EXPECT_EQ(run.out, "x=3\ny=3\n");
    }
    const std::string library = (folders[i] / (std::string(c.Routine) + ".DLF")).string();
    if (c.Status != 0) {
      EXPECT_EQ(run.err.rfind("voq-solve: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(library), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.Routine), std::string::npos) << run.err;
      for (const std::string& said : c.Said) EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("; the document was saved in VOQERROR.VOQ\n"), std::string::npos) << run.err;
    }
    EXPECT_EQ(fs::exists(folders[i] / "VOQERROR.VOQ"), c.Status != 0);
    fs::remove_all(folders[i]);
  }
}

// A routine that never returns polls nothing: --time-limit ends it a
// little after the limit (the watchdog the desktop program shares), as a
// crash is ended: the routine named, the document saved, a failure.
TEST(VoqSolveForeignFaultTest, ARoutineThatNeverReturnsEndsAfterTheTimeLimit) {
  const fs::path work = TempPath("foreign_spin");
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path library = work / "SPIN.DLF";
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "FAULTY.DLL", library);
  const fs::path equations = work / "eq.txt";
  std::ofstream(equations, std::ios::binary) << "$INCLUDE " << library.string() << "\r\nx = 3\r\ny = SPIN(x)\r\n";
  // The limit, the watchdog's grace, and a margin for a loaded machine: a
  // run still going then is killed and fails the test.
  const std::chrono::seconds ownLimit(1 + int(voq::kWatchdogGraceSeconds) + 4);
  const SolverRun run = RunIn(work, VOQ_SOLVE_BINARY, {"--time-limit", "1", equations.string()}, ownLimit);
  ASSERT_FALSE(run.outlived) << "still running after " << ownLimit.count() << " s with --time-limit 1\n" << run.err;
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err, "voq-solve: the external routine SPIN of " + library.string() +
                         " did not return within the calculation's time limit; the document was saved in "
                         "VOQERROR.VOQ\n");
  EXPECT_TRUE(fs::exists(work / "VOQERROR.VOQ"));
  fs::remove_all(work);
}

// A routine that blocks SIGALRM, ignores it, cancels the alarm or sets the
// real-time timer off before it spins cannot put the deadline off: each
// run ends at the limit, the grace and the watchdog's wait for its signal
// at most, naming the routine and saving the document. The runs go at once.
TEST(VoqSolveForeignFaultTest, NoRoutineCanSwitchTheTimeLimitOff) {
  const char* routines[] = {"SPINBLOCK", "SPINIGNORE", "SPINALARM0", "SPINTIMER"};
  constexpr int kLimit = 1;
  std::vector<fs::path> folders;
  std::vector<pid_t> runs;
  const auto start = std::chrono::steady_clock::now();
  for (const char* routine : routines) {
    const fs::path work = TempPath(std::string("foreign_") + routine);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = work / (std::string(routine) + ".DLF");
    fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "FAULTY.DLL", library);
    const fs::path equations = work / "eq.txt";
    std::ofstream(equations, std::ios::binary) << "$INCLUDE " << library.string() << "\r\nx = 3\r\ny = " << routine
                                               << "(x)\r\n";
    folders.push_back(work);
    runs.push_back(StartIn(work, VOQ_SOLVE_BINARY, {"--time-limit", std::to_string(kLimit), equations.string()}));
  }
  // Every run is waited for until the last moment any may end: one still
  // going then is killed and fails the test.
  const auto end =
      start + std::chrono::seconds(kLimit + int(voq::kWatchdogGraceSeconds + voq::kWatchdogSignalSeconds) + 4);
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(routines[i]);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    const SolverRun run = Finish(folders[i], runs[i], std::max(left, std::chrono::milliseconds(1)));
    EXPECT_FALSE(run.outlived) << run.err;
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, std::string("voq-solve: the external routine ") + routines[i] + " of " +
                           (folders[i] / (std::string(routines[i]) + ".DLF")).string() +
                           " did not return within the calculation's time limit; the document was saved in "
                           "VOQERROR.VOQ\n");
    EXPECT_TRUE(fs::exists(folders[i] / "VOQERROR.VOQ"));
    fs::remove_all(folders[i]);
  }
}

// Routines that harm what comes after them without crashing: one rounds
// upward from then on, one sets the x87 precision to 53 bits, one sets a
// locale with a decimal comma, one writes 64 KB past the end of its text,
// one before its start. The first three change no later result: exact
// arithmetic rounded to the nearest 64-bit significand gives (1/3)*3 - 1 = 0
// and (1 + 2^-60) - 1 = 2^-60 = 8.674E-19 (worked by hand with exact
// fractions), and 2.5 keeps its point. The stray writes stop the run with
// an error naming the routine, not with a crash later.
TEST(VoqSolveForeignFaultTest, ARoutineCannotChangeLaterResultsOrWriteOutsideItsText) {
  struct TCase {
    const char* Routine;
    int Status;
    const char* Out;
    const char* Err;  // after "Error 100: The external routine R of LIB"
  };
  const TCase cases[] = {
      {"UPWARD", 0, "v=2.5\nw=8.674E-19\ny=1.5\nz=0\n", ""},
      {"PREC53", 0, "v=2.5\nw=8.674E-19\ny=1.5\nz=0\n", ""},
      {"COMMA", 0, "v=2.5\nw=8.674E-19\ny=1.5\nz=0\n", ""},
      {"FLOOD", 2, "", " wrote past the end of its text of 256 characters.\n  line 2: y = FLOOD(1.5)\n"},
      {"BEFORE", 2, "", " wrote before the start of its text.\n  line 2: y = BEFORE(1.5)\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Routine);
    const fs::path work = TempPath(std::string("hostile_") + c.Routine);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = work / (std::string(c.Routine) + ".DLF");
    fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "MEDDLING.DLL", library);
    const fs::path equations = work / "eq.txt";
    std::ofstream(equations, std::ios::binary) << "$INCLUDE " << library.string() << "\r\ny = " << c.Routine
                                               << "(1.5)\r\nz = (1/3)*3 - 1\r\nw = (1 + 2^(-60)) - 1\r\nv = 2.5\r\n";
    const SolverRun run = RunIn(work, VOQ_SOLVE_BINARY, {equations.string()});
    EXPECT_EQ(run.status, c.Status) << run.err;
    EXPECT_EQ(run.out, c.Out);
    if (*c.Err == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err,
                std::string("Error 100: The external routine ") + c.Routine + " of " + library.string() + c.Err);
    }
    fs::remove_all(work);
  }
}

// The routines of the tests' library of unruly ones (tests/external/
// unruly.c), a copy named as its routine in work, with LingeringCopy's
// loop (Forever) for the runs that wait for a routine's thread.
fs::path UnrulyCopy(const fs::path& work, const std::string& routine) {
  const fs::path library = work / (routine + ".DLF");
  fs::copy_file(fs::path(VOQ_TEST_LIBRARY_DIR) / "UNRULY.DLL", library);
  return library;
}

const char* const kForever =
    "FUNCTION Forever(a)\r\n  x := a\r\n  REPEAT\r\n    x := x + 1\r\n  UNTIL x < 0\r\n  Forever := x\r\nEND\r\n";

// A signal whose default ends a process, raised by a routine inside its
// call (RAISE), sent to the process by a thread it left (LATEKILL), or
// raised on that thread (LATERAISE): the end requests (SIGHUP, SIGINT,
// which voq-solve takes as its Esc, SIGQUIT, SIGTERM), a trap, a refused
// system call, a write into the pipe of a helper that has ended (PIPE and
// LATEPIPE; SIGPIPE sent to the whole process is taken for voq-solve's own
// write into a closed pipe, as a pipeline's reader that stops early ends
// it). Each ended the run with its signal's status (129, 130, 131, 133, 141,
// 143, 159), nothing said, the document lost; each is rescued now, named,
// the document saved, status 2. SIGXFSZ, which voq-solve ignores, ends
// nothing. Every other signal of the kind takes the guard's one road (the
// guard's own tests try each). The runs go at once.
TEST(VoqSolveForeignFaultTest, ASignalARoutineRaisesOrLeavesIsRescued) {
  const struct {
    int Number;
    const char* Name;
  } kinds[] = {{SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGTRAP, "SIGTRAP"},
               {SIGPIPE, "SIGPIPE"}, {SIGTERM, "SIGTERM"}, {SIGSYS, "SIGSYS"},   {SIGXFSZ, "SIGXFSZ"}};
  struct TCase {
    std::string Routine;
    int X;
    std::string Err;  // after "voq-solve: "; "" for a run that ends well
  };
  std::vector<TCase> cases;
  const auto rescued = [](const std::string& what, const std::string& routine, bool late) {
    return late ? what + " reached the program after the external routine " + routine + " of @ had returned"
                : "the external routine " + routine + " of @ ended with " + what;
  };
  for (const auto& k : kinds) {
    const std::string what = "signal " + std::to_string(k.Number) + " (" + k.Name + ") sent within the program";
    const bool ignored = k.Number == SIGXFSZ;
    cases.push_back({"RAISE", k.Number, ignored ? "" : rescued(what, "RAISE", false)});
    cases.push_back({"LATERAISE", k.Number, ignored ? "" : rescued(what, "LATERAISE", true)});
    if (k.Number != SIGPIPE) cases.push_back({"LATEKILL", k.Number, ignored ? "" : rescued(what, "LATEKILL", true)});
  }
  const std::string pipe =
      "signal " + std::to_string(SIGPIPE) + " (SIGPIPE) from a write into a pipe nobody reads any more";
  cases.push_back({"PIPE", 0, rescued(pipe, "PIPE", false)});
  cases.push_back({"LATEPIPE", 0, rescued(pipe, "LATEPIPE", true)});
  std::vector<fs::path> folders;
  std::vector<pid_t> runs;
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& c = cases[i];
    const fs::path work = TempPath("unruly_" + std::to_string(i));
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = UnrulyCopy(work, c.Routine);
    // A late case loops once its routine returned, until its thread acts;
    // one that ends well runs to its end.
    const bool late = c.Routine.rfind("LATE", 0) == 0 && !c.Err.empty();
    std::ofstream(work / "eq.txt", std::ios::binary) << (late ? kForever : "") << "$INCLUDE " << library.string()
                                                     << "\r\nx = " << c.X << "\r\ny = " << c.Routine << "(x)\r\n"
                                                     << (late ? "z = Forever(y)\r\n" : "");
    folders.push_back(work);
    runs.push_back(StartIn(work, VOQ_SOLVE_BINARY, {"--time-limit", "60", (work / "eq.txt").string()}));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.Routine + "(" + std::to_string(c.X) + ")");
    const SolverRun run = Finish(folders[i], runs[i]);
    const std::string library = (folders[i] / (c.Routine + ".DLF")).string();
    if (c.Err.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, "x=" + std::to_string(c.X) + "\ny=" + std::to_string(c.X) + "\n");
      EXPECT_FALSE(fs::exists(folders[i] / "VOQERROR.VOQ"));
    } else {
      std::string err = "voq-solve: " + c.Err + "; the document was saved in VOQERROR.VOQ\n";
      err.replace(err.find('@'), 1, library);
      EXPECT_EQ(run.status, 2) << run.err;
      EXPECT_EQ(run.err, err);
      EXPECT_TRUE(fs::exists(folders[i] / "VOQERROR.VOQ"));
    }
    fs::remove_all(folders[i]);
  }
}

// A child a routine forks is none of voq-solve's: a failed exec's
// _exit(127), a child that returns into the program (it ran the whole
// solve again, printing the solution once more, and forked again on every
// call), exit(3), a crash, a child forked on a thread of the routine's.
// Each made a good run report a rescue per child and leave VOQERROR.VOQ,
// its child's end hidden from the routine; now the routine gets that end
// (as a shell gives it), the solution is printed once, and nothing is said
// or saved.
TEST(VoqSolveForeignFaultTest, ARoutinesChildIsLeftAlone) {
  const struct {
    const char* Routine;
    int End;
  } cases[] = {{"FORKEXEC", 127}, {"FORKRETURN", 0}, {"FORKEXIT", 3}, {"FORKCRASH", 128 + SIGSEGV}, {"FORKTHREAD", 0}};
  std::vector<fs::path> folders;
  std::vector<pid_t> runs;
  for (const auto& c : cases) {
    const fs::path work = TempPath(std::string("child_") + c.Routine);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = UnrulyCopy(work, c.Routine);
    std::ofstream(work / "eq.txt", std::ios::binary)
        << "$INCLUDE " << library.string() << "\r\nx = 2\r\ny = " << c.Routine << "(x)\r\n";
    folders.push_back(work);
    runs.push_back(StartIn(work, VOQ_SOLVE_BINARY, {(work / "eq.txt").string()}));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(cases[i].Routine);
    const SolverRun run = Finish(folders[i], runs[i], std::chrono::milliseconds(60000));
    EXPECT_FALSE(run.outlived);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "x=2\ny=" + std::to_string(cases[i].End) + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(fs::exists(folders[i] / "VOQERROR.VOQ"));
    fs::remove_all(folders[i]);
  }
}

#if !defined(VOQ_ADDRESS_SANITIZER)
// Under a limit of 1 GB on its address space (ulimit -v), a routine that
// takes the memory and keeps it leaves the run nothing to go on with: it
// is rescued as it returns, named, the document saved. One that frees what
// it took before it returns leaves a run that ends well.
TEST(VoqSolveForeignFaultTest, ARoutineThatTakesTheMemoryIsRescued) {
  constexpr rlim_t kLimit = rlim_t(1) << 30;
  std::vector<fs::path> folders;
  std::vector<pid_t> runs;
  for (const char* routine : {"GREEDY", "GREEDYFREE"}) {
    const fs::path work = TempPath(std::string("memory_") + routine);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path library = UnrulyCopy(work, routine);
    std::ofstream(work / "eq.txt", std::ios::binary)
        << "$INCLUDE " << library.string() << "\r\nx = 2\r\ny = " << routine << "(x)\r\nz = x + 1\r\n";
    folders.push_back(work);
    runs.push_back(StartIn(work, VOQ_SOLVE_BINARY, {(work / "eq.txt").string()}, kLimit));
  }
  const SolverRun greedy = Finish(folders[0], runs[0]);
  EXPECT_EQ(greedy.status, 2) << greedy.err;
  EXPECT_EQ(greedy.err, "voq-solve: the external routine GREEDY of " + (folders[0] / "GREEDY.DLF").string() +
                            " returned with nearly all the memory the program may use taken (less than " +
                            std::to_string(voq::kMemoryRoomMegabytes) +
                            " MB left); the document was saved in VOQERROR.VOQ\n");
  EXPECT_TRUE(fs::exists(folders[0] / "VOQERROR.VOQ"));
  const SolverRun freeing = Finish(folders[1], runs[1]);
  EXPECT_EQ(freeing.status, 0) << freeing.err;
  EXPECT_NE(freeing.out.find("z=3\n"), std::string::npos) << freeing.out;
  for (const fs::path& folder : folders) fs::remove_all(folder);
}
#endif

}  // namespace
