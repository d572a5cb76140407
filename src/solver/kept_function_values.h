#pragma once
// The values of the costly elementary functions of real mode (exp, ln, log10
// and the power of a positive base) the evaluator computed last, with their
// arguments, in a few slots of the solver's record. The forward-difference
// Jacobian evaluates an equation once for each unknown in it, and all but one
// of those evaluations meet each function at the same arguments as the one
// before: the exp(u) of a grid equation with five unknowns is computed once
// instead of five times. A kept value answers only the same function at
// arguments of the same bits, so it is the value the function gives. The
// slot is chosen from the significand of the first argument alone (calls at
// the same x share it, whatever the function), and a different call in it
// replaces what it kept. Only normal results are kept: the residual check
// turns the floating-point exceptions an evaluation raised into errors, and
// a result that overflowed, divided by zero or was invalid (or came from a
// step that did, as the 0 of e^(-inf)) is infinite, NaN or 0, so a repeat
// computes it again and raises its exception again.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/extended.h"
#include "solver/kept_function_value.h"
#include "solver/solver_state.h"

namespace voq {

static_assert(std::numeric_limits<Extended>::digits == 64, "the bits compared are the x87 extended format's");

// The 64-bit significand and the 16 bits of sign and exponent: together, every
// bit of the value.
inline uint64_t ExtendedSignificandBits(Extended x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}
inline uint16_t ExtendedSignExponentBits(Extended x) {
  uint16_t bits = 0;
  std::memcpy(&bits, reinterpret_cast<const unsigned char*>(&x) + sizeof(uint64_t), sizeof bits);
  return bits;
}
inline bool SameExtendedBits(Extended a, Extended b) {
  return ExtendedSignificandBits(a) == ExtendedSignificandBits(b) &&
         ExtendedSignExponentBits(a) == ExtendedSignExponentBits(b);
}

// f(x, y) of the function named by opcode (y is 0 for a function of one
// argument), from its slot when kept there, else computed by compute() and
// kept. compute must have no effect but its result.
template <class Compute>
inline Extended KeptFunctionValue(int32_t opcode, Extended x, Extended y, Compute compute) {
  const uint64_t mix = ExtendedSignificandBits(x) * 0x9E3779B97F4A7C15ULL;
  TKeptFunctionValue& kept = SolverState.KeptFunctionValues[mix >> (64 - kKeptFunctionValueBits)];
  if (kept.Opcode == opcode && SameExtendedBits(kept.Argument, x) && SameExtendedBits(kept.Second, y)) {
    return kept.Result;
  }
  const Extended result = compute();
  if (!std::isnormal(result)) return result;
  kept.Opcode = opcode;
  kept.Argument = x;
  kept.Second = y;
  kept.Result = result;
  return result;
}

}  // namespace voq
