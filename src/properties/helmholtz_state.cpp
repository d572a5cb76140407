#include "properties/helmholtz_state.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/property_units.h"

namespace voq {

namespace {

// How many entries from the first may be in use. States are filed in turn
// from entry 0 after a clear, so until the filing has come round to a used
// entry only those before the next one are. In a loop of equations, whose
// call sites each start from none, that is mostly one or two.
size_t KeptInUse() {
  return PropertiesState.EosKeptStates[PropertiesState.EosNextKept].used ? PropertiesState.EosKeptStates.size()
                                                                         : PropertiesState.EosNextKept;
}

const TKeptEosState* FindKept(int32_t row, Extended option, int32_t kind1, int32_t kind2, Extended value1,
                              Extended value2) {
  // The values first: the states kept in a loop of equations differ in
  // little else.
  const size_t inUse = KeptInUse();
  for (size_t i = 0; i < inUse; ++i) {
    const TKeptEosState& k = PropertiesState.EosKeptStates[i];
    if (k.used && k.value1 == value1 && k.value2 == value2 && k.row == row && k.option == option &&
        k.kind1 == kind1 && k.kind2 == kind2 && k.conversion == PropertiesState.UnitConversionEnabled &&
        SamePropertyUnits(k.settings, ModelState.DocumentSettings)) {
      return &k;
    }
  }
  return nullptr;
}

void Keep(int32_t row, Extended option, int32_t kind1, int32_t kind2, Extended value1, Extended value2,
          bool checked) {
  TKeptEosState& k = PropertiesState.EosKeptStates[PropertiesState.EosNextKept];
  PropertiesState.EosNextKept = (PropertiesState.EosNextKept + 1) % kKeptFluidStates;
  ++PropertiesState.EosKeptStatesVersion;
  k.used = true;
  k.row = row;
  k.option = option;
  k.kind1 = kind1;
  k.kind2 = kind2;
  k.value1 = value1;
  k.value2 = value2;
  k.settings = ModelState.DocumentSettings;
  k.conversion = PropertiesState.UnitConversionEnabled;
  k.errorCode = CoreState.CalcErrorCode > 0 ? 0 : CoreState.CalcErrorCode;
  k.checked = checked;
  k.state = PropertiesState.EosStateCache;
}

constexpr int32_t kEosArgumentHelp = 129;
constexpr Extended kFailedEntry = 999;

const TFluidCatalogRecord* RowOf(const TGeneralEosSubstance& o) {
  if (o.CatalogRow < 0 || o.CatalogRow >= static_cast<int32_t>(PropertiesState.SubstanceCatalog.size())) return nullptr;
  return &PropertiesState.SubstanceCatalog[static_cast<size_t>(o.CatalogRow)];
}

Extended ReferenceOptionOf(const TGeneralEosSubstance& o) {
  const TFluidCatalogRecord* row = RowOf(o);
  return row != nullptr ? static_cast<Extended>(row->ReferenceState) : 0;
}

bool IsMolar() { return ModelState.DocumentSettings.MolarBasis != 0; }
bool IsPerMassKind(int32_t kind) { return kind >= kKindH && kind <= kKindV; }

std::string FormatForMessage(Extended value) { return FormatValue(TDisplayFormat{kStyleAutomatic, 4}, value); }

void EosDispatch(TGeneralEosSubstance& o, int32_t kind1, int32_t kind2, Extended v1, Extended v2, TEosWorkState& w) {
  ++PropertiesState.EosSolveCount;
  // kind1 < kind2: T, P, h, u, s, v, x.
  if (kind1 == kKindT) {
    switch (kind2) {
      case kKindP: SolveStateTP(o, v1, v2, w); return;
      case kKindV: SolveStateTV(o, v1, v2, w); return;
      case kKindX: SolveStateTX(o, v1, v2, w); return;
      default: SolveStateTY(o, kind2, v1, v2, w); return;
    }
  }
  if (kind1 == kKindP) {
    switch (kind2) {
      case kKindV: SolveStatePV(o, v1, v2, w); return;
      case kKindX: SolveStatePX(o, v1, v2, w); return;
      default: SolveStatePY(o, kind2, v1, v2, w); return;
    }
  }
  if (kind2 == kKindX) {
    SolveStateQualityPair(o, kind1, v1, v2, w);
    return;
  }
  if (kind1 == kKindH && kind2 == kKindU) {
    CoreState.CalcErrorCode = kMsgEnthalpyIndependent;  // they fix no state of a pure fluid
    return;
  }
  if (kind2 == kKindV) {
    if (kind1 == kKindS) {
      SolveStateSV(o, v1, v2, w);
    } else {
      SolveStateEnergyV(o, kind1, v1, v2, w);
    }
    return;
  }
  SolveStateEnergyS(o, kind1, v1, v2, w);  // h or u with s
}

// Whether a saturated state found after a search that did not converge has
// the value of kind closely: within 1e-7 of it, energies and entropies
// measured against R TCrit and R. The line search meets its own value to
// 1e-13 of T, and a state asked on the line has the other value with it.
// The pair check's 1e-3, held for states a search converged to, would take
// a liquid at half the pressure, whose energy and entropy barely move with
// it (xenon's saturated liquid at 0.953 TCrit for the (u, s) of a liquid at
// 0.99 TCrit and 1.5 PCrit).
bool HasValueClosely(const TGeneralEosSubstance& o, int32_t kind, Extended value, const TEosWorkState& w) {
  Extended found = w.v, scale = std::fabs(value);
  switch (kind) {
    case kKindT: found = w.T; break;
    case kKindP: found = w.P; break;
    case kKindH: found = w.h; break;
    case kKindU: found = w.u; break;
    case kKindS: found = w.s; break;
    default: break;
  }
  if (kind == kKindH || kind == kKindU) scale = std::fmax(scale, o.R() * o.TCrit);
  if (kind == kKindS) scale = std::fmax(scale, o.R());
  return std::fabs(found - value) <= 1e-7L * scale;
}

bool AnyNotFinite(const TEosWorkState& w) {
  for (const Extended value : {w.T, w.P, w.v, w.u, w.h, w.s, w.x}) {
    if (!std::isfinite(value)) return true;
  }
  return false;
}

}  // namespace

void ClearKeptEosStates() {
  // Every call site of a loop of equations clears, mostly after one state.
  const size_t inUse = KeptInUse();
  for (size_t k = 0; k < inUse; ++k) PropertiesState.EosKeptStates[k].used = false;
  PropertiesState.EosNextKept = 0;
  ++PropertiesState.EosKeptStatesVersion;
}

void ClearEosStateCache() {
  for (size_t k = 1; k <= 10; ++k) PropertiesState.EosStateCache[k] = 0;
  ClearKeptEosStates();
}

void ResetHelmholtzState() {
  PropertiesState.EosStateCache.fill(0);
  PropertiesState.EosSolveCount = 0;
  PropertiesState.EosStateReuseCount = 0;
  PropertiesState.EosStateReuse = false;
  PropertiesState.EosCallRepeatsAsIs = false;
  PropertiesState.EosLastQuestion.used = false;
  ClearKeptEosStates();
}

Extended AddReferenceOffset(const TGeneralEosSubstance& o, int32_t kind, Extended value) {
  const TFluidCatalogRecord* row = RowOf(o);
  if (row == nullptr) return value;
  if (kind == kKindH || kind == kKindU) return value + row->RefEnthalpyOffset;
  if (kind == kKindS) return value + row->RefEntropyOffset;
  return value;
}

Extended SubtractReferenceOffset(const TGeneralEosSubstance& o, int32_t kind, Extended value) {
  const TFluidCatalogRecord* row = RowOf(o);
  if (row == nullptr) return value;
  if (kind == kKindH || kind == kKindU) return value - row->RefEnthalpyOffset;
  if (kind == kKindS) return value - row->RefEntropyOffset;
  return value;
}

// The lowest pressure (kPa) a high-accuracy fluid's state is asked at (the
// range error names it as 1E-06).
constexpr Extended kEosLowestPressure = 1e-6L;

void CheckEosRange(TGeneralEosSubstance& o, int32_t kind, Extended value) {
  switch (kind) {
    case kKindT:
      if (value < o.TMin || value > o.TMax) {
        if (o.HelpContext >= 1) CoreState.MessageHelpContext = o.HelpContext;
        SetMessageArg(1, FormatForMessage(o.TMin) + " < T [K] < " + FormatForMessage(o.TMax));
        SetMessageArg(2, FormatForMessage(value) + " K");
        SetMessageArg(3, "");
        CoreState.CalcErrorCode = kMsgTemperatureRange;
      }
      break;
    case kKindP:
      if (value < kEosLowestPressure || value > o.PMax) {
        if (o.HelpContext >= 1) CoreState.MessageHelpContext = o.HelpContext;
        // The range as checked: a pressure above 0 but below 1E-06 kPa (a
        // vapour pressure near a triple point) is refused too, and "0 < P"
        // named a range that held it.
        SetMessageArg(1, "1E-06 <= P [kPa] <= " + FormatForMessage(o.PMax));
        CoreState.CalcErrorCode = kMsgPressureRange;
      }
      break;
    case kKindX:
      if (value < 0 || value > 1) {
        if (o.HelpContext >= 1) CoreState.MessageHelpContext = o.HelpContext;
        CoreState.CalcErrorCode = kMsgQualityRange;
      }
      break;
    default: break;
  }
}

namespace {

// An answer must have the values asked for, evaluated again from its own
// state: a search that stopped on another state, or settled on a
// metastable branch near the saturation line, has no answer but the
// saturated state a question asked on the line may have. (T, P) defines
// the state it would be checked by, and the pairs with a quality lie on
// the saturation line by construction. A search that stopped without
// converging may have been asked on the line too: near TCrit an
// ancillary saturated liquid off the equation's isotherm leaves a step in
// the values along a search at fixed volume, right at the saturated
// state. Its error stands unless the line has a state with the pair's
// values closely (HasValueClosely), and more than 1e-4 from TCrit, where
// the check passes any state (the saturated vapour of methanol at 0.99996
// TCrit for a state at 0.999).
void CheckEosAnswerPair(TGeneralEosSubstance& o, int32_t kind1, Extended value1, int32_t kind2,
                        Extended value2, TEosWorkState& w) {
  const int32_t searchError = CoreState.CalcErrorCode;
  const bool notConverged = searchError == kMsgPropertyNoConvergence || searchError == kMsgHsNoConvergence;
  if ((searchError <= 0 || notConverged) && kind2 <= kKindV && !(kind1 == kKindT && kind2 == kKindP)) {
    if (notConverged) CoreState.CalcErrorCode = 0;
    const bool answered = !notConverged && EosStateHasPair(o, kind1, value1, kind2, value2, w);
    if (!answered && !(EosFindSaturatedState(o, kind1, value1, kind2, value2, w) &&
                       (!notConverged || (std::fabs(w.T / o.TCrit - 1) >= 1e-4L &&
                                          HasValueClosely(o, kind1, value1, w) &&
                                          HasValueClosely(o, kind2, value2, w))))) {
      CoreState.CalcErrorCode = notConverged ? searchError : kMsgPropertyNoConvergence;
    }
  }
}

// The state solved, in the user's units and reference, as the cache holds
// it for the property calls that read it; M is the fluid's molar mass.
void FillEosStateCache(const TGeneralEosSubstance& o, TEosWorkState& w, Extended M) {
  PropertyFromInternalUnits(kKindT, w.T);
  PropertyFromInternalUnits(kKindP, w.P);
  Extended h = SubtractReferenceOffset(o, kKindH, w.h);
  Extended u = SubtractReferenceOffset(o, kKindU, w.u);
  Extended s = SubtractReferenceOffset(o, kKindS, w.s);
  Extended v = w.v;
  PropertyFromInternalUnits(kKindH, h);
  PropertyFromInternalUnits(kKindU, u);
  PropertyFromInternalUnits(kKindS, s);
  PropertyFromInternalUnits(kKindV, v);
  if (IsMolar()) {
    h *= M;
    u *= M;
    s *= M;
    v *= M;
  }
  PropertiesState.EosStateCache[1] = w.T;
  PropertiesState.EosStateCache[2] = w.P;
  PropertiesState.EosStateCache[3] = h;
  PropertiesState.EosStateCache[4] = u;
  PropertiesState.EosStateCache[5] = s;
  PropertiesState.EosStateCache[6] = v;
  PropertiesState.EosStateCache[7] = w.x;
  PropertiesState.EosStateCache[10] = static_cast<Extended>(o.CatalogRow);
  PropertiesState.EosStateCache[11] = ReferenceOptionOf(o);
}

}  // namespace

void SolveEosState(TGeneralEosSubstance& o, int32_t argCount, int32_t wanted, int32_t kind1, int32_t kind2,
                   Extended value1, Extended value2) {
  PropertiesState.EosCallRepeatsAsIs = false;
  const int32_t savedError = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  if (argCount != 2) {
    CoreState.CalcErrorCode = kind1 == 0 ? kMsgPropertyIndicator : kMsgPropertyNeedsTwoVariables;
    CoreState.MessageHelpContext = kEosArgumentHelp;
    return;
  }
  if (kind1 == kind2) {
    CoreState.CalcErrorCode = kMsgIdenticalIndependentVariables;
    return;
  }
  if (wanted == kind1 || wanted == kind2) {
    CoreState.CalcErrorCode = kMsgIndependentIsDependent;
    CoreState.MessageHelpContext = kEosArgumentHelp;
    return;
  }
  // The compiler's trial call: the kinds are checked, nothing is solved.
  if (o.SuppressWarnings) return;
  if (kind2 < kind1) {
    std::swap(kind1, kind2);
    std::swap(value1, value2);
  }
  // The moist-air indicators (and anything else outside T..x) name no
  // state of a pure fluid.
  if (kind1 < kKindT || kind2 > kKindX) {
    CoreState.CalcErrorCode = kMsgCorrelationUnavailable;
    return;
  }
  // The state in the cache answers the question it was solved for, asked
  // again with the same values, while the cache still holds it. Another
  // question whose values lie within a hair of the state's own (a (P, h)
  // taken from a (T, P) call) is solved: its search stops a last digit away
  // from that state, and the answer would hang on what was asked before it.
  TKeptEosState& last = PropertiesState.EosLastQuestion;
  if (!(kind1 == kKindT && kind2 == kKindP) && last.used && last.value1 == value1 && last.value2 == value2 &&
      last.kind1 == kind1 && last.kind2 == kind2 && last.row == o.CatalogRow &&
      last.option == ReferenceOptionOf(o) && last.conversion == PropertiesState.UnitConversionEnabled &&
      SamePropertyUnits(last.settings, ModelState.DocumentSettings) && last.state == PropertiesState.EosStateCache) {
    CoreState.CalcErrorCode = savedError;
    // Kept under the values given: the state this call was served.
    if (PropertiesState.EosStateReuse && o.SkipRangeCheck != 1 &&
        FindKept(o.CatalogRow, PropertiesState.EosStateCache[11], kind1, kind2, value1, value2) == nullptr) {
      Keep(o.CatalogRow, PropertiesState.EosStateCache[11], kind1, kind2, value1, value2, false);
    }
    PropertiesState.EosCallRepeatsAsIs = PropertiesState.EosStateReuse && o.SkipRangeCheck != 1;
    return;
  }
  last.used = false;

  // A state kept under these exact arguments and units: one whose checks
  // passed is the answer at once, as the checks below would pass again.
  const bool reuse = PropertiesState.EosStateReuse && o.SkipRangeCheck != 1;
  const TKeptEosState* kept =
      reuse ? FindKept(o.CatalogRow, ReferenceOptionOf(o), kind1, kind2, value1, value2) : nullptr;
  if (kept != nullptr && kept->checked) {
    PropertiesState.EosStateCache = kept->state;
    CoreState.CalcErrorCode = kept->errorCode;
    ++PropertiesState.EosStateReuseCount;
    PropertiesState.EosCallRepeatsAsIs = true;
    last = *kept;
    return;
  }

  const Extended givenValue1 = value1;
  const Extended givenValue2 = value2;
  const Extended M = o.MolarMassValue;
  auto toInternal = [&](int32_t kind, Extended v) {
    PropertyToInternalUnits(kind, v);
    if (IsMolar() && IsPerMassKind(kind)) v /= M;
    return AddReferenceOffset(o, kind, v);
  };
  value1 = toInternal(kind1, value1);
  value2 = toInternal(kind2, value2);

  if (o.SkipRangeCheck != 1) {
    CheckEosRange(o, kind1, value1);
    if (CoreState.CalcErrorCode <= 0) CheckEosRange(o, kind2, value2);
    if (CoreState.CalcErrorCode > 0) return;
  }

  if (kept != nullptr) {
    PropertiesState.EosStateCache = kept->state;
    CoreState.CalcErrorCode = kept->errorCode;
    ++PropertiesState.EosStateReuseCount;
    last = *kept;
    return;
  }

  TEosWorkState w;
  EosDispatch(o, kind1, kind2, value1, value2, w);
  // A NaN or an infinity from an ancillary outside its range is never a result.
  if (CoreState.CalcErrorCode <= 0 && AnyNotFinite(w)) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
  // An answer must have the values asked for (CheckEosAnswerPair).
  CheckEosAnswerPair(o, kind1, value1, kind2, value2, w);
  if (CoreState.CalcErrorCode > 0) {
    PropertiesState.EosStateCache.fill(kFailedEntry);
    return;
  }

  FillEosStateCache(o, w, M);
  last = TKeptEosState{true,
                       o.CatalogRow,
                       PropertiesState.EosStateCache[11],
                       kind1,
                       kind2,
                       givenValue1,
                       givenValue2,
                       ModelState.DocumentSettings,
                       PropertiesState.UnitConversionEnabled,
                       CoreState.CalcErrorCode > 0 ? 0 : CoreState.CalcErrorCode,
                       true,
                       PropertiesState.EosStateCache};
  if (reuse) {
    Keep(o.CatalogRow, PropertiesState.EosStateCache[11], kind1, kind2, givenValue1, givenValue2, true);
    PropertiesState.EosCallRepeatsAsIs = true;
  }
}

}  // namespace voq
