#pragma once
// What follows the plot frame when it is moved or resized, free of Qt: the
// text items and graphic objects keep their relative place in the frame, and
// on a resize the axis label and text font sizes, line arrow sizes and
// curve symbol sizes grow or shrink with the frame's area. Also the frame
// outline's steps while the mouse moves or resizes the frame.
//
// All work on the working copy of the shown plot (plots/plot_working_copy.h);
// coordinates are document coordinates.
#include <cstdint>

#include "output/palette.h"
#include "plots/plot_working_copy.h"

namespace voq {

// The smallest width and height a mouse resize leaves the frame: half an
// inch at 96 dpi, the smallest frame the Modify Plot dialog accepts. It
// also keeps every later mapping's divisions away from zero.
inline constexpr int32_t kSmallestFrameSide = 48;
// The frame outline's left edge stops here while the frame is moved, and
// its top edge this far below the tab strip.
inline constexpr int32_t kSmallestFrameLeft = 50;
inline constexpr int32_t kFrameTopBelowTabs = 15;

// Shifts the frame (Axes.FrameRect and the four frame edges), every text
// item and every object of the shown plot by (dx, dy). A text edge that
// still reads "not measured" (999) keeps the mark.
void MovePlot(TPlotWorkingCopy& w, int32_t dx, int32_t dy);

// Carries the text items from the old frame into the frame now in
// Axes.FrameRect (left L, top T, right R, bottom B). With f the area factor
// sqrt((R - L)(B - T) / ((FrameRightAtDown - L)(FrameBottomAtDown - T))),
// 1 when either area is not positive: unless keepSizes (Ctrl held), the
// four axis label sizes and every item's TextSize become nearest(size f)
// and the item's cached font is dropped. Every item keeps its size on the
// page and moves by the rounded change of its left edge
// L + (left - L)(R - L)/(old.Right - L) and of its top edge likewise; its
// right and bottom become 999 (measured again when drawn). A zero divisor
// (the old right edge on the new left, or the old bottom on the new top)
// leaves that coordinate where it is.
void MapPlotText(TPlotWorkingCopy& w, const TRect& oldFrame, bool keepSizes);

// Carries the objects (kinds 0 to 3) from the old frame into the new one:
// each x becomes nearest(L + (x - L)(R - L)/(old.Right - L)), each y
// likewise; a line's arrow size is multiplied by
// sqrt(|(R - L)(B - T)| / |oldW oldH|) of the old frame's width and height,
// rounded and kept within 1 to 10. A zero divisor leaves that part as it is.
void MapObjects(TPlotWorkingCopy& w, const TRect& oldFrame);

// Every curve's symbol size becomes nearest(size f) with
// f = sqrt((R - L)/(oldW) (B - T)/(oldH)), then at least 4 and at most 18
// (the limits apply even when f cannot be formed: f is then 1).
void ScaleSymbolSizes(TPlotWorkingCopy& w, const TRect& oldFrame);

// One step of the frame outline while the frame is moved by (dx, dy): the
// left edge stops at kSmallestFrameLeft and the top at tabHeight +
// kFrameTopBelowTabs (an outline already beyond a stop is not pushed back).
TRect MoveFrameOutline(const TRect& outline, int32_t dx, int32_t dy, int32_t tabHeight);

// One step of the frame outline while it is resized to the pointer (px,
// py): right and bottom take the pointer; with Shift the bottom keeps the
// outline's proportions, top + nearest((px - left)(bottom - top)/(right -
// left)), unless the outline has no width, when the pointer's y stays.
// Then the outline is kept kSmallestFrameSide wide and high.
TRect ResizeFrameOutline(const TRect& outline, int32_t px, int32_t py, bool shift);

// nearest(v): v rounded to the nearest integer, ties to even.
int32_t NearestInt(double v);

}  // namespace voq
