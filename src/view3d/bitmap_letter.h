#pragma once
// A letter of the axes, the type alone: the scene makes the letters once
// and the 3-D view's state keeps them for every render.
#include <cstdint>
#include <vector>

namespace voq {

// A letter of the axes, drawn with glBitmap.
struct TGLBitmapLetter {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bits;
  // The 3-D view's record compares its kept letters with a fresh record's.
  bool operator==(const TGLBitmapLetter&) const = default;
};

}  // namespace voq
