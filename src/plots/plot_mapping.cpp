#include "plots/plot_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace voq {

namespace {

int16_t Int16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// The frame's four edges from Axes.FrameRect.
void SyncFrameEdges(TPlotWorkingCopy& w) {
  w.FrameLeft = w.Axes.FrameRect.Left;
  w.FrameTop = w.Axes.FrameRect.Top;
  w.FrameRight = w.Axes.FrameRect.Right;
  w.FrameBottom = w.Axes.FrameRect.Bottom;
}

// a + (v - a) * span / oldSpan, the proportional place of v; v when oldSpan
// is 0.
double Proportional(double v, double a, double span, double oldSpan) {
  if (oldSpan == 0) return v;
  return a + (v - a) * span / oldSpan;
}

}  // namespace

int32_t NearestInt(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::clamp(v, -2147483648.0, 2147483647.0);
  // The default rounding mode rounds ties to even.
  return static_cast<int32_t>(std::nearbyint(v));
}

void MovePlot(TPlotWorkingCopy& w, int32_t dx, int32_t dy) {
  const auto shift = [](int16_t& v, int32_t d) { v = Int16(int64_t(v) + d); };
  if (TPlotRecord* plot = w.Record(); plot != nullptr) {
    for (const auto& t : plot->TextItems) {
      TSmallRect& r = t->TextRect;
      shift(r.Left, dx);
      shift(r.Top, dy);
      if (r.Right != kTextNotMeasured) shift(r.Right, dx);
      if (r.Bottom != kTextNotMeasured) shift(r.Bottom, dy);
    }
    for (const auto& o : plot->Objects) {
      TSmallRect& r = o->ObjectRect;
      shift(r.Left, dx);
      shift(r.Top, dy);
      shift(r.Right, dx);
      shift(r.Bottom, dy);
    }
  }
  TSmallRect& f = w.Axes.FrameRect;
  shift(f.Left, dx);
  shift(f.Top, dy);
  shift(f.Right, dx);
  shift(f.Bottom, dy);
  SyncFrameEdges(w);
}

void MapPlotText(TPlotWorkingCopy& w, const TRect& oldFrame, bool keepSizes) {
  const TSmallRect& n = w.Axes.FrameRect;
  const double L = n.Left, T = n.Top, R = n.Right, B = n.Bottom;
  const double newArea = (R - L) * (B - T);
  const double oldArea = (double(w.FrameRightAtDown) - L) * (double(w.FrameBottomAtDown) - T);
  const double factor = newArea > 0 && oldArea > 0 ? std::sqrt(newArea / oldArea) : 1.0;
  if (!keepSizes)
    for (int16_t& size : w.Axes.LabelSize) size = Int16(NearestInt(size * factor));
  TPlotRecord* plot = w.Record();
  if (plot == nullptr) return;
  for (const auto& t : plot->TextItems) {
    TSmallRect& r = t->TextRect;
    const int32_t dx = NearestInt(Proportional(r.Left, L, R - L, oldFrame.Right - L) - r.Left);
    const int32_t dy = NearestInt(Proportional(r.Top, T, B - T, oldFrame.Bottom - T) - r.Top);
    r.Left = Int16(int64_t(r.Left) + dx);
    r.Top = Int16(int64_t(r.Top) + dy);
    if (!keepSizes) {
      t->TextSize = Int16(NearestInt(t->TextSize * factor));
      t->FontHandle = 0;
    }
    r.Right = kTextNotMeasured;
    r.Bottom = kTextNotMeasured;
  }
}

void MapObjects(TPlotWorkingCopy& w, const TRect& oldFrame) {
  TPlotRecord* plot = w.Record();
  if (plot == nullptr) return;
  const TSmallRect& n = w.Axes.FrameRect;
  const double L = n.Left, T = n.Top, R = n.Right, B = n.Bottom;
  const double oldArea = std::abs(double(oldFrame.Right - oldFrame.Left) * double(oldFrame.Bottom - oldFrame.Top));
  const double arrowFactor = oldArea > 0 ? std::sqrt(std::abs((R - L) * (B - T)) / oldArea) : 1.0;
  const auto mapX = [&](int16_t& x) { x = Int16(NearestInt(Proportional(x, L, R - L, oldFrame.Right - L))); };
  const auto mapY = [&](int16_t& y) { y = Int16(NearestInt(Proportional(y, T, B - T, oldFrame.Bottom - T))); };
  for (const auto& o : plot->Objects) {
    if (o->ObjectKind > kPictureObjectKind) continue;
    TSmallRect& r = o->ObjectRect;
    mapX(r.Left);
    mapX(r.Right);
    mapY(r.Top);
    mapY(r.Bottom);
    if (o->ObjectKind == 0) o->ShapeSize = Int16(std::clamp(NearestInt(o->ShapeSize * arrowFactor), 1, 10));
    // A picture is drawn scaled into its rectangle: its new size is its
    // rectangle's.
  }
}

void ScaleSymbolSizes(TPlotWorkingCopy& w, const TRect& oldFrame) {
  const TSmallRect& n = w.Axes.FrameRect;
  const double oldW = oldFrame.Right - oldFrame.Left, oldH = oldFrame.Bottom - oldFrame.Top;
  double factor = 1.0;
  if (oldW != 0 && oldH != 0) {
    const double q = (double(n.Right - n.Left) / oldW) * (double(n.Bottom - n.Top) / oldH);
    if (q > 0 && std::isfinite(q)) factor = std::sqrt(q);
  }
  for (TPlotLineRecord* c = w.Axes.FirstCurve; c != nullptr; c = c->Next)
    c->SymbolSize = Int16(std::clamp(NearestInt(c->SymbolSize * factor), 4, 18));
}

TRect MoveFrameOutline(const TRect& outline, int32_t dx, int32_t dy, int32_t tabHeight) {
  const int32_t topStop = tabHeight + kFrameTopBelowTabs;
  if (dx < 0 && outline.Left + dx < kSmallestFrameLeft) dx = std::min(0, kSmallestFrameLeft - outline.Left);
  if (dy < 0 && outline.Top + dy < topStop) dy = std::min(0, topStop - outline.Top);
  return TRect{outline.Left + dx, outline.Top + dy, outline.Right + dx, outline.Bottom + dy};
}

TRect ResizeFrameOutline(const TRect& outline, int32_t px, int32_t py, bool shift) {
  TRect r = outline;
  const int32_t width = outline.Right - outline.Left;
  if (shift && width != 0)
    py = outline.Top + NearestInt(double(px - outline.Left) * double(outline.Bottom - outline.Top) / width);
  r.Right = std::max(px, outline.Left + kSmallestFrameSide);
  r.Bottom = std::max(py, outline.Top + kSmallestFrameSide);
  return r;
}

}  // namespace voq
