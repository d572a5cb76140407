#include "properties/vapour_pressure.h"

#include <cmath>
#include <cstdint>

#include "core/numeric_library.h"

namespace voq {

namespace {

template <class R>
R WholePower(R x, int32_t n) {
  R r = 1;
  for (int32_t m = n; m > 0; --m) r *= x;
  return r;
}

template <class R>
Extended VaporPressureIn(std::span<const TVaporPressureTerm> terms, Extended pRef, Extended tRef, Extended T) {
  const R theta = 1 - static_cast<R>(T) / static_cast<R>(tRef);
  const R logTheta = theta > 0 ? std::log(theta) : 0;
  R sum = 0;
  for (const TVaporPressureTerm& term : terms) {
    const R a = static_cast<R>(term.a);
    const R k = static_cast<R>(term.k);
    int32_t whole = 0;
    if (k >= 0 && k <= 64 && WholeInt32(k, whole)) {
      sum += a * WholePower(theta, whole);
    } else if (theta > 0) {
      sum += a * std::exp(k * logTheta);
    }
  }
  // pRef itself where the sum is 0 (at tRef), whatever exp(0) rounds to.
  if (sum == 0) return pRef;
  return pRef * static_cast<Extended>(std::exp(static_cast<R>(tRef) / static_cast<R>(T) * sum));
}

}  // namespace

Extended VaporPressure(std::span<const TVaporPressureTerm> terms, Extended pRef, Extended tRef, Extended T) {
  return VaporPressureIn<double>(terms, pRef, tRef, T);
}

Extended VaporPressureExtended(std::span<const TVaporPressureTerm> terms, Extended pRef, Extended tRef, Extended T) {
  return VaporPressureIn<Extended>(terms, pRef, tRef, T);
}

}  // namespace voq
