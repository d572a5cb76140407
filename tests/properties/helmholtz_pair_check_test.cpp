// Pairs of the high-accuracy fluids near the critical point and on the
// saturation line, where a search can settle on a stretched liquid or stop
// on a state with other values: an answer must be a state that has the
// values asked for. The oracle is the answer itself evaluated again through
// the state solver, from its own T and v (a single phase) or T and x (under
// the dome): that must give the pair's values back, or the call must fail
// with error 210.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_pair_check_test {
namespace {

using testing::kH;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;
using testing::TState;

using testing::kKind;
// Every pair of T, P, h, u, s and v the solver answers ((T, P) names the
// origin, (h, u) is refused).
const int32_t kPairs[][2] = {{kT, kH}, {kT, kU}, {kT, kS}, {kT, kV}, {kP, kH}, {kP, kU}, {kP, kS},
                             {kP, kV}, {kH, kS}, {kH, kV}, {kU, kS}, {kU, kV}, {kS, kV}};

std::unique_ptr<TGeneralEosSubstance> Fluid(const char* name) {
  return std::unique_ptr<TGeneralEosSubstance>(
      dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(name))));
}

// The answer's values from its own state: (T, x) under the dome, (T, P)
// for a liquid (which the (T, P) solver places on the liquid side only at
// or above the vapour pressure) and (T, v) for a vapour or a supercritical
// fluid (whose isotherms are flat near TCrit). False when that solve fails.
bool Evaluate(TGeneralEosSubstance& o, const TState& got, TState& again) {
  const bool twoPhase = got[kX] >= 0 && got[kX] <= 1;
  // A liquid on the saturation line is the saturated liquid: the line the
  // saturated states stand on, near TCrit weighed with the equation's own.
  const bool onLine = got[kX] == -100 && got[kT] < o.TCrit &&
                      std::fabs(got[kP] / SaturationPressure(o, got[kT], 0) - 1) < 1e-4L;
  if (onLine) {
    again = testing::State(o, kT, got[kT], kX, 0);
    return CoreState.CalcErrorCode == 0;
  }
  const int32_t second = twoPhase ? kX : got[kX] == -100 ? kP : kV;
  again = testing::State(o, kT, got[kT], second, got[second]);
  return CoreState.CalcErrorCode == 0;
}

// 0.2 % of the value, with floors for the energies and entropies whose zero
// is the reference state's (kJ/kg, kJ/kg-K, against R TCrit and R); the
// faults this is for were off by 5 % to 100 % (a pressure of the wrong sign).
double Tolerance(const TGeneralEosSubstance& o, int32_t kind, Extended value) {
  const double r = static_cast<double>(o.R());
  const double floor = kind == kH || kind == kU ? r * static_cast<double>(o.TCrit) : kind == kS ? r : 0;
  return 2e-3 * std::max(std::fabs(static_cast<double>(value)), floor);
}

// Origins from (T, P) and (T, x) at seeded temperatures from 0.6 to 0.999
// TCrit and just above it, at pressures around the vapour pressure and the
// critical pressure, and on both saturation lines; every pair of each origin
// answered by a state with its values, or refused. Before, 69 answers of
// such a grid over all the fluids had other states: ethane's saturated
// liquid at 183.2 K by (h, v) a liquid at 59 kPa for 94, neon's by (u, s)
// a negative pressure, air's dew point by (P, h) the bubble point.
TEST(HelmholtzPairCheck, NearSaturationAndTcEveryAnswerHasItsValues) {
  testing::UseSiMassKpaKjK();
  std::mt19937 random(155);
  std::uniform_real_distribution<double> unit(0, 1);
  int answered = 0;
  int refused = 0;
  for (const char* name : {"Ethane", "Neon", "Propane", "Xenon", "Methane", "Air_ha", "Nitrogen", "R134a"}) {
    CoreState.CalcErrorCode = 0;
    auto o = Fluid(name);
    ASSERT_NE(o, nullptr) << name;
    const Extended tc = o->TCrit;
    std::vector<TState> origins;
    for (int i = 0; i < 8; ++i) {
      const Extended tr = i < 6 ? 0.6 + 0.399 * unit(random) : 1 + 0.01 * unit(random);
      const Extended T = std::fmax(tr * tc, o->TMin + 1);
      const Extended ps = T < tc ? o->SatPressure(T, 1) : o->PCrit;
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
      for (const Extended pr : {0.9L, 0.995L, 1.005L, 1.1L, 2.0L}) {
        const TState s = testing::State(*o, kT, T, kP, pr * ps);
        if (CoreState.CalcErrorCode == 0) origins.push_back(s);
      }
      if (T >= tc) continue;
      for (const Extended x : {0.0L, 0.3L, 1.0L}) {
        const TState s = testing::State(*o, kT, T, kX, x);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
        origins.push_back(s);
      }
    }
    for (const TState& origin : origins) {
      for (const auto& pair : kPairs) {
        const TState got = testing::State(*o, pair[0], origin[pair[0]], pair[1], origin[pair[1]]);
        if (CoreState.CalcErrorCode != 0) {
          ++refused;
          // Errors 204 (no (T, P) state on a search's way) and 213 stand.
          EXPECT_TRUE(CoreState.CalcErrorCode == kMsgPropertyNoConvergence || CoreState.CalcErrorCode == 204 ||
                      CoreState.CalcErrorCode == kMsgHsNoConvergence)
              << CoreState.CalcErrorCode;
          continue;
        }
        ++answered;
        SCOPED_TRACE(std::string(name) + " from T " + std::to_string(static_cast<double>(origin[kT])) + ", P " +
                     std::to_string(static_cast<double>(origin[kP])) + ", x " +
                     std::to_string(static_cast<double>(origin[kX])) + ", pair (" + kKind[pair[0]] + ", " +
                     kKind[pair[1]] + "): answer T " + std::to_string(static_cast<double>(got[kT])) + ", P " +
                     std::to_string(static_cast<double>(got[kP])) + ", x " +
                     std::to_string(static_cast<double>(got[kX])));
        TState again;
        if (!Evaluate(*o, got, again)) {
          ADD_FAILURE() << "the answer's own state fails: error " << CoreState.CalcErrorCode;
          continue;
        }
        // The pressure is the state's own, as the pair's values are.
        EXPECT_NEAR(static_cast<double>(again[kP]), static_cast<double>(got[kP]), Tolerance(*o, kP, got[kP]));
        for (const int32_t k : pair) {
          EXPECT_NEAR(static_cast<double>(again[k]), static_cast<double>(origin[k]), Tolerance(*o, k, origin[k]))
              << kKind[k];
        }
      }
    }
  }
  EXPECT_GT(answered, 20 * refused);
}

// Volume pairs asked on the saturated-liquid line, which the searches ended
// on a stretched liquid below the vapour pressure (ethane at 183.198 K:
// (h, v) at 59.4 kPa for 94.13; neon's (u, s) near its triple point even at
// a negative pressure): the saturated liquid itself is found, at its
// temperature and vapour pressure. Propane at 0.956 TCrit and xenon at 0.96
// TCrit stand where the vapour pressure is weighed with the equation's own
// (from 0.988 TCrit xenon's equation has no saturated liquid at all).
TEST(HelmholtzPairCheck, OnTheSaturatedLiquidLineTheSaturatedLiquidIsFound) {
  testing::UseSiMassKpaKjK();
  struct TCase {
    const char* fluid;
    Extended T;
  };
  for (const TCase& c : {TCase{"Ethane", 183.198L}, TCase{"Neon", 26.694L}, TCase{"Xenon", 278.1504L},
                         TCase{"Methane", 114.3384L}, TCase{"Propane", 353.697909L}}) {
    CoreState.CalcErrorCode = 0;
    auto o = Fluid(c.fluid);
    ASSERT_NE(o, nullptr) << c.fluid;
    const TState origin = testing::State(*o, kT, c.T, kX, 0);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    for (const auto& pair : kPairs) {
      // (A liquid's energy and entropy barely move with its pressure: (u, s)
      // and (h, s) fix the pressure poorly, and a compressed liquid within
      // the solvers' accuracy of both is an answer too.)
      if (pair[1] != kV || pair[0] == kT || pair[0] == kP) continue;
      SCOPED_TRACE(std::string(c.fluid) + " (" + kKind[pair[0]] + ", " + kKind[pair[1]] + ")");
      const TState got = testing::State(*o, pair[0], origin[pair[0]], pair[1], origin[pair[1]]);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_NEAR(static_cast<double>(got[kT]), static_cast<double>(c.T), 1e-3);
      EXPECT_NEAR(static_cast<double>(got[kP]), static_cast<double>(origin[kP]),
                  2e-3 * static_cast<double>(origin[kP]));
    }
  }
}

}  // namespace
}  // namespace voq::helmholtz_pair_check_test

namespace voq::helmholtz_pair_check_test {
namespace {

// Two-phase states a little above the lowest temperature, asked back by
// the volume with P, h, u or s: the searches from their fixed start ended
// below TMin, where the ancillaries, used outside their range, agreed with
// the wrong state (nitrogen's at 69.386 K and x = 0.692 by (h, v) came back
// at 45.41 K, propane's near 86 K at 28 K). The state asked about must come
// back: its temperature and quality, the question's own.
TEST(HelmholtzPairCheck, TwoPhaseNearTheLowestTemperatureByVolumePairs) {
  testing::UseSiMassKpaKjK();
  struct TCase {
    const char* fluid;
    Extended T;  // 0: 1.02 TMin
    Extended x;
  };
  // (Propane's vapour pressure at 1.02 TMin is below the range's 1e-6 kPa.)
  const TCase cases[] = {{"Nitrogen", 69.386L, 0.692L}, {"Propane", 95, 0.6L},       {"n-Butane", 0, 0.5L},
                         {"Ethylene", 0, 0.42L},        {"Ethane", 0, 0.7L},         {"R152a", 0, 0.3L},
                         {"CarbonMonoxide", 0, 0.83L},  {"R23", 0, 0.55L},           {"Methanol", 0, 0.25L}};
  for (const TCase& c : cases) {
    CoreState.CalcErrorCode = 0;
    auto o = Fluid(c.fluid);
    ASSERT_NE(o, nullptr) << c.fluid;
    const Extended T = c.T > 0 ? c.T : 1.02L * o->TMin;
    const TState origin = testing::State(*o, kT, T, kX, c.x);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.fluid;
    for (const int32_t k1 : {kP, kH, kU, kS}) {
      SCOPED_TRACE(std::string(c.fluid) + " (" + kKind[k1] + ", v)");
      const TState got = testing::State(*o, k1, origin[k1], kV, origin[kV]);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      // (P, v) stops at 1e-7 kPa, a thousandth of these vapour pressures;
      // the wrong states were tens of kelvins off.
      EXPECT_NEAR(static_cast<double>(got[kT]), static_cast<double>(T), 1e-5 * static_cast<double>(T));
      EXPECT_NEAR(static_cast<double>(got[kX]), static_cast<double>(c.x), 1e-4);
    }
  }
}

// Nitrogen's vapour at 64.85 K and 5.547 kPa, below the pressure of its
// triple point (12.52 kPa at 63.151 K, Span et al. 2000), where the
// saturation temperature of the pressure lies below TMin: (P, h) was error
// 210. Every pressure pair gives the temperature back.
TEST(HelmholtzPairCheck, VapourBelowTheTriplePointPressureByPressurePairs) {
  testing::UseSiMassKpaKjK();
  auto o = Fluid("Nitrogen");
  const TState origin = testing::State(*o, kT, 64.85L, kP, 5.547059L);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(origin[kX], 100);
  for (const int32_t k2 : {kH, kU, kS, kV}) {
    const TState got = testing::State(*o, kP, 5.547059L, k2, origin[k2]);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << kKind[k2];
    EXPECT_NEAR(static_cast<double>(got[kT]), 64.85, 1e-6) << kKind[k2];
  }
}

// The saturation temperature of a pressure far below 1 kPa meets that
// pressure: isobutane's at 2.66e-5 kPa (114.65 K) was 0.03 K off, and (P, x)
// answered a state whose own vapour pressure was 0.8 % above the one given.
TEST(HelmholtzPairCheck, SaturationAtAVeryLowPressureHasThatPressure) {
  testing::UseSiMassKpaKjK();
  auto o = Fluid("Isobutane");
  const TState origin = testing::State(*o, kT, 114.6520422L, kX, 0.65L);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const TState got = testing::State(*o, kP, origin[kP], kX, 0.65L);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(got[kT]), 114.6520422, 1e-6);
  EXPECT_NEAR(static_cast<double>(o->SatPressure(got[kT], 0) / origin[kP]), 1, 1e-8);
  const TState byEnthalpy = testing::State(*o, kP, origin[kP], kH, origin[kH]);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(byEnthalpy[kX]), 0.65, 1e-6);
}

// Questions whose only state lies outside the fluid's range are refused,
// not answered by a state below TMin: dry air's (P, h) whose two-phase
// state at 4.962 kPa would lie at 59.52 K (its range starts at 60 K); a
// quality at a pressure below nitrogen's triple point (12.52 kPa), where no
// liquid exists; water at zero pressure, below the range's 1e-6 kPa.
TEST(HelmholtzPairCheck, QuestionsWithoutAStateInTheRangeAreRefused) {
  testing::UseSiMassKpaKjK();
  struct TCase {
    const char* fluid;
    int32_t k1;
    Extended v1;
    int32_t k2;
    Extended v2;
    int32_t error;
  };
  auto air = Fluid("Air_ha");
  const Extended hAir = testing::Call(*air, kH, kT, 61.90141L, kP, 4.96212L);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const TCase cases[] = {{"Air_ha", kP, 4.96212L, kH, hAir, kMsgPropertyNoConvergence},
                         {"Nitrogen", kP, 5, kX, 0.5L, kMsgPropertyNoConvergence},
                         {"Steam_IAPWS", kP, 0, kX, 0, kMsgPressureRange}};
  for (const TCase& c : cases) {
    auto o = Fluid(c.fluid);
    CoreState.CalcErrorCode = 0;
    testing::State(*o, c.k1, c.v1, c.k2, c.v2);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.fluid;
    // A failed solve marks the whole state failed (a range error leaves it).
    if (c.error == kMsgPropertyNoConvergence) {
      EXPECT_EQ(PropertiesState.EosStateCache[1], 999) << c.fluid;
    }
  }
}

}  // namespace
}  // namespace voq::helmholtz_pair_check_test
