#pragma once
// What the plot-line operations of the substance models share: the plot
// code's diagram and its axes, the request record read as the property-plot
// dialog numbers it (values 1..10, the requested line's index), curves of a
// fixed length and counted curves, rounding of default line values and
// conversion of internal values to the document's units.
#include <cmath>
#include <cstdint>

#include "core/extended.h"
#include "model/substance_base.h"
#include "properties/property_units.h"

namespace voq::plot_lines {

// Property kinds by their short names, for the plot lines' many uses.
inline constexpr int32_t kT = kKindT, kP = kKindP, kH = kKindH, kS = kKindS, kV = kKindV, kX = kKindX;

// A plot code is diagram * 10 + part. The property diagrams are 1 T-s,
// 2 T-v, 3 P-v, 4 P-h, 6 h-s and 7 T-h; their parts are 0 the default
// values of the first family of lines (isobars, on P-v and P-h isotherms),
// 1 and 2 the liquid and vapour sides of the dome, 3 a line of the first
// family, 4 a line of constant quality, 5 the default values of the second
// family (isochores on T-s, isentropes elsewhere), 6 a line of the second
// family. Diagram 5 is the psychrometric chart, with parts of its own.
// Code 1 asks for the fluid's constants.
inline int32_t PlotDiagram(int32_t plotKind) { return plotKind / 10; }
inline int32_t PlotPart(int32_t plotKind) { return plotKind % 10; }

// Code 1 and the codes of the property diagrams up to lastDiagram, but
// the h-s diagram's second family (65, 66), which the models do not draw.
inline bool PropertyDiagramCode(int32_t plotKind, int32_t lastDiagram) {
  const int32_t diagram = PlotDiagram(plotKind), part = PlotPart(plotKind);
  return plotKind == 1 || (plotKind >= 10 && diagram <= lastDiagram && diagram != 5 && part <= 6 &&
                           !(diagram == 6 && (part == 5 || part == 6)));
}

// Parts that draw the requested line of the request's values.
inline bool PartNeedsLine(int32_t part) { return part == 3 || part == 4 || part == 6; }

// The kinds a diagram's points read: X s, v or h; Y T, P or h.
struct TDiagramAxes {
  int32_t x = kS, y = kT;
};
inline TDiagramAxes DiagramAxes(int32_t diagram) {
  switch (diagram) {
    case 2: return {kV, kT};
    case 3: return {kV, kP};
    case 4: return {kH, kP};
    case 6: return {kS, kH};
    case 7: return {kH, kT};
    default: return {kS, kT};
  }
}

// values[k] of the request, k numbered from 1.
inline Extended& Value(TPlotLinesRequest& request, int32_t k) {
  return request.IsolineValues[static_cast<size_t>(k - 1)];
}

// The value of the requested line: values[line count]. False when the line
// count names no entry of the ten, so a stray index never reads outside them.
inline bool LineValue(const TPlotLinesRequest& request, Extended& value) {
  if (request.IsolineCount < 1 || request.IsolineCount > static_cast<int32_t>(request.IsolineValues.size()))
    return false;
  value = request.IsolineValues[static_cast<size_t>(request.IsolineCount - 1)];
  return true;
}

// Rounds to a multiple of 1/scale: the nearest integer of scale * x, halves
// to even (the default rounding mode), divided by scale.
inline Extended RoundToMultiple(Extended x, Extended scale) { return std::nearbyint(x * scale) / scale; }

// A value in internal units expressed in the document's units by its kind
// (conversions as UnitConversionEnabled has them).
inline Extended Converted(int32_t kind, Extended value) {
  PropertyFromInternalUnits(kind, value);
  return value;
}

// Internal units of a value given in the document's units.
inline Extended Internal(int32_t kind, Extended value) {
  PropertyToInternalUnits(kind, value);
  return value;
}

// No curve: both point arrays empty and no points.
inline void NoCurve(TPlotLinesRequest& request) {
  request.CurveX.clear();
  request.CurveY.clear();
  request.PointCount = 0;
}

// A curve of n points, every point (0, 0) until set.
inline void StartCurve(TPlotLinesRequest& request, int32_t n) {
  request.CurveX.assign(static_cast<size_t>(n), 0);
  request.CurveY.assign(static_cast<size_t>(n), 0);
  request.PointCount = n;
}

// Point i (numbered from 1) of a curve started with StartCurve.
inline void PutPoint(TPlotLinesRequest& request, int32_t i, Extended x, Extended y) {
  request.CurveX[static_cast<size_t>(i - 1)] = x;
  request.CurveY[static_cast<size_t>(i - 1)] = y;
}

// A counted curve: no points yet, room for `room`; points join it with
// AppendPoint, only those that were computed.
inline void StartCountedCurve(TPlotLinesRequest& request, int32_t room) {
  NoCurve(request);
  request.CurveX.reserve(static_cast<size_t>(room));
  request.CurveY.reserve(static_cast<size_t>(room));
}

inline void AppendPoint(TPlotLinesRequest& request, Extended x, Extended y) {
  request.CurveX.push_back(x);
  request.CurveY.push_back(y);
  request.PointCount = static_cast<int32_t>(request.CurveX.size());
}

// The curve's length cut to the n points kept.
inline void KeepPoints(TPlotLinesRequest& request, int32_t n) {
  request.CurveX.resize(static_cast<size_t>(n));
  request.CurveY.resize(static_cast<size_t>(n));
  request.PointCount = n;
}

}  // namespace voq::plot_lines
