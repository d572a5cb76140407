#pragma once
// The start of an integration with limits: where a term's lower limit
// lies in its equation's code, the limits worked out before the first
// solve where they do not depend on it, and the judgement of a solve that
// failed at or beside the lower limit, as the integrand's own failure or
// one of a limit that moves with the integral.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "model/integral_records.h"
#include "model/program_unit_records.h"

namespace voq {

// Where a term's lower limit begins in its equation's code. INTEGRAL(f, t,
// a, b) compiles to f, 4, t's index, 4, the term's id, 4, a, 4, b, 4, the
// step, 4, 251: each argument closed by a separator, the index and the id
// as constants of the pool. What the words before a take as they are
// evaluated is counted too: the constants and string operands are read by
// running counters, and each call of a user or external function takes
// the next of the equation's call lists, each MIN, MAX or AVERAGE the next
// built-in list, so an evaluation that starts at a must start those
// cursors where the words before it leave them.
struct TLowerLimitCode {
  size_t Start = 0;                // first word of a
  size_t FirstConstant = 0;        // the pool entry of a's first constant
  size_t FirstString = 0;          // the string operand of a's first string word
  size_t CallsBefore = 0;          // call lists the words before a take
  size_t ListsBefore = 0;          // built-in lists the words before a take
  bool OtherChainsBefore = false;  // a property call or a unit call before a
};

// Finds the term's lower limit in its equation's code; false where the
// code does not hold the term as the compiler writes it.
bool FindLowerLimitCode(const TEquationRecord& e, const TIntegralTermRecord& term, TLowerLimitCode& found);

// The values of the limits found there, worked out before the integration
// starts when they do not depend on it: on no variable of the slot's own
// blocks (nor on t), nor on another integral. The words from a to the
// term's opcode (a, b and the step) are evaluated as an expression of their
// own, each call taking the list it takes in the whole equation: two
// multiplications by 0 drop b and the step, leaving a; one drops the step
// and a subtraction leaves a - b, the range's length with its sign
// reversed. False, with every error of the evaluation cleared, where they
// cannot be worked out (an evaluation that fails, a result that is no
// number): the limits are then left to the term's first evaluation.
bool LimitsBeforeStart(TEquationRecord& e, const TLowerLimitCode& at, const TIntegralRecord& slot, Extended& lower,
                       Extended& upper);

// The first solve, or a later one by error 332, failed because a limit
// moves with the integral: the error says so (1223) instead of naming the
// failure it led to, whatever the guesses.
bool ExplainLimitFromItself(const TIntegralRecord& s, TEquationRecord* e, const TLowerLimitCode& at);

// The last solve failed in an equation of the slot's integrand, at the
// position solved (SolvedForOwnIntegrand). A failure inside a FUNCTION or
// PROCEDURE names the routine's statement; it is the integrand's when such
// an equation, evaluated again where the solve stopped, fails by its
// arithmetic too. The error stays as it was.
bool FailedInOwnIntegral(const TIntegralRecord& s);

// The values of the unit's variables, in the order of their indices.
std::vector<Extended> UnitValues(const TProgramUnitRecord& unit);

// A solve at the lower limit that ended singular or diverged where the
// integral pins a value to 0 that the integrand divides by (F = 2/v beside
// v = INTEGRAL((F - 1)/3, t, 0, 1)): the iteration drives v toward 0 and
// F beyond any bound, and whether a step lands on 0 itself (a division by
// zero) or the block is judged singular or run off first is a matter of
// rounding, so that the same equations multiplied by a constant or with
// their quantities scaled were refused under another number. The point
// they approached is the one to judge: each value the solve drove more
// than 15 orders of magnitude toward 0 from where it started is taken as
// 0, and the integrand's equations are evaluated there. Their arithmetic
// failure (the statement of a routine where it fails inside one) becomes
// the solve's; the values stay as the solve left them. False, the error
// unchanged, where they hold there.
bool ApproachedArithmeticFailure(const TIntegralRecord& s, const std::vector<Extended>& started);

}  // namespace voq
