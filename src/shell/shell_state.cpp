#include "shell/shell_state.h"

#include <QImage>
#include <fstream>
#include <utility>

#include "core/core_state.h"
#include "core/program_flags.h"
#include "documents/distributable_file.h"
#include "documents/distributable_options.h"
#include "documents/documents_state.h"
#include "documents/shell_commands.h"
#include "session/engine.h"

namespace voq {

TShellState ShellState;

void ResetShellState() {
  // The child windows outlive the reset, as they always have: the main
  // window made them and is their parent, and forgetting them would leave
  // shown windows the program can no longer reach. So do the seams, which
  // go with the windows that installed them, and stay in place: the print
  // selection holds the address of the diagram's marks. Only the fatal-exit
  // hooks go back to the handler's own. The rest is the start of a run: the
  // program resets the engine once, before Print Setup or a preview can
  // have set anything. MacroPlayingFromWindow, the print choices and the
  // print engine's page range are their own layers' and go back with those
  // layers' records.
  TShellState fresh;
  fresh.WindowList = ShellState.WindowList;
  fresh.Seams = std::move(ShellState.Seams);
  fresh.Seams.FatalExit = {};
  ShellState = std::move(fresh);
  ResetShellCommands();
}

bool TDataIcons::operator==(const TDataIcons& other) const {
  if (Read.size() != other.Read.size()) return false;
  for (auto a = Read.begin(), b = other.Read.begin(); a != Read.end(); ++a, ++b) {
    if (a->first != b->first || a->second.toImage() != b->second.toImage()) return false;
  }
  return true;
}

bool CurrentModelOption(int j) {
  return CoreState.DistributableMode &&
         ModelOption(DocumentsState.DistributableInfo, ShellState.DistributableFileIndex, j);
}

void InstallShell() { RegisterEngineReset(&ResetShellState); }

void ReadDirectorySettings(const std::string& directory) {
  ShellState.DirectorySettings.assign(3, std::string());
  std::ifstream in(directory + "/VOQ.DIR", std::ios::binary);
  if (!in) return;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (lines.size() < 2) return;
  while (lines.size() < 3) lines.emplace_back();
  ShellState.DirectorySettings = std::move(lines);
}

}  // namespace voq
