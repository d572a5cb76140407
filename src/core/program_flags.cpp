#include "core/program_flags.h"

#include "core/core_state.h"

namespace voq {

// Names of core state members (core/core_state.h).
int& ActiveChildWindow = CoreState.ActiveChildWindow;
bool& LoadingLibrary = CoreState.LoadingLibrary;
bool& DistributableMode = CoreState.DistributableMode;
bool& PlayingMacroFile = CoreState.PlayingMacroFile;
bool& DdeCommandActive = CoreState.DdeCommandActive;
bool& MacroPlayingFromWindow = CoreState.MacroPlayingFromWindow;
bool& SolveFromDiagram = CoreState.SolveFromDiagram;
bool& HiddenMode = CoreState.HiddenMode;
bool& ShowWarningMessages = CoreState.ShowWarningMessages;
std::string& ProgramDirectory = CoreState.ProgramDirectory;

void SetProgramDirectory(const std::string& folder) {
  std::string dir = folder;
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  ProgramDirectory = dir;
}

}  // namespace voq
