#pragma once
// The colour words of macro lines: the plot dialogs write a palette colour
// by its name, and the plot commands read a name or a number back. The
// indices are those of PaletteColor (output/palette.h).
#include <cstdint>
#include <string>

namespace voq {

// A colour word of a macro line: a word starting with a digit or the
// decimal separator is read as an integer (0 when it is not one; any value
// is passed on, not only 0 to 16); otherwise the palette name, any case, of
// 0 to 16, and 0 (black) for a word that is not one.
int32_t ColorIndexByName(const std::string& word);

// The palette name of index 1 to 16 ("Blue" ... "White"), "Black" for any
// other index: colours outside the palette do not survive a recorded line.
std::string PaletteColorName(int32_t index);

}  // namespace voq
