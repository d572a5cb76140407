#pragma once
// How far from singular the Jacobian of a converged block is.
//
// A Newton iteration on a dependent set (one equation implied by the
// others) still converges: the rounding of the difference quotients leaves
// the Jacobian a pivot of about 1e-14 of its scale instead of zero, the
// step along the missing direction is huge, and the residuals end within
// the tolerance at an arbitrary point of a family of solutions. An absolute
// test of the pivots never sees this, since the scale of a block's matrix
// is set by the units of its equations and variables. So the judgement is
// relative: the Jacobian is equilibrated (each row divided by its largest
// magnitude, then each column of the result by its largest), which makes
// it independent of those units, and the reciprocal of its 1-norm
// condition number is estimated from the factors of the last Newton step.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/extended.h"

namespace voq {

struct TProgramUnitRecord;
struct TEquationRecord;
class SparseLuMemory;

// Below this reciprocal condition the equilibrated Jacobian is singular to
// the precision of the difference quotients it is made of. Their rounding
// is about 1e-19 (10-byte residuals) over the relative step of 1e-5: a
// dependent set comes out near 1e-14 or below (1e-16 to 1e-22 measured on
// dependent balances, property calls included, which give the same numbers
// in every equation that calls them with the same arguments).
inline constexpr Extended kSingularReciprocalCondition = 1e-12L;
// Below this the block is nearly singular: its solution carries few of the
// digits shown. Well-posed blocks stay far above it: the discretised
// u'' = f on 10,000 points, about as badly conditioned as a block of the
// largest size gets, is at 2e-8.
inline constexpr Extended kNearlySingularReciprocalCondition = 1e-10L;

struct TBlockCondition {
  // 1/(|A|_1 |A^-1|_1) of the equilibrated Jacobian A, with |A^-1|_1
  // estimated; 0 for a Jacobian with a row or column of zeros; -1 when the
  // memory keeps no factors of the unit's range (nothing judged).
  Extended ReciprocalCondition = -1;
  // |A^-1|_1 as estimated (exact for blocks of up to four equations); -1
  // when not known (nothing judged, or A singular).
  Extended InverseNorm = -1;
  // For a nearly singular block, the row positions whose equations take
  // part in the near dependence: those with an element of the estimate of
  // A's left null vector within a factor 1000 of its largest.
  std::vector<int32_t> DependentRows;
};

// Judges the Jacobian in the entries of the unit's range (RangeFirst ..
// RangeLast), whose factors the memory keeps from the last Newton step.
// Leaves the entries, the factors and the error state untouched.
TBlockCondition EstimateBlockCondition(const TProgramUnitRecord& unit, const SparseLuMemory& memory);

// The values of every entry of the range's rows, row by row in list order:
// a Jacobian kept while the entries take another one.
void CopyRangeJacobian(const TProgramUnitRecord& unit, std::vector<Extended>& values);
// The entries hold exactly the values copied (same count, same bits).
bool RangeJacobianEquals(const TProgramUnitRecord& unit, const std::vector<Extended>& values);
// Puts the copied values back into the entries (same count only).
void RestoreRangeJacobian(TProgramUnitRecord& unit, const std::vector<Extended>& values);

// How far the Jacobian J the entries hold now is from the Jacobian J0 whose
// values were copied (lastValues) and whose factors the memory keeps:
// theta = |A0^-1 (A - A0)|_1, both equilibrated by J0's scales (the row
// scales cancel: theta = |Dc^-1 J0^-1 (J - J0) Dc|_1), estimated as
// |A0^-1|_1 is, by a few solves on the kept factors. Since A = A0 (I + F)
// with |F|_1 = theta, theta < 1 makes A nonsingular with
// 1/cond(A) >= (1 - theta)/(1 + theta) / cond(A0): a small theta lets J0's
// verdict stand for J. 0 when nothing changed; infinite when an entry is
// not finite or J0 has a row or column of zeros; -1 when the memory keeps
// no factors of the range or the entries are not those copied. Given J0's
// |A0^-1|_1 (lastInverseNorm, the condition estimate's), the bound
// theta <= |A0^-1|_1 |A - A0|_1 is returned instead when it is already
// negligible, with no solve at all.
Extended EstimateJacobianChange(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                const std::vector<Extended>& lastValues, Extended lastInverseNorm = -1);
// At or below this theta J0's verdict is J's: the bound above moves the
// reciprocal condition by 0.2 % at most, and the estimate, a lower bound
// usually within a factor 3 of theta, would have to be 1000 times short
// before theta reached 1.
inline constexpr Extended kNegligibleJacobianChange = 1e-3L;

// How the Jacobian J at a converged point is judged without evaluating it,
// from what the last two Newton steps measured. J0 was taken at the point
// of the last factors, Jp at the one before; the unknowns moved by dp from
// Jp's point to J0's and by d from J0's to the converged point. To first
// order an entry moves in proportion to the moves of the unknowns it
// depends on, so J - J0 is about (J0 - Jp) scaled by the largest ratio
// |d_j|/|dp_j|, and theta = |A0^-1 (A - A0)|_1 is about that ratio times
// |A0^-1|_1 |A0 - Ap|_1 (both equilibrated by J0's scales). Near a regular
// solution the ratio goes to zero with the steps; on a nonlinear dependent
// set J0 is nearly singular in proportion to its distance from the set,
// and the prediction stays of order 1 however small the last step.
//
// |A0^-1|_1 (inverseNorm, the last step's judgement) times |A0 - Ap|_1,
// where the entries hold J0 and previousValues Jp (as CopyRangeJacobian
// copied them): 0 when they are equal, infinite when an entry is not
// finite or J0 has a row or column of zeros, -1 when inverseNorm is not
// known or previousValues are not the range's.
Extended JacobianMoveBound(const TProgramUnitRecord& unit, const std::vector<Extended>& previousValues,
                           Extended inverseNorm);
// An unknown whose last move is within this fraction of its value moved
// by its rounding: it takes no part in the ratio (its previous move may
// have been none at all), and its entries are taken to move by at most
// kEntryMovePerRelativeMove times that fraction of the largest ones.
inline constexpr Extended kRoundingMove = 1e-12L;
// How much an entry of the equilibrated Jacobian is taken to move, as a
// fraction of the entries' scale, per relative move of the unknowns: a
// product's derivative moves as much as its factors (1), a power's by its
// exponent, an exponential by its argument; 100 leaves room for the steep
// functions of engineering models (Arrhenius terms, property calls).
inline constexpr Extended kEntryMovePerRelativeMove = 100;
// The first-order prediction is taken this many times over.
inline constexpr Extended kPredictionMargin = 10;
// Whether the verdict on J0 (lastStep) stands for J given a predicted
// theta: within kNegligibleJacobianChange the verdict is as it was; up to
// 1/2 J keeps at least a third of J0's reciprocal condition, which leaves
// a block clear of the nearly singular band regular. False whenever the
// prediction cannot decide (J0 not judged or singular, theta unknown or
// not finite): then J itself must be judged.
bool LastVerdictStandsAfterMove(const TBlockCondition& lastStep, Extended predictedTheta);

// A converged block's dependence is decided by its rank (EquilibratedRank
// below), measured by central differences apart from the difference
// quotients' step: a multiplier that varies with an unknown (m1*F1 + m2*F2
// beside F1 and F2) leaves about that step times its slope in the
// dependent row, and a coefficient far below its equation's other terms
// (1E-8*x + y = 1) keeps their rounding over its own small change; either
// lifts a dependent set's quotients to a reciprocal condition far above
// kSingularReciprocalCondition.
//
// The probe moves the range's unknowns (by position from 0) by the given
// amounts from the converged values, puts every row's residual into
// residuals (by position from 0) and moves them back; false when the move
// is refused (a limit) or an evaluation fails, which leaves that step out.
using RangeResidualProbe = std::function<bool(const std::vector<Extended>& move, std::vector<Extended>& residuals)>;

enum class TDependence { kNotJudged, kRegular, kDependent };

struct TDependenceJudgement {
  TDependence Verdict = TDependence::kNotJudged;
  // The row positions of the equations that take part in the dependence.
  std::vector<int32_t> DependentRows;
};

// Below this reciprocal condition the difference quotients' error can hide
// a dependent set: that needs a multiplier that moves by 1E-3 of itself
// over the difference step (a sine of an argument of 100), or a coefficient
// 1E-12 of its equation's scale. A Newton step from such a point is no
// distance to a root.
inline constexpr Extended kStepSuspectReciprocalCondition = 1e-4L;

// The rank of a converged block's Jacobian, equilibrated (each row by the
// size of its terms, its equation's TermScale and its unknowns' at the
// point; each column by its unknown's size) and measured at the root one
// Newton step on (the kept factors solving the residuals, by position from
// 0) by central differences free of the step's error: the last diagonal
// entry of its column-pivoted QR, beside the Frobenius norm of the
// entries' uncertainty, their own error and how far the quotients the
// block was judged on lie from them (a forward step's error, the lift of a
// residual left within the tolerance times its multiplier's slope). A
// pivot within that uncertainty could be a dependence: the block is judged
// again with what it reads exact. Pivot -1 when it cannot be measured (a
// probe refused, a row without terms, more than kEntryErrorRows rows).
//
// Error is that uncertainty; OwnError only the derivatives' own (what is
// left of the central differences' step and their rounding). A pivot
// within OwnError is a dependence of the block as it stands, named by the
// rows DependentRows holds (the left null vector of the QR, Q's last
// column, within a thousandth of its largest part).
struct TEquilibratedRank {
  Extended Pivot = -1, Error = 0, OwnError = 0;
  std::vector<int32_t> DependentRows;
  bool Suspect() const { return Pivot >= 0 && Pivot <= Error; }
  bool Dependent() const { return Pivot >= 0 && Pivot <= OwnError; }
};
// The differences step on the unknowns' sizes, or on steps where given
// (each unknown's own scale of steps, by position from 0).
TEquilibratedRank EquilibratedRank(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                   const std::vector<Extended>& sizes, const std::vector<Extended>& residuals,
                                   const RangeResidualProbe& residualsAt, const std::vector<Extended>& steps = {});
// The same pivot of the quotients the range was judged on, equilibrated
// as the measure takes them (each row by its TermScale and its terms, each
// column by its unknown's size); -1 where the measure is not taken.
Extended JudgedPivot(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes);
// The imaginary part's row of a complex equation whose real part's row is
// real; nullptr for any other row.
const TEquationRecord* ImaginaryRowOf(const TEquationRecord& real);
// Each column costs two evaluations of the block's rows at each step, and
// the factorisation is dense: beyond this the blocks (grids) are left to
// the condition estimate.
inline constexpr size_t kEntryErrorRows = 64;
// The central differences' larger step relative to each unknown's size:
// with a fourth of it, what their Richardson combination leaves of the
// step's error is of the fourth order in it, 1E-16 of a row's terms where
// they vary on the scale of the unknown's size, and the rounding over the
// smaller step some 1E-15 of them.
inline constexpr Extended kEntryErrorStep = 1e-4L;

// The near-null direction of the equilibrated Jacobian A = Dr J Dc the
// entries hold (and, beyond two equations, whose factors the memory keeps):
// v, the unit vector of inverse iteration, and the column scales
// (Dc^-1's diagonal) that take it to the unknowns, where it is Dc v. By
// position from 0; empty when none can be found (no factors, a row or a
// column of zeros, a solve with no finite result).
struct TNullDirection {
  std::vector<Extended> Vector, ColumnScale;
};
TNullDirection NearNullDirection(const TProgramUnitRecord& unit, const SparseLuMemory& memory);
// The same of B = Dt^-1 J Ds, each row divided by the size of its own terms
// (rowTerms, by position from 0) and each column taken on its unknown's
// size (sizes), rather than on the largest entries. A row met to the
// rounding of large terms then weighs what that rounding weighs: the near
// dependence it still shows is its own, and the part of a step that the
// dependence leaves unmet stays in that row (a line 1E8*m1*F1 + 1E-8*m2*F2
// beside F2, F1 exact to its last place, whose 1E8 times that place no
// move of the unknowns can take away) instead of being shared out to the
// rows it depends on by the sizes of their derivatives.
TNullDirection NearNullDirection(const TProgramUnitRecord& unit, const SparseLuMemory& memory,
                                 const std::vector<Extended>& rowTerms, const std::vector<Extended>& sizes);

// Takes out of a step in the unknowns (by position from 0) its part along
// a near-null direction d = Dc v: the part that the inverse of a nearly
// singular Jacobian magnifies by the inverse of its pivot. The multiple of
// d taken out is the one that leaves the step smallest relative to the
// unknowns' sizes (as the difference quotients take them): where an
// unknown barely enters its equations, its column is scaled up by the
// equilibration, and a step small in those terms can still move it by
// thousands of its own size.
void RemoveNullDirection(const TNullDirection& direction, const std::vector<Extended>& sizes,
                         std::vector<Extended>& step);

}  // namespace voq
