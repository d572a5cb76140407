#pragma once
// The property-function opcodes 209..223: the bridge between the value
// stack and the operations of the substance objects chained to the equation.
#include <cstdint>

#include "core/extended.h"

namespace voq {

struct TSubstanceBase;
struct TPropertyArgumentRecord;

// Registers the handlers of opcodes 209..223 with the evaluator, and the
// property unit labels with the units inference.
void InstallPropertyOpcodes();

// The object's answer to the property function of the opcode (and sub-code,
// for 216 and 217) with the state arguments a, as every call of an equation
// receives it: the floating-point flags the model raised or cleared on its
// way are given back as the statement had them (an answer that is not a
// number raises the invalid operation), and DENSITY's reciprocal is the
// statement's own operation. False, with result untouched, when the
// function calls no operation.
bool AnswerPropertyFunction(TSubstanceBase& object, int32_t opcode, int32_t subCode, TPropertyArgumentRecord& a,
                            Extended& result);

// The object whose last state call a call at the same arguments repeats as
// it was (nothing it rests on changed since); null when no call is kept.
const TSubstanceBase* RepeatableStateCallObject();

// True for the state opcodes whose answer such a repeat may give.
bool IsRepeatableStateOpcode(int32_t opcode);

}  // namespace voq
