// The names an operand compiler meets: program variables, array elements
// and ranges, a routine's locals, the built-in constants and the special
// names, each emitted as its code; and the check of a name's spelling.
#include "language/operands.h"

#include <cctype>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string_view>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_text.h"
#include "core/program_flags.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "language/builtin_catalogs.h"
#include "language/language_state.h"
#include "language/operand_support.h"
#include "language/reader_state.h"
#include "language/statement_preparation.h"
#include "language/statement_text.h"
#include "model/compiled_code.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "model/store_state.h"
#include "model/warnings_window.h"
#include "platform/host.h"

namespace voq {

namespace {

void AddTruncationWarning(const std::string& name) {
  const std::string saved = CoreState.MessageArgs[1];
  SetMessageArg(1, "Variable " + name + " has been truncated.");
  AddWarning(GetMessageText(kMsgVariableNameTooLong));
  CoreState.MessageArgs[1] = saved;
}

bool EndsWithNoCase(const std::string& upper, const char* suffix) { return upper.ends_with(suffix); }

// Links a complex part with its partner part when that exists already.
void LinkComplexPartner(int32_t index, TVariableRecord* v, const std::string& partnerName) {
  if (v->PartnerVariable != 0) return;
  const int32_t savedError = CoreState.CalcErrorCode;
  const int32_t partner = FindVariable(partnerName);
  CoreState.CalcErrorCode = savedError;
  TVariableRecord* other = ModelState.CurrentProgramUnit->Variable(partner);
  if (other == nullptr) return;
  v->PartnerVariable = static_cast<int16_t>(partner);
  other->PartnerVariable = static_cast<int16_t>(index);
}

// Finds or adds the variable and emits it; in complex mode a name ending in
// "_R" is a real part and one ending in "_I" an imaginary part. Only the
// second half of a complex quantity's pair (pairImaginaryHalf) is emitted as
// the imaginary part of the value before it: a part the user names himself
// is a real number of its own, whichever part it is.
int32_t EmitVariable(const std::string& typed, int32_t start, bool pairImaginaryHalf = false) {
  const std::string name = CutName(typed);
  const int32_t position =
      LanguageState.CurrentStatementPosition.Start < 0 ? -1 : LanguageState.CurrentStatementPosition.Start + start;
  const int32_t index = FindOrAddVariable(name, position, LanguageState.CurrentStatementPosition.End);
  if (CoreState.CalcErrorCode > 0 || index <= 0) return 0;
  int32_t code = CodeVariable;
  if (ComplexModeOn()) {
    TVariableRecord* v = ModelState.CurrentProgramUnit->Variable(index);
    const std::string upper = UpperCaseText(name);
    const std::string base = name.substr(0, name.size() >= 2 ? name.size() - 2 : 0);
    if (v != nullptr && EndsWithNoCase(upper, "_R")) {
      v->ComplexPart = 0;
      LinkComplexPartner(index, v, base + "_I");
    } else if (v != nullptr && EndsWithNoCase(upper, "_I")) {
      v->ComplexPart = 1;
      LinkComplexPartner(index, v, base + "_R");
      if (pairImaginaryHalf) code = CodeComplexVariable;
    }
  }
  EmitCode(code);
  EmitCode(index);
  return index;
}

// A range that stands for more elements than a program can hold variables
// is refused before it is expanded: names cut to 30 characters repeat, so
// the variable limit alone would not end X[1..2000000000].
bool TooManyRangeElements(int64_t elements) {
  if (elements <= ModelState.MaxVariables) return false;
  SetMessageArg(1, std::to_string(ModelState.MaxVariables));
  SetCalcErrorWithHelp(kMsgTooManyVariables, 17);
  return true;
}

// A name with a range a..b in one subscript stands for its elements, in
// row order when further subscripts hold ranges too. elements counts the
// elements emitted so far.
void EmitVariableRange(const std::string& typed, int32_t start, int32_t nesting, int64_t& elements) {
  const size_t dots = typed.find("..");
  if (dots == std::string::npos || nesting > 3) {
    if (TooManyRangeElements(++elements)) return;
    EmitVariable(typed, start);
    return;
  }
  size_t open = typed.find_last_of(std::string("[") + CoreState.ArgumentSeparator, dots);
  size_t close = typed.find_first_of(std::string("]") + CoreState.ArgumentSeparator, dots);
  if (open == std::string::npos || close == std::string::npos) {
    SetCalcErrorWithHelp(kMsgIllegalSubscript, 4);
    return;
  }
  const std::string prefix = typed.substr(0, open + 1);
  const std::string rest = typed.substr(close);
  int32_t low = 0;
  int32_t high = 0;
  int32_t error = EvaluateSubscriptChecked(typed.substr(open + 1, dots - open - 1), low);
  if (error == 0) error = EvaluateSubscriptChecked(typed.substr(dots + 2, close - dots - 2), high);
  if (error != 0) {
    FailSubscript(error);
    return;
  }
  if (high >= low && TooManyRangeElements(elements + static_cast<int64_t>(high) - low + 1)) return;
  for (int64_t k = low; k <= high && CoreState.CalcErrorCode <= 0; ++k) {
    const std::string element = prefix + std::to_string(k) + rest;
    if (element.find("..") != std::string::npos) {
      EmitVariableRange(element, start, nesting + 1, elements);
    } else if (!TooManyRangeElements(++elements)) {
      EmitVariable(element, start);
    }
  }
}

void CompileProgramVariable(const std::string& typed, int32_t start) {
  const std::string upper = UpperCaseText(typed);
  if (ComplexModeOn()) {
    const char letter = static_cast<char>(LanguageState.ComplexLetter >= 'a' && LanguageState.ComplexLetter <= 'z'
                                              ? LanguageState.ComplexLetter - 'a' + 'A'
                                              : LanguageState.ComplexLetter);
    if (upper.size() == 1 && upper[0] == letter) {
      EmitCode(CodeImaginaryUnit);
      return;
    }
    const bool imaginaryPart = upper.ends_with("_I");
    if (upper.ends_with("_R") || imaginaryPart || upper.ends_with("$")) {
      const int32_t index = EmitVariable(typed, start);
      if (index <= 0) return;
      if (TVariableRecord* v = ModelState.CurrentProgramUnit->Variable(index)) v->IsString = upper.ends_with("$");
      TEquationRecord* e = ModelState.CurrentEquation;
      if (e != nullptr && e->Code.size() == 2) {
        if (imaginaryPart) {
          e->LeftIsImaginaryPart = 1;
        } else {
          e->LeftIsRealPart = 1;
        }
      }
      return;
    }
    // A complex quantity is the pair of its real and imaginary parts. The
    // name is cut so that both parts keep their suffix within 30
    // characters: cut after the suffix, X_r and X_i would be one variable.
    std::string base = typed;
    if (Length(base) > kMaxNameLength - 2) {
      AddTruncationWarning(typed);
      base.resize(kMaxNameLength - 2);
    }
    if (EmitVariable(base + "_r", start) <= 0) return;
    if (!LanguageState.RangeInCallArguments) EmitVariable(base + "_i", start, true);
    return;
  }
  if (Length(typed) > kMaxNameLength) AddTruncationWarning(typed);
  if (RangeFlagOn() && typed.find("..") != std::string::npos) {
    int64_t elements = 0;
    EmitVariableRange(typed, start, 0, elements);
  } else {
    EmitVariable(typed, start);
  }
}

// X[expr] whose subscript is known only when the routine runs becomes a
// call ARRAYELMT('X', expr) compiled next.
void RewriteArrayElement(std::string& text, int32_t maxLength, int32_t s, int32_t q, int32_t& p) {
  const std::string name = text.substr(static_cast<size_t>(s) - 1, static_cast<size_t>(q - s + 1));
  const size_t open = name.find('[');
  if (open == std::string::npos || name.back() != ']') {
    SetCalcErrorWithHelp(kMsgIllegalSubscript, 4);
    return;
  }
  const std::string call = "ARRAYELMT('" + name.substr(0, open) + "'" + std::string(1, CoreState.ArgumentSeparator) +
                           name.substr(open + 1, name.size() - open - 2) + ")";
  if (Length(text) - Length(name) + Length(call) > maxLength) {
    CoreState.CalcErrorCode = kMsgStatementTooLong;
    return;
  }
  text.replace(static_cast<size_t>(s) - 1, name.size(), call);
  p = s - 1;
}

void EmitLocalVariable(RoutineLocals& locals, const std::string& name, int32_t start) {
  const int32_t position =
      LanguageState.CurrentStatementPosition.Start < 0 ? -1 : LanguageState.CurrentStatementPosition.Start + start;
  // 0 is the result, a negative number a main-program variable ($COMMON).
  const int32_t index = locals.FindOrAddLocalVariable(CutName(name), position);
  if (CoreState.CalcErrorCode > 0) return;
  EmitCode(CodeLocalVariable);
  EmitCode(index);
}

void CompileLocalName(std::string& text, int32_t maxLength, const std::string& typed, int32_t s, int32_t q,
                      bool rewrite, int32_t& p) {
  if (rewrite) {
    RewriteArrayElement(text, maxLength, s, q, p);
    return;
  }
  RoutineLocals* locals = InstalledRoutineLocals();
  if (locals == nullptr) {
    CompileProgramVariable(typed, s);
    return;
  }
  if (RangeFlagOn() && typed.find("..") != std::string::npos) {
    for (const std::string& element : locals->ExpandRange(typed)) {
      if (CoreState.CalcErrorCode > 0) return;
      EmitLocalVariable(*locals, element, s);
    }
    return;
  }
  EmitLocalVariable(*locals, typed, s);
}

bool CompileConstantName(const std::string& name) {
  if (name.empty() || name.back() != '#') return false;
  const int32_t j = BuiltinConstants().FindConstant(name);
  if (j < 0) return false;
  EmitCode(CodeBuiltinConstant);
  EmitCode(j);
  return true;
}

std::string CurrentDateOrTimeText(bool date) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  const size_t n = std::strftime(buffer, sizeof buffer, date ? "%x" : "%X", &local);
  return std::string(buffer, n);
}

bool CompileSpecialName(const std::string& name) {
  if (name == "TABLERUN#") {
    EmitCode(CodeTableRun);
    if (InRoutineBody()) {
      if (RoutineLocals* locals = InstalledRoutineLocals()) locals->MarkUsesTableRun(ModelState.CompilingFunctionIndex);
    }
    return true;
  }
  if (name == "TABLENAME$") {
    EmitCode(CodeTableName);
    return true;
  }
  if (name == "DATE$" || name == "TIME$") {
    EmitStringConstant(StringConstIndex(CurrentDateOrTimeText(name == "DATE$")));
    // The text changes from one compile to the next.
    if (ModelState.CurrentEquation != nullptr) PrefixTildeToText(ModelState.CurrentEquation);
    return true;
  }
  return false;
}

}  // namespace

void CompileIdentifier(std::string& text, int32_t maxLength, int32_t& p) {
  const int32_t s = p;
  int32_t q = p;
  bool subscriptNamedVariable = false;
  bool rewriteElement = false;
  // Read once: the separators do not change while a name is scanned.
  const TScannerCharClasses& classes = CurrentScannerCharClasses();
  auto separator = [&classes](char c) {
    return (classes.Flags[static_cast<unsigned char>(c)] & kTokenSeparatorFlag) != 0;
  };
  while (q < Length(text)) {
    const char c = At(text, q + 1);
    if (c == '[') {
      int32_t position = q + 1;
      bool hasVariable = false;
      const int32_t error = ResolveSubscripts(text, maxLength, position, hasVariable);
      subscriptNamedVariable = subscriptNamedVariable || hasVariable;
      if (error != 0) {
        // A subscript known only when the routine runs is fetched then.
        const bool atRunTime =
            error == kMsgSubscriptUnset || (error == kMsgIllegalSubscript && InRoutineBody());
        if (!atRunTime || ModelState.TrialCompile) return;
        CoreState.CalcErrorCode = 0;
        CoreState.MessageHelpContext = 0;
        rewriteElement = true;
        subscriptNamedVariable = true;
      }
      q = position;
      if (q < Length(text) && !separator(At(text, q + 1))) {
        SetCalcErrorWithHelp(kMsgIllegalSubscript, 4);
        return;
      }
      continue;
    }
    if (separator(c)) break;
    ++q;
  }
  p = q;
  if (subscriptNamedVariable && ModelState.CurrentEquation != nullptr) PrefixTildeToText(ModelState.CurrentEquation);
  const std::string typed = text.substr(static_cast<size_t>(s) - 1, static_cast<size_t>(q - s + 1));
  const std::string name = UpperCaseText(typed);
  const char after = q < Length(text) ? At(text, q + 1) : ' ';

  const NameCallCompiler nameCall = LanguageState.Seams.NameCall;
  if (nameCall != nullptr && nameCall(text, maxLength, name, after, s, p)) return;
  if (CompileConstantName(name)) return;
  if (CompileSpecialName(name)) return;
  if (after == '(') {
    SetMessageArg(1, "Function " + typed);
    SetCalcErrorWithHelp(kMsgNotDefined, 84);
    return;
  }
  if (InRoutineBody()) {
    CompileLocalName(text, maxLength, typed, s, q, rewriteElement, p);
  } else {
    CompileProgramVariable(typed, s);
  }
}

void CheckVariableName(const std::string& name) {
  EnsureScannerCharacterSets();
  if (name.empty()) return;
  std::string checked = UpperCaseText(name);
  if (checked[0] < '@' || checked[0] > 'Z') {
    SetCalcErrorWithHelp(kMsgIllegalVariableName, 2);
    return;
  }
  for (int32_t k = 1; k <= Length(checked); ++k) {
    const char c = At(checked, k);
    if (c == '[') {
      bool hasVariable = false;
      int32_t position = k;
      if (ResolveSubscripts(checked, kShortTextLength, position, hasVariable) != 0) return;
      k = position;
      continue;
    }
    if (DelimiterPosition(c) != 0 || c == '{' || c == '}' || c == '"') {
      SetCalcErrorWithHelp(kMsgIllegalVariableName, 2);
      return;
    }
  }
  if (Length(checked) > kMaxNameLength) {
    SetMessageArg(1, "");
    CoreState.CalcErrorCode = kMsgVariableNameTooLong;
  }
}

}  // namespace voq
