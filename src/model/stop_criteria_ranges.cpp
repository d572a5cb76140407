#include "model/stop_criteria_ranges.h"

#include <cmath>

#include "core/number_format.h"
#include "core/number_text.h"
#include "core/text_utils.h"

namespace voq {

namespace {

constexpr TDisplayFormat kStopToleranceFormat{kStyleExponential, 4};

std::string RealText(Extended x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  return RealToStr(kStopToleranceFormat, x);
}

// The step count a reciprocal stands for, when it is a number above 0 and
// the count lies in range.
bool CountInRange(Extended reciprocal, const TSpinRange& range) {
  if (!std::isfinite(reciprocal) || reciprocal <= 0) return false;
  const Extended count = std::round(1 / reciprocal);
  return count >= range.Low && count <= range.High;
}

bool UsableThreshold(Extended x) { return std::isfinite(x) && x > 0; }

void CheckReal(const char* label, Extended& value, Extended fallback, bool usable,
               std::vector<TResetSetting>& resets) {
  if (usable) return;
  resets.push_back({label, RealText(value), RealText(fallback)});
  value = fallback;
}

void CheckWhole(const char* label, int32_t& value, int32_t fallback, bool usable, std::vector<TResetSetting>& resets) {
  if (usable) return;
  resets.push_back({label, std::to_string(value), std::to_string(fallback)});
  value = fallback;
}

}  // namespace

bool UsableTolerance(Extended tolerance) { return tolerance >= 0 && tolerance <= kMaxStopTolerance; }
bool UsableIterationLimit(int32_t iterations) { return iterations >= 1 && iterations <= kMaxStopIterations; }
bool UsableTimeLimit(int32_t seconds) { return seconds >= 1 && seconds <= kMaxStopSeconds; }

std::vector<TResetSetting> ResetUnusableStopCriteria(TStopCriteriaRecord& criteria,
                                                     const TStopCriteriaRecord& fallback) {
  std::vector<TResetSetting> resets;
  CheckWhole("No. of Iterations > ", criteria.MaxIterations, fallback.MaxIterations,
             UsableIterationLimit(criteria.MaxIterations), resets);
  CheckReal("Relative Residuals < ", criteria.RelativeResidualTolerance, fallback.RelativeResidualTolerance,
            UsableTolerance(criteria.RelativeResidualTolerance), resets);
  CheckReal("Change in Variables < ", criteria.ChangeTolerance, fallback.ChangeTolerance,
            UsableTolerance(criteria.ChangeTolerance), resets);
  CheckWhole("Elapsed Time (sec) > ", criteria.MaxElapsedSeconds, fallback.MaxElapsedSeconds,
             UsableTimeLimit(criteria.MaxElapsedSeconds), resets);
  return resets;
}

std::vector<TResetSetting> ResetUnusableIntegrationSettings(TIntegrationSettings& settings,
                                                            const TIntegrationSettings& fallback) {
  std::vector<TResetSetting> resets;
  // The sign is the mode: a fixed step is a fraction of the interval, a
  // negative fraction marks variable steps, whose size the counts below set.
  const Extended fraction = settings.StepFraction;
  // The dialog shows a fixed step count of at least 2 (and takes 10 up).
  const TSpinRange fixedSteps{2, kFixedStepsRange.High, 1};
  const bool fractionUsable = fraction > 0 ? CountInRange(fraction, fixedSteps)
                                           : std::isfinite(fraction) && fraction < 0;
  CheckReal("Use fixed step size with (1/steps)", settings.StepFraction, fallback.StepFraction, fractionUsable,
            resets);
  CheckReal("Minimum number of steps (1/steps)", settings.MinStepsReciprocal, fallback.MinStepsReciprocal,
            CountInRange(settings.MinStepsReciprocal, kMinStepsRange), resets);
  CheckReal("Maximum number of steps (1/steps)", settings.MaxStepsReciprocal, fallback.MaxStepsReciprocal,
            CountInRange(settings.MaxStepsReciprocal, kMaxStepsRange), resets);
  CheckReal("Reduce step if rel. error >", settings.ReduceThreshold, fallback.ReduceThreshold,
            UsableThreshold(settings.ReduceThreshold), resets);
  CheckReal("Increase step if rel. error <", settings.IncreaseThreshold, fallback.IncreaseThreshold,
            UsableThreshold(settings.IncreaseThreshold), resets);
  CheckWhole("Vary step at intervals of ", settings.CheckInterval, fallback.CheckInterval,
             settings.CheckInterval >= kIntervalRange.Low && settings.CheckInterval <= kIntervalRange.High, resets);
  return resets;
}

std::string ResetSettingsMessage(const std::string& what, const std::vector<TResetSetting>& resets) {
  if (resets.empty()) return std::string();
  std::string text = what + " holds stop criteria or integration settings out of their range; they were reset:";
  for (const TResetSetting& r : resets) {
    const std::string label = TrimRightBlanks(r.Label);
    text += "\n" + label + " " + r.Read + " is now " + r.Used;
  }
  return text;
}

}  // namespace voq
