#pragma once
// The Martin-Hou current fluid and last state as the property library's
// state holds them, apart from the equation of state.
#include <array>
#include <cstdint>

#include "core/extended.h"
#include "properties/martin_hou_data_types.h"

namespace voq {

// Number of the current fluid: 1..25 built in, else the catalogue row of a
// user fluid. Below 9 the vapour pressure takes the log10 form. A member of
// the property library's state (properties/properties_state.h).
extern int32_t& MartinHouFluidNumber;
// Fields 0..65 of the current fluid's record; a member of the same state.
extern std::array<double, kMartinHouCurrentFieldCount>& MartinHouCurrentFluid;

// The state last solved; x is 0..1 in the two-phase region, -100 for a
// compressed liquid and +100 for a superheated or supercritical state.
struct TMartinHouState {
  Extended T = 0;  // R
  Extended P = 0;  // psia
  Extended h = 0;  // Btu/lbm
  Extended u = 0;  // Btu/lbm
  Extended s = 0;  // Btu/(lbm R)
  Extended v = 0;  // ft3/lbm
  Extended x = 0;
  bool operator==(const TMartinHouState&) const = default;
};
// A member of the property library's state.
extern TMartinHouState& MartinHouState;

}  // namespace voq
