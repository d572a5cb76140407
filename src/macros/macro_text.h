// The small text readings every macro command shares: trimming blanks and
// tabs, and whole numbers read as the command line's integers.
#pragma once

#include <cstdint>
#include <string>

namespace voq {

// Leading blanks and tabs removed.
std::string MacroLeftTrimmed(const std::string& text);
// Leading and trailing blanks and tabs removed.
std::string MacroTrimmed(const std::string& text);
// An integer as the command lines write them: blanks and tabs round an
// optional sign and digits only, within the 32-bit range.
bool MacroTryInteger(const std::string& text, int32_t& value);
// The conversion error of a text that had to be an integer: the run ends
// with CalcErrorCode 100 and the text in MessageText.
void MacroIntegerConversionError(const std::string& text);

}  // namespace voq
