// The sparse LU solve's entry (SolveSparseSystem): the block's set-up, the
// choice between a replay of the kept factors and a fresh factorisation,
// and the sweeps on the factors, in the entries or in the memory. The
// factorisation itself is in the other sparse_lu_*.cpp files
// (sparse_lu_system.h names them).
#include "solver/sparse_lu.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "core/calc_state.h"
#include "model/program_units.h"
#include "solver/progress.h"
#include "solver/sparse_lu_factors.h"
#include "solver/sparse_lu_system.h"

namespace voq {

namespace sparse_lu {

void SparseSystem::Solve(Extended* v) {
  // A solve on every Newton step polls for Esc through the countdown shared
  // with the evaluator: only every so many polls read the clock.
  PollUserAbort();
  if (CoreState.CalcErrorCode > 0) return;
  Equilibrate();
  if (memory_) {
    if (memory_->factors && Replay(kReplayPivotRatio)) {
      if (CoreState.CalcErrorCode <= 0) SolveFromMemory(v);
      return;
    }
    memory_->Clear();
    if (CoreState.CalcErrorCode > 0) return;
  }
  // The pivot order arrays serve a search only, not a replay (a Newton
  // step of a kept block allocates nothing). NewPtrChecked shows error 75
  // itself; what was allocated is freed with the object.
  const size_t n = static_cast<size_t>(std::max<int>(unit_.UnknownCount, last_)) + 1;
  int16_t** arrays[4] = {&RowStep, &StepRow, &ColumnStep, &StepColumn};
  for (int i = 0; i < 4; ++i) {
    if (!pivotOrderArrays_[i].Allocate(n)) return;
    *arrays[i] = pivotOrderArrays_[i].get();
  }
  FactorBlock();
  if (CoreState.CalcErrorCode > 0) return;
  if (memory_ && memory_->factors) {
    SolveFromMemory(v);
    return;
  }

  // The sweeps go through the rows in step order: the rows and columns
  // stay at their positions, which saves re-threading every entry twice.
  PollUserAbort();
  ForwardSubstitute(v);
  PollUserAbort();
  ScaleByPivots(v);
  PollUserAbort();
  BackSubstitute(v);
  PollUserAbort();
  // The unknown at column position c was eliminated at step ColumnStep[c].
  PermuteVector(v, ColumnStep);
}

// The equilibration LAPACK's xGEEQUB computes (row and column scalings by
// powers of the radix): each row divided by the power of 2 at or below its
// largest entry, then each column the same way on the scaled rows, so that
// every row and column of the scaled matrix has its largest entry below 2
// and every column one of at least 1. Powers of 2 change no digit of any
// value: the factors and the solution stay those of the block's own
// entries; only the tiny-pivot test is taken on the scaled sizes. It
// undoes any scaling of the equations, and of the unknowns as long as each
// row keeps its largest entry in its column. Fill-in holds no derivative;
// a row or column with no finite, nonzero entry keeps the order 0.
void SparseSystem::Equilibrate() {
  const size_t m = static_cast<size_t>(last_ - first_ + 1);
  std::vector<int>& rowOrder = equilibration_.rowOrder;
  rowOrder.resize(m);
  equilibration_.columnOrder.resize(m);
  // The column pass scales each row by a factor 2^-order rather than each
  // entry by its own order: one multiplication an entry. An order beyond
  // what a factor holds (a row of subnormal entries) is cut to it.
  using Limits = std::numeric_limits<Extended>;
  std::vector<Extended>& largest = equilibration_.columnLargest;
  largest.assign(m, 0);
  auto order = [](Extended a) {
    if (!(a > 0)) return 0;
    const int e = std::ilogb(a);
    return e == FP_ILOGBNAN || e == INT_MAX ? 0 : e;
  };
  for (int r = first_; r <= last_; ++r) {
    Extended rowLargest = 0;
    for (const TOccurrenceRecord* e = unit_.RowHeads[r]; e; e = e->NextInRow) {
      if (e->Variable != 0 && InRange(e->Column)) rowLargest = std::max(rowLargest, std::fabs(e->Value));
    }
    const int o = order(rowLargest);
    rowOrder[r - first_] = o;
    const Extended factor = std::scalbn(1.0L, -std::clamp(o, Limits::min_exponent, Limits::max_exponent - 1));
    for (const TOccurrenceRecord* e = unit_.RowHeads[r]; e; e = e->NextInRow) {
      if (e->Variable == 0 || !InRange(e->Column)) continue;
      Extended& column = largest[e->Column - first_];
      column = std::max(column, std::fabs(e->Value) * factor);
    }
  }
  for (size_t j = 0; j < m; ++j) equilibration_.columnOrder[j] = order(largest[j]);
}

void SparseSystem::FactorBlock() {
  W = AllocateRaw<Extended>(static_cast<size_t>(last_ - first_ + 1));
  if (!W) {
    ReportIOError(kMsgOutOfMemory);
    ReportOutOfMemory();
    return;
  }
  RebuildOccurrenceLinks(unit_);
  for (int i = first_; i <= last_; ++i) {
    unit_.ColumnMarks[i] = 0;
    Work(i) = 0;
    StepRow[i] = RowStep[i] = StepColumn[i] = ColumnStep[i] = 0;
  }
  FactorSparseJacobian(first_, last_);
  // The factors are written back with the pivots inverted and the U
  // entries scaled.
  if (CoreState.CalcErrorCode <= 0) CompletePivotOrder();
  W.reset();
}

// The sweeps on the kept factors, as on the entries: y = L^-1 b, scaled by
// the reciprocal pivots, then the U entries divided by their row's pivot.
void SparseSystem::SolveFromMemory(Extended* v) {
  SparseLuMemory::Factors& f = *memory_->factors;
  const size_t lastStep = f.pivot.size() - 1;
  SolverState.LastPivotMagnitude =
      EquilibratedPivot(f.pivot[lastStep], f.stepRow[lastStep] + first_, f.stepColumn[lastStep] + first_);
  PollUserAbort();
  if (CoreState.CalcErrorCode > 0) return;
  SolveOnFactors(f, v + first_, false);
  PollUserAbort();
}

void SparseSystem::ForwardSubstitute(Extended* v) {
  // y(k) = b(row of step k) - sum of l · y(step of the entry's column) over
  // the entries of earlier steps; y lives in the step vector's slots of the
  // range, indexed by step, once its element has been read.
  const int m = last_ - first_ + 1;
  std::vector<Extended> y(static_cast<size_t>(m), 0);
  diagonal_.assign(static_cast<size_t>(m), nullptr);
  for (int k = first_; k <= last_; ++k) {
    Extended acc = v[StepRow[k]];
    for (TOccurrenceRecord* e = unit_.RowHeads[StepRow[k]]; e; e = e->NextInRow) {
      if (!InRange(e->Column)) continue;
      const int step = ColumnStep[e->Column];
      if (step < k) {
        acc -= y[step - first_] * e->Value;
      } else if (step == k) {
        diagonal_[k - first_] = e;
      }
    }
    y[k - first_] = acc;
  }
  for (int k = first_; k <= last_; ++k) v[k] = y[k - first_];
}

void SparseSystem::ScaleByPivots(Extended* v) {
  for (int i = first_; i <= last_; ++i) {
    TOccurrenceRecord* d = diagonal_[i - first_];
    if (d) v[i] *= d->Value;
  }
}

void SparseSystem::BackSubstitute(Extended* v) {
  for (int k = last_; k >= first_; --k) {
    for (TOccurrenceRecord* e = unit_.RowHeads[StepRow[k]]; e; e = e->NextInRow) {
      if (!InRange(e->Column)) continue;
      const int step = ColumnStep[e->Column];
      if (step > k) v[k] -= v[step] * e->Value;
    }
  }
}

void SparseSystem::PermuteVector(Extended* v, const int16_t* p) {
  std::vector<Extended> old(v + first_, v + last_ + 1);
  for (int i = first_; i <= last_; ++i) v[i] = old[p[i] - first_];
}

}  // namespace sparse_lu

void SolveSparseSystem(TProgramUnitRecord& unit, Extended* stepVector) {
  SolveSparseSystem(unit, stepVector, nullptr);
}

void SolveSparseSystem(TProgramUnitRecord& unit, Extended* stepVector, SparseLuMemory* memory) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  if (first < 1 || last < first || static_cast<size_t>(last) >= unit.RowHeads.size() ||
      static_cast<size_t>(last) >= unit.ColumnHeads.size() ||
      static_cast<size_t>(last) >= unit.ColumnMarks.size()) {
    return;
  }
  try {
    sparse_lu::SparseSystem system(unit, memory);
    system.Solve(stepVector);
  } catch (const std::bad_alloc&) {
    if (memory) memory->Clear();
    ReportOutOfMemory();
  }
}

}  // namespace voq
