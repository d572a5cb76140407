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
#include "core/message_ids.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/fluid_catalog_types.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/properties_state.h"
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

// The size a value's accuracy is measured against: the value, energies
// and entropies at least R TCrit and R.
double Scale(const TGeneralEosSubstance& o, int32_t kind, Extended value) {
  const double r = static_cast<double>(o.R());
  const double floor = kind == kH || kind == kU ? r * static_cast<double>(o.TCrit) : kind == kS ? r : 0;
  return std::max(std::fabs(static_cast<double>(value)), floor);
}

// The accuracy of a saturated state's values at T as a fraction of Scale:
// the solvers' 1e-7, and near the top of the line what the phase
// equilibrium leaves them. The equilibrium meets equal pressure and Gibbs
// energy to about 1e-12, and its densities carry that over the slope of
// the difference, which falls as 1 - T/top (top: the equation's own
// critical temperature, TCrit where the two phases reach it): ten times
// 1e-12/(1 - T/top). Measured, the noise of the values from one
// temperature to the next, 1e-12 TCrit apart, stays under 1.4e-12/(1 -
// T/top) for every fluid from 1e-7 to 1e-2 below TCrit (methanol's, 5e-8
// below its top at 1e-6 below TCrit, the most).
double SaturatedAccuracy(TGeneralEosSubstance& o, Extended T) {
  const Extended critical = EquationCriticalPoint(o).T;
  const Extended top = HasTwoPhasesUpToTCrit(o) ? std::fmax(critical, o.TCrit) : critical;
  const Extended below = 1 - T / top;
  return below > 0 ? std::max(1e-7, 1e-11 / static_cast<double>(below)) : 1e-7;
}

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
// value to the accuracy of the saturated values there (SaturatedAccuracy),
// when it lies nearer 0.7 TCrit. Xenon's saturated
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
        EXPECT_NEAR(static_cast<double>(twin[kind]), static_cast<double>(origin[kind]),
                    SaturatedAccuracy(*o, got[kT]) * Scale(*o, kind, origin[kind]))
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

// Every quality road of every high-accuracy fluid from 1e-6 to 1e-2 below
// TCrit, on states drawn with a fixed seed: 1 - T/TCrit of m 10^-e, m from
// 1 to 10 and e from 3 to 6 (log-uniform, and drawn by arithmetic alone, so
// that the states are the same with any maths library), x uniform with a
// tenth each at 0 and 1. Each state is asked forward from (T, x), then back
// from (P, x), (h, x), (u, x), (s, x) and (v, x). There a status that the
// last bits chose was met: a root between the scan's last two points
// (isobutane's (v, x) at 1e-4 below TCrit), a bracket closed to a residual
// of the phase equilibrium's noise (R123's (v, x) at 1e-6), a stretch
// without saturated states inside a bracket (xenon's at 0.99240 TCrit), the
// saturation temperature's bracket ending above the last phase equilibrium
// (R123's, n-pentane's, RC318's (P, x), error 142), and a step in the
// saturated states where Newton's method gave up for the square-root law
// (propylene's at 4.8e-6 below TCrit, a second root of (v, x)). Every state
// is answered (a pressure above PCrit by (P, x) with error 209, as for any
// pressure there), and T comes back within 1e-5 K (the saturation
// temperature's searches end within 0.001 K: the mixture's on a step of
// that size, water's own at 8e-6 of P), or, for a value that two
// temperatures share, at the one nearer 0.7 TCrit whose state has it to
// the saturated values' accuracy. The forward state is refused (error 142)
// only where the equation's phase equilibrium ends below TCrit, at or
// before its own critical temperature (ethylene's 9e-5, n-pentane's 9e-5,
// RC318's 3e-5, isopentane's 3e-6, n-hexane's 6e-3 and hydrogen's 8e-3
// below TCrit), and xenon's from 4e-4 below TCrit.
TEST(HelmholtzNearCriticalPairs, EveryQualityRoadAnswersNearTCrit) {
  testing::UseSiMassKpaKjK();
  const std::array<const char*, 7> lineEndsBelowTCrit{"Ethylene", "n-pentane", "RC318",   "Isopentane",
                                                      "n-Hexane", "Hydrogen",  "Xenon"};
#if defined(VOQ_ADDRESS_SANITIZER)
  constexpr int32_t kStates = 3;  // fewer states under the sanitizers
#else
  constexpr int32_t kStates = 16;
#endif
  int32_t fluids = 0;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    const TFluidCatalogRecord& entry = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)];
    if (entry.Kind != -2) continue;
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(row));
    auto* o = dynamic_cast<TGeneralEosSubstance*>(base.get());
    if (o == nullptr) continue;
    ++fluids;
    const bool mayEndBelow = std::find_if(lineEndsBelowTCrit.begin(), lineEndsBelowTCrit.end(), [&](const char* n) {
                               return entry.Name == n;
                             }) != lineEndsBelowTCrit.end();
    std::mt19937 generator(179 + static_cast<uint32_t>(row));
    std::uniform_int_distribution<int32_t> decade(3, 6), mantissa(1000, 9999), quality(0, 1000000);
    for (int32_t i = 0; i < kStates; ++i) {
      Extended below = mantissa(generator) / 1000.0L;
      for (int32_t e = decade(generator); e > 0; --e) below /= 10;
      const int32_t q = quality(generator);
      const Extended x = q < 100000 ? 0 : q > 900000 ? 1 : (q - 100000) / 800000.0L;
      const Extended T = o->TCrit * (1 - below);
      const std::string at = entry.Name + " at 1 - T/TCrit " + std::to_string(static_cast<double>(below)) + ", x " +
                             std::to_string(static_cast<double>(x));
      const TState origin = testing::State(*o, kT, T, kX, x);
      if (CoreState.CalcErrorCode != 0) {
        EXPECT_TRUE(mayEndBelow) << at << ": (T, x) error " << CoreState.CalcErrorCode;
        EXPECT_EQ(CoreState.CalcErrorCode, kMsgDataNotAvailableAtState) << at;
        continue;
      }
      for (const int32_t kind : {kP, kH, kU, kS, kV}) {
        const std::string where = at + ", (" + kKind[kind] + ", x)";
        const TState got = testing::State(*o, kind, origin[kind], kX, x);
        if (kind == kP && origin[kP] > o->PCrit) {
          EXPECT_EQ(CoreState.CalcErrorCode, kMsgAboveCriticalPoint) << where;
          continue;
        }
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << where;
        EXPECT_NEAR(static_cast<double>(got[kX]), static_cast<double>(x), 1e-12) << where;
        if (std::fabs(got[kT] - T) <= (kind == kP ? 1e-3L : 1e-5L)) continue;
        ASSERT_NE(kind, kP) << where << ": answered " << static_cast<double>(got[kT]) << " K";
        const TState twin = testing::State(*o, kT, got[kT], kX, x);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << where;
        EXPECT_NEAR(static_cast<double>(twin[kind]), static_cast<double>(origin[kind]),
                    SaturatedAccuracy(*o, got[kT]) * Scale(*o, kind, origin[kind]))
            << where << ": answered " << static_cast<double>(got[kT]) << " K";
        EXPECT_LT(std::fabs(got[kT] - 0.7L * o->TCrit), std::fabs(T - 0.7L * o->TCrit))
            << where << ": answered " << static_cast<double>(got[kT]) << " K";
      }
    }
  }
  EXPECT_GE(fluids, 30);
}

}  // namespace
}  // namespace voq::helmholtz_near_critical_pairs_test
