/*
 * Draws a diagram window onto a canvas for printing or for a JPEG bitmap. The extent of the
 * content is measured first, then a mapping from window to device positions is chosen, and the
 * background picture, objects and items are drawn through it in that order, so later ones lie on
 * top. Printing fits the mapping to the page, adds the buttons and moves the print line on, while
 * the JPEG path uses a fixed scale and leaves the print state alone. Both paths swap mapped
 * positions into the shared records while drawing and put the old ones back.
 */
#include "diagram/diagram_output.h"

#include <algorithm>
#include <cmath>

#include "diagram/diagram_drawing.h"
#include "diagram/diagram_state.h"
#include "output/output_state.h"
#include "output/print_engine.h"

namespace voq {

namespace {

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. MapX and MapY cut the fraction off
// instead.
int32_t OutputRound(double v) { return static_cast<int32_t>(std::lround(v)); }

// Callers pass both corners of a rectangle as separate points, so one whose right lies left of its
// left is still covered.
void Grow(TRect& r, int32_t x, int32_t y) {
  r.Left = std::min(r.Left, x);
  r.Top = std::min(r.Top, y);
  r.Right = std::max(r.Right, x);
  r.Bottom = std::max(r.Bottom, y);
}

// Without a picture the result is an empty rectangle at the origin, so a measured extent then
// includes the point (0, 0): a single item from (100, 50) to (200, 80) gives 0, 0, 200, 80.
TRect PictureRect() {
  const TDiagramContent& d = DiagramState.MainDiagram;
  if (d.BackgroundPicture == nullptr) return TRect{0, 0, 0, 0};
  return TRect{d.PictureOriginX, d.PictureOriginY, d.PictureOriginX + d.PictureExtentX,
               d.PictureOriginY + d.PictureExtentY};
}

// Every object and item of window w drawn with its corners mapped; their
// own positions come back afterwards (the items' measured sizes too).
template <typename MapX, typename MapY>
void DrawMapped(TDiagramDrawContext& c, int32_t w, const MapX& mapX, const MapY& mapY) {
  // The loop takes references because the record itself is what gets drawn: its rectangle is
  // replaced for the call and restored straight after. The context's scale must match that of the
  // two maps, or text and positions would no longer fit together.
  for (TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) {
    if (o.OwnerNumber != w) continue;
    const TSmallRect saved = o.ObjectRect;
    o.ObjectRect = TSmallRect{int16_t(mapX(saved.Left)), int16_t(mapY(saved.Top)), int16_t(mapX(saved.Right)),
                              int16_t(mapY(saved.Bottom))};
    DrawObject(c, o, false);
    o.ObjectRect = saved;
  }
  for (auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->WindowNumber != w || item->Pending != 0) continue;
    const TSmallRect saved = item->Bounds;
    // Measuring at the device scale changes these widths along with the bounds, so they are saved
    // too; otherwise the window would later use printer sizes.
    const int16_t labelWidth = item->LabelWidth;
    const int16_t unitsWidth = item->UnitsWidth;
    // Right and bottom 9999: the item is measured anew at the scale.
    item->Bounds = TSmallRect{int16_t(mapX(saved.Left)), int16_t(mapY(saved.Top)), 9999, 9999};
    DrawTextItem(c, *item);
    item->Bounds = saved;
    item->LabelWidth = labelWidth;
    item->UnitsWidth = unitsWidth;
  }
}

TCanvasFont ButtonFont(const TDiagramPrintedButton& b, double scale) {
  TCanvasFont font;
  font.Face = "Arial";
  // Points to pixels at 96 dots per inch, then to the device.
  font.Height = std::max(1, OutputRound(b.FontSize * 96.0 / 72.0 * scale));
  font.Bold = (b.FontStyle & 1) != 0;
  font.Italic = (b.FontStyle & 2) != 0;
  font.Underline = (b.FontStyle & 4) != 0;
  return font;
}

void DrawButton(Canvas& canvas, const TDiagramPrintedButton& b, const TDiagramPrintPlacement& p) {
  const double s = p.Scale;
  const int32_t left = p.MapX(b.Bounds.Left);
  const int32_t top = p.MapY(b.Bounds.Top);
  // Size is scaled from the button's own width and height and not from its mapped right and
  // bottom, so equal buttons come out equal wherever they lie.
  const int32_t width = OutputRound((b.Bounds.Right - b.Bounds.Left) * s);
  const int32_t height = OutputRound((b.Bounds.Bottom - b.Bounds.Top) * s);
  const int32_t corner = OutputRound(5 * s);
  // The frame is a quarter of a screen pixel wide but at least one dot: scale 6.25 gives 2 dots,
  // scale 1 gives 1.
  canvas.SetPen(kRgbBlack, std::max(1, OutputRound(s / 4)));
  canvas.DrawRoundRect(TRect{left, top, left + width, top + height}, corner, corner,
                       TCanvasBrush{TBrushStyle::Solid, kPrintedButtonFill});
  // The glyph's right edge, from the button's left.
  int32_t glyphRight = 0;
  if (!b.GlyphPng.empty() && b.GlyphWidth > 0 && b.GlyphHeight > 0) {
    const int32_t gw = OutputRound(b.GlyphWidth * s);
    const int32_t gh = OutputRound(b.GlyphHeight * s);
    canvas.DrawPicture(TRect{left + corner, top + corner, left + corner + gw, top + corner + gh}, b.GlyphPng);
    // The glyph is inset by the corner radius, so the room it takes includes that inset. Without a
    // glyph this stays 0 and the caption is centred in the whole button.
    glyphRight = corner + gw;
  }
  canvas.SetFont(ButtonFont(b, s));
  canvas.SetTextColor(kRgbBlack);
  canvas.SetTransparentText(true);
  // Must follow SetFont, because the width is that of the font now set. With left 100, width 200,
  // glyphRight 40 and a caption 60 wide, the text starts at 100 + 40 + 50 = 190.
  const int32_t captionWidth = canvas.TextWidth(b.Caption);
  // Centred in the room right of the glyph.
  const int32_t x = left + glyphRight + (width - glyphRight - captionWidth) / 2;
  canvas.TextOut(x, top + height / 4, b.Caption);
}

}  // namespace

TRect MeasureDiagramExtent(Canvas& canvas, int32_t w) {
  TRect r = PictureRect();
  TDiagramDrawContext c(canvas);
  c.measureOnly = true;
  for (auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->WindowNumber != w || item->Pending != 0) continue;
    // Measuring has to come before Grow: a 9999 taken into the extent would make the diagram seem
    // huge and shrink the printout to fit it.
    if (item->Bounds.Right > 9998 || item->Bounds.Bottom > 9998) DrawTextItem(c, *item);
    Grow(r, item->Bounds.Left, item->Bounds.Top);
    Grow(r, item->Bounds.Right, item->Bounds.Bottom);
  }
  for (const TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList) {
    if (o.OwnerNumber != w) continue;
    Grow(r, o.ObjectRect.Left, o.ObjectRect.Top);
    Grow(r, o.ObjectRect.Right, o.ObjectRect.Bottom);
  }
  return r;
}

// Counts from the picture's left edge, which lies at X0. With PictureLeft 0, scale 6.25 and X0
// 400, x = 10 gives 62 + 400 = 462; content left of the picture gets less than X0.
int32_t TDiagramPrintPlacement::MapX(int32_t x) const {
  return static_cast<int32_t>(std::trunc((x - PictureLeft) * Scale)) + X0;
}

// Counts from the top of the extent and not of the picture, so the highest content lands exactly
// on Y0, the print line.
int32_t TDiagramPrintPlacement::MapY(int32_t y) const {
  return static_cast<int32_t>(std::trunc((y - ExtentTop) * Scale)) + Y0;
}

TDiagramPrintPlacement PlaceDiagramOnPage(const TRect& extent, int32_t pictureLeft, int32_t dpi, int32_t pageWidth,
                                          int32_t pageHeight, int32_t leftMargin, int32_t rightMargin, int32_t y0) {
  TDiagramPrintPlacement p;
  p.Scale = dpi / 96.0;
  const double width = extent.Right - extent.Left;
  const double height = extent.Bottom - extent.Top;
  const double room = pageWidth - leftMargin - rightMargin;
  const double tall = pageHeight - 1.2 * dpi;
  // A page without room gives ratio 0, which avoids dividing by zero or a negative number and lets
  // the other direction decide.
  const double xRatio = room > 0 ? width * p.Scale / room : 0;
  const double yRatio = tall > 0 ? height * p.Scale / tall : 0;
  const double ratio = std::max(xRatio, yRatio);
  // The scale is only ever reduced. An extent 1000 wide at 600 dpi needs 6250 dots; with 4500
  // between the margins the ratio is 1.39 and the scale drops from 6.25 to 4.5, for both
  // directions alike.
  if (ratio > 1) p.Scale /= ratio;
  // The first term centres the extent on the page, the second moves from its left edge to the
  // picture's. On a page 5100 wide with 4500 dots of content and a picture 20 pixels inside the
  // extent at scale 4.5, X0 is 300 + 90 = 390.
  p.X0 = (pageWidth - OutputRound(width * p.Scale)) / 2 + OutputRound((pictureLeft - extent.Left) * p.Scale);
  p.Y0 = y0;
  p.PictureLeft = pictureLeft;
  p.ExtentTop = extent.Top;
  p.ScaledHeight = OutputRound(height * p.Scale);
  return p;
}

void AdvancePastDiagram(int32_t scaledHeight, int32_t lineHeight) {
  // A height of 1800 dots with lines of 100 gives n = 18, so 21 lines are advanced, or a new page
  // is begun if the page has fewer than 29 lines.
  const int32_t n = scaledHeight / std::max(1, lineHeight);
  if (OutputState.PrintState.LinesPerPage - 8 < n + 3) {
    PrintNewPage();
  } else {
    PrintAdvanceLines(n + 3);
  }
}

void PrintDiagramWindow(Canvas& canvas, int32_t w, const std::vector<TDiagramPrintedButton>& buttons) {
  // Measuring runs with printing off, and the flag is set again before anything is drawn or a line
  // advanced.
  OutputState.Printing = false;
  if (!DiagramState.MainDiagram.ItemList.empty() || !DiagramState.MainDiagram.ObjectList.empty())
    DiagramState.DiagramRedrawPending = false;
  const TRect extent = MeasureDiagramExtent(canvas, w);
  OutputState.Printing = true;
  const int32_t lineHeight = std::max(1, OutputState.PrintLineHeight);
  const int32_t dpi = OutputState.PrinterDpiCopy > 0 ? OutputState.PrinterDpiCopy : 96;
  // Must come before the placement, which takes its top from CurrentLine; done later, the diagram
  // would start one line too high.
  PrintAdvanceLines(1);
  const TRect picture = PictureRect();
  const TDiagramPrintPlacement p = PlaceDiagramOnPage(
      extent, picture.Left, dpi, OutputState.PrintState.PageWidth, OutputState.PrintState.PageHeight,
      OutputState.PrintLeftMargin, OutputState.PrintRightMargin, OutputState.PrintState.CurrentLine * lineHeight);
  // A picture without bits is not drawn, but its rectangle still counts in the extent and so in
  // the scale and centring.
  if (DiagramState.MainDiagram.BackgroundPicture != nullptr &&
      !DiagramState.MainDiagram.BackgroundPicture->Bits.empty())
    canvas.DrawPicture(TRect{p.MapX(picture.Left), p.MapY(picture.Top), p.MapX(picture.Right), p.MapY(picture.Bottom)},
                       DiagramState.MainDiagram.BackgroundPicture->Bits);
  TDiagramDrawContext c(canvas);
  c.scale = p.Scale;
  c.printing = true;
  DrawMapped(
      c, w, [&p](int32_t x) { return p.MapX(x); }, [&p](int32_t y) { return p.MapY(y); });
  for (const TDiagramPrintedButton& b : buttons) DrawButton(canvas, b, p);
  AdvancePastDiagram(p.ScaledHeight, lineHeight);
}

void DiagramJpegSize(const TRect& extent, int32_t& width, int32_t& height) {
  // An extent of 200 by 100 gives a bitmap of 750 by 375.
  width = kDiagramJpegScale * (extent.Right - extent.Left + 50);
  height = kDiagramJpegScale * (extent.Bottom - extent.Top + 25);
}

// The extent must be the one given to DiagramJpegSize, since the bitmap's size and the positions
// both come from it.
void DrawDiagramJpeg(Canvas& canvas, int32_t w, const TRect& extent) {
  TDiagramDrawContext c(canvas);
  c.scale = kDiagramJpegScale;
  // The content sits in the middle of the bitmap's margins (75 pixels left
  // and right, 36 above and 39 below) wherever it lies in the window, so
  // that nothing drawn is cut off at an edge.
  const auto mapX = [&extent](int32_t x) { return kDiagramJpegScale * (x - extent.Left + kDiagramJpegMarginX); };
  // The top edge lands at 3 x 12 = 36. In an extent 100 high the bottom edge lands at 3 x 112 =
  // 336, which leaves 39 of the bitmap's 375 rows below it.
  const auto mapY = [&extent](int32_t y) { return kDiagramJpegScale * (y - extent.Top + kDiagramJpegMarginY); };
  const TRect picture = PictureRect();
  if (DiagramState.MainDiagram.BackgroundPicture != nullptr &&
      !DiagramState.MainDiagram.BackgroundPicture->Bits.empty())
    canvas.DrawPicture(TRect{mapX(picture.Left), mapY(picture.Top), mapX(picture.Right), mapY(picture.Bottom)},
                       DiagramState.MainDiagram.BackgroundPicture->Bits);
  DrawMapped(c, w, mapX, mapY);
}

}  // namespace voq
