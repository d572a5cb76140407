#include "solver/block_divergence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/model_state.h"
#include "model/occurrence_lists.h"
#include "model/program_unit_records.h"
#include "model/program_units.h"

namespace voq {

namespace {

constexpr Extended kDivergedGrowth = 1e6L;

// The variable of column position i (the first entry of its list that has
// one), or null.
TVariableRecord* ColumnUnknown(const TProgramUnitRecord& u, int32_t i) {
  for (const TOccurrenceRecord* e = u.ColumnHeads[i]; e != nullptr; e = e->NextInColumn) {
    if (e->Variable > 0) return u.Variable(e->Variable);
  }
  return nullptr;
}

}  // namespace

std::vector<Extended> BlockUnknownValues() {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  std::vector<Extended> values;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const TVariableRecord* v = ColumnUnknown(u, i);
    values.push_back(v != nullptr ? v->Value : 0);
  }
  return values;
}

void SetBlockUnknownValues(const std::vector<Extended>& values) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const size_t k = static_cast<size_t>(i - u.RangeFirst);
    if (k >= values.size()) break;
    if (TVariableRecord* v = ColumnUnknown(u, i)) v->Value = values[k];
  }
}

bool BlockDiverged(const std::vector<Extended>& start) {
  const TProgramUnitRecord& u = *ModelState.CurrentProgramUnit;
  for (int32_t i = u.RangeFirst; i <= u.RangeLast; ++i) {
    const size_t k = static_cast<size_t>(i - u.RangeFirst);
    const TVariableRecord* v = ColumnUnknown(u, i);
    if (v == nullptr || k >= start.size()) continue;
    const Extended size = start[k] != 0 ? std::fabs(start[k]) : 1;
    if (!(std::fabs(v->Value) <= kDivergedGrowth * size)) return true;
  }
  return false;
}

}  // namespace voq
