// The (P, s) road of every high-accuracy fluid at the states a refrigerant
// cycle's nozzle, mixing and diffuser pass through: wet vapour and
// superheated vapour at low pressure (0.5 to 0.85 TCrit saturation,
// superheated up to 120 K). Each state is drawn as a temperature and a
// volume, and the fluid's own equation at that (T, v) gives its pressure,
// entropy and enthalpy; (P, s) must answer with that temperature and
// enthalpy. Seeded, so that a failure names its state again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/substance_base.h"
#include "properties/fluid_catalog_types.h"
#include "properties/helmholtz_eos.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_pressure_entropy_test {
namespace {

using testing::kH;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kV;
using testing::kX;
using testing::TState;

#if defined(VOQ_ADDRESS_SANITIZER)
constexpr int kStatesPerFluid = 4;
#else
constexpr int kStatesPerFluid = 40;
#endif

// Wet states: (P, s) takes the saturation temperature whose vapour
// pressure is within 1e-5 of P (what the saturation temperature search
// accepts below 0.90 TCrit), so its T is within 1e-5 / (d ln P/d ln T) of
// the state's, and d ln P/d ln T is above 1 for every fluid here; h moves
// by v dP, 1e-5 of P v, below 1e-5 of R TCrit. Superheated states meet s
// to 1e-11 kJ/kg-K and P to 1e-10 of itself, far within that. A wrong
// branch or another root lies whole per cents away.
constexpr Extended kTolerance = 1e-5L;

TEST(HelmholtzPressureEntropy, WetAndSuperheatedStatesAtLowPressureAreAnswered) {
  testing::UseSiMassKpaKjK();
  int fluids = 0;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    const TFluidCatalogRecord* entry = &PropertiesState.SubstanceCatalog[static_cast<size_t>(row)];
    if (entry->Kind != -2) continue;
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(row));
    auto* o = dynamic_cast<TGeneralEosSubstance*>(base.get());
    if (o == nullptr) continue;
    const std::string fluid = entry->Name;
    ++fluids;
    std::mt19937 random(181 + static_cast<uint32_t>(row));
    std::uniform_real_distribution<double> unit(0, 1);
    const Extended tLow = std::fmax(0.5L, 1.02L * o->TMin / o->TCrit);
    for (int i = 0; i < kStatesPerFluid; ++i) {
      const Extended tSat = o->TCrit * (tLow + (0.85L - tLow) * static_cast<Extended>(unit(random)));
      const TState liquid = testing::State(*o, kT, tSat, kX, 0);
      const TState vapour = testing::State(*o, kT, tSat, kX, 1);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << fluid << " saturated at " << static_cast<double>(tSat);
      Extended T = tSat, v = 0;
      if (i % 2 == 0) {
        // Wet: a quality from 0.02 to 0.98 by volume.
        const Extended x = 0.02L + 0.96L * static_cast<Extended>(unit(random));
        v = liquid[kV] + x * (vapour[kV] - liquid[kV]);
      } else {
        // Superheated along about the isobar: v grows with T as a gas's.
        T = std::fmin(tSat + 0.5L + 119.5L * static_cast<Extended>(unit(random)), o->TMax);
        v = vapour[kV] * T / tSat;
      }
      const TState origin = testing::State(*o, kT, T, kV, v);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << fluid << " (T, v) " << static_cast<double>(T);
      const TState got = testing::State(*o, kP, origin[kP], kS, origin[kS]);
      const std::string where = fluid + " T " + std::to_string(static_cast<double>(T)) + " K, v " +
                                std::to_string(static_cast<double>(v)) + " m3/kg, P " +
                                std::to_string(static_cast<double>(origin[kP])) + " kPa, s " +
                                std::to_string(static_cast<double>(origin[kS]));
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << where;
      EXPECT_NEAR(static_cast<double>(got[kT] / origin[kT]), 1, static_cast<double>(kTolerance)) << where;
      const Extended hScale = std::fmax(std::fabs(origin[kH]), o->R() * o->TCrit);
      EXPECT_NEAR(static_cast<double>((got[kH] - origin[kH]) / hScale), 0, static_cast<double>(kTolerance))
          << where;
    }
  }
  EXPECT_GE(fluids, 30);
}

}  // namespace
}  // namespace voq::helmholtz_pressure_entropy_test
