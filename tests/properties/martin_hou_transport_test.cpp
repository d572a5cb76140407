// Viscosity, conductivity, Prandtl number and surface tension of the
// Martin-Hou substances, and the Stiel-Thodos dense-fluid functions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/number_format.h"
#include "core/text_utils.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_solver.h"
#include "properties/martin_hou_substance.h"
#include "properties/property_units.h"
#include "properties/stiel_thodos.h"
#include "properties/substance_factory.h"

namespace voq::martin_hou_transport_test {
namespace {

constexpr int32_t kT = 1, kP = 2, kX = 7;

// SI with kelvin, kPa and kJ.
void UseSiKelvin() {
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

template <typename Op>
Extended Call(TMartinHouSubstance& s, Op op, int32_t k1, Extended v1, int32_t k2 = 0, Extended v2 = 0) {
  s.ArgCount = k2 == 0 ? 1 : 2;
  s.ArgKind[1] = k1;
  s.ArgKind[2] = k2;
  TPropertyArgumentRecord a;
  a.Value[1] = v1;
  a.Value[2] = v2;
  ClearCalcError();
  return (s.*op)(a);
}

std::string Format3(Extended x) { return FormatValue(TDisplayFormat{kStyleAutomatic, 3}, x); }

class MartinHouTransportTest : public ::testing::Test {
 protected:
  void SetUp() override { UseSiKelvin(); }
};

// The dense-fluid functions around their joins: D meets the middle branch
// 0.0607 (9.045 rhor + 0.63)^1.739 at rhor = 0.9, and D' meets D at 2.2
// (the further term is 1.9e-9 there). Values by hand: at 0.9 the middle
// branch is 2.649159; D(2.2) = 22.48473.
TEST(StielThodosTest, DenseFunctionsJoin) {
  const auto middle = [](Extended r) { return 0.0607L * std::pow(9.045L * r + 0.63L, 1.739L); };
  struct Case {
    Extended rhor;
    Extended expected;
    Extended (*f)(Extended);
    double tolerance;
  };
  const Case cases[] = {
      {0.9L, middle(0.9L), StielThodosDenseD, 1e-6},
      {0.9L, 2.649159L, StielThodosDenseD, 1e-6},
      {2.2L, 22.48473L, StielThodosDenseD, 1e-6},
      {2.2L, StielThodosDenseD(2.2L), StielThodosDenseDPrime, 3e-8},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(c.f(c.rhor) / c.expected), 1, c.tolerance) << static_cast<double>(c.rhor);
  }
  // No step just across either join.
  EXPECT_NEAR(static_cast<double>(StielThodosDenseD(0.9001L) / middle(0.9L)), 1, 2e-4);
  EXPECT_NEAR(static_cast<double>(StielThodosDenseDPrime(2.2001L) / StielThodosDenseD(2.2L)), 1, 2e-4);
}

// Surface tension: no data (215), the one-argument rule (136) and the
// range (137) with its text built from the correlation's limits.
TEST_F(MartinHouTransportTest, SurfaceTensionChecks) {
  auto r12 = Fluid("R12");
  EXPECT_EQ(Call(*r12, &TSubstanceBase::SurfaceTension, kT, 400), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
  EXPECT_EQ(CoreState.MessageArgs[1], Format3(173.1L) + " K < T < " + Format3(383.15L) + " K");
  EXPECT_EQ(CoreState.MessageArgs[2], Format3(400) + " K");
  EXPECT_EQ(CoreState.MessageArgs[3], "");
  EXPECT_EQ(Call(*r12, &TSubstanceBase::SurfaceTension, kT, 300, kP, 100), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureOnlyArgument);
  EXPECT_EQ(CoreState.MessageArgs[1], "SurfaceTension");
  auto r11 = Fluid("R11");
  EXPECT_EQ(Call(*r11, &TSubstanceBase::SurfaceTension, kT, 300), ErrorResultValue);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSubstanceDataUnavailable);
  EXPECT_EQ(CoreState.MessageArgs[1], "Surface tension");
  // R134a at 300 K: 0.06015 (1 - 300/374.25)^1.2596 = 7.66 mN/m by hand;
  // published 7.95 mN/m (NIST Chemistry WebBook, R134a), within 4 %.
  auto r134a = Fluid("R134a_mh");
  const Extended sigma = Call(*r134a, &TSubstanceBase::SurfaceTension, kT, 300);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(sigma), 0.06015 * std::pow(1 - 300 / 374.25, 1.2596), 1e-9);
  EXPECT_NEAR(static_cast<double>(sigma), 0.00795, 0.00795 * 0.04);
}

// Fluids without correlation data report 215 for that property (the
// value is the dense function's arithmetic on the correlation's 1.0).
TEST_F(MartinHouTransportTest, UnavailableData) {
  auto r500 = Fluid("R500");
  Call(*r500, &TSubstanceBase::Conductivity, kT, 300, kP, 100);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSubstanceDataUnavailable);
  EXPECT_EQ(CoreState.MessageArgs[1], "Conductivity");
  // R14 keeps no liquid viscosity beside its gas one: the saturated
  // liquid reports 215 while the gas has a value.
  auto r14 = Fluid("R14");
  Call(*r14, &TSubstanceBase::Viscosity, kT, 160, kX, 0);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgSubstanceDataUnavailable);
  EXPECT_EQ(CoreState.MessageArgs[1], "Viscosity");
  Call(*r14, &TSubstanceBase::Viscosity, kT, 300, kP, 100);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// R11 outside its correlations' ranges (137): a compressed liquid at
// 150 K (liquid range 230..500 K), a gas at 520 K (gas range 200..380 K).
TEST_F(MartinHouTransportTest, OutOfRangeNamesTheLimits) {
  auto r11 = Fluid("R11");
  struct Case {
    Extended T, P, low, high;
  };
  for (const Case& c : {Case{150, 100, 230, 500}, Case{520, 100, 200, 380}}) {
    Call(*r11, &TSubstanceBase::Viscosity, kT, c.T, kP, c.P);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
    EXPECT_EQ(CoreState.MessageArgs[1], Format3(c.low) + " < T [K] < " + Format3(c.high));
    EXPECT_EQ(CoreState.MessageArgs[2], Format3(c.T) + " K");
  }
}

// R134a at 300 K: at 1 MPa a liquid (saturation about 0.70 MPa), the
// liquid correlation (3902 - 25.827 T + 0.059549 T^2 - 4.7095e-5 T^3)
// 1e-6 Pa s = 2.4168e-4 Pa s by hand; at 50 kPa the dilute gas
// (-746310 + 43317 T + 0.044895 T^2 - 0.013643 T^3) 1e-12 = 1.18845e-5
// Pa s by hand, plus a correction below 1 %.
TEST_F(MartinHouTransportTest, R134aLiquidAndVapourViscosity) {
  auto r134a = Fluid("R134a_mh");
  const Extended liquid = Call(*r134a, &TSubstanceBase::Viscosity, kT, 300, kP, 1000);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const double T = 300;
  EXPECT_NEAR(static_cast<double>(liquid), (3902 - 25.827 * T + 0.059549 * T * T - 4.7095e-5 * T * T * T) * 1e-6,
              1e-12);
  const Extended vapour = Call(*r134a, &TSubstanceBase::Viscosity, kT, 300, kP, 50);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const double dilute = (-746310 + 43317 * T + 0.044895 * T * T - 0.013643 * T * T * T) * 1e-12;
  EXPECT_GT(vapour, dilute);
  EXPECT_LT(vapour, dilute * 1.01);
  // The vapour conductivity at 300 K and 50 kPa: the dilute polynomial
  // gives 0.013990 W/(m K) by hand; the dense correction adds under 1 %.
  const Extended k = Call(*r134a, &TSubstanceBase::Conductivity, kT, 300, kP, 50);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(k, 0.013990L);
  EXPECT_LT(k, 0.013990L * 1.01L);
  // A two-phase state: 214 naming the property.
  Call(*r134a, &TSubstanceBase::Viscosity, kT, 300, kX, 0.5L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgTwoPhaseUndetermined);
  EXPECT_EQ(CoreState.MessageArgs[1], "Viscosity");
  Call(*r134a, &TSubstanceBase::Prandtl, kT, 300, kP, 50);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
}

// A transport call leaves the solver's reuse of the last answer invalid:
// Enthalpy at the same arguments afterwards is solved again.
TEST_F(MartinHouTransportTest, TransportCallInvalidatesTheLastState) {
  auto r134a = Fluid("R134a_mh");
  const Extended h = Call(*r134a, &TSubstanceBase::Enthalpy, kT, 300, kP, 50);
  Call(*r134a, &TSubstanceBase::Viscosity, kT, 300, kP, 50);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  const int64_t before = PropertiesState.MartinHouPairSolveCount;
  EXPECT_EQ(Call(*r134a, &TSubstanceBase::Enthalpy, kT, 300, kP, 50), h);
  EXPECT_EQ(PropertiesState.MartinHouPairSolveCount, before + 1);
}

// The built-in blends use their density correlations and never report
// the dew/bubble test's 207. R410A vapour at 300 K and 100 kPa: the
// correlation by hand from the state's density.
TEST_F(MartinHouTransportTest, BlendCorrelations) {
  for (const char* name : {"R407C", "R410A", "R404A", "R507A"}) {
    auto blend = Fluid(name);
    for (Extended P : {100.0L, 500.0L, 1000.0L, 2000.0L}) {
      Call(*blend, &TSubstanceBase::Viscosity, kT, 280, kP, P);
      EXPECT_NE(CoreState.CalcErrorCode, kMsgTransportTwoPhase) << name;
      Call(*blend, &TSubstanceBase::Conductivity, kT, 280, kP, P);
      EXPECT_NE(CoreState.CalcErrorCode, kMsgTransportTwoPhase) << name;
    }
  }
  auto r410a = Fluid("R410A");
  const Extended mu = Call(*r410a, &TSubstanceBase::Viscosity, kT, 300, kP, 100);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  const double rho = 1 / static_cast<double>(Call(*r410a, &TSubstanceBase::Volume, kT, 300, kP, 100));
  const double B[] = {0.009047, 5.784e-05, 1.309e-07, -2.422e-10, 9.424e-14, 3.933e-17};
  double expected = -2.695 + 0.0585 * 300 - 2.129e-05 * 300 * 300;
  for (int i = 0; i < 6; ++i) expected += B[i] * std::pow(rho, i + 1);
  EXPECT_NEAR(static_cast<double>(mu), expected * 1e-6, 1e-15);
}

// The fitted transport blocks against the published values they were
// fitted to. Liquid points lie above the saturation pressure (or on the
// saturated liquid, x = 0), vapour points at the tabulated pressure (or on
// the saturated vapour, x = 1); each is within the case's tolerance.
//
// R22: P. E. Liley, "Thermophysical Properties of Fluids", in Mechanical
// Engineers' Handbook, Vol. 4, 3rd ed. (M. Kutz, ed., Wiley, 2006): Table
// 12 (saturated liquid) and Table 13 (vapour at 101.325 kPa); its liquid
// viscosity from the VDI Heat Atlas correlation named below.
// Ammonia: Thermal-FluidsPedia, "Thermophysical Properties: Ammonia"
// (thermalfluidscentral.org), saturated liquid and vapour.
// R12, R13, R14, R114 and propane: the correlations of the VDI Heat Atlas,
// 2nd ed. (VDI e. V., ed., Springer, Berlin, 2010), chapter D3.1, their
// published coefficients evaluated by hand at the case's temperature:
// saturated-liquid viscosity E exp[A x^(1/3) + B x^(4/3)] with
// x = (C - T)/(T - D); gas viscosity and both conductivities polynomials
// in T (gas values at low pressure, compared at 10 kPa). R12's gas
// conductivity is the record's own correlation, checked against VDI.
// R500 (R12/R152a 73.8/26.2 by mass, mole fractions 0.6061/0.3939): the R12
// correlations above and R152a's of Perry's Chemical Engineers' Handbook,
// 8th ed. (2008), Tables 2-312, 2-313 and 2-315, combined by hand: gas
// viscosity by Wilke's rule, liquid viscosity as exp(sum x_i ln mu_i),
// liquid conductivity by Filippov's rule in mass fractions.
// R141b and R508B, dilute gas only, computed by hand from the kinetic
// theory with the Lennard-Jones parameters and internal-energy factors of
// M. L. Huber, A. Laesecke and R. A. Perkins, Ind. Eng. Chem. Res. 42
// (2003) 3163 (R141b: sigma 0.5493 nm, eps/k 370.44 K, f_int 5.21722e-4 +
// 2.92456e-6 T; R116: 0.5249 nm, 226.16 K, 1.32e-3), eta0 = 0.0266958
// sqrt(M T) / (sigma^2 Omega22) uPa s with Neufeld's Omega22, lambda0 =
// f_int eta0 (cp0 - 5R/2) + 15 R eta0 / 4, cp0 from the ideal parts of
// Lemmon and Span, J. Chem. Eng. Data 51 (2006) 785 (R141b cp0 0.757
// kJ/(kg K) at 300 K); R508B (mole fractions 0.6268 R23, 0.3732 R116)
// with R23's VDI gas correlations, mixed by Wilke's rule and the
// Mason-Saxena rule (Poling, Prausnitz and O'Connell, 5th ed., eqs. 9-5.13,
// 10-6.1, 10-6.4). At 10 kPa the dense-gas correction is below 0.5 %.
// Their liquids: the extended corresponding-states model of Huber et al.
// (2003) as CoolProp computes it (its R141b.json and R116.json, reference
// fluids propane and R134a with their equations of state and transport
// surfaces), R23 by Z. Shan, S. G. Penoncello and R. T. Jacobsen, ASHRAE
// Trans. 106 (2000) 757; R508B's liquid from R23 and R116 at the same T by
// the Grunberg-Nissan rule (mole fractions, no interaction term) and
// Filippov's rule (mass fractions 0.46/0.54), evaluated by
// tools/ecs_transport.py, which reproduces the check values of CoolProp's
// own test suite for propane, R134a and R23. The blocks carry the
// saturated liquid in T alone: the compressed R141b at 300 K and 2 MPa
// (model 2.2 % above saturation) is within the same 3 %.
// R502 (R22/R115 48.8/51.2 by mass, mole fractions 0.6300/0.3700), the
// values of the prediction in tools/ecs_transport.py: R22 by the
// corresponding-states correlations of Klein, McLinden and Laesecke, Int.
// J. Refrig. 20 (1997) 208 (viscosity) and McLinden, Klein and Perkins,
// Int. J. Refrig. 23 (2000) 43 (conductivity); R115's dilute gas by Chung
// et al. (1988) (Poling, Prausnitz and O'Connell, 5th ed., eqs. 9-4.10 and
// 10-3.14), its saturated liquid by the corresponding-states model of Huber
// et al. (2003) in predictive form (R134a reference, psi = 1, f_int =
// 1.32e-3), the viscosity scaled by 1.367 to the measured 0.193 mPa s at
// 25 C (chemical data sheet, microkat.gr); gas by Wilke and Mason-Saxena,
// liquid by Grunberg-Nissan (mole fractions) and Filippov (mass fractions).
// The prediction itself is expected within about 10-20 % of the blend.
TEST_F(MartinHouTransportTest, FittedBlocksAgreeWithPublishedData) {
  enum Property { kViscosity, kConductivity };
  struct Case {
    const char* fluid;
    Property property;
    Extended T;  // K
    int32_t kind2;
    Extended value2;  // kPa or quality
    double published;
    double tolerance;  // relative
  };
  const Case cases[] = {
      {"R22_mh", kViscosity, 200, kP, 100, 0.0004158, 0.03},
      {"R22_mh", kViscosity, 340, kP, 3500, 9.538e-05, 0.03},
      {"R22_mh", kViscosity, 300, kP, 101.325L, 0.130e-4, 0.03},
      {"R22_mh", kViscosity, 400, kP, 101.325L, 0.171e-4, 0.03},
      {"R22_mh", kConductivity, 200, kP, 100, 0.136, 0.03},
      {"R22_mh", kConductivity, 330, kP, 3000, 0.072, 0.03},
      {"R22_mh", kConductivity, 300, kP, 101.325L, 0.0110, 0.03},
      {"R22_mh", kConductivity, 450, kP, 101.325L, 0.0200, 0.03},
      {"Ammonia_mh", kViscosity, 250, kP, 500, 245e-6, 0.03},
      {"Ammonia_mh", kViscosity, 350, kX, 0, 83.2e-6, 0.03},
      {"Ammonia_mh", kViscosity, 250, kX, 1, 9.54e-6, 0.03},
      {"Ammonia_mh", kViscosity, 300, kX, 1, 11.45e-6, 0.03},
      {"Ammonia_mh", kConductivity, 260, kP, 500, 0.569, 0.03},
      {"Ammonia_mh", kConductivity, 350, kX, 0, 0.361, 0.03},
      {"Ammonia_mh", kConductivity, 250, kX, 1, 0.0199, 0.03},
      {"Ammonia_mh", kConductivity, 300, kX, 1, 0.0277, 0.03},
      {"R12", kViscosity, 200, kX, 0, 0.0005706, 0.03},
      {"R12", kViscosity, 300, kX, 0, 0.0001805, 0.03},
      {"R12", kViscosity, 300, kP, 10, 1.257e-05, 0.03},
      {"R12", kViscosity, 450, kP, 10, 1.806e-05, 0.03},
      {"R12", kConductivity, 200, kX, 0, 0.1133, 0.03},
      {"R12", kConductivity, 300, kX, 0, 0.06963, 0.03},
      {"R12", kConductivity, 300, kP, 10, 0.009895, 0.03},
      {"R12", kConductivity, 450, kP, 10, 0.01808, 0.03},
      {"R13", kViscosity, 220, kX, 0, 0.0002237, 0.03},
      {"R13", kViscosity, 260, kX, 0, 0.0001516, 0.03},
      {"R13", kViscosity, 250, kP, 10, 1.222e-05, 0.03},
      {"R13", kViscosity, 400, kP, 10, 1.891e-05, 0.03},
      {"R13", kConductivity, 200, kX, 0, 0.09323, 0.03},
      {"R13", kConductivity, 250, kX, 0, 0.06789, 0.03},
      {"R13", kConductivity, 300, kP, 10, 0.01233, 0.03},
      {"R13", kConductivity, 500, kP, 10, 0.02501, 0.03},
      {"R14", kViscosity, 250, kP, 10, 1.471e-05, 0.03},
      {"R14", kViscosity, 450, kP, 10, 2.433e-05, 0.03},
      {"R14", kConductivity, 160, kX, 0, 0.08318, 0.03},
      {"R14", kConductivity, 200, kX, 0, 0.05777, 0.03},
      {"R14", kConductivity, 200, kP, 10, 0.008211, 0.03},
      {"R14", kConductivity, 500, kP, 10, 0.03231, 0.03},
      {"R114", kViscosity, 260, kX, 0, 0.0005749, 0.03},
      {"R114", kViscosity, 360, kX, 0, 0.0001893, 0.03},
      {"R114", kViscosity, 300, kP, 10, 1.157e-05, 0.03},
      {"R114", kViscosity, 450, kP, 10, 1.664e-05, 0.03},
      {"R114", kConductivity, 250, kX, 0, 0.07604, 0.03},
      {"R114", kConductivity, 340, kX, 0, 0.0538, 0.03},
      {"R114", kConductivity, 350, kP, 10, 0.01302, 0.03},
      {"R114", kConductivity, 600, kP, 10, 0.02591, 0.03},
      {"Propane_mh", kViscosity, 230, kX, 0, 0.0001988, 0.03},
      {"Propane_mh", kViscosity, 330, kX, 0, 6.83e-05, 0.03},
      {"Propane_mh", kViscosity, 300, kP, 10, 8.264e-06, 0.03},
      {"Propane_mh", kViscosity, 500, kP, 10, 1.345e-05, 0.03},
      {"Propane_mh", kConductivity, 230, kX, 0, 0.1294, 0.03},
      {"Propane_mh", kConductivity, 330, kX, 0, 0.07844, 0.03},
      {"Propane_mh", kConductivity, 300, kP, 10, 0.01841, 0.03},
      {"Propane_mh", kConductivity, 500, kP, 10, 0.0453, 0.03},
      {"R500", kViscosity, 250, kX, 0, 0.00029909, 0.03},
      {"R500", kViscosity, 330, kX, 0, 0.00012554, 0.03},
      {"R500", kViscosity, 300, kP, 10, 1.1949e-05, 0.03},
      {"R500", kViscosity, 380, kP, 10, 1.4827e-05, 0.03},
      {"R500", kConductivity, 300, kX, 0, 0.073711, 0.03},
      {"R500", kConductivity, 330, kX, 0, 0.060586, 0.03},
      {"R141b", kViscosity, 300, kP, 10, 9.3142e-06, 0.03},
      {"R141b", kViscosity, 450, kP, 10, 1.4043e-05, 0.03},
      {"R141b", kConductivity, 300, kP, 10, 0.010027, 0.03},
      {"R141b", kConductivity, 450, kP, 10, 0.023604, 0.03},
      {"R508B", kViscosity, 200, kP, 10, 9.6631e-06, 0.03},
      {"R508B", kViscosity, 350, kP, 10, 1.6721e-05, 0.03},
      {"R508B", kConductivity, 220, kP, 10, 0.0088459, 0.03},
      {"R508B", kConductivity, 350, kP, 10, 0.018088, 0.03},
      {"R141b", kViscosity, 260, kX, 0, 0.00065798, 0.03},
      {"R141b", kViscosity, 300, kX, 0, 0.000399, 0.03},
      {"R141b", kViscosity, 400, kX, 0, 0.00014656, 0.03},
      {"R141b", kViscosity, 460, kX, 0, 7.2647e-05, 0.03},
      {"R141b", kViscosity, 300, kP, 2000, 0.00040784, 0.03},
      {"R141b", kConductivity, 260, kX, 0, 0.10182, 0.03},
      {"R141b", kConductivity, 300, kX, 0, 0.090358, 0.03},
      {"R141b", kConductivity, 400, kX, 0, 0.065608, 0.03},
      {"R141b", kConductivity, 460, kX, 0, 0.055633, 0.03},
      {"R141b", kConductivity, 300, kP, 2000, 0.09116, 0.03},
      {"R508B", kViscosity, 190, kX, 0, 0.00036136, 0.03},
      {"R508B", kViscosity, 230, kX, 0, 0.00019335, 0.03},
      {"R508B", kViscosity, 270, kX, 0, 0.00010287, 0.03},
      {"R508B", kConductivity, 190, kX, 0, 0.094414, 0.03},
      {"R508B", kConductivity, 230, kX, 0, 0.074661, 0.03},
      {"R508B", kConductivity, 270, kX, 0, 0.05561, 0.03},
      {"R502", kViscosity, 250, kP, 10, 1.089e-05, 0.03},
      {"R502", kViscosity, 350, kP, 10, 1.5276e-05, 0.03},
      {"R502", kConductivity, 250, kP, 10, 0.0084967, 0.03},
      {"R502", kConductivity, 350, kP, 10, 0.014915, 0.03},
      {"R502", kViscosity, 210, kX, 0, 0.00052058, 0.03},
      {"R502", kViscosity, 260, kX, 0, 0.00027579, 0.03},
      {"R502", kViscosity, 300, kX, 0, 0.00017524, 0.03},
      {"R502", kViscosity, 340, kX, 0, 0.00010145, 0.03},
      {"R502", kConductivity, 285, kX, 0, 0.063836, 0.03},
      {"R502", kConductivity, 315, kX, 0, 0.054149, 0.03},
  };
  for (const Case& c : cases) {
    auto fluid = Fluid(c.fluid);
    const auto op = c.property == kViscosity ? &TSubstanceBase::Viscosity : &TSubstanceBase::Conductivity;
    const Extended value = Call(*fluid, op, kT, c.T, c.kind2, c.value2);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << c.fluid << " " << static_cast<double>(c.T);
    EXPECT_NEAR(static_cast<double>(value) / c.published, 1, c.tolerance)
        << c.fluid << (c.property == kViscosity ? " viscosity " : " conductivity ") << static_cast<double>(c.T)
        << " K, " << (c.kind2 == kP ? "P = " : "x = ") << static_cast<double>(c.value2);
  }
}

// Saturated liquid against saturated vapour at one temperature: the
// liquid is the more viscous and the better conductor for every fluid
// with both blocks (a block entered in the wrong unit fails this).
TEST_F(MartinHouTransportTest, SaturatedLiquidExceedsVapour) {
  struct Case {
    const char* fluid;
    Extended T;
  };
  const Case cases[] = {{"R11", 300},      {"R12", 300},     {"R13", 250},        {"R22_mh", 300},
                        {"R114", 320},     {"R134a_mh", 300}, {"Ammonia_mh", 300}, {"Propane_mh", 300},
                        {"R141b", 300},    {"R508B", 250},    {"R502", 300}};
  for (const Case& c : cases) {
    auto fluid = Fluid(c.fluid);
    for (const auto op : {&TSubstanceBase::Viscosity, &TSubstanceBase::Conductivity}) {
      const Extended liquid = Call(*fluid, op, kT, c.T, kX, 0);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.fluid;
      const Extended vapour = Call(*fluid, op, kT, c.T, kX, 1);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.fluid;
      EXPECT_GT(liquid, 2 * vapour) << c.fluid << (op == &TSubstanceBase::Viscosity ? " viscosity" : " conductivity");
    }
  }
}

}  // namespace
}  // namespace voq::martin_hou_transport_test
