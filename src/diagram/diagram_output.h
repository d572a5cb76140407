#pragma once
// A diagram window drawn off the screen, free of Qt: printed on the running
// print job, fitted to the page and centred, and drawn into a bitmap three
// times the screen's size for JPEG files. Both draw on the shared canvas
// with every position mapped and restored afterwards, so the screen's
// layout is never changed.
#include <cstdint>
#include <string>
#include <vector>

#include "diagram/diagram_model.h"
#include "output/canvas.h"

namespace voq {

// A visible button of the printed window as the window shows it: its
// rectangle (the view's pixels), caption, caption font and glyph (PNG and
// its size in pixels; empty for none).
struct TDiagramPrintedButton {
  TRect Bounds{0, 0, 0, 0};
  std::string Caption;
  int32_t FontSize = 8;    // points
  int16_t FontStyle = 0;   // 1 bold, 2 italic, 4 underline
  std::vector<uint8_t> GlyphPng;
  int32_t GlyphWidth = 0;
  int32_t GlyphHeight = 0;
};

// The fill of a printed button: silver.
inline constexpr TRgb kPrintedButtonFill = 0xC0C0C0;

// The rectangle the window's content covers: the background picture's
// rectangle (empty at its origin when there is none) grown by every item of
// window w that is not pending and by every object of w. Items never drawn
// (right or bottom still 9999) are measured on canvas first.
TRect MeasureDiagramExtent(Canvas& canvas, int32_t w);

// Where a printed diagram goes. scale: printer dots per screen pixel,
// reduced so that the extent fits between the margins and into the page
// height less 1.2 inches; x0: the background picture's left edge on the
// page (the extent centred); y0: the top of the print line.
struct TDiagramPrintPlacement {
  double Scale = 1;
  int32_t X0 = 0;
  int32_t Y0 = 0;
  int32_t PictureLeft = 0;
  int32_t ExtentTop = 0;
  // The printed height in dots.
  int32_t ScaledHeight = 0;
  int32_t MapX(int32_t x) const;
  int32_t MapY(int32_t y) const;
};
TDiagramPrintPlacement PlaceDiagramOnPage(const TRect& extent, int32_t pictureLeft, int32_t dpi, int32_t pageWidth,
                                          int32_t pageHeight, int32_t leftMargin, int32_t rightMargin, int32_t y0);

// The lines the printed diagram takes after it: n = its height div the
// line height; a new page when n + 3 exceed the page's lines less 8,
// otherwise n + 3 lines.
void AdvancePastDiagram(int32_t scaledHeight, int32_t lineHeight);

// Prints window w at the running job's current line through canvas (the
// job's surface): one line advanced, the content and buttons drawn fitted
// and centred, the lines it takes advanced. Printing is set while it draws
// and stays set.
void PrintDiagramWindow(Canvas& canvas, int32_t w, const std::vector<TDiagramPrintedButton>& buttons);

// The bitmap of a JPEG file of a window whose content covers extent: three
// times (width + 50) by three times (height + 25).
inline constexpr int32_t kDiagramJpegScale = 3;
// Where the extent's corner goes, in screen pixels before the scale.
inline constexpr int32_t kDiagramJpegMarginX = 25;
inline constexpr int32_t kDiagramJpegMarginY = 12;
void DiagramJpegSize(const TRect& extent, int32_t& width, int32_t& height);
// Draws window w's objects and items at three times their size, the
// extent's left and top at three times the margins above, on canvas (a white bitmap
// of DiagramJpegSize).
void DrawDiagramJpeg(Canvas& canvas, int32_t w, const TRect& extent);

}  // namespace voq
