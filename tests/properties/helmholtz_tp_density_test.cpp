// The density a (T, P) question finds: the equation's own pressure there is
// the pressure asked, to the search's 1e-7 kPa, in every region a user asks
// in. The search may end on a step it did not evaluate (its residual
// foretold from the last three points) and leave the check to the state's
// own evaluation: a foretelling gone wrong shows here as a state off its
// pressure, and a liquid or gas on the wrong side of the dome as a wrong
// phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/extended.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_tp_density_test {
namespace {

using testing::kP;
using testing::kT;
using testing::kV;
using testing::kX;

std::unique_ptr<TGeneralEosSubstance> ByName(const std::string& name) {
  testing::UseSiMassKpaKjK();
  CoreState.CalcErrorCode = 0;
  TSubstanceBase* o = CreatePropertyObject(FindSubstanceRow(name));
  auto* eos = dynamic_cast<TGeneralEosSubstance*>(o);
  EXPECT_NE(eos, nullptr) << name;
  if (eos == nullptr) delete o;
  return std::unique_ptr<TGeneralEosSubstance>(eos);
}

// P(T, rho) = (1 + delta alphaR_delta) rho R T, from the equation directly.
Extended EquationPressure(TGeneralEosSubstance& o, Extended T, Extended v) {
  const Extended delta = o.VCrit / v;
  return (1 + delta * o.Helmholtz(o.TCrit / T, delta).aRDelta) * o.R() * T / v;
}

// A state by its reduced temperature and its pressure over PCrit (or,
// ofSat, over the vapour pressure), and the phase it must come out in
// (-100 liquid, 100 vapour or above TCrit).
struct TTpCase {
  const char* where;
  Extended tr, pr;
  Extended x;
  bool ofSat = false;
};

// Liquids from near the triple point to near TCrit, gases down to a
// millionth of PCrit (where 1e-7 kPa is a few 1e-8 of the pressure), the
// fluid above PCrit on both sides of TCrit and just above TCrit below it,
// and both sides of the dome a per cent below TCrit.
constexpr TTpCase kCases[] = {
    {"cold liquid", 0.55L, 0.2L, -100},       {"liquid", 0.75L, 0.5L, -100},
    {"liquid near TCrit", 0.97L, 1.05L, -100, true}, {"gas near saturation", 0.97L, 0.98L, 100, true},
    {"gas at 0.01 PCrit", 0.8L, 0.01L, 100},   {"gas at 1e-6 PCrit", 0.9L, 1e-6L, 100},
    {"warm gas", 1.6L, 0.3L, 100},             {"dense fluid above PCrit", 0.9L, 2.5L, -100},
    {"supercritical", 1.05L, 1.5L, 100},       {"liquid by the dome", 0.99L, 1.02L, -100, true},
    {"gas above TCrit below PCrit", 1.02L, 0.9L, 100},
};

// The slow fluids of the (T, P) benchmarks and two of the first group.
constexpr const char* kFluids[] = {"Xenon",    "n-Pentane",      "R125",     "Isopentane", "Propylene",
                                   "Hydrogen", "CarbonMonoxide", "Methanol", "Propane",    "Nitrogen"};

TEST(HelmholtzTpDensityTest, TheDensityFoundHasThePressureAskedInEveryRegion) {
  int32_t asked = 0;
  for (const char* fluid : kFluids) {
    auto o = ByName(fluid);
    ASSERT_NE(o, nullptr);
    for (const TTpCase& c : kCases) {
      SCOPED_TRACE(std::string(fluid) + ": " + c.where);
      const Extended T = c.tr * o->TCrit;
      if (T < o->TMin || T > o->TMax) continue;
      const Extended pSat = T < o->TCrit ? testing::State(*o, kT, T, kX, 0)[kP] : 0;
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      const Extended P = c.pr * (c.ofSat ? pSat : o->PCrit);
      if (P > o->PMax) continue;
      // Below TCrit each pressure lies on its side of the vapour pressure.
      if (T < o->TCrit) {
        ASSERT_EQ(P > pSat, c.x < 0) << "pSat " << static_cast<double>(pSat);
      }
      ++asked;
      const auto state = testing::State(*o, kT, T, kP, P);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_EQ(state[kX], c.x);
      const Extended residual = EquationPressure(*o, T, state[kV]) - P;
      EXPECT_LE(std::fabs(static_cast<double>(residual)), 1e-7) << "P " << static_cast<double>(P) << " kPa";
    }
  }
  // The few outside a fluid's range (xenon's cold liquid, isopentane above
  // its PMax) aside, every state is asked.
  EXPECT_GE(asked, 100);
}

}  // namespace
}  // namespace voq::helmholtz_tp_density_test
