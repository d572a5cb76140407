#pragma once
// What the lines and blocks of a unit read from, as the judgement of their
// dependence on the lines solved before them traces it (fed_values.h), kept
// while the unit's integration runs, apart from the judgement so that the
// solver's record can hold them.
//
// The trace follows the code of the equations and the marks the solve
// before the blocks left (which lines were solved alone, in which order,
// for which variable; which block each unknown is in): an integration
// solves its blocks at every position of its variable, and none of that
// changes from one position to the next, while the trace costs more than
// the rest of a well-posed block's judgement. What does change with the
// position (the residuals those lines and blocks were left with, the
// values, the Jacobian) is still measured at every position.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace voq {

struct TEquationRecord;
struct TProgramUnitRecord;

// The lines and blocks fed equations read from, directly or through others.
struct TFeedingTrace {
  // False: the equations read nothing but their own unknowns.
  bool ReadsOthers = false;
  // The lines solved alone among them, in the order they were solved, each
  // with the variables it fixed (ascending).
  std::vector<std::pair<TEquationRecord*, std::vector<int32_t>>> Lines;
  // The blocks before the fed equations' own among them, ascending.
  std::vector<int32_t> Blocks;
  // The equations of those lines and blocks, in the unit's order.
  std::vector<TEquationRecord*> Sources;
  bool operator==(const TFeedingTrace&) const = default;
};

// A trace with what it was taken for.
struct TKeptFeedingTrace {
  const TProgramUnitRecord* Unit = nullptr;
  int32_t Block = 0;
  std::vector<TEquationRecord*> Fed;
  std::vector<int32_t> FedUnknowns;
  TFeedingTrace Trace;
  bool operator==(const TKeptFeedingTrace&) const = default;
};

// What a range of a unit's rows reads beside its unknowns (TFedReads of
// fed_values.h, as its number).
struct TKeptFedReads {
  const TProgramUnitRecord* Unit = nullptr;
  int32_t RangeFirst = 0;
  int32_t RangeLast = 0;
  int32_t Reads = 0;
  bool operator==(const TKeptFedReads&) const = default;
};

// The uncertainty of a range's quotients as its rank last measured it
// while the integration runs (EquilibratedRank of block_condition.h).
struct TKeptRank {
  const TProgramUnitRecord* Unit = nullptr;
  int32_t RangeFirst = 0;
  int32_t RangeLast = 0;
  long double Error = 0;
  bool operator==(const TKeptRank&) const = default;
};

// The units whose integration runs and what has been traced for them; empty
// outside integrations.
struct TFeedingTraces {
  std::vector<const TProgramUnitRecord*> Integrating;
  std::vector<TKeptFeedingTrace> Traces;
  std::vector<TKeptFedReads> Reads;
  std::vector<TKeptRank> Ranks;
  bool operator==(const TFeedingTraces&) const = default;
};

// At most this many of each are kept: an integration's blocks are traced
// once each, and a unit of more blocks traces the rest as it goes.
inline constexpr size_t kMostKeptFeedingTraces = 512;

}  // namespace voq
