#pragma once
// Difference quotients at steps bounded by the functions' own scale, for
// the judgement of a block's dependence alone: the Newton iteration never
// sees them.
//
// The iteration's forward quotients step by 1e-5 of each unknown's size
// (its value, or its guess's scale near 0). An unknown that has run far
// beyond the scale on which its equations vary, z = -1.6E5 inside sin(z),
// is stepped by radians there: no quotient in its column is a derivative,
// the near-null directions of the Jacobian are set by the step and not by
// the equations, and a dependent set can look regular to them (reciprocal
// condition 1.3E-4, where its exact Jacobian is singular to the residuals).
// So the judgement takes each such column again at the largest of the steps
// h0/4^k (h0 the iteration's) at which its forward quotient is a
// derivative: where the quotient moves, from that step to a quarter of it,
// by no more than kDerivativeAgreement of the column's largest entry (rows
// divided by their largest, as the condition estimate equilibrates them).
// The truncation error at that step is then about 4/3 of the move, as
// h f''/2 is; a step at which the function is not smooth (the move set by
// f''' or beyond) moves the quotient by as much, and fails too. The block
// is then judged as it would be were the unknown of the size on which such
// a step is taken: the condition of the Jacobian so made, and the measure
// apart from the step on steps relative to those sizes.
#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "solver/block_condition.h"

namespace voq {

struct TEquationRecord;
class SparseLuMemory;

// The forward step's truncation error, relative to its column, left in a
// quotient taken as a derivative. Below kFedSuspectReciprocalCondition
// by a factor 10: such a column lifts a dependent set's pivot no more than
// a multiplier moving by 1E-3 of itself over the step, which the measure
// apart from the step sees through (fed_values.h).
inline constexpr Extended kDerivativeAgreement = 1e-3L;

// How the rows are evaluated and the block factorised and measured, passed
// in as the caller's judgement does it (fed_values.h): one row's residual;
// every row's (stored in the step vector when store is true); the
// factorisation of the entries on SolverState.BlockLuMemory; the measure
// apart from the step on steps relative to the sizes given.
struct TBoundedStepEvaluation {
  Extended (*Residual)(TEquationRecord* equation) = nullptr;
  void (*RangeResiduals)(bool store) = nullptr;
  void (*Step)() = nullptr;
  TDependenceJudgement (*ApartFromStep)(const std::vector<Extended>* sizes) = nullptr;
};

// The rows of the dependence of the current range (several equations, its
// unknowns where the judgement stands, the entries holding the iteration's
// Jacobian there), judged with every column whose quotient is no
// derivative taken at the largest step at which it is one. Empty when every
// column's quotient is already a derivative (the iteration's own verdict
// stands), when a column has none before the rounding of the residuals
// dominates the quotient, when a step is refused by a limit or an
// evaluation fails, or when the block is regular so judged: singular to
// those quotients (kSingularReciprocalCondition), or measured apart from
// the step below suspectBelow. sizes: by position from 0, the unknowns'
// sizes as the iteration's quotients take them; memory: the one
// SolverState.BlockLuMemory points at. On return the entries may hold the
// quotients so taken and memory their factors, and the step vector and the
// rows' residual fields are moved: the caller puts them back; the unknowns
// are where they were.
std::vector<int32_t> DependentAtBoundedSteps(const std::vector<Extended>& sizes,
                                             const TBoundedStepEvaluation& evaluate, Extended suspectBelow,
                                             SparseLuMemory& memory);

}  // namespace voq
