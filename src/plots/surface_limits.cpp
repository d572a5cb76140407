#include "plots/surface_limits.h"

#include "core/number_format.h"
#include "plots/surface_panel.h"

namespace voq {

namespace {

const std::string& LimitAxisName(int axis, const TPlotLineRecord& curve) {
  return axis == 0 ? curve.XName : axis == 1 ? curve.YName : curve.ZName;
}

}  // namespace

std::string LimitCaption(TLimitKind kind, int axis, const TPlotLineRecord& curve) {
  if (axis < 0 || axis > 2) return {};
  if (kind == TLimitKind::Grid && axis == 2) return {};
  const char* suffix = axis == 0 ? " (X-axis)" : axis == 1 ? " (Y-axis)" : "";
  return std::string(kind == TLimitKind::Scale ? "Scale limits for " : "Grid limits for ") +
         LimitAxisName(axis, curve) + suffix;
}

bool LimitsShown(TLimitKind kind, int axis, const TPlotLineRecord& curve, const TGLSamplingScale& scale,
                 Extended& min, Extended& max) {
  Extended lo = 0, hi = 0;
  if (!GridAxisRange(curve, axis, lo, hi)) return false;
  if (kind == TLimitKind::Scale) {
    min = ScaleLimitShown(scale.Min, lo, hi, false);
    max = ScaleLimitShown(scale.Max, lo, hi, true);
  } else {
    min = GridLimitShown(scale.Min, lo, hi, false);
    max = GridLimitShown(scale.Max, lo, hi, true);
  }
  return true;
}

bool SetLimits(TLimitKind kind, int axis, const TPlotLineRecord& curve, Extended min, Extended max,
               TGLSamplingScale& scale) {
  Extended lo = 0, hi = 0;
  if (!GridAxisRange(curve, axis, lo, hi) || !(hi != lo)) return false;
  Extended newMin = 0, newMax = 0;
  if (kind == TLimitKind::Scale) {
    newMin = SamplingBoundFromLimit(min, lo, hi);
    newMax = SamplingBoundFromLimit(max, lo, hi);
  } else {
    // The grid plane's dialog shows lo + (min + 1)(hi - lo) and
    // hi + (max - 1)(hi - lo): its values go back the same way, never
    // straight into the normalised range.
    newMin = (min - lo) / (hi - lo) - 1;
    newMax = (max - hi) / (hi - lo) + 1;
  }
  scale.SetMin(static_cast<float>(newMin));
  scale.SetMax(static_cast<float>(newMax));
  return true;
}

int ReadLimitFields(const std::string& minText, const std::string& maxText, Extended& min, Extended& max) {
  bool ok = false;
  ReadEditNumber(minText, min, ok, 0, 0, 0);
  if (!ok) return 1;
  ReadEditNumber(maxText, max, ok, 0, 0, 0);
  if (!ok) return 2;
  return 0;
}

}  // namespace voq
