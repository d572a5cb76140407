// Textbook files: the chapters of the menu, the problems of one chapter as
// the Select Problem dialog lists them, and where a problem's file is
// looked for.
#include "documents/textbook_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voq {
namespace {

// Chapters on lines 7, 12 and 20; line 3 and line 6 begin with ">" (a
// heading and the unused line), which makes neither of them a chapter.
const char* const kBook =
    "Thermodynamics Examples\r\n"  // 1
    "1\r\n"                        // 2
    "> Heading one\r\n"            // 3
    "Heading two\r\n"              // 4
    "Heading three\r\n"            // 5
    ">unused line\r\n"             // 6
    ">Chapter 1 \r\n"              // 7
    "Ex 1-1|c1p1.voq|c1p1.hlp|x|\r\n"
    "; a comment\r\n"
    "\r\n"
    "Ex 1-2|c1p2.voq|\r\n"
    "   >  Chapter 2\r\n"          // 12
    "Ex 2-1|c2p1.voq|c2p1.htm|\r\n"
    "Ex 2-2|c2p2.voq|\r\n"
    "Ex 2-3|c2p3.voq|\r\n"
    "Ex 2-4|c2p4.voq|\r\n"
    "Ex 2-5|c2p5.voq|\r\n"
    "Ex 2-6|c2p6.voq|\r\n"
    "Ex 2-7|c2p7.voq|\r\n"
    ">Chapter 3\r\n"               // 20
    "   Ex 3-1|/abs/c3p1.voq|\r\n";

TEST(TextbookFile, ChaptersCountFromLineSevenInMenuAndChapterAlike) {
  const TTextbookMenuText menu = ParseTextbookMenu(kBook);
  ASSERT_TRUE(menu.FormatOk);
  EXPECT_EQ(menu.Title, "Thermodynamics Examples");
  // Leading blanks before ">" and trailing blanks of the caption go.
  EXPECT_EQ(menu.Chapters, (std::vector<std::string>{"Chapter 1", "Chapter 2", "Chapter 3"}));

  // Menu item k lists the problems of the k-th chapter line from line 7.
  struct Case {
    int32_t chapter;
    std::vector<std::string> names;
  } cases[] = {
      {1, {"Ex 1-1", "Ex 1-2"}},
      {2, {"Ex 2-1", "Ex 2-2", "Ex 2-3", "Ex 2-4", "Ex 2-5", "Ex 2-6", "Ex 2-7"}},
      {3, {"Ex 3-1"}},
      {4, {}},
      {0, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    const TTextbookChapter chapter = ReadTextbookChapter(kBook, c.chapter);
    std::vector<std::string> names;
    for (const TTextbookProblem& p : chapter.Problems) names.push_back(p.Name);
    EXPECT_EQ(names, c.names) << "chapter " << c.chapter;
    EXPECT_FALSE(chapter.BadLine);
    EXPECT_EQ(chapter.Headings[0], "> Heading one");
    EXPECT_EQ(chapter.Headings[2], "Heading three");
  }
}

TEST(TextbookFile, FormatNumberMustBeOne) {
  struct Case {
    const char* line2;
    bool ok;
  } cases[] = {{"1", true}, {" 1 ", true}, {"01", true}, {"2", false}, {"0", false},
               {"", false}, {"1.0", false}, {"one", false}, {"-1", false}, {"11", false}};
  for (const Case& c : cases) {
    const std::string text = std::string("Book\n") + c.line2 + "\na\nb\nc\nd\n>Ch\n";
    const TTextbookMenuText menu = ParseTextbookMenu(text);
    EXPECT_EQ(menu.FormatOk, c.ok) << "'" << c.line2 << "'";
    // No chapters are read from a file of another format.
    EXPECT_EQ(menu.Chapters.size(), c.ok ? 1u : 0u) << "'" << c.line2 << "'";
  }
  EXPECT_FALSE(ParseTextbookMenu("Only a title").FormatOk);
  EXPECT_FALSE(ParseTextbookMenu("").FormatOk);
}

TEST(TextbookFile, ProblemLineFields) {
  struct Case {
    const char* line;
    bool ok;
    const char* name;
    const char* file;
    const char* help;
    const char* unused;
  } cases[] = {
      {"Ex|f.voq|f.hlp|x|", true, "Ex", "f.voq", "f.hlp", "x"},
      {"Ex|f.voq|f.hlp|", true, "Ex", "f.voq", "f.hlp", ""},
      {"Ex|f.voq|", true, "Ex", "f.voq", "", ""},
      // A help file without its closing bar is no help file.
      {"Ex|f.voq|f.hlp", true, "Ex", "f.voq", "", ""},
      {"Ex|f.voq|f.hlp|x", true, "Ex", "f.voq", "f.hlp", ""},
      {"Ex|f.voq", false, "", "", "", ""},
      {"Ex only", false, "", "", "", ""},
      {"|f.voq|", true, "", "f.voq", "", ""},
  };
  for (const Case& c : cases) {
    TTextbookProblem p;
    ASSERT_EQ(ParseTextbookProblem(c.line, p), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(p.Name, c.name) << c.line;
    EXPECT_EQ(p.File, c.file) << c.line;
    EXPECT_EQ(p.HelpFile, c.help) << c.line;
    EXPECT_EQ(p.Unused, c.unused) << c.line;
  }
}

TEST(TextbookFile, BadProblemLineKeepsTheProblemsBeforeIt) {
  const std::string text =
      "Book\n1\nh1\nh2\nh3\n\n>One\nA|a.voq|\nB|b.voq|\nbroken line\nC|c.voq|\n>Two\nD|d.voq|\n";
  const TTextbookChapter one = ReadTextbookChapter(text, 1);
  EXPECT_TRUE(one.BadLine);
  ASSERT_EQ(one.Problems.size(), 2u);
  EXPECT_EQ(one.Problems[1].Name, "B");
  const TTextbookChapter two = ReadTextbookChapter(text, 2);
  EXPECT_FALSE(two.BadLine);
  ASSERT_EQ(two.Problems.size(), 1u);
  EXPECT_EQ(two.Problems[0].File, "d.voq");
}

TEST(TextbookFile, ShortFileGivesEmptyHeadingsAndNoProblems) {
  const TTextbookChapter chapter = ReadTextbookChapter("Book\n1\nOnly heading\n", 1);
  EXPECT_EQ(chapter.Headings[0], "Only heading");
  EXPECT_EQ(chapter.Headings[1], "");
  EXPECT_TRUE(chapter.Problems.empty());
}

TEST(TextbookFile, ProblemPaths) {
  struct Case {
    const char* path;
    bool rooted;
    const char* resolved;
  } cases[] = {
      {"c1p1.voq", false, "/books/thermo/c1p1.voq"},
      {"sub/c1p1.voq", false, "/books/thermo/sub/c1p1.voq"},
      {"/other/c1p1.voq", true, "/other/c1p1.voq"},
      {"\\other\\c1p1.voq", true, "\\other\\c1p1.voq"},
      {"C:\\VOQ\\c1p1.voq", true, "C:\\VOQ\\c1p1.voq"},
      // A ":" further on is no drive letter.
      {"ab:c.voq", false, "/books/thermo/ab:c.voq"},
      {"", false, "/books/thermo/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRootedTextbookPath(c.path), c.rooted) << c.path;
    EXPECT_EQ(ResolveTextbookPath("/books/thermo/", c.path), c.resolved) << c.path;
  }
  EXPECT_EQ(TextbookFolderOf("/books/thermo/Book.TXB"), "/books/thermo/");
  EXPECT_EQ(TextbookFolderOf("Book.TXB"), "");
  EXPECT_EQ(ResolveTextbookPath("", "c1p1.voq"), "c1p1.voq");
}

}  // namespace
}  // namespace voq
