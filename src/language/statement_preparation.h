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

#include "core/locale_settings.h"

namespace voq {

// Bytes with a meaning inside a statement text during compilation.
inline constexpr char kMarkNegate = static_cast<char>(192);    // unary minus
inline constexpr char kMarkEnd = static_cast<char>(193);       // end of the prepared text
inline constexpr char kMarkNextPiece = static_cast<char>(194); // continue with PendingTextPieces

// The scanner's character sets. The "," of DelimiterChars and
// TokenSeparators is the ArgumentSeparator, ";" when the decimal separator
// is a comma.
extern std::string& DelimiterChars;   // byte 193 ) ( , + - = * / byte 192 ^ :
extern std::string& TokenSeparators;  // ends a name
extern std::string& WordSeparators;   // TokenSeparators without [ and ]
extern std::string& DigitChars;       // digits and the decimal separator
extern std::string& NumberChars;      // digits, decimal separator, E + -
extern std::string& LetterSet;        // A..Z
// Magnitude/angle separator of complex polar notation, and the imaginary unit.
extern char& PolarAngleChar;
extern char& ComplexLetter;
// [0] the statement as preparation found it, then the literals' contents.
extern std::vector<std::string>& StringLiteralStack;
// Set by the CALL compiler while it compiles a generated assignment to a
// string output (the string-assignment check is then skipped).
extern bool& StringOutputAssignment;

// Builds the character sets from the current decimal and argument
// separators. Called at start-up and when the decimal separator changes;
// EnsureScannerCharacterSets rebuilds them only when the separator changed.
void BuildScannerCharacterSets();
void EnsureScannerCharacterSets();

// The sets as one row per byte, built with them: the scanner asks for every
// character of every statement, and a search of the set's string each time
// was a measurable part of a long DUPLICATE loop's compile.
struct TScannerCharClasses {
  std::array<uint8_t, 256> Delimiter{};  // position in DelimiterChars, 0 when absent
  std::array<uint8_t, 256> Flags{};      // kTokenSeparatorFlag, kWordSeparatorFlag, kDigitFlag
  char BuiltForDecimal = 0;              // 0 until built
  char BuiltForArgument = 0;
  bool operator==(const TScannerCharClasses&) const = default;
};
inline constexpr uint8_t kTokenSeparatorFlag = 1;
inline constexpr uint8_t kWordSeparatorFlag = 2;
inline constexpr uint8_t kDigitFlag = 4;  // in DigitChars
extern TScannerCharClasses& ScannerCharClasses;

inline const TScannerCharClasses& CurrentScannerCharClasses() {
  if (ScannerCharClasses.BuiltForDecimal != DecimalSeparator ||
      ScannerCharClasses.BuiltForArgument != ArgumentSeparator) {
    EnsureScannerCharacterSets();
  }
  return ScannerCharClasses;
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
