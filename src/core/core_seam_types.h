#pragma once
// The hook types the data model installs into the core (TCoreSeams,
// core_state.h), apart from the modules that call them so that the core's
// state record includes no module that includes it back.
#include <cstdint>
#include <functional>
#include <string>

#include "core/extended.h"

namespace voq {

struct TEquationRecord;

// The equation whose TextStart/TextEnd/LineNumber a pending warning selects;
// the language store installs the reader of those fields (messages.h).
struct EquationTextRange {
  int32_t start = 0;
  int32_t end = 0;
  int32_t line = 0;
};
using EquationRangeReader = EquationTextRange (*)(const TEquationRecord*);

// Hook for CheckAbortRequested: clears the current program unit's
// LastEquation. Installed by the language store (messages.h).
using ClearLastEquationHook = void (*)();

// How StringVarText reads a variable's value: the language store installs a
// reader that looks name up among the locals of FunctionTable entry
// routineSlot (routineSlot != 0) or in the current program unit, and returns
// false when there is no such variable. Without a reader every name reads as
// not found (string_constants.h).
using StringVariableReader =
    std::function<bool(const std::string& name, int32_t routineSlot, Extended& value)>;

}  // namespace voq
