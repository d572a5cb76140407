#pragma once
// The records of INTEGRAL work that the store owns: one TIntegralTermRecord
// per INTEGRAL call of an equation (chained on the equation's IntegralTerms)
// and six integration slots per program unit. Their content is written by
// the INTEGRAL compiler and the integral stepping; the store only creates,
// clears and frees them.
#include <array>
#include <cstdint>

#include "core/extended.h"

namespace voq {

struct TTableColumnRecord;

struct TIntegralTermRecord {
  int32_t TermId = 0;  // 88881 for the first term of an equation, +1 for each further one
  int32_t IntegrationVariable = 0;
  int32_t ColumnOrdinal = 0;
  TTableColumnRecord* ColumnRecord = nullptr;
  Extended PreviousIntegrand = 0;
  Extended CurrentIntegrand = 0;
  Extended StepWidth = 0;
  Extended Accumulated = 0;
  TIntegralTermRecord* Next = nullptr;
  uint8_t TableBased = 0;
  uint8_t AutoStep = 0;
  int32_t Slot = 0;
  int32_t StepCount = 0;
  Extended ErrorEstimate = 0;
  Extended AccumulatedBeforeStep = 0;
  Extended FullStepArea = 0;
  Extended HalfStepsArea = 0;
  int32_t HalvingPhase = 0;
  int32_t OrdinalInSlot = 0;
  int32_t EvaluationCount = 0;
  int32_t StepsSinceCheck = 100;
  Extended PreviousPosition = 0;
  // What the step control could not bring to its tolerance: the sum of the
  // error estimates it accepted at its smallest step, the position of the
  // largest of them, and the integral of |integrand| they are measured
  // against (all over the accepted steps of the current integration).
  Extended UnmetError = 0;
  Extended UnmetPosition = 0;
  Extended LargestUnmetError = 0;
  Extended AbsoluteArea = 0;
  // The integrand at the last accepted position and that position, where
  // its sign last changed, how often it has and the distance between its
  // last two changes: the oscillation the controlled step must follow. The
  // error estimate of the comparison last rejected, against which the next
  // one shows how fast the error shrinks with the step, and the factor
  // from the estimate of a comparison to the error it leaves.
  Extended WatchedIntegrand = 0;
  Extended WatchedPosition = 0;
  Extended LastSignChange = 0;
  int32_t SignChanges = 0;
  Extended SignChangeGap = 0;
  Extended RejectedError = 0;
  Extended UnmetFactor = 0;
  // The signed sum of the differences the smallest step could not bring to
  // the tolerance: where an oscillation makes them, their signs cancel as
  // the errors of the halves do, and the sum tells the error of the result.
  Extended UnmetSigned = 0;
  // Next to a singular limit |x - c|^-p the halves err by their difference
  // over 2^(1 - p) - 1: that factor, p measured there (0 elsewhere).
  Extended OpenEndFactor = 0;
  // The |area| of the stretches closed by the power of a singularity: part
  // of the integral of |integrand|, but none of the mean along the steps
  // that a step's comparison is measured against (beside x^-0.99 they hold
  // nearly all of it, and every step would seem to meet its tolerance).
  Extended OpenArea = 0;
  // What the accepted steps longer than a half period of the oscillation
  // seen may hold: their samples alias, and no comparison can tell, so
  // each adds all its area could be.
  Extended AliasedError = 0;
  // Over the smallest steps on an oscillation: how far the integrand at a
  // position between a step's samples lies from the parabola through them,
  // and the size of those samples, each times the step. Where the steps
  // follow the oscillation the parabola holds; where they alias it, no
  // comparison of their areas can tell, but a sample between them can.
  Extended ProbeMiss = 0;
  Extended ProbeScale = 0;
};

struct TIntegralRecord {
  int32_t IntegrationVariable = 0;
  int32_t FirstBlock = 0;
  int32_t LastBlock = 0;
  uint8_t AutoStep = 0;
  uint8_t Retake = 0;
  Extended Position = 0;
  Extended PreviousPosition = 0;
  Extended Step = 0;
  Extended LowerLimit = 0;
  Extended UpperLimit = 0;
  Extended RelativeStep = 0;
  int32_t TableColumnCount = 0;
  std::array<int16_t, 501> TableColumns{};  // [0] = t, [1..TableColumnCount] listed variables
  Extended TableStep = 0;
  int32_t LastTableRow = 0;
  uint8_t TablePrepared = 0;
  uint8_t HalvingActive = 0;
  uint8_t InModule = 0;
  int32_t TermCount = 0;
  Extended LowerAtStart = BlankValue;
  Extended UpperAtStart = BlankValue;
  // Of the current integration: the shortest distance between two sign
  // changes of an integrand of the slot (0 while none is known), the
  // largest step accepted, and how often it started again because its
  // steps were too long for that oscillation.
  Extended HalfPeriod = 0;
  Extended LargestStep = 0;
  int32_t Restarts = 0;
  // The integrand is singular at the lower limit: the integration starts
  // beside it, and the first evaluation leaves t where the stepping put it.
  uint8_t OpenLower = 0;
  // The positions at which the last integration solved its equations (the
  // pre-sampling of the range not counted): its cost, as an ODE solver
  // counts its evaluations.
  int32_t PositionsSolved = 0;
};

}  // namespace voq
