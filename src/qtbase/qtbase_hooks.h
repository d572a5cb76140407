#pragma once
// The hooks the Qt base's record holds (qtbase_state.h), declared apart from
// the modules that call them, so that the record includes no module that
// includes it back.
#include <string>
#include <vector>

namespace voq {

// color_dialog.h: the list of custom colours the colour dialog works on, in
// their text form ("ColorA=000000" ...), handed as values both ways: Load
// gives a copy of the list, Store puts a new one in its place. The list
// itself stays with its owner, which no other folder names.
struct CustomColorList {
  std::vector<std::string> (*Load)() = nullptr;
  void (*Store)(std::vector<std::string> colors) = nullptr;
  bool operator==(const CustomColorList&) const = default;
};

}  // namespace voq
