#include "language/nested_statements.h"

#include "core/calc_state.h"
#include "core/message_ids.h"

namespace voq {

namespace {
// The entries until the language installs its compiler: the base class,
// which refuses every statement.
StatementCompilerEntries refusingCompiler;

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

StatementCompilerEntries& StatementCompiler() {
  StatementCompilerEntries* compiler = StatementCompilerSeam;
  return compiler != nullptr ? *compiler : refusingCompiler;
}

void SetStatementCompiler(StatementCompilerEntries* compiler) { StatementCompilerSeam = compiler; }

}  // namespace voq
