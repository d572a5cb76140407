#pragma once
// One descriptor per property function: everything the compiler, the
// evaluator, the unit check, the units of a variable a call sets alone and
// the formatted equations need to know about it. A property function is
// added by one row here and the substance operations behind it.
#include <cstdint>
#include <span>

#include "core/extended.h"
#include "model/substance_base.h"

namespace voq {

inline constexpr int32_t kPropertyFunctionCount = 28;

// How the unit check gives a call's result its units.
enum class TPropertyResultUnits : uint8_t {
  kPropertyKind,   // the document's units label of UnitKind
  kPureNumber,     // none, and the result counts as a plain number
  kDimensionless,  // none, but the result is a computed value
  kFixed,          // SiUnits or EnglishUnits by the document's unit system
  kSpecificHeat,   // energy per mass (or mole) and degree in the document's units
  kPressure,       // the document's pressure unit
};

struct TPropertyFunctionDescriptor {
  // The name as the function catalogue spells it.
  const char* Name;
  // The compiled call: opcode and, for the families 216 and 217, the
  // sub-code written as the call's first argument (0: none).
  int32_t Opcode;
  int32_t SubCode;
  int32_t HelpContext;
  // The argument group of the call's examples; -1: the substance alone.
  int32_t Group;
  // The substance operation: State for calls with state arguments,
  // Constant for the substance constants; Reciprocal answers 1 / State.
  Extended (TSubstanceBase::*State)(TPropertyArgumentRecord&);
  Extended (TSubstanceBase::*Constant)();
  bool Reciprocal;
  // The compiler tries the operation once with arguments of 1.0, so that a
  // substance without it is reported where the call is written.
  bool TrialCall;
  // The unit check: the name in its messages and texts, how the result's
  // units are found, and the fixed units of kFixed.
  const char* CheckName;
  TPropertyResultUnits CheckUnits;
  const char* SiUnits;
  const char* EnglishUnits;
  // The units label kind of the result (0: none) that a variable set alone
  // by the call takes; with 0 and fixed units, those.
  int32_t UnitKind;
  // The sub-code of a family call is not in the compiled code: a variable
  // set alone by it takes the units of the first of the family's names
  // found in the statement, tried in this order (0: never tried).
  int32_t TextSearchOrder;
  // The name in formatted equations.
  const char* LayoutName;
};

// The rows in the order of the function catalogue's property functions
// (row i is function i + 1).
std::span<const TPropertyFunctionDescriptor> PropertyFunctionDescriptors();

// The row of a compiled call, or null.
const TPropertyFunctionDescriptor* PropertyFunctionOf(int32_t opcode, int32_t subCode);

}  // namespace voq
