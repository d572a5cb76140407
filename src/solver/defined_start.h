#pragma once
// Start values for the real quantities a block's equations define one by
// one (h_m = h_0 - V_m^2/2, s_m = Entropy(R22, P=P_e, h=h_m)) from the
// block's other unknowns. From their default guesses of 1 such quantities
// are far from consistent with an unknown guessed near its root: a fluid
// property of an enthalpy of 1 J/kg or an entropy of 1 J/kg-K lies below
// the lowest temperature of most fluids, and the block's residuals cannot
// even be evaluated where it starts; where they can, the first steps leave
// that unknown's root behind and run to its limit. Started from their
// definitions, the block is nearly solved along them and only the
// conditions that fix its guessed unknowns are left.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"

namespace voq {

struct TEquationRecord;

// The residual of a row, as the iteration evaluates it.
using TResidualOf = Extended (*)(TEquationRecord* equation);

// A block's first attempt, to be put back when the attempt from the
// definitions fails too: the unknowns it ended at, its error and the
// warnings it left.
struct TBlockAttempt {
  std::vector<Extended> Values;
  int32_t ErrorCode = 0;
  int32_t HelpContext = 0;
  std::array<std::string, 5> MessageArgs;
  TEquationRecord* LastEquation = nullptr;
  TEquationRecord* WarningEquation = nullptr;
  std::vector<std::string> Warnings;
  bool WarningsPending = false;
  bool SolutionAvailable = false;
  bool SolutionStarted = false;
  uint8_t Converged = 0;
  int32_t IterationCount = 0;
  Extended MaxResidual = 0;
  // The block's rows as the first attempt left them, which the residual
  // check after the solve and the residuals table read.
  struct TRow {
    TEquationRecord* Equation = nullptr;
    Extended Residual = 0, ResidualScale = 0, RelativeResidual = 0, TermScale = 0, GivenTermScale = 0;
    Extended RightSide = 0;
    uint8_t LeftZeroAtStart = 0;
  };
  std::vector<TRow> Rows;
  // How far the guessed unknowns lay from their guesses where it ended
  // (largest |x - g|/|g|), for an attempt that converged.
  Extended GuessDistance = -1;
};

// For block b of the current unit (range fields set, real mode): the
// unknowns of the block still at their letter-default guesses wait for a
// start value. A row of the block that reads one waiting unknown, all the
// others it reads given or started before, is solved for that unknown
// alone (x = expression at once; 1E20*(x) = ... or x^3 = y by a few Newton
// steps), in the order the rows read each other, and one row at least is
// left to the iteration. A row that cannot be evaluated there (a property
// refused) or whose answer lies outside the unknown's limits leaves it at
// its guess. The evaluations leave no error, marked equation or message
// argument behind. Returns whether some unknown took a start value;
// nothing happens in complex mode.
bool StartDefinedIntermediates(int32_t b);

// Block b failed from its guesses with an error of a point (a property
// refused the start, or every shortened step) or ran away from its start,
// or its changes died out with the residuals outside the tolerance (held
// by a limit), a row with no right side outside the rounding of its terms
// too (evaluated by `residual`; within it the block is at a root, which a
// second attempt could only trade for another): the unknowns
// go back to where the block started (start, by position) and
// StartDefinedIntermediates gives the waiting ones their start values. The
// iteration's own verdicts (no convergence in the iterations allowed, a
// singular set) stand as they are. True, with the attempt kept
// in `first` and its error cleared, when some unknown took a start value:
// the block is to be solved again. Otherwise false, with nothing changed.
bool RestartFromDefinedIntermediates(int32_t b, const std::vector<Extended>& start, bool converged,
                                     Extended toleranceReached, TResidualOf residual, TBlockAttempt& first);

// Block b converged from its guesses at a root (every row within the
// tolerance, or one with no right side within the rounding of its terms,
// its rows evaluated by `residual`) away from the guesses of
// the unknowns the user guessed, while others of the block are still at
// their letter defaults. From there the first steps are taken from a point
// the rows do not hold at (the intermediates of n1 = 7E6 - L*3000 at 1
// beside L guessed at 3000), and can carry the guessed unknowns into
// another root's basin: the same equations written on one line start from
// their definitions' values at the guesses and reach the root the guess was
// near. So the block is taken up again as RestartFromDefinedIntermediates
// does, the first attempt kept in `first` with its distance from the
// guesses: true when some unknown took a start value and the block is to
// be solved again; otherwise false, with nothing changed.
bool RestartNearGuessesFromDefinedIntermediates(int32_t b, const std::vector<Extended>& start, bool converged,
                                                Extended toleranceReached, TResidualOf residual, TBlockAttempt& first);

// Whether block b, solved again after
// RestartNearGuessesFromDefinedIntermediates, ended at a root (every row
// within the tolerance or the rounding of its terms) nearer the guesses
// than the first attempt's, and not at that root again.
bool NearerRootToGuesses(int32_t b, Extended toleranceReached, TResidualOf residual, const TBlockAttempt& first);

// The second attempt failed too: the first one's values, error and
// warnings are put back, as if it had been the only one.
void RestoreBlockAttempt(const TBlockAttempt& first);

// The second attempt converged: the warnings the first one left (from
// warningMark to firstEnd) are dropped, the second one's kept.
void DropFirstAttemptWarnings(size_t warningMark, size_t firstEnd);

}  // namespace voq
