#pragma once
// Where a statement lies and how long it may be: what every reader and
// compiler of the language passes along with a statement's text.
#include <cstdint>

namespace voq {

// The longest statement text.
inline constexpr int32_t kMaxStatementLength = 255;

// Where the statement being compiled lies in the Equations window text.
// Callers that compile text that is not in the window pass -1 for all three.
struct TStatementPosition {
  int32_t Start = -1;
  int32_t Line = -1;
  int32_t End = -1;
  bool operator==(const TStatementPosition&) const = default;
};

}  // namespace voq
