// Transport properties of the general family on nitrogen: the dilute-gas
// and liquid correlations, the Stiel-Thodos density corrections and their
// limits, English units and the Prandtl number.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_transport_test {
namespace {

constexpr int32_t kT = 1, kP = 2, kV = 6, kX = 7;

class NitrogenTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelState.DocumentSettings.UnitSystem = 0;
    ModelState.DocumentSettings.MolarBasis = 0;
    ModelState.DocumentSettings.AbsoluteTemperature = 1;
    ModelState.DocumentSettings.PressureUnit = 0;
    ModelState.DocumentSettings.EnergyUnit = 1;
    PropertiesState.UnitConversionEnabled = true;
    CoreState.CalcErrorCode = 0;
    n2.reset(dynamic_cast<TGeneralEosFamilyA*>(CreatePropertyObject(28)));
    ASSERT_NE(n2, nullptr);
  }
  void Args(int32_t k1, Extended v1, int32_t k2, Extended v2) {
    PropertiesState.UnitConversionEnabled = true;
    CoreState.CalcErrorCode = 0;
    n2->ArgCount = 2;
    n2->ArgKind[1] = k1;
    n2->ArgKind[2] = k2;
    a.Value[1] = v1;
    a.Value[2] = v2;
  }
  Extended Mu(int32_t k1, Extended v1, int32_t k2, Extended v2) {
    Args(k1, v1, k2, v2);
    return n2->Viscosity(a);
  }
  Extended K(int32_t k1, Extended v1, int32_t k2, Extended v2) {
    Args(k1, v1, k2, v2);
    return n2->Conductivity(a);
  }
  std::unique_ptr<TGeneralEosFamilyA> n2;
  TPropertyArgumentRecord a;
};

// Hand calculations from nitrogen's constants at 300 K:
// mu0 = 1e-12 (a0 + a1 T + a2 T^2 + a3 T^3) = 1.79819e-5 Pa-s,
// k0 = c0 + c1 T + c2 T^2 + c3 T^3 = 0.0258265 W/m-K. At 100 kPa the
// density term adds 1.656 rhor^1.111/xi = 0.079 micropoise, rhor = 0.003586.
TEST_F(NitrogenTransportTest, DiluteGasAt300K) {
  EXPECT_NEAR(static_cast<double>(n2->DiluteViscosityA(300)), 1.79819e-5, 1e-10);
  EXPECT_NEAR(static_cast<double>(n2->DiluteConductivityA(300)), 0.0258265, 1e-7);
  const Extended mu = Mu(kT, 300, kP, 100);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(mu - 1.79819e-5L), 7.9e-9, 0.3e-9);
  const Extended k = K(kT, 300, kP, 100);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(k, 0.0258265L);
  EXPECT_LT(k, 0.0259L);
}

// Saturated liquid at 77.355 K: only the liquid fits, 1e-6 (b0 + b1 T + b2
// T^2 + b3 T^3) = 1.64746e-4 Pa-s and d0 + ... = 0.137546 W/m-K (hand
// calculation); saturated vapour: dilute value plus a density term.
TEST_F(NitrogenTransportTest, SaturatedEnds) {
  EXPECT_NEAR(static_cast<double>(Mu(kT, 77.355L, kX, 0)), 1.64746e-4, 1e-9);
  EXPECT_NEAR(static_cast<double>(K(kT, 77.355L, kX, 0)), 0.137546, 1e-6);
  const Extended muVapour = Mu(kT, 77.355L, kX, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(muVapour, n2->DiluteViscosityA(77.355L));
  Mu(kT, 77.355L, kX, 0.5L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined);
  EXPECT_EQ(CoreState.MessageArgs[1], "Viscosity");
  EXPECT_EQ(CoreState.MessageHelpContext, 144);
  K(kT, 77.355L, kX, 0.5L);
  EXPECT_EQ(CoreState.MessageArgs[1], "Conductivity");
}

TEST_F(NitrogenTransportTest, ReducedDensityLimits) {
  const Extended vc = n2->VCrit;
  Mu(kT, 300, kV, vc / 2.7L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPressureRange);
  EXPECT_EQ(CoreState.MessageArgs[1], "reduced density < 2.6");
  EXPECT_GT(K(kT, 300, kV, vc / 2.7L), 0);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(K(kT, 300, kV, vc / 2.9L), -1);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgConductivityPressureRange);
}

// The gas-side viscosity has no step where its density branches join.
TEST_F(NitrogenTransportTest, DenseViscosityIsContinuousAtTheJoins) {
  for (Extended rhor : {0.1L, 0.9L, 2.2L}) {
    const Extended below = n2->ViscosityCorrelationA(300, n2->VCrit / (rhor - 1e-9L), 100);
    const Extended above = n2->ViscosityCorrelationA(300, n2->VCrit / (rhor + 1e-9L), 100);
    EXPECT_NEAR(static_cast<double>(above / below), 1.0, 2e-4) << static_cast<double>(rhor);
  }
}

// English: lbm/ft-hr = 2419.1 Pa-s, Btu/hr-ft-R = 0.57782 W/m-K.
TEST_F(NitrogenTransportTest, EnglishUnitsAndPrandtl) {
  const Extended muSi = Mu(kT, 300, kP, 100);
  const Extended kSi = K(kT, 300, kP, 100);
  Args(kT, 300, kP, 100);
  const Extended cp = n2->SpecHeat(a);
  Args(kT, 300, kP, 100);
  const Extended pr = n2->Prandtl(a);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(pr), static_cast<double>(muSi * cp * 1000 / kSi), 1e-9);
  EXPECT_NEAR(static_cast<double>(pr), 0.72, 0.01);  // a diatomic gas near room temperature
  ModelState.DocumentSettings.UnitSystem = 1;
  ClearEosStateCache();
  const Extended psia = 100 / 6.894757L;
  EXPECT_NEAR(static_cast<double>(Mu(kT, 540, kP, psia)), static_cast<double>(muSi * 2419.1L), 1e-6);
  EXPECT_NEAR(static_cast<double>(K(kT, 540, kP, psia)), static_cast<double>(kSi * 0.57782L), 1e-7);
}

// The gas viscosity of every fluid whose dilute-gas block has this family's
// form (R123's gas side included) at a low pressure against a published
// value (uPa-s), within 5 % (a coefficient set in the wrong unit is off by
// orders of magnitude):
//   M. L. Huber and A. H. Harvey, "Viscosity of Gases", CRC Handbook of
//   Chemistry and Physics (low-pressure values at 300 K; n-pentane and
//   n-hexane at 400 K);
//   VDI Heat Atlas, 2nd ed. (Springer, 2010), D3.1, gas viscosity
//   polynomials (propylene and isopentane, as transcribed in the chemicals
//   library's "VDI PPDS Dynamic viscosity of gases polynomials.tsv");
//   R123: Y. Tanaka and T. Sotani, Int. J. Thermophys. 17:293 (1996), eta0
//   = -2.273638 + 5.099859e-2 T - 2.402786e-5 T^2 at 350 K;
//   RC318: the dilute-gas model of M. L. Huber, NISTIR 8209 (2018), 0.9 x
//   26.692e-3 sqrt(M T)/(sigma^2 Omega), sigma 0.5549 nm, eps/k 308.41 K,
//   Omega of Neufeld, Janzen and Aziz (1972), at 400 K;
//   n-hexane also at 449.78 K and 60.88 kPa: 9.42 (CoolProp 8.0.0, the
//   correlation of Michailidou, Assael, Huber and Perkins 2013), within
//   10 %: the fit stands 5 % above it there.
TEST(GeneralFamilyTransportTest, GasViscosityOfEveryFluidAgreesWithPublishedValues) {
  struct TCase {
    const char* fluid;
    Extended T, P, mu;  // K, kPa, uPa-s
    double tolerance = 0.05;
  };
  const TCase cases[] = {
      {"Nitrogen", 300, 10, 17.9L},       {"Oxygen", 300, 10, 20.7L},
      {"Helium", 300, 10, 19.9L},         {"Ammonia", 300, 10, 10.2L},
      {"Air_ha", 300, 10, 18.5L},         {"Neon", 300, 10, 31.9L},
      {"Xenon", 300, 10, 23.2L},          {"Hydrogen", 300, 10, 8.9L},
      {"CarbonMonoxide", 300, 10, 17.8L}, {"Ethylene", 300, 10, 10.4L},
      {"n-pentane", 400, 10, 9.2L},       {"n-Hexane", 400, 10, 8.6L},
      {"n-Hexane", 449.78L, 60.88L, 9.42L, 0.1}, {"Propylene", 300, 10, 8.620L},
      {"Isopentane", 400, 10, 9.456L},    {"R123", 350, 10, 12.63L},
      {"RC318", 400, 10, 15.75L},
  };
  ModelState.DocumentSettings.UnitSystem = 0;
  ModelState.DocumentSettings.MolarBasis = 0;
  ModelState.DocumentSettings.AbsoluteTemperature = 1;
  ModelState.DocumentSettings.PressureUnit = 0;
  ModelState.DocumentSettings.EnergyUnit = 1;
  for (const TCase& c : cases) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow(c.fluid)));
    ASSERT_NE(o, nullptr) << c.fluid;
    ClearEosStateCache();
    PropertiesState.UnitConversionEnabled = true;
    o->ArgCount = 2;
    o->ArgKind[1] = kT;
    o->ArgKind[2] = kP;
    TPropertyArgumentRecord args;
    args.Value[1] = c.T;
    args.Value[2] = c.P;
    const Extended mu = o->Viscosity(args) * 1e6L;
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.fluid;
    EXPECT_NEAR(static_cast<double>(mu), static_cast<double>(c.mu), c.tolerance * static_cast<double>(c.mu))
        << c.fluid << " at " << static_cast<double>(c.T) << " K";
  }
  ClearEosStateCache();
}


// ---- Compressed liquid above the critical pressure ------------------------

// A state below the critical temperature is liquid-like whatever its
// pressure: raising P through PCrit at 0.9 TCrit changes the density by a
// fraction of a percent, so viscosity and conductivity must not jump there
// (a jump means the state was handed to the dense-gas correlations). The
// same state given by (T, P) and by (T, v) has one phase and one value.
// Every built-in fluid whose transport answers at both pressures is checked
// (48 of them); the step from 0.98 to 1.02 PCrit may change
// either property by 3 % at most (the liquid correlations change by less
// than 1 % there, the dense-gas ones by 16 to 165 %).
TEST(GeneralFamilyTransportTest, CompressedLiquidIsContinuousThroughTheCriticalPressure) {
  using testing::Call;
  using testing::kK;
  using testing::kMu;
  using testing::kP;
  using testing::kT;
  using testing::kV;
  using testing::kX;
  testing::UseSiMassKpaKjK();
  int checked = 0;
  for (int32_t row = 1; row <= kBuiltinSubstanceCount; ++row) {
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(row));
    if (o == nullptr || o->isIdealGas() != 0) continue;
    const std::string name = PropertiesState.SubstanceCatalog[size_t(row)].Name;
    SCOPED_TRACE(name);
    CoreState.CalcErrorCode = 0;
    const Extended tCrit = o->T_crit(), pCrit = o->P_crit();
    if (CoreState.CalcErrorCode != 0 || !(tCrit > 0 && pCrit > 0)) {
      CoreState.CalcErrorCode = 0;
      continue;
    }
    const Extended T = 0.9L * tCrit;
    bool answers = true;
    std::array<Extended, 2> mu{}, k{};
    for (size_t side = 0; side < 2; ++side) {
      const Extended P = (side == 0 ? 0.98L : 1.02L) * pCrit;
      ClearEosStateCache();
      CoreState.CalcErrorCode = 0;
      mu[side] = Call(*o, kMu, kT, T, kP, P);
      const int32_t muError = CoreState.CalcErrorCode;
      CoreState.CalcErrorCode = 0;
      k[side] = Call(*o, kK, kT, T, kP, P);
      const int32_t kError = CoreState.CalcErrorCode;
      CoreState.CalcErrorCode = 0;
      // A fluid without transport data refuses at both pressures alike.
      if (muError != 0 || kError != 0) {
        answers = false;
        break;
      }
      // Above PCrit too the state is the compressed liquid, by (T, P) as by
      // (P, h) and by (T, v) at the state (T, P) found. (The models of
      // another family label a compressed liquid their own way, and the
      // blends' (T, v) solver is not part of this.)
      const auto* eos = dynamic_cast<const TGeneralEosSubstance*>(o.get());
      if (eos == nullptr || eos->TwoPhaseDewPressure != 0) continue;
      EXPECT_EQ(double(Call(*o, kX, kT, T, kP, P)), -100) << double(P) << " kPa";
      const Extended v = Call(*o, kV, kT, T, kP, P);
      const Extended h = Call(*o, testing::kH, kT, T, kP, P);
      ClearEosStateCache();
      EXPECT_EQ(double(Call(*o, kX, kP, P, testing::kH, h)), -100) << double(P) << " kPa";
      ClearEosStateCache();
      EXPECT_EQ(double(Call(*o, kX, kT, T, kV, v)), -100) << double(P) << " kPa";
      EXPECT_NEAR(double(Call(*o, kMu, kT, T, kV, v) / mu[side]), 1, 1E-9) << double(P) << " kPa";
      EXPECT_NEAR(double(Call(*o, kK, kT, T, kV, v) / k[side]), 1, 1E-9) << double(P) << " kPa";
      EXPECT_EQ(CoreState.CalcErrorCode, 0);
    }
    if (!answers) continue;
    ++checked;
    EXPECT_NEAR(double(mu[1] / mu[0]), 1, 0.03) << "viscosity " << double(mu[0]) << " to " << double(mu[1]);
    EXPECT_NEAR(double(k[1] / k[0]), 1, 0.03) << "conductivity " << double(k[0]) << " to " << double(k[1]);
  }
  EXPECT_GE(checked, 48);
  ClearEosStateCache();
}

// n-Pentane's liquid viscosity is the cubic mu = 1e-6 (5969.232 - 46.79928
// T + 0.1258519 T^2 - 1.136323e-4 T^3) Pa-s, stated for 177 to 470 K. By
// hand (exact rational arithmetic of the cubic) it is 1.880469e-4 at 300 K,
// 1.133568e-4 at 400 K, 1.582025e-6 at 463 K, and it turns negative at
// 463.4718 K: the fit itself reports its range error above that, with the
// range where it holds. Toward that end a compressed liquid hands over to
// the dense-gas side, which answers beyond it: at 40 MPa, 463, 464 and
// 469 K, CoolProp 8.0.0 (HEOS, computed outside the project with PropsSI)
// gives 9.1614e-5, 9.1134e-5 and 8.8792e-5 Pa-s, and the values stand
// within 10 % of those (the cubic alone gave 1.6e-6 at 463 K and error 137
// above). The state of 40 MPa and 472.8 kJ/kg, 468.75 K and 536 kg/m3,
// answers too, near CoolProp's 8.8907e-5 Pa-s there.
TEST(GeneralFamilyTransportTest, PentaneLiquidViscosityHandsOverBeforeItsFitTurnsNegative) {
  using testing::Call;
  testing::UseSiMassKpaKjK();
  std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow("n-pentane")));
  ASSERT_NE(o, nullptr);
  struct TCase {
    Extended T;
    Extended mu;  // Pa-s
    double tolerance;
  };
  const TCase cases[] = {{300, 1.880469e-4L, 1e-7},
                         {400, 1.133568e-4L, 1e-7},
                         {463, 9.1614e-5L, 0.1},
                         {464, 9.1134e-5L, 0.1},
                         {469, 8.8792e-5L, 0.1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(double(c.T));
    ClearEosStateCache();
    CoreState.CalcErrorCode = 0;
    const Extended mu = Call(*o, testing::kMu, testing::kT, c.T, testing::kP, 40000);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(double(mu / c.mu), 1, c.tolerance);
  }
  auto* pentane = dynamic_cast<TGeneralEosFamilyA*>(o.get());
  ASSERT_NE(pentane, nullptr);
  CoreState.CalcErrorCode = 0;
  pentane->LiquidViscosityA(464);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
  EXPECT_EQ(CoreState.MessageArgs[1], "177 < T [K] < 463.5");
  ClearEosStateCache();
  CoreState.CalcErrorCode = 0;
  const Extended T = Call(*o, testing::kT, testing::kP, 40000, testing::kH, 472.8L);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(T, 463.48L);
  EXPECT_LT(T, 470);
  ClearEosStateCache();
  const Extended mu = Call(*o, testing::kMu, testing::kP, 40000, testing::kH, 472.8L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(mu), 8.9e-5, 0.1 * 8.9e-5);
  CoreState.CalcErrorCode = 0;
  ClearEosStateCache();
}

// R32 compressed liquid at 260.9 K and 11.6 MPa, twice its critical
// pressure: conductivity 0.171 W/m-K (CoolProp 8.0, R32's reference
// correlation); the liquid-side model stands within 5 % of it, and its
// viscosity answers without a range error.
TEST(GeneralFamilyTransportTest, R32CompressedLiquidAboveTheCriticalPressure) {
  using testing::Call;
  testing::UseSiMassKpaKjK();
  std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow("R32")));
  ASSERT_NE(o, nullptr);
  for (const Extended P : {5000.0L, 5900.0L, 8000.0L, 11600.0L}) {
    SCOPED_TRACE(double(P));
    ClearEosStateCache();
    CoreState.CalcErrorCode = 0;
    const Extended mu = Call(*o, testing::kMu, testing::kT, 260.9L, testing::kP, P);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_GT(mu, 0);
    CoreState.CalcErrorCode = 0;
  }
  ClearEosStateCache();
  CoreState.CalcErrorCode = 0;
  const Extended k = Call(*o, testing::kK, testing::kT, 260.9L, testing::kP, 11600);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(double(k), 0.171, 0.05 * 0.171);
  CoreState.CalcErrorCode = 0;
  ClearEosStateCache();
}

}  // namespace
}  // namespace voq::helmholtz_transport_test
