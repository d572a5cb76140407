// The colour words macro lines use for the palette colours.
#include "plots/palette_names.h"

#include <gtest/gtest.h>

#include "plots/plot_mod_axis.h"

namespace voq {
namespace {

TEST(PaletteNames, WordsAndNumbersReadAsThePaletteIndex) {
  struct Case {
    const char* word;
    int32_t index;
  };
  // A number is passed on as it stands, even outside the palette; a word
  // the palette does not know is black.
  const Case cases[] = {{"12", 12}, {"25", 25}, {"0", 0},       {"PINK", 0}, {"RED", 2},     {"red", 2},
                        {"LTGRAY", 15}, {"ltGray", 15}, {"WHITE", 16}, {"1.5", 0}, {"12A", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(ColorIndexByName(c.word), c.index) << c.word;
}

TEST(PaletteNames, NamesWrittenReadBackToTheSameIndex) {
  EXPECT_EQ(PaletteColorName(0), "Black");
  EXPECT_EQ(PaletteColorName(25), "Black");
  EXPECT_EQ(PaletteColorName(-1), "Black");
  EXPECT_EQ(PaletteColorName(15), "ltGray");
  EXPECT_EQ(PaletteColorName(16), "White");
  for (int32_t i = 0; i <= 16; ++i) EXPECT_EQ(ColorIndexByName(PaletteColorName(i)), i) << i;
  // The Modify Axis dialog records through the same vocabulary.
  EXPECT_EQ(AxisMacroColorName(2), "Red");
}

}  // namespace
}  // namespace voq
