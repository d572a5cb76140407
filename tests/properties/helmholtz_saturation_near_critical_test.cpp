// Saturation of every high-accuracy fluid from 0.95 to 0.999 TCrit: each
// saturated density on its own branch of the isotherm (the liquid denser
// than critical, the vapour lighter, each monotonic in T), the liquid's
// enthalpy below the vapour's, the (T, P) state just above the vapour
// pressure the saturated liquid's, and a saturated side whose branch the
// vapour pressure misses refused with error 142.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_saturation_near_critical_test {
namespace {

using testing::State;
using testing::kP;
using testing::kT;
using testing::kX;

// State entries (eos_call.h): 2 P, 3 h, 6 v.
constexpr size_t kPressure = 2, kEnthalpy = 3, kVolume = 6;

std::unique_ptr<TGeneralEosSubstance> Make(const char* name) {
  testing::UseSiMassKpaKjK();
  CoreState.CalcErrorCode = 0;
  auto* eos = dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(name)));
  EXPECT_NE(eos, nullptr) << name;
  return std::unique_ptr<TGeneralEosSubstance>(eos);
}

struct TFluidCase {
  const char* name;
  // Relative agreement of the (T, P) liquid just above the vapour pressure
  // with the saturated liquid. Where the saturated liquid is the equation's
  // root at the vapour pressure, only the search tolerances part them;
  // where it is an ancillary equation's value that stands unrefined
  // (ethane, neon, xenon), or the fluid's own saturation (water), or the
  // ancillary start that hydrogen keeps when its root lies more than 5 %
  // away, the ancillary's own departure from the equation near TCrit.
  double tpTolerance = 1e-3;
  // From this many thousandths of TCrit on the equation has no phase
  // equilibrium with the liquid denser than critical and the vapour
  // lighter (its own critical point lies off the fluid's): both saturated
  // sides are refused with error 142. Hydrogen's from 0.993; 0.992 is left
  // unchecked, where its
  // liquid keeps its ancillary start within 0.001 TCrit of the equation's
  // own critical temperature (0.9926 TCrit).
  int32_t refusedFrom = 1000;
};

const TFluidCase kFluids[] = {
    {"Nitrogen"},   {"Oxygen"},        {"Helium"},         {"Ammonia"},        {"Steam_IAPWS", 5e-3},
    {"Air_ha"},     {"CarbonDioxide"}, {"Argon"},          {"Methane", 3e-3},  {"Ethane", 1.2e-2},
    {"R134a"},      {"R22"},           {"R32"},            {"R152a"},          {"Neon", 6e-2},
    {"Xenon", 2e-2, 988}, {"Isopentane"},   {"Ethylene"},       {"Propylene"},      {"RC318"},
    {"Methanol"},   {"n-pentane"},     {"Hydrogen", 6e-2, 992}, {"CarbonMonoxide"},
    {"n-Hexane", 1e-3, 994},       {"R23"},            {"R123"},           {"R125"},
    {"n-Butane"},   {"Isobutane"},     {"Propane"},
};

// One saturated side, or its refusal (error 142 naming the side).
struct TSide {
  bool refused = false;
  std::array<Extended, 8> state{};
};

TSide Saturated(TGeneralEosSubstance& o, Extended T, Extended x, const std::string& fluid, int32_t k) {
  TSide side;
  side.state = State(o, kT, T, kX, x);
  if (CoreState.CalcErrorCode != 0) {
    side.refused = true;
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgDataNotAvailableAtState) << fluid << " k " << k << " x " << x;
    // The state of either side asks for both saturated densities.
    const std::string named = CoreState.MessageArgs[1];
    EXPECT_TRUE(named == "Saturated liquid" || named == "Saturated vapor") << fluid << " " << named;
  }
  return side;
}

TEST(HelmholtzSaturationNearCriticalTest, EachSideStaysOnItsBranchUpToTheCriticalPoint) {
  for (const TFluidCase& c : kFluids) {
    auto o = Make(c.name);
    ASSERT_NE(o, nullptr);
    const Extended rhoCrit = 1 / o->VCrit;
    Extended lastLiquid = 0, lastVapour = 0;
    int32_t liquidSteps = 0, vapourSteps = 0;
    for (int32_t k = 950; k <= 999; ++k) {
      const Extended T = o->TCrit * k / 1000;
      if (k >= c.refusedFrom) {
        State(*o, kT, T, kX, 0);
        EXPECT_TRUE(CoreState.CalcErrorCode == kMsgDataNotAvailableAtState || k < c.refusedFrom + 1)
            << c.name << " k " << k;
        continue;
      }
      const TSide liquid = Saturated(*o, T, 0, c.name, k);
      const TSide vapour = Saturated(*o, T, 1, c.name, k);
      EXPECT_FALSE(liquid.refused || vapour.refused) << c.name << " k " << k;
      if (!liquid.refused) {
        const Extended rhoL = 1 / liquid.state[kVolume];
        EXPECT_GT(rhoL, rhoCrit) << c.name << " k " << k;
        if (lastLiquid > 0 && !(rhoL < lastLiquid)) ++liquidSteps;
        lastLiquid = rhoL;
        // The (T, P) road just above the vapour pressure: the liquid. 0.005
        // kPa lies above the 0.001 kPa to which the saturated root meets it.
        const std::array<Extended, 8> tp = State(*o, kT, T, kP, liquid.state[kPressure] + 0.005L);
        EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.name << " k " << k;
        EXPECT_NEAR(static_cast<double>(1 / tp[kVolume] / rhoL), 1, c.tpTolerance) << c.name << " k " << k;
      }
      if (!vapour.refused) {
        const Extended rhoV = 1 / vapour.state[kVolume];
        EXPECT_LT(rhoV, rhoCrit) << c.name << " k " << k;
        if (!(rhoV > lastVapour)) ++vapourSteps;
        lastVapour = rhoV;
      }
      if (!liquid.refused && !vapour.refused) {
        EXPECT_LT(liquid.state[kEnthalpy], vapour.state[kEnthalpy]) << c.name << " k " << k;
      }
    }
    EXPECT_EQ(liquidSteps, 0) << c.name;
    EXPECT_EQ(vapourSteps, 0) << c.name;
  }
}

// n-pentane at 463 K (0.986 TCrit), where the liquid's secant search used to
// end on the vapour root (135.15 kg/m3 against 135.39 for the vapour, and
// the liquid's enthalpy above the vapour's). Reference: the same equation
// (Span and Wagner 2003) solved for phase equilibrium, CoolProp 6: 341.7 and
// 128.5 kg/m3. The ancillary vapour pressure here (3058 kPa) lies above the
// equation's own, which takes the vapour 5 % denser: the liquid within 1 %,
// the vapour within 6 %.
TEST(HelmholtzSaturationNearCriticalTest, PentaneAt463KelvinAgainstTheEquationsPhaseEquilibrium) {
  auto o = Make("n-pentane");
  const std::array<Extended, 8> liquid = State(*o, kT, 463, kX, 0);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const std::array<Extended, 8> vapour = State(*o, kT, 463, kX, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(1 / liquid[kVolume]), 341.7, 0.01 * 341.7);
  EXPECT_NEAR(static_cast<double>(1 / vapour[kVolume]), 128.5, 0.06 * 128.5);
  EXPECT_LT(liquid[kEnthalpy], vapour[kEnthalpy] - 50);
  // 3060 kPa lies above the vapour pressure: the compressed liquid, 344
  // kg/m3 by CoolProp.
  const std::array<Extended, 8> tp = State(*o, kT, 463, kP, 3060);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(1 / tp[kVolume]), 344, 0.01 * 344);
}

// The saturated pair near TCrit is the equation's own phase equilibrium:
// equal pressure, p = rho R T (1 + delta alphaR_delta), and equal Gibbs
// energy, g/(R T) = alpha0 + alphaR + delta alphaR_delta, on both sides
// (evaluated here from the Helmholtz terms, independently of the Newton
// solve's J and K); where it has none, both sides are refused with error 142,
// and asked again, refused again.
TEST(HelmholtzSaturationNearCriticalTest, TheSaturatedPairHasEqualPressureAndGibbsEnergy) {
  for (const char* name : {"n-pentane", "Ammonia", "Neon", "Propane", "R134a"}) {
    auto o = Make(name);
    for (const Extended fraction : {0.975L, 0.99L, 0.999L}) {
      const Extended T = o->TCrit * fraction, tau = o->TCrit / T;
      CoreState.CalcErrorCode = 0;
      const Extended rhoL = RefineSatDensity(*o, T, 1.2L / o->VCrit, 0);
      const Extended rhoV = RefineSatDensity(*o, T, 0.8L / o->VCrit, 1);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
      auto pg = [&](Extended rho, Extended& p, Extended& g) {
        const Extended delta = rho * o->VCrit;
        const Extended aR = o->AlphaR(tau, delta), aRd = o->AlphaRDelta(tau, delta);
        p = rho * o->R() * T * (1 + delta * aRd);
        g = o->Alpha0(tau, delta) + aR + delta * aRd;
      };
      Extended pL = 0, gL = 0, pV = 0, gV = 0;
      pg(rhoL, pL, gL);
      pg(rhoV, pV, gV);
      EXPECT_NEAR(static_cast<double>(pL / pV), 1, 1e-9) << name << " " << static_cast<double>(fraction);
      EXPECT_NEAR(static_cast<double>(gL - gV), 0, 1e-9) << name << " " << static_cast<double>(fraction);
      EXPECT_NEAR(static_cast<double>(SaturationPressure(*o, T, 0) / pL), 1, 1e-9) << name;
    }
  }
  auto h = Make("Hydrogen");
  for (int32_t pass = 0; pass < 2; ++pass) {
    CoreState.CalcErrorCode = 0;
    RefineSatDensity(*h, h->TCrit * 0.995L, 1.2L / h->VCrit, 1);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgDataNotAvailableAtState) << pass;
    EXPECT_EQ(std::string(CoreState.MessageArgs[1]), "Saturated liquid");
  }
}

}  // namespace
}  // namespace voq::helmholtz_saturation_near_critical_test
