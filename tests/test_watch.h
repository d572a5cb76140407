#pragma once
// A deadline test's own limit. The calculation it times runs in a child
// process that the test waits for at most that long and kills when it
// outlives it: a deadline handed to nobody then fails the test at its
// limit, instead of spinning on to the test runner's timeout. The child
// reports what the test checks as a line of text through a pipe.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace voq::testing {

struct TWatchedRun {
  bool Outlived = false;  // still running at the limit, and killed there
  bool Ended = false;     // the child ended by itself with status 0
  std::string Report;     // what the child's body returned
};

inline TWatchedRun RunWithin(std::chrono::seconds limit, const std::function<std::string()>& body) {
  TWatchedRun run;
  int ends[2];
  if (::pipe(ends) != 0) return run;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return run;
  }
  if (pid == 0) {
    ::close(ends[0]);
    const std::string report = body();
    size_t written = 0;
    while (written < report.size()) {
      const ssize_t n = ::write(ends[1], report.data() + written, report.size() - written);
      if (n <= 0) break;
      written += size_t(n);
    }
    ::_exit(written == report.size() ? 0 : 1);
  }
  ::close(ends[1]);
  const auto end = std::chrono::steady_clock::now() + limit;
  int raw = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) {
      run.Ended = WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
      break;
    }
    if (done < 0) break;
    if (std::chrono::steady_clock::now() >= end) {
      run.Outlived = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) run.Report.append(buffer, size_t(n));
  ::close(ends[0]);
  return run;
}

}  // namespace voq::testing
