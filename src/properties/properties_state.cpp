#include "properties/properties_state.h"

#include <utility>

#include "properties/external_property_library.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/ideal_gas.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_plot_lines.h"
#include "properties/martin_hou_solver.h"
#include "properties/moist_air.h"
#include "properties/property_units.h"
#include "properties/state_caches.h"
#include "properties/steam_nbs.h"
#include "properties/steam_nbs_core.h"
#include "properties/substance_factory.h"
#include "units/unit_check.h"

namespace voq {

TPropertiesState PropertiesState;

TSubstanceBase*& LastIdealGasObject = PropertiesState.LastIdealGasObject;
TSubstanceBase*& LastPlaceholderObject = PropertiesState.LastPlaceholderObject;
std::vector<TFluidCatalogRecord>& SubstanceCatalog = PropertiesState.SubstanceCatalog;
int32_t& SubstanceCount = PropertiesState.SubstanceCount;
std::vector<std::string>& FluidDescriptions = PropertiesState.FluidDescriptions;
std::vector<std::pair<std::string, int32_t>>& ReferenceStateList = PropertiesState.ReferenceStateList;
std::string& AdditionalLibraryFolder = PropertiesState.AdditionalLibraryFolder;
std::array<std::shared_ptr<TIdealGasDataRecord>, 226>& IdealGasDataTable = PropertiesState.IdealGasDataTable;
std::unique_ptr<TSteamNBSCoefficientRecord>& SteamNBSCoefficients = PropertiesState.SteamNBSCoefficients;
std::array<std::unique_ptr<MartinHouCoefRecord>, kMartinHouTableSize + 1>& MartinHouCoefTable =
    PropertiesState.MartinHouCoefTable;
int32_t& MartinHouFluidNumber = PropertiesState.MartinHouFluidNumber;
std::array<double, kMartinHouCurrentFieldCount>& MartinHouCurrentFluid = PropertiesState.MartinHouCurrentFluid;
TMartinHouState& MartinHouState = PropertiesState.MartinHouState;
std::array<Extended, 11>& PropertyStateVector = PropertiesState.PropertyStateVector;
int32_t& MartinHouLastFluid = PropertiesState.MartinHouLastFluid;
int64_t& MartinHouPairSolveCount = PropertiesState.MartinHouPairSolveCount;
TMartinHouSolverServices& MartinHouSolverServices = PropertiesState.MartinHouSolverServices;
MartinHouPlotStateFunction& MartinHouPlotState = PropertiesState.MartinHouPlotState;
std::string& PropertyLibraryDirectory = PropertiesState.PropertyLibraryDirectory;
std::string& PropertyLibraryFileName = PropertiesState.PropertyLibraryFileName;

namespace {

int32_t CatalogHelpContext(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(SubstanceCatalog.size())) return 0;
  return SubstanceCatalog[row].HelpContext > 0 ? SubstanceCatalog[row].HelpContext : 0;
}

}  // namespace

void ResetPropertiesState() {
  // What the folder keeps outside the record: the shared fluid models and
  // the steam formulation's caches.
  ResetSharedFluidObjects();
  ResetSteamFormulationCaches();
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
