#pragma once
// The Qt half of the plot's clipboard and picture outputs: the system
// clipboard under the program's block formats (custom MIME types carrying
// the same bytes), the plot drawn into an image or an SVG picture, and JPEG
// files written through libjpeg.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <string>

#include "plots/plot_clipboard.h"
#include "plots/plot_drawing.h"
#include "plots/plot_export.h"

namespace voq {

// The MIME type of a block format (768, 769, 770).
QString PlotBlockMimeType(uint32_t format);
// The SVG picture of a whole-plot copy.
inline const QString kPlotSvgMimeType = QStringLiteral("image/svg+xml");

// PlotClipboard over QGuiApplication's clipboard.
class QtPlotClipboard : public PlotClipboard {
 public:
  void Clear() override;
  void SetBlock(uint32_t format, const std::vector<uint8_t>& bytes) override;
  bool GetBlock(uint32_t format, std::vector<uint8_t>& bytes) override;
  bool GetPicture(std::vector<uint8_t>& png, int32_t& width, int32_t& height) override;
};

using TExportCurvePainter = std::function<void(TPlotPainter&, const TPlotLineRecord&)>;

// Draws the scene (plot, objects over it, text items over both) at scale.
// bitmap: drawn into a bitmap (the painters' DrawingBitmap), else drawn
// externally into a picture. PlotDrawScale is scale while it draws.
void DrawExportScene(QPainter& painter, TPlotExportScene& scene, Extended scale, bool bitmap,
                     const TExportCurvePainter& curves);
// The scene in an RGB image of width x height on white; a null image when
// the image cannot be made.
QImage RenderPlotBitmap(TPlotExportScene& scene, Extended scale, int32_t width, int32_t height,
                        const TExportCurvePainter& curves);
// The scene as an SVG document of width x height with its title and
// description.
// An SVG picture of width x height on white, drawn by draw, with its title
// and description.
QByteArray RenderSvgPicture(int32_t width, int32_t height, const QString& title, const QString& description,
                            const std::function<void(QPainter&)>& draw);
QByteArray RenderPlotSvg(TPlotExportScene& scene, Extended scale, int32_t width, int32_t height,
                         const QString& title, const TExportCurvePainter& curves);
// Writes image as a baseline JPEG of quality 1..100, one grey channel when
// grey; false when the file cannot be written (nothing is left behind).
bool WriteJpegFile(const QImage& image, const std::string& path, int32_t quality, bool grey);

}  // namespace voq
