#pragma once
// Property calls on a fluid model as the evaluator makes them: the argument
// kinds set on the object, unit conversion on, the document in SI mass
// units with kPa, kJ and K; and the round trip of a fluid's states through
// every pair of arguments that the fluid tests share.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/substance_base.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"

namespace voq::testing {

// Argument and property kinds by their numbers.
inline constexpr int32_t kT = 1, kP = 2, kH = 3, kU = 4, kS = 5, kV = 6, kX = 7;
inline constexpr int32_t kCp = 13, kMu = 15, kK = 16, kSound = 22;
// The kinds' names, by number, for the messages of the pair tests.
inline constexpr const char* kKind[] = {"", "T", "P", "h", "u", "s", "v", "x"};
// A state's values by kind number (entry 0 unused).
using TState = std::array<Extended, 8>;

inline void UseSiMassKpaKjK() {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
}

// Property `wanted` of the state given by two arguments.
inline Extended Call(TSubstanceBase& o, int32_t wanted, int32_t k1, Extended v1, int32_t k2, Extended v2) {
  PropertiesState.UnitConversionEnabled = true;
  o.ArgCount = 2;
  o.ArgKind[1] = k1;
  o.ArgKind[2] = k2;
  TPropertyArgumentRecord a;
  a.Value[1] = v1;
  a.Value[2] = v2;
  switch (wanted) {
    case kT: return o.Temperature(a);
    case kP: return o.Pressure(a);
    case kH: return o.Enthalpy(a);
    case kU: return o.IntEnergy(a);
    case kS: return o.Entropy(a);
    case kV: return o.Volume(a);
    case kCp: return o.SpecHeat(a);
    case kSound: return o.SoundSpeed(a);
    case kMu: return o.Viscosity(a);
    case kK: return o.Conductivity(a);
    default: return o.Quality(a);
  }
}

// The whole state (entries 1..7 of the state cache) after a solve from a
// fresh cache: a property that is not one of the two arguments is asked for.
inline std::array<Extended, 8> State(TSubstanceBase& o, int32_t k1, Extended v1, int32_t k2, Extended v2) {
  ClearEosStateCache();
  CoreState.CalcErrorCode = 0;
  int32_t wanted = kT;
  while (wanted == k1 || wanted == k2) ++wanted;
  Call(o, wanted, k1, v1, k2, v2);
  std::array<Extended, 8> s{};
  for (size_t k = 1; k <= 7; ++k) s[k] = PropertiesState.EosStateCache[k];
  return s;
}

// ---- Round trips through every pair ---------------------------------------

// One state of a fluid's round-trip grid: its temperature (K) and density
// (kg/m3), a name for the messages, and whether it lies under the dome.
struct TPairGridPoint {
  const char* fluid;
  const char* name;
  Extended T, rho;
  bool twoPhase;
};

// Every pair of T, P, h, u, s, v and x but (h, u).
inline constexpr std::array<std::pair<int32_t, int32_t>, 20> kEveryPair{
    {{kT, kP}, {kT, kH}, {kT, kU}, {kT, kS}, {kT, kV}, {kP, kH}, {kP, kU}, {kP, kS}, {kP, kV}, {kH, kS},
     {kU, kS}, {kH, kV}, {kU, kV}, {kS, kV}, {kT, kX}, {kP, kX}, {kH, kX}, {kU, kX}, {kS, kX}, {kV, kX}}};

inline ::testing::AssertionResult WithinRelative(Extended got, Extended want, Extended rel) {
  if (std::fabs(got - want) <= rel * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << static_cast<double>(got) << " is not within " << static_cast<double>(rel)
                                       << " of " << static_cast<double>(want);
}

// The state at (T, rho) of `point`, solved back from each pair of its own
// properties: T and P within 1e-6 and the quality within 1e-6, with no
// error. Pairs with x are asked of two-phase states only, the others of
// single-phase states only; (T, P) names no phase on the saturation line,
// and a compressed liquid above the saturated-liquid h of its temperature
// reads as two-phase by (T, h), so those two are left out. A compressed
// liquid of the grid lies below the critical pressure, where (T, P) labels
// it as liquid.
inline void ExpectEveryPairSolvesBack(TGeneralEosSubstance& o, const TPairGridPoint& g) {
  const std::array<Extended, 8> ref = State(o, kT, g.T, kV, 1 / g.rho);
  ASSERT_EQ(CoreState.CalcErrorCode, 0) << g.fluid << " " << g.name;
  const bool twoPhase = ref[kX] >= 0 && ref[kX] <= 1;
  ASSERT_EQ(twoPhase, g.twoPhase) << g.fluid << " " << g.name << " x " << static_cast<double>(ref[kX]);
  if (!twoPhase && ref[kX] == -100) {
    EXPECT_LT(ref[kP], o.PCrit) << g.fluid << " " << g.name;
  }
  const Extended hSatLiquid = g.T < o.TCrit ? Call(o, kH, kT, g.T, kX, 0) : 0;
  for (const auto& [k1, k2] : kEveryPair) {
    if ((k2 == kX) != twoPhase) continue;
    if (k1 == kT && k2 == kH && ref[kX] == -100 && ref[kH] > hSatLiquid) continue;
    if (twoPhase && k1 == kT && k2 == kP) continue;
    const std::array<Extended, 8> got = State(o, k1, ref[static_cast<size_t>(k1)], k2, ref[static_cast<size_t>(k2)]);
    const std::string where =
        std::string(g.fluid) + " " + g.name + " pair " + std::to_string(k1) + "," + std::to_string(k2);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << where;
    if (CoreState.CalcErrorCode != 0) continue;
    EXPECT_TRUE(WithinRelative(got[kT], ref[kT], 1e-6L)) << where << " T";
    EXPECT_TRUE(WithinRelative(got[kP], ref[kP], 1e-6L)) << where << " P";
    EXPECT_NEAR(static_cast<double>(got[kX]), static_cast<double>(ref[kX]), 1e-6) << where;
  }
}

}  // namespace voq::testing
