#pragma once
// A look at the whole range of an integration before its controlled steps
// set out. A step compares itself with its two halves, so a peak narrower
// than the step that falls between its samples is never seen (0.1 plus a
// sech peak 1/8,000 wide summed to 0.1 with no word), and a step is
// measured against the mean of |integrand| so far, so in the far tail of a
// Gaussian, where that mean is nothing, the steps shrank to their smallest
// over a range that holds nothing either. Where each integrand can be
// evaluated at any position on its own (it reads no integral of the slot,
// nor a variable found with one), it is sampled
// at the resolution of the maximum number of steps. Each stretch that a
// step of some length would span is then judged as the step control would
// judge it and against the fine samples: where the fine samples differ from
// the halves by more than the tolerance while the halves agree with the
// whole step, the step control would be fooled there, and its steps keep to
// the smallest ordinary step. The samples also give the mean of |integrand|
// over the whole range, below which no step need be measured.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/extended.h"
#include "model/integral_records.h"

namespace voq {

struct TIntegrandScan {
  bool Done = false;
  // For each term of the slot's variable in order: its integral of
  // |integrand| over the range from the samples, per unit of t.
  std::vector<Extended> MeanAbsolute;
  // Stretches where the steps keep to the smallest ordinary step, as
  // (from, to) positions in the direction of the range, in that order.
  std::vector<std::pair<Extended, Extended>> FineStretches;
  // The integrand grows toward a limit as a power of the distance to it:
  // singular there, however large (or finite) its value at the limit.
  bool SingularLower = false;
  bool SingularUpper = false;
  // For a look kept for a nested integral: ProbeIntegrandSizes where it
  // was taken.
  std::vector<Extended> ProbeSums;
};

// Solves the slot's blocks from its first to the given one at the position
// t holds; false with the error set when they fail.
using TIntegrandInputs = std::function<bool(int32_t lastBlock)>;

// Samples the integrands of slot s after its first position (the limits
// are taken): nothing when one of them depends on what the slot's blocks
// solve or a sample fails otherwise than at a singular point. An integrand
// named as a variable (f = ln(x) beside INTEGRAL(f, x, 0, 1)) is sampled
// too, its blocks solved by `inputs`, where they come before every
// equation holding an integral of the slot and hold none themselves: they
// are then of t alone. The state of the terms, equations, the variables
// those blocks solve and the warnings is as before.
TIntegrandScan ScanIntegrands(TIntegralRecord& s, const TIntegrandInputs& inputs);

// The sums of |integrand| of the slot's terms over 17 positions evenly
// over the range: how the size of a nested integral's integrand has moved
// since its range was looked at, for the mean of |integrand| found there.
// False (no sums) where they cannot be taken as the look's samples are.
bool ProbeIntegrandSizes(TIntegralRecord& s, const TIntegrandInputs& inputs, std::vector<Extended>& sums);

// The longest step from `from` (moving in direction) that the fine
// stretches allow: `smallest` inside one, up to the start of the next
// otherwise (but never below `smallest`), and `unlimited` past the last.
Extended FineStretchStepLimit(const TIntegrandScan& scan, Extended from, Extended direction, Extended smallest,
                              Extended unlimited);

}  // namespace voq
