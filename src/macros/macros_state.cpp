#include "macros/macros_state.h"

#include "macros/macro_window.h"

namespace voq {

TMacrosState MacrosState;

std::optional<std::vector<std::string>>& MacroParameters = MacrosState.MacroParameters;
std::string& WordApplication = MacrosState.WordApplication;
std::string& MacroLogPath = MacrosState.MacroLogPath;
std::string& MacroFileName = MacrosState.MacroFileName;
// Declared with the window's class in macros/qt/macro_form.h; the engine
// half names it only through the record.
TMacroWindow*& MacroWindow = MacrosState.MacroWindow;
// Declared in macros/macro_plot_commands.h.
decltype(TMacrosSeams::PropPlotObjectFactory)& PropPlotMacroObjectFactory = MacrosState.Seams.PropPlotObjectFactory;

// Here rather than beside the hosts' classes: those modules stay below the
// record that holds their objects.
MacroHost& Macros() { return MacrosState.Seams.Host != nullptr ? *MacrosState.Seams.Host : MacrosState.EngineHost; }

void SetMacroHost(MacroHost* host) { MacrosState.Seams.Host = host; }

MacroPrintWindows& MacroWindowsHost() {
  return MacrosState.Seams.PrintWindows != nullptr ? *MacrosState.Seams.PrintWindows : MacrosState.EngineWindows;
}

void SetMacroPrintWindows(MacroPrintWindows* windows) { MacrosState.Seams.PrintWindows = windows; }

}  // namespace voq
