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
  for (auto search : {CompressedLiquidForPair, GasAboveCriticalForPair}) {
    ClearCalcError();
    if (search(kind1, value1, kind2, value2) && MartinHouStateHasPair(kind1, value1, kind2, value2)) return true;
  }
  ClearCalcError();
  PropertiesState.MartinHouState = before;
  return false;
}

}  // namespace voq
