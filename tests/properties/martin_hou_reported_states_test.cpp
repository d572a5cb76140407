// Martin-Hou answers found outside the fluid's states by a generator of
// states, asked as a document asks them (SI, K, kPa, kJ, mass): each must
// be the state asked about, a state that has both values asked for when
// the pair does not fix one, or error 210.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_substance.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::martin_hou_reported_states_test {
namespace {

using testing::Call;
using testing::kH;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;

std::unique_ptr<TSubstanceBase> Fluid(const char* name) {
  testing::UseSiMassKpaKjK();
  ClearCalcError();
  PropertiesState.MartinHouLastFluid = -99;
  return std::unique_ptr<TSubstanceBase>(CreatePropertyObject(FindSubstanceRow(name)));
}

// The answer's own evaluation from its T and P gives the pair back.
void ExpectOwnValues(TSubstanceBase& o, int32_t k1, Extended v1, int32_t k2, Extended v2) {
  const Extended T = Call(o, kT, k1, v1, k2, v2);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const Extended P = Call(o, kP, k1, v1, k2, v2);
  const Extended x = Call(o, kX, k1, v1, k2, v2);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // On the saturation line (T, x) names the state, elsewhere (T, P).
  const bool saturated = x >= 0 && x <= 1;
  const int32_t second = saturated ? kX : kP;
  const Extended value = saturated ? x : P;
  for (const auto& [kind, given] : {std::pair{k1, v1}, std::pair{k2, v2}}) {
    const Extended again = Call(o, kind, kT, T, second, value);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(double(again), double(given), 1e-3 * std::fmax(std::fabs(double(given)), 1e-3)) << kind;
  }
}

// R11's liquid at 215.75 K and 739 kPa, asked by its (u, v): the liquid is
// estimated as incompressible, so u and v fix only its temperature (the
// saturated liquid's volume 6.0268e-4 m3/kg is reached at 215.7529 K, where
// (h, v) of the same liquid lands). Before: a gas at 686.4 K and 712,954 kPa.
TEST(MartinHouReportedStates, LiquidByEnergyAndVolumeIsTheLiquid) {
  auto r11 = Fluid("R11");
  const Extended u = -14.70545871L, v = 6.026791134E-04L;
  EXPECT_NEAR(double(Call(*r11, kT, kU, u, kV, v)), 215.75, 0.01);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ExpectOwnValues(*r11, kU, u, kV, v);
}

// R13 (Tc 302.01 K) at 321.733 K and 7460 kPa, asked by its (h, s): the
// compressed liquid's estimate at 301.84 K and 6871 kPa has the same h and
// s, and was reported with the quality 0 of a saturated liquid whose h is
// 4.5 % less. It is marked as the compressed liquid it is.
TEST(MartinHouReportedStates, CompressedLiquidOfEnthalpyAndEntropyIsMarkedSo) {
  auto r13 = Fluid("R13");
  const Extended h = 100.9039832L, s = 0.3425125857L;
  EXPECT_EQ(Call(*r13, kX, kH, h, kS, s), -100);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ExpectOwnValues(*r13, kH, h, kS, s);
}

// A volume below the co-volume has no state: R12 at v = 1e-30 m3/kg and
// P = 1e308 kPa gave T = 2.3e290 K.
TEST(MartinHouReportedStates, NoStateBelowTheCoVolume) {
  auto r12 = Fluid("R12");
  Call(*r12, kT, kV, 1e-30L, kP, 1e308L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
  ClearCalcError();
}

// A blend's two-phase state of quality x at T has its vapour at the
// pressure Pb + x (Pd - Pb) that (T, x) gives it; every quality pair, (h, x),
// (u, x), (s, x) and (v, x), must name that state, at that pressure. (h, x)
// and (u, x) took the bubble pressure of the temperature found: R410A at
// 270 K and x = 0.3 came back at 723.1187 kPa for 722.4089, R508B 9.6e-4 off
// at every quality. Every Martin-Hou fluid of the catalogue whose bubble and
// dew pressures differ (R507A, an azeotrope, has one), seeded
// qualities with the ends and temperatures from 0.5 to 0.99 Tc. Where one
// value of a quality belongs to two temperatures (the saturated vapour's h
// turns below Tc) the answer may be the other one, nearer 0.7 Tc, which
// must itself have the value at that quality; its pressure is still the
// one (T, x) gives it.
TEST(MartinHouReportedStates, BlendQualityPairsAnswerTheStateTheirTemperatureAndQualityName) {
  testing::UseSiMassKpaKjK();
  int blends = 0;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    ClearCalcError();
    PropertiesState.MartinHouLastFluid = -99;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(row));
    auto* blend = dynamic_cast<TMartinHouSubstance*>(base.get());
    if (blend == nullptr || blend->Coefficients == nullptr) continue;
    const Extended tc = blend->T_crit();
    // A blend: its bubble and dew pressures differ.
    const Extended bubble = Call(*blend, kP, kT, 0.8L * tc, kX, 0);
    if (!(bubble - Call(*blend, kP, kT, 0.8L * tc, kX, 1) > 1e-6L * bubble)) continue;
    ++blends;
    const std::string name = PropertiesState.SubstanceCatalog[static_cast<size_t>(row)].Name;
    // From the blend's lowest temperature (K here), where its record begins.
    const Extended tLow = std::fmax(MartinHouLowestTemperature(blend->FluidNumber) / 1.8L * 1.001L, 0.5L * tc);
    std::mt19937 random(193 + static_cast<uint32_t>(row));
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 40; ++i) {
      ClearCalcError();
      const bool r410a270 = i == 0 && name == "R410A";
      const Extended T = r410a270 ? 270 : tLow + (0.99L * tc - tLow) * unit(random);
      const Extended x = r410a270 ? 0.3L : i % 10 == 1 ? 0 : i % 10 == 2 ? 1 : unit(random);
      const Extended P = Call(*blend, kP, kT, T, kX, x);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << name << " " << double(T);
      for (const int32_t kind : {kH, kU, kS, kV}) {
        const Extended value = Call(*blend, kind, kT, T, kX, x);
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        SCOPED_TRACE(name + " (" + testing::kKind[kind] + ", x) at T " + std::to_string(double(T)) + " x " +
                     std::to_string(double(x)));
        const Extended tFound = Call(*blend, kT, kind, value, kX, x);
        const Extended pFound = Call(*blend, kP, kind, value, kX, x);
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        if (std::fabs(tFound - T) > 1e-4L * T) {
          // The other temperature of the value: nearer 0.7 Tc, with the value.
          EXPECT_LT(std::fabs(tFound - 0.7L * tc), std::fabs(T - 0.7L * tc));
          const Extended again = Call(*blend, kind, kT, tFound, kX, x);
          EXPECT_NEAR(double(again), double(value), 1e-6 * std::fmax(std::fabs(double(value)), 1.0));
        } else {
          // The drawn state itself (the searches stop at a relative step
          // of 1e-5 in T, and have met the value far closer than that).
          EXPECT_NEAR(double(tFound), double(T), 1e-6 * double(T));
          EXPECT_NEAR(double(pFound), double(P), 1e-5 * double(P));
        }
        const Extended pOwn = Call(*blend, kP, kT, tFound, kX, x);
        EXPECT_NEAR(double(pFound), double(pOwn), 1e-7 * double(pOwn));
        EXPECT_EQ(CoreState.CalcErrorCode, 0);
      }
    }
  }
  EXPECT_GE(blends, 4);
}

}  // namespace
}  // namespace voq::martin_hou_reported_states_test
