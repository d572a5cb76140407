#include "language/statement_compiler.h"

#include <algorithm>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/program_flags.h"
#include "core/text_utils.h"
#include "language/conditionals.h"
#include "language/builtin_catalogs.h"
#include "language/language_state.h"
#include "language/routine_calls.h"
#include "language/statement_preparation.h"
#include "model/compiled_code.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"
#include "model/routines.h"
#include "model/store_state.h"

namespace voq {
namespace {

bool IsDigitStart(char c) {
  return (CurrentScannerCharClasses().Flags[static_cast<unsigned char>(c)] & kDigitFlag) != 0;
}

// Names begin with a letter; the copies of merged MODULE variables begin
// with "@", which LetterSet holds only while their equations are compiled.
bool IsLetterStart(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return (c >= 'A' && c <= 'Z') || (c == '@' && LanguageState.Catalogues.LetterSet.find('@') != std::string::npos);
}

// The newest pending argument list of a user-function call moves to the end
// of the equation's CallLists chain when its byte 208 is compiled.
// An external function's list moves the same way when its opcode 255 leaves
// the operator stack: the chain then holds the calls in evaluation order.
void EmitCallWithList(int32_t code) {
  TArgumentListRecord* list = ModelState.PendingArgumentLists;
  if (list == nullptr || ModelState.CurrentEquation == nullptr) {
    CoreState.CalcErrorCode = kMsgStackError;
    return;
  }
  ModelState.PendingArgumentLists = list->Next;
  list->Next = nullptr;
  TArgumentListRecord** tail = &ModelState.CurrentEquation->CallLists;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = list;
  EmitCode(code);
}

void EmitUserFunctionCall() { EmitCallWithList(OpUserFunction); }

void EmitStackCode(int32_t code) {
  if (code == OpExternalFunction) {
    EmitCallWithList(code);
  } else {
    EmitCode(code);
  }
}

bool HasSecondEqualSign(const std::string& compiled) {
  // Taking the literals out only removes signs, and fails only on an odd
  // number of quotes: a text with at most one sign and paired quotes needs
  // no copy.
  const size_t any = compiled.find('=');
  if ((any == std::string::npos || compiled.find('=', any + 1) == std::string::npos) &&
      std::count(compiled.begin(), compiled.end(), '\'') % 2 == 0) {
    return false;
  }
  std::string copy = compiled;
  std::vector<std::string> savedStack = LanguageState.StringLiteralStack;
  LanguageState.StringLiteralStack.assign(1, copy);
  ExtractStringLiterals(copy, kMaxStatementLength);
  LanguageState.StringLiteralStack = savedStack;
  size_t first = copy.find('=');
  return first != std::string::npos && copy.find('=', first + 1) != std::string::npos;
}


int32_t CompilerWindowPosition() {
  return LanguageState.CurrentStatementPosition.Start < 0 ? -1 : LanguageState.CurrentStatementPosition.Start;
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "GOTO n" of a routine body: the code is the label's jump and nothing else.
bool CompileGoto(const std::string& text) {
  if (!UpperCaseText(text.substr(0, 5)).starts_with("GOTO ")) return false;
  SyncVariableNameCase(text.substr(0, 4), "GOTO", CompilerWindowPosition(), kKeywordNameCase);
  std::string label = text.substr(5);
  RemoveBlanks(label);
  if (!AllDigits(label) || label.size() > 5 || std::stoi(label) < 1 || std::stoi(label) > 32766) {
    SetCalcErrorWithHelp(kMsgGotoLabel, 324);
    return true;
  }
  EmitCode(CodeGotoLabel);
  EmitCode(std::stoi(label));
  return true;
}

// Assignments of a body are written ":=": the ":" goes, a plain "=" is
// refused unless the preferences allow it (library texts always may).
void CheckAssignmentOperator(std::string& text, bool fromRewrite) {
  const size_t assign = text.find(":=");
  if (assign != std::string::npos) {
    text.erase(assign, 1);
    return;
  }
  if (fromRewrite || text.find('=') == std::string::npos) return;
  if (ModelState.Preferences.AllowEqualInFunctions != 0 || CoreState.LoadingLibrary) return;
  SetCalcErrorWithHelp(kMsgAssignmentOperator, 210);
}

// A leading "n:" label of a body statement goes into the record; then the
// target of an assignment must be a name.
void ParseStatementLabel(std::string& text, bool fromRewrite) {
  const size_t colon = text.find(':');
  if (colon != std::string::npos && AllDigits(text.substr(0, colon))) {
    const std::string digits = text.substr(0, colon);
    const int64_t n = digits.size() > 9 ? -1 : std::stoll(digits);
    const bool valid = digits.size() <= 9 && (LanguageState.InternalLabels || n == 99999 ||
                                              (n >= 1 && n <= 30000 + LanguageState.RepeatCounter));
    if (!valid) {
      SetCalcErrorWithHelp(kMsgLabelRange, 324);
      return;
    }
    if (ModelState.CurrentEquation != nullptr) ModelState.CurrentEquation->Label = static_cast<int32_t>(n);
    SyncVariableNameCase(digits, digits, CompilerWindowPosition(), kKeywordNameCase);
    text.erase(0, colon + 1);
  }
  if (fromRewrite || text.empty()) return;
  const std::string target = text.substr(0, text.find('='));
  const int32_t saved = CoreState.CalcErrorCode;
  CheckVariableName(target);
  if (CoreState.CalcErrorCode == kMsgSubscriptUnset) {
    CoreState.CalcErrorCode = saved;
  } else if (CoreState.CalcErrorCode != 0 && CoreState.CalcErrorCode != kMsgPreparedText) {
    const std::string upper = UpperCaseText(target);
    if (upper.starts_with("LOOKUP(") || upper.starts_with("LOOKUP$")) {
      CoreState.CalcErrorCode = saved;
    } else {
      SetCalcErrorWithHelp(kMsgRoutineEquationSyntax, 147);
    }
  }
}

// Local number k of the routine being compiled, along its chain.
TLocalVariableRecord* LocalNumbered(int32_t k) {
  TRoutineRecord* r = RoutineAt(ModelState.CompilingFunctionIndex);
  if (r == nullptr || k < 0) return nullptr;
  for (TLocalVariableRecord* l = r->Locals; l != nullptr; l = l->Next) {
    if (l->LocalNumber == k) return l;
  }
  return nullptr;
}

// The compiler writes its own marks (bytes 192 to 194) and opcodes (195 and
// up) into the statement text and reads them back as operators and function
// calls, so such a byte typed by the user would compile as code (a byte 231
// before a number took its square root). Outside string literals a byte of
// that range may only stand inside a name, which runs on to the next
// separator and so reads every byte of it as a letter; the marks end a name
// and are refused even there. A number that holds one is refused as a
// number with a character that is not a digit, naming both. False with the
// error set.
bool RefuseTypedCodeBytes(const std::string& text) {
  // Only a byte of 192 and up is refused: a text without one passes as it is.
  if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 192; })) {
    return true;
  }
  EnsureScannerCharacterSets();
  bool inQuote = false;
  size_t runStart = std::string::npos;  // the first character of the current word
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    const auto b = static_cast<unsigned char>(c);
    if (c == '\'') {
      inQuote = !inQuote;
      runStart = std::string::npos;
      continue;
    }
    if (inQuote) continue;
    const bool mark = b >= 192 && b <= 194;
    if (!mark && IsTokenSeparator(c)) {
      runStart = std::string::npos;
      continue;
    }
    if (runStart == std::string::npos) runStart = k;
    if (b < 192) continue;
    const char first = text[runStart];
    if (!mark && (IsLetterStart(first) || first == '@')) continue;
    if (!mark && IsDigitStart(first)) {
      size_t end = k;
      while (end < text.size() && !IsTokenSeparator(text[end])) ++end;
      SetMessageArg(1, std::string(1, c));
      SetMessageArg(2, UpperCaseText(text.substr(runStart, end - runStart)));
      CoreState.CalcErrorCode = kMsgIllegalCharacter;
      return false;
    }
    CoreState.CalcErrorCode = kMsgIllegalVariableName;
    return false;
  }
  return true;
}

}  // namespace


void CompileExpression(std::string& text, int32_t maxLength) {
  EnsureScannerCharacterSets();
  // The separators do not change while a statement compiles: the scanner's
  // table is read here once instead of checked at every character.
  const TScannerCharClasses& classes = CurrentScannerCharClasses();
  auto delimiter = [&classes](unsigned char b) { return static_cast<int32_t>(classes.Delimiter[b]); };
  // The code of an operator-stack entry: an opcode byte is its own code, any
  // other byte its position in DelimiterChars (0 for the blank at the bottom).
  auto stackCode = [&delimiter](unsigned char b) { return b >= 196 ? static_cast<int32_t>(b) : delimiter(b); };
  int32_t p = 0;
  // The operator stack lives in the language state between statements, so
  // a long loop's copies do not allocate one each; a compile started from
  // inside this one finds it taken and makes its own.
  std::vector<unsigned char> stack = std::move(LanguageState.CompileOperatorStack);
  stack.clear();
  stack.reserve(text.size() + 1);
  stack.push_back(' ');
  CoreState.CalcErrorCode = 0;
  LanguageState.PropertyNameConstant = 0;
  while (p < static_cast<int32_t>(text.size()) && stack.back() != static_cast<unsigned char>(kMarkEnd) &&
         CoreState.CalcErrorCode == 0) {
    ++p;
    const char c = text[static_cast<size_t>(p) - 1];
    const auto uc = static_cast<unsigned char>(c);
    const int32_t k = uc >= 194 ? static_cast<int32_t>(uc) : delimiter(uc);

    if (k == 0) {  // an operand begins
      if ((classes.Flags[uc] & kDigitFlag) != 0) {
        CompileNumber(text, maxLength, p);
      } else if (IsLetterStart(c)) {
        CompileIdentifier(text, maxLength, p);
      } else if (c == '\'') {
        CompileStringLiteral(text, maxLength, p);
      } else {
        CoreState.CalcErrorCode = kMsgIllegalVariableName;
      }
    } else if (k == 3) {
      stack.push_back(uc);
    } else if (k == 2) {
      while (stack.back() != '(' && stack.size() > 2) {
        EmitStackCode(stackCode(stack.back()));
        stack.pop_back();
      }
      if (stack.size() > 1) stack.pop_back();
    } else if (k == 12) {
      CoreState.CalcErrorCode = kMsgReservedColon;
    } else if (k == 194) {
      if (ModelState.PendingTextPieces == nullptr) {
        CoreState.CalcErrorCode = kMsgStackError;
        break;
      }
      TTextPiece* piece = ModelState.PendingTextPieces;
      text = piece->Text.substr(0, static_cast<size_t>(maxLength));
      p = 0;
      ModelState.PendingTextPieces = piece->Next;
      delete piece;
    } else if (k >= 195 && k <= 197) {
      EmitCode(k);
    } else if (k == 208) {
      EmitUserFunctionCall();
    } else {  // an operator, the end, or a function opcode
      const int32_t prev = p > 1 ? delimiter(static_cast<unsigned char>(text[static_cast<size_t>(p) - 2])) : 0;
      if (prev > 4 && (k <= 11 || prev > 11)) {
        CoreState.CalcErrorCode = kMsgSyntaxError;
        break;
      }
      while (CoreState.CalcErrorCode == 0 && (stackCode(stack.back()) >= k || stackCode(stack.back()) > 11)) {
        EmitStackCode(stackCode(stack.back()));
        stack.pop_back();
      }
      stack.push_back(uc);
    }
  }
  stack.clear();
  LanguageState.CompileOperatorStack = std::move(stack);
}

void CompileEquation(std::string& text, int32_t maxLength, const TStatementPosition& position,
                     bool fromRewrite) {
  DisposeArgumentListChain(ModelState.PendingArgumentLists);
  // Pieces of a series left by a statement that failed would make the next
  // SUM report a nesting it does not have.
  DisposePendingTextPieces();
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (unit == nullptr) return;
  unit->LastEquation = ModelState.CurrentEquation;
  CoreState.CalcErrorCode = 0;

  StripBlanks(text, maxLength);
  if (CoreState.CalcErrorCode != 0 || text.empty()) return;
  if (!ModelState.TrialCompile && ModelState.CompilingFunctionIndex == 0) unit->EquationCount += 1;

  LanguageState.CurrentStatementPosition = position;
  const bool reused = NewEquation(text, position.Line);
  if (CoreState.CalcErrorCode != 0) return;  // no record could be made
  if (!reused) {
    ++LanguageState.FreshCompileCount;
    // Information commands compile without solving: a FUNCTION whose result
    // is assigned on a path they do not follow is not reported.
    if (ModelState.CompileWithoutSolving) {
      if (TRoutineRecord* r = RoutineAt(ModelState.CompilingFunctionIndex)) r->ResultUsed = 1;
    }
    ModelState.CurrentEquation->Text = text;
    ModelState.LastSubstanceObject = nullptr;
    if (ModelState.CompilingFunctionIndex > 0) {
      if (CompileGoto(text)) {
        if (CoreState.CalcErrorCode != 0) ModelState.CurrentEquation->SolvedAlone = 0;
        return;
      }
      CheckAssignmentOperator(text, fromRewrite);
      if (CoreState.CalcErrorCode == 0) ParseStatementLabel(text, fromRewrite);
      if (CoreState.CalcErrorCode != 0) {
        ModelState.CurrentEquation->SolvedAlone = 0;
        return;
      }
      if (text.empty()) return;  // a label alone
    }
    PrepareStatement(text, maxLength);
    if (CoreState.CalcErrorCode == 0) CompileExpression(text, maxLength);
    if (CoreState.CalcErrorCode == 0 && HasSecondEqualSign(text)) CoreState.CalcErrorCode = kMsgSecondEqualSign;
  }
  if (CoreState.CalcErrorCode != 0) ModelState.CurrentEquation->SolvedAlone = 0;
  DetectConstantEquation();
}

void CompileStatement(std::string& text, int32_t maxLength, const TStatementPosition& position) {
  // A MIN list or a call's arguments allow ranges only within their own
  // statement.
  LanguageState.RangeInFunctionArguments = false;
  LanguageState.RangeInCallArguments = false;
  // The length is checked before anything cuts the text: a statement that
  // does not fit the buffer would otherwise compile cut short.
  TrimShort(text, INT32_MAX);
  if (static_cast<int64_t>(text.size()) > maxLength) {
    CoreState.CalcErrorCode = kMsgStatementTooLong;
    return;
  }
  if (!RefuseTypedCodeBytes(text)) return;
  const bool callStatement = text.size() >= 5 && UpperAscii(text[0]) == 'C' && UpperAscii(text[1]) == 'A' &&
                             UpperAscii(text[2]) == 'L' && UpperAscii(text[3]) == 'L' && text[4] == ' ';
  if (callStatement) {
    CompileCallStatement(text, maxLength, position);
  } else if (ModelState.CompilingFunctionIndex > 0) {
    // Body statements may be REPEAT/UNTIL, carry a label or be IFs; each of
    // these ends in CompileEquation.
    CompileRepeatUntil(text);
    if (CoreState.CalcErrorCode != 0) return;
    CompileLabelPrefix(text, maxLength, position);
    if (CoreState.CalcErrorCode != 0) return;
    CompileIfStatement(text, maxLength, position);
  } else {
    CompileEquation(text, maxLength, position, false);
  }
}

void SetVariableFromConstant(int32_t i, Extended value) {
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  if (unit == nullptr) return;
  TVariableRecord* v = unit->Variable(i);
  if (v == nullptr) return;
  for (int32_t s = 1; s <= unit->IntegralCount && s <= kIntegralSlotCount; ++s) {
    if (unit->IntegralSlots[s].IntegrationVariable == i) {
      SetMessageArg(1, v->Name);
      CoreState.CalcErrorCode = kMsgIntegrationVariableSet;
      return;
    }
  }
  if (v->UnknownPosition <= -1) {
    SetMessageArg(1, v->Name);
    CoreState.CalcErrorCode = kMsgPreviouslySet;
    return;
  }
  v->Value = value;
  if (!ModelState.CompileWithoutSolving) {
    if (const TVariableRecord* lower = unit->Variable(v->LowerVariable)) v->LowerLimit = lower->Value;
    if (const TVariableRecord* upper = unit->Variable(v->UpperVariable)) v->UpperLimit = upper->Value;
  }
  v->Value = value;
  v->UnknownPosition = kDeterminedVariable;
  if (TEquationRecord* e = ModelState.CurrentEquation) {
    e->SolvedAlone = 1;
    e->SolvedVariable = i;
    e->Residual = 0;
    e->ResidualScale = 0;
    e->RelativeResidual = 0;
    e->Block = kNeverSolveAloneBlock;
  }
  RemoveFromVarOrder(i);
  unit->EquationCount -= 1;
}

void DetectConstantEquation() {
  TEquationRecord* e = ModelState.CurrentEquation;
  TProgramUnitRecord* unit = ModelState.CurrentProgramUnit;
  // A failed statement's partial code sets nothing.
  if (e == nullptr || unit == nullptr || CoreState.CalcErrorCode > 0) return;
  const std::vector<int32_t>& code = e->Code;
  const int32_t n = static_cast<int32_t>(code.size());

  // Units written on the statement's line go to the variable it defines.
  bool unitsTaken = false;
  const bool inBody = ModelState.CompilingFunctionIndex > 0;
  const int32_t targetCode = inBody ? CodeLocalVariable : CodeVariable;
  if (ModelState.PendingUnits.Line >= 0 && e->LineNumber == ModelState.PendingUnits.Line && n >= 2 &&
      code[0] == targetCode && e->Text.has_value()) {
    std::string left = e->Text->substr(0, e->Text->find('='));
    if (!left.empty() && left.back() == ':') left.pop_back();
    bool plain = true;
    for (char c : left) plain = plain && !IsWordSeparator(c);
    if (plain) {
      if (inBody) {
        if (TLocalVariableRecord* l = LocalNumbered(code[1])) {
          l->Units = ModelState.PendingUnits.Units.substr(0, kMaxNameLength);
          l->DefaultUnits = 0;
        }
      } else if (TVariableRecord* v = unit->Variable(code[1])) {
        v->Units = ModelState.PendingUnits.Units.substr(0, kMaxNameLength);
        v->UnitsInferred = 0;
      }
      ModelState.PendingUnits.Line = -1;
      unitsTaken = true;
    }
  }
  if (!unitsTaken && n == 5 && code[0] == targetCode && code[2] == CodeBuiltinConstant &&
      code[4] == OpEqual) {
    const std::string units = BuiltinConstants().ConstantUnits(code[3]).substr(0, kMaxNameLength);
    if (inBody) {
      if (TLocalVariableRecord* l = LocalNumbered(code[1])) l->Units = units;
    } else if (TVariableRecord* v = unit->Variable(code[1])) {
      v->Units = units;
    }
  }

  if (ModelState.TrialCompile) return;
  if (inBody) {
    // A local set to a number is known while the rest of the body is
    // compiled (subscripts, series limits).
    if (e->Constants.size() != 1) return;
    Extended c = e->Constants[0];
    const bool plainValue = n == 4 && code[0] == CodeLocalVariable && code[2] == CodeConstant && code[3] == OpEqual;
    const bool negated = n == 5 && code[0] == CodeLocalVariable && code[2] == CodeConstant &&
                         code[3] == OpNegate && code[4] == OpEqual;
    if (!plainValue && !negated) return;
    if (negated) c = -c;
    if (TLocalVariableRecord* l = LocalNumbered(code[1])) {
      l->Value = c;
      l->ConstantFlag = -1;
    }
    return;
  }
  if (ModelState.CompilingFunctionIndex != 0) return;
  if (e->Constants.size() == 1) {
    const Extended c = e->Constants[0];
    if (n == 4 && code[0] == CodeVariable && code[2] == CodeConstant && code[3] == OpEqual) {
      SetVariableFromConstant(code[1], c);
    } else if (n == 5 && code[0] == CodeVariable && code[2] == CodeConstant && code[3] == OpNegate &&
               code[4] == OpEqual) {
      SetVariableFromConstant(code[1], -c);
    }
  } else if (n == 4 && code[0] == CodeVariable && code[2] == CodeStringConstant && code[3] == OpEqual &&
             !e->StringOperands.empty()) {
    SetVariableFromConstant(code[1], e->StringOperands[0]);
  }
}

}  // namespace voq
