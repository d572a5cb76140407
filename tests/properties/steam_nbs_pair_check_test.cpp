// Steam's pairs near the saturation line and the critical point, where a
// secant can jump across the line or stop on a state with other values: an
// answer must be a state that has the values asked for. The oracle is the
// answer itself evaluated again by the formulation, from its own T and x
// under the dome and from its own T and P (in its own phase) elsewhere: that
// must give the pair's values back, or the call must fail with error 210
// (213 for the pairs without T, P or x).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "properties/properties_state.h"
#include "properties/steam_nbs_core.h"
#include "properties/steam_nbs_pairs.h"

namespace voq::steam_nbs_pair_check_test {
namespace {

constexpr int32_t kT = 1, kP = 2, kH = 3, kU = 4, kS = 5, kV = 6, kX = 7;
const char* const kKind[] = {"", "T", "P", "h", "u", "s", "v", "x"};
// Every pair of T, P, h, u, s and v the solver answers ((T, P) names the
// origin, (h, u) is refused).
const int32_t kPairs[][2] = {{kT, kH}, {kT, kU}, {kT, kS}, {kT, kV}, {kP, kH}, {kP, kU}, {kP, kS},
                             {kP, kV}, {kH, kS}, {kH, kV}, {kU, kS}, {kU, kV}, {kS, kV}};
constexpr Extended kTc = 647.134L;
constexpr Extended kR = 0.461522L;  // kJ/kg-K

TSteamState Solve(int32_t k1, Extended v1, int32_t k2, Extended v2) {
  CoreState.CalcErrorCode = 0;
  return SolveSteamPair(k1, k2, v1, v2, false);
}

// The answer's values from its own state: the mixture at (T, x) under the
// dome; elsewhere the formulation at (T, P), in the answer's phase below Tc
// (the pressure pairs keep their temperature on their side of the auxiliary
// saturation temperature, a few hundredths of a kelvin from the
// formulation's line). False when that evaluation fails.
bool Evaluate(TSteamState got, TSteamState& again) {
  CoreState.CalcErrorCode = 0;
  if (got.x >= 0 && got.x <= 1) {
    again = SolveSteamPair(kT, kX, got.T, got.x, false);
    return CoreState.CalcErrorCode == 0;
  }
  const TSteamPointState p = SteamStateAtTP(got.T, got.P, got.T < kTc ? (got.x == -100 ? -1 : 1) : 0);
  again = got;
  again.v = p.v;
  again.u = p.u;
  again.h = p.h;
  again.s = p.s;
  return CoreState.CalcErrorCode == 0;
}

// 0.2 % of the value, with floors for the energies and entropies whose zero
// is the reference state's (against R Tc and R); a two-phase answer of a
// pressure pair sits on the auxiliary equation's line, up to 0.15 % from
// the formulation's vapour pressure.
double Tolerance(int32_t kind, Extended value) {
  const double floor = kind == kH || kind == kU ? double(kR * kTc) : kind == kS ? double(kR) : 0;
  return 2e-3 * std::max(std::fabs(double(value)), floor);
}

// Origins from (T, P) at seeded temperatures from 274 K to Tc, at pressures
// around the vapour pressure, from the saturation line (x = 0, 0.5, 1), and
// from (T, P) in a box around the critical point (640 to 660 K, 20 to 26
// MPa); every pair of each origin is answered by a state with its values,
// or refused.
TEST(SteamPairCheck, NearSaturationAndTcEveryAnswerHasItsValues) {
  std::mt19937 random(155);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<TSteamState> origins;
  for (int i = 0; i < 6; ++i) {
    const Extended T = 274 + (kTc - 0.01L - 274) * unit(random);
    CoreState.CalcErrorCode = 0;
    const Extended ps = 1000 * WaterSatPressure(T);
    for (const Extended pr : {0.5L, 0.99L, 0.999L, 1.001L, 1.01L, 2.0L}) {
      const TSteamState s = Solve(kT, T, kP, pr * ps);
      if (CoreState.CalcErrorCode == 0) origins.push_back(s);
    }
    for (const Extended x : {0.0L, 0.5L, 1.0L}) {
      const TSteamState s = Solve(kT, T, kX, x);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      origins.push_back(s);
    }
  }
  for (int i = 0; i < 12; ++i) {
    const TSteamState s = Solve(kT, 640 + 20 * unit(random), kP, 20000 + 6000 * unit(random));
    if (CoreState.CalcErrorCode == 0) origins.push_back(s);
  }
#if defined(VOQ_ADDRESS_SANITIZER)
  constexpr size_t kStride = 3;  // every third state under the sanitizers
#else
  constexpr size_t kStride = 1;
#endif
  int answered = 0;
  int refused = 0;
  for (size_t n = 0; n < origins.size(); n += kStride) {
    const TSteamState& o = origins[n];
    for (const auto& pair : kPairs) {
      TSteamState origin = o;
      const TSteamState got = Solve(pair[0], origin.ByKind(pair[0]), pair[1], origin.ByKind(pair[1]));
      SCOPED_TRACE("from T " + std::to_string(double(origin.T)) + ", P " + std::to_string(double(origin.P)) +
                   ", x " + std::to_string(double(origin.x)) + ", pair (" + kKind[pair[0]] + ", " + kKind[pair[1]] +
                   ")");
      if (CoreState.CalcErrorCode != 0) {
        ++refused;
        // (T, h) of a liquid below the saturated liquid's enthalpy has error
        // 206: the compressed liquid there is not sought.
        const int32_t error = pair[0] >= kH                ? kMsgHsNoConvergence
                              : pair[1] == kH && origin.x == -100 ? kMsgNoStateForTH
                                                                 : kMsgPropertyNoConvergence;
        EXPECT_EQ(CoreState.CalcErrorCode, error);
        continue;
      }
      ++answered;
      TSteamState again;
      ASSERT_TRUE(Evaluate(got, again)) << "error " << CoreState.CalcErrorCode;
      for (const int32_t k : pair) {
        EXPECT_NEAR(double(again.ByKind(k)), double(origin.ByKind(k)), Tolerance(k, origin.ByKind(k)))
            << kKind[k] << " of the answer at T " << double(got.T) << ", P " << double(got.P) << ", x "
            << double(got.x);
      }
    }
  }
  // (The refusals are the outer searches of (h, v), (u, v) and (s, v) at
  // pressures of a few kPa and of a liquid's volume, error 213 before too,
  // and (T, h) below the saturated liquid's enthalpy.)
  EXPECT_GT(answered, 8 * refused);
}

// The check itself: a state with the pair's values passes, one off by 1 %
// or evaluated in the other phase fails, and so does a two-phase state with
// the given pressure at the auxiliary equation's saturation temperature
// (0.14 % from the formulation's vapour pressure at 315 K, 0.03 K off the
// state that has it); the error code is left as it was. A pressure pair's
// two-phase answer lies on the formulation's own line.
TEST(SteamPairCheck, AStateWithOtherValuesIsRefused) {
  TSteamState vapour = Solve(kT, 500, kP, 1000);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(vapour.x, 100);
  const Extended ps = 1000 * WaterSatPressure(315);
  TSteamState mixture = Solve(kP, ps, kX, 0.5L);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  TSteamState stretched = vapour;
  stretched.x = -100;
  TSteamState shifted = mixture;
  shifted.P *= 1.005L;
  TSteamState auxiliary = Solve(kT, WaterSatTemperature(ps), kX, 0.5L);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  auxiliary.P = ps;
  struct TCase {
    const char* name;
    TSteamState state;
    int32_t k1, k2;
    Extended v1, v2;
    bool passes;
  };
  const TCase cases[] = {
      {"vapour (h, s)", vapour, kH, kS, vapour.h, vapour.s, true},
      {"vapour (P, v)", vapour, kP, kV, vapour.P, vapour.v, true},
      {"vapour, h 1 % off", vapour, kH, kS, 1.01L * vapour.h, vapour.s, false},
      {"vapour, v 1 % off", vapour, kT, kV, vapour.T, 0.99L * vapour.v, false},
      {"vapour taken as a liquid", stretched, kH, kS, vapour.h, vapour.s, false},
      {"mixture (P, h)", mixture, kP, kH, mixture.P, mixture.h, true},
      {"mixture, P off the line", shifted, kP, kH, shifted.P, mixture.h, false},
      {"mixture, s 1 % off", mixture, kH, kS, mixture.h, 1.01L * mixture.s, false},
      {"mixture on the auxiliary line", auxiliary, kP, kH, ps, auxiliary.h, false},
  };
  for (const TCase& c : cases) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(SteamStateHasPair(c.state, c.k1, c.v1, c.k2, c.v2), c.passes) << c.name;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.name;
  }
  EXPECT_LT(std::fabs(mixture.P / SteamSatStateAtT(mixture.T).P - 1), 1e-12);
  EXPECT_GT(std::fabs(auxiliary.P / SteamSatStateAtT(auxiliary.T).P - 1), 1e-3);
}

// Pairs asked of published states: the IAPWS-IF97 verification values
// (IAPWS, Revised Release on the IAPWS Industrial Formulation 1997, 2007,
// tables 5 and 15; kJ/kg, kJ/kg-K, m3/kg), which agree with IAPWS-95 to
// far better than this formulation does (Haar, Gallagher and Kell 1984,
// NBS/NRC Steam Tables; within 0.2 % in h and v and 0.01 kJ/kg-K in s of
// IAPWS-95 on such states). The answer's T and P are compared with the
// published state's, within what those differences move them.
TEST(SteamPairCheck, PairsOfPublishedStatesGiveTheirTemperatureAndPressure) {
  struct TPoint {
    Extended T, P, v, h, u, s;
  };
  const TPoint points[] = {
      {300, 3000, 0.100215168e-2L, 115.331273L, 112.324818L, 0.392294792L},
      {500, 3000, 0.120241800e-2L, 975.542239L, 971.934985L, 2.58041912L},
      {300, 3.5L, 39.4913866L, 2549.91145L, 2411.69160L, 8.52238967L},
      {700, 3.5L, 92.3015898L, 3335.68375L, 3012.62819L, 10.1749996L},
      {700, 30000, 0.542946619e-2L, 2631.49474L, 2468.61076L, 5.17540298L},
  };
  for (const TPoint& p : points) {
    const bool liquid = p.v < 0.002L;
    struct TQuestion {
      int32_t k1, k2;
      Extended v1, v2;
    };
    std::vector<TQuestion> questions = {{kP, kH, p.P, p.h}, {kP, kS, p.P, p.s}};
    // A liquid's pressure barely moves its energies and entropy: only the
    // vapour's is asked of them.
    if (!liquid) {
      questions.push_back({kH, kS, p.h, p.s});
      questions.push_back({kT, kS, p.T, p.s});
    }
    // ((u, v) of the vapour at 3.5 kPa is error 213: the outer search on the
    // pressure starts at 100 kPa and does not reach it.)
    if (!liquid && p.P >= 1000) questions.push_back({kU, kV, p.u, p.v});
    for (const TQuestion& q : questions) {
      SCOPED_TRACE(::testing::Message() << p.T << " K, " << p.P << " kPa: (" << kKind[q.k1] << ", " << kKind[q.k2]
                                        << ")");
      const TSteamState got = Solve(q.k1, q.v1, q.k2, q.v2);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      // The formulations' entropies differ by up to 2e-3 kJ/kg-K in the
      // rarefied vapour at 700 K, 0.6 K along its isobar.
      EXPECT_NEAR(double(got.T), double(p.T), 1.0);
      EXPECT_NEAR(double(got.P / p.P), 1, 5e-3);
    }
  }
}

// Saturated and two-phase states asked back by every pair give the state
// itself: its temperature, quality and the formulation's saturation
// pressure at it (the oracle is the (T, x) call). Found by the seeded
// generator: vapour at 7.7-16.9 MPa by (P, h) and (P, s) ended in 210, cold
// vapour by (h, s) and (u, s) in 213, and every pressure pair put the
// mixture at 328.594 K 0.03 K low. A saturated liquid is asked by the
// pairs with T or P only: its (h, v), (u, s) and the like barely change
// with pressure, and a compressed liquid a few kPa above has them too.
TEST(SteamPairCheck, SaturatedStatesComeBackFromEveryPair) {
  struct TCase {
    Extended T, x;
  };
  const TCase cases[] = {{565.197298L, 1}, {598.009324L, 1}, {617.062161L, 1}, {625, 1},   {273.885831L, 1},
                         {309.606118L, 1}, {328.594L, 0.784L}, {504.436115L, 0.0796122L}, {444.150016L, 0},
                         {582.885531L, 0}};
#if defined(VOQ_ADDRESS_SANITIZER)
  constexpr size_t kStride = 3;  // a sample under the sanitizers
#else
  constexpr size_t kStride = 1;
#endif
  for (size_t i = 0; i < std::size(cases); i += kStride) {
    const TCase& c = cases[i];
    const TSteamState st = Solve(kT, c.T, kX, c.x);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << double(c.T);
    for (const auto& pair : kPairs) {
      const int32_t k1 = pair[0], k2 = pair[1];
      if (c.x == 0 && k1 != kT && k1 != kP) continue;
      TSteamState given = st;
      const TSteamState got = Solve(k1, given.ByKind(k1), k2, given.ByKind(k2));
      const std::string what = std::to_string(double(c.T)) + " K, x " + std::to_string(double(c.x)) + " by (" +
                               kKind[k1] + ", " + kKind[k2] + ")";
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << what;
      // The outer searches meet s and h to 1e-7, some 1e-5 K; a state at
      // an end of the dome may come back as the phase a hair beyond it.
      EXPECT_NEAR(double(got.T), double(c.T), 1e-4) << what;
      const bool beyond = (c.x == 1 && got.x == 100) || (c.x == 0 && got.x == -100);
      if (!beyond) {
        EXPECT_NEAR(double(got.x), double(c.x), 1e-5) << what;
      }
      EXPECT_NEAR(double(got.P / st.P), 1, 1e-5) << what;
    }
  }
}

// The cold liquid at 700-1000 MPa, where the formulation runs on past the
// melting line into the field of ice VI: along an isochore h, u and s turn
// over, so a pair of them with v has a second state, below the melting
// line. Asked back by (h, v), (u, v) and (s, v), a liquid must come back
// itself (the volume pairs' inner search met v only to 1e-4 and stopped
// 0.07 K off at 330 K; at 290 and 298 K they gave the state below the
// line); a state drawn below the line gives the liquid's state with its
// values, the branch the formulation was fitted to, where the liquid has
// one, else itself. The melting line: ice
// VI, P/Pt = 1 - 1.07476 (1 - (T/Tt)^4.6), Tt 273.31 K, Pt 632.4 MPa
// (IAPWS R14-08(2011)).
TEST(SteamPairCheck, VolumePairsOfTheColdLiquidAtGigapascalPressures) {
  auto melting = [](Extended P) { return 273.31L * std::pow(1 + (P / 632400 - 1) / 1.07476L, 1 / 4.6L); };
  struct TCase {
    Extended T, P;
  };
  const TCase cases[] = {{330, 700000}, {290, 700000}, {298, 760000}, {274, 700000}};
  for (const TCase& c : cases) {
    const TSteamState st = Solve(kT, c.T, kP, c.P);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    const bool liquid = c.T > melting(c.P);
    for (const int32_t k1 : {kH, kU, kS}) {
      const std::string what = std::to_string(double(c.T)) + " K, " + std::to_string(double(c.P)) + " kPa by (" +
                               kKind[k1] + ", v)";
      TSteamState given = st;
      const TSteamState got = Solve(k1, given.ByKind(k1), kV, st.v);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << what;
      if (liquid) {
        EXPECT_NEAR(double(got.T), double(c.T), 1e-4) << what;
        EXPECT_NEAR(double(got.P / c.P), 1, 1e-6) << what;
      } else {
        // (u, v) and (s, v) have no liquid state there: the state itself.
        if (std::fabs(got.T - c.T) > 1e-4L) {
          EXPECT_GT(got.T, melting(got.P)) << what;
        }
        TSteamState again;
        ASSERT_TRUE(Evaluate(got, again)) << what;
        EXPECT_NEAR(double(again.v / st.v), 1, 1e-6) << what;
        EXPECT_NEAR(double(again.ByKind(k1)), double(given.ByKind(k1)), 1e-5 * (k1 == kS ? kR : kR * kTc)) << what;
      }
    }
  }
}

// (P, v) of single-phase states asked back gives the state's own
// temperature. The search meets the volume to 1e-12 of itself, which
// places the temperature within 1e-12 / beta, beta = (dv/dT)/v the
// expansivity along the isobar: 2.6e-4/K for the liquid at 300 K, 1/T and
// more for the vapour, and near the liquid's density maximum Tm, where v =
// vm (1 + 8.3e-6 (T - Tm)^2 / K^2), 1.7e-5/K per kelvin from it (from
// liquid water's volumes at 0 and 4 C). A state 0.5 K or more from Tm is
// therefore placed within 1.2e-7 K, held here to 1e-9 of T (0.3 uK at
// 300 K). Drawn by (T, P) (seeded, cold compressed liquid mostly, with
// vapour and supercritical states), and states a generator found ending
// 0.01-0.2 K off, or refused, before: a liquid by the ice's jump at 273.15 K
// at 1.48 kPa, a secant out of steps near the density maximum at 4.85 MPa.
// Near the maximum the isobar meets a cold liquid's volume twice; the
// answer is then the state on the branch the search starts from (above
// Tm below 3 kPa and 17 MPa here), with the volume asked for.
TEST(SteamPairCheck, PressureVolumeGivesTheStateItself) {
  struct TCase {
    Extended T, P;
    // 0: the state itself; 1: the other temperature with that volume is
    // the answer; 2: the state itself, 0.06 K from the density maximum,
    // placed within 1e-12 / (1.7e-5 * 0.06) = 1e-6 K.
    int twin;
  };
  std::vector<TCase> cases = {{300, 101.325L, 0},        {282.641073138L, 1.48320803234L, 0},
                              {276.54385912L, 4852.74726571L, 2}, {290, 50000, 0},
                              {350, 300000, 0},           {273.837477471L, 16987.6899862L, 1},
                              {274, 101.325L, 1},         {450, 10, 0},
                              {800, 30000, 0},            {1200, 500000, 0}};
  std::mt19937 random(162);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 30; ++i) {
    const Extended T = 280 + 90 * unit(random);
    cases.push_back({T, 1000 * WaterSatPressure(T) * (1.2L + 1000 * unit(random) * unit(random)), 0});
  }
#if defined(VOQ_ADDRESS_SANITIZER)
  constexpr size_t kStride = 4;  // a sample under the sanitizers
#else
  constexpr size_t kStride = 1;
#endif
  for (size_t i = 0; i < cases.size(); i += kStride) {
    const TCase& c = cases[i];
    const TSteamState drawn = Solve(kT, c.T, kP, c.P);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    const TSteamState got = Solve(kP, drawn.P, kV, drawn.v);
    const std::string what = std::to_string(double(c.T)) + " K, " + std::to_string(double(c.P)) + " kPa";
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << what;
    EXPECT_EQ(got.x, drawn.x) << what;
    EXPECT_EQ(got.P, drawn.P) << what;
    TSteamState again;
    ASSERT_TRUE(Evaluate(got, again)) << what;
    EXPECT_NEAR(double(again.v / drawn.v), 1, 1e-11) << what;
    if (c.twin == 1) {
      EXPECT_GT(got.T, c.T + 0.1L) << what;
    } else {
      EXPECT_NEAR(double(got.T), double(c.T), c.twin == 2 ? 1e-5 : 1e-9 * double(c.T)) << what;
    }
  }
}

// (P, v) with no state: a volume below the smallest the liquid has at that
// pressure (at its density maximum, found by (T, P) in steps of 5 mK, where
// the volume is within 2e-10 of its minimum) is refused with error 210,
// whatever road the search took.
TEST(SteamPairCheck, PressureVolumeWithoutAStateIsRefused) {
  Extended densest = 1;
  for (Extended T = 276; T < 279; T += 0.005L) densest = std::min(densest, Solve(kT, T, kP, 101.325L).v);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (const Extended v : {0.99L * densest, (1 - 1e-9L) * densest}) {
    Solve(kP, 101.325L, kV, v);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence) << double(v);
  }
  // The answer is held to its volume: a liquid 0.01 K off the state asked
  // for is not it.
  const TSteamState liquid = Solve(kT, 300, kP, 1000);
  const TSteamState off = Solve(kT, 300.01L, kP, 1000);
  CoreState.CalcErrorCode = 0;
  EXPECT_TRUE(SteamStateHasPair(liquid, kP, 1000, kV, liquid.v));
  EXPECT_FALSE(SteamStateHasPair(off, kP, 1000, kV, liquid.v));
  CoreState.CalcErrorCode = 0;
}

// The own saturation line from the triple point to 22,050 kPa: where the
// formulation's saturation pressure (equal Gibbs functions, solved at the
// temperature) is the pressure asked for, and inside the band about the
// auxiliary equation's line within which the pressure pairs take a state
// for one on its side without solving for the line (with a tenfold margin:
// the grid's pressures are a sample).
TEST(SteamPairCheck, OwnSaturationLineHasItsPressureInsideTheBand) {
#if defined(VOQ_ADDRESS_SANITIZER)
  constexpr int32_t kPoints = 40;  // a sample under the sanitizers
#else
  constexpr int32_t kPoints = 400;
#endif
  constexpr Extended kFrom = 0.6117L, kTo = 22049;
  for (int32_t i = 0; i <= kPoints; ++i) {
    const Extended P = kFrom * std::pow(kTo / kFrom, Extended(i) / kPoints);
    CoreState.CalcErrorCode = 0;
    const Extended Ts = WaterSatTemperature(P);
    const Extended own = SteamOwnSaturationTemperature(P);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << double(P);
    EXPECT_LT(std::fabs(own - Ts), kSteamOwnSaturationBand / 10) << double(P);
    EXPECT_NEAR(double(SteamSatStateAtT(own).P / P), 1, 1e-9) << double(P);
  }
}

// The own saturation temperature and the bounds of the saturated values
// are kept by the pressure's exact value: every pressure pair's answer, its
// values and error, is the one a solve from nothing kept gives, in any
// order of asking (compressed liquid, vapour and two-phase states, some
// just beyond the bounds, the ice's side, near the critical pressure, the
// cold liquid's volume, a pressure above the critical one). Asked afresh, a
// state the bounds put on its side of the line is found without solving
// for the line; asked again after a two-phase state at its pressure kept
// the line, it is found with it, to the same bits.
TEST(SteamPairCheck, KeptOwnSaturationGivesTheAnswerOfAFreshSolve) {
  struct TCase {
    int32_t kind;
    Extended P, value;
  };
  const TCase cases[] = {{kH, 1000, 300},    {kH, 1000, 762.5L}, {kH, 1000, 2000},    {kH, 1000, 2778.1L},
                         {kH, 1000, 3100},   {kS, 1000, 6.6L},   {kU, 1000, 2600},    {kS, 101.325L, 1.3L},
                         {kV, 101.325L, 0.0010035L},              {kV, 101.325L, 1.7L}, {kH, 0.3L, -340},
                         {kH, 0.3L, 2500},   {kH, 21000, 1900},  {kH, 21000, 2100},   {kX, 1000, 0.25L},
                         {kX, 21000, 0.5L},  {kH, 30000, 2000},  {kU, 5000, 1000},    {kS, 5000, 6},
                         {kH, 1000, 750},    {kH, 1000, 2790},   {kS, 1000, 2.1L},    {kS, 1000, 6.62L},
                         {kV, 0.62L, 0.000999L}, {kV, 0.62L, 250},   {kH, 0.62L, 10}};
  std::vector<TSteamState> fresh;
  std::vector<int32_t> freshError;
  for (const TCase& c : cases) {
    InitSteamNBSCoefficients();  // forgets every kept state
    // (A bound not taken is no number: comparing it must not raise the
    // invalid-operation flag, which the evaluator reports as an error for
    // an answer.)
    std::feclearexcept(FE_ALL_EXCEPT);
    fresh.push_back(Solve(kP, c.P, c.kind, c.value));
    if (CoreState.CalcErrorCode == 0) {
      EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << double(c.P) << " by " << kKind[c.kind];
    }
    freshError.push_back(CoreState.CalcErrorCode);
  }
  std::vector<size_t> order(std::size(cases));
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  InitSteamNBSCoefficients();
  for (int32_t pass = 0; pass < 3; ++pass) {
    if (pass == 1) std::reverse(order.begin(), order.end());
    if (pass == 2) std::shuffle(order.begin(), order.end(), std::mt19937(172));
    for (const size_t i : order) {
      const TCase& c = cases[i];
      TSteamState got = Solve(kP, c.P, c.kind, c.value);
      const std::string what = "pass " + std::to_string(pass) + ", P " + std::to_string(double(c.P)) + " by " +
                               kKind[c.kind] + " " + std::to_string(double(c.value));
      EXPECT_EQ(CoreState.CalcErrorCode, freshError[i]) << what;
      for (int32_t kind = kT; kind <= kX; ++kind) {
        TSteamState want = fresh[i];
        EXPECT_EQ(got.ByKind(kind), want.ByKind(kind)) << what << ", " << kKind[kind];
      }
    }
  }
  const auto keptAt = [](Extended P) {
    for (const TSteamKeptOwnSaturation& k : PropertiesState.SteamKeptOwnSaturations) {
      if (k.valid && k.P == P) return true;
    }
    return false;
  };
  InitSteamNBSCoefficients();
  Solve(kP, 1000, kH, 3100);
  Solve(kP, 1000, kH, 300);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_FALSE(keptAt(1000));
  Solve(kP, 1000, kH, 2000);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_TRUE(keptAt(1000));
}

}  // namespace
}  // namespace voq::steam_nbs_pair_check_test
