// What the operand compiler's two sources share (operands.cpp, which
// implements these, and operand_names.cpp): the compile's modes and the
// evaluation of a subscript. Internal to the language folder.
#pragma once

#include <cstdint>
#include <string>

namespace voq {

// Whether a FUNCTION's or PROCEDURE's body is being compiled.
bool InRoutineBody();

// Whether the unit being compiled is in complex mode.
bool ComplexModeOn();

// One subscript evaluated; a trial compile takes 1 for one it cannot
// evaluate. 0 when fine, the error number otherwise.
int32_t EvaluateSubscriptChecked(const std::string& sub, int32_t& value);

// Sets the error of a subscript that failed, with its help page; returns it.
int32_t FailSubscript(int32_t error);

}  // namespace voq
