#include "session/compile_driver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "core/calc_state.h"
#include "core/calculation_deadline.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/program_flags.h"
#include "core/search_path.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "language/comments.h"
#include "language/directives.h"
#include "language/duplicate_loops.h"
#include "language/equation_reader.h"
#include "language/export_after_run.h"
#include "language/language_state.h"
#include "language/reader_state.h"
#include "language/reference_states.h"
#include "language/routine_reader.h"
#include "language/statement_compiler.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"
#include "session/determined_inputs.h"
#include "session/problem_summary.h"
#include "session/session_state.h"
#include "session/solve_after_compile.h"
#include "solver/blocking.h"
#include "solver/evaluator.h"
#include "solver/numeric_opcodes.h"
#include "solver/one_unknown.h"
#include "solver/progress.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

// The file name of an $INCLUDE: the text from its 10th character on, trimmed,
// without quote characters.
std::string IncludeFileName(const std::string& line, size_t from) {
  std::string name = line.size() > from ? line.substr(from) : std::string();
  name = TrimBlanksAndControls(name);
  std::erase(name, '\'');
  std::erase(name, '"');
  return name;
}

// The upper-cased extension with its dot (at most 4 characters).
std::string UpperExtension(const std::string& name) {
  const std::string ext = std::filesystem::path(name).extension().string();
  return UpperCaseText(ext.substr(0, 4));
}

void AddFolderOf(const std::string& name) {
  const std::string folder = std::filesystem::path(name).parent_path().string();
  if (!folder.empty()) AddSearchDirectory(folder);
}

// An included line longer than this is not read on: no statement can come
// of it, and a file that never ends a line (a device) must not fill memory.
constexpr size_t kMaxIncludedLineLength = 65535;

// What reading one line of a text file gave.
enum class LineStatus {
  Read,
  End,
  // The line exceeded kMaxIncludedLineLength and was not read on.
  TooLong,
  // The system could not read the file (a device error, /proc/self/mem).
  Failed,
};

// One line of a text file without its line break. A line ends at CR LF, a
// lone LF or a lone CR, as the window's own lines do. The file buffer
// reports a failed read by throwing; it becomes LineStatus::Failed here.
LineStatus ReadFileLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) return LineStatus::End;
  constexpr int kEnd = std::char_traits<char>::eof();
  try {
    int c = buffer->sbumpc();
    if (c == kEnd) return LineStatus::End;
    for (; c != kEnd; c = buffer->sbumpc()) {
      if (c == '\n') break;
      if (c == '\r') {
        if (buffer->sgetc() == '\n') buffer->sbumpc();
        break;
      }
      if (line.size() >= kMaxIncludedLineLength) return LineStatus::TooLong;
      line.push_back(static_cast<char>(c));
    }
  } catch (const std::ios_base::failure&) {
    return LineStatus::Failed;
  }
  return LineStatus::Read;
}

// False when the next read may give more (a failing read included: the
// next ReadFileLine reports it).
bool FileAtEnd(std::istream& in) {
  std::streambuf* buffer = in.rdbuf();
  try {
    return buffer == nullptr || buffer->sgetc() == std::char_traits<char>::eof();
  } catch (const std::ios_base::failure&) {
    return false;
  }
}

// A line is cut at its first NUL.
void CutAtNul(std::string& line) {
  const size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
}

bool BodyOpen() {
  StatementReaders& readers = Readers();
  return readers.RoutineBodyOpen() || readers.ModuleBodyOpen();
}

// A missing include file: the user may browse for it. False ends the read.
bool LocateMissingInclude(std::string& name) {
  SetMessageArg(1, name);
  CoreState.MessageText = GetMessageText(kMsgFileNotFoundBrowse);
  if (ShowAlert(CoreState.MessageText, kAlertWarningYesNo, true) != kResultYes) {
    // Declined by a person, the read ends quietly; answered by a script's
    // host, nobody chose to go on without the file: the equations read so
    // far are not the problem, and solving them must fail.
    if (Platform().NobodyAnswers()) {
      SetMessageArg(1, name + GetMessageText(kMsgIncludeReferenceTail));
      CoreState.CalcErrorCode = kMsgFileNotFound;
      ShowEquationError(kMsgFileNotFound, CoreState.CalcErrorStart, CoreState.CalcErrorEnd + 1,
                        LanguageState.EquationLineNo + 1);
    }
    return false;
  }
  static const char* const kFilter =
      "Text files (.TXT)|*.TXT|VOQ Library files (.LIB)|*.LIB|FORTRAN DLLs (.FDL)|*.FDL|"
      "C/Pascal functions (.DLF)|*.DLF|C/Pascal procs (.DLP)|*.DLP|"
      "Variable Info files (*.VAR)|*.VAR";
  // The filter that matches the missing name's extension is offered first.
  std::string ext = UpperCaseText(std::filesystem::path(name).extension().string());
  int filterIndex = ext == ".LIB" ? 2 : ext == ".FDL" ? 3 : ext == ".DLF" ? 4
                  : ext == ".DLP" ? 5 : ext == ".VAR" ? 6 : 1;
  std::string chosen = name;
  if (!Platform().AskOpenFileName("Open", kFilter, filterIndex, chosen) || chosen.empty())
    return false;
  AddFolderOf(chosen);
  // The window text names the chosen file from now on; the reader goes on
  // from the same place in the changed text.
  EquationsEditor& editor = Equations();
  if (editor.ReplaceText(name, chosen)) {
    try {
      LanguageState.EquationTextBuffer = NormalizeLineBreaks(editor.GetText());
      LanguageState.EquationTextLength = int32_t(LanguageState.EquationTextBuffer.size()) + 1;
    } catch (const std::bad_alloc&) {
      ReportOutOfMemory();
      return false;
    }
    LanguageState.TextReader.position += int32_t(chosen.size()) - int32_t(name.size());
    LanguageState.TextReader.lineCursorPosition = 0;
    LanguageState.TextReader.lineCursorLine = 0;
  }
  name = chosen;
  return true;
}

// The lines of an included equation text file, as statements of the window.
void IncludeTextFile(const std::string& name, int32_t includeStart, int32_t includeEnd) {
  LanguageState.EquationLineNo += 1;
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    ReportIOError(2);
    SessionState.ReadPass.stopReading = true;
    return;
  }
  // A file may say which decimal separator it was written with; its lines
  // are converted to the one in use. The setting holds for this file only.
  const char savedSeparator = CoreState.SavedDecimalSeparator;
  // A line too long, or a read the system failed, ends the file with its
  // error at the $INCLUDE statement.
  auto refuseLine = [&](LineStatus status) {
    const int32_t number = status == LineStatus::TooLong ? kMsgLineTooLong : kMsgFileReadIOError;
    if (number == kMsgFileReadIOError) {
      SetMessageArg(1, "100");
      SetMessageArg(2, name);
    }
    CoreState.CalcErrorCode = number;
    CoreState.CalcErrorStart = includeStart;
    CoreState.CalcErrorEnd = includeEnd;
    ShowEquationError(number, includeStart, includeEnd + 1, LanguageState.EquationLineNo);
  };
  std::string first;
  const LineStatus firstStatus = ReadFileLine(in, first);
  if (firstStatus == LineStatus::TooLong || firstStatus == LineStatus::Failed) {
    refuseLine(firstStatus);
    return;
  }
  CutAtNul(first);
  // A byte-order mark that an editor wrote is no part of the first statement.
  if (first.compare(0, 3, "\xEF\xBB\xBF") == 0) first.erase(0, 3);
  if (first.size() >= 5 && first.compare(0, 4, "{$DS") == 0) {
    CoreState.SavedDecimalSeparator = first[4];
    first.erase(0, std::min<size_t>(6, first.size()));
  }
  LocalizeDecimalSeparator(first);
  TTextReaderState& r = LanguageState.TextReader;
  r.restOfLine = first;
  r.restStart = includeStart;
  r.restEnd = includeEnd;
  r.restFromList = false;
  bool atEnd = FileAtEnd(in);
  while ((!atEnd || !r.restOfLine.empty()) && CoreState.CalcErrorCode == 0 && !CoreState.AbortRequested) {
    ModelState.ReadingIncludedText = true;
    CoreState.DiagramInputStatement = false;
    std::string line;
    if (!r.restOfLine.empty()) {
      line = r.restOfLine;
      CoreState.CalcErrorStart = r.restStart;
      CoreState.CalcErrorEnd = r.restEnd;
    } else {
      const LineStatus status = ReadFileLine(in, line);
      if (status == LineStatus::End) {
        atEnd = true;
        continue;
      }
      if (status != LineStatus::Read) {
        refuseLine(status);
        break;
      }
      LocalizeDecimalSeparator(line);
      // Every statement of the file reports the $INCLUDE statement.
      CoreState.CalcErrorStart = includeStart;
      CoreState.CalcErrorEnd = includeEnd;
    }
    CutAtNul(line);
    if (line.empty()) continue;
    if (IsIncludeLine(line)) {
      // Included files are read one level deep; read as a statement the
      // directive gave only a syntax error that named neither file.
      SetMessageArg(1, name);
      SetMessageArg(2, IncludeFileName(line, 9));
      CoreState.CalcErrorCode = kMsgNestedInclude;
      ShowEquationError(kMsgNestedInclude, includeStart, includeEnd + 1, LanguageState.EquationLineNo);
      break;
    }
    ProcessLine(line, false);
  }
  // A rest of a line left by an error belongs to the file, not the window.
  if (CoreState.CalcErrorCode != 0) r.restOfLine.clear();
  ModelState.ReadingIncludedText = false;
  CoreState.SavedDecimalSeparator = savedSeparator;
}

// A library file is read through the Equations window: its text replaces the
// window's for the time of the load, which the clipboard carries meanwhile.
void IncludeLibraryFile(const std::string& name) {
  const int32_t savedLength = LanguageState.EquationTextLength;
  const int32_t savedLine = LanguageState.EquationLineNo;
  std::string savedBuffer;
  TTextReaderState savedReader;
  std::string savedWindowText;
  try {
    savedBuffer = LanguageState.EquationTextBuffer;
    savedReader = LanguageState.TextReader;
    savedWindowText = Equations().GetText();
  } catch (const std::bad_alloc&) {
    ShowAlert(GetMessageText(kMsgOperationOutOfMemory), kAlertInfoOk, false);
    SessionState.ReadPass.stopReading = true;
    return;
  }
  CoreState.LoadingLibrary = true;
  ModelState.ReadingIncludedText = true;
  const bool savedCheckOnly = ModelState.CheckOnlyMode;
  const bool savedDistributable = CoreState.DistributableMode;
  CoreState.DistributableMode = false;
  PlatformServices& platform = Platform();
  platform.SetClipboardText(savedWindowText);
  Loaders().LoadLibraryFile(name, true);
  CoreState.DistributableMode = savedDistributable;
  ModelState.CheckOnlyMode = savedCheckOnly;
  ModelState.ReadingIncludedText = false;
  std::string restored;
  if (CoreState.DistributableMode || !platform.GetClipboardText(restored)) restored = savedWindowText;
  Equations().SetText(restored);
  platform.SetClipboardText("");
  LanguageState.EquationTextBuffer = std::move(savedBuffer);
  LanguageState.EquationTextLength = savedLength;
  LanguageState.TextReader = std::move(savedReader);
  Loaders().SortLibraryRoutines();
  CoreState.LoadingLibrary = false;
  LanguageState.EquationLineNo = savedLine + 1;
}

// A variable information file read into the current unit. The reader has
// solved the equations with one unknown above it from the guesses then in
// force: when the file gives such variables other guesses or limits, the
// text is read a second time, in which the variables hold them from the
// start, so the answer does not depend on where the $INCLUDE stands or on
// whether an earlier compile left the file's guesses in the records.
void IncludeVarInfoFile(const std::string& name) {
  struct TSetting {
    const TVariableRecord* Variable;
    Extended Guess;
    Extended Lower;
    Extended Upper;
  };
  std::vector<TSetting> before;
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  const bool solvedOnRead = SessionState.SolveOrderCounter < 0 && unit != nullptr;
  if (solvedOnRead) {
    for (int32_t i = 1; i <= unit->VariableCount; ++i) {
      if (const TVariableRecord* v = unit->Variable(i); v != nullptr && v->IsString == 0)
        before.push_back({v, v->Guess, v->LowerLimit, v->UpperLimit});
    }
  }
  Loaders().ReadVarInfoFile(name);
  for (const TSetting& s : before) {
    const TVariableRecord& v = *s.Variable;
    if (v.Guess != s.Guess || v.LowerLimit != s.Lower || v.UpperLimit != s.Upper) {
      LanguageState.RecompileRequested = true;
      break;
    }
  }
}

// $INCLUDE in the Equations window text.
void IncludeFile(const std::string& line) {
  const int32_t includeStart = CoreState.CalcErrorStart;
  const int32_t includeEnd = CoreState.CalcErrorEnd;
  std::string name = IncludeFileName(line, 9);
  if (!name.empty() && !FileExistsOnPath(name, &name)) {
    // Something of that name that no file can be read from (a folder, a
    // device that would never end) is named as what it is: browsing for a
    // "missing" file would not help.
    std::string found;
    const std::string kind = NonFileKind(name, &found);
    if (!kind.empty()) {
      CoreState.MessageText = "$INCLUDE " + found + ": this is " + kind + ", not a file of equations.";
      CoreState.CalcErrorCode = kMsgPreparedText;
      CoreState.CalcErrorStart = includeStart;
      CoreState.CalcErrorEnd = includeEnd;
      ShowEquationError(kMsgPreparedText, includeStart, includeEnd + 1, LanguageState.EquationLineNo + 1);
      return;
    }
  }
  if (name.empty() || !FileExistsOnPath(name, &name)) {
    if (!LocateMissingInclude(name)) {
      SessionState.ReadPass.stopReading = CoreState.CalcErrorCode == 0;
      return;
    }
  }
  const std::string ext = UpperExtension(name);
  AddFolderOf(name);
  SessionState.IncludedFiles.push_back({"$Include " + name, LanguageState.EquationLineNo});
  if (ext == ".VOQ") {
    CoreState.CalcErrorCode = kMsgIncludeNotText;
    ShowEquationError(kMsgIncludeNotText, includeStart, includeEnd, LanguageState.EquationLineNo + 1);
  } else if (ext == ".VAR") {
    IncludeVarInfoFile(name);
  } else if (ext == ".DLF" || ext == ".DLP" || ext == ".FDL") {
    const bool savedCheckOnly = ModelState.CheckOnlyMode;
    Loaders().LoadLibraryFile(name, false);
    ModelState.CheckOnlyMode = savedCheckOnly;
    LanguageState.EquationLineNo += 1;
    CoreState.LoadingLibrary = false;
  } else if (ext == ".LIB") {
    IncludeLibraryFile(name);
  } else {
    IncludeTextFile(name, includeStart, includeEnd);
  }
}

// The lines of a text file named by a Diagram statement's $INCLUDE.
void IncludeDiagramFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    ReportIOError(2);
    return;
  }
  std::string line;
  for (LineStatus status = ReadFileLine(in, line); CoreState.CalcErrorCode == 0 && status != LineStatus::End;
       status = ReadFileLine(in, line)) {
    if (status != LineStatus::Read) {
      CoreState.MessageText = GetMessageText(kMsgDiagramInputError);
      if (status == LineStatus::Failed) {
        SetMessageArg(1, "100");
        SetMessageArg(2, name);
      }
      CoreState.CalcErrorCode = status == LineStatus::TooLong ? kMsgLineTooLong : kMsgFileReadIOError;
      CoreState.CalcErrorStart = -1;
      CoreState.CalcErrorEnd = -1;
      ReportStatementError();
      return;
    }
    CutAtNul(line);
    if (line.empty()) continue;
    CoreState.CalcErrorStart = -1;
    CoreState.CalcErrorEnd = -1;
    ProcessStatement(line);
  }
}

// The read's statements are final: the windows that lay them out may draw
// them (one that drew meanwhile showed only those read by then).
void EndStatementList() {
  SessionState.ReadPass.reading = false;
  SolveServices().StatementsRead();
}

// What follows the compile of a statement of the text, and of every copy a
// DUPLICATE loop makes (whose copies do not look at the Ctrl key).
void AfterStatementCompiled(std::string copy, TEquationRecord* e, bool testCtrl) {
  // Solving while reading: what this statement determines is known to the
  // statements that follow (the solve pass reports any error again).
  if (CoreState.CalcErrorCode == 0 && !BodyOpen()) {
    SolveEquationOnRead(SessionState.SolveOrderCounter, testCtrl);
    ModelState.CurrentEquation = e;
  }
  // Complex mode: an equation that is not already one part gets its
  // imaginary-part partner, compiled from the same text.
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (unit != nullptr && unit->UnitComplexMode && !Readers().RoutineBodyOpen() && CoreState.CalcErrorCode == 0 &&
      e != nullptr && e->EquationKind == 0) {
    if (e->LeftIsRealPart) {
      // nothing more
    } else if (e->LeftIsImaginaryPart) {
      e->EquationKind = 1;
    } else {
      CompileStatement(copy, kMaxStatementLength,
                       TStatementPosition{CoreState.CalcErrorStart, e->LineNumber, CoreState.CalcErrorEnd});
      if (ModelState.CurrentEquation != nullptr && ModelState.CurrentEquation != e)
        ModelState.CurrentEquation->EquationKind = 1;
    }
  }
}

void AfterDuplicateCopyCompiled(const std::string& copy, TEquationRecord* compiled) {
  AfterStatementCompiled(copy, compiled, false);
}

// The end of the read: checks, the hand-over to the solve sequence, and
// what EquationsCompiled says about it.
void EndOfRead() {
  ModelState.CompileEndTicks = Platform().TickCount();
  Compiling().Hide();
  StatementReaders& readers = Readers();
  Equations().EndRead(CoreState.CalcErrorCode == 0 && !CoreState.LoadingLibrary);
  if (!CoreState.LoadingLibrary && SolverState.CurrentRun == 0) Platform().SetBusyCursor(1);

  if (CoreState.CalcErrorCode == 0 && !CoreState.AbortRequested && readers.DuplicateLoopOpen()) {
    CoreState.MessageHelpContext = 102;
    CoreState.CalcErrorCode = kMsgUnterminatedDuplicate;
    CoreState.CalcErrorStart = SessionState.ReadPass.lastStatementStart;
    ReportStatementError();
  }
  // Records of the previous compile that nothing took over go now; after a
  // failed read too, since the next read starts from this read's list. A
  // body still open first hands back the main program's list.
  CloseAbandonedRoutineBody();
  if (CoreState.CalcErrorCode <= 0)
    DisposeUnusedEquations();
  else
    ReleaseRetainedEquations();
  readers.EndRead();
  EndStatementList();
  if (!ModelState.CheckOnlyMode && ModelState.CurrentProgramUnit != nullptr) {
    int32_t guard = 0;
    for (TEquationRecord* e = ModelState.CurrentProgramUnit->FirstEquation; e != nullptr && guard < 10000000;
         e = e->Next, ++guard) {
      if (!e->SolvedAlone) e->Residual = BlankValue;
    }
  }

  bool integralTableFailed = false;
  if (CoreState.CalcErrorCode == 0 && !CoreState.AbortRequested && !SessionState.ReadPass.stopReading) {
    CheckRoutinesAfterReading();
    if (CoreState.CalcErrorCode != 0) {
      ReportStatementError();
    } else if (CheckCommentsClosed()) {
      ReportStatementError();
    } else {
      // A read alone solves only what one equation gives at a time: the
      // variables hold guesses, which are no solution until the solve that
      // follows a full compile has run.
      ModelState.SolutionAvailable = CoreState.LoadingLibrary || !ModelState.CheckOnlyMode;
      TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
      if (unit != nullptr && unit->UsedVariableCount > 0) SortVariableOrder(1, unit->UsedVariableCount);
      if (SessionState.ReadPass.makeIntegralTable) {
        readers.SetUpIntegralTable();
        if (CoreState.CalcErrorCode != 0) {
          CoreState.CalcErrorStart = 0;
          CoreState.CalcErrorEnd = 0;
          ReportStatementError();
          ModelState.SolutionAvailable = false;
          integralTableFailed = true;
        }
      }
      // A read that asked for a second one hands nothing on: the second
      // read solves or shows the summary.
      if (!integralTableFailed && !LanguageState.RecompileRequested) {
        if (!ModelState.CheckOnlyMode && !CoreState.LoadingLibrary && CoreState.CalcErrorCode == 0) {
          SolveCompiledEquations();
        } else if (ModelState.CheckOnlyMode && SessionState.ReadPass.showCheckResult) {
          SolveServices().AssignIntegrationVars(ModelState.CurrentProgramUnit);
          std::string text;
          ProblemSizeMessage(ModelState.CurrentProgramUnit, 0, text);
          if (CoreState.PlayingMacroFile) {
            CoreState.CalcErrorCode = kMsgPreparedText;
            CoreState.MessageText = text;
          } else {
            ShowAlert(text, kAlertInfoOk, false);
          }
        }
      }
    }
  }
  // A read that an alert ended (a changed complex mode) read only part of
  // the text, without an error number: it is not compiled either.
  if (CoreState.CalcErrorCode <= 0 && !CoreState.AbortRequested && !SessionState.ReadPass.stopReading &&
      !integralTableFailed && ModelState.CompiledEquationsClears == SessionState.ReadPass.clearsAtStart) {
    SolveServices().SetSolutionCaption("Solution");
    ModelState.EquationsCompiled = true;
  } else {
    ModelState.SolutionAvailable = false;
    ModelState.EquationsCompiled = false;
  }
  Platform().SetBusyCursor(0);
}

}  // namespace

// --- Interfaces ---------------------------------------------------------------------

// --- Entry points -------------------------------------------------------------------

void EnsureCompiled(bool solve) {
  CoreState.CalcErrorCode = 0;
  ModelState.CheckOnlyMode = true;
  if (!solve) ModelState.CompileWithoutSolving = true;
  if (!ModelState.EquationsCompiled)
    CompileEquations(false, false);
  else
    solve = false;
  ModelState.SolutionAvailable = false;
  ModelState.CurrentProgramUnit = ModelState.MainProgramUnit;
  if (CoreState.CalcErrorCode <= 0 && solve) {
    Platform().SetBusyCursor(1);
    // solve is still set only when this call has just compiled, and a
    // complete read without error sets EquationsCompiled: the pass follows
    // such a read (a read the user ended early at an $INCLUDE stays
    // uncompiled).
    if (ModelState.EquationsCompiled) {
      SolveOneUnknownEquations(true);
      ModelState.EquationsCompiled = CoreState.CalcErrorCode <= 0;
    }
    CoreState.CalcErrorCode = 0;
  }
  Platform().SetBusyCursor(0);
}

bool ReadingEquations() { return SessionState.ReadPass.reading; }

void CompileEquations(bool showCheckResult, bool makeIntegralTable) {
  // A compile is a calculation: it evaluates routines as it reads and lets
  // the window system run, where no other command may start.
  const TCalculationScope calculation;
  StatementReaders& readers = Readers();
  readers.MarkReferenceStatesUnused();
  MarkReferenceStatesUnused();
  LanguageState.RecompileRequested = false;
  ReadEquations(showCheckResult, makeIntegralTable);
  if (CoreState.CalcErrorCode <= 0 && LanguageState.RecompileRequested) {
    // A reference state changed by a directive changes the values that
    // statements read before it computed: everything is compiled afresh.
    LanguageState.RecompileRequested = false;
    ClearCompiledEquations();
    ReadEquations(showCheckResult, makeIntegralTable);
  }
  LanguageState.RecompileRequested = false;
  readers.DeleteUnusedReferenceStates();
  DeleteUnusedReferenceStates();
}

void ReadEquations(bool showCheckResult, bool makeIntegralTable) {
  SessionState.ReadPass = TReadPass{};
  SessionState.ReadPass.showCheckResult = showCheckResult;
  SessionState.ReadPass.makeIntegralTable = makeIntegralTable;
  SessionState.ReadPass.clearsAtStart = ModelState.CompiledEquationsClears;
  SessionState.LastCompileCounts = TCompileCounts{};
  PlatformServices& platform = Platform();

  // The warnings window starts every read empty: lines kept from an earlier
  // solve would hide a warning repeated now, and fill the window for good.
  if (!CoreState.LoadingLibrary) ClearWarningsAfter(0);
  ModelState.WarningsPending = false;
  ModelState.CompileStartTicks = platform.TickCount();
  LanguageState.IntegralTableDirective.clear();
  if (ModelState.MainProgramUnit == nullptr) EnsureMainProgramUnit();
  if (ModelState.MainProgramUnit == nullptr) return;
  SessionState.ReadPass.reading = true;
  TProgramUnitRecord* main = ModelState.MainProgramUnit;
  ModelState.CurrentProgramUnit = main;
  SessionState.CheckOnlyStarted = false;
  main->IntegralCount = 0;
  main->LastEquation = nullptr;
  if (!CoreState.LoadingLibrary) {
    ModelState.ReadingIncludedText = false;
    SessionState.IncludedFiles.clear();
    LanguageState.ExportDirectives.clear();
    LanguageState.SaveLookupDirectives.clear();
  }
  platform.SetBusyCursor(1);
  PruneLineInfoList();
  ModelState.TrialCompile = false;
  StatementReaders& readers = Readers();
  readers.BeginRead();
  SetStatementFollowUp(&AfterDuplicateCopyCompiled);
  // Every read starts from the default reference states; the directives
  // read in this pass set them again.
  ResetCatalogReferenceStates();

  const bool showCompiling = !CoreState.LoadingLibrary && SolverState.ProgressDlg == nullptr &&
                             !CoreState.PlayingMacroFile && !SessionState.DiagramRefreshCompile;
  if (showCompiling) {
    Compiling().Show();
    Compiling().Update(0);
  } else {
    Compiling().Hide();
  }

  CoreState.AbortRequested = false;
  ResetCommentState();
  RetainMainEquations();
  ModelState.SolutionStarted = false;

  ModelState.CompilingFunctionIndex = 0;
  ModelState.ModuleNesting = 0;
  ModelState.MainStatementSeen = false;
  // The Solution window shows the unit settings only when this read's
  // equations use them (trigonometric and property functions).
  SolverState.UnitSettingsUsed = 0;
  FreePendingTextPieces();

  for (TProgramUnitRecord* unit : ModelState.ProgramUnitList) {
    if (unit == nullptr) continue;
    unit->CallCount = 0;
    unit->DisplayedCallCount = 0;
    unit->CallTexts.clear();
    unit->CommonVariables.clear();
    if (!unit->IsLibraryUnit && !CoreState.LoadingLibrary) {
      unit->CompiledThisPass = 0;
      unit->Defined = 0;
      unit->UnknownCount = 0;
      unit->UsedVariableCount = 0;
      unit->EquationCount = 0;
      for (int32_t i = 1; i <= unit->VariableCount; ++i) {
        if (TVariableRecord* v = unit->VariableHandles[size_t(i)]) v->UnknownPosition = 0;
      }
    }
  }
  SessionState.SolveOrderCounter = 0;
  ModelState.CurrentProgramUnit = main;
  main->Defined = 1;
  main->CompiledThisPass = 1;
  ModelState.CurrentEquation = nullptr;
  Equations().BeginRead();

  CoreState.CalcErrorCode = 0;
  CoreState.CalcErrorStart = 0;
  CoreState.CalcErrorEnd = 0;
  LanguageState.EquationLineNo = 0;

  if (!CoreState.LoadingLibrary) {
    CollectDiagramInputs();
    if (CoreState.CalcErrorCode != 0) {
      if (ModelState.CheckOnlyMode && !showCheckResult)
        CoreState.CalcErrorCode = 0;
      else
        ShowAlert(CoreState.MessageText, kAlertInfoOk, true);
      ModelState.SolutionAvailable = false;
      CoreState.AbortRequested = true;
    }
  }

  std::string windowText;
  try {
    windowText = Equations().GetText();
  } catch (const std::bad_alloc&) {
    windowText.clear();
    ReportOutOfMemory();
  }
  if (CoreState.CalcErrorCode == kMsgOutOfMemory || !BeginEquationText(windowText)) {
    ShowAlert(GetMessageText(kMsgOperationOutOfMemory), kAlertErrorOk, false);
    ReportOutOfMemory();
    Compiling().Hide();
    ReleaseRetainedEquations();
    EndStatementList();
    ModelState.SolutionAvailable = false;
    ModelState.EquationsCompiled = false;
    return;
  }
  windowText.clear();
  windowText.shrink_to_fit();
  CommentPaint().ClearCommentStyles();

  // The reading loop.
  std::string line;
  bool fromList = false;
  for (;;) {
    if (SessionState.ReadPass.stopReading) break;
    const int32_t errorBefore = CoreState.CalcErrorCode;
    if (!NextEquationLine(line, fromList)) {
      // A line or joined statement over the limit (not an error a statement
      // already reported).
      if (errorBefore == 0 && CoreState.CalcErrorCode == kMsgLineTooLong)
        ShowEquationError(kMsgLineTooLong, CoreState.CalcErrorStart, CoreState.CalcErrorEnd,
                          LanguageState.EquationLineNo);
      break;
    }
    if (!fromList && SessionState.DiagramRefreshCompile && LanguageState.PendingStatements.empty())
      SessionState.DiagramRefreshCompile = false;
    if (!fromList && IsIncludeLine(line)) {
      IncludeFile(line);
      continue;
    }
    ProcessLine(line, fromList);
  }
  CoreState.DiagramInputStatement = false;
  if (!CoreState.LoadingLibrary) WarnNamesInTwoCaseForms();
  EndOfRead();
  LanguageState.EquationTextBuffer.clear();
}

void ProcessLine(std::string& line, bool fromList) {
  if (!fromList) {
    ProcessStatement(line);
    return;
  }
  CoreState.CalcErrorStart = -1;
  CoreState.CalcErrorEnd = -1;
  const size_t at = UpperCaseText(line).find("$INCLUDE ");
  if (at == std::string::npos) {
    ProcessStatement(line);
    return;
  }
  std::string name = IncludeFileName(line, 9);
  if (!FileExistsOnPath(name, &name)) {
    CoreState.MessageText = GetMessageText(kMsgDiagramInputError);
    SetMessageArg(1, name + GetMessageText(kMsgIncludeReferenceTail));
    CoreState.CalcErrorCode = kMsgFileNotFound;
    ReportStatementError();
    return;
  }
  if (UpperExtension(name) != ".TXT") {
    CoreState.MessageText = GetMessageText(kMsgDiagramInputError);
    SetMessageArg(1, line);
    CoreState.CalcErrorCode = kMsgDiagramIncludeNotText;
    ReportStatementError();
    return;
  }
  IncludeDiagramFile(name);
}

void ProcessStatement(std::string& line) {
  const bool diagram = CoreState.DiagramInputStatement;
  SplitAndCleanStatement(line);
  const std::string statement = line;
  if (CoreState.CalcErrorCode == 0 && !line.empty()) {
    try {
      CompilingWindow& compiling = Compiling();
      if (compiling.Shown()) compiling.Update(LanguageState.EquationLineNo);
      StatementReaders& readers = Readers();
      bool handled = false;
      ProcessDirective(line, handled);
      if (!handled && CoreState.CalcErrorCode == 0) {
        readers.ProcessProcedureStatement(line, handled);
        if (!handled && CoreState.CalcErrorCode == 0) readers.ProcessFunctionStatement(line, handled);
        if (!handled && CoreState.CalcErrorCode == 0 && !readers.RoutineBodyOpen())
          readers.ProcessModuleStatement(line, handled);
      }
      if (!handled && CoreState.CalcErrorCode == 0 && BodyOpen()) {
        readers.ProcessCommonDirective(line, handled);
        if (!handled && CoreState.CalcErrorCode == 0) readers.RewriteIfThenElse(line, handled);
      }
      bool compiled = false;
      std::string copy;
      if (!handled && CoreState.CalcErrorCode == 0 && !readers.ProcessDuplicate(line)) {
        copy = line;
        const int64_t freshBefore = LanguageState.FreshCompileCount;
        CompileStatement(
            line, kMaxStatementLength,
            TStatementPosition{CoreState.CalcErrorStart, LanguageState.EquationLineNo, CoreState.CalcErrorEnd});
        SessionState.LastCompileCounts.Statements += 1;
        SessionState.LastCompileCounts.Fresh += int32_t(LanguageState.FreshCompileCount - freshBefore);
        compiled = true;
      }
      TEquationRecord* e = ModelState.CurrentEquation;
      if (compiled && diagram && CoreState.CalcErrorCode == 0 && e != nullptr) e->NotFromWindow = 1;
      if (compiled) AfterStatementCompiled(copy, e, true);
    } catch (...) {
      ThrottledBeep();
    }
  }
  // A warning state of the compiler does not stop the read.
  if (CoreState.CalcErrorCode < 0) CoreState.CalcErrorCode = 0;
  if (CoreState.CalcErrorCode == 0) {
    SessionState.ReadPass.lastStatementStart = CoreState.CalcErrorStart;
  } else if (CoreState.CalcErrorCode == kMsgBadCallStatement && CoreState.LoadingLibrary) {
    CoreState.CalcErrorCode = 0;
  } else {
    if (diagram) {
      CoreState.MessageText = "Diagram input error: " + statement;
      CoreState.CalcErrorStart = 0;
      CoreState.CalcErrorEnd = 0;
    }
    ReportStatementError();
    SessionState.ReadPass.lastStatementStart = CoreState.CalcErrorStart;
  }
}

void CollectDiagramInputs() {
  LanguageState.PendingStatements.clear();
  DiagramInputs& diagram = Diagram();
  if (!diagram.UseInputs() || !ModelState.UseDiagramInput) return;
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (unit == nullptr) return;
  for (TDiagramInputItem& item : diagram.InputItems()) {
    int32_t i = FindVariable(item.VariableName);
    if (i <= 0) {
      CoreState.CalcErrorCode = 0;
      AddVariable(item.VariableName);
      if (CoreState.CalcErrorCode != 0) return;
      i = unit->VariableCount;
    }
    TVariableRecord* v = unit->Variable(i);
    if (v == nullptr) return;
    if (v->UnknownPosition < 0) {
      SetMessageArg(1, v->Name);
      CoreState.CalcErrorCode = kMsgDiagramResetsVariable;
      CoreState.MessageText = GetMessageText(kMsgDiagramResetsVariable);
      unit->LastEquation = nullptr;
      return;
    }
    if (item.HasDropDown) {
      item.Value = Extended(StringConstIndex(item.SelectedEntry));
      const size_t slashes = item.SelectedEntry.find("//");
      if (slashes != std::string::npos) {
        std::string list = item.SelectedEntry.substr(slashes + 2);
        // "c =?" marks a value the user is asked for: never compiled.
        for (size_t at = list.find(" =?"); at != std::string::npos; at = list.find(" =?"))
          list.erase(at, 1);
        const char separator = StatementSeparatorChar();
        LanguageState.EquationLineNo = -99;
        while (!list.empty()) {
          list = TrimLeftBlanks(list);
          if (list.empty()) break;
          size_t cut = list.find(separator);
          if (separator == ':' && UpperCaseText(list.substr(0, 4)) == "CALL") cut = std::string::npos;
          std::string part = list.substr(0, cut);
          list = cut == std::string::npos ? std::string() : list.substr(cut + 1);
          if (part.find("=?") == std::string::npos) LanguageState.PendingStatements.push_back(part);
        }
      }
    }
    LanguageState.EquationLineNo = 0;
    v->Value = item.Value;
    v->Mark = 1;
    RegisterVariableUse(i, v->Name);
    RemoveFromVarOrder(i);
    v->UnknownPosition = kDeterminedVariable;
  }
}

void CheckRoutinesAfterReading() {
  StatementReaders& readers = Readers();
  if (readers.RoutineBodyOpen() || readers.ModuleBodyOpen() || ModelState.ModuleNesting > 0 ||
      ModelState.CompilingFunctionIndex > 0) {
    CoreState.CalcErrorCode = kMsgMissingEnd;
    return;
  }
  readers.CheckRoutines();
}

void ReportStatementError() {
  Compiling().Hide();
  // The equations determine a variable a Diagram input gives (x = 4, or
  // y = x + 1 after y = 3, beside an input x): the input is what cannot be,
  // as a variable given twice in the diagram is. Error 177 names the
  // variable and selects no statement, so the Diagram window the user types
  // in stays in front. A check nobody asked for (the compile after a
  // document is opened) says nothing: the calculation meets the error and
  // tells it.
  if (ReportDeterminedDiagramInput(false, !ModelState.CheckOnlyMode || SessionState.ReadPass.showCheckResult)) {
    if (ModelState.CurrentEquation != nullptr) ModelState.CurrentEquation->Text.reset();
    return;
  }
  if (CoreState.CalcErrorCode == kMsgUnbalancedModule) {
    if (LanguageState.UnbalancedUnit != nullptr) SessionState.DebugProgramUnit = LanguageState.UnbalancedUnit;
    Windows().SelectEquationsText(CoreState.CalcErrorStart, CoreState.CalcErrorEnd + 1, LanguageState.EquationLineNo);
    std::string text;
    ProblemSizeMessage(
        SessionState.DebugProgramUnit != nullptr ? SessionState.DebugProgramUnit : ModelState.CurrentProgramUnit, 0,
        text);
    text += GetMessageText(kMsgShowDebugQuestion);
    if (ShowAlert(text, kAlertErrorYesNo, true) == kResultYes) {
      BlockAllUnits();
      SessionState.CheckOnlyStarted = true;
      SolveServices().ShowDebugWindow(SessionState.DebugProgramUnit, 0);
    } else {
      ClearCompiledEquations();
    }
  } else {
    ShowEquationError(CoreState.CalcErrorCode, CoreState.CalcErrorStart, CoreState.CalcErrorEnd + 1,
                      LanguageState.EquationLineNo);
  }
  // The failed statement is compiled afresh next time.
  if (ModelState.CurrentEquation != nullptr) ModelState.CurrentEquation->Text.reset();
}

void FreePendingTextPieces() { DisposePendingTextPieces(); }

}  // namespace voq
