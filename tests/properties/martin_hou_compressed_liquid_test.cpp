// Martin-Hou states below the critical temperature and above the critical
// pressure: (T, P) makes them compressed liquids (the saturated liquid at T
// lifted to P), and every pair that names such a state must give it back,
// for every built-in fluid. The oracle is the round trip: the state from
// (T, P) is the reference for the pairs computed from it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_solver.h"
#include "properties/properties_state.h"

namespace voq::martin_hou_compressed_test {
namespace {

enum : int32_t { kT = 1, kP = 2, kH = 3, kU = 4, kS = 5, kV = 6, kX = 7 };
const char* const kKind[] = {"", "T", "P", "h", "u", "s", "v", "x"};

// A compressed liquid's volume, and its entropy and energy, belong to its
// temperature alone: with P each names the state, and so do (h, s) and
// (h, v). (T, s), (T, u), (T, v), (u, s), (u, v) and (s, v) name only the
// saturated liquid; (T, h) names a two-phase state as well.
const int32_t kLiquidPairs[][2] = {{kP, kH}, {kP, kS}, {kP, kU}, {kP, kV}, {kH, kS}, {kH, kV}};

struct TState {
  Extended value[8]{};
};

// Solves afresh in the core's English units; the state found.
TState Solve(int32_t k1, Extended v1, int32_t k2, Extended v2) {
  ClearCalcError();
  PropertiesState.MartinHouLastFluid = -99;
  SolveMartinHouState(0, false, false, 0, 0, 2, 8, k1, k2, v1, v2);
  TState s;
  for (int k = 1; k <= 7; ++k) s.value[k] = PropertiesState.PropertyStateVector[size_t(k)];
  return s;
}

void UseFluid(int32_t fluid) {
  ResetMartinHouSolverServices();
  SetMartinHouCurrentFluid(fluid, *LoadMartinHouCoefficients(fluid));
}

double Rel(Extended a, Extended b) { return double(std::fabs(a - b) / std::fabs(b)); }

// Up to 0.95 Tc every pair gives the state back, or with the pressure the
// stable gas of the same value above Tc: T and P to 1e-4, and the
// quality mark of the compressed liquid, -100 ((h, s) reported the
// saturated liquid's 0 with the pressure raised, a state whose (T, x)
// has another enthalpy: R13's at 301.84 K and 6871 kPa 4.5 % less). Before, (P, s) gave a gas
// above Tc for every one of these states, (P, h), (P, u), (P, v) and (h, s)
// error 210 or a gas for ammonia, R123 and others, and (h, v) a quality
// just below 0 at another temperature's saturation pressure.
TEST(MartinHouCompressedLiquid, AboveTheCriticalPressureEveryPairGivesTheStateBack) {
  for (int32_t fluid = 1; fluid <= kMartinHouBuiltinCount; ++fluid) {
    UseFluid(fluid);
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    for (double tr : {0.6, 0.75, 0.9, 0.95}) {
      // Carbon dioxide at 0.6 Tc lies below its triple point (0.71 Tc): a
      // solid, whose pairs the searches do not answer with a liquid.
      if (tr * tc < MartinHouLowestTemperature(fluid)) continue;
      for (double pr : {1.01, 1.3, 2.0}) {
        SCOPED_TRACE(MartinHouFluidName(fluid) + " at " + std::to_string(tr) + " Tc, " + std::to_string(pr) + " Pc");
        const TState origin = Solve(kT, tr * tc, kP, pr * pc);
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        ASSERT_EQ(origin.value[kX], -100);
        for (const auto& pair : kLiquidPairs) {
          SCOPED_TRACE(std::string("pair (") + kKind[pair[0]] + ", " + kKind[pair[1]] + ")");
          const TState got = Solve(pair[0], origin.value[pair[0]], pair[1], origin.value[pair[1]]);
          // (Helium's (h, v) at 0.95 Tc and 2 Pc, where the two-phase search
          // fails before it reaches the liquid and the gas iteration refuses,
          // is answered by the search for the liquid the solvers missed.)
          ASSERT_EQ(CoreState.CalcErrorCode, 0);
          if (pair[0] == kP && got.value[kX] == 100) {
            // The gas above Tc at the same pressure that has the liquid's
            // value too (its values run steeply just above Tc): the stable
            // one of the two is the answer, of greater entropy, or of the
            // smaller enthalpy where the entropy is given. Its own (T, P)
            // must have the value.
            EXPECT_GT(got.value[kT], tc);
            const int32_t k = pair[1];
            const TState again = Solve(kT, got.value[kT], kP, got.value[kP]);
            ASSERT_EQ(CoreState.CalcErrorCode, 0);
            EXPECT_LT(Rel(again.value[k], origin.value[k]), 1e-6) << double(again.value[k]);
            if (k == kS) {
              EXPECT_LT(got.value[kH], origin.value[kH]);
            } else {
              EXPECT_GT(got.value[kS], origin.value[kS]);
            }
            continue;
          }
          if (pair[0] == kH && pair[1] == kV && got.value[kX] == 100) {
            // The dense gas above Tc of the same h and v at a lower pressure
            // (Methane's liquid at 0.9 Tc and 2 Pc, its gas at 1.01 Tc and
            // 1.89 Pc): of two states, the one at the lower pressure. Its own
            // (T, v) must have the enthalpy.
            EXPECT_GT(got.value[kT], tc);
            EXPECT_LT(got.value[kP], origin.value[kP]);
            const TState again = Solve(kT, got.value[kT], kV, got.value[kV]);
            ASSERT_EQ(CoreState.CalcErrorCode, 0);
            EXPECT_LT(Rel(again.value[kH], origin.value[kH]), 1e-6) << double(again.value[kH]);
            continue;
          }
          EXPECT_LT(Rel(got.value[kT], origin.value[kT]), 1e-4) << double(got.value[kT]);
          EXPECT_LT(Rel(got.value[kP], origin.value[kP]), 1e-4) << double(got.value[kP]);
          EXPECT_EQ(got.value[kX], -100);
        }
      }
    }
  }
}

// Below the critical pressure too (h, v) gave a quality just below 0 for a
// compressed liquid; it now gives the liquid, as (T, P) makes it.
TEST(MartinHouCompressedLiquid, EnthalpyVolumeBelowTheCriticalPressure) {
  for (int32_t fluid = 1; fluid <= kMartinHouBuiltinCount; ++fluid) {
    UseFluid(fluid);
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    for (double tr : {0.6, 0.75, 0.9}) {
      if (tr * tc < MartinHouLowestTemperature(fluid)) continue;  // a solid, as above
      SCOPED_TRACE(MartinHouFluidName(fluid) + " at " + std::to_string(tr) + " Tc");
      const Extended P = (MartinHouSatPressure(tr * tc) + pc) / 2;
      const TState origin = Solve(kT, tr * tc, kP, P);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      ASSERT_EQ(origin.value[kX], -100);
      const TState got = Solve(kH, origin.value[kH], kV, origin.value[kV]);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_LT(Rel(got.value[kT], origin.value[kT]), 1e-4) << double(got.value[kT]);
      EXPECT_LT(Rel(got.value[kP], origin.value[kP]), 1e-4) << double(got.value[kP]);
      EXPECT_EQ(got.value[kX], -100);
    }
  }
}

// Closer to Tc the saturated-liquid fits run steeply, and the liquid's and
// the gas's values overlap: a pair may name a gas above Tc, or a liquid at
// a neighbouring temperature, or fail with error 210. What it must not do is
// offer a state that does not have the values asked for: evaluated again
// from its own T and P the answer gives them to 5e-3 (the quality solvers'
// secant, which stops at a relative step of 1e-5 in T, leaves methane's
// liquid at 0.995 Tc 0.1 R off, where its energy rises by 2.6 Btu/lbm per
// R: 0.17 %), and a gas found above Pc lies above Tc.
TEST(MartinHouCompressedLiquid, NearTheCriticalTemperatureAnAnswerIsAState) {
  for (int32_t fluid = 1; fluid <= kMartinHouBuiltinCount; ++fluid) {
    UseFluid(fluid);
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    for (double tr : {0.98, 0.995}) {
      for (double pr : {1.01, 1.3, 2.0}) {
        SCOPED_TRACE(MartinHouFluidName(fluid) + " at " + std::to_string(tr) + " Tc, " + std::to_string(pr) + " Pc");
        const TState origin = Solve(kT, tr * tc, kP, pr * pc);
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        for (const auto& pair : kLiquidPairs) {
          SCOPED_TRACE(std::string("pair (") + kKind[pair[0]] + ", " + kKind[pair[1]] + ")");
          const TState got = Solve(pair[0], origin.value[pair[0]], pair[1], origin.value[pair[1]]);
          if (CoreState.CalcErrorCode != 0) {
            EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
            continue;
          }
          if (got.value[kX] == 100) {
            EXPECT_GT(got.value[kT], tc);
          }
          // (h, s) reports its compressed liquid with quality 0.
          const bool saturated = got.value[kX] >= 0 && got.value[kX] <= 1 &&
                                 !(got.value[kP] > MartinHouSatPressure(got.value[kT]) * (1 + 1e-9L));
          const TState again =
              saturated ? Solve(kT, got.value[kT], kX, got.value[kX]) : Solve(kT, got.value[kT], kP, got.value[kP]);
          ASSERT_EQ(CoreState.CalcErrorCode, 0);
          for (int32_t k : pair) {
            EXPECT_NEAR(double(again.value[k]), double(origin.value[k]),
                        5e-3 * std::max(std::fabs(double(origin.value[k])), 1.0))
                << kKind[k] << " of the state found at T " << double(got.value[kT]) << ", P "
                << double(got.value[kP]) << ", x " << double(got.value[kX]);
          }
        }
      }
    }
  }
}

// The gas above Tc and Pc keeps its answers: the liquid is taken only where
// a saturated liquid denser than the critical point has the value (R407C's
// liquid fit, running off to 17 Vc at Tc, gave the gas at 1.1 Tc and 1.2 Pc
// back from (P, u) and (P, s) as a liquid at 0.99997 Tc).
TEST(MartinHouCompressedLiquid, TheGasAboveTheCriticalPointStaysTheGas) {
  for (int32_t fluid = 1; fluid <= kMartinHouBuiltinCount; ++fluid) {
    UseFluid(fluid);
    const Extended tc = PropertiesState.MartinHouCurrentFluid[kMhTc];
    const Extended pc = PropertiesState.MartinHouCurrentFluid[kMhPc];
    for (const auto& [tr, pr] : {std::pair{1.1, 1.2}, std::pair{1.3, 2.0}}) {
      SCOPED_TRACE(MartinHouFluidName(fluid) + " at " + std::to_string(tr) + " Tc, " + std::to_string(pr) + " Pc");
      const TState origin = Solve(kT, tr * tc, kP, pr * pc);
      if (CoreState.CalcErrorCode != 0) continue;  // no root of the isotherm there (see martin_hou_near_critical_test)
      ASSERT_EQ(origin.value[kX], 100);
      for (const auto& pair : kLiquidPairs) {
        if (pair[0] != kP) continue;
        SCOPED_TRACE(std::string("pair (") + kKind[pair[0]] + ", " + kKind[pair[1]] + ")");
        const TState got = Solve(pair[0], origin.value[pair[0]], pair[1], origin.value[pair[1]]);
        if (CoreState.CalcErrorCode != 0) {
          // The gas iteration from Tc + 10 R does not reach ammonia's
          // 1.3 Tc at 2 Pc from (P, s), as before.
          EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
          continue;
        }
        EXPECT_LT(Rel(got.value[kT], origin.value[kT]), 1e-4) << double(got.value[kT]);
        EXPECT_EQ(got.value[kX], 100);
      }
    }
  }
}

}  // namespace
}  // namespace voq::martin_hou_compressed_test
