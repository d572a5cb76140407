#pragma once
// The program-wide values the start of the program sets and the windows
// above the engine read: the version text, the curve-fit settings, the Debug
// window's place, the X-Y-Z plot dialog's last choices, the print
// selection. They are members of the session state (session_state.h) and
// have their start values after every engine reset; StartEngine's
// InitializeProgram (session/engine.h) then reads the defaults over them.
#include <array>
#include <cstdint>
#include <string>

#include "session/program_start_types.h"

namespace voq {

// Polynomial of order 1, the equation placed on the plot and not copied, no
// equation, 100 iterations, tolerance 1E-4.
void SetCurveFitDefaults();

// The main program unit as a program starts it: created when missing, and
// in complex mode when the preference "Do complex algebra" is set.
void InitMainProgramUnit();

}  // namespace voq
