// Viscosity and conductivity of the high-accuracy fluids through the
// critical region: every state of a grid around (TCrit, PCrit) answers or
// refuses as the fluid's data say, the values are continuous in T and P
// (across TCrit above PCrit too, where the label of a state turns from
// compressed liquid to supercritical, and across the ends of every fit),
// they stand near the reference correlations, and the liquid below the
// last stretch before TCrit keeps its liquid fits' values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "eos_call.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_critical_transport_test {
namespace {

using testing::Call;
using testing::kK;
using testing::kMu;
using testing::kP;
using testing::kT;
using testing::kV;
using testing::kX;

// The step between neighbouring states that their change of density
// explains, at steps of 0.0025 TCrit:
//   |ln(y2/y1)| <= 4 |ln(rho2/rho1)| + kStepAllowance (helium's own below).
// The fluids with their own dense-fluid correlations (argon, carbon
// dioxide, methane, ethane, propane, the butanes, R23, R125, water) stay
// within 4 |ln(rho2/rho1)| alone; a liquid fit's own slope in T and the
// hand-over from the liquid values to the dense-gas side over the last
// 0.05 TCrit before their end take the rest. A value that changes more
// than that jumps: the liquid value taken alone where the dense-gas side
// failed made R32's conductivity fall 33 % from 350 to 350.1 K at 8676 kPa,
// where the density falls 0.1 %.
constexpr Extended kTStep = 0.0025L;
constexpr Extended kStepAllowance = 0.03L;
// Helium's dense-gas values stand 1.4 to 2.1 times its liquid ones at the
// end of its liquid data (5.1 K): handing over from the one to the other in
// 0.05 TCrit takes steps of up to 0.06 in ln y.
constexpr Extended kHeliumStepAllowance = 0.065L;

struct TTransportPoint {
  bool solved = false;  // the state itself
  Extended rho = 0, value = 0;
  int32_t error = 0;
  std::string argument;  // message argument 1 of a refusal
};

TTransportPoint Evaluate(TSubstanceBase& o, int32_t property, int32_t k1, Extended v1, int32_t k2, Extended v2) {
  TTransportPoint p;
  ClearEosStateCache();
  CoreState.CalcErrorCode = 0;
  p.rho = 1 / Call(o, kV, k1, v1, k2, v2);
  p.solved = CoreState.CalcErrorCode == 0;
  ClearEosStateCache();
  CoreState.CalcErrorCode = 0;
  CoreState.MessageArgs[1].clear();
  p.value = Call(o, property, k1, v1, k2, v2);
  p.error = CoreState.CalcErrorCode;
  p.argument = CoreState.MessageArgs[1];
  CoreState.CalcErrorCode = 0;
  return p;
}

const char* PropertyName(int32_t property) { return property == kMu ? "viscosity" : "conductivity"; }

// Two answered neighbours: the step within what the density explains.
void ExpectExplainedStep(const std::string& fluid, const TTransportPoint& a, const TTransportPoint& b,
                         const std::string& where) {
  if (!a.solved || !b.solved || a.error != 0 || b.error != 0) return;
  const Extended change = std::fabs(std::log(b.value / a.value));
  const Extended allowance = fluid == "Helium" ? kHeliumStepAllowance : kStepAllowance;
  const Extended explained = 4 * std::fabs(std::log(b.rho / a.rho)) + allowance;
  EXPECT_LE(double(change), double(explained)) << where << ": " << double(a.value) << " to " << double(b.value)
                                               << ", density " << double(a.rho) << " to " << double(b.rho);
}

// Every high-accuracy fluid (the shared substance object), with its
// critical point.
struct TFluid {
  std::unique_ptr<TSubstanceBase> object;
  std::string name;
  Extended tCrit = 0, pCrit = 0;
};

std::vector<TFluid> HighAccuracyFluids() {
  std::vector<TFluid> fluids;
  for (int32_t row = 1; row <= kBuiltinSubstanceCount; ++row) {
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(row));
    CoreState.CalcErrorCode = 0;
    if (o == nullptr || o->isIdealGas() != 0 || dynamic_cast<TGeneralEosSubstance*>(o.get()) == nullptr) continue;
    TFluid f;
    f.name = PropertiesState.SubstanceCatalog[size_t(row)].Name;
    f.tCrit = o->T_crit();
    f.pCrit = o->P_crit();
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << f.name;
    f.object = std::move(o);
    fluids.push_back(std::move(f));
  }
  return fluids;
}

// What the fluids' data leave unanswered in the critical region: error and
// message argument 1 of a state at T, or error 0 where it answers. R32's
// dilute-gas fits end at 350 K, 1.3 K under its critical temperature, and
// so does its dense-gas side on both sides of TCrit; the liquid fits of
// xenon (173 to 175 K), of isopentane's and propylene's viscosity (to 300 and
// 325 K) and of methanol's conductivity (to 350 K) end far below TCrit and
// hand nothing over, so their liquid states keep the fit's range error;
// methanol has no gas-side viscosity and no dilute-gas conductivity,
// isopentane no conductivity at all.
struct TRefusal {
  int32_t error = 0;
  std::string argument;
};

TRefusal ExpectedRefusal(const std::string& fluid, int32_t property, Extended T, Extended tCrit) {
  const bool liquid = T < tCrit;
  const std::string name = property == kMu ? "Viscosity" : "Conductivity";
  if (fluid == "R32" && T > 350) return {kMsgTemperatureRange, "190 < T [K] < 350"};
  if (fluid == "Methanol") {
    if (!liquid) return {kMsgDataNotAvailableAtState, name};
    if (property == kK) return {kMsgTemperatureRange, "290 < T [K] < 350"};
  }
  if (fluid == "Isopentane") {
    if (property == kK) return {liquid ? kMsgSubstanceDataUnavailable : kMsgDataNotAvailableAtState, name};
    if (liquid) return {kMsgTemperatureRange, "200 < T [K] < 300"};
  }
  if (fluid == "Propylene" && property == kMu && liquid) return {kMsgTemperatureRange, "100 < T [K] < 325"};
  if (fluid == "Xenon" && liquid) return {kMsgTemperatureRange, "173 < T [K] < 175"};
  return {};
}

// The grid 0.95..1.05 TCrit in steps of 0.0025 TCrit by 1.0..2.0 PCrit in
// steps of 0.1 PCrit, for every fluid with transport: every state answers,
// or refuses as its data say (above), and neighbouring states differ by no
// more than the change of density explains (kStepAllowance). The pairs that
// touch the critical point itself are left out: there the conductivity of
// carbon dioxide and water carries its critical enhancement, which grows
// without bound. A grid twice as coarse stepped over R32's fall at 350 K.
TEST(CriticalRegionTransportTest, GridAnswersAndIsContinuous) {
  testing::UseSiMassKpaKjK();
  constexpr int kTSteps = 41, kPSteps = 11, kCritical = 20;
  std::vector<TFluid> fluids = HighAccuracyFluids();
  EXPECT_GE(fluids.size(), 35u);
  for (TFluid& f : fluids) {
    SCOPED_TRACE(f.name);
    for (const int32_t property : {kMu, kK}) {
      // Each point's members carry their own initialisers; clang 14 crashes on
      // value-initialising (`grid{}`) an array this large of them.
      std::array<std::array<TTransportPoint, kPSteps>, kTSteps> grid;
      for (int i = 0; i < kTSteps; ++i) {
        for (int j = 0; j < kPSteps; ++j) {
          const Extended T = f.tCrit * (0.95L + kTStep * i), P = f.pCrit * (1 + 0.1L * j);
          TTransportPoint& g = grid[size_t(i)][size_t(j)];
          g = Evaluate(*f.object, property, kT, T, kP, P);
          ASSERT_TRUE(g.solved) << double(T) << " K " << double(P) << " kPa";
          const TRefusal want = ExpectedRefusal(f.name, property, T, f.tCrit);
          EXPECT_EQ(g.error, want.error)
              << PropertyName(property) << " at " << double(T) << " K " << double(P) << " kPa";
          if (want.error != 0) {
            EXPECT_EQ(g.argument, want.argument) << double(T) << " K";
          } else {
            EXPECT_GT(g.value, 0) << double(T) << " K " << double(P) << " kPa";
          }
        }
      }
      for (int i = 0; i < kTSteps; ++i) {
        for (int j = 0; j < kPSteps; ++j) {
          for (const auto& [di, dj] : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}}) {
            if (i + di >= kTSteps || j + dj >= kPSteps) continue;
            if ((i == kCritical && j == 0) || (i + di == kCritical && j + dj == 0)) continue;
            ExpectExplainedStep(f.name, grid[size_t(i)][size_t(j)], grid[size_t(i + di)][size_t(j + dj)],
                                std::string(PropertyName(property)) + " from " +
                                    std::to_string(0.95 + double(kTStep) * i) + " TCrit, " +
                                    std::to_string(1 + 0.1 * j) + " PCrit to " +
                                    std::to_string(0.95 + double(kTStep) * (i + di)) + ", " +
                                    std::to_string(1 + 0.1 * (j + dj)));
          }
        }
      }
    }
  }
  ClearEosStateCache();
}

// The ends of every fit's range: the liquid fits' (the general family's),
// the dilute-gas fits' that the gas and dense-gas side use, and the hand-
// over's end where n-pentane's viscosity cubic turns negative. Across each
// end, in steps of 0.0025 TCrit, on the saturated liquid and vapour and on
// isobars from 0.01 to 5 PCrit: two answered neighbours differ by no more
// than the density explains, and a state beyond an end either answers on
// or refuses with a range or reach error (137, 140, 141) or for want of
// data (142, 215), never with a value that jumps.
TEST(CriticalRegionTransportTest, StepsAcrossTheEndsOfEveryFit) {
  testing::UseSiMassKpaKjK();
  std::vector<TFluid> fluids = HighAccuracyFluids();
  int ends = 0;
  for (TFluid& f : fluids) {
    SCOPED_TRACE(f.name);
    auto* eos = dynamic_cast<TGeneralEosSubstance*>(f.object.get());
    const TTransportConstantsA* c = nullptr;
    bool liquidFits = false;
    if (auto* a = dynamic_cast<TGeneralEosFamilyA*>(eos)) {
      c = &a->Transport;
      liquidFits = true;
    } else if (auto* b = dynamic_cast<TGeneralEosFamilyB*>(eos)) {
      c = &b->Transport;
    }
    if (c == nullptr) continue;
    std::vector<std::pair<int32_t, Extended>> fitEnds;
    auto add = [&](int32_t property, Extended lo, Extended hi) {
      if (lo < 0) return;
      fitEnds.emplace_back(property, lo);
      fitEnds.emplace_back(property, hi);
    };
    add(kMu, c->ViscDiluteTMin, c->ViscDiluteTMax);
    add(kK, c->CondDiluteTMin, c->CondDiluteTMax);
    if (liquidFits) {
      add(kMu, c->ViscLiquidTMin, c->ViscLiquidTMax);
      add(kK, c->CondLiquidTMin, c->CondLiquidTMax);
    }
    if (f.name == "n-pentane") fitEnds.emplace_back(kMu, 463.4718L);
    const Extended dT = kTStep * f.tCrit;
    for (const auto& [property, end] : fitEnds) {
      if (end - 3 * dT < eos->TMin || end + 3 * dT > eos->TMax) continue;
      ++ends;
      // Lines of state: (T, x = 0), (T, x = 1), then isobars.
      const Extended isobars[] = {0.01L, 0.1L, 0.5L, 1, 1.5L, 2, 5};
      for (int line = -2; line < 7; ++line) {
        const Extended P = line < 0 ? 0 : isobars[line] * f.pCrit;
        if (P > eos->PMax) continue;
        TTransportPoint previous;
        for (int k = -3; k <= 3; ++k) {
          const Extended T = end + k * dT;
          TTransportPoint p = line < 0 ? Evaluate(*f.object, property, kT, T, kX, line + 2)
                                       : Evaluate(*f.object, property, kT, T, kP, P);
          if (!p.solved) {
            previous = p;
            continue;
          }
          if (p.error != 0) {
            EXPECT_TRUE(p.error == kMsgTemperatureRange || p.error == kMsgPressureRange ||
                        p.error == kMsgConductivityPressureRange || p.error == kMsgDataNotAvailableAtState ||
                        p.error == kMsgSubstanceDataUnavailable)
                << PropertyName(property) << " error " << p.error << " at " << double(T) << " K, line " << line;
          }
          if (k > -3) {
            ExpectExplainedStep(f.name, previous, p,
                                std::string(PropertyName(property)) + " across the end " +
                                    std::to_string(double(end)) + " K to " + std::to_string(double(T)) +
                                    " K, line " + std::to_string(line));
          }
          previous = p;
        }
      }
    }
  }
  EXPECT_GE(ends, 60);
  ClearEosStateCache();
}

// Below the last stretch before TCrit the liquid side is the liquid values
// alone, as it was before the hand-over: for every fluid of the general and
// the refrigerant family, liquid states from the bottom of each liquid fit's
// range (or of the equation of state) up to 0.9 TCrit, saturated and
// compressed from 0.5 to 5 PCrit, give the liquid fit's value, or the
// hard-sphere curve's at the state's volume, to 1e-12; beyond a fit's end
// below 0.9 TCrit (propylene's viscosity from 325 K) they keep the fit's own
// range error. Before, the hand-over reached a tenth of TCrit below a fit's
// end and moved such states away from the reference (RC318's conductivity
// at 0.888 TCrit, propylene's and the air's viscosity at 0.88 TCrit).
TEST(CriticalRegionTransportTest, LiquidBelowTheLastStretchIsTheFitAlone) {
  testing::UseSiMassKpaKjK();
  std::vector<TFluid> fluids = HighAccuracyFluids();
  int checked = 0;
  for (TFluid& f : fluids) {
    SCOPED_TRACE(f.name);
    auto* eos = dynamic_cast<TGeneralEosSubstance*>(f.object.get());
    auto* a = dynamic_cast<TGeneralEosFamilyA*>(eos);
    auto* b = dynamic_cast<TGeneralEosFamilyB*>(eos);
    if (a == nullptr && b == nullptr) continue;
    for (const int32_t property : {kMu, kK}) {
      Extended lo = eos->TMin;
      if (a != nullptr) {
        const Extended fitMin = property == kMu ? a->Transport.ViscLiquidTMin : a->Transport.CondLiquidTMin;
        if (fitMin < 0) continue;
        lo = std::max(lo, fitMin);
      }
      // Just inside the bottom: a state solved at a fit's lower limit can
      // come back a rounding under it.
      lo *= 1 + 1e-9L;
      const Extended hi = 0.9L * f.tCrit;
      for (int n = 0; n <= 24; ++n) {
        const Extended T = lo + (hi - lo) * n / 24;
        for (const Extended p : {0.0L, 0.5L, 1.0L, 2.0L, 5.0L}) {
          const Extended P = p * f.pCrit;
          if (P > eos->PMax) continue;
          ClearEosStateCache();
          CoreState.CalcErrorCode = 0;
          const Extended x = p == 0 ? 0 : Call(*eos, kX, kT, T, kP, P);
          if (CoreState.CalcErrorCode != 0 || x >= 0.99L) continue;
          const Extended v = p == 0 ? Call(*eos, kV, kT, T, kX, 0) : Call(*eos, kV, kT, T, kP, P);
          ASSERT_EQ(CoreState.CalcErrorCode, 0) << double(T) << " K " << double(P) << " kPa";
          // The liquid value alone, as the liquid side took it before.
          CoreState.MessageArgs[1].clear();
          Extended want = 0;
          if (a != nullptr) {
            want = property == kMu ? a->LiquidViscosityA(T) : a->LiquidConductivityA(T);
          } else {
            want = property == kMu ? b->HardSphereViscosity(T, v) : b->HardSphereConductivity(T, v);
          }
          PropertyFromInternalUnits(property == kMu ? 9 : 10, want);
          const int32_t wantError = CoreState.CalcErrorCode;
          const std::string wantArgument = CoreState.MessageArgs[1];
          const TTransportPoint got = p == 0 ? Evaluate(*eos, property, kT, T, kX, 0)
                                             : Evaluate(*eos, property, kT, T, kP, P);
          const std::string where = std::string(PropertyName(property)) + " at " + std::to_string(double(T)) +
                                    " K, " + std::to_string(double(P)) + " kPa";
          EXPECT_EQ(got.error, wantError) << where;
          if (wantError != 0) {
            EXPECT_EQ(got.argument, wantArgument) << where;
          } else {
            EXPECT_NEAR(double(got.value / want), 1, 1e-12) << where;
            ++checked;
          }
        }
      }
    }
  }
  EXPECT_GE(checked, 2000);
  ClearEosStateCache();
}

// Liquid states just below the last stretch that the liquid fits describe
// well, against CoolProp 8.0 (HEOS and the fluids' reference correlations)
// as measured outside the project for the report of this fault: the values
// before the hand-over stood 4.9 %, 3.6 % and 1.0 % from it, and the
// hand-over had moved them 19 %, 11.3 % and 7.0 % away (RC318's conductivity
// 4.26e-2, propylene's viscosity 6.69e-5, the air's 5.73e-5). Helium's
// saturated liquid at 0.95 TCrit lies in the last stretch of its liquid
// data (which end at 5.1 K, 0.98 TCrit): CoolProp's 1.90e-2 W/m-K, the
// liquid table's +13 %, the dense-gas side's about +110 %; the hand-over
// over the last tenth of TCrit gave +89 %, over the last 0.05 TCrit it
// gives +43 %.
TEST(CriticalRegionTransportTest, LiquidFitsKeepTheirAgreementBelowTheLastStretch) {
  struct TCase {
    const char* fluid;
    int32_t property;
    Extended tReduced, pReduced;  // pReduced 0: saturated liquid
    Extended reference;           // Pa-s or W/m-K
    double tolerance;
  };
  const TCase cases[] = {
      {"RC318", kK, 0.888L, 0.5L, 5.25e-2L, 0.06},   {"Propylene", kMu, 0.882L, 0.49L, 7.54e-5L, 0.05},
      {"Air_ha", kMu, 0.886L, 0.5L, 5.35e-5L, 0.02}, {"Helium", kK, 0.95L, 0, 1.90e-2L, 0.45},
  };
  testing::UseSiMassKpaKjK();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fluid);
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow(c.fluid)));
    ASSERT_NE(o, nullptr);
    const Extended T = c.tReduced * o->T_crit(), P = c.pReduced * o->P_crit();
    const TTransportPoint got = c.pReduced == 0 ? Evaluate(*o, c.property, kT, T, kX, 0)
                                                : Evaluate(*o, c.property, kT, T, kP, P);
    EXPECT_EQ(got.error, 0);
    EXPECT_TRUE(testing::WithinRelative(got.value, c.reference, c.tolerance));
  }
  ClearEosStateCache();
}

// R32's dilute-gas fits end at 350 K, 1.3 K under its critical
// temperature, and with them its dense-gas side. Its liquid side completes
// the hand-over to the dense-gas side by 350 K, and above 350 K both sides
// refuse with the fits' range, at every pressure from PCrit to 2 PCrit.
// Before, the liquid side fell back on the hard-sphere values alone there:
// at 8676 kPa the conductivity fell from 0.12775 W/m-K at 350 K to 0.08601
// at 350.1 K (-33 %) and the viscosity rose from 6.156e-5 to 6.858e-5 Pa-s
// (+11 %), where the density falls 0.1 % (CoolProp 8.0: both -0.1 %).
TEST(CriticalRegionTransportTest, R32RefusesAboveItsDiluteGasFitsOnBothSides) {
  testing::UseSiMassKpaKjK();
  std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow("R32")));
  ASSERT_NE(o, nullptr);
  const Extended pCrit = o->P_crit();
  for (int j = 0; j <= 10; ++j) {
    const Extended P = pCrit * (1 + 0.1L * j);
    SCOPED_TRACE(std::to_string(double(P)) + " kPa");
    for (const int32_t property : {kMu, kK}) {
      const TTransportPoint below = Evaluate(*o, property, kT, 349.9L, kP, P);
      const TTransportPoint end = Evaluate(*o, property, kT, 350, kP, P);
      EXPECT_EQ(below.error, 0);
      EXPECT_EQ(end.error, 0);
      ExpectExplainedStep("R32", below, end, PropertyName(property));
      for (const Extended T : {350.1L, 351.0L, 352.0L}) {
        const TTransportPoint beyond = Evaluate(*o, property, kT, T, kP, P);
        EXPECT_EQ(beyond.error, kMsgTemperatureRange) << double(T) << " K";
        EXPECT_EQ(beyond.argument, "190 < T [K] < 350") << double(T) << " K";
      }
    }
  }
  ClearEosStateCache();
}

// Near the critical point on both sides of TCrit at 1.5 PCrit (0.97 and 1.03
// TCrit of each fluid; R32's second state at 349 K, inside its gas-side
// fits), against CoolProp 8.0.0, HEOS, computed outside the project with
// PropsSI("V"/"L", "T", T, "P", P, fluid) and the fluids' reference
// correlations. The generalized correlations here (liquid fits in T alone,
// the hard-sphere and the Stiel-Thodos dense-gas curves) carry no critical
// enhancement and stand within 30 % of them as a rule; helium, a quantum
// fluid, within 60 % (viscosity) and 125 % (conductivity); n-pentane's
// viscosity within 60 % and RC318's within 40 %. Isopentane's and
// propylene's liquid viscosity fits end at 300 and 325 K, far below TCrit:
// their liquid states at 0.97 TCrit give the fit's range error.
TEST(CriticalRegionTransportTest, NearTheReferenceCorrelations) {
  struct TCase {
    const char* fluid;
    Extended T, P;   // K, kPa
    Extended mu, k;  // Pa-s, W/m-K; k 0: no conductivity data
    double muTolerance = 0.3, kTolerance = 0.3;
    const char* muRefused = nullptr;  // the viscosity fit's range of error 137
  };
  const TCase cases[] = {
      {"R123", 443.13L, 5502.0L, 1.0544e-4L, 0.046648L},
      {"R123", 470.54L, 5502.0L, 6.9874e-5L, 0.040414L},
      {"Nitrogen", 122.41L, 5096.7L, 4.4419e-5L, 0.067318L},
      {"Nitrogen", 129.98L, 5096.7L, 3.1478e-5L, 0.053276L},
      {"Oxygen", 149.94L, 7564.5L, 5.5807e-5L, 0.074062L},
      {"Oxygen", 159.22L, 7564.5L, 4.0969e-5L, 0.060533L},
      {"Helium", 5.04L, 341.2L, 3.1886e-6L, 0.020576L, 0.6, 1.25},
      {"Helium", 5.35L, 341.2L, 2.9376e-6L, 0.020421L, 0.6, 1.25},
      {"n-pentane", 455.60L, 5046.0L, 3.7446e-5L, 0.075981L, 0.6},
      {"n-pentane", 483.78L, 5046.0L, 2.1859e-5L, 0.076041L, 0.6},
      {"R32", 340.72L, 8676.0L, 7.5229e-5L, 0.10624L, 0.3, 0.35},
      {"R32", 349.00L, 8676.0L, 6.6684e-5L, 0.098494L, 0.3, 0.35},
      {"R134a", 362.95L, 6088.5L, 9.431e-5L, 0.059067L},
      {"R134a", 385.41L, 6088.5L, 5.8471e-5L, 0.048828L},
      {"Ammonia", 393.24L, 16999.5L, 6.0304e-5L, 0.27872L},
      {"Ammonia", 417.56L, 16999.5L, 4.3035e-5L, 0.21647L},
      {"R22", 358.20L, 7482.8L, 7.2662e-5L, 0.06361L},
      {"R22", 380.36L, 7482.8L, 5.1879e-5L, 0.051824L},
      {"R152a", 374.82L, 6779.7L, 7.5312e-5L, 0.075024L},
      {"R152a", 398.00L, 6779.7L, 5.2038e-5L, 0.065003L},
      {"Isopentane", 446.58L, 5054.4L, 5.777e-5L, 0, 0.3, 0.3, "200 < T [K] < 300"},
      {"Isopentane", 474.20L, 5054.4L, 3.9428e-5L, 0},
      {"Propylene", 354.60L, 6996.9L, 6.1409e-5L, 0.089762L, 0.3, 0.3, "100 < T [K] < 325"},
      {"Propylene", 376.54L, 6996.9L, 4.3771e-5L, 0.077267L},
      {"RC318", 376.73L, 4166.2L, 1.2965e-4L, 0.046737L, 0.4},
      {"RC318", 400.03L, 4166.2L, 7.4316e-5L, 0.040479L, 0.4},
      {"Hydrogen", 32.19L, 1972.8L, 6.6065e-6L, 0.097034L},
      {"Hydrogen", 34.19L, 1972.8L, 5.3579e-6L, 0.090029L},
      {"n-Hexane", 492.61L, 4587.0L, 6.3993e-5L, 0.081119L},
      {"n-Hexane", 523.09L, 4587.0L, 4.2499e-5L, 0.075601L},
      {"Air_ha", 128.56L, 5679.0L, 4.5275e-5L, 0.06739L},
      {"Air_ha", 136.51L, 5679.0L, 3.2357e-5L, 0.054752L},
  };
  testing::UseSiMassKpaKjK();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " at " + std::to_string(double(c.T)) + " K");
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow(c.fluid)));
    ASSERT_NE(o, nullptr);
    ClearEosStateCache();
    CoreState.CalcErrorCode = 0;
    const Extended mu = Call(*o, kMu, kT, c.T, kP, c.P);
    if (c.muRefused != nullptr) {
      EXPECT_EQ(CoreState.CalcErrorCode, kMsgTemperatureRange);
      EXPECT_EQ(CoreState.MessageArgs[1], c.muRefused);
    } else {
      EXPECT_EQ(CoreState.CalcErrorCode, 0);
      EXPECT_TRUE(testing::WithinRelative(mu, c.mu, c.muTolerance));
    }
    if (c.k == 0) continue;
    ClearEosStateCache();
    CoreState.CalcErrorCode = 0;
    const Extended k = Call(*o, kK, kT, c.T, kP, c.P);
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_TRUE(testing::WithinRelative(k, c.k, c.kTolerance));
  }
  CoreState.CalcErrorCode = 0;
  ClearEosStateCache();
}

// The reproductions: nitrogen at 0.995 TCrit and 1.5 PCrit, past the end of
// its liquid fits (65 to 125 K), answered with error 137; oxygen's
// viscosity and conductivity rose 56 % and 55 % from 154.43 to 154.74 K at
// 7564.5 kPa, where the density falls 0.6 %. CoolProp 8.0.0, HEOS, computed
// outside the project with PropsSI: nitrogen 3.9294e-5 Pa-s and 0.061446
// W/m-K; oxygen 4.8874e-5 and 4.8385e-5 Pa-s (-1.0 %), 0.067687 and
// 0.067238 W/m-K (-0.7 %). The values stand within 15 % of those, and
// across TCrit they change by no more than 2 %.
TEST(CriticalRegionTransportTest, NitrogenAndOxygenJustBelowTheCriticalTemperature) {
  testing::UseSiMassKpaKjK();
  auto value = [](const char* fluid, int32_t property, Extended T, Extended P) {
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(FindSubstanceRow(fluid)));
    ClearEosStateCache();
    CoreState.CalcErrorCode = 0;
    const Extended y = Call(*o, property, kT, T, kP, P);
    EXPECT_EQ(CoreState.CalcErrorCode, 0) << fluid << " " << double(T) << " K";
    CoreState.CalcErrorCode = 0;
    return y;
  };
  EXPECT_TRUE(testing::WithinRelative(value("Nitrogen", kMu, 125.56L, 5087), 3.9294e-5L, 0.15));
  EXPECT_TRUE(testing::WithinRelative(value("Nitrogen", kK, 125.56L, 5087), 0.061446L, 0.15));
  const Extended mu1 = value("Oxygen", kMu, 154.43L, 7564.5L), mu2 = value("Oxygen", kMu, 154.74L, 7564.5L);
  const Extended k1 = value("Oxygen", kK, 154.43L, 7564.5L), k2 = value("Oxygen", kK, 154.74L, 7564.5L);
  EXPECT_TRUE(testing::WithinRelative(mu1, 4.8874e-5L, 0.15));
  EXPECT_TRUE(testing::WithinRelative(mu2, 4.8385e-5L, 0.15));
  EXPECT_TRUE(testing::WithinRelative(k1, 0.067687L, 0.15));
  EXPECT_TRUE(testing::WithinRelative(k2, 0.067238L, 0.15));
  EXPECT_NEAR(double(mu2 / mu1), 1, 0.02);
  EXPECT_NEAR(double(k2 / k1), 1, 0.02);
  ClearEosStateCache();
}

}  // namespace
}  // namespace voq::helmholtz_critical_transport_test
