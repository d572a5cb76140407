#pragma once
// The state call behind the Martin-Hou plot lines, as the property
// library's state holds it, apart from the lines.
#include <cstdint>

#include "core/extended.h"

namespace voq {

class TMartinHouSubstance;

using MartinHouPlotStateFunction = void (*)(TMartinHouSubstance& object, int32_t outputKind, int32_t kind1,
                                            int32_t kind2, Extended value1, Extended value2);
void DefaultMartinHouPlotState(TMartinHouSubstance& object, int32_t outputKind, int32_t kind1, int32_t kind2,
                               Extended value1, Extended value2);

}  // namespace voq
