#include "macros/macros_state.h"

#include "macros/macro_window.h"

namespace voq {

TMacrosState MacrosState;

bool& MacroPlayingFromWindow = MacrosState.MacroPlayingFromWindow;
std::optional<std::vector<std::string>>& MacroParameters = MacrosState.MacroParameters;
std::string& WordApplication = MacrosState.WordApplication;
std::string& MacroLogPath = MacrosState.MacroLogPath;
std::string& MacroFileName = MacrosState.MacroFileName;
// Declared with the window's class in macros/qt/macro_form.h; the engine
// half names it only through the record.
TMacroWindow*& MacroWindow = MacrosState.MacroWindow;

}  // namespace voq
