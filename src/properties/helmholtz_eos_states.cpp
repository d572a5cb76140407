// The parts of the high-accuracy fluids' object that go through the state
// solver (helmholtz_state.h): the saturation temperature, the state slots
// and the reference offsets a new object computes. Apart from the object's
// Helmholtz parts, which the solver itself evaluates.
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"

namespace voq {

namespace {


TFluidCatalogRecord* EosStatesRowOf(const TGeneralEosSubstance& o) {
  if (o.CatalogRow < 0 || o.CatalogRow >= static_cast<int32_t>(PropertiesState.SubstanceCatalog.size())) return nullptr;
  return &PropertiesState.SubstanceCatalog[static_cast<size_t>(o.CatalogRow)];
}

}  // namespace

Extended TGeneralEosSubstance::SatTemperature(Extended P, Extended X) { return SharedSatTemperature(*this, P, X); }

// ---- State slots ----------------------------------------------------------------

Extended TGeneralEosSubstance::StateSlot(int32_t kind, TPropertyArgumentRecord& a) {
  SkipRangeCheck = 0;
  SolveEosState(*this, ArgCount, kind, ArgKind[1], ArgKind[2], a.Value[1], a.Value[2]);
  return PropertiesState.EosStateCache[static_cast<size_t>(kind)];
}

Extended TGeneralEosSubstance::Temperature(TPropertyArgumentRecord& a) { return StateSlot(1, a); }
Extended TGeneralEosSubstance::Pressure(TPropertyArgumentRecord& a) { return StateSlot(2, a); }
Extended TGeneralEosSubstance::Enthalpy(TPropertyArgumentRecord& a) { return StateSlot(3, a); }
Extended TGeneralEosSubstance::IntEnergy(TPropertyArgumentRecord& a) { return StateSlot(4, a); }
Extended TGeneralEosSubstance::Entropy(TPropertyArgumentRecord& a) { return StateSlot(5, a); }
Extended TGeneralEosSubstance::Volume(TPropertyArgumentRecord& a) { return StateSlot(6, a); }
Extended TGeneralEosSubstance::Quality(TPropertyArgumentRecord& a) { return StateSlot(7, a); }

// ---- Reference state ------------------------------------------------------------

void InitGeneralEos(TGeneralEosSubstance& o) {
  TFluidCatalogRecord* row = EosStatesRowOf(o);
  const TDocumentSettingsRecord savedSettings = ModelState.DocumentSettings;
  const bool savedConversion = PropertiesState.UnitConversionEnabled;
  PropertiesState.EosStateCache[10] = 999;
  // The offsets are recomputed: no state kept with the old ones may serve.
  ClearKeptEosStates();
  if (row == nullptr) return;
  row->RefEnthalpyOffset = 0;
  row->RefEntropyOffset = 0;

  struct TOption {
    const char* word;
    bool applies;
    int32_t kind;  // of the reference value: 1 T or 2 P
    Extended value;
    Extended h, s;
  };
  TOption option{"", false, kKindT, 0, 0, 0};
  switch (row->ReferenceState) {
    case 0: option = {"", row->Name == "R134a", kKindT, 233.15L, 0, 0}; break;
    case 1: option = {"NBP", o.PCrit > 101.3L, kKindP, 101.325L, 0, 0}; break;
    case 2: option = {"ASH", o.TCrit > 233.15L, kKindT, 233.15L, 0, 0}; break;
    case 3: option = {"IIR", o.TCrit > 273.15L, kKindT, 273.15L, 200, 1}; break;
    default: break;
  }
  const bool isDefault = row->ReferenceState == 0;
  if (option.applies) {
    // The slots are asked in SI units per unit mass with energies in kJ, so
    // that what they return is the offset in the units the state solver
    // applies it in, whatever the document's unit system or basis.
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ModelState.DocumentSettings.AbsoluteTemperature = 1;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
    PropertiesState.UnitConversionEnabled = true;
    o.ArgCount = 2;
    o.ArgKind[1] = option.kind;
    o.ArgKind[2] = kKindX;
    TPropertyArgumentRecord a;
    a.Value[1] = option.value;
    a.Value[2] = 0;
    CoreState.CalcErrorCode = 0;
    const Extended h = o.Enthalpy(a);
    const bool hSolved = CoreState.CalcErrorCode <= 0;
    const Extended s = hSolved ? o.Entropy(a) : 0;
    if (hSolved && CoreState.CalcErrorCode <= 0) {
      row->RefEnthalpyOffset = h - option.h;
      row->RefEntropyOffset = s - option.s;
    } else {
      // A slot error is never taken for an offset: the option has failed.
      option.applies = false;
    }
  }
  if (!option.applies && !isDefault) {
    SetMessageArg(1, row->Name.substr(0, 120));
    SetMessageArg(2, option.word);
    CoreState.CalcErrorCode = kMsgReferenceNotValid;
  } else if (!option.applies && isDefault && row->Name == "R134a") {
    SetMessageArg(1, row->Name.substr(0, 120));
    SetMessageArg(2, "DFT");
    CoreState.CalcErrorCode = kMsgReferenceNotValid;
  }
  PropertiesState.EosStateCache[10] = 999;
  ClearKeptEosStates();
  ModelState.DocumentSettings = savedSettings;
  PropertiesState.UnitConversionEnabled = savedConversion;
}

}  // namespace voq
