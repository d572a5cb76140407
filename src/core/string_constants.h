#pragma once
// The table of string constants. A string value (of a variable, a table cell,
// a stack slot) is the 1-based position of its text in StringConstants;
// entry 1 is "??", the text of a string variable that was never set. Texts
// are matched byte for byte: two spellings are two values.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_seam_types.h"
#include "core/extended.h"

namespace voq {

// Longest text an entry keeps.
inline constexpr size_t kStringConstantLength = 255;

// Empties the table back to its start-up content, the single entry "??".
void ResetStringConstants();

// Text of entry n. Outside 1..count: "??", CalcErrorCode := 302 and
// MessageText := the text of message 302.
void StringConstText(int32_t n, std::string& text);
std::string StringConstText(int32_t n);

// Index of text (one pair of enclosing single quotes removed): the index of
// the entry with exactly this text; otherwise the text is appended.
int32_t StringConstIndex(std::string_view text);

// How StringVarText reads a variable's value (StringVariableReader,
// core_seam_types.h).
void SetStringVariableReader(StringVariableReader reader);

// Display text of a string variable (at most 30 characters): the text of the
// string constant it holds when the name ends in "$" and its value is an
// index 2..count; otherwise the name itself.
void StringVarText(const std::string& name, int32_t routineSlot, std::string& text);

}  // namespace voq
