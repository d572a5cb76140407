#include "properties/moist_air.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/numeric_library.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/pair_verification.h"
#include "properties/properties_state.h"
#include "properties/property_units.h"
#include "properties/psychrometrics.h"

namespace voq {

namespace {

constexpr int32_t kGasH2O = 211;
constexpr Extended kMolarMassAirH2O = kPsychAirMolarMass;

void Fail(int32_t code) {
  if (CoreState.CalcErrorCode == 0) SetCalcError(code);
}
void Fail(int32_t code, const std::string& arg) {
  if (CoreState.CalcErrorCode == 0) SetCalcError(code, arg);
}
// Inputs shown to need a relative humidity above 1 at the temperature that
// matches them: no search failed, the state does not exist, and the
// refusal says that rather than that a function did not converge.
void FailSupersaturated() { Fail(kMsgMoistAirSupersaturated); }

// The arguments of one call by kind: which were given, their values and
// positions (1..3). "Known" values found by later steps join the same
// table.
struct TArgs {
  std::array<bool, 15> given{};
  std::array<bool, 15> known{};
  std::array<Extended, 15> value{};
  std::array<int32_t, 15> pos{};
  void Know(int32_t kind, Extended v) {
    known[static_cast<size_t>(kind)] = true;
    value[static_cast<size_t>(kind)] = v;
  }
  bool G(int32_t kind) const { return given[static_cast<size_t>(kind)]; }
  bool K(int32_t kind) const { return known[static_cast<size_t>(kind)]; }
  Extended V(int32_t kind) const { return value[static_cast<size_t>(kind)]; }
};

// Reads the three arguments: counts, the sign of W and the range of R
// (each still read after an error), and the kinds the operation refuses.
// Returns false when an error is pending afterwards.
bool ReadArgs(const TSubstanceBase& o, const TPropertyArgumentRecord& a, const std::array<char, 15>& accept,
              int32_t kindError, TArgs& args) {
  if (o.ArgCount != 3) {
    Fail(kindError);
    return false;
  }
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t kind = o.ArgKind[static_cast<size_t>(i)];
    const Extended v = a.Value[static_cast<size_t>(i)];
    if (kind < 1 || kind > 14) {
      Fail(kindError);
      continue;
    }
    if (kind == kKindW && v < 0) Fail(kMsgNegativeHumidityRatio);
    if (kind == kKindR && (v < 0 || v > 1)) Fail(kMsgRelHumRange);
    const char rule = accept[static_cast<size_t>(kind)];
    if (rule == 'E') {
      Fail(kindError);
    } else if (rule == 'A') {
      args.given[static_cast<size_t>(kind)] = true;
      args.pos[static_cast<size_t>(kind)] = i;
      args.Know(kind, v);
    }
  }
  return CoreState.CalcErrorCode == 0;
}

// Acceptance by kind 0..14 ('A' accepted, '-' ignored, 'E' refused).
//                                              0    T    P    h    u    s    v    x    8    9   10    B    D    W    R
constexpr std::array<char, 15> kAcceptTemperature{'E', 'E', 'A', 'A', 'E', 'E', 'A', 'E',
                                                  'E', 'E', 'E', 'A', 'E', 'A', 'A'};
constexpr std::array<char, 15> kAcceptEnthalpy{'E', 'A', 'A', 'E', 'E', 'E', 'A', 'E',
                                               'E', 'E', 'E', 'A', 'A', 'A', 'A'};
constexpr std::array<char, 15> kAcceptIntEnergy{'E', 'A', 'A', 'A', '-', 'E', '-', 'E',
                                                'E', 'E', 'E', 'E', 'E', 'A', 'A'};
constexpr std::array<char, 15> kAcceptHumRat{'E', 'A', 'A', 'A', '-', 'E', 'A', 'E', 'E', 'E', 'E', 'A', 'A', 'E', 'A'};
constexpr std::array<char, 15> kAcceptRelHum{'E', 'A', 'A', 'A', '-', 'E', 'A', 'E', 'E', 'E', 'E', 'A', 'A', 'A', 'A'};
constexpr std::array<char, 15> kAcceptDewPoint{'E', 'A', 'A', 'E', '-', 'E', 'A', 'E',
                                               'E', 'E', 'E', 'A', 'E', 'A', 'A'};
constexpr std::array<char, 15> kAcceptWetBulb{'E', 'A', 'A', 'A', 'E', 'E', 'E', 'E',
                                              'E', 'E', 'E', 'E', 'A', 'A', 'A'};
constexpr std::array<char, 15> kAcceptResolver{'E', 'A', 'A', 'E', '-', 'E', '-', 'E',
                                               'E', 'E', 'E', 'A', 'A', 'A', 'A'};

Extended Kelvin298() {
  Extended T = 298;
  PropertyFromInternalUnits(1, T);
  return T;
}

// Humidity ratio of air of enthalpy h at dry-bulb T: h = ha + W hg per kg
// of dry air; per kmol of dry air h = M ha + W hg / kPsychMassRatio, with
// hg per kmol of water.
Extended HumRatFromEnthalpy(Extended h, Extended T) {
  Extended ps = 0;
  const Extended hg = PsychVaporEnthalpy(T, ps);
  if (ModelState.DocumentSettings.MolarBasis != 0)
    return kPsychMassRatio * (h - kPsychAirMolarMass * PsychDryAirEnthalpy(T)) / hg;
  return (h - PsychDryAirEnthalpy(T)) / hg;
}

Extended SatPressureDoc(Extended T) {
  Extended ps = 0;
  PsychVaporEnthalpy(T, ps);
  return ps;
}

// Fills Resolved from the arguments; error 100 for a refused kind or a
// count other than 3, error 133 naming the function when T, P and W or R
// cannot be found.
void PsychResolveInputs(const std::string& name, int32_t count, const std::array<int32_t, 4>& kinds,
                        const TPropertyArgumentRecord& a) {
  PropertiesState.MoistAirResolved.knownT = PropertiesState.MoistAirResolved.knownP =
      PropertiesState.MoistAirResolved.knownW = PropertiesState.MoistAirResolved.knownR =
          PropertiesState.MoistAirResolved.knownB = PropertiesState.MoistAirResolved.knownD = false;
  if (count != 3) {
    Fail(kMsgPreparedText);
    return;
  }
  for (int32_t i = 1; i <= 3; ++i) {
    const int32_t kind = kinds[static_cast<size_t>(i)];
    const Extended v = a.Value[static_cast<size_t>(i)];
    const char rule = kind >= 0 && kind <= 14 ? kAcceptResolver[static_cast<size_t>(kind)] : 'E';
    if (rule == 'E') {
      Fail(kMsgPreparedText);
      continue;
    }
    switch (kind) {
      case kKindT: PropertiesState.MoistAirResolved.T = v; PropertiesState.MoistAirResolved.knownT = true; break;
      case kKindP: PropertiesState.MoistAirResolved.P = v; PropertiesState.MoistAirResolved.knownP = true; break;
      case kKindW:
        if (v < 0) Fail(kMsgNegativeHumidityRatio);
        PropertiesState.MoistAirResolved.W = v;
        PropertiesState.MoistAirResolved.knownW = true;
        break;
      case kKindR:
        if (v < 0 || v > 1) Fail(kMsgRelHumRange);
        PropertiesState.MoistAirResolved.R = v;
        PropertiesState.MoistAirResolved.knownR = true;
        break;
      case kKindB: PropertiesState.MoistAirResolved.B = v; PropertiesState.MoistAirResolved.knownB = true; break;
      case kKindD: PropertiesState.MoistAirResolved.D = v; PropertiesState.MoistAirResolved.knownD = true; break;
      default: break;
    }
  }
  if (CoreState.CalcErrorCode != 0) return;
  if (PropertiesState.MoistAirResolved.knownD && PropertiesState.MoistAirResolved.knownP) {
    PropertiesState.MoistAirResolved.W =
        PsychSatHumRat(PropertiesState.MoistAirResolved.P, PropertiesState.MoistAirResolved.D);
    PropertiesState.MoistAirResolved.knownW = true;
  }
  if (PropertiesState.MoistAirResolved.knownR && PropertiesState.MoistAirResolved.knownW &&
      PropertiesState.MoistAirResolved.knownP && !PropertiesState.MoistAirResolved.knownT) {
    PropertiesState.MoistAirResolved.T = PsychTemperatureFromHumidity(
        PropertiesState.MoistAirResolved.W, PropertiesState.MoistAirResolved.R, PropertiesState.MoistAirResolved.P);
    if (CoreState.CalcErrorCode != 0) return;
    PropertiesState.MoistAirResolved.knownT = true;
  }
  if (PropertiesState.MoistAirResolved.knownT && PropertiesState.MoistAirResolved.knownP &&
      PropertiesState.MoistAirResolved.knownB && !PropertiesState.MoistAirResolved.knownW) {
    PropertiesState.MoistAirResolved.W = PsychWetBulbHumRat(
        PropertiesState.MoistAirResolved.P, PropertiesState.MoistAirResolved.B, PropertiesState.MoistAirResolved.T);
    PropertiesState.MoistAirResolved.knownW = true;
  }
  if (!(PropertiesState.MoistAirResolved.knownT && PropertiesState.MoistAirResolved.knownP &&
        (PropertiesState.MoistAirResolved.knownW || PropertiesState.MoistAirResolved.knownR))) {
    Fail(kMsgPsychFunctionArguments, name);
  }
}

// One secant search over SecantStep's bracket, as the moist-air solves
// share it. Returns the last estimate; failed is set when the search
// stopped on an error or ran into its last passes.
struct TSolveResult {
  Extended x = 0;
  bool failed = false;
  Extended xNeg = 0, xPos = 0, fNeg = 0, fPos = 0;
};

TSolveResult SecantSolve(const std::function<Extended(Extended&)>& e, Extended x0, Extended x1Offset, Extended tol,
                         bool retry, const std::function<Extended(Extended)>& bound) {
  TSolveResult r;
  Extended e0 = e(x0);
  bool bisecting = false;
  Extended fNeg = 0, fPos = 0;
  Extended xNeg = -BlankValue, xPos = BlankValue;
  Extended xOld = x0, fOld = e0;
  Extended x1 = x0 + x1Offset;
  int32_t pass = 0;
  for (pass = 1; pass <= 26; ++pass) {
    if (CoreState.CalcErrorCode != 0) break;
    Extended e1 = e(x1);
    // A step into states the residual refuses (vapour above the total
    // pressure, a wet bulb not found) is halved back towards the last good
    // point until the residual answers again.
    for (int32_t halving = 0; retry && CoreState.CalcErrorCode != 0 && halving < 40; ++halving) {
      ClearCalcError();
      x1 = (xOld + x1) / 2;
      e1 = e(x1);
    }
    if (CoreState.CalcErrorCode != 0) break;
    SecantStep(pass, x1, e1, bisecting, fNeg, xNeg, fPos, xPos, fOld, xOld);
    x1 = bound(x1);
    if (std::fabs(e1) < tol) break;
  }
  r.x = x1;
  r.failed = CoreState.CalcErrorCode != 0 || pass >= 25;
  r.xNeg = xNeg;
  r.xPos = xPos;
  r.fNeg = fNeg;
  r.fPos = fPos;
  return r;
}

Extended NoBound(Extended x) { return x; }

// The temporary air or H2O object of a transport or entropy call: one
// argument T (or T and P), warnings on, values in the document's units.
Extended CallTemporary(TIdealGasSubstance* gas, int32_t which, Extended T, Extended P) {
  std::unique_ptr<TIdealGasSubstance> holder(gas);
  if (gas == nullptr) {
    Fail(kMsgPropertyAllocation);
    return ErrorResultValue;
  }
  gas->SuppressWarnings = 0;
  TPropertyArgumentRecord r;
  r.Value[1] = T;
  PropertiesState.UnitConversionEnabled = true;
  Extended result = 0;
  if (which == 0) {
    gas->ArgCount = 2;
    gas->ArgKind = {0, kKindT, kKindP, 0};
    r.Value[2] = P;
    result = gas->Entropy(r);
  } else {
    gas->ArgCount = 1;
    gas->ArgKind = {0, kKindT, 0, 0};
    result = which == 1 ? gas->Viscosity(r) : gas->Conductivity(r);
  }
  gas->Done();
  return result;
}

}  // namespace

TAirH2OSubstance* CreateAirH2OSubstance() {
  auto* o = new TAirH2OSubstance();
  o->HelpContext = 262;
  o->GasId = 0;
  o->M = kMolarMassAirH2O;
  o->R = ModelState.DocumentSettings.UnitSystem == 0 ? 8.31441L : 1.9858L;
  if (ModelState.DocumentSettings.MolarBasis == 0) o->R /= o->M;
  return o;
}

Extended TAirH2OSubstance::CallWith(Extended (TAirH2OSubstance::*op)(TPropertyArgumentRecord&), int32_t k1,
                                    Extended v1, int32_t k2, Extended v2, int32_t k3, Extended v3) {
  const auto savedKinds = ArgKind;
  const int32_t savedCount = ArgCount;
  ArgCount = 3;
  ArgKind = {0, k1, k2, k3};
  TPropertyArgumentRecord r;
  r.Value = {0, v1, v2, v3};
  const Extended result = (this->*op)(r);
  ArgKind = savedKinds;
  ArgCount = savedCount;
  return result;
}

Extended TAirH2OSubstance::MolarMass() {
  Fail(kMsgMoistAirMolarMass);
  return 28.967L;
}

Extended TAirH2OSubstance::Pressure(TPropertyArgumentRecord&) {
  Fail(kMsgPsychNotImplemented, "Pressure");
  return -1;
}
Extended TAirH2OSubstance::Prandtl(TPropertyArgumentRecord&) {
  Fail(kMsgPsychNotImplemented, "Prandtl");
  return ErrorResultValue;
}
Extended TAirH2OSubstance::SoundSpeed(TPropertyArgumentRecord&) {
  Fail(kMsgPsychNotImplemented, "SoundSpeed");
  return ErrorResultValue;
}
Extended TAirH2OSubstance::VolExpCoef(TPropertyArgumentRecord&) {
  Fail(kMsgPsychNotImplemented, "VolExpCoef");
  return ErrorResultValue;
}

// ---- Operations with their own argument checks -------------------------------

Extended TAirH2OSubstance::Temperature(TPropertyArgumentRecord& a) {
  PropertiesState.UnitConversionEnabled = true;
  if (CoreState.CalcErrorCode != 0) return -99;
  TArgs g;
  if (!ReadArgs(*this, a, kAcceptTemperature, kMsgPsychTemperatureArguments, g) || SuppressWarnings) return -99;
  const bool humidity = g.K(kKindW) || g.K(kKindR);
  if (g.K(kKindR) && g.K(kKindW) && g.K(kKindP)) {
    return PsychTemperatureFromHumidity(g.V(kKindW), g.V(kKindR), g.V(kKindP));
  }
  if (g.K(kKindB) && g.K(kKindP) && humidity) {
    // With R given the dry bulb stays below the temperature at which R ps
    // reaches P; near boiling B + 5 lies beyond it, so start half way.
    Extended guess = g.V(kKindB) + 5;
    if (g.G(kKindR) && g.V(kKindR) > 0 && g.V(kKindR) * SatPressureDoc(guess) >= g.V(kKindP)) {
      Extended pk = g.V(kKindP) / g.V(kKindR);
      PropertyToInternalUnits(2, pk);
      Extended limit = PsychSatTemperature(373.15L, pk);
      PropertyFromInternalUnits(1, limit);
      if (CoreState.CalcErrorCode != 0) return -99;
      guess = (g.V(kKindB) + limit) / 2;
    }
    return TFromWetBulb(a, g.pos[kKindB], g.V(kKindB), guess);
  }
  // With W given, the temperature found from v or h must leave the vapour
  // a relative humidity of at most 1: below the dew point that W has no
  // moist air (h = -400 kJ/kg with W = 0.01 answered -217.6 C).
  auto withinSaturation = [&](Extended T) {
    if (CoreState.CalcErrorCode != 0 || !g.G(kKindW)) return T;
    const Extended W = g.V(kKindW), P = g.V(kKindP);
    const Extended ps = SatPressureDoc(T);
    if (CoreState.CalcErrorCode != 0) return T;
    const Extended rh = W * P / (W + kPsychMassRatio) / ps;
    if (!MoistAirInsideRange(rh, W, 1e-9L)) {
      if (rh > 1 && W >= 0) {
        FailSupersaturated();
      } else {
        Fail(kMsgStateNoConvergence, "Temperature");
      }
      return ErrorResultValue;
    }
    return T;
  };
  if (g.K(kKindV) && g.K(kKindP) && humidity)
    return withinSaturation(SolveTForVolume(g.pos[kKindV], g.G(kKindR), a, Kelvin298(), g.V(kKindV)));
  if (g.K(kKindH) && g.K(kKindP) && humidity) {
    return withinSaturation(
        EnthalpySolve(g.V(kKindH), g.V(kKindP), g.G(kKindR) ? g.V(kKindR) : g.V(kKindW), g.G(kKindR)));
  }
  Fail(kMsgPsychTemperatureArguments);
  return -99;
}

Extended TAirH2OSubstance::Enthalpy(TPropertyArgumentRecord& a) {
  if (CoreState.CalcErrorCode != 0) return 1;
  TArgs g;
  if (!ReadArgs(*this, a, kAcceptEnthalpy, kMsgPsychEnthalpyArguments, g) || SuppressWarnings) return 1;
  if (g.G(kKindD) && g.G(kKindP)) g.Know(kKindW, PsychSatHumRat(g.V(kKindP), g.V(kKindD)));
  if (g.K(kKindV) && g.K(kKindP) && (g.K(kKindW) || g.K(kKindR)) && !g.K(kKindT)) {
    const Extended T = Temperature(a);
    if (CoreState.CalcErrorCode != 0) return 99;
    g.Know(kKindT, T);
  }
  if (g.K(kKindT) && g.K(kKindP) && g.K(kKindB) && !g.K(kKindW))
    g.Know(kKindW, PsychWetBulbHumRat(g.V(kKindP), g.V(kKindB), g.V(kKindT)));
  if (g.K(kKindR) && g.K(kKindW) && g.K(kKindP) && !g.K(kKindT)) {
    const Extended T = PsychTemperatureFromHumidity(g.V(kKindW), g.V(kKindR), g.V(kKindP));
    if (CoreState.CalcErrorCode != 0) return 1;
    g.Know(kKindT, T);
  }
  if (g.K(kKindT) && g.K(kKindP) && (g.K(kKindW) || g.K(kKindR))) {
    const Extended T = g.V(kKindT), P = g.V(kKindP);
    Extended ps = 0;
    const Extended hg = PsychVaporEnthalpy(T, ps);
    Extended W = g.V(kKindW);
    if (!g.K(kKindW)) {
      const Extended pv = g.V(kKindR) * ps;
      if (pv >= P) {
        Fail(kMsgVaporPressureAboveTotal);
        return 1;
      }
      W = kPsychMassRatio * pv / (P - pv);
    }
    Extended ha = PsychDryAirEnthalpy(T);
    Extended f = 1;
    if (ModelState.DocumentSettings.MolarBasis != 0) {
      ha *= M;
      f = 1.6077687385446477379L;  // 1/0.62198: kmol of water per kmol of dry air
    }
    if (CoreState.CalcErrorCode != 0) return 1;
    return W * f * hg + ha;
  }
  Fail(kMsgPsychEnthalpyArguments);
  return 1;
}

Extended TAirH2OSubstance::IntEnergy(TPropertyArgumentRecord& a) {
  if (CoreState.CalcErrorCode != 0) return -99;
  TArgs g;
  if (!ReadArgs(*this, a, kAcceptIntEnergy, kMsgPsychIntEnergyArguments, g) || SuppressWarnings) return -99;
  if (!(g.K(kKindP) && (g.K(kKindW) || g.K(kKindR)) && (g.K(kKindT) || g.K(kKindH)))) {
    Fail(kMsgPsychIntEnergyArguments);
    return ErrorResultValue;
  }
  Extended T = g.V(kKindT), h = g.V(kKindH), W = g.V(kKindW);
  if (g.G(kKindT)) {
    h = Enthalpy(a);
  } else {
    T = Temperature(a);
  }
  if (CoreState.CalcErrorCode != 0) return ErrorResultValue;
  if (g.G(kKindR)) {
    W = HumRat(a);
    if (CoreState.CalcErrorCode != 0) return ErrorResultValue;
  }
  const Extended P = g.V(kKindP);
  const Extended pv = W * P / (W + kPsychMassRatio);
  const Extended pa = P - pv;
  if (!(P > pv)) {
    Fail(kMsgVaporPressureAboveTotal);
    return ErrorResultValue;
  }
  Extended Tk = T;
  PropertyToInternalUnits(1, Tk);
  if (ModelState.DocumentSettings.UnitSystem != 0) Tk *= 1.8L;
  Extended rt = (P / pa) * R * Tk;
  if (ModelState.DocumentSettings.UnitSystem == 0 && ModelState.DocumentSettings.EnergyUnit == 0) rt *= 1000;
  return h - rt;
}

Extended TAirH2OSubstance::HumRat(TPropertyArgumentRecord& a) {
  if (CoreState.CalcErrorCode != 0) return -1;
  if (ArgCount != 3) {
    Fail(kMsgHumRatArguments);
    return -99;
  }
  TArgs g;
  if (!ReadArgs(*this, a, kAcceptHumRat, kMsgHumRatArguments, g) || SuppressWarnings) return -1;
  if (g.G(kKindP) && g.G(kKindV) && g.G(kKindR) && !g.G(kKindT)) {
    const Extended T = SolveTForVolume(g.pos[kKindV], true, a, Kelvin298(), g.V(kKindV));
    if (CoreState.CalcErrorCode != 0) return -99;
    g.Know(kKindT, T);
  }
  if (g.K(kKindD) && g.K(kKindP)) return PsychSatHumRat(g.V(kKindP), g.V(kKindD));
  // With R given, the dry bulb found from v fixes W directly; searching R
  // again from the volume (which barely depends on it in cold air) lost
  // the answer.
  if (g.K(kKindP) && g.K(kKindT) && g.K(kKindV) && !g.K(kKindR))
    return HumRatFromVolume(g.V(kKindV), g.V(kKindT), g.V(kKindP));
  if ((g.G(kKindB) && g.G(kKindP) && g.G(kKindR)) || (g.G(kKindH) && g.G(kKindP) && g.G(kKindR))) {
    const Extended T = Temperature(a);
    if (CoreState.CalcErrorCode != 0) return -99;
    g.Know(kKindT, T);
  }
  if (g.K(kKindH) && g.K(kKindT) && g.K(kKindP)) {
    // Below the dry air's enthalpy at T no humidity ratio gives h.
    const Extended W = HumRatFromEnthalpy(g.V(kKindH), g.V(kKindT));
    if (W < 0) {
      Fail(kMsgNegativeHumidityRatio);
      return -99;
    }
    return W;
  }
  if (g.K(kKindT) && g.K(kKindP) && g.K(kKindR)) {
    const Extended P = g.V(kKindP);
    const Extended pv = g.V(kKindR) * SatPressureDoc(g.V(kKindT));
    if (pv >= P) {
      Fail(kMsgVaporPressureAboveTotal);
      return -1;
    }
    return kPsychMassRatio * pv / (P - pv);
  }
  if (g.K(kKindT) && g.K(kKindP) && g.K(kKindB)) return PsychWetBulbHumRat(g.V(kKindP), g.V(kKindB), g.V(kKindT));
  Fail(kMsgHumRatArguments);
  return -99;
}

Extended TAirH2OSubstance::RelHum(TPropertyArgumentRecord& a) {
  if (CoreState.CalcErrorCode != 0) return -99;
  if (ArgCount != 3) {
    Fail(kMsgRelHumArguments);
    return -99;
  }
  // R as an argument of RelHum is refused before anything else is read.
  for (int32_t i = 1; i <= 3; ++i) {
    if (ArgKind[static_cast<size_t>(i)] == kKindR) {
      Fail(kMsgIndependentIsDependent);
      return -99;
    }
  }
  TArgs g;
  if (!ReadArgs(*this, a, kAcceptRelHum, kMsgRelHumArguments, g) || SuppressWarnings) return -99;
  auto fromW = [&](Extended T, Extended P, Extended W) -> Extended {
    const Extended ps = SatPressureDoc(T);
    if (CoreState.CalcErrorCode != 0) return ErrorResultValue;
    const Extended pv = W * P / (W + kPsychMassRatio);
    const Extended rh = pv / ps;
    if (pv >= P) Fail(kMsgVaporPressureAboveTotal);
    return rh;
  };
  if (g.G(kKindD) && g.G(kKindP)) g.Know(kKindW, PsychSatHumRat(g.V(kKindP), g.V(kKindD)));
  if (g.G(kKindP) && g.G(kKindT) && g.G(kKindV)) {
    const Extended W = HumRat(a);
    if (CoreState.CalcErrorCode != 0) return -99;
    g.Know(kKindW, W);
  }
  if (g.G(kKindP) && g.G(kKindV) && g.G(kKindH) && !g.K(kKindW) && !g.K(kKindT)) {
    // v and h: the dry bulb at which the humidity ratio the enthalpy
    // leaves gives this volume. Above the dry-air temperature of h that
    // humidity ratio is negative: held at 0 there, the volume still rises
    // with T, so the search can start anywhere and the root stays unique.
    const Extended P = g.V(kKindP), h = g.V(kKindH), v = g.V(kKindV);
    auto e = [&](Extended& T) {
      const Extended W = std::max<Extended>(0, HumRatFromEnthalpy(h, T));
      return CallWith(&TAirH2OSubstance::Volume, kKindT, T, kKindP, P, kKindW, W) - v;
    };
    const TSolveResult r = SecantSolve(e, Kelvin298(), -1, 1e-9L * std::fabs(v), true, NoBound);
    const Extended W = HumRatFromEnthalpy(h, r.x);
    const Extended rh = r.failed || W < 0 ? ErrorResultValue : fromW(r.x, P, W);
    if (CoreState.CalcErrorCode != 0 || rh < 0 || rh > 1 + 1e-9L) {
      const bool supersaturated = CoreState.CalcErrorCode == 0 && rh > 1 + 1e-9L;
      ClearCalcError();
      if (supersaturated) {
        FailSupersaturated();
      } else {
        Fail(kMsgStateNoConvergence, "Temperature");
      }
      return -99;
    }
    return rh;
  }
  if (g.G(kKindP) && g.G(kKindV) && (g.K(kKindW) || g.G(kKindH)) && !g.K(kKindT)) {
    const Extended T = SolveTForVolume(g.pos[kKindV], false, a, Kelvin298(), g.V(kKindV));
    if (CoreState.CalcErrorCode != 0) return -99;
    g.Know(kKindT, T);
  }
  if (g.K(kKindH) && g.K(kKindT) && g.K(kKindP)) {
    const Extended T = g.V(kKindT);
    const Extended W = HumRatFromEnthalpy(g.V(kKindH), T);
    if (W < 0) {
      Fail(kMsgNegativeHumidityRatio);
      return -99;
    }
    // More vapour than saturates the air at T is no state of moist air (T =
    // 25 C with h = 200 kJ/kg answered 3.18).
    const Extended rh = fromW(T, g.V(kKindP), W);
    if (CoreState.CalcErrorCode == 0 && !MoistAirInsideRange(rh, W, 1e-9L)) {
      if (rh > 1) {
        FailSupersaturated();
      } else {
        Fail(kMsgStateNoConvergence, "RelHum");
      }
      return -99;
    }
    return rh;
  }
  if (!g.K(kKindT) && g.K(kKindP) && g.K(kKindW) && (g.K(kKindH) || g.K(kKindB))) {
    if (g.K(kKindB)) {
      // T from the wet bulb and W.
      const Extended T = Temperature(a);
      if (CoreState.CalcErrorCode != 0) return -99;
      g.Know(kKindT, T);
    } else {
      const Extended T = Temperature(a);
      if (CoreState.CalcErrorCode != 0) return -99;
      g.Know(kKindT, T);
    }
  }
  if (g.K(kKindT) && g.K(kKindP) && g.K(kKindB) && !g.K(kKindW))
    g.Know(kKindW, PsychWetBulbHumRat(g.V(kKindP), g.V(kKindB), g.V(kKindT)));
  if (g.K(kKindT) && g.K(kKindP) && g.K(kKindW)) return fromW(g.V(kKindT), g.V(kKindP), g.V(kKindW));
  Fail(kMsgRelHumArguments);
  return -99;
}

Extended TAirH2OSubstance::DewPoint(TPropertyArgumentRecord& a) {
  if (CoreState.CalcErrorCode != 0) return -99;
  TArgs g;
  if (!ReadArgs(*this, a, kAcceptDewPoint, kMsgDewPointArguments, g) || SuppressWarnings) return -99;
  if (g.G(kKindP) && g.G(kKindV) && (g.G(kKindW) || g.G(kKindR))) {
    const Extended T = SolveTForVolume(g.pos[kKindV], g.G(kKindR), a, Kelvin298(), g.V(kKindV));
    if (CoreState.CalcErrorCode != 0) return -99;
    g.Know(kKindT, T);
  }
  if (g.K(kKindT) && g.K(kKindP) && g.K(kKindB) && !g.K(kKindW))
    g.Know(kKindW, PsychWetBulbHumRat(g.V(kKindP), g.V(kKindB), g.V(kKindT)));
  if (!g.K(kKindT) && g.K(kKindR) && g.K(kKindW) && g.K(kKindP)) {
    const Extended T = PsychTemperatureFromHumidity(g.V(kKindW), g.V(kKindR), g.V(kKindP));
    if (CoreState.CalcErrorCode != 0) return -99;
    g.Know(kKindT, T);
  }
  if (g.K(kKindT) && g.K(kKindP) && (g.K(kKindW) || g.K(kKindR))) {
    Extended Tk = g.V(kKindT);
    PropertyToInternalUnits(1, Tk);
    Extended ps = PsychSatPressure(Tk);
    PropertyFromInternalUnits(2, ps);
    const Extended P = g.V(kKindP);
    const Extended pv = g.K(kKindW) ? g.V(kKindW) * P / (g.V(kKindW) + kPsychMassRatio) : g.V(kKindR) * ps;
    if (!(pv < P)) {
      Fail(kMsgVaporPressureAboveTotal);
      return -99;
    }
    Extended pvk = pv;
    PropertyToInternalUnits(2, pvk);
    // Dry air has no dew point: the search would run to 0 K.
    if (pvk <= 0) {
      Fail(kMsgPropertyNoConvergence);
      return -99;
    }
    Extended D = std::min(PsychSatTemperature(Tk - 5, pvk), Tk);
    if (CoreState.CalcErrorCode != 0) return -99;
    PropertyFromInternalUnits(1, D);
    return D;
  }
  Fail(kMsgDewPointArguments);
  return -99;
}

Extended TAirH2OSubstance::WetBulb(TPropertyArgumentRecord& a) {
  PropertiesState.UnitConversionEnabled = true;
  if (CoreState.CalcErrorCode != 0) return -99;
  TArgs g;
  if (!ReadArgs(*this, a, kAcceptWetBulb, kMsgWetBulbArguments, g) || SuppressWarnings) return -99;
  const auto savedKinds = ArgKind;
  TPropertyArgumentRecord args = a;
  auto finish = [&](Extended result) {
    ArgKind = savedKinds;
    return result;
  };
  if (g.G(kKindD) && g.G(kKindP)) g.Know(kKindW, PsychSatHumRat(g.V(kKindP), g.V(kKindD)));
  if (g.G(kKindT) && g.G(kKindP) && g.G(kKindH)) {
    const Extended W = HumRat(args);
    if (CoreState.CalcErrorCode != 0) return finish(-99);
    const int32_t pos = g.pos[kKindT];
    args.Value[static_cast<size_t>(pos)] = W;
    ArgKind[static_cast<size_t>(pos)] = kKindW;
    g.known[kKindT] = false;
    g.Know(kKindW, W);
  }
  if (g.K(kKindR) && g.K(kKindW) && g.K(kKindP) && !g.K(kKindT)) {
    const Extended T = PsychTemperatureFromHumidity(g.V(kKindW), g.V(kKindR), g.V(kKindP));
    if (CoreState.CalcErrorCode != 0) return finish(-99);
    g.Know(kKindT, T);
  }
  if ((g.K(kKindT) || g.K(kKindH)) && g.K(kKindP) && (g.K(kKindW) || g.K(kKindR))) {
    Extended start = Kelvin298();
    Extended h = g.V(kKindH);
    Extended W = g.V(kKindW);
    if (g.K(kKindT)) {
      h = Enthalpy(args);
      if (!g.K(kKindW)) W = HumRat(args);
      start = g.V(kKindT) - 1;
    } else if (!g.K(kKindW)) {
      // h with R: find W through T.
      W = HumRat(args);
    }
    if (CoreState.CalcErrorCode != 0) return finish(-99);
    Extended B = WetBulbSolve(start, h, g.V(kKindP), W);
    if (CoreState.CalcErrorCode != 0) return finish(ErrorResultValue);
    if (g.K(kKindT)) B = std::min(B, g.V(kKindT));
    return finish(B);
  }
  Fail(kMsgWetBulbArguments);
  return finish(ErrorResultValue);
}

// ---- Operations through the resolver -------------------------------------------

Extended TAirH2OSubstance::Volume(TPropertyArgumentRecord& a) {
  if (CoreState.CalcErrorCode != 0) return 1;
  PsychResolveInputs("Volume or density", ArgCount, ArgKind, a);
  if (CoreState.CalcErrorCode != 0 || SuppressWarnings) return 1;
  const Extended T = PropertiesState.MoistAirResolved.T, P = PropertiesState.MoistAirResolved.P;
  Extended pv;
  if (PropertiesState.MoistAirResolved.knownW) {
    pv = PropertiesState.MoistAirResolved.W * P / (PropertiesState.MoistAirResolved.W + kPsychMassRatio);
  } else {
    pv = PropertiesState.MoistAirResolved.R * SatPressureDoc(T);
    PropertiesState.MoistAirResolved.W = kPsychMassRatio * pv / (P - pv);
    PropertiesState.MoistAirResolved.knownW = true;
  }
  if (!(pv < P)) {
    Fail(kMsgVaporPressureAboveTotal);
    return -99;
  }
  PropertiesState.UnitConversionEnabled = true;
  Extended Tk = T;
  PropertyToInternalUnits(1, Tk);
  Extended pa = P - pv;
  PropertyToInternalUnits(2, pa);
  // Ideal gas per kmol of dry air at the dry air's partial pressure.
  Extended v = 8.31441L * Tk / pa;
  if (ModelState.DocumentSettings.MolarBasis == 0) v /= M;
  PropertyFromInternalUnits(6, v);
  return v;
}

Extended TAirH2OSubstance::Entropy(TPropertyArgumentRecord& a) {
  if (CoreState.CalcErrorCode != 0) return -99;
  PsychResolveInputs("Entropy", ArgCount, ArgKind, a);
  if (CoreState.CalcErrorCode != 0 || SuppressWarnings) return -99;
  const TPsychResolved s = PropertiesState.MoistAirResolved;
  Extended W = s.W;
  if (s.knownR && !s.knownW) {
    W = HumRat(a);
    if (CoreState.CalcErrorCode != 0) return ErrorResultValue;
  }
  const Extended pv = W * s.P / (W + kPsychMassRatio);
  const Extended pa = s.P - pv;
  if (!(pv < s.P)) {
    Fail(kMsgVaporPressureAboveTotal);
    return ErrorResultValue;
  }
  const Extended sv = pv > 0 ? PsychVaporEntropy(pv, s.T) : 0;
  const Extended sa = CallTemporary(CreateAirSubstance(), 0, s.T, pa);
  return W * sv + sa;
}

// Holds W (and P) fixed and steps T by one degree either side: the rebuilt
// arguments T, P, W put T at a defined place whichever inputs the call named.
Extended TAirH2OSubstance::EnthalpyDifference(TPropertyArgumentRecord& a, bool internalEnergy) {
  if (CoreState.CalcErrorCode != 0) return ErrorResultValue;
  PsychResolveInputs(internalEnergy ? "Cv" : "SpecHeat", ArgCount, ArgKind, a);
  if (CoreState.CalcErrorCode != 0 || SuppressWarnings) return ErrorResultValue;
  const TPsychResolved s = PropertiesState.MoistAirResolved;
  Extended W = s.W;
  if (!s.knownW) {
    W = HumRat(a);
    if (CoreState.CalcErrorCode != 0) return ErrorResultValue;
  }
  const auto op = internalEnergy ? &TAirH2OSubstance::IntEnergy : &TAirH2OSubstance::Enthalpy;
  const Extended up = CallWith(op, kKindT, s.T + 1, kKindP, s.P, kKindW, W);
  const Extended down = CallWith(op, kKindT, s.T - 1, kKindP, s.P, kKindW, W);
  if (CoreState.CalcErrorCode != 0) return ErrorResultValue;
  return (up - down) / 2;
}

Extended TAirH2OSubstance::SpecHeat(TPropertyArgumentRecord& a) { return EnthalpyDifference(a, false); }
Extended TAirH2OSubstance::Cv(TPropertyArgumentRecord& a) { return EnthalpyDifference(a, true); }

Extended TAirH2OSubstance::MixtureTransport(TPropertyArgumentRecord& a, bool viscosity) {
  const Extended placeholder = viscosity ? -99 : -1;
  if (CoreState.CalcErrorCode != 0) return placeholder;
  PsychResolveInputs(viscosity ? "Viscosity" : "Conductivity", ArgCount, ArgKind, a);
  if (CoreState.CalcErrorCode != 0 || SuppressWarnings) return placeholder;
  const TPsychResolved s = PropertiesState.MoistAirResolved;
  Extended W = s.W;
  if (s.knownR && !s.knownW) {
    W = HumRat(a);
    if (CoreState.CalcErrorCode != 0) return ErrorResultValue;
  }
  const Extended xv = W > 1e-6L ? W / (1 + W) : 0;
  const Extended xa = 1 - xv;
  const Extended pv = W * s.P / (W + kPsychMassRatio);
  if (!(pv < s.P)) {
    Fail(kMsgVaporPressureAboveTotal);
    return ErrorResultValue;
  }
  const int32_t which = viscosity ? 1 : 2;
  const Extended vapour = pv <= 1e-6L ? 0 : CallTemporary(CreateBuiltinGas(kGasH2O), which, s.T, 0);
  const Extended air = CallTemporary(CreateAirSubstance(), which, s.T, 0);
  // Wilke-type mixing with fixed interaction factors.
  if (viscosity) return xa * air / (xa + 0.839L * xv) + xv * vapour / (xv + 0.7438L * xa);
  return xa * air / (xa + 0.8153L * xv) + xv * vapour / (xv + 0.7257L * xa);
}

Extended TAirH2OSubstance::Viscosity(TPropertyArgumentRecord& a) { return MixtureTransport(a, true); }
Extended TAirH2OSubstance::Conductivity(TPropertyArgumentRecord& a) { return MixtureTransport(a, false); }

// ---- Solvers ---------------------------------------------------------------------

Extended TAirH2OSubstance::EnthalpySolve(Extended h, Extended P, Extended humidity, bool relative) {
  const int32_t humidityKind = relative ? kKindR : kKindW;
  auto e = [&](Extended& T) {
    return CallWith(&TAirH2OSubstance::Enthalpy, kKindT, T, kKindP, P, humidityKind, humidity) - h;
  };
  Extended x0 = Kelvin298();
  for (int32_t i = 0; i < 10 && CoreState.CalcErrorCode == 0; ++i) {
    Extended probe = x0;
    if (e(probe) >= 0) break;
    x0 += 5;
  }
  const TSolveResult r = SecantSolve(e, x0, -1, 1e-7L, true, NoBound);
  if (r.failed) {
    Fail(kMsgStateNoConvergence, "Temperature");
    return ErrorResultValue;
  }
  return r.x;
}

Extended TAirH2OSubstance::TFromWetBulb(TPropertyArgumentRecord& a, int32_t positionB, Extended B, Extended guess) {
  const auto savedKinds = ArgKind;
  TPropertyArgumentRecord args = a;
  auto e = [&](Extended& T) {
    ArgKind[static_cast<size_t>(positionB)] = kKindT;
    args.Value[static_cast<size_t>(positionB)] = T;
    const Extended wb = WetBulb(args);
    return wb - B;
  };
  // The dry bulb is never below the wet bulb.
  auto bound = [&](Extended T) { return T < B ? B + 1e-6L : T; };
  const TSolveResult r = SecantSolve(e, guess, -1, 1e-4L, true, bound);
  Extended T = r.x;
  if (r.failed) {
    if (!(std::fabs(r.xPos - r.xNeg) < 1 && r.fPos != r.fNeg)) {
      ArgKind = savedKinds;
      Fail(kMsgStateNoConvergence, "Temperature");
      return BlankValue;
    }
    ClearCalcError();
    T = r.xPos - r.fPos * (r.xPos - r.xNeg) / (r.fPos - r.fNeg);
  }
  // The answer must give back its wet bulb, to the search's tolerance with
  // room for the interpolation across the last bracket.
  Extended check = T;
  Extended wb = e(check);
  // Saturated air has T = B, which the bound keeps the search 1e-6 above.
  if (CoreState.CalcErrorCode == 0 && T <= B + 1e-6L) {
    Extended atB = B;
    const Extended wbAtB = e(atB);
    if (CoreState.CalcErrorCode == 0 && std::fabs(wbAtB) <= std::fabs(wb)) {
      T = B;
      wb = wbAtB;
    }
    ClearCalcError();
  }
  ArgKind = savedKinds;
  if (CoreState.CalcErrorCode != 0 || !(std::fabs(wb) < 1e-3L)) {
    ClearCalcError();
    Fail(kMsgStateNoConvergence, "Temperature");
    return BlankValue;
  }
  return T;
}

Extended TAirH2OSubstance::SolveTForVolume(int32_t position, bool skipCheck, TPropertyArgumentRecord& a,
                                           Extended guess, Extended v) {
  const auto savedKinds = ArgKind;
  TPropertyArgumentRecord args = a;
  auto e = [&](Extended& T) {
    ArgKind[static_cast<size_t>(position)] = kKindT;
    args.Value[static_cast<size_t>(position)] = T;
    return Volume(args) - v;
  };
  const TSolveResult r = SecantSolve(e, guess, -1, 1e-4L, true, NoBound);
  if (r.failed) {
    ArgKind = savedKinds;
    // The volume's own complaint (an argument it cannot use) says less than
    // that no temperature gives this volume.
    ClearCalcError();
    SetCalcError(kMsgStateNoConvergence, "Temperature");
    return BlankValue;
  }
  if (!skipCheck) {
    ArgKind[static_cast<size_t>(position)] = kKindT;
    args.Value[static_cast<size_t>(position)] = r.x;
    const Extended rh = RelHum(args);
    PropertiesState.MoistAirResolved.R = rh;
    // Saturated air found from its volume lands on R = 1 within rounding.
    if (CoreState.CalcErrorCode == 0 && rh > 1 + 1e-9L) {
      FailSupersaturated();
    } else if (CoreState.CalcErrorCode == 0 && rh < 0) {
      Fail(kMsgStateNoConvergence, "Temperature");
    }
  }
  ArgKind = savedKinds;
  return r.x;
}

Extended TAirH2OSubstance::HumRatFromVolume(Extended v, Extended T, Extended P) {
  auto e = [&](Extended& rh) { return CallWith(&TAirH2OSubstance::Volume, kKindP, P, kKindT, T, kKindR, rh) - v; };
  auto bound = [](Extended rh) { return rh > 1 ? 0.9999L : rh; };
  // Where half the saturation pressure already passes P (near boiling at
  // low pressure) the search starts at half the largest R that P allows.
  const Extended ps = SatPressureDoc(T);
  const Extended start = ps > P ? 0.5L * P / ps : 0.5L;
  const TSolveResult r = SecantSolve(e, start, -0.01L, 1e-4L, true, bound);
  if (r.failed || r.x < 0 || r.x > 1) {
    Fail(kMsgStateNoConvergence, "The humidity ratio");
    return BlankValue;
  }
  return CallWith(&TAirH2OSubstance::HumRat, kKindP, P, kKindT, T, kKindR, r.x);
}

Extended TAirH2OSubstance::WetBulbResidual(Extended& B, Extended h, Extended P, Extended W) {
  Extended Bk = B;
  PropertyToInternalUnits(1, Bk);
  Extended Pk = P;
  PropertyToInternalUnits(2, Pk);
  if (PsychSatPressure(Bk) >= Pk) {
    while (PsychSatPressure(Bk) > Pk && CoreState.CalcErrorCode == 0) Bk -= 10;
    PropertyFromInternalUnits(1, Bk);
    B = Bk;
  }
  Extended ps = 0;
  PsychVaporEnthalpy(B, ps);
  Extended ws = kPsychMassRatio * ps / (P - ps);
  Extended hs = CallWith(&TAirH2OSubstance::Enthalpy, kKindT, B, kKindP, P, kKindR, 1);
  if (CoreState.CalcErrorCode != 0) {
    ws = 0;
    hs = -99;
  }
  const Extended hw = PsychWaterEnthalpy(B);
  if (CoreState.CalcErrorCode != 0) return 0;
  // Adiabatic saturation: the air leaves saturated at B, topped up with
  // liquid water at B.
  // Per kmol of dry air the water's enthalpy per kmol counts W / kPsychMassRatio times.
  if (ModelState.DocumentSettings.MolarBasis != 0) return h - (hs + (W - ws) * hw / kPsychMassRatio);
  return h - (hs + (W - ws) * hw);
}

Extended TAirH2OSubstance::WetBulbSolve(Extended start, Extended h, Extended P, Extended W) {
  auto e = [&](Extended& B) { return WetBulbResidual(B, h, P, W); };
  const TSolveResult r = SecantSolve(e, start, -1, 1e-7L, false, NoBound);
  if (!r.failed) return r.x;
  // The liquid's enthalpy jumps at the ice point and the saturated
  // enthalpy climbs steeply near boiling, which can throw the secant out of
  // its passes at a valid state. The residual falls from positive at
  // -100 C to negative just below the saturation temperature at P (it
  // jumps up only at the ice point), so bisection between them finds a
  // root; one that is not a root (a jump) is refused.
  ClearCalcError();
  Extended Pk = P;
  PropertyToInternalUnits(2, Pk);
  Extended lo = 173.15L;
  Extended hi = PsychSatTemperature(373.15L, Pk) - 0.01L;
  PropertyFromInternalUnits(1, lo);
  PropertyFromInternalUnits(1, hi);
  Extended x = lo;
  if (CoreState.CalcErrorCode == 0 && WetBulbResidual(x, h, P, W) > 0 && (x = hi, WetBulbResidual(x, h, P, W) < 0)) {
    for (int32_t pass = 0; pass < 200 && CoreState.CalcErrorCode == 0; ++pass) {
      const Extended mid = (lo + hi) / 2;
      if (mid <= lo || mid >= hi) break;
      x = mid;
      (WetBulbResidual(x, h, P, W) > 0 ? lo : hi) = mid;
    }
    x = (lo + hi) / 2;
    const Extended f = WetBulbResidual(x, h, P, W);
    if (CoreState.CalcErrorCode == 0 && std::fabs(f) < 1e-7L * std::max<Extended>(1, std::fabs(h))) return x;
  }
  ClearCalcError();
  Fail(kMsgWetBulbNoConvergence);
  return ErrorResultValue;
}

}  // namespace voq
