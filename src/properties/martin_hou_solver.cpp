#include "properties/martin_hou_solver.h"

#include <cfenv>
#include <cmath>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "core/number_format.h"
#include "core/program_flags.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/warnings_window.h"
#include "properties/martin_hou_data.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_pairs.h"
#include "properties/martin_hou_solver_iteration.h"
#include "properties/properties_state.h"
#include "properties/property_units.h"

namespace voq {

void KeepMartinHouEnglishUnits(int32_t, Extended&, Extended) {}
int32_t NoMartinHouHelpContext(int32_t) { return 0; }

namespace {

enum Kind : int32_t {
  kMartinHouT = 1, kMartinHouP = 2, kMartinHouH = 3, kMartinHouU = 4, kMartinHouS = 5, kMartinHouV = 6, kMartinHouX = 7
};

constexpr int32_t kHelpPropertyArguments = 129;

void Dispatch(int32_t kind1, int32_t kind2, TMartinHouSolveInputs& in) {
  ++PropertiesState.MartinHouPairSolveCount;
  const bool known = kind1 >= kMartinHouT && kind2 <= kMartinHouX;
  switch (known ? kind1 * 10 + kind2 : 0) {
    case kMartinHouT * 10 + kMartinHouP:
      if (in.IsBlend) {
        MartinHouSolveTPBlend(in);
      } else {
        MartinHouSolveTP(in);
      }
      break;
    case kMartinHouT * 10 + kMartinHouH: MartinHouSolveTH(in); break;
    case kMartinHouT * 10 + kMartinHouU: MartinHouSolveTU(in); break;
    case kMartinHouT * 10 + kMartinHouS: MartinHouSolveTS(in); break;
    case kMartinHouT * 10 + kMartinHouV: MartinHouSolveTV(in); break;
    case kMartinHouT * 10 + kMartinHouX: MartinHouSolveTX(in); break;
    case kMartinHouP * 10 + kMartinHouH:
      if (in.IsBlend) {
        MartinHouSolvePHBlend(in);
      } else {
        MartinHouSolvePH(in);
      }
      break;
    case kMartinHouP * 10 + kMartinHouU: MartinHouSolvePU(in); break;
    case kMartinHouP * 10 + kMartinHouS: MartinHouSolvePS(in); break;
    case kMartinHouP * 10 + kMartinHouV: MartinHouSolvePV(in); break;
    case kMartinHouP * 10 + kMartinHouX: MartinHouSolvePX(in); break;
    case kMartinHouH * 10 + kMartinHouU: CoreState.CalcErrorCode = kMsgCorrelationUnavailable; break;
    case kMartinHouH * 10 + kMartinHouS: MartinHouSolveHS(in, false); break;
    case kMartinHouH * 10 + kMartinHouV: MartinHouSolveHV(in, false); break;
    case kMartinHouH * 10 + kMartinHouX: MartinHouSolveHX(in); break;
    case kMartinHouU * 10 + kMartinHouS: MartinHouSolveHS(in, true); break;
    case kMartinHouU * 10 + kMartinHouV: MartinHouSolveHV(in, true); break;
    case kMartinHouU * 10 + kMartinHouX: MartinHouSolveUX(in); break;
    case kMartinHouS * 10 + kMartinHouV: MartinHouSolveSV(in); break;
    case kMartinHouS * 10 + kMartinHouX: MartinHouSolveSX(in); break;
    case kMartinHouV * 10 + kMartinHouX: MartinHouSolveVX(in); break;
    // Kinds the Martin-Hou fluids do not have (the humid-air indicators):
    // nothing is computed, and saying so keeps an old state from being
    // published as the answer.
    default: CoreState.CalcErrorCode = kMsgCorrelationUnavailable; break;
  }
}

// Above Tc a record's isotherm can stop falling on its way in from the gas,
// at 1 to 2 Pc for Ammonia_mh, R123, helium, methane, butane, R141b and
// R410A: a stretch beyond where it rises, or dips to 0 and below, which
// for R410A and Ammonia_mh grows with T instead of closing at a critical
// point of the record's own (Ammonia_mh's isotherm at Tc climbs from a
// pole of -infinity at the co-volume to 0.99 Pc and no higher). A pressure
// above the gas branch's greatest has no volume a state of the fluid can
// rest on: the record's roots there lie near the co-volume, with energies
// far off the fluid's (R410A at 1.1 Tc and 1.3 Pc: h = 1,160 Btu/lbm, where
// its reference equation has 133), and by Gibbs energy those roots would
// even win over the gas at pressures where the gas is the right answer.
// The refusal says so: error 140 with the pressures the gas branch
// reaches at T. True when (T, P) lies there; otherwise false, with the
// error as it was.
// The pressure `psia` as the document shows pressures, with its unit: the
// refusal names the range in the units the question was asked in.
std::string PressureAsShown(Extended psia, Extended molarMass) {
  const TMartinHouSolverServices& services = PropertiesState.MartinHouSolverServices;
  Extended shown = psia;
  services.ConvertResult(kMartinHouP, shown, molarMass);
  const std::string unit = services.ConvertResult == KeepMartinHouEnglishUnits ? "psia" : PropertyUnitsText(2);
  return FormatValue(TDisplayFormat{kStyleAutomatic, 4}, shown) + " [" + unit + "]";
}

// A temperature (R) as the document shows temperatures, with its unit.
std::string TemperatureAsShown(Extended rankine, Extended molarMass) {
  const TMartinHouSolverServices& services = PropertiesState.MartinHouSolverServices;
  Extended shown = rankine;
  services.ConvertResult(kMartinHouT, shown, molarMass);
  const std::string unit = services.ConvertResult == KeepMartinHouEnglishUnits ? "R" : PropertyUnitsText(1);
  return FormatValue(TDisplayFormat{kStyleAutomatic, 5}, shown) + " [" + unit + "]";
}

// A blend's saturated-liquid fit turns within a few thousandths of Tc
// (R410A's liquid volume is 7.4 Vc at Tc): a liquid or two-phase state
// asked by (T, P) or (T, x) between where its fit stops giving a liquid and
// Tc has no liquid to rest on. Error 137 names the temperatures the liquid
// has, in the units the question was asked in.
void RefuseBeyondLiquidFit(Extended T, Extended molarMass) {
  const std::string name = MartinHouFluidName(PropertiesState.MartinHouFluidNumber);
  SetMessageArg(1, "T <= " + TemperatureAsShown(MartinHouLiquidFitTop(), molarMass));
  SetMessageArg(2, TemperatureAsShown(T, molarMass));
  SetMessageArg(3, name.empty() ? std::string(" for the liquid") : " for the liquid of " + name);
  CoreState.CalcErrorCode = kMsgTemperatureRange;
}

bool RefusedBeyondGasBranch(Extended T, Extended P, Extended molarMass) {
  if (!(T > PropertiesState.MartinHouCurrentFluid[kMhTc])) return false;
  const int32_t error = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  const Extended peak = MartinHouGasBranchPeak(T);
  if (CoreState.CalcErrorCode > 0 || !(P > peak)) {
    CoreState.CalcErrorCode = error;
    return false;
  }
  SetMessageArg(1, "0 to " + PressureAsShown(peak, molarMass));
  CoreState.CalcErrorCode = kMsgPressureRange;
  return true;
}

// At and above Tc a record's isotherm can rise with the volume over a
// stretch between its dense roots and the gas (R410A at 1.01 Tc from about
// 1.1 to 1.8 Vc): a (T, v) there has a pressure of the equation but no
// state of the fluid, which has dP/dv < 0 everywhere, and a denser (T, v)
// is cut off from the gas by that stretch (R410A at 1.01 Tc and 1.05 Vc, at
// Tc and 1.02 Tc below Vc). The pair check refuses the state; the refusal
// says why, not that a search did not converge. The isotherm is walked from
// v out to 4 Vc in 80 equal ratios.
bool OnUnstableBranch(int32_t kind1, Extended T, int32_t kind2, Extended v) {
  if (kind1 != kMartinHouT || kind2 != kMartinHouV) return false;
  const Extended vc = PropertiesState.MartinHouCurrentFluid[kMhVc];
  if (!(T >= PropertiesState.MartinHouCurrentFluid[kMhTc]) || !(v > PropertiesState.MartinHouCurrentFluid[kMhB]))
    return false;
  const int32_t error = CoreState.CalcErrorCode;
  bool rises = MartinHouDPdV(v, T) > 0;
  constexpr int kSteps = 80;
  for (int i = 1; i <= kSteps && !rises && v < 4 * vc; ++i) {
    rises = MartinHouDPdV(v * std::pow(4 * vc / v, static_cast<Extended>(i) / kSteps), T) > 0;
  }
  CoreState.CalcErrorCode = error;
  return rises;
}

// Transport calls pass T and P in English units: the vapour volume and the
// saturation pressure are all they need.
void TransportState(Extended T, Extended P, Extended molarMass) {
  PropertiesState.MartinHouState.P = P;
  const Extended v = MartinHouVaporVolume(P, T);
  // The same rule as for a solved state: a vapour or supercritical volume
  // that is no root of the equation of state gives no transport property.
  const bool compressedLiquid = T < PropertiesState.MartinHouCurrentFluid[kMhTc] && P - MartinHouSatPressure(T) > 1e-5L;
  if (!compressedLiquid && (CoreState.CalcErrorCode == kMsgPropertyNoConvergence ||
                            (CoreState.CalcErrorCode == 0 && !MartinHouVolumeIsRoot(P, T, v)))) {
    if (!RefusedBeyondGasBranch(T, P, molarMass)) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
  }
  PropertiesState.PropertyStateVector.fill(BlankValue);
  PropertiesState.PropertyStateVector[6] = v;
  PropertiesState.PropertyStateVector[8] =
      T < PropertiesState.MartinHouCurrentFluid[kMhTc] ? MartinHouSatPressure(T) : 9.99e99L;
}

bool SameQuestion(const TKeptMartinHouState& k, int32_t substance, Extended molarMass, int32_t kind1, int32_t kind2,
                  Extended value1, Extended value2) {
  return k.used && k.value1 == value1 && k.value2 == value2 && k.kind1 == kind1 && k.kind2 == kind2 &&
         k.fluid == PropertiesState.MartinHouFluidNumber && k.substance == substance && k.molarMass == molarMass &&
         k.conversion == PropertiesState.UnitConversionEnabled &&
         SamePropertyUnits(k.settings, ModelState.DocumentSettings);
}

TKeptMartinHouState* MartinHouFindKept(int32_t substance, Extended molarMass, int32_t kind1, int32_t kind2,
                                       Extended value1, Extended value2) {
  for (TKeptMartinHouState& k : PropertiesState.MartinHouKeptStates) {
    if (SameQuestion(k, substance, molarMass, kind1, kind2, value1, value2)) return &k;
  }
  return nullptr;
}

void WarnPressureRange(Extended pressureLimit) {
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleAutomatic, 4};
  SetMessageArg(1, "0 to " + FormatValue(CoreState.DefaultDisplayFormat, pressureLimit) + " [psia]");
  CoreState.MessageText = GetMessageText(kMsgPressureRange);
  AddWarning(CoreState.MessageText);
}

// A state with every value finite whose vapour or supercritical volume
// rests on a volume root of the equation of state. Near Tc the volume solve
// can end on its corresponding-states guess, which the searches walk
// through on their way, or on a dense root beyond a spurious loop of the
// isotherm: a state found there is no state of the fluid, and its energies
// and specific heats are far off (Ammonia_mh at 417 K and 22.7 MPa had cp
// 123 kJ/kg-K for 6.9).
bool IsAnswer(const TMartinHouState& st) {
  // An iteration that ran off into overflow is no answer.
  for (Extended value : {st.T, st.P, st.h, st.u, st.s, st.v, st.x}) {
    if (!std::isfinite(value)) return false;
  }
  return !(st.x == 100 && !MartinHouVolumeIsRoot(st.P, st.T, st.v));
}

// The end of every successful solve: the pressure-range warning, the state
// published in PropertyStateVector, and a compressed liquid's warning that
// its state is an estimate.
void PublishVector(const TMartinHouState& st) {
  PropertiesState.PropertyStateVector[1] = st.T;
  PropertiesState.PropertyStateVector[2] = st.P;
  PropertiesState.PropertyStateVector[3] = st.h;
  PropertiesState.PropertyStateVector[4] = st.u;
  PropertiesState.PropertyStateVector[5] = st.s;
  PropertiesState.PropertyStateVector[6] = st.v;
  PropertiesState.PropertyStateVector[7] = st.x;
  PropertiesState.MartinHouLastFluid = PropertiesState.MartinHouFluidNumber;
}

void Publish(Extended englishP, Extended pressureLimit) {
  const TMartinHouState& st = PropertiesState.MartinHouState;
  if (pressureLimit > 0 && englishP > pressureLimit && CoreState.ShowWarningMessages) WarnPressureRange(pressureLimit);
  PublishVector(st);
  if (st.x == -100) {
    SetMessageArg(1, MartinHouFluidName(PropertiesState.MartinHouFluidNumber));
    CoreState.MessageText = GetMessageText(kMsgSubcooledEstimate);
    AddWarning(CoreState.MessageText);
    CoreState.CalcErrorCode = 0;
  }
}

// The floating-point exceptions a solve raises on its way are its own: a
// secant step past the co-volume overflows a term, a scan tries a
// temperature where the vapour-pressure fit has no logarithm, and some
// searches clear the flags to test their own steps. Whether that happens
// depends on whether the state was kept from an earlier question, so a flag
// left behind would turn the statement that asked into error 317 or 319
// only when the answer happened to be solved afresh (the 17th question of a
// document, when the kept states have turned over). The answer is checked
// finite and carries its own error numbers; the caller's flags from before
// the call are given back as they were.
class TSolveFlagsGuard {
 public:
  TSolveFlagsGuard() : before_(std::fetestexcept(kWatched)) {}
  ~TSolveFlagsGuard() {
    // Testing is cheap, changing the flags dear: only when they changed.
    const int now = std::fetestexcept(kWatched);
    if (now == before_) return;
    if ((now & ~before_) != 0) std::feclearexcept(now & ~before_);
    if ((before_ & ~now) != 0) std::feraiseexcept(before_ & ~now);
  }
  TSolveFlagsGuard(const TSolveFlagsGuard&) = delete;
  TSolveFlagsGuard& operator=(const TSolveFlagsGuard&) = delete;

 private:
  static constexpr int kWatched = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
  int before_;
};
}  // namespace

void ClearKeptMartinHouStates() {
  for (TKeptMartinHouState& k : PropertiesState.MartinHouKeptStates) k.used = false;
  PropertiesState.MartinHouNextKept = 0;
  PropertiesState.MartinHouLastQuestion.used = false;
}

void InstallMartinHouSolverServices(const TMartinHouSolverServices& services) {
  PropertiesState.MartinHouSolverServices = services;
  if (PropertiesState.MartinHouSolverServices.ConvertArgument == nullptr)
    PropertiesState.MartinHouSolverServices.ConvertArgument = KeepMartinHouEnglishUnits;
  if (PropertiesState.MartinHouSolverServices.ConvertResult == nullptr)
    PropertiesState.MartinHouSolverServices.ConvertResult = KeepMartinHouEnglishUnits;
  if (PropertiesState.MartinHouSolverServices.SubstanceHelpContext == nullptr)
    PropertiesState.MartinHouSolverServices.SubstanceHelpContext = NoMartinHouHelpContext;
}

void ResetMartinHouSolverServices() { PropertiesState.MartinHouSolverServices = kDefaultMartinHouSolverServices; }

void SolveMartinHouState(int32_t SubstanceIndex, bool TrialCall, bool IsBlend, Extended MolarMass,
                         Extended PressureLimit, int32_t ArgCount, int32_t OutputKind, int32_t Kind1, int32_t Kind2,
                         Extended Value1, Extended Value2) {
  if (ArgCount != 2) {
    CoreState.CalcErrorCode = Kind1 == 0 ? kMsgPropertyIndicator : kMsgPropertyNeedsTwoVariables;
    CoreState.MessageHelpContext = kHelpPropertyArguments;
    return;
  }
  if (Kind1 == Kind2) {
    CoreState.CalcErrorCode = kMsgIdenticalIndependentVariables;
    return;
  }
  if (OutputKind == Kind1 || OutputKind == Kind2) {
    CoreState.CalcErrorCode = kMsgIndependentIsDependent;
    CoreState.MessageHelpContext = kHelpPropertyArguments;
    return;
  }
  if (TrialCall) return;
  const TSolveFlagsGuard flags;
  if (Kind2 < Kind1) {
    std::swap(Kind1, Kind2);
    std::swap(Value1, Value2);
  }
  if (OutputKind >= 9) {
    TransportState(Value1, Value2, MolarMass);
    PropertiesState.MartinHouLastFluid = -99;
    return;
  }
  // The last state answers the question it was solved for, asked again with
  // the same values. Another question whose values lie within a hair of the
  // state's own (an (h, s) taken from a (T, P) call) is solved: where the
  // pair has two states, the last one need not be the state the solve
  // gives, and the answer would hang on the question asked before it. The
  // state is published again from the record, since a derived property's
  // neighbour calls leave the vector restored to another state.
  TKeptMartinHouState& last = PropertiesState.MartinHouLastQuestion;
  if (PropertiesState.MartinHouLastFluid == PropertiesState.MartinHouFluidNumber &&
      SameQuestion(last, SubstanceIndex, MolarMass, Kind1, Kind2, Value1, Value2) &&
      !(Kind1 == kMartinHouT && Kind2 == kMartinHouP) && !(last.state.x < 0)) {
    PropertiesState.MartinHouState = last.state;
    PublishVector(last.state);
    return;
  }
  last.used = false;
  const bool reuse = PropertiesState.EosStateReuse;
  if (reuse) {
    if (const TKeptMartinHouState* kept = MartinHouFindKept(SubstanceIndex, MolarMass, Kind1, Kind2, Value1, Value2)) {
      PropertiesState.MartinHouState = kept->state;
      Publish(kept->englishP, PressureLimit);
      last = *kept;
      return;
    }
  }
  TMartinHouSolveInputs in;
  in.SubstanceIndex = SubstanceIndex;
  // The blend flag follows the fluid's record, which the residuals read too:
  // an object whose own flag disagrees would have its solvers and
  // residuals work on different saturation lines.
  in.IsBlend = MartinHouRecordIsBlend();
  (void)IsBlend;
  in.First = Value1;
  in.Second = Value2;
  PropertiesState.MartinHouSolverServices.ConvertArgument(Kind1, in.First, MolarMass);
  if (CoreState.CalcErrorCode > 0) return;
  PropertiesState.MartinHouSolverServices.ConvertArgument(Kind2, in.Second, MolarMass);
  if (CoreState.CalcErrorCode > 0) return;
  const Extended given1 = in.First;
  const Extended given2 = in.Second;
  Dispatch(Kind1, Kind2, in);
  TMartinHouState& st = PropertiesState.MartinHouState;
  // Every pair is answered only by a state of the record's range that has
  // the pair's values when evaluated again from its own T and P (or T and x
  // on the saturation line, T and v for a gas); a solver that stopped on
  // another state gets a second chance from the searches for the states it
  // can miss. (T, P) and (T, x) define the state they are checked by.
  if (Kind1 == kMartinHouT && Kind2 == kMartinHouP &&
      (CoreState.CalcErrorCode == kMsgPropertyNoConvergence || (CoreState.CalcErrorCode <= 0 && !IsAnswer(st))) &&
      RefusedBeyondGasBranch(given1, given2, MolarMass)) {
    MartinHouSetSubstanceHelp(in);
    return;
  }
  const bool definesState = Kind1 == kMartinHouT && (Kind2 == kMartinHouP || Kind2 == kMartinHouX);
  // A quality search that crossed Tc (error 209 from a pair other than
  // (T, x) and (P, x), which give a temperature or pressure above the line)
  // may have passed a state at Tc itself, on the line's end: the searches
  // look.
  const bool searchCrossedTc =
      CoreState.CalcErrorCode == kMsgAboveCriticalPoint && !(Kind2 == kMartinHouX && Kind1 <= kMartinHouP);
  if (CoreState.CalcErrorCode > 0 &&
      !(!definesState && (CoreState.CalcErrorCode == kMsgPropertyNoConvergence || searchCrossedTc)))
    return;
  const int32_t verdict =
      MartinHouVerifiedPair(Kind1, given1, Kind2, given2, CoreState.CalcErrorCode == 0 && IsAnswer(st));
  if (verdict != 0) {
    CoreState.CalcErrorCode = verdict;
    if (verdict == kMsgPropertyNoConvergence && OnUnstableBranch(Kind1, given1, Kind2, given2)) {
      SetMessageArg(1, "T and v");
      CoreState.CalcErrorCode = kMsgUnstableBranch;
    }
    if (verdict == kMsgTemperatureRange) RefuseBeyondLiquidFit(given1, MolarMass);
    return;
  }
  if (!IsAnswer(st)) {
    CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
    return;
  }
  PropertiesState.MartinHouSolverServices.ConvertResult(kMartinHouT, st.T, MolarMass);
  const Extended englishP = st.P;
  PropertiesState.MartinHouSolverServices.ConvertResult(kMartinHouP, st.P, MolarMass);
  PropertiesState.MartinHouSolverServices.ConvertResult(kMartinHouH, st.h, MolarMass);
  PropertiesState.MartinHouSolverServices.ConvertResult(kMartinHouU, st.u, MolarMass);
  PropertiesState.MartinHouSolverServices.ConvertResult(kMartinHouS, st.s, MolarMass);
  PropertiesState.MartinHouSolverServices.ConvertResult(kMartinHouV, st.v, MolarMass);
  Publish(englishP, PressureLimit);
  last = TKeptMartinHouState{true,
                             PropertiesState.MartinHouFluidNumber,
                             SubstanceIndex,
                             Kind1,
                             Kind2,
                             MolarMass,
                             Value1,
                             Value2,
                             ModelState.DocumentSettings,
                             PropertiesState.UnitConversionEnabled,
                             st,
                             englishP};
  if (reuse) {
    PropertiesState.MartinHouKeptStates[PropertiesState.MartinHouNextKept] = last;
    PropertiesState.MartinHouNextKept = (PropertiesState.MartinHouNextKept + 1) % kKeptFluidStates;
  }
}

}  // namespace voq
