#pragma once
// Where a run of the windows' test binary writes what its tests leave to be
// looked at (window pictures, reports, distributable programs): a folder
// of the run's own under the build's test_output, named by its process, so
// that two runs of the binary at once (ctest's processes, a developer's
// run beside them) never write the same file. The folder is removed when
// the process ends; VOQ_KEEP_TEST_OUTPUT keeps it for a look at the
// pictures (VOQ_PNG_COPY_DIR copies the shell's pictures elsewhere too).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace voq::testing {

// The run's folder, by the process that asks: a process forked from the
// run (and ending through exit) names a folder of its own, which it never
// made, and so never removes the run's.
inline std::filesystem::path TestRunOutputPath() {
  return std::filesystem::path(VOQ_TEST_OUTPUT_ROOT) / ("run_" + std::to_string(::getpid()));
}

// The run's folder, made at the first call, its removal at the process's
// end registered then.
inline const std::filesystem::path& TestRunOutputFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path path = TestRunOutputPath();
    std::filesystem::create_directories(path);
    if (std::getenv("VOQ_KEEP_TEST_OUTPUT") == nullptr) {
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(TestRunOutputPath(), ignored);
      });
    }
    return path;
  }();
  return folder;
}

// A folder of the run's own for one concern, made if need be.
inline std::filesystem::path TestOutputFolder(const std::string& name) {
  const std::filesystem::path folder = TestRunOutputFolder() / name;
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace voq::testing
