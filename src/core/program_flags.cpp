#include "core/program_flags.h"

#include "core/core_state.h"

namespace voq {

void SetProgramDirectory(const std::string& folder) {
  std::string dir = folder;
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  CoreState.ProgramDirectory = dir;
}

}  // namespace voq
