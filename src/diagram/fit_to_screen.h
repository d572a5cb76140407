#pragma once
// Fit to screen: one diagram window's whole content scaled so that it fills
// the client area.
#include <cstdint>

#include "output/palette.h"

namespace voq {

// Scales the content of window w (0 the main diagram, n the child window of
// hot area n) whose drawn content covers extent, so that it fills a client
// area of clientWidth x clientHeight pixels with 15 pixels to spare:
//   s = min((clientWidth - 15) / extent width, (clientHeight - 15) / extent height)
// Every coordinate c becomes nearest(c * s) (ties to even) minus the
// scaled extent's left or top, so the content starts at the client's
// corner; sizes become nearest(size * s). Item fonts stay at least 6
// points, arrow sizes within 1..10. With ctrl held only the background
// picture is scaled. Nothing happens, and 0 is returned, for an extent
// without width or height or a client area with no room; otherwise s.
// New item sizes are measured at the next drawing (Right, Bottom 9999).
double FitToScreen(int32_t w, const TRect& extent, int32_t clientWidth, int32_t clientHeight, bool ctrl);

}  // namespace voq
