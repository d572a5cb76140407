#include "language/language_services.h"

#include "language/builtin_catalogs.h"
#include "language/language_state.h"
#include "language/comments.h"
#include "language/conditionals.h"
#include "language/directives.h"
#include "language/duplicate_loops.h"
#include "language/external_routine_calls.h"
#include "language/export_after_run.h"
#include "language/function_calls.h"
#include "language/function_catalog.h"
#include "language/language_readers.h"
#include "language/module_units.h"
#include "language/nested_statements.h"
#include "language/operands.h"
#include "language/property_calls.h"
#include "language/reader_state.h"
#include "language/routine_calls.h"
#include "language/routine_reader.h"
#include "language/statement_compiler.h"
#include "language/statement_preparation.h"
#include "language/statement_readers.h"
#include "units/constants.h"
#include "units/units_state.h"

namespace voq {
namespace {

// The constants list the units subsystem loads at start-up.
class LoadedConstantsCatalog : public ConstantsCatalog {
 public:
  int32_t FindConstant(const std::string& upperName) const override {
    return FindConstantPosition(upperName);
  }
  std::string ConstantUnits(int32_t j) const override {
    if (j < 0 || static_cast<size_t>(j) >= UnitsState.ConstantsList.size()) return "";
    return CurrentConstantUnits(UnitsState.ConstantsList[static_cast<size_t>(j)]);
  }
};

const LoadedConstantsCatalog kLoadedConstants;

// The statement compiler for the readers below it (nested_statements.h).
class InstalledStatementCompiler : public StatementCompilerEntries {
 public:
  void CompileStatement(std::string& text, int32_t maxLength, const TStatementPosition& position) override {
    voq::CompileStatement(text, maxLength, position);
  }
  void CompileEquation(std::string& text, int32_t maxLength, const TStatementPosition& position,
                       bool fromRewrite) override {
    voq::CompileEquation(text, maxLength, position, fromRewrite);
  }
};

InstalledStatementCompiler statementCompiler;
static_assert(sizeof(InstalledStatementCompiler) == sizeof(void*),
              "a class without data members: nothing in it can change");

}  // namespace
void InstallLanguageServices() {
  // The folder's own wiring: the modules that call back up the recursive
  // descent (a reader into the statement compiler, the operand compiler into
  // the call compilers) reach the module above them through these seams of
  // the language state, which the reset empties.
  SetStatementCompiler(&statementCompiler);
  SetNameCallCompiler(&OfferToFunctionCompilers);
  InstallBuiltinFunctionCatalog();
  BuildPropertyFunctionTable();
  BuildScannerCharacterSets();
  SetStatementReaders(&LanguageReaders());
  SetRoutineLocals(&RoutineLocalsStore());
  SetUserFunctionCallCompiler(&CompileUserFunctionCall);
  SetBuiltinConstants(&kLoadedConstants);
  SetModuleCallCompiler(&CompileUnitCallStatement);
  // The external routines' calls, and the names a user routine may not
  // take: a property function's (a call of that name would reach the
  // property compiler, never the routine) or an external routine's.
  InstallExternalRoutineCalls();
}

void ResetLanguageState() {
  // What the record owns: the open $IMPORT file, the block IF stack and the
  // DUPLICATE loop chain.
  CloseImportSource();
  ResetRoutineConditionals();
  ClearDuplicateRead();
  // The catalogues go too: installing the language builds them again. The
  // seams are emptied with the rest: the language's install and those of
  // the later subsystems fill them again.
  LanguageState = {};
}

}  // namespace voq
