#pragma once
// The seam through which the unit check reaches the property library's units
// labels, apart from the check so that the units record can hold it.
#include <cstdint>
#include <string>

namespace voq {

// What the check of property calls needs of the property library: the
// units label of a property kind in the document's unit system (1
// temperature, 2 pressure, 3 energy per mass, 5 entropy, 6 specific volume,
// 15 density and the input kinds 7, 11 to 14). The property library installs
// its labels with its reset; until then (nullptr, the units reset's
// default) an equation holding a property call is not checked.
using PropertyUnitsLabel = std::string (*)(int32_t kind);

}  // namespace voq
