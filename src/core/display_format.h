#pragma once
// A display format, the type alone: the core state holds one, and the number
// texts of both the formatter and the runtime conversions take one, so it
// sits below all three.
#include <cstdint>

namespace voq {

// Display format styles.
enum DisplayStyle : uint8_t {
  kStyleExponential = 0,  // what the digit choosers write; any style but 1, 3, 4 acts so
  kStyleFixed = 1,
  kStyleExponentialSet = 2,
  kStyleAutomatic = 3,
  kStyleStringConstant = 4,
};

// A variable's or column's display format (stored as a byte and an int16).
struct TDisplayFormat {
  uint8_t Style = kStyleAutomatic;
  int16_t Digits = 0;
  bool operator==(const TDisplayFormat&) const = default;
};

// What each solve sets DefaultDisplayFormat to: exponential with 5 digits.
inline constexpr TDisplayFormat kWarningDisplayFormat{kStyleExponential, 5};

}  // namespace voq
