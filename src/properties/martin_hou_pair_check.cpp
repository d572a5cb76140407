// The last word of every Martin-Hou pair solve: the state found, evaluated
// again from its own temperature, pressure and quality, must have the two
// values asked for. The pair solvers follow their phase decisions and start
// values, and near the critical point, where the liquid's fits run steeply
// and the gas's isotherms leave their fitted range, an iteration can stop on
// a jump of its residual and report a state that has other values (Ammonia
// at 0.995 Tc and 1.6 Pc: (P, h) gave a gas at 436 K whose enthalpy is 16 %
// above the one asked for). Where the check fails, two searches with a
// bracket try the states the solvers missed, the compressed liquid below Tc
// and the gas above it at a given volume, and their answers pass the same
// check; what is still left is error 210.
#include <algorithm>
#include <cmath>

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
namespace {

// The request's property kinds.
enum TCheckedKind : int32_t { kCheckT = 1, kCheckP = 2, kCheckH = 3, kCheckU = 4, kCheckS = 5, kCheckV = 6 };

// How far a value may differ from the one asked for. The pair solvers stop
// their secants at a relative step of 1e-5 in T or P, and near Tc, where
// the liquid's energy rises by several Btu/lbm per R, that leaves up to a
// few parts in 1e3 of the value (methane's liquid at 0.995 Tc: 0.17 %); the
// faults this check is for are off by 1 % and more. Energies and entropies
// are measured against R Tc and R, so that a value near the reference state's
// zero is held to the same absolute accuracy as any other.
constexpr Extended kPairTolerance = 1e-3L;

Extended Scale(int32_t kind, Extended value) {
  const Extended r = Field(kMhR) * kMartinHouPvToBtu;
  switch (kind) {
    case kCheckH:
    case kCheckU:
      return std::max(std::fabs(value), r * Tc());
    case kCheckS:
      return std::max(std::fabs(value), r);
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
    default:
      return st.v;
  }
}

// The compressed liquid at T and P: the saturated liquid at T (bubble point)
// lifted to P, as the states from (T, P) are made; at P = Psat(T) the
// saturated liquid itself.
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
    if (st.T < Tc()) {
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

// The first sign change of f scanning from `from` towards `to` in `steps`
// equal steps, closed by regula falsi to a relative width of 1e-12 in T or
// 60 steps; its root, or false when f keeps its sign (or fails).
template <typename F>
bool ScanForRoot(F f, Extended from, Extended to, int steps, Extended& root) {
  TIllinoisLimits limits;
  limits.MaxSteps = 60;
  limits.RelativeWidth = 1e-12L;
  return FirstBracketedRoot(f, from, to, steps, limits, root);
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
    if (!(P > Pc())) return false;
    auto f = [&](Extended t) { return Pick(LiquidAt(t, P), kind2) - value2; };
    if (!ScanForRoot(f, 0.8L * tc, tc, 100, T)) return false;
  } else if (kind1 == kCheckH && kind2 != kCheckU) {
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

// The gas above Tc with the pair's values: at a given volume the enthalpy
// and the energy rise with T, and so do h, u, s and v at a given pressure,
// so the first sign change from Tc up to 4 Tc is the state.
bool GasAboveCriticalForPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  Extended T = 0;
  if (kind1 == kCheckP) {
    const Extended P = value1;
    auto f = [&](Extended t) { return Pick(GasAt(t, MartinHouVaporVolume(P, t)), kind2) - value2; };
    if (!(P > 0) || !ScanForRoot(f, Tc(), 4 * Tc(), 150, T)) return false;
    PropertiesState.MartinHouState = GasAt(T, MartinHouVaporVolume(P, T));
  } else if (kind2 == kCheckV && (kind1 == kCheckH || kind1 == kCheckU)) {
    const Extended v = value2;
    auto f = [&](Extended t) { return Pick(GasAt(t, v), kind1) - value1; };
    if (!ScanForRoot(f, Tc(), 4 * Tc(), 150, T)) return false;
    PropertiesState.MartinHouState = GasAt(T, v);
  } else {
    return false;
  }
  const TMartinHouState& st = PropertiesState.MartinHouState;
  return !Failed() && st.P > 0 && MartinHouVolumeIsRoot(st.P, st.T, st.v);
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

// The lowest temperature the searches below scan to: the fluid's own, or
// 0.3 Tc for a user fluid, whose record says nothing of it.
Extended ScanFloor() {
  const Extended lowest = MartinHouLowestTemperature(PropertiesState.MartinHouFluidNumber);
  return lowest > 0 ? lowest : 0.3L * Tc();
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
  if (kind1 != kCheckP || kind2 < kCheckH || !(value1 > 0) || !(value1 < Pc())) return false;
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

// A state the fluid can have: every value finite, T and P above 0, and a
// gas's volume beyond the co-volume, where the equation of state has no
// pressure of its own (R12 at v = 1e-30 ft3/lbm and P = 1e308 gave T =
// 2.3e290 K). A temperature the search found (not one the pair gives) lies
// at or above the fluid's lowest: below it the liquid's fits run on with
// no liquid behind them, and their energy and entropy come back to values
// of the fluid's own range (R12's saturated-liquid energy at 63.7 K is its
// energy at 121.0 K, Ammonia's two-phase (h, s) of 320 K recurs at 81 K).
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
  // A two-phase search's quality within rounding outside 0 to 1 is the
  // lever rule carried just past a saturated state; one further out names
  // no state (R14's compressed liquid asked by (u, v) gave x = -0.45).
  return !twoPhase || (st.x >= -kPairTolerance && st.x <= 1 + kPairTolerance);
}

TPairState AsPairState(const TMartinHouState& st) { return TPairState{st.T, st.P, st.h, st.u, st.s, st.v, st.x}; }
TMartinHouState AsMartinHouState(const TPairState& st) {
  return TMartinHouState{st.T, st.P, st.h, st.u, st.s, st.v, st.x};
}

}  // namespace
}  // namespace martin_hou_detail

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
  // together, as the secants that found them leave them.
  if (!Agrees(kCheckP, st.P, own.P)) return false;
  return Agrees(kind1, Pick(own, kind1), value1) && Agrees(kind2, Pick(own, kind2), value2);
}

bool MartinHouFindMissedState(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  using namespace martin_hou_detail;
  const TMartinHouState before = PropertiesState.MartinHouState;
  for (auto search : {CompressedLiquidForPair, GasAboveCriticalForPair, LiquidAtPressureForPair, TwoPhaseForPair}) {
    ClearCalcError();
    if (search(kind1, value1, kind2, value2) && MartinHouStateHasPair(kind1, value1, kind2, value2)) return true;
  }
  ClearCalcError();
  PropertiesState.MartinHouState = before;
  return false;
}

int32_t MartinHouQualityPairInRange(int32_t kind1, Extended value1, Extended x) {
  using namespace martin_hou_detail;
  const Extended lowest = MartinHouLowestTemperature(PropertiesState.MartinHouFluidNumber);
  if (!(PropertiesState.MartinHouState.T < lowest * (1 - 1e-9L)) || kind1 < kCheckH || kind1 > kCheckV) return 0;
  // Below the fluid's lowest temperature the saturated-liquid fits run on
  // with no liquid behind them and bring the values of the range back (R12's
  // saturated liquid of 116.9 K by its (h, x) at 79.6 K).
  auto f = [&](Extended t) {
    const Extended p = MartinHouQualityPressure(t, x);
    return (Pick(AsState(TwoPhaseValues(t, x, p)), kind1) - value1) / Scale(kind1, value1);
  };
  ClearCalcError();
  Extended T = 0;
  if (!ScanForRoot(f, lowest, 0.999L * Tc(), 200, T)) {
    ClearCalcError();
    return kMsgPropertyNoConvergence;
  }
  const TMartinHouState before = PropertiesState.MartinHouState;
  TwoPhaseAt(T, x, MartinHouQualityPressure(T, x));
  if (Failed() || !Agrees(kind1, Pick(PropertiesState.MartinHouState, kind1), value1)) {
    PropertiesState.MartinHouState = before;
    ClearCalcError();
    return kMsgPropertyNoConvergence;
  }
  return 0;
}

}  // namespace voq

namespace voq {

int32_t MartinHouVerifiedPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2, bool solved) {
  using namespace martin_hou_detail;
  TMartinHouState& st = PropertiesState.MartinHouState;
  TPairRoad road;
  road.Kind1 = kind1;
  road.Value1 = value1;
  road.Kind2 = kind2;
  road.Value2 = value2;
  road.InRange = [kind1](const TPairState& candidate) {
    return InsideMartinHouRange(AsMartinHouState(candidate), kind1 == kCheckT);
  };
  road.Evaluate = [&](const TPairState& candidate, TPairState& own) {
    const TMartinHouState kept = st;
    st = AsMartinHouState(candidate);
    const bool has = MartinHouStateHasPair(kind1, value1, kind2, value2);
    st = kept;
    own = candidate;
    return has;
  };
  road.Search = [&](TPairState& candidate) {
    const TMartinHouState kept = st;
    const bool found = MartinHouFindMissedState(kind1, value1, kind2, value2);
    candidate = AsPairState(st);
    st = kept;
    return found;
  };
  TPairState candidate = AsPairState(st);
  const int32_t verdict = VerifyPairState(road, solved, candidate);
  if (verdict != 0) return verdict;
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
    const TMartinHouState found = st;
    ClearCalcError();
    if (!(LiquidOfVolumeForPair(kind1, value1, value2) && InsideMartinHouRange(st, false) &&
          MartinHouStateHasPair(kind1, value1, kind2, value2)) ||
        (kind1 == kCheckH && found.x == 100 && !(st.P < found.P))) {
      st = found;
    }
    ClearCalcError();
  }
  // A liquid above its bubble pressure is the compressed liquid's estimate,
  // marked as such, not the saturated liquid its quality 0 would name
  // (R13's (h, s) at 301.84 K and 6871 kPa).
  if (st.x == 0 && st.T <= Tc() && st.P > MartinHouSatPressure(st.T) * (1 + kPairTolerance)) st.x = -100;
  ClearCalcError();
  return 0;
}

}  // namespace voq
