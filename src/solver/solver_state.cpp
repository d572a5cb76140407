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
TKeptFunctionValues& KeptFunctionValues = SolverState.KeptFunctionValues;

OpcodeHandlerTable& InstalledOpcodeHandlers = SolverState.Seams.OpcodeHandlers;
FamilyMemberTable& InstalledFamilyMembers = SolverState.Seams.FamilyMembers;
LocalOperandReader& InstalledLocalOperandReader = SolverState.Seams.LocalOperands;
const EvaluationEnvironment*& InstalledEvaluationEnvironment = SolverState.Seams.Environment;
UnitFactorConverter& InstalledUnitFactorConverter = SolverState.Seams.UnitFactors;
ParametricColumnTest& InstalledParametricColumnTest = SolverState.Seams.ParametricColumn;
IntegralStepper& InstalledIntegralStepper = SolverState.Seams.IntegralStepping;
IntegralTableWindow*& InstalledIntegralTableWindow = SolverState.Seams.IntegralWindow;
SharingRoutineTest& InstalledSharingRoutineTest = SolverState.Seams.SharingRoutine;
const PropertyUnitsSource*& InstalledPropertyUnitsSource = SolverState.Seams.PropertyUnits;
LookupCellAssigner& InstalledLookupCellAssigner = SolverState.Seams.LookupCells;

}  // namespace voq
