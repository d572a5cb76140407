#pragma once
// Globals of the language core: the program-unit store, the settings it
// applies to new variables, and the compile-pass flags the statement compiler
// reads and writes. One place, so the reader, the compiler and the solver
// share them by name. Each is a member of the data model's state
// (model/model_state.h), where their comments are.
#include "model/program_unit_records.h"
#include "model/store_state_types.h"

namespace voq {

void DisposePendingTextPieces();

}  // namespace voq
