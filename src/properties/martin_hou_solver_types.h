#pragma once
// The Martin-Hou state solver's published state and its services, as the
// property library's state holds them, apart from the solver.
#include <array>
#include <cstdint>

#include "core/extended.h"

namespace voq {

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

namespace martin_hou_detail {

// The property a two-phase search matches (martin_hou_pairs_internal.h).
enum class TwoPhaseProperty { kVolume, kEnthalpy, kEntropy, kEnergy };

}  // namespace martin_hou_detail

// What the pair solvers' searches hand their residual functions, which the
// secant and bisection routines call with the unknown alone
// (martin_hou_pairs_caloric.cpp).
struct TMartinHouSearchContext {
  // The property a blend's quality or two-phase search matches.
  martin_hou_detail::TwoPhaseProperty SearchedProperty = martin_hou_detail::TwoPhaseProperty::kVolume;
  // The quality mismatch of the entropy-volume search at T; keeps the last
  // vapour volume and latent heat.
  struct TMismatch {
    bool energyMode = false;
    bool isBlend = false;
    Extended given = 0;   // s for (s, v); h or u for the caloric pairs
    Extended second = 0;  // v, or s for (h, s)
    Extended vg = 0;
    Extended vf = 0;
    Extended lh = 0;
    bool operator==(const TMismatch&) const = default;
  } Mismatch;
  // A blend's two-phase search: for each T the quality that matches the
  // second property, then the first.
  struct TBlendPair {
    martin_hou_detail::TwoPhaseProperty firstProperty = martin_hou_detail::TwoPhaseProperty::kEntropy;
    martin_hou_detail::TwoPhaseProperty secondProperty = martin_hou_detail::TwoPhaseProperty::kVolume;
    Extended first = 0;
    Extended second = 0;
    Extended x = 0;
    bool operator==(const TBlendPair&) const = default;
  // A blend's two-phase search: the mismatch searches above read the bubble pressure only, so a
  // blend's state is found on its own two-phase states: for each T the quality that matches the
  // second property, then the first.
  } BlendPair;
  bool operator==(const TMartinHouSearchContext&) const = default;
};

}  // namespace voq
