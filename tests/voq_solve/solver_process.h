#pragma once
// Runs the voq-solve binary as a user would (no shell, no input) and keeps
// what it printed, for the tests of the headless front end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace voq::testing {

struct SolverRun {
  int status = -1;  // the exit status, -1 when the program did not exit
  std::string out;
  std::string err;
  // Still running at the test's own limit, and killed there.
  bool outlived = false;
};

// Waits for the child for at most limit. One that outlives it is killed
// with its process group (whatever it started), so that the test fails at
// its own limit rather than hang, and no child spins on after the test.
// The exit status, -1 when the child did not exit.
inline int WaitWithin(pid_t pid, std::chrono::milliseconds limit, bool& outlived) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int raw = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  outlived = true;
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &raw, 0);
  return -1;
}

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Temporary files carry the process id: ctest runs the tests as separate
// processes side by side.
inline std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "voq_solve_" + std::to_string(::getpid()) + "_" + name;
}

// Writes content to the temporary file name and returns its path.
inline std::string WriteTempFile(const std::string& name, const std::string& content) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Whether process pid catches SIGINT yet: its "SigCgt:" mask in
// /proc/<pid>/status, a hexadecimal set with bit n - 1 for signal n.
inline bool CatchesInterrupt(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (SIGINT - 1)) & 1u;
  }
  return false;
}

// Waits for the child; with interruptAfterMs > 0 it first sends Ctrl+C's
// SIGINT after that time, and a child still running 10 s later is killed
// (status -1) rather than left to hang the test. On a loaded machine (or
// under a sanitizer) the child may not have reached its handler by then:
// the signal waits until it catches SIGINT, for at most 10 s, so that the
// default action cannot end it instead.
inline int WaitForVoqSolve(pid_t pid, int interruptAfterMs) {
  int raw = 0;
  if (interruptAfterMs <= 0) return ::waitpid(pid, &raw, 0) == pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::this_thread::sleep_for(std::chrono::milliseconds(interruptAfterMs));
  for (int waited = 0; waited < 1000 && !CatchesInterrupt(pid); ++waited) {
    if (::waitpid(pid, &raw, WNOHANG) == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGINT);
  for (int waited = 0; waited < 1000; ++waited) {
    const pid_t done = ::waitpid(pid, &raw, WNOHANG);
    if (done == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (done < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &raw, 0);
  return -1;
}

// Runs binary (a copy of voq-solve, say) with the arguments, in a process
// group of its own. With a limit the run is waited for that long at most
// (WaitWithin).
inline SolverRun RunSolverBinary(const std::string& binary, const std::vector<std::string>& arguments,
                                 int interruptAfterMs = 0,
                                 std::chrono::milliseconds limit = std::chrono::milliseconds::zero()) {
  const std::string outPath = TempPath("run.out");
  const std::string errPath = TempPath("run.err");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  SolverRun run;
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    ::setpgid(0, 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  // Either side may come first: the group exists before the parent kills it.
  ::setpgid(pid, pid);
  run.status = limit > std::chrono::milliseconds::zero() ? WaitWithin(pid, limit, run.outlived)
                                                         : WaitForVoqSolve(pid, interruptAfterMs);
  run.out = ReadFileText(outPath);
  run.err = ReadFileText(errPath);
  return run;
}

inline SolverRun RunVoqSolve(const std::vector<std::string>& arguments, int interruptAfterMs = 0) {
  return RunSolverBinary(VOQ_SOLVE_BINARY, arguments, interruptAfterMs);
}

// voq-solve waited for at most limit (WaitWithin).
inline SolverRun RunVoqSolveWithin(std::chrono::milliseconds limit, const std::vector<std::string>& arguments) {
  return RunSolverBinary(VOQ_SOLVE_BINARY, arguments, 0, limit);
}

// The value of name in voq-solve's "name=value" lines; NaN when absent.
inline double ValueIn(const std::string& out, const std::string& name) {
  const std::string key = "\n" + name + "=";
  const std::string text = "\n" + out;
  const size_t at = text.find(key);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

// Every value of voq-solve's "name=value" lines, by name as printed. A value
// that is no number reads as 0.
inline std::map<std::string, long double> PrintedValues(const std::string& out) {
  std::map<std::string, long double> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    values[line.substr(0, eq)] = std::strtold(line.c_str() + eq + 1, nullptr);
  }
  return values;
}

// The second column of a table run's lines below their header, a value a
// row; a row without one reads as NaN.
inline std::vector<long double> SecondColumn(const std::string& out) {
  std::vector<long double> column;
  std::istringstream lines(out);
  std::string line;
  if (!std::getline(lines, line)) return column;
  while (std::getline(lines, line)) {
    const size_t comma = line.find(',');
    column.push_back(comma == std::string::npos ? std::nanl("") : std::strtold(line.c_str() + comma + 1, nullptr));
  }
  return column;
}

// x with a double's 17 significant digits, as a test writes a value into a
// document or a table's column.
inline std::string DoubleText(long double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17Lg", x);
  return text;
}

}  // namespace voq::testing
