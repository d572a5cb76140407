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

// Whether the Jacobian a block's iteration started with (its range's entries
// as CopyRangeJacobian copied them at the first step) is singular to the
// precision of its difference quotients. A set singular from its first step
// (x + y = 3 beside x + y = 4) is a dependent or inconsistent one whatever
// the iteration does after the step its tiny pivot magnified: that is never
// a run-away. Factorises those entries again (the entries, the step vector
// of the range and the error state are left as they were); false when
// nothing was copied.
bool StartedSingular(const std::vector<Extended>& firstJacobian);

}  // namespace voq
