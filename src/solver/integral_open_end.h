#pragma once
// The area of the stretch next to a singular end of an integration's range,
// which no position of the integration variable may fall on.

#include "core/extended.h"

namespace voq {

// The integral over the distance delta from a singular end of the range,
// from the integrands f1, f2, f4 and f8 at 1, 2, 4 and 8 delta from it, by
// whichever of two forms fits them better. Next to |x - c|^-p plus a
// smooth part an integrand goes as A + C r^-p: its differences
// f(r) - f(2r) shrink by 2^p as r doubles, and its integral over
// [0, delta] is delta (A + C delta^-p/(1 - p)) = delta (f1 + d p/((1 - 2^-p)(1 - p))),
// d = f1 - f2, whose factor p/(1 - 2^-p) tends to 1/ln 2 at p = 0. Next to
// ln|x - c| or a power times it the integrand goes as r^-p (a + b ln r):
// r^p f(r) is linear in ln r, so u = 2^p is the root of
// f4 u^2 - 2 f2 u + f1 = 0 (the second difference of r^p f vanishes) that
// f8 u^2 - 2 f4 u + f2 = 0 shares, and the integral over [0, delta] is
// delta (f1/(1 - p) - (u f2 - f1)/(ln 2 (1 - p)^2)). Each form measured on
// f1, f2, f4 and again one doubling further out gives two values; twice
// their difference stands as its error. A rate p of 1 or more (a pole, or
// ln(r)/r) has no integral.
struct TOpenEnd {
  Extended Area = 0;
  Extended Error = 0;
  bool Exists = true;
  Extended Exponent = 0;
};

TOpenEnd OpenEndArea(Extended delta, Extended f1, Extended f2, Extended f4, Extended f8);

}  // namespace voq
