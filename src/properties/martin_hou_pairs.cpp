// Pair solvers with temperature or pressure among the given properties.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_pairs.h"
#include "properties/martin_hou_pairs_internal.h"
#include "properties/martin_hou_solver_types.h"
#include "properties/martin_hou_solver_iteration.h"
#include "properties/pair_verification.h"
#include "properties/properties_state.h"

namespace voq {

using namespace martin_hou_detail;

void MartinHouSetSubstanceHelp(const TMartinHouSolveInputs& in) {
  if (in.SubstanceIndex > 0 && PropertiesState.MartinHouSolverServices.SubstanceHelpContext != nullptr) {
    const int32_t help = PropertiesState.MartinHouSolverServices.SubstanceHelpContext(in.SubstanceIndex);
    if (help > 0) CoreState.MessageHelpContext = help;
  }
}

namespace martin_hou_detail {

void SubcooledEstimate(Extended givenP) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.x = -100;
  st.P = givenP;
  st.h = st.u + givenP * st.v * kMartinHouPvToBtu;
}

void SolveSaturatedLiquid(TMartinHouSolveInputs& in, Extended value, void (*qualitySolver)(TMartinHouSolveInputs&)) {
  const TMartinHouSolveInputs request = in;
  in.First = value;
  in.Second = 0;
  qualitySolver(in);
  in = request;
}

}  // namespace martin_hou_detail

namespace {

// Single-phase state at P and T.
// The volume of the fluid above Tc at P found from the gas side: its
// distance from the co-volume b walked down from where the isotherm lies
// below P (twice the ideal gas's volume or 4 Vc, or further) in steps of 2 %
// to the first volume where the isotherm reaches P,
// and closed by regula falsi there. The volume iteration pulls a
// compressibility below 0.9 Zc back to the gas, and the dense fluid just
// above Tc and above Pc lies below it (R11 at Tc + 2 K and 1.2 Pc): it
// ended on its guess. False when the walk meets a failing evaluation or
// comes within 1e-12 b of the co-volume (or 0).
bool DenseVolumeAboveCritical(Extended T, Extended P, Extended& v) {
  const Extended b = Field(kMhB);
  auto f = [&](Extended w) { return MartinHouPressure(w, T) - P; };
  // From below P on the gas side: a dense fluid's repulsion can hold the
  // pressure above P out beyond the ideal gas's volume. The walk starts no
  // nearer than 4 Vc, where every isotherm is a falling gas: twice the ideal
  // gas's volume at a high pressure can lie inside a spurious loop of the
  // record's isotherm, and a walk from there ends on a root cut off from the
  // gas (R502 at 1.012 Tc and 166 MPa, whose gas-branch root (T, h) finds).
  Extended d = std::max(2 * Field(kMhR) * T / P, 4 * Vc() - b);
  Extended hi = b + d;
  Extended fhi = f(hi);
  for (int32_t k = 0; k < 60 && !Failed() && !(fhi < 0); ++k) {
    d *= 2;
    hi = b + d;
    fhi = f(hi);
  }
  if (Failed() || !(fhi < 0)) return false;
  for (int32_t k = 0; k < 3000 && d > 1e-12L * std::fabs(b); ++k) {
    d /= 1.02L;
    const Extended lo = b + d;
    if (!(lo > 0)) return false;
    const Extended flo = f(lo);
    if (Failed() || !std::isfinite(flo)) return false;
    if (flo >= 0) {
      TIllinoisLimits limits;
      limits.RelativeWidth = 1e-15L;
      const TIllinoisRoot root = IllinoisRoot(f, lo, flo, hi, fhi, limits);
      v = root.X;
      return !root.Failed;
    }
    hi = lo;
    fhi = flo;
  }
  return false;
}

void SinglePhase(Extended T, Extended P) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.T = T;
  st.P = P;
  st.v = MartinHouVaporVolume(P, T);
  if (T > Tc() && P > 0 && !(CoreState.CalcErrorCode <= 0 && MartinHouVolumeIsRoot(P, T, st.v))) {
    const int32_t error = CoreState.CalcErrorCode;
    CoreState.CalcErrorCode = 0;
    Extended v = 0;
    if (DenseVolumeAboveCritical(T, P, v) && MartinHouVolumeIsRoot(P, T, v)) {
      st.v = v;
    } else {
      CoreState.CalcErrorCode = error;
    }
  }
  st.h = MartinHouEnthalpy(T, st.v, P);
  st.s = MartinHouEntropy(st.v, T);
  st.x = 100;
  st.u = MartinHouInternalEnergy();
}

}  // namespace

namespace martin_hou_detail {

bool GasStateAt(Extended T, Extended P, bool wholeIsotherm) {
  const int32_t error = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  SinglePhase(T, P);
  const TMartinHouState& st = PropertiesState.MartinHouState;
  bool gas = !Failed() && std::isfinite(st.v) && std::isfinite(st.h) && std::isfinite(st.s) && st.v > Field(kMhB);
  if (gas && wholeIsotherm) {
    gas = MartinHouVolumeIsRoot(P, T, st.v);
  } else if (gas) {
    gas = std::fabs(MartinHouPressure(st.v, T) - P) <= 2e-4L * P && MartinHouDPdV(st.v, T) < 0;
  }
  CoreState.CalcErrorCode = error;
  return gas;
}

bool GasAboveCriticalWithValue(Extended P, Extended TMartinHouState::*field, Extended value) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended tc = Tc();
  if (!(P > 0) || !std::isfinite(value)) return false;
  // The edge of the gas at P: Tc itself, or where a record's isotherm at Tc
  // does not reach P (Ammonia_mh's tops out at 0.99 Pc), the lowest
  // temperature whose isotherm has a gas root at P, found by steps of
  // 1 % of Tc and halving.
  Extended edge = tc * (1 + 1e-12L);
  if (!GasStateAt(edge, P, true)) {
    Extended below = edge;
    edge = 0;
    for (Extended t = tc * 1.01L; t <= 1.5L * tc; t += 0.01L * tc) {
      if (GasStateAt(t, P, true)) {
        edge = t;
        break;
      }
      below = t;
    }
    if (!(edge > 0)) return false;
    for (int i = 0; i < 40 && edge - below > 1e-10L * tc; ++i) {
      const Extended mid = (below + edge) / 2;
      (GasStateAt(mid, P, true) ? edge : below) = mid;
    }
  }
  // On the grid and in the brackets a root where the isotherm falls; the
  // state answered rests on the gas branch itself.
  bool valid = true;
  auto f = [&](Extended t) {
    valid = GasStateAt(t, P, false);
    return valid ? st.*field - value : Extended{NAN};
  };
  // Far enough up the isobar the gas lies above the value: from half Tc
  // above the edge, beyond where a record's isobars turn.
  Extended hi = edge + 0.5L * tc;
  Extended fhi = f(hi);
  while (!(valid && fhi > 0) && hi < 4 * tc) {
    hi = edge + 2 * (hi - edge);
    fhi = f(hi);
  }
  if (!valid || !(fhi > 0)) return false;
  // h, u, s and v rise with T on the isobar of a fluid, but a record's can
  // fall over a stretch just above Tc (R508B's h at 1.8 Pc up to 1.024 Tc,
  // R404A's v at 1.6 Pc up to 1.023 Tc, R410A's at 1.65 Pc), and its gas
  // branch can stop and start again (R410A's at 1.65 Pc from 1.008 Tc): each
  // state with the value is bracketed between neighbouring states of the
  // gas branch, taken from the top down, and the stable one of them is the
  // answer (MoreStableAtPressure).
  // First a coarse grid, halving the distance from the edge down to
  // 0.001 Tc; where the values on it do not rise all the way up, the fine
  // one, shrinking by 1.25.
  std::array<Extended, 64> grid{};
  std::array<Extended, 64> values{};
  int points = 0;
  bool rising = true;
  for (Extended d = hi - edge; d > 1e-3L * tc && points < 62; d /= 2) {
    grid[points] = edge + d;
    values[points] = points == 0 ? fhi : f(grid[points]);
    if (!valid || (points > 0 && !(values[points] < values[points - 1]))) rising = false;
    ++points;
  }
  if (!rising) {
    points = 0;
    for (Extended d = hi - edge; d > 1e-3L * tc && points < 62; d /= 1.25L) {
      grid[points] = edge + d;
      values[points] = points == 0 ? fhi : f(grid[points]);
      if (!valid) values[points] = NAN;
      ++points;
    }
  }
  // The edge rests on the gas branch (its isotherm there may only just
  // fall at the root).
  grid[points] = edge;
  values[points] = GasStateAt(edge, P, true) ? st.*field - value : Extended{NAN};
  ++points;
  // Where the isobar's value turns (R404A's v at 1.6 Pc has its least value
  // at 1.020 Tc), the two states on either side of the turn can lie within
  // one step of the grid, which then keeps its sign: a point nearer the
  // value than both its neighbours, or the edge nearer than the point above
  // it (R508B's v at 1.57 Pc turns at 1.0008 Tc, below the grid's last
  // point), is followed to the turn itself (golden section), and the turn
  // joins the points, so that each side is bracketed.
  std::array<Extended, 128> at{};
  std::array<Extended, 128> by{};
  int n = 0;
  for (int k = 0; k < points; ++k) {
    at[n] = grid[k];
    by[n++] = values[k];
    if (k == 0) continue;
    const bool atEdge = k + 1 >= points;
    const Extended before = values[k - 1], here = values[k], after = atEdge ? here : values[k + 1];
    if (!(std::fabs(here) < std::fabs(before) && (atEdge || std::fabs(here) < std::fabs(after))) ||
        (here > 0) != (before > 0) || (here > 0) != (after > 0))
      continue;
    // A point off the gas branch counts as far from the value.
    auto off = [&](Extended t) {
      const Extended v = f(t);
      return valid ? v : here > 0 ? Extended{INFINITY} : -Extended{INFINITY};
    };
    const Extended turn = FollowTurn(off, atEdge ? grid[k] : grid[k + 1], grid[k - 1], here > 0 ? 1 : -1, tc);
    const Extended fTurn = f(turn);
    if (valid && (fTurn > 0) != (here > 0)) {
      // In the grid's order, from the top of the isobar down.
      at[n] = turn;
      by[n] = fTurn;
      if (turn > grid[k]) {
        std::swap(at[n], at[n - 1]);
        std::swap(by[n], by[n - 1]);
      }
      ++n;
    }
  }
  Extended b = 0, fb = 0;
  bool haveB = false, found = false;
  TMartinHouState best;
  for (int k = 0; k < n; ++k) {
    const Extended a = at[k];
    const Extended fa = by[k];
    if (std::isnan(fa)) {
      haveB = false;
      continue;
    }
    if (haveB && (fa <= 0) != (fb <= 0)) {
      TIllinoisLimits limits;
      limits.RelativeWidth = 1e-13L;
      const TIllinoisRoot root = IllinoisRoot(f, a, fa, b, fb, limits);
      if (!root.Failed && GasStateAt(root.X, P, true) && (!found || MoreStableAtPressure(st, best, field))) {
        best = st;
        found = true;
      }
    }
    haveB = true;
    b = a;
    fb = fa;
  }
  if (found) st = best;
  return found;
}

}  // namespace martin_hou_detail

namespace {

// Whether the solve just made found a liquid: no error, at or below Tc,
// and denser than the critical point. (A blend's saturated-liquid fit can
// run off within a few thousandths of Tc, R407C's to 17 Vc at Tc; the
// states it gives there would take the gas's values from the gas.)
bool FoundLiquid() {
  return !Failed() && PropertiesState.MartinHouState.T <= Tc() && PropertiesState.MartinHouState.v <= Vc();
}

// Above the critical pressure P names no saturation: a state below Tc is
// the compressed liquid (the saturated liquid at its temperature lifted to
// P, as the states from (T, P) are), one above Tc the gas. Where the
// liquid's and the gas's values of a property overlap, near Tc, the liquid
// is taken, so that every compressed liquid comes back from its own
// properties; a gas state there is still one whose (T, P) gives the values
// asked for. True with the liquid in the state when a saturated liquid
// has the given value (found by the quality solver saturatedLiquid for
// x = 0, FoundLiquid); false, with no error and the request as it was,
// when none has it and the state is the gas.
bool CompressedLiquidAboveCritical(TMartinHouSolveInputs& in, Extended P, Extended value,
                                   void (*saturatedLiquid)(TMartinHouSolveInputs&)) {
  const int32_t help = CoreState.MessageHelpContext;
  SolveSaturatedLiquid(in, value, saturatedLiquid);
  if (FoundLiquid()) {
    SubcooledEstimate(P);
    return true;
  }
  ClearCalcError();
  CoreState.MessageHelpContext = help;
  return false;
}

// A gas found above the critical pressure at or below Tc is no state of
// the fluid: (T, P) there gives the compressed liquid. Its iteration has
// met the liquid's values on the gas's equation, and did not converge.
void RefuseGasBelowCritical(Extended P) {
  if (!Failed() && P > LineTopPressure() && PropertiesState.MartinHouState.T <= Tc())
    CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
}

// The compressed liquid at T lifted to P (as (T, P) makes it), when it is
// denser than the critical point; written into `out`.
bool LiftedLiquidAt(Extended T, Extended P, TMartinHouState& out) {
  out = LiquidAt(T, P);
  return !Failed() && std::isfinite(out.h) && std::isfinite(out.s) && out.v <= Vc();
}

// Every compressed liquid at P with the value, from TCrit down to 0.8 TCrit
// on a grid that crowds towards TCrit (steps growing with the square of the
// distance): there the quality solvers stop short, and a record's liquid
// values turn where its saturated vapour volume meets the peak of its
// isotherm's vapour branch (near 0.995 TCrit for Ammonia_mh) or its liquid
// fit bends. Each change of
// sign is closed by regula falsi (a step of the value is no root); the
// liquid at TCrit itself counts within rounding. Of several the stable one
// (MoreStableAtPressure), true with it in `best`; the error is left as it
// was.
bool StableLiquidAboveCritical(Extended P, Extended TMartinHouState::*field, Extended value, TMartinHouState& best) {
  const int32_t error = CoreState.CalcErrorCode;
  CoreState.CalcErrorCode = 0;
  const Extended tc = Tc(), span = 0.2L * tc;
  const Extended near = 1e-9L * std::max(std::fabs(value), Extended{1});
  TMartinHouState probe;
  bool valid = true;
  auto f = [&](Extended t) {
    valid = LiftedLiquidAt(t, P, probe);
    CoreState.CalcErrorCode = 0;
    return valid ? probe.*field - value : Extended{NAN};
  };
  bool found = false;
  auto consider = [&](const TMartinHouState& liquid) {
    if (!found || MoreStableAtPressure(liquid, best, field)) best = liquid;
    found = true;
  };
  Extended a = tc, fa = f(a);
  if (valid && std::fabs(fa) <= near) consider(probe);
  constexpr int kPoints = 32;
  for (int i = 1; i <= kPoints; ++i) {
    const Extended share = static_cast<Extended>(i) / kPoints;
    const Extended b = tc - span * share * share;
    const Extended fb = f(b);
    if (!std::isnan(fa) && !std::isnan(fb) && (fa > 0) != (fb > 0)) {
      TIllinoisLimits limits;
      limits.RelativeWidth = 1e-13L;
      const TIllinoisRoot root = IllinoisRoot(f, a, fa, b, fb, limits);
      if (!root.Failed && LiftedLiquidAt(root.X, P, probe) &&
          std::fabs(probe.*field - value) <= 1e-6L * std::max(std::fabs(value), Extended{1}))
        consider(probe);
      CoreState.CalcErrorCode = 0;
    }
    a = b;
    fa = fb;
  }
  CoreState.CalcErrorCode = error;
  return found;
}

// Above the critical pressure the gas above Tc (GasAboveCriticalWithValue)
// and the compressed liquid below it (`liquid`, which leaves a liquid in
// the state and true, or false and no error, and StableLiquidAboveCritical)
// are all looked for; where several have the value, the stable one
// (MoreStableAtPressure). True with the state; false, with no error, when
// none has it.
template <typename L>
bool GasOrLiquidAboveCritical(Extended P, Extended TMartinHouState::*field, Extended value, L liquid) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const bool gas = GasAboveCriticalWithValue(P, field, value);
  const TMartinHouState gasState = st;
  bool liquidFound = liquid();
  TMartinHouState scanned;
  if (StableLiquidAboveCritical(P, field, value, scanned) &&
      (!liquidFound || MoreStableAtPressure(scanned, st, field))) {
    st = scanned;
    liquidFound = true;
  }
  if (gas && (!liquidFound || MoreStableAtPressure(gasState, st, field))) st = gasState;
  return gas || liquidFound;
}

}  // namespace

void MartinHouSolveTX(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended T = in.First;
  const Extended x = in.Second;
  st.T = T;
  st.x = x;
  if (x < 0 || x > 1) {
    CoreState.CalcErrorCode = kMsgQualityRange;
    return;
  }
  if (T > Tc()) {
    MartinHouSetSubstanceHelp(in);
    CoreState.CalcErrorCode = kMsgAboveCriticalPoint;
    return;
  }
  const Extended vf = LiquidVolume(T);
  Extended P = MartinHouSatPressure(T);
  if (in.IsBlend) P += x * (MartinHouBlendDewPressure(T) - P);
  st.P = P;
  if (Failed()) return;
  const Extended vg = MartinHouVaporVolume(P, T);
  st.v = vf + x * (vg - vf);
  const Extended lh = MartinHouLatentHeat(P, vf, vg, T);
  st.h = MartinHouEnthalpy(T, vg, P) - (1 - x) * lh;
  st.s = MartinHouEntropy(vg, T) - (1 - x) * lh / T;
  st.u = MartinHouInternalEnergy();
}

namespace {

// A temperature within rounding of Tc is Tc: T_crit comes back through the
// document's units with its last bits moved, and at Tc a state above Pc
// steps from the liquid's estimate to the gas (R11 at Tc and 2.95 Pc: h
// 275 kJ/kg as the liquid, 210 as the gas a unit in the last place above).
Extended AtCriticalWithinRounding(Extended T) { return std::fabs(T - Tc()) <= 1e-12L * Tc() ? Tc() : T; }

}  // namespace

void MartinHouSolveTP(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended T = AtCriticalWithinRounding(in.First);
  in.First = T;
  const Extended P = in.Second;
  st.T = T;
  st.P = P;
  // At Tc itself as below it the liquid lies above the vapour pressure:
  // taking every pressure at Tc for a liquid gave the liquid's estimate at
  // 1,000 kPa, where R22 is a gas (h 204 kJ/kg for 315 either side).
  Extended ps = ErrorResultValue;
  if (T <= Tc()) {
    ps = MartinHouSatPressure(T);
    if (std::fabs(P - ps) < 1e-7L) CoreState.CalcErrorCode = kMsgSaturationPhaseUnknown;
  }
  if (Failed()) return;
  if (P > ps && T <= Tc()) {
    in.Second = 0;
    MartinHouSolveTX(in);
    if (Failed()) return;
    SubcooledEstimate(P);
    return;
  }
  SinglePhase(T, P);
}

void MartinHouSolveTPBlend(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended T = AtCriticalWithinRounding(in.First);
  in.First = T;
  const Extended P = in.Second;
  st.T = T;
  st.P = P;
  const Extended pb = MartinHouSatPressure(T);
  const Extended pd = MartinHouBlendDewPressure(T);
  if (Failed()) return;
  if (P > pb && T <= Tc()) {
    in.Second = 0;
    MartinHouSolveTX(in);
    if (Failed()) return;
    SubcooledEstimate(P);
    return;
  }
  if (pd <= P && P <= pb && T <= Tc()) {
    in.Second = 1 - (P - pd) / (pb - pd);
    MartinHouSolveTX(in);
    return;
  }
  SinglePhase(T, P);
}

namespace {

// Gas from (T, v).
void GasFromTV(Extended T, Extended v) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.x = 100;
  st.P = MartinHouPressure(v, T);
  st.h = MartinHouEnthalpy(T, v, st.P);
  st.s = MartinHouEntropy(v, T);
  st.u = MartinHouInternalEnergy();
}

// Gas from (T, h): secant on v. Below Tc it starts from the saturated
// vapour volume vgStart, since from the critical volume the secant may
// settle on a dense root of the isotherm; above Tc from the critical volume
// stepped up by doubling while the residual falls.
void GasFromTH(Extended T, Extended h, Extended vgStart) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.x = 100;
  Extended v = vgStart > 0 ? vgStart : MartinHouScanDoubling(MartinHouVolumeEnthalpyResidual, h, T, Vc(), 16);
  MartinHouSecantSolve(v, MartinHouVolumeEnthalpyResidual, 1e-5L, h, T);
  st.v = v;
  if (Failed()) return;
  st.P = MartinHouPressure(v, T);
  st.s = MartinHouEntropy(v, T);
  st.u = MartinHouInternalEnergy();
}


// A blend's quality at T estimated from its dew point is refined on the
// blend's two-phase states, whose vapour sits at the pressure of the quality;
// the state's quality and pressure, the vapour volume and the latent heat
// follow it. A negative estimate (liquid) stays at the bubble pressure.
// False when the refinement failed (CalcErrorCode set).
bool RefineBlendQuality(Extended T, Extended value, TwoPhaseProperty property, Extended pb,
                        Extended pv, Extended vf, Extended& x, Extended& vg, Extended& lh) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  // The estimate from the dew point's latent heat can fall below 0 for a
  // state just inside the bubble line, whose vapour sits at the bubble
  // pressure (R404A at 0.72 Tc and x = 0.0008 came back as a compressed
  // liquid at 1.7 times its pressure): the bubble point's own value decides.
  if (x < 0) {
    const TTwoPhaseValues bubble = TwoPhaseValues(T, 0, pb);
    if (Failed()) return false;
    const Extended atBubble = property == TwoPhaseProperty::kEnthalpy ? bubble.h
                              : property == TwoPhaseProperty::kEntropy ? bubble.s
                                                                       : bubble.u;
    if (value >= atBubble) x = 0;
  }
  if (x >= 0) {
    x = SolveQualityAtTemperature(T, x, value, property);
    if (Failed()) return false;
    st.x = x;
  }
  st.P = pb + (x < 0 ? 0 : x) * (pv - pb);
  vg = MartinHouVaporVolume(st.P, T);
  lh = MartinHouLatentHeat(st.P, vf, vg, T);
  return true;
}

// Volume and entropy of the two-phase state of quality x at T; below the
// saturated liquid (x < 0) the state is saturated liquid, marked -100.
void TwoPhaseVolumeEntropy(Extended T, Extended x, Extended vf, Extended vg, Extended lh) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.v = vg - (1 - x) * (vg - vf);
  st.s = MartinHouEntropy(vg, T) - (1 - x) * lh / T;
  if (x < 0) {
    st.x = -100;
    st.v = vf;
    st.s = MartinHouEntropy(vg, T) - lh / T;
  }
}
}  // namespace

void MartinHouSolveTV(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended T = in.First;
  const Extended v = in.Second;
  st.T = T;
  st.v = v;
  if (T > Tc()) {
    GasFromTV(T, v);
    return;
  }
  const Extended pb = MartinHouSatPressure(T);
  const Extended pd = in.IsBlend ? MartinHouBlendDewPressure(T) : pb;
  if (Failed()) return;
  Extended vg = MartinHouVaporVolume(pd, T);
  if (v > vg) {
    GasFromTV(T, v);
    return;
  }
  const Extended vf = LiquidVolume(T);
  Extended x = (v - vf) / (vg - vf);
  if (in.IsBlend && x >= 0) {
    // A blend's vapour volume belongs to the pressure of the quality, not to
    // the dew point: repeat until quality, pressure and volume agree.
    for (int pass = 0; pass < 30; ++pass) {
      const Extended p = pb + x * (pd - pb);
      vg = MartinHouVaporVolume(p, T);
      const Extended next = (v - vf) / (vg - vf);
      const bool done = std::fabs(next - x) < 1e-12L;
      x = next;
      if (done) break;
    }
  }
  st.x = x;
  Extended q = x;
  if (x < 0) {
    st.x = -100;
    q = 0;
  }
  const Extended P = in.IsBlend ? pb + q * (pd - pb) : pb;
  st.P = P;
  if (in.IsBlend) vg = MartinHouVaporVolume(P, T);
  const Extended lh = MartinHouLatentHeat(P, vf, vg, T);
  st.h = MartinHouEnthalpy(T, vg, P) - (1 - q) * lh;
  st.s = MartinHouEntropy(vg, T) - (1 - q) * lh / T;
  st.u = MartinHouInternalEnergy();
}

void MartinHouSolveTH(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended T = in.First;
  const Extended h = in.Second;
  st.T = T;
  st.h = h;
  if (T > Tc()) {
    GasFromTH(T, h, 0);
    return;
  }
  const Extended pb = MartinHouSatPressure(T);
  const Extended pv = in.IsBlend ? MartinHouBlendDewPressure(T) : pb;
  if (Failed()) return;
  Extended vg = MartinHouVaporVolume(pv, T);
  const Extended hg = MartinHouEnthalpy(T, vg, pv);
  if (h > hg) {
    GasFromTH(T, h, vg);
    return;
  }
  const Extended vf = LiquidVolume(T);
  st.P = pv;
  Extended lh = MartinHouLatentHeat(pv, vf, vg, T);
  Extended x = 1 - (hg - h) / lh;
  st.x = x;
  if (in.IsBlend && !RefineBlendQuality(T, h, TwoPhaseProperty::kEnthalpy, pb, pv, vf, x, vg, lh)) return;
  TwoPhaseVolumeEntropy(T, x, vf, vg, lh);
  st.u = MartinHouInternalEnergy();
}

void MartinHouSolveTS(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended T = in.First;
  const Extended s = in.Second;
  st.T = T;
  st.s = s;
  const Extended pb = MartinHouSatPressure(T);
  const Extended pv = in.IsBlend ? MartinHouBlendDewPressure(T) : pb;
  if (Failed()) return;
  Extended vg = MartinHouVaporVolume(pv, T);
  const Extended sg = MartinHouEntropy(vg, T);
  if (s > sg || T > Tc()) {
    st.x = 100;
    // Below Tc the gas lies beyond the saturated vapour volume; scanning
    // from twice the liquid volume may stop on a dense root.
    const Extended vStart = T > Tc() ? 2 * LiquidVolume(T) : vg;
    Extended v = MartinHouScanDoubling(MartinHouVolumeEntropyResidual, s, T, vStart, 16);
    MartinHouSecantSolve(v, MartinHouVolumeEntropyResidual, 1e-5L, s, T);
    st.v = v;
    if (Failed()) return;
    st.P = MartinHouPressure(v, T);
    st.h = MartinHouEnthalpy(T, v, st.P);
  } else {
    const Extended vf = LiquidVolume(T);
    st.P = pv;
    Extended lh = MartinHouLatentHeat(pv, vf, vg, T);
    Extended x = 1 - (sg - s) / (lh / T);
    st.x = x;
    if (in.IsBlend && !RefineBlendQuality(T, s, TwoPhaseProperty::kEntropy, pb, pv, vf, x, vg, lh)) return;
    st.v = vg - (1 - x) * (vg - vf);
    st.h = MartinHouEnthalpy(T, vg, st.P) - (1 - x) * lh;
    if (x < 0) {
      st.x = -100;
      st.v = vf;
      st.h = MartinHouEnthalpy(T, vg, st.P) - lh;
    }
  }
  st.u = MartinHouInternalEnergy();
}

void MartinHouSolveTU(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended T = in.First;
  const Extended u = in.Second;
  st.T = T;
  st.u = u;
  st.P = MartinHouSatPressure(T);
  if (Failed()) return;
  const Extended pb = st.P;
  const Extended pv = in.IsBlend ? MartinHouBlendDewPressure(T) : pb;
  if (Failed()) return;
  Extended vg = MartinHouVaporVolume(pv, T);
  const Extended hg = MartinHouEnthalpy(T, vg, pv);
  const Extended ug = hg - pv * vg * kMartinHouPvToBtu;
  if (u > ug || T > Tc()) {
    // Gas: secant on the state's pressure from just below the saturation
    // (dew) pressure: right at it the first probe would land on the liquid
    // side of the volume function and the slope would be meaningless.
    st.x = 100;
    st.P = 0.95L * pv;
    MartinHouSecantSolve(st.P, MartinHouStatePressureEnergyResidual, 1e-5L, u, T);
    if (Failed()) return;
    st.h = st.P * st.v * kMartinHouPvToBtu + u;
    st.s = MartinHouEntropy(st.v, T);
    st.v = MartinHouVaporVolume(st.P, T);
    return;
  }
  const Extended vf = LiquidVolume(T);
  st.P = pv;
  Extended lh = MartinHouLatentHeat(pv, vf, vg, T);
  const Extended ufg = lh - (vg - vf) * pv * kMartinHouPvToBtu;
  Extended x = 1 - (ug - u) / ufg;
  st.x = x;
  if (in.IsBlend && !RefineBlendQuality(T, u, TwoPhaseProperty::kEnergy, pb, pv, vf, x, vg, lh)) return;
  TwoPhaseVolumeEntropy(T, x, vf, vg, lh);
  st.h = st.P * st.v * kMartinHouPvToBtu + u;
}

void MartinHouSolvePX(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended P = in.First;
  const Extended x = in.Second;
  st.P = P;
  st.x = x;
  if (x < 0 || x > 1) {
    CoreState.CalcErrorCode = kMsgQualityRange;
    return;
  }
  // The saturation line of a record can end a little above Pc (its vapour
  // pressure fit at Tc: Ammonia_mh's 1.0007 Pc, R13's 1.00025): up to the
  // pressure of the quality at Tc the state is on the line.
  if (P > Pc() && P > MartinHouQualityPressure(Tc(), x)) {
    MartinHouSetSubstanceHelp(in);
    CoreState.CalcErrorCode = kMsgAboveCriticalPoint;
    return;
  }
  Extended tb = 0;
  Extended td = 0;
  MartinHouSatTemperatures(P, in.IsBlend, tb, td);
  if (Failed()) return;
  if (in.IsBlend && td != tb) {
    // A blend's two-phase state of quality x has its vapour at
    // Pb(T) + x (Pd(T) - Pb(T)), the pressure (T, x) gives it: the
    // temperature is the one whose pressure that is, between the bubble and
    // the dew point (a temperature straight between them left R407C's
    // (T, x) 0.8 % off the pressure asked for).
    // The bracket reaches 0.05 R past each end: the bubble and dew
    // temperatures are found to a relative step of 1e-5.
    auto f = [&](Extended t) { return MartinHouQualityPressure(t, x) - P; };
    const Extended a = std::min(tb, td) - 0.05L, b = std::max(tb, td) + 0.05L;
    const Extended fa = f(a), fb = f(b);
    TIllinoisLimits limits;
    limits.RelativeWidth = 1e-15L;
    const bool bracketed = !Failed() && (fa > 0) != (fb > 0);
    const TIllinoisRoot root = bracketed ? IllinoisRoot(f, a, fa, b, fb, limits) : TIllinoisRoot{0, 0, true};
    if (Failed() || root.Failed) {
      if (!Failed()) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
      return;
    }
    TwoPhaseAt(root.X, x, P);
    return;
  }
  const Extended T = tb + x * (td - tb);
  st.T = T;
  const Extended vf = LiquidVolume(tb);
  const Extended vg = MartinHouVaporVolume(P, T);
  st.v = vg - (1 - x) * (vg - vf);
  const Extended lh = MartinHouLatentHeat(P, vf, vg, T);
  st.h = MartinHouEnthalpy(T, vg, P) - (1 - x) * lh;
  st.s = MartinHouEntropy(vg, T) - (1 - x) * lh / T;
  st.u = MartinHouInternalEnergy();
}

namespace {

// Gas from (P, v): Newton on T with the analytic dP/dT, from Tc + 10 R.
void GasFromPV(Extended P, Extended v, bool isBlend) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.x = 100;
  Extended T = Tc() + 10;
  Extended previous = 9999;
  const Extended tolerance = isBlend ? 1e-4L : 1e-5L;
  // No step has been taken before the first iteration: a first residual
  // above the start's 9999 psia then backs off nothing.
  Extended step = 0;
  int n = 0;
  for (;;) {
    Extended r = MartinHouPressure(v, T) - P;
    for (int k = 0; k < 10 && std::fabs(r) > std::fabs(previous) && step != 0; ++k) {
      T -= step / 1.7L;
      r = MartinHouPressure(v, T) - P;
    }
    ++n;
    CheckUserAbort();
    const Extended tNew = T - r / MartinHouDPdT(v, T);
    st.T = tNew;
    step = tNew - T;
    T = tNew;
    previous = r;
    if (std::fabs(step) < tolerance || n > 50 || CoreState.AbortRequested || Failed()) break;
  }
  if (Failed()) return;
  if (n > 50 || !std::isfinite(T)) {
    CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
    return;
  }
  // A step below the tolerance still leaves T up to 1e-5 R from the root,
  // and the saturated vapour asked by its (P, v) then comes back as a gas
  // inside the dome (R14 at 95.57 K: 3.6e-5 R below its dew temperature).
  // Newton's steps converge fast from there: a few more while the
  // residual falls.
  Extended r = MartinHouPressure(v, T) - P;
  for (int k = 0; k < 4 && !Failed() && r != 0; ++k) {
    const Extended tNew = T - r / MartinHouDPdT(v, T);
    const Extended rNew = MartinHouPressure(v, tNew) - P;
    if (!std::isfinite(tNew) || !(std::fabs(rNew) < std::fabs(r))) break;
    T = tNew;
    r = rNew;
  }
  if (Failed()) return;
  st.T = T;
  st.h = MartinHouEnthalpy(T, v, P);
  st.s = MartinHouEntropy(v, T);
  st.u = MartinHouInternalEnergy();
}

}  // namespace

void MartinHouSolvePV(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended P = in.First;
  const Extended v = in.Second;
  st.P = P;
  st.v = v;
  if (P > LineTopPressure()) {
    // The saturated liquid's volume stays below Vc.
    if (GasOrLiquidAboveCritical(P, &TMartinHouState::v, v, [&] {
          return v <= Vc() && CompressedLiquidAboveCritical(in, P, v, MartinHouSolveVX);
        }))
      return;
    st.P = P;
    st.v = v;
    GasFromPV(P, v, in.IsBlend);
    RefuseGasBelowCritical(P);
    return;
  }
  Extended tb = 0;
  Extended td = 0;
  MartinHouSatTemperatures(P, in.IsBlend, tb, td);
  if (Failed()) return;
  Extended vg = MartinHouVaporVolume(P, td);
  if (v > vg) {
    GasFromPV(P, v, in.IsBlend);
    return;
  }
  const Extended vf = LiquidVolume(tb);
  const Extended x = (v - vf) / (vg - vf);
  if (x >= 0 && vf <= vg) {
    if (in.IsBlend) {
      // The blend's two-phase states at P: temperature and quality together.
      SolveTwoPhaseAtPressure(P, tb, td, v, TwoPhaseProperty::kVolume);
      return;
    }
    st.x = x;
    const Extended T = tb + x * (td - tb);
    st.T = T;
    const Extended lh = MartinHouLatentHeat(P, vf, vg, T);
    st.h = MartinHouEnthalpy(T, vg, P) - (1 - x) * lh;
    st.s = MartinHouEntropy(vg, T) - (1 - x) * lh / T;
    st.u = MartinHouInternalEnergy();
    return;
  }
  const Extended p0 = P;
  in.First = v;
  in.Second = 0;
  MartinHouSolveVX(in);
  if (Failed()) return;
  if (p0 > st.P) SubcooledEstimate(p0);
}

namespace {

// Gas from (P, h): secant on the state's T from where it stands.
void GasFromPH(Extended P, Extended h) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.x = 100;
  MartinHouSecantSolve(st.T, MartinHouPressureEnthalpyResidual, 1e-5L, h, P);
  if (Failed()) return;
  st.v = MartinHouVaporVolume(P, st.T);
  st.s = MartinHouEntropy(st.v, st.T);
  st.u = MartinHouInternalEnergy();
}

// The compressed liquid of enthalpy h0 at P0: the saturated liquid whose
// enthalpy, lifted by (P0 - Psat) vf to the given pressure, is h0.
void CompressedLiquidFromPH(TMartinHouSolveInputs& in, Extended p0, Extended h0) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  in.First = h0;
  in.Second = 0;
  MartinHouSolveHX(in);
  if (Failed()) return;
  Extended vf = LiquidVolume(st.T);
  // The correction depends on the saturation state it leads to: repeated
  // until the temperature settles (two passes suffice unless the liquid is
  // far from saturation, as near the critical point).
  for (int pass = 0; pass < 20; ++pass) {
    const Extended tPrevious = st.T;
    in.First = h0 - (p0 - st.P) * vf * kMartinHouPvToBtu;
    in.Second = 0;
    MartinHouSolveHX(in);
    if (Failed()) return;
    vf = LiquidVolume(st.T);
    if (std::fabs(st.T - tPrevious) < 1e-9L * st.T) break;
  }
  st.x = -100;
  st.h = h0;
  st.P = p0;
  st.v = vf;
}

// (P, h) above the critical pressure: the gas above Tc, else the compressed
// liquid whose enthalpy, lifted to P, is h (GasOrLiquidAboveCritical),
// else the gas iteration from Tc + 10 R as the other gas iterations above Pc
// start.
void PressureEnthalpyAboveCritical(TMartinHouSolveInputs& in, Extended P, Extended h) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const bool found = GasOrLiquidAboveCritical(P, &TMartinHouState::h, h, [&] {
    const TMartinHouSolveInputs request = in;
    const int32_t help = CoreState.MessageHelpContext;
    CompressedLiquidFromPH(in, P, h);
    in = request;
    if (FoundLiquid()) return true;
    ClearCalcError();
    CoreState.MessageHelpContext = help;
    return false;
  });
  if (found) return;
  st.P = P;
  st.h = h;
  st.T = Tc() + 10;
  GasFromPH(P, h);
  RefuseGasBelowCritical(P);
}

// What both (P, h) paths do first: the state's given values, the refusal
// of a negative pressure, and the bubble and dew temperatures at P. False
// also when the state is settled above the critical pressure, where P has
// no saturation temperatures.
bool BeginPressureEnthalpy(TMartinHouSolveInputs& in, Extended& tb, Extended& td) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.P = in.First;
  if (in.First < 0) {
    CoreState.CalcErrorCode = kMsgPressureBelowZero;
    return false;
  }
  st.h = in.Second;
  if (in.First > LineTopPressure()) {
    PressureEnthalpyAboveCritical(in, in.First, in.Second);
    return false;
  }
  MartinHouSatTemperatures(in.First, in.IsBlend, tb, td);
  return !Failed();
}

}  // namespace

void MartinHouSolvePH(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended P = in.First;
  const Extended h = in.Second;
  Extended tb = 0;
  Extended td = 0;
  if (!BeginPressureEnthalpy(in, tb, td)) return;
  const Extended vg = MartinHouVaporVolume(P, tb);
  const Extended hg = MartinHouEnthalpy(tb, vg, P);
  if (h > hg) {
    st.T = tb;
    GasFromPH(P, h);
    return;
  }
  const Extended T = tb > Tc() ? 0.99L * Tc() : tb;
  st.T = T;
  const Extended ps = MartinHouSatPressure(T);
  if (Failed()) return;
  const Extended vf = LiquidVolume(T);
  const Extended lh = MartinHouLatentHeat(ps, vf, vg, T);
  const Extended x = 1 - (hg - h) / lh;
  st.x = x;
  st.v = vf + x * (vg - vf);
  st.s = MartinHouEntropy(vg, T) - (1 - x) * lh / T;
  if (x >= 0) {
    st.u = MartinHouInternalEnergy();
    return;
  }
  CompressedLiquidFromPH(in, P, h);
}

void MartinHouSolvePHBlend(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended P = in.First;
  const Extended h = in.Second;
  Extended tb = 0;
  Extended td = 0;
  if (!BeginPressureEnthalpy(in, tb, td)) return;
  Extended vg = MartinHouVaporVolume(P, td);
  const Extended hg = MartinHouEnthalpy(td, vg, P);
  if (h > hg) {
    st.T = td;
    GasFromPH(P, h);
    return;
  }
  Extended x = 1;
  for (int pass = 0; pass < 3; ++pass) {
    if (x < 0) x = 0;
    Extended T = tb + x * (td - tb);
    if (T > Tc()) T = 0.99L * Tc();
    st.T = T;
    vg = MartinHouVaporVolume(P, T);
    if (Failed()) return;
    const Extended vf = LiquidVolume(T);
    const Extended lh = MartinHouLatentHeat(P, vf, vg, T);
    x = 1 - (hg - h) / lh;
    st.x = x;
    st.v = vf + x * (vg - vf);
    st.s = MartinHouEntropy(vg, T) - (1 - x) * lh / T;
  }
  if (x >= 0) {
    // The estimate interpolates T linearly between bubble and dew point;
    // the blend's own two-phase states at P fix T and x together.
    if (td <= Tc()) SolveTwoPhaseAtPressure(P, tb, td, h, TwoPhaseProperty::kEnthalpy);
    if (!Failed()) st.u = MartinHouInternalEnergy();
    return;
  }
  CompressedLiquidFromPH(in, P, h);
}

namespace {

// Gas from (P, s): secant on the state's T from Tc + 10 R.
void GasFromPS(Extended P, Extended s) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  st.P = P;
  st.s = s;
  st.x = 100;
  st.T = Tc() + 10;
  MartinHouSecantSolve(st.T, MartinHouPressureEntropyResidual, 1e-5L, s, P);
  if (Failed()) return;
  st.v = MartinHouVaporVolume(P, st.T);
  st.h = MartinHouEnthalpy(st.T, st.v, P);
  st.u = MartinHouInternalEnergy();
}

}  // namespace

void MartinHouSolvePS(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended P = in.First;
  const Extended s = in.Second;
  st.P = P;
  if (P < 0) {
    CoreState.CalcErrorCode = kMsgPressureBelowZero;
    return;
  }
  st.s = s;
  if (P > LineTopPressure()) {
    if (GasOrLiquidAboveCritical(P, &TMartinHouState::s, s,
                             [&] { return CompressedLiquidAboveCritical(in, P, s, MartinHouSolveSX); }))
      return;
    GasFromPS(P, s);
    RefuseGasBelowCritical(P);
    return;
  }
  Extended tb = 0;
  Extended td = 0;
  MartinHouSatTemperatures(P, in.IsBlend, tb, td);
  const Extended vg = MartinHouVaporVolume(P, td);
  const Extended sg = MartinHouEntropy(vg, td);
  if (s > sg) {
    ClearCalcError();
    GasFromPS(P, s);
    return;
  }
  if (Failed()) return;
  st.T = tb;
  const Extended vf = LiquidVolume(tb);
  const Extended lh = MartinHouLatentHeat(P, vf, vg, tb);
  const Extended x = 1 - (sg - s) / (lh / tb);
  st.x = x;
  st.v = vf + x * (vg - vf);
  st.T = tb + x * (td - tb);
  st.h = MartinHouEnthalpy(st.T, vg, P) - (1 - x) * lh;
  if (x >= 0 && vf <= vg) {
    if (in.IsBlend) SolveTwoPhaseAtPressure(P, tb, td, s, TwoPhaseProperty::kEntropy);
    if (!Failed()) st.u = MartinHouInternalEnergy();
    return;
  }
  const Extended p0 = P;
  in.First = s;
  in.Second = 0;
  MartinHouSolveSX(in);
  if (Failed()) return;
  // The incompressible liquid has the volume of the saturated liquid it was
  // found from.
  st.x = -100;
  st.v = LiquidVolume(st.T);
  st.P = p0;
  st.h = p0 * st.v * kMartinHouPvToBtu + st.u;
}

void MartinHouSolvePU(TMartinHouSolveInputs& in) {
  TMartinHouState& st = PropertiesState.MartinHouState;
  const Extended p0 = in.First;
  const Extended u = in.Second;
  st.P = p0;
  st.u = u;
  // At PCrit itself there is no saturation temperature, unless the line
  // runs on above it.
  const Extended top = LineTopPressure();
  const bool aboveLine = top > Pc() ? p0 > top : p0 >= top;
  TMartinHouState compressed;
  bool liquidFound = false;
  if (aboveLine) {
    auto liquid = [&] { return CompressedLiquidAboveCritical(in, p0, u, MartinHouSolveUX); };
    if (p0 > top ? GasOrLiquidAboveCritical(p0, &TMartinHouState::u, u, liquid) : liquid()) return;
  } else {
    in.First = u;
    in.Second = 0;
    MartinHouSolveUX(in);
    if (p0 > st.P && !Failed()) {
      SubcooledEstimate(p0);
      compressed = st;
      liquidFound = true;
    }
  }
  ClearCalcError();
  // Inside the dome (between the saturated liquid and vapour at P) the state
  // is two-phase; the energy iteration below knows only liquid and vapour.
  // A liquid found above has an energy below the saturated liquid's at P,
  // unless its fit turns near Tc (Ammonia_mh's liquid at 0.99987 Tc has the
  // energy of its state of quality 0.19 on the line at TCrit): of the two
  // the stable one, of greater entropy.
  if (!aboveLine) {
    auto keepLiquid = [&] {
      if (!liquidFound) return false;
      ClearCalcError();
      st = compressed;
      return true;
    };
    Extended tb = 0;
    Extended td = 0;
    MartinHouSatTemperatures(p0, in.IsBlend, tb, td);
    if (Failed()) {
      keepLiquid();
      return;
    }
    // At the top of a line that ends above PCrit the secant lands within
    // rounding of TCrit, on either side.
    if (td > Tc() && td <= Tc() * (1 + 1e-12L)) td = tb = Tc();
    if (td <= Tc()) {
      const Extended uf = TwoPhaseEnergyAt(tb, 0, p0);
      const Extended ug = TwoPhaseEnergyAt(td, 1, p0);
      if (!Failed() && uf <= u && u <= ug) {
        if (in.IsBlend) {
          SolveTwoPhaseAtPressure(p0, tb, td, u, TwoPhaseProperty::kEnergy);
        } else {
          TwoPhaseAt(tb, (u - uf) / (ug - uf), p0);
        }
        if (Failed() || compressed.s > st.s) keepLiquid();
        return;
      }
      if (Failed() && !keepLiquid()) return;
    }
    if (keepLiquid()) return;
  }
  st.P = p0;
  Extended T = 0;
  if (aboveLine) {
    T = Tc();
  } else {
    Extended tb = 0;
    MartinHouSatTemperatures(p0, in.IsBlend, tb, T);
    if (Failed()) return;
  }
  st.T = T + 1;
  MartinHouSecantSolve(st.T, MartinHouStateEnergyResidual, 1e-5L, u, p0);
  if (Failed()) return;
  // The vapour (or supercritical) state found is marked as the other
  // superheated results are.
  st.h = p0 * st.v * kMartinHouPvToBtu + u;
  st.s = MartinHouEntropy(st.v, st.T);
  st.v = MartinHouVaporVolume(p0, st.T);
  st.x = 100;
  RefuseGasBelowCritical(p0);
}

}  // namespace voq
