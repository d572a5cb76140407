#include "properties/helmholtz_evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "properties/helmholtz_evaluator_types.h"
#include "properties/helmholtz_non_analytic.h"
#include "properties/properties_state.h"

namespace voq {

namespace {

// The plan's parts (helmholtz_evaluator_types.h).
using TTauExponent = THelmholtzTauExponent;
using TFactoredTerm = THelmholtzFactoredTerm;
using TEvaluationPlan = THelmholtzEvaluationPlan;

TTauExponent PlanExponent(Extended t) {
  TTauExponent e;
  e.t = t;
  e.negative = t < 0;
  const Extended a = std::fabs(t);
  const Extended fourfold = 4 * a;
  if (fourfold == std::floor(fourfold) && a <= 60) {
    const auto k = static_cast<int32_t>(fourfold);
    e.whole = k / 4;
    e.quarter = k % 4;
  } else {
    e.general = true;
  }
  return e;
}

TEvaluationPlan MakePlan(const TIdealGasPart& ideal, const TResidualPart& residual) {
  TEvaluationPlan plan;
  auto note = [&](const TTauExponent& e) {
    if (!e.general) plan.maxWhole = std::max(plan.maxWhole, e.whole);
  };
  const TPolynomialTable& p = residual.polynomial;
  for (size_t i = 0; i < p.n.size(); ++i) plan.factored.push_back({p.n[i], p.d[i], 0, PlanExponent(p.t[i])});
  const TExponentialTable& x = residual.exponential;
  const size_t count = x.n.size();
  auto addExponential = [&](size_t i, int32_t l) {
    plan.factored.push_back({x.n[i], x.d[i], l, PlanExponent(x.t[i])});
    plan.maxL = std::max(plan.maxL, l);
  };
  if (!x.l.empty()) {
    for (size_t i = 0; i < count; ++i) addExponential(i, x.l[i]);
  } else {
    size_t i = 0;
    for (size_t k = 0; k < x.groupEnds.size(); ++k) {
      const size_t end = std::min(count, static_cast<size_t>(std::max(0, x.groupEnds[k])));
      for (; i < end; ++i) addExponential(i, static_cast<int32_t>(k));
    }
  }
  for (const TFactoredTerm& term : plan.factored) note(term.tau);
  for (const Extended t : residual.gaussian.t) plan.gaussianTau.push_back(PlanExponent(t));
  for (const Extended t : residual.damped.t) plan.dampedTau.push_back(PlanExponent(t));
  for (const PowerTerm& term : ideal.power) plan.powerTau.push_back(PlanExponent(term.k));
  for (const auto* list : {&plan.gaussianTau, &plan.dampedTau, &plan.powerTau}) {
    for (const TTauExponent& e : *list) note(e);
  }
  return plan;
}

const TEvaluationPlan& PlanOf(const TIdealGasPart& ideal, const TResidualPart& residual) {
  for (const THelmholtzPlanEntry& entry : PropertiesState.HelmholtzPlans) {
    if (entry.ideal == &ideal && entry.residual == &residual) return *entry.plan;
  }
  PropertiesState.HelmholtzPlans.push_back(
      {&ideal, &residual, std::make_unique<TEvaluationPlan>(MakePlan(ideal, residual))});
  return *PropertiesState.HelmholtzPlans.back().plan;
}

template <class R>
struct TPowers {
  std::array<R, 64> tauWhole;
  std::array<R, 4> tauQuarter;
  std::array<R, 24> delta;
  R tau = 0, logTau = 0;
  bool haveLog = false;

  R Tau(const TTauExponent& e) {
    R p;
    if (e.general) {
      if (!haveLog) {
        logTau = std::log(tau);
        haveLog = true;
      }
      return std::exp(static_cast<R>(e.t) * logTau);
    }
    p = tauWhole[static_cast<size_t>(e.whole)] * tauQuarter[static_cast<size_t>(e.quarter)];
    return e.negative ? 1 / p : p;
  }
  R Delta(int32_t k, R d) const {
    if (k >= 0 && k < static_cast<int32_t>(delta.size())) return delta[static_cast<size_t>(k)];
    R r = 1;
    const R base = k < 0 ? 1 / d : d;
    for (int32_t m = k < 0 ? -k : k; m > 0; --m) r *= base;
    return r;
  }
};

// c delta^k, 0 when c is 0: a monomial whose coefficient vanishes is left
// out before its power is formed, so a negative k with c = 0 (a derivative
// of delta^0 or delta^1) never gives inf * 0 at delta = 0.
template <class R>
R Monomial(R c, int32_t k, const TPowers<R>& pw, R delta) {
  return c == 0 ? 0 : c * pw.Delta(k, delta);
}

// Everything at one point; with kDeltaOnly only aRDelta, the same sums in
// the same order (so to the same bits), without the ideal part, the tau
// derivatives and the second derivatives; without kIdeal everything but
// the ideal part.
template <class R, bool kDeltaOnly, bool kIdeal = true>
TEosDerivatives Evaluate(const TIdealGasPart& ideal, const TResidualPart& residual, Extended tauIn,
                         Extended deltaIn, TEvaluatorTauPowers* kept = nullptr) {
  const TEvaluationPlan& plan = PlanOf(ideal, residual);
  const R tau = static_cast<R>(tauIn);
  const R delta = static_cast<R>(deltaIn);
  const R invTau = 1 / tau;
  TPowers<R> pw;
  pw.tau = tau;
  pw.tauWhole[0] = 1;
  for (int32_t k = 1; k <= plan.maxWhole; ++k)
    pw.tauWhole[static_cast<size_t>(k)] = pw.tauWhole[static_cast<size_t>(k - 1)] * tau;
  const R half = std::sqrt(tau);
  pw.tauQuarter = {1, std::sqrt(half), half, half * std::sqrt(half)};
  pw.delta[0] = 1;
  for (size_t k = 1; k < pw.delta.size(); ++k) pw.delta[k] = pw.delta[k - 1] * delta;
  std::array<R, 16> expL{};
  for (int32_t l = 1; l <= plan.maxL && l < 16; ++l) expL[static_cast<size_t>(l)] = std::exp(-pw.Delta(l, delta));

  // The factored terms' tau^t, kept from the last call at this tau.
  const double* keptPower = nullptr;
  if constexpr (std::is_same_v<R, double>) {
    if (kept != nullptr) {
      if (!kept->valid || kept->tau != tauIn || kept->residual != &residual) {
        kept->power.resize(plan.factored.size());
        for (size_t i = 0; i < plan.factored.size(); ++i) kept->power[i] = pw.Tau(plan.factored[i].tau);
        kept->valid = true;
        kept->tau = tauIn;
        kept->residual = &residual;
      }
      keptPower = kept->power.data();
    }
  }

  R aR = 0, aRD = 0, aRDD = 0, aRT = 0, aRTT = 0, aRDT = 0;
  // n delta^d tau^t f, f = exp(-delta^l), L = l delta^l:
  //   a_delta = n delta^(d-1) tau^t f (d - L)
  //   a_deltadelta = n delta^(d-2) tau^t f ((d - L)(d - 1 - L) - l L)
  //   a_tau = a t/tau, a_tautau = a t (t - 1)/tau^2, a_deltatau = a_delta t/tau
  for (size_t i = 0; i < plan.factored.size(); ++i) {
    const TFactoredTerm& term = plan.factored[i];
    const R t = static_cast<R>(term.tau.t);
    const int32_t d = term.d;
    const int32_t l = term.l;
    R f = 1, L = 0;
    if (l != 0) {
      const R deltaL = pw.Delta(l, delta);
      f = l > 0 && l < 16 ? expL[static_cast<size_t>(l)] : std::exp(-deltaL);
      L = static_cast<R>(l) * deltaL;
    }
    const R nf = static_cast<R>(term.n) * (keptPower != nullptr ? static_cast<R>(keptPower[i]) : pw.Tau(term.tau)) * f;
    R a, ad;
    if (d >= 2) {
      const R deltaD1 = pw.Delta(d - 1, delta);
      a = nf * deltaD1 * delta;
      ad = nf * deltaD1 * (static_cast<R>(d) - L);
      if constexpr (!kDeltaOnly) {
        aRDD += nf * pw.Delta(d - 2, delta) *
                ((static_cast<R>(d) - L) * (static_cast<R>(d - 1) - L) - static_cast<R>(l) * L);
      }
    } else {
      // d = 1 or 0: delta^(d-1) and delta^(d-2) are 1/delta and worse, and
      // at delta = 0 the forms above are inf * 0. Multiplied out, with
      // L = l delta^l, every power of delta with a non-zero coefficient is
      // a whole non-negative one:
      //   a_delta/(n tau^t f)      = d delta^(d-1) - l delta^(d+l-1)
      //   a_deltadelta/(n tau^t f) = d(d-1) delta^(d-2) - l(2d-1+l) delta^(d+l-2) + l^2 delta^(d+2l-2)
      // (d = 0, l = 1 gives 1 - 0/delta + delta^0: the coefficient of the
      // negative power is 0.) At delta = 0 only the delta^0 monomials stay:
      // the term's own limits, e.g. n tau^t for a_delta of d = 1.
      const R dR = static_cast<R>(d);
      const R lR = static_cast<R>(l);
      a = nf * pw.Delta(d, delta);
      ad = nf * (Monomial(dR, d - 1, pw, delta) - Monomial(lR, d + l - 1, pw, delta));
      if constexpr (!kDeltaOnly) {
        aRDD += nf * (Monomial(dR * (dR - 1), d - 2, pw, delta) -
                      Monomial(lR * (2 * dR - 1 + lR), d + l - 2, pw, delta) +
                      Monomial(lR * lR, d + 2 * l - 2, pw, delta));
      }
    }
    aRD += ad;
    if constexpr (!kDeltaOnly) {
      aR += a;
      aRT += a * t * invTau;
      aRTT += a * t * (t - 1) * invTau * invTau;
      aRDT += ad * t * invTau;
    }
  }
  // n delta^d tau^t exp(-alpha (delta - eps)^2 - beta (tau - gamma)^2)
  // = n tau^t E G(delta), E the exponential, G = delta^d. The delta
  // derivatives of delta^d E, with e = delta - eps, multiplied out so that
  // no power of delta is negative:
  //   (delta^d E)'  = E (d delta^(d-1) - 2 alpha e delta^d)
  //   (delta^d E)'' = E (d(d-1) delta^(d-2) - 4 alpha d e delta^(d-1) + (4 alpha^2 e^2 - 2 alpha) delta^d)
  // (a monomial whose coefficient has the factor d, or d - 1, is left out
  // where that factor is 0). Written as a (d/delta - 2 alpha e)^2 - a d/delta^2
  // they are 0/0 at delta = 0 and lose every digit to cancellation as delta
  // goes to 0; multiplied out they tend to their limits smoothly: at
  // delta = 0 only the delta^0 monomials stay, so a term with d = 0 keeps
  // n tau^t E(0) and its slope 2 alpha eps n tau^t E(0), one with d = 1 has
  // the slope n tau^t E(0), and terms with d >= 3 vanish with their
  // derivatives. With ft = t/tau - 2 beta (tau - gamma) the tau
  // derivatives are a ft, a (ft^2 - t/tau^2 - 2 beta) and a_delta ft.
  const TGaussianTable& g = residual.gaussian;
  for (size_t i = 0; i < g.n.size(); ++i) {
    const R de = delta - static_cast<R>(g.epsilon[i]);
    const R tg = tau - static_cast<R>(g.gamma[i]);
    const R alpha = static_cast<R>(g.alpha[i]);
    const R beta = static_cast<R>(g.beta[i]);
    const int32_t dI = g.d[i];
    const R d = static_cast<R>(dI);
    const R t = static_cast<R>(g.t[i]);
    const R tauT = pw.Tau(plan.gaussianTau[i]);
    const R e = std::exp(-alpha * de * de - beta * tg * tg);
    const R deltaD = pw.Delta(dI, delta);
    const R a = static_cast<R>(g.n[i]) * deltaD * tauT * e;
    const R base = static_cast<R>(g.n[i]) * tauT * e;
    const R ad = base * (Monomial(d, dI - 1, pw, delta) - 2 * alpha * de * deltaD);
    aRD += ad;
    if constexpr (!kDeltaOnly) {
      const R add = base * (Monomial(d * (d - 1), dI - 2, pw, delta) - Monomial(4 * alpha * d * de, dI - 1, pw, delta) +
                            (4 * alpha * alpha * de * de - 2 * alpha) * deltaD);
      const R ft = t * invTau - 2 * beta * tg;
      aR += a;
      aRDD += add;
      aRT += a * ft;
      aRTT += a * (ft * ft - t * invTau * invTau - 2 * beta);
      aRDT += ad * ft;
    }
  }
  // n tau^t (exp(-delta^2) - 1)
  const TDampedExponentialTable& damped = residual.damped;
  if (!damped.n.empty()) {
    const R e = std::exp(-delta * delta);
    for (size_t i = 0; i < damped.n.size(); ++i) {
      const R t = static_cast<R>(damped.t[i]);
      const R nt = static_cast<R>(damped.n[i]) * pw.Tau(plan.dampedTau[i]);
      aRD += -2 * nt * delta * e;
      if constexpr (!kDeltaOnly) {
        aR += nt * (e - 1);
        aRDD += nt * e * (4 * delta * delta - 2);
        aRT += nt * (e - 1) * t * invTau;
        aRTT += nt * (e - 1) * t * (t - 1) * invTau * invTau;
        aRDT += -2 * nt * delta * e * t * invTau;
      }
    }
  }

  // The critical-region terms, analytic to second order.
  const TNonAnalyticTable& na = residual.nonAnalytic;
  for (size_t i = 0; i < na.n.size(); ++i) {
    const NonAnalyticTerm term{na.n[i], na.a[i], na.b[i], na.B[i], na.C[i], na.D[i], na.A[i], na.beta[i]};
    const TNonAnalyticDerivatives<R> p = NonAnalyticTermDerivatives(term, tau, delta);
    aR += p.a;
    aRD += p.d;
    aRDD += p.dd;
    aRT += p.t;
    aRTT += p.tt;
    aRDT += p.dt;
  }
  TEosDerivatives r;
  r.aRDelta = aRD;
  if constexpr (kDeltaOnly) return r;
  r.aR = aR;
  r.aRDeltaDelta = aRDD;
  r.aRTau = aRT;
  r.aRTauTau = aRTT;
  r.aRDeltaTau = aRDT;
  if constexpr (!kIdeal) return r;

  // ln delta + a1 + a2 tau + a3 ln tau + the further terms.
  const R logTau = std::log(tau);
  R a0 =
      std::log(delta) + static_cast<R>(ideal.a1) + static_cast<R>(ideal.a2) * tau + static_cast<R>(ideal.a3) * logTau;
  R a0T = static_cast<R>(ideal.a2) + static_cast<R>(ideal.a3) * invTau;
  R a0TT = -static_cast<R>(ideal.a3) * invTau * invTau;
  for (const auto& term : ideal.planckEinstein) {
    // a ln(1 - e^-x), x = theta tau: d/dtau = a theta/(e^x - 1),
    // d2/dtau2 = -a theta^2 e^x/(e^x - 1)^2.
    const R a = static_cast<R>(term.a);
    const R theta = static_cast<R>(term.theta);
    const R x = theta * tau;
    const R em1 = std::expm1(x);
    a0 += a * std::log1p(-std::exp(-x));
    a0T += a * theta / em1;
    a0TT += -a * theta * theta * (em1 + 1) / (em1 * em1);
  }
  for (size_t i = 0; i < ideal.power.size(); ++i) {
    const R a = static_cast<R>(ideal.power[i].a);
    const R k = static_cast<R>(ideal.power[i].k);
    const R p = pw.Tau(plan.powerTau[i]);
    a0 += a * p;
    a0T += a * k * p * invTau;
    a0TT += a * k * (k - 1) * p * invTau * invTau;
  }
  for (const auto& term : ideal.tauLogTau) {
    const R a = static_cast<R>(term.a);
    a0 += a * (tau * logTau - tau);
    a0T += a * logTau;
    a0TT += a * invTau;
  }
  for (const auto& term : ideal.shiftedLog) {
    // a ln(2/3 + e), e = exp(theta tau).
    const R a = static_cast<R>(term.a);
    const R theta = static_cast<R>(term.theta);
    const R e = std::exp(theta * tau);
    const R c = static_cast<R>(2) / 3;
    a0 += a * std::log(c + e);
    a0T += a * theta * e / (c + e);
    a0TT += a * theta * theta * c * e / ((c + e) * (c + e));
  }
  r.a0 = a0;
  r.a0Tau = a0T;
  r.a0TauTau = a0TT;
  return r;
}

}  // namespace

// The ideal part of the residual-only evaluations: no terms.
constexpr TIdealGasPart kNoIdealPart{};

TEosDerivatives EvaluateHelmholtz(const TIdealGasPart& ideal, const TResidualPart& residual, Extended tau,
                                  Extended delta) {
  return Evaluate<double, false>(ideal, residual, tau, delta);
}

Extended EvaluateHelmholtzAlphaRDelta(const TIdealGasPart& ideal, const TResidualPart& residual, Extended tau,
                                      Extended delta) {
  return Evaluate<double, true>(ideal, residual, tau, delta).aRDelta;
}

TEosDerivatives EvaluateResidualHelmholtz(const TResidualPart& residual, Extended tau, Extended delta) {
  return Evaluate<double, false, false>(kNoIdealPart, residual, tau, delta);
}

Extended EvaluateResidualHelmholtzAlphaRDelta(const TResidualPart& residual, Extended tau, Extended delta) {
  return Evaluate<double, true, false>(kNoIdealPart, residual, tau, delta).aRDelta;
}

TEosDerivatives EvaluateResidualHelmholtz(const TResidualPart& residual, Extended tau, Extended delta,
                                          TEvaluatorTauPowers& kept) {
  return Evaluate<double, false, false>(kNoIdealPart, residual, tau, delta, &kept);
}

Extended EvaluateResidualHelmholtzAlphaRDelta(const TResidualPart& residual, Extended tau, Extended delta,
                                              TEvaluatorTauPowers& kept) {
  return Evaluate<double, true, false>(kNoIdealPart, residual, tau, delta, &kept).aRDelta;
}

TEosDerivatives EvaluateHelmholtzExtended(const TIdealGasPart& ideal, const TResidualPart& residual, Extended tau,
                                          Extended delta) {
  return Evaluate<Extended, false>(ideal, residual, tau, delta);
}

}  // namespace voq
