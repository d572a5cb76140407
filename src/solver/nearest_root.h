#pragma once
// Complex mode: the root nearest the guess of a block's guessed real
// unknown. A circuit's capacitance or frequency (C_r beside C_i = 0) is
// guessed near the root the user means, and a block can have several (two
// capacitances tune a tank to one impedance, four give a load one power
// factor). Newton's first steps from a guess beside a turn of the residual
// can leap past the root nearby and converge at another one decades away,
// which looks like a clean solution. So the block, once solved, is looked
// at along its guessed unknown: with that unknown held at x, the rest of
// the block solved from the rows a matching leaves it, the one row left
// over is a function phi(x) whose sign changes are the block's roots.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/extended.h"
#include "solver/complex_start.h"

namespace voq {

// What the search needs of the Newton iteration, passed in so that it
// needs nothing of the solver's own: the rows' evaluation, Newton's method
// on the whole block from its current values (true when it converged) and
// the relative residual tolerance a root meets. Esc and the command's
// deadline stop it through the abort poll.
struct TBlockNewtonAccess {
  TBlockRowEvaluation Rows;
  std::function<bool()> Solve;
  Extended Tolerance = 0;
};

// After block b's attempt (converged tells how it ended; start holds the
// unknowns by position where the block began, warningMark the warnings
// before it), in complex mode, for a block with one guessed real unknown x
// (guess g): phi is followed outward from g on a logarithmic scale, in
// steps of 2 %, both ways at once. A block that converged at a root r is
// followed as far as |ln(r/g)|; one that failed, or stopped outside the
// tolerance, three decades each way within x's limits, and one whose root
// lies across 0 the same. With no root found there, these last two are
// followed on over x's range on its guess's side of 0, in steps that widen
// with the reach: toward 0 to x's limit or the smallest real, away from it
// to x's limit (past a root across 0, only within |g| + |r| of g). The
// first sign change met (a pair of roots between two steps is found where |phi| dips
// between them) is narrowed to its root, and the block solved from there:
// that root is kept when the block converges at it. Otherwise the attempt
// stands as it ended, r solved again from itself, a failure with its error.
// Returns whether the block converged.
bool KeepRootNearestGuess(int32_t b, const std::vector<Extended>& start, size_t warningMark,
                          const TBlockNewtonAccess& newton, bool converged);

}  // namespace voq
