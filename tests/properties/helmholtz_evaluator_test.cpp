// The one-pass evaluations in 8-byte reals that the state solvers use
// (TGeneralEosSubstance::Derivatives) against the model slots in 10-byte
// reals, on a grid of temperatures and densities over liquid, vapour and
// supercritical states of nitrogen, oxygen, helium, ammonia, dry air, neon,
// ethylene, R125, water and carbon dioxide (whose critical-region terms the
// one pass takes analytically, as water's): every
// quantity the solvers
// form from them (the pressure factor, h/RT, s/R, cv/R, the speed-of-sound
// factor) agrees to 1e-12 of itself, or of 1 where it passes near zero.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "properties/fluid_catalog.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_air.h"
#include "properties/helmholtz_ammonia.h"
#include "properties/helmholtz_argon.h"
#include "properties/helmholtz_carbon_dioxide.h"
#include "properties/helmholtz_evaluator.h"
#include "properties/helmholtz_helium.h"
#include "properties/helmholtz_methane_ethane.h"
#include "properties/helmholtz_nitrogen.h"
#include "properties/helmholtz_oxygen.h"
#include "properties/helmholtz_refrigerants.h"
#include "properties/helmholtz_second_group_internal.h"
#include "properties/substance_factory.h"
#include "properties/water_iapws95.h"

namespace voq {
namespace {

// The reduced quantities of one point from the parts.
struct TReduced {
  Extended pressureFactor, enthalpy, entropy, cv, soundFactor;
};

TReduced Reduce(const TEosDerivatives& a, Extended tau, Extended delta) {
  const Extended tauDerivatives = a.a0Tau + a.aRTau;
  const Extended cv = -tau * tau * (a.a0TauTau + a.aRTauTau);
  const Extended num = 1 + delta * a.aRDelta - delta * tau * a.aRDeltaTau;
  return TReduced{1 + delta * a.aRDelta, 1 + tau * tauDerivatives + delta * a.aRDelta,
                  tau * tauDerivatives - a.a0 - a.aR, cv,
                  1 + 2 * delta * a.aRDelta + delta * delta * a.aRDeltaDelta + num * num / cv};
}

void ExpectClose(Extended fast, Extended extended, const std::string& what) {
  const Extended scale = std::fmax(std::fabs(extended), 1);
  EXPECT_LE(std::fabs(fast - extended), 1e-12L * scale) << what << " fast " << static_cast<double>(fast)
                                                        << " extended " << static_cast<double>(extended);
}

// The grid: temperatures in K and densities in kg/m3 from dilute gas to
// the densest liquid of the fluid's range.
struct TGrid {
  const char* name;
  const char* fluid;
  Extended tLow, tHigh, rhoLow, rhoHigh;
  // The fluid's tables (none for water, which sums its own).
  const TIdealGasPart* ideal = nullptr;
  const TResidualPart* residual = nullptr;
};

class EvaluatorGridTest : public ::testing::TestWithParam<TGrid> {};

TEST_P(EvaluatorGridTest, EightByteSumsAgreeWithTenByteSlots) {
  const TGrid& g = GetParam();
  ModelState.DocumentSettings.UnitSystem = 0;
  CoreState.CalcErrorCode = 0;
  std::unique_ptr<TGeneralEosSubstance> o(
      dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(g.fluid))));
  ASSERT_NE(o, nullptr);
  const bool water = std::string(g.fluid) == "Steam_IAPWS";
  for (int i = 0; i <= 12; ++i) {
    const Extended T = g.tLow * std::pow(g.tHigh / g.tLow, i / 12.0L);
    for (int j = 0; j <= 16; ++j) {
      const Extended rho = g.rhoLow * std::pow(g.rhoHigh / g.rhoLow, j / 16.0L);
      const Extended tau = o->TCrit / T;
      const Extended delta = rho * o->VCrit;
      const TEosDerivatives fast = o->Derivatives(tau, delta);
      // The extended reference: the model slots for the values and first
      // derivatives, the same sums in 10-byte reals for the second ones.
      TEosDerivatives ext;
      if (water) {
        const TWaterHelmholtzParts ideal = WaterIdealParts(delta, tau, kWaterPhi | kWaterPhiT | kWaterPhiTT);
        const TWaterHelmholtzParts res = WaterResidualParts(
            delta, tau, kWaterPhi | kWaterPhiD | kWaterPhiDD | kWaterPhiT | kWaterPhiTT | kWaterPhiDT);
        ext = {ideal.phi, ideal.t, ideal.tt, res.phi, res.d, res.t, res.dd, res.tt, res.dt};
      } else {
        ext = EvaluateHelmholtzExtended(*g.ideal, *g.residual, tau, delta);
      }
      const std::string at = std::string(g.fluid) + " T " + std::to_string(static_cast<double>(T)) + " rho " +
                             std::to_string(static_cast<double>(rho));
      ExpectClose(ext.a0, o->Alpha0(tau, delta), at + " slot a0");
      ExpectClose(ext.aRDelta, o->AlphaRDelta(tau, delta), at + " slot aR_delta");
      ExpectClose(ext.a0Tau + ext.aRTau, o->Alpha0Tau(tau, delta) + o->AlphaRTau(tau, delta), at + " slot tau");
      const TReduced f = Reduce(fast, tau, delta);
      const TReduced e = Reduce(ext, tau, delta);
      ExpectClose(f.pressureFactor, e.pressureFactor, at + " P/(rho R T)");
      ExpectClose(f.enthalpy, e.enthalpy, at + " h/(R T)");
      ExpectClose(f.entropy, e.entropy, at + " s/R");
      ExpectClose(f.cv, e.cv, at + " cv/R");
      ExpectClose(f.soundFactor, e.soundFactor, at + " w^2/(R T)");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fluids, EvaluatorGridTest,
                         ::testing::Values(TGrid{"Nitrogen", "Nitrogen", 64, 2000, 1e-3L, 1000,
                                                 &NitrogenIdealGasPart, &NitrogenResidualPart},
                                           // Their second derivatives were central differences of
                                           // the first ones, off by far more than 1e-12.
                                           TGrid{"Oxygen", "Oxygen", 55, 1000, 1e-3L, 1300,
                                                 &OxygenIdealGasPart, &OxygenResidualPart},
                                           TGrid{"Helium", "Helium", 2.5L, 1500, 1e-3L, 200,
                                                 &HeliumIdealGasPart, &HeliumResidualPart},
                                           TGrid{"Ammonia", "Ammonia", 196, 700, 1e-3L, 735,
                                                 &AmmoniaIdealGasPart, &AmmoniaResidualPart},
                                           TGrid{"Air", "Air_ha", 60, 2000, 1e-3L, 950, &AirIdealGasPart,
                                                 &AirResidualPart},
                                           // The second group's plain tables with analytic slots.
                                           TGrid{"Neon", "Neon", 25, 700, 1e-3L, 1250, &NeonIdealGasPart,
                                                 &NeonResidualPart},
                                           TGrid{"Ethylene", "Ethylene", 104, 450, 1e-3L, 670,
                                                 &EthyleneIdealGasPart, &EthyleneResidualPart},
                                           TGrid{"R125", "R125", 173, 440, 1e-3L, 1700, &R125IdealGasPart,
                                                 &R125ResidualPart},
                                           TGrid{"Water", "Steam_IAPWS", 274, 2000, 1e-3L, 1100},
                                           TGrid{"CarbonDioxide", "CarbonDioxide", 217, 1100, 1e-3L, 1250,
                                                 &CarbonDioxideIdealGasPart, &CarbonDioxideResidualPart},
                                           // Around the critical point (304.13 K, 467.6 kg/m3),
                                           // where the critical-region terms count.
                                           TGrid{"CarbonDioxideNearCritical", "CarbonDioxide", 295, 315, 300, 700,
                                                 &CarbonDioxideIdealGasPart, &CarbonDioxideResidualPart}),
                         [](const ::testing::TestParamInfo<TGrid>& info) { return std::string(info.param.name); });


// The density searches read aR_delta alone (HelmholtzAlphaRDelta), summed
// without the ideal part and the other derivatives: it must be the very
// aR_delta of the whole evaluation the other solvers read, bit for bit,
// over dilute to dense states on both sides of the critical point. R152a
// adds real-d terms to its shared tables; the in-object MBWR fluids check
// their fields against their tables.
TEST(EvaluatorDeltaOnlyTest, AlphaRDeltaAloneIsTheEvaluationsOwn) {
  testing::UseSiMassKpaKjK();
  std::vector<std::unique_ptr<TGeneralEosSubstance>> fluids;
  for (const char* name : {"Nitrogen", "Oxygen", "Helium", "Ammonia", "Air_ha", "Argon", "CarbonDioxide", "Methane",
                           "Ethane", "R134a", "R22", "R152a", "Propane", "n-Butane", "Isobutane", "Neon",
                           "Ethylene", "R23", "R125"}) {
    fluids.emplace_back(dynamic_cast<TGeneralEosSubstance*>(CreatePropertyObject(FindSubstanceRow(name))));
    ASSERT_NE(fluids.back(), nullptr) << name;
  }
  fluids.emplace_back(CreateEosR32());
  for (const auto& o : fluids) {
    for (const Extended tau : {0.4L, 0.9L, 1.0L, 1.05L, 2.2L}) {
      for (const Extended delta : {0.0L, 1e-4L, 0.3L, 0.98L, 1.0L, 1.3L, 2.8L}) {
        // (R152a's real-d terms have no value at zero density, either way.)
        const Extended alone = o->HelmholtzAlphaRDelta(tau, delta);
        const Extended whole = o->Derivatives(tau, delta).aRDelta;
        EXPECT_TRUE(alone == whole || (std::isnan(alone) && std::isnan(whole)))
            << o->CatalogRow << " tau " << static_cast<double>(tau) << " delta " << static_cast<double>(delta) << ": "
            << static_cast<double>(alone) << " against " << static_cast<double>(whole);
      }
    }
  }
}

// Zero density, the ideal-gas limit that the state solvers reach on their
// way down a low-pressure isotherm. The fluids between them hold every term
// kind whose derivatives carry 1/delta in a plain form: polynomial and
// exponential terms with d = 1 (nitrogen: only those), Gaussian terms with
// d = 1, 2, 3 (argon), d = 0 (methane, whose residual part keeps
// n tau^t exp(-alpha eps^2 - beta (tau-gamma)^2) at delta = 0) and the
// critical-region terms (carbon dioxide).
struct TZeroDensityFluid {
  const char* name;
  const TIdealGasPart* ideal;
  const TResidualPart* residual;
};

const TZeroDensityFluid kZeroDensityFluids[] = {
    {"Nitrogen", &NitrogenIdealGasPart, &NitrogenResidualPart},
    {"Argon", &ArgonIdealGasPart, &ArgonResidualPart},
    {"Methane", &MethaneIdealGasPart, &MethaneResidualPart},
    {"CarbonDioxide", &CarbonDioxideIdealGasPart, &CarbonDioxideResidualPart},
};

std::array<Extended, 6> ResidualOf(const TEosDerivatives& a) {
  return {a.aR, a.aRDelta, a.aRDeltaDelta, a.aRTau, a.aRTauTau, a.aRDeltaTau};
}
const char* const kResidualNames[6] = {"aR", "aR_delta", "aR_deltadelta", "aR_tau", "aR_tautau", "aR_deltatau"};

// At delta = 0 the one-pass sums are finite and equal the limits, taken
// from the term-by-term sums of helmholtz_terms.cpp (another implementation
// of the same terms, whose value and first derivatives are written without
// 1/delta): the value and first derivatives at delta = 0 themselves, the
// second derivatives as central differences of those first derivatives
// across delta = 0 (every term is smooth there, negative delta included)
// and across tau, extrapolated from steps h and h/2 (Richardson: the h^2
// error terms cancel). aR_delta at delta = 0 is the second virial
// coefficient B rho_c, aR_deltadelta twice the third.
TEST(EvaluatorZeroDensityTest, SumsAtZeroDensityAreTheirLimits) {
  for (const TZeroDensityFluid& f : kZeroDensityFluids) {
    for (const Extended tau : {0.5L, 1.0L, 2.0L}) {
      const TResidualPart& r = *f.residual;
      auto slot = [&](THelmholtzPart part, Extended t, Extended d) { return SumResidualPart(r, part, t, d); };
      // d/dx of part at (tau, 0), x being delta or (byTau) tau.
      auto slope = [&](THelmholtzPart part, bool byTau) {
        auto central = [&](Extended h) {
          return byTau ? (slot(part, tau + h, 0) - slot(part, tau - h, 0)) / (2 * h)
                       : (slot(part, tau, h) - slot(part, tau, -h)) / (2 * h);
        };
        const Extended h = 1e-4L;
        return (4 * central(h / 2) - central(h)) / 3;
      };
      const std::array<Extended, 6> limit = {slot(THelmholtzPart::kValue, tau, 0),
                                             slot(THelmholtzPart::kDDelta, tau, 0),
                                             slope(THelmholtzPart::kDDelta, false),
                                             slot(THelmholtzPart::kDTau, tau, 0),
                                             slope(THelmholtzPart::kDTau, true),
                                             slope(THelmholtzPart::kDTau, false)};
      for (const bool extended : {false, true}) {
        const std::array<Extended, 6> got = ResidualOf(extended ? EvaluateHelmholtzExtended(*f.ideal, r, tau, 0)
                                                                : EvaluateHelmholtz(*f.ideal, r, tau, 0));
        for (size_t k = 0; k < 6; ++k) {
          SCOPED_TRACE(std::string(f.name) + " tau " + std::to_string(static_cast<double>(tau)) + " " +
                       kResidualNames[k] + (extended ? " (10-byte)" : " (8-byte)"));
          ASSERT_TRUE(std::isfinite(got[k]));
          // The extrapolated differences carry h^4 times the fifth derivative.
          const Extended tolerance = (k == 2 || k == 4 || k == 5 ? 1e-9L : 1e-13L) * std::fmax(std::fabs(limit[k]), 1);
          EXPECT_LE(std::fabs(got[k] - limit[k]), tolerance)
              << "got " << static_cast<double>(got[k]) << " limit " << static_cast<double>(limit[k]);
        }
      }
    }
  }
}

// Approaching zero density the sums run into their delta = 0 values: at
// delta = 1e-9 within the slope times delta, at 1e-100 and 1e-300 to the
// rounding. Written with 1/delta the second delta derivative subtracted
// two numbers of about 1/delta^2 and lost every digit here (argon's came out
// as -3.7e71 at 1e-100 in 10-byte reals).
TEST(EvaluatorZeroDensityTest, TinyDensitiesTendToTheZeroDensityValues) {
  struct TCase {
    Extended delta, relative;
  };
  const TCase cases[] = {{1e-9L, 1e-7L}, {1e-100L, 1e-13L}, {1e-300L, 1e-13L}};
  for (const TZeroDensityFluid& f : kZeroDensityFluids) {
    for (const bool extended : {false, true}) {
      auto eval = [&](Extended delta) {
        return ResidualOf(extended ? EvaluateHelmholtzExtended(*f.ideal, *f.residual, 1.2L, delta)
                                   : EvaluateHelmholtz(*f.ideal, *f.residual, 1.2L, delta));
      };
      const std::array<Extended, 6> atZero = eval(0);
      for (const TCase& c : cases) {
        const std::array<Extended, 6> got = eval(c.delta);
        for (size_t k = 0; k < 6; ++k) {
          EXPECT_LE(std::fabs(got[k] - atZero[k]), c.relative * std::fmax(std::fabs(atZero[k]), 1))
              << f.name << " delta " << static_cast<double>(c.delta) << " " << kResidualNames[k]
              << (extended ? " (10-byte)" : " (8-byte)") << ": " << static_cast<double>(got[k]) << " against "
              << static_cast<double>(atZero[k]);
        }
      }
    }
  }
}

}  // namespace
}  // namespace voq
