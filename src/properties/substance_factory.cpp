#include "properties/substance_factory.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/string_constants.h"
#include "core/text_utils.h"
#include "model/program_units.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_models.h"
#include "properties/helmholtz_state.h"
#include "properties/ideal_gas.h"
#include "properties/martin_hou_substance.h"
#include "properties/moist_air.h"
#include "properties/properties_state.h"
#include "properties/steam_nbs.h"

namespace voq {

namespace {

constexpr int32_t kUnknownSubstanceHelp = 360;
constexpr int32_t kAirH2ORow = 2;
// Catalogue help contexts are given to objects of codes below this one.
constexpr int32_t kFirstCodeWithoutHelp = 65;

// A substance whose model is not in this build. The compiler's trial call
// (warnings suppressed) passes; every evaluation reports that the data are
// not available, naming the function, and returns -999.
class TUnavailableSubstance final : public TSubstanceBase {
 public:
  Extended isIdealGas() override { return Refuse("isIdealGas"); }
  Extended MolarMass() override { return Refuse("MolarMass"); }
  Extended T_crit() override { return Refuse("T_crit"); }
  Extended P_crit() override { return Refuse("P_crit"); }
  Extended v_crit() override { return Refuse("v_crit"); }
  Extended Temperature(TPropertyArgumentRecord&) override { return Refuse("Temperature"); }
  Extended Pressure(TPropertyArgumentRecord&) override { return Refuse("Pressure"); }
  Extended Enthalpy(TPropertyArgumentRecord&) override { return Refuse("Enthalpy"); }
  Extended IntEnergy(TPropertyArgumentRecord&) override { return Refuse("IntEnergy"); }
  Extended Entropy(TPropertyArgumentRecord&) override { return Refuse("Entropy"); }
  Extended Volume(TPropertyArgumentRecord&) override { return Refuse("Volume"); }
  Extended Quality(TPropertyArgumentRecord&) override { return Refuse("Quality"); }
  Extended SpecHeat(TPropertyArgumentRecord&) override { return Refuse("SpecHeat"); }
  Extended Cv(TPropertyArgumentRecord&) override { return Refuse("Cv"); }
  Extended Viscosity(TPropertyArgumentRecord&) override { return Refuse("Viscosity"); }
  Extended Conductivity(TPropertyArgumentRecord&) override { return Refuse("Conductivity"); }
  Extended WetBulb(TPropertyArgumentRecord&) override { return Refuse("WetBulb"); }
  Extended DewPoint(TPropertyArgumentRecord&) override { return Refuse("DewPoint"); }
  Extended HumRat(TPropertyArgumentRecord&) override { return Refuse("HumRat"); }
  Extended RelHum(TPropertyArgumentRecord&) override { return Refuse("RelHum"); }
  Extended Prandtl(TPropertyArgumentRecord&) override { return Refuse("Prandtl"); }
  Extended SoundSpeed(TPropertyArgumentRecord&) override { return Refuse("SoundSpeed"); }
  Extended SurfaceTension(TPropertyArgumentRecord&) override { return Refuse("Surface tension"); }
  Extended VolExpCoef(TPropertyArgumentRecord&) override { return Refuse("VolExpCoef"); }
  Extended AcentricFactor() override { return Refuse("AcentricFactor"); }
  Extended Fugacity(TPropertyArgumentRecord&) override { return Refuse("Fugacity"); }

 private:
  Extended Refuse(const char* function) {
    if (SuppressWarnings) return 1;
    SetCalcError(kMsgSubstanceDataUnavailable, function);
    CoreState.MessageHelpContext = HelpContext;
    return ErrorResultValue;
  }
};

// A call site's object of a fluid whose model is shared: the call's own
// fields here, each slot handed to the model with them.
class TSharedModelCall final : public TSubstanceBase {
 public:
  explicit TSharedModelCall(std::shared_ptr<TSubstanceBase> model) : model_(std::move(model)) {}
  Extended isIdealGas() override { return Model().isIdealGas(); }
  Extended MolarMass() override { return Model().MolarMass(); }
  Extended T_crit() override { return Model().T_crit(); }
  Extended P_crit() override { return Model().P_crit(); }
  Extended v_crit() override { return Model().v_crit(); }
  Extended Temperature(TPropertyArgumentRecord& a) override { return Model().Temperature(a); }
  Extended Pressure(TPropertyArgumentRecord& a) override { return Model().Pressure(a); }
  Extended Enthalpy(TPropertyArgumentRecord& a) override { return Model().Enthalpy(a); }
  Extended IntEnergy(TPropertyArgumentRecord& a) override { return Model().IntEnergy(a); }
  Extended Entropy(TPropertyArgumentRecord& a) override { return Model().Entropy(a); }
  Extended Volume(TPropertyArgumentRecord& a) override { return Model().Volume(a); }
  Extended Quality(TPropertyArgumentRecord& a) override { return Model().Quality(a); }
  Extended SpecHeat(TPropertyArgumentRecord& a) override { return Model().SpecHeat(a); }
  Extended Cv(TPropertyArgumentRecord& a) override { return Model().Cv(a); }
  Extended Viscosity(TPropertyArgumentRecord& a) override { return Model().Viscosity(a); }
  Extended Conductivity(TPropertyArgumentRecord& a) override { return Model().Conductivity(a); }
  Extended WetBulb(TPropertyArgumentRecord& a) override { return Model().WetBulb(a); }
  Extended DewPoint(TPropertyArgumentRecord& a) override { return Model().DewPoint(a); }
  Extended HumRat(TPropertyArgumentRecord& a) override { return Model().HumRat(a); }
  Extended RelHum(TPropertyArgumentRecord& a) override { return Model().RelHum(a); }
  Extended Prandtl(TPropertyArgumentRecord& a) override { return Model().Prandtl(a); }
  Extended SoundSpeed(TPropertyArgumentRecord& a) override { return Model().SoundSpeed(a); }
  Extended SurfaceTension(TPropertyArgumentRecord& a) override { return Model().SurfaceTension(a); }
  Extended VolExpCoef(TPropertyArgumentRecord& a) override { return Model().VolExpCoef(a); }
  void PlotLines(int32_t plotKind, TPlotLinesRequest& request) override { Model().PlotLines(plotKind, request); }
  Extended AcentricFactor() override { return Model().AcentricFactor(); }
  Extended Fugacity(TPropertyArgumentRecord& a) override { return Model().Fugacity(a); }

 private:
  // The model with this call's fields, which its slots read.
  TSubstanceBase& Model() {
    TSubstanceBase& m = *model_;
    m.ServedOpcode = ServedOpcode;
    m.CompiledAt = CompiledAt;
    m.SubstanceCode = SubstanceCode;
    m.HelpContext = HelpContext;
    m.NameStringIndex = NameStringIndex;
    m.SuppressWarnings = SuppressWarnings;
    m.ArgCount = ArgCount;
    m.ArgKind = ArgKind;
    return m;
  }
  std::shared_ptr<TSubstanceBase> model_;
};

const TFluidCatalogRecord* CatalogRow(int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(PropertiesState.SubstanceCatalog.size())) return nullptr;
  return &PropertiesState.SubstanceCatalog[static_cast<size_t>(code)];
}

TSharedFluidObject* SharedObjectOf(int32_t code) {
  for (TSharedFluidObject& shared : PropertiesState.SharedFluidObjects) {
    if (shared.code == code) return &shared;
  }
  return nullptr;
}

TSubstanceBase* CallSiteOf(const std::shared_ptr<TSubstanceBase>& model) {
  auto* call = new TSharedModelCall(model);
  call->SubstanceCode = model->SubstanceCode;
  call->HelpContext = model->HelpContext;
  call->EosCallSite = true;
  // A new call site may take the place of a released one: nothing the
  // evaluator noted for that one may answer a call of this one.
  ++PropertiesState.EosKeptStatesVersion;
  return call;
}

}  // namespace

void CreateCallSiteObject(int32_t code, TSubstanceBase*& object) {
  object = nullptr;
  const TFluidCatalogRecord* row = CatalogRow(code);
  TSharedFluidObject* shared = SharedObjectOf(code);
  if (shared != nullptr && row != nullptr && shared->referenceState == row->ReferenceState &&
      shared->enthalpyOffset == row->RefEnthalpyOffset && shared->entropyOffset == row->RefEntropyOffset) {
    // A new call site starts, as a model's build does, from no kept state.
    PropertiesState.EosStateCache[10] = 999;
    ClearKeptEosStates();
    object = CallSiteOf(shared->model);
    return;
  }
  const int32_t savedError = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  CreatePropertyObject(code, object);
  const bool clean = CoreState.CalcErrorCode == 0;
  if (CoreState.CalcErrorCode == 0) CoreState.CalcErrorCode = savedError;
  if (object == nullptr || !clean || row == nullptr || dynamic_cast<TGeneralEosSubstance*>(object) == nullptr) {
    return;
  }
  std::shared_ptr<TSubstanceBase> model(object, [](TSubstanceBase* m) {
    m->Done();
    delete m;
  });
  const TSharedFluidObject entry{code, row->ReferenceState, row->RefEnthalpyOffset, row->RefEntropyOffset, model};
  if (shared != nullptr) {
    *shared = entry;
  } else {
    PropertiesState.SharedFluidObjects.push_back(entry);
  }
  object = CallSiteOf(model);
}

TSubstanceBase* CreateCallSiteObject(int32_t code) {
  TSubstanceBase* object = nullptr;
  CreateCallSiteObject(code, object);
  return object;
}

void CreatePropertyObject(int32_t code, TSubstanceBase*& object) {
  object = nullptr;
  if (code < 0 || code > kMaxSubstanceRows) return;
  if (code == 0) {
    object = new TSubstanceBase();
  } else if (const int32_t gasId = GasIdOfRow(code); gasId != 0) {
    object = CreateBuiltinGas(gasId);
    PropertiesState.LastIdealGasObject = object;
  } else if (code > kBuiltinSubstanceCount) {
    const bool martinHou = code < static_cast<int32_t>(PropertiesState.SubstanceCatalog.size()) &&
                           std::abs(PropertiesState.SubstanceCatalog[static_cast<size_t>(code)].Kind) == 2;
    if (martinHou) {
      object = CreateMartinHouFromFile(code);
    } else {
      object = CreateGasFromFile(code);
      PropertiesState.LastIdealGasObject = object;
    }
  } else if (code == kAirH2ORow) {
    object = CreateAirH2OSubstance();
  } else if (IsSteamNBSRow(code)) {
    auto* steam = CreateSteamNBSSubstance();
    if (code == kIceRow) steam->IceFlag = 1;
    object = steam;
  } else if (TSubstanceBase* mh = CreateBuiltinMartinHou(code); mh != nullptr) {
    object = mh;
  } else if (TSubstanceBase* fluid = CreateHighAccuracyFluid(code); fluid != nullptr) {
    object = fluid;
  } else {
    // High-accuracy fluids not built yet.
    object = new TUnavailableSubstance();
    PropertiesState.LastPlaceholderObject = object;
  }
  object->SubstanceCode = code;
  object->HelpContext = 0;
  if (code < kFirstCodeWithoutHelp && code < static_cast<int32_t>(PropertiesState.SubstanceCatalog.size())) {
    object->HelpContext = PropertiesState.SubstanceCatalog[static_cast<size_t>(code)].HelpContext;
  }
  object->Next = nullptr;
}

TSubstanceBase* CreatePropertyObject(int32_t code) {
  TSubstanceBase* object = nullptr;
  CreatePropertyObject(code, object);
  return object;
}

void ReplacePropertyObject(int32_t nameIndex, TEquationRecord* equation, TSubstanceBase*& object) {
  std::string name = UpperCaseText(StringConstText(nameIndex));
  TrimShort(name, 255);
  const int32_t row = FindSubstanceRow(name);
  TSubstanceBase* replacement = row > 0 ? CreateCallSiteObject(row) : nullptr;
  if (replacement == nullptr) {
    SetMessageArg(1, name.substr(0, 120));
    SetCalcErrorWithHelp(kMsgUnknownSubstance, kUnknownSubstanceHelp);
    return;
  }
  replacement->NameStringIndex = nameIndex;
  replacement->ArgCount = object->ArgCount;
  replacement->ArgKind = object->ArgKind;
  replacement->ServedOpcode = object->ServedOpcode;
  replacement->SuppressWarnings = object->SuppressWarnings;
  replacement->Next = object->Next;

  TSubstanceBase** link = equation != nullptr ? &equation->SubstanceChain : nullptr;
  while (link != nullptr && *link != nullptr && *link != object) link = &(*link)->Next;
  if (link == nullptr || *link != object) {
    replacement->Next = nullptr;
    delete replacement;
    CoreState.CalcErrorCode = kMsgPropertyAllocation;
    return;
  }
  *link = replacement;
  object->Done();
  delete object;
  object = replacement;
}

}  // namespace voq
