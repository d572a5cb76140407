/*
 * Converts custom colours between numbers and "ColorX=hex" entries; ParseCustomColor reads back
 * the low 24 bits of what CustomColorEntry writes.
 */
#include "output/custom_colors.h"

#include <cstdio>

namespace voq {

const std::vector<std::string>& DefaultCustomColors() {
  static const std::vector<std::string> colours{
      "ColorA=000000", "ColorB=FF0000", "ColorC=0000FF", "ColorD=408000", "ColorE=800080", "ColorF=004080",
      "ColorG=00FFFF", "ColorH=00FF00", "ColorI=008080", "ColorJ=FFFF80", "ColorK=808080", "ColorL=FF80FF",
      "ColorM=C0C0C0", "ColorN=800000", "ColorO=808040", "ColorP=4080FF"};
  return colours;
}

bool ParseCustomColor(const std::string& entry, TColorRef& colour) {
  const size_t equals = entry.find('=');
  if (equals == std::string::npos) return false;
  const std::string hex = entry.substr(equals + 1);
  if (hex.empty() || hex.size() > 6) return false;
  TColorRef value = 0;
  // Each digit moves the earlier ones up four bits: "FF" gives 15, then 15 * 16 + 15 = 255.
  for (const char c : hex) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    value = value * 16 + static_cast<TColorRef>(digit);
  }
  // Assigned last, so a rejected entry leaves the caller's colour untouched.
  colour = value;
  return true;
}

std::string CustomColorEntry(int slot, TColorRef colour) {
  char text[32];
  // The masks keep the entry well formed: slot 16 wraps to "A", and bits above the low 24 are
  // dropped.
  std::snprintf(text, sizeof text, "Color%c=%06X", static_cast<char>('A' + (slot & 15)),
                static_cast<unsigned>(colour & 0xFFFFFF));
  return text;
}

}  // namespace voq
