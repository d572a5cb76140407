#include "plots/plot_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "output/palette.h"
#include "plots/plot_contours.h"
#include "plots/plot_spline.h"

namespace voq {

namespace {

int32_t CurvesNearest(Extended v) {
  if (!std::isfinite(v)) return kPlotPixelLimit;
  // rint rounds as nearbyint (ties to even) without saving the
  // floating-point environment on every pixel.
  return static_cast<int32_t>(std::clamp<Extended>(std::rint(v), -kPlotPixelLimit, kPlotPixelLimit));
}

// The points of the curve that both value arrays hold.
size_t CurvePointCount(const TPlotLineRecord& curve) {
  return std::min({static_cast<size_t>(std::max<int16_t>(curve.NPoints, 0)), curve.XValues.size(),
                   curve.YValues.size()});
}

// Symbol kinds 1 to 7 at half-size h: 1 is the circle (an ellipse), the
// others polygons closed back to their first point; y grows downwards.
std::vector<TCanvasPoint> SymbolPolygon(int32_t base, int32_t x, int32_t y, int32_t h) {
  switch (base) {
    case 2: return {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
    case 3: return {{x, y - h}, {x - h, y + h}, {x + h, y + h}};
    case 4: return {{x - h, y + h}, {x + h, y - h}, {x + h, y + h}, {x - h, y - h}};
    case 5: return {{x, y + h}, {x - h, y - h}, {x + h, y - h}};
    case 6: return {{x - h, y - h}, {x + h, y + h}, {x - h, y + h}, {x + h, y - h}};
    case 7: return {{x, y + h}, {x - h, y}, {x, y - h}, {x + h, y}};
    default: return {};
  }
}

void DrawSymbolShape(Canvas& canvas, int32_t base, int32_t x, int32_t y, int32_t h, const TCanvasBrush& brush) {
  if (base == 1)
    canvas.DrawEllipse(TRect{x - h, y + 1 - h, x + h, y + 1 + h}, brush);
  else
    canvas.DrawPolygon(SymbolPolygon(base, x, y, h), brush);
}

}  // namespace

bool IsSolidLineType(int32_t lineType) {
  return lineType == 1 || lineType == 3 || lineType == 15 || lineType == 16;
}

TDashPattern DashPatternOf(TPenStyle style, double scale) {
  if (style == TPenStyle::Dot) return {CurvesNearest(5 * scale), CurvesNearest(3 * scale)};
  if (style == TPenStyle::Dash) return {CurvesNearest(12 * scale), CurvesNearest(4 * scale)};
  return {};
}

void DrawDottedLine(Canvas& canvas, TDashState& state, TCanvasPoint end, double scale) {
  const TCanvasPoint start = state.Start;
  state.Start = end;
  const Extended dx = end.X - start.X, dy = end.Y - start.Y;
  const Extended length = std::hypot(dx, dy);
  if (length == 0) return;
  const TPenStyle style = canvas.PenStyle();
  const TDashPattern pattern = DashPatternOf(style, scale);
  if (pattern.Dash <= 0) {  // no pattern (or one too small to show): the segment whole
    canvas.MoveTo(start.X, start.Y);
    canvas.LineTo(end.X, end.Y);
    return;
  }
  const TRgb colour = canvas.PenColor();
  const int32_t width = canvas.PenWidth();
  canvas.SetPen(colour, width, TPenStyle::Solid);
  const Extended angle = std::atan2(dy, dx);
  const Extended c = std::cos(angle), s = std::sin(angle);
  const auto piece = [&](Extended from, Extended to) {
    canvas.MoveTo(CurvesNearest(start.X + from * c), CurvesNearest(start.Y + from * s));
    canvas.LineTo(CurvesNearest(start.X + to * c), CurvesNearest(start.Y + to * s));
  };
  const Extended dash = pattern.Dash, gap = pattern.Gap;
  Extended pos = 0;
  bool done = false;
  // What the last segment left of its dash or gap comes first, so the
  // pattern runs on across the vertex.
  if (state.LeftOver > 1E-6L) {
    if (state.InDash) {
      if (state.LeftOver > length) {
        piece(0, length);
        state.LeftOver -= length;
        done = true;
      } else {
        piece(0, state.LeftOver);
        pos = state.LeftOver + gap;
        if (pos > length) {
          state.LeftOver = pos - length;
          state.InDash = false;
          done = true;
        }
      }
    } else if (state.LeftOver > length) {
      state.LeftOver -= length;
      done = true;
    } else {
      pos = state.LeftOver;
    }
  }
  while (!done) {
    const Extended dashEnd = pos + dash;
    if (dashEnd > length) {
      if (pos < length) piece(pos, length);
      state.LeftOver = dashEnd - length;
      state.InDash = true;
      break;
    }
    piece(pos, dashEnd);
    const Extended gapEnd = dashEnd + gap;
    if (gapEnd > length) {
      state.LeftOver = gapEnd - length;
      state.InDash = false;
      break;
    }
    pos = gapEnd;
    state.LeftOver = 0;
  }
  canvas.SetPen(colour, width, style);
  canvas.MoveTo(end.X, end.Y);
}

TRgb DrawPlotSymbol(Canvas& canvas, int32_t x, int32_t y, int32_t kind, const TRect& frame, int32_t pointCount,
                    int32_t size, int32_t colour, double scale, const TPlotColourRule& rule) {
  if (kind <= 0) return kRgbBlack;
  while (kind > 21) kind -= 21;
  const int32_t r = CurvesNearest(scale * (size / 2));
  const int32_t g = CurvesNearest(scale);
  const TRgb rgb = rule.Black() ? kRgbBlack : PaletteColorRGB(colour);
  const int32_t width = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(scale)) - 1);
  canvas.SetPen(rgb, width, TPenStyle::Solid);
  const TCanvasBrush white{TBrushStyle::Solid, kRgbWhite};
  const TCanvasBrush filled{TBrushStyle::Solid, rgb};
  if (kind <= 7) {
    DrawSymbolShape(canvas, kind, x, y, r, white);
  } else if (kind <= 14) {
    const int32_t base = kind - 7;
    // The filled kinds but the two bow-ties stand on a white shape a little
    // larger, which parts them from lines and neighbours.
    if (base != 4 && base != 6) {
      canvas.SetPen(kRgbWhite, width, TPenStyle::Solid);
      DrawSymbolShape(canvas, base, x, y, r + g, white);
      canvas.SetPen(rgb, width, TPenStyle::Solid);
    }
    DrawSymbolShape(canvas, base, x, y, r, filled);
  } else if (kind == 15) {
    canvas.MoveTo(x - r, y - r);
    canvas.LineTo(x + r + 1, y + r + 1);
    canvas.MoveTo(x + r, y - r);
    canvas.LineTo(x - r - 1, y + r + 1);
  } else {
    static constexpr TBrushStyle kBarBrush[] = {TBrushStyle::Solid,           TBrushStyle::DiagonalCross,
                                                TBrushStyle::BackwardDiagonal, TBrushStyle::ForwardDiagonal,
                                                TBrushStyle::Cross,           TBrushStyle::Hollow};
    const TCanvasBrush brush{kBarBrush[kind - 16], rgb};
    std::vector<TCanvasPoint> bar;
    if (pointCount <= 0) {
      bar = {{frame.Left, frame.Top + 1}, {frame.Right, frame.Top + 1}, {frame.Right, frame.Bottom - 1},
             {frame.Left, frame.Bottom - 1}};
    } else {
      const int32_t a = CurvesNearest((frame.Right - frame.Left) * 0.75L / (2.0L * pointCount));
      bar = {{x - a, y}, {x + a, y}, {x + a, frame.Bottom}, {x - a, frame.Bottom}};
    }
    canvas.DrawPolygon(bar, brush);
  }
  return rgb;
}

void DisplayPlotWithCurves(TPlotPainter& painter) {
  painter.CurvePainter = DrawCurveParts;
  painter.DisplayPlot();
}

void DrawCurveParts(TPlotPainter& painter, const TPlotLineRecord& curve) {
  TCurvePainter curves(painter);
  curves.DrawCurveData(curve);
  curves.DrawErrorBars(curve);
  painter.SetPlotPen(1, painter.CurrentColor);
  curves.DrawCurveSymbols(curve);
}

TCurvePainter::TCurvePainter(TPlotPainter& painter) : painter_(painter), canvas_(painter.DrawCanvas()) {}

TRect TCurvePainter::FrameRect() const {
  return TRect{painter_.Frame.Left, painter_.Frame.Top, painter_.Frame.Right, painter_.Frame.Bottom};
}

double TCurvePainter::Scale() const { return painter_.Scale(); }

void TCurvePainter::Segment(int32_t lineType, TCanvasPoint a, TCanvasPoint b, TDashState& dash) {
  if (!ClipSegment(FrameRect(), a, b)) return;
  if (IsSolidLineType(lineType)) {
    canvas_.MoveTo(a.X, a.Y);
    canvas_.LineTo(b.X, b.Y);
  } else {
    dash.Start = a;
    DrawDottedLine(canvas_, dash, b, Scale());
  }
}

void TCurvePainter::DrawCurveData(const TPlotLineRecord& curve) {
  painter_.SetCurve(&curve);
  if (curve.LineType == 0) return;
  if (curve.LineType >= 1 && curve.LineType <= 16) painter_.SetPlotPen(curve.LineType, curve.Color);
  if (CurvePointCount(curve) == 0) return;
  const int32_t x0 = painter_.MapToPixel(1, curve.XValues[0]);
  const int32_t y0 = painter_.MapToPixel(2, curve.YValues[0]);
  SymbolColor = painter_.ColourRule.Black() ? kRgbBlack : PaletteColorRGB(curve.Color);
  switch (curve.CurveKind) {
    case 6:
    case 7: break;
    case 5: DrawColourBands(painter_, curve); break;
    case 4: DrawSegmentPairs(painter_, curve); break;
    default:
      if (curve.Smooth)
        DrawSplineCurve(curve);
      else
        DrawPolylineCurve(curve, x0, y0);
  }
}

void TCurvePainter::DrawPolylineCurve(const TPlotLineRecord& curve, int32_t x0, int32_t y0) {
  const size_t n = CurvePointCount(curve);
  TDashState dash;
  TCanvasPoint current{x0, y0};
  for (size_t i = 1; i < n; ++i) {
    const TCanvasPoint previous = current;
    current = {painter_.MapToPixel(1, curve.XValues[i]), painter_.MapToPixel(2, curve.YValues[i])};
    Segment(curve.LineType, previous, current, dash);
  }
}

void TCurvePainter::DrawSplineCurve(const TPlotLineRecord& curve) {
  const int32_t places = painter_.ColourRule.Printing ? kPrintedSplinePoints : kSplinePoints;
  TSplineWork work;
  PrepareSplinePoints(curve, work, places);
  if (work.X.size() < 2) return;
  // The spline is drawn in the work coordinates (logarithms on a log
  // axis), mapped linearly onto the frame.
  const TPlotFrame& f = painter_.Frame;
  const Extended xLo = curve.XLog ? DecimalLog(curve.XMin) : curve.XMin;
  const Extended xHi = curve.XLog ? DecimalLog(curve.XMax) : curve.XMax;
  const Extended yLo = curve.YLog ? DecimalLog(curve.YMin) : curve.YMin;
  const Extended yHi = curve.YLog ? DecimalLog(curve.YMax) : curve.YMax;
  const auto map = [&](Extended u, Extended v) {
    return TCanvasPoint{
        xHi == xLo ? kPlotPixelLimit : CurvesNearest(f.Left + (u - xLo) * (f.Right - f.Left) / (xHi - xLo)),
        yHi == yLo ? kPlotPixelLimit : CurvesNearest(f.Bottom + (f.Top - f.Bottom) * (v - yLo) / (yHi - yLo))};
  };
  TDashState dash;
  TCanvasPoint previous = map(work.X[0], work.Y[0]);
  if (!work.Valid) {
    // Repeated abscissas give no spline: the points joined straight.
    for (size_t i = 1; i < work.X.size(); ++i) {
      const TCanvasPoint p = map(work.X[i], work.Y[i]);
      Segment(curve.LineType, previous, p, dash);
      previous = p;
    }
    return;
  }
  const Extended first = work.X.front(), last = work.X.back();
  for (int32_t j = 2; j <= places; ++j) {
    // A dotted spline keeps every other place: its dots then lie on a
    // polyline of longer pieces, which the dot pattern follows better.
    if (curve.LineType == 2 && j % 2 == 0) continue;
    // The places run from the first to the last work abscissa whatever
    // their number: a printed spline's extra places refine it and never
    // extrapolate the cubic beyond the last point.
    const Extended u = first + (j - 1) * (last - first) / (places - 1);
    const TCanvasPoint p = map(u, EvaluateSpline(work, u));
    Segment(curve.LineType, previous, p, dash);
    previous = p;
  }
}

void TCurvePainter::DrawCurveSymbols(const TPlotLineRecord& curve) {
  if (curve.Symbol <= 0 || curve.SymbolStep <= 0) return;
  painter_.SetCurve(&curve);
  const TPlotFrame& f = painter_.Frame;
  // On the screen a symbol on the frame's edge still shows; drawn
  // externally, those on the left and right edges are left out.
  const TRect test = painter_.DrawingExternal ? TRect{f.Left + 1, f.Top, f.Right - 1, f.Bottom}
                                              : TRect{f.Left - 1, f.Top - 1, f.Right + 1, f.Bottom + 1};
  const size_t n = CurvePointCount(curve);
  const size_t step = static_cast<size_t>(curve.SymbolStep);
  const auto drawn = static_cast<int32_t>((n + step - 1) / step);
  for (size_t i = 0; i < n; i += step) {
    const int32_t x = painter_.MapToPixel(1, curve.XValues[i]);
    const int32_t y = painter_.MapToPixel(2, curve.YValues[i]);
    if (x < test.Left || x >= test.Right || y < test.Top || y >= test.Bottom) continue;
    SymbolColor = DrawPlotSymbol(canvas_, x, y, curve.Symbol, FrameRect(), drawn, curve.SymbolSize, curve.Color,
                                 Scale(), painter_.ColourRule);
  }
}

void TCurvePainter::DrawErrorBars(const TPlotLineRecord& curve) {
  if (curve.TableKind != 1) return;
  const size_t n = CurvePointCount(curve);
  const bool xBars = curve.XErrorBars && curve.XErrors.size() >= n;
  const bool yBars = curve.YErrorBars && curve.YErrors.size() >= n;
  if (!xBars && !yBars) return;
  painter_.SetCurve(&curve);
  painter_.SetPlotPen(1, curve.Color);
  const auto line = [&](TCanvasPoint a, TCanvasPoint b) {
    if (!ClipSegment(FrameRect(), a, b)) return;
    canvas_.MoveTo(a.X, a.Y);
    canvas_.LineTo(b.X, b.Y);
  };
  if (xBars) {
    const int32_t e = CurvesNearest(2 * Scale());
    for (size_t i = 0; i < n; ++i) {
      const int32_t py = painter_.MapToPixel(2, curve.YValues[i]);
      const int32_t c = painter_.MapToPixel(1, curve.XValues[i] + curve.XErrors[i]);
      const int32_t d = painter_.MapToPixel(1, curve.XValues[i] - curve.XErrors[i]);
      line({c, py}, {d, py});
      line({c, py - e}, {c, py + e});
      line({d, py - e}, {d, py + e});
    }
  }
  if (yBars) {
    for (size_t i = 0; i < n; ++i) {
      const int32_t px = painter_.MapToPixel(1, curve.XValues[i]);
      const int32_t c = painter_.MapToPixel(2, curve.YValues[i] + curve.YErrors[i]);
      const int32_t d = painter_.MapToPixel(2, curve.YValues[i] - curve.YErrors[i]);
      line({px, c}, {px, d});
      line({px - 2, c}, {px + 2, c});
      line({px - 2, d}, {px + 2, d});
    }
  }
}

}  // namespace voq
