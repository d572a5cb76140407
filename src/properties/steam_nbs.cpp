#include "properties/steam_nbs.h"

#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/property_units.h"
#include "properties/steam_nbs_core.h"
#include "properties/steam_nbs_pairs.h"

namespace voq {

namespace {

constexpr int32_t kNbsArgumentHelp = 129;
constexpr int32_t kValidEntry = 10;
constexpr int32_t kIceEntry = 11;
constexpr int32_t kSteamRows[] = {26, 30, 36, 42, kIceRow};

bool NbsMolar() { return ModelState.DocumentSettings.MolarBasis != 0; }
bool EnergyOrVolumeKind(int32_t kind) { return kind >= kKindH && kind <= kKindV; }

void FillBlock(Extended value) {
  for (size_t i = 1; i <= 11; ++i) PropertiesState.SteamStateBlock[i] = value;
}

// The formulation was fitted to data from the melting line to 1273.15 K
// (1000 C) at pressures up to 1000 MPa (L. Haar, J. S. Gallagher and G. S.
// Kell, NBS/NRC Steam Tables, 1984). Beyond that its polynomial terms run
// away: cp at 4500 K and 1 MPa comes out 190 kJ/kg-K against 3.25 of
// IAPWS-95. A state found beyond the range is refused like the other
// fluids' (137, 140).
constexpr Extended kSteamTMax = 1273.15L;
constexpr Extended kSteamPMax = 1E6L;

// A state found by a search may stand beyond a limit by its rounding.
constexpr Extended kRangeRounding = 1 + 1E-9L;

bool SteamStateInRange(const TSteamState& st) {
  // The numbers as typed: 4 significant digits would show the limit
  // 1273.15 and a refused 1273.3 both as 1273.
  auto text = [](Extended value) { return RoundTripText(value); };
  if (st.T > kSteamTMax * kRangeRounding) {
    SetMessageArg(1, "T [K] <= " + text(kSteamTMax));
    SetMessageArg(2, text(st.T) + " K");
    SetMessageArg(3, "");
    CoreState.CalcErrorCode = kMsgTemperatureRange;
    return false;
  }
  // A pressure of 0 has no state, saturated or not: the sublimation line's
  // fit still returns a temperature there, far below the ice's data.
  if (!(st.P > 0) || st.P > kSteamPMax * kRangeRounding) {
    SetMessageArg(1, "0 < P [kPa] <= " + text(kSteamPMax));
    CoreState.CalcErrorCode = kMsgPressureRange;
    return false;
  }
  return true;
}

}  // namespace

void EmptySteamStateBlock() {
  for (size_t i = 1; i <= 10; ++i) PropertiesState.SteamStateBlock[i] = BlankValue;
}

void ResetSteamStateBlockForNewDocument() {
  for (size_t i = 1; i <= 6; ++i) PropertiesState.SteamStateBlock[i] = -999;
  PropertiesState.SteamStateBlock[kValidEntry] = 0;
}

bool IsSteamNBSRow(int32_t row) {
  for (int32_t r : kSteamRows) {
    if (r == row) return true;
  }
  return false;
}

TSteamNBSSubstance* CreateSteamNBSSubstance() {
  auto* object = new TSteamNBSSubstance();
  InitSubstanceBase(*object);
  object->IceFlag = 0;
  object->SteamCallSite = true;
  // A new object may take the place of a released one (with another ice
  // flag): nothing the evaluator noted for that one may answer its calls.
  ++PropertiesState.EosKeptStatesVersion;
  if (!PropertiesState.SteamNBSCoefficients) InitSteamNBSCoefficients();
  return object;
}

void SolveSteamState(bool probe, uint8_t iceFlag, int32_t argCount, Extended value1, Extended value2, int32_t kind1,
                     int32_t kind2, int32_t wanted) {
  const int32_t remembered = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  if (argCount != 2) {
    SetCalcErrorWithHelp(kind1 == 0 ? kMsgPropertyIndicator : kMsgPropertyNeedsTwoVariables, kNbsArgumentHelp);
    return;
  }
  if (kind1 == kind2) {
    CoreState.CalcErrorCode = kMsgIdenticalIndependentVariables;
    return;
  }
  if (wanted == kind1 || wanted == kind2) {
    SetCalcErrorWithHelp(kMsgIndependentIsDependent, kNbsArgumentHelp);
    return;
  }
  // A kind no water state is given by (the moist-air indicators).
  if (kind1 < kKindT || kind1 > kKindX || kind2 < kKindT || kind2 > kKindX) {
    SetCalcErrorWithHelp(kMsgPropertyIndicator, kNbsArgumentHelp);
    return;
  }
  if (probe) return;
  if (kind1 > kind2) {
    std::swap(kind1, kind2);
    std::swap(value1, value2);
  }
  // The block answers the question it was solved for, asked again with the
  // same values and units, while it still holds the state that question
  // left. Another question whose values lie within a hair of the block's
  // (an (h, s) taken from a (T, x) call) is solved: its search stops a last
  // digit away from the block's state, and the answer would hang on what
  // was asked before it. A (T, P) state is direct and always recomputed.
  TSteamLastQuestion& last = PropertiesState.SteamLastQuestion;
  const auto& block = PropertiesState.SteamStateBlock;
  if (!(kind1 == kKindT && kind2 == kKindP) && last.used && block[kValidEntry] < 0 && last.ice == iceFlag &&
      last.kind1 == kind1 && last.kind2 == kind2 && last.value1 == value1 && last.value2 == value2 &&
      last.conversion == PropertiesState.UnitConversionEnabled &&
      SamePropertyUnits(last.settings, ModelState.DocumentSettings) && last.block == block) {
    CoreState.CalcErrorCode = remembered;
    return;
  }
  last = TSteamLastQuestion{};
  const Extended givenValue1 = value1, givenValue2 = value2;
  PropertyToInternalUnits(kind1, value1);
  PropertyToInternalUnits(kind2, value2);
  if (NbsMolar()) {
    if (EnergyOrVolumeKind(kind1)) value1 /= kSteamMolarMass;
    if (EnergyOrVolumeKind(kind2)) value2 /= kSteamMolarMass;
  }
  TSteamState st = SolveSteamPair(kind1, kind2, value1, value2, iceFlag != 0);
  if (CoreState.CalcErrorCode > 0 || !SteamStateInRange(st)) {
    FillBlock(999);
    return;
  }
  for (int32_t kind = kKindT; kind <= kKindV; ++kind) PropertyFromInternalUnits(kind, st.ByKind(kind));
  if (NbsMolar()) {
    for (int32_t kind = kKindH; kind <= kKindV; ++kind) st.ByKind(kind) *= kSteamMolarMass;
  }
  for (int32_t kind = kKindT; kind <= kKindX; ++kind)
    PropertiesState.SteamStateBlock[static_cast<size_t>(kind)] = st.ByKind(kind);
  PropertiesState.SteamStateBlock[kValidEntry] = -1;
  PropertiesState.SteamStateBlock[kIceEntry] = iceFlag;
  last = TSteamLastQuestion{true,
                            iceFlag,
                            kind1,
                            kind2,
                            givenValue1,
                            givenValue2,
                            ModelState.DocumentSettings,
                            PropertiesState.UnitConversionEnabled,
                            PropertiesState.SteamStateBlock};
}

Extended TSteamNBSSubstance::StateSlot(TPropertyArgumentRecord& a, int32_t wanted) {
  SolveSteamState(SuppressWarnings != 0, IceFlag, ArgCount, a.Value[1], a.Value[2], ArgKind[1], ArgKind[2], wanted);
  return PropertiesState.SteamStateBlock[static_cast<size_t>(wanted)];
}

Extended TSteamNBSSubstance::Temperature(TPropertyArgumentRecord& a) { return StateSlot(a, kKindT); }
Extended TSteamNBSSubstance::Pressure(TPropertyArgumentRecord& a) { return StateSlot(a, kKindP); }
Extended TSteamNBSSubstance::Enthalpy(TPropertyArgumentRecord& a) {
  const Extended h = StateSlot(a, kKindH);
  return CoreState.CalcErrorCode > 0 ? 999 : h;
}
Extended TSteamNBSSubstance::IntEnergy(TPropertyArgumentRecord& a) { return StateSlot(a, kKindU); }
Extended TSteamNBSSubstance::Entropy(TPropertyArgumentRecord& a) { return StateSlot(a, kKindS); }
Extended TSteamNBSSubstance::Volume(TPropertyArgumentRecord& a) { return StateSlot(a, kKindV); }
Extended TSteamNBSSubstance::Quality(TPropertyArgumentRecord& a) { return StateSlot(a, kKindX); }

Extended TSteamNBSSubstance::T_crit() {
  PropertiesState.UnitConversionEnabled = true;
  Extended T = 647.134L;
  PropertyFromInternalUnits(kKindT, T);
  return T;
}

Extended TSteamNBSSubstance::P_crit() {
  PropertiesState.UnitConversionEnabled = true;
  Extended P = 22064;
  PropertyFromInternalUnits(kKindP, P);
  return P;
}

Extended TSteamNBSSubstance::v_crit() {
  Extended v = 0.0031059L;
  PropertyFromInternalUnits(kKindV, v);
  return v;
}

}  // namespace voq
