// Whether the values a block is given can hide its dependence: the root
// those values move once they are exact, measured by one solve on the
// block's kept factors, and the suspicion that calls for the judgement with
// them exact.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "core/calc_state.h"
#include "model/model_state.h"
#include "model/program_unit_records.h"
#include "model/warnings_window.h"
#include "solver/block_condition.h"
#include "solver/fed_values.h"
#include "solver/feeding_traces.h"
#include "solver/solver_state.h"
#include "solver/sparse_lu.h"

namespace voq {

Extended FedRootShift(int32_t b, const TFeedingEvaluation& evaluate) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  SparseLuMemory* const memory = SolverState.BlockLuMemory;
  if (evaluate.Residual == nullptr || evaluate.Sizes == nullptr || memory == nullptr || !KeepsFactorsOf(u, *memory))
    return -1;
  std::vector<TEquationRecord*> fed;
  std::vector<int32_t> unknowns;
  for (int32_t p = u.RangeFirst; p <= u.RangeLast; ++p) {
    fed.push_back(FeedingRowEquation(u, p));
    unknowns.push_back(FeedingColumnVariable(u, p));
    if (fed.back() == nullptr || unknowns.back() == 0 || fed.back()->IntegralTerms != nullptr) return -1;
  }
  const size_t m = fed.size();
  std::vector<std::tuple<TEquationRecord*, Extended, Extended, Extended, Extended>> kept;
  for (TEquationRecord* e : fed) kept.push_back(KeptResidual(e));
  const size_t warningMark = WarningLineCount();
  const TKeptCalcError errorBefore;
  CoreState.CalcErrorCode = 0;
  // The block's residuals as they are, then their change once the fed
  // values are exact.
  std::vector<Extended> change(m);
  bool ok = true;
  for (size_t i = 0; i < m && ok; ++i) {
    change[i] = evaluate.Residual(fed[i]);
    ok = CoreState.CalcErrorCode <= 0 && std::isfinite(change[i]);
  }
  Extended shift = -1;
  TFeedingPolish polish;
  if (ok && PolishFeedingValues(fed, unknowns, b, evaluate, polish)) {
    for (size_t i = 0; i < m && ok; ++i) {
      const Extended r = evaluate.Residual(fed[i]);
      ok = CoreState.CalcErrorCode <= 0 && std::isfinite(r);
      change[i] = r - change[i];
    }
    RestoreFeedingValues(polish);
    std::vector<Extended> sizes;
    if (ok && SolveWithKeptFactors(u, *memory, change.data(), false) && evaluate.Sizes(sizes) && sizes.size() == m) {
      shift = 0;
      for (size_t j = 0; j < m; ++j) shift = std::max(shift, std::fabs(change[j]) / sizes[j]);
      if (!std::isfinite(shift)) shift = -1;
    }
  }
  for (const auto& k : kept) PutBackResidual(k);
  ClearWarningsAfter(warningMark);
  errorBefore.PutBack();
  return shift;
}

bool FedBlockSuspect(int32_t b, Extended reciprocal, TFedReads reads, const TFeedingEvaluation& evaluate) {
  if (reads == TFedReads::kNone) return false;
  // Values met exactly move no root and lift no condition: only a faint
  // column, which takes its whole size from the block's own residuals, can
  // still hide a dependence that the block's own rounding shows.
  if (SmallestColumnScale(*ModelState.CurrentProgramUnit) < kFaintColumnScale) return true;
  if (reads == TFedReads::kExact) return false;
  if (reciprocal >= 0 && reciprocal < kFedSuspectReciprocalCondition) return true;
  return FedRootShift(b, evaluate) > kFedRootShift;
}

}  // namespace voq
