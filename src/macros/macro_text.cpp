#include "macros/macro_text.h"

#include "core/calc_state.h"
#include "core/text_utils.h"

namespace voq {

bool MacroTryInteger(const std::string& text, int32_t& value) {
  const std::string s = TrimBlanksAndTabs(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483647LL) return false;
  }
  value = int32_t(negative ? -v : v);
  return true;
}

void MacroIntegerConversionError(const std::string& text) {
  CoreState.CalcErrorCode = 100;
  CoreState.MessageText = "'" + text + "' is not a valid integer value";
}

}  // namespace voq
