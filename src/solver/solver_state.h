#pragma once
// Program-wide state of the solver: what the block Newton iteration and the
// sparse factorisation share, the table run being solved, and the flags the
// compile and the Solution window read, in one record with one instance.
// The engine reset puts it back by value, and a test compares it with a
// fresh record.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/extended.h"
#include "model/document_settings.h"
#include "model/substance_base.h"
#include "solver/feeding_traces.h"
#include "solver/kept_function_value.h"
#include "solver/solver_hooks.h"
#include "solver/sparse_lu_factors.h"

namespace voq {

class TProgressDlg;

// The last state call of a high-accuracy fluid's call site that a repeat
// would answer as it was (EosCallRepeatsAsIs), with what its answer rests
// on: the one-unknown search evaluates an equation several times at the
// same arguments, and each of those calls through the shared model's state
// solver to a kept state cost about a twentieth of a solve.
struct TLastStateCall {
  const TSubstanceBase* object = nullptr;
  int32_t opcode = 0;
  TPropertyArgumentRecord arguments;
  Extended result = 0;
  uint64_t keptStatesVersion = 0;
  std::array<Extended, 12> state{};
  TDocumentSettingsRecord settings;

  // The arguments' record has no comparison of its own: its values are
  // compared here.
  bool operator==(const TLastStateCall& other) const {
    return object == other.object && opcode == other.opcode && arguments.Value == other.arguments.Value &&
           result == other.result && keptStatesVersion == other.keptStatesVersion && state == other.state &&
           settings == other.settings;
  }
};

// What the solver's own modules and the layers above install into it (each
// module's header says what its hook does): the engine reset empties them
// and InstallSolverServices, with the installs of the layers above, puts
// them back. A null pointer stands for the built-in default.
struct TSolverSeams {
  // The handlers of the function opcodes 198..255 and of the family members
  // (opcodes 247..250 by sub-code).
  OpcodeHandlerTable OpcodeHandlers{};
  FamilyMemberTable FamilyMembers{};
  LocalOperandReader LocalOperands = nullptr;
  const EvaluationEnvironment* Environment = nullptr;
  UnitFactorConverter UnitFactors = nullptr;
  ParametricColumnTest ParametricColumn = nullptr;
  IntegralStepper IntegralStepping = nullptr;
  IntegralTableWindow* IntegralWindow = nullptr;
  SharingRoutineTest SharingRoutine = nullptr;
  const PropertyUnitsSource* PropertyUnits = nullptr;
  LookupCellAssigner LookupCells = nullptr;
  bool operator==(const TSolverSeams&) const = default;
};

struct TEquationRecord;
struct TLocalVariableRecord;

// While the size of one equation's top-level terms is taken (TopTermSize,
// evaluator.h): the equation, that size once taken, whether the statements
// of the routines it calls carry theirs, the terms of the right side a
// routine statement last assigned, those of the value about to be pushed,
// and those each local assigned keeps. All at rest outside that evaluation.
struct TTermCarry {
  const TEquationRecord* Of = nullptr;
  Extended Taken = -1;
  bool Routines = false;
  Extended Assigned = -1;
  Extended Pushed = -1;
  std::map<const TLocalVariableRecord*, Extended> Locals;

  bool operator==(const TTermCarry&) const = default;
};

struct TSolverState {
  // The last block's iteration met the stop criteria.
  uint8_t Converged = 0;
  // The block whose Jacobian is being factorised; named by warning 53.
  int32_t FactorBlockNumber = 0;
  // The last pivot of the latest factorisation, its size on the matrix
  // equilibrated by powers of 2 (rows by their largest entries, then
  // columns): a size of the block's own, the same in any units.
  Extended LastPivotMagnitude = 0;
  // The run of the Parametric table being solved (TABLERUN#); 0 outside
  // table runs.
  int32_t CurrentRun = 0;
  // Set by the real-mode trigonometric functions (and the property
  // functions): the Solution window then shows the unit settings. Cleared
  // when a compile starts.
  uint8_t UnitSettingsUsed = 0;
  // The progress window while a solve shows one; null otherwise. Not owned:
  // the solve that opened it closes it.
  TProgressDlg* ProgressDlg = nullptr;
  // While a table's runs go on, the main program's blocks keep their pivot
  // memories (by block number) from one run to the next: a run's first
  // Newton step of a block replays the last run's pivots, as its later
  // steps do, instead of searching afresh. Empty otherwise.
  bool KeepBlockLuMemories = false;
  // Factorisations of block Jacobians by the Newton iteration since the
  // engine's reset: what a converged block's judgement costs can be
  // counted.
  int64_t BlockFactorisations = 0;
  // Block Jacobians evaluated likewise.
  int64_t BlockJacobians = 0;
  std::vector<std::unique_ptr<SparseLuMemory>> BlockLuMemories;
  // The first block the integral stepping solves at every position, shared
  // by the nested StepIntegral calls of one stepping.
  int32_t FirstBlockToSolve = -1;
  // Each Integral table column's value at the point last recorded: the last
  // written row, or the previous position when no row was crossed ([1] is
  // the integration variable).
  std::vector<Extended> LastRecorded;
  // User routine bodies running, one inside the other.
  int32_t RoutineNesting = 0;
  // Units solved inside the solve of a calling unit, for as long as they
  // run.
  int32_t UnitNesting = 0;
  // The values a block is given are being solved to full precision for the
  // judgement of its dependence: a SUBPROGRAM called meanwhile is solved to
  // full precision too, as a MODULE's equations, merged into the caller,
  // are.
  int32_t FullPrecisionUnits = 0;
  // The step vector of the solve in progress, indexed by position 1..n (not
  // owned: the solve's own). A subprogram solved inside an evaluation
  // installs its own for its duration.
  Extended* StepVector = nullptr;
  // The pivots of the block being iterated, replayed by its next
  // factorisation; null outside a block's iteration (not owned). A
  // subprogram solved inside an evaluation iterates its own blocks with
  // their own.
  SparseLuMemory* BlockLuMemory = nullptr;
  // While a unit's integration runs, what the judgement of its blocks'
  // dependence traced of the lines they read from (feeding_traces.h);
  // emptied when the integration ends.
  TFeedingTraces FeedingTraces;
  TLastStateCall LastStateCall;
  TTermCarry TermCarry;
  TKeptFunctionValues KeptFunctionValues{};
  TSolverSeams Seams;

  bool operator==(const TSolverState&) const = default;
};
extern TSolverState SolverState;

}  // namespace voq
