#include "diagram/distributable_fit.h"

#include "core/program_flags.h"

namespace voq {

bool TakeDistributableFit(bool maximized, bool active, const TRect& extent) {
  if (!DistributableFitPending || !DistributableMode || !maximized || !active) return false;
  // An empty diagram keeps the request for the paint that has content.
  if (extent.Right <= extent.Left || extent.Bottom <= extent.Top) return false;
  DistributableFitPending = false;
  return true;
}

}  // namespace voq
