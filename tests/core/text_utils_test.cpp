/*
 * Runs the text helpers on small inputs with hand-written results: trims, replacements, quote
 * handling, token splitting, clipboard copy, upper-casing and line splitting. The fixture's tests
 * share the process-wide decimal separator and CoreState's error code, so both are set back before
 * and after each of them. The TextTrims, TextUpperCase and TextLines tests use no fixture; those
 * that need a certain LC_CTYPE switch it themselves and put the old one back at the end.
 */
#include "core/text_utils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <string>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "platform/host.h"
#include "platform/scripted_platform.h"

namespace voq {
namespace {

using namespace std::string_literals;

class TextUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The separator changes how SplitFirstToken works: a comma ends a token under '.', a semicolon
    // under ','. A value left by another test would change the expected splits.
    SetDecimalSeparator('.');
    CoreState.CalcErrorCode = 0;
  }
  void TearDown() override {
    SetDecimalSeparator('.');
    CoreState.CalcErrorCode = 0;
  }
  ScriptedPlatform platform;
  // Holds a reference to platform, so it must be declared after it: members are built in this
  // order and destroyed in reverse.
  ScopedPlatform scoped{platform};
};

TEST_F(TextUtilsTest, TrimAndBlanks) {
  std::string text = "\t  a b \r\n";
  TrimShort(text);
  EXPECT_EQ(text, "a b");
  text = "  abcdef ";
  // The length limit applies after the trim: "abcdef" is cut to "abc". Cutting first would leave "
  // a" and end as "a".
  TrimShort(text, 3);
  EXPECT_EQ(text, "abc");
  text = " 1 000 ";
  // Unlike the trims, this takes out the inner blank too.
  RemoveBlanks(text);
  EXPECT_EQ(text, "1000");
}

TEST_F(TextUtilsTest, ReplaceAllShortSearchesAgainFromTheStart) {
  std::string text = "aaaa";
  ReplaceAllShort("aa", "a", text);  // aaaa -> aaa -> aa -> a
  EXPECT_EQ(text, "a");
  text = "x--y";
  ReplaceAllShort("-", "+", text);
  EXPECT_EQ(text, "x++y");
  text = "abc";
  // The last argument caps the result: "a0123456789c" is cut to its first 5 characters.
  ReplaceAllShort("b", "0123456789", text, 5);
  EXPECT_EQ(text, "a0123");
}

// A search restarted from the front would find the "a" it had just put in and never finish. Each
// original "a" is doubled once instead, so "aba" gives "aa" + "b" + "aa". An empty search text
// changes nothing.
TEST_F(TextUtilsTest, ReplaceAllShortWithReplacementHoldingFindEnds) {
  std::string text = "aba";
  ReplaceAllShort("a", "aa", text);
  EXPECT_EQ(text, "aabaa");
  text = "abc";
  ReplaceAllShort("", "x", text);
  EXPECT_EQ(text, "abc");
}

TEST_F(TextUtilsTest, ReplaceAllTextIgnoresCaseAndDoesNotRescan) {
  // "Ab" and "aB" both match "ab". The replacement holds the search text itself, and it comes out
  // once per match, so inserted text is not searched again.
  EXPECT_EQ(ReplaceAllText("ab", "AB-ab", "xAbyaBz"), "xAB-abyAB-abz");
  EXPECT_EQ(ReplaceAllText("", "q", "text"), "text");
  EXPECT_EQ(ReplaceAllText("%%1", "", "The %%1 is"), "The  is");
}

// StripQuotes takes off one enclosing pair and leaves a text quoted at one end only as it is.
// RemoveQuoteChars drops every quote in these cases, inner ones included, and reports error 343
// when their number is odd: "'a'b'" has three and becomes "ab" with the error.
TEST_F(TextUtilsTest, Quotes) {
  EXPECT_EQ(StripQuotes("'abc'"), "abc");
  EXPECT_EQ(StripQuotes("'abc"), "'abc");
  EXPECT_EQ(StripQuotes("''"), "");

  struct Case {
    const char* text;
    const char* result;
    int32_t error;
  };
  const std::vector<Case> cases = {
      {"abc", "abc", 0}, {"'a b'", "a b", 0}, {"'ab", "ab", 343}, {"'a'b'", "ab", 343},
  };
  for (const Case& c : cases) {
    CoreState.CalcErrorCode = 0;
    // Filled beforehand so that the check below proves that error 343 empties the argument and
    // does not just find it empty.
    CoreState.MessageArgs[1] = "old";
    std::string text = c.text;
    RemoveQuoteChars(text);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(CoreState.CalcErrorCode, c.error) << c.text;
    if (c.error) {
      EXPECT_EQ(CoreState.MessageArgs[1], "");
    }
  }
}

// Positions count from 1, so the character looked at is text[pos - 1]. Position 6 is a blank with
// a quote on each side, yet it lies between two literals and must stay. Positions 0 and 12 fall
// outside the 11 characters and return false with the text untouched.
TEST_F(TextUtilsTest, ProtectQuotedSpaces) {
  // Positions: 1 ' 2 a 3 blank 4 b 5 ' 6 blank 7 ' 8 c 9 blank 10 d 11 '
  const std::string base = "'a b' 'c d'";
  struct Case {
    int32_t pos;
    bool inside;
  };
  const std::vector<Case> cases = {{3, true}, {9, true}, {6, false}, {1, false}, {5, false},
                                   {0, false}, {12, false}};
  for (const Case& c : cases) {
    std::string text = base;
    EXPECT_EQ(ProtectQuotedSpaces(text, c.pos), c.inside) << c.pos;
    if (c.inside) {
      EXPECT_EQ(text[c.pos - 1], kProtectedSpace);
    } else {
      EXPECT_EQ(text, base);
    }
  }
  // Position 5 is the blank after "'a", but no closing quote follows, so it does not count as
  // quoted.
  std::string unclosed = "x 'a b";
  EXPECT_FALSE(ProtectQuotedSpaces(unclosed, 5));
}

// A token ends at a blank, tab, comma or equals sign outside quotes and brackets, and that
// separator is dropped from the rest. In "x[1,2]=5" the comma is inside brackets, so the split
// comes at "=". A run of blanks goes as one, and a line with a single token leaves an empty rest.
TEST_F(TextUtilsTest, SplitFirstToken) {
  struct Case {
    const char* line;
    const char* token;
    const char* rest;
  };
  const std::vector<Case> cases = {
      {"Plot  'a b'=3", "Plot", "'a b'=3"},
      {"x[1,2]=5", "x[1,2]", "5"},
      {"  \tOpen\tfile.txt", "Open", "file.txt"},
      {"'a=b' c", "'a=b'", "c"},
      {"a,b", "a", "b"},
      {"single", "single", ""},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    std::string token = "junk";
    SplitFirstToken(line, token);
    EXPECT_EQ(token, c.token) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST_F(TextUtilsTest, SplitFirstTokenUsesSemicolonUnderCommaSeparator) {
  SetDecimalSeparator(',');
  std::string line = "f(1,5);2";
  std::string token;
  SplitFirstToken(line, token);
  EXPECT_EQ(token, "f(1,5)");
  EXPECT_EQ(line, "2");
}

TEST_F(TextUtilsTest, CopyTextToClipboard) {
  EXPECT_FALSE(CopyTextToClipboard(""));
  EXPECT_TRUE(CopyTextToClipboard("x = 1"));
  std::string text;
  // Reads the text back from the scripted platform, which shows that the copy went through the
  // installed platform.
  ASSERT_TRUE(platform.GetClipboardText(text));
  EXPECT_EQ(text, "x = 1");
}

// The trims side by side on one table: each column is what one of them must
// give, written out by hand. "\xE9" (e acute) and "\xA0" (no-break space in
// Windows-1252) are bytes >= 128 that none of them may remove.
TEST(TextTrims, EachRemovesExactlyItsCharacters) {
  // One column per trim, in the order of the checks below. A trim stops at the first character
  // outside its own set: for " \t a \t " the blanks-only trim takes the outer blanks and stops at
  // the tabs.
  struct Case {
    std::string text, blanks, leftBlanks, blanksAndTabs, blanksAndControls, space;
  };
  // The s suffix keeps the bytes after an embedded NUL; a plain literal turned into a std::string
  // would end at it.
  const std::vector<Case> cases = {
      {"", "", "", "", "", ""},
      {"   ", "", "", "", "", ""},
      {"abc", "abc", "abc", "abc", "abc", "abc"},
      {"  a b  ", "a b", "a b  ", "a b", "a b", "a b"},
      {"\ta\t", "\ta\t", "\ta\t", "a", "a", "a"},
      {" \t a \t ", "\t a \t", "\t a \t ", "a", "a", "a"},
      {"\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n", "x", "x"},
      {" \x01x\x1F ", "\x01x\x1F", "\x01x\x1F ", "\x01x\x1F", "x", "\x01x\x1F"},
      {"\v\fx\v\f", "\v\fx\v\f", "\v\fx\v\f", "\v\fx\v\f", "x", "x"},
      {" \xE9 ", "\xE9", "\xE9 ", "\xE9", "\xE9", "\xE9"},
      {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},
      {" a\0b "s, "a\0b"s, "a\0b "s, "a\0b"s, "a\0b"s, "a\0b"s},
      {"\0 a \0"s, "\0 a \0"s, "\0 a \0"s, "\0 a \0"s, "a", "\0 a \0"s},
  };
  // Copied into a string because a later setlocale call may overwrite the text its returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  // C library character classes depend on LC_CTYPE; fixing it to "C" makes the answers for bytes
  // >= 128 the same on every machine.
  std::setlocale(LC_CTYPE, "C");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(TrimBlanks(c.text), c.blanks);
    EXPECT_EQ(TrimLeftBlanks(c.text), c.leftBlanks);
    EXPECT_EQ(TrimBlanksAndTabs(c.text), c.blanksAndTabs);
    EXPECT_EQ(TrimBlanksAndControls(c.text), c.blanksAndControls);
    EXPECT_EQ(TrimSpace(c.text), c.space);
  }
  // A failed EXPECT does not leave the test, so the old locale comes back even after a mismatch.
  std::setlocale(LC_CTYPE, previous.c_str());
}

// The one-sided trims, each column written out by hand.
TEST(TextTrims, OneSidedTrimsKeepTheOtherEnd) {
  struct Case {
    std::string text, rightBlanks, leftBlanksAndTabs, rightBlanksAndTabs, leftBlanksAndControls;
  };
  // In the last row the left trim of blanks and controls removes CR, LF, 0x01 and the blank, then
  // stops at 0x7F, which is not in its set.
  const std::vector<Case> cases = {
      {"", "", "", "", ""},
      {" \t ", " \t", "", "", ""},
      {"  a b  ", "  a b", "a b  ", "  a b", "a b  "},
      {"\t a \t", "\t a \t", "a \t", "\t a", "a \t"},
      {" \xE9\r ", " \xE9\r", "\xE9\r ", " \xE9\r", "\xE9\r "},
      {" a\0 "s, " a\0"s, "a\0 "s, " a\0"s, "a\0 "s},
      {"\r\n\x01 \x7F "s, "\r\n\x01 \x7F"s, "\r\n\x01 \x7F "s, "\r\n\x01 \x7F"s, "\x7F "s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(TrimRightBlanks(c.text), c.rightBlanks);
    EXPECT_EQ(TrimLeftBlanksAndTabs(c.text), c.leftBlanksAndTabs);
    EXPECT_EQ(TrimRightBlanksAndTabs(c.text), c.rightBlanksAndTabs);
    EXPECT_EQ(TrimLeftBlanksAndControls(c.text), c.leftBlanksAndControls);
  }
}

// The two upper cases agree on ASCII under the "C" locale and leave every
// byte >= 128 alone there (Windows-1252 letters such as e acute 0xE9 and
// y diaeresis 0xFF stay as they are).
TEST(TextUpperCase, AsciiAndByLocaleUnderTheCLocale) {
  struct Case {
    std::string text, upper;
  };
  // The signs @ [ ` { sit directly beside the letter ranges in ASCII. A range one too wide would
  // show here: "`" would turn into "@" and "{" into "[".
  const std::vector<Case> cases = {
      {"", ""},
      {"abcxyz", "ABCXYZ"},
      {"ABC xyz 09_[]{}`@", "ABC XYZ 09_[]{}`@"},
      {"caf\xE9", "CAF\xE9"},
      {"\xE9\xFF\xB5\x9A", "\xE9\xFF\xB5\x9A"},
      {"a\tb\r\nc\0d"s, "A\tB\r\nC\0D"s},
  };
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(UpperCaseText(c.text), c.upper);
    EXPECT_EQ(UpperCaseByLocale(c.text), c.upper);
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

// UpperCaseText never looks at the locale: under a single-byte Latin locale
// (ISO-8859-1 or -15, whichever the machine has), where the C library
// upper-cases 0xE9 to 0xC9, it still leaves the byte, while
// UpperCaseByLocale follows the locale.
TEST(TextUpperCase, OnlyByLocaleFollowsASingleByteLocale) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  const char* latin1 = nullptr;
  for (const char* name :
       {"en_GB.iso885915", "en_US.iso88591", "de_DE.iso88591", "de_DE.ISO-8859-1", "fr_FR.ISO-8859-1"}) {
    // setlocale returns null for a locale the machine lacks and leaves the current one in force.
    // The toupper check then makes sure that the locale found really maps 0xE9 to 0xC9.
    if (std::setlocale(LC_CTYPE, name) != nullptr && std::toupper(0xE9) == 0xC9) {
      latin1 = name;
      break;
    }
  }
  EXPECT_EQ(UpperCaseText("\xE9t\xE9"), "\xE9T\xE9");
  // Without such a locale only the UpperCaseText check above runs; the test does not fail for it.
  if (latin1 != nullptr) {
    EXPECT_EQ(UpperCaseByLocale("\xE9t\xE9"), "\xC9T\xC9");
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

// A text read whole from a file, in lines (worked out by hand).
TEST(TextLines, SplitAtLineFeedsWithTheirCarriageReturns) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"a\rb\r\n", {"a\rb"}},  // a lone CR inside a line stays
      {"a\r\r\n", {"a\r"}},    // only the CR just before the LF goes
      {"\n", {""}},
  };
  // A line feed ends a line and does not open another: "one\r\ntwo\r\n" gives two lines, "\n" one
  // empty line and an empty text none.
  for (const Case& c : cases) EXPECT_EQ(SplitTextLines(c.text), c.lines) << '"' << c.text << '"';
}

}  // namespace
}  // namespace voq
