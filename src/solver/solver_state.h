#pragma once
// Program-wide state of the solver: what the block Newton iteration and the
// sparse factorisation share, the table run being solved, and the flags the
// compile and the Solution window read, in one record with one instance.
// The engine reset puts it back by value, and a test compares it with a
// fresh record.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/extended.h"
#include "solver/sparse_lu_factors.h"

namespace voq {

class TProgressDlg;

struct TSolverState {
  // The last block's iteration met the stop criteria.
  uint8_t Converged = 0;
  // The block whose Jacobian is being factorised; named by warning 53.
  int32_t FactorBlockNumber = 0;
  // |pivot| of the last step of the latest factorisation.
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
  std::vector<std::unique_ptr<SparseLuMemory>> BlockLuMemories;

  bool operator==(const TSolverState&) const = default;
};
extern TSolverState SolverState;

// The names the rest of the program uses, each a member of SolverState
// (CurrentRun, UnitSettingsUsed and ProgressDlg are declared beside their
// users: evaluator.h, numeric_opcodes.h, progress.h).
extern uint8_t& Converged;
extern int32_t& FactorBlockNumber;
extern Extended& LastPivotMagnitude;

}  // namespace voq
