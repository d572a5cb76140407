#pragma once
// The hooks the data model's record holds (model_state.h), declared apart
// from the modules that call them, so that the record includes no module
// that includes it back.
#include <cstdint>

namespace voq {

class LookupTableAccess;
class ParametricTableAccess;
class PropertyCaches;

// warnings_window.h: the run number a warning names.
using WarningRunReader = int32_t (*)();

}  // namespace voq
