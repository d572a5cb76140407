#include "core/text_utils.h"

#include <algorithm>
#include <cctype>

#include "core/calc_state.h"
#include "core/locale_settings.h"
#include "core/message_ids.h"
#include "platform/host.h"

namespace voq {

namespace {

// Bound on ReplaceAllShort's re-searching: text stays within maxLength, so a
// pair that keeps producing new matches must not loop without end.
constexpr int32_t kMaxShortReplacements = 65536;

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

void CutTo(std::string& text, int32_t maxLength) {
  if (maxLength < 0) maxLength = 0;
  if (text.size() > static_cast<size_t>(maxLength)) text.resize(static_cast<size_t>(maxLength));
}

}  // namespace

std::string UpperCaseText(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = UpperAscii(c);
  return result;
}

std::string UpperCaseByLocale(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

std::string LowerCaseText(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

bool SameTextNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

namespace {

// The text between the first and the last byte that `removed` keeps.
template <typename Removed>
std::string TrimWith(const std::string& text, Removed removed) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && removed(text[first])) ++first;
  while (last > first && removed(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
  return TrimWith(text, [](char c) { return c == ' '; });
}

std::string TrimLeftBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRightBlanks(const std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TrimBlanksAndTabs(const std::string& text) {
  return TrimWith(text, [](char c) { return c == ' ' || c == '\t'; });
}

std::string TrimLeftBlanksAndTabs(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRightBlanksAndTabs(const std::string& text) {
  const size_t last = text.find_last_not_of(" \t");
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string TrimBlanksAndControls(const std::string& text) { return TrimWith(text, IsBlankOrControl); }

std::string TrimLeftBlanksAndControls(const std::string& text) {
  size_t first = 0;
  while (first < text.size() && IsBlankOrControl(text[first])) ++first;
  return text.substr(first);
}

std::string TrimSpace(const std::string& text) {
  return TrimWith(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

void TrimShort(std::string& text, int32_t maxLength) {
  size_t first = 0;
  while (first < text.size() && IsBlankOrControl(text[first])) ++first;
  size_t last = text.size();
  while (last > first && IsBlankOrControl(text[last - 1])) --last;
  // Nothing to trim: no copy (every statement passes here).
  if (first > 0 || last < text.size()) text = text.substr(first, last - first);
  CutTo(text, maxLength);
}

void RemoveBlanks(std::string& text) { std::erase(text, ' '); }

void ReplaceAllShort(const std::string& find, const std::string& replacement, std::string& text,
                     int32_t maxLength) {
  if (find.empty()) return;
  if (replacement.find(find) != std::string::npos) {
    // Single pass: searching again from the start would find the replacement.
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
      result.append(text, from, at - from);
      result += replacement;
      from = at + find.size();
    }
    result.append(text, from, std::string::npos);
    text = std::move(result);
    CutTo(text, maxLength);
    return;
  }
  for (int32_t count = 0; count < kMaxShortReplacements; ++count) {
    size_t at = text.find(find);
    if (at == std::string::npos) break;
    text.replace(at, find.size(), replacement);
    CutTo(text, maxLength);
  }
  CutTo(text, maxLength);
}

std::string ReplaceAllText(const std::string& find, const std::string& replacement,
                           const std::string& text) {
  if (find.empty()) return text;
  const std::string upperText = UpperCaseText(text);
  const std::string upperFind = UpperCaseText(find);
  std::string result;
  size_t from = 0;
  for (size_t at = upperText.find(upperFind); at != std::string::npos;
       at = upperText.find(upperFind, from)) {
    result.append(text, from, at - from);
    result += replacement;
    from = at + find.size();
  }
  result.append(text, from, std::string::npos);
  return result;
}

std::string StripQuotes(const std::string& text) {
  if (!text.empty() && text.front() == '\'' && text.back() == '\'') {
    return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  }
  return text;
}

void RemoveQuoteChars(std::string& text) {
  const size_t quotes = static_cast<size_t>(std::erase(text, '\''));
  if (quotes != 0 && quotes != 2) {
    CoreState.MessageArgs[1] = "";
    CoreState.CalcErrorCode = kMsgUnmatchedQuotes;
  }
}

bool ProtectQuotedSpaces(std::string& text, int32_t pos) {
  if (pos < 1 || static_cast<size_t>(pos) > text.size()) return false;
  const size_t at = static_cast<size_t>(pos) - 1;
  // A quote itself is not between quotes.
  if (text[at] == '\'') return false;
  // Between quotes when an odd number of them comes before, and one closes
  // the pair after.
  const size_t firstQuote = text.find('\'');
  if (firstQuote == std::string::npos || firstQuote > at) return false;
  const auto before = std::count(text.begin() + static_cast<std::ptrdiff_t>(firstQuote),
                                 text.begin() + static_cast<std::ptrdiff_t>(at), '\'');
  if (before % 2 == 0 || text.find('\'', at + 1) == std::string::npos) return false;
  text[at] = kProtectedSpace;
  return true;
}

void SplitFirstToken(std::string& line, std::string& token) {
  token.clear();
  size_t first = 0;
  while (first < line.size() && IsBlankOrControl(line[first])) ++first;
  line.erase(0, first);

  int depth = 0;
  bool inQuote = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      inQuote = !inQuote;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (depth == 0 && !inQuote &&
               (c == '\t' || c == '\n' || c == ' ' || c == '=' || c == CoreState.ArgumentSeparator)) {
      token = line.substr(0, i);
      while (!token.empty() && token.back() == ' ') token.pop_back();
      CutTo(token, kShortTextLength);
      size_t rest = i + 1;
      while (rest < line.size() && line[rest] == ' ') ++rest;
      line.erase(0, rest);
      return;
    }
  }
  token = line;
  line.clear();
}

bool CopyTextToClipboard(const std::string& text) {
  if (text.empty()) return false;
  return Platform().SetClipboardText(text);
}

}  // namespace voq
