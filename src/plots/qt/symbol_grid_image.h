// The symbol grid of the text dialogs (the Plot window's text items and
// the Diagram window's text items share it): the 24 cells of one symbol
// table, the last three of the third table a C under its dot, bar and hat
// accent, the highlighted cell framed.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>

namespace voq {

// The cell's side in pixels: 18 at 96 dots per inch, more on denser screens.
int SymbolGridCellSize(const QWidget& dialog);
// The grid of table (1 to 3) on face, cells of cellSize pixels; highlighted
// is the framed cell, 1 to 24, or 0 for none.
QImage SymbolGridImage(int32_t table, int cellSize, const QColor& face, int32_t highlighted);

}  // namespace voq
