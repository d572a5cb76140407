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
};

const TFluidCase kFluids[] = {
    {"Nitrogen"},   {"Oxygen"},        {"Helium"},         {"Ammonia"},        {"Steam_IAPWS", 5e-3},
    {"Air_ha"},     {"CarbonDioxide"}, {"Argon"},          {"Methane", 3e-3},  {"Ethane", 1.2e-2},
    {"R134a"},      {"R22"},           {"R32"},            {"R152a"},          {"Neon", 6e-2},
    {"Xenon", 2e-2}, {"Isopentane"},   {"Ethylene"},       {"Propylene"},      {"RC318"},
    {"Methanol"},   {"n-pentane"},     {"Hydrogen", 6e-2}, {"CarbonMonoxide"},
    {"n-Hexane"},       {"R23"},            {"R123"},           {"R125"},
    {"n-Butane"},   {"Isobutane"},     {"Propane"},
};

// Below this fraction of TCrit every fluid's vapour pressure meets both
// branches of its isotherm: no saturated state is refused.
constexpr int32_t kFirstRefusal = 975;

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
    EXPECT_GE(k, kFirstRefusal) << fluid << " x " << x;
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
      const TSide liquid = Saturated(*o, T, 0, c.name, k);
      const TSide vapour = Saturated(*o, T, 1, c.name, k);
      if (!liquid.refused) {
        const Extended rhoL = 1 / liquid.state[kVolume];
        EXPECT_GT(rhoL, rhoCrit) << c.name << " k " << k;
        if (lastLiquid > 0 && !(rhoL < lastLiquid)) ++liquidSteps;
        lastLiquid = rhoL;
        // The (T, P) road just above the vapour pressure: the liquid. 0.005
        // kPa lies above the 0.001 kPa to which the saturated root meets it.
        const std::array<Extended, 8> tp = State(*o, kT, T, kP, liquid.state[kPressure] + 0.005L);
        if (CoreState.CalcErrorCode != 0) {
          EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence) << c.name << " k " << k;
          EXPECT_GE(k, kFirstRefusal) << c.name;
        } else {
          EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.name << " k " << k;
          EXPECT_NEAR(static_cast<double>(1 / tp[kVolume] / rhoL), 1, c.tpTolerance) << c.name << " k " << k;
        }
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
    EXPECT_LE(liquidSteps, 1) << c.name;
    EXPECT_LE(vapourSteps, 1) << c.name;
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

// Where the vapour pressure misses a branch of the isotherm (n-pentane's
// liquid at 0.999 TCrit: the pressure stays above the vapour pressure at
// every density past the vapour's root) the ancillary start density stands
// when it lies on its side of the critical density, and the (T, P) state
// just above the vapour pressure, which has no liquid root, is refused
// with error 210 rather than given the vapour's root. A start on the wrong
// side is refused with error 142, and asked again, refused again.
TEST(HelmholtzSaturationNearCriticalTest, ASideWithoutARootOnItsBranch) {
  auto o = Make("n-pentane");
  const Extended T = o->TCrit * 0.999L;
  const Extended rhoCrit = 1 / o->VCrit;
  const std::array<Extended, 8> liquid = State(*o, kT, T, kX, 0);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(1 / liquid[kVolume], rhoCrit);
  State(*o, kT, T, kP, liquid[kPressure] + 0.005L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
  for (int32_t pass = 0; pass < 2; ++pass) {
    CoreState.CalcErrorCode = 0;
    RefineSatDensity(*o, T, 0.9L * rhoCrit, 0);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgDataNotAvailableAtState) << pass;
    EXPECT_EQ(std::string(CoreState.MessageArgs[1]), "Saturated liquid");
  }
  // The vapour's branch does meet the vapour pressure: from a start on the
  // liquid side the walk finds its root, lighter than critical.
  CoreState.CalcErrorCode = 0;
  const Extended rhoV = RefineSatDensity(*o, T, 1.1L * rhoCrit, 1);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_LT(rhoV, rhoCrit);
  EXPECT_NEAR(static_cast<double>(rhoV), static_cast<double>(o->SatVaporDensity(T)), 0.01);
}

}  // namespace
}  // namespace voq::helmholtz_saturation_near_critical_test
