#pragma once
// What the searches of min_max_methods.cpp and the variable metric method
// (min_max_variable_metric.cpp) share.
#include <cmath>
#include <cstdint>

#include "core/calc_state.h"
#include "core/extended.h"

namespace voq {

struct TMinMaxSearch;

// A search ends at an error or an abort.
inline bool SearchStopped() { return CoreState.CalcErrorCode > 0 || CoreState.AbortRequested; }

inline Extended Squared(Extended v) { return v * v; }

inline bool FiniteValue(Extended v) { return std::isfinite(v) && !IsBlank(v); }

// The length a variable is measured in: the width of its bounds, or its
// own size where they are open.
Extended VariableRange(const TMinMaxSearch& s, int32_t i);

// A sweep or step that lowers f by less than this part of |f| gains nothing
// more.
inline constexpr Extended kRelativeDecrease = 1E-12L;

// The model left at the best point found.
void FinishAtBestPoint(TMinMaxSearch& s);

}  // namespace voq
