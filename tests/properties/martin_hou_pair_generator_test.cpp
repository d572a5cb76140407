// Seeded states of every built-in Martin-Hou fluid, asked back through
// every pair of T, P, h, u, s, v and x, as a document asks them (SI, kPa,
// kJ, K, through the substance objects). The oracle is the forward call
// itself: the (T, P) or (T, x) state the generator drew. An answer with no
// error must be that state: the same temperature, and the same pressure
// where the pair fixes it (a liquid estimated as incompressible has v, u
// and s of its temperature alone, so pairs of those name its temperature
// and leave its pressure open), the same quality under the dome; or it
// must be another state of the record that has the pair's values, which
// the answer evaluated forward again shows, inside the record's range and
// of one phase: a gas at or below its dew pressure, a liquid at or above
// its bubble pressure. The counts per family of states are printed so that
// a rise in refusals shows. Under the sanitizers a few states a fluid.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/substance_base.h"
#include "properties/fluid_catalog_types.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_substance.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::martin_hou_pair_generator_test {
namespace {

using testing::kH;
using testing::kKind;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;
using testing::TState;

enum TFamily { kGas, kLiquid, kTwoPhase, kNearCritical, kFamilies };
const char* const kFamilyName[] = {"gas", "liquid", "two-phase", "near Tc"};

#if defined(VOQ_ADDRESS_SANITIZER)
constexpr int kStatesPerFluid = 4;
#else
constexpr int kStatesPerFluid = 200;
#endif

// The whole state a call leaves, in the document's units.
TState Solve(TSubstanceBase& o, int32_t k1, Extended v1, int32_t k2, Extended v2) {
  CoreState.CalcErrorCode = 0;
  PropertiesState.MartinHouLastFluid = -99;
  int32_t wanted = kT;
  while (wanted == k1 || wanted == k2) ++wanted;
  testing::Call(o, wanted, k1, v1, k2, v2);
  TState s{};
  for (size_t k = 1; k <= 7; ++k) s[k] = PropertiesState.PropertyStateVector[k];
  return s;
}

struct TDraw {
  TFamily family;
  int32_t kind2;  // kP or kX with T
  Extended T, second;
};

// A quarter gas below the vapour pressure or above Tc, a quarter compressed
// liquid, a third two-phase (with x = 0 and 1 among them), the rest within
// 3 % of Tc at 0.7 to 1.5 Pc.
TDraw Draw(TMartinHouSubstance& o, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  const Extended tc = o.T_crit(), pc = o.P_crit();
  const Extended pick = unit(random) * 12;
  // From the fluid's lowest temperature (its triple point; K here) to 0.95 Tc.
  const Extended tLow = std::fmax(MartinHouLowestTemperature(o.FluidNumber) / 1.8L * 1.001L, 0.3L * tc);
  const Extended T = tLow + (0.95L * tc - tLow) * unit(random);
  if (pick < 3) {
    const Extended hot = tc * (0.6L + 0.9L * unit(random));
    const Extended psat = hot < tc ? Solve(o, kT, hot, kX, 1)[kP] : pc;
    return {kGas, kP, hot, psat * (0.02L + 0.97L * unit(random))};
  }
  if (pick < 6) {
    const Extended psat = Solve(o, kT, T, kX, 0)[kP];
    return {kLiquid, kP, T, psat * (1.05L + 3 * unit(random))};
  }
  if (pick < 10) {
    const double q = unit(random);
    return {kTwoPhase, kX, T, q < 0.2 ? Extended(0) : q > 0.8 ? Extended(1) : static_cast<Extended>(unit(random))};
  }
  return {kNearCritical, kP, tc * (0.97L + 0.06L * unit(random)), pc * (0.7L + 0.8L * unit(random))};
}

bool Close(Extended got, Extended want, Extended tolerance) {
  return std::isfinite(got) && std::fabs(got - want) <= tolerance * std::fabs(want);
}

// The energies against R Tc, the entropy against R, as the solvers' check.
bool Agrees(TSubstanceBase& o, int32_t kind, Extended got, Extended want) {
  const Extended r = 8.314462618L / o.MolarMass();
  Extended scale = std::fabs(want);
  if (kind == kH || kind == kU) scale = std::fmax(scale, r * o.T_crit());
  if (kind == kS) scale = std::fmax(scale, r);
  if (kind == kX) scale = 1;
  return std::isfinite(got) && std::fabs(got - want) <= 2e-3L * scale;
}

// A compressed liquid, or the saturated liquid (a two-phase search's
// quality within rounding of 0).
bool IsLiquid(const TState& s) { return s[kX] == -100 || std::fabs(s[kX]) <= 1e-3L; }

// The same state: T within 2e-3 (the liquid's fits run steeply near Tc,
// and the solvers stop at a relative step of 1e-5 in T); the pressure where
// the pair fixes it; the quality under the dome.
bool SameState(const TState& got, const TState& origin, int32_t k1, int32_t k2) {
  if (!Close(got[kT], origin[kT], 2e-3L)) return false;
  const bool twoPhase = origin[kX] > 0 && origin[kX] < 1;
  if (twoPhase) return std::fabs(got[kX] - origin[kX]) <= 2e-3L || Close(got[kV], origin[kV], 2e-3L);
  const bool liquid = IsLiquid(origin) && IsLiquid(got);
  const bool pressureOpen = liquid && k1 != kP && k2 != kP && k1 != kH && k2 != kH;
  return pressureOpen || Close(got[kP], origin[kP], 5e-3L);
}

struct TCounts {
  int drawn = 0, forwardRefused = 0, asked = 0, refused = 0, otherState = 0, atCritical = 0, faults = 0;
};

TEST(MartinHouPairGenerator, EveryPairOfEveryDrawnStateGivesItBackOrAnError) {
  testing::UseSiMassKpaKjK();
  std::array<TCounts, kFamilies> counts{};
  int fluids = 0;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(row));
    auto* o = dynamic_cast<TMartinHouSubstance*>(base.get());
    if (o == nullptr || o->Coefficients == nullptr) continue;
    o->SuppressWarnings = 0;
    const std::string fluid = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Name;
    ++fluids;
    std::mt19937 random(172 + static_cast<uint32_t>(row));
    for (int i = 0; i < kStatesPerFluid; ++i) {
      const TDraw d = Draw(*o, random);
      TCounts& c = counts[d.family];
      ++c.drawn;
      const TState origin = Solve(*o, kT, d.T, d.kind2, d.second);
      if (CoreState.CalcErrorCode != 0) {
        ++c.forwardRefused;
        continue;
      }
      const bool twoPhase = origin[kX] >= 0 && origin[kX] <= 1;
      for (int32_t k1 = kT; k1 <= kV; ++k1) {
        for (int32_t k2 = k1 + 1; k2 <= kX; ++k2) {
          if ((k1 == kH && k2 == kU) || (k1 == kT && k2 == kP) || (k2 == kX && !twoPhase)) continue;
          if (k1 == kT && k2 == d.kind2) continue;
          ++c.asked;
          const TState got = Solve(*o, k1, origin[k1], k2, origin[k2]);
          if (CoreState.CalcErrorCode != 0) {
            ++c.refused;
            continue;
          }
          if (SameState(got, origin, k1, k2)) continue;
          ++c.otherState;
          // Within a thousandth of Tc the saturation line's energies change
          // without bound with T: another state found there (R14's two-phase
          // (h, x) of 98 K recurs at 0.9999 Tc) is not evaluated again.
          if (std::fabs(got[kT] / o->T_crit() - 1) < 1e-3L) {
            ++c.atCritical;
            continue;
          }
          char where[400];
          std::snprintf(where, sizeof where,
                        "%s, pair (%s, %s) of T %.9g (%.4f Tc) P %.9g x %.4g gave T %.9g P %.9g x %.4g",
                        fluid.c_str(), kKind[k1], kKind[k2], static_cast<double>(origin[kT]),
                        static_cast<double>(origin[kT] / o->T_crit()), static_cast<double>(origin[kP]),
                        static_cast<double>(origin[kX]), static_cast<double>(got[kT]),
                        static_cast<double>(got[kP]), static_cast<double>(got[kX]));
          // Another state of the record with the pair's values: its own
          // values, evaluated forward again, give the pair back.
          const bool onLine = got[kX] >= -1e-3L && got[kX] <= 1 + 1e-3L;
          // Inside the range (a temperature the pair does not give at or
          // above the fluid's lowest) and of one phase: a gas below Tc at or
          // below the dew pressure, a liquid at or above the bubble pressure.
          const Extended tLowest = MartinHouLowestTemperature(o->FluidNumber) / 1.8L;
          const bool belowRange = k1 != kT && got[kT] < tLowest * (1 - 1e-9L);
          bool otherPhase = false;
          if (!onLine && got[kT] < o->T_crit()) {
            const Extended bubble = Solve(*o, kT, got[kT], kX, 0)[kP];
            const Extended dew = Solve(*o, kT, got[kT], kX, 1)[kP];
            otherPhase = got[kX] == 100 ? got[kP] > dew * (1 + 1e-3L) : got[kP] < bubble * (1 - 1e-3L);
          }
          const TState again = onLine ? Solve(*o, kT, got[kT], kX, std::fmin(std::fmax(got[kX], 0), 1))
                                      : Solve(*o, kT, got[kT], kP, got[kP]);
          if (belowRange || otherPhase || CoreState.CalcErrorCode != 0 || !Agrees(*o, k1, again[k1], origin[k1]) ||
              !Agrees(*o, k2, again[k2], origin[k2])) {
            ++c.faults;
            ADD_FAILURE() << "not the state asked, nor one with its values: " << where;
            continue;
          }
        }
      }
    }
  }
  EXPECT_GE(fluids, 17);
  for (int f = 0; f < kFamilies; ++f) {
    const TCounts& c = counts[f];
    std::printf("%-10s drawn %4d, forward refused %3d; pairs asked %5d, refused %4d, another state with the values "
                "%3d (at Tc %d), faults %d\n",
                kFamilyName[f], c.drawn, c.forwardRefused, c.asked, c.refused, c.otherState, c.atCritical, c.faults);
  }
}

}  // namespace
}  // namespace voq::martin_hou_pair_generator_test
