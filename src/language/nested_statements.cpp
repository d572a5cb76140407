#include "language/nested_statements.h"

#include "core/calc_state.h"
#include "core/message_ids.h"

namespace voq {

namespace {
StatementCompilerEntries refusingCompiler;
StatementCompilerEntries* installedCompiler = &refusingCompiler;

void RefuseStatement() {
  MessageText = "The statement compiler is not installed.";
  CalcErrorCode = kMsgPreparedText;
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

StatementCompilerEntries& StatementCompiler() { return *installedCompiler; }

void SetStatementCompiler(StatementCompilerEntries* compiler) {
  installedCompiler = compiler != nullptr ? compiler : &refusingCompiler;
}

}  // namespace voq
