#include "plots/plot_scaling.h"

#include <algorithm>
#include <cmath>

#include "core/numeric_library.h"

namespace voq {

namespace {

// The loops below step by powers of ten or by a scale step; each is bounded
// so that a step too small to change the value, or an infinite value, cannot
// keep one running.
constexpr int kLoopLimit = 10000;

Extended ScalingSignOf(Extended x) { return x < 0 ? -1.0L : 1.0L; }

// The first of 9, 8 ... 3 major intervals that divide x (the range in
// steps, scaled to at least 10) into whole steps; 5 when none does.
int32_t IntervalCount(Extended range, Extended step) {
  if (!(step > 0) || !std::isfinite(range / step)) return 5;
  Extended x = range / step;
  if (!(x > 0)) return 5;
  for (int i = 0; x < 10 && i < kLoopLimit; ++i) x *= 10;
  for (int32_t n = 9; n >= 3; --n) {
    if (std::fabs(std::roundl(x / n) * n - x) < 1E-6L) return n;
  }
  return 5;
}

}  // namespace

void ScanDataRange(const std::vector<const std::vector<Extended>*>& columns, int32_t rowCount, Extended& dataMin,
                   Extended& dataMax) {
  dataMin = BlankValue;
  dataMax = -BlankValue;
  for (const std::vector<Extended>* column : columns) {
    if (column == nullptr) continue;
    const size_t rows = std::min(column->size(), size_t(std::max(rowCount, 0)));
    for (size_t i = 0; i < rows; ++i) {
      const Extended v = (*column)[i];
      if (IsBlank(v)) continue;
      if (v < dataMin) dataMin = v;
      if (v > dataMax) dataMax = v;
    }
  }
}

TAxisScale ScaleFromDataRange(Extended dataMin, Extended dataMax, bool logarithmic, TDisplayFormat format) {
  TAxisScale scale;
  if (format.Style == kStyleAutomatic) ChooseNumberDigitsSafe(format, 4, dataMax);
  Extended min = dataMin;
  Extended max = dataMax;
  scale.Min = min;
  scale.Max = max;

  if (std::fabs(min) == BlankValue) {  // the scan found nothing
    ChooseNumberDigits(format, 4, min);
    scale.Format = format;
    scale.Digits = 4;
    scale.NoData = true;
    return scale;
  }
  if (std::fabs(min - max) < 1E-6L) {  // a flat range: the user widens it
    scale.Intervals = 5;
    ChooseNumberDigits(format, 4, min);
    scale.Format = format;
    scale.Digits = 4;
    return scale;
  }
  scale.Format = format;

  if (logarithmic) {
    // Whole decades around the data: 10^(n - 1) below the smallest value's
    // decade, 10^n above the largest, then tightened to the decades that
    // just enclose the data.
    scale.Intervals = 5;
    if (min <= 0) min = 1E-6L;
    const Extended l = Log10Real(min);
    min = ExactPowerOfTen(static_cast<int32_t>(ScalingSignOf(l) * std::trunc(std::fabs(l) + 0.99L) - 1));
    const Extended u = Log10Real(max) + 1;
    max = ExactPowerOfTen(static_cast<int32_t>(ScalingSignOf(u) * std::trunc(std::fabs(u) + 0.99L)));
    for (int i = 0; min > dataMin && min > 1E-99L && i < kLoopLimit; ++i) min /= 10;
    for (int i = 0; min < dataMin / 10 && i < kLoopLimit; ++i) min *= 10;
    for (int i = 0; max > dataMax * 10 && i < kLoopLimit; ++i) max /= 10;
    for (int i = 0; max < dataMax && std::isfinite(max) && i < kLoopLimit; ++i) max *= 10;
    scale.Min = min;
    scale.Max = max;
    scale.Digits = 0;
    return scale;
  }

  const Extended diff = max - min;
  Extended step = 0;
  if (!IsBlank(diff) && !IsInfinityValue(diff) && std::isfinite(diff) && diff > 0) {
    // The step is the power of ten of the range, or a fifth or a half of it
    // when the range is smaller than that.
    const Extended d = std::trunc(Log10Real(diff));
    step = ExactPowerOfTen(static_cast<int32_t>(d));
    if (step / 5 > diff) {
      step /= 5;
    } else if (step / 2 > diff) {
      step /= 2;
    }

    // Round outward to whole steps. At a large magnitude a step can be
    // below half the spacing of the representable values, so that adding or
    // subtracting it leaves the value unchanged: then the data range itself
    // is the scale.
    bool stalled = false;
    min = std::trunc(min / step) * step;
    for (int i = 0; min > dataMin; ++i) {
      const Extended next = min - step;
      if (next == min || i >= kLoopLimit) {
        stalled = true;
        break;
      }
      min = next;
    }
    max = std::trunc((max + 0.99L * step) / step) * step;
    for (int i = 0; !stalled && max < dataMax; ++i) {
      const Extended next = max + step;
      if (next == max || i >= kLoopLimit) {
        stalled = true;
        break;
      }
      max = next;
    }
    if (stalled) {
      min = dataMin;
      max = dataMax;
    }

    int32_t n = IntervalCount(max - min, step);
    int32_t digits = 3;
    if (std::fabs(d) < 5) {
      const Extended r = std::roundl(Log10Real((max - min) / n));
      digits = r > 0 ? 0 : int32_t(1 - r);
    }
    // Drop an end interval that holds no data; counts below 5 are doubled
    // so that the scale keeps enough ticks.
    for (int pass = 0; pass < kLoopLimit; ++pass) {
      bool changed = false;
      if (n == 5) n = 10;
      Extended t = min + (n - 1) * (max - min) / n;
      if (dataMax <= t + t * 1E-12L) {
        max = t;
        n -= 1;
        if (n < 5) n *= 2;
        changed = true;
      }
      t = min + (max - min) / n;
      if (dataMin >= t - t * 1E-12L) {
        min = t;
        n -= 1;
        if (n < 5) n *= 2;
        changed = true;
      }
      if (!changed || n <= 0) break;
    }
    if (digits == 0 && std::fabs(min - std::roundl(min)) > 0.01L) digits = 1;
    scale.Digits = digits;
  }
  scale.Min = min;
  scale.Max = max;
  scale.Intervals = IntervalCount(max - min, step);
  return scale;
}

TAxisScale ScaleMinMax(const std::vector<const std::vector<Extended>*>& columns, int32_t rowCount,
                       bool logarithmic, TDisplayFormat format) {
  Extended dataMin = 0;
  Extended dataMax = 0;
  ScanDataRange(columns, rowCount, dataMin, dataMax);
  return ScaleFromDataRange(dataMin, dataMax, logarithmic, format);
}

}  // namespace voq
