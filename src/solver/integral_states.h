#pragma once
// The states of a differential equation written as integrals. Where an
// integrand reads what the integral gives (y = 1 + INTEGRAL(-0.1*y, t, 0,
// T), or dydt = -0.1*y named beside it), the integral carries a state from
// one position to the next, and an error made in one step is carried on
// with it: measured against its share of the integral of |integrand| so
// far, a decay to 1E-7 of its start came out 10 % low. Each state is
// measured against its own size instead, as an ODE solver measures each
// component against its relative tolerance. The states are what the
// integrands read of the values solved with the integrals (y inline, dydt
// named, rate(y) through a FUNCTION): an error there is fed back into every
// step after it, whatever the writing around the integral; an integral no
// integrand reads is an integral of those, and its steps are measured as
// any integral's.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "model/integral_records.h"

namespace voq {

// The variables, by index, that the integrands of the slot read and its
// blocks solve from the first equation holding one of its integrals on,
// probed at the position solved last (the first one of an integration) and
// at two inside the range. None for integrals of t and given values alone.
// The equations, terms and variables are left as they were.
std::vector<int32_t> FindIntegralStates(const TIntegralRecord& s);

// The size a state's errors are measured against as the steps go. Where
// the state keeps its sign it is the state itself, so an error made while
// it decays shrinks with it and one made while it grows grows with it, and
// their relative sizes add up. Where it oscillates it is its amplitude, the
// largest |state| over its last period (twice the distance between its
// last two sign changes): an error made there is carried on at about its
// size, and beside a zero of the state its value says nothing of it.
class TStateEnvelope {
 public:
  // An accepted position and the state's value there.
  void Accept(Extended position, Extended value);
  // The size over a step from the last accepted position to one where the
  // state is `value`.
  Extended Size(Extended value) const;
  // The least difference between two solves of the state that is more than
  // rounding: a state carried by a sum has the rounding of the largest
  // size that sum has passed through (y = 1 + INTEGRAL(-y, t, 0, 100) is
  // 1 - 0.99999..., and y at 1E-40 is that rounding).
  Extended Rounding() const;

 private:
  std::deque<std::pair<Extended, Extended>> seen_;  // position, |value|
  Extended last_ = 0;
  Extended lastChange_ = 0;
  Extended period_ = 0;
  Extended largest_ = 0;
  int32_t changes_ = 0;
};

}  // namespace voq
