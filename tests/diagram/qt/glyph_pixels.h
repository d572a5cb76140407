#pragma once
// Counting the pixels of strong colour in a grabbed picture: the diagram
// buttons' faces and captions are grey, white and black, so these come
// from a glyph.
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>

namespace voq::testing {

inline int ColouredPixels(const QImage& image, const QRect& r) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int hi = std::max({c.red(), c.green(), c.blue()});
      const int lo = std::min({c.red(), c.green(), c.blue()});
      if (hi - lo > 80) ++n;
    }
  return n;
}

}  // namespace voq::testing
