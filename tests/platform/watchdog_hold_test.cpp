// A box that waits for its person holds the calculation watchdog. A program
// nobody follows on the screen (voq /HIDE) ends a little after its
// command's deadline when a loop polls nothing; it never ends while a box
// waits for an answer, and the time the box waited is added to the
// deadline. Each case runs in a child process of its own, at once, which
// the watchdog ends with its line and status; the children print what
// they lived to see.
#include "platform/foreign_calls.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace voq {
namespace {

constexpr int kEndedStatus = 7;
const std::string kEndedLine = "watchdog: the command did not stop in time\n";

void Say(const char* text) {
  const ssize_t written = ::write(STDOUT_FILENO, text, std::char_traits<char>::length(text));
  (void)written;
}

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TEST(WatchdogHoldTest, NoProgramEndsWhileABoxWaits) {
  struct TCase {
    const char* What;
    void (*Body)();
    // What the child said before the watchdog ended it.
    const char* Said;
  };
  // The deadline is 1 s from the arming; the boxes wait 2 s past it.
  const TCase cases[] = {
      {"no box: the deadline ends the loop", [] {
         ArmCalculationWatchdog(1);
         Sleep(4000);
         Say("outlived the deadline\n");
       },
       ""},
      {"a box waits through the deadline", [] {
         ArmCalculationWatchdog(1);
         HoldCalculationWatchdog();
         Sleep(3000);
         Say(CalculationWatchdogHeld() ? "held, " : "not held, ");
         Say("answered after the deadline\n");
         ReleaseCalculationWatchdog();
         // The time the box waited is the calculation's again: about 1 s
         // before the box, and no more than its grace.
         Sleep(60000);
         Say("never ended\n");
       },
       "held, answered after the deadline\n"},
      {"a box over a box", [] {
         ArmCalculationWatchdog(1);
         HoldCalculationWatchdog();
         HoldCalculationWatchdog();
         Sleep(2000);
         ReleaseCalculationWatchdog();
         Sleep(1500);
         Say(CalculationWatchdogHeld() ? "the first still waits\n" : "let go with a box up\n");
         ReleaseCalculationWatchdog();
         Say(CalculationWatchdogHeld() ? "still held\n" : "let go\n");
         Sleep(60000);
         Say("never ended\n");
       },
       "the first still waits\nlet go\n"},
      {"a box before any calculation", [] {
         HoldCalculationWatchdog();
         ReleaseCalculationWatchdog();
         ArmCalculationWatchdog(1);
         Sleep(4000);
         Say("outlived the deadline\n");
       },
       ""},
  };
  struct TChild {
    pid_t Pid = -1;
    int Out = -1;
    int Err = -1;
  };
  std::vector<TChild> children;
  for (const TCase& c : cases) {
    int out[2];
    int err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      ::close(out[0]);
      ::close(err[0]);
      SetCalculationWatchdog(TCalculationWatchdog{kEndedLine, kEndedStatus, true});
      c.Body();
      std::_Exit(0);
    }
    ::close(out[1]);
    ::close(err[1]);
    children.push_back(TChild{pid, out[0], err[0]});
  }
  const auto readAll = [](int fd) {
    std::string text;
    char block[512];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) text.append(block, size_t(n));
    ::close(fd);
    return text;
  };
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(cases[i].What);
    const std::string said = readAll(children[i].Out);
    const std::string errors = readAll(children[i].Err);
    int status = 0;
    ASSERT_EQ(::waitpid(children[i].Pid, &status, 0), children[i].Pid);
    ASSERT_TRUE(WIFEXITED(status)) << said << errors;
    EXPECT_EQ(WEXITSTATUS(status), kEndedStatus) << said << errors;
    EXPECT_EQ(errors, kEndedLine);
    EXPECT_EQ(said, cases[i].Said);
  }
}

}  // namespace
}  // namespace voq
