// Moist air: every pair the property calls accept, over a dense grid of
// states, answers and gives back the state it came from; pairs no moist air
// satisfies fail with an error rather than a number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/moist_air.h"
#include "properties/property_units.h"
#include "properties/psychrometrics.h"
#include "properties/substance_factory.h"

namespace voq::moist_air_round_trip_test {
namespace {

constexpr int32_t kT = 1, kP = 2, kH = 3, kV = 6, kB = 11, kD = 12, kW = 13, kR = 14;
using Op = Extended (TSubstanceBase::*)(TPropertyArgumentRecord&);

// One inversion: the operation, the two kinds given beside P, the kind it
// gives back and how closely. Temperatures (T, B, D) are compared in K,
// W, h and v relative to max(|value|, 1e-3), R absolutely. The wider
// tolerances are those of the searches: the volume searches stop at
// 1e-4 m3/kg, the wet-bulb search of T at 1e-4 K in B, where dB/dT of dry
// air is small.
struct TInversion {
  const char* name;
  Op op;
  int32_t k1, k2, result;
  Extended tolerance;
};

const TInversion kInversions[] = {
    {"T(R,W)", &TSubstanceBase::Temperature, kR, kW, kT, 1e-6L},
    {"T(B,W)", &TSubstanceBase::Temperature, kB, kW, kT, 5e-3L},
    {"T(B,R)", &TSubstanceBase::Temperature, kB, kR, kT, 2e-4L},
    {"T(v,W)", &TSubstanceBase::Temperature, kV, kW, kT, 1e-9L},
    {"T(v,R)", &TSubstanceBase::Temperature, kV, kR, kT, 6e-3L},
    {"T(h,W)", &TSubstanceBase::Temperature, kH, kW, kT, 1e-9L},
    {"T(h,R)", &TSubstanceBase::Temperature, kH, kR, kT, 1e-8L},
    {"W(T,R)", &TSubstanceBase::HumRat, kT, kR, kW, 1e-15L},
    {"W(T,B)", &TSubstanceBase::HumRat, kT, kB, kW, 1e-6L},
    {"W(T,D)", &TSubstanceBase::HumRat, kT, kD, kW, 1e-6L},
    {"W(T,h)", &TSubstanceBase::HumRat, kT, kH, kW, 1e-12L},
    {"W(T,v)", &TSubstanceBase::HumRat, kT, kV, kW, 1e-2L},
    {"W(h,R)", &TSubstanceBase::HumRat, kH, kR, kW, 1e-7L},
    {"W(B,R)", &TSubstanceBase::HumRat, kB, kR, kW, 1e-6L},
    {"W(v,R)", &TSubstanceBase::HumRat, kV, kR, kW, 1e-3L},
    {"R(T,W)", &TSubstanceBase::RelHum, kT, kW, kR, 1e-15L},
    {"R(T,h)", &TSubstanceBase::RelHum, kT, kH, kR, 1e-12L},
    {"R(T,B)", &TSubstanceBase::RelHum, kT, kB, kR, 1e-6L},
    {"R(T,D)", &TSubstanceBase::RelHum, kT, kD, kR, 1e-5L},
    {"R(h,W)", &TSubstanceBase::RelHum, kH, kW, kR, 1e-6L},
    {"R(B,W)", &TSubstanceBase::RelHum, kB, kW, kR, 2e-4L},
    {"R(T,v)", &TSubstanceBase::RelHum, kT, kV, kR, 5e-4L},
    {"R(v,W)", &TSubstanceBase::RelHum, kV, kW, kR, 1e-6L},
    {"R(v,h)", &TSubstanceBase::RelHum, kV, kH, kR, 1e-8L},
    {"D(T,W)", &TSubstanceBase::DewPoint, kT, kW, kD, 1e-9L},
    {"D(T,R)", &TSubstanceBase::DewPoint, kT, kR, kD, 1e-9L},
    {"D(T,B)", &TSubstanceBase::DewPoint, kT, kB, kD, 1e-5L},
    {"D(v,W)", &TSubstanceBase::DewPoint, kV, kW, kD, 1e-9L},
    {"D(v,R)", &TSubstanceBase::DewPoint, kV, kR, kD, 6e-3L},
    {"D(R,W)", &TSubstanceBase::DewPoint, kR, kW, kD, 1e-8L},
    {"B(T,W)", &TSubstanceBase::WetBulb, kT, kW, kB, 1e-9L},
    {"B(T,h)", &TSubstanceBase::WetBulb, kT, kH, kB, 1e-6L},
    {"B(h,W)", &TSubstanceBase::WetBulb, kH, kW, kB, 1e-6L},
    {"B(h,R)", &TSubstanceBase::WetBulb, kH, kR, kB, 1e-6L},
    {"B(R,W)", &TSubstanceBase::WetBulb, kR, kW, kB, 1e-6L},
    {"B(T,D)", &TSubstanceBase::WetBulb, kT, kD, kB, 1e-6L},
    {"h(T,W)", &TSubstanceBase::Enthalpy, kT, kW, kH, 1e-15L},
    {"h(T,B)", &TSubstanceBase::Enthalpy, kT, kB, kH, 1e-6L},
    {"h(T,D)", &TSubstanceBase::Enthalpy, kT, kD, kH, 1e-7L},
    {"h(v,W)", &TSubstanceBase::Enthalpy, kV, kW, kH, 1e-7L},
    {"h(v,R)", &TSubstanceBase::Enthalpy, kV, kR, kH, 3e-3L},
    {"h(R,W)", &TSubstanceBase::Enthalpy, kR, kW, kH, 1e-7L},
    {"h(D,R)", &TSubstanceBase::Enthalpy, kD, kR, kH, 2e-5L},
    {"v(T,W)", &TSubstanceBase::Volume, kT, kW, kV, 1e-15L},
    {"v(T,B)", &TSubstanceBase::Volume, kT, kB, kV, 2e-6L},
    {"v(T,D)", &TSubstanceBase::Volume, kT, kD, kV, 1e-9L},
    {"v(R,W)", &TSubstanceBase::Volume, kR, kW, kV, 1e-8L},
    {"v(D,R)", &TSubstanceBase::Volume, kD, kR, kV, 2e-6L},
};

// The unit settings of one grid.
struct TUnits {
  const char* name;
  int32_t unitSystem, molar;
  Extended perKPa;  // the document's pressure per kPa
};

class MoistAirRoundTripTest : public ::testing::TestWithParam<TUnits> {
 protected:
  void SetUp() override {
    ModelState.DocumentSettings.UnitSystem = GetParam().unitSystem;
    ModelState.DocumentSettings.MolarBasis = GetParam().molar;
    ModelState.DocumentSettings.AbsoluteTemperature = 0;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
    ClearCalcError();
    const int32_t row = FindSubstanceRow("AIRH2O");
    ASSERT_GT(row, 0);
    air_.reset(CreatePropertyObject(row));
  }
  void TearDown() override {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ClearCalcError();
  }

  Extended Call(Op op, int32_t k1, Extended v1, int32_t k2, Extended v2, int32_t k3, Extended v3) {
    PropertiesState.UnitConversionEnabled = true;
    air_->ArgCount = 3;
    air_->ArgKind = {0, k1, k2, k3};
    TPropertyArgumentRecord a;
    a.Value = {0, v1, v2, v3};
    return (air_.get()->*op)(a);
  }

  std::unique_ptr<TSubstanceBase> air_;
};

// -60 C to 100 C at 50, 101.325 and 500 kPa: each valid state (the
// vapour's partial pressure below the total) is found from T and R, and
// every other pair of its properties must give back the property left out.
TEST_P(MoistAirRoundTripTest, EveryPairGivesBackItsState) {
  const TUnits u = GetParam();
  const bool english = u.unitSystem != 0;
  // SI on the mass basis by every degree; the other settings, which differ
  // in units and basis but search alike, by every third.
  const int32_t stride = !english && u.molar == 0 ? 1 : 3;
  int64_t states = 0;
  for (const Extended pKPa : {50.0L, 101.325L, 500.0L}) {
    const Extended P = pKPa * u.perKPa;
    for (int32_t tc = -60; tc <= 100; tc += stride) {
      const Extended T = english ? tc * 1.8L + 32 : Extended(tc);
      for (const Extended R : {0.01L, 0.3L, 0.8L, 1.0L}) {
        if (R * PsychSatPressure(tc + 273.15L) >= 0.999L * pKPa) continue;
        ClearCalcError();
        Extended s[15] = {};
        s[kT] = T;
        s[kP] = P;
        s[kR] = R;
        s[kW] = Call(&TSubstanceBase::HumRat, kT, T, kR, R, kP, P);
        s[kH] = Call(&TSubstanceBase::Enthalpy, kT, T, kR, R, kP, P);
        s[kV] = Call(&TSubstanceBase::Volume, kT, T, kR, R, kP, P);
        s[kB] = Call(&TSubstanceBase::WetBulb, kT, T, kR, R, kP, P);
        s[kD] = Call(&TSubstanceBase::DewPoint, kT, T, kR, R, kP, P);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << u.name << " P=" << double(pKPa) << " T=" << tc << " R=" << double(R);
        ++states;
        // Within half a degree of the ice point the wet bulb's balance has
        // a root on either side (ice or water), both answers to the question.
        const bool iceWetBulb = std::fabs(s[kB] - (english ? 32 : 0)) < 0.5L;
        // At the ice point the ice and liquid saturation pressures differ by
        // 1e-4, and a dry bulb found back within rounding of it may land on
        // either side: its R (and what follows from R) moves by that much.
        const bool icePoint = tc == 0;
        for (const auto& inv : kInversions) {
          const bool wetBulb = inv.k1 == kB || inv.k2 == kB || inv.result == kB;
          if (wetBulb && iceWetBulb) continue;
          if (icePoint && inv.k1 != kT) continue;
          ClearCalcError();
          const Extended got = Call(inv.op, inv.k1, s[inv.k1], inv.k2, s[inv.k2], kP, P);
          const Extended want = s[inv.result];
          const auto where = [&] {
            return std::string(inv.name) + " " + u.name + " P=" + std::to_string(double(pKPa)) +
                   " T=" + std::to_string(tc) + " R=" + std::to_string(double(R));
          };
          ASSERT_EQ(CoreState.CalcErrorCode, 0) << where();
          Extended err = std::fabs(got - want);
          if (inv.result == kW || inv.result == kH || inv.result == kV) {
            err /= std::max<Extended>(std::fabs(want), 1e-3L);
          } else if (english && inv.result != kR) {
            err /= 1.8L;
          }
          EXPECT_LE(err, inv.tolerance) << where() << " got " << double(got) << " want " << double(want);
        }
      }
    }
  }
  // Every temperature has states below saturation at every pressure.
  EXPECT_GT(states, 1500 / stride);
}

INSTANTIATE_TEST_SUITE_P(Units, MoistAirRoundTripTest,
                         ::testing::Values(TUnits{"SI_mass", 0, 0, 1}, TUnits{"SI_molar", 0, 1, 1},
                                           TUnits{"English_mass", 1, 0, 1 / 6.894758L},
                                           TUnits{"English_molar", 1, 1, 1 / 6.894758L}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pairs no moist air satisfies fail with an error, never with a number:
// h below the dry air's enthalpy at T (about 1.006 kJ/kg-K times 25 K at
// 25 C), a wet bulb 20 K below a dry bulb of 25 C
// (drier than dry air) and a volume below that of dry air at the given h.
TEST(MoistAirRefusals, InconsistentPairsFail) {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  const int32_t row = FindSubstanceRow("AIRH2O");
  ASSERT_GT(row, 0);
  std::unique_ptr<TSubstanceBase> air(CreatePropertyObject(row));
  struct Case {
    Op op;
    int32_t k1;
    Extended v1;
    int32_t k2;
    Extended v2;
    int32_t error;
  };
  const Case cases[] = {
      {&TSubstanceBase::HumRat, kT, 25, kH, 10, kMsgNegativeHumidityRatio},
      {&TSubstanceBase::RelHum, kT, 25, kH, 10, kMsgNegativeHumidityRatio},
      {&TSubstanceBase::HumRat, kT, 25, kB, 5, kMsgNegativeHumidityRatio},
      {&TSubstanceBase::Enthalpy, kT, 25, kB, 5, kMsgNegativeHumidityRatio},
      // The dry bulb whose volume is 0.3 m3/kg, with the humidity ratio
      // 50 kJ/kg leaves there, holds more vapour than saturates it: the
      // refusal says the inputs are no state of moist air (error 1271),
      // not that a function did not converge, as in the two below.
      {&TSubstanceBase::RelHum, kV, 0.3L, kH, 50, kMsgMoistAirSupersaturated},
      // More vapour than saturates the air: h = 200 kJ/kg at 25 C leaves
      // W = (200 - 1.006 x 25)/(2501 + 1.86 x 25) = 0.0686 (by hand), a
      // vapour pressure of 10.07 kPa, 3.18 times the 3.1699 kPa that
      // saturates at 25 C (ASHRAE Handbook Fundamentals 2017, ch. 1, table
      // 3), once answered as R = 3.18; and h = -400 kJ/kg with W = 0.01,
      // once answered -217.6 C, far below that W's dew point (1.603 kPa of
      // vapour: 14.1 C, same table).
      {&TSubstanceBase::RelHum, kT, 25, kH, 200, kMsgMoistAirSupersaturated},
      {&TSubstanceBase::Temperature, kH, -400, kW, 0.01L, kMsgMoistAirSupersaturated},
  };
  for (const auto& c : cases) {
    ClearCalcError();
    PropertiesState.UnitConversionEnabled = true;
    air->ArgCount = 3;
    air->ArgKind = {0, c.k1, c.k2, kP};
    TPropertyArgumentRecord a;
    a.Value = {0, c.v1, c.v2, 101.325L};
    const Extended got = (air.get()->*c.op)(a);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.k1 << " " << double(c.v1) << " " << c.k2 << " " << double(got);
  }
  ClearCalcError();
  // A failed humidity search says so with -999, not 0 (a valid temperature).
  EXPECT_EQ(PsychTemperatureFromHumidity(0.01L, 0, 101.325L), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
  ClearCalcError();
  // No temperature between 100 K and the critical point saturates at 1e6 kPa.
  EXPECT_EQ(PsychSatTemperature(300, 1e6L), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
  ClearCalcError();
  // From 300 K the secant alone ran out of passes at 364.15 K.
  EXPECT_NEAR(static_cast<double>(PsychSatTemperature(300, PsychSatPressure(364.15L))), 364.15, 1e-9);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

}  // namespace
}  // namespace voq::moist_air_round_trip_test
