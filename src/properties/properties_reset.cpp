// The property library's part of the engine reset, apart from the record so
// that the modules it calls may include the record's header.
#include <string>
#include <utility>

#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_solver.h"
#include "properties/moist_air.h"
#include "properties/properties_state.h"
#include "properties/property_units.h"
#include "properties/state_caches.h"
#include "properties/steam_nbs.h"
#include "units/unit_check.h"

namespace voq {

namespace {

int32_t CatalogHelpContext(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(PropertiesState.SubstanceCatalog.size())) return 0;
  return PropertiesState.SubstanceCatalog[row].HelpContext > 0 ? PropertiesState.SubstanceCatalog[row].HelpContext : 0;
}

}  // namespace

void ResetPropertiesState() {
  // Kept: the Martin-Hou coefficient records, which substance objects point
  // into for the whole run, and the count of changes to the kept states,
  // which must never come back to a value a call site has noted.
  auto coefficientTable = std::move(PropertiesState.MartinHouCoefTable);
  const uint64_t keptStatesVersion = PropertiesState.EosKeptStatesVersion;
  PropertiesState = {};
  PropertiesState.MartinHouCoefTable = std::move(coefficientTable);
  PropertiesState.EosKeptStatesVersion = keptStatesVersion;
  ClearKeptEosStates();
  // Reloaded: the Martin-Hou models take and give values in the document's
  // units through the same conversions as every other property call.
  InstallMartinHouSolverServices({ConvertPropertyArgument, ConvertPropertyResult, CatalogHelpContext});
  // The unit check of property calls reads the document's labels.
  SetPropertyUnitsLabel(static_cast<std::string (*)(int32_t)>(PropertyUnitsText));
  InstallPropertyStateCaches();
  // The catalogue is built once before any equation is compiled; the reset
  // stands for the program's start.
  BuildFluidCatalog();
}

}  // namespace voq
