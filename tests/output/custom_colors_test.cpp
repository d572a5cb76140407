// The colour dialog's custom colours in their text form: the sixteen start
// colours, reading an entry's value and writing a slot's entry.
#include "output/custom_colors.h"

#include <gtest/gtest.h>

#include <string>

namespace voq {
namespace {

TEST(CustomColorsTest, StartColoursAreSixteenLetteredSlots) {
  const auto& colours = DefaultCustomColors();
  ASSERT_EQ(colours.size(), size_t(kCustomColorSlots));
  EXPECT_EQ(colours.front(), "ColorA=000000");
  EXPECT_EQ(colours[8], "ColorI=008080");
  EXPECT_EQ(colours.back(), "ColorP=4080FF");
  for (int k = 0; k < kCustomColorSlots; ++k) {
    TColorRef c = 0;
    ASSERT_TRUE(ParseCustomColor(colours[size_t(k)], c)) << k;
    // Written back, each entry is the same text.
    EXPECT_EQ(CustomColorEntry(k, c), colours[size_t(k)]) << k;
  }
}

TEST(CustomColorsTest, ReadingAnEntry) {
  struct Case {
    const char* entry;
    bool ok;
    TColorRef value;
  };
  const Case cases[] = {
      {"ColorB=FF0000", true, 0xFF0000},  // blue as a colour value
      {"ColorP=4080ff", true, 0x4080FF},  // lower case digits
      {"X=1", true, 0x000001},            // short values
      {"=ABCDEF", true, 0xABCDEF},
      {"ColorA", false, 0},               // no "="
      {"ColorA=", false, 0},
      {"ColorA=1234567", false, 0},       // more than a colour
      {"ColorA=12G456", false, 0},
      {"ColorA= 12345", false, 0},
  };
  for (const Case& c : cases) {
    TColorRef value = 0x777777;
    EXPECT_EQ(ParseCustomColor(c.entry, value), c.ok) << c.entry;
    if (c.ok) EXPECT_EQ(value, c.value) << c.entry;
    else EXPECT_EQ(value, 0x777777u) << c.entry << ": unchanged";
  }
}

TEST(CustomColorsTest, WritingAnEntryKeepsSixDigits) {
  EXPECT_EQ(CustomColorEntry(0, 0x00000A), "ColorA=00000A");
  EXPECT_EQ(CustomColorEntry(15, 0xFF123456), "ColorP=123456") << "only the colour's three bytes";
}

}  // namespace
}  // namespace voq
