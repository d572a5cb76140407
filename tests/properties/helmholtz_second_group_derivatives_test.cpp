// The one-pass evaluation of the second fluid group to second order: the
// value and first derivatives as the fluids' model slots give them, bit for
// bit or, where the pass sums in 8-byte reals, within 1e-12 (the solvers'
// results rest on those), the second derivatives against
// central differences of the first ones, and the kept powers of tau and
// delta giving the same sums whatever was evaluated before.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "eos_call.h"
#include "properties/helmholtz_air.h"
#include "properties/helmholtz_bwr.h"
#include "properties/helmholtz_methanol.h"
#include "properties/helmholtz_second_group.h"
#include "properties/helmholtz_second_group_internal.h"
#include "properties/helmholtz_state.h"
#include "properties/helmholtz_table_sums.h"

namespace voq {
namespace second_group_derivatives_test {

using TCreate = TGeneralEosSubstance* (*)();

std::unique_ptr<TGeneralEosSubstance> Make(TCreate create) {
  testing::UseSiMassKpaKjK();
  CoreState.CalcErrorCode = 0;
  return std::unique_ptr<TGeneralEosSubstance>(create());
}

// |got - want| within rel of the larger of |want| and scale.
::testing::AssertionResult Close(Extended got, Extended want, Extended rel, Extended scale) {
  if (std::fabs(got - want) <= rel * std::fmax(std::fabs(want), scale)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << static_cast<double>(got) << " is not within " << static_cast<double>(rel)
                                       << " of " << static_cast<double>(want);
}

// Liquid, near-critical, gas and dense supercritical points, each side of
// tau = 1.
constexpr std::array<std::pair<Extended, Extended>, 6> kPoints{
    {{0.7L, 0.2L}, {0.95L, 1.2L}, {1.3L, 2.4L}, {2.0L, 0.05L}, {1.1L, 0.8L}, {0.6L, 2.9L}}};

struct TPlainFluid {
  TCreate create;
  const TResidualPart* residual;
};
const TPlainFluid kPlainFluids[] = {{CreateEosNeon, &NeonResidualPart},
                                    {CreateEosEthylene, &EthyleneResidualPart},
                                    {CreateEosR23, &R23ResidualPart},
                                    {CreateEosR125, &R125ResidualPart},
                                    {CreateEosPentane, &PentaneResidualPart}};

// Value and first derivatives are SumResidualPart's within 1e-15 of the
// larger of the value and 1 (the sums raise tau^t by eighth roots and
// exp(-delta^l) in 8-byte reals, where the term sums take exp(t ln tau) and
// the 10-byte exponential); the second derivatives are the central
// differences of its first ones.
TEST(SecondGroupDerivativesTest, TableSumsAreTheTermSumsWithAnalyticSecondDerivatives) {
  for (const TPlainFluid& fluid : kPlainFluids) {
    const TResidualPart& part = *fluid.residual;
    ASSERT_TRUE(TResidualTableSums::Covers(part));
    TResidualTableSums sums(part);
    for (const auto& [tau, delta] : kPoints) {
      auto sum = [&](THelmholtzPart p, Extended t, Extended d) { return SumResidualPart(part, p, t, d); };
      const TResidualDerivatives r = sums.Evaluate(tau, delta);
      EXPECT_TRUE(Close(r.a, sum(THelmholtzPart::kValue, tau, delta), 1e-15L, 1)) << tau << " " << delta;
      EXPECT_TRUE(Close(r.aDelta, sum(THelmholtzPart::kDDelta, tau, delta), 1e-15L, 1)) << tau << " " << delta;
      EXPECT_TRUE(Close(r.aTau, sum(THelmholtzPart::kDTau, tau, delta), 1e-15L, 1)) << tau << " " << delta;
      EXPECT_EQ(sums.Value(tau, delta), r.a);
      EXPECT_EQ(sums.DeltaDerivative(tau, delta), r.aDelta);
      const Extended hd = 1e-6L * delta, ht = 1e-6L * tau;
      const Extended dd =
          (sum(THelmholtzPart::kDDelta, tau, delta + hd) - sum(THelmholtzPart::kDDelta, tau, delta - hd)) / (2 * hd);
      const Extended tt =
          (sum(THelmholtzPart::kDTau, tau + ht, delta) - sum(THelmholtzPart::kDTau, tau - ht, delta)) / (2 * ht);
      const Extended dt =
          (sum(THelmholtzPart::kDTau, tau, delta + hd) - sum(THelmholtzPart::kDTau, tau, delta - hd)) / (2 * hd);
      EXPECT_TRUE(Close(r.aDeltaDelta, dd, 1e-8L, std::fabs(r.aDelta))) << tau << " " << delta;
      EXPECT_TRUE(Close(r.aTauTau, tt, 1e-8L, std::fabs(r.aTau))) << tau << " " << delta;
      EXPECT_TRUE(Close(r.aDeltaTau, dt, 1e-8L, std::fabs(r.aTau))) << tau << " " << delta;
    }
  }
}

// The one-pass central differences (each exponential's two points from
// the one at delta times a short series) are the quotients of two term sums
// over the difference slots' steps, within 1e-14 of the larger of the
// quotient and 1: the quotients themselves carry 500 times the rounding of
// a value.
TEST(SecondGroupDerivativesTest, TableSumDifferencesAreTheQuotientsOfTwoTermSums) {
  constexpr Extended up = TGeneralEosSubstance::kResidualStepUp, down = TGeneralEosSubstance::kResidualStepDown;
  for (const TPlainFluid& fluid : kPlainFluids) {
    const TResidualPart& part = *fluid.residual;
    TResidualTableSums sums(part);
    for (const auto& [tau, delta] : kPoints) {
      auto value = [&](Extended t, Extended d) { return SumResidualPart(part, THelmholtzPart::kValue, t, d); };
      const Extended wantDelta = (value(tau, delta * up) - value(tau, delta * down)) / (delta * up - delta * down);
      const Extended wantTau = (value(tau * up, delta) - value(tau * down, delta)) / (tau * up - tau * down);
      const TResidualDerivatives both = sums.CentralDifferences(tau, delta, up, down, true);
      EXPECT_TRUE(Close(both.aDelta, wantDelta, 1e-14L, 1)) << tau << " " << delta;
      EXPECT_TRUE(Close(both.aTau, wantTau, 1e-14L, 1)) << tau << " " << delta;
      EXPECT_EQ(sums.CentralDifferences(tau, delta, up, down, false).aDelta, both.aDelta);
      // A difference-slot state's one pass: these differences beside
      // Evaluate's value and second derivatives, each to the same bits.
      const TResidualDerivatives fused = sums.EvaluateWithDifferences(tau, delta, up, down);
      const TResidualDerivatives analytic = sums.Evaluate(tau, delta);
      EXPECT_EQ(fused.aDelta, both.aDelta) << tau << " " << delta;
      EXPECT_EQ(fused.aTau, both.aTau) << tau << " " << delta;
      EXPECT_EQ(fused.a, analytic.a) << tau << " " << delta;
      EXPECT_EQ(fused.aDeltaDelta, analytic.aDeltaDelta) << tau << " " << delta;
      EXPECT_EQ(fused.aTauTau, analytic.aTauTau) << tau << " " << delta;
      EXPECT_EQ(fused.aDeltaTau, analytic.aDeltaTau) << tau << " " << delta;
      // The density searches' 8-byte difference, summed from the terms'
      // differences: no nearly equal values are subtracted, so it keeps
      // close to the 10-byte quotient (where the plain 8-byte quotient of
      // two sums would lose three of its sixteen digits).
      EXPECT_TRUE(Close(sums.DeltaDifferenceFast(tau, delta, up, down), wantDelta,
                        fluid.residual == &PentaneResidualPart ? 2e-15L : 2e-14L, 1))
          << tau << " " << delta;
    }
  }
}

// The kept powers tau^t and tau^(t-1) by roots (multiples of 1/8, each
// side of zero, whole and not, one shift crossing zero) and by exp (0.3)
// against quadruple precision's powq: within 1e-17 (they are a few 1e-19
// off). The taus cycle through more values than there are slots, the
// powers below asked after other taus came between, so a root factor kept
// for another tau, or a whole part moved by the wrong step, would be off
// by far more.
TEST(SecondGroupDerivativesTest, KeptTauPowersAreThePowers) {
  const std::array<Extended, 11> exponents{-1.5L, -0.125L, 0,    0.125L, 0.875L, 1,
                                           1.375L, 3.625L, 14.5L, 23.875L, 0.3L};
  TTauPowerCache cache;
  cache.SetExponents(exponents, true);
  const std::array<Extended, 5> taus{0.3L, 0.999L, 1, 1.7L, 4};
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < taus.size(); ++i) {
      const Extended tau = taus[(i * 3 + static_cast<size_t>(round)) % taus.size()];
      const Extended* power = cache.Powers(tau);
      std::array<Extended, exponents.size()> kept{};
      std::copy(power, power + exponents.size(), kept.begin());
      cache.Powers(1.25L * tau);  // another tau between
      const Extended* below = cache.PowersBelow(tau);
      for (size_t k = 0; k < exponents.size(); ++k) {
        const auto want = [&](Extended t) {
          return static_cast<Extended>(powq(static_cast<__float128>(tau), static_cast<__float128>(t)));
        };
        EXPECT_TRUE(Close(kept[k], want(exponents[k]), 1e-17L, 0)) << tau << " ^ " << exponents[k];
        EXPECT_TRUE(Close(below[k], want(exponents[k] - 1), 1e-17L, 0)) << tau << " ^ " << exponents[k] - 1;
      }
    }
  }
  // As PowerReal: 0 at and below tau = 0.
  EXPECT_EQ(cache.Powers(-0.5L)[4], 0);
  EXPECT_EQ(cache.PowersBelow(0)[4], 0);
}

// Kept powers: after more values of tau and delta than there are slots, a
// point gives the sums of a fresh evaluation.
TEST(SecondGroupDerivativesTest, KeptPowersNeverServeAnotherPoint) {
  TResidualTableSums warm(R125ResidualPart);
  for (int round = 0; round < 3; ++round) {
    for (const auto& [tau, delta] : kPoints) {
      TResidualTableSums fresh(R125ResidualPart);
      const TResidualDerivatives a = warm.Evaluate(tau, delta);
      const TResidualDerivatives b = fresh.Evaluate(tau, delta);
      EXPECT_EQ(a.a, b.a);
      EXPECT_EQ(a.aDelta, b.aDelta);
      EXPECT_EQ(a.aTau, b.aTau);
      EXPECT_EQ(a.aTauTau, b.aTauTau);
      // Same tau, another delta; same delta, another tau.
      EXPECT_EQ(warm.Value(tau, 1.5L * delta), fresh.Value(tau, 1.5L * delta));
      EXPECT_EQ(warm.Value(0.9L * tau, delta), fresh.Value(0.9L * tau, delta));
    }
  }
}

// Xenon's one pass sums exactly XenonResidual's blocks, in every region,
// within 1e-13 of its term-by-term sums (the rounding of either sum where
// B3's terms of about 1e5 come to about 1, at tau = 1.3; a block that the
// pass left out or added would move them by 1e-4 and more); the second derivatives are the
// differences of its first ones inside each region (the points stay clear
// of the bounds).
TEST(SecondGroupDerivativesTest, XenonOnePassSumsTheSameBlocks) {
  const std::pair<Extended, Extended> points[] = {
      {0.7L, 0.2L},   // base terms only
      {0.9L, 0.8L},   // B2, T57, B5
      {0.95L, 1.2L},  // B3, T57, B6
      {1.3L, 1.5L},   // B3, T58
      {0.8L, 2.5L},   // B4
      {1.2L, 0.5L},   // B2, T57
  };
  TTauPowerCache powers;
  for (int round = 0; round < 2; ++round) {
    for (const auto& [tau, delta] : points) {
      auto sum = [](THelmholtzPart p, Extended t, Extended d) { return XenonResidual(p, t, d); };
      const TResidualDerivatives r = XenonResidualDerivatives(powers, tau, delta);
      EXPECT_TRUE(Close(r.a, sum(THelmholtzPart::kValue, tau, delta), 1e-13L, 1)) << tau << " " << delta;
      EXPECT_TRUE(Close(r.aDelta, sum(THelmholtzPart::kDDelta, tau, delta), 1e-13L, 1)) << tau << " " << delta;
      EXPECT_TRUE(Close(r.aTau, sum(THelmholtzPart::kDTau, tau, delta), 1e-13L, 1)) << tau << " " << delta;
      EXPECT_EQ(XenonResidualDelta(powers, tau, delta), r.aDelta);
      const Extended hd = 1e-6L * delta, ht = 1e-6L * tau;
      ASSERT_EQ(XenonBlocks(tau, delta), XenonBlocks(tau + ht, delta + hd));
      ASSERT_EQ(XenonBlocks(tau, delta), XenonBlocks(tau - ht, delta - hd));
      const Extended dd =
          (sum(THelmholtzPart::kDDelta, tau, delta + hd) - sum(THelmholtzPart::kDDelta, tau, delta - hd)) / (2 * hd);
      const Extended tt =
          (sum(THelmholtzPart::kDTau, tau + ht, delta) - sum(THelmholtzPart::kDTau, tau - ht, delta)) / (2 * ht);
      const Extended dt =
          (sum(THelmholtzPart::kDTau, tau, delta + hd) - sum(THelmholtzPart::kDTau, tau, delta - hd)) / (2 * hd);
      EXPECT_TRUE(Close(r.aDeltaDelta, dd, 1e-8L, std::fabs(r.aDelta))) << tau << " " << delta;
      EXPECT_TRUE(Close(r.aTauTau, tt, 1e-8L, std::fabs(r.aTau))) << tau << " " << delta;
      EXPECT_TRUE(Close(r.aDeltaTau, dt, 1e-8L, std::fabs(r.aTau))) << tau << " " << delta;
    }
  }
}

// The Bender, BWRS and MBWR parts in one pass, summed in 8-byte reals for
// the state solvers: the value and first derivatives within 1e-12 of
// SumBwrResidualPart's 10-byte sums (of the larger of the value and 1),
// aDelta summed alone the pass's own bit for bit and the value alone (the
// model slot's, in 10-byte reals) SumBwrResidualPart's bit for bit (tau^t
// of real exponents through the kept powers, also on a second round), the
// second derivatives its first ones' central differences, at zero density
// too. The sums over tau kept from the call before change nothing: a cache
// last used at another tau, or by another part, gives a fresh cache's
// sums bit for bit.
TEST(SecondGroupDerivativesTest, BwrOnePassSumsTheSameTerms) {
  TTauPowerCache shared;
  for (const TBwrResidualPart* part :
       {&IsopentaneResidualPart, &RC318ResidualPart, &HexaneResidualPart, &PropyleneResidualPart, &R123ResidualPart,
        &HydrogenResidualPart, &CarbonMonoxideResidualPart}) {
    TTauPowerCache powers;
    auto sum = [&](THelmholtzPart p, Extended t, Extended d) { return SumBwrResidualPart(*part, p, t, d); };
    for (int round = 0; round < 2; ++round) {
      for (const auto& [tau, delta] : kPoints) {
        const TResidualDerivatives r = SumBwrResidualDerivatives(*part, powers, tau, delta);
        EXPECT_TRUE(Close(r.a, sum(THelmholtzPart::kValue, tau, delta), 1e-12L, 1)) << tau << " " << delta;
        EXPECT_TRUE(Close(r.aDelta, sum(THelmholtzPart::kDDelta, tau, delta), 1e-12L, 1)) << tau << " " << delta;
        EXPECT_TRUE(Close(r.aTau, sum(THelmholtzPart::kDTau, tau, delta), 1e-12L, 1)) << tau << " " << delta;
        EXPECT_EQ(SumBwrResidualDelta(*part, powers, tau, delta), r.aDelta);
        EXPECT_EQ(SumBwrResidualValue(*part, powers, tau, delta), sum(THelmholtzPart::kValue, tau, delta));
        TTauPowerCache fresh;
        const TResidualDerivatives once = SumBwrResidualDerivatives(*part, fresh, tau, delta);
        const TResidualDerivatives after = SumBwrResidualDerivatives(*part, shared, tau, delta);
        for (const TResidualDerivatives& x : {r, after}) {
          EXPECT_EQ(x.a, once.a);
          EXPECT_EQ(x.aDelta, once.aDelta);
          EXPECT_EQ(x.aTau, once.aTau);
          EXPECT_EQ(x.aDeltaDelta, once.aDeltaDelta);
          EXPECT_EQ(x.aTauTau, once.aTauTau);
          EXPECT_EQ(x.aDeltaTau, once.aDeltaTau);
        }
        const Extended hd = 1e-6L * delta, ht = 1e-6L * tau;
        const Extended dd =
            (sum(THelmholtzPart::kDDelta, tau, delta + hd) - sum(THelmholtzPart::kDDelta, tau, delta - hd)) / (2 * hd);
        const Extended tt =
            (sum(THelmholtzPart::kDTau, tau + ht, delta) - sum(THelmholtzPart::kDTau, tau - ht, delta)) / (2 * ht);
        const Extended dt =
            (sum(THelmholtzPart::kDTau, tau, delta + hd) - sum(THelmholtzPart::kDTau, tau, delta - hd)) / (2 * hd);
        EXPECT_TRUE(Close(r.aDeltaDelta, dd, 1e-8L, std::fabs(r.aDelta))) << tau << " " << delta;
        EXPECT_TRUE(Close(r.aTauTau, tt, 1e-8L, std::fabs(r.aTau))) << tau << " " << delta;
        EXPECT_TRUE(Close(r.aDeltaTau, dt, 1e-8L, std::fabs(r.aTau))) << tau << " " << delta;
      }
    }
    // At zero density: a_deltadelta by a one-sided difference of a_delta,
    // a_deltatau and a_tautau vanish with the value (every d = 0 term has
    // its partner).
    for (const Extended tau : {0.8L, 1.5L}) {
      const TResidualDerivatives r = SumBwrResidualDerivatives(*part, powers, tau, 0);
      EXPECT_TRUE(std::isfinite(static_cast<double>(r.aDeltaDelta)));
      const Extended h = 1e-7L;
      const Extended dd = (sum(THelmholtzPart::kDDelta, tau, h) - sum(THelmholtzPart::kDDelta, tau, 0)) / h;
      EXPECT_TRUE(Close(r.aDeltaDelta, dd, 1e-5L, 1)) << tau;
      EXPECT_NEAR(static_cast<double>(r.aTauTau), 0, 1e-12) << tau;
    }
  }
}

// The difference slots' central differences of the Bender and MBWR parts,
// summed from each term's steps (up^d - down^d, up^t - down^t, the
// exponential factor's steps from expm1) and kept sums of tau's factors,
// also on a second round at the same tau: within 1e-12 (of the
// larger of the quotient and 1) of the quotient the slots form, (f(x up) -
// f(x down))/(x up - x down) of two 10-byte values of SumBwrResidualPart,
// from the dilute gas to beyond the densest liquid and from twice the
// critical temperature to a third of it; aDelta alone the pass's own bit
// for bit. The quotient itself carries the 10-byte rounding of the terms'
// magnitudes over the step (the d = 0 terms and their partners cancel in
// the dilute gas): that much more is allowed.
TEST(SecondGroupDerivativesTest, BwrCentralDifferencesAreTheSlotsQuotients) {
  constexpr Extended up = TGeneralEosSubstance::kResidualStepUp, down = TGeneralEosSubstance::kResidualStepDown;
  for (const TBwrResidualPart* part :
       {&IsopentaneResidualPart, &RC318ResidualPart, &HexaneResidualPart, &PropyleneResidualPart, &R123ResidualPart,
        &HydrogenResidualPart, &CarbonMonoxideResidualPart}) {
    TTauPowerCache powers;
    auto value = [&](Extended t, Extended d) { return SumBwrResidualPart(*part, THelmholtzPart::kValue, t, d); };
    for (const Extended tau : {0.5L, 0.8L, 1.0L, 1.0L, 1.3L, 2.0L, 3.0L}) {
      for (const Extended delta : {1e-4L, 0.01L, 0.3L, 1.0L, 2.0L, 2.8L, 3.5L}) {
        const Extended dDelta =
            (value(tau, delta * up) - value(tau, delta * down)) / (delta * up - delta * down);
        const Extended dTau = (value(tau * up, delta) - value(tau * down, delta)) / (tau * up - tau * down);
        // The sum of the terms' magnitudes (each exponential factor at most 1).
        Extended size = 0;
        for (size_t i = 0; i < part->damped.n.size(); ++i) {
          size += std::fabs(part->damped.n[i]) * std::pow(tau, part->damped.t[i]);
        }
        for (size_t i = 0; i < part->polynomial.n.size(); ++i) {
          size += std::fabs(part->polynomial.n[i]) * std::pow(tau, part->polynomial.t[i]) *
                  std::pow(delta, static_cast<Extended>(part->polynomial.d[i]));
        }
        for (size_t i = 0; i < part->scaled.n.size(); ++i) {
          size += std::fabs(part->scaled.n[i]) * std::pow(tau, part->scaled.t[i]) *
                  std::pow(delta, static_cast<Extended>(part->scaled.d[i]));
        }
        const Extended rounding = 4 * std::numeric_limits<Extended>::epsilon() * size;
        // The sum of the magnitudes of the terms' delta derivatives, which
        // an 8-byte sum of the terms' differences carries the rounding of.
        Extended slopes = 0;
        for (size_t i = 0; i < part->damped.n.size(); ++i) {
          slopes += std::fabs(part->damped.n[i]) * std::pow(tau, part->damped.t[i]) * 2 * delta;
        }
        for (size_t i = 0; i < part->polynomial.n.size(); ++i) {
          const auto d = static_cast<Extended>(part->polynomial.d[i]);
          slopes +=
              std::fabs(part->polynomial.n[i]) * std::pow(tau, part->polynomial.t[i]) * d * std::pow(delta, d - 1);
        }
        for (size_t i = 0; i < part->scaled.n.size(); ++i) {
          const auto d = static_cast<Extended>(part->scaled.d[i]);
          const auto l = static_cast<Extended>(part->scaled.l.empty() ? 2 : part->scaled.l[i]);
          slopes += std::fabs(part->scaled.n[i]) * std::pow(tau, part->scaled.t[i]) *
                    (d * std::pow(delta, d - 1) + part->scaled.gamma * l * std::pow(delta, d + l - 1)) *
                    std::exp(-part->scaled.gamma * std::pow(delta, l));
        }
        const TResidualDerivatives r = SumBwrCentralDifferences(*part, powers, tau, delta, true);
        EXPECT_LE(std::fabs(r.aDelta - dDelta),
                  1e-12L * std::fmax(std::fabs(dDelta), 1) + rounding / (delta * (up - down)))
            << tau << " " << delta;
        EXPECT_LE(std::fabs(r.aTau - dTau), 1e-12L * std::fmax(std::fabs(dTau), 1) + rounding / (tau * (up - down)))
            << tau << " " << delta;
        EXPECT_EQ(SumBwrCentralDifferences(*part, powers, tau, delta, false).aDelta, r.aDelta) << tau << " " << delta;
        // The density searches' 8-byte difference, each group's from its
        // own factors and steps: no nearly equal values are subtracted, so
        // it keeps within the 8-byte rounding of the terms' slopes of the
        // 10-byte one (where the plain 8-byte quotient of two sums would
        // lose three of its sixteen digits more).
        EXPECT_LE(std::fabs(SumBwrDeltaDifference(*part, powers, tau, delta) - r.aDelta),
                  2e-15L * std::fmax(std::fabs(r.aDelta), 1) + 4 * std::numeric_limits<double>::epsilon() * slopes)
            << tau << " " << delta;
      }
    }
  }
}

// Methanol's three groups in one pass, in 8-byte reals: MethanolResidual's
// value and first derivatives within 1e-12 (of the larger of the value and
// 1), aDelta alone the pass's own bit for bit, the second derivatives its
// first ones' central differences, and finite at zero density.
TEST(SecondGroupDerivativesTest, MethanolOnePassSumsTheSameTerms) {
  TTauPowerCache unused;
  auto sum = [](THelmholtzPart p, Extended t, Extended d) { return MethanolResidual(p, t, d); };
  for (const auto& [tau, delta] : kPoints) {
    const TResidualDerivatives r = MethanolResidualDerivatives(unused, tau, delta);
    EXPECT_TRUE(Close(r.a, sum(THelmholtzPart::kValue, tau, delta), 1e-12L, 1)) << tau << " " << delta;
    EXPECT_TRUE(Close(r.aDelta, sum(THelmholtzPart::kDDelta, tau, delta), 1e-12L, 1)) << tau << " " << delta;
    EXPECT_TRUE(Close(r.aTau, sum(THelmholtzPart::kDTau, tau, delta), 1e-12L, 1)) << tau << " " << delta;
    EXPECT_EQ(MethanolResidualDelta(unused, tau, delta), r.aDelta);
    const Extended hd = 1e-6L * delta, ht = 1e-6L * tau;
    const Extended dd =
        (sum(THelmholtzPart::kDDelta, tau, delta + hd) - sum(THelmholtzPart::kDDelta, tau, delta - hd)) / (2 * hd);
    const Extended tt =
        (sum(THelmholtzPart::kDTau, tau + ht, delta) - sum(THelmholtzPart::kDTau, tau - ht, delta)) / (2 * ht);
    const Extended dt =
        (sum(THelmholtzPart::kDTau, tau, delta + hd) - sum(THelmholtzPart::kDTau, tau, delta - hd)) / (2 * hd);
    EXPECT_TRUE(Close(r.aDeltaDelta, dd, 1e-8L, std::fabs(r.aDelta))) << tau << " " << delta;
    EXPECT_TRUE(Close(r.aTauTau, tt, 1e-8L, std::fabs(r.aTau))) << tau << " " << delta;
    EXPECT_TRUE(Close(r.aDeltaTau, dt, 1e-8L, std::fabs(r.aTau))) << tau << " " << delta;
  }
  const TResidualDerivatives zero = MethanolResidualDerivatives(unused, 1.2L, 0);
  EXPECT_EQ(zero.a, 0);
  const Extended h = 1e-7L;
  const Extended dd = (sum(THelmholtzPart::kDDelta, 1.2L, h) - sum(THelmholtzPart::kDDelta, 1.2L, 0)) / h;
  EXPECT_TRUE(Close(zero.aDeltaDelta, dd, 1e-5L, 1));
}

// What the state solvers read of an object's one-pass evaluation is what its
// model slots give (the first derivatives of n-pentane and of the Bender
// and MBWR fluids with difference slots being those slots' central
// differences): bit for bit, or, for the plain tables with analytic slots
// that the shared evaluator sums in 8-byte reals (neon, ethylene, R23 and
// R125) and the Bender and MBWR parts and methanol's, summed in 8-byte
// reals too, and xenon's sums by runs of one tau exponent, within 1e-12 of
// the larger of the value and 1; so too the
// first derivatives of the fluids whose difference slots' two values per
// variable the pass differences term by term (n-pentane, propylene, RC318,
// n-hexane, hydrogen, carbon monoxide). The second
// derivatives of the whole of phi agree with central differences of the
// slots.
TEST(SecondGroupDerivativesTest, ObjectsEvaluateTheirModelSlots) {
  const std::vector<TCreate> eightByte = {CreateEosNeon,       CreateEosEthylene, CreateEosR23,
                                          CreateEosR125,       CreateEosIsopentane, CreateEosRC318,
                                          CreateEosHexane,     CreateEosPropylene,  CreateEosR123,
                                          CreateEosHydrogen,   CreateEosCarbonMonoxide, CreateEosMethanol};
  const std::vector<TCreate> termDifferences = {CreateEosPentane,  CreateEosPropylene, CreateEosRC318,
                                                CreateEosHexane,   CreateEosHydrogen,  CreateEosCarbonMonoxide};
  // Xenon's pass sums each run of one tau exponent as a polynomial in delta.
  const std::vector<TCreate> polynomialRuns = {CreateEosXenon};
  for (const TCreate create :
       {CreateEosNeon, CreateEosEthylene, CreateEosR23, CreateEosR125, CreateEosPentane, CreateEosXenon,
        CreateEosIsopentane, CreateEosRC318, CreateEosHexane, CreateEosPropylene, CreateEosR123, CreateEosHydrogen,
        CreateEosCarbonMonoxide, CreateEosMethanol}) {
    auto o = Make(create);
    const bool exact = std::find(eightByte.begin(), eightByte.end(), create) == eightByte.end() &&
                       std::find(polynomialRuns.begin(), polynomialRuns.end(), create) == polynomialRuns.end();
    const bool exactSlopes =
        exact && std::find(termDifferences.begin(), termDifferences.end(), create) == termDifferences.end();
    auto close = [&](Extended got, Extended slot) {
      return exactSlopes ? (got == slot ? ::testing::AssertionSuccess()
                                        : ::testing::AssertionFailure() << static_cast<double>(got) << " is not "
                                                                        << static_cast<double>(slot))
                         : Close(got, slot, 1e-12L, 1);
    };
    auto same = [&](Extended got, Extended slot) {
      return exact ? (got == slot ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << static_cast<double>(got) << " is not "
                                                                  << static_cast<double>(slot))
                   : Close(got, slot, 1e-12L, 1);
    };
    for (const auto& [tau, delta] : kPoints) {
      const TEosDerivatives r = o->Derivatives(tau, delta);
      EXPECT_EQ(r.a0, o->Alpha0(tau, delta)) << o->CatalogRow;
      EXPECT_EQ(r.a0Tau, o->Alpha0Tau(tau, delta)) << o->CatalogRow;
      EXPECT_TRUE(same(r.aR, o->AlphaR(tau, delta))) << o->CatalogRow;
      EXPECT_TRUE(close(r.aRDelta, o->AlphaRDelta(tau, delta))) << o->CatalogRow;
      EXPECT_TRUE(close(r.aRTau, o->AlphaRTau(tau, delta))) << o->CatalogRow;
      // The density searches' own call (the term-difference fluids'
      // difference in 8-byte reals).
      if (std::find(termDifferences.begin(), termDifferences.end(), create) != termDifferences.end()) {
        const Extended within = create == CreateEosPentane ? 2e-15L : 2e-14L;
        EXPECT_TRUE(Close(o->HelmholtzAlphaRDelta(tau, delta), r.aRDelta, within, 1))
            << o->CatalogRow << " " << tau << " " << delta;
      } else {
        EXPECT_EQ(o->HelmholtzAlphaRDelta(tau, delta), r.aRDelta) << o->CatalogRow;
      }
      // The ideal part's second derivative against the second difference of
      // alpha0 itself (n-pentane's and R23's Alpha0Tau are differences).
      const Extended h = 1e-4L * tau;
      const Extended a0tt =
          (o->Alpha0(tau + h, delta) - 2 * o->Alpha0(tau, delta) + o->Alpha0(tau - h, delta)) / (h * h);
      EXPECT_TRUE(Close(r.a0TauTau, a0tt, 1e-6L, 1)) << o->CatalogRow << " " << tau << " " << delta;
    }
  }
}

// alpha0 of the ideal parts in quadruple precision (113-bit, libquadmath),
// written out again from their formulas: the reference the closed-form
// differences are held to.
using Quad = __float128;

Quad QuadPower(Quad x, Extended k) { return powq(x, static_cast<Quad>(k)); }

Quad QuadIdealGasAlpha0(const TIdealGasPart& p, Quad tau, Quad delta) {
  Quad sum = logq(delta) + p.a1 + static_cast<Quad>(p.a2) * tau + static_cast<Quad>(p.a3) * logq(tau);
  for (const auto& term : p.planckEinstein) sum += term.a * log1pq(-expq(-static_cast<Quad>(term.theta) * tau));
  for (const auto& term : p.power) sum += term.a * QuadPower(tau, term.k);
  for (const auto& term : p.tauLogTau) sum += term.a * (tau * logq(tau) - tau);
  for (const auto& term : p.shiftedLog) sum += term.a * logq(Quad(2) / 3 + expq(static_cast<Quad>(term.theta) * tau));
  return sum;
}

// T basis: ln(delta T/(delta0 T0)) + G h0/T - G s0 - 1 + F H(T)/T - F S(T);
// tau basis: ln(delta tau0/(delta0 tau)) + G h0 tau/TCrit - G s0 - 1 - F tau
// A(tau) + F B(tau) (helmholtz_second_group.h).
Quad QuadCp0Alpha0(const TCp0IntegralIdealPart& p, const TGeneralEosSubstance& o, Quad tau, Quad delta) {
  const Quad M = o.MolarMassValue, rBar = o.GasConstant, tCrit = o.TCrit, T0 = p.T0;
  const Quad f = p.molarFactor ? M / rBar : 1;
  const Quad g = p.referencePerKg == 1 ? M / rBar : 1 / rBar;
  const Quad delta0 = static_cast<Quad>(p.P0) * M * static_cast<Quad>(o.VCrit) / (rBar * T0);
  Quad A = 0, B = 0;
  if (!p.tauBasis) {
    const Quad T = tCrit / tau;
    B = p.c[0] * logq(T / T0);
    for (size_t k = 0; k < p.c.size(); ++k) {
      A += p.c[k] * (powq(T, k + 1) - powq(T0, k + 1)) / (k + 1);
      if (k >= 1) B += p.c[k] * (powq(T, k) - powq(T0, k)) / k;
    }
    return logq(delta * T / (delta0 * T0)) + g * p.h0 / T - g * p.s0 - 1 + f * A / T - f * B;
  }
  const Quad tau0 = tCrit / T0;
  A = -p.c[0] * (1 / tau - 1 / tau0) + p.c[1] * logq(tau / tau0);
  B = p.c[0] * logq(tau / tau0);
  for (size_t k = 2; k < p.c.size(); ++k) A += p.c[k] * (powq(tau, k - 1) - powq(tau0, k - 1)) / (k - 1);
  for (size_t k = 1; k < p.c.size(); ++k) B += p.c[k] * (powq(tau, k) - powq(tau0, k)) / k;
  return logq(delta * tau0 / (delta0 * tau)) + g * p.h0 * tau / tCrit - g * p.s0 - 1 - f * tau * A + f * B;
}

// The central difference of a quadruple-precision alpha0 over the ideal
// steps, at the same 10-byte hi = tau up and lo = tau down as the slots.
template <class Alpha0>
Extended QuadSlope(Extended tau, Alpha0 alpha0) {
  const Extended hi = tau * TGeneralEosSubstance::kIdealStepUp, lo = tau * TGeneralEosSubstance::kIdealStepDown;
  return static_cast<Extended>((alpha0(static_cast<Quad>(hi)) - alpha0(static_cast<Quad>(lo))) /
                               (static_cast<Quad>(hi) - static_cast<Quad>(lo)));
}

// A model slot that takes alpha0's central difference in tau
// (NumericAlpha0Tau) takes it in closed form: the heat-capacity integrals in
// either basis (R23 and n-pentane in tau, isopentane, RC318, carbon monoxide
// and n-hexane in T) and propylene's Planck-Einstein and power terms; and
// so does IdealGasAlpha0TauDifference for every term kind (a part of all
// four, real powers among them, steep and flat exponentials). Each against
// the same difference of alpha0 in quadruple precision, on tau drawn
// log-uniform over 0.15..6 and delta over 1e-4..3 (seeded): within 1e-15
// of the larger of the slope and 1/tau, where two 10-byte alpha0 values
// subtracted over the 2e-4 tau width come to 1e-14 and more, the analytic
// derivative lies 1e-9 to 1e-7 away and a dropped or misweighted term
// further still.
constexpr PlanckEinsteinTerm kEveryKindPlanck[]{{-4.7L, 1.68L}, {2.1L, 0.03L}, {0.8L, 14.0L}};
constexpr PowerTerm kEveryKindPower[]{{-8.1L, -1}, {0.82L, -4}, {-0.0126L, 2}, {0.31L, 1.37L}, {-0.2L, -0.5L}};
constexpr TauLogTauTerm kEveryKindTauLog[]{{0.4L}};
constexpr ShiftedLogTerm kEveryKindShifted[]{{1.3L, 0.9L}, {-0.6L, -2.2L}};
constexpr TIdealGasPart kEveryKind{3.2L, -2.4L, 1.7L, kEveryKindPlanck, kEveryKindPower, kEveryKindTauLog,
                                   kEveryKindShifted};

TEST(SecondGroupDerivativesTest, IdealSlopesAreAlpha0sCentralDifferences) {
  std::mt19937 generator(20261217);
  std::uniform_real_distribution<double> logTau(std::log(0.15), std::log(6.0));
  std::uniform_real_distribution<double> logDelta(std::log(1e-4), std::log(3.0));
  constexpr Extended up = TGeneralEosSubstance::kIdealStepUp, down = TGeneralEosSubstance::kIdealStepDown;
  auto within = [](Extended got, Extended want, Extended tau) { return Close(got, want, 1e-15L, 1 / tau); };
  struct TCp0Fluid {
    TCreate create;
    const TCp0IntegralIdealPart* part;
  };
  std::vector<std::pair<std::unique_ptr<TGeneralEosSubstance>, const TCp0IntegralIdealPart*>> cp0;
  for (const TCp0Fluid& fluid : {TCp0Fluid{CreateEosR23, &R23IdealPart}, {CreateEosPentane, &PentaneIdealPart},
                                 {CreateEosIsopentane, &IsopentaneIdealPart}, {CreateEosRC318, &RC318IdealPart},
                                 {CreateEosCarbonMonoxide, &CarbonMonoxideIdealPart},
                                 {CreateEosHexane, &HexaneIdealPart}}) {
    cp0.emplace_back(Make(fluid.create), fluid.part);
  }
  const auto propylene = Make(CreateEosPropylene);
  for (int32_t k = 0; k < 300; ++k) {
    const auto tau = static_cast<Extended>(std::exp(logTau(generator)));
    const auto delta = static_cast<Extended>(std::exp(logDelta(generator)));
    const Quad d = delta;
    for (const auto& row : cp0) {
      const auto& o = row.first;  // named, not bound: clang 14 captures no structured binding
      const auto& part = row.second;
      const Extended want = QuadSlope(tau, [&](Quad t) { return QuadCp0Alpha0(*part, *o, t, d); });
      EXPECT_TRUE(within(o->Alpha0Tau(tau, delta), want, tau))
          << o->CatalogRow << " tau " << static_cast<double>(tau) << " delta " << static_cast<double>(delta);
    }
    EXPECT_TRUE(within(propylene->Alpha0Tau(tau, delta),
                       QuadSlope(tau, [&](Quad t) { return QuadIdealGasAlpha0(PropyleneIdealGasPart, t, d); }), tau))
        << static_cast<double>(tau);
    const Extended want = QuadSlope(tau, [&](Quad t) { return QuadIdealGasAlpha0(kEveryKind, t, d); });
    EXPECT_TRUE(within(IdealGasAlpha0TauDifference(kEveryKind, tau, up, down), want, tau)) << static_cast<double>(tau);
    const TIdealGasSecondOrder r = IdealGasDifferenceSecondOrder(kEveryKind, tau, delta, up, down);
    EXPECT_EQ(r.a0, IdealGasAlpha0(kEveryKind, tau, delta));
    EXPECT_EQ(r.a0Tau, IdealGasAlpha0TauDifference(kEveryKind, tau, up, down));
    EXPECT_EQ(r.a0TauTau, IdealGasAlpha0TauTau(kEveryKind, tau));
  }
}

// The kept saturated densities are the ancillaries' own values, for the
// temperature asked, also after another temperature and after a change of
// the constants they read.
// The ideal parts of Planck-Einstein, power, tau ln tau and shifted-log
// terms in one pass give each of the three functions' own bits: the
// one-pass evaluation of neon, ethylene, R125 and methanol reads them, and
// the answers must not move with it. Air's part has the shifted-log
// terms.
TEST(SecondGroupDerivativesTest, IdealPartInOnePassIsTheThreeFunctions) {
  for (const TIdealGasPart* part : {&NeonIdealGasPart, &EthyleneIdealGasPart, &R125IdealGasPart,
                                    &PropyleneIdealGasPart, &MethanolIdealGasPart, &R123IdealGasPart,
                                    &AirIdealGasPart}) {
    for (const Extended tau : {0.2L, 0.75L, 1.0L, 1.3L, 2.9L}) {
      for (const Extended delta : {1e-4L, 0.6L, 2.5L}) {
        const TIdealGasSecondOrder r = IdealGasSecondOrder(*part, tau, delta);
        EXPECT_EQ(r.a0, IdealGasAlpha0(*part, tau, delta)) << tau << " " << delta;
        EXPECT_EQ(r.a0Tau, IdealGasAlpha0Tau(*part, tau)) << tau;
        EXPECT_EQ(r.a0TauTau, IdealGasAlpha0TauTau(*part, tau)) << tau;
      }
    }
  }
}

TEST(SecondGroupDerivativesTest, KeptSaturatedDensitiesAreTheAncillaries) {
  auto o = Make(CreateEosXenon);
  for (const Extended T : {200.0L, 250.0L, 200.0L, 200.0L}) {
    EXPECT_EQ(o->SatLiquidDensity(T), XenonSatLiquidDensity(*o, T)) << T;
    EXPECT_EQ(o->SatVaporDensity(T), XenonSatVaporDensity(*o, T)) << T;
  }
  const Extended before = o->SatLiquidDensity(220);
  o->TCrit += 1;
  const Extended after = o->SatLiquidDensity(220);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, XenonSatLiquidDensity(*o, 220));
}

// The kept saturation temperatures are the search's own, for the pressure
// and side asked, also after another pressure and after a change of the
// constants the vapour pressure reads; a search that failed is not kept.
TEST(SecondGroupDerivativesTest, KeptSaturationTemperaturesAreTheSearches) {
  auto o = Make(CreateEosPentane);
  for (const Extended P : {1000.0L, 500.0L, 1000.0L, 1000.0L}) {
    CoreState.CalcErrorCode = 5;  // a kept answer clears a pending error as the search does
    EXPECT_EQ(o->SatTemperature(P, 0), SharedSatTemperature(*o, P, 0)) << P;
    EXPECT_EQ(CoreState.CalcErrorCode, 0);
    EXPECT_EQ(o->SatTemperature(P, 1), SharedSatTemperature(*o, P, 1)) << P;
  }
  const Extended before = o->SatTemperature(800, 0);
  o->PCrit += 10;
  const Extended after = o->SatTemperature(800, 0);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, SharedSatTemperature(*o, 800, 0));
  // Above the critical pressure the search fails (error 210) every time.
  for (int32_t k = 0; k < 2; ++k) {
    o->SatTemperature(1e9L, 0);
    EXPECT_GT(CoreState.CalcErrorCode, 0) << k;
    CoreState.CalcErrorCode = 0;
  }
}

}  // namespace second_group_derivatives_test
}  // namespace voq
