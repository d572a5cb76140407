#include "solver/solver_state.h"

#include "solver/evaluator.h"
#include "solver/numeric_opcodes.h"
#include "solver/progress.h"

namespace voq {

TSolverState SolverState;

uint8_t& Converged = SolverState.Converged;
int32_t& FactorBlockNumber = SolverState.FactorBlockNumber;
Extended& LastPivotMagnitude = SolverState.LastPivotMagnitude;
int32_t& CurrentRun = SolverState.CurrentRun;
uint8_t& UnitSettingsUsed = SolverState.UnitSettingsUsed;
TProgressDlg*& ProgressDlg = SolverState.ProgressDlg;

}  // namespace voq
