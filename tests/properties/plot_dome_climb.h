// The saturation lines of a property plot climb to the critical point
// without turning back: along a liquid line the diagram's Y (T, P or h)
// rises point by point, along a vapour line (drawn from the top down) it
// falls. A notch is a point that falls back below the one before it.
// Points that did not solve (999, 999) are left out. The h-s vapour line is
// not checked here: the saturated vapour's enthalpy has its maximum inside
// the dome, and the line's temperatures are those of the T-s vapour line,
// which is.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "model/substance_base.h"
#include "properties/properties_state.h"

namespace voq::testing {

// The dome codes: liquid and vapour of T-s, T-v, P-v, P-h, and the h-s liquid;
// then the lines of constant quality of T-s, T-v, P-v and P-h, drawn from the
// top down like the vapour.
inline constexpr int32_t kDomeLineCodes[] = {11, 12, 21, 22, 31, 32, 41, 42, 61};
inline constexpr int32_t kQualityLineCodes[] = {14, 24, 34, 44};

// Where the line of `code` (of quality `x` for a quality line) turns back, ""
// when it climbs (or falls) throughout; `lines` counts the lines with two
// points or more.
inline std::string DomeLineNotch(TSubstanceBase& o, int32_t code, int32_t& lines, Extended x = 0) {
  TPlotLinesRequest r;
  if (code % 10 == 4) {
    r.IsolineCount = 1;
    r.IsolineValues[0] = x;
  }
  CoreState.CalcErrorCode = 0;
  PropertiesState.UnitConversionEnabled = true;
  o.PlotLines(code, r);
  const bool liquid = code % 10 == 1;
  std::vector<std::pair<Extended, Extended>> points;
  for (int32_t i = 0; i < r.PointCount; ++i) {
    const Extended x = r.CurveX[static_cast<size_t>(i)], y = r.CurveY[static_cast<size_t>(i)];
    if (!(x == 999 && y == 999)) points.emplace_back(x, y);
  }
  if (points.size() < 2) return "";
  ++lines;
  for (size_t k = 1; k < points.size(); ++k) {
    const Extended y0 = points[k - 1].second, y1 = points[k].second;
    if (liquid ? y1 < y0 : y1 > y0) {
      return "line " + std::to_string(code) + " turns back at point " + std::to_string(k + 1) + ": " +
             std::to_string(static_cast<double>(y0)) + " then " + std::to_string(static_cast<double>(y1));
    }
  }
  return "";
}

}  // namespace voq::testing
