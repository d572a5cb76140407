#pragma once
// A kept value of a costly elementary function and the slots that keep them
// (kept_function_values.h), apart from the lookup so that the solver's record
// can hold the slots.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/extended.h"

namespace voq {

// A function value kept for a repeat at the same arguments; Opcode 0 keeps
// none.
struct TKeptFunctionValue {
  int32_t Opcode = 0;
  Extended Argument = 0;
  Extended Second = 0;
  Extended Result = 0;
  bool operator==(const TKeptFunctionValue&) const = default;
};
inline constexpr int kKeptFunctionValueBits = 3;
// The slots, kept in the solver's record (SolverState.KeptFunctionValues).
using TKeptFunctionValues = std::array<TKeptFunctionValue, size_t{1} << kKeptFunctionValueBits>;

}  // namespace voq
