// Methanol's residual part and liquid viscosity.
#include "properties/helmholtz_methanol.h"

#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/numeric_library.h"
#include "properties/helmholtz_state.h"
#include "properties/property_units.h"

namespace voq {

// Derivatives:
//   d/ddelta: 1: n d delta^(d-1) tau^t;
//             2: n tau^t delta^(d-1) exp(-X) (d - l X),  X = (kappa delta)^l;
//             3: n delta^(d-1) exp(E) (d - m Y),  Y = (c kappa delta)^m,
//                E = beta lambda tau - alpha - Y;
//   d/dtau:   1: n t delta^d tau^(t-1); 2: n t delta^d tau^(t-1) exp(-X);
//             3: n delta^d beta lambda exp(E).
// Every d is at least 1, so delta^(d-1) stays finite at delta = 0.
Extended MethanolResidual(THelmholtzPart part, Extended tau, Extended delta) {
  const TMethanolResidualTables& m = MethanolResidualTables;
  const Extended kd = m.kappa * delta;
  Extended sum = 0;
  for (size_t i = 0; i < m.n1.size(); ++i) {
    const int32_t d = m.d1[i], t = m.t1[i];
    switch (part) {
      case THelmholtzPart::kValue: sum += m.n1[i] * IntPower(d, delta) * IntPower(t, tau); break;
      case THelmholtzPart::kDDelta: sum += m.n1[i] * d * IntPower(d - 1, delta) * IntPower(t, tau); break;
      case THelmholtzPart::kDTau:
        if (t != 0) sum += m.n1[i] * t * IntPower(d, delta) * IntPower(t - 1, tau);
        break;
    }
  }
  for (size_t i = 0; i < m.n2.size(); ++i) {
    const int32_t d = m.d2[i], t = m.t2[i], l = m.l2[i];
    const Extended X = IntPower(l, kd);
    const Extended f = std::exp(-X);
    switch (part) {
      case THelmholtzPart::kValue: sum += m.n2[i] * IntPower(d, delta) * IntPower(t, tau) * f; break;
      case THelmholtzPart::kDDelta:
        sum += m.n2[i] * IntPower(t, tau) * IntPower(d - 1, delta) * f * (d - l * X);
        break;
      case THelmholtzPart::kDTau: sum += m.n2[i] * t * IntPower(d, delta) * IntPower(t - 1, tau) * f; break;
    }
  }
  for (size_t i = 0; i < m.n3.size(); ++i) {
    const int32_t d = m.d3[i], mm = m.m3[i];
    const Extended Y = IntPower(mm, m.c3[i] * kd);
    const Extended e = std::exp(m.beta3[i] * m.lambda * tau - m.alpha3[i] - Y);
    switch (part) {
      case THelmholtzPart::kValue: sum += m.n3[i] * IntPower(d, delta) * e; break;
      case THelmholtzPart::kDDelta: sum += m.n3[i] * IntPower(d - 1, delta) * e * (d - mm * Y); break;
      case THelmholtzPart::kDTau: sum += m.n3[i] * IntPower(d, delta) * m.beta3[i] * m.lambda * e; break;
    }
  }
  return sum;
}

namespace {

// One pass over the three groups, for the state solvers, in 8-byte reals
// (within 1e-12 of the 10-byte sums of the model slots); kAll false:
// aDelta alone, the same sums in the same order. The value and first
// derivatives are MethanolResidual's expressions, each power of delta, tau
// and kappa delta taken once per pass, and exp(-(kappa delta)^l) once per
// l.
template <bool kAll>
TResidualDerivatives MethanolOnePass(Extended tauIn, Extended deltaIn) {
  using R = double;
  const TMethanolResidualTables& m = MethanolResidualTables;
  const R tau = static_cast<R>(tauIn);
  const Extended kdIn = m.kappa * deltaIn;
  const R invTau = 1 / tau;
  const R lambda = static_cast<R>(m.lambda);
  TKeptIntPowers deltaKept(deltaIn), tauKept(tauIn), kdKept(kdIn), kappaKept(m.kappa);
  auto deltaPower = [&](int32_t k) { return static_cast<R>(deltaKept(k)); };
  auto tauPower = [&](int32_t k) { return static_cast<R>(tauKept(k)); };
  auto kdPower = [&](int32_t k) { return static_cast<R>(kdKept(k)); };
  auto kappaPower = [&](int32_t k) { return static_cast<R>(kappaKept(k)); };
  // d (d - 1) delta^(d-2), 0 for d below 2.
  auto secondDeltaPower = [&](int32_t d) {
    return d < 2 ? 0 : static_cast<R>(d) * static_cast<R>(d - 1) * deltaPower(d - 2);
  };
  // (delta^d exp(-Z))'' / exp(-Z), Z = K delta^l.
  auto dampedSecond = [&](int32_t d, int32_t l, R K) {
    const R el = static_cast<R>(l);
    return secondDeltaPower(d) - el * static_cast<R>(2 * d - 1 + l) * K * deltaPower(d + l - 2) +
           el * el * K * K * deltaPower(d + 2 * l - 2);
  };
  TResidualSums<R> r;
  for (size_t i = 0; i < m.n1.size(); ++i) {
    const int32_t d = m.d1[i], t = m.t1[i];
    const R tauT = tauPower(t);
    r.aDelta += static_cast<R>(m.n1[i]) * d * deltaPower(d - 1) * tauT;
    if constexpr (kAll) {
      const R deltaD = deltaPower(d);
      r.a += static_cast<R>(m.n1[i]) * deltaD * tauT;
      r.aDeltaDelta += static_cast<R>(m.n1[i]) * secondDeltaPower(d) * tauT;
      if (t != 0) {
        const R below = tauPower(t - 1);
        r.aTau += static_cast<R>(m.n1[i]) * t * deltaD * below;
        r.aTauTau += static_cast<R>(m.n1[i]) * t * (t - 1) * deltaD * below * invTau;
        r.aDeltaTau += static_cast<R>(m.n1[i]) * d * t * deltaPower(d - 1) * below;
      }
    }
  }
  int32_t lastL = -1;
  R X = 0, f = 0;
  for (size_t i = 0; i < m.n2.size(); ++i) {
    const int32_t d = m.d2[i], t = m.t2[i], l = m.l2[i];
    if (l != lastL) {
      X = kdPower(l);
      f = std::exp(-X);
      lastL = l;
    }
    const R tauT = tauPower(t);
    const R inner = d - l * X;
    r.aDelta += static_cast<R>(m.n2[i]) * tauT * deltaPower(d - 1) * f * inner;
    if constexpr (kAll) {
      const R deltaD = deltaPower(d);
      const R below = tauPower(t - 1);
      r.a += static_cast<R>(m.n2[i]) * deltaD * tauT * f;
      r.aTau += static_cast<R>(m.n2[i]) * t * deltaD * below * f;
      r.aDeltaDelta += static_cast<R>(m.n2[i]) * tauT * f * dampedSecond(d, l, kappaPower(l));
      r.aTauTau += static_cast<R>(m.n2[i]) * t * (t - 1) * deltaD * below * invTau * f;
      r.aDeltaTau += static_cast<R>(m.n2[i]) * t * below * deltaPower(d - 1) * f * inner;
    }
  }
  for (size_t i = 0; i < m.n3.size(); ++i) {
    const int32_t d = m.d3[i], mm = m.m3[i];
    const R Y = static_cast<R>(IntPower(mm, m.c3[i] * kdIn));
    const R e = std::exp(static_cast<R>(m.beta3[i]) * lambda * tau - static_cast<R>(m.alpha3[i]) - Y);
    const R inner = d - mm * Y;
    r.aDelta += static_cast<R>(m.n3[i]) * deltaPower(d - 1) * e * inner;
    if constexpr (kAll) {
      const R deltaD = deltaPower(d);
      const R bl = static_cast<R>(m.beta3[i]) * lambda;
      r.a += static_cast<R>(m.n3[i]) * deltaD * e;
      r.aTau += static_cast<R>(m.n3[i]) * deltaD * static_cast<R>(m.beta3[i]) * lambda * e;
      r.aDeltaDelta +=
          static_cast<R>(m.n3[i]) * e * dampedSecond(d, mm, static_cast<R>(IntPower(mm, m.c3[i] * m.kappa)));
      r.aTauTau += static_cast<R>(m.n3[i]) * deltaD * bl * bl * e;
      r.aDeltaTau += static_cast<R>(m.n3[i]) * bl * deltaPower(d - 1) * e * inner;
    }
  }
  return r.Derivatives();
}

}  // namespace

TResidualDerivatives MethanolResidualDerivatives(TTauPowerCache&, Extended tau, Extended delta) {
  return MethanolOnePass<true>(tau, delta);
}

Extended MethanolResidualDelta(TTauPowerCache&, Extended tau, Extended delta) {
  return MethanolOnePass<false>(tau, delta).aDelta;
}

Extended MethanolLiquidViscosity(Extended T, Extended P) {
  const Extended theta = (T - 298.15L) / 25;
  const Extended C = 1000 * (79.5L + 38.5L * theta);
  const Extended E = 0.441L + 0.239L * theta;
  return 8.203e-6L * std::exp(1251.4L / T) * PowerReal((C + P) / (C + 101.3L), E);
}

Extended MethanolViscosity(TGeneralEosSubstance& o, TPropertyArgumentRecord& a) {
  if (o.SuppressWarnings != 0) return -999;
  TTransportStatePoint point;
  const bool solved = TransportState(o, "Viscosity", a, point);
  // Quality above 0: two-phase, vapour or supercritical, and 999 after a
  // failed solve; a compressed liquid is -100, a saturated one 0. A solver
  // error that left the entry alone is refused the same way.
  if (PropertiesState.EosStateCache[7] > 0 || !solved) {
    SetCalcError(kMsgDataNotAvailableAtState, "Viscosity");
    return -999;
  }
  Extended mu = MethanolLiquidViscosity(point.T, point.P);
  PropertyFromInternalUnits(9, mu);
  return mu;
}

}  // namespace voq
