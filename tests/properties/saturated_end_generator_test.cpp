// The saturated ends of every fluid with two phases (NBS steam, IAPWS-95,
// the high-accuracy fluids, the MBWR and Bender fluids, the Martin-Hou
// fluids and blends), drawn by a seeded generator.
//
// A saturated end's derived properties (cp, cv, the speed of sound and the
// expansion coefficient) are the limit of those of the states just inside
// its phase: the liquid's above its bubble pressure, the vapour's below its
// dew pressure. The oracle is the (T, P) road itself: the states at 1e-7
// and 2e-7 of the end's own pressure inside the phase, whose limit
// 2 f(1e-7) - f(2e-7) the end must give within 1e-6. (The state 1e-7 inside
// differs from the end by its own slope times 1e-7: up to 4e-4 at 0.999
// TCrit, where cp grows without bound; the limit takes that slope out.)
// The rule of old, a state 1 % inside the phase, put nitrogen's saturated
// vapour cp 39 % low at 0.99 TCrit and a saturated steam vapour's speed of
// sound at 2.7E6 m/s.
//
// And the saturated states are continuous up to TCrit itself: where an
// equation's own critical point lies above TCrit its phases are still
// apart there, and (T, x) at TCrit is the limit of the states below it, not
// the critical point's own density (R23's liquid stepped from 0.87 to 1
// times the critical volume in the last microkelvin, its vapour pressure
// fell by 3E-4).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/substance_base.h"
#include "properties/fluid_catalog_types.h"
#include "properties/helmholtz_eos.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_substance.h"
#include "properties/properties_state.h"
#include "properties/steam_nbs.h"
#include "properties/substance_factory.h"

namespace voq::saturated_end_generator_test {
namespace {

using testing::kP;
using testing::kT;
using testing::kV;
using testing::kX;

#if defined(VOQ_ADDRESS_SANITIZER)
constexpr int kDrawsPerFluid = 4;
#else
constexpr int kDrawsPerFluid = 40;
#endif

enum TDerived { kCp, kCv, kSound, kBeta, kDerivedCount };
const char* const kDerivedName[] = {"cp", "cv", "w", "beta"};

// One derived slot of the state (T, kind2 = value2), NaN when refused.
Extended Derived(TSubstanceBase& o, int derived, Extended T, int32_t kind2, Extended value2) {
  PropertiesState.UnitConversionEnabled = true;
  PropertiesState.MartinHouLastFluid = -99;
  ClearCalcError();
  o.ArgCount = 2;
  o.ArgKind[1] = kT;
  o.ArgKind[2] = kind2;
  TPropertyArgumentRecord a;
  a.Value[1] = T;
  a.Value[2] = value2;
  Extended r = 0;
  switch (derived) {
    case kCp: r = o.SpecHeat(a); break;
    case kCv: r = o.Cv(a); break;
    case kSound: r = o.SoundSpeed(a); break;
    default: r = o.VolExpCoef(a); break;
  }
  return CoreState.CalcErrorCode == 0 ? r : NAN;
}

// A state property of (T, x), NaN when refused.
Extended OfTx(TSubstanceBase& o, int32_t kind, Extended T, Extended x) {
  ClearCalcError();
  PropertiesState.MartinHouLastFluid = -99;
  const Extended r = testing::Call(o, kind, kT, T, kX, x);
  return CoreState.CalcErrorCode == 0 ? r : NAN;
}

struct TFluid {
  std::string name;
  int32_t row = 0;
  std::unique_ptr<TSubstanceBase> o;
  Extended tLow = 0, tc = 0, pc = 0, vc = 0;
};

// Every model once (aliases such as R718 or R744 share their model's
// critical constants and molar mass), K and kPa; the draws start at 0.5
// TCrit or just above the fluid's lowest temperature.
std::vector<TFluid> TwoPhaseFluids() {
  testing::UseSiMassKpaKjK();
  PropertiesState.UnitConversionEnabled = true;
  std::vector<TFluid> fluids;
  std::vector<std::array<Extended, 4>> seen;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    const TFluidCatalogRecord& entry = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)];
    if (entry.Kind != 2 && entry.Kind != -2) continue;
    ClearCalcError();
    TFluid f;
    f.name = entry.Name;
    f.row = row;
    f.o.reset(CreatePropertyObject(row));
    if (f.o == nullptr) continue;
    f.tc = f.o->T_crit();
    f.pc = f.o->P_crit();
    f.vc = f.o->v_crit();
    const std::array<Extended, 4> key{f.tc, f.pc, f.vc, f.o->MolarMass()};
    if (CoreState.CalcErrorCode != 0 || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    Extended lowest = 0;
    if (auto* eos = dynamic_cast<TGeneralEosSubstance*>(f.o.get())) lowest = eos->TMin;
    if (auto* mh = dynamic_cast<TMartinHouSubstance*>(f.o.get())) {
      lowest = MartinHouLowestTemperature(mh->FluidNumber) / 1.8L;
    }
    if (dynamic_cast<TSteamNBSSubstance*>(f.o.get()) != nullptr) lowest = 273.16L;
    f.tLow = std::fmax(0.5L * f.tc, 1.001L * lowest);
    fluids.push_back(std::move(f));
  }
  return fluids;
}

struct TCounts {
  int ends = 0, compared = 0, refusedBoth = 0, refusedInside = 0;
};

TEST(SaturatedEndGenerator, DerivedPropertiesAreTheLimitFromInsideTheirPhase) {
  std::vector<TFluid> fluids = TwoPhaseFluids();
  ASSERT_GE(fluids.size(), 45u);
  TCounts counts;
  for (TFluid& f : fluids) {
    std::mt19937 random(193 + static_cast<uint32_t>(f.row));
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < kDrawsPerFluid; ++i) {
      const Extended T = f.tLow + (0.999L * f.tc - f.tLow) * unit(random);
      const Extended end = unit(random) < 0.5 ? 0 : 1;
      // Mostly the end itself, now and then a quality within 0.001 of it:
      // the derived slots take such a state for its end.
      const Extended off = unit(random) < 0.25 ? Extended(0.001 * unit(random)) : 0;
      const Extended x = end == 0 ? off : 1 - off;
      const Extended pEnd = OfTx(*f.o, kP, T, end);
      if (!(pEnd > 0)) continue;
      const Extended inward = end == 0 ? 1 : -1;
      // The three states in a shuffled order, each slot after the others'
      // calls: an answer must not depend on the call before it.
      std::array<int, 3> order{0, 1, 2};
      std::shuffle(order.begin(), order.end(), random);
      for (int d = 0; d < kDerivedCount; ++d) {
        ++counts.ends;
        std::array<Extended, 3> value{};
        for (const int which : order) {
          value[static_cast<size_t>(which)] =
              which == 0 ? Derived(*f.o, d, T, kX, x) : Derived(*f.o, d, T, kP, pEnd * (1 + inward * which * 1e-7L));
        }
        const Extended atEnd = value[0], near = value[1], far = value[2];
        char where[200];
        std::snprintf(where, sizeof where, "%s %s at T = %.10g K (%.5f TCrit), x = %.6g", f.name.c_str(),
                      kDerivedName[d], static_cast<double>(T), static_cast<double>(T / f.tc), static_cast<double>(x));
        if (std::isnan(near) || std::isnan(far)) {
          ++(std::isnan(atEnd) ? counts.refusedBoth : counts.refusedInside);
          continue;
        }
        ++counts.compared;
        const Extended limit = 2 * near - far;
        if (std::isnan(atEnd)) {
          ADD_FAILURE() << where << ": refused where the states inside answer " << static_cast<double>(near);
          continue;
        }
        EXPECT_LE(std::fabs(atEnd - limit), 1e-6L * std::fabs(limit))
            << where << ": " << static_cast<double>(atEnd) << " for the limit " << static_cast<double>(limit);
      }
    }
  }
  std::printf("saturated ends: %d slots asked, %d compared, %d refused with their phase, %d refused inside only\n",
              counts.ends, counts.compared, counts.refusedBoth, counts.refusedInside);
  EXPECT_GT(counts.compared, counts.ends / 2);
}

// Below TCrit by d, from 1e-3 TCrit down to 1e-14 TCrit in a sweep and at
// seeded distances in a shuffled order: each saturated side's volume within
// 4 (d/TCrit)^(1/3) of the critical volume of its state at TCrit (the
// coexistence curve of a real fluid closes as the cube root; the analytic
// equations' as the square root, which lies inside it) and 5e-4 more (the
// noise of the equations' phase equilibrium in their last nanokelvin: up
// to 6e-5 for nitrogen and argon, 2.4e-4 for R32 as the maths library
// rounds); the pressure within 12 d/TCrit of PCrit
// (d ln P/d ln T is 6 to 9 at TCrit) and 1e-9 more. A side refused below
// TCrit (an equation whose phases end before it) or at it (a blend's
// liquid fit) has nothing to be continuous with. The equations of state
// and the steam formulation; the Martin-Hou records' saturated vapour
// near Tc is its volume iteration's (R500's comes out at 0.91 times the
// critical volume 8e-6 TCrit below it), a matter of their pair roads.
TEST(SaturatedEndGenerator, SaturatedStatesAreContinuousUpToTCrit) {
  std::vector<TFluid> fluids = TwoPhaseFluids();
  std::mt19937 random(1934);
  std::uniform_real_distribution<double> unit(0, 1);
  int compared = 0;
  for (TFluid& f : fluids) {
    if (dynamic_cast<TMartinHouSubstance*>(f.o.get()) != nullptr) continue;
    for (const Extended end : {0.0L, 1.0L}) {
      const Extended v0 = OfTx(*f.o, kV, f.tc, end);
      const Extended p0 = OfTx(*f.o, kP, f.tc, end);
      if (std::isnan(v0) || std::isnan(p0)) continue;
      std::vector<Extended> distances;
      for (int k = 3; k <= 14; ++k) distances.push_back(std::pow(10.0L, -k));
      std::vector<Extended> seeded;
      for (int i = 0; i < 12; ++i) seeded.push_back(std::pow(10.0L, -3 - 11 * static_cast<Extended>(unit(random))));
      std::shuffle(seeded.begin(), seeded.end(), random);
      distances.insert(distances.end(), seeded.begin(), seeded.end());
      for (const Extended d : distances) {
        const Extended T = f.tc * (1 - d);
        const Extended v = OfTx(*f.o, kV, T, end);
        const Extended p = OfTx(*f.o, kP, T, end);
        if (std::isnan(v) || std::isnan(p)) continue;
        ++compared;
        char where[120];
        std::snprintf(where, sizeof where, "%s x = %d at TCrit (1 - %.3g)", f.name.c_str(), static_cast<int>(end),
                      static_cast<double>(d));
        EXPECT_LE(std::fabs(v - v0), (4 * std::cbrt(d) + 5e-4L) * f.vc)
            << where << ": v/vc " << static_cast<double>(v / f.vc) << " there, " << static_cast<double>(v0 / f.vc)
            << " at TCrit";
        EXPECT_LE(std::fabs(p - p0), (12 * d + 1e-9L) * f.pc)
            << where << ": P/PCrit " << static_cast<double>(p / f.pc) << " there, "
            << static_cast<double>(p0 / f.pc) << " at TCrit";
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace voq::saturated_end_generator_test
