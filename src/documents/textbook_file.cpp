#include "documents/textbook_file.h"

#include <cctype>

#include "core/text_utils.h"

namespace voq {

namespace {

inline constexpr size_t kTextbookStringLength = 255;

// Line 2 read as an integer: blanks around it allowed, nothing else.
bool IsFormatOne(const std::string& line) {
  const std::string t = TrimBlanksAndTabs(line);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  }
  // Leading zeros read as the same number.
  size_t first = i;
  while (first + 1 < t.size() && t[first] == '0') ++first;
  return t[0] != '-' && t.substr(first) == "1";
}

// The field before the next "|" of rest, which then loses it and the bar.
bool CutField(std::string& rest, std::string& field) {
  const size_t bar = rest.find('|');
  if (bar == std::string::npos) return false;
  field = rest.substr(0, bar).substr(0, kTextbookStringLength);
  rest.erase(0, bar + 1);
  return true;
}

}  // namespace

std::vector<std::string> TextbookLines(const std::string& text) { return SplitTextLines(text); }

TTextbookMenuText ParseTextbookMenu(const std::string& text) {
  TTextbookMenuText menu;
  const std::vector<std::string> lines = TextbookLines(text);
  if (!lines.empty()) menu.Title = lines[0].substr(0, kTextbookStringLength);
  menu.FormatOk = lines.size() >= 2 && IsFormatOne(lines[1]);
  if (!menu.FormatOk) return menu;
  for (size_t i = kTextbookBodyLine - 1; i < lines.size(); ++i) {
    const std::string line = TrimBlanksAndTabs(lines[i]);
    if (!line.empty() && line[0] == '>') menu.Chapters.push_back(TrimBlanksAndTabs(line.substr(1)));
  }
  return menu;
}

bool ParseTextbookProblem(const std::string& line, TTextbookProblem& problem) {
  problem = TTextbookProblem();
  std::string rest = line;
  if (!CutField(rest, problem.Name)) return false;
  if (!CutField(rest, problem.File)) return false;
  if (!rest.empty() && CutField(rest, problem.HelpFile) && !rest.empty()) CutField(rest, problem.Unused);
  return true;
}

TTextbookChapter ReadTextbookChapter(const std::string& text, int32_t chapterNumber) {
  TTextbookChapter chapter;
  const std::vector<std::string> lines = TextbookLines(text);
  for (size_t k = 0; k < 3 && k + 2 < lines.size(); ++k)
    chapter.Headings[k] = lines[k + 2].substr(0, kTextbookStringLength);
  if (chapterNumber < 1) return chapter;
  size_t i = kTextbookBodyLine - 1;
  int32_t count = 0;
  while (i < lines.size() && count < chapterNumber) {
    const std::string line = TrimLeftBlanksAndTabs(lines[i++]);
    if (!line.empty() && line[0] == '>') ++count;
  }
  if (count < chapterNumber) return chapter;
  for (; i < lines.size(); ++i) {
    const std::string line = TrimLeftBlanksAndTabs(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '>') break;
    TTextbookProblem problem;
    if (!ParseTextbookProblem(line, problem)) {
      chapter.BadLine = true;
      break;
    }
    chapter.Problems.push_back(std::move(problem));
  }
  return chapter;
}

bool IsRootedTextbookPath(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  return path.find(':') == 1;
}

std::string TextbookFolderOf(const std::string& textbookFile) {
  const size_t slash = textbookFile.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : textbookFile.substr(0, slash + 1);
}

std::string ResolveTextbookPath(const std::string& folder, const std::string& path) {
  if (IsRootedTextbookPath(path)) return path;
  return folder + path;
}

}  // namespace voq
