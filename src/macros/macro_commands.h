#pragma once
// The macro commands that open, merge, save and clear documents, load
// libraries, solve (the equations, a Parametric table, an optimisation) and
// change the unit settings, stop criteria and variable information. Each
// does what its menu command or dialog does and writes its log line.
#include <cstdint>
#include <string>

#include "session/command_context.h"

namespace voq {

// Puts these commands into the dispatcher's table (done once, when the
// table is first used).
void InstallDocumentMacroCommands();

// The most independent variables an optimisation takes.
inline constexpr int32_t kMacroMaxIndependent = 10;

// The steps a change of unit settings takes everywhere (the Unit System
// dialog's OK does the same): compiled statements and the property caches
// hold values in the old units, so everything compiles again and shown
// results are no longer valid.
void ApplyUnitSettingsChange();

// The context of a macro's line and of a data-exchange client's command:
// no step of the macro the user records, no limits or deadline of its own
// beyond the stop criteria's as they stand when it starts (STOPCRIT TIME
// from then), within any command around it. A SOLVE line hands the same
// context to the Solve it runs, which so keeps the line's deadline.
TCommandContext MacroLineContext();

}  // namespace voq
