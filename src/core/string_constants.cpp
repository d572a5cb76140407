#include "core/string_constants.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/calc_state.h"
#include "core/core_state.h"
#include "core/message_ids.h"
#include "core/messages.h"

namespace voq {

namespace {

constexpr size_t kVariableNameLength = 30;

}  // namespace

void ResetStringConstants() { CoreState.StringConstants.assign(1, "??"); }

void StringConstText(int32_t n, std::string& text) {
  if (n < 1 || static_cast<size_t>(n) > CoreState.StringConstants.size()) {
    text = "??";
    CoreState.CalcErrorCode = kMsgStringIndexRange;
    CoreState.MessageText = GetMessageText(kMsgStringIndexRange);
    return;
  }
  text = CoreState.StringConstants[static_cast<size_t>(n) - 1];
}

std::string StringConstText(int32_t n) {
  std::string text;
  StringConstText(n, text);
  return text;
}

int32_t StringConstIndex(std::string_view text) {
  // The entry is the text without its quotes, cut to the constants' length;
  // compared where it stands, and copied only when it is kept. Every
  // property call site and every literal asks here.
  size_t from = 0;
  size_t count = text.size();
  if (count >= 2 && text.front() == '\'' && text.back() == '\'') {
    from = 1;
    count -= 2;
  }
  if (count > kStringConstantLength) count = kStringConstantLength;
  const char* const entry = text.data() + from;
  // A string is a value, not a name: 'abc' and 'ABC' are two values, each
  // with its own entry, and a new spelling never rewrites the text of a
  // value already held. Names given as strings (a fluid, a table, a column,
  // a file) are matched without regard to case where they are looked up.
  for (size_t i = 0; i < CoreState.StringConstants.size(); ++i) {
    const std::string& known = CoreState.StringConstants[i];
    if (known.size() == count && (count == 0 || std::memcmp(known.data(), entry, count) == 0)) {
      return static_cast<int32_t>(i + 1);
    }
  }
  CoreState.StringConstants.emplace_back(entry, count);
  return static_cast<int32_t>(CoreState.StringConstants.size());
}

void SetStringVariableReader(StringVariableReader reader) { CoreState.Seams.StringVariable = std::move(reader); }

void StringVarText(const std::string& name, int32_t routineSlot, std::string& text) {
  text = name.substr(0, kVariableNameLength);
  if (text.size() < 2 || text.back() != '$') return;
  Extended value = 0;
  const StringVariableReader& reader = CoreState.Seams.StringVariable;
  if (!reader || !reader(text, routineSlot, value)) return;
  if (!std::isfinite(value)) return;
  const Extended k = std::nearbyint(value);
  // Index 1 ("??", never set) shows the name.
  if (k >= 2 && k - 1 < static_cast<Extended>(CoreState.StringConstants.size())) {
    text = CoreState.StringConstants[static_cast<size_t>(k) - 1].substr(0, kVariableNameLength);
  }
}

}  // namespace voq
