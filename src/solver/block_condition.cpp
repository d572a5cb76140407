#include "solver/block_condition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "model/occurrence_lists.h"
#include "model/program_units.h"
#include "solver/sparse_lu.h"

namespace voq {

namespace {

// The equilibrated Jacobian A = Dr J Dc of a range, applied through the
// factors of J: A^-1 x = Dc^-1 J^-1 Dr^-1 x and A^-T y = Dr^-1 J^-T Dc^-1 y,
// where Dr^-1 and Dc^-1 multiply by the row and column scales.
class EquilibratedInverse {
 public:
  EquilibratedInverse(const TProgramUnitRecord& unit, const SparseLuMemory& memory, const Extended* rowScale,
                      const Extended* columnScale, Extended* work)
      : unit_(unit), memory_(memory), rowScale_(rowScale), columnScale_(columnScale), work_(work) {}

  // out := A^-1 in (transposed: A^-T in); m elements by position from 0.
  // False when the memory keeps no factors of the range.
  bool Apply(const Extended* in, Extended* out, size_t m, bool transposed) {
    const Extended* inScale = transposed ? columnScale_ : rowScale_;
    const Extended* outScale = transposed ? rowScale_ : columnScale_;
    for (size_t i = 0; i < m; ++i) work_[i] = in[i] * inScale[i];
    if (!SolveWithKeptFactors(unit_, memory_, work_, transposed)) return false;
    for (size_t i = 0; i < m; ++i) out[i] = work_[i] * outScale[i];
    return true;
  }

 private:
  const TProgramUnitRecord& unit_;
  const SparseLuMemory& memory_;
  const Extended* rowScale_;
  const Extended* columnScale_;
  Extended* work_;
};

// F = A0^-1 (A - A0) with A = Dr J Dc and A0 = Dr J0 Dc equilibrated by J0's
// scales, applied through J0's factors: F x = Dc^-1 J0^-1 E Dc x and
// F^T y = Dc E^T J0^-T Dc^-1 y, where E = J - J0 is a list of entries and
// Dc^-1 multiplies by the column scales.
class JacobianChange {
 public:
  struct Entry {
    int32_t row, column;
    Extended difference;
  };
  JacobianChange(const TProgramUnitRecord& unit, const SparseLuMemory& memory, const std::vector<Entry>& change,
                 const Extended* columnScale, Extended* work)
      : unit_(unit), memory_(memory), change_(change), columnScale_(columnScale), work_(work) {}

  bool Apply(const Extended* in, Extended* out, size_t m, bool transposed) {
    if (!transposed) {
      std::fill(work_, work_ + m, 0);
      for (const Entry& e : change_) work_[e.row] += e.difference * (in[e.column] / columnScale_[e.column]);
      if (!SolveWithKeptFactors(unit_, memory_, work_, false)) return false;
      for (size_t j = 0; j < m; ++j) out[j] = work_[j] * columnScale_[j];
      return true;
    }
    for (size_t j = 0; j < m; ++j) work_[j] = in[j] * columnScale_[j];
    if (!SolveWithKeptFactors(unit_, memory_, work_, true)) return false;
    std::fill(out, out + m, 0);
    for (const Entry& e : change_) out[e.column] += e.difference * work_[e.row];
    for (size_t j = 0; j < m; ++j) out[j] /= columnScale_[j];
    return true;
  }

 private:
  const TProgramUnitRecord& unit_;
  const SparseLuMemory& memory_;
  const std::vector<Entry>& change_;
  const Extended* columnScale_;
  Extended* work_;
};

// Blocks up to this order get |A^-1|_1 exactly, column by column on the
// factors.
constexpr size_t kExactOrder = 4;

Extended OneNorm(const Extended* v, size_t m) {
  Extended sum = 0;
  for (size_t i = 0; i < m; ++i) sum += std::fabs(v[i]);
  return sum;
}

size_t LargestMagnitude(const Extended* v, size_t m) {
  size_t best = 0;
  for (size_t i = 1; i < m; ++i) {
    if (std::fabs(v[i]) > std::fabs(v[best])) best = i;
  }
  return best;
}

// The 1-norm of B (A^-1, or A0^-1 (A - A0)) estimated from a few products
// with B and B^T, which the operator's Apply makes on the kept factors:
// Hager's iteration with Higham's refinements (N. J. Higham, "FORTRAN codes
// for estimating the one-norm of a real or complex matrix, with
// applications to condition estimation", ACM TOMS 14 (1988) 381-396,
// Algorithm 4.1; LAPACK's xLACN2). x, y, sign and left hold m elements
// each; left receives the last B^T sign vector, which leans towards A's left
// null vector when B = A^-1 and A is near singular. Exact for blocks of up
// to kExactOrder equations. -1 when there are no factors.
template <class Operator>
Extended EstimateOneNorm(Operator& product, size_t m, Extended* x, Extended* y, Extended* sign, Extended* left) {
  constexpr int kMaxIterations = 5;
  if (m <= kExactOrder) {
    // Every column of B, which is fewer solves than the estimate takes.
    Extended largest = -1;
    for (size_t j = 0; j < m; ++j) {
      std::fill(x, x + m, 0);
      x[j] = 1;
      if (!product.Apply(x, y, m, false)) return -1;
      const Extended norm = OneNorm(y, m);
      if (norm > largest) {
        largest = norm;
        for (size_t i = 0; i < m; ++i) sign[i] = y[i] >= 0 ? 1 : -1;
      }
    }
    product.Apply(sign, left, m, true);
    return largest;
  }
  std::fill(x, x + m, 1.0L / static_cast<Extended>(m));
  if (!product.Apply(x, y, m, false)) return -1;
  Extended estimate = OneNorm(y, m);
  auto takeSigns = [&]() {
    bool same = true;
    for (size_t i = 0; i < m; ++i) {
      const Extended s = y[i] >= 0 ? 1 : -1;
      if (s != sign[i]) same = false;
      sign[i] = s;
    }
    return same;
  };
  std::fill(sign, sign + m, 0);
  takeSigns();
  product.Apply(sign, left, m, true);
  size_t j = LargestMagnitude(left, m);
  for (int iteration = 2; iteration <= kMaxIterations; ++iteration) {
    std::fill(x, x + m, 0);
    x[j] = 1;
    product.Apply(x, y, m, false);
    const Extended previous = estimate;
    estimate = OneNorm(y, m);
    // Repeated signs or no growth: the estimate is as good as it gets.
    if (takeSigns() || estimate <= previous) {
      estimate = std::max(estimate, previous);
      break;
    }
    product.Apply(sign, left, m, true);
    const size_t last = j;
    j = LargestMagnitude(left, m);
    if (std::fabs(left[last]) == std::fabs(left[j])) break;
  }
  // An alternating vector of growing size catches what the iteration can
  // miss on matrices built to defeat it.
  for (size_t i = 0; i < m; ++i) {
    const Extended magnitude = 1 + static_cast<Extended>(i) / static_cast<Extended>(m - 1);
    x[i] = (i % 2 == 0) ? magnitude : -magnitude;
  }
  product.Apply(x, y, m, false);
  return std::max(estimate, 2 * OneNorm(y, m) / (3 * static_cast<Extended>(m)));
}

// The block of two equations at RangeFirst: A = [[p, q], [r, s]] after
// equilibration, |A^-1|_1 = max(|s| + |r|, |q| + |p|)/|ps - qr|.
TBlockCondition PairCondition(const TProgramUnitRecord& unit) {
  TBlockCondition result;
  const int first = unit.RangeFirst;
  Extended a[2][2] = {{0, 0}, {0, 0}};
  for (int i = 0; i < 2; ++i) {
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(first + i)]; e; e = e->NextInRow) {
      // A second entry of a column carries the same derivative as the first.
      if (e->Variable != 0 && (e->Column == first || e->Column == first + 1)) a[i][e->Column - first] = e->Value;
    }
  }
  for (int i = 0; i < 2; ++i) {
    const Extended scale = std::max(std::fabs(a[i][0]), std::fabs(a[i][1]));
    if (!(scale > 0) || !std::isfinite(scale)) {
      result.ReciprocalCondition = 0;
      result.DependentRows = {first + i};
      return result;
    }
    a[i][0] /= scale;
    a[i][1] /= scale;
  }
  for (int j = 0; j < 2; ++j) {
    const Extended scale = std::max(std::fabs(a[0][j]), std::fabs(a[1][j]));
    if (!(scale > 0)) {
      result.ReciprocalCondition = 0;
      return result;
    }
    a[0][j] /= scale;
    a[1][j] /= scale;
  }
  const Extended determinant = std::fabs(a[0][0] * a[1][1] - a[0][1] * a[1][0]);
  const Extended norm = std::max(std::fabs(a[0][0]) + std::fabs(a[1][0]), std::fabs(a[0][1]) + std::fabs(a[1][1]));
  const Extended adjugateNorm =
      std::max(std::fabs(a[1][1]) + std::fabs(a[1][0]), std::fabs(a[0][1]) + std::fabs(a[0][0]));
  result.ReciprocalCondition = determinant / (norm * adjugateNorm);
  if (determinant > 0) result.InverseNorm = adjugateNorm / determinant;
  if (result.ReciprocalCondition < kNearlySingularReciprocalCondition) result.DependentRows = {first, first + 1};
  return result;
}

// A derivative of the range by position from 0, as it is in the entries
// now and as copied (CopyRangeJacobian) from another Jacobian.
struct DerivativePair {
  int32_t row, column;
  Extended before, now;
};

// The range's derivatives, copied and current, as the factorisation and the
// condition estimate read them: fill-in carries none, and a second entry of
// a column in a row repeats the first. False when the copied values are not
// the range's (another count of entries).
bool PairRangeDerivatives(const TProgramUnitRecord& unit, const std::vector<Extended>& copied,
                          std::vector<DerivativePair>& pairs) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  const size_t m = static_cast<size_t>(last - first + 1);
  pairs.clear();
  pairs.reserve(4 * m);
  std::vector<int32_t> seenInRow(m, -1);
  size_t k = 0;
  for (int r = first; r <= last; ++r) {
    const int32_t i = r - first;
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow, ++k) {
      if (k >= copied.size()) return false;
      if (e->Variable == 0 || e->Column < first || e->Column > last || seenInRow[e->Column - first] == i) continue;
      seenInRow[e->Column - first] = i;
      pairs.push_back({i, e->Column - first, copied[k], e->Value});
    }
  }
  return k == copied.size();
}

// The equilibration of the range as EstimateBlockCondition takes it:
// rowScale[i] the largest |J_ij| of row i, columnScale[j] the largest
// |J_ij|/rowScale[i] of column j. False when a row or a column has no
// derivative that is finite and not zero.
bool EquilibrationScales(const TProgramUnitRecord& unit, std::vector<Extended>& rowScale,
                         std::vector<Extended>& columnScale) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  const size_t m = static_cast<size_t>(last - first + 1);
  rowScale.assign(m, 0);
  columnScale.assign(m, 0);
  struct Entry {
    size_t row, column;
    Extended magnitude;
  };
  std::vector<Entry> entries;
  std::vector<int32_t> seenInRow(m, -1);
  for (int r = first; r <= last; ++r) {
    const int32_t i = r - first;
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow) {
      if (e->Variable == 0 || e->Column < first || e->Column > last || seenInRow[e->Column - first] == i) continue;
      seenInRow[e->Column - first] = i;
      entries.push_back({static_cast<size_t>(i), static_cast<size_t>(e->Column - first), std::fabs(e->Value)});
    }
  }
  for (const Entry& e : entries) rowScale[e.row] = std::max(rowScale[e.row], e.magnitude);
  for (size_t i = 0; i < m; ++i) {
    if (!(rowScale[i] > 0) || !std::isfinite(rowScale[i])) return false;
  }
  for (const Entry& e : entries) {
    columnScale[e.column] = std::max(columnScale[e.column], e.magnitude / rowScale[e.row]);
  }
  for (size_t j = 0; j < m; ++j) {
    if (!(columnScale[j] > 0)) return false;
  }
  return true;
}

// The equilibrated matrix of a block of two equations, from its entries,
// and its adjugate in place of the inverse (the same directions, and
// defined when the matrix is singular).
class PairAdjugate {
 public:
  PairAdjugate(const TProgramUnitRecord& unit, const std::vector<Extended>& rowScale,
               const std::vector<Extended>& columnScale) {
    const int first = unit.RangeFirst;
    for (int i = 0; i < 2; ++i) {
      for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(first + i)]; e; e = e->NextInRow) {
        if (e->Variable != 0 && (e->Column == first || e->Column == first + 1)) {
          const int j = e->Column - first;
          a_[i][j] = e->Value / rowScale[static_cast<size_t>(i)] / columnScale[static_cast<size_t>(j)];
        }
      }
    }
  }
  bool Apply(const Extended* in, Extended* out, size_t, bool transposed) const {
    // adj(A) = [[a11, -a01], [-a10, a00]].
    const Extended b01 = transposed ? -a_[1][0] : -a_[0][1];
    const Extended b10 = transposed ? -a_[0][1] : -a_[1][0];
    out[0] = a_[1][1] * in[0] + b01 * in[1];
    out[1] = b10 * in[0] + a_[0][0] * in[1];
    return true;
  }
  Extended Determinant() const { return a_[0][0] * a_[1][1] - a_[0][1] * a_[1][0]; }
  // w'Av.
  Extended Form(const Extended* w, const Extended* v) const {
    Extended sum = 0;
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) sum += w[i] * a_[i][j] * v[j];
    }
    return sum;
  }

 private:
  Extended a_[2][2] = {{0, 0}, {0, 0}};
};

Extended TwoNorm(const std::vector<Extended>& v) {
  Extended sum = 0;
  for (Extended x : v) sum += x * x;
  return std::sqrt(sum);
}

// The near-null vectors of A by inverse iteration on A'A, from a start
// with no structure of its own: w := A^-T v, z := A^-1 w, v := z/|z|, each
// normalised. Then Av = w/|z|: w'Av = 1/|z| when the operator is A^-1.
// The ratio of the two smallest singular values per round is negligible
// for a dependent set, so two rounds suffice. False when a solve gave
// no finite vector (a matrix singular in its factors).
template <class Operator>
bool NearNullVectors(Operator& inverse, size_t m, std::vector<Extended>& v, std::vector<Extended>& w,
                     Extended& growth) {
  constexpr int kRounds = 2;
  v.assign(m, 0);
  w.assign(m, 0);
  for (size_t i = 0; i < m; ++i) {
    const Extended fraction = std::fmod(0.6180339887498949L * static_cast<Extended>(i + 1), 1.0L);
    v[i] = (i % 2 == 0 ? 1 : -1) * (1 + fraction);
  }
  auto normalise = [](std::vector<Extended>& x, Extended& norm) {
    norm = TwoNorm(x);
    if (!(norm > 0) || !std::isfinite(norm)) return false;
    for (Extended& e : x) e /= norm;
    return true;
  };
  Extended norm = 0;
  if (!normalise(v, norm)) return false;
  std::vector<Extended> z(m);
  for (int round = 0; round < kRounds; ++round) {
    if (!inverse.Apply(v.data(), w.data(), m, true) || !normalise(w, norm)) return false;
    if (!inverse.Apply(w.data(), z.data(), m, false) || !normalise(z, growth)) return false;
    v = z;
  }
  return true;
}

}  // namespace

const TEquationRecord* ImaginaryRowOf(const TEquationRecord& real) {
  if (real.EquationKind != 0 || real.LeftIsRealPart != 0) return nullptr;
  const TEquationRecord* imaginary = real.Next;
  if (imaginary == nullptr || imaginary->EquationKind != 1 || imaginary->Block != real.Block ||
      imaginary->Code != real.Code)
    return nullptr;
  return imaginary;
}

TBlockCondition EstimateBlockCondition(const TProgramUnitRecord& unit, const SparseLuMemory& memory) {
  TBlockCondition result;
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (first < 1 || last < first || static_cast<size_t>(last) >= unit.RowHeads.size()) return result;
  const size_t m = static_cast<size_t>(last - first + 1);
  if (!KeepsFactorsOf(unit, memory)) return result;
  // Equilibrated, a block of one equation is the matrix [1]; one of two
  // has its inverse in closed form, far cheaper than solves on the factors
  // (such blocks are solved at every step of an integration or a table).
  if (m == 1) {
    result.ReciprocalCondition = 1;
    result.InverseNorm = 1;
    return result;
  }
  if (m == 2) return PairCondition(unit);
  // The block's seven vectors in one piece, on the stack for small blocks.
  std::array<Extended, 7 * kExactOrder> smallRoom{};
  std::array<int32_t, kExactOrder> smallSeen;
  std::vector<Extended> largeRoom;
  std::vector<int32_t> largeSeen;
  if (m > kExactOrder) {
    largeRoom.assign(7 * m, 0);
    largeSeen.resize(m);
  }
  Extended* rowScale = m > kExactOrder ? largeRoom.data() : smallRoom.data();
  Extended* columnScale = rowScale + m;
  Extended* x = columnScale + m;
  Extended* y = x + m;
  Extended* sign = y + m;
  Extended* left = sign + m;
  Extended* work = left + m;
  int32_t* seenInRow = m > kExactOrder ? largeSeen.data() : smallSeen.data();

  // |a| of every structural entry of the range by row and column from 0,
  // copied from the lists once: they are walked three times. Fill-in
  // entries carry no derivative; a second entry of a column in a row
  // carries the same one as the first, and counts once.
  struct AbsoluteEntry {
    int32_t row, column;
    Extended magnitude;
  };
  std::vector<AbsoluteEntry> entries;
  entries.reserve(4 * m);
  std::fill(seenInRow, seenInRow + m, -1);
  for (int r = first; r <= last; ++r) {
    const int32_t i = r - first;
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow) {
      if (e->Variable == 0 || e->Column < first || e->Column > last || seenInRow[e->Column - first] == i) continue;
      seenInRow[e->Column - first] = i;
      entries.push_back({i, e->Column - first, std::fabs(e->Value)});
    }
  }
  auto forEachEntry = [&](auto visit) {
    for (const AbsoluteEntry& a : entries)
      visit(static_cast<size_t>(a.row), static_cast<size_t>(a.column), a.magnitude);
  };
  forEachEntry([&](size_t i, size_t, Extended a) { rowScale[i] = std::max(rowScale[i], a); });
  for (size_t i = 0; i < m; ++i) {
    if (!(rowScale[i] > 0) || !std::isfinite(rowScale[i])) {
      result.ReciprocalCondition = 0;
      result.DependentRows.push_back(first + static_cast<int32_t>(i));
      return result;
    }
  }
  forEachEntry([&](size_t i, size_t j, Extended a) { columnScale[j] = std::max(columnScale[j], a / rowScale[i]); });
  for (size_t j = 0; j < m; ++j) {
    if (!(columnScale[j] > 0)) {
      result.ReciprocalCondition = 0;
      return result;
    }
  }
  // |A|_1, the largest column sum; x serves as the sums until the estimate.
  forEachEntry([&](size_t i, size_t j, Extended a) { x[j] += a / rowScale[i] / columnScale[j]; });
  const Extended norm = *std::max_element(x, x + m);

  EquilibratedInverse inverse(unit, memory, rowScale, columnScale, work);
  const Extended inverseNorm = EstimateOneNorm(inverse, m, x, y, sign, left);
  if (inverseNorm < 0) return result;
  // An infinite or undefined estimate is a matrix singular beyond doubt.
  result.ReciprocalCondition = (inverseNorm > 0 && std::isfinite(inverseNorm)) ? 1 / (norm * inverseNorm) : 0;
  if (inverseNorm > 0 && std::isfinite(inverseNorm)) result.InverseNorm = inverseNorm;
  if (result.ReciprocalCondition < kNearlySingularReciprocalCondition) {
    const Extended largest = std::fabs(left[LargestMagnitude(left, m)]);
    for (size_t i = 0; i < m; ++i) {
      if (std::fabs(left[i]) * 1000 >= largest) result.DependentRows.push_back(first + static_cast<int32_t>(i));
    }
  }
  return result;
}

void CopyRangeJacobian(const TProgramUnitRecord& unit, std::vector<Extended>& values) {
  values.clear();
  if (unit.RangeFirst < 1 || static_cast<size_t>(unit.RangeLast) >= unit.RowHeads.size()) return;
  for (int r = unit.RangeFirst; r <= unit.RangeLast; ++r) {
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow) {
      values.push_back(e->Value);
    }
  }
}

bool RangeJacobianEquals(const TProgramUnitRecord& unit, const std::vector<Extended>& values) {
  if (unit.RangeFirst < 1 || static_cast<size_t>(unit.RangeLast) >= unit.RowHeads.size()) return false;
  size_t k = 0;
  for (int r = unit.RangeFirst; r <= unit.RangeLast; ++r) {
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow, ++k) {
      // As numbers: 0 and -0 are the same, and a NaN never is (such a
      // Jacobian goes on to be measured, and found infinitely far).
      if (k >= values.size() || e->Value != values[k]) return false;
    }
  }
  return k == values.size();
}

void RestoreRangeJacobian(TProgramUnitRecord& unit, const std::vector<Extended>& values) {
  if (unit.RangeFirst < 1 || static_cast<size_t>(unit.RangeLast) >= unit.RowHeads.size()) return;
  size_t k = 0;
  for (int r = unit.RangeFirst; r <= unit.RangeLast; ++r) {
    for (TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e && k < values.size(); e = e->NextInRow) {
      e->Value = values[k++];
    }
  }
}

Extended EstimateJacobianChange(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                const std::vector<Extended>& lastValues, Extended lastInverseNorm) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (first < 1 || last < first || static_cast<size_t>(last) >= unit.RowHeads.size()) return -1;
  if (!KeepsFactorsOf(unit, memory)) return -1;
  const size_t m = static_cast<size_t>(last - first + 1);
  std::vector<DerivativePair> pairs;
  if (!PairRangeDerivatives(unit, lastValues, pairs)) return -1;
  constexpr Extended kInfinite = std::numeric_limits<Extended>::infinity();
  // J0's equilibration, as EstimateBlockCondition takes it.
  std::vector<Extended> room(5 * m, 0);
  Extended* rowScale = room.data();
  Extended* columnScale = rowScale + m;
  for (const DerivativePair& p : pairs) rowScale[p.row] = std::max(rowScale[p.row], std::fabs(p.before));
  for (size_t i = 0; i < m; ++i) {
    if (!(rowScale[i] > 0) || !std::isfinite(rowScale[i])) return kInfinite;
  }
  for (const DerivativePair& p : pairs) {
    columnScale[p.column] = std::max(columnScale[p.column], std::fabs(p.before) / rowScale[p.row]);
  }
  for (size_t j = 0; j < m; ++j) {
    if (!(columnScale[j] > 0)) return kInfinite;
  }
  std::vector<JacobianChange::Entry> change;
  for (const DerivativePair& p : pairs) {
    const Extended difference = p.now - p.before;
    if (!std::isfinite(difference)) return kInfinite;
    if (difference != 0) change.push_back({p.row, p.column, difference});
  }
  if (change.empty()) return 0;
  // theta <= |A0^-1|_1 |A - A0|_1, and J0's judgement measured the first
  // factor: when the product is already negligible, no solve is needed.
  if (lastInverseNorm > 0 && std::isfinite(lastInverseNorm)) {
    Extended* columnSum = columnScale + m;
    for (const JacobianChange::Entry& e : change) {
      columnSum[e.column] += std::fabs(e.difference) / rowScale[e.row] / columnScale[e.column];
    }
    const Extended bound = lastInverseNorm * *std::max_element(columnSum, columnSum + m);
    if (bound <= kNegligibleJacobianChange) return bound;
    std::fill(columnSum, columnSum + m, 0);
  }
  Extended* x = columnScale + m;
  Extended* y = x + m;
  Extended* sign = y + m;
  std::vector<Extended> left(m), work(m);
  JacobianChange operation(unit, memory, change, columnScale, work.data());
  const Extended theta = EstimateOneNorm(operation, m, x, y, sign, left.data());
  if (theta < 0) return -1;
  return std::isfinite(theta) ? theta : kInfinite;
}

Extended JacobianMoveBound(const TProgramUnitRecord& unit, const std::vector<Extended>& previousValues,
                           Extended inverseNorm) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (!(inverseNorm > 0) || !std::isfinite(inverseNorm)) return -1;
  if (first < 1 || last < first || static_cast<size_t>(last) >= unit.RowHeads.size()) return -1;
  const size_t m = static_cast<size_t>(last - first + 1);
  std::vector<DerivativePair> pairs;
  if (!PairRangeDerivatives(unit, previousValues, pairs)) return -1;
  constexpr Extended kInfinite = std::numeric_limits<Extended>::infinity();
  std::vector<Extended> room(3 * m, 0);
  Extended* rowScale = room.data();
  Extended* columnScale = rowScale + m;
  Extended* columnSum = columnScale + m;
  for (const DerivativePair& p : pairs) rowScale[p.row] = std::max(rowScale[p.row], std::fabs(p.now));
  for (size_t i = 0; i < m; ++i) {
    if (!(rowScale[i] > 0) || !std::isfinite(rowScale[i])) return kInfinite;
  }
  for (const DerivativePair& p : pairs) {
    columnScale[p.column] = std::max(columnScale[p.column], std::fabs(p.now) / rowScale[p.row]);
  }
  for (size_t j = 0; j < m; ++j) {
    if (!(columnScale[j] > 0)) return kInfinite;
  }
  for (const DerivativePair& p : pairs) {
    const Extended difference = p.now - p.before;
    if (!std::isfinite(difference)) return kInfinite;
    columnSum[p.column] += std::fabs(difference) / rowScale[p.row] / columnScale[p.column];
  }
  return inverseNorm * *std::max_element(columnSum, columnSum + m);
}

bool LastVerdictStandsAfterMove(const TBlockCondition& lastStep, Extended predictedTheta) {
  const Extended reciprocal = lastStep.ReciprocalCondition;
  if (!(reciprocal > 0) || !(predictedTheta >= 0) || !std::isfinite(predictedTheta)) return false;
  if (predictedTheta <= kNegligibleJacobianChange) return true;
  // (1 - theta)/(1 + theta) >= 1/3.
  return predictedTheta <= 0.5L && reciprocal / 3 >= kNearlySingularReciprocalCondition;
}

namespace {

// The rows of a dependence: those the left near-null vector w holds to
// within a thousandth of its largest part.
std::vector<int32_t> RowsAlongLeftNullVector(const std::vector<Extended>& w, int32_t first) {
  std::vector<int32_t> rows;
  Extended largest = 0;
  for (Extended x : w) largest = std::max(largest, std::fabs(x));
  for (size_t i = 0; i < w.size(); ++i) {
    if (std::fabs(w[i]) * 1000 >= largest) rows.push_back(first + static_cast<int32_t>(i));
  }
  return rows;
}

}  // namespace

namespace {

// The diagonal of R in the QR factorisation with column pivoting of the
// rows x cols matrix a (by rows), |R_kk| in the order the columns were
// taken: Householder reflections, each step taking the column of largest
// norm among those left (LAPACK's xGEQP3 unblocked, Golub and Van Loan,
// Matrix Computations, 4th ed., Algorithm 5.4.1). The blocks measured are
// small, so the norms are summed again at every step rather than
// downdated.
// With left given, it also receives Q's last column, the unit vector w with
// |w'A| = |R_mm| for a square A: the rows a dependence takes part in.
std::vector<Extended> PivotedQrDiagonal(std::vector<Extended> a, size_t rows, size_t cols,
                                        std::vector<Extended>* left = nullptr) {
  std::vector<Extended> diagonal;
  std::vector<std::vector<Extended>> reflections;
  for (size_t k = 0; k < std::min(rows, cols); ++k) {
    size_t p = k;
    Extended best = -1;
    for (size_t j = k; j < cols; ++j) {
      Extended sum = 0;
      for (size_t i = k; i < rows; ++i) sum += a[i * cols + j] * a[i * cols + j];
      if (sum > best) {
        best = sum;
        p = j;
      }
    }
    for (size_t i = 0; i < rows; ++i) std::swap(a[i * cols + k], a[i * cols + p]);
    const Extended alpha = std::sqrt(best);
    diagonal.push_back(alpha);
    if (!(alpha > 0)) continue;
    std::vector<Extended> v;
    for (size_t i = k; i < rows; ++i) v.push_back(a[i * cols + k]);
    v[0] += v[0] >= 0 ? alpha : -alpha;
    Extended vv = 0;
    for (const Extended x : v) vv += x * x;
    for (size_t j = k + 1; j < cols; ++j) {
      Extended dot = 0;
      for (size_t i = k; i < rows; ++i) dot += v[i - k] * a[i * cols + j];
      for (size_t i = k; i < rows; ++i) a[i * cols + j] -= 2 * dot / vv * v[i - k];
    }
    if (left != nullptr) {
      v.insert(v.begin(), k, 0);
      reflections.push_back(std::move(v));
    }
  }
  if (left != nullptr && rows > 0) {
    // Q e_m = H_0 H_1 ... H_k e_m.
    left->assign(rows, 0);
    left->back() = 1;
    for (auto h = reflections.rbegin(); h != reflections.rend(); ++h) {
      Extended dot = 0, vv = 0;
      for (size_t i = 0; i < rows; ++i) {
        dot += (*h)[i] * (*left)[i];
        vv += (*h)[i] * (*h)[i];
      }
      for (size_t i = 0; i < rows; ++i) (*left)[i] -= 2 * dot / vv * (*h)[i];
    }
  }
  return diagonal;
}

}  // namespace

namespace {

// The part of a row's size at the point that its unknowns' terms do not
// make: the values it is given (GivenTermScale, where measured) and its
// right side as last evaluated. Not TermScale, the terms where the block's
// solve began: 1/sqrt(x) = y from x = 1E30 would keep 1E21 beside terms of
// 1E-3 at its root, and its row would be lost in the rank.
Extended GivenTerms(const TEquationRecord& e) {
  const Extended right = std::isfinite(e.RightSide) ? std::fabs(e.RightSide) : 0;
  return (e.GivenTermScale > 0 ? e.GivenTermScale : 0) + right;
}

// The quotients the range was judged on, by rows, and each row's given
// terms (GivenTerms). False for a range EquilibratedRank does not measure.
bool JudgedEntries(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes, std::vector<Extended>& judged,
                   std::vector<Extended>& termScale, std::vector<const TEquationRecord*>* equations = nullptr) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (first < 1 || last <= first || static_cast<size_t>(last) >= unit.RowHeads.size()) return false;
  const size_t m = static_cast<size_t>(last - first + 1);
  if (m > kEntryErrorRows || sizes.size() != m) return false;
  for (const Extended size : sizes) {
    if (!(size > 0) || !std::isfinite(size)) return false;
  }
  judged.assign(m * m, 0);
  termScale.assign(m, 0);
  if (equations != nullptr) equations->assign(m, nullptr);
  for (int r = first; r <= last; ++r) {
    const size_t i = static_cast<size_t>(r - first);
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow) {
      if (e->Variable == 0 || e->Column < first || e->Column > last) continue;
      judged[i * m + static_cast<size_t>(e->Column - first)] = e->Value;
      if (e->Equation != nullptr) termScale[i] = GivenTerms(*e->Equation);
      if (e->Equation != nullptr && equations != nullptr) (*equations)[i] = e->Equation;
    }
  }
  return true;
}

// Each row's size: its given terms and its unknowns' terms at the
// point, |a_ij| times the unknown's size. The two rows of a complex
// equation are one number's parts and take the larger size of the two: a
// derivative p + iq gives them [p -q; q p], regular however small p is
// beside q, and a part whose terms happen to be small must not be lifted
// to full size by its own rounding. False for a row without terms.
bool RowSizes(const std::vector<Extended>& a, const std::vector<Extended>& termScale,
              const std::vector<Extended>& sizes, std::vector<Extended>& rows,
              const std::vector<const TEquationRecord*>& equations = {}) {
  const size_t m = sizes.size();
  rows = termScale;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < m; ++j) rows[i] += std::fabs(a[i * m + j]) * sizes[j];
    if (!(rows[i] > 0) || !std::isfinite(rows[i])) return false;
  }
  for (size_t i = 0; i < equations.size(); ++i) {
    const TEquationRecord* imaginary = equations[i] != nullptr ? ImaginaryRowOf(*equations[i]) : nullptr;
    const auto partner = std::find(equations.begin(), equations.end(), imaginary);
    if (imaginary == nullptr || partner == equations.end()) continue;
    const size_t k = static_cast<size_t>(partner - equations.begin());
    rows[i] = rows[k] = std::max(rows[i], rows[k]);
  }
  return true;
}

}  // namespace

Extended JudgedPivot(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes) {
  std::vector<Extended> judged, termScale, rows;
  std::vector<const TEquationRecord*> equations;
  if (!JudgedEntries(unit, sizes, judged, termScale, &equations) ||
      !RowSizes(judged, termScale, sizes, rows, equations)) {
    return -1;
  }
  const size_t m = sizes.size();
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < m; ++j) judged[i * m + j] *= sizes[j] / rows[i];
  }
  const std::vector<Extended> diagonal = PivotedQrDiagonal(std::move(judged), m, m);
  return diagonal.size() == m && std::isfinite(diagonal.back()) ? diagonal.back() : -1;
}

TEquilibratedRank EquilibratedRank(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                   const std::vector<Extended>& sizes, const std::vector<Extended>& residuals,
                                   const RangeResidualProbe& residualsAt, const std::vector<Extended>& steps) {
  TEquilibratedRank rank;
  std::vector<Extended> judged, termScale, base, terms;
  std::vector<const TEquationRecord*> equations;
  const size_t m = sizes.size();
  if (!JudgedEntries(unit, sizes, judged, termScale, &equations) ||
      !RowSizes(judged, termScale, sizes, base, equations) || residuals.size() != m ||
      !(steps.empty() || steps.size() == m))
    return rank;
  // The root as the block's own factors place it, one Newton step on: the
  // rows' residuals there are the square of the tolerance's, so the lift
  // they give a dependent set's pivot (a residual times its multiplier's
  // slope) is gone. A step beyond an unknown's own size leaves where the
  // block was accepted (only a near-singular Jacobian takes one from a
  // root): it is measured there instead.
  std::vector<Extended> root(residuals);
  if (!KeepsFactorsOf(unit, memory) || !SolveWithKeptFactors(unit, memory, root.data(), false)) root.assign(m, 0);
  for (size_t j = 0; j < m; ++j) {
    if (!(std::fabs(root[j]) <= sizes[j])) root.assign(m, 0);
  }
  for (Extended& d : root) d = -d;
  // There, each column by central differences at two steps, kEntryErrorStep
  // of its unknown's size and a fourth of it: their Richardson combination
  // is free of the step's error to fourth order and their difference bounds
  // what is left of it (Ridders' first extrapolation); the rounding over the
  // step, a unit of the row's terms, adds to that.
  const Extended lastPlace = std::numeric_limits<Extended>::epsilon();
  std::vector<Extended> derivative(m * m), error(m * m), plus, minus, coarse(m);
  for (size_t j = 0; j < m; ++j) {
    const Extended step = kEntryErrorStep * (steps.empty() ? sizes[j] : steps[j]);
    for (const Extended h : {step, step / 4}) {
      std::vector<Extended> move(root);
      move[j] += h;
      if (!residualsAt(move, plus)) return rank;
      move[j] -= 2 * h;
      if (!residualsAt(move, minus)) return rank;
      for (size_t i = 0; i < m; ++i) {
        const Extended fine = (plus[i] - minus[i]) / (2 * h);
        derivative[i * m + j] = fine + (fine - coarse[i]) / 15;
        error[i * m + j] = std::fabs(fine - coarse[i]) + lastPlace * base[i] / h;
        coarse[i] = fine;
      }
    }
  }
  // Rows by their terms, columns by their unknowns' sizes (LAPACK's xGEEQU
  // takes the largest entries instead, which would lift a column of
  // difference noise to full size); how far the quotients judged lie from
  // the derivatives is the uncertainty of those.
  if (!RowSizes(derivative, termScale, sizes, terms, equations)) return rank;
  Extended uncertainty = 0, ownUncertainty = 0;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < m; ++j) {
      const Extended scale = sizes[j] / terms[i];
      const Extended own = error[i * m + j] * scale;
      const Extended e = own + std::fabs(judged[i * m + j] - derivative[i * m + j]) * scale;
      ownUncertainty += own * own;
      uncertainty += e * e;
      derivative[i * m + j] *= scale;
    }
  }
  // sigma_min(B + E) >= sigma_min(B) - |E|_2 and |E|_2 <= |E|_F (Golub and
  // Van Loan, Corollary 2.4.4); |R_mm| of the pivoted QR is the rank
  // revealing bound on sigma_min (their section 5.4.2).
  std::vector<Extended> left;
  const std::vector<Extended> diagonal = PivotedQrDiagonal(std::move(derivative), m, m, &left);
  if (diagonal.size() != m || !std::isfinite(diagonal.back()) || !std::isfinite(uncertainty)) return rank;
  rank.Pivot = diagonal.back();
  rank.Error = std::sqrt(uncertainty);
  rank.OwnError = std::sqrt(ownUncertainty);
  rank.DependentRows = RowsAlongLeftNullVector(left, unit.RangeFirst);
  return rank;
}

namespace {

TNullDirection NearNullDirectionScaled(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                       const std::vector<Extended>& rowScale, std::vector<Extended> columnScale) {
  const size_t m = static_cast<size_t>(unit.RangeLast - unit.RangeFirst + 1);
  std::vector<Extended> v, w;
  Extended growth = 0;
  if (m == 2) {
    PairAdjugate adjugate(unit, rowScale, columnScale);
    if (!NearNullVectors(adjugate, m, v, w, growth)) return {};
  } else {
    if (!KeepsFactorsOf(unit, memory)) return {};
    std::vector<Extended> work(m);
    EquilibratedInverse inverse(unit, memory, rowScale.data(), columnScale.data(), work.data());
    if (!NearNullVectors(inverse, m, v, w, growth)) return {};
  }
  return {std::move(v), std::move(columnScale)};
}

}  // namespace

TNullDirection NearNullDirection(const TProgramUnitRecord& unit, const SparseLuMemory& memory) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (first < 1 || last <= first || static_cast<size_t>(last) >= unit.RowHeads.size()) return {};
  std::vector<Extended> rowScale, columnScale;
  if (!EquilibrationScales(unit, rowScale, columnScale)) return {};
  return NearNullDirectionScaled(unit, memory, rowScale, std::move(columnScale));
}

TNullDirection NearNullDirection(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                 const std::vector<Extended>& rowTerms, const std::vector<Extended>& sizes) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (first < 1 || last <= first || static_cast<size_t>(last) >= unit.RowHeads.size()) return {};
  const size_t m = static_cast<size_t>(last - first + 1);
  if (rowTerms.size() != m || sizes.size() != m) return {};
  // B_ij = J_ij / (rowScale_i columnScale_j) with rowScale the terms' sizes
  // and columnScale the reciprocals of the unknowns'.
  std::vector<Extended> columnScale(m);
  for (size_t i = 0; i < m; ++i) {
    if (!(rowTerms[i] > 0) || !std::isfinite(rowTerms[i]) || !(sizes[i] > 0) || !std::isfinite(sizes[i])) return {};
    columnScale[i] = 1 / sizes[i];
  }
  return NearNullDirectionScaled(unit, memory, rowTerms, std::move(columnScale));
}

void RemoveNullDirection(const TNullDirection& direction, const std::vector<Extended>& sizes,
                         std::vector<Extended>& step) {
  const std::vector<Extended>& v = direction.Vector;
  const std::vector<Extended>& scale = direction.ColumnScale;
  const size_t m = step.size();
  if (v.size() != m || scale.size() != m || sizes.size() != m) return;
  // alpha minimising sum(((s_j - alpha d_j)/size_j)^2), d_j = v_j/scale_j.
  Extended dd = 0, ds = 0;
  for (size_t j = 0; j < m; ++j) {
    if (!(sizes[j] > 0)) return;
    const Extended d = v[j] / scale[j] / sizes[j];
    dd += d * d;
    ds += d * (step[j] / sizes[j]);
  }
  if (!(dd > 0) || !std::isfinite(dd)) return;
  const Extended alpha = ds / dd;
  for (size_t j = 0; j < m; ++j) step[j] -= alpha * v[j] / scale[j];
}

}  // namespace voq
