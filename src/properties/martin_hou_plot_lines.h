#pragma once
// The state call behind the property-plot lines of the Martin-Hou fluids.
// Every point of a line is one state solved from two properties in the
// document's units and read from PropertyStateVector; tests put a fake in
// its place to drive the failure paths.
#include <cstdint>

#include "core/extended.h"
#include "properties/martin_hou_plot_lines_types.h"

namespace voq {

void ResetMartinHouPlotState();

// Attempts of a saturation point before it is given up as failed (999):
// each attempt lowers T by one unit or P by five units of the document.
inline constexpr int32_t kMartinHouSaturationAttempts = 400;

}  // namespace voq
