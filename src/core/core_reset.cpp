#include "core/core_reset.h"

#include <utility>
#include <vector>

#include "core/core_state.h"
#include "core/file_replace.h"

namespace voq {

void ResetCoreState() {
  // The lock files of the single-copy check belong to the running process,
  // not to a session: they stay held. The data model installs its services
  // again (InstallModelServices).
  std::vector<THeldCopyLock> locks = std::move(CoreState.HeldCopyLocks);
  CoreState = {};
  CoreState.HeldCopyLocks = std::move(locks);
  // Not part of the record: the tests' full disk is a process-wide atomic
  // limit.
  SetFileWriteLimit(-1);
}

}  // namespace voq
