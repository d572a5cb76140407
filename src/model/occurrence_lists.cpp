/*
 * Keeps a sparse matrix as records threaded on two singly linked lists, one by row and one by
 * column, drawn from the unit's arena. AddOccurrence pushes at the list heads, so the order is
 * that of insertion until RebuildOccurrenceLinks sorts the range. The permutations and SwapRows
 * move whole lists by their heads and renumber one field. FreeUnitOccurrences drops all entries
 * together and rewinds the arena, which keeps its chunks for the next build.
 */
#include "model/occurrence_lists.h"

#include <algorithm>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

#include "core/calc_state.h"
#include "model/program_unit_records.h"

namespace voq {

namespace {

// Positions are 1-based, so the heads need RangeLast + 1 elements. An empty or unusable range
// makes the callers return with nothing changed.
bool RangeIsUsable(const TProgramUnitRecord& unit) {
  return unit.RangeFirst >= 1 && unit.RangeFirst <= unit.RangeLast &&
         static_cast<size_t>(unit.RangeLast) < unit.RowHeads.size() &&
         static_cast<size_t>(unit.RangeLast) < unit.ColumnHeads.size();
}

// Each position of the range must turn up exactly once: a repeat would hang one list on two heads
// and lose another.
bool IsPermutationOfRange(const TProgramUnitRecord& unit, const int16_t* p) {
  const int first = unit.RangeFirst, last = unit.RangeLast;
  std::vector<uint8_t> seen(static_cast<size_t>(last - first + 1), 0);
  for (int i = first; i <= last; ++i) {
    int q = p[i];
    if (q < first || q > last || seen[q - first]) return false;
    seen[q - first] = 1;
  }
  return true;
}

constexpr size_t kOccurrenceChunk = 4096;

// The first chunks are small and each is twice the one before, up to the
// full size: a unit of a few equations (one of thousands of small units)
// takes what it needs, a large system soon takes whole chunks.
constexpr size_t kFirstOccurrenceChunk = 256;
// Gives 256, 512, 1024 and 2048 records for chunks 0 to 3, then 4096; the test on chunk also keeps
// the shift small.
size_t OccurrenceChunkSize(size_t chunk) {
  return chunk >= 4 ? kOccurrenceChunk : std::min(kOccurrenceChunk, kFirstOccurrenceChunk << chunk);
}

}  // namespace

void TOccurrenceArena::ChunkDeleter::operator()(TOccurrenceRecord* chunk) const {
  // Released records may still be poisoned under AddressSanitizer, so the whole chunk is opened
  // before it is deleted.
  ASAN_UNPOISON_MEMORY_REGION(chunk, Size * sizeof(TOccurrenceRecord));
  delete[] chunk;
}

TOccurrenceRecord* TOccurrenceArena::Allocate() {
  if (chunk_ < chunks_.size() && used_ == OccurrenceChunkSize(chunk_)) {
    ++chunk_;
    used_ = 0;
  }
  // Past the last chunk a new one is made; otherwise a chunk kept by ReleaseAll is filled again
  // from its start.
  if (chunk_ == chunks_.size()) {
    const size_t size = OccurrenceChunkSize(chunk_);
    TOccurrenceRecord* fresh = new (std::nothrow) TOccurrenceRecord[size];
    if (!fresh) return nullptr;
    try {
      chunks_.emplace_back(fresh, ChunkDeleter{size});
    } catch (const std::bad_alloc&) {
      // The vector has not taken ownership when it throws, so the array is freed here.
      delete[] fresh;
      return nullptr;
    }
    used_ = 0;
  }
  TOccurrenceRecord* e = chunks_[chunk_].get() + used_++;
  // A reused record may be poisoned and hold old values: it is opened first, then reset.
  ASAN_UNPOISON_MEMORY_REGION(e, sizeof(TOccurrenceRecord));
  *e = TOccurrenceRecord{};
  return e;
}

void TOccurrenceArena::ReleaseAll() {
  for (size_t c = 0; c < chunks_.size() && c <= chunk_; ++c) {
    // Chunks before chunk_ were filled and chunk_ itself has used_ records handed out; later ones
    // are untouched since the last release.
    const size_t used = c < chunk_ ? OccurrenceChunkSize(c) : used_;
    ASAN_POISON_MEMORY_REGION(chunks_[c].get(), used * sizeof(TOccurrenceRecord));
    static_cast<void>(used);
  }
  chunk_ = 0;
  used_ = 0;
}

// A position outside the heads returns null without reporting an error. No search is made for an
// existing entry at the same position, so a second call adds another.
TOccurrenceRecord* AddOccurrence(TProgramUnitRecord& unit, int32_t row, int32_t column,
                                 int32_t variable, TEquationRecord* equation) {
  if (row < 1 || column < 1 || static_cast<size_t>(row) >= unit.RowHeads.size() ||
      static_cast<size_t>(column) >= unit.ColumnHeads.size()) {
    return nullptr;
  }
  TOccurrenceRecord* e = unit.Occurrences.Allocate();
  if (!e) {
    ReportOutOfMemory();
    return nullptr;
  }
  e->Row = row;
  e->Column = column;
  e->Variable = variable;
  e->Equation = equation;
  e->NextInRow = unit.RowHeads[row];
  unit.RowHeads[row] = e;
  e->NextInColumn = unit.ColumnHeads[column];
  unit.ColumnHeads[column] = e;
  return e;
}

void RebuildOccurrenceLinks(TProgramUnitRecord& unit) {
  if (!RangeIsUsable(unit)) return;
  const int first = unit.RangeFirst, last = unit.RangeLast;
  for (int c = first; c <= last; ++c) unit.ColumnHeads[c] = nullptr;
  // Pushing rows from the last down leaves each column in ascending row order.
  for (int r = last; r >= first; --r) {
    for (TOccurrenceRecord* e = unit.RowHeads[r]; e; e = e->NextInRow) {
      if (e->Column < first || e->Column > last) continue;
      e->NextInColumn = unit.ColumnHeads[e->Column];
      unit.ColumnHeads[e->Column] = e;
    }
  }
  // Entries of the range's rows in columns outside it (constants of earlier
  // blocks while an unsplit set is worked on) are kept, behind the others.
  for (int r = first; r <= last; ++r) {
    // Gathers the outside entries in their old order. The null written through tail cuts off the
    // entries that the column pass below threads in again.
    TOccurrenceRecord* kept = nullptr;
    TOccurrenceRecord** tail = &kept;
    for (TOccurrenceRecord* e = unit.RowHeads[r]; e; e = e->NextInRow) {
      if (e->Column < first || e->Column > last) {
        *tail = e;
        tail = &e->NextInRow;
      }
    }
    *tail = nullptr;
    unit.RowHeads[r] = kept;
  }
  // Taking columns from the last down sorts each row ahead of its kept entries. If row 1 was
  // linked as columns 2, 1, column 2 is pushed first and column 1 in front of it, giving 1, 2.
  for (int c = last; c >= first; --c) {
    for (TOccurrenceRecord* e = unit.ColumnHeads[c]; e; e = e->NextInColumn) {
      e->NextInRow = unit.RowHeads[e->Row];
      unit.RowHeads[e->Row] = e;
    }
  }
}

// The column links stay as they were, so column lists may no longer ascend by row until
// RebuildOccurrenceLinks runs.
void PermuteEquationRows(TProgramUnitRecord& unit, const int16_t* p) {
  if (!RangeIsUsable(unit) || !IsPermutationOfRange(unit, p)) return;
  const int first = unit.RangeFirst, last = unit.RangeLast;
  // The heads are copied because the loop overwrites ones it still has to read. With range 1..3
  // and p = 3, 1, 2, row 1 gets old list 3, row 2 old list 1 and row 3 old list 2.
  std::vector<TOccurrenceRecord*> old(unit.RowHeads.begin() + first,
                                      unit.RowHeads.begin() + last + 1);
  for (int i = first; i <= last; ++i) {
    unit.RowHeads[i] = old[p[i] - first];
    for (TOccurrenceRecord* e = unit.RowHeads[i]; e; e = e->NextInRow) e->Row = i;
  }
}

void PermuteVariableColumns(TProgramUnitRecord& unit, const int16_t* p) {
  if (!RangeIsUsable(unit) || !IsPermutationOfRange(unit, p)) return;
  const int first = unit.RangeFirst, last = unit.RangeLast;
  std::vector<TOccurrenceRecord*> old(unit.ColumnHeads.begin() + first,
                                      unit.ColumnHeads.begin() + last + 1);
  for (int j = first; j <= last; ++j) {
    unit.ColumnHeads[j] = old[p[j] - first];
    for (TOccurrenceRecord* e = unit.ColumnHeads[j]; e; e = e->NextInColumn) e->Column = j;
  }
}

// Using one p for both keeps diagonal entries on the diagonal: with p[1] = 3, old entry (3, 3)
// becomes (1, 1).
void PermuteRowsAndColumns(TProgramUnitRecord& unit, const int16_t* p) {
  PermuteEquationRows(unit, p);
  PermuteVariableColumns(unit, p);
}

// Checks a and b against the heads only, so either may lie outside the unit's range.
void SwapRows(TProgramUnitRecord& unit, int32_t a, int32_t b) {
  if (a == b) return;
  if (a < 1 || b < 1 || static_cast<size_t>(a) >= unit.RowHeads.size() ||
      static_cast<size_t>(b) >= unit.RowHeads.size()) {
    return;
  }
  std::swap(unit.RowHeads[a], unit.RowHeads[b]);
  for (TOccurrenceRecord* e = unit.RowHeads[a]; e; e = e->NextInRow) e->Row = a;
  for (TOccurrenceRecord* e = unit.RowHeads[b]; e; e = e->NextInRow) e->Row = b;
}

// Pointers to entries held elsewhere must be dropped too, as the arena hands the same records out
// again.
void FreeUnitOccurrences(TProgramUnitRecord& unit) {
  for (TOccurrenceRecord*& head : unit.RowHeads) head = nullptr;
  for (TOccurrenceRecord*& head : unit.ColumnHeads) head = nullptr;
  unit.Occurrences.ReleaseAll();
}

int32_t RowLength(const TProgramUnitRecord& unit, int32_t row) {
  int32_t n = 0;
  if (row < 1 || static_cast<size_t>(row) >= unit.RowHeads.size()) return 0;
  for (const TOccurrenceRecord* e = unit.RowHeads[row]; e; e = e->NextInRow) ++n;
  return n;
}

int32_t ColumnLength(const TProgramUnitRecord& unit, int32_t column) {
  int32_t n = 0;
  if (column < 1 || static_cast<size_t>(column) >= unit.ColumnHeads.size()) return 0;
  for (const TOccurrenceRecord* e = unit.ColumnHeads[column]; e; e = e->NextInColumn) ++n;
  return n;
}

}  // namespace voq
