// n-Butane, isobutane and propane, whose equation data sit in the object:
// the ancillaries at the triple and critical points, the residual part,
// values against published data and the state from every pair.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_mbwr_fluids.h"
#include "properties/helmholtz_second_group.h"
#include "properties/helmholtz_state.h"
#include "properties/substance_factory.h"

namespace voq::mbwr_test {
namespace {

using testing::Call;
using testing::kCp;
using testing::kH;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;
using testing::State;
using testing::UseSiMassKpaKjK;

std::unique_ptr<TInObjectMbwrEos> Fluid(const std::string& name) {
  UseSiMassKpaKjK();
  CoreState.CalcErrorCode = 0;
  TSubstanceBase* o = CreatePropertyObject(FindSubstanceRow(name));
  auto* eos = dynamic_cast<TInObjectMbwrEos*>(o);
  EXPECT_NE(eos, nullptr) << name;
  if (eos == nullptr) delete o;
  return std::unique_ptr<TInObjectMbwrEos>(eos);
}

::testing::AssertionResult Near(Extended got, Extended want, Extended rel) {
  if (std::fabs(got - want) <= rel * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << static_cast<double>(got) << " is not within " << static_cast<double>(rel)
                                       << " of " << static_cast<double>(want);
}

const char* const kFluids[] = {"n-Butane", "Isobutane", "Propane"};

TEST(InObjectMbwrFluidTest, FactoryGivesTheModelsUnderTheirRows) {
  for (const auto& [name, row] : {std::pair{"n-Butane", 54}, std::pair{"Isobutane", 53}, std::pair{"Propane", 52},
                                  std::pair{"R600", 54}, std::pair{"R290", 52}}) {
    auto o = Fluid(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_EQ(o->CatalogRow, row) << name;
    EXPECT_TRUE(SecondGroupModelComplete(*o)) << name;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << name;
  }
}

// At the triple point x = 0 and c = 1: the vapour pressure is Pt, every
// bracket of the liquid ancillary vanishes and the vapour ancillary's S is
// close to 1 (about 0.99998 for n-butane).
TEST(InObjectMbwrFluidTest, AncillariesAtTheTriplePoint) {
  for (const char* name : kFluids) {
    auto o = Fluid(name);
    ASSERT_NE(o, nullptr);
    const Extended Tt = o->TripleTemperature, M = o->MolarMassValue;
    EXPECT_TRUE(Near(o->SatPressure(Tt, 0), 1000 * o->TriplePressure, 1e-15L)) << name;
    EXPECT_TRUE(Near(o->LiquidDensityStart(Tt), M * o->TripleLiquidDensity, 1e-15L)) << name;
    const Extended rhoC = o->CriticalMolarDensity();
    const Extended S =
        std::log(rhoC / (o->VaporDensityStart(Tt) / M)) / std::log(rhoC / o->TripleVaporDensity);
    EXPECT_NEAR(static_cast<double>(S), 1, 2e-3) << name;
    if (std::string(name) == "n-Butane") {
      EXPECT_NEAR(static_cast<double>(S), 0.99998, 1e-5);
    }
  }
}

// At TCrit x = 1 (the A5 term is 0) and both density ancillaries give the
// critical density; the liquid one, whose ln c and 1/c have no value there,
// keeps giving it above TCrit. At T = 0 the vapour pressure is error 4.
TEST(InObjectMbwrFluidTest, AncillariesAtTheCriticalPointAndAtZero) {
  for (const char* name : kFluids) {
    auto o = Fluid(name);
    ASSERT_NE(o, nullptr);
    const Extended Tc = o->TCrit;
    const auto& A = o->VaporPressureCoef;
    EXPECT_TRUE(Near(o->SatPressure(Tc, 0), 1000 * std::exp(std::log(o->TriplePressure) + A[0] + A[1] + A[2] + A[3]),
                     1e-15L))
        << name;
    const Extended rhoC = 1 / o->VCrit;
    for (const Extended T : {Tc, Tc + 10}) {
      EXPECT_TRUE(Near(o->SatLiquidDensity(T), rhoC, 1e-15L)) << name;
      EXPECT_TRUE(Near(o->SatVaporDensity(T), rhoC, 1e-15L)) << name;
    }
    // Just below TCrit the vapour start approaches it (slowly: c^beta'').
    EXPECT_TRUE(Near(o->VaporDensityStart(Tc - 1e-9L), rhoC, 2e-3L)) << name;
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(o->SatPressure(0, 0), -999) << name;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgDivisionByZero) << name;
    CoreState.CalcErrorCode = 0;
    // (T, x) at TCrit: the limit of the saturated states below it, no NaN.
    // Propane's equation has its own critical point 1.3e-9 K above TCrit,
    // where its phases are 1e-5 of the density apart.
    const std::array<Extended, 8> s = State(*o, kT, Tc, kX, 0);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << name;
    for (size_t k = 1; k <= 7; ++k) EXPECT_FALSE(std::isnan(s[k])) << name << " entry " << k;
    EXPECT_TRUE(Near(1 / s[kV], rhoC, 1e-4L)) << name;
  }
}

TEST(InObjectMbwrFluidTest, ResidualPartVanishesAtZeroDensityAndDerivativesAgree) {
  for (const char* name : kFluids) {
    auto o = Fluid(name);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->AlphaR(1.3L, 0), 0) << name;
    for (const auto& [tau, delta] : {std::pair{0.8L, 0.3L}, std::pair{1.5L, 2.5L}, std::pair{1.1L, 1.0L}}) {
      const Extended h = 1e-6L;
      const Extended dDelta = (o->AlphaR(tau, delta + h) - o->AlphaR(tau, delta - h)) / (2 * h);
      const Extended dTau = (o->AlphaR(tau + h, delta) - o->AlphaR(tau - h, delta)) / (2 * h);
      const Extended d0Tau = (o->Alpha0(tau + h, delta) - o->Alpha0(tau - h, delta)) / (2 * h);
      EXPECT_TRUE(Near(o->AlphaRDelta(tau, delta), dDelta, 1e-8L)) << name;
      EXPECT_TRUE(Near(o->AlphaRTau(tau, delta), dTau, 1e-8L)) << name;
      EXPECT_TRUE(Near(o->Alpha0Tau(tau, delta), d0Tau, 1e-8L)) << name;
    }
  }
}

// The one-pass evaluation over the fluid's static tables agrees with the
// slots, which sum the object's own fields; once a field written after
// the object was made differs from the data the tables were laid out from,
// and the object is told, the object's fields count.
TEST(InObjectMbwrFluidTest, OnePassAgreesWithTheSlots) {
  for (const char* name : kFluids) {
    auto o = Fluid(name);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->Tables, nullptr);
    for (const auto& [tau, delta] : {std::pair{0.7L, 0.2L}, std::pair{1.02L, 1.1L}, std::pair{1.8L, 2.6L}}) {
      const TEosDerivatives d = o->Derivatives(tau, delta);
      EXPECT_NEAR(static_cast<double>(d.aR), static_cast<double>(o->AlphaR(tau, delta)), 1e-11) << name;
      EXPECT_NEAR(static_cast<double>(d.aRDelta), static_cast<double>(o->AlphaRDelta(tau, delta)), 1e-11) << name;
      EXPECT_NEAR(static_cast<double>(d.aRTau), static_cast<double>(o->AlphaRTau(tau, delta)), 1e-11) << name;
      EXPECT_NEAR(static_cast<double>(d.a0), static_cast<double>(o->Alpha0(tau, delta)), 1e-11) << name;
      EXPECT_NEAR(static_cast<double>(d.a0Tau), static_cast<double>(o->Alpha0Tau(tau, delta)), 1e-11) << name;
    }
    o->AlphaRCoef[5] *= 2;
    o->EquationFieldsWritten();
    EXPECT_NEAR(static_cast<double>(o->Derivatives(1.1L, 1.2L).aR), static_cast<double>(o->AlphaR(1.1L, 1.2L)), 1e-15)
        << name;
  }
}

// The ancillaries were fitted to the equation of state: at the refined
// saturated densities the Gibbs energies of the two phases agree,
// g/(RT) = alpha0 + alphaR + 1 + delta alphaR_delta, within what the
// ancillary vapour pressure misses the equation's own (up to about 0.6 %,
// so 1e-2 in g/(RT); a wrong residual coefficient moves it far more).
TEST(InObjectMbwrFluidTest, RefinedSaturatedPhasesAreInEquilibrium) {
  for (const char* name : kFluids) {
    auto o = Fluid(name);
    ASSERT_NE(o, nullptr);
    for (const Extended Tr : {0.6L, 0.7L, 0.9L}) {
      const Extended T = Tr * o->TCrit, tau = 1 / Tr;
      auto g = [&](Extended rho) {
        const Extended delta = rho * o->VCrit;
        return o->Alpha0(tau, delta) + o->AlphaR(tau, delta) + 1 + delta * o->AlphaRDelta(tau, delta);
      };
      const Extended rhoL = o->SatLiquidDensity(T), rhoV = o->SatVaporDensity(T);
      EXPECT_GT(rhoL, 1.5L * rhoV) << name;
      EXPECT_NEAR(static_cast<double>(g(rhoL) - g(rhoV)), 0, 1e-2) << name << " " << static_cast<double>(Tr);
    }
  }
}

// Normal boiling temperatures from the vapour-pressure ancillaries (NIST
// Chemistry WebBook): n-butane 272.66 K, isobutane 261.40 K, propane
// 231.04 K; propane's ancillary runs about 0.3 % low in pressure there.
TEST(InObjectMbwrFluidTest, NormalBoilingTemperatures) {
  for (const auto& [name, Tb, tolerance] : {std::tuple{"n-Butane", 272.66L, 0.03L},
                                            std::tuple{"Isobutane", 261.40L, 0.03L},
                                            std::tuple{"Propane", 231.04L, 0.1L}}) {
    auto o = Fluid(name);
    ASSERT_NE(o, nullptr);
    EXPECT_NEAR(static_cast<double>(o->SatTemperature(101.325L, 0)), static_cast<double>(Tb),
                static_cast<double>(tolerance))
        << name;
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

// "R600" and "R290" are the same models as n-butane and propane.
TEST(InObjectMbwrFluidTest, RefrigerantNamesGiveTheSameResults) {
  for (const auto& [refrigerant, fluid] : {std::pair{"R600", "n-Butane"}, std::pair{"R290", "Propane"}}) {
    auto a = Fluid(refrigerant);
    auto b = Fluid(fluid);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->SatPressure(300, 0), b->SatPressure(300, 0));
    EXPECT_EQ(a->SatLiquidDensity(300), b->SatLiquidDensity(300));
    const Extended ha = Call(*a, kH, kT, 350, kP, 500);
    ClearEosStateCache();
    const Extended hb = Call(*b, kH, kT, 350, kP, 500);
    EXPECT_EQ(ha, hb) << refrigerant;
    ClearEosStateCache();
  }
}

struct TPublishedCase {
  const char* fluid;
  int32_t wanted;  // kV: density kg/m3; kCp: kJ/kg-K
  Extended T, P, value, tolerance;
};

// Saturated liquids at the normal boiling points, compressed to 150 kPa
// (+0.01 % in density), from the NIST Chemistry WebBook: n-butane 601.4,
// isobutane 593.8 and propane 580.9 kg/m3. Their equations are later ones
// than the MBWR equations here: 0.5 %.
// Ideal-gas heat capacities at 298.15 K (TRC Thermodynamic Tables,
// Hydrocarbons; Chao, Wilhoit and Hall, Thermochim. Acta 6:45 (1973)):
// n-butane 98.49, isobutane 96.65 and propane 73.60 J/mol-K, at 1 kPa
// (the residual part adds less than 0.2 %): 1 %.
// At 0.1 kPa and 400 K each is an ideal gas within 1e-4.
const TPublishedCase kPublished[] = {
    {"n-Butane", kV, 272.66L, 150, 601.4L, 5e-3L},
    {"Isobutane", kV, 261.40L, 150, 593.8L, 5e-3L},
    {"Propane", kV, 231.04L, 150, 580.9L, 5e-3L},
    {"n-Butane", kCp, 298.15L, 1, 98.49L / 58.125L, 1e-2L},
    {"Isobutane", kCp, 298.15L, 1, 96.65L / 58.125L, 1e-2L},
    {"Propane", kCp, 298.15L, 1, 73.60L / 44.098L, 1e-2L},
    {"n-Butane", kV, 400, 0.1L, 0.1L * 58.125L / (8.31434L * 400), 1e-4L},
    {"Isobutane", kV, 400, 0.1L, 0.1L * 58.125L / (8.31434L * 400), 1e-4L},
    {"Propane", kV, 400, 0.1L, 0.1L * 44.098L / (8.31434L * 400), 1e-4L},
};

TEST(InObjectMbwrFluidTest, AgreesWithPublishedValues) {
  for (const TPublishedCase& c : kPublished) {
    auto o = Fluid(c.fluid);
    ASSERT_NE(o, nullptr);
    ClearEosStateCache();
    CoreState.CalcErrorCode = 0;
    Extended got = Call(*o, c.wanted, kT, c.T, kP, c.P);
    if (c.wanted == kV) got = 1 / got;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.fluid;
    EXPECT_TRUE(Near(got, c.value, c.tolerance)) << c.fluid << " " << static_cast<double>(c.T);
  }
  ClearEosStateCache();
}

// ---- Every pair ------------------------------------------------------------------

using TMbwrGridPoint = testing::TPairGridPoint;

// Compressed liquid (just denser than the saturated liquid of its
// temperature, below the critical pressure), two-phase, vapour and
// supercritical states. Critical points: n-butane 425.16 K, 227.8 kg/m3;
// isobutane 407.85 K, 224.4; propane 369.85 K, 220.5.
const TMbwrGridPoint kMbwrGrid[] = {
    {"n-Butane", "liquid 250 K", 250, 626, false},         {"n-Butane", "liquid 350 K", 350, 506, false},
    {"n-Butane", "two-phase 300 K", 300, 50, true},        {"n-Butane", "vapour 350 K", 350, 10, false},
    {"n-Butane", "supercritical 450 K", 450, 250, false},  {"n-Butane", "supercritical 500 K", 500, 30, false},
    {"Isobutane", "liquid 250 K", 250, 607.5L, false},     {"Isobutane", "liquid 350 K", 350, 476.5L, false},
    {"Isobutane", "two-phase 300 K", 300, 50, true},       {"Isobutane", "vapour 350 K", 350, 15, false},
    {"Isobutane", "supercritical 430 K", 430, 250, false}, {"Isobutane", "supercritical 500 K", 500, 30, false},
    {"Propane", "liquid 250 K", 250, 560, false},          {"Propane", "liquid 300 K", 300, 490.5L, false},
    {"Propane", "two-phase 270 K", 270, 50, true},         {"Propane", "vapour 300 K", 300, 10, false},
    {"Propane", "supercritical 400 K", 400, 250, false},   {"Propane", "supercritical 500 K", 500, 30, false},
};

TEST(InObjectMbwrFluidTest, EveryPairSolvesBackToTheStateItCameFrom) {
  for (const TMbwrGridPoint& g : kMbwrGrid) {
    auto o = Fluid(g.fluid);
    ASSERT_NE(o, nullptr);
    testing::ExpectEveryPairSolvesBack(*o, g);
  }
  ClearEosStateCache();
}

}  // namespace
}  // namespace voq::mbwr_test
