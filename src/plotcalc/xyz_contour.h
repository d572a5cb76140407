#pragma once
// What an X-Y-Z plot stores from its grid: the contour levels and their
// check, the line segments of each level (two triangles per grid cell),
// the labels of the levels, the packed grid of a colour-band or 3-D
// surface curve, and the axis titles of the new plot.
//
// Grid node (r, c) lies at x = XMin + (r / N)(XMax - XMin), y = YMin +
// (c / N)(YMax - YMin) of the curve.
#include <cstdint>
#include <string>

#include "core/extended.h"
#include "plotcalc/xyz_grid.h"
#include "plots/plot_records.h"

namespace voq {

struct TContourLevels {
  Extended Min = 0;
  Extended Max = 1;
  Extended Interval = 0.1L;
};

// The outcome of the level check.
enum class TLevelCheck {
  Accepted,
  BadInterval,  // 0 or below: the interval box is refused
  TooMany,      // message 436 shown with the smallest acceptable interval
};
// n = |round((max - min) / interval + 1)| levels may not exceed 25 for
// lines or 250 for bands (a 3-D plot has no limit). An interval of 0 or
// below is refused before counting: the level loop could not end.
// suggested: (max - min) / (limit - 1) when there are too many.
TLevelCheck CheckContourLevels(const TContourLevels& levels, bool bands, bool surface, Extended& suggested);

struct TContourPoint {
  Extended X = 0, Y = 0;
};
struct TContourVertex {
  Extended X = 0, Y = 0, V = 0;
};
// Where level crosses the edge from a to b: t = (level - va) / (vb - va)
// clamped to 0..1 (va = vb: 0 when vb >= level, else 1).
TContourPoint InterpolateEdge(const TContourVertex& a, const TContourVertex& b, Extended level);

// Replaces the curve's points with the segments (point pairs) where level
// crosses the grid; returns the point count.
int32_t ContourLevel(TPlotLineRecord& curve, const TXyzGrid& grid, int32_t gridSize, Extended level);

// The plot frame in pixels.
struct TXyzFrame {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// The level's value (automatic, 3 digits) as an opaque text item of plot
// plotNumber at the curve's middle point mapped into the frame.
void AddContourLabel(int32_t plotNumber, const TPlotLineRecord& curve, int32_t points, Extended level,
                     const TXyzFrame& frame);

// One curve per level from Min while level <= Max (curves numbered 1, 2,
// ... over the levels that cross at least two triangles), labelled when
// labels is set. first is the plot's first curve; returns the curves made.
int32_t TraceContourLines(int32_t plotNumber, TPlotLineRecord& first, const TXyzGrid& grid, int32_t gridSize,
                          const TContourLevels& levels, bool labels, const TXyzFrame& frame);

// Kind 5: (N + 1)^2 + 3 elements: X[1..3] N, XMin, XMax; Y[1..6] N, YMin,
// YMax, the lowest and highest level and the interval; X[4 + r(N + 1) + c]
// the grid.
void StoreBandGrid(TPlotLineRecord& curve, const TXyzGrid& grid, int32_t gridSize, const TContourLevels& levels);
// Kind 6: (N + 1)^2 + 20 elements: a 20-element header (ranges, levels,
// the camera at (3, 4, 8), unit scales, sampling ranges -1..1, the colour
// range) and the heights normalised with the levels in X, the colours
// (colourGrid when it is used, else the same heights) in Y.
void StoreSurfaceGrid(TPlotLineRecord& curve, const TXyzGrid& grid, const TXyzGrid* colourGrid, int32_t gridSize,
                      const TContourLevels& levels, Extended colourMin, Extended colourMax);
// The 3-D view settings of a new surface plot in its axes block: no band
// legend; the three grid planes, the axes and the colour shown, no
// lighting and no perspective.
void SetNewSurfaceView(TPlotAxesRecord& axes);
// The frame of a new surface plot: the viewer spans the window's client
// area from its left edge, below the tab strip, 634 x 384 pixels (the
// window grows to show it; afterwards the viewer follows the window).
void PlaceNewSurfaceFrame(TPlotRecord& plot);

// Characters of v in the curve's y label format (fixed 1, automatic 3, any
// other exponential) times ScreenCharWidth, plus 20.
int32_t TickLabelWidth(const TPlotLineRecord& curve, Extended v);

// The names and texts the titles are made from.
struct TXyzTitles {
  std::string XName, YName, ZName, ColourName;
  std::string XUnits, YUnits, ZUnits, ColourUnits;  // bare units (parametric table), empty when none
  bool TwoD = false;
  bool Surface = false;
  bool Legend = false;  // a 3-D plot's "Include legend"
  bool ColourDiffers = false;
  // The texts of the Minimum and Maximum boxes of x, y and z.
  std::string MinX, MaxX, MinY, MaxY, MinZ, MaxZ;
  Extended ColourMin = 0, ColourMax = 0;
};
// The axis titles (lines and bands) or the legend lines (3-D) as text items
// of plot plotNumber; a 3-D plot of 2-D table data gets none (its curve's
// names become "X", "Y", "Z" and it is coloured by its height).
void MakeXyzAxisTitles(int32_t plotNumber, TPlotLineRecord& curve, const TXyzTitles& titles,
                       const TXyzFrame& frame);

}  // namespace voq
