// Heat capacities, speed of sound, expansion coefficient and fugacity of the
// water substances. A fluid state's cv, cp, speed of sound and expansion
// coefficient are the formulation's at the T and v the state reports:
// differences of solved neighbours would carry each density search's last
// digits into the quotient, and a (T, P) answer's cp would differ from that
// of its own (T, v). Ice, a saturated end and the fugacity take finite
// differences of the state slots in the document's units; the slots put the
// argument kinds, the arguments and SteamStateBlock back before they return
// (Fugacity leaves its reference state).
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "core/numeric_library.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/property_units.h"
#include "properties/steam_nbs.h"
#include "properties/steam_nbs_core.h"

namespace voq {

namespace {

constexpr Extended kSpecHeatFailure = -99;
constexpr int32_t kSpecHeatHelp = 139;

bool NbsDerivedErrorPending() { return CoreState.CalcErrorCode > 0; }

// The object's kinds, the argument record and the block, restored on leaving.
class SavedCall {
 public:
  SavedCall(TSubstanceBase& object, TPropertyArgumentRecord& a)
      : object_(object),
        a_(a),
        count_(object.ArgCount),
        kinds_(object.ArgKind),
        args_(a),
        block_(PropertiesState.SteamStateBlock),
        last_(PropertiesState.SteamLastQuestion) {}
  ~SavedCall() {
    object_.ArgCount = count_;
    object_.ArgKind = kinds_;
    a_ = args_;
    if (!restoreBlock_) return;
    PropertiesState.SteamStateBlock = block_;
    PropertiesState.SteamLastQuestion = last_;
  }
  SavedCall(const SavedCall&) = delete;
  SavedCall& operator=(const SavedCall&) = delete;
  void KeepBlock() { restoreBlock_ = false; }

 private:
  TSubstanceBase& object_;
  TPropertyArgumentRecord& a_;
  int32_t count_;
  std::array<int32_t, 4> kinds_;
  TPropertyArgumentRecord args_;
  std::array<Extended, 12> block_;
  TSteamLastQuestion last_;
  bool restoreBlock_ = true;
};

bool HasArgumentKind(const TSubstanceBase& object, int32_t kind) {
  return object.ArgKind[1] == kind || object.ArgKind[2] == kind;
}

// Error 214 for a quality strictly between 0.001 and 0.999.
bool RejectTwoPhase(const char* name, int32_t help) {
  const Extended x = PropertiesState.SteamStateBlock[kKindX];
  if (x > 0.001L && x < 0.999L) {
    CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleAutomatic, 4};
    SetMessageArg(1, name);
    SetMessageArg(2, FormatValue(CoreState.DefaultDisplayFormat, x));
    CoreState.CalcErrorCode = kMsgTwoPhaseUndetermined;
    if (help != 0) CoreState.MessageHelpContext = help;
    return true;
  }
  return false;
}

Extended AsPhase(Extended x, Extended below) { return x < below ? -100 : x; }

// The block's state where it is a fluid (neither ice nor within 0.01 K of
// the triple point, where the differences step across the melting line):
// its second-order properties at its own T and v; for a saturated end
// (0 <= x <= 0.001 the liquid, 0.999 <= x <= 1 the vapour) at the
// formulation's own root of the end's pressure on the end's side, which the
// states just inside that phase approach: the limit from inside the phase.
// (The saturated states' densities come from an equal-Gibbs iteration that
// ends some kPa off the formulation's roots near TCrit; and the differences
// of old, across a pressure step of 0.1 kPa about the saturated state,
// straddled the saturation line: a saturated vapour's speed of sound came
// out at 2.7E6 m/s at 373 K.)
// False elsewhere, and where the formulation gives no real speed of sound
// there.
bool FluidSecondOrder(TSteamSecondOrder& out) {
  const auto& block = PropertiesState.SteamStateBlock;
  const Extended x = block[kKindX];
  const bool saturatedEnd = (x >= 0 && x <= 0.001L) || (x >= 0.999L && x <= 1);
  if (!(x == -100 || x == 100 || saturatedEnd)) return false;
  Extended T = block[kKindT];
  PropertyToInternalUnits(kKindT, T);
  if (!(T >= 273.16L)) return false;
  Extended v = block[kKindV];
  PropertyToInternalUnits(kKindV, v);
  if (ModelState.DocumentSettings.MolarBasis != 0) v /= kSteamMolarMass;
  if (saturatedEnd) {
    // The density search from the end's saturated density (g/cm3; the
    // block's volume is a mixture's within 0.001 of the end) at the end's
    // pressure (MPa), which stays on the end's branch.
    const TSteamSatState sat = SteamSatStateAtT(T);
    if (CoreState.CalcErrorCode > 0) return false;
    Extended P = block[kKindP];
    PropertyToInternalUnits(kKindP, P);
    Extended dPdRho = 0;
    const Extended rho = SteamDensityFinder(T, 1 / (1000 * (x < 0.5L ? sat.vf : sat.vg)), P / 1000, dPdRho);
    if (!(rho > 0) || !(dPdRho > 0)) return false;
    v = 1 / (1000 * rho);
  }
  out = SteamSecondOrderAt(T, v);
  return std::isfinite(out.cp) && out.cv > 0 && out.soundSquare > 0;
}

// kJ/kg-K to the document's unit of a specific heat.
Extended DocumentSpecHeat(Extended c) {
  if (ModelState.DocumentSettings.MolarBasis != 0) c *= kSteamMolarMass;
  SpecHeatFromInternalUnits(c);
  return c;
}

// T of the document's scale in K.
Extended KelvinOf(Extended T) {
  PropertyToInternalUnits(kKindT, T);
  return T;
}

}  // namespace

Extended TSteamNBSSubstance::StateAt(Extended (TSteamNBSSubstance::*slot)(TPropertyArgumentRecord&), Extended T,
                                     int32_t kind2, Extended value2) {
  ArgCount = 2;
  ArgKind[1] = kKindT;
  ArgKind[2] = kind2;
  TPropertyArgumentRecord w;
  w.Value[1] = T;
  w.Value[2] = value2;
  return (this->*slot)(w);
}

Extended TSteamNBSSubstance::SpecHeat(TPropertyArgumentRecord& a) {
  for (size_t i = 1; i <= 10; ++i) PropertiesState.SteamStateBlock[i] = -999;
  if (HasArgumentKind(*this, kKindH)) IntEnergy(a); else Enthalpy(a);
  if (NbsDerivedErrorPending()) return kSpecHeatFailure;
  if (RejectTwoPhase("SpecHeat", kSpecHeatHelp)) return kSpecHeatFailure;
  SavedCall saved(*this, a);
  const Extended T0 = PropertiesState.SteamStateBlock[kKindT];
  const Extended P0 = PropertiesState.SteamStateBlock[kKindP];
  const Extended x = PropertiesState.SteamStateBlock[kKindX];
  // A saturated state is differenced just inside its own phase.
  Extended P = P0;
  if (x <= 0.01L) P = 1.0001L * P0;
  else if (x >= 0.999L) P = 0.999L * P0;
  if (SuppressWarnings || NbsDerivedErrorPending()) return kSpecHeatFailure;
  TSteamSecondOrder fluid;
  if (FluidSecondOrder(fluid)) return DocumentSpecHeat(fluid.cp);
  Extended T = T0;
  if (std::fabs(KelvinOf(T0) - 273.15L) < 0.001L) T = IceFlag ? T0 - 0.001L : T0 + 0.0015L;
  const Extended h1 = StateAt(&TSteamNBSSubstance::Enthalpy, T, kKindP, P);
  const Extended x1 = AsPhase(PropertiesState.SteamStateBlock[kKindX], 0.001L);
  T -= 0.001L;
  const Extended h2 = StateAt(&TSteamNBSSubstance::Enthalpy, T, kKindP, P);
  Extended x2 = AsPhase(PropertiesState.SteamStateBlock[kKindX], 0.001L);
  // A jump in h at equal phase indicators is a phase change (ice to liquid).
  if (std::fabs(h2 - h1) > 100 && x1 == x2) x2 = 999;
  if (x1 == x2) return (h1 - h2) / 0.001L;
  T += 0.002L;
  const Extended h3 = StateAt(&TSteamNBSSubstance::Enthalpy, T, kKindP, P);
  return (h3 - h1) / 0.001L;
}

Extended TSteamNBSSubstance::SteamCvByDifference(TPropertyArgumentRecord& a) {
  SavedCall saved(*this, a);
  const Extended T0 = PropertiesState.SteamStateBlock[kKindT];
  if (SuppressWarnings || NbsDerivedErrorPending()) return ErrorResultValue;
  TSteamSecondOrder fluid;
  if (FluidSecondOrder(fluid)) return DocumentSpecHeat(fluid.cv);
  const Extended u0 = PropertiesState.SteamStateBlock[kKindU];
  const Extended xs = PropertiesState.SteamStateBlock[kKindX];
  const Extended x0 = AsPhase(xs, 1e-6L);
  const Extended vs = PropertiesState.SteamStateBlock[kKindV];
  // A saturated liquid is followed along the saturation line, any other
  // state at its own volume.
  const bool saturatedLiquid = std::fabs(x0) < 0.001L;
  const int32_t kind2 = saturatedLiquid ? kKindX : kKindV;
  const Extended value2 = saturatedLiquid ? 0 : vs;
  Extended u1 = StateAt(&TSteamNBSSubstance::IntEnergy, T0 - 0.1L, kind2, value2);
  // A liquid just above its saturation pressure falls into the dome at
  // T - 0.1 K and its own volume (a quality of some 1e-7): such a
  // neighbour is of the other phase however small its quality, so a
  // single-phase state is differenced only against a single-phase one.
  const bool singlePhase = xs < 0 || xs > 1;
  const Extended x1 =
      singlePhase ? PropertiesState.SteamStateBlock[kKindX] : AsPhase(PropertiesState.SteamStateBlock[kKindX], 0.001L);
  if ((singlePhase ? xs : x0) == x1) return (u0 - u1) / 0.1L;
  u1 = StateAt(&TSteamNBSSubstance::IntEnergy, T0 + 0.1L, kind2, value2);
  return (u1 - u0) / 0.1L;
}

Extended TSteamNBSSubstance::Cv(TPropertyArgumentRecord& a) {
  SpecHeat(a);
  SetMessageArg(1, "Cv");
  if (NbsDerivedErrorPending()) return ErrorResultValue;
  return SteamCvByDifference(a);
}

Extended TSteamNBSSubstance::SoundSpeed(TPropertyArgumentRecord& a) {
  const int32_t savedCount = ArgCount;
  const auto savedKinds = ArgKind;
  const Extended cp = SpecHeat(a);
  const Extended T0 = PropertiesState.SteamStateBlock[kKindT];
  const Extended P0 = PropertiesState.SteamStateBlock[kKindP];
  const Extended vs = PropertiesState.SteamStateBlock[kKindV];
  SetMessageArg(1, "SoundSpeed");
  if (NbsDerivedErrorPending()) {
    ArgCount = savedCount;
    ArgKind = savedKinds;
    return kSpecHeatFailure;
  }
  const Extended cv = SteamCvByDifference(a);
  TSteamSecondOrder fluid;
  if (!SuppressWarnings && !NbsDerivedErrorPending() && FluidSecondOrder(fluid)) {
    ArgCount = savedCount;
    ArgKind = savedKinds;
    Extended c = std::sqrt(fluid.soundSquare);  // m/s
    PropertyFromInternalUnits(18, c);
    return c;
  }
  Extended dPdv = 0;
  if (!SuppressWarnings && !NbsDerivedErrorPending()) {
    SavedCall saved(*this, a);
    const bool english = ModelState.DocumentSettings.UnitSystem != 0;
    Extended dP = 0.1L;
    if (!english) {
      switch (ModelState.DocumentSettings.PressureUnit) {
        case 1: dP = 0.001L; break;
        case 2: dP = 100; break;
        case 3: dP = 0.0001L; break;
        default: break;
      }
    } else if (ModelState.DocumentSettings.PressureUnit != 0) {
      dP = 0.001L;
    }
    if (dP / P0 > 0.1L) dP = 0.01L * P0;
    const Extended va = StateAt(&TSteamNBSSubstance::Volume, T0, kKindP, P0 + dP / 2);
    const Extended x1 = AsPhase(PropertiesState.SteamStateBlock[kKindX], 1e-6L);
    const Extended vb = StateAt(&TSteamNBSSubstance::Volume, T0, kKindP, P0 - dP / 2);
    const Extended x2 = AsPhase(PropertiesState.SteamStateBlock[kKindX], 1e-6L);
    Extended other = vb;
    if (x1 == x2) {
      dPdv = -dP / (vb - va);
    } else {
      other = StateAt(&TSteamNBSSubstance::Volume, T0, kKindP, P0 + dP);
      dPdv = (dP / 2) / (other - va);
    }
    if (std::fabs(other - va) < 1e-12L) dPdv = -P0 / vs;
  }
  ArgCount = savedCount;
  ArgKind = savedKinds;
  if (dPdv == 0) return 0;
  const bool english = ModelState.DocumentSettings.UnitSystem != 0;
  Extended c = 0;
  if (!english) {
    c = SafeSqrt(-vs * vs * dPdv * cp / cv * 1000);
    switch (ModelState.DocumentSettings.PressureUnit) {
      case 1: c *= 10; break;
      case 2: c /= std::sqrt(1000.0L); break;
      case 3: c *= std::sqrt(1000.0L); break;
      default: break;
    }
  } else {
    const Extended factor = ModelState.DocumentSettings.PressureUnit != 0 ? 14.697L * 144 * 32.17L : 144 * 32.17L;
    c = SafeSqrt(-vs * vs * dPdv * cp / cv * factor);
    PropertyToInternalUnits(18, c);
  }
  if (ModelState.DocumentSettings.MolarBasis != 0) c /= std::sqrt(kSteamMolarMass);
  PropertyFromInternalUnits(18, c);
  return c;
}

Extended TSteamNBSSubstance::VolExpCoef(TPropertyArgumentRecord& a) {
  if (HasArgumentKind(*this, kKindH)) IntEnergy(a); else Enthalpy(a);
  if (NbsDerivedErrorPending()) return ErrorResultValue;
  SavedCall saved(*this, a);
  // The compiler's probe solves nothing: the block's quality is not this state's.
  if (SuppressWarnings) return ErrorResultValue;
  if (RejectTwoPhase("VolExpCoef", 0)) return ErrorResultValue;
  const Extended T0 = PropertiesState.SteamStateBlock[kKindT];
  const Extended P0 = PropertiesState.SteamStateBlock[kKindP];
  const Extended x = PropertiesState.SteamStateBlock[kKindX];
  Extended P = P0;
  if (x >= 0 && x <= 0.001L) P = 1.01L * P0;
  else if (x >= 0.99L && x <= 1) P = 0.99L * P0;
  if (SuppressWarnings || NbsDerivedErrorPending()) return ErrorResultValue;
  TSteamSecondOrder fluid;
  if (FluidSecondOrder(fluid)) return fluid.beta * KelvinPerDegree(T0);
  const Extended rho1 = 1 / StateAt(&TSteamNBSSubstance::Volume, T0, kKindP, P);
  const Extended x1 = PropertiesState.SteamStateBlock[kKindX];
  const Extended rho2 = 1 / StateAt(&TSteamNBSSubstance::Volume, T0 - 0.001L, kKindP, P);
  const Extended x2 = PropertiesState.SteamStateBlock[kKindX];
  if (x1 == x2) return -(rho1 - rho2) / (0.001L * rho1);
  const Extended rho3 = 1 / StateAt(&TSteamNBSSubstance::Volume, T0 + 0.001L, kKindP, P);
  return (rho1 - rho3) / (0.001L * rho1);
}

// ln(f/P0) = ((h - h0)/T - (s - s0))/R between the state and the nearly
// ideal gas at P0 = 0.001 kPa and the same T: the Gibbs function of the
// state relative to the ideal gas. T must be absolute here (K or R): the
// document's Celsius or Fahrenheit value would give a wrong result, and a
// division by zero at 0 C.
Extended TSteamNBSSubstance::Fugacity(TPropertyArgumentRecord& a) {
  if (HasArgumentKind(*this, kKindH)) IntEnergy(a); else Enthalpy(a);
  if (NbsDerivedErrorPending()) return ErrorResultValue;
  if (SuppressWarnings) return 1;
  SavedCall saved(*this, a);
  saved.KeepBlock();
  const Extended T = PropertiesState.SteamStateBlock[kKindT];
  const Extended h = PropertiesState.SteamStateBlock[kKindH];
  const Extended s = PropertiesState.SteamStateBlock[5];
  Extended P0 = 0.001L;
  PropertyFromInternalUnits(kKindP, P0);
  StateAt(&TSteamNBSSubstance::Enthalpy, T, kKindP, P0);
  if (NbsDerivedErrorPending()) return ErrorResultValue;
  const Extended h0 = PropertiesState.SteamStateBlock[kKindH];
  const Extended s0 = PropertiesState.SteamStateBlock[5];
  Extended R = 8.3144L;
  PropertyFromInternalUnits(5, R);
  if (ModelState.DocumentSettings.MolarBasis == 0) R /= kSteamMolarMass;
  Extended absoluteT = KelvinOf(T);
  if (PropertiesState.UnitConversionEnabled && ModelState.DocumentSettings.UnitSystem != 0) absoluteT *= 1.8L;
  return P0 * std::exp(((h - h0) / absoluteT - (s - s0)) / R);
}

}  // namespace voq
