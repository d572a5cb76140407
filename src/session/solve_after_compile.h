#pragma once
// The solve sequence of the main program after a successful read for the
// Solve command: the count check of unknowns against equations (with the
// Debug window offered for an unbalanced problem), the one-unknown pass, the
// guess check, the blocking and the block solve with the question after a
// failure to converge, the residual check, and the steps after a run (lookup
// files, warnings, export, the Arrays table).
//
// The windows and the later commands the sequence reaches (Debug,
// Formatted Equations, Arrays table, warnings list, optimisation, integral
// stepping, lookup saving) are the host's SolveSequenceServices.
#include <cstdint>
#include <string>

#include "platform/host.h"  // SolveSequenceServices
#include "session/problem_summary.h"  // SolveFromDiagram, ShowLastEquationError
#include "solver/newton_solver.h"  // TSolveOptions

namespace voq {

struct TProgramUnitRecord;

// SolveFromDiagram and ShowLastEquationError, which the optimiser uses too,
// are in problem_summary.h.

// The solve sequence after a read without error.
void SolveCompiledEquations();
// After a solve: the first equation of the main program (and of the
// SUBPROGRAMs in use) whose relative residual is above the tolerance is
// error 54 (above the options' RelativeResidualTolerance); unless quiet the
// user is asked whether to see the Debug window and the error is then
// cleared.
void CheckResidualsAfterSolve(bool quiet, const TSolveOptions& options);
// The same to the document's stop criteria.
void CheckResidualsAfterSolve(bool quiet);

}  // namespace voq
