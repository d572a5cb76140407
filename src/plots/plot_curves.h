#pragma once
// The data of a plot's curves, free of Qt: straight segments and splines in
// the line types solid, dotted, thick, dashed, thick dotted and thick dashed
// (the dash engine lays the pattern itself, so it runs on across vertices
// and scales with the drawing scale on every canvas), the 21 symbol kinds
// (kinds 16 to 21 are bars down to the frame's bottom: bar charts), and the
// error bars of curves from the parametric table. Contour kinds 4 and 5
// are drawn by plots/plot_contours.h.
//
// The entry of the Plot window is DisplayPlotWithCurves: the whole plot,
// each curve's data, error bars and symbols between its axes and its frame
// box.
#include <cstdint>

#include "core/extended.h"
#include "output/canvas.h"
#include "plots/plot_drawing.h"
#include "plots/plot_records.h"

namespace voq {

// Draws the plot of painter (TPlotPainter::DisplayPlot) with every curve's
// data, error bars and symbols.
void DisplayPlotWithCurves(TPlotPainter& painter);

// Steps 7 to 9 of one curve, between its axes and its frame box: its data
// (by CurveKind), its error bars, then its symbols in a solid pen.
void DrawCurveParts(TPlotPainter& painter, const TPlotLineRecord& curve);

// The state of the dash engine carried from one segment of a line to the
// next: where the next segment starts, whether the pattern is inside a
// dash, and how much of that dash or gap is left over.
struct TDashState {
  TCanvasPoint Start;
  bool InDash = true;
  Extended LeftOver = 0;
};

// Dot pattern (pen style Dot): dashes of nearest(5 s) pixels, gaps of
// nearest(3 s); dash pattern (pen style Dash): nearest(12 s) and
// nearest(4 s). Other pen styles draw the segment whole.
struct TDashPattern {
  int32_t Dash = 0;
  int32_t Gap = 0;
};
TDashPattern DashPatternOf(TPenStyle style, double scale);

// One segment from state.Start to end in the pattern of the canvas pen's
// style, the dashes drawn as solid lines in the pen's width and colour (the
// style is restored afterwards). Updates state for the next segment.
void DrawDottedLine(Canvas& canvas, TDashState& state, TCanvasPoint end, double scale);

// One symbol of kind 1 to 21 (larger kinds wrap by 21) centred at (x, y),
// outlined in the palette colour (black by the colour rule) with a pen of
// line type 1. Bars (16 to 21) run from y down to frame's bottom with the
// half-width nearest(0.75 frame width / (2 pointCount)); a pointCount of 0
// or below fills frame from its top + 1 to its bottom - 1 instead (legend
// samples and the symbol list). Returns the colour drawn in.
TRgb DrawPlotSymbol(Canvas& canvas, int32_t x, int32_t y, int32_t kind, const TRect& frame, int32_t pointCount,
                    int32_t size, int32_t colour, double scale = 1.0, const TPlotColourRule& rule = {});

// The curve painters of one curve of painter's plot. Segments are clipped
// to the frame on every canvas (no canvas clips for us).
class TCurvePainter {
 public:
  explicit TCurvePainter(TPlotPainter& painter);

  // The curve's data: pen by line type, then by kind segment pairs, colour
  // bands, a spline or straight segments.
  void DrawCurveData(const TPlotLineRecord& curve);
  void DrawPolylineCurve(const TPlotLineRecord& curve, int32_t x0, int32_t y0);
  void DrawSplineCurve(const TPlotLineRecord& curve);
  void DrawCurveSymbols(const TPlotLineRecord& curve);
  void DrawErrorBars(const TPlotLineRecord& curve);

  // The colour of the last symbol or curve drawn.
  TRgb SymbolColor = kRgbBlack;

 private:
  // The segment a-b clipped to the frame, solid types with the pen, others
  // with the dash engine carrying dash.
  void Segment(int32_t lineType, TCanvasPoint a, TCanvasPoint b, TDashState& dash);
  TRect FrameRect() const;
  double Scale() const;

  TPlotPainter& painter_;
  Canvas& canvas_;
};

// Line types drawn with the pen itself; the others go through the dash
// engine.
bool IsSolidLineType(int32_t lineType);

}  // namespace voq
