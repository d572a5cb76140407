#include "plotcalc/xyz_scaling.h"

#include <cmath>

#include "core/numeric_library.h"
#include "plotcalc/xyz_grid.h"

namespace voq {
namespace xyz {

namespace {

// Every loop below steps by tens or by a scale step; each is bounded so
// that a step too small to change the value, or a value that never
// reaches its bound (a logarithmic axis over data at or below 0), cannot
// keep it running.
constexpr int kLoopLimit = 10000;

Extended SignOf(Extended l) { return l >= 1 ? 1.0L : -1.0L; }

}  // namespace

TColumnRange FindColumnRange(const TXyzTable& table, int32_t source) {
  TColumnRange range;
  range.Min = BlankValue;
  range.Max = -BlankValue;
  auto scan = [&range, &table](const TXyzColumn& column) {
    for (int32_t r = 1; r <= table.Rows; ++r) {
      const Extended v = TXyzTable::Cell(column, r);
      if (IsBlank(v)) continue;
      range.Found = true;
      if (v < range.Min) range.Min = v;
      if (v > range.Max) range.Max = v;
    }
  };
  if (source == kAllColumnsSource) {
    for (const TXyzColumn& column : table.Columns) scan(column);
    range.Format = TDisplayFormat{kStyleAutomatic, 0};
    if (range.Found) ChooseNumberDigitsSafe(range.Format, 4, range.Max);
  } else if (const TXyzColumn* column = table.BySource(source)) {
    range.Format = column->Format;
    scan(*column);
  }
  if (!range.Found) range.Min = range.Max = 0;
  return range;
}

int32_t ChooseIntervalCount(Extended range, Extended step) {
  if (!(step > 0)) return 5;
  Extended x = range / step;
  if (!std::isfinite(x) || !(x > 0)) return 5;
  for (int i = 0; x < 10 && i < kLoopLimit; ++i) x *= 10;
  for (int32_t n = 9; n >= 3; --n) {
    if (std::fabs(std::nearbyintl(x / n) * n - x) < 1E-6L) return n;
  }
  return 5;
}

int32_t ChooseAxisDigits(Extended span, Extended min, Extended max, int32_t intervals) {
  if (std::fabs(std::trunc(Log10Real(span))) >= 5 || intervals <= 0) return 3;
  const Extended c = std::nearbyintl(Log10Real((max - min) / intervals));
  return c <= 0 ? int32_t(1 - c) : 0;
}

void TightenAxisEnds(Extended& min, Extended& max, int32_t& n, Extended dataMin, Extended dataMax) {
  for (int pass = 0; pass < kLoopLimit && n > 0; ++pass) {
    bool moved = false;
    if (n == 5) n = 10;
    Extended t = min + (n - 1) * (max - min) / n;
    if (dataMax <= t) {
      max = t;
      n -= 1;
      if (n < 5) n *= 2;
      moved = true;
    }
    t = min + (max - min) / n;
    if (dataMin >= t) {
      min = t;
      n -= 1;
      if (n < 5) n *= 2;
      moved = true;
    }
    if (!moved) break;
  }
}

int32_t PlayingItemIndex(bool parametric, int32_t source, int32_t variable, const std::vector<int32_t>& columnOrder) {
  if (!parametric) return source - 1;
  for (size_t k = 1; k < columnOrder.size(); ++k) {
    if (columnOrder[k] == source) return int32_t(k - 1);
  }
  return variable - 1;
}

TAxisScale ScaleMinMax(const TColumnRange& range, bool logarithmic) {
  TAxisScale s;
  s.Format = range.Format;
  if (!range.Found) {
    s.NoData = true;
    return s;
  }
  const Extended dataMin = range.Min;
  const Extended dataMax = range.Max;
  Extended min = dataMin;
  Extended max = dataMax;
  s.Min = min;
  s.Max = max;
  if (std::fabs(max - min) < 1E-6L) return s;  // flat: 5 intervals of nothing

  if (logarithmic) {
    // Whole decades: below the smallest value's decade and above the
    // largest's, then tightened to the decades that just enclose the data.
    if (min <= 0) min = 1E-6L;
    Extended l = Log10Real(min);
    min = ExactPowerOfTen(static_cast<int32_t>(SignOf(l) * std::trunc(std::fabs(l) + 0.99L) - 1));
    l = Log10Real(max) + 1;
    max = ExactPowerOfTen(static_cast<int32_t>(SignOf(l) * std::trunc(std::fabs(l) + 0.99L)));
    for (int i = 0; dataMin < min && min > 0 && i < kLoopLimit; ++i) min /= 10;
    for (int i = 0; min < dataMin / 10 && min != 0 && i < kLoopLimit; ++i) min *= 10;
    for (int i = 0; max > 10 * dataMax && i < kLoopLimit; ++i) max /= 10;
    for (int i = 0; max < dataMax && i < kLoopLimit; ++i) max *= 10;
    s.Min = min;
    s.Max = max;
    s.Digits = 0;
    s.DigitsChosen = true;
    return s;
  }

  const Extended d = max - min;
  if (IsBlank(d) || IsInfinityValue(d) || !std::isfinite(d) || !(d > 0)) return s;
  // The step: the power of ten of the span, or a fifth or a half of it.
  Extended g = ExactPowerOfTen(static_cast<int32_t>(std::trunc(Log10Real(d))));
  if (g / 5 > d) {
    g /= 5;
  } else if (d < g / 2) {
    g /= 2;
  }
  // Outward to whole steps. Where the step is below half the spacing of
  // the representable values at the data, a step changes nothing: the data
  // range itself is then the axis.
  bool stalled = false;
  min = std::trunc(min / g) * g;
  for (int i = 0; min > dataMin; ++i) {
    const Extended next = min - g;
    if (next == min || i >= kLoopLimit) {
      stalled = true;
      break;
    }
    min = next;
  }
  max = std::trunc((0.99L * g + max) / g) * g;
  for (int i = 0; !stalled && max < dataMax; ++i) {
    const Extended next = max + g;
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
  int32_t n = ChooseIntervalCount(max - min, g);
  int32_t digits = ChooseAxisDigits(d, min, max, n);
  TightenAxisEnds(min, max, n, dataMin, dataMax);
  if (digits == 0 && std::fabs(min - std::nearbyintl(min)) > 0.01L) digits = 1;
  s.Min = min;
  s.Max = max;
  s.Intervals = ChooseIntervalCount(max - min, g);
  s.Digits = digits;
  s.DigitsChosen = true;
  return s;
}

}  // namespace xyz
}  // namespace voq
