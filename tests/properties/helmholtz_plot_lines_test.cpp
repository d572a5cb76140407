// Property-plot lines of the high-accuracy fluids, on nitrogen: the
// rounding of default isentropes, the default values, the dome meeting
// at the critical point, the counted and fixed lines, and the range checks
// switched back on after every call.
//
// Reference values: saturated nitrogen from the NIST Chemistry WebBook
// (Span et al. equation): Tc 126.192 K,
// Pc 3395.8 kPa; at 77.355 K P 101.325 kPa, rho_f 806.08 and rho_g 4.6079
// kg/m3; P(80 K) 136.98 kPa, P(85 K) 229.0 kPa, so at 82.02 K (0.65 Tc)
// 168.6 kPa by log-linear interpolation; at 100 K 779.2 kPa. The model's
// formulation has its own critical point (TCrit 126.193 K, PCrit 3397.8
// kPa) and meets these saturation values within about 0.5 %.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/document_settings.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_plot_lines.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq {
namespace eos_plot_test {

constexpr double kTc = 126.193, kPc = 3397.8;  // the model's reducing point

double D(Extended x) { return static_cast<double>(x); }

std::unique_ptr<TGeneralEosSubstance> Nitrogen() {
  CoreState.CalcErrorCode = 0;
  auto* eos = dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow("NITROGEN")));
  EXPECT_NE(eos, nullptr);
  return std::unique_ptr<TGeneralEosSubstance>(eos);
}

class HelmholtzPlotLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseSiMassKpaKjK();
    PropertiesState.UnitConversionEnabled = true;
    CoreState.AbortRequested = false;
    n2 = Nitrogen();
  }
  void TearDown() override { CoreState.CalcErrorCode = 0; }
  TPlotLinesRequest Ask(int32_t code, int32_t line = 0, Extended value = 0) {
    TPlotLinesRequest r;
    r.IsolineCount = line;
    if (line >= 1 && line <= 10) r.IsolineValues[static_cast<size_t>(line - 1)] = value;
    n2->PlotLines(code, r);
    EXPECT_EQ(r.PointCount, static_cast<int32_t>(r.CurveX.size())) << code;
    EXPECT_EQ(r.PointCount, static_cast<int32_t>(r.CurveY.size())) << code;
    EXPECT_EQ(n2->SkipRangeCheck, 0) << code;
    return r;
  }
  std::unique_ptr<TGeneralEosSubstance> n2;
};

// Rounding by hand: span/count, rounded at the first k of 1..4 decimals
// that gives a step; the first value rounded to the same k.
TEST(HelmholtzPlotRounding, StepsOfTheDefaultIsentropes) {
  struct Case {
    double first, last;
    int32_t count;
    double expected[5];
  };
  const Case cases[] = {
      {1.2345, 1.6, 4, {1.2, 1.3, 1.4, 1.5}},             // 0.091375 -> 0.1
      {1.2345, 1.27, 4, {1.23, 1.24, 1.25, 1.26}},        // 0.008875 -> 0.0 then 0.01
      {2.0, 7.0, 5, {2.0, 3.0, 4.0, 5.0, 6.0}},           // span / 5, not / 4
      {5.61234, 5.61244, 4, {5.6123, 5.6123, 5.6123, 5.6123}},  // every step 0: k = 4
      {0.0, 1.0, 4, {0.0, 0.2, 0.4, 0.6}},                // 0.25 -> 0.2: halves to even
  };
  for (const Case& c : cases) {
    std::array<Extended, 10> v{};
    v[0] = c.first;
    v[static_cast<size_t>(c.count - 1)] = c.last;
    RoundEosPlotValues(v, c.count);
    for (int32_t i = 0; i < c.count; ++i)
      EXPECT_NEAR(D(v[static_cast<size_t>(i)]), c.expected[i], 1e-12) << c.first << " " << i;
  }
}

TEST_F(HelmholtzPlotLinesTest, FluidConstants) {
  TPlotLinesRequest r = Ask(1);
  EXPECT_EQ(r.IsolineCount, 4);
  EXPECT_NEAR(D(r.IsolineValues[0]), 28.01348, 1e-4);
  EXPECT_NEAR(D(r.IsolineValues[1]), kTc, 1e-3);
  EXPECT_NEAR(D(r.IsolineValues[2]), kPc, 0.1);
  EXPECT_NEAR(D(r.IsolineValues[3]), 1 / 313.3, 0.005 / 313.3);  // NIST rho_c 313.3 kg/m3
}

// PlotTLow = 0.6 Tc: isobars at the saturation pressures of 0.95, 0.85,
// 0.75 and 0.65 Tc; the last one 168.6 kPa (NIST).
TEST_F(HelmholtzPlotLinesTest, DefaultIsobarsAtFractionsOfTheRange) {
  n2->PlotTLow = 0.6L * kTc;
  TPlotLinesRequest r = Ask(10);
  EXPECT_EQ(r.IsolineCount, 4);
  const double fractions[] = {0.95, 0.85, 0.75, 0.65};
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_NEAR(D(r.IsolineValues[static_cast<size_t>(i)]), D(n2->SatPressure(fractions[i] * kTc, 0)), 1e-9) << i;
  EXPECT_NEAR(D(r.IsolineValues[3]), 168.6, 0.02 * 168.6);
  EXPECT_TRUE(r.CurveX.empty());
}

// h-s isobars: 0.9 Pc down to 10 kPa (the saturation pressure at 0.6 Tc,
// 76 kPa, is higher), six values in equal ratios.
TEST_F(HelmholtzPlotLinesTest, HsIsobarsInEqualRatios) {
  n2->PlotTLow = 0.6L * kTc;
  TPlotLinesRequest r = Ask(60);
  ASSERT_EQ(r.IsolineCount, 6);
  EXPECT_NEAR(D(r.IsolineValues[0]), 0.9 * kPc, 0.1);
  EXPECT_NEAR(D(r.IsolineValues[5]), 10.0, 1e-9);
  const double ratio = std::pow(10.0 / (0.9 * kPc), 0.2);
  for (int32_t i = 1; i < 6; ++i)
    EXPECT_NEAR(D(r.IsolineValues[static_cast<size_t>(i)] / r.IsolineValues[static_cast<size_t>(i - 1)]), ratio, 1e-9);
}

TEST_F(HelmholtzPlotLinesTest, CodesWithoutALineTouchNothing) {
  for (int32_t code : {0, 2, 9, 17, 50, 51, 55, 56, 59, 65, 66, 75, 77, 80, -3}) {
    TPlotLinesRequest r;
    r.IsolineCount = 2;
    r.IsolineValues.fill(3);
    r.CurveX = {1};
    r.CurveY = {2};
    r.PointCount = 1;
    n2->SkipRangeCheck = 0;
    n2->PlotLines(code, r);
    EXPECT_EQ(r.IsolineCount, 2) << code;
    EXPECT_EQ(D(r.IsolineValues[5]), 3.0) << code;
    EXPECT_EQ(r.CurveX.size(), 1u) << code;
    EXPECT_EQ(n2->SkipRangeCheck, 0) << code;
  }
}

// Liquid and vapour curves of every dome meet in one state 1e-6 K below
// TCrit; at 77.355 K the T-v dome has NIST's volumes.
TEST_F(HelmholtzPlotLinesTest, DomesMeetAtTheCriticalPoint) {
  struct Dome {
    int32_t liquid, vapour;
    bool liquidEndsAtTop;  // T-s/h-s: last liquid, first vapour
  };
  for (Dome d : {Dome{11, 12, true}, Dome{21, 22, true}, Dome{71, 72, true}, Dome{61, 62, true}}) {
    const TPlotLinesRequest l = Ask(d.liquid);
    const TPlotLinesRequest v = Ask(d.vapour);
    ASSERT_GT(l.PointCount, 30) << d.liquid;
    ASSERT_GT(v.PointCount, 30) << d.vapour;
    EXPECT_EQ(l.CurveX.back(), v.CurveX.front()) << d.liquid;
    EXPECT_EQ(l.CurveY.back(), v.CurveY.front()) << d.liquid;
  }
  const TPlotLinesRequest ts = Ask(11);
  EXPECT_NEAR(D(ts.CurveY.back()), kTc - 1e-6, 1e-6);
  // P-v: the fixed curves start and end near Pc - 1e-6 kPa.
  const TPlotLinesRequest pvl = Ask(31), pvv = Ask(32);
  ASSERT_EQ(pvl.PointCount, 36);
  ASSERT_EQ(pvv.PointCount, 36);
  EXPECT_EQ(pvl.CurveY.back(), pvv.CurveY.front());
  EXPECT_NEAR(D(pvl.CurveY.back()), kPc, 1e-3);

  n2->PlotTLow = 77.355L;
  const TPlotLinesRequest tvl = Ask(21), tvv = Ask(22);
  EXPECT_NEAR(D(tvl.CurveX.front()), 1 / 806.08, 5e-3 / 806.08);
  EXPECT_NEAR(D(tvv.CurveX.back()), 1 / 4.6079, 5e-3 / 4.6079);
  EXPECT_NEAR(D(tvv.CurveY.back()), 77.355, 1e-6);
}

// Isobars: at or below Pc always 30 fixed points, above it only the
// states that converge. Isotherms above Tc: up to 46 (P-v) and 48 (P-h).
TEST_F(HelmholtzPlotLinesTest, FamilyLineCounts) {
  EXPECT_EQ(Ask(13, 1, 101.325).PointCount, 30);
  EXPECT_EQ(Ask(13, 1, kPc).PointCount, 30);
  const TPlotLinesRequest above = Ask(13, 1, 5000);
  EXPECT_GT(above.PointCount, 20);
  EXPECT_LE(above.PointCount, 30);
  for (Extended y : above.CurveY) EXPECT_LT(D(y), 998);  // only converged states

  const TPlotLinesRequest iso33 = Ask(33, 1, 150), iso43 = Ask(43, 1, 150);
  EXPECT_GT(iso33.PointCount, 30);
  EXPECT_LE(iso33.PointCount, 46);
  EXPECT_GT(iso43.PointCount, 30);
  EXPECT_LE(iso43.PointCount, 48);
  const TPlotLinesRequest below = Ask(33, 1, 100);
  ASSERT_EQ(below.PointCount, 46);
  // Points 17 and 18 are the saturated states at 100 K (NIST 779.2 kPa).
  EXPECT_NEAR(D(below.CurveY[16]), 779.2, 0.01 * 779.2);
  EXPECT_EQ(below.CurveY[16], below.CurveY[17]);
}

// Isentropes keep no point above PlotTHigh; an isochore of a volume above
// every saturated-vapour volume is the 36 points from Thigh down to Tlow.
TEST_F(HelmholtzPlotLinesTest, SecondFamilyLinesStayInTheRange) {
  // The middle default isentrope of T-v.
  TPlotLinesRequest defaults;
  n2->PlotLines(25, defaults);
  const TPlotLinesRequest s = Ask(26, 1, defaults.IsolineValues[1]);
  EXPECT_GT(s.PointCount, 0);
  EXPECT_LE(s.PointCount, 31);
  for (Extended t : s.CurveY) EXPECT_LE(D(t), 233.15 + 1e-9);
  const TPlotLinesRequest v = Ask(16, 1, 100.0);
  ASSERT_EQ(v.PointCount, 36);
  EXPECT_NEAR(D(v.CurveY.front()), 233.15 + (65 - 233.15) / 36, 1e-6);
  EXPECT_NEAR(D(v.CurveY.back()), 65, 1e-6);
}

// Esc during a line: no more states are solved; the fixed places left
// hold the failure value, the counted line ends, the range checks are on.
TEST_F(HelmholtzPlotLinesTest, EscEndsALine) {
  CoreState.AbortRequested = true;
  const TPlotLinesRequest fixed = Ask(32);
  ASSERT_EQ(fixed.PointCount, 36);
  for (int32_t i = 0; i < 36; ++i) EXPECT_EQ(D(fixed.CurveX[static_cast<size_t>(i)]), 999.0) << i;
  EXPECT_EQ(Ask(11).PointCount, 0);
  CoreState.AbortRequested = false;
  CoreState.CalcErrorCode = 0;
}

TEST_F(HelmholtzPlotLinesTest, QualityLinesSkipThePointsAboveTc) {
  const TPlotLinesRequest q = Ask(14, 1, 0.5);
  // Thigh 233.15 K down to Tlow 65 K in 30 steps of 5.605 K: j = 20 is
  // 121.05 K, the first below Tc (j = 19 is 126.65 K): 11 points.
  EXPECT_EQ(q.PointCount, 11);
  EXPECT_EQ(n2->SkipRangeCheck, 0);
}


// The dome of every fluid of the catalogue in T-s, P-v and P-h: no point a
// failed state (drawn at 999 it stretched the axes to 1000) and every
// coordinate finite. A high-accuracy fluid's liquid curve ends where its
// vapour curve starts (the Martin-Hou and NBS curves have tops of their
// own). Where the equation's two phases reach TCrit the dome's top lies
// 1e-6 K below it; the others end at the last saturated state they answer
// (R123's equation has its own critical point 3.3e-4 K below TCrit,
// xenon's loses its phase equilibrium from 0.988 TCrit).
// Under the sanitizers every third row of the catalogue: the Release
// build covers every fluid.
#if defined(VOQ_ADDRESS_SANITIZER)
constexpr size_t kDomeRowStride = 3;
#else
constexpr size_t kDomeRowStride = 1;
#endif

TEST(HelmholtzPlotLinesDomes, EveryFluidsDomeEndsAtAStateItAnswers) {
  testing::UseSiMassKpaKjK();
  CoreState.AbortRequested = false;
  const std::set<std::string> upToTCrit{"Nitrogen", "n-Butane", "Isobutane", "Propane", "Propylene", "R134a"};
  int32_t domes = 0;
  for (size_t row = 1; row < PropertiesState.SubstanceCatalog.size(); row += kDomeRowStride) {
    const std::string name = PropertiesState.SubstanceCatalog[row].Name;
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(static_cast<int32_t>(row)));
    if (o == nullptr) continue;
    for (const auto& [liquidCode, vapourCode] : {std::pair{11, 12}, {31, 32}, {41, 42}}) {
      TPlotLinesRequest liquid, vapour;
      PropertiesState.UnitConversionEnabled = true;
      o->PlotLines(liquidCode, liquid);
      o->PlotLines(vapourCode, vapour);
      if (liquid.PointCount == 0 && vapour.PointCount == 0) continue;
      ++domes;
      for (const TPlotLinesRequest* r : {&liquid, &vapour}) {
        ASSERT_EQ(r->CurveX.size(), static_cast<size_t>(r->PointCount)) << name;
        ASSERT_GT(r->PointCount, 10) << name << " " << liquidCode;
        for (int32_t i = 0; i < r->PointCount; ++i) {
          const Extended x = r->CurveX[static_cast<size_t>(i)], y = r->CurveY[static_cast<size_t>(i)];
          EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << name << " " << liquidCode << " point " << i;
          EXPECT_FALSE(x == 999 && y == 999) << name << " " << liquidCode << " point " << i;
        }
      }
      if (dynamic_cast<TGeneralEosSubstance*>(o.get()) == nullptr) continue;
      EXPECT_EQ(liquid.CurveX.back(), vapour.CurveX.front()) << name << " " << liquidCode;
      EXPECT_EQ(liquid.CurveY.back(), vapour.CurveY.front()) << name << " " << liquidCode;
      if (liquidCode == 11 && upToTCrit.count(name) != 0) {
        EXPECT_NEAR(D(liquid.CurveY.back()), D(o->T_crit()), 2e-6) << name;
      }
    }
  }
  EXPECT_GT(domes, 90 / static_cast<int32_t>(kDomeRowStride));
}

// The saturated lines of P-v and P-h climb to the top without turning back:
// along the liquid the pressure rises point by point, and with it the
// saturated liquid's volume and enthalpy (both grow with the saturation
// temperature up to the critical point); along the vapour the pressure
// falls point by point. The six places narrowing to PCrit lie between the
// thirtieth pressure and the top (n-hexane's liquid went back from 2373 to
// 1988 kPa there, a notch in its dome). Points that do not solve hold 999.
TEST(HelmholtzPlotLinesDomes, SaturatedPressureLinesClimbToTheTop) {
  testing::UseSiMassKpaKjK();
  CoreState.AbortRequested = false;
  int32_t lines = 0;
  for (size_t row = 1; row < PropertiesState.SubstanceCatalog.size(); row += kDomeRowStride) {
    const std::string name = PropertiesState.SubstanceCatalog[row].Name;
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(static_cast<int32_t>(row)));
    if (dynamic_cast<TGeneralEosSubstance*>(o.get()) == nullptr) continue;
    for (const int32_t code : {31, 41, 32, 42}) {
      TPlotLinesRequest r;
      PropertiesState.UnitConversionEnabled = true;
      o->PlotLines(code, r);
      const bool liquid = code == 31 || code == 41;
      std::vector<std::pair<Extended, Extended>> points;  // (x, P)
      for (int32_t i = 0; i < r.PointCount; ++i) {
        const Extended x = r.CurveX[static_cast<size_t>(i)], y = r.CurveY[static_cast<size_t>(i)];
        if (!(x == 999 && y == 999)) points.emplace_back(x, y);
      }
      if (points.size() < 2) continue;
      ++lines;
      for (size_t k = 1; k < points.size(); ++k) {
        const std::string at = name + " line " + std::to_string(code) + " point " + std::to_string(k);
        const auto& [x0, p0] = points[k - 1];
        const auto& [x1, p1] = points[k];
        if (liquid) {
          EXPECT_GT(p1, p0) << at;
          EXPECT_GE(x1, x0) << at;
        } else {
          EXPECT_LT(p1, p0) << at;
        }
      }
    }
  }
  EXPECT_GT(lines, 120 / static_cast<int32_t>(kDomeRowStride));
}

}  // namespace eos_plot_test
}  // namespace voq
