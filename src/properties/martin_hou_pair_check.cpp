// The last word of every Martin-Hou pair solve: the state found, evaluated
// again from its own temperature, pressure and quality, must have the two
// values asked for, and lie in the record's range. The pair solvers follow
// their phase decisions and start values, and near the critical point, where
// the liquid's fits run steeply and the gas's isotherms leave their fitted
// range, an iteration can stop on a jump of its residual and report a state
// that has other values (Ammonia at 0.995 Tc and 1.6 Pc: (P, h) gave a gas at
// 436 K whose enthalpy is 16 % above the one asked for). Where the check
// fails, searches with a bracket try the states the solvers missed (the
// compressed liquid below Tc, the gas on the pair's isotherm or isochore, the
// liquid at a pressure, the saturation line), and their answers pass the same
// check; what is still left is error 210.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "properties/martin_hou_data.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_pairs.h"
#include "properties/martin_hou_pairs_internal.h"
#include "properties/martin_hou_solver_iteration.h"
#include "properties/pair_verification.h"
#include "properties/properties_state.h"

namespace voq {

namespace martin_hou_detail {

TMartinHouState LiquidAt(Extended T, Extended P) {
  const TTwoPhaseValues f = TwoPhaseValues(T, 0, MartinHouSatPressure(T));
  TMartinHouState st;
  st.T = T;
  st.P = P;
  st.v = f.v;
  st.s = f.s;
  st.u = f.u;
  st.h = f.u + P * f.v * kMartinHouPvToBtu;
  st.x = -100;
  return st;
}

namespace {

// The request's property kinds.
enum TCheckedKind : int32_t {
  kCheckT = 1, kCheckP = 2, kCheckH = 3, kCheckU = 4, kCheckS = 5, kCheckV = 6, kCheckX = 7
};

// How far a value may differ from the one asked for. The pair solvers stop
// their secants at a relative step of 1e-5 in T or P, and near Tc, where
// the liquid's energy rises by several Btu/lbm per R, that leaves up to a
// few parts in 1e3 of the value (methane's liquid at 0.995 Tc: 0.17 %); the
// faults this check is for are off by 1 % and more. Energies and entropies
// are measured against R Tc and R, so that a value near the reference state's
// zero is held to the same absolute accuracy as any other; a quality is held
// to 1e-3 itself.
constexpr Extended kPairTolerance = 1e-3L;

// Within this of Tc a temperature on the saturation line is Tc itself: the
// searches that end there land a few units of the last place beyond it, and
// a (T, x) of that temperature would be refused as above the critical point.
constexpr Extended kAtCriticalTemperature = 1e-9L;

// Two saturated states of one quality closer than this (relative to Tc) are
// one state: the quality solvers stop at a relative step of 1e-5 in T. Near
// Tc two states of one value can lie a few 1e-4 Tc apart (R404A's saturated
// liquid's h turns near 0.998 Tc, 0.3 K apart), their pressures 0.6 %.
constexpr Extended kSameLineTemperature = 1e-5L;

// The width of pressures at the saturation line within which (T, P) names no
// phase (error 204), in psia.
constexpr Extended kSaturationPressureBand = 1e-7L;

// How far the pressure of a state on the saturation line may lie from the
// pressure of its temperature and quality: the searches for T stop at a
// relative step of 1e-9, which moves the pressure by some 1e-8.
constexpr Extended kLinePressureTolerance = 1e-7L;

Extended Scale(int32_t kind, Extended value) {
  const Extended r = Field(kMhR) * kMartinHouPvToBtu;
  switch (kind) {
    case kCheckH:
    case kCheckU:
      return std::max(std::fabs(value), r * Tc());
    case kCheckS:
      return std::max(std::fabs(value), r);
    case kCheckX:
      return 1;
    default:
      return std::fabs(value);
  }
}

Extended Pick(const TMartinHouState& st, int32_t kind) {
  switch (kind) {
    case kCheckT:
      return st.T;
    case kCheckP:
      return st.P;
    case kCheckH:
      return st.h;
    case kCheckU:
      return st.u;
    case kCheckS:
      return st.s;
    case kCheckX:
      return st.x;
    default:
      return st.v;
  }
}

// The single-phase state at T and v on the equation of state. (IsAnswer
// in the state solver has made sure that v is the gas's root of the
// isotherm at the state's pressure; evaluated from T and P again, the
// volume iteration's tolerance would spread v widely on the flat isotherms
// near Tc.)
TMartinHouState GasAt(Extended T, Extended v) {
  TMartinHouState st;
  st.T = T;
  st.v = v;
  st.P = MartinHouPressure(v, T);
  st.h = MartinHouEnthalpy(T, v, st.P);
  st.s = MartinHouEntropy(v, T);
  st.u = st.h - st.P * v * kMartinHouPvToBtu;
  st.x = 100;
  return st;
}

// The saturated vapour's volume at T (below Tc).
Extended SaturatedVapourVolume(Extended T) { return MartinHouVaporVolume(MartinHouQualityPressure(T, 1), T); }

// The state's own values: from (T, v) for a gas, from (T, P) for a
// compressed liquid, from (T, x) on the saturation line. A quality below 0 other than the
// liquid's mark is the two-phase searches' lever rule carried past the
// saturated liquid, evaluated as such; a quality 0 above the saturation
// pressure is the compressed liquid of (h, s). Whether the state's
// temperature and pressure belong together on the saturation line is the
// pressure's share of the comparison.
TMartinHouState OwnValues(const TMartinHouState& st) {
  TMartinHouState own = st;
  if (st.x == 100) {
    // Below Tc the gas lies at or below the dew pressure and at or beyond
    // the saturated vapour's volume; elsewhere a root of the isotherm is a
    // metastable branch (or inside the dome), no state of the fluid: (T, P)
    // and (T, v) give the liquid or a two-phase state there.
    own = GasAt(st.T, st.v);
    if (st.T <= Tc()) {
      const Extended pd = MartinHouQualityPressure(st.T, 1);
      const Extended vg = MartinHouVaporVolume(pd, st.T);
      if (own.P > pd * (1 + kPairTolerance) || st.v < vg * (1 - kPairTolerance)) own.P = -1;
    }
    return own;
  }
  // No liquid and no two-phase state above Tc; a liquid lies at or above
  // its bubble pressure (a blend's bubble-pressure fit can pass Pc below
  // Tc, where (T, P) then gives the gas or a two-phase state).
  const Extended pb = MartinHouSatPressure(st.T);
  if (st.T > Tc() * (1 + kPairTolerance)) {
    own.P = -1;
    return own;
  }
  if (st.x == -100 || (st.x == 0 && st.P > pb * (1 + kPairTolerance))) {
    own = LiquidAt(st.T, st.P);
    if (st.P < pb * (1 - 1e-9L)) own.P = -1;
    return own;
  }
  const Extended pq = MartinHouQualityPressure(st.T, std::clamp(st.x, Extended{0}, Extended{1}));
  const TTwoPhaseValues values = TwoPhaseValues(st.T, st.x, pq);
  own.P = pq;
  // A blend's vapour pressure follows its quality: the lever rule carried
  // well past the saturated liquid names no state of it.
  if (st.x < -kPairTolerance && MartinHouRecordIsBlend()) own.P = -1;
  own.v = values.v;
  own.h = values.h;
  own.s = values.s;
  own.u = values.u;
  return own;
}

TMartinHouState AsState(const TTwoPhaseValues& values) {
  TMartinHouState st;
  st.v = values.v;
  st.h = values.h;
  st.s = values.s;
  st.u = values.u;
  return st;
}

bool Agrees(int32_t kind, Extended found, Extended given) {
  return std::fabs(found - given) <= kPairTolerance * Scale(kind, given);
}

// The lowest temperature the searches below scan to: the fluid's own, or
// 0.3 Tc for a user fluid, whose record says nothing of it.
Extended ScanFloor() {
  const Extended lowest = MartinHouLowestTemperature(PropertiesState.MartinHouFluidNumber);
  return lowest > 0 ? lowest : 0.3L * Tc();
}

// The first sign change of f scanning from `from` towards `to` in `steps`
// equal steps, closed by regula falsi to a relative width of 1e-12 in T or
// 60 steps; its root, or false when f keeps its sign (or fails). A value
// that is exactly 0 at the far end is a root too: the scans that end at Tc
// meet there the state (T, P) gives at TCrit itself.
template <typename F>
bool ScanForRoot(F f, Extended from, Extended to, int steps, Extended& root) {
  TIllinoisLimits limits;
  limits.MaxSteps = 60;
  limits.RelativeWidth = 1e-12L;
  if (FirstBracketedRoot(f, from, to, steps, limits, root)) return true;
  if (Failed()) return false;
  const Extended end = f(to);
  if (Failed() || end != 0) return false;
  root = to;
  return true;
}

// The compressed liquid (at or below Tc) that has the pair's values. With
// the pressure given, the temperature whose lifted liquid has the other
// value; with (h, s), (h, v) or (h, u)... the temperature of the property
// that the liquid's temperature alone fixes (s, u or v), and the pressure
// that lifts the liquid to h. Scanned down from Tc, where the solvers'
// start values and quality searches go astray, to 0.8 Tc.
bool CompressedLiquidForPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  Extended T = 0;
  Extended P = 0;
  const Extended tc = Tc();
  if (kind1 == kCheckT) {
    if (kind2 != kCheckH || value1 > tc) return false;
    const TMartinHouState sat = LiquidAt(value1, MartinHouSatPressure(value1));
    if (Failed() || !(value2 > sat.h)) return false;
    T = value1;
    P = (value2 - sat.u) / (sat.v * kMartinHouPvToBtu);
  } else if (kind1 == kCheckP) {
    P = value1;
    if (!(P > LineTopPressure()) || kind2 > kCheckV) return false;
    auto f = [&](Extended t) { return Pick(LiquidAt(t, P), kind2) - value2; };
    if (!ScanForRoot(f, 0.8L * tc, tc, 100, T)) {
      // The liquid at TCrit itself, within the check's tolerance.
      if (Failed() || !Agrees(kind2, Pick(LiquidAt(tc, P), kind2), value2)) return false;
      T = tc;
    }
  } else if (kind1 == kCheckH && kind2 != kCheckU && kind2 <= kCheckV) {
    auto f = [&](Extended t) { return Pick(LiquidAt(t, 0), kind2) - value2; };
    if (!ScanForRoot(f, 0.8L * tc, tc, 100, T)) return false;
    const TMartinHouState sat = LiquidAt(T, 0);
    const Extended ps = MartinHouSatPressure(T);
    P = (value1 - sat.u) / (sat.v * kMartinHouPvToBtu);
    if (Failed() || !(P > ps)) return false;
  } else {
    return false;
  }
  if (Failed() || !(P > 0)) return false;
  PropertiesState.MartinHouState = LiquidAt(T, P);
  // A liquid is denser than the critical point, as the pair solvers take
  // it (a blend's liquid fit can run off to several Vc within a few
  // thousandths of Tc, and its states there would take the gas's values).
  return !Failed() && PropertiesState.MartinHouState.v <= Vc();
}

// The gas above Tc with the pair's values at a given pressure above Pc (see
// GasAboveCriticalWithValue); below Pc the gas above Tc at P, scanned from
// Tc up to 4 Tc, where h, u, s and v rise with T.
bool GasAboveCriticalForPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  if (kind1 != kCheckP || kind2 < kCheckH || kind2 > kCheckV) return false;
  const Extended P = value1;
  if (P > LineTopPressure()) {
    Extended TMartinHouState::*const field[] = {&TMartinHouState::h, &TMartinHouState::u, &TMartinHouState::s,
                                                &TMartinHouState::v};
    return GasAboveCriticalWithValue(P, field[kind2 - kCheckH], value2);
  }
  Extended T = 0;
  auto f = [&](Extended t) { return Pick(GasAt(t, MartinHouVaporVolume(P, t)), kind2) - value2; };
  if (!(P > 0) || !ScanForRoot(f, Tc(), 4 * Tc(), 150, T)) return false;
  PropertiesState.MartinHouState = GasAt(T, MartinHouVaporVolume(P, T));
  const TMartinHouState& st = PropertiesState.MartinHouState;
  return !Failed() && st.P > 0 && MartinHouVolumeIsRoot(st.P, st.T, st.v);
}

// The gas of a given volume with h, u or s (kind1) as the pair has it: on
// the isochore h, u and s rise with T, from where it leaves the saturated
// vapour (below Tc the gas has at least the saturated vapour's volume) up to
// 4 Tc. Scanned in 300 steps from the fluid's lowest temperature; points
// inside the dome break the scan's run.
bool GasOfVolumeForPair(int32_t kind1, Extended value1, Extended v, Extended floor) {
  if (!(v > Field(kMhB))) return false;
  const Extended tc = Tc();
  auto gas = [&](Extended t) { return t >= tc || v >= SaturatedVapourVolume(t) * (1 - 1e-9L); };
  auto f = [&](Extended t) { return Pick(GasAt(t, v), kind1) - value1; };
  constexpr int kSteps = 300;
  const Extended from = floor, to = 4 * tc;
  bool haveA = false;
  Extended a = 0, fa = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const Extended b = from + (to - from) * i / kSteps;
    const bool inside = gas(b);
    if (Failed()) return false;
    if (!inside) {
      haveA = false;
      continue;
    }
    const Extended fb = f(b);
    if (Failed() || !std::isfinite(fb)) return false;
    if (haveA && ((fa > 0) != (fb > 0) || fb == 0)) {
      TIllinoisLimits limits;
      limits.MaxSteps = 60;
      limits.RelativeWidth = 1e-12L;
      const TIllinoisRoot r = IllinoisRoot(f, a, fa, b, fb, limits);
      if (r.Failed) return false;
      PropertiesState.MartinHouState = GasAt(r.X, v);
      const TMartinHouState& st = PropertiesState.MartinHouState;
      return !Failed() && st.P > 0 && MartinHouVolumeIsRoot(st.P, st.T, st.v);
    }
    haveA = true;
    a = b;
    fa = fb;
  }
  return false;
}

// The gas at a given temperature with h, u or s (kind2) as the pair has it:
// the first change of sign walking the isotherm in from the dilute gas (from
// 1000 Vc, or 100 times the saturated vapour's volume up to Tc), by 5 % and
// by 2 % within 2 Vc, to the saturated vapour up to Tc or near the
// co-volume above it. Above Tc the enthalpy of a record's isotherm can
// return to a value at a second and a third, denser volume (R502 at 1.012 Tc
// from 10.7 MPa to 166 MPa): the gas nearest the dilute side is the state,
// nearest the range the record was fitted to.
bool GasOnIsothermForPair(int32_t kind1, Extended T, int32_t kind2, Extended value2) {
  if (kind1 != kCheckT || kind2 < kCheckH || kind2 > kCheckS || !(T > 0)) return false;
  const Extended b = Field(kMhB);
  const Extended vg = T <= Tc() ? SaturatedVapourVolume(T) : 0;
  if (Failed()) return false;
  const Extended end = T <= Tc() ? vg : std::max(b, Extended{0}) + 1e-6L * Vc();
  auto f = [&](Extended v) { return Pick(GasAt(T, v), kind2) - value2; };
  auto answer = [&](Extended from, Extended fFrom, Extended to, Extended fTo) {
    TIllinoisLimits limits;
    limits.MaxSteps = 80;
    limits.RelativeWidth = 1e-13L;
    const TIllinoisRoot r = IllinoisRoot(f, from, fFrom, to, fTo, limits);
    if (r.Failed) return false;
    PropertiesState.MartinHouState = GasAt(T, r.X);
    const TMartinHouState& st = PropertiesState.MartinHouState;
    return !Failed() && st.P > 0 && MartinHouVolumeIsRoot(st.P, st.T, st.v);
  };
  Extended a = std::max(1000 * Vc(), 100 * vg);
  Extended fa = f(a);
  Extended before = a, fBefore = fa;
  while (a > end && !Failed() && std::isfinite(fa)) {
    Extended next = a / (a > 2 * Vc() ? 1.05L : 1.02L);
    if (next < end) next = end;
    const Extended fn = f(next);
    if (Failed() || !std::isfinite(fn)) return false;
    if ((fa > 0) != (fn > 0) || fn == 0) return answer(a, fa, next, fn);
    // Where the value turns near Tc, the two gases on either side of the
    // turn can lie within one step (R507A at 1.004 Tc: h at 1.25 and 1.26
    // Pc): the turn brackets the dilute one.
    if (std::fabs(fa) < std::fabs(fBefore) && std::fabs(fa) < std::fabs(fn) && (fa > 0) == (fBefore > 0)) {
      const Extended turn = FollowTurn(f, next, before, fa > 0 ? 1 : -1, Vc());
      const Extended fTurn = f(turn);
      if (Failed() || !std::isfinite(fTurn)) return false;
      if ((fTurn > 0) != (fa > 0)) return answer(before, fBefore, turn, fTurn);
    }
    before = a;
    fBefore = fa;
    a = next;
    fa = fn;
  }
  return false;
}

// The gas of a given entropy with h or u (kind1) as the pair has it: along
// the isentrope h and u rise with T. At each temperature of a scan from the
// fluid's lowest to 4 Tc the isentrope's volume is the gas's of that entropy
// on the isotherm (GasOnIsothermForPair); temperatures where the gas has no
// such volume break the scan's run. The two-dimensional Newton of the pair
// solver limits its steps to 20 psia and stops after 50 of them, short of
// the dense fluid above Pc (R134a at 1.3 Tc and 3 Pc).
bool GasOnIsentropeForPair(int32_t kind1, Extended value1, int32_t kind2, Extended s) {
  if (kind2 != kCheckS || (kind1 != kCheckH && kind1 != kCheckU)) return false;
  bool valid = false;
  auto f = [&](Extended t) {
    valid = GasOnIsothermForPair(kCheckT, t, kCheckS, s);
    ClearCalcError();
    return valid ? (Pick(PropertiesState.MartinHouState, kind1) - value1) / Scale(kind1, value1) : Extended{0};
  };
  constexpr int kSteps = 60;
  const Extended from = ScanFloor(), to = 4 * Tc();
  bool haveA = false;
  Extended a = 0, fa = 0;
  for (int i = 0; i <= kSteps; ++i) {
    // Equal ratios of T: the isentropes of the dilute gas spread widely.
    const Extended b = from * std::pow(to / from, Extended(i) / kSteps);
    const Extended fb = f(b);
    if (!valid || !std::isfinite(fb)) {
      haveA = false;
      continue;
    }
    if (haveA && ((fa > 0) != (fb > 0) || fb == 0)) {
      TIllinoisLimits limits;
      limits.MaxSteps = 60;
      limits.RelativeWidth = 1e-12L;
      auto onGas = [&](Extended t) {
        const Extended value = f(t);
        return valid ? value : Extended{NAN};
      };
      const TIllinoisRoot r = IllinoisRoot(onGas, a, fa, b, fb, limits);
      if (r.Failed || !GasOnIsothermForPair(kCheckT, r.X, kCheckS, s)) return false;
      return !Failed();
    }
    haveA = true;
    a = b;
    fa = fb;
  }
  return false;
}

// The liquid whose volume is given, with h, u or s (kind1) as the pair
// has it. The liquid is estimated as incompressible: its volume, energy and
// entropy are those of the saturated liquid at its temperature, so v alone
// fixes T (the saturated liquid's volume rises with T up to Tc), s and u
// must then be the saturated liquid's (and P is not fixed: the saturated
// liquid is the state), and h fixes the pressure the liquid is lifted to.
// Scanned up from 0.3 Tc to Tc.
bool LiquidOfVolumeForPair(int32_t kind1, Extended value1, Extended v) {
  if (!(v > 0) || v > Vc()) return false;
  auto f = [&](Extended t) { return LiquidVolume(t) - v; };
  Extended T = 0;
  if (!ScanForRoot(f, 0.3L * Tc(), Tc(), 100, T)) return false;
  const Extended ps = MartinHouSatPressure(T);
  if (Failed()) return false;
  if (kind1 == kCheckH) {
    const TMartinHouState sat = LiquidAt(T, ps);
    Extended P = (value1 - sat.u) / (sat.v * kMartinHouPvToBtu);
    // Within the check's tolerance of h below the saturated liquid's
    // pressure is the saturated liquid, rounded.
    if (P < ps && (ps - P) * sat.v * kMartinHouPvToBtu <= kPairTolerance * Scale(kCheckH, value1)) P = ps;
    if (Failed() || !(P >= ps)) return false;
    PropertiesState.MartinHouState = P > ps * (1 + kPairTolerance) ? LiquidAt(T, P) : sat;
    if (!(P > ps * (1 + kPairTolerance))) PropertiesState.MartinHouState.x = 0;
  } else {
    PropertiesState.MartinHouState = LiquidAt(T, ps);
    PropertiesState.MartinHouState.x = 0;
  }
  return !Failed();
}

// The two-phase state (or the saturated liquid or vapour) with the pair's
// values, for pairs of h, u, s and v: at each T the quality that gives the
// second value (linear in x; a blend's pressure follows x, so the quality
// is found again at the pressure it gives), and the first value's mismatch
// at that quality, scanned down from Tc to the fluid's lowest temperature.
// The solvers' quality searches run from a start of their own and can
// settle on the same values far below the fluid's range (Ammonia's
// two-phase (h, s) at 320 K recurs at 81 K).
bool TwoPhaseForPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  if (kind1 < kCheckH || kind2 > kCheckV) return false;
  auto quality = [&](Extended t) {
    Extended x = 0.5L;
    for (int pass = 0; pass < (MartinHouRecordIsBlend() ? 4 : 1); ++pass) {
      const Extended p = MartinHouQualityPressure(t, std::clamp(x, Extended{0}, Extended{1}));
      const Extended f0 = Pick(AsState(TwoPhaseValues(t, 0, p)), kind2);
      const Extended f1 = Pick(AsState(TwoPhaseValues(t, 1, p)), kind2);
      x = f1 != f0 ? (value2 - f0) / (f1 - f0) : 0;
    }
    return x;
  };
  auto mismatch = [&](Extended t) {
    const Extended x = quality(t);
    const Extended p = MartinHouQualityPressure(t, std::clamp(x, Extended{0}, Extended{1}));
    return (Pick(AsState(TwoPhaseValues(t, x, p)), kind1) - value1) / Scale(kind1, value1);
  };
  // Every change of sign in turn: the mismatch also changes sign where the
  // quality lies outside 0 to 1, which names no state.
  TIllinoisLimits limits;
  limits.MaxSteps = 60;
  limits.RelativeWidth = 1e-12L;
  constexpr int kSteps = 200;
  const Extended from = 0.999L * Tc(), to = ScanFloor();
  Extended a = from;
  Extended fa = mismatch(a);
  for (int i = 1; i <= kSteps && !Failed() && std::isfinite(fa); ++i) {
    const Extended b = from + (to - from) * i / kSteps;
    const Extended fb = mismatch(b);
    if (Failed() || !std::isfinite(fb)) return false;
    if ((fa > 0) != (fb > 0) || fa == 0) {
      const TIllinoisRoot r = IllinoisRoot(mismatch, a, fa, b, fb, limits);
      const Extended x = r.Failed ? -1 : quality(r.X);
      if (!Failed() && x >= -kPairTolerance && x <= 1 + kPairTolerance) {
        const Extended q = std::clamp(x, Extended{0}, Extended{1});
        TwoPhaseAt(r.X, q, MartinHouQualityPressure(r.X, q));
        return !Failed();
      }
      ClearCalcError();
    }
    a = b;
    fa = fb;
  }
  return false;
}

// The liquid at a pressure below Pc with the other value (h, u, s or v):
// the incompressible liquid lifted to P, scanned down from the saturation
// temperature at P to the fluid's lowest; at the saturation temperature the
// saturated liquid.
bool LiquidAtPressureForPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  if (kind1 != kCheckP || kind2 < kCheckH || kind2 > kCheckV || !(value1 > 0) || !(value1 < LineTopPressure()))
    return false;
  const Extended P = value1;
  Extended tb = 0, td = 0;
  MartinHouSatTemperatures(P, MartinHouRecordIsBlend(), tb, td);
  if (Failed() || !(tb > ScanFloor()) || !(tb < Tc())) return false;
  auto f = [&](Extended t) {
    const TMartinHouState liquid = LiquidAt(t, std::max(P, MartinHouSatPressure(t)));
    return Pick(liquid, kind2) - value2;
  };
  Extended T = tb;
  if (Agrees(kind2, Pick(LiquidAt(tb, P), kind2), value2)) {
    // The saturated liquid at P itself: the first answer on the way down.
  } else if (!ScanForRoot(f, tb, ScanFloor(), 200, T)) {
    return false;
  }
  PropertiesState.MartinHouState = LiquidAt(T, P);
  if (P <= MartinHouSatPressure(T) * (1 + kPairTolerance)) PropertiesState.MartinHouState.x = 0;
  return !Failed();
}

// The saturated state of quality x with the other value of a pair (P, h,
// u, s or v with x): scanned up from the fluid's lowest temperature to Tc,
// where the fits run on below the lowest with no liquid behind them and
// bring the values of the range back (R12's saturated liquid of 116.9 K by
// its (h, x) at 79.6 K), and a quality search that starts high can settle
// on another temperature with other values (Ammonia's (h, x) of 222 K at
// 403 K).
bool SaturationLineForPair(int32_t kind1, Extended value1, Extended x) {
  if (kind1 < kCheckP || kind1 > kCheckV || x < 0 || x > 1) return false;
  auto f = [&](Extended t) {
    const Extended p = MartinHouQualityPressure(t, x);
    if (kind1 == kCheckP) return (p - value1) / value1;
    return (Pick(AsState(TwoPhaseValues(t, x, p)), kind1) - value1) / Scale(kind1, value1);
  };
  Extended T = 0;
  if (!ScanForRoot(f, ScanFloor(), Tc(), 200, T)) {
    if (Failed()) return false;
    T = Tc();
    if (!Agrees(kind1, kind1 == kCheckP ? MartinHouQualityPressure(T, x)
                                        : Pick(AsState(TwoPhaseValues(T, x, MartinHouQualityPressure(T, x))), kind1),
                value1))
      return false;
  }
  TwoPhaseAt(T, x, MartinHouQualityPressure(T, x));
  return !Failed();
}

// A saturated state of quality x with h, u, s or v (kind1) nearer 0.7 Tc
// than the one at `found`: near the top of the line, and near the fluid's
// lowest temperature where the fits bend, one value of a quality can belong
// to two temperatures (Ammonia_mh's saturated vapour at 0.60 Tc has the h
// of the one at 0.93 Tc; R11's entropy at x = 0.74 is the same at 241.5 and
// 251.9 K). Such a state lies within |found - 0.7 Tc| of 0.7 Tc. The two
// often lie close together, on either side of a turn of the value along the
// line (R14's h at x = 0.82 at 0.924 and 0.933 Tc) or of the bend where a
// record's saturated vapour volume meets the peak of its isotherm's vapour
// branch (R134a_mh's at 0.998 Tc): the grid of 64 temperatures crowds towards `found`, its
// steps growing with the square of the distance, and a point of it nearer
// the value than both its neighbours is followed to the turn or the step
// between them (R134a_mh's saturated vapour at 0.9983 Tc has the entropy
// of the one at Tc within 2e-4, the step lying 0.00017 Tc below it). Every
// change of sign is closed by regula falsi, and of the roots away from
// `found` itself (a step of the value is no root) the one nearest 0.7 Tc is
// the state, true.
bool SaturationLineNearerMiddle(int32_t kind1, Extended value1, Extended x, Extended found) {
  if (kind1 < kCheckH || kind1 > kCheckV || x < 0 || x > 1) return false;
  auto f = [&](Extended t) {
    const Extended p = MartinHouQualityPressure(t, x);
    return (Pick(AsState(TwoPhaseValues(t, x, p)), kind1) - value1) / Scale(kind1, value1);
  };
  const Extended middle = 0.7L * Tc(), reach = std::fabs(found - middle);
  if (!(reach > kSameLineTemperature * Tc())) return false;
  constexpr int kPoints = 64;
  // A root closed to 1e-12 of T leaves its value within some 1e-7 of the
  // scale; a bracket closed on a step of the value leaves half the step.
  constexpr Extended kRootResidual = 1e-6L;
  const Extended from = std::max(ScanFloor(), middle - reach), to = std::min(Tc(), middle + reach);
  if (!(to > from)) return false;
  // From the end nearer `found` to the other.
  const bool fromTop = std::fabs(to - found) < std::fabs(from - found);
  const Extended start = fromTop ? to : from, end = fromTop ? from : to;
  std::array<Extended, kPoints + 1> grid{};
  std::array<Extended, kPoints + 1> values{};
  for (int i = 0; i <= kPoints; ++i) {
    const Extended share = static_cast<Extended>(i) / kPoints;
    grid[i] = start + (end - start) * share * share;
    values[i] = f(grid[i]);
    if (Failed() || !std::isfinite(values[i])) return false;
  }
  // A point nearer the value than both its neighbours is followed to the
  // turn (or the step) between them, which joins the points in order.
  std::array<Extended, 2 * kPoints + 2> at{};
  std::array<Extended, 2 * kPoints + 2> by{};
  int n = 0;
  for (int i = 0; i <= kPoints; ++i) {
    at[n] = grid[i];
    by[n++] = values[i];
    if (i == 0 || i == kPoints) continue;
    const Extended before = values[i - 1], here = values[i], after = values[i + 1];
    if (!(std::fabs(here) < std::fabs(before) && std::fabs(here) < std::fabs(after)) || (here > 0) != (before > 0) ||
        (here > 0) != (after > 0))
      continue;
    const Extended turn =
        FollowTurn(f, std::min(grid[i - 1], grid[i + 1]), std::max(grid[i - 1], grid[i + 1]), here > 0 ? 1 : -1, Tc());
    const Extended fTurn = f(turn);
    if (Failed() || !std::isfinite(fTurn)) return false;
    if ((fTurn > 0) == (here > 0)) continue;
    at[n] = turn;
    by[n] = fTurn;
    // In the grid's order, away from `start`.
    if (std::fabs(turn - start) < std::fabs(grid[i] - start)) {
      std::swap(at[n], at[n - 1]);
      std::swap(by[n], by[n - 1]);
    }
    ++n;
  }
  bool have = false;
  Extended best = 0;
  for (int i = 1; i < n && !Failed(); ++i) {
    const Extended a = at[i - 1], fa = by[i - 1], b = at[i], fb = by[i];
    if ((fa > 0) != (fb > 0) || fb == 0) {
      TIllinoisLimits limits;
      limits.MaxSteps = 60;
      limits.RelativeWidth = 1e-12L;
      const TIllinoisRoot r = IllinoisRoot(f, a, fa, b, fb, limits);
      if (!r.Failed && std::fabs(r.X - middle) < reach - kSameLineTemperature * Tc() &&
          (!have || std::fabs(r.X - middle) < std::fabs(best - middle)) && std::fabs(f(r.X)) <= kRootResidual) {
        best = r.X;
        have = true;
      }
    }
  }
  if (!have || Failed()) return false;
  TwoPhaseAt(best, x, MartinHouQualityPressure(best, x));
  return !Failed();
}

// The state at Tc itself with the pair's values: on the saturation line's
// end (the record's liquid and vapour at Tc are apart, and their line
// between them holds a state of each quality), the quality the pair's
// h, u, s, v or x gives (a blend's pressure follows it, so it is found again
// at that pressure), or the saturated liquid at Tc for a pair the liquid's
// estimate does not lift with P. The searches above scan to just below Tc
// or stop their brackets there, and refused these (R13's saturated states
// at Tc by (P, h), (h, s) and (u, v) with error 210).
bool LineStateAtCritical(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  const Extended tc = Tc();
  int32_t kind = 0;
  Extended value = 0;
  for (const auto& [k, v] : {std::pair{kind2, value2}, std::pair{kind1, value1}}) {
    if (k >= kCheckH && k <= kCheckX && kind == 0) {
      kind = k;
      value = v;
    }
  }
  if (kind == 0 || (kind1 == kCheckT && std::fabs(value1 - tc) > 1e-12L * tc)) return false;
  // Where a blend's liquid fit has turned by Tc only its saturated vapour is
  // there to be found.
  const bool vapourOnly = !MartinHouLiquidFitHolds(tc);
  Extended x = kind == kCheckX ? value : vapourOnly ? 1 : 0.5L;
  for (int pass = 0; kind != kCheckX && !vapourOnly && pass < (MartinHouRecordIsBlend() ? 4 : 1); ++pass) {
    const Extended p = MartinHouQualityPressure(tc, std::clamp(x, Extended{0}, Extended{1}));
    const Extended f0 = Pick(AsState(TwoPhaseValues(tc, 0, p)), kind);
    const Extended f1 = Pick(AsState(TwoPhaseValues(tc, 1, p)), kind);
    if (Failed() || f1 == f0) return false;
    x = (value - f0) / (f1 - f0);
  }
  if (!(x >= -kPairTolerance && x <= 1 + kPairTolerance)) return false;
  x = std::clamp(x, Extended{0}, Extended{1});
  TwoPhaseAt(tc, x, MartinHouQualityPressure(tc, x));
  return !Failed() && (x >= 1 || !vapourOnly);
}

// The gas at Tc itself with the pair's values: of the volume given, on the
// isotherm at the entropy or the pressure given (a gas at Tc just below Pc,
// on its flat isotherm, that (h, s), (h, v), (u, s) and (u, v) refused).
bool GasAtCritical(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  const Extended tc = Tc();
  if (kind2 == kCheckV && kind1 >= kCheckH) {
    PropertiesState.MartinHouState = GasAt(tc, value2);
  } else if (kind2 == kCheckS && kind1 >= kCheckH) {
    if (!GasOnIsothermForPair(kCheckT, tc, kCheckS, value2)) return false;
  } else if (kind1 == kCheckP && kind2 >= kCheckH && kind2 <= kCheckV && value1 > 0) {
    PropertiesState.MartinHouState = GasAt(tc, MartinHouVaporVolume(value1, tc));
  } else {
    return false;
  }
  const TMartinHouState& st = PropertiesState.MartinHouState;
  return !Failed() && st.P > 0 && MartinHouVolumeIsRoot(st.P, st.T, st.v);
}

// The state at Tc itself: on the line (LineStateAtCritical), else the gas.
bool AtCriticalTemperatureForPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  if (LineStateAtCritical(kind1, value1, kind2, value2) && MartinHouStateHasPair(kind1, value1, kind2, value2))
    return true;
  ClearCalcError();
  return GasAtCritical(kind1, value1, kind2, value2);
}

// A state the fluid can have: every value finite, T and P above 0, and a
// gas's volume beyond the co-volume, where the equation of state has no
// pressure of its own (R12 at v = 1e-30 ft3/lbm and P = 1e308 gave T =
// 2.3e290 K). A temperature the search found (not one the pair gives) lies
// at or above the fluid's lowest: below it the liquid's fits run on with
// no liquid behind them, and their energy and entropy come back to values
// of the fluid's own range (R12's saturated-liquid energy at 63.7 K is its
// energy at 121.0 K, Ammonia's two-phase (h, s) of 320 K recurs at 81 K).
// A saturated state lies at or below Tc, and a state with a share of liquid
// where the liquid's fit holds.
bool InsideMartinHouRange(const TMartinHouState& st, bool temperatureGiven) {
  const bool twoPhase = st.x != 100 && st.x != -100;
  const Extended lowest = temperatureGiven ? 0 : MartinHouLowestTemperature(PropertiesState.MartinHouFluidNumber);
  if (!StateInsideRange(TFluidRange{lowest * (1 - 1e-9L), INFINITY, INFINITY}, st.T, st.P, false, 0) ||
      !(st.T > 0))
    return false;
  for (Extended value : {st.h, st.u, st.s, st.v}) {
    if (!std::isfinite(value)) return false;
  }
  if (st.x == 100 && !(st.v > Field(kMhB))) return false;
  if (twoPhase && st.T > Tc()) return false;
  if (st.x < 1 && st.T <= Tc() && !MartinHouLiquidFitHolds(st.T)) return false;
  // A two-phase search's quality within rounding outside 0 to 1 is the
  // lever rule carried just past a saturated state; one further out names
  // no state (R14's compressed liquid asked by (u, v) gave x = -0.45).
  return !twoPhase || (st.x >= -kPairTolerance && st.x <= 1 + kPairTolerance);
}

// The temperature near `start` (R) whose pressure of quality x is P: a few
// secant steps on the correlation, to rounding. Error 210 when they do not
// get there.
Extended SaturationTemperatureNear(Extended P, Extended x, Extended start) {
  auto f = [&](Extended t) { return MartinHouQualityPressure(t, x) - P; };
  Extended t0 = start, f0 = f(t0);
  Extended t1 = start * (1 - 1e-6L), f1 = f(t1);
  for (int i = 0; i < 12 && !Failed() && f1 != 0 && f1 != f0; ++i) {
    const Extended t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
    t0 = t1;
    f0 = f1;
    t1 = t2;
    f1 = f(t1);
    if (std::fabs(f1) <= 1e-13L * P) break;
  }
  if (!Failed() && !(std::fabs(f1) <= 1e-10L * P)) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
  return t1;
}

// The state as its own (T, x) or (T, P) names it: a saturated state a few
// units of the last place above Tc is at Tc, and a gas within rounding of
// Tc; a gas at its dew pressure is
// the saturated vapour, and a liquid at its bubble pressure the saturated
// liquid, where (T, P) would meet error 204. Where the pair does not give
// the pressure, a gas above its dew pressure (or a liquid below its bubble
// pressure) within the check's tolerance, as the secants leave them, is the
// saturated state too: from (T, P) the user would meet the other phase
// (R12's saturated vapour at 190 K, asked by (T, u), came back as a gas
// 1.3e-5 above its vapour pressure, whose (T, P) is the liquid).
void SettleOnTheSaturationLine(TMartinHouState& st, bool pressureGiven) {
  const Extended tc = Tc();
  // A gas within rounding of Tc is at Tc, where (T, P) takes it (the
  // searches end there a unit in the last place either side).
  if (st.x == 100 && std::fabs(st.T - tc) <= 1e-12L * tc) st.T = tc;
  const bool line = st.x >= -kPairTolerance && st.x <= 1 + kPairTolerance;
  if (line && st.T > tc && st.T <= tc * (1 + kAtCriticalTemperature)) {
    const Extended q = std::clamp(st.x, Extended{0}, Extended{1});
    TwoPhaseAt(tc, st.x, MartinHouQualityPressure(tc, q));
    return;
  }
  if (!(st.T <= tc) || (st.x != 100 && st.x != -100)) return;
  const bool gas = st.x == 100;
  const Extended x = gas ? 1 : 0;
  const Extended ps = MartinHouQualityPressure(st.T, x);
  if (Failed()) return;
  const Extended beyond = gas ? st.P - ps : ps - st.P;
  const Extended reach = kSaturationPressureBand + kPairTolerance * ps;
  if (!(beyond >= -kSaturationPressureBand && beyond <= reach)) return;
  // A given pressure is kept: the saturated state is the one at that
  // pressure, at its own temperature (the saturated vapour's volume is a
  // root to the volume iteration's 2e-5 of P, and R14's, asked back by its
  // (P, v), came 3.8e-7 of T below its dew temperature). Within 1e-8 of
  // the pressure the temperature stays: at TCrit, where the isotherm is
  // flat, a gas found from a given pressure lands up to 3e-9 above the dew
  // pressure as the maths library's last bits move (R404A's (P, s) of its
  // saturated vapour).
  Extended T = st.T;
  if (pressureGiven && std::fabs(st.P - ps) > 1e-8L * ps) {
    T = SaturationTemperatureNear(st.P, x, st.T);
    if (Failed() || !(T <= tc)) return;
  }
  TwoPhaseAt(T, x, pressureGiven ? st.P : ps);
}

TPairState AsPairState(const TMartinHouState& st) { return TPairState{st.T, st.P, st.h, st.u, st.s, st.v, st.x}; }
TMartinHouState AsMartinHouState(const TPairState& st) {
  return TMartinHouState{st.T, st.P, st.h, st.u, st.s, st.v, st.x};
}

}  // namespace
}  // namespace martin_hou_detail

bool MartinHouLiquidFitHolds(Extended T) {
  using namespace martin_hou_detail;
  return LiquidVolume(T) <= Vc() * (1 + 1e-9L);
}

Extended MartinHouLiquidFitTop() {
  using namespace martin_hou_detail;
  Extended below = 0.9L * Tc(), above = Tc();
  if (MartinHouLiquidFitHolds(above)) return above;
  for (int i = 0; i < 60 && above - below > 1e-9L * above; ++i) {
    const Extended mid = (below + above) / 2;
    (MartinHouLiquidFitHolds(mid) ? below : above) = mid;
  }
  return below;
}

bool MartinHouStateHasPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  using namespace martin_hou_detail;
  const TMartinHouState& st = PropertiesState.MartinHouState;
  const int32_t error = CoreState.CalcErrorCode;
  const TMartinHouState own = OwnValues(st);
  const bool evaluated = !Failed();
  CoreState.CalcErrorCode = error;
  if (!evaluated) return false;
  for (Extended value : {own.T, own.P, own.h, own.u, own.s, own.v}) {
    if (!std::isfinite(value)) return false;
  }
  // On the saturation line the temperature and pressure must belong
  // together: the pressure is the one (T, x) gives, to the rounding of the
  // searches for T (a blend's (h, x) at its bubble pressure was 1e-3 off
  // the pressure of its quality, and passed the pair's tolerance). Off the
  // line the pressure is the state's own to the pair's tolerance.
  const bool onLine = st.x != 100 && st.x != -100 && !(st.x == 0 && own.x == -100);
  if (onLine ? !(std::fabs(st.P - own.P) <= kLinePressureTolerance * std::fabs(own.P)) : !Agrees(kCheckP, st.P, own.P))
    return false;
  return Agrees(kind1, Pick(own, kind1), value1) && Agrees(kind2, Pick(own, kind2), value2);
}

bool MartinHouFindMissedState(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  using namespace martin_hou_detail;
  const TMartinHouState before = PropertiesState.MartinHouState;
  auto gasOfVolume = [](int32_t k1, Extended v1, int32_t k2, Extended v2) {
    return k2 == kCheckV && k1 >= kCheckH && k1 <= kCheckS && GasOfVolumeForPair(k1, v1, v2, ScanFloor());
  };
  auto saturationLine = [](int32_t k1, Extended v1, int32_t k2, Extended v2) {
    return k2 == kCheckX && SaturationLineForPair(k1, v1, v2);
  };
  for (auto search : {+GasAboveCriticalForPair, +CompressedLiquidForPair, +GasOnIsothermForPair, +gasOfVolume,
                      +GasOnIsentropeForPair, +LiquidAtPressureForPair, +TwoPhaseForPair, +saturationLine,
                      +AtCriticalTemperatureForPair}) {
    ClearCalcError();
    if (!search(kind1, value1, kind2, value2)) continue;
    ClearCalcError();
    SettleOnTheSaturationLine(PropertiesState.MartinHouState, kind1 == kCheckP || kind2 == kCheckP);
    if (!Failed() && MartinHouStateHasPair(kind1, value1, kind2, value2)) return true;
  }
  ClearCalcError();
  PropertiesState.MartinHouState = before;
  return false;
}

}  // namespace voq

namespace voq {

namespace martin_hou_detail {
namespace {

// The state in MartinHouState, kept unless `take` finds one of the pair in
// the fluid's range that has it; the error is cleared either way.
template <typename F>
void PreferIfFound(F take) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const TMartinHouState found = st;
  ClearCalcError();
  if (!take(found)) st = found;
  ClearCalcError();
}

}  // namespace
}  // namespace martin_hou_detail

int32_t MartinHouVerifiedPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2, bool solved) {
  using namespace martin_hou_detail;
  TMartinHouState& st = PropertiesState.MartinHouState;
  const bool definesState = (kind1 == kCheckT && kind2 == kCheckP) || (kind1 == kCheckT && kind2 == kCheckX);
  if (solved) {
    const int32_t error = CoreState.CalcErrorCode;
    SettleOnTheSaturationLine(st, kind1 == kCheckP || kind2 == kCheckP);
    CoreState.CalcErrorCode = error;
  }
  TPairRoad road;
  road.Kind1 = kind1;
  road.Value1 = value1;
  road.Kind2 = kind2;
  road.Value2 = value2;
  // The fluid's lowest temperature bounds the pairs whose values the fits
  // bring back below it; a pressure has one saturation temperature, and
  // (P, x) names the state the record's plot range draws down to its
  // lowest pressure (R410A's liquid line from 2.9 psia, 165 K).
  const bool temperatureNamed = kind1 == kCheckT || (kind1 == kCheckP && kind2 == kCheckX);
  road.InRange = [temperatureNamed](const TPairState& candidate) {
    return InsideMartinHouRange(AsMartinHouState(candidate), temperatureNamed);
  };
  road.Evaluate = [&](const TPairState& candidate, TPairState& own) {
    const TMartinHouState kept = st;
    st = AsMartinHouState(candidate);
    const bool has = MartinHouStateHasPair(kind1, value1, kind2, value2);
    st = kept;
    own = candidate;
    return has;
  };
  // (T, P) and (T, x) name their state: nothing else has their values.
  bool searched = false;
  if (!definesState) {
    road.Search = [&](TPairState& candidate) {
      searched = true;
      const TMartinHouState kept = st;
      const bool found = MartinHouFindMissedState(kind1, value1, kind2, value2);
      candidate = AsPairState(st);
      st = kept;
      return found;
    };
  }
  TPairState candidate = AsPairState(st);
  const int32_t verdict = VerifyPairState(road, solved, candidate);
  if (verdict != 0) {
    // A liquid, or a state with a share of liquid (above the dew
    // pressure), where the liquid's fit holds no liquid: out of the
    // temperatures the record has a liquid for, whatever the solver made of
    // it.
    // (T, v) denser than the saturated vapour is such a state too (R410A
    // at TCrit and 0.8 Vc).
    // (Within rounding of Tc the temperature is Tc, as (T, P) takes it.)
    const Extended T = std::fabs(value1 - Tc()) <= 1e-12L * Tc() ? Tc() : value1;
    const bool volumeGiven = kind1 == kCheckT && kind2 == kCheckV;
    const bool liquidSide =
        (kind2 == kCheckX && value2 < 1) ||
        (kind2 == kCheckP && T <= Tc() && value2 > MartinHouQualityPressure(T, 1)) ||
        (volumeGiven && T > 0 && T <= Tc() && value2 < SaturatedVapourVolume(T) * (1 - kPairTolerance));
    if ((definesState || volumeGiven) && liquidSide && T <= Tc() && !MartinHouLiquidFitHolds(T)) {
      ClearCalcError();
      return kMsgTemperatureRange;
    }
    return verdict;
  }
  st = AsMartinHouState(candidate);
  // A gas (or a lever rule carried beyond rounding past the saturated liquid,
  // which the range refuses) found for (h, v), (u, v) or (s, v) at a
  // liquid's volume: where the liquid has the pair it is taken, as
  // everywhere the liquid's and the gas's values overlap (R11's liquid at
  // 215.75 K, asked by its (u, v), gave a gas at 686 K and 712,954 kPa).
  // The saturated liquid's u and s, with its volume, name a liquid only on
  // its own line. For (h, v) any dense gas's volume and enthalpy also name
  // a compressed liquid's estimate, lifted to the pressure that gives h:
  // of the two the one at the lower pressure is taken, nearer the states
  // the record was fitted to (R11's saturated liquid at 214.97 K and
  // 1.6 kPa, asked by its (h, v), gave a gas at 524.5 K and 274,486 kPa; a
  // gas at 1.03 Tc and 1.3 Pc keeps its own state, its liquid twin lying
  // at twice its pressure).
  const bool pastLiquid = st.x < -kPairTolerance && st.x != -100;
  const bool gasAtLiquidValues = st.x == 100;
  if ((gasAtLiquidValues || pastLiquid) && kind2 == kCheckV && kind1 >= kCheckH && kind1 <= kCheckS) {
    PreferIfFound([&](const TMartinHouState& found) {
      return LiquidOfVolumeForPair(kind1, value1, value2) && InsideMartinHouRange(st, false) &&
             MartinHouStateHasPair(kind1, value1, kind2, value2) &&
             !(kind1 == kCheckH && found.x == 100 && !(st.P < found.P));
    });
  }
  // A compressed liquid found for (h, v) where the dense gas above Tc has
  // that volume and enthalpy too, at a lower pressure: the gas, by the same
  // rule (R11's gas 0.04 % above Tc at 1.33 Pc came back as the liquid at
  // 457.8 K and twice its pressure).
  if (kind1 == kCheckH && kind2 == kCheckV && st.x == -100 && value2 <= Vc()) {
    PreferIfFound([&](const TMartinHouState& found) {
      return GasOfVolumeForPair(kind1, value1, value2, Tc()) && st.P < found.P && InsideMartinHouRange(st, false) &&
             MartinHouStateHasPair(kind1, value1, kind2, value2);
    });
  }
  // Above the critical pressure the liquid below Tc and the gas above it
  // that share the value: the stable one of the two, as the pair solvers
  // choose it (MoreStableAtPressure; R134a_mh's gas at 1.01 Tc and 2 Pc,
  // asked by its (P, h), came back as the liquid at 365.4 K), also for a
  // state the searches found.
  if (searched && kind1 == kCheckP && value1 > LineTopPressure() && kind2 >= kCheckH && kind2 <= kCheckV) {
    const bool gas = st.x == 100 && st.T > Tc();
    Extended TMartinHouState::*const field[] = {&TMartinHouState::h, &TMartinHouState::u, &TMartinHouState::s,
                                                &TMartinHouState::v};
    PreferIfFound([&](const TMartinHouState& found) {
      const bool other = gas ? CompressedLiquidForPair(kind1, value1, kind2, value2)
                             : GasAboveCriticalForPair(kind1, value1, kind2, value2);
      return other && MoreStableAtPressure(st, found, field[kind2 - kCheckH]) && InsideMartinHouRange(st, false) &&
             MartinHouStateHasPair(kind1, value1, kind2, value2);
    });
  }
  // At a temperature above Tc the gas nearest the dilute side is taken
  // where the isotherm's h, u or s comes back to the value at denser
  // volumes too.
  if (st.x == 100 && kind1 == kCheckT && st.T > Tc() && kind2 >= kCheckH && kind2 <= kCheckS) {
    PreferIfFound([&](const TMartinHouState& found) {
      return GasOnIsothermForPair(kind1, value1, kind2, value2) && st.P < found.P * (1 - kPairTolerance) &&
             InsideMartinHouRange(st, true) && MartinHouStateHasPair(kind1, value1, kind2, value2);
    });
  }
  // Of two saturated states of one quality that share h, u, s or v, the
  // one nearer 0.7 Tc, as for every fluid.
  if (kind2 == kCheckX && kind1 >= kCheckH && kind1 <= kCheckV) {
    const Extended middle = 0.7L * Tc();
    PreferIfFound([&](const TMartinHouState& found) {
      return SaturationLineNearerMiddle(kind1, value1, value2, found.T) &&
             std::fabs(st.T - middle) < std::fabs(found.T - middle) - kSameLineTemperature * Tc() &&
             InsideMartinHouRange(st, false) && MartinHouStateHasPair(kind1, value1, kind2, value2);
    });
  }
  // A liquid above its bubble pressure is the compressed liquid's estimate,
  // marked as such, not the saturated liquid its quality 0 would name
  // (R13's (h, s) at 301.84 K and 6871 kPa).
  if (st.x == 0 && st.T <= Tc() && st.P > MartinHouSatPressure(st.T) * (1 + kPairTolerance)) st.x = -100;
  ClearCalcError();
  return 0;
}

}  // namespace voq
