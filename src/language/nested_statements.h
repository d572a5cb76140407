#pragma once
// The statement compiler (statement_compiler.h) as the readers below it see
// it. The compiler hands IF/THEN/ELSE, REPEAT and CALL statements to their
// readers (conditionals.h, routine_calls.h); those readers, and the
// DUPLICATE and routine-body readers (duplicate_loops.h, routine_reader.h),
// compile the statements they hold or generate through it again. They reach
// it here, so none of them includes the compiler: the language's install
// routine (language_services.cpp) installs it. Until then a statement
// handed here is refused with a message (no compile runs before the engine
// starts).
#include <cstdint>
#include <string>

#include "language/statement_position.h"

namespace voq {

class StatementCompilerEntries {
 public:
  virtual ~StatementCompilerEntries() = default;
  // CompileStatement and CompileEquation of statement_compiler.h.
  virtual void CompileStatement(std::string& text, int32_t maxLength, const TStatementPosition& position);
  virtual void CompileEquation(std::string& text, int32_t maxLength, const TStatementPosition& position,
                               bool fromRewrite);
};
StatementCompilerEntries& StatementCompiler();
// Installs the compiler (not owned); nullptr restores the refusing default.
void SetStatementCompiler(StatementCompilerEntries* compiler);

}  // namespace voq
