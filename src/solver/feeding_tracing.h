#pragma once
// The tracing of what the lines and blocks of a unit read from, for the
// judgement of their dependence on the lines solved before them
// (fed_values.h), kept while the unit's integration runs in the records of
// feeding_traces.h.
#include <cstdint>
#include <vector>

#include "solver/feeding_traces.h"

namespace voq {

struct TEquationRecord;
struct TProgramUnitRecord;

// For as long as it lives, unit's integration runs: what its lines and
// blocks read from is traced once (feeding_traces.h) instead of at every
// position its blocks are solved at. Nothing the trace follows changes
// while the blocks are solved; what it meets there (the residuals those
// lines were left with) is still looked at every time.
class TKeepFeedingTraces {
 public:
  explicit TKeepFeedingTraces(const TProgramUnitRecord& unit);
  ~TKeepFeedingTraces();
  TKeepFeedingTraces(const TKeepFeedingTraces&) = delete;
  TKeepFeedingTraces& operator=(const TKeepFeedingTraces&) = delete;

 private:
  const TProgramUnitRecord* unit_ = nullptr;
};

// What the equations of the current range read beside their unknowns:
// nothing but constants and a table's inputs; values met exactly (the
// compiler's assignments, lines solved alone to a residual of 0 from such
// values); or values a solve left within its tolerance (an earlier block's
// unknowns, lines that kept a residual or read such values). One pass over
// the equations' code.
enum class TFedReads { kNone, kExact, kInexact };
TFedReads RangeFedReads();
// Whether they read any value a line or block before gave.
bool RangeReadsFedValues();

// The judgement of the dependence reads the code and the current range
// through these as well.
// The variables of the unit an equation's code reads, each once.
std::vector<int32_t> FeedingVariablesRead(const TProgramUnitRecord& u, const TEquationRecord& e);
// The variable index of column position i of the current range, or 0.
int32_t FeedingColumnVariable(const TProgramUnitRecord& u, int32_t i);
// The equation of row position i of the current range, or null.
TEquationRecord* FeedingRowEquation(const TProgramUnitRecord& u, int32_t i);
// Whether unit u's integration runs, so that what its blocks read from is
// traced once for the whole of it.
bool IntegrationRuns(const TProgramUnitRecord& u);
// The trace of what the fed equations read from: the one kept while u's
// integration runs, else taken now into scratch. The reference holds only
// until the next evaluation (a unit called there may keep traces of its
// own).
const TFeedingTrace& FeedingTraceOf(const TProgramUnitRecord& u, const std::vector<TEquationRecord*>& fed,
                                    const std::vector<int32_t>& fedUnknowns, int32_t block, TFeedingTrace& scratch);

}  // namespace voq
