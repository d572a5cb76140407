// Saturation of the high-accuracy fluids from their ancillary equations,
// and the state at given temperature and density.
#include <algorithm>
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/numeric_library.h"
#include "properties/helmholtz_state.h"
#include "properties/pair_verification.h"

namespace voq {

namespace {

// What a secant step that overshoots to a negative density is replaced by:
// a small positive density, far on the vapour side, from which the search
// climbs back. A fixed value keeps repeated runs identical.
constexpr Extended kSmallPositiveDensity = 5e-7L;

// The secant refinement; converged false when it gave up and handed back
// the start density.
struct TSatRefinement {
  Extended rho = 0;
  bool converged = false;
  // The slope of the pressure over the secant's last step, dP/drho, when
  // that step was narrower than a per cent of the density; 0 otherwise, as a
  // wide step can straddle the loop and says nothing of the root's branch.
  Extended slope = 0;
};

// r(rho) = (1 + delta alphaR_delta) R T rho - P_sat: the equation's pressure
// on the isotherm T less the vapour pressure.
Extended SatResidual(TGeneralEosSubstance& o, Extended T, Extended pSat, Extended rho) {
  const Extended delta = rho * o.VCrit;
  return (1 + delta * o.HelmholtzAlphaRDelta(o.TCrit / T, delta)) * o.R() * T * rho - pSat;
}

TSatRefinement RefineSatDensityOnce(TGeneralEosSubstance& o, Extended T, Extended start, Extended X) {
  const Extended pSat = SaturationPressure(o, T, X);
  auto residual = [&](Extended rho) { return SatResidual(o, T, pSat, rho); };
  Extended rho0 = start;
  Extended r0 = residual(rho0);
  Extended rho1 = 1.001L * rho0;
  for (int32_t count = 1;; ++count) {
    const Extended r1 = residual(rho1);
    if (r1 == r0) return {start, false};
    const bool narrow = std::fabs(rho1 - rho0) <= 0.01L * std::fabs(rho1);
    const Extended slope = narrow ? (r1 - r0) / (rho1 - rho0) : 0;
    Extended rho2 = rho1 - r1 * (rho1 - rho0) / (r1 - r0);
    if (rho2 < 0) rho2 = kSmallPositiveDensity;
    rho0 = rho1;
    r0 = r1;
    rho1 = rho2;
    if (count > 15) return {start, false};
    if (std::fabs(r1) < 0.001L) return {rho2, true, slope};
  }
}

// Below TCrit an isotherm of the equation meets the vapour pressure up to
// three times: on the vapour branch, where the pressure rises with the
// density from zero; on the loop between the branches, where it falls; and
// on the liquid branch, where it rises again. Near TCrit the loop is flat
// and narrow, and the secant search ends on whichever root its start lies
// nearest. A saturated liquid is the root on the liquid branch, denser than
// critical; a saturated vapour the one on the vapour branch, lighter.
bool LiquidSide(Extended X) { return X < 0.5L; }

// True where the saturation near TCrit reads the equation's own phase
// equilibrium: a pure fluid whose saturation is ancillary, above the given
// fraction of TCrit.
bool ReadsEquilibrium(const TGeneralEosSubstance& o, Extended T, Extended from) {
  return !o.OwnSaturation() && o.TwoPhaseDewPressure == 0 && T > from * o.TCrit && T < o.TCrit;
}

bool OnItsSide(const TGeneralEosSubstance& o, Extended rho, Extended X) {
  const Extended rhoCrit = 1 / o.VCrit;
  return LiquidSide(X) ? rho > rhoCrit : rho < rhoCrit;
}

bool OnItsBranch(TGeneralEosSubstance& o, Extended T, Extended rho, Extended X) {
  if (!OnItsSide(o, rho, X)) return false;
  // dP/drho at fixed T over R T: 1 + 2 delta alphaR_d + delta^2 alphaR_dd.
  const Extended delta = rho * o.VCrit;
  const TEosDerivatives& a = o.Helmholtz(o.TCrit / T, delta);
  return 1 + 2 * delta * a.aRDelta + delta * delta * a.aRDeltaDelta > 0;
}

// The larger (upwards true) or smaller value of r on [a, b], by golden
// section, where an interior point of it holds the extremum of r it brackets.
Extended ExtremeResidual(const auto& residual, Extended a, Extended b, bool upwards, Extended& at) {
  constexpr Extended kGolden = 0.618033988749894848L;
  const Extended sign = upwards ? 1 : -1;
  Extended c = b - kGolden * (b - a), d = a + kGolden * (b - a);
  Extended fc = sign * residual(c), fd = sign * residual(d);
  for (int32_t n = 0; n < 60 && b - a > 1e-10L * b; ++n) {
    if (fc > fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - kGolden * (b - a);
      fc = sign * residual(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + kGolden * (b - a);
      fd = sign * residual(d);
    }
  }
  at = fc > fd ? c : d;
  return sign * std::fmax(fc, fd);
}

// The root of r in [a, b], where r changes sign, by the Illinois regula
// falsi to the secant's tolerance: |r| below 0.001 kPa, or a bracket within
// 1e-15 of the last density tried, which is the answer (also after 200
// steps or an error). With an error already pending, b is left as it is.
Extended ClosedRoot(const auto& residual, Extended a, Extended fa, Extended b, Extended fb) {
  if (CoreState.CalcErrorCode > 0) return b;
  TIllinoisLimits limits;
  limits.MaxSteps = 200;
  limits.RelativeWidth = 1e-15L;
  limits.ResidualTolerance = 0.001L;
  limits.KeepInside = true;
  limits.Stop = TIllinoisStop::LastPointAfterUpdate;
  return IllinoisRoot(residual, a, fa, b, fb, limits).X;
}

// The root of r on the side's own branch, walked to from a density surely
// beyond it in steps of 2 %. The vapour's walk starts at half the ideal-gas
// density of P_sat, where the pressure is below P_sat (Z < 1 below TCrit),
// and climbs the vapour branch; the liquid's starts at 1.5 times the larger
// of the start density and the critical one, raised until the pressure
// there exceeds P_sat, and descends the liquid branch. The first change of
// sign of r brackets the root. Where r turns back before changing sign the
// walk has passed the branch's extremum (the loop's maximum for the vapour,
// its minimum for the liquid), which may lie within one step of P_sat near
// TCrit: a golden section finds it, and P_sat inside its reach brackets the
// root between the extremum and the walk's point before it. False when the
// vapour pressure misses the branch: its extremum falls short of P_sat, or
// the walk reaches the critical density first.
bool BranchSatDensity(TGeneralEosSubstance& o, Extended T, Extended start, Extended X, Extended& rho) {
  const Extended pSat = SaturationPressure(o, T, X);
  auto residual = [&](Extended d) { return SatResidual(o, T, pSat, d); };
  const Extended rhoCrit = 1 / o.VCrit;
  const bool liquid = LiquidSide(X);
  // Beyond the root r has the sign of `beyond`; the walk moves towards it.
  const Extended beyond = liquid ? 1 : -1;
  Extended here = liquid ? 1.5L * std::fmax(start, rhoCrit) : 0.5L * pSat / (o.R() * T);
  Extended rHere = residual(here);
  for (int32_t k = 0; liquid && k < 60 && !(rHere > 0) && CoreState.CalcErrorCode <= 0; ++k) {
    here *= 1.2L;
    rHere = residual(here);
  }
  if (!(beyond * rHere > 0) || !std::isfinite(rHere)) return false;
  Extended before = here;
  const Extended factor = liquid ? 1 / 1.02L : 1.02L;
  for (int32_t k = 0; k < 1000 && CoreState.CalcErrorCode <= 0; ++k) {
    Extended next = here * factor;
    const bool last = liquid ? next <= rhoCrit : next >= rhoCrit;
    if (last) next = rhoCrit;
    const Extended rNext = residual(next);
    if (!std::isfinite(rNext)) return false;
    if (!(beyond * rNext > 0)) {
      rho = ClosedRoot(residual, next, rNext, here, rHere);
      return CoreState.CalcErrorCode <= 0;
    }
    if (beyond * rNext > beyond * rHere) {
      Extended at = 0;
      const Extended extreme = ExtremeResidual(residual, std::fmin(before, next), std::fmax(before, next), !liquid, at);
      if (CoreState.CalcErrorCode > 0) return false;
      if (beyond * extreme > 0) {
        rho = at;
        return false;
      }
      rho = ClosedRoot(residual, at, extreme, before, residual(before));
      return CoreState.CalcErrorCode <= 0;
    }
    if (last) return false;
    before = here;
    here = next;
    rHere = rNext;
  }
  return false;
}

// Akasaka's functions of delta at fixed tau (J. Thermal Science and
// Technology 3 (2008) 442): J = delta (1 + delta alphaR_delta), which is
// P/(rhoc R T), and K = delta alphaR_delta + alphaR + ln delta, which is
// g/(R T) less terms of tau alone; with their derivatives in delta. K takes
// ln delta for alpha0, whose other terms are of tau alone and cancel between
// the phases; xenon's ideal part adds terms of tau in its dense cold region
// only, which the liquid's Gibbs energy carries and the vapour's does not:
// they are added to K (their derivative in delta is 0 on either side of the
// switch).
struct TAkasakaTerms {
  Extended J = 0, K = 0, JDelta = 0, KDelta = 0;
};

// alpha0 - ln delta at delta = 1e-3, a density below every region of an
// ideal part: its terms of tau alone.
Extended IdealTermsOfTau(TGeneralEosSubstance& o, Extended tau) {
  constexpr Extended kThin = 1e-3L;
  return o.Alpha0(tau, kThin) - std::log(kThin);
}

// ofTau: IdealTermsOfTau at tau. What alpha0 - ln delta holds beyond it is
// a region's term, taken only above 1e-9: elsewhere it is the rounding of
// the two sums, which K near TCrit, where the loop is flat, cannot carry.
TAkasakaTerms AkasakaTerms(TGeneralEosSubstance& o, Extended tau, Extended delta, Extended ofTau) {
  const TEosDerivatives& a = o.Helmholtz(tau, delta);
  TAkasakaTerms t;
  t.J = delta * (1 + delta * a.aRDelta);
  const Extended lnDelta = std::log(delta);
  const Extended regionTerms = a.a0 - lnDelta - ofTau;
  t.K = delta * a.aRDelta + a.aR + lnDelta + (std::fabs(regionTerms) > 1e-9L ? regionTerms : 0);
  t.JDelta = 1 + 2 * delta * a.aRDelta + delta * delta * a.aRDeltaDelta;
  t.KDelta = 2 * a.aRDelta + delta * a.aRDeltaDelta + 1 / delta;
  return t;
}

// The single-phase state at (tau, delta): P = (1 + delta alphaR_delta) R T/v.
TEosPoint SinglePhasePoint(TGeneralEosSubstance& o, Extended tau, Extended delta) {
  TEosPoint p;
  p.T = o.TCrit / tau;
  p.v = 1 / (delta / o.VCrit);
  p.P = (1 + delta * o.Helmholtz(tau, delta).aRDelta) * o.R() * p.T / p.v;
  const TEosEnergies e = EnergiesFromHelmholtz(o, tau, delta, p.T, p.P);
  p.u = e.u;
  p.h = e.h;
  p.s = e.s;
  return p;
}

}  // namespace

Extended RefineSatDensity(TGeneralEosSubstance& o, Extended T, Extended start, Extended X) {
  const TSatDensityMemo::TKey key{T, start, X, o.TCrit, o.VCrit, o.GasConstant, o.MolarMassValue};
  Extended rho = 0;
  if (o.SatDensityMemo.Find(key, rho)) return rho;
  // Where the vapour pressure is the equation's own, so are the densities:
  // the equilibrium's, exact where the secant search at its pressure would
  // stop anywhere on an isotherm flat to its tolerance.
  if (ReadsEquilibrium(o, T, kEquilibriumFull) && CoreState.CalcErrorCode <= 0) {
    const TPhaseEquilibrium e = EquationPhaseEquilibrium(o, T);
    if (CoreState.CalcErrorCode > 0) return start;
    if (e.ok) {
      rho = LiquidSide(X) ? e.rhoL : e.rhoV;
      o.SatDensityMemo.Keep(key, rho);
      return rho;
    }
    // Above the equation's own critical temperature its isotherms have no
    // loop, and at the last per mille below it the coexisting densities
    // may stand on one side of the fluid's critical density: no saturated
    // state of this side to give.
    SetCalcError(kMsgDataNotAvailableAtState, LiquidSide(X) ? "Saturated liquid" : "Saturated vapor");
    return start;
  }
  const TSatRefinement refined = RefineSatDensityOnce(o, T, start, X);
  rho = refined.rho;
  // A root on the other branch, or a start density left standing for want
  // of convergence, is no saturated state of this side near TCrit: the root
  // on this side's branch replaces it. Where the vapour pressure misses that
  // branch (an ancillary a few per cent off the equation, whose loop is
  // flat there) the start density stands when it lies on its side of the
  // critical density, as it does without convergence anywhere; one on the
  // other side is refused.
  // Below 0.9 TCrit the falling stretch of the loop lies far from both
  // saturated densities: a root the secant reached with the pressure rising
  // over its last step, a fraction of a per cent wide, is on the branch of
  // its side, and only its side is tested. Nearer TCrit, and after a falling
  // step, the slope at the root itself is evaluated, a full evaluation of
  // the equation.
  auto onItsBranch = [&] {
    if (T < 0.9L * o.TCrit && refined.slope > 0) return OnItsSide(o, rho, X);
    return OnItsBranch(o, T, rho, X);
  };
  if (T < o.TCrit && CoreState.CalcErrorCode <= 0 && !(refined.converged && onItsBranch())) {
    Extended branch = 0;
    if (BranchSatDensity(o, T, start, X, branch) && OnItsSide(o, branch, X)) {
      rho = branch;
    } else if (CoreState.CalcErrorCode <= 0) {
      rho = start;
      if (!OnItsSide(o, start, X)) {
        SetCalcError(kMsgDataNotAvailableAtState, LiquidSide(X) ? "Saturated liquid" : "Saturated vapor");
      }
    }
  }
  // A refinement that raised an error is not kept: asked again, it raises
  // it again.
  if (CoreState.CalcErrorCode <= 0) o.SatDensityMemo.Keep(key, rho);
  return rho;
}

namespace {

// Newton's method on J(dL) = J(dV), K(dL) = K(dV) from the start dL, dV. A
// step that would carry a side across the equation's critical density dCrit
// (or the vapour to zero) is halved until it does not: each side stays on
// its side. The pair found is kept only with the liquid denser than the
// fluid's critical density and the vapour lighter.
// A step is a function of the pair alone, and the stop test one of the
// pair's miss and the miss before it: a step that leaves the pair where it
// is (a side pinned against dCrit, its step halved to nothing), or takes it
// back to the pair before, repeats the same misses to the last step. With
// those misses above 1e-12 no step ahead settles: the search ends at once
// with the verdict its remaining steps would give.
TPhaseEquilibrium NewtonPhaseEquilibrium(TGeneralEosSubstance& o, Extended T, Extended dCrit, Extended dL,
                                         Extended dV) {
  TPhaseEquilibrium e;
  const Extended tau = o.TCrit / T;
  const Extended ofTau = IdealTermsOfTau(o, tau);
  Extended lastMiss = INFINITY;
  // The pair before this one and its miss; whether each side has stood on
  // its rising branch.
  Extended lastL = NAN, lastV = NAN, missBefore = NAN;
  bool risenL = false, risenV = false;
  for (int32_t n = 0; n < 60 && CoreState.CalcErrorCode <= 0; ++n) {
    const TAkasakaTerms l = AkasakaTerms(o, tau, dL, ofTau);
    const TAkasakaTerms v = AkasakaTerms(o, tau, dV, ofTau);
    const Extended dJ = v.J - l.J, dK = v.K - l.K;
    // Within 1e-12 the steps go on while they still gain: near TCrit the
    // densities move by the miss over the flat isotherm's slope, and the
    // states searched for by their energy along the saturation need them
    // smooth in T to the last digits the equation gives.
    const Extended miss = std::fmax(std::fabs(dJ) / l.J, std::fabs(dK));
    const bool converged = miss <= 1e-12L && (!(miss < 0.9L * lastMiss) || n == 59);
    lastMiss = miss;
    if (converged) {
      e.rhoL = dL / o.VCrit;
      e.rhoV = dV / o.VCrit;
      e.P = (l.J + v.J) / 2 / o.VCrit * o.R() * T;
      // Both ends on their rising branches: a pair on the loop between
      // them has equal p and g too, but is no stable phase.
      e.ok = dL > 1 && dV < 1 && l.JDelta > 0 && v.JDelta > 0;
      return e;
    }
    // A side that stood on its rising branch and now stands beyond its
    // spinodal has been carried past the fold of its branch, where
    // J_delta, and with it the determinant, J_delta(dL) J_delta(dV)
    // (1/dL - 1/dV), vanishes: the pair the steps chase lies at the fold or
    // beyond it, with no stable phase, and Newton's method wanders about it
    // to the step limit (xenon's vapour above 0.99956 TCrit, where the
    // liquid's Gibbs energy passes above the vapour branch's end).
    if ((risenL && !(l.JDelta > 0)) || (risenV && !(v.JDelta > 0))) return e;
    risenL = risenL || l.JDelta > 0;
    risenV = risenV || v.JDelta > 0;
    const Extended det = v.JDelta * l.KDelta - l.JDelta * v.KDelta;
    if (!std::isfinite(det) || det == 0) return e;
    const Extended stepL = (dK * v.JDelta - dJ * v.KDelta) / det;
    const Extended stepV = (dK * l.JDelta - dJ * l.KDelta) / det;
    Extended gamma = 1;
    auto inside = [&] { return dL + gamma * stepL > dCrit && dV + gamma * stepV > 0 && dV + gamma * stepV < dCrit; };
    for (int32_t k = 0; k < 60 && !inside(); ++k) gamma /= 2;
    // A step so wild that 60 halvings leave it outside has no pair ahead of
    // it: taking it would only evaluate the equation at a negative or
    // overflowing density.
    if (!inside()) return e;
    const Extended nextL = dL + gamma * stepL, nextV = dV + gamma * stepV;
    const bool again = (nextL == dL && nextV == dV) || (nextL == lastL && nextV == lastV && missBefore > 1e-12L);
    if (again && miss > 1e-12L) return e;
    lastL = dL;
    lastV = dV;
    missBefore = miss;
    dL = nextL;
    dV = nextV;
    if (!std::isfinite(dL) || !std::isfinite(dV)) return e;
  }
  return e;
}

// dP/ddelta at fixed T over R T rhoc: 1 + 2 delta alphaR_d + delta^2 alphaR_dd.
Extended PressureSlope(TGeneralEosSubstance& o, Extended tau, Extended delta) {
  const TEosDerivatives& a = o.Helmholtz(tau, delta);
  return 1 + 2 * delta * a.aRDelta + delta * delta * a.aRDeltaDelta;
}

// The least slope of the isotherm T over 0.4 < delta < 2.5, where a
// fluid's critical density lies, and the delta where it is: a scan in steps
// of 0.02, then a golden section between the neighbours of the least.
Extended LeastPressureSlope(TGeneralEosSubstance& o, Extended T, Extended& at) {
  const Extended tau = o.TCrit / T;
  constexpr Extended kFrom = 0.4L, kStep = 0.02L;
  constexpr int32_t kSteps = 105;
  int32_t best = 0;
  Extended least = PressureSlope(o, tau, kFrom);
  for (int32_t i = 1; i <= kSteps; ++i) {
    const Extended f = PressureSlope(o, tau, kFrom + kStep * i);
    if (f < least) {
      least = f;
      best = i;
    }
  }
  constexpr Extended kGolden = 0.618033988749894848L;
  Extended a = kFrom + kStep * std::max(best - 1, 0), b = kFrom + kStep * std::min(best + 1, kSteps);
  Extended c = b - kGolden * (b - a), d = a + kGolden * (b - a);
  Extended fc = PressureSlope(o, tau, c), fd = PressureSlope(o, tau, d);
  for (int32_t n = 0; n < 60 && b - a > 1e-12L; ++n) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - kGolden * (b - a);
      fc = PressureSlope(o, tau, c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + kGolden * (b - a);
      fd = PressureSlope(o, tau, d);
    }
  }
  at = fc < fd ? c : d;
  return std::fmin(std::fmin(fc, fd), least);
}

}  // namespace

TEquationCriticalMemo EquationCriticalPoint(TGeneralEosSubstance& o) {
  TEquationCriticalMemo& kept = o.EquationCriticalMemo;
  if (kept.valid && kept.tCrit == o.TCrit && kept.vCrit == o.VCrit) return kept;
  // The isotherms have a loop (a stretch where the pressure falls as the
  // density rises) below the equation's critical temperature and none above
  // it: bisection on T between 0.9 and 1.1 TCrit.
  Extended lo = 0.9L * o.TCrit, hi = 1.1L * o.TCrit, at = 1;
  Extended atLo = 1;
  if (!(LeastPressureSlope(o, lo, atLo) < 0)) {
    hi = lo;
  } else if (LeastPressureSlope(o, hi, at) < 0) {
    lo = hi;
    atLo = at;
  }
  for (int32_t n = 0; n < 64 && hi - lo > 1e-12L * hi; ++n) {
    const Extended mid = (lo + hi) / 2;
    if (LeastPressureSlope(o, mid, at) < 0) {
      lo = mid;
      atLo = at;
    } else {
      hi = mid;
    }
  }
  kept = {true, o.TCrit, o.VCrit, lo, atLo};
  return kept;
}

bool HasTwoPhasesUpToTCrit(TGeneralEosSubstance& o) {
  // The critical point search ends within about 1e-10 TCrit of the
  // equation's own: n-butane's and isobutane's come out 4.7e-8 and 1.1e-8 K
  // below TCrit, their reducing point, R123's 3.3e-4 K and methanol's
  // 4.9e-4 K below.
  return EquationCriticalPoint(o).T >= (1 - 1e-9L) * o.TCrit;
}

bool SaturatedDensitiesFromEquilibrium(const TGeneralEosSubstance& o, Extended T) {
  return ReadsEquilibrium(o, T, kEquilibriumFull);
}

bool SaturationPressureWeighed(const TGeneralEosSubstance& o, Extended T) {
  return ReadsEquilibrium(o, T, kEquilibriumFrom);
}

bool InTwoPhaseRange(TGeneralEosSubstance& o, Extended T) {
  if (!(T < o.TCrit)) return false;
  if (!ReadsEquilibrium(o, T, kEquilibriumFull)) return true;
  return T < EquationCriticalPoint(o).T || HasTwoPhasesUpToTCrit(o);
}

namespace {

// Newton's method from the equation's own critical point by its scaling,
// delta - delta_c = +-c (1 - T/T_c)^0.35 (the Guggenheim form: c near 2
// for most fluids), held inside (0, 2 delta_c); the next c where it ends
// off the branches. The starts depend on T alone, so that the liquid and
// the vapour asked for one by one come from one equilibrium. T below the
// equation's critical temperature.
// Where none of those ends on the branches (n-hexane's equation, whose
// critical point lies 0.82 times the fluid's critical density and 1.7 K
// below TCrit, missed a third of the temperatures from 0.90 TCrit), the
// vapour starts at the ideal-gas density of the ancillary vapour pressure
// and the liquid as far above the critical density (the rectilinear
// diameter), and then at twice that.
TPhaseEquilibrium NewtonFromScaling(TGeneralEosSubstance& o, Extended T, const TEquationCriticalMemo& critical) {
  TPhaseEquilibrium e;
  for (const Extended c : {2.0L, 1.5L, 2.5L, 3.0L, 1.0L}) {
    const Extended spread = critical.delta * std::fmin(c * std::pow(1 - T / critical.T, 0.35L), 0.95L);
    e = NewtonPhaseEquilibrium(o, T, critical.delta, critical.delta + spread, critical.delta - spread);
    if (e.ok || CoreState.CalcErrorCode > 0) return e;
  }
  const Extended dIdeal = o.SatPressure(T, 1) / (o.R() * T) * o.VCrit;
  if (CoreState.CalcErrorCode > 0 || !(dIdeal > 0 && dIdeal < critical.delta)) return e;
  for (const Extended stretch : {1.0L, 2.0L}) {
    const Extended dL = critical.delta + stretch * (critical.delta - dIdeal);
    e = NewtonPhaseEquilibrium(o, T, critical.delta, dL, dIdeal);
    if (e.ok || CoreState.CalcErrorCode > 0) break;
  }
  return e;
}

// Within a few millikelvin of a critical point at TCrit the isotherm's loop
// is too flat for Newton's method in the digits the equation gives
// (propylene's from 1e-3 K, n-butane's from 1e-6 K below). There the
// coexisting densities of an analytic equation follow the square-root law,
// delta - delta_c = +-a (top - T)^(1/2), with a read from one equilibrium
// of the fluid, the anchor: the nearest to the top of those 1e-4 TCrit,
// 1/4, 1/16, ... of it below the top where Newton's method converges in an
// unbroken run from the first. It depends on the fluid alone and is kept.
// Nearer the top than the anchor the law alone gives the densities: where
// Newton's method still settled on some temperatures there and not on
// others, which of the two answered was a matter of the last digits, and
// between them the densities stepped (propylene's mean density by 1e-3 at
// 4.8e-6 TCrit below the top, a step that (s, x) and (v, x) took for a
// second root). Farther below the top than the anchor, a failure is no
// matter of digits (xenon's from 0.988 TCrit), and is refused.
const TSquareRootAnchorMemo& SquareRootAnchor(TGeneralEosSubstance& o, Extended top,
                                              const TEquationCriticalMemo& critical) {
  TSquareRootAnchorMemo& kept = o.SquareRootAnchorMemo;
  if (kept.valid && kept.tCrit == o.TCrit && kept.vCrit == o.VCrit) return kept;
  TSquareRootAnchorMemo found{true, o.TCrit, o.VCrit, 0, 0, 0};
  for (int32_t k = 0; k < 16 && CoreState.CalcErrorCode <= 0; ++k) {
    const Extended gap = 1e-4L * o.TCrit / IntPower(k, 4.0L);
    const Extended anchorT = top - gap;
    if (!(anchorT < critical.T)) continue;
    const TPhaseEquilibrium anchor = NewtonFromScaling(o, anchorT, critical);
    if (!anchor.ok) break;
    found.gap = gap;
    found.deltaL = anchor.rhoL * o.VCrit;
    found.deltaV = anchor.rhoV * o.VCrit;
  }
  if (CoreState.CalcErrorCode <= 0) kept = found;
  return kept;
}

// The law at T, up to `reach` times the anchor's distance below the top.
TPhaseEquilibrium EquilibriumBySquareRootLaw(TGeneralEosSubstance& o, Extended T, Extended top,
                                             const TEquationCriticalMemo& critical, Extended reach) {
  TPhaseEquilibrium e;
  const TSquareRootAnchorMemo anchor = SquareRootAnchor(o, top, critical);
  if (CoreState.CalcErrorCode > 0 || !(anchor.gap > 0) || !(top - T < reach * anchor.gap)) return e;
  const Extended r = std::sqrt((top - T) / anchor.gap);
  const Extended dL = critical.delta + (anchor.deltaL - critical.delta) * r;
  const Extended dV = critical.delta - (critical.delta - anchor.deltaV) * r;
  const Extended tau = o.TCrit / T;
  e.rhoL = dL / o.VCrit;
  e.rhoV = dV / o.VCrit;
  e.P = (AkasakaTerms(o, tau, dL, 0).J + AkasakaTerms(o, tau, dV, 0).J) / 2 / o.VCrit * o.R() * T;
  e.ok = dL > 1 && dV < 1;
  return e;
}

}  // namespace

TPhaseEquilibrium EquationPhaseEquilibrium(TGeneralEosSubstance& o, Extended T) {
  const TSatEquilibriumMemo::TEntry* kept =
      o.SatEquilibriumMemo.Find(T, o.TCrit, o.VCrit, o.GasConstant, o.MolarMassValue);
  if (kept != nullptr) return {kept->rhoL, kept->rhoV, kept->P, kept->ok};
  TPhaseEquilibrium e;
  const TEquationCriticalMemo critical = EquationCriticalPoint(o);
  const bool upToTCrit = HasTwoPhasesUpToTCrit(o);
  const Extended top = upToTCrit ? std::fmax(critical.T, o.TCrit) : critical.T;
  if (!(T > 0 && T < o.TCrit && T < top)) return e;
  // The anchor lies at most 1e-4 TCrit below the top: farther below, it is
  // not sought.
  const Extended gap = upToTCrit && top - T < 1e-4L * o.TCrit ? SquareRootAnchor(o, top, critical).gap : 0;
  if (CoreState.CalcErrorCode > 0) return e;
  if (top - T < gap) {
    e = EquilibriumBySquareRootLaw(o, T, top, critical, 1);
  } else if (T < critical.T) {
    e = NewtonFromScaling(o, T, critical);
    // Just beyond the anchor Newton's method fails here and there, on
    // temperatures the last digits choose (up to three times the anchor's
    // distance below the top, where the anchor itself is the last of its
    // run): the law reaches out to sixteen times it, where it is the
    // equation's to the equilibrium's own noise there.
    if (!e.ok && CoreState.CalcErrorCode <= 0 && top - T < 16 * gap) {
      e = EquilibriumBySquareRootLaw(o, T, top, critical, 16);
    }
  }
  if (CoreState.CalcErrorCode > 0) return e;
  o.SatEquilibriumMemo.Keep({true, T, o.TCrit, o.VCrit, o.GasConstant, o.MolarMassValue, e.rhoL, e.rhoV, e.P, e.ok});
  return e;
}

Extended SaturationLineTop(TGeneralEosSubstance& o) {
  TSaturationLineTopMemo& kept = o.SaturationLineTopMemo;
  if (kept.valid && kept.tCrit == o.TCrit && kept.vCrit == o.VCrit) return kept.T;
  const Extended from = std::fmin(o.TCrit, EquationCriticalPoint(o).T);
  Extended ok = from * (1 - 1e-9L), fail = from;
  // Down from the top in steps growing fourfold to the last temperature
  // with an equilibrium, then bisection between it and the step above.
  for (int32_t k = 1; ok > kEquilibriumFull * o.TCrit && CoreState.CalcErrorCode <= 0 &&
                      !EquationPhaseEquilibrium(o, ok).ok;
       ++k) {
    fail = ok;
    ok = from * (1 - 1e-9L * IntPower(k, 4.0L));
  }
  if (fail != from) {
    for (int32_t n = 0; n < 64 && fail - ok > 1e-12L * from && CoreState.CalcErrorCode <= 0; ++n) {
      const Extended mid = (ok + fail) / 2;
      (EquationPhaseEquilibrium(o, mid).ok ? ok : fail) = mid;
    }
  }
  if (CoreState.CalcErrorCode <= 0) kept = {true, o.TCrit, o.VCrit, ok};
  return ok;
}

Extended SaturationPressure(TGeneralEosSubstance& o, Extended T, Extended X) {
  const Extended ancillary = o.SatPressure(T, X);
  if (!ReadsEquilibrium(o, T, kEquilibriumFrom) || CoreState.CalcErrorCode > 0) return ancillary;
  const TPhaseEquilibrium e = EquationPhaseEquilibrium(o, T);
  // Without an equilibrium the ancillary stands: a single-phase state there
  // needs no saturated one, and the saturated densities refuse themselves.
  if (CoreState.CalcErrorCode > 0 || !e.ok) return ancillary;
  return ancillary + EquilibriumWeight(T / o.TCrit) * (e.P - ancillary);
}

Extended SaturationPressureAt(TGeneralEosSubstance& o, Extended T, Extended X, Extended P) {
  if (!ReadsEquilibrium(o, T, kEquilibriumFrom) || CoreState.CalcErrorCode > 0) return SaturationPressure(o, T, X);
  const Extended ancillary = o.SatPressure(T, X);
  // |P - exact| >= |P - ancillary| - kEquilibriumSpread ancillary > 2e-4
  // ancillary + 0.2 >= 1e-4 exact + 0.1: off the line either way.
  if (std::fabs(P - ancillary) > (kEquilibriumSpread + 2e-4L) * ancillary + 0.2L) return ancillary;
  return SaturationPressure(o, T, X);
}

namespace {

// The saturation temperature of a pressure above the ancillary's at
// kEquilibriumFrom, where the vapour pressure is weighed with the equation's
// own: the Illinois regula falsi between there and the top of the
// saturation line (SaturationLineTop), to 1e-6 kPa. False where P lies
// above the pressure reached there. Above the line's top the vapour
// pressure is the ancillary again, which may lie below the line's (R123's
// 0.05 kPa, n-pentane's more): a top there left a pressure of the line
// without a bracket, and its search ended on no saturated state (error
// 142).
bool WeighedSatTemperature(TGeneralEosSubstance& o, Extended P, Extended X, Extended pFrom, Extended& T) {
  const Extended top = SaturationLineTop(o);
  auto f = [&](Extended t) { return P - SaturationPressure(o, t, X); };
  Extended a = kEquilibriumFrom * o.TCrit, fa = P - pFrom;
  Extended b = top, fb = f(b);
  if (CoreState.CalcErrorCode > 0) return false;
  // A pressure above the top's and below PCrit, where the fluid has two
  // phases up to TCrit, has its saturation temperature between the top and
  // TCrit: the bracket moves up to 1e-9 below TCrit, and a pressure above
  // that one's takes that temperature. The secant search on the ancillary
  // alone ended 0.13 to 0.33 K below TCrit there (n-butane, isobutane,
  // propane at PCrit - 1e-6 kPa). Where the line ends below TCrit, a
  // pressure above its top's and below PCrit takes the top's temperature,
  // the state the search met there before as it closed in on the step to
  // the ancillary beyond the top (n-hexane's from 2866 kPa, 0.994 TCrit).
  if (!(fb < 0)) {
    if (!HasTwoPhasesUpToTCrit(o) && P < o.PCrit) {
      T = top;
      return true;
    }
    if (!HasTwoPhasesUpToTCrit(o) || !(P < o.PCrit)) return false;
    const Extended last = o.TCrit * (1 - 1e-9L);
    const Extended fLast = last > top ? f(last) : fb;
    if (CoreState.CalcErrorCode > 0) return false;
    if (!(fLast < 0)) {
      T = std::fmax(last, top);
      return true;
    }
    a = top;
    fa = fb;
    b = last;
    fb = fLast;
  }
  // The width is weighed against the bracket each temperature was drawn
  // from, and that temperature is the answer.
  TIllinoisLimits limits;
  limits.MaxSteps = 200;
  limits.RelativeWidth = 1e-13L;
  limits.ResidualTolerance = 1e-6L;
  limits.KeepInside = true;
  limits.Stop = TIllinoisStop::LastPointBeforeUpdate;
  const TIllinoisRoot root = IllinoisRoot(f, a, fa, b, fb, limits);
  T = root.X;
  if (!root.StepsRanOut) return true;
  if (CoreState.CalcErrorCode <= 0) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
  return true;
}

}  // namespace

namespace {

Extended SatTemperatureFound(TGeneralEosSubstance& o, Extended P, Extended X) {
  const Extended tc = o.TCrit;
  // Up to the ancillary's pressure at kEquilibriumFrom the vapour pressure is the
  // ancillary alone, and its root comes from the secant search below, by
  // the same steps as ever. Above it the root lies where the pressure is
  // weighed with the equation's own: it is bracketed there. A pressure
  // beyond the top of the two-phase region (above the critical pressure)
  // goes to the secant search, which ends at or just below TCrit.
  if (ReadsEquilibrium(o, (kEquilibriumFrom + 1) / 2 * tc, kEquilibriumFrom)) {
    const Extended pFrom = o.SatPressure(kEquilibriumFrom * tc, X);
    Extended T = 0;
    if (CoreState.CalcErrorCode <= 0 && P > pFrom && WeighedSatTemperature(o, P, X, pFrom, T)) return T;
    CoreState.CalcErrorCode = 0;
  }
  // The secant's trial temperatures may overshoot into the weighed stretch
  // on their way to a root below it: they read the ancillary alone, so that
  // the steps, and the root, stay those they always were.
  auto f = [&](Extended T) { return T <= tc ? P - o.SatPressure(T, X) : 9.99e9L; };
  Extended T1 = 0.7L * tc;
  Extended f1 = f(T1);
  Extended T2 = 1.01L * T1;
  Extended f2 = f(T2);
  Extended T3 = T2;
  for (int32_t n = 1;; ++n) {
    Extended d = (T2 - T1) * f2 / (f2 - f1);
    T3 = T2 - d;
    Extended f3 = f(T3);
    for (int32_t halving = 0; halving < 10 && (std::fabs(f3) > std::fabs(f2) || T3 > tc); ++halving) {
      d /= 2;
      T3 = T2 - d;
      f3 = f(T3);
    }
    T1 = T2;
    f1 = f2;
    T2 = T3;
    f2 = f3;
    if (std::fabs(f3) < 1e-6L || std::fabs(T1 - T2) < 0.001L) break;
    if (n > 100) {
      CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      break;
    }
    // Equal residuals leave the secant without a slope: stop where it is.
    if (f2 == f1) {
      CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      break;
    }
  }
  return T3;
}

}  // namespace

Extended SharedSatTemperature(TGeneralEosSubstance& o, Extended P, Extended X) {
  CoreState.CalcErrorCode = 0;
  TSatTemperatureMemo::TEntry& kept = o.SatTemperatureMemo.sides[X == 0 ? 0 : 1];
  if (kept.valid && kept.P == P && kept.X == X && kept.tCrit == o.TCrit && kept.pCrit == o.PCrit &&
      kept.vCrit == o.VCrit && kept.gasConstant == o.GasConstant && kept.molarMass == o.MolarMassValue) {
    return kept.T;
  }
  const Extended T = SatTemperatureFound(o, P, X);
  if (CoreState.CalcErrorCode == 0) {
    kept = {true, P, X, o.TCrit, o.PCrit, o.VCrit, o.GasConstant, o.MolarMassValue, T};
  }
  return T;
}

namespace {

// The root of P(T, rho) = pEnd, the end's pressure, near the saturated
// density start, for SaturatedEndVolume: the secant method, each step the
// pressure alone. A refined saturated density is the root to its
// refinement's tolerance (within about 1e-8), an ancillary one (water's
// auxiliary equations, one below the refinement's reach) within a few per
// mille. A step beyond a tenth of the density, a secant that does not
// settle, or a root off the side's rising branch finds no root near: the
// saturated density stands. The slope at the root is evaluated in full, as
// the derived properties at the same point then are.
Extended SaturatedEndDensity(TGeneralEosSubstance& o, Extended T, Extended X, Extended start) {
  const Extended pEnd = SaturationPressure(o, T, X);
  if (CoreState.CalcErrorCode > 0 || !(pEnd > 0)) return start;
  auto residual = [&](Extended rho) { return SatResidual(o, T, pEnd, rho); };
  Extended rho0 = start, r0 = residual(rho0);
  Extended rho = start * (1 + 1e-6L), r = residual(rho);
  for (int32_t n = 0;; ++n) {
    if (!std::isfinite(r) || r == r0 || n == 50) return start;
    const Extended step = -r * (rho - rho0) / (r - r0);
    if (!(std::fabs(step) <= 0.1L * rho)) return start;
    rho0 = rho;
    r0 = r;
    rho += step;
    // Below 1e-13 of the density the root is reached to the equation's own
    // digits.
    if (std::fabs(step) <= 1e-13L * rho) break;
    r = residual(rho);
  }
  if (!(PressureSlope(o, o.TCrit / T, rho * o.VCrit) > 0)) return start;
  return rho;
}

}  // namespace

Extended SaturatedEndVolume(TGeneralEosSubstance& o, Extended T, Extended X) {
  const Extended start = LiquidSide(X) ? o.SatLiquidDensity(T) : o.SatVaporDensity(T);
  if (CoreState.CalcErrorCode > 0 || !(start > 0)) return 1 / start;
  const TSatDensityMemo::TKey key{T, start, X, o.TCrit, o.VCrit, o.GasConstant, o.MolarMassValue};
  Extended kept = 0;
  if (o.SatEndDensityMemo.Find(key, kept)) return 1 / kept;
  const Extended rho = SaturatedEndDensity(o, T, X, start);
  if (CoreState.CalcErrorCode <= 0) o.SatEndDensityMemo.Keep(key, rho);
  return 1 / rho;
}

TEosPointPhase PointPhase(TGeneralEosSubstance& o, Extended tau, Extended delta) {
  TEosPointPhase phase;
  phase.T = o.TCrit / tau;
  const Extended rho = delta / o.VCrit;
  phase.v = 1 / rho;
  const Extended T = phase.T;
  if (!InTwoPhaseRange(o, T)) return phase;
  const Extended vl = 1 / o.SatLiquidDensity(T);
  if (std::fabs((phase.v - vl) / vl) < 1e-9L) {
    phase.kind = TEosPointPhase::kSaturated;
    phase.P = SaturationPressure(o, T, 0);
    return phase;
  }
  const Extended vv = 1 / o.SatVaporDensity(T);
  if (std::fabs(phase.v - vv) < 1e-9L) {
    phase.kind = TEosPointPhase::kSaturated;
    phase.P = SaturationPressure(o, T, 1);
    return phase;
  }
  if (vl <= phase.v && phase.v <= vv) {
    phase.kind = TEosPointPhase::kTwoPhase;
    phase.vl = vl;
    phase.vv = vv;
    phase.x = vv <= vl ? 1 : (phase.v - vl) / (vv - vl);
    phase.P = SaturationPressure(o, T, phase.x);
    phase.pBubble = phase.pDew = phase.P;
    if (o.TwoPhaseDewPressure == 1) {
      phase.pBubble = SaturationPressure(o, T, 0);
      phase.pDew = SaturationPressure(o, T, 1);
    }
  }
  return phase;
}

TEosPoint PointOfPhase(TGeneralEosSubstance& o, Extended tau, Extended delta, const TEosPointPhase& phase) {
  if (phase.kind == TEosPointPhase::kSinglePhase) return SinglePhasePoint(o, tau, delta);
  TEosPoint p;
  p.T = phase.T;
  p.v = phase.v;
  p.P = phase.P;
  const Extended T = p.T;
  if (phase.kind == TEosPointPhase::kSaturated) {
    const TEosEnergies e = EnergiesFromHelmholtz(o, tau, o.VCrit / p.v, T, p.P);
    p.u = e.u;
    p.h = e.h;
    p.s = e.s;
    return p;
  }
  const Extended x = phase.x;
  const TEosEnergies l = EnergiesFromHelmholtz(o, tau, o.VCrit / phase.vl, T, phase.pBubble);
  const TEosEnergies v = EnergiesFromHelmholtz(o, tau, o.VCrit / phase.vv, T, phase.pDew);
  if (o.TwoPhaseDewPressure == 1) {
    // A mixture's saturated ends carry its bubble and dew pressures:
    // h is weighed between them, as the state of given T and x is.
    p.h = (1 - x) * l.h + x * v.h;
    p.s = (1 - x) * l.s + x * v.s;
    p.u = p.h - p.P * p.v;
    return p;
  }
  p.u = (1 - x) * l.u + x * v.u;
  p.s = (1 - x) * l.s + x * v.s;
  p.h = p.P * p.v + p.u;
  return p;
}

TEosPoint StateFromTauDelta(TGeneralEosSubstance& o, Extended tau, Extended delta) {
  return PointOfPhase(o, tau, delta, PointPhase(o, tau, delta));
}

TEosPoint StateFromTauDeltaAtPressure(TGeneralEosSubstance& o, Extended tau, Extended delta, Extended P,
                                      Extended pSat) {
  const Extended T = o.TCrit / tau;
  const bool offSaturation = std::fabs(P - pSat) > 1e-4L * pSat + 0.1L;
  if (T < o.TCrit && !(o.TwoPhaseDewPressure == 0 && offSaturation)) return StateFromTauDelta(o, tau, delta);
  return SinglePhasePoint(o, tau, delta);
}

}  // namespace voq
