// The substance base type, the factory and the swap of an equation's object.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/string_constants.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/ideal_gas.h"
#include "properties/moist_air.h"
#include "properties/martin_hou_substance.h"
#include "properties/steam_nbs.h"
#include "properties/substance_factory.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "eos_call.h"

namespace voq {
namespace {

TEST(SubstanceFactoryTest, BaseDefaults) {
  TSubstanceBase base;
  TPropertyArgumentRecord a;
  EXPECT_EQ(base.isIdealGas(), 1.0L);
  EXPECT_EQ(base.MolarMass(), ErrorResultValue);
  EXPECT_EQ(base.Enthalpy(a), ErrorResultValue);
  EXPECT_EQ(base.HumRat(a), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  struct Case {
    Extended (TSubstanceBase::*op)(TPropertyArgumentRecord&);
    const char* name;
  };
  for (const Case& c : {Case{&TSubstanceBase::SurfaceTension, "Surface tension"},
                        Case{&TSubstanceBase::VolExpCoef, "VolExpCoef"}, Case{&TSubstanceBase::Fugacity, "Fugacity"}}) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ((base.*c.op)(a), ErrorResultValue);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgSubstanceDataUnavailable);
    EXPECT_EQ(CoreState.MessageArgs[1], c.name);
  }
  TPlotLinesRequest plot;
  plot.IsolineValues.fill(7);
  base.PlotLines(1, plot);
  for (Extended v : plot.IsolineValues) EXPECT_EQ(v, 0);
}

// Every code gets an object of its model's type.
TEST(SubstanceFactoryTest, EveryCodeGetsAnObject) {
  for (int32_t code = 0; code <= PropertiesState.SubstanceCount; ++code) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(code));
    ASSERT_NE(o, nullptr) << code;
    EXPECT_EQ(o->SubstanceCode, code);
    EXPECT_EQ(o->Next, nullptr);
    EXPECT_EQ(o->HelpContext, code < 65 ? PropertiesState.SubstanceCatalog[static_cast<size_t>(code)].HelpContext : 0)
        << code;
    const bool idealGas = PropertiesState.SubstanceCatalog[static_cast<size_t>(code)].Kind == 1;
    // Moist air (kind 3) is built on the ideal-gas type.
    const bool moistAir = PropertiesState.SubstanceCatalog[static_cast<size_t>(code)].Kind == 3;
    EXPECT_EQ(dynamic_cast<TAirH2OSubstance*>(o.get()) != nullptr, moistAir) << code;
    EXPECT_EQ(dynamic_cast<TIdealGasSubstance*>(o.get()) != nullptr, idealGas || moistAir) << code;
    EXPECT_EQ(dynamic_cast<TSteamNBSSubstance*>(o.get()) != nullptr, IsSteamNBSRow(code)) << code;
    if (code == 0 || idealGas || moistAir || IsSteamNBSRow(code)) continue;
    // The high-accuracy models. The refrigerant names "R32", "R717",
    // "R744", "R290" and "R600" are listed with kind 2; the last four are
    // the ammonia, carbon dioxide, propane and n-butane models.
    if (dynamic_cast<TGeneralEosSubstance*>(o.get()) != nullptr) {
      const bool refrigerantName = code == FindSubstanceRow("R32") || code == FindSubstanceRow("R717") ||
                                   code == 43 || code == FindSubstanceRow("R290") || code == FindSubstanceRow("R600");
      EXPECT_EQ(PropertiesState.SubstanceCatalog[static_cast<size_t>(code)].Kind, refrigerantName ? 2 : -2) << code;
      continue;
    }
    EXPECT_NE(dynamic_cast<TMartinHouSubstance*>(o.get()), nullptr) << code;
    EXPECT_EQ(PropertiesState.SubstanceCatalog[static_cast<size_t>(code)].Kind, 2) << code;
  }
}

// Every built-in substance answers: its molar mass (moist air answers with
// message 337, the formula for a mixture) and one state, without the error
// 215 of a model that is not there. The states are ones every model of a
// kind serves: an ideal gas at 300 K, moist air at 298.15 K, 100 kPa and
// 50 % relative humidity, ice at 263.15 K and 100 kPa, and a fluid with two
// phases saturated at half its critical pressure.
TEST(SubstanceFactoryTest, EveryBuiltInSubstanceAnswers) {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  for (int32_t code = 1; code <= kBuiltinSubstanceCount; ++code) {
    const TFluidCatalogRecord& row = PropertiesState.SubstanceCatalog[static_cast<size_t>(code)];
    SCOPED_TRACE(row.Name);
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(code));
    ASSERT_NE(o, nullptr);
    if (row.Kind != 3) {
      const Extended molarMass = o->MolarMass();
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
      EXPECT_GT(molarMass, 1.0L);
    }
    CoreState.CalcErrorCode = 0;
    TPropertyArgumentRecord a;
    Extended value = 0;
    if (row.Kind == 1) {
      o->ArgCount = 1;
      o->ArgKind = {0, 1, 0, 0};
      a.Value[1] = 300;
      value = o->Enthalpy(a);
    } else if (row.Kind == 3) {
      o->ArgCount = 3;
      o->ArgKind = {0, 1, 2, 14};
      a.Value = {0, 298.15L, 100, 0.5L};
      value = o->Enthalpy(a);
    } else if (code == kIceRow) {
      o->ArgCount = 2;
      o->ArgKind = {0, 1, 2, 0};
      a.Value = {0, 263.15L, 100, 0};
      value = o->Enthalpy(a);
    } else {
      const Extended pCrit = o->P_crit();
      o->ArgCount = 2;
      o->ArgKind = {0, 2, 7, 0};
      a.Value = {0, pCrit / 2, 1, 0};
      value = o->Temperature(a);
    }
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << CoreState.MessageText;
    EXPECT_TRUE(std::isfinite(static_cast<double>(value)));
    EXPECT_NE(value, ErrorResultValue);
  }
}

TEST(SubstanceFactoryTest, ReplaceKeepsTheChainAndTheArgumentKinds) {
  TEquationRecord e;
  auto* first = CreatePropertyObject(0);
  auto* second = CreatePropertyObject(0);
  first->Next = second;
  e.SubstanceChain = first;
  second->ArgCount = 2;
  second->ArgKind[1] = 1;
  second->ArgKind[2] = 2;
  second->ServedOpcode = 213;
  TSubstanceBase* current = second;
  const int32_t index = StringConstIndex("r134a ");
  ReplacePropertyObject(index, &e, current);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_NE(current, second);
  EXPECT_EQ(e.SubstanceChain, first);
  EXPECT_EQ(first->Next, current);
  EXPECT_EQ(current->SubstanceCode, 47);
  EXPECT_EQ(current->NameStringIndex, index);
  EXPECT_EQ(current->ArgCount, 2);
  EXPECT_EQ(current->ArgKind[2], 2);
  EXPECT_EQ(current->ServedOpcode, 213);

  TSubstanceBase* unchanged = current;
  ReplacePropertyObject(StringConstIndex("Unobtainium"), &e, current);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgUnknownSubstance);
  EXPECT_EQ(CoreState.MessageArgs[1], "UNOBTAINIUM");
  EXPECT_EQ(current, unchanged);

  CoreState.CalcErrorCode = 0;
  TSubstanceBase stray;
  TSubstanceBase* strayPointer = &stray;
  ReplacePropertyObject(StringConstIndex("Air"), &e, strayPointer);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyAllocation);
  EXPECT_EQ(strayPointer, &stray);

  while (e.SubstanceChain != nullptr) {
    TSubstanceBase* next = e.SubstanceChain->Next;
    delete e.SubstanceChain;
    e.SubstanceChain = next;
  }
}

// The call sites of one high-accuracy fluid share its model: each keeps its
// own argument kinds (two sites of nitrogen asked in turn by (T, P) and
// (P, h) answer as fresh objects do), and a second site of R134a, whose
// default reference state is a solved state, is built without solving it
// again.
TEST(SubstanceFactoryTest, CallSitesOfOneFluidShareItsModel) {
  testing::UseSiMassKpaKjK();
  const int32_t nitrogen = FindSubstanceRow("Nitrogen");
  std::unique_ptr<TSubstanceBase> tp(CreateCallSiteObject(nitrogen));
  std::unique_ptr<TSubstanceBase> ph(CreateCallSiteObject(nitrogen));
  std::unique_ptr<TSubstanceBase> fresh(CreatePropertyObject(nitrogen));
  ASSERT_NE(tp, nullptr);
  ASSERT_NE(ph, nullptr);
  EXPECT_EQ(tp->SubstanceCode, nitrogen);
  EXPECT_EQ(tp->HelpContext, fresh->HelpContext);
  tp->ArgCount = ph->ArgCount = 2;
  tp->ArgKind = {0, testing::kT, testing::kP, 0};
  ph->ArgKind = {0, testing::kP, testing::kH, 0};
  for (const Extended T : {80.0L, 150.0L, 300.0L}) {
    TPropertyArgumentRecord a;
    a.Value[1] = T;
    a.Value[2] = 1000;
    PropertiesState.UnitConversionEnabled = true;
    const Extended h = tp->Enthalpy(a);
    EXPECT_EQ(h, testing::Call(*fresh, testing::kH, testing::kT, T, testing::kP, 1000));
    a.Value[1] = 1000;
    a.Value[2] = h;
    PropertiesState.UnitConversionEnabled = true;
    EXPECT_EQ(ph->Temperature(a), testing::Call(*fresh, testing::kT, testing::kP, 1000, testing::kH, h));
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
  const int32_t r134a = FindSubstanceRow("R134a");
  std::unique_ptr<TSubstanceBase> first(CreateCallSiteObject(r134a));
  const int64_t solves = PropertiesState.EosSolveCount;
  std::unique_ptr<TSubstanceBase> second(CreateCallSiteObject(r134a));
  EXPECT_EQ(PropertiesState.EosSolveCount, solves);
  EXPECT_EQ(testing::Call(*second, testing::kH, testing::kT, 233.15L, testing::kX, 0), 0);
}

// A changed reference option builds the shared model anew, as a fresh object
// would (IIR: h = 200 kJ/kg for saturated liquid at 273.15 K), and so does
// the option the model was built for once another object (the property
// plot's) has written another option's offsets into the catalogue row; an
// option that fails is reported at every call site.
TEST(SubstanceFactoryTest, ChangedReferenceOptionBuildsTheSharedModelAnew) {
  testing::UseSiMassKpaKjK();
  const int32_t r134a = FindSubstanceRow("R134a");
  TFluidCatalogRecord& row = PropertiesState.SubstanceCatalog[static_cast<size_t>(r134a)];
  std::unique_ptr<TSubstanceBase> byDefault(CreateCallSiteObject(r134a));
  EXPECT_NEAR(static_cast<double>(testing::Call(*byDefault, testing::kH, testing::kT, 233.15L, testing::kX, 0)), 0,
              1e-9);
  row.ReferenceState = 3;
  std::unique_ptr<TSubstanceBase> iir(CreateCallSiteObject(r134a));
  EXPECT_NEAR(static_cast<double>(testing::Call(*iir, testing::kH, testing::kT, 273.15L, testing::kX, 0)), 200, 1e-9);
  row.ReferenceState = 0;
  std::unique_ptr<TSubstanceBase> defaultAgain(CreateCallSiteObject(r134a));
  row.ReferenceState = 3;
  std::unique_ptr<TSubstanceBase> plotObject(CreatePropertyObject(r134a));
  row.ReferenceState = 0;
  std::unique_ptr<TSubstanceBase> again(CreateCallSiteObject(r134a));
  EXPECT_NEAR(static_cast<double>(testing::Call(*again, testing::kH, testing::kT, 233.15L, testing::kX, 0)), 0, 1e-9);

  // Nitrogen's critical point lies below 273.15 K: no IIR state (error 674).
  const int32_t nitrogen = FindSubstanceRow("Nitrogen");
  PropertiesState.SubstanceCatalog[static_cast<size_t>(nitrogen)].ReferenceState = 3;
  for (int k = 0; k < 2; ++k) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> site(CreateCallSiteObject(nitrogen));
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgReferenceNotValid) << k;
  }
}

}  // namespace
}  // namespace voq
