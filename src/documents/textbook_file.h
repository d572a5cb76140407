#pragma once
// Textbook files (".TXB"): the example problems of a book, chapter by
// chapter, each with the document holding its equations and an optional
// help file. Plain text, one item a line:
//
//   1       the book's title (the textbook menu's caption)
//   2       the format number, which must be 1
//   3 to 5  three heading lines of the Select Problem dialog
//   6       not used
//   7 on    the body: ">" starts a chapter (the rest is its caption), ";" a
//           comment, an empty line is passed over, any other line is a
//           problem "name|file|help|x|" (help and the unused fourth field
//           may be missing; name and file must each be closed by "|").
//
// Leading blanks of body lines are ignored. Chapters are numbered from 1 in
// file order, starting at line 7 for the menu and the dialog alike: a ">"
// on lines 3 to 6 is a heading or the unused line, never a chapter, so the
// chapter a menu item names is the chapter whose problems the dialog lists.
// Free of Qt; the main window and the Select Problem dialog show what these
// read.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

inline constexpr int32_t kTextbookBodyLine = 7;

// What the textbook menu is built from.
struct TTextbookMenuText {
  bool FormatOk = false;              // line 2 reads as the integer 1
  std::string Title;                  // line 1, at most 255 characters
  std::vector<std::string> Chapters;  // captions; chapter k is Chapters[k - 1]
};
TTextbookMenuText ParseTextbookMenu(const std::string& text);

struct TTextbookProblem {
  std::string Name;
  std::string File;      // as written in the textbook file
  std::string HelpFile;  // as written; empty when the line has none
  std::string Unused;    // the fourth field, read by no one
};

// One chapter as the Select Problem dialog lists it.
struct TTextbookChapter {
  std::array<std::string, 3> Headings;  // lines 3, 4 and 5
  std::vector<TTextbookProblem> Problems;
  // A problem line whose name or file had no closing "|" ended the reading;
  // the problems before it are kept.
  bool BadLine = false;
};
// The problems of chapter chapterNumber (1-based): the problem lines after
// its chapter line up to the next chapter line or the end of the text. A
// chapter number outside 1..chapters gives no problems.
TTextbookChapter ReadTextbookChapter(const std::string& text, int32_t chapterNumber);

// One problem line (leading blanks already removed); false when the name or
// the file has no closing "|".
bool ParseTextbookProblem(const std::string& line, TTextbookProblem& problem);

// A path that stands on its own: it begins with "/" or "\", or its first ":"
// is its second character (a drive letter).
bool IsRootedTextbookPath(const std::string& path);
// The textbook file's folder with a separator at its end; empty when the
// name has no folder.
std::string TextbookFolderOf(const std::string& textbookFile);
// A problem's file as it is opened: a rooted path as it stands, any other
// relative to folder (TextbookFolderOf).
std::string ResolveTextbookPath(const std::string& folder, const std::string& path);

// The lines of a text file's contents: LF or CR LF line ends.
std::vector<std::string> TextbookLines(const std::string& text);

}  // namespace voq
