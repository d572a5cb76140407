// Correlations of moist air's components.
#include "properties/psychrometrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/property_units.h"

namespace voq {
namespace {

class PsychrometricsTest : public ::testing::Test {
 protected:
  // SI with kPa, kJ, Celsius, mass basis.
  void SetUp() override {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ModelState.DocumentSettings.AbsoluteTemperature = 0;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
    PropertiesState.UnitConversionEnabled = true;
  }
};

// Saturation pressure over water and over ice against ASHRAE Handbook
// Fundamentals (2017), chapter 1, table 3 (Hyland and Wexler), as quoted in
// the test suite of PsychroLib (github.com/psychrometrics/psychrolib,
// tests/test_psychrolib_si.py): 103.24 Pa at -20 C, 401.74 Pa at -5 C,
// 872.6 Pa at 5 C, 3169.7 Pa at 25 C, 12351.3 Pa at 50 C, 101418 Pa at 100 C.
TEST_F(PsychrometricsTest, SaturationPressureMatchesPublishedValues) {
  struct Case {
    Extended Tk;
    Extended published;  // kPa
  };
  const Case cases[] = {{253.15L, 0.10324L}, {268.15L, 0.40174L}, {278.15L, 0.8726L},
                        {298.15L, 3.1697L},  {323.15L, 12.3513L}, {373.15L, 101.418L}};
  for (const auto& c : cases) {
    EXPECT_NEAR(static_cast<double>(PsychSatPressure(c.Tk) / c.published), 1.0, 3e-4) << c.Tk;
  }
  // The liquid and ice equations nearly meet at the triple point.
  EXPECT_NEAR(static_cast<double>(PsychSatPressure(273.1499L)), static_cast<double>(PsychSatPressure(273.15L)),
              1e-4);
  // Above the critical temperature the equation is held at 0.9999 Tc.
  EXPECT_EQ(PsychSatPressure(1000.0L), PsychSatPressure(0.9999L * 647.096L));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(PsychrometricsTest, SaturationTemperatureInvertsThePressure) {
  for (const Extended Tk : {250.0L, 273.0L, 273.15L, 273.3L, 300.0L, 350.0L, 420.0L}) {
    ClearCalcError();
    const Extended T = PsychSatTemperature(300, PsychSatPressure(Tk));
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << Tk;
    EXPECT_NEAR(static_cast<double>(T), static_cast<double>(Tk), 2e-4) << Tk;
  }
}

TEST_F(PsychrometricsTest, DryAirEnthalpyIsZeroAtTheUnitSystemsZero) {
  EXPECT_NEAR(static_cast<double>(PsychDryAirEnthalpy(0)), 0.0, 1e-12);
  // cp of air near room temperature is about 1.005 kJ/kg-K.
  EXPECT_NEAR(static_cast<double>(PsychDryAirEnthalpy(20)), 20.1, 0.05);
  ModelState.DocumentSettings.EnergyUnit = 0;
  EXPECT_NEAR(static_cast<double>(PsychDryAirEnthalpy(20)), 20100, 50);
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.EnergyUnit = 1;
  EXPECT_NEAR(static_cast<double>(PsychDryAirEnthalpy(273.15L)), 0.0, 1e-12);
  ModelState.DocumentSettings.UnitSystem = 1;
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  EXPECT_NEAR(static_cast<double>(PsychDryAirEnthalpy(0)), 0.0, 1e-12);
  // 0.24 Btu/lb-F.
  EXPECT_NEAR(static_cast<double>(PsychDryAirEnthalpy(70)), 16.8, 0.1);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  EXPECT_EQ(PsychDryAirEnthalpy(-1), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
}

TEST_F(PsychrometricsTest, WaterEnthalpyOfIceAndLiquid) {
  EXPECT_NEAR(static_cast<double>(PsychWaterEnthalpy(0)), -333.38, 1e-9);
  EXPECT_NEAR(static_cast<double>(PsychWaterEnthalpy(-10)), 2.069 * -10 - 333.38, 1e-9);
  EXPECT_NEAR(static_cast<double>(PsychWaterEnthalpy(25)), 4.186897 * 25, 1e-9);
  ModelState.DocumentSettings.MolarBasis = 1;
  EXPECT_NEAR(static_cast<double>(PsychWaterEnthalpy(25)), 4.186897 * 25 * 18.015268, 1e-7);
}

// Saturated air at 101.325 kPa against ASHRAE Handbook Fundamentals (2017),
// chapter 1, table 2, as quoted in the test suite of PsychroLib
// (github.com/psychrometrics/psychrolib, tests/test_psychrolib_si.py):
// Ws and hs (kJ/kg dry air) at -20, -5, 5, 25 and 50 C. The table includes
// the enhancement factor, which these correlations leave out: W is 0.41 %
// (5 C) to 0.59 % (50 C) low, h up to 0.5 % low at 50 C. Near 0 C the
// enthalpy is near zero, so there it is compared in kJ/kg.
TEST_F(PsychrometricsTest, SaturatedAirAgainstPublishedTables) {
  struct Case {
    Extended t;
    Extended Ws;
    Extended hs;
  };
  const Case cases[] = {{-20, 0.0006373L, -18.542L},
                        {-5, 0.0024863L, 1.164L},
                        {5, 0.005425L, 18.639L},
                        {25, 0.020173L, 76.504L},
                        {50, 0.086863L, 275.353L}};
  for (const auto& c : cases) {
    const Extended W = PsychSatHumRat(101.325L, c.t);
    Extended ps = 0;
    const Extended h = PsychDryAirEnthalpy(c.t) + W * PsychVaporEnthalpy(c.t, ps);
    EXPECT_NEAR(static_cast<double>(W / c.Ws), 1.0, 0.007) << c.t;
    EXPECT_LT(W, c.Ws) << c.t;
    EXPECT_NEAR(static_cast<double>(h), static_cast<double>(c.hs),
                std::max(0.006 * std::fabs(static_cast<double>(c.hs)), 0.1))
        << c.t;
  }
  // Dry air at 25 C: h = 25.148 kJ/kg from the same table; air's ideal-gas
  // cp here averages 1.0065 kJ/kg-K over 0..25 C, 0.06 % above the table.
  EXPECT_NEAR(static_cast<double>(PsychDryAirEnthalpy(25)), 25.148, 25.148 * 1e-3);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(PsychrometricsTest, HumidityRatiosAndTheirInverse) {
  // Hand calculation: Pv = 0.5 * 3.16982 kPa, W = 0.62198 Pv / (101.325 - Pv).
  Extended ps = 0;
  PsychVaporEnthalpy(25, ps);
  EXPECT_NEAR(static_cast<double>(ps), 3.16982, 1e-5);
  const Extended pv = 0.5L * ps;
  const Extended W = kPsychMassRatio * pv / (101.325L - pv);
  EXPECT_NEAR(static_cast<double>(W), 0.009884, 0.009884 * 1e-3);
  EXPECT_NEAR(static_cast<double>(PsychTemperatureFromHumidity(W, 0.5L, 101.325L)), 25.0, 1e-5);
  // A wet bulb at the dry bulb means saturated air.
  EXPECT_NEAR(static_cast<double>(PsychWetBulbHumRat(101.325L, 25, 25)),
              static_cast<double>(PsychSatHumRat(101.325L, 25)), 1e-12);
  // Wet bulb below the dry bulb: less water. ASHRAE Handbook Fundamentals
  // (2017), chapter 1, example 1: dry bulb 40 C, wet bulb 20 C at
  // 101.325 kPa give W = 0.0065 (as quoted in PsychroLib's
  // tests/test_psychrolib_si.py, test_AllPsychrometrics). The Handbook's
  // saturation humidity ratio at the wet bulb includes the enhancement
  // factor (about 0.45 % more than here, see table 2 above); the wet-bulb
  // balance takes the difference of a 36 kJ/kg and a 20 kJ/kg term, so W
  // comes out about 1 % (0.00007) lower here: 0.006398, where the same
  // balance with Ws(20 C) raised by 0.45 % gives 0.006464. With the
  // rounding of 0.0065: 0.00013.
  EXPECT_NEAR(static_cast<double>(PsychWetBulbHumRat(101.325L, 20, 40)), 0.0065, 0.00013);
  EXPECT_LT(PsychWetBulbHumRat(101.325L, 20, 40), 0.0065L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(PsychrometricsTest, VaporEntropyNearSteamTables) {
  // Saturated vapour at 25 C: sg = 8.5580 kJ/kg-K (IAPWS-95, with the
  // triple-point liquid as reference, as here).
  Extended ps = 0;
  PsychVaporEnthalpy(25, ps);
  EXPECT_NEAR(static_cast<double>(PsychVaporEntropy(ps, 25)), 8.558, 0.01);
  // At 25 C saturated vapour hg = 2546.5 kJ/kg (IAPWS-95).
  EXPECT_NEAR(static_cast<double>(PsychVaporEnthalpy(25, ps)), 2546.5, 1.0);
}

TEST_F(PsychrometricsTest, VaporEnthalpyLeavesAPendingErrorAlone) {
  SetCalcError(kMsgPropertyNoConvergence);
  Extended ps = 7;
  EXPECT_EQ(PsychVaporEnthalpy(25, ps), 1.0L);
  EXPECT_EQ(ps, 7.0L);
}

}  // namespace
}  // namespace voq
