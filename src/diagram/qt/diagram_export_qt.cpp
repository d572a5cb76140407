/*
 * Draws a copied selection or a whole diagram window into a bitmap or an SVG document and puts
 * both on the clipboard. A picture is described by a drawer callback, so the same drawing code
 * serves both formats; the size comes from the caller, for a window from DiagramWindowPictureSize.
 * The drawers work on the live items through a Qt canvas: they move an item's bounds for the
 * drawing and put them back afterwards. A right or bottom of 9999 or more marks an item that has
 * not been measured, and the shifting and the sizing both respect that mark.
 */
#include "diagram/qt/diagram_export_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <new>

#include "diagram/diagram_drawing.h"
#include "diagram/diagram_state.h"
#include "plots/qt/plot_export_qt.h"
#include "qtbase/qt_canvas.h"

namespace voq {

namespace {

// The largest picture side this program makes; a diagram cannot be larger
// than the int16 coordinates of its records times the JPEG scale.
constexpr int32_t kMaxPictureSide = 32767 * 3;

// A right or bottom side of 9999 or more is a mark, not a place, so it stays as it is. Shifted by
// -50 it would become 9949 and pass for a measured side.
void ShiftItem(TDiagramItemRecord& item, int32_t dx, int32_t dy) {
  item.Bounds.Left = int16_t(item.Bounds.Left + dx);
  item.Bounds.Top = int16_t(item.Bounds.Top + dy);
  if (item.Bounds.Right < 9999) item.Bounds.Right = int16_t(item.Bounds.Right + dx);
  if (item.Bounds.Bottom < 9999) item.Bounds.Bottom = int16_t(item.Bounds.Bottom + dy);
}

void ShiftObject(TGraphicObjectRecord& o, int32_t dx, int32_t dy) {
  o.ObjectRect.Left = int16_t(o.ObjectRect.Left + dx);
  o.ObjectRect.Right = int16_t(o.ObjectRect.Right + dx);
  o.ObjectRect.Top = int16_t(o.ObjectRect.Top + dy);
  o.ObjectRect.Bottom = int16_t(o.ObjectRect.Bottom + dy);
}

}  // namespace

QImage RenderDiagramBitmap(int32_t width, int32_t height, const TDiagramPictureDrawer& draw) {
  // The size is checked before anything is allocated; the limit works out at 98301 pixels a side.
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return QImage();
  QImage image;
  try {
    image = QImage(width, height, QImage::Format_RGB32);
  } catch (const std::bad_alloc&) {
    return QImage();
  }
  // Qt reports most failures to allocate by a null image and not by an exception, so both ways are
  // caught before a painter is opened on it.
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  draw(painter);
  return image;
}

QByteArray RenderDiagramSvg(int32_t width, int32_t height, const TDiagramPictureDrawer& draw) {
  return RenderSvgPicture(width, height, QStringLiteral("Diagram"), QString(), draw);
}

// The objects are moved as copies, one per turn of the loop. The items are the copy's own records,
// moved in place and moved back after drawing, so the same copy can be drawn again for the second
// format.
void DrawDiagramCopy(QPainter& painter, TDiagramClipCopy& copy, const TRect& bounds) {
  QtCanvas canvas(painter);
  TDiagramDrawContext c(canvas);
  c.recording = true;
  for (TGraphicObjectRecord o : copy.Objects) {
    ShiftObject(o, -bounds.Left, -bounds.Top);
    // The copy's picture is drawn where it lies, background or not.
    if (DiagramState.MainDiagram.BackgroundPicture != nullptr)
      ShiftObject(o, DiagramState.MainDiagram.PictureOriginX, DiagramState.MainDiagram.PictureOriginY);
    // DrawObject takes the picture's origin off again, so adding it just above cancels out. With
    // an origin of 30 and bounds starting at 100, an object at 120 goes to 20, then to 50, and is
    // drawn at 20.
    DrawObject(c, o, false);
  }
  for (auto& item : copy.Items) {
    ShiftItem(*item, -bounds.Left, -bounds.Top);
    DrawTextItem(c, *item);
    ShiftItem(*item, bounds.Left, bounds.Top);
  }
}

// The extent starts as a rectangle at 0,0 or as the background picture's place, and only grows. A
// single item from 100 to 180 therefore gives a width of 180 - 0 + 20 = 200, with the empty strip
// before it included.
void DiagramWindowPictureSize(int32_t w, int32_t& width, int32_t& height) {
  TRect r{0, 0, 0, 0};
  if (DiagramState.MainDiagram.BackgroundPicture != nullptr)
    r = TRect{DiagramState.MainDiagram.PictureOriginX, DiagramState.MainDiagram.PictureOriginY,
              DiagramState.MainDiagram.PictureOriginX + DiagramState.MainDiagram.PictureExtentX,
              DiagramState.MainDiagram.PictureOriginY + DiagramState.MainDiagram.PictureExtentY};
  // Both sides go into the minimum and the maximum, so a rectangle whose left is greater than its
  // right still counts in full.
  const auto grow = [&r](const TSmallRect& s) {
    r.Left = std::min({r.Left, int32_t(s.Left), int32_t(s.Right)});
    r.Top = std::min({r.Top, int32_t(s.Top), int32_t(s.Bottom)});
    r.Right = std::max({r.Right, int32_t(s.Left), int32_t(s.Right)});
    r.Bottom = std::max({r.Bottom, int32_t(s.Top), int32_t(s.Bottom)});
  };
  // An item that is not measured yet is left out, as its mark of 9999 would blow up the picture.
  for (const auto& item : DiagramState.MainDiagram.ItemList)
    if (item->WindowNumber == w && item->Pending == 0 && item->Bounds.Right < 9999) grow(item->Bounds);
  for (const TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber == w) grow(o.ObjectRect);
  width = r.Right - r.Left + 20;
  height = r.Bottom - r.Top + 20;
}

void DrawDiagramWindowPicture(QPainter& painter, int32_t w, bool withoutItems) {
  QtCanvas canvas(painter);
  TDiagramDrawContext c(canvas);
  c.recording = true;
  const TDiagramPicture* picture = DiagramState.MainDiagram.BackgroundPicture.get();
  const int32_t dx = picture != nullptr ? -DiagramState.MainDiagram.PictureOriginX : 0;
  const int32_t dy = picture != nullptr ? -DiagramState.MainDiagram.PictureOriginY : 0;
  if (picture != nullptr && !picture->Bits.empty())
    canvas.DrawPicture(
        TRect{0, 0, DiagramState.MainDiagram.PictureExtentX, DiagramState.MainDiagram.PictureExtentY},
        picture->Bits);
  // DrawObject moves objects by minus the picture's origin itself.
  for (const TGraphicObjectRecord& o : DiagramState.MainDiagram.ObjectList)
    if (o.OwnerNumber == w) DrawObject(c, o, false);
  if (withoutItems) return;
  for (auto& item : DiagramState.MainDiagram.ItemList) {
    if (item->WindowNumber != w || item->Pending != 0) continue;
    // The whole rectangle is saved and put back, not shifted back, so whatever the drawing does to
    // the bounds does not stay in the live diagram.
    const TSmallRect saved = item->Bounds;
    ShiftItem(*item, dx, dy);
    DrawTextItem(c, *item);
    item->Bounds = saved;
  }
}

// The draw callback can run twice, once for the SVG and once for the bitmap, so it must leave its
// data as it found it. Setting new clipboard data replaces the old, so the formats already there
// are copied over first. The clipboard takes ownership of the new object.
void PlaceDiagramPicture(int32_t width, int32_t height, const TDiagramPictureDrawer& draw) {
  auto* data = new QMimeData;
  if (const QMimeData* old = QGuiApplication::clipboard()->mimeData())
    for (const QString& type : old->formats()) data->setData(type, old->data(type));
  data->setData(kPlotSvgMimeType, RenderDiagramSvg(width, height, draw));
  const QImage bitmap = RenderDiagramBitmap(width, height, draw);
  // When the bitmap cannot be made, the SVG document still goes to the clipboard alone.
  if (!bitmap.isNull()) data->setImageData(bitmap);
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace voq
