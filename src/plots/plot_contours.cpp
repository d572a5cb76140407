#include "plots/plot_contours.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/core_state.h"
#include "core/number_format.h"
#include "output/drawing.h"
#include "output/palette.h"

namespace voq {

namespace {

int32_t Nearest(Extended v) {
  if (!std::isfinite(v)) return kPlotPixelLimit;
  // rint rounds as nearbyint (ties to even) without saving the
  // floating-point environment on every pixel.
  return static_cast<int32_t>(std::clamp<Extended>(std::rint(v), -kPlotPixelLimit, kPlotPixelLimit));
}

size_t PointCount(const TPlotLineRecord& curve) {
  return std::min({static_cast<size_t>(std::max<int16_t>(curve.NPoints, 0)), curve.XValues.size(),
                   curve.YValues.size()});
}

TRect FrameRectOf(const TPlotPainter& painter) {
  return TRect{painter.Frame.Left, painter.Frame.Top, painter.Frame.Right, painter.Frame.Bottom};
}

// The part of a polygon inside the frame (Sutherland-Hodgman against each
// edge in turn): a grid wider than the axes must not paint over them, and
// no canvas clips for us.
std::vector<TCanvasPoint> ClipPolygonToFrame(const std::vector<TCanvasPoint>& polygon, const TPlotFrame& f) {
  struct P {
    double X, Y;
  };
  std::vector<P> points;
  for (const TCanvasPoint& p : polygon) points.push_back({double(p.X), double(p.Y)});
  const auto clip = [&](auto inside, auto cross) {
    std::vector<P> out;
    for (size_t i = 0; i < points.size(); ++i) {
      const P& a = points[i];
      const P& b = points[(i + 1) % points.size()];
      if (inside(a)) {
        out.push_back(a);
        if (!inside(b)) out.push_back(cross(a, b));
      } else if (inside(b)) {
        out.push_back(cross(a, b));
      }
    }
    points.swap(out);
  };
  const auto atX = [](double x) {
    return [x](const P& a, const P& b) { return P{x, a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X)}; };
  };
  const auto atY = [](double y) {
    return [y](const P& a, const P& b) { return P{a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y), y}; };
  };
  clip([&](const P& p) { return p.X >= f.Left; }, atX(f.Left));
  clip([&](const P& p) { return p.X <= f.Right; }, atX(f.Right));
  clip([&](const P& p) { return p.Y >= f.Top; }, atY(f.Top));
  clip([&](const P& p) { return p.Y <= f.Bottom; }, atY(f.Bottom));
  std::vector<TCanvasPoint> result;
  for (const P& p : points)
    result.push_back({static_cast<int32_t>(std::lround(p.X)), static_cast<int32_t>(std::lround(p.Y))});
  return result;
}

// The strips of one grid triangle, each filled with its band.
class TriangleBands {
 public:
  TriangleBands(TPlotPainter& painter, int32_t levels, Extended zmin, Extended zmax, Extended interval)
      : painter_(painter), levels_(levels), zmin_(zmin), zmax_(zmax), interval_(interval) {}

  void Draw(TBandVertex a, TBandVertex b, TBandVertex c) {
    if (b.Z < a.Z) std::swap(a, b);
    if (c.Z < a.Z) std::swap(a, c);
    if (c.Z < b.Z) std::swap(b, c);
    const TBandVertex &low = a, &mid = b, &high = c;
    if (high.Z <= zmin_) {
      Fill({Pixel(low), Pixel(mid), Pixel(high)}, 0);
      return;
    }
    // At or above zmax: the top band, but for a triangle lying wholly at
    // zmax (a plateau at the last level), which belongs to the band below
    // it. A triangle only touching zmax at its low vertex is above it:
    // otherwise a row of nodes exactly at zmax would draw a staircase of
    // band L across the top band.
    if (low.Z >= zmax_) {
      Fill({Pixel(low), Pixel(mid), Pixel(high)}, high.Z == zmax_ ? levels_ : levels_ + 1);
      return;
    }
    if (high.Z > zmax_) Fill({Pixel(low), Pixel(mid), Pixel(high)}, levels_ + 1);
    // The walk starts at the lower of zmin and the low vertex and climbs
    // the levels zmin + k interval: the part below zmin is band 0 and every
    // band boundary is a contour level, whatever the triangle's values.
    const Extended start = std::min(zmin_, low.Z);
    TBandEdgePoint previousLong = InterpolateBandEdge(low, high, start);
    TBandEdgePoint previousShort =
        start < mid.Z ? InterpolateBandEdge(low, mid, start) : InterpolateBandEdge(mid, high, start);
    bool midPending = mid.Z > start;
    for (int32_t k = 0; k <= levels_ + 1; ++k) {
      const Extended level = zmin_ + k * interval_;
      const TBandEdgePoint currentLong = InterpolateBandEdge(low, high, level);
      if (!(previousLong.T < 1 && currentLong.T > 0)) continue;
      // The previous short-side point joins unless it is the previous
      // long-edge point itself (the low vertex): when the low and middle
      // values are equal it is the middle vertex, which the strip needs.
      std::vector<TCanvasPoint> strip{Pixel(previousLong)};
      if (previousShort.X != previousLong.X || previousShort.Y != previousLong.Y)
        strip.push_back(Pixel(previousShort));
      TBandEdgePoint currentShort = previousShort;
      if (currentLong.T >= 1) {
        if (midPending) strip.push_back(Pixel(mid));
        strip.push_back(Pixel(high));
        midPending = false;
      } else if (mid.Z <= level) {
        if (midPending) strip.push_back(Pixel(mid));
        midPending = false;
        currentShort = InterpolateBandEdge(mid, high, level);
        strip.push_back(Pixel(currentShort));
        strip.push_back(Pixel(currentLong));
      } else {
        currentShort = InterpolateBandEdge(low, mid, level);
        strip.push_back(Pixel(currentShort));
        strip.push_back(Pixel(currentLong));
      }
      Fill(strip, k);
      previousLong = currentLong;
      previousShort = currentShort;
    }
  }

 private:
  TCanvasPoint Pixel(const TBandVertex& v) const { return {painter_.MapToPixel(1, v.X), painter_.MapToPixel(2, v.Y)}; }
  TCanvasPoint Pixel(const TBandEdgePoint& p) const {
    return {painter_.MapToPixel(1, p.X), painter_.MapToPixel(2, p.Y)};
  }
  void Fill(const std::vector<TCanvasPoint>& points, int32_t k) {
    bool inside = true;
    const TPlotFrame& f = painter_.Frame;
    for (const TCanvasPoint& p : points)
      inside = inside && p.X >= f.Left && p.X <= f.Right && p.Y >= f.Top && p.Y <= f.Bottom;
    if (inside) {
      FillBandPolygon(painter_, points, k, levels_);
      return;
    }
    const std::vector<TCanvasPoint> clipped = ClipPolygonToFrame(points, f);
    if (clipped.size() >= 3) FillBandPolygon(painter_, clipped, k, levels_);
  }

  TPlotPainter& painter_;
  int32_t levels_;
  Extended zmin_, zmax_, interval_;
};

}  // namespace

TRgb BandColour(int32_t k, int32_t levels, bool greys) {
  if (k <= 0) return greys ? kRgbBlack : MakeRgb(0, 0, 128);
  int64_t g = levels > 0 ? (254LL * (k - 1)) / levels + 1 : 255;
  g = std::clamp<int64_t>(g, 1, 255);
  const auto v = static_cast<uint32_t>(g);
  return greys ? MakeRgb(v, v, v) : MakeRgb(v, 0, (256 - v) % 256);
}

int32_t BandLevelCount(Extended zmin, Extended zmax, Extended interval) {
  // A range that is a whole number of intervals must not lose its last
  // level to rounding (1.2 / 0.2 may come out just below 6).
  const Extended q = std::fabs((zmax - zmin) / interval);
  if (!std::isfinite(q)) return 0;
  const Extended l = std::trunc(q + 1E-9L * std::max<Extended>(1, q));
  return static_cast<int32_t>(std::min<Extended>(l, kMaxBandLevels));
}

TBandEdgePoint InterpolateBandEdge(const TBandVertex& a, const TBandVertex& b, Extended level) {
  Extended t;
  if (a.Z == b.Z)
    t = level <= b.Z ? 0 : 1;
  else
    t = std::clamp<Extended>((level - a.Z) / (b.Z - a.Z), 0, 1);
  if (std::isnan(t)) t = 0;
  return {t, a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

void FillBandPolygon(TPlotPainter& painter, const std::vector<TCanvasPoint>& points, int32_t k, int32_t levels) {
  const TRgb colour = BandColour(k, levels, painter.ColourRule.Black());
  Canvas& canvas = painter.DrawCanvas();
  canvas.SetPen(colour, 1, TPenStyle::Solid);
  canvas.DrawPolygon(points, TCanvasBrush{TBrushStyle::Solid, colour});
}

void DrawSegmentPairs(TPlotPainter& painter, const TPlotLineRecord& curve) {
  painter.SetCurve(&curve);
  Canvas& canvas = painter.DrawCanvas();
  const size_t n = PointCount(curve);
  for (size_t k = 1; 2 * k <= n; ++k) {
    TCanvasPoint p{painter.MapToPixel(1, curve.XValues[2 * k - 2]), painter.MapToPixel(2, curve.YValues[2 * k - 2])};
    TCanvasPoint q{painter.MapToPixel(1, curve.XValues[2 * k - 1]), painter.MapToPixel(2, curve.YValues[2 * k - 1])};
    if (!ClipSegment(FrameRectOf(painter), p, q)) continue;
    canvas.MoveTo(p.X, p.Y);
    canvas.LineTo(q.X, q.Y);
  }
}

void DrawColourBands(TPlotPainter& painter, const TPlotLineRecord& curve) {
  painter.SetCurve(&curve);
  const std::vector<Extended>& xs = curve.XValues;
  const std::vector<Extended>& ys = curve.YValues;
  if (xs.size() < 4 || ys.size() < 6) return;
  const Extended cellsX = std::nearbyintl(xs[0]), cellsY = std::nearbyintl(ys[0]);
  if (!(cellsX >= 1 && cellsY >= 1 && cellsX <= 100000 && cellsY <= 100000)) return;
  const auto n = static_cast<size_t>(cellsX), m = static_cast<size_t>(cellsY);
  const Extended zmin = ys[3], zmax = ys[4], interval = std::fabs(ys[5]);
  const int32_t levels = BandLevelCount(zmin, zmax, interval);
  const auto node = [&](size_t r, size_t c, TBandVertex& v) {
    const size_t index = 3 + r * (n + 1) + c;  // element 4 + r (N + 1) + c, counted from 1
    if (index >= xs.size()) return false;
    v = {xs[1] + (xs[2] - xs[1]) * r / n, ys[1] + (ys[2] - ys[1]) * c / m, xs[index]};
    return true;
  };
  TriangleBands bands(painter, levels, zmin, zmax, interval);
  for (size_t r = 0; r < n; ++r) {
    for (size_t c = 0; c < m; ++c) {
      TBandVertex v00, v11, v10, v01;
      if (!node(r, c, v00) || !node(r + 1, c + 1, v11) || !node(r + 1, c, v10) || !node(r, c + 1, v01)) continue;
      bands.Draw(v00, v11, v10);
      bands.Draw(v00, v11, v01);
    }
  }
  if (painter.Axes().BandLegend) DrawBandLegend(painter, levels, zmax, interval);
}

Extended BandLegendBoxHeight(int32_t frameHeight, int32_t boxes, double scale) {
  // Shrunk boxes are below 19 pixels: a height of 20 means none shrank.
  if (static_cast<int64_t>(Nearest(20 * 0.95L * scale)) * boxes > frameHeight)
    return Nearest(0.95L * frameHeight / boxes / scale);
  return 20;
}

int32_t BandLegendBottom(const TPlotLineRecord& curve, int32_t frameTop, int32_t frameBottom) {
  const std::vector<Extended>& ys = curve.YValues;
  if (ys.size() < 6) return frameTop;
  const int32_t boxes = BandLevelCount(ys[3], ys[4], std::fabs(ys[5])) + 2;
  return frameTop + boxes * Nearest(BandLegendBoxHeight(frameBottom - frameTop, boxes, 1));
}

void DrawBandLegend(TPlotPainter& painter, int32_t levels, Extended zmax, Extended interval) {
  Canvas& canvas = painter.DrawCanvas();
  // The legend stands beside the frame, outside the frame clip that the
  // curves' call point sets on screen: lift that clip while it is drawn.
  const bool lift = !painter.DrawingExternal && canvas.HasClipRect();
  const TRect frameClip = canvas.ClipRect();
  if (lift) canvas.ClearClipRect();
  const double s = painter.Scale();
  const TPlotFrame& f = painter.Frame;
  const int32_t boxes = levels + 2;
  const Extended h = BandLegendBoxHeight(f.Bottom - f.Top, boxes, s);
  const bool allLabels = h == 20;
  const int32_t step = Nearest(h * s);
  const int32_t x1 = f.Right + Nearest(20 * s);
  const int32_t x2 = x1 + Nearest(20 * s);
  for (int32_t i = levels + 1; i >= 0; --i) {
    const int32_t top = f.Top + i * step, bottom = f.Top + (i + 1) * step;
    FillBandPolygon(painter, {{x1, top}, {x2, top}, {x2, bottom}, {x1, bottom}}, i, levels);
  }
  CoreState.DefaultDisplayFormat = TDisplayFormat{kStyleAutomatic, 4};
  const TPlotAxesRecord& axes = painter.Axes();
  const TCanvasFont previousFont = canvas.Font();
  const TRgb previousColour = canvas.TextColor();
  MakeTextFont(canvas, axes.LabelFont[2], axes.LabelSize[2], s, 0, 0, axes.LabelColor[2], axes.LabelStyle[2],
               painter.ColourRule.Printing, painter.ColourRule.PrintInColor);
  painter.SetTextAlignment(1, 2);
  Extended v = zmax;
  int32_t lastX = x2, lastY = f.Top;
  for (int32_t i = levels + 1; i >= 1; --i) {
    if (allLabels || i == 1 || i == levels + 1 || i == (levels + 2) / 2) {
      lastX = x2 + Nearest(10 * s);
      lastY = f.Top + i * step;
      painter.OutTextxyP(lastX, false, FormatValue(CoreState.DefaultDisplayFormat, v), lastY);
    }
    v -= interval;
  }
  canvas.SetFont(previousFont);
  canvas.SetTextColor(previousColour);
  painter.FillPlotMinMax(lastX + 30, lastY + 10);
  if (lift) canvas.SetClipRect(frameClip);
}

}  // namespace voq
