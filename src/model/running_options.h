#pragma once
// What a solve goes by where no caller can hand its options down: a solve
// started inside an evaluation (a SUBPROGRAM's equations), the residual
// listings, the entries of the solver that a caller reaches without
// options.
#include "core/solve_options.h"

namespace voq {

// The options a solve or a residual check goes by where no caller hands them
// down: the running command's (core/calculation_deadline.h), or outside any
// command the document's StopCriteria with no deadline. The document's own
// criteria are for saving and showing, and for the next command to build
// its options from.
TSolveOptions RunningSolveOptions();

}  // namespace voq
