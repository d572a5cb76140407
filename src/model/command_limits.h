#pragma once
// The limits one command solves to in place of the document's stop
// criteria (TCommandLimits, solve_session.h). A command hands them over as
// a value; TCommandLimitsScope makes them the running command's for its own
// length and puts back the ones before when the command ends, also when it
// throws. The document's StopCriteria are never written: a solve reads
// EffectiveStopCriteria, and the document (its Stop Criteria dialog, a
// save, the document a rescue writes) keeps its own.
#include "model/model_state.h"
#include "model/solve_session.h"

namespace voq {

class TCommandLimitsScope {
 public:
  // A limit left at 0 keeps the one of the command this one runs within.
  explicit TCommandLimitsScope(const TCommandLimits& limits) : saved_(ModelState.CommandLimits) {
    ModelState.CommandLimits = WithCommandLimits(ModelState.CommandLimits, limits);
  }
  ~TCommandLimitsScope() { ModelState.CommandLimits = saved_; }
  TCommandLimitsScope(const TCommandLimitsScope&) = delete;
  TCommandLimitsScope& operator=(const TCommandLimitsScope&) = delete;

 private:
  TCommandLimits saved_;
};

}  // namespace voq
