#pragma once
// The ideal-part records of the second group of high-accuracy fluids, apart
// from the group's model classes so that the files the group shares its
// tables and ancillaries through can name them without the group.
#include <array>
#include <cstdint>

#include "core/extended.h"

namespace voq {

// The ideal part's alpha0, d/dtau and d2/dtau2 at one point together, bit
// for bit as the model's three ideal functions give them.
struct TIdealSecondOrder {
  Extended a0 = 0, a0Tau = 0, a0TauTau = 0;
};

// The ideal part from an ideal-gas heat capacity integrated from a reference
// point (T0, P0) with enthalpy h0 and entropy s0 there. The heat capacity
// is sum c_k T^k (T basis) or sum c_k tau^k (tau basis), k = 0..4; factor
// multiplies its integrals (M/Rbar for c_k in kJ/kg-K, 1 for c_k = cp0/Rbar)
// and referenceFactor multiplies h0 and s0 (1/Rbar per kmol, M/Rbar per kg).
struct TCp0IntegralIdealPart {
  bool tauBasis = false;
  std::array<Extended, 5> c{};
  bool molarFactor = true;  // factor M/Rbar, else 1
  Extended T0 = 0, P0 = 0, h0 = 0, s0 = 0;
  // 0: h0 and s0 per kmol (1/Rbar), 1: per kg (M/Rbar).
  int32_t referencePerKg = 0;
};

}  // namespace voq
