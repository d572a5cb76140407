#include "diagram/distributable_fit.h"

#include "core/core_state.h"
#include "core/program_flags.h"
#include "diagram/diagram_state.h"

namespace voq {

bool TakeDistributableFit(bool maximized, bool active, const TRect& extent) {
  if (!DiagramState.DistributableFitPending || !CoreState.DistributableMode || !maximized || !active) return false;
  // An empty diagram keeps the request for the paint that has content.
  if (extent.Right <= extent.Left || extent.Bottom <= extent.Top) return false;
  DiagramState.DistributableFitPending = false;
  return true;
}

}  // namespace voq
