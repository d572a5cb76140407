#include "units/units_state.h"

namespace voq {

TUnitsState UnitsState;

}  // namespace voq
