#include "units/units_state.h"

#include <utility>

#include "units/constants.h"
#include "units/unit_conversion_info.h"
#include "units/unit_table.h"

namespace voq {

TUnitsState UnitsState;

void ResetUnitsState() {
  FreeUnitTable();
  // A distributable program's unit block is known before the engine's first
  // reset and stays for the run.
  TDistributableUnitsBlock block = std::move(UnitsState.DistributableUnitsBlock);
  UnitsState = {};
  UnitsState.DistributableUnitsBlock = std::move(block);
  // The start-up load: the unit table first, since "?" constants are
  // converted through it.
  LoadUnitTable();
  LoadConstantsFile();
  // The fresh record has no units labels: the property library installs
  // them with its own reset.
}

}  // namespace voq
