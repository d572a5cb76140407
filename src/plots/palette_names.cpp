#include "plots/palette_names.h"

#include <array>

#include "core/core_state.h"
#include "core/locale_settings.h"
#include "core/text_utils.h"

namespace voq {

namespace {

// Index i is palette colour i. Index 15's word is "LTGRAY" although the
// palette draws it orange: recorded lines and old macro files use the word.
constexpr std::array<const char*, 17> kColorNames = {
    "Black", "Blue",  "Red",   "Green", "Purple",  "Maroon", "Yellow", "Lime",   "Olive",
    "Aqua",  "Gray",  "Fuchsia", "Navy", "Teal",   "Silver", "ltGray", "White"};

}  // namespace

int32_t ColorIndexByName(const std::string& word) {
  if (word.empty()) return 0;
  const char first = word[0];
  if ((first >= '0' && first <= '9') || first == CoreState.DecimalSeparator) {
    // A leading integer only: "12" is 12, "1.5" or "12A" is not an integer.
    int64_t v = 0;
    for (const char ch : word) {
      if (ch < '0' || ch > '9') return 0;
      v = v * 10 + (ch - '0');
      if (v > 2147483647LL) return 0;
    }
    return int32_t(v);
  }
  const std::string upper = UpperCaseText(word);
  for (size_t i = 0; i < kColorNames.size(); ++i) {
    if (upper == UpperCaseText(kColorNames[i])) return int32_t(i);
  }
  return 0;
}

std::string PaletteColorName(int32_t index) {
  return index >= 1 && index <= 16 ? kColorNames[size_t(index)] : kColorNames[0];
}

}  // namespace voq
