// Saturation of every high-accuracy fluid from 0.95 to 0.999 TCrit: each
// saturated density on its own branch of the isotherm (the liquid denser
// than critical, the vapour lighter, each monotonic in T), the liquid's
// enthalpy below the vapour's, the (T, P) state just above the vapour
// pressure the saturated liquid's, and where the equation has no phase
// equilibrium the saturated states refused with error 142 while the (T, P)
// states there answer.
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
#include "properties/properties_state.h"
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
  // root at the vapour pressure, only the search tolerances part them.
  // Water takes its saturated densities from its own auxiliary equations:
  // there the agreement is those equations' own departure from the
  // equation of state near TCrit (measured 0.3 %).
  double tpTolerance = 1e-3;
  // From this many thousandths of TCrit on the equation itself has no
  // phase equilibrium with the liquid denser than the fluid's critical
  // density and the vapour lighter, and both saturated sides are refused
  // with error 142 (its (T, P) states still answer):
  // - hydrogen (Leachman et al.): the equation's own critical point lies
  //   at 0.9924 TCrit, above it its isotherms have no loop at all;
  // - n-hexane: its equation's critical point lies at 0.9966 TCrit and
  //   0.82 times the fluid's critical density, and from 0.994 TCrit its
  //   coexisting liquid is lighter than the fluid's critical density.
  // (Xenon was refused from 0.988 TCrit while its phases' Gibbs energies
  // left out the terms its ideal part adds in the dense cold region.)
  int32_t refusedFrom = 1000;
};

const TFluidCase kFluids[] = {
    {"Nitrogen"},       {"Oxygen"},        {"Helium"},         {"Ammonia"},     {"Steam_IAPWS", 4e-3},
    {"Air_ha"},         {"CarbonDioxide"}, {"Argon"},          {"Methane"},     {"Ethane"},
    {"R134a"},          {"R22"},           {"R32"},            {"R152a"},       {"Neon"},
    {"Xenon"},          {"Isopentane"},    {"Ethylene"},       {"Propylene"},   {"RC318"},
    {"Methanol"},       {"n-pentane"},     {"Hydrogen", 1e-3, 993},       {"CarbonMonoxide"},
    {"n-Hexane", 1e-3, 994}, {"R23"},      {"R123"},           {"R125"},
    {"n-Butane"},       {"Isobutane"},     {"Propane"},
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
        for (const Extended x : {0.0L, 1.0L}) {
          State(*o, kT, T, kX, x);
          EXPECT_EQ(CoreState.CalcErrorCode, kMsgDataNotAvailableAtState) << c.name << " k " << k << " x " << x;
        }
        // A state of one phase needs no saturated one: 2 % either side of
        // the ancillary vapour pressure, the (T, P) road answers.
        for (const Extended f : {0.98L, 1.02L}) {
          CoreState.CalcErrorCode = 0;
          const Extended P = f * o->SatPressure(T, 0);
          const std::array<Extended, 8> tp = State(*o, kT, T, kP, P);
          EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.name << " k " << k << " P " << double(P);
          EXPECT_GT(tp[kVolume], 0) << c.name << " k " << k;
        }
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

// A microkelvin below TCrit: where the equation's two phases reach TCrit,
// both saturated states answer, at the critical pressure (each fluid's
// published PCrit, within 1e-3: R134a's equation and ancillary meet TCrit
// 0.06 % below its 4059.28 kPa) with the liquid denser and lower in entropy
// than the vapour; where its critical point lies below TCrit (R123's 3.3e-4
// K, ethylene's 0.025 K below: its isotherms have no loop there) both are
// refused with error 142.
TEST(HelmholtzSaturationNearCriticalTest, SaturatedStatesAMicrokelvinBelowTCrit) {
  for (const char* name : {"n-Butane", "Isobutane", "Propane", "Propylene", "Nitrogen", "R134a", "CarbonDioxide"}) {
    auto o = Make(name);
    const Extended T = o->TCrit - 1e-6L;
    const std::array<Extended, 8> liquid = State(*o, kT, T, kX, 0);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
    const std::array<Extended, 8> vapour = State(*o, kT, T, kX, 1);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
    EXPECT_NEAR(static_cast<double>(liquid[kPressure] / o->PCrit), 1, 1e-3) << name;
    EXPECT_NEAR(static_cast<double>(vapour[kPressure] / o->PCrit), 1, 1e-3) << name;
    EXPECT_LT(liquid[kVolume], vapour[kVolume]) << name;
    EXPECT_LT(liquid[testing::kS], vapour[testing::kS]) << name;
  }
  for (const char* name : {"R123", "Ethylene"}) {
    auto o = Make(name);
    for (const Extended x : {0.0L, 1.0L}) {
      State(*o, kT, o->TCrit - 1e-6L, kX, x);
      EXPECT_EQ(CoreState.CalcErrorCode, kMsgDataNotAvailableAtState) << name << " " << static_cast<double>(x);
    }
  }
}

// The saturated states of TCrit are the limit of those below it, for every
// high-accuracy fluid. Where an equation's own critical point lies above
// TCrit, (T, x) at TCrit gave that point's own density and pressure: R23's
// liquid stepped from 0.868 to 1 times the critical volume and its vapour
// from 1.215 in the last microkelvin, Air_ha's vapour from 1.266, helium's,
// carbon monoxide's, ammonia's, R134a's and oxygen's by 7-11 %, and the
// vapour pressure fell. Now each side's P at TCrit lies within 1e-3 of the
// one a microkelvin below, and its v too, up to the gap that the
// coexisting phases still have there by the critical scaling law,
// (rho_L - rho_V)/(2 rho_c) = B (1 - T/Tc)^beta with beta = 0.325 and B
// about 1.5 to 2 (Sengers and Levelt Sengers, Annu. Rev. Phys. Chem. 37
// (1986) 189): carbon dioxide's equation meets TCrit itself, and its sides
// a microkelvin below lie 0.2 % from the critical volume. Where the
// equation has no phase equilibrium a microkelvin below TCrit (its own
// critical point lies below: R123, ethylene, hydrogen, n-hexane) that side
// is refused with error 142 and TCrit answers with the critical point.
TEST(HelmholtzSaturationNearCriticalTest, SaturatedStatesAtTCritAreTheLimitFromBelow) {
  testing::UseSiMassKpaKjK();
  int fluids = 0;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    if (PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Kind != -2) continue;
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(row));
    auto* o = dynamic_cast<TGeneralEosSubstance*>(base.get());
    if (o == nullptr) continue;
    ++fluids;
    const std::string name = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Name;
    const Extended gap = 2 * 2 * std::pow(1e-6L / o->TCrit, 0.325L);
    for (const Extended x : {0.0L, 1.0L}) {
      const std::string at = name + " x = " + std::to_string(static_cast<double>(x));
      const std::array<Extended, 8> below = State(*o, kT, o->TCrit - 1e-6L, kX, x);
      const int32_t belowError = CoreState.CalcErrorCode;
      const std::array<Extended, 8> top = State(*o, kT, o->TCrit, kX, x);
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << at;
      CoreState.CalcErrorCode = 0;
      if (belowError != 0) {
        EXPECT_EQ(belowError, kMsgDataNotAvailableAtState) << at;
        continue;
      }
      EXPECT_NEAR(static_cast<double>(top[kPressure] / below[kPressure]), 1, 1e-3) << at;
      EXPECT_NEAR(static_cast<double>(top[kVolume] / below[kVolume]), 1, static_cast<double>(1e-3L + gap)) << at;
    }
  }
  EXPECT_GE(fluids, 30);
}

// The saturated liquid and vapour a microkelvin's pressure below PCrit:
// the saturation temperature rises with the pressure up to TCrit, so the
// state at PCrit - 1e-6 kPa lies no lower than the one at PCrit - 1e-3 kPa,
// within a millikelvin below TCrit, its enthalpy between the liquid's and
// the vapour's there (dP/dT near 100 kPa/K puts it within 1e-5 K).
// Propane's lay 0.33 K below TCrit (its pressure lies above the equation's
// at 1e-9 below TCrit, where the bracketed search starts no more).
TEST(HelmholtzSaturationNearCriticalTest, SaturatedStatesJustBelowPCrit) {
  for (const char* name : {"n-Butane", "Isobutane", "Propane", "Propylene", "Nitrogen"}) {
    auto o = Make(name);
    for (const Extended x : {0.0L, 1.0L}) {
      const std::string at = std::string(name) + " x = " + std::to_string(static_cast<double>(x));
      const std::array<Extended, 8> lower = State(*o, kP, o->PCrit - 1e-3L, kX, x);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
      const std::array<Extended, 8> upper = State(*o, kP, o->PCrit - 1e-6L, kX, x);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
      EXPECT_GE(upper[testing::kT], lower[testing::kT]) << at;
      EXPECT_LE(upper[testing::kT], o->TCrit) << at;
      EXPECT_GT(upper[testing::kT], o->TCrit - 1e-3L) << at;
      if (x == 0) {
        EXPECT_GE(upper[kEnthalpy], lower[kEnthalpy]) << at;
      } else {
        EXPECT_LE(upper[kEnthalpy], lower[kEnthalpy]) << at;
      }
    }
  }
}

// Where the equation's own critical point lies above TCrit its saturation
// line ends at TCrit below PCrit (the pressure of its phase equilibrium
// there): a pressure above that has no saturated state, and (P, x) says so
// (error 142 naming the side) instead of giving the state at the top of
// the line with the pressure asked for, which its own saturation pressure
// contradicts (R23 at 0.998 PCrit: the top's liquid at 0.9968 PCrit). A
// pressure just below the top's answers with a state whose own saturation
// pressure is the one asked for. Tops measured here: R23 0.99676 PCrit,
// helium 0.99522, carbon monoxide 0.99769, R134a 0.99940. (Oxygen's top,
// 0.99997 PCrit, lies within the band of 1e-4 of the pressure and 0.1 kPa
// in which a (T, P) state counts as on the line: up to PCrit its states
// are the top's.)
TEST(HelmholtzSaturationNearCriticalTest, PressuresAboveTheTopOfTheLineHaveNoSaturatedState) {
  for (const char* name : {"R23", "Helium", "CarbonMonoxide", "R134a"}) {
    auto o = Make(name);
    const Extended pTop = State(*o, kT, o->TCrit, kX, 0)[kPressure];
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
    ASSERT_LT(pTop, o->PCrit) << name;
    for (const Extended x : {0.0L, 0.5L, 1.0L}) {
      const std::string at = std::string(name) + " x = " + std::to_string(static_cast<double>(x));
      for (const Extended P : {(pTop + o->PCrit) / 2, o->PCrit}) {
        State(*o, kP, P, kX, x);
        EXPECT_EQ(CoreState.CalcErrorCode, kMsgDataNotAvailableAtState)
            << at << " P/PCrit " << static_cast<double>(P / o->PCrit);
      }
      const Extended below = pTop * (1 - 1e-5L);
      const std::array<Extended, 8> s = State(*o, kP, below, kX, x);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
      const Extended own = State(*o, kT, s[testing::kT], kX, x)[kPressure];
      EXPECT_NEAR(static_cast<double>(own / below), 1, 1e-9) << at;
    }
  }
}

// A (T, P) state more than kEquilibriumSpread from the ancillary vapour
// pressure is placed on its side by the ancillary alone, with no phase
// equilibrium solved: the weighed vapour pressure must stay within that
// spread of the ancillary's wherever it is read (measured at most 2.1 %,
// hydrogen at 0.992 TCrit).
TEST(HelmholtzSaturationNearCriticalTest, TheWeighedVapourPressureStaysWithinItsSpreadOfTheAncillary) {
  for (const TFluidCase& c : kFluids) {
    auto o = Make(c.name);
    ASSERT_NE(o, nullptr);
    for (int32_t k = 0; k < 40; ++k) {
      const Extended T = o->TCrit * (0.95L + 0.0499L * k / 39);
      CoreState.CalcErrorCode = 0;
      const Extended ancillary = o->SatPressure(T, 1);
      const Extended weighed = SaturationPressure(*o, T, 1);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.name << " " << k;
      EXPECT_LE(std::fabs(weighed - ancillary), kEquilibriumSpread * ancillary) << c.name << " " << k;
    }
  }
}

// The saturated pair near TCrit is the equation's own phase equilibrium:
// equal pressure, p = rho R T (1 + delta alphaR_delta), and equal Gibbs
// energy, g/(R T) = alpha0 + alphaR + delta alphaR_delta, on both sides
// (evaluated here from the Helmholtz terms, independently of the Newton
// solve's J and K); where it has none, a side asked for is refused with
// error 142 naming it, and asked again, refused again.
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
    EXPECT_EQ(std::string(CoreState.MessageArgs[1]), "Saturated vapor");
  }
}

// From kEquilibriumFull (0.95 TCrit) the saturated states are the
// equation's own phase equilibrium, as a user reads them by (T, x): the two
// phases have equal Gibbs energies, g = h - T s, to 1E-6 of h_lv, and the
// vapour pressure's slope follows the Clapeyron equation, dP/dT = h_lv /
// (T (v_v - v_l)), within 1E-3 (the slope by a central difference over
// 1E-5 T, whose error is far below that). Before, the weighing of the
// ancillary vapour pressure with the equation's reached to 0.97 TCrit: at
// 0.96 TCrit hydrogen's ratio was 0.855 and helium's 1.122, and xenon's
// liquid, neon's and ethane's saturated states came from their ancillaries,
// out of equilibrium with the vapour (xenon's Gibbs energies 1.1E-3 of
// h_lv apart). Water keeps its own auxiliary saturation equations: they
// hold at 0.96 TCrit, and nearer TCrit within 3.2E-6 of h_lv (measured
// 3.18E-6 at 0.99 TCrit), which the README's limits give. Where an
// equation has no phase equilibrium the saturated states are refused
// (error 142, the test above).
TEST(HelmholtzSaturationNearCriticalTest, SaturatedPhasesAreInEquilibriumFromTheBandOn) {
  for (const TFluidCase& c : kFluids) {
    auto o = Make(c.name);
    ASSERT_NE(o, nullptr);
    // A mixture's bubble and dew states are not in equilibrium with each
    // other at one temperature.
    if (o->TwoPhaseDewPressure != 0) continue;
    for (const Extended fraction : {0.96L, 0.97L, 0.98L, 0.99L, 0.995L, 0.999L}) {
      if (o->OwnSaturation() && fraction > 0.96L) continue;
      const Extended T = o->TCrit * fraction;
      CoreState.CalcErrorCode = 0;
      const std::array<Extended, 8> l = State(*o, kT, T, kX, 0);
      const int32_t errorL = CoreState.CalcErrorCode;
      const std::array<Extended, 8> v = State(*o, kT, T, kX, 1);
      if (errorL != 0 || CoreState.CalcErrorCode != 0) {
        EXPECT_GE(fraction * 1000, c.refusedFrom) << c.name << " " << static_cast<double>(fraction);
        continue;
      }
      const Extended hlv = v[kEnthalpy] - l[kEnthalpy];
      const Extended gl = l[kEnthalpy] - T * l[testing::kS], gv = v[kEnthalpy] - T * v[testing::kS];
      const Extended dT = 1e-5L * T;
      const Extended pUp = State(*o, kT, T + dT, kX, 0)[kPressure];
      const Extended pDown = State(*o, kT, T - dT, kX, 0)[kPressure];
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.name;
      const Extended slope = (pUp - pDown) / (2 * dT);
      const Extended clapeyron = hlv / (T * (v[kVolume] - l[kVolume]) * slope);
      EXPECT_LE(std::fabs((gv - gl) / hlv), 1e-6L) << c.name << " " << static_cast<double>(fraction);
      EXPECT_NEAR(static_cast<double>(clapeyron), 1, 1e-3) << c.name << " " << static_cast<double>(fraction);
    }
  }
}

// What the saturation keeps is what it would find afresh, bit for bit, so
// that no answer depends on the questions before it: the saturation
// temperature of each side's last pressure (a (P, h) search near PCrit
// asks it again and again) and the phase equilibria of the last few
// temperatures, asked on one object in a sequence that returns to earlier
// values, against a new object for each question. Propane's saturation
// temperature comes from the shared search alone, with no keeping of its
// own in front of it.
TEST(HelmholtzSaturationNearCriticalTest, KeptSaturationIsTheSearchesOwn) {
  const auto kept = Make("Propane");
  ASSERT_NE(kept, nullptr);
  const Extended pc = kept->PCrit, tc = kept->TCrit;
  for (const Extended share : {0.9L, 0.95L, 0.9L, 0.9L, 0.5L, 0.95L}) {
    for (const Extended X : {0.0L, 1.0L}) {
      const auto fresh = Make("Propane");
      const Extended alone = fresh->SatTemperature(share * pc, X);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      CoreState.CalcErrorCode = 5;  // a kept answer clears a pending error as the search does
      EXPECT_EQ(kept->SatTemperature(share * pc, X), alone) << static_cast<double>(share) << " PCrit, X " << X;
      EXPECT_EQ(CoreState.CalcErrorCode, 0);
    }
  }
  for (const Extended share : {0.97L, 0.98L, 0.97L, 0.99L, 0.96L, 0.995L, 0.98L, 0.97L}) {
    const auto fresh = Make("Propane");
    const TPhaseEquilibrium alone = EquationPhaseEquilibrium(*fresh, share * tc);
    const TPhaseEquilibrium again = EquationPhaseEquilibrium(*kept, share * tc);
    ASSERT_TRUE(alone.ok) << static_cast<double>(share);
    EXPECT_EQ(again.P, alone.P) << static_cast<double>(share);
    EXPECT_EQ(again.rhoL, alone.rhoL) << static_cast<double>(share);
    EXPECT_EQ(again.rhoV, alone.rhoV) << static_cast<double>(share);
    EXPECT_EQ(again.ok, alone.ok);
  }
  // The vapour pressure reads the critical constants: a change of one is
  // another saturation.
  const Extended before = kept->SatTemperature(0.9L * pc, 0);
  kept->TCrit += 1;
  const Extended after = kept->SatTemperature(0.9L * pc, 0);
  EXPECT_NE(after, before);
  const auto fresh = Make("Propane");
  fresh->TCrit += 1;
  EXPECT_EQ(after, fresh->SatTemperature(0.9L * pc, 0));
  // Above the critical pressure the search fails every time.
  for (int32_t k = 0; k < 2; ++k) {
    kept->SatTemperature(1e9L, 0);
    EXPECT_GT(CoreState.CalcErrorCode, 0) << k;
    CoreState.CalcErrorCode = 0;
  }
}

}  // namespace
}  // namespace voq::helmholtz_saturation_near_critical_test
