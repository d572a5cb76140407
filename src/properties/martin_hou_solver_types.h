#pragma once
// The Martin-Hou state solver's published state and its services, as the
// property library's state holds them, apart from the solver.
#include <array>
#include <cstdint>

#include "core/extended.h"

namespace voq {

// Members of the property library's state (properties/properties_state.h).
// Entries 1..10 (0 unused): 1 T, 2 P, 3 h, 4 u, 5 s, 6 v, 7 x in the user's
// units after a solve; after a transport call all blank except 6 (v,
// ft3/lbm) and 8 (saturation pressure, psia, or 9.99E+99 from Tc up).
extern std::array<Extended, 11>& PropertyStateVector;
// The fluid whose state PropertyStateVector holds; -99 after a transport
// call so that the next request is solved again.
extern int32_t& MartinHouLastFluid;
// Counts the pair solves SolveMartinHouState dispatched (a reused answer
// dispatches none). For tests and benchmarks.
extern int64_t& MartinHouPairSolveCount;

// What the state solver needs of the substance layer. The defaults keep the
// core's English units (R, psia, Btu/lbm, Btu/(lbm R), ft3/lbm) and know no
// help contexts; the substance layer installs its own functions.
struct TMartinHouSolverServices {
  // Document units to English units, in place, for kinds 1..7 (molar
  // values by the molar mass). May set CalcErrorCode (143, 144).
  void (*ConvertArgument)(int32_t kind, Extended& value, Extended molarMass);
  // English units to document units, in place, for kinds 1..6.
  void (*ConvertResult)(int32_t kind, Extended& value, Extended molarMass);
  // The help context of a catalogue row (0 for none).
  int32_t (*SubstanceHelpContext)(int32_t substanceIndex);
  bool operator==(const TMartinHouSolverServices&) const = default;
};
// The defaults: values kept in English units, no help contexts.
void KeepMartinHouEnglishUnits(int32_t kind, Extended& value, Extended molarMass);
int32_t NoMartinHouHelpContext(int32_t substanceIndex);
inline constexpr TMartinHouSolverServices kDefaultMartinHouSolverServices{
    KeepMartinHouEnglishUnits, KeepMartinHouEnglishUnits, NoMartinHouHelpContext};
// A member of the property library's state.
extern TMartinHouSolverServices& MartinHouSolverServices;

}  // namespace voq
