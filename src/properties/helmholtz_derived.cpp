// Derived properties of the high-accuracy fluids and the surface tension.
// The specific heats, the expansion coefficient and the speed of sound are
// the equation's second derivatives at the (T, v) the solved state reports:
// differences of solved neighbours would carry each density search's last
// digits into the quotient, and a (T, P) answer's cp would differ from
// that of its own (T, v). The fugacity differences two solved states.
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "core/numeric_library.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"

namespace voq {

namespace {

constexpr int32_t kDerivedSpecHeatHelp = 139;
constexpr int32_t kDerivedVolExpCoefHelp = 347;
constexpr int32_t kSoundSpeedHelp = 367;

bool ErrorStands() { return CoreState.CalcErrorCode > 0; }

bool TwoPhase(Extended x) { return x > 0.001L && x < 0.999L; }

// The caller's arguments and kinds, put back when a slot returns, so that
// the neighbour solves do not change what the evaluator passed in.
class DerivedSavedArguments {
 public:
  DerivedSavedArguments(TGeneralEosSubstance& o, TPropertyArgumentRecord& a)
      : object_(o), args_(a), saved_(a), count_(o.ArgCount), kinds_(o.ArgKind) {}
  ~DerivedSavedArguments() {
    args_ = saved_;
    object_.ArgCount = count_;
    object_.ArgKind = kinds_;
  }
  DerivedSavedArguments(const DerivedSavedArguments&) = delete;
  DerivedSavedArguments& operator=(const DerivedSavedArguments&) = delete;

 private:
  TGeneralEosSubstance& object_;
  TPropertyArgumentRecord& args_;
  TPropertyArgumentRecord saved_;
  int32_t count_;
  std::array<int32_t, 4> kinds_;
};

// The state cache after the first solve, put back before the slot returns
// so that the caller sees the state it asked for.
class SavedCache {
 public:
  SavedCache() : saved_(PropertiesState.EosStateCache) {}
  ~SavedCache() { PropertiesState.EosStateCache = saved_; }
  SavedCache(const SavedCache&) = delete;
  SavedCache& operator=(const SavedCache&) = delete;

 private:
  std::array<Extended, 12> saved_;
};

void DerivedSetArguments(TGeneralEosSubstance& o, TPropertyArgumentRecord& a, int32_t k1, Extended v1, int32_t k2,
                         Extended v2) {
  o.ArgCount = 2;
  o.ArgKind[1] = k1;
  o.ArgKind[2] = k2;
  a.Value[1] = v1;
  a.Value[2] = v2;
}

void TwoPhaseError(const char* name, Extended x, int32_t help) {
  SetMessageArg(1, name);
  SetMessageArg(2, FormatValue(TDisplayFormat{kStyleAutomatic, 4}, x));
  CoreState.MessageHelpContext = help;
  CoreState.CalcErrorCode = kMsgTwoPhaseUndetermined;
}

}  // namespace

// The first step of the difference slots: solve the given state, asking for
// u (or h when u is one of the givens, so that the solve is not a cache
// shortcut of the argument itself). During the compiler's trial call only
// the kinds are checked.
void TGeneralEosSubstance::SolveGivenState(TPropertyArgumentRecord& a) {
  const int32_t wanted = (ArgKind[1] == kKindU || ArgKind[2] == kKindU) ? 3 : kKindU;
  SolveEosState(*this, ArgCount, wanted, ArgKind[1], ArgKind[2], a.Value[1], a.Value[2]);
}

// cp of the reported state, from the equation's second derivatives there.
Extended TGeneralEosSubstance::SpecHeat(TPropertyArgumentRecord& a) {
  if (SuppressWarnings != 0) return 1;
  SolveGivenState(a);
  if (ErrorStands()) return -1;
  SavedCache cache;
  const Extended x = PropertiesState.EosStateCache[7];
  if (TwoPhase(x)) {
    TwoPhaseError("SpecHeat", x, kDerivedSpecHeatHelp);
    return -1;
  }
  Extended cp = DerivedOfSolvedState().cp;
  if (ModelState.DocumentSettings.MolarBasis != 0) cp *= MolarMassValue;
  SpecHeatFromInternalUnits(cp);
  return cp;
}

Extended TGeneralEosSubstance::Cv(TPropertyArgumentRecord& a) {
  SpecHeat(a);
  SetMessageArg(1, "Cv");
  if (ErrorStands()) return -1;
  return CvByDifference(a);
}

// cv of the reported state, from the equation's second derivatives there
// (the slot keeps its name: a fluid may still supply its own).
Extended TGeneralEosSubstance::CvByDifference(TPropertyArgumentRecord& a) {
  SolveGivenState(a);
  SavedCache cache;
  if (SuppressWarnings != 0 || ErrorStands()) return -999;
  const Extended x = PropertiesState.EosStateCache[7];
  if (TwoPhase(x)) {
    TwoPhaseError("Cv", x, kDerivedSpecHeatHelp);
    return -999;
  }
  Extended cv = DerivedOfSolvedState().cv;
  if (ModelState.DocumentSettings.MolarBasis != 0) cv *= MolarMassValue;
  SpecHeatFromInternalUnits(cv);
  return cv;
}

// beta = -(1/rho)(d rho/dT) at constant P, per degree of the document's
// temperature scale.
Extended TGeneralEosSubstance::VolExpCoef(TPropertyArgumentRecord& a) {
  SolveGivenState(a);
  if (ErrorStands()) return -1;
  if (SuppressWarnings != 0) return 1;
  SavedCache cache;
  const Extended x = PropertiesState.EosStateCache[7];
  if (TwoPhase(x)) {
    TwoPhaseError("VolExpCoef", x, kDerivedVolExpCoefHelp);
    return -1;
  }
  return DerivedOfSolvedState().beta * KelvinPerDegree(PropertiesState.EosStateCache[1]);
}

// The speed of sound of the reported state, from the equation's second
// derivatives there; error 142 where the equation gives no real speed
// (a point inside its spinodal).
Extended TGeneralEosSubstance::SoundSpeed(TPropertyArgumentRecord& a) {
  SpecHeat(a);
  SetMessageArg(1, "SoundSpeed");
  if (ErrorStands()) return -1;
  CvByDifference(a);
  if (SuppressWarnings != 0) return 1;
  SolveGivenState(a);
  if (ErrorStands()) return -99;
  SavedCache cache;
  const Extended x = PropertiesState.EosStateCache[7];
  if (TwoPhase(x)) {
    TwoPhaseError("SoundSpeed", x, kSoundSpeedHelp);
    return -1;
  }
  const TEosPointDerived d = DerivedOfSolvedState();
  if (ErrorStands()) return -1;
  if (!(d.soundSquare > 0)) {
    SetMessageArg(1, "SoundSpeed");
    CoreState.CalcErrorCode = kMsgDataNotAvailableAtState;
    return -1;
  }
  Extended c = std::sqrt(d.soundSquare);
  PropertyFromInternalUnits(18, c);
  return c;
}

// With tau = TCrit/T, delta = rho VCrit and phi = alpha0 + alphaR:
//   cv/R = -tau^2 phi_tautau,
//   N = 1 + delta aR_delta - delta tau aR_deltatau = (dP/dT)_rho/(rho R),
//   D = 1 + 2 delta aR_delta + delta^2 aR_deltadelta = (dP/drho)_T/(R T),
//   cp/R = cv/R + N^2/D,  w^2 = R T D cp/cv (R in J/kg-K),  beta = N/(T D).
TEosPointDerived TGeneralEosSubstance::DerivedAtPoint(Extended T, Extended v) {
  const Extended tau = TCrit / T;
  const Extended delta = VCrit / v;
  const TEosDerivatives& d = Helmholtz(tau, delta);
  const Extended cvR = -tau * tau * (d.a0TauTau + d.aRTauTau);
  const Extended N = 1 + delta * d.aRDelta - delta * tau * d.aRDeltaTau;
  const Extended D = 1 + 2 * delta * d.aRDelta + delta * delta * d.aRDeltaDelta;
  TEosPointDerived r;
  r.cv = cvR * R();
  r.cp = (cvR + N * N / D) * R();
  r.soundSquare = 1000 * R() * T * (D + N * N / cvR);
  r.beta = N / (T * D);
  return r;
}

// The volume (m3/kg) whose derivatives a slot reports, once the given
// state is solved and found in one phase (T in K): that state's own volume,
// or for a saturated end (0 <= x <= 0.001 the liquid, 0.999 <= x <= 1 the
// vapour) the equation's own root at the end's pressure on the end's side,
// which the states just inside that phase approach: the limit from inside
// the phase. A state 1 % inside the phase, the rule of the difference
// formulas, was a different state near TCrit (nitrogen's saturated vapour
// cp 39 % low at 0.99 TCrit).
Extended TGeneralEosSubstance::DerivedPointVolume(Extended T) {
  const Extended x = PropertiesState.EosStateCache[7];
  if (x >= 0 && x <= 1 && T < TCrit) return SaturatedEndVolume(*this, T, x < 0.5L ? 0 : 1);
  Extended v = PropertiesState.EosStateCache[6];
  PropertyToInternalUnits(kKindV, v);
  if (ModelState.DocumentSettings.MolarBasis != 0) v /= MolarMassValue;
  return v;
}

TEosPointDerived TGeneralEosSubstance::DerivedOfSolvedState() {
  Extended T = PropertiesState.EosStateCache[1];
  SkipRangeCheck = 0;
  PropertyToInternalUnits(kKindT, T);
  return DerivedAtPoint(T, DerivedPointVolume(T));
}

// Pr = mu cp/k.
Extended TGeneralEosSubstance::Prandtl(TPropertyArgumentRecord& a) {
  SetMessageArg(1, "Prandtl");
  if (SuppressWarnings != 0) return -999;
  const Extended mu = Viscosity(a);
  if (ErrorStands()) return -999;
  Extended cp = SpecHeat(a);
  if (ErrorStands()) return -999;
  Extended k = Conductivity(a);
  if (ErrorStands()) return -999;
  if (ModelState.DocumentSettings.UnitSystem == 0 && ModelState.DocumentSettings.EnergyUnit == 1) k /= 1000;
  if (ModelState.DocumentSettings.MolarBasis != 0) cp /= MolarMassValue;
  return mu * cp / k;
}

// f = P0 exp(((h - h0)/T - (s - s0))/R) against the state at the same T
// and P0 = 0.001 kPa, where the fluid is an ideal gas.
Extended TGeneralEosSubstance::Fugacity(TPropertyArgumentRecord& a) {
  SolveGivenState(a);
  if (ErrorStands()) return -999;
  if (SuppressWarnings != 0) return 1;
  SavedCache cache;
  DerivedSavedArguments saved(*this, a);
  const Extended T = PropertiesState.EosStateCache[1];
  const Extended h = PropertiesState.EosStateCache[3];
  const Extended s = PropertiesState.EosStateCache[5];
  Extended P0 = 0.001L;
  PropertyFromInternalUnits(kKindP, P0);
  DerivedSetArguments(*this, a, kKindT, T, kKindP, P0);
  SolveEosState(*this, 2, kKindU, kKindT, kKindP, T, P0);
  if (ErrorStands()) return -999;
  const Extended h0 = PropertiesState.EosStateCache[3];
  const Extended s0 = PropertiesState.EosStateCache[5];
  Extended R = GasConstant;
  PropertyFromInternalUnits(5, R);
  if (ModelState.DocumentSettings.MolarBasis == 0) R /= MolarMassValue;
  Extended Tabs = T;
  PropertyToInternalUnits(kKindT, Tabs);
  if (ModelState.DocumentSettings.UnitSystem != 0) Tabs *= 1.8L;
  return P0 * std::exp(((h - h0) / Tabs - (s - s0)) / R);
}

// sigma = sum SigmaCoef[i] (1 - T/TCrit)^SigmaExp[i] N/m, from the
// temperature alone: no state solve.
Extended TGeneralEosSubstance::SurfaceTension(TPropertyArgumentRecord& a) {
  const Extended result = -999;
  if (SigmaTMin < 0) {
    SetCalcError(kMsgSubstanceDataUnavailable, "Surface tension");
    return result;
  }
  if (ArgCount != 1 || ArgKind[1] != kKindT) {
    SetCalcError(kMsgTemperatureOnlyArgument, "SurfaceTension");
    return result;
  }
  if (SuppressWarnings != 0) return 1;
  Extended T = a.Value[1];
  PropertyToInternalUnits(kKindT, T);
  if (T < SigmaTMin || T > SigmaTMax) {
    const TDisplayFormat f{kStyleAutomatic, 3};
    SetMessageArg(1, FormatValue(f, SigmaTMin) + " K < T < " + FormatValue(f, SigmaTMax) + " K");
    SetMessageArg(2, FormatValue(f, T) + " K");
    SetMessageArg(3, "");
    if (HelpContext >= 1) CoreState.MessageHelpContext = HelpContext;
    CoreState.CalcErrorCode = kMsgTemperatureRange;
    return result;
  }
  Extended sigma = 0;
  for (size_t i = 0; i < 3; ++i) sigma += SigmaCoef[i] * PowerReal(1 - T / TCrit, SigmaExp[i]);
  PropertyFromInternalUnits(16, sigma);
  return sigma;
}

}  // namespace voq
