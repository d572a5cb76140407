// The damped Newton step: a trial point a property refuses halved back
// toward the point before it, the damping passes while the largest
// residual grows, and the random restart of a block from its guesses.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/solve_session.h"
#include "platform/host.h"
#include "solver/block_divergence.h"
#include "solver/newton_block.h"
#include "solver/newton_solver.h"
#include "solver/solver_state.h"

namespace voq {

namespace {

constexpr int32_t kRestartAttempts = 9;
constexpr int32_t kDampingPasses = 16;  // passes 1..15
constexpr Extended kDampingFactor = 0.8L;
constexpr Extended kNearlySingularPivot = 1e-10L;
}  // namespace

bool ErrorOfThePoint(int32_t code) {
  return code > 0 && code != kMsgCancelled && code != kMsgTimeLimit && code != kMsgOutOfMemory &&
         code != kMsgInconsistentBlock;
}

bool ClearTrialPointRefusal() {
  if (CoreState.AbortRequested || !ErrorOfThePoint(CoreState.CalcErrorCode)) return false;
  CoreState.CalcErrorCode = 0;
  CoreState.MessageHelpContext = 0;
  return true;
}

namespace {

// Whether half the step from `from` to the block's point still moves an
// unknown by what the change test counts.
bool HalvedStepCounts(const std::vector<Extended>& from, const TSolveOptions& options) {
  const TProgramUnitRecord& u = NewtonUnit();
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const TVariableRecord* var = u.Variable(BlockColumnVariable(u, i));
    const Extended start = from[static_cast<size_t>(i - u.RangeFirst)];
    const Extended change = ScaledChange(start + (var->Value - start) / 2, start, var->Guess);
    if (change > 0 && change >= options.ChangeTolerance) return true;
  }
  return false;
}

// The residuals at a trial point of the step from `from` (the unknowns by
// position, where the residuals were evaluated without error). A refusal
// there says that the step went too far, not that the block has no root: a
// Newton step from a good point can reach a state no property answers
// (an entropy beyond a fluid's range) while the root lies well inside it.
// The step is halved back towards `from` until the point is answered,
// however far the step overshot (exp(-t/20) = 1E-9 beside a second line,
// from t = 900: a step of -7E11), and the change from `from` becomes the
// step the damping goes on with; a refusal that stays once half the step
// would be one the change test calls no step at all is reported. The first
// refusal a block meets is kept in `refusal`.
void EvaluateTrialPoint(const std::vector<Extended>& from, const TSolveOptions& options, TTrialRefusal& refusal) {
  TProgramUnitRecord& u = NewtonUnit();
  EvaluateBlockResiduals(false);
  while (NewtonErrorSet()) {
    if (!refusal.met) {
      refusal.met = true;
      refusal.code = CoreState.CalcErrorCode;
      refusal.helpContext = CoreState.MessageHelpContext;
      refusal.args = CoreState.MessageArgs;
      refusal.equation = u.LastEquation;
      refusal.point = BlockUnknownValues();
    }
    if (!HalvedStepCounts(from, options) || !ClearTrialPointRefusal()) break;
    refusal.inLastStep = true;
    u.MaxChange = 0;
    u.MaxScaledChange = 0;
    for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
      const int32_t v = BlockColumnVariable(u, i);
      TVariableRecord* var = u.Variable(v);
      const Extended start = from[static_cast<size_t>(i - u.RangeFirst)];
      var->Value = start + (var->Value - start) / 2;
      ApplyStepComponent(i, v, start);
    }
    EvaluateBlockResiduals(false);
  }
}

}  // namespace

void DampStep(const TSolveOptions& options) {
  TTrialRefusal refusal;
  DampStep(options, refusal);
}

void DampStep(const TSolveOptions& options, TTrialRefusal& refusal) {
  TProgramUnitRecord& u = NewtonUnit();
  refusal.inLastStep = false;
  u.PreviousMaxResidual = std::fabs(u.MaxResidual);
  // The point before the step: each column's variable less the change the
  // step made to it (UpdateVariables found a variable for every column).
  std::vector<Extended> from;
  from.reserve(static_cast<size_t>(u.RangeLast - u.RangeFirst + 1));
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    from.push_back(u.Variable(BlockColumnVariable(u, i))->Value - SolverState.StepVector[i]);
  }
  EvaluateTrialPoint(from, options, refusal);
  int32_t pass = 1;
  if (u.PreviousMaxResidual > options.RelativeResidualTolerance) {
    // Trial points: the old point plus 1, 0.2, 0.84, 0.328, ... Newton steps.
    while (std::fabs(u.MaxResidual) > u.PreviousMaxResidual && !NewtonErrorSet() && pass < kDampingPasses &&
           !CoreState.AbortRequested) {
      CheckAbortRequested();
      if (NewtonErrorSet()) break;
      if (!UpdateVariables(kDampingFactor)) break;
      ++pass;
      EvaluateTrialPoint(from, options, refusal);
    }
  }
  if (NewtonErrorSet()) return;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    if (TEquationRecord* e = BlockRowEquation(u, p)) SolverState.StepVector[p] = e->Residual;
  }
}

void RandomRestart() {
  TProgramUnitRecord& u = NewtonUnit();
  for (int32_t attempt = 0; attempt < kRestartAttempts; ++attempt) {
    CoreState.CalcErrorCode = 0;
    CoreState.MessageHelpContext = 0;
    u.MaxChange = 0;
    u.MaxScaledChange = 0;
    for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
      const int32_t v = BlockColumnVariable(u, i);
      if (v == 0) continue;
      TVariableRecord* var = u.Variable(v);
      const Extended before = var->Value;
      var->Value = var->Guess * (0.25L + 0.5L * static_cast<Extended>(Platform().RandomUniform()));
      ApplyStepComponent(i, v, before);
    }
    EvaluateBlockResiduals(true);
    if (!NewtonErrorSet()) ComputeJacobian();
    if (!NewtonErrorSet()) SolveStep();
    if (CoreState.CalcErrorCode <= 0) break;
  }
  if (CoreState.CalcErrorCode == 0 && SolverState.LastPivotMagnitude < kNearlySingularPivot) {
    SetMessageArg(1, std::to_string(SolverState.FactorBlockNumber));
    AddNumberedWarning(kMsgNearlySingular);
  }
}

}  // namespace voq
