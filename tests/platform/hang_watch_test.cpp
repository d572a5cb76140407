// The test programs' watch for a hung test: a test that never ends stops
// its binary, failed, with the test's name and a stack, long before the
// whole binary's timeout.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace voq {
namespace {

TEST(HangWatch, AHungTestIsNamedAndStopsItsBinary) {
  if (std::getenv("VOQ_HANG_WATCH_CHILD") != nullptr) {
    // Waits far longer than the watch allows; should the watch not come,
    // the child passes and the test below fails on its exit status.
    for (int i = 0; i < 60; ++i) ::sleep(1);
    return;
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "VOQ_HANG_WATCH_CHILD=1 VOQ_TEST_HANG_SECONDS=1 '" + self +
                              "' --gtest_filter=HangWatch.AHungTestIsNamedAndStopsItsBinary 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char block[4096];
  for (size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) output.append(block, n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 3) << output;
  const std::string named = "[  HUNG    ] HangWatch.AHungTestIsNamedAndStopsItsBinary ran over 1 s";
  const size_t at = output.find(named);
  ASSERT_NE(at, std::string::npos) << output;
  // The stack follows: its frames name the test program or the test's
  // source.
  const std::string stack = output.substr(at + named.size());
  EXPECT_TRUE(stack.find(std::filesystem::path(self).filename().string()) != std::string::npos ||
              stack.find("hang_watch_test") != std::string::npos)
      << output;
}

}  // namespace
}  // namespace voq
