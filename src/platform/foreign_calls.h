#pragma once
// Calls into code this program did not build: the routines of user
// libraries, the external property library, and the start-up code a shared
// object runs while it loads. Such code may crash (a segmentation fault, a
// bus error, an arithmetic fault, an illegal instruction, an abort) or end the process itself with
// exit(). Neither may end the program without a word and lose the user's
// document. While a foreign call runs, those faults and an exit() are caught
// and given to the front end's rescue, which saves the document to its
// recovery file, names the library and the routine, and ends the program
// with a failure status. Going on after a fault in foreign code is never
// safe: its memory, and the program's, may be damaged. A call that returns
// leaves nothing of the process's changed that every later calculation
// depends on: the signal handling, the floating-point modes and the locale
// are put back as they were.
//
// What a routine leaves behind to act later is met too. A timer it armed
// (alarm, setitimer, timer_create of any signal or notification) is
// cancelled when its call returns; a signal disposition it changed is put
// back; an exit handler it registers (atexit, on_exit) runs under the guard
// when the program ends (RunForeignExitHandlers), or when its library is
// let go, and one for quick_exit never (the program never calls it). What
// cannot be stopped when the call returns, a thread of the routine's that
// keeps running and later arms a timer, sends a signal, calls exit or
// crashes, is met by the last line of defence: the signals that would end
// the program by default are caught from the first foreign call on, and
// such a signal, exit or crash outside any call (a late one) is rescued as
// a crash inside a call is, on the program's own thread: the document
// saved, the last routine called named, a failure status. On a program
// with an event loop (DeferLateRescues) that rescue runs from the loop, so
// its report may wait in a box for the person at the display.
//
// A child process the routine forks is none of the program's: there the
// guard stands aside (a fault, a signal or an exit ends the child as it
// would without the guard, nothing saved, nothing reported), and a child
// that returns from the call into the program ends at once instead of
// running on as a second copy of it. A routine that returns having taken
// the memory the program needs to go on (foreign_memory_room.h) is rescued
// as it returns, before a later step fails for want of it.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <type_traits>

namespace voq {

// Where a fault met foreign code.
enum class TForeignStage {
  Call,         // a routine's call, or a library's start-up code while it loads
  ExitHandler,  // an exit handler a routine registered, run as the program or its library ends
  Unload,       // a library's own code while the program lets it go
  Late,         // outside any call: something a routine left behind (a thread, a timer)
};

// What went wrong inside a foreign call.
struct TForeignFault {
  std::string Library;  // the shared object's file
  std::string Routine;  // the routine's name; "" while the library loads
  int Signal = 0;       // the signal caught; 0 for an exit()
  int ExitStatus = 0;   // the status the foreign code gave exit(), _exit() or quick_exit(); -1 when unknown
  // The call is still under way on its own thread (it kept the watchdog's
  // signal blocked): the rescue runs on the watchdog's thread, so the report
  // may not use the windows of the thread the call holds.
  bool CallStillRunning = false;
  // The rescue runs inside a signal handler on the program's thread,
  // wherever that thread was stopped: the report may not wait there.
  bool InSignalHandler = false;
  // The routine returned having taken the memory the program needs to go
  // on (less than kMemoryRoomMegabytes left).
  bool MemoryTaken = false;
  TForeignStage Stage = TForeignStage::Call;
  // Where a signal that is no fault came from: "from a timer", "sent within
  // the program", "from another process (123)", "from the system"; ""
  // for a fault, and for the watchdog's SIGALRM. For a late one Library and
  // Routine name the last routine called (a late exit: the library whose
  // code asked for it).
  std::string Origin;
};

// "a segmentation fault", "an exit with status 0", "a call of quick_exit"
// (its status unknown), "signal 10 (USR1)", ...
std::string ForeignFaultText(const TForeignFault& fault);
// What happened, as a sentence without its capital and full stop: "the
// external routine R of L ended with a segmentation fault", or, for a
// call the watchdog ended (Signal SIGALRM), "... did not return within the
// calculation's time limit"; for a late one "signal 14 (ALRM) from a timer
// reached the program after the external routine R of L had returned".
std::string ForeignFaultSentence(const TForeignFault& fault);
// "the external routine TWICE of /lib/TWICE.DLF", "the external library
// /lib/X.DLL while it loaded", "the exit handler that the external routine
// R of L registered".
std::string ForeignCallName(const TForeignFault& fault);

// The front end's rescue. Save writes the recovery file; it runs under a
// watchdog, because the fault may have left a lock taken that the save
// then waits for for ever. Report tells the user and ends the process;
// when it returns, the process ends with kForeignFaultExitCode. Both run in
// the program's own frames once the fault is caught (for an exit(), inside
// exit()).
struct TForeignFaultRescue {
  bool (*Save)(const TForeignFault& fault) = nullptr;
  void (*Report)(const TForeignFault& fault, bool saved) = nullptr;
  // The status the process ends with where the front end's report cannot
  // run (the program is past its end, its document and windows gone).
  int EndStatus = 4;
};
// An empty record puts the default back: nothing saved, one line on stderr.
// The thread that installs a rescue is the program's own: a late signal or
// exit met on another thread is rescued there.
void SetForeignFaultRescue(const TForeignFaultRescue& rescue);

// A program with an event loop on its own thread (the desktop program)
// has a late event rescued from that loop, where the report may show its
// box and wait for a person, rather than from a signal handler wherever the
// thread was stopped. Returns a descriptor that becomes readable when a
// late event waits (-1 when none could be made: the rescue stays in the
// handler); the loop then calls RescueWaitingLateEvent. A loop that does
// not get there within kLateRescueWaitSeconds (its thread busy or stuck)
// is rescued from a thread of the guard's own, its report on stderr.
int DeferLateRescues();
inline constexpr unsigned kLateRescueWaitSeconds = 5;
// On the program's thread, from its event loop: the rescue of the late
// event that waits (it ends the process); returns at once when none does.
void RescueWaitingLateEvent();

// For a handler of the program's own that takes a signal the guard would
// otherwise catch (Ctrl+C in voq-solve, the end signals while the desktop
// program serves clients): a signal raised within the program once foreign
// code has run is a routine's, or something it left behind sent it, and
// the guard rescues it (a call of the thread under way is left as a fault
// leaves it). False, and nothing done, for a request from outside
// (SignalFromOutside) and before any foreign call: the handler goes on with
// its own meaning then. May not return when true.
bool PassSignalToForeignGuard(int signal, siginfo_t* info, void* context);

inline constexpr int kForeignFaultExitCode = 4;
// Seconds the save may take before the watchdog ends the program.
inline constexpr unsigned kForeignRescueSeconds = 20;
// Seconds an exit handler of a routine's may take before it is ended as a
// routine that never returns is.
inline constexpr unsigned kExitHandlerSeconds = 5;

// Runs the exit handlers routines registered (atexit, __cxa_atexit,
// on_exit, the last first), each a guarded call under a watchdog of
// kExitHandlerSeconds: the front end calls it at its end, its output
// written and its document still there, so a handler that crashes, ends
// the process itself (with a status of its choice) or never returns is
// rescued as a routine is, and cannot decide how the program ends. status
// is the one the program ends with (on_exit's handlers are given it).
void RunForeignExitHandlers(int status);

// The watchdog of a calculation with a time limit. The limit itself is
// met where the engine polls (the abort poll); a
// foreign routine that never returns polls nothing. Armed, the watchdog
// ends such a call a given number of seconds later through the rescue, as
// if it had crashed: the document saved, the routine named, the process
// ended. Outside a foreign call it writes Line to stderr and ends the
// process with ExitCode when EndOutsideForeignCall is set (a run nobody
// watches, where a loop that polls nothing would run for ever); else it
// looks again every second until it is disarmed (the user, who can answer
// a box that takes longer, is not cut off).
//
// A thread of its own keeps the time, so nothing a routine does to its
// signals or timers (blocking or ignoring SIGALRM, alarm(0), setitimer)
// puts the deadline off. At the deadline that thread puts the handler of
// SIGALRM back and sends the signal to the watched thread, which leaves
// the call as a fault leaves it (the box of a person's program shows on
// the thread that owns the windows). A routine that keeps the signal
// blocked does not take it: kWatchdogSignalSeconds later the watchdog's
// thread rescues on its own (TForeignFault::CallStillRunning), the routine
// left running until the process ends.
struct TCalculationWatchdog {
  std::string Line;
  int ExitCode = 2;
  bool EndOutsideForeignCall = false;
};
// The front end's choice, once; an empty record puts the default back.
void SetCalculationWatchdog(const TCalculationWatchdog& watchdog);
// Arms the watchdog to go off seconds from now on the calling thread;
// 0 disarms it.
void ArmCalculationWatchdog(unsigned seconds);
// A box waits for its person (a message box, a question, a modal dialog):
// the time until the answer is the person's, not the calculation's. While
// any box waits the watchdog ends nothing, and when the last one goes its
// deadline moves on by the time they waited, so a program nobody follows
// on the screen (/HIDE) is never ended behind a box that waits for an
// answer. Holds nest; each is released once.
void HoldCalculationWatchdog();
void ReleaseCalculationWatchdog();
// Whether a box holds the watchdog now.
bool CalculationWatchdogHeld();
// Arms the watchdog for seconds from now on the calling thread for the
// scope's length, unless an earlier deadline of this thread's is in force,
// and puts what was in force back at its end (an exit handler run while a
// command's deadline holds).
class TWatchdogScope {
 public:
  explicit TWatchdogScope(unsigned seconds);
  ~TWatchdogScope();
  TWatchdogScope(const TWatchdogScope&) = delete;
  TWatchdogScope& operator=(const TWatchdogScope&) = delete;

 private:
  bool changed_ = false;
  bool wasArmed_ = false;
  std::chrono::steady_clock::time_point deadline_{};
  pthread_t thread_{};
};
// The seconds a calculation has after its limit to reach a poll and wind
// down before the watchdog ends it.
inline constexpr unsigned kWatchdogGraceSeconds = 3;
// The seconds the watched thread has to take the watchdog's signal before
// the watchdog's thread rescues without it.
inline constexpr unsigned kWatchdogSignalSeconds = 1;

// Where a foreign call goes. The texts must outlive the call.
struct TForeignCallSite {
  const std::string& Library;
  const std::string& Routine;
  // The folder that was current before the library's own was made current
  // for the call: the rescue runs there, so the recovery file goes where
  // the user works ("" leaves the current folder).
  const std::string& UserDirectory;
  TForeignStage Stage = TForeignStage::Call;
  // The caller asks ForeignCallLeftAtDeadline after the call and takes
  // nothing of a call that was left: the watchdog may leave it
  // (TLeaveOverdueCallsScope).
  bool MayBeLeft = false;
};

// Where the program serves others while a command runs (a data-exchange
// client's command), a call the watchdog finds under way at the command's
// deadline ends that command, not the program: the call is left as a fault
// leaves it, everything it changed put back as when a call returns, and
// its caller ends the calculation at the deadline (error 50), as the abort
// poll would. It is left only from code of its own library (or another
// that takes no lock of the program's): never from inside the C library,
// the dynamic loader, the C++ library or the program's own code, whose
// locks a call left there would keep taken for ever. The watchdog's signal
// comes again every kOverdueCallTryMilliseconds while the call is in such
// code; a call still there, or one that keeps the signal blocked, after
// kWatchdogSignalSeconds is rescued as before, which ends the program. For
// the scope's length, on the thread that makes the calls; only calls of a
// site with MayBeLeft.
class TLeaveOverdueCallsScope {
 public:
  TLeaveOverdueCallsScope();
  ~TLeaveOverdueCallsScope();
  TLeaveOverdueCallsScope(const TLeaveOverdueCallsScope&) = delete;
  TLeaveOverdueCallsScope& operator=(const TLeaveOverdueCallsScope&) = delete;

 private:
  bool previous_;
};
inline constexpr int kOverdueCallTryMilliseconds = 20;
// Whether the last foreign call on this thread was left at its deadline
// (it did not return), or returned only after the watchdog's signal met it
// there (woken from a sleep or a wait in the C library): it outlived its
// command, and nothing it wrote is an answer.
bool ForeignCallLeftAtDeadline();

// Makes the library's calls of exit(), _exit(), _Exit() and quick_exit(),
// and of what leaves something behind (timer_create, timer_settime,
// timer_delete; signal, sigaction, sysv_signal; atexit, __cxa_atexit,
// on_exit, at_quick_exit, __cxa_at_quick_exit), through its own tables of
// imported routines, reach the guard. Inside a guarded call, and on a
// thread of the library's own while a call of the watched thread runs, an
// exit ends the program through the rescue, naming the status; outside
// any call it is a late one, rescued on the program's thread. Where the
// process ends at once no handler of the program would run, and the user
// would be told nothing; a thread the routine started is no foreign call
// of its own. Calls that do not go through the library's tables (a library
// it loads itself, a pointer from dlsym) are not reached. handle is
// dlopen's.
void GuardLibraryImports(void* handle);

// Lets go of a library a routine came from: the exit handlers its routines
// registered run first, as their registration asked, then its own end
// code, both guarded. handle is dlopen's.
void ReleaseGuardedLibrary(void* handle);

// Runs call(context) with the guards armed. A C++ exception from the call
// passes through to the caller. True when the routine returned with a
// timer of its own armed (alarm(), setitimer(), timer_create()) or the
// signal of one pending: each is cancelled, since the signal would end the
// program after the call, and the caller tells the user
// (ForeignTimerWarning).
bool RunForeignCall(const TForeignCallSite& site, void (*call)(void*), void* context);

template <typename F>
bool CallForeign(const TForeignCallSite& site, F&& f) {
  using Callable = std::remove_reference_t<F>;
  return RunForeignCall(site, [](void* c) { (*static_cast<Callable*>(c))(); }, static_cast<void*>(&f));
}

// "The external routine R of L returned with a timer of its own still
// armed ...; it was cancelled, ..." for the warnings list.
std::string ForeignTimerWarning(const std::string& routine, const std::string& library);

}  // namespace voq
