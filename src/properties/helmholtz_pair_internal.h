#pragma once
// Pieces shared by the pair solvers of the high-accuracy fluids: the
// saturated states at one temperature and the one-dimensional secant search
// the energy, entropy and volume pairs are built on.
#include <cmath>
#include <cstdint>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/numeric_library.h"
#include "properties/helmholtz_state.h"
#include "properties/pair_verification.h"

namespace voq::eos_pairs {

// The argument kinds by their short names, for the searches' many uses.
inline constexpr int32_t kT = kKindT, kP = kKindP, kH = kKindH, kU = kKindU, kS = kKindS, kV = kKindV, kX = kKindX;
inline constexpr int32_t kIterationLimit = 50;
inline constexpr Extended kTolerance = 1e-7L;
// Energies and entropies of a liquid are nearly flat in its pressure: the
// searches that go through them stop only well below kTolerance so that the
// pressure they imply is good to a few parts in 1e9.
inline constexpr Extended kFineTolerance = 1e-11L;

inline bool ErrorPending() { return CoreState.CalcErrorCode > 0; }

inline void TakePoint(const TEosPoint& p, TEosWorkState& w) {
  w.T = p.T;
  w.P = p.P;
  w.v = p.v;
  w.u = p.u;
  w.h = p.h;
  w.s = p.s;
}

inline Extended ValueOfKind(const TEosPoint& p, int32_t kind) {
  switch (kind) {
    case kH: return p.h;
    case kU: return p.u;
    case kS: return p.s;
    default: return p.v;
  }
}

struct TSaturatedPair {
  TEosPoint liquid, vapor;
};
// The saturated-liquid and saturated-vapour states at T (below TCrit).
inline TSaturatedPair SaturatedStates(TGeneralEosSubstance& o, Extended T) {
  const Extended tau = o.TCrit / T;
  TSaturatedPair pair;
  pair.liquid = StateFromTauDelta(o, tau, o.SatLiquidDensity(T) * o.VCrit);
  pair.vapor = StateFromTauDelta(o, tau, o.SatVaporDensity(T) * o.VCrit);
  return pair;
}

// Files sat, the saturated pair of T evaluated without an error, with the
// state w a solver found at T, for the check that evaluates w again.
inline void KeepSaturatedPair(TEosWorkState& w, Extended T, const TSaturatedPair& sat) {
  if (ErrorPending()) return;
  w.saturatedAt = T;
  w.saturatedLiquid = sat.liquid;
  w.saturatedVapor = sat.vapor;
}

// SaturatedStates at w.T: the pair its solver kept for exactly that
// temperature, the same values a fresh evaluation gives, or evaluated now.
inline TSaturatedPair SaturatedStatesOf(TGeneralEosSubstance& o, const TEosWorkState& w) {
  if (w.saturatedAt == w.T && w.T > 0) return TSaturatedPair{w.saturatedLiquid, w.saturatedVapor};
  return SaturatedStates(o, w.T);
}

// Files pSat, SaturationPressureAt(T, 1, P) read without an error and with
// none pending, with the state w a solver found at T and P.
inline void KeepVaporPressure(TEosWorkState& w, Extended T, Extended P, Extended pSat) {
  w.vaporPressureT = T;
  w.vaporPressureP = P;
  w.vaporPressure = pSat;
}

// SaturationPressureAt(w.T, 1, w.P): the value its solver kept for exactly
// that temperature and pressure, or read now.
inline Extended DewPressureOf(TGeneralEosSubstance& o, const TEosWorkState& w) {
  if (w.vaporPressureT == w.T && w.vaporPressureP == w.P && w.T > 0) return w.vaporPressure;
  return SaturationPressureAt(o, w.T, 1, w.P);
}

// The two-phase state at T and quality x on the saturated pair of T, as (T,
// x) defines it: h, s and v weighed by x, P the saturation pressure at x
// (a mixture's lies between its bubble and dew pressures), u = h - P v. For
// a pure fluid u is then weighed by x as well.
inline void TwoPhaseAtTX(TGeneralEosSubstance& o, const TSaturatedPair& sat, Extended T, Extended x,
                         TEosWorkState& w) {
  w.T = T;
  w.x = x;
  w.P = SaturationPressure(o, T, x);
  w.h = sat.liquid.h + x * (sat.vapor.h - sat.liquid.h);
  w.s = sat.liquid.s + x * (sat.vapor.s - sat.liquid.s);
  w.v = sat.liquid.v + x * (sat.vapor.v - sat.liquid.v);
  w.u = w.h - w.P * w.v;
}

// The quality at which that state has the internal energy u. With the
// pressure linear in x between the bubble pressure Pb and the dew pressure
// Pd, u(x) = h(x) - P(x) v(x) is quadratic: c + b x + a x^2 = 0 with
//   a = -(Pd - Pb)(vv - vl),  b = (hv - hl) - Pb (vv - vl) - (Pd - Pb) vl,
//   c = hl - Pb vl - u;
// the root that meets the linear one where a vanishes.
inline Extended QualityOfEnergyAtT(TGeneralEosSubstance& o, const TSaturatedPair& sat, Extended T, Extended u) {
  const Extended Pb = SaturationPressure(o, T, 0), Pd = SaturationPressure(o, T, 1);
  const Extended dv = sat.vapor.v - sat.liquid.v;
  const Extended a = -(Pd - Pb) * dv;
  const Extended b = (sat.vapor.h - sat.liquid.h) - Pb * dv - (Pd - Pb) * sat.liquid.v;
  const Extended c = sat.liquid.h - Pb * sat.liquid.v - u;
  const Extended root = std::sqrt(std::fmax(b * b - 4 * a * c, Extended(0)));
  const Extended q = -(b + (b < 0 ? -root : root)) / 2;
  return q != 0 ? c / q : 0;
}

// x of a volume against the saturated volumes vl and vv of its
// temperature: -100 compressed liquid, the volume fraction inside the dome,
// 100 vapour. Within 1e-15 of a saturated volume it is that saturated state:
// the volume (T, x = 0) gives back comes through the reduced density, and
// lay a unit in the last place on either side of 1/SatLiquidDensity(T) as
// the processor rounded the density, a compressed liquid on one and x = 0
// on the other.
inline Extended QualityOfVolume(Extended v, Extended vl, Extended vv) {
  constexpr Extended kSlack = 1e-15L;
  if (v < vl * (1 - kSlack)) return -100;
  if (v > vv * (1 + kSlack)) return 100;
  return vv > vl ? std::fmin(std::fmax((v - vl) / (vv - vl), Extended(0)), Extended(1)) : 1;
}

// x of a state at T and v by the saturated volumes: -100 compressed liquid,
// the volume fraction inside the dome, 100 vapour or supercritical.
inline Extended QualityByVolume(TGeneralEosSubstance& o, Extended T, Extended v) {
  if (!(T < o.TCrit)) return 100;
  // One phase between the equation's own critical temperature and TCrit:
  // the liquid where it is denser than critical.
  if (!InTwoPhaseRange(o, T)) return v < o.VCrit ? -100 : 100;
  return QualityOfVolume(v, 1 / o.SatLiquidDensity(T), 1 / o.SatVaporDensity(T));
}

struct TSearchEnd {
  int32_t n = 0;    // iterations run
  Extended x = 0;   // last trial point
  Extended r = 0;   // its residual
  Extended tolerance = kTolerance;
  bool Met() const { return std::fabs(r) < tolerance; }
};

// Secant search of residual(x) = 0 from x0 and x1 through SecantStep. After
// each step guard(next, previous, n) may move the new point; a point that
// is still negative is evaluated only when evaluateNegative, and is then
// moved half way back to the previous point (as is any point whose residual
// grew), at most 19 times. Stops when |r| < tolerance, after 50 iterations,
// or on any error a residual evaluation raised.
template <class Residual, class Guard>
TSearchEnd SecantSearch(Extended x0, Extended x1, Residual&& residual, Guard&& guard, bool evaluateNegative,
                        Extended tolerance = kTolerance) {
  Extended xOld = x0;
  Extended rOld = residual(xOld);
  TSearchEnd end;
  end.tolerance = tolerance;
  end.x = x1;
  end.r = ErrorPending() ? rOld : residual(x1);
  if (ErrorPending()) return end;
  bool bisecting = false;
  Extended fNeg = 0, xNeg = 0, fPos = 0, xPos = 0;
  while (true) {
    ++end.n;
    Extended next = end.x;
    Extended f = end.r;
    SecantStep(end.n, next, f, bisecting, fNeg, xNeg, fPos, xPos, rOld, xOld);
    // SecantStep left the previous point in (xOld, rOld).
    next = guard(next, xOld, end.n);
    end.x = next;
    if (next >= 0 || evaluateNegative) end.r = residual(next);
    for (int32_t k = 0; k < 19 && !ErrorPending() && (std::fabs(end.r) > std::fabs(rOld) || end.x < 0); ++k) {
      end.x = (end.x + xOld) / 2;
      end.r = residual(end.x);
    }
    if (end.Met() || end.n > kIterationLimit || ErrorPending() || !std::isfinite(end.r)) break;
  }
  return end;
}

// A state of the fluid lies inside its stated range: TMin..TMax, a
// pressure above zero up to PMax, a quality of 0..1 or a single-phase
// label. The limits hold to the solvers' accuracy (1e-9 of the limit): a
// saturated state asked at TMin may come back a hair below it. A call made
// with the range checks off (the plot lines) takes any state.
inline bool InsideRange(const TGeneralEosSubstance& o, const TEosWorkState& w) {
  if (o.SkipRangeCheck == 1) return true;
  constexpr Extended kSlack = 1e-9L;
  const TFluidRange range{o.TMin * (1 - kSlack), o.TMax * (1 + kSlack), o.PMax * (1 + kSlack)};
  return StateInsideRange(range, w.T, w.P, w.x != 100 && w.x != -100, w.x);
}

// A root of f between lo and hi: f is sampled at points + 1 points (spaced
// evenly, or evenly in the logarithm when geometric), a point where it
// fails (not finite) breaks the chain, and each change of sign is closed
// by the shared Illinois regula falsi until |f| < tolerance or the bracket
// is down to 1e-14 of its size. accept(root) says whether a root is the
// answer; the scan goes on past a root it refuses. True when one was
// accepted.
template <class F, class Accept>
bool ScanForRoot(F&& f, Extended lo, Extended hi, int32_t points, bool geometric, Extended tolerance,
                 Accept&& accept) {
  auto at = [&](int32_t i) {
    const Extended share = static_cast<Extended>(i) / points;
    return geometric ? lo * std::pow(hi / lo, share) : lo + (hi - lo) * share;
  };
  Extended a = at(0);
  Extended fa = f(a);
  for (int32_t i = 1; i <= points; ++i) {
    const Extended b = i == points ? hi : at(i);
    const Extended fb = f(b);
    if (std::isfinite(fa) && std::isfinite(fb) && (fa == 0 || fb == 0 || (fa > 0) != (fb > 0))) {
      TIllinoisLimits limits;
      limits.MaxSteps = 200;
      limits.RelativeWidth = 1e-14L;
      limits.WidthScale = std::fabs(b - a);
      limits.ResidualTolerance = tolerance;
      limits.KeepInside = true;
      const TIllinoisRoot root = IllinoisRoot(f, a, fa, b, fb, limits);
      if (!root.Failed && accept(root.X)) return true;
    }
    a = b;
    fa = fb;
  }
  return false;
}

// SatTemperature(P, X), finished where it stopped short: its search ends
// within 1e-6 kPa or 0.001 K, which far below 1 kPa is no accuracy
// (isobutane's at 2.7e-5 kPa was 0.03 K and 0.8 % off). Below kEquilibriumFrom a
// temperature whose vapour pressure is off by more than 1e-5 of P is taken
// on by secant steps on ln P against 1/T. Error 210 where they do not meet
// 1e-9; the errors of SatTemperature stand.
Extended SaturationTemperatureAt(TGeneralEosSubstance& o, Extended P, Extended X);
// The same from the temperature T that SatTemperature(P, X) gave.
Extended FinishedSatTemperature(TGeneralEosSubstance& o, Extended P, Extended X, Extended T);

// The two-phase state of a pair of h, u, s and v (kind1 < kind2) by a scan
// along the saturation line from TMin to just below TCrit: at each T the
// quality that has value2, and there the kind1 value. True with the state
// in w when it passes EosStateHasPair; CalcErrorCode is left as it was.
bool EosTwoPhaseStateOfPair(TGeneralEosSubstance& o, int32_t kind1, Extended value1, int32_t kind2, Extended value2,
                            TEosWorkState& w);

}  // namespace voq::eos_pairs
