#include "solver/regular_rows_step.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "model/occurrence_lists.h"
#include "model/program_units.h"
#include "solver/block_condition.h"
#include "solver/singular_rows.h"

namespace voq {

namespace {

// A pivot of the scaled matrix (each row's largest entry 1) below this is
// none: the difference quotients of a dependent set leave about 1e-14.
constexpr Extended kNoRegularPivot = 1e-10L;

// The step on the rows that keep a pivot above floor, each row divided by
// its divisor (rowTerms, by position from 0) or, without one, by its
// largest entry. rank: how many rows took a pivot.
bool StepOnRowsWithPivots(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes,
                          const std::vector<Extended>* rowTerms, Extended floor, Extended* stepVector, size_t& rank) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (last < first || last - first + 1 > kSingularRowsLargestOrder || stepVector == nullptr) return false;
  const size_t m = static_cast<size_t>(last - first + 1);
  if (sizes.size() != m || (rowTerms != nullptr && rowTerms->size() != m)) return false;
  // a = J Dc with Dc the unknowns' sizes, then each row (and its residual)
  // divided by its divisor; the step in the scaled unknowns is d/Dc.
  std::vector<Extended> a(m * m, 0), f(m);
  for (int r = first; r <= last; ++r) {
    const size_t i = static_cast<size_t>(r - first);
    std::vector<bool> seen(m, false);
    Extended largest = 0;
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow) {
      if (e->Variable == 0 || e->Column < first || e->Column > last) continue;
      const size_t j = static_cast<size_t>(e->Column - first);
      // A second entry of a column carries the same derivative as the first.
      if (seen[j]) continue;
      seen[j] = true;
      a[i * m + j] = e->Value * sizes[j];
      if (!std::isfinite(a[i * m + j])) return false;
      largest = std::max(largest, std::fabs(a[i * m + j]));
    }
    f[i] = stepVector[r];
    if (!std::isfinite(f[i])) return false;
    if (rowTerms != nullptr) largest = (*rowTerms)[i];
    if (!(largest > 0)) continue;
    for (size_t j = 0; j < m; ++j) a[i * m + j] /= largest;
    f[i] /= largest;
  }
  // An unknown that no longer moves any row by more than a pivot's worth
  // has left the block (an exponential of it vanished where it ran off):
  // every row can then be met by the others, dependent or not.
  for (size_t j = 0; j < m && rowTerms == nullptr; ++j) {
    bool entered = false;
    for (size_t i = 0; i < m && !entered; ++i) entered = std::fabs(a[i * m + j]) > floor;
    if (!entered) return false;
  }
  // Gaussian elimination with complete pivoting until no pivot is left; the
  // rows left over take no part in the step, the columns left over stay.
  std::vector<size_t> row(m), column(m);
  for (size_t k = 0; k < m; ++k) row[k] = column[k] = k;
  rank = 0;
  for (; rank < m; ++rank) {
    size_t pr = rank, pc = rank;
    Extended largest = 0;
    for (size_t r = rank; r < m; ++r) {
      for (size_t c = rank; c < m; ++c) {
        if (std::fabs(a[row[r] * m + column[c]]) > largest) {
          largest = std::fabs(a[row[r] * m + column[c]]);
          pr = r;
          pc = c;
        }
      }
    }
    if (!(largest > floor)) break;
    std::swap(row[rank], row[pr]);
    std::swap(column[rank], column[pc]);
    const size_t p = row[rank];
    for (size_t r = rank + 1; r < m; ++r) {
      const size_t q = row[r];
      const Extended factor = a[q * m + column[rank]] / a[p * m + column[rank]];
      if (factor == 0) continue;
      for (size_t c = rank; c < m; ++c) a[q * m + column[c]] -= factor * a[p * m + column[c]];
      f[q] -= factor * f[p];
    }
  }
  if (rank == 0) return false;
  std::vector<Extended> scaled(m, 0);
  for (size_t k = rank; k-- > 0;) {
    const size_t p = row[k];
    Extended sum = f[p];
    for (size_t c = k + 1; c < rank; ++c) sum -= a[p * m + column[c]] * scaled[column[c]];
    scaled[column[k]] = sum / a[p * m + column[k]];
  }
  for (size_t j = 0; j < m; ++j) {
    const Extended d = scaled[j] * sizes[j];
    if (!std::isfinite(d)) return false;
  }
  for (size_t j = 0; j < m; ++j) stepVector[first + static_cast<int>(j)] = scaled[j] * sizes[j];
  return true;
}

}  // namespace

bool StepOnRegularRows(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes, Extended* stepVector) {
  size_t rank = 0;
  return StepOnRowsWithPivots(unit, sizes, nullptr, kNoRegularPivot, stepVector, rank);
}

bool StepBesideRowsAtRounding(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes,
                              const std::vector<Extended>& rowTerms, Extended* stepVector) {
  const size_t m = static_cast<size_t>(std::max(0, unit.RangeLast - unit.RangeFirst + 1));
  if (m == 0 || stepVector == nullptr) return false;
  // Written only when a row is left out: a copy takes the trial.
  std::vector<Extended> trial(stepVector, stepVector + unit.RangeLast + 1);
  size_t rank = 0;
  if (!StepOnRowsWithPivots(unit, sizes, &rowTerms, kSingularReciprocalCondition, trial.data(), rank) || rank >= m)
    return false;
  std::copy(trial.begin() + unit.RangeFirst, trial.end(), stepVector + unit.RangeFirst);
  return true;
}

}  // namespace voq
