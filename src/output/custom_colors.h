#pragma once
// The text form of the colour dialog's custom colours, as documents carry
// them (CustomColors): "ColorA=000000" ... "ColorP=4080FF", a letter per
// slot and the colour value in hexadecimal, blue-green-red like every
// stored colour (so "ColorB=FF0000" is blue).
#include <cstdint>
#include <string>
#include <vector>

#include "output/palette.h"

namespace voq {

inline constexpr int kCustomColorSlots = 16;

// The sixteen custom colours of a freshly started program.
const std::vector<std::string>& DefaultCustomColors();
// The colour value after the "=" of one entry; false for an entry without
// "=" or with anything but one to six hexadecimal digits after it.
bool ParseCustomColor(const std::string& entry, TColorRef& colour);
// The entry of slot 0 to 15: "Color", the slot's letter, "=" and six
// upper-case hexadecimal digits.
std::string CustomColorEntry(int slot, TColorRef colour);

}  // namespace voq
