#pragma once
// The small types several modules of the language contribute to the state
// record (language_state.h): the values it keeps and the hooks its seams
// hold, apart from those modules so that the record can hold them while the
// modules read the record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "language/statement_position.h"

namespace voq {

struct TBuiltinCallContext;
struct TEquationRecord;

// --- directives.h --------------------------------------------------------------
// The data source an $IMPORT directive opened: a file or the clipboard.
struct TImportSource {
  bool active = false;
  bool clipboard = false;
  std::string name;                // the file name, or "Clipboard"
  std::vector<std::string> lines;  // clipboard lines still to come
  size_t nextLine = 0;
  std::FILE* file = nullptr;
  std::string dataLine;  // what is left of the current data line
  bool operator==(const TImportSource&) const = default;
};

// --- export_after_run.h --------------------------------------------------------
// $SAVELOOKUP directives of the last read, in reading order: the file part
// (a file name, a string variable's name, or "?" and the directive's line
// number) and the table (a Lookup Table tab number, or minus the index of a
// string variable naming it). Cleared at the start of each read.
struct TSaveLookupDirective {
  std::string File;
  int32_t Table = 0;
  bool operator==(const TSaveLookupDirective&) const = default;
};
// The writer of those tables the table model installs (SetLookupFileSaver).
using LookupFileSaver = void (*)();

// --- operands.h ----------------------------------------------------------------
// The call compilers a name is offered to (SetNameCallCompiler). after: the
// character after the name. True when a compiler took the name or set an
// error.
using NameCallCompiler = bool (*)(std::string& text, int32_t maxLength, const std::string& name, char after,
                                  int32_t start, int32_t& p);

// --- function_calls.h ----------------------------------------------------------
// The handler of a call form that its own subsystem installs (external and
// user functions); true when it took the name.
using CallFormCompiler = bool (*)(std::string& text, int32_t maxLength, const std::string& name,
                                  int32_t start, int32_t& p);
// The compiler of the argument forms of CONVERT, the table functions and the
// integrals (SetBuiltinFormCompiler).
using BuiltinFormCompiler = void (*)(TBuiltinCallContext& context);

// --- routine_calls.h -----------------------------------------------------------
// What the catalogue tells of an external procedure (ExternalProcedureCatalog).
struct TExternalProcedureEntry {
  std::string Name;
  int32_t InputCount = 0;
  int32_t OutputCount = 0;
  int32_t Number = 0;
  bool operator==(const TExternalProcedureEntry&) const = default;
};
// The compiler of a CALL of a MODULE or SUBPROGRAM (SetModuleCallCompiler).
using ModuleCallCompiler = bool (*)(std::string& call, int32_t maxLength,
                                    const TStatementPosition& pos, bool fromUnit);

// --- statement_readers.h -------------------------------------------------------
// The $IntegralTable set-up run after a read (SetIntegralTableSetUp).
using IntegralTableSetUp = void (*)();

// --- duplicate_loops.h ---------------------------------------------------------
// What the compile driver does after a statement it compiled
// (SetStatementFollowUp).
using StatementFollowUp = void (*)(const std::string& copy, TEquationRecord* compiled);

}  // namespace voq
