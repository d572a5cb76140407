#pragma once
// Helpers shared by the two files of Martin-Hou pair solvers; not for use
// outside them.
#include "core/calc_state.h"
#include "core/extended.h"
#include "properties/martin_hou_eos.h"
#include "properties/martin_hou_solver_types.h"
#include "properties/properties_state.h"

namespace voq {
struct TMartinHouSolveInputs;
}  // namespace voq

namespace voq::martin_hou_detail {

inline Extended Field(int field) { return PropertiesState.MartinHouCurrentFluid[static_cast<size_t>(field)]; }
inline Extended Tc() { return Field(kMhTc); }
inline Extended Pc() { return Field(kMhPc); }
inline Extended Vc() { return Field(kMhVc); }
inline bool Failed() { return CoreState.CalcErrorCode > 0; }
inline Extended LiquidVolume(Extended T) { return 1 / MartinHouSatLiquidDensity(T); }

// The pressure where a pure fluid's saturation line ends: its vapour
// pressure at TCrit, which a fit can put a little above PCrit (Ammonia_mh
// 1.0007 Pc, R134a_mh 1.0013, R13 and Propane_mh 1.0003). Up to it a
// pressure has a saturation temperature and a state on the line at TCrit;
// only above it is the fluid the compressed liquid or the gas. A blend's
// bubble line ends short of TCrit (its liquid fit turns there: R410A's
// liquid at TCrit is 7.4 Vc), and above PCrit it has the liquid and the gas.
Extended LineTopPressure();

// The properties of the two-phase state of quality x at T whose vapour is
// at P (for a pure fluid Psat(T), for a blend Pb + x (Pd - Pb)).
struct TTwoPhaseValues {
  Extended v = 0;
  Extended h = 0;
  Extended s = 0;
  Extended u = 0;
};
TTwoPhaseValues TwoPhaseValues(Extended T, Extended x, Extended P);
// The same written into MartinHouState with T, x and P.
void TwoPhaseAt(Extended T, Extended x, Extended P);
inline Extended TwoPhaseEnergyAt(Extended T, Extended x, Extended P) { return TwoPhaseValues(T, x, P).u; }

// The compressed liquid at T and P: the saturated liquid at T (bubble point)
// lifted to P, as the states from (T, P) are made; at P = Psat(T) the
// saturated liquid itself.
TMartinHouState LiquidAt(Extended T, Extended P);

// Compressed liquid from the saturated liquid in the state: x = -100, the
// given pressure, h = u + P v 0.18509.
void SubcooledEstimate(Extended givenP);

// Runs a quality solver (the volume-, entropy- or energy-quality solver)
// for the saturated liquid (x = 0) of the given value into the state; the
// request stays as it was.
void SolveSaturatedLiquid(TMartinHouSolveInputs& in, Extended value, void (*qualitySolver)(TMartinHouSolveInputs&));

// A blend's quality at T whose two-phase state has the given property
// value, from the estimate xStart; the pressure follows the quality.
Extended SolveQualityAtTemperature(Extended T, Extended xStart, Extended value, TwoPhaseProperty property);
// A blend's two-phase state at pressure P (bubble point tb, dew point td)
// with the given property value: T and x together, written into the state,
// starting from the state's T.
void SolveTwoPhaseAtPressure(Extended P, Extended tb, Extended td, Extended value, TwoPhaseProperty property);

// The gas at T and P above Tc written into the state: true when it rests on
// a root of the isotherm with finite values, a root of the gas branch
// (MartinHouVolumeIsRoot) when `wholeIsotherm`, else one where the isotherm
// falls; the error is left as it was.
bool GasStateAt(Extended T, Extended P, bool wholeIsotherm);
// Above the critical pressure the compressed liquid (the saturated liquid at
// its temperature lifted to P, as (T, P) makes it) and the gas above Tc can
// share a value of h, u, s or v at one pressure: (T, P) steps from the one
// to the other at Tc, and the liquid's lifted estimate there lies above the
// gas (R134a_mh at 2 Pc: the h of its gas at 1.01 Tc is that of its liquid at
// 365.4 K; R141b's at 1.3 Pc: the h of its liquid at 0.9 Tc that of its gas
// 0.9 K above Tc). Of two states of one pressure and one enthalpy the
// stable one has the greater entropy, and of two of one pressure and one
// entropy the smaller enthalpy: that one is the answer, for (P, u) and
// (P, v) the one of greater entropy too. True when `a` is the more stable
// of `a` and `b`, two states at one pressure that share `field`.
inline bool MoreStableAtPressure(const TMartinHouState& a, const TMartinHouState& b,
                                 Extended TMartinHouState::*field) {
  return field == &TMartinHouState::s ? a.h < b.h : a.s > b.s;
}
// The point of [lo, hi] where sign * f is least, by golden section down to
// a width of 1e-12 of `scale` (at most 60 steps). Where a value sampled on
// a grid turns, or steps, its two states on either side can lie within one
// step of the grid, which then keeps its sign; the turn brackets each.
template <typename F>
Extended FollowTurn(F&& f, Extended lo, Extended hi, Extended sign, Extended scale) {
  constexpr Extended kGolden = 0.381966011250105151795L;
  Extended t1 = lo + kGolden * (hi - lo), t2 = hi - kGolden * (hi - lo);
  Extended f1 = sign * f(t1), f2 = sign * f(t2);
  for (int i = 0; i < 60 && hi - lo > 1e-12L * scale; ++i) {
    if (f1 < f2) {
      hi = t2;
      t2 = t1;
      f2 = f1;
      t1 = lo + kGolden * (hi - lo);
      f1 = sign * f(t1);
    } else {
      lo = t1;
      t1 = t2;
      f1 = f2;
      t2 = hi - kGolden * (hi - lo);
      f2 = sign * f(t2);
    }
  }
  return f1 < f2 ? t1 : t2;
}

// The gas above Tc at P whose `field` (h, u, s or v) is `value`, bracketed
// on its isobar above the lowest temperature with a gas root at P; of
// several the stable one. True with the state written; false, with the
// error as it was, when no gas at P has the value.
bool GasAboveCriticalWithValue(Extended P, Extended TMartinHouState::*field, Extended value);
}  // namespace voq::martin_hou_detail
