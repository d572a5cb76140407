#include "diagram/rtf_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/formatted_text.h"

namespace voq {
namespace {

// A document of the fonts the formatting menu offers and its six colours.
TRtfDocument RtfMenuDocument() {
  TRtfDocument d;
  for (const char* name : {"MS Sans Serif", "Arial", "Times New Roman", "Courier New", "MS LineDraw",
                           "Century SchoolBk", "Bookman Old Style"})
    d.Fonts.push_back(TRtfFont{name, 0});
  d.Fonts.push_back(TRtfFont{"Symbol", 2});
  d.Colors.push_back(TRtfColor{true, 0, 0, 0});
  for (const TRtfColor& c : {TRtfColor{false, 0, 0, 0}, TRtfColor{false, 255, 0, 0}, TRtfColor{false, 0, 128, 0},
                             TRtfColor{false, 0, 0, 255}, TRtfColor{false, 128, 128, 128},
                             TRtfColor{false, 255, 255, 255}})
    d.Colors.push_back(c);
  return d;
}

struct RtfFormatCase {
  const char* what;
  TRtfCharFormat format;
};

// Every format the formatting menu can give a selection comes back from the
// writer's stream as it was written, beside plain text before and after.
TEST(RtfStream, EveryMenuFormatRoundTrips) {
  std::vector<RtfFormatCase> cases;
  for (int32_t font = 0; font < 8; ++font) cases.push_back({"font", TRtfCharFormat{font}});
  for (int32_t size : {8, 10, 12, 14, 16, 18, 7, 19}) {
    TRtfCharFormat f;
    f.SizeHalfPoints = size * 2;
    cases.push_back({"size", f});
  }
  for (int32_t colour = 1; colour <= 6; ++colour) {
    TRtfCharFormat f;
    f.ColorIndex = colour;
    cases.push_back({"colour", f});
  }
  TRtfCharFormat bold, italic, underline, all;
  bold.Bold = true;
  italic.Italic = true;
  underline.Underline = true;
  all.Bold = all.Italic = all.Underline = true;
  all.ColorIndex = 2;
  all.FontIndex = 2;
  cases.push_back({"bold", bold});
  cases.push_back({"italic", italic});
  cases.push_back({"underline", underline});
  cases.push_back({"bold italic underline red times", all});
  for (bool super : {false, true}) {
    // Subscript and superscript as the menu makes them: 2/3 size, +-h/3.
    TRtfDocument d;
    d.Runs.push_back(TRtfRun{"x", TRtfCharFormat{}});
    ToggleSubSuperscript(d, 0, 1, super);
    cases.push_back({super ? "superscript" : "subscript", d.Runs[0].Format});
  }
  for (const RtfFormatCase& c : cases) {
    TRtfDocument d = RtfMenuDocument();
    d.Runs.push_back(TRtfRun{"before ", TRtfCharFormat{}});
    d.Runs.push_back(TRtfRun{"styled\ntwo lines", c.format});
    d.Runs.push_back(TRtfRun{" after", TRtfCharFormat{}});
    d.Normalize();  // a format equal to the plain text's joins it
    const std::string stream = WriteRtf(d);
    const TRtfDocument back = ReadRtf(stream);
    EXPECT_EQ(back.Fonts, d.Fonts) << c.what;
    EXPECT_EQ(back.Colors, d.Colors) << c.what;
    EXPECT_EQ(back.Runs, d.Runs) << c.what << "\n" << stream;
  }
}

// The bytes of a small document: control words end in one blank, so "\f1 "
// reads the same wherever it stands; text is escaped.
TEST(RtfStream, WritesControlWordsWithOneBlank) {
  TRtfDocument d;
  d.Fonts = {TRtfFont{"Arial", 0}, TRtfFont{"Symbol", 2}};
  TRtfCharFormat sub;
  sub.FontIndex = 1;
  sub.SizeHalfPoints = 13;
  sub.OffsetHalfPoints = -6;
  sub.Bold = true;
  d.Runs = {TRtfRun{"a{b}\\", TRtfCharFormat{}}, TRtfRun{"D", sub}, TRtfRun{"\xe9\n", TRtfCharFormat{}}};
  EXPECT_EQ(WriteRtf(d),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
            "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
            "\\pard \\f0 \\fs20 \\cf0 a\\{b\\}\\\\\\f1 \\fs13 \\b \\dn6 D\\f0 \\fs20 \\b0 \\up0 \\'e9\\par }\r\n");
}

// A stream as another editor writes it: generator and style sheet,
// Unicode with its fallback, a picture, an unknown destination and binary
// data are skipped; the text between keeps its formats.
TEST(RtfStream, ReadsAnotherEditorsStream) {
  const std::string stream =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 MS Sans Serif;}"
      "{\\f1\\froman\\fcharset0 Times New Roman;}}\r\n"
      "{\\*\\generator Some editor 1.0;}{\\stylesheet{\\s0 Normal;}}\\viewkind4\\uc1\\pard\\lang1033\\f0\\fs17 "
      "Line \\u916?x \\'e9 \\{braces\\} \\\\ back\\tab tab\\par\r\n"
      "{\\pict\\wmetafile8 0102030405}{\\*\\unknown skipped}\\bin3 abc\\f1\\fs36 big\\par\r\n}\r\n";
  const TRtfDocument d = ReadRtf(stream);
  ASSERT_EQ(d.Fonts.size(), 2u);
  EXPECT_EQ(d.Fonts[0].Name, "MS Sans Serif");
  EXPECT_EQ(d.Fonts[1].Name, "Times New Roman");
  // U+0394 has no Windows-1252 character: "?", and the fallback "?" skipped.
  EXPECT_EQ(d.PlainText(), "Line ?x \xe9 {braces} \\ back\ttab\nbig\n");
  EXPECT_EQ(d.FormatAt(0).SizeHalfPoints, 17);
  EXPECT_EQ(d.FormatAt(d.PlainText().find("big")).FontIndex, 1);
  EXPECT_EQ(d.FormatAt(d.PlainText().find("big")).SizeHalfPoints, 36);
}

// Streams cut short or malformed give what was read so far.
TEST(RtfStream, DamagedStreamsKeepWhatWasRead) {
  struct Case {
    std::string stream;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"{\\rtf1 text \\", "text "},
      {"{\\rtf1 abc\\'4", "abc\x04"},  // a half escape reads its one digit
      {"{\\rtf1 \\'4g", "\x04g"},
      {"{\\rtf1{\\fonttbl{\\f0 A", ""},
      {"{\\rtf1 a}}}} b", "a"},
      {"{\\rtf1 \\fs99999999999999 big \\cf77 c}", "big c"},
      {"{\\rtf1 \\u-3 \\uc8\\u65\\", "?A"},  // \\uc8 is the fallback of \\u-3
      {"{\\rtf1 \\thisisaverylongcontrolwordthatgoesonforeverandever1 x}", "x"},
      {"plain\r\nlines", "plain\nlines"},
  };
  for (const Case& c : cases) {
    const TRtfDocument d = ReadRtf(c.stream);
    EXPECT_EQ(d.PlainText(), c.text) << c.stream;
    EXPECT_FALSE(d.Fonts.empty()) << c.stream;
    for (const TRtfRun& run : d.Runs) {
      EXPECT_LT(run.Format.FontIndex, int32_t(d.Fonts.size())) << c.stream;
      EXPECT_TRUE(run.Format.ColorIndex == 0 || run.Format.ColorIndex < int32_t(d.Colors.size())) << c.stream;
      EXPECT_LE(run.Format.SizeHalfPoints, 3276) << c.stream;
    }
  }
}

// Deeply nested groups neither overflow a stack nor lose the text.
TEST(RtfStream, DeepGroupsAreBounded) {
  const std::string stream = "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(100000, '}') + "y}";
  EXPECT_EQ(ReadRtf(stream).PlainText(), "xy");
}

TEST(RtfStream, EditingKeepsRunsTidy) {
  TRtfDocument d = PlainTextDocument("abcdef", "Arial", 20);
  d.Erase(1, 2);
  EXPECT_EQ(d.PlainText(), "adef");
  d.Insert(1, "XY");
  EXPECT_EQ(d.PlainText(), "aXYdef");
  EXPECT_EQ(d.Runs.size(), 1u);
  EXPECT_EQ(d.FontNamed("symbol", 2), d.FontNamed("SYMBOL", 2));
  EXPECT_EQ(d.ColorOf(255, 0, 0), 1);
  EXPECT_TRUE(d.Colors[0].Automatic);
}

}  // namespace
}  // namespace voq
