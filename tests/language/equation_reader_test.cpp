/*
 * Checks how the text of the equations window is cut into statements: line breaks are normalised,
 * comments removed, continued lines joined and lines split at the separator. ReadStatementsOfText
 * runs the whole path and returns the statements with their positions; FindStatementSeparator,
 * BlankControlChars, NormalizeLineBreaks and LineOfChar are also tested by themselves. Positions
 * count from 0 in the normalised text, with two characters per line break, even where comments
 * were taken out. Errors, comment records and line starts come back through CoreState and
 * LanguageState. The separator depends on the decimal separator, which must therefore be set
 * before a read.
 */
#include "language/equation_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/program_flags.h"
#include "language/comments.h"
#include "language/language_state.h"
#include "model/model_state.h"
#include "model/store_state.h"

namespace voq {
namespace {

// The reader takes its mode from globals: an open module, a main equation already seen or waiting
// diagram statements change what it returns. They are set to a plain starting state here, and the
// tests that need another state set it themselves.
class EquationReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    LanguageState.CommentRecordList.clear();
    LanguageState.KeptCommentRecordList.clear();
    ModelState.ReadingIncludedText = false;
    CoreState.LoadingLibrary = false;
    CoreState.DiagramInputStatement = false;
    ModelState.MainStatementSeen = false;
    ModelState.ModuleNesting = 0;
    LanguageState.PendingStatements.clear();
    CoreState.AbortRequested = false;
    CoreState.CalcErrorCode = 0;
  }
  void TearDown() override {
    SetDecimalSeparator('.');
    LanguageState.PendingStatements.clear();
    ModelState.MainStatementSeen = false;
    ModelState.ModuleNesting = 0;
    CoreState.CalcErrorCode = 0;
  }
};

// A statement covers the characters from start up to but not including end. The second one starts
// at 6, the blank behind the ";", although that blank is trimmed from its text; its end, 16, is
// the length of the line.
TEST_F(EquationReaderTest, SemicolonSeparatesStatementsOfOneLine) {
  const auto st = ReadStatementsOfText("x = 1; y = x + 1");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].text, "x = 1");
  EXPECT_EQ(st[0].start, 0);
  EXPECT_EQ(st[0].end, 5);  // the ";"
  EXPECT_EQ(st[1].text, "y = x + 1");
  EXPECT_EQ(st[1].start, 6);  // behind the ";"
  EXPECT_EQ(st[1].end, 16);
  // Both belong to the first line.
  EXPECT_EQ(st[0].lineNo, 1);
  EXPECT_EQ(st[1].lineNo, 1);
}

TEST_F(EquationReaderTest, SeparatorWithDecimalPoint) {
  // Positions count from 1 and 0 means no separator. With a decimal point the ";" separates, so
  // the ":" of a label is of no interest, and a final ";" is reported at 6.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"x = 1; y = 2", 6},
      {"x = 1", 0},
      {"10: x := 1", 0},
      {"x = 1;", 6},
  };
  // The pair is copied, as the search takes the line by reference and can shorten it.
  for (auto [line, expected] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(FindStatementSeparator(line), expected);
  }
}

TEST_F(EquationReaderTest, SeparatorWithDecimalComma) {
  SetDecimalSeparator(',');
  EXPECT_EQ(StatementSeparatorChar(), ':');
  struct Case {
    std::string line;
    int32_t expected;
    std::string after;  // the line after the search
  };
  // With a decimal comma the separator is ":", which also occurs in labels, ":=", argument lists
  // and quoted texts, and those must not split the line. In "10: x = 1: y = 2" the label's colon
  // at 3 is passed over and the one at 10 counts. A line that starts with CALL is not split at
  // all, not even behind its closing bracket.
  const std::vector<Case> cases = {
      {"10: x := 1", 0, "10: x := 1"},      // label and assignment
      {"  10: x := 1", 0, "  10: x := 1"},  // an indented label
      {"1,5: x := 1", 0, "1,5: x := 1"},    // decimal separator is a digit here
      {"CALL P(a:b)", 0, "CALL P(a:b)"},
      {"  call p(a:b): x = 1", 0, "  call p(a:b): x = 1"},
      {"PROCEDURE P(a:b)", 0, "PROCEDURE P(a:b)"},
      {"Module M(a:b)", 0, "Module M(a:b)"},
      {"x = 1: y = 2", 6, "x = 1: y = 2"},
      {"x := 1: y := 2", 7, "x := 1: y := 2"},
      {"10: x = 1: y = 2", 10, "10: x = 1: y = 2"},
      {"s$ = 'a:b'", 0, "s$ = 'a:b'"},  // inside a quoted text
      {"s$ = 'a:b': t = 1", 11, "s$ = 'a:b': t = 1"},
      {"$IntegralTable t:0,1", 0, "$IntegralTable t:0,1"},
      {"x = 1:", 0, "x = 1"},               // a final ":" is deleted
      {"x = 1; y = 2", 0, "x = 1; y = 2"},  // ";" is no separator now
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    EXPECT_EQ(FindStatementSeparator(line), c.expected);
    EXPECT_EQ(line, c.after);
  }
  // Read as a text, labelled and CALL statements stay whole.
  const auto st = ReadStatementsOfText("10: x := 1\r\nCALL P(a:b)\r\nx = 1: y = 2");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[0].text, "10: x := 1");
  EXPECT_EQ(st[1].text, "CALL P(a:b)");
  EXPECT_EQ(st[2].text, "x = 1");
  EXPECT_EQ(st[3].text, "y = 2");
}

TEST_F(EquationReaderTest, PositionsAndLinesCountTwoCharactersPerLineBreak) {
  // line 0: "a = 1", line 1 empty, line 2 "b = 2; c = 3", line 3/4 a continued statement
  const std::string text = "a = 1\r\n\r\nb = 2; c = 3\r\nd = 4 + &\r\n5";
  const auto st = ReadStatementsOfText(text);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[0].start, 0);
  EXPECT_EQ(st[0].lineNo, 1);
  EXPECT_EQ(st[1].start, int32_t(text.find('b')));
  EXPECT_EQ(st[1].lineNo, 3);
  // The start is the blank behind the ";", not the c itself.
  EXPECT_EQ(st[2].start, int32_t(text.find(" c")));
  EXPECT_EQ(st[2].end, int32_t(text.find("\r\nd")));
  EXPECT_EQ(st[2].lineNo, 3);
  EXPECT_EQ(st[3].text, "d = 4 + 5");
  EXPECT_EQ(st[3].start, int32_t(text.find('d')));
  EXPECT_EQ(st[3].end, int32_t(text.size()));  // the end of the last joined line
  EXPECT_EQ(st[3].lineNo, 5);                  // the last joined line, counted from 1
  // Five lines give six entries. The last, 37, is where a further line would begin: the text is 35
  // characters long, plus two for a line break that is not there. The others follow the same sum,
  // such as 0 + 5 + 2 = 7 for the second line.
  const std::vector<int32_t> starts = {0, 7, 9, 23, 34, 37};
  EXPECT_EQ(LanguageState.EquationLineStarts, starts);
}

TEST_F(EquationReaderTest, LineBreaksOfAnyKindBecomeCrLf) {
  EXPECT_EQ(NormalizeLineBreaks("a\nb\rc\r\nd\n"), "a\r\nb\r\nc\r\nd\r\n");
  const auto st = ReadStatementsOfText("x = 1\ny = 2");
  ASSERT_EQ(st.size(), 2u);
  // In the string as passed the y is at 6; the position counts the two characters that the single
  // "\n" becomes.
  EXPECT_EQ(st[1].start, 7);
  BeginEquationText("a\r\nbb\r\n\r\nc");
  EXPECT_EQ(LineOfChar(0), 0);
  EXPECT_EQ(LineOfChar(3), 1);
  EXPECT_EQ(LineOfChar(9), 3);
  EXPECT_EQ(LineOfChar(7), 2);  // backwards after forwards
  EXPECT_EQ(LineOfChar(4), 1);
}

TEST_F(EquationReaderTest, ControlCharactersBecomeBlanks) {
  // The zero is appended as a char, because inside the literal it would end the string. The result
  // has the same nine characters in length, so positions do not shift; of the doubled line feed
  // and the doubled 1Ah, the first becomes a blank and the second stays.
  std::string s = std::string("a\tb") + '\0' + "c\n\n\x1a\x1a";
  BlankControlChars(s);
  EXPECT_EQ(s, std::string("a b c \n \x1a"));
}

// A statement of n characters: "x=" and digits.
std::string Statement(size_t n) { return "x=" + std::string(n - 2, '1'); }

TEST_F(EquationReaderTest, LineLimitIs253Characters) {
  auto st = ReadStatementsOfText(Statement(253));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  EXPECT_EQ(st.size(), 1u);

  // The line before takes seven characters with its break, so the long line starts at 7. The error
  // range covers the 253 permitted characters, 7 to 260, and not the whole line of 254.
  st = ReadStatementsOfText("a = 1\r\n" + Statement(254));
  EXPECT_EQ(CoreState.CalcErrorCode, 42);
  EXPECT_EQ(CoreState.CalcErrorStart, 7);
  EXPECT_EQ(CoreState.CalcErrorEnd, 7 + 253);
  EXPECT_EQ(LanguageState.EquationLineNo, 2);  // the line is selected when the error is shown
  EXPECT_EQ(st.size(), 1u);      // what came before stays read
}

TEST_F(EquationReaderTest, JoinedStatementLimitIs253Characters) {
  // 199 characters before the "&" and 54 or 55 after it.
  const std::string first = Statement(199) + "&";
  // 199 characters, then a plus and 53 digits, make exactly 253; the "&" itself is not counted.
  auto st = ReadStatementsOfText(first + "\r\n+" + std::string(53, '2'));
  EXPECT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].text.size(), 253u);

  // One digit more makes 254. Neither line is too long by itself, so the error comes from the
  // joined statement, and its range runs from the start of the first line to the end of the last.
  const std::string text = first + "\r\n+" + std::string(54, '2');
  st = ReadStatementsOfText(text);
  EXPECT_EQ(CoreState.CalcErrorCode, 42);
  EXPECT_EQ(CoreState.CalcErrorStart, 0);
  EXPECT_EQ(CoreState.CalcErrorEnd, int32_t(text.size()));
  EXPECT_TRUE(st.empty());
}

TEST_F(EquationReaderTest, CommentsRescueALongLine) {
  // 300 characters, of which comments are 47 + 2: 251 are left.
  const std::string comment = "{" + std::string(47, 'c') + "}";
  const std::string text = Statement(100) + comment + std::string(151, '1');
  // 100 + 49 + 151: too long as typed, but 251 once the comment is out, which is within the limit.
  ASSERT_EQ(text.size(), 300u);
  const auto st = ReadStatementsOfText(text + "\r\ny = 2");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].text, Statement(100) + std::string(151, '1'));
  EXPECT_EQ(st[0].start, 0);
  EXPECT_EQ(st[0].end, 300);
  // Positions behind the comment are still those of the window text.
  EXPECT_EQ(st[1].start, 302);
  ASSERT_EQ(LanguageState.CommentRecordList.size(), 1u);
  // A comment record runs from the first character behind the opening brace to the closing brace:
  // "{" is at 100, the 47 characters fill 101 to 147 and "}" is at 148.
  EXPECT_EQ(LanguageState.CommentRecordList[0].start, 101);
  EXPECT_EQ(LanguageState.CommentRecordList[0].end, 148);

  // One character more outside the comments is too much.
  ReadStatementsOfText(Statement(100) + comment + std::string(154, '1'));
  EXPECT_EQ(CoreState.CalcErrorCode, 42);
  EXPECT_EQ(CoreState.CalcErrorStart, 0);
  EXPECT_EQ(CoreState.CalcErrorEnd, 253);
}

TEST_F(EquationReaderTest, LongContinuationLineRescuedByCommentsKeepsTheStatementStart) {
  // Just the second of the joined lines is over the limit. Taking its comment out must not reset
  // the start, which stays at 7, where the x is.
  const std::string text = "a = 1\r\nx = 1 + &\r\n2 {" + std::string(300, 'c') + "}";
  const auto st = ReadStatementsOfText(text);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[1].text, "x = 1 + 2");
  EXPECT_EQ(st[1].start, 7);
  EXPECT_EQ(st[1].end, int32_t(text.size()));
}

TEST_F(EquationReaderTest, LongLineEndingInsideAnOpenCommentKeepsItsStatement) {
  // The long line gets short enough only by dropping a comment that is not closed until the next
  // line. What follows the "}" there is blank and gives no statement, so two are left.
  const std::string text = "x = 1 {" + std::string(300, 'c') + "\r\nmore} \r\ny = 2";
  const auto st = ReadStatementsOfText(text);
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].text, "x = 1");
  EXPECT_EQ(st[1].text, "y = 2");
  ASSERT_EQ(LanguageState.CommentRecordList.size(), 1u);
  EXPECT_EQ(LanguageState.CommentRecordList[0].start, 7);
  EXPECT_EQ(LanguageState.CommentRecordList[0].end, int32_t(text.find('}')));
}

// The error range begins at the brace itself, whereas a comment record begins one behind it. The
// statement in front of the brace is still returned; "y = 2" has become part of the open comment.
TEST_F(EquationReaderTest, UnclosedCommentIsError17FromItsDelimiterToTheEnd) {
  const std::string text = "a = 1\r\nx = 1 {open\r\ny = 2";
  const auto st = ReadStatementsOfText(text);
  EXPECT_EQ(CoreState.CalcErrorCode, 17);
  EXPECT_EQ(CoreState.CalcErrorStart, int32_t(text.find('{')));
  EXPECT_EQ(CoreState.CalcErrorEnd, int32_t(text.size()));
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[1].text, "x = 1");
}

TEST_F(EquationReaderTest, StrayClosingBraceReachesTheCompiler) {
  const auto st = ReadStatementsOfText("x = 1 } {c}");
  ASSERT_EQ(st.size(), 1u);
  // Nothing is removed behind the stray brace: even the proper comment "{c}" stays in the text.
  EXPECT_EQ(st[0].text, "x = 1 } {c}");
}

TEST_F(EquationReaderTest, CommentMayHoldTheSeparator) {
  // The line is split at the ";" first; the comment then spans both parts.
  const auto st = ReadStatementsOfText("x = 1 {a; b}\r\ny = 2");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].text, "x = 1");
  EXPECT_EQ(st[1].text, "y = 2");
  // One record spans both halves of the split line, from 7 behind the "{" to the "}" at 11. The
  // second half holds nothing but the rest of the comment and gives no statement.
  ASSERT_EQ(LanguageState.CommentRecordList.size(), 1u);
  EXPECT_EQ(LanguageState.CommentRecordList[0].start, 7);
  EXPECT_EQ(LanguageState.CommentRecordList[0].end, 11);
}

TEST_F(EquationReaderTest, LeadingQuoteCommentOfASplitStatementMovesItsStart) {
  const auto st = ReadStatementsOfText("\"note\" x = 1; y = 2");
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].text, "x = 1");
  // The 6 characters of the comment are skipped.
  EXPECT_EQ(st[0].start, 6);
  // The ";" is at 12, so the next statement starts at 13; taking out the quoted comment does not
  // shift what comes later.
  EXPECT_EQ(st[1].start, 13);
  // Unsplit, the statement keeps its start.
  EXPECT_EQ(ReadStatementsOfText("\"note\" x = 1")[0].start, 0);
}

TEST_F(EquationReaderTest, IncludeLinesAreHandedOverWhole) {
  // The first line is split at the ";" in front of the directive. The second begins with the
  // directive, so its ";" belongs to the handed-over text, and an include inside a comment gives
  // nothing.
  const auto st =
      ReadStatementsOfText("x = 1;$INCLUDE a.txt\r\n$include b.txt; y = 2\r\n{$INCLUDE c.txt}");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[0].text, "x = 1");
  EXPECT_TRUE(st[1].isInclude);
  EXPECT_EQ(st[1].text, "$INCLUDE a.txt");
  EXPECT_EQ(st[1].start, 6);
  EXPECT_TRUE(st[2].isInclude);
  EXPECT_EQ(st[2].text, "$include b.txt; y = 2");
  EXPECT_EQ(st[2].lineNo, 1);
}

TEST_F(EquationReaderTest, DiagramStatementsFollowTheText) {
  // These statements come from outside the window text, so they have no position there and get -1
  // for both ends. The empty entry is skipped. They wait until the text is used up because no main
  // equation has been seen when the read begins.
  LanguageState.PendingStatements = {"k=45", "", "rho=7800"};
  const auto st = ReadStatementsOfText("x = 1\r\ny = 2");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[2].text, "k=45");
  EXPECT_EQ(st[2].start, -1);
  EXPECT_EQ(st[2].end, -1);
  EXPECT_EQ(st[3].text, "rho=7800");
  EXPECT_TRUE(CoreState.DiagramInputStatement);
  EXPECT_TRUE(LanguageState.PendingStatements.empty());
}

TEST_F(EquationReaderTest, DiagramStatementsWaitForAMainEquation) {
  // Once a main equation exists they are served before the next line; an
  // empty one does not move the reading position.
  ModelState.MainStatementSeen = true;
  // A waiting statement is split at the separator like a typed line, and both parts carry -1. The
  // typed lines behind them still start at 0 and 7.
  LanguageState.PendingStatements = {"", "k=45; c=1"};
  const auto st = ReadStatementsOfText("x = 1\r\ny = 2");
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[0].text, "k=45");
  EXPECT_EQ(st[1].text, "c=1");
  EXPECT_EQ(st[1].start, -1);
  EXPECT_EQ(st[2].text, "x = 1");
  EXPECT_EQ(st[2].start, 0);
  EXPECT_EQ(st[3].start, 7);
}

TEST_F(EquationReaderTest, OpenModuleAtTheEndLeavesDiagramStatements) {
  // Served now, the waiting statements would land inside the module that is still open, so they
  // stay in the list.
  ModelState.ModuleNesting = 1;
  LanguageState.PendingStatements = {"k=45"};
  const auto st = ReadStatementsOfText("x = 1");
  EXPECT_EQ(st.size(), 1u);
  EXPECT_EQ(LanguageState.PendingStatements.size(), 1u);
}

TEST_F(EquationReaderTest, AbortEndsTheRead) {
  // Set before the read begins, so not even the first statement is returned.
  CoreState.AbortRequested = true;
  EXPECT_TRUE(ReadStatementsOfText("x = 1").empty());
  CoreState.AbortRequested = false;
}

TEST_F(EquationReaderTest, BlankLinesAndBlankStatementsGiveNothing) {
  const auto st = ReadStatementsOfText("\r\n   \r\n\t\r\n;;\r\nx=1\r\n");
  ASSERT_EQ(CoreState.CalcErrorCode, 0);
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].text, "x=1");
  EXPECT_EQ(st[0].lineNo, 5);
}

}  // namespace
}  // namespace voq
