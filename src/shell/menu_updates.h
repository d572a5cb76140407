#pragma once
// The menu-opening handlers of the main window's Edit, Search, Windows,
// Options, Tables and Plots menus: each fills a snapshot of the program
// from the child windows and applies the captions and enabled states that
// menu_states.h computes. Also the Windows menu's Integral Tables, Debug
// Window and Warnings commands.
#include <memory>

namespace voq {

class TVOQ_D;
class LibraryCommandWindows;

class HelpLauncher;

void InstallMenuUpdates(TVOQ_D& window);

// Where the Help menu opens its pages (nullptr: the desktop's browser).
void SetMenuHelpLauncher(HelpLauncher* launcher);

// The main window's side of Load Library (the Equations editor's selection,
// the hourglass, the result windows hidden).
std::unique_ptr<LibraryCommandWindows> MakeLibraryWindows(TVOQ_D& window);

}  // namespace voq
