#include "language/statement_readers.h"

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "language/reader_state.h"

namespace voq {

namespace {
// The readers and loaders until their layers install their own: the base
// classes, which read nothing and refuse an include with a message of our
// own, in MessageText.
StatementReaders defaultReaders;
IncludeLoaders defaultLoaders;
}  // namespace

StatementReaders& Readers() {
  StatementReaders* readers = StatementReadersSeam;
  return readers != nullptr ? *readers : defaultReaders;
}

void SetIntegralTableSetUp(IntegralTableSetUp setUp) { IntegralTableSetUpSeam = setUp; }
IntegralTableSetUp InstalledIntegralTableSetUp() { return IntegralTableSetUpSeam; }

void SetStatementReaders(StatementReaders* readers) { StatementReadersSeam = readers; }
IncludeLoaders& Loaders() {
  IncludeLoaders* loaders = IncludeLoadersSeam;
  return loaders != nullptr ? *loaders : defaultLoaders;
}
void SetIncludeLoaders(IncludeLoaders* loaders) { IncludeLoadersSeam = loaders; }

// Until the variable-information and library loaders exist, such an include
// is refused with a message naming the file rather than skipped.
void IncludeLoaders::ReadVarInfoFile(const std::string& fileName) {
  MessageText = "Variable information files cannot be included yet: " + fileName;
  CalcErrorCode = kMsgPreparedText;
  ShowEquationError(kMsgPreparedText, CalcErrorStart, CalcErrorEnd, EquationLineNo + 1);
}

void IncludeLoaders::LoadLibraryFile(const std::string& fileName, bool /*asInclude*/) {
  MessageText = "Library files cannot be included yet: " + fileName;
  CalcErrorCode = kMsgPreparedText;
  ShowEquationError(kMsgPreparedText, CalcErrorStart, CalcErrorEnd, EquationLineNo + 1);
}

}  // namespace voq
