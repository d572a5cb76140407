/*
 * Compares a block's unknowns with a snapshot taken earlier and retests the block's first Jacobian
 * for singularity. The functions work on the range RangeFirst..RangeLast of CurrentProgramUnit, so
 * both must be set before a call. Snapshots are indexed from 0 by position minus RangeFirst, so
 * they fit only the range they were taken from.
 */
#include "solver/block_divergence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/calc_state.h"
#include "core/message_ids.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"
#include "solver/block_condition.h"
#include "solver/solver_state.h"
#include "solver/sparse_lu.h"

namespace voq {

namespace {

constexpr Extended kDivergedGrowth = 1e6L;

// The variable of column position i (the first entry of its list that has
// one), or null.
TVariableRecord* ColumnUnknown(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.ColumnHeads[i]; e != nullptr; e = e->NextInColumn) {
    if (e->Variable > 0) return u.Variable(e->Variable);
  }
  return nullptr;
}

}  // namespace

std::vector<Extended> BlockUnknownValues() {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  std::vector<Extended> values;
  values.reserve(static_cast<size_t>(std::max(0, u.RangeLast - u.RangeFirst + 1)));
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const TVariableRecord* v = ColumnUnknown(u, i);
    // A position without a variable still gets a 0, so that later values keep their index.
    values.push_back(v != nullptr ? v->Value : 0);
  }
  return values;
}

void SetBlockUnknownValues(const std::vector<Extended>& values) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const size_t k = static_cast<size_t>(i - u.RangeFirst);
    if (k >= values.size()) break;
    if (TVariableRecord* v = ColumnUnknown(u, i)) v->Value = values[k];
  }
}

bool BlockDiverged(const std::vector<Extended>& start) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const size_t k = static_cast<size_t>(i - u.RangeFirst);
    const TVariableRecord* v = ColumnUnknown(u, i);
    if (v == nullptr || k >= start.size()) continue;
    const Extended size = start[k] != 0 ? std::fabs(start[k]) : 1;
    // Written as a negated <= so that a NaN value, which fails every comparison, counts as
    // diverged. A start of -0.002 gives a limit of 2000.
    if (!(std::fabs(v->Value) <= kDivergedGrowth * size)) return true;
  }
  return false;
}

bool StartedSingular(const std::vector<Extended>& firstJacobian) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  if (firstJacobian.empty() || SolverState.StepVector == nullptr || SolverState.BlockLuMemory == nullptr)
    return false;
  std::vector<Extended> entries;
  CopyRangeJacobian(u, entries);
  // Entries of a different count cannot belong to the same structure, so the answer is false
  // before anything is changed.
  if (entries.size() != firstJacobian.size()) return false;
  const TKeptCalcError errorBefore;
  TEquationRecord* const lastEquationBefore = u.LastEquation;
  Extended* const step = SolverState.StepVector;
  const std::vector<Extended> stepBefore(step + u.RangeFirst, step + u.RangeLast + 1);
  RestoreRangeJacobian(u, firstJacobian);
  // Cleared so that the code read after the solve comes from this factorisation and not from an
  // earlier error.
  CoreState.CalcErrorCode = 0;
  SolveSparseSystem(u, SolverState.StepVector, SolverState.BlockLuMemory);
  bool singular = CoreState.CalcErrorCode == kMsgSingular;
  // The condition estimate is consulted only when the solve raised no positive error code. A
  // negative reciprocal does not count as singular, and a positive code other than kMsgSingular
  // leaves the result false.
  if (CoreState.CalcErrorCode <= 0) {
    const Extended reciprocal = EstimateBlockCondition(u, *SolverState.BlockLuMemory).ReciprocalCondition;
    singular = reciprocal >= 0 && reciprocal < kSingularReciprocalCondition;
  }
  RestoreRangeJacobian(u, entries);
  std::copy(stepBefore.begin(), stepBefore.end(), SolverState.StepVector + u.RangeFirst);
  errorBefore.PutBack();
  u.LastEquation = lastEquationBefore;
  return singular;
}

}  // namespace voq
