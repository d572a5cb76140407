#include "diagram/formatted_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/locale_settings.h"
#include "core/number_format.h"
#include "model/model_state.h"
#include "model/program_units.h"
#include "model/store_state.h"
#include "tables/table_fixture.h"

namespace voq {
namespace {

// The variables the references below name: T_1 = 300.15 K shown fixed
// with 2 digits, DELTAP without units, X in m, A_1 without units.
std::optional<TReferenceVariable> RefLookup(const std::string& name) {
  static const std::map<std::string, TReferenceVariable> vars = {
      {"T_1", {"T_1", "300.15", "K"}},
      {"DELTAP", {"DeltaP", "12.5", ""}},
      {"X", {"X", "2", "m"}},
      {"A_1", {"A_1", "5", ""}},
      {"B", {"B", "1", "m^2/s_a"}},
      {"W", {"W", "3", "a{b}\\c"}},
  };
  std::string upper;
  for (char c : name) upper += char(std::toupper(static_cast<unsigned char>(c)));
  const auto it = vars.find(upper);
  if (it == vars.end()) return std::nullopt;
  return it->second;
}

// A template as the editor stores it: Arial at 10 points.
std::string RefTemplate(const std::string& text) { return WriteRtf(PlainTextDocument(text, "Arial", 20)); }

TRtfDocument RefShow(const std::string& text) { return ProcessLines(RefTemplate(text), RefLookup); }

struct FtReferenceCase {
  const char* text;
  const char* shown;
};

// The plain text a reference shows (formats checked below).
TEST(FormattedText, ReferencesShowTheirText) {
  const std::vector<FtReferenceCase> cases = {
      {"#1T_1 K", "300.15 K"},
      {"#2T_1", "300.15 [K]"},
      {"#3T_1", "T1=300.15 [K]"},
      {"#4T_1", "[K]"},
      {"#3DELTAP", "DP=12.5"},           // D drawn as the Greek capital (Symbol font)
      {"#2X.", "2 [m]."},                // the sentence's period kept after the units
      {"#5X", "X"},                      // "#" and the wrong mode dropped
      {"#1NOSUCH here", "1NOSUCH here"},  // "#" dropped, digit and name kept
      {"cost #", "cost "},                // the group's closing brace after it stays
      {"{#} #1", "{} 1"},
      {"#1x+#1X", "2+2"},                 // names in any case; "+" ends a name
      {"#2B", "1 [m2/sa]"},               // units: superscript 2, subscript a
      {"#3W", "W=3 [a{b}\\c]"},           // braces and backslash of units stay text
      {"(#1T_1)", "(300.15)"},
  };
  for (const FtReferenceCase& c : cases) EXPECT_EQ(RefShow(c.text).PlainText(), c.shown) << c.text;
}

TEST(FormattedText, NameSubscriptsAndDeltaAreFormatted) {
  const TRtfDocument t = RefShow("#3T_1");
  const TRtfCharFormat normal = t.FormatAt(0);
  const TRtfCharFormat sub = t.FormatAt(1);
  EXPECT_EQ(normal.SizeHalfPoints, 20);
  EXPECT_EQ(normal.OffsetHalfPoints, 0);
  // 10 points lowered: 2/3 of 20 half-points is 13, a third of 20 is 6.
  EXPECT_EQ(sub.SizeHalfPoints, 13);
  EXPECT_EQ(sub.OffsetHalfPoints, -6);
  EXPECT_EQ(t.FormatAt(2), normal);  // "=" is plain again

  TRtfDocument d = RefShow("#3DELTAP");
  ASSERT_EQ(d.PlainText(), "DP=12.5");
  EXPECT_EQ(d.Fonts[size_t(d.FormatAt(0).FontIndex)].Name, "Symbol");
  EXPECT_EQ(d.Fonts[size_t(d.FormatAt(0).FontIndex)].Charset, 2);
  EXPECT_EQ(d.Fonts[size_t(d.FormatAt(1).FontIndex)].Name, "Arial");

  const TRtfDocument b = RefShow("#2B");
  const size_t two = b.PlainText().find('2');
  EXPECT_EQ(b.FormatAt(two).OffsetHalfPoints, 6);   // m squared: raised
  EXPECT_EQ(b.FormatAt(two - 1).OffsetHalfPoints, 0);
  EXPECT_EQ(b.FormatAt(b.PlainText().find('a')).OffsetHalfPoints, -6);
}

// A font switch the editor wrote between the parts of a reference does
// not split it, and the text's own formats stay where they were.
TEST(FormattedText, FontSwitchInsideAReference) {
  const std::string stream =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}{\\f2 Courier New;}}"
      "\\f0 Is #\\f1 1T_1\\f2  K or \\b #2X\\b0 ?}";
  bool replaced = false;
  const TRtfDocument d = ProcessLines(stream, RefLookup, &replaced);
  EXPECT_TRUE(replaced);
  EXPECT_EQ(d.PlainText(), "Is 300.15 K or 2 [m]?");
  EXPECT_EQ(d.Fonts[size_t(d.FormatAt(d.PlainText().find('K')).FontIndex)].Name, "Courier New");
  EXPECT_TRUE(d.FormatAt(d.PlainText().find('[')).Bold);
  EXPECT_FALSE(d.FormatAt(d.PlainText().find('?')).Bold);
}

TEST(FormattedText, TemplateWithoutReferencesIsShownAsItIs) {
  bool replaced = true;
  const std::string stream = RefTemplate("no references: 100% {sure}");
  const TRtfDocument d = ProcessLines(stream, RefLookup, &replaced);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(WriteRtf(d), WriteRtf(ReadRtf(stream)));
}

// Twenty spans are formatted; the twenty-first shows its characters plain
// and without the marker.
TEST(FormattedText, AtMostTwentySpans) {
  std::string text;
  for (int i = 0; i < 21; ++i) text += "#3A_1 ";
  const TRtfDocument d = RefShow(text);
  std::string expected;
  for (int i = 0; i < 21; ++i) expected += "A1=5 ";
  ASSERT_EQ(d.PlainText(), expected);
  for (size_t i = 0; i < 21; ++i) {
    const size_t one = i * 5 + 1;
    EXPECT_EQ(d.FormatAt(one).OffsetHalfPoints, i < 20 ? -6 : 0) << i;
  }
}

struct FtScanCase {
  const char* text;
  const char* marked;
  std::vector<TSubscriptSpan> spans;
};

TEST(FormattedText, SubscriptScan) {
  const std::vector<FtScanCase> cases = {
      {"T_1", "T\x01" "1", {{1, "\x01" "1"}}},
      {"X_1_2=3", "X\x01" "1,2=3", {{1, "\x01" "1,2"}}},
      {"V_DOT", "V", {}},
      {"v_bar_2", "v\x01" "2", {{1, "\x01" "2"}}},
      {"m^2/s", "m\x01" "2/s", {{2, "\x01" "2"}}},
      {"a|b c", "a\x01" "b c", {{2, "\x01" "b"}}},
      {"x_a^2", "x\x01" "a\x01" "2", {{1, "\x01" "a"}, {2, "\x01" "2"}}},
      {"plain  ", "plain", {}},
  };
  const char saved = CoreState.ArgumentSeparator;
  CoreState.ArgumentSeparator = ',';
  for (const FtScanCase& c : cases) {
    std::vector<TSubscriptSpan> spans;
    EXPECT_EQ(SubscriptScan(c.text, spans), c.marked) << c.text;
    EXPECT_EQ(spans, c.spans) << c.text;
  }
  CoreState.ArgumentSeparator = saved;
}

// Subscript twice, or superscript twice, gives back the size (to the
// rounding of the integer steps) and the baseline.
TEST(FormattedText, ToggleTwiceRestores) {
  for (bool super : {false, true}) {
    for (int32_t h : {16, 20, 24, 36, 17}) {
      TRtfDocument d = PlainTextDocument("abc", "Arial", h);
      ToggleSubSuperscript(d, 1, 2, super);
      EXPECT_EQ(d.FormatAt(1).SizeHalfPoints, h * 2 / 3);
      EXPECT_EQ(d.FormatAt(1).OffsetHalfPoints, super ? h / 3 : -(h / 3));
      EXPECT_EQ(d.FormatAt(0).SizeHalfPoints, h);
      ToggleSubSuperscript(d, 1, 2, super);
      EXPECT_NEAR(d.FormatAt(1).SizeHalfPoints, h, 1) << h;
      EXPECT_EQ(d.FormatAt(1).OffsetHalfPoints, 0);
    }
  }
}

// The main program's variable through its own display format.
class FormattedTextModelTest : public testing::TableTest {};

TEST_F(FormattedTextModelTest, MainProgramVariableInItsDisplayFormat) {
  CompileOnly("T_1 = 300.15\nDELTAP = 2");
  TVariableRecord* t = ModelState.MainProgramUnit->Variable(VariableIndex("T_1"));
  ASSERT_NE(t, nullptr);
  t->Value = 300.15L;
  t->Style = kStyleFixed;
  t->Digits = 2;
  t->Units = "K";
  const TRtfDocument d = ProcessLines(RefTemplate("#1T_1 K and #3t_1"), MainProgramReference);
  EXPECT_EQ(d.PlainText(), "300.15 K and T1=300.15 [K]");
  EXPECT_FALSE(MainProgramReference("NOSUCH").has_value());
}

}  // namespace
}  // namespace voq
