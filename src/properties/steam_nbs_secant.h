#pragma once
// The single-variable secant scheme every pair of the NBS steam formulation
// is solved by (steam_nbs_pairs.cpp), with its tolerance and its limit of
// steps.
#include <cmath>
#include <cstdint>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "core/numeric_library.h"

namespace voq {

// The residual a pair's scheme meets.
inline constexpr Extended kNbsPairTolerance = 1e-7L;
// A scheme that takes this many steps has not converged.
inline constexpr int32_t kNbsPairStepLimit = 20;

inline bool NbsPairsErrorPending() { return CoreState.CalcErrorCode > 0; }

// Leaves z unchanged: the default bound of a secant scheme.
struct NoLimit {
  Extended operator()(Extended z, Extended, int32_t) const { return z; }
};

// The single-variable secant scheme of every pair: start z0 and second
// point z1; each step is one SecantStep, followed by halvings towards the
// previous point while the residual grew. Stops when |f| < 1e-7 (after more
// than minSteps steps), after more than 20 steps or on an error. Returns the
// last point; steps is the number of steps taken.
template <typename Residual, typename Limit>
Extended SecantScheme(Extended z0, Extended z1, Residual residual, Limit limit, int32_t maxHalvings,
                      int32_t minSteps, int32_t& steps, bool firstPointsEvaluated = false, Extended f0In = 0,
                      Extended f1In = 0) {
  steps = 0;
  Extended fOld = firstPointsEvaluated ? f0In : residual(z0);
  Extended xOld = z0;
  if (NbsPairsErrorPending()) return z0;
  Extended z = z1;
  Extended f = firstPointsEvaluated ? f1In : residual(z);
  bool bisecting = false;
  Extended fNeg = 0, xNeg = 0, fPos = 0, xPos = 0;
  while (!NbsPairsErrorPending()) {
    ++steps;
    SecantStep(steps, z, f, bisecting, fNeg, xNeg, fPos, xPos, fOld, xOld);
    z = limit(z, xOld, steps);
    f = residual(z);
    for (int32_t h = 0; h < maxHalvings && std::fabs(f) > std::fabs(fOld) && !NbsPairsErrorPending(); ++h) {
      z = (z + xOld) / 2;
      f = residual(z);
    }
    if (std::fabs(f) < kNbsPairTolerance && steps > minSteps) break;
    if (steps > kNbsPairStepLimit) break;
  }
  return z;
}

inline void NotConvergedUnlessError(int32_t steps) {
  if (!NbsPairsErrorPending() && steps >= kNbsPairStepLimit) CoreState.CalcErrorCode = kMsgPropertyNoConvergence;
}

}  // namespace voq
