#pragma once
// The automatic axis scaling of a new curve from table data: the scale the
// Plot Setup dialog proposes for the X or Y axis (ScaleMinMax).
#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "core/number_format.h"

namespace voq {

// --- Automatic axis scaling -------------------------------------------------------

// One proposed scale. NoData: no column held a value (the dialog shows "No
// data"); Min and Max then hold the empty scan's +blank and -blank.
struct TAxisScale {
  TDisplayFormat Format;
  int32_t Digits = 0;
  int32_t Intervals = 5;
  Extended Min = 0;
  Extended Max = 0;
  bool NoData = false;
  // (Max - Min) / Intervals.
  Extended Interval() const { return Intervals > 0 ? (Max - Min) / Intervals : 0; }
};

// The smallest and largest non-blank value of rows 1..rowCount over all the
// columns (each holds rows 1..n at [0..n-1]; rows past its end are blank).
// Nothing found: +BlankValue and -BlankValue.
void ScanDataRange(const std::vector<const std::vector<Extended>*>& columns, int32_t rowCount, Extended& dataMin,
                   Extended& dataMax);

// A tidy scale over dataMin..dataMax: rounded outward, 3 to 9 major
// intervals, the digits that show its ticks. format is the first chosen
// column's format; an automatic one (style 3) is first chosen for dataMax
// with 4 significant digits.
TAxisScale ScaleFromDataRange(Extended dataMin, Extended dataMax, bool logarithmic, TDisplayFormat format);

// ScanDataRange then ScaleFromDataRange.
TAxisScale ScaleMinMax(const std::vector<const std::vector<Extended>*>& columns, int32_t rowCount,
                       bool logarithmic, TDisplayFormat format);

}  // namespace voq
