#pragma once
// The scanner's character sets as one row per byte (statement_preparation.h
// builds and reads them), apart so that the language's record can hold them.
#include <array>
#include <cstdint>

namespace voq {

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

}  // namespace voq
