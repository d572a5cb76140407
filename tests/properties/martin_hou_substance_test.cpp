// The Martin-Hou substance objects: the factory rows, the constant and
// state slots, the derived properties and their two-phase errors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/property_caches.h"
#include "model/warnings_window.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_solver.h"
#include "properties/martin_hou_substance.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq::martin_hou_substance_test {
namespace {

constexpr int32_t kT = 1, kP = 2, kH = 3, kU = 4, kV = 6, kX = 7;

// SI with kPa, kJ and C (absolute = kelvin when asked).
void UseSi(bool kelvin = false, bool molar = false) {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = molar ? 1 : 0;
  ModelState.DocumentSettings.AbsoluteTemperature = kelvin ? 1 : 0;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  PropertiesState.UnitConversionEnabled = true;
}

std::unique_ptr<TMartinHouSubstance> Fluid(const std::string& name) {
  const int32_t row = FindSubstanceRow(UpperCaseText(name));
  EXPECT_GT(row, 0) << name;
  auto* object = dynamic_cast<TMartinHouSubstance*>(CreatePropertyObject(row));
  EXPECT_NE(object, nullptr) << name;
  return std::unique_ptr<TMartinHouSubstance>(object);
}

template <typename Op>
Extended Call(TMartinHouSubstance& s, Op op, int32_t k1, Extended v1, int32_t k2 = 0, Extended v2 = 0) {
  s.ArgCount = k2 == 0 ? 1 : 2;
  s.ArgKind[1] = k1;
  s.ArgKind[2] = k2;
  TPropertyArgumentRecord a;
  a.Value[1] = v1;
  a.Value[2] = v2;
  return (s.*op)(a);
}

class MartinHouSubstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { UseSi(); }
};

// Every built-in row gets its object with the fluid number, molar mass,
// blend flag and class of the fluid.
TEST_F(MartinHouSubstanceTest, FactoryRows) {
  struct Row {
    const char* Name;
    int32_t Fluid;
    Extended MolarMass;
    int IsBlend;
    bool BlendClass;
  };
  const Row rows[] = {
      {"Ammonia_mh", 10, 17.031L, 0, false}, {"R11", 1, 137.38L, 0, false},     {"R12", 2, 120.91L, 0, false},
      {"R13", 3, 104.47L, 0, false},         {"R134a_mh", 9, 102.03L, 0, false}, {"R14", 4, 88.01L, 0, false},
      {"R22_mh", 5, 86.476L, 0, false},      {"R114", 6, 170.94L, 0, false},     {"R500", 7, 99.31L, 0, false},
      {"R502", 8, 111.64L, 0, false},        {"Propane_mh", 15, 44.097L, 0, false},
      {"R141b", 20, 116.95L, 0, false},      {"R407C", 21, 86.202L, 1, true},    {"R410A", 22, 72.584L, 1, true},
      {"R404A", 23, 97.6L, 1, true},         {"R507A", 24, 98.86L, 0, true},     {"R508B", 25, 95.39L, 0, false},
  };
  for (const Row& r : rows) {
    auto o = Fluid(r.Name);
    ASSERT_NE(o, nullptr) << r.Name;
    EXPECT_EQ(o->FluidNumber, r.Fluid) << r.Name;
    EXPECT_EQ(o->MolarMass(), r.MolarMass) << r.Name;
    EXPECT_EQ(o->IsBlend, r.IsBlend) << r.Name;
    EXPECT_EQ(dynamic_cast<TMartinHouBlendSubstance*>(o.get()) != nullptr, r.BlendClass) << r.Name;
    EXPECT_EQ(o->Coefficients, PropertiesState.MartinHouCoefTable[static_cast<size_t>(r.Fluid)].get()) << r.Name;
    EXPECT_EQ(o->isIdealGas(), 0) << r.Name;
  }
}

// T_crit of R134a: 673.65 R = 374.25 K (hand calculation); the molar
// mass is the same on the mass and the molar basis.
TEST_F(MartinHouSubstanceTest, ConstantSlots) {
  UseSi(true);
  auto r134a = Fluid("R134a_mh");
  EXPECT_NEAR(static_cast<double>(r134a->T_crit()), 374.25, 1e-9);
  UseSi(true, true);
  auto r407c = Fluid("R407C");
  EXPECT_EQ(r407c->MolarMass(), 86.202L);
}

// Each call makes its own fluid current: R22 after R12 at the same numbers
// is R22's enthalpy, not the cached R12 state.
TEST_F(MartinHouSubstanceTest, EachCallMakesItsFluidCurrent) {
  auto r12 = Fluid("R12");
  auto r22 = Fluid("R22_mh");
  ClearCalcError();
  const Extended h12 = Call(*r12, &TSubstanceBase::Enthalpy, kT, 25, kP, 500);
  const Extended h22 = Call(*r22, &TSubstanceBase::Enthalpy, kT, 25, kP, 500);
  const Extended h12again = Call(*r12, &TSubstanceBase::Enthalpy, kT, 25, kP, 500);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(std::fabs(h12 - h22), 1);
  EXPECT_EQ(h12, h12again);
}

// A two-phase state: 214 naming the slot, the quality in the automatic
// style with 4 digits, the slot's help number.
TEST_F(MartinHouSubstanceTest, TwoPhaseStatesAreRefused) {
  auto r134a = Fluid("R134a_mh");
  struct Case {
    Extended (TSubstanceBase::*op)(TPropertyArgumentRecord&);
    const char* name;
    int32_t help;
  };
  for (const Case& c : {Case{&TSubstanceBase::SpecHeat, "SpecHeat", 139}, Case{&TSubstanceBase::Cv, "Cv", 139},
                        Case{&TSubstanceBase::VolExpCoef, "VolExpCoef", 347},
                        Case{&TSubstanceBase::SoundSpeed, "SoundSpeed", 139}}) {
    ClearCalcError();
    CoreState.MessageHelpContext = 0;
    EXPECT_EQ(Call(*r134a, c.op, kT, 0, kX, 0.5L), ErrorResultValue) << c.name;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined) << c.name;
    EXPECT_EQ(CoreState.MessageArgs[1], c.name);
    EXPECT_EQ(CoreState.MessageArgs[2], FormatValue(TDisplayFormat{kStyleAutomatic, 4}, 0.5L)) << c.name;
    EXPECT_EQ(CoreState.MessageHelpContext, c.help) << c.name;
    // The kinds of the call are back.
    EXPECT_EQ(r134a->ArgKind[1], kT);
    EXPECT_EQ(r134a->ArgKind[2], kX);
  }
}

// cp of superheated R134a vapour at 1 atm and 25 C is 0.85 kJ/kg-K (ASHRAE
// Handbook of Fundamentals, R134a table: cp of the vapour near 0.1 MPa and
// 300 K is 0.852); the liquid at 25 C: 1.42 kJ/kg-K. A saturated liquid
// (x = 0) is differenced in the liquid, a saturated vapour in the vapour.
TEST_F(MartinHouSubstanceTest, SpecHeatOfLiquidAndVapour) {
  auto r134a = Fluid("R134a_mh");
  ClearCalcError();
  const Extended cpVapour = Call(*r134a, &TSubstanceBase::SpecHeat, kT, 25, kP, 101.325L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(cpVapour), 0.852, 0.05);
  const Extended cpLiquid = Call(*r134a, &TSubstanceBase::SpecHeat, kT, 25, kX, 0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(cpLiquid), 1.42, 0.1);
  const Extended cpSatVapour = Call(*r134a, &TSubstanceBase::SpecHeat, kT, 25, kX, 1);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(cpSatVapour), 1.14, 0.15);
  // cv below cp, and the state vector is the caller's state afterwards.
  const Extended cv = Call(*r134a, &TSubstanceBase::Cv, kT, 25, kP, 101.325L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(cv, 0.5L);
  EXPECT_LT(cv, cpVapour);
  EXPECT_NEAR(static_cast<double>(PropertiesState.PropertyStateVector[1]), 25, 1e-9);
  EXPECT_NEAR(static_cast<double>(PropertiesState.PropertyStateVector[2]), 101.325, 1e-6);
}

// A state 0.0005 K above saturation: the backward step crosses into the
// two-phase region, so the forward difference is used and cp stays that
// of the vapour (not a latent-heat jump).
TEST_F(MartinHouSubstanceTest, SpecHeatStepsForwardAtTheSaturationLine) {
  auto r134a = Fluid("R134a_mh");
  ClearCalcError();
  const Extended Psat = Call(*r134a, &TSubstanceBase::Pressure, kT, 0, kX, 1);
  const Extended cp = Call(*r134a, &TSubstanceBase::SpecHeat, kT, 0.0005L, kP, Psat);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(cp, 0.7L);
  EXPECT_LT(cp, 1.2L);
}

// Speed of sound in R134a vapour at 25 C and 1 atm: 160 m/s within 3 %
// (ideal gas: sqrt(gamma R T) with gamma 1.11 and R = 8.3145/102.03
// kJ/kg-K gives 164; the real gas is slower).
TEST_F(MartinHouSubstanceTest, SoundSpeedOfTheVapour) {
  auto r134a = Fluid("R134a_mh");
  ClearCalcError();
  const Extended c = Call(*r134a, &TSubstanceBase::SoundSpeed, kT, 25, kP, 101.325L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(c), 160, 6);
}

// Fugacity against 1 psia: at that pressure it is the pressure itself;
// in a dilute vapour it approaches the pressure.
TEST_F(MartinHouSubstanceTest, FugacityAgainstOnePsia) {
  auto r134a = Fluid("R134a_mh");
  ClearCalcError();
  Extended onePsia = 1;
  ConvertPropertyResult(2, onePsia, 102.03L);
  const Extended f = Call(*r134a, &TSubstanceBase::Fugacity, kT, 25, kP, onePsia);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(f / onePsia), 1, 1e-12);
  const Extended f20 = Call(*r134a, &TSubstanceBase::Fugacity, kT, 25, kP, 20);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(f20 / 20), 1, 0.02);
  EXPECT_LT(f20, 20);
}

// The acentric factor is never negative; for R134a it is 0.327 (Reid,
// Prausnitz and Poling) within the vapour-pressure fit's accuracy.
TEST_F(MartinHouSubstanceTest, AcentricFactor) {
  for (const char* name : {"Ammonia_mh", "R11", "R12", "R134a_mh", "R22_mh", "Propane_mh", "R407C", "R410A",
                           "R404A", "R507A", "R508B", "R141b", "R13", "R14", "R114", "R500", "R502"}) {
    auto o = Fluid(name);
    EXPECT_GE(o->AcentricFactor(), 0) << name;
  }
  EXPECT_NEAR(static_cast<double>(Fluid("R134a_mh")->AcentricFactor()), 0.327, 0.02);
  // A record whose vapour pressure at 0.7 Tc is above 0.1 Pc gives 0.
  MartinHouCoefRecord record = *LoadMartinHouCoefficients(9);
  TMartinHouSubstance odd;
  odd.FluidNumber = 9;
  record[kMhPc] = record[kMhPc] / 100;
  odd.Coefficients = &record;
  EXPECT_EQ(odd.AcentricFactor(), 0);
}

// The trial call checks and computes nothing: the derived slots give -999
// without an error, Fugacity 1.
TEST_F(MartinHouSubstanceTest, TrialCalls) {
  auto r134a = Fluid("R134a_mh");
  r134a->SuppressWarnings = 1;
  ClearCalcError();
  EXPECT_EQ(Call(*r134a, &TSubstanceBase::SpecHeat, kT, 25, kP, 100), ErrorResultValue);
  EXPECT_EQ(Call(*r134a, &TSubstanceBase::Cv, kT, 25, kP, 100), ErrorResultValue);
  EXPECT_EQ(Call(*r134a, &TSubstanceBase::SoundSpeed, kT, 25, kP, 100), ErrorResultValue);
  EXPECT_EQ(Call(*r134a, &TSubstanceBase::VolExpCoef, kT, 25, kP, 100), ErrorResultValue);
  EXPECT_EQ(Call(*r134a, &TSubstanceBase::Fugacity, kT, 25, kP, 100), 1.0L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// The property calls of an equation keep their solved states, as the
// high-accuracy fluids' do: two (P, h) calls of R134a asked in turn (a
// vapour and a compressed liquid, as in dT = T(P, h+1) - T(P, h) over a
// one-unknown search) solve once each, and every repeat publishes the
// numbers of a fresh solve, bit for bit, with the compressed liquid's
// warning again. Outside an equation's call, with other units, and after
// the state caches are cleared, they solve again.
TEST_F(MartinHouSubstanceTest, EquationCallsKeepTheirStates) {
  UseSi(true);
  auto r134a = Fluid("R134a_mh");
  const Extended hVapour = 420;  // kJ/kg at 500 kPa
  // The compressed liquid at 260 K.
  const Extended hLiquid = Call(*r134a, &TSubstanceBase::Enthalpy, kT, 260, kP, 500);
  auto call = [&](Extended h, bool inEquation) {
    std::unique_ptr<TEosStateReuseScope> scope;
    if (inEquation) scope = std::make_unique<TEosStateReuseScope>();
    PropertiesState.UnitConversionEnabled = true;
    return Call(*r134a, &TSubstanceBase::Temperature, kP, 500, kH, h);
  };
  const Extended freshVapour = call(hVapour, false);
  const Extended freshLiquid = call(hLiquid, false);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(PropertiesState.PropertyStateVector[kX], -100);
  const int64_t solves = PropertiesState.MartinHouPairSolveCount;
  EXPECT_EQ(call(hVapour, true), freshVapour);
  EXPECT_EQ(call(hLiquid, true), freshLiquid);
  EXPECT_EQ(PropertiesState.MartinHouPairSolveCount, solves + 2);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(call(hVapour, true), freshVapour);
    ClearWarningsAfter(0);
    EXPECT_EQ(call(hLiquid, true), freshLiquid);
    EXPECT_EQ(PropertiesState.PropertyStateVector[kX], -100);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(WarningLineCount(), 1u);
  }
  EXPECT_EQ(PropertiesState.MartinHouPairSolveCount, solves + 2);

  call(hVapour, false);
  EXPECT_EQ(PropertiesState.MartinHouPairSolveCount, solves + 3);
  ModelState.DocumentSettings.EnergyUnit = 0;  // J: the same numbers are another state
  call(hVapour * 1000, true);
  EXPECT_EQ(PropertiesState.MartinHouPairSolveCount, solves + 4);
  ModelState.DocumentSettings.EnergyUnit = 1;
  InstalledPropertyCaches()->ClearStateCaches();
  EXPECT_EQ(call(hLiquid, true), freshLiquid);
  EXPECT_EQ(PropertiesState.MartinHouPairSolveCount, solves + 5);
}

}  // namespace
}  // namespace voq::martin_hou_substance_test
