#pragma once
// The glyphs of the Diagram window's buttons, drawn by the program: the
// Calculate glyphs (one per action), the show-plot glyph, the Help glyph,
// and the 28 link glyphs of the link dialog's list (0 is no glyph, 24 the
// print glyph). Each is a 16 x 16 picture on a transparent ground.
#include <QIcon>
#include <QPixmap>

namespace voq {

inline constexpr int kGlyphSize = 16;

// Image index of the calculate glyph list: action + 1 (1 Solve, 2 Solve
// Table, 3 Min/Max, 4 Min/Max Table).
QPixmap CalcButtonGlyph(int image);
QPixmap PlotButtonGlyph();
QPixmap HelpButtonGlyph();
// 0 to 27; index 0 (and anything out of range) is an empty picture.
QPixmap LinkButtonGlyph(int index);
QPixmap PrintButtonGlyph();

}  // namespace voq
