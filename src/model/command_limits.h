#pragma once
// The limits one command solves to in place of the document's stop
// criteria: a data-exchange client's time, voq-solve's --tolerance and
// --time-limit. A command hands them over as a value; the solve applies
// them only for its own length through TCommandLimitsScope, which puts the
// document's own criteria back when the command ends, also when it throws,
// so the document (its Stop Criteria dialog, a save) never keeps them.
#include <cstdint>

#include "core/extended.h"
#include "model/model_state.h"

namespace voq {

struct TCommandLimits {
  // Largest relative residual of a converged block; 0: the document's own.
  Extended RelativeResidualTolerance = 0;
  // Seconds the solve may take; 0: the document's own.
  int32_t MaxElapsedSeconds = 0;
  bool operator==(const TCommandLimits&) const = default;
};

class TCommandLimitsScope {
 public:
  explicit TCommandLimitsScope(const TCommandLimits& limits)
      : limits_(limits),
        savedTolerance_(ModelState.StopCriteria.RelativeResidualTolerance),
        savedSeconds_(ModelState.StopCriteria.MaxElapsedSeconds) {
    TStopCriteriaRecord& criteria = ModelState.StopCriteria;
    if (limits_.RelativeResidualTolerance > 0) criteria.RelativeResidualTolerance = limits_.RelativeResidualTolerance;
    if (limits_.MaxElapsedSeconds > 0) criteria.MaxElapsedSeconds = limits_.MaxElapsedSeconds;
  }
  // Only what the scope replaced goes back: the rest of the record is the
  // document's, whatever the command did to it.
  ~TCommandLimitsScope() {
    TStopCriteriaRecord& criteria = ModelState.StopCriteria;
    if (limits_.RelativeResidualTolerance > 0) criteria.RelativeResidualTolerance = savedTolerance_;
    if (limits_.MaxElapsedSeconds > 0) criteria.MaxElapsedSeconds = savedSeconds_;
  }
  TCommandLimitsScope(const TCommandLimitsScope&) = delete;
  TCommandLimitsScope& operator=(const TCommandLimitsScope&) = delete;

 private:
  TCommandLimits limits_;
  Extended savedTolerance_;
  int32_t savedSeconds_;
};

}  // namespace voq
