#pragma once
// The menu-opening handlers of the main window's Edit, Search, Windows,
// Options, Tables and Plots menus: each fills a snapshot of the program
// from the child windows and applies the captions and enabled states that
// menu_states.h computes. Also the Windows menu's Integral Tables, Debug
// Window and Warnings commands.
namespace voq {

class TVOQ_D;

void InstallMenuUpdates(TVOQ_D& window);

}  // namespace voq
