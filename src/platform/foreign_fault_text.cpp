// The words of a fault a foreign call met, for the error that reports it.
#include <signal.h>
#include <string.h>

#include <string>

#include "platform/foreign_calls.h"
#include "platform/foreign_guard_state.h"
#include "platform/foreign_memory_room.h"

namespace voq {

// MemoryTaken is tested before the signal, because such a record may leave Signal and ExitStatus
// at 0 and would otherwise read as "an exit with status 0".
std::string ForeignFaultText(const TForeignFault& fault) {
  if (fault.MemoryTaken) return "the memory taken";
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
    default: {
      std::string name;
      // SIGRTMIN and SIGRTMAX are found at run time in glibc, so a range test stands here instead
      // of case labels. With SIGRTMIN at 34, signal 36 gives "signal 36 (SIGRTMIN+2)" and 34
      // itself "signal 34 (SIGRTMIN)". A number sigabbrev_np has no abbreviation for leaves name
      // empty, and the number stands alone.
      if (fault.Signal >= SIGRTMIN && fault.Signal <= SIGRTMAX) {
        name = "SIGRTMIN" + (fault.Signal > SIGRTMIN ? "+" + std::to_string(fault.Signal - SIGRTMIN) : std::string());
      } else if (const char* abbreviation = ::sigabbrev_np(fault.Signal)) {
        name = std::string("SIG") + abbreviation;
      }
      return "signal " + std::to_string(fault.Signal) + (name.empty() ? std::string() : " (" + name + ")");
    }
  }
}

// The late stage comes first and returns on every path: no call is under way to be the subject,
// and a late SIGALRM must not reach the watchdog's wording below.
std::string ForeignFaultSentence(const TForeignFault& fault) {
  if (fault.Stage == TForeignStage::Late) {
    std::string after;
    if (!fault.Routine.empty()) {
      after = " after the external routine " + fault.Routine + " of " + fault.Library + " had returned";
    } else if (!fault.Library.empty()) {
      after = " after the external library " + fault.Library + " was loaded";
    }
    // A late exit makes the library the subject, so the routine is named at the end and the text
    // in after is not used. An unknown library shows as "?".
    if (fault.Signal == 0) {
      return "the external library " + (fault.Library.empty() ? std::string("?") : fault.Library) + " asked for " +
             ForeignFaultText(fault) + " from a thread of its own" +
             (fault.Routine.empty() ? std::string() : " after its routine " + fault.Routine + " had returned");
    }
    // A fault of another thread's own (a routine's thread crashed); a fault's
    // signal that was sent has its origin.
    for (const int signal : kFaultSignals) {
      if (fault.Signal == signal && fault.Origin.empty())
        return ForeignFaultText(fault) + " on another thread of the program" + after;
    }
    const std::string origin = fault.Origin.empty() ? std::string() : " " + fault.Origin;
    return ForeignFaultText(fault) + origin + " reached the program" + after;
  }
  if (fault.MemoryTaken)
    return ForeignCallName(fault) + " returned with nearly all the memory the program may use taken (less than " +
           std::to_string(kMemoryRoomMegabytes) + " MB left)";
  // SIGALRM from nowhere in particular is the watchdog's.
  if (fault.Signal == SIGALRM && fault.Origin.empty()) {
    // An exit handler has its own fixed limit, so with kExitHandlerSeconds at 5 the text ends "did
    // not return within 5 s".
    if (fault.Stage == TForeignStage::ExitHandler)
      return ForeignCallName(fault) + " did not return within " + std::to_string(kExitHandlerSeconds) + " s";
    return ForeignCallName(fault) + " did not return within the calculation's time limit";
  }
  // A SIGALRM with an origin comes through to here and reads "ended with signal 14 (SIGALRM) from
  // a timer", not as a missed time limit.
  const std::string origin = fault.Origin.empty() ? std::string() : " " + fault.Origin;
  return ForeignCallName(fault) + " ended with " + ForeignFaultText(fault) + origin;
}

// Unlike the fragments above, this is finished text with its capital and full stops, so a caller
// need not wrap it in a sentence.
std::string ForeignTimerWarning(const std::string& routine, const std::string& library) {
  return "The external routine " + routine + " of " + library +
         " returned with a timer of its own still armed, or the signal of one waiting (alarm, setitimer or "
         "timer_create). The timer was cancelled: its signal would have ended the program.";
}

// An empty Routine stands for the library's start-up code, except in an exit handler, where only
// the library is then named. The switch lists each stage and has no default, so a compiler can
// warn when a new stage is added without its words.
std::string ForeignCallName(const TForeignFault& fault) {
  switch (fault.Stage) {
    case TForeignStage::ExitHandler:
      if (fault.Routine.empty()) return "an exit handler of the external library " + fault.Library;
      return "the exit handler that the external routine " + fault.Routine + " of " + fault.Library + " registered";
    case TForeignStage::Unload:
      return "the external library " + fault.Library + " while it was let go";
    case TForeignStage::Call:
    case TForeignStage::Late:
      break;
  }
  if (fault.Routine.empty()) return "the external library " + fault.Library + " while it loaded";
  return "the external routine " + fault.Routine + " of " + fault.Library;
}

}  // namespace voq
