/*
 * Paints the button pictures at run time instead of loading them. Each public function starts from
 * a transparent square and draws on it with a painter of its own, and the link glyphs are put
 * together from a symbol and a colour worked out from the index. Coordinates are fixed pixels for
 * a 16 x 16 square, so changing kGlyphSize alone would not scale the drawings.
 */
#include "diagram/qt/button_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "diagram/diagram_buttons.h"

namespace voq {
namespace {

QPixmap Blank() {
  // A new QPixmap holds undefined pixels until it is filled.
  QPixmap p(kGlyphSize, kGlyphSize);
  p.fill(Qt::transparent);
  return p;
}

// The link glyphs are seven symbols in four colours; the print glyph has
// its own place in the list.
enum class Symbol { Arrow, Page, Folder, Gear, Window, Play, Globe };

// Changes the painter's pen and brush without restoring them, so a caller drawing more must set
// its own.
void DrawSymbol(QPainter& g, Symbol s, const QColor& c) {
  g.setPen(QPen(c.darker(160), 1));
  g.setBrush(c);
  switch (s) {
    case Symbol::Arrow:
      g.drawPolygon(QPolygon({QPoint(1, 6), QPoint(9, 6), QPoint(9, 2), QPoint(15, 8), QPoint(9, 14),
                              QPoint(9, 10), QPoint(1, 10)}));
      break;
    case Symbol::Page:
      g.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 15), QPoint(3, 15)}));
      g.setPen(QPen(c.darker(200), 1));
      // Three text lines, at y = 6, 9 and 12.
      for (int y = 6; y <= 12; y += 3) g.drawLine(5, y, 11, y);
      break;
    case Symbol::Folder:
      g.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(8, 5), QPoint(15, 5), QPoint(15, 14),
                              QPoint(1, 14)}));
      break;
    case Symbol::Gear:
      g.drawEllipse(QPoint(8, 8), 6, 6);
      g.setBrush(Qt::white);
      g.drawEllipse(QPoint(8, 8), 2, 2);
      break;
    case Symbol::Window:
      // With a one-pixel pen drawRect covers one pixel more than its size each way: x from 1 to 15
      // here.
      g.drawRect(1, 2, 14, 12);
      g.setBrush(Qt::white);
      g.drawRect(3, 6, 10, 6);
      break;
    case Symbol::Play:
      g.drawPolygon(QPolygon({QPoint(3, 1), QPoint(14, 8), QPoint(3, 15)}));
      break;
    case Symbol::Globe:
      g.drawEllipse(QPoint(8, 8), 7, 7);
      g.setBrush(Qt::NoBrush);
      g.drawEllipse(QPoint(8, 8), 3, 7);
      g.drawLine(1, 8, 15, 8);
      break;
  }
}

}  // namespace

QPixmap CalcButtonGlyph(int image) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing, false);
  // A calculator body; the key row differs by action.
  g.setPen(QColor(40, 40, 40));
  g.setBrush(QColor(200, 200, 210));
  // Ends at x = 13, which leaves columns 14 and 15 for the table lines.
  g.drawRect(2, 0, 11, 15);
  g.setBrush(QColor(120, 220, 120));
  g.drawRect(4, 2, 7, 3);
  const QColor key = (image == 3 || image == 4) ? QColor(220, 60, 60) : QColor(40, 80, 200);
  // Without a pen each key is exactly 2 x 2 pixels; an outline would close the one-pixel gaps
  // between keys set 3 apart.
  g.setPen(Qt::NoPen);
  g.setBrush(key);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g.drawRect(4 + 3 * c, 7 + 3 * r, 2, 2);
  if (image == 2 || image == 4) {  // a table: grid lines at the side
    g.setPen(QColor(0, 0, 0));
    g.drawLine(14, 1, 14, 14);
    g.drawLine(15, 1, 15, 14);
  }
  return p;
}

QPixmap PlotButtonGlyph() {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setPen(QPen(QColor(0, 0, 0), 1));
  g.drawLine(2, 1, 2, 14);
  g.drawLine(2, 14, 15, 14);
  g.setPen(QPen(QColor(220, 0, 0), 2));
  g.drawPolyline(QPolygon({QPoint(3, 12), QPoint(6, 8), QPoint(9, 10), QPoint(14, 3)}));
  return p;
}

QPixmap HelpButtonGlyph() {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing, true);
  g.setPen(QPen(QColor(0, 60, 160), 1));
  g.setBrush(QColor(255, 240, 120));
  // The half-pixel inset keeps the one-pixel outline inside the 16 x 16 square.
  g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  QFont f("DejaVu Sans");
  // Sized in pixels, so the mark does not grow with the screen's resolution setting.
  f.setPixelSize(12);
  f.setBold(true);
  g.setFont(f);
  g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
  return p;
}

QPixmap PrintButtonGlyph() {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setPen(QColor(30, 30, 30));
  g.setBrush(Qt::white);
  g.drawRect(4, 0, 8, 6);  // the sheet
  g.setBrush(QColor(150, 150, 160));
  // Painted after the sheet and before the lower tray, so each part covers the edge of the one
  // before.
  g.drawRect(0, 6, 15, 7);  // the body
  g.setBrush(Qt::white);
  g.drawRect(3, 11, 10, 4);
  g.setPen(QColor(0, 180, 0));
  g.drawPoint(13, 8);
  return p;
}

QPixmap LinkButtonGlyph(int index) {
  if (index < 1 || index >= kLinkGlyphCount) return Blank();
  // Tested before the symbol arithmetic, which would otherwise give this index an ordinary symbol.
  if (index == kPrintGlyphIndex) return PrintButtonGlyph();
  static const QColor colours[] = {QColor(30, 110, 220), QColor(30, 160, 60), QColor(220, 120, 20),
                                   QColor(160, 40, 160)};
  const int k = index - 1;
  QPixmap p = Blank();
  QPainter g(&p);
  // The symbol changes fastest: index 10 gives k = 9, so symbol 2 (Folder) in colour 1, the green.
  // The cast relies on the order of Symbol and on its seven entries, so inserting one would change
  // the pictures behind existing indexes.
  DrawSymbol(g, static_cast<Symbol>(k % 7), colours[(k / 7) % 4]);
  return p;
}

}  // namespace voq
