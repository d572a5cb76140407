#include "language/statement_readers.h"

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "language/language_state.h"
#include "language/reader_state.h"

namespace voq {

namespace {
// The readers and loaders until their layers install their own: the base
// classes, which read nothing and refuse an include with a message of our
// own, in MessageText.
StatementReaders defaultReaders;
static_assert(sizeof(StatementReaders) == sizeof(void*), "a class without data members: nothing in it can change");
IncludeLoaders defaultLoaders;
static_assert(sizeof(IncludeLoaders) == sizeof(void*), "a class without data members: nothing in it can change");
}  // namespace

StatementReaders& Readers() {
  StatementReaders* readers = LanguageState.Seams.Readers;
  return readers != nullptr ? *readers : defaultReaders;
}

void SetIntegralTableSetUp(IntegralTableSetUp setUp) { LanguageState.Seams.IntegralTable = setUp; }
IntegralTableSetUp InstalledIntegralTableSetUp() { return LanguageState.Seams.IntegralTable; }

void SetStatementReaders(StatementReaders* readers) { LanguageState.Seams.Readers = readers; }
IncludeLoaders& Loaders() {
  IncludeLoaders* loaders = LanguageState.Seams.Loaders;
  return loaders != nullptr ? *loaders : defaultLoaders;
}
void SetIncludeLoaders(IncludeLoaders* loaders) { LanguageState.Seams.Loaders = loaders; }

// Until the variable-information and library loaders exist, such an include
// is refused with a message naming the file rather than skipped.
void IncludeLoaders::ReadVarInfoFile(const std::string& fileName) {
  CoreState.MessageText = "Variable information files cannot be included yet: " + fileName;
  CoreState.CalcErrorCode = kMsgPreparedText;
  ShowEquationError(kMsgPreparedText, CoreState.CalcErrorStart, CoreState.CalcErrorEnd,
                    LanguageState.EquationLineNo + 1);
}

void IncludeLoaders::LoadLibraryFile(const std::string& fileName, bool /*asInclude*/) {
  CoreState.MessageText = "Library files cannot be included yet: " + fileName;
  CoreState.CalcErrorCode = kMsgPreparedText;
  ShowEquationError(kMsgPreparedText, CoreState.CalcErrorStart, CoreState.CalcErrorEnd,
                    LanguageState.EquationLineNo + 1);
}

}  // namespace voq
