// What the Newton iteration of a block (newton_solver.cpp) and the
// judgement of where it ends (newton_judgement.cpp) share: the iteration's
// own steps on the block's range, and the judgements it calls. Internal to
// the solver; other folders reach the iteration through newton_solver.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "solver/solver_hooks.h"

namespace voq {

struct TEquationRecord;
struct TProgramUnitRecord;

// The help page of the singular-set errors.
inline constexpr int32_t kSingularHelpContext = 362;

// The Newton iteration's steps (newton_solver.cpp).
TProgramUnitRecord& NewtonUnit();
bool NewtonErrorSet();
int32_t BlockColumnVariable(const TProgramUnitRecord& u, int32_t i);
TEquationRecord* BlockRowEquation(const TProgramUnitRecord& u, int32_t i);
void AddNumberedWarning(int32_t id);
void FactorAndSolve(TProgramUnitRecord& u);
void SolveStep();
bool UpdateVariables(Extended scale);

// The damped step (newton_damping.cpp). An error a point of the iteration
// raised by being that point: not an abort, the time limit, a want of
// memory or an inconsistent block.
bool ErrorOfThePoint(int32_t code);

// What the iteration keeps of its last two factorisations for the
// judgement of the block where it converges: the unknowns by position at
// the last factors' point and at the one before, and the Jacobian there.
struct TFactorHistory {
  std::vector<Extended> point, previousPoint, previousJacobian;
  bool previousKnown = false;
};

// The judgements (newton_judgement.cpp).
void NameLineOfDependence();
void NoteFactorisation(TFactorHistory& history);
void NoteRestart(TFactorHistory& history);
void JudgeConvergedBlock(int32_t b, const TFactorHistory& history);
// The Newton step from the block's point is within tolerance of each
// unknown's size (or cannot be judged so).
bool StepFromPointWithin(Extended tolerance);
bool DependentAfterFailure(int32_t b, const TSolveOptions& options, const std::vector<Extended>& bestPoint,
                           size_t blockWarningMark);

}  // namespace voq
