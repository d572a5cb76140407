#pragma once
// The geometry of putting the shown plot on the clipboard, into a JPEG file
// and on paper, free of Qt. Every output draws a copy of the working copy
// (frame, text items, objects) mapped to the output, so the plot on screen
// is never touched and nothing needs restoring.
//
// The output mapping of a point, truncating toward zero:
//   x' = trunc((x - extent.Left) * scale) + L + L div 2
//   y' = trunc((y - extent.Top) * scale) + top
// with L the left margin (0 off paper) and top 5 for pictures, the plot's
// first line on a page.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/extended.h"
#include "output/palette.h"
#include "plots/plot_objects.h"
#include "plots/plot_records.h"

namespace voq {

// The drawing scale of a picture (the vector copy) and of a bitmap by the
// clipboard "Resolution" setting 0 to 4.
Extended PictureScaleOf(int16_t resolution);  // 1: 1, 2: 3, 4: 12, others 6
Extended BitmapScaleOf(int16_t resolution);   // 1: 1, 3: 6, 4: 12, others 3

// What a copy measures: from the origin, the frame with its top-right
// corner 25 pixels out, every text item's bottom-right corner and every object's
// second point; the top then 25 pixels higher still for the title room.
TRect MeasureCopyExtent(const TPlotAxesRecord& axes, const std::vector<std::unique_ptr<TPlotTextRecord>>& texts,
                        const TObjectList& objects);
// The size of a bitmap of the plot: round(scale) x (width + 50) by
// round(scale) x (height + 25).
void BitmapSizeOf(const TRect& extent, Extended scale, int32_t& width, int32_t& height);

struct TOutputMapping {
  TRect Extent;
  Extended Scale = 1;
  int32_t LeftMargin = 0;
  int32_t Top = 5;
  int32_t ShiftX = 0;  // added to every x (the page's centring)
  TCanvasPoint Map(int32_t x, int32_t y) const;
};

// A copy of the shown plot for one output: the axes block with the mapped
// frame, and mapped copies of the text items (right and bottom 999: they
// are measured again at the output's size, without a cached font) and of
// the objects, none of them selected.
struct TPlotExportScene {
  TPlotAxesRecord Axes;
  std::vector<std::unique_ptr<TPlotTextRecord>> TextItems;
  TObjectList Objects;
};
TPlotExportScene MakeExportScene(const TPlotAxesRecord& axes,
                                 const std::vector<std::unique_ptr<TPlotTextRecord>>& texts,
                                 const TObjectList& objects, const TOutputMapping& mapping);

// The plot's place on a printed page.
struct TPrintPlacement {
  Extended Scale = 1;
  int32_t Lines = 0;  // lines taken from the page (PrintAdvanceLines)
  TOutputMapping Mapping;
};
// extent: the frame widened by every text item's rectangle. The scale fits
// 95 % of the printable width (page width less the right margin and twice
// the left margin) and is at most 8/7 of the screen size at printerDpi;
// Lines = round(extent height x scale / line height + 2).
TPrintPlacement PlacePrintedPlot(const TRect& extent, int32_t pageWidth, int32_t leftMargin, int32_t rightMargin,
                                 int32_t printerDpi, int32_t lineHeight);
// Once the lines are taken (currentLine is the job's line after them): the
// plot's top, and the shift that centres the frame on the page.
void CentrePrintedPlot(TPrintPlacement& placement, const TPlotAxesRecord& axes, int32_t currentLine,
                       int32_t lineHeight, int32_t pageWidth, int32_t rightMargin);
// The extent a printed plot measures: the frame and every text item.
TRect MeasurePrintExtent(const TPlotAxesRecord& axes, const std::vector<std::unique_ptr<TPlotTextRecord>>& texts);

}  // namespace voq
