#pragma once
// The property library's state and its part of the engine reset: the
// substance caches, the fluid catalogue's loaded rows and the models'
// coefficient tables, in one record with one instance. The reset puts it
// back by value, and a test compares it with a fresh record.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "model/document_settings.h"
#include "properties/fluid_catalog_types.h"
#include "properties/helmholtz_evaluator_types.h"
#include "properties/martin_hou_data_types.h"
#include "properties/martin_hou_eos_types.h"
#include "properties/martin_hou_plot_lines_types.h"
#include "properties/martin_hou_solver_types.h"
#include "properties/steam_nbs_core_types.h"

namespace voq {

struct TSubstanceBase;
struct TIdealGasDataRecord;

// One state a high-accuracy fluid keeps for the calls that follow: its key
// and cache entries 1..11 after the solve (helmholtz_state.h).
struct TKeptEosState {
  bool used = false;
  int32_t row = 0;
  Extended option = 0;
  int32_t kind1 = 0, kind2 = 0;
  Extended value1 = 0, value2 = 0;
  TDocumentSettingsRecord settings;
  bool conversion = false;
  int32_t errorCode = 0;
  // Filed after its own conversion and range checks passed: the same key
  // passes them again, so a reuse may skip them.
  bool checked = false;
  std::array<Extended, 12> state{};

  bool operator==(const TKeptEosState&) const = default;
};

// The last pair an NBS steam object solved (steam_nbs.cpp): the kinds and
// values exactly as given, in the document's units, the ice flag and the
// block the solve left.
struct TSteamLastQuestion {
  bool used = false;
  int32_t ice = 0;
  int32_t kind1 = 0, kind2 = 0;
  Extended value1 = 0, value2 = 0;
  TDocumentSettingsRecord settings;
  bool conversion = false;
  std::array<Extended, 12> block{};

  bool operator==(const TSteamLastQuestion&) const = default;
};

// A solved state kept for the property calls of equations (while
// EosStateReuse is set), as the high-accuracy fluids keep theirs: its key
// (the fluid and the arguments exactly as given, in the document's units)
// and what the solve left in MartinHouState, from which a reuse publishes
// the state and gives the solve's warnings again (martin_hou_solver.h).
struct TKeptMartinHouState {
  bool used = false;
  int32_t fluid = 0, substance = 0, kind1 = 0, kind2 = 0;
  Extended molarMass = 0, value1 = 0, value2 = 0;
  TDocumentSettingsRecord settings;
  bool conversion = false;
  TMartinHouState state;
  Extended englishP = 0;  // psia, for the pressure-range warning

  bool operator==(const TKeptMartinHouState&) const = default;
};

// Two calls of one fluid in an equation, the neighbours a derived property
// solves, and a few equations' worth more.
constexpr size_t kKeptFluidStates = 16;

// What the moist-air input resolver found for the call under way; shared
// by every moist-air object (moist_air.h).
struct TPsychResolved {
  Extended T = 0, P = 0, W = 0, R = 0, B = 0, D = 0;
  bool knownT = false, knownP = false, knownW = false, knownR = false, knownB = false, knownD = false;

  bool operator==(const TPsychResolved&) const = default;
};

// The shared model of one high-accuracy fluid (substance_factory.h), with
// what its build left in the catalogue row: the reference option and the
// offsets it computed there.
struct TSharedFluidObject {
  int32_t code = 0;
  uint8_t referenceState = 0;
  Extended enthalpyOffset = 0, entropyOffset = 0;
  std::shared_ptr<TSubstanceBase> model;
  bool operator==(const TSharedFluidObject&) const = default;
};

// The bracket of the ideal gases' secant iterations (ideal_gas.cpp).
struct TIdealGasSecantBracket {
  bool bisecting = false;
  Extended fNeg = 0, xNeg = 0, fPos = 0, xPos = 0;
  bool operator==(const TIdealGasSecantBracket&) const = default;
};

struct TPropertiesState {
  // ---- Substance objects (substance_factory.h) ----
  // The most recently constructed object of each model kind.
  TSubstanceBase* LastIdealGasObject = nullptr;
  TSubstanceBase* LastPlaceholderObject = nullptr;
  // One model per high-accuracy fluid, which every call site of the fluid
  // shares; the reset lets them go (each lives on while a call site holds
  // it).
  std::vector<TSharedFluidObject> SharedFluidObjects;

  // ---- Units (property_units.h) ----
  // While clear, PropertyToInternalUnits and PropertyFromInternalUnits
  // change nothing. The evaluator sets it before every property call; the
  // models clear it around their inner calls.
  bool UnitConversionEnabled = false;

  // ---- Fluid catalogue (fluid_catalog.h) ----
  // Rows 0 to the array's capacity; SubstanceCount is the highest row in
  // use.
  std::vector<TFluidCatalogRecord> SubstanceCatalog;
  int32_t SubstanceCount = 0;
  // The description lines of user fluid files, in registration order.
  std::vector<std::string> FluidDescriptions;
  // The reference states chosen by $REFERENCE: the upper-case fluid name
  // with the state as its number (negative while marked unused during a
  // read).
  std::vector<std::pair<std::string, int32_t>> ReferenceStateList;
  // The additional user-library folder, scanned before USERLIB; empty for
  // none.
  std::string AdditionalLibraryFolder;
  // The name index over rows 1..SubstanceCount (fluid_catalog.cpp): empty
  // from a change of the rows until the next look-up builds it again. The
  // last name looked up, as typed, and its row (-1: none).
  std::vector<TFluidNameSlot> FluidNameIndex;
  // The last name looked up, as typed, and its row: the call sites of a loop ask for one name over
  // and over. Forgotten with the index.
  std::string LastLookedUpFluidName;
  int32_t LastLookedUpFluidRow = -1;

  // ---- Ideal gases (ideal_gas.h) ----
  // Data records by gas id (1..225): 201 air, 202..219 the built-in gases,
  // the catalogue row for a user gas. Filled on first use, shared by every
  // object of the gas, kept until the program ends (or the engine reset).
  std::array<std::shared_ptr<TIdealGasDataRecord>, 226> IdealGasDataTable{};
  // The bracket of the secant iterations, shared by every ideal-gas
  // iteration and reset by the first pass of each.
  TIdealGasSecantBracket IdealGasBracket;

  // ---- High-accuracy fluids (helmholtz_state.h) ----
  // The last state solved by any high-accuracy fluid, entries 1..11 (0
  // unused): 1 T, 2 P, 3 h, 4 u, 5 s, 6 v (document units, reference
  // offsets removed), 7 x (0..1 two-phase, 100 vapour or supercritical,
  // -100 compressed liquid), 10 the catalogue row, 11 its reference option.
  // A failed solve sets all eleven entries to 999.
  std::array<Extended, 12> EosStateCache{};
  // Pair solves run since the engine reset: a cache hit does not count.
  int64_t EosSolveCount = 0;
  // While set (by the evaluator around a property call of an equation), a
  // solved state is also filed among the last few kept states
  // (helmholtz_state.h, TEosStateReuseScope).
  bool EosStateReuse = false;
  // Reuses since the engine reset.
  int64_t EosStateReuseCount = 0;
  // Counts the changes to the kept states (a state filed, all forgotten):
  // the same count means the same kept states. The reset keeps counting.
  uint64_t EosKeptStatesVersion = 0;
  // After a call: true when the same call again would take the same path
  // to the same state without solving or checking anything
  // (helmholtz_state.h).
  bool EosCallRepeatsAsIs = false;
  // The states kept for the calls that follow, filed in turn at
  // EosNextKept (TEosStateReuseScope).
  std::array<TKeptEosState, kKeptFluidStates> EosKeptStates{};
  size_t EosNextKept = 0;
  // The question EosStateCache answers (its key as given, in the document's
  // units, and the state it was answered with): only the very same
  // question, asked while the cache still holds that state, is answered
  // from the cache again.
  TKeptEosState EosLastQuestion;
  // Clear: SolveStatePY searches the temperature only and SolveStateEnergyS
  // the volume only (the comparison of the two ways in the tests).
  bool EosPairNewton = true;
  // The evaluation plans of the fluids' Helmholtz functions, made on their
  // first evaluation (helmholtz_evaluator.cpp).
  std::vector<THelmholtzPlanEntry> HelmholtzPlans;

  // ---- NBS steam (steam_nbs.h, steam_nbs_core.h) ----
  // The last state in the document's units, entries 1..11: 1 T, 2 P, 3 h,
  // 4 u, 5 s, 6 v, 7 x (a fraction, or -100/100 for one phase), 8 and 9
  // unused, 10 validity (-1 after a successful solution; >= 0 empty), 11
  // the ice flag of the object that computed it. 999 everywhere after a
  // failure.
  std::array<Extended, 12> SteamStateBlock{};
  // The question the block was last solved for; the block answers only that
  // question again, while it still holds the state it left.
  TSteamLastQuestion SteamLastQuestion;
  // Null until the first steam object is created; then filled once.
  std::unique_ptr<TSteamNBSCoefficientRecord> SteamNBSCoefficients;
  // The saturated states SteamSatStateAtT kept, replaced in turn; forgotten
  // when the coefficients are filled again.
  std::array<TSteamKeptSatState, 2> SteamKeptSatStates{};
  size_t SteamKeptSatNext = 0;
  // The own saturation temperatures the pressure pairs found, replaced in
  // turn; forgotten with the kept saturated states.
  std::array<TSteamKeptOwnSaturation, 4> SteamKeptOwnSaturations{};
  size_t SteamKeptOwnNext = 0;
  // The bounds about the saturation line the pressure pairs took, replaced
  // in turn; forgotten with the kept saturated states.
  std::array<TSteamKeptSaturationBounds, 4> SteamKeptSaturationBounds{};
  size_t SteamKeptBoundsNext = 0;
  // The caches of the formulation's three parts (steam_nbs_core.cpp).
  TSteamBaseCache SteamBaseCache;
  TSteamResidualCache SteamResidualCache;
  TSteamIdealCache SteamIdealCache;

  // ---- Martin-Hou fluids (martin_hou_data.h, martin_hou_eos.h) ----
  // Slots 1..140 (slot 0 unused): built-in fluids under 1..25, user fluid
  // files under their catalogue row. A record, once entered, stays for the
  // whole run: substance objects keep references to it. The reset keeps
  // the table.
  std::array<std::unique_ptr<MartinHouCoefRecord>, kMartinHouTableSize + 1> MartinHouCoefTable{};
  // The records allocated since the reset (martin_hou_data.h).
  int32_t MartinHouRecordsAllocated = 0;
  // Number of the current fluid: 1..25 built in, else the catalogue row of
  // a user fluid. Below 9 the vapour pressure takes the log10 form.
  int32_t MartinHouFluidNumber = 0;
  // Fields 0..65 of the current fluid's record.
  std::array<double, kMartinHouCurrentFieldCount> MartinHouCurrentFluid{};
  // The state last solved.
  TMartinHouState MartinHouState;

  // ---- Martin-Hou state solver (martin_hou_solver.h) ----
  // Entries 1..10 (0 unused): 1 T, 2 P, 3 h, 4 u, 5 s, 6 v, 7 x in the
  // user's units after a solve; after a transport call all blank except 6
  // (v, ft3/lbm) and 8 (saturation pressure, psia, or 9.99E+99 from Tc up).
  std::array<Extended, 11> PropertyStateVector{};
  // The fluid whose state PropertyStateVector holds; -99 after a transport
  // call so that the next request is solved again.
  int32_t MartinHouLastFluid = 0;
  // The question PropertyStateVector answers (its key as given, in the
  // document's units): only the very same question is answered from the
  // vector again, since a state near it is not what a solve of the question
  // gives.
  TKeptMartinHouState MartinHouLastQuestion;
  // Counts the pair solves SolveMartinHouState dispatched (a reused answer
  // dispatches none). For tests and benchmarks.
  int64_t MartinHouPairSolveCount = 0;
  // The solved states kept for the calls that follow, filed in turn at
  // MartinHouNextKept.
  std::array<TKeptMartinHouState, kKeptFluidStates> MartinHouKeptStates{};
  size_t MartinHouNextKept = 0;
  // What the pair solvers' searches hand their residual functions.
  TMartinHouSearchContext MartinHouSearch;
  // What the state solver needs of the substance layer; the reset installs
  // the substance layer's functions again.
  TMartinHouSolverServices MartinHouSolverServices = kDefaultMartinHouSolverServices;
  // The state call behind the Martin-Hou plot lines; tests put a fake in
  // its place (martin_hou_plot_lines.h).
  MartinHouPlotStateFunction MartinHouPlotState = DefaultMartinHouPlotState;

  // ---- Moist air (moist_air.h) ----
  TPsychResolved MoistAirResolved;

  // ---- The external property library (external_property_library.h) ----
  // The library's folder when the fluid text names none, and the library's
  // file name in it; configurable for installations and tests.
  std::string PropertyLibraryDirectory = "/opt/refprop/";
  std::string PropertyLibraryFileName = "REFP32.DLL";

  bool operator==(const TPropertiesState&) const = default;
};
extern TPropertiesState PropertiesState;

// The whole record fresh, which lets the shared fluid models and the
// evaluation plans go, but for the Martin-Hou coefficient table and the kept
// states' count; the solver services and the units labels installed and the
// fluid catalogue built again.
void ResetPropertiesState();

}  // namespace voq
