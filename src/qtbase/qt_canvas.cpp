#include "qtbase/qt_canvas.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "output/symbol_font.h"
#include "platform/qt/metafile_picture.h"
#include "platform/qt/qt_platform.h"
#include "qtbase/qt_text.h"

namespace voq {

namespace {

QColor RgbToQColor(TRgb c) {
  return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c)));
}

// Windows rectangles leave out their right and bottom edges.
QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, std::max(0, r.Right - r.Left), std::max(0, r.Bottom - r.Top));
}

Qt::PenStyle ToQtPenStyle(TPenStyle style) {
  switch (style) {
    case TPenStyle::Dash: return Qt::DashLine;
    case TPenStyle::Dot: return Qt::DotLine;
    case TPenStyle::None: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle style) {
  switch (style) {
    case TBrushStyle::Solid: return Qt::SolidPattern;
    case TBrushStyle::DiagonalCross: return Qt::DiagCrossPattern;
    case TBrushStyle::BackwardDiagonal: return Qt::FDiagPattern;  // Qt's "forward" runs top left to bottom right
    case TBrushStyle::ForwardDiagonal: return Qt::BDiagPattern;
    case TBrushStyle::Cross: return Qt::CrossPattern;
    case TBrushStyle::Vertical: return Qt::VerPattern;
    case TBrushStyle::Horizontal: return Qt::HorPattern;
    default: return Qt::NoBrush;
  }
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter) : painter_(painter) { InstallFontSubstitutions(); }

QFont QtCanvas::ToQFont(const TCanvasFont& font) {
  // The Symbol face's codes are mapped to Unicode, so a Unicode face draws
  // them, never a font of that name with its own encoding.
  QFont q(IsSymbolFace(font) ? SymbolUnicodeFamily() : ToQt(font.Face));
  q.setPixelSize(std::max(1, font.Height));
  q.setBold(font.Bold);
  q.setItalic(font.Italic);
  q.setUnderline(font.Underline);
  return q;
}

QString QtCanvas::ToQString(const TCanvasFont& font, const std::string& text) {
  if (IsSymbolFace(font)) return QString::fromUtf8(SymbolTextToUtf8(text).c_str());
  // Drawn as a C string: up to the first NUL.
  return ToQt(text.substr(0, text.find('\0')));
}

void QtCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  const QFont font = ToQFont(Font());
  const QFontMetrics metrics(font);
  const QString s = ToQString(Font(), text);
  painter_.save();
  painter_.setFont(font);
  painter_.translate(x, y);
  if (Font().Escapement != 0) painter_.rotate(-Font().Escapement / 10.0);
  if (!TransparentText()) {
    painter_.fillRect(QRect(0, 0, metrics.horizontalAdvance(s), metrics.height()), RgbToQColor(BackgroundColor()));
  }
  painter_.setPen(RgbToQColor(TextColor()));
  painter_.drawText(0, metrics.ascent(), s);
  painter_.restore();
}

int32_t QtCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(ToQFont(Font())).horizontalAdvance(ToQString(Font(), text));
}

int32_t QtCanvas::TextHeight(const std::string& /*text*/) { return QFontMetrics(ToQFont(Font())).height(); }

void QtCanvas::LineTo(int32_t x, int32_t y) {
  painter_.save();
  QPen pen(RgbToQColor(PenColor()));
  pen.setWidth(PenWidth());
  pen.setStyle(ToQtPenStyle(PenStyle()));
  painter_.setPen(pen);
  painter_.drawLine(Position().X, Position().Y, x, y);
  painter_.restore();
  SetPosition(x, y);
}

void QtCanvas::ClipChanged() {
  if (HasClipRect()) {
    painter_.setClipRect(ToQRect(ClipRect()));
  } else {
    painter_.setClipping(false);
  }
}

void QtCanvas::FillRect(const TRect& rect, TRgb colour) { painter_.fillRect(ToQRect(rect), RgbToQColor(colour)); }

void QtCanvas::FrameRect(const TRect& rect, TRgb colour) {
  painter_.save();
  painter_.setPen(RgbToQColor(colour));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(ToQRect(rect).adjusted(0, 0, -1, -1));
  painter_.restore();
}

void QtCanvas::FillPolygon(const std::vector<TCanvasPoint>& points, TRgb colour) {
  QPolygon polygon;
  for (const TCanvasPoint& p : points) polygon << QPoint(p.X, p.Y);
  painter_.save();
  painter_.setPen(RgbToQColor(colour));
  painter_.setBrush(RgbToQColor(colour));
  painter_.drawPolygon(polygon);
  painter_.restore();
}

void QtCanvas::FillEllipse(const TRect& rect, TRgb colour) {
  painter_.save();
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(RgbToQColor(colour));
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.drawEllipse(ToQRect(rect));
  painter_.restore();
}

void QtCanvas::SelectShapeTools(const TCanvasBrush& brush) {
  QPen pen(RgbToQColor(PenColor()));
  pen.setWidth(PenWidth());
  pen.setStyle(ToQtPenStyle(PenStyle()));
  painter_.setPen(pen);
  painter_.setBrush(QBrush(RgbToQColor(brush.Colour), ToQtBrushStyle(brush.Style)));
  // Raster operations exist on images only (the Plot window paints into
  // one); a device without them keeps the plain copy.
  if (NotXor() && painter_.paintEngine() != nullptr &&
      painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
    painter_.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
}

void QtCanvas::DrawPolygon(const std::vector<TCanvasPoint>& points, const TCanvasBrush& brush) {
  QPolygon polygon;
  for (const TCanvasPoint& p : points) polygon << QPoint(p.X, p.Y);
  painter_.save();
  SelectShapeTools(brush);
  painter_.drawPolygon(polygon);
  painter_.restore();
}

void QtCanvas::DrawEllipse(const TRect& rect, const TCanvasBrush& brush) {
  painter_.save();
  SelectShapeTools(brush);
  // Antialiased edges would be combined twice under not-xor.
  painter_.setRenderHint(QPainter::Antialiasing, !NotXor());
  // Windows rectangles leave out the right and bottom edges; the outline
  // runs inside them.
  painter_.drawEllipse(ToQRect(rect).adjusted(0, 0, -1, -1));
  painter_.restore();
}

void QtCanvas::DrawRoundRect(const TRect& rect, int32_t cornerWidth, int32_t cornerHeight,
                             const TCanvasBrush& brush) {
  painter_.save();
  SelectShapeTools(brush);
  const QRect r = ToQRect(rect).adjusted(0, 0, -1, -1);
  if (cornerWidth <= 0 || cornerHeight <= 0) {
    painter_.drawRect(r);
  } else {
    painter_.setRenderHint(QPainter::Antialiasing, !NotXor());
    // The corner ellipse's radii are half its width and height.
    painter_.drawRoundedRect(r, cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
  }
  painter_.restore();
}

void QtCanvas::DrawPicture(const TRect& rect, const std::vector<uint8_t>& bytes) {
  const QRect r = ToQRect(rect);
  QImage image;
  if (IsPngImage(bytes) && bytes.size() <= static_cast<size_t>(std::numeric_limits<int>::max()))
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG");
  painter_.save();
  if (!image.isNull()) {
    painter_.drawImage(r, image);
  } else if (!DrawMetafile(painter_, r, bytes)) {
    // Neither a PNG nor a metafile that plays: the placeholder.
    painter_.fillRect(r, QColor(0xE0, 0xE0, 0xE0));
    painter_.setPen(QColor(0x80, 0x80, 0x80));
    painter_.setBrush(Qt::NoBrush);
    const QRect inner = r.adjusted(0, 0, -1, -1);
    painter_.drawRect(inner);
    painter_.drawLine(inner.topLeft(), inner.bottomRight());
    painter_.drawLine(inner.bottomLeft(), inner.topRight());
  }
  painter_.restore();
}

}  // namespace voq
