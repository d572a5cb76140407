// Evaluation of the Bender, BWRS and MBWR residual parts.
#include "properties/helmholtz_bwr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "core/numeric_library.h"
#include "properties/helmholtz_eos.h"

namespace voq {

namespace {

Extended TauPower(bool integerTau, Extended tau, Extended t) {
  return integerTau ? IntPower(TruncToInt32(t), tau) : PowerReal(tau, t);
}

// delta^(d-1) d, 0 for d = 0 (also at delta = 0, where delta^-1 is not
// finite).
Extended DDeltaPower(int32_t d, Extended delta) {
  return d == 0 ? 0 : static_cast<Extended>(d) * IntPower(d - 1, delta);
}

// The distinct real exponents of tau of one part, and each term's (damped,
// polynomial, then scaled) place among them, laid out once per part.
struct TBwrTauPlan {
  std::vector<Extended> exponents;
  std::vector<uint32_t> index;
  // Of each exponent, up^t - down^t for the residual steps (as TauPower
  // raises them); of each d from 0 to the largest, up^d and down^d.
  std::vector<Extended> tauStep;
  std::vector<Extended> deltaUp, deltaDown;
  // up^d - down^d of each d, and of each l from 0 to the largest, up^l - 1
  // and down^l - 1.
  std::vector<Extended> deltaStep, upL1, downL1;
  // The same in 8-byte reals, for the density searches' difference.
  std::vector<double> deltaUp8, deltaDown8, deltaStep8, upL18, downL18;
  // The highest power of delta a pass asks for: delta^(d+2l-2) of the
  // scaled terms' second derivatives.
  int32_t maxDeltaPower = 2;
  // How TBwrPowers raises tau^t and tau^(t-1) of each exponent: the
  // integer power whole (t truncated for integerTau, else floor t), times
  // sqrt(tau) for half-integer t, or pow for any other t (general); the
  // integer powers from intLow to intHigh come from one table of products.
  std::vector<int32_t> whole, wholeBelow;
  std::vector<uint8_t> half, general;
  int32_t intLow = 0, intHigh = 0;
  // The terms of one table with one d (and l), whose sums of n tau^t and
  // n tau^t (up^t - down^t) a pass keeps per tau: what is left per delta
  // is one product per group. Each term's group in group.
  struct TGroup {
    uint8_t table = 0;  // 0 damped, 1 polynomial, 2 scaled
    int32_t d = 0, l = 0;
  };
  std::vector<TGroup> groups;
  std::vector<uint32_t> group;
  // The highest d or l of a group.
  int32_t maxGroupDelta = 2;
  // Of each term, n, n t and n t (t - 1) in 8-byte reals, for the
  // second-order passes' sums over tau.
  std::vector<double> n8, nt8, ntt8;
  // Of each group, its exponential factor's slot: the damped terms'
  // exp(-delta^2) (l = 2 without gamma), or one per l of the scaled terms'
  // exp(-gamma delta^l); polynomial groups none. Each slot's l and whether
  // gamma scales its argument.
  static constexpr size_t kMaxFactors = 4;
  std::vector<uint8_t> factor;
  std::vector<int32_t> factorL;
  std::vector<uint8_t> factorScaled;
};

TBwrTauPlan MakeTauPlan(const TBwrResidualPart& p) {
  TBwrTauPlan plan;
  auto add = [&](Extended t) {
    auto at = std::find(plan.exponents.begin(), plan.exponents.end(), t);
    if (at == plan.exponents.end()) at = plan.exponents.insert(plan.exponents.end(), t);
    plan.index.push_back(static_cast<uint32_t>(at - plan.exponents.begin()));
  };
  for (const Extended t : p.damped.t) add(t);
  for (const Extended t : p.polynomial.t) add(t);
  for (const Extended t : p.scaled.t) add(t);
  constexpr Extended up = TGeneralEosSubstance::kResidualStepUp, down = TGeneralEosSubstance::kResidualStepDown;
  for (const Extended t : plan.exponents) {
    plan.tauStep.push_back(TauPower(p.integerTau, up, t) - TauPower(p.integerTau, down, t));
  }
  int32_t maxD = 0;
  for (const int32_t d : p.polynomial.d) maxD = std::max(maxD, d);
  for (const int32_t d : p.scaled.d) maxD = std::max(maxD, d);
  for (int32_t d = 0; d <= maxD; ++d) {
    plan.deltaUp.push_back(IntPower(d, up));
    plan.deltaDown.push_back(IntPower(d, down));
    plan.deltaStep.push_back(plan.deltaUp.back() - plan.deltaDown.back());
  }
  int32_t maxL = 2;
  for (const int32_t l : p.scaled.l) maxL = std::max(maxL, l);
  for (int32_t l = 0; l <= maxL; ++l) {
    plan.upL1.push_back(IntPower(l, up) - 1);
    plan.downL1.push_back(IntPower(l, down) - 1);
  }
  for (const Extended x : plan.deltaUp) plan.deltaUp8.push_back(static_cast<double>(x));
  for (const Extended x : plan.deltaDown) plan.deltaDown8.push_back(static_cast<double>(x));
  for (const Extended x : plan.deltaStep) plan.deltaStep8.push_back(static_cast<double>(x));
  for (const Extended x : plan.upL1) plan.upL18.push_back(static_cast<double>(x));
  for (const Extended x : plan.downL1) plan.downL18.push_back(static_cast<double>(x));
  plan.maxDeltaPower = std::max(maxD + 2 * maxL, 2);
  for (const Extended t : plan.exponents) {
    const bool isWhole = p.integerTau || t == std::floor(t);
    const bool isHalf = !isWhole && 2 * t == 2 * std::floor(t) + 1;
    const bool small = std::fabs(t) < 64;
    const auto w = static_cast<int32_t>(p.integerTau ? t : small ? std::floor(t) : 0);
    plan.half.push_back(isHalf && small ? 1 : 0);
    plan.general.push_back((isWhole || isHalf) && small ? 0 : 1);
    plan.whole.push_back(w);
    plan.wholeBelow.push_back(w - 1);
    if (plan.general.back() == 0) {
      plan.intLow = std::min(plan.intLow, w - 1);
      plan.intHigh = std::max(plan.intHigh, w);
    }
  }
  auto join = [&](uint8_t table, int32_t d, int32_t l) {
    size_t g = 0;
    while (g < plan.groups.size() &&
           (plan.groups[g].table != table || plan.groups[g].d != d || plan.groups[g].l != l)) {
      ++g;
    }
    if (g == plan.groups.size()) plan.groups.push_back({table, d, l});
    plan.group.push_back(static_cast<uint32_t>(g));
    plan.maxGroupDelta = std::max({plan.maxGroupDelta, d, l});
  };
  auto terms = [&](std::span<const Extended> n, std::span<const Extended> t) {
    for (size_t i = 0; i < n.size(); ++i) {
      const auto ni = static_cast<double>(n[i]), ti = static_cast<double>(t[i]);
      plan.n8.push_back(ni);
      plan.nt8.push_back(ni * ti);
      plan.ntt8.push_back(ni * ti * (ti - 1));
    }
  };
  terms(p.damped.n, p.damped.t);
  terms(p.polynomial.n, p.polynomial.t);
  terms(p.scaled.n, p.scaled.t);
  for (size_t i = 0; i < p.damped.n.size(); ++i) join(0, 0, 2);
  for (size_t i = 0; i < p.polynomial.n.size(); ++i) join(1, p.polynomial.d[i], 0);
  for (size_t i = 0; i < p.scaled.n.size(); ++i) join(2, p.scaled.d[i], p.scaled.l.empty() ? 2 : p.scaled.l[i]);
  for (const TBwrTauPlan::TGroup& g : plan.groups) {
    const uint8_t scaled = g.table == 2 ? 1 : 0;
    size_t slot = 0;
    while (slot < plan.factorL.size() && (plan.factorL[slot] != g.l || plan.factorScaled[slot] != scaled)) ++slot;
    if (g.table != 1 && slot == plan.factorL.size()) {
      plan.factorL.push_back(g.l);
      plan.factorScaled.push_back(scaled);
    }
    plan.factor.push_back(static_cast<uint8_t>(g.table == 1 ? 0 : slot));
  }
  return plan;
}

// The catalogue's parts' plans, built once at start-up from their constant
// tables (constant-initialised, so ready before this runs) and only read
// after. Any other part's plan is built into scratch for the one call.
const std::array<std::pair<const TBwrResidualPart*, TBwrTauPlan>, 7> kTauPlans{{
    {&IsopentaneResidualPart, MakeTauPlan(IsopentaneResidualPart)},
    {&RC318ResidualPart, MakeTauPlan(RC318ResidualPart)},
    {&HexaneResidualPart, MakeTauPlan(HexaneResidualPart)},
    {&PropyleneResidualPart, MakeTauPlan(PropyleneResidualPart)},
    {&R123ResidualPart, MakeTauPlan(R123ResidualPart)},
    {&HydrogenResidualPart, MakeTauPlan(HydrogenResidualPart)},
    {&CarbonMonoxideResidualPart, MakeTauPlan(CarbonMonoxideResidualPart)},
}};

const TBwrTauPlan& TauPlanOf(const TBwrResidualPart& p, std::unique_ptr<TBwrTauPlan>& scratch) {
  for (const auto& [part, plan] : kTauPlans) {
    if (part == &p) return plan;
  }
  scratch = std::make_unique<TBwrTauPlan>(MakeTauPlan(p));
  return *scratch;
}

// tau^t and tau^(t-1) of term k exactly as TauPower gives them.
struct TBwrTauPowers {
  bool integerTau = false;
  Extended tau = 0;
  const TBwrTauPlan* plan = nullptr;
  const Extended* power = nullptr;
  const Extended* below = nullptr;
  TKeptIntPowers* integer = nullptr;
  Extended Of(size_t k, Extended t) const {
    return integerTau ? (*integer)(TruncToInt32(t)) : power[plan->index[k]];
  }
  Extended Below(size_t k, Extended t) const {
    return integerTau ? (*integer)(TruncToInt32(t - 1)) : below[plan->index[k]];
  }
};

// What one pass sums: everything, aDelta alone, or the value alone.
enum class TBwrSums { kAll, kDelta, kValue };

template <TBwrSums kWhat, class R = Extended>
TResidualDerivatives SumBwrOnePass(const TBwrResidualPart& p, TTauPowerCache& cache, Extended tauIn,
                                   Extended deltaIn) {
  constexpr bool kAll = kWhat == TBwrSums::kAll;
  constexpr bool kValue = kWhat != TBwrSums::kDelta;
  constexpr bool kDelta = kWhat != TBwrSums::kValue;
  const R tau = static_cast<R>(tauIn), delta = static_cast<R>(deltaIn);
  TKeptIntPowers tauInt(tauIn), deltaKept(deltaIn);
  auto deltaPower = [&](int32_t k) { return static_cast<R>(deltaKept(k)); };
  // As DDeltaPower, and d (d - 1) delta^(d-2) (0 for d below 2), from the
  // kept powers.
  auto dDeltaPower = [&](int32_t d) { return d == 0 ? 0 : static_cast<R>(d) * deltaPower(d - 1); };
  auto d2DeltaPower = [&](int32_t d) {
    return d < 2 ? 0 : static_cast<R>(d) * static_cast<R>(d - 1) * deltaPower(d - 2);
  };
  TBwrTauPowers tp;
  tp.integerTau = p.integerTau;
  tp.tau = tauIn;
  tp.integer = &tauInt;
  std::unique_ptr<TBwrTauPlan> scratch;
  tp.plan = &TauPlanOf(p, scratch);
  if (!p.integerTau) {
    if (!cache.HasExponents()) cache.SetExponents(tp.plan->exponents);
    tp.power = cache.Powers(tauIn);
    if constexpr (kAll) tp.below = cache.PowersBelow(tauIn);
  }
  const R invTau = 1 / tau;
  TResidualSums<R> r;
  size_t k = 0;
  if (!p.damped.n.empty()) {
    const R e = std::exp(-delta * delta);
    for (size_t i = 0; i < p.damped.n.size(); ++i, ++k) {
      const R n = p.damped.n[i], t = p.damped.t[i];
      const R tt = tp.Of(k, t);
      if constexpr (kDelta) r.aDelta += -2 * n * delta * tt * e;
      if constexpr (kValue) r.a += n * tt * (e - 1);
      if constexpr (kAll) {
        const R below = tp.Below(k, t);
        r.aTau += n * t * below * (e - 1);
        r.aDeltaDelta += n * tt * e * (4 * delta * delta - 2);
        r.aTauTau += n * t * (t - 1) * below * invTau * (e - 1);
        r.aDeltaTau += -2 * n * t * delta * below * e;
      }
    }
  }
  for (size_t i = 0; i < p.polynomial.n.size(); ++i, ++k) {
    const R n = p.polynomial.n[i], t = p.polynomial.t[i];
    const int32_t d = p.polynomial.d[i];
    const R tt = tp.Of(k, t);
    if constexpr (kDelta) r.aDelta += n * dDeltaPower(d) * tt;
    if constexpr (kValue) r.a += n * deltaPower(d) * tt;
    if constexpr (kAll) {
      const R deltaD = deltaPower(d);
      r.aDeltaDelta += n * d2DeltaPower(d) * tt;
      if (t != 0) {
        const R below = tp.Below(k, t);
        r.aTau += n * t * deltaD * below;
        r.aTauTau += n * t * (t - 1) * deltaD * below * invTau;
        r.aDeltaTau += n * t * dDeltaPower(d) * below;
      }
    }
  }
  const TScaledExponentialTable& s = p.scaled;
  // exp(-gamma delta^l) for the last l seen (every table here has one l).
  int32_t lastL = -1;
  R deltaL = 0, f = 0;
  for (size_t i = 0; i < s.n.size(); ++i, ++k) {
    const R n = s.n[i], t = s.t[i];
    const int32_t d = s.d[i];
    const int32_t l = s.l.empty() ? 2 : s.l[i];
    if (l != lastL) {
      deltaL = deltaPower(l);
      f = std::exp(-static_cast<R>(s.gamma) * deltaL);
      lastL = l;
    }
    const R tt = tp.Of(k, t);
    const R gl = static_cast<R>(s.gamma) * static_cast<R>(l);
    // As ScaledExponentialTerm::Evaluate; the value alone needs none of it.
    const R inner = kDelta ? dDeltaPower(d) - gl * deltaPower(d + l - 1) : 0;
    if constexpr (kDelta) r.aDelta += n * tt * f * inner;
    if constexpr (kValue) r.a += n * deltaPower(d) * tt * f;
    if constexpr (kAll) {
      const R deltaD = deltaPower(d);
      const R below = t == 0 ? 0 : tp.Below(k, t);
      r.aTau += t == 0 ? 0 : n * t * deltaD * below * f;
      r.aDeltaDelta += n * tt * f *
                       (d2DeltaPower(d) - gl * static_cast<R>(2 * d + l - 1) * deltaPower(d + l - 2) +
                        gl * gl * deltaPower(d + 2 * l - 2));
      if (t != 0) {
        r.aTauTau += n * t * (t - 1) * deltaD * below * invTau * f;
        r.aDeltaTau += n * t * below * f * inner;
      }
    }
  }
  return r.Derivatives();
}

template <bool kWithTau, class R = Extended>
TResidualDerivatives SumBwrDifferences(const TBwrResidualPart& p, TTauPowerCache& cache, Extended tauIn,
                                       Extended deltaIn) {
  constexpr R up = TGeneralEosSubstance::kResidualStepUp, down = TGeneralEosSubstance::kResidualStepDown;
  std::unique_ptr<TBwrTauPlan> scratch;
  const TBwrTauPlan& plan = TauPlanOf(p, scratch);
  const R tau = static_cast<R>(tauIn), delta = static_cast<R>(deltaIn);
  TKeptIntPowers tauInt(tauIn), deltaKept(deltaIn);
  auto deltaPower = [&](int32_t k) { return static_cast<R>(deltaKept(k)); };
  TBwrTauPowers tp;
  tp.integerTau = p.integerTau;
  tp.tau = tauIn;
  tp.integer = &tauInt;
  tp.plan = &plan;
  if (!p.integerTau) {
    if (!cache.HasExponents()) cache.SetExponents(plan.exponents);
    tp.power = cache.Powers(tauIn);
  }
  const R deltaHigh = delta * up, deltaLow = delta * down;
  R sumDelta = 0, sumTau = 0;
  size_t k = 0;
  if (!p.damped.n.empty()) {
    // (e(delta up) - 1) - (e(delta down) - 1), e(x) = exp(-x^2)
    const R dampedStep = (std::exp(-deltaHigh * deltaHigh) - 1) - (std::exp(-deltaLow * deltaLow) - 1);
    const R e = kWithTau ? std::exp(-delta * delta) : 0;
    for (size_t i = 0; i < p.damped.n.size(); ++i, ++k) {
      const R n = p.damped.n[i], t = p.damped.t[i];
      const R tt = tp.Of(k, t);
      sumDelta += n * tt * dampedStep;
      if constexpr (kWithTau) sumTau += n * tt * static_cast<R>(plan.tauStep[plan.index[k]]) * (e - 1);
    }
  }
  for (size_t i = 0; i < p.polynomial.n.size(); ++i, ++k) {
    const R n = p.polynomial.n[i], t = p.polynomial.t[i];
    const int32_t d = p.polynomial.d[i];
    const auto du = static_cast<size_t>(d);
    const R deltaD = deltaPower(d);
    const R tt = tp.Of(k, t);
    sumDelta += n * tt * deltaD * (static_cast<R>(plan.deltaUp[du]) - static_cast<R>(plan.deltaDown[du]));
    if constexpr (kWithTau) sumTau += n * tt * deltaD * static_cast<R>(plan.tauStep[plan.index[k]]);
  }
  const TScaledExponentialTable& s = p.scaled;
  int32_t lastL = -1;
  R f = 0, fHigh = 0, fLow = 0;
  for (size_t i = 0; i < s.n.size(); ++i, ++k) {
    const R n = s.n[i], t = s.t[i];
    const int32_t d = s.d[i];
    const int32_t l = s.l.empty() ? 2 : s.l[i];
    if (l != lastL) {
      f = kWithTau ? std::exp(-static_cast<R>(s.gamma) * deltaPower(l)) : 0;
      fHigh = std::exp(-static_cast<R>(s.gamma) * static_cast<R>(IntPower(l, static_cast<Extended>(deltaHigh))));
      fLow = std::exp(-static_cast<R>(s.gamma) * static_cast<R>(IntPower(l, static_cast<Extended>(deltaLow))));
      lastL = l;
    }
    const auto du = static_cast<size_t>(d);
    const R deltaD = deltaPower(d);
    const R tt = tp.Of(k, t);
    sumDelta +=
        n * tt * deltaD * (static_cast<R>(plan.deltaUp[du]) * fHigh - static_cast<R>(plan.deltaDown[du]) * fLow);
    if constexpr (kWithTau) sumTau += n * tt * deltaD * f * static_cast<R>(plan.tauStep[plan.index[k]]);
  }
  TResidualDerivatives r;
  r.aDelta = sumDelta / (deltaHigh - deltaLow);
  if constexpr (kWithTau) r.aTau = sumTau / (tau * up - tau * down);
  return r;
}

// ---- Passes from the plan's powers and steps ---------------------------------

// Powers of one (tau, delta) for a pass in reals R: tau^t and tau^(t-1) of
// the part's distinct exponents (in the plan's order) as TauPower raises
// them, to rounding: whole exponents from a table of products (divisions
// below 0), half-integer ones times one square root, any other by pow; 0
// for tau at or below 0 as PowerReal gives it. delta^k from k = 0 to the
// plan's largest, by products. No exp(t ln tau) per exponent.
template <class R>
struct TBwrPowers {
  static constexpr size_t kMaxExponents = 16;
  static constexpr int32_t kMaxDelta = 40, kMaxInt = 16;
  // Filled as far as the plan reaches (not cleared beyond: a pass is on
  // the way of every density step).
  std::array<R, kMaxExponents> power, below;
  std::array<R, kMaxDelta + 1> delta;
  static bool Fits(const TBwrTauPlan& plan) {
    return plan.exponents.size() <= kMaxExponents && plan.maxDeltaPower <= kMaxDelta &&
           plan.intHigh - plan.intLow < kMaxInt;
  }
  // delta^k up to deltaPowers (the plan's largest unless told).
  TBwrPowers(const TBwrTauPlan& plan, bool integerTau, R tau, R x, bool withBelow, int32_t deltaPowers = -1) {
    if (deltaPowers < 0) deltaPowers = plan.maxDeltaPower;
    const size_t count = plan.exponents.size();
    if (!integerTau && tau <= 0) {
      std::fill_n(power.begin(), count, R(0));
      std::fill_n(below.begin(), count, R(0));
    } else {
      std::array<R, kMaxInt> ints;
      const auto zero = static_cast<size_t>(-plan.intLow);
      ints[zero] = 1;
      for (size_t k = zero + 1; k <= zero + static_cast<size_t>(plan.intHigh); ++k) ints[k] = ints[k - 1] * tau;
      if (zero > 0) {
        const R inverse = 1 / tau;
        for (size_t k = zero; k-- > 0;) ints[k] = ints[k + 1] * inverse;
      }
      const R root = std::sqrt(tau);
      auto raise = [&](size_t k, int32_t w, Extended t) {
        if (plan.general[k] != 0) return static_cast<R>(std::pow(tau, static_cast<R>(t)));
        const R p = ints[static_cast<size_t>(w - plan.intLow)];
        return plan.half[k] != 0 ? root * p : p;
      };
      for (size_t k = 0; k < count; ++k) {
        power[k] = raise(k, plan.whole[k], plan.exponents[k]);
        if (withBelow) below[k] = raise(k, plan.wholeBelow[k], plan.exponents[k] - 1);
      }
    }
    delta[0] = 1;
    for (int32_t k = 1; k <= deltaPowers; ++k) delta[static_cast<size_t>(k)] = delta[static_cast<size_t>(k - 1)] * x;
  }
  R Delta(int32_t k) const { return delta[static_cast<size_t>(k)]; }
  // d delta^(d-1) (0 for d = 0) and d (d - 1) delta^(d-2) (0 for d below 2).
  R DDelta(int32_t d) const { return d == 0 ? 0 : d * Delta(d - 1); }
  R D2Delta(int32_t d) const { return d < 2 ? 0 : static_cast<R>(d) * (d - 1) * Delta(d - 2); }
};
using TBwrPowers8 = TBwrPowers<double>;

// Of each group of the plan (one table, d and l), the sums of n tau^t,
// n t tau^(t-1) and n t (t-1) tau^(t-2) over its terms, in 8-byte reals from
// TBwrPowers8's powers, three to a group: kept in the cache for the next
// call at the same tau, where a density search steps delta alone.
const double* SecondOrderGroupSums(const TBwrResidualPart& p, const TBwrTauPlan& plan, TTauPowerCache& cache,
                                   Extended tauIn) {
  TTauPowerCache::TKeptSums8& kept = cache.keptSecond;
  const size_t count = plan.groups.size();
  if (kept.owner == &p && kept.tau == tauIn && kept.sums.size() == 3 * count) return kept.sums.data();
  const auto tau = static_cast<double>(tauIn);
  const TBwrPowers8 pw(plan, p.integerTau, tau, 0, true, 0);
  const double invTau = 1 / tau;
  kept.sums.assign(3 * count, 0);
  double* sums = kept.sums.data();
  // n t (t - 1) tau^(t-1) / tau: the product the term-by-term pass forms.
  for (size_t k = 0; k < plan.index.size(); ++k) {
    const uint32_t x = plan.index[k];
    double* g = sums + 3 * static_cast<size_t>(plan.group[k]);
    g[0] += plan.n8[k] * pw.power[x];
    // A term without tau has no tau derivatives (its tau^-1 may not be
    // finite where tau^0 is).
    if (plan.nt8[k] != 0) {
      const double below = pw.below[x];
      g[1] += plan.nt8[k] * below;
      g[2] += plan.ntt8[k] * below * invTau;
    }
  }
  kept.owner = &p;
  kept.tau = tauIn;
  return sums;
}

// SumBwrOnePass's sums of everything (kAll) or of aDelta alone (kDelta) in
// 8-byte reals, from the groups: each group's three sums over tau
// (SecondOrderGroupSums) times its factors of delta, the powers of delta by
// products once per call and exp(-gamma delta^l) once per l. The same
// products as term by term, summed in another order: within a few units
// of rounding of the terms' size.
template <TBwrSums kWhat>
TResidualDerivatives SumBwrGroupedPass8(const TBwrResidualPart& p, const TBwrTauPlan& plan, TTauPowerCache& cache,
                                        Extended tauIn, Extended deltaIn) {
  constexpr bool kAll = kWhat == TBwrSums::kAll;
  const double* sums = SecondOrderGroupSums(p, plan, cache, tauIn);
  const auto delta = static_cast<double>(deltaIn);
  const auto gamma = static_cast<double>(p.scaled.gamma);
  std::array<double, TBwrPowers8::kMaxDelta + 1> power;
  power[0] = 1;
  for (size_t k = 1; k <= static_cast<size_t>(plan.maxDeltaPower); ++k) power[k] = power[k - 1] * delta;
  auto at = [&](int32_t k) { return power[static_cast<size_t>(k)]; };
  auto dDelta = [&](int32_t d) { return d == 0 ? 0 : d * at(d - 1); };
  auto d2Delta = [&](int32_t d) { return d < 2 ? 0 : static_cast<double>(d) * (d - 1) * at(d - 2); };
  double a = 0, aDelta = 0, aTau = 0, aDeltaDelta = 0, aTauTau = 0, aDeltaTau = 0;
  int32_t lastL = -1;
  double f = 0, e = 0;
  bool haveE = false;
  for (size_t g = 0; g < plan.groups.size(); ++g) {
    const TBwrTauPlan::TGroup& group = plan.groups[g];
    const double sumT = sums[3 * g], sumT1 = sums[3 * g + 1], sumT2 = sums[3 * g + 2];
    const int32_t d = group.d;
    switch (group.table) {
      case 0: {
        if (!haveE) {
          e = std::exp(-delta * delta);
          haveE = true;
        }
        aDelta += -2 * delta * e * sumT;
        if constexpr (kAll) {
          a += sumT * (e - 1);
          aTau += sumT1 * (e - 1);
          aDeltaDelta += sumT * e * (4 * delta * delta - 2);
          aTauTau += sumT2 * (e - 1);
          aDeltaTau += -2 * delta * e * sumT1;
        }
        break;
      }
      case 1:
        aDelta += dDelta(d) * sumT;
        if constexpr (kAll) {
          const double deltaD = at(d);
          a += deltaD * sumT;
          aDeltaDelta += d2Delta(d) * sumT;
          aTau += deltaD * sumT1;
          aTauTau += deltaD * sumT2;
          aDeltaTau += dDelta(d) * sumT1;
        }
        break;
      default: {
        const int32_t l = group.l;
        if (l != lastL) {
          f = std::exp(-gamma * at(l));
          lastL = l;
        }
        const double gl = gamma * l;
        const double inner = f * (dDelta(d) - gl * at(d + l - 1));
        aDelta += inner * sumT;
        if constexpr (kAll) {
          const double value = at(d) * f;
          a += value * sumT;
          aDeltaDelta += f * (d2Delta(d) - gl * (2 * d + l - 1) * at(d + l - 2) + gl * gl * at(d + 2 * l - 2)) * sumT;
          aTau += value * sumT1;
          aTauTau += value * sumT2;
          aDeltaTau += inner * sumT1;
        }
        break;
      }
    }
  }
  TResidualDerivatives out;
  out.a = a;
  out.aDelta = aDelta;
  out.aTau = aTau;
  out.aDeltaDelta = aDeltaDelta;
  out.aTauTau = aTauTau;
  out.aDeltaTau = aDeltaTau;
  return out;
}

// e^a - 1 and e^b - 1 in 10-byte reals: for the small |a| and |b| of the
// steps (a few parts in 1e3 of gamma delta^l) by their series, y (1 + y/2
// (1 + y/3 (...))), side by side, to as many terms as keep the truncation
// below 1e-20 of the sum (7 up to 0.002, 9 to 0.01, 12 to 0.05), else by
// expm1.
std::pair<Extended, Extended> SmallExpm1Pair(Extended a, Extended b) {
  static constexpr std::array<Extended, 13> kInverse{0,         1,          1 / 2.0L, 1 / 3.0L, 1 / 4.0L,
                                                     1 / 5.0L,  1 / 6.0L,   1 / 7.0L, 1 / 8.0L, 1 / 9.0L,
                                                     1 / 10.0L, 1 / 11.0L, 1 / 12.0L};
  const Extended sizeA = std::fabs(a), sizeB = std::fabs(b);
  const Extended size = sizeA > sizeB ? sizeA : sizeB;
  if (size > 0.05L) return {std::expm1(a), std::expm1(b)};
  const size_t terms = size <= 0.002L ? 7 : size <= 0.01L ? 9 : 12;
  Extended sumA = 1, sumB = 1;
  for (size_t k = terms; k >= 2; --k) {
    sumA = 1 + sumA * a * kInverse[k];
    sumB = 1 + sumB * b * kInverse[k];
  }
  return {sumA * a, sumB * b};
}

// expm1(-gamma x (up^l - 1)) and expm1(-gamma x (down^l - 1)), x = delta^l:
// with them, up^d g(x up^l) - down^d g(x down^l) over g(x), g(x) =
// exp(-gamma x), the scaled term's difference of its two delta values per
// f(delta), is
//   (up^d - down^d) + up^d expm1(-gamma x (up^l - 1)) - down^d expm1(-gamma x (down^l - 1))
// (ScaledStep). Both expm1 parts take the same sign, so the only loss of
// digits is the one the difference itself has where its term's slope
// vanishes, as in the difference of the two values.
struct TScaledSteps {
  Extended up = 0, down = 0;
  TScaledSteps(const TBwrTauPlan& plan, int32_t l, Extended gammaX) {
    const auto lu = static_cast<size_t>(l);
    std::tie(up, down) = SmallExpm1Pair(-gammaX * plan.upL1[lu], -gammaX * plan.downL1[lu]);
  }
  static TScaledSteps None() { return TScaledSteps(); }

 private:
  TScaledSteps() = default;
};
Extended ScaledStep(const TBwrTauPlan& plan, int32_t d, const TScaledSteps& e) {
  const auto du = static_cast<size_t>(d);
  return plan.deltaStep[du] + plan.deltaUp[du] * e.up - plan.deltaDown[du] * e.down;
}

// Of each group of the plan, the sums of n tau^t (first) and of n tau^t
// (up^t - down^t) (after them) at tau, in 10-byte reals: kept in the
// cache for the next call at the same tau.
const Extended* GroupSums(const TBwrResidualPart& p, const TBwrTauPlan& plan, TTauPowerCache& cache, Extended tau) {
  TTauPowerCache::TKeptSums& kept = cache.kept;
  const size_t count = plan.groups.size();
  if (kept.owner == &p && kept.tau == tau && kept.sums.size() == 2 * count) return kept.sums.data();
  const TBwrPowers<Extended> pw(plan, p.integerTau, tau, 0, false, 0);
  kept.sums.assign(2 * count, 0);
  Extended* sums = kept.sums.data();
  // A group's terms mostly follow one another: summed in locals, stored
  // when the group changes.
  size_t k = 0, current = plan.group.empty() ? 0 : plan.group[0];
  Extended value = 0, step = 0;
  auto add = [&](Extended n) {
    const uint32_t ix = plan.index[k];
    if (plan.group[k] != current) {
      sums[current] += value;
      sums[count + current] += step;
      current = plan.group[k];
      value = 0;
      step = 0;
    }
    const Extended term = n * pw.power[ix];
    value += term;
    step += term * plan.tauStep[ix];
    ++k;
  };
  for (const Extended n : p.damped.n) add(n);
  for (const Extended n : p.polynomial.n) add(n);
  for (const Extended n : p.scaled.n) add(n);
  if (k > 0) {
    sums[current] += value;
    sums[count + current] += step;
  }
  kept.sums8.resize(count);
  for (size_t g = 0; g < count; ++g) kept.sums8[g] = static_cast<double>(sums[g]);
  kept.owner = &p;
  kept.tau = tau;
  return sums;
}

// exp(-gamma delta^l) and the steps of one l, formed when l (or the
// argument) changes.
struct TExponentialFactor {
  Extended argument = -1, f = 0;
  TScaledSteps steps;
  int32_t l = -1;
  TExponentialFactor() : steps(TScaledSteps::None()) {}
  void At(const TBwrTauPlan& plan, int32_t atL, Extended gammaX) {
    if (atL == l && gammaX == argument) return;
    if (gammaX != argument) f = std::exp(-gammaX);
    steps = TScaledSteps(plan, atL, gammaX);
    argument = gammaX;
    l = atL;
  }
};

// SumBwrDifferences with each term's difference of its two values as its
// value's factors times a step fixed for the part (up^d - down^d, up^t -
// down^t) or, for the exponential factors, ScaledStep once per d and l;
// the factors that depend on tau alone summed per group and kept per tau
// (GroupSums), so that a density step costs one product per group, one
// exp and two short series. Still in 10-byte reals: the terms of a dense
// state cancel to a thousandth of their size, and pressure and enthalpy
// are these sums.
template <bool kWithTau>
TResidualDerivatives SumBwrStepDifferences(const TBwrResidualPart& p, const TBwrTauPlan& plan, TTauPowerCache& cache,
                                           Extended tau, Extended delta) {
  constexpr Extended up = TGeneralEosSubstance::kResidualStepUp, down = TGeneralEosSubstance::kResidualStepDown;
  const Extended* sums = GroupSums(p, plan, cache, tau);
  const size_t count = plan.groups.size();
  std::array<Extended, TBwrPowers<Extended>::kMaxDelta + 1> power;
  power[0] = 1;
  for (size_t k = 1; k <= static_cast<size_t>(plan.maxGroupDelta); ++k) power[k] = power[k - 1] * delta;
  // Each exponential factor and its steps once per slot, before the groups.
  std::array<TExponentialFactor, TBwrTauPlan::kMaxFactors> factors;
  for (size_t slot = 0; slot < plan.factorL.size(); ++slot) {
    const int32_t l = plan.factorL[slot];
    const auto lu = static_cast<size_t>(l);
    const Extended gammaX = plan.factorScaled[slot] != 0 ? p.scaled.gamma * power[lu] : power[2];
    // The damped terms' factor is the scaled terms' of l = 2 when gamma is 1.
    size_t same = 0;
    while (same < slot && !(factors[same].l == l && factors[same].argument == gammaX)) ++same;
    if (same < slot) {
      factors[slot] = factors[same];
    } else {
      factors[slot].At(plan, l, gammaX);
    }
  }
  Extended sumDelta = 0, sumTau = 0;
  for (size_t g = 0; g < count; ++g) {
    const TBwrTauPlan::TGroup& group = plan.groups[g];
    const auto du = static_cast<size_t>(group.d);
    const Extended n = sums[g];
    const TExponentialFactor& factor = factors[plan.factor[g]];
    switch (group.table) {
      case 0: {
        // exp(-delta^2 up^2) - exp(-delta^2 down^2) = e (step of d = 0, l = 2, gamma = 1)
        sumDelta += n * factor.f * ScaledStep(plan, 0, factor.steps);
        if constexpr (kWithTau) sumTau += sums[count + g] * (factor.f - 1);
        break;
      }
      case 1:
        sumDelta += n * power[du] * plan.deltaStep[du];
        if constexpr (kWithTau) sumTau += sums[count + g] * power[du];
        break;
      default: {
        const Extended value = power[du] * factor.f;
        sumDelta += n * value * ScaledStep(plan, group.d, factor.steps);
        if constexpr (kWithTau) sumTau += sums[count + g] * value;
        break;
      }
    }
  }
  TResidualDerivatives r;
  r.aDelta = sumDelta / (delta * up - delta * down);
  if constexpr (kWithTau) r.aTau = sumTau / (tau * up - tau * down);
  return r;
}

// SmallExpm1Pair in 8-byte reals: the series to as many terms as keep the
// truncation below 1e-17 of the sum (5 up to 0.002, 6 to 0.01, 8 to
// 0.05), else expm1.
std::pair<double, double> SmallExpm1Pair8(double a, double b) {
  static constexpr std::array<double, 9> kInverse{0,        1,        1 / 2.0, 1 / 3.0, 1 / 4.0,
                                                  1 / 5.0,  1 / 6.0,  1 / 7.0, 1 / 8.0};
  const double size = std::fmax(std::fabs(a), std::fabs(b));
  if (!(size <= 0.05)) return {std::expm1(a), std::expm1(b)};
  const size_t terms = size <= 0.002 ? 5 : size <= 0.01 ? 6 : 8;
  double sumA = 1, sumB = 1;
  for (size_t k = terms; k >= 2; --k) {
    sumA = 1 + sumA * a * kInverse[k];
    sumB = 1 + sumB * b * kInverse[k];
  }
  return {sumA * a, sumB * b};
}

// SumBwrStepDifferences' aDelta in 8-byte reals, for the density searches:
// each group's difference is its own product of a kept sum, a power of
// delta and a step (up^d - down^d, or ScaledStep's form with the expm1 of
// the small arguments), so no two nearly equal values are subtracted and
// the 8-byte sum stays within about 1e-15 of the 10-byte one.
double SumBwrStepDeltaDifference8(const TBwrResidualPart& p, const TBwrTauPlan& plan, TTauPowerCache& cache,
                                  Extended tau, Extended deltaIn) {
  constexpr Extended up = TGeneralEosSubstance::kResidualStepUp, down = TGeneralEosSubstance::kResidualStepDown;
  GroupSums(p, plan, cache, tau);
  const double* sums = cache.kept.sums8.data();
  const size_t count = plan.groups.size();
  const auto delta = static_cast<double>(deltaIn);
  const auto gamma = static_cast<double>(p.scaled.gamma);
  std::array<double, TBwrPowers<Extended>::kMaxDelta + 1> power;
  power[0] = 1;
  for (size_t k = 1; k <= static_cast<size_t>(plan.maxGroupDelta); ++k) power[k] = power[k - 1] * delta;
  // Each exponential factor and its steps once, before the groups; a slot
  // whose argument equals an earlier one's (the damped terms' and scaled
  // terms' of l = 2 when gamma is 1) takes that one's.
  std::array<double, TBwrTauPlan::kMaxFactors> argument, f, stepUp, stepDown;
  for (size_t slot = 0; slot < plan.factorL.size(); ++slot) {
    const int32_t l = plan.factorL[slot];
    const auto lu = static_cast<size_t>(l);
    const double gammaX = plan.factorScaled[slot] != 0 ? gamma * power[lu] : power[2];
    argument[slot] = gammaX;
    size_t same = 0;
    while (same < slot && !(plan.factorL[same] == l && argument[same] == gammaX)) ++same;
    if (same < slot) {
      f[slot] = f[same];
      stepUp[slot] = stepUp[same];
      stepDown[slot] = stepDown[same];
      continue;
    }
    f[slot] = std::exp(-gammaX);
    std::tie(stepUp[slot], stepDown[slot]) = SmallExpm1Pair8(-gammaX * plan.upL18[lu], -gammaX * plan.downL18[lu]);
  }
  const double* deltaStep = plan.deltaStep8.data();
  const double* deltaUp = plan.deltaUp8.data();
  const double* deltaDown = plan.deltaDown8.data();
  auto scaledStep = [&](size_t slot, size_t du) {
    return deltaStep[du] + deltaUp[du] * stepUp[slot] - deltaDown[du] * stepDown[slot];
  };
  double sumDelta = 0;
  for (size_t g = 0; g < count; ++g) {
    const TBwrTauPlan::TGroup& group = plan.groups[g];
    const auto du = static_cast<size_t>(group.d);
    const size_t slot = plan.factor[g];
    const double n = sums[g];
    switch (group.table) {
      case 0: sumDelta += n * f[slot] * scaledStep(slot, 0); break;
      case 1: sumDelta += n * power[du] * deltaStep[du]; break;
      default: sumDelta += n * (power[du] * f[slot]) * scaledStep(slot, du); break;
    }
  }
  return sumDelta / static_cast<double>(deltaIn * up - deltaIn * down);
}

}  // namespace

// From the steps where the part's plan fits TBwrPowers (every part here),
// else from each term's two values.
TResidualDerivatives SumBwrCentralDifferences(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau,
                                              Extended delta, bool withTau) {
  std::unique_ptr<TBwrTauPlan> scratch;
  const TBwrTauPlan& plan = TauPlanOf(part, scratch);
  if (TBwrPowers<Extended>::Fits(plan) && plan.maxGroupDelta <= TBwrPowers<Extended>::kMaxDelta &&
      plan.factorL.size() <= TBwrTauPlan::kMaxFactors) {
    return withTau ? SumBwrStepDifferences<true>(part, plan, powers, tau, delta)
                   : SumBwrStepDifferences<false>(part, plan, powers, tau, delta);
  }
  return withTau ? SumBwrDifferences<true>(part, powers, tau, delta)
                 : SumBwrDifferences<false>(part, powers, tau, delta);
}

Extended SumBwrDeltaDifference(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau,
                               Extended delta) {
  std::unique_ptr<TBwrTauPlan> scratch;
  const TBwrTauPlan& plan = TauPlanOf(part, scratch);
  if (TBwrPowers<Extended>::Fits(plan) && plan.maxGroupDelta <= TBwrPowers<Extended>::kMaxDelta &&
      plan.factorL.size() <= TBwrTauPlan::kMaxFactors) {
    return SumBwrStepDeltaDifference8(part, plan, powers, tau, delta);
  }
  return SumBwrDifferences<false>(part, powers, tau, delta).aDelta;
}

TResidualDerivatives SumBwrResidualDerivatives(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau,
                                               Extended delta) {
  std::unique_ptr<TBwrTauPlan> scratch;
  const TBwrTauPlan& plan = TauPlanOf(part, scratch);
  if (TBwrPowers8::Fits(plan)) return SumBwrGroupedPass8<TBwrSums::kAll>(part, plan, powers, tau, delta);
  return SumBwrOnePass<TBwrSums::kAll, double>(part, powers, tau, delta);
}

Extended SumBwrResidualDelta(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau, Extended delta) {
  std::unique_ptr<TBwrTauPlan> scratch;
  const TBwrTauPlan& plan = TauPlanOf(part, scratch);
  if (TBwrPowers8::Fits(plan)) return SumBwrGroupedPass8<TBwrSums::kDelta>(part, plan, powers, tau, delta).aDelta;
  return SumBwrOnePass<TBwrSums::kDelta, double>(part, powers, tau, delta).aDelta;
}

Extended SumBwrResidualValue(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrOnePass<TBwrSums::kValue>(part, powers, tau, delta).a;
}

Extended ScaledExponentialTerm::Evaluate(THelmholtzPart part, Extended tau, Extended delta) const {
  // The damping from delta^l formed by multiplication.
  const Extended deltaL = IntPower(l, delta);
  const Extended f = std::exp(-gamma * deltaL);
  switch (part) {
    case THelmholtzPart::kValue: return n * IntPower(d, delta) * TauPower(integerTau, tau, t) * f;
    case THelmholtzPart::kDDelta:
      // d delta^(d-1) - gamma l delta^(d+l-1) = d delta^(d-1) - gamma l delta^l delta^(d-1);
      // the second part written without delta^(d-1) for d = 0.
      return n * TauPower(integerTau, tau, t) * f *
             (DDeltaPower(d, delta) - gamma * static_cast<Extended>(l) * IntPower(d + l - 1, delta));
    case THelmholtzPart::kDTau:
      return t == 0 ? 0 : n * t * IntPower(d, delta) * TauPower(integerTau, tau, t - 1) * f;
  }
  return 0;
}

Extended SumBwrResidualPart(const TBwrResidualPart& p, THelmholtzPart which, Extended tau, Extended delta) {
  Extended sum = 0;
  const bool integerTau = p.integerTau;
  // Damped terms n tau^t (exp(-delta^2) - 1): d/ddelta = -2 n delta tau^t exp(-delta^2).
  if (!p.damped.n.empty()) {
    const Extended e = std::exp(-delta * delta);
    for (size_t i = 0; i < p.damped.n.size(); ++i) {
      const Extended n = p.damped.n[i], t = p.damped.t[i];
      switch (which) {
        case THelmholtzPart::kValue: sum += n * TauPower(integerTau, tau, t) * (e - 1); break;
        case THelmholtzPart::kDDelta: sum += -2 * n * delta * TauPower(integerTau, tau, t) * e; break;
        case THelmholtzPart::kDTau: sum += n * t * TauPower(integerTau, tau, t - 1) * (e - 1); break;
      }
    }
  }
  for (size_t i = 0; i < p.polynomial.n.size(); ++i) {
    const Extended n = p.polynomial.n[i], t = p.polynomial.t[i];
    const int32_t d = p.polynomial.d[i];
    switch (which) {
      case THelmholtzPart::kValue: sum += n * IntPower(d, delta) * TauPower(integerTau, tau, t); break;
      case THelmholtzPart::kDDelta: sum += n * DDeltaPower(d, delta) * TauPower(integerTau, tau, t); break;
      case THelmholtzPart::kDTau:
        if (t != 0) sum += n * t * IntPower(d, delta) * TauPower(integerTau, tau, t - 1);
        break;
    }
  }
  const TScaledExponentialTable& s = p.scaled;
  for (size_t i = 0; i < s.n.size(); ++i) {
    const ScaledExponentialTerm term{s.n[i], s.d[i], s.t[i], s.l.empty() ? 2 : s.l[i], s.gamma, integerTau};
    sum += term.Evaluate(which, tau, delta);
  }
  return sum;
}

Extended IsopentaneResidual(THelmholtzPart part, Extended tau, Extended delta) {
  return SumBwrResidualPart(IsopentaneResidualPart, part, tau, delta);
}
Extended RC318Residual(THelmholtzPart part, Extended tau, Extended delta) {
  return SumBwrResidualPart(RC318ResidualPart, part, tau, delta);
}
Extended HexaneResidual(THelmholtzPart part, Extended tau, Extended delta) {
  return SumBwrResidualPart(HexaneResidualPart, part, tau, delta);
}
Extended PropyleneResidual(THelmholtzPart part, Extended tau, Extended delta) {
  return SumBwrResidualPart(PropyleneResidualPart, part, tau, delta);
}
Extended R123Residual(THelmholtzPart part, Extended tau, Extended delta) {
  return SumBwrResidualPart(R123ResidualPart, part, tau, delta);
}
Extended HydrogenResidual(THelmholtzPart part, Extended tau, Extended delta) {
  return SumBwrResidualPart(HydrogenResidualPart, part, tau, delta);
}
Extended CarbonMonoxideResidual(THelmholtzPart part, Extended tau, Extended delta) {
  return SumBwrResidualPart(CarbonMonoxideResidualPart, part, tau, delta);
}

TResidualDerivatives IsopentaneResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDerivatives(IsopentaneResidualPart, powers, tau, delta);
}
TResidualDerivatives RC318ResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDerivatives(RC318ResidualPart, powers, tau, delta);
}
TResidualDerivatives HexaneResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDerivatives(HexaneResidualPart, powers, tau, delta);
}
TResidualDerivatives PropyleneResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDerivatives(PropyleneResidualPart, powers, tau, delta);
}
TResidualDerivatives R123ResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDerivatives(R123ResidualPart, powers, tau, delta);
}
TResidualDerivatives HydrogenResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDerivatives(HydrogenResidualPart, powers, tau, delta);
}
TResidualDerivatives CarbonMonoxideResidualDerivatives(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDerivatives(CarbonMonoxideResidualPart, powers, tau, delta);
}
Extended IsopentaneResidualDelta(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDelta(IsopentaneResidualPart, powers, tau, delta);
}
Extended R123ResidualDelta(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualDelta(R123ResidualPart, powers, tau, delta);
}

Extended RC318ResidualValue(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualValue(RC318ResidualPart, powers, tau, delta);
}
Extended HexaneResidualValue(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualValue(HexaneResidualPart, powers, tau, delta);
}
Extended PropyleneResidualValue(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualValue(PropyleneResidualPart, powers, tau, delta);
}
Extended HydrogenResidualValue(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualValue(HydrogenResidualPart, powers, tau, delta);
}
Extended CarbonMonoxideResidualValue(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrResidualValue(CarbonMonoxideResidualPart, powers, tau, delta);
}

}  // namespace voq

namespace voq {

TResidualDerivatives RC318ResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta, bool withTau) {
  return SumBwrCentralDifferences(RC318ResidualPart, powers, tau, delta, withTau);
}
TResidualDerivatives HexaneResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta, bool withTau) {
  return SumBwrCentralDifferences(HexaneResidualPart, powers, tau, delta, withTau);
}
TResidualDerivatives PropyleneResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta,
                                                  bool withTau) {
  return SumBwrCentralDifferences(PropyleneResidualPart, powers, tau, delta, withTau);
}
TResidualDerivatives HydrogenResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta, bool withTau) {
  return SumBwrCentralDifferences(HydrogenResidualPart, powers, tau, delta, withTau);
}
TResidualDerivatives CarbonMonoxideResidualDifferences(TTauPowerCache& powers, Extended tau, Extended delta,
                                                       bool withTau) {
  return SumBwrCentralDifferences(CarbonMonoxideResidualPart, powers, tau, delta, withTau);
}

Extended RC318ResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrDeltaDifference(RC318ResidualPart, powers, tau, delta);
}
Extended HexaneResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrDeltaDifference(HexaneResidualPart, powers, tau, delta);
}
Extended PropyleneResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrDeltaDifference(PropyleneResidualPart, powers, tau, delta);
}
Extended HydrogenResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrDeltaDifference(HydrogenResidualPart, powers, tau, delta);
}
Extended CarbonMonoxideResidualDeltaDifference(TTauPowerCache& powers, Extended tau, Extended delta) {
  return SumBwrDeltaDifference(CarbonMonoxideResidualPart, powers, tau, delta);
}

}  // namespace voq
