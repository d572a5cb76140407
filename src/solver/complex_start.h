#pragma once
// Complex mode: start values for the complex quantities a block's
// statements fix one by one (Z = 1/(i*w*C)) from the block's other
// unknowns. From their default guesses (1 + i) such quantities are far
// from consistent with a real unknown guessed near its root (C = 4E-6 F),
// and the first Newton steps take the real unknown where the residuals no
// longer change with it: the derivative is lost and the block singular.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/extended.h"

namespace voq {

struct TEquationRecord;
struct TVariableRecord;

// The block's rows evaluated as the Newton solver evaluates them (passed
// in, so that this module needs nothing of the solver's own).
struct TBlockRowEvaluation {
  Extended (*Residual)(TEquationRecord* equation) = nullptr;
  Extended (*Derivative)(int32_t variable, TEquationRecord* equation) = nullptr;
};

// For block b of the current unit (range fields set): each complex
// quantity Z whose two parts are unknowns of the block still at their
// letter-default guesses takes the value a statement of the block gives it
// once every other such quantity the statement reads has its own: a
// statement that holds Z affinely, however it is written (Z = expression,
// the same scaled or moved to the other side, Z*Y = 1), in the order the
// statements depend on each other. Errors of these evaluations are
// cleared: a quantity no statement so determines keeps its guess. Nothing
// happens outside complex mode.
// Returns whether some quantity took a start value.
bool StartComplexIntermediates(int32_t b);

// Before block b's first attempt: when the block holds a real unknown the
// user has guessed (C_r beside C_i = 0, its guess not its letter's
// default), its complex quantities take their start values as above. From
// 1 + i the first steps can carry such an unknown from the root it was
// guessed near to another one (the two capacitances that tune a
// transformer-coupled load), and a block that converges is never started
// again. Blocks without a guessed real unknown start from their guesses as
// they always did. When quantities are left at their guesses because only
// statements reading two of them fix them (I = (V - V_N)/Z beside
// V_N = (I_a + I_b + I_c)*Z_N, or V - V_N = I*Z), the block's other
// unknowns are then solved with the guessed ones held, as after a failed
// attempt below. Returns whether some quantity took a start value.
bool StartComplexIntermediatesNearGuesses(int32_t b, const TBlockRowEvaluation& rows);

// After block b failed from its guesses (a singular Jacobian, or an
// iteration that ran off): when start values for its complex quantities
// can be worked out from its other unknowns, the unknowns are put back
// where the block started (start, by position), the warnings of the
// failed attempt (from warningMark on) and its error are cleared, and the
// quantities take their start values; real unknowns the user guessed
// (C_r beside C_i = 0) are then held at their guesses while the block's
// other unknowns are solved from the rows a matching leaves them (the
// condition that fixes C left out), so the currents of V - V_N = I*Z no
// longer start at 1 + i: true, the block is to be solved again. Otherwise
// false, with the failure left as it was. A block that converges from the
// guesses is never touched, so its values stay as they were.
bool RestartFromComplexIntermediates(int32_t b, const std::vector<Extended>& start, size_t warningMark,
                                     const TBlockRowEvaluation& rows);

// What the search for the root nearest a guess (nearest_root.h) shares.
// The real unknowns of block b of the current unit (range set) the user
// has guessed (C_r beside C_i = 0, its guess not its letter's default), by
// column position; none outside complex mode.
std::vector<int32_t> GuessedRealColumns(int32_t b);
// The unknown of column position i of the current unit's range, or null.
TVariableRecord* RangeColumnVariable(int32_t i);
// The equation of row position p of the current unit's range, or null.
TEquationRecord* RangeRowEquation(int32_t p);
// The rows that fix the range's other unknowns while the held columns keep
// their values, one a column, matched from the rows nearest the held
// columns on (those left over are the conditions that fix the held ones);
// empty when the structure admits no such choice.
std::vector<int32_t> RowsForOtherUnknowns(const std::vector<int32_t>& held);
// The range's row positions by their distance from the held columns
// through the block's incidence, the farthest first.
std::vector<int32_t> RowsFarthestFirst(const std::vector<int32_t>& held);
// Newton's method on those rows for the other unknowns, the held columns
// at their values: whether they were solved (to 1E-9 of each row's scale).
// Unsolved, they are put back; the error state is left as it was.
bool SolveOthersWithColumnsHeld(const std::vector<int32_t>& held, const std::vector<int32_t>& rows,
                                const TBlockRowEvaluation& evaluate);

}  // namespace voq
