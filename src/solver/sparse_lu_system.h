#pragma once
// The factorisation's working object, shared by the files that implement
// it: sparse_lu.cpp (the entry, the block's set-up and the sweeps on the
// factored entries), sparse_lu_ordering.cpp (the compact rows and the
// fill-reducing orders), sparse_lu_elimination.cpp (the pivot search and
// its elimination, the factorisation on the pairs' pattern),
// sparse_lu_dense.cpp (the dense remainder) and sparse_lu_replay.cpp (the
// factors recorded for the memory and their replay). Only those files
// include it; the rest of the program sees sparse_lu.h.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/extended.h"
#include "core/message_ids.h"
#include "core/messages.h"
#include "model/occurrence_lists.h"
#include "model/program_units.h"
#include "platform/host.h"
#include "solver/checked_array.h"
#include "solver/progress.h"
#include "solver/solver_state.h"
#include "solver/sparse_lu_factors.h"

// Its own namespace: other files of the program keep helpers of the same
// names (ReportAllocationFailure) for their own allocations.
namespace voq::sparse_lu {

inline constexpr int kHelpSingular = 362;

// A pivot of a fresh search lies within a tenth of its row's largest
// candidate. A replay of the kept order accepts one down to a hundredth: the
// Jacobian drifts a little from one Newton step to the next, and with the
// search's own threshold a pivot that slipped below it by a hair threw the
// order away for a second full search, while a hundredth still bounds the
// growth of the factors to what partial pivoting with that tolerance allows.
inline constexpr Extended kSearchPivotRatio = 0.1L;
inline constexpr Extended kReplayPivotRatio = 0.01L;

// A dense part of a factorisation has at least this many rows.
inline constexpr int kMinDenseSize = 96;

// A long factorisation updates the progress window and looks for Esc every
// this many steps (or dense panels of rows), each a clock read: a table run
// factorises small blocks tens of times per run, and reading the clock at
// every step of them cost more than the steps themselves.
inline constexpr int kPollSteps = 256;

// The progress window and Esc between steps of a long factorisation; true
// when the calculation is to stop.
inline bool StopBetweenSteps() {
  if (SolverState.ProgressDlg) SolverState.ProgressDlg->Draw();
  CheckUserAbort();
  return CoreState.CalcErrorCode > 0;
}

template <typename T>
std::unique_ptr<T[]> AllocateRaw(size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// The checked allocation of the program: the failure is error 75, shown at once.
inline void ReportAllocationFailure() {
  ReportOutOfMemory();
  ShowAlert(GetMessageText(kMsgOutOfMemory), kAlertErrorOk, true);
}

// One call of SolveSparseSystem: the pivot order arrays live for the whole
// solve, the work row and the buckets for the factorisation only.
class SparseSystem {
 public:
  SparseSystem(TProgramUnitRecord& unit, SparseLuMemory* memory)
      : unit_(unit), first_(unit.RangeFirst), last_(unit.RangeLast), memory_(memory) {}

  void Solve(Extended* v);

 private:
  // The steps of the search and the replay's dense part (always_inline) go
  // into their one caller, as g++ put them while the factorisation was one
  // file of file-local functions: a call per pivot step cost a tridiagonal
  // block of ten thousand rows about a fifth more time.
  bool InRange(int position) const { return position >= first_ && position <= last_; }
  bool ColumnActive(int c) const { return InRange(c) && ColumnStep[c] == 0; }
  // The work row holds the range's columns only: nothing outside the range
  // is ever scattered into it.
  Extended& Work(int column) { return W[column - first_]; }

  void Equilibrate();
  // |p| for the pivot of row r and column c (positions) on the matrix
  // equilibrated by Equilibrate: the size kTinyPivot and
  // LastPivotMagnitude judge.
  Extended EquilibratedPivot(Extended p, int r, int c) const {
    return std::scalbn(std::fabs(p), -(equilibration_.rowOrder[r - first_] + equilibration_.columnOrder[c - first_]));
  }
  void FactorBlock();
  bool Replay(Extended pivotRatio);
  bool ReduceBySparseSteps(int k, Extended* w, int* mark);
  [[gnu::always_inline]] inline bool ReplayDensePart(Extended* w, int* mark, Extended pivotRatio);
  bool FactorOnPairs(const std::vector<int>& order);
  bool RecordFactors();
  void SolveFromMemory(Extended* v);
  void FactorSparseJacobian(int first, int last);
  void CompletePivotOrder();
  [[gnu::always_inline]] inline void EliminatePivot(int r, int c, Extended p);
  [[gnu::always_inline]] inline int ChoosePivotColumn(int r, Extended& pivot);
  void LoadCompactRows();
  std::vector<int> RowOrder();
  void ColumnOrder(const std::vector<int>& start, std::vector<int>& order);
  bool SymmetricOrder(const std::vector<int>& start, std::vector<int>& order);
  void ReserveSymmetricFactors(const std::vector<int>& start, const std::vector<int>& neighbours,
                               const std::vector<int>& order);
  [[gnu::always_inline]] inline bool DenseRemainderPays(int k) const;
  bool FactorDenseRemainder(int k0, Extended& lastPivot);
  void WriteBackFactors();
  [[gnu::always_inline]] inline int TakeNextRow();
  [[gnu::always_inline]] inline void PushFront(int r);
  void NoPivotError(int k);
  void ForwardSubstitute(Extended* v);
  void ScaleByPivots(Extended* v);
  void BackSubstitute(Extended* v);
  void PermuteVector(Extended* v, const int16_t* p);

  TProgramUnitRecord& unit_;
  const int first_;
  const int last_;
  SparseLuMemory* memory_;
  // A pivot at or below kTinyPivot was used: such a factorisation is not
  // replayed.
  bool tinyPivotUsed_ = false;
  // The binary orders that equilibrate the range, by position from first_:
  // row i divided by 2^rowOrder[i], then column j by 2^columnOrder[j]; in
  // the memory's room when there is one.
  SparseLuMemory::Equilibration ownEquilibration_;
  SparseLuMemory::Equilibration& equilibration_ = memory_ ? memory_->equilibration : ownEquilibration_;

  // Pivot order, indexed by position and by step (steps are numbered like
  // the positions of the range).
  int16_t* RowStep = nullptr;
  int16_t* StepRow = nullptr;
  int16_t* ColumnStep = nullptr;
  int16_t* StepColumn = nullptr;
  CheckedArray<int16_t> pivotOrderArrays_[4];
  // Dense work row over the range's columns; zero between uses.
  std::unique_ptr<Extended[]> W;
  // Rows not yet pivoted, in the order they are offered as pivot rows; the
  // ones before queueHead_ are taken.
  std::vector<int> rowQueue_;
  size_t queueHead_ = 0;
  // Per column position: entries in rows not yet pivoted (fill-in included),
  // kept up to date as rows are pivoted and fill-in is made.
  std::vector<int32_t> ActiveColumnCount;
  // Entries in rows and columns not yet pivoted.
  int64_t activeTotal_ = 0;
  // The dense remainder: rows (positions) by dense row, columns by dense
  // column, the values row-major through denseRowOf_.
  std::vector<int> denseRows_, denseColumns_, denseRowOf_;
  std::vector<Extended> dense_;
  // The factorisation works on compact rows and writes the factors back
  // into the entries at the end: per row position, the entries in columns
  // not yet pivoted (for a pivot row: its pivot and U entries) and the
  // multipliers made so far; per column position, the rows that have or had
  // an entry there.
  struct CompactEntry {
    // Room taken from the arena is written before it is read: no zeroing.
    CompactEntry() {}  // NOLINT: leaves the members uninitialised on purpose
    CompactEntry(Extended v, int c) : value(v), column(c) {}
    Extended value;
    int column;
  };
  // The rows' lists take their room from an arena of large chunks, so a
  // factorisation makes a handful of allocations rather than several per
  // row, and a list that outgrows its room moves to fresh room without
  // moving any other list (a growing shared vector copied every list each
  // time it grew). Room comes in powers of two, and the room a list leaves
  // goes to a free list of its size for the next list that grows to it:
  // without that, the rows of a grid's factorisation left more room behind
  // than they used, and the fresh pages cost a sixth of the run in faults.
  class EntryArena {
   public:
    void Reset(size_t firstChunk) {
      chunks_.clear();
      for (auto& list : free_) list.clear();
      used_ = size_ = total_ = 0;
      firstChunk_ = std::max<size_t>(firstChunk, kMinChunk);
    }
    // The room a list of count entries is given: the next power of two.
    static size_t RoomFor(size_t count) { return std::bit_ceil(std::max<size_t>(count, 4)); }
    void Release(CompactEntry* room, size_t capacity) {
      const size_t k = static_cast<size_t>(std::countr_zero(capacity));
      if (room != nullptr && std::has_single_bit(capacity) && k < free_.size()) free_[k].push_back(room);
    }
    CompactEntry* Take(size_t count) {
      if (std::has_single_bit(count)) {
        const size_t k = static_cast<size_t>(std::countr_zero(count));
        if (k < free_.size() && !free_[k].empty()) {
          CompactEntry* room = free_[k].back();
          free_[k].pop_back();
          return room;
        }
      }
      if (size_ - used_ < count) {
        // Each new chunk is as large as all before it: the fill of a first
        // factorisation is met with a few chunks, not thousands.
        const size_t size = std::max(count, chunks_.empty() ? firstChunk_ : total_);
        chunks_.emplace_back(new CompactEntry[size]);
        total_ += size;
        used_ = 0;
        size_ = size;
      }
      CompactEntry* room = chunks_.back().get() + used_;
      used_ += count;
      return room;
    }

   private:
    static constexpr size_t kMinChunk = 1 << 8;
    std::vector<std::unique_ptr<CompactEntry[]>> chunks_;
    std::array<std::vector<CompactEntry*>, 40> free_;
    size_t used_ = 0, size_ = 0, total_ = 0, firstChunk_ = kMinChunk;
  };
  class PooledList {
   public:
    void Attach(EntryArena* arena) { arena_ = arena; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    CompactEntry& operator[](size_t i) { return data_[i]; }
    const CompactEntry& operator[](size_t i) const { return data_[i]; }
    CompactEntry* begin() { return data_; }
    CompactEntry* end() { return data_ + count_; }
    const CompactEntry* begin() const { return data_; }
    const CompactEntry* end() const { return data_ + count_; }
    CompactEntry& back() { return data_[count_ - 1]; }
    void pop_back() { --count_; }
    void reserve(size_t wanted) {
      if (wanted <= capacity_) return;
      const size_t capacity = EntryArena::RoomFor(wanted);
      CompactEntry* room = arena_->Take(capacity);
      std::copy(data_, data_ + count_, room);
      arena_->Release(data_, capacity_);
      data_ = room;
      capacity_ = capacity;
    }
    void push_back(const CompactEntry& e) {
      if (count_ == capacity_) reserve(capacity_ + 1);
      data_[count_++] = e;
    }

   private:
    EntryArena* arena_ = nullptr;
    CompactEntry* data_ = nullptr;
    size_t count_ = 0, capacity_ = 0;
  };
  struct CompactRow {
    PooledList active;
    PooledList lower;
  };
  EntryArena arena_;
  // The pivot row's entries, copied once per step for a tight loop.
  std::vector<CompactEntry> pivotEntries_;
  std::vector<CompactRow> rows_;
  std::vector<std::vector<int>> fillRows_;
  // While a row is loaded: index of a column in it; while a pivot is
  // eliminated: index of a column in the pivot row; -1 elsewhere.
  std::vector<int> positionOf_;
  // Per pivot row entry, the last update that found it in the updated row;
  // the updated row's entries in the pivot row's columns (entry index in
  // the row, index in the pivot row).
  std::vector<int> matchedBy_;
  std::vector<std::pair<int, int>> matches_;
  // Dense row index of a row eliminated densely, -1 elsewhere.
  std::vector<int> denseIndexOf_;
  int denseSteps_ = 0;
  // The rows are taken in a symmetric fill-reducing order (rows and columns
  // together): a row's paired column (by row position from first_) is its
  // pivot wherever acceptable.
  bool symmetricOrder_ = false;
  // The symmetric order was taken for a pattern too unsymmetric for the
  // search to keep to: it stands only if the factorisation on the pairs
  // succeeds, else the rows go in the column order after all.
  bool pairsOnly_ = false;
  // The compact rows' starts of RowOrder, for that column order.
  std::vector<int> rowStart_;
  std::vector<int> pairedColumn_;
  // In a symmetric order: per row position (from first_), the rows paired
  // with its columns, sorted, from pairStart_[j] on.
  std::vector<int> pairStart_, pairNeighbours_;
  // Pivot entry of each row position, found by the forward sweep.
  std::vector<TOccurrenceRecord*> diagonal_;
};

}  // namespace voq::sparse_lu
