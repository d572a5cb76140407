#pragma once
// A distributable model that asks for it has its diagram fitted to the
// screen when it opens: the request is made when the model is read and
// taken by the first paint of the maximised, active Diagram window that has
// content to scale.
#include "output/palette.h"

namespace voq {

// Asked by a Diagram window's paint: true (and the request cleared) when a
// fit is pending, the program is distributable, the window is maximised and
// active and its drawn content has a width and a height.
bool TakeDistributableFit(bool maximized, bool active, const TRect& extent);

}  // namespace voq
