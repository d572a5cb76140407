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
// by a limit): the unknowns
// go back to where the block started (start, by position) and
// StartDefinedIntermediates gives the waiting ones their start values. The
// iteration's own verdicts (no convergence in the iterations allowed, a
// singular set) stand as they are. True, with the attempt kept
// in `first` and its error cleared, when some unknown took a start value:
// the block is to be solved again. Otherwise false, with nothing changed.
bool RestartFromDefinedIntermediates(int32_t b, const std::vector<Extended>& start, bool converged,
                                     Extended toleranceReached, TBlockAttempt& first);

// The second attempt failed too: the first one's values, error and
// warnings are put back, as if it had been the only one.
void RestoreBlockAttempt(const TBlockAttempt& first);

// The second attempt converged: the warnings the first one left (from
// warningMark to firstEnd) are dropped, the second one's kept.
void DropFirstAttemptWarnings(size_t warningMark, size_t firstEnd);

}  // namespace voq
