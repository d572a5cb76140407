#include "macros/macros_state.h"

#include "macros/macro_window.h"

namespace voq {

TMacrosState MacrosState;

// Here rather than beside the hosts' classes: those modules stay below the
// record that holds their objects.
MacroHost& Macros() { return MacrosState.Seams.Host != nullptr ? *MacrosState.Seams.Host : MacrosState.EngineHost; }

void SetMacroHost(MacroHost* host) { MacrosState.Seams.Host = host; }

MacroPrintWindows& MacroWindowsHost() {
  return MacrosState.Seams.PrintWindows != nullptr ? *MacrosState.Seams.PrintWindows : MacrosState.EngineWindows;
}

void SetMacroPrintWindows(MacroPrintWindows* windows) { MacrosState.Seams.PrintWindows = windows; }

}  // namespace voq
