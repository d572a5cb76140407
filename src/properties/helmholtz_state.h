#pragma once
// The state solver of the high-accuracy fluids: every state property goes
// through SolveEosState, which checks the argument kinds, reuses the last
// solved state, converts to internal units and the formulation's reference
// state, checks the ranges, runs the pair solver and files the state in
// EosStateCache in the document's units. Also the saturation machinery
// built on each fluid's ancillary equations and the state at given
// temperature and density.
#include <array>
#include <cstdint>

#include "core/extended.h"
#include "properties/helmholtz_eos.h"
#include "properties/properties_state.h"

namespace voq {

// Reuse states for the lifetime of one property call.
class TEosStateReuseScope {
 public:
  TEosStateReuseScope() : saved_(PropertiesState.EosStateReuse) { PropertiesState.EosStateReuse = true; }
  ~TEosStateReuseScope() { PropertiesState.EosStateReuse = saved_; }
  TEosStateReuseScope(const TEosStateReuseScope&) = delete;
  TEosStateReuseScope& operator=(const TEosStateReuseScope&) = delete;

 private:
  bool saved_;
};

// The first ten entries 0: forget the last state (compiled equations
// cleared, unit system changed); the kept states go too.
void ClearEosStateCache();
// Forget the kept states only (a fluid's reference offsets recomputed).
void ClearKeptEosStates();
// Engine reset.
void ResetHelmholtzState();

// argCount and the kinds as the call gave them; wanted is the slot's kind
// (1 T .. 7 x). Errors 201/28, 202, 203 (nothing else happens, also during
// the compiler's trial call), 137, 140, 211, 205 and the pair solvers'.
void SolveEosState(TGeneralEosSubstance& object, int32_t argCount, int32_t wanted, int32_t kind1, int32_t kind2,
                   Extended value1, Extended value2);
// Internal units. Errors 137 (T outside TMin..TMax), 140 (P outside
// 1e-6..PMax kPa), 211 (x outside 0..1).
void CheckEosRange(TGeneralEosSubstance& object, int32_t kind, Extended value);
// The row's enthalpy offset for kinds 3 and 4, its entropy offset for 5.
Extended AddReferenceOffset(const TGeneralEosSubstance& object, int32_t kind, Extended value);
Extended SubtractReferenceOffset(const TGeneralEosSubstance& object, int32_t kind, Extended value);
// |a - b| < 1e-9
bool NearlyEqual(Extended a, Extended b);

// ---- Saturation and the state at (tau, delta); internal units ----

// A saturated density refined by a secant search on the density until the
// equation's pressure meets SatPressure(T, X) within 0.001 kPa; without
// convergence in 15 steps the start density.
Extended RefineSatDensity(TGeneralEosSubstance& object, Extended T, Extended start, Extended X);
// The equation's own phase equilibrium at T below TCrit: the liquid and
// vapour densities (kg/m3) of equal pressure and equal Gibbs energy, and
// that pressure (kPa). ok false where Newton's method does not settle with
// the liquid denser than critical and the vapour lighter.
struct TPhaseEquilibrium {
  Extended rhoL = 0, rhoV = 0, P = 0;
  bool ok = false;
};
TPhaseEquilibrium EquationPhaseEquilibrium(TGeneralEosSubstance& object, Extended T);
// True where RefineSatDensity gives the equation's own coexisting density,
// whatever its start: from kEquilibriumFull for a pure fluid whose
// saturation is ancillary.
bool SaturatedDensitiesFromEquilibrium(const TGeneralEosSubstance& object, Extended T);
// True where SaturationPressure is weighed with the equation's own, or is
// it: from kEquilibriumFrom for a pure fluid whose saturation is ancillary.
// A saturated density read from an ancillary there is refined at that
// pressure (RefineSatDensity), so that the pressure and the densities are
// of one saturation.
bool SaturationPressureWeighed(const TGeneralEosSubstance& object, Extended T);
// The equation's own critical point: the temperature (K) below which its
// isotherms have a loop, and the reduced density of the flat point there.
// For a few fluids it lies below TCrit (hydrogen's at 0.9926 TCrit).
TEquationCriticalMemo EquationCriticalPoint(TGeneralEosSubstance& object);
// True where the equation's critical point is TCrit to the search's
// resolution (1e-9 TCrit): its two phases reach TCrit.
bool HasTwoPhasesUpToTCrit(TGeneralEosSubstance& object);
// The top of the saturation line of a fluid whose saturation near TCrit is
// its equation's own: 1e-9 below TCrit or the equation's own critical
// temperature below it, or, where the phase equilibrium ends before that
// (Newton's method no longer settles on a loop that flat: R123's 1e-9
// below its critical temperature, RC318's 5e-6 TCrit below it), the last
// temperature with one, to 1e-12 of it.
Extended SaturationLineTop(TGeneralEosSubstance& object);
// True where a state at T may lie inside the two-phase region: below TCrit,
// and for a fluid whose saturation near TCrit is its equation's own, below
// the equation's critical temperature (TCrit where HasTwoPhasesUpToTCrit).
// Above it every state is one phase
// and reads no saturated density.
bool InTwoPhaseRange(TGeneralEosSubstance& object, Extended T);
// Where the vapour pressure of a pure fluid whose saturation is ancillary
// begins to be weighed with its equation's own, and where it is the
// equation's own alone, as fractions of TCrit. From kEquilibriumFull the
// saturated phases are in equilibrium with each other (equal Gibbs
// energies) and the vapour pressure's slope is the Clapeyron equation's;
// over the weighed stretch below it the slope carries the change of the
// weight times the gap between the two pressures.
inline constexpr Extended kEquilibriumFrom = 0.90L, kEquilibriumFull = 0.95L;
// The equation's share of the vapour pressure at T/TCrit = reduced: 0 up
// to kEquilibriumFrom, 1 from kEquilibriumFull, and between them the
// smooth step w = t^2 (3 - 2 t), t the place in the stretch. Its slope,
// 6 t (1 - t), is 0 at both ends, so that the vapour pressure's slope
// dP/dT = (1 - w) dP_anc/dT + w dP_eq/dT + (P_eq - P_anc) dw/dT goes on
// without a step into the ancillary's below and the equation's above (a
// weight linear in T stepped it by the gap over the stretch: 5-6 % for
// hydrogen, 4 % for helium, 3 % for methanol).
inline Extended EquilibriumWeight(Extended reduced) {
  const Extended t = (reduced - kEquilibriumFrom) / (kEquilibriumFull - kEquilibriumFrom);
  if (!(t > 0)) return 0;
  if (!(t < 1)) return 1;
  return t * t * (3 - 2 * t);
}
// The vapour pressure the saturated states of a pure fluid stand on, kPa.
// Up to kEquilibriumFrom the ancillary SatPressure(T, X). Nearer TCrit an
// ancillary fitted apart from the equation misses the flat, narrow loop of
// its isotherms, and the saturated densities refined at it leave their
// branches: from kEquilibriumFull the pressure is the equation's own phase
// equilibrium, whose roots are the coexisting densities; between, the two
// are weighed by EquilibriumWeight, so that the pressure, its slope and the
// densities go on without a step. Where the equation has no phase equilibrium at T (its own
// critical temperature lies below TCrit) the ancillary stands, and the
// saturated densities give error 142 naming the side asked for. Fluids
// with their own saturation, and mixtures, keep SatPressure.
Extended SaturationPressure(TGeneralEosSubstance& object, Extended T, Extended X);
// Near TCrit the weighed vapour pressure lies within this fraction of the
// ancillary's, for every fluid (2.1 % at most: hydrogen at 0.992 TCrit).
inline constexpr Extended kEquilibriumSpread = 0.05L;
// The volume (m3/kg) of the saturated end X (0 liquid, 1 vapour) at T (K)
// below TCrit as its own phase sees it: the equation's root at the end's
// pressure SaturationPressure(T, X) on the end's side, found from the
// saturated density, which is that root to its refinement's tolerance
// where it is refined; the saturated density's own volume where no root is
// found near it. Kept in the object (SatEndDensityMemo).
Extended SaturatedEndVolume(TGeneralEosSubstance& object, Extended T, Extended X);
// SaturationPressure as a state at pressure P needs it: what it is compared
// with P for. Where P lies beyond the spread from the ancillary (and
// beyond the 1e-4 + 0.1 kPa within which a state counts as on the line),
// the ancillary stands in for it, as it lies on the same side of P and as
// far from the line: no phase equilibrium is solved for a state it cannot
// change.
Extended SaturationPressureAt(TGeneralEosSubstance& object, Extended T, Extended X, Extended P);
// The shared SatTemperature: secant search from 0.7 TCrit.
Extended SharedSatTemperature(TGeneralEosSubstance& object, Extended P, Extended X);

struct TEosPoint {
  Extended T = 0, P = 0, v = 0, u = 0, h = 0, s = 0;
};
// The full state at tau and delta; inside the saturation dome (by the
// saturated volumes at T < TCrit) the two-phase mixture. No quality.
TEosPoint StateFromTauDelta(TGeneralEosSubstance& object, Extended tau, Extended delta);
// StateFromTauDelta in two halves. PointPhase reads everything of the
// saturation the state depends on (the saturated densities and vapour
// pressures, with the errors they raise), and gives T and v; PointOfPhase
// then evaluates the equation's energies, which read no saturation and
// raise no error. A solver that needs only a point's T and v, or its
// energies only on one road, takes the first half alone and the second
// where it needs it: the same state, the same errors, one evaluation less.
struct TEosPointPhase {
  static constexpr int32_t kSinglePhase = 0, kSaturated = 1, kTwoPhase = 2;
  int32_t kind = kSinglePhase;
  Extended T = 0, v = 0;
  // Saturated: the saturation pressure of its side. Two-phase: the
  // pressure at x, the saturated volumes and the bubble and dew pressures
  // (a pure fluid's both P).
  Extended P = 0, x = 0, vl = 0, vv = 0, pBubble = 0, pDew = 0;
};
TEosPointPhase PointPhase(TGeneralEosSubstance& object, Extended tau, Extended delta);
TEosPoint PointOfPhase(TGeneralEosSubstance& object, Extended tau, Extended delta, const TEosPointPhase& phase);
// StateFromTauDelta of a point a solver found at the pressure P (to its
// tolerance), pSat being SatPressure(T, 1) at its temperature (any value
// at or above TCrit). A pure fluid's point whose P lies off pSat by more
// than 1e-4 of it plus 0.1 kPa is single-phase as StateFromTauDelta finds
// it, without the saturated densities that the phase test there refines:
// on either branch of an isotherm the pressure rises with the density, the
// refined saturated densities meet pSat to 0.001 kPa, and the volume test
// of 1e-9 is a few thousandths of a kPa for any liquid's compressibility.
// Nearer to pSat, and for a mixture (TwoPhaseDewPressure), whose two-phase
// pressures span a range, the phase test of StateFromTauDelta.
TEosPoint StateFromTauDeltaAtPressure(TGeneralEosSubstance& object, Extended tau, Extended delta, Extended P,
                                      Extended pSat);

// ---- Pair solvers (internal units, per unit mass, offsets applied) ----

struct TEosWorkState {
  Extended T = 0, P = 0, v = 0, u = 0, h = 0, s = 0, x = 0;
  // The saturated liquid and vapour at exactly saturatedAt (0: none), as
  // the solver that found this state evaluated them on its way there
  // without an error: the check evaluates a two-phase state again from the
  // saturated states of its T, and reads these when saturatedAt is T
  // rather than evaluating the same two states a second time. They belong
  // to this one solve and never reach the next call.
  Extended saturatedAt = 0;
  TEosPoint saturatedLiquid, saturatedVapor;
  // SaturationPressureAt(T, 1, P) at exactly vaporPressureT and
  // vaporPressureP (vaporPressureT 0: none), read by the solver without an
  // error: the check of a one-phase state reads the same vapour pressure.
  Extended vaporPressureT = 0, vaporPressureP = 0, vaporPressure = 0;
};
void SolveStateTP(TGeneralEosSubstance& object, Extended T, Extended P, TEosWorkState& w);
void SolveStateTV(TGeneralEosSubstance& object, Extended T, Extended v, TEosWorkState& w);
void SolveStateTX(TGeneralEosSubstance& object, Extended T, Extended x, TEosWorkState& w);
void SolveStatePX(TGeneralEosSubstance& object, Extended P, Extended x, TEosWorkState& w);
// T with h, u or s (kind 3..5): a density search at fixed T. Error 210.
void SolveStateTY(TGeneralEosSubstance& object, int32_t kind, Extended T, Extended y, TEosWorkState& w);
// P with h, u or s (kind 3..5): a single-phase state by Newton steps on
// (tau, delta), below the critical pressure from the saturated state of its
// side, at and above it from the (T, P) state at TCrit; a two-phase state
// directly; and when the steps do not settle, a temperature search over
// (T, P) states. Errors 210 and those of SolveStateTP (204).
void SolveStatePY(TGeneralEosSubstance& object, int32_t kind, Extended P, Extended y, TEosWorkState& w);
// P with v: a tau search at the fixed density. Error 210.
void SolveStatePV(TGeneralEosSubstance& object, Extended P, Extended v, TEosWorkState& w);
// h or u (energyKind 3 or 4) with v, s with v: a tau search at the fixed
// density; h or u with s: a volume search over energy-volume states. Error
// 213; the quality label is set also after a failure. h or u with s first
// tries Newton steps on (tau, delta) from the saturated state of equal
// entropy for a single-phase state inside the equation's range.
void SolveStateEnergyV(TGeneralEosSubstance& object, int32_t energyKind, Extended e, Extended v, TEosWorkState& w);
void SolveStateSV(TGeneralEosSubstance& object, Extended s, Extended v, TEosWorkState& w);
void SolveStateEnergyS(TGeneralEosSubstance& object, int32_t energyKind, Extended e, Extended s, TEosWorkState& w);
// h, u, s or v (kind 3..6) with the quality: a secant search on T. Error
// 210 unless the search met its tolerance below TCrit.
void SolveStateQualityPair(TGeneralEosSubstance& object, int32_t kind, Extended y, Extended x, TEosWorkState& w);
// Whether the state w a pair solver found lies inside the fluid's range
// (TMin..TMax, up to PMax, unless its range checks are off) and, evaluated
// again from its own temperature and volume (a liquid off the saturation
// line also from its temperature and pressure; under the dome temperature
// and quality), has the values given of a pair of kinds 1 to 6 (internal
// units, offsets applied) within the solvers' accuracy, on its own side of
// the saturation line. Leaves CalcErrorCode as it is.
bool EosStateHasPair(TGeneralEosSubstance& object, int32_t kind1, Extended value1, int32_t kind2, Extended value2,
                     const TEosWorkState& w);
// The saturated liquid or vapour (quality 0 or 1) that has the values of
// such a pair, by a search with a bracket along the saturation line: the
// states a pair's searches miss when it is asked on the line itself; else
// the state one bracketed scan finds along the isobar, isochore, isotherm
// or saturation line the pair fixes. True with the state in w when it
// passes EosStateHasPair; false with w and CalcErrorCode as they were.
bool EosFindSaturatedState(TGeneralEosSubstance& object, int32_t kind1, Extended value1, int32_t kind2,
                           Extended value2, TEosWorkState& w);

}  // namespace voq
