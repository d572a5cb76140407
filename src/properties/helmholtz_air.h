#pragma once
// Dry air as a pseudo-pure fluid (catalogue name "Air_ha"): a Helmholtz
// equation reduced by the maximum-condentherm point, separate bubble and dew
// pressure ancillaries, saturation pressure interpolated between them by the
// side X, and critical-point slots that report the true critical point rather
// than the reducing one.
#include <array>
#include <cstddef>

#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_terms.h"

namespace voq {

// Coefficients (helmholtz_air_data.cpp).
extern const TIdealGasPart AirIdealGasPart;
extern const TResidualPart AirResidualPart;

class TAirEos final : public TGeneralEosFamilyA {
 public:
  Extended Alpha0(Extended tau, Extended delta) override;
  Extended AlphaR(Extended tau, Extended delta) override;
  Extended AlphaRDelta(Extended tau, Extended delta) override;
  Extended Alpha0Tau(Extended tau, Extended delta) override;
  Extended AlphaRTau(Extended tau, Extended delta) override;
  TEosDerivatives Derivatives(Extended tau, Extended delta) override;
  Extended HelmholtzAlphaRDelta(Extended tau, Extended delta) override;
  Extended SatPressure(Extended T, Extended X) override;
  Extended BubblePressure(Extended T) override;
  Extended DewPressure(Extended T) override;
  Extended SatLiquidDensity(Extended T) override;
  Extended SatVaporDensity(Extended T) override;
  // The true critical point, not the reducing one.
  Extended T_crit() override;
  Extended P_crit() override;
  Extended v_crit() override;

 private:
  // The bubble and dew pressures of the last temperature, each kept once
  // evaluated (by the critical pressure it read as well): a two-phase
  // state reads both several times at one temperature, in the saturation
  // pressure of its side and the refinement of each saturated density.
  // Likewise the two density ancillaries' values, the starts of the
  // saturated densities' refinement (by the molar mass they read): every
  // state's phase test asks for both, and their fractional powers cost more
  // than the refinement's kept answer they lead to.
  struct TKeptPressures {
    Extended T = -1, pCrit = 0, molarMass = 0;
    bool haveBubble = false, haveDew = false;
    Extended bubble = 0, dew = 0;
    bool haveLiquidStart = false, haveVaporStart = false;
    Extended liquidStart = 0, vaporStart = 0;
  };
  TKeptPressures& KeptAt(Extended T);
  // Two temperatures, the last two asked: a state by (P, h) alternates
  // between the bubble and the dew temperature of its pressure.
  std::array<TKeptPressures, 2> kept_;
  size_t keptOlder_ = 0;
};

// The constructor the substance factory calls: the constant set, then the
// reference state of the catalogue row (error 674 when the row's option
// does not apply to air).
TGeneralEosSubstance* CreateEosAir();

}  // namespace voq
