#pragma once
// The block Newton solver: after the blocking, the equations of the current
// program unit are solved block by block in block order, each by a damped
// Newton iteration with a forward-difference Jacobian (one equation
// evaluation per structural entry) and the sparse LU solve. A singular
// Jacobian is retried once from randomised guesses; a step that makes the
// largest relative residual worse is pulled back. A converged block is
// judged by the condition of its last Jacobian (block_condition.h): singular
// to working precision is error 55, as the factorisation gives for an
// exactly singular one; nearly singular adds warning 53.
//
// All routines work on CurrentProgramUnit and its range fields (RangeFirst,
// RangeLast, RangeSize, BlockEnds) and report through CalcErrorCode.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/solve_options.h"
#include "solver/solver_hooks.h"
#include "model/solve_session.h"

namespace voq {

struct TEquationRecord;
struct TVariableRecord;

// How a solve of blocks ended, for the caller that decides what comes next
// (the no-convergence question, the next table run, the optimiser's next
// point). CalcErrorCode, Converged and the unit's figures still carry the
// same news for the windows that show them.
struct TSolveSummary {
  // Every block worked on met the options, and no error or abort ended the
  // solve.
  bool Converged = false;
  // Iterations of the last block worked on.
  int32_t Iterations = 0;
  // Largest magnitude of the relative residual a block ended with.
  Extended MaxResidual = 0;
  // The last block worked on: the one that failed when not converged; 0
  // when the unit has no blocks (or the solve stopped before the first).
  int32_t Block = 0;
  // CalcErrorCode when the solve ended with an error (57 no convergence, 50
  // time limit, 55 singular, ...), else 0.
  int32_t ErrorCode = 0;

  bool operator==(const TSolveSummary&) const = default;
};

// The entry: step vector, progress window, every block (or the integral
// stepping), final display, clean-up of the occurrence lists. Errors: 26 (too
// many unknowns), 75, 57 (no convergence; MessageArgs[1] names the block),
// 50 (time limit), 55/19 (singular even after the restart, or converged
// on a Jacobian singular to working precision), 322, 317..319, 58 (abort).
TSolveSummary SolveEquationBlocks(const TSolveOptions& options);
// The same to the running command's options (RunningSolveOptions).
TSolveSummary SolveEquationBlocks();
// Solves the blocks whose numbers lie in first..last, in block order; stops
// at the first failed block. Each block's outcome goes into summary (its
// Converged only ever goes from true to false).
void SolveBlockRange(int32_t first, int32_t last, const TSolveOptions& options, TSolveSummary& summary);
// The Newton iteration of block b (range fields already set); true when it
// met the options without error.
bool SolveBlockNewton(int32_t b, const TSolveOptions& options);

// keep: the main program's blocks keep their pivot memories across solves
// (a table's runs) until this is called with false, which frees them.
void KeepBlockLuMemories(bool keep);
// Residual of every row of the range; MaxResidual := the relative residual
// of largest magnitude; with store, the residuals into the step vector.
void EvaluateBlockResiduals(bool store);
// Clamps the variable into its limits and records its change since
// valueBefore in the step vector (position i) and in MaxChange.
void ApplyStepComponent(int32_t i, int32_t variable, Extended valueBefore);
// The change of an unknown from before to value as the change tolerance
// judges it: against its size, or its guess's, where that is below 1.
Extended ScaledChange(Extended value, Extended before, Extended guess);
// The first refusal of a trial point a block's iteration met and stepped
// back from: its error, help page, message arguments and equation, the
// unknowns by position at the refused point, and the iteration's best
// point then.
struct TTrialRefusal {
  bool met = false;
  int32_t code = 0;
  int32_t helpContext = 0;
  std::array<std::string, 5> args;
  TEquationRecord* equation = nullptr;
  std::vector<Extended> point, bestPoint;
  bool bestPointNoted = false;
  // Whether the last step met a refusal (any, not only the first).
  bool inLastStep = false;
};
// The retreat after a Newton step (none from a point already within the
// tolerance); leaves the residuals in the step vector. A trial point that
// is refused is halved back towards the point before the step; the first
// refusal met is kept in refusal.
void DampStep(const TSolveOptions& options);
void DampStep(const TSolveOptions& options, TTrialRefusal& refusal);
// New start values from the guesses and a fresh factorisation, up to 9 times.
void RandomRestart();
// Every entry of the range's rows by PartialDerivative (fill-in entries 0).
void ComputeJacobian();
// The size a variable's difference quotient steps on: its value, or near 0
// the scale of its guess (below 1) or 1.
Extended DifferenceScale(const TVariableRecord& var);
// Forward-difference derivative of the equation's residual (its Residual
// must hold the residual at the current point); -999 when the evaluation fails.
Extended PartialDerivative(int32_t variable, TEquationRecord* equation);
// The residual by EvaluateEquation, with the floating-point status turned
// into errors: invalid operation 317, division by zero 318, overflow 319
// (result 1 in these cases). A result that is not a finite number is one of
// these errors too, so no NaN or IEEE infinity reaches a variable.
Extended EvalResidualChecked(TEquationRecord* equation);
// The error of the status flags an evaluation of residual r raised (the
// overflow, invalid and division-by-zero flags), or 0 for none.
int32_t ResidualExceptionError(int raised, Extended r);
// True, with the error cleared, when the error raised evaluating a trial
// point of an iteration is one a shorter step may not meet: a refusal of
// the point (a property state outside its fluid's range, an argument
// outside a function's domain, an arithmetic exception). An abort, the time
// limit, a want of memory and an inconsistent block are not the point's, and
// stand.
bool ClearTrialPointRefusal();
// MaxResidual := the relative residual of largest magnitude over the unit's
// equations, with its sign: the figure the final display shows is the one
// the Residuals window lists for the solution, as it was during the
// iterations, never an absolute residual an equation's size makes large.
void MaxResidualOfUnit();
// Error 322 for a row without an equation or a column without a variable.
void EmptyBlockRowError();

// Integral stepping replaces the plain block solve for a unit with
// integration variables; installed by the integral solver. It solves its
// block ranges to the options and gathers their outcome in the summary.
void SetIntegralStepper(IntegralStepper stepper);

}  // namespace voq
