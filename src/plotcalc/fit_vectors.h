#pragma once
// The curve fit's coefficient vectors and normal-equation matrices, the
// types alone: the fit and the exact gradient of its equation both work on
// them.
#include <array>
#include <cstdint>

#include "core/extended.h"

namespace voq {

inline constexpr int32_t kMaxFitCoefficients = 10;

using TFitMatrix = std::array<std::array<Extended, kMaxFitCoefficients>, kMaxFitCoefficients>;
using TFitVector = std::array<Extended, kMaxFitCoefficients>;

}  // namespace voq
