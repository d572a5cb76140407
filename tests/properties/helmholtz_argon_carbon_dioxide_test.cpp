// Argon and carbon dioxide: each pair of arguments solves back to the state
// it came from, the saturation line and single-phase densities against the
// published formulations, the transport correlations and their limits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "model/document_settings.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_argon.h"
#include "properties/helmholtz_carbon_dioxide.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq {
namespace {

using testing::kH;
using testing::kK;
using testing::kMu;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;

class ArgonCarbonDioxideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseSiMassKpaKjK();
    CoreState.CalcErrorCode = 0;
    ClearEosStateCache();
  }
  void Open(const char* name) {
    fluid.reset(dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(name))));
    ASSERT_NE(fluid, nullptr) << name;
  }
  Extended Call(int32_t wanted, int32_t k1, Extended v1, int32_t k2, Extended v2) {
    return testing::Call(*fluid, wanted, k1, v1, k2, v2);
  }
  std::array<Extended, 8> State(int32_t k1, Extended v1, int32_t k2, Extended v2) {
    return testing::State(*fluid, k1, v1, k2, v2);
  }
  std::unique_ptr<TGeneralEosSubstance> fluid;
};

bool Close(Extended got, Extended want, Extended rel) {
  return std::fabs(got - want) <= rel * std::fmax(std::fabs(want), 1e-12L);
}

// A grid state: at T, either a density (kg/m3) or, for subcritical T, a
// factor on the saturated density of one side (side 0 liquid, 1 vapour),
// or a two-phase density between the two.
enum TSide { kGiven, kLiquidSide, kVapourSide, kInsideDome };
struct TGridPoint {
  const char* fluid;
  Extended T;
  TSide side;
  Extended value;  // density, or the factor on the saturated density, or the liquid fraction of volume
};

// Compressed liquid just above the saturated liquid (so that the pressure
// stays below the critical one, where (T, P) labels it liquid), vapour below
// the saturated vapour, the dome, and supercritical states. The dome states
// avoid argon's half-and-half mixtures from 110 to 130 K, whose entropy
// passes through a maximum near 118.6 K, so that (s, x) has two roots there.
// Critical points:
// argon 150.687 K, 4.863 MPa; carbon dioxide 304.128 K, 7.3773 MPa.
const TGridPoint kGrid[] = {
    {"Argon", 90, kLiquidSide, 1.002L},         {"Argon", 110, kLiquidSide, 1.002L},
    {"Argon", 140, kLiquidSide, 1.003L},        {"Argon", 90, kInsideDome, 0.3L},
    {"Argon", 120, kInsideDome, 0.8L},          {"Argon", 145, kInsideDome, 0.7L},
    {"Argon", 100, kVapourSide, 0.5L},          {"Argon", 140, kVapourSide, 0.9L},
    {"Argon", 300, kGiven, 10},                 {"Argon", 160, kGiven, 500},
    {"Argon", 250, kGiven, 800},                {"Argon", 650, kGiven, 50},
    {"CarbonDioxide", 220, kLiquidSide, 1.002L}, {"CarbonDioxide", 260, kLiquidSide, 1.002L},
    {"CarbonDioxide", 290, kLiquidSide, 1.003L}, {"CarbonDioxide", 230, kInsideDome, 0.2L},
    {"CarbonDioxide", 270, kInsideDome, 0.5L},  {"CarbonDioxide", 300, kInsideDome, 0.7L},
    {"CarbonDioxide", 250, kVapourSide, 0.5L},  {"CarbonDioxide", 290, kVapourSide, 0.9L},
    {"CarbonDioxide", 300, kGiven, 2},          {"CarbonDioxide", 320, kGiven, 600},
    {"CarbonDioxide", 450, kGiven, 150},        {"CarbonDioxide", 1000, kGiven, 30},
};

TEST_F(ArgonCarbonDioxideTest, EveryPairSolvesBackToTheStateItCameFrom) {
  const std::vector<std::pair<int32_t, int32_t>> pairs = {
      {kT, kP}, {kT, kH}, {kT, kU}, {kT, kS}, {kT, kV}, {kP, kH}, {kP, kU}, {kP, kS}, {kP, kV},
      {kH, kS}, {kU, kS}, {kH, kV}, {kU, kV}, {kS, kV}, {kT, kX}, {kP, kX}, {kH, kX}, {kU, kX},
      {kS, kX}, {kV, kX}};
  for (const TGridPoint& g : kGrid) {
    Open(g.fluid);
    Extended rho = g.value;
    if (g.side != kGiven) {
      const Extended liquid = fluid->SatLiquidDensity(g.T);
      const Extended vapour = fluid->SatVaporDensity(g.T);
      if (g.side == kLiquidSide) rho = liquid * g.value;
      if (g.side == kVapourSide) rho = vapour * g.value;
      if (g.side == kInsideDome) rho = 1 / (g.value / liquid + (1 - g.value) / vapour);
    }
    const std::string name = std::string(g.fluid) + " " + std::to_string(static_cast<double>(g.T)) + " K " +
                             std::to_string(static_cast<double>(rho)) + " kg/m3";
    const std::array<Extended, 8> ref = State(kT, g.T, kV, 1 / rho);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
    const bool twoPhase = ref[kX] >= 0 && ref[kX] <= 1;
    ASSERT_EQ(twoPhase, g.side == kInsideDome) << name << " x " << static_cast<double>(ref[kX]);
    const Extended hSatLiquid = Call(kH, kT, g.T, kX, 0);
    for (const auto& [k1, k2] : pairs) {
      if ((k2 == kX) != twoPhase) continue;
      // A compressed liquid above the saturated-liquid h of its temperature
      // reads as two-phase by (T, h); (T, P) on the saturation line names no
      // phase.
      if (k1 == kT && k2 == kH && ref[kX] == -100 && g.T < fluid->TCrit && ref[kH] > hSatLiquid) continue;
      if (twoPhase && k1 == kT && k2 == kP) continue;
      const std::array<Extended, 8> got = State(k1, ref[static_cast<size_t>(k1)], k2, ref[static_cast<size_t>(k2)]);
      const std::string where = name + " pair " + std::to_string(k1) + "," + std::to_string(k2);
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << where;
      if (CoreState.CalcErrorCode != 0) continue;
      EXPECT_TRUE(Close(got[kT], ref[kT], 1e-6L)) << where << " T " << static_cast<double>(got[kT]);
      EXPECT_TRUE(Close(got[kP], ref[kP], 1e-6L))
          << where << " P " << static_cast<double>(got[kP]) << " want " << static_cast<double>(ref[kP]);
      EXPECT_NEAR(static_cast<double>(got[kX]), static_cast<double>(ref[kX]), 1e-6) << where;
    }
  }
}

// Saturation by the ancillaries and the shared search. Span and Wagner
// (1996), J. Phys. Chem. Ref. Data 25:1509, tables 3 and 34: triple point
// 216.592 K at 517.95 kPa, critical point 304.1282 K at 7377.3 kPa, 3485.1 kPa
// at 273.15 K. Tegeler, Span and Wagner (1999), J. Phys. Chem. Ref. Data
// 28:779: normal boiling point 87.302 K.
TEST_F(ArgonCarbonDioxideTest, SaturationMeetsThePublishedLine) {
  struct TCase {
    const char* fluid;
    Extended P, T, relT;
  } cases[] = {
      {"CarbonDioxide", 517.95L, 216.592L, 5e-4L},
      {"CarbonDioxide", 7377.3L, 304.1282L, 5e-4L},
      {"R744", 517.95L, 216.592L, 5e-4L},
      {"Argon", 101.325L, 87.302L, 0.02L / 87.302L},
  };
  for (const TCase& c : cases) {
    Open(c.fluid);
    CoreState.CalcErrorCode = 0;
    EXPECT_TRUE(Close(fluid->SatTemperature(c.P, 0), c.T, c.relT)) << c.fluid << " " << static_cast<double>(c.P);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
  for (const char* name : {"CarbonDioxide", "R744"}) {
    Open(name);
    EXPECT_EQ(fluid->CatalogRow, 29) << name;
    EXPECT_NEAR(static_cast<double>(fluid->SatPressure(273.15L, 0)), 3485.1, 0.35) << name;
  }
}

// Densities, kg/m3, at T (K) and P (kPa); a saturated state has P < 0 and
// the side in x.
struct TDensityCase {
  const char* fluid;
  Extended T, P, x, rho, rel;
};
const TDensityCase kDensities[] = {
    // Normal densities at 0 C and 101.325 kPa (CRC Handbook of Chemistry and
    // Physics, gases): argon 1.7837, carbon dioxide 1.977 g/L.
    {"Argon", 273.15L, 101.325L, 0, 1.7837L, 1e-3L},
    {"CarbonDioxide", 273.15L, 101.325L, 0, 1.977L, 1e-3L},
    // NIST Chemistry WebBook, isotherm 300 K at 0.1 MPa (same formulations):
    // argon 0.040115 mol/L, carbon dioxide 0.040287 mol/L.
    {"Argon", 300, 100, 0, 1.6025L, 1e-3L},
    {"CarbonDioxide", 300, 100, 0, 1.7730L, 1e-3L},
    // Saturated states: argon at its normal boiling point 87.302 K, liquid
    // 1395.4 kg/m3 (Tegeler, Span and Wagner 1999, table 33); carbon dioxide
    // at 273.15 K, liquid 927.43 and vapour 97.65 kg/m3 (Span and Wagner
    // 1996, table 34).
    {"Argon", 87.302L, -1, 0, 1395.4L, 1e-3L},
    {"CarbonDioxide", 273.15L, -1, 0, 927.43L, 1e-3L},
    {"CarbonDioxide", 273.15L, -1, 1, 97.65L, 1e-3L},
};

TEST_F(ArgonCarbonDioxideTest, DensitiesMatchThePublishedTables) {
  for (const TDensityCase& c : kDensities) {
    Open(c.fluid);
    const std::array<Extended, 8> s = c.P > 0 ? State(kT, c.T, kP, c.P) : State(kT, c.T, kX, c.x);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.fluid << " " << static_cast<double>(c.T);
    EXPECT_TRUE(Close(1 / s[kV], c.rho, c.rel))
        << c.fluid << " " << static_cast<double>(c.T) << " K: " << static_cast<double>(1 / s[kV]);
  }
}

// Compressed liquid argon, Pressure(Argon, T, v): P(T, rho) of Tegeler, Span
// and Wagner's equation summed by tests/properties/
// helmholtz_misprints_reference.py over CoolProp's transcription of its
// coefficients, reduced by our constants. Our density derivative is a
// central difference (about 5e-5 here).
TEST_F(ArgonCarbonDioxideTest, ArgonLiquidPressureAgreesWithASecondTranscription) {
  Open("Argon");
  const struct {
    Extended T, rho, P;  // K, kg/m3, kPa
  } cases[] = {{90, 1400, 7340.997295L}, {120, 1200, 6275.322257L}, {140, 1000, 5403.972488L}};
  for (const auto& c : cases) {
    ClearEosStateCache();
    const Extended P = Call(kP, kT, c.T, kV, 1 / c.rho);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_TRUE(Close(P, c.P, 1e-4L)) << static_cast<double>(c.T) << " K: " << static_cast<double>(P);
  }
}

// Argon's residual tau-derivative comes from central differences: within
// their error of the analytic sum, and not the analytic sum itself. Carbon dioxide's AlphaRPart gives the
// analytic derivatives, Gaussian and non-analytic terms included, which
// agree with differences of its value.
TEST_F(ArgonCarbonDioxideTest, ResidualDerivatives) {
  Open("Argon");
  for (const auto& [tau, delta] : {std::pair<Extended, Extended>{0.5L, 0.1L}, {1.2L, 2.4L}, {1.05L, 0.98L}}) {
    const Extended analytic = SumResidualPart(ArgonResidualPart, THelmholtzPart::kDTau, tau, delta);
    // The steps are 0.1 % of tau: a truncation error h^2 f'''(tau)/6 of up
    // to about 1e-4 relative where the terms in tau^14 to tau^24 dominate.
    EXPECT_NEAR(static_cast<double>(fluid->AlphaRTau(tau, delta)), static_cast<double>(analytic),
                2e-4 * std::fabs(static_cast<double>(analytic)) + 1e-9);
    EXPECT_NE(fluid->AlphaRTau(tau, delta), analytic);
  }
  Open("CarbonDioxide");
  auto* co2 = dynamic_cast<TCarbonDioxideEos*>(fluid.get());
  ASSERT_NE(co2, nullptr);
  const Extended step = 1e-6L;
  for (const auto& [tau, delta] : {std::pair<Extended, Extended>{0.7L, 0.2L}, {1.02L, 1.05L}, {1.3L, 2.5L}}) {
    const Extended dTau = (co2->AlphaRPart(0, tau + step, delta) - co2->AlphaRPart(0, tau - step, delta)) / (2 * step);
    const Extended dDelta =
        (co2->AlphaRPart(0, tau, delta + step) - co2->AlphaRPart(0, tau, delta - step)) / (2 * step);
    EXPECT_NEAR(static_cast<double>(co2->AlphaRTau(tau, delta)), static_cast<double>(dTau), 1e-6);
    EXPECT_NEAR(static_cast<double>(co2->AlphaRDelta(tau, delta)), static_cast<double>(dDelta), 1e-6);
    EXPECT_EQ(co2->AlphaRPart(3, tau, delta), 0);
  }
}

// Transport at 300 K and 100 kPa against published values within 1 %
// (carbon dioxide: viscosity 15.02 uPa-s, Fenghour, Wakeham and Vesovic
// 1998; conductivity 16.77 mW/m-K, Vesovic et al. 1990) and 1.5 % (argon,
// near its dilute limit: 22.7 uPa-s and 17.7 mW/m-K, NIST Chemistry
// WebBook).
TEST_F(ArgonCarbonDioxideTest, TransportAtAGasState) {
  struct TCase {
    const char* fluid;
    Extended mu, k, rel;
  } cases[] = {{"CarbonDioxide", 15.02e-6L, 0.01677L, 0.01L}, {"Argon", 22.7e-6L, 0.0177L, 0.015L}};
  for (const TCase& c : cases) {
    Open(c.fluid);
    CoreState.CalcErrorCode = 0;
    EXPECT_TRUE(Close(Call(kMu, kT, 300, kP, 100), c.mu, c.rel)) << c.fluid;
    EXPECT_TRUE(Close(Call(kK, kT, 300, kP, 100), c.k, c.rel)) << c.fluid;
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
  }
}

// At zero density argon's correlations are their dilute series G(T)/s.
TEST_F(ArgonCarbonDioxideTest, ArgonDiluteLimit) {
  EXPECT_NEAR(static_cast<double>(ArgonTransportSum(ArgonViscositySet, 300, 0)), 22.83, 0.01);
  EXPECT_NEAR(static_cast<double>(ArgonTransportSum(ArgonConductivitySet, 300, 0)), 17.84, 0.01);
  Open("Argon");
  CoreState.CalcErrorCode = 0;
  EXPECT_TRUE(Close(Call(kMu, kT, 300, kP, 0.001L), 22.83e-6L, 5e-4L));
}

// Saturated states (x = 0 and 1) are computed, a mixture is refused with
// 214; carbon dioxide's ranges: 137 outside 200..1500 K (viscosity) and
// 200..1000 K (conductivity), 140 above 100 MPa, and below TMin the state's
// own range check.
TEST_F(ArgonCarbonDioxideTest, TransportStatesAndLimits) {
  struct TCase {
    const char* fluid;
    int32_t property;  // 9 viscosity, 10 conductivity
    int32_t k2;
    Extended T, second;
    int32_t error;
  } cases[] = {
      {"Argon", kMu, kX, 100, 0, 0},
      {"Argon", kMu, kX, 100, 1, 0},
      {"Argon", kK, kX, 100, 0, 0},
      {"Argon", kK, kX, 100, 1, 0},
      {"Argon", kMu, kX, 100, 0.5L, kMsgTwoPhaseUndetermined},
      {"Argon", kK, kX, 100, 0.5L, kMsgTwoPhaseUndetermined},
      {"CarbonDioxide", kMu, kX, 250, 0, 0},
      {"CarbonDioxide", kK, kX, 250, 0, 0},
      {"CarbonDioxide", kK, kX, 250, 1, 0},
      {"CarbonDioxide", kK, kX, 250, 0.5L, kMsgTwoPhaseUndetermined},
      {"CarbonDioxide", kMu, kP, 1050, 1000, 0},
      {"CarbonDioxide", kK, kP, 1050, 1000, kMsgTemperatureRange},
      {"CarbonDioxide", kMu, kP, 400, 150000, kMsgPressureRange},
      {"CarbonDioxide", kK, kP, 400, 150000, kMsgPressureRange},
      {"CarbonDioxide", kMu, kP, 210, 100, kMsgTemperatureRange},
  };
  for (const TCase& c : cases) {
    Open(c.fluid);
    ClearEosStateCache();
    CoreState.CalcErrorCode = 0;
    const Extended value = Call(c.property, kT, c.T, c.k2, c.second);
    const std::string where = std::string(c.fluid) + " " + std::to_string(c.property) + " T " +
                              std::to_string(static_cast<double>(c.T)) + " " +
                              std::to_string(static_cast<double>(c.second));
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << where;
    if (c.error == 0) {
      EXPECT_GT(value, 0) << where;
    } else {
      EXPECT_EQ(value, -999) << where;
    }
  }
  // Below TMin the rejection is the state's: its range is TMin..TMax.
  Open("CarbonDioxide");
  CoreState.CalcErrorCode = 0;
  Call(kMu, kT, 210, kP, 100);
  EXPECT_EQ(CoreState.MessageArgs[1].find("200 K"), std::string::npos) << CoreState.MessageArgs[1];
}

// The conductivity's neighbour solves are not undone: the cache keeps the
// last of them rather than the state asked for.
TEST_F(ArgonCarbonDioxideTest, CarbonDioxideConductivityLeavesTheLastNeighbour) {
  Open("CarbonDioxide");
  CoreState.CalcErrorCode = 0;
  const Extended k = Call(kK, kT, 445.1L, kP, 10000);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_GT(k, 0);
  // The last neighbour is the specific heat's at (T - 1e-5 K, v).
  EXPECT_NEAR(static_cast<double>(PropertiesState.EosStateCache[1]), 445.1 - 1e-5, 1e-9);
}

// Viscosity at 302 K and the switching density 467.689 kg/m3: both
// logistic switches are one half, so eta = 0.75 eta0 + 0.75 d_eta +
// 0.25 eta_L. By hand from the correlation's constants: eta0 = 15.1108,
// d_eta = 17.6177, eta_L = 29.3171, eta = 31.8756 uPa-s.
TEST_F(ArgonCarbonDioxideTest, CarbonDioxideViscositySwitchAt302K) {
  EXPECT_NEAR(static_cast<double>(CarbonDioxideViscosityMicro(302, 467.689L)), 31.8756, 1e-3);
}

// The conductivity's critical part on either side of 445 K at 10 MPa, by
// hand from the correlation's formulas with the susceptibilities and heat
// capacities taken from states solved here: below 445 K the T-weighted
// difference (Pc rho/(rhoc^2 TCrit)) (T chi(P, T) - T_R chi(P, T_R) T_R/T),
// above it the difference frozen at 445 K, (Pc rho/rhoc^2)(chi(P, 445) -
// chi(P, T_R) T_R/445), whose correlation length the enhancement function
// damps by exp(-(T - 445)/10). The two forms do not meet: the critical part
// steps from about 0.034 to 0.083 mW/m-K.
TEST_F(ArgonCarbonDioxideTest, CarbonDioxideCriticalPartAround445K) {
  Open("CarbonDioxide");
  const Extended P = 10000;
  auto rhoAt = [&](Extended T, Extended p) { return 1 / State(kT, T, kP, p)[kV]; };
  auto chi = [&](Extended T) { return (rhoAt(T, 1.0001L * P) - rhoAt(T, 0.9999L * P)) / (0.0002L * P / 1000); };
  const Extended pc = 7.3721L, rhoc = 467.69L, tr = 450;
  for (const Extended T : {444.9L, 445.1L}) {
    const Extended rho = rhoAt(T, P);
    const Extended cp = (State(kT, T + 1e-4L, kP, P)[kH] - State(kT, T - 1e-4L, kP, P)[kH]) / 2e-4L;
    const Extended v = 1 / rho;
    const Extended cv = (State(kT, T, kV, v)[kU] - State(kT, T - 1e-5L, kV, v)[kU]) / 1e-5L;
    const Extended dchi = T < 445 ? pc * rho / (rhoc * rhoc * fluid->TCrit) * (T * chi(T) - tr * chi(tr) * tr / T)
                                  : pc * rho / (rhoc * rhoc) * (chi(445) - chi(tr) * tr / 445);
    const Extended critical = CarbonDioxideCriticalConductivity(dchi, T, rho, cp, cv);
    const Extended want =
        (CarbonDioxideDiluteConductivity(T) + CarbonDioxideExcessConductivity(rho) + critical) / 1000;
    CoreState.CalcErrorCode = 0;
    const Extended got = Call(kK, kT, T, kP, P);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_TRUE(Close(got, want, 1e-6L)) << static_cast<double>(T) << ": " << static_cast<double>(got) << " want "
                                         << static_cast<double>(want);
    EXPECT_NEAR(static_cast<double>(critical), T < 445 ? 0.034 : 0.083, 0.002) << static_cast<double>(T);
  }
}

}  // namespace
}  // namespace voq

namespace voq {
namespace {

// Carbon dioxide against an independent implementation of the same Span and
// Wagner (1996) equation: the CoolProp 8.0.0 rows of
// tests/data/martin-hou/CarbonDioxide.tsv (English units, converted with the
// factors the file names): every saturation row's pressure and saturated
// densities, and the specific volume of every single-phase row below 100 MPa.
TEST_F(ArgonCarbonDioxideTest, CarbonDioxideAgreesWithAnIndependentImplementation) {
  std::ifstream in(std::string(VOQ_TEST_DATA_DIR) + "/martin-hou/CarbonDioxide.tsv");
  ASSERT_TRUE(in.good());
  Open("CarbonDioxide");
  const double psia = 6.894757293168;          // kPa
  const double ft3PerLbm = 0.06242796057614462;  // m3/kg
  const double lbmPerFt3 = 16.01846337;          // kg/m3
  int satRows = 0;
  int pvtRows = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind;
    double tR = 0, a = 0, b = 0, c = 0, d = 0;
    fields >> kind >> tR >> a >> b >> c >> d;
    const Extended T = tR / 1.8;
    if (kind == "SAT") {
      ++satRows;
      const std::array<Extended, 8> liquid = State(kT, T, kX, 0);
      const std::array<Extended, 8> vapour = State(kT, T, kX, 1);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << tR;
      EXPECT_TRUE(Close(liquid[kP], a * psia, 2e-3L)) << tR << " R: " << static_cast<double>(liquid[kP]);
      EXPECT_TRUE(Close(1 / liquid[kV], c * lbmPerFt3, 2e-3L)) << tR << " R: " << static_cast<double>(1 / liquid[kV]);
      EXPECT_TRUE(Close(vapour[kV], d * ft3PerLbm, 2e-3L)) << tR << " R: " << static_cast<double>(vapour[kV]);
    } else if (kind == "PVT" && a * psia < 100000) {
      ++pvtRows;
      const std::array<Extended, 8> s = State(kT, T, kP, a * psia);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << tR << " R " << a << " psia";
      EXPECT_TRUE(Close(s[kV], b * ft3PerLbm, 1e-3L)) << tR << " R " << a << " psia: " << static_cast<double>(s[kV]);
    }
  }
  EXPECT_GT(satRows, 0);
  EXPECT_GT(pvtRows, 0);
}

}  // namespace
}  // namespace voq
