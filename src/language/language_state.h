#pragma once
// The equation language's state in one record with one instance: what the
// reader and the statement compiler carry from one statement and one read to
// the next, and the catalogues they look names up in. The engine reset
// releases what the record owns and puts it back by value; installing the
// language then builds the catalogues again. A test compares the record with
// a fresh one. The names the program uses stay, declared beside their users
// as references into it.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/builtin_catalogs.h"
#include "language/conditionals.h"
#include "language/directives.h"
#include "language/duplicate_loops.h"
#include "language/export_after_run.h"
#include "language/function_calls.h"
#include "language/function_catalog.h"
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

namespace voq {

// The statement StripComments is working on and the window position of its
// first character (comments.h). Characters of a comment are read from the
// statement while they lie in it: for a line of an included text file the
// window positions computed from the $INCLUDE statement do not point at
// that line.
struct TCommentStripContext {
  std::string_view text;
  int32_t base = 0;
  bool active = false;
  bool operator==(const TCommentStripContext&) const = default;
};

// What callers and later layers install into the language; the reset
// empties them and the installs put them back. None is owned. A null
// pointer stands for the module's own default: it refuses with a clear
// error or knows nothing.
struct TLanguageSeams {
  // Where the statements the block IF generates are recorded (not owned;
  // null: nowhere), and whether they are compiled as well (conditionals.h).
  std::vector<std::string>* GeneratedRecorder = nullptr;
  bool CompileGenerated = true;

  // The language's own wiring (InstallLanguageServices): the modules that
  // call back up the recursive descent reach the module above them here.
  StatementCompilerEntries* StatementCompiler = nullptr;  // nested_statements.h
  NameCallCompiler NameCall = nullptr;                    // operands.h
  RoutineLocals* Locals = nullptr;                        // operands.h
  CallFormCompiler UserFunctionCall = nullptr;            // function_calls.h
  CallFormCompiler ExternalFunctionCall = nullptr;        // function_calls.h
  ModuleCallCompiler ModuleCall = nullptr;                // routine_calls.h
  ExternalProcedureCatalog* ExternalProcedures = nullptr; // routine_calls.h
  const RoutineNameSources* RoutineNames = nullptr;       // routine_reader.h
  const FunctionCatalog* BuiltinFunctions = nullptr;      // builtin_catalogs.h
  const ConstantsCatalog* BuiltinConstants = nullptr;     // builtin_catalogs.h
  StatementReaders* Readers = nullptr;                    // statement_readers.h

  // Filled by later layers when they install themselves.
  BuiltinFormCompiler BuiltinForm = nullptr;        // function_calls.h
  DirectiveServices* Directives = nullptr;          // directives.h
  IncludeLoaders* Loaders = nullptr;                // statement_readers.h
  IntegralTableSetUp IntegralTable = nullptr;       // statement_readers.h
  LookupFileSaver LookupSaver = nullptr;            // export_after_run.h
  StatementFollowUp FollowUp = nullptr;             // duplicate_loops.h

  bool operator==(const TLanguageSeams&) const = default;
};

// Built from the program's own tables when the language installs itself, the
// scanner's character sets again whenever the separators change.
struct TLanguageCatalogues {
  std::array<std::unique_ptr<TFunctionCatalogRecord>, kBuiltinFunctionCount + 1> BuiltinFunctionTable;
  std::array<uint8_t, 28> BuiltinFunctionLetterIndex{};
  std::array<std::string, kUnitSystemKeywordCount + 1> UnitSystemKeywords;
  std::array<std::unique_ptr<TFunctionCatalogRecord>, kPropertyFunctionCount + 1> PropertyFunctionTable;
  std::string DelimiterChars;
  std::string TokenSeparators;
  std::string WordSeparators;
  std::string DigitChars;
  std::string NumberChars;
  std::string LetterSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  TScannerCharClasses ScannerCharClasses;
  // The catalogue of built-in functions the compiler looks names up in,
  // made from BuiltinFunctionTable (function_catalog.h); installed as
  // Seams.BuiltinFunctions.
  std::unique_ptr<BuiltinFunctionCatalog> BuiltinCatalog;
  bool operator==(const TLanguageCatalogues&) const = default;
};

struct TLanguageState {
  // --- The equation reader (reader_state.h) ----------------------------------------
  std::string EquationTextBuffer;
  int32_t EquationTextLength = 0;
  std::vector<int32_t> EquationLineStarts;
  int32_t EquationLineNo = 0;
  std::deque<std::string> PendingStatements;
  uint8_t CommentKind = 0;
  TCommentScanState CommentScan;
  std::vector<TCommentRecord> CommentRecordList;
  std::vector<TCommentRecord> KeptCommentRecordList;
  TTextReaderState TextReader;
  bool RecompileRequested = false;
  std::string IntegralTableDirective;

  // --- Statement preparation and operands -------------------------------------------
  char PolarAngleChar = '<';
  char ComplexLetter = 'i';
  std::vector<std::string> StringLiteralStack;
  // Where a property call's rewrite of its statement is built; it then
  // holds the statement's previous text, whose buffer the next rewrite
  // reuses.
  std::string PropertyCallRewrite;
  // The row FindPropertyFunction found last; 0 before the first.
  int32_t LastPropertyFunction = 0;
  // The string constant of the substance a property call just named, for
  // the quoted name its rewrite compiles next; 0 for none.
  int32_t PropertyNameConstant = 0;
  bool StringOutputAssignment = false;
  // The expression compiler's operator stack, kept empty between statements
  // for its buffer.
  std::vector<unsigned char> CompileOperatorStack;
  TStatementPosition CurrentStatementPosition;
  bool RangeInFunctionArguments = false;
  bool RangeInCallArguments = false;
  // Compiles since the last reset that did not reuse a kept statement.
  int64_t FreshCompileCount = 0;

  // --- Directives run after a solve and the open $IMPORT source ---------------------
  std::vector<std::string> ExportDirectives;
  std::vector<TSaveLookupDirective> SaveLookupDirectives;
  int32_t FirstRun = 1;
  TImportSource ImportSource;

  // --- Block IF, REPEAT and DUPLICATE; modules and routine bodies being read -----
  // IfBlockStack and the DUPLICATE loop chain are owned: the reset frees them.
  TIfBlockNode* IfBlockStack = nullptr;
  int32_t IfBlockCounter = 0;
  std::vector<int32_t> RepeatStack;
  int32_t RepeatCounter = 0;
  bool InternalLabels = false;
  TBranchPair* PendingIfNode = nullptr;
  bool PendingIfHasElse = false;
  TEquationRecord* LastIfCondition = nullptr;
  // A REPEAT turned its statement into a label: InternalLabels stays set until
  // the label split has compiled that label, then returns to what it was.
  bool RepeatLabelPending = false;
  bool InternalLabelsBeforeRepeat = false;
  TDuplicateLoopRecord* DuplicateOutermost = nullptr;
  TDuplicateLoopRecord* DuplicateCurrent = nullptr;
  uint8_t DuplicateInnerClosed = 0;
  std::string DuplicateCopyText;
  std::string DuplicateCopyBuild;
  std::vector<TDuplicateLoopRecord*> DuplicateCopyLoops;
  TProgramUnitRecord* UnbalancedUnit = nullptr;
  // The main program's retained statements while a routine body is read (the
  // body offers its own previous statements in their place).
  TEquationRecord* SavedReusableEquations = nullptr;
  bool BodyReuseOpen = false;
  // The whole PROCEDURE statement as typed while it is read as a FUNCTION
  // header: its stored header text keeps the keyword.
  const std::string* ProcedureHeaderText = nullptr;
  // The last routine header made a new record (false: a kept one was reused).
  bool LastHeaderNew = false;
  // The external procedure the last CALL found, with that call's counts
  // (routine_calls.h); the procedure's record keeps them for the
  // calling-form query.
  TExternalProcedureEntry ExternalProcedureEntry;
  TCommentStripContext CommentStrip;
  // Set while StrippedLength measures a text: nothing is recorded.
  bool CommentMeasuringOnly = false;

  TLanguageCatalogues Catalogues;
  TLanguageSeams Seams;

  bool operator==(const TLanguageState&) const = default;
};

extern TLanguageState LanguageState;

}  // namespace voq
