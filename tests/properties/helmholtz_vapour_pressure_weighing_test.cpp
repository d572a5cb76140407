// The vapour pressure of the high-accuracy fluids whose saturation is
// ancillary: below 0.90 TCrit the ancillary equation's, how far that lies
// from the fluid's own equation (the pressure where its two phases have
// equal Gibbs energies), and the weighing from 0.90 to 0.95 TCrit whose
// slope must go on without a step into the ancillary's below and the
// equation's above.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/calc_state.h"
#include "eos_call.h"
#include "model/substance_base.h"
#include "properties/fluid_catalog_types.h"
#include "properties/helmholtz_eos.h"
#include "properties/helmholtz_state.h"
#include "properties/properties_state.h"
#include "properties/substance_factory.h"

namespace voq::helmholtz_vapour_pressure_weighing_test {
namespace {

// Every high-accuracy fluid whose vapour pressure is weighed with its
// equation's (not water, with its own saturation equations, nor air, a
// mixture), by catalog row.
template <typename Visit>
int EachWeighedFluid(Visit&& visit) {
  testing::UseSiMassKpaKjK();
  int fluids = 0;
  for (int32_t row = 1; row <= PropertiesState.SubstanceCount; ++row) {
    const TFluidCatalogRecord* entry = &PropertiesState.SubstanceCatalog[static_cast<size_t>(row)];
    if (entry->Kind != -2) continue;
    CoreState.CalcErrorCode = 0;
    std::unique_ptr<TSubstanceBase> base(CreatePropertyObject(row));
    auto* o = dynamic_cast<TGeneralEosSubstance*>(base.get());
    if (o == nullptr || !SaturationPressureWeighed(*o, 0.92L * o->TCrit)) continue;
    ++fluids;
    visit(*o, std::string(entry->Name));
  }
  return fluids;
}

// The density on the branch of `rho` where the isotherm T has pressure P,
// by Newton's method: P = rho R T (1 + delta aR_delta),
// dP/drho = R T (1 + 2 delta aR_delta + delta^2 aR_deltadelta).
Extended DensityAtPressure(TGeneralEosSubstance& o, Extended T, Extended P, Extended rho, bool& ok) {
  const Extended tau = o.TCrit / T;
  const Extended rt = o.R() * T;
  ok = false;
  for (int n = 0; n < 60 && std::isfinite(rho) && rho > 0; ++n) {
    const Extended delta = rho * o.VCrit;
    const TEosDerivatives& a = o.Helmholtz(tau, delta);
    const Extended step = (rho * rt * (1 + delta * a.aRDelta) - P) /
                          (rt * (1 + 2 * delta * a.aRDelta + delta * delta * a.aRDeltaDelta));
    rho -= step;
    if (std::fabs(step) < 1e-14L * rho) {
      ok = true;
      break;
    }
  }
  return rho;
}

// The equation's own vapour pressure at T: the pressure where the two
// branches' Gibbs energies g = h - T s are equal. From the ancillary's
// pressure and saturated densities, each step moves P by
// -(g_v - g_l)/(v_v - v_l), as dg/dP = v at constant T (Newton's method
// on the difference); the densities are the branches' roots at each P.
Extended EquilibriumPressure(TGeneralEosSubstance& o, Extended T, bool& ok) {
  const Extended tau = o.TCrit / T;
  Extended P = o.SatPressure(T, 1);
  Extended rhoL = o.SatLiquidDensity(T), rhoV = o.SatVaporDensity(T);
  ok = false;
  for (int n = 0; n < 40; ++n) {
    bool okL = false, okV = false;
    rhoL = DensityAtPressure(o, T, P, rhoL, okL);
    rhoV = DensityAtPressure(o, T, P, rhoV, okV);
    if (!okL || !okV || !(rhoL > rhoV * (1 + 1e-6L))) return P;
    const TEosEnergies l = EnergiesFromHelmholtz(o, tau, rhoL * o.VCrit, T, P);
    const TEosEnergies v = EnergiesFromHelmholtz(o, tau, rhoV * o.VCrit, T, P);
    const Extended step = ((v.h - T * v.s) - (l.h - T * l.s)) / (1 / rhoV - 1 / rhoL);
    P -= step;
    if (!(P > 0)) return P;
    if (std::fabs(step) < 1e-13L * P) {
      ok = true;
      break;
    }
  }
  return P;
}

// Below 0.90 TCrit the vapour pressure is the ancillary equation's; the
// README's limits give each fluid's largest departure from its equation's
// own, max |P_anc/P_eq - 1| from 0.5 TCrit (or the lowest temperature
// above it) to 0.90 TCrit, on 81 temperatures; measured here, each bound
// the figure rounded up. The equilibrium above meets the program's own
// phase equilibrium at 0.92 TCrit within 1E-9, the two found apart.
struct TDeparture {
  const char* fluid;
  double bound;
};
const TDeparture kDepartures[] = {
    {"R123", 0.011}, {"Nitrogen", 0.00055}, {"CarbonDioxide", 3.8e-05}, {"Oxygen", 4.6e-05}, {"Helium", 0.021},
    {"Ethylene", 0.00044}, {"n-pentane", 0.015}, {"R134a", 0.0079}, {"Ethane", 0.0006}, {"R23", 0.0041},
    {"Ammonia", 0.00051}, {"Methane", 6.4e-05}, {"Propane", 0.0035}, {"Isobutane", 0.0094}, {"n-Butane", 0.0015},
    {"Neon", 0.0063}, {"R22", 0.0087}, {"R152a", 0.00032}, {"Argon", 5.7e-05}, {"Isopentane", 0.054},
    {"Propylene", 0.00098}, {"RC318", 0.00054}, {"Methanol", 0.029}, {"Hydrogen", 0.033},
    {"CarbonMonoxide", 0.00035}, {"n-Hexane", 0.00028}, {"R125", 0.0082}, {"Xenon", 0.013},
};

TEST(HelmholtzVapourPressureWeighing, AncillaryDepartureBelowTheWeighedStretch) {
  int listed = 0;
  EachWeighedFluid([&](TGeneralEosSubstance& o, const std::string& fluid) {
    bool ok = false;
    CoreState.CalcErrorCode = 0;
    const Extended check = EquilibriumPressure(o, 0.92L * o.TCrit, ok);
    ASSERT_TRUE(ok) << fluid;
    EXPECT_NEAR(static_cast<double>(check / EquationPhaseEquilibrium(o, 0.92L * o.TCrit).P), 1, 1e-9) << fluid;
    const Extended from = std::fmax(0.5L, o.TMin / o.TCrit);
    Extended worst = 0, at = 0;
    for (int k = 0; k <= 80; ++k) {
      const Extended reduced = from + (kEquilibriumFrom - from) * k / 80;
      const Extended T = reduced * o.TCrit;
      CoreState.CalcErrorCode = 0;
      const Extended p = EquilibriumPressure(o, T, ok);
      ASSERT_TRUE(ok && CoreState.CalcErrorCode == 0) << fluid << " at " << static_cast<double>(reduced);
      const Extended d = std::fabs(o.SatPressure(T, 1) / p - 1);
      if (d > worst) {
        worst = d;
        at = reduced;
      }
    }
    std::printf("%-16s departure %.3e at %.3f TCrit (from %.3f)\n", fluid.c_str(), static_cast<double>(worst),
                static_cast<double>(at), static_cast<double>(from));
    for (const TDeparture& d : kDepartures) {
      if (fluid != d.fluid) continue;
      ++listed;
      EXPECT_LE(static_cast<double>(worst), d.bound) << fluid;
      // The figure is the measured one rounded up, not a loose ceiling.
      EXPECT_GE(static_cast<double>(worst), 0.5 * d.bound) << fluid;
    }
  });
  EXPECT_EQ(listed, static_cast<int>(sizeof kDepartures / sizeof kDepartures[0]));
}

// One-sided difference quotients of the vapour pressure at T, over a step
// of 1e-5 TCrit. Each lies off the slope at T by about half the step times
// the curvature: relative to the slope, h P''/(2 P'), and d ln P'/dT is
// below 20/TCrit from 0.5 to 0.95 TCrit for these fluids (a vapour
// pressure steeper than any of them, ln P = 7 (1 - TCrit/T), gives 14 at
// 0.90 TCrit): the two quotients part by at most 2E-4 of the slope. The
// smooth step's own share of the quotient above 0.90 TCrit, 3 (h/0.05
// TCrit)^2 times the gap over h, is 1.2E-2 of the gap's share of P over
// the slope's share, below 1E-5 for a gap of 5 %. The equilibrium's
// pressure settles to 1E-12 of itself, 1E-7 of the quotient. Where the
// weight was linear in T, the slope stepped by the gap over 0.05 TCrit at
// both ends: 5-6 % of it for hydrogen, 4 % for helium, 3 % for methanol.
struct TQuotients {
  Extended below = 0, above = 0;
};
TQuotients OneSidedQuotients(TGeneralEosSubstance& o, Extended T) {
  const Extended h = 1e-5L * o.TCrit;
  const Extended p = SaturationPressure(o, T, 1);
  return {(p - SaturationPressure(o, T - h, 1)) / h, (SaturationPressure(o, T + h, 1) - p) / h};
}
constexpr Extended kQuotientTolerance = 5e-4L;

TEST(HelmholtzVapourPressureWeighing, SlopeGoesOnWithoutAStepAtBothEndsOfTheWeighedStretch) {
  int gapsSeen = 0;
  const int fluids = EachWeighedFluid([&](TGeneralEosSubstance& o, const std::string& fluid) {
    for (const Extended end : {kEquilibriumFrom, kEquilibriumFull}) {
      const Extended T = end * o.TCrit;
      CoreState.CalcErrorCode = 0;
      const TQuotients q = OneSidedQuotients(o, T);
      ASSERT_EQ(CoreState.CalcErrorCode, 0) << fluid;
      EXPECT_NEAR(static_cast<double>(q.above / q.below), 1, static_cast<double>(kQuotientTolerance))
          << fluid << " at " << static_cast<double>(end) << " TCrit";
    }
    // The step a weight linear in T gave the slope: the gap between the
    // equation's pressure and the ancillary's over the stretch. Where it is
    // above the tolerance, the comparison above tells a step from none.
    const Extended T = kEquilibriumFrom * o.TCrit;
    const TPhaseEquilibrium e = EquationPhaseEquilibrium(o, T);
    ASSERT_TRUE(e.ok) << fluid;
    const Extended linearStep = (e.P - o.SatPressure(T, 1)) / ((kEquilibriumFull - kEquilibriumFrom) * o.TCrit);
    const TQuotients q = OneSidedQuotients(o, T);
    if (std::fabs(linearStep / q.below) > 10 * kQuotientTolerance) ++gapsSeen;
    if (fluid == "Hydrogen" || fluid == "Helium" || fluid == "Methanol") {
      EXPECT_GT(std::fabs(linearStep / q.below), 0.02L) << fluid;
    }
  });
  EXPECT_GE(fluids, 28);
  EXPECT_GE(gapsSeen, 3);
}

// The saturated pair the program reads at a vapour pressure P between the
// ancillary's and the equation's: the density of each side where the
// equation's isotherm has that pressure, by Newton's method from the
// equilibrium's own density on that side, and the enthalpy of
// vaporisation h_lv and volume change there.
struct TPairAt {
  Extended hlv = 0, dv = 0;
  bool ok = false;
};
TPairAt PairAtPressure(TGeneralEosSubstance& o, Extended T, Extended P, const TPhaseEquilibrium& e) {
  const Extended tau = o.TCrit / T;
  bool okL = false, okV = false;
  const Extended rhoL = DensityAtPressure(o, T, P, e.rhoL, okL), rhoV = DensityAtPressure(o, T, P, e.rhoV, okV);
  TPairAt pair;
  pair.ok = okL && okV;
  pair.hlv =
      EnergiesFromHelmholtz(o, tau, rhoV * o.VCrit, T, P).h - EnergiesFromHelmholtz(o, tau, rhoL * o.VCrit, T, P).h;
  pair.dv = 1 / rhoV - 1 / rhoL;
  return pair;
}

// Across the weighed stretch the saturated states stand on the weighed
// pressure: their h_lv departs from the equation's own phase
// equilibrium's by what the pressure does, and the Clapeyron equation,
// h_lv = T (v_v - v_l) dP/dT, holds by the slope the weight gives the
// pressure. Both are measured on 21 temperatures for the smooth step, for
// a weight linear in T and for the ancillary alone, on the same pairs.
// Any weight whose slope is 0 where the stretch begins lies below the
// linear one there, so its pressure stays nearer the ancillary's: at each
// temperature the smooth step's h_lv departs no more than the ancillary's
// own, and at most 15 % more than the linear weight's over the stretch
// (measured: up to 12.5 %, isopentane 1.19E-6 against 1.06E-6, hydrogen
// 1.19E-2 against 1.14E-2). Its Clapeyron departure is the ancillary's
// own at 0.90 TCrit and 0 from 0.95 TCrit with no step at either end; its
// peak mid-stretch is at most 1.5 times the linear weight's (the smooth
// step's peak slope; measured up to 1.42 times, helium 6.7E-2 against
// 4.7E-2, hydrogen 8.9E-2 against 7.0E-2).
TEST(HelmholtzVapourPressureWeighing, EnthalpyOfVaporisationOverTheWeighedStretch) {
  EachWeighedFluid([&](TGeneralEosSubstance& o, const std::string& fluid) {
    Extended worstSmooth = 0, worstLinear = 0, clapeyronSmooth = 0, clapeyronLinear = 0;
    const Extended h = 1e-5L * o.TCrit;
    for (int k = 0; k <= 20; ++k) {
      const Extended reduced = kEquilibriumFrom + (kEquilibriumFull - kEquilibriumFrom) * k / 20;
      const Extended T = reduced * o.TCrit;
      CoreState.CalcErrorCode = 0;
      const TPhaseEquilibrium e = EquationPhaseEquilibrium(o, T);
      ASSERT_TRUE(e.ok) << fluid;
      const TPairAt own = PairAtPressure(o, T, e.P, e);
      const Extended pAnc = o.SatPressure(T, 1);
      const TPairAt ancillary = PairAtPressure(o, T, pAnc, e);
      ASSERT_TRUE(own.ok && ancillary.ok) << fluid;
      // Slopes of the two pressures by central differences over 1e-5 TCrit.
      const Extended slopeAnc = (o.SatPressure(T + h, 1) - o.SatPressure(T - h, 1)) / (2 * h);
      const Extended slopeEq = (EquationPhaseEquilibrium(o, T + h).P - EquationPhaseEquilibrium(o, T - h).P) / (2 * h);
      const Extended span = (kEquilibriumFull - kEquilibriumFrom) * o.TCrit;
      const Extended t = Extended(k) / 20;
      struct TWeight {
        Extended w, dw;
        Extended* worst;
        Extended* clapeyron;
      };
      for (const TWeight& weight : {TWeight{EquilibriumWeight(reduced), 6 * t * (1 - t) / span, &worstSmooth,
                                            &clapeyronSmooth},
                                    TWeight{t, 1 / span, &worstLinear, &clapeyronLinear}}) {
        const Extended p = pAnc + weight.w * (e.P - pAnc);
        const TPairAt pair = PairAtPressure(o, T, p, e);
        ASSERT_TRUE(pair.ok) << fluid;
        const Extended departure = std::fabs(pair.hlv / own.hlv - 1);
        *weight.worst = std::fmax(*weight.worst, departure);
        if (weight.worst == &worstSmooth) {
          EXPECT_LE(departure, std::fabs(ancillary.hlv / own.hlv - 1) * (1 + 1e-6L) + 1e-12L)
              << fluid << " at " << static_cast<double>(reduced);
        }
        // At the ends the linear weight's slope has two values: each is
        // measured.
        for (const Extended dw : {weight.dw, k == 0 || k == 20 ? Extended(0) : weight.dw}) {
          const Extended slope = (1 - weight.w) * slopeAnc + weight.w * slopeEq + dw * (e.P - pAnc);
          *weight.clapeyron = std::fmax(*weight.clapeyron, std::fabs(T * pair.dv * slope / pair.hlv - 1));
        }
      }
    }
    std::printf("%-16s h_lv departure smooth %.3e linear %.3e; Clapeyron smooth %.3e linear %.3e\n",
                fluid.c_str(), static_cast<double>(worstSmooth), static_cast<double>(worstLinear),
                static_cast<double>(clapeyronSmooth), static_cast<double>(clapeyronLinear));
    EXPECT_LE(worstSmooth, 1.15L * worstLinear + 1e-12L) << fluid;
    EXPECT_LE(clapeyronSmooth, 1.5L * clapeyronLinear + 1e-6L) << fluid;
  });
}

}  // namespace
}  // namespace voq::helmholtz_vapour_pressure_weighing_test
