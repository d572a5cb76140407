#include "language/duplicate_loops.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "language/conditionals.h"
#include "language/nested_statements.h"
#include "language/operands.h"
#include "language/reader_state.h"
#include "language/statement_preparation.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "platform/host.h"

namespace voq {


namespace {

// A copy may not grow past this: the statement buffer holds 255 characters
// and the compiler adds its own.
constexpr size_t kMaxCopyLength = 252;
constexpr size_t kMaxBoundTextLength = 255;

void FreeBody(TDuplicateLoopRecord* loop) {
  while (loop->Body != nullptr) {
    TDuplicateBodyLine* next = loop->Body->Next;
    delete loop->Body;
    loop->Body = next;
  }
  loop->BodyTail = nullptr;
}

void FreeLoop(TDuplicateLoopRecord* loop) {
  while (loop != nullptr) {
    FreeBody(loop);
    TDuplicateLoopRecord* inner = loop->Inner;
    delete loop;
    loop = inner;
  }
}

bool AppendBodyLine(TDuplicateLoopRecord* loop, const std::string& text) {
  auto* line = new (std::nothrow) TDuplicateBodyLine;
  if (line == nullptr) {
    ReportOutOfMemory();
    return false;
  }
  line->Text = text;
  line->Start = CoreState.CalcErrorStart;
  line->End = CoreState.CalcErrorEnd;
  line->Line = LanguageState.EquationLineNo;
  // The statement's own units comment belongs to this line from now on, not
  // to the next statement read: the body is compiled only at the END.
  if (ModelState.PendingUnits.Line >= 0 && ModelState.PendingUnits.Line == line->Line && text != "DUPLICATE") {
    line->Units = ModelState.PendingUnits;
    ModelState.PendingUnits.Line = -1;
  }
  if (loop->BodyTail == nullptr) {
    loop->Body = line;
  } else {
    loop->BodyTail->Next = line;
  }
  loop->BodyTail = line;
  return true;
}

bool IsEndStatement(const std::string& upper) {
  return upper.rfind("END", 0) == 0 && (upper.size() == 3 || upper[3] == ' ' || upper[3] == '{');
}

int32_t NestingDepth() {
  int32_t depth = 0;
  for (const TDuplicateLoopRecord* loop = LanguageState.DuplicateCurrent; loop != nullptr; loop = loop->Outer) ++depth;
  return depth;
}

// --- The DUPLICATE statement ------------------------------------------------------------

void ReadDuplicateStatement(const std::string& statement) {
  // A loop in a routine body is compiled into as many statements as it has
  // passes; a REPEAT loop runs instead.
  if (ModelState.CompilingFunctionIndex > 0 && !CoreState.LoadingLibrary && ModelState.Preferences.ShowAdvice != 0) {
    ShowAlert(GetMessageText(kMsgDuplicateInRoutine), kAlertWarningOk, true);
  }
  SyncVariableNameCase(statement.substr(0, 9), "DUPLICATE", CoreState.CalcErrorStart, kKeywordNameCase);
  std::string rest = statement.substr(9);
  RemoveBlanks(rest);
  const size_t equal = rest.find('=');
  const size_t separator = equal == std::string::npos ? equal : rest.find(CoreState.ArgumentSeparator, equal + 1);
  const std::string indexName = equal == std::string::npos ? std::string() : rest.substr(0, equal);
  if (equal == std::string::npos || indexName.empty()) {
    SetMessageArg(1, std::string(1, CoreState.ArgumentSeparator));
    CoreState.CalcErrorCode = kMsgDuplicateSyntax;
    return;
  }
  CheckVariableName(indexName);
  if (CoreState.CalcErrorCode > 0) return;
  const std::string upperIndex = UpperCaseText(indexName);
  if (IsDuplicateIndexName(upperIndex)) {
    SetMessageArg(1, indexName);
    SetMessageArg(2, indexName);
    SetMessageArg(3, "Duplicate statement");
    CoreState.CalcErrorCode = kMsgDuplicateIndexInUse;
    return;
  }
  // One loop may hold one nested loop.
  if (LanguageState.DuplicateOutermost != nullptr &&
      (LanguageState.DuplicateInnerClosed != 0 || NestingDepth() >= kMaxDuplicateNesting)) {
    SetCalcErrorWithHelp(kMsgNestedDuplicate, 102);
    return;
  }
  if (separator == std::string::npos) {
    SetMessageArg(1, std::string(1, CoreState.ArgumentSeparator));
    CoreState.CalcErrorCode = kMsgDuplicateSyntax;
    return;
  }

  auto* loop = new (std::nothrow) TDuplicateLoopRecord;
  if (loop == nullptr) {
    ReportOutOfMemory();
    return;
  }
  loop->IndexName = indexName;
  loop->FirstText = rest.substr(equal + 1, separator - equal - 1).substr(0, kMaxBoundTextLength);
  loop->LastText = rest.substr(separator + 1).substr(0, kMaxBoundTextLength);
  loop->Start = CoreState.CalcErrorStart;
  loop->End = CoreState.CalcErrorEnd;
  loop->Line = LanguageState.EquationLineNo;
  if (LanguageState.DuplicateOutermost != nullptr) {
    if (!AppendBodyLine(LanguageState.DuplicateCurrent, "DUPLICATE")) {
      delete loop;
      return;
    }
    loop->Outer = LanguageState.DuplicateCurrent;
    LanguageState.DuplicateCurrent->Inner = loop;
  } else {
    LanguageState.DuplicateOutermost = loop;
    LanguageState.DuplicateInnerClosed = 0;
  }
  LanguageState.DuplicateCurrent = loop;
}

// --- Expansion ----------------------------------------------------------------------------

// The text a loop value goes in as. A negative value outside a subscript is
// parenthesised, so that i^2 and 2*i read it as the number it is.
std::string ValueText(int32_t value, bool inSubscript) {
  if (value >= 0 || inSubscript) return std::to_string(value);
  return "(-" + std::to_string(-static_cast<int64_t>(value)) + ")";
}

// The text of ValueText, appended without a string of its own.
void AppendValueText(std::string& out, int32_t value, bool inSubscript) {
  char digits[24];
  if (value >= 0 || inSubscript) {
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<size_t>(written.ptr - digits));
    return;
  }
  const auto written = std::to_chars(digits, digits + sizeof digits, -static_cast<int64_t>(value));
  out.append("(-");
  out.append(digits, static_cast<size_t>(written.ptr - digits));
  out.push_back(')');
}

// Every whole-word occurrence of name (any case) replaced by the value; true
// when there was one. The result is built in out, which is then swapped
// with text: out comes back holding the old text's buffer for the next use.
bool ReplaceIndexName(std::string& text, const std::string& name, int32_t value, std::string& out) {
  const size_t n = name.size();
  if (n == 0 || n > text.size()) return false;
  // Every copy of a loop's body passes through here: the places where the
  // name may start (its first letter in either case) are searched for, and
  // the brackets before an occurrence are counted only when one is found.
  const char first = UpperAscii(name[0]);
  const char firstLower = first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
  const char* const s = text.data();
  const size_t size = text.size();
  auto nextOf = [&](char c, size_t from) {
    const void* at = from < size ? std::memchr(s + from, c, size - from) : nullptr;
    return at == nullptr ? size : static_cast<size_t>(static_cast<const char*>(at) - s);
  };
  auto nameAt = [&](size_t k) {
    for (size_t j = 1; j < n; ++j) {
      if (UpperAscii(s[k + j]) != UpperAscii(name[j])) return false;
    }
    return true;
  };
  // The bracket depth at a position: the characters of a replaced name are
  // not counted.
  int32_t brackets = 0;
  size_t counted = 0;
  auto countBracketsTo = [&](size_t to) {
    while (counted < to) {
      if (brackets == 0) {
        const size_t open = nextOf('[', counted);
        if (open >= to) {
          counted = to;
          return;
        }
        brackets = 1;
        counted = open + 1;
        continue;
      }
      const char c = s[counted++];
      if (c == '[') ++brackets;
      if (c == ']') --brackets;
    }
  };
  // Runs of text between occurrences are copied in one piece.
  bool replaced = false;
  size_t copiedTo = 0;
  size_t nextUpper = nextOf(first, 0);
  size_t nextLower = firstLower == first ? size : nextOf(firstLower, 0);
  for (;;) {
    const size_t k = std::min(nextUpper, nextLower);
    if (k >= size) break;
    size_t from = k + 1;
    if (k + n <= size && nameAt(k) && (k == 0 || IsTokenSeparator(s[k - 1])) &&
        (k + n == size || IsTokenSeparator(s[k + n]))) {
      countBracketsTo(k);
      if (!replaced) {
        out.clear();
        out.reserve(size + 16);
      }
      out.append(s + copiedTo, k - copiedTo);
      AppendValueText(out, value, brackets > 0);
      copiedTo = k + n;
      counted = copiedTo;
      replaced = true;
      from = copiedTo;
    }
    if (nextUpper < from) nextUpper = nextOf(first, from);
    if (nextLower < from) nextLower = firstLower == first ? size : nextOf(firstLower, from);
  }
  if (!replaced) return false;
  out.append(s + copiedTo, size - copiedTo);
  text.swap(out);
  return true;
}

// A string or vector of the language state lent out for one use and given
// back after it, so that its buffer serves every copy of a loop. A nested
// use meanwhile finds it empty and makes its own.
template <typename T>
class Loan {
 public:
  explicit Loan(T& home) : home_(home), value_(std::move(home)) { home_ = T(); }
  ~Loan() { home_ = std::move(value_); }
  Loan(const Loan&) = delete;
  Loan& operator=(const Loan&) = delete;
  T& operator*() { return value_; }

 private:
  T& home_;
  T value_;
};

// The loops from the outermost to loop, which hold its body lines.
void EnclosingLoops(TDuplicateLoopRecord* loop, std::vector<TDuplicateLoopRecord*>& loops) {
  loops.clear();
  for (TDuplicateLoopRecord* l = loop; l != nullptr; l = l->Outer) loops.push_back(l);
  std::reverse(loops.begin(), loops.end());
}

void SelectStatement(int32_t start, int32_t end, int32_t line) {
  CoreState.CalcErrorStart = start;
  CoreState.CalcErrorEnd = end;
  LanguageState.EquationLineNo = line;
}

bool Stopped() { return CoreState.CalcErrorCode > 0 || CoreState.AbortRequested; }

// The unsubstituted line compiled once more, only to describe the copies,
// and the loops around it. Nothing of that compile reaches the read.
void AttachDescription(TEquationRecord* e, const TDuplicateBodyLine& line,
                       const std::vector<TDuplicateLoopRecord*>& loops) {
  auto* description = new (std::nothrow) TDuplicateDescription;
  if (description == nullptr) {
    ReportOutOfMemory();
    return;
  }
  TDuplicateDescriptionLoop** tail = &description->Loops;
  for (const TDuplicateLoopRecord* loop : loops) {
    auto* record = new (std::nothrow) TDuplicateDescriptionLoop;
    if (record == nullptr) break;
    record->IndexName = loop->IndexName;
    record->FirstText = loop->FirstText;
    record->LastText = loop->LastText;
    record->Substituted = loop->Substituted;
    *tail = record;
    tail = &record->Next;
  }
  e->DuplicateDescription = description;

  const int32_t savedStart = CoreState.CalcErrorStart;
  const int32_t savedEnd = CoreState.CalcErrorEnd;
  const int32_t savedHelp = CoreState.MessageHelpContext;
  const auto savedArgs = CoreState.MessageArgs;
  TBranchPair* const savedPending = LanguageState.PendingIfNode;
  const bool savedHasElse = LanguageState.PendingIfHasElse;
  TEquationRecord* const savedCondition = LanguageState.LastIfCondition;
  ModelState.TrialCompile = true;
  std::string text = line.Text;
  StatementCompiler().CompileEquation(text, kMaxStatementLength, TStatementPosition{line.Start, line.Line, line.End},
                                      false);
  ModelState.TrialCompile = false;
  if (ModelState.CurrentEquation != e && ModelState.CurrentEquation != nullptr) {
    description->Equation = ModelState.CurrentEquation;
    description->Equation->Next = nullptr;
  }
  ModelState.CurrentEquation = e;
  CoreState.CalcErrorCode = 0;
  CoreState.CalcErrorStart = savedStart;
  CoreState.CalcErrorEnd = savedEnd;
  CoreState.MessageHelpContext = savedHelp;
  CoreState.MessageArgs = savedArgs;
  LanguageState.PendingIfNode = savedPending;
  LanguageState.PendingIfHasElse = savedHasElse;
  LanguageState.LastIfCondition = savedCondition;
}

void ExpandLine(TDuplicateLoopRecord* loop, const TDuplicateBodyLine& line) {
  Loan<std::vector<TDuplicateLoopRecord*>> loopsLoan(LanguageState.DuplicateCopyLoops);
  Loan<std::string> textLoan(LanguageState.DuplicateCopyText);
  Loan<std::string> buildLoan(LanguageState.DuplicateCopyBuild);
  std::vector<TDuplicateLoopRecord*>& loops = *loopsLoan;
  EnclosingLoops(loop, loops);
  std::string& text = *textLoan;
  text.assign(line.Text);
  bool firstPass = true;
  for (TDuplicateLoopRecord* l : loops) {
    l->Substituted = ReplaceIndexName(text, l->IndexName, l->CurrentValue, *buildLoan) ? 1 : 0;
    if (l->CurrentValue > l->FirstValue) firstPass = false;
  }
  SelectStatement(line.Start, line.End, line.Line);
  if (text.size() > kMaxCopyLength) {
    CoreState.CalcErrorCode = kMsgStatementTooLong;
    return;
  }
  CompilingWindow& compiling = Compiling();
  if (compiling.Shown()) compiling.Update(line.Line);
  // Each copy finds its line's units pending, as a statement read on its own
  // line does; a copy that cannot take them leaves them to the next
  // statement of that line.
  if (line.Units.Line >= 0) ModelState.PendingUnits = line.Units;

  if (ModelState.CompilingFunctionIndex > 0) {
    bool handled = false;
    RewriteIfThenElse(text, handled);
    if (Stopped()) return;
    if (handled) {
      if (!firstPass) {
        if (LanguageState.LastIfCondition != nullptr) LanguageState.LastIfCondition->DuplicateRepeat = 1;
        if (ModelState.CurrentEquation != nullptr) ModelState.CurrentEquation->DuplicateRepeat = 1;
      }
      return;
    }
  }

  // The copy as substituted, for the follow-up: the compile rewrites text.
  std::string& copy = *buildLoan;
  copy.assign(text);
  TEquationRecord* const before = ModelState.CurrentEquation;
  StatementCompiler().CompileStatement(text, kMaxStatementLength, TStatementPosition{line.Start, line.Line, line.End});
  TEquationRecord* const compiled = ModelState.CurrentEquation;
  if (compiled == nullptr || compiled == before) return;  // nothing to mark
  if (!Stopped() && LanguageState.Seams.FollowUp != nullptr) LanguageState.Seams.FollowUp(copy, compiled);
  if (Stopped()) return;
  // In complex mode the partner of the real part is the current equation.
  TEquationRecord* const last = ModelState.CurrentEquation != nullptr ? ModelState.CurrentEquation : compiled;
  compiled->DuplicateRepeat = 1;
  last->DuplicateRepeat = 1;
  DisposeDuplicateDescription(last);
  if (firstPass) AttachDescription(last, line, loops);
}

void ExpandLoop(TDuplicateLoopRecord* loop) {
  // The bounds may use the indexes of the enclosing loops.
  std::string firstText = loop->FirstText;
  std::string lastText = loop->LastText;
  std::string build;
  for (TDuplicateLoopRecord* l = loop->Outer; l != nullptr; l = l->Outer) {
    ReplaceIndexName(firstText, l->IndexName, l->CurrentValue, build);
    ReplaceIndexName(lastText, l->IndexName, l->CurrentValue, build);
  }
  const int32_t first = EvalIndexExpression(firstText, "DUPLICATE");
  const int32_t last = CoreState.CalcErrorCode > 0 ? 0 : EvalIndexExpression(lastText, "DUPLICATE");
  if (CoreState.CalcErrorCode > 0) {
    SelectStatement(loop->Start, loop->End, loop->Line);
    return;
  }
  loop->FirstValue = first;
  // A loop without lines makes nothing, however many times it runs, and is
  // not run: two billion empty turns once held the read for many seconds
  // with no line to poll Esc at. (A loop of such loops runs, polling Esc
  // and the time limit at each inner loop.)
  if (loop->Body == nullptr) return;
  for (int64_t i = first; i <= last; ++i) {
    loop->CurrentValue = static_cast<int32_t>(i);
    LanguageState.DuplicateCurrent = loop;
    for (const TDuplicateBodyLine* line = loop->Body; line != nullptr; line = line->Next) {
      if (line->Text == "DUPLICATE") {
        if (loop->Inner != nullptr) {
          ExpandLoop(loop->Inner);
          loop->Inner->CurrentValue = loop->Inner->FirstValue;
          LanguageState.DuplicateCurrent = loop;
        }
      } else {
        ExpandLine(loop, *line);
      }
      // Polled: a clock read for each copy of a one-line body cost more
      // than a copy's small equation.
      if (!Stopped()) PollUserAbort();
      if (Stopped()) {
        // An abort selects the line it stopped at; an error already did.
        if (line->Text != "DUPLICATE") SelectStatement(line->Start, line->End, line->Line);
        return;
      }
    }
  }
}

// The outermost END: every loop expanded, then all of them freed.
void ExpandAndFree() {
  const int32_t savedStart = CoreState.CalcErrorStart;
  const int32_t savedEnd = CoreState.CalcErrorEnd;
  const int32_t savedLine = LanguageState.EquationLineNo;
  const TPendingUnits savedUnits = ModelState.PendingUnits;
  ExpandLoop(LanguageState.DuplicateOutermost);
  // The body's units stay with the body.
  ModelState.PendingUnits = savedUnits;
  if (!Stopped()) SelectStatement(savedStart, savedEnd, savedLine);
  ClearDuplicateRead();
}

}  // namespace

bool ProcessDuplicate(std::string& statement) {
  TrimShort(statement, INT32_MAX);
  const std::string upper = UpperCaseText(statement);
  if (upper.rfind("DUPLICATE", 0) == 0 && (upper.size() == 9 || upper[9] == ' ')) {
    ReadDuplicateStatement(statement);
    return true;
  }
  if (LanguageState.DuplicateOutermost == nullptr) return false;
  if (IsEndStatement(upper)) {
    SyncVariableNameCase(statement.substr(0, 3), "END", CoreState.CalcErrorStart, kKeywordNameCase);
    LanguageState.DuplicateInnerClosed = 1;
    TDuplicateLoopRecord* ended = LanguageState.DuplicateCurrent;
    LanguageState.DuplicateCurrent = ended != nullptr ? ended->Outer : nullptr;
    if (LanguageState.DuplicateCurrent == nullptr) ExpandAndFree();
    return true;
  }
  AppendBodyLine(LanguageState.DuplicateCurrent, statement);
  return true;
}

bool DuplicateLoopOpen() { return LanguageState.DuplicateOutermost != nullptr; }

bool IsDuplicateIndexName(const std::string& upperName) {
  for (const TDuplicateLoopRecord* loop = LanguageState.DuplicateCurrent; loop != nullptr; loop = loop->Outer) {
    if (UpperCaseName(loop->IndexName) == upperName) return true;
  }
  return false;
}

std::string DuplicateIndexOfSeries(const std::string& upperName) {
  for (const TDuplicateLoopRecord* loop = LanguageState.DuplicateCurrent; loop != nullptr; loop = loop->Outer) {
    if (UpperCaseName(loop->IndexName) == upperName) return loop->IndexName;
    // The copy's text already holds the value where the index stood, the
    // series index too: SUM(x[i], i=1,3) reads SUM(x[2], 2=1,3), which
    // would otherwise sum over every "2" of the term.
    if (loop->Substituted != 0 && ValueText(loop->CurrentValue, false) == upperName) return loop->IndexName;
  }
  return "";
}

void ClearDuplicateRead() {
  FreeLoop(LanguageState.DuplicateOutermost);
  LanguageState.DuplicateOutermost = nullptr;
  LanguageState.DuplicateCurrent = nullptr;
  LanguageState.DuplicateInnerClosed = 0;
}

void SetStatementFollowUp(StatementFollowUp followUp) { LanguageState.Seams.FollowUp = followUp; }

}  // namespace voq
