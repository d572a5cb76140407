#pragma once
// The built-in array-style procedure VOQREFP6, the bridge to an external
// property library for real fluids and their mixtures (a shared object
// exporting the array-style entry "REFP32").
#include <cstdint>
#include <string>

namespace voq {

// The procedure's body; arguments as for every array-style procedure.
void CallVoqRefp6(char* text, int32_t textLength, int32_t& mode, int32_t& inputCount, double* inputs,
                  int32_t& outputCount, double* outputs);

}  // namespace voq
