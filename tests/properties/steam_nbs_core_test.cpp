// The steam formulation core: saturation, ice and the single-phase state.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "properties/steam_nbs_core.h"

namespace voq {
namespace {

class SteamCoreTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSteamNBSCoefficients(); }
};

Extended Relative(Extended value, Extended reference) { return std::fabs(value / reference - 1); }

// u, h and s are zero at the saturated liquid at the triple point (the
// formulation's own reference state).
TEST_F(SteamCoreTest, TriplePointLiquidIsTheReferenceState) {
  const TSteamSatState sat = SteamSatStateAtT(273.16L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_LT(std::fabs(sat.uf), 0.001L);
  EXPECT_LT(std::fabs(sat.hf), 0.001L);
  EXPECT_LT(std::fabs(sat.sf), 0.001L);
  // IAPWS-95 triple-point pressure 0.611657 kPa (Wagner and Pruss 2002).
  EXPECT_NEAR(sat.P, 0.611657L, 0.0005L);
}

// IAPWS 2011 sublimation pressure (Wagner, Riethmann, Feistel and Harvey,
// J. Phys. Chem. Ref. Data 40 (2011) 043103): 0.25987 kPa at 263.15 K and
// 0.19580 kPa at 260 K (steam_iapws95_reference.py).
TEST_F(SteamCoreTest, SublimationPressureAndTemperature) {
  EXPECT_NEAR(WaterSatPressure(263.15L) * 1000, 0.2599L, 0.00005L);
  EXPECT_NEAR(WaterSatPressure(260) * 1000, 0.19580L, 0.0001L);
  EXPECT_NEAR(WaterSatTemperature(0.25987L), 263.15L, 0.01L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// IAPWS-95 saturated states at 101.325 kPa (python3-iapws, see
// steam_iapws95_reference.py): T 373.12430 K, hf 419.0577, hg 2675.5293
// kJ/kg, sf 1.306921, sg 7.354427 kJ/kg-K, vf 1.04344106e-3, vg 1.6732011
// m3/kg. The formulation's temperature scale puts the normal boiling point
// at 373.15 K.
TEST_F(SteamCoreTest, NormalBoilingPointAgainstIapws95) {
  const TSteamSatState sat = SteamSatStateAtT(373.15L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_LT(Relative(sat.P, 101.325L), 1e-4L);
  EXPECT_LT(Relative(sat.hf, 419.0577L), 2e-4L);
  EXPECT_LT(Relative(sat.hg, 2675.5293L), 2e-4L);
  EXPECT_LT(Relative(sat.sf, 1.306921L), 2e-4L);
  EXPECT_LT(Relative(sat.sg, 7.354427L), 2e-4L);
  EXPECT_LT(Relative(sat.vf, 1.04344106e-3L), 2e-4L);
  EXPECT_LT(Relative(sat.vg, 1.6732011L), 5e-4L);
  EXPECT_NEAR(sat.uf, sat.hf - sat.P * sat.vf, 1e-6L);
}

TEST_F(SteamCoreTest, SaturationTemperatureFromTheAuxiliaryEquation) {
  // IAPWS-95 normal boiling point 373.1243 K; the auxiliary equation is
  // within 0.001 K of it.
  EXPECT_NEAR(WaterSatTemperature(101.325L), 373.1243L, 0.001L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const Extended nearCritical = WaterSatTemperature(22064);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(nearCritical, 647);
  EXPECT_LT(nearCritical, 647.15L);

  struct Case {
    Extended P;
    int32_t error;
  };
  for (const Case& c : {Case{22065, kMsgAboveCriticalPoint}, Case{-1, kMsgPressureBecameNegative}}) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(WaterSatTemperature(c.P), 999) << c.P;
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.P;
  }
}

TEST_F(SteamCoreTest, SaturatedStatesNearAndAboveTheCriticalPoint) {
  const TSteamSatState above = SteamSatStateAtT(647.2L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgAboveCriticalPoint);
  EXPECT_EQ(above.hf, 999);
  EXPECT_EQ(above.vg, 999);

  CoreState.CalcErrorCode = 0;
  // 647.0 K uses the near-critical density approximations: densities of
  // 0.32055176 + 1.3981 w^0.43822 and 0.32356942 - 1.29490281 w^0.4282
  // g/cm3 with w = 1 - 647/647.1422 (hand calculation).
  const TSteamSatState near = SteamSatStateAtT(647.0L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const double w = 1 - 647.0 / 647.1422;
  EXPECT_NEAR(near.vf, 0.001 / (0.32055176 + 1.3981 * std::pow(w, 0.43822)), 1e-12);
  EXPECT_NEAR(near.vg, 0.001 / (0.32356942 - 1.29490281 * std::pow(w, 0.4282)), 1e-12);
  EXPECT_LT(near.hf, near.hg);
}

// The saturated states kept by temperature are the ones a fresh solve
// gives, after other temperatures have been solved in between; a call with
// an error pending is served by no kept state (the saturation iteration
// does not run and the states stay 999), and a temperature whose solve
// failed is solved again.
TEST_F(SteamCoreTest, KeptSaturatedStatesAreTheSolvedOnes) {
  struct TCase {
    Extended T;
    TSteamSatState fresh;
  };
  TCase cases[] = {{300, {}}, {373.15L, {}}, {450, {}}, {620, {}}};
  for (TCase& c : cases) {
    InitSteamNBSCoefficients();  // forgets every kept state
    c.fresh = SteamSatStateAtT(c.T);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
  }
  InitSteamNBSCoefficients();
  for (const int k : {0, 1, 0, 2, 3, 0, 3, 3, 1}) {
    const TCase& c = cases[k];
    EXPECT_EQ(SteamSatStateAtT(c.T), c.fresh) << static_cast<double>(c.T);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
  SteamSatStateAtT(373.15L);
  CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
  const TSteamSatState pending = SteamSatStateAtT(373.15L);
  EXPECT_NE(pending, cases[1].fresh);
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(SteamSatStateAtT(647.2L).hf, 999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgAboveCriticalPoint);
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(SteamSatStateAtT(647.2L).hf, 999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgAboveCriticalPoint);
  CoreState.CalcErrorCode = 0;
}

// Single-phase states by (T, P) far from the saturation pressure, where
// the phase is told from the auxiliary equation before any saturation
// iteration (also when the caller names the phase): each is the
// formulation's own state at (T, P) to rounding, whatever the start of its
// density search: the (T, v) state of its volume has its pressure (a
// liquid's to the rounding of v, amplified by its stiffness), and its
// energies are that state's, over compressed liquid and vapour from
// 280 K to near the critical temperature.
TEST_F(SteamCoreTest, FarFromSaturationThePhaseComesFirst) {
  struct TCase {
    Extended T, P;  // K, kPa
    int32_t phase;  // of the state: -1 liquid, 1 vapour
  };
  const TCase cases[] = {{280, 100, -1},   {300, 10000, -1}, {400, 1000, -1}, {450, 30000, -1},
                         {600, 20000, -1}, {300, 2, 1},      {400, 100, 1},   {500, 500, 1},
                         {600, 5000, 1},   {640, 15000, 1}};
  for (const TCase& c : cases) {
    for (const int32_t named : {0, c.phase}) {
      const TSteamPointState state = SteamStateAtTP(c.T, c.P, named);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_EQ(state.x, c.phase < 0 ? -100 : 100) << static_cast<double>(c.T) << " K " << static_cast<double>(c.P);
      Extended P = 0;
      const TSteamPointState atVolume = SteamStateAtTV(c.T, state.v, P);
      EXPECT_LT(Relative(P, c.P), c.phase < 0 ? 1e-9L : 1e-13L)
          << static_cast<double>(c.T) << " K " << static_cast<double>(c.P);
      EXPECT_LT(Relative(state.h, atVolume.h), 1e-13L) << static_cast<double>(c.T) << " K " << static_cast<double>(c.P);
      EXPECT_LT(Relative(state.s, atVolume.s), 1e-13L) << static_cast<double>(c.T) << " K " << static_cast<double>(c.P);
    }
  }
}

// A search's trials start their density searches from the line through
// the last two trials' densities: each must still end on the state a cold
// search finds (the same root of P(rho), closed to rounding), where the
// line lands near the root, where it would overshoot by more than a tenth
// of the density (long steps, the vapour's steep rise near the line), and
// along an isotherm (a pressure search).
TEST_F(SteamCoreTest, AWarmStartedStateIsTheColdOne) {
  struct TCase {
    const char* what;
    int32_t phase;
    std::vector<std::pair<Extended, Extended>> trials;  // T (K), P (kPa)
  };
  const TCase cases[] = {
      {"liquid at 1 MPa", -1, {{431, 1000}, {435.3, 1000}, {300, 1000}, {320, 1000}, {318.7, 1000}, {318.71, 1000}}},
      {"liquid to its line", -1, {{300, 1000}, {440, 1000}, {452, 1000}, {453.02, 1000}, {280, 1000}}},
      {"vapour at 1 MPa", 1, {{498, 1000}, {503, 1000}, {700, 1000}, {460, 1000}, {454, 1000}, {453.1, 1000}}},
      {"dense fluid at 30 MPa", 0, {{400, 30000}, {404, 30000}, {900, 30000}, {650, 30000}, {660, 30000}}},
      {"isotherm at 500 K", 0, {{500, 500}, {500, 505}, {500, 2000}, {500, 2500}, {500, 10000}, {500, 20000}}},
  };
  for (const TCase& c : cases) {
    TSteamDensityHint hint;
    for (const auto& [T, P] : c.trials) {
      CoreState.CalcErrorCode = 0;
      const TSteamPointState warm = SteamStateAtTP(T, P, c.phase, &hint);
      const TSteamPointState cold = SteamStateAtTP(T, P, c.phase);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.what;
      EXPECT_EQ(warm.x, cold.x) << c.what << " " << static_cast<double>(T) << " K";
      EXPECT_LT(Relative(warm.v, cold.v), 1e-15L) << c.what << " " << static_cast<double>(T) << " K";
      // h and s by the liquid's steep pressure: a rounding of its density
      // moves them by some 1e-14 of themselves.
      EXPECT_LT(Relative(warm.h, cold.h), 1e-13L) << c.what << " " << static_cast<double>(T) << " K";
      EXPECT_LT(Relative(warm.s, cold.s), 1e-13L) << c.what << " " << static_cast<double>(T) << " K";
    }
  }
}

TEST_F(SteamCoreTest, BelowTheTriplePointIceMeetsVapour) {
  const TSteamSatState sat = SteamSatStateAtT(260);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // Ice Ih of IAPWS R10-06 (python3-iapws, iapws._iapws._Ice) at 260 K and
  // its sublimation pressure: 918.60 kg/m3, h -360.40 kJ/kg, s -1.32181
  // kJ/kg-K.
  EXPECT_NEAR(1 / sat.vf, 918.60L, 0.5L);
  EXPECT_NEAR(sat.hf, -360.40L, 0.2L);
  EXPECT_NEAR(sat.sf, -1.32181L, 0.001L);
  EXPECT_NEAR(sat.P, 0.19580L, 0.0002L);
  EXPECT_GT(sat.vg, 500);
}

TEST_F(SteamCoreTest, SingleStatePhaseIndicator) {
  struct Case {
    Extended T, P, x;
  };
  const Case cases[] = {
      {300, 101.325L, -100},      // compressed liquid
      {400, 101.325L, 100},       // superheated vapour
      {700, 30000, 100},          // above the critical temperature
      {263.15L, 0.3L, -100},      // ice above the sublimation pressure (0.2599 kPa)
      {263.15L, 0.25L, 100},      // vapour below it
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    const TSteamPointState st = SteamStateAtTP(c.T, c.P);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.T << " " << c.P;
    EXPECT_EQ(st.x, c.x) << c.T << " " << c.P;
  }
  // IAPWS R10-06 at 263.15 K and 101.325 kPa: 918.17 kg/m3, h -353.96
  // kJ/kg (python3-iapws).
  const TSteamPointState ice = SteamStateAtTP(263.15L, 101.325L);
  EXPECT_NEAR(1 / ice.v, 918.17L, 0.5L);
  EXPECT_NEAR(ice.h, -353.96L, 0.3L);
}

}  // namespace
}  // namespace voq
