#pragma once
// Hot areas of files older than 6.082 kept their child window's navigation
// buttons' places in the hot-area entry itself: the int16 at 39 and 41 are
// the go-down button's left and top, those at 43 and 45 the up-level
// button's. Later files carry them in a navigation-buttons entry of their
// own, which a reader keeps with the hot area's other entries.
#include "diagram/hot_area_record.h"

namespace voq {

// For a file being read before 6.082: when the hot area has no
// navigation-buttons entry of its own and its entry (area.Head) places a
// button, the places become the navigation entry's (captions as stored, or
// the defaults). Nothing changes otherwise; a left of 0 still means the
// default place.
void PlaceOlderNavigationButtons(THotAreaRecord& area);

}  // namespace voq
