#pragma once
// The uncertainty propagation's stored choice, apart from the propagation so
// that the session record can hold it.
#include <array>
#include <cstdint>

#include "core/extended.h"

namespace voq {

inline constexpr int32_t kMaxMeasuredVariables = 30;

// The choice of variables and the last derivatives (UncertaintySettings),
// stored with documents as 607 bytes.
struct TUncertaintySettingsRecord {
  std::array<uint8_t, 2> Unused0{};
  int32_t CalculatedVariable = 0;
  int32_t MeasuredCount = 0;
  std::array<int32_t, 2> Unused10{};
  std::array<int32_t, kMaxMeasuredVariables + 1> MeasuredVariables{};    // [1..30]
  std::array<Extended, kMaxMeasuredVariables + 1> PartialDerivatives{};  // [1..30]
  std::array<int16_t, kMaxMeasuredVariables + 1> UncertaintyVariables{};  // [1..30], 0 = a number
  std::array<int16_t, kMaxMeasuredVariables + 1> Unused514{};
  std::array<uint8_t, kMaxMeasuredVariables + 1> Unused576{};
  TUncertaintySettingsRecord() { MeasuredVariables.fill(-1); }
  bool operator==(const TUncertaintySettingsRecord&) const = default;
};

}  // namespace voq
