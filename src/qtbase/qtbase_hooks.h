#pragma once
// The hooks the Qt base's record holds (qtbase_state.h), declared apart from
// the modules that call them, so that the record includes no module that
// includes it back.
#include <string>
#include <vector>

namespace voq {

// color_dialog.h: the list of custom colours the colour dialog works on, in
// their text form ("ColorA=000000" ...).
using CustomColorList = std::vector<std::string>& (*)();

}  // namespace voq
