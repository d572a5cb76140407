#include "model/solve_session.h"

#include "core/byte_layout.h"

namespace voq {

void PackStopCriteria(const TStopCriteriaRecord& c, uint8_t* dst) {
  namespace o = stop_criteria_offsets;
  PackExtended(dst + o::RelativeResidualTolerance, c.RelativeResidualTolerance);
  PackExtended(dst + o::ChangeTolerance, c.ChangeTolerance);
  PutInt32LE(dst + o::MaxIterations, c.MaxIterations);
  PutInt32LE(dst + o::MaxElapsedSeconds, c.MaxElapsedSeconds);
}

void UnpackStopCriteria(const uint8_t* src, TStopCriteriaRecord& c) {
  namespace o = stop_criteria_offsets;
  c.RelativeResidualTolerance = UnpackExtended(src + o::RelativeResidualTolerance);
  c.ChangeTolerance = UnpackExtended(src + o::ChangeTolerance);
  c.MaxIterations = GetInt32LE(src + o::MaxIterations);
  c.MaxElapsedSeconds = GetInt32LE(src + o::MaxElapsedSeconds);
}

TSolveOptions SolveOptionsFrom(const TStopCriteriaRecord& criteria, TDeadline deadline) {
  return TSolveOptions{criteria.RelativeResidualTolerance, criteria.ChangeTolerance, criteria.MaxIterations, deadline};
}

}  // namespace voq
