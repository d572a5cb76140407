#pragma once
// What the property-plot lines of the high-accuracy fluids share with
// their tests.
#include <array>
#include <cstdint>

#include "core/extended.h"

namespace voq {

// Default isentropes as a reader can name them: for k = 1 to 4 decimals in
// turn, the step (values[count] - values[1]) / count rounded to k decimals,
// at the first k whose step is not 0; values[1] rounded to that k, and each
// later value one step above the one before. values are 1-based (entry 0
// is values[1]).
void RoundEosPlotValues(std::array<Extended, 10>& values, int32_t count);

}  // namespace voq
