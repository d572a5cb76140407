#pragma once
// The types of the user libraries' state, apart from their module so that
// the documents record can hold them without including it.
#include <string>

namespace voq {

// A line of the library manager's list (user_libraries.h): its text, and
// whether the folder scan under way found its library.
struct TManagerLine {
  std::string Text;
  bool Seen = false;
  bool operator==(const TManagerLine&) const = default;
};

}  // namespace voq
