#pragma once
// The property-function opcodes 209..223: the bridge between the value
// stack and the operations of the substance objects chained to the equation.
#include <cstdint>

namespace voq {

struct TSubstanceBase;

// Registers the handlers of opcodes 209..223 with the evaluator, and the
// property unit labels with the units inference.
void InstallPropertyOpcodes();

// The object whose last state call a call at the same arguments repeats as
// it was (nothing it rests on changed since); null when no call is kept.
const TSubstanceBase* RepeatableStateCallObject();

// True for the state opcodes whose answer such a repeat may give.
bool IsRepeatableStateOpcode(int32_t opcode);

}  // namespace voq
