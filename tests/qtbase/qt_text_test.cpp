// The Windows-1252 conversion every window uses, against the code page's
// published mapping (Unicode Consortium, MAPPINGS/VENDORS/MICSFT/WINDOWS/
// CP1252.TXT): 0x80-0x9F carry the typographic marks, five of them are
// undefined, and the rest of the page is Latin-1.
#include "qtbase/qt_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voq {
namespace {

TEST(QtText, TheHighControlsAreTheCodePagesMarks) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  const std::vector<Case> cases = {
      {0x41, 0x0041}, {0x80, 0x20AC}, {0x82, 0x201A}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8C, 0x0152},
      {0x91, 0x2018}, {0x93, 0x201C}, {0x96, 0x2013}, {0x97, 0x2014}, {0x99, 0x2122}, {0x9F, 0x0178},
      {0xA0, 0x00A0}, {0xB0, 0x00B0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    const QString text = ToQt(std::string(1, static_cast<char>(c.byte)));
    ASSERT_EQ(text.size(), 1) << int(c.byte);
    EXPECT_EQ(text[0].unicode(), c.unicode) << int(c.byte);
    EXPECT_EQ(FromQt(text), std::string(1, static_cast<char>(c.byte))) << int(c.byte);
  }
}

TEST(QtText, UndefinedBytesAndForeignCharactersBecomeQuestionMarks) {
  for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    const QString text = ToQt(std::string(1, static_cast<char>(undefined)));
    EXPECT_EQ(text, QString(QChar(0xFFFD))) << int(undefined);
    EXPECT_EQ(FromQt(text), "?") << int(undefined);
  }
  // Greek alpha, a CJK character and a character outside the BMP (two
  // UTF-16 units, so two '?').
  EXPECT_EQ(FromQt(QString::fromUtf8("a\xCE\xB1" "b\xE4\xB8\xAD" "c\xF0\x9F\x98\x80")), "a?b?c??");
}

TEST(QtText, EveryDefinedByteGoesThereAndBackAndNulStays) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
    bytes.push_back(static_cast<char>(b));
  }
  const QString text = ToQt(bytes);
  EXPECT_EQ(text.size(), static_cast<qsizetype>(bytes.size()));
  EXPECT_EQ(FromQt(text), bytes);
}

}  // namespace
}  // namespace voq
