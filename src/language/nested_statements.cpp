#include "language/nested_statements.h"

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "language/language_state.h"

namespace voq {

namespace {
// The entries until the language installs its compiler: the base class,
// which refuses every statement.
StatementCompilerEntries refusingCompiler;
static_assert(sizeof(StatementCompilerEntries) == sizeof(void*),
              "a class without data members: nothing in it can change");

void RefuseStatement() {
  CoreState.MessageText = "The statement compiler is not installed.";
  CoreState.CalcErrorCode = kMsgPreparedText;
}
}  // namespace

void StatementCompilerEntries::CompileStatement(std::string& /*text*/, int32_t /*maxLength*/,
                                                const TStatementPosition& /*position*/) {
  RefuseStatement();
}

void StatementCompilerEntries::CompileEquation(std::string& /*text*/, int32_t /*maxLength*/,
                                               const TStatementPosition& /*position*/, bool /*fromRewrite*/) {
  RefuseStatement();
}

StatementCompilerEntries& StatementCompiler() {
  StatementCompilerEntries* compiler = LanguageState.Seams.StatementCompiler;
  return compiler != nullptr ? *compiler : refusingCompiler;
}

void SetStatementCompiler(StatementCompilerEntries* compiler) { LanguageState.Seams.StatementCompiler = compiler; }

}  // namespace voq
