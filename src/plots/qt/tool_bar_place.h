// Where a window's floating tool bar goes when it is shown: inside the
// client area, shared by the Plot and Diagram windows.
#pragma once

#include <QPoint>
#include <algorithm>

namespace voq {

// The panel's right edge pulled back to the client width and its bottom to
// the client height, then its left and top kept at 0 or more (a panel
// larger than the client area keeps its top-left corner in view).
inline QPoint KeepToolBarInside(QPoint at, int width, int height, int clientWidth, int clientHeight) {
  const int left = std::max(0, std::min(at.x(), clientWidth - width));
  const int top = std::max(0, std::min(at.y(), clientHeight - height));
  return {left, top};
}

}  // namespace voq
