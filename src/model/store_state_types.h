#pragma once
// The pending pieces of the statement being compiled (the units text of its
// line, the text of an expanded SUM or PRODUCT), apart from their freeing
// (store_state.h) so that the data model's record can hold them.
#include <cstdint>
#include <string>

namespace voq {

// Units text found by the line reader on the line of a statement.
struct TPendingUnits {
  std::string Units;     // at most 30 characters
  int32_t Line = -1;     // the line it belongs to; -1 none
  bool operator==(const TPendingUnits&) const = default;
};
// Text pieces of an expanded SUM or PRODUCT still to be read.
struct TTextPiece {
  std::string Text;      // up to 255 characters
  TTextPiece* Next = nullptr;
};

}  // namespace voq
