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

}  // namespace
}  // namespace voq::helmholtz_near_critical_pairs_test
