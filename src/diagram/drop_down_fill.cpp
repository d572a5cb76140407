#include "diagram/drop_down_fill.h"

#include <cctype>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/string_constants.h"

namespace voq {

void FillDropDownChoices(TDiagramItemRecord& item) {
  if (item.Control == nullptr) return;
  std::vector<std::string> entries;
  const std::string& text = item.Text;
  size_t at = 0;
  while (true) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) break;
    int64_t n = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      n = n * 10 + (text[at] - '0');
      if (n > int64_t(CoreState.StringConstants.size())) break;
      ++at;
    }
    if (n < 1 || n > int64_t(CoreState.StringConstants.size())) break;
    entries.push_back(CoreState.StringConstants[size_t(n - 1)]);
  }
  item.Control->Entries = entries;
  if (entries.empty()) return;
  if (item.ChoiceIndex < 0 || size_t(item.ChoiceIndex) >= entries.size()) item.ChoiceIndex = 0;
  item.Text = entries[size_t(item.ChoiceIndex)];
  item.Value = Extended(StringConstIndex(item.Text));
}

}  // namespace voq
