#include "core/program_flags.h"

namespace voq {

void SetProgramDirectory(const std::string& folder) {
  std::string dir = folder;
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  ProgramDirectory = dir;
}

}  // namespace voq
