// The small text readings every macro command shares: whole numbers read as
// the command line's integers (the trims are core/text_utils.h's).
#pragma once

#include <cstdint>
#include <string>

namespace voq {

// An integer as the command lines write them: blanks and tabs round an
// optional sign and digits only, within the 32-bit range.
bool MacroTryInteger(const std::string& text, int32_t& value);
// The conversion error of a text that had to be an integer: the run ends
// with CalcErrorCode 100 and the text in MessageText.
void MacroIntegerConversionError(const std::string& text);

}  // namespace voq
