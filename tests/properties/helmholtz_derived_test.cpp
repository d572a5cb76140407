// Derived properties of the high-accuracy fluids by differences of solved
// states, on nitrogen: cp, cv, the speed of sound, the volume expansion
// coefficient and the fugacity; and those of every family with a density
// search asked by (T, P) and by the (T, v) of the answer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/substance_base.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_nitrogen.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_derived_test {
namespace {

constexpr int32_t kNitrogenRow = 28;
constexpr int32_t kT = 1, kP = 2, kV = 6, kX = 7;

enum class Slot { SpecHeat, Cv, SoundSpeed, VolExpCoef, Fugacity, Enthalpy, IntEnergy };

void UseSi() {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
}

// English units: R, psia, Btu/lbm.
void UseEnglish() {
  ModelState.DocumentSettings.UnitSystem = 1;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 0;
}

class NitrogenDerivedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSi();
    CoreState.CalcErrorCode = 0;
    n2.reset(dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(kNitrogenRow)));
    ASSERT_NE(n2, nullptr);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
  }

  Extended Call(Slot slot, int32_t k1, Extended v1, int32_t k2, Extended v2) {
    PropertiesState.UnitConversionEnabled = true;
    n2->ArgCount = 2;
    n2->ArgKind[1] = k1;
    n2->ArgKind[2] = k2;
    a.Value[1] = v1;
    a.Value[2] = v2;
    switch (slot) {
      case Slot::SpecHeat: return n2->SpecHeat(a);
      case Slot::Cv: return n2->Cv(a);
      case Slot::SoundSpeed: return n2->SoundSpeed(a);
      case Slot::VolExpCoef: return n2->VolExpCoef(a);
      case Slot::Fugacity: return n2->Fugacity(a);
      case Slot::Enthalpy: return n2->Enthalpy(a);
      default: return n2->IntEnergy(a);
    }
  }

  std::unique_ptr<TGeneralEosSubstance> n2;
  TPropertyArgumentRecord a;
};

// NIST Chemistry WebBook, Thermophysical Properties of Fluid Systems,
// nitrogen (Span et al. 2000) at 300 K and 0.1 MPa: cp 1.0413 kJ/kg-K,
// speed of sound 353.16 m/s. Within 0.5 %.
TEST_F(NitrogenDerivedTest, GasAt300KAnd100KpaMatchesPublishedValues) {
  const Extended cp = Call(Slot::SpecHeat, kT, 300, kP, 100);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(cp), 1.0413, 1.0413 * 0.005);
  const Extended c = Call(Slot::SoundSpeed, kT, 300, kP, 100);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(c), 353.16, 353.16 * 0.005);
  // Nearly ideal: cp - cv is the gas constant 8.31451/28.0134 kJ/kg-K, and
  // beta is 1/T, within 0.5 % (hand calculation).
  const Extended cv = Call(Slot::Cv, kT, 300, kP, 100);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(cp - cv), 8.31451 / 28.0134, 0.005 * 8.31451 / 28.0134);
  const Extended beta = Call(Slot::VolExpCoef, kT, 300, kP, 100);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(beta), 1.0 / 300, 0.005 / 300);
  // The caller's arguments and the asked-for state survive the neighbours.
  EXPECT_EQ(a.Value[1], 300);
  EXPECT_EQ(a.Value[2], 100);
  EXPECT_EQ(n2->ArgKind[1], kT);
  EXPECT_EQ(n2->ArgKind[2], kP);
  EXPECT_EQ(PropertiesState.EosStateCache[1], 300);
  EXPECT_NEAR(static_cast<double>(PropertiesState.EosStateCache[2]), 100, 1e-9);
}

// The same state in an English document: 300 K = 540 R, 100 kPa =
// 14.50377 psia; cp in Btu/lbm-R (1 kJ/kg-K = 1/4.1868) and c in ft/s.
TEST_F(NitrogenDerivedTest, EnglishDocumentGivesTheSameValuesConverted) {
  const Extended cpSi = Call(Slot::SpecHeat, kT, 300, kP, 100);
  const Extended cSi = Call(Slot::SoundSpeed, kT, 300, kP, 100);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  UseEnglish();
  ClearEosStateCache();
  const Extended psia = 100 / 6.894757L;
  const Extended cpEn = Call(Slot::SpecHeat, kT, 540, kP, psia);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const Extended cEn = Call(Slot::SoundSpeed, kT, 540, kP, psia);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(cpEn * 4.1868L), static_cast<double>(cpSi), 2e-4 * static_cast<double>(cpSi));
  EXPECT_NEAR(static_cast<double>(cEn * 0.3048L), static_cast<double>(cSi), 2e-4 * static_cast<double>(cSi));
}

// Saturated liquid at the normal boiling point 77.355 K: cp 2.0415 kJ/kg-K
// (NIST Chemistry WebBook, saturation table of nitrogen), within 1 %. Each
// end's cp is the limit of the states just inside its phase (2 f(1e-7) -
// f(2e-7) of the states at 1 + 1e-7 and 1 + 2e-7 times the vapour
// pressure, above it for the liquid, below for the vapour), not that of
// the state 1 % inside, which the differences of old took (5.5e-6 and
// 0.6 % away here, 39 % at 0.99 TCrit).
TEST_F(NitrogenDerivedTest, SaturatedEndsAreTheLimitFromInsideTheirPhase) {
  for (const Extended x : {0.0L, 1.0L}) {
    const Extended cpEnd = Call(Slot::SpecHeat, kT, 77.355L, kX, x);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(PropertiesState.EosStateCache[7], x);  // the caller's state is back
    const Extended psat = PropertiesState.EosStateCache[2];
    const Extended side = x == 0 ? 1 : -1;
    const Extended near = Call(Slot::SpecHeat, kT, 77.355L, kP, psat * (1 + side * 1e-7L));
    const Extended far = Call(Slot::SpecHeat, kT, 77.355L, kP, psat * (1 + side * 2e-7L));
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(static_cast<double>(cpEnd), static_cast<double>(2 * near - far), 1e-6 * static_cast<double>(cpEnd));
    if (x == 0) {
      EXPECT_NEAR(static_cast<double>(cpEnd), 2.0415, 0.01 * 2.0415);
    }
  }
}

TEST_F(NitrogenDerivedTest, TwoPhaseStatesAreRefusedByName) {
  struct Case {
    Slot slot;
    const char* name;
    Extended result;
  };
  const Case cases[] = {
      {Slot::SpecHeat, "SpecHeat", -1},
      {Slot::Cv, "Cv", -1},
      {Slot::VolExpCoef, "VolExpCoef", -1},
      {Slot::SoundSpeed, "SoundSpeed", -1},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    const Extended r = Call(c.slot, kT, 77.355L, kX, 0.5L);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined) << c.name;
    EXPECT_EQ(CoreState.MessageArgs[1], c.name);
    EXPECT_EQ(CoreState.MessageArgs[2], "0.5") << c.name;
    EXPECT_EQ(r, c.result) << c.name;
  }
}

// Near the critical point (126.192 K) cv is the equation's own at the
// state's volume: the central difference of u over +-0.01 K at that volume
// (each u explicit in T and v, no search), whose truncation (0.01 K)^2/6
// times d2cv/dT2 and rounding stay below 1e-8 kJ/kg-K, agrees within 1e-6.
TEST_F(NitrogenDerivedTest, CvNearTheCriticalPointIsTheEquationsOwn) {
  const Extended v = 1 / 313.3L;
  const Extended cv = Call(Slot::Cv, kT, 130, kV, v);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const Extended uUp = Call(Slot::IntEnergy, kT, 130.01L, kV, v);
  const Extended uDown = Call(Slot::IntEnergy, kT, 129.99L, kV, v);
  EXPECT_NEAR(static_cast<double>(cv), static_cast<double>((uUp - uDown) / 0.02L), 1e-6);
}

// At low pressure the fugacity is the pressure: 1 kPa at 300 K within
// 0.01 % (the second virial coefficient makes it 1 - 2e-6).
TEST_F(NitrogenDerivedTest, FugacityAtLowPressureIsThePressure) {
  const Extended f = Call(Slot::Fugacity, kT, 300, kP, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(f), 1.0, 1e-4);
}

TEST_F(NitrogenDerivedTest, FailedSolveReturnsTheSlotsMarker) {
  // 10 K is below the equation's range: error 137.
  const Slot slots[] = {Slot::SpecHeat, Slot::VolExpCoef, Slot::Fugacity};
  const Extended results[] = {-1, -1, -999};
  for (size_t i = 0; i < 3; ++i) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(Call(slots[i], kT, 10, kP, 100), results[i]);
    EXPECT_GT(CoreState.CalcErrorCode, 0);
  }
}

}  // namespace
}  // namespace voq::helmholtz_derived_test

namespace voq::helmholtz_derived_test {
namespace {

class NitrogenSurfaceTensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ModelState.DocumentSettings.AbsoluteTemperature = 1;
    ModelState.DocumentSettings.PressureUnit = 0;
    CoreState.CalcErrorCode = 0;
    n2.reset(dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(28)));
    ASSERT_NE(n2, nullptr);
  }
  Extended Sigma(int32_t count, int32_t k1, Extended v1, int32_t k2 = 0, Extended v2 = 0) {
    PropertiesState.UnitConversionEnabled = true;
    CoreState.CalcErrorCode = 0;
    n2->ArgCount = count;
    n2->ArgKind[1] = k1;
    n2->ArgKind[2] = k2;
    TPropertyArgumentRecord a;
    a.Value[1] = v1;
    a.Value[2] = v2;
    return n2->SurfaceTension(a);
  }
  std::unique_ptr<TGeneralEosSubstance> n2;
};

// sigma = 0.029107 (1 - T/126.192)^1.2572 N/m (Lemmon and Penoncello's
// nitrogen fit, as in the NIST WebBook): 0.008824 N/m at the normal boiling
// point 77.355 K (hand calculation).
TEST_F(NitrogenSurfaceTensionTest, ValueRangeAndUnits) {
  EXPECT_NEAR(static_cast<double>(Sigma(1, 1, 77.355L)), 0.008824, 5e-7);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  for (Extended T : {64.0L, 125.0L}) {
    EXPECT_GT(Sigma(1, 1, T), 0) << static_cast<double>(T);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
  EXPECT_EQ(Sigma(1, 1, 63.9L), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
  EXPECT_EQ(CoreState.MessageArgs[1], "64 K < T < 125 K");
  EXPECT_EQ(CoreState.MessageArgs[2], "63.9 K");
  // With a range reaching the critical temperature, sigma vanishes there.
  n2->SigmaTMax = 130;
  EXPECT_EQ(Sigma(1, 1, n2->TCrit), 0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // English: T in R, sigma in lbf/ft (0.06852176 lbf/ft per N/m).
  ModelState.DocumentSettings.UnitSystem = 1;
  EXPECT_NEAR(static_cast<double>(Sigma(1, 1, 77.355L * 1.8L)), 0.008824 * 0.06852176, 5e-7 * 0.06852176);
}

TEST_F(NitrogenSurfaceTensionTest, RefusedCalls) {
  EXPECT_EQ(Sigma(1, 2, 100), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureOnlyArgument);
  EXPECT_EQ(CoreState.MessageArgs[1], "SurfaceTension");
  EXPECT_EQ(Sigma(2, 1, 300, 2, 100), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureOnlyArgument);
  n2->SigmaTMin = -1;
  EXPECT_EQ(Sigma(1, 1, 77.355L), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSubstanceDataUnavailable);
  EXPECT_EQ(CoreState.MessageArgs[1], "Surface tension");
}

// A (T, P) answer's derived properties are those of the state it reports:
// asked again by (T, v) at the volume it gave, every family with a density
// search answers cp, the speed of sound and the expansion coefficient alike.
// Every model takes them from its equation at the (T, v) the state reports,
// which both calls convert from the document's units alike: the same point,
// the same bits but for the last digits of that conversion (1e-19 of v,
// times a sensitivity of the properties to v far below 1e3), hence 1e-15
// (differences of solved neighbours agreed to some 3e-9 only: each search's
// last digits entered the quotient). Compressed states from 0.62 to 0.97 Tc
// at 1.5 Pc.
TEST(DerivedAtTheReportedStateTest, ATpAnswersDerivedPropertiesAreThoseOfItsOwnVolume) {
  UseSi();
  using TSlot = Extended (TSubstanceBase::*)(TPropertyArgumentRecord&);
  const struct {
    const char* name;
    TSlot slot;
  } slots[] = {{"SpecHeat", &TSubstanceBase::SpecHeat},
               {"SoundSpeed", &TSubstanceBase::SoundSpeed},
               {"VolExpCoef", &TSubstanceBase::VolExpCoef}};
  const struct {
    const char* fluid;
    Extended tolerance;
  } fluids[] = {{"Steam_IAPWS", 1e-15L}, {"Steam_NBS", 1e-15L}, {"Nitrogen", 1e-15L}, {"R134a", 1e-15L},
                {"n-pentane", 1e-15L},   {"Methanol", 1e-15L}, {"Hydrogen", 1e-15L}, {"Ammonia", 1e-15L},
                {"Xenon", 1e-15L},       {"Propane", 1e-15L}};
  for (const auto& [fluid, tolerance] : fluids) {
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow(fluid)));
    ASSERT_NE(o, nullptr) << fluid;
    o->SuppressWarnings = 0;
    o->ArgCount = 2;
    auto call = [&](TSlot slot, int32_t k2, Extended T, Extended value2) {
      PropertiesState.UnitConversionEnabled = true;
      o->ArgKind[1] = kT;
      o->ArgKind[2] = k2;
      TPropertyArgumentRecord args;
      args.Value[1] = T;
      args.Value[2] = value2;
      return (o.get()->*slot)(args);
    };
    const Extended tCrit = o->T_crit(), pCrit = o->P_crit();
    for (int k = 0; k < 6; ++k) {
      const Extended T = tCrit * (0.62L + 0.07L * k), P = 1.5L * pCrit;
      CoreState.CalcErrorCode = 0;
      const Extended v = call(&TSubstanceBase::Volume, kP, T, P);
      for (const auto& s : slots) {
        SCOPED_TRACE(::testing::Message() << fluid << " " << s.name << " " << static_cast<double>(T) << " K");
        const Extended byPressure = call(s.slot, kP, T, P);
        const Extended byVolume = call(s.slot, kV, T, v);
        EXPECT_EQ(CoreState.CalcErrorCode, 0);
        EXPECT_LT(std::fabs(byPressure / byVolume - 1), tolerance);
      }
    }
  }
  CoreState.CalcErrorCode = 0;
}

// The second-derivative formulas every high-accuracy fluid's cv, cp, speed
// of sound and expansion coefficient come from, on the water model's
// derivatives: IAPWS R6-95(2018), table 7 (computer-program verification),
// cv and w at given T and rho to the nine digits printed there (5e-9), once
// the constant set's gas constant is scaled out (cv is R()/0.46151805 times
// the release's, w^2 likewise); hence 1e-8. beta is checked through
// cp - cv = T beta^2 (dP/drho)_T (a thermodynamic identity), with
// (dP/drho)_T = w^2 cv/cp, within the rounding of the sums (1e-12).
TEST(DerivedAtTheReportedStateTest, SecondDerivativeFormulasReproduceTheReleaseTable) {
  UseSi();
  std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow("Steam_IAPWS")));
  auto* water = dynamic_cast<TGeneralEosSubstance*>(o.get());
  ASSERT_NE(water, nullptr);
  const struct {
    Extended T, rho, cv, w;
  } release[] = {
      {300, 996.556L, 4.13018112L, 1501.51914L},  {300, 1005.308L, 4.06798347L, 1534.92501L},
      {300, 1188.202L, 3.46135580L, 2443.57992L}, {500, 0.435L, 1.50817541L, 548.314253L},
      {500, 4.532L, 1.66991025L, 535.739001L},    {500, 838.025L, 3.22106219L, 1271.28441L},
      {500, 1084.564L, 3.07437693L, 2412.00877L}, {647, 358, 6.18315728L, 252.145078L},
      {900, 0.241L, 1.75890657L, 724.027147L},    {900, 52.615L, 1.93510526L, 698.445674L},
      {900, 870.769L, 2.66422350L, 2019.33608L},
  };
  const Extended scale = 0.46151805L / water->R();
  for (const auto& r : release) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(r.T) << " K " << static_cast<double>(r.rho) << " kg/m3");
    const TEosPointDerived d = water->DerivedAtPoint(r.T, 1 / r.rho);
    EXPECT_LT(std::fabs(d.cv * scale / r.cv - 1), 1e-8L);
    EXPECT_LT(std::fabs(std::sqrt(d.soundSquare * scale) / r.w - 1), 1e-8L);
    const Extended dPdRho = d.soundSquare / 1000 * d.cv / d.cp;  // kPa per kg/m3
    EXPECT_LT(std::fabs((d.cp - d.cv) / (r.T * d.beta * d.beta * dPdRho) - 1), 1e-12L);
  }
}

}  // namespace
}  // namespace voq::helmholtz_derived_test
