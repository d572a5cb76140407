#pragma once
// Whether a block's Newton iteration ran away from where it started: the
// singular Jacobian it ends with is then the iteration's doing (a residual
// that no longer changes with a variable grown without bound), not a
// dependent or inconsistent set of equations.
#include <vector>

#include "core/extended.h"

namespace voq {

// The unknowns of the current range (range fields set) by position.
std::vector<Extended> BlockUnknownValues();
// Gives the unknowns of the current range those values, by position.
void SetBlockUnknownValues(const std::vector<Extended>& values);

// True when some unknown of the range has grown to more than 1e6 times
// the size it started from (1 for one that started at 0).
bool BlockDiverged(const std::vector<Extended>& start);

}  // namespace voq
