#include "solver/solver_services.h"

#include "core/calc_state.h"

#include "solver/evaluator.h"
#include "solver/evaluator_support.h"
#include "model/warnings_window.h"
#include "solver/lookup_functions.h"
#include "solver/external_calls.h"
#include "solver/integrals.h"
#include "solver/newton_solver.h"
#include "solver/numeric_opcodes.h"
#include "solver/one_unknown.h"
#include "solver/progress.h"
#include "solver/property_opcodes.h"
#include "solver/solved_alone_units.h"
#include "solver/string_table_functions.h"
#include "solver/solver_state.h"
#include "solver/unit_calls.h"
#include "solver/user_routines.h"
#include "units/unit_expressions.h"

namespace voq {

void InstallSolverServices() {
  InstallNumericOpcodes();
  InstallUserRoutineOpcodes();
  InstallPropertyOpcodes();
  // CONVERT with a unit text known only at evaluation.
  SetUnitFactorConverter([](const std::string& from, const std::string& to, Extended& factor) {
    std::string shown;
    ConvertUnitFactor(from, to, factor, shown);
    return CoreState.CalcErrorCode == 0;
  });
  InstallStringTableFunctions();
  // Warnings added during a Parametric table run name their run.
  SetWarningRunReader([] { return SolverState.CurrentRun; });
  InstallUnitCallOpcode();
  InstallLookupFunctions();
  InstallExternalCallOpcodes();
  InstallIntegralSolver();
}

void ResetSolverState() {
  // The opcode table and the installed services are the record's seams: they
  // go with it, and InstallSolverServices puts them back. The progress
  // window is not the state's to close: the solve that opened it does.
  SolverState = {};
}

}  // namespace voq
