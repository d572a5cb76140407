#include "language/property_calls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "language/language_state.h"
#include "language/operands.h"
#include "language/statement_text.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "properties/fluid_catalog.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq {


namespace {

constexpr int32_t kSyntaxHelp = 129;
constexpr int32_t kUnknownSubstanceHelp = 360;
constexpr int32_t kNameLength = 30;
constexpr const char* kArgumentLetters = "TPHUSVXCKVBDWR";
// The kind of each byte as an argument letter, in either case: its place in
// kArgumentLetters (the first, for the V listed twice), 0 for a byte that is
// none. Every argument of every call is looked up here.
constexpr std::array<int8_t, 256> kArgumentKinds = [] {
  std::array<int8_t, 256> kinds{};
  for (int8_t k = 14; k >= 1; --k) {
    const char upper = kArgumentLetters[k - 1];
    kinds[static_cast<unsigned char>(upper)] = k;
    kinds[static_cast<unsigned char>(upper - 'A' + 'a')] = k;
  }
  return kinds;
}();

// The trial call: arguments of 1.0 with warnings suppressed; only the
// argument kinds are checked.
void TrialCall(TSubstanceBase& object, int32_t opcode, int32_t subCode) {
  const TPropertyFunctionDescriptor* const row = PropertyFunctionOf(opcode, subCode);
  TPropertyArgumentRecord a;
  a.Value = {1, 1, 1, 1};
  object.SuppressWarnings = 1;
  if (row != nullptr && row->TrialCall) {
    if (row->State != nullptr) {
      (object.*(row->State))(a);
    } else {
      (object.*(row->Constant))();
    }
  }
  object.SuppressWarnings = 0;
}

// The argument group of the call: the statement's text from the "(" at open
// to its matching ")"; 0 when it does not close.
int32_t PropertyMatchingParenthesis(const std::string& text, int32_t open) {
  // From one ")" to the next by a search, counting the "(" before each by
  // searches: the depth at every ")" is what a walk of the characters
  // gives.
  const char* const s = text.data();
  const char* const end = s + text.size();
  const char* from = s + std::min(static_cast<size_t>(std::max(open, 1)) - 1, text.size());
  int32_t depth = 0;
  while (from < end) {
    const auto* close = static_cast<const char*>(std::memchr(from, ')', static_cast<size_t>(end - from)));
    const char* const runEnd = close != nullptr ? close : end;
    for (const char* o = from; o < runEnd; ++o) {
      o = static_cast<const char*>(std::memchr(o, '(', static_cast<size_t>(runEnd - o)));
      if (o == nullptr) break;
      ++depth;
    }
    if (close == nullptr) return 0;
    if (--depth == 0) return static_cast<int32_t>(close - s) + 1;
    from = close + 1;
  }
  return 0;
}

bool CompilePropertyCallBody(std::string& text, int32_t maxLength, int32_t start, int32_t& p, TSubstanceBase& obj,
                             const TFunctionCatalogRecord& entry, int32_t group, int32_t code, int32_t close,
                             int32_t substanceEnd, const std::string& operand, bool quoted);

// The evaluator hands a statement's property calls their objects by walking
// the chain as the calls execute, and the postfix code executes a call only
// after the calls in its arguments. The statement compiles its calls left to
// right, an enclosing call before the calls in its arguments, so each object
// goes in just before the object of the innermost call whose arguments hold
// it: the chain then lists the calls in the order they execute. (Appended in
// compile order, "h(T=1, x=1) + h(P=2, s=s(T=1, x=1))" gave the second
// Enthalpy the first one's argument kinds.)
void LinkInExecutionOrder(const std::string& text, int32_t start, TSubstanceBase*& head, TSubstanceBase* object) {
  TSubstanceBase** innermost = nullptr;
  int32_t innermostAt = 0;
  TSubstanceBase** link = &head;
  for (; *link != nullptr; link = &(*link)->Next) {
    const int32_t at = (*link)->CompiledAt;
    if (at <= 0 || at >= start || at <= innermostAt || at >= Length(text) || At(text, at + 1) != '(') continue;
    const int32_t close = PropertyMatchingParenthesis(text, at + 1);
    if (close == 0 || close > start) {
      innermost = link;
      innermostAt = at;
    }
  }
  if (innermost != nullptr) {
    object->Next = *innermost;
    *innermost = object;
  } else {
    *link = object;
  }
  ModelState.LastSubstanceObject = object;
}

}  // namespace

void BuildPropertyFunctionTable() {
  for (int32_t i = 1; i <= kPropertyFunctionCount; ++i) {
    const TPropertyFunctionDescriptor& row = PropertyFunctionDescriptors()[static_cast<size_t>(i) - 1];
    auto record = std::make_unique<TFunctionCatalogRecord>();
    record->Name = UpperCaseText(row.Name).substr(0, 15);
    record->Opcode = static_cast<uint8_t>(row.Opcode);
    record->SubCode = row.SubCode;
    record->HelpContext = row.HelpContext;
    record->Example = std::to_string(row.Group);
    LanguageState.Catalogues.PropertyFunctionTable[static_cast<size_t>(i)] = std::move(record);
  }
}

std::string PropertyFunctionName(int32_t index) {
  if (index < 1 || index > kPropertyFunctionCount) return std::string();
  return PropertyFunctionDescriptors()[static_cast<size_t>(index) - 1].Name;
}

int32_t FindPropertyFunction(const std::string& name) {
  // The table's names are in upper case: a comparison without regard to
  // case finds what the upper-cased name would, without a copy of it. No
  // two rows share a name, so the row found last, which the copies of a
  // loop ask for over and over, is tried first.
  auto named = [&name](int32_t i) {
    const auto& r = LanguageState.Catalogues.PropertyFunctionTable[static_cast<size_t>(i)];
    return r != nullptr && r->Name.size() == name.size() && !name.empty() && r->Name[0] == UpperAscii(name[0]) &&
           SameTextNoCase(name, r->Name);
  };
  if (LanguageState.LastPropertyFunction > 0 && named(LanguageState.LastPropertyFunction))
    return LanguageState.LastPropertyFunction;
  for (int32_t i = 1; i <= kPropertyFunctionCount; ++i) {
    if (named(i)) {
      LanguageState.LastPropertyFunction = i;
      return i;
    }
  }
  return 0;
}

int32_t PropertyExampleMessage(int32_t group, int32_t kind) { return 1000 + 3 * (group - 1) + std::abs(kind); }

bool CompilePropertyCall(std::string& text, int32_t maxLength, const std::string& name, int32_t start,
                         int32_t& p) {
  if (p >= Length(text) || At(text, p + 1) != '(') return false;
  const int32_t index = FindPropertyFunction(name);
  if (index == 0) return false;
  const TFunctionCatalogRecord& entry = *LanguageState.Catalogues.PropertyFunctionTable[static_cast<size_t>(index)];
  // The group the table's example field was made from.
  const int32_t group = PropertyFunctionDescriptors()[static_cast<size_t>(index) - 1].Group;
  const int32_t windowPosition =
      LanguageState.CurrentStatementPosition.Start < 0 ? -1 : LanguageState.CurrentStatementPosition.Start + start;
  // Only a call in the window can have its case matched: elsewhere the
  // typed name and the table's spelling are not built as texts at all.
  if (NameCaseSyncApplies(windowPosition, kFunctionNameCase)) {
    SyncVariableNameCase(Slice(text, start, p), PropertyFunctionDescriptors()[static_cast<size_t>(index) - 1].Name,
                         windowPosition, kFunctionNameCase);
  }
  ModelState.SourceShift += Length(name) - 1;

  const int32_t open = p + 1;
  const int32_t close = PropertyMatchingParenthesis(text, open);

  // The substance: up to the first separator (state arguments follow) or
  // to the first ")" (a substance constant).
  const char stop = group > 0 ? CoreState.ArgumentSeparator : ')';
  const size_t stopAt = text.find(stop, static_cast<size_t>(open));
  // A separator past the call's own ")" belongs to something else.
  const bool outside = group > 0 && close > 0 && stopAt != std::string::npos &&
                       static_cast<int32_t>(stopAt) + 1 > close;
  if (stopAt == std::string::npos || outside) {
    SetCalcErrorWithHelp(kMsgPropertyCallSyntax, kSyntaxHelp);
    return true;
  }
  const int32_t substanceEnd = static_cast<int32_t>(stopAt) + 1;  // position of the stop character
  const int32_t typedLength = std::max(substanceEnd - 1 - open, 0);
  // The substance as typed, without its quotes.
  size_t from = static_cast<size_t>(open);
  size_t count = static_cast<size_t>(typedLength);
  if (count > 0 && text[from] == '\'' && text[from + count - 1] == '\'') {
    from += 1;
    count = count >= 2 ? count - 2 : 0;
  }
  // Trimmed of blanks and control characters and cut to a name's length
  // where it stands, so that only the name itself is copied.
  while (count > 0 && static_cast<unsigned char>(text[from]) <= ' ') {
    ++from;
    --count;
  }
  while (count > 0 && static_cast<unsigned char>(text[from + count - 1]) <= ' ') --count;
  count = std::min(count, static_cast<size_t>(kNameLength));
  std::string substance(text, from, count);

  int32_t code = 0;
  int32_t stringIndex = 0;
  // The substance operand of the rewritten call: the string variable as
  // typed, or the catalogue's name, which the rewrite quotes.
  const std::string* const operand = &substance;
  const bool stringVariable =
      !substance.empty() && (substance.back() == '$' ||
                             (substance.back() == ']' && substance.find("$[") != std::string::npos));
  if (!stringVariable) {
    code = FindSubstanceRow(substance);
    if (code == 0) {
      SetMessageArg(1, substance);
      SetCalcErrorWithHelp(kMsgUnknownSubstance, kUnknownSubstanceHelp);
      return true;
    }
    const std::string& catalogName = PropertiesState.SubstanceCatalog[static_cast<size_t>(code)].Name;
    if (NameCaseSyncApplies(windowPosition, kKeywordNameCase)) {
      SyncVariableNameCase(substance, catalogName, windowPosition, kKeywordNameCase);
    }
    stringIndex = StringConstIndex(catalogName);
    // Kept in the local: building the call's object may load a fluid and
    // grow the catalogue.
    substance = catalogName;
  }
  ModelState.SourceShift += typedLength - 1 + (group < 0 ? 1 : 0);

  TSubstanceBase* object = nullptr;
  CreateCallSiteObject(code, object);
  if (object == nullptr) {
    CoreState.CalcErrorCode = kMsgPropertyAllocation;
    return true;
  }
  if (CoreState.CalcErrorCode < 0) {
    if (ModelState.Preferences.WarningsB != 0) ShowAlert(CoreState.MessageText, 4, true);
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
  } else if (CoreState.CalcErrorCode > 0) {
    object->Done();
    delete object;
    return true;
  }
  object->NameStringIndex = stringIndex;
  LanguageState.PropertyNameConstant = stringIndex;
  object->ServedOpcode = entry.Opcode;
  object->CompiledAt = start;
  if (ModelState.CurrentEquation != nullptr) {
    LinkInExecutionOrder(text, start, ModelState.CurrentEquation->SubstanceChain, object);
  } else {
    // No equation to own the object: it serves only the checks below.
    std::unique_ptr<TSubstanceBase> orphan(object);
    return CompilePropertyCallBody(text, maxLength, start, p, *orphan, entry, group, code, close, substanceEnd,
                                   *operand, !stringVariable);
  }
  return CompilePropertyCallBody(text, maxLength, start, p, *object, entry, group, code, close, substanceEnd, *operand,
                                 !stringVariable);
}

namespace {

bool CompilePropertyCallBody(std::string& text, int32_t maxLength, int32_t start, int32_t& p, TSubstanceBase& obj,
                             const TFunctionCatalogRecord& entry, int32_t group, int32_t code, int32_t close,
                             int32_t substanceEnd, const std::string& operand, bool quoted) {
  TSubstanceBase* object = &obj;
  const int32_t opcode = entry.Opcode;
  const int32_t subCode = entry.SubCode;

  // The call rewritten: opcode "(" [sub-code,] arguments [,] substance ")",
  // built in place of the call in one copy of the statement. The copy is
  // built in the language state's buffer and copied back into the
  // statement: the calls of a long loop then rewrite without an allocation
  // each.
  std::string& result = LanguageState.PropertyCallRewrite;
  result.clear();
  result.reserve(text.size() + operand.size() + 16);
  result.append(text, 0, static_cast<size_t>(start) - 1);
  const char head[2] = {static_cast<char>(opcode), '('};
  result.append(head, 2);
  if (subCode > 0) {
    result += std::to_string(subCode);
    result.push_back(CoreState.ArgumentSeparator);
  }
  if (group > 0) {
    if (close == 0) {
      SetCalcErrorWithHelp(kMsgPropertyCallSyntax, kSyntaxHelp);
      return true;
    }
    // The arguments: the text after the substance's separator up to the
    // call's ")".
    const size_t argsFrom = static_cast<size_t>(substanceEnd);
    const size_t argsTo = static_cast<size_t>(std::max(close - 1, substanceEnd));
    const size_t bodyStart = result.size();
    int32_t depth = 1;
    object->ArgCount = 0;
    // Walk the argument text; each "=" at depth 1 ends an argument letter.
    // The text between two such signs is copied in one piece.
    size_t copiedTo = argsFrom;
    const char* const args = text.data();
    // Only parentheses and "=" matter here: every other character is
    // passed over by a table.
    static constexpr std::array<bool, 256> kArgumentMarks = [] {
      std::array<bool, 256> marks{};
      marks[static_cast<unsigned char>('(')] = true;
      marks[static_cast<unsigned char>(')')] = true;
      marks[static_cast<unsigned char>('=')] = true;
      return marks;
    }();
    for (size_t k = argsFrom; k < argsTo; ++k) {
      const char c = args[k];
      if (!kArgumentMarks[static_cast<unsigned char>(c)]) continue;
      if (c == '(') {
        ++depth;
        continue;
      }
      if (c == ')') {
        --depth;
        continue;
      }
      if (depth == 1) {
        result.append(text, copiedTo, k - copiedTo);
        copiedTo = k + 1;
        // The letter is the last character written; what precedes it must
        // be the start of the group or a separator.
        const size_t written = result.size() - bodyStart;
        if (written == 0) {
          SetCalcError(kMsgPropertyIndicator);
          return true;
        }
        const bool firstArgument = object->ArgCount == 0;
        const bool placed = firstArgument ? written == 1
                                          : written >= 2 && result[result.size() - 2] == CoreState.ArgumentSeparator;
        const int32_t kind = kArgumentKinds[static_cast<unsigned char>(result.back())];
        if (!placed) {
          SetCalcError(kMsgPropertyIndicator);
          return true;
        }
        if (kind == 0) {
          SetCalcErrorWithHelp(kMsgPropertyIndicator, kSyntaxHelp);
          return true;
        }
        if (kind == 8 || kind == 9 || (kind > 10 && code != 2 && code != 0) || object->ArgCount >= 3) {
          SetCalcError(kMsgPropertyIndicator);
          return true;
        }
        ++object->ArgCount;
        object->ArgKind[static_cast<size_t>(object->ArgCount)] = kind;
        result.pop_back();
        ModelState.SourceShift += 1;
      }
    }
    result.append(text, copiedTo, argsTo - copiedTo);
    if (object->ArgCount == 0) {
      SetCalcErrorWithHelp(kMsgPropertyCallSyntax, kSyntaxHelp);
      return true;
    }
    result.push_back(CoreState.ArgumentSeparator);
  }
  if (quoted) result.push_back('\'');
  result += operand;
  // The closing quote goes with the call's ")" once the trial call passed.

  TrialCall(*object, opcode, subCode);
  if (CoreState.CalcErrorCode > 0) return true;
  if (CoreState.CalcErrorCode < 0) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
  }

  const int32_t after = group > 0 ? close + 1 : substanceEnd + 1;
  if (quoted) {
    result.append("')", 2);
  } else {
    result.push_back(')');
  }
  if (after <= Length(text)) result.append(text, static_cast<size_t>(after) - 1, std::string::npos);
  if (Length(result) > maxLength) {
    CoreState.CalcErrorCode = kMsgStatementTooLong;
    return true;
  }
  // The rewrite is mostly no longer than the call as typed, so it fits the
  // statement's buffer; a swap would leave the statement's shorter buffer
  // here, to be grown again by the next call.
  if (result.size() <= text.capacity()) {
    text.assign(result);
  } else {
    text.swap(result);
  }
  p = start - 1;
  return true;
}

}  // namespace

}  // namespace voq
