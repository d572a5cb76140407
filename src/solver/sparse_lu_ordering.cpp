// The sparse LU factorisation's symbolic half: the block's rows loaded
// into compact lists, and the fill-reducing orders in which the search
// takes them (COLAMD's column order of the transpose, SYMAMD's order over
// the rows' pairs), with the room a factorisation on the pairs needs.
#include "solver/sparse_lu_system.h"

#include <colamd.h>

namespace voq::sparse_lu {

void SparseSystem::LoadCompactRows() {
  rows_.assign(static_cast<size_t>(last_ - first_ + 1), CompactRow{});
  fillRows_.assign(static_cast<size_t>(last_ - first_ + 1), {});
  positionOf_.assign(static_cast<size_t>(last_ - first_ + 1), -1);
  denseIndexOf_.assign(static_cast<size_t>(last_ - first_ + 1), -1);
  denseSteps_ = 0;
  std::vector<size_t> lengths(static_cast<size_t>(last_ - first_ + 1));
  size_t entries = 0;
  for (int r = first_; r <= last_; ++r) {
    lengths[r - first_] = static_cast<size_t>(RowLength(unit_, r)) + 2;
    // Both lists of the row get this room, rounded as the arena rounds it:
    // the first chunk then holds them all, and a factorisation of the same
    // block asks for the same memory again, which the allocator hands back
    // without faulting in fresh pages.
    entries += 2 * EntryArena::RoomFor(lengths[r - first_]);
  }
  // The entries of the rows, fill-in of an earlier factorisation included:
  // after the first Newton step the pattern rarely grows past it.
  // Room for each row's entries in both lists at once: with the fill-in of
  // an earlier factorisation counted, the lists rarely have to move.
  arena_.Reset(entries);
  std::vector<size_t> earlierFill(static_cast<size_t>(last_ - first_ + 1), 0);
  // All the rows' entries first, then their multipliers: a block factorised
  // on its pairs' pattern never uses the multiplier lists, and so never
  // touches their pages.
  for (int r = first_; r <= last_; ++r) {
    CompactRow& row = rows_[r - first_];
    row.active.Attach(&arena_);
    row.active.reserve(lengths[r - first_]);
  }
  for (int r = first_; r <= last_; ++r) {
    CompactRow& row = rows_[r - first_];
    row.lower.Attach(&arena_);
    row.lower.reserve(lengths[r - first_]);
  }
  for (int r = first_; r <= last_; ++r) {
    CompactRow& row = rows_[r - first_];
    for (TOccurrenceRecord* e = unit_.RowHeads[r]; e; e = e->NextInRow) {
      const int c = e->Column;
      // A second entry of the same column carries the same derivative. The
      // fill-in of an earlier factorisation is left out: the fill follows
      // this Jacobian's pivots, it does not pile up over the iterations.
      if (!InRange(c)) continue;
      if (e->Variable == 0) {
        ++earlierFill[c - first_];
        continue;
      }
      if (positionOf_[c - first_] >= 0) continue;
      positionOf_[c - first_] = static_cast<int>(row.active.size());
      row.active.push_back({e->Value, c});
      ++ActiveColumnCount[c - first_];
    }
    for (const CompactEntry& a : row.active) positionOf_[a.column - first_] = -1;
  }
  // Each column's fill list gets room for the fill-in the previous
  // factorisation made there, so it rarely grows piece by piece.
  for (size_t j = 0; j < earlierFill.size(); ++j) fillRows_[j].reserve(earlierFill[j]);
}

std::vector<int> SparseSystem::RowOrder() {
  // The rows are taken in a column approximate-minimum-degree order of the
  // transposed pattern: a row is a column of the transpose, and the pivot
  // chosen within a row is a row interchange there, so the order keeps the
  // fill of every threshold choice near that of a fill-reducing ordering.
  // Only the equations' own entries count, not fill-in of an earlier
  // factorisation, so every Newton iteration of a block meets the same order
  // and the fill-in made at the first one is reused.
  const int m = last_ - first_ + 1;
  std::vector<int> order(static_cast<size_t>(m));
  for (int j = 0; j < m; ++j) order[j] = j;
  if (m < 3) {
    // Nothing to gain from an ordering: the sparser row first, the later
    // one on a tie.
    if (m == 2 && RowLength(unit_, first_) <= RowLength(unit_, last_)) std::swap(order[0], order[1]);
    return order;
  }
  // The compact rows hold the equations' own entries of the range.
  std::vector<int> start(static_cast<size_t>(m) + 1, 0);
  int nnz = 0;
  // A narrow band is its own good order: eliminating it top down keeps all
  // fill-in inside the band, which no reordering improves on by much.
  constexpr int kNarrowBand = 4;
  bool banded = true;
  for (int j = 0; j < m; ++j) {
    start[j] = nnz;
    for (const CompactEntry& e : rows_[j].active) {
      if (std::abs(e.column - (first_ + j)) > kNarrowBand) banded = false;
    }
    nnz += static_cast<int>(rows_[j].active.size());
  }
  start[m] = nnz;
  if (banded) return order;
  if (SymmetricOrder(start, order)) {
    symmetricOrder_ = true;
    if (pairsOnly_) rowStart_ = start;
    return order;
  }
  ColumnOrder(start, order);
  return order;
}

// COLAMD's order of the transposed pattern (start: the compact rows'
// starts); order untouched when COLAMD fails.
void SparseSystem::ColumnOrder(const std::vector<int>& start, std::vector<int>& order) {
  const int m = last_ - first_ + 1;
  const int nnz = start[static_cast<size_t>(m)];
  std::vector<int> colStart(start);
  const size_t alen = colamd_recommended(nnz, m, m);
  if (alen == 0 || alen > static_cast<size_t>(std::numeric_limits<int>::max())) return;
  std::vector<int> a(alen);
  int at = 0;
  for (int j = 0; j < m; ++j) {
    for (const CompactEntry& e : rows_[j].active) a[at++] = e.column - first_;
  }
  double knobs[COLAMD_KNOBS];
  int stats[COLAMD_STATS];
  colamd_set_defaults(knobs);
  // No row of the transpose is dropped as dense: a Jacobian row shared by
  // many equations is still a row the factors must carry.
  knobs[COLAMD_DENSE_ROW] = -1;
  if (!colamd(m, m, static_cast<int>(alen), a.data(), colStart.data(), knobs, stats)) return;
  for (int j = 0; j < m; ++j) order[j] = colStart[j];
}

// A block whose pattern is symmetric once each row is paired with the
// column of its largest entry (a grid, a network of nodes coupled both ways,
// however the blocking's matching placed its rows and columns), or nearly
// so, is ordered as a symmetric one: SYMAMD's approximate minimum degree
// order of the pattern of A + A^T over the pairs, and each row's own column
// is its pivot wherever it passes the threshold. On such patterns that
// fills far less than the column order of the transpose, whose bound must
// allow for any row interchange. A pattern that lacks more mirrors than the
// search tolerates, up to half of its off-diagonal entries (a grid with a
// one-sided term reaching two rows ahead lacks a fifth), takes the order
// only when a memory lets the pairs be tried first (pairsOnly_): with every
// pivot on its pair the factors stay within the pattern of A + A^T, whose
// order this is, while a search that leaves the pairs fills like a dense
// band. False, order untouched, when the largest entries do not pair the
// rows with distinct columns, the pattern is not symmetric enough or the
// ordering fails.
bool SparseSystem::SymmetricOrder(const std::vector<int>& start, std::vector<int>& order) {
  const int m = last_ - first_ + 1;
  // A tenth of the off-diagonal entries may lack their mirror.
  constexpr int kMirrorlessPart = 10;
  std::vector<int> rowOfColumn(static_cast<size_t>(m), -1);
  pairedColumn_.assign(static_cast<size_t>(m), 0);
  for (int j = 0; j < m; ++j) {
    const CompactRow& row = rows_[static_cast<size_t>(j)];
    if (row.active.empty()) return false;
    size_t best = 0;
    for (size_t i = 1; i < row.active.size(); ++i) {
      if (std::fabs(row.active[i].value) > std::fabs(row.active[best].value)) best = i;
    }
    const int c = row.active[best].column - first_;
    if (rowOfColumn[static_cast<size_t>(c)] >= 0) return false;
    rowOfColumn[static_cast<size_t>(c)] = j;
    pairedColumn_[static_cast<size_t>(j)] = c + first_;
  }
  // The pattern over the pairs: row j is coupled to the row paired with
  // each of its columns; sorted per row for the mirror test.
  std::vector<int> neighbours(static_cast<size_t>(start[static_cast<size_t>(m)]));
  for (int j = 0; j < m; ++j) {
    int at = start[static_cast<size_t>(j)];
    for (const CompactEntry& e : rows_[static_cast<size_t>(j)].active) {
      neighbours[static_cast<size_t>(at++)] = rowOfColumn[static_cast<size_t>(e.column - first_)];
    }
    std::sort(neighbours.begin() + start[static_cast<size_t>(j)], neighbours.begin() + at);
  }
  int64_t offDiagonal = 0, mirrorless = 0;
  for (int j = 0; j < m; ++j) {
    for (int i = start[static_cast<size_t>(j)]; i < start[static_cast<size_t>(j) + 1]; ++i) {
      const int c = neighbours[static_cast<size_t>(i)];
      if (c == j) continue;
      ++offDiagonal;
      const auto b = neighbours.begin() + start[static_cast<size_t>(c)];
      const auto e = neighbours.begin() + start[static_cast<size_t>(c) + 1];
      if (!std::binary_search(b, e, j)) ++mirrorless;
    }
  }
  if (offDiagonal == 0) return false;
  pairsOnly_ = mirrorless * kMirrorlessPart > offDiagonal;
  if (pairsOnly_ && (memory_ == nullptr || mirrorless * 2 > offDiagonal)) return false;
  // The strictly lower part of A + A^T by column, for SYMAMD: each
  // off-diagonal entry once as (larger, smaller) index; a mirrored pair
  // gives the same entry twice, which SYMAMD accepts.
  std::vector<int> count(static_cast<size_t>(m) + 1, 0);
  for (int j = 0; j < m; ++j) {
    for (int i = start[static_cast<size_t>(j)]; i < start[static_cast<size_t>(j) + 1]; ++i) {
      const int c = neighbours[static_cast<size_t>(i)];
      if (c != j) ++count[static_cast<size_t>(std::min(c, j)) + 1];
    }
  }
  for (int j = 0; j < m; ++j) count[static_cast<size_t>(j) + 1] += count[static_cast<size_t>(j)];
  std::vector<int> lower(static_cast<size_t>(count[static_cast<size_t>(m)]));
  std::vector<int> fillAt(count.begin(), count.end() - 1);
  for (int j = 0; j < m; ++j) {
    for (int i = start[static_cast<size_t>(j)]; i < start[static_cast<size_t>(j) + 1]; ++i) {
      const int c = neighbours[static_cast<size_t>(i)];
      if (c != j) lower[static_cast<size_t>(fillAt[static_cast<size_t>(std::min(c, j))]++)] = std::max(c, j);
    }
  }
  std::vector<int> perm(static_cast<size_t>(m) + 1);
  double knobs[COLAMD_KNOBS];
  int stats[COLAMD_STATS];
  colamd_set_defaults(knobs);
  // No row is set aside as dense: every row is pivoted in the order.
  knobs[COLAMD_DENSE_ROW] = -1;
  if (!symamd(m, lower.data(), count.data(), perm.data(), knobs, stats, &std::calloc, &std::free)) return false;
  for (int j = 0; j < m; ++j) order[static_cast<size_t>(j)] = perm[static_cast<size_t>(j)];
  pairStart_ = start;
  pairNeighbours_ = std::move(neighbours);
  return true;
}

// With the pivots on the pairs in the symmetric order, the factors are those
// of a Cholesky factorisation: row k's multipliers are the nodes of its row
// subtree in the elimination tree, and its U entries mirror them. Counted
// here at the cost of the factors' pattern (the elimination tree with path
// compression, then each row's subtree walked once), each row gets its room
// at once instead of growing entry by entry through the elimination (a
// tenth of the factorisation went to moving growing rows). A pivot off its
// pair only makes some rows grow as before.
void SparseSystem::ReserveSymmetricFactors(const std::vector<int>& start, const std::vector<int>& neighbours,
                                           const std::vector<int>& order) {
  const int m = last_ - first_ + 1;
  std::vector<int> stepOf(static_cast<size_t>(m)), parent(static_cast<size_t>(m), -1),
      ancestor(static_cast<size_t>(m), -1);
  for (int k = 0; k < m; ++k) stepOf[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
  for (int k = 0; k < m; ++k) {
    const int j = order[static_cast<size_t>(k)];
    for (int t = start[static_cast<size_t>(j)]; t < start[static_cast<size_t>(j) + 1]; ++t) {
      int i = stepOf[static_cast<size_t>(neighbours[static_cast<size_t>(t)])];
      while (i != -1 && i < k) {
        const int next = ancestor[static_cast<size_t>(i)];
        ancestor[static_cast<size_t>(i)] = k;
        if (next == -1) parent[static_cast<size_t>(i)] = k;
        i = next;
      }
    }
  }
  // lowerCount[k]: entries of L in row k; upperCount[k]: in column k.
  std::vector<int> lowerCount(static_cast<size_t>(m), 0), upperCount(static_cast<size_t>(m), 0);
  std::vector<int>& seen = ancestor;
  std::fill(seen.begin(), seen.end(), -1);
  for (int k = 0; k < m; ++k) {
    const int j = order[static_cast<size_t>(k)];
    seen[static_cast<size_t>(k)] = k;
    for (int t = start[static_cast<size_t>(j)]; t < start[static_cast<size_t>(j) + 1]; ++t) {
      for (int i = stepOf[static_cast<size_t>(neighbours[static_cast<size_t>(t)])];
           i != -1 && i < k && seen[static_cast<size_t>(i)] != k; i = parent[static_cast<size_t>(i)]) {
        seen[static_cast<size_t>(i)] = k;
        ++lowerCount[static_cast<size_t>(k)];
        ++upperCount[static_cast<size_t>(i)];
      }
    }
  }
  for (int k = 0; k < m; ++k) {
    CompactRow& row = rows_[static_cast<size_t>(order[static_cast<size_t>(k)])];
    const size_t lowerRoom = static_cast<size_t>(lowerCount[static_cast<size_t>(k)]);
    row.lower.reserve(lowerRoom);
    row.active.reserve(lowerRoom + static_cast<size_t>(upperCount[static_cast<size_t>(k)]) + 1);
  }
}

}  // namespace voq::sparse_lu
