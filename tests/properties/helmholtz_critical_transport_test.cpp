// Viscosity and conductivity of the high-accuracy fluids through the
// critical region: every state of a grid around (TCrit, PCrit) answers, the
// values are continuous in T and P (across TCrit above PCrit too, where the
// label of a state turns from compressed liquid to supercritical), and they
// stand near the reference correlations.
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

// Gaps in the fluids' own data, not in the critical region: R32's dilute-gas
// fits end at 350 K, 1.3 K under its critical temperature; methanol has no
// gas-side viscosity and no dilute-gas conductivity; isopentane no
// conductivity at all; xenon's liquid conductivity data (173 to 175 K) end
// below the start of its dilute-gas fit (200 K), with nothing to hand over
// to, so its liquid states (below 289.7 K) keep the range error. Those
// states keep their errors.
bool WithoutData(const std::string& fluid, int32_t property, Extended T) {
  if (fluid == "R32") return T > 350;
  if (fluid == "Xenon") return property == kK && T < 289.7L;
  if (fluid == "Methanol") return true;
  return fluid == "Isopentane" && property == kK;
}

struct TGridValue {
  Extended rho = 0, value = 0;
  bool answered = false;
};

// The grid 0.95..1.05 TCrit in steps of 0.005 TCrit by 1.0..2.0 PCrit in
// steps of 0.1 PCrit, for every fluid with transport. Every state answers
// (but for the gaps above), and two neighbouring states differ by no more
// than the change of density explains:
//   |ln(y2/y1)| <= 4 |ln(rho2/rho1)| + 0.03.
// The fluids with their own dense-fluid correlations (argon, carbon dioxide,
// methane, ethane, propane, the butanes, R23, R125, water) stay within
// 4 |ln(rho2/rho1)| alone; the liquid fits' hand-over to the dense-gas side
// below TCrit adds at most 0.022 (helium, whose liquid values stand half
// the dense-gas ones). The pairs that touch the critical point itself are
// left out: there the conductivity of carbon dioxide and water carries its
// critical enhancement, which grows without bound. Before the hand-over 14
// fluids refused states between their liquid fit's end and TCrit, and the
// values jumped across TCrit by up to a factor 3.5 (n-pentane's viscosity;
// oxygen's +56 % where the density falls 0.6 %).
TEST(CriticalRegionTransportTest, GridAnswersAndIsContinuous) {
  testing::UseSiMassKpaKjK();
  constexpr int kTSteps = 21, kPSteps = 11;
  int fluids = 0;
  for (int32_t row = 1; row <= kBuiltinSubstanceCount; ++row) {
    std::unique_ptr<TSubstanceBase> o(CreatePropertyObject(row));
    if (o == nullptr || o->isIdealGas() != 0 || dynamic_cast<TGeneralEosSubstance*>(o.get()) == nullptr) {
      CoreState.CalcErrorCode = 0;
      continue;
    }
    const std::string name = PropertiesState.SubstanceCatalog[size_t(row)].Name;
    SCOPED_TRACE(name);
    CoreState.CalcErrorCode = 0;
    const Extended tCrit = o->T_crit(), pCrit = o->P_crit();
    ASSERT_EQ(CoreState.CalcErrorCode, 0);
    ++fluids;
    for (const int32_t property : {kMu, kK}) {
      std::array<std::array<TGridValue, kPSteps>, kTSteps> grid{};
      for (int i = 0; i < kTSteps; ++i) {
        for (int j = 0; j < kPSteps; ++j) {
          const Extended T = tCrit * (0.95L + 0.005L * i), P = pCrit * (1 + 0.1L * j);
          ClearEosStateCache();
          CoreState.CalcErrorCode = 0;
          TGridValue& g = grid[size_t(i)][size_t(j)];
          g.rho = 1 / Call(*o, kV, kT, T, kP, P);
          ASSERT_EQ(CoreState.CalcErrorCode, 0) << double(T) << " K " << double(P) << " kPa";
          ClearEosStateCache();
          g.value = Call(*o, property, kT, T, kP, P);
          g.answered = CoreState.CalcErrorCode == 0;
          CoreState.CalcErrorCode = 0;
          if (WithoutData(name, property, T)) continue;
          EXPECT_TRUE(g.answered && g.value > 0)
              << (property == kMu ? "viscosity" : "conductivity") << " at " << double(T) << " K " << double(P)
              << " kPa";
        }
      }
      for (int i = 0; i < kTSteps; ++i) {
        for (int j = 0; j < kPSteps; ++j) {
          for (const auto& [di, dj] : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}}) {
            if (i + di >= kTSteps || j + dj >= kPSteps) continue;
            const bool critical = (i == 10 && j == 0) || (i + di == 10 && j + dj == 0);
            const TGridValue& a = grid[size_t(i)][size_t(j)];
            const TGridValue& b = grid[size_t(i + di)][size_t(j + dj)];
            if (critical || !a.answered || !b.answered) continue;
            const Extended change = std::fabs(std::log(b.value / a.value));
            const Extended explained = 4 * std::fabs(std::log(b.rho / a.rho)) + 0.03L;
            EXPECT_LE(double(change), double(explained))
                << (property == kMu ? "viscosity" : "conductivity") << " from " << 0.95 + 0.005 * i << " TCrit, "
                << 1 + 0.1 * j << " PCrit to " << 0.95 + 0.005 * (i + di) << ", " << 1 + 0.1 * (j + dj) << ": "
                << double(a.value) << " to " << double(b.value);
          }
        }
      }
    }
  }
  EXPECT_GE(fluids, 35);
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
// viscosity within 60 % and RC318's within 40 %.
TEST(CriticalRegionTransportTest, NearTheReferenceCorrelations) {
  struct TCase {
    const char* fluid;
    Extended T, P;   // K, kPa
    Extended mu, k;  // Pa-s, W/m-K; k 0: no conductivity data
    double muTolerance = 0.3, kTolerance = 0.3;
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
      {"Isopentane", 446.58L, 5054.4L, 5.777e-5L, 0},
      {"Isopentane", 474.20L, 5054.4L, 3.9428e-5L, 0},
      {"Propylene", 354.60L, 6996.9L, 6.1409e-5L, 0.089762L},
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
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_TRUE(testing::WithinRelative(mu, c.mu, c.muTolerance));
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
