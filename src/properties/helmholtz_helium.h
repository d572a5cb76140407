#pragma once
// Helium-4 by its high-accuracy equation of state (catalogue name "Helium"):
// analytic Helmholtz functions, ancillary saturation equations and the
// general transport family's constants (the liquid conductivity is the
// family's tabulated one for this fluid).
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_terms.h"

namespace voq {

// Coefficients (helmholtz_helium_data.cpp). A monatomic ideal gas: cp0 =
// 5/2 R, so alpha0 = ln delta + a1 + a2 tau + 1.5 ln tau with no further
// terms.
extern const TIdealGasPart HeliumIdealGasPart;
extern const TResidualPart HeliumResidualPart;

class THeliumEos final : public TGeneralEosFamilyA {
 public:
  Extended Alpha0(Extended tau, Extended delta) override;
  Extended AlphaR(Extended tau, Extended delta) override;
  Extended AlphaRDelta(Extended tau, Extended delta) override;
  Extended Alpha0Tau(Extended tau, Extended delta) override;
  Extended AlphaRTau(Extended tau, Extended delta) override;
  TEosDerivatives Derivatives(Extended tau, Extended delta) override;
  Extended HelmholtzAlphaRDelta(Extended tau, Extended delta) override;
  Extended SatPressure(Extended T, Extended X) override;
  Extended SatLiquidDensity(Extended T) override;
  Extended SatVaporDensity(Extended T) override;
};

// The constructor the substance factory calls: the constant set, then the
// reference state of the catalogue row (error 674 when the row's option
// does not apply to helium).
TGeneralEosSubstance* CreateEosHelium();

}  // namespace voq
