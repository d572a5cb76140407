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

// The second measure of a block whose ladder settled on nothing: the pivot
// it measured apart from the step is far from the step's, yet not far
// below it. That happens when an unknown enters its equations at a tiny
// fraction of their size: its column of the difference quotients carries
// the step's error in full, and v and w, taken from those quotients, are
// then first-order wrong, so w'Jv is no longer of the second order in
// their errors. The pivot is then judged by v alone. For any v,
// |A v|/|v| >= sigma_min(A): a direction along which the equilibrated
// Jacobian is small proves it nearly singular, whatever the quotients
// said (a regular block shows one only when its exact Jacobian is that
// much closer to singular than its quotients). So, about a point where the
// residuals are at their floor (chord steps on the kept factors, with
// no part along v, since a dependent set's solutions extend along it and a
// move there only brings its curvature into the residuals), v is improved
// by the inverse iteration v <- v - A0^-1 A v (A v by central differences
// of the residuals, A0 the kept Jacobian; the part along v dropped, as
// that only rescales it). A0's error in the columns of such an unknown is
// far from its other pivots, so a few rounds converge. The block is
// dependent when |A v| falls below the step's pivot by
// kDependentPivotFall at two neighbouring steps of the central difference.
bool NullDirectionApartFromStep(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                const std::vector<Extended>& rowScale, const std::vector<Extended>& columnScale,
                                std::vector<Extended> v, Extended largestRelative, Extended stepPivot,
                                std::vector<Extended> offset, const RangeResidualProbe& residualsAt) {
  const size_t m = v.size();
  // A0^-1 r in the equilibrated units: Dc^-1 J0^-1 Dr^-1 r.
  auto solve = [&](std::vector<Extended>& r) {
    if (m == 2) {
      PairAdjugate adjugate(unit, rowScale, columnScale);
      const Extended determinant = adjugate.Determinant();
      std::vector<Extended> out(m);
      adjugate.Apply(r.data(), out.data(), m, false);
      for (size_t j = 0; j < m; ++j) r[j] = out[j] / determinant;
    } else {
      for (size_t i = 0; i < m; ++i) r[i] *= rowScale[i];
      if (!SolveWithKeptFactors(unit, memory, r.data(), false)) return false;
      for (size_t j = 0; j < m; ++j) r[j] *= columnScale[j];
    }
    for (Extended x : r) {
      if (!std::isfinite(x)) return false;
    }
    return true;
  };
  // Drops the part of s along A0's near-null vector (v as given, a unit
  // vector), which A0^-1 magnifies by the inverse of its pivot.
  const std::vector<Extended> v0 = v;
  auto withoutV = [&](std::vector<Extended>& s) {
    Extended along = 0;
    for (size_t j = 0; j < m; ++j) along += v0[j] * s[j];
    for (size_t j = 0; j < m; ++j) s[j] -= along * v0[j];
  };
  auto equilibratedResidualNorm = [&](const std::vector<Extended>& r) {
    Extended norm = 0;
    for (size_t i = 0; i < m; ++i) norm = std::max(norm, std::fabs(r[i] / rowScale[i]));
    return norm;
  };
  constexpr int kChordSteps = 8;
  std::vector<Extended> r, s(m);
  Extended lastNorm = -1;
  for (int step = 0; step < kChordSteps; ++step) {
    if (!residualsAt(offset, r)) return false;
    const Extended norm = equilibratedResidualNorm(r);
    if (norm == 0 || (lastNorm >= 0 && !(norm * 2 <= lastNorm))) break;
    lastNorm = norm;
    for (size_t i = 0; i < m; ++i) s[i] = r[i] / rowScale[i];
    if (!solve(s)) return false;
    withoutV(s);
    for (size_t j = 0; j < m; ++j) offset[j] -= s[j] / columnScale[j];
  }
  // |A v| by central differences at relative steps 1e-6 * 4^k, and the
  // steps it is taken at.
  std::vector<Extended> move(m), plus(m), minus(m), product(m);
  auto measure = [&](int k) {
    const Extended t = 1e-6L * std::pow(4.0L, k) / largestRelative;
    for (size_t j = 0; j < m; ++j) move[j] = offset[j] + t * v[j] / columnScale[j];
    if (!residualsAt(move, plus)) return false;
    for (size_t j = 0; j < m; ++j) move[j] = offset[j] - t * v[j] / columnScale[j];
    if (!residualsAt(move, minus)) return false;
    for (size_t i = 0; i < m; ++i) {
      product[i] = (plus[i] - minus[i]) / (2 * t) / rowScale[i];
      if (!std::isfinite(product[i])) return false;
    }
    return true;
  };
  // The rounds are measured at a step below the ladder's first: along a
  // weakly represented unknown the moves are large, and the truncation of
  // the difference grows past the fall from the ladder's first step on.
  // They end when |A v| stops falling.
  constexpr int kRefinements = 6;
  constexpr int kRefinementRung = 2;
  Extended lastProduct = -1;
  for (int round = 0; round < kRefinements; ++round) {
    if (!measure(kRefinementRung)) return false;
    const Extended productNorm = TwoNorm(product);
    if (lastProduct >= 0 && !(productNorm * 2 <= lastProduct)) break;
    lastProduct = productNorm;
    s = product;
    if (!solve(s)) return false;
    withoutV(s);
    for (size_t j = 0; j < m; ++j) v[j] -= s[j];
    const Extended norm = TwoNorm(v);
    if (!(norm > 0) || !std::isfinite(norm)) return false;
    for (Extended& x : v) x /= norm;
  }
  // Small at two neighbouring steps (4 apart): a regular block's |A v| is
  // at least its smallest singular value, and the truncation (16-fold from
  // one step to the next) or the rounding (4-fold) of the difference
  // cannot cancel it at both.
  constexpr int kRungs = 5;
  bool smallBefore = false;
  for (int k = 0; k < kRungs; ++k) {
    const bool small = measure(k) && TwoNorm(product) * kDependentPivotFall <= stepPivot;
    if (small && smallBefore) return true;
    smallBefore = small;
  }
  return false;
}

}  // namespace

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

// The offset the ladder is taken about: one more Newton step from the
// converged values, x* - J^-1 F(x*). The iteration stops within its tolerance, and
// where a dependent set's multipliers vary, the Jacobian there is off
// singular by as much as the residuals times their slopes (the pivot of
// m1*F1 + m2*F2 holds m1'*F1 + m2'*F2), a measure of the tolerance and not
// of the equations. A dependent set's residuals lie in the range of the
// Jacobian (w'F is of the second order), so the step is of the size of
// the residuals in every direction, and takes them to the second order.
// A step larger than kProjectionLimit of an unknown's size is no such
// step, and the ladder stays at x*.
std::vector<Extended> OffsetOfOneNewtonStep(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                            const std::vector<Extended>& rowScale,
                                            const std::vector<Extended>& columnScale, const std::vector<Extended>& v,
                                            const std::vector<Extended>& sizes,
                                            const std::vector<Extended>& convergedResiduals) {
  const size_t m = sizes.size();
  constexpr Extended kProjectionLimit = 1e-2L;
  std::vector<Extended> offset(m, 0), residuals = convergedResiduals;
  if (residuals.size() == m) {
    bool solved = true;
    if (m == 2) {
      PairAdjugate adjugate(unit, rowScale, columnScale);
      const Extended determinant = adjugate.Determinant();
      std::vector<Extended> scaled = {residuals[0] / rowScale[0], residuals[1] / rowScale[1]};
      adjugate.Apply(scaled.data(), offset.data(), m, false);
      for (size_t j = 0; j < m; ++j) offset[j] /= determinant * columnScale[j];
    } else {
      offset = residuals;
      solved = SolveWithKeptFactors(unit, memory, offset.data(), false);
    }
    // Without its part along v: the residuals' part along w, of the second
    // order for a dependent set, is still divided there by a pivot that is
    // itself of the order of the tolerance, and would throw the step along
    // the family of solutions, past the limit below.
    if (solved) RemoveNullDirection(TNullDirection{v, columnScale}, sizes, offset);
    for (size_t j = 0; j < m && solved; ++j) {
      offset[j] = -offset[j];
      solved = std::isfinite(offset[j]) && std::fabs(offset[j]) <= kProjectionLimit * sizes[j];
    }
    if (!solved) std::fill(offset.begin(), offset.end(), 0);
  }
  return offset;
}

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

TDependenceJudgement JudgeDependenceApartFromStep(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                                  const std::vector<Extended>& sizes,
                                                  const std::vector<Extended>& convergedResiduals,
                                                  const RangeResidualProbe& residualsAt) {
  TDependenceJudgement result;
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (first < 1 || last <= first || static_cast<size_t>(last) >= unit.RowHeads.size()) return result;
  const size_t m = static_cast<size_t>(last - first + 1);
  if (sizes.size() != m) return result;
  std::vector<Extended> rowScale, columnScale, v, w;
  if (!EquilibrationScales(unit, rowScale, columnScale)) return result;
  Extended growth = 0;
  if (m == 2) {
    PairAdjugate adjugate(unit, rowScale, columnScale);
    if (!NearNullVectors(adjugate, m, v, w, growth)) return result;
    result.StepPivot = std::fabs(adjugate.Form(w.data(), v.data()));
  } else {
    if (!KeepsFactorsOf(unit, memory)) return result;
    std::vector<Extended> work(m);
    EquilibratedInverse inverse(unit, memory, rowScale.data(), columnScale.data(), work.data());
    if (!NearNullVectors(inverse, m, v, w, growth)) return result;
    result.StepPivot = 1 / growth;
  }
  const Extended stepPivot = result.StepPivot;
  if (!(stepPivot > 0) || !std::isfinite(stepPivot)) return result;
  // The direction in the unknowns, Dc v, and its largest move relative to
  // the unknowns' sizes.
  std::vector<Extended> direction(m);
  Extended largestRelative = 0;
  for (size_t j = 0; j < m; ++j) {
    direction[j] = v[j] / columnScale[j];
    if (sizes[j] > 0) largestRelative = std::max(largestRelative, std::fabs(direction[j]) / sizes[j]);
  }
  if (!(largestRelative > 0) || !std::isfinite(largestRelative)) return result;

  // The ladder is taken about one more Newton step from the converged
  // values (OffsetOfOneNewtonStep), or at them.
  const std::vector<Extended> offset =
      OffsetOfOneNewtonStep(unit, memory, rowScale, columnScale, v, sizes, convergedResiduals);

  // Relative steps 1e-6 * 4^k. The search starts at the steps where a
  // regular block agrees with its difference quotients, goes up (where the
  // rounding of a badly scaled equation fades), then down (where the
  // truncation of a strongly curved one does); a step refused or failed
  // ends the way up, since a larger one would go further out.
  constexpr int kRungs = 9;
  constexpr int kOrder[kRungs] = {3, 4, 5, 6, 7, 8, 2, 1, 0};
  // A regular block agrees with its difference quotients at two steps
  // within kAgreement, or at one within kCloseAgreement (a dependent set
  // would have to measure its whole pivot as error, to 1 %, by chance).
  constexpr Extended kAgreement = 0.1L;
  constexpr Extended kCloseAgreement = 0.01L;
  std::array<Extended, kRungs> measured;
  std::array<bool, kRungs> known{};
  std::vector<Extended> move(m), plus(m), minus(m);
  bool upwardsClosed = false;
  // Whether the ladder ended on agreement or on a fall; otherwise it
  // measured a pivot that is neither the step's nor far below it.
  bool settled = false;
  auto small = [&](int k) {
    const size_t r = static_cast<size_t>(k);
    return known[r] && std::fabs(measured[r]) * kDependentPivotFall <= stepPivot;
  };
  auto agrees = [&](int k) {
    const size_t r = static_cast<size_t>(k);
    return known[r] && std::fabs(measured[r] - stepPivot) <= kAgreement * stepPivot;
  };
  for (int k : kOrder) {
    if (k > kOrder[0] && upwardsClosed) continue;
    const Extended t = 1e-6L * std::pow(4.0L, k) / largestRelative;
    for (size_t j = 0; j < m; ++j) move[j] = offset[j] + t * direction[j];
    bool measuredHere = residualsAt(move, plus);
    if (measuredHere && k == kOrder[0]) {
      // The residuals about which the ladder is taken, F(x* + offset), are
      // F(x*) + J offset = 0 to the first order: the forward difference
      // w'Dr F(x* + offset + t Dc v)/t costs one evaluation, and a regular
      // block, whose pivot it measures to 1 %, is judged by it alone.
      Extended forward = 0;
      for (size_t i = 0; i < m; ++i) forward += w[i] * (plus[i] / t) / rowScale[i];
      if (std::fabs(forward - stepPivot) <= kCloseAgreement * stepPivot) {
        result.Verdict = TDependence::kRegular;
        result.MeasuredPivot = std::fabs(forward);
        settled = true;
        break;
      }
    }
    if (measuredHere) {
      for (size_t j = 0; j < m; ++j) move[j] = offset[j] - t * direction[j];
      measuredHere = residualsAt(move, minus);
    }
    if (!measuredHere) {
      if (k >= kOrder[0]) upwardsClosed = true;
      continue;
    }
    // w'Dr (F(x + t Dc v) - F(x - t Dc v))/(2t): w'Av apart from the
    // Jacobian's step.
    Extended pivot = 0;
    for (size_t i = 0; i < m; ++i) pivot += w[i] * ((plus[i] - minus[i]) / (2 * t)) / rowScale[i];
    if (!std::isfinite(pivot)) {
      if (k >= kOrder[0]) upwardsClosed = true;
      continue;
    }
    measured[static_cast<size_t>(k)] = pivot;
    known[static_cast<size_t>(k)] = true;
    if (result.MeasuredPivot < 0 || std::fabs(pivot) < result.MeasuredPivot) result.MeasuredPivot = std::fabs(pivot);
    result.Verdict = TDependence::kRegular;
    // A pivot already in the nearly singular band that falls further when
    // measured apart from the step has nothing of its own left: one such
    // fall is enough. The step's error itself can keep a dependence to
    // the rounding: in complex mode, the two real rows of a complex
    // equation carry the error of an analytic function's difference
    // quotient, (h/2) f''(z), and where the parts of z are of one size
    // that error is itself complex-linear and leaves the rows of
    // Z*Y = 1 and Y = 1/Z dependent, pivot 3E-11, with no fall of 30 at
    // two steps left below it.
    bool dependent = small(k) && stepPivot < kNearlySingularReciprocalCondition;
    bool regular = std::fabs(pivot - stepPivot) <= kCloseAgreement * stepPivot;
    for (int n : {k - 1, k + 1}) {
      if (n < 0 || n >= kRungs) continue;
      dependent = dependent || (small(k) && small(n));
      regular = regular || (agrees(k) && agrees(n));
    }
    if (dependent) {
      result.Verdict = TDependence::kDependent;
      settled = true;
      break;
    }
    if (regular) {
      settled = true;
      break;
    }
  }
  if (!settled && result.Verdict == TDependence::kRegular &&
      NullDirectionApartFromStep(unit, memory, rowScale, columnScale, v, largestRelative, stepPivot, offset,
                                 residualsAt)) {
    result.Verdict = TDependence::kDependent;
  }
  if (result.Verdict == TDependence::kDependent) result.DependentRows = RowsAlongLeftNullVector(w, first);
  return result;
}

namespace {

// The diagonal of R in the QR factorisation with column pivoting of the
// rows x cols matrix a (by rows), |R_kk| in the order the columns were
// taken: Householder reflections, each step taking the column of largest
// norm among those left (LAPACK's xGEQP3 unblocked, Golub and Van Loan,
// Matrix Computations, 4th ed., Algorithm 5.4.1). The blocks measured are
// small, so the norms are summed again at every step rather than
// downdated.
std::vector<Extended> PivotedQrDiagonal(std::vector<Extended> a, size_t rows, size_t cols) {
  std::vector<Extended> diagonal;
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
  }
  return diagonal;
}

}  // namespace

namespace {

// The quotients the range was judged on, by rows, and each row's equation's
// TermScale. False for a range EquilibratedRank does not measure.
bool JudgedEntries(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes, std::vector<Extended>& judged,
                   std::vector<Extended>& termScale) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (first < 1 || last <= first || static_cast<size_t>(last) >= unit.RowHeads.size()) return false;
  const size_t m = static_cast<size_t>(last - first + 1);
  if (m > kEntryErrorRows || sizes.size() != m) return false;
  for (const Extended size : sizes) {
    if (!(size > 0) || !std::isfinite(size)) return false;
  }
  judged.assign(m * m, 0);
  termScale.assign(m, 0);
  for (int r = first; r <= last; ++r) {
    const size_t i = static_cast<size_t>(r - first);
    for (const TOccurrenceRecord* e = unit.RowHeads[static_cast<size_t>(r)]; e; e = e->NextInRow) {
      if (e->Variable == 0 || e->Column < first || e->Column > last) continue;
      judged[i * m + static_cast<size_t>(e->Column - first)] = e->Value;
      if (e->Equation != nullptr) termScale[i] = e->Equation->TermScale;
    }
  }
  return true;
}

// Each row's size: its equation's TermScale and its unknowns' terms at the
// point, |a_ij| times the unknown's size. False for a row without terms.
bool RowSizes(const std::vector<Extended>& a, const std::vector<Extended>& termScale,
              const std::vector<Extended>& sizes, std::vector<Extended>& rows) {
  const size_t m = sizes.size();
  rows = termScale;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < m; ++j) rows[i] += std::fabs(a[i * m + j]) * sizes[j];
    if (!(rows[i] > 0) || !std::isfinite(rows[i])) return false;
  }
  return true;
}

}  // namespace

Extended JudgedPivot(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes) {
  std::vector<Extended> judged, termScale, rows;
  if (!JudgedEntries(unit, sizes, judged, termScale) || !RowSizes(judged, termScale, sizes, rows)) return -1;
  const size_t m = sizes.size();
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < m; ++j) judged[i * m + j] *= sizes[j] / rows[i];
  }
  const std::vector<Extended> diagonal = PivotedQrDiagonal(std::move(judged), m, m);
  return diagonal.size() == m && std::isfinite(diagonal.back()) ? diagonal.back() : -1;
}

TEquilibratedRank EquilibratedRank(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                   const std::vector<Extended>& sizes, const std::vector<Extended>& residuals,
                                   const RangeResidualProbe& residualsAt) {
  TEquilibratedRank rank;
  std::vector<Extended> judged, termScale, base, terms;
  const size_t m = sizes.size();
  if (!JudgedEntries(unit, sizes, judged, termScale) || !RowSizes(judged, termScale, sizes, base) ||
      residuals.size() != m)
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
    for (const Extended h : {kEntryErrorStep * sizes[j], kEntryErrorStep * sizes[j] / 4}) {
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
  if (!RowSizes(derivative, termScale, sizes, terms)) return rank;
  Extended uncertainty = 0;
  for (size_t i = 0; i < m; ++i) {
    for (size_t j = 0; j < m; ++j) {
      const Extended scale = sizes[j] / terms[i];
      const Extended e = (error[i * m + j] + std::fabs(judged[i * m + j] - derivative[i * m + j])) * scale;
      uncertainty += e * e;
      derivative[i * m + j] *= scale;
    }
  }
  // sigma_min(B + E) >= sigma_min(B) - |E|_2 and |E|_2 <= |E|_F (Golub and
  // Van Loan, Corollary 2.4.4); |R_mm| of the pivoted QR is the rank
  // revealing bound on sigma_min (their section 5.4.2).
  const std::vector<Extended> diagonal = PivotedQrDiagonal(std::move(derivative), m, m);
  if (diagonal.size() != m || !std::isfinite(diagonal.back()) || !std::isfinite(uncertainty)) return rank;
  rank.Pivot = diagonal.back();
  rank.Error = std::sqrt(uncertainty);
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
