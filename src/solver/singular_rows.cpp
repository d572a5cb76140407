#include "solver/singular_rows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "model/occurrence_lists.h"
#include "model/program_units.h"

namespace voq {

namespace {

// A pivot of the equilibrated matrix (entries of magnitude at most 1, one
// of each row and column 1) below this is none: the difference quotients
// of a dependent set leave about 1e-14.
constexpr Extended kNoPivot = 1e-10L;
// Elements of the null vector within this factor of its largest mark a row
// of the dependence.
constexpr Extended kTakingPart = 1000;

}  // namespace

std::vector<int32_t> SingularJacobianRows(const TProgramUnitRecord& unit) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (last < first || last - first + 1 > kSingularRowsLargestOrder) return {};
  const size_t m = static_cast<size_t>(last - first + 1);
  // b = A^T: b[j][i] is the derivative of row i in column j.
  std::vector<Extended> b(m * m, 0);
  std::vector<Extended> rowScale(m, 0), columnScale(m, 0);
  for (int r = first; r <= last; ++r) {
    const size_t i = static_cast<size_t>(r - first);
    std::vector<bool> seen(m, false);
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow) {
      if (e->Variable == 0 || e->Column < first || e->Column > last) continue;
      const size_t j = static_cast<size_t>(e->Column - first);
      // A second entry of a column carries the same derivative as the first.
      if (seen[j]) continue;
      seen[j] = true;
      if (!std::isfinite(e->Value)) return {};
      b[j * m + i] = e->Value;
      rowScale[i] = std::max(rowScale[i], std::fabs(e->Value));
    }
    if (!(rowScale[i] > 0)) return {r};
  }
  for (size_t j = 0; j < m; ++j) {
    for (size_t i = 0; i < m; ++i) {
      b[j * m + i] /= rowScale[i];
      columnScale[j] = std::max(columnScale[j], std::fabs(b[j * m + i]));
    }
    // An unknown without a derivative in any row is one the block cannot
    // determine: its column takes no pivot, and the rows whose combination
    // vanishes without it are the dependence.
    if (!(columnScale[j] > 0)) continue;
    for (size_t i = 0; i < m; ++i) b[j * m + i] /= columnScale[j];
  }
  // Gaussian elimination of b with complete pivoting, until no pivot is
  // left: then b's null vector (A's left null vector) follows from the
  // upper triangle by back substitution with its first free element 1.
  std::vector<size_t> column(m);
  for (size_t j = 0; j < m; ++j) column[j] = j;
  size_t rank = 0;
  for (; rank < m; ++rank) {
    size_t pr = rank, pc = rank;
    Extended largest = 0;
    for (size_t r = rank; r < m; ++r) {
      for (size_t c = rank; c < m; ++c) {
        if (std::fabs(b[r * m + c]) > largest) {
          largest = std::fabs(b[r * m + c]);
          pr = r;
          pc = c;
        }
      }
    }
    if (!(largest > kNoPivot)) break;
    for (size_t c = 0; c < m; ++c) std::swap(b[rank * m + c], b[pr * m + c]);
    for (size_t r = 0; r < m; ++r) std::swap(b[r * m + rank], b[r * m + pc]);
    std::swap(column[rank], column[pc]);
    for (size_t r = rank + 1; r < m; ++r) {
      const Extended factor = b[r * m + rank] / b[rank * m + rank];
      if (factor == 0) continue;
      for (size_t c = rank; c < m; ++c) b[r * m + c] -= factor * b[rank * m + c];
    }
  }
  if (rank == m) return {};
  std::vector<Extended> y(m, 0);
  y[rank] = 1;
  for (size_t k = rank; k-- > 0;) {
    Extended sum = 0;
    for (size_t c = k + 1; c <= rank; ++c) sum += b[k * m + c] * y[c];
    y[k] = -sum / b[k * m + k];
  }
  Extended largest = 0;
  for (Extended v : y) largest = std::max(largest, std::fabs(v));
  if (!(largest > 0) || !std::isfinite(largest)) return {};
  std::vector<int32_t> rows;
  for (size_t k = 0; k < m; ++k) {
    if (std::fabs(y[k]) * kTakingPart >= largest) rows.push_back(first + static_cast<int32_t>(column[k]));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace voq
