// The sparse LU factorisation's dense remainder: once the rows still to be
// pivoted are mostly full, the rest of the elimination on a dense copy, and
// the factors written back into the entries.
#include "solver/sparse_lu_system.h"

#include "model/warnings_window.h"

namespace voq::sparse_lu {

// The rest of the factorisation from step k0 on, densely, with the same
// pivot rule in substance: rows in queue order, within a row the largest
// candidate (it passes the threshold test of the sparse steps), a row with
// only tiny candidates postponed behind the next usable one. Row-panel
// blocking keeps a few pivot rows in cache while every later row is updated
// by all of them. False when the dense copy cannot be had (the sparse steps
// go on); true when it has run, successfully or with the singular error.
// lastPivot: the last pivot's size on the equilibrated matrix.
bool SparseSystem::FactorDenseRemainder(int k0, Extended& lastPivot) {
  const int q = static_cast<int>(rowQueue_.size() - queueHead_);
  const int R = last_ - k0 + 1;
  try {
    denseRows_.assign(rowQueue_.begin() + static_cast<std::ptrdiff_t>(queueHead_), rowQueue_.end());
    denseColumns_.clear();
    denseColumns_.reserve(static_cast<size_t>(R));
    for (int c = first_; c <= last_; ++c) {
      if (ColumnActive(c)) denseColumns_.push_back(c);
    }
    if (static_cast<int>(denseColumns_.size()) != R) return false;
    dense_.assign(static_cast<size_t>(q) * static_cast<size_t>(R), 0.0L);
    denseRowOf_.resize(static_cast<size_t>(q));
  } catch (const std::bad_alloc&) {
    dense_.clear();
    dense_.shrink_to_fit();
    return false;
  }
  std::vector<int> columnIndex(static_cast<size_t>(last_ - first_ + 1), -1);
  for (int j = 0; j < R; ++j) columnIndex[denseColumns_[j] - first_] = j;
  for (int i = 0; i < q; ++i) {
    denseRowOf_[i] = i;
    Extended* row = &dense_[static_cast<size_t>(i) * R];
    const CompactRow& compact = rows_[denseRows_[i] - first_];
    for (const CompactEntry& a : compact.active) row[columnIndex[a.column - first_]] = a.value;
  }
  auto rowAt = [&](int s) { return &dense_[static_cast<size_t>(denseRowOf_[s]) * R]; };
  // done[s]: the pivots 0..done[s]-1 have been applied to the row at s.
  std::vector<int> done(static_cast<size_t>(q), 0);
  auto bringUpTo = [&](int t, int upto) {
    Extended* rt = rowAt(t);
    int i = done[t];
    // Four pivot rows at a time: their multipliers depend on each other only
    // within the four columns of the group, and the rest of the row is then
    // read and written once for the four.
    for (; i + 4 <= upto; i += 4) {
      const Extended* r0 = rowAt(i);
      const Extended* r1 = rowAt(i + 1);
      const Extended* r2 = rowAt(i + 2);
      const Extended* r3 = rowAt(i + 3);
      const Extended l0 = rt[i] / r0[i];
      rt[i] = l0;
      rt[i + 1] -= l0 * r0[i + 1];
      rt[i + 2] -= l0 * r0[i + 2];
      rt[i + 3] -= l0 * r0[i + 3];
      const Extended l1 = rt[i + 1] / r1[i + 1];
      rt[i + 1] = l1;
      rt[i + 2] -= l1 * r1[i + 2];
      rt[i + 3] -= l1 * r1[i + 3];
      const Extended l2 = rt[i + 2] / r2[i + 2];
      rt[i + 2] = l2;
      rt[i + 3] -= l2 * r2[i + 3];
      const Extended l3 = rt[i + 3] / r3[i + 3];
      rt[i + 3] = l3;
      if (l0 == 0 && l1 == 0 && l2 == 0 && l3 == 0) continue;
      for (int j = i + 4; j < R; ++j) rt[j] -= (l0 * r0[j] + l1 * r1[j]) + (l2 * r2[j] + l3 * r3[j]);
    }
    for (; i < upto; ++i) {
      const Extended* ri = rowAt(i);
      const Extended l = rt[i] / ri[i];
      rt[i] = l;
      if (l == 0) continue;
      for (int j = i + 1; j < R; ++j) rt[j] -= l * ri[j];
    }
    if (upto > done[t]) done[t] = upto;
  };
  auto largest = [&](int t, int from, Extended& value) {
    const Extended* rt = rowAt(t);
    int best = from;
    Extended m = -1;
    for (int j = from; j < R; ++j) {
      const Extended a = std::fabs(rt[j]);
      if (a >= m) {
        m = a;
        best = j;
      }
    }
    value = rt[best];
    return best;
  };

  constexpr int kPanel = 32;
  int steps = 0;
  bool failed = false;
  for (int s0 = 0; s0 < R && !failed; s0 += kPanel) {
    const int s1 = std::min(s0 + kPanel, R);
    for (int s = s0; s < s1; ++s) {
      const int k = k0 + s;
      if (s >= q) {
        lastPivot = 0;
        NoPivotError(k);
        failed = true;
        break;
      }
      bringUpTo(s, s);
      Extended value = 0;
      int c = largest(s, s, value);
      if (EquilibratedPivot(value, denseRows_[s], denseColumns_[c]) <= kTinyPivot) {
        // Look further down for a usable row; the last one looked at is
        // used if none is found.
        int t = s + 1;
        for (; t < q; ++t) {
          bringUpTo(t, s);
          Extended v2 = 0;
          int c2 = largest(t, s, v2);
          value = v2;
          c = c2;
          if (EquilibratedPivot(v2, denseRows_[t], denseColumns_[c2]) > kTinyPivot) break;
        }
        if (t == q) t = q - 1;
        if (t > s) {
          // The rows passed over keep their order behind the chosen one.
          const int chosen = denseRowOf_[t], chosenRow = denseRows_[t], chosenDone = done[t];
          for (int u = t; u > s; --u) {
            denseRowOf_[u] = denseRowOf_[u - 1];
            denseRows_[u] = denseRows_[u - 1];
            done[u] = done[u - 1];
          }
          denseRowOf_[s] = chosen;
          denseRows_[s] = chosenRow;
          done[s] = chosenDone;
        }
      }
      lastPivot = EquilibratedPivot(value, denseRows_[s], denseColumns_[c]);
      RowStep[denseRows_[s]] = static_cast<int16_t>(k);
      StepRow[k] = static_cast<int16_t>(denseRows_[s]);
      if (value == 0) {
        NoPivotError(k);
        failed = true;
        break;
      }
      if (c != s) {
        for (int i = 0; i < q; ++i)
          std::swap(dense_[static_cast<size_t>(i) * R + c], dense_[static_cast<size_t>(i) * R + s]);
        std::swap(denseColumns_[c], denseColumns_[s]);
      }
      ColumnStep[denseColumns_[s]] = static_cast<int16_t>(k);
      StepColumn[k] = static_cast<int16_t>(denseColumns_[s]);
      ++steps;
      if (lastPivot <= kTinyPivot) tinyPivotUsed_ = true;
      if (lastPivot < kTinyPivot) {
        SetMessageArg(1, std::to_string(SolverState.FactorBlockNumber));
        AddWarning(GetMessageText(kMsgNearlySingular));
      }
    }
    if (failed) break;
    for (int t = s1; t < q; ++t) bringUpTo(t, s1);
    if (StopBetweenSteps()) {
      failed = true;
      break;
    }
  }
  if (!failed) {
    denseSteps_ = steps;
    for (int i = 0; i < steps; ++i) denseIndexOf_[denseRows_[i] - first_] = i;
  }
  return true;
}

// Each dense row's values go back into its entries; a nonzero value without
// an entry becomes a fill-in entry.
void SparseSystem::WriteBackFactors() {
  // Per row: the value each column receives, and whether a column without
  // an entry gets a fill-in entry (always for the sparse steps' pattern,
  // for the dense remainder only where the value is not 0).
  const size_t n = static_cast<size_t>(last_ - first_ + 1);
  std::vector<Extended> value(n, 0);
  std::vector<uint8_t> state(n, 0);  // 0 none, 1 write, 2 write or create
  std::vector<int> touched;
  const int R = static_cast<int>(denseColumns_.size());
  for (int r = first_; r <= last_; ++r) {
    if (RowStep[r] == 0) continue;
    touched.clear();
    // Inlined by force: as a call, the three loops' per-entry work costs
    // the tridiagonal factorisation a sixth more instructions.
    auto put = [&](int c, Extended v, uint8_t how) __attribute__((always_inline)) {
      if (state[c - first_] == 0) touched.push_back(c);
      value[c - first_] = v;
      state[c - first_] = std::max(state[c - first_], how);
    };
    const CompactRow& row = rows_[r - first_];
    for (const CompactEntry& a : row.lower) put(a.column, a.value, 2);
    const int d = denseIndexOf_[r - first_];
    if (d < 0) {
      for (const CompactEntry& a : row.active) put(a.column, a.value, 2);
    } else {
      const Extended* dense = &dense_[static_cast<size_t>(denseRowOf_[d]) * R];
      for (int j = 0; j < R; ++j) put(denseColumns_[j], dense[j], dense[j] != 0 ? 2 : 1);
    }
    // The pivot becomes its reciprocal g, the U entries are scaled by g.
    const int k = RowStep[r];
    const Extended g = 1 / value[StepColumn[k] - first_];
    for (int c : touched) {
      const int step = ColumnStep[c];
      if (step == k) {
        value[c - first_] = g;
      } else if (step > k) {
        value[c - first_] *= g;
      }
    }
    for (TOccurrenceRecord* e = unit_.RowHeads[r]; e; e = e->NextInRow) {
      const int c = e->Column;
      if (!InRange(c)) continue;
      if (state[c - first_] == 0) {
        // Fill-in of an earlier factorisation that this one did not need.
        e->Value = 0;
        continue;
      }
      e->Value = value[c - first_];
      state[c - first_] = 3;  // written
    }
    for (int c : touched) {
      if (state[c - first_] == 2) {
        TOccurrenceRecord* fill = AddOccurrence(unit_, r, c, 0, nullptr);
        if (!fill) {
          ReportOutOfMemory();
          return;
        }
        fill->Value = value[c - first_];
      }
      state[c - first_] = 0;
    }
  }
}

}  // namespace voq::sparse_lu
