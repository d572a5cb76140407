#pragma once
// Globals of the language core: the program-unit store, the settings it
// applies to new variables, and the compile-pass flags the statement compiler
// reads and writes. One place, so the reader, the compiler and the solver
// share them by name. Each is a member of the data model's state
// (model/model_state.h), where their comments are.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/program_unit_records.h"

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
void DisposePendingTextPieces();

}  // namespace voq
