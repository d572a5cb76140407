#pragma once
// The state call behind the property-plot lines of the Martin-Hou fluids.
// Every point of a line is one state solved from two properties in the
// document's units and read from PropertyStateVector; tests put a fake in
// its place to drive the failure paths.
#include <cstdint>

#include "core/extended.h"

namespace voq {

class TMartinHouSubstance;

using MartinHouPlotStateFunction = void (*)(TMartinHouSubstance& object, int32_t outputKind, int32_t kind1,
                                            int32_t kind2, Extended value1, Extended value2);
// Solves (kind1, value1), (kind2, value2) of the object's fluid with the
// trial flag clear; by default SolveMartinHouState
// (DefaultMartinHouPlotState). A member of the property library's state
// (properties/properties_state.h).
extern MartinHouPlotStateFunction& MartinHouPlotState;
void DefaultMartinHouPlotState(TMartinHouSubstance& object, int32_t outputKind, int32_t kind1, int32_t kind2,
                               Extended value1, Extended value2);
void ResetMartinHouPlotState();

// Attempts of a saturation point before it is given up as failed (999):
// each attempt lowers T by one unit or P by five units of the document.
inline constexpr int32_t kMartinHouSaturationAttempts = 400;

}  // namespace voq
