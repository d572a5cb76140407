/*
 * Carries plots out of the program, as clipboard blocks, bitmaps, SVG and JPEG files, and reads
 * blocks and pictures back from the clipboard. Bitmap and SVG export share DrawExportScene, which
 * draws the scene on whatever painter it is given and borrows the global PlotsState.PlotDrawScale
 * while it does so. WriteJpegFile takes a finished image and passes its pixels to libjpeg, whose
 * errors come back by longjmp instead of a return value.
 */
#include "plots/qt/plot_export_qt.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

#include "core/file_replace.h"
#include "model/document_settings.h"
#include "model/model_state.h"
#include "plots/plot_text.h"
#include "plots/plots_state.h"
#include "qtbase/qt_canvas.h"

namespace voq {

// Writing and reading both take the name from here, so they must agree. A format without a name of
// its own gets its number: 15 gives application/x-voq-format-15.
QString PlotBlockMimeType(uint32_t format) {
  switch (format) {
    case kPlotObjectsFormat: return QStringLiteral("application/x-voq-graphic-objects");
    case kDiagramItemsFormat: return QStringLiteral("application/x-voq-diagram-items");
    case kPlotTextFormat: return QStringLiteral("application/x-voq-plot-text");
    default: return QStringLiteral("application/x-voq-format-%1").arg(format);
  }
}

// ---------------------------------------------------------------- the clipboard

void QtPlotClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

void QtPlotClipboard::SetBlock(uint32_t format, const std::vector<uint8_t>& bytes) {
  // A block joins what the clipboard holds: its formats are copied into
  // the new content, since the system clipboard takes whole contents only.
  auto* data = new QMimeData;
  if (const QMimeData* old = QGuiApplication::clipboard()->mimeData())
    for (const QString& type : old->formats()) data->setData(type, old->data(type));
  // A bitmap is held as an image, not as bytes of a format: it is carried
  // over as such, or the block would replace the picture beside it.
  if (const QMimeData* old = QGuiApplication::clipboard()->mimeData(); old != nullptr && old->hasImage())
    data->setImageData(old->imageData());
  // Set after the old formats are copied, so a new block replaces an older one of the same format.
  // The clipboard then takes ownership of data, and the old content must not be used after that.
  data->setData(PlotBlockMimeType(format),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  QGuiApplication::clipboard()->setMimeData(data);
}

// Returns false and leaves bytes untouched when the format is absent; otherwise the old contents
// of bytes are replaced.
bool QtPlotClipboard::GetBlock(uint32_t format, std::vector<uint8_t>& bytes) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const QString type = PlotBlockMimeType(format);
  if (data == nullptr || !data->hasFormat(type)) return false;
  const QByteArray block = data->data(type);
  bytes.assign(block.begin(), block.end());
  return true;
}

// Any image the clipboard can supply is encoded again as PNG, whatever its source format. The
// outputs are set only after the encoding succeeded, with the size in pixels.
bool QtPlotClipboard::GetPicture(std::vector<uint8_t>& png, int32_t& width, int32_t& height) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasImage()) return false;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return false;
  png.assign(bytes.begin(), bytes.end());
  width = image.width();
  height = image.height();
  return true;
}

// ---------------------------------------------------------------- drawing

void DrawExportScene(QPainter& painter, TPlotExportScene& scene, Extended scale, bool bitmap,
                     const TExportCurvePainter& curves) {
  // The scale is global state that the screen drawing also uses, so it is saved here and put back
  // at the end. A return added in between would leave the screen with the export scale.
  const Extended screenScale = PlotsState.PlotDrawScale;
  PlotsState.PlotDrawScale = scale;
  {
    QtCanvas canvas(painter);
    TPlotPainter plot(canvas, scene.Axes, static_cast<double>(scale));
    plot.CurvePainter = curves;
    plot.DrawingExternal = !bitmap;
    plot.DrawingBitmap = bitmap;
    plot.ColourRule.CopyingPlot = true;
    plot.ColourRule.CopyInColor = ModelState.Preferences.PlotCopyInColor != 0;
    plot.DisplayPlot();
    // Without a curve only DisplayPlot runs; objects and texts are left out.
    if (scene.Axes.FirstCurve != nullptr) {
      DrawObjects(plot, scene.Objects);
      TPlotTextContext context = CurrentPlotTextContext();
      context.FrameText = nullptr;  // no selection frames on a copy
      context.TabHeight = 0;
      DrawText(plot, context, scene.TextItems);
    }
  }
  PlotsState.PlotDrawScale = screenScale;
}

// Returns a null image when the size is refused or memory runs out. The product is taken in 64
// bits, as 70000 by 70000 would overflow 32. The limit of 2^28 pixels still admits 16384 by 16384,
// which takes 1 GiB at 4 bytes a pixel.
QImage RenderPlotBitmap(TPlotExportScene& scene, Extended scale, int32_t width, int32_t height,
                        const TExportCurvePainter& curves) {
  // Far beyond any screen or printer: refused before it is tried.
  if (width <= 0 || height <= 0 || int64_t(width) * height > int64_t(1) << 28) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  // A new QImage holds undefined pixels, so the background must be filled first.
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawExportScene(painter, scene, scale, true, curves);
  return image;
}

QByteArray RenderSvgPicture(int32_t width, int32_t height, const QString& title, const QString& description,
                            const std::function<void(QPainter&)>& draw) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setTitle(title);
  svg.setDescription(description);
  {
    // The generator completes the document when the painter ends, so the inner block must close
    // before bytes is returned.
    QPainter painter(&svg);
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    draw(painter);
  }
  return bytes;
}

QByteArray RenderPlotSvg(TPlotExportScene& scene, Extended scale, int32_t width, int32_t height,
                         const QString& title, const TExportCurvePainter& curves) {
  return RenderSvgPicture(width, height, QStringLiteral("VOQ"), title, [&](QPainter& painter) {
    DrawExportScene(painter, scene, scale, false, curves);
  });
}

// ---------------------------------------------------------------- JPEG

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the writer.
struct TJpegError {
  // Must stay the first member: JpegErrorExit casts the pointer libjpeg holds to this manager back
  // to the whole struct.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1); }

// Kept free of C++ objects with destructors: a longjmp may leave it.
bool CompressJpeg(std::FILE* file, const uint8_t* pixels, int width, int height, int stride, int components,
                  int quality) {
  jpeg_compress_struct c;
  TJpegError error;
  c.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegErrorExit;
  // The first pass returns 0 and goes on. A libjpeg error in the calls below returns here a second
  // time with 1, and the compressor is released.
  if (setjmp(error.Jump) != 0) {
    jpeg_destroy_compress(&c);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, file);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so it is set before them, and the quality after them,
  // or they would overwrite it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // Rows are found by the stride, not by width times components, because QImage pads each row to
    // 4 bytes: 5 RGB pixels take 15 bytes but the next row starts at 16. Each write advances
    // next_scanline, which ends the loop.
    JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<size_t>(c.next_scanline) * size_t(stride));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return true;
}

}  // namespace

bool WriteJpegFile(const QImage& image, const std::string& path, int32_t quality, bool grey) {
  if (image.isNull()) return false;
  // The format must match the component count passed below: one byte a pixel for grey, three for
  // RGB.
  const QImage pixels = image.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  // Compressed in memory first, then put in place whole: a full disk keeps
  // the picture written before.
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file = ::open_memstream(&buffer, &size);
  if (file == nullptr) return false;
  const bool written = CompressJpeg(file, pixels.constBits(), pixels.width(), pixels.height(),
                                    static_cast<int>(pixels.bytesPerLine()), grey ? 1 : 3,
                                    std::clamp<int32_t>(quality, 1, 100));
  // buffer and size are valid only after the stream is flushed or closed, so the close comes
  // before they are read, and it is done even if the compression failed. The chain below then
  // replaces the file only when both steps succeeded.
  const bool closed = std::fclose(file) == 0;
  const bool saved = written && closed && ReplaceFileBytes(path, std::string_view(buffer, size)) == 0;
  // The memory of open_memstream belongs to the caller and is released on success and failure
  // alike, after the last use of the view on it.
  std::free(buffer);
  return saved;
}

}  // namespace voq
