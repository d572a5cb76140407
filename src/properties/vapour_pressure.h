#pragma once
// Vapour-pressure ancillaries of the form
//   P = pRef exp((tRef/T) sum a_i theta^k_i),  theta = 1 - T/tRef,
// summed in 8-byte reals: the state solvers ask for the vapour pressure at
// every phase test, every refinement of a saturated density and every step
// of a saturation-temperature search, and a 10-byte power and exponential
// cost several times 8-byte ones. VaporPressureExtended sums the same in
// 10-byte reals, the check that this keeps within 1e-12.
//
// A whole exponent k is a repeated product, whose sign follows theta's
// above tRef; any other is 0 for theta at or below 0, so that its term
// vanishes there.
#include <cmath>
#include <span>

#include "core/extended.h"

namespace voq {

// reference exp(exponent), the reference itself where the exponent is 0.
// The ancillaries of the forms P = pRef exp(f(T)) and rho = rhoc exp(f(T)),
// whose f vanishes at their reference temperature, end there on pRef and
// rhoc themselves, as their form says, and not on whatever the maths
// library rounds exp(0) to, so that a value compared with PCrit or the
// critical density compares alike on every processor (a form that divides
// by its reference value takes ExpReal, exact at 0 likewise).
inline Extended ScaledByExp(Extended reference, Extended exponent) {
  return exponent == 0 ? reference : reference * std::exp(exponent);
}

struct TVaporPressureTerm {
  Extended a = 0, k = 0;
};

Extended VaporPressure(std::span<const TVaporPressureTerm> terms, Extended pRef, Extended tRef, Extended T);
Extended VaporPressureExtended(std::span<const TVaporPressureTerm> terms, Extended pRef, Extended tRef, Extended T);

}  // namespace voq
