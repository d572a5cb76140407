// The last word of every pair solve of the high-accuracy fluids: the state
// found must lie inside the fluid's range (TMin..TMax, up to PMax), and,
// evaluated again from its own temperature and volume (a single phase) or
// temperature and quality (under the dome), must have the two values asked
// for. The searches follow their start values and phase
// decisions; near the critical point and the saturation line a search can
// settle on a metastable branch or stop at the end of its iterations on a
// state with other values, and such a state is refused, not reported.
// Questions asked on the saturation line itself (the values of a saturated
// liquid or vapour) are the ones the searches miss most, ending on a
// stretched liquid a little off the line; for them the saturated state is
// found by a search with a bracket along the line. A state the searches
// miss elsewhere (they start from fixed points, and near the lowest
// temperature ended below it) is found by one bracketed scan along the line
// the pair fixes: an isobar, an isochore, an isotherm or the saturation
// line.
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "properties/helmholtz_pair_internal.h"
#include "properties/helmholtz_state.h"
#include "properties/pair_verification.h"

namespace voq {

using namespace eos_pairs;

namespace {

// How far a value may differ from the one asked for. The searches meet
// their residuals to 1e-7 and finer; the two-phase states read the vapour
// pressure of the saturation solve or of its equation, which agree to a
// few parts in 1e5 near the critical point. Energies and entropies are
// measured against R TCrit and R, so that a value near the reference
// state's zero is held to the same absolute accuracy as any other.
constexpr Extended kPairTolerance = 1e-3L;

Extended Scale(const TGeneralEosSubstance& o, int32_t kind, Extended value) {
  switch (kind) {
    case kH:
    case kU: return std::fmax(std::fabs(value), o.R() * o.TCrit);
    case kS: return std::fmax(std::fabs(value), o.R());
    default: return std::fabs(value);
  }
}

bool Agrees(const TGeneralEosSubstance& o, int32_t kind, Extended found, Extended given) {
  return std::fabs(found - given) <= kPairTolerance * Scale(o, kind, given);
}

// To the solvers' accuracy: 1e-7 of the value, on the same scales.
bool Closely(const TGeneralEosSubstance& o, int32_t kind, Extended found, Extended given) {
  return std::fabs(found - given) <= 1e-7L * Scale(o, kind, given);
}

Extended Pick(const TEosWorkState& w, int32_t kind) {
  switch (kind) {
    case kT: return w.T;
    case kP: return w.P;
    case kH: return w.h;
    case kU: return w.u;
    case kS: return w.s;
    default: return w.v;
  }
}

// The state's own values: from (T, x) under the dome, from (T, v) at the
// pressure found for a single phase. A single phase below TCrit lies on its
// side of the saturation line (a liquid at or above the bubble pressure, a
// vapour at or below the dew pressure); elsewhere it is a metastable state,
// no state of the fluid, and its pressure is marked as failed.
TEosWorkState OwnValues(TGeneralEosSubstance& o, const TEosWorkState& w) {
  TEosWorkState own = w;
  const bool below = w.T < o.TCrit;
  if (w.x >= 0 && w.x <= 1) {
    if (!below) {
      own.P = -1;
      return own;
    }
    TwoPhaseAtTX(o, SaturatedStatesOf(o, w), w.T, w.x, own);
    return own;
  }
  // The saturation line a state is judged by is the one the saturated
  // states and the (T, P) solver stand on: near TCrit the vapour pressure
  // weighed with the equation's own, which the ancillary alone misses by
  // more than the solves' 0.001 kPa.
  const Extended pDew = below ? DewPressureOf(o, w) : 0;
  const TEosPoint p = StateFromTauDeltaAtPressure(o, o.TCrit / w.T, o.VCrit / w.v, w.P, pDew);
  TakePoint(p, own);
  // The saturation solves meet the vapour pressure to 0.001 kPa; a liquid
  // or vapour beyond that is off its side, however close its energies are
  // (a liquid's barely move with its pressure: ethane's at 250.57 K and
  // 1321 kPa, 0.03 K above the boiling point, has the volume of the
  // saturated liquid).
  auto beyond = [](Extended p, Extended line) { return std::fabs(p - line) > 1e-6L * line + 1e-3L; };
  if (below) {
    if (w.x == 100 && w.P > pDew && beyond(w.P, pDew)) own.P = -1;
    // A pure fluid has one vapour pressure: its bubble pressure is the dew
    // pressure just read (an error met on the way fails the check anyway).
    const Extended pBubble = o.TwoPhaseDewPressure == 0 ? pDew : SaturationPressureAt(o, w.T, 0, w.P);
    if (w.x == -100 && w.P < pBubble && beyond(w.P, pBubble)) own.P = -1;
  }
  return own;
}

// The temperature at which the saturated state of quality x (0 or 1) has
// the value y of kind, by regula falsi (Illinois) on a bracket found by
// scanning the line from TMin to just below TCrit; false without one.
bool SaturatedTemperatureOf(TGeneralEosSubstance& o, int32_t kind, Extended y, Extended x, Extended& T) {
  auto f = [&](Extended t) {
    const TSaturatedPair sat = SaturatedStates(o, t);
    return ValueOfKind(x == 0 ? sat.liquid : sat.vapor, kind) - y;
  };
  const Extended lo = o.TMin;
  const Extended hi = o.TCrit * (1 - 1e-6L);
  constexpr int32_t kSteps = 40;
  Extended a = lo;
  Extended fa = f(a);
  for (int32_t i = 1; i <= kSteps && !ErrorPending() && std::isfinite(fa); ++i) {
    Extended b = lo + (hi - lo) * i / kSteps;
    Extended fb = f(b);
    if (CoreState.CalcErrorCode == kMsgDataNotAvailableAtState) {
      // Near TCrit a fluid may have no saturated states (xenon from 0.988
      // TCrit): the line ends between a and b, and its last stretch is
      // scanned up to that end, found by bisection, as the last step.
      Extended end = a;
      for (int32_t n = 0; n < 60 && b - end > 1e-13L * b; ++n) {
        const Extended mid = (end + b) / 2;
        CoreState.CalcErrorCode = 0;
        f(mid);
        if (CoreState.CalcErrorCode == kMsgDataNotAvailableAtState) {
          b = mid;
        } else {
          end = mid;
        }
      }
      CoreState.CalcErrorCode = 0;
      if (end == a) return false;
      b = end;
      fb = f(b);
      i = kSteps;
    }
    if (ErrorPending() || !std::isfinite(fb)) return false;
    if ((fa > 0) != (fb > 0)) {
      const TIllinoisRoot r = IllinoisRoot(f, a, fa, b, fb, TIllinoisLimits{});
      T = r.X;
      return !r.Failed;
    }
    a = b;
    fa = fb;
  }
  return false;
}

// A value of f where the state it is drawn from raised an error is none:
// NaN, with the error cleared, so that the scan breaks its chain there.
template <class F>
Extended OrNone(F&& f) {
  CoreState.CalcErrorCode = 0;
  const Extended r = f();
  if (ErrorPending()) {
    CoreState.CalcErrorCode = 0;
    return NAN;
  }
  return r;
}

// How close a scan's root must come to the value asked for: the pair
// searches' own tolerance for the energies and entropies, 1e-12 of a
// volume, 1e-11 of a pressure.
Extended ScanTolerance(int32_t kind, Extended value) {
  if (kind == kV) return 1e-12L * std::fabs(value);
  if (kind == kP) return 1e-11L * std::fabs(value);
  return kFineTolerance;
}

// The state of a pair with the volume (kind1 P, h, u or s): along the
// isochore from TMin to TMax each of them rises with the temperature (by
// cv, (dP/dT)_v and cv/T, inside the dome as outside), so that a scan of
// the whole range brackets the state wherever the searches from their
// fixed start missed it (a two-phase state near the lowest temperature:
// nitrogen's at 69.4 K and x = 0.69 by (h, v) went below TMin).
bool StateAlongIsochore(TGeneralEosSubstance& o, int32_t kind1, Extended value1, Extended v, TEosWorkState& w) {
  auto value = [&](Extended T) {
    return OrNone([&] {
      const TEosPoint p = StateFromTauDelta(o, o.TCrit / T, o.VCrit / v);
      return (kind1 == kP ? p.P : ValueOfKind(p, kind1)) - value1;
    });
  };
  auto accept = [&](Extended T) {
    CoreState.CalcErrorCode = 0;
    TEosWorkState found;
    TakePoint(StateFromTauDelta(o, o.TCrit / T, o.VCrit / v), found);
    found.x = QualityByVolume(o, T, v);
    if (ErrorPending() || !EosStateHasPair(o, kind1, value1, kV, v, found)) return false;
    w = found;
    return true;
  };
  return ScanForRoot(value, o.TMin, o.TMax, 64, true, ScanTolerance(kind1, value1), accept);
}

// The state of a pair of T or P (kind1, held at value1) with the value2 of
// h, u, s or v (kind2), by a scan over (T, P) states along the line it
// holds; a state the pair searches missed lies between two of them.
// - The isobar, from TMin to TMax: each of h, u, s and v rises with the
//   temperature on either side of the saturation temperature, where it
//   steps up (a two-phase value is the pair solver's). It finds a state the
//   temperature search missed (a vapour below the pressure of the triple
//   point, where the saturation temperature lies below TMin).
// - The isotherm, from 1e-6 kPa to PMax, for a single phase with h, u or s:
//   each moves one way with the pressure on either side of the vapour
//   pressure (the liquid's h and u rise with it, its s falls; the vapour's
//   likewise one way each). By (T, P), not by the density: a liquid
//   compressed a little above a low vapour pressure may lie within the
//   saturated liquid's volume as the ancillaries give it (ethane's at 93 K
//   and 0.012 kPa), where a state at a density reads as two-phase.
bool StateAlongTPLine(TGeneralEosSubstance& o, int32_t kind1, Extended value1, int32_t kind2, Extended value2,
                      TEosWorkState& w) {
  const bool isobar = kind1 == kP;
  TEosWorkState trial;
  auto solve = [&](Extended along) {
    trial = TEosWorkState{};
    if (isobar) {
      SolveStateTP(o, along, value1, trial);
    } else {
      SolveStateTP(o, value1, along, trial);
    }
  };
  auto value = [&](Extended along) {
    return OrNone([&] {
      solve(along);
      return ValueOfKind(TEosPoint{trial.T, trial.P, trial.v, trial.u, trial.h, trial.s}, kind2) - value2;
    });
  };
  auto accept = [&](Extended along) {
    CoreState.CalcErrorCode = 0;
    solve(along);
    if (ErrorPending() || !EosStateHasPair(o, kind1, value1, kind2, value2, trial)) return false;
    w = trial;
    return true;
  };
  const Extended tolerance = ScanTolerance(kind2, value2);
  if (isobar) return ScanForRoot(value, o.TMin, o.TMax, 64, true, tolerance, accept);
  return ScanForRoot(value, 1e-6L, o.PMax, 96, true, tolerance, accept);
}

}  // namespace

bool eos_pairs::EosTwoPhaseStateOfPair(TGeneralEosSubstance& o, int32_t kind1, Extended value1, int32_t kind2,
                                       Extended value2, TEosWorkState& w) {
  TEosWorkState trial;
  // The state at T whose kind2 value is value2, the quality taken as it
  // comes (outside 0..1 the scan goes on through it and the root is refused).
  auto state = [&](Extended T) {
    const TSaturatedPair sat = SaturatedStates(o, T);
    const Extended y2l = ValueOfKind(sat.liquid, kind2), y2v = ValueOfKind(sat.vapor, kind2);
    const Extended x = y2v != y2l ? (value2 - y2l) / (y2v - y2l) : NAN;
    TwoPhaseAtTX(o, sat, T, x, trial);
    KeepSaturatedPair(trial, T, sat);
  };
  auto value = [&](Extended T) {
    return OrNone([&] {
      state(T);
      return ValueOfKind(TEosPoint{trial.T, trial.P, trial.v, trial.u, trial.h, trial.s}, kind1) - value1;
    });
  };
  auto accept = [&](Extended T) {
    CoreState.CalcErrorCode = 0;
    state(T);
    if (ErrorPending() || !(trial.x >= 0 && trial.x <= 1)) return false;
    if (!EosStateHasPair(o, kind1, value1, kind2, value2, trial)) return false;
    w = trial;
    return true;
  };
  const int32_t error = CoreState.CalcErrorCode;
  const bool found = ScanForRoot(value, o.TMin, o.TCrit * (1 - 1e-6L), 48, false, ScanTolerance(kind1, value1), accept);
  CoreState.CalcErrorCode = error;
  return found;
}

bool EosFindSaturatedState(TGeneralEosSubstance& o, int32_t kind1, Extended value1, int32_t kind2, Extended value2,
                           TEosWorkState& w) {
  const int32_t error = CoreState.CalcErrorCode;
  // A saturated state with the pair's values to the solvers' accuracy is
  // the answer; one that has them only within the check's tolerance (a
  // liquid compressed a little above a low vapour pressure, asked by T and
  // h) is kept for the end, if the scan below finds nothing closer.
  TEosWorkState loosely;
  bool haveLoosely = false;
  for (const Extended x : {Extended(0), Extended(1)}) {
    CoreState.CalcErrorCode = 0;
    Extended T = 0;
    if (kind1 == kT) {
      T = value1;
    } else if (kind1 == kP) {
      T = o.SatTemperature(value1, x);
    } else if (!SaturatedTemperatureOf(o, kind2 == kV ? kV : kind1, kind2 == kV ? value2 : value1, x, T)) {
      continue;
    }
    if (ErrorPending() || !(T >= o.TMin && T < o.TCrit)) continue;
    TEosWorkState found;
    const TSaturatedPair sat = SaturatedStates(o, T);
    TwoPhaseAtTX(o, sat, T, x, found);
    if (ErrorPending()) continue;
    KeepSaturatedPair(found, T, sat);
    if (EosStateHasPair(o, kind1, value1, kind2, value2, found)) {
      if (Closely(o, kind1, Pick(found, kind1), value1) && Closely(o, kind2, Pick(found, kind2), value2)) {
        CoreState.CalcErrorCode = error;
        w = found;
        return true;
      }
      if (!haveLoosely) loosely = found;
      haveLoosely = true;
    }
  }
  // Then one scan along the line the pair fixes, over the whole range: the
  // isobar for the pressure (a liquid's volume fixes its pressure poorly),
  // the isochore for the other volume pairs and a two-phase (P, v), the
  // isotherm for T with h, u or s, the saturation line for an energy with
  // the entropy.
  CoreState.CalcErrorCode = 0;
  TEosWorkState found;
  bool scanned = false;
  if (kind1 == kP) {
    scanned = StateAlongTPLine(o, kP, value1, kind2, value2, found);
    // A two-phase state lies where the isobar's (T, P) states step over it.
    if (!scanned && kind2 == kV) scanned = StateAlongIsochore(o, kP, value1, value2, found);
  } else if (kind2 == kV && kind1 != kT) {
    scanned = StateAlongIsochore(o, kind1, value1, value2, found);
  } else if (kind1 == kT && kind2 != kV) {
    scanned = StateAlongTPLine(o, kT, value1, kind2, value2, found);
  } else if (kind2 == kS) {
    scanned = EosTwoPhaseStateOfPair(o, kind1, value1, kind2, value2, found);
  }
  CoreState.CalcErrorCode = error;
  if (scanned) {
    w = found;
  } else if (haveLoosely) {
    w = loosely;
  }
  return scanned || haveLoosely;
}

bool EosStateHasPair(TGeneralEosSubstance& o, int32_t kind1, Extended value1, int32_t kind2, Extended value2,
                     const TEosWorkState& w) {
  // Inside the fluid's range. (T, v) is no search but the state asked
  // about itself, at its temperature, which the range check passed: its
  // pressure may lie beyond PMax (water at 1000 K and 1800 kg/m3), where
  // the slots that have a limit of their own report it.
  if (!InsideRange(o, w) && !(kind1 == kT && kind2 == kV && w.P > o.PMax)) return false;
  // Within 1e-4 of TCrit the saturated densities are not resolved well
  // enough to evaluate a state again by them.
  if (std::fabs(w.T / o.TCrit - 1) < 1e-4L) return true;
  const int32_t error = CoreState.CalcErrorCode;
  TEosWorkState own = OwnValues(o, w);
  bool evaluated = !ErrorPending();
  // A liquid's volume fixes its pressure poorly: within the 1e-9 of the
  // saturated liquid's volume that the phase test allows, a liquid compressed
  // to several times a low vapour pressure (n-butane's at 137.9 K: 0.00165
  // kPa against 0.00119) reads as the saturated liquid. Such a liquid, on
  // its side of the line, is evaluated again from its temperature and
  // pressure instead.
  if (evaluated && w.x == -100 && w.T < o.TCrit && std::fabs(own.P - w.P) > kPairTolerance * w.P + 1e-6L &&
      own.P > 0) {
    TEosWorkState byPressure;
    SolveStateTP(o, w.T, w.P, byPressure);
    if (!ErrorPending() && byPressure.x == -100) own = byPressure;
    evaluated = !ErrorPending();
  }
  CoreState.CalcErrorCode = error;
  if (!evaluated) return false;
  for (const Extended value : {own.T, own.P, own.h, own.u, own.s, own.v}) {
    if (!std::isfinite(value)) return false;
  }
  // The pressure found must be the state's own, as the pair's values are.
  if (!(own.P > 0) || std::fabs(own.P - w.P) > kPairTolerance * w.P + 1e-6L) return false;
  return Agrees(o, kind1, Pick(own, kind1), value1) && Agrees(o, kind2, Pick(own, kind2), value2);
}

}  // namespace voq
