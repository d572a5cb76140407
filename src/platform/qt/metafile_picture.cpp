#include "platform/qt/metafile_picture.h"

#include <QPainter>
#include <QRect>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "platform/qt/qt_platform_state.h"

extern "C" {
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
}

namespace voq {

namespace {

// The metafile headers' little-endian fields, read with the toolkit's own
// byte-order helper (this layer sits below core's byte helpers).
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) { return qFromLittleEndian<quint32>(b.data() + at); }
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return qFromLittleEndian<quint16>(b.data() + at); }

// A picture larger than this is no picture a document keeps.
constexpr size_t kLargestMetafile = size_t(64) << 20;

QByteArray EnhancedToSvg(const std::vector<uint8_t>& bytes) {
  std::vector<char> contents(bytes.begin(), bytes.end());
  char nameSpace[] = "";
  generatorOptions options{};
  options.nameSpace = nameSpace;
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;
  char* out = nullptr;
  size_t length = 0;
  const int ok = emf2svg(contents.data(), contents.size(), &out, &length, &options);
  QByteArray svg;
  if (ok != 0 && out != nullptr && length > 0) svg = QByteArray(out, static_cast<qsizetype>(length));
  std::free(out);
  return svg;
}

// A Windows metafile, with or without its placeable header, through the
// SVG device of libwmf; its reports stay quiet (a damaged picture draws the
// placeholder, it does not talk on stderr).
QByteArray WindowsToSvg(const std::vector<uint8_t>& bytes) {
  wmfAPI_Options options;
  std::memset(&options, 0, sizeof options);
  options.function = wmf_svg_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  wmfAPI* api = nullptr;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None || api == nullptr) {
    if (api != nullptr) wmf_api_destroy(api);
    return {};
  }
  std::vector<unsigned char> data(bytes.begin(), bytes.end());
  QByteArray svg;
  wmfD_Rect bbox{};
  if (wmf_mem_open(api, data.data(), static_cast<long>(data.size())) == wmf_E_None &&
      wmf_scan(api, 0, &bbox) == wmf_E_None) {
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    device->Description = nullptr;
    device->bbox = bbox;
    device->flags |= WMF_SVG_INLINE_IMAGES;
    unsigned int width = 0, height = 0;
    if (wmf_display_size(api, &width, &height, 96, 96) != wmf_E_None || width == 0 || height == 0) {
      width = static_cast<unsigned int>(std::max(1.0f, bbox.BR.x - bbox.TL.x));
      height = static_cast<unsigned int>(std::max(1.0f, bbox.BR.y - bbox.TL.y));
    }
    device->width = width;
    device->height = height;
    const bool played = device->out != nullptr && wmf_play(api, 0, &bbox) == wmf_E_None;
    if (device->out != nullptr) {
      char* text = nullptr;
      unsigned long length = 0;
      wmf_stream_destroy(api, device->out, &text, &length);
      device->out = nullptr;
      if (played && text != nullptr && length > 0) svg = QByteArray(text, static_cast<qsizetype>(length));
    }
  }
  wmf_api_destroy(api);
  return svg;
}

// The records' sizes walk the bytes exactly, to the end-of-file record:
// the players trust them, so a damaged picture is refused before it is
// played.
bool RecordsWellFormed(const std::vector<uint8_t>& bytes, TMetafileKind kind) {
  if (kind == TMetafileKind::Enhanced) {
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
      const uint32_t type = Get32(bytes, at), size = Get32(bytes, at + 4);
      if (size < 8 || size % 4 != 0 || size > bytes.size() - at) return false;
      at += size;
      if (type == 14) return true;  // EMR_EOF
    }
    return false;
  }
  size_t at = kind == TMetafileKind::Placeable ? 22 : 0;
  if (at + 18 > bytes.size()) return false;
  at += 18;  // the metafile header
  while (at + 6 <= bytes.size()) {
    const uint64_t size = uint64_t(Get32(bytes, at)) * 2;
    const uint16_t function = Get16(bytes, at + 4);
    if (size < 6 || size > bytes.size() - at) return false;
    at += size_t(size);
    if (function == 0) return true;  // META_EOF
  }
  return false;
}

}  // namespace

TMetafileKind MetafileKindOf(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 88 && Get32(bytes, 0) == 1 && Get32(bytes, 40) == 0x464D4520u) return TMetafileKind::Enhanced;
  if (bytes.size() >= 22 + 18 && Get32(bytes, 0) == 0x9AC6CDD7u) return TMetafileKind::Placeable;
  // A plain metafile: type 1 (memory) or 2 (disk), a header of 9 words,
  // version 1.0 or 3.0.
  if (bytes.size() >= 18 && (Get16(bytes, 0) == 1 || Get16(bytes, 0) == 2) && Get16(bytes, 2) == 9 &&
      (Get16(bytes, 4) == 0x0300 || Get16(bytes, 4) == 0x0100))
    return TMetafileKind::Plain;
  return TMetafileKind::None;
}

QByteArray MetafileToSvg(const std::vector<uint8_t>& bytes) {
  const TMetafileKind kind = MetafileKindOf(bytes);
  if (kind == TMetafileKind::None || bytes.size() > kLargestMetafile) return {};
  // The last few pictures played: windows repaint often, and a diagram
  // holds only a handful of pictures.
  std::deque<TKeptMetafile>& kept = QtPlatformState.KeptMetafiles;
  for (const TKeptMetafile& k : kept)
    if (k.Bytes == bytes) return k.Svg;
  QByteArray svg;
  if (RecordsWellFormed(bytes, kind))
    svg = kind == TMetafileKind::Enhanced ? EnhancedToSvg(bytes) : WindowsToSvg(bytes);
  kept.push_front(TKeptMetafile{bytes, svg});
  if (kept.size() > 8) kept.pop_back();
  return svg;
}

bool DrawMetafile(QPainter& painter, const QRect& rect, const std::vector<uint8_t>& bytes) {
  if (rect.width() <= 0 || rect.height() <= 0) return false;
  const QByteArray svg = MetafileToSvg(bytes);
  if (svg.isEmpty()) return false;
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return false;
  renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
  painter.save();
  renderer.render(&painter, QRectF(rect));
  painter.restore();
  return true;
}

}  // namespace voq
