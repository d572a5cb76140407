// Water by IAPWS-95 ("Steam_IAPWS") through the shared state solvers:
// single-phase states against IAPWS-95 as python3-iapws computes it, every
// pair of arguments solving back to its state over 280-1000 K and up to 100
// MPa, and the agreement with the NBS steam formulation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/document_settings.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"
#include "properties/water_iapws95.h"

namespace voq::water_iapws95_states_test {
namespace {

using testing::kCp;
using testing::kH;
using testing::kP;
using testing::kS;
using testing::kSound;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;

Extended Relative(Extended got, Extended want) { return std::fabs(got - want) / std::fabs(want); }

class WaterStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseSiMassKpaKjK();
    CoreState.CalcErrorCode = 0;
    water.reset(dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow("Steam_IAPWS"))));
    ASSERT_NE(water, nullptr);
    water->SuppressWarnings = 0;
  }
  Extended Call(int32_t wanted, int32_t k1, Extended v1, int32_t k2, Extended v2) {
    return testing::Call(*water, wanted, k1, v1, k2, v2);
  }
  std::array<Extended, 8> State(int32_t k1, Extended v1, int32_t k2, Extended v2) {
    return testing::State(*water, k1, v1, k2, v2);
  }
  std::unique_ptr<TGeneralEosSubstance> water;
};

// IAPWS-95 by python3-iapws 1.5.3 (tests/properties/steam_iapws95_reference.py,
// the same grid as the NBS steam tests): T K, P kPa, h kJ/kg, s kJ/kg-K,
// v m3/kg, cp kJ/kg-K, w m/s. The constant set's gas constant is 3.4e-6
// above the release's and scales v, h and s by about that much.
struct TGridPoint {
  Extended T, P, h, s, v, cp, w;
};
constexpr TGridPoint kIapws95Grid[] = {
    {300, 101.325L, 112.6549L, 0.39306L, 1.0034550e-03L, 4.1806L, 1501.52L},
    {300, 10000, 121.7343L, 0.39029L, 9.9904588e-04L, 4.1536L, 1518.16L},
    {300, 50000, 157.7553L, 0.37828L, 9.8246665e-04L, 4.0622L, 1585.01L},
    {400, 101.325L, 2730.3014L, 7.49620L, 1.8019839e+00L, 2.0093L, 490.26L},
    {400, 20000, 546.6154L, 1.58302L, 1.0556199e-03L, 4.2060L, 1555.69L},
    {500, 1000, 2891.2183L, 6.82499L, 2.2063881e-01L, 2.2795L, 535.74L},
    {500, 50000, 991.2933L, 2.50146L, 1.1509066e-03L, 4.3697L, 1415.41L},
    {600, 5000, 3005.8652L, 6.34780L, 4.9036023e-02L, 2.8334L, 561.07L},
    {600, 30000, 1471.3562L, 3.41889L, 1.4296469e-03L, 5.5795L, 940.02L},
    {700, 10000, 3177.3598L, 6.33052L, 2.8284647e-02L, 2.8741L, 602.20L},
    {700, 30000, 2631.4398L, 5.17538L, 5.4277977e-03L, 10.3512L, 480.01L},
    {800, 20000, 3326.3973L, 6.25298L, 1.5773771e-02L, 3.0783L, 638.50L},
    {1000, 1000, 3985.7234L, 8.33797L, 4.6034082e-01L, 2.3048L, 759.50L},
    {1000, 50000, 3701.2583L, 6.30573L, 8.0984265e-03L, 3.1763L, 740.02L},
};

TEST_F(WaterStatesTest, SingleStatesAgainstIapws95) {
  for (const TGridPoint& p : kIapws95Grid) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(p.T) << " K " << static_cast<double>(p.P) << " kPa");
    EXPECT_LT(Relative(Call(kV, kT, p.T, kP, p.P), p.v), 2e-5L);
    EXPECT_NEAR(static_cast<double>(Call(kH, kT, p.T, kP, p.P)), static_cast<double>(p.h), 0.02);
    EXPECT_NEAR(static_cast<double>(Call(kS, kT, p.T, kP, p.P)), static_cast<double>(p.s), 5e-5);
    EXPECT_LT(Relative(Call(kCp, kT, p.T, kP, p.P), p.cp), 1e-4L);
    EXPECT_LT(Relative(Call(kSound, kT, p.T, kP, p.P), p.w), 1e-4L);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

bool Close(Extended got, Extended want, Extended rel) {
  return std::fabs(got - want) <= rel * std::fmax(std::fabs(want), 1e-12L);
}

// Every pair that fixes a state solves back to it: single-phase states
// from (T, P) over 280-1000 K and 10 kPa-100 MPa, two-phase states from
// (T, x). (T, h) does not name a compressed liquid whose h lies above the
// saturated liquid's at its T: that h also belongs to a two-phase state.
TEST_F(WaterStatesTest, EveryPairSolvesBackToItsState) {
  const std::vector<std::pair<int32_t, int32_t>> pairs = {
      {kT, kP}, {kT, kH}, {kT, kU}, {kT, kS}, {kT, kV}, {kP, kH}, {kP, kU}, {kP, kS}, {kP, kV},
      {kH, kS}, {kU, kS}, {kH, kV}, {kU, kV}, {kS, kV}, {kT, kX}, {kP, kX}, {kH, kX}, {kU, kX},
      {kS, kX}, {kV, kX}};
  struct TStart {
    int32_t k2;
    Extended T, value;
  };
  std::vector<TStart> starts;
  for (const Extended T : {280.0L, 300.0L, 380.0L, 450.0L, 550.0L, 620.0L, 700.0L, 850.0L, 1000.0L}) {
    for (const Extended P : {10.0L, 101.325L, 1000.0L, 10000.0L, 30000.0L, 100000.0L}) {
      // The near-critical band, where (T, P) itself is ill-conditioned.
      if (T > 640 && T < 720 && P > 20000 && P < 40000) continue;
      starts.push_back({kP, T, P});
    }
  }
  // Near the critical point the enthalpy and the internal energy of a
  // mixture of fixed quality rise and fall again with T (at x = 0.7, 600 K
  // and 568 K share h), so (h, x) and (u, x) name two states there: the
  // mixtures rich in vapour stay at 500 K and below.
  for (const Extended T : {300.0L, 400.0L, 500.0L, 600.0L, 640.0L}) {
    for (const Extended x : {0.2L, 0.7L}) {
      if (T <= 500 || x < 0.5L) starts.push_back({kX, T, x});
    }
  }
  for (const TStart& start : starts) {
    const std::array<Extended, 8> ref = State(kT, start.T, start.k2, start.value);
    const std::string name = std::to_string(static_cast<double>(start.T)) + " K, " +
                             (start.k2 == kP ? "P " : "x ") + std::to_string(static_cast<double>(start.value));
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
    const bool twoPhase = ref[kX] >= 0 && ref[kX] <= 1;
    // A liquid at or above the critical pressure is labelled 100 by (T, P)
    // and -100 by the pairs that compare its volume with the saturated ones.
    const bool compareLabel = !(start.k2 == kP && start.value >= water->PCrit && start.T < water->TCrit);
    bool compressedLiquid = false;
    Extended hSatLiquid = 0;
    if (start.T < water->TCrit && !twoPhase) {
      const std::array<Extended, 8> sat = State(kT, start.T, kX, 0);
      hSatLiquid = sat[kH];
      compressedLiquid = ref[kV] < sat[kV];
    }
    for (const auto& [k1, k2] : pairs) {
      if ((k2 == kX) != twoPhase) continue;
      if (twoPhase && k1 == kT && k2 == kP) continue;
      if (k1 == kT && k2 == kH && compressedLiquid && ref[kH] > hSatLiquid) continue;
      const std::array<Extended, 8> got = State(k1, ref[static_cast<size_t>(k1)], k2, ref[static_cast<size_t>(k2)]);
      const std::string where = name + " pair " + std::to_string(k1) + "," + std::to_string(k2);
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << where;
      if (CoreState.CalcErrorCode != 0) continue;
      EXPECT_TRUE(Close(got[kT], ref[kT], 1e-6L)) << where << " T " << static_cast<double>(got[kT]);
      EXPECT_TRUE(Close(got[kV], ref[kV], 1e-6L)) << where << " v " << static_cast<double>(got[kV]);
      // (u, s) fixes the pressure of a liquid only weakly: the Jacobian of
      // (u, s) over (T, v) is cv P/T, so at 10 kPa the search's tolerance on
      // s leaves P uncertain by per cents while v is good to 1e-6.
      if (!(k1 == kU && k2 == kS && compressedLiquid)) {
        EXPECT_TRUE(Close(got[kP], ref[kP], 1e-5L))
            << where << " P " << static_cast<double>(got[kP]) << " want " << static_cast<double>(ref[kP]);
      }
      if (compareLabel) {
        EXPECT_NEAR(static_cast<double>(got[kX]), static_cast<double>(ref[kX]), 1e-6) << where;
      }
    }
  }
}

// The exclusion above, measured: a compressed liquid at 10 MPa lies above
// h_l of its temperature up to about 520 K (python3-iapws: +9.8 kJ/kg at
// 280 K, +4.8 kJ/kg at 450 K), while (T, u) and (T, s) stay unique there.
TEST_F(WaterStatesTest, CompressedLiquidAboveTheSaturatedLiquidEnthalpy) {
  for (const auto& [T, excess] : {std::pair<Extended, Extended>{280, 9.8L}, {450, 4.8L}}) {
    const std::array<Extended, 8> liquid = State(kT, T, kP, 10000);
    const Extended hl = Call(kH, kT, T, kX, 0);
    EXPECT_NEAR(static_cast<double>(liquid[kH] - hl), static_cast<double>(excess), 0.1) << static_cast<double>(T);
    for (const int32_t k : {kU, kS}) {
      const std::array<Extended, 8> got = State(kT, T, k, liquid[static_cast<size_t>(k)]);
      EXPECT_EQ(got[kX], -100) << k;
      EXPECT_TRUE(Close(got[kP], 10000, 1e-5L)) << k << " " << static_cast<double>(got[kP]);
    }
  }
  EXPECT_LT(State(kT, 530, kP, 10000)[kH], Call(kH, kT, 530, kX, 0));
}

// The compressed liquid just above the vapour pressure (2639.2 kPa at
// 500 K) is a liquid, whatever the saturation ancillaries say: they put the
// saturated liquid's density 5e-5 above the equation's, so that by the
// saturated volumes every liquid up to about 2 % above the vapour pressure
// lay inside the dome and got a two-phase mixture's h and s (0.05 kJ/kg too
// low, and falling with the pressure). h and s less their values at 3 MPa,
// against IAPWS-95 by python3-iapws 1.5.2 (h 975.4317943, 975.4349982,
// 975.4435495 and 975.5080409 kJ/kg, s 2.58103350, 2.58100382, 2.58092469
// and 2.58033210 kJ/kg-K at 2.645, 2.66, 2.7 and 3 MPa); the differences
// cancel the constant set's scale of h and s.
TEST_F(WaterStatesTest, LiquidJustAboveTheVapourPressure) {
  struct TCase {
    Extended P, dh, ds;  // kPa; h and s less those at 3 MPa
  };
  const TCase cases[] = {{2645, -0.0762466L, 0.00070140L},
                         {2660, -0.0730427L, 0.00067172L},
                         {2700, -0.0644914L, 0.00059259L}};
  const std::array<Extended, 8> high = State(kT, 500, kP, 3000);
  for (const TCase& c : cases) {
    const std::array<Extended, 8> liquid = State(kT, 500, kP, c.P);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << static_cast<double>(c.P);
    EXPECT_EQ(liquid[kX], -100) << static_cast<double>(c.P);
    EXPECT_NEAR(static_cast<double>(liquid[kH] - high[kH]), static_cast<double>(c.dh), 2e-4)
        << static_cast<double>(c.P);
    EXPECT_NEAR(static_cast<double>(liquid[kS] - high[kS]), static_cast<double>(c.ds), 1e-6)
        << static_cast<double>(c.P);
  }
}

// Steam_IAPWS and the NBS steam agree over single-phase states outside the
// critical region within the known difference of the two formulations
// (Wagner and Pruss 2002, section 7: up to 0.18 % in v and h and 0.008
// kJ/kg-K in s).
TEST_F(WaterStatesTest, AgreesWithTheNbsSteam) {
  std::unique_ptr<TSubstanceBase> nbs(CreatePropertyObject(FindSubstanceRow("Steam")));
  ASSERT_NE(nbs, nullptr);
  nbs->SuppressWarnings = 0;
  for (const Extended T : {300.0L, 400.0L, 500.0L, 600.0L, 700.0L, 800.0L, 900.0L, 1000.0L}) {
    for (const Extended P : {10.0L, 101.325L, 1000.0L, 5000.0L, 20000.0L, 50000.0L}) {
      if (T > 620 && T < 720 && P >= 20000 && P <= 30000) continue;
      SCOPED_TRACE(::testing::Message() << static_cast<double>(T) << " K " << static_cast<double>(P) << " kPa");
      for (const int32_t k : {kV, kH}) {
        const Extended a = testing::Call(*water, k, kT, T, kP, P);
        const Extended b = testing::Call(*nbs, k, kT, T, kP, P);
        EXPECT_LT(Relative(a, b), 2e-3L) << k;
      }
      EXPECT_NEAR(static_cast<double>(testing::Call(*water, kS, kT, T, kP, P)),
                  static_cast<double>(testing::Call(*nbs, kS, kT, T, kP, P)), 0.01);
      EXPECT_EQ(CoreState.CalcErrorCode, 0);
    }
  }
}

}  // namespace
}  // namespace voq::water_iapws95_states_test
