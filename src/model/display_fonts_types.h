#pragma once
// The display fonts' pair of handles and their count, apart from the fonts'
// making and measuring (display_fonts.h) so that the data model's record can
// hold them.
#include "platform/font_factory.h"

namespace voq {

// One display font on the screen and on the printer (the printer half
// belongs to the print job; 0 while none is made).
struct TDisplayFontPair {
  FontHandle Screen = 0;
  FontHandle Printer = 0;
  bool operator==(const TDisplayFontPair&) const = default;
};
// DisplayFonts[1] to [6]: 1 normal, 2 bold, 3 italic, 4 two pixels smaller,
// 5 "Symbol" one pixel larger, 6 "Symbol" two pixels smaller. [0] is not
// used, so the numbers read as the windows use them.
inline constexpr int kDisplayFontCount = 6;

}  // namespace voq
