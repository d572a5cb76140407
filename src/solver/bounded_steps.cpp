#include "solver/bounded_steps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/core_state.h"
#include "core/message_ids.h"
#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"
#include "solver/block_condition.h"
#include "solver/guesses_limits.h"
#include "solver/singular_rows.h"
#include "solver/sparse_lu.h"

namespace voq {

namespace {

// The iteration's forward step, relative to the unknown's size.
constexpr Extended kIterationRelativeStep = 1e-5L;
// Quarterings of the step tried, down to 1e-5/4^12 (6E-13) of the unknown's
// size. The rounding of a residual, 1E-19 of its terms, over such a step is
// 2E-7 of the terms per unit of size: where a column's derivative times the
// size is 1E-4 of its terms, that is already the agreement sought, and the
// quotients at smaller steps are rounding rather than derivatives. Two
// quotients that agree within it carry no more rounding than that either.
constexpr int kBoundedQuarterings = 12;

// A column of the range: its unknown and its entries with a derivative,
// one per row.
struct TBoundedColumn {
  int32_t variable = 0;
  std::vector<TOccurrenceRecord*> entries;
};

TBoundedColumn RangeColumn(const TProgramUnitRecord& u, int32_t c) {
  TBoundedColumn column;
  for (TOccurrenceRecord* e = u.ColumnHeads[static_cast<size_t>(c)]; e != nullptr; e = e->NextInColumn) {
    if (e->Variable <= 0 || e->Equation == nullptr || e->Row < u.RangeFirst || e->Row > u.RangeLast) continue;
    if (column.variable == 0) column.variable = e->Variable;
    const bool seen = std::any_of(column.entries.begin(), column.entries.end(),
                                  [&](const TOccurrenceRecord* f) { return f->Row == e->Row; });
    if (!seen && e->Variable == column.variable) column.entries.push_back(e);
  }
  return column;
}

// The column's forward quotients (r(x0 + h) - r(x0))/h by entry, given the
// residuals r(x0); false when a limit takes the step in or an evaluation
// fails. The unknown is put back.
bool ForwardQuotients(const TBoundedColumn& column, const std::vector<Extended>& base, Extended h,
                      const TBoundedStepEvaluation& evaluate, std::vector<Extended>& quotients) {
  TVariableRecord* var = ModelState.CurrentProgramUnit->Variable(column.variable);
  const Extended x0 = var->Value;
  Extended x = x0 + h;
  bool clamped = false;
  ClampToLimits(column.variable, x, clamped);
  const Extended step = x - x0;
  if (clamped || step == 0) return false;
  var->Value = x;
  quotients.resize(column.entries.size());
  bool ok = true;
  for (size_t k = 0; k < column.entries.size() && ok; ++k) {
    quotients[k] = (evaluate.Residual(column.entries[k]->Equation) - base[k]) / step;
    ok = CoreState.CalcErrorCode <= 0 && std::isfinite(quotients[k]);
  }
  var->Value = x0;
  return ok;
}

// The number of quarterings of the iteration's step h0 at which the
// column's forward quotient is a derivative (quotients then holds them),
// or -1 when none is found or an evaluation fails.
int DerivativeStep(const TBoundedColumn& column, const std::vector<Extended>& rowScale, int32_t first, Extended h0,
                   const TBoundedStepEvaluation& evaluate, std::vector<Extended>& quotients) {
  const size_t n = column.entries.size();
  std::vector<Extended> base(n), finer;
  for (size_t k = 0; k < n; ++k) {
    base[k] = evaluate.Residual(column.entries[k]->Equation);
    if (CoreState.CalcErrorCode > 0 || !std::isfinite(base[k])) return -1;
  }
  if (!ForwardQuotients(column, base, h0, evaluate, quotients)) return -1;
  Extended h = h0;
  for (int quarterings = 0; quarterings < kBoundedQuarterings; ++quarterings) {
    h /= 4;
    if (!ForwardQuotients(column, base, h, evaluate, finer)) return -1;
    Extended move = 0, largest = 0;
    for (size_t k = 0; k < n; ++k) {
      const Extended scale = rowScale[static_cast<size_t>(column.entries[k]->Row - first)];
      move = std::max(move, std::fabs(quotients[k] - finer[k]) / scale);
      largest = std::max(largest, std::fabs(finer[k]) / scale);
    }
    if (move <= kDerivativeAgreement * largest) return quarterings;
    quotients = finer;
  }
  return -1;
}

}  // namespace

std::vector<int32_t> DependentAtBoundedSteps(const std::vector<Extended>& sizes,
                                             const TBoundedStepEvaluation& evaluate, Extended suspectBelow,
                                             SparseLuMemory& memory) {
  TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  const int32_t first = u.RangeFirst, last = u.RangeLast;
  const size_t m = static_cast<size_t>(last - first + 1);
  if (last <= first || sizes.size() != m || evaluate.Residual == nullptr || evaluate.Step == nullptr ||
      evaluate.RangeResiduals == nullptr || evaluate.ApartFromStep == nullptr)
    return {};
  // The rows' scales as the condition estimate takes them, from the
  // iteration's quotients: the largest derivative of each row.
  std::vector<Extended> rowScale(m, 0);
  for (int32_t r = first; r <= last; ++r) {
    for (const TOccurrenceRecord* e = u.RowHeads[static_cast<size_t>(r)]; e != nullptr; e = e->NextInRow) {
      if (e->Variable > 0 && e->Column >= first && e->Column <= last) {
        Extended& scale = rowScale[static_cast<size_t>(r - first)];
        scale = std::max(scale, std::fabs(e->Value));
      }
    }
  }
  for (Extended scale : rowScale) {
    if (!(scale > 0) || !std::isfinite(scale)) return {};
  }
  std::vector<TBoundedColumn> columns(m);
  std::vector<std::vector<Extended>> quotients(m);
  std::vector<Extended> bounded = sizes;
  bool narrowed = false;
  for (int32_t c = first; c <= last; ++c) {
    const size_t j = static_cast<size_t>(c - first);
    columns[j] = RangeColumn(u, c);
    if (columns[j].variable == 0 || !(sizes[j] > 0)) return {};
    // The iteration's step: 1e-5 of the value, or near 0 of the size it
    // takes instead, upwards.
    const Extended value = u.Variable(columns[j].variable)->Value;
    const Extended h0 = kIterationRelativeStep * (sizes[j] == std::fabs(value) ? value : sizes[j]);
    const int quarterings = DerivativeStep(columns[j], rowScale, first, h0, evaluate, quotients[j]);
    if (quarterings < 0) return {};
    bounded[j] = std::ldexp(sizes[j], -2 * quarterings);
    narrowed = narrowed || quarterings > 0;
  }
  if (!narrowed) return {};
  for (size_t j = 0; j < m; ++j) {
    if (bounded[j] == sizes[j]) continue;
    // Every entry of the column in a row takes that row's quotient (a second
    // entry of a column in a row carries the same derivative as the first).
    for (size_t k = 0; k < columns[j].entries.size(); ++k) {
      const int32_t row = columns[j].entries[k]->Row;
      for (TOccurrenceRecord* e = u.ColumnHeads[static_cast<size_t>(first) + j]; e != nullptr; e = e->NextInColumn) {
        if (e->Row == row && e->Variable == columns[j].variable) e->Value = quotients[j][k];
      }
    }
  }
  evaluate.Step();
  if (CoreState.CalcErrorCode == kMsgSingular) return SingularJacobianRows(u);
  if (CoreState.CalcErrorCode > 0) return {};
  const TBlockCondition condition = EstimateBlockCondition(u, memory);
  const Extended reciprocal = condition.ReciprocalCondition;
  if (reciprocal >= 0 && reciprocal < kSingularReciprocalCondition) return condition.DependentRows;
  if (reciprocal < 0 || reciprocal >= suspectBelow) return {};
  evaluate.RangeResiduals(false);
  if (CoreState.CalcErrorCode > 0) return {};
  const TDependenceJudgement judgement = evaluate.ApartFromStep(&bounded);
  return judgement.Verdict == TDependence::kDependent ? judgement.DependentRows : std::vector<int32_t>{};
}

}  // namespace voq
