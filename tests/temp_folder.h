#pragma once
// A fresh temporary folder for one test, for the tests of every binary that
// write files (a program folder, a document beside its pictures).
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace voq::testing {

// A per-process temporary folder for one test (removed by the caller).
inline std::string MakeTempFolder(const std::string& stem) {
  static std::atomic<int> counter{0};
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace voq::testing
