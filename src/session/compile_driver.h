#pragma once
// The compile pass: the whole Equations window text is read into statements
// (lines, continuations, separators, comments, included files, the Diagram
// window's inputs), each statement is dispatched to the directive reader,
// the routine, module, IF and DUPLICATE readers or the statement compiler,
// equations with one unknown are solved as they are read, and after a read
// without error the Solve command goes on to the solve sequence.
//
// The windows the pass works with (the Equations editor, the Compiling
// window, the Diagram window) and the readers that later parts of the
// language add (routines, modules, IF/THEN/ELSE, DUPLICATE, library and
// external-routine files) are reached through the small interfaces below.
// Each has a default: an in-memory editor, no Compiling window, no Diagram
// window, and readers that take no statement (so such a statement reaches
// the statement compiler and is refused there).
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "language/module_units.h"  // SortVariableOrder, UnbalancedUnit
#include "language/statement_readers.h"
#include "model/solve_session.h"  // CheckOnlyMode, CompileStartTicks, CompileEndTicks
#include "platform/host.h"
#include "session/compile_driver_types.h"
#include "session/problem_summary.h"  // CheckOnlyStarted, DebugProgramUnit

namespace voq {

struct TProgramUnitRecord;

// --- Globals of the compile pass ----------------------------------------------

// Their records (TIncludedFile, TCompileCounts, TReadPass) are in
// compile_driver_types.h; the globals are members of the session state.

// --- The pass ---------------------------------------------------------------------

// Compiles unless EquationsCompiled; with solve, runs the one-unknown pass
// once. Leaves CalcErrorCode 0 when solve is set.
void EnsureCompiled(bool solve);
// One compile (two when a directive asks for a second read); unless
// CheckOnlyMode a successful read goes on to SolveCompiledEquations.
void CompileEquations(bool showCheckResult, bool makeIntegralTable);
// The compile pass proper over the Equations window text.
void ReadEquations(bool showCheckResult, bool makeIntegralTable);
// Whether a read is under way and its statement list not yet final.
bool ReadingEquations();
// A line: a Diagram statement may include a text file; every line goes on
// to ProcessStatement.
void ProcessLine(std::string& line, bool fromList);
// One statement: split at its separator, cleaned, dispatched.
void ProcessStatement(std::string& line);
// Diagram window inputs into their variables and PendingStatements.
void CollectDiagramInputs();
// End-of-text checks of routines and modules.
void CheckRoutinesAfterReading();
// Shows the current error for the statement being read.
void ReportStatementError();
// Frees the text pieces of an expanded SUM or PRODUCT still pending.
void FreePendingTextPieces();

}  // namespace voq
