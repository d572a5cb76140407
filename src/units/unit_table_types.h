#pragma once
// The dimension exponents and the unit table's records, apart from the
// table's operations so that the units record can hold the table's ends and
// the distributable unit block.
#include <array>
#include <cstdint>
#include <string>

#include "core/extended.h"

namespace voq {

// Exponents of the base dimensions, in this order: L (length), M (mass),
// T (time), D (temperature), A (angle), C (charge), N (amount), $ (money).
// Reals, because powers may be fractional.
inline constexpr int kDimensionCount = 8;
inline constexpr char kDimensionLetters[kDimensionCount + 1] = "LMTDACN$";
using TDimensionVector = std::array<Extended, kDimensionCount>;
inline constexpr int kAnglePosition = 4;  // 0-based position of A

struct TUnitDefinitionRecord {
  std::string Name;           // as written, at most 40 characters
  Extended Factor = 1;        // size in the base units of its dimension
  TDimensionVector Exponents{};
  std::string DimensionName;  // the dimension line's name, blanks kept
  std::string UpperName;      // Name upper-cased, the lookup key
  TUnitDefinitionRecord* Next = nullptr;
  TUnitDefinitionRecord* Previous = nullptr;
};

// Where a distributable program keeps its unit block: its own file and the
// offset its information record gives. Filled by the distributable start-up.
struct TDistributableUnitsBlock {
  std::string File;
  int64_t Offset = 0;
  bool operator==(const TDistributableUnitsBlock&) const = default;
};

}  // namespace voq
