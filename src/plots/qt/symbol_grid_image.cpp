#include "plots/qt/symbol_grid_image.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <vector>

#include "output/symbol_font.h"
#include "plots/plot_text_format.h"

namespace voq {

int SymbolGridCellSize(const QWidget& dialog) { return std::max(18, dialog.logicalDpiX() * 18 / 96); }

QImage SymbolGridImage(int32_t table, int cellSize, const QColor& face, int32_t highlighted) {
  const int cell = std::max(1, cellSize);
  QImage image(cell * kSymbolGridColumns + 1, cell * kSymbolGridRows + 1, QImage::Format_RGB32);
  image.fill(face);
  QPainter p(&image);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(cell * 2 / 3);
  p.setFont(font);
  const std::vector<uint8_t>& symbols = SymbolTable(table);
  for (int i = 1; i <= kSymbolGridColumns * kSymbolGridRows; ++i) {
    const int column = (i - 1) % kSymbolGridColumns, row = (i - 1) / kSymbolGridColumns;
    const QRect r(cell * column, cell * row, cell, cell);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, QString(QChar(char16_t(SymbolToUnicode(symbols[size_t(i - 1)])))));
    if (table == 3 && i >= 22) {
      // The accents over the C of cells 22 to 24: dot, bar, hat.
      const int cx = r.center().x(), top = r.top() + 2;
      if (i == 22) p.setBrush(Qt::black), p.drawEllipse(QPoint(cx, top), 1, 1);
      if (i == 23) p.drawLine(cx - 4, top, cx + 4, top);
      if (i == 24) p.drawLine(cx - 4, top + 3, cx, top), p.drawLine(cx, top, cx + 4, top + 3);
    }
    if (i == highlighted) {
      p.setBrush(Qt::NoBrush);
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }
  return image;
}

}  // namespace voq
