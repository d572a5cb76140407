// Seeded states over the whole range of every high-accuracy fluid, asked
// back through every pair of T, P, h, u, s, v and x. The oracle is the
// forward call itself: the (T, P) or (T, x) state that the generator drew
// must be answered (a refusal inside the range is a fault), and every pair
// of its values must give a state inside the fluid's range (TMin..TMax, P
// up to PMax, a quality of 0..1 or a single-phase label) whose own values,
// evaluated again by the forward call, are the pair's; or an error. The
// counts of refusals per family of states are printed so that a rise
// shows. Under the sanitizers a few states per fluid.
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
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_pair_generator_test {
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

// The families of drawn states and their shares of the draws.
enum TFamily { kBox, kTwoPhase, kNearCritical, kSupercritical, kLowEnd, kFamilies };
const char* const kFamilyName[] = {"(T,P) box", "two-phase", "near Tc", "supercritical", "low end"};

#if defined(VOQ_ADDRESS_SANITIZER)
constexpr int kStatesPerFluid = 3;
#else
constexpr int kStatesPerFluid = 16;
#endif

// A drawn state: the pair it was asked by and its values.
struct TDraw {
  TFamily family;
  int32_t kind2;  // kP or kX with T
  Extended T, second;
};

Extended LogUniform(std::mt19937& random, Extended lo, Extended hi) {
  std::uniform_real_distribution<double> unit(0, 1);
  return lo * std::pow(hi / lo, static_cast<Extended>(unit(random)));
}

// A third of the draws in a (T, P) box over the range, a quarter two-phase
// (T, x) up to 0.999 TCrit with x = 0 and 1 among them, a sixth near the
// critical point (0.97-1.03 TCrit, 0.7-1.5 PCrit), a tenth supercritical, a
// sixth within 3 % of the lowest temperature.
TDraw Draw(TGeneralEosSubstance& o, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  const Extended tc = o.TCrit, pc = o.PCrit, tLo = o.TMin, tHi = o.TMax;
  const Extended pick = unit(random) * 60;  // in sixtieths
  auto quality = [&] {
    const double q = unit(random);
    return q < 0.2 ? Extended(0) : q > 0.8 ? Extended(1) : static_cast<Extended>(unit(random));
  };
  TDraw d{};
  if (pick < 20) {
    d = {kBox, kP, tLo + (tHi - tLo) * unit(random), LogUniform(random, 1e-3L * pc, o.PMax)};
  } else if (pick < 35) {
    d = {kTwoPhase, kX, tLo + (0.999L * tc - tLo) * unit(random), quality()};
  } else if (pick < 45) {
    d = {kNearCritical, kP, tc * (0.97L + 0.06L * unit(random)), pc * (0.7L + 0.8L * unit(random))};
  } else if (pick < 51) {
    d = {kSupercritical, kP, tc + (tHi - tc) * unit(random), LogUniform(random, pc, o.PMax)};
  } else {
    const Extended T = tLo * (1 + 0.03L * unit(random));
    if (unit(random) < 0.35) {
      d = {kLowEnd, kX, T, quality()};
    } else {
      // From a hundredth of the vapour pressure (a vapour below the triple
      // point's pressure), or the lowest pressure, to the highest.
      d = {kLowEnd, kP, T, LogUniform(random, std::fmax(0.01L * o.SatPressure(T, 1), 1e-6L), o.PMax)};
    }
  }
  return d;
}

// The same tolerance on the energies as the solvers' check: 1e-3 of the
// value or of R TCrit (R for the entropy), whose zero is the reference
// state's; 1e-3 of T, P and v.
bool Agrees(const TGeneralEosSubstance& o, int32_t kind, Extended got, Extended want) {
  Extended scale = std::fabs(want);
  if (kind == kH || kind == kU) scale = std::fmax(scale, o.R() * o.TCrit);
  if (kind == kS) scale = std::fmax(scale, o.R());
  if (kind == kX) scale = 1;
  return std::fabs(got - want) <= 1e-3L * scale;
}

// Inside the fluid's stated range, to the solvers' accuracy (1e-9 of the
// limit).
bool InsideRange(const TGeneralEosSubstance& o, const TState& s) {
  const Extended slack = 1e-9L;
  const bool quality = s[kX] == 100 || s[kX] == -100 || (s[kX] >= 0 && s[kX] <= 1);
  return s[kT] >= o.TMin * (1 - slack) && s[kT] <= o.TMax * (1 + slack) && s[kP] > 0 &&
         s[kP] <= o.PMax * (1 + slack) && quality;
}

struct TCounts {
  int drawn = 0, forwardRefused = 0, asked = 0, refused = 0, otherState = 0, faults = 0, excused = 0;
};

// Just below TCrit three equations have no phase equilibrium (their own
// critical temperature lies below TCrit, or their coexisting densities
// stand on one side of the critical one): xenon from 0.988 TCrit, hydrogen
// from 0.993, n-hexane from 0.994. A state there has no saturated states,
// and the (T, v) evaluation that checks an answer reads them: its answers
// are counted apart until the saturation there reads the equation alone,
// as are the (T, x) states drawn there, which have none.
bool WithoutPhaseEquilibrium(const std::string& fluid, Extended reduced) {
  const Extended from = fluid == "Xenon" ? 0.988L : fluid == "Hydrogen" ? 0.993L : fluid == "n-Hexane" ? 0.994L : 2;
  return reduced >= from && reduced < 1;
}

std::string Describe(const TGeneralEosSubstance& o, const char* fluid, const TState& s) {
  char text[200];
  std::snprintf(text, sizeof text, "%s T %.10g (%.6g Tc) P %.10g x %.6g", fluid, static_cast<double>(s[kT]),
                static_cast<double>(s[kT] / o.TCrit), static_cast<double>(s[kP]), static_cast<double>(s[kX]));
  return text;
}

TEST(HelmholtzPairGenerator, EveryPairOfEveryDrawnStateGivesItBackOrAnError) {
  testing::UseSiMassKpaKjK();
  std::array<TCounts, kFamilies> counts{};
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
    std::mt19937 random(162 + static_cast<uint32_t>(row));
    for (int i = 0; i < kStatesPerFluid; ++i) {
      const TDraw d = Draw(*o, random);
      TCounts& c = counts[d.family];
      ++c.drawn;
      const TState origin = testing::State(*o, kT, d.T, d.kind2, d.second);
      if (CoreState.CalcErrorCode != 0 && d.kind2 == kX && WithoutPhaseEquilibrium(fluid, d.T / o->TCrit)) {
        ++c.excused;
        continue;
      }
      if (CoreState.CalcErrorCode != 0) {
        ++c.forwardRefused;
        ADD_FAILURE() << fluid << " refuses (T, " << kKind[d.kind2] << ") = (" << static_cast<double>(d.T) << ", "
                      << static_cast<double>(d.second) << "), " << kFamilyName[d.family] << ": error "
                      << CoreState.CalcErrorCode;
        continue;
      }
      const bool twoPhase = origin[kX] >= 0 && origin[kX] <= 1;
      for (int32_t k1 = kT; k1 <= kV; ++k1) {
        for (int32_t k2 = k1 + 1; k2 <= kX; ++k2) {
          if ((k1 == kH && k2 == kU) || (k1 == kT && k2 == kP && twoPhase) || (k2 == kX && !twoPhase)) continue;
          if (k1 == kT && k2 == d.kind2) continue;
          ++c.asked;
          const TState got = testing::State(*o, k1, origin[k1], k2, origin[k2]);
          if (CoreState.CalcErrorCode != 0) {
            ++c.refused;
            continue;
          }
          const std::string where = Describe(*o, fluid.c_str(), origin) + ", pair (" + kKind[k1] + ", " +
                                    kKind[k2] + "): " + Describe(*o, fluid.c_str(), got);
          if (!InsideRange(*o, got)) {
            ++c.faults;
            ADD_FAILURE() << "outside the range: " << where;
            continue;
          }
          // The answer's own values: from (T, x) under the dome and on the
          // saturated-liquid line, (T, P) for a liquid off it (whose volume
          // fixes its pressure poorly), else (T, v).
          const bool onLine = got[kX] == -100 && got[kT] < o->TCrit &&
                              std::fabs(got[kP] / SaturationPressure(*o, got[kT], 0) - 1) < 1e-4L;
          const int32_t second = (got[kX] >= 0 && got[kX] <= 1) || onLine ? kX : got[kX] == -100 ? kP : kV;
          const TState again = testing::State(*o, kT, got[kT], second, onLine ? 0 : got[second]);
          if (CoreState.CalcErrorCode != 0 || !Agrees(*o, k1, again[k1], origin[k1]) ||
              !Agrees(*o, k2, again[k2], origin[k2])) {
            if (WithoutPhaseEquilibrium(fluid, origin[kT] / o->TCrit)) {
              ++c.excused;
              continue;
            }
            ++c.faults;
            ADD_FAILURE() << "without the pair's values (error " << CoreState.CalcErrorCode << ", "
                          << kKind[k1] << " " << static_cast<double>(again[k1]) << " for "
                          << static_cast<double>(origin[k1]) << ", " << kKind[k2] << " "
                          << static_cast<double>(again[k2]) << " for " << static_cast<double>(origin[k2])
                          << "): " << where;
            continue;
          }
          if (!Agrees(*o, kT, got[kT], origin[kT]) || !Agrees(*o, kP, got[kP], origin[kP])) ++c.otherState;
        }
      }
    }
  }
  EXPECT_GE(fluids, 30);
  for (int f = 0; f < kFamilies; ++f) {
    const TCounts& c = counts[f];
    std::printf("%-14s drawn %4d, forward refused %3d; pairs asked %5d, refused %4d, other state %3d, faults %d, "
                "without equilibrium %d\n",
                kFamilyName[f], c.drawn, c.forwardRefused, c.asked, c.refused, c.otherState, c.faults, c.excused);
  }
}

}  // namespace
}  // namespace voq::helmholtz_pair_generator_test
