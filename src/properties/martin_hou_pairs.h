#pragma once
// The Martin-Hou pair solvers: one procedure per pair of independent
// properties turns the request into a full state in MartinHouState, in the
// English units of the core. A procedure that fails sets CalcErrorCode and
// leaves the state as far as it was written. Compressed liquid is estimated
// as incompressible and marked x = -100; superheated vapour and
// supercritical states are marked x = +100.
#include <cstdint>

#include "core/extended.h"

namespace voq {

// The request as the pair solvers see it. First is the value of the smaller
// property kind, Second of the larger (1 T, 2 P, 3 h, 4 u, 5 s, 6 v, 7 x).
// A solver may rewrite First and Second to call another solver for an
// intermediate state.
struct TMartinHouSolveInputs {
  int32_t SubstanceIndex = 0;  // catalogue row, for the help context of error 209
  bool IsBlend = false;
  Extended First = 0;
  Extended Second = 0;
};

// Pairs with temperature or pressure.
void MartinHouSolveTP(TMartinHouSolveInputs& in);
void MartinHouSolveTPBlend(TMartinHouSolveInputs& in);
void MartinHouSolveTX(TMartinHouSolveInputs& in);
void MartinHouSolveTV(TMartinHouSolveInputs& in);
void MartinHouSolveTH(TMartinHouSolveInputs& in);
void MartinHouSolveTS(TMartinHouSolveInputs& in);
void MartinHouSolveTU(TMartinHouSolveInputs& in);
void MartinHouSolvePH(TMartinHouSolveInputs& in);
void MartinHouSolvePHBlend(TMartinHouSolveInputs& in);
void MartinHouSolvePS(TMartinHouSolveInputs& in);
void MartinHouSolvePU(TMartinHouSolveInputs& in);
void MartinHouSolvePV(TMartinHouSolveInputs& in);
void MartinHouSolvePX(TMartinHouSolveInputs& in);

// Pairs without temperature or pressure.
void MartinHouSolveVX(TMartinHouSolveInputs& in);
void MartinHouSolveSX(TMartinHouSolveInputs& in);
void MartinHouSolveHX(TMartinHouSolveInputs& in);
void MartinHouSolveUX(TMartinHouSolveInputs& in);
void MartinHouSolveSV(TMartinHouSolveInputs& in);
// (h, s) with energyMode false, (u, s) with it set.
void MartinHouSolveHS(TMartinHouSolveInputs& in, bool energyMode);
// (h, v) with energyMode false, (u, v) with it set.
void MartinHouSolveHV(TMartinHouSolveInputs& in, bool energyMode);

// Whether the state in MartinHouState, evaluated again from its own
// temperature, pressure and quality, has the given values of a pair of
// kinds 1 to 7 (kind1 < kind2, English units) within the solvers' accuracy.
// Leaves the state and CalcErrorCode as they are.
bool MartinHouStateHasPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2);
// The states the pair solvers can miss: the compressed liquid below Tc with
// the pair's values, the gas above Tc at a given pressure, the gas on the
// isotherm of a given temperature (nearest the dilute side) or on the
// isochore of a given volume, the liquid at a given pressure below Pc, the
// two-phase state of a pair of h, u, s and v, the saturated state of a
// quality pair, each by a search with a bracket.
// True with a state that passes MartinHouStateHasPair; false with the state
// as it was and no error.
bool MartinHouFindMissedState(int32_t kind1, Extended value1, int32_t kind2, Extended value2);

// The one check every Martin-Hou pair returns through, in English units:
// the state in MartinHouState (solved: the solver left it without an error)
// must lie in the fluid's range (a state with a share of liquid where the
// liquid's fit holds, a saturated state at or below Tc) and have the pair's
// values (MartinHouStateHasPair), else the searches of
// MartinHouFindMissedState are asked once ((T, P) and (T, x) name their
// state and have none). A liquid that has a (h, v), (u, v) or (s, v) pair is
// taken before a gas, and one that has a pair with a pressure above Pc; the
// gas nearest the dilute side before a denser one of the same (T, h), (T, u)
// or (T, s). 0 with the answer in the state; kMsgTemperatureRange for a
// (T, P) on the liquid's side or a (T, x) below 1 where the liquid's fit
// holds no liquid; else error 210. CalcErrorCode is cleared on success.
int32_t MartinHouVerifiedPair(int32_t kind1, Extended value1, int32_t kind2, Extended value2, bool solved);

// Whether the saturated-liquid fit at T (R, at or below Tc) gives a liquid:
// a volume no larger than Vc. A blend's fit turns within a few thousandths
// of Tc (R407C's volume reaches 18 Vc at Tc, R410A's 7.4, R508B's 4.8).
bool MartinHouLiquidFitHolds(Extended T);
// The highest temperature at or below Tc where the liquid's fit holds.
Extended MartinHouLiquidFitTop();

// Sets MessageHelpContext to the calling substance's help context, when
// the request names one (before error 209).
void MartinHouSetSubstanceHelp(const TMartinHouSolveInputs& in);

}  // namespace voq
