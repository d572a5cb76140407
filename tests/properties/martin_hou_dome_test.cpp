// The saturation dome of every built-in Martin-Hou fluid from 0.95 TCrit up
// to 0.99999 TCrit, asked as a document asks it (SI, K, kPa, kJ, mass): the
// saturated vapour's and liquid's v, h and s are smooth, the same in any
// order of asking, with the vapour's volume falling and the liquid's rising
// towards TCrit. The vapour's volume stepped onto a dense root of its
// isotherm or a guess (Ammonia_mh 30 % at 0.995 TCrit, R134a_mh at 0.998,
// R12 at 0.9985) where the record's vapour-pressure fit lies above the peak
// of the isotherm's vapour branch.
//
// What the records themselves give, and the test leaves to them:
// - a blend's bubble line (and R507A's) ends short of TCrit, where its liquid fit turns
//   less dense than the critical point (R410A 0.0015 below TCrit, R508B
//   0.0025): from there its saturated liquid is refused, to TCrit;
// - a blend 1 R or less from TCrit takes its latent heat from the Clapeyron
//   relation instead of its polynomial, so its liquid's h and s change form
//   there (R410A's h by 2 %);
// - in the last 2e-4 below TCrit the liquid fits of Ammonia_mh and
//   Propane_mh turn denser again, and the vapour root of R11 and R14
//   leaves the peak of its branch outwards again as the vapour-pressure fit
//   falls below it: smooth, but not monotone there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/substance_base.h"
#include "properties/martin_hou_substance.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::martin_hou_dome_test {
namespace {

using testing::Call;
using testing::kH;
using testing::kS;
using testing::kT;
using testing::kV;
using testing::kX;

// The saturated ends at T: v, h and s of the liquid (x = 0) and the vapour,
// and whether the liquid answered.
struct TDome {
  std::array<Extended, 6> q{};  // vL, hL, sL, vV, hV, sV
  bool liquid = true;
};
constexpr const char* kQuantity[] = {"v_L", "h_L", "s_L", "v_V", "h_V", "s_V"};

TDome DomeAt(TSubstanceBase& o, Extended T) {
  TDome d;
  for (int end = 0; end < 2; ++end) {
    const Extended x = end;
    int k = 3 * end;
    for (const int32_t kind : {kV, kH, kS}) {
      ClearCalcError();
      d.q[static_cast<size_t>(k++)] = Call(o, kind, kT, T, kX, x);
      if (end == 0 && CoreState.CalcErrorCode != 0) d.liquid = false;
      if (end == 1) {
        EXPECT_EQ(CoreState.CalcErrorCode, 0) << kQuantity[k - 1] << " at T " << static_cast<double>(T);
      }
    }
  }
  ClearCalcError();
  return d;
}

// A grid crowding towards TCrit: 1 - T/TCrit from 0.05 down to 1e-5 in
// equal ratios, 400 steps (each 2.1 % nearer).
std::vector<Extended> Grid(Extended tc) {
  std::vector<Extended> t;
  constexpr int kSteps = 400;
  for (int i = 0; i <= kSteps; ++i) t.push_back(tc * (1 - 0.05L * std::pow(2e-4L, static_cast<Extended>(i) / kSteps)));
  return t;
}

TEST(MartinHouDome, SaturatedEndsAreSmoothUpToTCritInEveryOrder) {
  testing::UseSiMassKpaKjK();
  int fluids = 0;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    ClearCalcError();
    PropertiesState.MartinHouLastFluid = -99;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(row));
    auto* o = dynamic_cast<TMartinHouSubstance*>(base.get());
    if (o == nullptr || o->Coefficients == nullptr) continue;
    o->SuppressWarnings = 0;
    ++fluids;
    const std::string fluid = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Name;
    SCOPED_TRACE(fluid);
    const std::vector<Extended> t = Grid(o->T_crit());
    const size_t n = t.size();
    std::vector<TDome> up(n), down(n);
    for (size_t i = 0; i < n; ++i) up[i] = DomeAt(*o, t[i]);
    for (size_t i = n; i-- > 0;) down[i] = DomeAt(*o, t[i]);
    // Seeded: each temperature asked again in a shuffled order.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::mt19937 random(193 + static_cast<uint32_t>(row));
    std::shuffle(order.begin(), order.end(), random);
    for (const size_t i : order) {
      const TDome d = DomeAt(*o, t[i]);
      for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(d.q[k], up[i].q[k]) << kQuantity[k] << " shuffled at T " << static_cast<double>(t[i]);
        EXPECT_EQ(down[i].q[k], up[i].q[k]) << kQuantity[k] << " downward at T " << static_cast<double>(t[i]);
      }
    }
    const Extended tc = o->T_crit();
    // A blend: bubble and dew pressures differ.
    const Extended bubble = Call(*o, testing::kP, kT, 0.8L * tc, kX, 0);
    const bool blend = bubble - Call(*o, testing::kP, kT, 0.8L * tc, kX, 1) > 1e-6L * bubble;
    // The liquid answers up to where its line ends, and not beyond.
    size_t liquidEnd = n;
    for (size_t i = 0; i < n; ++i) {
      if (!up[i].liquid && liquidEnd == n) liquidEnd = i;
      if (liquidEnd < n) {
        EXPECT_FALSE(up[i].liquid) << "the liquid again at T " << static_cast<double>(t[i]);
      }
    }
    int reported = 0;
    for (size_t i = 0; i + 1 < n && 1 - t[i + 1] / tc >= 2e-4L; ++i) {
      const Extended vL0 = up[i].q[0], vL1 = up[i + 1].q[0], vV0 = up[i].q[3], vV1 = up[i + 1].q[3];
      const bool liquidFalls = i + 1 < liquidEnd && !(vL1 >= vL0);
      if (reported < 5 && (!(vV1 <= vV0) || liquidFalls)) {
        ++reported;
        ADD_FAILURE() << "not monotone between T " << static_cast<double>(t[i]) << " and "
                      << static_cast<double>(t[i + 1]) << ": v_L " << static_cast<double>(vL0) << " -> "
                      << static_cast<double>(vL1) << ", v_V " << static_cast<double>(vV0) << " -> "
                      << static_cast<double>(vV1);
      }
    }
    // No step: a change between neighbours at most a few times the larger
    // of the changes on either side (the grid's steps shrink by 2.1 % each;
    // where the vapour root meets the peak of its branch the volume turns
    // like a square root, well inside the factor).
    constexpr Extended kFactor = 6;
    for (size_t k = 0; k < 6; ++k) {
      const bool liquid = k < 3;
      for (size_t i = 1; i + 2 < (liquid ? liquidEnd : n); ++i) {
        // A blend's latent heat changes form 1 R (1/1.8 K) below TCrit.
        if (liquid && blend && t[i - 1] < tc - 1 / 1.8L && t[i + 2] >= tc - 1 / 1.8L) continue;
        const Extended before = std::fabs(up[i].q[k] - up[i - 1].q[k]);
        const Extended step = std::fabs(up[i + 1].q[k] - up[i].q[k]);
        const Extended after = std::fabs(up[i + 2].q[k] - up[i + 1].q[k]);
        const Extended floor = 1e-9L * std::fmax(std::fabs(up[i].q[k]), Extended{1});
        if (reported < 10 && step > kFactor * std::fmax(before, after) + floor) {
          ++reported;
          ADD_FAILURE() << kQuantity[k] << " steps between T " << static_cast<double>(t[i]) << " and "
                        << static_cast<double>(t[i + 1]) << " (" << static_cast<double>(1 - t[i] / tc)
                        << " below TCrit): " << static_cast<double>(up[i].q[k]) << " -> "
                        << static_cast<double>(up[i + 1].q[k]) << ", neighbours' changes "
                        << static_cast<double>(before) << ", " << static_cast<double>(after);
        }
      }
    }
  }
  EXPECT_GE(fluids, 17);
}

}  // namespace
}  // namespace voq::martin_hou_dome_test
