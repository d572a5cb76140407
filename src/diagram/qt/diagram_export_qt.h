#pragma once
// The Qt half of a diagram window's pictures: the picture of a copied
// selection and of the whole window (an SVG document and a bitmap beside
// it on the clipboard), and the bitmap of a JPEG file, all drawn by the
// diagram's own drawing routines through the Qt canvas.
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <functional>

#include "diagram/diagram_clipboard.h"

class QPainter;

namespace voq {

// Draws onto painter, which covers width x height pixels of white.
using TDiagramPictureDrawer = std::function<void(QPainter&)>;
// A white RGB image of width x height drawn by draw; a null image when it
// cannot be made (no memory, a size of 0 or beyond the image limits).
QImage RenderDiagramBitmap(int32_t width, int32_t height, const TDiagramPictureDrawer& draw);
// An SVG document of width x height drawn by draw.
QByteArray RenderDiagramSvg(int32_t width, int32_t height, const TDiagramPictureDrawer& draw);

// The copied selection drawn moved by minus the bounds' left and top: its
// objects, then its items.
void DrawDiagramCopy(QPainter& painter, TDiagramClipCopy& copy, const TRect& bounds);
// The whole of window w as a picture: the background picture, the objects
// and, unless withoutItems, the items that are not pending, moved by minus
// the picture's origin when there is a background picture. size receives
// the picture's size: the content's extent (from the origin) + 20.
void DrawDiagramWindowPicture(QPainter& painter, int32_t w, bool withoutItems);
void DiagramWindowPictureSize(int32_t w, int32_t& width, int32_t& height);

// A selection's picture or the whole window put on the clipboard beside
// what it holds: the SVG document and the bitmap of width x height.
void PlaceDiagramPicture(int32_t width, int32_t height, const TDiagramPictureDrawer& draw);

}  // namespace voq
