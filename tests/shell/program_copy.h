#pragma once
// A copy of the built desktop program in a folder of its own, as a user
// installs it: its data folder and USERLIB beside it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "properties/martin_hou_user_file.h"
#include "qt_app.h"

namespace voq::testing {

namespace fs = std::filesystem;

// The built program copied into a fresh folder with a copy of its data
// folder (a stored setting rewrites it) and a USERLIB holding the user
// fluid files "MyN2.IDG" and "MyR134a.MHE".
inline std::string MakeProgramCopy(const std::string& stem) {
  const fs::path dir = MakeTempFolder(stem);
  fs::copy_file(GuiBinary(), dir / "voq");
  fs::copy(fs::path(GuiBinary()).parent_path() / "data", dir / "data");
  fs::create_directory(dir / "USERLIB");
  fs::copy_file(fs::path(VOQ_TEST_DATA_DIR) / "userlib" / "MyN2.IDG", dir / "USERLIB" / "MyN2.IDG");
  std::ofstream(dir / "USERLIB" / "MyR134a.MHE", std::ios::binary)
      << MartinHouR134aFile("MyR134a|R134a of a user file");
  return dir.string();
}

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace voq::testing
