#pragma once
// The menu-opening handlers of the main window's Edit, Search, Windows,
// Options, Tables and Plots menus: each fills a snapshot of the program
// from the child windows and applies the captions and enabled states that
// menu_states.h computes. Also the Windows menu's Integral Tables, Debug
// Window and Warnings commands.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "session/menu_states.h"

namespace voq {

class TVOQ_D;
class LibraryCommandWindows;

class HelpLauncher;

void InstallMenuUpdates(TVOQ_D& window);

// The Diagram window as the Windows menu reaches it: its hot areas (the
// child diagram windows) and the command of the submenu's items.
class DiagramMenuWindow {
 public:
  virtual ~DiagramMenuWindow() = default;
  virtual std::vector<TDiagramHotArea> HotAreas() = 0;
  // ShowDiagramWindow: tag 0 the main diagram, k hot area k's window.
  virtual void ShowDiagramWindow(int32_t tag) = 0;
};
// The Diagram window in force (nullptr: none).
void SetDiagramMenuWindow(DiagramMenuWindow* diagram);

// The main window's side of Load Library (the Equations editor's selection,
// the hourglass, the result windows hidden).
std::unique_ptr<LibraryCommandWindows> MakeLibraryWindows(TVOQ_D& window);

}  // namespace voq
