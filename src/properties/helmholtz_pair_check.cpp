// The last word of every pair solve of the high-accuracy fluids: the state
// found, evaluated again from its own temperature and volume (a single
// phase) or temperature and quality (under the dome), must have the two
// values asked for. The searches follow their start values and phase
// decisions; near the critical point and the saturation line a search can
// settle on a metastable branch or stop at the end of its iterations on a
// state with other values, and such a state is refused, not reported.
// Questions asked on the saturation line itself (the values of a saturated
// liquid or vapour) are the ones the searches miss most, ending on a
// stretched liquid a little off the line; for them the saturated state is
// found by a search with a bracket along the line.
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "properties/helmholtz_pair_internal.h"
#include "properties/helmholtz_state.h"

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
    TwoPhaseAtTX(o, SaturatedStates(o, w.T), w.T, w.x, own);
    return own;
  }
  // The saturation line a state is judged by is the one the saturated
  // states and the (T, P) solver stand on: near TCrit the vapour pressure
  // weighed with the equation's own, which the ancillary alone misses by
  // more than the solves' 0.001 kPa.
  const Extended pDew = below ? SaturationPressureAt(o, w.T, 1, w.P) : 0;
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
    const Extended pBubble = SaturationPressureAt(o, w.T, 0, w.P);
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
      int32_t side = 0;
      for (int32_t n = 0; n < 100 && std::fabs(b - a) > 1e-13L * b; ++n) {
        const Extended c = (a * fb - b * fa) / (fb - fa);
        const Extended fc = f(c);
        if (ErrorPending() || fc == 0) {
          a = b = c;
          break;
        }
        if ((fc > 0) == (fb > 0)) {
          b = c;
          fb = fc;
          if (side == -1) fa /= 2;
          side = -1;
        } else {
          a = c;
          fa = fc;
          if (side == 1) fb /= 2;
          side = 1;
        }
      }
      T = std::fabs(fa) < std::fabs(fb) ? a : b;
      return !ErrorPending();
    }
    a = b;
    fa = fb;
  }
  return false;
}

}  // namespace

bool EosFindSaturatedState(TGeneralEosSubstance& o, int32_t kind1, Extended value1, int32_t kind2, Extended value2,
                           TEosWorkState& w) {
  const int32_t error = CoreState.CalcErrorCode;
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
    TwoPhaseAtTX(o, SaturatedStates(o, T), T, x, found);
    if (ErrorPending()) continue;
    if (EosStateHasPair(o, kind1, value1, kind2, value2, found)) {
      CoreState.CalcErrorCode = error;
      w = found;
      return true;
    }
  }
  CoreState.CalcErrorCode = error;
  return false;
}

bool EosStateHasPair(TGeneralEosSubstance& o, int32_t kind1, Extended value1, int32_t kind2, Extended value2,
                     const TEosWorkState& w) {
  // Within 1e-4 of TCrit the saturated densities are not resolved well
  // enough to evaluate a state again by them.
  if (std::fabs(w.T / o.TCrit - 1) < 1e-4L) return true;
  const int32_t error = CoreState.CalcErrorCode;
  const TEosWorkState own = OwnValues(o, w);
  const bool evaluated = !ErrorPending();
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
