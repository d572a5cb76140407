#include "documents/library_manager_list.h"

#include <algorithm>
#include <cctype>

#include "core/text_utils.h"

namespace voq {

std::vector<TLibraryListItem> ParseLibraryManagerList(const std::string& text,
                                                      const std::string& userlibPrefix) {
  std::vector<std::string> lines = SplitTextLines(text);
  std::sort(lines.begin(), lines.end());
  std::vector<TLibraryListItem> items;
  for (std::string& line : lines) {
    line = TrimLeftBlanks(line);
    TLibraryListItem item;
    // The start-up loader writes the lines it adds in capitals, so the
    // prefix is matched without regard to case and kept as the line has it.
    if (!userlibPrefix.empty() && SameTextNoCase(line.substr(0, userlibPrefix.size()), userlibPrefix)) {
      item.Prefix = line.substr(0, userlibPrefix.size());
      line.erase(0, userlibPrefix.size());
    }
    if (line.size() <= 2) continue;
    item.Load = std::toupper(static_cast<unsigned char>(line.back())) == 'Y';
    item.Name = line.substr(0, line.size() - 2);
    items.push_back(std::move(item));
  }
  return items;
}

std::string LibraryManagerListText(const std::vector<TLibraryListItem>& items) {
  std::string text;
  for (const TLibraryListItem& item : items)
    text += item.Prefix + item.Name + (item.Load ? " Y" : " N") + "\r\n";
  return text;
}

}  // namespace voq
