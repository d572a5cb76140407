// The units subsystem's part of the engine reset, apart from the record so
// that the modules it calls may include the record's header.
#include <utility>

#include "units/constants.h"
#include "units/unit_table.h"
#include "units/units_state.h"

namespace voq {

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
