#include "properties/properties_state.h"

#include "properties/external_property_library.h"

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

}  // namespace voq
