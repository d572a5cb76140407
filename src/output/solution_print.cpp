#include "output/solution_print.h"

#include <algorithm>
#include <cmath>

#include "model/display_fonts.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "model/store_state.h"
#include "output/format_codes.h"
#include "output/output_state.h"
#include "output/palette.h"
#include "output/print_engine.h"

namespace voq {

PrintSurfaceCanvas::~PrintSurfaceCanvas() {
  for (const auto& [key, handle] : owned_) surface_.DeletePrinterFont(handle);
}

PrintSurfaceCanvas::Key PrintSurfaceCanvas::KeyOf(const TCanvasFont& font) {
  return Key{font.Face, font.Height, font.Bold, font.Italic, font.Underline, font.Escapement};
}

void PrintSurfaceCanvas::MapFont(const TCanvasFont& font, FontHandle handle) {
  if (handle != 0) mapped_[KeyOf(font)] = handle;
}

void PrintSurfaceCanvas::SelectCurrentFont() {
  const Key key = KeyOf(Font());
  FontHandle handle = 0;
  if (auto it = mapped_.find(key); it != mapped_.end()) {
    handle = it->second;
  } else if (auto own = owned_.find(key); own != owned_.end()) {
    handle = own->second;
  } else {
    TPrinterFontRequest request;
    request.Face = Font().Face;
    request.Height = Font().Height;
    request.Weight = Font().Bold ? 700 : 400;
    request.Italic = Font().Italic;
    request.Underline = Font().Underline;
    request.Escapement = Font().Escapement;
    handle = surface_.CreatePrinterFont(request);
    if (handle != 0) owned_[key] = handle;
  }
  if (handle != 0) surface_.SelectFont(handle);
}

void PrintSurfaceCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  SelectCurrentFont();
  surface_.SetTextColor(TextColor());
  if (!TransparentText())
    surface_.FillRect(x, y, x + surface_.TextWidth(text), y + TextHeight(text), BackgroundColor());
  surface_.DrawText(x, y, text);
}

int32_t PrintSurfaceCanvas::TextWidth(const std::string& text) {
  SelectCurrentFont();
  return surface_.TextWidth(text);
}

int32_t PrintSurfaceCanvas::TextHeight(const std::string&) {
  SelectCurrentFont();
  const TPrinterTextMetrics metrics = surface_.TextMetrics();
  return metrics.Height + metrics.ExternalLeading;
}

void PrintSurfaceCanvas::LineTo(int32_t x, int32_t y) {
  if (PenStyle() != TPenStyle::None)
    surface_.DrawStyledLine(Position().X, Position().Y, x, y, PenColor(), PenWidth(), PenStyle());
  SetPosition(x, y);
}

void PrintSurfaceCanvas::ClipChanged() {
  const TRect& r = ClipRect();
  surface_.SetClip(HasClipRect(), r.Left, r.Top, r.Right, r.Bottom);
}

void PrintSurfaceCanvas::FillRect(const TRect& rect, TRgb colour) {
  surface_.FillRect(rect.Left, rect.Top, rect.Right, rect.Bottom, colour);
}

void PrintSurfaceCanvas::FrameRect(const TRect& rect, TRgb colour) {
  const int32_t right = rect.Right - 1;
  const int32_t bottom = rect.Bottom - 1;
  surface_.DrawLine(rect.Left, rect.Top, right, rect.Top, colour, 1);
  surface_.DrawLine(right, rect.Top, right, bottom, colour, 1);
  surface_.DrawLine(right, bottom, rect.Left, bottom, colour, 1);
  surface_.DrawLine(rect.Left, bottom, rect.Left, rect.Top, colour, 1);
}

namespace {

// The ellipse inside rect as a polygon of 48 points.
std::vector<TCanvasPoint> EllipsePoints(const TRect& rect) {
  const double cx = (rect.Left + rect.Right) / 2.0, cy = (rect.Top + rect.Bottom) / 2.0;
  const double rx = (rect.Right - rect.Left) / 2.0, ry = (rect.Bottom - rect.Top) / 2.0;
  std::vector<TCanvasPoint> points;
  for (int i = 0; i < 48; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / 48;
    points.push_back({static_cast<int32_t>(std::lround(cx + rx * std::cos(a))),
                      static_cast<int32_t>(std::lround(cy + ry * std::sin(a)))});
  }
  return points;
}

// The hatch of style across the polygon: lines 8 dots apart along the
// axes (the screen's hatch spacing), each cut to the polygon's inside by the
// even-odd rule. A line is p(t) = origin + t * direction; the family steps
// its origin along the normal.
void HatchPolygon(PrintSurface& surface, const std::vector<TCanvasPoint>& points, TBrushStyle style, TRgb colour) {
  if (points.size() < 3) return;
  int32_t left = points[0].X, right = left, top = points[0].Y, bottom = top;
  for (const TCanvasPoint& p : points) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  struct Family {
    double dx, dy;  // the lines' direction
  };
  std::vector<Family> families;
  switch (style) {
    case TBrushStyle::Horizontal: families = {{1, 0}}; break;
    case TBrushStyle::Vertical: families = {{0, 1}}; break;
    case TBrushStyle::Cross: families = {{1, 0}, {0, 1}}; break;
    case TBrushStyle::BackwardDiagonal: families = {{1, 1}}; break;
    case TBrushStyle::ForwardDiagonal: families = {{1, -1}}; break;
    case TBrushStyle::DiagonalCross: families = {{1, 1}, {1, -1}}; break;
    default: return;
  }
  constexpr double kSpacing = 8;
  std::vector<double> cuts;
  for (const Family& f : families) {
    const double length = std::hypot(f.dx, f.dy);
    const double ux = f.dx / length, uy = f.dy / length;
    const double nx = -uy, ny = ux;  // the normal
    // The lines cross each axis every 8 dots, as a hatch pattern's do.
    const double spacing = kSpacing * std::max(std::fabs(nx), std::fabs(ny));
    // The normal offsets of the corners bound the family.
    double lo = 1e300, hi = -1e300;
    for (const double cx : {double(left), double(right)})
      for (const double cy : {double(top), double(bottom)}) {
        lo = std::min(lo, cx * nx + cy * ny);
        hi = std::max(hi, cx * nx + cy * ny);
      }
    // Lines on the bounds lie on the outline: only those strictly inside.
    double first = std::ceil(lo / spacing - 1e-9) * spacing;
    if (first <= lo + 1e-9) first += spacing;
    for (double d = first; d < hi - 1e-9; d += spacing) {
      const double ox = d * nx, oy = d * ny;
      cuts.clear();
      for (size_t i = 0; i < points.size(); ++i) {
        const TCanvasPoint& a = points[i];
        const TCanvasPoint& b = points[(i + 1) % points.size()];
        const double da = a.X * nx + a.Y * ny - d, db = b.X * nx + b.Y * ny - d;
        if ((da < 0) == (db < 0)) continue;
        const double k = da / (da - db);
        const double px = a.X + k * (b.X - a.X), py = a.Y + k * (b.Y - a.Y);
        cuts.push_back((px - ox) * ux + (py - oy) * uy);
      }
      std::sort(cuts.begin(), cuts.end());
      for (size_t i = 0; i + 1 < cuts.size(); i += 2)
        surface.DrawLine(static_cast<int32_t>(std::lround(ox + cuts[i] * ux)),
                         static_cast<int32_t>(std::lround(oy + cuts[i] * uy)),
                         static_cast<int32_t>(std::lround(ox + cuts[i + 1] * ux)),
                         static_cast<int32_t>(std::lround(oy + cuts[i + 1] * uy)), colour, 1);
    }
  }
}

// The rounded rectangle as a polygon: each corner a quarter of the corner
// ellipse in 8 steps.
std::vector<TCanvasPoint> RoundRectPoints(const TRect& rect, int32_t cornerWidth, int32_t cornerHeight) {
  const double rx = std::min(cornerWidth / 2.0, (rect.Right - rect.Left) / 2.0);
  const double ry = std::min(cornerHeight / 2.0, (rect.Bottom - rect.Top) / 2.0);
  if (rx <= 0 || ry <= 0)
    return {{rect.Left, rect.Top}, {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}};
  const double centres[4][2] = {{rect.Right - rx, rect.Top + ry},
                                {rect.Right - rx, rect.Bottom - ry},
                                {rect.Left + rx, rect.Bottom - ry},
                                {rect.Left + rx, rect.Top + ry}};
  std::vector<TCanvasPoint> points;
  constexpr double kPi = 3.14159265358979323846;
  for (int corner = 0; corner < 4; ++corner) {
    // From the top edge clockwise: angles -90 to 0, 0 to 90, ...
    for (int i = 0; i <= 8; ++i) {
      const double a = (corner - 1) * kPi / 2 + i * kPi / 16;
      points.push_back({static_cast<int32_t>(std::lround(centres[corner][0] + rx * std::cos(a))),
                        static_cast<int32_t>(std::lround(centres[corner][1] + ry * std::sin(a)))});
    }
  }
  return points;
}

}  // namespace

void PrintSurfaceCanvas::FillPolygon(const std::vector<TCanvasPoint>& points, TRgb colour) {
  surface_.FillPolygon(points, colour);
}

void PrintSurfaceCanvas::FillEllipse(const TRect& rect, TRgb colour) {
  surface_.FillPolygon(EllipsePoints(rect), colour);
}

// Solid fills are the surface's, hatches drawn line by line.
void PrintSurfaceCanvas::DrawPolygon(const std::vector<TCanvasPoint>& points, const TCanvasBrush& brush) {
  if (points.empty()) return;
  if (brush.Style == TBrushStyle::Solid)
    surface_.FillPolygon(points, brush.Colour);
  else
    HatchPolygon(surface_, points, brush.Style, brush.Colour);
  if (PenStyle() == TPenStyle::None) return;
  for (size_t i = 0; i < points.size(); ++i) {
    const TCanvasPoint& a = points[i];
    const TCanvasPoint& b = points[(i + 1) % points.size()];
    surface_.DrawStyledLine(a.X, a.Y, b.X, b.Y, PenColor(), PenWidth(), PenStyle());
  }
}

void PrintSurfaceCanvas::DrawEllipse(const TRect& rect, const TCanvasBrush& brush) {
  DrawPolygon(EllipsePoints(rect), brush);
}

void PrintSurfaceCanvas::DrawRoundRect(const TRect& rect, int32_t cornerWidth, int32_t cornerHeight,
                                       const TCanvasBrush& brush) {
  DrawPolygon(RoundRectPoints(rect, cornerWidth, cornerHeight), brush);
}

// The surface draws the picture where it can; else (no image support,
// bytes that are no PNG) the grey crossed placeholder shows where it was.
void PrintSurfaceCanvas::DrawPicture(const TRect& rect, const std::vector<uint8_t>& bytes) {
  if (surface_.DrawPicture(rect.Left, rect.Top, rect.Right, rect.Bottom, bytes)) return;
  surface_.FillRect(rect.Left, rect.Top, rect.Right, rect.Bottom, MakeRgb(0xE0, 0xE0, 0xE0));
  FrameRect(rect, MakeRgb(0x80, 0x80, 0x80));
  surface_.DrawLine(rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1, MakeRgb(0x80, 0x80, 0x80), 1);
  surface_.DrawLine(rect.Left, rect.Bottom - 1, rect.Right - 1, rect.Top, MakeRgb(0x80, 0x80, 0x80), 1);
}

TEntryPage MakePrintEntryPage(PrintSurfaceCanvas& canvas) {
  TEntryPage page;
  page.Target = &canvas;
  page.Printing = true;
  page.PrintPreview = OutputState.PrintState.PreviewMode;
  page.Scale = OutputState.PrinterDpi / 96.0;
  page.CharWidth = std::max(OutputState.PrintCharWidth, 1);
  page.LineHeight = std::max(OutputState.PrintLineHeight, 1);
  page.TopOffset = 0;
  page.LeftMargin = OutputState.PrintLeftMargin;
  page.ClientHeight = OutputState.PrintState.PageHeight;
  // The page's fonts are the job's printer fonts; the canvas fonts only
  // name them (distinct faces, heights and styles per kind).
  std::array<TCanvasFont, 7> fonts{};
  const std::string face = PrinterFontFace();
  const int32_t normalHeight = std::max(OutputState.PrintTextHeight, 2);
  for (int32_t k = 0; k <= 6; ++k) fonts[size_t(k)].Face = face;
  fonts[0].Height = normalHeight;
  fonts[kFontNormal].Height = normalHeight;
  fonts[kFontBold].Height = normalHeight;
  fonts[kFontBold].Bold = true;
  fonts[kFontItalic].Height = normalHeight;
  fonts[kFontItalic].Italic = true;
  fonts[kFontSmall].Height = normalHeight - 1;
  fonts[kFontSymbol].Face = "Symbol";
  fonts[kFontSymbol].Height = normalHeight;
  fonts[kFontSmallSymbol].Face = "Symbol";
  fonts[kFontSmallSymbol].Height = normalHeight - 1;
  page.Fonts = fonts;
  for (int32_t k = 1; k <= 6; ++k) canvas.MapFont(fonts[size_t(k)], ModelState.DisplayFonts[size_t(k)].Printer);
  canvas.MapFont(fonts[0], ModelState.DisplayFonts[1].Printer);
  canvas.SetFont(fonts[kFontNormal]);
  return page;
}

void DrawSolutionItem(TEntryPage& page, TSolutionItem& item, int32_t line, int32_t columnWidth) {
  if (!item.IsEntry) {
    WriteStr(page, item.Column, line, item.Text, item.Kind, 0);
    return;
  }
  Canvas& canvas = *page.Target;
  int32_t fore = 0, back = 0, hilite = 0, complexStyle = 0;
  UnpackFormatCode(item.Code, fore, back, hilite, complexStyle);
  const int32_t kind = hilite == kHiliteBold ? kTextBold : kTextNormal;
  TRect rect;
  rect.Left = ColumnX(page, item.Column) - 3;
  rect.Top = LineY(page, line) - static_cast<int32_t>(std::lround(2 * page.Scale));
  rect.Bottom = rect.Top + (page.Printing ? page.LineHeight - 2 : page.LineHeight);
  canvas.SetFont(page.Fonts[kind == kTextBold ? kFontBold : kFontNormal]);
  rect.Right = rect.Left + canvas.TextWidth(item.Text) + 6;
  if (back > 0 && page.ColorOutput) canvas.FillRect(rect, BackColorOfIndex(back));
  const int32_t column = DrawListingEntry(page, item, line, columnWidth, kind, fore, back);
  rect.Right = std::max(rect.Right, rect.Left + (column - item.Column) * page.CharWidth + 6);
  const int32_t penWidth = std::max(1, static_cast<int32_t>(std::lround(page.Scale)));
  if (hilite == kHiliteUnderline) {
    canvas.SetPen(kRgbBlack, penWidth);
    canvas.MoveTo(rect.Left, rect.Bottom - 2);
    canvas.LineTo(rect.Right, rect.Bottom - 2);
  } else if (hilite == kHiliteBox) {
    canvas.FrameRect(rect, kRgbBlack);
  }
}

void PrintSolution(int32_t tab) {
  if (!OutputState.PrintState.JobRunning || OutputState.PrintState.Canvas == nullptr || OutputState.PrintCharWidth <= 0)
    return;
  PrintSurface& surface = *OutputState.PrintState.Canvas;
  TSolutionState& state = SolutionState();
  const TSolutionState saved = state;
  if (state.TabsShown && tab >= 0 && size_t(tab) < state.Tabs.size()) state.SelectedTab = tab;
  state.Printing = true;
  state.SelectAllPaint = false;
  state.TopOffset = 0;
  PrintSurfaceCanvas canvas(surface);
  TEntryPage page = MakePrintEntryPage(canvas);
  page.ColorOutput = ModelState.Preferences.PrintInColor != 0 && !state.ShiftHeld;
  const TPageEntryMetrics metrics(page);
  const int32_t width =
      std::max(1, (OutputState.PrintState.PageWidth - OutputState.PrintLeftMargin - OutputState.PrintRightMargin) /
                      page.CharWidth);
  TSolutionListing listing = DisplaySolution(state, width, metrics);
  // The listing's line counter starts at -1, on the job's current line.
  int32_t listed = -1;
  for (TSolutionItem& item : listing.Items) {
    if (OutputState.PrintPageState >= kPageStateCancel) break;
    for (; listed < item.Line && OutputState.PrintPageState < kPageStateCancel; ++listed) PrintAdvanceLines(1);
    if (OutputState.PrintPageState >= kPageStateCancel) break;
    DrawSolutionItem(page, item, OutputState.PrintState.CurrentLine, listing.ColumnWidth);
  }
  for (; listed < listing.LastLine && OutputState.PrintPageState < kPageStateCancel; ++listed) PrintAdvanceLines(1);
  surface.SelectFont(ModelState.DisplayFonts[1].Printer);
  surface.SetTextColor(kRgbBlack);
  // The screen's own state is the window's: what printing changed of it
  // goes back (the selected tab too; the window shows what it showed).
  state.Tabs = saved.Tabs;
  state.SelectedTab = saved.SelectedTab;
  state.LastColumnCount = saved.LastColumnCount;
  state.TopOffset = saved.TopOffset;
  state.Printing = false;
}

}  // namespace voq
