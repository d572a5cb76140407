// Nitrogen's state from every pair of arguments: each pair that fixes a
// state built from (T, rho) solves back to the same T, P and quality, and
// the pair solvers' edge cases and errors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "model/document_settings.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_pairs_test {
namespace {

using testing::kH;
using testing::kP;
using testing::kS;
using testing::kT;
using testing::kU;
using testing::kV;
using testing::kX;

class NitrogenPairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::UseSiMassKpaKjK();
    CoreState.CalcErrorCode = 0;
    n2.reset(dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow("Nitrogen"))));
    ASSERT_NE(n2, nullptr);
  }
  Extended Call(int32_t wanted, int32_t k1, Extended v1, int32_t k2, Extended v2) {
    return testing::Call(*n2, wanted, k1, v1, k2, v2);
  }
  std::array<Extended, 8> State(int32_t k1, Extended v1, int32_t k2, Extended v2) {
    return testing::State(*n2, k1, v1, k2, v2);
  }
  std::unique_ptr<TGeneralEosSubstance> n2;
};

struct TGridPoint {
  const char* name;
  Extended T;
  Extended rho;  // kg/m3
  bool twoPhase;
};

// Compressed liquid, two-phase, vapour and supercritical nitrogen (critical
// point 126.19 K, 3.396 MPa, 313 kg/m3; saturated liquid 838.5, 793.9,
// 746.5 and 690.6 kg/m3 at 70, 80, 90 and 100 K, saturated vapour 10.0
// kg/m3 at 90 K: NIST Chemistry WebBook). The liquids stay below the
// critical pressure, where (T, P) labels them as liquid.
const TGridPoint kGrid[] = {
    {"liquid 70 K", 70, 840, false},          {"liquid 80 K", 80, 798, false},
    {"liquid 90 K", 90, 750, false},          {"liquid 100 K", 100, 693, false},
    {"liquid 120 K", 120, 540, false},        {"two-phase 70 K", 70, 20, true},
    {"two-phase 80 K", 80, 300, true},        {"two-phase 100 K", 100, 100, true},
    {"two-phase 120 K", 120, 400, true},      {"two-phase 90 K", 90, 50, true},
    {"vapour 80 K", 80, 2, false},            {"vapour 100 K", 100, 10, false},
    {"vapour 120 K", 120, 60, false},         {"vapour 300 K", 300, 1.1L, false},
    {"supercritical 130 K", 130, 250, false}, {"supercritical 150 K", 150, 400, false},
    {"supercritical 200 K", 200, 100, false}, {"supercritical 300 K", 300, 150, false},
    {"supercritical 1000 K", 1000, 20, false},
};

bool Close(Extended got, Extended want, Extended rel) {
  return std::fabs(got - want) <= rel * std::fmax(std::fabs(want), 1e-12L);
}

TEST_F(NitrogenPairsTest, EveryPairSolvesBackToTheStateItCameFrom) {
  const std::vector<std::pair<int32_t, int32_t>> pairs = {
      {kT, kP}, {kT, kH}, {kT, kU}, {kT, kS}, {kT, kV}, {kP, kH}, {kP, kU}, {kP, kS}, {kP, kV},
      {kH, kS}, {kU, kS}, {kH, kV}, {kU, kV}, {kS, kV}, {kT, kX}, {kP, kX}, {kH, kX}, {kU, kX},
      {kS, kX}, {kV, kX}};
  for (const TGridPoint& g : kGrid) {
    const std::array<Extended, 8> ref = State(kT, g.T, kV, 1 / g.rho);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << g.name;
    const bool twoPhase = ref[kX] >= 0 && ref[kX] <= 1;
    ASSERT_EQ(twoPhase, g.twoPhase) << g.name << " x " << static_cast<double>(ref[kX]);
    // A compressed liquid above the saturated-liquid h of its temperature
    // reads as two-phase by (T, h).
    Extended hSatLiquid = Call(kH, kT, g.T, kX, 0);
    for (const auto& [k1, k2] : pairs) {
      if ((k2 == kX) != twoPhase) continue;
      if (k1 == kT && k2 == kH && ref[kX] == -100 && g.T < 126.19L && ref[kH] > hSatLiquid) continue;
      // (T, P) on the saturation line names no phase.
      if (twoPhase && k1 == kT && k2 == kP) continue;
      const std::array<Extended, 8> got = State(k1, ref[static_cast<size_t>(k1)], k2, ref[static_cast<size_t>(k2)]);
      const std::string where = std::string(g.name) + " pair " + std::to_string(k1) + "," + std::to_string(k2);
      EXPECT_EQ(CoreState.CalcErrorCode, 0) << where;
      if (CoreState.CalcErrorCode != 0) continue;
      EXPECT_TRUE(Close(got[kT], ref[kT], 1e-6L)) << where << " T " << static_cast<double>(got[kT]);
      if (!(twoPhase && k1 == kT && k2 == kP)) {
        EXPECT_TRUE(Close(got[kP], ref[kP], 1e-6L)) << where << " P " << static_cast<double>(got[kP]) << " want "
                                                  << static_cast<double>(ref[kP]);
      }
      EXPECT_NEAR(static_cast<double>(got[kX]), static_cast<double>(ref[kX]), 1e-6) << where;
    }
  }
}

TEST_F(NitrogenPairsTest, EnthalpyWithInternalEnergyIsRefused) {
  State(kH, 100, kU, 50);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgEnthalpyIndependent);
}

TEST_F(NitrogenPairsTest, TemperaturePairsAtTheirEdges) {
  // 80 K, 5 MPa: above the vapour pressure and above the critical pressure,
  // below the critical temperature: the compressed liquid.
  EXPECT_EQ(State(kT, 80, kP, 5000)[kX], -100);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(State(kT, 80, kP, 2000)[kX], -100);
  // (T, h) inside the dome: the quality of that h and the vapour pressure.
  const std::array<Extended, 8> mix = State(kT, 90, kX, 0.3L);
  const std::array<Extended, 8> byH = State(kT, 90, kH, mix[kH]);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(byH[kX]), 0.3, 1e-9);
  EXPECT_NEAR(static_cast<double>(byH[kP]), static_cast<double>(mix[kP]), 1e-6);
  // (T, v) at the saturated-liquid volume itself is two-phase with x = 0.
  const Extended vl = State(kT, 90, kX, 0)[kV];
  const std::array<Extended, 8> atVl = State(kT, 90, kV, vl);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_NEAR(static_cast<double>(atVl[kX]), 0, 1e-12);
  // (T, x) above the critical temperature and at it, where the state is
  // the limit of those below (the equation's own critical point lies
  // 2.4e-7 K above TCrit: its phases are within 1e-4 of the critical
  // volume there).
  State(kT, 130, kX, 0.5L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgAboveCriticalPoint);
  const std::array<Extended, 8> crit = State(kT, n2->TCrit, kX, 0.5L);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (size_t k = 1; k <= 7; ++k) EXPECT_TRUE(std::isfinite(crit[k])) << k;
  EXPECT_EQ(crit[kT], n2->TCrit);
  // Critical pressure of nitrogen 3395.8 kPa (Span et al. 2000).
  EXPECT_NEAR(static_cast<double>(crit[kP]), 3395.8, 5);
  EXPECT_NEAR(static_cast<double>(crit[kV]), static_cast<double>(n2->VCrit), 1e-4 * static_cast<double>(n2->VCrit));
}

TEST_F(NitrogenPairsTest, PressurePairsAtTheirEdges) {
  State(kP, n2->PCrit, kX, 0.5L);
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  State(kP, 1.001L * n2->PCrit, kX, 0.5L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgAboveCriticalPoint);
  // At or above the critical pressure (P, h) does not look for two phases;
  // a state it finds below the critical temperature is the compressed
  // liquid, one above it supercritical.
  const Extended hLiquid = State(kT, 80, kP, 5000)[kH];
  const std::array<Extended, 8> high = State(kP, 5000, kH, hLiquid);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(high[kX], -100);
  EXPECT_NEAR(static_cast<double>(high[kT]), 80, 1e-6);
  const Extended hNear = State(kT, 130, kP, n2->PCrit)[kH];
  EXPECT_EQ(State(kP, n2->PCrit, kH, hNear)[kX], 100);
  // (P, s) of a compressed liquid.
  const Extended sLiquid = State(kT, 80, kP, 1000)[kS];
  const std::array<Extended, 8> liquid = State(kP, 1000, kS, sLiquid);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(liquid[kX], -100);
  EXPECT_NEAR(static_cast<double>(liquid[kT]), 80, 1e-6);
}

TEST_F(NitrogenPairsTest, QualitySearchesThatFailSaySo) {
  // An enthalpy above that of the critical point at every temperature below
  // it: no saturated mixture has it.
  const Extended hHot = State(kT, 300, kP, 100)[kH];
  State(kH, hHot, kX, 0.5L);
  EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence);
  // The same for the entropy, the internal energy and the volume: a search
  // that stops away from its root is not a solution.
  const std::array<Extended, 8> hot = State(kT, 300, kP, 100);
  const std::pair<int32_t, Extended> cases[] = {{kS, hot[kS] + 50}, {kU, hot[kU] + 5000}, {kV, -1}};
  for (const auto& [kind, value] : cases) {
    State(kind, value, kX, 0.5L);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence) << kind;
    EXPECT_EQ(PropertiesState.EosStateCache[1], 999) << kind;
  }
}

// Nitrogen whose vapour ancillary raises an error above 100 K, as an
// ancillary outside its range may: the quality searches meet it on the way.
class TFailingAboveEos final : public TGeneralEosFamilyA {
 public:
  explicit TFailingAboveEos(TGeneralEosSubstance& n2) : real(n2) {
    TCrit = n2.TCrit;
    PCrit = n2.PCrit;
    VCrit = n2.VCrit;
    TMin = n2.TMin;
    TMax = n2.TMax;
    PMax = n2.PMax;
    MolarMassValue = n2.MolarMassValue;
    GasConstant = n2.GasConstant;
  }
  Extended Alpha0(Extended tau, Extended delta) override { return real.Alpha0(tau, delta); }
  Extended AlphaR(Extended tau, Extended delta) override { return real.AlphaR(tau, delta); }
  Extended AlphaRDelta(Extended tau, Extended delta) override { return real.AlphaRDelta(tau, delta); }
  Extended Alpha0Tau(Extended tau, Extended delta) override { return real.Alpha0Tau(tau, delta); }
  Extended AlphaRTau(Extended tau, Extended delta) override { return real.AlphaRTau(tau, delta); }
  Extended SatPressure(Extended T, Extended X) override { return real.SatPressure(T, X); }
  Extended SatLiquidDensity(Extended T) override { return real.SatLiquidDensity(T); }
  Extended SatVaporDensity(Extended T) override {
    if (T > 100) CoreState.CalcErrorCode = kMsgSqrtOfNegative;
    return real.SatVaporDensity(T);
  }
  TGeneralEosSubstance& real;
};

TEST_F(NitrogenPairsTest, AQualitySearchStoppedByAnErrorIsNoSolution) {
  TFailingAboveEos failing(*n2);
  // Entropy, internal energy and volume of the half-evaporated fluid at
  // 110 K, where the vapour ancillary fails: the search runs into it.
  TEosWorkState target;
  SolveStateTX(*n2, 110, 0.5L, target);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  for (const auto& [kind, value] : {std::pair<int32_t, Extended>{kS, target.s}, {kU, target.u}, {kV, target.v}}) {
    CoreState.CalcErrorCode = 0;
    TEosWorkState w;
    SolveStateQualityPair(failing, kind, value, 0.5L, w);
    EXPECT_EQ(CoreState.CalcErrorCode, kMsgPropertyNoConvergence) << kind;
    EXPECT_EQ(w.T, 0) << kind;
  }
  // Below 100 K the same searches succeed.
  SolveStateTX(*n2, 90, 0.5L, target);
  for (const auto& [kind, value] : {std::pair<int32_t, Extended>{kS, target.s}, {kU, target.u}, {kV, target.v}}) {
    CoreState.CalcErrorCode = 0;
    TEosWorkState w;
    SolveStateQualityPair(failing, kind, value, 0.5L, w);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << kind;
    EXPECT_NEAR(static_cast<double>(w.T), 90, 1e-6) << kind;
  }
}

// Nitrogen made zeotropic: the dew pressure 5 % below the bubble pressure,
// every two-phase point at one temperature at the dew pressure.
class TZeotropicEos final : public TGeneralEosFamilyA {
 public:
  explicit TZeotropicEos(TGeneralEosSubstance& n2) : real(n2) {
    TCrit = n2.TCrit;
    PCrit = n2.PCrit;
    VCrit = n2.VCrit;
    TMin = n2.TMin;
    TMax = n2.TMax;
    PMax = n2.PMax;
    MolarMassValue = n2.MolarMassValue;
    GasConstant = n2.GasConstant;
    TwoPhaseDewPressure = 1;
  }
  Extended Alpha0(Extended tau, Extended delta) override { return real.Alpha0(tau, delta); }
  Extended AlphaR(Extended tau, Extended delta) override { return real.AlphaR(tau, delta); }
  Extended AlphaRDelta(Extended tau, Extended delta) override { return real.AlphaRDelta(tau, delta); }
  Extended Alpha0Tau(Extended tau, Extended delta) override { return real.Alpha0Tau(tau, delta); }
  Extended AlphaRTau(Extended tau, Extended delta) override { return real.AlphaRTau(tau, delta); }
  Extended SatPressure(Extended T, Extended X) override { return real.SatPressure(T, X) * (1 - 0.05L * X); }
  Extended SatLiquidDensity(Extended T) override { return real.SatLiquidDensity(T); }
  Extended SatVaporDensity(Extended T) override { return real.SatVaporDensity(T); }
  TGeneralEosSubstance& real;
};

TEST_F(NitrogenPairsTest, ZeotropicTwoPhaseRunsFromBubbleToDewTemperature) {
  TZeotropicEos zeo(*n2);
  const Extended P = 500;
  const Extended tBubble = zeo.SatTemperature(P, 0);
  const Extended tDew = zeo.SatTemperature(P, 1);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_GT(tDew, tBubble + 0.5L);
  TEosWorkState liquid, vapour;
  SolveStateTX(zeo, tBubble, 0, liquid);
  SolveStateTX(zeo, tDew, 1, vapour);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  // Inside the dome (P, h) is the state of (T, x) at the temperature
  // between the two whose saturation pressure at its quality is P.
  for (const Extended x : {0.25L, 0.5L, 0.9L}) {
    TEosWorkState w;
    const Extended h = liquid.h + x * (vapour.h - liquid.h);
    SolveStatePY(zeo, kH, P, h, w);
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(w.P, P);
    EXPECT_GT(w.T, tBubble);
    EXPECT_LT(w.T, tDew);
    EXPECT_NEAR(static_cast<double>(zeo.SatPressure(w.T, w.x)), static_cast<double>(P), 1e-6);
    TEosWorkState tx;
    SolveStateTX(zeo, w.T, w.x, tx);
    EXPECT_NEAR(static_cast<double>(tx.h), static_cast<double>(h), 1e-9);
    EXPECT_NEAR(static_cast<double>(tx.v), static_cast<double>(w.v), 1e-12);
  }
}

TEST_F(NitrogenPairsTest, VolumePairsAgreeOnTheQualityLabel) {
  for (const auto& [T, rho] : {std::pair<Extended, Extended>{90, 300}, {80, 798}, {100, 10}}) {
    const std::array<Extended, 8> ref = State(kT, T, kV, 1 / rho);
    const std::array<Extended, 8> bySV = State(kS, ref[kS], kV, ref[kV]);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    const std::array<Extended, 8> byHV = State(kH, ref[kH], kV, ref[kV]);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_NEAR(static_cast<double>(bySV[kX]), static_cast<double>(byHV[kX]), 1e-9) << static_cast<double>(T);
    EXPECT_NEAR(static_cast<double>(bySV[kX]), static_cast<double>(ref[kX]), 1e-6) << static_cast<double>(T);
  }
}

// The volume (T, x = 0) or (T, x = 1) gives back, asked with its T, is the
// saturated state it came from (x 0 or 1), not a compressed liquid or a
// vapour beside it: that volume comes through the reduced density, a unit in
// the last place on either side of 1/SatLiquidDensity(T) as the density
// rounds, and the exact comparison put 18 of these 616 states off the line
// (isobutane's liquid at 333.825 K, its vapour at 384.195 K). Every 0.0095
// TCrit from 0.6 TCrit (or TMin) to 0.97 TCrit.
TEST(SaturatedVolumeTest, TheSaturatedVolumeAskedWithItsTemperatureIsOnTheLine) {
  testing::UseSiMassKpaKjK();
  for (const char* name : {"Nitrogen", "R134a", "Propane", "CarbonDioxide", "Methane", "Argon", "Steam_IAPWS",
                           "Isobutane"}) {
    std::unique_ptr<TGeneralEosSubstance> o(
        dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(name))));
    ASSERT_NE(o, nullptr) << name;
    for (int32_t i = 0; i < 40; ++i) {
      const Extended T = o->TCrit * (0.6L + 0.0095L * i);
      if (T < o->TMin) continue;
      for (const Extended x : {0.0L, 1.0L}) {
        const std::array<Extended, 8> saturated = testing::State(*o, kT, T, kX, x);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << name << " " << static_cast<double>(T);
        const std::array<Extended, 8> byVolume = testing::State(*o, kT, T, kV, saturated[kV]);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << name << " " << static_cast<double>(T);
        EXPECT_NEAR(static_cast<double>(byVolume[kX]), static_cast<double>(x), 1e-9)
            << name << " " << static_cast<double>(T) << " x " << static_cast<double>(x);
      }
    }
  }
}

// The phase test of a point solved at a given pressure: where that pressure
// lies off the vapour pressure the point is taken as single-phase without
// refining the saturated densities. Where those densities are refined to
// meet the vapour pressure, it is exactly the state the full test by them
// gives. The (T, P) solver's points at pressures from half to ten times the
// vapour pressure, through the band where the full test still runs and
// just outside it, up to 0.95 TCrit (nearer to TCrit a refinement may not
// settle and leaves the ancillary's density), for fluids of each kind of
// model.
TEST(PhaseTestTest, OffSaturationPointsAreTheStatesOfTheFullTest) {
  testing::UseSiMassKpaKjK();
  for (const char* fluid : {"Nitrogen", "R134a", "Propane", "CarbonDioxide", "Neon", "Methanol", "Isopentane"}) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TGeneralEosSubstance> o(
        dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(fluid))));
    ASSERT_NE(o, nullptr) << fluid;
    for (const Extended fraction : {0.6L, 0.8L, 0.95L}) {
      const Extended T = std::fmax(fraction * o->TCrit, o->TMin + 1);
      const Extended pSat = o->SatPressure(T, 1);
      for (const Extended ratio : {0.5L, 0.999L, 1 - 3e-4L, 1 - 1e-5L, 1 + 1e-5L, 1 + 3e-4L, 1.001L, 2.0L, 10.0L}) {
        const Extended P = ratio * pSat;
        const std::string at = std::string(fluid) + " T " + std::to_string(static_cast<double>(T)) + " P/Psat " +
                               std::to_string(static_cast<double>(ratio));
        CoreState.CalcErrorCode = 0;
        TEosWorkState w;
        SolveStateTP(*o, T, P, w);
        if (CoreState.CalcErrorCode > 0) continue;  // at P = Psat within 1e-7 kPa, or no density
        const Extended tau = o->TCrit / T;
        const Extended delta = o->VCrit / w.v;
        const TEosPoint quick = StateFromTauDeltaAtPressure(*o, tau, delta, P, pSat);
        const TEosPoint full = StateFromTauDelta(*o, tau, delta);
        EXPECT_EQ(quick.P, full.P) << at;
        EXPECT_EQ(quick.v, full.v) << at;
        EXPECT_EQ(quick.u, full.u) << at;
        EXPECT_EQ(quick.h, full.h) << at;
        EXPECT_EQ(quick.s, full.s) << at;
      }
    }
  }
}

// A refined saturated density is kept for the temperatures that recur, and
// a kept one is what a new refinement gives: the same after a repeat, and a
// new one once a constant the refinement reads has changed.
TEST(PhaseTestTest, KeptSaturatedDensitiesAreFreshRefinements) {
  testing::UseSiMassKpaKjK();
  auto make = [] {
    return std::unique_ptr<TGeneralEosSubstance>(
        dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow("Nitrogen"))));
  };
  auto kept = make();
  const Extended liquid = kept->SatLiquidDensity(100);
  const Extended vapour = kept->SatVaporDensity(100);
  EXPECT_EQ(kept->SatLiquidDensity(100), liquid);
  EXPECT_EQ(kept->SatVaporDensity(100), vapour);
  EXPECT_EQ(make()->SatLiquidDensity(100), liquid);
  kept->GasConstant *= 1.001L;
  auto fresh = make();
  fresh->GasConstant *= 1.001L;
  EXPECT_EQ(kept->SatLiquidDensity(100), fresh->SatLiquidDensity(100));
  EXPECT_EQ(kept->SatVaporDensity(100), fresh->SatVaporDensity(100));
  EXPECT_NE(kept->SatVaporDensity(100), vapour);
}

// ---- The root of the density search ---------------------------------------------

// A fitted equation's isotherm at a high pressure can turn over past its
// data: the pressure reaches a maximum beyond the liquid's density and
// falls through the given value again. That second root is no state of the
// fluid (the pressure falls there as the density rises), yet the secant
// search could end on it from its start. The liquid's density, against
// CoolProp 8.0.0 (PropsSI "D" at the same T and P; its equations are
// Lemmon, McLinden and Wagner's for propane and Lemmon and Span's for
// carbon monoxide, ours Younglove and Ely's and McCarty's, so 0.2 % is
// allowed); the search had found 1281 and 1164 kg/m3.
TEST(DensityRootTest, DenseLiquidIsTheRootWhereThePressureRises) {
  testing::UseSiMassKpaKjK();
  struct TCase {
    const char* fluid;
    Extended T, P, rho;
  };
  const TCase cases[] = {
      {"Propane", 369.748L, 100000, 560.8040L},
      {"Propane", 350.453L, 90000, 564.8618L},
      {"CarbonMonoxide", 128.158L, 22500, 673.5659L},
  };
  for (const TCase& c : cases) {
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TGeneralEosSubstance> o(
        dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(c.fluid))));
    ASSERT_NE(o, nullptr) << c.fluid;
    TEosWorkState w;
    SolveStateTP(*o, c.T, c.P, w);
    ASSERT_EQ(CoreState.CalcErrorCode, 0) << c.fluid;
    EXPECT_NEAR(static_cast<double>(1 / w.v), static_cast<double>(c.rho), 2e-3 * static_cast<double>(c.rho))
        << c.fluid << " " << static_cast<double>(c.T);
  }
}

// Every high-accuracy fluid along isobars from 30 % of its highest pressure
// to that pressure (those above the critical one), from its lowest
// temperature to 2.5 TCrit: each density found lies where the pressure
// rises with the density, dP/ddelta = R T/VCrit (1 + 2 delta alphaR_d +
// delta^2 alphaR_dd) > 0, and the density moves by less than 5 % between
// neighbouring temperatures. Before, hydrogen, propane, carbon monoxide
// and helium had states on the falling branch, with jumps of up to 130 %.
// A state where no density is found (helium below its melting temperature)
// is left out.
TEST(DensityRootTest, HighPressureIsobarsStayOnTheRisingBranch) {
  testing::UseSiMassKpaKjK();
  for (const TFluidCatalogRecord& row : PropertiesState.SubstanceCatalog) {
    if (row.Kind != -2) continue;
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(FindSubstanceRow(row.Name)));
    auto* o = dynamic_cast<TGeneralEosSubstance*>(base.get());
    if (o == nullptr) continue;
    for (const Extended share : {1.0L, 0.9L, 0.75L, 0.5L, 0.3L}) {
      const Extended P = share * o->PMax;
      if (P < o->PCrit) continue;
      const Extended tHigh = std::fmin(o->TMax, 2.5L * o->TCrit);
      constexpr int32_t kSteps = 400;
      Extended previous = 0;
      for (int32_t k = 0; k <= kSteps; ++k) {
        const Extended T = o->TMin + (tHigh - o->TMin) * k / kSteps;
        const std::string at = row.Name + " T " + std::to_string(static_cast<double>(T)) + " P " +
                               std::to_string(static_cast<double>(P));
        CoreState.CalcErrorCode = 0;
        TEosWorkState w;
        SolveStateTP(*o, T, P, w);
        if (CoreState.CalcErrorCode > 0) {
          previous = 0;
          continue;
        }
        const Extended tau = o->TCrit / T;
        const Extended delta = o->VCrit / w.v;
        const TEosDerivatives& a = o->Helmholtz(tau, delta);
        EXPECT_GT(1 + 2 * delta * a.aRDelta + delta * delta * a.aRDeltaDelta, 0) << at;
        if (previous > 0) {
          EXPECT_LT(std::fabs(1 / w.v - previous), 0.05L * previous) << at;
        }
        previous = 1 / w.v;
      }
    }
  }
}

// ---- What the check of a (P, h) state evaluates -----------------------------------

// A catalogue fluid seen through a wrapper that counts the evaluations of
// the equation at a point (its derivatives, as the solvers read them).
class TCountingEos final : public TGeneralEosSubstance {
 public:
  explicit TCountingEos(const char* name)
      : inner_(dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(name)))) {
    CatalogRow = inner_->CatalogRow;
    TwoPhaseDewPressure = inner_->TwoPhaseDewPressure;
    GasConstant = inner_->GasConstant;
    TCrit = inner_->TCrit;
    PCrit = inner_->PCrit;
    VCrit = inner_->VCrit;
    MolarMassValue = inner_->MolarMassValue;
    TMin = inner_->TMin;
    TMax = inner_->TMax;
    PMax = inner_->PMax;
  }
  Extended Alpha0(Extended t, Extended d) override { return inner_->Alpha0(t, d); }
  Extended AlphaR(Extended t, Extended d) override { return inner_->AlphaR(t, d); }
  Extended AlphaRDelta(Extended t, Extended d) override { return inner_->AlphaRDelta(t, d); }
  Extended Alpha0Tau(Extended t, Extended d) override { return inner_->Alpha0Tau(t, d); }
  Extended AlphaRTau(Extended t, Extended d) override { return inner_->AlphaRTau(t, d); }
  Extended SatPressure(Extended T, Extended X) override { return inner_->SatPressure(T, X); }
  Extended SatTemperature(Extended P, Extended X) override { return inner_->SatTemperature(P, X); }
  Extended SatLiquidDensity(Extended T) override { return inner_->SatLiquidDensity(T); }
  Extended SatVaporDensity(Extended T) override { return inner_->SatVaporDensity(T); }
  Extended LiquidSearchStart(Extended T, bool& fromAncillary) override {
    return inner_->LiquidSearchStart(T, fromAncillary);
  }
  TEosDerivatives Derivatives(Extended tau, Extended delta) override {
    ++evaluations;
    return inner_->Derivatives(tau, delta);
  }
  Extended HelmholtzAlphaRDelta(Extended t, Extended d) override { return inner_->HelmholtzAlphaRDelta(t, d); }
  bool OwnSaturation() const override { return inner_->OwnSaturation(); }
  TGeneralEosSubstance& Inner() { return *inner_; }
  int evaluations = 0;

 private:
  std::unique_ptr<TGeneralEosSubstance> inner_;
};

// A state found by Newton steps on (tau, delta) is checked by evaluating it
// again from its own T and v. The steps land on points those give back
// exactly, so the check reads the evaluation kept from the last step and
// evaluates nothing new: compressed liquids and vapours from just above
// their saturation temperature to just below TCrit at 0.3 PCrit and 0.6
// PCrit. The state is the one the fluid's own object answers.
TEST(PairCheckEvaluationsTest, NewtonStatesAreCheckedWithoutANewEvaluation) {
  testing::UseSiMassKpaKjK();
  const char* const fluids[] = {"Hydrogen", "Xenon", "Nitrogen", "Ethylene"};
  for (const char* name : fluids) {
    TCountingEos fluid(name);
    for (const Extended pFraction : {0.3L, 0.6L}) {
      const Extended P = pFraction * fluid.PCrit;
      CoreState.CalcErrorCode = 0;
      const Extended tSat = fluid.Inner().SatTemperature(P, 1);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << name;
      for (const Extended T : {0.9L * tSat, 1.02L * tSat, 1.1L * tSat, 0.995L * fluid.TCrit}) {
        const std::string at = std::string(name) + " at " + std::to_string(static_cast<double>(T)) + " K, " +
                               std::to_string(static_cast<double>(P)) + " kPa";
        TEosWorkState given;
        SolveStateTP(fluid.Inner(), T, P, given);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
        TEosWorkState own, counted;
        SolveStatePY(fluid.Inner(), kH, P, given.h, own);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
        SolveStatePY(fluid, kH, P, given.h, counted);
        ASSERT_EQ(CoreState.CalcErrorCode, 0) << at;
        EXPECT_EQ(counted.T, own.T) << at;
        EXPECT_EQ(counted.v, own.v) << at;
        EXPECT_NEAR(static_cast<double>(counted.T), static_cast<double>(T), 1e-6 * static_cast<double>(T)) << at;
        const int solved = fluid.evaluations;
        EXPECT_TRUE(EosStateHasPair(fluid, kP, P, kH, given.h, counted)) << at;
        EXPECT_EQ(fluid.evaluations, solved) << at;
      }
    }
  }
}

}  // namespace
}  // namespace voq::helmholtz_pairs_test
