#pragma once
// The values a block is given by the lines solved before it, taken to full
// precision for the judgement of the block's dependence.
//
// A line solved alone or an earlier block stops within the tolerance:
// x^2 = 2 leaves x^2 - 2 = 9E-10. A later line or block that is a
// combination of the earlier ones, (1 + z^2)*(x^2 - 2) + exp(z)*(y + x - 3)
// = 0, then sees that residual times its multipliers' slopes as a slope of
// its own, and finds a "root" where any value solves it once x is exact.
// So a line or block that looks flat or nearly singular is judged again
// with every line it reads from, directly or through others, solved again
// to the rounding of its residual, in the order they were solved; then all
// of it is put back as it was, so a line or block found regular keeps every
// bit of its values.
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "solver/block_condition.h"
#include "solver/feeding_tracing.h"

namespace voq {

struct TEquationRecord;
struct TProgramUnitRecord;
struct TVariableRecord;

// How the rows are evaluated, passed in as the Newton solver evaluates them
// (so that this module needs nothing of the solver's own).
struct TFeedingEvaluation {
  Extended (*Residual)(TEquationRecord* equation) = nullptr;
  // Every row of the current range: residuals (stored in the step vector).
  void (*RangeResiduals)(bool store) = nullptr;
  // Every entry of the current range's rows.
  void (*RangeJacobian)() = nullptr;
  // For a block judged again: the Newton step J d = F into the step vector
  // (on the memory SolverState.BlockLuMemory points at), the unknowns moved
  // by a fraction of it (false: a column without a variable), the
  // unknowns' sizes as the difference quotients take them, and the
  // dependence measured apart from the difference step (block_condition.h)
  // on steps relative to those sizes, or to the sizes given.
  void (*Step)() = nullptr;
  bool (*Update)(Extended fraction) = nullptr;
  bool (*Sizes)(std::vector<Extended>& sizes) = nullptr;
  TDependenceJudgement (*ApartFromStep)(const std::vector<Extended>* sizes) = nullptr;
};

// What the polish changed, to be put back.
struct TFeedingPolish {
  std::vector<std::pair<TVariableRecord*, Extended>> Values;
  // Residual, RelativeResidual, ResidualScale, RightSide.
  std::vector<std::tuple<TEquationRecord*, Extended, Extended, Extended, Extended>> Residuals;
  bool Polished = false;
  // Nothing was polished because every line the equations read from,
  // directly or through others, is met exactly.
  bool Exact = false;
};

// Solves again, to the rounding of their residuals, the lines solved alone
// and the blocks before block (0 for none: a line solved alone) that the
// equations fed read, directly or through others, leaving the unknowns
// fedUnknowns as they are. Returns false (nothing changed) when no such
// line keeps a residual, or an evaluation fails; the error state, the
// warnings, the range fields and the block's entries are as they were
// either way. RestoreFeedingValues puts the rest back.
bool PolishFeedingValues(const std::vector<TEquationRecord*>& fed, const std::vector<int32_t>& fedUnknowns,
                         int32_t block, const TFeedingEvaluation& evaluate, TFeedingPolish& polish);
void RestoreFeedingValues(TFeedingPolish& polish);

// A line whose residual a step of its unknown's own size moves by no more
// than this fraction of its scale is measured by LineDependentOnFedLines:
// one that fixes its unknown on its own moves it by about its scale.
inline constexpr Extended kFlatLineSlope = 1e-3L;
// Whether a step of the unknown's own size moves e's residual by no more
// than kFlatLineSlope of its right side. A line without a right side has
// no size of its own to say so (its stand-in scale of 1 would call every
// line of terms below 1E-3 flat, and none above 1E3): it is measured only
// beside the values it is given (FaintBesideFedValues), so that a
// multiple of a line gets the verdict the line gets.
bool FlatBesideRightSide(const TEquationRecord& e, Extended slopeTimesSize);

// Whether equation e, whose residual its unknown v barely moves, is a
// dependent line: a combination of the lines
// solved before it (block 0: it is solved alone; else the block it is
// alone in), such as (1 + z^2)*(x^2 - 2) + exp(z)*(y + x - 3) = 0 beside
// x^2 = 2 and y + x = 3, whose residual is only the residuals those lines
// were left with, times multipliers. Its largest relative residual at v's
// value and a step of that value's (or the guess's) size either side is
// measured, then measured again with those lines solved to full precision:
// the line is dependent when the first is already within rounding, or the
// second falls far below it or within the rounding of the values now
// exact. Everything is put back; evaluations that fail leave their point
// out.
bool LineDependentOnFedLines(TEquationRecord* e, int32_t v, Extended guess, int32_t block,
                             const TFeedingEvaluation& evaluate);

// How far equation e's residual moves when the values it is given move by
// their own size: the sum over the variables w it reads beside v of
// |dr/dw| |w| (forward differences); -1 when an evaluation fails. The
// values are put back; the residual fields are the caller's to put back.
Extended FedSensitivity(TEquationRecord* e, int32_t v, const TFeedingEvaluation& evaluate);
// How far equation e is from a root where its residual r was taken: |r|
// over the size of its terms there, its top-level terms (TopTermSize,
// routines' and literal constants included) plus each value it reads times
// the residual's slope in it (central differences), the componentwise
// backward error of Oettli and Prager (1964; Higham, Accuracy and Stability
// of Numerical Algorithms, 2nd ed., 7.2): the same whichever side a term is
// on and whatever size the row is written at, and taken where the point is
// judged, not where its search began (0 = exp(-t/20) - 1E-9 at t = 1500 is
// its whole term). The slopes are measured only where the top-level terms
// leave r outside tolerance. unknowns are those solved for: where the row
// holds with those lost in the rounding of their typical scale at 0, that
// is the figure. -1 where nothing was measured. Everything is put back.
Extended BackwardError(TEquationRecord* e, Extended r, Extended tolerance, const std::vector<int32_t>& unknowns,
                       Extended (*residual)(TEquationRecord* equation));
// A backward error at the rounding of the terms, a thousand units of their
// last place: a root whatever the tolerance ((7E6 - 3000*L)*(...) -
// 9E12*(...) = 0, whose terms of 1E20 leave a residual of hundreds in their
// last digits; n = 1.3226*(x^3/3 + x) - ... + 0.18268, whose right side of
// 2.9E-20 is the small difference of terms near 4). Below the tolerance it
// is a necessary test only: a residual within it of terms that nearly
// cancel (x^3 - 1E-6 x^2 + 3.1E-13 x - 3E-20 near its close roots) leaves
// the root further off than the tolerance.
inline constexpr Extended kTermRoundingError = 1024 * 0x1p-63L;
// The variables equation e was solved for once its solve is over: the one
// it was solved alone for, or those of its block.
std::vector<int32_t> UnknownsSolvedBy(TProgramUnitRecord& u, const TEquationRecord& e);
// The part of a zero-sided equation's terms its given values make: the sum
// over the variables it reads but those of unknowns (the unknowns of the
// block or line being solved) of |w dF/dw|; 0 when an evaluation fails.
// Everything is put back.
Extended GivenValuesTermScale(TEquationRecord* e, const std::vector<int32_t>& unknowns,
                              Extended (*residual)(TEquationRecord* equation));
// The first of rows that is an identity in unknowns, or none: its residual,
// and so its derivatives, over the unknowns' range are within the rounding
// of its own top-level terms (TopTermSize), whatever its sides and size
// (x*(1/x) - 1 = 0, sin(x)^2 + cos(x)^2 = 1, Z*(1/Z) = 1 in the parts of Z;
// not x^3 = 0 nor 1E-30*x = 1E-30): it fixes none. A point whose evaluation
// fails is left out; fewer than two measured are no verdict. The unknowns'
// values, the rows' residual fields and the error state are put back.
TEquationRecord* IdentityRow(const std::vector<TEquationRecord*>& rows, const std::vector<int32_t>& unknowns,
                             Extended (*residual)(TEquationRecord* equation));

// Whether e's residual at v's value z and at z -/+ h is, at each point,
// within the rounding its given values bring it (a few hundred units of
// their last place times FedSensitivity). Leaves v at z and the error
// state cleared; the residual fields are the caller's to put back.
bool WithinFedRounding(TEquationRecord* e, int32_t v, Extended z, Extended h, const TFeedingEvaluation& evaluate);
// Whether e's unknown v, whose step of its own size moves the residual by
// slopeTimesSize, barely moves it (kFlatLineSlope) beside the values e is
// given: a line whose scale (its right side, or 1) says nothing of its
// terms, 1E7*(exp(0.1*z)*(x^2 - 2) + (y + x - 3)) = 0, is judged with the
// fed lines only then; also when it does so at v -/+ size. Everything is
// put back.
bool FaintBesideFedValues(TEquationRecord* e, int32_t v, Extended slopeTimesSize, const TFeedingEvaluation& evaluate,
                          Extended size = 0);

// The verdict on a converged block b of several equations (range fields
// set) once the values it is given are solved to full precision: the block
// is taken again from where it converged to its own rounding (Newton steps
// without their part along the near-null direction, halved until they
// lower the residuals), on a memory of its own, and judged there as the
// solver judges a converged block, but apart from the difference step up
// to kFedSuspectReciprocalCondition, and (up to 64 rows) with each row
// scaled by the size of its own terms rather than by its largest entry, so
// that a multiplier of 1E8, or an unknown whose terms vanished, cannot lift
// a column of rounding to full size; then every value, residual, entry and
// counter is put back. On the way there each row is measured beside the
// size of its own terms too: one within their rounding counts as met, and
// the steps leave to it what the dependence cannot meet (a line that keeps
// 1E12 times the last place of a value given exactly, above the tolerance
// taken absolutely, is met all the same). The rows of the dependence, or none when it is
// regular or cannot be judged this way.
//
// A block that failed (b's unknowns at the point of smallest residual the
// iteration passed) is judged the same way with up to steps such steps,
// and only where they bring its largest relative residual below
// convergedBelow: a block that converges once its given values are exact,
// and is singular there, is dependent on the lines before it whatever its
// own iteration met on the residuals they left; one that still finds no
// root keeps its own error.
std::vector<int32_t> BlockDependentOnFedLines(int32_t b, const TFeedingEvaluation& evaluate, int steps = 8,
                                              Extended convergedBelow = -1);
// A block b of several equations that failed, judged so from the point at
// which its largest residual was smallest (its unknowns are left there),
// when it reads values the lines before it gave. Such a block often has no
// root for the residuals they left: (1 + z^2)*F1 + F2 = 0 beside F2 = 0,
// with F1's line left at 1E-12, asks 1 + z^2 = 0.
std::vector<int32_t> FailedBlockDependentOnFedLines(int32_t b, const std::vector<Extended>& at,
                                                    const TFeedingEvaluation& evaluate, int steps,
                                                    Extended convergedBelow);

// Below this reciprocal condition a block that reads given values is
// judged again with them exact, and there apart from the difference step
// (kStepSuspectReciprocalCondition is the line for a block judged as it
// converged). Two errors lift a dependent block's pivot into this band.
// The residuals the tolerance left: the rows of m1*F1 + m2*F2 beside F2 (F1
// a line solved before, or one of the block's) differ by m1'*F1 + m2'*F2,
// up to 1E-6 of each line's scale times the multipliers' slopes; beside an
// unknown's own derivative that is the tolerance times the multiplier's
// relative slope times how far the line's scale exceeds the unknown's own
// term in it, so a slope of 1 and a term 1E-3 of its line lift the pivot
// to about 1E-3 (a generated set of y and z after x solved alone, its line
// left at 3.7E-7 of its scale, measured 1.2E-3). Once every residual is at
// its rounding that lift is gone. The forward step's own error remains, a
// fraction of a multiplier's relative change over the step:
// (2 + sin(100*z))*F2 beside F2 at z = 1.4, whose sine's argument the step
// (1e-5 of z) moves by 1.4E-3, keeps 1.6E-4; (3 + cos(y^2))*F2, whose
// argument moves by 0.04, 6.4E-4; a multiplier that moves by a tenth
// reaches 1E-2. The block's rank, measured apart from the step, takes it
// out and decides, not this line (EquilibratedRank, block_condition.h). Up to
// 1E-2 a residual's lift needs a term 1E-4 of its line; above it blocks are
// left as they converged, the bulk of the regular ones (two thirds of the
// blocks of the split generated sets that read given values). Only blocks
// that read given values come here, so the cost stays off every other
// block (the Bratu grids sit in this band).
inline constexpr Extended kFedSuspectReciprocalCondition = 1e-2L;

// The residual fields of an equation, to be put back after trial
// evaluations: Residual, RelativeResidual, ResidualScale, RightSide.
std::tuple<TEquationRecord*, Extended, Extended, Extended, Extended> KeptResidual(TEquationRecord* e);
void PutBackResidual(const std::tuple<TEquationRecord*, Extended, Extended, Extended, Extended>& kept);

}  // namespace voq
