// Pair solvers of the high-accuracy fluids that search: T with h, u or s
// (a density search at fixed tau), P with h, u or s (a temperature search
// over (T, P) states), P with v and h, u or s with v (a tau search at fixed
// density), and h or u with s (a volume search over energy-volume states).
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/message_ids.h"
#include "properties/helmholtz_pair_internal.h"

namespace voq {

using namespace eos_pairs;

namespace {

// The tau searches at fixed density try temperatures far from the answer
// on their way. Near TCrit a fluid may have no saturated states where its
// equation's coexisting densities stand on one side of the critical density
// (xenon from 0.988 to 0.9996 TCrit): a trial temperature there has no state
// at any density the dome might hold, and error 142 would end the search. It
// is taken as a step too far instead, with the error cleared: an infinite
// residual, which the secant search halves back from towards its last point.
// Finding that out costs a failed phase equilibrium, and the secant may aim
// into the stretch again and again: trials between two found in it are
// taken as in it without evaluating them.
struct TNoStateStretch {
  Extended lo = INFINITY, hi = -INFINITY;  // in tau
  bool Holds(Extended tau) const { return lo <= tau && tau <= hi; }
  // True, with the error cleared, where the state just evaluated at tau
  // raised error 142 for want of the equation's phase equilibrium (error
  // 142 elsewhere, an ancillary density on the wrong side, stands).
  bool Found(TGeneralEosSubstance& o, Extended tau) {
    if (CoreState.CalcErrorCode != kMsgDataNotAvailableAtState) return false;
    if (!SaturatedDensitiesFromEquilibrium(o, o.TCrit / tau)) return false;
    CoreState.CalcErrorCode = 0;
    lo = std::fmin(lo, tau);
    hi = std::fmax(hi, tau);
    return true;
  }
};

// One of h, u, s (kind) at (tau, delta) less its given value y, with its
// derivatives by delta and by tau from the second derivatives of phi:
//   h = R T (1 + tau (phi0_t + phiR_t) + delta phiR_d),  u = R TCrit (phi0_t + phiR_t),
//   s = R (tau (phi0_t + phiR_t) - phi0 - phiR).
struct TKindRow {
  Extended f = 0, dDelta = 0, dTau = 0;
};
TKindRow KindRow(const TGeneralEosSubstance& o, int32_t kind, const TEosDerivatives& a, Extended tau, Extended delta,
                 Extended y) {
  const Extended R = o.R();
  const Extended Tc = o.TCrit;
  const Extended T = Tc / tau;
  const Extended z = 1 + delta * a.aRDelta;
  const Extended tauSum = a.a0Tau + a.aRTau;
  const Extended tauTau = a.a0TauTau + a.aRTauTau;
  TKindRow r;
  switch (kind) {
    case kH:
      r.f = R * T * (1 + tau * tauSum + delta * a.aRDelta) - y;
      r.dDelta = R * T * (tau * a.aRDeltaTau + a.aRDelta + delta * a.aRDeltaDelta);
      r.dTau = -R * Tc / (tau * tau) * z + R * Tc / tau * delta * a.aRDeltaTau + R * Tc * tauTau;
      break;
    case kU:
      r.f = R * Tc * tauSum - y;
      r.dDelta = R * Tc * a.aRDeltaTau;
      r.dTau = R * Tc * tauTau;
      break;
    default:
      r.f = R * (tau * tauSum - a.a0 - a.aR) - y;
      r.dDelta = R * (tau * a.aRDeltaTau - 1 / delta - a.aRDelta);
      r.dTau = R * tau * tauTau;
      break;
  }
  return r;
}

// Two residuals of (tau, delta) with their Jacobian and a scaled norm.
struct TNewtonResidual {
  Extended f1 = 0, f2 = 0, norm = 0;
  Extended j11 = 0, j12 = 0, j21 = 0, j22 = 0;  // d/d(delta), d/d(tau)
};

// The point (tau, delta) as a state's T and v give it back: TCrit/T and
// VCrit/v of T = TCrit/tau and v = 1/(delta/VCrit) may differ from tau and
// delta in their last bit. The check of a state found evaluates it again
// from its T and v; a search whose points are already such points leaves
// that evaluation to the one kept from its last step.
struct TStatePointSnap {
  Extended tCrit, vCrit;
  void operator()(Extended& tau, Extended& delta) const {
    for (int32_t k = 0; k < 3; ++k) {
      const Extended t = tCrit / (tCrit / tau);
      const Extended d = vCrit / (1 / (delta / vCrit));
      if (t == tau && d == delta) return;
      tau = t;
      delta = d;
    }
  }
};

// Newton steps on (tau, delta) from the start given, at most 30: each step
// is cut to at most half of delta and a fifth of tau, and halved (up to ten
// times) while it does not lower the norm. Every point evaluated is first
// snapped to one a state's T and v give back. True when settled(residual,
// 0.5) held at a positive (tau, delta), which are then the solution, with
// that residual in last where given (its Jacobian is the state's own).
// settled(r, share) holds where r is within share of the tolerances the
// state found must meet: half of them leaves room for the state's own
// evaluation. Where no step lowers the norm any more, the point is as near
// as the arithmetic takes it, and within the whole tolerances it is the
// solution too: near TCrit the rounding of h in 8-byte reals (valgrind
// computes 10-byte ones in them) is some 1e-11 kJ/kg, where a search that
// waited for half the tolerance failed and the slower searches after it
// ran; in 10-byte reals the same steps settle.
template <class Evaluate, class Settled>
bool NewtonTauDelta(Evaluate&& evaluate, Settled&& settled, const TStatePointSnap& snap, Extended& tau,
                    Extended& delta, TNewtonResidual* last = nullptr) {
  snap(tau, delta);
  TNewtonResidual r = evaluate(tau, delta);
  for (int32_t n = 0; n < 30 && std::isfinite(r.norm); ++n) {
    if (settled(r, 0.5L)) {
      if (last != nullptr) *last = r;
      return tau > 0 && delta > 0;
    }
    const Extended det = r.j11 * r.j22 - r.j12 * r.j21;
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) break;
    Extended dDelta = -(r.f1 * r.j22 - r.j12 * r.f2) / det;
    Extended dTau = -(r.j11 * r.f2 - r.f1 * r.j21) / det;
    const Extended limit = std::fmax(std::fabs(dDelta) / (0.5L * delta), std::fabs(dTau) / (0.2L * tau));
    if (limit > 1) {
      dDelta /= limit;
      dTau /= limit;
    }
    Extended nextTau = tau + dTau, nextDelta = delta + dDelta;
    snap(nextTau, nextDelta);
    TNewtonResidual next = evaluate(nextTau, nextDelta);
    for (int32_t k = 0; k < 10 && !(next.norm < r.norm); ++k) {
      dDelta /= 2;
      dTau /= 2;
      nextTau = tau + dTau;
      nextDelta = delta + dDelta;
      snap(nextTau, nextDelta);
      next = evaluate(nextTau, nextDelta);
    }
    if (!(next.norm < r.norm) && !(next.norm < 1e-14L)) {
      if (!settled(r, 1)) break;
      if (last != nullptr) *last = r;
      return tau > 0 && delta > 0;
    }
    tau = nextTau;
    delta = nextDelta;
    r = next;
  }
  return false;
}

// Where Newton's steps on (tau, delta) start for a vapour of enthalpy h
// above the saturated vapour's at (tauV, deltaV): the temperature on the
// isobar by a virial-like model fitted there. Along it the residual
// enthalpy of a gas falls off as T^-m (h_res = P (B - T dB/dT) for a second
// virial coefficient B ~ T^-m) and z - 1 = B P/(R T) as T^-(m+1), the ideal
// part rising with the ideal cp0 of the saturated vapour:
//   h(T) = hV + cp0 (T - TV) + hRes ((TV/T)^m - 1),
// with m from the residual cp there, cp - cp0 = -m hRes/TV, so that value
// and slope are the equation's at the saturated vapour. h(T) is concave and
// rising, and Newton's method on it from TV climbs to its root from below.
// The saturated vapour itself is a poor start for a vapour well above its
// temperature: the steps on (tau, delta) are held to a fifth of tau each
// (hydrogen from 31 K at 1 MPa to 300 K takes about a dozen). False, with
// the start unchanged, where the model does not apply.
bool VaporStartOnIsobar(TGeneralEosSubstance& o, Extended P, Extended h, Extended& tau, Extended& delta) {
  const TEosDerivatives& a = o.Helmholtz(tau, delta);
  const Extended R = o.R();
  const Extended tV = o.TCrit / tau;
  const Extended d = delta, t = tau;
  const Extended hRes = R * tV * (t * a.aRTau + d * a.aRDelta);
  const Extended hV = R * tV * (1 + t * (a.a0Tau + a.aRTau) + d * a.aRDelta);
  const Extended cp0 = R * (1 - t * t * a.a0TauTau);
  const Extended cv = -R * t * t * (a.a0TauTau + a.aRTauTau);
  const Extended rise = 1 + 2 * d * a.aRDelta + d * d * a.aRDeltaDelta;
  const Extended pull = 1 + d * a.aRDelta - d * t * a.aRDeltaTau;
  if (!(rise > 0) || !(cp0 > 0) || !(h > hV) || !(hRes < 0)) return false;
  const Extended cpRes = cv + R * pull * pull / rise - cp0;
  if (!(cpRes > 0)) return false;
  // A start needs a few digits: the model is solved in 8-byte reals, to
  // 1e-7 of T.
  const double m = static_cast<double>(cpRes * tV / -hRes);
  const double tv = static_cast<double>(tV), c0 = static_cast<double>(cp0), cr = static_cast<double>(cpRes);
  const double hr = static_cast<double>(hRes), gap = static_cast<double>(h - hV);
  double T = tv;
  for (int32_t n = 0; n < 40; ++n) {
    const double decay = std::pow(tv / T, m);
    const double step = -(c0 * (T - tv) + hr * (decay - 1) - gap) / (c0 + cr * decay * tv / T);
    T += step;
    if (!(std::fabs(step) > 1e-7 * T)) break;
  }
  const double z = 1 + static_cast<double>(d * a.aRDelta) * std::pow(tv / T, m + 1);
  if (!std::isfinite(T) || !(T > tv) || !(z > 0)) return false;
  tau = o.TCrit / T;
  delta = P * o.VCrit / (z * R * T);
  return std::isfinite(delta) && delta > 0;
}

// The same for a liquid of enthalpy h below the saturated liquid's: h is
// nearly straight in T along a liquid's isobar, where Newton's steps in tau
// are held to a fifth of tau each (hydrogen's liquid from 31 K at 1 MPa to
// 15 K takes ten). The start is T = TL + (h - hL)/cp and the density
// carried along the isobar by the expansion coefficient there,
//   d ln(rho)/dT at P = -(1 + delta phiR_d - delta tau phiR_dt)/(T (1 + 2 delta phiR_d + delta^2 phiR_dd)),
// T held above TMin and half of TL. False where it does not apply.
bool LiquidStartOnIsobar(TGeneralEosSubstance& o, Extended h, Extended& tau, Extended& delta) {
  const TEosDerivatives& a = o.Helmholtz(tau, delta);
  const Extended R = o.R();
  const Extended tL = o.TCrit / tau;
  const Extended d = delta, t = tau;
  const Extended hL = R * tL * (1 + t * (a.a0Tau + a.aRTau) + d * a.aRDelta);
  const Extended cv = -R * t * t * (a.a0TauTau + a.aRTauTau);
  const Extended rise = 1 + 2 * d * a.aRDelta + d * d * a.aRDeltaDelta;
  const Extended pull = 1 + d * a.aRDelta - d * t * a.aRDeltaTau;
  if (!(rise > 0) || !(h < hL)) return false;
  const Extended cp = cv + R * pull * pull / rise;
  if (!(cp > 0)) return false;
  const Extended T = std::fmax(tL + (h - hL) / cp, std::fmax(o.TMin, 0.5L * tL));
  const Extended growth = -pull / (tL * rise) * (T - tL);
  if (!std::isfinite(T) || !(T < tL) || !(std::fabs(growth) < 1)) return false;
  tau = o.TCrit / T;
  delta = d * std::exp(growth);
  return true;
}

// h, u or s (kind) at the critical point, kept in the object for its
// constants; NaN where its evaluation raised an error (CalcErrorCode is
// left as it was).
Extended CriticalValueOfKind(TGeneralEosSubstance& o, int32_t kind) {
  TCriticalValuesMemo& kept = o.CriticalValuesMemo;
  if (!(kept.valid && kept.tCrit == o.TCrit && kept.vCrit == o.VCrit && kept.gasConstant == o.GasConstant &&
        kept.molarMass == o.MolarMassValue)) {
    const int32_t error = CoreState.CalcErrorCode;
    CoreState.CalcErrorCode = 0;
    const TEosPoint c = StateFromTauDelta(o, 1, 1);
    const bool clean = !ErrorPending();
    CoreState.CalcErrorCode = error;
    if (!clean) return NAN;
    kept = {true, o.TCrit, o.VCrit, o.GasConstant, o.MolarMassValue, c.h, c.u, c.s};
  }
  return kind == kH ? kept.h : kind == kU ? kept.u : kept.s;
}

// P with h, u or s (kind) of a single-phase state by Newton steps on
// (tau, delta), solving
//   F1 = P(tau, delta) - P = rho R T (1 + delta phiR_d) - P = 0
//   F2 = y(tau, delta) - y = 0
// with the analytic Jacobian from the second derivatives:
//   dP/ddelta = R T/VCrit (1 + 2 delta phiR_d + delta^2 phiR_dd)
//   dP/dtau   = -(rho R T/tau)(1 + delta phiR_d - delta tau phiR_dt)
// and y's row from KindRow. Below the critical pressure it starts from a
// saturated state of the same side (liquid: T below the saturation
// temperature, or vapour: above it) and must end on that side; at and
// above it, from the (T, P) state at TCrit where the temperature search
// starts, and the state is labelled 100 as that search labels it. False,
// with nothing set, when it does not settle within 30 steps, ends below
// TMin or on the other side, or the state it ends at does not meet the
// residual of the temperature search; that search then runs as before.
bool NewtonStatePY(TGeneralEosSubstance& o, int32_t kind, Extended P, Extended y, Extended tau0, Extended delta0,
                   bool liquid, bool supercritical, TEosWorkState& w) {
  const Extended R = o.R();
  const Extended Tc = o.TCrit;
  const Extended yScale = kind == kS ? R : R * Tc;
  // A liquid's pressure moves by its whole size for a small change of
  // density: its residual is measured against rho R T at the start.
  const Extended pScale = P + delta0 / o.VCrit * R * (Tc / tau0);
  auto evaluate = [&](Extended tau, Extended delta) {
    const TEosDerivatives& a = o.Helmholtz(tau, delta);
    const Extended T = Tc / tau;
    const Extended rho = delta / o.VCrit;
    const Extended z = 1 + delta * a.aRDelta;
    TNewtonResidual r;
    r.f1 = rho * R * T * z - P;
    r.j11 = R * T / o.VCrit * (1 + 2 * delta * a.aRDelta + delta * delta * a.aRDeltaDelta);
    r.j12 = -(rho * R * T / tau) * (z - delta * tau * a.aRDeltaTau);
    const TKindRow row = KindRow(o, kind, a, tau, delta, y);
    r.f2 = row.f;
    r.j21 = row.dDelta;
    r.j22 = row.dTau;
    r.norm = std::fabs(r.f1 / pScale) + std::fabs(r.f2 / yScale);
    return r;
  };
  auto settled = [&](const TNewtonResidual& r, Extended share) {
    return std::fabs(r.f1) < 1e-10L * P && std::fabs(r.f2) < share * kFineTolerance;
  };
  Extended tau = tau0, delta = delta0;
  TNewtonResidual last;
  if (!NewtonTauDelta(evaluate, settled, TStatePointSnap{Tc, o.VCrit}, tau, delta, &last)) return false;
  const Extended T = Tc / tau;
  if (T < o.TMin) return false;
  // A state where the pressure falls as the density rises is no state of
  // the fluid, though it meets both values (hydrogen's equation has such a
  // branch beyond its liquid at 40 MPa).
  if (!(last.j11 > 0)) return false;
  const bool cleanBefore = !ErrorPending();
  const Extended pSat = T < Tc ? SaturationPressureAt(o, T, 1, P) : 0;
  const bool pSatClean = cleanBefore && !ErrorPending();
  if (!supercritical) {
    // The side it started on: below the critical temperature a liquid lies
    // above the vapour pressure and a vapour below it, as the (T, P)
    // solver labels them.
    if (T < Tc) {
      if (liquid != (P > pSat) || std::fabs(P - pSat) < 1e-7L) return false;
    } else if (liquid) {
      return false;
    }
  }
  const TEosPoint p = StateFromTauDeltaAtPressure(o, tau, delta, P, pSat);
  TEosWorkState state;
  TakePoint(p, state);
  state.P = P;
  state.h = state.u + P * state.v;
  const Extended yFound = ValueOfKind(TEosPoint{state.T, state.P, state.v, state.u, state.h, state.s}, kind);
  if (ErrorPending() || !(std::fabs(y - yFound) < kFineTolerance)) return false;
  if (pSatClean && T < Tc) KeepVaporPressure(state, T, P, pSat);
  w = state;
  // Above PCrit a state below TCrit is the compressed liquid, as (T, P)
  // labels it.
  w.x = (liquid || (supercritical && T < Tc)) ? -100 : 100;
  return true;
}

// h or u (energyKind) with s of a single-phase state by Newton steps on
// (tau, delta), solving
//   F1 = e(tau, delta) - e = 0,  F2 = s(tau, delta) - s = 0
// with the rows of KindRow. The start comes from the ancillaries: the
// saturated state whose entropy is s (the liquid when s is below the
// entropy at the critical point, the vapour above it). Along an isentrope
// the energy grows with the pressure (dh = v dP, du = -P dv), so an energy
// above the saturated one is a compressed liquid, a superheated vapour or
// a supercritical fluid, and Newton starts from that saturated state; an
// energy at or below it lies in the dome, which is the volume search's.
// A vapour whose entropy is above the saturated vapour's at TMin starts
// from that saturated vapour. False, with nothing set, when there is no such start, the steps do not
// settle, or they end inside the dome by the saturated volumes (the label
// of the volume search) or short of its residual.
bool NewtonStateEnergyS(TGeneralEosSubstance& o, int32_t energyKind, Extended e, Extended s, TEosWorkState& w) {
  const Extended R = o.R();
  const Extended Tc = o.TCrit;
  const TEosPoint critical = StateFromTauDelta(o, 1, 1);
  if (ErrorPending()) return false;
  const bool liquid = s < critical.s;
  // The saturated entropy of the chosen side at T, less s.
  TEosPoint sat;
  auto satResidual = [&](Extended T) {
    const Extended rho = liquid ? o.SatLiquidDensity(T) : o.SatVaporDensity(T);
    sat = StateFromTauDelta(o, Tc / T, rho * o.VCrit);
    return sat.s - s;
  };
  // A secant on T between TMin and just below TCrit; a start needs no more
  // than a few digits.
  const Extended tLow = o.TMin;
  const Extended tHigh = 0.999L * Tc;
  if (!(tLow < tHigh)) return false;
  Extended t0 = 0.8L * Tc, t1 = 0.85L * Tc;
  if (t0 < tLow) t0 = tLow;
  Extended r0 = satResidual(t0);
  Extended r1 = satResidual(t1);
  bool found = false, beyondTMin = false, lowTried = false;
  for (int32_t n = 0; n < 30 && !ErrorPending() && std::isfinite(r1); ++n) {
    if (std::fabs(r1) < 1e-6L * R) {
      found = true;
      break;
    }
    if (r1 == r0) break;
    Extended t2 = t1 - r1 * (t1 - t0) / (r1 - r0);
    if (t2 < tLow) {
      // Once: the saturated entropy at TMin on the same side of s as at
      // t1 means the isentrope meets the saturation line nowhere above it.
      if (!lowTried) {
        lowTried = true;
        const Extended rLow = satResidual(tLow);
        if ((rLow < 0) == (r1 < 0)) {
          beyondTMin = true;
          break;
        }
      }
      t2 = (t1 + tLow) / 2;
    }
    if (t2 > tHigh) t2 = (t1 + tHigh) / 2;
    t0 = t1;
    r0 = r1;
    t1 = t2;
    r1 = satResidual(t1);
  }
  if (ErrorPending()) {
    CoreState.CalcErrorCode = 0;
    return false;
  }
  if (found) {
    if (!(e > ValueOfKind(sat, energyKind))) return false;
  } else if (beyondTMin && !liquid) {
    // A vapour whose entropy lies above the saturated vapour's at TMin
    // (nitrogen at 1 MPa from about 140 K up) meets the saturation line
    // nowhere the ancillaries reach, nor can it be inside the dome: it
    // starts from the saturated vapour at TMin (sat holds that state).
    t1 = tLow;
  } else {
    return false;
  }
  const Extended eScale = R * Tc;
  auto evaluate = [&](Extended tau, Extended delta) {
    const TEosDerivatives& a = o.Helmholtz(tau, delta);
    const TKindRow energy = KindRow(o, energyKind, a, tau, delta, e);
    const TKindRow entropy = KindRow(o, kS, a, tau, delta, s);
    TNewtonResidual r;
    r.f1 = energy.f;
    r.j11 = energy.dDelta;
    r.j12 = energy.dTau;
    r.f2 = entropy.f;
    r.j21 = entropy.dDelta;
    r.j22 = entropy.dTau;
    r.norm = std::fabs(r.f1 / eScale) + std::fabs(r.f2 / R);
    return r;
  };
  auto settled = [&](const TNewtonResidual& r, Extended share) {
    return std::fabs(r.f1) < share * kFineTolerance && std::fabs(r.f2) < share * kFineTolerance;
  };
  Extended tau = Tc / t1, delta = o.VCrit / sat.v;
  if (!NewtonTauDelta(evaluate, settled, TStatePointSnap{Tc, o.VCrit}, tau, delta)) return false;
  const TEosPoint p = StateFromTauDelta(o, tau, delta);
  if (ErrorPending()) {
    CoreState.CalcErrorCode = 0;
    return false;
  }
  // Outside the equation's range the volume search has no start that
  // reaches a state, and a state there is none the fluid's slots accept.
  if (p.T < o.TMin || p.T > o.TMax || !(p.P > 0) || p.P > o.PMax) return false;
  const Extended x = QualityByVolume(o, p.T, p.v);
  if (x != 100 && x != -100) return false;
  if (!(std::fabs(e - ValueOfKind(p, energyKind)) < kFineTolerance) || !(std::fabs(s - p.s) < kFineTolerance))
    return false;
  TakePoint(p, w);
  w.x = x;
  return true;
}

// A mixture's two-phase state at P with h, u or s (kind) equal to y: the
// (T, x) state whose saturation pressure is P. Along the isobar, between
// the bubble temperature Tl (x = 0) and the dew temperature Tv (x = 1),
// x(T) = (Pb(T) - P)/(Pb(T) - Pd(T)) and y(T, x(T)) rises with T; the
// shared Illinois root on it, its points drawn as steps back from the end
// b, answering the last point evaluated once its value is within the
// tolerance or the bracket it was drawn from within 1e-12 of b. False when
// it does not settle in 50 steps, or when a trial raises an error: that
// error is the caller's answer.
bool MixtureAtPY(TGeneralEosSubstance& o, int32_t kind, Extended P, Extended y, Extended Tl, Extended Tv,
                 TEosWorkState& w) {
  auto state = [&](Extended T) {
    const Extended Pb = SaturationPressure(o, T, 0), Pd = SaturationPressure(o, T, 1);
    const Extended x = Pb > Pd ? std::clamp((Pb - P) / (Pb - Pd), Extended(0), Extended(1)) : 0;
    TwoPhaseAtTX(o, SaturatedStates(o, T), T, x, w);
    return ValueOfKind(TEosPoint{w.T, w.P, w.v, w.u, w.h, w.s}, kind) - y;
  };
  const Extended fa = state(Tl);
  const Extended fb = state(Tv);
  if (ErrorPending()) return false;
  TIllinoisLimits limits;
  limits.MaxSteps = kIterationLimit;
  limits.RelativeWidth = 1e-12L;
  limits.ResidualTolerance = kFineTolerance * std::fmax(std::fabs(y), 1);
  limits.Stop = TIllinoisStop::LastPointBeforeUpdate;
  limits.StepFromB = true;
  // Equal values at the ends give no secant point: the search stops there
  // without an answer, as it does at a point that is no number.
  auto f = [&](Extended T) { return std::isfinite(T) ? state(T) : Extended(NAN); };
  const TIllinoisRoot root = IllinoisRoot(f, Tl, fa, Tv, fb, limits);
  if (root.Failed || root.StepsRanOut) return false;
  w.P = P;
  return true;
}

}  // namespace

void SolveStateTY(TGeneralEosSubstance& o, int32_t kind, Extended T, Extended y, TEosWorkState& w) {
  const Extended tau = o.TCrit / T;
  Extended rho0 = 0;
  Extended label = 100;
  if (T < o.TCrit) {
    const TSaturatedPair sat = SaturatedStates(o, T);
    const Extended yl = ValueOfKind(sat.liquid, kind);
    const Extended yv = ValueOfKind(sat.vapor, kind);
    if (yl <= y && y <= yv && o.TwoPhaseDewPressure == 1) {
      // A mixture: the state of (T, x) at the quality that has y.
      const Extended x = kind == kU ? QualityOfEnergyAtT(o, sat, T, y) : yv > yl ? (y - yl) / (yv - yl) : 1;
      TwoPhaseAtTX(o, sat, T, x, w);
      KeepSaturatedPair(w, T, sat);
      return;
    }
    if (yl <= y && y <= yv) {
      const Extended x = yv > yl ? (y - yl) / (yv - yl) : 1;
      auto mix = [&](Extended a, Extended b) { return a + x * (b - a); };
      KeepSaturatedPair(w, T, sat);
      w.T = T;
      w.P = sat.vapor.P;
      w.x = x;
      w.v = mix(sat.liquid.v, sat.vapor.v);
      w.s = mix(sat.liquid.s, sat.vapor.s);
      if (kind == kH) {
        w.h = y;
        w.u = y - w.P * w.v;
      } else {
        w.u = mix(sat.liquid.u, sat.vapor.u);
        w.h = w.P * w.v + w.u;
        if (kind == kS) w.s = y;
        if (kind == kU) w.u = y;
      }
      return;
    }
    if (y < yl) {
      rho0 = 1 / sat.liquid.v;
      label = -100;
    } else {
      rho0 = 0.9L / sat.vapor.v;
    }
  } else {
    // At and above the critical temperature there is one phase.
    rho0 = o.PCrit / (o.R() * T);
  }
  TEosPoint last;
  auto residual = [&](Extended rho) {
    last = StateFromTauDelta(o, tau, rho * o.VCrit);
    return y - ValueOfKind(last, kind);
  };
  // A negative density: (T, h) halves the previous one, (T, u) evaluates it
  // (its equation of state answers for any density), (T, s) skips it; the
  // halving loop then brings all three back.
  auto guard = [&](Extended next, Extended previous, int32_t) {
    if (kind == kH && next < 0) return previous / 2;
    return next;
  };
  const TSearchEnd end = SecantSearch(rho0, 1.01L * rho0, residual, guard, kind != kS, kFineTolerance);
  if (end.n > kIterationLimit || ErrorPending() || !end.Met()) {
    CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
    return;
  }
  TakePoint(last, w);
  w.x = label;
}

void SolveStatePY(TGeneralEosSubstance& o, int32_t kind, Extended P, Extended y, TEosWorkState& w) {
  Extended T0 = o.TCrit;
  Extended label = 100;
  if (P < o.PCrit) {
    const Extended tlStart = o.SatTemperature(P, 0);
    if (ErrorPending()) return;
    Extended tvStart = tlStart;
    if (o.TwoPhaseDewPressure == 1) {
      tvStart = o.SatTemperature(P, 1);
      if (ErrorPending()) return;
    }
    // The saturated states at the saturation temperatures finished to the
    // pressure decide the phase; the searches below start where they always
    // did, from the temperatures as SatTemperature gave them.
    const Extended Tl = FinishedSatTemperature(o, P, 0, tlStart);
    const Extended Tv = o.TwoPhaseDewPressure == 1 ? FinishedSatTemperature(o, P, 1, tvStart) : Tl;
    if (ErrorPending()) return;
    // Each saturated state in the two halves of StateFromTauDelta: its
    // energies are evaluated only where they are read. A liquid below the
    // saturated liquid's value reads none of the vapour's, a vapour above
    // the saturated vapour's none of the liquid's, and a Newton start only
    // its T and v. A value above the critical point's is more likely a
    // vapour's: its side is evaluated first.
    struct TSaturatedSide {
      Extended tau, delta;
      TEosPointPhase phase;
    };
    auto saturated = [&](Extended T, bool liquid) {
      const Extended tau = o.TCrit / T;
      const Extended delta = (liquid ? o.SatLiquidDensity(T) : o.SatVaporDensity(T)) * o.VCrit;
      return TSaturatedSide{tau, delta, PointPhase(o, tau, delta)};
    };
    const TSaturatedSide liquidSide = saturated(Tl, true);
    const TSaturatedSide vaporSide = saturated(Tv, false);
    TEosPoint l, g;
    bool vaporRead = false;
    auto readVapor = [&] {
      g = PointOfPhase(o, vaporSide.tau, vaporSide.delta, vaporSide.phase);
      vaporRead = true;
    };
    if (y > CriticalValueOfKind(o, kind)) readVapor();
    const bool beyondVapor = vaporRead && y > ValueOfKind(g, kind);
    if (!beyondVapor) l = PointOfPhase(o, liquidSide.tau, liquidSide.delta, liquidSide.phase);
    const Extended yl = beyondVapor ? -INFINITY : ValueOfKind(l, kind);
    if (!vaporRead && !(y < yl)) readVapor();
    const Extended yv = ValueOfKind(g, kind);
    if (yl <= y && y <= yv && o.TwoPhaseDewPressure == 1 && Tl < Tv) {
      if (!MixtureAtPY(o, kind, P, y, Tl, Tv, w) && !ErrorPending())
        CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return;
    }
    if (yl <= y && y <= yv) {
      const Extended x = yv > yl ? (y - yl) / (yv - yl) : 1;
      auto mix = [&](Extended a, Extended b) { return a + x * (b - a); };
      // At one saturation temperature l and g are the saturated pair of
      // the state's T, evaluated as SaturatedStates evaluates it.
      if (Tl == Tv) KeepSaturatedPair(w, Tl, TSaturatedPair{l, g});
      w.P = P;
      w.x = x;
      w.T = mix(Tl, Tv);
      w.v = mix(l.v, g.v);
      w.s = mix(l.s, g.s);
      if (kind == kH) {
        w.h = y;
        w.u = y - P * w.v;
      } else {
        w.u = mix(l.u, g.u);
        if (kind == kU) w.u = y;
        if (kind == kS) w.s = y;
        w.h = P * w.v + w.u;
      }
      return;
    }
    if (y < yl) {
      T0 = 0.95L * tlStart;
      label = -100;
    } else {
      T0 = 1.1L * tlStart;
    }
    if (PropertiesState.EosPairNewton) {
      const bool liquid = label < 0;
      const TEosPointPhase start = liquid ? (Tl == tlStart ? liquidSide : saturated(tlStart, true)).phase
                                          : (Tv == tvStart ? vaporSide : saturated(tvStart, false)).phase;
      Extended tau0 = o.TCrit / start.T, delta0 = o.VCrit / start.v;
      const bool modelled = kind == kH && (liquid ? LiquidStartOnIsobar(o, y, tau0, delta0)
                                                  : VaporStartOnIsobar(o, P, y, tau0, delta0));
      if (NewtonStatePY(o, kind, P, y, tau0, delta0, liquid, false, w)) return;
      CoreState.CalcErrorCode = 0;
      if (modelled && NewtonStatePY(o, kind, P, y, o.TCrit / start.T, o.VCrit / start.v, liquid, false, w)) return;
      CoreState.CalcErrorCode = 0;
    }
  } else if (PropertiesState.EosPairNewton) {
    // One phase at any temperature: Newton from the (T, P) state at TCrit.
    TEosWorkState start;
    SolveStateTP(o, o.TCrit, P, start);
    if (!ErrorPending() && NewtonStatePY(o, kind, P, y, 1, o.VCrit / start.v, false, true, w)) return;
    CoreState.CalcErrorCode = 0;
  }
  TEosWorkState trial;
  auto residual = [&](Extended T) {
    trial = TEosWorkState{};
    SolveStateTP(o, T, P, trial);
    if (ErrorPending()) return Extended{0};
    return y - ValueOfKind(TEosPoint{trial.T, trial.P, trial.v, trial.u, trial.h, trial.s}, kind);
  };
  // A step below the lowest temperature of the equation goes half way down
  // to it instead: far below it the (T, P) states are no guide back.
  auto guard = [&](Extended next, Extended previous, int32_t) {
    return next < o.TMin ? (previous + o.TMin) / 2 : next;
  };
  const TSearchEnd end = SecantSearch(T0, 1.01L * T0, residual, guard, true, kFineTolerance);
  // A value a hair outside the saturated ones at the saturation temperature
  // found (a saturated liquid or vapour asked back by its own values) sends
  // the search onto the line, where a trial meets the vapour pressure: the
  // saturated state, or a state the scan along the isobar finds, is the
  // answer then. Otherwise 204 and the (T, P) solver's own errors stand.
  if (CoreState.CalcErrorCode == kMsgSaturationPhaseUnknown) {
    CoreState.CalcErrorCode = 0;
    if (EosFindSaturatedState(o, kP, P, kind, y, w)) return;
    CoreState.CalcErrorCode = kMsgSaturationPhaseUnknown;
  }
  if (ErrorPending()) return;
  if (end.n >= kIterationLimit || !end.Met()) {
    CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
    return;
  }
  w = trial;
  // Above PCrit the (T, P) solver's own label stands: compressed liquid
  // below TCrit.
  w.x = P < o.PCrit ? label : trial.x;
}

void SolveStatePV(TGeneralEosSubstance& o, Extended P, Extended v, TEosWorkState& w) {
  const Extended delta = o.VCrit / v;
  TEosPoint last;
  TNoStateStretch noState;
  auto residual = [&](Extended tau) {
    if (noState.Holds(tau)) return Extended(INFINITY);
    last = StateFromTauDelta(o, tau, delta);
    return noState.Found(o, tau) ? INFINITY : P - last.P;
  };
  auto guard = [&](Extended next, Extended previous, int32_t) {
    for (int32_t k = 0; k < 19 && next < 0; ++k) next = (next + previous) / 2;
    return next;
  };
  const Extended tau0 = 1 / 0.9L;
  const TSearchEnd end = SecantSearch(tau0, 1.01L * tau0, residual, guard, true);
  if (ErrorPending()) return;
  if (end.n >= kIterationLimit || !end.Met()) {
    CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
    return;
  }
  TakePoint(last, w);
  w.P = P;
  w.v = v;
  w.x = QualityByVolume(o, w.T, v);
}

// h or u (kind) with v, or s with v: a tau search at the fixed density.
// throughNoState: a trial without saturated states is stepped back from
// rather than ending the search (see TNoStateStretch).
void SolveStateYV(TGeneralEosSubstance& o, int32_t kind, Extended y, Extended v, TEosWorkState& w,
                  bool throughNoState) {
  const Extended delta = o.VCrit / v;
  TEosPoint last;
  TNoStateStretch noState;
  auto residual = [&](Extended tau) {
    if (throughNoState && noState.Holds(tau)) return Extended(INFINITY);
    last = StateFromTauDelta(o, tau, delta);
    return throughNoState && noState.Found(o, tau) ? INFINITY : y - ValueOfKind(last, kind);
  };
  auto guard = [&](Extended next, Extended previous, int32_t) { return next < 0 ? previous / 2 : next; };
  const TSearchEnd end = SecantSearch(1.4L, 1.47L, residual, guard, true, kFineTolerance);
  TakePoint(last, w);
  w.x = QualityByVolume(o, w.T, w.v);
  if (end.n > kIterationLimit || ErrorPending() || !end.Met()) CoreState.CalcErrorCode = kMsgHsNoConvergence;
}

void SolveStateEnergyV(TGeneralEosSubstance& o, int32_t energyKind, Extended e, Extended v, TEosWorkState& w) {
  SolveStateYV(o, energyKind, e, v, w, true);
}

void SolveStateSV(TGeneralEosSubstance& o, Extended s, Extended v, TEosWorkState& w) {
  SolveStateYV(o, kS, s, v, w, true);
}

void SolveStateEnergyS(TGeneralEosSubstance& o, int32_t energyKind, Extended e, Extended s, TEosWorkState& w) {
  if (PropertiesState.EosPairNewton) {
    if (NewtonStateEnergyS(o, energyKind, e, s, w)) return;
    CoreState.CalcErrorCode = 0;
  }
  // A two-phase state by a scan along the saturation line. The volume
  // search below runs first as ever; where it fails, the scan's state is
  // the answer. Where there is one, the volume search finds it within 200
  // energy-volume solves (181 the most over the dense states of every fluid
  // below 0.9 TCrit, and a seeded set over their ranges) or not at all: a
  // mixture of a cold vapour far beyond its starts (nitrogen's at 63 K and
  // x = 0.77, 500 times the critical volume) cost it four seconds. After
  // kBudget solves the scan's state is taken.
  TEosWorkState twoPhase;
  const bool onDome = EosTwoPhaseStateOfPair(o, energyKind, e, kS, s, twoPhase);
  CoreState.CalcErrorCode = 0;
  constexpr int32_t kBudget = 250;
  int32_t solves = 0;
  auto spent = [&] { return onDome && solves > kBudget; };
  // Its energy-volume searches end at a trial without saturated states, as
  // they always did here: that ends this search too and moves it on to its
  // next start, and the states it answers stay what they were. A saturated
  // state it misses near TCrit is found along the saturation line after it.
  TEosWorkState trial;
  auto residual = [&](Extended v) {
    // Out of budget: an error ends the search where it is.
    if (spent()) {
      CoreState.CalcErrorCode = kMsgHsNoConvergence;
      return Extended(0);
    }
    ++solves;
    trial = TEosWorkState{};
    SolveStateYV(o, energyKind, e, v, trial, false);
    return s - trial.s;
  };
  // Denser than the critical point a liquid's volume moves by per cents: a
  // secant step that would shrink it by more than a tenth is held at a
  // tenth, since far beyond the liquid line the energy-volume solve has no
  // temperature to find.
  auto guard = [&](Extended next, Extended previous, int32_t) {
    if (next < 0) next = previous / 2;
    if (next < o.VCrit && next < 0.9L * previous) next = 0.9L * previous;
    return next;
  };
  // The first start, half the critical volume, is a dense fluid; a liquid
  // well below the critical temperature is out of its reach, since every
  // trial on the way has to solve its own energy-volume state. Further starts
  // on the liquid side and far on the vapour side are tried in turn.
  const Extended starts[] = {o.VCrit / 2, o.VCrit / 2.6L, o.VCrit / 2.4L, 3 * o.VCrit, 30 * o.VCrit};
  for (const Extended va : starts) {
    if (spent()) break;
    CoreState.CalcErrorCode = 0;
    const TSearchEnd end = SecantSearch(va, 1.05L * va, residual, guard, true, kFineTolerance);
    w = trial;
    if (end.n <= kIterationLimit && !ErrorPending() && end.Met()) return;
  }
  // Last, a liquid denser than three times the critical density (cold
  // water), from two points that are both liquid: a second point 5 % out
  // would lie in the two-phase region, where s barely moves with v at fixed
  // h and the secant loses its slope.
  const std::pair<Extended, Extended> liquidStarts[] = {{o.VCrit / 3.2L, o.VCrit / 3.15L},
                                                        {o.VCrit / 3.15L, o.VCrit / 3.1L}};
  for (const auto& [va, vb] : liquidStarts) {
    if (spent()) break;
    CoreState.CalcErrorCode = 0;
    const TSearchEnd end = SecantSearch(va, vb, residual, guard, true, kFineTolerance);
    w = trial;
    if (end.n <= kIterationLimit && !ErrorPending() && end.Met()) return;
  }
  if (onDome) {
    CoreState.CalcErrorCode = 0;
    w = twoPhase;
    return;
  }
  CoreState.CalcErrorCode = kMsgHsNoConvergence;
}

}  // namespace voq
