/*
 * Turns the shown plot's geometry into that of a picture, a bitmap or a printed page. A measuring
 * function reduces the records to an extent, the extent and a scale go into a TOutputMapping, and
 * MakeExportScene sends each copied frame, text item and object through its Map. Printing needs a
 * fixed order: MeasurePrintExtent, PlacePrintedPlot for the scale and line count,
 * CentrePrintedPlot once those lines are taken, and only then the scene, because the top and the
 * shift are set last.
 */
#include "plots/plot_export.h"

#include <algorithm>
#include <cmath>

namespace voq {

namespace {

// Only ever grows r, so the rectangle a caller starts from is always part of the result.
void Widen(TRect& r, int32_t x, int32_t y) {
  r.Left = std::min(r.Left, x);
  r.Top = std::min(r.Top, y);
  r.Right = std::max(r.Right, x);
  r.Bottom = std::max(r.Bottom, y);
}

// Saturates, so a far-off point stays on its own side instead of wrapping to the opposite sign in
// the 16-bit records.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

Extended PictureScaleOf(int16_t resolution) {
  switch (resolution) {
    case 1: return 1;
    case 2: return 3;
    case 4: return 12;
    default: return 6;
  }
}

Extended BitmapScaleOf(int16_t resolution) {
  switch (resolution) {
    case 1: return 1;
    case 3: return 6;
    case 4: return 12;
    default: return 3;
  }
}

TRect MeasureCopyExtent(const TPlotAxesRecord& axes, const std::vector<std::unique_ptr<TPlotTextRecord>>& texts,
                        const TObjectList& objects) {
  TRect extent{0, 0, 0, 0};
  const TSmallRect& f = axes.FrameRect;
  Widen(extent, f.Left, f.Bottom);
  Widen(extent, f.Right + 25, f.Top - 25);
  for (const auto& t : texts) Widen(extent, t->TextRect.Right, t->TextRect.Bottom);
  for (const auto& g : objects) Widen(extent, g->ObjectRect.Right, g->ObjectRect.Bottom);
  // Comes after all widening, so the room is added whatever set the top: a frame top of 10 gives
  // -15 above, then -40 here.
  extent.Top -= 25;
  return extent;
}

void BitmapSizeOf(const TRect& extent, Extended scale, int32_t& width, int32_t& height) {
  // The scale is rounded before multiplying, so both sides are exact multiples of it: an extent
  // 400 wide and 325 high at 3 gives 1350 x 1050.
  const auto k = static_cast<int32_t>(std::lround(static_cast<double>(scale)));
  width = k * (extent.Right - extent.Left + 50);
  height = k * (extent.Bottom - extent.Top + 25);
}

TCanvasPoint TOutputMapping::Map(int32_t x, int32_t y) const {
  const auto tx = static_cast<int32_t>(std::trunc(static_cast<double>((x - Extent.Left) * Scale)));
  const auto ty = static_cast<int32_t>(std::trunc(static_cast<double>((y - Extent.Top) * Scale)));
  return {tx + LeftMargin + LeftMargin / 2 + ShiftX, ty + Top};
}

TPlotExportScene MakeExportScene(const TPlotAxesRecord& axes,
                                 const std::vector<std::unique_ptr<TPlotTextRecord>>& texts,
                                 const TObjectList& objects, const TOutputMapping& mapping) {
  TPlotExportScene scene;
  scene.Axes = axes;
  const TCanvasPoint a = mapping.Map(axes.FrameRect.Left, axes.FrameRect.Top);
  const TCanvasPoint b = mapping.Map(axes.FrameRect.Right, axes.FrameRect.Bottom);
  scene.Axes.FrameRect = {Clamp16(a.X), Clamp16(a.Y), Clamp16(b.X), Clamp16(b.Y)};
  for (const auto& t : texts) {
    auto copy = std::make_unique<TPlotTextRecord>(*t);
    copy->SavedRect = t->TextRect;
    const TCanvasPoint p = mapping.Map(t->TextRect.Left, t->TextRect.Top);
    // Only the reference corner is mapped; the text's size cannot be scaled from the screen's
    // measurement.
    copy->TextRect = {Clamp16(p.X), Clamp16(p.Y), kTextNotMeasured, kTextNotMeasured};
    copy->FontHandle = 0;
    copy->Selected = 0;
    scene.TextItems.push_back(std::move(copy));
  }
  for (const auto& g : objects) {
    auto copy = std::make_unique<TGraphicObjectRecord>(*g);
    copy->SavedRect = g->ObjectRect;
    // The two corners are mapped separately and not sorted, so a line keeps its direction.
    const TCanvasPoint p1 = mapping.Map(g->ObjectRect.Left, g->ObjectRect.Top);
    const TCanvasPoint p2 = mapping.Map(g->ObjectRect.Right, g->ObjectRect.Bottom);
    copy->ObjectRect = {Clamp16(p1.X), Clamp16(p1.Y), Clamp16(p2.X), Clamp16(p2.Y)};
    copy->Selected = 0;
    scene.Objects.push_back(std::move(copy));
  }
  return scene;
}

TRect MeasurePrintExtent(const TPlotAxesRecord& axes, const std::vector<std::unique_ptr<TPlotTextRecord>>& texts) {
  const TSmallRect& f = axes.FrameRect;
  // Starts from the frame, not from the origin as MeasureCopyExtent does, so empty space left of
  // or above the plot takes no paper.
  TRect extent{f.Left, f.Top, f.Right, f.Bottom};
  for (const auto& t : texts) {
    Widen(extent, t->TextRect.Left, t->TextRect.Top);
    Widen(extent, t->TextRect.Right, t->TextRect.Bottom);
  }
  return extent;
}

TPrintPlacement PlacePrintedPlot(const TRect& extent, int32_t pageWidth, int32_t leftMargin, int32_t rightMargin,
                                 int32_t printerDpi, int32_t lineHeight) {
  TPrintPlacement p;
  // At least 1, as the width divides below.
  const int32_t width = std::max(1, extent.Right - extent.Left);
  const int32_t height = std::max(0, extent.Bottom - extent.Top);
  const Extended fit = Extended(pageWidth - rightMargin - 2 * leftMargin) / width * 0.95L;
  const Extended most = Extended(printerDpi) * 8 / 7 / 96;
  // With 2100 printable pixels and an extent 700 wide, fit is 2.85; 300 dpi allows about 3.57, so
  // 2.85 is used. The floor keeps the scale positive when the margins leave no width.
  p.Scale = std::max<Extended>(std::min(fit, most), 0.01L);
  p.Lines = static_cast<int32_t>(std::lround(static_cast<double>(height * p.Scale / std::max(1, lineHeight) + 2)));
  p.Mapping.Extent = extent;
  p.Mapping.Scale = p.Scale;
  p.Mapping.LeftMargin = leftMargin;
  return p;
}

void CentrePrintedPlot(TPrintPlacement& placement, const TPlotAxesRecord& axes, int32_t currentLine,
                       int32_t lineHeight, int32_t pageWidth, int32_t rightMargin) {
  TOutputMapping& m = placement.Mapping;
  m.Top = lineHeight * (currentLine - placement.Lines + 2);
  // Map adds ShiftX, so it is cleared before measuring; a repeated call then gives the same
  // result.
  m.ShiftX = 0;
  const int32_t mappedLeft = m.Map(axes.FrameRect.Left, axes.FrameRect.Top).X;
  const auto scaledWidth =
      static_cast<int32_t>(std::trunc(static_cast<double>((m.Extent.Right - m.Extent.Left) * placement.Scale)));
  // Page 2400, mapped left 150, scaled width 1900 and right margin 100 give 325 - 25 = 300, hence
  // a shift of 150.
  const int32_t newLeft = (pageWidth + mappedLeft - scaledWidth) / 2 - rightMargin / 4;
  m.ShiftX = newLeft - mappedLeft;
}

}  // namespace voq
