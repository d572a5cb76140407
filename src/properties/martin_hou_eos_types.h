#pragma once
// The Martin-Hou current fluid and last state as the property library's
// state holds them, apart from the equation of state.
#include <array>
#include <cstdint>

#include "core/extended.h"
#include "properties/martin_hou_data_types.h"

namespace voq {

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

}  // namespace voq
