// The water substances: states from every pair of arguments, the state
// cache, errors and units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "properties/fluid_catalog.h"
#include "properties/property_units.h"
#include "properties/steam_nbs.h"
#include "properties/steam_nbs_core.h"
#include "properties/substance_factory.h"
#include "session/document_reset.h"
#include "steam_test_support.h"

namespace voq::steam_nbs_test {
namespace {

using steam_test::Call;
using steam_test::Steam;
using steam_test::UpperCaseName;
using steam_test::UseSi;

constexpr int32_t kT = 1, kP = 2, kH = 3, kU = 4, kS = 5, kV = 6, kX = 7;
using Slot = Extended (TSubstanceBase::*)(TPropertyArgumentRecord&);
constexpr Slot kSlots[8] = {nullptr,
                            &TSubstanceBase::Temperature,
                            &TSubstanceBase::Pressure,
                            &TSubstanceBase::Enthalpy,
                            &TSubstanceBase::IntEnergy,
                            &TSubstanceBase::Entropy,
                            &TSubstanceBase::Volume,
                            &TSubstanceBase::Quality};

class SteamTest : public ::testing::Test {
 protected:
  void SetUp() override { UseSi(false); }
};

Extended Relative(Extended value, Extended reference) { return std::fabs(value / reference - 1); }

TEST_F(SteamTest, FactoryMakesOneObjectTypeForTheFiveRows) {
  for (const char* name : {"Steam", "Water", "Steam_NBS", "R718", "Ice"}) {
    const int32_t row = FindSubstanceRow(UpperCaseName(name));
    std::unique_ptr<TSubstanceBase> object(CreatePropertyObject(row));
    auto* steam = dynamic_cast<TSteamNBSSubstance*>(object.get());
    ASSERT_NE(steam, nullptr) << name;
    EXPECT_EQ(steam->IceFlag, std::string(name) == "Ice" ? 1 : 0) << name;
    EXPECT_EQ(steam->isIdealGas(), 0);
    EXPECT_EQ(steam->MolarMass(), 18.015268L);
  }
  EXPECT_NE(PropertiesState.SteamNBSCoefficients, nullptr);
}

TEST_F(SteamTest, CriticalConstantsInTheDocumentsUnits) {
  auto water = Steam("Water");
  EXPECT_EQ(water->T_crit(), 647.134L);
  EXPECT_EQ(water->P_crit(), 22064);
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  ModelState.DocumentSettings.PressureUnit = 3;
  EXPECT_NEAR(water->T_crit(), 373.984L, 1e-12L);
  EXPECT_NEAR(water->P_crit(), 22.064L, 1e-12L);
}

// IAPWS-95 (steam_iapws95_reference.py). Tolerances: the known difference
// between this formulation and IAPWS-95 on such a grid, 0.2 % in v and h
// and 0.01 kJ/kg-K in s (at 1000 K and 50 MPa the two differ by 0.18 % in
// h and 0.008 kJ/kg-K in s; Wagner and Pruss 2002, section 7, compare the
// two formulations). cp and w come from differences of this formulation and
// differ from IAPWS-95 by up to 1.5 % (near the critical region at 700 K
// and 30 MPa) and 1 % elsewhere.
struct TGridPoint {
  Extended T, P, h, s, v, cp, w;
};
constexpr TGridPoint kIapws95Grid[] = {
    {300, 101.325L, 112.6549L, 0.39306L, 1.0034550e-03L, 4.1806L, 1501.52L},
    {300, 10000, 121.7343L, 0.39029L, 9.9904588e-04L, 4.1536L, 1518.16L},
    {300, 50000, 157.7553L, 0.37828L, 9.8246665e-04L, 4.0622L, 1585.01L},
    {400, 101.325L, 2730.3014L, 7.49620L, 1.8019839e+00L, 2.0093L, 490.26L},
    {400, 20000, 546.6154L, 1.58302L, 1.0556199e-03L, 4.2060L, 1555.69L},
    {500, 1000, 2891.2183L, 6.82499L, 2.2063881e-01L, 2.2795L, 535.74L},
    {500, 50000, 991.2933L, 2.50146L, 1.1509066e-03L, 4.3697L, 1415.41L},
    {600, 5000, 3005.8652L, 6.34780L, 4.9036023e-02L, 2.8334L, 561.07L},
    {600, 30000, 1471.3562L, 3.41889L, 1.4296469e-03L, 5.5795L, 940.02L},
    {700, 10000, 3177.3598L, 6.33052L, 2.8284647e-02L, 2.8741L, 602.20L},
    {700, 30000, 2631.4398L, 5.17538L, 5.4277977e-03L, 10.3512L, 480.01L},
    {800, 20000, 3326.3973L, 6.25298L, 1.5773771e-02L, 3.0783L, 638.50L},
    {1000, 1000, 3985.7234L, 8.33797L, 4.6034082e-01L, 2.3048L, 759.50L},
    {1000, 50000, 3701.2583L, 6.30573L, 8.0984265e-03L, 3.1763L, 740.02L},
    {1270, 1000, 4632.1244L, 8.90935L, 5.8574984e-01L, 2.4819L, 848.84L},
};

TEST_F(SteamTest, SingleStatesAgainstIapws95) {
  auto steam = Steam("Steam");
  for (const TGridPoint& p : kIapws95Grid) {
    SCOPED_TRACE(::testing::Message() << p.T << " K " << p.P << " kPa");
    EXPECT_LT(Relative(Call(*steam, &TSubstanceBase::Enthalpy, kT, p.T, kP, p.P), p.h), 2e-3L);
    EXPECT_NEAR(Call(*steam, &TSubstanceBase::Entropy, kT, p.T, kP, p.P), p.s, 0.01L);
    EXPECT_LT(Relative(Call(*steam, &TSubstanceBase::Volume, kT, p.T, kP, p.P), p.v), 2e-3L);
    const Extended cpTolerance = p.T == 700 && p.P == 30000 ? 0.015L : 0.01L;
    EXPECT_LT(Relative(Call(*steam, &TSubstanceBase::SpecHeat, kT, p.T, kP, p.P), p.cp), cpTolerance);
    EXPECT_LT(Relative(Call(*steam, &TSubstanceBase::SoundSpeed, kT, p.T, kP, p.P), p.w), 0.01L);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

// The formulation holds to 1273.15 K and 1000 MPa, the range it was fitted
// on (Haar, Gallagher and Kell 1984); beyond it the range errors of the
// other fluids, whether the temperature is given or found (at 4500 K and
// 1 MPa its cp is 190 kJ/kg-K, IAPWS-95's 3.2503: steam_iapws95_reference.py;
// h = 4632 kJ/kg at 1270 K and 1 MPa, so 6000 kJ/kg lies beyond 1273 K).
TEST_F(SteamTest, StatesBeyondTheFittedRangeAreRefused) {
  auto steam = Steam("Steam");
  struct Case {
    Slot slot;
    int32_t k1;
    Extended v1;
    int32_t k2;
    Extended v2;
    int32_t error;
  };
  const Case cases[] = {
      {&TSubstanceBase::SpecHeat, kT, 4500, kP, 1000, kMsgTemperatureRange},
      {&TSubstanceBase::Enthalpy, kT, 10000, kP, 1000, kMsgTemperatureRange},
      {&TSubstanceBase::Volume, kT, 1273.2L, kP, 1000, kMsgTemperatureRange},
      {&TSubstanceBase::Temperature, kP, 1000, kH, 6000, kMsgTemperatureRange},
      {&TSubstanceBase::Enthalpy, kT, 1000, kP, 1.5E6L, kMsgPressureRange},
      {&TSubstanceBase::Enthalpy, kT, 1273.15L, kP, 1000, 0},
      {&TSubstanceBase::Enthalpy, kT, 1000, kP, 1E6L, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.k1 << "=" << c.v1 << " " << c.k2 << "=" << c.v2);
    CoreState.CalcErrorCode = 0;
    Call(*steam, c.slot, c.k1, c.v1, c.k2, c.v2);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error);
  }
  // The message quotes the limit and the temperature as typed, not both
  // rounded to 1273.
  CoreState.CalcErrorCode = 0;
  Call(*steam, &TSubstanceBase::Volume, kT, 1273.3L, kP, 1000);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
  EXPECT_EQ(CoreState.MessageArgs[1], "T [K] <= 1273.15");
  EXPECT_EQ(CoreState.MessageArgs[2], "1273.3 K");
  CoreState.CalcErrorCode = 0;
}

TEST_F(SteamTest, QualityIsThePhaseIndicatorOutsideTheDome) {
  auto steam = Steam("Steam");
  EXPECT_EQ(Call(*steam, &TSubstanceBase::Quality, kT, 400, kP, 101.325L), 100);
  EXPECT_EQ(Call(*steam, &TSubstanceBase::Quality, kT, 300, kP, 101.325L), -100);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(SteamTest, MixtureEnthalpyIsTheMeanAtHalfQualityInCelsius) {
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  auto steam = Steam("Steam");
  const Extended hf = Call(*steam, &TSubstanceBase::Enthalpy, kT, 100, kX, 0);
  const Extended hg = Call(*steam, &TSubstanceBase::Enthalpy, kT, 100, kX, 1);
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Enthalpy, kT, 100, kX, 0.5L), (hf + hg) / 2, 1e-9L);
  // The state reports T in the document's scale.
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Temperature, kX, 0.5L, kH, (hf + hg) / 2), 100, 1e-6L);
}

// IAPWS-95 saturated states at 373.15 K (python3-iapws) in English units:
// hf 180.21, hg 1150.29 Btu/lbm, vg 26.779 ft3/lbm, P 14.709 psia. This
// formulation's temperature scale puts 14.696 psia (1 atm) at 212 F.
TEST_F(SteamTest, SaturatedStatesInEnglishUnits) {
  ModelState.DocumentSettings.UnitSystem = 1;
  ModelState.DocumentSettings.AbsoluteTemperature = 0;
  ModelState.DocumentSettings.PressureUnit = 0;
  auto steam = Steam("Steam");
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Enthalpy, kT, 212, kX, 0), 180.21L, 0.1L);
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Enthalpy, kT, 212, kX, 1), 1150.29L, 0.5L);
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Volume, kT, 212, kX, 1), 26.779L, 0.05L);
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Pressure, kT, 212, kX, 1), 14.696L, 0.005L);
  // From P the state on the formulation's own saturation line: 212 F at
  // 1 atm, the normal boiling point of its temperature scale (IPTS-68,
  // 100 C; NBS/NRC Steam Tables, 1984), not the auxiliary saturation
  // equation's 211.954 F.
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Temperature, kP, 14.696L, kX, 1), 212, 0.005L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(SteamTest, ArgumentErrors) {
  auto steam = Steam("Steam");
  struct Case {
    Slot slot;
    int32_t k1, k2, count, error;
  };
  const Case cases[] = {
      {&TSubstanceBase::Temperature, kH, kU, 2, kMsgEnthalpyIndependent},
      {&TSubstanceBase::Enthalpy, kT, kT, 2, kMsgIdenticalIndependentVariables},
      {&TSubstanceBase::Temperature, kT, kP, 2, kMsgIndependentIsDependent},
      {&TSubstanceBase::Enthalpy, kT, 0, 1, kMsgPropertyNeedsTwoVariables},
      {&TSubstanceBase::Enthalpy, 0, 0, 0, kMsgPropertyIndicator},
      {&TSubstanceBase::Enthalpy, kT, 13, 2, kMsgPropertyIndicator},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    steam->ArgCount = c.count;
    steam->ArgKind = {0, c.k1, c.k2, 0};
    TPropertyArgumentRecord a;
    a.Value[1] = 300;
    a.Value[2] = 400;
    PropertiesState.UnitConversionEnabled = true;
    (steam.get()->*c.slot)(a);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.k1 << " " << c.k2;
  }
  // The compiler's probe call checks the kinds and solves nothing: (h, u)
  // is refused by its solver, so only at run time.
  steam->SuppressWarnings = 1;
  CoreState.CalcErrorCode = 0;
  Call(*steam, &TSubstanceBase::Enthalpy, kT, 300, kT, 400);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgIdenticalIndependentVariables);
  CoreState.CalcErrorCode = 0;
  PropertiesState.SteamStateBlock[2] = 4321;
  EXPECT_EQ(Call(*steam, &TSubstanceBase::Pressure, kH, 1, kU, 2), 4321);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

TEST_F(SteamTest, StateErrors) {
  auto water = Steam("Water");
  struct Case {
    int32_t k1;
    Extended v1;
    int32_t k2;
    Extended v2;
    int32_t error;
  };
  const Case cases[] = {
      {kT, 300, kH, 50, kMsgNoStateForTH},          // below hf = 112.6
      {kT, 650, kX, 0.5L, kMsgAboveCriticalPoint},  // above 647.134 K
      {kP, 23000, kX, 0.5L, kMsgAboveCriticalPoint},
      {kT, 400, kX, 1.5L, kMsgQualityRange},
      {kP, 100, kX, -0.1L, kMsgQualityRange},
      {kH, 2500, kX, 2, kMsgQualityRange},
      {kH, 100, kS, 9, kMsgHsNoConvergence},        // no such state
      {kT, 300, kP, -5, kMsgPressureBecameNegative},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    EXPECT_EQ(Call(*water, &TSubstanceBase::Volume, c.k1, c.v1, c.k2, c.v2), 999);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.k1 << "=" << c.v1 << " " << c.k2 << "=" << c.v2;
    // A failed solution leaves 999 in every entry of the block.
    EXPECT_EQ(PropertiesState.SteamStateBlock[1], 999);
    EXPECT_EQ(PropertiesState.SteamStateBlock[10], 999);
  }
}

TEST_F(SteamTest, InternalEnergyBelowTheLiquidGivesACompressedLiquid) {
  auto water = Steam("Water");
  const Extended uf = Call(*water, &TSubstanceBase::IntEnergy, kT, 300, kX, 0);
  EXPECT_EQ(Call(*water, &TSubstanceBase::Quality, kT, 300, kU, uf - 0.01L), -100);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(PropertiesState.SteamStateBlock[2], 3.54L);  // above the saturation pressure
}

// The mixture at 101.325 kPa lies at the formulation's own saturation
// temperature there (373.1508 K, where its Gibbs functions are equal; the
// auxiliary saturation equation gives 373.1246 K, at which the
// formulation's saturation pressure is 101.23 kPa), with the quality from
// the saturated states at it.
TEST_F(SteamTest, PressureAndEnthalpyInTheDome) {
  auto steam = Steam("Steam");
  const Extended T = Call(*steam, &TSubstanceBase::Temperature, kP, 101.325L, kH, 2000);
  const TSteamSatState sat = SteamSatStateAtT(T);
  EXPECT_NEAR(sat.P, 101.325L, 1e-9L);
  EXPECT_NEAR(T, 373.1508L, 1e-4L);
  const Extended x = PropertiesState.SteamStateBlock[7];
  EXPECT_NEAR(x, (2000 - sat.hf) / (sat.hg - sat.hf), 1e-12L);
  EXPECT_EQ(PropertiesState.SteamStateBlock[2], 101.325L);
}

// The (P, x) pair at 101.325 kPa is evaluated at the formulation's own
// saturation temperature: 373.15 K within 1 mK (IPTS-68's normal boiling
// point, 100 C; NBS/NRC Steam Tables, 1984). Against IAPWS-95 at 101.325
// kPa (vg 1.6732011 m3/kg, hf 419.0577 kJ/kg, sf 1.306921 kJ/kg-K) vg is
// about 0.02 % high and hf and sf within 0.003 %.
TEST_F(SteamTest, PressureAndQualityAtOneAtmosphere) {
  auto steam = Steam("Steam");
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Temperature, kP, 101.325L, kX, 0), 373.15L, 1e-3L);
  const TSteamSatState sat = SteamSatStateAtT(PropertiesState.SteamStateBlock[1]);
  EXPECT_NEAR(sat.P, 101.325L, 1e-9L);
  const Extended hf = Call(*steam, &TSubstanceBase::Enthalpy, kP, 101.325L, kX, 0);
  const Extended sf = Call(*steam, &TSubstanceBase::Entropy, kP, 101.325L, kX, 0);
  const Extended vg = Call(*steam, &TSubstanceBase::Volume, kP, 101.325L, kX, 1);
  EXPECT_EQ(hf, sat.hf);
  EXPECT_EQ(sf, sat.sf);
  EXPECT_EQ(vg, sat.vg);
  EXPECT_LT(Relative(vg, 1.6732011L), 3e-4L);
  EXPECT_LT(Relative(hf, 419.0577L), 5e-5L);
  EXPECT_LT(Relative(sf, 1.306921L), 5e-5L);
}

// Just above the vapour line the (P, h) search stays in the vapour. The
// saturation-temperature equation puts the line at 373.1246 K at 101.325 kPa,
// the formulation's Gibbs equality near 373.151 K; in between the vapour is
// the state the dome's own test calls single-phase. Every h up to 100 J/kg
// above hg must give a vapour temperature just above the line whose h is the
// one asked for. IAPWS-95 (NIST Chemistry WebBook, 101.325 kPa, 373.15 K):
// superheated vapour with h = 2675.77 kJ/kg, so that h gives about 373.15 K.
TEST_F(SteamTest, PressureAndEnthalpyJustAboveTheVapourLine) {
  auto steam = Steam("Steam");
  const Extended Ts = WaterSatTemperature(101.325L);
  const Extended hg = Call(*steam, &TSubstanceBase::Enthalpy, kP, 101.325L, kX, 1);
  for (Extended dh : {0.005L, 0.02L, 0.04L, 0.08L, 0.1L}) {
    const Extended T = Call(*steam, &TSubstanceBase::Temperature, kP, 101.325L, kH, hg + dh);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << double(dh);
    EXPECT_GT(T, Ts) << double(dh);
    EXPECT_LT(T, Ts + 0.1L) << double(dh);
    EXPECT_NEAR(PropertiesState.SteamStateBlock[3], hg + dh, 1e-6L) << double(dh);
    EXPECT_GT(PropertiesState.SteamStateBlock[6], 1.6L) << "a vapour's volume, m3/kg";
  }
  EXPECT_NEAR(Call(*steam, &TSubstanceBase::Temperature, kP, 101.325L, kH, 2675.77L), 373.15L, 0.03L);
}

TEST_F(SteamTest, IceAndWaterAtThePointOfFusion) {
  auto ice = Steam("Ice");
  auto water = Steam("Water");
  const Extended hIce = Call(*ice, &TSubstanceBase::Enthalpy, kT, 273.15L, kX, 0);
  EXPECT_EQ(PropertiesState.SteamStateBlock[1], 273.15L);
  const Extended hWater = Call(*water, &TSubstanceBase::Enthalpy, kT, 273.15L, kX, 0);
  EXPECT_EQ(PropertiesState.SteamStateBlock[1], 273.15L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  // The heat of fusion at the triple point is 333.4 kJ/kg (IAPWS R10-06).
  EXPECT_NEAR(hWater - hIce, 333.4L, 1.0L);
  EXPECT_NEAR(hWater, 0, 0.05L);
}

// The block answers only the question it was solved for, asked again, while
// it holds the state that question left. A marker put into the block and
// into the record of that question shows whether a call solved again.
TEST_F(SteamTest, RepeatedStatesComeFromTheBlockExceptTP) {
  auto steam = Steam("Steam");
  auto mark = [](size_t entry) {
    PropertiesState.SteamStateBlock[entry] = 12345;
    PropertiesState.SteamLastQuestion.block[entry] = 12345;
  };
  Call(*steam, &TSubstanceBase::Temperature, kP, 500, kH, 3000);
  mark(4);
  EXPECT_EQ(Call(*steam, &TSubstanceBase::IntEnergy, kH, 3000, kP, 500), 12345);
  // A value a hair off (within 1e-9 of the block's) is another question.
  EXPECT_NE(Call(*steam, &TSubstanceBase::IntEnergy, kP, 500, kH, 3000 + 1e-10L), 12345);
  // The block changed since (by a derived property's neighbour, say): solved again.
  Call(*steam, &TSubstanceBase::Temperature, kP, 500, kH, 3000);
  PropertiesState.SteamStateBlock[4] = 12345;
  EXPECT_NE(Call(*steam, &TSubstanceBase::IntEnergy, kP, 500, kH, 3000), 12345);
  Call(*steam, &TSubstanceBase::Enthalpy, kT, 500, kP, 500);
  mark(3);
  EXPECT_NE(Call(*steam, &TSubstanceBase::Enthalpy, kT, 500, kP, 500), 12345);
  // Ice does not reuse a state that Steam computed.
  auto ice = Steam("Ice");
  Call(*steam, &TSubstanceBase::Temperature, kP, 500, kH, 3000);
  mark(4);
  EXPECT_NE(Call(*ice, &TSubstanceBase::IntEnergy, kP, 500, kH, 3000), 12345);
}

TEST_F(SteamTest, ClearingTheCompiledEquationsAndANewDocumentEmptyTheBlock) {
  auto steam = Steam("Steam");
  Call(*steam, &TSubstanceBase::Temperature, kP, 500, kH, 3000);
  EXPECT_EQ(PropertiesState.SteamStateBlock[10], -1);
  ClearCompiledEquations();
  EXPECT_TRUE(IsBlank(PropertiesState.SteamStateBlock[1]));
  EXPECT_TRUE(IsBlank(PropertiesState.SteamStateBlock[10]));
  PropertiesState.SteamStateBlock[4] = 12345;
  EXPECT_NE(Call(*steam, &TSubstanceBase::IntEnergy, kP, 500, kH, 3000), 12345);
  Call(*steam, &TSubstanceBase::Temperature, kP, 500, kH, 3000);
  ResetDocument();
  EXPECT_EQ(PropertiesState.SteamStateBlock[1], -999);
  EXPECT_EQ(PropertiesState.SteamStateBlock[10], 0);
}

TEST_F(SteamTest, MolarBasisMultipliesOutputsAndDividesInputsOnce) {
  auto steam = Steam("Steam");
  const Extended h = Call(*steam, &TSubstanceBase::Enthalpy, kT, 500, kP, 1000);
  const Extended s = Call(*steam, &TSubstanceBase::Entropy, kT, 500, kP, 1000);
  const Extended v = Call(*steam, &TSubstanceBase::Volume, kT, 500, kP, 1000);
  UseSi(true);
  auto molar = Steam("Steam");
  const Extended M = 18.015268L;
  EXPECT_NEAR(Call(*molar, &TSubstanceBase::Enthalpy, kT, 500, kP, 1000), M * h, 1e-9L * M * h);
  EXPECT_NEAR(Call(*molar, &TSubstanceBase::Volume, kT, 500, kP, 1000), M * v, 1e-12L);
  EXPECT_NEAR(Call(*molar, &TSubstanceBase::Temperature, kP, 1000, kH, M * h), 500, 1e-6L);
  EXPECT_NEAR(Call(*molar, &TSubstanceBase::Pressure, kH, M * h, kS, M * s), 1000, 1e-3L);
  EXPECT_NEAR(PropertiesState.SteamStateBlock[1], 500, 1e-5L);
}

// Every pair solved back to the state it was computed from. States are
// built from (T, P) or (T, x) and cover liquid, vapour, supercritical and
// two-phase states. The two-phase states have low or middle qualities: at
// high quality h and s of the mixture at fixed x pass through a maximum or
// a minimum with T (hg peaks near 500 K), and (h, x) or (s, x) then has two
// solutions.
struct TRoundTripState {
  Extended T;
  int32_t kind2;
  Extended value2;
};
constexpr TRoundTripState kRoundTripStates[] = {
    {300, kP, 101.325L},  {350, kP, 5000},     {450, kP, 2000},      {400, kP, 50},
    {500, kP, 1000},      {600, kP, 5000},     {700, kP, 30000},     {800, kP, 20000},
    {373.15L, kX, 0.2L},  {450, kX, 0.2L},     {550, kX, 0.5L},      {300, kX, 0.05L},
};

// (T, v) against (T, P) over the formulation's range, 273.16 to 1273 K and
// up to 1000 MPa: the volume of each (T, P) state gives back its pressure
// and enthalpy. The liquid and the dense supercritical fluid are where a
// pressure search on v(P) needs v to 1e-12; the grid keeps 3 % away from
// the saturation pressure, where (T, P) and (T, v) may pick different sides.
TEST_F(SteamTest, TemperatureAndVolumeRoundTripOverTheWholeRange) {
  auto steam = Steam("Steam");
  const Extended temperatures[] = {273.16L, 300, 373.15L, 450, 550, 600, 640, 646, 650,
                                   665.584457L, 700, 750, 900, 1100, 1273};
  const Extended pressures[] = {1, 10, 100, 1000, 10000, 22064, 30000, 44128, 60000, 100000, 300000, 1000000};
  for (const Extended T : temperatures) {
    const Extended Ps = T < 647 ? WaterSatPressure(T) : 0;
    for (const Extended P : pressures) {
      if (Ps > 0 && std::fabs(P / Ps - 1) < 0.03L) continue;
      SCOPED_TRACE(::testing::Message() << "T=" << T << " P=" << P);
      CoreState.CalcErrorCode = 0;
      EmptySteamStateBlock();
      const Extended v = Call(*steam, kSlots[kV], kT, T, kP, P);
      const Extended h = Call(*steam, kSlots[kH], kT, T, kP, P);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EmptySteamStateBlock();
      const Extended P2 = Call(*steam, kSlots[kP], kT, T, kV, v);
      ASSERT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_LT(Relative(P2, P), 1e-6L);
      EXPECT_NEAR(static_cast<double>(PropertiesState.SteamStateBlock[kH]), static_cast<double>(h),
                  1e-6 * std::fmax(std::fabs(static_cast<double>(h)), 100.0));
    }
  }
}

TEST_F(SteamTest, RoundTripsOfEveryPair) {
  auto steam = Steam("Steam");
  for (const TRoundTripState& state : kRoundTripStates) {
    std::array<Extended, 8> value{};
    for (int32_t k = kP; k <= kX; ++k) {
      if (k == state.kind2) continue;
      value[static_cast<size_t>(k)] = Call(*steam, kSlots[k], kT, state.T, state.kind2, state.value2);
    }
    value[kT] = state.T;
    value[static_cast<size_t>(state.kind2)] = state.value2;
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    const bool twoPhase = state.kind2 == kX;
    // Liquids and dense supercritical states barely change with P (and v
    // barely with T).
    const bool dense = state.kind2 == kP && value[kV] < 0.01L;
    for (int32_t k1 = kT; k1 <= kX; ++k1) {
      for (int32_t k2 = k1 + 1; k2 <= kX; ++k2) {
        if (k1 == kH && k2 == kU) continue;
        // The phase indicator is no input; T and P do not fix a two-phase state.
        if (!twoPhase && k2 == kX) continue;
        if (twoPhase && k1 == kT && k2 == kP) continue;
        SCOPED_TRACE(::testing::Message() << "state T=" << state.T << " kind " << state.kind2 << "="
                                        << state.value2 << " pair " << k1 << "," << k2);
        const int32_t wanted = (k1 == kT || k2 == kT) ? (k1 == kP || k2 == kP ? kH : kP) : kT;
        // The block holds this very state: emptied, it cannot answer.
        EmptySteamStateBlock();
        Call(*steam, kSlots[wanted], k1, value[static_cast<size_t>(k1)], k2, value[static_cast<size_t>(k2)]);
        ASSERT_EQ(CoreState.CalcErrorCode, 0);
        const Extended T = PropertiesState.SteamStateBlock[1];
        const Extended P = PropertiesState.SteamStateBlock[2];
        const bool hasT = k1 == kT;
        const bool hasP = k1 == kP || k2 == kP;
        if (twoPhase && !hasT) {
          // Without T the saturation temperature comes from the auxiliary
          // equation, which differs from the Gibbs-equality temperature by
          // at most 0.03 K on this grid (0.0003 K at 373 K).
          EXPECT_NEAR(T, state.T, 0.03L);
          EXPECT_LT(Relative(P, value[kP]), hasP ? 1e-6L : 1e-3L);
        } else if (dense && !(hasT && hasP)) {
          // The pair's own residual is the test, |f| < 1e-7 in the pair's
          // units. In v this allows 1e-7/(v beta), 0.4 K at 300 K, and
          // 1e-7/(v kappa), 200 kPa. Two of h, u and s leave P a few hundred
          // kPa off in the liquid (s at fixed u hardly depends on P), and T
          // some 0.004 K.
          for (int32_t k : {k1, k2}) {
            EXPECT_NEAR(PropertiesState.SteamStateBlock[static_cast<size_t>(k)], value[static_cast<size_t>(k)], 1e-7L)
                << k;
          }
          if (k1 != kV && k2 != kV) {
            EXPECT_NEAR(T, state.T, 0.01L);
          }
        } else {
          EXPECT_LT(Relative(T, state.T), 1e-6L);
          EXPECT_LT(Relative(P, value[kP]), 1e-6L);
        }
      }
    }
  }
}

}  // namespace
}  // namespace voq::steam_nbs_test
