// The size a state's errors are measured against (TStateEnvelope), on
// sequences of accepted positions: a state that keeps its sign is its own
// size, an oscillating one its amplitude over its last period (twice the
// distance between its last two sign changes), taken again as the
// amplitude shrinks or the oscillation ends, in either direction of the
// range; the rounding is that of the largest size passed through.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "solver/integral_states.h"

namespace voq {
namespace {

TEST(IntegralStatesTest, SizeIsTheStateOrItsAmplitude) {
  // A decay to 1E-30: each step is measured against the state itself.
  TStateEnvelope decay;
  long double smallest = 1;
  for (int k = 0; k <= 30; ++k) decay.Accept(k, smallest = std::pow(10.0L, -k));
  EXPECT_EQ(decay.Size(smallest / 2), smallest);
  EXPECT_EQ(decay.Size(-2 * smallest), 2 * smallest);
  EXPECT_NEAR(decay.Rounding(), 64 * std::numeric_limits<long double>::epsilon(), 1E-30L);

  // sin t sampled every 0.1 to t = 20, stepped up and (as a range from 20
  // down to 0) down: near a zero the size is the amplitude, 1, not |sin t|.
  for (const long double direction : {1.0L, -1.0L}) {
    TStateEnvelope wave;
    for (int k = 0; k <= 200; ++k) wave.Accept(direction * 0.1L * k, std::sin(0.1L * k));
    EXPECT_NEAR(wave.Size(std::sin(20.1L)), 1, 1E-3L);
  }

  // A damped oscillation: the amplitude over the last period, e^(-t/10)
  // of it then, not the first swing.
  TStateEnvelope damped;
  for (int k = 0; k <= 400; ++k) {
    const long double t = 0.1L * k;
    damped.Accept(t, std::exp(-t / 10) * std::cos(t));
  }
  const long double period = 2 * std::numbers::pi_v<long double>;
  EXPECT_GT(damped.Size(0), std::exp(-40.0L / 10));
  EXPECT_LT(damped.Size(0), std::exp(-(40 - period) / 10) * 1.001L);

  // One overshoot, then a decay: no period, so the state is its own size.
  TStateEnvelope overshoot;
  for (int k = 0; k <= 100; ++k) {
    const long double t = 0.5L * k;
    overshoot.Accept(t, (1 - t) * std::exp(-t));
  }
  const long double last = (1 - 50.0L) * std::exp(-50.0L);
  EXPECT_EQ(overshoot.Size(last), std::fabs(last));
}

}  // namespace
}  // namespace voq
