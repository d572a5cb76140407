// Property-plot lines of the Martin-Hou fluids: the fluid constants, the
// default line values, the dome and the counted lines, and the bounded
// retries of a saturation point that never solves.
//
// Reference values: the R134a record (Tc = 673.65 R, Pc = 589.8 psia,
// vc = 0.03127346 ft3/lbm, R = 0.1051781 psia ft3/(lbm R)) for the
// constants by hand (pressures to kPa within 0.05 %: the English units'
// own psia factor is 6.8926 kPa); saturated R134a from the NIST Chemistry WebBook
// (Tillner-Roth and Baehr equation): -40 C 51.21 kPa, rho_f 1414.8 kg/m3;
// 65 C 1890.4 kPa, 70 C 2116.8 kPa. The Martin-Hou fit meets these within
// about 2 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/martin_hou_plot_lines.h"
#include "properties/martin_hou_solver.h"
#include "properties/martin_hou_substance.h"
#include "properties/plot_dome_climb.h"
#include "properties/properties_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq {
namespace mh_plot_test {

constexpr int32_t kTk = 1, kPk = 2;

// SI in K, kPa, kJ, mass basis.
void UseKelvin() {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  PropertiesState.UnitConversionEnabled = true;
}

std::unique_ptr<TMartinHouSubstance> Fluid(const std::string& name) {
  const int32_t row = FindSubstanceRow(UpperCaseText(name));
  auto* object = dynamic_cast<TMartinHouSubstance*>(CreatePropertyObject(row));
  EXPECT_NE(object, nullptr) << name;
  return std::unique_ptr<TMartinHouSubstance>(object);
}

TPlotLinesRequest Ask(TMartinHouSubstance& fluid, int32_t code, int32_t line = 0, Extended value = 0) {
  TPlotLinesRequest r;
  r.IsolineCount = line;
  if (line >= 1 && line <= 10) r.IsolineValues[static_cast<size_t>(line - 1)] = value;
  fluid.PlotLines(code, r);
  EXPECT_EQ(r.PointCount, static_cast<int32_t>(r.CurveX.size())) << code;
  EXPECT_EQ(r.PointCount, static_cast<int32_t>(r.CurveY.size())) << code;
  return r;
}

double D(Extended x) { return static_cast<double>(x); }

// Fakes of the state call.
int64_t FakeCalls = 0;
Extended LowestTemperature = 0;
void AlwaysFails(TMartinHouSubstance&, int32_t, int32_t kind1, int32_t, Extended value1, Extended) {
  ++FakeCalls;
  if (kind1 == kTk) LowestTemperature = std::min(LowestTemperature, value1);
  CoreState.CalcErrorCode = 210;
  PropertiesState.PropertyStateVector.fill(999);
}
// The real state, refused above 0.9 Tc of R134a (606.285 R = 336.825 K).
void FailsNearCritical(TMartinHouSubstance& object, int32_t out, int32_t k1, int32_t k2, Extended v1, Extended v2) {
  if ((k1 == kTk && v1 > 336.825L) || (k2 == kTk && v2 > 336.825L)) {
    CoreState.CalcErrorCode = 210;
    return;
  }
  object.MakeCurrent();
  SolveMartinHouState(object.SubstanceCode, false, false, object.MolarMassValue, object.PlotPHigh, 2, out, k1, k2,
                      v1, v2);
}

class MartinHouPlotLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseKelvin();
    CoreState.CalcErrorCode = 0;
    CoreState.AbortRequested = false;
    FakeCalls = 0;
  }
  void TearDown() override {
    ResetMartinHouPlotState();
    CoreState.CalcErrorCode = 0;
  }
};

TEST_F(MartinHouPlotLinesTest, FluidConstantsOfR134aByHand) {
  auto fluid = Fluid("R134a_mh");
  TPlotLinesRequest r;
  r.CurveX = {7};  // mode 1 leaves the arrays alone
  fluid->PlotLines(1, r);
  EXPECT_EQ(r.IsolineCount, 4);
  EXPECT_NEAR(D(r.IsolineValues[0]), 102.03, 0.05);
  EXPECT_NEAR(D(r.IsolineValues[1]), 374.25, 0.001);             // 673.65 R / 1.8
  EXPECT_NEAR(D(r.IsolineValues[2]), 589.8 * 6.894757, 2.0);     // psia to kPa
  EXPECT_NEAR(D(r.IsolineValues[3]), 589.8 * 0.03127346 / (0.1051781 * 673.65), 1e-9);
  ASSERT_EQ(r.CurveX.size(), 1u);
  EXPECT_EQ(D(r.CurveX[0]), 7.0);
}

// Without PlotTLow the lowest isobar sits at min(420 R, 0.65 Tc) = 420 R
// (-39.82 C, NIST 51.7 kPa by the slope 2.8 kPa/K from -40 C); the first
// at Tc - (Tc - 420)/4 = 610.24 R = 65.87 C (NIST about 1929 kPa).
TEST_F(MartinHouPlotLinesTest, DefaultIsobarsEndAtTheLowestPlotTemperature) {
  auto fluid = Fluid("R134a_mh");
  fluid->PlotTLow = -999;
  TPlotLinesRequest r;
  r.CurveX = {1, 2};
  fluid->PlotLines(10, r);
  EXPECT_EQ(r.IsolineCount, 4);
  EXPECT_NEAR(D(r.IsolineValues[3]), 51.7, 0.02 * 51.7);
  EXPECT_NEAR(D(r.IsolineValues[0]), 1929, 0.02 * 1929);
  EXPECT_GT(r.IsolineValues[0], r.IsolineValues[1]);
  EXPECT_GT(r.IsolineValues[2], r.IsolineValues[3]);
  EXPECT_TRUE(r.CurveX.empty());
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// Codes no diagram of these fluids has: nothing changes.
TEST_F(MartinHouPlotLinesTest, CodesWithoutALineTouchNothing) {
  auto fluid = Fluid("R134a_mh");
  for (int32_t code : {0, 2, 9, 17, 50, 51, 53, 55, 65, 66, 70, 71, 73, 75, -1}) {
    TPlotLinesRequest r;
    r.IsolineCount = 3;
    r.IsolineValues.fill(5);
    r.CurveX = {1};
    r.CurveY = {2};
    r.PointCount = 1;
    fluid->PlotLines(code, r);
    EXPECT_EQ(r.IsolineCount, 3) << code;
    EXPECT_EQ(D(r.IsolineValues[0]), 5.0) << code;
    EXPECT_EQ(r.CurveX.size(), 1u) << code;
    EXPECT_EQ(r.PointCount, 1) << code;
  }
}

// The T-v liquid curve starts at Tlow = 233.33 K with the liquid volume
// of NIST (1/1414.3 m3/kg at -39.82 C) and ends at the critical point.
TEST_F(MartinHouPlotLinesTest, DomeOfTvAndTsMeetsAtTheCriticalPoint) {
  auto fluid = Fluid("R134a_mh");
  const TPlotLinesRequest liquidTv = Ask(*fluid, 21);
  ASSERT_EQ(liquidTv.PointCount, 34);
  EXPECT_NEAR(D(liquidTv.CurveY[0]), 233.333, 0.01);
  EXPECT_NEAR(D(liquidTv.CurveX[0]), 1 / 1414.3, 0.01 / 1414.3);
  EXPECT_NEAR(D(liquidTv.CurveY[33]), 374.25, 1e-6);
  EXPECT_NEAR(D(liquidTv.CurveX[33]), 0.03127346 * 0.0624279606, 1e-9);  // ft3/lbm to m3/kg

  const TPlotLinesRequest liquid = Ask(*fluid, 11);
  const TPlotLinesRequest vapour = Ask(*fluid, 12);
  ASSERT_EQ(liquid.PointCount, 35);
  ASSERT_EQ(vapour.PointCount, 35);
  for (int32_t i = 0; i < 35; ++i) {
    EXPECT_LT(D(liquid.CurveX[i]), 900) << i;  // no point failed
    EXPECT_LT(D(vapour.CurveX[i]), 900) << i;
  }
  EXPECT_NEAR(D(liquid.CurveY[34]), 374.25, 0.01 * 374.25);
  EXPECT_NEAR(D(vapour.CurveY[0]), 374.25, 0.01 * 374.25);
  EXPECT_NEAR(D(liquid.CurveX[34]), D(vapour.CurveX[0]), 0.02);
  // Liquid to the left of the vapour at every temperature of the dome.
  EXPECT_LT(liquid.CurveX[0], vapour.CurveX[34]);
  EXPECT_NEAR(D(vapour.CurveY[34]), 233.333, 0.01);
}

// P-v vapour: the critical point, the intermediate points that solve, then
// 32 saturation points down to Plow.
TEST_F(MartinHouPlotLinesTest, PvVapourCurveCountsItsIntermediatePoints) {
  auto fluid = Fluid("R134a_mh");
  const TPlotLinesRequest r = Ask(*fluid, 32);
  ASSERT_GE(r.PointCount, 33);
  ASSERT_LE(r.PointCount, 35);
  EXPECT_EQ(r.PointCount, 35);  // both intermediate volumes of R134a solve
  EXPECT_NEAR(D(r.CurveX[0]), 0.03127346 * 0.0624279606, 1e-9);
  EXPECT_NEAR(D(r.CurveY[0]), 589.8 * 6.894757, 2.0);
  for (int32_t i = 1; i < r.PointCount; ++i) {
    EXPECT_GT(r.CurveX[i], r.CurveX[i - 1]) << i;
    EXPECT_LE(r.CurveY[i], r.CurveY[i - 1]) << i;
  }
  EXPECT_NEAR(D(r.CurveY[34]), 51.7, 0.02 * 51.7);  // Plow
}

TEST_F(MartinHouPlotLinesTest, PhVapourCurveStartsAtTheEnthalpyItIsGiven) {
  auto fluid = Fluid("R134a_mh");
  TPlotLinesRequest r;
  r.IsolineValues[9] = 123.5;  // no code 41 before
  fluid->PlotLines(42, r);
  ASSERT_GE(r.PointCount, 33);
  EXPECT_EQ(D(r.CurveX[0]), 123.5);
  // After code 41 the liquid curve leaves the vapour enthalpy at 0.995 Pc.
  TPlotLinesRequest liquid = Ask(*fluid, 41);
  ASSERT_EQ(liquid.PointCount, 34);
  EXPECT_EQ(liquid.IsolineValues[9], liquid.CurveX[33]);
  EXPECT_NEAR(D(liquid.CurveY[33]), 0.995 * 589.8 * 6.894757, 2.0);
}

// A state call that never solves: every saturation point gives up after
// its bounded retries and is kept as 999, so the line returns.
TEST_F(MartinHouPlotLinesTest, SaturationPointsThatNeverSolveEndAsFailed) {
  auto fluid = Fluid("R134a_mh");
  PropertiesState.MartinHouPlotState = AlwaysFails;
  for (int32_t code : {11, 12, 21, 31, 62}) {
    FakeCalls = 0;
    const auto start = std::chrono::steady_clock::now();
    const TPlotLinesRequest r = Ask(*fluid, code);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << code;
    ASSERT_GE(r.PointCount, 34) << code;
    EXPECT_EQ(D(r.CurveX[0]), 999.0) << code;
    EXPECT_EQ(D(r.CurveY[0]), 999.0) << code;
    EXPECT_LE(FakeCalls, 36 * kMartinHouSaturationAttempts) << code;
  }
  // In kelvin one unit is 1 K: every liquid point (233 to 374 K) gives up
  // at absolute zero, before the fixed count of attempts, so no state below
  // 0 K is ever asked for.
  LowestTemperature = 1e9;
  Ask(*fluid, 11);
  EXPECT_GT(LowestTemperature, 0);
  EXPECT_LE(LowestTemperature, 1);
}

// Esc ends the retries at once.
TEST_F(MartinHouPlotLinesTest, AbortEndsTheRetries) {
  auto fluid = Fluid("R134a_mh");
  PropertiesState.MartinHouPlotState = AlwaysFails;
  CoreState.AbortRequested = true;
  const TPlotLinesRequest r = Ask(*fluid, 11);
  EXPECT_EQ(FakeCalls, 0);
  EXPECT_EQ(D(r.CurveY[10]), 999.0);
  CoreState.AbortRequested = false;
  CoreState.CalcErrorCode = 0;
}

// A quality line from 0.95 Tc (639.97 R) down to 420 R in 32 steps of
// 6.874 R: the five points above 0.9 Tc (606.29 R) fail and are skipped.
TEST_F(MartinHouPlotLinesTest, QualityLineCountsOnlyTheComputedPoints) {
  auto fluid = Fluid("R134a_mh");
  PropertiesState.MartinHouPlotState = FailsNearCritical;
  const TPlotLinesRequest r = Ask(*fluid, 14, 1, 0.5);
  EXPECT_EQ(r.PointCount, 28);
  EXPECT_NEAR(D(r.CurveY.back()), 233.333, 0.01);
  EXPECT_LT(r.CurveY.front(), 336.825);
}

// Lines of the families: an isobar below Pc has 32 points and passes the
// saturation temperature; the isentropes keep the states that solve.
TEST_F(MartinHouPlotLinesTest, FamilyLinesOfR134a) {
  auto fluid = Fluid("R134a_mh");
  // 500 kPa: NIST saturation 288.9 K (15.74 C).
  const TPlotLinesRequest isobar = Ask(*fluid, 13, 1, 500);
  ASSERT_EQ(isobar.PointCount, 32);
  EXPECT_NEAR(D(isobar.CurveY[0]), 288.9, 1.0);
  EXPECT_NEAR(D(isobar.CurveY[1]), 288.9, 1.0);
  for (int32_t i = 2; i < 32; ++i) EXPECT_GT(isobar.CurveX[i], isobar.CurveX[i - 1]) << i;
  const TPlotLinesRequest above = Ask(*fluid, 13, 1, 6000);
  EXPECT_GT(above.PointCount, 0);
  EXPECT_LE(above.PointCount, 32);
  const TPlotLinesRequest isentrope = Ask(*fluid, 46, 1, 1.8);
  EXPECT_GT(isentrope.PointCount, 10);
  EXPECT_LE(isentrope.PointCount, 42);
  EXPECT_EQ(CoreState.CalcErrorCode <= 0, true);
}

}  // namespace mh_plot_test
}  // namespace voq

namespace voq::mh_plot_test {

// Every built-in fluid's dome, in every diagram. The T-s liquid line fell
// back by 1 to 2 K after its 32nd point (31/32 of the way from Tlow to Tc,
// followed by a point at 0.96 of it) in every fluid; a blend whose liquid
// fit turns before Tc - 1 R retried its top point 1 K lower, below the one
// before it.
TEST(MartinHouPlotLinesDomes, EverySaturatedLineClimbsToTheTop) {
  UseKelvin();
  CoreState.AbortRequested = false;
  int32_t fluids = 0, lines = 0;
  for (size_t row = 1; row < PropertiesState.SubstanceCatalog.size(); ++row) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(static_cast<int32_t>(row)));
    if (dynamic_cast<TMartinHouSubstance*>(o.get()) == nullptr) continue;
    ++fluids;
    for (const int32_t code : testing::kDomeLineCodes) {
      const std::string notch = testing::DomeLineNotch(*o, code, lines);
      EXPECT_EQ(notch, "") << PropertiesState.SubstanceCatalog[row].Name;
    }
    for (const int32_t code : testing::kQualityLineCodes) {
      const std::string notch = testing::DomeLineNotch(*o, code, lines, 0.5L);
      EXPECT_EQ(notch, "") << PropertiesState.SubstanceCatalog[row].Name;
    }
  }
  EXPECT_GE(fluids, 17);
  EXPECT_EQ(lines, fluids * static_cast<int32_t>(std::size(testing::kDomeLineCodes) +
                                                 std::size(testing::kQualityLineCodes)));
  CoreState.CalcErrorCode = 0;
}

}  // namespace voq::mh_plot_test
