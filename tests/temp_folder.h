#pragma once
// A fresh temporary folder for one test, for the tests of every binary that
// write files (a program folder, a document beside its pictures).
#include <unistd.h>

#include <atomic>
#include <cstdlib>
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

// A fresh private folder with a short path under /tmp, whatever TMPDIR
// says: a Unix socket's whole path must fit in 108 bytes, and a socket made
// in a test's folder must not fail because the tests run somewhere deep.
// Removed by the caller.
inline std::string MakeShortTempFolder(const std::string& stem) {
  std::string pattern = "/tmp/" + stem.substr(0, 12) + "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return MakeTempFolder(stem);
  return pattern;
}

}  // namespace voq::testing
