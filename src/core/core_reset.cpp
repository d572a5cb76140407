#include "core/core_reset.h"

#include "core/core_state.h"
#include "core/file_replace.h"
#include "core/messages.h"
#include "core/string_constants.h"

namespace voq {

void ResetCoreState() {
  CoreState = {};
  // Not part of the record: the tests' full disk is a process-wide atomic
  // limit, and these services belong to the data model, which installs them
  // again (InstallModelServices).
  SetFileWriteLimit(-1);
  SetEquationRangeReader(nullptr);
  SetClearLastEquationHook(nullptr);
  SetStringVariableReader(nullptr);
}

}  // namespace voq
