#pragma once
// Preparation of a statement before it is compiled: blanks removed, string
// literals protected, sign sequences folded, pairs the compiler cannot handle
// rejected, parentheses, brackets and the equal sign counted, the equation
// wrapped as (left)=(right) followed by the end byte, string operations
// checked, and in complex mode the polar and part-suffix forms rewritten.
// Statements are byte strings of at most maxLength (255) characters.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/locale_settings.h"
#include "language/language_state.h"
#include "language/scanner_char_classes.h"

namespace voq {

// Bytes with a meaning inside a statement text during compilation.
inline constexpr char kMarkNegate = static_cast<char>(192);    // unary minus
inline constexpr char kMarkEnd = static_cast<char>(193);       // end of the prepared text
inline constexpr char kMarkNextPiece = static_cast<char>(194); // continue with PendingTextPieces

// Builds the character sets from the current decimal and argument
// separators. Called at start-up and when the decimal separator changes;
// EnsureScannerCharacterSets rebuilds them only when the separator changed.
void BuildScannerCharacterSets();
void EnsureScannerCharacterSets();

inline const TScannerCharClasses& CurrentScannerCharClasses() {
  if (LanguageState.Catalogues.ScannerCharClasses.BuiltForDecimal != CoreState.DecimalSeparator ||
      LanguageState.Catalogues.ScannerCharClasses.BuiltForArgument != CoreState.ArgumentSeparator) {
    EnsureScannerCharacterSets();
  }
  return LanguageState.Catalogues.ScannerCharClasses;
}

// 1-based position of c in DelimiterChars, 0 when absent: the operator code.
inline int32_t DelimiterPosition(char c) {
  return CurrentScannerCharClasses().Delimiter[static_cast<unsigned char>(c)];
}
inline bool IsTokenSeparator(char c) {
  return (CurrentScannerCharClasses().Flags[static_cast<unsigned char>(c)] & kTokenSeparatorFlag) != 0;
}
inline bool IsWordSeparator(char c) {
  return (CurrentScannerCharClasses().Flags[static_cast<unsigned char>(c)] & kWordSeparatorFlag) != 0;
}

void StripBlanks(std::string& text, int32_t maxLength);
void ExtractStringLiterals(std::string& text, int32_t maxLength);
void RestoreStringLiterals(std::string& text, int32_t maxLength);
void PrepareStatement(std::string& text, int32_t maxLength);
void RewritePolarNotation(std::string& text, int32_t maxLength);

}  // namespace voq
