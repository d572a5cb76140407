// Reading back the pictures a window writes: a JPEG file through libjpeg,
// and the ink of an area of an image.
#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace voq::testing {

// What libjpeg reads back from a file: size and channels, and the samples
// row by row. A file that cannot be opened gives 0 x 0.
struct TJpegRead {
  int Width = 0, Height = 0, Components = 0;
  std::vector<uint8_t> Samples;
};

inline TJpegRead ReadJpegFile(const std::string& path) {
  TJpegRead out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  jpeg_decompress_struct d;
  jpeg_error_mgr e;
  d.err = jpeg_std_error(&e);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  out.Width = int(d.output_width);
  out.Height = int(d.output_height);
  out.Components = d.output_components;
  out.Samples.resize(size_t(out.Width) * size_t(out.Height) * size_t(out.Components));
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = out.Samples.data() + size_t(d.output_scanline) * size_t(out.Width) * size_t(out.Components);
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return out;
}

// The pixels of area (clipped to the image) darker than lightness.
inline int PixelsDarkerThan(const QImage& image, const QRect& area, int lightness) {
  int dark = 0;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      dark += image.pixelColor(x, y).lightness() < lightness ? 1 : 0;
  return dark;
}

}  // namespace voq::testing
