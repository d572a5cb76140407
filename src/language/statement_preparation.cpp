#include "language/statement_preparation.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "core/text_utils.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/store_state.h"

namespace voq {


namespace {

// A statement longer than the buffer cannot be compiled.

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool InSet(const std::string& set, char c) { return set.find(c) != std::string::npos; }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && SameTextNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsAsciiLetterOrDigit(char c) {
  const char lower = static_cast<char>(c | 0x20);
  return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9');
}

// The characters the balance pass of PrepareStatement counts; any other is
// passed over by one look-up.
constexpr std::array<bool, 256> kBalanceChars = [] {
  std::array<bool, 256> chars{};
  for (const char c : {'(', ')', '[', ']', '='}) chars[static_cast<unsigned char>(c)] = true;
  return chars;
}();

// The operator pairs the compiler cannot take: =* ^+ =/ () ,) ^) ,, ,: *)
// /) +) -) )( with the argument separator for the comma. Tested in one pass
// over the text; every statement of a long loop passes here.
bool RefusedPair(char a, char b) {
  const char sep = CoreState.ArgumentSeparator;
  if (b == ')') return a == '(' || a == sep || a == '^' || a == '*' || a == '/' || a == '+' || a == '-';
  if (a == '=') return b == '*' || b == '/';
  if (a == '^') return b == '+';
  if (a == sep) return b == sep || b == ':';
  return a == ')' && b == '(';
}

}  // namespace

void BuildScannerCharacterSets() {
  const char sep = CoreState.ArgumentSeparator;
  LanguageState.Catalogues.DelimiterChars = {kMarkEnd, ')', '(', sep, '+', '-', '=', '*', '/', kMarkNegate, '^', ':'};
  LanguageState.Catalogues.TokenSeparators = {' ', '=', '+', '-', '*', '/', '^', '(', ')', '{', '}', ',', ':', ';',
                     '[', ']', kMarkNegate, '\r', '"'};
  if (CoreState.DecimalSeparator != '.') {
    // Under a decimal comma the comma belongs to numbers: ';' takes its
    // place between arguments and ':' between statements.
    std::replace(LanguageState.Catalogues.TokenSeparators.begin(), LanguageState.Catalogues.TokenSeparators.end(), ';',
                 ':');
    std::replace(LanguageState.Catalogues.TokenSeparators.begin(), LanguageState.Catalogues.TokenSeparators.end(), ',',
                 ';');
  }
  LanguageState.Catalogues.WordSeparators.clear();
  for (char c : LanguageState.Catalogues.TokenSeparators) {
    if (c != '[' && c != ']') LanguageState.Catalogues.WordSeparators.push_back(c);
  }
  LanguageState.Catalogues.DigitChars = "0123456789";
  LanguageState.Catalogues.DigitChars.push_back(CoreState.DecimalSeparator);
  LanguageState.Catalogues.NumberChars = LanguageState.Catalogues.DigitChars + "E+-";
  LanguageState.Catalogues.LetterSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  TScannerCharClasses classes;
  // The first occurrence gives the position, as a search of the set does.
  for (size_t k = LanguageState.Catalogues.DelimiterChars.size(); k-- > 0;) {
    classes.Delimiter[static_cast<unsigned char>(LanguageState.Catalogues.DelimiterChars[k])] =
        static_cast<uint8_t>(k + 1);
  }
  for (char c : LanguageState.Catalogues.TokenSeparators)
    classes.Flags[static_cast<unsigned char>(c)] |= kTokenSeparatorFlag;
  for (char c : LanguageState.Catalogues.WordSeparators)
    classes.Flags[static_cast<unsigned char>(c)] |= kWordSeparatorFlag;
  for (char c : LanguageState.Catalogues.DigitChars) classes.Flags[static_cast<unsigned char>(c)] |= kDigitFlag;
  classes.BuiltForDecimal = CoreState.DecimalSeparator;
  classes.BuiltForArgument = CoreState.ArgumentSeparator;
  LanguageState.Catalogues.ScannerCharClasses = classes;
}

void EnsureScannerCharacterSets() {
  // The row classes record the separators the sets were built for.
  if (LanguageState.Catalogues.DelimiterChars.empty() ||
      LanguageState.Catalogues.ScannerCharClasses.BuiltForDecimal != CoreState.DecimalSeparator ||
      LanguageState.Catalogues.ScannerCharClasses.BuiltForArgument != CoreState.ArgumentSeparator) {
    BuildScannerCharacterSets();
  }
}


// --- Blanks ---------------------------------------------------------------------

void StripBlanks(std::string& text, int32_t /*maxLength*/) {
  EnsureScannerCharacterSets();
  if (text.find('\x01') != std::string::npos || text.find('\r') != std::string::npos) {
    std::erase_if(text, [](char c) { return c == '\x01' || c == '\r'; });
  }
  // A blank can be between quotes only in a text with a quote; taking
  // blanks out adds none.
  const bool quotes = text.find('\'') != std::string::npos;
  const bool complexMode = ModelState.CurrentProgramUnit != nullptr && ModelState.CurrentProgramUnit->UnitComplexMode;
  const bool gotoInBody = ModelState.CompilingFunctionIndex > 0 && StartsWithNoCase(text, "GOTO");
  auto separator = [&](char c) { return IsTokenSeparator(c) || (complexMode && c == LanguageState.PolarAngleChar); };
  if (!quotes && !gotoInBody) {
    // Without quotes or a GOTO every blank either goes or stops the
    // statement: one pass closes up the text behind it. The character
    // before a blank is the last one kept, the one after it still unread.
    char* const s = text.data();
    const size_t size = text.size();
    size_t kept = 0;
    size_t read = 0;
    bool refused = false;
    for (;;) {
      const void* blank = read < size ? std::memchr(s + read, ' ', size - read) : nullptr;
      const size_t at = blank == nullptr ? size : static_cast<size_t>(static_cast<const char*>(blank) - s);
      if (kept != read) std::memmove(s + kept, s + read, at - read);
      kept += at - read;
      read = at;
      if (read == size) break;
      if (kept == 0) {
        CoreState.CalcErrorStart += 1;
        ++read;
        continue;
      }
      const bool last = read + 1 == size;
      if (separator(s[kept - 1]) || last || separator(s[read + 1])) {
        ++read;
        continue;
      }
      // The rest stays as it is, from this blank on.
      std::memmove(s + kept, s + read, size - read);
      kept += size - read;
      refused = true;
      break;
    }
    text.resize(kept);
    if (refused) {
      if (StartsWithNoCase(text, "IF")) {
        SetCalcErrorWithHelp(kMsgIfOutsideRoutine, 150);
      } else {
        CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
      }
    }
    return;
  }
  bool anyProtected = false;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(' ', from);
    if (at == std::string::npos) break;
    const int32_t n = static_cast<int32_t>(at) + 1;
    if (n == 1) {
      CoreState.CalcErrorStart += 1;
      text.erase(0, 1);
      continue;
    }
    const char before = text[at - 1];
    const bool last = at + 1 == text.size();
    const char after = last ? '\0' : text[at + 1];
    if (gotoInBody && !separator(before)) break;  // the blank after GOTO stays
    // A blank inside a quoted text is kept.
    if (quotes && ProtectQuotedSpaces(text, n)) {
      anyProtected = true;
      from = at + 1;
      continue;
    }
    if (separator(before) || last || separator(after)) {
      text.erase(at, 1);
      from = at;
      continue;
    }
    if (StartsWithNoCase(text, "IF")) {
      SetCalcErrorWithHelp(kMsgIfOutsideRoutine, 150);
    } else {
      CoreState.CalcErrorCode = kMsgSyntaxOrUndefinedFunction;
    }
    break;
  }
  if (anyProtected) std::replace(text.begin(), text.end(), kProtectedSpace, ' ');
}

// --- String literals ----------------------------------------------------------

void ExtractStringLiterals(std::string& text, int32_t /*maxLength*/) {
  size_t from = 0;
  for (;;) {
    size_t a = text.find('\'', from);
    if (a == std::string::npos) return;
    size_t b = text.find('\'', a + 1);
    if (b == std::string::npos) {
      SetMessageArg(1, "in " + (LanguageState.StringLiteralStack.empty() ? text : LanguageState.StringLiteralStack[0]));
      CoreState.CalcErrorCode = kMsgUnmatchedQuotes;
      return;
    }
    LanguageState.StringLiteralStack.push_back(text.substr(a + 1, b - a - 1));
    text[a] = '\x05';
    text[b] = '\x05';
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(a) + 1,
              text.begin() + static_cast<std::ptrdiff_t>(b), '&');
    from = b + 1;
  }
}

// The literals go back into the quote pairs in order. Walking the pairs
// (rather than searching for "'&") also puts an empty literal '' back in its
// own place.
void RestoreStringLiterals(std::string& text, int32_t /*maxLength*/) {
  size_t from = 0;
  size_t item = 1;
  while (item < LanguageState.StringLiteralStack.size()) {
    size_t a = text.find('\'', from);
    if (a == std::string::npos) break;
    size_t b = text.find('\'', a + 1);
    if (b == std::string::npos) break;
    const std::string& literal = LanguageState.StringLiteralStack[item];
    text.replace(a + 1, b - a - 1, literal);
    from = a + 1 + literal.size() + 1;
    ++item;
  }
  if (LanguageState.StringLiteralStack.size() > 1) LanguageState.StringLiteralStack.resize(1);
}

// --- Complex-mode rewrites ------------------------------------------------------

void RewritePolarNotation(std::string& text, int32_t maxLength) {
  for (size_t guard = 0; guard < 256; ++guard) {
    size_t p = text.find(LanguageState.PolarAngleChar);
    if (p == std::string::npos) return;
    size_t n = p;  // operand before: after the nearest delimiter to the left
    while (n > 0 && DelimiterPosition(text[n - 1]) == 0) --n;
    size_t a = p + 1;
    int depth = 0;
    while (a < text.size()) {
      char c = text[a];
      if (c == '(') {
        ++depth;
      } else if (c == ')' && depth > 0) {
        --depth;
      } else if (depth == 0 && DelimiterPosition(c) != 0) {
        break;
      }
      ++a;
    }
    std::string rewritten = text.substr(0, n) + "PolarToRect(" + text.substr(n, p - n) +
                            CoreState.ArgumentSeparator + text.substr(p + 1, a - p - 1) + ")" + text.substr(a);
    if (static_cast<int32_t>(rewritten.size()) > maxLength) {
      CoreState.CalcErrorCode = kMsgStatementTooLong;
      return;
    }
    text = rewritten;
  }
}

// --- The whole preparation ------------------------------------------------------

namespace {

// Step 8 of PrepareStatement: string operations. Every refusal here needs a
// "$" or a quote in the text. False when preparation stops at once.
bool CheckStringOperations(const std::string& text) {
  const std::string upper = UpperCaseText(text);
  const bool hasLookup = Contains(upper, "LOOKUP(");
  size_t stringLeft = text.find("$)=(");
  if (stringLeft != std::string::npos) {
    if (!LanguageState.StringOutputAssignment) {
      bool ok = false;
      for (size_t k = stringLeft + 4; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '\'' || c == '$') {
          ok = true;
          break;
        }
        if (IsTokenSeparator(c)) break;
      }
      if (!ok) SetCalcErrorWithHelp(kMsgIllegalStringAssignment, 190);
    }
  } else {
    size_t right = text.find(")=(");
    if (Contains(text, ")=('") && !Contains(text, "$[") && !hasLookup) {
      SetCalcErrorWithHelp(kMsgIllegalStringOperation, 190);
      return false;
    }
    if (right != std::string::npos) {
      bool stringOperand = false;
      for (size_t k = right + 3; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '$' && (k + 1 == text.size() || IsTokenSeparator(text[k + 1]))) {
          stringOperand = true;
          break;
        }
        if (IsTokenSeparator(c)) break;
      }
      if (stringOperand && !(text.size() > 1 && text[1] == '\'') && !hasLookup) {
        SetCalcErrorWithHelp(kMsgIllegalStringOperation, 190);
      }
    }
  }
  if (Contains(text, "')=") && !Contains(text, "$"))
    SetCalcErrorWithHelp(kMsgIllegalStringOperation, 190);
  if (Contains(text, "$+") || Contains(text, "$^")) {
    SetCalcErrorWithHelp(kMsgIllegalStringOperation, 190);
  } else if ((Contains(text, "$*") || Contains(text, "$/") || Contains(text, "$-")) &&
             !Contains(upper, "CONVERT")) {
    SetCalcErrorWithHelp(kMsgIllegalStringOperation, 190);
  }
  return true;
}

}  // namespace

void PrepareStatement(std::string& text, int32_t maxLength) {
  EnsureScannerCharacterSets();
  CoreState.CalcErrorCode = 0;
  // The first entry keeps its buffer from one statement to the next.
  if (LanguageState.StringLiteralStack.empty()) {
    LanguageState.StringLiteralStack.push_back(text);
  } else {
    LanguageState.StringLiteralStack.resize(1);
    LanguageState.StringLiteralStack[0].assign(text);
  }
  ExtractStringLiterals(text, maxLength);
  if (CoreState.CalcErrorCode != 0) return;
  // The string-operation checks below need a "$" or a quote; no step
  // before them adds or removes one.
  // Each test is a search of the whole text at once: every statement of a
  // long loop passes here.
  if (text.find('\x05') != std::string::npos) std::replace(text.begin(), text.end(), '\x05', '\'');
  const bool stringChars = text.find('\'') != std::string::npos || text.find('$') != std::string::npos;

  // 2. A leading minus is unary; trailing control characters go.
  if (!text.empty() && text[0] == '-') text[0] = kMarkNegate;
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();

  // 3. Operator pairs the compiler cannot take. The same pass notes whether
  // any sign sequence of step 4 is there: each of them is a sign after a
  // sign, "=" or "(".
  bool pairError = !text.empty() && InSet("=+-(^*/", text.back());
  bool signPair = false;
  for (size_t k = 0; !pairError && k + 1 < text.size(); ++k) {
    // A letter or digit is in no pair: neither pair it ends or starts.
    const char a = text[k];
    const char b = text[k + 1];
    if (IsAsciiLetterOrDigit(b)) {
      ++k;
      continue;
    }
    pairError = RefusedPair(a, b);
    signPair = signPair ||
               ((b == '*' || b == '-' || b == '+') && (a == '*' || a == '-' || a == '+' || a == '=' || a == '('));
  }
  if (pairError) {
    CoreState.CalcErrorCode = kMsgSyntaxError;
  } else {
    // 4. Sign sequences. Without one the replacements would change
    // nothing but cut a text longer than the buffer.
    if (signPair || text.size() > static_cast<size_t>(std::max(maxLength, 0))) {
      ReplaceAllShort("**", "^", text, maxLength);
      ReplaceAllShort("--", "+", text, maxLength);
      ReplaceAllShort("+-", "-", text, maxLength);
      ReplaceAllShort("-+", "-", text, maxLength);
      ReplaceAllShort("++", "+", text, maxLength);
      ReplaceAllShort("=-", std::string("=") + kMarkNegate, text, maxLength);
      ReplaceAllShort("(-", std::string("(") + kMarkNegate, text, maxLength);
    }

    // 5. Parentheses, brackets and the equal sign.
    int depth = 0;
    int brackets = 0;
    size_t equalAt = std::string::npos;
    const char* const s = text.data();
    const size_t size = text.size();
    int32_t error = CoreState.CalcErrorCode;
    for (size_t k = 0; error == 0 && k < size; ++k) {
      const char c = s[k];
      if (!kBalanceChars[static_cast<unsigned char>(c)]) continue;
      switch (c) {
        case '(':
          ++depth;
          break;
        case ')':
          if (--depth < 0) error = kMsgSyntaxError;
          break;
        case '[':
          ++brackets;
          break;
        case ']':
          --brackets;
          break;
        case '=':
          if (depth != 0) break;
          if (equalAt == std::string::npos) {
            equalAt = k;
            if (k > 0 && InSet("+-*/^", s[k - 1])) error = kMsgSyntaxError;
          } else {
            error = kMsgSecondEqualSign;
          }
          break;
        default:
          break;
      }
    }
    CoreState.CalcErrorCode = error;
    if (CoreState.CalcErrorCode == 0) {
      if (depth != 0) {
        CoreState.CalcErrorCode = kMsgUnmatchedParentheses;
      } else if (equalAt == std::string::npos) {
        if (ModelState.CompilingFunctionIndex == 0 && StartsWithNoCase(text, "IF")) {
          SetCalcErrorWithHelp(kMsgIfOutsideRoutine, 150);
        } else {
          CoreState.CalcErrorCode = kMsgNoEqualSign;
        }
      } else if (brackets != 0) {
        CoreState.CalcErrorCode = kMsgUnmatchedBrackets;
      }
    }
    if (CoreState.CalcErrorCode != 0) return;

    // 6. (left)=(right) and the end byte. A wrapped statement that no longer
    // fits the buffer is refused rather than cut (a cut one would lose its
    // end and compile to incomplete code).
    // Wrapped where it stands: a new string for each statement cost more
    // than moving its characters.
    // "(" + left + ")=(" + right + ")" + end: five characters more.
    if (static_cast<int64_t>(text.size()) + 5 > maxLength) {
      CoreState.CalcErrorCode = kMsgStatementTooLong;
      return;
    }
    text.replace(equalAt, 1, ")=(");
    text.insert(text.begin(), '(');
    text.push_back(')');
    text.push_back(kMarkEnd);

    // 7. Signs after an operator or an opening parenthesis: "+" goes, "-" is unary.
    // Only the signs are looked at, found by searching. The character before
    // a sign, as the text then stands, decides: a dropped "+" followed one
    // that counts, and the unary mark counts as the "-" it replaces.
    const TScannerCharClasses& classes = CurrentScannerCharClasses();
    size_t nextPlus = text.find('+');
    size_t nextMinus = text.find('-');
    for (;;) {
      const size_t at = std::min(nextPlus, nextMinus);
      if (at == std::string::npos) break;
      const bool plus = at == nextPlus;
      if (at == 0 || classes.Delimiter[static_cast<unsigned char>(text[at - 1])] > 2) {
        if (plus) {
          text.erase(at, 1);
          ModelState.SourceShift -= 1;
          if (nextMinus != std::string::npos) nextMinus -= 1;
          nextPlus = text.find('+', at);
          continue;
        }
        text[at] = kMarkNegate;
      }
      if (plus) {
        nextPlus = text.find('+', at + 1);
      } else {
        nextMinus = text.find('-', at + 1);
      }
    }
  }

  // 8. String operations (these checks may replace an error of step 3).
  if (stringChars && !CheckStringOperations(text)) return;

  // 9. Complex-mode rewrites.
  if (CoreState.CalcErrorCode == 0 && ModelState.CurrentProgramUnit != nullptr &&
      ModelState.CurrentProgramUnit->UnitComplexMode) {
    // A name with an explicit part suffix (x_r, x_i) stays the real
    // variable it names: made into REAL(x) or IMAG(x) it would bring in the
    // other part as an unknown and, for IMAG, stand for i times the number.
    RewritePolarNotation(text, maxLength);
  }

  // 10.
  RestoreStringLiterals(text, maxLength);
}

}  // namespace voq
