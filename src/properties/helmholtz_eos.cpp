/*
 * Supplies the shared defaults of a fluid model: first derivatives by central differences of
 * Alpha0 and AlphaR, second derivatives by differencing the first, the critical constants in
 * document units, and u, h and s from the reduced Helmholtz energy. A model that overrides a
 * first-derivative slot also changes the second derivatives built here, since Derivatives calls
 * the virtual slots.
 */
#include "properties/helmholtz_eos.h"

#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/numeric_library.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/property_units.h"

namespace voq {

namespace {


// (f(x*up) - f(x*down)) / (x*up - x*down)
template <typename F>
Extended CentralDifference(Extended x, Extended up, Extended down, F f) {
  const Extended hi = x * up;
  const Extended lo = x * down;
  // Dividing by hi - lo uses the step actually taken after rounding. x must not be zero, or both
  // points coincide and this is 0/0.
  return (f(hi) - f(lo)) / (hi - lo);
}

}  // namespace

Extended TGeneralEosSubstance::NotAvailable(const char* property) {
  // With warnings suppressed the caller gets a plain 1 and no error is set.
  if (SuppressWarnings) return 1;
  SetCalcError(kMsgSubstanceDataUnavailable, property);
  CoreState.MessageHelpContext = HelpContext;
  return ErrorResultValue;
}

Extended TGeneralEosSubstance::NumericAlphaRDelta(Extended tau, Extended delta) {
  return CentralDifference(delta, kResidualStepUp, kResidualStepDown, [&](Extended d) { return AlphaR(tau, d); });
}

Extended TGeneralEosSubstance::NumericAlpha0Tau(Extended tau, Extended delta) {
  return CentralDifference(tau, kIdealStepUp, kIdealStepDown, [&](Extended t) { return Alpha0(t, delta); });
}

Extended TGeneralEosSubstance::NumericAlphaRTau(Extended tau, Extended delta) {
  return CentralDifference(tau, kResidualStepUp, kResidualStepDown, [&](Extended t) { return AlphaR(t, delta); });
}

TEosDerivatives TGeneralEosSubstance::Derivatives(Extended tau, Extended delta) {
  TEosDerivatives r;
  r.a0 = Alpha0(tau, delta);
  r.a0Tau = Alpha0Tau(tau, delta);
  r.aR = AlphaR(tau, delta);
  r.aRDelta = AlphaRDelta(tau, delta);
  r.aRTau = AlphaRTau(tau, delta);
  // Steps are relative, so tau and delta must be nonzero. At delta = 2, hd is 2e-5 and the points
  // lie 4e-5 apart.
  const Extended ht = 1e-5L * tau;
  const Extended hd = 1e-5L * delta;
  r.a0TauTau = (Alpha0Tau(tau + ht, delta) - Alpha0Tau(tau - ht, delta)) / (2 * ht);
  r.aRTauTau = (AlphaRTau(tau + ht, delta) - AlphaRTau(tau - ht, delta)) / (2 * ht);
  r.aRDeltaDelta = (AlphaRDelta(tau, delta + hd) - AlphaRDelta(tau, delta - hd)) / (2 * hd);
  // The mixed derivative differences AlphaRTau in delta, so both slots must describe the same
  // AlphaR.
  r.aRDeltaTau = (AlphaRTau(tau, delta + hd) - AlphaRTau(tau, delta - hd)) / (2 * hd);
  return r;
}

// ---- Constant slots ----------------------------------------------------------

Extended TGeneralEosSubstance::T_crit() {
  // This flag is shared state and is not restored here.
  PropertiesState.UnitConversionEnabled = true;
  Extended value = TCrit;
  PropertyFromInternalUnits(kKindT, value);
  return value;
}

Extended TGeneralEosSubstance::P_crit() {
  Extended value = PCrit;
  PropertyFromInternalUnits(kKindP, value);
  return value;
}

Extended TGeneralEosSubstance::v_crit() {
  Extended value = VCrit;
  PropertyFromInternalUnits(6, value);
  // Per-mass volume times kg/kmol gives a molar volume: 0.002 m3/kg at 44 kg/kmol is 0.088
  // m3/kmol.
  if (ModelState.DocumentSettings.MolarBasis != 0) value *= MolarMassValue;
  return value;
}

Extended TGeneralEosSubstance::AcentricFactor() {
  const Extended omega = -1 - Log10Real(SatPressure(0.7L * TCrit, 0) / PCrit);
  // A pressure ratio of 0.05 gives about 0.301; ratios above 0.1 would go negative and return 0.
  return omega < 0 ? 0 : omega;
}

// ---- Caloric properties -------------------------------------------------------

TEosEnergies EnergiesFromHelmholtz(TGeneralEosSubstance& o, Extended tau, Extended delta, Extended T, Extended P) {
  const Extended R = o.R();
  // The reference points into the two-entry memo, so read it before evaluating further points.
  const TEosDerivatives& a = o.Helmholtz(tau, delta);
  TEosEnergies e;
  e.u = (a.a0Tau + a.aRTau) * tau * R * T;
  // P must be in kPa and T must equal TCrit/tau, because neither is checked against the point.
  e.h = e.u + P * o.VCrit / delta;
  e.s = (e.u - (a.a0 + a.aR) * R * T) / T;
  return e;
}

}  // namespace voq
