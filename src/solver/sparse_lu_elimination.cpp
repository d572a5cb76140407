// The sparse LU factorisation's numeric search: the block factorised row by
// row in the chosen order, each pivot chosen by the threshold and column
// count rule and eliminated from the compact rows; the first factorisation
// of a block on its pairs' known pattern; the pivot order completed for the
// sweeps.
#include "solver/sparse_lu_system.h"

#include "model/model_state.h"
#include "model/solve_session.h"
#include "model/warnings_window.h"
#include "solver/sparse_lu_factors.h"

namespace voq::sparse_lu {

// Once the rows still to be pivoted are mostly full, linked entries cost far
// more per operation than a dense array: the rest of the elimination is done
// on a dense copy of the active part (rows in their queue order, columns as
// they are chosen) and the factors are written back into the entries. The
// switch waits until a third of the remainder is filled: earlier, the dense
// copy spends its time on zeros (measured on a block with long-range
// coupling, where switching at a seventh cost a third more).
bool SparseSystem::DenseRemainderPays(int k) const {
  const int64_t remaining = last_ - k + 1;
  if (remaining < kMinDenseSize) return false;
  const int64_t rows = static_cast<int64_t>(rowQueue_.size() - queueHead_);
  return rows == remaining && activeTotal_ * 3 >= remaining * remaining;
}

void SparseSystem::FactorSparseJacobian(int first, int last) {
  const int m = last - first + 1;
  std::vector<int> order;
  try {
    rowQueue_.assign(static_cast<size_t>(m), 0);
    ActiveColumnCount.assign(static_cast<size_t>(m), 0);
    LoadCompactRows();
    order = RowOrder();
    if (symmetricOrder_) {
      if (memory_ && FactorOnPairs(order)) {
        rowQueue_.clear();
        ActiveColumnCount.clear();
        rows_.clear();
        arena_.Reset(0);
        fillRows_.clear();
        return;
      }
      if (pairsOnly_) {
        symmetricOrder_ = false;
        ColumnOrder(rowStart_, order);
      } else {
        ReserveSymmetricFactors(pairStart_, pairNeighbours_, order);
      }
    }
  } catch (const std::bad_alloc&) {
    ReportAllocationFailure();
    // A pattern built for the pairs but never filled is not kept.
    if (memory_) memory_->Clear();
    // The progress window goes with the failed solve (its owner frees it);
    // a minimisation keeps its own.
    if (!ModelState.MinMaxMode) SolverState.ProgressDlg = nullptr;
    return;
  }
  for (int i = first; i <= last; ++i) StepRow[i] = StepColumn[i] = 0;
  for (int j = 0; j < m; ++j) rowQueue_[j] = order[j] + first;
  queueHead_ = 0;

  // The last pivot's size on the equilibrated matrix.
  Extended p = 0;
  activeTotal_ = 0;
  for (int32_t count : ActiveColumnCount) activeTotal_ += count;
  const int maxAttempts = last + 1;
  std::vector<int> setAside;
  for (int k = first; k <= last && CoreState.CalcErrorCode <= 0; ++k) {
    // A search over tens of thousands of rows runs for a good part of a
    // second: Esc is looked for as in the replay.
    if ((k - first) % kPollSteps == kPollSteps - 1 && StopBetweenSteps()) break;
    if (DenseRemainderPays(k) && FactorDenseRemainder(k, p)) break;
    int pivotRow = 0, pivotColumn = 0;
    Extended pivot = 0;
    // Rows whose best candidate is tiny wait outside the queue while the
    // search goes on; the last of them is used when nothing better turns up.
    int tinyRow = 0, tinyColumn = 0;
    Extended tinyPivot = 0;
    setAside.clear();
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
      int r = TakeNextRow();
      if (r == 0) break;
      Extended value = 0;
      int c = ChoosePivotColumn(r, value);
      if (c == 0) {
        // Every entry of r lies in a pivoted column. Elimination only ever
        // adds entries in columns the row already touches, so the row can
        // never offer a pivot again: it stays out.
        continue;
      }
      if (EquilibratedPivot(value, r, c) > kTinyPivot) {
        pivotRow = r;
        pivotColumn = c;
        pivot = value;
        break;
      }
      if (tinyRow != 0) setAside.push_back(tinyRow);
      tinyRow = r;
      tinyColumn = c;
      tinyPivot = value;
    }
    if (pivotRow == 0) {
      pivotRow = tinyRow;
      pivotColumn = tinyColumn;
      pivot = tinyPivot;
    } else if (tinyRow != 0) {
      setAside.push_back(tinyRow);
    }
    // Rows set aside for a tiny candidate and not chosen come first again at
    // the next step, in their order (left out, they would never be pivoted,
    // and a block with one small but usable pivot would be reported
    // singular).
    for (auto it = setAside.rbegin(); it != setAside.rend(); ++it) PushFront(*it);

    if (pivotRow == 0) {
      p = 0;
      NoPivotError(k);
      break;
    }
    p = EquilibratedPivot(pivot, pivotRow, pivotColumn);
    RowStep[pivotRow] = static_cast<int16_t>(k);
    StepRow[k] = static_cast<int16_t>(pivotRow);
    if (pivot == 0) {
      NoPivotError(k);
      break;
    }
    ColumnStep[pivotColumn] = static_cast<int16_t>(k);
    StepColumn[k] = static_cast<int16_t>(pivotColumn);
    EliminatePivot(pivotRow, pivotColumn, pivot);
    if (CoreState.CalcErrorCode > 0) break;
    if (p <= kTinyPivot) tinyPivotUsed_ = true;
    if (p < kTinyPivot) {
      SetMessageArg(1, std::to_string(SolverState.FactorBlockNumber));
      AddWarning(GetMessageText(kMsgNearlySingular));
    }
  }

  // With a memory the factors go there instead of into the entries: the
  // lists keep the equations' own entries only.
  if (CoreState.CalcErrorCode <= 0 && !(memory_ && RecordFactors())) WriteBackFactors();
  rowQueue_.clear();
  ActiveColumnCount.clear();
  rows_.clear();
  arena_.Reset(0);
  fillRows_.clear();
  dense_.clear();
  dense_.shrink_to_fit();
  SolverState.LastPivotMagnitude = p;
}

// With every pivot on its row's pair in the symmetric order, the factors'
// pattern is known before any value is: row k's multipliers are the nodes of
// its row subtree in the elimination tree of the pattern of A + A^T over the
// pairs (that of a Cholesky factor), its U entries their mirror. The first
// factorisation of such a block is then the replay's numeric sweep on that
// pattern, with the search's own threshold, instead of a search that grows
// every row entry by entry and costs several replays. The last rows may be
// eliminated densely, in the replay's panels. False, nothing kept, when a
// pair fails the threshold or is tiny: the search then runs and may pivot
// elsewhere. True also when Esc stopped the sweep (CalcErrorCode is set,
// nothing kept).
bool SparseSystem::FactorOnPairs(const std::vector<int>& order) {
  const int m = last_ - first_ + 1;
  const size_t M = static_cast<size_t>(m);
  // The pattern of A + A^T over the pairs: each row's own list and the rows
  // that list it (a row met twice costs a second look, nothing else).
  std::vector<int> symStart(M + 1, 0);
  for (int j = 0; j < m; ++j) {
    for (int t = pairStart_[static_cast<size_t>(j)]; t < pairStart_[static_cast<size_t>(j) + 1]; ++t) {
      const int c = pairNeighbours_[static_cast<size_t>(t)];
      if (c == j) continue;
      ++symStart[static_cast<size_t>(j) + 1];
      ++symStart[static_cast<size_t>(c) + 1];
    }
  }
  for (size_t j = 0; j < M; ++j) symStart[j + 1] += symStart[j];
  std::vector<int> symAdjacent(static_cast<size_t>(symStart[M]));
  {
    std::vector<int> at(symStart.begin(), symStart.end() - 1);
    for (int j = 0; j < m; ++j) {
      for (int t = pairStart_[static_cast<size_t>(j)]; t < pairStart_[static_cast<size_t>(j) + 1]; ++t) {
        const int c = pairNeighbours_[static_cast<size_t>(t)];
        if (c == j) continue;
        symAdjacent[static_cast<size_t>(at[static_cast<size_t>(j)]++)] = c;
        symAdjacent[static_cast<size_t>(at[static_cast<size_t>(c)]++)] = j;
      }
    }
  }
  // The elimination tree by steps, with path compression.
  std::vector<int> stepOf(M), parent(M, -1), ancestor(M, -1);
  for (int k = 0; k < m; ++k) stepOf[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
  for (int k = 0; k < m; ++k) {
    const int j = order[static_cast<size_t>(k)];
    for (int t = symStart[static_cast<size_t>(j)]; t < symStart[static_cast<size_t>(j) + 1]; ++t) {
      int i = stepOf[static_cast<size_t>(symAdjacent[static_cast<size_t>(t)])];
      while (i != -1 && i < k) {
        const int next = ancestor[static_cast<size_t>(i)];
        ancestor[static_cast<size_t>(i)] = k;
        if (next == -1) parent[static_cast<size_t>(i)] = k;
        i = next;
      }
    }
  }
  // Each row's multipliers (its row subtree), ascending; upperCount[j]: the
  // later rows with a multiplier of step j, the U entries of row j.
  std::vector<int> lowerStart(M + 1, 0), lowerStep, upperCount(M, 0);
  std::vector<int>& seen = ancestor;
  std::fill(seen.begin(), seen.end(), -1);
  lowerStep.reserve(static_cast<size_t>(symStart[M]) * 4);
  for (int k = 0; k < m; ++k) {
    const int j = order[static_cast<size_t>(k)];
    const size_t from = lowerStep.size();
    seen[static_cast<size_t>(k)] = k;
    for (int t = symStart[static_cast<size_t>(j)]; t < symStart[static_cast<size_t>(j) + 1]; ++t) {
      for (int i = stepOf[static_cast<size_t>(symAdjacent[static_cast<size_t>(t)])];
           i != -1 && i < k && seen[static_cast<size_t>(i)] != k; i = parent[static_cast<size_t>(i)]) {
        seen[static_cast<size_t>(i)] = k;
        lowerStep.push_back(i);
        ++upperCount[static_cast<size_t>(i)];
      }
    }
    std::sort(lowerStep.begin() + static_cast<std::ptrdiff_t>(from), lowerStep.end());
    lowerStart[static_cast<size_t>(k) + 1] = static_cast<int>(lowerStep.size());
  }
  // Where the dense part begins, at the least estimated cost: eliminating
  // step j on the pattern costs |U_j|^2 multiply-adds (its column mirrors its
  // row) through indices, about three times a dense one; a dense remainder
  // of R rows costs R^3/3. On the replay of a 100 x 100 grid this picks the
  // last 249 rows; with 100 to 400 dense rows or none the replay took
  // 44-49 ms, and with the 615 rows that a third filled on the final
  // pattern gives (the search's switch counted there) 65 ms.
  int k0 = m;
  {
    constexpr double kSparseToDenseCost = 3;
    double sparseCost = 0, best = 0;
    std::vector<double> costBefore(M + 1, 0);
    for (int k = 0; k < m; ++k) {
      const double u = upperCount[static_cast<size_t>(k)];
      sparseCost += kSparseToDenseCost * u * u;
      costBefore[static_cast<size_t>(k) + 1] = sparseCost;
    }
    best = sparseCost;
    for (int k = m - kMinDenseSize; k >= 0; --k) {
      const double rows = m - k;
      const double cost = costBefore[static_cast<size_t>(k)] + rows * rows * rows / 3;
      if (cost < best) {
        best = cost;
        k0 = k;
      }
    }
  }
  // The kept factors' pattern: a row before k0 as found; a row from k0 on
  // keeps its multipliers of the sparse steps, then one for every dense
  // step before its own, and U entries in every later step.
  auto f = std::make_unique<SparseLuMemory::Factors>();
  f->unit = &unit_;
  f->first = first_;
  f->last = last_;
  f->replayable = true;
  f->denseFirst = k0;
  f->stepRow.resize(M);
  f->stepColumn.resize(M);
  f->columnStep.resize(M);
  for (int k = 0; k < m; ++k) {
    const int r = order[static_cast<size_t>(k)];
    const int c = pairedColumn_[static_cast<size_t>(r)] - first_;
    f->stepRow[static_cast<size_t>(k)] = r;
    f->stepColumn[static_cast<size_t>(k)] = c;
    f->columnStep[static_cast<size_t>(c)] = k;
  }
  f->lStart.assign(M + 1, 0);
  f->uStart.assign(M + 1, 0);
  for (int k = 0; k < m; ++k) {
    int lower = 0;
    if (k < k0) {
      lower = lowerStart[static_cast<size_t>(k) + 1] - lowerStart[static_cast<size_t>(k)];
    } else {
      for (int i = lowerStart[static_cast<size_t>(k)]; i < lowerStart[static_cast<size_t>(k) + 1]; ++i) {
        if (lowerStep[static_cast<size_t>(i)] < k0) ++lower;
      }
      lower += k - k0;
    }
    const int upper = k < k0 ? upperCount[static_cast<size_t>(k)] : m - 1 - k;
    f->lStart[static_cast<size_t>(k) + 1] = f->lStart[static_cast<size_t>(k)] + lower;
    f->uStart[static_cast<size_t>(k) + 1] = f->uStart[static_cast<size_t>(k)] + upper;
  }
  f->lStep.resize(static_cast<size_t>(f->lStart[M]));
  f->uStep.resize(static_cast<size_t>(f->uStart[M]));
  {
    std::vector<int> uAt(f->uStart.begin(), f->uStart.end() - 1);
    for (int k = 0; k < m; ++k) {
      int l = f->lStart[static_cast<size_t>(k)];
      for (int i = lowerStart[static_cast<size_t>(k)]; i < lowerStart[static_cast<size_t>(k) + 1]; ++i) {
        const int j = lowerStep[static_cast<size_t>(i)];
        if (k >= k0 && j >= k0) continue;
        f->lStep[static_cast<size_t>(l++)] = j;
        // Rows come in ascending steps, so each U list fills ascending.
        if (j < k0) f->uStep[static_cast<size_t>(uAt[static_cast<size_t>(j)]++)] = k;
      }
      if (k >= k0) {
        for (int j = k0; j < k; ++j) f->lStep[static_cast<size_t>(l++)] = j;
        for (int t = k + 1; t < m; ++t) f->uStep[static_cast<size_t>(uAt[static_cast<size_t>(k)]++)] = t;
      }
    }
  }
  f->lValue.resize(f->lStep.size());
  f->uValue.resize(f->uStep.size());
  f->pivot.assign(M, 0);
  MarkChains(*f);
  memory_->factors = std::move(f);
  if (!Replay(kSearchPivotRatio) || CoreState.CalcErrorCode > 0) {
    memory_->Clear();
    return CoreState.CalcErrorCode > 0;
  }
  for (int k = 0; k < m; ++k) {
    const int r = order[static_cast<size_t>(k)] + first_;
    const int c = pairedColumn_[static_cast<size_t>(r - first_)];
    RowStep[r] = static_cast<int16_t>(first_ + k);
    StepRow[first_ + k] = static_cast<int16_t>(r);
    ColumnStep[c] = static_cast<int16_t>(first_ + k);
    StepColumn[first_ + k] = static_cast<int16_t>(c);
  }
  const SparseLuMemory::Factors& kept = *memory_->factors;
  SolverState.LastPivotMagnitude =
      EquilibratedPivot(kept.pivot[M - 1], kept.stepRow[M - 1] + first_, kept.stepColumn[M - 1] + first_);
  return true;
}

void SparseSystem::NoPivotError(int k) {
  TOccurrenceRecord* e = unit_.RowHeads[k];
  unit_.LastEquation = e ? e->Equation : nullptr;
  if (!unit_.LastEquation) {
    SetMessageArg(1, ModelState.WarningsPending ? GetMessageText(kMsgWarningsHint) : std::string());
    CoreState.CalcErrorCode = kMsgInconsistentEquations;
  } else {
    CoreState.CalcErrorCode = kMsgSingular;
  }
  CoreState.MessageHelpContext = kHelpSingular;
}

void SparseSystem::CompletePivotOrder() {
  // Rows and columns no step chose take the unused step numbers in order.
  int nextRowStep = first_, nextColumnStep = first_;
  std::vector<uint8_t> rowStepUsed(last_ - first_ + 1, 0), columnStepUsed(last_ - first_ + 1, 0);
  for (int i = first_; i <= last_; ++i) {
    if (InRange(RowStep[i])) rowStepUsed[RowStep[i] - first_] = 1;
    if (InRange(ColumnStep[i])) columnStepUsed[ColumnStep[i] - first_] = 1;
  }
  for (int i = first_; i <= last_; ++i) {
    if (RowStep[i] == 0) {
      while (rowStepUsed[nextRowStep - first_]) ++nextRowStep;
      rowStepUsed[nextRowStep - first_] = 1;
      RowStep[i] = static_cast<int16_t>(nextRowStep);
    }
    if (ColumnStep[i] == 0) {
      while (columnStepUsed[nextColumnStep - first_]) ++nextColumnStep;
      columnStepUsed[nextColumnStep - first_] = 1;
      ColumnStep[i] = static_cast<int16_t>(nextColumnStep);
    }
  }
  for (int i = first_; i <= last_; ++i) {
    StepRow[RowStep[i]] = static_cast<int16_t>(i);
    StepColumn[ColumnStep[i]] = static_cast<int16_t>(i);
  }
}

int SparseSystem::ChoosePivotColumn(int r, Extended& pivot) {
  // Every column left in a compact row is still to be eliminated.
  const CompactRow& row = rows_[r - first_];
  if (row.active.empty()) return 0;
  Extended maxMagnitude = 0;
  for (const CompactEntry& a : row.active) maxMagnitude = std::max(maxMagnitude, std::fabs(a.value));
  // Among the numerically acceptable candidates the sparsest column keeps
  // the fill-in small; ties go to the later entry. A column is measured by
  // its entries in rows not yet pivoted, the rows an elimination in it
  // updates. Counting the pivoted rows too made the own column of a chain's
  // end row tie with the next column; the tie went to the later,
  // off-diagonal entry, and fill-in then grew one column by a row per step.
  const Extended threshold = kSearchPivotRatio * maxMagnitude;
  // In a symmetric order the row's paired column has as few active entries
  // as the row itself, which the order made as sparse as any: taking it
  // keeps the pattern symmetric and the fill that of the order. On a 5-point grid
  // every neighbour passes the threshold and may count fewer entries for
  // the moment, and taking it scatters the pivots off the diagonal, where
  // the factors grow to twice the symmetric fill.
  if (symmetricOrder_) {
    const int own = pairedColumn_[static_cast<size_t>(r - first_)];
    for (const CompactEntry& a : row.active) {
      if (a.column == own && std::fabs(a.value) >= threshold) {
        pivot = a.value;
        return a.column;
      }
    }
  }
  size_t best = 0;
  int32_t bestLength = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i < row.active.size(); ++i) {
    if (std::fabs(row.active[i].value) < threshold) continue;
    int32_t length = ActiveColumnCount[row.active[i].column - first_];
    if (length <= bestLength) {
      bestLength = length;
      best = i;
    }
  }
  pivot = row.active[best].value;
  return row.active[best].column;
}

int SparseSystem::TakeNextRow() {
  if (queueHead_ >= rowQueue_.size()) return 0;
  return rowQueue_[queueHead_++];
}

void SparseSystem::PushFront(int r) {
  // Only rows taken at this step come back, so there is always room.
  if (queueHead_ > 0) rowQueue_[--queueHead_] = r;
}

void SparseSystem::EliminatePivot(int r, int c, Extended p) {
  // The pivot row no longer competes for the columns it touches; it keeps
  // its pivot and U entries as they are now.
  const CompactRow& pivotRow = rows_[r - first_];
  pivotEntries_.assign(pivotRow.active.begin(), pivotRow.active.end());
  for (const CompactEntry& a : pivotEntries_) --ActiveColumnCount[a.column - first_];
  activeTotal_ -= static_cast<int64_t>(pivotEntries_.size());
  // The pivot row's columns are marked with their index in it, so each
  // updated row is read once: its entries in the pivot row's columns are
  // noted on the way, and the update follows once the multiplier is known.
  int cSlot = -1;
  for (size_t s = 0; s < pivotEntries_.size(); ++s) {
    positionOf_[pivotEntries_[s].column - first_] = static_cast<int>(s);
    if (pivotEntries_[s].column == c) cSlot = static_cast<int>(s);
  }
  matchedBy_.assign(pivotEntries_.size(), 0);
  int token = 0;
  // The rows with an entry in column c: the equations' own entries on the
  // column list, this factorisation's fill-in on its own list.
  auto update = [&](int r2) {
    if (!InRange(r2) || RowStep[r2] != 0) return;
    CompactRow& row = rows_[r2 - first_];
    const size_t length = row.active.size();
    int at = -1;
    matches_.clear();
    for (size_t i = 0; i < length; ++i) {
      const int s = positionOf_[row.active[i].column - first_];
      if (s < 0) continue;
      if (s == cSlot) {
        at = static_cast<int>(i);
      } else {
        matches_.push_back({static_cast<int>(i), s});
      }
    }
    if (at < 0) return;
    // row r2 -= l · row r, with l = a(r2, c)/p; l is kept as the multiplier
    // and the entry leaves the active part (the last entry takes its place).
    const Extended l = row.active[static_cast<size_t>(at)].value / p;
    row.lower.push_back({l, c});
    const int lastIndex = static_cast<int>(length) - 1;
    row.active[static_cast<size_t>(at)] = row.active.back();
    row.active.pop_back();
    --activeTotal_;
    ++token;
    for (const auto& [i, s] : matches_) {
      const int j = i == lastIndex ? at : i;
      row.active[static_cast<size_t>(j)].value -= l * pivotEntries_[static_cast<size_t>(s)].value;
      matchedBy_[static_cast<size_t>(s)] = token;
    }
    for (size_t s = 0; s < pivotEntries_.size(); ++s) {
      if (static_cast<int>(s) == cSlot || matchedBy_[s] == token) continue;
      // Fill-in, made even when l is 0 so the pattern does not depend on
      // the values of one iteration.
      const CompactEntry& g = pivotEntries_[s];
      row.active.push_back({-l * g.value, g.column});
      fillRows_[g.column - first_].push_back(r2);
      ++ActiveColumnCount[g.column - first_];
      ++activeTotal_;
    }
  };
  // Fill-in of an earlier factorisation is skipped on the column list: the
  // compact rows never hold it, and where this factorisation made fill-in
  // again the row is on the fill list. A row met twice in a row (two
  // entries of one variable) is updated once; the lists are in row order.
  int previous = 0;
  for (TOccurrenceRecord* e = unit_.ColumnHeads[c]; e; e = e->NextInColumn) {
    if (e->Variable == 0 || e->Row == previous) continue;
    previous = e->Row;
    update(e->Row);
  }
  for (int r2 : fillRows_[c - first_]) update(r2);
  for (const CompactEntry& g : pivotEntries_) positionOf_[g.column - first_] = -1;
}

}  // namespace voq::sparse_lu
