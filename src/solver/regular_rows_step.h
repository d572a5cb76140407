#pragma once
// A Newton step for a block whose Jacobian has no pivot left for some of
// its rows: the step that meets the rows that keep one, with the unknowns
// that take none left where they are.
//
// Once the values a dependent block is given are exact, a line that is a
// constant multiple of another (1E6*((2 + sin(z))*F1 - 0.6*F2) = 0 beside
// F2 = 0, with F1 met exactly) is so at every point, not only at a root:
// the factorisation meets no pivot, and the block has no Newton step. The
// rows of the dependence then hold, to rounding, whatever the others do,
// so a step on the others alone takes the block into the family, where it
// is judged as any converged block; a block whose dropped rows do not
// follow finds no root this way, and says nothing.
#include <cstdint>
#include <vector>

#include "core/extended.h"

namespace voq {

struct TProgramUnitRecord;

// The step d with J d = F on the rows that keep a pivot, by a dense
// elimination with complete pivoting of the Jacobian the range's entries
// hold, each row divided by its largest derivative and each column taken
// on its unknown's size (sizes, by position from 0): an unknown that
// barely enters its equations is the last to take a pivot, so the step
// moves the unknowns that move the equations. F and d are the range's
// positions of stepVector (RangeFirst .. RangeLast). False (nothing
// written) when the block is larger than kSingularRowsLargestOrder, an
// entry is not finite, or no pivot is found at all.
bool StepOnRegularRows(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes, Extended* stepVector);

// The same step with each row divided by the size of its own terms
// (rowTerms, by position from 0) instead of its largest derivative, and a
// pivot below kSingularReciprocalCondition taken for none: beneath the
// rounding that forward quotients over a step of 1E-5 leave of such terms.
// With its given values exact, a dependent line can hold nothing but
// their rounding times its multipliers, a constant as the unknowns move:
// 1E10*(1 + x^2)*F1 + 6.7E-7*F2 = 0 beside F2 = 0, F1 met to its last
// place, is 6.7E-7 times F2's row in its derivatives, far below its own
// terms of 5.6E13. Its pivot is rounding, and the full step, divided by
// it, is so large that the part that moves the other rows is lost in that
// step's own last places. Written only when some row takes no pivot so:
// false (nothing written) when every row keeps one, or as above.
bool StepBesideRowsAtRounding(const TProgramUnitRecord& unit, const std::vector<Extended>& sizes,
                              const std::vector<Extended>& rowTerms, Extended* stepVector);

}  // namespace voq
