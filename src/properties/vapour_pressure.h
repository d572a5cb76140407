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

// pRef exp(exponent), for the ancillaries P = pRef exp(f(T)) whose f
// vanishes at their reference temperature: there they end on pRef itself,
// as their form says, and not on whatever the maths library rounds exp(0)
// to, so that a pressure compared with PCrit or with the reference
// pressure compares alike on every processor.
inline Extended PressureByExp(Extended pRef, Extended exponent) {
  return exponent == 0 ? pRef : pRef * std::exp(exponent);
}

struct TVaporPressureTerm {
  Extended a = 0, k = 0;
};

Extended VaporPressure(std::span<const TVaporPressureTerm> terms, Extended pRef, Extended tRef, Extended T);
Extended VaporPressureExtended(std::span<const TVaporPressureTerm> terms, Extended pRef, Extended tRef, Extended T);

}  // namespace voq
