// The sparse LU factorisation's memory: the factors of a search recorded
// by step for the next factorisation of the block, and that factorisation,
// a numeric replay of the kept pivots on the kept pattern (sparse steps,
// then the dense part in panels of rows).
#include "solver/sparse_lu_system.h"

#include <cmath>
#include <limits>

#include "solver/sparse_lu_factors.h"

namespace voq::sparse_lu {

namespace {

// Writes x as hi + lo, two doubles whose sum in extended precision is x to
// the bit (hi is x rounded to a double, lo the rest, which has at most the
// 11 bits a double lacks), and says whether it is so. Values beyond a
// double's range or so small that the rest would lose bits, infinities and
// NaNs are not split, and raise no floating-point flag on the way. A zero
// keeps its sign: hi = lo = x.
bool SplitExactly(Extended x, double* hiLo) {
  constexpr Extended kLargest = std::numeric_limits<double>::max();
  constexpr Extended kSmallest = 0x1p-900L;
  const Extended magnitude = std::fabs(x);
  if (x != 0 && !(std::islessequal(magnitude, kLargest) && std::isgreaterequal(magnitude, kSmallest))) {
    hiLo[0] = hiLo[1] = 0;
    return false;
  }
  const double hi = static_cast<double>(x);
  const double lo = x == 0 ? hi : static_cast<double>(x - hi);
  hiLo[0] = hi;
  hiLo[1] = lo;
  return static_cast<Extended>(hi) + static_cast<Extended>(lo) == x;
}

// A step's U values are split only when later rows read them often enough
// to repay the split: each read saves about a third of what a split costs.
// A tridiagonal block, whose U values are read once each, keeps reading
// them whole. Made once per kept pattern, with the room for the splits.
constexpr int kSplitReads = 4;
void MarkSplitSteps(SparseLuMemory::Factors& f) {
  const size_t m = f.pivot.size();
  std::vector<int> reads(m, 0);
  for (const int j : f.lStep) ++reads[static_cast<size_t>(j)];
  f.splitWorth.assign(m, 0);
  for (size_t j = 0; j < m; ++j) f.splitWorth[j] = reads[j] >= kSplitReads ? 1 : 0;
  f.splitExact.assign(m, 0);
  f.uSplit.resize(2 * f.uValue.size());
}

}  // namespace

// The factors just made, by step: a row's multipliers are its entries in
// columns of earlier steps, its U entries those of later steps. A row
// eliminated on the dense copy holds every column of the dense part, zero
// or not, so the pattern does not depend on one Jacobian's values. False
// when a row or column has no step (nothing is kept).
bool SparseSystem::RecordFactors() {
  const int m = last_ - first_ + 1;
  for (int i = first_; i <= last_; ++i) {
    if (RowStep[i] == 0 || ColumnStep[i] == 0) return false;
  }
  auto f = std::make_unique<SparseLuMemory::Factors>();
  f->unit = &unit_;
  f->first = first_;
  f->last = last_;
  f->replayable = !tinyPivotUsed_;
  f->stepRow.resize(static_cast<size_t>(m));
  f->stepColumn.resize(static_cast<size_t>(m));
  f->columnStep.resize(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    f->stepRow[static_cast<size_t>(RowStep[first_ + i] - first_)] = i;
    f->stepColumn[static_cast<size_t>(ColumnStep[first_ + i] - first_)] = i;
    f->columnStep[static_cast<size_t>(i)] = ColumnStep[first_ + i] - first_;
  }
  f->lStart.assign(static_cast<size_t>(m) + 1, 0);
  f->uStart.assign(static_cast<size_t>(m) + 1, 0);
  f->pivot.assign(static_cast<size_t>(m), 0);
  const int R = static_cast<int>(denseColumns_.size());
  // Room for the factors at once, by a bound on either part: growing them
  // entry by entry moved them a dozen times over freshly faulted pages.
  // Room never written costs no page.
  size_t bound = static_cast<size_t>(denseSteps_) * static_cast<size_t>(R);
  for (const CompactRow& row : rows_) bound += row.lower.size() + row.active.size();
  f->lStep.reserve(bound);
  f->lValue.reserve(bound);
  f->uStep.reserve(bound);
  f->uValue.reserve(bound);
  std::vector<std::pair<int, Extended>> lower, upper;
  for (int k = 0; k < m; ++k) {
    const int r = f->stepRow[static_cast<size_t>(k)] + first_;
    const CompactRow& row = rows_[r - first_];
    lower.clear();
    upper.clear();
    for (const CompactEntry& a : row.lower) lower.push_back({ColumnStep[a.column] - first_, a.value});
    auto put = [&](int step, Extended value) {
      if (step < k) {
        lower.push_back({step, value});
      } else if (step > k) {
        upper.push_back({step, value});
      } else {
        f->pivot[static_cast<size_t>(k)] = value;
      }
    };
    const int d = denseIndexOf_[r - first_];
    if (d < 0) {
      for (const CompactEntry& a : row.active) put(ColumnStep[a.column] - first_, a.value);
    } else {
      const Extended* dense = &dense_[static_cast<size_t>(denseRowOf_[d]) * R];
      for (int j = 0; j < R; ++j) put(ColumnStep[denseColumns_[j]] - first_, dense[j]);
    }
    auto byStep = [](const std::pair<int, Extended>& x, const std::pair<int, Extended>& y) {
      return x.first < y.first;
    };
    std::sort(lower.begin(), lower.end(), byStep);
    std::sort(upper.begin(), upper.end(), byStep);
    for (const auto& [step, value] : lower) {
      f->lStep.push_back(step);
      f->lValue.push_back(value);
    }
    for (const auto& [step, value] : upper) {
      f->uStep.push_back(step);
      f->uValue.push_back(value);
    }
    f->lStart[static_cast<size_t>(k) + 1] = static_cast<int>(f->lStep.size());
    f->uStart[static_cast<size_t>(k) + 1] = static_cast<int>(f->uStep.size());
  }
  // The dense part's shape, checked rather than assumed: the replay's dense
  // sweep relies on it.
  f->denseFirst = m;
  if (denseSteps_ > 0) {
    const int k0 = m - denseSteps_;
    bool shaped = true;
    for (int k = k0; k < m && shaped; ++k) {
      const int u0 = f->uStart[static_cast<size_t>(k)], l1 = f->lStart[static_cast<size_t>(k) + 1];
      shaped =
          f->uStart[static_cast<size_t>(k) + 1] - u0 == m - 1 - k && l1 - f->lStart[static_cast<size_t>(k)] >= k - k0;
      for (int t = 0; t < m - 1 - k && shaped; ++t) shaped = f->uStep[static_cast<size_t>(u0 + t)] == k + 1 + t;
      for (int j = k0; j < k && shaped; ++j) shaped = f->lStep[static_cast<size_t>(l1 - (k - j))] == j;
    }
    if (shaped) f->denseFirst = k0;
  }
  MarkChains(*f);
  memory_->factors = std::move(f);
  return true;
}

// The numeric factorisation on the kept pattern, row by row in step order:
// a row is scattered into a work vector by step, reduced by the rows of its
// earlier steps in ascending order (the order of the search's elimination),
// and its pivot checked. False when the block is not the one remembered, an
// entry lies outside the pattern or a pivot fails the test; the entries are
// not touched either way.
bool SparseSystem::Replay(Extended pivotRatio) {
  SparseLuMemory::Factors& f = *memory_->factors;
  if (!f.replayable || f.unit != &unit_ || f.first != first_ || f.last != last_) return false;
  const int m = last_ - first_ + 1;
  // A refused replay leaves its row dirty: it is cleared on the way in.
  f.replayRow.assign(static_cast<size_t>(m), 0);
  f.replayMark.assign(static_cast<size_t>(m), -1);
  Extended* w = f.replayRow.data();
  int* mark = f.replayMark.data();
  const int* uStep = f.uStep.data();
  Extended* uValue = f.uValue.data();
  const int k0 = f.denseFirst;
  if (f.splitWorth.empty()) MarkSplitSteps(f);
  double* uSplit = f.uSplit.data();
  for (int k = 0; k < k0; ++k) {
    if (!ReduceBySparseSteps(k, w, mark)) return false;
    const int u0 = f.uStart[static_cast<size_t>(k)], u1 = f.uStart[static_cast<size_t>(k) + 1];
    const Extended p = w[static_cast<size_t>(k)];
    Extended largest = std::fabs(p);
    for (int i = u0; i < u1; ++i) largest = std::max(largest, std::fabs(w[static_cast<size_t>(uStep[i])]));
    if (!(EquilibratedPivot(p, f.stepRow[static_cast<size_t>(k)] + first_,
                            f.stepColumn[static_cast<size_t>(k)] + first_) > kTinyPivot) ||
        std::fabs(p) < pivotRatio * largest)
      return false;
    f.pivot[static_cast<size_t>(k)] = p;
    w[static_cast<size_t>(k)] = 0;
    if (f.splitWorth[static_cast<size_t>(k)]) {
      bool exact = true;
      for (int i = u0; i < u1; ++i) {
        const Extended x = w[static_cast<size_t>(uStep[i])];
        uValue[i] = x;
        w[static_cast<size_t>(uStep[i])] = 0;
        if (!SplitExactly(x, uSplit + 2 * i)) exact = false;
      }
      f.splitExact[static_cast<size_t>(k)] = exact ? 1 : 0;
    } else {
      for (int i = u0; i < u1; ++i) {
        uValue[i] = w[static_cast<size_t>(uStep[i])];
        w[static_cast<size_t>(uStep[i])] = 0;
      }
    }
    if (k % kPollSteps == kPollSteps - 1 && StopBetweenSteps()) return true;
  }
  return k0 >= m || ReplayDensePart(w, mark, pivotRatio);
}

// Scatters the row of step k into w (zero outside the row's pattern) and
// reduces it by the rows of its earlier steps up to the dense part; the
// multipliers go to the memory and their places in w back to 0. False when
// an entry lies outside the pattern.
bool SparseSystem::ReduceBySparseSteps(int k, Extended* w, int* mark) {
  SparseLuMemory::Factors& f = *memory_->factors;
  const int* lStep = f.lStep.data();
  const int* uStep = f.uStep.data();
  Extended* lValue = f.lValue.data();
  const Extended* uValue = f.uValue.data();
  const int l0 = f.lStart[static_cast<size_t>(k)], l1 = f.lStart[static_cast<size_t>(k) + 1];
  const int u0 = f.uStart[static_cast<size_t>(k)], u1 = f.uStart[static_cast<size_t>(k) + 1];
  mark[k] = k;
  for (int i = l0; i < l1; ++i) mark[lStep[i]] = k;
  for (int i = u0; i < u1; ++i) mark[uStep[i]] = k;
  const int r = f.stepRow[static_cast<size_t>(k)] + first_;
  for (const TOccurrenceRecord* e = unit_.RowHeads[r]; e; e = e->NextInRow) {
    // Fill-in entries carry no derivative; a second entry of a column
    // carries the same one as the first.
    if (e->Variable == 0 || !InRange(e->Column)) continue;
    const int step = f.columnStep[static_cast<size_t>(e->Column - first_)];
    if (mark[step] != k) {
      for (int i = l0; i < l1; ++i) w[lStep[i]] = 0;
      for (int i = u0; i < u1; ++i) w[uStep[i]] = 0;
      w[k] = 0;
      return false;
    }
    w[step] = e->Value;
  }
  // The multipliers of the dense part, if the row has them, come last.
  const int sparseEnd = k > f.denseFirst ? l1 - (k - f.denseFirst) : l1;
  const int* uStart = f.uStart.data();
  const Extended* pivot = f.pivot.data();
  const uint8_t* chainsOn = f.chainsOn.data();
  const uint8_t* splitExact = f.splitExact.data();
  const double* uSplit = f.uSplit.data();
  // U value t of a sparse step, from its split when that is exact.
  auto apply = [&](int j, Extended l, int skip) {
    const int t1 = uStart[j + 1];
    if (splitExact[j]) {
      for (int t = uStart[j] + skip; t < t1; ++t) {
        w[uStep[t]] -= l * (static_cast<Extended>(uSplit[2 * t]) + static_cast<Extended>(uSplit[2 * t + 1]));
      }
    } else {
      for (int t = uStart[j] + skip; t < t1; ++t) w[uStep[t]] -= l * uValue[t];
    }
  };
  int i = l0;
  while (i < sparseEnd) {
    const int j = lStep[i];
    // Four steps of one chain: each entry of their common U part is loaded
    // and stored once for the four updates, made in the same order as one
    // by one (x87 registers hold the 10-byte value exactly, so the results
    // are the same to the bit).
    if (i + 3 < sparseEnd && lStep[i + 3] == j + 3 && chainsOn[j] && chainsOn[j + 1] && chainsOn[j + 2]) {
      const Extended* u0 = uValue + uStart[j];  // steps j+1, j+2, j+3, then the common part
      const Extended* u1 = uValue + uStart[j + 1];
      const Extended* u2 = uValue + uStart[j + 2];
      const Extended* u3 = uValue + uStart[j + 3];
      const Extended a = w[j] / pivot[j];
      w[j] = 0;
      if (a != 0) {
        w[j + 1] -= a * u0[0];
        w[j + 2] -= a * u0[1];
        w[j + 3] -= a * u0[2];
      }
      const Extended b = w[j + 1] / pivot[j + 1];
      w[j + 1] = 0;
      if (b != 0) {
        w[j + 2] -= b * u1[0];
        w[j + 3] -= b * u1[1];
      }
      const Extended c = w[j + 2] / pivot[j + 2];
      w[j + 2] = 0;
      if (c != 0) w[j + 3] -= c * u2[0];
      const Extended d = w[j + 3] / pivot[j + 3];
      w[j + 3] = 0;
      lValue[i] = a;
      lValue[i + 1] = b;
      lValue[i + 2] = c;
      lValue[i + 3] = d;
      if (a != 0 && b != 0 && c != 0 && d != 0) {
        const int* common = uStep + uStart[j + 3];
        const int count = uStart[j + 4] - uStart[j + 3];
        if (splitExact[j] && splitExact[j + 1] && splitExact[j + 2] && splitExact[j + 3]) {
          const double* s0 = uSplit + 2 * (uStart[j] + 3);
          const double* s1 = uSplit + 2 * (uStart[j + 1] + 2);
          const double* s2 = uSplit + 2 * (uStart[j + 2] + 1);
          const double* s3 = uSplit + 2 * uStart[j + 3];
          auto v = [](const double* s, int t) {
            return static_cast<Extended>(s[2 * t]) + static_cast<Extended>(s[2 * t + 1]);
          };
          for (int t = 0; t < count; ++t) {
            Extended& x = w[common[t]];
            x = (((x - a * v(s0, t)) - b * v(s1, t)) - c * v(s2, t)) - d * v(s3, t);
          }
        } else {
          for (int t = 0; t < count; ++t) {
            Extended& x = w[common[t]];
            x = (((x - a * u0[t + 3]) - b * u1[t + 2]) - c * u2[t + 1]) - d * u3[t];
          }
        }
      } else {
        // A zero multiplier makes no update at all, as one by one.
        if (a != 0) apply(j, a, 3);
        if (b != 0) apply(j + 1, b, 2);
        if (c != 0) apply(j + 2, c, 1);
        if (d != 0) apply(j + 3, d, 0);
      }
      i += 4;
      continue;
    }
    // Two steps of one chain, the same way.
    if (i + 1 < sparseEnd && lStep[i + 1] == j + 1 && chainsOn[j]) {
      const Extended* u0 = uValue + uStart[j];  // step j+1, then the common part
      const Extended* u1 = uValue + uStart[j + 1];
      const Extended a = w[j] / pivot[j];
      w[j] = 0;
      if (a != 0) w[j + 1] -= a * u0[0];
      const Extended b = w[j + 1] / pivot[j + 1];
      w[j + 1] = 0;
      lValue[i] = a;
      lValue[i + 1] = b;
      if (a != 0 && b != 0) {
        const int* common = uStep + uStart[j + 1];
        const int count = uStart[j + 2] - uStart[j + 1];
        if (splitExact[j] && splitExact[j + 1]) {
          const double* s0 = uSplit + 2 * (uStart[j] + 1);
          const double* s1 = uSplit + 2 * uStart[j + 1];
          for (int t = 0; t < count; ++t) {
            Extended& x = w[common[t]];
            x = (x - a * (static_cast<Extended>(s0[2 * t]) + static_cast<Extended>(s0[2 * t + 1]))) -
                b * (static_cast<Extended>(s1[2 * t]) + static_cast<Extended>(s1[2 * t + 1]));
          }
        } else {
          for (int t = 0; t < count; ++t) {
            Extended& x = w[common[t]];
            x = (x - a * u0[t + 1]) - b * u1[t];
          }
        }
      } else {
        if (a != 0) apply(j, a, 1);
        if (b != 0) apply(j + 1, b, 0);
      }
      i += 2;
      continue;
    }
    const Extended l = w[j] / pivot[j];
    w[j] = 0;
    lValue[i] = l;
    ++i;
    if (l != 0) apply(j, l, 0);
  }
  return true;
}

// The dense part in panels of rows, as on the dense copy: each panel's rows
// are reduced by their sparse steps, then by the dense rows before the
// panel, four at a time for all the panel's rows (the four stay in cache
// while every row of the panel uses them; their multipliers depend on each
// other only within the four steps), and then one by one in the panel.
bool SparseSystem::ReplayDensePart(Extended* w, int* mark, Extended pivotRatio) {
  SparseLuMemory::Factors& f = *memory_->factors;
  const int m = last_ - first_ + 1;
  const int k0 = f.denseFirst;
  const int R = m - k0;
  constexpr int kPanel = 32;
  std::vector<Extended>& panel = f.replayPanel;
  panel.resize(static_cast<size_t>(std::min(kPanel, R)) * static_cast<size_t>(R));
  const Extended* uValue = f.uValue.data();
  double* uSplit = f.uSplit.data();
  const uint8_t* splitExact = f.splitExact.data();
  Extended* lValue = f.lValue.data();
  const Extended* pivot = f.pivot.data();
  // uValue[u(j) + t]: row j's U value of step t > j.
  auto u = [&](int j) { return static_cast<ptrdiff_t>(f.uStart[static_cast<size_t>(j)]) - (j + 1); };
  // Row k's multiplier of dense step j.
  auto multiplier = [&](int k, int j) -> Extended& {
    return lValue[static_cast<size_t>(f.lStart[static_cast<size_t>(k) + 1] - (k - j))];
  };
  // Reduces the panel row of step k (x[t - k0] is step t) by dense steps
  // from..upto-1, four at a time while four remain.
  auto reduce = [&](Extended* x, int k, int from, int upto) {
    int j = from;
    for (; j + 4 <= upto; j += 4) {
      Extended* y = x + (j - k0);  // y[i]: step j + i
      const Extended l0 = y[0] / pivot[j];
      y[1] -= l0 * uValue[u(j) + j + 1];
      y[2] -= l0 * uValue[u(j) + j + 2];
      y[3] -= l0 * uValue[u(j) + j + 3];
      const Extended l1 = y[1] / pivot[j + 1];
      y[2] -= l1 * uValue[u(j + 1) + j + 2];
      y[3] -= l1 * uValue[u(j + 1) + j + 3];
      const Extended l2 = y[2] / pivot[j + 2];
      y[3] -= l2 * uValue[u(j + 2) + j + 3];
      const Extended l3 = y[3] / pivot[j + 3];
      multiplier(k, j) = l0;
      multiplier(k, j + 1) = l1;
      multiplier(k, j + 2) = l2;
      multiplier(k, j + 3) = l3;
      if (l0 == 0 && l1 == 0 && l2 == 0 && l3 == 0) continue;
      Extended* rest = x + (j + 4 - k0);
      const int count = m - (j + 4);
      if (splitExact[j] && splitExact[j + 1] && splitExact[j + 2] && splitExact[j + 3]) {
        const double* s0 = uSplit + 2 * (u(j) + j + 4);
        const double* s1 = uSplit + 2 * (u(j + 1) + j + 4);
        const double* s2 = uSplit + 2 * (u(j + 2) + j + 4);
        const double* s3 = uSplit + 2 * (u(j + 3) + j + 4);
        auto v = [](const double* s, int t) {
          return static_cast<Extended>(s[2 * t]) + static_cast<Extended>(s[2 * t + 1]);
        };
        for (int t = 0; t < count; ++t) rest[t] -= (l0 * v(s0, t) + l1 * v(s1, t)) + (l2 * v(s2, t) + l3 * v(s3, t));
        continue;
      }
      const Extended* r0 = uValue + (u(j) + j + 4);
      const Extended* r1 = uValue + (u(j + 1) + j + 4);
      const Extended* r2 = uValue + (u(j + 2) + j + 4);
      const Extended* r3 = uValue + (u(j + 3) + j + 4);
      for (int t = 0; t < count; ++t) rest[t] -= (l0 * r0[t] + l1 * r1[t]) + (l2 * r2[t] + l3 * r3[t]);
    }
    for (; j < upto; ++j) {
      const Extended l = x[j - k0] / pivot[j];
      multiplier(k, j) = l;
      if (l == 0) continue;
      const ptrdiff_t base = u(j);
      for (int t = j + 1; t < m; ++t) x[t - k0] -= l * uValue[base + t];
    }
  };
  for (int p0 = k0; p0 < m; p0 += kPanel) {
    const int p1 = std::min(p0 + kPanel, m);
    auto row = [&](int k) { return &panel[static_cast<size_t>(k - p0) * static_cast<size_t>(R)]; };
    for (int k = p0; k < p1; ++k) {
      if (!ReduceBySparseSteps(k, w, mark)) return false;
      Extended* x = row(k);
      for (int t = k0; t < m; ++t) {
        x[t - k0] = w[t];
        w[t] = 0;
      }
    }
    for (int j = k0; j < p0; j += 4) {
      const int upto = std::min(j + 4, p0);
      for (int k = p0; k < p1; ++k) reduce(row(k), k, j, upto);
    }
    for (int k = p0; k < p1; ++k) {
      Extended* x = row(k);
      reduce(x, k, p0, k);
      const Extended p = x[k - k0];
      Extended largest = std::fabs(p);
      for (int t = k + 1; t < m; ++t) largest = std::max(largest, std::fabs(x[t - k0]));
      if (!(EquilibratedPivot(p, f.stepRow[static_cast<size_t>(k)] + first_,
                              f.stepColumn[static_cast<size_t>(k)] + first_) > kTinyPivot) ||
          std::fabs(p) < pivotRatio * largest)
        return false;
      f.pivot[static_cast<size_t>(k)] = p;
      Extended* uk = f.uValue.data();
      const ptrdiff_t base = u(k);
      if (f.splitWorth[static_cast<size_t>(k)]) {
        bool exact = true;
        for (int t = k + 1; t < m; ++t) {
          uk[base + t] = x[t - k0];
          if (!SplitExactly(x[t - k0], uSplit + 2 * (base + t))) exact = false;
        }
        f.splitExact[static_cast<size_t>(k)] = exact ? 1 : 0;
      } else {
        for (int t = k + 1; t < m; ++t) uk[base + t] = x[t - k0];
      }
    }
    if (StopBetweenSteps()) return true;
  }
  return true;
}

}  // namespace voq::sparse_lu
