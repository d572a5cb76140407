/*
 * Decides whether a pair solver's state may stand as the answer, testing it through the family's
 * callbacks and giving one fallback search the same test.
 */
#include "properties/pair_verification.h"

#include <cmath>

#include "core/calc_state.h"

namespace voq {

Extended PairStateValue(const TPairState& st, int32_t kind) {
  switch (kind) {
    case 1: return st.T;
    case 2: return st.P;
    case 3: return st.h;
    case 4: return st.u;
    case 5: return st.s;
    case 6: return st.v;
    default: return st.x;
  }
}

bool StateInsideRange(const TFluidRange& range, Extended T, Extended P, bool twoPhase, Extended x) {
  if (!std::isfinite(T) || !std::isfinite(P) || !(P > 0)) return false;
  // Infinite default bounds reject nothing here; a NaN quality fails the two-phase test below.
  if (T < range.TMin || T > range.TMax || P > range.PMax) return false;
  return !twoPhase || (x >= 0 && x <= 1);
}

bool MoistAirInsideRange(Extended R, Extended W, Extended slack) {
  // With slack 0.001, R = 1.0005 passes and W = -0.002 fails.
  return std::isfinite(R) && std::isfinite(W) && R >= -slack && R <= 1 + slack && W >= -slack;
}

namespace {

// (a) and (b) on one state, with whatever error its evaluation sets cleared.
bool Accepted(const TPairRoad& road, const TPairState& state) {
  // An unset callback counts as passed.
  if (road.InRange && !road.InRange(state)) return false;
  if (!road.Evaluate) return true;
  TPairState own;
  const bool evaluated = road.Evaluate(state, own) && CoreState.CalcErrorCode <= 0;
  CoreState.CalcErrorCode = 0;
  // The pair is compared with the re-evaluated values, not those the solver stored.
  return evaluated && (!road.HasPair || road.HasPair(own));
}

}  // namespace

int32_t VerifyPairState(const TPairRoad& road, bool solved, TPairState& state) {
  const int32_t error = CoreState.CalcErrorCode;
  // An error left by the solver would otherwise make every evaluation below count as failed.
  CoreState.CalcErrorCode = 0;
  int32_t result = road.FailureCode;
  if (solved && Accepted(road, state)) {
    result = 0;
  } else if (road.Search) {
    // The search works on a copy, so a rejected result leaves the caller's state untouched.
    TPairState found = state;
    const bool searched = road.Search(found) && CoreState.CalcErrorCode <= 0;
    CoreState.CalcErrorCode = 0;
    if (searched && Accepted(road, found)) {
      state = found;
      result = 0;
    }
  }
  CoreState.CalcErrorCode = error;
  return result;
}

}  // namespace voq
