#include "properties/steam_nbs_pairs.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/numeric_library.h"
#include "model/substance_base.h"
#include "properties/pair_verification.h"
#include "properties/properties_state.h"
#include "properties/steam_nbs_core.h"
#include "properties/steam_nbs_secant.h"

namespace voq {

namespace {

constexpr Extended kTc = 647.134L;
constexpr Extended kTriplePoint = 273.15L;
// How closely the (P, v) pair meets its volume, as a fraction of it. The
// other pairs' 1e-7 is an absolute 1e-7 m3/kg on v, 1e-4 of a liquid's
// volume, and the liquid's expansivity (2.6e-4/K at 300 K, 0 at its density
// maximum) turns that into 0.1 K to 10 K of its temperature. The volume of
// a state at (T, P) is exact to some 1e-17 of itself (the density is closed
// by a full Newton step), so the search can meet 1e-12, a few steps more:
// the temperature is then within 1e-8 K of the state's where the
// expansivity is above 1e-4/K, and within 1e-6 K down to 0.06 K from the
// density maximum, where the volume barely moves with it.
constexpr Extended kPressureVolumeMet = 1e-12L;

// The two-phase state at T and quality x from the saturated states.
bool MixtureAtT(Extended T, Extended x, TSteamState& st) {
  const TSteamSatState sat = SteamSatStateAtT(T);
  if (NbsPairsErrorPending()) return false;
  st.T = T;
  st.P = sat.P;
  st.x = x;
  st.v = sat.vf + x * (sat.vg - sat.vf);
  st.u = sat.uf + x * (sat.ug - sat.uf);
  st.h = sat.hf + x * (sat.hg - sat.hf);
  st.s = sat.sf + x * (sat.sg - sat.sf);
  return true;
}

void FromPointState(Extended T, Extended P, const TSteamPointState& point, TSteamState& st) {
  st.T = T;
  st.P = P;
  st.v = point.v;
  st.u = point.u;
  st.h = point.h;
  st.s = point.s;
  st.x = point.x;
}

TSteamState StateAtTP(Extended T, Extended P, int32_t phase = 0, TSteamDensityHint* hint = nullptr) {
  TSteamState st;
  FromPointState(T, P, SteamStateAtTP(T, P, phase, hint), st);
  return st;
}

Extended SatValue(const TSteamSatState& sat, int32_t kind, bool vapour) {
  switch (kind) {
    case kKindH: return vapour ? sat.hg : sat.hf;
    case kKindU: return vapour ? sat.ug : sat.uf;
    case kKindS: return vapour ? sat.sg : sat.sf;
    default: return vapour ? sat.vg : sat.vf;
  }
}

// P-secant at fixed T on the property of the given kind. A volume residual
// is taken relative to the target and scaled so that the scheme's 1e-7
// stops at 1e-12 of v: an absolute 1e-7 m3/kg is 7e-5 of a liquid's volume,
// which moves its pressure by some 100 kPa.
TSteamState PressureSecant(Extended T, int32_t kind, Extended target, Extended start) {
  TSteamState st;
  const Extended scale = kind == kKindV && target != 0 ? 1e5L / target : 1;
  TSteamDensityHint hint;
  auto residual = [&](Extended P) {
    st = StateAtTP(T, P, 0, &hint);
    return (target - st.ByKind(kind)) * scale;
  };
  int32_t steps = 0;
  const Extended P = SecantScheme(start, 1.01L * start, residual, NoLimit{}, 19, kind == kKindV ? 3 : 0, steps);
  NotConvergedUnlessError(steps);
  st.P = P;
  return st;
}

// The formulation's own saturation temperature at P below the critical
// pressure and its saturated state there, from the auxiliary temperature Ts
// = WaterSatTemperature(P): kept by the pressure's exact value, since both
// are a function of that value alone, so that a kept one is the one a
// solve gives and an answer does not hang on the questions before it. A
// failed solve leaves its error and is not kept.
bool OwnSaturation(Extended P, Extended Ts, Extended& T, TSteamSatState& sat);
// The kept one for P with its auxiliary temperature, if any.
bool KeptOwnSaturation(Extended P, Extended& Ts, Extended& T, TSteamSatState& sat);

// The own saturation temperature at one pressure, solved only when a
// search first needs it: a state far from the line never does.
struct TLazyOwnSaturation {
  Extended P = 0, Ts = 0;
  bool known = false, failed = false;
  Extended T = 0;
  TSteamSatState sat;
  Extended Line() {
    if (!known && !failed) {
      known = OwnSaturation(P, Ts, T, sat);
      failed = !known;
    }
    return T;
  }
};

// Keeps a temperature step on one side of the own saturation temperature:
// a step across it lands halfway between the last point and the line. A
// step beyond the band about the auxiliary temperature that holds the own
// one is on its side without solving for the line.
struct SideOfSaturation {
  TLazyOwnSaturation* own = nullptr;
  bool above = true;
  Extended operator()(Extended z, Extended zOld, int32_t) const {
    const Extended band = kSteamOwnSaturationBand;
    if (!own->known && (above ? z > own->Ts + band : z < own->Ts - band)) return z;
    const Extended Ts = own->Line();
    if (above ? z > Ts : z < Ts) return z;
    return (zOld + Ts) / 2;
  }
};

// T-secant at fixed P on the property of the given kind. Below the critical
// pressure (own given) the search stays on the side of the saturation
// temperature (the formulation's own, by equal Gibbs functions) that
// `above` names, and in that side's phase: a phase chosen afresh at each
// trial by the auxiliary saturation pressure, which lies near the line,
// made a vapour a few J/kg above hg a liquid whose h is 2000 kJ/kg away: no
// convergence. With `relative` above 0 the residual is the difference as a
// fraction of the target, scaled so that the scheme's 1e-7 stops at
// `relative`.
TSteamState TemperatureSecant(Extended P, int32_t kind, Extended target, Extended start,
                              TLazyOwnSaturation* own = nullptr, bool above = false, Extended relative = 0) {
  TSteamState st;
  const int32_t phase = own ? (above ? 1 : -1) : 0;
  const Extended scale = relative > 0 && target != 0 ? kNbsPairTolerance / (relative * std::fabs(target)) : 1;
  TSteamDensityHint hint;
  auto residual = [&](Extended T) {
    st = StateAtTP(T, P, phase, &hint);
    return (target - st.ByKind(kind)) * scale;
  };
  int32_t steps = 0;
  Extended T = 0;
  if (own) {
    T = SecantScheme(start, 1.01L * start, residual, SideOfSaturation{own, above}, 19, 0, steps);
  } else {
    T = SecantScheme(start, 1.01L * start, residual, NoLimit{}, 19, 0, steps);
  }
  NotConvergedUnlessError(steps);
  st.T = T;
  return st;
}

// (T, v) outside the dome: P and the state straight from the density. A
// pressure search on v(P) had to meet v within 1e-12 to place a liquid's
// pressure well, which the density finder's own tolerance does not allow in
// the dense supercritical fluid (no convergence at 44 MPa and above).
TSteamState FluidAtTV(Extended T, Extended v, bool vapour) {
  TSteamState st;
  Extended P = 0;
  FromPointState(T, 0, SteamStateAtTV(T, v, P), st);
  st.P = P;
  if (T > kTc) {
    st.x = T >= 647.1421L ? 100 : SteamStateAtTP(T, P).x;
  } else {
    st.x = vapour ? 100 : -100;
  }
  return st;
}

// (T, h), (T, u), (T, s), (T, v).
TSteamState SolveTAndProperty(Extended T, int32_t kind, Extended value) {
  if (T > kTc) return kind == kKindV ? FluidAtTV(T, value, true) : PressureSecant(T, kind, value, 500);
  const TSteamSatState sat = SteamSatStateAtT(T);
  TSteamState st;
  if (NbsPairsErrorPending()) return st;
  const Extended liquid = SatValue(sat, kind, false);
  const Extended vapour = SatValue(sat, kind, true);
  if (value >= liquid && value <= vapour) {
    MixtureAtT(T, (value - liquid) / (vapour - liquid), st);
    return st;
  }
  if (kind == kKindV && T >= 273.15L) return FluidAtTV(T, value, value > vapour);
  if (value > vapour) return PressureSecant(T, kind, value, 0.9L * sat.P);
  if (kind == kKindH) {
    CoreState.CalcErrorCode = kMsgNoStateForTH;
    return st;
  }
  return PressureSecant(T, kind, value, 5 * sat.P);
}

TSteamState SolveTAndQuality(Extended T, Extended x, bool ice) {
  TSteamState st;
  if (T > 647.134001L) {
    CoreState.CalcErrorCode = kMsgAboveCriticalPoint;
    return st;
  }
  if (x < 0 || x > 1) {
    CoreState.CalcErrorCode = kMsgQualityRange;
    return st;
  }
  // At the triple point the flag chooses the ice or the liquid side.
  const bool atTriple = std::fabs(T - 273.15L) < 1e-6L;
  const Extended tUsed = atTriple ? (ice ? 273.149999L : 273.150001L) : T;
  if (MixtureAtT(tUsed, x, st) && atTriple) st.T = 273.15L;
  return st;
}

Extended Scale(int32_t kind, Extended value);
// How far outside a saturated value a value may lie and be that value.
constexpr Extended kSaturatedHair = 1e-9L;

// The temperature at which the formulation's own saturation pressure (equal
// Gibbs functions) is P (kPa), from the auxiliary equation's temperature
// Ts. The auxiliary line runs up to 0.15 % of P from the formulation's (some
// 0.03 K near 330 K): a two-phase state placed on it has neither the
// pressure asked for at its temperature nor the temperature of the state
// that has it. Newton's steps with the Clapeyron slope dPs/dT = (sg - sf) /
// (vg - vf), exact on the formulation's own line, kept on the side of the
// triple point (ice or liquid) and below the line's end that Ts lies on.
Extended OwnSaturationTemperature(Extended P, Extended Ts) {
  constexpr Extended kTriple = 273.15L, kSatEnd = 647.1421L;
  const bool ice = Ts < kTriple;
  Extended T = std::fmin(Ts, kSatEnd);
  for (int32_t step = 0; step < 6; ++step) {
    const TSteamSatState sat = SteamSatStateAtT(T);
    if (NbsPairsErrorPending()) return T;
    const Extended slope = (sat.sg - sat.sf) / (sat.vg - sat.vf);
    if (!(slope > 0) || sat.P == P) break;
    Extended next = T - (sat.P - P) / slope;
    next = ice ? std::fmin(next, std::nextafter(kTriple, Extended(0))) : std::fmax(next, kTriple);
    next = std::fmin(next, kSatEnd);
    if (!std::isfinite(next) || next == T) break;
    const bool last = std::fabs(next - T) <= 1e-13L * T;
    T = next;
    if (last) break;
  }
  return T;
}

bool KeptOwnSaturation(Extended P, Extended& Ts, Extended& T, TSteamSatState& sat) {
  for (const TSteamKeptOwnSaturation& k : PropertiesState.SteamKeptOwnSaturations) {
    if (k.valid && k.P == P && std::signbit(k.P) == std::signbit(P)) {
      Ts = k.Ts;
      T = k.T;
      sat = k.state;
      return true;
    }
  }
  return false;
}

bool OwnSaturation(Extended P, Extended Ts, Extended& T, TSteamSatState& sat) {
  Extended keptTs = 0;
  if (KeptOwnSaturation(P, keptTs, T, sat)) return true;
  T = OwnSaturationTemperature(P, Ts);
  if (NbsPairsErrorPending()) return false;
  sat = SteamSatStateAtT(T);
  if (NbsPairsErrorPending()) return false;
  size_t& next = PropertiesState.SteamKeptOwnNext;
  PropertiesState.SteamKeptOwnSaturations[next] = {true, P, Ts, T, sat};
  next = (next + 1) % PropertiesState.SteamKeptOwnSaturations.size();
  return true;
}

// The bounds of the saturated values at P, from the auxiliary saturation
// temperature Ts = WaterSatTemperature(P): along an isobar h, u and s rise
// with T in each phase, and so does v but in the cold liquid (its density
// maximum near 277 K), so the liquid below the band about the auxiliary
// line has less of each than the saturated liquid, and the vapour above it
// more than the saturated vapour. The bounds lie where the auxiliary
// saturation pressure is 6 % off P, or beyond the band if that is nearer:
// a state 5 % off it is placed in its phase without the saturation
// iteration, which costs as much as the state. Not a number where no bound
// is taken (every value over the ice, where the band does not hold, and a
// liquid's below the triple point; the liquid's volume below 300 K) or its
// state failed. Kept by the pressure's exact value, with Ts.
bool KeptSaturationBounds(Extended P, TSteamKeptSaturationBounds& bounds) {
  for (const TSteamKeptSaturationBounds& k : PropertiesState.SteamKeptSaturationBounds) {
    if (k.valid && k.P == P && std::signbit(k.P) == std::signbit(P)) {
      bounds = k;
      return true;
    }
  }
  return false;
}

TSteamKeptSaturationBounds SaturationBounds(Extended P, Extended Ts) {
  TSteamKeptSaturationBounds bounds;
  bounds.valid = true;
  bounds.P = P;
  bounds.Ts = Ts;
  bounds.liquid.fill(NAN);
  bounds.vapour.fill(NAN);
  const int32_t error = CoreState.CalcErrorCode;
  const auto auxiliary = [&](Extended pressure, Extended fallback) {
    const Extended T = WaterSatTemperature(pressure);
    const bool failed = NbsPairsErrorPending();
    CoreState.CalcErrorCode = error;
    return failed ? fallback : T;
  };
  const auto fill = [&](Extended T, int32_t phase, std::array<Extended, 4>& values) {
    const TSteamState st = StateAtTP(T, P, phase);
    if (!NbsPairsErrorPending()) values = {st.h, st.u, st.s, st.v};
    CoreState.CalcErrorCode = error;
  };
  if (Ts >= kTriplePoint) {
    const Extended low = std::fmin(Ts - kSteamOwnSaturationBand, auxiliary(P / 1.06L, Ts));
    if (low >= kTriplePoint) fill(low, -1, bounds.liquid);
    fill(std::fmax(Ts + kSteamOwnSaturationBand, auxiliary(P / 0.94L, Ts)), 1, bounds.vapour);
    // Two states that are not a liquid and a vapour bound nothing (a quiet
    // comparison: a bound not taken must not raise the invalid-operation
    // flag the evaluator reports).
    if (!std::isless(bounds.liquid[3], bounds.vapour[3])) bounds.liquid.fill(NAN);
    if (low < 300) bounds.liquid[3] = NAN;
  }
  size_t& next = PropertiesState.SteamKeptBoundsNext;
  PropertiesState.SteamKeptSaturationBounds[next] = bounds;
  next = (next + 1) % PropertiesState.SteamKeptSaturationBounds.size();
  return bounds;
}

// The side of the saturation line a value of the given kind lies on when
// the bounds tell it: -1 below the saturated liquid's value, 1 above the
// vapour's, 0 when only the line can tell. A value is kept clear of a
// bound by a thousandfold hair (1e-6 of the bound), which covers the hair
// about the saturated value however far the two lie apart.
int32_t SideBeyondBounds(const TSteamKeptSaturationBounds& bounds, int32_t kind, Extended value) {
  const size_t entry = static_cast<size_t>(kind - kKindH);
  const Extended liquid = bounds.liquid[entry], vapour = bounds.vapour[entry];
  if (std::isfinite(liquid) && value < liquid - 1e-6L * Scale(kind, liquid)) return -1;
  if (std::isfinite(vapour) && value > vapour + 1e-6L * Scale(kind, vapour)) return 1;
  return 0;
}

// (P, h), (P, u), (P, s), (P, v). The secants start from the auxiliary
// saturation temperature and stay on their side of the formulation's own;
// `relative` above 0 has them meet the value to that fraction of it (the
// (P, v) pair; the pairs without T or P that solve (P, v) inside keep the
// absolute 1e-7 their own searches were tuned with). A value a bound puts
// on one side of the line is searched for without solving for the line
// first, which only a step into the band about it needs.
TSteamState SolvePAndProperty(Extended P, int32_t kind, Extended value, Extended relative = 0) {
  if (P >= 22050) return TemperatureSecant(P, kind, value, 400, nullptr, false, relative);
  TSteamState st;
  TLazyOwnSaturation own;
  own.P = P;
  own.known = KeptOwnSaturation(P, own.Ts, own.T, own.sat);
  if (!own.known) {
    TSteamKeptSaturationBounds bounds;
    if (!KeptSaturationBounds(P, bounds)) {
      const Extended Ts = WaterSatTemperature(P);
      if (NbsPairsErrorPending()) return st;
      bounds = SaturationBounds(P, Ts);
    }
    own.Ts = bounds.Ts;
    const int32_t side = SideBeyondBounds(bounds, kind, value);
    if (side != 0) {
      st = TemperatureSecant(P, kind, value, side < 0 ? 0.95L * own.Ts : 1.1L * own.Ts, &own, side > 0, relative);
      return own.failed ? TSteamState{} : st;
    }
  }
  const Extended Ts = own.Ts;
  own.Line();
  if (own.failed) return st;
  const TSteamSatState& sat = own.sat;
  const Extended liquid = SatValue(sat, kind, false);
  const Extended vapour = SatValue(sat, kind, true);
  // A saturated state's own value, asked back, may lie a rounding outside
  // the ends found again at the same pressure: it is that saturated state,
  // which the secants, held on their side of the line, could only approach.
  const Extended hairL = kSaturatedHair * std::fmax(std::fabs(liquid), Scale(kind, liquid));
  const Extended hairV = kSaturatedHair * std::fmax(std::fabs(vapour), Scale(kind, vapour));
  if (value >= liquid - hairL && value <= vapour + hairV) {
    const Extended x = (value - liquid) / (vapour - liquid);
    MixtureAtT(own.T, std::fmin(std::fmax(x, Extended(0)), Extended(1)), st);
    st.P = P;
    return st;
  }
  if (value < liquid) return TemperatureSecant(P, kind, value, 0.95L * Ts, &own, false, relative);
  return TemperatureSecant(P, kind, value, 1.1L * Ts, &own, true, relative);
}

TSteamState SolvePAndQuality(Extended P, Extended x) {
  TSteamState st;
  if (P > 22064) {
    CoreState.CalcErrorCode = kMsgAboveCriticalPoint;
    return st;
  }
  if (x < 0 || x > 1) {
    CoreState.CalcErrorCode = kMsgQualityRange;
    return st;
  }
  Extended T = WaterSatTemperature(P);
  if (CoreState.CalcErrorCode == kMsgAboveCriticalPoint) {
    T = kTc;
    CoreState.CalcErrorCode = 0;
  } else if (!NbsPairsErrorPending()) {
    TSteamSatState sat;
    OwnSaturation(P, T, T, sat);
  }
  if (NbsPairsErrorPending()) return st;
  if (!MixtureAtT(T, x, st)) {
    st.T = st.h = st.s = st.v = st.u = -999;
    st.x = 0;
  }
  st.P = P;
  return st;
}

// (h, s), (u, s), (h, v), (u, v), (s, v): an outer P-secant whose every
// trial pressure solves the pair of P with the second property.
TSteamState SolveWithoutTPX(int32_t innerKind, Extended innerValue, int32_t outerKind, Extended outerTarget) {
  TSteamState st;
  auto residual = [&](Extended P) {
    st = SolvePAndProperty(P, innerKind, innerValue);
    st.P = P;
    return outerTarget - st.ByKind(outerKind);
  };
  auto limit = [](Extended P, Extended, int32_t) { return P < 0.001L ? 0.001L : P; };
  int32_t steps = 0;
  SecantScheme(100, 105, residual, limit, 19, 0, steps);
  if (NbsPairsErrorPending() || steps > kNbsPairStepLimit) CoreState.CalcErrorCode = kMsgHsNoConvergence;
  return st;
}

// Start of the (v, x) scheme: the saturation temperature at which an ideal
// vapour of volume v/x is saturated.
Extended VolumeQualityStart(Extended v, Extended x, bool ice) {
  if (ice) return 250;
  if (x <= 0) return 350;
  const Extended vg = v / x;
  auto f = [&](Extended T) { return 1 - WaterSatPressure(T) * vg / (0.0004615198875621139388L * T); };
  Extended T0 = 350, T1 = 355;
  Extended f0 = f(T0), f1 = f(T1);
  for (int32_t k = 1; k <= 16 && std::fabs(f1) >= 1e-4L && !NbsPairsErrorPending(); ++k) {
    if (f1 == f0) break;
    Extended next = T1 - f1 * (T1 - T0) / (f1 - f0);
    if (next < 273.15L) next = 273.15L + 0.1L * k;
    if (next > kTc) next = kTc - 0.1L * k;
    T0 = T1;
    f0 = f1;
    T1 = next;
    f1 = f(T1);
  }
  return T1;
}

// (h, x), (u, x), (s, x), (v, x): T-secant on the mixture property.
TSteamState SolvePropertyAndQuality(int32_t kind, Extended value, Extended x, bool ice) {
  TSteamState st;
  if (x < 0 || x > 1) {
    CoreState.CalcErrorCode = kMsgQualityRange;
    return st;
  }
  auto residual = [&](Extended T) {
    if (kind == kKindS) CoreState.CalcErrorCode = 0;
    if (!MixtureAtT(T, x, st)) return Extended(0);
    return value - st.ByKind(kind);
  };
  int32_t steps = 0;
  Extended T = 0;
  switch (kind) {
    case kKindH: {
      auto limit = [](Extended t, Extended previous, int32_t n) {
        if (t < 100) return previous / 2;
        if (t > kTc) return previous + (kTc - previous) / (n + 1);
        return t;
      };
      T = SecantScheme(500, 505, residual, limit, 19, 0, steps);
      break;
    }
    case kKindU:
    case kKindS: {
      auto limit = [](Extended t, Extended, int32_t) { return t > kTc ? kTc : t; };
      if (kind == kKindU) {
        T = SecantScheme(500, 505, residual, limit, 19, 0, steps);
        break;
      }
      const Extended f500 = residual(500);
      if (NbsPairsErrorPending()) break;
      Extended second = 505;
      Extended f2 = residual(second);
      if (NbsPairsErrorPending()) break;
      if (std::fabs(f2) > std::fabs(f500)) {
        second = 495;
        f2 = residual(second);
      }
      T = SecantScheme(500, second, residual, limit, 19, 0, steps, true, f500, f2);
      break;
    }
    default: {
      const Extended start = VolumeQualityStart(value, x, ice);
      if (NbsPairsErrorPending()) break;
      const Extended second = 1.01L * start > kTc ? 647.133L : 1.01L * start;
      auto limit = [](Extended t, Extended, int32_t n) { return t > kTc ? kTc - 0.001L / n : t; };
      T = SecantScheme(start, second, residual, limit, 9, 0, steps);
      break;
    }
  }
  if (NbsPairsErrorPending()) {
    if (kind == kKindS) st.T = 999;
    return st;
  }
  const bool atOrAbove = (kind == kKindH || kind == kKindS) ? T >= kTc : T > kTc;
  if (steps >= kNbsPairStepLimit || atOrAbove) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
  st.T = T;
  return st;
}

// How far a value of the state found may differ from the one asked for,
// as a fraction of the value. The secants meet their residuals to 1e-7
// (kJ/kg, kJ/kg-K, m3/kg), which at a given pressure leaves a liquid's
// volume within 1e-4 of itself, so a volume is held to 1e-3. Energies and
// entropies, met far closer, are held to 1e-5 and measured against R Tc and
// R, so that a value near the reference state's zero is held to the same
// absolute accuracy as any other: a state 0.03 K off the one asked for
// (some 0.1 kJ/kg and 3e-4 kJ/kg-K) is refused. A pressure is the pair's
// own input or the saturation pressure at the state's temperature, both
// met to rounding.
// A pair without T or P answers through a bracketed search along the
// isotherms, where the volume places the state at once: its volume is held
// to 1e-6, the density finder's own accuracy near 1000 MPa; a liquid 0.05 K
// off at 700 MPa has its h and a volume 1e-4 off.
// The (P, v) pair meets its volume to kPressureVolumeMet, and a
// single-phase answer is held to ten times that: a liquid 0.01 K off has a
// volume at least 1e-10 off anywhere but within 6e-4 K of the density
// maximum. A two-phase answer is held to twice the hair within which a
// value outside a saturated end is that end.
Extended PairTolerance(int32_t kind1, int32_t kind, bool twoPhase) {
  switch (kind) {
    case kKindP: return 1e-9L;
    case kKindV:
      if (kind1 >= kKindH) return 1e-6L;
      if (kind1 == kKindP) return twoPhase ? 2 * kSaturatedHair : 10 * kPressureVolumeMet;
      return 1e-3L;
    default: return 1e-5L;
  }
}

Extended Scale(int32_t kind, Extended value) {
  switch (kind) {
    case kKindH:
    case kKindU: return std::fmax(std::fabs(value), kSteamGasConstant * kTc);
    case kKindS: return std::fmax(std::fabs(value), kSteamGasConstant);
    default: return std::fabs(value);
  }
}

// The values of the state found, evaluated again from its own state: under
// the dome the mixture at its temperature and quality, elsewhere the state
// at its temperature and pressure in its own phase (the pressure pairs keep
// their temperature on the side of the saturation line they started on, so
// a phase chosen afresh by the auxiliary saturation pressure could be the
// other). False when that evaluation fails.
bool OwnValues(const TSteamState& st, TSteamState& own) {
  own = st;
  if (st.x >= 0 && st.x <= 1) return MixtureAtT(st.T, st.x, own) && !NbsPairsErrorPending();
  const int32_t phase = st.T < kTc ? (st.x == -100 ? -1 : 1) : 0;
  FromPointState(st.T, st.P, SteamStateAtTP(st.T, st.P, phase), own);
  return !NbsPairsErrorPending();
}

// Whether the values `own` evaluated from the state st give the pair back
// within PairTolerance: false when any value of either is not finite.
bool OwnValuesHavePair(const TSteamState& st, const TSteamState& own, int32_t kind1, Extended value1, int32_t kind2,
                       Extended value2) {
  TSteamState a = st, b = own;
  for (int32_t kind = kKindT; kind <= kKindV; ++kind) {
    if (!std::isfinite(b.ByKind(kind)) || !std::isfinite(a.ByKind(kind))) return false;
  }
  const bool twoPhase = own.x >= 0 && own.x <= 1;
  auto agrees = [&](int32_t kind, Extended value) {
    return std::fabs(b.ByKind(kind) - value) <= PairTolerance(kind1, kind, twoPhase) * Scale(kind, value);
  };
  return agrees(kind1, value1) && agrees(kind2, value2);
}

// The pressure pair a pair without T, P or x is solved through: the inner
// kind that joins P, and the outer kind whose value the pressure must give.
bool InnerAndOuter(int32_t kind1, int32_t kind2, int32_t& inner, int32_t& outer) {
  switch (kind1 * 10 + kind2) {
    case 35: inner = kKindH; outer = kKindS; return true;
    case 45: inner = kKindU; outer = kKindS; return true;
    case 36: inner = kKindV; outer = kKindH; return true;
    case 46: inner = kKindV; outer = kKindU; return true;
    case 56: inner = kKindV; outer = kKindS; return true;
    default: return false;
  }
}

// The melting temperature (K) of the ice that borders the liquid at P
// (kPa), where it lies above the formulation's 273.16 K: ice V from 350.1
// MPa and ice VI from 632.4 MPa, P/Pt = 1 - a (1 - (T/Tt)^b) with Tt
// 256.164 K, a 1.18721, b 8 (V) and Tt 273.31 K, a 1.07476, b 4.6 (VI)
// (IAPWS R14-08(2011), melting and sublimation pressures of ordinary water
// substance). 0 below 350.1 MPa.
Extended MeltingTemperature(Extended P) {
  const Extended p = P / 1000;
  if (p >= 632.4L) return 273.31L * std::pow(1 + (p / 632.4L - 1) / 1.07476L, 1 / 4.6L);
  if (p >= 350.1L) return 256.164L * std::pow(1 + (p / 350.1L - 1) / 1.18721L, Extended(1) / 8);
  return 0;
}

// A single-phase state below the melting line: the formulation, fitted to
// the liquid, runs on into the ice's field at 350-1000 MPa, and there a
// pair of h, u, s and v can have a second state (at 700 MPa, 290 K and
// 275.65 K at 723 MPa have the same h and v).
bool BelowMeltingLine(const TSteamState& st) { return !(st.x >= 0 && st.x <= 1) && st.T < MeltingTemperature(st.P); }

// The first state with the pair along a scan: `residual` solves the state
// at each point (leaving it in st) and gives the outer value's difference;
// the points `point`(0 .. steps) are evaluated in turn, a point whose solve
// fails is passed over, and every change of sign between two evaluated
// neighbours is closed by IllinoisRoot, lowest first, until one root's state
// has the pair (and, when liquidSide, does not lie below the melting line).
// A root whose state has not is handed to `nearby`, which may find the
// state close to it. A root is closed to the secants' 1e-7, or with
// `exact` to the width of its bracket: along an isochore 1e-7 kJ/kg-K of s
// is some 50 kPa of a liquid's pressure at 1000 MPa. False with no error
// when none has.
template <typename Residual, typename Point, typename Nearby>
bool FirstScannedPairState(Residual& residual, const TSteamState& st, Point point, int32_t steps, int32_t kind1,
                           Extended value1, int32_t kind2, Extended value2, bool liquidSide, Nearby nearby,
                           TSteamState& found, bool exact = false) {
  TIllinoisLimits limits;
  limits.RelativeWidth = 1e-15L;
  limits.ResidualTolerance = exact ? 0 : kNbsPairTolerance;
  Extended a = point(0);
  CoreState.CalcErrorCode = 0;
  Extended fa = residual(a);
  bool haveA = !NbsPairsErrorPending() && std::isfinite(fa);
  for (int32_t i = 1; i <= steps; ++i) {
    const Extended b = point(i);
    CoreState.CalcErrorCode = 0;
    const Extended fb = residual(b);
    const bool haveB = !NbsPairsErrorPending() && std::isfinite(fb);
    if (haveA && haveB && (fa == 0 || (fa > 0) != (fb > 0))) {
      const TIllinoisRoot root = IllinoisRoot(residual, a, fa, b, fb, limits);
      if (!root.Failed) {
        CoreState.CalcErrorCode = 0;
        residual(root.X);
        if (!NbsPairsErrorPending() && SteamStateHasPair(st, kind1, value1, kind2, value2) &&
            !(liquidSide && BelowMeltingLine(st))) {
          found = st;
          return true;
        }
        if (!NbsPairsErrorPending() && nearby(st, found)) return true;
      }
    }
    a = b;
    fa = fb;
    haveA = haveB;
  }
  CoreState.CalcErrorCode = 0;
  return false;
}

// No second look near a root.
struct NoNearby {
  bool operator()(const TSteamState&, TSteamState&) const { return false; }
};

// value1 less the kind1 of the state at T on the isochore of the volume
// value2, the state kept in st; not a number on the ice's side of the
// melting line when the liquid's side is asked for.
auto IsochoreResidual(int32_t kind1, Extended value1, Extended value2, bool liquidSide, TSteamState& st) {
  return [=, &st](Extended T) {
    st = SolveTAndProperty(T, kKindV, value2);
    st.T = T;
    if (liquidSide && BelowMeltingLine(st)) return Extended(NAN);
    return value1 - st.ByKind(kind1);
  };
}

// A pair with the volume near the temperature `near` that the outer secant
// stopped at: its inner (P, v) search meets a liquid's volume only to some
// 1e-4, and at 700 MPa that is 0.05 K. Along the isochore (T, v) gives the
// state at once; 1 K either side is scanned in steps of 0.05 K, fine enough
// for the two roots the formulation has 0.6 K apart where h has a minimum
// along an isochore of the cold liquid at 700-1000 MPa.
bool NearVolumePairState(int32_t kind1, Extended value1, Extended value2, Extended near, bool liquidSide,
                         TSteamState& found) {
  if (!(near >= 273.16L && near <= 1273.15L)) return false;
  TSteamState st;
  const auto residual = IsochoreResidual(kind1, value1, value2, liquidSide, st);
  constexpr int32_t kSteps = 40;
  const Extended from = std::fmax(near - 1, Extended(273.16L));
  auto point = [from](int32_t i) { return from + Extended(2) * i / kSteps; };
  return FirstScannedPairState(residual, st, point, kSteps, kind1, value1, kKindV, value2, liquidSide, NoNearby{},
                               found, true);
}

// The state of a pair without T, P or x that the outer secant, started at
// 100 kPa, missed (a liquid far above it, where the residual is flat, or a
// step across the dome): the pressures from 1 Pa to 1e6 kPa scanned in
// geometric steps of 23 %, each solving the inner pair.
bool ScannedPairState(int32_t kind1, Extended value1, int32_t kind2, Extended value2, bool liquidSide,
                      TSteamState& found) {
  int32_t inner = 0, outer = 0;
  if (!InnerAndOuter(kind1, kind2, inner, outer)) return false;
  const Extended innerValue = inner == kind1 ? value1 : value2;
  const Extended outerTarget = outer == kind1 ? value1 : value2;
  TSteamState st;
  auto residual = [&](Extended P) {
    st = SolvePAndProperty(P, inner, innerValue);
    st.P = P;
    return outerTarget - st.ByKind(outer);
  };
  constexpr Extended kFrom = 1e-3L, kTo = 1e6L;
  constexpr int32_t kSteps = 100;
  auto point = [](int32_t i) { return i == 0 ? kFrom : kFrom * std::pow(kTo / kFrom, Extended(i) / kSteps); };
  // A volume met only to the inner search's accuracy: the state close by.
  auto nearby = [&](const TSteamState& at, TSteamState& near) {
    return kind2 == kKindV && NearVolumePairState(kind1, value1, value2, at.T, liquidSide, near);
  };
  return FirstScannedPairState(residual, st, point, kSteps, kind1, value1, kind2, value2, liquidSide, nearby, found);
}

// A pair with the volume that the pressure scan missed: the cold liquid
// near its density maximum (277 K), where (P, v) has two temperatures and
// the inner solve takes the other one. At a fixed T the volume places the
// state at once, and h, u and s rise with T along it, so the temperatures
// of the formulation's range, 273.16 K to 1273.15 K, are scanned in 200
// steps.
bool ScannedVolumePairState(int32_t kind1, Extended value1, int32_t kind2, Extended value2, bool liquidSide,
                            TSteamState& found) {
  if (kind2 != kKindV || kind1 < kKindH) return false;
  TSteamState st;
  const auto residual = IsochoreResidual(kind1, value1, value2, liquidSide, st);
  constexpr Extended kFrom = 273.16L, kTo = 1273.15L;
  constexpr int32_t kSteps = 200;
  // The liquid's side of the melting line begins on the isochore where
  // T - Tm(P(T, v)) turns positive: the scan starts there, so that a root
  // just above the line is not lost in one step with the ice side's.
  Extended from = kFrom;
  if (liquidSide) {
    auto aboveMelting = [&](Extended T) {
      const TSteamState at = SolveTAndProperty(T, kKindV, value2);
      return NbsPairsErrorPending() ? Extended(NAN) : T - MeltingTemperature(at.P);
    };
    CoreState.CalcErrorCode = 0;
    TIllinoisLimits limits;
    limits.RelativeWidth = 1e-15L;
    Extended crossing = 0;
    if (!(aboveMelting(kFrom) > 0) && FirstBracketedRoot(aboveMelting, kFrom, kTo, kSteps, limits, crossing)) {
      from = crossing + 1e-9L;
    }
    CoreState.CalcErrorCode = 0;
  }
  auto point = [from](int32_t i) { return from + (kTo - from) * i / kSteps; };
  return FirstScannedPairState(residual, st, point, kSteps, kind1, value1, kind2, value2, liquidSide, NoNearby{}, found,
                               true);
}

// The (P, v) state the T-secant did not meet (its steps ran out creeping
// along the flat isobar towards the density maximum, it stopped on the jump
// to the ice's volume at 273.15 K, or stepped below 0 K): one bracketed
// search along the isobar, on the side of the saturation line the secant
// worked on. There the volume falls to one minimum and rises after it: the
// cold liquid's at its density maximum (277 K at low pressures, lower as
// the pressure rises; the formulation's liquid past 350 MPa has one too),
// the vapour's at the line. The minimum is placed by golden section, and
// the crossing on the branch where the secant stopped is closed (the other
// branch's where that one has none). Near the density maximum both branches
// have a state with the pair, a few kelvin or less apart; the secant's is
// the one it was closing in on, so this search answers what the secant
// would have with more steps.
bool BranchPressureVolumeState(Extended P, Extended v, Extended stopped, TSteamState& found) {
  Extended low = 273.15L, high = 1273.15L;
  int32_t phase = 0;
  if (P < 22050) {
    const Extended Ts = WaterSatTemperature(P);
    if (NbsPairsErrorPending()) return false;
    Extended own = 0;
    TSteamSatState sat;
    if (!OwnSaturation(P, Ts, own, sat)) return false;
    if (v < sat.vf) {
      phase = -1;
      high = own;
    } else if (v > sat.vg) {
      phase = 1;
      low = own;
    } else {
      return false;
    }
  }
  // (Below 0.61 kPa the liquid's side of the line is the ice's: none.)
  if (!(low < high)) return false;
  const Extended scale = kNbsPairTolerance / (kPressureVolumeMet * v);
  auto residual = [&](Extended T) { return (v - StateAtTP(T, P, phase).v) * scale; };
  // The residual's maximum is the volume's minimum: golden section to 1e-6
  // K, where the volume is flat to rounding.
  constexpr Extended kGolden = 0.61803398874989484820L;
  Extended a = low, b = high;
  Extended c = b - kGolden * (b - a), d = a + kGolden * (b - a);
  Extended fc = residual(c), fd = residual(d);
  while (b - a > 1e-6L && !NbsPairsErrorPending()) {
    if (fc > fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - kGolden * (b - a);
      fc = residual(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + kGolden * (b - a);
      fd = residual(d);
    }
  }
  const Extended top = fc > fd ? c : d;
  const Extended fTop = fc > fd ? fc : fd;
  const Extended fLow = residual(low), fHigh = residual(high);
  if (NbsPairsErrorPending() || !std::isfinite(fTop) || !std::isfinite(fLow) || !std::isfinite(fHigh)) return false;
  TIllinoisLimits limits;
  limits.RelativeWidth = 1e-15L;
  limits.ResidualTolerance = kNbsPairTolerance;
  const bool coldFirst = std::isfinite(stopped) && stopped < top;
  for (const bool cold : {coldFirst, !coldFirst}) {
    const Extended end = cold ? low : high, fEnd = cold ? fLow : fHigh;
    if (fTop < 0 || fEnd > 0) continue;
    const TIllinoisRoot root = IllinoisRoot(residual, end, fEnd, top, fTop, limits);
    if (root.Failed) return false;
    found = StateAtTP(root.X, P, phase);
    return !NbsPairsErrorPending();
  }
  return false;
}

TPairState ToPairState(const TSteamState& st) { return {st.T, st.P, st.h, st.u, st.s, st.v, st.x}; }

TSteamState FromPairState(const TPairState& st) { return {st.T, st.P, st.h, st.u, st.s, st.v, st.x}; }

// (P, v): the T-secant to kPressureVolumeMet, its answer returned through
// the one check of every pair road (its own values from its own state give
// P and v back, else the bracketed search above, else error 210, or the
// error the secant met). The fluid's range is the substance's own check,
// with its message.
TSteamState SolvePressureVolume(Extended P, Extended v) {
  const TSteamState st = SolvePAndProperty(P, kKindV, v, kPressureVolumeMet);
  const int32_t error = CoreState.CalcErrorCode;
  TPairRoad road;
  road.Kind1 = kKindP;
  road.Value1 = P;
  road.Kind2 = kKindV;
  road.Value2 = v;
  road.Evaluate = [](const TPairState& at, TPairState& own) {
    TSteamState values;
    const bool evaluated = OwnValues(FromPairState(at), values);
    own = ToPairState(values);
    return evaluated;
  };
  // The own values carry the state's T, P and x and are its h, u, s and v
  // evaluated again the same way: they stand for both.
  road.HasPair = [&](const TPairState& own) {
    const TSteamState values = FromPairState(own);
    return OwnValuesHavePair(values, values, kKindP, P, kKindV, v);
  };
  road.Search = [&](TPairState& found) {
    TSteamState state;
    if (!BranchPressureVolumeState(P, v, st.T, state)) return false;
    found = ToPairState(state);
    return true;
  };
  TPairState candidate = ToPairState(st);
  road.FailureCode = kMsgPropertyNoConvergence;
  // A secant whose steps ran out (creeping towards a root where the isobar
  // is flat) still leaves a state the check may accept.
  const bool solved = error <= 0 || error == kMsgPropertyNoConvergence;
  const int32_t verdict = VerifyPairState(road, solved, candidate);
  // An error the secant met at a trial point (the logarithm of a
  // temperature it stepped below 0 K) says nothing of the state asked for:
  // what is left is that none was found. A pressure without states keeps
  // its own.
  CoreState.CalcErrorCode = verdict == 0 ? 0 : error > 0 && !(P > 0) ? error : verdict;
  return verdict == 0 ? FromPairState(candidate) : st;
}

TSteamState SolvePair(int32_t kind1, int32_t kind2, Extended value1, Extended value2, bool ice) {
  if (kind1 == kKindT) {
    if (kind2 == kKindP) {
      if (value2 < 0) {
        // A solver's trial point: the formulation has no state there.
        CoreState.CalcErrorCode = kMsgPressureBecameNegative;
        return TSteamState{};
      }
      return StateAtTP(value1, value2);
    }
    if (kind2 == kKindX) return SolveTAndQuality(value1, value2, ice);
    return SolveTAndProperty(value1, kind2, value2);
  }
  if (kind1 == kKindP) {
    if (kind2 == kKindX) return SolvePAndQuality(value1, value2);
    if (kind2 == kKindV) return SolvePressureVolume(value1, value2);
    return SolvePAndProperty(value1, kind2, value2);
  }
  if (kind2 == kKindX) return SolvePropertyAndQuality(kind1, value1, value2, ice);
  TSteamState st;
  switch (kind1 * 10 + kind2) {
    case 34: CoreState.CalcErrorCode = kMsgEnthalpyIndependent; break;
    case 35: return SolveWithoutTPX(kKindH, value1, kKindS, value2);
    case 45: return SolveWithoutTPX(kKindU, value1, kKindS, value2);
    case 36: return SolveWithoutTPX(kKindV, value2, kKindH, value1);
    case 46: return SolveWithoutTPX(kKindV, value2, kKindU, value1);
    case 56: return SolveWithoutTPX(kKindV, value2, kKindS, value1);
    default: CoreState.CalcErrorCode = kMsgPropertyIndicator; break;
  }
  return st;
}

}  // namespace

Extended SteamOwnSaturationTemperature(Extended P) {
  const Extended Ts = WaterSatTemperature(P);
  if (NbsPairsErrorPending()) return 0;
  Extended T = 0;
  TSteamSatState sat;
  return OwnSaturation(P, Ts, T, sat) ? T : 0;
}

Extended& TSteamState::ByKind(int32_t kind) {
  switch (kind) {
    case kKindT: return T;
    case kKindP: return P;
    case kKindH: return h;
    case kKindU: return u;
    case kKindS: return s;
    case kKindV: return v;
    default: return x;
  }
}

bool SteamStateHasPair(TSteamState st, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  const int32_t error = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  TSteamState own;
  const bool evaluated = OwnValues(st, own);
  CoreState.CalcErrorCode = error;
  return evaluated && OwnValuesHavePair(st, own, kind1, value1, kind2, value2);
}

TSteamState SolveSteamPair(int32_t kind1, int32_t kind2, Extended value1, Extended value2, bool ice) {
  TSteamState st = SolvePair(kind1, kind2, value1, value2, ice);
  // An answer must have the values asked for, evaluated again from its own
  // state: a secant that stopped on another state (on a jump of its
  // residual across the saturation line, or at the end of its halvings)
  // has none.
  // (T, P) defines the state it would be checked by, and the pairs with a
  // quality lie on the saturation line by construction; (P, v) came back
  // through the same check already. The pairs without T, P or x keep their
  // own error for a state that does not fit.
  const bool checked =
      kind2 <= kKindV && !(kind1 == kKindT && kind2 == kKindP) && !(kind1 == kKindP && kind2 == kKindV);
  if (checked && CoreState.CalcErrorCode <= 0 && !SteamStateHasPair(st, kind1, value1, kind2, value2)) {
    CoreState.CalcErrorCode = kind1 >= kKindH ? kMsgHsNoConvergence : kMsgPropertyNoConvergence;
  }
  // A pair without T, P or x the outer secant did not settle on gets one
  // bracketed search before it is refused: over the pressures, or for a
  // pair with the volume first along the isotherms, where (T, v) gives the
  // state without a search. A state below the melting line is the answer
  // only when the liquid has none.
  const bool solid = checked && kind1 >= kKindH && CoreState.CalcErrorCode <= 0 && BelowMeltingLine(st);
  if (checked && kind1 >= kKindH && (CoreState.CalcErrorCode == kMsgHsNoConvergence || solid)) {
    TSteamState found;
    for (const bool liquidSide : {true, false}) {
      if (!liquidSide && solid) break;
      const bool scanned =
          kind2 == kKindV ? NearVolumePairState(kind1, value1, value2, st.T, liquidSide, found) ||
                                ScannedVolumePairState(kind1, value1, kind2, value2, liquidSide, found) ||
                                ScannedPairState(kind1, value1, kind2, value2, liquidSide, found)
                          : ScannedPairState(kind1, value1, kind2, value2, liquidSide, found);
      if (scanned) {
        CoreState.CalcErrorCode = 0;
        return found;
      }
    }
    CoreState.CalcErrorCode = solid ? 0 : kMsgHsNoConvergence;
  }
  return st;
}

}  // namespace voq
