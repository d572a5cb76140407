#pragma once
// The second group of high-accuracy fluids: neon, xenon, isopentane,
// ethylene, propylene, RC318, methanol, n-pentane, hydrogen, carbon
// monoxide, n-hexane, R23, R123, R125, n-butane, isobutane and propane.
//
// One object class per transport variant (none, the general family A, the
// refrigerant family B) holds a fluid's model: its ideal part, its residual
// part and its three saturation ancillaries, each a function of the fluid.
// A part that is not in this build yet is a null function: the object then
// answers that slot with error 215, and its constructor leaves the reference
// offsets alone (they need the whole model), so that the substance factory
// keeps such a fluid's catalogue row on its placeholder.
#include <array>
#include <optional>

#include "core/calc_state.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_evaluator.h"
#include "properties/helmholtz_second_group_types.h"
#include "properties/helmholtz_table_sums.h"
#include "properties/helmholtz_terms.h"

namespace voq {

// alpha0 = ln delta + a1 + a2 tau + a3 ln tau + ..., or one of the forms
// below, as a function of the object's constants.
using TIdealFunction = Extended (*)(const TGeneralEosSubstance& o, Extended tau, Extended delta);
// A residual part with its own switches (xenon): value or one first
// derivative.
using TResidualFunction = Extended (*)(THelmholtzPart part, Extended tau, Extended delta);
// The same residual part to second order in one pass, tau's powers kept in
// the object's cache.
using TResidualSecondOrderFunction = TResidualDerivatives (*)(TTauPowerCache& powers, Extended tau, Extended delta);
// Its aDelta alone, to the same bits.
using TResidualDeltaFunction = Extended (*)(TTauPowerCache& powers, Extended tau, Extended delta);
// The central differences of the residual value in delta and (withTau) in
// tau, in aDelta and aTau.
using TResidualDifferenceFunction = TResidualDerivatives (*)(TTauPowerCache& powers, Extended tau, Extended delta,
                                                             bool withTau);
// kPa, from the temperature (K).
using TSatPressureFunction = Extended (*)(TGeneralEosSubstance& o, Extended T);
// kg/m3, from the temperature (K), refined or not as the fluid's ancillary is.
using TSatDensityFunction = Extended (*)(TGeneralEosSubstance& o, Extended T);
// A transport slot of a fluid's own (methanol's viscosity), in the
// document's units.
using TTransportSlotFunction = Extended (*)(TGeneralEosSubstance& o, TPropertyArgumentRecord& a);
using TIdealSecondOrderFunction = TIdealSecondOrder (*)(const TGeneralEosSubstance& o, Extended tau, Extended delta);

struct TSecondGroupModel {
  TIdealFunction alpha0 = nullptr;
  // Null: the central difference NumericAlpha0Tau.
  TIdealFunction alpha0Tau = nullptr;
  // A plain table of polynomial and exponential terms ...
  const TResidualPart* residual = nullptr;
  // ... whose derivative slots are central differences (n-pentane; also
  // for a residual function: the Bender and MBWR fluids but isopentane and
  // R123) ...
  bool numericResidualDerivatives = false;
  // ... or a residual function of its own.
  TResidualFunction residualFunction = nullptr;
  TSatPressureFunction satPressure = nullptr;
  TSatDensityFunction satLiquidDensity = nullptr;
  TSatDensityFunction satVaporDensity = nullptr;
  // d2(alpha0)/d(tau)2; null: central differences of Alpha0Tau.
  TIdealFunction alpha0TauTau = nullptr;
  // The residual function to second order (with residualFunction).
  TResidualSecondOrderFunction residualSecondOrder = nullptr;
  TResidualDeltaFunction residualDelta = nullptr;
  // Null: the transport variant's own slots.
  TTransportSlotFunction viscosity = nullptr;
  TTransportSlotFunction conductivity = nullptr;
  // The residual function's value alone through the object's kept powers
  // of tau, bit for bit (of the same signature as residualDelta); null:
  // residualFunction.
  TResidualDeltaFunction residualValue = nullptr;
  // alpha0, alpha0Tau and alpha0TauTau in one pass (null: each by its own
  // function).
  TIdealSecondOrderFunction idealSecondOrder = nullptr;
  // The difference slots' central differences in one pass, to rounding
  // (null: the slots themselves).
  TResidualDifferenceFunction residualDifferences = nullptr;
  // Where the density search of a liquid state given by (T, P) starts
  // (null: the saturated liquid density).
  TSatDensityFunction liquidSearchStart = nullptr;
  // residualDifferences' aDelta alone in 8-byte reals, within about 1e-15
  // of it, for the density searches (null: residualDifferences').
  TResidualDeltaFunction residualDeltaDifference = nullptr;

  bool HasResidualPart() const { return residual != nullptr || residualFunction != nullptr; }
  bool Complete() const {
    return alpha0 != nullptr && HasResidualPart() && satPressure != nullptr && satLiquidDensity != nullptr &&
           satVaporDensity != nullptr;
  }
};

// The model slots of a second-group fluid on top of its transport variant
// (TGeneralEosSubstance: no transport family; TGeneralEosFamilyA;
// TGeneralEosFamilyB).
template <class Variant>
class TSecondGroupEos final : public Variant {
 public:
  explicit TSecondGroupEos(const TSecondGroupModel& model) : model_(model) {
    if (model.residual != nullptr && TResidualTableSums::Covers(*model.residual)) tableSums_.emplace(*model.residual);
  }
  const TSecondGroupModel& Model() const { return model_; }

  Extended Alpha0(Extended tau, Extended delta) override {
    return model_.alpha0 != nullptr ? model_.alpha0(*this, tau, delta) : this->NotAvailable("Alpha0");
  }
  Extended Alpha0Tau(Extended tau, Extended delta) override {
    if (model_.alpha0 == nullptr) return this->NotAvailable("Alpha0Tau");
    return model_.alpha0Tau != nullptr ? model_.alpha0Tau(*this, tau, delta) : this->NumericAlpha0Tau(tau, delta);
  }
  Extended AlphaR(Extended tau, Extended delta) override {
    if (tableSums_) return tableSums_->Value(tau, delta);
    if (model_.residualValue != nullptr) return model_.residualValue(tauPowers_, tau, delta);
    return Residual(THelmholtzPart::kValue, tau, delta);
  }
  Extended AlphaRDelta(Extended tau, Extended delta) override {
    if (model_.numericResidualDerivatives && HasResidual()) return this->NumericAlphaRDelta(tau, delta);
    return Residual(THelmholtzPart::kDDelta, tau, delta);
  }
  Extended AlphaRTau(Extended tau, Extended delta) override {
    if (model_.numericResidualDerivatives && HasResidual()) return this->NumericAlphaRTau(tau, delta);
    return Residual(THelmholtzPart::kDTau, tau, delta);
  }
  Extended SatPressure(Extended T, Extended) override {
    if (model_.satPressure == nullptr) return this->NotAvailable("SatPressure");
    return Kept(pressure_, T, model_.satPressure);
  }
  // The last saturation temperature of each side, kept as the saturated
  // densities are: a (P, h) or (P, s) state asks for the saturation
  // temperature of its pressure first, a secant search of about ten vapour
  // pressures, and a table or sweep at one pressure asks for the same one
  // every call. A search that raised an error is not kept.
  Extended SatTemperature(Extended P, Extended X) override {
    TKeptTemperature& kept = X == 0 ? bubbleT_ : dewT_;
    if (kept.valid && kept.P == P && kept.X == X && kept.tCrit == this->TCrit && kept.pCrit == this->PCrit &&
        kept.vCrit == this->VCrit && kept.gasConstant == this->GasConstant &&
        kept.molarMass == this->MolarMassValue) {
      CoreState.CalcErrorCode = 0;
      return kept.value;
    }
    const Extended T = Variant::SatTemperature(P, X);
    if (CoreState.CalcErrorCode <= 0) {
      kept = {true, P, X, this->TCrit, this->PCrit, this->VCrit, this->GasConstant, this->MolarMassValue, T};
    } else {
      kept.valid = false;
    }
    return T;
  }
  Extended SatLiquidDensity(Extended T) override {
    if (model_.satLiquidDensity == nullptr) return this->NotAvailable("SatLiquidDensity");
    return Kept(liquid_, T, model_.satLiquidDensity);
  }
  Extended LiquidSearchStart(Extended T, bool& fromAncillary) override {
    fromAncillary = model_.liquidSearchStart != nullptr;
    return fromAncillary ? model_.liquidSearchStart(*this, T) : SatLiquidDensity(T);
  }
  Extended Viscosity(TPropertyArgumentRecord& a) override {
    return model_.viscosity != nullptr ? model_.viscosity(*this, a) : Variant::Viscosity(a);
  }
  Extended Conductivity(TPropertyArgumentRecord& a) override {
    return model_.conductivity != nullptr ? model_.conductivity(*this, a) : Variant::Conductivity(a);
  }
  Extended SatVaporDensity(Extended T) override {
    if (model_.satVaporDensity == nullptr) return this->NotAvailable("SatVaporDensity");
    return Kept(vapor_, T, model_.satVaporDensity);
  }

  // Everything at one point in one pass: Alpha0 and Alpha0Tau from their
  // slots; a plain residual table with analytic slots in 8-byte reals
  // (EightByteResidual), the Bender and MBWR parts in 8-byte reals as
  // well (within 1e-12 of their slots), any other residual part in 10-byte
  // reals, its value and first derivatives as its slots give them (bit for
  // bit, or within 1e-13 for the plain tables and xenon) (the first derivatives
  // of n-pentane and of the Bender and MBWR fluids with difference slots
  // are those slots' central differences of AlphaR, taken here too), the
  // second derivatives analytic, and so is alpha0's where the
  // model gives it. A model without a one-pass residual keeps the shared
  // default.
  TEosDerivatives Derivatives(Extended tau, Extended delta) override {
    if (!OnePass()) return Variant::Derivatives(tau, delta);
    TEosDerivatives r;
    if (model_.idealSecondOrder != nullptr) {
      const TIdealSecondOrder ideal = model_.idealSecondOrder(*this, tau, delta);
      r.a0 = ideal.a0;
      r.a0Tau = ideal.a0Tau;
      r.a0TauTau = ideal.a0TauTau;
    } else {
      r.a0 = Alpha0(tau, delta);
      r.a0Tau = Alpha0Tau(tau, delta);
      if (model_.alpha0TauTau != nullptr) {
        r.a0TauTau = model_.alpha0TauTau(*this, tau, delta);
      } else {
        const Extended ht = 1e-5L * tau;
        r.a0TauTau = (Alpha0Tau(tau + ht, delta) - Alpha0Tau(tau - ht, delta)) / (2 * ht);
      }
    }
    if (EightByteResidual()) {
      const TEosDerivatives d = EvaluateResidualHelmholtz(*model_.residual, tau, delta, eightByteTau_);
      r.aR = d.aR;
      r.aRDelta = d.aRDelta;
      r.aRTau = d.aRTau;
      r.aRDeltaDelta = d.aRDeltaDelta;
      r.aRTauTau = d.aRTauTau;
      r.aRDeltaTau = d.aRDeltaTau;
      return r;
    }
    if (tableSums_ && model_.numericResidualDerivatives) {
      const TResidualDerivatives d = tableSums_->EvaluateWithDifferences(
          tau, delta, TGeneralEosSubstance::kResidualStepUp, TGeneralEosSubstance::kResidualStepDown);
      r.aR = d.a;
      r.aRDelta = d.aDelta;
      r.aRTau = d.aTau;
      r.aRDeltaDelta = d.aDeltaDelta;
      r.aRTauTau = d.aTauTau;
      r.aRDeltaTau = d.aDeltaTau;
      return r;
    }
    const TResidualDerivatives d =
        tableSums_ ? tableSums_->Evaluate(tau, delta) : model_.residualSecondOrder(tauPowers_, tau, delta);
    r.aR = d.a;
    r.aRDelta = d.aDelta;
    r.aRTau = d.aTau;
    r.aRDeltaDelta = d.aDeltaDelta;
    r.aRTauTau = d.aTauTau;
    r.aRDeltaTau = d.aDeltaTau;
    if (model_.numericResidualDerivatives && (tableSums_ || model_.residualDifferences != nullptr)) {
      const TResidualDerivatives differences = ResidualDifferences(tau, delta, true);
      r.aRDelta = differences.aDelta;
      r.aRTau = differences.aTau;
    } else if (model_.numericResidualDerivatives) {
      r.aRDelta = this->NumericAlphaRDelta(tau, delta);
      r.aRTau = this->NumericAlphaRTau(tau, delta);
    }
    return r;
  }
  // The residual's aDelta of Derivatives alone: no ideal part, no tau
  // derivative, no second derivative (the difference slots of n-pentane's
  // plain table and of the Bender and MBWR fluids in 8-byte reals, within
  // about 1e-15 of it).
  Extended HelmholtzAlphaRDelta(Extended tau, Extended delta) override {
    if (!OnePass()) return Variant::HelmholtzAlphaRDelta(tau, delta);
    if (EightByteResidual()) return EvaluateResidualHelmholtzAlphaRDelta(*model_.residual, tau, delta, eightByteTau_);
    if (tableSums_) {
      // The difference slots' aDelta in 8-byte reals (within about 1e-15
      // of Derivatives', whose 10-byte difference the state's values take).
      return model_.numericResidualDerivatives
                 ? tableSums_->DeltaDifferenceFast(tau, delta, TGeneralEosSubstance::kResidualStepUp,
                                                   TGeneralEosSubstance::kResidualStepDown)
                 : tableSums_->DeltaDerivative(tau, delta);
    }
    if (model_.numericResidualDerivatives && model_.residualDeltaDifference != nullptr) {
      return model_.residualDeltaDifference(tauPowers_, tau, delta);
    }
    if (model_.numericResidualDerivatives && model_.residualDifferences != nullptr) {
      return model_.residualDifferences(tauPowers_, tau, delta, false).aDelta;
    }
    if (model_.numericResidualDerivatives) return this->NumericAlphaRDelta(tau, delta);
    if (model_.residualDelta != nullptr) return model_.residualDelta(tauPowers_, tau, delta);
    return Variant::HelmholtzAlphaRDelta(tau, delta);
  }

 private:
  // The difference slots' central differences in one pass (the steps of
  // NumericAlphaRDelta and NumericAlphaRTau).
  TResidualDerivatives ResidualDifferences(Extended tau, Extended delta, bool withTau) {
    if (tableSums_) {
      return tableSums_->CentralDifferences(tau, delta, TGeneralEosSubstance::kResidualStepUp,
                                            TGeneralEosSubstance::kResidualStepDown, withTau);
    }
    return model_.residualDifferences(tauPowers_, tau, delta, withTau);
  }
  bool OnePass() const {
    return model_.alpha0 != nullptr && (tableSums_ || model_.residualSecondOrder != nullptr);
  }
  // A plain residual table with analytic first derivatives is summed in
  // 8-byte reals by the shared evaluator (within 1e-12 of its 10-byte
  // slots), as the first group's fluids are; difference slots keep their
  // 10-byte values, whose differences would not bear the rounding.
  bool EightByteResidual() const { return model_.residual != nullptr && !model_.numericResidualDerivatives; }
  // The last saturated density of each side: one solve asks for the same
  // temperature's more than once (the start of the density search, then
  // the phase tests of the state found), and each is a refinement on the
  // equation of state, a pure function of T and the constants it reads.
  // The last vapour pressure likewise: a (P, h) state reads its saturation
  // temperature's three times (the finish of the temperature, the phase of
  // each saturated state), and hydrogen's takes two 10-byte powers.
  struct TKeptDensity {
    bool valid = false;
    Extended T = 0, tCrit = 0, pCrit = 0, vCrit = 0, gasConstant = 0, molarMass = 0;
    Extended value = 0;
  };
  Extended Kept(TKeptDensity& kept, Extended T, TSatDensityFunction density) {
    if (kept.valid && kept.T == T && kept.tCrit == this->TCrit && kept.pCrit == this->PCrit &&
        kept.vCrit == this->VCrit && kept.gasConstant == this->GasConstant && kept.molarMass == this->MolarMassValue) {
      return kept.value;
    }
    const Extended value = density(*this, T);
    // A density refused (near TCrit, where the vapour pressure misses that
    // branch of the isotherm) is not kept: asked again, it is refused again.
    if (CoreState.CalcErrorCode > 0) {
      kept.valid = false;
      return value;
    }
    kept = {true, T, this->TCrit, this->PCrit, this->VCrit, this->GasConstant, this->MolarMassValue, value};
    return value;
  }
  struct TKeptTemperature {
    bool valid = false;
    Extended P = 0, X = 0, tCrit = 0, pCrit = 0, vCrit = 0, gasConstant = 0, molarMass = 0;
    Extended value = 0;
  };
  bool HasResidual() const { return model_.HasResidualPart(); }
  Extended Residual(THelmholtzPart part, Extended tau, Extended delta) {
    if (model_.residual != nullptr) return SumResidualPart(*model_.residual, part, tau, delta);
    if (model_.residualFunction != nullptr) return model_.residualFunction(part, tau, delta);
    return this->NotAvailable("AlphaR");
  }
  const TSecondGroupModel& model_;
  // The plain tables' one-pass sums, or the cache of a residual function's
  // powers of tau.
  std::optional<TResidualTableSums> tableSums_;
  TTauPowerCache tauPowers_;
  // The 8-byte evaluations' powers of tau at the last tau.
  TEvaluatorTauPowers eightByteTau_;
  TKeptDensity liquid_, vapor_, pressure_;
  TKeptTemperature bubbleT_, dewT_;
};

using TSecondGroupShortEos = TSecondGroupEos<TGeneralEosSubstance>;
using TSecondGroupFamilyAEos = TSecondGroupEos<TGeneralEosFamilyA>;
using TSecondGroupFamilyBEos = TSecondGroupEos<TGeneralEosFamilyB>;

// ---- Ideal parts ----------------------------------------------------------

// alpha0 of a TCp0IntegralIdealPart:
//   T basis:   ln(delta T/(delta0 T0)) + G h0/T - G s0 - 1 + F H(T)/T - F S(T),
//   tau basis: ln(delta tau0/(delta0 tau)) + G h0 tau/TCrit - G s0 - 1 - F tau A(tau) + F B(tau),
// delta0 = P0 M VCrit/(Rbar T0) the reduced ideal-gas density at (T0, P0);
// H and S the integrals of cp0 and cp0/T from T0 to T, A and B those of
// cp0/tau^2 and cp0/tau from tau0 to tau.
Extended Cp0IntegralIdealPart(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Extended tau,
                              Extended delta);

// The central difference of alpha0 in tau over the ideal steps (as
// NumericAlpha0Tau takes it: tau times kIdealStepUp and kIdealStepDown) in
// closed form: the logarithms' differences by their atanh series and the
// polynomials' by (x^k - y^k)/(x - y) = sum x^j y^(k-1-j) (in T = TCrit/tau
// for the T basis), so that no two nearly equal values of alpha0 are
// subtracted (its result is the difference's to about 1e-15, the rounding
// of the difference itself); one logarithm in the tau basis and none in
// the T basis, where the difference takes four.
Extended Cp0IntegralAlpha0TauDifference(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Extended tau,
                                        Extended delta);

// d2(alpha0)/d(tau)2 of the same part: (1 - cp0/R)/tau^2.
Extended Cp0IntegralAlpha0TauTau(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Extended tau);

// ---- Constructors ---------------------------------------------------------

// Each writes the fluid's constant set and transport block, binds its model
// and, when the model is complete, sets the reference offsets of its
// catalogue row. "R600" and "R290" are n-butane and propane: their objects
// carry the n-Butane and Propane rows (the factory keeps the called-for
// code in SubstanceCode).
TGeneralEosSubstance* CreateEosNeon();
TGeneralEosSubstance* CreateEosXenon();
TGeneralEosSubstance* CreateEosIsopentane();
TGeneralEosSubstance* CreateEosEthylene();
TGeneralEosSubstance* CreateEosPropylene();
TGeneralEosSubstance* CreateEosRC318();
TGeneralEosSubstance* CreateEosMethanol();
TGeneralEosSubstance* CreateEosPentane();
TGeneralEosSubstance* CreateEosHydrogen();
TGeneralEosSubstance* CreateEosCarbonMonoxide();
TGeneralEosSubstance* CreateEosHexane();
TGeneralEosSubstance* CreateEosR23();
TGeneralEosSubstance* CreateEosR123();
TGeneralEosSubstance* CreateEosR125();
TGeneralEosSubstance* CreateEosButane();
TGeneralEosSubstance* CreateEosIsobutane();
TGeneralEosSubstance* CreateEosPropane();

// Whether a second-group object carries its whole model (the factory gives
// out only those).
bool SecondGroupModelComplete(const TGeneralEosSubstance& o);

}  // namespace voq
