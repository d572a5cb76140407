#pragma once
// The number formatter of the Solution window, tables, plots and reports:
// a value and its display format become text, with the automatic choice of
// fixed or exponential notation; and the reader of numbers typed into
// dialog edit boxes.
#include <cstdint>
#include <string>

#include "core/display_format.h"
#include "core/extended.h"

namespace voq {

// Style and digits for x under the automatic style (FormatValue's chooser):
// fixed notation for 1E-6 <= |x| <= 1E6, exponential outside.
void ChooseNumberDigitsSafe(TDisplayFormat& format, int32_t significantDigits, Extended x);
// The property library's and plot windows' chooser: exponential only below
// 1E-8, never above.
void ChooseNumberDigits(TDisplayFormat& format, int32_t significantDigits, Extended x);

// The text of x in the display format; style 3 is resolved with
// SignificantDigits, trailing zeros of fixed notation dropped. The blank
// value gives an empty text.
void FormatValue(std::string& text, const TDisplayFormat& format, Extended x);
std::string FormatValue(const TDisplayFormat& format, Extended x);

// x in the automatic style with the fewest significant digits (2 to 18)
// that read back as x: a number typed with up to 18 significant digits is
// shown as it was typed (273.15, not 273.1). SignificantDigits is left as
// it was.
std::string RoundTripText(Extended x);

// Reads a number typed into a dialog's edit box and checks it by mode:
// 0 any number; 1 x > low; 2 x >= low; 3 and 6 low <= x <= high; 4 x <= high;
// 5 low < x < high; 65 low <= x < high; a negative mode rejects every entry.
// A rejected entry beeps (ThrottledBeep), gives ok false and value 0; the
// caller then gives the edit box the focus with its text selected.
void ReadEditNumber(const std::string& text, Extended& value, bool& ok, Extended low,
                    Extended high, int32_t mode);

}  // namespace voq
