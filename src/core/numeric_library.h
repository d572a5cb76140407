#pragma once
// Small numerical routines on 10-byte reals shared by the property models,
// the solver and the windows. Domain errors of the guarded routines are
// reported through CalcErrorCode with the result 1, so the caller's
// arithmetic goes on until it tests the error.
#include <cstdint>

#include "core/extended.h"

namespace voq {

// x^y = exp(y ln x) for x > 0; 0 for x <= 0 whatever y is.
Extended PowerReal(Extended x, Extended y);
// ln x; x <= 0 is error 6 with the result 1.
Extended SafeLn(Extended x);
// Square root; x < 0 is error 8 with the result 1.
Extended SafeSqrt(Extended x);
// x^n for an integer n (1 for n = 0, 1/x^-n for n < 0), by repeated squaring.
Extended IntPower(int32_t n, Extended x);
// The whole part of x toward zero, as the conversion of x to int32_t gives
// it (|x| below 2^31), without that conversion's x87 instruction: it
// switches the rounding mode to truncation and back (fnstcw, fldcw), which
// holds up the floating-point pipeline for tens of cycles, and long
// double's floor and trunc do the same; the property models decide their
// exponents on the way of every evaluation. Through double: x rounded to
// the nearest double has x's whole part, or the next whole number where
// the rounding lands on it, which the comparison takes back.
inline int32_t TruncToInt32(Extended x) {
  auto n = static_cast<int32_t>(static_cast<double>(x));
  if (x >= 0 ? static_cast<Extended>(n) > x : static_cast<Extended>(n) < x) n += x >= 0 ? -1 : 1;
  return n;
}
// Whether x is a whole number of int32_t's range (then n holds it), decided
// as TruncToInt32 converts.
inline bool WholeInt32(Extended x, int32_t& n) {
  if (!(x > -2147483648.0L && x < 2147483648.0L)) return false;
  n = TruncToInt32(x);
  return static_cast<Extended>(n) == x;
}
Extended ExpReal(Extended x);
// 10^n for an integer n: exact for 0 <= n <= 27 (5^27 < 2^64), one
// correctly rounded division for -27 <= n < 0, the runtime's pow beyond.
// Scales and formats step by whole decades: a decade the runtime's last
// bit put a hair below 10^n moved an axis end by a whole step.
Extended ExactPowerOfTen(int32_t n);
// Common logarithm; x must be positive. At a power of ten it is the integer
// itself, and within 1e-15 of one it lies on the side of the integer that x
// lies of the power, whatever the runtime's last bit says, so that the
// decade its floor, truncation or rounding picks is the same on every
// processor.
Extended Log10Real(Extended x);
// -1 for n < 0, else 1.
int32_t IntSign(int32_t n);
Extended MinReal(Extended a, Extended b);
Extended MaxReal(Extended a, Extended b);

// magnitude and angle (radians, in (-pi, pi]) of re + i im.
void ComplexToPolar(Extended& magnitude, Extended& angle, Extended re, Extended im);
void PolarToComplex(Extended& re, Extended& im, Extended magnitude, Extended angle);

// One step of the secant/bisection root search used by the one-dimensional
// iterations of the property library. X and F are the current point and its
// residual; on return X is the next trial point. The caller keeps the state
// (bisecting, the bracket points FNeg/XNeg and FPos/XPos, the previous point
// FOld/XOld) between calls, starts with iteration 1 and stops on its own
// convergence test. Polls for a user abort.
void SecantStep(int32_t iteration, Extended& X, Extended& F, bool& bisecting, Extended& FNeg,
                Extended& XNeg, Extended& FPos, Extended& XPos, Extended& FOld, Extended& XOld);

}  // namespace voq
