#pragma once
// The display fonts the windows draw the equations and results with, made
// from the display font preferences through the host's font factory, and the
// character cell the result windows lay their text out in.
#include <cstdint>
#include <string>

#include "model/display_fonts_types.h"

namespace voq {

// The face of display font preference index 0 to 7 ("MS Sans Serif",
// "Arial", "Times New Roman", "Courier New", "MS LineDraw", "Century
// SchoolBook", "Bookman Old Style", "System"); another index, as a damaged
// file may hold, gives the first.
std::string DisplayFontFace(int32_t index);
// The point size of display size preference index 0 to 6 (10, 8, 10, 12,
// 14, 18, 24); another index gives 10.
int32_t DisplayFontPoints(int32_t index);

// Deletes the screen fonts that exist and makes the six again from
// Preferences (DisplayFont, DisplayFontSize), sets EditorFontName and
// EditorFontPoints, then measures the editor font.
void CreateDisplayFonts();
// ScreenCharWidth := average character width and ScreenLineHeight :=
// height + external + internal leading of DisplayFonts[1] on the screen, in
// the screen's pixels (the font was made at its pixels per inch).
void MeasureEditorFont();
// The screen fonts deleted, the handles and sizes cleared.
void DeleteDisplayFonts();

}  // namespace voq
