#pragma once
// Counting lines of text in a picture of a window: a line is a band of
// rows holding dark pixels, with blank rows above and below it. A page of
// one-line statements shows one band for each statement it drew.
#include <QImage>
#include <QRect>

namespace voq::testing {

// Bands of rows within area that hold a pixel darker than mid-grey.
inline int InkBands(const QImage& picture, const QRect& area) {
  const QRect inside = area.intersected(picture.rect());
  int bands = 0;
  bool inBand = false;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    bool ink = false;
    for (int x = inside.left(); x <= inside.right() && !ink; ++x) ink = qGray(picture.pixel(x, y)) < 128;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

inline int InkBands(const QImage& picture) { return InkBands(picture, picture.rect()); }

}  // namespace voq::testing
