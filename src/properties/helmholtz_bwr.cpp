// Evaluation of the Bender, BWRS and MBWR residual parts.
#include "properties/helmholtz_bwr.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/numeric_library.h"
#include "properties/helmholtz_eos.h"

namespace voq {

namespace {

Extended TauPower(bool integerTau, Extended tau, Extended t) {
  return integerTau ? IntPower(static_cast<int32_t>(t), tau) : PowerReal(tau, t);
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
  }
  return plan;
}

const TBwrTauPlan& TauPlanOf(const TBwrResidualPart& p) {
  static std::vector<std::pair<const TBwrResidualPart*, std::unique_ptr<TBwrTauPlan>>> plans;
  for (const auto& [part, plan] : plans) {
    if (part == &p) return *plan;
  }
  plans.emplace_back(&p, std::make_unique<TBwrTauPlan>(MakeTauPlan(p)));
  return *plans.back().second;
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
    return integerTau ? (*integer)(static_cast<int32_t>(t)) : power[plan->index[k]];
  }
  Extended Below(size_t k, Extended t) const {
    return integerTau ? (*integer)(static_cast<int32_t>(t - 1)) : below[plan->index[k]];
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
  tp.plan = &TauPlanOf(p);
  if (!p.integerTau) {
    if (!cache.HasExponents()) cache.SetExponents(tp.plan->exponents);
    tp.power = cache.Powers(tauIn);
    if constexpr (kAll) tp.below = cache.PowersBelow(tauIn);
  }
  const R invTau = 1 / tau;
  struct {
    R a = 0, aDelta = 0, aTau = 0, aDeltaDelta = 0, aTauTau = 0, aDeltaTau = 0;
  } r;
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
  TResidualDerivatives out;
  out.a = r.a;
  out.aDelta = r.aDelta;
  out.aTau = r.aTau;
  out.aDeltaDelta = r.aDeltaDelta;
  out.aTauTau = r.aTauTau;
  out.aDeltaTau = r.aDeltaTau;
  return out;
}

template <bool kWithTau, class R = Extended>
TResidualDerivatives SumBwrDifferences(const TBwrResidualPart& p, TTauPowerCache& cache, Extended tauIn,
                                       Extended deltaIn) {
  constexpr R up = TGeneralEosSubstance::kResidualStepUp, down = TGeneralEosSubstance::kResidualStepDown;
  const TBwrTauPlan& plan = TauPlanOf(p);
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
    sumDelta += n * tt * deltaD * (static_cast<R>(plan.deltaUp[du]) * fHigh - static_cast<R>(plan.deltaDown[du]) * fLow);
    if constexpr (kWithTau) sumTau += n * tt * deltaD * f * static_cast<R>(plan.tauStep[plan.index[k]]);
  }
  TResidualDerivatives r;
  r.aDelta = sumDelta / (deltaHigh - deltaLow);
  if constexpr (kWithTau) r.aTau = sumTau / (tau * up - tau * down);
  return r;
}

}  // namespace

// In 10-byte reals: each term's difference of two close values loses some
// three digits, which 8-byte reals could not spare.
TResidualDerivatives SumBwrCentralDifferences(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau,
                                              Extended delta, bool withTau) {
  return withTau ? SumBwrDifferences<true>(part, powers, tau, delta)
                 : SumBwrDifferences<false>(part, powers, tau, delta);
}

TResidualDerivatives SumBwrResidualDerivatives(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau,
                                               Extended delta) {
  return SumBwrOnePass<TBwrSums::kAll, double>(part, powers, tau, delta);
}

Extended SumBwrResidualDelta(const TBwrResidualPart& part, TTauPowerCache& powers, Extended tau, Extended delta) {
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

}  // namespace voq
