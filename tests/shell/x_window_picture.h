#pragma once
// What an X server shows of a window, read back with xwd: the picture a
// person at that display sees, which for a program's window is its
// backing store as last flushed, not a fresh paint.
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdint>
#include <string>

namespace voq::testing {

// An xwd dump (X Window Dump, version 7: a big-endian header of 25 32-bit
// fields, the window's name, ncolors colour entries of 12 bytes, then the
// rows) as a picture; a null picture for a dump of another form. Only the
// true-colour dumps of a 24- or 32-bit display are read.
inline QImage ImageFromXwd(const QByteArray& dump) {
  const auto* data = reinterpret_cast<const unsigned char*>(dump.constData());
  const size_t size = size_t(dump.size());
  if (size < 100) return QImage();
  auto field = [data](size_t k) {
    const unsigned char* p = data + 4 * k;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  const uint32_t headerSize = field(0), version = field(1), width = field(4), height = field(5);
  const uint32_t byteOrder = field(7), bitsPerPixel = field(11), stride = field(12);
  const uint32_t masks[3] = {field(14), field(15), field(16)};
  const uint32_t colours = field(19);
  if (version != 7 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 20000 ||
      height > 20000)
    return QImage();
  const size_t start = size_t(headerSize) + 12 * size_t(colours);
  if (start > size || size - start < size_t(stride) * height || stride < width * (bitsPerPixel / 8))
    return QImage();
  auto shift = [](uint32_t mask) {
    int s = 0;
    while (mask != 0 && (mask & 1u) == 0) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int shifts[3] = {shift(masks[0]), shift(masks[1]), shift(masks[2])};
  const size_t step = bitsPerPixel / 8;
  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (uint32_t y = 0; y < height; ++y) {
    const unsigned char* row = data + start + size_t(y) * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * step;
      uint32_t v = 0;
      for (size_t b = 0; b < step; ++b) v |= uint32_t(p[byteOrder == 0 ? b : step - 1 - b]) << (8 * b);
      int c[3];
      for (int k = 0; k < 3; ++k) c[k] = int((v & masks[k]) >> shifts[k]) & 0xFF;
      image.setPixel(int(x), int(y), qRgb(c[0], c[1], c[2]));
    }
  }
  return image;
}

// The window (an X window id, as xdotool names it) on display as its
// server shows it now; a null picture when xwd failed.
inline QImage XWindowPicture(const std::string& display, const std::string& window) {
  QProcess xwd;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", QString::fromStdString(display));
  xwd.setProcessEnvironment(env);
  xwd.start("xwd", {"-silent", "-id", QString::fromStdString(window)});
  if (!xwd.waitForFinished(10000) || xwd.exitStatus() != QProcess::NormalExit || xwd.exitCode() != 0) {
    xwd.kill();
    xwd.waitForFinished(1000);
    return QImage();
  }
  return ImageFromXwd(xwd.readAllStandardOutput());
}

}  // namespace voq::testing
