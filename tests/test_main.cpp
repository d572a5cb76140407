// The test programs start the engine as the front ends do: a scripted
// platform (alerts answered by their default button, recorded) and a host
// without windows. Every test then begins from the engine's start state,
// whether or not it has a fixture, so no test depends on what an earlier one
// left behind (the binaries also run shuffled in one process).
#include <gtest/gtest.h>

#include <execinfo.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "assembly/engine_assembly.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"
#include "session/engine.h"

namespace {

class EngineResetListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& /*info*/) override { voq::ResetEngineState(); }
};

// Each test program works in a temporary folder of its own, removed when
// it ends: the tests write their inputs and the programs' outputs under the
// temporary folder and a full run would otherwise leave thousands of files
// in /tmp. Child processes inherit it through TMPDIR. The name has no
// "f": print tests find file names in the text pdftotext reads back, and a
// font that sets "ff", "fi" or "fl" as one glyph garbles that text.
std::string MakeOwnTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  const std::string stem = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/voq_tests_";
  std::string pattern;
  for (int attempt = 0; attempt < 100; ++attempt) {
    pattern = stem + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    if (pattern.find('f', stem.size()) == std::string::npos || attempt == 99) break;
    ::rmdir(pattern.c_str());
  }
  ::setenv("TMPDIR", pattern.c_str(), 1);
  ::setenv("TEST_TMPDIR", pattern.c_str(), 1);
  return pattern;
}

// The sanitizer runtime's symbolising stack printer, where the binary has
// one.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

// A test that runs far past any test's time has hung: a dialog nobody will
// answer, a wait without end. Left alone, only ctest's timeout of the whole
// binary ends it, much later and naming nothing. A timer of the main thread
// runs with each test instead: when it fires, the test's name and the main
// thread's stack are printed and the binary stops, failed.
// VOQ_TEST_HANG_SECONDS sets the limit (0: none, e.g. under a debugger).
class HangWatch : public ::testing::EmptyTestEventListener {
 public:
  explicit HangWatch(int seconds) : seconds_(seconds) {
    if (seconds_ <= 0) return;
    struct sigaction action {};
    action.sa_handler = &HangWatch::Fired;
    sigemptyset(&action.sa_mask);
    // A real-time signal: not one the engine or the sanitizers use.
    const int signal = SIGRTMIN + 5;
    sigaction(signal, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = signal;
    event._sigev_un._tid = pid_t(::syscall(SYS_gettid));
    armed_ = ::timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
  }

 private:
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::snprintf(Line(), kLineSize, "\n[  HUNG    ] %s.%s ran over %d s; the main thread's stack:\n",
                  info.test_suite_name(), info.name(), seconds_);
    Set(seconds_);
  }
  void OnTestEnd(const ::testing::TestInfo& /*info*/) override { Set(0); }

  void Set(int seconds) {
    if (!armed_) return;
    itimerspec when{};
    when.it_value.tv_sec = seconds;
    ::timer_settime(timer_, 0, &when, nullptr);
  }

  static constexpr size_t kLineSize = 512;
  static char* Line() {
    static char line[kLineSize] = {};
    return line;
  }

  static void Fired(int /*signal*/) {
    const char* line = Line();
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
    if (__sanitizer_print_stack_trace != nullptr) {
      __sanitizer_print_stack_trace();
    } else {
      void* frames[64];
      backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    }
    ::_exit(3);
  }

  int seconds_;
  bool armed_ = false;
  timer_t timer_{};
};

int HangSeconds() {
  const char* text = std::getenv("VOQ_TEST_HANG_SECONDS");
  return text != nullptr && text[0] != '\0' ? std::atoi(text) : 300;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string temporaryFolder = MakeOwnTemporaryFolder();
  ::testing::InitGoogleTest(&argc, argv);
  static voq::ScriptedPlatform platform;
  static voq::QuietHostWindows windows;
  // Tests choose the locale language they need; the machine's must not
  // change the texts they expect.
  voq::THost host = windows.Record(platform);
  host.LocaleLanguage = [] { return std::string("ENU"); };
  // The same engine as every front end: the layers above the session layer
  // join the engine reset.
  std::string missing;
  if (!voq::AssembleEngine(host, &missing)) {
    if (missing.empty()) {
      std::fprintf(stderr, "the engine did not start: no VOQ.DFT beside the test program?\n");
    } else {
      std::fprintf(stderr, "test host lacks the %s\n", missing.c_str());
    }
    return 2;
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new EngineResetListener);
  ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch(HangSeconds()));
  const int result = RUN_ALL_TESTS();
  // Module units live only in ProgramUnitList, whose storage goes with the
  // static destructors: released here, the sanitizer build's leak check at
  // exit reports only records the engine really lost.
  voq::ResetEngineState();
  if (!temporaryFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temporaryFolder, ignored);
  }
  return result;
}
