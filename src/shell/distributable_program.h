#pragma once
// The shell's side of a distributable program: recognition before the
// engine starts, the models in the File menu, each model's options applied
// to menus and windows, the Help menu's model items, the start-up message
// and the model's help file.
#include <string>
#include <vector>

class QWidget;

namespace voq {

class TVOQ_D;
struct TDistributableInfo;

// Before the engine starts. False when the program must end (the alert has
// been shown).
bool RecognizeRunningProgram(const std::string& programFile);
// The current model's options on the menus and windows, its caption and its
// Help menu items; called after each model read.
void ApplyDistributableModel(TVOQ_D& window);
// Model model's options on the main window's menus and windows, its Help
// menu items and the Diagram window's fit to the screen. The windows a model
// opens on (options 1, 3, 4 and 5) are arranged by the read itself. Every
// road that opens a model (the File menu, a Diagram button's link) ends
// here.
void ApplyDistributableModelOptions(const TDistributableInfo& info, int model);
void ShowStartupMessage(QWidget* parent);
void AddDistributableMenuItems(TVOQ_D& window);
void ShowDistributableHelp(TVOQ_D& window);

// The tests' look at a started program: when VOQ_TEST_GRAB is set, the
// splash box and any alert are answered, and once NoteStartupDone has been
// called the main window is saved to that PNG with a text file beside it
// (the caption, the Options menu's state, the File and Help menus' items,
// the front child window's number and whether it is maximised, the alerts
// met), and the program quits.
void InstallStartupGrab(TVOQ_D& window);
void NoteStartupDone();

}  // namespace voq
