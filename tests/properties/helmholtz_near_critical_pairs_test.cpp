// Pairs asked of saturated and two-phase states just below TCrit, where the
// searches met what the fluid has there: xenon's saturated liquid is its
// ancillary, off the equation's isotherm (a step in h along a search at
// fixed volume, right at the saturated liquid), and from 0.988 to 0.9996
// TCrit xenon has no saturated states at all (a search that tried a
// temperature there stopped with error 142). Every state of a grid finer
// than those features is answered. The reference is the state the pair was
// taken from: its temperature, pressure and quality, and its pair's values
// evaluated again from the answer's own state (T and x under the dome, T
// and P for a liquid, T and v for a vapour).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "core/calc_state.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_near_critical_pairs_test {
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

// The pair's values within the tolerance the solver's own check holds them
// to: 1e-3 of the value, energies and entropies at least of R TCrit and R.
double Tolerance(const TGeneralEosSubstance& o, int32_t kind, Extended value) {
  const double r = static_cast<double>(o.R());
  const double floor = kind == kH || kind == kU ? r * static_cast<double>(o.TCrit) : kind == kS ? r : 0;
  return 1e-3 * std::max(std::fabs(static_cast<double>(value)), floor);
}

struct TCase {
  const char* fluid;
  Extended fromTr, toTr, stepTr;  // reduced temperatures of the grid
  std::array<Extended, 3> qualities;
  int32_t kind1, kind2;
};

// Xenon's grid steps 0.001 TCrit from 0.95 to its last saturated states:
// the refusals came in runs, from 0.95 TCrit where a search's trials reach
// the stretch without saturated states, and from 0.978 where the scan of
// the saturated line does. The pairs with s, whose searches cost more, step
// 0.0025 and 0.005 TCrit, and neon's (h, s) 0.009 TCrit over its run from
// 0.963 to 0.991. Before, 185 of xenon's 1050 such states from 0.95 to 0.999
// TCrit were refused, helium's saturated liquid at 0.97 TCrit by all four of
// its pairs below, and neon's by (h, s). -1 marks an unused quality.
const TCase kCases[] = {
    {"Xenon", 0.95L, 0.987L, 0.001L, {0, 0.5L, 1}, kH, kV},
    {"Xenon", 0.95L, 0.987L, 0.001L, {0, 0.5L, 1}, kU, kV},
    {"Xenon", 0.95L, 0.987L, 0.001L, {0, 0.5L, 1}, kS, kV},
    {"Xenon", 0.95L, 0.987L, 0.0025L, {0, 1, -1}, kH, kS},
    {"Xenon", 0.95L, 0.987L, 0.005L, {0, 1, -1}, kU, kS},
    {"Helium", 0.965L, 0.975L, 0.0005L, {0, 1, -1}, kH, kV},
    {"Helium", 0.965L, 0.975L, 0.0005L, {0, 1, -1}, kU, kV},
    {"Helium", 0.965L, 0.975L, 0.0005L, {0, 1, -1}, kS, kV},
    {"Helium", 0.965L, 0.975L, 0.0005L, {0, 1, -1}, kH, kS},
    {"Neon", 0.95L, 0.995L, 0.009L, {0, 1, -1}, kH, kS},
};

TEST(HelmholtzNearCriticalPairs, EverySaturatedAndTwoPhaseStateIsAnswered) {
  testing::UseSiMassKpaKjK();
  for (const TCase& c : kCases) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TGeneralEosSubstance> o(
        dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(c.fluid))));
    ASSERT_NE(o, nullptr) << c.fluid;
    const auto steps = static_cast<int32_t>(std::floor((c.toTr - c.fromTr) / c.stepTr + 1e-9L));
    for (int32_t i = 0; i <= steps; ++i) {
      const Extended T = (c.fromTr + c.stepTr * i) * o->TCrit;
      for (const Extended x : c.qualities) {
        if (x < 0) continue;
        const TState origin = testing::State(*o, kT, T, kX, x);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.fluid << " T " << static_cast<double>(T);
        const TState got = testing::State(*o, c.kind1, origin[c.kind1], c.kind2, origin[c.kind2]);
        SCOPED_TRACE(std::string(c.fluid) + " (" + kKind[c.kind1] + ", " + kKind[c.kind2] + ") from T " +
                     std::to_string(static_cast<double>(T)) + ", x " + std::to_string(static_cast<double>(x)));
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        EXPECT_NEAR(static_cast<double>(got[kT]), static_cast<double>(T), 1e-5 * static_cast<double>(T));
        EXPECT_NEAR(static_cast<double>(got[kP]), static_cast<double>(origin[kP]),
                    1e-4 * static_cast<double>(origin[kP]));
        // A state on the saturation line may be labelled as the liquid or the
        // vapour it borders, as everywhere below TCrit.
        const bool twoPhase = got[kX] >= 0 && got[kX] <= 1;
        if (twoPhase || x == 0.5L) {
          EXPECT_NEAR(static_cast<double>(got[kX]), static_cast<double>(x), 1e-6);
        } else {
          EXPECT_EQ(got[kX], x == 0 ? -100 : 100);
        }
        // A liquid at the vapour pressure is the saturated liquid, which (T, P)
        // cannot place on either side.
        const bool onLine = got[kX] == -100 && std::fabs(got[kP] / SaturationPressure(*o, got[kT], 0) - 1) < 1e-4L;
        const int32_t second = twoPhase || onLine ? kX : got[kX] == -100 ? kP : kV;
        const TState again = testing::State(*o, kT, got[kT], second, onLine ? 0 : got[second]);
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        for (const int32_t k : {c.kind1, c.kind2}) {
          EXPECT_NEAR(static_cast<double>(again[k]), static_cast<double>(origin[k]), Tolerance(*o, k, origin[k]))
              << kKind[k];
        }
      }
    }
  }
}

// T from (h, x), (u, x), (s, x) and (v, x) from 0.9 TCrit to 1 mK below it,
// where the value changes by hundreds of kJ/kg per kelvin and the saturated
// states carry the noise of their phase equilibrium: a root bracketed to
// T's last digits was refused for a residual above 1e-11 (nitrogen's h at
// 126.1 K and x = 0.3), two roots on the sides of an extreme between two
// points of the scan's grid were missed (carbon dioxide's v at x = 0.43,
// 0.03 K below TCrit), and so was a root between the last point of the
// grid and the end of xenon's saturated states. The states are drawn with
// a fixed seed, 1 - T/TCrit log-uniform from 0.1 down to 1 mK/TCrit, x
// uniform, each asked forward from (T, x), then back. The answer is T
// within 1e-5 K, or, where the value does not determine T (at that x it
// rises to a maximum and falls again, or the other way round: a quarter to
// a third of these states), the other temperature whose state has the
// value to the solvers' accuracy, 1e-7 of it (energies and entropies
// against R TCrit and R), when it lies nearer 0.7 TCrit. Xenon's saturated
// states end 0.13 K below TCrit and hydrogen's at its equation's critical
// point, 0.993 TCrit: beyond those (T, x) itself is refused.
TEST(HelmholtzNearCriticalPairs, QualityPairsInvertUpToAMillikelvinBelowTCrit) {
  testing::UseSiMassKpaKjK();
  struct TFluid {
    const char* name;
    bool lineEndsBelowTCrit;
  };
  const TFluid fluids[] = {{"Nitrogen", false}, {"Argon", false}, {"CarbonDioxide", false}, {"Oxygen", false},
                           {"Propane", false},  {"R134a", false}, {"Methane", false},       {"Isobutane", false},
                           {"Helium", false},   {"Neon", false},  {"Xenon", true},          {"Hydrogen", true}};
#if defined(VOQ_ADDRESS_SANITIZER)
  constexpr int32_t kStates = 8;  // fewer states under the sanitizers
#else
  constexpr int32_t kStates = 24;
#endif
  for (const TFluid& fluid : fluids) {
    std::unique_ptr<TGeneralEosSubstance> o(
        dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(fluid.name))));
    ASSERT_NE(o, nullptr) << fluid.name;
    std::mt19937 generator(20261216);
    std::uniform_real_distribution<double> unit(0, 1);
    const double nearest = std::log(1e-3 / static_cast<double>(o->TCrit)), farthest = std::log(0.1);
    int32_t refusedForward = 0;
    for (int32_t i = 0; i < kStates; ++i) {
      const Extended T =
          o->TCrit * (1 - static_cast<Extended>(std::exp(nearest + (farthest - nearest) * unit(generator))));
      const auto x = static_cast<Extended>(unit(generator));
      for (const int32_t kind : {kH, kU, kS, kV}) {
        const std::string where = std::string(fluid.name) + " (" + kKind[kind] + ", x) at T " +
                                  std::to_string(static_cast<double>(T)) + " K, 1 - T/TCrit " +
                                  std::to_string(static_cast<double>(1 - T / o->TCrit)) + ", x " +
                                  std::to_string(static_cast<double>(x));
        const TState origin = testing::State(*o, kT, T, kX, x);
        if (CoreState.CalcErrorCode != 0) {
          EXPECT_TRUE(fluid.lineEndsBelowTCrit) << where << ": error " << CoreState.CalcErrorCode;
          ++refusedForward;
          continue;
        }
        const TState got = testing::State(*o, kind, origin[kind], kX, x);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << where;
        EXPECT_NEAR(static_cast<double>(got[kX]), static_cast<double>(x), 1e-12) << where;
        if (std::fabs(got[kT] - T) <= 1e-5L) continue;
        const TState twin = testing::State(*o, kT, got[kT], kX, x);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << where;
        const double r = static_cast<double>(o->R());
        const double floor = kind == kH || kind == kU ? r * static_cast<double>(o->TCrit) : kind == kS ? r : 0;
        const double y = static_cast<double>(origin[kind]);
        EXPECT_NEAR(static_cast<double>(twin[kind]), y, 1e-7 * std::max(std::fabs(y), floor))
            << where << ": answered " << static_cast<double>(got[kT]) << " K";
        // Of the temperatures with the value the one nearest 0.7 TCrit.
        EXPECT_LT(std::fabs(got[kT] - 0.7L * o->TCrit), std::fabs(T - 0.7L * o->TCrit))
            << where << ": answered " << static_cast<double>(got[kT]) << " K";
      }
    }
    if (!fluid.lineEndsBelowTCrit) {
      EXPECT_EQ(refusedForward, 0) << fluid.name;
    }
  }
}

}  // namespace
}  // namespace voq::helmholtz_near_critical_pairs_test
