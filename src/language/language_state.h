#pragma once
// The equation language's state in one record with one instance: what the
// reader and the statement compiler carry from one statement and one read to
// the next, and the catalogues they look names up in. The engine reset
// releases what the record owns and puts it back by value; installing the
// language then builds the catalogues again. A test compares the record with
// a fresh one. It includes only the headers of the types it holds, so that
// every module may include it.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "language/function_catalog_types.h"
#include "language/language_state_types.h"
#include "language/reader_state.h"
#include "language/scanner_char_classes.h"
#include "language/statement_position.h"
#include "model/property_functions.h"

namespace voq {

// Held through pointers only.
class ConstantsCatalog;
class DirectiveServices;
class ExternalProcedureCatalog;
class IncludeLoaders;
class RoutineLocals;
class RoutineNameSources;
class StatementCompilerEntries;
class StatementReaders;
struct TBranchPair;
struct TDuplicateLoopRecord;
struct TEquationRecord;
struct TIfBlockNode;
struct TProgramUnitRecord;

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
  // Rows 1..85 (index 0 unused); null until BuildFunctionCatalog.
  std::array<std::unique_ptr<TFunctionCatalogRecord>, kBuiltinFunctionCount + 1> BuiltinFunctionTable;
  // Bytes 1..27 (index 0 unused): byte k is the first row whose name begins with letter k ("A" = 1)
  // or a later letter, 86 when none; byte 27 is 0, so the run of "Z" is empty.
  std::array<uint8_t, 28> BuiltinFunctionLetterIndex{};
  // Keywords 1..17 of the UNITSYSTEM form (index 0 unused).
  std::array<std::string, kUnitSystemKeywordCount + 1> UnitSystemKeywords;
  // Records 1..kPropertyFunctionCount (index 0 unused): upper-case name, opcode, sub-code, help
  // context and, in Example, the example group as a decimal number (-1: a substance constant whose
  // only argument is the substance).
  std::array<std::unique_ptr<TFunctionCatalogRecord>, kPropertyFunctionCount + 1> PropertyFunctionTable;
  // The scanner's character sets. The "," of DelimiterChars and TokenSeparators is the
  // ArgumentSeparator, ";" when the decimal separator is a comma.
  std::string DelimiterChars;  // byte 193 ) ( , + - = * / byte 192 ^ :
  std::string TokenSeparators;  // ends a name
  std::string WordSeparators;  // TokenSeparators without [ and ]
  std::string DigitChars;  // digits and the decimal separator
  std::string NumberChars;  // digits, decimal separator, E + -
  std::string LetterSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // A..Z
  TScannerCharClasses ScannerCharClasses;
  // The catalogue of built-in functions the compiler looks names up in,
  // made from BuiltinFunctionTable (function_catalog.h); installed as
  // Seams.BuiltinFunctions.
  std::unique_ptr<BuiltinFunctionCatalog> BuiltinCatalog;
  bool operator==(const TLanguageCatalogues&) const = default;
};

struct TLanguageState {
  // --- The equation reader (reader_state.h) ----------------------------------------
  // The copy of the Equations window text taken at the start of a read, and its length plus one
  // (the terminating zero of the text the editor hands over).
  std::string EquationTextBuffer;
  int32_t EquationTextLength = 0;
  // Start position of every text line read so far: entry k is where line k (0-based) begins; the
  // entry after the last line read is its end + 2.
  std::vector<int32_t> EquationLineStarts;
  // Line of the Equations window being compiled: 0-based line of the statement's first character,
  // plus 1 once its first statement is prepared; -99 while Diagram input statements are made.
  int32_t EquationLineNo = 0;
  // Statements made from the Diagram window's drop-down inputs, waiting to be compiled.
  std::deque<std::string> PendingStatements;
  // Comment state: 0 outside comments, 1 inside a brace comment, 2 inside a quote comment.
  uint8_t CommentKind = 0;
  TCommentScanState CommentScan;
  // The comments of the current read, in text order.
  std::vector<TCommentRecord> CommentRecordList;
  // The comments of the previous read that carry window data, waiting to hand it to an identical
  // quote comment of this read.
  std::vector<TCommentRecord> KeptCommentRecordList;
  TTextReaderState TextReader;
  // A directive asks for the text to be read a second time (after a changed reference state); the
  // compile pass reads again when it is set.
  bool RecompileRequested = false;
  // The text of this read's $IntegralTable directive (at most 255 characters).
  std::string IntegralTableDirective;

  // --- Statement preparation and operands -------------------------------------------
  // Magnitude/angle separator of complex polar notation, and the imaginary unit.
  char PolarAngleChar = '<';
  char ComplexLetter = 'i';
  // [0] the statement as preparation found it, then the literals' contents.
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
  // Set by the CALL compiler while it compiles a generated assignment to a string output (the
  // string-assignment check is then skipped).
  bool StringOutputAssignment = false;
  // The expression compiler's operator stack, kept empty between statements
  // for its buffer.
  std::vector<unsigned char> CompileOperatorStack;
  // Where the statement being compiled lies (statement_position.h).
  TStatementPosition CurrentStatementPosition;
  // Set while the arguments of a user or external function call (first) or of a CALL (second)
  // are compiled: names may then hold ranges such as X[1..5], which stand for their elements.
  // While the CALL flag is on a complex-mode name compiles to its real part only. Both are
  // cleared for every statement.
  bool RangeInFunctionArguments = false;
  bool RangeInCallArguments = false;
  // Compiles since the last reset that did not reuse a kept statement.
  int64_t FreshCompileCount = 0;

  // --- Directives run after a solve and the open $IMPORT source ---------------------
  // The text of each $EXPORT directive after its keyword, in reading order (outside quotes upper-
  // cased; a quoted file name keeps its case). Cleared at the start of each read of the Equations
  // window.
  std::vector<std::string> ExportDirectives;
  std::vector<TSaveLookupDirective> SaveLookupDirectives;
  // The first run of the current Parametric table run; a later run appends to what the first one
  // wrote. Set by the table run.
  int32_t FirstRun = 1;
  TImportSource ImportSource;

  // --- Block IF, REPEAT and DUPLICATE; modules and routine bodies being read -----
  // IfBlockStack and the DUPLICATE loop chain are owned: the reset frees them.
  TIfBlockNode* IfBlockStack = nullptr;
  int32_t IfBlockCounter = 0;
  std::vector<int32_t> RepeatStack;
  int32_t RepeatCounter = 0;
  // Set while the block IF and REPEAT rewriting compile their own labels, which lie outside the
  // range a user may write.
  bool InternalLabels = false;
  // The branch pair of the last IF statement whose following statement is not yet known (owned by
  // the condition's equation record).
  TBranchPair* PendingIfNode = nullptr;
  bool PendingIfHasElse = false;
  // The condition equation of the last IF statement compiled (the DUPLICATE expansion marks it as a
  // repeat).
  TEquationRecord* LastIfCondition = nullptr;
  // A REPEAT turned its statement into a label: InternalLabels stays set until
  // the label split has compiled that label, then returns to what it was.
  bool RepeatLabelPending = false;
  bool InternalLabelsBeforeRepeat = false;
  TDuplicateLoopRecord* DuplicateOutermost = nullptr;
  TDuplicateLoopRecord* DuplicateCurrent = nullptr;
  uint8_t DuplicateInnerClosed = 0;
  // Buffers lent to each copy of a body line in turn (its text, the text a substitution is built
  // in, the loops around it), so that their storage serves every copy.
  std::string DuplicateCopyText;
  std::string DuplicateCopyBuild;
  std::vector<TDuplicateLoopRecord*> DuplicateCopyLoops;
  // The unit whose END found its equations and variables unbalanced (error 251) in the current
  // read, for the Debug window; null otherwise.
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
