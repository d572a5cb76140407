#pragma once
// How far an integration with limits can be trusted. What the step control
// had to accept without meeting its tolerance (next to a singularity) is
// kept as an upper estimate of the error made, and judged at the end. The
// errors that say why an integration could not start or go on are worded
// here too.
#include "core/extended.h"
#include "model/integral_records.h"

namespace voq {

// A comparison at the smallest step that did not meet the tolerance: the
// halves stand, and what they may still be off by is kept. difference is
// the halves minus the full step.
void KeepUnmetComparison(TIntegralTermRecord& term, Extended difference, Extended position);
// A comparison rejected for a shorter step: its difference tells the next
// one how fast the error shrinks.
void KeepRejectedComparison(TIntegralTermRecord& term, Extended difference);

// At the end of an integration: whether each integral over the slot's
// variable exists to its tolerance (false with error 1218 set), with a
// warning stating the accuracy where it is met only approximately.
bool MetItsTolerance(const TIntegralRecord& s);
// The first solve of an integration failed before its limits were taken.
void ExplainFailedStart(const TIntegralRecord& s, Extended startValue);
// A solve at a later position failed in an equation of the integral.
void ExplainFailedStep(const TIntegralRecord& s);

}  // namespace voq
