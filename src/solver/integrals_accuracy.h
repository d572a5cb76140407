#pragma once
// How far an integration with limits can be trusted. The controlled step
// compares every step with its two halves, but such a comparison agrees
// with itself on a step that spans whole periods of an oscillating
// integrand: the sign changes of the integrands bound the step as well.
// What the step control had to accept without meeting its tolerance (next
// to a singularity, on an oscillation faster than the smallest step, the
// stretch to a singular limit) is kept as an upper estimate of the error
// made, and judged at the end. The errors that say why an integration could not
// start or go on are worded here too.
#include <cstdint>

#include "core/extended.h"
#include "model/integral_records.h"

namespace voq {

struct TEquationRecord;

// A failure of the integrand's arithmetic at a position (a division by
// zero, a logarithm of 0, a root of a number a rounding below 0, an
// overflow, a block made singular there): a singular point of the
// integrand, which a position beside it may step over.
bool IntegrandArithmeticFailure(int32_t code);

// Clears what the terms of the slot's variable watched of the oscillation
// (a new integration, or one started again).
void ForgetOscillation(TIntegralRecord& s);
// The position t = position has just been accepted with the driving
// term's step: the sign changes of the integrands there shorten the half
// period seen, and a step that cannot follow it adds its error estimate.
// True when the steps taken so far were too long for the half period now
// seen, so that the integration must start again from its lower limit.
bool WatchOscillation(TIntegralRecord& s, Extended position);
// The largest relative step that follows the oscillation seen so far (a
// half period in as many steps as the step control's tolerance needs, but
// never below its smallest step); a large number while none is seen.
Extended OscillationStepLimit(const TIntegralRecord& s);

// A comparison at the smallest step that did not meet the tolerance: the
// halves stand, and what they may still be off by is kept. difference is
// the halves minus the full step. Next to a singularity (singular: the
// step holds at least its share of the integral of |integrand| so far)
// the halves are off by several times that difference; where the step
// holds less, about a zero of a smooth integrand, by a third of it, and
// the difference itself is kept.
void KeepUnmetComparison(TIntegralTermRecord& term, Extended difference, bool singular, Extended position);
// A comparison rejected for a shorter step: its difference tells the next
// one how fast the error shrinks.
void KeepRejectedComparison(TIntegralTermRecord& term, Extended difference);
// The integral over the last stretch to a singular limit, estimated from
// the power of the singularity: what that estimate may be off by.
void KeepOpenEndError(TIntegralTermRecord& term, Extended error, Extended position);
// The integrand at a limit of the range goes as |x - c|^-p with p >= 1: a
// pole there, and no integral (error 1218).
void ReportPoleAtLimit(const TIntegralRecord& s, TEquationRecord* equation, Extended position);

// At the end of an integration: whether each integral over the slot's
// variable exists to its tolerance (false with error 1218 set), with a
// warning stating the accuracy where it is met only approximately.
bool MetItsTolerance(const TIntegralRecord& s);
// A state of a differential equation written as integrals (the variable
// `variable`, ending at `value`) that the smallest step could not keep
// within the tolerance: a warning that states its error (relative to the
// value, or as it is where the value is no larger), made mostly near
// `position`.
void WarnOfStateAccuracy(const TIntegralRecord& s, int32_t variable, Extended value, Extended error, Extended position);
// The first solve of an integration failed before its limits were taken.
void ExplainFailedStart(const TIntegralRecord& s, Extended startValue);
// A solve at a later position failed in an equation of the integral.
void ExplainFailedStep(const TIntegralRecord& s);

}  // namespace voq
