#pragma once
// What a factorisation keeps for the next one and for the solves on its
// factors (SparseLuMemory and its Factors), and those solves: the
// factorisation writes the record, the solves and the condition estimate
// read it.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/extended.h"

namespace voq {

struct TProgramUnitRecord;

// Pivots at or below this size are used only when no other row offers
// one; using such a pivot adds warning 53. The size is the pivot's on the
// equilibrated matrix (EquilibratedPivot), never its own: a block whose
// equations or unknowns are measured in units 1E300 apart has entries of
// 1E-300 and is as regular as the same block in units near 1, and a
// pivot's own size says nothing of how near the block is to singular.
// (Here rather than in sparse_lu.h, so that the factorisation's own files
// need not include the solver's public header back.)
inline constexpr Extended kTinyPivot = 1e-35L;

// An allocator whose resize leaves new elements uninitialised: the factors'
// arrays, sized at once for a pattern worked out beforehand, are each
// written by the numeric sweep before anything reads them, and zeroing them
// first took about half of a large grid's first factorisation.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}  // NOLINT: converting, as allocators are
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// What a factorisation leaves for the next one of the same block: the pivot
// sequence and the pattern of the factors. The Newton iteration of a block
// keeps one for its iterations; their Jacobians share the pattern and change
// little, so the next factorisation replays the pivots on that pattern
// instead of searching again: each pivot must still pass a threshold test
// (a hundredth of its row's largest candidate, looser than the search's
// tenth so that a small drift keeps the order) and lie above kTinyPivot
// on the equilibrated matrix, and the row's entries must lie within the
// pattern.
// Otherwise the factorisation starts afresh and its pivots are kept instead. With a memory the factors
// stay in it rather than in the entries, and no fill-in entries are added
// to the lists (the entries keep their derivatives). The memory holds no
// entries, only positions, steps and values.
class SparseLuMemory {
 public:
  SparseLuMemory();
  ~SparseLuMemory();
  SparseLuMemory(const SparseLuMemory&) = delete;
  SparseLuMemory& operator=(const SparseLuMemory&) = delete;
  // Forgets the pivots: the next factorisation searches afresh.
  void Clear();
  struct Factors;
  std::unique_ptr<Factors> factors;
  // The binary orders that equilibrate the block (see the factorisation's
  // Equilibrate), room kept from one Newton step to the next: they are
  // worked out again at every factorisation, which on a small block of a
  // table run costs less than allocating them each time.
  struct Equilibration {
    std::vector<int> rowOrder, columnOrder;
    std::vector<Extended> columnLargest;
  };
  Equilibration equilibration;
};

// The pivot sequence and the factors' pattern of a block's last successful
// factorisation, by step numbered from 0 (step k of the range is
// first + k), with the values of the last replay.
struct SparseLuMemory::Factors {
  const TProgramUnitRecord* unit = nullptr;
  int first = 0, last = 0;
  // Row and column position (from first) of each step, and the step of
  // each column position.
  std::vector<int> stepRow, stepColumn, columnStep;
  // Per step: the earlier steps whose multipliers the row holds (ascending),
  // and the later steps of its U entries.
  std::vector<int> lStart, uStart;
  std::vector<int, UninitialisedAllocator<int>> lStep, uStep;
  // The multipliers, the U entries (not yet divided by the pivot) and the
  // pivots.
  std::vector<Extended, UninitialisedAllocator<Extended>> lValue, uValue;
  std::vector<Extended> pivot;
  // The steps from denseFirst on were eliminated on the dense copy: each of
  // their rows holds every later step as U entries (ascending, so row j's U
  // value of step t is at uStart[j] + t - j - 1) and every step from
  // denseFirst up to its own as multipliers, last in its list. m when there
  // is no dense part.
  int denseFirst = 0;
  // False when a pivot at or below kTinyPivot was used: the next
  // factorisation searches afresh (its warning belongs to a fresh search),
  // but the factors still serve the solves on them.
  bool replayable = true;
  // The solves' work vector, by step (a solve through a const memory uses
  // it too: it holds nothing between solves).
  std::vector<Extended> work;
  // The replay's work row by step (zero between rows), its marks of the
  // pattern and the rows of a dense panel: sized once for the block rather
  // than at every Newton step.
  std::vector<Extended> replayRow;
  std::vector<int> replayMark;
  // chainsOn[j]: row j's U entries are step j + 1 and then exactly row
  // j + 1's (steps of one supernode, as a separator's are); the replay
  // applies such consecutive steps to a row together.
  std::vector<uint8_t> chainsOn;
  std::vector<Extended> replayPanel;
  // The U values again, each as two doubles whose sum is the value exactly
  // (uSplit[2i] + uSplit[2i + 1] = uValue[i]), for the replay's inner loops:
  // two 8-byte loads and an add cost the x87 unit far less than one 10-byte
  // load, and the sum, taken in extended precision, is the value to the bit.
  // splitWorth[k]: step k's U values are read often enough to be split;
  // splitExact[k]: they are split, and every one exactly (none beyond the
  // range of a double, an infinity or a NaN). The others are read whole.
  std::vector<double, UninitialisedAllocator<double>> uSplit;
  std::vector<uint8_t> splitWorth, splitExact;
};

// x := J^-1 b, or J^-T b when transposed, on kept factors; v[i] is the
// element of position first + i. With B the Jacobian in step order
// (B[k][t] = J[row of step k][column of step t]) the factors are B = L U:
// L unit lower (the multipliers), U with the pivots on its diagonal and
// the U entries above it.
void SolveOnFactors(SparseLuMemory::Factors& f, Extended* v, bool transposed);

// Marks the chains of a kept pattern (see chainsOn).
void MarkChains(SparseLuMemory::Factors& f);

}  // namespace voq
