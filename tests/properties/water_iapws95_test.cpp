// Water and steam by IAPWS-95 ("Steam_IAPWS"): the Helmholtz functions and
// the states against the release's check tables, the saturation
// ancillaries, the analytic specific heats, surface tension and the IAPS
// 1985 transport properties.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"
#include "properties/water_iapws95.h"

namespace voq::water_iapws95_test {
namespace {

constexpr int32_t kT = 1, kP = 2, kH = 3, kU = 4, kS = 5, kV = 6, kX = 7;

void UseSiMassKpaKjK() {
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
}

Extended Relative(Extended got, Extended want) { return std::fabs(got - want) / std::fabs(want); }

class WaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSiMassKpaKjK();
    CoreState.CalcErrorCode = 0;
    const int32_t row = FindSubstanceRow("STEAM_IAPWS");
    ASSERT_EQ(row, 56);
    water.reset(dynamic_cast<TWaterIapws95Eos*>(CreatePropertyObject(row)));
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    water->SuppressWarnings = 0;
  }
  // One slot call as the evaluator makes it (k2 = 0: one argument).
  template <typename Slot>
  Extended Call(Slot slot, int32_t k1, Extended v1, int32_t k2 = 0, Extended v2 = 0) {
    PropertiesState.UnitConversionEnabled = true;
    water->ArgCount = k2 == 0 ? 1 : 2;
    water->ArgKind[1] = k1;
    water->ArgKind[2] = k2;
    TPropertyArgumentRecord a;
    a.Value[1] = v1;
    a.Value[2] = v2;
    return (water.get()->*slot)(a);
  }
  std::unique_ptr<TWaterIapws95Eos> water;
};

TEST_F(WaterTest, ConstantSet) {
  EXPECT_EQ(water->CatalogRow, 56);
  EXPECT_EQ(water->TCrit, 647.096L);
  EXPECT_EQ(water->PCrit, 22064);
  EXPECT_NEAR(static_cast<double>(1 / water->VCrit), 322, 1e-12);
  EXPECT_EQ(water->MolarMass(), 18.015268L);
  EXPECT_EQ(water->GasConstant, 8.3144L);
  EXPECT_EQ(water->TMin, 273.15L);
  EXPECT_EQ(water->TMax, 5000);
  EXPECT_EQ(water->PMax, 1000000);
  EXPECT_EQ(water->PlotTLow, 300);
  EXPECT_EQ(water->PlotTHigh, 900);
}

// IAPWS R6-95(2018), table 6: the ideal and residual parts and their
// derivatives at T = 500 K, rho = 838.025 kg/m3 (nine digits). The stored
// n1 and n2 of the ideal part move phi0 by about 1e-10.
TEST(WaterHelmholtzTest, PartsAgainstTheReleaseTable) {
  const Extended delta = 838.025L / 322;
  const Extended tau = 647.096L / 500;
  const uint32_t all = kWaterPhi | kWaterPhiD | kWaterPhiDD | kWaterPhiT | kWaterPhiTT | kWaterPhiDT;
  const TWaterHelmholtzParts i = WaterIdealParts(delta, tau, all);
  const TWaterHelmholtzParts r = WaterResidualParts(delta, tau, all);
  struct TRow {
    const char* name;
    Extended got, want;
  };
  const TRow rows[] = {
      {"phi0", i.phi, 0.204797733e1L},   {"phi0_d", i.d, 0.384236747L},    {"phi0_dd", i.dd, -0.147637878L},
      {"phi0_t", i.t, 0.904611106e1L},   {"phi0_tt", i.tt, -0.193249185e1L}, {"phir", r.phi, -0.342693206e1L},
      {"phir_d", r.d, -0.364366650L},    {"phir_dd", r.dd, 0.856063701L},  {"phir_t", r.t, -0.581403435e1L},
      {"phir_tt", r.tt, -0.223440737e1L}, {"phir_dt", r.dt, -0.112176915e1L},
  };
  for (const TRow& row : rows) EXPECT_LT(Relative(row.got, row.want), 1e-8L) << row.name;
  EXPECT_EQ(i.dt, 0);
}

// Only the selected quantities are computed; the slots select one each.
TEST(WaterHelmholtzTest, SelectionAndSlots) {
  const Extended delta = 1.3L, tau = 1.1L;
  const TWaterHelmholtzParts all =
      WaterResidualParts(delta, tau, kWaterPhi | kWaterPhiD | kWaterPhiDD | kWaterPhiT | kWaterPhiTT | kWaterPhiDT);
  const TWaterHelmholtzParts onlyTT = WaterResidualParts(delta, tau, kWaterPhiTT);
  EXPECT_EQ(onlyTT.tt, all.tt);
  EXPECT_EQ(onlyTT.phi, 0);
  EXPECT_EQ(onlyTT.d, 0);
  EXPECT_EQ(onlyTT.dd, 0);
  EXPECT_EQ(onlyTT.t, 0);
  EXPECT_EQ(onlyTT.dt, 0);
  std::unique_ptr<TGeneralEosSubstance> w(CreateEosWater());
  EXPECT_EQ(w->AlphaR(tau, delta), all.phi);
  EXPECT_EQ(w->AlphaRDelta(tau, delta), all.d);
  EXPECT_EQ(w->AlphaRTau(tau, delta), all.t);
  EXPECT_EQ(w->Alpha0(tau, delta), WaterIdealParts(delta, tau, kWaterPhi).phi);
  EXPECT_EQ(w->Alpha0Tau(tau, delta), WaterIdealParts(delta, tau, kWaterPhiT).t);
}

// The second derivatives agree with central differences of the first ones,
// also near the critical point where the non-analytic terms dominate and
// at delta = 1, where their guards apply.
TEST(WaterHelmholtzTest, SecondDerivativesMatchDifferences) {
  const std::pair<Extended, Extended> points[] = {{0.5L, 2.0L}, {1.05L, 1.002L}, {0.98L, 0.999L}, {3.1L, 1.2L},
                                                  {1.0L, 1.01L}};
  for (const auto& [delta, tau] : points) {
    const Extended h = 1e-6L;
    const TWaterHelmholtzParts r = WaterResidualParts(delta, tau, kWaterPhiDD | kWaterPhiTT | kWaterPhiDT);
    auto d = [&](Extended dl, Extended t) { return WaterResidualParts(dl, t, kWaterPhiD).d; };
    auto t = [&](Extended dl, Extended tt) { return WaterResidualParts(dl, tt, kWaterPhiT).t; };
    const Extended dd = (d(delta + h, tau) - d(delta - h, tau)) / (2 * h);
    const Extended tt = (t(delta, tau + h) - t(delta, tau - h)) / (2 * h);
    const Extended dt = (d(delta, tau + h) - d(delta, tau - h)) / (2 * h);
    const std::string where =
        std::to_string(static_cast<double>(delta)) + "," + std::to_string(static_cast<double>(tau));
    EXPECT_TRUE(std::isfinite(r.dd) && std::isfinite(r.tt) && std::isfinite(r.dt)) << where;
    EXPECT_NEAR(static_cast<double>(r.dd), static_cast<double>(dd), 1e-5 * (1 + std::fabs(static_cast<double>(dd))))
        << where;
    EXPECT_NEAR(static_cast<double>(r.tt), static_cast<double>(tt), 1e-5 * (1 + std::fabs(static_cast<double>(tt))))
        << where;
    EXPECT_NEAR(static_cast<double>(r.dt), static_cast<double>(dt), 1e-5 * (1 + std::fabs(static_cast<double>(dt))))
        << where;
  }
}

// IAPWS R6-95(2018), table 7 (computer-program verification): p, cv, w and
// s at given T and rho. The constant set's gas constant 8.3144/18.015268 is
// 3.4e-6 above the release's 0.46151805 kJ/kg-K, which scales p, s and w;
// hence 2e-5.
TEST_F(WaterTest, SinglePhaseStatesAgainstTheReleaseTable) {
  struct TRow {
    Extended T, rho, pMPa, cv, w, s;  // cv, w, s 0: not listed
  };
  const TRow rows[] = {
      {300, 996.556L, 0.992418352e-1L, 0.413018112e1L, 0.150151914e4L, 0.393062643L},
      {500, 0.435L, 0.999679423e-1L, 0, 0, 0},
      {500, 838.025L, 0.100003858e2L, 0, 0, 0},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(r.T) << " K " << static_cast<double>(r.rho) << " kg/m3");
    EXPECT_LT(Relative(Call(&TSubstanceBase::Pressure, kT, r.T, kV, 1 / r.rho), 1000 * r.pMPa), 2e-5L);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    if (r.cv == 0) continue;
    EXPECT_LT(Relative(Call(&TSubstanceBase::Cv, kT, r.T, kV, 1 / r.rho), r.cv), 2e-5L);
    EXPECT_LT(Relative(Call(&TSubstanceBase::SoundSpeed, kT, r.T, kV, 1 / r.rho), r.w), 2e-5L);
    EXPECT_LT(Relative(Call(&TSubstanceBase::Entropy, kT, r.T, kV, 1 / r.rho), r.s), 2e-5L);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

// The saturation pressure at 100 C from the vapour-pressure equation, and
// the release's saturation table at 275, 450 and 625 K (table 8 there)
// within the equation's stated 0.03 %.
TEST_F(WaterTest, SaturationPressure) {
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  EXPECT_NEAR(static_cast<double>(Call(&TSubstanceBase::Pressure, kT, 100, kX, 0)), 101.418, 5e-4);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const std::pair<Extended, Extended> table[] = {{275, 0.698451167L}, {450, 932.203564L}, {625, 16908.2693L}};
  for (const auto& [T, P] : table) EXPECT_LT(Relative(water->SatPressure(T, 0), P), 3e-4L) << static_cast<double>(T);
}

TEST_F(WaterTest, SaturationTemperatureInvertsThePressure) {
  for (const Extended T : {273.16L, 300.0L, 373.15L, 500.0L, 640.0L, 647.0L}) {
    CoreState.CalcErrorCode = 0;
    const Extended P = water->SatPressure(T, 0);
    EXPECT_NEAR(static_cast<double>(water->SatTemperature(P, 0)), static_cast<double>(T), 1e-3)
        << static_cast<double>(T);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
  // At the critical pressure: just below the critical temperature.
  CoreState.CalcErrorCode = 0;
  const Extended Tc = water->SatTemperature(water->PCrit, 0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_LT(Tc, water->TCrit);
  EXPECT_GT(Tc, water->TCrit - 0.01L);
  // Above the critical pressure there is no root: 210 after 200 steps, with
  // the last temperature.
  const Extended above = water->SatTemperature(1.5L * water->PCrit, 0);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
  EXPECT_TRUE(std::isfinite(above));
  EXPECT_LT(above, water->TCrit);
}

// The saturated densities of the ancillaries against the release's
// saturation table (table 8): 999.887406 / 0.00550664919 kg/m3 at 275 K,
// 890.341250 / 4.81200360 at 450 K, 567.090385 / 118.290280 at 625 K;
// the equations are good to 0.1 % and 0.2 % there.
TEST_F(WaterTest, SaturatedDensities) {
  struct TRow {
    Extended T, liquid, vapour;
  };
  const TRow rows[] = {
      {275, 999.887406L, 0.00550664919L}, {450, 890.341250L, 4.81200360L}, {625, 567.090385L, 118.290280L}};
  for (const TRow& r : rows) {
    EXPECT_LT(Relative(water->SatLiquidDensity(r.T), r.liquid), 1e-3L) << static_cast<double>(r.T);
    EXPECT_LT(Relative(water->SatVaporDensity(r.T), r.vapour), 2e-3L) << static_cast<double>(r.T);
  }
}

TEST_F(WaterTest, SpecificHeatsAreAnalyticAndRefuseTwoPhaseStates) {
  // python3-iapws (IAPWS95) at 300 K and 101.325 kPa: cp 4.1806, cv 4.1302 kJ/kg-K.
  EXPECT_NEAR(static_cast<double>(Call(&TSubstanceBase::SpecHeat, kT, 300, kP, 101.325L)), 4.1806, 2e-4);
  EXPECT_NEAR(static_cast<double>(water->WaterCvCache), 4.1302, 2e-4);
  // Molar basis: times the molar mass.
  ModelState.DocumentSettings.MolarBasis = 1;
  EXPECT_NEAR(static_cast<double>(Call(&TSubstanceBase::SpecHeat, kT, 300, kP, 101.325L)), 4.1806 * 18.015268, 4e-3);
  ModelState.DocumentSettings.MolarBasis = 0;
  const Extended cvBefore = Call(&TSubstanceBase::Cv, kT, 400, kP, 101.325L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Call(&TSubstanceBase::Cv, kT, 400, kX, 0.5L), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined);
  EXPECT_EQ(CoreState.MessageArgs[1], "Cv");
  EXPECT_EQ(CoreState.MessageArgs[2], "0.5");
  EXPECT_EQ(water->WaterCvCache, cvBefore);
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Call(&TSubstanceBase::SpecHeat, kT, 400, kX, 0.5L), -999);
  EXPECT_EQ(CoreState.MessageArgs[1], "SpecHeat");
  // A saturated end is one phase.
  CoreState.CalcErrorCode = 0;
  EXPECT_GT(Call(&TSubstanceBase::SpecHeat, kT, 400, kX, 0), 4);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// The speed of sound from the second derivatives at the state's own
// density. IAPWS R6-95(2018), table 7: w at given T and rho, to the nine
// digits printed there, once the constant set's gas constant (whose
// pressure, and so w^2, is R()/0.46151805 times the release's) is scaled
// out. A (T, P) answer's speed is that of its own (T, v) state: the same
// density gives the same derivatives (a difference of two solved
// neighbours carried each search's last digits into the quotient).
TEST_F(WaterTest, SoundSpeedIsThatOfTheStatesOwnDensity) {
  const struct {
    Extended T, rho, w;
  } release[] = {
      {300, 996.556L, 1501.51914L}, {300, 1005.308L, 1534.92501L}, {300, 1188.202L, 2443.57992L},
      {500, 0.435L, 548.314253L},   {500, 4.532L, 535.739001L},    {500, 838.025L, 1271.28441L},
      {500, 1084.564L, 2412.00877L}, {647, 358, 252.145078L},      {900, 0.241L, 724.027147L},
      {900, 52.615L, 698.445674L},  {900, 870.769L, 2019.33608L},
  };
  const Extended scale = std::sqrt(kWaterR / water->R());
  for (const auto& r : release) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(r.T) << " K " << static_cast<double>(r.rho) << " kg/m3");
    const Extended w = Call(&TSubstanceBase::SoundSpeed, kT, r.T, kV, 1 / r.rho);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_LT(Relative(w * scale, r.w), 1e-8L);
  }
  for (const auto& [T, P] : {std::pair<Extended, Extended>{280, 5000}, {300, 101.325L}, {450, 1000}, {700, 30000}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(T) << " K " << static_cast<double>(P) << " kPa");
    const Extended v = Call(&TSubstanceBase::Volume, kT, T, kP, P);
    const Extended w = Call(&TSubstanceBase::SoundSpeed, kT, T, kP, P);
    const Extended cp = Call(&TSubstanceBase::SpecHeat, kT, T, kP, P);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_LT(Relative(w, Call(&TSubstanceBase::SoundSpeed, kT, T, kV, v)), 1e-15L);
    EXPECT_LT(Relative(cp, Call(&TSubstanceBase::SpecHeat, kT, T, kV, v)), 1e-15L);
  }
  // The same speed on a molar basis.
  const Extended w = Call(&TSubstanceBase::SoundSpeed, kT, 300, kV, 1 / 996.556L);
  ModelState.DocumentSettings.MolarBasis = 1;
  EXPECT_LT(Relative(Call(&TSubstanceBase::SoundSpeed, kT, 300, kV, 18.015268L / 996.556L), w), 1e-12L);
  ModelState.DocumentSettings.MolarBasis = 0;
  // Refused between the phases, and named.
  EXPECT_EQ(Call(&TSubstanceBase::SoundSpeed, kT, 400, kX, 0.5L), -1);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined);
  EXPECT_EQ(CoreState.MessageArgs[1], "SoundSpeed");
  CoreState.CalcErrorCode = 0;
}

// sigma = 0.2358 y^1.256 (1 - 0.625 y): 0.075646 N/m at 273.15 K, and
// IAPWS R1-76(2014) gives 0.0756 N/m at 0 C; 58.91 mN/m at 100 C.
TEST_F(WaterTest, SurfaceTension) {
  EXPECT_LT(Relative(Call(&TSubstanceBase::SurfaceTension, kT, 273.15L), 0.0756L), 1e-3L);
  EXPECT_LT(Relative(Call(&TSubstanceBase::SurfaceTension, kT, 373.15L), 0.05891L), 3e-3L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  for (const Extended T : {273.14L, 647.1L}) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(Call(&TSubstanceBase::SurfaceTension, kT, T), -999);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
    EXPECT_EQ(CoreState.MessageArgs[1], "273.15 K < T < 647.09 K");
  }
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Call(&TSubstanceBase::SurfaceTension, kT, 300, kP, 100), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureOnlyArgument);
  EXPECT_EQ(CoreState.MessageArgs[1], "SurfaceTension");
}

// At 25 C and 101.325 kPa: 890.02 uPa-s (IAPWS R12-08, the 2008 viscosity
// formulation) and 0.6065 W/m-K (IAPWS R15-11, the 2011 conductivity
// formulation), both as python3-iapws computes them; the 1985 formulations
// agree within 0.5 %.
TEST_F(WaterTest, TransportAtRoomTemperature) {
  EXPECT_LT(Relative(Call(&TSubstanceBase::Viscosity, kT, 298.15L, kP, 101.325L), 890.02e-6L), 5e-3L);
  EXPECT_LT(Relative(Call(&TSubstanceBase::Conductivity, kT, 298.15L, kP, 101.325L), 0.60652L), 5e-3L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(Call(&TSubstanceBase::Viscosity, kT, 400, kX, 0.5L), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined);
  EXPECT_EQ(CoreState.MessageArgs[1], "Viscosity");
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Call(&TSubstanceBase::Conductivity, kT, 400, kX, 0.5L), -999);
  EXPECT_EQ(CoreState.MessageArgs[1], "Conductivity");
}

// Above 10,000 MPa the transport formulations are refused: at 1000 K and
// 1800 kg/m3 IAPWS-95 gives 16,981 MPa (python3-iapws).
TEST_F(WaterTest, TransportRefusesPressuresAbove10000MPa) {
  EXPECT_GT(Call(&TSubstanceBase::Pressure, kT, 1000, kV, 1 / 1800.0L), 1e7L);
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Call(&TSubstanceBase::Viscosity, kT, 1000, kV, 1 / 1800.0L), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPressureRange);
  EXPECT_EQ(CoreState.MessageArgs[1], "P <= 10000 MPa");
  CoreState.CalcErrorCode = 0;
  EXPECT_EQ(Call(&TSubstanceBase::Conductivity, kT, 1000, kV, 1 / 1800.0L), -999);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPressureRange);
}

// Saturated states from the ancillary densities against the release's
// saturation table (table 8) at 450 K: h' 749.161585, h'' 2774.41078 kJ/kg,
// s' 2.10865845, s'' 6.60921221 kJ/kg-K.
TEST_F(WaterTest, SaturatedStatesAgainstTheReleaseTable) {
  EXPECT_LT(Relative(Call(&TSubstanceBase::Enthalpy, kT, 450, kX, 0), 749.161585L), 2e-4L);
  EXPECT_LT(Relative(Call(&TSubstanceBase::Enthalpy, kT, 450, kX, 1), 2774.41078L), 2e-4L);
  EXPECT_NEAR(static_cast<double>(Call(&TSubstanceBase::Entropy, kT, 450, kX, 0)), 2.10865845, 5e-4);
  EXPECT_NEAR(static_cast<double>(Call(&TSubstanceBase::Entropy, kT, 450, kX, 1)), 6.60921221, 5e-4);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// Liquid, steam and a dense supercritical state near the critical point
// against the newer IAPWS formulations (IAPWS R12-08 viscosity, R15-11
// conductivity) as python3-iapws computes them: T K, P kPa, viscosity Pa-s,
// conductivity W/m-K, Prandtl number; and the largest relative difference
// allowed between the 1985 formulations and those.
TEST_F(WaterTest, TransportAgainstTheNewerFormulations) {
  struct TRow {
    Extended T, P, mu, k, pr, tolerance;
  };
  const TRow rows[] = {
      {300, 101.325L, 8.537425e-4L, 0.6094999L, 5.855927L, 0.005L},
      {500, 101.325L, 1.729872e-5L, 0.03603517L, 0.9512738L, 0.01L},
      {650, 25000, 5.655197e-5L, 0.4109426L, 2.160681L, 0.03L},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << static_cast<double>(r.T) << " K " << static_cast<double>(r.P) << " kPa");
    const Extended mu = Call(&TSubstanceBase::Viscosity, kT, r.T, kP, r.P);
    const Extended k = Call(&TSubstanceBase::Conductivity, kT, r.T, kP, r.P);
    const Extended pr = Call(&TSubstanceBase::Prandtl, kT, r.T, kP, r.P);
    EXPECT_LT(Relative(mu, r.mu), r.tolerance);
    EXPECT_LT(Relative(k, r.k), r.tolerance);
    EXPECT_LT(Relative(pr, r.pr), r.tolerance);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

TEST(WaterTransportTest, CriticalTermsOnlyInTheirRegions) {
  // The conductivity's critical term stops at rhobar = 3 (953.289 kg/m3).
  EXPECT_EQ(WaterTransportProperties(300, 996.5L).lambda2, 0);
  EXPECT_GT(WaterTransportProperties(400, 940).lambda2, 0);
  // The viscosity's critical factor: not at Tbar = 0.9969, at 0.9971 with
  // a large compressibility (a liquid-like density just outside the
  // spinodal, where the equation's compressibility is large and positive).
  const Extended rho = 1.25L * 317.763L;
  EXPECT_EQ(WaterTransportProperties(0.9969L * 647.226L, rho).viscosityFactor, 1);
  EXPECT_GT(WaterTransportProperties(0.9971L * 647.226L, rho).viscosityFactor, 1);
  // Above the critical point at the critical density.
  EXPECT_GT(WaterTransportProperties(650, 322).viscosityFactor, 1);
  EXPECT_EQ(WaterTransportProperties(660, 322).viscosityFactor, 1);
}

}  // namespace
}  // namespace voq::water_iapws95_test
